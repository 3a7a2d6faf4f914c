// The calls of sounds, channels, channel groups, DSP units, connections and reverbs, and the
// kit's result texts. Calls that touch mix state take the mix lock.
#include <algorithm>
#include <cstring>
#include "Platform/AudioKit/AudioKitInternal.h"

namespace audiokit
{
// Returns string literals, so the pointer stays valid for the whole run, must not be freed and is
// never null. A named code gets its own text, a positive code below kResultCount without a case
// gets the reserved text, and the rest, negative codes included, falls through to the last line.
const char* ErrorString(int32_t result)
{
    switch (result)
    {
    case kOK:
        return "No error. ";
    case kErrAlreadyInitialized:
        return "The system is already initialized. ";
    case kErrChannelAlloc:
        return "No free channel to play the sound on. ";
    case kErrChannelStolen:
        return "The channel has ended or been reused. ";
    case kErrDSPConnection:
        return "The DSP units cannot be connected that way. ";
    case kErrDSPNotFound:
        return "The DSP unit is not in that chain. ";
    case kErrFormat:
        return "Unsupported file or audio format. ";
    case kErrFileBad:
        return "Error loading file. ";
    case kErrFileEOF:
        return "End of file reached before the read was complete. ";
    case kErrFileNotFound:
        return "File not found. ";
    case kErrInternal:
        return "An internal audio kit error. ";
    case kErrInvalidHandle:
        return "An invalid object handle was used. ";
    case kErrInvalidParam:
        return "An invalid parameter was passed. ";
    case kErrInvalidPosition:
        return "The position is past the end of the sound. ";
    case kErrInvalidSpeaker:
        return "Unknown speaker mode. ";
    case kErrMemory:
        return "Not enough memory or resources. ";
    case kErrNotReady:
        return "The sound is not ready yet. ";
    case kErrOutputAllocated:
        return "The output settings cannot change after initialization. ";
    case kErrOutputInit:
        return "Error initializing output device. ";
    case kErrUninitialized:
        return "The system has not been initialized. ";
    case kErrUnsupported:
        return "The operation is not supported. ";
    case kErrSubsoundBad:
        return "Bad subsound index or subsound table. ";
    default:
        break;
    }
    // kOK has left through the switch already, so this test separates codes inside the result
    // range from those outside it. A result of -1 or of kResultCount itself is outside.
    if (result > 0 && result < kResultCount)
        return "Audio kit error (reserved code). ";
    return "Unknown error.";
}

namespace
{
// Turns a caller's length or position into whole frames, the unit in which sounds and voices keep
// theirs. Callers check the unit with ValidUnit first, because the default branch hands an
// unlisted unit's value back unchanged.
uint32_t ToFrames(uint32_t value, uint32_t unit, int32_t rate, int32_t channels)
{
    switch (unit)
    {
    case kTimeUnitMS:
        // The product is taken in 64 bits: 100000 ms at 48000 Hz gives 4800000000, which no longer
        // fits 32 bits, and the division brings it back to 4800000 frames. A part of a frame is
        // dropped.
        return uint32_t(uint64_t(value) * uint64_t(rate) / 1000u);
    case kTimeUnitPCMBytes:
        // A frame holds one 4-byte float for each channel, so 4100 bytes of stereo are 4100 / 8 =
        // 512 frames and the odd 4 bytes are dropped. Without channels the answer is 0, which
        // avoids a division by zero.
        return channels > 0 ? value / uint32_t(channels * 4) : 0;
    default:
        return value;
    }
}

// The way back from frames to a caller's unit. It takes 64-bit frames because Channel::getPosition
// adds a stream offset to the position before converting; the result is narrowed to 32 bits.
uint32_t FromFrames(uint64_t frames, uint32_t unit, int32_t rate, int32_t channels)
{
    switch (unit)
    {
    case kTimeUnitMS:
        // Both directions round down, so a time may not survive a round trip: 1 ms at 44100 Hz
        // becomes 44 frames, and 44 * 1000 / 44100 reads back as 0 ms. A rate of 0 answers 0
        // instead of dividing by it.
        return rate > 0 ? uint32_t(frames * 1000u / uint64_t(rate)) : 0;
    case kTimeUnitPCMBytes:
    case kTimeUnitRawBytes:
        return uint32_t(frames * uint64_t(channels) * 4u);
    default:
        return uint32_t(frames);
    }
}

// Compares the whole value, so two units combined in one argument are refused as well as unknown
// ones.
bool ValidUnit(uint32_t unit)
{
    return unit == kTimeUnitMS || unit == kTimeUnitPCM || unit == kTimeUnitPCMBytes ||
           unit == kTimeUnitRawBytes;
}

// Takes the unit out of the chain that holds it and clears its owner, after which addDSP or
// addInput will accept it again. The caller must hold the mix lock, since the chains are shared
// with the mix. A unit without an owner is left as it is.
void RemoveFromChains(DSP::Unit& unit)
{
    if (unit.ownerVoice != nullptr)
    {
        std::vector<DSP::Unit*>& chain = unit.ownerVoice->chain;
        chain.erase(std::remove(chain.begin(), chain.end(), &unit), chain.end());
        unit.ownerVoice = nullptr;
    }
    // For a mixer unit ownerGroup names the group it is the head of, not a chain it sits in.
    // Clearing it would cut the head off from its group, so mixer units are passed over.
    if (unit.ownerGroup != nullptr && unit.type != kDSPTypeMixer)
    {
        std::vector<DSP::Unit*>& chain = unit.ownerGroup->chain;
        chain.erase(std::remove(chain.begin(), chain.end(), &unit), chain.end());
        unit.ownerGroup = nullptr;
    }
}
} // namespace

// ---- Sound

Result Sound::release()
{
    // The state is bound to a local reference before the sound goes, so that the lock taken below
    // can be let go without reading m_Data again.
    System::State& state = *m_Data->system->state();
    if (m_Data->parent != nullptr)
        return kErrInvalidParam; // subsounds go with their parent
    // A unique_lock rather than a lock_guard, because the wait below has to give the mutex up
    // while it sleeps; otherwise the reading thread could not take it to finish. The thread that
    // is itself inside the read does not wait, since it would wait for itself.
    std::unique_lock<std::mutex> lock(state.mix);
    UserSource* user = m_Data->user;
    // A user stream's callback in flight on another thread finishes before its sound goes.
    if (user != nullptr && user->reading > 0 && user->readingThread != std::this_thread::get_id())
        state.userReadDone.wait(lock, [user] { return user->reading == 0; });
    // Looks for voices that play this sound or one of its subsounds, because the subsounds go
    // together with their parent.
    for (Channel::Voice* voice : state.voices)
    {
        if (!voice->inUse || voice->sound == nullptr)
            continue;
        bool uses = voice->sound == m_Data;
        for (Sound::Data* sub : m_Data->subsounds)
            uses = uses || voice->sound == sub;
        if (uses)
        {
            // The voice stops at once; its end callback still comes from update.
            if (!voice->ending)
            {
                // The flag and the queued event are set in one step under the lock, and the flag
                // is tested first. A voice that was stopped earlier therefore gets no second end
                // event from here.
                voice->ending = true;
                state.events.push_back({voice, kChannelCallbackEnd, 0});
            }
            // With a null sound, WithVoice answers kErrChannelStolen from now on, and the voice no
            // longer points at data that is about to be freed. inUse stays set, so the user data
            // can still be read and cleared until the end callback is delivered.
            voice->sound = nullptr;
        }
    }
    // Voices without a sound are skipped by the mixer (they are ending).
    state.sounds.erase(std::remove(state.sounds.begin(), state.sounds.end(), m_Data), state.sounds.end());
    // Released from inside its own callback: the callback's caller frees it when it returns.
    if (user != nullptr && user->reading > 0)
    {
        user->releasePending = true;
        // The release order makes the writes before it, releasePending among them, visible to a
        // thread that loads this flag with acquire order and sees true.
        user->released.store(true, std::memory_order_release);
        return kOK;
    }
    // Reached when no read is in flight, with the sound already out of the list and no voice in
    // use pointing at it. Nothing of the sound may be used after this call.
    DeleteSoundData(m_Data);
    return kOK;
}

// A user stream answers with totalFrames, because its frames field covers just the part held at
// the moment and drops to 0 on a seek. As an example, 96000 stereo frames at 48000 Hz are 2000 ms
// or 96000 * 2 * 4 = 768000 bytes.
Result Sound::getLength(uint32_t* length, uint32_t unit)
{
    if (length == nullptr || !ValidUnit(unit))
        return kErrInvalidParam;
    const uint64_t frames =
        m_Data->user != nullptr && m_Data->user->stream ? m_Data->user->totalFrames : m_Data->frames;
    *length = FromFrames(frames, unit, m_Data->rate, m_Data->channels);
    return kOK;
}

// Format and bit depth do not depend on the sound: the answer is float PCM with 32 bits, which
// matches the 4 bytes per channel in the unit conversions. Null outputs are skipped.
Result Sound::getFormat(SoundFormat* format, int32_t* channels, int32_t* bits)
{
    if (format != nullptr)
        *format = kSoundFormatPCMFloat;
    if (channels != nullptr)
        *channels = m_Data->channels;
    if (bits != nullptr)
        *bits = 32;
    return kOK;
}

Result Sound::getDefaults(float* frequency, float* volume, float* pan, int32_t* priority)
{
    if (frequency != nullptr)
        *frequency = m_Data->defaultFrequency;
    if (volume != nullptr)
        *volume = m_Data->defaultVolume;
    if (pan != nullptr)
        *pan = m_Data->defaultPan;
    if (priority != nullptr)
        *priority = m_Data->defaultPriority;
    return kOK;
}

// Frequency and priority outside their range are refused, while volume and pan are pulled into
// theirs: a volume of 1.5 is stored as 1.0 and a pan of -3 as -1. The refusal comes before the
// first write, so a refused call changes nothing.
Result Sound::setDefaults(float frequency, float volume, float pan, int32_t priority)
{
    if (frequency < 0.0f || priority < 0 || priority > 256)
        return kErrInvalidParam;
    m_Data->defaultFrequency = frequency;
    m_Data->defaultVolume = std::clamp(volume, 0.0f, 1.0f);
    m_Data->defaultPan = std::clamp(pan, -1.0f, 1.0f);
    m_Data->defaultPriority = priority;
    return kOK;
}

// Replaces the whole mode word. Channel::setMode works differently and merges the new bits into
// those the voice has.
Result Sound::setMode(uint32_t mode)
{
    m_Data->mode = mode;
    return kOK;
}

Result Sound::getMode(uint32_t* mode)
{
    if (mode == nullptr)
        return kErrInvalidParam;
    *mode = m_Data->mode;
    return kOK;
}

// Sets the sound's own loop range. Channel::setLoopPoints writes to the voice instead and leaves
// these values alone. Start and end may come in different units, as both are converted to frames
// before they are compared.
Result Sound::setLoopPoints(uint32_t start, uint32_t startUnit, uint32_t end, uint32_t endUnit)
{
    if (!ValidUnit(startUnit) || !ValidUnit(endUnit))
        return kErrInvalidParam;
    const uint32_t s = ToFrames(start, startUnit, m_Data->rate, m_Data->channels);
    const uint32_t e = ToFrames(end, endUnit, m_Data->rate, m_Data->channels);
    // The end is the index of a frame and not a length. With 48000 frames, 47999 is the highest
    // end allowed; at 48000 Hz an end of 1000 ms converts to 48000 and is refused. The max lets a
    // sound without frames accept the range 0 to 0.
    if (s > e || e >= std::max<uint32_t>(m_Data->frames, 1))
        return kErrInvalidParam;
    m_Data->loopStart = s;
    m_Data->loopEnd = e;
    return kOK;
}

Result Sound::getLoopPoints(uint32_t* start, uint32_t startUnit, uint32_t* end, uint32_t endUnit)
{
    if (!ValidUnit(startUnit) || !ValidUnit(endUnit))
        return kErrInvalidParam;
    if (start != nullptr)
        *start = FromFrames(m_Data->loopStart, startUnit, m_Data->rate, m_Data->channels);
    if (end != nullptr)
        *end = FromFrames(m_Data->loopEnd, endUnit, m_Data->rate, m_Data->channels);
    return kOK;
}

Result Sound::getNumSubSounds(int32_t* count)
{
    if (count == nullptr)
        return kErrInvalidParam;
    *count = int32_t(m_Data->subsounds.size());
    return kOK;
}

// The handle given out still belongs to the parent: release refuses a subsound, and the pointer is
// good for as long as the parent lives.
Result Sound::getSubSound(int32_t index, Sound** subsound)
{
    if (subsound == nullptr)
        return kErrInvalidParam;
    if (index < 0 || size_t(index) >= m_Data->subsounds.size())
        return kErrSubsoundBad;
    *subsound = m_Data->subsounds[size_t(index)]->self;
    return kOK;
}

Result Sound::getName(char* name, int32_t length)
{
    if (name == nullptr || length <= 0)
        return kErrInvalidParam;
    // strncpy writes no terminator when the name fills the space it is given, so it gets one byte
    // less than the buffer and the last byte is set by hand. A buffer of 8 receives "footsteps" as
    // "footste".
    std::strncpy(name, m_Data->name.c_str(), size_t(length) - 1);
    name[length - 1] = '\0';
    return kOK;
}

// The pointer is just kept and handed back by getUserData. It is neither read nor freed here, so
// what it points at stays the caller's business.
Result Sound::setUserData(void* data)
{
    m_Data->userData = data;
    return kOK;
}

Result Sound::getUserData(void** data)
{
    if (data == nullptr)
        return kErrInvalidParam;
    *data = m_Data->userData;
    return kOK;
}

Result Sound::getOpenState(int32_t* state)
{
    if (state == nullptr)
        return kErrInvalidParam;
    // openState is read and written under the mix lock, here, in the setter below and in
    // Channel::setPosition.
    std::lock_guard<std::mutex> lock(m_Data->system->state()->mix);
    *state = m_Data->openState;
    return kOK;
}

Result Sound::setOpenStateForTesting(int32_t state)
{
    // The range test relies on the numeric order of the open states, with kOpenStateReady as the
    // lowest and kOpenStateError as the highest. A new state has to lie between them to be
    // accepted.
    if (state < kOpenStateReady || state > kOpenStateError)
        return kErrInvalidParam;
    std::lock_guard<std::mutex> lock(m_Data->system->state()->mix);
    // The effect shows in Channel::setPosition, which answers kErrNotReady while a sound is in a
    // state other than kOpenStateReady.
    m_Data->openState = state;
    return kOK;
}

// ---- Channel

namespace
{
// Runs `body` on the voice under the mix lock while the channel is addressable. A channel is
// addressable from its start until System::update delivers its end callback and frees its voice: a
// voice that ends in the mix (or by stop) meanwhile keeps taking and answering its values and plays
// no more, so that its owner, which learns of the end only from that callback, never addresses an
// ended channel. A voice whose sound was released answers kErrChannelStolen at once.
template <class Body> Result WithVoice(Channel::Voice* voice, Body body)
{
    System::State& state = *voice->system->state();
    // The body runs while this lock is held, and std::mutex cannot be taken twice by one thread. A
    // body must therefore not call another method that takes the mix lock.
    std::lock_guard<std::mutex> lock(state.mix);
    // Tested after the lock is taken, because Sound::release can clear the voice's sound on
    // another thread up to that moment. Past this line a body may use v.sound without a null
    // check.
    if (!voice->inUse || voice->sound == nullptr)
        return kErrChannelStolen;
    return body(*voice, state);
}
} // namespace

// Marks the voice as ending and queues its end event; the callback itself is not called from here.
// A second stop answers kOK and queues nothing.
Result Channel::stop()
{
    return WithVoice(m_Voice,
                     [](Voice& v, System::State& state)
                     {
                         // An ended voice's end callback is queued already.
                         if (!v.ending)
                         {
                             v.ending = true;
                             state.events.push_back({&v, kChannelCallbackEnd, 0});
                         }
                         return kOK;
                     });
}

Result Channel::isPlaying(bool* playing)
{
    if (playing == nullptr)
        return kErrInvalidParam;
    *playing = false;
    // The output was set to false beforehand, so a caller that ignores kErrChannelStolen still
    // reads "not playing". Only the ending flag counts here: a paused voice reports that it is
    // playing.
    return WithVoice(m_Voice,
                     [playing](Voice& v, System::State&)
                     {
                         *playing = !v.ending;
                         return kOK;
                     });
}

Result Channel::isVirtual(bool* isVirtual)
{
    if (isVirtual == nullptr)
        return kErrInvalidParam;
    // Unlike isPlaying, this leaves the output untouched when the channel can no longer be
    // addressed, so the result has to be checked before the value is used.
    return WithVoice(m_Voice,
                     [isVirtual](Voice& v, System::State&)
                     {
                         *isVirtual = v.isVirtual;
                         return kOK;
                     });
}

// Generates a setter for one voice field. The check is an expression over the parameter value and
// runs before the voice is looked at, so a bad value answers kErrInvalidParam even on an ended
// channel. It is written as a condition that must hold, so that a NaN, which fails each ordered
// comparison, is refused by the range checks.
#define AK_CHANNEL_SET(Name, Type, field, check)                                                             \
    Result Channel::Name(Type value)                                                                         \
    {                                                                                                        \
        if (!(check))                                                                                        \
            return kErrInvalidParam;                                                                         \
        return WithVoice(m_Voice,                                                                            \
                         [value](Voice& v, System::State&)                                                   \
                         {                                                                                   \
                             v.field = value;                                                                \
                             return kOK;                                                                     \
                         });                                                                                 \
    }
// Generates the matching getter. The field is copied out under the lock, and the output keeps its
// old content if the channel is no longer addressable.
#define AK_CHANNEL_GET(Name, Type, field)                                                                    \
    Result Channel::Name(Type* value)                                                                        \
    {                                                                                                        \
        if (value == nullptr)                                                                                \
            return kErrInvalidParam;                                                                         \
        return WithVoice(m_Voice,                                                                            \
                         [value](Voice& v, System::State&)                                                   \
                         {                                                                                   \
                             *value = v.field;                                                               \
                             return kOK;                                                                     \
                         });                                                                                 \
    }

// The test value == value fails for NaN alone, so a volume below 0 or above 1 is stored as given,
// in contrast to Sound::setDefaults, which clamps it. The limits of pan and priority are
// themselves allowed: 256 is accepted and 257 is refused.
AK_CHANNEL_SET(setPaused, bool, paused, true)
AK_CHANNEL_GET(getPaused, bool, paused)
AK_CHANNEL_SET(setVolume, float, volume, value == value)
AK_CHANNEL_GET(getVolume, float, volume)
AK_CHANNEL_SET(setFrequency, float, frequency, value >= 0.0f)
AK_CHANNEL_GET(getFrequency, float, frequency)
AK_CHANNEL_SET(setPan, float, pan, value >= -1.0f && value <= 1.0f)
AK_CHANNEL_GET(getPan, float, pan)
AK_CHANNEL_SET(setMute, bool, mute, true)
AK_CHANNEL_GET(getMute, bool, mute)
AK_CHANNEL_SET(setPriority, int32_t, priority, value >= 0 && value <= 256)
AK_CHANNEL_GET(getPriority, int32_t, priority)
Result Channel::setMode(uint32_t mode)
{
    // Merges the mode instead of replacing it. A voice with kModeLoopNormal and kMode2D that is
    // given kMode3D ends up with kModeLoopNormal and kMode3D, because the call named no loop bit.
    return WithVoice(m_Voice,
                     [mode](Voice& v, System::State&)
                     {
                         // The two masks gather choices that exclude each other, so a group of
                         // bits is replaced as a whole when the call names one of them. Without
                         // the clearing, an old and a new choice could stand side by side.
                         constexpr uint32_t kLoopBits = kModeLoopOff | kModeLoopNormal;
                         constexpr uint32_t kSpaceBits = kMode2D | kMode3D;
                         uint32_t result = v.mode;
                         if ((mode & kLoopBits) != 0)
                             result = (result & ~kLoopBits) | (mode & kLoopBits);
                         if ((mode & kSpaceBits) != 0)
                             result = (result & ~kSpaceBits) | (mode & kSpaceBits);
                         // Bits outside the two groups are added to what the voice has. This call
                         // can switch them on but not off.
                         v.mode = result | (mode & ~(kLoopBits | kSpaceBits));
                         return kOK;
                     });
}
// Further fields with their limits. The lowest loop count accepted is -1, the limits of the pan
// level and the spread are allowed values, and setCallback takes null as well, which removes the
// callback.
AK_CHANNEL_GET(getMode, uint32_t, mode)
AK_CHANNEL_SET(setLoopCount, int32_t, loopCount, value >= -1)
AK_CHANNEL_GET(getLoopCount, int32_t, loopCount)
AK_CHANNEL_SET(setCallback, ChannelCallback, callback, true)
AK_CHANNEL_SET(set3DPanLevel, float, panLevel3D, value >= 0.0f && value <= 1.0f)
AK_CHANNEL_GET(get3DPanLevel, float, panLevel3D)
AK_CHANNEL_SET(set3DSpread, float, spread, value >= 0.0f && value <= 360.0f)
AK_CHANNEL_GET(get3DSpread, float, spread)
#undef AK_CHANNEL_SET
#undef AK_CHANNEL_GET

Result Channel::setUserData(void* data)
{
    // Takes effect on an ended channel too, until its end callback is delivered: an owner going
    // away clears it so that the callback finds no owner.
    System::State& state = *m_Voice->system->state();
    // Does not go through WithVoice, since that refuses a voice whose sound was released. Here
    // inUse alone decides, which lets an owner clear its pointer right up to the end callback.
    std::lock_guard<std::mutex> lock(state.mix);
    if (!m_Voice->inUse)
        return kErrChannelStolen;
    m_Voice->userData = data;
    return kOK;
}

// Gives the same answer as getUserData but takes no lock. Nothing in here keeps another thread
// from changing the voice during the read, so that has to be ensured by where it is called from.
Result Channel::getUserDataFromMixer(void** data)
{
    if (data == nullptr)
        return kErrInvalidParam;
    if (!m_Voice->inUse)
        return kErrChannelStolen;
    *data = m_Voice->userData;
    return kOK;
}

Result Channel::getUserData(void** data)
{
    if (data == nullptr)
        return kErrInvalidParam;
    // Answers during the end callback too.
    System::State& state = *m_Voice->system->state();
    std::lock_guard<std::mutex> lock(state.mix);
    // A released sound does not matter here, so the end callback can find its owner even when the
    // sound is gone already.
    if (!m_Voice->inUse)
        return kErrChannelStolen;
    *data = m_Voice->userData;
    return kOK;
}

// Answers without the lock and without asking whether the voice is in use, so it also works for a
// channel that has ended.
Result Channel::getIndex(int32_t* index)
{
    if (index == nullptr)
        return kErrInvalidParam;
    *index = m_Voice->index;
    return kOK;
}

// Moves the voice to another place in its sound. A plain sound moves at once; for a user stream
// only a request is left behind, because the data at the new place has to be read first.
Result Channel::setPosition(uint32_t position, uint32_t unit)
{
    if (!ValidUnit(unit))
        return kErrInvalidParam;
    return WithVoice(m_Voice,
                     [position, unit](Voice& v, System::State&)
                     {
                         // An ended voice reads no more: nothing to move.
                         if (v.ending)
                             return kOK;
                         if (v.sound->openState != kOpenStateReady)
                             return kErrNotReady;
                         // Converted inside the body because the rate and the channel count belong
                         // to the sound, which is known to be there only while the lock is held.
                         const uint32_t frame = ToFrames(position, unit, v.sound->rate, v.sound->channels);
                         if (UserSource* user = v.sound->user; user != nullptr && user->stream)
                         {
                             // The stream moves there before its next read; the voice waits for it.
                             if (frame > user->totalFrames)
                                 return kErrInvalidPosition;
                             // The pending seek also serves getPosition, which reports from it
                             // until the stream has moved.
                             user->seek = frame;
                             user->more = true;
                             // Drops the data held for the old place. A stream's voice position
                             // counts from the start of the data held, so it goes back to 0 along
                             // with it.
                             v.sound->frames = 0;
                             v.position = 0;
                             return kOK;
                         }
                         // A position equal to the length is allowed: with 1000 frames, 1000 is
                         // accepted and 1001 is refused.
                         if (frame > v.sound->frames)
                             return kErrInvalidPosition;
                         // The position is a fixed-point number with whole frames in the upper 32
                         // bits and the fraction in the lower 32. Frame 3 is stored as
                         // 0x300000000, which also clears an old fraction. The cast must come
                         // before the shift, as shifting a 32-bit value by 32 is undefined.
                         v.position = uint64_t(frame) << 32;
                         return kOK;
                     });
}

Result Channel::getPosition(uint32_t* position, uint32_t unit)
{
    if (position == nullptr || !ValidUnit(unit))
        return kErrInvalidParam;
    return WithVoice(m_Voice,
                     [position, unit](Voice& v, System::State&)
                     {
                         // Drops the fraction: 0x380000000, which stands for frame 3.5, gives 3.
                         uint64_t frame = v.position >> 32;
                         // For a stream the frame counts from the start of the data held, so
                         // windowStart is added: 40960 plus 100 reports 41060. While a seek is
                         // pending, its target is added instead, since windowStart still describes
                         // the old place. After setPosition to frame 96000 the answer is therefore
                         // 96000 at once, before the stream has moved.
                         if (const UserSource* user = v.sound->user; user != nullptr && user->stream)
                             frame += user->seek >= 0 ? uint64_t(user->seek) : user->windowStart;
                         *position = FromFrames(frame, unit, v.sound->rate, v.sound->channels);
                         return kOK;
                     });
}

// Changes the loop of this voice and not that of the sound, so other voices of the same sound keep
// theirs. Both points are checked before either is written, and a refused call leaves the old loop
// in place.
Result Channel::setLoopPoints(uint32_t start, uint32_t startUnit, uint32_t end, uint32_t endUnit)
{
    if (!ValidUnit(startUnit) || !ValidUnit(endUnit))
        return kErrInvalidParam;
    return WithVoice(m_Voice,
                     [=](Voice& v, System::State&)
                     {
                         // The conversion needs the rate and the channels of the voice's sound, so
                         // it happens inside the body, where the sound cannot be released.
                         const uint32_t s = ToFrames(start, startUnit, v.sound->rate, v.sound->channels);
                         const uint32_t e = ToFrames(end, endUnit, v.sound->rate, v.sound->channels);
                         if (s > e || e >= std::max<uint32_t>(v.sound->frames, 1))
                             return kErrInvalidParam;
                         v.loopStart = s;
                         v.loopEnd = e;
                         return kOK;
                     });
}

Result Channel::getLoopPoints(uint32_t* start, uint32_t startUnit, uint32_t* end, uint32_t endUnit)
{
    if (!ValidUnit(startUnit) || !ValidUnit(endUnit))
        return kErrInvalidParam;
    return WithVoice(m_Voice,
                     [=](Voice& v, System::State&)
                     {
                         if (start != nullptr)
                             *start = FromFrames(v.loopStart, startUnit, v.sound->rate, v.sound->channels);
                         if (end != nullptr)
                             *end = FromFrames(v.loopEnd, endUnit, v.sound->rate, v.sound->channels);
                         return kOK;
                     });
}

// Stores the clock value at which the voice is to start or to end, according to the type. Other
// delay types are refused.
Result Channel::setDelay(DelayType type, uint32_t high, uint32_t low)
{
    if (type != kDelayDSPClockStart && type != kDelayDSPClockEnd)
        return kErrInvalidParam;
    // Joins the halves into one 64-bit clock: high 1 and low 0x10 give 0x100000010. The shift
    // binds tighter than the or, and the cast before it keeps the upper half from being lost.
    const uint64_t clock = uint64_t(high) << 32 | low;
    return WithVoice(m_Voice,
                     [type, clock](Voice& v, System::State&)
                     {
                         (type == kDelayDSPClockStart ? v.startClock : v.endClock) = clock;
                         return kOK;
                     });
}

Result Channel::getDelay(DelayType type, uint32_t* high, uint32_t* low)
{
    if (high == nullptr || low == nullptr || (type != kDelayDSPClockStart && type != kDelayDSPClockEnd))
        return kErrInvalidParam;
    return WithVoice(m_Voice,
                     [=](Voice& v, System::State&)
                     {
                         // The clock is read once and then split, so both halves come from the
                         // same value. The result can be passed to setDelay unchanged.
                         const uint64_t clock = type == kDelayDSPClockStart ? v.startClock : v.endClock;
                         *high = uint32_t(clock >> 32);
                         *low = uint32_t(clock);
                         return kOK;
                     });
}

Result Channel::setChannelGroup(ChannelGroup* group)
{
    return WithVoice(m_Voice,
                     [group](Voice& v, System::State& state)
                     {
                         // A null group stands for the master, so this never leaves the voice
                         // without a group. getChannelGroup depends on that, as it follows the
                         // pointer without a check.
                         v.group = group != nullptr ? group->node() : state.master;
                         return kOK;
                     });
}

Result Channel::getChannelGroup(ChannelGroup** group)
{
    if (group == nullptr)
        return kErrInvalidParam;
    return WithVoice(m_Voice,
                     [group](Voice& v, System::State&)
                     {
                         *group = v.group->self;
                         return kOK;
                     });
}

// Hands out the sound's own handle. A voice with a null sound was turned away by WithVoice, so
// there is something to follow.
Result Channel::getCurrentSound(Sound** sound)
{
    if (sound == nullptr)
        return kErrInvalidParam;
    return WithVoice(m_Voice,
                     [sound](Voice& v, System::State&)
                     {
                         *sound = v.sound->self;
                         return kOK;
                     });
}

// A null pointer leaves that value as it was, so position and velocity can be set separately.
Result Channel::set3DAttributes(const Vector* position, const Vector* velocity)
{
    return WithVoice(m_Voice,
                     [=](Voice& v, System::State&)
                     {
                         if (position != nullptr)
                             v.position3D = *position;
                         if (velocity != nullptr)
                             v.velocity3D = *velocity;
                         return kOK;
                     });
}

Result Channel::get3DAttributes(Vector* position, Vector* velocity)
{
    return WithVoice(m_Voice,
                     [=](Voice& v, System::State&)
                     {
                         if (position != nullptr)
                             *position = v.position3D;
                         if (velocity != nullptr)
                             *velocity = v.velocity3D;
                         return kOK;
                     });
}

Result Channel::set3DMinMaxDistance(float minDistance, float maxDistance)
{
    // Written as negated comparisons so that NaN is refused too. Equal distances are allowed.
    if (!(minDistance >= 0.0f) || !(maxDistance >= minDistance))
        return kErrInvalidParam;
    return WithVoice(m_Voice,
                     [=](Voice& v, System::State&)
                     {
                         v.minDistance = minDistance;
                         v.maxDistance = maxDistance;
                         return kOK;
                     });
}

Result Channel::get3DMinMaxDistance(float* minDistance, float* maxDistance)
{
    return WithVoice(m_Voice,
                     [=](Voice& v, System::State&)
                     {
                         if (minDistance != nullptr)
                             *minDistance = v.minDistance;
                         if (maxDistance != nullptr)
                             *maxDistance = v.maxDistance;
                         return kOK;
                     });
}

Result Channel::set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume)
{
    // The angles must satisfy 0 <= inside <= outside <= 360, and the volume must lie from 0 to 1.
    // Angles of 90 and 180 with a volume of 0.25 pass; 180 and 90 are refused.
    if (insideAngle < 0.0f || outsideAngle < insideAngle || outsideAngle > 360.0f || outsideVolume < 0.0f ||
        outsideVolume > 1.0f)
        return kErrInvalidParam;
    return WithVoice(m_Voice,
                     [=](Voice& v, System::State&)
                     {
                         v.coneInside = insideAngle;
                         v.coneOutside = outsideAngle;
                         v.coneOutsideVolume = outsideVolume;
                         return kOK;
                     });
}

