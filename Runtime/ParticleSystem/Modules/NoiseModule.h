#pragma once
// NoiseModule: particles wander through a smooth, turbulent velocity field. Each step adds to every
// particle's animatedVelocity the curl of three gradient-noise fields (ParticleNoise.h) sampled
// around its position, scaled by the strength over its life, optionally divided by the frequency
// (damping) and optionally remapped; the field may scroll over time and sum up to four octaves.
// Constructed disabled, then Reset gives every member its default and sets enabled (false).
// Parameters change on the main thread only after the jobs completed; the stored data and the
// setters keep them in their ranges (CheckConsistency).
//
// Update splits the particle range into jobs of at most 500 particles cut at multiples of four and
// waits for them: each job writes only the animatedVelocity entries of its own groups of four
// (every job starts at a multiple of the chunk, itself a multiple of four), so no two jobs write
// the same entry, and all read the same fixed scrollOffset and parameters.
#include <cstddef>
#include <cstdint>
#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

class ParticleArrays;
struct ParticleSystemSettings;

// The offset added to a particle's random seed for the generator of its three strength blends.
constexpr uint32_t kParticleRandomNoise = 0x3EDCBA94u;
// The most particles one noise job takes.
constexpr uint32_t kNoiseParticlesPerJob = 500;
extern const char* const kNoiseDimensionsError; // "Unexpected number of dimensions passed to particle noise"

class NoiseModule;

// One job of an update: the particles [beginIndex, endIndex), computed in groups of four (the
// entries of a last, partial group repeat the job's last particle and are not written), and the
// field offset of the update.
struct NoiseJobData
{
    const NoiseModule* module;
    ParticleArrays* particles;
    uint32_t beginIndex;
    uint32_t endIndex;
    float offsetRandom[3];
};

class NoiseModule : public ParticleSystemModule
{
public:
    NoiseModule() { Reset(); }

    void Reset();
    // Clamps every parameter into its range and rebuilds the curves' polynomial forms.
    void CheckConsistency();
    // Restarts the scrolling of the noise field (after loading and when the random sequences
    // restart).
    void ResetOffset() { scrollOffset = 0.0f; }
    void AwakeFromLoad() { ResetOffset(); }
    void ResetRandomSeed() { ResetOffset(); }

    // Setters for code that changes the module between steps: each clamps as the stored data is.
    void SetQuality(int32_t value);
    void SetOctaves(int32_t value);
    void SetFrequency(float value);
    void SetOctaveMultiplier(float value);
    void SetOctaveScale(float value);

    // The step's noise for the particles [from, to) (from < to): advances scrollOffset by the
    // scroll speed at time / lengthInSec times dt, then adds the noise velocity on job threads and
    // returns once every job finished. A quality outside 0..2 logs kNoiseDimensionsError and adds
    // nothing (the scroll still advances).
    void Update(const ParticleSystemSettings& settings, ParticleArrays& particles, size_t from, size_t to,
                float time, float dt);
    // The jobs of an update without scheduling them: count (at most `capacity`) records for
    // [from, to) with the offset drawn from `randomSeed`. Returns the count.
    uint32_t PlanJobs(uint32_t randomSeed, ParticleArrays& particles, size_t from, size_t to,
                      NoiseJobData* jobs, uint32_t capacity) const;
    // One job's work, on any thread; nothing for a quality outside 0..2.
    static void RunJob(const NoiseJobData& job);

    static const char* GetTypeString() { return "NoiseModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    MinMaxCurve strength;
    MinMaxCurve strengthY;
    MinMaxCurve strengthZ;
    float frequency = 0.5f;
    bool separateAxes = false;
    bool damping = true;
    int32_t octaves = 1;
    float octaveMultiplier = 0.5f;
    float octaveScale = 2.0f;
    // 0 one-dimensional, 1 two-dimensional, 2 three-dimensional field.
    int32_t quality = 2;
    MinMaxCurve scrollSpeed;
    // The accumulated scroll distance; never stored.
    float scrollOffset = 0.0f;
    MinMaxCurve remap;
    MinMaxCurve remapY;
    MinMaxCurve remapZ;
    bool remapEnabled = false;
};
