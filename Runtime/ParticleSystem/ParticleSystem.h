#pragma once
// ParticleSystem (persistent type id 198): the component that owns one particle effect: its main
// settings, its runtime playback state, its particle arrays and its 21 module objects. Every
// object it creates is allocated with kMemParticles and 16-byte alignment; the shape and emission
// modules live inside the component.
//
// Sharing with the geometry jobs: the reference count of `particles` also covers the nine
// render-shared modules (initial, size, rotation, colour, UV, size-by-speed, rotation-by-speed,
// colour-by-speed, trail). The component holds one reference from construction; a job takes one
// with AcquireRenderData and gives it back with ReleaseParticleRenderData. Whoever drops the count
// to 0 deletes the nine modules and the arrays, so a component destroyed while a job still reads
// them frees its other members at once and leaves these to the last job.
//
// Thread rules: main thread, except the update job (UpdateJob, UpdateAndCompleteJob), which
// touches only its own system; anything that reads or changes the system outside the job calls
// ParticleSystemManager::SyncJobs first.
#include <cstdint>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/Modules/ExternalForcesModule.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"

class ParticleArrays;
class Transform;
class InitialModule;
class SizeModule;
class RotationModule;
class ColorModule;
class UVModule;
class VelocityModule;
class InheritVelocityModule;
class ForceModule;
class ExternalForcesModule;
class ClampVelocityModule;
class NoiseModule;
class SizeBySpeedModule;
class RotationBySpeedModule;
class ColorBySpeedModule;
class CollisionModule;
class TriggerModule;
class SubModule;
class LightsModule;
class TrailModule;
struct MessageData;

// The component's serialized version. Older data: version 1 stored "startDelay" as a float and
// had no "scalingMode" (it becomes 2); version 3 and older had no "autoRandomSeed" (true exactly
// when the stored "randomSeed" is 0 or absent); version 4 and older stored "moveWithTransform"
// as a flag (true becomes 0, false 1).
constexpr int32_t kParticleSystemVersion = 5;
constexpr float kMinLengthInSec = 0.1f;
constexpr float kMaxLengthInSec = 100000.0f;
constexpr float kMaxSimulationSpeed = 100.0f;

// The main settings, one per system (defaults as SetDefaults gives them).
struct ParticleSystemSettings
{
    MinMaxCurve startDelay;
    float lengthInSec;
    float simulationSpeed;
    int32_t randomSeed;
    bool autoRandomSeed;
    bool looping;
    bool prewarm;
    bool playOnAwake;
    // Simulation space: 0 local, 1 world, 2 custom.
    int32_t moveWithTransform;
    // 0 hierarchy, 1 local, 2 shape.
    int32_t scalingMode;
    PPtr<Transform> moveWithCustomTransform;

    ParticleSystemSettings() { SetDefaults(); }
    // lengthInSec 5, simulationSpeed 1, randomSeed 0, autoRandomSeed, looping and playOnAwake
    // true, prewarm false, local space, scalingMode 1, startDelay the constant 0.
    void SetDefaults();
    // lengthInSec into [0.1, 100000], a negative startDelay constant 0, simulationSpeed into
    // [0, 100]; without looping no prewarm; a looping prewarmed system has no start delay.
    void CheckConsistency();

