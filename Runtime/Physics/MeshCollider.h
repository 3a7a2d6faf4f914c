#pragma once
// MeshCollider (persistent id 64): a collider whose shape is a kit convex mesh (m_Convex) or kit
// triangle mesh made of m_Mesh. Without inflation and with a scale the kit can apply (uniform, or
// non-uniform without shear or mirroring), the shape uses the mesh's own shared kit mesh with the
// scale; otherwise the collider cooks a private kit mesh with the scale baked in (scale 1), which
// lives exactly as long as the shape. The collider is a user of its mesh: "OnDidModifyMesh" marks
// it dirty (setting the same mesh again re-creates the shape), "OnDidModifyMeshDelete" cleans up.
//
// Texts: kConcaveTriggerMessage (naming the collider) when a concave collider would become a
// trigger; kNonConvexDynamicMessage and kNonConvexTriggerMessage are queued as errors and logged
// at the next physics step, the collider then has no shape; kUnreadableScaledMeshMessage when a
// private mesh is needed from a mesh that is not readable; kScaleFailedMessage when a new scale
// cannot be applied (the shape keeps its geometry).
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"

constexpr const char* kConcaveTriggerMessage = "Triggers on concave MeshColliders are not supported";
constexpr const char* kNonConvexDynamicMessage =
    "Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported in Vexel 5.\nIf you want to "
    "use "
    "a non-convex mesh either make the Rigidbody kinematic or remove the Rigidbody component.";
constexpr const char* kNonConvexTriggerMessage = "Non-convex MeshCollider cannot be used as a trigger in "
                                                 "Vexel 5.\nIf you want to use this mesh as a trigger "
                                                 "you have to make the MeshCollider convex.";
constexpr const char* kUnreadableScaledMeshMessage =
    "This MeshCollider requires the mesh to be marked as readable "
    "in order to be usable with the given transform.";
constexpr const char* kScaleFailedMessage =
    "Setting scale failed, ignoring request. Please check all scaling axes are non-zero.";

// The smallest and largest skin width kept.
constexpr float kMinimumMeshSkinWidth = 1.00000005e-20f;
constexpr float kMaximumMeshSkinWidth = 3.4028233e38f;

class MeshCollider : public Collider
{
    SK_DECLARE_OBJECT_CLASS(MeshCollider, Collider)
public:
    static constexpr int32_t kPersistentTypeID = ClassID::MeshCollider;

    MeshCollider(MemLabelId label, ObjectCreationMode mode);
    static void InitializeClass();

    void Reset() override;
    void AwakeFromLoad(int32_t mode) override;
    void CheckConsistency() override;
    void CleanupBeforeDestroy() override;

    void SetIsTrigger(bool trigger) override;
    void Create(const Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    void Cleanup() override;
    void TransformChanged(uint32_t mask) override;

    bool GetConvex() const { return m_Convex != 0; }
    void SetConvex(bool convex);
    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    void SetSharedMesh(PPtr<Mesh> mesh);
    float GetSkinWidth() const { return m_SkinWidth; }
    void SetSkinWidth(float width);
    bool GetInflateMesh() const { return m_InflateMesh != 0; }
    void SetInflateMesh(bool inflate) { m_InflateMesh = inflate ? 1 : 0; }
    // The kit mesh in use is the mesh's shared one (not the collider's own).
    bool UsesSharedKitMesh() const { return m_SharedMesh != 0; }
    bool IsDirty() const { return m_Dirty != 0; }
    bool IsNonConvexWarningPending() const { return m_Warning.node.IsInList(); }

protected:
    ~MeshCollider() override = default;

private:
    // The kit mesh for the current mesh and transform, and the mesh scale to give it; null for
    // none. A private mesh comes with the collider's reference.
    void* GetKitMesh(physkit::Vec3& scale);
    void CreateShapeWithMesh(void* kitMesh, const Rigidbody* ignoreRigidbody, const physkit::Vec3& scale);
    // The private kit mesh of the current shape, or null.
    void* OwnedKitMesh() const;
    void PostWarning(const char* message);
    void OnDidModifyMeshMessage(MessageData& data);
    void OnDidModifyMeshDeleteMessage(MessageData& data);

    uint8_t m_Convex = 0;
    uint8_t m_SharedMesh = 0;
    PPtr<Mesh> m_Mesh;
    int32_t m_AppliedMesh = 0;
    MeshUserNode m_MeshNode;
    PendingPhysicsWarning m_Warning;
    // In the attached rigid body's dependants while the collider is concave: the body rebuilds it
    // when it turns kinematic or dynamic.
    OwnerListNode<Collider> m_DependantNode{this};
    uint8_t m_Dirty = 1;
    uint8_t m_InflateMesh = 0;
    uint8_t m_AppliedInflateMesh = 0;
    float m_SkinWidth = 0.01f;
    float m_AppliedSkinWidth = 0.01f;
};

void RegisterClass_MeshCollider();
