/*
 * Keeps one Box2D world with its ground body, steps it from the player loop and answers ray,
 * circle, point and particle queries against it. FixedUpdate steps the world, during which Box2D
 * calls the listener, which keeps one record for a pair of colliders. It then writes the body
 * poses to the transforms, parents before children, and last turns the records into reports and
 * sends their messages. Between steps, Interpolate moves the transforms from the poses FixedUpdate
 * saved. The two loop phases do nothing until both Physics2DWorld::Create and SetPhysics2DManager
 * have run. Ray, circle and point queries share QueryFilter, which decides whether a fixture's
 * collider counts.
 */
#include "Runtime/Physics2D/Physics2DManager.h"
#include <algorithm>
#include <cmath>
#include <numbers>
#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/RTTI.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/RaycastInterface.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"

namespace
{
// Box2D holds raw pointers to the listener and the filter, so they live beside the world and must
// outlast it. The world and the ground body are set together and cleared together; the holder
// itself can exist without either.
struct WorldHolder
{
    b2World* world = nullptr;
    // A static body at the origin without user data, so RigidbodyOf gives null for it. Shapes that
    // no rigidbody owns hang on it.
    b2Body* ground = nullptr;
    CollisionListener2D listener;
    ContactFilter2D filter;
};
// Null before Physics2DWorld::Create and after Destroy. The accessors further down turn that into
// null results, which callers test for.
WorldHolder* s_World = nullptr;
// Not owned here. It may be null while a world exists, so code that reaches it from a callback or
// a loop phase checks it first.
Physics2DManager* s_Manager = nullptr;

// The largest finite float. NormalizeDepths puts it in place of infinity, so that a full range can
// be recognised by two exact comparisons in QueryFilter::Pass.
constexpr float kLargestDepth = 3.4028235e38f;
// Compared with squared lengths, so it stands for a length of about 1.19e-7. Rays no longer than
// that count as points.
constexpr float kTinyLengthSquared = 1.4210855e-14f;

// The user data is an integer as wide as a pointer and is null for a fixture no collider made. The
// const_cast serves the call of GetUserData; nothing is written through it.
Collider2D* ColliderOf(const b2Fixture* fixture)
{
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

// Null for the ground body, which callers read as "no rigidbody".
Rigidbody2D* RigidbodyOf(const b2Body* body)
{
    return reinterpret_cast<Rigidbody2D*>(const_cast<b2Body*>(body)->GetUserData().pointer);
}

// The rigidbody owning the collider's shapes (null on the ground body or without shapes).
Rigidbody2D* ShapeRigidbody(const Collider2D& collider)
{
    return collider.GetShapes().empty() ? nullptr : RigidbodyOf(collider.GetShapes()[0]->GetBody());
}

// The depth is the world z of the collider's transform. The collider must have a game object,
// which QueryFilter::Pass checks before it calls this.
float DepthOf(const Collider2D& collider)
{
    return collider.GetGameObject().GetTransform()->GetPosition().z;
}

// Without a settings object queries do hit triggers. The setting is read again for each sensor
// fixture a query meets.
bool QueriesHitTriggers()
{
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    return settings == nullptr || settings->m_QueriesHitTriggers;
}

// True without a settings object. Queries combine this with the caller's own flag by "or", so a
// caller can force the hits at the start on but can't turn them off.
bool QueriesStartInColliders()
{
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    return settings == nullptr || settings->m_QueriesStartInColliders;
}

// Brings the bounds into the form Pass expects: infinities become the largest floats and reversed
// bounds are exchanged. (3, 1) becomes (1, 3), and (-INFINITY, INFINITY) becomes the full range
// that lets Pass skip reading depths.
void NormalizeDepths(float& minDepth, float& maxDepth)
{
    if (minDepth == -INFINITY)
        minDepth = -kLargestDepth;
    if (maxDepth == INFINITY)
        maxDepth = kLargestDepth;
    if (!(minDepth < maxDepth))
        std::swap(minDepth, maxDepth);
}

// A zero vector stays zero rather than turning into NaN, so a query without a direction becomes
// one that doesn't move. (3, 4) gives (0.6, 0.8).
Vector2f Normalized2(const Vector2f& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.0f ? v * (1.0f / length) : Vector2f(0.0f, 0.0f);
}

// The filter every query applies to a fixture it meets: triggers, the layer mask and the depth.
struct QueryFilter
{
    // Bit n admits layer n: a collider on layer 5 needs the bit of value 32.
    int32_t layerMask;
    // Both bounds are inclusive and must have gone through NormalizeDepths or be ordered already,
    // since Pass doesn't exchange them.
    float minDepth;
    float maxDepth;
    // May be null, which excludes no collider.
    const Collider2D* ignore;

    // The fixture's collider when it passes, else null (the excluded collider gives null too).
    Collider2D* Pass(const b2Fixture* fixture) const
    {
        if (fixture->IsSensor() && !QueriesHitTriggers())
            return nullptr;
        // The null tests come before the layer and depth tests because both of those go through
        // the game object.
        Collider2D* collider = ColliderOf(fixture);
        if (collider == nullptr || collider == ignore || collider->GetGameObjectPtr() == nullptr)
            return nullptr;
        if ((layerMask & (1 << collider->GetGameObject().GetLayer())) == 0)
            return nullptr;
        // The full range holds every depth: the world position is not read for it.
        if (minDepth == -kLargestDepth && maxDepth == kLargestDepth)
            return collider;
        // Reading the world position is the costly part, so it comes last, after the cheaper tests
        // have dropped what they can.
        const float depth = DepthOf(*collider);
        return depth >= minDepth && depth <= maxDepth ? collider : nullptr;
    }
};

// Collects the distinct colliders that contain a point, lowest depth first. Box2D's tree offers
// fixtures whose enlarged boxes overlap the point, so ReportFixture still has to test the real
// shape.
class OverlapPointQuery2D : public b2QueryCallback
{
public:
    OverlapPointQuery2D(const Vector2f& point, const QueryFilter& filter, dynamic_array<Collider2D*>& results)
        : m_Point(point), m_Filter(filter), m_Results(results)
    {
    }

    size_t RunQuery()
    {
        // The array belongs to the caller, and whatever it held is dropped.
        m_Results.clear();
        b2AABB box;
        box.lowerBound = box.upperBound = b2Vec2(m_Point.x, m_Point.y);
        GetWorld2D()->QueryAABB(this, box);
        // std::sort isn't stable, so colliders of equal depth come in no promised order.
        if (m_Results.size() > 1)
            std::sort(m_Results.begin(), m_Results.end(),
                      [](const Collider2D* a, const Collider2D* b) { return DepthOf(*a) < DepthOf(*b); });
        return m_Results.size();
    }

    bool ReportFixture(b2Fixture* fixture) override
    {
        // The point test first: it is cheaper than the depth, which reads the world position.
        if (!fixture->GetShape()->TestPoint(fixture->GetBody()->GetTransform(), b2Vec2(m_Point.x, m_Point.y)))
            return true;
        // A collider with several fixtures under the point is listed once. Returning true in all
        // cases keeps the query going, since the whole list is wanted.
        Collider2D* collider = m_Filter.Pass(fixture);
        if (collider != nullptr && std::find(m_Results.begin(), m_Results.end(), collider) == m_Results.end())
            m_Results.push_back(collider);
        return true;
    }

private:
    Vector2f m_Point;
    QueryFilter m_Filter;
    // A reference to the caller's array, which must outlive this object.
    dynamic_array<Collider2D*>& m_Results;
};

// The collider of lowest depth at a point (the first such in query order), the answer the sorted
// list of OverlapPointQuery2D gives first. More than kMostCandidates distinct hits give up (the
// caller then sorts the whole list, whose order for equal depths is the sort's).
class FirstAtPointQuery2D : public b2QueryCallback
{
public:
    static constexpr int32_t kMostCandidates = 16;

    FirstAtPointQuery2D(const Vector2f& point, const QueryFilter& filter) : m_Point(point.x, point.y), m_Filter(filter)
    {
    }

    // False when the query gave up.
    bool RunQuery(Collider2D*& found)
    {
        // A box without extent: lower and upper bound are the same point, which is enough for the
        // tree to offer the fixtures around it.
        b2AABB box;
        box.lowerBound = box.upperBound = m_Point;
        GetWorld2D()->QueryAABB(this, box);
        // Stored even when the query gave up. The caller must then ignore it, because fixtures not
        // yet visited could lie at a lower depth.
        found = m_Found;
        return m_Candidates <= kMostCandidates;
    }

    bool ReportFixture(b2Fixture* fixture) override
    {
        if (!fixture->GetShape()->TestPoint(fixture->GetBody()->GetTransform(), m_Point))
            return true;
        // Another fixture of the collider that leads at the moment changes nothing and isn't
        // counted.
        Collider2D* collider = m_Filter.Pass(fixture);
        if (collider == nullptr || collider == m_Found)
            return true;
        // Counts hits, not distinct colliders: a collider's second fixture counts again, which only
        // makes the query give up sooner.
        if (++m_Candidates > kMostCandidates)
            return false;
        if (m_Found == nullptr)
        {
            m_Found = collider;
            m_FoundDepth = DepthOf(*collider);
            return true;
        }
        // The strict comparison lets the earlier hit win a tie: of two colliders at depth 2, the
        // one met first stays.
        const float depth = DepthOf(*collider);
        if (depth < m_FoundDepth)
        {
            m_Found = collider;
            m_FoundDepth = depth;
        }
        return true;
    }

private:
    b2Vec2 m_Point;
    QueryFilter m_Filter;
    Collider2D* m_Found = nullptr;
    float m_FoundDepth = 0.0f;
    // RunQuery doesn't reset this or the collider found so far, so one object serves one query.
    int32_t m_Candidates = 0;
};

// Casts a ray and keeps the nearest hit of each collider, sorted by fraction. Colliders that
// contain the start can be added first, by a point query, because Box2D's ray cast doesn't report
// a convex shape the ray starts in.
class Raycast2DQuery : public b2RayCastCallback
{
public:
    Raycast2DQuery(const Vector2f& start, const Vector2f& end, const QueryFilter& filter,
                   dynamic_array<PhysicsRaycastHit2D>& results)
        : m_Start(start), m_End(end), m_Filter(filter), m_Results(results)
    {
    }

    // The results aren't cleared here, unlike in the other list queries; callers pass an empty
    // array. The order matters: start hits go in first, so that ReportFixture finds them when the
    // ray later meets the same collider.
    size_t RunQuery(bool forceStartInColliders)
    {
        const Vector2f d = m_End - m_Start;
        const float lengthSquared = d.x * d.x + d.y * d.y;
        if (forceStartInColliders || QueriesStartInColliders())
        {
            // A temporary list, because the point query clears the array it is given and gives
            // colliders, not hits.
            dynamic_array<Collider2D*> inside(kMemTempAlloc);
            OverlapPointQuery2D(m_Start, m_Filter, inside).RunQuery();
            // A start hit has no surface normal, so it gets the direction opposite to the ray, or
            // zero when the ray is too short to have a direction.
            const Vector2f normal =
                lengthSquared <= kTinyLengthSquared ? Vector2f(0.0f, 0.0f) : Normalized2(m_Start - m_End);
            for (Collider2D* collider : inside)
            {
                // The fraction and the distance aren't set, so a start hit keeps the initial
                // values of the hit type for both.
                PhysicsRaycastHit2D hit;
                hit.centroid = hit.point = m_Start;
                hit.normal = normal;
                hit.collider = collider;
                m_Results.push_back(hit);
            }
        }
        // Box2D needs a ray of some length. With a shorter one, the start hits are the whole
        // answer.
        if (lengthSquared > kTinyLengthSquared)
            GetWorld2D()->RayCast(this, b2Vec2(m_Start.x, m_Start.y), b2Vec2(m_End.x, m_End.y));
        // The tree visits fixtures in its own order, so nearest first has to be made by sorting.
        // Raycast depends on this when it copies just the first maxHits.
        std::sort(m_Results.begin(), m_Results.end(),
                  [](const PhysicsRaycastHit2D& a, const PhysicsRaycastHit2D& b)
                  { return a.fraction < b.fraction; });
        return m_Results.size();
    }

    // The result steers Box2D: -1 leaves the fixture out and 1 goes on with the ray at full
    // length. Zero would end the cast and a smaller fraction would clip it. Neither is returned,
    // since hits beyond the nearest are wanted too.
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override
    {
        if (fixture->IsSensor() && !QueriesHitTriggers())
            return -1.0f;
        if (ColliderOf(fixture) != nullptr && ColliderOf(fixture) == m_Filter.ignore)
            return 1.0f;
        Collider2D* collider = m_Filter.Pass(fixture);
        if (collider == nullptr)
            return -1.0f;
        PhysicsRaycastHit2D hit;
        hit.centroid = hit.point = Vector2f(point.x, point.y);
        hit.normal = Vector2f(normal.x, normal.y);
        hit.fraction = fraction;
        const Vector2f d = hit.point - m_Start;
        // Measured from the start to the hit point. A hit at fraction 0 gets exactly 0, free of
        // rounding.
        hit.distance = fraction > 0.0f ? std::sqrt(d.x * d.x + d.y * d.y) : 0.0f;
        hit.collider = collider;
        // One hit for a collider: if one of its fixtures is met at fraction 0.6 and another later
        // at 0.2, the hit at 0.2 replaces the first. The linear search suits short result lists.
        for (PhysicsRaycastHit2D& existing : m_Results)
        {
            if (existing.collider == collider)
            {
                if (fraction < existing.fraction)
                    existing = hit;
                return 1.0f;
            }
        }
        m_Results.push_back(hit);
        return 1.0f;
    }

private:
    Vector2f m_Start;
    Vector2f m_End;
    QueryFilter m_Filter;
    dynamic_array<PhysicsRaycastHit2D>& m_Results;
};

// A circle swept from start to end against every fixture whose box meets the swept box.
class CircleCast2DQuery : public b2QueryCallback
{
public:
    CircleCast2DQuery(const Vector2f& start, const Vector2f& end, float radius, const QueryFilter& filter,
                      dynamic_array<PhysicsRaycastHit2D>& results)
        : m_Start(start), m_End(end), m_Filter(filter), m_Results(results)
    {
        // Only the radius is set. The circle stays centred on its own origin, and the transform
        // given to the overlap test and the cast places it.
        m_Circle.m_radius = radius;
    }

    size_t RunQuery(bool forceStartInColliders)
    {
        m_Results.clear();
        // Kept in a member because the test that needs it runs inside ReportFixture, which Box2D
        // calls with nothing but the fixture.
        m_StartInColliders = forceStartInColliders || QueriesStartInColliders();
        b2AABB box;
        // The box holds the circle at both ends and so on the whole way between. A sweep from (0,
        // 0) to (3, -1) with radius 0.5 gives (-0.5, -1.5) to (3.5, 0.5).
        box.lowerBound = b2Vec2(std::min(m_Start.x, m_End.x) - m_Circle.m_radius,
                                std::min(m_Start.y, m_End.y) - m_Circle.m_radius);
        box.upperBound = b2Vec2(std::max(m_Start.x, m_End.x) + m_Circle.m_radius,
                                std::max(m_Start.y, m_End.y) + m_Circle.m_radius);
        GetWorld2D()->QueryAABB(this, box);
        std::sort(m_Results.begin(), m_Results.end(),
                  [](const PhysicsRaycastHit2D& a, const PhysicsRaycastHit2D& b)
                  { return a.fraction < b.fraction; });
        return m_Results.size();
    }

    // Runs for each fixture the box query offers. It returns true on each path, so that a fixture
    // that fails a test doesn't end the search.
    bool ReportFixture(b2Fixture* fixture) override
    {
        Collider2D* collider = m_Filter.Pass(fixture);
        if (collider == nullptr)
            return true;
        // The rotation is zero because a circle about its own origin looks the same at any angle.
        b2Transform startTransform;
        startTransform.Set(b2Vec2(m_Start.x, m_Start.y), 0.0f);
        PhysicsRaycastHit2D hit;
        hit.collider = collider;
        // An overlap at the start is tested apart, because b2ShapeCast reports no hit for shapes
        // that already overlap.
        if (b2TestOverlap(fixture->GetShape(), 0, &m_Circle, 0, fixture->GetBody()->GetTransform(),
                          startTransform))
        {
            // This leaves out the fixture, not its collider: another fixture of the same collider
            // further along may still give a hit.
            if (!m_StartInColliders)
                return true;
            hit.centroid = hit.point = m_Start;
            // Points against the sweep, as for a ray, and becomes zero when start and end are the
            // same.
            hit.normal = Normalized2(m_Start - m_End);
        }
        else
        {
            // Shape A, the fixture, stands still and shape B, the circle, carries the whole
            // translation. The lambda of the output is therefore the fraction of the sweep.
            b2ShapeCastInput input;
            input.proxyA.Set(fixture->GetShape(), 0);
            input.proxyB.Set(&m_Circle, 0);
            input.transformA = fixture->GetBody()->GetTransform();
            input.transformB = startTransform;
            input.translationB = b2Vec2(m_End.x - m_Start.x, m_End.y - m_Start.y);
            b2ShapeCastOutput output;
            // A lambda above 1 would lie beyond the end of the sweep.
            if (!b2ShapeCast(&output, &input) || output.lambda > 1.0f)
                return true;
            hit.fraction = output.lambda;
            // The centroid is the circle's centre at contact, while the point is where the
            // surfaces meet. Sweeping from (0, 0) to (10, 0) with lambda 0.4 puts the centroid at
            // (4, 0), and the distance, taken from the centroid, is 4.
            hit.centroid = m_Start + (m_End - m_Start) * output.lambda;
            hit.point = Vector2f(output.point.x, output.point.y);
            hit.normal = Vector2f(output.normal.x, output.normal.y);
            const Vector2f d = hit.centroid - m_Start;
            hit.distance = std::sqrt(d.x * d.x + d.y * d.y);
        }
        // As in the ray query, a collider keeps the hit of smallest fraction among its fixtures.
        for (PhysicsRaycastHit2D& existing : m_Results)
        {
            if (existing.collider == collider)
            {
                if (hit.fraction < existing.fraction)
                    existing = hit;
                return true;
            }
        }
        m_Results.push_back(hit);
        return true;
    }

private:
    Vector2f m_Start;
    Vector2f m_End;
    QueryFilter m_Filter;
    dynamic_array<PhysicsRaycastHit2D>& m_Results;
    b2CircleShape m_Circle;
    bool m_StartInColliders = true;
};

// Put into a player loop slot by Physics2DWorld::Create. The tests are needed because the slot is
// filled while the manager may still be missing, and because the loop also runs when the world
// isn't playing.
void FixedStepPhase()
{
    if (s_World != nullptr && s_Manager != nullptr && IsWorldPlayingThisFrame())
        s_Manager->FixedUpdate();
}

// The same guards as for the fixed step; it fills the post-step slot.
void InterpolatePhase2D()
{
    if (s_World != nullptr && s_Manager != nullptr && IsWorldPlayingThisFrame())
        s_Manager->Interpolate();
}

// False when x, y or the angle is NaN or infinite. FixedUpdate then resets the body rather than
// pass such a pose to a transform.
bool IsFinitePose(const b2Body& body)
{
    return std::isfinite(body.GetPosition().x) && std::isfinite(body.GetPosition().y) &&
           std::isfinite(body.GetAngle());
}

// The rotation the write-back gives a transform of rotation q for the body's angle a: q turned
// about world z until its z angle is a, which keeps q's tilt. For a pure z turn (x and y zero)
// that is (0, 0, sin(a/2), cos(a/2)), taken from the body's sine and cosine of a by the half-angle
// formulas, with the sign cos(a/2) has for the unreduced angle.
Quaternionf WrittenRotation(Quaternionf q, const b2Body& body)
{
    // The exact test for zero picks the common case of a rotation about z alone, for which sine
    // and cosine already held by the body spare new trigonometric calls.
    if (q.x == 0.0f && q.y == 0.0f)
    {
        const float s = body.GetTransform().q.s;
        const float c = body.GetTransform().q.c;
        // The half-angle pair with cos >= 0; whichever component is at least sqrt(1/2) in
        // magnitude comes from its square root, the other from sin a = 2 sin(a/2) cos(a/2).
        float halfSin;
        float halfCos;
        if (c >= 0.0f)
        {
            // With c at least 0 the root is at least about 0.707, so the division can't meet a
            // small divisor. An angle of 90 degrees has s = 1 and c = 0, which gives 0.7071 for
            // both halves.
            halfCos = std::sqrt(0.5f * (1.0f + c));
            halfSin = s / (2.0f * halfCos);
        }
        else
        {
            // With c below 0 the sine half is the large one, so it comes from the root and serves
            // as the divisor. It takes its sign from s, which keeps the cosine half from going
            // negative.
            halfSin = std::copysign(std::sqrt(0.5f * (1.0f - c)), s);
            halfCos = s / (2.0f * halfSin);
        }
        // cos(a/2) < 0 while a/2 lies nearer an odd multiple of pi than an even one.
        if ((std::llrint(body.GetAngle() * float(0.5 / std::numbers::pi)) & 1) != 0)
        {
            // For a = 270 degrees, s = -1 and c = 0 give the pair (-0.7071, 0.7071). The angle is
            // 0.75 turns, which rounds to the odd 1, so both signs flip to (0.7071, -0.7071), the
            // sine and cosine of 135 degrees.
            halfSin = -halfSin;
            halfCos = -halfCos;
        }
        return Quaternionf(0.0f, 0.0f, halfSin, halfCos);
    }
    // q and -q are the same rotation. Making w non-negative keeps theta between -pi and pi.
    if (q.w < 0.0f)
        q = Quaternionf(-q.x, -q.y, -q.z, -q.w);
    // The part of q's rotation about z. The missing turn is the body's angle less this one: with
    // theta 30 degrees and a body at 90, the turn is 60 degrees and half is 30.
    const float theta = 2.0f * std::atan2(q.z, q.w);
    const float half = 0.5f * (body.GetAngle() - theta);
    const Quaternionf turn(0.0f, 0.0f, std::sin(half), std::cos(half));
    // Multiplying from the left applies the turn in world space after q, which is why the tilt
    // survives.
    return turn * q;
}

// Immediate destruction stays forbidden while the messages of a step go out.
class ForbidImmediateDestruction
{
public:
    // Takes the former value along with setting the new one, and the destructor puts that value
    // back, so nested scopes don't lift the ban too early.
    ForbidImmediateDestruction() : m_Previous(SetDisableImmediateDestruction(true)) {}
    ~ForbidImmediateDestruction() { SetDisableImmediateDestruction(m_Previous); }

private:
    bool m_Previous;
};

// The same key for both orders of a pair: the smaller id fills the upper 32 bits and the larger
// one the lower. Ids 7 and 3 give 3 in the upper half and 7 in the lower. Going through uint32_t
// keeps a negative id from spreading its sign bits into the other half.
CollisionListener2D::Key PairKey(const Collider2D* a, const Collider2D* b)
{
    uint32_t idA = uint32_t(a->GetInstanceID());
    uint32_t idB = uint32_t(b->GetInstanceID());
    if (a->GetInstanceID() > b->GetInstanceID())
        std::swap(idA, idB);
    return (uint64_t(idA) << 32) | idB;
}

// A null collider or one without a game object counts as not live, so EndContact can pass a
// record's pointers without a test of its own.
bool IsColliderLiveAndEnabled(const Collider2D* collider)
{
    const GameObject* gameObject = collider != nullptr ? collider->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr && gameObject->IsActive() && collider->GetEnabled();
}

// Some component of the game object has a handler for the message; without one, sending the
// message calls nothing.
bool HandlesMessage(const MessageHandler& handler, const GameObject& gameObject,
                    const MessageIdentifier& message)
{
    for (size_t k = 0, count = gameObject.GetComponentCount(); k < count; ++k)
    {
        if (handler.HasMessageCallback(gameObject.GetComponentTypeIndexAtIndex(k), message.messageID))
            return true;
    }
    return false;
}

// No rigidbody counts as not awake, while a rigidbody without a body counts as awake. A pair
// resting on the ground body thus depends on its other side.
bool IsRigidbodyAwake(const Rigidbody2D* rigidbody)
{
    return rigidbody != nullptr && (rigidbody->GetBody() == nullptr || rigidbody->GetBody()->IsAwake());
}
} // namespace

// --- World ---------------------------------------------------------------------------------------

Physics2DManager* GetPhysics2DManager()
{
    return s_Manager;
}

// Null also while the holder exists but holds no world, so a test for null here covers both cases.
b2World* GetWorld2D()
{
    return s_World != nullptr ? s_World->world : nullptr;
}

b2Body* GetGroundBody()
{
    return s_World != nullptr ? s_World->ground : nullptr;
}

// Lives as long as the holder, so it stays valid while one world is replaced by another.
CollisionListener2D* GetCollisionListener2D()
{
    return s_World != nullptr ? &s_World->listener : nullptr;
}

// Takes no ownership. Passing null stops the loop phases and makes the contact filter treat no
// pair as ignored.
void SetPhysics2DManager(Physics2DManager* manager)
{
    s_Manager = manager;
}

// A second call does nothing. The holder must exist before CreateWorld, which fills it, and the
// loop slots are set last, once there is a world to step.
void Physics2DWorld::Create()
{
    if (s_World != nullptr)
        return;
    s_World = new WorldHolder();
    CreateWorld(Vector2f(0.0f, -9.81f));
    GetPlayerLoopCallbacks().slots[kPlayerLoopPhysics2DFixedStep] = &FixedStepPhase;
    GetPlayerLoopCallbacks().slots[kPlayerLoopPhysics2DPostStep] = &InterpolatePhase2D;
}

void Physics2DWorld::Destroy()
{
    if (s_World == nullptr)
        return;
    // A slot is emptied only while it still holds this code's function, so a function put there by
    // others stays.
    if (GetPlayerLoopCallbacks().slots[kPlayerLoopPhysics2DFixedStep] == &FixedStepPhase)
        GetPlayerLoopCallbacks().slots[kPlayerLoopPhysics2DFixedStep] = nullptr;
    if (GetPlayerLoopCallbacks().slots[kPlayerLoopPhysics2DPostStep] == &InterpolatePhase2D)
        GetPlayerLoopCallbacks().slots[kPlayerLoopPhysics2DPostStep] = nullptr;
    // The order matters: destroying the ground body ends its contacts, and Box2D then calls the
    // listener. The records are therefore cleared and the holder freed only after the world is
    // gone.
    DestroyWorld();
    s_World->listener.Clear();
    delete s_World;
    s_World = nullptr;
}

// Needs the holder and leaves an existing world as it is, so a changed gravity needs DestroyWorld
// first. The listener and the filter are attached before the first body is made.
void Physics2DWorld::CreateWorld(const Vector2f& gravity)
{
    if (s_World == nullptr || s_World->world != nullptr)
        return;
    s_World->world = new b2World(b2Vec2(gravity.x, gravity.y));
    s_World->world->SetContactListener(&s_World->listener);
    s_World->world->SetContactFilter(&s_World->filter);
    // The default definition makes a static body at the origin with no user data.
    b2BodyDef ground;
    s_World->ground = s_World->world->CreateBody(&ground);
}

// Frees the bodies and fixtures still in the world, so pointers to them kept elsewhere are dead
// afterwards. That is why RecreateIfEmpty first makes sure that none are in use.
void Physics2DWorld::DestroyWorld()
{
    if (s_World == nullptr || s_World->world == nullptr)
        return;
    s_World->world->DestroyBody(s_World->ground);
    delete s_World->world;
    s_World->world = nullptr;
    s_World->ground = nullptr;
}

// Replaces the world by a fresh one with the gravity of the settings, provided nothing lives in
// the old one.
void Physics2DWorld::RecreateIfEmpty()
{
    if (s_World == nullptr || s_World->world == nullptr)
        return;
    b2World& world = *s_World->world;
    // The ground body alone gives a count of 1, so 2 or more means that a rigidbody's body exists.
    // Shapes without a rigidbody sit on the ground body and don't raise the count, hence the look
    // at its fixtures.
    if (world.GetBodyCount() >= 2 || world.GetJointCount() != 0 ||
        s_World->ground->GetFixtureList() != nullptr || s_World->ground->GetJointList() != nullptr)
        return;
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    DestroyWorld();
    // Records of the old world have no contacts in the new one that could end them, so they go
    // before the new world starts.
    s_World->listener.Clear();
    CreateWorld(settings != nullptr ? settings->m_Gravity : Vector2f(0.0f, -9.81f));
}

// --- Contact filter ------------------------------------------------------------------------------

bool ContactFilter2D::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    // A fixture without a collider collides with nothing. Then the colliders' own rule, the layer
    // matrix and the ignored pairs are asked in turn, and one refusal is enough.
    const Collider2D* a = ColliderOf(fixtureA);
    const Collider2D* b = ColliderOf(fixtureB);
    if (a == nullptr || b == nullptr || !Collider2D::CanCollide(*a, *b))
        return false;
    if (const Physics2DSettings* settings = GetPhysics2DSettingsPtr())
    {
        if (settings->GetIgnoreLayerCollision(a->GetGameObject().GetLayer(), b->GetGameObject().GetLayer()))
            return false;
    }
    // Box2D asks the filter when it makes or refilters a contact, not in each step. A change to
    // the ignored pairs therefore needs the refiltering that IgnoreCollision does.
    return s_Manager == nullptr || !s_Manager->GetIgnoreCollision(a, b);
}

