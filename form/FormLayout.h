#pragma once

#include "fields/FieldRanges.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// The window as data: what every front end builds, where, and with which texts. Positions and
// sizes are pixels at 96 dpi; a panel's children are placed relative to the panel. Texts are
// UTF-8.
namespace form {

enum class ControlKind { Panel, PaintBox, Label, Edit, UpDown, CheckBox, Button };

// The events a front end passes on to the form, in words free of any toolkit.
enum class Event { Created, PaintRequest, TextChanged, Click, Tick };

// The form's handlers, by the names of its design.
enum class Handler { FormCreate, PaintBox1Paint, Edit3Change, Timer1Timer, Button1Click, Button2Click };

// An event and the handler it runs.
struct EventHandler {
    Event On;
    Handler Runs;
};

struct Rect {
    int Left = 0;
    int Top = 0;
    int Width = 0;  // a label's is 0: the toolkit sizes it to its text
    int Height = 0;
};

// A font by its family and its character height in pixels.
struct PixelFont {
    std::string_view Family;
    int PixelHeight = 0;
};

struct Control {
    ControlKind Kind = ControlKind::Panel;
    std::string_view Name;
    std::string_view Parent;
    Rect Bounds{};
    PixelFont Font{};                // empty: the parent's
    std::string_view Text{};         // caption, or an edit field's start text
    std::string_view AccessibleName{}; // empty where the text or a buddy label names it
    std::string_view Buddy{};        // the field a label names or spin buttons step
    int TabOrder = -1;               // -1: no tab stop
    std::optional<fields::FieldRange> Range{}; // spin buttons only
    std::optional<EventHandler> Handled{};     // the one event that runs a handler; no other does
};

struct WindowLayout {
    std::string_view Caption{};
    int ClientWidth = 0;
    int ClientHeight = 0;
    std::uint32_t Color = 0; // 0xBBGGRR
    PixelFont Font{};
};

inline constexpr WindowLayout Window{"Kantrollen", 1006, 560, 0xFFFFFF, {"MS Sans Serif", 11}};

inline constexpr std::uint32_t PanelColor = 0xF0F0F0; // 0xBBGGRR

inline constexpr int TimerIntervalMs = 10;

// The parts of the design that have events but no row, as nothing places them: the form itself,
// the table's top parent, and its timer.
inline constexpr std::string_view FormName = "Form1";
inline constexpr std::string_view TimerName = "Timer1";

// Captions of the start/stop button while the animation is stopped and while it runs.
inline constexpr std::string_view StoppedCaption = "Simulation";
inline constexpr std::string_view RunningCaption = "Abbruch";

// Accessible names of the two buttons that spin buttons are made of.
inline constexpr std::string_view UpButtonName = "Erhöhen";
inline constexpr std::string_view DownButtonName = "Verringern";

// Every visible control; parents come before their children, and fields before the labels and
// spin buttons that name them.
std::span<const Control> Controls();

// The row of the control with that name; the name must be one of the table's.
const Control& ControlNamed(std::string_view name);

// The handler that the event of the part with that name runs: a row's, the form's or the
// timer's. None where the event runs no handler.
std::optional<Handler> HandlerFor(std::string_view part, Event event);

} // namespace form
