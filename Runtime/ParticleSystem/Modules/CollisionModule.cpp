/*
 * Finds particles that touched a plane or the physics world during a step and makes them bounce,
 * slow down, age or die. PreparePlanes builds world planes from live transforms,
 * PlanesToSimulationSpace converts them for a step, and Update then runs one detection pass
 * followed by Respond. Detection only fills a temporary list of CollisionCandidate, and Respond
 * alone writes positions, velocities and ages. In world mode at a quality other than 0, a limited
 * window of particles is swept per step and the others are answered from collisionCache. The query
 * cursor and the ray budget live in the runtime state and carry over from call to call.
 */
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/ParticleSystem/Modules/SubModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleModuleHelpers.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Player/PhysicsInterface.h"
#include "Runtime/Player/RaycastInterface.h"
#include "Runtime/Serialize/EngineSerializeTraits.h"
#include "Runtime/Serialize/TransferInstantiation.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// Reset, CheckConsistency and the read of old scalars change a curve through here, so that
// BuildOptimizedCurves follows each change of the scalar.
void SetCollisionScalar(MinMaxCurve& curve, float scalar)
{
    curve.scalar = scalar;
    curve.BuildOptimizedCurves();
}

// Divides the plane by its normal's largest absolute component before normalising, so that very
// small or large normals keep their precision.
void NormalizePlaneRobust(CollisionPlane& plane)
{
    Vector3f& n = plane.normal;
    const float largest = std::max({std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)});
    // A zero normal leaves the plane unchanged, since the division below would have no valid
    // result.
    if (!(largest > 0.0f))
        return;
    float scale = 1.0f / largest;
    const Vector3f scaled = n * scale;
    const float length = std::sqrt(scaled.x * scaled.x + scaled.y * scaled.y + scaled.z * scaled.z);
    // The distance is multiplied by the same factor as the normal, so the plane keeps its points.
    // For example, normal (0, 2, 0) with distance -6 becomes (0, 1, 0) with -3, and both describe
    // y = 3.
    scale /= length;
    n = n * scale;
    plane.distance *= scale;
}

// Size counts as a diameter, so callers pass half of radiusScale: size 2 at scale 1 gives radius
// 1. The second and third size arrays are read only when uses3DSize is set, and then the largest
// axis decides.
float ParticleRadius(const ParticleArrays& p, size_t i, float halfScale)
{
    float size = p.size[0][i];
    if (p.uses3DSize)
        size = std::max({size, p.size[1][i], p.size[2][i]});
    return size * halfScale;
}

// Detection and response work with this sum; Respond takes the animated part off again before it
// writes the velocity back.
Vector3f TotalVelocity(const ParticleArrays& p, size_t i)
{
    return Vector3f(p.velocity[0][i] + p.animatedVelocity[0][i], p.velocity[1][i] + p.animatedVelocity[1][i],
                    p.velocity[2][i] + p.animatedVelocity[2][i]);
}

Vector3f Position(const ParticleArrays& p, size_t i)
{
    return Vector3f(p.position[0][i], p.position[1][i], p.position[2][i]);
}

template <class T> void AppendEvent(ParticleArray<T>& list, const T& value)
{
    const size_t n = list.size();
    // Capacity doubles from 1 to 2, 4, 8, so appending many events costs few reallocations. Growth
    // may move the elements, so the value must not be a reference into this list.
    if (n == list.capacity())
        list.reserve_exact(n == 0 ? 1 : n * 2);
    list.resize_uninitialized(n + 1);
    list[n] = value;
}

// The normal turned by the rotation part of the matrix (orthonormalised); unrotated when the
// matrix's first two axes are degenerate.
Vector3f RotateNormal(const Matrix4x4f& m, const Vector3f& normal)
{
    Vector3f a = m.MultiplyVector3(Vector3f(1, 0, 0));
    Vector3f b = m.MultiplyVector3(Vector3f(0, 1, 0));
    const float la = Magnitude(a);
    if (!(la > 1e-30f))
        return normal;
    a = a / la;
    // Removing the part of the second axis that lies along the first keeps the two perpendicular
    // even when the matrix shears.
    b = b - a * Dot(a, b);
    const float lb = Magnitude(b);
    if (!(lb > 1e-30f))
        return normal;
    b = b / lb;
    // The third axis comes from the cross product instead of the matrix, so the result is a pure
    // rotation: a scale of (2, 3, 4) returns the normal unchanged, and mirroring is dropped.
    const Vector3f c = Cross(a, b);
    return a * normal.x + b * normal.y + c * normal.z;
}