Result Channel::get3DConeSettings(float* insideAngle, float* outsideAngle, float* outsideVolume)
{
    return WithVoice(m_Voice,
                     [=](Voice& v, System::State&)
                     {
                         if (insideAngle != nullptr)
                             *insideAngle = v.coneInside;
                         if (outsideAngle != nullptr)
                             *outsideAngle = v.coneOutside;
                         if (outsideVolume != nullptr)
                             *outsideVolume = v.coneOutsideVolume;
                         return kOK;
                     });
}

Result Channel::set3DConeOrientation(const Vector* orientation)
{
    if (orientation == nullptr)
        return kErrInvalidParam;
    // The vector is copied before the lock is waited for, so the caller's memory is not read while
    // the mix is held up.
    const Vector value = *orientation;
    return WithVoice(m_Voice,
                     [value](Voice& v, System::State&)
                     {
                         v.coneOrientation = value;
                         return kOK;
                     });
}

Result Channel::get3DConeOrientation(Vector* orientation)
{
    if (orientation == nullptr)
        return kErrInvalidParam;
    return WithVoice(m_Voice,
                     [orientation](Voice& v, System::State&)
                     {
                         *orientation = v.coneOrientation;
                         return kOK;
                     });
}

Result Channel::setReverbSend(int32_t instance, int32_t room)
{
    // The instance is used as an array index below, so it has to be checked first; 0 to 3 are
    // valid. The room value is stored without a range check.
    if (instance < 0 || instance > 3)
        return kErrInvalidParam;
    return WithVoice(m_Voice,
                     [=](Voice& v, System::State&)
                     {
                         v.reverbSend[instance] = room;
                         return kOK;
                     });
}

