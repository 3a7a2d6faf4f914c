// The system: kit-wide settings, the device profile, output selection, init and close, update and
// the delivery of channel callbacks, the factories of sounds, groups, units and reverbs.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include "Platform/AudioKit/AudioKitInternal.h"

namespace audiokit
{
namespace
{
// Both callbacks are null or both are set, as Memory_Initialize refuses a half pair. Null means
// that malloc and free serve the kit.
MemoryAllocCallback s_Alloc = nullptr;
MemoryFreeCallback s_Free = nullptr;
uint32_t s_DebugLevel = 0;
// Systems alive: the memory callbacks change only while none is (each block is freed by the
// callbacks it was made with).
std::atomic<int32_t> s_LiveSystems{0};

// Guards the profile and its generation. It is apart from the mix lock of a system because the
// profile is shared by every system and can be set before one exists.
std::mutex s_ProfileMutex;
std::vector<DeviceDriver> s_Profile;
uint64_t s_ProfileGeneration = 0;

// Copies the list and its generation under one lock, so the two belong together. Callers work on
// the copy and hold no lock while they do; a null generation is skipped.
std::vector<DeviceDriver> CurrentProfile(uint64_t* generation)
{
    std::lock_guard<std::mutex> lock(s_ProfileMutex);
    if (generation != nullptr)
        *generation = s_ProfileGeneration;
    return s_Profile;
}

// Tells who drives the mix. For these outputs init starts the output thread; for the others
// nothing is mixed until update runs a step itself.
bool IsRealTime(OutputType output)
{
    return output == kOutputNoSound || output == kOutputWavWriter || output == kOutputDevice;
}

// Not the opposite of IsRealTime: kOutputWavWriter is in both sets, while kOutputWavWriterNRT
// writes its file from update, one block per call.
bool WritesWav(OutputType output)
{
    return output == kOutputWavWriter || output == kOutputWavWriterNRT;
}

// The output that init would start for the selected one.
OutputType ResolveOutput(OutputType output, size_t driverCount)
{
    // Auto-detect falls back to no sound when the list is empty. A device output that was asked
    // for by name passes through unchanged, and init then fails on the empty list.
    if (output == kOutputAutoDetect)
        return driverCount > 0 ? kOutputDevice : kOutputNoSound;
    return output;
}

// Makes a group with its head unit and its mix buffer but links it nowhere: the caller adds it to
// state.groups, through which close deletes it, and sets its parent. The buffer length and output
// channels must be final before the call.
ChannelGroup::Node* NewGroup(System::State& state, const char* name)
{
    ChannelGroup::Node* node = new ChannelGroup::Node;
    node->system = state.self;
    node->self = new ChannelGroup(node);
    node->name = name != nullptr ? name : "";
    DSP::Unit* head = new DSP::Unit;
    head->system = state.self;
    head->self = new DSP(head);
    // The mixer type marks a unit that belongs to a group: DeleteUnit calls no release callback
    // for it and playDSP refuses it.
    head->type = kDSPTypeMixer;
    std::strncpy(head->description.name, "ChannelGroup", sizeof(head->description.name) - 1);
    head->ownerGroup = node;
    node->head = head;
    // One block of interleaved floats. With a buffer length of 1024 and 2 output channels that is
    // 1024 x 2 x 4 = 8192 bytes.
    node->buffer = static_cast<float*>(
        KitAlloc(size_t(state.bufferLength) * state.outputChannels * sizeof(float), kMemTypeDSPBuffer));
    std::memset(node->buffer, 0, size_t(state.bufferLength) * state.outputChannels * sizeof(float));
    return node;
}

// Puts a voice back in the pool. The units of its chain are detached, not deleted, since
// state.units owns them and they can be played again. Callers hold the mix lock.
void FreeVoice(Channel::Voice& voice)
{
    for (DSP::Unit* unit : voice.chain)
        unit->ownerVoice = nullptr;
    voice.chain.clear();
    voice.inUse = false;
    voice.ending = false;
    voice.sound = nullptr;
    voice.callback = nullptr;
    voice.userData = nullptr;
}
} // namespace

// Gives a custom unit its release callback while its state still exists, then deletes the public
// object and the unit. It takes the unit out of no list, so the caller must do that.
void DeleteUnit(DSP::Unit* unit)
{
    if (unit->type == kDSPTypeCustom && unit->description.release != nullptr)
        unit->description.release(&unit->state);
    delete unit->self;
    delete unit;
}

// The head unit is deleted here because it is not in state.units. Child groups are left alone, as
// each one has its own entry in state.groups.
void DeleteGroup(ChannelGroup::Node* node)
{
    KitFree(node->buffer, kMemTypeDSPBuffer);
    DeleteUnit(node->head);
    delete node->self;
    delete node;
}

// Frees a sound with its subsounds, depth first. It also cleans up after a failed createSound, so
// it has to cope with parts that were never made: KitFree ignores null and so does delete.
void DeleteSoundData(Sound::Data* data)
{
    for (Sound::Data* sub : data->subsounds)
        DeleteSoundData(sub);
    // Gives back what this sound added to the used-memory counter. A sound that was not counted
    // holds 0 here and leaves the counter as it is.
    if (data->countedBytes != 0)
        data->system->state()->sampleBytesUsed.fetch_sub(data->countedBytes, std::memory_order_relaxed);
    // The type must be the one the samples were allocated with, because the free callback of the
    // host receives it. That is why the sound remembers it.
    KitFree(data->pcm, data->memoryType);
    DeleteDecodedStream(data->decoded);
    delete data->user;
    delete data->self;
    delete data;
}

void* KitAlloc(size_t size, uint32_t type)
{
    if (s_Alloc != nullptr)
        return s_Alloc(uint32_t(size), type);
    return std::malloc(size);
}

// The type is passed on to the host's callback, so it must match the one given to KitAlloc. Null
// returns early and never reaches the callback.
void KitFree(void* pointer, uint32_t type)
{
    if (pointer == nullptr)
        return;
    if (s_Free != nullptr)
        s_Free(pointer, type);
    else
        std::free(pointer);
}

// Answers 0 for a mode outside the table, which setSpeakerMode uses as its validity test. Mode 5,
// for example, gives 6 channels.
int32_t SpeakerModeChannels(int32_t mode)
{
    static constexpr int32_t kChannels[kSpeakerModeCount] = {2, 1, 2, 4, 5, 6, 8, 2};
    return mode >= 0 && mode < kSpeakerModeCount ? kChannels[mode] : 0;
}

Result Memory_Initialize(void* pool, int32_t, MemoryAllocCallback alloc, MemoryReallocCallback,
                         MemoryFreeCallback free, uint32_t)
{
    if (pool != nullptr)
        return kErrUnsupported;
    if (s_LiveSystems.load() != 0)
        return kErrAlreadyInitialized;
    // The two must come as a pair, or blocks from one allocator would end up in the other's free.
    // Two nulls are valid and bring back malloc and free.
    if ((alloc == nullptr) != (free == nullptr))
        return kErrInvalidParam;
    s_Alloc = alloc;
    s_Free = free;
    return kOK;
}

Result Debug_SetLevel(uint32_t level)
{
    s_DebugLevel = level;
    return kOK;
}

Result Debug_GetLevel(uint32_t* level)
{
    if (level == nullptr)
        return kErrInvalidParam;
    *level = s_DebugLevel;
    return kOK;
}

// Replaces the whole list; a count of 0 or less empties it. The generation rises even if the new
// list equals the old one, and each system notices the difference in its next update.
void SetDeviceProfile(const DeviceDriver* drivers, int32_t count)
{
    std::lock_guard<std::mutex> lock(s_ProfileMutex);
    s_Profile.assign(drivers, drivers + std::max(count, 0));
    ++s_ProfileGeneration;
}

Result System_Create(System** system)
{
    if (system == nullptr)
        return kErrInvalidParam;
    *system = new System;
    return kOK;
}

System::System() : m_State(new State)
{
    m_State->self = this;
    // Starts from the current generation, so that the list as it was at creation is not reported
    // as a change later.
    CurrentProfile(&m_State->deviceGeneration);
    ++s_LiveSystems;
}

System::~System()
{
    delete m_State;
    // Counted down after the state is gone, so the memory callbacks cannot be changed while the
    // state is still being torn down.
    --s_LiveSystems;
}

// Closes, then deletes the object itself. A system that was never started can be released too, as
// close answers kOK for it. After success the pointer is dead.
Result System::release()
{
    // From inside a callback of the mix step the system stays (close refuses).
    if (close() != kOK)
        return kErrUnsupported;
    delete this;
    return kOK;
}

Result System::setFileSystem(FileOpenCallback open, FileCloseCallback close, FileReadCallback read,
                             FileSeekCallback seek, int32_t)
{
    // Open and read come together or not at all, and open also needs seek. Close may be null.
    // Passing null for all of them is accepted and clears the earlier set.
    if ((open == nullptr) != (read == nullptr) || (open != nullptr && seek == nullptr))
        return kErrInvalidParam;
    m_State->fileOpen = open;
    // Here close is the parameter, which hides the method of the same name.
    m_State->fileClose = close;
    m_State->fileRead = read;
    m_State->fileSeek = seek;
    return kOK;
}

Result System::getVersion(uint32_t* version)
{
    if (version == nullptr)
        return kErrInvalidParam;
    *version = kVersion;
    return kOK;
}

Result System::setStreamBufferSize(uint32_t size, uint32_t unit)
{
    if (size == 0 || unit == 0)
        return kErrInvalidParam;
    m_State->streamBufferSize = size;
    return kOK;
}

// Sets the limit and does nothing else: sounds that are already loaded stay. The value is a lone
// atomic, so it needs no mix lock.
Result System::setSampleMemoryBudget(uint64_t bytes)
{
    m_State->sampleBudget.store(bytes, std::memory_order_relaxed);
    return kOK;
}

Result System::getSampleMemoryBudget(uint64_t* bytes)
{
    if (bytes == nullptr)
        return kErrInvalidParam;
    *bytes = m_State->sampleBudget.load(std::memory_order_relaxed);
    return kOK;
}

Result System::getSampleMemoryUsed(uint64_t* bytes)
{
    if (bytes == nullptr)
        return kErrInvalidParam;
    *bytes = m_State->sampleBytesUsed.load(std::memory_order_relaxed);
    return kOK;
}

Result System::setCallback(SystemCallback callback)
{
    m_State->systemCallback = callback;
    return kOK;
}

Result System::set3DRolloffCallback(RolloffCallback callback)
{
    std::lock_guard<std::mutex> lock(m_State->mix);
    m_State->rolloff = callback;
    return kOK;
}

// Stores the wish; init resolves it into activeOutput. It is refused while the system runs because
// the thread and the wav file belong to the output that was started.
Result System::setOutput(OutputType output)
{
    if (m_State->initialized)
        return kErrOutputAllocated;
    if (output < kOutputAutoDetect || output > kOutputDevice || output == kOutputUnknown)
        return kErrInvalidParam;
    m_State->output = output;
    return kOK;
}

// Before init this answers the selected output, afterwards the one really started: auto-detect
// with an empty list reads back as kOutputNoSound once init has run.
Result System::getOutput(OutputType* output)
{
    if (output == nullptr)
        return kErrInvalidParam;
    *output = m_State->initialized ? m_State->activeOutput : m_State->output;
    return kOK;
}

Result System::setOutputFile(const char* path)
{
    if (m_State->initialized)
        return kErrOutputAllocated;
    m_State->outputFile = path != nullptr ? path : "";
    return kOK;
}

Result System::getNumDrivers(int32_t* count)
{
    if (count == nullptr)
        return kErrInvalidParam;
    const OutputType output = m_State->initialized ? m_State->activeOutput : m_State->output;
    // Auto-detect counts the device list as well, so a caller can list the drivers before init.
    // The wav outputs have one made-up driver and the no-sound outputs have none.
    if (output == kOutputAutoDetect || output == kOutputDevice)
        *count = int32_t(CurrentProfile(nullptr).size());
    else
        *count = WritesWav(output) ? 1 : 0;
    return kOK;
}

Result System::getDriverInfo(int32_t id, char* name, int32_t nameLength, Guid* guid)
{
    const OutputType output = m_State->initialized ? m_State->activeOutput : m_State->output;
    DeviceDriver driver;
    if (WritesWav(output))
    {
        if (id != 0)
            return kErrInvalidParam;
        std::strncpy(driver.name, "WAV file writer", sizeof(driver.name) - 1);
    }
    else
    {
        const std::vector<DeviceDriver> profile = CurrentProfile(nullptr);
        // The no-sound outputs refuse every id, in line with their driver count of 0.
        if (id < 0 || size_t(id) >= profile.size() || output == kOutputNoSound || output == kOutputNoSoundNRT)
            return kErrInvalidParam;
        driver = profile[size_t(id)];
    }
    if (name != nullptr && nameLength > 0)
    {
        // strncpy adds no terminator when the name fills the space, so the last byte is set by
        // hand. With a nameLength of 4, the name "Speakers" comes out as "Spe".
        std::strncpy(name, driver.name, size_t(nameLength) - 1);
        name[nameLength - 1] = '\0';
    }
    if (guid != nullptr)
        *guid = driver.guid;
    return kOK;
}

Result System::getDriverCaps(int32_t id, uint32_t* caps, int32_t* controlPanelSpeakerMode)
{
    const OutputType output = m_State->initialized ? m_State->activeOutput : m_State->output;
    DeviceDriver driver;
    if (!WritesWav(output))
    {
        const std::vector<DeviceDriver> profile = CurrentProfile(nullptr);
        if (id < 0 || size_t(id) >= profile.size())
            return kErrInvalidParam;
        driver = profile[size_t(id)];
    }
    else if (id != 0)
        return kErrInvalidParam;
    if (caps != nullptr)
        *caps = driver.caps;
    if (controlPanelSpeakerMode != nullptr)
        *controlPanelSpeakerMode = driver.speakerMode;
    return kOK;
}

Result System::setDriver(int32_t driver)
{
    const std::vector<DeviceDriver> profile = CurrentProfile(nullptr);
    const OutputType output = m_State->initialized ? m_State->activeOutput : m_State->output;
    const bool usesProfile = output == kOutputAutoDetect || output == kOutputDevice;
    // Driver 0 is valid even with an empty list, as it stands for the default. A higher number
    // needs an output that uses the list and an entry in it.
    if (driver < 0 || (driver > 0 && (!usesProfile || size_t(driver) >= profile.size())))
        return kErrInvalidParam;
    // A running system refuses a driver that cannot start and keeps its old one. Before init the
    // same choice is stored, and init reports the failure.
    if (m_State->initialized && usesProfile && size_t(driver) < profile.size() &&
        profile[size_t(driver)].failsToStart)
        return kErrOutputInit;
    m_State->driver = driver;
    return kOK;
}

Result System::getDriver(int32_t* driver)
{
    if (driver == nullptr)
        return kErrInvalidParam;
    *driver = m_State->driver;
    return kOK;
}

Result System::setSpeakerMode(int32_t mode)
{
    if (m_State->initialized)
        return kErrOutputAllocated;
    if (SpeakerModeChannels(mode) == 0)
        return kErrInvalidSpeaker;
    m_State->speakerMode = mode;
    return kOK;
}

Result System::getSpeakerMode(int32_t* mode)
{
    if (mode == nullptr)
        return kErrInvalidParam;
    *mode = m_State->speakerMode;
    return kOK;
}

// Lengths from 16 to 16384 frames and counts from 2 to 16 are accepted, both ends included. The
// values are fixed once init has run because the group buffers are sized from them.
Result System::setDSPBufferSize(uint32_t length, int32_t count)
{
    if (m_State->initialized)
        return kErrOutputAllocated;
    if (length < 16 || length > 16384 || count < 2 || count > 16)
        return kErrInvalidParam;
    m_State->bufferLength = length;
    m_State->bufferCount = count;
    return kOK;
}

Result System::getDSPBufferSize(uint32_t* length, int32_t* count)
{
    if (length != nullptr)
        *length = m_State->bufferLength;
    if (count != nullptr)
        *count = m_State->bufferCount;
    return kOK;
}

// The output channel count passed by the caller is not used: the speaker mode decides it, and
// getSoftwareFormat derives it from there.
Result System::setSoftwareFormat(int32_t rate, SoundFormat format, int32_t, int32_t maxInputChannels,
                                 Resampler resampler)
{
    if (m_State->initialized)
        return kErrOutputAllocated;
    if (rate < 8000 || rate > 192000 || maxInputChannels < 0 || maxInputChannels > 16)
        return kErrInvalidParam;
    m_State->rate = rate;
    m_State->format = format;
    m_State->maxInputChannels = maxInputChannels;
    m_State->resampler = resampler;
    return kOK;
}

Result System::getSoftwareFormat(int32_t* rate, SoundFormat* format, int32_t* outputChannels,
                                 int32_t* maxInputChannels, Resampler* resampler, int32_t* bits)
{
    if (rate != nullptr)
        *rate = m_State->rate;
    if (format != nullptr)
        *format = m_State->format;
    if (outputChannels != nullptr)
        *outputChannels = SpeakerModeChannels(m_State->speakerMode);
    if (maxInputChannels != nullptr)
        *maxInputChannels = m_State->maxInputChannels;
    if (resampler != nullptr)
        *resampler = m_State->resampler;
    if (bits != nullptr)
        *bits = 32;
    return kOK;
}

Result System::setSoftwareChannels(int32_t count)
{
    if (m_State->initialized)
        return kErrOutputAllocated;
    if (count < 0 || count > 4095)
        return kErrInvalidParam;
    m_State->softwareChannels = count;
    return kOK;
}

Result System::getSoftwareChannels(int32_t* count)
{
    if (count == nullptr)
        return kErrInvalidParam;
    *count = m_State->softwareChannels;
    return kOK;
}

// Checks everything that can fail before it builds groups and voices, so an init that was refused
// leaves initialized false and can be tried again. The whole voice pool is made here and does not
// grow later: playSound picks from it.
Result System::init(int32_t maxChannels, uint32_t, void*)
{
    State& state = *m_State;
    if (state.initialized)
        return kErrAlreadyInitialized;
    if (maxChannels < 1 || maxChannels > 4095)
        return kErrInvalidParam;
    // Records the generation of the list that init judges, so the first update reports just what
    // changed after this point.
    const std::vector<DeviceDriver> profile = CurrentProfile(&state.deviceGeneration);
    const OutputType output = ResolveOutput(state.output, profile.size());
    if (output == kOutputDevice)
    {
        if (profile.empty() || size_t(state.driver) >= profile.size() ||
            profile[size_t(state.driver)].failsToStart)
            return kErrOutputInit;
    }
    state.activeOutput = output;
    // Must come before NewGroup, which sizes its buffer from it.
    state.outputChannels = SpeakerModeChannels(state.speakerMode);
    if (WritesWav(output) && OpenWavOutput(state) != kOK)
        return kErrOutputInit;

    SetupGroupBuffers(state);
    state.master = NewGroup(state, "master");
    state.groups.push_back(state.master);
    state.voices.reserve(size_t(maxChannels));
    for (int32_t n = 0; n < maxChannels; ++n)
    {
        Channel::Voice* voice = new Channel::Voice;
        voice->system = this;
        voice->self = new Channel(voice);
        voice->index = n;
        state.voices.push_back(voice);
    }
    state.dspClock.store(state.initialClock, std::memory_order_relaxed);
    state.events.clear();
    // Set before the thread starts, so the output thread never runs on a system that still counts
    // as closed.
    state.initialized = true;
    if (IsRealTime(output))
        StartOutputThread(state);
    return kOK;
}

// Takes down everything the system owns under the mix lock, after the output thread has stopped.
// Closing twice is harmless: the second call finds initialized false and answers kOK. Handles the
// caller still holds to channels, groups, units, sounds and reverbs are dead afterwards.
Result System::close()
{
    State& state = *m_State;
    std::unique_lock<std::mutex> lock(state.mix);
    if (!state.initialized)
        return kOK;
    // From inside a callback of the mix step the block in progress still uses everything.
    if (InsideMixStep(state, lock))
        return kErrUnsupported;
    StopOutputThread(state, lock);
    for (Channel::Voice* voice : state.voices)
    {
        delete voice->self;
        delete voice;
    }
    state.voices.clear();
    // The list is flat and holds the master and each created group once, so there is no walk down
    // the children.
    for (ChannelGroup::Node* group : state.groups)
        DeleteGroup(group);
    state.groups.clear();
    state.master = nullptr;
    for (DSP::Unit* unit : state.units)
        DeleteUnit(unit);
    state.units.clear();
    // A sound left over because of a pending read is deleted by FillUserStreams when its last read
    // has come back.
    for (Sound::Data* sound : state.sounds)
    {
        // A user stream whose callback is in flight (close from inside it) is freed after it.
        if (sound->user != nullptr && sound->user->reading > 0)
            sound->user->releasePending = true;
        else
            DeleteSoundData(sound);
    }
    state.sounds.clear();
    // The silent sound was in state.sounds and went with the loop above. Dropping the pointer
    // makes playDSP create a new one after the next init.
    state.silence = nullptr;
    for (Reverb* reverb : state.reverbs)
        ReverbMixer::Free(reverb);
    state.reverbs.clear();
    state.events.clear();
    CloseWavOutput(state);
    state.initialized = false;
    // Lets update see a close that happened inside a callback. The initialized flag is not enough
    // for that: a callback may close and init again, which leaves it true while the old voices are
    // gone.
    ++state.closeCount;
    return kOK;
}

// Reports device list changes, renders one block if the output has no thread, then delivers the
// collected channel events. It must be called regularly: a voice that ended with an event stays
// taken until its end event is handled here.
Result System::update()
{
    State& state = *m_State;
    if (!state.initialized)
        return kErrUninitialized;
    uint64_t generation = 0;
    const std::vector<DeviceDriver> profile = CurrentProfile(&generation);
    if (generation != state.deviceGeneration)
    {
        state.deviceGeneration = generation;
        // A driver that left the list: the default one takes its place.
        if (size_t(state.driver) >= profile.size())
            state.driver = 0;
        // Called without the mix lock, so the callback may use the system. It may also close it,
        // hence the new look at initialized afterwards.
        if (state.systemCallback != nullptr)
            state.systemCallback(this, kSystemCallbackDeviceListChanged, nullptr, nullptr);
        if (!state.initialized)
            return kOK;
    }
    std::vector<PendingEvent> events;
    // Read after the system callback, so a close and init inside that callback counts as the
    // starting point and not as an interruption.
    const uint64_t closeCount = state.closeCount;
    {
        std::unique_lock<std::mutex> lock(state.mix);
        // From inside a callback of the mix step: the step goes on when the callback returns.
        if (state.mixingThread == std::this_thread::get_id())
            return kOK;
        if (!IsRealTime(state.activeOutput))
        {
            // The step is given the lock, and a close can happen before it returns. In that case,
            // or if the step answers false, nothing is written and the events are not touched.
            if (!MixStep(state, lock, state.outputBlock.data()) || state.closeCount != closeCount)
                return kOK;
            WriteWavOutput(state, state.outputBlock.data(), state.bufferLength);
        }
        // Takes the whole batch out while the lock is held, so the callbacks can run without it
        // and new events gather in an empty list for the next update.
        events.swap(state.events);
    }
    // A callback may call the kit (and stop, play or close): each event re-checks its voice.
    for (const PendingEvent& event : events)
    {
        // Has to come before the voice is touched: close deletes the voices these events point to.
        if (state.closeCount != closeCount)
            break;
        Channel::Voice* voice = event.voice;
        ChannelCallback callback;
        {
            std::lock_guard<std::mutex> lock(state.mix);
            if (!voice->inUse)
                continue;
            // The callback is copied under the lock and called after it is let go, because the
            // mutex is not recursive and the callback may well call a method that takes it.
            callback = voice->callback;
        }
        if (callback != nullptr)
            callback(voice->self, event.type, reinterpret_cast<void*>(event.data1), nullptr);
        if (event.type == kChannelCallbackEnd && state.closeCount == closeCount)
        {
            std::lock_guard<std::mutex> lock(state.mix);
            // The end callback may have stopped this voice and started a new sound on it.
            // playSound resets ending, so a voice that is in use again is not freed here.
            if (voice->ending)
                FreeVoice(*voice);
        }
    }
    return kOK;
}

Result System::getMasterChannelGroup(ChannelGroup** group)
{
    if (group == nullptr)
        return kErrInvalidParam;
    if (!m_State->initialized)
        return kErrUninitialized;
    *group = m_State->master->self;
    return kOK;
}

Result System::createChannelGroup(const char* name, ChannelGroup** group)
{
    if (group == nullptr)
        return kErrInvalidParam;
    if (!m_State->initialized)
        return kErrUninitialized;
    // The new group goes into two lists: the master's children form the mix tree, while
    // state.groups is the one close deletes from.
    std::lock_guard<std::mutex> lock(m_State->mix);
    ChannelGroup::Node* node = NewGroup(*m_State, name);
    node->parent = m_State->master;
    m_State->master->children.push_back(node);
    m_State->groups.push_back(node);
    *group = node->self;
    return kOK;
}

// Copies the description, so the caller's struct need not outlive the call, though its user data
// pointer is shared. If create fails, its result is passed on and dsp is not written.
Result System::createDSP(const DSPDescription* description, DSP** dsp)
{
    if (description == nullptr || dsp == nullptr)
        return kErrInvalidParam;
    if (!m_State->initialized)
        return kErrUninitialized;
    DSP::Unit* unit = new DSP::Unit;
    unit->system = this;
    unit->self = new DSP(unit);
    unit->type = kDSPTypeCustom;
    unit->description = *description;
    // The copied name may fill its array, so the last byte is forced to zero.
    unit->description.name[sizeof(unit->description.name) - 1] = '\0';
    unit->state.instance = unit->self;
    unit->state.pluginData = description->userData;
    if (description->create != nullptr)
    {
        // Runs without the mix lock and before the unit is in any list, so the callback may call
        // the kit and nobody else sees a half-made unit.
        const Result result = description->create(&unit->state);
        if (result != kOK)
        {
            // Deleted by hand and not through DeleteUnit, which would call release for a unit
            // whose create did not succeed.
            delete unit->self;
            delete unit;
            return result;
        }
    }
    std::lock_guard<std::mutex> lock(m_State->mix);
    m_State->units.push_back(unit);
    *dsp = unit->self;
    return kOK;
}

Result System::createDSPByType(DSPType type, DSP** dsp)
{
    // Just the two built-in filters are made here. Custom units need a description and go through
    // createDSP; mixer units are made with their group.
    if (dsp == nullptr || (type != kDSPTypeLowPass && type != kDSPTypeHighPass))
        return kErrInvalidParam;
    if (!m_State->initialized)
        return kErrUninitialized;
    DSP::Unit* unit = new DSP::Unit;
    unit->system = this;
    unit->self = new DSP(unit);
    unit->type = type;
    std::strncpy(unit->description.name, type == kDSPTypeLowPass ? "Lowpass" : "Highpass",
                 sizeof(unit->description.name) - 1);
    unit->state.instance = unit->self;
    std::lock_guard<std::mutex> lock(m_State->mix);
    m_State->units.push_back(unit);
    *dsp = unit->self;
    return kOK;
}

Result System::createReverb(Reverb** reverb)
{
    if (reverb == nullptr)
        return kErrInvalidParam;
    if (!m_State->initialized)
        return kErrUninitialized;
    Reverb* made = new Reverb;
    made->m_System = this;
    std::lock_guard<std::mutex> lock(m_State->mix);
    m_State->reverbs.push_back(made);
    *reverb = made;
    return kOK;
}

// Builds the sound without the mix lock, since reading or decoding may take long and a user sound
// calls back into the host. The lock is taken just to add the finished sound. On failure sound
// stays null.
Result System::createSound(const char* nameOrData, uint32_t mode, const CreateSoundInfo* info, Sound** sound)
{
    if (sound == nullptr)
        return kErrInvalidParam;
    *sound = nullptr;
    if (!m_State->initialized)
        return kErrUninitialized;
    Sound::Data* data = new Sound::Data;
    data->system = this;
    data->mode = mode;
    data->memoryType = (mode & kModeCreateStream) != 0 ? kMemTypeStreamDecode : kMemTypeSampleData;
    if (info != nullptr)
        data->userData = info->userData;
    const Result result = (mode & kModeOpenUser) != 0 ? CreateUserSound(*m_State, mode, info, *data)
                                                      : DecodeSound(*m_State, nameOrData, mode, info, *data);
    if (result != kOK)
    {
        DeleteSoundData(data);
        return result;
    }
    // A user sound already has its public object, because CreateUserSound hands it to the read
    // callback for the first frames.
    if (data->self == nullptr)
        data->self = new Sound(data);
    for (Sound::Data* sub : data->subsounds)
        sub->self = new Sound(sub);
    std::lock_guard<std::mutex> lock(m_State->mix);
    // Subsounds are not listed on their own: their parent owns them, and DeleteSoundData frees
    // them with it.
    m_State->sounds.push_back(data);
    *sound = data->self;
    return kOK;
}

Result System::createStream(const char* nameOrData, uint32_t mode, const CreateSoundInfo* info, Sound** sound)
{
    return createSound(nameOrData, mode | kModeCreateStream, info, sound);
}

// Takes the first free voice, lowest index first, and steals none: with all voices in use it
// answers kErrChannelAlloc, whatever the priorities. The requested channel number is ignored.
Result System::playSound(int32_t, Sound* sound, bool paused, Channel** channel, ChannelGroup* group)
{
    if (sound == nullptr || channel == nullptr)
        return kErrInvalidParam;
    State& state = *m_State;
    if (!state.initialized)
        return kErrUninitialized;
    Sound::Data& data = *sound->data();
    // A sound without samples of its own cannot be played, for instance when it has nothing but
    // subsounds.
    if (data.pcm == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::mutex> lock(state.mix);
    if (data.openState != kOpenStateReady)
        return kErrNotReady;
    Channel::Voice* voice = nullptr;
    for (Channel::Voice* candidate : state.voices)
        if (!candidate->inUse)
        {
            voice = candidate;
            break;
        }
    if (voice == nullptr)
        return kErrChannelAlloc;
    // Resets every field to its default by copying a new voice over the old one. The system,
    // public object, index and chain are carried over first, so channel pointers handed out
    // earlier still point at a live object.
    Channel::Voice fresh;
    fresh.system = this;
    fresh.self = voice->self;
    fresh.index = voice->index;
    fresh.chain.swap(voice->chain);
    *voice = fresh;
    voice->inUse = true;
    voice->sound = &data;
    // Without a group the voice goes to the master.
    voice->group = group != nullptr ? group->node() : state.master;
    voice->frequency = data.defaultFrequency;
    voice->volume = data.defaultVolume;
    voice->pan = data.defaultPan;
    voice->priority = data.defaultPriority;
    voice->mode = data.mode;
    voice->loopStart = data.loopStart;
    voice->loopEnd = data.loopEnd;
    voice->paused = paused;
    voice->playOrder = ++state.playCounter;
    *channel = voice->self;
    return kOK;
}

// Plays a unit by putting it on a voice that loops silence, so the unit gets called block after
// block with no sound of its own.
Result System::playDSP(int32_t reuse, DSP* dsp, bool paused, Channel** channel, ChannelGroup* group)
{
    if (dsp == nullptr || channel == nullptr || dsp->unit()->type == kDSPTypeMixer)
        return kErrInvalidParam;
    State& state = *m_State;
    if (!state.initialized)
        return kErrUninitialized;
    {
        // The scope ends before playSound, which takes the same non-recursive lock itself.
        std::lock_guard<std::mutex> lock(state.mix);
        if (dsp->unit()->ownerVoice != nullptr || dsp->unit()->ownerGroup != nullptr)
            return kErrDSPConnection;
    }
    // Made at the first use and shared by later calls. The data is 1024 bytes of mono floats, so
    // 1024 / 4 = 256 frames, and the loop flag keeps the voice from running out.
    if (state.silence == nullptr)
    {
        static const float kZeros[256] = {};
        CreateSoundInfo info;
        info.length = sizeof(kZeros);
        info.numChannels = 1;
        info.defaultFrequency = state.rate;
        info.format = kSoundFormatPCMFloat;
        const Result made = createSound(reinterpret_cast<const char*>(kZeros),
                                        kModeOpenMemory | kModeOpenRaw | kModeCreateSample | kModeLoopNormal,
                                        &info, &state.silence);
        if (made != kOK)
            return made;
    }
    Channel* played = nullptr;
    // Started paused whatever the caller asked for, so no block is mixed before the unit is in the
    // chain. The wanted state is applied at the end.
    Result result = playSound(reuse, state.silence, true, &played, group);
    if (result != kOK)
        return result;
    result = played->addDSP(dsp, nullptr);
    if (result != kOK)
    {
        // Without this the voice would go on holding its place in the pool, paused on silence,
        // with no handle given to the caller.
        played->stop();
        return result;
    }
    if (!paused)
        played->setPaused(false);
    *channel = played;
    return kOK;
}

Result System::getChannelsPlaying(int32_t* count)
{
    if (count == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::mutex> lock(m_State->mix);
    int32_t playing = 0;
    // A voice whose end has not been delivered yet is left out, though it still holds its place: 5
    // in use with 2 of them ending count as 3.
    for (const Channel::Voice* voice : m_State->voices)
        playing += voice->inUse && !voice->ending ? 1 : 0;
    *count = playing;
    return kOK;
}

Result System::getDSPClock(uint64_t* clock)
{
    if (clock == nullptr)
        return kErrInvalidParam;
    *clock = m_State->dspClock.load(std::memory_order_acquire);
    return kOK;
}

Result System::getDSPClock(uint32_t* high, uint32_t* low)
{
    if (high == nullptr || low == nullptr)
        return kErrInvalidParam;
    // Loaded once, so both halves come from the same moment. A clock of 4294967301 gives high 1
    // and low 5.
    const uint64_t clock = m_State->dspClock.load(std::memory_order_acquire);
    *high = uint32_t(clock >> 32);
    *low = uint32_t(clock);
    return kOK;
}

Result System::set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale)
{
    // The distance factor must be above 0, while the other two may be 0. A refused call changes
    // none of the three.
    if (dopplerScale < 0.0f || distanceFactor <= 0.0f || rolloffScale < 0.0f)
        return kErrInvalidParam;
    std::lock_guard<std::mutex> lock(m_State->mix);
    m_State->dopplerScale = dopplerScale;
    m_State->distanceFactor = distanceFactor;
    m_State->rolloffScale = rolloffScale;
    return kOK;
}

Result System::get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale)
{
    std::lock_guard<std::mutex> lock(m_State->mix);
    if (dopplerScale != nullptr)
        *dopplerScale = m_State->dopplerScale;
    if (distanceFactor != nullptr)
        *distanceFactor = m_State->distanceFactor;
    if (rolloffScale != nullptr)
        *rolloffScale = m_State->rolloffScale;
    return kOK;
}

Result System::set3DListenerAttributes(int32_t listener, const Vector* position, const Vector* velocity,
                                       const Vector* forward, const Vector* up)
{
    if (listener != 0)
        return kErrInvalidParam;
    // All parts change under one lock, so the mix never sees a new position with an old direction.
    // A null pointer leaves that part as it was; the vectors are stored as given, without
    // normalising.
    std::lock_guard<std::mutex> lock(m_State->mix);
    if (position != nullptr)
        m_State->listenerPosition = *position;
    if (velocity != nullptr)
        m_State->listenerVelocity = *velocity;
    if (forward != nullptr)
        m_State->listenerForward = *forward;
    if (up != nullptr)
        m_State->listenerUp = *up;
    return kOK;
}

Result System::get3DListenerAttributes(int32_t listener, Vector* position, Vector* velocity, Vector* forward,
                                       Vector* up)
{
    if (listener != 0)
        return kErrInvalidParam;
    std::lock_guard<std::mutex> lock(m_State->mix);
    if (position != nullptr)
        *position = m_State->listenerPosition;
    if (velocity != nullptr)
        *velocity = m_State->listenerVelocity;
    if (forward != nullptr)
        *forward = m_State->listenerForward;
    if (up != nullptr)
        *up = m_State->listenerUp;
    return kOK;
}

Result System::setUserData(void* data)
{
    m_State->userData = data;
    return kOK;
}

Result System::getUserData(void** data)
{
    if (data == nullptr)
        return kErrInvalidParam;
    *data = m_State->userData;
    return kOK;
}

void System::setMixHookForTesting(void (*hook)(void*), void* context)
{
    // Hook and context change together under the lock, so a hook is never paired with the context
    // of another.
    std::lock_guard<std::mutex> lock(m_State->mix);
    m_State->mixHook = hook;
    m_State->mixHookContext = context;
}

void System::setInitialDSPClockForTesting(uint64_t clock)
{
    // Takes effect at the next init, which copies it into the clock; a running clock is not moved.
    m_State->initialClock = clock;
}
} // namespace audiokit
