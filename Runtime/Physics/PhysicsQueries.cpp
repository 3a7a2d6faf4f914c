// The physics manager's ray casts and box overlaps over the kit's scene, with the engine's cast
// filter: layer mask, trigger rule, rigid bodies that do not detect collisions, ignored colliders,
// and no ray hits at distance 0.
#include <limits>
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsCastFilter.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"

namespace
{
constexpr uint16_t kRayHitFlags =
    physkit::eHIT_POSITION | physkit::eHIT_NORMAL | physkit::eHIT_DISTANCE | physkit::eHIT_UV;
// Rays ask for both filter stages, unlike the box overlap further down, which requests the
// post-filter alone.
constexpr uint16_t kRayQueryFlags =
    physkit::eQUERY_STATIC | physkit::eQUERY_DYNAMIC | physkit::eQUERY_PREFILTER | physkit::eQUERY_POSTFILTER;

// The box overlap's filter: the kit asks no pre-filter of this query (query flags 11), so the
// post-filter applies the cast filter's rules itself and gathers each collider that passes by
// instance id, reporting nothing back to the kit.
class PostFilteredUserCollector final : public CastFilter
{
public:
    PostFilteredUserCollector(uint32_t layerMask, bool hitTriggers)
        : CastFilter(physkit::QueryHitType::eTOUCH, layerMask, hitTriggers)
    {
    }

    physkit::QueryHitType postFilter(const physkit::FilterData& queryData,
                                     const physkit::SweepHit& hit) override
    {
        // preFilter wants somewhere to write hit flags. The overlap has no use for them, so this
        // local is dropped.
        uint16_t flags = 0;
        if (hit.shape != nullptr &&
            preFilter(queryData, hit.shape, hit.actor, flags) != physkit::QueryHitType::eNONE)
        {
            // Adds one id for each passing shape without looking for duplicates. Shapes that carry
            // no collider are left out.
            if (const Collider* collider = static_cast<const Collider*>(hit.shape->userData))
                found.push_back(collider->GetInstanceID());
        }
        // Rejecting every shape keeps the query going: the caller's touch buffer has room for a
        // single entry, and nothing is ever counted against it.
        return physkit::QueryHitType::eNONE;
    }

    // Ids and not pointers, because a collider may be gone by the time its turn comes in
    // OverlapBoxWithCallback.
    dynamic_array<int32_t> found{kMemTempAlloc};
};

// Replaces an infinite distance with the largest finite float, so the kit gets a finite length.
// Every other value passes through unchanged.
float QueryDistance(float maxDistance)
{
    return maxDistance == std::numeric_limits<float>::infinity() ? std::numeric_limits<float>::max()
                                                                 : maxDistance;
}

// Copies a kit hit into the engine's form. The collider is a borrowed pointer taken from the
// shape's user data, and stays null if the hit names no shape.
PhysicsRaycastHit ConvertHit(const physkit::RaycastHit& kitHit)
{
    PhysicsRaycastHit hit;
    hit.collider = kitHit.shape != nullptr ? static_cast<Collider*>(kitHit.shape->userData) : nullptr;
    hit.point = FromKit(kitHit.position);
    hit.normal = FromKit(kitHit.normal);
    hit.faceID = kitHit.faceIndex;
    hit.distance = kitHit.distance;
    hit.uv = Vector2f(kitHit.u, kitHit.v);
    return hit;
}

physkit::Vec3 ToKitVector(const Vector3f& v)
{
    return physkit::Vec3(v.x, v.y, v.z);
}

// Appends each block of touches to the caller's list, which must outlive the query because only a
// reference is held.
class CollectTouches final : public physkit::RaycastTouchCallback
{
public:
    explicit CollectTouches(dynamic_array<PhysicsRaycastHit>& hits) : m_Hits(hits) {}
    bool processTouches(const physkit::RaycastHit* touches, uint32_t count) override
    {
        // Reserves on top of the present size, since earlier blocks of the same query may already
        // be in the list.
        m_Hits.reserve(m_Hits.size() + count);
        for (uint32_t i = 0; i < count; ++i)
            m_Hits.push_back(ConvertHit(touches[i]));
        // True asks the kit to go on with the next block. Stopping here would limit RaycastAll to
        // the size of its touch buffer.
        return true;
    }

private:
    dynamic_array<PhysicsRaycastHit>& m_Hits;
};
} // namespace

// 0 follows the manager's setting, 2 includes triggers whatever that setting is, and any other
// value, such as 1, leaves them out.
bool PhysicsManager::QueriesHitTriggers(int32_t queryTriggerInteraction) const
{
    return queryTriggerInteraction == 0 ? m_QueriesHitTriggers : queryTriggerInteraction == 2;
}