    // The main settings' fields, at the component's own level.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

enum ParticleSystemPlayState : int32_t
{
    kParticleSystemStopped = 0,
    kParticleSystemPlaying = 1,
    kParticleSystemPaused = 2,
};

// The snapshot of one sub-emitter target taken before an update: the target's emission settings
// (read by the emitting system's job while no job of anyone can change them: parameters change on
// the main thread only after SyncJobs), the inherited properties (bit 0 colour, bit 1 size, bit 2
// rotation) and the target, named by instance id so that a target destroyed before the requests
// are emitted is skipped. Birth records also carry the target's start lifetime constant, its start
// delay and its cycle limit (its duration, or the largest float when it loops).
struct SubEmitterRecord
{
    const EmissionModule* emission = nullptr;
    int32_t properties = 0;
    int32_t targetInstanceID = 0;
    float startLifetime = 0.0f;
    float startDelay = 0.0f;
    float cycleLimit = 0.0f;
};

// One pending emission into a sub-emitter target, recorded during the emitting system's update and
// emitted on the main thread in its FinishUpdate. Position and velocity are in world space.
struct SubEmitterRequest
{
    EmissionState timing;
    Vector3f position{0.0f, 0.0f, 0.0f};
    Vector3f velocity{0.0f, 0.0f, 0.0f};
    // Packed r | g << 8 | b << 16 | a << 24.
    uint32_t color = 0xFFFFFFFFu;
    Vector3f size{1.0f, 1.0f, 1.0f};
    Vector3f rotation{0.0f, 0.0f, 0.0f};
    Vector3f axisOfRotation{0.0f, 0.0f, 0.0f};
    // Index into the emitting system's subEmitterRecords.
    int32_t subEmitterIndex = 0;
    int32_t count = 0;
    int32_t spreadCount = 0;
    float stepLength = 0.0f;
    float cycleTime = 0.0f;
    // Time the new particles are simulated ahead in fixed steps; grows with each later sub-step of
    // the emitting system.
    float catchUpTime = 0.0f;
};

// The update flag for sub-steps of the fixed timestep.
constexpr int32_t kParticleUpdateFixedStep = 1;
// The update flag of a closed-form fast-forward: emissions are recorded as ProceduralEmission
// records and the particles are rebuilt from them at the end of the update.
constexpr int32_t kParticleUpdateProcedural = 2;

// One emission recorded during a closed-form fast-forward. The k-th particle of the record (k
// below spreadCount) is spacing * (k + spreadOffset) seconds older than the record; the others
// have exactly the record's age.
struct ProceduralEmission
{
    // The cycle time at the end of the step that emitted.
    float cycleTime = 0.0f;
    // 0 when recorded; grows by every later sub-step of the fast-forward.
    float age = 0.0f;
    float spreadOffset = 0.0f;
    float spacing = 0.0f;
    uint32_t count = 0;
    uint32_t spreadCount = 0;
};
// The age of a particle killed by a module or by a script in a trigger message: the next float
// above 100, so that the next update removes it.
constexpr float kParticleKilledAgePercent = 100.00000762939453f;
// The most sub-emitter requests one update can hold.
constexpr int32_t kMaxSubEmitterRequests = 1024;

// A collision plane of the current update: dot(normal, x) + distance is the signed distance of x.
struct CollisionPlane
{
    Vector3f normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;
    int32_t transformInstanceID = 0;
};

// The runtime playback state of one system; never serialized.
struct ParticleSystemRuntimeState
{
    // Simulated seconds not yet spent in sub-steps.
    float accumulatedTime = 0.0f;
    // Start delay still to run; cycleTime stays while it is above 0.
    float delayRemaining = 0.0f;
    ParticleSystemPlayState playState = kParticleSystemStopped;
    bool needsRestart = true;
    bool stopEmitting = false;
    bool scalingModeChanged = false;
    bool keep3DRotation = false;
    bool keep3DSize = false;
    bool proceduralBlocked = false;
    bool canSimulateProcedurally = false;
    bool isSubEmitter = false;
    // The next update evaluates the start delay (set at construction and by Play).
    bool delayPending = true;
    bool culled = false;
    // The update job did the completion's own part (CompleteInJob) and left the world bounds of
    // the particles in completedWorldBounds; PrepareUpdate clears it.
    bool completedInJob = false;
    AABB completedWorldBounds;
    // This update's world-collision budget per simulation step, a multiple of 4.
    int32_t stepRaycastBudget = 0;
    // What the current step may still query: renewed from stepRaycastBudget at the start of each
    // simulation step of the update; the collision pass spends it.
    int32_t raycastBudget = 0;
    // Where the next window of world-collision queries starts.
    uint32_t collisionQueryCursor = 0;
    // The collision planes of this update in world space (the preparation) and in simulation space
    // (collisionPlanes, made from the world planes at the start of every simulation step, so that
    // a step never converts planes twice); collisionPlaneCount 0 outside an update.
    CollisionPlane worldCollisionPlanes[6];
    CollisionPlane collisionPlanes[6];
    int32_t collisionPlaneCount = 0;
    float cycleTime = 0.0f;
    int32_t loopCount = 0;
    // Game times of the last cull (0: never) and of the last Stop.
    double cullTime = 0.0;
    double stopTime = 0.0;
    EmissionState emission;
    float boundsMarginFloor = 0.0f;
    // The particles' box in simulation space (minimum and maximum corners).
    Vector3f boundsMin{0.0f, 0.0f, 0.0f};
    Vector3f boundsMax{0.0f, 0.0f, 0.0f};
    Matrix4x4f localToWorld = Matrix4x4f::identity;
    Matrix4x4f worldToLocal = Matrix4x4f::identity;
    // Places the emission shape into simulation space.
    Matrix4x4f emitterToSimulation = Matrix4x4f::identity;
    Matrix3x3f emitterRotation = Matrix3x3f::identity;
    // Emitter position at the previous preparation.
    Vector3f previousPosition{0.0f, 0.0f, 0.0f};
    // The emitter's velocity in simulation space; zero unless the system simulates in world space.
    Vector3f emitterVelocity{0.0f, 0.0f, 0.0f};
    Vector3f shapeScale{1.0f, 1.0f, 1.0f};
    Vector3f particleScale{1.0f, 1.0f, 1.0f};
    // The rigidbody carrying the emitter takes part in emitterVelocity: its transform's position at
    // the previous and at this preparation, and its physics velocity.
    bool usesBodyVelocity = false;
    Vector3f bodyPreviousPosition{0.0f, 0.0f, 0.0f};
    Vector3f bodyPosition{0.0f, 0.0f, 0.0f};
    Vector3f bodyVelocity{0.0f, 0.0f, 0.0f};
    // This update's sub-emitter records: birth first, then collision, then death.
    dynamic_array<SubEmitterRecord> subEmitterRecords{kMemParticles};
    int32_t birthSubEmitterCount = 0;
    int32_t collisionSubEmitterCount = 0;
    int32_t deathSubEmitterCount = 0;
    // This update's requests; never more than subEmitterRequestCapacity (storage reserved by the
    // preparation, so the job never allocates for them).
    dynamic_array<SubEmitterRequest> subEmitterRequests{kMemParticles};
    int32_t subEmitterRequestCapacity = 0;
    // The emissions of a closed-form fast-forward still to be rebuilt; their counts never sum to
    // more than the initial module's maxNumParticles. Emptied with the particles.
    dynamic_array<ProceduralEmission> proceduralEmissions{kMemDynamicArray};    // The wind zones of this update (ExternalForcesModule::PrepareSources) and the time their
    // strengths were taken at; emptied after the update, the storage kept for the next one.
    dynamic_array<WindForceRecord> externalForces{kMemParticles};
    float externalForceTime = 0.0f;
};

// What a geometry job reads of a system after its update: the arrays and the nine render-shared
// modules, kept alive by one reference of the arrays' count.
struct ParticleRenderData
{
    ParticleArrays* particles = nullptr;
    InitialModule* initialModule = nullptr;
    SizeModule* sizeModule = nullptr;
    RotationModule* rotationModule = nullptr;
    ColorModule* colorModule = nullptr;
    UVModule* uvModule = nullptr;
    SizeBySpeedModule* sizeBySpeedModule = nullptr;
    RotationBySpeedModule* rotationBySpeedModule = nullptr;
    ColorBySpeedModule* colorBySpeedModule = nullptr;
    TrailModule* trailModule = nullptr;
};

// Gives back one reference; the last one deletes the nine modules and the arrays. Any thread.
void ReleaseParticleRenderData(const ParticleRenderData& data);

class ParticleSystem : public Vexel::Component
{
    SK_DECLARE_OBJECT_CLASS(ParticleSystem, Vexel::Component)
public:
    static constexpr int32_t kPersistentTypeID = ClassID::ParticleSystem;
    // AwakeFromLoad's mode that runs the component's base step only.
    static constexpr int32_t kAwakeBaseOnly = 16;

