/*
 * Records particle paths as time-stamped points in one ring per particle and removes them as they
 * age. Each Update advances the clock, expires points from the oldest end, then may append one
 * point per particle. In a ring, start is the oldest point, head the newest and count the number
 * held; the three must change together. ComputeVertexCount reads the counts once Update is done.
 */
#include "Runtime/ParticleSystem/Modules/TrailModule.h"
#include <algorithm>
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Serialize/TransferInstantiation.h"

namespace
{
float ClampTrailShare(float value)
{
    // The comparison is false for NaN, which therefore becomes 0; std::min alone would not ensure
    // that.
    return value > 0.0f ? std::min(value, 1.0f) : 0.0f;
}

void SetTrailScalar(MinMaxCurve& curve, float scalar)
{
    curve.scalar = scalar;
    // The optimized forms are derived from the scalar, so they are rebuilt after it changes.
    curve.BuildOptimizedCurves();
}
} // namespace

void TrailModule::Reset()
{
    SetEnabled(false);
    ratio = 1.0f;
    lifetime = MinMaxCurve();
    minVertexDistance = 0.2f;
    textureMode = kParticleTrailTextureStretch;
    worldSpace = false;
    dieWithParticles = true;
    sizeAffectsWidth = true;
    sizeAffectsLifetime = false;
    inheritParticleColor = true;
    colorOverLifetime = MinMaxGradient();
    widthOverTrail = MinMaxCurve();
    colorOverTrail = MinMaxGradient();
    trailTime = 0.0f;
    vertexCount = 0;
}

void TrailModule::CheckConsistency()
{
    ratio = ClampTrailShare(ratio);
    SetTrailScalar(lifetime, ClampTrailShare(lifetime.scalar));
    minVertexDistance = minVertexDistance > 0.0f ? minVertexDistance : 0.0f;
    SetTrailScalar(widthOverTrail, widthOverTrail.scalar > 0.0f ? widthOverTrail.scalar : 0.0f);
}

void TrailModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                         ParticleArrays& particles, size_t firstIndex, float deltaTime)
{
    // The clock advances even when there are no rings, and stamps and expiry both use it, so it
    // must move exactly once per update.
    trailTime += deltaTime;
    ParticleTrails& trails = particles.trails;
    const size_t count = std::min(particles.GetParticleCount(), trails.count.size());
    if (trails.pointsPerParticle == 0)
        return;
    const float minDistanceSquared = minVertexDistance * minVertexDistance;
    // Positions are converted only when moveWithTransform is not 1; otherwise they are recorded as
    // they are.
    const bool toWorld = worldSpace && settings.moveWithTransform != 1;
    for (size_t i = firstIndex; i < count; ++i)
    {
        const uint32_t seed = particles.randomSeed[i];
        const float age = particles.agePercent[i];
        // The random number comes from the particle's seed, so it is the same on every update and
        // only the age moves the result.
        float life = lifetime.Evaluate(age * 0.01f, ParticleRandom01(seed + kParticleRandomTrailLifetime));
        if (sizeAffectsLifetime)
        {
            float size = particles.size[0][i];
            // With three-dimensional sizes the largest axis counts.
            if (particles.uses3DSize)
                size = std::max({size, particles.size[1][i], particles.size[2][i]});
            life *= size;
        }

        // Expire: the trail lifetime in seconds.
        if (trails.count[i] > 0)
        {
            // Turns the fraction into seconds: life 0.5 with an inverse lifetime of 0.2 (5
            // seconds) gives 2.5. With an inverse of 0 and a positive life the limit is infinite
            // and nothing expires.
            const float seconds = life / particles.invStartLifetime[i];
            const uint32_t ring = trails.pointsPerParticle;
            while (trails.count[i] > 0 &&
                   trailTime > trails.points[i * ring + size_t(trails.start[i])].values[3] + seconds)
            {
                // Wraps at the ring's end: in a ring of 4, start 3 goes to 0. Removing the last
                // point leaves start one past head, exactly where the next point will be written.
                trails.start[i] = int32_t((uint32_t(trails.start[i]) + 1) % ring);
                --trails.count[i];
            }
        }

        // Ratio 0 is tested separately because a random number of exactly 0 would pass the
        // comparison. This comes after expiry, so particles at the end of their life still lose
        // old points but gain none.
        if (ratio == 0.0f || ParticleRandom01(seed + kParticleRandomTrailRatio) > ratio || age >= 100.0f)
            continue;
        Vector3f point(particles.position[0][i], particles.position[1][i], particles.position[2][i]);
        if (toWorld)
            point = state.localToWorld.MultiplyPoint3(point);
        if (trails.count[i] > 0)
        {
            const ParticleTrailPoint& newest =
                trails.points[i * trails.pointsPerParticle + size_t(trails.head[i])];
            const float dx = point.x - newest.values[0];
            const float dy = point.y - newest.values[1];
            const float dz = point.z - newest.values[2];
            // Strict, so a particle that has not moved adds no point even when minVertexDistance
            // is 0.
            if (!(dx * dx + dy * dy + dz * dz > minDistanceSquared))
                continue;
        }
        // Grows before writing, since advancing head in a full ring would overwrite the oldest
        // point.
        if (uint32_t(trails.count[i]) >= trails.pointsPerParticle)
            trails.Resize(trails.particleCapacity, int32_t(trails.pointsPerParticle * 2));
        // Read again because the resize may have changed the ring size, and with it where each
        // particle's points begin.
        const uint32_t ring = trails.pointsPerParticle;
        trails.head[i] = int32_t((uint32_t(trails.head[i]) + 1) % ring);
        trails.points[i * ring + size_t(trails.head[i])] =
            ParticleTrailPoint{{point.x, point.y, point.z, trailTime}};
        ++trails.count[i];
    }
}

void TrailModule::ComputeVertexCount(const ParticleArrays& particles)
{
    uint32_t vertices = 0;
    if (particles.usesTrails)
    {
        // The trail arrays can be shorter than the particle count, so the smaller size bounds the
        // loop.
        const size_t n = std::min(particles.GetParticleCount(), particles.trails.count.size());
        for (size_t i = 0; i < n; ++i)
            if (particles.trails.count[i] > 0)
                vertices += 2u * uint32_t(particles.trails.count[i]) + 4u;
    }
    vertexCount = vertices;
}

template <class TransferFunction> void TrailModule::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(ratio, "ratio");
        transfer.Transfer(lifetime, "lifetime");
        transfer.Transfer(minVertexDistance, "minVertexDistance");
        transfer.Transfer(textureMode, "textureMode");
        transfer.Transfer(worldSpace, "worldSpace");
        transfer.Transfer(dieWithParticles, "dieWithParticles");
        transfer.Transfer(sizeAffectsWidth, "sizeAffectsWidth");
        transfer.Transfer(sizeAffectsLifetime, "sizeAffectsLifetime");
        transfer.Transfer(inheritParticleColor, "inheritParticleColor");
        // The five bools take one byte each, so padding is needed before the gradient.
        transfer.Align();
        transfer.Transfer(colorOverLifetime, "colorOverLifetime");
        transfer.Transfer(widthOverTrail, "widthOverTrail");
        transfer.Transfer(colorOverTrail, "colorOverTrail");
    }
}

SK_INSTANTIATE_TRANSFER(TrailModule)
