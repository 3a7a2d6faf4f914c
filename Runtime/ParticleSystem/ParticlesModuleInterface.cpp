/*
 * Serves the particle interface by forwarding each request to the ParticleSystem behind the given
 * Object. Calls that touch particle arrays or change settings first complete the outstanding jobs
 * through SyncAll, because those jobs may still be working on the same data. The object is then
 * cast and read or changed in place. Event and trigger copies fill a caller's buffer up to its
 * capacity and return how many entries they wrote. Installing and removing share one pointer to
 * the module that sits in the engine's slot.
 */
#include <algorithm>
#include <cstdint>
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemPropertyBinding.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticlesModule.h"
#include "Runtime/Player/ModuleInterfaces.h"

namespace
{
// The instance allocated by InstallParticlesModule, or null while none is installed.
ParticlesModule* s_Installed = nullptr;

// The cast is not checked at run time, so the object must already be known to be a ParticleSystem;
// IsParticleSystem answers that.
ParticleSystem& AsSystem(Object& object)
{
    return static_cast<ParticleSystem&>(object);
}

// Without a manager there are no jobs to complete, so the call does nothing.
void SyncAll()
{
    if (ParticleSystemManager* manager = GetParticleSystemManager())
        manager->SyncJobs(true);
}
} // namespace

void ParticlesModule::PrepareForRender()
{
    SyncAll();
}

bool ParticlesModule::IsParticleSystem(const Object& object) const
{
    return object.Is<ParticleSystem>();
}

// The argument is ignored: the manager is given true whatever the caller passes.
void ParticlesModule::SyncJobs(bool)
{
    SyncAll();
}

float ParticlesModule::GetDuration(Object& system)
{
    return AsSystem(system).GetSettings().lengthInSec;
}

void ParticlesModule::SetSimulationSpeed(Object& system, float speed)
{
    SyncAll();
    AsSystem(system).GetSettings().simulationSpeed = speed;
}

void ParticlesModule::SetPlayOnAwake(Object& system, bool playOnAwake)
{
    SyncAll();
    // The whole group of nested systems plays on awake or not.
    SetParticleSystemPlayOnAwake(AsSystem(system), playOnAwake);
}

// Returns the component's own curve, so edits through the reference take effect directly. The jobs
// are completed at the time of this call only, not at a later write through a kept reference.
MinMaxCurve& ParticlesModule::GetStartSpeed(Object& system)
{
    SyncAll();
    return AsSystem(system).GetInitialModule().startSpeed;
}

MinMaxCurve& ParticlesModule::GetStartSize(Object& system)
{
    SyncAll();
    return AsSystem(system).GetInitialModule().startSize;
}

void ParticlesModule::SetEmissionEnabled(Object& system, bool enabled)
{
    SyncAll();
    AsSystem(system).GetEmissionModule().SetEnabled(enabled);
}

void ParticlesModule::MarkStateChanged(Object&) {}

void ParticlesModule::Simulate(Object& system, float t, uint32_t options)
{
    SyncAll();
    AsSystem(system).Simulate(t, options);
}

void ParticlesModule::Play(Object& system, bool autoPrewarm)
{
    SyncAll();
    AsSystem(system).Play(autoPrewarm);
}

void ParticlesModule::Stop(Object& system, int32_t stopBehavior)
{
    SyncAll();
    AsSystem(system).Stop(stopBehavior);
}

void ParticlesModule::Clear(Object& system)
{
    SyncAll();
    AsSystem(system).Clear();
}

int32_t ParticlesModule::GetCollisionEventCount(Object& system)
{
    SyncAll();
    // The size is limited before narrowing, so a huge array cannot turn into a negative count.
    return int32_t(std::min<size_t>(AsSystem(system).GetParticles().collisionEvents.size(), INT32_MAX));
}

// Copies events in array order. The system's own game object ID selects every event; another ID
// selects only the events whose collider belongs to that game object.
int32_t ParticlesModule::CopyCollisionEvents(Object& object, int32_t gameObjectID, ParticleCollisionEvent* out,
                                             int32_t capacity)
{
    SyncAll();
    ParticleSystem& system = AsSystem(object);
    const GameObject* own = system.GetGameObjectPtr();
    const bool every = own != nullptr && own->GetInstanceID() == gameObjectID;
    const ParticleArray<ParticleCollisionEvent>& events = system.GetParticles().collisionEvents;
    int32_t copied = 0;
    for (size_t i = 0; i < events.size() && copied < capacity; ++i)
    {
        if (!every)
        {
            // An ID that resolves to no object, or to something that is not a component, has no
            // owner and its event is skipped.
            const Object* collider = Object::IDToPointer(events[i].colliderInstanceID);
            const GameObject* owner = collider != nullptr && collider->Is<Vexel::Component>()
                                          ? static_cast<const Vexel::Component*>(collider)->GetGameObjectPtr()
                                          : nullptr;
            if (owner == nullptr || owner->GetInstanceID() != gameObjectID)
                continue;
        }
        out[copied++] = events[i];
    }
    return copied;
}