    ParticleSystem(MemLabelId label, ObjectCreationMode mode);

    // The after-load step: the base; with mode 16 nothing else; then the modules re-seed; with a
    // mode other than 0 on an active game object the simulation transforms are taken, the system
    // plays when the world plays and playOnAwake is set, and joins the manager when it plays or
    // has live particles.
    void AwakeFromLoad(int32_t mode) override;
    // Adds a renderer when the game object has none (an error is logged and the reset goes on),
    // gives settings and modules their defaults and draws a new random seed.
    void Reset() override;
    // The shape module leaves its mesh's notifications; the lights module destroys its entries.
    void CleanupBeforeDestroy() override;
    // Completes the jobs, stops and clears the system and takes it out of the manager's list.
    void Deactivate(int32_t mode) override;

    // True when the particles' states at any time can be computed without stepping.
    bool CanSimulateProcedurally() const;
    // The particles' world box from the state's bounds.
    AABB GetWorldBounds() const;
    // Adds a ParticleSystemRenderer when the game object has none.
    void EnsureRenderer();

    // --- Playback (main thread; callers from scripts complete the jobs first) ---
    // Starts or resumes playing when the game object is active. A system whose needsRestart is set
    // (new, stopped or deactivated) restarts its cycle: a new seed when autoRandomSeed, the
    // prewarm (when allowed and set) or a new start delay, the modules re-seeded. A culled
    // procedural system stays out of the update; any other joins the manager.
    void Play(bool allowPrewarm = true);
    // Stops emitting and marks the next Play as a restart; stop behaviour 0, or a system without
    // live particles, also clears it (then it is stopped at once).
    void Stop(int32_t stopBehavior);
    // Removes every particle (and the recorded procedural emissions); a system that stopped
    // emitting becomes stopped. The bounds follow.
    void Clear();
    // Fast-forwards by t seconds (flags: kParticleSimulateFixedTimeStep 1, restart 2) and leaves
    // the system paused, out of the manager; with restart only the last lifetime before t is
    // simulated (in closed form when the system allows it), and a system nothing of which would be
    // alive at t is cleared and stopped instead.
    void Simulate(float t, uint32_t flags);
    // A looping, prewarmed system is fast-forwarded to the state a system that had always been
    // running would show at cycle time 0; any other is left alone.
    void Prewarm();
    // How much to simulate to reach the state at time t: writes the window (seconds before the
    // simulation speed is applied are divided by it), sets the cycle time where the window starts
    // and primes the emission. False when nothing would be alive at t, or when the float times can
    // no longer be stepped (an error is logged: a duration or lifetime far too large, +inf or NaN).
    bool PreparePrewarm(float& window, float t);
    // The longest lifetime reached through the chains of sub-emitters below this system, each
    // link adding its target's longest start lifetime to `baseLifetime`; a system already on the
    // chain ends that chain, so loops of sub-emitters end.
    float SubEmitterLifetime(float baseLifetime) const;
    // Takes the system out of the update while nobody sees it (world playing only).
    void Cull();
    // The renderer's visibility changes: a playing procedural system in the scene is culled when
    // it becomes invisible, and caught up (or cleared when nothing would be alive any more) when it
    // becomes visible again.
    void OnBecameInvisible();
    void OnBecameVisible();
    // Whether particles can still be alive at game time `time` (double precision).
    bool IsAliveAt(double time) const;
    // The game time of the playback: the time manager's current time in seconds (0 without one).
    static double GameTime();
    bool IsPlayingAndAlive() const;
    // Re-seeds the random generators of the modules of this system and of its sub-emitters.
    void ReseedModules();
    size_t GetParticleCount() const;

