// The software mixer: one DSP buffer at a time, under the mix lock. Voices resample linearly
// (32.32 fixed-point positions) into their group's buffer; groups mix into their parents
// children-first, each group's chain runs over its mix, and the master group's mix is the output.
#include <emmintrin.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>
#include "Platform/AudioKit/AudioKitInternal.h"

namespace audiokit
{
namespace
{
// MixStep is the way in: it claims the step for its thread, fills the user streams, has MixBlock
// produce one block, and then deletes the groups and units retired in the meantime. MixBlock
// clears the group buffers, ranks the voices into real and virtual ones, renders them in that
// order, and folds the group tree into the master. Rendering and mixing add into buffers, so the
// clearing has to come first. RunChain may drop the lock around a custom read, so the code after
// it checks again what it relies on. Ends and virtual changes are queued in state.events.
constexpr double kFixedOne = 4294967296.0;
constexpr float kPi = 3.14159265358979f;

// Turns cutoff and resonance into biquad coefficients divided by a0, so the filter loop needs no
// division. The history in z1 and z2 is left alone, and a changed cutoff carries on from the
// running signal.
void UpdateFilter(DSP::Unit& unit, int32_t rate)
{
    // Keeping the cutoff under half the rate holds w0 below pi, so the sine and alpha stay
    // positive. At 48000 Hz the highest cutoff is 23520 Hz. The floor under the resonance keeps
    // the division for alpha away from zero.
    const float nyquist = 0.49f * float(rate);
    const float cutoff = std::clamp(unit.cutoff, 10.0f, nyquist);
    const float q = std::max(unit.resonance, 0.1f);
    const float w0 = 2.0f * kPi * cutoff / float(rate);
    const float c = std::cos(w0);
    const float alpha = std::sin(w0) / (2.0f * q);
    const float a0 = 1.0f + alpha;
    Biquad& f = unit.filter;
    if (unit.type == kDSPTypeLowPass)
    {
        // Both the b terms and 1 + a1 + a2 sum to 2(1 - c) / a0, so a constant signal passes the
        // low-pass at unchanged level.
        f.b0 = (1.0f - c) * 0.5f / a0;
        f.b1 = (1.0f - c) / a0;
        f.b2 = f.b0;
    }
    else
    {
        // Here the b terms sum to zero, so a constant signal is removed.
        f.b0 = (1.0f + c) * 0.5f / a0;
        f.b1 = -(1.0f + c) / a0;
        f.b2 = f.b0;
    }
    f.a1 = -2.0f * c / a0;
    f.a2 = (1.0f - alpha) / a0;
    unit.filterDirty = false;
}

void RunFilter(DSP::Unit& unit, float* buffer, uint32_t frames, int32_t channels, int32_t rate)
{
    if (unit.filterDirty)
        UpdateFilter(unit, rate);
    Biquad& f = unit.filter;
    for (int32_t c = 0; c < channels; ++c)
    {
        // Each channel has its own two delay values, carried over from the previous block and
        // stored back at the end. Without that every block boundary would restart the filter and
        // click.
        float z1 = f.z1[c], z2 = f.z2[c];
        for (uint32_t i = 0; i < frames; ++i)
        {
            float& sample = buffer[size_t(i) * channels + c];
            const float x = sample;
            const float y = f.b0 * x + z1;
            z1 = f.b1 * x - f.a1 * y + z2;
            z2 = f.b2 * x - f.a2 * y;
            sample = y;
        }
        f.z1[c] = z1;
        f.z2[c] = z2;
    }
}

// What a unit leaves in `buffer` (its output) after its levels: with a dry path, output × mix +
// input × dry mix; else the blend of input and output by the mix. `input` is the unit's input
// before its input gain (null when neither level needs it).
void ApplyLevels(const DSP::Unit& unit, float* buffer, const float* input, size_t count)
{
    // PrepareInput answers null when the mix is 1 and there is no dry path, and then the buffer
    // already holds the result.
    if (input == nullptr)
        return;
    float mix = 1.0f;
    unit.connection.getMix(&mix);
    // With a dry path the two levels are independent: output 0.5 at mix 1 and input 1.0 at dry mix
    // 0.5 add up to 1.0. Without one the mix crossfades: input 1.0, output 0.0 and mix 0.25 give
    // 0.75.
    if (unit.dry != nullptr)
    {
        float dry = 1.0f;
        unit.dry->getMix(&dry);
        for (size_t n = 0; n < count; ++n)
            buffer[n] = buffer[n] * mix + input[n] * dry;
    }
    else
        for (size_t n = 0; n < count; ++n)
            buffer[n] = input[n] + (buffer[n] - input[n]) * mix;
}

// Keeps the unit's input when its levels need it, and applies its input gain to `buffer`.
const float* PrepareInput(System::State& state, const DSP::Unit& unit, float* buffer, size_t count)
{
    float mix = 1.0f, gain = 1.0f;
    unit.connection.getMix(&mix);
    unit.input.getMix(&gain);
    const float* kept = nullptr;
    if (unit.dry != nullptr || mix != 1.0f)
    {
        // The copy is taken before the gain, so the dry part is not scaled by it. One chainInput
        // serves every unit, so ApplyLevels must use the copy before the next PrepareInput
        // overwrites it.
        std::memcpy(state.chainInput.data(), buffer, count * sizeof(float));
        kept = state.chainInput.data();
    }
    if (gain != 1.0f)
        for (size_t n = 0; n < count; ++n)
            buffer[n] *= gain;
    return kept;
}

// Runs a chain over `buffer`, the unit farthest from the output first. A unit read without the
// lock gets copies of the buffer; meanwhile the chain may change, so afterwards the walk goes on
// from wherever the unit now is, and a unit that left the chain (or was bypassed) adds nothing.
void RunChain(System::State& state, std::unique_lock<std::mutex>& lock, std::vector<DSP::Unit*>& chain,
              float* buffer, uint32_t frames)
{
    const int32_t channels = state.outputChannels;
    const size_t count = size_t(frames) * channels;
    // The index is unsigned, so it is tested before it is lowered and the loop ends cleanly for an
    // empty chain.
    for (size_t n = chain.size(); n-- > 0;)
    {
        if (n >= chain.size())
            continue;
        DSP::Unit& unit = *chain[n];
        if (!unit.active || unit.bypass)
            continue;
        switch (unit.type)
        {
        case kDSPTypeLowPass:
        case kDSPTypeHighPass:
        {
            const float* input = PrepareInput(state, unit, buffer, count);
            RunFilter(unit, buffer, frames, channels, state.rate);
            ApplyLevels(unit, buffer, input, count);
            break;
        }
        case kDSPTypeCustom:
            if (unit.description.read == nullptr)
                break;
            if (unit.description.readWithoutLock)
            {
                // While the lock is off the read sees only these two scratch buffers, so `buffer`
                // still holds the unit's input afterwards.
                float* in = state.readScratch.data();
                float* out = state.dspScratch.data();
                std::memcpy(in, buffer, count * sizeof(float));
                float gain = 1.0f;
                unit.input.getMix(&gain);
                if (gain != 1.0f)
                    for (size_t k = 0; k < count; ++k)
                        in[k] *= gain;
                // The output starts as the input, so a read that writes nothing passes the sound
                // through.
                std::memcpy(out, in, count * sizeof(float));
                // The callback and the state's address are fetched under the lock, because the
                // description must not be read once it is released.
                const DSPReadCallback read = unit.description.read;
                DSPState* unitState = &unit.state;
                lock.unlock();
                read(unitState, in, out, frames, channels, channels);
                lock.lock();
                // The unit may have moved or gone, so it is looked up by address. A retired unit
                // is not freed before the end of MixStep, which keeps the reference valid here.
                const auto at = std::find(chain.begin(), chain.end(), &unit);
                if (at == chain.end())
                {
                    // This break leaves the switch and the loop goes on below the old place. With
                    // four units and the one at index 2 removed, n stays 2 and index 1 runs next.
                    n = std::min(n, chain.size());
                    break;
                }
                n = size_t(at - chain.begin());
                if (!unit.retired && unit.active && !unit.bypass)
                {
                    // The levels are read again, as they may have changed during the read. The
                    // input has to be kept before the output is copied over it; the gain applied
                    // to the buffer here is overwritten by that copy.
                    const float* input = PrepareInput(state, unit, buffer, count);
                    std::memcpy(buffer, out, count * sizeof(float));
                    ApplyLevels(unit, buffer, input, count);
                }
            }
            else
            {
                // Under the lock the buffer itself serves as the read's input and only the output
                // needs scratch space.
                const float* input = PrepareInput(state, unit, buffer, count);
                float* out = state.dspScratch.data();
                std::memcpy(out, buffer, count * sizeof(float));
                unit.description.read(&unit.state, buffer, out, frames, channels, channels);
                std::memcpy(buffer, out, count * sizeof(float));
                ApplyLevels(unit, buffer, input, count);
            }
            break;
        default:
            break;
        }
    }
}

// A pause anywhere up the tree holds the voice, so the walk goes to the root.
bool GroupPaused(const ChannelGroup::Node* group)
{
    for (; group != nullptr; group = group->parent)
        if (group->paused)
            return true;
    return false;
}

// Pitches multiply up the tree: a group at 2.0 inside one at 0.5 plays at normal speed.
float GroupPitch(const ChannelGroup::Node* group)
{
    float pitch = 1.0f;
    for (; group != nullptr; group = group->parent)
        pitch *= group->pitch;
    return pitch;
}

// Left and right serve outputs of two or more channels. Mono serves a one-channel output, and also
// the third and later channels of a sound.
struct VoiceGains
{
    float left = 1.0f, right = 1.0f, mono = 1.0f;
};

float Length(const Vector& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The voice's gain and pan after 3D, folded into constant-power stereo.
VoiceGains ComputeGains(System::State& state, Channel::Voice& voice)
{
    // Muting zeroes the gain but the voice is still rendered, so its position moves on and it is
    // in the right place when unmuted.
    float gain = voice.mute ? 0.0f : voice.volume;
    float pan = voice.pan;
    if ((voice.mode & kMode3D) != 0)
    {
        const Vector d{voice.position3D.x - state.listenerPosition.x,
                       voice.position3D.y - state.listenerPosition.y,
                       voice.position3D.z - state.listenerPosition.z};
        const float distance = Length(d);
        float distanceGain;
        // A rolloff callback takes precedence over the modes. Linear: minimum 10, maximum 110 and
        // distance 60 give 0.5; the distance is tested against both ends first, so equal ends
        // never reach the division. Otherwise inverse: minimum 10, scale 1 and distance 30 give 10
        // / 30, about 0.33.
        if (state.rolloff != nullptr)
            distanceGain = state.rolloff(voice.self, distance);
        else if ((voice.mode & kMode3DLinearRolloff) != 0)
            distanceGain =
                distance <= voice.minDistance ? 1.0f
                : distance >= voice.maxDistance
                    ? 0.0f
                    : 1.0f - (distance - voice.minDistance) / (voice.maxDistance - voice.minDistance);
        else
            distanceGain = distance <= voice.minDistance
                               ? 1.0f
                               : voice.minDistance / (voice.minDistance +
                                                      state.rolloffScale * (distance - voice.minDistance));
        const Vector& f = state.listenerForward;
        const Vector& u = state.listenerUp;
        // The cross product of up and forward: up (0, 1, 0) and forward (0, 0, 1) give (1, 0, 0),
        // so positive x lies to the right.
        const Vector right{u.y * f.z - u.z * f.y, u.z * f.x - u.x * f.z, u.x * f.y - u.y * f.x};
        const float rightLength = Length(right);
        float pan3D = 0.0f;
        // The pan is the cosine of the angle between the source and the right axis. A source at
        // the listener, or up and forward in parallel, has no such angle and stays centred instead
        // of dividing by zero.
        if (distance > 1e-6f && rightLength > 1e-6f)
            pan3D = (d.x * right.x + d.y * right.y + d.z * right.z) / (distance * rightLength);
        // Spread narrows the pan: 180 degrees halves it and 360 centres the sound.
        pan3D *= 1.0f - std::clamp(voice.spread, 0.0f, 360.0f) / 360.0f;
        const float level = std::clamp(voice.panLevel3D, 0.0f, 1.0f);
        // The level blends from the plain volume and pan at 0 to the 3D ones at 1. A distance gain
        // of 0.5 at level 0.5 multiplies the volume by 0.75.
        gain *= 1.0f + (std::clamp(distanceGain, 0.0f, 1.0f) - 1.0f) * level;
        pan += (pan3D - pan) * level;
    }
    pan = std::clamp(pan, -1.0f, 1.0f);
    VoiceGains gains;
    gains.mono = gain;
    if (voice.sound->channels == 1)
    {
        // The pan maps to an angle from 0 to a quarter turn, so the squares of the two gains add
        // up to the squared gain. The centre gives about 0.707 on both sides; -1 gives everything
        // to the left.
        const float angle = (pan + 1.0f) * kPi * 0.25f;
        gains.left = gain * std::cos(angle);
        gains.right = gain * std::sin(angle);
    }
    else
    {
        // Sounds with more channels get a balance instead: the centre leaves both sides whole, and
        // a pan of 0.5 halves the left and keeps the right.
        gains.left = gain * std::min(1.0f, 1.0f - pan);
        gains.right = gain * std::min(1.0f, 1.0f + pan);
    }
    return gains;
}

// Renders (Write) or only advances the voice over `count` output frames into `out`
// (interleaved, the output's channels). Answers false when the sound ended.
template <bool Write>
bool RenderVoiceFrames(Channel::Voice& voice, uint64_t step, float* out, int32_t outChannels, uint32_t count,
                       const VoiceGains& gains)
{
    // Both forms move the position and the loop count alike, so a virtual voice that becomes real
    // again continues where it would have been.
    const Sound::Data& sound = *voice.sound;
    const float* pcm = sound.pcm;
    const int32_t sc = sound.channels;
    const uint32_t frames = sound.frames;
    // A user stream's window never loops (the stream itself starts again); at the window's end a
    // voice waits for more frames unless the stream has ended.
    const bool streamed = sound.user != nullptr && sound.user->stream;
    // A loop count of 0 means no loop, a positive one is used up at each wrap, and a negative one
    // is never lowered and loops on. The loop end is inclusive, hence the + 1 below.
    bool loop = !streamed && (voice.mode & kModeLoopNormal) != 0 && voice.loopCount != 0 &&
                voice.loopEnd >= voice.loopStart && voice.loopStart < frames;
    uint32_t end = loop ? std::min(voice.loopEnd + 1, frames) : frames;
    uint64_t pos = voice.position;
    uint32_t i = 0;
    while (i < count)
    {
        // The upper 32 bits are the frame and the lower 32 the fraction towards the next one.
        const uint32_t index = uint32_t(pos >> 32);
        if (index >= end)
        {
            if (!loop)
            {
                // The position is stored even past the end, so a stream waiting for frames keeps
                // its place and the rest of the block gets nothing from it.
                voice.position = pos;
                return streamed && sound.user->more;
            }
            // Subtracting the loop length keeps the fraction: in a loop over frames 100 to 199,
            // position 200.25 becomes 100.25. A step longer than the loop comes back here until
            // the position is inside.
            pos -= uint64_t(end - voice.loopStart) << 32;
            // A count of 2 wraps twice, so the loop body is heard three times, and after the last
            // wrap the sound plays through to its real end.
            if (voice.loopCount > 0 && --voice.loopCount == 0)
            {
                loop = false;
                end = frames;
            }
            continue;
        }
        // Frames whose next sample lies inside the segment (a one-shot sound may read its guard
        // frame); a looping sound's last frame interpolates towards the loop start below.
        const uint32_t limit = loop ? end - 1 : end;
        uint32_t run;
        if (index < limit)
        {
            // Rounding up counts the output frames that start before the limit: 2.5 frames of room
            // at step 1 give 3, at offsets 0, 1 and 2. A step of 0 would divide by zero, so it
            // holds the same sample for the whole remainder. The run is at least 1 on this branch.
            const uint64_t room = (uint64_t(limit) << 32) - pos;
            const uint64_t fit = step == 0 ? uint64_t(count - i) : (room + step - 1) / step;
            run = uint32_t(std::min<uint64_t>(fit, count - i));
        }
        else
            run = 0;
        // Only the last frame of a loop arrives here, since its neighbour is the loop start and
        // not the next frame in memory. It is handled one output frame at a time until the
        // position passes the end.
        if (run == 0)
        {
            if constexpr (Write)
            {
                const float frac = float(double(pos & 0xFFFFFFFFu) / kFixedOne);
                const float* a = pcm + size_t(index) * sc;
                const float* b = pcm + size_t(voice.loopStart) * sc;
                float* o = out + size_t(i) * outChannels;
                if (sc == 1)
                {
                    const float s = a[0] + (b[0] - a[0]) * frac;
                    if (outChannels == 1)
                        o[0] += s * gains.mono;
                    else
                    {
                        o[0] += s * gains.left;
                        o[1] += s * gains.right;
                    }
                }
                else
                {
                    for (int32_t c = 0; c < sc; ++c)
                    {
                        const float s = a[c] + (b[c] - a[c]) * frac;
                        // For a mono output each channel counts half, so a stereo sound is
                        // averaged rather than doubled. Otherwise channels beyond the output's
                        // count wrap around onto the existing ones.
                        const float g = outChannels == 1 ? gains.mono * 0.5f
                                        : c == 0         ? gains.left
                                        : c == 1         ? gains.right
                                                         : gains.mono;
                        o[outChannels == 1 ? 0 : c % outChannels] += s * g;
                    }
                }
            }
            pos += step;
            ++i;
            continue;
        }
        // Every position in the run has its next sample in place, so no bounds are checked inside.
        // The form that only advances skips the whole run with one multiplication.
        if constexpr (Write)
        {
            float* o = out + size_t(i) * outChannels;
            if (sc == 1 && outChannels == 2)
            {
                // Four frames at a time: the loads depend on the positions, the interpolation and
                // the gains run in lanes, and the frames are added to the mix as left-right pairs.
                const __m128 fracScale = _mm_set1_ps(1.0f / 2147483648.0f);
                const __m128 left = _mm_set1_ps(gains.left), right = _mm_set1_ps(gains.right);
                uint32_t k = 0;
                for (; k + 4 <= run; k += 4)
                {
                    const uint64_t p1 = pos + step, p2 = p1 + step, p3 = p2 + step;
                    const uint32_t n0 = uint32_t(pos >> 32), n1 = uint32_t(p1 >> 32), n2 = uint32_t(p2 >> 32),
                                   n3 = uint32_t(p3 >> 32);
                    const __m128 a = _mm_setr_ps(pcm[n0], pcm[n1], pcm[n2], pcm[n3]);
                    const __m128 b = _mm_setr_ps(pcm[n0 + 1], pcm[n1 + 1], pcm[n2 + 1], pcm[n3 + 1]);
                    // The conversion takes signed integers, so a fraction of one half or more
                    // would turn negative. Dropping the lowest bit avoids this: 0x80000000 becomes
                    // 0x40000000, and times 2 to the power of -31 that is 0.5.
                    const __m128i fractions =
                        _mm_setr_epi32(int32_t(uint32_t(pos) >> 1), int32_t(uint32_t(p1) >> 1),
                                       int32_t(uint32_t(p2) >> 1), int32_t(uint32_t(p3) >> 1));
                    const __m128 frac = _mm_mul_ps(_mm_cvtepi32_ps(fractions), fracScale);
                    const __m128 sample = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), frac));
                    const __m128 l4 = _mm_mul_ps(sample, left), r4 = _mm_mul_ps(sample, right);
                    float* pair = o + 2 * size_t(k);
                    // Unpacking interleaves the lanes to l0 r0 l1 r1 here and l2 r2 l3 r3 below,
                    // matching the layout of the output.
                    _mm_storeu_ps(pair, _mm_add_ps(_mm_loadu_ps(pair), _mm_unpacklo_ps(l4, r4)));
                    _mm_storeu_ps(pair + 4, _mm_add_ps(_mm_loadu_ps(pair + 4), _mm_unpackhi_ps(l4, r4)));
                    pos = p3 + step;
                }
                // The last one to three frames use the same shortened fraction as the lanes, so
                // the interpolation does not differ between them.
                for (; k < run; ++k)
                {
                    const uint32_t n = uint32_t(pos >> 32);
                    const float frac = float(int32_t(uint32_t(pos) >> 1)) * (1.0f / 2147483648.0f);
                    const float sample = pcm[n] + (pcm[n + 1] - pcm[n]) * frac;
                    o[2 * k] += sample * gains.left;
                    o[2 * k + 1] += sample * gains.right;
                    pos += step;
                }
            }
            else
            {
                for (uint32_t k = 0; k < run; ++k, o += outChannels)
                {
                    const uint32_t n = uint32_t(pos >> 32);
                    const float frac = float(uint32_t(pos)) * (1.0f / 4294967296.0f);
                    const float* a = pcm + size_t(n) * sc;
                    const float* b = a + sc;
                    for (int32_t c = 0; c < sc; ++c)
                    {
                        const float s = a[c] + (b[c] - a[c]) * frac;
                        if (outChannels == 1)
                            o[0] += s * (sc == 1 ? gains.mono : gains.mono * 0.5f);
                        else if (sc == 1)
                        {
                            o[0] += s * gains.left;
                            o[1] += s * gains.right;
                        }
                        else
                            o[c % outChannels] += s * (c == 0   ? gains.left
                                                       : c == 1 ? gains.right
                                                                : gains.mono);
                    }
                    pos += step;
                }
            }
        }
        else
            pos += step * run;
        i += run;
    }
    voice.position = pos;
    return true;
}

