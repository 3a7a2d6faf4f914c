/*
 * Owns the kit's system: creates it from the serialized settings, builds its channel groups and
 * drives it once a frame. AwakeFromLoad starts the kit, or restarts it when the settings differ
 * from the copy in m_Active; Update then runs scheduled sources, listeners, playing sources,
 * mixers and reverb zones before the kit's own update. StopAudioSystem has these users let go of
 * their kit objects before it closes the system, and the lists hold plain pointers the manager
 * does not own. The device callback leaves flags for Update to act on, and the mixed frames are
 * counted in the atomic s_DSPClock.
 */
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioPlugins.h"
#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Audio/ScriptAudioBuffers.h"
#include <cstring>
#include <string>
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioDSPClock.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Audio/AudioKitReport.h"
#include <algorithm>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Player/PlayerPause.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "Runtime/Utilities/StringFormat.h"

using namespace audiokit;

namespace
{
// The kit debug level the engine asks for (time stamps and thread names).
constexpr uint32_t kWantedKitDebugLevel = 0x09000000u;
constexpr const char* kReportPath = "Runtime/Audio/AudioManager";

// Output choice and sound budget live outside the object, so they outlast a manager. They are read
// while the kit starts, so a change made during play waits for the next start.
int32_t s_KitOutput = kOutputAutoDetect;
uint64_t s_DecodedSoundBudget = AudioManager::kDefaultDecodedSoundBudget;
std::string s_KitOutputFile;

// Written by the master DSP as the kit mixes and by the manager, hence the atomic fields. Relaxed
// order keeps each field whole but promises nothing about two fields read together.
AudioDSPClockRecord s_DSPClock;

// ---- Kit memory: the label by the low 16 bits of the kit's memory type.
MemLabelId KitMemoryLabel(uint32_t type)
{
    // The mask drops the high half, so 0x00010004 counts as 4 and gets the sample label. A mixed
    // value such as 3 matches no case and gets the general label.
    switch (type & 0xFFFFu)
    {
    case 1:
    case 2:
        return kMemFMODStream;
    case 4:
        return kMemFMODSample;
    case 8:
        return kMemFMODExtraDSP;
    default:
        return kMemFMOD;
    }
}

void* KitAllocate(uint32_t size, uint32_t type)
{
    // The three memory functions derive the label from the type in the same way, so a block is
    // released under the label it was allocated with as long as the kit passes the same type.
    return SK_MALLOC_ALIGNED(KitMemoryLabel(type), size, 16);
}

void* KitReallocate(void* pointer, uint32_t size, uint32_t type)
{
    return ReallocateWithLabel(pointer, size, 16, KitMemoryLabel(type), 0, __FILE__, __LINE__);
}

void KitRelease(void* pointer, uint32_t type)
{
    SK_FREE(KitMemoryLabel(type), pointer);
}

// ---- Kit files over the engine's file system.
Result KitFileOpen(const char* name, int, uint32_t* fileSize, void** handle, void**)
{
    // After a successful open the kit holds the accessor as its handle until KitFileClose deletes
    // it. A failed open deletes it at once, since no handle is given out.
    FileAccessor* file = SK_NEW_MAYFAIL(FileAccessor, kMemAudio)();
    if (file == nullptr)
        return kErrMemory;
    if (!file->OpenPath(name, kReadMode, 0))
    {
        SK_DELETE(file, kMemAudio);
        return kErrFileNotFound;
    }
    *fileSize = uint32_t(file->Size());
    *handle = file;
    return kOK;
}

Result KitFileClose(void* handle, void*)
{
    if (handle == nullptr)
        return kErrFileBad;
    FileAccessor* file = static_cast<FileAccessor*>(handle);
    // The outcome is kept before the accessor is deleted; a failed close still frees it and is
    // then reported.
    const bool closed = file->Close();
    SK_DELETE(file, kMemAudio);
    return closed ? kOK : kErrFileBad;
}

Result KitFileRead(void* handle, void* buffer, uint32_t size, uint32_t* bytesRead, void*)
{
    if (handle == nullptr)
        return kErrInvalidHandle;
    uint64_t got = 0;
    if (!static_cast<FileAccessor*>(handle)->Read(size, buffer, &got))
        return kErrFileBad;
    *bytesRead = uint32_t(got);
    // A short read delivers its bytes and reports the end of the file together: 100 bytes asked
    // with 60 left stores 60 and answers kErrFileEOF.
    return got < size ? kErrFileEOF : kOK;
}

Result KitFileSeek(void* handle, uint32_t position, void*)
{
    if (handle == nullptr)
        return kErrInvalidHandle;
    return static_cast<FileAccessor*>(handle)->Seek(int64_t(position), kSeekBegin) ? kOK : kErrFileBad;
}

// The master DSP unit: counts the frames the kit mixes into the DSP-clock record.
Result MasterDSPRead(DSPState*, float* in, float* out, uint32_t length, int32_t inChannels, int32_t)
{
    // length counts frames, not floats: 1024 stereo frames add 1024 to the clock, while the copy
    // below moves 1024 * 2 * 4 = 8192 bytes. The audio itself passes through unchanged.
    s_DSPClock.masterClock.fetch_add(length, std::memory_order_relaxed);
    std::memcpy(out, in, size_t(length) * size_t(inChannels) * sizeof(float));
    return kOK;
}

// SelectOutputDevice takes an id of zeros as "no particular device" and uses driver 0.
bool IsZero(const AudioOutputDeviceID& device)
{
    for (uint8_t byte : device.bytes)
        if (byte != 0)
            return false;
    return true;
}

// The driver's guid serves as the device id, because a driver's index can change when devices come
// and go.
bool SameDevice(const AudioOutputDeviceID& device, const Guid& guid)
{
    return std::memcmp(device.bytes, guid.bytes, sizeof(device.bytes)) == 0;
}

// Expects low <= high. A sample rate of 192000 held to 0..96000 becomes 96000.
template <class T> T ClampSetting(T value, T low, T high)
{
    return value < low ? low : value > high ? high : value;
}
} // namespace

