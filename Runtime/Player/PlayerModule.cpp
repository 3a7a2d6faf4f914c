// The player runtime: the player loop and its phases, the screen manager, the platform events the
// frame delivers. Its services level fills the loop's engine slots and creates the screen manager;
// it also installs the pause broadcast, which turns the platform's pause and resume into
// "OnApplicationPause" for every active game object. Its stop writes back the player preferences.
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/RTTI.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/ScreenManagerIPhone.h"
#include "Runtime/Transform/GameObjectUtility.h"

SK_DECLARE_MODULE(Objects);
SK_DECLARE_MODULE(Transform);
SK_DECLARE_MODULE(Jobs);
SK_DECLARE_MODULE(GfxDevice);

namespace
{
void BroadcastApplicationPause(bool paused)
{
    MessageData data(paused, &TypeContainer<bool>::rtti);
    SendMessageToEverything(kOnApplicationPause, data);
}

bool StartPlayerServices()
{
    CreateScreenManagerIPhone();
    RegisterPlayerLoopCallbacks();
    GetEngineServices().applicationPause = &BroadcastApplicationPause;
    return true;
}

void StopPlayerServices()
{
    GetEngineServices().applicationPause = nullptr;
    GetPlayerLoopCallbacks().Clear();
    ReleaseScreenManager();
    PlayerPrefs::Release();
}

const ModuleDescriptor* const kNeeds[] = {&kObjectsModule, &kTransformModule, &kJobsModule,
                                          &kGfxDeviceModule};
const ModuleStage kStages[] = {{kEngineLevelServices, &StartPlayerServices, &StopPlayerServices}};
} // namespace

SK_DEFINE_MODULE(Player, kNeeds, nullptr, kStages);
