// The update of one particle system: the main-thread preparation, the update step with its
// sub-steps, particle birth, the simulation step, and the emission of sub-emitter requests.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Rand.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Objects/TypeManager.h"
#include "Runtime/ParticleSystem/Modules/ClampVelocityModule.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/Modules/ExternalForcesModule.h"
#include "Runtime/ParticleSystem/Modules/ForceModule.h"
#include "Runtime/ParticleSystem/Modules/InheritVelocityModule.h"
#include "Runtime/ParticleSystem/Modules/NoiseModule.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/Modules/LightsModule.h"
#include "Runtime/ParticleSystem/Modules/RotationBySpeedModule.h"
#include "Runtime/ParticleSystem/Modules/RotationModule.h"
#include "Runtime/ParticleSystem/Modules/SizeModule.h"
#include "Runtime/ParticleSystem/Modules/SubModule.h"
#include "Runtime/ParticleSystem/Modules/TrailModule.h"
#include "Runtime/ParticleSystem/Modules/TriggerModule.h"
#include "Runtime/ParticleSystem/Modules/VelocityModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleModuleHelpers.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleSimd.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/Modules/SizeBySpeedModule.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Player/PhysicsInterface.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// Sub-steps shorter than this skip the update.
constexpr float kMinSubStep = 0.00001f;
// The emitter velocity is measured only over frames longer than this.
constexpr float kMinVelocityDelta = 0.0001f;
// The request estimate gives up below this sub-step.
constexpr float kMinEstimateStep = 0.0001f;
// A sub-step is spent when the backlog holds this fraction of it less than the step (the backlog
// of a frame split into equal sub-steps misses the last one by rounding otherwise); the backlog
// never goes below 0.
constexpr float kSubStepTolerance = 0.0001f;
// The age of a particle kept for its trail stays at the first float above 100.
constexpr float kMaxKeptAgePercent = 100.00000762939453f;
// At or below this speed a sub-emitter request counts as having no direction, which avoids
// dividing by a speed near 0.
constexpr float kMinDirectionLength = 0.00001f;
// Compared with a squared length: a request whose rotation axis falls below it counts as having no
// axis.
constexpr float kMinAxisSqr = 0.00001f;
// The catch-up loop of a request subtracts the fixed step on each turn, so a step of 0 would never
// end it.
constexpr float kMinFixedCatchUpStep = 0.0001f;
constexpr int32_t kRigidbodyPersistentTypeID = 54;
constexpr int32_t kRigidbody2DPersistentTypeID = 50;
// The request estimate's projection walks at most this many sub-steps, then asks for the most.
constexpr int32_t kMaxEstimateSteps = 4096;
// Counts handed to the emission routines for sizing; the particle limit clips them later.
constexpr uint32_t kEstimateCountLimit = 1u << 20;

// A duration of 0 or less gives 0 instead of a division by zero. The result is not clamped.
float NormalizedTime(float time, float duration)
{
    return duration > 0.0f ? time / duration : 0.0f;
}

uint32_t ParticleLimit(const InitialModule& initial)
{
    return uint32_t(initial.maxNumParticles);
}

// The component of `type` on the game object or on the nearest game object above it that has one.
Vexel::Component* FindInSelfOrParents(GameObject& gameObject, const RTTI* type)
{
    // A null type counts as nothing found, so callers can pass the result of a type lookup without
    // testing it.
    if (type == nullptr)
        return nullptr;
    if (Vexel::Component* found = gameObject.QueryComponentByType(*type))
        return found;
    Transform* transform = gameObject.QueryComponent<Transform>();
    // Climbs the transform parents. A parent without a game object is stepped over and does not
    // end the search.
    for (Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;
         parent = parent->GetParent())
        if (GameObject* above = parent->GetGameObjectPtr())
            if (Vexel::Component* found = above->QueryComponentByType(*type))
                return found;
    return nullptr;
}

void AdvanceCycleTime(ParticleSystemRuntimeState& state, const ParticleSystemSettings& settings, float h)
{
    state.cycleTime += h;
    if (settings.looping)
    {
        // One length is subtracted and the remainder kept, so loops do not drift: with a length of
        // 5, 4.9 plus 0.2 becomes 0.1 and loopCount goes up by one. A time of exactly 5 does not
        // wrap until the next step.
        if (state.cycleTime > settings.lengthInSec)
        {
            state.cycleTime -= settings.lengthInSec;
            ++state.loopCount;
        }
    }
    else
        state.cycleTime = std::min(state.cycleTime, settings.lengthInSec);
    // Requests already waiting grow older with the parent, and EmitSubEmitterRequest later
    // simulates their particles over that time. RunSubSteps calls this before the step that
    // records new requests, so a new request does not count its own step.
    for (SubEmitterRequest& request : state.subEmitterRequests)
        request.catchUpTime += h;
}

// Records the death requests of one particle about to be removed.
struct DeathTrigger
{
    const ParticleSystemSettings* settings;
    ParticleSystemRuntimeState* state;
    const ParticleArrays* particles;

    // Called while the dying particle is still in its slot, since TriggerSubEmitter is given its
    // index. The context pointer must be a DeathTrigger that outlives the call.
    static void OnKill(void* context, size_t index)
    {
        const DeathTrigger& self = *static_cast<const DeathTrigger*>(context);
        ParticleSystemRuntimeState& state = *self.state;
        uint32_t words[4];
        state.emission.random.GetState(words);
        // The records lie in the order births, collisions, deaths. With 2 births and 1 collision
        // the first death record is number 3.
        const size_t first = size_t(state.birthSubEmitterCount + state.collisionSubEmitterCount);
        for (int32_t d = 0; d < state.deathSubEmitterCount; ++d)
        {
            const SubEmitterRecord& record = state.subEmitterRecords[first + size_t(d)];
            if (record.emission == nullptr)
                continue;
            // A fresh generator from the system's, so that a death never advances the system's own.
            EmissionState timing;
            timing.Reset(words[0]);
            TriggerSubEmitter(timing, *record.emission, *self.settings, state, *self.particles,
                              kSubEmitterDeath, d, index, 0.0001f, 0.0001f, 1.0f);
        }
    }
};

