// The form as the page's JavaScript sees it: the layout table to build the controls from, the
// handlers to run on their events, the spin buttons' rule and the frame's pixels to show.

#include "Form.h"
#include "FormLayout.h"
#include "SpinButtons.h"
#include "TimerSwitch.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace {

using emscripten::val;

val Text(std::string_view utf8)
{
    // Through std::string, which the bindings hand over as UTF-8; a C string would go as Latin-1.
    return val(std::string(utf8));
}

// The table in the shape of form-table.json, which the native build writes from it.
val KindName(form::ControlKind kind)
{
    switch (kind) {
    case form::ControlKind::Panel: return Text("panel");
    case form::ControlKind::PaintBox: return Text("paintBox");
    case form::ControlKind::Label: return Text("label");
    case form::ControlKind::Edit: return Text("edit");
    case form::ControlKind::UpDown: return Text("upDown");
    case form::ControlKind::CheckBox: return Text("checkBox");
    case form::ControlKind::Button: return Text("button");
    }
    return val::undefined();
}

val FontObject(const form::PixelFont& font)
{
    val object = val::object();
    object.set("family", Text(font.Family));
    object.set("pixelHeight", font.PixelHeight);
    return object;
}

val ControlObject(const form::Control& control)
{
    val object = val::object();
    object.set("kind", KindName(control.Kind));
    object.set("name", Text(control.Name));
    object.set("parent", Text(control.Parent));
    object.set("left", control.Bounds.Left);
    object.set("top", control.Bounds.Top);
    object.set("width", control.Bounds.Width);
    object.set("height", control.Bounds.Height);
    object.set("text", Text(control.Text));
    object.set("accessibleName", Text(control.AccessibleName));
    object.set("buddy", Text(control.Buddy));
    object.set("tabOrder", control.TabOrder);
    if (!control.Font.Family.empty())
        object.set("font", FontObject(control.Font));
    if (control.Range)
        object.set("range", *control.Range);
    return object;
}

val Layout()
{
    val window = val::object();
    window.set("caption", Text(form::Window.Caption));
    window.set("clientWidth", form::Window.ClientWidth);
    window.set("clientHeight", form::Window.ClientHeight);
    window.set("color", form::Window.Color);
    window.set("font", FontObject(form::Window.Font));

    val controls = val::array();
    for (const form::Control& control : form::Controls())
        controls.call<void>("push", ControlObject(control));

    val layout = val::object();
    layout.set("window", window);
    layout.set("panelColor", form::PanelColor);
    layout.set("timerIntervalMs", form::TimerIntervalMs);
    layout.set("stoppedCaption", Text(form::StoppedCaption));
    layout.set("runningCaption", Text(form::RunningCaption));
    layout.set("upButtonName", Text(form::UpButtonName));
    layout.set("downButtonName", Text(form::DownButtonName));
    layout.set("controls", controls);
    return layout;
}

// What the page reads from its controls; the texts are JavaScript's UTF-16 strings.
struct PageReadings {
    std::u16string Edit1;
    std::u16string Edit2;
    std::u16string Edit3;
    bool CheckBox1 = false;
    int PaintBoxWidth = 0;
    int PaintBoxHeight = 0;

    form::ControlReadings View() const
    {
        return {Edit1, Edit2, Edit3, CheckBox1, PaintBoxWidth, PaintBoxHeight};
    }
};

struct PageRepaint {
    int X1 = 0;
    int Y1 = 0;
    int X2 = 0;
    int Y2 = 0;
    std::string Description;
};

PageRepaint ToPage(form::Repaint repaint)
{
    const scene::PixelRect& changed = repaint.Changed;
    return {changed.X1, changed.Y1, changed.X2, changed.Y2, std::move(repaint.Description)};
}

// The timer's ticks come from the page: an object with start() and stop().
class PageTimer final : public form::TimerSwitch {
public:
    explicit PageTimer(val ticks)
        : m_ticks(std::move(ticks))
    {
    }

private:
    void StartTicks() override { m_ticks.call<void>("start"); }
    void StopTicks() override { m_ticks.call<void>("stop"); }

