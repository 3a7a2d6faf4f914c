// The particle system's batches through the raycast slot: sphere sweeps of four particles per
// record against the shapes one broad-phase overlap of the whole batch found (at most the
// candidate limit, height fields kept at the end), and the touch test of the trigger module
// against a list of colliders. Each record's four columns are rejected together by their bounds
// before any sweep.
#include <algorithm>
#include <cmath>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsCastFilter.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModuleInterface.h"
#include "Runtime/Physics/Rigidbody.h"

namespace
{
// Margin in world units added to the batch box and to every shape box. StrictlyOverlap rejects
// boxes that only touch, so the margin lets a sphere resting exactly on a shape still reach the
// sweep.
constexpr float kParticleBoundsGrowth = 1e-5f;

// An axis-aligned box in world space. The default is a single point at the origin, which is what
// BatchBox hands back when there are no records.
struct ParticleBox
{
    Vector3f minimum{0.0f, 0.0f, 0.0f};
    Vector3f maximum{0.0f, 0.0f, 0.0f};
};

// Compares with strict signs on all three axes, so boxes that share just a face are apart: x
// ranges 0..1 and 1..2 fail because 1 < 1 is false. A NaN bound makes its comparison false, so
// such a box is rejected as well.
bool StrictlyOverlap(const ParticleBox& a, const ParticleBox& b)
{
    return a.minimum.x < b.maximum.x && b.minimum.x < a.maximum.x && a.minimum.y < b.maximum.y &&
           b.minimum.y < a.maximum.y && a.minimum.z < b.maximum.z && b.minimum.z < a.maximum.z;
}

// Bounds the whole path of one particle: the box around start and end, widened by the radius. With
// startX 1, endX 3 and radius 0.5 the x range is 0.5 to 3.5. Taking the smaller and larger end per
// axis makes the direction of travel irrelevant.
ParticleBox ColumnBox(const ParticleBatchRecord& record, int column)
{
    const float r = record.radius[column];
    ParticleBox box;
    box.minimum = Vector3f(std::min(record.startX[column], record.endX[column]) - r,
                           std::min(record.startY[column], record.endY[column]) - r,
                           std::min(record.startZ[column], record.endZ[column]) - r);
    box.maximum = Vector3f(std::max(record.startX[column], record.endX[column]) + r,
                           std::max(record.startY[column], record.endY[column]) + r,
                           std::max(record.startZ[column], record.endZ[column]) + r);
    return box;
}

// The box of every column's start and end (columns beyond the particle count included), grown by
// the largest radius and then by 1e-5.
ParticleBox BatchBox(const ParticleBatchRecord* records, int32_t recordCount)
{
    ParticleBox box;
    if (recordCount <= 0)
        return box;
    // Seeded from a real point and not from the zero box, otherwise the origin would be part of
    // every batch and a batch far away would query a huge region.
    box.minimum = box.maximum = Vector3f(records[0].startX[0], records[0].startY[0], records[0].startZ[0]);
    float radius = 0.0f;
    for (int32_t r = 0; r < recordCount; ++r)
        for (int c = 0; c < 4; ++c)
        {
            const ParticleBatchRecord& record = records[r];
            for (const Vector3f& p : {Vector3f(record.startX[c], record.startY[c], record.startZ[c]),
                                      Vector3f(record.endX[c], record.endY[c], record.endZ[c])})
            {
                box.minimum = Vector3f(std::min(box.minimum.x, p.x), std::min(box.minimum.y, p.y),
                                       std::min(box.minimum.z, p.z));
                box.maximum = Vector3f(std::max(box.maximum.x, p.x), std::max(box.maximum.y, p.y),
                                       std::max(box.maximum.z, p.z));
            }
            radius = std::max(radius, record.radius[c]);
        }
    // The radius is added once, after all points are in, so every side is grown by the largest
    // radius even if the outermost particle is smaller. A largest radius of 0.5 gives 0.50001 per
    // side. The box can be too large but does not cut a sphere off.
    const float grow = radius + kParticleBoundsGrowth;
    box.minimum -= Vector3f(grow, grow, grow);
    box.maximum += Vector3f(grow, grow, grow);
    return box;
}

// Chains the shape's local pose onto the actor's: the local offset is turned by the actor's
// rotation and then added to its position. An actor at (10, 0, 0) turned 180 degrees about Y puts
// a shape with offset (0, 0, 1) at (10, 0, -1). The rotation product is normalised again to remove
// rounding drift.
physkit::Transform ShapeWorldPose(const physkit::Shape& shape, const physkit::RigidActor& actor)
{
    const physkit::Transform global = actor.getGlobalPose();
    const physkit::Transform local = shape.getLocalPose();
    const Quaternionf q = FromKit(global.q);
    const Vector3f p = FromKit(global.p) + RotateVectorByQuat(q, FromKit(local.p));
    return ToKitTransform(p, NormalizeSafe(q * FromKit(local.q)));
}

// Turns the centre and extents of GetShapeWorldBounds back into corners. The extents already carry
// the 1e-5 margin, so none is added here.
ParticleBox ShapeBox(const physkit::Shape& shape, const physkit::RigidActor& actor)
{
    Vector3f centre, extents;
    PhysicsManager::GetShapeWorldBounds(shape, actor, centre, extents);
    ParticleBox box;
    box.minimum = centre - extents;
    box.maximum = centre + extents;
    return box;
}

// The batch overlap's filter: the shapes the cast filter accepts are gathered into two bounded
// lists (height fields apart), and the kit is told of none.
class CollectBroadphaseTerrain final : public CastFilter
{
public:
    CollectBroadphaseTerrain(uint32_t layerMask, bool hitTriggers, physkit::OverlapHit* buffer,
                             int32_t capacity)
        : CastFilter(physkit::QueryHitType::eTOUCH, layerMask, hitTriggers), m_Buffer(buffer),
          m_Capacity(capacity), m_HeightFields(kMemTempAlloc)
    {
        // Reserved for the full capacity up front. preFilter stops adding at that count, so the
        // list does not have to grow while the query is running.
        m_HeightFields.reserve(size_t(capacity));
    }