// Empties every ring without freeing it: the head on the last slot, start and count at 0. The
// caller makes sure pointsPerParticle is not 0, which would put the head at -1.
void ResetTrails(ParticleTrails& trails)
{
    const int32_t head = int32_t(trails.pointsPerParticle) - 1;
    for (size_t i = 0; i < trails.head.size(); ++i)
        trails.head[i] = head;
    for (size_t i = 0; i < trails.start.size(); ++i)
        trails.start[i] = 0;
    for (size_t i = 0; i < trails.count.size(); ++i)
        trails.count[i] = 0;
}
} // namespace

// One hook for all systems, null unless something sets it. RunSubSteps calls it with the chosen
// length before the cycle time or the particles change for that sub-step.
void (*ParticleSystem::subStepHook)(const ParticleSystem& system, float stepLength) = nullptr;

// --- Preparation ---------------------------------------------------------------------------------

void ParticleSystem::PrepareUpdate(float deltaTime, int32_t flags)
{
    // Gathers from the scene what Update later reads from the state: matrices, body velocity,
    // collision planes, trigger colliders, sub-emitter records and the render mode for the lights.
    // It has to run before Update in the same frame, as UpdateNow shows.
    ParticleSystemRuntimeState& state = *m_State;
    state.completedInJob = false;
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    // Taken before the matrices are refreshed. Update divides the difference between the two
    // positions by the frame time to get the emitter velocity; read any later, the difference
    // would be 0.
    state.previousPosition = state.localToWorld.GetPosition();
    // The emission shape sits at the emitter in a world or custom simulation and at the origin of a
    // local one (EmitParticles passes the identity then).
    if (transform != nullptr)
        UpdateSimulationTransforms(*transform);
    UpdateBodyVelocity();
    m_CollisionModule->PreparePlanes(state);
    m_TriggerModule->PrepareColliders();

    state.subEmitterRequests.clear();
    state.subEmitterRequestCapacity = 0;
    if (m_SubModule->GetEnabled())
    {
        const int32_t n = PrepareSubEmitters();
        // At most two accumulators are kept per particle, so three birth sub-emitters still ask
        // for 2.
        if (state.birthSubEmitterCount != 0)
            m_Particles->SetSubEmitterAccumulatorCount(std::min(state.birthSubEmitterCount, 2));
        if (n != 0)
        {
            // The capacity is published only once the reserve has succeeded; otherwise it stays 0,
            // so it never promises more room than there is.
            const int32_t capacity =
                EstimateSubEmitterRequests(deltaTime, (flags & kParticleUpdateFixedStep) != 0, n);
            if (capacity != 0 && state.subEmitterRequests.reserve(size_t(capacity)))
                state.subEmitterRequestCapacity = capacity;
        }
    }
    else
    {
        // Must be cleared when the module is off: the removal of dead particles looks only at
        // deathSubEmitterCount and does not ask whether the module is enabled, so old counts would
        // still trigger deaths.
        state.subEmitterRecords.clear();
        state.birthSubEmitterCount = state.collisionSubEmitterCount = state.deathSubEmitterCount = 0;
    }
    // Needs the worldToLocal refreshed above.
    if (m_ShapeModule.GetEnabled())
        m_ShapeModule.PrepareUpdate(state.worldToLocal);
    if (m_ExternalForcesModule->GetEnabled())
        ExternalForcesModule::PrepareSources(state);
    if (m_LightsModule->GetEnabled())
    {
        const ParticleSystemRenderer* renderer =
            gameObject != nullptr ? gameObject->QueryComponent<ParticleSystemRenderer>() : nullptr;
        // A system without a renderer counts as not rendering meshes.
        m_LightsModule->BeginUpdate(renderer != nullptr && renderer->GetData().renderMode == kParticleRenderMesh);
    }
}

void ParticleSystem::UpdateBodyVelocity()
{
    ParticleSystemRuntimeState& state = *m_State;
    GameObject* gameObject = GetGameObjectPtr();
    // Only a world simulation derives an emitter velocity from movement in Update, so the other
    // spaces do not look for a body.
    if (m_Settings->moveWithTransform != 1 || gameObject == nullptr)
        state.usesBodyVelocity = false;
    else
    {
        const TypeManager& types = GetTypeManager();
        bool found = false;
        // Starts as true so that a body found without a physics interface to ask is treated as
        // kinematic, and its velocity stays unused.
        bool kinematic = true;
        Vector3f velocity(0.0f, 0.0f, 0.0f);
        // The 3D body wins: a 2D one is searched for only when neither the game object nor any
        // parent has a 3D body.
        Vexel::Component* body =
            FindInSelfOrParents(*gameObject, types.FindTypeByPersistentID(kRigidbodyPersistentTypeID));
        if (body != nullptr)
        {
            found = true;
            if (IPhysics* physics = GetIPhysics())
            {
                kinematic = physics->IsRigidbodyKinematic(*body);
                velocity = physics->GetRigidbodyVelocity(*body);
            }
        }
        else if ((body = FindInSelfOrParents(
                      *gameObject, types.FindTypeByPersistentID(kRigidbody2DPersistentTypeID))) != nullptr)
        {
            found = true;
            if (IPhysics2D* physics = GetIPhysics2D())
            {
                kinematic = physics->IsRigidbody2DKinematic(*body);
                const Vector2f planar = physics->GetRigidbody2DVelocity(*body);
                velocity = Vector3f(planar.x, planar.y, 0.0f);
            }
        }
        state.usesBodyVelocity = found && !kinematic;
        if (state.usesBodyVelocity)
        {
            state.bodyVelocity = velocity;
            Transform* bodyTransform = body->GetGameObjectPtr() != nullptr
                                           ? body->GetGameObjectPtr()->QueryComponent<Transform>()
                                           : nullptr;
            const Vector3f position = bodyTransform != nullptr
                                          ? bodyTransform->GetLocalToWorldMatrix().GetPosition()
                                          : state.bodyPosition;
            // On the first update after a start both positions are the same, so the body seems not
            // to have moved and an old position cannot cause a jump in velocity. It relies on
            // delayPending still being set here; Update clears it later.
            state.bodyPreviousPosition = state.delayPending ? position : state.bodyPosition;
            state.bodyPosition = position;
        }
    }
    if (m_InheritVelocityModule->GetEnabled() && m_InheritVelocityModule->mode == 0 &&
        !m_Particles->usesEmitterVelocity)
        m_Particles->SetUsesEmitterVelocity();
}