// --- Contact listener ----------------------------------------------------------------------------

Collision2D* CollisionListener2D::Find(b2Contact* contact)
{
    // Gives the record for the pair of colliders, not for the single contact: contacts between
    // different fixtures of the same two colliders share it. Null when either collider or the
    // record is missing.
    const Collider2D* a = ColliderOf(contact->GetFixtureA());
    const Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (a == nullptr || b == nullptr)
        return nullptr;
    auto found = m_Records.find(PairKey(a, b));
    return found != m_Records.end() ? &found->second : nullptr;
}

// Box2D calls this for each pair of fixtures that starts to touch, while messages go out for pairs
// of colliders. The first contact fills the record and further ones just raise its count.
void CollisionListener2D::BeginContact(b2Contact* contact)
{
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (a == nullptr || b == nullptr)
        return;
    // Finds the record or makes an empty one in a single lookup.
    auto [position, inserted] = m_Records.try_emplace(PairKey(a, b));
    Collision2D& record = position->second;
    bool resumed = false;
    if (!inserted)
    {
        record.enabled = contact->IsEnabled();
        if (record.state == Collision2D::kEnter || record.state == Collision2D::kStay)
        {
            // Two boxes of one collider touching the same floor collider give a count of 2 and one
            // Enter.
            ++record.contactCount;
            return;
        }
        // A pair whose shapes were rebuilt is touching again through new fixtures. It goes on as
        // Stay, so the rebuild doesn't cause a second Enter.
        resumed = record.state == Collision2D::kRebuilding;
    }
    // Pointers and ids are both kept. ReportCollisions uses the pointers until a handler has run
    // and looks the parties up by id after that. Id 0 stands for no rigidbody.
    record.rigidbodyA = ShapeRigidbody(*a);
    record.rigidbodyB = ShapeRigidbody(*b);
    record.rigidbodyAID = record.rigidbodyA != nullptr ? record.rigidbodyA->GetInstanceID() : 0;
    record.rigidbodyBID = record.rigidbodyB != nullptr ? record.rigidbodyB->GetInstanceID() : 0;
    if (!resumed)
        record.enterReported = false;
    record.enabled = contact->IsEnabled();
    record.contactCount = 1;
    record.colliderA = a;
    record.colliderB = b;
    record.colliderAID = a->GetInstanceID();
    record.colliderBID = b->GetInstanceID();
    record.receiverIsA = false;
    record.state = resumed ? Collision2D::kStay : Collision2D::kEnter;
    // One sensor among the two fixtures is enough to choose trigger messages over collision
    // messages.
    record.trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    // Stays 0 until PreSolve fills in the points. Box2D doesn't call PreSolve for sensor contacts,
    // so a trigger record has none.
    record.pointCount = 0;
    record.relativeVelocity = Vector2f(0.0f, 0.0f);
}

