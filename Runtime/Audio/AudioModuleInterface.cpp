/*
 * Passes the engine's audio calls on to the audio manager, which is looked up again on every call
 * and may be absent; a call then does nothing or returns a neutral answer. The clip and download
 * functions work without the manager. The free functions at the end are the player-loop steps:
 * they fetch the published interface, which is null once the module has stopped, and call its
 * fixed step, frame step or frame hook.
 */
#include "Runtime/Audio/AudioModuleInterface.h"
#include "Runtime/Audio/DownloadHandlerAudioClip.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioDownload.h"
#include "Runtime/Audio/AudioHookList.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Player/PlayerLoop.h"

void AudioModule::SetListenerPause(bool pause)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetListenerPause(pause);
}

void AudioModule::SetPlayerPause(bool pause)
{
    // Without a manager the pause is dropped, since nothing here stores it for later.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetPlayerPause(pause);
}

void AudioModule::FixedUpdate()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->FixedUpdate();
}

void AudioModule::Update()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    manager->Update();
    // The frame step may have restarted the kit: ask for the sound manager afterwards.
    if (SoundManager* sounds = manager->GetSoundManager())
        sounds->Update();
}

void AudioModule::ShutdownHook()
{
    RunAudioShutdownHook();
}

void AudioModule::FrameHook()
{
    RunAudioFrameHook();
}

void AudioModule::LevelChangeHook()
{
    RunAudioLevelChangeHook();
}

void AudioModule::SpareHook1()
{
    RunAudioSpareHook1();
}

void AudioModule::SpareHook2()
{
    RunAudioSpareHook2();
}

void AudioModule::AwakeAudioManager(int32_t mode)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AwakeFromLoad(mode);
}

int32_t AudioModule::SelectOutputDevice(const AudioOutputDeviceID* device)
{
    AudioManager* manager = GetAudioManagerPtr();
    // The null test comes first, so a missing manager gives 0, the same answer as a failed
    // selection.
    return manager != nullptr && manager->SelectOutputDevice(device) ? 1 : 0;
}

void AudioModule::SetPreferredOutputDevice(const AudioOutputDeviceID* device)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetPreferredOutputDevice(device);
}

int32_t AudioModule::GetOutputDriverCount()
{
    const AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetOutputDriverCount() : 0;
}

bool AudioModule::IsAudioDisabled()
{
    const AudioManager* manager = GetAudioManagerPtr();
    // No manager counts as disabled, so a false result also tells the caller that a manager
    // exists.
    return manager == nullptr || manager->IsAudioDisabled();
}

Object* AudioModule::CreateAudioClipForStream(std::shared_ptr<AudioDownload> reader, const char* name,
                                              const char* url, bool stream, bool compressed, int32_t audioType)
{
    auto* clip = static_cast<AudioClip*>(
        Object::Produce(AudioClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    clip->SetName(name != nullptr ? name : "");
    // The reader is moved into the call, so this function cannot use it again, even when the call
    // fails.
    if (!clip->InitStream(std::move(reader), url, false, stream, compressed, audioType))
    {
        // A clip whose stream failed to start is destroyed here, so the caller gets either a
        // set-up clip or null.
        DestroyObjectImmediate(clip);
        return nullptr;
    }
    return clip;
}

bool AudioModule::IsStreamableURL(const char* url)
{
    // The leading :: picks the free function; without it the member would call itself without end.
    return ::IsStreamableURL(url);
}

DownloadHandler* AudioModule::CreateSoundDownloadHandler(const char* url, int32_t audioType, bool stream)
{
    // No pointer is kept here, so the new handler is the caller's to manage.
    return SK_NEW(DownloadHandlerAudioClip, kMemWebRequest)(url, audioType, stream);
}

Object* AudioModule::GetSoundDownloadClip(DownloadHandler& handler)
{
    // The checked cast turns any other kind of handler into null.
    auto* sound = dynamic_cast<DownloadHandlerAudioClip*>(&handler);
    return sound != nullptr ? sound->GetAudioClip() : nullptr;
}

void AudioFixedUpdate()
{
    // Only the fixed step depends on the world playing; AudioUpdate has no such test.
    if (!IsWorldPlayingThisFrame())
        return;
    if (IAudio* audio = GetIAudio())
        audio->FixedUpdate();
}

void AudioUpdate()
{
    if (IAudio* audio = GetIAudio())
        audio->Update();
}

void AudioLateUpdate()
{
    const GfxDevice* device = GetEngineServices().gfxDevice;
    // The null test must precede IsValidState. A frame that is not rendered, or has no valid
    // device, skips the hook.
    if (!ShouldRenderFrame() || device == nullptr || !device->IsValidState())
        return;
    if (IAudio* audio = GetIAudio())
        audio->FrameHook();
}
