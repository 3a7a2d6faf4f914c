/*
 * Sorts particles by whether the path of their last step touched a collider, then lists them by
 * index or ends their life according to four configured actions. PrepareColliders turns the stored
 * instance IDs into collider pointers, which Update reads and ReleaseColliders drops, so the calls
 * belong in that order. Update packs the particles into records of four lanes, hands these to the
 * 3D and 2D physics, and compares each result with the trigger bit kept from the pass before.
 * Those bits and the four index lists live in ParticleArrays, not in the module.
 */
#include "Runtime/ParticleSystem/Modules/TriggerModule.h"
#include <algorithm>
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/TypeManager.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Player/PhysicsInterface.h"
#include "Runtime/Player/RaycastInterface.h"
#include "Runtime/Serialize/TransferInstantiation.h"

namespace
{
constexpr int32_t kColliderPersistentTypeID = 56;
// A kill here removes nothing, so indices stay valid during the pass. The sweep in ParticleArrays
// takes ages above 100, so the particle goes once its age has moved past this value.
constexpr float kTriggerKillAgePercent = 100.0f;

void AppendIndex(ParticleArray<uint32_t>& list, uint32_t value)
{
    const size_t n = list.size();
    // Capacity grows 32, 64, 128 and so on, because reserve_exact adds no slack of its own and
    // growing by one would reallocate on each append.
    if (n == list.capacity())
        list.reserve_exact(n == 0 ? 32 : n * 2);
    list.resize_uninitialized(n + 1);
    list[n] = value;
}
} // namespace

void TriggerModule::Reset()
{
    SetEnabled(false);
    inside = kTriggerKill;
    outside = kTriggerIgnore;
    enter = kTriggerIgnore;
    exit = kTriggerIgnore;
    radiusScale = 1.0f;
}

void TriggerModule::CheckConsistency()
{
    // The negated comparison is also true for NaN, which a plain "less than" test would let
    // through.
    if (!(radiusScale >= kMinTriggerRadiusScale))
        radiusScale = kMinTriggerRadiusScale;
}

void TriggerModule::PrepareColliders()
{
    // Cleared before the enabled check, so a disabled module holds no pointers from an earlier
    // update.
    m_Colliders.clear();
    m_Colliders2D.clear();
    if (!GetEnabled())
        return;
    const RTTI* colliderType = GetTypeManager().FindTypeByPersistentID(kColliderPersistentTypeID);
    // The 2D colliders exist only with the 2D physics.
    const RTTI* collider2DType = GetIPhysics2D() != nullptr ? GetTypeManager().FindTypeByName("Collider2D") : nullptr;
    if (colliderType == nullptr && collider2DType == nullptr)
        return;
    for (int32_t id : collisionShapeIDs)
    {
        // An ID of 0 means an empty slot and is not looked up.
        Object* object = id != 0 ? LiveObjectOfID<Object>(id) : nullptr;
        Vexel::Component* component = object != nullptr && object->Is<Vexel::Component>()
                                          ? static_cast<Vexel::Component*>(object)
                                          : nullptr;
        GameObject* gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr;
        // A reference may name the game object itself instead of one of its components; both lead
        // to the same collider query.
        if (gameObject == nullptr && object != nullptr && object->Is<GameObject>())
            gameObject = static_cast<GameObject*>(object);
        if (gameObject == nullptr)
            continue;
        if (colliderType != nullptr)
            if (Vexel::Component* collider = gameObject->QueryComponentByType(*colliderType))
                m_Colliders.push_back(collider);
        if (collider2DType != nullptr)
            if (Vexel::Component* collider = gameObject->QueryComponentByType(*collider2DType))
                m_Colliders2D.push_back(collider);
    }
}

void TriggerModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                           ParticleArrays& p, size_t from, float dt)
{
    // Enter and exit are left alone here because they collect over several passes; ClearParticles
    // empties them along with the other two.
    p.triggerLists[kTriggerListInside].clear();
    p.triggerLists[kTriggerListOutside].clear();
    const size_t count = p.GetParticleCount();
    if (from >= count || (inside == 0 && outside == 0 && enter == 0 && exit == 0))
        return;
    // Only these actions need to know where a particle was before. Killing on enter does not: a
    // particle found inside dies whether or not it was inside earlier.
    const bool tracks = enter == kTriggerCallback || exit == kTriggerKill || exit == kTriggerCallback;
    p.SetUsesTriggerBits(tracks);
    IRaycast* raycast = m_Colliders.empty() ? nullptr : GetIRaycast();
    IPhysics2D* physics2D = m_Colliders2D.empty() ? nullptr : GetIPhysics2D();
    if (raycast == nullptr && physics2D == nullptr)
    {
        // No collider: the particles that were inside have left.
        if (tracks)
        {
            // Runs from 0 and not from `from`, because ClearAll below drops the bits of the older
            // particles too and their exits would otherwise be lost.
            for (size_t i = 0; i < count && i < p.triggerBits.BitCount(); ++i)
            {
                if (!p.triggerBits.Get(uint32_t(i)))
                    continue;
                if (exit == kTriggerCallback)
                    AppendIndex(p.triggerLists[kTriggerListExit], uint32_t(i));
                else if (exit == kTriggerKill)
                    p.agePercent[i] = kTriggerKillAgePercent;
            }
            p.triggerBits.ClearAll();
        }
        return;
    }
    const size_t n = count - from;
    dynamic_array<ParticleTouchBatchRecord> blocks(kMemTempAlloc);
    // Rounds up to whole records of four: 5 particles need (5 + 3) / 4 = 2 records, which is 8
    // lanes.
    blocks.resize_initialized((n + 3) / 4, ParticleTouchBatchRecord{});
    const bool world = settings.moveWithTransform == 1;
    const float half = radiusScale * 0.5f;
    for (size_t k = 0; k < blocks.size() * 4; ++k)
    {
        ParticleBatchRecord& block = blocks[k / 4].particles;
        const int lane = int(k % 4);
        // Spare lanes of the last record repeat its first particle, which is always a real one, so
        // they hold valid numbers. With n = 5, lanes 5 to 7 read particle from + (5 / 4) * 4 =
        // from + 4.
        const size_t i = k < n ? from + k : from + (k / 4) * 4;
        const Vector3f position(p.position[0][i], p.position[1][i], p.position[2][i]);
        const Vector3f v(p.velocity[0][i] + p.animatedVelocity[0][i], p.velocity[1][i] + p.animatedVelocity[1][i],
                         p.velocity[2][i] + p.animatedVelocity[2][i]);
        // The position has already been moved by this step, so going back by the full velocity,
        // animated part included, gives the point where the step began. Testing the segment
        // catches a particle that crossed a thin collider within one step.
        Vector3f start = position - v * dt;
        Vector3f end = position;
        // The physics works in world space; particles simulated in local space are converted
        // first.
        if (!world)
        {
            start = state.localToWorld.MultiplyPoint3(start);
            end = state.localToWorld.MultiplyPoint3(end);
        }
        float size = p.size[0][i];
        // With separate sizes per axis the largest one decides the radius. A size of 2 with
        // radiusScale 0.5 gives 2 * 0.25 = 0.5.
        if (p.uses3DSize)
            size = std::max({size, p.size[1][i], p.size[2][i]});
        // Spare lanes carry the index n, one past the real range 0 to n - 1, which tells them
        // apart from particles.
        block.indices[lane] = k < n ? int32_t(k) : int32_t(n);
        block.startX[lane] = start.x;
        block.startY[lane] = start.y;
        block.startZ[lane] = start.z;
        block.endX[lane] = end.x;
        block.endY[lane] = end.y;
        block.endZ[lane] = end.z;
        block.radius[lane] = size * half;
    }
    // A particle is inside when either physics finds it inside one of its colliders.
    if (raycast != nullptr)
        raycast->BatchTouchColliders(blocks.data(), int32_t(n), m_Colliders);
    if (physics2D != nullptr)
        physics2D->BatchTouchColliders(blocks.data(), int32_t(n), m_Colliders2D);
    for (size_t k = 0; k < n; ++k)
    {
        const size_t i = from + k;
        const bool now = (blocks[k / 4].results[k % 4] & 1) != 0;
        // Without tracking, or past the end of the bits, a particle counts as having been outside.
        const bool was = tracks && i < p.triggerBits.BitCount() && p.triggerBits.Get(uint32_t(i));
        if (inside == kTriggerCallback && now)
            AppendIndex(p.triggerLists[kTriggerListInside], uint32_t(i));
        if (outside == kTriggerCallback && !now)
            AppendIndex(p.triggerLists[kTriggerListOutside], uint32_t(i));
        if (enter == kTriggerCallback && now && !was)
            AppendIndex(p.triggerLists[kTriggerListEnter], uint32_t(i));
        if (exit == kTriggerCallback && !now && was)
            AppendIndex(p.triggerLists[kTriggerListExit], uint32_t(i));
        if (exit == kTriggerKill && !now && was)
            p.agePercent[i] = kTriggerKillAgePercent;
        // Stored for the next pass, where it becomes `was`.
        if (tracks && i < p.triggerBits.BitCount())
            p.triggerBits.Set(uint32_t(i), now);
        if ((inside == kTriggerKill || enter == kTriggerKill) && now)
            p.agePercent[i] = kTriggerKillAgePercent;
        if (outside == kTriggerKill && !now)
            p.agePercent[i] = kTriggerKillAgePercent;
    }
}

template <class TransferFunction> void TriggerModule::Transfer(TransferFunction& transfer)
{
    static const char* const kShapeNames[6] = {"collisionShape0", "collisionShape1", "collisionShape2",
                                               "collisionShape3", "collisionShape4", "collisionShape5"};
    // A remapping pass visits only the object references, so the plain values are skipped.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        for (int k = 0; k < 6; ++k)
        {
            // The IDs are stored as plain integers. Wrapping each in a PPtr lets the transfer
            // treat it as a reference, and the ID is copied back because reading or remapping may
            // have changed it.
            PPtr<Vexel::Component> shape(collisionShapeIDs[k]);
            transfer.Transfer(shape, kShapeNames[k]);
            collisionShapeIDs[k] = shape.GetInstanceID();
        }
    }
    else
    {
        ParticleSystemModule::Transfer(transfer);
        for (int k = 0; k < 6; ++k)
        {
            PPtr<Vexel::Component> shape(collisionShapeIDs[k]);
            transfer.Transfer(shape, kShapeNames[k]);
            collisionShapeIDs[k] = shape.GetInstanceID();
        }
        transfer.Transfer(inside, "inside");
        transfer.Transfer(outside, "outside");
        transfer.Transfer(enter, "enter");
        transfer.Transfer(exit, "exit");
        transfer.Transfer(radiusScale, "radiusScale");
        transfer.Align();
    }
}

SK_INSTANTIATE_TRANSFER(TriggerModule)