Result Channel::getReverbSend(int32_t instance, int32_t* room)
{
    if (instance < 0 || instance > 3 || room == nullptr)
        return kErrInvalidParam;
    return WithVoice(m_Voice,
                     [=](Voice& v, System::State&)
                     {
                         *room = v.reverbSend[instance];
                         return kOK;
                     });
}

// Puts a unit at the front of the voice's own chain. Mixer units are refused because they serve as
// heads of groups.
Result Channel::addDSP(DSP* dsp, DSPConnection** connection)
{
    if (dsp == nullptr || dsp->unit()->type == kDSPTypeMixer)
        return kErrInvalidParam;
    return WithVoice(m_Voice,
                     [=](Voice& v, System::State&)
                     {
                         DSP::Unit* unit = dsp->unit();
                         // A unit sits in one chain at a time, of a voice or of a group. A unit in
                         // use is refused and not moved, so DSP::remove has to come first.
                         if (unit->ownerVoice != nullptr || unit->ownerGroup != nullptr)
                             return kErrDSPConnection;
                         // The front of a chain is its output end. After adding A and then B the
                         // chain is B, A, and B takes its input from A, so the unit added last
                         // works on the result of the earlier ones.
                         v.chain.insert(v.chain.begin(), unit);
                         unit->ownerVoice = &v;
                         // The connection is a member of the unit. It is not a separate object to
                         // free, and the pointer dies with the unit.
                         if (connection != nullptr)
                             *connection = &unit->connection;
                         return kOK;
                     });
}

