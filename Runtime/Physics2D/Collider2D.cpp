/*
 * Keeps the Box2D fixtures of a 2D collider in step with its component, its transform and its
 * attached rigidbody. Changes to offset, size, trigger flag or transform end in Recreate, which
 * keeps the fixtures if ShapesMatch finds them equal to what would be built, and otherwise runs
 * DestroyShapes and then Create. For a box, BuildShape brings the corners into body space and
 * FinalizeCreate adds the fixture. StorePlacement records the matrix and scale in use, which
 * TransformChanged later compares with the current ones. A collider without a usable rigidbody
 * goes on the ground body.
 */
#include "Runtime/Physics2D/Collider2D.h"
#include <algorithm>
#include <cmath>
#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/Transform.h"

namespace
{
constexpr TransferMetaFlags kVector2MetaFlagCollider = 0x200000;

bool IsFinite2(const Vector2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Positive when b lies counter-clockwise of a: (1, 0) and (0, 1) give 1, and the reverse order
// gives -1.
float Cross2(const Vector2f& a, const Vector2f& b)
{
    return a.x * b.y - a.y * b.x;
}

// Wakes a body; a static body is put to sleep instead.
void WakeBody(b2Body* body)
{
    if (body == nullptr)
        return;
    if (body->GetType() == b2_staticBody)
        body->SetAwake(false);
    else if (!body->IsAwake())
        body->SetAwake(true);
}

void UpdateBodyMass(b2Body* body)
{
    if (body == nullptr)
        return;
    // The user data of a body is read as its Rigidbody2D; a body without one has no mass to
    // update.
    if (auto* rigidbody = reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer))
        rigidbody->UpdateMass();
}
} // namespace

// Tells whether the points span a convex hull that b2PolygonShape::Set can take, by merging near
// points, walking the hull and measuring its area. The points may come in any order, and inner
// points are ignored.
bool IsValidPolygon2D(const Vector2f* points, int32_t count)
{
    // The upper limit also guards the fixed arrays below, which hold b2_maxPolygonVertices
    // entries.
    if (count < 3 || count > b2_maxPolygonVertices)
        return false;
    Vector2f kept[b2_maxPolygonVertices];
    int32_t keptCount = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        bool unique = true;
        for (int32_t j = 0; j < keptCount; ++j)
        {
            const Vector2f d = points[i] - kept[j];
            // The limit is 0.0025 squared, so points closer than 0.0025 count as one. A box of 1
            // by 0.001 keeps only two of its four corners and is rejected.
            if (d.x * d.x + d.y * d.y < 0.00000625f)
            {
                unique = false;
                break;
            }
        }
        if (unique)
            kept[keptCount++] = points[i];
    }
    if (keptCount < 3)
        return false;
    // Gift wrapping from the point of largest x (ties: smallest y).
    int32_t start = 0;
    for (int32_t i = 1; i < keptCount; ++i)
    {
        if (kept[i].x > kept[start].x || (kept[i].x == kept[start].x && kept[i].y < kept[start].y))
            start = i;
    }
    int32_t hull[b2_maxPolygonVertices];
    int32_t hullCount = 0;
    int32_t current = start;
    for (;;)
    {
        // Bounds both the array and the walk: with NaN coordinates the walk may never come back to
        // its start.
        if (hullCount >= b2_maxPolygonVertices)
            return false;
        hull[hullCount++] = current;
        int32_t next = 0;
        for (int32_t j = 1; j < keptCount; ++j)
        {
            // When the walk stands on index 0, the first candidate is the current point itself and
            // gives no direction, so j replaces it untested.
            if (next == current)
            {
                next = j;
                continue;
            }
            const Vector2f r = kept[next] - kept[current];
            const Vector2f v = kept[j] - kept[current];
            const float c = Cross2(r, v);
            // A negative cross product puts j clockwise of the candidate, so the hull runs
            // counter-clockwise. Among points on one line the farthest wins, which drops points in
            // the middle of an edge. In a unit square, the walk from the lower right corner goes
            // to the upper right one.
            if (c < 0.0f || (c == 0.0f && (v.x * v.x + v.y * v.y) > (r.x * r.x + r.y * r.y)))
                next = j;
        }
        current = next;
        if (next == start)
            break;
    }
    if (hullCount < 3)
        return false;
    Vector2f average(0.0f, 0.0f);
    for (int32_t i = 0; i < hullCount; ++i)
        average += kept[hull[i]];
    average = average * (1.0f / float(hullCount));
    float area = 0.0f;
    for (int32_t i = 0; i < hullCount; ++i)
    {
        const Vector2f a = kept[hull[i]];
        const Vector2f b = kept[hull[(i + 1) % hullCount]];
        const Vector2f edge = b - a;
        if (edge.x * edge.x + edge.y * edge.y <= 1.4210855e-14f)
            return false;
        // Sums triangles fanned around the average point. A unit square gives four of 0.25, so 1
        // in all.
        area += 0.5f * Cross2(a - average, b - average);
    }
    // Infinite or NaN coordinates show up here as an area that is not finite.
    return std::isfinite(area) && area > 1.1920929e-7f;
}

