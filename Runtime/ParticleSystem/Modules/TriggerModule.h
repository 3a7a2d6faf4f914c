#pragma once
// TriggerModule: reports or kills the particles inside, outside, entering or leaving up to six
// colliders. Constructed disabled, then Reset gives every member its default and sets enabled
// (false). Read by the particle update job; changed on the main thread only after the jobs
// completed. The colliders are resolved on the main thread before the job (PrepareColliders).
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

class Object;
class ParticleArrays;
struct ParticleSystemRuntimeState;
struct ParticleSystemSettings;

// The smallest radius scale a stored trigger module keeps.
constexpr float kMinTriggerRadiusScale = 0.01f;

// What a trigger situation does to its particles.
enum TriggerAction : int32_t
{
    kTriggerIgnore = 0,
    kTriggerKill = 1,
    kTriggerCallback = 2,
};

// The particle arrays' trigger lists, by situation.
enum TriggerList : int32_t
{
    kTriggerListInside = 0,
    kTriggerListOutside = 1,
    kTriggerListEnter = 2,
    kTriggerListExit = 3,
};

class TriggerModule : public ParticleSystemModule
{
public:
    TriggerModule() { Reset(); }

    // inside kill, the other three ignore, radiusScale 1; the collider references stay.
    void Reset();

    // Main thread, before the update: the first 3D collider and the first 2D collider (with the 2D
    // physics) of each referenced live object's game object (the same collider may appear twice);
    // references without one are skipped.
    void PrepareColliders();
    // Forgets the colliders when the update is completed.
    void ReleaseColliders()
    {
        m_Colliders.clear();
        m_Colliders2D.clear();
    }
    // The trigger pass over [from, particle count) after the step dt moved them: the inside and
    // outside lists are rebuilt, enter and exit gather over the update; kill sets the age to 100.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                ParticleArrays& particles, size_t from, float dt);

    // radiusScale at least 0.01 (NaN included).
    void CheckConsistency();
    static const char* GetTypeString() { return "TriggerModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    int32_t collisionShapeIDs[6]{};
    int32_t inside = kTriggerKill;
    int32_t outside = kTriggerIgnore;
    int32_t enter = kTriggerIgnore;
    int32_t exit = kTriggerIgnore;
    float radiusScale = 1.0f;

private:
    dynamic_array<Object*> m_Colliders{kMemDynamicArray};
    dynamic_array<Object*> m_Colliders2D{kMemDynamicArray};
};