// ---- ChannelGroup

Result ChannelGroup::release()
{
    System::State& state = *m_Node->system->state();
    // The master is the fallback for voices and groups whose own group goes away, so it cannot be
    // released this way.
    if (m_Node == state.master)
        return kErrInvalidParam;
    std::unique_lock<std::mutex> lock(state.mix);
    // Another thread's release waits for the block that may be mixing the group.
    const bool inside = InsideMixStep(state, lock);
    Node* node = m_Node;
    // Child groups move up one level to the parent of the released group, or to the master if it
    // has none.
    Node* parent = node->parent != nullptr ? node->parent : state.master;
    // Voices go to the master even when the group has a parent, unlike the child groups. inUse is
    // not tested, so that no voice at all keeps a pointer to the node.
    for (Channel::Voice* voice : state.voices)
        if (voice->group == node)
            voice->group = state.master;
    for (Node* child : node->children)
    {
        child->parent = parent;
        parent->children.push_back(child);
    }
    if (node->parent != nullptr)
    {
        std::vector<Node*>& siblings = node->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
    }
    // The units of the chain are let go and not deleted. They still belong to whoever created them
    // and can be added elsewhere.
    for (DSP::Unit* unit : node->chain)
        unit->ownerGroup = nullptr;
    node->chain.clear();
    node->children.clear();
    node->parent = nullptr;
    // The node leaves the list of groups before it is freed or put aside, so later walks over that
    // list no longer meet it.
    state.groups.erase(std::remove(state.groups.begin(), state.groups.end(), node), state.groups.end());
    if (inside)
    {
        state.retiredGroups.push_back(node); // freed when the block ends
        return kOK;
    }
    // Runs with the lock still held. The lock refers to the system's state and not to the group,
    // and the return that follows touches no member.
    DeleteGroup(node); // deletes this
    return kOK;
}