// --- Collider2D ----------------------------------------------------------------------------------

Collider2D::Collider2D(MemLabelId label, ObjectCreationMode mode)
    : Vexel::Component(label, mode), m_Shapes(kMemPhysics2D)
{
}

void Collider2D::InitializeClass()
{
    MessageHandler& handler = GetMessageHandler();
    handler.RegisterMessageCallback(
        *GetTypeStatic(), kOnTransformChanged,
        &MessageMemberCallback<Collider2D, &Collider2D::OnTransformChangedMessage>,
        kOnTransformChanged.parameterType);
    handler.RegisterMessageCallback(*GetTypeStatic(), kOnLayersChanged,
                                    &MessageMemberCallback<Collider2D, &Collider2D::OnLayersChangedMessage>,
                                    nullptr);
}

void Collider2D::OnTransformChangedMessage(MessageData& data)
{
    TransformChanged(uint32_t(data.GetData<int32_t>()));
}

void Collider2D::OnLayersChangedMessage(MessageData&)
{
    // Refilter makes Box2D judge the existing contacts again under the new layer. The fixtures
    // share one body, so waking the body of the first is enough.
    for (b2Fixture* fixture : m_Shapes)
        fixture->Refilter();
    if (!m_Shapes.empty())
        WakeBody(m_Shapes[0]->GetBody());
}

void Collider2D::Reset()
{
    Super::Reset();
    m_Material = PPtr<PhysicsMaterial2DReference>();
    m_Offset = Vector2f(0.0f, 0.0f);
    m_Density = 1.0f;
    m_IsTrigger = false;
    m_UsedByEffector = false;
}

void Collider2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Density = std::clamp(m_Density, 0.0f, 1000000.0f);
    // One bad coordinate discards both, so the offset is never half old and half reset.
    if (!IsFinite2(m_Offset))
        m_Offset = Vector2f(0.0f, 0.0f);
}

bool Collider2D::IsActiveAndEnabled() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive() && m_Enabled;
}

void Collider2D::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    const GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    Recreate(true, nullptr);
    // Must follow Recreate: without a search the rigidbody is found through the fixtures, so a
    // collider that got none wakes nothing.
    if (Rigidbody2D* rigidbody = GetAttachedRigidbody(false))
        rigidbody->SetSleeping(false);
}

void Collider2D::Deactivate(int32_t mode)
{
    Super::Deactivate(mode);
    // The fixtures go before the listener forgets the collider, because DestroyShapes still
    // reports a collision state for it and ends its contacts.
    DestroyShapes(false);
    if (CollisionListener2D* listener = GetCollisionListener2D())
        listener->RemoveCollider(*this);
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->RemoveIgnoreCollisions(*this);
}

