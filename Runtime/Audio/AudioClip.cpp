/*
 * Turns a clip's settings into a kit sound and hands out channels on it. Resource clips go through
 * Load, which asks the sound manager for a handle; CreateSound builds the sounds of downloads,
 * movie feeds and script readers, choosing by the flags that InitStream, SetMovieFeed and
 * InitScriptData set before they call Reload. The kit then pulls data back through callbacks: the
 * Download functions read an AudioDownload, the movie callback drains the byte queue, and the
 * script callbacks call the managed reader. That reader may destroy the clip, so the code around
 * it looks the clip up again by instance id.
 */
#include "Runtime/Audio/AudioClip.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Audio/AudioDownload.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/ScriptAudioBuffers.h"
#include "Runtime/Audio/AudioKitReport.h"
#include "Runtime/Cil/Bindings/AudioBindings.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Utilities/StringFormat.h"

using namespace audiokit;

namespace
{
constexpr const char* kClipReportPath = "Runtime/Audio/AudioClip";

// Guards the uses of GetSoundManager() in the clip's methods: it is false without an audio
// manager, with audio disabled, or before a sound manager exists. CreateKitSoundForLegacyData does
// not ask again and relies on CreateSound having done so.
bool AudioEnabled()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && !manager->IsAudioDisabled() && manager->GetSoundManager() != nullptr;
}

bool IsTrackerType(int32_t type)
{
    return type == kClipURLTypeIT || type == kClipURLTypeMOD || type == kClipURLTypeS3M ||
           type == kClipURLTypeXM;
}

// Takes a non-null URL; callers replace null with an empty string or return first.
std::string URLExtension(const char* url)
{
    // The dot is searched for only after the last slash, so a dot in a folder name does not count:
    // "music.v2/Song.MP3" gives "mp3", while "music.v2/song" gives an empty string.
    const char* part = std::strrchr(url, '/');
    part = part != nullptr ? part + 1 : url;
    const char* dot = std::strrchr(part, '.');
    if (dot == nullptr)
        return std::string();
    std::string extension(dot + 1);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return extension;
}
} // namespace

// Matches the whole extension, so text after it defeats the match: "a.wav?x=1" yields "wav?x=1"
// and the unknown type. The raw type is never detected here; it comes from SetMovieFeed or from
// the caller of InitStream.
int32_t DetectAudioTypeFromURL(const char* url)
{
    if (url == nullptr)
        return kClipURLTypeUnknown;
    const std::string extension = URLExtension(url);
    if (extension == "ogg")
        return kClipURLTypeOgg;
    if (extension == "mp2" || extension == "mp3")
        return kClipURLTypeMPEG;
    if (extension == "wav")
        return kClipURLTypeWAV;
    if (extension == "it")
        return kClipURLTypeIT;
    if (extension == "xm")
        return kClipURLTypeXM;
    if (extension == "s3m")
        return kClipURLTypeS3M;
    if (extension == "mod")
        return kClipURLTypeMOD;
    return kClipURLTypeUnknown;
}

// Tracker extensions pass this test as well; InitStream is where they are refused when streaming
// is asked for.
bool IsStreamableURL(const char* url)
{
    const int32_t type = DetectAudioTypeFromURL(url);
    return type != kClipURLTypeUnknown && type != kClipURLTypeOgg;
}

template <class TransferFunction> void SampleClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

SK_IMPLEMENT_OBJECT_SERIALIZE(SampleClip)

AudioClip::AudioClip(MemLabelId label, ObjectCreationMode mode) : SampleClip(label, mode) {}

void AudioClip::CleanupBeforeDestroy()
{
    // The sound goes before the download, because the kit's file callbacks reach the download
    // through a raw pointer that does not keep it alive.
    ReleaseSound();
    m_Download.reset();
    // LoadAudioData and UnloadAudioData may have registered this clip with the sound manager by
    // pointer, so it is taken out before the object goes.
    if (AudioEnabled())
        GetSoundManager()->UnregisterModifiedClip(this);
    Super::CleanupBeforeDestroy();
}