// Writes hit only when it returns true; after a miss, or without a scene, the caller's value is
// untouched.
bool PhysicsManager::Raycast(const Vector3f& origin, const Vector3f& unitDirection, float maxDistance,
                             PhysicsRaycastHit& hit, int32_t layerMask, int32_t queryTriggerInteraction)
{
    const physkit::Scene* scene = GetPhysicsScene();
    if (scene == nullptr)
        return false;
    CastFilter filter(physkit::QueryHitType::eBLOCK, uint32_t(layerMask),
                      QueriesHitTriggers(queryTriggerInteraction));
    physkit::RaycastHit kitHit;
    const uint16_t hitFlags = kRayHitFlags | (m_QueriesHitBackfaces ? physkit::eHIT_MESH_BOTH_SIDES : 0);
    if (!scene->raycast(ToKitVector(origin), ToKitVector(unitDirection), QueryDistance(maxDistance), kitHit,
                        hitFlags, physkit::FilterData(), kRayQueryFlags, &filter) ||
        kitHit.shape == nullptr)
        return false;
    hit = ConvertHit(kitHit);
    return true;
}

// Answers only whether something is in the way. It asks for any hit and no hit details, so kitHit
// must not be read for a position or a nearest shape.
bool PhysicsManager::RaycastTest(const Vector3f& origin, const Vector3f& unitDirection, float maxDistance,
                                 int32_t layerMask, int32_t queryTriggerInteraction)
{
    const physkit::Scene* scene = GetPhysicsScene();
    if (scene == nullptr)
        return false;
    CastFilter filter(physkit::QueryHitType::eBLOCK, uint32_t(layerMask),
                      QueriesHitTriggers(queryTriggerInteraction));
    physkit::RaycastHit kitHit;
    return scene->raycast(ToKitVector(origin), ToKitVector(unitDirection), QueryDistance(maxDistance), kitHit,
                          0, physkit::FilterData(), kRayQueryFlags | physkit::eQUERY_ANY_HIT, &filter);
}

// Returns the manager's own list by reference. The next call clears and refills it, so a caller
// that needs the hits for longer, or casts again while walking them, has to copy them first.
const dynamic_array<PhysicsRaycastHit>& PhysicsManager::RaycastAll(const Vector3f& origin,
                                                                   const Vector3f& unitDirection,
                                                                   float maxDistance, int32_t layerMask,
                                                                   int32_t queryTriggerInteraction)
{
    // Emptied before the scene check, so a call without a scene answers an empty list and not the
    // previous hits.
    m_RaycastAllHits.clear();
    const physkit::Scene* scene = GetPhysicsScene();
    if (scene == nullptr)
        return m_RaycastAllHits;
    // The filter answers touch where Raycast answers block, which is what sends every accepted
    // shape through CollectTouches.
    CastFilter filter(physkit::QueryHitType::eTOUCH, uint32_t(layerMask),
                      QueriesHitTriggers(queryTriggerInteraction));
    CollectTouches collect(m_RaycastAllHits);
    const uint16_t hitFlags = kRayHitFlags | (m_QueriesHitBackfaces ? physkit::eHIT_MESH_BOTH_SIDES : 0);
    // m_QueryTouchBuffer is only the block the kit fills between calls of processTouches. Its size
    // does not limit the number of hits returned.
    scene->raycastTouches(ToKitVector(origin), ToKitVector(unitDirection), QueryDistance(maxDistance),
                          m_QueryTouchBuffer.data(), uint32_t(m_QueryTouchBuffer.size()), collect, nullptr,
                          hitFlags, physkit::FilterData(), kRayQueryFlags, &filter);
    return m_RaycastAllHits;
}

// Works in two steps: the overlap gathers ids, and the callbacks run once the query has ended. The
// callback's code therefore does not run in the middle of a scene query.
void PhysicsManager::OverlapBoxWithCallback(const Vector3f& centre, const Vector3f& halfExtents,
                                            const Quaternionf& rotation, int32_t layerMask,
                                            int32_t queryTriggerInteraction,
                                            IPhysicsColliderCallback& callback)
{
    const physkit::Scene* scene = GetPhysicsScene();
    if (scene == nullptr)
        return;
    PostFilteredUserCollector collector(uint32_t(layerMask), QueriesHitTriggers(queryTriggerInteraction));
    physkit::OverlapHit touch;
    scene->overlap(physkit::BoxGeometry(ToKitVector(halfExtents)), ToKitTransform(centre, rotation), &touch,
                   1, physkit::FilterData(),
                   physkit::eQUERY_STATIC | physkit::eQUERY_DYNAMIC | physkit::eQUERY_POSTFILTER, &collector);
    // The callback may destroy colliders: each one is looked up again before its call.
    for (int32_t id : collector.found)
    {
        if (Collider* collider = LiveObjectOfID<Collider>(id))
            callback.OnCollider(*collider);
    }
}
