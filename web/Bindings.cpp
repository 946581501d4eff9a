// The form as the page's JavaScript sees it: the layout table to build the controls from, the
// dispatch to run their events and keys through, the spin buttons' rule and the frame's pixels
// to show.

#include "form/ApplicationTitle.h"
#include "form/Focus.h"
#include "form/Form.h"
#include "form/FormLayout.h"
#include "form/Keyboard.h"
#include "form/SpinButtons.h"
#include "form/TableWriter.h"
#include "form/TimerSwitch.h"
#include "raster/PixelPoint.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using emscripten::val;

// The table as a JavaScript object, with the keys of form-table.json, which the native build
// writes from the same description. JavaScript objects are referred to, so each one goes into
// its parent as soon as it is begun.
class ObjectTableWriter final : public form::TableWriter {
public:
    val Written() const { return m_open.front(); }

    // Through std::string, which the bindings hand over as UTF-8; a C string would go as Latin-1.
    void Text(std::string_view key, std::string_view utf8) override { Put(key, val(std::string(utf8))); }
    void Number(std::string_view key, int value) override { Put(key, val(value)); }
    void BeginObject(std::string_view key) override { Open(key, val::object()); }
    void EndObject() override { m_open.pop_back(); }
    void BeginArray(std::string_view key) override { Open(key, val::array()); }
    void EndArray() override { m_open.pop_back(); }

private:
    void Put(std::string_view key, const val& value)
    {
        if (key.empty())
            m_open.back().call<void>("push", value);
        else
            m_open.back().set(std::string(key), value);
    }

    void Open(std::string_view key, val value)
    {
        Put(key, value);
        m_open.push_back(std::move(value));
    }

    std::vector<val> m_open{val::object()};
};

val Layout()
{
    ObjectTableWriter writer;
    form::WriteTable(writer);
    return writer.Written();
}

// The names of the controls in focus order: the order the page appends them in.
val FocusOrder()
{
    val names = val::array();
    for (const form::Control* control : form::FocusOrder())
        names.call<void>("push", std::string(control->Name));
    return names;
}

std::string StartFocus()
{
    return std::string(form::StartFocus().Name);
}

// What the page reads from its controls; the texts are JavaScript's UTF-16 strings.
struct ControlReadings {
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

struct Repaint {
    int X1 = 0;
    int Y1 = 0;
    int X2 = 0;
    int Y2 = 0;
    std::string Description;
};

Repaint ToPage(const form::Repaint& repaint)
{
    const raster::PixelRect& changed = repaint.Changed;
    return {changed.X1, changed.Y1, changed.X2, changed.Y2, repaint.Description};
}

val Text(std::string_view utf8)
{
    return val(std::string(utf8));
}

// What changed, as an object that holds only the members that did: caption (control, text),
// repaint, focus, step (spinButtons, direction), pressed; keyTaken always.
val PageChanges(const form::Changes& changes)
{
    val page = val::object();
    if (changes.NewCaption) {
        val caption = val::object();
        caption.set("control", Text(changes.NewCaption->Control));
        caption.set("text", Text(changes.NewCaption->Text));
        page.set("caption", caption);
    }
    if (changes.Redrawn)
        page.set("repaint", ToPage(*changes.Redrawn));
    if (!changes.Focus.empty())
        page.set("focus", Text(changes.Focus));
    if (changes.Step) {
        val step = val::object();
        step.set("spinButtons", Text(changes.Step->SpinButtons));
        step.set("direction", changes.Step->Direction);
        page.set("step", step);
    }
    if (!changes.Pressed.empty())
        page.set("pressed", Text(changes.Pressed));
    page.set("keyTaken", changes.KeyTaken);
    return page;
}

// The timer's ticks come from the page: an object with start(), true when the ticks run, and
// stop().
class PageTimer final : public form::TimerSwitch {
public:
    explicit PageTimer(val ticks)
        : m_ticks(std::move(ticks))
    {
    }

private:
    void StartTicks() override
    {
        if (!m_ticks.call<bool>("start"))
            throw std::runtime_error(std::string(form::NotEnoughTimersMessage));
    }
    void StopTicks() override { m_ticks.call<void>("stop"); }