    physkit::QueryHitType preFilter(const physkit::FilterData& queryData, const physkit::Shape* shape,
                                    const physkit::RigidActor* actor, uint16_t& flags) override
    {
        // The cast filter has the first say, so a shape it refuses takes no slot in either list.
        if (CastFilter::preFilter(queryData, shape, actor, flags) == physkit::QueryHitType::eNONE)
            return physkit::QueryHitType::eNONE;
        physkit::OverlapHit hit;
        hit.shape = const_cast<physkit::Shape*>(shape);
        hit.actor = const_cast<physkit::RigidActor*>(actor);
        if (shape->getGeometryType() == physkit::GeometryType::eHEIGHTFIELD)
        {
            // Each list is bounded by the full capacity on its own. Together they may hold more
            // than the buffer does, and Finish settles which ones stay.
            if (int32_t(m_HeightFields.size()) < m_Capacity)
                m_HeightFields.push_back(hit);
        }
        else if (m_Ordinary < m_Capacity)
            m_Buffer[m_Ordinary++] = hit;
        return physkit::QueryHitType::eNONE;
    }

    // Height fields from the last slot backwards over the ordinary shapes; answers the count.
    int32_t Finish()
    {
        // When both lists together exceed the capacity, height fields win. With capacity 4, three
        // ordinary shapes and two height fields, count is min(5, 4) = 4; the height fields go to
        // slots 3 and 2, and the ordinary shape in slot 2 is overwritten. With capacity 8 the
        // count is 5 and nothing is lost.
        const int32_t count = std::min(m_Ordinary + int32_t(m_HeightFields.size()), m_Capacity);
        for (size_t i = 0; i < m_HeightFields.size(); ++i)
            m_Buffer[count - 1 - int32_t(i)] = m_HeightFields[i];
        return count;
    }

private:
    physkit::OverlapHit* m_Buffer;
    int32_t m_Capacity;
    int32_t m_Ordinary = 0;
    dynamic_array<physkit::OverlapHit> m_HeightFields;
};

// Rounds up to whole records of four: 4 particles need one record, 5 need (5 + 3) / 4 = 2. Zero
// and negative counts give no records.
int32_t RecordCount(int32_t particleCount)
{
    return particleCount > 0 ? (particleCount + 3) / 4 : 0;
}

Vector3f Start(const ParticleBatchRecord& record, int c)
{
    return Vector3f(record.startX[c], record.startY[c], record.startZ[c]);
}

Vector3f End(const ParticleBatchRecord& record, int c)
{
    return Vector3f(record.endX[c], record.endY[c], record.endZ[c]);
}

physkit::Vec3 ParticleToKit(const Vector3f& v)
{
    return physkit::Vec3(v.x, v.y, v.z);
}
} // namespace