void Collider2D::CleanupBeforeDestroy()
{
    // Repeats the steps of Deactivate so that no fixture outlives the collider its user data
    // points to. With no fixtures left, DestroyShapes only resets fields.
    DestroyShapes(false);
    if (CollisionListener2D* listener = GetCollisionListener2D())
        listener->RemoveCollider(*this);
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->RemoveIgnoreCollisions(*this);
    Super::CleanupBeforeDestroy();
}

void Collider2D::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    // Set before Create, since IsActiveAndEnabled and FinalizeCreate both read it. On an inactive
    // object only the flag changes, and the fixtures wait for a later Recreate.
    m_Enabled = enabled;
    if (enabled)
    {
        if (m_Shapes.empty() && IsActiveAndEnabled())
            Create(nullptr);
    }
    else
        DestroyShapes(false);
}

// With fixtures present, the answer is the owner of their body, which is null on a body without a
// rigidbody, and no search follows. Otherwise, if a search is asked for, the nearest rigidbody
// from this object upwards wins.
Rigidbody2D* Collider2D::GetAttachedRigidbody(bool search) const
{
    if (!m_Shapes.empty())
        return reinterpret_cast<Rigidbody2D*>(m_Shapes[0]->GetBody()->GetUserData().pointer);
    if (!search || GetGameObjectPtr() == nullptr)
        return nullptr;
    for (const Transform* transform = GetGameObject().GetTransform(); transform != nullptr;
         transform = transform->GetParent())
    {
        const GameObject* owner = transform->GetGameObjectPtr();
        if (owner == nullptr)
            continue;
        if (Rigidbody2D* rigidbody = owner->QueryComponent<Rigidbody2D>())
            return rigidbody;
    }
    return nullptr;
}

void Collider2D::GetFrictionAndBounciness(float& friction, float& bounciness) const
{
    // The engine has no 2D material asset type, so no reference resolves.
    friction = 0.4f;
    bounciness = 0.0f;
}

void Collider2D::UpdateMaterial()
{
    float friction = 0.0f;
    float bounciness = 0.0f;
    GetFrictionAndBounciness(friction, bounciness);
    // Changes the fixtures in place and so keeps their contacts; Box2D does not apply the new
    // friction to contacts that already exist.
    for (b2Fixture* fixture : m_Shapes)
    {
        fixture->SetFriction(friction);
        fixture->SetRestitution(bounciness);
    }
}

bool Collider2D::OverlapPoint(const Vector2f& point) const
{
    // The point is in world space, and the body transform places the fixture there. A collider
    // without fixtures overlaps nothing.
    for (const b2Fixture* fixture : m_Shapes)
    {
        if (fixture->GetShape()->TestPoint(fixture->GetBody()->GetTransform(), b2Vec2(point.x, point.y)))
            return true;
    }
    return false;
}

bool Collider2D::CanCollide(const Collider2D& a, const Collider2D& b)
{
    return a.m_Enabled && b.m_Enabled && !a.m_UsedByEffector && !b.m_UsedByEffector;
}

