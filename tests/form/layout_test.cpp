#include "fields/FieldRanges.h"
#include "form/Focus.h"
#include "form/FormLayout.h"
#include "form/Keyboard.h"
#include "form/TableWriter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using form::Control;
using form::ControlKind;

const Control* LabelOf(const Control& field)
{
    for (const Control& control : form::Controls())
        if (control.Kind == ControlKind::Label && control.Buddy == field.Name)
            return &control;
    return nullptr;
}

// What a screen reader says for the control: a field is named by its label, the others by
// their accessible name, else by their caption.
std::string_view SpokenName(const Control& control)
{
    if (control.Kind == ControlKind::Edit) {
        const Control* label = LabelOf(control);
        return label ? label->Text : std::string_view{};
    }
    return control.AccessibleName.empty() ? control.Text : control.AccessibleName;
}

// Every control a user can reach has a name of its own that says what it is for; spin buttons
// are named after the field they step, so that each field's pair can be told apart.
TEST(Layout, EveryControlIsNamedForWhatItWorks)
{
    std::set<std::string_view> names;
    for (const Control& control : form::Controls()) {
        SCOPED_TRACE(control.Name);
        switch (control.Kind) {
        case ControlKind::Panel:
            continue;
        case ControlKind::Label:
            ASSERT_FALSE(control.Buddy.empty());
            EXPECT_EQ(form::ControlNamed(control.Buddy).Kind, ControlKind::Edit);
            continue;
        case ControlKind::Edit:
            // The label gives the name; a name of its own would hide the label's.
            EXPECT_TRUE(control.AccessibleName.empty());
            break;
        case ControlKind::UpDown: {
            const std::string_view field = SpokenName(form::ControlNamed(control.Buddy));
            ASSERT_FALSE(field.empty());
            EXPECT_TRUE(control.AccessibleName.starts_with(field))
                << control.AccessibleName << " does not name the field " << field;
            break;
        }
        case ControlKind::PaintBox:
        case ControlKind::CheckBox:
        case ControlKind::Button:
            break;
        }
        const std::string_view name = SpokenName(control);
        EXPECT_FALSE(name.empty());
        EXPECT_TRUE(names.insert(name).second) << name << " names two controls";
    }
}

// Each field's spin buttons stop at the ends of the range the field is read with, and the
// field starts at its start value.
TEST(Layout, SpinButtonsTakeTheirFieldsRange)
{
    const std::map<std::string_view, fields::FieldRange> fieldRanges{
        {"Edit1", fields::SizeValue},
        {"Edit2", fields::CornerCount},
        {"Edit3", fields::SpeedValue},
    };
    int spinButtons = 0;
    for (const Control& control : form::Controls()) {
        if (control.Kind != ControlKind::UpDown)
            continue;
        SCOPED_TRACE(control.Name);
        ++spinButtons;
        const auto field = fieldRanges.find(control.Buddy);
        ASSERT_NE(field, fieldRanges.end()) << "steps no number field: " << control.Buddy;
        ASSERT_TRUE(control.Range.has_value());
        EXPECT_EQ(control.Range->Min, field->second.Min);
        EXPECT_EQ(control.Range->Max, field->second.Max);
        EXPECT_EQ(control.Range->Start, field->second.Start);
        EXPECT_EQ(form::ControlNamed(control.Buddy).Text, std::to_string(field->second.Start));
    }
    EXPECT_EQ(spinButtons, static_cast<int>(fieldRanges.size())) << "a field without spin buttons";
}

