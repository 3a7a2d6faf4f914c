/*
 * Carries system touches, controller readings and keyboard requests between the platform layer and
 * the engine's managers. A system touch is completed with its previous location from a file-wide
 * list, then sent on to the touch table. The input step later commits the gathered touches, turns
 * them into mouse input and polls the controllers through a small adapter. Managers are looked up
 * at each use, so any of them may be absent.
 */
#include "Runtime/Input/PlatformInputStep.h"
#include <vector>
#include "Platform/Input/GameControllers.h"
#include "Platform/Input/MotionSensors.h"
#include "Platform/Input/OnScreenKeyboard.h"
#include "Platform/Input/TouchTable.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/OnScreenKeyboardRequest.h"
#include "Runtime/Player/ScreenManager.h"

namespace
{
struct LastLocation
{
    uint64_t touch;
    float location[2];
};
// The location of each touch on the screen at its last event.
std::vector<LastLocation> s_LastLocations;

// The game controllers' poll feeds the input manager of slot 1.
class InputManagerControllerInput final : public GameControllerInput
{
public:
    // Holds only a reference, so the adapter must not outlive the manager; the input step makes a
    // new one on its stack for each poll.
    explicit InputManagerControllerInput(InputManager& input) : m_Input(input) {}
    // The leading :: picks the global function; without it the call would find this method and
    // recurse without end.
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
    // Set before the touches are processed, so a changed screen size counts from the next event
    // on. Without a screen manager the geometry set earlier stays.
    if (const ScreenManager* screen = GetScreenManagerPtr())
        SetTouchViewGeometry(float(screen->GetWidth()), float(screen->GetHeight()), screen->GetWidth(),
                             screen->GetHeight());
    ProcessTouches(changed, changedCount, allTouches, allCount);
}

void SendSystemTouch(int32_t phase, uint64_t touch, float x, float y, double timestamp, const void* view,
                     const uint64_t* allTouches, size_t allCount, int32_t tapCount)
{
    TouchEvent event;
    event.tapCount = tapCount;
    event.touch = touch;
    event.phase = phase;
    event.location[0] = event.previousLocation[0] = x;
    event.location[1] = event.previousLocation[1] = y;
    event.timestamp = timestamp;
    event.view = view;
    // The list's size stands for "not found".
    size_t found = s_LastLocations.size();
    for (size_t i = 0; i < s_LastLocations.size(); ++i)
    {
        if (s_LastLocations[i].touch == touch)
            found = i;
    }
    // A touch that begins ignores an entry left under its id and keeps its own location as the
    // previous one. Example: begun at (10, 20) and moved to (15, 20), the second event has
    // previous location (10, 20), and (15, 20) is stored for the next.
    if (found < s_LastLocations.size() && phase != kTouchBegan)
    {
        event.previousLocation[0] = s_LastLocations[found].location[0];
        event.previousLocation[1] = s_LastLocations[found].location[1];
    }
    // Runs after the previous location was copied, as the entry is erased or overwritten here.
    if (phase == kTouchEnded || phase == kTouchCanceled)
    {
        if (found < s_LastLocations.size())
            s_LastLocations.erase(s_LastLocations.begin() + std::ptrdiff_t(found));
    }
    else if (found < s_LastLocations.size())
        s_LastLocations[found] = LastLocation{touch, {x, y}};
    else
        s_LastLocations.push_back(LastLocation{touch, {x, y}});
    SendTouchEvents(&event, 1, allTouches, allCount);
}

void RunPlatformInputStep()
{
    ReadDeviceMotion();
    // Must come before the mouse simulation, which works from the committed touches. Like the
    // motion reading, it happens even without an input manager.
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

int32_t GetKeyCodeForName(const char* name)
{
    return KeyNameToCode(name);
}

void SetJoystickKey(int32_t key, int32_t pressed)
{
    // A state sent while no manager exists is dropped, not kept for a later one.
    if (InputManager* input = GetInputManagerPtr())
        input->SetKeyState(key, pressed != 0);
}

void SetJoystickAxis(int32_t joystick, int32_t axis, float value)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetJoystickAxis(joystick, axis, value);
}
