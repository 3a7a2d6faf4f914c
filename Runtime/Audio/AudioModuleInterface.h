#pragma once
// AudioModule: the audio module's implementation of IAudio, published in the module slot while the
// module runs (GetIAudio). It holds no data: each operation forwards to the audio manager (when one
// is in manager slot 3), the sound manager or the hooked-object list (AudioHookList.h).
#include "Runtime/Player/AudioInterface.h"

class AudioModule : public IAudio
{
public:
    void SetListenerPause(bool pause) override;
    void SetPlayerPause(bool pause) override;
    // The audio manager's fixed step.
    void FixedUpdate() override;
    // The audio manager's frame step, then the sound manager's when it exists.
    void Update() override;
    void ShutdownHook() override;
    void FrameHook() override;
    void LevelChangeHook() override;
    void SpareHook1() override;
    void SpareHook2() override;
    void AwakeAudioManager(int32_t mode) override;
    int32_t SelectOutputDevice(const AudioOutputDeviceID* device) override;
    void SetPreferredOutputDevice(const AudioOutputDeviceID* device) override;
    int32_t GetOutputDriverCount() override;
    bool IsAudioDisabled() override;
    Object* CreateAudioClipForStream(std::shared_ptr<AudioDownload> reader, const char* name, const char* url,
                                     bool stream, bool compressed, int32_t audioType) override;
    bool IsStreamableURL(const char* url) override;
    DownloadHandler* CreateSoundDownloadHandler(const char* url, int32_t audioType, bool stream) override;
    Object* GetSoundDownloadClip(DownloadHandler& handler) override;
};

// The module's player-loop steps. Fixed step (slot kPlayerLoopAudioFixedUpdate): IAudio FixedUpdate
// while the world plays this frame. Frame step (kPlayerLoopAudioUpdate): IAudio Update. Late step
// (kPlayerLoopAudioLateUpdate): the frame hook, when this frame renders and the render device
// reports itself ready. Each skips its work without a module in the slot.
void AudioFixedUpdate();
void AudioUpdate();
void AudioLateUpdate();
