/*
 * Holds the window's controls in a table built at compile time and looks them up by name or by
 * event. A field's start text and its spin buttons' range come from the same field range, so a
 * change there reaches both. The form and its timer have no row, so HandlerFor also searches a
 * second table that lists them. Both tables are constants that last as long as the program, and so
 * do the references, spans and names handed out.
 */
#include "form/FormLayout.h"

#include "check/Check.h"

#include <algorithm>
#include <array>
#include <utility>

namespace form {
namespace {

using enum ControlKind;
using enum Event;
using enum Handler;

// The panel is the form's bottom 63 pixels; the controls below are placed on the panel.
constexpr int PanelTop = 497;
// The drawing area ends where the panel begins, so the two fill the client height: 497 + 63 = 560.
constexpr int PanelHeight = Window.ClientHeight - PanelTop;

constexpr int SpinWidth = 16;

// A field's start text is its range's start value; made here once, at compile time.
template <std::int32_t Value>
inline constexpr auto DecimalDigits = [] {
    // The digit loop has no way to write a minus sign.
    static_assert(Value >= 0);
    // Ten digits are enough for the largest 32-bit value, 2147483647.
    std::array<char, 10> digits{};
    std::size_t length = 0;
    // Testing the length as well makes 0 come out as "0" instead of an empty text.
    for (std::int32_t rest = Value; length == 0 || rest > 0; rest /= 10)
        digits[length++] = static_cast<char>('0' + rest % 10);
    // The digits were produced lowest first: 25 is stored as "52" and turned round here.
    std::reverse(digits.begin(), digits.begin() + static_cast<std::ptrdiff_t>(length));
    return std::pair{digits, length};
}();

template <std::int32_t Value>
constexpr std::string_view DecimalText()
{
    // The view points into a variable template's static storage, so it outlives the call; a view
    // of a local array would dangle. The length is passed along because the array is longer than
    // most texts.
    return {DecimalDigits<Value>.first.data(), DecimalDigits<Value>.second};
}

// Spin buttons sit at their field's right edge, as high as the field.
constexpr Rect SpinBoundsBeside(const Rect& field)
{
    // For the size field this gives 72 + 49 = 121 as the left edge, with no gap to the field.
    return {field.Left + field.Width, field.Top, SpinWidth, field.Height};
}

// A field and its spin buttons need 49 + 16 = 65 pixels. The size field's pair ends at 137, before
// Label2 at 152; the corner field's at 289, before Label3 at 304; the speed field's at 481, before
// the check box at 536. Widening a field means moving what stands to its right.
constexpr Rect SizeField{72, 16, 49, 24};
constexpr Rect CornerField{224, 16, 49, 24};
constexpr Rect SpeedField{416, 16, 49, 24};

// Parents come before their children, and fields before the labels and spin buttons that name them.
constexpr std::array Table{
    Control{.Kind = Panel, .Name = "Panel1", .Parent = FormName,
            .Bounds = {0, PanelTop, Window.ClientWidth, PanelHeight}, .Font = {"Verdana", 13}},
    Control{.Kind = PaintBox, .Name = "PaintBox1", .Parent = FormName,
            .Bounds = {0, 0, Window.ClientWidth, PanelTop}, .AccessibleName = "Zeichenfläche",
            .Handled = EventHandler{PaintRequest, PaintBox1Paint}},
    Control{.Kind = Edit, .Name = "Edit1", .Parent = "Panel1", .Bounds = SizeField,
            .Text = DecimalText<fields::SizeValue.Start>(), .TabOrder = 1,
            .Handled = EventHandler{TextChanged, Edit3Change}},
    Control{.Kind = Label, .Name = "Label1", .Parent = "Panel1", .Bounds = {16, 20}, .Text = "Größe",
            .Buddy = "Edit1"},
    Control{.Kind = UpDown, .Name = "UpDown1", .Parent = "Panel1", .Bounds = SpinBoundsBeside(SizeField),
            .AccessibleName = "Größe ändern", .Buddy = "Edit1", .Range = fields::SizeValue},
    Control{.Kind = Edit, .Name = "Edit2", .Parent = "Panel1", .Bounds = CornerField,
            .Text = DecimalText<fields::CornerCount.Start>(), .TabOrder = 3,
            .Handled = EventHandler{TextChanged, Edit3Change}},
    Control{.Kind = Label, .Name = "Label2", .Parent = "Panel1", .Bounds = {152, 20}, .Text = "Eckenzahl",
            .Buddy = "Edit2"},
    Control{.Kind = UpDown, .Name = "UpDown2", .Parent = "Panel1", .Bounds = SpinBoundsBeside(CornerField),
            .AccessibleName = "Eckenzahl ändern", .Buddy = "Edit2", .Range = fields::CornerCount},
    Control{.Kind = Edit, .Name = "Edit3", .Parent = "Panel1", .Bounds = SpeedField,
            .Text = DecimalText<fields::SpeedValue.Start>(), .TabOrder = 5,
            .Handled = EventHandler{TextChanged, Edit3Change}},
    Control{.Kind = Label, .Name = "Label3", .Parent = "Panel1", .Bounds = {304, 20}, .Text = "Geschwindigkeit",
            .Buddy = "Edit3"},
    Control{.Kind = UpDown, .Name = "UpDown3", .Parent = "Panel1", .Bounds = SpinBoundsBeside(SpeedField),
            .AccessibleName = "Geschwindigkeit ändern", .Buddy = "Edit3", .Range = fields::SpeedValue},
    Control{.Kind = CheckBox, .Name = "CheckBox1", .Parent = "Panel1", .Bounds = {536, 18, 137, 17},
            .Text = "Kurve zeichnen", .TabOrder = 6, .Handled = EventHandler{Click, PaintBox1Paint}},
    Control{.Kind = Button, .Name = "Button1", .Parent = "Panel1", .Bounds = {720, 16, 113, 25},
            .Text = StoppedCaption, .TabOrder = 7, .Handled = EventHandler{Click, Button1Click}},
    Control{.Kind = Button, .Name = "Button2", .Parent = "Panel1", .Bounds = {848, 16, 113, 25},
            .Text = "Zurücksetzen", .TabOrder = 8, .Handled = EventHandler{Click, Button2Click}},
};

// The parts with events that the table does not place.
struct UnplacedPart {
    std::string_view Name;
    EventHandler Handled;
};

// These names must differ from the table's, because HandlerFor lets a row of the same name replace
// the entry found here.
constexpr std::array Unplaced{
    UnplacedPart{FormName, {Created, FormCreate}},
    UnplacedPart{TimerName, {Tick, Timer1Timer}},
};

} // namespace

std::span<const Control> Controls()
{
    return Table;
}

const Control& ControlNamed(std::string_view name)
{
    const auto found = std::find_if(Table.begin(), Table.end(), [name](const Control& c) { return c.Name == name; });
    // An empty name fails here too, as every row has one. A label or spin buttons without a buddy
    // would therefore stop FocusPosition.
    KANTROLLBAHN_CHECK(found != Table.end());
    return *found;
}

std::optional<Handler> HandlerFor(std::string_view part, Event event)
{
    std::optional<EventHandler> handled;
    for (const UnplacedPart& unplaced : Unplaced)
        if (unplaced.Name == part)
            handled = unplaced.Handled;
    for (const Control& control : Table)
        if (control.Name == part)
            handled = control.Handled;
    // An unknown part, a row without a handler and an event other than the row's own all end here.
    // Edit1 with TextChanged passes and gives Edit3Change, while Edit1 with Click gives nothing.
    if (!handled || handled->On != event)
        return std::nullopt;
    return handled->Runs;
}

} // namespace form