// Corners 0 and 2 on an axis give centre 1 and extent 1.00001. The margin also gives flat shapes
// some thickness, and both particle batches rely on it through ShapeBox.
void PhysicsManager::GetShapeWorldBounds(const physkit::Shape& shape, const physkit::RigidActor& actor,
                                         Vector3f& centre, Vector3f& extents)
{
    const physkit::GeometryHolder geometry = shape.getGeometry();
    const physkit::Bounds3 bounds =
        physkit::GetWorldBounds(geometry.any(), ShapeWorldPose(shape, actor), 1.0f);
    const Vector3f minimum = FromKit(bounds.minimum), maximum = FromKit(bounds.maximum);
    centre = (minimum + maximum) * 0.5f;
    extents = (maximum - minimum) * 0.5f +
              Vector3f(kParticleBoundsGrowth, kParticleBoundsGrowth, kParticleBoundsGrowth);
}

// Appends at most one hit per particle to hits, in record and column order, and does not clear
// what the list already holds. One overlap gathers the candidates, their boxes discard records and
// then single pairs, and only the pairs left over are swept.
void PhysicsRaycast::BatchSweepParticles(const ParticleBatchRecord* records, int32_t particleCount,
                                         dynamic_array<ParticleCollisionHit>& hits, uint32_t layerMask,
                                         bool includeDynamic, int32_t maxCandidates,
                                         int32_t queryTriggerInteraction, bool interiorCollisions)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    const physkit::Scene* scene = GetPhysicsScene();
    if (manager == nullptr || scene == nullptr || maxCandidates < 1 || records == nullptr)
        return;
    const int32_t recordCount = RecordCount(particleCount);
    const ParticleBox batch = BatchBox(records, recordCount);
    dynamic_array<physkit::OverlapHit> candidates(kMemTempAlloc);
    dynamic_array<ParticleBox> candidateBoxes(kMemTempAlloc);
    candidates.resize_uninitialized(size_t(maxCandidates));
    // The collector writes straight into the storage of candidates, so that array must not be
    // resized before Finish has run.
    CollectBroadphaseTerrain collect(layerMask, manager->QueriesHitTriggers(queryTriggerInteraction),
                                     candidates.data(), maxCandidates);
    const Vector3f centre = (batch.minimum + batch.maximum) * 0.5f;
    const Vector3f half = (batch.maximum - batch.minimum) * 0.5f;
    const uint16_t flags = physkit::eQUERY_STATIC | physkit::eQUERY_PREFILTER |
                           (includeDynamic ? uint16_t(physkit::eQUERY_DYNAMIC) : uint16_t(0));
    // No hit buffer is passed because the filter itself gathers the shapes. The query's own result
    // is therefore ignored, and the count comes from Finish.
    scene->overlap(physkit::BoxGeometry(ParticleToKit(half)), physkit::Transform(ParticleToKit(centre)),
                   nullptr, 0, physkit::FilterData(), flags, &collect);
    const int32_t found = collect.Finish();
    if (found == 0)
        return;
    candidates.resize_uninitialized(size_t(found));
    // Built in the same order as candidates, so index i names the same shape in both arrays. The
    // sweep loop depends on that.
    for (const physkit::OverlapHit& candidate : candidates)
        candidateBoxes.push_back(ShapeBox(*candidate.shape, *candidate.actor));

    const uint16_t hitFlags =
        interiorCollisions ? uint16_t(physkit::eHIT_POSITION | physkit::eHIT_NORMAL | physkit::eHIT_MTD)
                           : uint16_t(physkit::eHIT_POSITION | physkit::eHIT_NORMAL | physkit::eHIT_DISTANCE |
                                      physkit::eHIT_MTD);
    // The limit a hit's distance must exceed. Without interior collisions it is 0, so a sphere
    // that already overlaps a shape at its start gives no hit. With them it is -1: a distance of 0
    // or -0.2 counts, while -1.5 is still dropped.
    const float countedAbove = interiorCollisions ? -1.0f : 0.0f;
    for (int32_t r = 0; r < recordCount; ++r)
    {
        const ParticleBatchRecord& record = records[r];
        ParticleBox columns[4];
        bool anyOverlap = false;
        for (int c = 0; c < 4; ++c)
        {
            columns[c] = ColumnBox(record, c);
            // One overlapping column keeps the whole record. The other columns are tested again by
            // themselves before their sweeps, so they cost only the box comparisons.
            for (const ParticleBox& box : candidateBoxes)
                anyOverlap |= StrictlyOverlap(columns[c], box);
        }
        if (!anyOverlap)
            continue;
        for (int c = 0; c < 4; ++c)
        {
            // The last record may be padded. With 5 particles, a column carrying index 5 or more
            // stands for no particle and must not produce a hit.
            if (record.indices[c] >= particleCount)
                continue;
            const Vector3f start = Start(record, c);
            const Vector3f segment = End(record, c) - start;
            const float length = Magnitude(segment);
            // A particle that moved no more than 1e-6 is swept as standing still, with zero
            // direction and zero distance. This avoids dividing by a length near zero.
            const Vector3f direction = length > 1e-6f ? segment / length : Vector3f(0.0f, 0.0f, 0.0f);
            const float distance = length > 1e-6f ? length : 0.0f;
            // The floor keeps the kit's sphere from having a zero or negative radius. The column
            // box and the reported point go on using the record's own radius.
            const physkit::SphereGeometry sphere(std::max(record.radius[c], 1e-7f));
            int32_t winner = -1;
            physkit::SweepHit best;
            float bestSquared = 0.0f;
            for (int32_t i = 0; i < found; ++i)
            {
                if (!StrictlyOverlap(columns[c], candidateBoxes[size_t(i)]))
                    continue;
                const physkit::Shape& shape = *candidates[size_t(i)].shape;
                // The overlap may have let triggers in, depending on the trigger rule, but a
                // trigger shape does not stop a particle.
                if ((shape.getFlags() & physkit::eTRIGGER_SHAPE) != 0)
                    continue;
                physkit::SweepHit hit;
                if (!physkit::SweepGeometry(
                        ParticleToKit(direction), distance, sphere, physkit::Transform(ParticleToKit(start)),
                        shape.getGeometry().any(), ShapeWorldPose(shape, *candidates[size_t(i)].actor), hit,
                        hitFlags) ||
                    !(hit.distance > countedAbove))
                    continue;
                // The nearest hit is chosen by the distance from the start centre to the contact
                // position, not by the sweep distance. On a tie the earlier candidate stays, so an
                // ordinary shape beats a height field, which sits at the end. Non-finite positions
                // are passed over, as they could not be compared.
                const float squared = SqrMagnitude(FromKit(hit.position) - start);
                if (!std::isfinite(squared) || (winner >= 0 && !(squared < bestSquared)))
                    continue;
                winner = i;
                best = hit;
                bestSquared = squared;
            }
            if (winner < 0)
                continue;
            const physkit::Shape& shape = *candidates[size_t(winner)].shape;
            const Collider* collider = static_cast<const Collider*>(shape.userData);
            ParticleCollisionHit out;
            out.particleIndex = record.indices[c];
            out.start = start;
            out.direction = direction;
            // For a sphere that began in contact the normal is rebuilt as the direction from the
            // contact position to the start centre. If those two are within 1e-5 of each other
            // there is no usable direction, and straight up is taken.
            if (best.distance > 0.0f)
                out.normal = FromKit(best.normal);
            else
            {
                const Vector3f away = start - FromKit(best.position);
                const float awayLength = Magnitude(away);
                out.normal = awayLength > 1e-5f ? away / awayLength : Vector3f(0.0f, 1.0f, 0.0f);
            }
            // Moves the contact off the surface by the radius and a hair more, to where the
            // sphere's centre belongs. A contact at height 0 with an upward normal and radius 0.5
            // gives 0.500001.
            out.point = FromKit(best.position) + out.normal * (record.radius[c] + 1e-6f);
            out.colliderInstanceID = collider != nullptr ? collider->GetInstanceID() : 0;
            const Rigidbody* body = collider != nullptr ? collider->GetAttachedRigidbody() : nullptr;
            // A collider without a body reports its own id here too, so the two ids are equal for
            // static geometry. Both are 0 if the shape has no collider.
            out.rigidbodyInstanceID = body != nullptr ? body->GetInstanceID() : out.colliderInstanceID;
            hits.push_back(out);
        }
    }
}

