#pragma once
// Collider2D (persistent id 53, abstract) and BoxCollider2D (61): a collider owns the Box2D
// fixtures that stand for it, on the body of the nearest active Rigidbody2D of its object or its
// parents, else on the world's ground body. The fixtures live in body space: the collider keeps the
// matrix from its own space into the body's and rebuilds whenever that matrix (beyond 0.00001), the
// rigidbody's scale, its settings, its rigidbody or its activity change; a rebuild that keeps its
// contacts and would make fixtures equal to the ones there keeps those. Fixtures carry density 0;
// the rigidbody computes its mass from the colliders' m_Density (Rigidbody2D::UpdateMass).
// Shapes without a material anywhere get friction 0.4 and bounciness 0.
//
// BoxCollider2D stores class version 2; version 1 named the offset "m_Center".
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

class b2Body;
class b2Fixture;
class b2PolygonShape;
struct b2FixtureDef;
class Rigidbody2D;
struct MessageData;

constexpr float kMinimumBoxSize2D = 0.0001f;
constexpr float kColliderChangeThreshold2D = 0.00001f;

// Whether Box2D accepts the points as a convex polygon (the checks b2PolygonShape::Set makes).
bool IsValidPolygon2D(const Vector2f* points, int32_t count);

class Collider2D : public Vexel::Component
{
    SK_DECLARE_OBJECT_CLASS(Collider2D, Vexel::Component)
public:
    static constexpr int32_t kPersistentTypeID = ClassID::Collider2D;

    Collider2D(MemLabelId label, ObjectCreationMode mode);
    static void InitializeClass();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(int32_t mode) override;
    void Deactivate(int32_t mode) override;
    void CleanupBeforeDestroy() override;
    bool SupportsEnabled() const override { return true; }
    bool GetEnabled() const override { return m_Enabled; }
    void SetEnabled(bool enabled) override;

    virtual void Create(const Rigidbody2D* ignoreRigidbody) {}
    void Recreate(bool keepContacts, const Rigidbody2D* ignoreRigidbody);
    void DestroyShapes(bool keepContacts);
    // The rigidbody owning the shapes; without shapes and with search, the object's own or the
    // nearest parent's.
    Rigidbody2D* GetAttachedRigidbody(bool search) const;
    void GetFrictionAndBounciness(float& friction, float& bounciness) const;
    void UpdateMaterial();
    bool OverlapPoint(const Vector2f& point) const;
    static bool CanCollide(const Collider2D& a, const Collider2D& b);
    // Flags: 1 position, 2 rotation, 8 scale, 0x40 parent changed.
    void TransformChanged(uint32_t flags);

    void SetIsTrigger(bool trigger);
    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetOffset(const Vector2f& offset);
    const Vector2f& GetOffset() const { return m_Offset; }
    float GetDensity() const { return m_Density; }
    void SetDensity(float density) { m_Density = density; }
    bool GetUsedByEffector() const { return m_UsedByEffector; }
    void SetUsedByEffector(bool used) { m_UsedByEffector = used; }
    bool IsShapeRejected() const { return m_ShapeRejected; }
    const dynamic_array<b2Fixture*>& GetShapes() const { return m_Shapes; }
    const Matrix4x4f& GetColliderToBody() const { return m_ColliderToBody; }

    // The body and the matrix from collider space to body space.
    b2Body* CalculateColliderTransformation(const Rigidbody2D* ignoreRigidbody, Matrix4x4f& matrix) const;

protected:
    ~Collider2D() override = default;
    void FinalizeCreate(const Matrix4x4f& matrix, b2FixtureDef& definition, b2Body& body);
    // The shapes Create would make now equal the ones there (the matrix is the one it would use).
    virtual bool ShapesMatch(const Rigidbody2D* ignoreRigidbody, Matrix4x4f& matrix) const { return false; }
    // The fixture has the settings FinalizeCreate gives and lives on the body.
    bool FixtureMatches(const b2Fixture& fixture, const b2Body& body) const;
    // What FinalizeCreate stores besides the fixture: the body's mass, the matrix and the scale.
    void StorePlacement(const Matrix4x4f& matrix, b2Body& body);
    bool IsActiveAndEnabled() const;
    void OnTransformChangedMessage(MessageData& data);
    void OnLayersChangedMessage(MessageData& data);

    PPtr<PhysicsMaterial2DReference> m_Material;
    Vector2f m_Offset{0.0f, 0.0f};
    float m_Density = 1.0f;
    bool m_IsTrigger = false;
    bool m_UsedByEffector = false;
    bool m_Enabled = true;
    bool m_ShapeRejected = false;
    dynamic_array<b2Fixture*> m_Shapes;
    Matrix4x4f m_ColliderToBody = Matrix4x4f::identity;
    Vector3f m_RigidbodyScale{0.0f, 0.0f, 0.0f};
};

class BoxCollider2D : public Collider2D
{
    SK_DECLARE_OBJECT_CLASS(BoxCollider2D, Collider2D)
public:
    static constexpr int32_t kPersistentTypeID = ClassID::BoxCollider2D;

    BoxCollider2D(MemLabelId label, ObjectCreationMode mode) : Collider2D(label, mode) {}

    void Reset() override;
    void CheckConsistency() override;
    void Create(const Rigidbody2D* ignoreRigidbody) override;

    // Each axis at least 0.0001; changes within 0.00001 do nothing.
    void SetSize(const Vector2f& size);
    const Vector2f& GetSize() const { return m_Size; }

protected:
    ~BoxCollider2D() override = default;
    bool ShapesMatch(const Rigidbody2D* ignoreRigidbody, Matrix4x4f& matrix) const override;

private:
    enum ShapeBuild
    {
        kNoShape,
        kShapeRejected,
        kShapeBuilt,
    };
    ShapeBuild BuildShape(const Rigidbody2D* ignoreRigidbody, Matrix4x4f& matrix, b2Body*& body,
                          b2PolygonShape& shape) const;

    Vector2f m_Size{1.0f, 1.0f};
};

void RegisterClass_Collider2D();
void RegisterClass_BoxCollider2D();
