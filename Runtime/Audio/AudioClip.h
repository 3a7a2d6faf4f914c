#pragma once
// The sound asset as the sound manager and sources see it: its samples live in a resource (file,
// offset, size); the clip turns its import settings into a kit mode and sound-manager flags, asks
// the sound manager for its kit sound, and creates the channels sources play. Legacy clips fed
// from a URL or a movie keep a byte queue read by the kit's PCM callbacks.
//
//   AudioClip& clip = *NEW_OBJECT(AudioClip); // an engine object (persistent type id 83)
//   clip.m_Resource.m_Source = "tone.wav";
//   clip.m_LoadType = kClipLoadDecompressOnLoad;
//   SoundChannel channel = clip.CreateChannel(true, 0); // loads the sound when needed
//
// A script-fed clip (InitScriptData) gets its samples from its managed PCM reader: a sample clip
// reads them all when its sound is made, a streamed one as the kit plays it.
//
// Main thread, except GetQueuedAudioData and QueueAudioData (any thread, under the queue's lock)
// and the kit callbacks KitPCMReadCallback, KitPCMSetPositionCallback and MoviePCMReadCallback
// (the kit's mixing side), which find their clip by instance id and touch nothing of it after the
// script call.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Files/StreamedResource.h"
#include "Runtime/Objects/NamedObject.h"

// "m_LoadType".
enum AudioClipLoadType : int32_t
{
    kClipLoadDecompressOnLoad = 0,
    kClipLoadCompressedInMemory = 1,
    kClipLoadStreaming = 2,
};

// Kit mode bits the clip uses beyond the kit's own names.
constexpr uint32_t kClipModeSoftware = 0x40;
constexpr uint32_t kClipModeHardware = 0x20;
constexpr uint32_t kClipModeCreateCompressedSample = 0x200;
constexpr uint32_t kClipModeAccurateTime = audiokit::kModeAccurateTime;
constexpr uint32_t kClipModeMPEGSearch = 0x8000;
constexpr uint32_t kClipModeIgnoreTags = 0x2000000;

// Legacy audio types detected from a URL.
enum AudioClipURLType : int32_t
{
    kClipURLTypeUnknown = 0,
    kClipURLTypeIT = 10,
    kClipURLTypeMOD = 12,
    kClipURLTypeMPEG = 13,
    kClipURLTypeOgg = 14,
    kClipURLTypeRaw = 16,
    kClipURLTypeS3M = 17,
    kClipURLTypeWAV = 20,
    kClipURLTypeXM = 21,
};

constexpr const char* kClipTrackerBackgroundMessage =
    "At present background loading of tracked music files is not supported and will therefore block the "
    "system. Consider changing the load type of the AudioClip such that it is loaded when the scene is "
    "initialized.";
constexpr const char* kClipUnloadWhileLoadingMessage =
    "Dynamically unloading a sound that hasn't finished loading yet. If you see this message a lot, some "
    "scripts may be doing too many dynamic load/unload operations which will negatively affect performance.";
constexpr const char* kClipURLTypeUnknownFormat =
    "Unable to determine the audio type from the URL (%s) . Please specify the type.";
constexpr const char* kClipTrackerStreamMessage =
    "Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before they "
    "can play.";
constexpr const char* kClipOggStreamFormat = "Streaming of '%s' on this platform is not supported";
constexpr const char* kClipNonLegacyFormat = "Trying to call %s on non-legacy AudioClip!";

// The URL's extension (after the last '.' of its last '/'-separated part, ASCII lower-cased) as a
// legacy audio type; kClipURLTypeUnknown for any other text.
int32_t DetectAudioTypeFromURL(const char* url);
// The URL's audio type is known and is not Ogg Vorbis (which does not stream on this platform).
bool IsStreamableURL(const char* url);

// The base of sound assets (persistent type id 271, abstract): it transfers only its name.
class AudioDownload;

class SampleClip : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(SampleClip, NamedObject)
public:
    SampleClip(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

protected:
    ~SampleClip() override = default;
};

// Serialized (root "AudioClip"): "m_Name", "m_LoadType", "m_Channels", "m_Frequency",
// "m_BitsPerSample", "m_Length", "m_IsTrackerFormat" (aligned), "m_SubsoundIndex",
// "m_PreloadAudioData", "m_LoadInBackground", "m_Legacy3D" (aligned), "m_Resource",
// "m_CompressionFormat" (aligned).
class AudioClip : public SampleClip
{
    SK_DECLARE_OBJECT_CLASS(AudioClip, SampleClip)
public:
    static constexpr int32_t kPersistentTypeID = 83;

    AudioClip(MemLabelId label, ObjectCreationMode mode);
    // Releases the sound (and the sound manager's sounds of its resource).
    void CleanupBeforeDestroy() override;

    uint32_t CalculateFMODMode() const;
    uint32_t CalculateHandleFlags() const;
    // The effective load type: short streamed clips with fewer than 3 channels stay in memory;
    // compressed clips with 3 or more channels stream.
    int32_t GetEffectiveLoadType() const;

