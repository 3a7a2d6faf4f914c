#pragma once
// Transform module: every game object's place in a tree of transforms.
//   Transform.h                 the Transform component: structure, local and world values
//   TransformHierarchy.h        the per-root record of a tree's numbers and its structural operations
//   TransformAccess.h           (record, entry) pairs and the world-space computations on them
//   TransformChangeDispatch.h   which systems want to hear of which changes, the change queue and
//                               the "hasChanged" flag
//   TransformOperations.h       setters with their announcements, re-parenting, sibling order
//   TransformRegistration.h     registration of the module's classes
//
// Transform (class "Transform", persistent id 4): the father and the ordered children give the
// tree; the local position, rotation and scale relative to the father live in the tree's
// TransformHierarchy record while the transform has an entry there (from its first awakening),
// and in the transform's own stored fields before that, during loading and after a teardown.
// World values are never stored: each query walks the entry's ancestors.
//
// Rotations compose parent-first (parent * child, Hamilton product); points are column vectors.
// An ancestor with an odd number of negative scale axes flips the signs of its descendants'
// rotation components (see GetRotation). Main thread only.
#include <cstddef>
#include <cstdint>
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/TransformType.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Transform/TransformAccess.h"

class VexelScene;
struct TransformHierarchy;
struct TransformTRS;

class Transform : public Vexel::Component
{
    SK_DECLARE_OBJECT_CLASS(Transform, Vexel::Component)
public:
    // The bit of its game object's supported-messages mask that a transform sets when some
    // component of the game object handles "OnTransformChanged".
    static constexpr uint32_t kSupportsTransformChanged = 1u << 3;

    // A link of a scene's list of root transforms; the owner is always the transform itself.
    struct SceneRootNode
    {
        SceneRootNode* prev = nullptr;
        SceneRootNode* next = nullptr;
        Transform* owner = nullptr;
    };

    Transform(MemLabelId label, ObjectCreationMode mode);

    // --- Object and component operations --------------------------------------------------------
    // A root frees its record (copying the values back into the transforms still in it); any other
    // transform only leaves its entry.
    void CleanupBeforeDestroy() override;
    // Gives the transform's tree a record when it has none; with the default mode the entry then
    // takes the stored values (after an object-to-object copy).
    void AwakeFromLoad(int32_t mode) override;
    // Repairs loaded data: invalid floats become 0, the rotation is normalised (identity when it
    // cannot be), the father lists this transform, and the children list holds each valid child
    // of this transform once (each removal logged). A chain of fathers that loops back is cut.
    void CheckConsistency() override;
    // Identity rotation, zero position, unit scale.
    void Reset() override;
    // kSupportsTransformChanged when a component of the game object handles "OnTransformChanged".
    uint32_t GetSupportedMessages() override;
    void SupportedMessagesDidChange(uint32_t mask) override;

    // --- Operations transforms add ----------------------------------------------------------------
    // Called when this transform takes over another transform's local values in a merge, after
    // they were stored; a rectangle transform keeps x and y in its own anchored position as well.
    virtual void TakeOverLocalPosition(const Vector3f& localPosition) {}

    // The class's initialise and clean-up callbacks: the change dispatch, and what game objects
    // need of their transforms (TransformLink.h).
    static void InitializeClass();
    static void CleanupClass();

    // --- Structure --------------------------------------------------------------------------------
    Transform* GetParent() const { return m_Father; }
    size_t GetChildrenCount() const { return m_Children.size(); }
    Transform& GetChild(size_t index) const { return *m_Children[index]; }
    const dynamic_array<Transform*>& GetChildren() const { return m_Children; }
    // Follows fathers to the root (the transform itself when the fathers loop, as unrepaired data
    // can).
    Transform& GetRoot();
    // The scene whose root list holds this transform (null unless it is a root in a scene).
    VexelScene* GetSceneInternal() const { return m_Scene; }
    const SceneRootNode& GetSceneRootNode() const { return m_SceneRootNode; }

    // --- Hierarchy entry ----------------------------------------------------------------------------
    TransformHierarchy* GetHierarchy() const { return m_Hierarchy; }
    int32_t GetHierarchyIndex() const { return m_HierarchyIndex; }
    // The entry, after giving the tree a record when it has none.
    TransformAccess GetTransformAccess() const;