// The focus goes the way the panel reads, left to right, and starts at its left end; a
// label comes right before its field and spin buttons right after it.
TEST(Focus, FollowsTheReadingOrderWithLabelsBeforeAndSpinButtonsAfterTheirField)
{
    const std::vector<const Control*> order = form::FocusOrder();
    const Control* previousStop = nullptr;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Control& control = *order[i];
        SCOPED_TRACE(control.Name);
        if (control.Kind == ControlKind::Label) {
            ASSERT_LT(i + 1, order.size());
            EXPECT_EQ(order[i + 1]->Name, control.Buddy);
        } else if (control.Kind == ControlKind::UpDown) {
            ASSERT_GT(i, 0u);
            EXPECT_EQ(order[i - 1]->Name, control.Buddy);
        } else {
            EXPECT_GE(control.TabOrder, 0);
            if (previousStop) {
                EXPECT_GT(control.TabOrder, previousStop->TabOrder);
                EXPECT_EQ(control.Parent, previousStop->Parent);
                EXPECT_GT(control.Bounds.Left, previousStop->Bounds.Left + previousStop->Bounds.Width)
                    << "placed before " << previousStop->Name;
            }
            previousStop = &control;
        }
    }
    std::set<std::string_view> inOrder;
    for (const Control* control : order)
        inOrder.insert(control->Name);
    for (const Control& control : form::Controls())
        EXPECT_EQ(inOrder.contains(control.Name), form::FocusPosition(control) >= 0) << control.Name;

    const auto firstStop = std::ranges::find_if(order, [](const Control* control) { return control->TabOrder >= 0; });
    ASSERT_NE(firstStop, order.end());
    EXPECT_EQ(&form::StartFocus(), *firstStop);
}

// No key strands the focus or reaches a control of another kind: Tab and Shift+Tab leave
// every control, the spin keys work in fields only, toggling on the check box and clicking on
// buttons alone, and a key that moves forward has one that moves back.
TEST(Keyboard, EveryControlCanBeLeftAndEachKeyActsOnItsOwnKind)
{
    using form::Key;
    using form::KeyAction;
    using Kind = form::FocusedKind;
    const std::map<KeyAction, std::set<Kind>> onlyOn{
        {KeyAction::StepUp, {Kind::Field}},
        {KeyAction::StepDown, {Kind::Field}},
        {KeyAction::Toggle, {Kind::CheckBox}},
        {KeyAction::Click, {Kind::Button}},
    };
    const Key keys[]{Key::Tab, Key::ShiftTab, Key::Left, Key::Right, Key::Up, Key::Down,
                     Key::Space, Key::Enter, Key::Escape};
    for (const Kind kind : {Kind::Field, Kind::CheckBox, Kind::Button}) {
        SCOPED_TRACE(static_cast<int>(kind));
        EXPECT_EQ(form::ActionFor(Key::Tab, kind), KeyAction::NextControl);
        EXPECT_EQ(form::ActionFor(Key::ShiftTab, kind), KeyAction::PreviousControl);
        EXPECT_EQ(form::ActionFor(Key::Escape, kind), KeyAction::None) << "the window has nothing to cancel";
        int forward = 0;
        int back = 0;
        for (const Key key : keys) {
            const KeyAction action = form::ActionFor(key, kind);
            forward += action == KeyAction::NextControl;
            back += action == KeyAction::PreviousControl;
            if (const auto only = onlyOn.find(action); only != onlyOn.end()) {
                EXPECT_TRUE(only->second.contains(kind)) << "key " << static_cast<int>(key);
            }
        }
        EXPECT_EQ(forward, back);
    }
    // A held arrow key keeps stepping; a held Space or Enter clicks once.
    EXPECT_TRUE(form::RepeatsWhileHeld(KeyAction::StepUp));
    EXPECT_TRUE(form::RepeatsWhileHeld(KeyAction::NextControl));
    EXPECT_FALSE(form::RepeatsWhileHeld(KeyAction::Toggle));
    EXPECT_FALSE(form::RepeatsWhileHeld(KeyAction::Click));
}

// What a keyboard user relies on: every control can be worked without a mouse. The rule above
// holds for a table that does nothing, so these are stated as such.
TEST(Keyboard, WorksEveryControl)
{
    using form::Key;
    using form::KeyAction;
    using Kind = form::FocusedKind;
    const struct {
        Key Pressed;
        Kind Focused;
        KeyAction Expected;
    } rows[]{
        {Key::Up, Kind::Field, KeyAction::StepUp},
        {Key::Down, Kind::Field, KeyAction::StepDown},
        {Key::Space, Kind::CheckBox, KeyAction::Toggle},
        {Key::Space, Kind::Button, KeyAction::Click},
        {Key::Enter, Kind::Button, KeyAction::Click},
        {Key::Right, Kind::Button, KeyAction::NextControl},
        {Key::Left, Kind::CheckBox, KeyAction::PreviousControl},
        {Key::Left, Kind::Field, KeyAction::None}, // the caret's
    };
    for (const auto& row : rows) {
        EXPECT_EQ(form::ActionFor(row.Pressed, row.Focused), row.Expected)
            << "key " << static_cast<int>(row.Pressed) << " on kind " << static_cast<int>(row.Focused);
    }
}

