#include "Runtime/Input/PlatformInputStep.h"
#include "Platform/Input/OnScreenKeyboard.h"
#include "Platform/Input/TouchTable.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/OnScreenKeyboardRequest.h"
#include "Runtime/Player/ScreenManager.h"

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
    CommitTouchesForFrame();
    if (InputManager* input = GetInputManagerPtr())
        input->SimulateMouseWithTouches();
}

void RunPlatformFrameStep()
{
    if (TakeKeyboardShowRequest())
        KeyboardShow();
}