// Fills one record per sub-emitter in the order births, collisions, deaths, which DeathTrigger
// relies on to find its records. Returns the number of records, which scales the request estimate.
int32_t ParticleSystem::PrepareSubEmitters()
{
    ParticleSystemRuntimeState& state = *m_State;
    dynamic_array<ParticleSystem*> targets(kMemTempAlloc);
    dynamic_array<int32_t> properties(kMemTempAlloc);
    int32_t births = 0, collisions = 0, deaths = 0;
    const int32_t n = m_SubModule->ListSubEmitters(targets, &properties, births, collisions, deaths);
    state.subEmitterRecords.clear();
    state.subEmitterRecords.resize_initialized(size_t(n), SubEmitterRecord());
    state.birthSubEmitterCount = births;
    state.collisionSubEmitterCount = collisions;
    state.deathSubEmitterCount = deaths;
    for (int32_t i = 0; i < n; ++i)
    {
        SubEmitterRecord& record = state.subEmitterRecords[size_t(i)];
        ParticleSystem& target = *targets[size_t(i)];
        // Only birth sub-emitters emit along the life of the parent particle, so only they need
        // the target's delay, cycle length and lifetime. The other records keep the defaults for
        // these fields.
        if (i < births)
        {
            const ParticleSystemSettings& targetSettings = target.GetSettings();
            record.startDelay = target.EvaluateStartDelay();
            // A looping target has no end of cycle, which FLT_MAX stands for.
            record.cycleLimit = targetSettings.looping ? FLT_MAX : targetSettings.lengthInSec;
            record.startLifetime = target.GetInitialModule().startLifetime.scalar;
        }
        SubModule::FillSubEmitterRecord(record, target, properties[size_t(i)]);
    }
    return n;
}

// Runs the coming frame's emission without creating particles, to size the request buffer. It
// works on its own EmissionState and changes no member, so the real emission afterwards is not
// disturbed.
int32_t ParticleSystem::EstimateSubEmitterRequests(float dt, bool fixed, int32_t recordCount) const
{
    const ParticleSystemSettings& settings = *m_Settings;
    const ParticleSystemRuntimeState& state = *m_State;
    EmissionState timing;
    timing.Reset(uint32_t(settings.randomSeed));
    const float h = GetSubStepLength(dt, fixed) * settings.simulationSpeed;
    // The negated comparison also turns away a NaN step, which would otherwise reach the loop.
    if (!(h >= kMinEstimateStep) || recordCount <= 0)
        return 0;
    uint64_t particles = m_Particles->GetParticleCount();
    uint64_t projected = 0;
    const uint64_t n = uint64_t(recordCount);
    if (m_EmissionModule.GetEnabled())
    {
        float remaining = dt;
        float t = state.cycleTime;
        int32_t steps = 0;
        while (remaining >= h)
        {
            if (++steps > kMaxEstimateSteps)
                return kMaxSubEmitterRequests;
            remaining -= h;
            float next = t + (dt - remaining);
            float span;
            if (settings.looping)
            {
                next = settings.lengthInSec > 0.0f ? std::fmod(next, settings.lengthInSec) : 0.0f;
                span = h;
            }
            else
            {
                next = std::min(next, settings.lengthInSec);
                span = next - t;
            }
            uint32_t spread = 0;
            particles +=
                EmissionModule::EmitOverDistance(timing, m_EmissionModule, state.emitterVelocity, next, span,
                                                 settings.lengthInSec, kEstimateCountLimit);
            particles += EmissionModule::EmitOverTime(timing, spread, m_EmissionModule, t, next,
                                                      settings.lengthInSec, kEstimateCountLimit);
            // Adds the running particle total at every step, because each live particle may make a
            // request in each step. Starting from 10 particles with 2 born per step, three steps
            // add 12, 14 and 16, so projected is 42.
            projected += particles;
            t = next;
            // Past this point the result is clamped to the maximum anyway, so further steps cannot
            // change it.
            if (projected * n >= uint64_t(kMaxSubEmitterRequests))
                break;
        }
    }
    // Worked in 64 bits and clamped before the cast, so large counts cannot overflow. With one
    // record, 16 particles and 42 projected the result is 63. The 5 leaves room even when nothing
    // is alive: two records then ask for 10.
    const uint64_t wanted = n * (particles + projected + 5);
    return int32_t(std::min<uint64_t>(wanted, uint64_t(kMaxSubEmitterRequests)));
}

// --- Update step ---------------------------------------------------------------------------------

float ParticleSystem::EvaluateStartDelay() const
{
    // A new generator from the seed on every call, so a fixed seed always gives the same delay.
    // Update uses it for the system itself, and PrepareSubEmitters for a birth target.
    Rand random(uint32_t(m_Settings->randomSeed));
    return m_Settings->startDelay.Evaluate(0.0f, random.GetFloat());
}

float ParticleSystem::GetSubStepLength(float dt, bool fixed)
{
    const TimeManager* time = GetTimeManagerPtr();
    if (fixed)
        return time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
    const float m = time != nullptr ? time->GetMaximumParticleTimestep() : 0.03f;
    // Splits the time into equal steps no longer than the maximum: 0.1 with a maximum of 0.03
    // needs 4 steps of 0.025. A time within the maximum, or a maximum of 0 or less, gives one step
    // of the whole time.
    if (m > 0.0f && m < dt)
        return dt / std::ceil(dt / m);
    return dt;
}

// Takes the step out of the delay and leaves in dt the part that lies after it. A delay of 0.5 and
// a step of 0.2 leave 0.3 and no time to emit; a delay of 0.1 and a step of 0.25 leave 0 and 0.15.
void ParticleSystem::ConsumeStartDelay(float& delay, float& dt)
{
    if (!(delay > 0.0f))
        return;
    const float d = delay - dt;
    dt = d <= 0.0f ? -d : 0.0f;
    delay = std::max(d, 0.0f);
}

