/*
 * Builds a collision shape from a mesh and keeps it in step with the transform's scale, the mesh
 * and the collider's settings. Create is the central path: it tears down the old shape, lets
 * GetKitMesh choose between the mesh's shared kit mesh and a privately cooked one, and passes the
 * result to CreateShapeWithMesh. ScaleChanged makes the same choice but swaps the geometry of the
 * existing shape. m_SharedMesh records which kind is in use, so OwnedKitMesh must be asked before
 * the shape goes away or the flag changes.
 */
#include "Runtime/Physics/MeshCollider.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Physics/MeshCollisionCooking.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/Transform.h"

MeshCollider::MeshCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode), m_MeshNode(this)
{
}

// Subscribes to changes of the mesh: a modification only marks the collider dirty, while a
// deletion takes the shape down at once.
void MeshCollider::InitializeClass()
{
    MessageHandler& handler = GetMessageHandler();
    handler.RegisterMessageCallback(
        *GetTypeStatic(), kOnDidModifyMesh,
        &MessageMemberCallback<MeshCollider, &MeshCollider::OnDidModifyMeshMessage>,
        kOnDidModifyMesh.parameterType);
    handler.RegisterMessageCallback(
        *GetTypeStatic(), kOnDidModifyMeshDelete,
        &MessageMemberCallback<MeshCollider, &MeshCollider::OnDidModifyMeshDeleteMessage>,
        kOnDidModifyMeshDelete.parameterType);
}

namespace
{
bool ActiveForPhysics(const Collider& collider)
{
    const GameObject* gameObject = collider.GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

// The transform's world scale and shear in its own rotated frame (the world rotation taken out).
Matrix3x3f WorldScaleMatrix(const Transform& transform)
{
    return transform.GetWorldRotationAndScale();
}

// The kit cannot apply the scale: it mirrors one axis or shears.
bool ScaleNeedsBaking(uint32_t transformFlags, const Matrix3x3f& scale)
{
    if ((transformFlags & kNonUniformScaleTransform) == 0)
        return false;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            const float value = scale.Get(row, column);
            // A diagonal of -1 (a mirrored axis) or an off-diagonal of 0.02 (shear) needs baking,
            // while 0.005 passes as rounding noise. The negated comparison makes an off-diagonal
            // NaN count as shear too.
            if (row == column ? value < 0.0f : !(std::fabs(value) <= 0.01f))
                return true;
        }
    return false;
}
} // namespace

// Returns the kit mesh this collider must release itself, or null without a shape or with a mesh
// shared through the Mesh object. The answer depends on both m_Shape and m_SharedMesh.
void* MeshCollider::OwnedKitMesh() const
{
    if (m_Shape == nullptr || m_SharedMesh != 0)
        return nullptr;
    physkit::ConvexMeshGeometry convex;
    if (m_Shape->getConvexMeshGeometry(convex))
        return convex.convexMesh;
    physkit::TriangleMeshGeometry triangles;
    if (m_Shape->getTriangleMeshGeometry(triangles))
        return triangles.triangleMesh;
    return nullptr;
}

