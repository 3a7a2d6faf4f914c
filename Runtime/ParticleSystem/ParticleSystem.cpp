/*
 * Holds a particle system together: it builds and frees the modules and particle arrays, loads and
 * checks the stored settings, and closes each simulation update. An update starts in UpdateJob;
 * its completion then runs either inside the job or later in FinishUpdate, depending on whether it
 * would reach scripts, other objects or trails. The runtime state carries the outcome between the
 * two, as a flag and a world box. The arrays and the modules handed out with them live under one
 * reference count, so they can outlast the component. InitializeClass creates the manager and
 * hooks the frame phases, and CleanupClass undoes this in an order that leaves the manager until
 * last.
 */
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include <algorithm>
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/ParticleSystem/Modules/ClampVelocityModule.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/Modules/ColorBySpeedModule.h"
#include "Runtime/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/ParticleSystem/Modules/ExternalForcesModule.h"
#include "Runtime/ParticleSystem/Modules/ForceModule.h"
#include "Runtime/ParticleSystem/Modules/InheritVelocityModule.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/Modules/LightsModule.h"
#include "Runtime/ParticleSystem/Modules/NoiseModule.h"
#include "Runtime/ParticleSystem/Modules/RotationBySpeedModule.h"
#include "Runtime/ParticleSystem/Modules/RotationModule.h"
#include "Runtime/ParticleSystem/Modules/SizeModule.h"
#include "Runtime/ParticleSystem/Modules/SubModule.h"
#include "Runtime/ParticleSystem/Modules/TrailModule.h"
#include "Runtime/ParticleSystem/Modules/TriggerModule.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/Modules/VelocityModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemPropertyBinding.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/Modules/SizeBySpeedModule.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Serialize/AllowedFieldRenames.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Utilities/EngineCallbacks.h"

namespace
{
// Allocates under the kMemParticles label, so whatever comes from here has to go back through
// DeleteParticleObject, which frees under the same label.
template <class T> T* NewParticleObject()
{
    return SK_NEW(T, kMemParticles)();
}

// Takes the pointer by reference and nulls it, so a second call on the same variable does nothing.
// ReleaseMembers needs this, because it also runs after a constructor that stopped halfway.
template <class T> void DeleteParticleObject(T*& object)
{
    if (object != nullptr)
        SK_DELETE(object, kMemParticles);
    object = nullptr;
}

// Into [low, high]; NaN becomes the lower end.
float ClampFloat(float value, float low, float high)
{
    // The order of the tests matters: each comparison with NaN is false, so NaN fails the first
    // one and falls through to `low`. Testing against `high` first would need another way to catch
    // it.
    return value > low ? (value < high ? value : high) : low;
}

// A curve has a closed form when the polynomial test passes for it in its own state.
bool HasClosedForm(const MinMaxCurve& curve)
{
    // A constant needs no polynomial, so its curves are not looked at.
    if (curve.minMaxState == kMMCScalar)
        return true;
    // A scratch result: only the success of the build counts, and the forms stored in the curve
    // itself stay as they are.
    MinMaxOptimizedPolyCurves forms;
    return forms.BuildOptimizedCurves(curve.maxCurve, curve.minCurve, curve.scalar, curve.minMaxState);
}
} // namespace

// Fills in the values of a fresh component. The zero seed is a placeholder that
// ParticleSystem::Reset replaces with one from the manager, if there is a manager.
void ParticleSystemSettings::SetDefaults()
{
    startDelay = MinMaxCurve();
    startDelay.scalar = 0.0f;
    startDelay.minMaxState = kMMCScalar;
    // The optimized form is derived from the state and the scalar, so it is rebuilt after they are
    // written directly. The same step follows the direct writes in Transfer and CheckConsistency.
    startDelay.BuildOptimizedCurves();
    lengthInSec = 5.0f;
    simulationSpeed = 1.0f;
    randomSeed = 0;
    autoRandomSeed = true;
    looping = true;
    prewarm = false;
    playOnAwake = true;
    moveWithTransform = 0;
    scalingMode = 1;
    moveWithCustomTransform = PPtr<Transform>();
}

// The counterpart of AcquireRenderData, also used by the component to drop its own share. The
// count sits in the particle arrays but covers the nine modules beside them too; whoever releases
// last deletes everything.
void ReleaseParticleRenderData(const ParticleRenderData& data)
{
    // Without arrays there is no count to consult, so nothing is freed here. ReleaseMembers
    // handles that case itself.
    if (data.particles == nullptr || data.particles->Release() != 0)
        return;
    // DeleteParticleObject nulls its argument, which the const input does not allow, hence the
    // copy. The caller's pointers are left dangling after the last release and must not be used
    // again.
    ParticleRenderData owned = data;
    DeleteParticleObject(owned.colorModule);
    DeleteParticleObject(owned.colorBySpeedModule);
    DeleteParticleObject(owned.initialModule);
    DeleteParticleObject(owned.rotationModule);
    DeleteParticleObject(owned.rotationBySpeedModule);
    DeleteParticleObject(owned.sizeModule);
    DeleteParticleObject(owned.sizeBySpeedModule);
    DeleteParticleObject(owned.uvModule);
    DeleteParticleObject(owned.trailModule);
    DeleteParticleObject(owned.particles);
}

