#include "Runtime/Audio/AudioClip.h"
#include <cstring>
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Utilities/StringFormat.h"

using namespace audiokit;

namespace
{
constexpr const char* kClipReportPath = "Runtime/Audio/AudioClip";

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

std::string URLExtension(const char* url)
{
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

template <class TransferFunction> void SampleClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

SK_IMPLEMENT_OBJECT_SERIALIZE(SampleClip)

AudioClip::AudioClip(MemLabelId label, ObjectCreationMode mode) : SampleClip(label, mode) {}

void AudioClip::CleanupBeforeDestroy()
{
    ReleaseSound();
    Super::CleanupBeforeDestroy();
}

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
    if (m_CompressionFormat == 4 || m_CompressionFormat == 5 || m_CompressionFormat == 8)
        mode = kClipModeHardware | kMode3D | kModeLoopNormal;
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

uint32_t AudioClip::CalculateHandleFlags() const
{
    if ((CalculateFMODMode() & kModeCreateStream) != 0 ||
        (m_IsTrackerFormat && m_LoadType == kClipLoadCompressedInMemory))
        return kSoundFlagSoundPerChannel;
    return 0;
}

void AudioClip::Load()
{
    if (!AudioEnabled() || m_Resource.m_Source.empty())
        return;
    m_Sound = GetSoundManager()->GetHandle(m_Resource, m_SubsoundIndex, CalculateFMODMode(),
                                           CalculateHandleFlags(), this, false);
}

SoundChannel AudioClip::CreateChannel(bool paused, uint64_t startTime)
{
    if (!AudioEnabled())
        return SoundChannel();
    if (!m_Sound.IsValid())
        Load();
    SoundChannel channel = m_Sound.CreateChannel(paused);
    if (channel.IsValid() && startTime != 0)
    {
        const int32_t result =
            channel->setDelay(kDelayDSPClockStart, uint32_t(startTime >> 32), uint32_t(startTime));
        if (result != kOK)
        {
            const EngineString text = Format("%s(%d) : Error executing %s (%s)", kClipReportPath, __LINE__,
                                             "channel->setDelay (FMOD_DELAYTYPE_DSPCLOCK_START, "
                                             "Vexel_HiWord(startTime), Vexel_LoWord(startTime))",
                                             ErrorString(result));
            LogMessage(text.c_str(), 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
        }
    }
    return channel;
}

float AudioClip::GetLength() const
{
    if (m_Legacy && m_Sound.IsValid())
        return m_Sound.GetLengthMS() * 0.001f;
    return m_Length;
}

void AudioClip::UnloadAudioData()
{
    if (!AudioEnabled())
        return;
    const int32_t state = m_Sound.GetLoadState();
    if (m_Sound.IsValid() && state != kSoundLoadLoaded && state != kSoundLoadFailed)
        LogMessage(kClipUnloadWhileLoadingMessage, 0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
    m_Sound.Release();
    GetSoundManager()->UnloadClip(this);
}

void AudioClip::ReleaseSound()
{
    m_Sound.Release();
    if (!m_Resource.m_Source.empty() && AudioEnabled())
        GetSoundManager()->UnloadClip(this);
}

bool AudioClip::InitStream(bool hasDownload, const char* url, bool movieFeed, bool stream, bool compressed,
                           int32_t audioType)
{
    m_Legacy = true;
    if (hasDownload)
    {
        const int32_t type = audioType != kClipURLTypeUnknown ? audioType : DetectAudioTypeFromURL(url);
        if (type == kClipURLTypeUnknown)
        {
            const EngineString text = Format(kClipURLTypeUnknownFormat, url != nullptr ? url : "");
            LogMessage(text.c_str(), 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
            return false;
        }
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
        m_LegacyAudioType = type;
        m_Recreate = true;
        m_Stream = stream;
        m_Compressed = compressed;
        std::lock_guard<std::mutex> lock(m_QueueMutex);
        m_Queue.reserve(65536);
    }
    m_MovieFeed = movieFeed;
    if (movieFeed)
    {
        m_Recreate = true;
        m_Channels = 1;
        m_Frequency = 22050;
        m_BitsPerSample = 16;
        m_LegacyAudioType = kClipURLTypeRaw;
    }
    return true;
}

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
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    if (m_Queue.size() < length)
        return false;
    std::memcpy(buffer, m_Queue.data(), length);
    m_Queue.erase(m_Queue.begin(), m_Queue.begin() + length);
    return true;
}

void AudioClip::QueueAudioData(const void* bytes, uint32_t length)
{
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    const uint8_t* begin = static_cast<const uint8_t*>(bytes);
    m_Queue.insert(m_Queue.end(), begin, begin + length);
}

size_t AudioClip::GetQueuedByteCount()
{
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    return m_Queue.size();
}
