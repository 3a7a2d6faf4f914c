#pragma once
// IParticleSystemControl: what the script bindings change of a particle system component. The
// particle system core offers it through its module slot: the interface it stores with
// SetIParticleSystem (ModuleInterfaces.h) derives from this one, and GetParticleSystemControl
// answers it (null when the slot is empty or holds a core without these operations).
//
// Every operation takes an engine object the caller has checked with IsParticleSystem. Main
// thread only; a change waits for the particle jobs first (SyncJobs).
#include <cstdint>
#include "Runtime/Player/ParticleSystemInterface.h"

class MinMaxCurve;
class Object;
struct ParticleCollisionEvent;
struct ParticleRecord;

// Simulate options.
enum ParticleSystemSimulateOptions : uint32_t
{
    kParticleSimulateFixedTimeStep = 1,
    // Stop, clear and play again (without prewarming) before advancing.
    kParticleSimulateRestart = 2,
};

// Stop behaviours: 0 also clears the live particles, 1 lets them live on.
enum ParticleSystemStopBehavior : int32_t
{
    kParticleStopEmittingAndClear = 0,
    kParticleStopEmitting = 1,
};

class IParticleSystemControl : public IParticleSystem
{
public:
    virtual bool IsParticleSystem(const Object& object) const = 0;

    // Waits for pending particle update jobs and finishes the update of every system; with
    // postUpdate also runs the post-update step.
    virtual void SyncJobs(bool postUpdate) = 0;

    // The read-only settings.
    virtual float GetDuration(Object& system) = 0;
    virtual void SetSimulationSpeed(Object& system, float speed) = 0;
    virtual void SetPlayOnAwake(Object& system, bool playOnAwake) = 0;

    // The initial module's curves and the emission module's flag.
    virtual MinMaxCurve& GetStartSpeed(Object& system) = 0;
    virtual MinMaxCurve& GetStartSize(Object& system) = 0;
    virtual void SetEmissionEnabled(Object& system, bool enabled) = 0;
    // Sets the changed flag of the system's runtime state.
    virtual void MarkStateChanged(Object& system) = 0;

    // options: ParticleSystemSimulateOptions bits. Then advances by t seconds.
    virtual void Simulate(Object& system, float t, uint32_t options) = 0;
    // Starts emitting when the system's game object is active.
    virtual void Play(Object& system, bool autoPrewarm) = 0;
    // Marks the system stopped; stop behaviour 0, or a system without live particles, also clears.
    virtual void Stop(Object& system, int32_t stopBehavior) = 0;
    // Removes all particles and resets the emission state.
    virtual void Clear(Object& system) = 0;

    // The collision events of the last update (world space, sorted by body).
    virtual int32_t GetCollisionEventCount(Object& system) = 0;
    // Copies into out[0 .. capacity) the events whose collider's game object has the instance id
    // gameObjectID, every event when it is the system's own game object; returns the number copied.
    virtual int32_t CopyCollisionEvents(Object& system, int32_t gameObjectID, ParticleCollisionEvent* out,
                                        int32_t capacity) = 0;
    // The trigger lists (0 inside, 1 outside, 2 enter, 3 exit; any other list is empty) as
    // particle records: the count, and a copy of the first `capacity` into out.
    virtual int32_t GetTriggerParticleCount(Object& system, int32_t list) = 0;
    virtual int32_t CopyTriggerParticles(Object& system, int32_t list, ParticleRecord* out, int32_t capacity) = 0;
    // Writes records[0 .. count) back to the first count particles of the list: position,
    // velocity, colour and remaining lifetime (as the age; none left kills the particle at the next
    // update). Entries beyond the list, or naming a particle that no longer exists, are skipped.
    virtual void SetTriggerParticles(Object& system, int32_t list, const ParticleRecord* records, int32_t count) = 0;
};

IParticleSystemControl* GetParticleSystemControl();