// The order, names and alignment points are the stored layout, so a change here changes how
// existing data is read. The alignments follow the runs of bools. The download, movie and script
// state is not transferred and has to be set up again at run time.
template <class TransferFunction> void AudioClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LoadType, "m_LoadType");
    transfer.Transfer(m_Channels, "m_Channels");
    transfer.Transfer(m_Frequency, "m_Frequency");
    transfer.Transfer(m_BitsPerSample, "m_BitsPerSample");
    transfer.Transfer(m_Length, "m_Length");
    transfer.Transfer(m_IsTrackerFormat, "m_IsTrackerFormat");
    transfer.Align();
    transfer.Transfer(m_SubsoundIndex, "m_SubsoundIndex");
    transfer.Transfer(m_PreloadAudioData, "m_PreloadAudioData");
    transfer.Transfer(m_LoadInBackground, "m_LoadInBackground");
    transfer.Transfer(m_Legacy3D, "m_Legacy3D");
    transfer.Align();
    transfer.Transfer(m_Resource, "m_Resource");
    transfer.Transfer(m_CompressionFormat, "m_CompressionFormat");
    transfer.Align();
}

SK_IMPLEMENT_OBJECT_SERIALIZE(AudioClip)

void RegisterClass_AudioClip()
{
    RegisterAbstractObjectClass<SampleClip>(ClassID::SampleClip);
    RegisterObjectClass<AudioClip>(AudioClip::kPersistentTypeID);
}

// With 1 or 2 channels, a streaming clip of 0.3 s becomes compressed in memory, while one of
// exactly 0.5 s still streams. With 6 channels, a compressed-in-memory clip streams unless its
// compression format is 0, in which case the serialized type stands.
int32_t AudioClip::GetEffectiveLoadType() const
{
    if (m_Channels < 3)
    {
        if (m_LoadType == kClipLoadStreaming && m_Length < 0.5f)
            return kClipLoadCompressedInMemory;
    }
    else if (m_LoadType == kClipLoadCompressedInMemory && m_CompressionFormat != 0)
        return kClipLoadStreaming;
    return m_LoadType;
}