// Runs on what PrepareUpdate gathered. The time first joins a backlog, RunSubSteps spends it in
// steps, and the bounds come last because they read the final positions.
void ParticleSystem::Update(float deltaTime, int32_t flags, int32_t collisionBudget)
{
    ParticleSystemRuntimeState& state = *m_State;
    const ParticleSystemSettings& settings = *m_Settings;
    // Rounded up to a multiple of four: a budget of 5 becomes 8. RunSubSteps restores this amount
    // before every simulated step.
    state.stepRaycastBudget = (collisionBudget + 3) / 4 * 4;
    state.raycastBudget = state.stepRaycastBudget;
    if (state.delayPending)
    {
        // On the first update after a start the emitter counts as unmoved, so a move made before
        // playing gives no emitter velocity.
        state.previousPosition = state.localToWorld.GetPosition();
        // The delay is drawn only at a true beginning; a system with cycle time or cull time
        // behind it keeps the delay it has.
        if (state.cycleTime == 0.0f && state.cullTime == 0.0)
            state.delayRemaining = EvaluateStartDelay();
        state.delayPending = false;
    }
    // A shorter frame keeps the last measured velocity, since dividing a position difference by
    // almost no time would magnify rounding.
    if (deltaTime > kMinVelocityDelta && state.playState == kParticleSystemPlaying)
    {
        if (settings.moveWithTransform == 1)
        {
            const Vector3f moved = state.localToWorld.GetPosition() - state.previousPosition;
            // Replaces the body's own movement over the frame by the velocity physics reports, and
            // keeps the movement relative to the body. On one axis, an emitter that moved 1.2
            // while its body moved 1.0 in 0.1 seconds, with a body velocity of 10.5, gets 0.2 /
            // 0.1 + 10.5 = 12.5.
            if (state.usesBodyVelocity)
                state.emitterVelocity =
                    (moved - (state.bodyPosition - state.bodyPreviousPosition)) / deltaTime +
                    state.bodyVelocity;
            else
                state.emitterVelocity = moved / deltaTime;
        }
        else
            state.emitterVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    }
    m_Particles->collisionEvents.clear();
    // Comes before any birth or simulation, because the modules write into the arrays it switches
    // on.
    EnsureOptionalArrays();

    const float s = std::max(settings.simulationSpeed, 0.0f) * deltaTime;
    const float h = GetSubStepLength(s, (flags & kParticleUpdateFixedStep) != 0);
    // Also the way out for a simulation speed of 0 or less, which makes the step 0. Nothing is
    // added to the backlog, and lights and bounds keep their last values.
    if (!(h >= kMinSubStep))
        return;
    if (state.playState == kParticleSystemPlaying)
    {
        state.accumulatedTime += s;
        if (!state.stopEmitting && m_EmissionModule.GetEnabled() &&
            m_EmissionModule.rateOverDistance.scalar > 0.0f)
        {
            // Distance emission runs once per update over the whole scaled time, not per sub-step.
            // The time is wrapped as the cycle would be: 4.8 plus a backlog of 0.5 in a cycle of 5
            // gives 0.3.
            float t1 = state.cycleTime + state.accumulatedTime;
            if (settings.looping)
                t1 = settings.lengthInSec > 0.0f ? std::fmod(t1, settings.lengthInSec) : 0.0f;
            else
                t1 = std::min(t1, settings.lengthInSec);
            const uint32_t n =
                EmissionModule::EmitOverDistance(state.emission, m_EmissionModule, state.emitterVelocity, t1,
                                                 s, settings.lengthInSec, ParticleLimit(*m_InitialModule));
            // The total is also the spread count, so every one of these particles is placed along
            // the path covered during s.
            EmitParticles(t1, s, n, n, 0.0f);
        }
        RunSubSteps(h, flags);
        if ((flags & kParticleUpdateProcedural) != 0)
            SimulateProcedural();
    }
    // Outside the test for playing, so a system in another play state still refreshes its lights
    // and bounds.
    if (m_LightsModule->GetEnabled())
        m_LightsModule->Update(settings, state, *m_Particles, *this);
    UpdateBounds();
}

// Spends the backlog in sub-steps. Each one advances the cycle time, simulates the particles that
// exist, and then emits new ones. What is too short for a step stays in accumulatedTime for the
// next update.
void ParticleSystem::RunSubSteps(float h0, int32_t flags)
{
    const bool procedural = (flags & kParticleUpdateProcedural) != 0;
    ParticleSystemRuntimeState& state = *m_State;
    const ParticleSystemSettings& settings = *m_Settings;
    const float spendable = h0 * (1.0f - kSubStepTolerance);
    if (!(state.accumulatedTime >= spendable))
        return;
    // The cycle time before the first sub-step, kept for the whole loop: the start delay is
    // consumed only in an update that began at 0.
    const float c0 = state.cycleTime;
    // Carries the step length from turn to turn, so a coarse step, once taken, stays until the
    // backlog is down to 5. With a plain step of 0.025, a cycle of 5 and a backlog of 12, seven
    // steps of 1 bring it to 5 and the rest goes in steps of 0.025.
    float previous = h0;
    float h = h0;
    do
    {
        // A large backlog (a long frame, a fast-forward) is spent in coarser steps; the step never
        // falls below the plain one (a duration of 0 or less would make it 0 or negative), and takes
        // the whole backlog when subtracting it would not change the backlog any more.
        if (state.accumulatedTime > 10.0f)
            h = previous > 1.0f ? previous : std::min(1.0f, settings.lengthInSec);
        else if (state.accumulatedTime > 5.0f)
            h = previous > 0.2f ? previous : std::min(0.2f, settings.lengthInSec);
        else
            h = h0;
        if (!(h >= h0))
            h = h0;
        // Also guarantees an end: a step lost to float rounding would leave the backlog, and with
        // it the loop condition, unchanged for good.
        if (!(state.accumulatedTime - h < state.accumulatedTime))
            h = state.accumulatedTime;
        previous = h;
        if (subStepHook != nullptr)
            subStepHook(*this, h);

        const float tBefore = state.cycleTime;
        // The cycle stands still while a start delay remains, so tBefore and tAfter are then
        // equal.
        if (state.delayRemaining == 0.0f)
            AdvanceCycleTime(state, settings, h);
        const float tAfter = state.cycleTime;
        // The number of sub-steps still to come after this one. A backlog of 0.1 with steps of
        // 0.025 gives 3. StartParticles uses it to set births back along the emitter's path,
        // because the matrices already hold the position at the end of the frame.
        const float spreadBias = std::max(0.0f, state.accumulatedTime / h - 1.0f);
        if (tAfter >= settings.lengthInSec && !settings.looping)
            Stop(1);
        if (procedural)
            for (ProceduralEmission& record : state.proceduralEmissions)
                record.age += h;
        else
        {
            // Every step of the update may query the frame's share of the world.
            state.raycastBudget = state.stepRaycastBudget;
            // Simulates before the emission below, so that particles born in this step are not
            // moved for the whole of it; StartParticles gives each of them only its own share.
            SimulateStep(0, h, nullptr);
        }
        if (!state.stopEmitting)
        {
            float e = h;
            // Shortens e to the part of the step after the delay; a step wholly inside the delay
            // leaves 0 and emits nothing.
            if (c0 == 0.0f)
                ConsumeStartDelay(state.delayRemaining, e);
            if (e > 0.0f && m_EmissionModule.GetEnabled())
            {
                uint32_t spreadCount = 0;
                const uint32_t total = EmissionModule::EmitOverTime(
                    state.emission, spreadCount, m_EmissionModule, tBefore, tAfter, settings.lengthInSec,
                    ParticleLimit(*m_InitialModule));
                if (procedural)
                    RecordProceduralEmission(tAfter, e, spreadCount, total);
                else
                    EmitParticles(tAfter, e, spreadCount, total, spreadBias);
            }
        }
        // The tolerance lets a step be slightly longer than what is left, and the clamp keeps that
        // from leaving a negative backlog.
        state.accumulatedTime = std::max(state.accumulatedTime - h, 0.0f);
    } while (state.accumulatedTime >= h * (1.0f - kSubStepTolerance));
}

