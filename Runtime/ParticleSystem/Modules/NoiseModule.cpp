/*
 * Adds a swirling velocity, taken from the derivatives of a fractal noise field, to the particles'
 * animatedVelocity. Update moves the field's scroll, has PlanJobs cut the particle range into
 * jobs, and waits until RunJob has finished them all. The jobs share the module read-only and each
 * writes only its own particles, so settings must not change while they run. The setters hold the
 * value ranges that RunJob relies on, and CheckConsistency applies them to fields written
 * directly.
 */
#include "Runtime/ParticleSystem/Modules/NoiseModule.h"
#include <algorithm>
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Rand.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/ParticleSystem/Modules/ParticleCurvePaths.h"
#include "Runtime/ParticleSystem/Modules/ParticleNoise.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Serialize/TransferInstantiation.h"

const char* const kNoiseDimensionsError = "Unexpected number of dimensions passed to particle noise";

namespace
{
constexpr float kNoiseScalarLimit = 100000.0f;

// Limits curve scalars to -100000..100000; negative values are allowed and reverse the effect.
float ClampNoiseScalar(float value)
{
    return value < -kNoiseScalarLimit ? -kNoiseScalarLimit : std::min(value, kNoiseScalarLimit);
}

// Builds the straight line from -1 at 0 to 1 at 1, which makes RemapNoise return its input within
// its range. Old keys are removed first, so repeated resets still leave two keys, and the
// optimized form is built once the tangents are set.
void ResetRemapCurve(MinMaxCurve& curve)
{
    curve.minMaxState = kMMCCurve;
    AnimationCurve& keys = curve.maxCurve;
    if (keys.GetKeyCount() != 0)
        keys.RemoveKeys(0, keys.GetKeyCount());
    keys.AddKey(Keyframe(0.0f, -1.0f));
    keys.AddKey(Keyframe(1.0f, 1.0f));
    SetCurveLinear(keys);
    curve.BuildOptimizedCurves();
}
} // namespace

// Every axis gets its defaults even while separateAxes is off, so switching it on starts from the
// same strength and remap on all three.
void NoiseModule::Reset()
{
    SetEnabled(false);
    frequency = 0.5f;
    separateAxes = false;
    damping = true;
    octaves = 1;
    octaveMultiplier = 0.5f;
    octaveScale = 2.0f;
    quality = 2;
    scrollOffset = 0.0f;
    scrollSpeed.scalar = 0.0f;
    scrollSpeed.BuildOptimizedCurves();
    remapEnabled = false;
    MinMaxCurve* strengths[3] = {&strength, &strengthY, &strengthZ};
    MinMaxCurve* remaps[3] = {&remap, &remapY, &remapZ};
    for (int axis = 0; axis < 3; ++axis)
    {
        strengths[axis]->minMaxState = kMMCScalar;
        strengths[axis]->scalar = 1.0f;
        strengths[axis]->BuildOptimizedCurves();
        ResetRemapCurve(*remaps[axis]);
    }
}

// Transfer fills the fields without the setters, so this brings loaded values into range.
// scrollOffset is running state and is left alone.
void NoiseModule::CheckConsistency()
{
    for (MinMaxCurve* curve : {&strength, &strengthY, &strengthZ})
    {
        curve->scalar = ClampNoiseScalar(curve->scalar);
        curve->BuildOptimizedCurves();
    }
    SetFrequency(frequency);
    SetOctaves(octaves);
    SetOctaveMultiplier(octaveMultiplier);
    SetOctaveScale(octaveScale);
    SetQuality(quality);
    for (MinMaxCurve* curve : {&scrollSpeed, &remap, &remapY, &remapZ})
    {
        curve->scalar = ClampNoiseScalar(curve->scalar);
        curve->BuildOptimizedCurves();
    }
}

// 0, 1 and 2 select one, two and three noise dimensions. RunJob also uses the value as a
// coordinate index, so anything outside 0..2 would leave its array.
void NoiseModule::SetQuality(int32_t value)
{
    quality = value > 2 ? 2 : (value < 0 ? 0 : value);
}

void NoiseModule::SetOctaves(int32_t value)
{
    octaves = value > 4 ? 4 : (value < 1 ? 1 : value);
}

// Kept above 0 because RunJob divides by it.
void NoiseModule::SetFrequency(float value)
{
    // A NaN takes the lowest frequency too.
    frequency = !(value >= 0.0001f) ? 0.0001f : std::min(value, 100000.0f);
}

// Limits the value to 0..1; NaN fails the comparison and becomes 0.
void NoiseModule::SetOctaveMultiplier(float value)
{
    octaveMultiplier = !(value >= 0.0f) ? 0.0f : std::min(value, 1.0f);
}

// Limits the value to 1..4, with NaN becoming 1.
void NoiseModule::SetOctaveScale(float value)
{
    octaveScale = !(value >= 1.0f) ? 1.0f : std::min(value, 4.0f);
}

// --- Update --------------------------------------------------------------------------------------