    val m_ticks;
};

// The canvas takes the bytes R, G, B, A (0xAABBGGRR words); the frame's are B, G, R, A
// (0xFFRRGGBB words). Compiled for SIMD, the loop turns four pixels at a time. `canvas` has the
// frame's Width() x Height() pixels: a frame of a new size is redrawn, and copied, whole. Only
// the part of `changed` inside the frame is copied, whatever the page asks for.
void CopyToCanvasPixels(const animation::KeptFrame& frame, const raster::PixelRect& changed,
                        std::vector<std::uint32_t>& canvas)
{
    const std::size_t width = static_cast<std::size_t>(frame.Width());
    canvas.resize(width * static_cast<std::size_t>(frame.Height()));
    const raster::PixelRect copied = raster::Intersection(changed, {0, 0, frame.Width(), frame.Height()});
    for (int y = copied.Y1; y < copied.Y2; ++y) {
        const std::uint32_t* from = frame.Pixels() + static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.Stride());
        std::uint32_t* to = canvas.data() + static_cast<std::size_t>(y) * width;
        for (int x = copied.X1; x < copied.X2; ++x) {
            const std::uint32_t word = from[x];
            to[x] = (word & 0xFF00FF00) | ((word >> 16) & 0xFF) | ((word & 0xFF) << 16);
        }
    }
}

// The form's dispatch for the page. A handler's failure is shown by the page's
// showFailure(title, text), as the desktop programs show it, and the page goes on.
class Form {
public:
    Form(val ticks, val showFailure)
        : m_timer(std::move(ticks))
        , m_showFailure(std::move(showFailure))
    {
    }

    val Run(const std::string& part, form::Event event, const ControlReadings& readings)
    {
        return PageChanges(Dispatch(part, event, readings));
    }

    // The handlers by their names, each its event through the dispatch; a failed one gives null.
    void FormCreate(const ControlReadings& readings) { Dispatch(form::FormName, form::Event::Created, readings); }
    val PaintBox1Paint(const ControlReadings& readings)
    {
        return Repainted(Dispatch("PaintBox1", form::Event::PaintRequest, readings));
    }
    val Edit3Change(const ControlReadings& readings)
    {
        return Repainted(Dispatch("Edit3", form::Event::TextChanged, readings));
    }
    val Timer1Timer(const ControlReadings& readings)
    {
        return Repainted(Dispatch(form::TimerName, form::Event::Tick, readings));
    }
    val Button2Click(const ControlReadings& readings)
    {
        return Repainted(Dispatch("Button2", form::Event::Click, readings));
    }
    val Button1Click()
    {
        const form::Changes changes = Dispatch("Button1", form::Event::Click, {});
        return changes.NewCaption ? Text(changes.NewCaption->Text) : val::null();
    }

    int FrameWidth() const { return m_form.Frame().Width(); }
    int FrameHeight() const { return m_form.Frame().Height(); }

    // The frame's rectangle [x1, x2) x [y1, y2) copied into the canvas's copy of the frame, and a
    // view of that copy's bytes, as the canvas's ImageData holds them. Take it anew after every
    // handler: a redraw may grow the memory, which leaves older views empty.
    val CanvasPixels(int x1, int y1, int x2, int y2)
    {
        CopyToCanvasPixels(m_form.Frame(), {x1, y1, x2, y2}, m_canvasPixels);
        return val(emscripten::typed_memory_view(m_canvasPixels.size() * sizeof(std::uint32_t),
                                                 reinterpret_cast<const std::uint8_t*>(m_canvasPixels.data())));
    }

private:
    form::Changes Dispatch(std::string_view part, form::Event event, const ControlReadings& readings)
    {
        form::Changes changes = m_form.Run(part, event, readings.View(), m_timer);
        if (changes.Failure)
            m_showFailure(std::string(form::ApplicationTitle), *changes.Failure);
        return changes;
    }

    static val Repainted(const form::Changes& changes)
    {
        return changes.Redrawn ? val(ToPage(*changes.Redrawn)) : val::null();
    }

