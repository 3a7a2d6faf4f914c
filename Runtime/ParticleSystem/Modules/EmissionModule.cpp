/*
 * Turns rates, emitter movement and bursts into whole particle counts. The distance and time parts
 * share one EmissionState: each takes whole particles from the same accumulator and leaves the
 * fraction for the next count. Random numbers come from the same state in call order, so
 * reordering calls or draws changes what a given seed produces. Bursts bypass the accumulator and
 * are added afterwards under the same limit.
 */
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include <cmath>
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Serialize/TransferInstantiation.h"

namespace
{
// The spacing of births is the reciprocal of the amount only above this amount.
constexpr float kMinSpacedAmount = 0.0001f;

float EmissionNormalizedTime(float time, float duration)
{
    return duration > 0.0f ? time / duration : 0.0f;
}

// A rate or amount that is not above 0 (NaN included) counts as 0.
float NonNegative(float value)
{
    return value > 0.0f ? value : 0.0f;
}

// Adds `amount` to the accumulator and takes the whole particles out of it, at most `limit`
// (an amount beyond the limit is dropped, so an enormous or infinite rate yields the limit).
uint32_t TakeWholeParticles(EmissionState& state, float amount, uint32_t limit)
{
    amount = NonNegative(amount);
    // A carried value outside [0, 1), NaN included, restarts at 0.
    const float accumulator =
        state.accumulator >= 0.0f && state.accumulator < 1.0f ? state.accumulator : 0.0f;
    const float total = accumulator + amount;
    uint32_t n;
    // Compared as floats before converting, because converting an infinite or too large total to
    // an integer is undefined. With limit 2, a total of 2.25 yields 2 and keeps 0.25, while 5.75
    // yields 2 and keeps nothing.
    if (total >= float(limit))
    {
        n = limit;
        state.accumulator = total < float(limit) + 1.0f ? total - float(limit) : 0.0f;
    }
    else
    {
        n = uint32_t(total);
        state.accumulator = total - float(n);
    }
    // Uses the amount without the carried fraction: 4 gives 0.25. Each count overwrites the
    // spacing, so it has to be read before the next count on the same state.
    state.spacing = amount >= kMinSpacedAmount ? 1.0f / amount : 1.0f;
    return n;
}

uint32_t AddLimited(uint32_t a, uint32_t b, uint32_t limit)
{
    // Summed in 64 bits so that two large counts cannot wrap to a small one before the limit
    // applies.
    const uint64_t sum = uint64_t(a) + uint64_t(b);
    return sum > limit ? limit : uint32_t(sum);
}

// Rebuilds the optimized curves right after the scalar changes; assigning the scalar alone would
// leave them built from the old value.
void SetScalar(MinMaxCurve& curve, float scalar)
{
    curve.scalar = scalar;
    curve.BuildOptimizedCurves();
}

const char* const kMinCountNames[EmissionModule::kMaxBursts] = {"cnt0", "cnt1", "cnt2", "cnt3"};
const char* const kMaxCountNames[EmissionModule::kMaxBursts] = {"cntmax0", "cntmax1", "cntmax2", "cntmax3"};
const char* const kTimeNames[EmissionModule::kMaxBursts] = {"time0", "time1", "time2", "time3"};
} // namespace

void EmissionModule::Reset()
{
    SetEnabled(true);
    SetScalar(rateOverTime, 10.0f);
    SetScalar(rateOverDistance, 0.0f);
    for (int i = 0; i < kMaxBursts; ++i)
    {
        burstTime[i] = 0.0f;
        burstMinCount[i] = 30;
        burstMaxCount[i] = 30;
    }
    burstCount = 0;
}

void EmissionModule::CheckConsistency()
{
    SetScalar(rateOverTime, NonNegative(rateOverTime.scalar));
    SetScalar(rateOverDistance, NonNegative(rateOverDistance.scalar));
    burstCount = ClampBurstCount(burstCount);
    for (int i = 0; i < burstCount; ++i)
    {
        burstTime[i] = NonNegative(burstTime[i]);
        // The minimum is raised first, since the maximum is then compared with it: -5 and -2
        // become 0 and 0.
        if (burstMinCount[i] < 0)
            burstMinCount[i] = 0;
        if (burstMaxCount[i] < burstMinCount[i])
            burstMaxCount[i] = burstMinCount[i];
    }
}

uint32_t EmissionModule::EmitOverDistance(EmissionState& state, const EmissionModule& parameters,
                                          const Vector3f& emitterVelocity, float to, float dt, float duration,
                                          uint32_t limit)
{
    if (parameters.rateOverDistance.scalar == 0.0f)
        return 0;
    const float random = state.random.GetFloat();
    const float rate =
        NonNegative(parameters.rateOverDistance.Evaluate(EmissionNormalizedTime(to, duration), random));
    // Rate 10 per unit, dt 0.5 and speed 2 give an amount of 10.
    return TakeWholeParticles(state, rate * dt * Magnitude(emitterVelocity), limit);
}