void CollisionListener2D::EndContact(b2Contact* contact)
{
    // A pair whose record a rigidbody or collider removal erased first ends without one.
    Collision2D* record = Find(contact);
    if (record == nullptr)
        return;
    // The pair goes on while another pair of fixtures still touches: a count of 2 becomes 1 and
    // nothing else changes.
    if (--record->contactCount > 0)
        return;
    // When a collider is gone, inactive or disabled, the record becomes None and is dropped
    // without an Exit. Otherwise a pair whose Enter went out gets Exit, and one that began and
    // ended before any report gets EnterExit, which sends both. Rebuilding is left alone, so that
    // BeginContact can resume it or the next report can end it.
    if (!IsColliderLiveAndEnabled(record->colliderA) || !IsColliderLiveAndEnabled(record->colliderB))
        record->state = Collision2D::kNone;
    else if (record->state != Collision2D::kNone && record->state != Collision2D::kRebuilding)
        record->state = record->enterReported ? Collision2D::kExit : Collision2D::kEnterExit;
}

// Box2D calls this before it solves a touching contact, so the velocities read here are those
// before the collision response. With several fixture pairs in contact, the last one presented
// overwrites the record's points.
void CollisionListener2D::PreSolve(b2Contact* contact, const b2Manifold*)
{
    Collision2D* record = Find(contact);
    if (record == nullptr)
        return;
    record->enabled = contact->IsEnabled();
    // A pair that is ending keeps the contact data it had.
    if (record->state != Collision2D::kEnter && record->state != Collision2D::kStay &&
        record->state != Collision2D::kRebuilding)
        return;
    b2Fixture* fixtureA = contact->GetFixtureA();
    b2Fixture* fixtureB = contact->GetFixtureB();
    b2Body* bodyA = fixtureA->GetBody();
    b2Body* bodyB = fixtureB->GetBody();
    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    record->pointCount = contact->GetManifold()->pointCount;
    record->normal = Vector2f(manifold.normal.x, manifold.normal.y);
    // Both slots are copied, but just the first pointCount of them carry meaning.
    for (int i = 0; i < 2; ++i)
    {
        record->points[i] = Vector2f(manifold.points[i].x, manifold.points[i].y);
        record->separations[i] = manifold.separations[i];
    }
    // The velocity of a point on a body is its linear velocity plus the spin about its centre of
    // mass. The first contact point stands for the whole contact. The result is B's velocity less
    // A's: with A at rest and B falling at (0, -5), it is (0, -5).
    const b2Vec2 point = manifold.points[0];
    const b2Vec2 rA = point - bodyA->GetWorldCenter();
    const b2Vec2 rB = point - bodyB->GetWorldCenter();
    const b2Vec2 vA = bodyA->GetLinearVelocity() + b2Cross(bodyA->GetAngularVelocity(), rA);
    const b2Vec2 vB = bodyB->GetLinearVelocity() + b2Cross(bodyB->GetAngularVelocity(), rB);
    record->relativeVelocity = Vector2f(vB.x - vA.x, vB.y - vA.y);
}