ParticleSystem::ParticleSystem(MemLabelId label, ObjectCreationMode mode) : Vexel::Component(label, mode)
{
    // C++ runs no destructor for an object whose constructor throws, so the parts already built
    // are released here before the exception goes on. This relies on the member pointers being
    // null until they are assigned.
    try
    {
        m_State = NewParticleObject<ParticleSystemRuntimeState>();
        m_Settings = NewParticleObject<ParticleSystemSettings>();
        m_InitialModule = NewParticleObject<InitialModule>();
        m_SizeModule = NewParticleObject<SizeModule>();
        m_RotationModule = NewParticleObject<RotationModule>();
        m_ColorModule = NewParticleObject<ColorModule>();
        m_UVModule = NewParticleObject<UVModule>();
        m_VelocityModule = NewParticleObject<VelocityModule>();
        m_InheritVelocityModule = NewParticleObject<InheritVelocityModule>();
        m_ForceModule = NewParticleObject<ForceModule>();
        m_ExternalForcesModule = NewParticleObject<ExternalForcesModule>();
        m_ClampVelocityModule = NewParticleObject<ClampVelocityModule>();
        m_NoiseModule = NewParticleObject<NoiseModule>();
        m_SizeBySpeedModule = NewParticleObject<SizeBySpeedModule>();
        m_RotationBySpeedModule = NewParticleObject<RotationBySpeedModule>();
        m_ColorBySpeedModule = NewParticleObject<ColorBySpeedModule>();
        m_CollisionModule = NewParticleObject<CollisionModule>();
        m_TriggerModule = NewParticleObject<TriggerModule>();
        m_SubModule = NewParticleObject<SubModule>();
        m_LightsModule = NewParticleObject<LightsModule>();
        m_TrailModule = NewParticleObject<TrailModule>();
        // Created last on purpose: ReleaseMembers takes a non-null m_Particles as the sign that
        // the shared modules all exist and that the reference count can decide about them.
        m_Particles = NewParticleObject<ParticleArrays>();
    }
    catch (...)
    {
        ReleaseMembers();
        throw;
    }
}

ParticleSystem::~ParticleSystem()
{
    ReleaseMembers();
}

// Two kinds of ownership meet here. The state, the settings and the simulation-only modules belong
// to this component and are deleted at once, while the arrays and the nine modules used for
// rendering only lose this component's reference.
void ParticleSystem::ReleaseMembers()
{
    DeleteParticleObject(m_State);
    DeleteParticleObject(m_Settings);
    DeleteParticleObject(m_VelocityModule);
    DeleteParticleObject(m_InheritVelocityModule);
    DeleteParticleObject(m_ForceModule);
    DeleteParticleObject(m_ExternalForcesModule);
    DeleteParticleObject(m_ClampVelocityModule);
    DeleteParticleObject(m_CollisionModule);
    DeleteParticleObject(m_NoiseModule);
    DeleteParticleObject(m_TriggerModule);
    DeleteParticleObject(m_SubModule);
    DeleteParticleObject(m_LightsModule);
    // The initializer is positional: it has to follow the field order of ParticleRenderData and
    // match the list in AcquireRenderData, or the pointers end up in the wrong fields.
    ParticleRenderData shared{m_Particles,         m_InitialModule,         m_SizeModule,
                              m_RotationModule,    m_ColorModule,           m_UVModule,
                              m_SizeBySpeedModule, m_RotationBySpeedModule, m_ColorBySpeedModule,
                              m_TrailModule};
    if (m_Particles != nullptr)
        ReleaseParticleRenderData(shared);
    else
    {
        // Construction failed before the arrays existed: the modules belong to this component alone.
        DeleteParticleObject(shared.colorModule);
        DeleteParticleObject(shared.colorBySpeedModule);
        DeleteParticleObject(shared.initialModule);
        DeleteParticleObject(shared.rotationModule);
        DeleteParticleObject(shared.rotationBySpeedModule);
        DeleteParticleObject(shared.sizeModule);
        DeleteParticleObject(shared.sizeBySpeedModule);
        DeleteParticleObject(shared.uvModule);
        DeleteParticleObject(shared.trailModule);
    }
    // Both branches above worked on copies of the pointers, so the members still hold the old
    // addresses. Nulling them makes another call harmless.
    m_Particles = nullptr;
    m_InitialModule = nullptr;
    m_SizeModule = nullptr;
    m_RotationModule = nullptr;
    m_ColorModule = nullptr;
    m_UVModule = nullptr;
    m_SizeBySpeedModule = nullptr;
    m_RotationBySpeedModule = nullptr;
    m_ColorBySpeedModule = nullptr;
    m_TrailModule = nullptr;
}

// Lends the arrays and the nine modules to a holder that may outlive this component. Each call
// needs exactly one ReleaseParticleRenderData. The modules are shared rather than copied, so a
// later change to a module shows through the pointers already handed out.
ParticleRenderData ParticleSystem::AcquireRenderData()
{
    m_Particles->AddRef();
    return ParticleRenderData{m_Particles,         m_InitialModule,         m_SizeModule,
                              m_RotationModule,    m_ColorModule,           m_UVModule,
                              m_SizeBySpeedModule, m_RotationBySpeedModule, m_ColorBySpeedModule,
                              m_TrailModule};
}

// Maps an index to a module in the same order that Transfer stores them and Reset visits them: 0
// is the initial module, 1 the shape, 3 the size and 20 the trails. A new module must take the
// same place in all three. An index of -1 or kModuleCount gives null.
ParticleSystemModule* ParticleSystem::GetModule(int index)
{
    ParticleSystemModule* const modules[kModuleCount] = {
        m_InitialModule,      &m_ShapeModule,         &m_EmissionModule,
        m_SizeModule,         m_RotationModule,       m_ColorModule,
        m_UVModule,           m_VelocityModule,       m_InheritVelocityModule,
        m_ForceModule,        m_ExternalForcesModule, m_ClampVelocityModule,
        m_NoiseModule,        m_SizeBySpeedModule,    m_RotationBySpeedModule,
        m_ColorBySpeedModule, m_CollisionModule,      m_TriggerModule,
        m_SubModule,          m_LightsModule,         m_TrailModule};
    return index >= 0 && index < kModuleCount ? modules[index] : nullptr;
}

// Starts the random state of five modules from the one seed in the settings, so the seed must be
// final before this is called.
void ParticleSystem::ReseedOwnModules()
{
    // The cast keeps the bits, so a negative stored seed is valid: -1 becomes 4294967295.
    const uint32_t seed = uint32_t(m_Settings->randomSeed);
    m_InitialModule->ResetRandom(seed);
    m_ShapeModule.ResetRandomSeed(*m_Settings);
    m_CollisionModule->ResetRandom(seed);
    m_LightsModule->SeedRandom(seed);
    m_ForceModule->ResetRandom(seed);
}

