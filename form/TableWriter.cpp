#include "form/TableWriter.h"

#include "form/FormLayout.h"

#include <cstdio>

namespace form {
namespace {

std::string_view KindKey(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Panel: return "panel";
    case ControlKind::PaintBox: return "paintBox";
    case ControlKind::Label: return "label";
    case ControlKind::Edit: return "edit";
    case ControlKind::UpDown: return "upDown";
    case ControlKind::CheckBox: return "checkBox";
    case ControlKind::Button: return "button";
    }
    return {};
}

void WriteFont(TableWriter& writer, const PixelFont& font)
{
    writer.BeginObject("font");
    writer.Text("family", font.Family);
    writer.Number("pixelHeight", font.PixelHeight);
    writer.EndObject();
}

// A colour as 0xBBGGRR, which always fits an int.
int ColorNumber(std::uint32_t bgr)
{
    return static_cast<int>(bgr);
}

void WriteWindow(TableWriter& writer)
{
    writer.BeginObject("window");
    writer.Text("caption", Window.Caption);
    writer.Number("clientWidth", Window.ClientWidth);
    writer.Number("clientHeight", Window.ClientHeight);
    writer.Number("color", ColorNumber(Window.Color));
    WriteFont(writer, Window.Font);
    writer.EndObject();
}

void WriteControl(TableWriter& writer, const Control& control)
{
    writer.BeginObject({});
    writer.Text("kind", KindKey(control.Kind));
    writer.Text("name", control.Name);
    writer.Text("parent", control.Parent);
    writer.Number("left", control.Bounds.Left);
    writer.Number("top", control.Bounds.Top);
    writer.Number("width", control.Bounds.Width);
    writer.Number("height", control.Bounds.Height);
    writer.Text("text", control.Text);
    writer.Text("accessibleName", control.AccessibleName);
    writer.Text("buddy", control.Buddy);
    writer.Number("tabOrder", control.TabOrder);
    if (!control.Font.Family.empty())
        WriteFont(writer, control.Font);
    if (control.Range) {
        writer.BeginObject("range");
        for (const RangeMember& member : RangeMembers)
            writer.Number(member.Key, (*control.Range).*member.Member);
        writer.EndObject();
    }
    writer.EndObject();
}

} // namespace

std::string CssColor(std::uint32_t bgr)
{
    char css[sizeof "#rrggbb"];
    std::snprintf(css, sizeof css, "#%02x%02x%02x", static_cast<unsigned>(bgr & 0xFF),
                  static_cast<unsigned>((bgr >> 8) & 0xFF), static_cast<unsigned>((bgr >> 16) & 0xFF));
    return css;
}

void WritePageFacts(std::ostream& out)
{
    out << "title=" << Window.Caption << '\n' << "panelColor=" << CssColor(PanelColor) << '\n';
}

void WriteTable(TableWriter& writer)
{
    WriteWindow(writer);
    writer.Number("panelColor", ColorNumber(PanelColor));
    writer.Number("timerIntervalMs", TimerIntervalMs);
    writer.Text("stoppedCaption", StoppedCaption);
    writer.Text("runningCaption", RunningCaption);
    writer.Text("upButtonName", UpButtonName);
    writer.Text("downButtonName", DownButtonName);
    writer.BeginArray("controls");
    for (const Control& control : Controls())
        WriteControl(writer, control);
    writer.EndArray();
}

} // namespace form