    // --- Local values --------------------------------------------------------------------------
    Vector3f GetLocalPosition() const;
    Quaternionf GetLocalRotation() const;
    Vector3f GetLocalScale() const;
    // Stores the three values (in the entry when there is one, recomputing its TransformType)
    // without marking or announcing a change.
    void SetLocalTRSWithoutNotification(const Vector3f& position, const Quaternionf& rotation,
                                        const Vector3f& scale);

    // --- World values (each walks the ancestors) ------------------------------------------------
    Vector3f GetPosition() const { return GetWorldPosition(GetTransformAccess()); }
    Quaternionf GetRotation() const { return GetWorldRotation(GetTransformAccess()); }
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
    {
        GetWorldPositionAndRotation(GetTransformAccess(), position, rotation);
    }
    Matrix4x4f GetLocalToWorldMatrix() const { return ::GetLocalToWorldMatrix(GetTransformAccess()); }
    Matrix4x4f GetWorldToLocalMatrix() const { return ::GetWorldToLocalMatrix(GetTransformAccess()); }
    Matrix4x4f GetLocalToWorldMatrixNoScale() const
    {
        return ::GetLocalToWorldMatrixNoScale(GetTransformAccess());
    }
    Matrix4x4f GetWorldToLocalMatrixNoScale() const
    {
        return ::GetWorldToLocalMatrixNoScale(GetTransformAccess());
    }
    Matrix3x3f GetWorldRotationAndScale() const { return ::GetWorldRotationAndScale(GetTransformAccess()); }
    Vector3f GetWorldScaleLossy() const { return ::GetWorldScaleLossy(GetTransformAccess()); }
    Vector3f TransformPoint(const Vector3f& point) const
    {
        return ::TransformPoint(GetTransformAccess(), point);
    }
    Vector3f InverseTransformPoint(const Vector3f& point) const
    {
        return ::InverseTransformPoint(GetTransformAccess(), point);
    }
    Vector3f TransformDirection(const Vector3f& direction) const
    {
        return ::TransformDirection(GetTransformAccess(), direction);
    }
    Vector3f InverseTransformDirection(const Vector3f& direction) const
    {
        return ::InverseTransformDirection(GetTransformAccess(), direction);
    }
    // The combined scale classification of the entry and its ancestors (renderers choose the
    // world-matrix type and the winding from it).
    TransformType GetTransformType() const { return GetWorldTransformType(GetTransformAccess()); }

    // --- For the hierarchy operations only ------------------------------------------------------
    void SetHierarchyInternal(TransformHierarchy* hierarchy, int32_t index)
    {
        m_Hierarchy = hierarchy;
        m_HierarchyIndex = index;
    }
    void SetFatherInternal(Transform* father) { m_Father = father; }
    // For the scene code's root lists only (SceneRootHooks.h).
    SceneRootNode& GetSceneRootNodeInternal() { return m_SceneRootNode; }
    void SetSceneInternal(VexelScene* scene) { m_Scene = scene; }
    dynamic_array<Transform*>& GetChildrenInternal() { return m_Children; }
    // The stored local values (authoritative while the transform has no entry).
    void GetStoredLocalValues(TransformTRS& values) const;
    void SetStoredLocalValues(const TransformTRS& values);
    // Refreshes the stored values from the entry (nothing without one).
    void CopyEntryToStoredValues();

protected:
    ~Transform() override = default;

private:
    TransformHierarchy* m_Hierarchy = nullptr;
    int32_t m_HierarchyIndex = -1;
    Quaternionf m_LocalRotation = Quaternionf::identity;
    Vector3f m_LocalPosition = Vector3f::zero;
    Vector3f m_LocalScale = Vector3f::one;
    // In sibling order, under the object's own label.
    dynamic_array<Transform*> m_Children;
    Transform* m_Father = nullptr;
    SceneRootNode m_SceneRootNode;
    VexelScene* m_Scene = nullptr;
};

// The entry of a transform (after giving its tree a record when it has none).
TransformAccess GetTransformAccess(const Transform& transform);
// The position of child in the transform's children, or the children count when absent.
size_t FindChildInArray(const Transform& transform, const Transform& child);
// The scene of the transform's root: its own when it is in a root list, else its root's.
VexelScene* GetTransformScene(const Transform& transform);
// 1 + the nodes of every child's subtree.
uint32_t CountNodesDeep(const Transform& transform);
// The number of ancestors.
uint32_t GetDepth(const Transform& transform);
// True when the ancestor is the transform itself or one of its ancestors.
bool IsChildOf(const Transform& transform, const Transform& ancestor);
// Follows the last child until a transform without children.
Transform& FindLastDeepChild(Transform& transform);
