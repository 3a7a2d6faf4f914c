#pragma once
// SubModule: the systems that emit when particles are born, collide or die.
// Constructed disabled, then Reset gives every member its default and sets enabled (false).
// Read by the particle update job; changed on the main thread only after the jobs completed.
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

class ParticleArrays;
class ParticleSystem;
struct ParticleSystemRuntimeState;
struct ParticleSystemSettings;
struct SubEmitterRecord;

enum SubEmitterType : int32_t
{
    kSubEmitterBirth = 0,
    kSubEmitterCollision = 1,
    kSubEmitterDeath = 2,
};

// Inherited properties of a sub-emitter entry.
enum SubEmitterProperty : int32_t
{
    kSubEmitterInheritColor = 1,
    kSubEmitterInheritSize = 2,
    kSubEmitterInheritRotation = 4,
};

// One sub-emitter entry: the target system (instance id), the event and the inherited properties.
// Stored as "emitter" (PPtr<ParticleSystem>), "type" and "properties" (int).
struct SubEmitterData
{
    int32_t emitter = 0;
    int32_t type = kSubEmitterBirth;
    int32_t properties = 0;

    static const char* GetTypeString() { return "SubEmitterData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

class SubModule : public ParticleSystemModule
{
public:
    SubModule() { Reset(); }

    // Disabled; one empty entry.
    void Reset();
    // The number of entries; a list of one entry whose emitter does not resolve counts 0.
    size_t GetSubEmitterCount() const;
    // The entries whose system exists and whose game object is active, sorted by type, then
    // instance id, duplicates (same type and system) dropped: birth targets first, then collision,
    // then death. Writes the systems (and the properties when `properties` is not null) and the
    // three group sizes; returns their sum (0 when the module is disabled). Main thread.
    int32_t ListSubEmitters(dynamic_array<ParticleSystem*>& systems, dynamic_array<int32_t>* properties,
                            int32_t& birthCount, int32_t& collisionCount, int32_t& deathCount) const;
    // Fills the record for one target and marks the target as a sub-emitter (it stops emitting by
    // itself and leaves the procedural mode); the target's optional arrays follow its modules and
    // its shape module is prepared. Main thread.
    static void FillSubEmitterRecord(SubEmitterRecord& record, ParticleSystem& target, int32_t properties);
    // The birth pass over the particles [from, to) with the step dt: every particle that lives
    // past a birth target's start delay and within its cycle limit records a birth request.
    static void Update(const ParticleSystemSettings& settings, ParticleSystemRuntimeState& state,
                       ParticleArrays& particles, size_t from, size_t to, float dt);

    static const char* GetTypeString() { return "SubModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    dynamic_array<SubEmitterData> subEmitters{kMemDynamicArray};
};