uint32_t AudioClip::CalculateFMODMode() const
{
    uint32_t mode = kClipModeSoftware | kMode3D | kModeLoopNormal;
    // This assignment replaces the whole mode, so it has to come before the bits that are added
    // below.
    if (m_CompressionFormat == 4 || m_CompressionFormat == 5 || m_CompressionFormat == 8)
        mode = kClipModeHardware | kMode3D | kModeLoopNormal;
    // A tracker clip never gets the non-blocking bit: with background loading set it logs the
    // error and is still loaded in a blocking way.
    if (m_IsTrackerFormat)
    {
        mode |= kClipModeAccurateTime;
        if (m_LoadInBackground)
            LogMessage(kClipTrackerBackgroundMessage, 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
    }
    else if (m_LoadInBackground)
        mode |= kModeNonBlocking;
    switch (GetEffectiveLoadType())
    {
    case kClipLoadDecompressOnLoad:
        mode |= kModeCreateSample;
        break;
    case kClipLoadCompressedInMemory:
        mode |= kClipModeCreateCompressedSample;
        break;
    case kClipLoadStreaming:
        mode |= kModeCreateStream;
        break;
    default:
        break;
    }
    return mode;
}

// Works from the finished mode, so a streaming clip that GetEffectiveLoadType keeps in memory does
// not get the flag through the stream bit, and a multichannel clip that it turns into a stream
// does. The tracker case looks at the serialized load type instead.
uint32_t AudioClip::CalculateHandleFlags() const
{
    if ((CalculateFMODMode() & kModeCreateStream) != 0 ||
        (m_IsTrackerFormat && m_LoadType == kClipLoadCompressedInMemory))
        return kSoundFlagSoundPerChannel;
    return 0;
}

void AudioClip::Load()
{
    // Returning here leaves m_Sound as it was. Clips fed by a download, movie or script may have
    // no resource path, and for those this call does nothing.
    if (!AudioEnabled() || m_Resource.m_Source.empty())
        return;
    m_Sound = GetSoundManager()->GetHandle(m_Resource, m_SubsoundIndex, CalculateFMODMode(),
                                           CalculateHandleFlags(), this, false);
}

SoundChannel AudioClip::CreateChannel(bool paused, uint64_t startTime)
{
    if (!AudioEnabled())
        return SoundChannel();
    // A download's sound is made once enough of it has arrived.
    if (!m_Sound.IsValid())
    {
        if (m_Legacy && m_Download != nullptr)
            m_Sound = CreateSound();
        else
            Load();
    }
    SoundChannel channel = m_Sound.CreateChannel(paused);
    // A start time of 0 means no scheduled start, so no delay is set.
    if (channel.IsValid() && startTime != 0)
    {
        // The kit takes the 64-bit clock as two 32-bit halves, high half first: 0x100000002 is
        // passed as 1 and 2.
        const int32_t result =
            channel->setDelay(kDelayDSPClockStart, uint32_t(startTime >> 32), uint32_t(startTime));
        // A failed delay is only reported; the caller still gets the channel.
        ReportAudioKitResult(kClipReportPath, result, __LINE__,
                             "channel->setDelay (FMOD_DELAYTYPE_DSPCLOCK_START, "
                             "Vexel_HiWord(startTime), Vexel_LoWord(startTime))",
                             GetInstanceID());
    }
    return channel;
}

float AudioClip::GetLength() const
{
    if (!AudioEnabled() || !m_Legacy)
        return m_Length;
    // A movie feed has no known end, so its length is given as 0 rather than taken from the kit's
    // open-ended sound.
    if (m_MovieFeed)
        return 0.0f;
    // The kit counts in milliseconds: 2500 becomes 2.5 seconds.
    return m_Sound.GetLengthMS() * 0.001f;
}

float AudioClip::GetFrequency() const
{
    if (m_Legacy && m_Sound.IsValid())
        return m_Sound.GetFrequency();
    return float(m_Frequency);
}

// Checks all arguments before it changes any field, so a refused call leaves the clip as it was.
// True means that the arguments were accepted, not that a sound was made, since the result of
// Reload is not passed on. The size check widens to 64 bits before multiplying; at 16 channels a
// frame takes 64 bytes, so the longest accepted clip has 67108863 frames.
bool AudioClip::InitScriptData(int32_t lengthSamples, int32_t channels, int32_t frequency, bool stream)
{
    SK_REFUSE_IF(lengthSamples <= 0, false, "AudioClip '%s': a script-fed clip needs a length above 0 (%d)",
                 GetName(), lengthSamples);
    SK_REFUSE_IF(channels < 1 || channels > 16, false,
                 "AudioClip '%s': a script-fed clip has 1 to 16 channels (%d)", GetName(), channels);
    SK_REFUSE_IF(frequency <= 0, false, "AudioClip '%s': a script-fed clip needs a frequency above 0 (%d)",
                 GetName(), frequency);
    // The kit's byte length of the data must fit 32 bits.
    SK_REFUSE_IF(int64_t(lengthSamples) * channels * 4 > int64_t(UINT32_MAX), false,
                 "AudioClip '%s': %d frames of %d channels are too long for a script-fed clip", GetName(),
                 lengthSamples, channels);
    m_Legacy = true;
    // With m_Recreate cleared and m_ScriptClip set, CreateSound takes its script branch even if
    // the clip was a download or movie feed earlier.
    m_Recreate = false;
    m_ScriptClip = true;
    m_ScriptStream = stream;
    m_ScriptLength = lengthSamples;
    m_Channels = channels;
    m_Frequency = frequency;
    m_BitsPerSample = 32;
    // Length counts frames, not single samples, so channels play no part: 44100 frames at 22050 Hz
    // last 2 seconds.
    m_Length = float(lengthSamples) / float(frequency);
    // The reader may destroy the clip while its sound is made: nothing of it is touched after.
    Reload();
    return true;
}

SoundHandle AudioClip::CreateSound()
{
    if (!AudioEnabled())
        return SoundHandle();
    // Download and movie clips come first, then script clips; whatever matches neither falls
    // through to the resource load at the end. An empty handle from this branch is not final for a
    // download, as CreateChannel calls here again while the clip has no sound.
    if (m_Legacy && m_Recreate && (m_Download != nullptr || m_MovieFeed))
    {
        // A download plays once it has finished, or while it arrives when it streams.
        if (m_Download != nullptr && !m_Stream && !m_Download->IsDone())
            return SoundHandle();
        SoundHandle::Instance* instance = CreateKitSoundForLegacyData();
        if (instance == nullptr)
            return SoundHandle();
        m_LegacyStateCode = 0;
        return GetSoundManager()->GetHandleFromFMODSound(instance, 0, this);
    }
    if (m_Legacy && !m_Recreate && m_ScriptClip)
    {
        CreateSoundInfo info;
        info.format = kSoundFormatPCMFloat;
        info.defaultFrequency = m_Frequency;
        info.numChannels = m_Channels;
        // The kit wants bytes: 2 channels of 44100 frames at 4 bytes a sample make 352800.
        // InitScriptData has already refused sizes that would overflow here.
        info.length = uint32_t(m_Channels) * uint32_t(m_ScriptLength) * 4u;
        // One read fills the cache's clip array exactly.
        info.decodeBufferSize = uint32_t(ScriptAudioBuffers::kClipBufferLength) * 4u;
        info.pcmRead = &KitPCMReadCallback;
        info.pcmSetPosition = &KitPCMSetPositionCallback;
        const uint32_t mode =
            m_ScriptStream
                ? (kModeOpenUser | kModeCreateStream | kClipModeSoftware | kMode3D | kModeLoopNormal)
                : (kModeOpenUser | kModeCreateSample | kClipModeSoftware | kMode3D | kModeLoopNormal);
        GetAudioManagerPtr()->GetScriptAudioBuffers();
        // The kit reads the first samples through the clip's reader now, and the reader may
        // destroy the clip: it is looked up again before anything of it is touched.
        const int32_t id = GetInstanceID();
        SoundHandle made;
        const int32_t result = GetSoundManager()->CreateSoundInternal(GetName(), mode, &info, made, 0, this);
        // The comparison uses only the saved id and the pointer's value. The report below reads
        // the clip, so it has to stay after this check.
        if (Object::IDToPointer(id) != this)
            return SoundHandle();
        ReportAudioKitResult(
            kClipReportPath, result, __LINE__,
            "GetSoundManager()->CreateSoundInternal (GetName(), mode, &exinfo, m_Sound, 0, this)",
            GetInstanceID());
        return made;
    }
    Load();
    return m_Sound;
}

// The old sound is released before the new one is made. The new handle is kept in a local until
// the clip is known to be alive, because storing it straight into m_Sound could write to a
// destroyed object. False covers audio being off, a destroyed clip and a sound that is not ready.
bool AudioClip::Reload()
{
    if (!AudioEnabled())
        return false;
    ReleaseSound();
    // Making a script-fed clip's sound calls its reader, which may destroy the clip.
    const int32_t id = GetInstanceID();
    SoundHandle made = CreateSound();
    if (Object::IDToPointer(id) != this)
        return false;
    m_Sound = made;
    return m_Sound.IsValid();
}

namespace
{
// The clip of a kit sound made by the sound manager, by its instance id (null without one).
AudioClip* ClipOfKitSound(Sound* sound)
{
    void* data = nullptr;
    // The user data is used only when its tag shows that it is the sound manager's record. The
    // clip is then found by id instead of by a stored pointer, so a clip that is already destroyed
    // gives null.
    if (sound == nullptr || sound->getUserData(&data) != kOK || data == nullptr)
        return nullptr;
    const SoundUserData* record = static_cast<const SoundUserData*>(data);
    if (record->tag != SoundHandleInstanceUserDataTag() || record->owner == nullptr)
        return nullptr;
    const auto* instance = static_cast<const SoundHandle::Instance*>(record->owner);
    Object* object = Object::InstanceIDToPointer(instance->m_ClipInstanceID, true);
    return object != nullptr && object->Is<AudioClip>() ? static_cast<AudioClip*>(object) : nullptr;
}

IScriptPCMBuffers* ScriptBuffers()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? &manager->GetScriptAudioBuffers() : nullptr;
}
} // namespace