    // The frame update's three stages: main-thread preparation, the job, the main-thread
    // completion.
    // Main thread: the emitter matrices, the rigidbody velocity, the sub-emitter records and the
    // request room of the coming update (dt before "simulationSpeed").
    void PrepareUpdate(float deltaTime, int32_t flags = 0);
    // The update proper: safe on a worker thread; touches only this system (and reads its
    // sub-emitter records' targets' emission settings).
    void Update(float deltaTime, int32_t flags, int32_t collisionBudget);
    // PrepareUpdate, Update and FinishUpdate on the calling thread.
    void UpdateNow(float deltaTime, int32_t flags, int32_t collisionBudget = 0);
    static void UpdateJob(void* system);
    // UpdateJob, then CompleteInJob: the manager's update job.
    static void UpdateAndCompleteJob(void* system);
    // On the update's thread: when the completion stays within this system (no
    // CompletionReachesBeyond) and no trail counts its vertices, everything FinishUpdate does but
    // handing the bounds to the renderer, and the world bounds for it.
    void CompleteInJob();
    // Called at the start of every update job with its system, on the job's thread (tests). Set
    // and cleared on the main thread while no job is in flight.
    static void (*updateJobHook)(ParticleSystem& system);
    // Called with the length of every sub-step an update runs, on the update's thread (tests). Set
    // and cleared on the main thread while no job is in flight.
    static void (*subStepHook)(const ParticleSystem& system, float stepLength);
    void FinishUpdate();
    // True when FinishUpdate may reach beyond this system and its renderer: script messages (an
    // enabled collision or trigger module), emission into and release of sub-emitter targets (an
    // enabled sub module, or this system being a target itself), the lights callback array or a
    // transform change (a changed scaling mode). Read after the system's job finished.
    bool CompletionReachesBeyond() const;
    // Asks the processor for the component's lines that the frame walks read (its game object
    // link, the manager's fields and the hot pointers).
    void PrefetchSelf() const;
    // Asks the processor for what the scheduling walk reads (the game object, the collision,
    // trigger and sub modules, the settings and the shape's type). Reads only this object's front
    // lines.
    void PrefetchPrepareUpdate() const;
    // Asks the processor for the data FinishUpdate reads (the state, the settings, the arrays, the
    // trail, collision and trigger modules and the game object), so that a walk over many systems
    // fetches the next ones while completing the current one. Reads only this object.
    void PrefetchFinishUpdate() const;
    // The same for the manager's check for finished systems (the particle count and the state).
    void PrefetchFinishCheck() const;
    // True when script messages were sent (they may have destroyed any object).
    bool SendCollisionAndTriggerMessages();
    // "OnParticleCollision" once per run of equal bodies in the sorted event list, to this system's
    // game object (with the body's game object) and to the body's (with this one); bodies without
    // a live component with a game object are skipped. True when a pair was sent.
    bool SendCollisionMessages();
    // "OnParticleTrigger" to this system, then every age clamped to kParticleKilledAgePercent.
    void SendTriggerMessage();

