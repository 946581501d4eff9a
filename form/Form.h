#pragma once

#include "animation/KeptFrame.h"
#include "form/FormLayout.h"
#include "form/Keyboard.h"
#include "scene/Frame.h"

#include <optional>
#include <string>
#include <string_view>

// The main window's handlers, free of any toolkit. A front end reads its controls into
// ControlReadings, passes each event and key on to Run and Press, and applies the Changes they
// return; it keeps no rule of its own about what changes.
namespace form {

class TimerSwitch;

// What the handlers read from the controls.
struct ControlReadings {
    std::u16string_view Edit1; // size value
    std::u16string_view Edit2; // corner count
    std::u16string_view Edit3; // speed
    bool CheckBox1 = false;
    int PaintBoxWidth = 0;     // the drawing area in device pixels
    int PaintBoxHeight = 0;
};

// What a front end shows after a redraw: the changed rectangle of Frame() (device pixels,
// possibly empty) and the scene in the words a screen reader speaks (UTF-8).
struct Repaint {
    raster::PixelRect Changed;
    std::string Description;
};

// What an event or a key changed, for the front end to apply; each member that is empty
// changed nothing. Names are the table's, and live as long as the program.
struct Changes {
    struct Caption {
        std::string_view Control;
        std::string_view Text; // UTF-8
    };
    struct SpinStep {
        std::string_view SpinButtons;
        int Direction = 0; // +1 up, -1 down
    };

    std::optional<Caption> NewCaption;
    std::optional<Repaint> Redrawn;
    // A handler's failure, in the words its message box shows (FailureText); the rest of the
    // handler was skipped, and the program goes on.
    std::optional<std::string> Failure;

    // What a key did: the control the focus moved to (a field entered so has its text
    // selected), a step of a field's spin buttons, or the check box or push button pressed,
    // which then runs its click as a mouse click does.
    std::string_view Focus;
    std::optional<SpinStep> Step;
    std::string_view Pressed;
    // The key was the form's: the toolkit does nothing more with it. A key the form leaves to
    // the toolkit is one that edits a field's text or moves its caret.
    bool KeyTaken = false;

    // A redraw and nothing else, as a tick's changes are.
    bool OnlyRedrawn() const
    {
        return Redrawn && !NewCaption && !Failure && Focus.empty() && !Step && Pressed.empty() && !KeyTaken;
    }
};

class Form {
public:
    // The one dispatch: runs the handler that the event of the part with that name (a row of
    // the table, FormName or TimerName) runs, if any.
    Changes Run(std::string_view part, Event event, const ControlReadings& controls, TimerSwitch& timer1);

    // A key pressed on the tab stop with that name, by the keyboard table; repeated when the
    // key is held.
    static Changes Press(std::string_view focused, Key key, bool repeated);

    // Once the controls hold their start texts, before the window is first shown. Draws
    // nothing: the first frame comes from the drawing area's first paint request.
    void FormCreate(const ControlReadings& controls);

    // The redraw: the drawing area's paint request and the check box's click.
    Repaint PaintBox1Paint(const ControlReadings& controls);

    // Any of the three fields' texts changed.
    Repaint Edit3Change(const ControlReadings& controls);

    Repaint Timer1Timer(const ControlReadings& controls);

    // The reset button.
    Repaint Button2Click(const ControlReadings& controls);

    // The start/stop button: flips the timer's switch, which may throw when no timer can be
    // had, and only then returns the caption the button shows from now on.
    std::string_view Button1Click(TimerSwitch& timer1);

    // Pixels per tick.
    double Speed() const { return m_speed; }

    const animation::KeptFrame& Frame() const { return m_frame; }

private:
    double m_speed = 0;
    animation::KeptFrame m_frame;
};

// The start/stop button's caption for the timer's switch.
std::string_view StartStopCaption(bool running);

} // namespace form