// Brings a loaded component to life in stages: the base class, then seeds, shape and noise offset,
// and only for an active object the transforms, the play state and the manager's list.
void ParticleSystem::AwakeFromLoad(int32_t mode)
{
    Vexel::Component::AwakeFromLoad(mode);
    if (mode == kAwakeBaseOnly)
        return;
    ReseedOwnModules();
    m_ShapeModule.AwakeFromLoad(*this, *m_Settings);
    m_NoiseModule->ResetOffset();
    GameObject* gameObject = GetGameObjectPtr();
    // Mode 0 or an inactive object stops here, with the modules seeded but nothing started and the
    // system not added to the manager.
    if (mode == 0 || gameObject == nullptr || !gameObject->IsActive())
        return;
    // The matrices have to be current before Play below, which may already emit particles with
    // them.
    if (Transform* transform = gameObject->QueryComponent<Transform>())
        UpdateSimulationTransforms(*transform);
    // Clears what earlier runs left in the state. This includes the block that a read sets in
    // Transfer, and it has to happen before Play.
    m_State->boundsMarginFloor = 0.0f;
    m_State->keep3DRotation = false;
    m_State->keep3DSize = false;
    m_State->proceduralBlocked = false;
    if (IsWorldPlaying() && m_Settings->playOnAwake)
        Play();
    // A system that neither plays nor holds particles has nothing to update, so it is not added
    // here.
    if (GetParticleCount() != 0 || IsPlayingAndAlive())
        if (ParticleSystemManager* manager = GetParticleSystemManager())
            manager->AddSystem(*this);
}

// Adds the renderer the component draws through, unless the object already has one. A failure is
// only logged, against this instance; the code that later looks for the renderer copes with its
// absence.
void ParticleSystem::EnsureRenderer()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || gameObject->QueryComponent<ParticleSystemRenderer>() != nullptr)
        return;
    EngineString error(kMemTempAlloc);
    AddComponentWithDependencies(*gameObject, ClassID::ParticleSystemRenderer, &error);
    if (!error.empty())
        LogMessage(error.c_str(), 0, __FILE__, __LINE__, kLogModeLog, GetInstanceID());
}

// Puts the whole component back to its defaults, module by module.
void ParticleSystem::Reset()
{
    EnsureRenderer();
    m_Settings->SetDefaults();
    // Has to come after SetDefaults, which sets the seed to zero. Without a manager the seed stays
    // zero.
    if (ParticleSystemManager* manager = GetParticleSystemManager())
        m_Settings->randomSeed = int32_t(manager->NextRandomSeed());
    m_InitialModule->Reset();
    m_ShapeModule.Reset();
    m_EmissionModule.Reset();
    m_SizeModule->Reset();
    m_RotationModule->Reset();
    m_ColorModule->Reset();
    m_UVModule->Reset();
    m_VelocityModule->Reset();
    m_InheritVelocityModule->Reset();
    m_ForceModule->Reset();
    m_ExternalForcesModule->Reset();
    m_ClampVelocityModule->Reset();
    m_NoiseModule->Reset();
    m_SizeBySpeedModule->Reset();
    m_RotationBySpeedModule->Reset();
    m_ColorBySpeedModule->Reset();
    m_CollisionModule->Reset();
    m_TriggerModule->Reset();
    m_SubModule->Reset();
    m_LightsModule->Reset();
    m_TrailModule->Reset();
}

// Cuts the ties to things outside the component, that is the shape's links, the created lights and
// the manager's list, before the base class cleans up. The modules and arrays stay until the
// destructor.
void ParticleSystem::CleanupBeforeDestroy()
{
    m_ShapeModule.Detach();
    m_LightsModule->DestroyLights();
    if (ParticleSystemManager* manager = GetParticleSystemManager())
        manager->RemoveSystem(*this);
    Vexel::Component::CleanupBeforeDestroy();
}

// Stops the system and drops its particles when its object is switched off. The state is left
// marked for a restart, with the emission stopped at the current game time.
void ParticleSystem::Deactivate(int32_t mode)
{
    Vexel::Component::Deactivate(mode);
    ParticleSystemManager* manager = GetParticleSystemManager();
    // A running UpdateJob works on the same state and arrays, so the jobs are brought to an end
    // before anything below writes to them or Clear empties them.
    if (manager != nullptr)
        manager->SyncJobs(true);
    m_State->needsRestart = true;
    m_State->stopEmitting = true;
    m_State->stopTime = GameTime();
    Clear();
    if (manager != nullptr)
        manager->RemoveSystem(*this);
}

// Decides whether particles can be computed straight from their age instead of step by step. A
// setting whose effect depends on the path so far or on other objects rules it out, and so does a
// curve without a closed form. Modules not tested here, such as size by speed, do not matter for
// the answer.
bool ParticleSystem::CanSimulateProcedurally() const
{
    const bool movable = m_Settings->moveWithTransform == 0 &&
                         m_EmissionModule.rateOverDistance.scalar == 0.0f &&
                         !m_ExternalForcesModule->GetEnabled() && !m_ClampVelocityModule->GetEnabled() &&
                         !m_RotationBySpeedModule->GetEnabled() && !m_CollisionModule->GetEnabled() &&
                         !m_TriggerModule->GetEnabled() && !m_SubModule->GetEnabled() &&
                         !m_NoiseModule->GetEnabled() && !m_TrailModule->GetEnabled();
    // With the initial module on, gravity has to be a constant. A gravity curve is refused even if
    // it would have a closed form.
    if (!movable ||
        (m_InitialModule->GetEnabled() && m_InitialModule->gravityModifier.minMaxState != kMMCScalar))
        return false;
    if (m_RotationModule->GetEnabled())
    {
        // The main rotation curve always has to pass; x and y count only with separate axes, so a
        // leftover x curve does not block a system that turns about one axis.
        if (!HasClosedForm(m_RotationModule->curve))
            return false;
        if (m_RotationModule->separateAxes &&
            (!HasClosedForm(m_RotationModule->x) || !HasClosedForm(m_RotationModule->y)))
            return false;
    }
    if (m_VelocityModule->GetEnabled() &&
        (!HasClosedForm(m_VelocityModule->x) || !HasClosedForm(m_VelocityModule->y) ||
         !HasClosedForm(m_VelocityModule->z)))
        return false;
    // `randomizePerFrame` refuses the force even when its three curves pass, since a value drawn
    // anew cannot be derived from a particle's age.
    if (m_ForceModule->GetEnabled() &&
        (!HasClosedForm(m_ForceModule->x) || !HasClosedForm(m_ForceModule->y) ||
         !HasClosedForm(m_ForceModule->z) || m_ForceModule->randomizePerFrame))
        return false;
    return true;
}