uint32_t EmissionModule::EmitOverTime(EmissionState& state, uint32_t& continuous,
                                      const EmissionModule& parameters, float from, float to, float duration,
                                      uint32_t limit)
{
    // Drawn even when the rate is 0, so the burst draws that follow keep their place in the random
    // sequence.
    const float random = state.random.GetFloat();
    float amount = 0.0f;
    if (parameters.rateOverTime.scalar > 0.0f)
    {
        const float start = NonNegative(from);
        const float end = NonNegative(to);
        const MinMaxCurve& rate = parameters.rateOverTime;
        // The rate is sampled at the end of the step. A wrapped step adds the new loop's start and
        // the old loop's rest: with duration 5, from 4.5 to 0.25 at a constant 10, that is 2.5 + 5
        // = 7.5.
        if (start <= end)
            amount = (end - start) * NonNegative(rate.Evaluate(EmissionNormalizedTime(end, duration), random));
        else
            amount = end * NonNegative(rate.Evaluate(EmissionNormalizedTime(end, duration), random)) +
                     NonNegative(duration - start) * NonNegative(rate.Evaluate(1.0f, random));
    }
    uint32_t bursts;
    if (to < from)
    {
        // The new loop's bursts draw their numbers before those left in the old loop.
        bursts = CountBursts(state, parameters, 0.0f, to, limit);
        bursts =
            AddLimited(bursts, CountBursts(state, parameters, from, duration + kLoopEndMargin, limit), limit);
    }
    else
        bursts = CountBursts(state, parameters, from, to, limit);
    // Limited separately from the bursts, so continuous particles take precedence: with limit 100,
    // 80 continuous and 50 burst particles return 100, of which 80 are continuous.
    continuous = TakeWholeParticles(state, amount, limit);
    return AddLimited(continuous, bursts, limit);
}

uint32_t EmissionModule::CountBursts(EmissionState& state, const EmissionModule& parameters, float start,
                                     float end, uint32_t limit)
{
    uint64_t sum = 0;
    const int32_t count = parameters.GetBurstCount();
    for (int32_t i = 0; i < count; ++i)
    {
        const float time = parameters.burstTime[i];
        // Half-open, so a burst at 1.0 is skipped by the step ending at 1.0 and fires in the one
        // starting there. A NaN time fails the test.
        if (!(start <= time && time < end))
            continue;
        const int64_t minimum = parameters.burstMinCount[i];
        const int64_t maximum = parameters.burstMaxCount[i];
        int64_t value;
        // Both ends are included: 2 to 5 takes the draw modulo 4. A reversed pair counts down from
        // the minimum, so 5 and 2 give 5 or 4. A minimum one above the maximum has its own case
        // because the divisor would be 0.
        if (minimum <= maximum)
            value = minimum + int64_t(uint64_t(state.random.Get()) % uint64_t(maximum + 1 - minimum));
        else if (minimum == maximum + 1)
            value = minimum;
        else
            value = minimum - int64_t(uint64_t(state.random.Get()) % uint64_t(minimum - maximum - 1));
        if (value > 0)
            sum += uint64_t(value);
    }
    return sum > limit ? limit : uint32_t(sum);
}

template <class TransferFunction> void EmissionModule::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        transfer.SetVersion(3);
        ParticleSystemModule::Transfer(transfer);
        int32_t legacyType = 0;
        bool legacyRates = false;
        if constexpr (TransferFunction::IsConvertingReader())
            legacyRates = transfer.IsStoredVersionAtMost(2);
        if (legacyRates)
        {
            if constexpr (TransferFunction::IsConvertingReader())
            {
                transfer.Transfer(legacyType, "m_Type");
                // Old data without a type counts as type 0, a rate over time.
                if (!transfer.DidReadLastProperty())
                    legacyType = 0;
                MinMaxCurve& target = legacyType == 0 ? rateOverTime : rateOverDistance;
                transfer.Transfer(target, "rate");
                // The rate absent from old data is zeroed; otherwise the default of 10 over time
                // would add to a distance rate.
                SetScalar(legacyType == 0 ? rateOverDistance : rateOverTime, 0.0f);
            }
        }
        else
        {
            transfer.Transfer(rateOverTime, "rateOverTime");
            transfer.Transfer(rateOverDistance, "rateOverDistance");
        }
        // All four slots are transferred whatever the burst count, which keeps the layout fixed.
        for (int i = 0; i < kMaxBursts; ++i)
            transfer.Transfer(burstMinCount[i], kMinCountNames[i]);
        for (int i = 0; i < kMaxBursts; ++i)
            transfer.Transfer(burstMaxCount[i], kMaxCountNames[i]);
        for (int i = 0; i < kMaxBursts; ++i)
            transfer.Transfer(burstTime[i], kTimeNames[i]);
        transfer.Transfer(burstCount, "m_BurstCount");
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
            burstCount = ClampBurstCount(burstCount);
        if constexpr (TransferFunction::IsConvertingReader())
        {
            if (transfer.IsStoredVersion(1))
                for (int i = 0; i < kMaxBursts; ++i)
                    burstMaxCount[i] = burstMinCount[i];
            // Has to follow the read of the burst count, which would otherwise restore it.
            if (legacyRates && legacyType != 0)
                burstCount = 0;
        }
    }
}

SK_INSTANTIATE_TRANSFER(EmissionModule)
