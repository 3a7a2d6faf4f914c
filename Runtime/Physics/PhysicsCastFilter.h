#pragma once
// CastFilter: the engine's filter of the physics kit's scene queries. Pre-filter: no shape, a
// trigger while triggers are not hit, a shape whose rigid body does not detect collisions, a shape
// whose collider ignores the collider the query names (filter word1), or a layer outside the mask
// answer no hit; the rest answer the configured hit type. Post-filter: hits at distance 0 (a query
// that starts inside a shape) answer no hit.
//
// Thread rules: main thread (during a query).
#include <cstdint>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/Rigidbody.h"

class CastFilter : public physkit::QueryFilterCallback
{
public:
    CastFilter(physkit::QueryHitType type, uint32_t layerMask, bool hitTriggers)
        : m_Type(type), m_LayerMask(layerMask), m_HitTriggers(hitTriggers)
    {
    }

    physkit::QueryHitType preFilter(const physkit::FilterData& queryData, const physkit::Shape* shape,
                                    const physkit::RigidActor* actor, uint16_t&) override
    {
        if (shape == nullptr)
            return physkit::QueryHitType::eNONE;
        if ((shape->getFlags() & physkit::eTRIGGER_SHAPE) != 0 && !m_HitTriggers)
            return physkit::QueryHitType::eNONE;
        if (actor != nullptr && actor->isRigidDynamic() && actor->userData != nullptr &&
            !static_cast<const Rigidbody*>(actor->userData)->GetDetectCollisions())
            return physkit::QueryHitType::eNONE;
        const physkit::FilterData data = shape->getQueryFilterData();
        if (queryData.word1 != 0)
        {
            if (const Collider* collider = static_cast<const Collider*>(shape->userData))
            {
                if (collider->IsIgnoring(int32_t(queryData.word1)))
                    return physkit::QueryHitType::eNONE;
            }
        }
        if ((m_LayerMask & (1u << (data.word0 & 31))) == 0)
            return physkit::QueryHitType::eNONE;
        return m_Type;
    }

    physkit::QueryHitType postFilter(const physkit::FilterData&, const physkit::SweepHit& hit) override
    {
        return hit.distance > 0.0f ? m_Type : physkit::QueryHitType::eNONE;
    }

private:
    physkit::QueryHitType m_Type;
    uint32_t m_LayerMask;
    bool m_HitTriggers;
};
