/*
 * Turns one particle's state into a queued sub-emitter request, and supplies the space and range
 * conversions that go with it. A request starts from the particle's world-space position and
 * velocity, takes its record index from the sub-emitter kind, copies the attributes that record
 * inherits, and is queued only once an emission count is known. Counting changes the caller's
 * emission state, so the order of the steps matters. The conversion functions keep no state.
 */
#include "Runtime/ParticleSystem/ParticleModuleHelpers.h"
#include <algorithm>
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/Modules/SubModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

void GetParticleWorldPositionAndVelocity(Vector3f& position, Vector3f& velocity,
                                         const ParticleSystemSettings& settings,
                                         const ParticleSystemRuntimeState& state, const ParticleArrays& p,
                                         size_t i)
{
    position = Vector3f(p.position[0][i], p.position[1][i], p.position[2][i]);
    velocity =
        Vector3f(p.velocity[0][i] + p.animatedVelocity[0][i], p.velocity[1][i] + p.animatedVelocity[1][i],
                 p.velocity[2][i] + p.animatedVelocity[2][i]);
    // A value of 1 means the arrays already hold world-space values. Otherwise both are
    // transformed, the velocity as a direction so that the translation does not affect it.
    if (settings.moveWithTransform != 1)
    {
        position = state.localToWorld.MultiplyPoint3(position);
        velocity = state.localToWorld.MultiplyVector3(velocity);
    }
}

int32_t CountBurstEvent(EmissionState& timing, const EmissionModule& entry)
{
    if (entry.GetBurstCount() == 0)
        return 0;
    // 64-bit arithmetic keeps high + 1 from overflowing when high is the largest 32-bit value.
    const int64_t low = entry.burstMinCount[0];
    const int64_t high = entry.burstMaxCount[0];
    // Drawn before the cases are told apart, so the generator advances once even when minimum and
    // maximum are equal.
    const uint32_t r = timing.random.Get();
    int64_t count;
    // Both ends are included: with low 2, high 5 and r 10, the count is 2 + 10 % 4 = 4.
    if (low <= high)
        count = low + int64_t(r % uint64_t(high + 1 - low));
    else if (low == high + 1)
        count = low;
    else
        count = low - int64_t(r % uint64_t(low - high - 1));
    // A negative result becomes 0, which the caller takes as nothing to emit.
    return int32_t(std::clamp<int64_t>(count, 0, INT32_MAX));
}