// Fits the optional particle arrays to what the enabled modules need. The 3D arrays are switched
// on at the first request and off again when nobody asks; rotational speed, emitter velocity and
// lights are only ever switched on here.
void ParticleSystem::EnsureOptionalArrays()
{
    ParticleArrays& p = *m_Particles;
    bool asked3DRotation = false;
    bool asked3DSize = false;
    auto want3DRotation = [&]()
    {
        asked3DRotation = true;
        if (p.uses3DRotation)
            return;
        // Has to be read before the switch to three axes, which is what resets the rotational
        // speed.
        const bool spinning = p.usesRotationalSpeed;
        p.SetUses3DRotation(true);
        // The rotational speed switches on again with all three axes: the live particles lose theirs.
        if (spinning)
            for (size_t i = 0; i < p.rotationalSpeed[2].size(); ++i)
                p.rotationalSpeed[2][i] = 0.0f;
    };
    auto want3DSize = [&]()
    {
        asked3DSize = true;
        p.SetUses3DSize(true);
    };
    const bool initial = m_InitialModule->GetEnabled();
    if (initial && m_InitialModule->rotation3D)
        want3DRotation();
    if (initial && m_InitialModule->size3D)
        want3DSize();
    if (m_ShapeModule.GetEnabled() && m_ShapeModule.alignToDirection)
        want3DRotation();
    if (m_RotationModule->GetEnabled() && m_RotationModule->separateAxes)
        want3DRotation();
    if (m_RotationBySpeedModule->GetEnabled() && m_RotationBySpeedModule->separateAxes)
        want3DRotation();
    if (m_RotationModule->GetEnabled() || m_RotationBySpeedModule->GetEnabled())
        p.SetUsesRotationalSpeed();
    if (m_SizeModule->GetEnabled() && m_SizeModule->separateAxes)
        want3DSize();
    if (m_SizeBySpeedModule->GetEnabled() && m_SizeBySpeedModule->separateAxes)
        want3DSize();
    if (m_InheritVelocityModule->NeedsBirthVelocity())
        p.SetUsesEmitterVelocity();
    // Unlike the arrays around it, the trail storage follows the module both ways.
    p.SetUsesTrails(m_TrailModule->GetEnabled());
    if (m_LightsModule->GetEnabled())
        p.SetUsesLights();
    // The keep flags in the state hold the 3D arrays even when no module asks for them this time.
    if (!asked3DRotation && !m_State->keep3DRotation)
        p.SetUses3DRotation(false);
    if (!asked3DSize && !m_State->keep3DSize)
        p.SetUses3DSize(false);
}

// The first spreadCount of count particles are spread over the step dt; the others, such as those
// of a burst, are born at its end. spreadBias counts the later sub-steps of the same update.
void ParticleSystem::EmitParticles(float cycleTime, float dt, uint32_t spreadCount, uint32_t count,
                                   float spreadBias)
{
    if (count == 0)
        return;
    ParticleArrays& p = *m_Particles;
    size_t added = count, oldCount = 0;
    // The particle limit may lower added below count, even to 0. oldCount is the number of
    // particles before the call and blockStart the first slot of the new ones.
    const size_t blockStart = p.AddParticles(ParticleLimit(*m_InitialModule), added, oldCount);
    const int32_t space = m_Settings->moveWithTransform;
    // In a local simulation the emitter itself is the origin, so births need no matrix.
    const Matrix4x4f& emitterMatrix = space != 0 ? m_State->emitterToSimulation : Matrix4x4f::identity;
    size_t alive = added;
    if (added != 0)
        StartParticles(m_State->emission, space == 1, m_State->emitterVelocity, emitterMatrix, blockStart, dt,
                       cycleTime, spreadCount, spreadBias, alive, true, false);
    p.CompactNewBlock(blockStart, oldCount, alive);
    // Runs after the compaction, because it addresses the new particles as starting at oldCount.
    if (m_LightsModule->GetEnabled())
        m_LightsModule->SelectLitParticles(p, oldCount, alive);
}

// The whole update in one call; the three parts depend on this order.
void ParticleSystem::UpdateNow(float deltaTime, int32_t flags, int32_t collisionBudget)
{
    PrepareUpdate(deltaTime, flags);
    Update(deltaTime, flags, collisionBudget);
    FinishUpdate();
}