// Moves the live records of a collider to the given state, for instance Rebuilding. Records
// already None stay so, since they wait to be erased.
void CollisionListener2D::SetCollisionState(const Collider2D& collider, int32_t state)
{
    const int32_t id = collider.GetInstanceID();
    for (auto& [key, record] : m_Records)
    {
        if ((record.colliderAID == id || record.colliderBID == id) && record.state != Collision2D::kNone)
            record.state = state;
    }
    // Reports still to be delivered are cancelled whatever state was passed. They are marked, not
    // erased, because this can run inside a handler while ReportCollisions walks the list by
    // index.
    for (Collision2D& report : m_Reports)
    {
        if (report.colliderAID == id || report.colliderBID == id)
            report.state = Collision2D::kNone;
    }
}

// Records hold raw pointers to the colliders, so this has to run before a collider is destroyed.
// The pair then ends without an Exit, and a later EndContact finds no record.
void CollisionListener2D::RemoveCollider(const Collider2D& collider)
{
    const int32_t id = collider.GetInstanceID();
    for (auto it = m_Records.begin(); it != m_Records.end();)
        it = (it->second.colliderAID == id || it->second.colliderBID == id) ? m_Records.erase(it)
                                                                            : std::next(it);
    for (Collision2D& report : m_Reports)
    {
        if (report.colliderAID == id || report.colliderBID == id)
            report.state = Collision2D::kNone;
    }
}

// Drops each record the rigidbody takes part in, even when both colliders live on, because the
// record keeps a pointer to the rigidbody.
void CollisionListener2D::RemoveRigidbody(const Rigidbody2D& rigidbody)
{
    const int32_t id = rigidbody.GetInstanceID();
    for (auto it = m_Records.begin(); it != m_Records.end();)
        it = (it->second.rigidbodyAID == id || it->second.rigidbodyBID == id) ? m_Records.erase(it)
                                                                              : std::next(it);
    for (Collision2D& report : m_Reports)
    {
        if (report.rigidbodyAID == id || report.rigidbodyBID == id)
            report.state = Collision2D::kNone;
    }
}

void CollisionListener2D::Clear()
{
    m_Records.clear();
    m_Reports.clear();
}

