#pragma once
// TrailModule: a share of the particles (`ratio`, the same particles every frame) record points
// along their path into the per-particle rings of ParticleArrays::trails, stamped with the module's
// own clock `trailTime`; points older than the trail's lifetime expire from the oldest end. A
// point is recorded only when the particle is farther than minVertexDistance from its newest point
// and has not reached the end of its life. A full ring doubles the rings of every particle
// (keeping each trail in order) instead of dropping points. The renderer draws each trail through
// its points from oldest to newest followed by the particle, with the width and colour settings
// below (ParticleTrailGeometryJob.h); ComputeVertexCount tells it how many vertices all trails
// take.
//
// Serialized as "TrailModule": the module base ("enabled"), "ratio" (float), "lifetime"
// (MinMaxCurve), "minVertexDistance" (float), "textureMode" (int), "worldSpace",
// "dieWithParticles", "sizeAffectsWidth", "sizeAffectsLifetime", "inheritParticleColor" (bool),
// aligned, "colorOverLifetime" (MinMaxGradient), "widthOverTrail" (MinMaxCurve),
// "colorOverTrail" (MinMaxGradient); CheckConsistency runs after every read.
//
// Update runs inside the update of its system (main thread or that system's update job) and
// writes only trailTime and the trail rings; ComputeVertexCount runs on the main thread after the
// update completed, before the renderer reads vertexCount and the rings.
#include <cstddef>
#include <cstdint>
#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

class ParticleArrays;
struct ParticleSystemRuntimeState;
struct ParticleSystemSettings;

// The seed offsets of the trail lifetime and of the choice of trailed particles.
constexpr uint32_t kParticleRandomTrailLifetime = 0x34BBAB1Bu;
constexpr uint32_t kParticleRandomTrailRatio = 0x8ABFF360u;

enum ParticleTrailTextureMode : int32_t
{
    // u runs 0 to 1 over the whole trail.
    kParticleTrailTextureStretch = 0,
    // u runs 0 to the trail's length: the texture repeats once per unit.
    kParticleTrailTextureTile = 1,
};

class TrailModule : public ParticleSystemModule
{
public:
    TrailModule() { Reset(); }

    // The defaults below; trailTime and vertexCount 0.
    void Reset();
    // ratio and lifetime's scalar into [0, 1] (NaN gives 0), minVertexDistance at least 0,
    // widthOverTrail's scalar at least 0; the curves' forms rebuilt.
    void CheckConsistency();

    // Advances trailTime by deltaTime, then for particles [firstIndex, count) expires the points
    // older than the particle's trail lifetime (strictly) and records its position when due. The
    // rings must exist (the core sets usesTrails while the module is enabled).
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                ParticleArrays& particles, size_t firstIndex, float deltaTime);
    // vertexCount = the sum over particles holding points of 2 * points + 4.
    void ComputeVertexCount(const ParticleArrays& particles);

    static const char* GetTypeString() { return "TrailModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // The share of particles that get a trail, 0..1.
    float ratio = 1.0f;
    // The trail's lifetime as a fraction of the particle's start lifetime, at its normalized age.
    MinMaxCurve lifetime;
    float minVertexDistance = 0.2f;
    int32_t textureMode = kParticleTrailTextureStretch;
    // Points in world space even when the system simulates in local space.
    bool worldSpace = false;
    // A particle's trail disappears when the particle dies; without it, a dead particle stays (still)
    // until its trail holds no points.
    bool dieWithParticles = true;
    // The width is multiplied by the particle's current size.
    bool sizeAffectsWidth = true;
    // The lifetime is multiplied by the particle's start size.
    bool sizeAffectsLifetime = false;
    // The colour starts from the particle's current colour (else opaque white).
    bool inheritParticleColor = true;
    MinMaxGradient colorOverLifetime;
    MinMaxCurve widthOverTrail;
    MinMaxGradient colorOverTrail;

    float trailTime = 0.0f;
    uint32_t vertexCount = 0;
};