// The voice is not released here; the end is queued as an event. The flag keeps later blocks from
// rendering the voice and from queuing a second end.
void EndVoice(System::State& state, Channel::Voice& voice)
{
    voice.ending = true;
    state.events.push_back({&voice, kChannelCallbackEnd, 0});
}

void RenderVoice(System::State& state, std::unique_lock<std::mutex>& lock, Channel::Voice& voice,
                 uint64_t blockStart, uint32_t frames)
{
    // The part of the block in which the voice sounds. For a block of 512 frames starting at clock
    // 1000, a start at 1100 and an end at 1300 give frames 100 up to 300.
    uint32_t from = 0, to = frames;
    if (voice.startClock > blockStart)
    {
        if (voice.startClock >= blockStart + frames)
            return;
        from = uint32_t(voice.startClock - blockStart);
    }
    bool endsHere = false;
    // An end clock of 0 means none. An end exactly on the block's edge lets this block play in
    // full, and the next one ends the voice before rendering anything.
    if (voice.endClock != 0 && voice.endClock < blockStart + frames)
    {
        if (voice.endClock <= blockStart + from)
        {
            EndVoice(state, voice);
            return;
        }
        to = uint32_t(voice.endClock - blockStart);
        endsHere = true;
    }
    // Tested after the end clock, so a paused voice still ends on time. Its position stays put.
    if (voice.paused || GroupPaused(voice.group))
        return;
    // Source frames per output frame: a 24000 Hz voice at pitch 1 on a 48000 Hz output gives 0.5,
    // a step of 0x80000000. Zero or negative speed becomes step 0 and the voice stands still.
    const double speed = double(voice.frequency) * GroupPitch(voice.group) / double(state.rate);
    const uint64_t step = speed <= 0.0 ? 0 : uint64_t(speed * kFixedOne);
    const VoiceGains gains = ComputeGains(state, voice);
    // Replaces the rough estimate used for ranking with a value that includes distance and pan.
    voice.audibility = std::max(gains.left, gains.right);
    const int32_t channels = state.outputChannels;
    // The send to the reverbs (instance 0, in millibels).
    const float send = state.reverbs.empty() || voice.reverbSend[0] <= -10000
                           ? 0.0f
                           : std::pow(10.0f, float(voice.reverbSend[0]) / 2000.0f);
    bool playing;
    if (voice.isVirtual)
        playing = RenderVoiceFrames<false>(voice, step, nullptr, channels, to - from, gains);
    else if (voice.chain.empty() && send == 0.0f)
        playing = RenderVoiceFrames<true>(voice, step, voice.group->buffer + size_t(from) * channels,
                                          channels, to - from, gains);
    else
    {
        float* scratch = state.voiceScratch.data();
        // The whole block is cleared, not just the sounding part, because the chain runs over all
        // of it and must find silence before the start and after the end.
        std::memset(scratch, 0, size_t(frames) * channels * sizeof(float));
        playing = RenderVoiceFrames<true>(voice, step, scratch + size_t(from) * channels, channels, to - from,
                                          gains);
        // Identifies this play of the voice, as the same voice object can be reused for another
        // sound during the chain.
        const uint64_t playOrder = voice.playOrder;
        RunChain(state, lock, voice.chain, scratch, frames);
        // A read without the lock may have stopped the voice, or stopped it and played another
        // sound on it: nothing of this block belongs to that one.
        if (!voice.inUse || voice.playOrder != playOrder)
            return;
        // The group is read after the chain, so a voice moved during a read lands in its new
        // group. The reverb send likewise takes the sound after the voice's chain.
        float* target = voice.group->buffer;
        for (size_t n = 0, total = size_t(frames) * channels; n < total; ++n)
            target[n] += scratch[n];
        if (send != 0.0f)
            for (size_t n = 0, total = size_t(frames) * channels; n < total; ++n)
                state.reverbBus[n] += scratch[n] * send;
    }
    // A read may have ended the voice already, so the flag is tested to queue a single end.
    if ((!playing || endsHere) && !voice.ending)
        EndVoice(state, voice);
}