uint32_t NoiseModule::PlanJobs(uint32_t randomSeed, ParticleArrays& particles, size_t from, size_t to,
                               NoiseJobData* jobs, uint32_t capacity) const
{
    if (to <= from)
        return 0;
    const uint32_t count = uint32_t(to - from);
    // Rounds up so that a partly filled last job is counted, then obeys the caller's array size. A
    // capacity of 0 plans nothing.
    const uint32_t jobCount = std::min((count + kNoiseParticlesPerJob - 1) / kNoiseParticlesPerJob, capacity);
    if (jobCount == 0)
        return 0;
    const uint32_t perJob = (count + jobCount - 1) / jobCount;
    // RunJob works in groups of four, so chunks are multiples of four and only the end of the
    // range can leave a partial group. Ten particles in two jobs give perJob 5 and chunk 8: [0, 8)
    // and [8, 10).
    const uint32_t chunk = (perJob + 3u) & ~3u;
    // Seeded afresh on each call and drawn once for all jobs. Every job thus samples the same
    // field, and the same seed gives the same field on the next update.
    Rand random(randomSeed);
    float offset[3];
    for (float& o : offset)
        o = random.GetFloat();
    for (uint32_t k = 0; k < jobCount; ++k)
    {
        NoiseJobData& job = jobs[k];
        job.module = this;
        job.particles = &particles;
        job.beginIndex = uint32_t(from) + k * chunk;
        // Rounding can use up the range early: nine particles in four jobs give chunk 4, and the
        // last job starts at 12 but ends at 9. RunJob's loop then does nothing.
        job.endIndex = std::min(job.beginIndex + chunk, uint32_t(to));
        for (int a = 0; a < 3; ++a)
            job.offsetRandom[a] = offset[a];
    }
    return jobCount;
}

namespace
{
void RunNoiseJob(void* data)
{
    NoiseModule::RunJob(*static_cast<const NoiseJobData*>(data));
}

// The stack holds the job arrays of a usual update; larger ones go to a temporary allocation.
constexpr uint32_t kNoiseStackJobs = 64;
} // namespace

void NoiseModule::Update(const ParticleSystemSettings& settings, ParticleArrays& particles, size_t from,
                         size_t to, float time, float dt)
{
    const float t = time / settings.lengthInSec;
    // Advances before the checks below, so the field keeps scrolling while there are no particles.
    scrollOffset += scrollSpeed.Evaluate(t, 1.0f) * dt;
    if (quality < 0 || quality > 2)
    {
        SK_LOG_ERROR(kNoiseDimensionsError);
        return;
    }
    if (to <= from)
        return;
    // The same rounding as in PlanJobs, so passing this as the capacity never cuts the job count.
    const uint32_t needed = (uint32_t(to - from) + kNoiseParticlesPerJob - 1) / kNoiseParticlesPerJob;
    NoiseJobData stackJobs[kNoiseStackJobs];
    JobEntry stackEntries[kNoiseStackJobs];
    dynamic_array<NoiseJobData> heapJobs(kMemTempAlloc);
    dynamic_array<JobEntry> heapEntries(kMemTempAlloc);
    NoiseJobData* jobs = stackJobs;
    JobEntry* entries = stackEntries;
    if (needed > kNoiseStackJobs)
    {
        heapJobs.resize_uninitialized(needed);
        heapEntries.resize_uninitialized(needed);
        jobs = heapJobs.data();
        entries = heapEntries.data();
    }
    const uint32_t jobCount = PlanJobs(uint32_t(settings.randomSeed), particles, from, to, jobs, needed);
    for (uint32_t k = 0; k < jobCount; ++k)
        entries[k] = JobEntry{&RunNoiseJob, &jobs[k]};
    JobFence fence;
    ScheduleJobBatch(fence, entries, jobCount);
    // The jobs point into the local arrays above and into the particles, so this must wait before
    // the function returns.
    SyncFence(fence);
}

namespace
{
NoiseKernel4 NoiseKernelFor(int32_t quality)
{
    switch (quality)
    {
    case 0:
        return &NoiseDerivatives1D;
    case 1:
        return &NoiseDerivatives2D;
    default:
        return &NoiseDerivatives3D;
    }
}

// Maps noise from -2F..2F onto the curve's 0..1 and scales the result back. With F = 0.5, a value
// of 0.5 gives u = 0.75; the default line yields 0.5 there, and times 2F that is 0.5 again. Larger
// values clamp to the curve's ends.
float RemapNoise(const MinMaxCurve& curve, float value, float F, float invF)
{
    const float u = std::clamp((value * 0.5f * invF) * 0.5f + 0.5f, 0.0f, 1.0f);
    return curve.Evaluate(u, 1.0f) * 2.0f * F;
}
} // namespace