// The state's box is in simulation space. With moveWithTransform at 1 that already is world space
// and the box is returned as it is; other values go through the localToWorld of the last update,
// not through the transform's present matrix.
AABB ParticleSystem::GetWorldBounds() const
{
    const AABB box(MinMaxAABB(m_State->boundsMin, m_State->boundsMax));
    if (m_Settings->moveWithTransform == 1)
        return box;
    AABB world;
    TransformAABB(box, m_State->localToWorld, world);
    return world;
}

size_t ParticleSystem::GetParticleCount() const
{
    return m_Particles->GetParticleCount();
}

// One hook for all systems, called at the start of UpdateJob. Since it runs wherever the job runs,
// it has to cope with several systems at a time.
void (*ParticleSystem::updateJobHook)(ParticleSystem& system) = nullptr;

// The job entry. `userData` is the system itself, and the time step and collision budget are read
// from its members, so both must be set before the job starts and left alone while it runs.
void ParticleSystem::UpdateJob(void* userData)
{
    ParticleSystem& system = *static_cast<ParticleSystem*>(userData);
    if (updateJobHook != nullptr)
        updateJobHook(system);
    system.Update(system.jobDeltaTime, 0, system.collisionBudget);
}

// The variant that also tries to complete the update in the job, which leaves FinishUpdate with
// little more than passing on the box.
void ParticleSystem::UpdateAndCompleteJob(void* userData)
{
    UpdateJob(userData);
    static_cast<ParticleSystem*>(userData)->CompleteInJob();
}

// Completes the update off the later path when nothing outside this system is involved. If it
// returns early, completedInJob is not set and FinishUpdate does the full work.
void ParticleSystem::CompleteInJob()
{
    if (CompletionReachesBeyond() || m_TrailModule->GetEnabled())
        return;
    // With the collision and trigger modules off no message goes out: this only empties the
    // trigger lists.
    SendCollisionAndTriggerMessages();
    CompleteSubEmitters();
    ReleaseJobFrameData();
    // The renderer is not touched from the job. The box waits in the state until FinishUpdate
    // hands it over.
    m_State->completedWorldBounds = GetWorldBounds();
    // Set last, because it tells FinishUpdate that everything above is done and must not be
    // repeated.
    m_State->completedInJob = true;
}

// Gives back what the modules held for one update. Both completion paths call it after the
// messages and the sub-emitters, and completedInJob keeps it from running twice for the same
// update.
void ParticleSystem::ReleaseJobFrameData()
{
    m_LightsModule->EndUpdate();
    CollisionModule::ReleaseFrameData(*m_State);
    m_TriggerModule->ReleaseColliders();
    ExternalForcesModule::ReleaseFrameData(*m_State);
    m_ShapeModule.ReleaseFrameData();
}

// Returns whether a message went out, that is whether scripts may have run. FinishUpdate uses the
// answer to check that this system still exists.
bool ParticleSystem::SendCollisionAndTriggerMessages()
{
    // Messages go out only for an enabled collision module with "collisionMessages" set or an
    // enabled trigger module; they run with immediate destruction forbidden, so the objects met
    // here stay alive until the messages are done.
    const bool collisions = m_CollisionModule->GetEnabled() && m_CollisionModule->collisionMessages;
    const bool triggers = m_TriggerModule->GetEnabled();
    // An enabled trigger module sends its message even when its lists are empty, whereas
    // collisions need at least one recorded event.
    const bool sends = (collisions && m_Particles->collisionEvents.size() != 0) || triggers;
    bool sent = false;
    if (sends)
    {
        // The earlier value is kept and put back, rather than plain false, so that a call nested
        // inside another such section does not lift the outer ban.
        const bool previous = SetDisableImmediateDestruction(true);
        if (collisions && m_Particles->collisionEvents.size() != 0)
            sent = SendCollisionMessages() || sent;
        if (triggers)
        {
            SendTriggerMessage();
            sent = true;
        }
        SetDisableImmediateDestruction(previous);
    }
    // Emptied only after the messages, so receivers can still read the lists, and emptied even
    // when nothing was sent, so that entries do not pile up over the frames.
    for (auto& list : m_Particles->triggerLists)
        list.clear();
    return sent;
}