// The value 1 means that particle positions are already in world space; with other values the code
// converts through localToWorld and worldToLocal.
bool SimulatesInWorld(const ParticleSystemSettings& settings)
{
    return settings.moveWithTransform == 1;
}
} // namespace

// The plane ids, the random generator and the collision cache are left alone. With these defaults
// a hit reverses the part of the velocity along the normal at full strength and costs no lifetime.
void CollisionModule::Reset()
{
    SetEnabled(false);
    type = 0;
    collisionMode = 0;
    SetCollisionScalar(dampen, 0.0f);
    SetCollisionScalar(bounce, 1.0f);
    SetCollisionScalar(energyLossOnCollision, 0.0f);
    minKillSpeed = 0.0f;
    maxKillSpeed = 10000.0f;
    radiusScale = 1.0f;
    collidesWithDynamic = true;
    interiorCollisions = true;
    maxCollisionShapes = 256;
    collidesWith = BitField(0xFFFFFFFFu);
    quality = 0;
    voxelSize = 0.5f;
    collisionMessages = false;
}

void CollisionModule::CheckConsistency()
{
    if (type != 0 && type != 1)
        type = 0;
    if (quality < 0 || quality > 2)
        quality = 0;
    SetCollisionScalar(dampen, std::clamp(dampen.scalar, 0.0f, 1.0f));
    SetCollisionScalar(bounce, std::clamp(bounce.scalar, 0.0f, 2.0f));
    SetCollisionScalar(energyLossOnCollision, std::clamp(energyLossOnCollision.scalar, 0.0f, 1.0f));
    // The maximum is corrected first because the minimum is then capped by it: minimum 5 with
    // maximum -1 ends as 0 and 0.
    if (maxKillSpeed < 0.0f)
        maxKillSpeed = 0.0f;
    minKillSpeed = std::min(minKillSpeed, maxKillSpeed);
    // The negated comparison is also true for NaN, so a NaN scale is replaced too; voxelSize below
    // is tested the same way.
    if (!(radiusScale >= kMinCollisionRadiusScale))
        radiusScale = kMinCollisionRadiusScale;
    if (maxCollisionShapes < 0)
        maxCollisionShapes = 0;
    if (!(voxelSize > 0.0f))
        voxelSize = 0.5f;
}

void CollisionModule::PreparePlanes(ParticleSystemRuntimeState& state) const
{
    // The count is cleared before the early return, so a disabled module or one in world mode
    // leaves no planes from an earlier update.
    state.collisionPlaneCount = 0;
    if (!GetEnabled() || type != 0)
        return;
    for (int32_t id : planes)
    {
        // Empty ids and ids without a live transform are skipped, which packs the planes from slot
        // 0. The count therefore never exceeds the number of references.
        Transform* transform = id != 0 ? LiveObjectOfID<Transform>(id) : nullptr;
        if (transform == nullptr)
            continue;
        CollisionPlane& plane = state.worldCollisionPlanes[state.collisionPlaneCount];
        // The plane faces along the transform's up axis and passes through its position. An
        // unrotated transform at (0, 3, 0) gives normal (0, 1, 0) and distance -3, so a point at y
        // = 5 is 2 above it.
        plane.normal = RotateVectorByQuat(transform->GetRotation(), Vector3f(0, 1, 0));
        plane.distance = -Dot(plane.normal, transform->GetPosition());
        NormalizePlaneRobust(plane);
        plane.transformInstanceID = id;
        // Both arrays start out equal; PlanesToSimulationSpace later overwrites this entry and
        // leaves the world plane as its source.
        state.collisionPlanes[state.collisionPlaneCount++] = plane;
    }
}

