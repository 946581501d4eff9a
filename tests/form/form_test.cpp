#include "form/CartX.h"
#include "form/FailureReport.h"
#include "form/Focus.h"
#include "form/Form.h"
#include "form/SpinButtons.h"
#include "form/TimerSwitch.h"
#include "raster/Image.h"
#include "tests/support/SpinTexts.h"

#include <gtest/gtest.h>

#include <functional>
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
    if (row.Stepped.empty())
        EXPECT_FALSE(stepped.has_value());
    else
        EXPECT_EQ(stepped, std::u16string(row.Stepped));
}

INSTANTIATE_TEST_SUITE_P(Texts, SpinText, testing::ValuesIn(SpinTextCases),
                         [](const testing::TestParamInfo<SpinTextCase>& info) { return std::to_string(info.index); });

// A tick source that cannot start while no system timer is free.
class ScarceTimer : public form::TimerSwitch {
public:
    bool Free = true;
    bool Ticking = false;

protected:
    void StartTicks() override
    {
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
    EXPECT_TRUE(timer1.IsEnabled());
    EXPECT_FALSE(timer1.Ticking);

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
    form::ControlReadings controls{u"99", u"6O", u"$3C", true, 333, 211};
    form.FormCreate(controls);
    EXPECT_EQ(CartX, 80.0);
    EXPECT_EQ(form.Speed(), 5.0);

    const form::Repaint tick = form.Timer1Timer(controls);
    EXPECT_EQ(CartX, 85.0);
    EXPECT_EQ(tick.Description, "Wagen mit 6-eckigen Rädern, Größe 60, Kurve gezeichnet");
    EXPECT_EQ(form.Frame().Width(), 333);
    EXPECT_EQ(form.Frame().Height(), 211);

    controls.Edit3 = u"";
    form.Edit3Change(controls);
    EXPECT_EQ(form.Speed(), 0.1);
    const form::Repaint reset = form.Button2Click(controls);
    EXPECT_EQ(CartX, 80.0);
    EXPECT_GT(reset.Changed.X2, reset.Changed.X1);
}

// Each handler leaves in Frame() what the scene draws from nothing for the state it leaves,
// and marks as changed every pixel that differs from the frame shown before.
TEST(Handlers, LeaveTheFrameOfTheStateTheyLeaveAndMarkWhatChanged)
{
    struct Step {
        const char* Name;
        std::function<form::Repaint(form::Form&, form::ControlReadings&)> Run;
        scene::FrameInput Expected;
    };
    using Controls = form::ControlReadings;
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
    std::vector<std::uint32_t> before(static_cast<std::size_t>(width) * height, 0xFFFFFFFF);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.Name);
        const raster::PixelRect changed = step.Run(form, controls).Changed;
        raster::Image drawn(width, height);
        raster::Surface surface = drawn.MakeSurface();
        scene::DrawFrame(surface, step.Expected);
        const std::span<const std::uint32_t> kept(form.Frame().Pixels(), before.size());
        ASSERT_EQ(form.Frame().Width(), width);
        ASSERT_EQ(form.Frame().Height(), height);
        int wrong = 0;
        int unmarked = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::size_t at = static_cast<std::size_t>(y) * width + x;
                wrong += kept[at] != drawn.Pixel(x, y);
                const bool marked = x >= changed.X1 && x < changed.X2 && y >= changed.Y1 && y < changed.Y2;
                unmarked += kept[at] != before[at] && !marked;
            }
        EXPECT_EQ(wrong, 0) << "pixels unlike the frame drawn from nothing";
        EXPECT_EQ(unmarked, 0) << "changed pixels outside the changed rectangle";
        before.assign(kept.begin(), kept.end());
    }
}

// The message box's text: a full stop after a last character that sorts after one.
TEST(FailureText, EndsWithAFullStopUnlessTheLastCharacterSortsBeforeOne)
{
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
