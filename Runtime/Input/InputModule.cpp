// Input and time: the time manager. Its object-model level hands the time manager (when one is in
// slot 7) to the player loop and to the delayed calls (EngineServices::playerLoopTime and
// timeClocks), and registers the manager for the start-up's reset before the first scene, for level
// loads and for pauses.
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Objects/TimeClocks.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Utilities/EngineCallbacks.h"

SK_DECLARE_MODULE(Objects);
SK_DECLARE_MODULE(Serialize);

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
}

bool StartInput()
{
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
}

const ModuleDescriptor* const kNeeds[] = {&kObjectsModule, &kSerializeModule};
const ModuleStage kStages[] = {{kEngineLevelObjectModel, &StartInput, &StopInput}};
} // namespace

SK_DEFINE_MODULE(Input, kNeeds, &RegisterInputClasses, kStages);
