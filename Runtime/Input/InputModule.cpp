// Input and time: the time manager and the input manager. Its object-model level hands the time
// manager (when one is in slot 7) to the player loop and to the delayed calls
// (EngineServices::playerLoopTime and timeClocks), and registers the manager for the start-up's
// reset before the first scene, for level loads and for pauses, and makes the GUI event queue. Its
// services level fills the input manager's player-loop phases (the axes while the world plays, the
// pointer-inside-window test, the end-of-frame clearing, the clearing of the GUI event queue) and
// the platform phase that shows a requested on-screen keyboard.
#include "Platform/Input/OnScreenKeyboard.h"
#include "Platform/Input/TouchTable.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/PlatformInputStep.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Objects/TimeClocks.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/EngineCallbacks.h"

SK_DECLARE_MODULE(Objects);
SK_DECLARE_MODULE(Serialize);
SK_DECLARE_MODULE(Player);

namespace
{
// The time manager as the player loop and the delayed calls see it; without a manager in its slot
// the frame has no time step, no fixed step is due and every clock reads 0.
class TimeManagerServices final : public IPlayerLoopTime, public ITimeClocks
{
public:
    void UpdateFrameTime() override
    {
        if (TimeManager* time = GetTimeManagerPtr())
            time->Update();
    }
    bool StepFixedTime() override
    {
        TimeManager* time = GetTimeManagerPtr();
        return time != nullptr && time->StepFixedTime();
    }
    bool IsFixedStepDue() const override
    {
        const TimeManager* time = GetTimeManagerPtr();
        return time != nullptr && time->IsFixedStepDue();
    }
    double GetFixedStepTime() const override
    {
        const TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? time->GetFixedTime().currentTime : 0.0;
    }
    double GetFrameTime() const override
    {
        const TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? time->GetFrameTime().currentTime : 0.0;
    }
    double GetActiveTime() const override
    {
        const TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? time->GetCurrentTime() : 0.0;
    }
    int32_t GetFrameCount() const override
    {
        const TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? time->GetFrameCount() : 0;
    }
};

TimeManagerServices s_Services;

void ResetBeforeFirstScene()
{
    if (TimeManager* time = GetTimeManagerPtr())
        time->ResetTime(true);
}

void LevelLoaded()
{
    if (TimeManager* time = GetTimeManagerPtr())
        time->NotifySceneLoaded();
}

void PauseChanged(bool paused)
{
    if (TimeManager* time = GetTimeManagerPtr())
        time->SetPause(paused);
}

void RegisterInputClasses()
{
    RegisterClass_TimeManager();
    RegisterClass_InputManager();
}

void ProcessInputPhase()
{
    InputManager* input = GetInputManagerPtr();
    if (input != nullptr && IsWorldPlayingThisFrame())
        input->ProcessInput();
}

// Inside: the mouse position lies on the screen, edges included.
void PointerInsideWindowPhase()
{
    ScreenManager* screen = GetScreenManagerPtr();
    const InputManager* input = GetInputManagerPtr();
    if (screen == nullptr || input == nullptr || IsBatchmode())
        return;
    const float x = input->GetMousePosition()[0];
    const float y = input->GetMousePosition()[1];
    screen->SetFocused(x >= 0.0f && y >= 0.0f && x <= float(screen->GetWidth()) &&
                       y <= float(screen->GetHeight()));
}

void EndOfFrameInputPhase()
{
    if (InputManager* input = GetInputManagerPtr())
        input->EndOfFrameInput();
}

// The GUI events of a frame live until its end.
void ClearGUIEventsPhase()
{
    if (GUIEventManager* queue = GetGUIEventManagerPtr())
        queue->Clear();
}

constexpr struct
{
    int32_t slot;
    PlayerLoopFunction function;
} kInputPhases[] = {
    {kPlayerLoopPointerInsideWindow, &PointerInsideWindowPhase},
    {kPlayerLoopInputUpdate, &ProcessInputPhase},
    {kPlayerLoopInputEndOfFrame, &EndOfFrameInputPhase},
    {kPlayerLoopClearGUIEvents, &ClearGUIEventsPhase},
    {kPlayerLoopPlatformStep, &RunPlatformFrameStep},
};

// The touch table starts empty and the first frame's touches are those that arrive after it.
bool StartInputServices()
{
    ResetTouchInputState();
    for (const auto& phase : kInputPhases)
        GetPlayerLoopCallbacks().slots[phase.slot] = phase.function;
    return true;
}

void StopInputServices()
{
    for (const auto& phase : kInputPhases)
    {
        if (GetPlayerLoopCallbacks().slots[phase.slot] == phase.function)
            GetPlayerLoopCallbacks().slots[phase.slot] = nullptr;
    }
    ResetTouchInputState();
    DestroyOnScreenKeyboard();
}

bool StartInput()
{
    CreateGUIEventManager();
    GetEngineServices().playerLoopTime = &s_Services;
    GetEngineServices().timeClocks = &s_Services;
    EngineCallbacks& callbacks = EngineCallbacks::Get();
    callbacks.beforeFirstScene.Register(&ResetBeforeFirstScene);
    callbacks.levelLoaded.Register(&LevelLoaded);
    callbacks.pauseChanged.Register(&PauseChanged);
    return true;
}

void StopInput()
{
    EngineCallbacks& callbacks = EngineCallbacks::Get();
    callbacks.beforeFirstScene.Unregister(&ResetBeforeFirstScene);
    callbacks.levelLoaded.Unregister(&LevelLoaded);
    callbacks.pauseChanged.Unregister(&PauseChanged);
    if (GetEngineServices().playerLoopTime == &s_Services)
        GetEngineServices().playerLoopTime = nullptr;
    if (GetEngineServices().timeClocks == &s_Services)
        GetEngineServices().timeClocks = nullptr;
    DestroyGUIEventManager();
}

const ModuleDescriptor* const kNeeds[] = {&kObjectsModule, &kSerializeModule, &kPlayerModule};
const ModuleStage kStages[] = {{kEngineLevelObjectModel, &StartInput, &StopInput},
                               {kEngineLevelServices, &StartInputServices, &StopInputServices}};
const ServiceSlot kProvides[] = {SK_SERVICE_SLOT(timeClocks, kEngineLevelObjectModel),
                                 SK_SERVICE_SLOT(playerLoopTime, kEngineLevelObjectModel)};
} // namespace

SK_DEFINE_MODULE(Input, kNeeds, &RegisterInputClasses, kStages, kProvides);
