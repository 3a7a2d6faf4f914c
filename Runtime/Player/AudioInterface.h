#pragma once
// What the core asks of the audio module through its module slot (GetIAudio, ModuleInterfaces.h).
// Callers check the slot for null: without the module they skip their audio work. The operations
// with a body answer as the module does without an audio manager.
#include <cstdint>
#include <memory>

class AudioDownload;
class DownloadHandler;
class Object;

// A 16-byte output device identifier; all zero names the system's default device.
struct AudioOutputDeviceID
{
    uint8_t bytes[16] = {};
};

class IAudio
{
public:
    virtual ~IAudio() = default;
    // The listener pause (AudioListener.pause) and the player's application pause.
    virtual void SetListenerPause(bool pause) {}
    virtual void SetPlayerPause(bool pause) {}
    // The fixed-step and per-frame steps of the audio manager and the sound manager.
    virtual void FixedUpdate() {}
    virtual void Update() {}
    // The engine's shut-down goes ahead (PlayerShutdown, once the quit was prepared).
    virtual void ShutdownHook() = 0;
    // The audio module's late per-frame step, in a frame that renders on a ready device.
    virtual void FrameHook() = 0;
    // A single-mode scene load is about to destroy the world (CompleteSingleSceneLoad).
    virtual void LevelChangeHook() = 0;
    // Nothing calls these two.
    virtual void SpareHook1() = 0;
    virtual void SpareHook2() = 0;
    // The audio manager's AwakeFromLoad with the mode.
    virtual void AwakeAudioManager(int32_t mode) {}
    // 1 when the device was selected, 0 on failure or without a manager.
    virtual int32_t SelectOutputDevice(const AudioOutputDeviceID* device) { return 0; }
    virtual void SetPreferredOutputDevice(const AudioOutputDeviceID* device) {}
    virtual int32_t GetOutputDriverCount() { return 0; }
    // True without an audio manager or while "m_DisableAudio" is set.
    virtual bool IsAudioDisabled() { return true; }
    // A new audio clip (an AudioClip, named `name`) that plays the bytes of `reader` as they
    // arrive: with `stream` while the download goes on, else once it is done. `audioType` 0 takes
    // the type from the URL's extension. Null, with the clip's logged error, when the type is
    // unknown or cannot stream; the reader is then let go.
    virtual Object* CreateAudioClipForStream(std::shared_ptr<AudioDownload> reader, const char* name,
                                             const char* url, bool stream, bool compressed, int32_t audioType)
    {
        return nullptr;
    }
    // The URL's extension names an audio type that streams (not Ogg Vorbis).
    virtual bool IsStreamableURL(const char* url) { return false; }
    // A new sound download handler for a web request of `url` (reference count 1), whose clip
    // plays the body while it arrives when `stream`, else once it is complete; `audioType` 0
    // takes the type from the URL.
    virtual DownloadHandler* CreateSoundDownloadHandler(const char* url, int32_t audioType, bool stream)
    {
        return nullptr;
    }
    // The clip of a sound download handler once its bytes are ready; null before, and for any
    // other handler.
    virtual Object* GetSoundDownloadClip(DownloadHandler& handler) { return nullptr; }
};