// Tells this object and the object it hit about each other, for every run of events with the same
// body. The events name bodies by instance ID, and an ID that no longer leads to a component on a
// game object is passed over.
bool ParticleSystem::SendCollisionMessages()
{
    GameObject* self = GetGameObjectPtr();
    if (self == nullptr)
        return false;
    // A copy: a receiver may simulate this system, which empties the event list.
    dynamic_array<int32_t> bodies(kMemTempAlloc);
    for (size_t i = 0; i < m_Particles->collisionEvents.size(); ++i)
        bodies.push_back(m_Particles->collisionEvents[i].bodyInstanceID);
    const int32_t selfID = self->GetInstanceID();
    const RTTI* argumentType = &TypeContainer<GameObject>::rtti;
    int32_t last = 0;
    bool sent = false;
    for (int32_t id : bodies)
    {
        // Only neighbouring repeats are merged: the bodies 7, 7, 9, 7 give three rounds, for 7, 9
        // and 7 again. An ID of 0 at the start equals the initial `last` and is skipped here; a
        // later one fails the lookup below.
        if (id == last)
            continue;
        Object* object = id != 0 ? Object::IDToPointer(id) : nullptr;
        Vexel::Component* component =
            object != nullptr && object->Is<Vexel::Component>() ? static_cast<Vexel::Component*>(object) : nullptr;
        GameObject* other = component != nullptr ? component->GetGameObjectPtr() : nullptr;
        if (other == nullptr)
            continue;
        // Remembered only for a body that was resolved, so an unknown ID between two events of the
        // same body does not split the run.
        last = id;
        const int32_t otherID = other->GetInstanceID();
        // Each receiver is looked up again: a script may have deactivated or emptied either one.
        if (GameObject* receiver = LiveObjectOfID<GameObject>(selfID))
        {
            MessageData data(static_cast<Object*>(other), argumentType);
            receiver->SendMessageAny(kOnParticleCollision, data);
        }
        // The message above may have destroyed either object, so the receiver and the argument are
        // both fetched by ID again instead of using `self` and `other`.
        if (GameObject* receiver = LiveObjectOfID<GameObject>(otherID))
            if (GameObject* argument = LiveObjectOfID<GameObject>(selfID))
            {
                MessageData data(static_cast<Object*>(argument), argumentType);
                receiver->SendMessageAny(kOnParticleCollision, data);
            }
        // Set even if both lookups failed. The caller only needs to know that scripts may have
        // run.
        sent = true;
    }
    return sent;
}

// Sends the trigger message and then tidies the ages that scripts may have changed.
void ParticleSystem::SendTriggerMessage()
{
    // Read before the message, since `this` may be gone afterwards. From then on the code works
    // through `self` alone.
    const int32_t instanceID = GetInstanceID();
    MessageData data;
    SendMessageAny(kOnParticleTrigger, data);
    // A script may have set ages far beyond the end of life: they stay just past it, so that the
    // next update removes those particles.
    ParticleSystem* self = LiveObjectOfID<ParticleSystem>(instanceID);
    if (self == nullptr)
        return;
    ParticleArrays& p = *self->m_Particles;
    float* age = p.agePercent.data();
    // The count is read after the message, because a script may have added or removed particles.
    // Ages at or below the limit are left unchanged.
    for (size_t i = 0, n = p.GetParticleCount(); i < n; ++i)
        age[i] = std::min(age[i], kParticleKilledAgePercent);
}

// The first of the prefetch steps, which are hints without any effect on results. The last two
// lines fetch the member pointers themselves, not the modules, so that the following steps can
// read those pointers without waiting.
void ParticleSystem::PrefetchSelf() const
{
    const char* front = reinterpret_cast<const char*>(this);
    __builtin_prefetch(front);
    __builtin_prefetch(front + 64);
    __builtin_prefetch(&m_TrailModule);
    __builtin_prefetch(&m_LightsModule);
}

// Follows PrefetchSelf: forming these addresses already reads the member pointers, which should be
// in the cache by now.
void ParticleSystem::PrefetchPrepareUpdate() const
{
    __builtin_prefetch(GetGameObjectPtr());
    __builtin_prefetch(m_CollisionModule);
    __builtin_prefetch(m_TriggerModule);
    __builtin_prefetch(&m_Settings->moveWithTransform);
    __builtin_prefetch(m_SubModule);
    __builtin_prefetch(&m_ShapeModule.type);
}

void ParticleSystem::PrefetchFinishUpdate() const
{
    __builtin_prefetch(&m_State->scalingModeChanged);
    __builtin_prefetch(&m_State->boundsMin);
    __builtin_prefetch(&m_State->localToWorld);
    // The matrix takes 64 bytes and may straddle two cache lines. If it starts 16 bytes into a
    // 64-byte line, its last byte lies in the next one, so both ends are fetched.
    __builtin_prefetch(reinterpret_cast<const char*>(&m_State->localToWorld) + sizeof(Matrix4x4f) - 1);
    __builtin_prefetch(&m_Settings->moveWithTransform);
    __builtin_prefetch(&m_Particles->triggerLists[0]);
    __builtin_prefetch(&m_Particles->triggerLists[3]);
    __builtin_prefetch(m_TrailModule);
    __builtin_prefetch(m_CollisionModule);
    __builtin_prefetch(m_TriggerModule);
    __builtin_prefetch(m_SubModule);
    __builtin_prefetch(m_LightsModule);
    __builtin_prefetch(GetGameObjectPtr());
}

// Fetches the two objects that have to be in the cache before PrefetchFinishUpdate can form
// addresses inside them.
void ParticleSystem::PrefetchFinishCheck() const
{
    __builtin_prefetch(m_Particles);
    __builtin_prefetch(m_State);
}

// True when completion would call scripts, touch lights or the transform, or involve another
// system. A sub-emitter counts as well, because its parent's CompleteSubEmitters releases the
// frame data of its shape. Trails are not included; CompleteInJob tests for them itself.
bool ParticleSystem::CompletionReachesBeyond() const
{
    return m_CollisionModule->GetEnabled() || m_TriggerModule->GetEnabled() || m_SubModule->GetEnabled() ||
           m_LightsModule->GetEnabled() || m_State->scalingModeChanged || m_State->isSubEmitter;
}