void* MeshCollider::GetKitMesh(physkit::Vec3& scale)
{
    Mesh* mesh = m_Mesh;
    if (mesh == nullptr || mesh->GetVertexCount() == 0 || CountMeshPrimitives(*mesh) == 0)
        return nullptr;
    const Transform& transform = GetTransformRef();
    const uint32_t flags = transform.GetTransformType();
    const Matrix3x3f scaleMatrix = WorldScaleMatrix(transform);
    // Remembered so that SetSkinWidth can tell whether a new width needs a rebuild.
    if (m_InflateMesh != 0)
        m_AppliedSkinWidth = m_SkinWidth;
    // Must come before m_SharedMesh is overwritten below, or the old private mesh could no longer
    // be recognised as owned.
    void* remembered = OwnedKitMesh();
    const bool rememberedConvex =
        m_Shape != nullptr && m_Shape->getGeometryType() == physkit::GeometryType::eCONVEXMESH;
    void* kitMesh = nullptr;
    // Without inflation or baking, the kit stretches the shared mesh itself: a scale of (2, 1, 3)
    // is passed on and nothing is cooked for this collider alone.
    if (m_InflateMesh == 0 && !ScaleNeedsBaking(flags, scaleMatrix))
    {
        scale = physkit::Vec3(scaleMatrix.Get(0, 0), scaleMatrix.Get(1, 1), scaleMatrix.Get(2, 2));
        m_SharedMesh = 1;
        kitMesh = m_Convex != 0 ? mesh->GetConvexCollisionMesh() : mesh->GetTriangleCollisionMesh();
    }
    else
    {
        // Baking works on the mesh's own data, so it must be readable. Leaving before m_SharedMesh
        // changes keeps the ownership of the present shape's mesh correct.
        if (!mesh->IsReadable())
        {
            LogMessage(kUnreadableScaledMeshMessage, 0, __FILE__, __LINE__, kLogModeErrorAndScript,
                       GetInstanceID());
            return nullptr;
        }
        m_SharedMesh = 0;
        Matrix4x4f matrix;
        matrix.SetIdentity();
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                matrix.Get(row, column) = scaleMatrix.Get(row, column);
        kitMesh = CreateKitMeshFromMesh(*mesh, m_Convex != 0, m_InflateMesh != 0, &matrix, flags,
                                        m_AppliedSkinWidth);
        // The scale is already in the cooked vertices; passing it again would turn a factor of 2
        // into 4.
        scale = physkit::Vec3(1.0f, 1.0f, 1.0f);
    }
    // The old private mesh is given up only once there is a replacement, since the existing shape
    // keeps using it otherwise.
    if (remembered != nullptr && kitMesh != nullptr)
        ReleaseKitMesh(rememberedConvex, remembered);
    return kitMesh;
}

// The collider has a single warning entry, so a newer message replaces the earlier one.
void MeshCollider::PostWarning(const char* message)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr)
        return;
    m_Warning.message = message;
    m_Warning.contextInstanceID = GetInstanceID();
    m_Warning.isWarning = false;
    manager->AddPendingWarning(m_Warning);
}

void MeshCollider::CreateShapeWithMesh(void* kitMesh, const Rigidbody* ignoreRigidbody,
                                       const physkit::Vec3& scale)
{
    // Withdraws a warning from an earlier attempt, which may no longer apply.
    m_Warning.node.Unlink();
    const physkit::MeshScale meshScale(scale, physkit::Quat());
    if (m_Convex != 0)
    {
        CreateShapeAndActor(
            physkit::ConvexMeshGeometry(static_cast<physkit::ConvexMesh*>(kitMesh), meshScale),
            ignoreRigidbody);
        return;
    }
    // The collider is registered with the body before the kinematic test, so the link exists even
    // when a non-kinematic body means that no shape is made.
    if (const Rigidbody* body = FindNewAttachedRigidbody(ignoreRigidbody))
    {
        const_cast<Rigidbody*>(body)->AddDependant(m_DependantNode);
        if (!body->GetIsKinematic())
        {
            PostWarning(kNonConvexDynamicMessage);
            return;
        }
    }
    // The setters refuse this combination, but loading writes the fields directly, so it is tested
    // here too.
    if (GetIsTrigger())
    {
        PostWarning(kNonConvexTriggerMessage);
        return;
    }
    CreateShapeAndActor(
        physkit::TriangleMeshGeometry(static_cast<physkit::TriangleMesh*>(kitMesh), meshScale, 0),
        ignoreRigidbody);
}