// Records what the table's description writes, as paths of keys.
class PathWriter final : public form::TableWriter {
public:
    std::map<std::string, std::string> Values;
    int Depth() const { return static_cast<int>(m_open.size()); }

    void Text(std::string_view key, std::string_view utf8) override { Values[Path(key)] = utf8; }
    void Number(std::string_view key, int value) override { Values[Path(key)] = std::to_string(value); }
    void BeginObject(std::string_view key) override { Open(key); }
    void EndObject() override { m_open.pop_back(); }
    void BeginArray(std::string_view key) override { Open(key); }
    void EndArray() override { m_open.pop_back(); }

private:
    struct Level {
        std::string Path;
        int Elements = 0;
    };

    std::string Path(std::string_view key)
    {
        if (m_open.empty())
            return std::string(key);
        Level& parent = m_open.back();
        return parent.Path + "/" + (key.empty() ? std::to_string(parent.Elements++) : std::string(key));
    }

    void Open(std::string_view key) { m_open.push_back({Path(key)}); }

    std::vector<Level> m_open;
};

// The description closes all it opens and writes every control in table order, with its own
// values, the range of spin buttons and the font of controls that have their own; then the
// focus order, by name, and the control that has the focus first.
TEST(TableWriter, WritesEachControlWithItsValues)
{
    PathWriter writer;
    form::WriteTable(writer);
    EXPECT_EQ(writer.Depth(), 0);
    EXPECT_EQ(writer.Values.at("window/clientWidth"), std::to_string(form::Window.ClientWidth));
    EXPECT_EQ(writer.Values.at("window/font/family"), form::Window.Font.Family);
    const std::span<const Control> controls = form::Controls();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const Control& control = controls[i];
        SCOPED_TRACE(control.Name);
        const std::string at = "controls/" + std::to_string(i) + "/";
        EXPECT_EQ(writer.Values.at(at + "name"), control.Name);
        EXPECT_EQ(writer.Values.at(at + "buddy"), control.Buddy);
        EXPECT_EQ(writer.Values.at(at + "left"), std::to_string(control.Bounds.Left));
        EXPECT_EQ(writer.Values.at(at + "tabOrder"), std::to_string(control.TabOrder));
        EXPECT_EQ(writer.Values.contains(at + "font/pixelHeight"), !control.Font.Family.empty());
        EXPECT_EQ(writer.Values.contains(at + "range/max"), control.Range.has_value());
        if (control.Range) {
            EXPECT_EQ(writer.Values.at(at + "range/max"), std::to_string(control.Range->Max));
        }
    }
    EXPECT_FALSE(writer.Values.contains("controls/" + std::to_string(controls.size()) + "/name"));
    const std::vector<const Control*> focusOrder = form::FocusOrder();
    for (std::size_t i = 0; i < focusOrder.size(); ++i)
        EXPECT_EQ(writer.Values.at("focusOrder/" + std::to_string(i)), focusOrder[i]->Name);
    EXPECT_FALSE(writer.Values.contains("focusOrder/" + std::to_string(focusOrder.size())));
    EXPECT_EQ(writer.Values.at("startFocus"), form::StartFocus().Name);
}

