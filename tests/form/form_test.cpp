/*
 * Drives the form without a window: the tests fill in the control readings by hand, call the
 * form's handlers directly or through its event dispatch, and check the speed, frame, caption or
 * failure that results. ScarceTimer takes the place of the tick source, so a failed start can be
 * brought about at will. The cart's position, CartX, is a global that outlives a Form, so the
 * tests that read it first run the creation handler, which puts it back to 80. The key, failure
 * text and description tests need no Form object and check what the calls return.
 */
#include "form/CartX.h"
#include "form/FailureReport.h"
#include "form/Focus.h"
#include "form/Form.h"
#include "form/FormLayout.h"
#include "form/SpinButtons.h"
#include "form/TimerSwitch.h"
#include "raster/Image.h"
#include "tests/support/SpinTexts.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The same texts the spin buttons' widget is tested with, against the shared rule alone.
class SpinText : public testing::TestWithParam<SpinTextCase> {};

TEST_P(SpinText, StepReadsTheFieldAsAWholeDecimalNumber)
{
    const SpinTextCase& row = GetParam();
    form::SpinButtons spin(SpinTextRange);
    const std::optional<std::u16string> stepped = spin.Step(row.FieldText, row.Direction);
    // An empty Stepped in the table means that the text cannot be stepped, so the result must hold
    // no value at all, not an empty string.
    if (row.Stepped.empty())
        EXPECT_FALSE(stepped.has_value());
    else
        EXPECT_EQ(stepped, std::u16string(row.Stepped));
}

// Tests are named by row index because gtest names must be unique and take only letters, digits
// and underscores, which field texts need not keep to.
INSTANTIATE_TEST_SUITE_P(Texts, SpinText, testing::ValuesIn(SpinTextCases),
                         [](const testing::TestParamInfo<SpinTextCase>& info) { return std::to_string(info.index); });

// A tick source that cannot start while no system timer is free.
class ScarceTimer : public form::TimerSwitch {
public:
    // Looked at only when ticks start: clearing it does not end ticks that are already running.
    bool Free = true;
    // Kept apart from IsEnabled() so that a test can tell a switch that is on from ticks that
    // really started.
    bool Ticking = false;

protected:
    void StartTicks() override
    {
        // Throwing before Ticking is set leaves it as it was, so a failed start never looks like a
        // running timer.
        if (!Free)
            throw std::runtime_error(std::string(form::NotEnoughTimersMessage));
        Ticking = true;
    }
    void StopTicks() override { Ticking = false; }
};

// The switch flips before the ticks start, and the caption follows only a start that worked.
TEST(Button1Click, CaptionFollowsTheSwitchOnlyOnceTheTicksStarted)
{
    form::Form form;
    ScarceTimer timer1;
    timer1.Free = false;
    EXPECT_THROW(form.Button1Click(timer1), std::runtime_error);
    // The exception passes out of the click with the switch already on, so no caption is returned
    // and the next click counts as a stop.
    EXPECT_TRUE(timer1.IsEnabled());
    EXPECT_FALSE(timer1.Ticking);

    // This click turns the switch off. Stopping does not look at Free, so it succeeds while no
    // timer can be had.
    EXPECT_EQ(form.Button1Click(timer1), "Simulation");
    EXPECT_FALSE(timer1.IsEnabled());

    timer1.Free = true;
    EXPECT_EQ(form.Button1Click(timer1), "Abbruch");
    EXPECT_TRUE(timer1.IsEnabled());
    EXPECT_TRUE(timer1.Ticking);
}

// The handlers read the fields as the window's are read: any text, clamped.
TEST(Handlers, ReadTheFieldsAndDescribeTheScene)
{
    form::Form form;
    // Size "99" is clamped to 60. The corner count "6O" ends in a letter O, so reading stops there
    // and gives 6. "$3C" is hexadecimal 60, clamped to 50, and a tenth of that is the speed of
    // 5.0.
    form::ControlReadings controls{u"99", u"6O", u"$3C", true, 333, 211};
    form.FormCreate(controls);
    EXPECT_EQ(CartX, 80.0);
    EXPECT_EQ(form.Speed(), 5.0);

    // A tick adds the speed to the cart's position, 80 + 5 = 85, and draws the frame at the size
    // given in the readings.
    const form::Repaint tick = form.Timer1Timer(controls);
    EXPECT_EQ(CartX, 85.0);
    EXPECT_EQ(tick.Description, "Wagen mit 6-eckigen Rädern, Größe 60, Kurve gezeichnet");
    EXPECT_EQ(form.Frame().Width(), 333);
    EXPECT_EQ(form.Frame().Height(), 211);

    // Empty text reads as 0, which the clamp raises to 1, giving the lowest speed of 0.1.
    controls.Edit3 = u"";
    form.Edit3Change(controls);
    EXPECT_EQ(form.Speed(), 0.1);
    const form::Repaint reset = form.Button2Click(controls);
    EXPECT_EQ(CartX, 80.0);
    EXPECT_FALSE(reset.Changed.Empty());
}

