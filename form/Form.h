#pragma once

#include "animation/KeptFrame.h"
#include "scene/Frame.h"

#include <string>
#include <string_view>

// The main window's handlers, free of any toolkit. A front end reads its controls into
// ControlReadings, calls the handler its event runs, and shows what the handler returns; it
// keeps no rule of its own about what changes.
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

class Form {
public:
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