// CSS writes the colour red first; the table holds it blue first, each channel one byte.
TEST(TableWriter, WritesColoursAsCssDoes)
{
    const struct {
        std::uint32_t Bgr;
        const char* Css;
    } rows[] = {
        {0xF0F0F0, "#f0f0f0"}, {0x0000FF, "#ff0000"}, {0x00FF00, "#00ff00"},
        {0xFF0000, "#0000ff"}, {0x010203, "#030201"}, {0x000000, "#000000"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(form::CssColor(row.Bgr), row.Css) << std::hex << row.Bgr;
}

// The build's script reads each fact from a line of its own, "key=value", up to the line's end.
TEST(TableWriter, WritesThePagesFactsOneALine)
{
    std::ostringstream out;
    form::WritePageFacts(out);
    EXPECT_EQ(out.str(), "title=" + std::string(form::Window.Caption) + "\npanelColor=" +
                             form::CssColor(form::PanelColor) + "\n");
    EXPECT_EQ(form::Window.Caption.find('\n'), std::string_view::npos);
}

// The style sheet's rules as the page reads them: each selector's properties. A rule opens on a
// line of its own and closes on one; any other line is one property.
std::map<std::string, std::map<std::string, std::string>> ParseRules(const std::string& css)
{
    std::map<std::string, std::map<std::string, std::string>> rules;
    std::istringstream lines(css);
    std::string line;
    std::map<std::string, std::string>* open = nullptr;
    while (std::getline(lines, line)) {
        if (line.ends_with(" {")) {
            EXPECT_EQ(open, nullptr) << "a rule within a rule: " << line;
            const std::string selector = line.substr(0, line.size() - 2);
            EXPECT_FALSE(rules.contains(selector)) << "two rules for " << selector;
            open = &rules[selector];
        } else if (line == "}") {
            EXPECT_NE(open, nullptr) << "a rule closed twice";
            open = nullptr;
        } else {
            const std::size_t colon = line.find(": ");
            EXPECT_TRUE(open != nullptr && line.starts_with("  ") && colon != std::string::npos && line.ends_with(";"))
                << "not a property: " << line;
            if (open != nullptr && colon != std::string::npos)
                (*open)[line.substr(2, colon - 2)] = line.substr(colon + 2, line.size() - colon - 3);
        }
    }
    EXPECT_EQ(open, nullptr) << "the last rule is not closed";
    return rules;
}

std::string CssLength(int pixels)
{
    return pixels > 0 ? std::to_string(pixels) + "px" : "auto";
}

// Each box stands where the table puts it before any script runs: #Form1 at the window's size
// and each control's box at its place, a label's size left to its text; the window's and the
// panel's colours, and each font on the box whose own it is.
TEST(TableWriter, WritesEachBoxsPlaceColourAndFontIntoTheStyleSheet)
{
    std::ostringstream out;
    form::WriteStyleSheet(out);
    const auto rules = ParseRules(out.str());
    const auto font = [](const form::PixelFont& pixelFont) {
        return std::map<std::string, std::string>{
            {"font-family", "\"" + std::string(pixelFont.Family) + "\", sans-serif"},
            {"font-size", std::to_string(pixelFont.PixelHeight) + "px"}};
    };
    // The values of a rule beyond its place.
    const auto beyondPlace = [](const std::map<std::string, std::string>& rule) {
        auto rest = rule;
        for (const char* place : {"--left", "--top", "--width", "--height"})
            rest.erase(place);
        return rest;
    };

    ASSERT_TRUE(rules.contains("#Form1"));
    const auto& form1 = rules.at("#Form1");
    EXPECT_EQ(form1.at("--width"), CssLength(form::Window.ClientWidth));
    EXPECT_EQ(form1.at("--height"), CssLength(form::Window.ClientHeight));
    auto formValues = font(form::Window.Font);
    formValues["background"] = form::CssColor(form::Window.Color);
    const Control& drawingArea = form::ControlNamed("PaintBox1");
    formValues["--paint-box-aspect-ratio"] =
        std::to_string(drawingArea.Bounds.Width) + " / " + std::to_string(drawingArea.Bounds.Height);
    EXPECT_EQ(beyondPlace(form1), formValues);

    for (const Control& control : form::Controls()) {
        SCOPED_TRACE(control.Name);
        const std::string selector = "[data-control=\"" + std::string(control.Name) + "\"]";
        ASSERT_TRUE(rules.contains(selector));
        const auto& rule = rules.at(selector);
        EXPECT_EQ(rule.at("--left"), std::to_string(control.Bounds.Left) + "px");
        EXPECT_EQ(rule.at("--top"), std::to_string(control.Bounds.Top) + "px");
        EXPECT_EQ(rule.at("--width"), CssLength(control.Bounds.Width));
        EXPECT_EQ(rule.at("--height"), CssLength(control.Bounds.Height));
        auto own = control.Font.Family.empty() ? std::map<std::string, std::string>{} : font(control.Font);
        if (control.Kind == ControlKind::Panel)
            own["background"] = form::CssColor(form::PanelColor);
        EXPECT_EQ(beyondPlace(rule), own);
    }
    EXPECT_EQ(rules.size(), form::Controls().size() + 1);
}

} // namespace
