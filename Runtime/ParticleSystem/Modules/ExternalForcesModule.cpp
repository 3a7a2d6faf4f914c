/*
 * Applies wind to particle velocities in two stages. The first copies each zone into the system's
 * runtime state with its pulsed strength already computed; the second reads those records and the
 * previous bounds, so it needs no access to the zones or the clock. Preparation therefore has to
 * come before the update, and the release after it.
 */
#include "Runtime/ParticleSystem/Modules/ExternalForcesModule.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Graphics/WindZones.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Serialize/TransferInstantiation.h"

namespace
{
constexpr float kWindPi = 3.14159265358979f;
} // namespace

float WindPulseStrength(float main, float pulseMagnitude, float pulseFrequency, float time)
{
    // The first cosine repeats every 2 / frequency seconds and the others more slowly. At time 0
    // all three are 1, so main 2 and magnitude 0.5 give 2 x 1.4995 = 2.999.
    const float theta = time * kWindPi * pulseFrequency;
    return main *
           (1.0f +
            pulseMagnitude * (std::cos(theta) + std::cos(0.375f * theta) + std::cos(0.05f * theta)) * 0.333f);
}

void ExternalForcesModule::Reset()
{
    SetEnabled(false);
    multiplier = 1.0f;
}

void ExternalForcesModule::PrepareSources(ParticleSystemRuntimeState& state)
{
    const TimeManager* time = GetTimeManagerPtr();
    // Without a time manager the pulse is taken at time 0.
    const float now = time != nullptr ? float(time->GetCurrentTime() + time->GetLevelLoadOffset()) : 0.0f;
    const dynamic_array<const WindZoneRecord*>& zones = GetWindZones();
    PrepareSources(state, zones.data(), zones.size(), now);
}

void ExternalForcesModule::PrepareSources(ParticleSystemRuntimeState& state,
                                          const WindZoneRecord* const* zones, size_t count, float time)
{
    // The storage stays with the state between updates, so a steady scene allocates once.
    state.externalForces.clear();
    state.externalForceTime = time;
    // If the storage cannot be reserved, the snapshot stays empty and the update runs without
    // wind.
    if (count != 0 && !state.externalForces.reserve(count))
        count = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const WindZoneRecord& zone = *zones[i];
        WindForceRecord record;
        record.position = zone.position;
        record.direction = zone.forward;
        record.kind = zone.mode;
        record.radius = zone.radius;
        // Fixed once per snapshot, so several steps within one update see the same gust.
        record.strength = WindPulseStrength(zone.strength, zone.pulseMagnitude, zone.pulseFrequency, time);
        state.externalForces.push_back(record);
    }
}

void ExternalForcesModule::ReleaseFrameData(ParticleSystemRuntimeState& state)
{
    state.externalForces.clear();
}

void ExternalForcesModule::Update(const ParticleSystemSettings& settings,
                                  const ParticleSystemRuntimeState& state, ParticleArrays& p, size_t from,
                                  size_t to, float dt) const
{
    if (from >= to || state.externalForces.empty())
        return;
    const bool world = settings.moveWithTransform == 1;
    const Matrix4x4f& W = world ? Matrix4x4f::identity : state.worldToLocal;
    // Compared below with zone positions in simulation space, so the bounds are taken to be in
    // that space too.
    const Vector3f centre = (state.boundsMin + state.boundsMax) * 0.5f;
    const Vector3f extents = (state.boundsMax - state.boundsMin) * 0.5f;
    for (const WindForceRecord& record : state.externalForces)
    {
        // A position takes the matrix's translation, a direction does not.
        const Vector3f position = W.MultiplyPoint3(record.position);
        const Vector3f direction = W.MultiplyVector3(record.direction);
        const float a = record.strength * multiplier * dt;
        if (record.kind == 0)
        {
            const Vector3f push = direction * a;
            for (int axis = 0; axis < 3; ++axis)
            {
                float* v = p.velocity[axis].data();
                for (size_t i = from; i < to; ++i)
                    v[i] += push[axis];
            }
        }
        else if (record.kind == 1)
        {
            // Squared distance from the bounds to the zone's centre, 0 inside the box. A centre 3
            // units outside on one axis gives 9: radius 3 skips the zone, radius 4 goes on to the
            // particles.
            float reach = 0.0f;
            for (int axis = 0; axis < 3; ++axis)
            {
                const float outside =
                    std::max(std::fabs(position[axis] - centre[axis]) - extents[axis], 0.0f);
                reach += outside * outside;
            }
            if (!(reach < record.radius * record.radius))
                continue;
            for (size_t i = from; i < to; ++i)
            {
                const Vector3f d(position.x - p.position[0][i], position.y - p.position[1][i],
                                 position.z - p.position[2][i]);
                const float lengthSquared = d.x * d.x + d.y * d.y + d.z * d.z;
                // Within about 0.003 units of the centre there is no usable direction, so the
                // particle gets no push, and the division by the length stays away from 0.
                if (!(lengthSquared > 0.00001f))
                    continue;
                const float length = std::sqrt(lengthSquared);
                const Vector3f u = d * (1.0f / length);
                // The radius cannot be 0 here, because the reach test above fails for it.
                const float f = std::min(std::max(length / record.radius, 0.0f), 1.0f);
                // Quadratic fade: half the radius keeps 0.75 of the push, and the clamp makes it 0
                // for particles beyond the radius.
                const float scale = a * (1.0f - f * f);
                for (int axis = 0; axis < 3; ++axis)
                    p.velocity[axis][i] += u[axis] * scale;
            }
        }
    }
}

template <class TransferFunction> void ExternalForcesModule::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        ParticleSystemModule::Transfer(transfer);
        // The multiplier is the module's one setting besides the base; snapshots live in the
        // runtime state and are not serialized.
        transfer.Transfer(multiplier, "multiplier");
        transfer.Align();
    }
}

SK_INSTANTIATE_TRANSFER(ExternalForcesModule)