// Finds the body that should carry this collider and fills the matrix from collider space to that
// body's space. Without a rigidbody that has a body, world space stands in for body space. With a
// body at (3, 0), unrotated, and a collider at (5, 1), the matrix moves points by (2, 1).
b2Body* Collider2D::CalculateColliderTransformation(const Rigidbody2D* ignoreRigidbody,
                                                    Matrix4x4f& matrix) const
{
    const Transform& transform = *GetGameObject().GetTransform();
    const Matrix4x4f local = transform.GetLocalToWorldMatrix();
    Rigidbody2D* rigidbody = Rigidbody2D::FindAttachedRigidbody(GetGameObject(), ignoreRigidbody);
    if (rigidbody == nullptr || rigidbody->GetBody() == nullptr)
    {
        matrix = local;
        return GetGroundBody();
    }
    const Transform& bodyTransform = *rigidbody->GetGameObject().GetTransform();
    const Vector3f p = bodyTransform.GetPosition();
    Quaternionf q = bodyTransform.GetRotation();
    // q and -q are the same rotation; choosing w >= 0 keeps the angle between -pi and pi. Only z
    // and w are read below, so x and y need no change of sign. With z and w both 0.7071 the angle
    // is pi / 2.
    if (q.w < 0.0f)
    {
        q.z = -q.z;
        q.w = -q.w;
    }
    const float angle = 2.0f * std::atan2(q.z, q.w);
    const Quaternionf inverseRotation = AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), -angle);
    Matrix4x4f inverse;
    // Undoes position and z rotation only. A Box2D body has no scale, so scale must stay in the
    // matrix and reach the vertices.
    inverse.SetTR(RotateVectorByQuat(inverseRotation, Vector3f(-p.x, -p.y, -p.z)), inverseRotation);
    matrix = inverse * local;
    return rigidbody->GetBody();
}

void Collider2D::FinalizeCreate(const Matrix4x4f& matrix, b2FixtureDef& definition, b2Body& body)
{
    if (!IsActiveAndEnabled())
        return;
    GetFrictionAndBounciness(definition.friction, definition.restitution);
    // The body's mass is the engine's (Rigidbody2D::UpdateMass); Box2D never weighs a fixture.
    definition.density = 0.0f;
    // FixtureMatches relies on this pointer to recognise the fixture as belonging to this
    // collider.
    definition.userData.pointer = reinterpret_cast<uintptr_t>(this);
    definition.isSensor = m_IsTrigger;
    m_Shapes.push_back(body.CreateFixture(&definition));
    StorePlacement(matrix, body);
}

// Records the baseline that TransformChanged compares against. Its scale rule, with (1, 1, 1) when
// there is no rigidbody, must stay the same as the one there, or unchanged transforms would look
// changed.
void Collider2D::StorePlacement(const Matrix4x4f& matrix, b2Body& body)
{
    UpdateBodyMass(&body);
    m_ColliderToBody = matrix;
    auto* rigidbody = reinterpret_cast<Rigidbody2D*>(body.GetUserData().pointer);
    m_RigidbodyScale = rigidbody != nullptr ? rigidbody->GetGameObject().GetTransform()->GetLocalScale()
                                            : Vector3f(1.0f, 1.0f, 1.0f);
}

bool Collider2D::FixtureMatches(const b2Fixture& fixture, const b2Body& body) const
{
    float friction = 0.0f;
    float bounciness = 0.0f;
    GetFrictionAndBounciness(friction, bounciness);
    // Untouched definition values stand for the fields FinalizeCreate leaves alone. A field newly
    // set there must also be compared here, or Recreate would keep an outdated fixture.
    const b2FixtureDef defaults;
    const b2Filter& filter = fixture.GetFilterData();
    return fixture.GetBody() == &body && fixture.IsSensor() == m_IsTrigger && fixture.GetFriction() == friction &&
           fixture.GetRestitution() == bounciness &&
           fixture.GetRestitutionThreshold() == defaults.restitutionThreshold && fixture.GetDensity() == 0.0f &&
           filter.categoryBits == defaults.filter.categoryBits && filter.maskBits == defaults.filter.maskBits &&
           filter.groupIndex == defaults.filter.groupIndex &&
           const_cast<b2Fixture&>(fixture).GetUserData().pointer == reinterpret_cast<uintptr_t>(this);
}

