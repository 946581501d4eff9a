// The form as the page's JavaScript sees it: the controls' readings as they change, the dispatch
// to run their events and keys through, the spin buttons' rule and the frame's pixels to show.
// The table the controls are built from is the page script's own (table.js).

#include "check/Check.h"
#include "form/ApplicationTitle.h"
#include "form/Focus.h"
#include "form/Form.h"
#include "form/FormLayout.h"
#include "form/Keyboard.h"
#include "form/SpinButtons.h"
#include "form/TimerSwitch.h"
#include "raster/PixelPoint.h"

#include <emscripten/bind.h>
#include <emscripten/em_macros.h>
#include <emscripten/val.h>

#include <algorithm>
#include <array>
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

// What the handlers read from the controls, as the page last handed it over; the texts are
// JavaScript's UTF-16 strings.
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

// The readings' texts by the names of their fields.
constexpr std::array<std::pair<std::string_view, std::u16string ControlReadings::*>, 3> FieldTexts{{
    {"Edit1", &ControlReadings::Edit1},
    {"Edit2", &ControlReadings::Edit2},
    {"Edit3", &ControlReadings::Edit3},
}};

std::u16string& FieldText(ControlReadings& readings, std::string_view field)
{
    const auto found = std::find_if(FieldTexts.begin(), FieldTexts.end(),
                                    [field](const auto& entry) { return entry.first == field; });
    KANTROLLBAHN_CHECK(found != FieldTexts.end());
    return readings.*(found->second);
}

val Text(std::string_view utf8)
{
    return val(std::string(utf8));
}

// The changes of a redraw that says nothing new, which nearly every tick makes: one object, made
// once and frozen, where building it would cost six calls out to JavaScript.
const val& RedrawnOnly()
{
    static const val changes = [] {
        const val freeze = val::global("Object")["freeze"];
        val page = val::object();
        page.set("repaint", freeze(val::object()));
        return freeze(page);
    }();
    return changes;
}

