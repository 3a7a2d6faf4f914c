// Audio: the audio manager over our audio kit (Platform/AudioKit), the module's interface (IAudio)
// with its hooks over the hooked-object list, and its three player-loop steps. Its object-model
// level registers the manager class; its services stage publishes the interface, fills the three
// player-loop slots, follows the player's pause, and takes the player's "-audio-out FILE.wav" as
// the kit's WAV writer output; its stop takes all of it back and frees the list's storage.
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioHookList.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/AudioModuleInterface.h"
#include "Runtime/Audio/AudioScripting.h"
#include "Runtime/Cil/CilBehaviourServices.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/EngineCallbacks.h"

SK_DECLARE_MODULE(Objects);
SK_DECLARE_MODULE(Serialize);
SK_DECLARE_MODULE(Files);
SK_DECLARE_MODULE(Player);
SK_DECLARE_MODULE(GfxDevice);
SK_DECLARE_MODULE(NativePlugins);

namespace
{
constexpr struct
{
    int32_t slot;
    PlayerLoopFunction function;
} kAudioPhases[] = {
    {kPlayerLoopAudioFixedUpdate, &AudioFixedUpdate},
    {kPlayerLoopAudioUpdate, &AudioUpdate},
    {kPlayerLoopAudioLateUpdate, &AudioLateUpdate},
};

AudioModuleScripting s_Scripting;

void PauseChanged(bool paused)
{
    if (IAudio* audio = GetIAudio())
        audio->SetPlayerPause(paused);
}

void RegisterAudioClasses()
{
    RegisterClass_AudioManager();
    RegisterClass_AudioClip();
    RegisterClass_AudioBehaviour();
    RegisterClass_AudioSource();
    RegisterClass_AudioListener();
    RegisterClass_AudioFilters();
}

bool StartAudio()
{
    const char* file = GetValueForARGV("audio-out");
    if (file[0] != '\0')
        AudioManager::SetKitOutput(audiokit::kOutputWavWriter, file);
    SetIAudio(SK_NEW(AudioModule, kMemAudio)());
    GetEngineServices().audioScripting = &s_Scripting;
    GetEngineServices().audioBehaviourFilters = &GetAudioBehaviourFilters();
    for (const auto& phase : kAudioPhases)
        GetPlayerLoopCallbacks().slots[phase.slot] = phase.function;
    EngineCallbacks::Get().pauseChanged.Register(&PauseChanged);
    return true;
}

void StopAudio()
{
    EngineCallbacks::Get().pauseChanged.Unregister(&PauseChanged);
    if (GetEngineServices().audioScripting == &s_Scripting)
        GetEngineServices().audioScripting = nullptr;
    if (GetEngineServices().audioBehaviourFilters == &GetAudioBehaviourFilters())
        GetEngineServices().audioBehaviourFilters = nullptr;
    for (const auto& phase : kAudioPhases)
    {
        if (GetPlayerLoopCallbacks().slots[phase.slot] == phase.function)
            GetPlayerLoopCallbacks().slots[phase.slot] = nullptr;
    }
    AudioModule* module = static_cast<AudioModule*>(GetIAudio());
    SetIAudio(nullptr);
    SK_DELETE(module, kMemAudio);
    FreeAudioHookObjects();
    AudioManager::SetKitOutput(audiokit::kOutputAutoDetect, nullptr);
}

const ModuleDescriptor* const kNeeds[] = {&kObjectsModule, &kSerializeModule, &kFilesModule,
                                          &kPlayerModule,  &kGfxDeviceModule, &kNativePluginsModule};
const ModuleStage kStages[] = {{kEngineLevelServices, &StartAudio, &StopAudio}};
const ServiceSlot kProvides[] = {SK_SERVICE_SLOT(audio, kEngineLevelServices),
                                 SK_SERVICE_SLOT(audioScripting, kEngineLevelServices),
                                 SK_SERVICE_SLOT(audioBehaviourFilters, kEngineLevelServices)};
} // namespace

SK_DEFINE_MODULE(Audio, kNeeds, &RegisterAudioClasses, kStages, kProvides);
