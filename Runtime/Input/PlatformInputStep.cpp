#include "Runtime/Input/PlatformInputStep.h"
#include "Platform/Input/GameControllers.h"
#include "Platform/Input/MotionSensors.h"
#include "Platform/Input/OnScreenKeyboard.h"
#include "Platform/Input/TouchTable.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/OnScreenKeyboardRequest.h"
#include "Runtime/Player/ScreenManager.h"

namespace
{
// The game controllers' poll feeds the input manager of slot 1.
class InputManagerControllerInput final : public GameControllerInput
{
public:
    explicit InputManagerControllerInput(InputManager& input) : m_Input(input) {}
    int32_t KeyNameToCode(const char* name) override { return ::KeyNameToCode(name); }
    void SetKeyState(int32_t code, bool down) override { m_Input.SetKeyState(code, down); }
    void SetJoystickAxis(int32_t joystick, int32_t axis, float value) override
    {
        m_Input.SetJoystickAxis(joystick, axis, value);
    }

private:
    InputManager& m_Input;
};
} // namespace

void SendTouchEvents(const TouchEvent* changed, size_t changedCount, const uint64_t* allTouches,
                     size_t allCount)
{
    if (const ScreenManager* screen = GetScreenManagerPtr())
        SetTouchViewGeometry(float(screen->GetWidth()), float(screen->GetHeight()), screen->GetWidth(),
                             screen->GetHeight());
    ProcessTouches(changed, changedCount, allTouches, allCount);
}

void RunPlatformInputStep()
{
    ReadDeviceMotion();
    CommitTouchesForFrame();
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return;
    input->SimulateMouseWithTouches(0);
    InputManagerControllerInput controllers(*input);
    PollGameControllers(controllers);
}

void RunPlatformFrameStep()
{
    if (TakeKeyboardShowRequest())
        KeyboardShow();
}
