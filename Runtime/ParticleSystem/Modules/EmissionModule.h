#pragma once
// EmissionModule: how many particles a system creates in each simulation step: at a rate per
// second over the system's normalized time, per unit of distance the emitter moves, and in up to
// four bursts at fixed times of the loop. Constructed disabled, then Reset gives every member its
// default and sets enabled (true).
//
// Serialized as "EmissionModule" (version 3): the module base, "rateOverTime", "rateOverDistance"
// (MinMaxCurve), "cnt0".."cnt3", "cntmax0".."cntmax3" (int), "time0".."time3" (float),
// "m_BurstCount" (int), aligned. Version 1 stored one count per burst (the maximum becomes the
// minimum); version 2 and older stored "m_Type" (int) and "rate" (MinMaxCurve): type 0 reads the
// rate as rateOverTime, any other type as rateOverDistance with no bursts.
//
// The burst count is kept within 0..kMaxBursts on read and on set (SetBurstCount), and every
// routine bounds it again, so no routine indexes past the fourth slot. The counting routines
// never return more than the limit they are given (the system's maxNumParticles), whatever the
// rates read (1e9, infinity or NaN, which emits nothing).
//
// The counting routines run inside the system's update (possibly a job) and touch only the
// parameters (the module or its per-update copy) and the one EmissionState handed to them;
// parameters change on the main thread only after the jobs completed.
#include <cstddef>
#include <cstdint>
#include "Runtime/Math/Rand.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

// One system's emission state, kept in its runtime state.
struct EmissionState
{
    // The reciprocal of the continuous amount the last count produced (1 below 0.0001).
    float spacing = 0.0f;
    // The fraction of a particle carried over from earlier steps, in [0, 1).
    float accumulator = 0.0f;
    // Every counting routine draws from it.
    Rand random{0};

    // Playback (re)starts: spacing and accumulator 0, the generator seeded with the system's seed.
    void Reset(uint32_t seed)
    {
        spacing = 0.0f;
        accumulator = 0.0f;
        random.SetSeed(seed);
    }
};

// One group of particles counted in an update and handed to the initial module's start routine.
struct EmissionBatch
{
    // The system time within the loop at the end of the counting step (curves take time / length).
    float time = 0.0f;
    // Time the whole batch has already waited.
    float ageOffset = 0.0f;
    // The accumulator right after counting: the part of the next interval already passed.
    float indexBase = 0.0f;
    // Seconds between two consecutive continuous particles.
    float spacing = 0.0f;
    uint32_t count = 0;
    // The first spreadCount particles are the continuous ones and receive the spacing.
    uint32_t spreadCount = 0;
};

class EmissionModule : public ParticleSystemModule
{
public:
    static constexpr int kMaxBursts = 4;
    // The end of the wrapped part of a loop: a burst at exactly the loop's length fires in the
    // step that wraps.
    static constexpr float kLoopEndMargin = 0.0001f;

    EmissionModule() { Reset(); }

    // Enabled; rateOverTime constant 10 and rateOverDistance 0 (each keeping its mode), every
    // burst at time 0 with 30 to 30 particles, no burst in use.
    void Reset();
    // Rates that are not above 0 (NaN included) become 0; for each burst in use a time not above
    // 0 becomes 0, a negative minimum 0, and the maximum at least the minimum.
    void CheckConsistency();

    int32_t GetBurstCount() const { return ClampBurstCount(burstCount); }
    // Clamped to 0..kMaxBursts.
    void SetBurstCount(int32_t count) { burstCount = ClampBurstCount(count); }
    static int32_t ClampBurstCount(int32_t count)
    {
        return count < 0 ? 0 : (count > kMaxBursts ? kMaxBursts : count);
    }

    // The distance part of one step: rate at to / duration x dt x |emitterVelocity|; 0 without
    // touching the state when the rate's constant is exactly 0.
    static uint32_t EmitOverDistance(EmissionState& state, const EmissionModule& parameters,
                                     const Vector3f& emitterVelocity, float to, float dt, float duration,
                                     uint32_t limit);
    // The time part of one step from `from` to `to` within the loop (to < from when the step
    // wrapped), bursts included; `continuous` receives the part without bursts.
    static uint32_t EmitOverTime(EmissionState& state, uint32_t& continuous, const EmissionModule& parameters,
                                 float from, float to, float duration, uint32_t limit);
    // The burst particles of the bursts whose time lies in [start, end), one draw per burst that
    // fires (none for minimum = maximum + 1).
    static uint32_t CountBursts(EmissionState& state, const EmissionModule& parameters, float start,
                                float end, uint32_t limit);

    static const char* GetTypeString() { return "EmissionModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    MinMaxCurve rateOverTime;
    MinMaxCurve rateOverDistance;
    float burstTime[kMaxBursts];
    int32_t burstMinCount[kMaxBursts];
    int32_t burstMaxCount[kMaxBursts];
    // Bursts in use, from the first slot (read it through GetBurstCount).
    int32_t burstCount = 0;
};