// Writes 1 or 0 per column: whether the swept sphere touches one of the given colliders. Unlike
// the particle sweep it has no test of the column's index and no trigger test, so padding columns
// get a result and trigger shapes count.
void PhysicsRaycast::BatchTouchColliders(ParticleTouchBatchRecord* records, int32_t particleCount,
                                         const dynamic_array<Object*>& colliders)
{
    const int32_t recordCount = RecordCount(particleCount);
    if (records == nullptr || recordCount == 0)
        return;
    // BatchBox needs the particle records side by side, while here each is embedded in a larger
    // record with its results. Hence the copy.
    dynamic_array<ParticleBatchRecord> particles(kMemTempAlloc);
    for (int32_t r = 0; r < recordCount; ++r)
        particles.push_back(records[r].particles);
    const ParticleBox batch = BatchBox(particles.data(), recordCount);
    // What the sweeps need from a collider, worked out once, since the same pose and box serve
    // every column of every record. The shape pointer is borrowed for the length of the call.
    struct Kept
    {
        const physkit::Shape* shape;
        physkit::Transform pose;
        ParticleBox box;
    };
    dynamic_array<Kept> kept(kMemTempAlloc);
    for (Object* object : colliders)
    {
        const Collider* collider =
            object != nullptr && object->Is<Collider>() ? static_cast<Collider*>(object) : nullptr;
        if (collider == nullptr || collider->GetShape() == nullptr ||
            collider->GetGameObjectPtr() == nullptr || !collider->GetGameObject().IsActive())
            continue;
        const physkit::Shape& shape = *collider->GetShape();
        const ParticleBox box = ShapeBox(shape, *shape.getActor());
        if (StrictlyOverlap(box, batch))
            kept.push_back({&shape, ShapeWorldPose(shape, *shape.getActor()), box});
    }
    for (int32_t r = 0; r < recordCount; ++r)
    {
        ParticleTouchBatchRecord& record = records[r];
        ParticleBox columns[4];
        bool anyOverlap = false;
        for (int c = 0; c < 4; ++c)
        {
            // Cleared before the early continue below, so a record that overlaps nothing still
            // ends with zeros and not with results of an earlier call.
            record.results[c] = 0;
            columns[c] = ColumnBox(record.particles, c);
            for (const Kept& k : kept)
                anyOverlap |= StrictlyOverlap(columns[c], k.box);
        }
        if (!anyOverlap)
            continue;
        for (int c = 0; c < 4; ++c)
        {
            const Vector3f start = Start(record.particles, c);
            const Vector3f segment = End(record.particles, c) - start;
            const float length = Magnitude(segment);
            const Vector3f direction = length > 1e-6f ? segment / length : Vector3f(0.0f, 0.0f, 0.0f);
            const physkit::SphereGeometry sphere(std::max(record.particles.radius[c], 1e-7f));
            for (const Kept& k : kept)
            {
                if (!StrictlyOverlap(columns[c], k.box))
                    continue;
                physkit::SweepHit hit;
                // No hit details are requested because only the yes or no is used. There is no
                // test on distance either, so a particle that starts inside a shape counts as
                // touching.
                if (physkit::SweepGeometry(ParticleToKit(direction), length > 1e-6f ? length : 0.0f, sphere,
                                           physkit::Transform(ParticleToKit(start)),
                                           k.shape->getGeometry().any(), k.pose, hit, 0))
                {
                    record.results[c] = 1;
                    // One touching collider settles the column, so the order of the list affects
                    // the cost but not the result.
                    break;
                }
            }
        }
    }
}