// The children by index: a read without the lock may add or take children meanwhile (a group
// released from inside it is retired, so the one being mixed stays valid).
void MixGroup(System::State& state, std::unique_lock<std::mutex>& lock, ChannelGroup::Node& node,
              uint32_t frames)
{
    const size_t total = size_t(frames) * state.outputChannels;
    for (size_t i = 0; i < node.children.size(); ++i)
    {
        ChannelGroup::Node* child = node.children[i];
        // An inactive head (DSP::setActive on getDSPHead) suspends the group and everything in it.
        if (!child->head->active)
            continue;
        // The child's buffer is complete only after this call, with its own children and chain
        // included. Its mute and volume are read afterwards and so include changes made during a
        // read.
        MixGroup(state, lock, *child, frames);
        const float gain = child->mute ? 0.0f : child->volume * child->audibility;
        if (gain == 0.0f)
            continue;
        for (size_t n = 0; n < total; ++n)
            node.buffer[n] += child->buffer[n] * gain;
    }
    // The chain runs before the group's own volume, which the parent applies when adding this
    // buffer, or MixBlock for the master.
    RunChain(state, lock, node.chain, node.buffer, frames);
}

// A voice's audibility before this block's gains are known: its volume and its group's.
float RoughAudibility(const Channel::Voice& voice)
{
    // Distance is left out, so a far 3D voice ranks by its volume settings alone. A muted group
    // anywhere above brings the result to zero.
    float gain = voice.mute ? 0.0f : voice.volume;
    for (const ChannelGroup::Node* group = voice.group; group != nullptr; group = group->parent)
        gain *= group->mute ? 0.0f : group->volume * group->audibility;
    return gain;
}
} // namespace