void Collider2D::Recreate(bool keepContacts, const Rigidbody2D* ignoreRigidbody)
{
    if (!m_Shapes.empty())
    {
        // Bodies touching this one are woken first, or a sleeping body could stay in place after
        // the fixture it rested on is gone.
        for (b2ContactEdge* edge = m_Shapes[0]->GetBody()->GetContactList(); edge != nullptr;
             edge = edge->next)
        {
            WakeBody(edge->contact->GetFixtureA()->GetBody());
            WakeBody(edge->contact->GetFixtureB()->GetBody());
        }
    }
    const GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActive())
    {
        // Shapes that the new ones would equal stay, with their contacts (re-adding a fixture
        // also leaves the broadphase tree worse for queries than a single insertion).
        Matrix4x4f matrix;
        if (m_Enabled && keepContacts && !m_Shapes.empty() && ShapesMatch(ignoreRigidbody, matrix))
        {
            m_ShapeRejected = false;
            // The matrix can change while the fixture stays equal, for example by a move along z,
            // which the vertices ignore. Storing it stops the same difference from being found
            // again.
            StorePlacement(matrix, *m_Shapes[0]->GetBody());
            return;
        }
        DestroyShapes(m_Enabled && keepContacts);
        if (m_Enabled)
            Create(ignoreRigidbody);
    }
    else
        DestroyShapes(false);
}

void Collider2D::DestroyShapes(bool keepContacts)
{
    if (!m_Shapes.empty())
    {
        // The state is set before the fixtures go, so that it is already in place when their
        // contacts end.
        if (CollisionListener2D* listener = GetCollisionListener2D())
            listener->SetCollisionState(*this, keepContacts ? Collision2D::kRebuilding : Collision2D::kNone);
        b2Body* body = m_Shapes[0]->GetBody();
        // A copy: destroying fixtures ends contacts, whose callbacks read this collider.
        dynamic_array<b2Fixture*> shapes(m_Shapes, kMemTempAlloc);
        // Emptied before the first DestroyFixture, so that a callback finds no fixtures here
        // instead of pointers to destroyed ones.
        m_Shapes.clear();
        for (b2Fixture* fixture : shapes)
            body->DestroyFixture(fixture);
        UpdateBodyMass(body);
    }
    m_ShapeRejected = false;
    m_ColliderToBody = Matrix4x4f::identity;
}

void Collider2D::TransformChanged(uint32_t flags)
{
    Physics2DManager* manager = GetPhysics2DManager();
    // The manager's own writes first: they are most of the messages, and the check is the cheapest.
    if (manager == nullptr || !manager->IsTransformMessageEnabled() || !IsActiveAndEnabled())
        return;
    // If the nearest rigidbody is no longer the one that owns the fixtures, they must move to
    // another body. FixtureMatches compares the body, so Recreate cannot keep the old ones.
    if ((flags & 0x40u) != 0)
    {
        const Rigidbody2D* current = GetAttachedRigidbody(false);
        if (Rigidbody2D::FindAttachedRigidbody(GetGameObject(), nullptr) != current)
        {
            Recreate(true, nullptr);
            return;
        }
    }
    Matrix4x4f matrix;
    b2Body* body = CalculateColliderTransformation(nullptr, matrix);
    auto* rigidbody = body != nullptr ? reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer) : nullptr;
    const Vector3f scale = rigidbody != nullptr ? rigidbody->GetGameObject().GetTransform()->GetLocalScale()
                                                : Vector3f(1.0f, 1.0f, 1.0f);
    // Squared lengths are compared, which saves a square root. The matrix is then checked element
    // by element, stopping at the first difference; a NaN fails the test and counts as a change.
    const Vector3f ds = scale - m_RigidbodyScale;
    bool same =
        ds.x * ds.x + ds.y * ds.y + ds.z * ds.z <= kColliderChangeThreshold2D * kColliderChangeThreshold2D;
    for (int i = 0; same && i < 16; ++i)
        same = std::fabs(matrix[i] - m_ColliderToBody[i]) <= kColliderChangeThreshold2D;
    if (same)
        return;
    // With none of these bits set the fixtures stay as they are. The stored baseline stays too, so
    // a later message still sees the difference.
    if ((flags & (1u | 2u | 8u)) != 0)
        Recreate(true, nullptr);
}

