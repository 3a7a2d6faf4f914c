/*
 * Opens sounds through the audio kit, polls the ones that open in the background, and plays
 * channels on them, buffering what callers set until a kit channel exists. A handle or channel
 * value holds a counted record whose target pointer is cleared when the instance behind it goes,
 * so old values answer null instead of dangling. GetHandle makes or reuses an instance, Update
 * moves it from loading to loaded and starts its waiting channels, and the kit's end callback
 * deletes a channel instance. Sounds leave through DisposeSound, which only queues them; a later
 * Update deletes them. The manager's lists are changed on the main thread, and loops over them
 * walk copies, because nearly every step can remove entries.
 */
#include "Runtime/Audio/sound/SoundManager.h"
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioKitReport.h"
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "Runtime/Utilities/StringFormat.h"

using namespace audiokit;

namespace
{
constexpr const char* kChannelReportPath = "Runtime/Audio/sound/SoundChannel";
constexpr const char* kManagerReportPath = "Runtime/Audio/sound/SoundManager";
// Both type texts are hashed into user-data tags and stored beside them as typeText. The two texts
// must differ, since the tag is what tells a channel's record from a sound's.
constexpr const char* kChannelTypeText =
    "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundChannelInstance]";
constexpr const char* kHandleTypeText =
    "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundHandle::Instance]";

// Passes the kit's result on to the reporter and hands its return value back, so a call can be
// reported and compared with kOK in one expression.
int32_t ReportAt(const char* path, int32_t result, int line, const char* call)
{
    return ReportAudioKitResult(path, result, line, call);
}

// Erases the first match and does nothing when the item is absent, so callers may try lists that
// might not hold it.
template <class T> void Remove(std::vector<T*>& list, T* item)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        list.erase(it);
}

template <class T> bool Contains(const std::vector<T*>& list, const T* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Log lines take 0 as the object ID when a sound has no clip.
int32_t ClipInstanceID(const AudioClip* clip)
{
    return clip != nullptr ? clip->GetInstanceID() : 0;
}

// The subsound `index` of `sound`, or null when it has none.
Sound* FindSubsound(Sound* sound, int32_t index)
{
    // The index is not checked here. When the kit has no subsounds or refuses the index, the
    // answer is null, and callers take that to mean that the container itself is the playable
    // sound.
    int32_t count = 0;
    if (ReportAt(kManagerReportPath, sound->getNumSubSounds(&count), __LINE__,
                 "sound->getNumSubSounds(&count)") != kOK ||
        count == 0)
        return nullptr;
    Sound* subsound = nullptr;
    if (sound->getSubSound(index, &subsound) != kOK)
        return nullptr;
    return subsound;
}
} // namespace

// Macros rather than functions, so that __LINE__ and the text of the call are those of the calling
// place.
#define SK_REPORT_CHANNEL(call) ReportAt(kChannelReportPath, (call), __LINE__, #call)
#define SK_REPORT_MANAGER(call) ReportAt(kManagerReportPath, (call), __LINE__, #call)

// Logs the function's signature and aborts when called on another thread; execution does not
// continue past a failed check.
void RequireMainThread(const char* function)
{
    if (CurrentThread::IsMainThread())
        return;
    const EngineString text = Format(kMainThreadOnlyFormat, function);
    LogMessage(text.c_str(), 0, __FILE__, __LINE__, kLogModeError);
    std::abort();
}

uint32_t SoundChannelInstanceUserDataTag()
{
    // Computed on the first call and kept. The setter and the checker of a record both go through
    // this function, so they compare the same value.
    static const uint32_t tag = ComputeCRC32(kChannelTypeText);
    return tag;
}

uint32_t SoundHandleInstanceUserDataTag()
{
    static const uint32_t tag = ComputeCRC32(kHandleTypeText);
    return tag;
}

