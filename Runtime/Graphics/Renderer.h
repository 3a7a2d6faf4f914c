#pragma once
// Renderer: the abstract component that puts something drawable of a game object into the
// renderer scene (class "Renderer", persistent id 25, base Vexel::Component). Mesh, skinned-mesh,
// sprite, trail and particle renderers derive from it. Its second base is the BaseRenderer record
// that culling and the render loops read.
//
// It owns the material list (one slot per sub-mesh; null slots allowed), its scene node handle,
// its sorting layer and order, its static-batching data and its LOD-group membership, and it
// forwards visibility changes to the game object ("OnBecameVisible", "OnBecameInvisible") and to
// the object's event listeners (event 0 visible, 1 invisible).
//
// Scene membership: a renderer belongs in the scene exactly when it is enabled, rendering is
// allowed and its game object is active in the hierarchy (ShouldBeInScene). Removal is
// immediate; addition waits in the process-wide pending list for the next
// ProcessPendingRenderers (camera culling, the frame's render update).
//
// Invariants: the static-batch sub-mesh count never exceeds the material count; sortingKey =
// ((uint16 sortingLayer << 16) with bit 31 inverted) | (sortingOrder + 32768), so that keys sort
// by layer, then order, both signed.
//
// Statically batched renderers draw in the space of their batch root; when the root is gone they
// use the hidden identity transform "InternalIdentityTransform" (hide flags 125), made on first
// need.
//
// Serialized fields (after the component's "m_GameObject"): "m_Enabled", "m_CastShadows",
// "m_ReceiveShadows", "m_MotionVectors", "m_LightProbeUsage", "m_ReflectionProbeUsage" (aligned
// after), "m_LightmapIndex", "m_LightmapIndexDynamic", "m_LightmapTilingOffset",
// "m_LightmapTilingOffsetDynamic", "m_Materials", "m_StaticBatchInfo", "m_StaticBatchRoot",
// "m_ProbeAnchor", "m_LightProbeVolumeOverride" (aligned after), "m_SortingLayerID",
// "m_SortingOrder" (aligned after).
//
// Thread rules: main thread only; the pending list and the identity transform are process-wide
// without locks.
#include <cstdint>
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/PPtr.h"

class GameObject;
class GenericPropertyBinding;
class LODGroup;
class Material;
class Transform;

// Name of the hidden game object whose transform statically batched renderers use when their
// batch root is gone.
extern const char* const kInternalIdentityTransformName; // "InternalIdentityTransform"

class Renderer : public Vexel::Component, public BaseRenderer
{
    SK_DECLARE_OBJECT_CLASS(Renderer, Vexel::Component)
public:
    // Hide flags of the identity transform's game object.
    static constexpr uint32_t kIdentityTransformHideFlags = 125;

    Renderer(MemLabelId label, ObjectCreationMode mode, uint32_t rendererType = 0);

    // --- Object and component operations ---------------------------------------------------------
    // Leaves the pending list and the scene, and its LOD group's list.
    void CleanupBeforeDestroy() override;
    // Re-evaluates scene membership, the sorting layer and the pending list (see the header).
    void AwakeFromLoad(int32_t mode) override;
    // The component's check, then the static-batch sub-mesh count clamped to the material count.
    void CheckConsistency() override;
    // One null material slot.
    void Reset() override;
    // Copies whether the game object handles "OnWillRenderObject" into the scene node.
    void SupportedMessagesDidChange(uint32_t mask) override;
    // Leaves the scene now and the pending list.
    void Deactivate(int32_t mode) override;
    bool SupportsEnabled() const override { return true; }
    bool GetEnabled() const override { return m_Enabled; }
    void SetEnabled(bool enabled) override;

    // --- BaseRenderer operations -----------------------------------------------------------------
    // Became visible: flag bit 12, event 0, "OnBecameVisible"; became invisible: the reverse, with
    // "OnBecameInvisible" before event 1.
    void SetVisible() override;
    void ClearVisible() override;
    // The game object's layer (0 while detached).
    uint32_t GetLayer() const override;
    int32_t GetMaterialCount() const override { return int32_t(m_Materials.size()); }
    PPtr<Material> GetMaterial(int32_t index) const override { return m_Materials[size_t(index)]; }
    // First sub-mesh plus the slot, the slot limited to the last material.
    int32_t GetSubMeshIndex(int32_t materialIndex) const override;
    // The root transform's type and world matrix when the transform changed, the derived
    // renderer's local bounds when they changed, then the world bounds.
    void UpdateTransformInfo() override;
    void SetSceneHandle(int32_t handle) override { m_SceneHandle = handle; }

    // --- Operations derived renderers add ----------------------------------------------------------
    // Recomputes the local bounds (m_LocalAABB); the base leaves them.
    virtual void UpdateLocalAABB() {}
    // Adds to the scene and refreshes the node when ShouldBeInScene, else removes.
    virtual void UpdateSceneMembership();
    // Adds when not in the scene (the handle stays -1 when the scene refuses).
    virtual void AddToScene();
    // Removes when in the scene; a visible renderer then becomes invisible.
    virtual void RemoveFromScene();