void NoiseModule::RunJob(const NoiseJobData& job)
{
    const NoiseModule& m = *job.module;
    ParticleArrays& p = *job.particles;
    const float F = std::max(m.frequency, 0.00001f);
    const float invF = 1.0f / F;
    // Damping divides the result by the frequency: at 4 the velocity is quartered, at 0.5 doubled.
    const float dampFactor = m.damping ? invF : 1.0f;
    const float ox = 100.0f * job.offsetRandom[0];
    const float oy = 100.0f * job.offsetRandom[1];
    const float oz = 100.0f * job.offsetRandom[2];
    const float s = m.scrollOffset;
    const int32_t quality = m.quality;
    if (quality < 0 || quality > 2)
        return;
    const NoiseKernel4 kernel = NoiseKernelFor(quality);
    const MinMaxCurve* strengths[3] = {&m.strength, m.separateAxes ? &m.strengthY : &m.strength,
                                       m.separateAxes ? &m.strengthZ : &m.strength};
    const MinMaxCurve* remaps[3] = {&m.remap, m.separateAxes ? &m.remapY : &m.remap,
                                    m.separateAxes ? &m.remapZ : &m.remap};
    // Without separate axes only the x strength is evaluated, and its result is copied to the
    // other two lanes.
    const int strengthCount = m.separateAxes ? 3 : 1;
    for (uint32_t group = job.beginIndex; group < job.endIndex; group += 4)
    {
        // Entries past the job's end repeat its last particle; their results are not written.
        const uint32_t live = std::min(job.endIndex - group, 4u);
        float strengthLanes[3][4];
        NoisePoint4 samples[3];
        for (uint32_t k = 0; k < 4; ++k)
        {
            // With two live particles the lanes read 0, 1, 1, 1, so the kernel always gets four
            // valid points without reading past the job's range.
            const size_t i = group + std::min(k, live - 1);
            const float age = p.agePercent[i] * 0.01f;
            float r[3];
            ParticleBlendNumbers(p.randomSeed[i], kParticleRandomNoise, r, 3);
            for (int a = 0; a < strengthCount; ++a)
                strengthLanes[a][k] = strengths[a]->Evaluate(age, r[a]);
            for (int a = strengthCount; a < 3; ++a)
                strengthLanes[a][k] = strengthLanes[0][k];
            const float x = p.position[0][i] + ox;
            const float y = p.position[1][i] + oy;
            const float z = p.position[2][i] + oz;
            // S1 = (z, y, x), S2 = (x + 100, z, y), S3 = (y, x + 100, z), the scroll on the last
            // coordinate the field reads.
            float c[3][3] = {{z, y, x}, {x + 100.0f, z, y}, {y, x + 100.0f, z}};
            for (int sample = 0; sample < 3; ++sample)
            {
                c[sample][quality] = c[sample][quality] + s;
                samples[sample].c0[k] = c[sample][0];
                samples[sample].c1[k] = c[sample][1];
                samples[sample].c2[k] = c[sample][2];
            }
        }
        NoiseDerivatives4 d[3];
        for (int sample = 0; sample < 3; ++sample)
            FractalNoise(kernel, samples[sample], F, m.octaves, m.octaveScale, m.octaveMultiplier, d[sample]);
        for (uint32_t k = 0; k < live; ++k)
        {
            // The curl of the field (S1, S2, S3). Because of the coordinate order above, d0 of S3
            // is its slope along y and d1 of S2 its slope along z, so x is dS3/dy - dS2/dz. A curl
            // has no divergence, so particles swirl instead of gathering at points.
            float v[3] = {d[2].d0[k] - d[1].d1[k], d[0].d0[k] - d[2].d1[k], d[1].d0[k] - d[0].d1[k]};
            for (int a = 0; a < 3; ++a)
            {
                // Remapping comes before strength and damping, since its range is set by F alone.
                if (m.remapEnabled)
                    v[a] = RemapNoise(*remaps[a], v[a], F, invF);
                // Adds to the velocity, keeping what is already there. Looping only to live keeps
                // the repeated lanes from being written beyond the job's end.
                p.animatedVelocity[a][group + k] += dampFactor * strengthLanes[a][k] * v[a];
            }
        }
    }
}

template <class TransferFunction> void NoiseModule::Transfer(TransferFunction& transfer)
{
    // No field of this module is visited when object references are remapped.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(strength, "strength");
        transfer.Transfer(strengthY, "strengthY");
        transfer.Transfer(strengthZ, "strengthZ");
        transfer.Transfer(separateAxes, "separateAxes");
        // Each lone bool is followed by padding so that the next value starts aligned. The order
        // of these calls is the stored layout and must stay the same for reading and writing.
        transfer.Align();
        transfer.Transfer(frequency, "frequency");
        transfer.Transfer(damping, "damping");
        transfer.Align();
        transfer.Transfer(octaves, "octaves");
        transfer.Transfer(octaveMultiplier, "octaveMultiplier");
        transfer.Transfer(octaveScale, "octaveScale");
        transfer.Transfer(quality, "quality");
        transfer.Transfer(scrollSpeed, "scrollSpeed");
        transfer.Transfer(remap, "remap");
        transfer.Transfer(remapY, "remapY");
        transfer.Transfer(remapZ, "remapZ");
        // The module's last byte: the stream is aligned by what follows.
        transfer.Transfer(remapEnabled, "remapEnabled");
    }
}

SK_INSTANTIATE_TRANSFER(NoiseModule)