// Each handler leaves in Frame() what the scene draws from nothing for the state it leaves,
// and marks as changed every pixel that differs from the frame shown before.
TEST(Handlers, LeaveTheFrameOfTheStateTheyLeaveAndMarkWhatChanged)
{
    // Run gets the readings by reference, so an edit made in one step stays in force for the steps
    // after it. Expected lists corner count, size, cart position and whether the path is drawn.
    struct Step {
        const char* Name;
        std::function<form::Repaint(form::Form&, form::ControlReadings&)> Run;
        scene::FrameInput Expected;
    };
    using Controls = form::ControlReadings;
    // The order of the rows matters, as each starts from the state the last one left. Speed text
    // 20 moves the cart from 80 to 82; changing it to 50 moves nothing until the next tick, which
    // gives 87. The reset returns to 80 but keeps the speed, so the last tick gives 85.
    const std::vector<Step> steps{
        {"first paint", [](form::Form& f, Controls& c) { return f.PaintBox1Paint(c); }, {4, 25, 80.0, false}},
        {"tick at speed 20", [](form::Form& f, Controls& c) { return f.Timer1Timer(c); }, {4, 25, 82.0, false}},
        {"speed set to 50", [](form::Form& f, Controls& c) { c.Edit3 = u"50"; return f.Edit3Change(c); },
         {4, 25, 82.0, false}},
        {"tick at speed 50", [](form::Form& f, Controls& c) { return f.Timer1Timer(c); }, {4, 25, 87.0, false}},
        {"corner count and path", [](form::Form& f, Controls& c) { c.Edit2 = u"7"; c.CheckBox1 = true; return f.PaintBox1Paint(c); },
         {7, 25, 87.0, true}},
        {"size set", [](form::Form& f, Controls& c) { c.Edit1 = u"60"; return f.Edit3Change(c); }, {7, 60, 87.0, true}},
        {"reset", [](form::Form& f, Controls& c) { return f.Button2Click(c); }, {7, 60, 80.0, true}},
        {"tick after the reset", [](form::Form& f, Controls& c) { return f.Timer1Timer(c); }, {7, 60, 85.0, true}},
    };
    constexpr int width = 320;
    constexpr int height = 200;
    form::Form form;
    form::ControlReadings controls{u"25", u"4", u"20", false, width, height};
    form.FormCreate(controls);
    // Stands for what is shown before the first paint, so that paint must mark each pixel that
    // ends up different from this value.
    std::vector<std::uint32_t> before(static_cast<std::size_t>(width) * height, 0xFFFFFFFF);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.Name);
        const raster::PixelRect changed = step.Run(form, controls).Changed;
        raster::Image drawn(width, height);
        raster::Surface surface = drawn.MakeSurface();
        scene::DrawFrame(surface, step.Expected);
        // Only a view of the form's own pixels, taken after the handler has run. Its length is
        // assumed here, so the size assertions have to pass before it is read.
        const std::span<const std::uint32_t> kept(form.Frame().Pixels(), before.size());
        ASSERT_EQ(form.Frame().Width(), width);
        ASSERT_EQ(form.Frame().Height(), height);
        int wrong = 0;
        int unmarked = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Rows follow one another without gaps: x = 3, y = 2 lies at 2 * 320 + 3 = 643.
                const std::size_t at = static_cast<std::size_t>(y) * width + x;
                // Mismatches are counted rather than asserted one by one, so a bad frame gives one
                // message per step instead of thousands.
                wrong += kept[at] != drawn.Pixel(x, y);
                // The check goes one way only: the rectangle may cover pixels that stayed the
                // same, but must not miss one that changed.
                unmarked += kept[at] != before[at] && !changed.Contains(raster::PixelPoint{x, y});
            }
        EXPECT_EQ(wrong, 0) << "pixels unlike the frame drawn from nothing";
        EXPECT_EQ(unmarked, 0) << "changed pixels outside the changed rectangle";
        // Has to be a copy, since the next handler draws into the form's frame and would change a
        // mere view along with it.
        before.assign(kept.begin(), kept.end());
    }
}