    // --- The update's parts (the update's thread unless told otherwise) ---
    // The sub-step length: the fixed timestep, or dt split into equal steps no longer than the
    // maximum particle timestep.
    static float GetSubStepLength(float dt, bool fixed);
    // When the delay is positive, spends dt on it; dt becomes what is left after the delay.
    static void ConsumeStartDelay(float& delay, float& dt);
    void RunSubSteps(float stepLength, int32_t flags);
    // Switches on the optional arrays the enabled modules need; clears the 3D flags no module asks
    // for (unless kept).
    void EnsureOptionalArrays();
    void EmitParticles(float cycleTime, float dt, uint32_t spreadCount, uint32_t count, float spreadBias);
    // Appends one record of a closed-form fast-forward, clipped so that the records never hold
    // more than maxNumParticles; nothing when the clipped count is 0.
    void RecordProceduralEmission(float cycleTime, float dt, uint32_t spreadCount, uint32_t count);
    // Rebuilds the particles from the recorded emissions in closed form: start values, position
    // and velocity after each particle's age under constant gravity, then the closed-form parts
    // of the rotation, velocity and force modules. Nothing when no emission is recorded.
    void SimulateProcedural();
    // Starts the new particles [blockStart, live count): start values (the emit overrides applied
    // when `overrides`), shape, start velocity, the catch-up over the part of the step they already
    // lived, and removal of those dead by then (aliveCount follows; the live count becomes
    // blockStart + aliveCount).
    void StartParticles(const EmissionState& timing, bool worldSpace, const Vector3f& emitterVelocity,
                        const Matrix4x4f& emitterMatrix, size_t blockStart, float dt, float cycleTime,
                        uint32_t spreadCount, float spreadBias, size_t& aliveCount, bool shapeFlag,
                        bool overrides);
    void ApplyStartVelocity(size_t blockStart, const Vector3f& emitterVelocity, float cycleTime,
                            bool applyStartSpeed, bool worldSpace);
    // One step of [from, live count); `counter`, when given and not 0, drops by one per removal.
    void SimulateStep(size_t from, float dt, int32_t* counter);
    void ModulesBeforeIntegration(size_t from, size_t to, float dt);
    void IntegrateParticles(size_t from, float dt, int32_t* counter);
    void ModulesAfterIntegration(size_t from, float dt);
    // The state's bounds box in simulation space: pads the arrays' last block of four with copies
    // of the last particle; a procedural system gets the box its settings allow, any other the box
    // of its particles (its transform position, or the origin of a local simulation, when empty);
    // both grow by the margin of the largest particle size.
    void UpdateBounds();
    // The simulation matrices and scales from `transform` (or the renderer of a mesh-renderer or
    // skinned-mesh-renderer shape), "scalingMode" and "moveWithTransform"; also writes the state's
    // emitterToSimulation (the custom space's inverse times localToWorld in a custom space).
    void ComputeSimulationTransforms(const Transform& transform, Matrix4x4f& localToWorld,
                                     Matrix3x3f& emitterRotation, Vector3f& shapeScale,
                                     Vector3f& particleScale);
    // ComputeSimulationTransforms into the state, and worldToLocal its inverse. Main thread.
    void UpdateSimulationTransforms(const Transform& transform);
    // The start delay of a new cycle: "startDelay" at time 0 with the random value of the seed.
    float EvaluateStartDelay() const;