// The second half of an update, for what the job could not do. The order is messages,
// sub-emitters, trails and lights, release of the frame data, then the renderer's box and the
// transform.
void ParticleSystem::FinishUpdate()
{
    if (m_State->completedInJob)
    {
        // Cleared at once so that the flag holds for this update only. Left set, it would make the
        // next update skip its messages and releases.
        m_State->completedInJob = false;
        if (GameObject* gameObject = GetGameObjectPtr())
            if (ParticleSystemRenderer* renderer = gameObject->QueryComponent<ParticleSystemRenderer>())
                renderer->SetParticleWorldBounds(m_State->completedWorldBounds);
        return;
    }
    const int32_t instanceID = GetInstanceID();
    // Script messages may destroy this system.
    if (SendCollisionAndTriggerMessages() && LiveObjectOfID<ParticleSystem>(instanceID) == nullptr)
        return;
    CompleteSubEmitters();
    if (m_TrailModule->GetEnabled())
        m_TrailModule->ComputeVertexCount(*m_Particles);
    // One callback serves all systems, so it is registered by the first system with lights and
    // left alone by the others. CleanupClass removes it.
    if (m_LightsModule->GetEnabled() &&
        !EngineCallbacks::Get().lightCulling.IsRegistered(&ParticleLightsCullingCallback))
        EngineCallbacks::Get().lightCulling.Register(&ParticleLightsCullingCallback);
    ReleaseJobFrameData();
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr)
        if (ParticleSystemRenderer* renderer = gameObject->QueryComponent<ParticleSystemRenderer>())
            renderer->SetParticleWorldBounds(GetWorldBounds());
    if (m_State->scalingModeChanged)
    {
        // Cleared before the notification, so that nothing reached from it finds the change still
        // pending. The transform is told even though it did not move itself, because the new
        // scaling mode alters the result.
        m_State->scalingModeChanged = false;
        if (gameObject != nullptr)
            if (Transform* transform = gameObject->QueryComponent<Transform>())
                SendTransformChanged(*transform, 8);
    }
}

// Emits what the update asked of the sub-emitters and then frees the buffers used for it. Pending
// requests are served even if the sub module has been switched off since.
void ParticleSystem::CompleteSubEmitters()
{
    if (!m_State->subEmitterRequests.empty())
        EmitSubEmitterRequests();
    ReleaseSubEmitterBuffers();
    if (!m_SubModule->GetEnabled())
        return;
    dynamic_array<ParticleSystem*> targets(kMemTempAlloc);
    int32_t births = 0, collisions = 0, deaths = 0;
    m_SubModule->ListSubEmitters(targets, nullptr, births, collisions, deaths);
    // Emitting may have made the targets' shapes take frame data of their own, and as sub-emitters
    // they do not complete in their own job, so it is given back here.
    for (ParticleSystem* target : targets)
        target->GetShapeModule().ReleaseFrameData();
}

// Keeps the renderer's box in step with a transform that changes between two updates, without
// simulating anything.
void ParticleSystem::OnTransformChanged(int32_t changeMask)
{
    // Comes first because everything below reads settings and state that a running job may still
    // be using.
    if (ParticleSystemManager* manager = GetParticleSystemManager())
        manager->SyncJobs(false);
    // A system given a new parent (not one moved along with its ancestor) joins a group: every
    // system below the topmost particle system above it takes that topmost system's
    // "playOnAwake".
    if ((uint32_t(changeMask) & (kTransformChangedParent | kTransformChangedThroughAncestor)) ==
        kTransformChangedParent)
    {
        ParticleSystem& root = FindRootParticleSystem(*this);
        SetPlayOnAwakeRecursive(root, root.GetSettings().playOnAwake);
    }
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    ParticleSystemRenderer* renderer = gameObject->QueryComponent<ParticleSystemRenderer>();
    Transform* transform = gameObject->QueryComponent<Transform>();
    if (renderer == nullptr || transform == nullptr)
        return;
    // The box moves with the simulation matrix the next update will use (its scaling mode and
    // space), relative to the one of the last update; the state keeps its values.
    Matrix4x4f localToWorld;
    Matrix3x3f emitterRotation;
    Vector3f shapeScale, particleScale;
    // ComputeSimulationTransforms also writes this matrix into the state, so the value is saved
    // here and put back right after the call.
    const Matrix4x4f emitterToSimulation = m_State->emitterToSimulation;
    ComputeSimulationTransforms(*transform, localToWorld, emitterRotation, shapeScale, particleScale);
    m_State->emitterToSimulation = emitterToSimulation;
    Matrix4x4f relative;
    // New matrix times the inverse of the old one. For a system simulated in local space that went
    // from x = 2 to x = 5 since its last update, this is a shift by 3, and a box from 1 to 3
    // becomes 4 to 6. The state keeps the old box, so several moves in a row do not add up errors.
    MultiplyMatrices3x4(localToWorld, m_State->worldToLocal, relative);
    AABB moved;
    TransformAABB(GetWorldBounds(), relative, moved);
    renderer->SetParticleWorldBounds(moved);
}

void ParticleSystem::OnTransformChangedMessage(MessageData& data)
{
    OnTransformChanged(data.GetData<int32_t>());
}

void ParticleSystem::OnBecameVisibleMessage(MessageData&)
{
    OnBecameVisible();
}

void ParticleSystem::OnBecameInvisibleMessage(MessageData&)
{
    OnBecameInvisible();
}

void ParticleSystem::OnMeshDeletedMessage(MessageData&)
{
    m_ShapeModule.OnMeshDeleted();
}

void ParticleSystem::OnMeshChangedMessage(MessageData&)
{
    m_ShapeModule.OnMeshChanged();
}

// --- Stored form ---------------------------------------------------------------------------------