    form::Form m_form;
    PageTimer m_timer;
    val m_showFailure;
    // The frame's pixels in the canvas's byte order, Width() words a row.
    std::vector<std::uint32_t> m_canvasPixels;
};

// The field's new text after one step, or null when the position stays at the range's end.
val Step(form::SpinButtons& spinButtons, const std::u16string& fieldText, int direction)
{
    const std::optional<std::u16string> stepped = spinButtons.Step(fieldText, direction);
    return stepped ? val(*stepped) : val::null();
}

val Press(const std::string& focused, form::Key key, bool repeated)
{
    return PageChanges(form::Form::Press(focused, key, repeated));
}

} // namespace

EMSCRIPTEN_BINDINGS(kantrollbahn)
{
    using namespace emscripten;

    function("Layout", &Layout);
    function("FocusOrder", &FocusOrder);
    function("StartFocus", &StartFocus);

    value_object<ControlReadings>("ControlReadings")
        .field("Edit1", &ControlReadings::Edit1)
        .field("Edit2", &ControlReadings::Edit2)
        .field("Edit3", &ControlReadings::Edit3)
        .field("CheckBox1", &ControlReadings::CheckBox1)
        .field("PaintBoxWidth", &ControlReadings::PaintBoxWidth)
        .field("PaintBoxHeight", &ControlReadings::PaintBoxHeight);

    value_object<Repaint>("Repaint")
        .field("X1", &Repaint::X1)
        .field("Y1", &Repaint::Y1)
        .field("X2", &Repaint::X2)
        .field("Y2", &Repaint::Y2)
        .field("Description", &Repaint::Description);

    class_<Form>("Form")
        .constructor<val, val>()
        .function("Run", &Form::Run)
        .function("FormCreate", &Form::FormCreate)
        .function("PaintBox1Paint", &Form::PaintBox1Paint)
        .function("Edit3Change", &Form::Edit3Change)
        .function("Timer1Timer", &Form::Timer1Timer)
        .function("Button2Click", &Form::Button2Click)
        .function("Button1Click", &Form::Button1Click)
        .function("FrameWidth", &Form::FrameWidth)
        .function("FrameHeight", &Form::FrameHeight)
        .function("CanvasPixels", &Form::CanvasPixels);

    value_object<fields::FieldRange> fieldRange("FieldRange");
    for (const form::RangeMember& member : form::RangeMembers)
        fieldRange.field(member.Key, member.Member);

    class_<form::SpinButtons>("SpinButtons")
        .constructor<fields::FieldRange>()
        .function("Step", &Step);

    enum_<form::Event>("Event")
        .value("Created", form::Event::Created)
        .value("PaintRequest", form::Event::PaintRequest)
        .value("TextChanged", form::Event::TextChanged)
        .value("Click", form::Event::Click)
        .value("Tick", form::Event::Tick);

    enum_<form::Key>("Key")
        .value("Tab", form::Key::Tab)
        .value("ShiftTab", form::Key::ShiftTab)
        .value("Left", form::Key::Left)
        .value("Right", form::Key::Right)
        .value("Up", form::Key::Up)
        .value("Down", form::Key::Down)
        .value("Space", form::Key::Space)
        .value("Enter", form::Key::Enter)
        .value("Escape", form::Key::Escape);

    enum_<form::FocusedKind>("FocusedKind")
        .value("Field", form::FocusedKind::Field)
        .value("CheckBox", form::FocusedKind::CheckBox)
        .value("Button", form::FocusedKind::Button);

    enum_<form::KeyAction>("KeyAction")
        .value("None", form::KeyAction::None)
        .value("NextControl", form::KeyAction::NextControl)
        .value("PreviousControl", form::KeyAction::PreviousControl)
        .value("StepUp", form::KeyAction::StepUp)
        .value("StepDown", form::KeyAction::StepDown)
        .value("Toggle", form::KeyAction::Toggle)
        .value("Click", form::KeyAction::Click);

    function("ActionFor", &form::ActionFor);
    function("Press", &Press);
}