// Works in two passes. The first copies records into reports and moves the records on, without
// running a handler. The second sends the messages. Handlers can therefore change or remove
// records without disturbing a walk over the map.
void CollisionListener2D::ReportCollisions()
{
    m_Reports.clear();
    for (auto it = m_Records.begin(); it != m_Records.end();)
    {
        Collision2D& record = it->second;
        bool erase = false;
        switch (record.state)
        {
        case Collision2D::kNone:
            erase = true;
            break;
        case Collision2D::kEnter:
            // The report is copied while the state is still Enter; the record then moves to Stay
            // for the next step. The flag makes a later end an Exit and not an EnterExit.
            record.enterReported = true;
            m_Reports.push_back(record);
            record.state = Collision2D::kStay;
            break;
        case Collision2D::kExit:
            m_Reports.push_back(record);
            erase = true;
            break;
        case Collision2D::kEnterExit:
            // One record gives two reports, the Enter before the Exit, so handlers see a touch
            // that began and ended since the last report in its natural order.
            m_Reports.push_back(record);
            m_Reports.back().state = Collision2D::kEnter;
            record.state = Collision2D::kExit;
            m_Reports.push_back(record);
            erase = true;
            break;
        case Collision2D::kStay:
            record.enterReported = true;
            // Once both sides sleep, the Stay messages stop, but the record stays in the map and
            // reports again when one side wakes.
            if (IsRigidbodyAwake(record.rigidbodyA) || IsRigidbodyAwake(record.rigidbodyB))
                m_Reports.push_back(record);
            break;
        case Collision2D::kRebuilding:
            // The rebuilt shapes didn't touch again, since BeginContact would have changed the
            // state. The pair has ended and gets its Exit.
            record.state = Collision2D::kExit;
            m_Reports.push_back(record);
            erase = true;
            break;
        default:
            erase = true;
            break;
        }
        it = erase ? m_Records.erase(it) : std::next(it);
    }

    // By index: handlers run script code, which may cancel reports (their state) but never adds any.
    const MessageHandler& handler = GetMessageHandler();
    // A receiver of some report of this pass was called: script code may have run.
    bool scriptRan = false;
    for (size_t i = 0; i < m_Reports.size(); ++i)
    {
        // Read when the report's turn comes, not earlier, because a handler of an earlier report
        // may have cancelled it.
        const int32_t state = m_Reports[i].state;
        const bool trigger = m_Reports[i].trigger;
        const MessageIdentifier& message = trigger ? (state == Collision2D::kEnter  ? kOnTriggerEnter2D
                                                      : state == Collision2D::kExit ? kOnTriggerExit2D
                                                                                    : kOnTriggerStay2D)
                                                   : (state == Collision2D::kEnter  ? kOnCollisionEnter2D
                                                      : state == Collision2D::kExit ? kOnCollisionExit2D
                                                                                    : kOnCollisionStay2D);
        if (state == Collision2D::kNone)
            continue;
        // Copied so that the later deliveries of this report know their receivers by id whatever a
        // handler does.
        const int32_t rigidbodyA = m_Reports[i].rigidbodyAID;
        const int32_t rigidbodyB = m_Reports[i].rigidbodyBID;
        const int32_t colliderA = m_Reports[i].colliderAID;
        const int32_t colliderB = m_Reports[i].colliderBID;
        // The parties before the report's first delivery that calls a receiver. Until a receiver
        // of the pass was called no script code has run since the records were read, and a record
        // never outlives its colliders and rigidbodies (their removal erases it): the report's
        // pointers are the live parties. After a call each party is looked up by instance id, and
        // each delivery after a call of this report looks its receiver up again.
        const Collision2D& report = m_Reports[i];
        const Vexel::Component* parties[4] = {
            scriptRan ? LiveObjectOfID<Vexel::Component>(rigidbodyA) : report.rigidbodyA,
            scriptRan ? LiveObjectOfID<Vexel::Component>(colliderA) : report.colliderA,
            scriptRan ? LiveObjectOfID<Vexel::Component>(rigidbodyB) : report.rigidbodyB,
            scriptRan ? LiveObjectOfID<Vexel::Component>(colliderB) : report.colliderB};
        auto sameObject = [](const Vexel::Component* rigidbody, const Vexel::Component* collider)
        {
            return rigidbody != nullptr && collider != nullptr &&
                   rigidbody->GetGameObjectPtr() == collider->GetGameObjectPtr();
        };
        // Up to four receivers. A rigidbody and a collider on the same game object count once: the
        // collider's entry is skipped. A collider on a child object is told as well as the
        // rigidbody. Without a rigidbody the collider alone speaks for its side. The entries must
        // keep the order of the parties array, because they are matched by position.
        const struct
        {
            int32_t receiver;
            bool sideA;
            bool skip;
        } deliveries[4] = {
            {rigidbodyA, true, rigidbodyA == 0},
            {colliderA, true, rigidbodyA != 0 && sameObject(parties[0], parties[1])},
            {rigidbodyB, false, rigidbodyB == 0},
            {colliderB, false, rigidbodyB != 0 && sameObject(parties[2], parties[3])},
        };
        // A delivery of this report has called a receiver (script code may have run).
        bool called = false;
        for (const auto& delivery : deliveries)
        {
            if (delivery.skip)
                continue;
            if (called)
            {
                // The settings are fetched again after a handler has run. With the option on, a
                // handler that disabled or rebuilt one of the colliders stops the remaining
                // deliveries of this report.
                const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
                if (settings != nullptr && settings->m_ChangeStopsCallbacks &&
                    (m_Reports[i].state == Collision2D::kNone ||
                     m_Reports[i].state == Collision2D::kRebuilding))
                    break;
            }
            // The difference of the pointers is the entry's index, which picks the matching party
            // found before any call.
            Vexel::Component* receiver = called
                                             ? LiveObjectOfID<Vexel::Component>(delivery.receiver)
                                             : const_cast<Vexel::Component*>(parties[&delivery - deliveries]);
            const GameObject* gameObject = receiver != nullptr ? receiver->GetGameObjectPtr() : nullptr;
            // Sending to a game object none of whose components handles the message runs nothing.
            if (gameObject == nullptr || !HandlesMessage(handler, *gameObject, message))
                continue;
            if (trigger)
            {
                // The other side's collider: parties[1] or parties[3] until a receiver was called.
                const int32_t otherID = delivery.sideA ? colliderB : colliderA;
                Object* other = called ? Object::IDToPointer(otherID)
                                       : const_cast<Vexel::Component*>(parties[delivery.sideA ? 3 : 1]);
                if (other == nullptr)
                    continue;
                // Both flags are raised before the message goes out, so whatever follows looks its
                // objects up by id.
                called = true;
                scriptRan = true;
                MessageData data(other, message.parameterType);
                receiver->SendMessageAny(message, data);
            }
            else
            {
                called = true;
                scriptRan = true;
                // Set anew for each receiver, since both sides get the same report.
                // GetMessageCollision2D reads it to describe the other party, so the report has to
                // be read during the call.
                m_Reports[i].receiverIsA = delivery.sideA;
                Collision2D* report = &m_Reports[i];
                MessageData data(report, message.parameterType);
                receiver->SendMessageAny(message, data);
            }
        }
    }
    // The reports hold pointers that are good for this pass alone.
    m_Reports.clear();
}

// --- Manager -------------------------------------------------------------------------------------

Physics2DManager::Physics2DManager() = default;

Physics2DManager::~Physics2DManager() = default;

// Files the rigidbody under the number of its parents as they are now, so it has to be added again
// when its place in the hierarchy changes. Removing it first keeps it from being listed twice.
void Physics2DManager::AddRigidbody(Rigidbody2D& rigidbody)
{
    RemoveRigidbody(rigidbody);
    int32_t depth = 0;
    for (const Transform* t = rigidbody.GetGameObject().GetTransform()->GetParent(); t != nullptr;
         t = t->GetParent())
        ++depth;
    // An object with two parents goes to list 2. Anything deeper than the last list goes into the
    // last one, where the order between parent and child is no longer kept by depth.
    m_DepthLists[std::min(depth, kPhysics2DDepthListCount - 1)].push_back(&rigidbody);
    m_RebuildInterpolationList = true;
}

// The interpolation list is cleaned at once and not just marked for rebuilding, because
// Interpolate may walk it before the next FixedUpdate would rebuild it.
void Physics2DManager::RemoveRigidbody(Rigidbody2D& rigidbody)
{
    for (std::vector<Rigidbody2D*>& list : m_DepthLists)
        list.erase(std::remove(list.begin(), list.end(), &rigidbody), list.end());
    m_InterpolationList.erase(std::remove(m_InterpolationList.begin(), m_InterpolationList.end(), &rigidbody),
                              m_InterpolationList.end());
    m_RebuildInterpolationList = true;
}

namespace
{
// The smaller id comes first, so ids 9 and 4 give (4, 9) in either order and the pair is stored
// once.
std::pair<int32_t, int32_t> IgnoredPairKey(const Collider2D& a, const Collider2D& b)
{
    const int32_t first = a.GetInstanceID();
    const int32_t second = b.GetInstanceID();
    return first < second ? std::make_pair(first, second) : std::make_pair(second, first);
}

// The pair's contact is filtered again at the next step (ended when now ignored, found again
// when now colliding); the bodies wake so that the step looks at them.
void RefilterShapes(Collider2D& collider)
{
    for (b2Fixture* fixture : collider.GetShapes())
    {
        fixture->Refilter();
        fixture->GetBody()->SetAwake(true);
    }
}
} // namespace

void Physics2DManager::IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore)
{
    if (a == nullptr || b == nullptr || a == b)
        return;
    const std::pair<int32_t, int32_t> key = IgnoredPairKey(*a, *b);
    // True only when the set really changed. Repeating a call neither refilters contacts nor wakes
    // bodies.
    const bool changed = ignore ? m_IgnoredPairs.insert(key).second : m_IgnoredPairs.erase(key) != 0;
    if (!changed)
        return;
    RefilterShapes(*a);
    RefilterShapes(*b);
}

// A collider is never reported as ignoring itself, and null gives false.
bool Physics2DManager::GetIgnoreCollision(const Collider2D* a, const Collider2D* b) const
{
    if (a == nullptr || b == nullptr || a == b)
        return false;
    return m_IgnoredPairs.count(IgnoredPairKey(*a, *b)) != 0;
}

// The pairs hold ids, not pointers, so a leftover pair wouldn't dangle, but it would stay in the
// set for good.
void Physics2DManager::RemoveIgnoreCollisions(const Collider2D& collider)
{
    const int32_t id = collider.GetInstanceID();
    for (auto pair = m_IgnoredPairs.begin(); pair != m_IgnoredPairs.end();)
    {
        if (pair->first == id || pair->second == id)
            pair = m_IgnoredPairs.erase(pair);
        else
            ++pair;
    }
}

