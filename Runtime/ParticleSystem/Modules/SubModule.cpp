/*
 * Keeps the list of systems that emit on particle events and drives the birth events.
 * ListSubEmitters reduces the entries to live, distinct targets grouped by event, and
 * FillSubEmitterRecord prepares one target and its record on the main thread. Update then reads
 * the birth records from the runtime state, so they must be filled before it runs. It works out
 * how long each particle has been emitting and hands that to TriggerSubEmitter. Entries hold
 * instance ids, which become PPtr only while being transferred.
 */
#include "Runtime/ParticleSystem/Modules/SubModule.h"
#include "Runtime/Serialize/EngineSerializeTraits.h"
#include "Runtime/Serialize/TransferInstantiation.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Math/Rand.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleModuleHelpers.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

namespace
{
// Gives null for id 0, for an object that no longer exists, and for a system without a game object
// or with an inactive one, so callers need a single test.
ParticleSystem* ResolveActive(int32_t instanceID)
{
    ParticleSystem* system = instanceID != 0 ? LiveObjectOfID<ParticleSystem>(instanceID) : nullptr;
    if (system == nullptr)
        return nullptr;
    const GameObject* gameObject = system->GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive() ? system : nullptr;
}
} // namespace

void SubModule::Reset()
{
    SetEnabled(false);
    subEmitters.clear();
    // The list keeps one placeholder entry instead of being empty; GetSubEmitterCount reports that
    // placeholder as 0.
    subEmitters.push_back(SubEmitterData());
}

size_t SubModule::GetSubEmitterCount() const
{
    // Only a single-entry list is checked for a live target. With two or more entries the
    // unresolved ones are counted too.
    if (subEmitters.size() == 1 && LiveObjectOfID<ParticleSystem>(subEmitters[0].emitter) == nullptr)
        return 0;
    return subEmitters.size();
}

int32_t SubModule::ListSubEmitters(dynamic_array<ParticleSystem*>& systems,
                                   dynamic_array<int32_t>* properties, int32_t& birthCount,
                                   int32_t& collisionCount, int32_t& deathCount) const
{
    systems.clear();
    if (properties != nullptr)
        properties->clear();
    // The outputs are cleared before the enabled test, so a disabled module leaves empty lists and
    // zero counts, not the caller's old values.
    birthCount = collisionCount = deathCount = 0;
    if (!GetEnabled())
        return 0;
    // Holds pointers into subEmitters, which stays unchanged for the whole call, so sorting does
    // not move the entries themselves.
    dynamic_array<const SubEmitterData*> kept(kMemTempAlloc);
    kept.reserve(subEmitters.size());
    for (const SubEmitterData& entry : subEmitters)
        if (ResolveActive(entry.emitter) != nullptr)
            kept.push_back(&entry);
    // Sorting by type makes each event's targets contiguous, so the three counts are enough to
    // find the groups in systems. It also puts duplicates side by side, which lets the loop below
    // compare with just the previous entry. Properties take no part: entries differing only there
    // count as duplicates and one survives.
    std::sort(kept.begin(), kept.end(),
              [](const SubEmitterData* a, const SubEmitterData* b)
              { return a->type != b->type ? a->type < b->type : a->emitter < b->emitter; });
    const SubEmitterData* previous = nullptr;
    for (const SubEmitterData* entry : kept)
    {
        if (previous != nullptr && previous->type == entry->type && previous->emitter == entry->emitter)
            continue;
        previous = entry;
        systems.push_back(ResolveActive(entry->emitter));
        if (properties != nullptr)
            properties->push_back(entry->properties);
        // Any type other than birth or collision is counted as death, so the three counts add up
        // to the size of systems.
        if (entry->type == kSubEmitterBirth)
            ++birthCount;
        else if (entry->type == kSubEmitterCollision)
            ++collisionCount;
        else
            ++deathCount;
    }
    return int32_t(systems.size());
}

void SubModule::FillSubEmitterRecord(SubEmitterRecord& record, ParticleSystem& target, int32_t properties)
{
    // The record points at the target's own emission module and does not copy it, so the target
    // must outlive the record's use.
    record.emission = &target.GetEmissionModule();
    record.properties = properties;
    record.targetInstanceID = target.GetInstanceID();
    ParticleSystemRuntimeState& state = target.GetState();
    state.stopEmitting = true;
    state.proceduralBlocked = true;
    state.isSubEmitter = true;
    target.EnsureOptionalArrays();
    // Needs the target's worldToLocal as it stands now, so that transform has to be current before
    // the call.
    if (target.GetShapeModule().GetEnabled())
        target.GetShapeModule().PrepareUpdate(state.worldToLocal);
}