void Collider2D::SetIsTrigger(bool trigger)
{
    if (trigger == m_IsTrigger)
        return;
    m_IsTrigger = trigger;
    // The sensor state of the old fixtures no longer matches, so Recreate builds new ones.
    Recreate(true, nullptr);
}

void Collider2D::SetOffset(const Vector2f& offset)
{
    const Vector2f d = offset - m_Offset;
    // Measured from the last stored offset, which a skipped call leaves alone, so a slow drift
    // gets through once it exceeds the threshold.
    if (d.x * d.x + d.y * d.y <= kColliderChangeThreshold2D * kColliderChangeThreshold2D)
        return;
    m_Offset = offset;
    Recreate(true, nullptr);
}

template <class TransferFunction> void Collider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The order of these calls and the alignment after the bools define the stored layout, so
    // reading and writing share one sequence.
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Align();
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_IsTrigger, "m_IsTrigger");
    transfer.Transfer(m_UsedByEffector, "m_UsedByEffector");
    transfer.Align();
    bool oldCenter = false;
    // Box data of stored version 1 or lower holds the offset under the name m_Center. Only a
    // converting reader can meet it, so other transfers skip the test at compile time.
    if constexpr (TransferFunction::IsConvertingReader())
        oldCenter = Is<BoxCollider2D>() && transfer.IsStoredVersionAtMost(1);
    transfer.Transfer(m_Offset, oldCenter ? "m_Center" : "m_Offset", kVector2MetaFlagCollider);
    if constexpr (TransferFunction::IsReading())
    {
        if (!IsFinite2(m_Offset))
            m_Offset = Vector2f(0.0f, 0.0f);
    }
}

SK_IMPLEMENT_OBJECT_SERIALIZE(Collider2D)

// --- BoxCollider2D -------------------------------------------------------------------------------

void BoxCollider2D::Reset()
{
    Super::Reset();
    m_Size = Vector2f(1.0f, 1.0f);
}

void BoxCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    // A value that is not finite on either axis resets both to 1; otherwise each axis is raised to
    // the minimum by itself.
    if (!IsFinite2(m_Size))
        m_Size = Vector2f(1.0f, 1.0f);
    else
        m_Size = Vector2f(std::max(m_Size.x, kMinimumBoxSize2D), std::max(m_Size.y, kMinimumBoxSize2D));
}

void BoxCollider2D::SetSize(const Vector2f& size)
{
    const Vector2f d = size - m_Size;
    if (d.x * d.x + d.y * d.y <= kColliderChangeThreshold2D * kColliderChangeThreshold2D)
        return;
    // Negative sizes are not mirrored: (-2, 3) becomes the minimum by 3.
    m_Size = Vector2f(std::max(size.x, kMinimumBoxSize2D), std::max(size.y, kMinimumBoxSize2D));
    Recreate(true, nullptr);
}

// Builds the polygon again without touching the collider and compares it with the fixture's. Exact
// equality works because unchanged input passes through the same arithmetic; a slight difference
// only costs a rebuild.
bool BoxCollider2D::ShapesMatch(const Rigidbody2D* ignoreRigidbody, Matrix4x4f& matrix) const
{
    if (m_Shapes.size() != 1 || m_Shapes[0]->GetType() != b2Shape::e_polygon)
        return false;
    b2Body* body = nullptr;
    b2PolygonShape shape;
    // The order matters: body is certain to be set only when the shape was built, and
    // FixtureMatches takes it by reference.
    if (BuildShape(ignoreRigidbody, matrix, body, shape) != kShapeBuilt || !FixtureMatches(*m_Shapes[0], *body))
        return false;
    const auto& old = static_cast<const b2PolygonShape&>(*m_Shapes[0]->GetShape());
    if (old.m_count != shape.m_count || old.m_radius != shape.m_radius || old.m_centroid.x != shape.m_centroid.x ||
        old.m_centroid.y != shape.m_centroid.y)
        return false;
    for (int32_t i = 0; i < shape.m_count; ++i)
    {
        if (old.m_vertices[i].x != shape.m_vertices[i].x || old.m_vertices[i].y != shape.m_vertices[i].y ||
            old.m_normals[i].x != shape.m_normals[i].x || old.m_normals[i].y != shape.m_normals[i].y)
            return false;
    }
    return true;
}