#define SK_REPORT_KIT(call) ReportKitResult((call), __LINE__, #call)

AudioDSPClockRecord& GetAudioDSPClockRecord()
{
    return s_DSPClock;
}

AudioManager::AudioManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_SpatializerPlugin(kMemAudio), m_LastErrorText(kMemAudio)
{
}

AudioManager::~AudioManager()
{
    // Cleanup runs first; a manager destroyed without it still releases the kit.
    if (m_KitSystem != nullptr)
    {
        // Users of the kit let go of their objects before the system itself is released.
        StopAudioSystem();
        m_KitSystem->release();
        m_KitSystem = nullptr;
    }
    SK_DELETE(m_ScriptAudioBuffers, kMemAudio);
    m_ScriptAudioBuffers = nullptr;
    // CleanupBeforeDestroy leaves the plug-in registry alone; its adapters are let go here, and an
    // entry without one is passed over.
    for (AudioPluginRegistryEntry& entry : m_PluginRegistry)
        if (entry.adapter != nullptr)
            entry.adapter->Release();
    m_PluginRegistry.clear();
}

// Compares the saved plug-in name with the names of the collected spatializers and takes the first
// match. Null means that no plug-in is chosen or that none has this name.
AudioPluginRegistryEntry* AudioManager::FindSpatializerPlugin()
{
    if (m_SpatializerPlugin.empty())
        return nullptr;
    std::vector<AudioPluginRegistryEntry*> spatializers;
    CollectSpatializers(spatializers);
    for (AudioPluginRegistryEntry* entry : spatializers)
        if (m_SpatializerPlugin == entry->adapter->GetName())
            return entry;
    return nullptr;
}

// A mixer already listed is not added again, so it is updated once a frame however often it is
// added.
void AudioManager::AddMixer(AudioMixer* mixer)
{
    if (std::find(m_Mixers.begin(), m_Mixers.end(), mixer) == m_Mixers.end())
        m_Mixers.push_back(mixer);
}

void AudioManager::RemoveMixer(AudioMixer* mixer)
{
    m_Mixers.erase(std::remove(m_Mixers.begin(), m_Mixers.end(), mixer), m_Mixers.end());
}

ScriptAudioBuffers& AudioManager::GetScriptAudioBuffers()
{
    // The lock keeps two threads from each making the buffers on first use. It covers the creation
    // only: the reference is used outside it and lasts until the manager is cleaned up.
    std::lock_guard<std::mutex> lock(m_ScriptAudioBuffersMutex);
    if (m_ScriptAudioBuffers == nullptr)
        m_ScriptAudioBuffers = SK_NEW(ScriptAudioBuffers, kMemAudio)();
    return *m_ScriptAudioBuffers;
}

void AudioManager::SetDecodedSoundBudget(uint64_t bytes)
{
    s_DecodedSoundBudget = bytes;
}

uint64_t AudioManager::GetDecodedSoundBudget()
{
    return s_DecodedSoundBudget;
}

void AudioManager::SetKitOutput(int32_t outputType, const char* file)
{
    s_KitOutput = outputType;
    // A std::string must not be assigned a null pointer, so null becomes empty text. The name is
    // copied, and the caller's buffer may go afterwards.
    s_KitOutputFile = file != nullptr ? file : "";
}

void AudioManager::Reset()
{
    Super::Reset();
    m_Volume = 1.0f;
    m_RolloffScale = 1.0f;
    m_DopplerFactor = 1.0f;
    m_DefaultSpeakerMode = 2;
    // Zero in the sample rate or the DSP buffer size means the kit's own value; ConfigureOutput
    // puts in the rate the kit reports or the remembered default length.
    m_SampleRate = 0;
    m_DSPBufferSize = 0;
    m_VirtualVoiceCount = 512;
    m_RealVoiceCount = 32;
    m_SpatializerPlugin.clear();
    m_DisableAudio = false;
    m_VirtualizeEffects = true;
    m_PreferredOutputDevice = AudioOutputDeviceID();
    m_SelectedOutputDevice = AudioOutputDeviceID();
}

// Also called at the start of ConfigureOutput, so values set by other ways than loading are in
// range before the kit sees them. A real voice count of 1000 becomes 255, and 0 becomes 1.
void AudioManager::CheckConsistency()
{
    Super::CheckConsistency();
    m_Volume = m_Volume < 0.0f ? 0.0f : m_Volume > 1.0f ? 1.0f : m_Volume;
    m_RolloffScale = m_RolloffScale < 0.0f ? 0.0f : m_RolloffScale > 10.0f ? 10.0f : m_RolloffScale;
    m_DopplerFactor = m_DopplerFactor < 0.0f ? 0.0f : m_DopplerFactor > 10.0f ? 10.0f : m_DopplerFactor;
    m_DefaultSpeakerMode = ClampSetting(m_DefaultSpeakerMode, 1, 7);
    m_SampleRate = ClampSetting(m_SampleRate, 0, 96000);
    m_DSPBufferSize = ClampSetting(m_DSPBufferSize, 0, 8192);
    m_VirtualVoiceCount = ClampSetting(m_VirtualVoiceCount, 1, 4095);
    m_RealVoiceCount = ClampSetting(m_RealVoiceCount, 1, 255);
}

// Records the error without logging it; CheckKitResult does both.
void AudioManager::SetLastKitError(int32_t result)
{
    m_LastErrorText = ErrorString(result);
    m_LastErrorCode = result;
}