void TriggerSubEmitter(EmissionState& timing, const EmissionModule& entry,
                       const ParticleSystemSettings& settings, ParticleSystemRuntimeState& state,
                       const ParticleArrays& p, int32_t kind, int32_t subEmitterIndex, size_t i,
                       float cycleTime, float stepLength, float duration)
{
    SubEmitterRequest request;
    GetParticleWorldPositionAndVelocity(request.position, request.velocity, settings, state, p, i);
    // Records lie in the order birth, collision, death. With 2 birth and 3 collision records,
    // death sub-emitter 1 is record 1 + 2 + 3 = 6.
    int32_t recordIndex = subEmitterIndex;
    if (kind >= kSubEmitterCollision)
        recordIndex += state.birthSubEmitterCount;
    if (kind >= kSubEmitterDeath)
        recordIndex += state.collisionSubEmitterCount;
    // Leaving here, before any counting, keeps the emission state unchanged for an index without a
    // record.
    if (recordIndex < 0 || size_t(recordIndex) >= state.subEmitterRecords.size())
        return;
    const int32_t properties = state.subEmitterRecords[size_t(recordIndex)].properties;
    if (properties & kSubEmitterInheritColor)
        request.color = p.color[i];
    if (properties & kSubEmitterInheritSize)
        request.size = p.uses3DSize ? Vector3f(p.size[0][i], p.size[1][i], p.size[2][i])
                                    : Vector3f(p.size[0][i], p.size[0][i], p.size[0][i]);
    if (properties & kSubEmitterInheritRotation)
    {
        request.rotation = p.uses3DRotation ? Vector3f(p.rotation[0][i], p.rotation[1][i], p.rotation[2][i])
                                            : Vector3f(p.rotation[2][i], p.rotation[2][i], p.rotation[2][i]);
        if (p.usesAxisOfRotation)
            request.axisOfRotation =
                Vector3f(p.axisOfRotation[0][i], p.axisOfRotation[1][i], p.axisOfRotation[2][i]);
    }
    int32_t count = 0;
    int32_t spreadCount = 0;
    if (kind == kSubEmitterBirth)
    {
        // The step may reach back before the cycle began: cycleTime 0.01 with stepLength 0.02
        // starts at 0, not -0.01.
        const float start = std::max(cycleTime - stepLength, 0.0f);
        const uint32_t limit = uint32_t(kMaxSubEmitterRequests) * 64u;
        const uint32_t distance = EmissionModule::EmitOverDistance(timing, entry, request.velocity, cycleTime,
                                                                   stepLength, duration, limit);
        uint32_t continuous = 0;
        const uint32_t timed =
            EmissionModule::EmitOverTime(timing, continuous, entry, start, cycleTime, duration, limit);
        // The sums are formed in 64 bits and capped, so the conversion to int32_t cannot turn
        // negative.
        count = int32_t(std::min<uint64_t>(uint64_t(distance) + timed, INT32_MAX));
        spreadCount = int32_t(std::min<uint64_t>(uint64_t(distance) + continuous, INT32_MAX));
    }
    else
        count = CountBurstEvent(timing, entry);
    // The second size test keeps push_back within the storage already reserved, so the list never
    // reallocates here. A request dropped at this point has still advanced the emission state.
    if (count == 0 || int32_t(state.subEmitterRequests.size()) >= state.subEmitterRequestCapacity ||
        state.subEmitterRequests.size() >= state.subEmitterRequests.capacity())
        return;
    // Copied after counting, so the request carries the advanced state.
    request.timing = timing;
    request.subEmitterIndex = recordIndex;
    request.count = count;
    request.spreadCount = spreadCount;
    request.stepLength = stepLength;
    request.cycleTime = cycleTime;
    request.catchUpTime = 0.0f;
    state.subEmitterRequests.push_back(request);
}

namespace
{
Matrix3x3f Upper3x3(const Matrix4x4f& m)
{
    Matrix3x3f out;
    out.FromMatrix4x4(m);
    return out;
}
} // namespace

bool GetSpaceConversionMatrix(Matrix3x3f& out, int32_t simulationSpace, int32_t moduleSpace,
                              const Matrix4x4f& localToWorld, const Matrix4x4f& worldToLocal)
{
    // With spaces 0 and 1 the exclusive or is 1 only when they differ. On false the caller still
    // gets a usable matrix, the identity.
    if ((simulationSpace ^ moduleSpace) == 1)
    {
        out = Upper3x3(simulationSpace == 1 ? localToWorld : worldToLocal);
        return true;
    }
    out = Matrix3x3f::identity;
    return false;
}

bool GetSpaceConversionMatrices(Matrix3x3f& moduleToSimulation, Matrix3x3f& simulationToModule,
                                int32_t simulationSpace, int32_t moduleSpace, const Matrix4x4f& localToWorld,
                                const Matrix4x4f& worldToLocal)
{
    if ((simulationSpace ^ moduleSpace) == 1)
    {
        // The two matrices take opposite transforms, so a vector can go into module space and
        // back.
        moduleToSimulation = Upper3x3(simulationSpace == 1 ? localToWorld : worldToLocal);
        simulationToModule = Upper3x3(simulationSpace == 1 ? worldToLocal : localToWorld);
        return true;
    }
    moduleToSimulation = Matrix3x3f::identity;
    simulationToModule = Matrix3x3f::identity;
    return false;
}

RangeMapping RangeToUnitMapping(float a, float b)
{
    // For a = 2 and b = 6 the scale is 0.25 and the offset -0.5, so 4 maps to 0.5. A reversed
    // range works with a negative scale, but a and b must differ.
    const float scale = 1.0f / (b - a);
    return RangeMapping{scale, -a * scale};
}