    // --- Preparation parts (main thread) ---
    void UpdateBodyVelocity();
    // Builds the sub-emitter records; returns their number.
    int32_t PrepareSubEmitters();
    // The request capacity of the coming update: 0 to kMaxSubEmitterRequests.
    int32_t EstimateSubEmitterRequests(float dt, bool fixed, int32_t recordCount) const;

    // --- Sub-emitter requests (main thread, after the jobs) ---
    // Emits every request into its target (targets gone meanwhile are skipped) and empties the list.
    void EmitSubEmitterRequests();
    static void EmitSubEmitterRequest(ParticleSystem& target, const SubEmitterRequest& request);
    // Makes a system that receives sub-emitter particles play (without emitting by itself) and
    // joins it to the manager.
    void PlayFromSubEmitter();
    // Frees the records and requests of the update.
    void ReleaseSubEmitterBuffers();
    // FinishUpdate's sub-emitter part: the requests are emitted, the update's buffers released and
    // the targets' shape preparations released.
    void CompleteSubEmitters();
    // The modules' per-frame data of the update, released by the completion.
    void ReleaseJobFrameData();
    void OnTransformChanged(int32_t changeMask);

    ParticleSystemSettings& GetSettings() { return *m_Settings; }
    const ParticleSystemSettings& GetSettings() const { return *m_Settings; }
    ParticleSystemRuntimeState& GetState() { return *m_State; }
    ParticleArrays& GetParticles() { return *m_Particles; }
    // A new reference on the arrays and the nine render-shared modules.
    ParticleRenderData AcquireRenderData();