// --- Birth ---------------------------------------------------------------------------------------

void ParticleSystem::StartParticles(const EmissionState& timing, bool worldSpace,
                                    const Vector3f& emitterVelocity, const Matrix4x4f& emitterMatrix,
                                    size_t blockStart, float dt, float cycleTime, uint32_t spreadCount,
                                    float spreadBias, size_t& aliveCount, bool shapeFlag, bool overrides)
{
    // Gives birth to the particles from blockStart on, in a fixed order: initial values, shape,
    // start speed, catch-up within the step, removal of those already dead. aliveCount comes in as
    // the number of new slots and goes out as the number of survivors.
    ParticleArrays& p = *m_Particles;
    // With overrides the module starts the particles from the values EmitSubEmitterRequest has set
    // on it just before.
    if (overrides)
        m_InitialModule->StartParticlesDirect(*m_Settings, p, emitterMatrix, cycleTime, blockStart);
    else
    {
        EmissionBatch batch;
        batch.time = cycleTime;
        batch.count = uint32_t(aliveCount);
        size_t written = blockStart;
        m_InitialModule->StartParticles(*m_Settings, p, emitterMatrix, emitterVelocity, batch, written);
    }
    // The padding of the last block of four is no particle.
    size_t end = blockStart + aliveCount;
    p.Resize(end);
    // The shape leaves unit-length directions (or shorter, blended ones) for the start speed.
    if (m_ShapeModule.GetEnabled())
        m_ShapeModule.Emit(p, blockStart, emitterMatrix, m_State->shapeScale, shapeFlag);
    // Has to follow the shape: it multiplies the direction the shape left in the velocity by the
    // start speed.
    ApplyStartVelocity(blockStart, emitterVelocity, cycleTime, true, worldSpace);

    // Catch-up: each particle has already lived its share of the step; one emitted earlier in the
    // step starts where the emitter was then.
    const size_t spread = std::min<size_t>(spreadCount, aliveCount);
    const bool subEmitters = m_SubModule->GetEnabled() && m_State->birthSubEmitterCount != 0;
    for (size_t i = blockStart; i < end; ++i)
    {
        const size_t k = i - blockStart;
        // The share of the step particle k has already lived. With a spacing of 0.25 and an
        // accumulator of 0.5, the first three get 0.125, 0.375 and 0.625. Particles past the
        // spread count get 0.
        const float t =
            k < spread ? std::clamp(timing.spacing * (timing.accumulator + float(k)), 0.0f, 1.0f) : 0.0f;
        const float lived = dt * t;
        // Each spread particle has its own lived time and so needs its own call. The rest share
        // one call with no time, which still lets the modules set their velocities: 3 spread
        // particles out of 10 make three single calls and one for the last seven.
        if (k < spread)
            ModulesBeforeIntegration(i, i + 1, lived);
        else if (k == spread)
            ModulesBeforeIntegration(i, end, 0.0f);
        // Age is a percentage of the lifetime: 0.1 seconds lived of a lifetime of 2 adds 5.
        p.agePercent[i] += lived * 100.0f * p.invStartLifetime[i];
        // The time since the emitter was at this particle's birth place, later sub-steps included.
        // With dt 0.025, a bias of 3 and t of 0.5 it is 0.0875 seconds, so an emitter moving at 4
        // units per second sets the particle back by 0.35. The particle's own motion covers only
        // lived.
        const float back = dt * (spreadBias + t);
        for (int a = 0; a < 3; ++a)
            p.position[a][i] +=
                (p.velocity[a][i] + p.animatedVelocity[a][i]) * lived - emitterVelocity[a] * back;
        if (p.usesRotationalSpeed)
        {
            p.rotation[2][i] += p.rotationalSpeed[2][i] * lived;
            if (p.uses3DRotation)
            {
                p.rotation[0][i] += p.rotationalSpeed[0][i] * lived;
                p.rotation[1][i] += p.rotationalSpeed[1][i] * lived;
            }
        }
        // The birth sub-emitters also catch up on the time the particle has lived; without such
        // time there is nothing to emit.
        if (subEmitters && lived > 0.0f)
            SubModule::Update(*m_Settings, *m_State, p, i, i + 1, lived);
    }

    // The new particles already dead are removed before anyone sees them.
    DeathTrigger trigger{m_Settings, m_State, m_Particles};
    for (size_t i = blockStart; i < end;)
    {
        // Strictly above 100, so a particle at exactly 100 percent survives this pass. After a
        // removal i stays put, because the last particle now sits in its slot and has not been
        // tested.
        if (p.agePercent[i] > 100.0f)
        {
            // Must come before the copy, which overwrites the dying particle that the trigger
            // reads.
            if (m_State->deathSubEmitterCount != 0)
                DeathTrigger::OnKill(&trigger, i);
            p.CopyParticle(i, end - 1);
            --end;
            if (aliveCount != 0)
                --aliveCount;
        }
        else
            ++i;
    }
    p.Resize(end);
}

// Expects directions in the velocity arrays from blockStart to the end of the particles, and turns
// them into velocities in place. A second call would multiply the speed in again.
void ParticleSystem::ApplyStartVelocity(size_t blockStart, const Vector3f& emitterVelocity, float cycleTime,
                                        bool applyStartSpeed, bool worldSpace)
{
    ParticleArrays& p = *m_Particles;
    const size_t end = p.GetParticleCount();
    const float t = NormalizedTime(cycleTime, m_Settings->lengthInSec);
    if (applyStartSpeed)
    {
        const MinMaxCurve& speed = m_InitialModule->startSpeed;
        for (size_t i = blockStart; i < end; ++i)
        {
            // The random value comes from the particle's own seed plus a fixed offset, so it does
            // not depend on the order or number of particles in the block.
            const float v = speed.Evaluate(t, ParticleRandom01(p.randomSeed[i] + kParticleRandomStartSpeed));
            for (int a = 0; a < 3; ++a)
                p.velocity[a][i] *= v;
        }
    }
    if (worldSpace)
        m_InheritVelocityModule->ApplyAtBirth(p, blockStart, end, emitterVelocity);
}