void MeshCollider::Create(const Rigidbody* ignoreRigidbody)
{
    if (m_Shape != nullptr)
        Cleanup();
    m_DependantNode.Unlink();
    // Recorded even if the build fails below. m_Dirty is cleared only at the end, so a collider
    // that was dirty stays so after a failure and SetSharedMesh will try the same mesh again.
    m_AppliedMesh = m_Mesh.GetInstanceID();
    m_AppliedInflateMesh = m_InflateMesh;
    physkit::Vec3 scale;
    void* kitMesh = GetKitMesh(scale);
    if (kitMesh == nullptr)
        return;
    if (Mesh* mesh = m_Mesh)
        mesh->AddObjectUser(m_MeshNode);
    CreateShapeWithMesh(kitMesh, ignoreRigidbody, scale);
    // A private mesh that no shape took is the collider's alone.
    if (m_Shape == nullptr && m_SharedMesh == 0)
        ReleaseKitMesh(m_Convex != 0, kitMesh);
    m_Dirty = 0;
}

void MeshCollider::Cleanup()
{
    m_MeshNode.Unlink();
    m_DependantNode.Unlink();
    m_Warning.node.Unlink();
    // The owned mesh and its kind are read from the shape, so this must precede the base cleanup.
    // The release follows it, when the shape no longer uses the mesh.
    void* owned = OwnedKitMesh();
    const bool ownedConvex =
        m_Shape != nullptr && m_Shape->getGeometryType() == physkit::GeometryType::eCONVEXMESH;
    Super::Cleanup();
    ReleaseKitMesh(ownedConvex, owned);
    m_Dirty = 0;
}

void MeshCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    physkit::Vec3 scale;
    void* kitMesh = GetKitMesh(scale);
    if (kitMesh == nullptr)
    {
        // The shape keeps its previous geometry and scale in this case.
        LogMessage(kScaleFailedMessage, 0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    physkit::ConvexMeshGeometry convex;
    physkit::TriangleMeshGeometry triangles;
    // The current geometry is read, changed and written back, so its other settings survive. Its
    // type also tells which kind of mesh to put in.
    if (m_Shape->getConvexMeshGeometry(convex))
    {
        convex.convexMesh = static_cast<physkit::ConvexMesh*>(kitMesh);
        convex.scale.scale = scale;
        m_Shape->setGeometry(convex);
    }
    else if (m_Shape->getTriangleMeshGeometry(triangles))
    {
        triangles.triangleMesh = static_cast<physkit::TriangleMesh*>(kitMesh);
        triangles.scale.scale = scale;
        m_Shape->setGeometry(triangles);
    }
}

void MeshCollider::TransformChanged(uint32_t mask)
{
    if (m_Shape == nullptr)
    {
        // A collider without a shape, for instance after a failed build, gets another attempt
        // whenever its transform changes.
        if (ActiveForPhysics(*this) && GetEnabled() && !m_Mesh.IsNull())
            Create(nullptr);
        return;
    }
    Super::TransformChanged(mask);
}

void MeshCollider::SetConvex(bool convex)
{
    if (!convex && GetIsTrigger())
    {
        LogMessage(kConcaveTriggerMessage, 0, __FILE__, __LINE__, kLogModeErrorAndScript, GetInstanceID());
        return;
    }
    m_Convex = convex ? 1 : 0;
    // Convex and triangle meshes are different geometry types, so the shape is rebuilt rather than
    // adjusted.
    if (ActiveForPhysics(*this))
        Create(nullptr);
}

void MeshCollider::SetIsTrigger(bool trigger)
{
    if (trigger && m_Convex == 0)
    {
        LogMessage(kConcaveTriggerMessage, 0, __FILE__, __LINE__, kLogModeErrorAndScript, GetInstanceID());
        return;
    }
    Super::SetIsTrigger(trigger);
}

void MeshCollider::SetSharedMesh(PPtr<Mesh> mesh)
{
    // The same mesh is worth a rebuild only if its contents have changed since, which m_Dirty
    // records.
    if (mesh.GetInstanceID() == m_AppliedMesh && m_Dirty == 0)
        return;
    m_Mesh = mesh;
    if (ActiveForPhysics(*this))
        Create(nullptr);
}

void MeshCollider::SetSkinWidth(float width)
{
    const float clamped = std::clamp(width, kMinimumMeshSkinWidth, kMaximumMeshSkinWidth);
    // std::clamp lets NaN through, because its comparisons with NaN are false, so NaN is replaced
    // separately.
    m_SkinWidth = std::isnan(width) ? kMinimumMeshSkinWidth : clamped;
    if (m_Convex != 0 && m_InflateMesh != 0 && m_SkinWidth != m_AppliedSkinWidth && ActiveForPhysics(*this))
        Create(nullptr);
}

void MeshCollider::CheckConsistency()
{
    Super::CheckConsistency();
    m_SkinWidth = std::isnan(m_SkinWidth)
                      ? kMinimumMeshSkinWidth
                      : std::clamp(m_SkinWidth, kMinimumMeshSkinWidth, kMaximumMeshSkinWidth);
}

void MeshCollider::AwakeFromLoad(int32_t mode)
{
    // Loading may have changed m_Convex behind the shape's back. The shape's geometry type shows
    // what was really built, and a mismatch forces a rebuild.
    if (m_Shape != nullptr &&
        (m_Convex != 0) != (m_Shape->getGeometryType() == physkit::GeometryType::eCONVEXMESH))
        SetConvex(m_Convex != 0);
    // Tested again because the rebuild above may have left no shape. Passing the fields to their
    // own setters looks redundant, but these compare them with the applied values and rebuild only
    // on a difference.
    if (m_Shape != nullptr)
    {
        SetSharedMesh(m_Mesh);
        SetSkinWidth(m_SkinWidth);
    }
    Super::AwakeFromLoad(mode);
}

void MeshCollider::Reset()
{
    Super::Reset();
    if (m_Mesh.IsNull() && GetGameObjectPtr() != nullptr)
    {
        if (const MeshFilter* filter = GetGameObject().QueryComponent<MeshFilter>())
        {
            m_Mesh = PPtr<Mesh>(filter->GetSharedMesh());
            if (!m_Mesh.IsNull() && ActiveForPhysics(*this))
                Create(nullptr);
        }
    }
    m_Convex = 0;
    m_InflateMesh = 0;
    m_SkinWidth = 0.01f;
    // Makes a later SetSharedMesh rebuild even when it is given the mesh already applied.
    m_Dirty = 1;
}

void MeshCollider::CleanupBeforeDestroy()
{
    m_MeshNode.Unlink();
    m_Warning.node.Unlink();
    Super::CleanupBeforeDestroy();
}

void MeshCollider::OnDidModifyMeshMessage(MessageData&)
{
    // No rebuild happens here; the next SetSharedMesh call sees the flag.
    m_Dirty = 1;
}

void MeshCollider::OnDidModifyMeshDeleteMessage(MessageData&)
{
    Cleanup();
}

template <class TransferFunction> void MeshCollider::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    Super::Transfer(transfer);
    transfer.Transfer(m_Convex, "m_Convex", kMetaUInt8IsBool);
    transfer.Transfer(m_InflateMesh, "m_InflateMesh", kMetaUInt8IsBool);
    // Pads the stream after the two small flags so that the float starts aligned. The field order
    // and this padding are part of the stored layout.
    transfer.Align();
    transfer.Transfer(m_SkinWidth, "m_SkinWidth");
    transfer.Transfer(m_Mesh, "m_Mesh");
}

SK_IMPLEMENT_OBJECT_SERIALIZE(MeshCollider)

void RegisterClass_MeshCollider()
{
    RegisterObjectClass<MeshCollider>(MeshCollider::kPersistentTypeID,
                                      {&MeshCollider::InitializeClass, nullptr, nullptr});
}
