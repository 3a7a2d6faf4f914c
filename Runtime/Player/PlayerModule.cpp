// The player runtime: the player loop and its phases, the screen manager, the platform events the
// frame delivers. Its services level fills the loop's engine slots and creates the screen manager;
// it also installs the platform's pause entry, which turns the platform's pause and resume into
// "OnApplicationPause" for every active game object and the player's pause state
// (PlayerPause.h). Its stop writes back the player preferences. Its graphics level prints the
// engine's version line and stops the start when the render device reports that its GPU cannot run
// this build (PlayerGraphics.h).
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerGraphics.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/PlayerPause.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/ScreenManagerIPhone.h"

SK_DECLARE_MODULE(Objects);
SK_DECLARE_MODULE(Transform);
SK_DECLARE_MODULE(Jobs);
SK_DECLARE_MODULE(GfxDevice);

namespace
{
bool StartPlayerServices()
{
    CreateScreenManagerIPhone();
    RegisterPlayerLoopCallbacks();
    GetEngineServices().applicationPause = &PlayerPauseFromPlatform;
    return true;
}

void StopPlayerServices()
{
    GetEngineServices().applicationPause = nullptr;
    ResetPlayerPauseState();
    GetPlayerLoopCallbacks().Clear();
    ReleaseScreenManager();
    PlayerPrefs::Release();
}

const ModuleDescriptor* const kNeeds[] = {&kObjectsModule, &kTransformModule, &kJobsModule,
                                          &kGfxDeviceModule};
const ModuleStage kStages[] = {
    {kEngineLevelServices, &StartPlayerServices, &StopPlayerServices},
    {kEngineLevelGraphics, &StartPlayerGraphics, nullptr},
};
const ServiceSlot kProvides[] = {SK_SERVICE_SLOT(applicationPause, kEngineLevelServices)};
} // namespace

SK_DEFINE_MODULE(Player, kNeeds, nullptr, kStages, kProvides);