    val m_ticks;
};

class PageForm {
public:
    explicit PageForm(val ticks)
        : m_timer(std::move(ticks))
    {
    }

    void FormCreate(const PageReadings& readings) { m_form.FormCreate(readings.View()); }
    PageRepaint PaintBox1Paint(const PageReadings& readings) { return ToPage(m_form.PaintBox1Paint(readings.View())); }
    PageRepaint Edit3Change(const PageReadings& readings) { return ToPage(m_form.Edit3Change(readings.View())); }
    PageRepaint Timer1Timer(const PageReadings& readings) { return ToPage(m_form.Timer1Timer(readings.View())); }
    PageRepaint Button2Click(const PageReadings& readings) { return ToPage(m_form.Button2Click(readings.View())); }
    std::string Button1Click() { return std::string(m_form.Button1Click(m_timer)); }

    int FrameWidth() const { return m_form.Frame().Width(); }
    int FrameHeight() const { return m_form.Frame().Height(); }
    int FrameStride() const { return m_form.Frame().Stride(); }

    // A view of the frame's 0xFFRRGGBB words. Take it anew after every handler: a redraw may
    // grow the memory, which leaves older views empty.
    val FramePixels() const
    {
        const animation::KeptFrame& frame = m_form.Frame();
        const std::size_t words = static_cast<std::size_t>(frame.Stride()) * static_cast<std::size_t>(frame.Height());
        return val(emscripten::typed_memory_view(words, frame.Pixels()));
    }

private:
    form::Form m_form;
    PageTimer m_timer;
};

// The field's new text after one step, or null when the position stays at the range's end.
val Step(form::SpinButtons& spinButtons, const std::u16string& fieldText, int direction)
{
    const std::optional<std::u16string> stepped = spinButtons.Step(fieldText, direction);
    return stepped ? val(*stepped) : val::null();
}

} // namespace

EMSCRIPTEN_BINDINGS(kantrollen)
{
    using namespace emscripten;

    function("Layout", &Layout);

    value_object<PageReadings>("ControlReadings")
        .field("Edit1", &PageReadings::Edit1)
        .field("Edit2", &PageReadings::Edit2)
        .field("Edit3", &PageReadings::Edit3)
        .field("CheckBox1", &PageReadings::CheckBox1)
        .field("PaintBoxWidth", &PageReadings::PaintBoxWidth)
        .field("PaintBoxHeight", &PageReadings::PaintBoxHeight);

    value_object<PageRepaint>("Repaint")
        .field("X1", &PageRepaint::X1)
        .field("Y1", &PageRepaint::Y1)
        .field("X2", &PageRepaint::X2)
        .field("Y2", &PageRepaint::Y2)
        .field("Description", &PageRepaint::Description);

    class_<PageForm>("Form")
        .constructor<val>()
        .function("FormCreate", &PageForm::FormCreate)
        .function("PaintBox1Paint", &PageForm::PaintBox1Paint)
        .function("Edit3Change", &PageForm::Edit3Change)
        .function("Timer1Timer", &PageForm::Timer1Timer)
        .function("Button2Click", &PageForm::Button2Click)
        .function("Button1Click", &PageForm::Button1Click)
        .function("FrameWidth", &PageForm::FrameWidth)
        .function("FrameHeight", &PageForm::FrameHeight)
        .function("FrameStride", &PageForm::FrameStride)
        .function("FramePixels", &PageForm::FramePixels);

    value_object<fields::FieldRange>("FieldRange")
        .field("min", &fields::FieldRange::Min)
        .field("max", &fields::FieldRange::Max)
        .field("start", &fields::FieldRange::Start);

    class_<form::SpinButtons>("SpinButtons")
        .constructor<fields::FieldRange>()
        .function("Step", &Step);
}