// The table's events, row by row, are those of the form's design: the handler each event
// runs, and none for every other event of a part.
TEST(Events, EveryPartsEventsRunTheHandlersOfTheDesign)
{
    using enum form::Event;
    using enum form::Handler;
    const struct {
        std::string_view Part;
        form::Event On;
        form::Handler Runs;
    } design[]{
        {form::FormName, Created, FormCreate},   {"PaintBox1", PaintRequest, PaintBox1Paint},
        {"Edit1", TextChanged, Edit3Change},     {"Edit2", TextChanged, Edit3Change},
        {"Edit3", TextChanged, Edit3Change},     {"CheckBox1", Click, PaintBox1Paint},
        {"Button1", Click, Button1Click},        {"Button2", Click, Button2Click},
        {form::TimerName, Tick, Timer1Timer},
    };
    // The form and the timer are put in by hand beside the names from form::Controls(). A design
    // row is compared only if its part is in this list.
    std::vector<std::string_view> parts{form::FormName, form::TimerName};
    for (const form::Control& control : form::Controls())
        parts.push_back(control.Name);
    for (const std::string_view part : parts)
        for (const form::Event event : {Created, PaintRequest, TextChanged, Click, Tick}) {
            // Stays empty when no design row matches, which then demands that the pair runs no
            // handler.
            std::optional<form::Handler> expected;
            for (const auto& row : design)
                if (row.Part == part && row.On == event)
                    expected = row.Runs;
            EXPECT_EQ(form::HandlerFor(part, event), expected) << part << ", event " << static_cast<int>(event);
        }
}

// The dispatch runs the event's handler and says what it changed: the frame, with the cart
// where the handler leaves it, or the start/stop button's caption; an event that runs no
// handler changes nothing.
TEST(Run, RunsTheEventsHandlerAndSaysWhatChanged)
{
    using enum form::Event;
    // Speed 2.0 comes from the text at creation, 5.0 from the text set afterwards, so SpeedAfter
    // shows which handlers read the speed again. A paint, tick or reset does not.
    const struct {
        std::string_view Part;
        form::Event On;
        bool Redrawn;
        std::string_view Caption;
        double CartXAfter;
        double SpeedAfter;
    } cases[]{
        {form::FormName, Created, false, "", 80.0, 5.0},
        {"PaintBox1", PaintRequest, true, "", 100.0, 2.0},
        {"Edit1", TextChanged, true, "", 100.0, 5.0},
        {"Edit3", TextChanged, true, "", 100.0, 5.0},
        {"CheckBox1", Click, true, "", 100.0, 2.0},
        {form::TimerName, Tick, true, "", 102.0, 2.0},
        {"Button2", Click, true, "", 80.0, 2.0},
        {"Button1", Click, false, "Abbruch", 100.0, 2.0},
        {"Label1", Click, false, "", 100.0, 2.0},
        {"CheckBox1", TextChanged, false, "", 100.0, 2.0},
        {"PaintBox1", Tick, false, "", 100.0, 2.0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.Part) + ", event " + std::to_string(static_cast<int>(row.On)));
        form::Form form;
        ScarceTimer timer1;
        form::ControlReadings controls{u"25", u"4", u"20", false, 320, 200};
        form.Run(form::FormName, Created, controls, timer1);
        // Moved away from the starting 80 so that a reset or a second creation can be told from an
        // event that leaves the cart alone.
        CartX = 100.0;
        controls.Edit3 = u"50";
        const form::Changes changes = form.Run(row.Part, row.On, controls, timer1);
        EXPECT_EQ(changes.Redrawn.has_value(), row.Redrawn);
        // A missing caption is compared as empty text, which is what the rows without one hold.
        EXPECT_EQ(changes.NewCaption ? changes.NewCaption->Text : "", row.Caption);
        if (changes.NewCaption) {
            EXPECT_EQ(changes.NewCaption->Control, "Button1");
        }
        EXPECT_FALSE(changes.Failure.has_value());
        EXPECT_EQ(CartX, row.CartXAfter);
        EXPECT_EQ(form.Speed(), row.SpeedAfter);
    }
}

// A handler's failure comes back as the message box's text, with nothing else changed.
TEST(Run, ReportsAFailureInsteadOfTheChange)
{
    form::Form form;
    ScarceTimer timer1;
    timer1.Free = false;
    // Empty readings are enough, because the handler behind this button works on the timer alone.
    const form::Changes changes = form.Run("Button1", form::Event::Click, {}, timer1);
    EXPECT_EQ(changes.Failure, "Not enough timers available.");
    EXPECT_FALSE(changes.NewCaption.has_value());
    // As with the direct call, the switch stays on after the failed start, although Run caught the
    // exception.
    EXPECT_TRUE(timer1.IsEnabled());
}