void CollisionModule::PlanesToSimulationSpace(const ParticleSystemSettings& settings,
                                              ParticleSystemRuntimeState& state)
{
    for (int32_t k = 0; k < state.collisionPlaneCount; ++k)
    {
        CollisionPlane& plane = state.collisionPlanes[k];
        // Each step starts again from the world plane, so conversions do not pile up when several
        // steps run in one update.
        plane = state.worldCollisionPlanes[k];
        if (SimulatesInWorld(settings))
            continue;
        // With a unit normal this is the plane's point nearest the origin. It is carried through
        // the matrix so that the new distance accounts for translation and scale: normal (0, 1, 0)
        // with distance -3 gives (0, 3, 0), and a matrix that halves everything yields distance
        // -1.5.
        const Vector3f point = plane.normal * -plane.distance;
        Vector3f n = state.worldToLocal.MultiplyVector3(plane.normal);
        const float length = Magnitude(n);
        n = length > 0.00001f ? n / length : Vector3f(0, 0, 1);
        plane.normal = n;
        plane.distance = -Dot(n, state.worldToLocal.MultiplyPoint3(point));
        NormalizePlaneRobust(plane);
    }
}

void CollisionModule::ReleaseFrameData(ParticleSystemRuntimeState& state)
{
    // The entries stay in the arrays; clearing the count is enough because readers loop only up to
    // it.
    state.collisionPlaneCount = 0;
}

void CollisionModule::DetectPlanes(const ParticleSystemRuntimeState& state, const ParticleArrays& p, size_t from,
                                   dynamic_array<CollisionCandidate>& candidates) const
{
    const float half = radiusScale * 0.5f;
    const size_t count = p.GetParticleCount();
    for (size_t i = from; i < count; ++i)
    {
        const float r = ParticleRadius(p, i, half);
        const Vector3f v = TotalVelocity(p, i);
        const Vector3f position = Position(p, i);
        for (int32_t k = 0; k < state.collisionPlaneCount; ++k)
        {
            const CollisionPlane& plane = state.collisionPlanes[k];
            const float dist = Dot(plane.normal, position) + plane.distance;
            const float along = Dot(plane.normal, v);
            // Skips particles farther from the plane than their radius. Movement parallel to the
            // plane is skipped too, because the contact below divides by this speed.
            if (!(dist <= r) || along == 0.0f)
                continue;
            CollisionCandidate c;
            c.index = uint32_t(i);
            c.start = position;
            c.direction = v;
            c.normal = plane.normal;
            // Slides the position along the velocity until the centre is exactly one radius from
            // the plane. With normal (0, 1, 0), distance 0.2, radius 0.5 and velocity (1, -2, 0),
            // the factor is -0.15, which moves the centre up by 0.3 to distance 0.5.
            c.contact = position + v * (-(dist - r) / along);
            c.colliderInstanceID = c.bodyInstanceID = plane.transformInstanceID;
            candidates.push_back(c);
            // The first touching plane in reference order wins, so a particle yields at most one
            // candidate here.
            break;
        }
    }
}

void CollisionModule::ChooseQueryWindow(ParticleSystemRuntimeState& state, size_t from, size_t count, size_t& a,
                                        size_t& b) const
{
    // A negative budget counts as 0, which gives an empty window at the cached qualities.
    const size_t budget = size_t(std::max(state.raycastBudget, 0));
    size_t windowStart = from;
    // A cursor at or past the particle count restarts at the first index of the pass, and one
    // below that index is raised to it.
    if (state.collisionQueryCursor < count)
        windowStart = std::max(size_t(state.collisionQueryCursor), from);
    // Quality 0 sweeps the whole range whatever the budget is; the cursor and the budget are still
    // updated below.
    if (quality == 0)
    {
        a = from;
        b = count;
    }
    else
    {
        a = windowStart;
        b = std::min(windowStart + budget, count);
    }
    // The cursor advances by the whole budget, even past the end, which makes the next call wrap.
    // With 100 particles and a budget of 40 each time, the windows are [0, 40), [40, 80), [80,
    // 100) and then [0, 40) again.
    state.collisionQueryCursor = uint32_t(windowStart + budget);
    const size_t n = b > a ? b - a : 0;
    // What is left is rounded up to a multiple of 4: a budget of 10 with 5 particles queried
    // leaves 8. A budget that is used up or exceeded leaves 0.
    state.raycastBudget = budget > n ? int32_t((budget - n + 3) / 4 * 4) : 0;
}