// What changed, as an object that holds only the members that did: caption (control, text),
// repaint (description, where it is new), failure (title, text), focus, step (spinButtons,
// direction), pressed, keyTaken. The changed rectangle is not among them: the form keeps it
// until the canvas is updated.
val PageChanges(const form::Changes& changes, bool newDescription)
{
    val page = val::object();
    if (changes.NewCaption) {
        val caption = val::object();
        caption.set("control", Text(changes.NewCaption->Control));
        caption.set("text", Text(changes.NewCaption->Text));
        page.set("caption", caption);
    }
    if (changes.Redrawn) {
        val repaint = val::object();
        if (newDescription)
            repaint.set("description", Text(changes.Redrawn->Description));
        page.set("repaint", repaint);
    }
    if (changes.Failure) {
        val failure = val::object();
        failure.set("title", Text(form::ApplicationTitle));
        failure.set("text", Text(*changes.Failure));
        page.set("failure", failure);
    }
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
    if (changes.KeyTaken)
        page.set("keyTaken", true);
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

// The form for the page: the readings of its controls, handed over as they change, so that a
// tick copies no text across; the one dispatch for events and keys; and the rectangle of the
// frame that changed since the canvas last showed it.
class Form {
public:
    explicit Form(val ticks)
        : m_timer(std::move(ticks))
    {
        for (const form::Control& control : form::Controls())
            if (control.Range)
                m_spinButtons.emplace_back(&control, form::SpinButtons(*control.Range));
    }

    void SetText(const std::string& field, std::u16string text) { FieldText(m_readings, field) = std::move(text); }
    void SetChecked(bool checked) { m_readings.CheckBox1 = checked; }

    // The frame at a new size comes whole: rectangles still waiting belong to the old one.
    void SetPaintBoxSize(int width, int height)
    {
        if (width == m_readings.PaintBoxWidth && height == m_readings.PaintBoxHeight)
            return;
        m_readings.PaintBoxWidth = width;
        m_readings.PaintBoxHeight = height;
        m_unshown = {};
    }

    // The handler that the event of the part runs, on the readings as last handed over.
    val Run(const std::string& part, form::Event event)
    {
        return Said(Handle(part, event)).value_or(RedrawnOnly());
    }

    // The timer's event, a hundred times a second: true where it only redrew, with nothing new to
    // say, as nearly every tick does; otherwise its changes wait for TickChanges(). So a tick makes
    // no call out to JavaScript, and its part's name does not cross over.
    bool Tick()
    {
        m_tickChanges = Said(Handle(form::TimerName, form::Event::Tick));
        return !m_tickChanges;
    }

    val TickChanges()
    {
        KANTROLLBAHN_CHECK(m_tickChanges);
        return *std::exchange(m_tickChanges, std::nullopt);
    }

    val Press(const std::string& focused, form::Key key, bool repeated)
    {
        return Said(form::Form::Press(focused, key, repeated)).value_or(RedrawnOnly());
    }

    // One step of the spin buttons with that name, from their field's text as handed over: the
    // field's new text, which the form now holds, or null at the range's end.
    val Step(const std::string& spinButtons, int direction)
    {
        const auto found = std::find_if(m_spinButtons.begin(), m_spinButtons.end(),
                                        [&spinButtons](const auto& entry) { return entry.first->Name == spinButtons; });
        KANTROLLBAHN_CHECK(found != m_spinButtons.end());
        std::u16string& text = FieldText(m_readings, found->first->Buddy);
        std::optional<std::u16string> stepped = found->second.Step(text, direction);
        if (!stepped)
            return val::null();
        text = std::move(*stepped);
        return val(text);
    }

    // The union of the frame's rectangles that changed since the last call, as its edges X1, Y1,
    // X2, Y2 in the module's memory, to be read before any other call; null when none did. The
    // canvas shows that much of the frame.
    const std::int32_t* TakeChanged()
    {
        const raster::PixelRect changed = std::exchange(m_unshown, {});
        if (changed.Empty())
            return nullptr;
        m_takenEdges = {changed.X1, changed.Y1, changed.X2, changed.Y2};
        return m_takenEdges.data();
    }

    // Where the frame's bytes are, which a canvas's image data takes as they are: their address,
    // the frame's width and height, when the ones given last no longer show them; null while they
    // do. The pixels move with a redraw at another size, and every view of them empties when the
    // memory grows.
    const void* NewFrameBytes()
    {
        const animation::KeptFrame& frame = m_form.Frame();
        KANTROLLBAHN_CHECK(frame.Stride() == frame.Width());
        const FrameBytes bytes{frame.Pixels(), frame.Width(), frame.Height(), __builtin_wasm_memory_size(0)};
        if (bytes == m_givenBytes)
            return nullptr;
        m_givenBytes = bytes;
        return &m_givenBytes;
    }

private:
    // The part's event run, and the rectangle it changed added to what the canvas has yet to show.
    form::Changes Handle(std::string_view part, form::Event event)
    {
        form::Changes changes = m_form.Run(part, event, m_readings.View(), m_timer);
        if (changes.Redrawn)
            m_unshown = raster::Union(m_unshown, changes.Redrawn->Changed);
        return changes;
    }

    // The page's object of the changes, or none where they are a redraw that says nothing new: no
    // other member, and a description that is the one shown. A new one is kept as shown.
    std::optional<val> Said(const form::Changes& changes)
    {
        const bool newDescription = changes.Redrawn && m_description.Update(changes.Redrawn->Description);
        if (changes.OnlyRedrawn() && !newDescription)
            return std::nullopt;
        return PageChanges(changes, newDescription);
    }

    form::Form m_form;
    PageTimer m_timer;
    ControlReadings m_readings;
    std::vector<std::pair<const form::Control*, form::SpinButtons>> m_spinButtons; // by the table's rows
    raster::PixelRect m_unshown;
    std::array<std::int32_t, 4> m_takenEdges{}; // what TakeChanged gave last
    form::ShownDescription m_description;
    std::optional<val> m_tickChanges; // of the last tick, where they said more than a redraw
    // What the frame's bytes were when NewFrameBytes last gave them; the page reads the first
    // three members.
    struct FrameBytes {
        const std::uint32_t* Pixels = nullptr;
        std::int32_t Width = 0;
        std::int32_t Height = 0;
        std::size_t MemoryPages = 0;
        bool operator==(const FrameBytes&) const = default;
    } m_givenBytes;
};

} // namespace

// The calls of every tick, the timer's and the canvas update's, as the module's plain exports,
// which take the form's address (Form.Address) and which core.js makes the Form's methods:
// embind's invokers, made without generated code for the page's content policy, cost more than
// these calls' own work, Firefox's 0.3 to 0.6 us a call against 0.01 for an export.
extern "C" {

EMSCRIPTEN_KEEPALIVE bool FormTick(Form* form)
{
    return form->Tick();
}

EMSCRIPTEN_KEEPALIVE const std::int32_t* FormTakeChanged(Form* form)
{
    return form->TakeChanged();
}

EMSCRIPTEN_KEEPALIVE const void* FormNewFrameBytes(Form* form)
{
    return form->NewFrameBytes();
}

} // extern "C"

EMSCRIPTEN_BINDINGS(kantrollbahn)
{
    using namespace emscripten;

    // The part with events that no row of the layout names, other than the timer (Tick).
    constant("FormName", std::string(form::FormName));

    class_<Form>("Form")
        .constructor<val>()
        .function("SetText", &Form::SetText)
        .function("SetChecked", &Form::SetChecked)
        .function("SetPaintBoxSize", &Form::SetPaintBoxSize)
        .function("Run", &Form::Run)
        .function("TickChanges", &Form::TickChanges)
        .function("Press", &Form::Press)
        .function("Step", &Form::Step)
        .function("Address", optional_override([](const Form& form) { return reinterpret_cast<std::uintptr_t>(&form); }));
    // What Tick gives where the tick only redrew: the object itself, taken once all types are known.
    function("RedrawnOnly", +[] { return RedrawnOnly(); });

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
}
