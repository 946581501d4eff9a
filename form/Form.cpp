#include "form/Form.h"

#include "animation/AnimationState.h"
#include "fields/FieldReaders.h"
#include "form/CartX.h"
#include "form/FormLayout.h"
#include "form/TimerSwitch.h"

#include <string>

namespace form {
namespace {

// What the frame shows, in the words a screen reader speaks.
std::string DescribeScene(const scene::FrameInput& input)
{
    std::string description = "Wagen mit " + std::to_string(input.CornerCount) + "-eckigen Rädern, Größe "
        + std::to_string(input.SizeValue);
    if (input.ShowCornerPath)
        description += ", Kurve gezeichnet";
    return description;
}

} // namespace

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
    const animation::Redrawn redrawn = m_frame.Redraw(controls.PaintBoxWidth, controls.PaintBoxHeight, input);
    CartX = redrawn.CartX;
    return {redrawn.Changed, DescribeScene(input)};
}

Repaint Form::Edit3Change(const ControlReadings& controls)
{
    m_speed = fields::ReadSpeed(controls.Edit3);
    return PaintBox1Paint(controls);
}

Repaint Form::Timer1Timer(const ControlReadings& controls)
{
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
    timer1.SetEnabled(!timer1.IsEnabled());
    return StartStopCaption(timer1.IsEnabled());
}

} // namespace form
