// The kit's reverbs: the standard presets, and the mixing side's reverb of the voices' sends
// (a pre-delayed echo for the reflections, four damped feedback combs and two all-passes for the
// tail), weighted by the listener's distance to each reverb's zone.
#include <algorithm>
#include <cmath>
#include "Platform/AudioKit/AudioKitInternal.h"

namespace audiokit
{
namespace
{
// size, room, roomHF, decay, decayHF, reflections, reflectionsDelay, reverb, reverbDelay, diffusion
struct Preset
{
    // Mix turns size into a scale on the comb delays, with 7.5 as scale 1.
    float size;
    int32_t room, roomHF;
    float decay, decayHF;
    int32_t reflections;
    float reflectionsDelay;
    int32_t reverb;
    float reverbDelay, diffusion;
};

// The row number is the preset index that GetReverbPreset takes and stores as the environment, so
// the order of the rows matters. Level columns are in hundredths of a decibel and are converted by
// Level; the first row's room of -10000 converts to exactly zero, which makes Mix skip the reverb.
const Preset kPresets[kReverbPresetCount] = {
    {7.5f, -10000, -10000, 1.00f, 1.00f, -10000, 0.000f, -10000, 0.000f, 0.0f}, // off
    {7.5f, -1000, -100, 1.49f, 0.83f, -2600, 0.007f, 200, 0.011f, 100.0f},     // generic
    {1.4f, -1000, -6000, 0.17f, 0.10f, -1200, 0.001f, 200, 0.002f, 100.0f},    // padded cell
    {1.9f, -1000, -450, 0.40f, 0.83f, -1650, 0.002f, 50, 0.003f, 100.0f},      // room
    {1.4f, -1000, -1200, 1.49f, 0.54f, -370, 0.007f, 1030, 0.011f, 100.0f},    // bathroom
    {2.5f, -1000, -6000, 0.50f, 0.10f, -1380, 0.003f, -1150, 0.004f, 100.0f},  // living room
    {11.6f, -1000, -300, 2.31f, 0.64f, -710, 0.012f, -230, 0.017f, 100.0f},    // stone room
    {21.6f, -1000, -480, 4.32f, 0.59f, -1130, 0.020f, -30, 0.030f, 100.0f},    // auditorium
    {19.6f, -1000, -500, 3.92f, 0.70f, -1230, 0.020f, -2, 0.029f, 100.0f},     // concert hall
    {14.6f, -1000, 0, 2.91f, 1.30f, -600, 0.015f, -300, 0.022f, 100.0f},       // cave
    {36.2f, -1000, -700, 7.24f, 0.33f, -1170, 0.020f, 20, 0.030f, 100.0f},     // arena
    {50.3f, -1000, -1000, 10.05f, 0.23f, -600, 0.020f, 200, 0.030f, 100.0f},   // hangar
    {1.9f, -1000, -4000, 0.30f, 0.10f, -1830, 0.002f, -1630, 0.030f, 100.0f},  // carpeted hallway
    {1.8f, -1000, -300, 1.49f, 0.59f, -1220, 0.007f, 440, 0.011f, 100.0f},     // hallway
    {13.5f, -1000, -240, 2.70f, 0.79f, -1210, 0.013f, 200, 0.020f, 100.0f},    // stone corridor
    {7.5f, -1000, -270, 1.49f, 0.86f, -1200, 0.007f, -2, 0.011f, 30.0f},      // alley
    {38.0f, -1000, -3300, 1.49f, 0.54f, -2560, 0.162f, -230, 0.088f, 79.0f},   // forest
    {7.5f, -1000, -800, 1.49f, 0.67f, -2270, 0.007f, -1690, 0.011f, 50.0f},    // city
    {100.0f, -1000, -2500, 1.49f, 0.21f, -2780, 0.300f, -1430, 0.100f, 27.0f}, // mountains
    {17.5f, -1000, -1000, 1.49f, 0.83f, -10000, 0.061f, 500, 0.025f, 100.0f}, // quarry
    {42.5f, -1000, -2000, 1.49f, 0.50f, -2460, 0.179f, -1920, 0.100f, 21.0f},  // plain
    {8.3f, -1000, 0, 1.65f, 1.50f, -1360, 0.008f, -1150, 0.012f, 100.0f},     // parking lot
    {1.7f, -1000, -1000, 2.81f, 0.14f, 430, 0.014f, 650, 0.021f, 80.0f},       // sewer pipe
    {1.8f, -1000, -4000, 1.49f, 0.10f, -450, 0.007f, 1700, 0.011f, 100.0f},    // underwater
    {1.9f, -1000, 0, 8.39f, 1.39f, -115, 0.002f, 985, 0.030f, 100.0f},         // drugged
    {1.8f, -1000, -400, 17.23f, 0.56f, -1710, 0.020f, -530, 0.030f, 100.0f},   // dizzy
    {1.0f, -1000, -150, 7.56f, 0.91f, -630, 0.020f, 1, 0.030f, 100.0f},        // psychotic
};

// The combs' and all-passes' delays at the generic size (seconds); the right-hand channels'
// lines are a little longer so that the channels do not ring alike.
constexpr float kCombSeconds[Reverb::Tail::kCombs] = {0.0297f, 0.0371f, 0.0411f, 0.0437f};
constexpr float kAllPassSeconds[Reverb::Tail::kAllPasses] = {0.0050f, 0.0017f};
// Mix adds this after scaling by room size, to the combs of odd channels. At 48000 Hz it is 24
// samples.
constexpr float kChannelSpread = 0.0005f;
constexpr float kMaxPreDelay = 0.4f; // reflections delay up to 0.3 s plus reverb delay up to 0.1 s
// Caps the comb memory. Sizes above 30 (7.5 * 4) all use the longest lines, so 36.2 and 100 give
// the same comb delays.
constexpr float kMaxSizeScale = 4.0f;

// Converts a level to a linear gain: -2000 gives 0.1 and -1000 about 0.316. The floor returns
// exactly zero, which Mix relies on when it compares the room gain with 0.
float Level(int32_t millibels)
{
    return millibels <= -10000 ? 0.0f : std::pow(10.0f, float(millibels) / 2000.0f);
}

// Rounds to the nearest sample and returns at least 1, so no line is empty and the modulo
// operations in Mix have no zero divisor. Seconds must not be negative; Mix clamps its delays
// first.
size_t Samples(float seconds, int32_t rate)
{
    return std::max<size_t>(1, size_t(seconds * float(rate) + 0.5f));
}

// Sizes the lines for the longest delays Mix can ask for, so a change of properties needs no new
// memory. It also discards the sound still ringing, which is how Mix silences a tail.
void Prepare(Reverb::Tail& tail, int32_t rate, int32_t channels)
{
    // Tells Mix that the lines are already silent, so a reverb that stays inaudible is not
    // prepared again on every block.
    tail.cleared = true;
    tail.rate = rate;
    tail.channels = channels;
    tail.preDelay.assign(size_t(channels), {});
    tail.combs.assign(size_t(channels) * Reverb::Tail::kCombs, {});
    tail.allPasses.assign(size_t(channels) * Reverb::Tail::kAllPasses, {});
    tail.highCut.assign(size_t(channels), 0.0f);
    for (int32_t c = 0; c < channels; ++c)
    {
        // The extra sample holds the newest input beside the longest delay: at 48000 Hz, 19201
        // samples allow a look back of 19200.
        tail.preDelay[size_t(c)].samples.assign(Samples(kMaxPreDelay, rate) + 1, 0.0f);
        for (int32_t k = 0; k < Reverb::Tail::kCombs; ++k)
            tail.combs[size_t(c) * Reverb::Tail::kCombs + size_t(k)].samples.assign(
                Samples((kCombSeconds[k] + kChannelSpread) * kMaxSizeScale, rate), 0.0f);
        // Room size does not affect these lines; Mix runs through their full length.
        for (int32_t k = 0; k < Reverb::Tail::kAllPasses; ++k)
            tail.allPasses[size_t(c) * Reverb::Tail::kAllPasses + size_t(k)].samples.assign(
                Samples(kAllPassSeconds[k] + kChannelSpread, rate), 0.0f);
    }
}

float Distance(const Vector& a, const Vector& b)
{
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}
} // namespace

Result GetReverbPreset(int32_t index, ReverbProperties* properties)
{
    if (properties == nullptr || index < 0 || index >= kReverbPresetCount)
        return kErrInvalidParam;
    const Preset& p = kPresets[index];
    // Filled locally, so a failed call leaves the caller's properties untouched. Fields the table
    // does not cover keep their defaults.
    ReverbProperties made;
    made.environment = index;
    made.environmentSize = p.size;
    made.room = p.room;
    made.roomHF = p.roomHF;
    made.decayTime = p.decay;
    made.decayHFRatio = p.decayHF;
    made.reflections = p.reflections;
    made.reflectionsDelay = p.reflectionsDelay;
    made.reverb = p.reverb;
    made.reverbDelay = p.reverbDelay;
    made.diffusion = p.diffusion;
    *properties = made;
    return kOK;
}

// The reverb owns its tail, which is null if Mix has never heard it. Take the reverb out of
// state.reverbs first, since Mix follows every pointer there.
void ReverbMixer::Free(Reverb* reverb)
{
    delete reverb->m_Tail;
    delete reverb;
}

// Feeds the same interleaved bus to each active reverb and adds the results to out, which keeps
// what is already there. Channels are processed one after another, with no signal passing between
// them.
void ReverbMixer::Mix(System::State& state, const float* bus, float* out, uint32_t frames)
{
    const int32_t channels = state.outputChannels;
    for (Reverb* reverb : state.reverbs)
    {
        if (!reverb->m_Active)
            continue;
        const float distance = Distance(state.listenerPosition, reverb->m_Position);
        const float minimum = reverb->m_MinDistance, maximum = reverb->m_MaxDistance;
        // With distances 10 and 30, a listener at 15 gets 0.75. Testing the minimum first means
        // the division is reached only when the maximum is larger, so equal distances cannot
        // divide by zero.
        const float weight = distance <= minimum   ? 1.0f
                             : distance >= maximum ? 0.0f
                                                   : (maximum - distance) / (maximum - minimum);
        const ReverbProperties& p = reverb->m_Properties;
        const float room = Level(p.room) * weight;
        if (room == 0.0f)
        {
            // A reverb heard again later starts without its old tail.
            if (reverb->m_Tail != nullptr && !reverb->m_Tail->cleared)
                Prepare(*reverb->m_Tail, reverb->m_Tail->rate, reverb->m_Tail->channels);
            continue;
        }
        if (reverb->m_Tail == nullptr)
            reverb->m_Tail = new Reverb::Tail;
        Reverb::Tail& tail = *reverb->m_Tail;
        if (tail.rate != state.rate || tail.channels != channels)
            Prepare(tail, state.rate, channels);
        tail.cleared = false;
        const float reflections = Level(p.reflections);
        // Dividing by the number of combs keeps their sum from growing with the count.
        const float late = Level(p.reverb) / float(Reverb::Tail::kCombs);
        // This is a filter coefficient: 1 passes the signal unchanged. The lower bound keeps the
        // filter moving, as at 0 its output would freeze.
        const float highCut = std::clamp(Level(std::min(p.roomHF, 0)), 0.01f, 1.0f);
        const float scale = std::clamp(p.environmentSize / 7.5f, 0.1f, kMaxSizeScale);
        const float decay = std::max(p.decayTime, 0.1f);
        // A ratio of 1 or more gives no damping; 0.83 gives 0.085, and the limit is 0.45.
        const float damp = std::clamp(1.0f - p.decayHFRatio, 0.0f, 0.9f) * 0.5f;
        const float allPassGain = 0.3f + 0.4f * std::clamp(p.diffusion, 0.0f, 100.0f) / 100.0f;
        const size_t lineLength = tail.preDelay.empty() ? 1 : tail.preDelay[0].samples.size();
        const size_t reflectionsAt = std::min(Samples(std::clamp(p.reflectionsDelay, 0.0f, 0.3f), state.rate),
                                              lineLength - 1);
        // The late delay counts from the input, so it includes the reflections delay: 0.007 +
        // 0.011 s is 864 samples at 48000 Hz.
        const size_t lateAt = std::min(
            Samples(std::clamp(p.reflectionsDelay, 0.0f, 0.3f) + std::clamp(p.reverbDelay, 0.0f, 0.1f), state.rate),
            lineLength - 1);
        for (int32_t c = 0; c < channels; ++c)
        {
            const float spread = c % 2 == 1 ? kChannelSpread : 0.0f;
            Reverb::Tail::Line& pre = tail.preDelay[size_t(c)];
            size_t combLength[Reverb::Tail::kCombs];
            // The gain per pass depends on the comb's length, so that all combs fade at the same
            // rate. With 1426 samples at 48000 Hz and a decay of 1.49 s it is about 0.87.
            float feedback[Reverb::Tail::kCombs];
            for (int32_t k = 0; k < Reverb::Tail::kCombs; ++k)
            {
                const float seconds = kCombSeconds[k] * scale + spread;
                const Reverb::Tail::Line& line = tail.combs[size_t(c) * Reverb::Tail::kCombs + size_t(k)];
                combLength[k] = std::min(Samples(seconds, state.rate), line.samples.size());
                // -60 dB over the decay time.
                feedback[k] = std::pow(10.0f, -3.0f * float(combLength[k]) / float(state.rate) / decay);
            }
            // A reference, because the filter state must carry over to the next block.
            float& cut = tail.highCut[size_t(c)];
            for (uint32_t i = 0; i < frames; ++i)
            {
                const size_t index = size_t(i) * size_t(channels) + size_t(c);
                pre.samples[pre.at] = bus[index];
                // Counts back from the sample just written. Adding the size before subtracting
                // keeps the unsigned index from wrapping: position 2, size 19201 and back 864 give
                // 18339.
                auto delayed = [&](size_t back)
                { return pre.samples[(pre.at + pre.samples.size() - back) % pre.samples.size()]; };
                const float early = delayed(reflectionsAt) * reflections;
                const float input = delayed(lateAt);
                // Advances only after both reads, which are relative to the newest sample.
                pre.at = (pre.at + 1) % pre.samples.size();
                float sum = 0.0f;
                for (int32_t k = 0; k < Reverb::Tail::kCombs; ++k)
                {
                    Reverb::Tail::Line& line = tail.combs[size_t(c) * Reverb::Tail::kCombs + size_t(k)];
                    // A smaller room shortens the comb, which can leave the old position past the
                    // new end.
                    if (line.at >= combLength[k])
                        line.at = 0;
                    const float y = line.samples[line.at];
                    // Low-pass inside the loop, so high frequencies lose more on each pass. The
                    // two weights add up to 1, leaving the decay of low frequencies to the
                    // feedback gain.
                    line.store = y * (1.0f - damp) + line.store * damp;
                    line.samples[line.at] = input + line.store * feedback[k];
                    line.at = (line.at + 1) % combLength[k];
                    sum += y;
                }
                float wet = sum * late;
                for (int32_t k = 0; k < Reverb::Tail::kAllPasses; ++k)
                {
                    Reverb::Tail::Line& line = tail.allPasses[size_t(c) * Reverb::Tail::kAllPasses + size_t(k)];
                    const float buffered = line.samples[line.at];
                    // All-pass step: with gain 0.7, a single 1 comes out as -0.7 at once and as
                    // 0.51 one line length later. The stored value must be computed before wet is
                    // overwritten.
                    const float next = wet + buffered * allPassGain;
                    line.samples[line.at] = next;
                    line.at = (line.at + 1) % line.samples.size();
                    wet = buffered - next * allPassGain;
                }
                // The reflections join here, past the combs and all-passes, and share the high cut
                // with the tail.
                cut += (early + wet - cut) * highCut;
                // The room gain comes after the lines, so a moving listener also changes the level
                // of sound already ringing.
                out[index] += cut * room;
            }
        }
    }
}
} // namespace audiokit