    // --- Materials -------------------------------------------------------------------------------
    // Resizes the list (new slots null), clamps the static-batch count and queues a bounds
    // refresh; nothing when the count is unchanged.
    void SetMaterialCount(int32_t count);
    // index must be below the count.
    void SetMaterial(PPtr<Material> material, int32_t index);
    // The renderer's own copy of the material in the slot (made on first use); beyond the count
    // the list grows to index + 1 and a copy of the default material fills the new slot.
    Material* GetInstantiatedMaterial(int32_t index);
    const dynamic_array<PPtr<Material>>& GetMaterials() const { return m_Materials; }

    // --- Scene -----------------------------------------------------------------------------------
    bool ShouldBeInScene() const;
    int32_t GetSceneHandle() const { return m_SceneHandle; }
    bool IsInScene() const { return m_SceneHandle != -1; }
    bool GetRenderingAllowed() const { return m_RenderingAllowed; }
    void SetRenderingAllowed(bool allowed);
    void SetPendingListMembership(bool active);
    bool IsInPendingList() const { return m_PendingNode.IsLinked(); }
    // Walks the pending list and brings each renderer's scene membership up to date; with
    // mergeDeferred the deferred list joins first. Renderers queued again during the walk wait
    // in the deferred list.
    static void ProcessPendingRenderers(bool mergeDeferred);
    // Marks the transform and bounds dirty and queues the node's bounds refresh.
    void SetTransformDirty();
    void SetBoundsDirty();

    // --- Transform, batching, sorting, LOD -------------------------------------------------------
    // The game object's transform; for a statically batched renderer its batch root while that
    // exists, else the identity transform.
    Transform* GetRootTransform();
    void SetStaticBatchInfo(uint16_t firstSubMesh, uint16_t subMeshCount);
    void SetStaticBatchRoot(PPtr<Transform> root) { m_StaticBatchRoot = root; }
    PPtr<Transform> GetStaticBatchRoot() const { return m_StaticBatchRoot; }
    int16_t GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int16_t order);
    int32_t GetSortingLayerID() const { return m_SortingLayerID; }
    // Stores the id and derives the layer position from the tag manager.
    void SetSortingLayerID(int32_t uniqueID);
    int16_t GetSortingLayer() const { return m_SortingLayer; }
    LODGroup* GetLODGroup() const { return m_LODGroup; }
    // The LOD group that lists this renderer (LODGroup.h sets it); destroying the renderer takes it
    // out of that group's lists.
    void SetLODGroup(LODGroup* group) { m_LODGroup = group; }
    // The renderer's LOD group in the LOD group manager (0: none) and the levels it is drawn at (bit
    // i: level i); copied into its scene node, now and at each node refresh.
    void SetLODGroupMembership(uint16_t groupIndex, uint32_t levelMask);
    uint16_t GetLODGroupIndex() const { return m_LODGroupIndex; }
    uint32_t GetLODMask() const { return m_LODMask; }
    PPtr<GameObject> GetLightProbeVolumeOverride() const { return m_LightProbeVolumeOverride; }
    void SetLightProbeVolumeOverride(PPtr<GameObject> volume) { m_LightProbeVolumeOverride = volume; }

    // The custom property sheet, made on first use; a shared sheet is replaced by a private copy.
    ShaderPropertySheet& GetCustomProperties();
    // Drops the renderer's reference to its custom property sheet, so that it draws with its
    // materials' values alone; the next GetCustomProperties makes an empty sheet.
    void ReleaseCustomProperties();

    // The sorting key of a layer position and an order.
    static uint32_t ComputeSortingKey(int16_t sortingLayer, int16_t sortingOrder);
    // The identity transform (made when missing); null when it cannot be made.
    static Transform* GetIdentityTransform();

    // The animation binding of the renderer's plain properties ("m_ReceiveShadows": 1.0 when set;
    // a value beyond +-0.001 sets it), for the animation module; null while the class is not
    // registered.
    static GenericPropertyBinding* GetPropertyBinding();

    // The class callbacks: the renderer scene, the message handlers, the renderer bounds hooks, the
    // property binding and the material bindings (RendererAnimationBinding.h); the clean-up frees
    // them and forgets the identity transform.
    static void InitializeClass();
    static void CleanupClass();

protected:
    ~Renderer() override;

private:
    // Membership of the process-wide pending lists (circular around list heads).
    struct PendingNode
    {
        PendingNode* prev = nullptr;
        PendingNode* next = nullptr;
        Renderer* owner = nullptr;
        bool IsLinked() const { return next != nullptr; }
    };
    friend struct PendingRendererList;

    void UpdateSortingKey() { m_SortingKey = ComputeSortingKey(m_SortingLayer, m_SortingOrder); }
    void UpdateSortingLayer();
    void RefreshSceneNode();
    void ClampStaticBatchCount();
    void OnTransformChanged(MessageData& data);
    void OnLayersChanged(MessageData& data);

    int32_t m_SceneHandle = -1;
    dynamic_array<PPtr<Material>> m_Materials;
    PPtr<Transform> m_StaticBatchRoot;
    LODGroup* m_LODGroup = nullptr;
    uint16_t m_LODGroupIndex = 0;
    uint32_t m_LODMask = 0;
    PendingNode m_PendingNode;
    bool m_Enabled = true;
    bool m_RenderingAllowed = true;
    int32_t m_SortingLayerID = 0;
    int16_t m_SortingOrder = 0;
    int16_t m_SortingLayer = 0;
    PPtr<GameObject> m_LightProbeVolumeOverride;
};

void RegisterClass_Renderer();