void CollisionModule::DetectWorld(const ParticleSystemSettings& settings, ParticleSystemRuntimeState& state,
                                  const ParticleArrays& p, size_t from, float dt,
                                  dynamic_array<CollisionCandidate>& candidates)
{
    // The physics of the mode; without it, world collision finds nothing.
    IRaycast* raycast = collisionMode == 0 ? GetIRaycast() : nullptr;
    IPhysics2D* physics2D = collisionMode == 1 ? GetIPhysics2D() : nullptr;
    // Returning before the window is chosen leaves the cursor and the budget untouched, and the
    // cache is not consulted either.
    if (raycast == nullptr && physics2D == nullptr)
        return;
    const size_t count = p.GetParticleCount();
    size_t a = from, b = count;
    ChooseQueryWindow(state, from, count, a, b);
    const bool cached = quality != 0;
    const bool world = SimulatesInWorld(settings);
    const float half = radiusScale * 0.5f;
    const size_t n = b > a ? b - a : 0;
    if (n > 0)
    {
        dynamic_array<ParticleBatchRecord> blocks(kMemTempAlloc);
        blocks.resize_initialized((n + 3) / 4, ParticleBatchRecord{});
        // At the cached qualities the sweep goes on past the particle by this length, 2 units for
        // a voxel size of 0.5. It can thus find surfaces that the particle reaches only in later
        // steps.
        const float reach = std::max(voxelSize, 4.0f * voxelSize);
        for (size_t k = 0; k < blocks.size() * 4; ++k)
        {
            ParticleBatchRecord& block = blocks[k / 4];
            const int lane = int(k % 4);
            // Lanes past the range copy lane 0 and carry the range's end as index.
            const size_t i = k < n ? a + k : a + (k / 4) * 4;
            // The particles have already been moved by this step, so the sweep starts at the
            // position minus velocity times dt.
            const Vector3f position = Position(p, i);
            const Vector3f v = TotalVelocity(p, i);
            Vector3f start = position - v * dt;
            Vector3f end = position;
            if (cached)
            {
                // A particle that did not move has no direction: its end stays its position.
                const Vector3f path = position - start;
                const float length = Magnitude(path);
                if (length > 0.0f && std::isfinite(length))
                    end = position + path * (reach / length);
            }
            // The sweep runs in world space, so local positions are converted first.
            if (!world)
            {
                start = state.localToWorld.MultiplyPoint3(start);
                end = state.localToWorld.MultiplyPoint3(end);
            }
            // Indices count from the start of the window. With 5 particles there are two blocks;
            // lanes 5 to 7 repeat the fifth particle and carry index 5, which the hit loop below
            // rejects.
            block.indices[lane] = k < n ? int32_t(k) : int32_t(n);
            block.startX[lane] = start.x;
            block.startY[lane] = start.y;
            block.startZ[lane] = start.z;
            block.endX[lane] = end.x;
            block.endY[lane] = end.y;
            block.endZ[lane] = end.z;
            block.radius[lane] = ParticleRadius(p, i, half);
        }
        dynamic_array<ParticleCollisionHit> hits(kMemTempAlloc);
        if (raycast != nullptr)
            raycast->BatchSweepParticles(blocks.data(), int32_t(n), hits, collidesWith.m_Bits,
                                         quality == 0 && collidesWithDynamic, maxCollisionShapes, 0,
                                         interiorCollisions);
        else
            physics2D->BatchSweepParticles(blocks.data(), int32_t(n), hits, collidesWith.m_Bits, maxCollisionShapes);
        for (const ParticleCollisionHit& hit : hits)
        {
            if (hit.particleIndex < 0 || size_t(hit.particleIndex) >= n)
                continue;
            CollisionCandidate c;
            c.index = uint32_t(a + size_t(hit.particleIndex));
            c.start = hit.start;
            c.direction = hit.direction;
            c.normal = hit.normal;
            c.contact = hit.point;
            c.colliderInstanceID = hit.colliderInstanceID;
            c.bodyInstanceID = hit.rigidbodyInstanceID;
            // Contact and normal go back to simulation space for Respond, while start and
            // direction stay in world space. The normal is only rotated, so a scaled system does
            // not change its length.
            if (!world)
            {
                c.contact = state.worldToLocal.MultiplyPoint3(c.contact);
                c.normal = RotateNormal(state.worldToLocal, c.normal);
            }
            // The cache key is the start and direction in world space, but the stored contact and
            // normal are in simulation space. LookUpCached builds its key in world space as well
            // and uses the result without conversion.
            if (cached)
                CollisionCacheStore(collisionCache, hit.start, hit.direction, c.contact, c.normal,
                                    c.colliderInstanceID, c.bodyInstanceID, voxelSize);
            candidates.push_back(c);
        }
    }
    // Particles outside the window are looked up after the new hits are stored, so they can use
    // this step's results. For window [40, 80) of 100 particles, the lookups cover [0, 40) and
    // [80, 100); an empty window sends all of them to the cache.
    if (cached)
    {
        if (a > from)
            LookUpCached(settings, state, p, from, a, dt, candidates);
        if (b < count)
            LookUpCached(settings, state, p, std::max(b, from), count, dt, candidates);
    }
}