    InitialModule& GetInitialModule() { return *m_InitialModule; }
    ShapeModule& GetShapeModule() { return m_ShapeModule; }
    EmissionModule& GetEmissionModule() { return m_EmissionModule; }
    SizeModule& GetSizeModule() { return *m_SizeModule; }
    RotationModule& GetRotationModule() { return *m_RotationModule; }
    ColorModule& GetColorModule() { return *m_ColorModule; }
    UVModule& GetUVModule() { return *m_UVModule; }
    VelocityModule& GetVelocityModule() { return *m_VelocityModule; }
    InheritVelocityModule& GetInheritVelocityModule() { return *m_InheritVelocityModule; }
    ForceModule& GetForceModule() { return *m_ForceModule; }
    ExternalForcesModule& GetExternalForcesModule() { return *m_ExternalForcesModule; }
    ClampVelocityModule& GetClampVelocityModule() { return *m_ClampVelocityModule; }
    NoiseModule& GetNoiseModule() { return *m_NoiseModule; }
    SizeBySpeedModule& GetSizeBySpeedModule() { return *m_SizeBySpeedModule; }
    RotationBySpeedModule& GetRotationBySpeedModule() { return *m_RotationBySpeedModule; }
    ColorBySpeedModule& GetColorBySpeedModule() { return *m_ColorBySpeedModule; }
    CollisionModule& GetCollisionModule() { return *m_CollisionModule; }
    TriggerModule& GetTriggerModule() { return *m_TriggerModule; }
    SubModule& GetSubModule() { return *m_SubModule; }
    LightsModule& GetLightsModule() { return *m_LightsModule; }
    TrailModule& GetTrailModule() { return *m_TrailModule; }
    // The 21 modules in their serialized order.
    static constexpr int kModuleCount = 21;
    ParticleSystemModule* GetModule(int index);

    // Written by the manager.
    float jobDeltaTime = 1.0f;
    int32_t collisionQualitySeen = 0;
    int32_t collisionInterval = 0;
    int32_t collisionCountdown = 0;
    int32_t collisionBudget = 0;
    int32_t managerIndex = -1;

    static void InitializeClass();
    static void CleanupClass();

protected:
    ~ParticleSystem() override;

private:
    void OnTransformChangedMessage(MessageData& data);
    void OnMeshDeletedMessage(MessageData& data);
    void OnBecameVisibleMessage(MessageData& data);
    void OnBecameInvisibleMessage(MessageData& data);
    void OnMeshChangedMessage(MessageData& data);
    void ReseedOwnModules();
    // Fast-forwards by `seconds` with fixed sub-steps and leaves the system paused (the catch-up).
    void CatchUp(float seconds);
    // Frees the state, the settings and the ten own modules, and gives back the component's
    // reference on the arrays and the render-shared modules.
    void ReleaseMembers();

    // The frame walks read the game object, the manager's fields above and these eight pointers:
    // they sit together at the front (one or two cache lines, which the walks fetch ahead), and
    // the two modules held inline come last.
    ParticleArrays* m_Particles = nullptr;
    ParticleSystemRuntimeState* m_State = nullptr;
    ParticleSystemSettings* m_Settings = nullptr;
    CollisionModule* m_CollisionModule = nullptr;
    TriggerModule* m_TriggerModule = nullptr;
    TrailModule* m_TrailModule = nullptr;
    SubModule* m_SubModule = nullptr;
    LightsModule* m_LightsModule = nullptr;
    InitialModule* m_InitialModule = nullptr;
    SizeModule* m_SizeModule = nullptr;
    RotationModule* m_RotationModule = nullptr;
    ColorModule* m_ColorModule = nullptr;
    UVModule* m_UVModule = nullptr;
    VelocityModule* m_VelocityModule = nullptr;
    InheritVelocityModule* m_InheritVelocityModule = nullptr;
    ForceModule* m_ForceModule = nullptr;
    ExternalForcesModule* m_ExternalForcesModule = nullptr;
    ClampVelocityModule* m_ClampVelocityModule = nullptr;
    NoiseModule* m_NoiseModule = nullptr;
    SizeBySpeedModule* m_SizeBySpeedModule = nullptr;
    RotationBySpeedModule* m_RotationBySpeedModule = nullptr;
    ColorBySpeedModule* m_ColorBySpeedModule = nullptr;
    ShapeModule m_ShapeModule;
    EmissionModule m_EmissionModule;
};

void RegisterClass_ParticleSystem();