// Sizes the shared work buffers for a full block, so no step may mix more than bufferLength
// frames. Assigning can move the storage, and RunChain holds pointers into it across an unlocked
// read, so this must not run during a step.
void SetupGroupBuffers(System::State& state)
{
    const size_t total = size_t(state.bufferLength) * state.outputChannels;
    state.voiceScratch.assign(total, 0.0f);
    state.dspScratch.assign(total, 0.0f);
    state.readScratch.assign(total, 0.0f);
    state.chainInput.assign(total, 0.0f);
    state.reverbBus.assign(total, 0.0f);
    state.outputBlock.assign(total, 0.0f);
}

namespace
{
void MixBlock(System::State& state, std::unique_lock<std::mutex>& lock, float* out, uint32_t frames)
{
    const uint64_t blockStart = state.dspClock.load(std::memory_order_relaxed);
    const size_t total = size_t(frames) * state.outputChannels;
    for (ChannelGroup::Node* group : state.groups)
        std::memset(group->buffer, 0, total * sizeof(float));
    if (!state.reverbs.empty())
        std::fill(state.reverbBus.begin(), state.reverbBus.begin() + std::ptrdiff_t(total), 0.0f);

    // Real voices: the most important first (priority, then audibility, then the earlier play).
    std::vector<Channel::Voice*>& order = state.order;
    order.clear();
    for (Channel::Voice* voice : state.voices)
        if (voice->inUse && !voice->ending)
        {
            // The estimate is set for all candidates before the sort, so the order does not shift
            // while it is being compared.
            voice->audibility = RoughAudibility(*voice);
            order.push_back(voice);
        }
    std::sort(order.begin(), order.end(),
              [](const Channel::Voice* a, const Channel::Voice* b)
              {
                  if (a->priority != b->priority)
                      return a->priority < b->priority;
                  if (a->audibility != b->audibility)
                      return a->audibility > b->audibility;
                  return a->playOrder < b->playOrder;
              });
    int32_t real = 0;
    for (Channel::Voice* voice : order)
    {
        // With 32 software channels the 33rd voice in the order is the first virtual one. Paused
        // voices are counted too and hold their place.
        const bool isVirtual = real >= state.softwareChannels;
        if (!isVirtual)
            ++real;
        voice->isVirtual = isVirtual;
        // An event is queued only when the state differs from the last one reported, not in every
        // block.
        if (isVirtual != voice->reportedVirtual)
        {
            voice->reportedVirtual = isVirtual;
            state.events.push_back({voice, kChannelCallbackVirtualVoice, isVirtual ? 1 : 0});
        }
    }
    // Tested again because an unlocked read in an earlier voice's chain may have stopped this one
    // since the ranking.
    for (Channel::Voice* voice : order)
        if (voice->inUse && !voice->ending && voice->sound != nullptr)
            RenderVoice(state, lock, *voice, blockStart, frames);

    ChannelGroup::Node& master = *state.master;
    // The reverbs of this block's sends join the master group's mix, before its chain.
    if (!state.reverbs.empty())
        ReverbMixer::Mix(state, state.reverbBus.data(), master.buffer, frames);
    MixGroup(state, lock, master, frames);
    // The master has no parent to apply its volume, so it is done here while writing the output.
    const float gain = master.mute ? 0.0f : master.volume;
    for (size_t n = 0; n < total; ++n)
        out[n] = master.buffer[n] * gain;

    // The hook runs with the lock held and before the clock moves, so it still sees the start of
    // this block.
    if (state.mixHook != nullptr)
        state.mixHook(state.mixHookContext);
    // Only the mixing side writes the clock; readers load it without the lock.
    state.dspClock.store(blockStart + frames, std::memory_order_release);
}
} // namespace