void CollisionModule::LookUpCached(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                                   const ParticleArrays& p, size_t from, size_t to, float dt,
                                   dynamic_array<CollisionCandidate>& candidates) const
{
    const bool world = SimulatesInWorld(settings);
    for (size_t i = from; i < to; ++i)
    {
        const Vector3f position = Position(p, i);
        const Vector3f v = TotalVelocity(p, i);
        Vector3f start = position - v * dt;
        Vector3f path = v * dt;
        if (!world)
        {
            start = state.localToWorld.MultiplyPoint3(start);
            // Subtracting two converted points cancels the matrix's translation and leaves only
            // the movement.
            path = state.localToWorld.MultiplyPoint3(position) - start;
        }
        CollisionCandidate c;
        // A hit found here may lie beyond this step's movement, so it is only a proposal; Respond
        // tests the crossing with the particle's own path.
        if (!CollisionCacheLookup(collisionCache, start, path, c.contact, c.normal, c.colliderInstanceID,
                                  c.bodyInstanceID, voxelSize))
            continue;
        c.index = uint32_t(i);
        c.start = start;
        c.direction = path;
        candidates.push_back(c);
    }
}

void CollisionModule::Respond(const ParticleSystemSettings& settings, ParticleSystemRuntimeState& state,
                              ParticleArrays& p, dynamic_array<CollisionCandidate>& candidates, float dt)
{
    const size_t count = candidates.size();
    dynamic_array<float> values(kMemTempAlloc);
    // One allocation holds three runs, each rounded up to a multiple of 4 because the generator
    // delivers four numbers at a time. Five candidates need 3 runs of 8, or 24 floats.
    values.resize_uninitialized((count + 3) / 4 * 4 * 3);
    float* bounces = values.data();
    float* losses = bounces + (count + 3) / 4 * 4;
    float* dampens = losses + (count + 3) / 4 * 4;
    for (size_t block = 0; block < count; block += 4)
    {
        float r[4];
        // Each block draws its numbers for bounce, then lifetime loss, then dampen. Changing this
        // order would change the results for a given seed.
        random.GetFloat(r);
        for (int l = 0; l < 4; ++l)
            bounces[block + l] = bounce.Evaluate(0.0f, r[l]);
        random.GetFloat(r);
        for (int l = 0; l < 4; ++l)
            losses[block + l] = energyLossOnCollision.Evaluate(0.0f, r[l]);
        random.GetFloat(r);
        for (int l = 0; l < 4; ++l)
            dampens[block + l] = dampen.Evaluate(0.0f, r[l]);
    }
    // At the cached qualities even fresh sweep hits are tested again below, since the lengthened
    // sweep can report surfaces not yet reached.
    const bool cached = type == 1 && quality != 0;
    const bool world = SimulatesInWorld(settings);
    const float minSpeed2 = minKillSpeed * minKillSpeed;
    const float maxSpeed2 = maxKillSpeed * maxKillSpeed;
    // Records of collision sub-emitters follow those of the birth sub-emitters in the same array,
    // so with 2 birth records the first collision record is at index 2.
    const size_t collisionFirst = size_t(state.birthSubEmitterCount);
    uint32_t generatorState[4];
    // The state is read once before the loop, so every sub-emitter trigger of this call is seeded
    // with the same word.
    state.emission.random.GetState(generatorState);
    for (size_t k = count; k-- > 0;)
    {
        CollisionCandidate& c = candidates[k];
        const size_t i = c.index;
        // The index is compared with the present particle count before any particle array is
        // accessed.
        if (i >= p.GetParticleCount())
            continue;
        const Vector3f position = Position(p, i);
        const Vector3f v = TotalVelocity(p, i);
        const Vector3f n = c.normal;
        if (cached)
        {
            const Vector3f s = v * dt;
            const Vector3f p0 = position - s;
            const float across = Dot(n, s);
            // Only movement against the normal can hit; a nearly parallel path is dropped because
            // the next step divides by this value.
            if (!(across < 0.0f) || std::fabs(across) < 1.1920929e-7f)
                continue;
            // The fraction of the step at which the path meets the plane through the stored
            // contact. From height 1 with a movement of -2 towards height 0 it is 0.5. Above 1 the
            // surface is not reached yet, below 0 it was already passed; both leave the particle
            // alone.
            const float t = Dot(n, c.contact - p0) / across;
            if (!(t >= 0.0f && t <= 1.0f))
                continue;
            // The particle's own crossing point replaces the stored one, which may belong to a
            // neighbouring path.
            c.contact = p0 + s * t;
        }
        const float b = bounces[k];
        const float keep = 1.0f - dampens[k];
        float& age = p.agePercent[i];
        // The loss is a share of the full lifetime, not of what remains: age 30 with loss 0.25
        // becomes 55.
        age += losses[k] * 100.0f;
        const float speed2 = SqrMagnitude(v);
        // The speed tested is the one before the bounce. A killed particle is only marked through
        // its age; the rest of the response still runs, so its sub-emitters and events are not
        // lost.
        if (age > 100.0f || speed2 < minSpeed2 || speed2 > maxSpeed2)
            age = kParticleKilledAgePercent;
        // The movement past the contact is mirrored like the velocity. With contact (0, 0, 0),
        // position (1, -1, 0), normal (0, 1, 0), bounce 0.5 and dampen 0.2, the particle ends at
        // (0.8, 0.4, 0).
        const Vector3f q = position - c.contact;
        const Vector3f qn = n * Dot(n, q);
        const Vector3f moved = c.contact + (q - qn - qn * b) * keep;
        const Vector3f vn = n * Dot(n, v);
        // Bounce scales only the part along the normal, so 0 makes the particle slide along the
        // surface, while dampen shrinks the whole velocity.
        const Vector3f w = (v - vn - vn * b) * keep;
        for (int axis = 0; axis < 3; ++axis)
        {
            p.position[axis][i] = moved[axis];
            // The animated velocity is added again whenever the total is formed, so it is
            // subtracted here to make the total equal the response.
            p.velocity[axis][i] = w[axis] - p.animatedVelocity[axis][i];
        }
        for (int32_t s = 0; s < state.collisionSubEmitterCount; ++s)
        {
            const SubEmitterRecord& record = state.subEmitterRecords[collisionFirst + size_t(s)];
            if (record.emission == nullptr)
                continue;
            EmissionState timing;
            timing.random.SetSeed(generatorState[0]);
            TriggerSubEmitter(timing, *record.emission, settings, state, p, kSubEmitterCollision, s, i, 0.0001f,
                              0.0001f, 1.0f);
        }
        // Without a collider id there is nothing to report. The event carries the velocity from
        // before the bounce.
        if (p.collisionEventsEnabled && c.colliderInstanceID != 0)
        {
            ParticleCollisionEvent event;
            event.intersection = c.contact;
            event.normal = n;
            event.velocity = v;
            if (!world)
            {
                event.intersection = state.localToWorld.MultiplyPoint3(c.contact);
                event.normal = state.localToWorld.MultiplyVector3(n);
                event.velocity = state.localToWorld.MultiplyVector3(v);
            }
            event.colliderInstanceID = c.colliderInstanceID;
            event.bodyInstanceID = c.bodyInstanceID;
            AppendEvent(p.collisionEvents, event);
        }
    }
}

