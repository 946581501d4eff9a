/*
 * Turns events and keys into effects that a front end applies. Run looks up the handler for an
 * event and calls it; the other redrawing handlers end in PaintBox1Paint, which reads the size and
 * corner fields afresh, redraws the kept frame and stores the cart's position. The speed is kept
 * between events instead: it is 0 until FormCreate reads it, so FormCreate has to run before the
 * first tick. Press runs no handler and only names what the front end is to do next.
 */
#include "form/Form.h"

#include "animation/AnimationState.h"
#include "check/Check.h"
#include "fields/FieldReaders.h"
#include "form/CartX.h"
#include "form/FailureReport.h"
#include "form/Focus.h"
#include "form/TimerSwitch.h"

#include <algorithm>
#include <exception>
#include <string>

namespace form {
namespace {

// What the frame shows, in the words a screen reader speaks.
std::string DescribeScene(const scene::FrameInput& input)
{
    // Built at every redraw: room for the longest, so that it allocates once.
    std::string description;
    // The longest text, with 16 corners, size 60 and the curve, takes 58 bytes in UTF-8.
    description.reserve(64);
    description.append("Wagen mit ").append(std::to_string(input.CornerCount)).append("-eckigen Rädern, Größe ")
        .append(std::to_string(input.SizeValue));
    if (input.ShowCornerPath)
        description.append(", Kurve gezeichnet");
    return description;
}

// How the keyboard table sees a tab stop.
std::optional<FocusedKind> FocusedKindOf(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Edit: return FocusedKind::Field;
    case ControlKind::CheckBox: return FocusedKind::CheckBox;
    case ControlKind::Button: return FocusedKind::Button;
    // Without a kind, Press returns at once and leaves the key to the toolkit.
    default: return std::nullopt;
    }
}

// The spin buttons that step the field; every field has them.
const Control& SpinButtonsOf(const Control& field)
{
    const std::span<const Control> controls = Controls();
    const auto found = std::find_if(controls.begin(), controls.end(), [&field](const Control& control) {
        return control.Kind == ControlKind::UpDown && control.Buddy == field.Name;
    });
    // Only fields have spin buttons, so the keyboard table may give the step actions to fields
    // alone.
    KANTROLLBAHN_CHECK(found != controls.end());
    return *found;
}

} // namespace

Changes Form::Run(std::string_view part, Event event, const ControlReadings& controls, TimerSwitch& timer1)
{
    Changes changes;
    const std::optional<Handler> handler = HandlerFor(part, event);
    if (!handler)
        return changes;
    // A handler that throws leaves its member of the changes empty, but what it did before the
    // failure stays: a tick whose redraw fails has already moved the cart.
    try {
        switch (*handler) {
        case Handler::FormCreate: FormCreate(controls); break;
        case Handler::PaintBox1Paint: changes.Redrawn = PaintBox1Paint(controls); break;
        case Handler::Edit3Change: changes.Redrawn = Edit3Change(controls); break;
        case Handler::Timer1Timer: changes.Redrawn = Timer1Timer(controls); break;
        case Handler::Button1Click: changes.NewCaption = {"Button1", Button1Click(timer1)}; break;
        case Handler::Button2Click: changes.Redrawn = Button2Click(controls); break;
        }
    } catch (const std::exception& failure) {
        changes.Failure = FailureText(failure.what());
    }
    return changes;
}

Changes Form::Press(std::string_view focused, Key key, bool repeated)
{
    Changes changes;
    const Control& control = ControlNamed(focused);
    const std::optional<FocusedKind> kind = FocusedKindOf(control.Kind);
    if (!kind)
        return changes;
    const KeyAction action = ActionFor(key, *kind);
    // Set before the repeat check, so that a held key whose action does not repeat is still kept
    // from the toolkit.
    changes.KeyTaken = true;
    if (repeated && !RepeatsWhileHeld(action))
        return changes;
    using enum KeyAction;
    switch (action) {
    case None:
        // A field's own keys edit its text; elsewhere the key does nothing.
        changes.KeyTaken = *kind != FocusedKind::Field;
        break;
    case NextControl:
    case PreviousControl: changes.Focus = TabStopBeside(control, action == NextControl ? 1 : -1).Name; break;
    case StepUp:
    // On Edit2, StepUp yields UpDown2 and +1; the step itself is left to the front end.
    case StepDown: changes.Step = Changes::SpinStep{SpinButtonsOf(control).Name, action == StepUp ? 1 : -1}; break;
    case Toggle:
    case Click: changes.Pressed = control.Name; break;
    }
    return changes;
}

std::string_view StartStopCaption(bool running)
{
    return running ? RunningCaption : StoppedCaption;
}

void Form::FormCreate(const ControlReadings& controls)
{
    CartX = animation::StartPosition;
    m_speed = fields::ReadSpeed(controls.Edit3);
}

Repaint Form::PaintBox1Paint(const ControlReadings& controls)
{
    scene::FrameInput input;
    input.CornerCount = fields::ReadCornerCount(controls.Edit2);
    input.SizeValue = fields::ReadSizeValue(controls.Edit1);
    input.CartX = CartX;
    input.ShowCornerPath = controls.CheckBox1;
    // The position goes in through the input and comes back in the result, as the redraw may move
    // the cart. Storing it makes the next tick go on from where the cart was put.
    const animation::Redrawn redrawn = m_frame.Redraw(controls.PaintBoxWidth, controls.PaintBoxHeight, input);
    CartX = redrawn.CartX;
    // Describes the clamped values that were drawn, not the typed text: a corner count of "99" is
    // spoken as 16.
    return {redrawn.Changed, DescribeScene(input)};
}

Repaint Form::Edit3Change(const ControlReadings& controls)
{
    // The speed has to be read here because PaintBox1Paint does not read it. A text of "20" gives
    // 2 pixels per tick.
    m_speed = fields::ReadSpeed(controls.Edit3);
    return PaintBox1Paint(controls);
}

Repaint Form::Timer1Timer(const ControlReadings& controls)
{
    // Moves first and draws second, so the frame shows the new position.
    CartX = animation::Tick(CartX, m_speed);
    return PaintBox1Paint(controls);
}

Repaint Form::Button2Click(const ControlReadings& controls)
{
    CartX = animation::StartPosition;
    return PaintBox1Paint(controls);
}

std::string_view Form::Button1Click(TimerSwitch& timer1)
{
    // If the switch throws, no caption is returned and the button keeps its old one. The caption
    // follows the state the switch reports afterwards.
    timer1.SetEnabled(!timer1.IsEnabled());
    return StartStopCaption(timer1.IsEnabled());
}

} // namespace form