// Returns kNoShape when there is no active object, world or body to build for, and kShapeRejected
// when the geometry is degenerate. It changes only its output arguments, so ShapesMatch can use it
// as a trial run.
BoxCollider2D::ShapeBuild BoxCollider2D::BuildShape(const Rigidbody2D* ignoreRigidbody, Matrix4x4f& matrix,
                                                   b2Body*& body, b2PolygonShape& shape) const
{
    const GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive() || GetWorld2D() == nullptr)
        return kNoShape;
    body = CalculateColliderTransformation(ignoreRigidbody, matrix);
    if (body == nullptr)
        return kNoShape;
    const Vector2f half = m_Size * 0.5f;
    // Size (2, 1) with offset (1, 0) gives corners from (0, -0.5) to (2, 0.5).
    const Vector2f corners[4] = {
        {m_Offset.x - half.x, m_Offset.y - half.y},
        {m_Offset.x + half.x, m_Offset.y - half.y},
        {m_Offset.x + half.x, m_Offset.y + half.y},
        {m_Offset.x - half.x, m_Offset.y + half.y},
    };
    Vector2f points[4];
    b2Vec2 vertices[4];
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f p = matrix.MultiplyPoint3(Vector3f(corners[i].x, corners[i].y, 0.0f));
        // Dropping z flattens a tilted box: turned a quarter about y, it shrinks to a line and is
        // rejected below.
        points[i] = Vector2f(p.x, p.y);
        vertices[i] = b2Vec2(p.x, p.y);
    }
    // Checked before Set, which asserts on points that form no proper polygon.
    if (!IsValidPolygon2D(points, 4))
        return kShapeRejected;
    shape.Set(vertices, 4);
    return kShapeBuilt;
}

void BoxCollider2D::Create(const Rigidbody2D* ignoreRigidbody)
{
    Matrix4x4f matrix;
    b2Body* body = nullptr;
    b2PolygonShape shape;
    const ShapeBuild build = BuildShape(ignoreRigidbody, matrix, body, shape);
    // Only raised here; DestroyShapes and the early return in Recreate clear it again.
    if (build == kShapeRejected)
        m_ShapeRejected = true;
    if (build != kShapeBuilt)
        return;
    b2FixtureDef definition;
    // CreateFixture clones the shape, so a local one is enough.
    definition.shape = &shape;
    FinalizeCreate(matrix, definition, *body);
}

template <class TransferFunction> void BoxCollider2D::Transfer(TransferFunction& transfer)
{
    // Comes before the base transfer, which asks for the stored version to choose the name of the
    // offset.
    transfer.SetVersion(2);
    Super::Transfer(transfer);
    transfer.Transfer(m_Size, "m_Size", kVector2MetaFlagCollider);
}

SK_IMPLEMENT_OBJECT_SERIALIZE(BoxCollider2D)

void RegisterClass_Collider2D()
{
    // Registered as abstract, because building and comparing shapes is left to concrete colliders
    // such as BoxCollider2D. InitializeClass is handed over to register the message callbacks.
    RegisterAbstractObjectClass<Collider2D>(Collider2D::kPersistentTypeID,
                                            {&Collider2D::InitializeClass, nullptr, nullptr});
}

void RegisterClass_BoxCollider2D()
{
    RegisterObjectClass<BoxCollider2D>(BoxCollider2D::kPersistentTypeID);
}