// Makes another group a child of this one. A group that has a parent already is moved over,
// whereas a DSP unit in use is refused by addDSP.
Result ChannelGroup::addGroup(ChannelGroup* child)
{
    if (child == nullptr || child == this)
        return kErrInvalidParam;
    System::State& state = *m_Node->system->state();
    std::lock_guard<std::mutex> lock(state.mix);
    Node* node = child->node();
    if (node == state.master)
        return kErrInvalidParam;
    // Walks from this group up to the root looking for the child. If A contains B, then
    // B.addGroup(A) visits B and then A, finds A and refuses. The other walks up the parents, such
    // as the one in stop, would never end in a cycle.
    for (Node* up = m_Node; up != nullptr; up = up->parent)
        if (up == node)
            return kErrDSPConnection; // would make a cycle
    if (node->parent != nullptr)
    {
        // If the child is under this group already, it is taken out here and put back below, which
        // moves it to the end of the list and avoids a duplicate.
        std::vector<Node*>& siblings = node->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
    }
    node->parent = m_Node;
    m_Node->children.push_back(node);
    return kOK;
}

// A group without a parent is not an error: the answer is kOK with a null pointer.
Result ChannelGroup::getParentGroup(ChannelGroup** parent)
{
    if (parent == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::mutex> lock(m_Node->system->state()->mix);
    *parent = m_Node->parent != nullptr ? m_Node->parent->self : nullptr;
    return kOK;
}

// Counts direct children and not the groups below them.
Result ChannelGroup::getNumGroups(int32_t* count)
{
    if (count == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::mutex> lock(m_Node->system->state()->mix);
    *count = int32_t(m_Node->children.size());
    return kOK;
}

// The same pattern as the channel macros, except that a group has no ended state to test. The
// check still runs before the lock is taken.
#define AK_GROUP_SET(Name, Type, field, check)                                                               \
    Result ChannelGroup::Name(Type value)                                                                    \
    {                                                                                                        \
        if (!(check))                                                                                        \
            return kErrInvalidParam;                                                                         \
        std::lock_guard<std::mutex> lock(m_Node->system->state()->mix);                                      \
        m_Node->field = value;                                                                               \
        return kOK;                                                                                          \
    }
#define AK_GROUP_GET(Name, Type, field)                                                                      \
    Result ChannelGroup::Name(Type* value)                                                                   \
    {                                                                                                        \
        if (value == nullptr)                                                                                \
            return kErrInvalidParam;                                                                         \
        std::lock_guard<std::mutex> lock(m_Node->system->state()->mix);                                      \
        *value = m_Node->field;                                                                              \
        return kOK;                                                                                          \
    }
// As with channels, the volume refuses only NaN. Pitch and audibility must not be negative and
// have no upper limit.
AK_GROUP_SET(setVolume, float, volume, value == value)
AK_GROUP_GET(getVolume, float, volume)
AK_GROUP_SET(setMute, bool, mute, true)
AK_GROUP_GET(getMute, bool, mute)
AK_GROUP_SET(setPaused, bool, paused, true)
AK_GROUP_GET(getPaused, bool, paused)
AK_GROUP_SET(setPitch, float, pitch, value >= 0.0f)
AK_GROUP_GET(getPitch, float, pitch)
AK_GROUP_SET(setAudibilityFactor, float, audibility, value >= 0.0f)
AK_GROUP_GET(getAudibilityFactor, float, audibility)
#undef AK_GROUP_SET
#undef AK_GROUP_GET

Result ChannelGroup::stop()
{
    System::State& state = *m_Node->system->state();
    std::lock_guard<std::mutex> lock(state.mix);
    for (Channel::Voice* voice : state.voices)
    {
        bool inside = false;
        // Climbs from the voice's group towards the root until this group turns up. A voice two
        // levels down is found on the third step, which is why child groups need no walk of their
        // own.
        for (const Node* group = voice->group; group != nullptr && !inside; group = group->parent)
            inside = group == m_Node;
        // Voices that are ending already are passed over, as their end event is in the queue.
        if (voice->inUse && !voice->ending && inside)
        {
            voice->ending = true;
            state.events.push_back({voice, kChannelCallbackEnd, 0});
        }
    }
    return kOK;
}

Result ChannelGroup::getNumChannels(int32_t* count)
{
    if (count == nullptr)
        return kErrInvalidParam;
    System::State& state = *m_Node->system->state();
    std::lock_guard<std::mutex> lock(state.mix);
    int32_t n = 0;
    // Counts just the voices placed directly in this group, where stop also reaches those of child
    // groups. An ended voice is left out, although its channel can be addressed until its end
    // callback.
    for (const Channel::Voice* voice : state.voices)
        n += voice->inUse && !voice->ending && voice->group == m_Node ? 1 : 0;
    *count = n;
    return kOK;
}

// Numbers the voices in the same way as getNumChannels. The numbering shifts when a voice ends or
// changes group between two calls, so a loop over the count must be ready for kErrInvalidParam on
// a later index.
Result ChannelGroup::getChannel(int32_t index, Channel** channel)
{
    if (channel == nullptr || index < 0)
        return kErrInvalidParam;
    *channel = nullptr;
    System::State& state = *m_Node->system->state();
    std::lock_guard<std::mutex> lock(state.mix);
    int32_t n = 0;
    // The count goes up only for a voice that passed the tests before it, because && stops at the
    // first that fails. If voices 0, 3 and 5 match, index 1 gives voice 3.
    for (Channel::Voice* voice : state.voices)
        if (voice->inUse && !voice->ending && voice->group == m_Node && n++ == index)
        {
            *channel = voice->self;
            return kOK;
        }
    return kErrInvalidParam;
}

// The index follows the order in which the children were added. Adding a child again or releasing
// a group changes that order.
Result ChannelGroup::getGroup(int32_t index, ChannelGroup** group)
{
    if (group == nullptr || index < 0)
        return kErrInvalidParam;
    *group = nullptr;
    std::lock_guard<std::mutex> lock(m_Node->system->state()->mix);
    if (size_t(index) >= m_Node->children.size())
        return kErrInvalidParam;
    *group = m_Node->children[size_t(index)]->self;
    return kOK;
}

Result ChannelGroup::getName(char* name, int32_t length)
{
    if (name == nullptr || length <= 0)
        return kErrInvalidParam;
    std::strncpy(name, m_Node->name.c_str(), size_t(length) - 1);
    name[length - 1] = '\0';
    return kOK;
}

Result ChannelGroup::addDSP(DSP* dsp, DSPConnection** connection)
{
    if (dsp == nullptr || dsp->unit()->type == kDSPTypeMixer)
        return kErrInvalidParam;
    std::lock_guard<std::mutex> lock(m_Node->system->state()->mix);
    DSP::Unit* unit = dsp->unit();
    if (unit->ownerVoice != nullptr || unit->ownerGroup != nullptr)
        return kErrDSPConnection;
    // The new unit goes next to the group's head and takes its input from the unit that was there
    // before. DSP::addInput on the head puts a unit at the other end.
    m_Node->chain.insert(m_Node->chain.begin(), unit);
    unit->ownerGroup = m_Node;
    if (connection != nullptr)
        *connection = &unit->connection;
    return kOK;
}

// The head belongs to its group: DSP::release and DSP::remove refuse it, and the pointer is good
// for as long as the group lives.
Result ChannelGroup::getDSPHead(DSP** dsp)
{
    if (dsp == nullptr)
        return kErrInvalidParam;
    *dsp = m_Node->head->self;
    return kOK;
}

// ---- DSP

Result DSP::release()
{
    if (m_Unit->type == kDSPTypeMixer)
        return kErrInvalidParam; // a group's head goes with its group
    System::State& state = *m_Unit->system->state();
    {
        // The inner scope ends the lock before DeleteUnit is called below. By then the unit is in
        // no chain and in no list, so a new block cannot come across it.
        std::unique_lock<std::mutex> lock(state.mix);
        // Another thread's release waits for the block whose read may still use the unit.
        const bool inside = InsideMixStep(state, lock);
        RemoveFromChains(*m_Unit);
        state.units.erase(std::remove(state.units.begin(), state.units.end(), m_Unit), state.units.end());
        if (inside)
        {
            // The running block may still hold a pointer to this unit, so it is marked and put on
            // the retired list instead of being deleted under it.
            m_Unit->retired = true;
            state.retiredUnits.push_back(m_Unit);
            return kOK;
        }
    }
    DeleteUnit(m_Unit); // deletes this
    return kOK;
}

// Detaches the unit but keeps it alive with its settings, ready to be added to another chain.
// release detaches it and frees it as well.
Result DSP::remove()
{
    if (m_Unit->type == kDSPTypeMixer)
        return kErrInvalidParam;
    std::lock_guard<std::mutex> lock(m_Unit->system->state()->mix);
    if (m_Unit->ownerVoice == nullptr && m_Unit->ownerGroup == nullptr)
        return kErrDSPNotFound;
    RemoveFromChains(*m_Unit);
    return kOK;
}

Result DSP::setBypass(bool bypass)
{
    std::lock_guard<std::mutex> lock(m_Unit->system->state()->mix);
    m_Unit->bypass = bypass;
    return kOK;
}

Result DSP::getBypass(bool* bypass)
{
    if (bypass == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::mutex> lock(m_Unit->system->state()->mix);
    *bypass = m_Unit->bypass;
    return kOK;
}

Result DSP::setActive(bool active)
{
    std::lock_guard<std::mutex> lock(m_Unit->system->state()->mix);
    m_Unit->active = active;
    return kOK;
}

Result DSP::getActive(bool* active)
{
    if (active == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::mutex> lock(m_Unit->system->state()->mix);
    *active = m_Unit->active;
    return kOK;
}

// Custom units pass the value on to their own function, and the two filter types are handled here.
// Other types have no parameters to set.
Result DSP::setParameter(int32_t index, float value)
{
    if (m_Unit->type == kDSPTypeCustom)
    {
        if (m_Unit->description.setParameter == nullptr)
            return kErrUnsupported;
        if (index < 0 || index >= m_Unit->description.numParameters)
            return kErrInvalidParam;
        std::lock_guard<std::mutex> lock(m_Unit->system->state()->mix);
        // The unit's function runs while the mix lock is held, so it must not call back into a
        // method that takes this lock.
        return m_Unit->description.setParameter(&m_Unit->state, index, value);
    }
    if (m_Unit->type != kDSPTypeLowPass && m_Unit->type != kDSPTypeHighPass)
        return kErrUnsupported;
    std::lock_guard<std::mutex> lock(m_Unit->system->state()->mix);
    // A value outside its range is refused and not clamped. A cutoff of 5 fails this test and the
    // one for resonance, ends in the last branch and leaves the filter as it was. NaN ends there
    // too.
    if (index == kDSPFilterCutoff && value >= 10.0f && value <= 22000.0f)
        m_Unit->cutoff = value;
    else if (index == kDSPFilterResonance && value >= 1.0f && value <= 10.0f)
        m_Unit->resonance = value;
    else
        return kErrInvalidParam;
    // Set in the same locked step as the new value, so the mix cannot see one without the other. A
    // refused value does not get this far.
    m_Unit->filterDirty = true;
    return kOK;
}

Result DSP::getParameter(int32_t index, float* value)
{
    if (value == nullptr)
        return kErrInvalidParam;
    if (m_Unit->type == kDSPTypeCustom)
    {
        if (m_Unit->description.getParameter == nullptr)
            return kErrUnsupported;
        if (index < 0 || index >= m_Unit->description.numParameters)
            return kErrInvalidParam;
        std::lock_guard<std::mutex> lock(m_Unit->system->state()->mix);
        // The last argument is null on each call from here, so a custom unit's function has to
        // cope with that. It runs with the mix lock held, as in setParameter.
        return m_Unit->description.getParameter(&m_Unit->state, index, value, nullptr);
    }
    if (m_Unit->type != kDSPTypeLowPass && m_Unit->type != kDSPTypeHighPass)
        return kErrUnsupported;
    std::lock_guard<std::mutex> lock(m_Unit->system->state()->mix);
    if (index == kDSPFilterCutoff)
        *value = m_Unit->cutoff;
    else if (index == kDSPFilterResonance)
        *value = m_Unit->resonance;
    else
        return kErrInvalidParam;
    return kOK;
}

// A custom unit answers with the count from its description, the two filters with 2 for cutoff and
// resonance, and the other types with 0.
Result DSP::getNumParameters(int32_t* count)
{
    if (count == nullptr)
        return kErrInvalidParam;
    *count = m_Unit->type == kDSPTypeCustom ? m_Unit->description.numParameters
             : m_Unit->type == kDSPTypeLowPass || m_Unit->type == kDSPTypeHighPass ? 2
                                                                                   : 0;
    return kOK;
}

// A unit that has nothing to reset counts as done and answers kOK. Otherwise the unit's own
// function decides the result, with the mix lock held.
Result DSP::reset()
{
    if (m_Unit->type != kDSPTypeCustom || m_Unit->description.reset == nullptr)
        return kOK;
    std::lock_guard<std::mutex> lock(m_Unit->system->state()->mix);
    return m_Unit->description.reset(&m_Unit->state);
}

// Follows the same rule as reset: a unit without such a function ignores the position and answers
// kOK.
Result DSP::setPosition(uint32_t position)
{
    if (m_Unit->type != kDSPTypeCustom || m_Unit->description.setPosition == nullptr)
        return kOK;
    std::lock_guard<std::mutex> lock(m_Unit->system->state()->mix);
    return m_Unit->description.setPosition(&m_Unit->state, position);
}

Result DSP::getType(DSPType* type)
{
    if (type == nullptr)
        return kErrInvalidParam;
    *type = m_Unit->type;
    return kOK;
}

Result DSP::getInfo(char* name, int32_t nameLength)
{
    if (name == nullptr || nameLength <= 0)
        return kErrInvalidParam;
    std::strncpy(name, m_Unit->description.name, size_t(nameLength) - 1);
    name[nameLength - 1] = '\0';
    return kOK;
}

Result DSP::setUserData(void* data)
{
    m_Unit->userData = data;
    return kOK;
}

Result DSP::getUserData(void** data)
{
    if (data == nullptr)
        return kErrInvalidParam;
    *data = m_Unit->userData;
    return kOK;
}

// A head's inputs: its group's chain (nearest the head first), then its child groups' heads.
Result DSP::getNumInputs(int32_t* count)
{
    if (count == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::mutex> lock(m_Unit->system->state()->mix);
    const ChannelGroup::Node* group = m_Unit->type == kDSPTypeMixer ? m_Unit->ownerGroup : nullptr;
    *count = group != nullptr ? int32_t(group->chain.size() + group->children.size()) : 0;
    return kOK;
}

// A head has one output if its group has a parent, and the root has none. Another unit has one
// output if it sits in a group's chain; a unit in a voice's chain reports 0, in line with
// getOutput.
Result DSP::getNumOutputs(int32_t* count)
{
    if (count == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::mutex> lock(m_Unit->system->state()->mix);
    const ChannelGroup::Node* group = m_Unit->ownerGroup;
    if (m_Unit->type == kDSPTypeMixer)
        *count = group != nullptr && group->parent != nullptr ? 1 : 0;
    else
        *count = group != nullptr ? 1 : 0;
    return kOK;
}

Result DSP::getInput(int32_t index, DSP** input, DSPConnection** connection)
{
    if (input != nullptr)
        *input = nullptr;
    std::lock_guard<std::mutex> lock(m_Unit->system->state()->mix);
    if (m_Unit->type != kDSPTypeMixer)
    {
        // A unit that is not a head has a single input, index 0: its next neighbour away from the
        // output. In the chain B, A, the input of B is A.
        const std::vector<DSP::Unit*>* chain = m_Unit->ownerVoice != nullptr   ? &m_Unit->ownerVoice->chain
                                               : m_Unit->ownerGroup != nullptr ? &m_Unit->ownerGroup->chain
                                                                               : nullptr;
        if (index != 0 || chain == nullptr)
            return kErrInvalidParam;
        const auto at = std::find(chain->begin(), chain->end(), m_Unit);
        // The last unit of a chain has no neighbour behind it. The call still answers kOK and
        // gives a connection, but the input stays null, so callers must test it.
        if (input != nullptr && at != chain->end() && at + 1 != chain->end())
            *input = (*(at + 1))->self;
        if (connection != nullptr)
            *connection = &m_Unit->input;
        return kOK;
    }
    if (input == nullptr)
        return kErrInvalidParam;
    const ChannelGroup::Node* group = m_Unit->type == kDSPTypeMixer ? m_Unit->ownerGroup : nullptr;
    if (group == nullptr || index < 0)
        return kErrInvalidParam;
    DSP::Unit* unit = nullptr;
    // The indices run over the chain first and then over the child groups. With 2 units and 3
    // children, 0 and 1 are units, 2 to 4 are the children's heads and 5 is refused. The
    // subtraction below cannot wrap, as it is reached only when the index is at least the chain's
    // size.
    if (size_t(index) < group->chain.size())
        unit = group->chain[size_t(index)];
    else if (size_t(index) - group->chain.size() < group->children.size())
        unit = group->children[size_t(index) - group->chain.size()]->head;
    if (unit == nullptr)
        return kErrInvalidParam;
    *input = unit->self;
    if (connection != nullptr)
        *connection = &unit->connection;
    return kOK;
}

Result DSP::getOutput(int32_t index, DSP** output, DSPConnection** connection)
{
    if (output == nullptr)
        return kErrInvalidParam;
    *output = nullptr;
    std::lock_guard<std::mutex> lock(m_Unit->system->state()->mix);
    const ChannelGroup::Node* group = m_Unit->ownerGroup;
    DSP::Unit* unit = nullptr;
    // A head leads to the head of the parent group. A unit in a group's chain answers with the
    // head of its group, whatever its place in the chain. For the root, or a unit in a voice's
    // chain, unit stays null and the call fails.
    if (index == 0 && group != nullptr)
        unit = m_Unit->type == kDSPTypeMixer ? (group->parent != nullptr ? group->parent->head : nullptr)
                                             : group->head;
    if (unit == nullptr)
        return kErrInvalidParam;
    *output = unit->self;
    // This is the same object that the head's getInput gives for this unit, so a mix level set
    // through one is seen through the other.
    if (connection != nullptr)
        *connection = &m_Unit->connection;
    return kOK;
}

// Only the outputs flag has an effect. Setting it takes the unit out of its chain like remove,
// except that a unit in no chain is not an error here.
Result DSP::disconnectAll(bool, bool outputs)
{
    if (m_Unit->type == kDSPTypeMixer)
        return kErrUnsupported;
    if (outputs)
    {
        std::lock_guard<std::mutex> lock(m_Unit->system->state()->mix);
        RemoveFromChains(*m_Unit);
    }
    return kOK;
}

Result DSP::addInput(DSP* input, DSPConnection** connection)
{
    if (input == nullptr || m_Unit->type != kDSPTypeMixer || m_Unit->ownerGroup == nullptr)
        return kErrInvalidParam;
    // A head takes a unit as the farthest unit of its group's chain.
    std::lock_guard<std::mutex> lock(m_Unit->system->state()->mix);
    DSP::Unit* unit = input->unit();
    if (unit->type == kDSPTypeMixer || unit->ownerVoice != nullptr || unit->ownerGroup != nullptr)
        return kErrDSPConnection;
    // Goes to the far end, where addDSP uses the front. Adding C to the chain B, A gives B, A, C,
    // and C feeds A.
    m_Unit->ownerGroup->chain.push_back(unit);
    unit->ownerGroup = m_Unit->ownerGroup;
    if (connection != nullptr)
        *connection = &unit->connection;
    return kOK;
}

Result DSP::addDryPath(DSPConnection** connection)
{
    if (m_Unit->type == kDSPTypeMixer)
        return kErrUnsupported;
    std::lock_guard<std::mutex> lock(m_Unit->system->state()->mix);
    // The dry connection is made on the first call, and later calls hand out the same one, so a
    // level set on it is kept. The unit owns it and takes it along when it is deleted.
    if (m_Unit->dry == nullptr)
        m_Unit->dry = std::make_unique<DSPConnection>();
    if (connection != nullptr)
        *connection = m_Unit->dry.get();
    return kOK;
}

// ---- DSPConnection

Result DSPConnection::setMix(float volume)
{
    // The negated test refuses NaN along with negative values. There is no upper limit, so a level
    // above 1 is stored as given.
    if (!(volume >= 0.0f))
        return kErrInvalidParam;
    // The level is a single atomic value, which is why it needs no mix lock. Relaxed order is
    // enough because no other data is published along with it.
    m_Mix.store(volume, std::memory_order_relaxed);
    return kOK;
}

Result DSPConnection::getMix(float* volume) const
{
    if (volume == nullptr)
        return kErrInvalidParam;
    *volume = m_Mix.load(std::memory_order_relaxed);
    return kOK;
}

// ---- Reverb

Result Reverb::release()
{
    System::State& state = *m_System->state();
    std::unique_lock<std::mutex> lock(state.mix);
    // Another thread waits for the block in progress; a release from inside one of its callbacks
    // frees at once, since the block mixes its reverbs from the list between callbacks.
    InsideMixStep(state, lock);
    // The reverb leaves the list before it is freed, under the lock, so a later walk over the list
    // cannot reach freed memory.
    state.reverbs.erase(std::remove(state.reverbs.begin(), state.reverbs.end(), this), state.reverbs.end());
    // The reverb must not be used after this. The lock still unlocks correctly, since it refers to
    // the system's state.
    ReverbMixer::Free(this);
    return kOK;
}

Result Reverb::setProperties(const ReverbProperties* properties)
{
    if (properties == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::mutex> lock(m_System->state()->mix);
    // The whole set is copied under the lock without range checks, so the mix sees either the old
    // set or the new one and no mixture of both.
    m_Properties = *properties;
    return kOK;
}

Result Reverb::getProperties(ReverbProperties* properties)
{
    if (properties == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::mutex> lock(m_System->state()->mix);
    *properties = m_Properties;
    return kOK;
}

Result Reverb::set3DAttributes(const Vector* position, float minDistance, float maxDistance)
{
    // Negative or reversed distances are refused before anything is written. Equal distances are
    // allowed.
    if (minDistance < 0.0f || maxDistance < minDistance)
        return kErrInvalidParam;
    std::lock_guard<std::mutex> lock(m_System->state()->mix);
    // A null position keeps the old one, while both distances are written on each accepted call.
    if (position != nullptr)
        m_Position = *position;
    m_MinDistance = minDistance;
    m_MaxDistance = maxDistance;
    return kOK;
}

// Null outputs are skipped. The values are read under one lock, so they belong to the same
// set3DAttributes call.
Result Reverb::get3DAttributes(Vector* position, float* minDistance, float* maxDistance)
{
    std::lock_guard<std::mutex> lock(m_System->state()->mix);
    if (position != nullptr)
        *position = m_Position;
    if (minDistance != nullptr)
        *minDistance = m_MinDistance;
    if (maxDistance != nullptr)
        *maxDistance = m_MaxDistance;
    return kOK;
}

Result Reverb::setActive(bool active)
{
    std::lock_guard<std::mutex> lock(m_System->state()->mix);
    m_Active = active;
    return kOK;
}

Result Reverb::getActive(bool* active)
{
    if (active == nullptr)
        return kErrInvalidParam;
    std::lock_guard<std::mutex> lock(m_System->state()->mix);
    *active = m_Active;
    return kOK;
}
} // namespace audiokit