// --- Simulation step -----------------------------------------------------------------------------

void ParticleSystem::SimulateStep(size_t from, float dt, int32_t* counter)
{
    // Collision type 0 works with planes, which have to be in simulation space before the
    // collision module runs at the end of this step.
    if (m_CollisionModule->GetEnabled() && m_CollisionModule->type == 0)
        CollisionModule::PlanesToSimulationSpace(*m_Settings, *m_State);
    // The range starts at from, so that a sub-emitter's catch-up moves only its new block; the
    // normal update passes 0. The counter is null there, and in a catch-up it follows how many of
    // the block are still alive.
    ModulesBeforeIntegration(from, m_Particles->GetParticleCount(), dt);
    IntegrateParticles(from, dt, counter);
    ModulesAfterIntegration(from, dt);
}

void ParticleSystem::ModulesBeforeIntegration(size_t from, size_t to, float dt)
{
    if (from >= to)
        return;
    const bool rotationModules = m_RotationModule->GetEnabled() || m_RotationBySpeedModule->GetEnabled();
    m_InitialModule->ApplyStartGravity(*m_Settings, *m_State, *m_Particles, from, to, dt, rotationModules);
    // The module pass, in this order: rotation, velocity, noise, inherit velocity, force, external
    // forces, limit velocity, rotation by speed (which reads the limited velocities).
    const ParticleSystemSettings& settings = *m_Settings;
    const ParticleSystemRuntimeState& state = *m_State;
    ParticleArrays& p = *m_Particles;
    const float direction = m_InitialModule->randomizeRotationDirection;
    if (m_RotationModule->GetEnabled())
        m_RotationModule->Update(p, from, to, direction);
    if (m_VelocityModule->GetEnabled())
        m_VelocityModule->Update(settings, state, p, from, to);
    if (m_NoiseModule->GetEnabled())
        m_NoiseModule->Update(settings, p, from, to, state.cycleTime, dt);
    if (m_InheritVelocityModule->GetEnabled())
        m_InheritVelocityModule->Update(settings, state, p, from, to);
    if (m_ForceModule->GetEnabled())
        m_ForceModule->Update(settings, state, p, from, to, dt);
    if (m_ExternalForcesModule->GetEnabled())
        m_ExternalForcesModule->Update(settings, state, p, from, to, dt);
    if (m_ClampVelocityModule->GetEnabled())
        m_ClampVelocityModule->Update(settings, state, p, from, to, dt);
    if (m_RotationBySpeedModule->GetEnabled())
        m_RotationBySpeedModule->Update(p, from, to, direction);
}

void ParticleSystem::IntegrateParticles(size_t from, float dt, int32_t* counter)
{
    ParticleArrays& p = *m_Particles;
    size_t n = p.GetParticleCount();
    // Particles whose trails may outlast them are kept after death until the trail is done.
    const bool keepTrails = m_TrailModule->GetEnabled() && !m_TrailModule->dieWithParticles;
    float* age = p.agePercent.data();
    // Ages are percentages: a dt of 0.1 and a lifetime of 2 add 5. The cap lies just above 100, so
    // a particle kept for its trail goes on counting as dead while its age stops growing.
    const bool anyDead = ParticleSimd::AdvanceAge(age, p.invStartLifetime.data(), dt * 100.0f,
                                                  kMaxKeptAgePercent, 100.0f, from, n);
    // Dead particles kept for their trails are stopped before the integration below, or they would
    // go on moving and pull their trails along.
    if (keepTrails && anyDead)
        for (size_t i = from; i < n; ++i)
            if (age[i] > 100.0f)
                for (int a = 0; a < 3; ++a)
                    p.velocity[a][i] = p.animatedVelocity[a][i] = 0.0f;
    for (int a = 0; a < 3; ++a)
        ParticleSimd::Integrate(p.position[a].data(), p.velocity[a].data(), p.animatedVelocity[a].data(), dt,
                                from, n);
    if (anyDead)
    {
        DeathTrigger trigger{m_Settings, m_State, m_Particles};
        const ParticleKillObserver observer{&DeathTrigger::OnKill, &trigger};
        // The observer is passed only when there are death sub-emitters, so other systems pay
        // nothing per removed particle.
        p.SweepDeadParticlesKeepingTrails(n, keepTrails ? 1 : 0, from, counter,
                                          m_State->deathSubEmitterCount != 0 ? &observer : nullptr);
    }
    if (p.usesRotationalSpeed)
    {
        // Without 3D rotation only the z angle turns.
        const int first = p.uses3DRotation ? 0 : 2;
        for (int a = first; a < 3; ++a)
            for (size_t i = from; i < n; ++i)
                p.rotation[a][i] += p.rotationalSpeed[a][i] * dt;
    }
}

void ParticleSystem::ModulesAfterIntegration(size_t from, float dt)
{
    ParticleArrays& p = *m_Particles;
    // The count is read again here because the integration may have removed particles.
    if (m_SubModule->GetEnabled() && m_State->birthSubEmitterCount != 0)
        SubModule::Update(*m_Settings, *m_State, p, from, p.GetParticleCount(), dt);
    if (m_CollisionModule->GetEnabled())
        m_CollisionModule->Update(*m_Settings, *m_State, p, from, dt);
    if (m_TriggerModule->GetEnabled())
        m_TriggerModule->Update(*m_Settings, *m_State, p, from, dt);
    // Trails run last, so they record positions as the collision and trigger modules left them.
    if (m_TrailModule->GetEnabled() && p.usesTrails)
        m_TrailModule->Update(*m_Settings, *m_State, p, from, dt);
    // While the module is off the rings are kept empty, so that switching it on again does not
    // bring back old points. The test for 0 also protects the head position computed in
    // ResetTrails.
    if (!m_TrailModule->GetEnabled() && p.trails.pointsPerParticle != 0)
        ResetTrails(p.trails);
}

// --- Sub-emitter requests ------------------------------------------------------------------------