// One physics step. Saved poses shift before the world steps, transforms are written after it, and
// messages go out last, so handlers see the transforms where the step has put them.
void Physics2DManager::FixedUpdate()
{
    b2World* world = GetWorld2D();
    if (world == nullptr)
        return;
    const TimeManager* time = GetTimeManagerPtr();
    const float dt = time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
    // The newest pose becomes the start of the next blend: if x was 1.0 and the step moves it to
    // 1.2, previous is 1.0 and latest 1.2. This has to happen before the step, because the
    // write-back overwrites the latest pose.
    for (Rigidbody2D* rigidbody : m_InterpolationList)
    {
        RigidbodyInterpolationInfo2D& info = rigidbody->GetInterpolationInfo();
        if (!rigidbody->GetSimulated())
            continue;
        if (rigidbody->GetInterpolate() == 0)
            info.poseValid = false;
        else
        {
            info.previousPosition = info.latestPosition;
            info.previousRotation = info.latestRotation;
            info.poseValid = true;
        }
    }
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    // Without settings the step uses 8 velocity and 3 position iterations.
    world->Step(dt, settings != nullptr ? settings->m_VelocityIterations : 8,
                settings != nullptr ? settings->m_PositionIterations : 3);

    // Off just for the write-back. It has to be on again before the reports run script code.
    SetTransformMessageEnabled(false);
    // The list is refilled during the walk below, which visits the simulated rigidbodies anyway.
    if (m_RebuildInterpolationList)
        m_InterpolationList.clear();
    // From the roots downwards: writing a parent carries its children along, so a child's own pose
    // has to be written after it to hold.
    for (int32_t depth = 0; depth < kPhysics2DDepthListCount; ++depth)
    {
        // By index: the list does not change here (no script code runs during the write-back).
        std::vector<Rigidbody2D*>& list = m_DepthLists[depth];
        for (size_t i = 0; i < list.size(); ++i)
        {
            Rigidbody2D& rigidbody = *list[i];
            if (!rigidbody.GetSimulated())
                continue;
            // Done for simulated rigidbodies that sleep too, before the test for writing leaves
            // them out.
            rigidbody.FinishMovePosition();
            rigidbody.FinishMoveRotation();
            if (m_RebuildInterpolationList && rigidbody.GetInterpolate() != 0)
                m_InterpolationList.push_back(&rigidbody);
            b2Body* body = rigidbody.GetBody();
            // A sleeping body hasn't moved, so its transform is left alone. A static body under a
            // parent is written in any case, since the parent's transform may just have moved it
            // away from its body.
            const bool write = (body != nullptr && body->IsAwake()) ||
                               (depth >= 1 && rigidbody.GetBodyType() == Rigidbody2D::kStatic);
            if (!write || body == nullptr)
                continue;
            if (!IsFinitePose(*body))
            {
                // The body goes back to the origin and its velocities to zero, so the next step
                // doesn't bring the bad values back. Static bodies have no velocity, and a fixed
                // rotation has no spin to clear.
                body->SetTransform(b2Vec2(0.0f, 0.0f), 0.0f);
                if (body->GetType() != b2_staticBody)
                {
                    body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
                    if (!body->IsFixedRotation())
                        body->SetAngularVelocity(0.0f);
                }
            }
            Transform& transform = *rigidbody.GetGameObject().GetTransform();
            Vector3f current;
            Quaternionf currentRotation;
            transform.GetPositionAndRotation(current, currentRotation);
            // Box2D knows nothing of z, so the transform's present z is kept.
            const Vector3f position(body->GetPosition().x, body->GetPosition().y, current.z);
            const Quaternionf rotation = WrittenRotation(currentRotation, *body);
            RigidbodyInterpolationInfo2D& info = rigidbody.GetInterpolationInfo();
            // Raised around the write, so that code reached through the transform change can tell
            // this write from one made by others.
            info.writing = true;
            SetPositionAndRotation(transform, position, rotation);
            // Current and latest agree right after a step. Interpolate later moves the current
            // pose and leaves the latest one.
            info.latestPosition = info.currentPosition = position;
            info.latestRotation = info.currentRotation = rotation;
            info.writing = false;
        }
    }
    m_RebuildInterpolationList = false;
    SetTransformMessageEnabled(true);

    // Stays in force until the function returns, so it covers the whole delivery of the messages.
    ForbidImmediateDestruction forbid;
    if (CollisionListener2D* listener = GetCollisionListener2D())
        listener->ReportCollisions();
}

void Physics2DManager::Interpolate()
{
    if (m_InterpolationList.empty())
        return;
    // Without a time manager there is no moment to interpolate to, and the transforms stay at the
    // poses of the last step.
    const TimeManager* time = GetTimeManagerPtr();
    if (time != nullptr)
        InterpolateAt(time->GetCurrentTime(), time->GetFixedTime().currentTime, time->GetFixedDeltaTime());
}

// Sets the transforms of interpolating rigidbodies for a moment at or after the last fixed step.
// The saved step poses aren't changed, so it can run any number of times between steps.
void Physics2DManager::InterpolateAt(double now, double fixedTime, float dt)
{
    if (m_InterpolationList.empty())
        return;
    SetTransformMessageEnabled(false);
    const float elapsed = float(now) - float(fixedTime);
    // The share of the step that has passed: now 10.03, last step 10.02 and a step of 0.02 give
    // 0.5. A step of zero length gives 1, the latest pose.
    float alpha = dt > 0.0f ? elapsed / dt : 1.0f;
    alpha = std::min(alpha, 1.0f);
    // Written as a negation so that NaN becomes 0 as well as negative values.
    if (!(alpha >= 0.0f))
        alpha = 0.0f;
    // A copy: writing a transform sends messages, which must not change the walk.
    const std::vector<Rigidbody2D*> list = m_InterpolationList;
    for (Rigidbody2D* rigidbody : list)
    {
        RigidbodyInterpolationInfo2D& info = rigidbody->GetInterpolationInfo();
        b2Body* body = rigidbody->GetBody();
        // A pose is valid once a FixedUpdate has shifted it, so a rigidbody new to the list isn't
        // blended from an unset pose. Sleeping bodies stay where the step left them.
        if (!rigidbody->GetSimulated() || rigidbody->GetInterpolate() == 0 || !info.poseValid ||
            (body != nullptr && !body->IsAwake()))
            continue;
        Vector3f position;
        Quaternionf rotation;
        if (rigidbody->GetInterpolate() == 1)
        {
            // Mode 1 blends the last two step poses, so what is shown lags behind the simulation
            // by up to one step.
            position = info.previousPosition * (1.0f - alpha) + info.latestPosition * alpha;
            rotation = Slerp(info.previousRotation, info.latestRotation, alpha);
        }
        else if (rigidbody->GetInterpolate() == 2)
        {
            // Mode 2 runs ahead of the latest pose along the velocity: x = 2 with a velocity of 3
            // and 0.01 seconds gone gives 2.03. It uses the unclamped time, so it goes on past one
            // step. While a position move is pending, the saved velocity replaces the body's. The
            // rotation isn't run ahead.
            Vector2f velocity(0.0f, 0.0f);
            if (body != nullptr && rigidbody->GetBodyType() != Rigidbody2D::kStatic)
                velocity = info.movePositionPending
                               ? info.savedLinearVelocity
                               : Vector2f(body->GetLinearVelocity().x, body->GetLinearVelocity().y);
            position = info.latestPosition + Vector3f(velocity.x * elapsed, velocity.y * elapsed, 0.0f);
            rotation = info.latestRotation;
        }
        else
            continue;
        Transform& transform = *rigidbody->GetGameObject().GetTransform();
        // As in FixedUpdate, z comes from the transform and not from the saved poses.
        position.z = transform.GetPosition().z;
        info.writing = true;
        SetPositionAndRotation(transform, position, rotation);
        info.currentPosition = position;
        info.currentRotation = rotation;
        info.writing = false;
    }
    SetTransformMessageEnabled(true);
}

// --- Queries -------------------------------------------------------------------------------------

int32_t Physics2DManager::Raycast(const Vector2f& origin, const Vector2f& direction, float distance,
                                  int32_t layerMask, float minDepth, float maxDepth, const Collider2D* ignore,
                                  bool startInColliders, PhysicsRaycastHit2D* hits, int32_t maxHits)
{
    if (maxHits <= 0 || GetWorld2D() == nullptr)
        return 0;
    // The parameters are local copies, so ordering them here doesn't touch the caller's values.
    NormalizeDepths(minDepth, maxDepth);
    // A zero direction makes the ray a point, which leaves colliders at the start as the only
    // possible hits.
    const Vector2f unit = Normalized2(direction);
    const bool infinite = distance == INFINITY;
    if (infinite)
        distance = kPhysics2DInfiniteDistance;
    Vector2f end = origin + unit * distance;
    const Vector2f span = end - origin;
    // A finite distance can still overflow when squared: 1e30 squared exceeds the float range.
    // Such a ray is cut to the length used for an infinite one.
    if (!std::isfinite(std::sqrt(span.x * span.x + span.y * span.y)))
        end = origin + unit * kPhysics2DInfiniteDistance;
    dynamic_array<PhysicsRaycastHit2D> results(kMemTempAlloc);
    Raycast2DQuery(origin, end, QueryFilter{layerMask, minDepth, maxDepth, ignore}, results)
        .RunQuery(startInColliders);
    // The results are sorted, so cutting them off at maxHits keeps the nearest.
    const int32_t count = std::min<int32_t>(maxHits, int32_t(results.size()));
    for (int32_t i = 0; i < count; ++i)
    {
        hits[i] = results[i];
        // A fraction of an endless ray would say little, so it is scaled by the length really cast
        // and becomes a distance.
        if (infinite)
            hits[i].fraction *= kPhysics2DInfiniteDistance;
    }
    return count;
}