// Drops one reference, and the holder that takes the count from 1 to 0 deletes the record. The
// acquire-release order makes earlier writes by other holders visible before the delete. The
// record can outlive its target, which is why owners clear `target` before they release their own
// reference.
void SoundWeakRecord::Release()
{
    if (count.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

// Main thread only. Null while there is no audio manager, so callers test the result.
SoundManager* GetSoundManager()
{
    RequireMainThread("SoundManager *GetSoundManager()");
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetSoundManager() : nullptr;
}

// ---- SoundChannel

SoundChannel::SoundChannel(SoundChannelInstance* instance)
{
    // A null instance gives an empty channel, which holds no record and answers null from
    // GetInstance.
    if (instance != nullptr)
    {
        m_Record = instance->GetRecord();
        m_Record->Retain();
    }
}

SoundChannel::SoundChannel(const SoundChannel& other) : m_Record(other.m_Record)
{
    if (m_Record != nullptr)
        m_Record->Retain();
}

// Retains the new record before releasing the old one. Two values that already share a record
// return early, and the count stays as it is.
SoundChannel& SoundChannel::operator=(const SoundChannel& other)
{
    if (m_Record == other.m_Record)
        return *this;
    if (other.m_Record != nullptr)
        other.m_Record->Retain();
    SoundWeakRecord* old = m_Record;
    m_Record = other.m_Record;
    if (old != nullptr)
        old->Release();
    return *this;
}

SoundChannel::~SoundChannel()
{
    Release();
}

void SoundChannel::Release()
{
    if (m_Record != nullptr)
        m_Record->Release();
    m_Record = nullptr;
}

// Null for an empty channel and also once the instance is destroyed, because its destructor clears
// the record's target.
SoundChannelInstance* SoundChannel::GetInstance() const
{
    return m_Record != nullptr ? static_cast<SoundChannelInstance*>(m_Record->target) : nullptr;
}

// Adds the thread check to GetInstance but no null check: the pointer is null once the channel has
// ended, so test the value before going through it.
SoundChannelInstance* SoundChannel::operator->() const
{
    RequireMainThread("SoundChannelInstance *SoundChannel::operator->() const");
    return GetInstance();
}

// ---- SoundHandle

SoundHandle::SoundHandle(Instance* instance)
{
    if (instance != nullptr)
    {
        m_Record = instance->m_Record;
        m_Record->Retain();
    }
}

SoundHandle::SoundHandle(const SoundHandle& other) : m_Record(other.m_Record)
{
    if (m_Record != nullptr)
        m_Record->Retain();
}

// Besides swapping records, gives the old sound the chance to be disposed if this was its last
// handle.
SoundHandle& SoundHandle::operator=(const SoundHandle& other)
{
    if (m_Record == other.m_Record)
        return *this;
    if (other.m_Record != nullptr)
        other.m_Record->Retain();
    SoundWeakRecord* old = m_Record;
    m_Record = other.m_Record;
    if (old != nullptr)
    {
        // The target is read before the release, since releasing may delete the record.
        Instance* oldInstance = static_cast<Instance*>(old->target);
        old->Release();
        if (oldInstance != nullptr)
            oldInstance->ReleaseIfNotReferenced();
    }
    return *this;
}

SoundHandle::~SoundHandle()
{
    Release();
}

// Empties this handle first, then drops the reference, then asks the instance whether anyone still
// refers to it. The order matters: the instance judges by the record's count, so this handle's
// reference must be gone by then.
void SoundHandle::Release()
{
    if (m_Record == nullptr)
        return;
    SoundWeakRecord* old = m_Record;
    m_Record = nullptr;
    Instance* instance = static_cast<Instance*>(old->target);
    old->Release();
    if (instance != nullptr)
        instance->ReleaseIfNotReferenced();
}

SoundHandle::Instance* SoundHandle::GetInstance() const
{
    return m_Record != nullptr ? static_cast<Instance*>(m_Record->target) : nullptr;
}

SoundHandle::Instance* SoundHandle::operator->() const
{
    RequireMainThread("SoundHandleAPI *SoundHandle::operator->() const");
    return GetInstance();
}

// An empty handle and one whose sound is gone both answer kSoundLoadNone.
int32_t SoundHandle::GetLoadState() const
{
    const Instance* instance = GetInstance();
    return instance != nullptr ? instance->m_LoadState : kSoundLoadNone;
}

// Length in milliseconds. Only the loaded state guarantees that m_Sound is set, so a sound still
// opening, a failed one and an empty handle all give 0.
float SoundHandle::GetLengthMS() const
{
    const Instance* instance = GetInstance();
    if (instance == nullptr || instance->m_LoadState != kSoundLoadLoaded)
        return 0.0f;
    uint32_t length = 0;
    if (SK_REPORT_MANAGER(instance->m_Sound->getLength(&length, kTimeUnitMS)) != kOK)
        return 0.0f;
    return float(length);
}

// The default sample frequency of the kit sound, or 0 under the same conditions as GetLengthMS.
float SoundHandle::GetFrequency() const
{
    const Instance* instance = GetInstance();
    if (instance == nullptr || instance->m_LoadState != kSoundLoadLoaded)
        return 0.0f;
    float frequency = 0.0f;
    if (SK_REPORT_MANAGER(instance->m_Sound->getDefaults(&frequency, nullptr, nullptr, nullptr)) != kOK)
        return 0.0f;
    return frequency;
}

// Passes this handle by reference: for a sound that needs one kit sound per channel, the instance
// may point the handle at a different sound instance.
SoundChannel SoundHandle::CreateChannel(bool paused)
{
    RequireMainThread("SoundChannel SoundHandle::CreateChannel(bool)");
    Instance* instance = GetInstance();
    if (instance == nullptr)
        return SoundChannel();
    return instance->CreateChannel(*this, paused);
}

// ---- SoundHandle::Instance

SoundHandle::Instance::Instance()
{
    m_UserData.tag = SoundHandleInstanceUserDataTag();
    m_UserData.owner = this;
    m_UserData.typeText = kHandleTypeText;
    // The record starts with the instance's own reference. A count of 1 therefore means that no
    // handle is left, which ReleaseIfNotReferenced relies on.
    m_Record = new SoundWeakRecord;
    m_Record->target = this;
}

// Ends the channels first, then detaches the handles, and releases the kit sound last, so that no
// channel still plays on it when it goes.
SoundHandle::Instance::~Instance()
{
    // Works on a copy because stopping or deleting a channel removes it from m_Channels.
    const std::vector<SoundChannelInstance*> channels = m_Channels;
    for (SoundChannelInstance* channel : channels)
    {
        // An earlier round may have deleted this channel; the copied pointer may be used only
        // while the live list still holds it.
        if (!Contains(m_Channels, channel))
            continue;
        if (!channel->m_Stopped && channel->m_FMODChannel != nullptr)
            channel->Stop();
        // Stop can lead to the end callback, which deletes the channel itself, so membership is
        // checked once more before the delete.
        if (Contains(m_Channels, channel))
            delete channel;
    }
    // The record is already null when CreateFMODSound detached it on a failed creation.
    if (m_Record != nullptr)
    {
        m_Record->target = nullptr;
        m_Record->Release();
        m_Record = nullptr;
    }
    LeaveRing();
    // One release is enough. With a container in m_FSB, m_Sound is a subsound reached through it;
    // without one, m_Sound is the instance's own sound.
    if (m_FSB != nullptr)
        SK_REPORT_MANAGER(m_FSB->release());
    else if (m_Sound != nullptr)
        SK_REPORT_MANAGER(m_Sound->release());
    // Takes the instance off whichever manager list still has it, so that Update does not meet a
    // deleted pointer.
    if (AudioManager* manager = GetAudioManagerPtr())
        if (SoundManager* sounds = manager->GetSoundManager())
            sounds->Unlink(this);
    m_Channels.clear();
    m_Pending.clear();
}

// Inserts `other` right after this instance, having first taken it out of its former ring. With a
// ring A, B, the call A.JoinRing(C) gives A, C, B.
void SoundHandle::Instance::JoinRing(Instance* other)
{
    other->LeaveRing();
    other->m_RingNext = m_RingNext;
    other->m_RingPrevious = this;
    m_RingNext->m_RingPrevious = other;
    m_RingNext = other;
}

// Joins the two neighbours, then points the instance at itself. An instance alone is a ring of
// one, so the links need no null checks and leaving twice changes nothing.
void SoundHandle::Instance::LeaveRing()
{
    m_RingPrevious->m_RingNext = m_RingNext;
    m_RingNext->m_RingPrevious = m_RingPrevious;
    m_RingPrevious = m_RingNext = this;
}

// One polling step for a sound that opens in the background: container opening, then subsound
// opening, then loaded, or failed from either. In other states it does nothing. If the open state
// cannot be read, the state stays and the next Update asks again.
void SoundHandle::Instance::UpdateLoadState()
{
    if (m_LoadState == kSoundLoadSubsoundOpening)
    {
        int32_t open = 0;
        if (m_Sound == nullptr || m_Sound->getOpenState(&open) != kOK)
            return;
        if (open == kOpenStateReady)
        {
            // The user data leads from the kit sound back to this instance; it is set before the
            // state says loaded.
            SK_REPORT_MANAGER(m_Sound->setUserData(&m_UserData));
            m_LoadState = kSoundLoadLoaded;
        }
        else if (open == kOpenStateError)
            m_LoadState = kSoundLoadFailed;
    }
    else if (m_LoadState == kSoundLoadContainerOpening)
    {
        int32_t open = 0;
        if (m_FSB == nullptr || m_FSB->getOpenState(&open) != kOK)
            return;
        if (open == kOpenStateReady)
        {
            // The subsound has an open state of its own, so finding it only moves on to the next
            // stage; readiness is tested by the following call.
            m_Sound = FindSubsound(m_FSB, m_SubsoundIndex);
            m_LoadState = kSoundLoadSubsoundOpening;
            if (m_Sound == nullptr)
            {
                // Without a subsound the open container is what gets played. It moves from m_FSB
                // to m_Sound, leaving one owner pointer, so the destructor releases it once.
                m_LoadState = kSoundLoadLoaded;
                m_Sound = m_FSB;
                m_FSB = nullptr;
                SK_REPORT_MANAGER(m_Sound->setUserData(&m_UserData));
            }
        }
        else if (open == kOpenStateError)
            m_LoadState = kSoundLoadFailed;
    }
}

// Gives a playing channel when the sound is loaded, a buffered one while it is still opening, and
// an empty one on failure. `handle` goes in and out: it can come back pointing at another
// instance, and the new channel keeps a copy of it.
SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle& handle, bool paused)
{
    if (m_LoadState == kSoundLoadFailed)
        return SoundChannel();
    // A disposed sound only waits for deletion by Update, so nothing new may start on it.
    if (m_Disposed)
    {
        SK_LOG_ERROR(kSoundPlayDisposedMessage);
        return SoundChannel();
    }
    SoundManager* manager = GetSoundManager();
    if (manager == nullptr)
        return SoundChannel();
    // With this flag a kit sound serves one channel at a time. The first channel uses this
    // instance; a second one asked for while the first exists gets an instance of its own, forced
    // new so that GetHandle does not answer with this one again.
    if ((m_Flags & kSoundFlagSoundPerChannel) != 0 && !m_Channels.empty())
    {
        SoundHandle further = manager->GetHandle(m_Resource, m_SubsoundIndex, m_Mode, m_Flags, m_Clip, true);
        Instance* other = further.GetInstance();
        if (other == nullptr)
            return SoundChannel();
        JoinRing(other);
        if (other->m_LoadState == kSoundLoadFailed)
        {
            manager->DisposeSound(other);
            return SoundChannel();
        }
        // The caller follows the new instance. This one stays referenced through the handles its
        // existing channels hold.
        handle = further;
        // Goes one level deep at most: the new instance has no channels yet, so the same test in
        // the inner call is false.
        if (other->m_LoadState == kSoundLoadLoaded)
            return other->CreateChannel(handle, paused);
        // The new sound is still opening. The channel goes on m_Pending, from which StartPending
        // takes it, and on m_Channels, through which the instance ends it.
        SoundChannelInstance* buffered = new SoundChannelInstance(handle, paused);
        other->m_Pending.push_back(buffered);
        other->m_Channels.push_back(buffered);
        return SoundChannel(buffered);
    }
    if (m_LoadState != kSoundLoadLoaded)
    {
        // Until the sound is loaded, the instance collects settings in its members, and
        // StartPending plays it later.
        SoundChannelInstance* buffered = new SoundChannelInstance(handle, paused);
        m_Pending.push_back(buffered);
        m_Channels.push_back(buffered);
        return SoundChannel(buffered);
    }
    SoundChannelInstance* instance = new SoundChannelInstance(handle, paused);
    SoundChannel channel(instance);
    Channel* kitChannel = nullptr;
    // Started paused, so that volume, pitch, position and the rest are in place before anything is
    // heard. SetFMODChannel then sets the pause state the caller wanted.
    const Result result = manager->GetSystem()->playSound(-1, m_Sound, true, &kitChannel);
    if (result == kOK && kitChannel != nullptr)
    {
        m_Channels.push_back(instance);
        instance->SetFMODChannel(kitChannel);
        return channel;
    }
    // A stream that is not ready gives a warning, not an empty result: the channel is kept as
    // pending and its setters go on buffering.
    if (result == kErrNotReady)
    {
        const EngineString text = Format(kSoundStreamOverloadFormat, ErrorString(result));
        LogMessage(text.c_str(), 0, __FILE__, __LINE__, kLogModeWarning, ClipInstanceID(m_Clip));
        m_Pending.push_back(instance);
        m_Channels.push_back(instance);
        return channel;
    }
    // Running out of channels is logged as a warning, other failures as an error with the kit's
    // text.
    if (result == kErrChannelAlloc)
        LogMessage(kSoundOutOfChannelsMessage, 0, __FILE__, __LINE__, kLogModeWarning,
                   ClipInstanceID(m_Clip));
    else
    {
        const EngineString text = Format(kSoundPlayFailedFormat, ErrorString(result));
        LogMessage(text.c_str(), 0, __FILE__, __LINE__, kLogModeError, ClipInstanceID(m_Clip));
    }
    // The sound's own lists never took this instance. The manager's list did, in the constructor,
    // and the destructor takes it off again.
    channel.Release();
    delete instance;
    return SoundChannel();
}

// Disposes the sound when only the instance's own reference remains. With two handles the count is
// 3, and it is back at 1 after both are released. A sound that is still opening is left alone
// here.
void SoundHandle::Instance::ReleaseIfNotReferenced()
{
    if (m_Record != nullptr && m_Record->count.load() == 1 &&
        (m_LoadState == kSoundLoadLoaded || m_LoadState == kSoundLoadFailed))
        if (SoundManager* manager = GetSoundManager())
            manager->DisposeSound(this);
}

// Ends the sound for everyone, even while handles still refer to it: the channels stop, the
// handles answer null from then on, and the instance is queued for deletion.
void SoundHandle::Instance::Dispose()
{
    // Holds the count at 2 or more while channels stop. Otherwise the last channel's handle could
    // bring it to 1 and trigger ReleaseIfNotReferenced in the middle of this method.
    SoundHandle self(this);
    const std::vector<SoundChannelInstance*> channels = m_Channels;
    for (SoundChannelInstance* channel : channels)
        if (Contains(m_Channels, channel))
            channel->Stop();
    if (m_Record != nullptr)
    {
        // The target is cleared before `self` is destroyed, so that handle's release finds no
        // instance and only drops the record.
        m_Record->target = nullptr;
        m_Record->Release();
        m_Record = nullptr;
    }
    LeaveRing();
    if (SoundManager* manager = GetSoundManager())
        manager->DisposeSound(this);
}

// ---- SoundChannelInstance

SoundChannelInstance::SoundChannelInstance(const SoundHandle& handle, bool paused) : m_Handle(handle)
{
    // The kit hands this record back as an untyped pointer; the callback checks the tag before it
    // trusts the owner field.
    m_UserData.tag = SoundChannelInstanceUserDataTag();
    m_UserData.owner = this;
    m_UserData.typeText = kChannelTypeText;
    m_Paused = paused;
    m_Record = new SoundWeakRecord;
    m_Record->target = this;
    // The manager's list covers buffered channels as well as playing ones; Update and the
    // manager's destructor walk it.
    if (AudioManager* manager = GetAudioManagerPtr())
        if (SoundManager* sounds = manager->GetSoundManager())
            sounds->m_Channels.push_back(this);
}

// Tells the source, leaves the lists, cuts the tie to the kit channel, and lets go of the sound at
// the end. The record stays attached during the first step, so the source receives a channel value
// that still resolves.
SoundChannelInstance::~SoundChannelInstance()
{
    if (m_Source != nullptr)
    {
        AudioSource* source = m_Source;
        // Cleared before the call, so that a nested stop does not notify the source a second time.
        m_Source = nullptr;
        AudioSourceChannelStopped(source, SoundChannel(this));
    }
    if (SoundHandle::Instance* sound = m_Handle.GetInstance())
    {
        Remove(sound->m_Channels, this);
        Remove(sound->m_Pending, this);
    }
    if (AudioManager* manager = GetAudioManagerPtr())
        if (SoundManager* sounds = manager->GetSoundManager())
            Remove(sounds->m_Channels, this);
    // A callback that still arrives for this kit channel then finds null user data and returns
    // without touching the deleted instance.
    if (m_FMODChannel != nullptr)
        m_FMODChannel->setUserData(nullptr);
    // From here on, channel values held elsewhere answer null.
    m_Record->target = nullptr;
    m_Record->Release();
    m_Record = nullptr;
    // Comes last because it may dispose the sound, which by now must no longer list this channel.
    m_Handle.Release();
}

int32_t SoundChannelInstance::Report(int32_t result, int line, const char* call) const
{
    return ReportAt(kChannelReportPath, result, line, call);
}

// Pending means waiting on the sound's m_Pending list, not merely lacking a kit channel.
bool SoundChannelInstance::IsPending() const
{
    const SoundHandle::Instance* sound = m_Handle.GetInstance();
    return sound != nullptr && Contains(sound->m_Pending, this);
}

// The common tail of the setters, which store the value in a member first. Without a kit channel
// it marks the bits for ApplyParameterBuffer and reports success; with one it clears the marks and
// evaluates `direct`. Both branches return from the calling method, so nothing placed after the
// macro runs.
#define SK_BUFFER(bits, direct)                                                                              \
    do                                                                                                       \
    {                                                                                                        \
        if (m_FMODChannel == nullptr)                                                                        \
        {                                                                                                    \
            m_Mask |= (bits) | kBitPending;                                                                  \
            return kOK;                                                                                      \
        }                                                                                                    \
        m_Mask &= ~(bits);                                                                                   \
        return Report((direct), __LINE__, #direct);                                                          \
    } while (false)

// A null argument leaves the stored value as it was. The kit still receives both vectors, so
// changing the position alone sends the last known velocity along.
int32_t SoundChannelInstance::set3DAttributes(const Vector* position, const Vector* velocity)
{
    uint32_t bits = 0;
    if (position != nullptr)
    {
        m_Position3D = *position;
        bits |= kBitPosition;
    }
    if (velocity != nullptr)
    {
        m_Velocity3D = *velocity;
        bits |= kBitVelocity;
    }
    SK_BUFFER(bits, m_FMODChannel->set3DAttributes(&m_Position3D, &m_Velocity3D));
}

int32_t SoundChannelInstance::set3DConeOrientation(const Vector* orientation)
{
    if (orientation != nullptr)
        m_ConeOrientation = *orientation;
    SK_BUFFER(kBitConeOrientation, m_FMODChannel->set3DConeOrientation(&m_ConeOrientation));
}

int32_t SoundChannelInstance::set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume)
{
    m_ConeInside = insideAngle;
    m_ConeOutside = outsideAngle;
    m_ConeOutsideVolume = outsideVolume;
    SK_BUFFER(kBitConeSettings | kBitConeOutside,
              m_FMODChannel->set3DConeSettings(m_ConeInside, m_ConeOutside, m_ConeOutsideVolume));
}

int32_t SoundChannelInstance::set3DDopplerLevel(float level)
{
    m_DopplerLevel = level;
    // The kit computes no Doppler shift of its own (the source sets the pitch): the level is
    // only recorded.
    if (m_FMODChannel == nullptr)
        m_Mask |= kBitDopplerLevel | kBitPending;
    else
        m_Mask &= ~kBitDopplerLevel;
    return kOK;
}

int32_t SoundChannelInstance::set3DMinMaxDistance(float minDistance, float maxDistance)
{
    m_MinDistance = minDistance;
    m_MaxDistance = maxDistance;
    // The members keep the values as given, while the direct call gets 0 <= min <= max: (5, 3) is
    // sent as (5, 5), and (-1, -4) as (0, 0).
    const float sentMin = std::max(minDistance, 0.0f);
    const float sentMax = std::max(maxDistance, sentMin);
    SK_BUFFER(kBitMinMax | kBitMax, m_FMODChannel->set3DMinMaxDistance(sentMin, sentMax));
}

int32_t SoundChannelInstance::set3DPanLevel(float level)
{
    // The stored level stays unclamped; only the value sent in the direct call is limited, so 1.5
    // is stored and 1 is sent.
    m_PanLevel = level;
    SK_BUFFER(kBitPanLevel, m_FMODChannel->set3DPanLevel(std::clamp(level, 0.0f, 1.0f)));
}

int32_t SoundChannelInstance::set3DSpread(float degrees)
{
    m_Spread = degrees;
    SK_BUFFER(kBitSpread, m_FMODChannel->set3DSpread(std::clamp(degrees, 0.0f, 360.0f)));
}

int32_t SoundChannelInstance::setChannelGroup(ChannelGroup* group)
{
    m_Group = group;
    SK_BUFFER(kBitGroup, m_FMODChannel->setChannelGroup(m_Group));
}

int32_t SoundChannelInstance::setDelay(DelayType type, uint32_t high, uint32_t low)
{
    // Also guards the arrays: the type is the index into m_DelayHigh and m_DelayLow.
    if (type < 0 || type > 3)
        return kErrInvalidParam;
    m_DelayHigh[type] = high;
    m_DelayLow[type] = low;
    // Each type has one bit for its high word and one for its low word, at the base plus the type.
    // They are marked and cleared together.
    const uint32_t bits = (1u << (uint32_t(kBitDelayHighBase) + uint32_t(type))) |
                          (1u << (uint32_t(kBitDelayLowBase) + uint32_t(type)));
    if (type == 3)
    {
        // The kit has no DSP-clock pause: the words are kept and answered by getDelay.
        if (m_FMODChannel == nullptr)
            m_Mask |= bits | kBitPending;
        return kOK;
    }
    SK_BUFFER(bits, m_FMODChannel->setDelay(type, high, low));
}

int32_t SoundChannelInstance::setMute(bool mute)
{
    m_MuteValue = mute;
    SK_BUFFER(kBitMute, m_FMODChannel->setMute(mute));
}

int32_t SoundChannelInstance::setPan(float pan)
{
    m_PanValue = pan;
    SK_BUFFER(kBitPan, m_FMODChannel->setPan(pan));
}

int32_t SoundChannelInstance::setPriority(int32_t priority)
{
    m_Priority = priority;
    SK_BUFFER(kBitPriority, m_FMODChannel->setPriority(priority));
}

int32_t SoundChannelInstance::setReverbProperties(int32_t room)
{
    m_ReverbRoom = room;
    SK_BUFFER(kBitReverb, m_FMODChannel->setReverbSend(0, room));
}

int32_t SoundChannelInstance::setCallback(ChannelCallback callback)
{
    m_Callback = callback;
    SK_BUFFER(kBitCallback, m_FMODChannel->setCallback(callback));
}

// Buffers like the other setters, but the loop flag has to be turned into a kit mode, and the
// result is returned without a report.
int32_t SoundChannelInstance::SetLoop(bool loop)
{
    m_LoopValue = loop;
    if (m_FMODChannel == nullptr)
    {
        m_Mask |= kBitLoop | kBitPending;
        return kOK;
    }
    m_Mask &= ~kBitLoop;
    return m_FMODChannel->setMode(loop ? kModeLoopNormal : kModeLoopOff);
}

int32_t SoundChannelInstance::SetPositionPCM(uint32_t position)
{
    m_PositionPCM = position;
    // A position in samples and one in milliseconds exclude each other. Both marks go first, so an
    // older buffered position cannot be applied over the new one.
    m_Mask &= ~(kBitPositionPCM | kBitPositionMS);
    if (m_FMODChannel == nullptr)
    {
        m_Mask |= kBitPositionPCM | kBitPending;
        return kOK;
    }
    const Result result = m_FMODChannel->setPosition(position, kTimeUnitPCM);
    // The kit cannot seek yet: the position stays marked and Update tries again. The caller still
    // gets kErrNotReady, which is not reported as an error.
    if (result == kErrNotReady)
        m_Mask |= kBitPositionPCM | kBitPending;
    else
        Report(result, __LINE__, "result");
    return result;
}

bool SoundChannelInstance::isPlaying()
{
    bool playing = false;
    return m_FMODChannel != nullptr && m_FMODChannel->isPlaying(&playing) == kOK && playing;
}

// A channel without a kit channel, or one the kit cannot answer for, counts as virtual.
bool SoundChannelInstance::isVirtual()
{
    bool isVirtual = true;
    if (m_FMODChannel == nullptr || m_FMODChannel->isVirtual(&isVirtual) != kOK)
        return true;
    return isVirtual;
}

// Answers from the kit when it can, otherwise with the last position set through SetPositionPCM.
uint32_t SoundChannelInstance::GetPositionPCM()
{
    uint32_t position = m_PositionPCM;
    if (m_FMODChannel != nullptr && m_FMODChannel->getPosition(&position, kTimeUnitPCM) != kOK)
        return m_PositionPCM;
    return position;
}

uint32_t SoundChannelInstance::GetPositionMS()
{
    uint32_t position = m_PositionMS;
    if (m_FMODChannel != nullptr && m_FMODChannel->getPosition(&position, kTimeUnitMS) != kOK)
        return m_PositionMS;
    return position;
}

// Answered from the members, not the kit, so it works before a kit channel exists and for type 3
// as well.
int32_t SoundChannelInstance::getDelay(DelayType type, uint32_t* high, uint32_t* low) const
{
    if (type < 0 || type > 3)
        return kErrInvalidParam;
    if (high != nullptr)
        *high = m_DelayHigh[type];
    if (low != nullptr)
        *low = m_DelayLow[type];
    return kOK;
}

int32_t SoundChannelInstance::get3DConeOrientation(Vector* orientation) const
{
    if (orientation != nullptr)
        *orientation = m_ConeOrientation;
    return kOK;
}

// With a kit channel, refreshes the stored value first; if that fails, the error is returned and
// `room` is not written. Without one, answers the buffered value.
int32_t SoundChannelInstance::getReverbProperties(int32_t* room)
{
    if (m_FMODChannel != nullptr)
    {
        const Result result = m_FMODChannel->getReverbSend(0, &m_ReverbRoom);
        if (result != kOK)
            return result;
    }
    if (room != nullptr)
        *room = m_ReverbRoom;
    return kOK;
}

void SoundChannelInstance::UpdateVolume()
{
    if (m_FMODChannel == nullptr)
        return;
    float volume = m_Volume;
    if ((m_InstanceFlags & 1u) != 0)
        volume *= m_OneShotVolumeScale;
    Report(m_FMODChannel->setVolume(volume), __LINE__, "m_FMODChannel->setVolume(volume)");
}

// The kit takes a frequency, not a pitch factor. With a base of 44100 Hz, pitch 2 and Doppler
// pitch 0.5, it is sent 44100. The base is read in SetFMODChannel, so it must be known before this
// runs.
void SoundChannelInstance::UpdatePitch()
{
    if (m_FMODChannel == nullptr)
        return;
    Report(m_FMODChannel->setFrequency(m_Pitch * m_DopplerPitch * m_BaseFrequency), __LINE__,
           "m_FMODChannel->setFrequency(m_Pitch * m_DopplerPitch * m_BaseFrequency)");
}

void SoundChannelInstance::UpdatePauseState()
{
    if (m_FMODChannel == nullptr)
        return;
    Report(m_FMODChannel->setPaused(m_Paused), __LINE__, "m_FMODChannel->setPaused(m_Paused)");
}

// A pending channel has no kit channel and gets no end callback, so the source is told here and
// m_Stopped makes StartPending skip it. A playing one is stopped in the kit, whose end callback
// deletes this instance. Callers that go on afterwards must check their lists before they use the
// pointer again.
void SoundChannelInstance::Stop()
{
    RequireMainThread("void SoundChannelInstance::Stop()");
    if (IsPending())
    {
        if (m_Source != nullptr)
        {
            AudioSource* source = m_Source;
            m_Source = nullptr;
            AudioSourceChannelStopped(source, SoundChannel(this));
        }
        m_Stopped = true;
    }
    if (m_FMODChannel != nullptr)
    {
        // A channel that ended already waits for its end callback: nothing to stop.
        const Result result = m_FMODChannel->stop();
        if (result != kErrChannelStolen)
            Report(result, __LINE__, "m_FMODChannel->stop()");
    }
}

// Retries a position the kit refused earlier. The mark is cleared only on success, so the attempt
// repeats with each manager update.
void SoundChannelInstance::Update()
{
    if (m_FMODChannel == nullptr)
        return;
    if ((m_Mask & kBitPositionPCM) != 0 && m_FMODChannel->setPosition(m_PositionPCM, kTimeUnitPCM) == kOK)
        m_Mask &= ~kBitPositionPCM;
    if ((m_Mask & kBitPositionMS) != 0 && m_FMODChannel->setPosition(m_PositionMS, kTimeUnitMS) == kOK)
        m_Mask &= ~kBitPositionMS;
}

// Binds a kit channel to this instance. The user data is set before the callback, since the
// callback finds the instance through it, and the base frequency is read before the buffered pitch
// is applied.
void SoundChannelInstance::SetFMODChannel(Channel* channel)
{
    m_FMODChannel = channel;
    if (channel != nullptr)
    {
        Report(channel->setUserData(&m_UserData), __LINE__, "m_FMODChannel->setUserData(&m_UserData)");
        Report(channel->setCallback(&KitChannelCallback), __LINE__,
               "m_FMODChannel->setCallback(FMODChannelCallback)");
        Report(channel->getFrequency(&m_BaseFrequency), __LINE__,
               "m_FMODChannel->getFrequency(&m_BaseFrequency)");
    }
    ApplyBufferedParameters();
}

// Brings a fresh kit channel to the state the caller has built up. The pause state is sent after
// the parameters, volume and pitch, because the channel was started paused and may become audible
// at that moment.
void SoundChannelInstance::ApplyBufferedParameters()
{
    if (m_FMODChannel == nullptr)
        return;
    ApplyParameterBuffer();
    UpdateVolume();
    UpdatePitch();
    UpdatePauseState();
    if (m_Source != nullptr)
        AudioSourceEffectsChanged(m_Source);
}

// Sends each marked member to the kit and clears its mark. kBitPending stands for the whole set:
// without it there is nothing to do, and values never set keep the kit's defaults.
void SoundChannelInstance::ApplyParameterBuffer()
{
    if ((m_Mask & kBitPending) == 0)
        return;
    m_Mask &= ~kBitPending;
    Channel* c = m_FMODChannel;
    // Apart from a position that is not ready, a failed call is reported and its mark cleared, so
    // it is not tried again.
    auto apply = [this](uint32_t bits, Result result, int line, const char* call)
    {
        if (s_ApplyTraceForTesting != nullptr)
            s_ApplyTraceForTesting(call);
        Report(result, line, call);
        // A position the kit cannot take yet stays marked for Update's retry.
        if (result == kErrNotReady && (bits & (kBitPositionPCM | kBitPositionMS)) != 0)
            return;
        m_Mask &= ~bits;
    };
// The kit call stands inside the condition, so it is made only when one of its bits is marked.
#define SK_APPLY(bits, call)                                                                                 \
    if ((m_Mask & (bits)) != 0)                                                                              \
    apply((bits), (call), __LINE__, #call)
    SK_APPLY(kBitMute, c->setMute(m_MuteValue));
    SK_APPLY(kBitCallback, c->setCallback(m_Callback));
    if ((m_Mask & kBitLoop) != 0)
    {
        c->setMode(m_LoopValue ? kModeLoopNormal : kModeLoopOff);
        m_Mask &= ~kBitLoop;
    }
    SK_APPLY(kBitPositionPCM, c->setPosition(m_PositionPCM, kTimeUnitPCM));
    SK_APPLY(kBitPositionMS, c->setPosition(m_PositionMS, kTimeUnitMS));
    SK_APPLY(kBitGroup, c->setChannelGroup(m_Group));
    SK_APPLY(kBitPriority, c->setPriority(m_Priority));
    SK_APPLY(kBitReverb, c->setReverbSend(0, m_ReverbRoom));
    // For type 3 just the marks are cleared; its words stay in the members.
    for (int32_t type = 1; type <= 3; ++type)
    {
        const uint32_t bits = (1u << (kBitDelayHighBase + type)) | (1u << (kBitDelayLowBase + type));
        if ((m_Mask & bits) == 0)
            continue;
        if (type != 3)
        {
            if (s_ApplyTraceForTesting != nullptr)
                s_ApplyTraceForTesting("c->setDelay(DelayType(type), m_DelayHigh[type], m_DelayLow[type])");
            Report(c->setDelay(DelayType(type), m_DelayHigh[type], m_DelayLow[type]), __LINE__,
                   "m_FMODChannel->setDelay(type, high, low)");
        }
        m_Mask &= ~bits;
    }
    SK_APPLY(kBitPan, c->setPan(m_PanValue));
    // One mark is enough to send both vectors, as in the direct setter.
    SK_APPLY(kBitPosition | kBitVelocity, c->set3DAttributes(&m_Position3D, &m_Velocity3D));
    SK_APPLY(kBitConeOrientation, c->set3DConeOrientation(&m_ConeOrientation));
    SK_APPLY(kBitConeSettings | kBitConeOutside,
             c->set3DConeSettings(m_ConeInside, m_ConeOutside, m_ConeOutsideVolume));
    // The level is not passed to the kit, so clearing the mark is all there is to do.
    m_Mask &= ~kBitDopplerLevel;
    SK_APPLY(kBitMinMax | kBitMax, c->set3DMinMaxDistance(m_MinDistance, m_MaxDistance));
    SK_APPLY(kBitPanLevel, c->set3DPanLevel(m_PanLevel));
    SK_APPLY(kBitSpread, c->set3DSpread(m_Spread));
#undef SK_APPLY
}

// The kit knows only its channel; the way back to the instance is the user data. Missing data,
// another tag or a null owner makes the call a no-op that answers kOK, as do types other than
// virtual voice and end.
Result SoundChannelInstance::KitChannelCallback(Channel* channel, int32_t type, void*, void*)
{
    void* data = nullptr;
    if (channel->getUserData(&data) != kOK || data == nullptr)
        return kOK;
    SoundUserData* record = static_cast<SoundUserData*>(data);
    // Sounds and channels use the same record struct, so the tag has to match before the owner is
    // cast to a channel instance.
    if (record->tag != SoundChannelInstanceUserDataTag() || record->owner == nullptr)
        return kOK;
    SoundChannelInstance* instance = static_cast<SoundChannelInstance*>(record->owner);
    if (type == kChannelCallbackVirtualVoice)
    {
        if (instance->m_Source != nullptr)
            AudioSourceEffectsChanged(instance->m_Source);
        return kOK;
    }
    if (type != kChannelCallbackEnd)
        return kOK;
    if (instance->m_Source != nullptr)
        AudioSourceEffectsChanged(instance->m_Source);
    // The tie is cut in both directions before the delete. With m_FMODChannel null, the destructor
    // leaves the ended kit channel alone.
    channel->setUserData(nullptr);
    instance->m_FMODChannel = nullptr;
    SoundHandle::Instance* sound = instance->m_Handle.GetInstance();
    // When a stream with a non-empty resource ends and its clip still holds this same handle, the
    // clip lets go of it. Otherwise the clip's reference would keep the sound loaded.
    if (sound != nullptr && (sound->m_Mode & kModeCreateStream) != 0 && sound->m_Resource.m_Size != 0 &&
        sound->m_Clip != nullptr && sound->m_Clip->GetSoundHandle() == instance->m_Handle)
        sound->m_Clip->ReleaseSoundHandle();
    // The destructor does the rest: it tells the source, leaves the lists and releases the sound
    // handle. `instance` must not be used after this.
    delete instance;
    return kOK;
}

// ---- SoundManager

namespace
{
// A plain function, because the callback list takes function pointers; it looks up the manager at
// the time of the call.
void ExitPlayModeCallback()
{
    if (SoundManager* manager = GetSoundManager())
        manager->OnExitPlayMode();
}
} // namespace

SoundManager::SoundManager(System* system) : m_System(system)
{
    EngineCallbacks::Get().exitPlayMode.Register(&ExitPlayModeCallback);
}

// Winds down in stages: wait for sounds that are opening, dispose the rest, flush the disposed
// ones, then delete channels that are left over.
SoundManager::~SoundManager()
{
    EngineCallbacks::Get().exitPlayMode.Unregister(&ExitPlayModeCallback);
    // At most 1000 rounds with a sleep of 1 ms or more after each, so a sound that never opens
    // cannot hold up shutdown for good.
    for (int guard = 0; !m_Loading.empty() && guard < 1000; ++guard)
    {
        Update();
        m_System->update();
        if (!m_Loading.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Sounds that never finish opening are released with the kit.
    for (SoundHandle::Instance* instance : std::vector<SoundHandle::Instance*>(m_Loading))
    {
        // Marked as failed so that Update deletes it from the disposed list; in an opening state
        // it would be polled instead, and the flush below would wait for it.
        instance->m_LoadState = kSoundLoadFailed;
        DisposeSound(instance);
    }
    // Dispose removes entries from m_Loaded, hence the copy and the membership check.
    for (SoundHandle::Instance* instance : std::vector<SoundHandle::Instance*>(m_Loaded))
        if (Contains(m_Loaded, instance))
            instance->Dispose();
    FlushDisposedSounds();
    for (SoundChannelInstance* channel : std::vector<SoundChannelInstance*>(m_Channels))
        if (Contains(m_Channels, channel))
            delete channel;
    m_Channels.clear();
    m_Loading.clear();
    m_Loaded.clear();
    m_Disposed.clear();
}

int32_t SoundManager::Report(int32_t result, int line, const char* call) const
{
    return ReportAt(kManagerReportPath, result, line, call);
}

void SoundManager::Unlink(SoundHandle::Instance* instance)
{
    Remove(m_Loading, instance);
    Remove(m_Loaded, instance);
    Remove(m_Disposed, instance);
}

// Gives the longer budget text only for a memory error with a non-zero budget and both figures
// readable; otherwise the general failure text. Sizes are shown in units of 1048576 bytes, so a
// budget of 67108864 appears as 64.
EngineString SoundManager::SoundCreateFailedText(const char* shown, int32_t result) const
{
    uint64_t budget = 0, used = 0;
    if (result != kErrMemory || m_System->getSampleMemoryBudget(&budget) != kOK || budget == 0 ||
        m_System->getSampleMemoryUsed(&used) != kOK)
        return Format(kSoundCreateFailedFormat, shown, ErrorString(result));
    constexpr double kMB = 1024.0 * 1024.0;
    return Format(kSoundOverBudgetFormat, shown, double(budget) / kMB, double(used) / kMB,
                  double(kMaxDecodedSamples * sizeof(float)) / kMB);
}

// Creates the kit sound and an instance to own it, but puts the instance on no list: on success
// the sound sits in m_FSB, and the caller passes the instance to IntegrateFMODSound. On failure
// `out` is null and nothing is left behind. `given` replaces `length` and `fileOffset`.
int32_t SoundManager::CreateFMODSound(SoundHandle::Instance** out, const char* nameOrData, uint32_t mode,
                                      AudioClip* clip, uint32_t length, uint32_t fileOffset,
                                      const CreateSoundInfo* given)
{
    if (out == nullptr)
        return kErrInvalidParam;
    CreateSoundInfo info;
    if (given != nullptr)
        info = *given;
    else
    {
        info.length = length;
        info.fileOffset = fileOffset;
    }
    SoundHandle::Instance* instance = new SoundHandle::Instance;
    instance->m_LoadState =
        (mode & kModeNonBlocking) != 0 ? kSoundLoadContainerOpening : kSoundLoadSubsoundOpening;
    instance->m_Mode = mode;
    instance->m_Clip = clip;
    // Taken before the sound is made. Afterwards the ID is looked up and compared with the
    // pointer, which does not touch a clip that may be gone.
    instance->m_ClipInstanceID = ClipInstanceID(clip);
    // Written to the local copy, so the caller's `given` stays unchanged.
    info.userData = &instance->m_UserData;
    Sound* sound = nullptr;
    Result result = m_System->createSound(nameOrData, mode, &info, &sound);
    // A format the suggested type did not fit: once more, letting the kit recognise the data.
    if (result == kErrFormat && info.suggestedSoundType != 0)
    {
        info.suggestedSoundType = 0;
        result = m_System->createSound(nameOrData, mode, &info, &sound);
    }
    // A script-fed clip's reader runs while its sound is made and may destroy the clip: the sound
    // then belongs to nobody.
    if (clip != nullptr && Object::IDToPointer(instance->m_ClipInstanceID) != clip)
    {
        // The sound was not yet stored in the instance, whose destructor would therefore not
        // release it.
        if (result == kOK)
            sound->release();
        instance->m_Record->target = nullptr;
        instance->m_Record->Release();
        instance->m_Record = nullptr;
        delete instance;
        *out = nullptr;
        return kErrInvalidHandle;
    }
    if (result != kOK)
    {
        // A sound read through its own file callbacks has a handle, not a text, as its name.
        const char* shown = info.fileOpen != nullptr ? (clip != nullptr ? clip->GetName() : "")
                            : nameOrData != nullptr  ? nameOrData
                                                     : "";
        LogMessage(SoundCreateFailedText(shown, result).c_str(), 0, __FILE__, __LINE__, kLogModeError);
        instance->m_Record->target = nullptr;
        instance->m_Record->Release();
        instance->m_Record = nullptr;
        delete instance;
        *out = nullptr;
        return result;
    }
    instance->m_FSB = sound;
    instance->m_Sound = nullptr;
    *out = instance;
    return kOK;
}

// A name starting with a slash or containing a colon is used as it is. Others are looked for in
// the data folder: "a/b.bin" with the folder "/app/Data" becomes "/app/Data/a/b.bin" if that is a
// regular file, and stays "a/b.bin" if not. File errors count as not found, since the error-code
// form does not throw.
EngineString SoundManager::ResolveResourceSource(const EngineString& source)
{
    if (source.empty() || source[0] == '/' || source.find(':') != EngineString::npos)
        return source;
    const EngineString folder = GetApplicationDataPath();
    if (folder.empty())
        return source;
    EngineString inData = folder;
    inData += "/";
    inData += source;
    std::error_code failed;
    return std::filesystem::is_regular_file(inData.c_str(), failed) ? inData : source;
}

// Returns an existing sound when a loaded, shareable one has the same resource, subsound and mode;
// otherwise creates one. Sounds still opening are not searched, so two requests in quick
// succession can give two instances. `forceNew` skips the search.
SoundHandle SoundManager::GetHandle(const StreamedResource& resource, int32_t subsoundIndex, uint32_t mode,
                                    uint32_t flags, AudioClip* clip, bool forceNew)
{
    RequireMainThread("SoundHandle SoundManager::GetHandle(const StreamedResource &, int, FMOD_MODE, UInt32, "
                      "SampleClip *, bool)");
    if (!forceNew)
        for (SoundHandle::Instance* instance : m_Loaded)
            if (instance->m_Resource == resource && instance->m_SubsoundIndex == subsoundIndex &&
                instance->m_Mode == mode && (instance->m_Flags & kSoundFlagShareable) != 0)
                return SoundHandle(instance);
    SoundHandle::Instance* instance = nullptr;
    const EngineString source = ResolveResourceSource(resource.m_Source);
    if (CreateFMODSound(&instance, source.c_str(), mode, clip, uint32_t(resource.m_Size),
                        uint32_t(resource.m_Offset)) != kOK)
        return SoundHandle();
    return IntegrateFMODSound(instance, resource, flags, subsoundIndex, kSoundLoadContainerOpening);
}

// For sounds that are themselves playable: there is no subsound lookup, and the instance counts as
// loaded at once. On failure `out` is emptied.
int32_t SoundManager::CreateSoundInternal(const char* nameOrData, uint32_t mode, const CreateSoundInfo* info,
                                          SoundHandle& out, uint32_t flags, AudioClip* clip)
{
    RequireMainThread("FMOD_RESULT SoundManager::CreateSoundInternal(const char *, FMOD_MODE, "
                      "FMOD_CREATESOUNDEXINFO *, SoundHandle &, UInt32, SampleClip *)");
    SoundHandle::Instance* instance = nullptr;
    const int32_t result = CreateFMODSound(&instance, nameOrData, mode, clip, 0, 0, info);
    if (result != kOK)
    {
        out = SoundHandle();
        return result;
    }
    // The sound moves from container to playable, so m_Sound is set as the loaded state requires
    // and the destructor still releases it once.
    instance->m_Sound = instance->m_FSB;
    instance->m_FSB = nullptr;
    out = IntegrateFMODSound(instance, StreamedResource(), flags, -1, kSoundLoadLoaded);
    return kOK;
}

// Completes an instance from CreateFMODSound and puts it on the list that matches its state:
// loaded ones can be shared, loading ones are polled by Update.
SoundHandle SoundManager::IntegrateFMODSound(SoundHandle::Instance* instance,
                                             const StreamedResource& resource, uint32_t flags,
                                             int32_t subsoundIndex, int32_t loadState)
{
    RequireMainThread("SoundHandle SoundManager::IntegrateFMODSound(SoundHandle::Instance *, const "
                      "StreamedResource &, UInt32, int, SoundHandle::LoadState)");
    // Without the non-blocking mode the container is already open. The subsound is taken here and
    // the instance goes straight to loaded, falling back to the container as UpdateLoadState does.
    if (loadState == kSoundLoadContainerOpening && (instance->m_Mode & kModeNonBlocking) == 0)
    {
        instance->m_Sound = FindSubsound(instance->m_FSB, subsoundIndex);
        if (instance->m_Sound == nullptr)
        {
            instance->m_Sound = instance->m_FSB;
            instance->m_FSB = nullptr;
        }
        loadState = kSoundLoadLoaded;
    }
    instance->m_Flags = flags;
    instance->m_SubsoundIndex = subsoundIndex;
    instance->m_LoadState = loadState;
    instance->m_Resource = resource;
    if (instance->m_Sound != nullptr)
        SK_REPORT_MANAGER(instance->m_Sound->setUserData(&instance->m_UserData));
    if (loadState == kSoundLoadLoaded)
        m_Loaded.push_back(instance);
    else
        m_Loading.push_back(instance);
    // The loop points go on the container when there is one.
    Sound* sound = instance->m_FSB != nullptr ? instance->m_FSB : instance->m_Sound;
    if (sound != nullptr && instance->m_Clip != nullptr && instance->m_Clip->m_CompressionFormat == 7)
    {
        // The loop end is the clip's length in samples plus the same 2112 at which the loop
        // starts: 2 s at 44100 Hz gives 88200 + 2112 = 90312.
        const uint32_t end =
            uint32_t(float(instance->m_Clip->m_Frequency) * instance->m_Clip->m_Length + 2112.0f);
        SK_REPORT_MANAGER(sound->setLoopPoints(2112, kTimeUnitPCM, end, kTimeUnitPCM));
    }
    return SoundHandle(instance);
}

// Turns an instance made earlier into a handle. If a loaded instance already has the same kit
// sound, that one is returned and the given instance is deleted, so the caller must not use its
// pointer afterwards.
SoundHandle SoundManager::GetHandleFromFMODSound(SoundHandle::Instance* instance, uint32_t flags,
                                                 AudioClip* clip)
{
    RequireMainThread("SoundHandle SoundManager::GetHandleFromFMODSound(SoundHandle::Instance *, UInt32, "
                      "SampleClip *)");
    if (instance == nullptr)
        return SoundHandle();
    Sound* sound = instance->m_FSB != nullptr ? instance->m_FSB : instance->m_Sound;
    if (sound == nullptr)
        return SoundHandle();
    for (SoundHandle::Instance* loaded : m_Loaded)
        if (loaded != instance && loaded->m_LoadState == kSoundLoadLoaded && loaded->m_Sound == sound)
        {
            // The kit sound is the loaded instance's: the given one goes without releasing it.
            instance->m_FSB = instance->m_Sound = nullptr;
            delete instance;
            return SoundHandle(loaded);
        }
    // Back to the container position, whichever field held the sound, because IntegrateFMODSound
    // looks for the subsound from m_FSB.
    instance->m_FSB = sound;
    instance->m_Sound = nullptr;
    if (clip != nullptr)
    {
        instance->m_Clip = clip;
        instance->m_ClipInstanceID = clip->GetInstanceID();
    }
    return IntegrateFMODSound(instance, StreamedResource(), flags, -1, kSoundLoadContainerOpening);
}

// Runs once a sound has finished opening: starts the channels that waited for it and moves it from
// the loading to the loaded list. If channels waited and all were stopped meanwhile, the sound is
// disposed instead.
void SoundManager::StartPending(SoundHandle::Instance& instance)
{
    const std::vector<SoundChannelInstance*> pending = instance.m_Pending;
    // A sound nobody has played yet stays loaded. With two waiting channels, one of them stopped,
    // it stays as well; with both stopped it goes.
    bool anyLive = pending.empty();
    for (SoundChannelInstance* channel : pending)
    {
        if (!Contains(instance.m_Pending, channel))
            continue;
        if (channel->m_Stopped)
        {
            // The stopped channel stays on m_Channels, so the instance's destructor still deletes
            // it.
            Remove(instance.m_Pending, channel);
            continue;
        }
        anyLive = true;
        Channel* kitChannel = nullptr;
        const Result result = m_System->playSound(-1, instance.m_Sound, true, &kitChannel);
        if (result == kOK && kitChannel != nullptr)
        {
            // Leaves the list before SetFMODChannel, so IsPending is already false when that call
            // notifies the source.
            Remove(instance.m_Pending, channel);
            channel->SetFMODChannel(kitChannel);
            continue;
        }
        const int32_t clipID = ClipInstanceID(instance.m_Clip);
        if (result == kErrChannelAlloc)
            LogMessage(kSoundOutOfChannelsMessage, 0, __FILE__, __LINE__, kLogModeWarning, clipID);
        else
        {
            const EngineString text =
                Format(result == kErrNotReady ? kSoundStreamOverloadFormat : kSoundPlayFailedFormat,
                       ErrorString(result));
            LogMessage(text.c_str(), 0, __FILE__, __LINE__,
                       result == kErrNotReady ? kLogModeWarning : kLogModeError, clipID);
        }
    }
    Remove(m_Loading, &instance);
    if (!anyLive)
    {
        // Put on the loaded list first; DisposeSound then takes it off and queues it.
        m_Loaded.push_back(&instance);
        DisposeSound(&instance);
    }
    else
        m_Loaded.push_back(&instance);
}

// One round of work: retry channel positions, advance opening sounds, delete disposed ones. Each
// loop walks a copy and checks the live list, since its steps can remove other entries.
void SoundManager::Update()
{
    RequireMainThread("void SoundManager::Update()");
    for (SoundChannelInstance* channel : std::vector<SoundChannelInstance*>(m_Channels))
        if (Contains(m_Channels, channel))
            channel->Update();
    for (SoundHandle::Instance* instance : std::vector<SoundHandle::Instance*>(m_Loading))
    {
        if (!Contains(m_Loading, instance))
            continue;
        instance->UpdateLoadState();
        if (instance->m_LoadState == kSoundLoadLoaded)
            StartPending(*instance);
        else if (instance->m_LoadState == kSoundLoadFailed)
            DisposeSound(instance);
    }
    for (SoundHandle::Instance* instance : std::vector<SoundHandle::Instance*>(m_Disposed))
    {
        if (!Contains(m_Disposed, instance))
            continue;
        // A sound is deleted only when its opening has ended either way. One disposed while still
        // opening is polled on until then.
        if (instance->m_LoadState == kSoundLoadLoaded || instance->m_LoadState == kSoundLoadFailed)
            delete instance;
        else
            instance->UpdateLoadState();
    }
}

// Blocks the main thread until the disposed list is empty, sleeping 10 ms per round. Both updates
// are needed: the kit's moves the opening along, and the manager's notices it and deletes. Sounds
// that other work disposes in the meantime are waited for too.
void SoundManager::FlushDisposedSounds()
{
    if (m_Disposed.empty())
        return;
    Update();
    m_System->update();
    while (!m_Disposed.empty())
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Update();
        m_System->update();
    }
}

// Queues the sound instead of deleting it, because callers may still be running inside one of its
// methods. The flag makes a second call do nothing, so an instance is queued once.
void SoundManager::DisposeSound(SoundHandle::Instance* instance)
{
    if (instance == nullptr || instance->m_Disposed)
        return;
    Remove(m_Loading, instance);
    Remove(m_Loaded, instance);
    m_Disposed.push_back(instance);
    instance->m_Disposed = true;
}

// Disposes every sound made from the clip's resource, then blocks until they are gone. The match
// is by resource, so sounds of another clip with an equal resource end too.
void SoundManager::UnloadClip(AudioClip* clip)
{
    RequireMainThread("void SoundManager::UnloadClip(const SampleClip *)");
    // Collected first, since Dispose changes both lists.
    std::vector<SoundHandle::Instance*> matches;
    for (SoundHandle::Instance* instance : m_Loading)
        if (instance->m_Resource == clip->m_Resource)
            matches.push_back(instance);
    for (SoundHandle::Instance* instance : m_Loaded)
        if (instance->m_Resource == clip->m_Resource)
            matches.push_back(instance);
    // The flag is checked in each round, as disposing one sound may already have queued another.
    for (SoundHandle::Instance* instance : matches)
        if (!instance->m_Disposed)
            instance->Dispose();
    FlushDisposedSounds();
    UnregisterModifiedClip(clip);
}

// Keeps the clip's instance ID, not its pointer, so the clip may be destroyed while listed. A clip
// is listed once.
void SoundManager::RegisterModifiedClip(AudioClip* clip)
{
    if (clip != nullptr && !IsModifiedClip(clip))
        m_ModifiedClips.push_back(clip->GetInstanceID());
}

void SoundManager::UnregisterModifiedClip(AudioClip* clip)
{
    if (clip != nullptr)
        m_ModifiedClips.erase(
            std::remove(m_ModifiedClips.begin(), m_ModifiedClips.end(), clip->GetInstanceID()),
            m_ModifiedClips.end());
}

bool SoundManager::IsModifiedClip(const AudioClip* clip) const
{
    return clip != nullptr && std::find(m_ModifiedClips.begin(), m_ModifiedClips.end(),
                                        clip->GetInstanceID()) != m_ModifiedClips.end();
}

void SoundManager::OnExitPlayMode()
{
    RequireMainThread("void SoundManager::OnExitPlayMode()");
    // Each step may change the list (and reloading may reach other clips): walk a copy and look
    // every clip up again.
    const std::vector<int32_t> clips = m_ModifiedClips;
    // Emptied before the walk, so a clip registered during a reload stays listed for the next
    // exit.
    m_ModifiedClips.clear();
    for (int32_t id : clips)
    {
        Object* object = Object::IDToPointer(id);
        // The clip may have been destroyed since it was registered, or the ID may belong to an
        // object of another kind.
        if (object == nullptr || !object->Is<AudioClip>())
            continue;
        AudioClip* clip = static_cast<AudioClip*>(object);
        // Clips that preload get their data back at once; the others just drop it.
        if (clip->m_PreloadAudioData)
            clip->Reload();
        else
            clip->UnloadAudioData();
    }
}
