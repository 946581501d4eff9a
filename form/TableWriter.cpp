/*
 * Turns the form's constant layout table into two kinds of output: nested named values sent
 * through a TableWriter, and text written straight to a stream as page facts and CSS rules. Both
 * walk the same window values and Controls(), so a change to the table reaches each of them.
 * Colours leave as plain numbers on the first path and as #rrggbb on the second. Begin and End
 * calls must stay paired, since they alone give the nesting.
 */
#include "form/TableWriter.h"

#include "check/Check.h"
#include "form/Focus.h"
#include "form/FormLayout.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace form {
namespace {

// These strings are part of the written format, so renaming an enumerator must leave them alone.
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
    // Reached only by a value that is none of the enumerators.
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
    // The controls are elements of an array, hence the empty key.
    writer.BeginObject({});
    writer.Text("kind", KindKey(control.Kind));
    writer.Text("name", control.Name);
    writer.Text("parent", control.Parent);
    writer.Number("left", control.Bounds.Left);
    writer.Number("top", control.Bounds.Top);
    writer.Number("width", control.Bounds.Width);
    writer.Number("height", control.Bounds.Height);
    // Text members are written even when empty, unlike font and range below, whose keys are left
    // out when the control has none.
    writer.Text("text", control.Text);
    writer.Text("accessibleName", control.AccessibleName);
    writer.Text("buddy", control.Buddy);
    writer.Number("tabOrder", control.TabOrder);
    if (!control.Font.Family.empty())
        WriteFont(writer, control.Font);
    if (control.Range) {
        writer.BeginObject("range");
        // Each entry pairs a key with a pointer to member, so a member added to RangeMembers is
        // written here without further change.
        for (const RangeMember& member : RangeMembers)
            writer.Number(member.Key, (*control.Range).*member.Member);
        writer.EndObject();
    }
    writer.EndObject();
}

// The parts one after the other, appended: GCC 12 takes a literal + std::string for an
// overlapping copy (-Wrestrict).
std::string Joined(std::initializer_list<std::string_view> parts)
{
    std::string joined;
    for (const std::string_view part : parts)
        joined.append(part);
    return joined;
}

// One box's rule: its place, then its own values.
class CssRule {
public:
    // The constructor opens the rule and the destructor closes it, so the object's scope decides
    // which declarations land inside the braces. Two rules alive at once on one stream would be
    // nested.
    CssRule(std::ostream& out, std::string_view selector, const Rect& place)
        : m_out(out)
    {
        m_out << selector << " {\n";
        Value("--left", Pixels(place.Left));
        Value("--top", Pixels(place.Top));
        Value("--width", Length(place.Width));
        Value("--height", Length(place.Height));
    }
    ~CssRule() { m_out << "}\n"; }
    // A copy would write a second closing brace when destroyed.
    CssRule(const CssRule&) = delete;
    CssRule& operator=(const CssRule&) = delete;

    void Value(std::string_view property, std::string_view value)
    {
        m_out << "  " << property << ": " << value << ";\n";
    }

    void Font(const PixelFont& font)
    {
        // The quotes keep a family name with spaces in one piece; the generic fallback has to stay
        // outside them.
        Value("font-family", Joined({"\"", font.Family, "\", sans-serif"}));
        Value("font-size", Pixels(font.PixelHeight));
    }

private:
    static std::string Pixels(int pixels) { return std::to_string(pixels) + "px"; }
    // A size of 0 is the toolkit's to choose: a label's text's.
    static std::string Length(int pixels) { return pixels > 0 ? Pixels(pixels) : "auto"; }

    std::ostream& m_out;
};

// The drawing area's row; the table has one.
const Control& PaintBoxRow()
{
    const std::span<const Control> rows = Controls();
    const auto found =
        std::find_if(rows.begin(), rows.end(), [](const Control& row) { return row.Kind == ControlKind::PaintBox; });
    // The result is dereferenced next, so a table without a paint box must stop here.
    KANTROLLBAHN_CHECK(found != rows.end());
    return *found;
}

} // namespace

std::string CssColor(std::uint32_t bgr)
{
    // Eight chars: seven visible and the terminating zero, which sizeof counts in the literal.
    char css[sizeof "#rrggbb"];
    // Red is the lowest byte, so 0x0080FF gives #ff8000. The masks hold each part to two digits,
    // which keeps the text within the buffer, and drop any bits above the 24 of the colour.
    std::snprintf(css, sizeof css, "#%02x%02x%02x", static_cast<unsigned>(bgr & 0xFF),
                  static_cast<unsigned>((bgr >> 8) & 0xFF), static_cast<unsigned>((bgr >> 16) & 0xFF));
    return css;
}

void WritePageFacts(std::ostream& out)
{
    out << "title=" << Window.Caption << '\n' << "panelColor=" << CssColor(PanelColor) << '\n';
}

void WriteStyleSheet(std::ostream& out)
{
    {
        // The enclosing block ends this rule before the first control's begins.
        CssRule form(out, Joined({"#", FormName}), {0, 0, Window.ClientWidth, Window.ClientHeight});
        const Rect& drawingArea = PaintBoxRow().Bounds;
        // Written as a CSS ratio of two whole numbers, not divided, so nothing is rounded.
        form.Value("--paint-box-aspect-ratio",
                   std::to_string(drawingArea.Width) + " / " + std::to_string(drawingArea.Height));
        form.Value("background", CssColor(Window.Color));
        form.Font(Window.Font);
    }
    for (const Control& control : Controls()) {
        CssRule box(out, Joined({"[data-control=\"", control.Name, "\"]"}), control.Bounds);
        if (control.Kind == ControlKind::Panel)
            box.Value("background", CssColor(PanelColor));
        // Without this rule a control takes whatever font CSS gives it by inheritance or default.
        if (!control.Font.Family.empty())
            box.Font(control.Font);
    }
}

// Readers find these values by key, so the key strings are a contract with them.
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
    writer.BeginArray("focusOrder");
    // Names only, with empty keys as array elements; a reader looks up the control itself under
    // "controls".
    for (const Control* control : FocusOrder())
        writer.Text({}, control->Name);
    writer.EndArray();
    writer.Text("startFocus", StartFocus().Name);
}

} // namespace form