// What a key does on a tab stop: where the focus goes, which spin buttons step, which control
// is pressed, and whether the key is left to the toolkit.
TEST(Press, SaysWhatTheKeyDoesOnTheFocusedControl)
{
    using form::Key;
    // Empty text or direction 0 means that nothing of that kind happens. Tab wraps round at both
    // ends. Left and Right move the focus from the check box and buttons but are left to the
    // toolkit in an edit field. A held Down goes on stepping, while a repeated Space is taken
    // without pressing again.
    const struct {
        std::string_view Focused;
        form::Key Key;
        bool Repeated;
        std::string_view Focus;
        std::string_view Stepped;
        int Direction;
        std::string_view Pressed;
        bool Taken;
    } cases[]{
        {"Edit1", Key::Tab, false, "Edit2", "", 0, "", true},
        {"Edit1", Key::ShiftTab, false, "Button2", "", 0, "", true},
        {"Button2", Key::Tab, false, "Edit1", "", 0, "", true},
        {"CheckBox1", Key::Left, false, "Edit3", "", 0, "", true},
        {"Button1", Key::Right, true, "Button2", "", 0, "", true},
        {"Edit2", Key::Up, false, "", "UpDown2", +1, "", true},
        {"Edit3", Key::Down, true, "", "UpDown3", -1, "", true},
        {"Edit2", Key::Left, false, "", "", 0, "", false},
        {"Edit2", Key::Space, false, "", "", 0, "", false},
        {"CheckBox1", Key::Space, false, "", "", 0, "CheckBox1", true},
        {"CheckBox1", Key::Space, true, "", "", 0, "", true},
        {"Button1", Key::Enter, false, "", "", 0, "Button1", true},
        {"Button2", Key::Escape, false, "", "", 0, "", true},
        {"PaintBox1", Key::Tab, false, "", "", 0, "", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.Focused) + ", key " + std::to_string(static_cast<int>(row.Key))
                     + (row.Repeated ? ", repeated" : ""));
        const form::Changes changes = form::Form::Press(row.Focused, row.Key, row.Repeated);
        EXPECT_EQ(changes.Focus, row.Focus);
        EXPECT_EQ(changes.Step ? changes.Step->SpinButtons : "", row.Stepped);
        EXPECT_EQ(changes.Step ? changes.Step->Direction : 0, row.Direction);
        EXPECT_EQ(changes.Pressed, row.Pressed);
        EXPECT_EQ(changes.KeyTaken, row.Taken);
        // Press has no form to work on, so it can only report the press or step; carrying it out
        // is up to the caller.
        EXPECT_FALSE(changes.Redrawn || changes.NewCaption || changes.Failure);
    }
}

// The message box's text: a full stop after a last character that sorts after one.
TEST(FailureText, EndsWithAFullStopUnlessTheLastCharacterSortsBeforeOne)
{
    // In ASCII "!" and ")" come before the full stop and "/" directly after it, so only the path
    // gets one added. Empty text has no last character and stays empty.
    const struct {
        std::string_view What;
        std::string_view Shown;
    } cases[]{
        {"Not enough timers available", "Not enough timers available."},
        {"Fehler 42", "Fehler 42."},
        {"Fertig.", "Fertig."},
        {"Halt!", "Halt!"},
        {"Zeile (3)", "Zeile (3)"},
        {"Datei /tmp/", "Datei /tmp/."},
        {"Zu groß", "Zu groß."},
        {"Kein Speicher …", "Kein Speicher …."},
        {"", ""},
    };
    for (const auto& row : cases)
        EXPECT_EQ(form::FailureText(row.What), row.Shown) << row.What;
}

// Only a changed description is set again, so frames that only move the cart announce nothing.
TEST(ShownDescription, ReportsOnlyChanges)
{
    // One object serves all rows, as each answer depends on the update before it. Only the latest
    // text counts: the first description is reported again once others have come between.
    form::ShownDescription shown;
    const struct {
        std::string_view Description;
        bool Changed;
    } updates[]{
        {"Wagen mit 4-eckigen Rädern, Größe 25", true},
        {"Wagen mit 4-eckigen Rädern, Größe 25", false},
        {"Wagen mit 6-eckigen Rädern, Größe 25", true},
        {"Wagen mit 4-eckigen Rädern, Größe 25, Kurve gezeichnet", true},
        {"Wagen mit 4-eckigen Rädern, Größe 25", true},
        {"Wagen mit 4-eckigen Rädern, Größe 25", false},
    };
    for (const auto& update : updates)
        EXPECT_EQ(shown.Update(update.Description), update.Changed) << update.Description;
}

} // namespace