template <class TransferFunction> void ParticleSystemSettings::Transfer(TransferFunction& transfer)
{
    // The stored version is the component's (the settings are fields at its own level).
    int32_t storedVersion = kParticleSystemVersion;
    // The reader only answers "at most v", so the lowest v that passes is the stored version: for
    // version 3 the tests of 1 and 2 fail and 3 passes. If none passes, the data is current.
    // Transfers that do not convert keep the current version and skip the old branches.
    if constexpr (TransferFunction::IsConvertingReader())
        for (int32_t v = 1; v < kParticleSystemVersion; ++v)
            if (transfer.IsStoredVersionAtMost(int16_t(v)))
            {
                storedVersion = v;
                break;
            }
    transfer.Transfer(lengthInSec, "lengthInSec");
    transfer.Transfer(simulationSpeed, "simulationSpeed");
    transfer.Transfer(looping, "looping");
    transfer.Transfer(prewarm, "prewarm");
    transfer.Transfer(playOnAwake, "playOnAwake");
    // Absent from older data; the value is worked out from the seed at the end of this function.
    if (storedVersion > 3)
        transfer.Transfer(autoRandomSeed, "autoRandomSeed");
    // The order of the fields and the places of the Align calls are part of the stored layout, so
    // moving either changes how existing data is read.
    transfer.Align();
    if constexpr (TransferFunction::IsConvertingReader())
    {
        if (storedVersion <= 1)
        {
            // A plain float then: the delay's constant.
            float delay = 0.0f;
            transfer.Transfer(delay, "startDelay");
            startDelay.minMaxState = kMMCScalar;
            startDelay.scalar = delay;
            startDelay.BuildOptimizedCurves();
        }
        else
            transfer.Transfer(startDelay, "startDelay");
    }
    else
        transfer.Transfer(startDelay, "startDelay");
    transfer.Align();
    if constexpr (TransferFunction::IsConvertingReader())
    {
        if (storedVersion <= 4)
        {
            // A flag then: true moved with the transform (local space), false did not (world).
            bool moved = moveWithTransform != 1;
            transfer.Transfer(moved, "moveWithTransform");
            moveWithTransform = moved ? 0 : 1;
        }
        else
            transfer.Transfer(moveWithTransform, "moveWithTransform");
    }
    else
        transfer.Transfer(moveWithTransform, "moveWithTransform");
    transfer.Align();
    transfer.Transfer(moveWithCustomTransform, "moveWithCustomTransform");
    transfer.Transfer(scalingMode, "scalingMode");
    // Version-1 data gets this mode whatever was read, so the assignment has to follow the
    // transfer.
    if constexpr (TransferFunction::IsConvertingReader())
        if (storedVersion <= 1)
            scalingMode = 2;
    bool seedRead = false;
    transfer.Transfer(randomSeed, "randomSeed");
    // The answer concerns the most recent transfer, so no other field may be moved between the
    // seed and this call.
    if constexpr (TransferFunction::IsConvertingReader())
        seedRead = transfer.DidReadLastProperty();
    // Old data shows its intent through the seed alone: a stored 42 means a fixed seed and turns
    // the automatic one off, while 0 or no seed at all turns it on.
    if (storedVersion <= 3)
        autoRandomSeed = !seedRead || randomSeed == 0;
}

// Brings the settings into range after each transfer, whatever its direction.
void ParticleSystemSettings::CheckConsistency()
{
    lengthInSec = ClampFloat(lengthInSec, kMinLengthInSec, kMaxLengthInSec);
    // Written as a negation so that NaN is caught too; `scalar < 0` would let it through.
    if (!(startDelay.scalar >= 0.0f))
    {
        startDelay.scalar = 0.0f;
        startDelay.BuildOptimizedCurves();
    }
    simulationSpeed = ClampFloat(simulationSpeed, 0.0f, kMaxSimulationSpeed);
    // Prewarming needs a loop. This comes before the next test, which treats a prewarmed loop as
    // starting without delay and replaces any delay curve by the constant 0.
    if (!looping)
        prewarm = false;
    if (looping && prewarm)
    {
        startDelay.minMaxState = kMMCScalar;
        startDelay.scalar = 0.0f;
        startDelay.BuildOptimizedCurves();
    }
}

// Reads, writes or describes the whole component, depending on the functor. The settings go first,
// and the steps for reading follow once the modules are filled and checked.
template <class TransferFunction> void ParticleSystem::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(int16_t(kParticleSystemVersion));
    // Kept from before the read, which overwrites it, so that a change of mode can be noticed
    // below.
    const int32_t scalingModeBefore = m_Settings->scalingMode;
    m_Settings->Transfer(transfer);
    m_Settings->CheckConsistency();
    // A remapping pass visits only these modules besides the settings and runs no module checks. A
    // module that is newly given object references to remap has to be added here as well as below.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_ShapeModule, "ShapeModule");
        transfer.Transfer(*m_SubModule, "SubModule");
        transfer.Transfer(*m_LightsModule, "LightsModule");
    }
    else
    {
        // The module nodes in their stored order (not their order in memory), each followed by the
        // module's check, so that no functor reads, writes or describes values out of range. A node
        // missing from stored data leaves its module as it is; the check still runs.
        transfer.Transfer(*m_InitialModule, "InitialModule");
        m_InitialModule->CheckConsistency();
        transfer.Transfer(m_ShapeModule, "ShapeModule");
        m_ShapeModule.CheckConsistency();
        transfer.Transfer(m_EmissionModule, "EmissionModule");
        m_EmissionModule.CheckConsistency();
        transfer.Transfer(*m_SizeModule, "SizeModule");
        transfer.Transfer(*m_RotationModule, "RotationModule");
        transfer.Transfer(*m_ColorModule, "ColorModule");
        transfer.Transfer(*m_UVModule, "UVModule");
        m_UVModule->CheckConsistency();
        transfer.Transfer(*m_VelocityModule, "VelocityModule");
        transfer.Transfer(*m_InheritVelocityModule, "InheritVelocityModule");
        m_InheritVelocityModule->CheckConsistency();
        transfer.Transfer(*m_ForceModule, "ForceModule");
        transfer.Transfer(*m_ExternalForcesModule, "ExternalForcesModule");
        transfer.Transfer(*m_ClampVelocityModule, "ClampVelocityModule");
        m_ClampVelocityModule->CheckConsistency();
        transfer.Transfer(*m_NoiseModule, "NoiseModule");
        m_NoiseModule->CheckConsistency();
        transfer.Transfer(*m_SizeBySpeedModule, "SizeBySpeedModule");
        m_SizeBySpeedModule->CheckConsistency();
        transfer.Transfer(*m_RotationBySpeedModule, "RotationBySpeedModule");
        m_RotationBySpeedModule->CheckConsistency();
        transfer.Transfer(*m_ColorBySpeedModule, "ColorBySpeedModule");
        m_ColorBySpeedModule->CheckConsistency();
        transfer.Transfer(*m_CollisionModule, "CollisionModule");
        m_CollisionModule->CheckConsistency();
        transfer.Transfer(*m_TriggerModule, "TriggerModule");
        m_TriggerModule->CheckConsistency();
        transfer.Transfer(*m_SubModule, "SubModule");
        transfer.Transfer(*m_LightsModule, "LightsModule");
        m_LightsModule->CheckConsistency();
        transfer.Transfer(*m_TrailModule, "TrailModule");
        m_TrailModule->CheckConsistency();
    }
    if constexpr (TransferFunction::IsReading())
    {
        // The closed-form fast-forward stays off until the next restart by Play.
        m_State->canSimulateProcedurally = CanSimulateProcedurally();
        m_State->proceduralBlocked = true;
        // Only recorded here; FinishUpdate tells the transform later. The flag also keeps the
        // update from completing inside the job.
        if (m_Settings->scalingMode != scalingModeBefore)
            m_State->scalingModeChanged = true;
    }
    if constexpr (TransferFunction::IsConvertingReader())
    {
        // Version-1 data kept the inherit velocity in the initial module: a positive value becomes
        // an enabled inherit-velocity module with that constant.
        if (transfer.IsStoredVersionAtMost(1) && m_InitialModule->inheritVelocity > 0.0f)
        {
            m_InheritVelocityModule->SetEnabled(true);
            m_InheritVelocityModule->curve.minMaxState = kMMCScalar;
            m_InheritVelocityModule->curve.scalar = m_InitialModule->inheritVelocity;
            m_InheritVelocityModule->curve.BuildOptimizedCurves();
        }
    }
}