int32_t Physics2DManager::CircleCast(const Vector2f& origin, float radius, const Vector2f& direction,
                                     float distance, int32_t layerMask, float minDepth, float maxDepth,
                                     const Collider2D* ignore, bool startInColliders,
                                     PhysicsRaycastHit2D* hits, int32_t maxHits)
{
    // The negated test turns away NaN together with radii up to 0.0001.
    if (!(radius > 0.0001f) || maxHits <= 0 || GetWorld2D() == nullptr)
        return 0;
    NormalizeDepths(minDepth, maxDepth);
    const Vector2f unit = Normalized2(direction);
    const bool infinite = distance == INFINITY;
    if (infinite)
        distance = kPhysics2DInfiniteDistance;
    dynamic_array<PhysicsRaycastHit2D> results(kMemTempAlloc);
    CircleCast2DQuery(origin, origin + unit * distance, radius,
                      QueryFilter{layerMask, minDepth, maxDepth, ignore}, results)
        .RunQuery(startInColliders);
    const int32_t count = std::min<int32_t>(maxHits, int32_t(results.size()));
    for (int32_t i = 0; i < count; ++i)
    {
        hits[i] = results[i];
        if (infinite)
            hits[i].fraction *= kPhysics2DInfiniteDistance;
    }
    return count;
}

// Sweeps particles as circles and appends at most one hit for each. Records hold four particles
// side by side: particle column k is lane k % 4 of record k / 4.
void Physics2DManager::BatchSweepParticles(const ParticleBatchRecord* records, int32_t particleCount,
                                            dynamic_array<ParticleCollisionHit>& hits, uint32_t layerMask,
                                            int32_t maxCandidates)
{
    if (records == nullptr || particleCount <= 0 || maxCandidates < 1 || GetWorld2D() == nullptr)
        return;
    // The circle cast's smallest radius is 0.0001: smaller particles sweep as that.
    constexpr float kSmallestParticleRadius = 0.00011f;
    constexpr int32_t kMostHitsPerSweep = 64;
    // The candidates go into an array of fixed size on the stack, so larger requests are cut to
    // 64.
    const int32_t most = std::min(maxCandidates, kMostHitsPerSweep);
    PhysicsRaycastHit2D found[kMostHitsPerSweep];
    // Rounded up to whole records: 6 particles give 8 columns. The index test in the loop leaves
    // out lanes whose index lies outside the particle range.
    const int32_t columns = (particleCount + 3) / 4 * 4;
    for (int32_t k = 0; k < columns; ++k)
    {
        const ParticleBatchRecord& record = records[k / 4];
        const int c = k % 4;
        if (record.indices[c] < 0 || record.indices[c] >= particleCount)
            continue;
        const Vector2f start(record.startX[c], record.startY[c]);
        const Vector2f path = Vector2f(record.endX[c], record.endY[c]) - start;
        const float length = std::sqrt(path.x * path.x + path.y * path.y);
        // A particle that does not move in the plane meets nothing new.
        if (!(length > 1e-6f) || !std::isfinite(length))
            continue;
        const float radius = std::max(record.radius[c], kSmallestParticleRadius);
        // The path needn't be a unit vector, because CircleCast normalises it. The false doesn't
        // force hits at the start; the project setting can still allow them.
        const int32_t count = CircleCast(start, radius, path, length, int32_t(layerMask), -kLargestDepth,
                                         kLargestDepth, nullptr, false, found, most);
        for (int32_t i = 0; i < count; ++i)
        {
            const PhysicsRaycastHit2D& hit = found[i];
            const Collider2D* collider = static_cast<const Collider2D*>(hit.collider);
            // Particles pass through triggers, so the next candidate is tried. Triggers still use
            // up candidates: with a limit of 1, a trigger in front leaves the particle without a
            // hit.
            if (collider == nullptr || collider->GetIsTrigger())
                continue;
            ParticleCollisionHit out;
            out.particleIndex = record.indices[c];
            out.start = Vector3f(start.x, start.y, record.startZ[c]);
            out.direction = Vector3f(path.x / length, path.y / length, 0.0f);
            out.normal = Vector3f(hit.normal.x, hit.normal.y, 0.0f);
            // Depth takes no part in the sweep and is blended along the path: from z 0 to 4 at
            // fraction 0.25 it is 1.
            const float z = record.startZ[c] + (record.endZ[c] - record.startZ[c]) * hit.fraction;
            // The point is the particle's centre at contact, moved slightly along the normal off
            // the surface.
            out.point = Vector3f(hit.centroid.x, hit.centroid.y, z) + out.normal * 1e-6f;
            out.colliderInstanceID = collider->GetInstanceID();
            const Rigidbody2D* body = collider->GetAttachedRigidbody(false);
            // Without a rigidbody the collider's id fills both fields, so the field isn't left
            // empty.
            out.rigidbodyInstanceID = body != nullptr ? body->GetInstanceID() : out.colliderInstanceID;
            hits.push_back(out);
            // The candidates come nearest first, so the first solid one ends the search for this
            // particle.
            break;
        }
    }
}

// Marks the particles that touch any of the given colliders at the end of their path or on the
// way, without asking the world's tree. The fixtures are gathered once, since the same list serves
// all particles.
void Physics2DManager::BatchTouchColliders(ParticleTouchBatchRecord* records, int32_t particleCount,
                                            const dynamic_array<Object*>& colliders)
{
    if (records == nullptr || particleCount <= 0 || GetWorld2D() == nullptr)
        return;
    dynamic_array<const b2Fixture*> fixtures(kMemTempAlloc);
    for (Object* object : colliders)
    {
        // The list holds plain objects, so null entries and objects of other types are passed
        // over.
        const Collider2D* collider =
            object != nullptr && object->Is<Collider2D>() ? static_cast<const Collider2D*>(object) : nullptr;
        // An inactive or disabled collider has no shapes.
        if (collider == nullptr)
            continue;
        for (const b2Fixture* fixture : collider->GetShapes())
            fixtures.push_back(fixture);
    }
    if (fixtures.empty())
        return;
    b2CircleShape circle;
    for (int32_t k = 0; k < particleCount; ++k)
    {
        ParticleTouchBatchRecord& record = records[k / 4];
        const int c = k % 4;
        const ParticleBatchRecord& column = record.particles;
        // Radii below Box2D's linear slop are raised to it, so a particle of size zero still has
        // some extent.
        circle.m_radius = std::max(column.radius[c], b2_linearSlop);
        const b2Vec2 start(column.startX[c], column.startY[c]);
        const b2Vec2 end(column.endX[c], column.endY[c]);
        b2Transform atEnd;
        atEnd.Set(end, 0.0f);
        b2Transform atStart;
        atStart.Set(start, 0.0f);
        bool touches = false;
        for (size_t f = 0; f < fixtures.size() && !touches; ++f)
        {
            const b2Fixture& fixture = *fixtures[f];
            const b2Shape* shape = fixture.GetShape();
            const b2Transform& pose = fixture.GetBody()->GetTransform();
            // A chain shape is made of several children, and each has to be tested by itself.
            for (int32_t child = 0; child < shape->GetChildCount() && !touches; ++child)
            {
                // The end position is tested first and, when it overlaps, settles the matter
                // without a cast. The cast then finds shapes the particle meets between start and
                // end.
                if (b2TestOverlap(shape, child, &circle, 0, pose, atEnd))
                {
                    touches = true;
                    break;
                }
                b2ShapeCastInput input;
                input.proxyA.Set(shape, child);
                input.proxyB.Set(&circle, 0);
                input.transformA = pose;
                input.transformB = atStart;
                input.translationB = end - start;
                b2ShapeCastOutput output;
                touches = b2ShapeCast(&output, &input) && output.lambda <= 1.0f;
            }
        }
        // Sets one bit and leaves the others as they are. Nothing clears the bit here, so the
        // caller starts with it cleared.
        if (touches)
            record.results[c] |= 1;
    }
}

Collider2D* Physics2DManager::OverlapPoint(const Vector2f& point, int32_t layerMask, float minDepth,
                                           float maxDepth, const Collider2D* ignore)
{
    if (GetWorld2D() == nullptr)
        return nullptr;
    NormalizeDepths(minDepth, maxDepth);
    Collider2D* found = nullptr;
    // The usual case needs no list and no sort. Only with more than 16 counted hits does the full
    // query below run.
    if (FirstAtPointQuery2D(point, QueryFilter{layerMask, minDepth, maxDepth, ignore}).RunQuery(found))
        return found;
    // The scratch list keeps its storage between calls; no script code runs while it is in use.
    OverlapPointAll(point, layerMask, minDepth, maxDepth, ignore, m_OverlapScratch);
    // The list is sorted by depth, so its first entry is the lowest.
    Collider2D* first = m_OverlapScratch.empty() ? nullptr : m_OverlapScratch[0];
    m_OverlapScratch.clear();
    return first;
}

void Physics2DManager::OverlapPointAll(const Vector2f& point, int32_t layerMask, float minDepth,
                                       float maxDepth, const Collider2D* ignore,
                                       dynamic_array<Collider2D*>& colliders)
{
    // Cleared before the world is tested, so the caller never sees old entries when there is no
    // world.
    colliders.clear();
    if (GetWorld2D() == nullptr)
        return;
    NormalizeDepths(minDepth, maxDepth);
    OverlapPointQuery2D(point, QueryFilter{layerMask, minDepth, maxDepth, ignore}, colliders).RunQuery();
}