void CollisionModule::Update(const ParticleSystemSettings& settings, ParticleSystemRuntimeState& state,
                             ParticleArrays& particles, size_t from, float dt)
{
    if (from >= particles.GetParticleCount())
        return;
    // Set before detection because both Respond and the sort below depend on this flag.
    particles.SetCollisionEventsEnabled(collisionMessages);
    dynamic_array<CollisionCandidate> candidates(kMemTempAlloc);
    candidates.reserve(std::min<size_t>(particles.GetParticleCount(), 32));
    if (type == 0)
        DetectPlanes(state, particles, from, candidates);
    else
        DetectWorld(settings, state, particles, from, dt, candidates);
    if (!candidates.empty())
        Respond(settings, state, particles, candidates, dt);
    // Sorting puts events of the same body next to each other. The order among events of one body
    // is not defined, as std::sort is not stable.
    if (particles.collisionEventsEnabled && particles.collisionEvents.size() > 1)
        std::sort(particles.collisionEvents.data(), particles.collisionEvents.data() + particles.collisionEvents.size(),
                  [](const ParticleCollisionEvent& x, const ParticleCollisionEvent& y) {
                      return x.bodyInstanceID < y.bodyInstanceID;
                  });
}

template <class TransferFunction> void CollisionModule::Transfer(TransferFunction& transfer)
{
    // A remapping transfer visits only the plane references and writes back the resulting ids; the
    // other settings are not touched.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        for (int32_t& id : planes)
        {
            PPtr<Object> plane(id);
            transfer.Transfer(plane, "plane");
            id = plane.GetInstanceID();
        }
    }
    else
    {
        transfer.SetVersion(3);
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(type, "type");
        transfer.Transfer(collisionMode, "collisionMode");
        static const char* const kPlaneNames[kMaxCollisionPlanes] = {"plane0", "plane1", "plane2",
                                                                     "plane3", "plane4", "plane5"};
        for (int k = 0; k < kMaxCollisionPlanes; ++k)
        {
            PPtr<Transform> plane(planes[k]);
            transfer.Transfer(plane, kPlaneNames[k]);
            planes[k] = plane.GetInstanceID();
        }
        bool legacyScalars = false;
        if constexpr (TransferFunction::IsConvertingReader())
            legacyScalars = transfer.IsStoredVersionAtMost(1);
        // Data of version 1 or older holds these three as plain floats under other names. A value
        // that is absent from the data leaves the curve's scalar as it was.
        if (legacyScalars)
        {
            if constexpr (TransferFunction::IsConvertingReader())
            {
                MinMaxCurve* curves[3] = {&dampen, &bounce, &energyLossOnCollision};
                static const char* const kLegacyNames[3] = {"dampen", "bounce", "energyLossOnCollision"};
                for (int k = 0; k < 3; ++k)
                {
                    float value = curves[k]->scalar;
                    transfer.Transfer(value, kLegacyNames[k]);
                    if (transfer.DidReadLastProperty())
                        SetCollisionScalar(*curves[k], value);
                }
            }
        }
        else
        {
            transfer.Transfer(dampen, "m_Dampen");
            transfer.Transfer(bounce, "m_Bounce");
            transfer.Transfer(energyLossOnCollision, "m_EnergyLossOnCollision");
        }
        transfer.Transfer(minKillSpeed, "minKillSpeed");
        transfer.Transfer(maxKillSpeed, "maxKillSpeed");
        transfer.Transfer(radiusScale, "radiusScale");
        transfer.Transfer(collidesWith, "collidesWith");
        transfer.Transfer(maxCollisionShapes, "maxCollisionShapes");
        transfer.Transfer(quality, "quality");
        transfer.Transfer(voxelSize, "voxelSize");
        transfer.Transfer(collisionMessages, "collisionMessages");
        transfer.Transfer(collidesWithDynamic, "collidesWithDynamic");
        transfer.Transfer(interiorCollisions, "interiorCollisions");
        transfer.Align();
        // For 3D world collision stored at version 2 or older, the scale just read is replaced by
        // the minimum. This has to follow the reads of type, collisionMode and radiusScale, or
        // they would be tested too early or overwrite the result.
        if constexpr (TransferFunction::IsConvertingReader())
            if (transfer.IsStoredVersionAtMost(2) && type == 1 && collisionMode == 0)
                radiusScale = kMinCollisionRadiusScale;
    }
}

// The body of the Transfer template is in this source file, so other files can link only to the
// instantiations made here.
SK_INSTANTIATE_TRANSFER(CollisionModule)