SK_IMPLEMENT_OBJECT_SERIALIZE(ParticleSystem)

// --- Class ---------------------------------------------------------------------------------------

namespace
{
// Runs both halves of a frame update back to back, so the systems of a newly loaded scene are
// updated without waiting for the two loop phases.
void RunFrameUpdateAfterSceneLoad()
{
    if (ParticleSystemManager* manager = GetParticleSystemManager())
    {
        manager->ScheduleFrameUpdate();
        manager->FinishFrameUpdate();
    }
}

// Starts the updates in the first of two loop phases. FinishFrameUpdatePhase collects them in the
// second, and the work between the two can overlap with the jobs.
void ScheduleFrameUpdatePhase()
{
    if (ParticleSystemManager* manager = GetParticleSystemManager())
        manager->ScheduleFrameUpdate();
}

void FinishFrameUpdatePhase()
{
    if (ParticleSystemManager* manager = GetParticleSystemManager())
        manager->FinishFrameUpdate();
}
} // namespace

// Sets up what all particle systems share. The manager comes first, because the loop phases and
// the scene callback installed below ask for it.
void ParticleSystem::InitializeClass()
{
    // Data stored under the old field name "speed" is read into simulationSpeed, so the rename has
    // to stay for as long as such data is to load.
    RegisterAllowedFieldRename("ParticleSystem", "speed", "simulationSpeed");
    CreateParticleSystemManager();
    MessageHandler& handler = GetMessageHandler();
    handler.RegisterMessageCallback(
        *GetTypeStatic(), kOnTransformChanged,
        &MessageMemberCallback<ParticleSystem, &ParticleSystem::OnTransformChangedMessage>,
        kOnTransformChanged.parameterType);
    handler.RegisterMessageCallback(
        *GetTypeStatic(), kOnDidModifyMeshDelete,
        &MessageMemberCallback<ParticleSystem, &ParticleSystem::OnMeshDeletedMessage>,
        kOnDidModifyMeshDelete.parameterType);
    handler.RegisterMessageCallback(
        *GetTypeStatic(), kOnDidModifyMesh,
        &MessageMemberCallback<ParticleSystem, &ParticleSystem::OnMeshChangedMessage>,
        kOnDidModifyMesh.parameterType);
    handler.RegisterMessageCallback(
        *GetTypeStatic(), kOnBecameVisible,
        &MessageMemberCallback<ParticleSystem, &ParticleSystem::OnBecameVisibleMessage>,
        kOnBecameVisible.parameterType);
    handler.RegisterMessageCallback(
        *GetTypeStatic(), kOnBecameInvisible,
        &MessageMemberCallback<ParticleSystem, &ParticleSystem::OnBecameInvisibleMessage>,
        kOnBecameInvisible.parameterType);
    // Each phase has a single slot, so this replaces whatever was there before.
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    loop.slots[kPlayerLoopParticlesUpdate] = &ScheduleFrameUpdatePhase;
    loop.slots[kPlayerLoopParticlesFinish] = &FinishFrameUpdatePhase;
    EngineCallbacks::Get().levelLoaded.Register(&RunFrameUpdateAfterSceneLoad);
    CreateParticleSystemPropertyBinding();
}

// Takes the callbacks and phases away before the manager is destroyed, so that none of them runs
// during its destruction.
void ParticleSystem::CleanupClass()
{
    EngineCallbacks::Get().levelLoaded.Unregister(&RunFrameUpdateAfterSceneLoad);
    EngineCallbacks::Get().lightCulling.Unregister(&ParticleLightsCullingCallback);
    DestroyParticleSystemPropertyBinding();
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    // Clears the slot only if it still holds this file's function; one installed later by other
    // code stays in place.
    if (loop.slots[kPlayerLoopParticlesUpdate] == &ScheduleFrameUpdatePhase)
        loop.slots[kPlayerLoopParticlesUpdate] = nullptr;
    if (loop.slots[kPlayerLoopParticlesFinish] == &FinishFrameUpdatePhase)
        loop.slots[kPlayerLoopParticlesFinish] = nullptr;
    DestroyParticleSystemManager();
}

void RegisterClass_ParticleSystem()
{
    // Hands InitializeClass and CleanupClass to the type system as a pair. The description is
    // completed before RegisterType receives it.
    TypeRegistrationDesc desc = DescribeObjectClass<ParticleSystem>(
        ClassID::ParticleSystem, false,
        {&ParticleSystem::InitializeClass, nullptr, &ParticleSystem::CleanupClass});
    // Both classes sit outside the base component's namespace.
    desc.init.classNamespace = "";
    desc.init.registrationFlag = true;
    GetTypeManager().RegisterType(desc);
}