// Lets a caller wait out a running step. The mixing thread itself, calling from inside a callback,
// gets true at once, since it would otherwise wait for itself forever. Other threads return with
// the lock held and no step running.
bool InsideMixStep(System::State& state, std::unique_lock<std::mutex>& lock)
{
    if (state.mixingThread == std::this_thread::get_id())
        return true;
    state.mixDone.wait(lock, [&state] { return state.mixingThread == std::thread::id(); });
    return false;
}

bool MixStep(System::State& state, std::unique_lock<std::mutex>& lock, float* out)
{
    // A call from within this thread's own step is refused and leaves `out` untouched.
    if (state.mixingThread == std::this_thread::get_id())
        return false;
    // Another thread's step (an update racing the mixer thread's) goes first.
    state.mixDone.wait(lock, [&state] { return state.mixingThread == std::thread::id(); });
    // An empty thread id means that no step is running. The claim stands even while the lock is
    // released for a read, which is what keeps other threads' steps out.
    state.mixingThread = std::this_thread::get_id();
    FillUserStreams(state, lock);
    MixBlock(state, lock, out, state.bufferLength);
    std::vector<DSP::Unit*> units;
    std::vector<ChannelGroup::Node*> groups;
    // Deletion waits until here because the mix may hold references to these objects across an
    // unlocked read. The swap leaves both lists empty for the next step.
    units.swap(state.retiredUnits);
    groups.swap(state.retiredGroups);
    for (ChannelGroup::Node* group : groups)
        DeleteGroup(group);
    for (DSP::Unit* unit : units)
        DeleteUnit(unit);
    // Given up after the deletions, so threads woken here find the step finished, cleanup
    // included.
    state.mixingThread = std::thread::id();
    state.mixDone.notify_all();
    return true;
}
} // namespace audiokit