int32_t Physics2DManager::Raycast(const Vector2f& origin, const Vector2f& direction, float distance,
                                  int32_t layerMask, float minDepth, float maxDepth, PhysicsRaycastHit2D& hit)
{
    // The single hit serves as an array of length 1. It keeps its old content when 0 comes back.
    return Raycast(origin, direction, distance, layerMask, minDepth, maxDepth, nullptr, false, &hit, 1);
}

// Follows a ray in three dimensions and finds where it passes through the colliders, each lying
// flat at the z of its transform. A cast of the ray's projection on the plane gives the
// candidates, and each one is then tested where the ray reaches its depth.
bool Physics2DManager::GetRayIntersectionAll(const Vector3f& origin, const Vector3f& direction,
                                             float distance, int32_t layerMask,
                                             dynamic_array<PhysicsRaycastHit2D>& hits)
{
    hits.clear();
    if (GetWorld2D() == nullptr)
        return false;
    const float length = Magnitude(direction);
    const Vector3f unit = length > 0.0f ? direction / length : Vector3f(0.0f, 0.0f, 0.0f);
    // Turns the way along the ray into a fraction. For distance 10 a hit after 4 units has
    // fraction 0.4; for an infinite ray the factor stays 1 and the fraction is the distance
    // itself, 4.
    float reciprocal = 1.0f;
    if (distance == INFINITY)
        distance = kPhysics2DInfiniteDistance;
    else
        reciprocal = 1.0f / distance;
    // A ray that hardly moves in z crosses no depth, and this also keeps the later division by
    // unit.z away from zero.
    if (std::fabs(unit.z * distance) <= 0.000001f)
        return false;
    const Vector3f end = origin + unit * distance;
    // Just colliders between the depths of the two ends can be crossed. The bounds are ordered
    // here, so NormalizeDepths isn't needed.
    float minDepth = std::min(origin.z, end.z);
    float maxDepth = std::max(origin.z, end.z);
    dynamic_array<PhysicsRaycastHit2D> results(kMemTempAlloc);
    // A ray straight along z projects to a single point. Its candidates then come from the point
    // query at the start alone.
    Raycast2DQuery(Vector2f(origin.x, origin.y), Vector2f(end.x, end.y),
                   QueryFilter{layerMask, minDepth, maxDepth, nullptr}, results)
        .RunQuery(false);
    // The results are put in the order in which the ray reaches them: rising depth when it runs
    // towards larger z, falling depth otherwise.
    const bool ascending = unit.z > 0.0f;
    std::sort(results.begin(), results.end(),
              [ascending](const PhysicsRaycastHit2D& a, const PhysicsRaycastHit2D& b)
              {
                  const float da = DepthOf(*static_cast<Collider2D*>(a.collider));
                  const float db = DepthOf(*static_cast<Collider2D*>(b.collider));
                  return ascending ? da < db : da > db;
              });
    for (PhysicsRaycastHit2D hit : results)
    {
        auto* collider = static_cast<Collider2D*>(hit.collider);
        // The distance along the ray to the collider's plane. From z -10 with unit.z 1, a collider
        // at depth 2 is reached at 12.
        const float t = (DepthOf(*collider) - origin.z) / unit.z;
        if (!(t >= 0.0f))
            continue;
        const Vector3f p = origin + unit * t;
        // Crossing the shape in projection isn't enough: the ray may pass over it at another
        // depth. The point at the collider's own depth decides.
        if (!collider->OverlapPoint(Vector2f(p.x, p.y)))
            continue;
        // Point, centroid, distance and fraction are replaced by those of the ray in space, while
        // the normal stays the one from the cast in the plane.
        hit.point = hit.centroid = Vector2f(p.x, p.y);
        hit.distance = hit.fraction = t * reciprocal;
        hits.push_back(hit);
    }
    return !hits.empty();
}

int32_t Physics2DManager::GetRayIntersection(const Vector3f& origin, const Vector3f& direction,
                                             float distance, int32_t layerMask, PhysicsRaycastHit2D& hit)
{
    dynamic_array<PhysicsRaycastHit2D> hits(kMemTempAlloc);
    GetRayIntersectionAll(origin, direction, distance, layerMask, hits);
    // Without a hit the caller's structure stays untouched.
    if (hits.empty())
        return 0;
    hit = hits[0];
    return 1;
}

// A collider that belongs to a rigidbody stands for the rigidbody's object, which may be a parent
// of its own. The false keeps the lookup to the owner of the shapes. Null when nothing was hit.
GameObject* Physics2DManager::HitToGameObject(const PhysicsRaycastHit2D& hit)
{
    if (hit.collider == nullptr)
        return nullptr;
    auto* collider = static_cast<Collider2D*>(hit.collider);
    if (const Rigidbody2D* rigidbody = collider->GetAttachedRigidbody(false))
        return rigidbody->GetGameObjectPtr();
    return collider->GetGameObjectPtr();
}

Object* Physics2DManager::OverlapPoint(const Vector2f& point, int32_t layerMask, float minDepth,
                                       float maxDepth)
{
    return OverlapPoint(point, layerMask, minDepth, maxDepth, nullptr);
}

void Physics2DManager::OverlapPointAll(const Vector2f& point, int32_t layerMask, float minDepth,
                                       float maxDepth, dynamic_array<Object*>& colliders)
{
    // A list of Collider2D pointers can't be filled as a list of Object pointers, so the results
    // are gathered apart and copied over in the same depth order.
    dynamic_array<Collider2D*> found(kMemTempAlloc);
    OverlapPointAll(point, layerMask, minDepth, maxDepth, nullptr, found);
    colliders.clear();
    for (Collider2D* collider : found)
        colliders.push_back(collider);
}

// This and the functions after it take plain objects, so that callers needn't know the 2D classes.
// They check the type themselves, and the setters leave an object of another type unchanged.
void Physics2DManager::SetIsTrigger(Object& collider, bool isTrigger)
{
    if (collider.Is<Collider2D>())
        static_cast<Collider2D&>(collider).SetIsTrigger(isTrigger);
}

void Physics2DManager::SetOffset(Object& collider, const Vector2f& offset)
{
    if (collider.Is<Collider2D>())
        static_cast<Collider2D&>(collider).SetOffset(offset);
}

// Size exists on boxes alone, so other colliders are passed over here, although SetOffset takes
// them.
void Physics2DManager::SetSize(Object& boxCollider, const Vector2f& size)
{
    if (boxCollider.Is<BoxCollider2D>())
        static_cast<BoxCollider2D&>(boxCollider).SetSize(size);
}

// Zero stands for another type and for a rigidbody without a body as well as for one at rest, so
// the result can't tell these apart.
Vector2f Physics2DManager::GetRigidbody2DVelocity(Object& rigidbody)
{
    if (!rigidbody.Is<Rigidbody2D>())
        return Vector2f(0.0f, 0.0f);
    const b2Body* body = static_cast<Rigidbody2D&>(rigidbody).GetBody();
    if (body == nullptr)
        return Vector2f(0.0f, 0.0f);
    const b2Vec2 velocity = body->GetLinearVelocity();
    return Vector2f(velocity.x, velocity.y);
}

// Reads the rigidbody's own type and not the Box2D body, so the answer doesn't depend on a body
// being there.
bool Physics2DManager::IsRigidbody2DKinematic(Object& rigidbody)
{
    return rigidbody.Is<Rigidbody2D>() &&
           static_cast<Rigidbody2D&>(rigidbody).GetBodyType() == Rigidbody2D::kKinematic;
}

// Turns the report a handler receives into the collision as seen from the receiver. It returns
// false and leaves the output alone when the message carries something other than a collision
// report.
bool Physics2DManager::GetMessageCollision2D(const MessageData& data, PhysicsCollision2D& collision)
{
    const Collision2D* report = data.GetData<const Collision2D*>();
    if (data.type != &TypeContainer<Collision2D>::rtti || report == nullptr)
        return false;
    // The record describes the other party: B's side sees A, A's side sees B with the normal and
    // the relative velocity turned round.
    const bool receiverIsA = report->receiverIsA;
    const int32_t otherRigidbody = receiverIsA ? report->rigidbodyBID : report->rigidbodyAID;
    const int32_t otherCollider = receiverIsA ? report->colliderBID : report->colliderAID;
    const int32_t ownCollider = receiverIsA ? report->colliderAID : report->colliderBID;
    // Box2D's normal points from A to B and the stored velocity is B's less A's, which fits
    // receiver B as it stands. For A both are negated: a velocity of (0, -5) becomes (0, 5).
    const float sign = receiverIsA ? -1.0f : 1.0f;
    // Looked up by id and not taken from the report's pointers, because a handler called earlier
    // may have removed the object.
    collision.rigidbody = otherRigidbody != 0 ? Object::IDToPointer(otherRigidbody) : nullptr;
    collision.collider = otherCollider != 0 ? Object::IDToPointer(otherCollider) : nullptr;
    collision.relativeVelocity = report->relativeVelocity * sign;
    collision.enabled = report->enabled;
    collision.contacts.clear();
    // The report has room for two points, so the count is held to that range before it is used as
    // an index.
    const int32_t count = std::clamp(report->pointCount, 0, 2);
    Object* own = ownCollider != 0 ? Object::IDToPointer(ownCollider) : nullptr;
    for (int32_t i = 0; i < count; ++i)
    {
        PhysicsContactPoint2D contact;
        contact.point = report->points[i];
        contact.normal = report->normal * sign;
        // The collider field names the other party and otherCollider the receiver's own, the same
        // view the collision itself takes.
        contact.collider = collision.collider;
        contact.otherCollider = own;
        collision.contacts.push_back(contact);
    }
    return true;
}