namespace
{
// Valid lists are 0 to 3; other numbers give null, which the callers treat as an empty list.
const ParticleArray<uint32_t>* ListedTriggerParticles(ParticleSystem& system, int32_t list)
{
    return list >= 0 && list < 4 ? &system.GetParticles().triggerLists[list] : nullptr;
}
} // namespace

int32_t ParticlesModule::GetTriggerParticleCount(Object& system, int32_t list)
{
    SyncAll();
    const ParticleArray<uint32_t>* indices = ListedTriggerParticles(AsSystem(system), list);
    return indices != nullptr ? int32_t(std::min<size_t>(indices->size(), INT32_MAX)) : 0;
}

int32_t ParticlesModule::CopyTriggerParticles(Object& object, int32_t list, ParticleRecord* out, int32_t capacity)
{
    SyncAll();
    ParticleSystem& system = AsSystem(object);
    const ParticleArray<uint32_t>* indices = ListedTriggerParticles(system, list);
    if (indices == nullptr)
        return 0;
    const ParticleArrays& particles = system.GetParticles();
    int32_t copied = 0;
    for (size_t k = 0; k < indices->size() && copied < capacity; ++k)
    {
        const uint32_t i = (*indices)[k];
        // A listed index can lie past the live count and is skipped without leaving a gap. With 5
        // particles, the list {2, 9, 4} yields the records of 2 and 4 and returns 2.
        if (i >= particles.GetParticleCount())
            continue;
        ParticleRecord& record = out[copied++];
        record.rotationalSpeed = Vector3f(0.0f, 0.0f, 0.0f);
        CopyParticleToRecord(particles, &record, 1, i);
    }
    return copied;
}

void ParticlesModule::SetTriggerParticles(Object& object, int32_t list, const ParticleRecord* records, int32_t count)
{
    SyncAll();
    ParticleSystem& system = AsSystem(object);
    const ParticleArray<uint32_t>* indices = ListedTriggerParticles(system, list);
    if (indices == nullptr)
        return;
    ParticleArrays& particles = system.GetParticles();
    // A negative count is taken as 0, and records beyond the end of the list are ignored.
    const size_t n = std::min(indices->size(), size_t(std::max(count, 0)));
    for (size_t k = 0; k < n; ++k)
    {
        const uint32_t i = (*indices)[k];
        if (i >= particles.GetParticleCount())
            continue;
        const ParticleRecord& record = records[k];
        for (int a = 0; a < 3; ++a)
        {
            particles.position[a][i] = record.position[a];
            particles.velocity[a][i] = record.velocity[a];
        }
        particles.color[i] = record.color;
        // The age that leaves the given seconds; none left (or NaN) is beyond the end of life, so
        // the next update removes it. An immortal particle (no inverse) keeps its age.
        const float inverse = particles.invStartLifetime[i];
        // For a 5 second life the inverse is 0.2, so 2 seconds left give an age of (1 - 2 * 0.2) *
        // 100 = 60 percent. With 8 seconds left the result would be -60 and is held at 0.
        if (!(record.remainingLifetime > 0.0f))
            particles.agePercent[i] = std::max(particles.agePercent[i], kParticleKilledAgePercent);
        else if (inverse > 0.0f)
            particles.agePercent[i] = std::max((1.0f - record.remainingLifetime * inverse) * 100.0f, 0.0f);
    }
}

void InstallParticlesModule()
{
    // A second call keeps the module that is already in place.
    if (s_Installed != nullptr)
        return;
    s_Installed = SK_NEW(ParticlesModule, kMemParticles)();
    SetIParticleSystem(s_Installed);
}

void RemoveParticlesModule()
{
    if (s_Installed == nullptr)
        return;
    // The slot is cleared only if it still holds this module, so a different one stays. This comes
    // before the deletion, so the slot does not point at freed memory.
    if (GetIParticleSystem() == s_Installed)
        SetIParticleSystem(nullptr);
    SK_DELETE(s_Installed, kMemParticles);
    s_Installed = nullptr;
}