// Success leaves the stored error in place, so it describes the latest failure and not the latest
// call. The message is put directly in front of the kit's text and has to bring its own separator.
bool AudioManager::CheckKitResult(int32_t result, const char* message)
{
    if (result == kOK)
        return true;
    m_LastErrorText = ErrorString(result);
    m_LastErrorCode = result;
    const std::string line = std::string(message) + m_LastErrorText.c_str();
    LogMessage(line.c_str(), 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
    return false;
}

// For calls whose failure does not stop the work: it logs, but leaves m_LastErrorCode alone and
// answers nothing.
void AudioManager::ReportKitResult(int32_t result, int line, const char* call)
{
    ReportAudioKitResult(kReportPath, result, line, call, GetInstanceID());
}

// The members hold what is asked for, m_Active what the running kit was started with;
// ConfigurationMatchesSettings compares the two to decide on a restart.
void AudioManager::CopyActiveConfiguration()
{
    m_Active.speakerMode = m_DefaultSpeakerMode;
    m_Active.sampleRate = m_SampleRate;
    m_Active.dspBufferSize = m_DSPBufferSize;
    m_Active.virtualVoiceCount = m_VirtualVoiceCount;
    m_Active.realVoiceCount = m_RealVoiceCount;
    m_Active.virtualizeEffects = m_VirtualizeEffects;
}

bool AudioManager::ConfigurationMatchesSettings() const
{
    // virtualizeEffects is left out because a change of it needs no restart; AwakeFromLoad copies
    // it by itself.
    return m_Active.speakerMode == m_DefaultSpeakerMode && m_Active.sampleRate == m_SampleRate &&
           m_Active.dspBufferSize == m_DSPBufferSize && m_Active.virtualVoiceCount == m_VirtualVoiceCount &&
           m_Active.realVoiceCount == m_RealVoiceCount;
}

// Sets output, speaker mode, buffer size, format and voices, and calls init last, because the kit
// takes these settings before it is initialised. On false, StartAudioSystem gives the kit up and
// disables audio.
bool AudioManager::ConfigureOutput()
{
    CheckConsistency();
    System& kit = *m_KitSystem;
    int32_t drivers = 0;
    const bool counted =
        CheckKitResult(kit.getNumDrivers(&drivers), "FMOD failed to get number of drivers ... ");
    // The no-sound output mixes on its own thread, or inside the frame update when the
    // non-real-time one was asked for.
    const OutputType noSound = s_KitOutput == kOutputNoSoundNRT ? kOutputNoSoundNRT : kOutputNoSound;
    // A machine without a driver, or one whose drivers cannot be counted, gets the silent output,
    // so the rest of the engine still finds a working kit.
    if (!counted || drivers == 0 || m_DisableAudio)
    {
        if (!CheckKitResult(kit.setOutput(noSound), "FMOD failed to initialize nosound device ... "))
            return false;
    }
    else
    {
        int32_t driver = 0;
        SK_REPORT_KIT(kit.getDriver(&driver));
        if (!CheckKitResult(kit.getDriverCaps(driver, &m_DriverCaps, &m_DriverSpeakerMode),
                            "FMOD failed to get driver capabilities ... "))
            return false;
    }

    CopyActiveConfiguration();
    // The modes are compared as numbers: 6 asked for on a driver that reports 2 becomes 2, while 2
    // on a driver that reports 6 stays 2. Matrix stereo is never lowered.
    if (drivers > 0 && m_DriverSpeakerMode < m_Active.speakerMode &&
        m_Active.speakerMode != kSpeakerModeMatrixStereo)
        m_Active.speakerMode = m_DriverSpeakerMode;
    // A refused mode is replaced by stereo with a warning; the start fails only if stereo is
    // refused too.
    if (kit.setSpeakerMode(m_Active.speakerMode) != kOK)
    {
        LogMessage(kAudioSpeakerModeFallbackMessage, 0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        if (!CheckKitResult(kit.setSpeakerMode(kSpeakerModeStereo), "FMOD failed to set speaker mode ... "))
            return false;
    }

    uint32_t length = 0;
    int32_t count = 0;
    // Remembered on the first run, before setDSPBufferSize below changes it. Asked again at a
    // restart, the kit could answer the engine's last size, and a setting of 0 would no longer
    // lead back to the default.
    if (m_DefaultDSPBufferLength == 0)
    {
        kit.getDSPBufferSize(&length, &count);
        m_DefaultDSPBufferLength = int32_t(length);
    }
    if (!CheckKitResult(kit.getDSPBufferSize(&length, &count), "FMOD failed to get number of DSP buffers"))
        return false;
    const uint32_t wanted =
        m_DSPBufferSize != 0 ? uint32_t(m_DSPBufferSize) : uint32_t(m_DefaultDSPBufferLength);
    if (!CheckKitResult(kit.setDSPBufferSize(wanted, count), "FMOD failed to set DSP Buffer size ... "))
        return false;

    int32_t rate = 0;
    SoundFormat format = kSoundFormatNone;
    Resampler resampler = kResamplerLinear;
    if (!CheckKitResult(kit.getSoftwareFormat(&rate, &format, nullptr, nullptr, &resampler, nullptr),
                        "FMOD failed to get driver capabilities ... "))
        return false;
    // With the setting at 0 the kit keeps the rate it reported. A rate it rejects as invalid is
    // replaced by the reported one: 96000 refused on a 48000 system ends at 48000.
    int32_t result =
        kit.setSoftwareFormat(m_Active.sampleRate != 0 ? m_Active.sampleRate : rate, format, 0, 8, resampler);
    if (result == kErrInvalidParam)
        result = kit.setSoftwareFormat(rate, format, 0, 8, resampler);
    if (!CheckKitResult(result, "FMOD failed to get driver capabilities ... "))
        return false;
    if (!CheckKitResult(kit.setSoftwareChannels(m_RealVoiceCount),
                        "FMOD failed to set software channel count ... "))
        return false;

    // The virtual count is the number of channels that can play at once, the real count set above
    // how many of them are mixed: 512 and 32 after Reset.
    result = kit.init(m_VirtualVoiceCount, 0, nullptr);
    if (result != kOK)
    {
        // When the device cannot be opened, a second init on the silent output keeps the engine
        // running without sound. Only a failure of that one is returned.
        LogMessage(kAudioOutputFallbackMessage, 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
        kit.setOutput(noSound);
        result = kit.init(m_VirtualVoiceCount, 0, nullptr);
    }
    return CheckKitResult(result, "FMOD failed to initialize ... ");
}

// Creates the system only if there is none, so it also serves RestartAudioSystem, where the system
// was closed but not released. The later steps build on the earlier ones, and a failed one ends
// the start.
void AudioManager::StartAudioSystem()
{
    if (m_DisableAudio)
        return;
    uint32_t level = 0;
    // The level is set only where it differs. A kit library without debug output answers
    // kErrUnsupported, which is logged, and the start goes on.
    if (Debug_GetLevel(&level) == kOK && level != kWantedKitDebugLevel &&
        Debug_SetLevel(kWantedKitDebugLevel) == kErrUnsupported)
        LogMessage(
            "This version of FMOD does not support debug output. Please rebuild Vexel with the Debug (-D "
            "postfixed) version of the FMOD libraries, or turn off the FMOD logging switches.",
            0, __FILE__, __LINE__, kLogModeError, GetInstanceID());

    if (m_KitSystem == nullptr)
    {
        // The memory functions must be in place before the system is created; otherwise KitRelease
        // could be handed blocks that KitAllocate never made.
        Memory_Initialize(nullptr, 0, &KitAllocate, &KitReallocate, &KitRelease, 0xFFFFFFFFu);
        if (!CheckKitResult(System_Create(&m_KitSystem), "FMOD failed to initialize ... "))
        {
            m_KitSystem = nullptr;
            return;
        }
        m_KitSystem->setFileSystem(&KitFileOpen, &KitFileClose, &KitFileRead, &KitFileSeek, -1);
    }
    System& kit = *m_KitSystem;
    uint32_t version = 0;
    SK_REPORT_KIT(kit.getVersion(&version));
    if (!CheckKitResult(kit.setStreamBufferSize(64000, kTimeUnitRawBytes), "FMOD failed to initialize ... "))
        return;
    SK_REPORT_KIT(kit.setSampleMemoryBudget(s_DecodedSoundBudget));
    if (!CheckKitResult(kit.setCallback(&SystemEventHandler), "FMOD failed to setup system callbacks ... "))
        return;
    if (!CheckKitResult(kit.set3DRolloffCallback(&AudioSource::RolloffCallback),
                        "FMOD failed to setup channel callbacks ... "))
        return;
    kit.setUserData(this);
    // Set before ConfigureOutput, which may still switch to the silent output when there is no
    // driver or when init fails.
    if (s_KitOutput != kOutputAutoDetect)
    {
        kit.setOutput(OutputType(s_KitOutput));
        kit.setOutputFile(s_KitOutputFile.c_str());
    }

    // With m_DisableAudio set, later calls of StartAudioSystem and AwakeFromLoad return early, so
    // a broken kit is not tried again until the setting is reset or loaded anew.
    if (!ConfigureOutput())
    {
        StopAudioSystem();
        m_KitSystem->release();
        m_KitSystem = nullptr;
        m_DisableAudio = true;
        return;
    }
    if (!CheckKitResult(kit.getMasterChannelGroup(&m_ChannelGroup_Master),
                        "FMOD failed to setup channel groups ... "))
        return;

    int32_t rate = 0;
    kit.getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    uint32_t length = 0;
    kit.getDSPBufferSize(&length, nullptr);
    // The record starts from the kit's own clock. This store has to come before the master DSP is
    // added: MasterDSPRead adds to the value from then on, and a later store would wipe out
    // counted frames.
    uint64_t clock = 0;
    kit.getDSPClock(&clock);
    s_DSPClock.outputSampleRate.store(uint32_t(rate), std::memory_order_relaxed);
    s_DSPClock.dspBufferLength.store(length, std::memory_order_relaxed);
    s_DSPClock.masterClock.store(clock, std::memory_order_relaxed);

    DSPDescription master;
    std::strncpy(master.name, "MasterDSP", sizeof(master.name) - 1);
    master.read = &MasterDSPRead;
    master.userData = &s_DSPClock;
    SK_REPORT_KIT(kit.createDSP(&master, &m_MasterDSP));
    // Without the unit the start goes on, but masterClock then stays at the value stored above.
    if (m_MasterDSP != nullptr)
        SK_REPORT_KIT(m_ChannelGroup_Master->addDSP(m_MasterDSP, nullptr));

    const char* const kGroupMessage = "FMOD failed to setup channel groups ... ";
    if (!CheckKitResult(kit.createChannelGroup("FX_IgnoreVol", &m_ChannelGroup_FX_IgnoreVolume),
                        kGroupMessage) ||
        !CheckKitResult(kit.createChannelGroup("FX_UseVol", &m_ChannelGroup_FX_UseVolume), kGroupMessage) ||
        !CheckKitResult(kit.createChannelGroup("NoFX_IgnoreVol", &m_ChannelGroup_NoFX_IgnoreVolume),
                        kGroupMessage) ||
        !CheckKitResult(kit.createChannelGroup("NoFX_UseVol", &m_ChannelGroup_NoFX_UseVolume), kGroupMessage))
        return;
    // Two branches hang below the master: FX_IgnoreVol with FX_UseVol inside it, and
    // NoFX_IgnoreVol with NoFX_UseVol inside it. The engine volume is set on the inner groups, so
    // sounds in the outer ones keep their level, while a listener's filters on FX_IgnoreVol act on
    // both FX groups.
    if (!CheckKitResult(m_ChannelGroup_Master->addGroup(m_ChannelGroup_FX_IgnoreVolume), kGroupMessage) ||
        !CheckKitResult(m_ChannelGroup_FX_IgnoreVolume->addGroup(m_ChannelGroup_FX_UseVolume),
                        kGroupMessage) ||
        !CheckKitResult(m_ChannelGroup_Master->addGroup(m_ChannelGroup_NoFX_IgnoreVolume), kGroupMessage) ||
        !CheckKitResult(m_ChannelGroup_NoFX_IgnoreVolume->addGroup(m_ChannelGroup_NoFX_UseVolume),
                        kGroupMessage))
        return;

    // Comes after the groups are linked, because the walk follows the inputs of the master group's
    // DSP.
    RerouteReverbUnits();
    // Undoes the lowered speaker mode from ConfigureOutput. With 6 asked for and 2 in use,
    // m_Active holds 6 again, so the next AwakeFromLoad sees matching settings and does not
    // restart the kit each time.
    CopyActiveConfiguration();
    // Made last, on a finished kit, and deleted by StopAudioSystem before the system is closed.
    m_SoundManager = SK_NEW(SoundManager, kMemAudio)(m_KitSystem);
}

// Users of the kit come first, then the groups, the master unit and the sound manager, and close
// is last, since kit objects must not be used after it. The system object stays, so that
// StartAudioSystem can initialise it again; callers that are done with it release it themselves.
void AudioManager::StopAudioSystem()
{
    if (m_KitSystem == nullptr)
        return;
    // Walked by index with the size read anew on each turn, so a list that changes during a
    // release leaves no stale iterator.
    for (size_t i = 0; i < m_AllSources.size(); ++i)
        m_AllSources[i]->ReleaseKitObjects();
    for (size_t i = 0; i < m_Listeners.size(); ++i)
        m_Listeners[i]->ReleaseKitObjects();
    for (size_t i = 0; i < m_Mixers.size(); ++i)
        m_Mixers[i]->ReleaseRuntime();
    for (AudioReverbZone* zone : m_ReverbZones)
        zone->Release();
    ReleaseAudioCustomFilterDSPs();
    ReleaseAudioFilterDSPs();
    // Nothing is playing or waiting after a stop. m_AllSources and m_Listeners stay, because those
    // objects live on and are needed after a restart.
    m_PlayingSources.clear();
    m_ScheduledSources.clear();
    // Addresses of the members, so that the loop can release each group and also set its pointer
    // to null.
    audiokit::ChannelGroup** const groups[] = {&m_ChannelGroup_FX_IgnoreVolume,
                                               &m_ChannelGroup_NoFX_IgnoreVolume,
                                               &m_ChannelGroup_FX_UseVolume, &m_ChannelGroup_NoFX_UseVolume};
    for (audiokit::ChannelGroup** group : groups)
    {
        if (*group != nullptr)
            SK_REPORT_KIT((*group)->release());
        *group = nullptr;
    }
    if (m_MasterDSP != nullptr)
        SK_REPORT_KIT(m_MasterDSP->release());
    m_MasterDSP = nullptr;
    // Forgotten but not released: the master group came from getMasterChannelGroup and belongs to
    // the kit.
    m_ChannelGroup_Master = nullptr;
    if (m_SoundManager != nullptr)
        SK_DELETE(m_SoundManager, kMemAudio);
    m_SoundManager = nullptr;
    SK_REPORT_KIT(m_KitSystem->close());
}

// Runs when the settings have changed or the device callback asked for a reset. Without a kit
// system there is nothing to restart, and nothing is announced.
void AudioManager::RestartAudioSystem()
{
    if (m_KitSystem == nullptr)
        return;
    StopAudioSystem();
    StartAudioSystem();
    // StopAudioSystem released the zones but kept them listed, so they are set up again here.
    for (AudioReverbZone* zone : m_ReverbZones)
        zone->Init();
    m_ConfigurationChangePending = true;
    // The change is announced at once, without waiting for the next Update.
    DeliverConfigurationChanged();
}

// Moves the kit's "SFX Reverb" units from the parent of the master group's head to a place two
// steps below that head. Before, the chain runs target, first, head, parent, with the reverb
// joining at parent; afterwards the reverb feeds target, so its sound passes through first and
// head as well. A missing link in the chain ends the work with nothing moved.
void AudioManager::RerouteReverbUnits()
{
    if (m_KitSystem == nullptr || m_ChannelGroup_Master == nullptr)
        return;
    // Lets the kit take in the groups just linked before its graph is read.
    SK_REPORT_KIT(m_KitSystem->update());
    DSP* head = nullptr;
    if (m_ChannelGroup_Master->getDSPHead(&head) != kOK || head == nullptr)
        return;
    DSP* parent = nullptr;
    if (head->getOutput(0, &parent, nullptr) != kOK || parent == nullptr)
        return;
    DSP* first = nullptr;
    DSP* target = nullptr;
    if (head->getInput(0, &first, nullptr) != kOK || first == nullptr)
        return;
    if (first->getInput(0, &target, nullptr) != kOK || target == nullptr)
        return;
    int32_t inputs = 0;
    SK_REPORT_KIT(parent->getNumInputs(&inputs));
    for (int32_t n = 0; n < inputs; ++n)
    {
        DSP* input = nullptr;
        if (parent->getInput(n, &input, nullptr) != kOK || input == nullptr)
            continue;
        char name[32] = {};
        SK_REPORT_KIT(input->getInfo(name, sizeof(name)));
        if (std::strcmp(name, "SFX Reverb") != 0)
            continue;
        // Cuts the unit's outputs but keeps its inputs, so what feeds the reverb stays connected
        // while its destination changes.
        SK_REPORT_KIT(input->disconnectAll(false, true));
        SK_REPORT_KIT(target->addInput(input, nullptr));
    }
}

// Starts a missing kit, restarts one whose settings differ and keeps one that matches. Volume and
// rolloff are applied in each case: a volume changed from 1 to 0.5 takes effect without a restart,
// while a DSP buffer size changed from 0 to 512 needs one.
void AudioManager::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    if (m_DisableAudio)
        return;
    if (m_KitSystem == nullptr)
    {
        StartAudioSystem();
        m_ListenerPause = false;
        if (m_KitSystem == nullptr)
            return;
    }
    else if (ConfigurationMatchesSettings())
    {
        // The playing-source list is empty here (no source class is registered): only the copy
        // changes.
        if (m_VirtualizeEffects != m_Active.virtualizeEffects)
            m_Active.virtualizeEffects = m_VirtualizeEffects;
    }
    else
    {
        RestartAudioSystem();
        if (m_KitSystem == nullptr)
            return;
    }
    // The groups are missing when the start ended before they were made, and then there is nothing
    // to set a volume on.
    if (m_ChannelGroup_FX_UseVolume == nullptr)
        return;
    m_AppliedVolume = m_Volume;
    // Set on the two inner groups only; sounds in the IgnoreVol groups do not follow the engine
    // volume.
    SK_REPORT_KIT(m_ChannelGroup_FX_UseVolume->setVolume(m_AppliedVolume));
    SK_REPORT_KIT(m_ChannelGroup_NoFX_UseVolume->setVolume(m_AppliedVolume));
    SK_REPORT_KIT(m_KitSystem->set3DSettings(0.0f, 1.0f, m_RolloffScale));
}

void AudioManager::AddReverbZone(AudioReverbZone* zone)
{
    // A zone is listed once, so that RestartAudioSystem and Update do not treat it twice.
    if (zone == nullptr || std::find(m_ReverbZones.begin(), m_ReverbZones.end(), zone) != m_ReverbZones.end())
        return;
    m_ReverbZones.push_back(zone);
    zone->Init();
}

void AudioManager::RemoveReverbZone(AudioReverbZone* zone)
{
    const auto at = std::find(m_ReverbZones.begin(), m_ReverbZones.end(), zone);
    // Release is called only for a listed zone, so a second removal does not release it again.
    if (at == m_ReverbZones.end())
        return;
    m_ReverbZones.erase(at);
    zone->Release();
}

// Leaves m_KitSystem null, so the destructor skips its own release. The zones are cleared after
// the stop, which still walks their list.
void AudioManager::CleanupBeforeDestroy()
{
    if (m_KitSystem != nullptr)
    {
        StopAudioSystem();
        m_KitSystem->release();
        m_KitSystem = nullptr;
    }
    m_ReverbZones.clear();
    // No kit callback runs any more: the cache's arrays go.
    SK_DELETE(m_ScriptAudioBuffers, kMemAudio);
    m_ScriptAudioBuffers = nullptr;
    Super::CleanupBeforeDestroy();
}

void AudioManager::DeliverConfigurationChanged()
{
    if (!m_ConfigurationChangePending)
        return;
    // Both flags are taken and cleared before the handlers run. A change a handler makes raises
    // them anew and is not wiped out afterwards.
    const bool deviceWasChanged = m_DeviceWasChanged;
    m_ConfigurationChangePending = false;
    m_DeviceWasChanged = false;
    // A handler may restart the audio, which leads back here. Depths 0 and 1 call the handlers; a
    // third nested call finds depth 2 and only logs, which ends an endless loop. The count goes up
    // on both branches, so the decrement below always matches.
    if (m_ConfigurationRecursionDepth++ < 2)
    {
        EngineCallbacks::Get().audioConfigurationChanged.Invoke();
        if (void (*script)(bool) = GetEngineServices().audioConfigurationChangedScript)
            script(deviceWasChanged);
    }
    else
        LogMessage(kAudioRecursionMessage, 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
    --m_ConfigurationRecursionDepth;
}

int32_t AudioManager::SystemEventHandler(audiokit::System* system, int32_t type, void*, void* data2)
{
    if (type == kSystemCallbackDeviceListChanged)
    {
        int32_t drivers = 0;
        const Result result = system->getNumDrivers(&drivers);
        if (result != kOK)
            return result;
        if (drivers == 0)
            return kOK;
        // The callback can come when no manager exists; it then has nothing to update.
        AudioManager* manager = GetAudioManagerPtr();
        if (manager == nullptr)
            return kOK;
        if (manager->SelectOutputDevice(&manager->m_SelectedOutputDevice))
        {
            // Only flags are set here, and Update acts on them after the kit's own update. A
            // restart from inside the callback would close the system that is calling.
            manager->m_ConfigurationChangePending = true;
            manager->m_DeviceWasChanged = true;
        }
        else
        {
            const EngineString text = Format(kAudioDeviceChangeFailedFormat, ErrorString(result));
            LogMessage(text.c_str(), 0, __FILE__, __LINE__, kLogModeWarning, manager->GetInstanceID());
            manager->m_ResetRequested = true;
        }
        return kOK;
    }
    if (type == 7)
        return data2 != nullptr ? kErrInvalidParam : kOK;
    return kOK;
}

// A null or zero id clears the selection and takes driver 0; another id is looked up among the
// drivers by guid. False means that the device was not found or could not be set.
bool AudioManager::SelectOutputDevice(const AudioOutputDeviceID* device)
{
    if (m_KitSystem == nullptr)
        return false;
    System& kit = *m_KitSystem;
    if (device == nullptr || IsZero(*device))
    {
        m_SelectedOutputDevice = AudioOutputDeviceID();
        return kit.setDriver(0) == kOK;
    }
    // A copy, because SystemEventHandler passes the address of m_SelectedOutputDevice, which is
    // assigned further down.
    const AudioOutputDeviceID wanted = *device;
    int32_t count = 0, current = 0;
    if (kit.getNumDrivers(&count) != kOK || kit.getDriver(&current) != kOK)
        return false;
    char name[64];
    Guid guid;
    // The wanted device is already in use, so the driver is left alone and no change is announced.
    if (kit.getDriverInfo(current, name, sizeof(name), &guid) == kOK && SameDevice(wanted, guid))
        return true;
    for (int32_t index = 0; index < count; ++index)
    {
        if (kit.getDriverInfo(index, name, sizeof(name), &guid) != kOK || !SameDevice(wanted, guid))
            continue;
        const Result result = kit.setDriver(index);
        if (result == kOK)
        {
            m_ConfigurationChangePending = true;
            m_DeviceWasChanged = true;
            m_SelectedOutputDevice = wanted;
            return true;
        }
        // Goes back to the driver in use before the attempt. The search ends here either way,
        // since the matching device has been tried.
        if (result == kErrOutputInit)
            kit.setDriver(current);
        return false;
    }
    return false;
}

void AudioManager::SetPreferredOutputDevice(const AudioOutputDeviceID* device)
{
    // Stores the wish only; no driver is switched here. Null clears it.
    m_PreferredOutputDevice = device != nullptr ? *device : AudioOutputDeviceID();
}

int32_t AudioManager::GetOutputDriverCount() const
{
    int32_t count = 0;
    if (m_KitSystem == nullptr || m_KitSystem->getNumDrivers(&count) != kOK)
        return 0;
    return count;
}

// Asks the kit directly and not the s_DSPClock record; without a system the answer is 0.
uint64_t AudioManager::GetDSPClock() const
{
    uint64_t clock = 0;
    if (m_KitSystem != nullptr)
        m_KitSystem->getDSPClock(&clock);
    return clock;
}

int32_t AudioManager::GetOutputSampleRate() const
{
    int32_t rate = 0;
    if (m_KitSystem != nullptr)
        m_KitSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    return rate;
}

// The sign of time picks its meaning. Negative is a delay from now: -0.5 at clock 100000 and rate
// 48000 gives 100000 + 24000 = 124000. Positive is a point on a clock that stands still during
// pauses: 2.0 with 4800 paused ticks gives 4800 + 96000 = 100800. Zero means no start time.
uint64_t AudioManager::ScheduledStartClock(double time, uint64_t clock, uint64_t accumulatedPauseTicks,
                                           int32_t rate)
{
    if (time < 0.0)
        return clock + uint64_t(-time * double(rate));
    if (time > 0.0)
        return accumulatedPauseTicks + uint64_t(time * double(rate));
    return 0;
}

void AudioManager::SetListenerPause(bool pause)
{
    // Without a change the playing sources need no walk.
    if (m_ListenerPause == pause)
        return;
    m_ListenerPause = pause;
    UpdatePauseState();
}

void AudioManager::SetPlayerPause(bool pause)
{
    if (m_PlayerPause == pause)
        return;
    m_PlayerPause = pause;
    UpdatePauseState();
}

// Adds up the paused time in DSP ticks, which ScheduledStartClock needs for positive times. Either
// flag pauses, and the pause ends when both are clear: player paused at 1000, listener at 1500,
// player resumed at 2000 and listener at 3000 adds 3000 - 1000 = 2000.
void AudioManager::UpdatePauseState()
{
    if (m_KitSystem == nullptr)
        return;
    const uint64_t now = GetDSPClock();
    if (m_ListenerPause || m_PlayerPause)
    {
        // 0 means that no pause is being measured. The test keeps a second cause of pause from
        // moving the start.
        if (m_PauseStart == 0)
            m_PauseStart = now;
    }
    else if (m_PauseStart != 0)
    {
        m_AccumulatedPauseTicks += now - m_PauseStart;
        m_PauseStart = 0;
    }
    // Walks a copy and looks each source up again, because a source's update may take itself or
    // another out of the list.
    const std::vector<AudioSource*> playing = m_PlayingSources;
    for (AudioSource* source : playing)
        if (IsPlayingSource(source))
            source->UpdatePauseState();
}

// Does not look for a duplicate, unlike AddAudioSource, so a source should register once. The list
// tells ProcessScheduledSources whether a pointer may still be used.
void AudioManager::RegisterSource(AudioSource* source)
{
    m_AllSources.push_back(source);
}

bool AudioManager::IsRegisteredSource(const AudioSource* source) const
{
    return std::find(m_AllSources.begin(), m_AllSources.end(), source) != m_AllSources.end();
}

// Touches m_AllSources only; the playing and scheduled lists are left to RemoveAudioSource.
void AudioManager::UnregisterSource(AudioSource* source)
{
    m_AllSources.erase(std::remove(m_AllSources.begin(), m_AllSources.end(), source), m_AllSources.end());
}

void AudioManager::AddAudioSource(AudioSource* source)
{
    if (!IsPlayingSource(source))
        m_PlayingSources.push_back(source);
}

void AudioManager::RemoveAudioSource(AudioSource* source)
{
    m_PlayingSources.erase(std::remove(m_PlayingSources.begin(), m_PlayingSources.end(), source),
                           m_PlayingSources.end());
    // Without this, a source stopped before its start would be put back in the playing list by
    // ProcessScheduledSources.
    UnscheduleSource(source);
}

// Removing the old entry first keeps a source listed at most once, with the new time replacing the
// old. The time follows ScheduledStartClock; 0 joins the playing list at the next Update with no
// delay set.
void AudioManager::ScheduleSource(AudioSource* source, double time)
{
    UnscheduleSource(source);
    source->SetScheduledTime(time);
    m_ScheduledSources.push_back(source);
}

void AudioManager::UnscheduleSource(AudioSource* source)
{
    m_ScheduledSources.erase(std::remove(m_ScheduledSources.begin(), m_ScheduledSources.end(), source),
                             m_ScheduledSources.end());
}

bool AudioManager::IsScheduled(const AudioSource* source) const
{
    return std::find(m_ScheduledSources.begin(), m_ScheduledSources.end(), source) !=
           m_ScheduledSources.end();
}

bool AudioManager::IsPlayingSource(const AudioSource* source) const
{
    return std::find(m_PlayingSources.begin(), m_PlayingSources.end(), source) != m_PlayingSources.end();
}

void AudioManager::ProcessScheduledSources()
{
    if (m_KitSystem == nullptr)
        return;
    // Read once for the whole batch, so two sources with the same delay start on the same tick.
    const uint64_t clock = GetDSPClock();
    // Taken whole first: a source the steps below stop leaves the list it is in, not this copy.
    std::vector<AudioSource*> scheduled;
    // The swap leaves the member empty, so a source scheduled again during the loop waits for the
    // next call.
    scheduled.swap(m_ScheduledSources);
    for (AudioSource* source : scheduled)
    {
        // Compares the pointer without following it, so a source unregistered by an earlier step
        // is dropped before it is touched.
        if (std::find(m_AllSources.begin(), m_AllSources.end(), source) == m_AllSources.end())
            continue;
        const double time = source->GetScheduledTime();
        if (time != 0.0)
        {
            const uint64_t start =
                ScheduledStartClock(time, clock, m_AccumulatedPauseTicks, GetOutputSampleRate());
            if (SoundChannelInstance* channel = source->GetMainChannel().GetInstance())
            {
                // The kit takes the 64-bit start as a high and a low half: 0x100000005 is passed
                // as 1 and 5.
                channel->setDelay(kDelayDSPClockStart, uint32_t(start >> 32), uint32_t(start));
                source->MarkScheduledStart();
            }
        }
        AddAudioSource(source);
        // The 3D settings come before the pause state, so a channel that may now run already has
        // its position.
        source->UpdateChannels3D();
        source->UpdatePauseState();
    }
}

void AudioManager::SetListener(const Vector3f& position, const Vector3f& velocity)
{
    // The values are stored even without a kit system.
    m_HasListener = true;
    m_ListenerPosition = position;
    m_ListenerVelocity = velocity;
    if (m_KitSystem != nullptr)
    {
        const audiokit::Vector p{position.x, position.y, position.z}, v{velocity.x, velocity.y, velocity.z};
        SK_REPORT_KIT(m_KitSystem->set3DListenerAttributes(0, &p, &v, nullptr, nullptr));
    }
}

void AudioManager::ClearListener()
{
    // The last position and velocity stay stored; m_HasListener alone says that they no longer
    // count.
    m_HasListener = false;
}

void AudioManager::AddListener(AudioListener* listener)
{
    // New listeners go to the end, so the earliest one stays in front and drives the kit until it
    // is removed.
    if (std::find(m_Listeners.begin(), m_Listeners.end(), listener) == m_Listeners.end())
        m_Listeners.push_back(listener);
}

void AudioManager::RemoveListener(AudioListener* listener)
{
    const auto found = std::find(m_Listeners.begin(), m_Listeners.end(), listener);
    if (found == m_Listeners.end())
        return;
    // Taken before erase, which invalidates the iterator.
    const bool wasFirst = found == m_Listeners.begin();
    m_Listeners.erase(found);
    if (!wasFirst)
        return;
    if (m_Listeners.empty())
        ClearListener();
    else
        m_Listeners.front()->DoUpdate();
}

// Listeners are updated before sources, so a source reads this frame's listener position, and the
// kit's update follows once the whole frame's changes are made.
void AudioManager::Update()
{
    if (m_KitSystem == nullptr)
        return;
    int32_t rate = 0;
    m_KitSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    s_DSPClock.outputSampleRate.store(uint32_t(rate), std::memory_order_relaxed);
    ProcessScheduledSources();
    // A listener's update runs no script; the copy still covers a list changed meanwhile.
    const std::vector<AudioListener*> listeners = m_Listeners;
    for (AudioListener* listener : listeners)
        if (std::find(m_Listeners.begin(), m_Listeners.end(), listener) != m_Listeners.end())
            listener->Update();
    const std::vector<AudioSource*> playing = m_PlayingSources;
    for (AudioSource* source : playing)
        if (IsPlayingSource(source))
            source->Update();
    if (!m_Mixers.empty())
    {
        const TimeManager* time = GetTimeManagerPtr();
        const std::vector<AudioMixer*> mixers = m_Mixers;
        for (AudioMixer* mixer : mixers)
        {
            float delta = 0.0f;
            // A mixer on unscaled time keeps moving while the game's time is slowed or stopped.
            // Without a time manager it gets a step of 0.
            if (time != nullptr)
                delta = mixer->m_UpdateOnUnscaledTime ? time->GetUnscaledDeltaTime() : time->GetDeltaTime();
            mixer->Update(delta);
        }
    }
    for (AudioReverbZone* zone : m_ReverbZones)
        zone->Update();
    const uint32_t flags = s_DSPClock.frameFlags.load(std::memory_order_relaxed);
    // Replaces the two low bits and keeps the rest: bit 0 is set on each update, bit 1 while the
    // player is not running. 0xE becomes 0xD when running and 0xF when not.
    s_DSPClock.frameFlags.store((flags & ~3u) | 1u | (GetPlayerPauseState() != kPlayerRunning ? 2u : 0u),
                                std::memory_order_relaxed);
    SK_REPORT_KIT(m_KitSystem->update());
    // Done after the kit's update has returned, so the system is not closed in the middle of it.
    // The flag is cleared first, so a request raised during the restart is kept.
    if (m_ResetRequested)
    {
        m_ResetRequested = false;
        RestartAudioSystem();
    }
    // A restart has already announced its own change; this call serves the flags set by
    // SelectOutputDevice and the device callback.
    DeliverConfigurationChanged();
}

void AudioManager::FixedUpdate()
{
    if (m_KitSystem == nullptr)
        return;
    // Listeners on the fixed step act here; the others return from their FixedUpdate without doing
    // anything.
    const std::vector<AudioListener*> listeners = m_Listeners;
    for (AudioListener* listener : listeners)
        if (std::find(m_Listeners.begin(), m_Listeners.end(), listener) != m_Listeners.end())
            listener->FixedUpdate();
}

template <class TransferFunction> void AudioManager::Transfer(TransferFunction& transfer)
{
    // Names and order form the stored layout. Some names differ from their members, such as
    // "Rolloff Scale", and must stay as they are for saved data to be found. The output device ids
    // are not stored.
    Super::Transfer(transfer);
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    transfer.Transfer(m_DopplerFactor, "Doppler Factor");
    transfer.Transfer(m_DefaultSpeakerMode, "Default Speaker Mode");
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
    transfer.Transfer(m_VirtualVoiceCount, "m_VirtualVoiceCount");
    transfer.Transfer(m_RealVoiceCount, "m_RealVoiceCount");
    transfer.Transfer(m_SpatializerPlugin, "m_SpatializerPlugin");
    // The string before and the two bools below can end at an odd offset, so the stream is aligned
    // after each.
    transfer.Align();
    transfer.Transfer(m_DisableAudio, "m_DisableAudio");
    transfer.Transfer(m_VirtualizeEffects, "m_VirtualizeEffects");
    transfer.Align();
}

SK_IMPLEMENT_OBJECT_SERIALIZE(AudioManager)

AudioManager& GetAudioManager()
{
    return *static_cast<AudioManager*>(GetManagerFromContext(ManagerContext::kAudioManager));
}

AudioManager* GetAudioManagerPtr()
{
    // For callers that may run without a manager and test for null; GetAudioManager answers a
    // reference and cannot tell them.
    return static_cast<AudioManager*>(GetManagerPtrFromContext(ManagerContext::kAudioManager));
}

void RegisterClass_AudioManager()
{
    RegisterObjectClass<AudioManager>(AudioManager::kPersistentTypeID);
}