void SubModule::Update(const ParticleSystemSettings& settings, ParticleSystemRuntimeState& state,
                       ParticleArrays& particles, size_t from, size_t to, float dt)
{
    to = std::min(to, particles.GetParticleCount());
    uint32_t generatorState[4];
    // Read once, before any request is made; its first word seeds the timing of each particle
    // below.
    state.emission.random.GetState(generatorState);
    for (int32_t k = 0; k < state.birthSubEmitterCount; ++k)
    {
        const SubEmitterRecord& record = state.subEmitterRecords[size_t(k)];
        if (record.emission == nullptr)
            continue;
        const float rate = record.emission->rateOverTime.scalar + record.emission->rateOverDistance.scalar;
        // At most the first two birth targets have a stored accumulator per particle, and only if
        // the arrays were set up for them. The others rebuild theirs from the age on each pass.
        const bool kept = k < 2 && k < particles.subEmitterAccumulatorCount;
        for (size_t i = from; i < to; ++i)
        {
            const float inverse = particles.invStartLifetime[i];
            // Age in seconds: agePercent 50 with an inverse lifetime of 0.25 (4 seconds) gives 0.5
            // / 0.25 = 2. An inverse of 0 has no finite lifetime to scale by and gives age 0.
            const float age = inverse > 0.0f ? 0.01f * particles.agePercent[i] / inverse : 0.0f;
            const float e = age - record.startDelay;
            // The start is inclusive and the cycle limit exclusive. The negated form also skips a
            // NaN.
            if (!(e >= 0.0f && e < record.cycleLimit))
                continue;
            EmissionState timing;
            timing.spacing = 0.0f;
            if (kept)
                timing.accumulator = particles.subEmitterAccumulator[k][i];
            else
            {
                // The fraction of a particle still owed at this time, assuming a constant rate: e
                // = 1.3 at rate 2 gives 2.6 emitted, so the accumulator is 0.6.
                const float emitted = e * rate;
                timing.accumulator = emitted - std::floor(emitted);
            }
            // The same seed is set for every particle and target in this pass, so the draws do not
            // depend on how many particles came before.
            timing.random.SetSeed(generatorState[0]);
            TriggerSubEmitter(timing, *record.emission, settings, state, particles, kSubEmitterBirth, k, i, e,
                              dt, record.cycleLimit);
            // Stores back what TriggerSubEmitter left in the accumulator, so the next step carries
            // on from that fraction.
            if (kept)
                particles.subEmitterAccumulator[k][i] = timing.accumulator;
        }
    }
}

template <class TransferFunction> void SubEmitterData::Transfer(TransferFunction& transfer)
{
    // The stored form is an object reference while the field is a plain id. Assigning it back
    // after the transfer lets a reader take the loaded target; a writer gets its own id again.
    PPtr<ParticleSystem> target(emitter);
    transfer.Transfer(target, "emitter");
    emitter = target.GetInstanceID();
    transfer.Transfer(type, "type");
    transfer.Transfer(properties, "properties");
}

template <class TransferFunction> void SubModule::Transfer(TransferFunction& transfer)
{
    // The emitters are references to other systems: the remapper visits them.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        for (SubEmitterData& entry : subEmitters)
        {
            PPtr<ParticleSystem> emitter(entry.emitter);
            transfer.Transfer(emitter, "emitter");
            entry.emitter = emitter.GetInstanceID();
        }
    }
    else
    {
        transfer.SetVersion(2);
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(subEmitters, "subEmitters");
        if constexpr (TransferFunction::IsConvertingReader())
        {
            // Stored version 1 named six fixed targets: two per event type.
            if (transfer.IsStoredVersionAtMost(1))
            {
                static const char* const kLegacyNames[6] = {"subEmitterBirth",     "subEmitterBirth1",
                                                            "subEmitterCollision", "subEmitterCollision1",
                                                            "subEmitterDeath",     "subEmitterDeath1"};
                // Drops what the current-format read left, so the list holds only the old fields'
                // targets.
                subEmitters.clear();
                for (int k = 0; k < 6; ++k)
                {
                    PPtr<ParticleSystem> target;
                    transfer.Transfer(target, kLegacyNames[k]);
                    // Unset targets are skipped. The index pairs map to types by k / 2: 0 and 1
                    // are birth, 2 and 3 collision, 4 and 5 death. Old entries inherit no
                    // properties.
                    if (transfer.DidReadLastProperty() && target.GetInstanceID() != 0)
                        subEmitters.push_back(SubEmitterData{target.GetInstanceID(), int32_t(k / 2), 0});
                }
                // Restores the placeholder entry that Reset also provides.
                if (subEmitters.empty())
                    subEmitters.push_back(SubEmitterData());
            }
        }
    }
}

SK_INSTANTIATE_TRANSFER(SubEmitterData)
SK_INSTANTIATE_TRANSFER(SubModule)