void ParticleSystem::EmitSubEmitterRequests()
{
    ParticleSystemRuntimeState& state = *m_State;
    // By index over a copy of each request: an emission into this system itself may record more.
    for (size_t i = 0; i < state.subEmitterRequests.size(); ++i)
    {
        const SubEmitterRequest request = state.subEmitterRequests[i];
        // An index that matches no current record is skipped.
        if (request.subEmitterIndex < 0 || size_t(request.subEmitterIndex) >= state.subEmitterRecords.size())
            continue;
        // The target is looked up by instance id at this moment, so a system destroyed since the
        // request was recorded is passed over.
        const int32_t targetID = state.subEmitterRecords[size_t(request.subEmitterIndex)].targetInstanceID;
        if (ParticleSystem* target = LiveObjectOfID<ParticleSystem>(targetID))
            EmitSubEmitterRequest(*target, request);
    }
    state.subEmitterRequests.clear();
}

// Emits one recorded request into the target: builds an emitter matrix from the parent particle's
// position and direction, starts the particles with the request's values, then simulates them over
// the time the request waited. State and settings here are the target's, not those of this system.
void ParticleSystem::EmitSubEmitterRequest(ParticleSystem& target, const SubEmitterRequest& request)
{
    if (request.count <= 0)
        return;
    ParticleSystemRuntimeState& state = target.GetState();
    const ParticleSystemSettings& settings = target.GetSettings();
    const float speed = Magnitude(request.velocity);
    const Vector3f direction =
        speed > kMinDirectionLength ? request.velocity / speed : Vector3f(0.0f, 0.0f, 0.0f);
    // The up vector leans towards y as the direction nears the z axis: direction (0, 0, 1) gets up
    // (0, 1, 0), and direction (1, 0, 0) gets up (0, 0, 1).
    const float upWeight = std::fabs(direction.z);
    const Vector3f up =
        Vector3f(0.0f, 1.0f, 0.0f) * upWeight + Vector3f(0.0f, 0.0f, 1.0f) * (1.0f - upWeight);
    Matrix3x3f look;
    // A request without a direction has no look rotation and uses the identity, so only the
    // target's own rotation counts.
    if (!LookRotationToMatrix(direction, up, look))
        look = Matrix3x3f::identity;
    const Matrix3x3f rotation = look * state.emitterRotation;
    Matrix4x4f emitterMatrix = Matrix4x4f::identity;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            emitterMatrix.Get(r, c) = rotation.Get(r, c);
    emitterMatrix.SetPosition(request.position);
    Vector3f velocity = request.velocity;
    // Requests are in world space. A target that simulates elsewhere needs both the matrix and the
    // velocity carried into its space.
    if (settings.moveWithTransform != 1)
    {
        Matrix4x4f local;
        MultiplyMatrices3x4(state.worldToLocal, emitterMatrix, local);
        emitterMatrix = local;
        velocity = state.worldToLocal.MultiplyVector3(velocity);
    }
    // The request's time may lie beyond the target's cycle: 7 in a looping cycle of 5 becomes 2.
    float cycleTime = request.cycleTime;
    if (settings.looping && settings.lengthInSec > 0.0f)
        cycleTime = std::fmod(cycleTime, settings.lengthInSec);

    InitialModule& initial = target.GetInitialModule();
    ColorRGBA32 color;
    color.SetUInt32(request.color);
    // The overrides live on the target's module, so they must be reset after StartParticles, or
    // later births of the target could pick them up.
    initial.SetEmitOverrides(color, request.size, request.rotation, request.axisOfRotation);
    ParticleArrays& p = target.GetParticles();
    size_t added = size_t(request.count), oldCount = 0;
    const size_t blockStart = p.AddParticles(ParticleLimit(initial), added, oldCount);
    size_t alive = added;
    if (added != 0)
        target.StartParticles(request.timing, true, velocity, emitterMatrix, blockStart, request.stepLength,
                              cycleTime, uint32_t(std::max(request.spreadCount, 0)), 0.0f, alive,
                              SqrMagnitude(request.axisOfRotation) < kMinAxisSqr, true);
    initial.ResetEmitOverrides();
    // A block at slot 0 means the target had no particles, so it is set playing here. Its own
    // emission stays stopped, and it shows only what requests bring.
    if (blockStart == 0)
    {
        target.PlayFromSubEmitter();
        state.stopEmitting = true;
        if (const TimeManager* time = GetTimeManagerPtr())
            state.stopTime = time->GetCurrentTime();
    }
    const TimeManager* time = GetTimeManagerPtr();
    const float fixed = time != nullptr ? time->GetFixedDeltaTime() : 0.0f;
    // Replays the waiting time in whole fixed steps: 0.05 seconds with a step of 0.02 gives two
    // steps, and the last 0.01 is dropped. It ends early once every new particle has died.
    if (fixed > kMinFixedCatchUpStep && alive != 0)
    {
        int32_t counter = int32_t(alive);
        for (float catchUp = request.catchUpTime; catchUp >= fixed && counter != 0; catchUp -= fixed)
            target.SimulateStep(blockStart, fixed, &counter);
        alive = size_t(counter);
    }
    // Only after the catch-up, which finds the new particles by blockStart; compacting earlier
    // would move them away from it.
    p.CompactNewBlock(blockStart, oldCount, alive);
    if (target.m_LightsModule->GetEnabled())
        target.m_LightsModule->SelectLitParticles(p, oldCount, alive);
}

void ParticleSystem::PlayFromSubEmitter()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    if (m_State->playState != kParticleSystemPlaying)
    {
        m_State->playState = kParticleSystemPlaying;
        // The target plays only to simulate the particles it is given; its own emission stays off.
        m_State->stopEmitting = true;
    }
    // Called for a system that is already playing too, not only for one that has just been
    // started.
    if (ParticleSystemManager* manager = GetParticleSystemManager())
        manager->AddSystem(*this);
}

// The counts are zeroed together with the records they index, so nothing reaches for a record that
// is gone.
void ParticleSystem::ReleaseSubEmitterBuffers()
{
    ParticleSystemRuntimeState& state = *m_State;
    state.subEmitterRecords.clear();
    state.birthSubEmitterCount = state.collisionSubEmitterCount = state.deathSubEmitterCount = 0;
    state.subEmitterRequests.clear();
    state.subEmitterRequestCapacity = 0;
}
