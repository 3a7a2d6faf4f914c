// Audio: the audio module's interface (IAudio) with its hooks over the hooked-object list, and its
// late per-frame step. Its services stage publishes the interface and fills the step's player-loop
// slot; its stop takes both back and frees the list's storage.
#include "Runtime/Audio/AudioHookList.h"
#include "Runtime/Audio/AudioModuleInterface.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

SK_DECLARE_MODULE(Player);
SK_DECLARE_MODULE(GfxDevice);

namespace
{
bool StartAudio()
{
    SetIAudio(SK_NEW(AudioModule, kMemAudio)());
    GetPlayerLoopCallbacks().slots[kPlayerLoopAudioLateUpdate] = &AudioLateUpdate;
    return true;
}

void StopAudio()
{
    GetPlayerLoopCallbacks().slots[kPlayerLoopAudioLateUpdate] = nullptr;
    AudioModule* module = static_cast<AudioModule*>(GetIAudio());
    SetIAudio(nullptr);
    SK_DELETE(module, kMemAudio);
    FreeAudioHookObjects();
}

const ModuleDescriptor* const kNeeds[] = {&kPlayerModule, &kGfxDeviceModule};
const ModuleStage kStages[] = {{kEngineLevelServices, &StartAudio, &StopAudio}};
const ServiceSlot kProvides[] = {SK_SERVICE_SLOT(audio, kEngineLevelServices)};
} // namespace

SK_DEFINE_MODULE(Audio, kNeeds, nullptr, kStages, kProvides);