Result AudioClip::KitPCMReadCallback(Sound* sound, void* data, uint32_t length)
{
    AudioClip* clip = ClipOfKitSound(sound);
    if (clip == nullptr)
        return Result(kPCMReadTagError);
    // The script may destroy the clip: it is not touched after this call.
    return Result(
        ScriptPCMReadCallback(ScriptPCMSound{ScriptPCMUserDataTag(), clip, ScriptBuffers()}, data, length));
}

Result AudioClip::KitPCMSetPositionCallback(Sound* sound, int32_t, uint32_t position, uint32_t)
{
    AudioClip* clip = ClipOfKitSound(sound);
    if (clip == nullptr)
        return Result(kPCMSeekTagError);
    // A seek moves no samples, so it passes no script buffers.
    return Result(ScriptPCMSetPositionCallback(ScriptPCMSound{ScriptPCMUserDataTag(), clip, nullptr},
                                               int32_t(position)));
}

// True is returned whatever happens, also with audio off or when no sound was made; callers learn
// the outcome from the sound handle.
bool AudioClip::LoadAudioData()
{
    if (!AudioEnabled())
        return true;
    Load();
    if (!m_PreloadAudioData)
        GetSoundManager()->RegisterModifiedClip(this);
    return true;
}

bool AudioClip::UnloadAudioData()
{
    if (!AudioEnabled())
        return true;
    // The state has to be read before the release below empties the handle. A load still in
    // progress only causes the warning; the unload goes ahead.
    const int32_t state = m_Sound.GetLoadState();
    if (m_Sound.IsValid() && state != kSoundLoadLoaded && state != kSoundLoadFailed)
        LogMessage(kClipUnloadWhileLoadingMessage, 0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
    m_Sound.Release();
    SoundManager* sounds = GetSoundManager();
    sounds->UnloadClip(this);
    if (m_PreloadAudioData)
        sounds->RegisterModifiedClip(this);
    return true;
}

// The clip's own handle is dropped even with audio off. The sound manager is asked to unload only
// when there is a resource path, which clips fed in other ways may lack.
void AudioClip::ReleaseSound()
{
    m_Sound.Release();
    if (!m_Resource.m_Source.empty() && AudioEnabled())
        GetSoundManager()->UnloadClip(this);
}

bool AudioClip::InitStream(std::shared_ptr<AudioDownload> download, const char* url, bool movieFeed,
                           bool stream, bool compressed, int32_t audioType)
{
    m_Legacy = true;
    if (download != nullptr)
    {
        // A type given by the caller wins over the URL, so a URL without a usable extension works
        // as long as the type is passed.
        const int32_t type = audioType != kClipURLTypeUnknown ? audioType : DetectAudioTypeFromURL(url);
        if (type == kClipURLTypeUnknown)
        {
            const EngineString text = Format(kClipURLTypeUnknownFormat, url != nullptr ? url : "");
            LogMessage(text.c_str(), 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
            return false;
        }
        // The refusals come before the download is stored, so a refused call keeps the earlier
        // download and its settings.
        if (stream && IsTrackerType(type))
        {
            LogMessage(kClipTrackerStreamMessage, 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
            return false;
        }
        if (type == kClipURLTypeOgg)
        {
            const EngineString text =
                Format(kClipOggStreamFormat, URLExtension(url != nullptr ? url : "").c_str());
            LogMessage(text.c_str(), 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
            return false;
        }
        m_Download = std::move(download);
        m_LegacyAudioType = type;
        m_Recreate = true;
        m_Stream = stream;
        m_Compressed = compressed;
        {
            std::lock_guard<std::mutex> lock(m_QueueMutex);
            m_Queue.reserve(65536);
        }
        // CreateSound reads the fields set above, so they must be in place by now. A download that
        // neither streams nor has finished gets no sound yet; CreateChannel tries again at play
        // time.
        Reload();
    }
    SetMovieFeed(movieFeed);
    return true;
}

// Turning the feed off clears only the flag. Turning it on fixes the format at 16-bit mono and
// 22050 Hz, or 44100 bytes a second, and has to agree with the values in
// CreateKitSoundForLegacyData.
void AudioClip::SetMovieFeed(bool movieFeed)
{
    m_MovieFeed = movieFeed;
    if (!movieFeed)
        return;
    m_Legacy = true;
    m_Recreate = true;
    // CreateKitSoundForLegacyData prefers a download over the movie feed, so the download must be
    // gone before Reload.
    m_Download.reset();
    m_Channels = 1;
    m_Frequency = 22050;
    m_BitsPerSample = 16;
    m_LegacyAudioType = kClipURLTypeRaw;
    Reload();
}

namespace
{
// The read position of one open of a download (the kit's file handle).
struct DownloadCursor
{
    const AudioDownload* download = nullptr;
    size_t position = 0;
    size_t size = 0;
};

Result DownloadOpen(const char* name, int, uint32_t* fileSize, void** handle, void**)
{
    // The name is not text: CreateKitSoundForLegacyData passes the download's address through the
    // kit's name parameter.
    const auto* download = reinterpret_cast<const AudioDownload*>(name);
    if (download == nullptr)
        return kErrInvalidParam;
    const size_t arrived = download->GetArrivedSize();
    if (arrived == 0)
        return kErrNotReady;
    const size_t expected = download->GetExpectedSize();
    // The larger size wins because the expected one may be smaller or still 0: with 200 bytes
    // arrived, an expected 1000 gives 1000 and an expected 0 gives 200.
    auto* cursor = new DownloadCursor{download, 0, std::max(expected, arrived)};
    *fileSize = uint32_t(std::min<size_t>(cursor->size, UINT32_MAX));
    *handle = cursor;
    return kOK;
}

Result DownloadRead(void* handle, void* buffer, uint32_t size, uint32_t* bytesRead, void*)
{
    auto* cursor = static_cast<DownloadCursor*>(handle);
    *bytesRead = 0;
    if (cursor == nullptr)
        return kErrInvalidParam;
    bool done = false;
    // A short read still counts. In a file of 1000 bytes, asking for 200 at position 900 copies
    // 100, moves to 1000 and reports the end of the file; if only 50 bytes have arrived past
    // position 300, it copies those and reports not ready.
    const size_t copied = cursor->download->Read(cursor->position, buffer, size, &done);
    cursor->position += copied;
    *bytesRead = uint32_t(copied);
    if (copied == size)
        return kOK;
    // Bytes still to come: the kit reads them again once they have arrived.
    return done || cursor->position >= cursor->size ? kErrFileEOF : kErrNotReady;
}

// With a size of 1000 and 400 bytes arrived, a seek to 400 succeeds, 700 is not ready while the
// download runs and an error once it is done, and 1001 is an error at once.
Result DownloadSeek(void* handle, uint32_t position, void*)
{
    auto* cursor = static_cast<DownloadCursor*>(handle);
    if (cursor == nullptr)
        return kErrInvalidParam;
    if (position > cursor->size)
        return kErrFileBad;
    if (position > cursor->download->GetArrivedSize())
        return cursor->download->IsDone() ? kErrFileBad : kErrNotReady;
    cursor->position = position;
    return kOK;
}

Result DownloadClose(void* handle, void*)
{
    if (handle == nullptr)
        return kErrInvalidParam;
    delete static_cast<DownloadCursor*>(handle);
    return kOK;
}
} // namespace

SoundHandle::Instance* AudioClip::CreateKitSoundForLegacyData()
{
    CreateSoundInfo info;
    const char* name = nullptr;
    uint32_t mode = 0;
    // The download is tested first and so wins over a movie feed.
    if (m_Download != nullptr)
    {
        info.decodeBufferSize = 16384;
        info.suggestedSoundType = m_LegacyAudioType;
        // Any depth other than 32, the initial 0 included, is described to the kit as 16-bit PCM.
        info.format = m_BitsPerSample == 32 ? kSoundFormatPCMFloat : kSoundFormatPCM16;
        info.defaultFrequency = m_Frequency;
        info.numChannels = m_Channels;
        info.fileOpen = &DownloadOpen;
        info.fileClose = &DownloadClose;
        info.fileRead = &DownloadRead;
        info.fileSeek = &DownloadSeek;
        // Streaming takes precedence over keeping the data compressed.
        mode = m_Stream       ? kModeCreateStream
               : m_Compressed ? kClipModeCreateCompressedSample
                              : kModeCreateSample;
        mode |= m_LegacyAudioType == kClipURLTypeMPEG
                    ? (kClipModeMPEGSearch | kClipModeSoftware | kMode3D | kModeLoopOff)
                    : (kClipModeIgnoreTags | kClipModeSoftware | kMode3D | kModeLoopOff);
        if (m_LegacyAudioType == kClipURLTypeRaw)
            mode |= kModeOpenRaw;
        name = reinterpret_cast<const char*>(m_Download.get());
    }
    else
    {
        // The largest length stands for a feed without a known end; the sound gets its data from
        // the queue for as long as it plays.
        info.length = 0xFFFFFFFFu;
        info.numChannels = 1;
        info.defaultFrequency = 22050;
        info.format = kSoundFormatPCM16;
        info.decodeBufferSize = 4096;
        info.pcmRead = &MoviePCMReadCallback;
        mode = kClipModeIgnoreTags | kModeOpenUser | kModeCreateStream | kClipModeSoftware | kMode3D |
               kModeLoopOff;
    }
    SoundHandle::Instance* instance = nullptr;
    const int32_t result = GetSoundManager()->CreateFMODSound(&instance, name, mode, this, 0, 0, &info);
    if (result != kOK)
        GetAudioManagerPtr()->SetLastKitError(result);
    return instance;
}

Result AudioClip::MoviePCMReadCallback(Sound* sound, void* data, uint32_t length)
{
    AudioClip* clip = ClipOfKitSound(sound);
    if (clip == nullptr)
        return kErrFileNotFound;
    if (!clip->m_Legacy)
    {
        const EngineString text =
            Format(kClipNonLegacyFormat, "FMOD_RESULT moviepcmread(FMOD_SOUND *, void *, unsigned int)");
        LogMessage(text.c_str(), 0, __FILE__, __LINE__, kLogModeError, clip->GetInstanceID());
        return kErrFileNotFound;
    }
    return clip->GetQueuedAudioData(data, length) ? kOK : kErrNotReady;
}

// Hands out all of the requested bytes or none. With 3000 bytes queued, a request for 4096 fails
// and leaves them in place; with 5000 queued it succeeds and 904 remain.
bool AudioClip::GetQueuedAudioData(void* buffer, uint32_t length)
{
    if (!AudioEnabled())
        return false;
    if (!m_Legacy)
    {
        const EngineString text =
            Format(kClipNonLegacyFormat, "bool AudioClip::GetQueuedAudioData(void **, unsigned int)");
        LogMessage(text.c_str(), 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return false;
    }
    // The lock covers the size check, the copy and the removal together, so bytes queued from
    // another thread cannot move the buffer in between.
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    if (m_Queue.size() < length)
        return false;
    std::memcpy(buffer, m_Queue.data(), length);
    m_Queue.erase(m_Queue.begin(), m_Queue.begin() + length);
    return true;
}

// Copies the bytes, so the caller may reuse its buffer afterwards. The queue has no upper limit
// and grows past the space InitStream reserves if the kit reads more slowly than data comes in.
void AudioClip::QueueAudioData(const void* bytes, uint32_t length)
{
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    const uint8_t* begin = static_cast<const uint8_t*>(bytes);
    m_Queue.insert(m_Queue.end(), begin, begin + length);
}

// The count is a snapshot: another thread may add or take bytes as soon as the lock is released.
size_t AudioClip::GetQueuedByteCount()
{
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    return m_Queue.size();
}