    // Asks the sound manager for the clip's kit sound (with audio on and a resource path).
    void Load();
    // Loads the sound when needed; a channel (paused), with a DSP-clock start for a non-zero
    // startTime; empty while audio is off or when the sound cannot be made.
    SoundChannel CreateChannel(bool paused, uint64_t startTime);
    // Seconds: the serialized length, or the kit's for a legacy clip with a sound.
    float GetLength() const;
    // Hz: the kit's default frequency for a legacy clip with a sound, else the serialized one.
    float GetFrequency() const;
    // Loads the sound; a clip that does not preload joins the sound manager's modified clips.
    bool LoadAudioData();
    // Releases the sound; a clip that preloads joins the sound manager's modified clips.
    bool UnloadAudioData();
    void ReleaseSound();
    // The sound for the clip's current data (a script, movie or download sound for a legacy clip);
    // empty while audio is off or the data is not ready.
    SoundHandle CreateSound();
    // Releases the sound and makes it anew; true when the new handle has a sound.
    bool Reload();

    const SoundHandle& GetSoundHandle() const { return m_Sound; }
    // The sound's channel ended on a streamed sound: the next play opens the stream anew.
    void ReleaseSoundHandle() { m_Sound.Release(); }

    // Legacy clips: streams from a download of `url` (shared with whoever fills it) and makes its
    // sound once the download has finished (or at once when `stream`); a movie feed plays the
    // 16-bit mono samples queued with QueueAudioData. False with its logged error for an unknown
    // type, a streamed tracker file or Ogg Vorbis.
    bool InitStream(std::shared_ptr<AudioDownload> download, const char* url, bool movieFeed, bool stream,
                    bool compressed, int32_t audioType);
    void SetMovieFeed(bool movieFeed);
    const std::shared_ptr<AudioDownload>& GetDownload() const { return m_Download; }
    bool IsLegacy() const { return m_Legacy; }
    // Makes the clip script-fed: `lengthSamples` frames of `channels` 32-bit float channels at
    // `frequency` Hz from its managed PCM reader, streamed or read whole; then makes its sound.
    // False (logged) for a length, channel count or frequency out of range.
    bool InitScriptData(int32_t lengthSamples, int32_t channels, int32_t frequency, bool stream);
    bool IsScriptClip() const { return m_ScriptClip; }
    bool IsMovieFeed() const { return m_MovieFeed; }
    // The kit's callbacks of script-fed sounds: they find the clip through the sound's user data
    // (22 for a read, 20 for a seek without one) and call its managed reader or seek method.
    static audiokit::Result KitPCMReadCallback(audiokit::Sound* sound, void* data, uint32_t length);
    static audiokit::Result KitPCMSetPositionCallback(audiokit::Sound* sound, int32_t subsound,
                                                      uint32_t position, uint32_t unit);
    // The kit's read of a movie feed's sound: `length` queued bytes, or "not ready" (silence).
    static audiokit::Result MoviePCMReadCallback(audiokit::Sound* sound, void* data, uint32_t length);
    int32_t GetLegacyAudioType() const { return m_LegacyAudioType; }
    // Copies `length` queued bytes and removes them from the queue when that many are queued.
    bool GetQueuedAudioData(void* buffer, uint32_t length);
    void QueueAudioData(const void* bytes, uint32_t length);
    size_t GetQueuedByteCount();

    // Serialized settings.
    StreamedResource m_Resource;
    int32_t m_SubsoundIndex = 0;
    int32_t m_LoadType = kClipLoadDecompressOnLoad;
    int32_t m_Channels = 0;
    int32_t m_Frequency = 0;
    int32_t m_BitsPerSample = 0;
    float m_Length = 0.0f;
    bool m_IsTrackerFormat = false;
    bool m_PreloadAudioData = true;
    bool m_LoadInBackground = false;
    bool m_Legacy3D = false;
    int32_t m_CompressionFormat = 0;

protected:
    ~AudioClip() override = default;

private:
    // The kit sound of a download or a movie feed (null on failure, the kit's result recorded as
    // the audio manager's last error).
    SoundHandle::Instance* CreateKitSoundForLegacyData();
    SoundHandle m_Sound;
    bool m_Legacy = false;
    bool m_Recreate = false;
    bool m_MovieFeed = false;
    bool m_Stream = false;
    bool m_Compressed = false;
    int32_t m_LegacyAudioType = kClipURLTypeUnknown;
    bool m_ScriptClip = false;
    bool m_ScriptStream = true;
    int32_t m_ScriptLength = 0; // frames
    int32_t m_LegacyStateCode = 3;
    std::shared_ptr<AudioDownload> m_Download;
    std::mutex m_QueueMutex;
    std::vector<uint8_t> m_Queue;
};

void RegisterClass_AudioClip();
