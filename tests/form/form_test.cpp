#include "CartX.h"
#include "Form.h"
#include "SpinButtons.h"
#include "SpinTexts.h"
#include "TimerSwitch.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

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
            throw std::runtime_error("Not enough timers available");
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

} // namespace
