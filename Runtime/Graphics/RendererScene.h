#pragma once
// RendererScene: the one process-wide store of everything that can be drawn: one SceneNode per
// renderer in the scene, with a parallel array of world bounds and one of visibility bytes.
// Renderers add themselves and keep the handle (node index) they get; when a removal moves
// another node into the freed index, that node's renderer is told its new handle.
//
// While cameras render (the rendering counter is above 0) the arrays must not change size:
// adding is refused with "Enabling or adding a Renderer during rendering; this is not allowed.
// Renderer '%s' will not be added." and removal is queued (flag bit 2) until
// ApplyPendingRemovals. A node pending removal may hold a renderer that is already freed (a
// script destroyed it): nothing reads its renderer.
//
// Static and dynamic parts: nodes [0, static count) belong to the active occlusion data, in its
// object order; the rest are dynamic. No occlusion-culling service is part of this build, so the
// static count stays 0 and every node is dynamic.
//
// Visibility byte: bit 0 visible in the current frame, bit 1 visible in the previous frame, bit 2
// the became-visible notification was sent this frame.
//
// Thread rules: main thread for every change; culling jobs read the arrays while the counter is
// raised.
#include <cstddef>
#include <cstdint>
#include "Runtime/Math/AABB.h"
#include "Runtime/Memory/DynamicArray.h"

class BaseRenderer;
class Renderer;

// The texts of the scene's errors.
extern const char* const kAddRendererDuringRenderingMessage; // "Enabling or adding a Renderer during ..."
extern const char* const kInvalidSceneHandleMessage;         // "Invalid SceneHandle"

struct SceneNode
{
    // Flag bits.
    static constexpr uint8_t kReceivesWillRender = 1; // the game object handles "OnWillRenderObject"
    static constexpr uint8_t kBoundsDirty = 2;
    static constexpr uint8_t kRemovalPending = 4;

    BaseRenderer* renderer = nullptr; // null for a placeholder node
    uint32_t layer = 0;
    int32_t staticIndex = -1; // index in the occlusion data; -1 for dynamic nodes
    uint16_t lodDataIndex = 0;
    uint16_t lodGroupIndex = 0; // 0: no LOD group
    uint32_t lodMask = 0;
    uint8_t flags = 0;
};

// Culling walks five node lists: 0 the scene's static nodes, 1 its dynamic nodes, 2 its one-frame
// renderers, 3 the camera's one-frame renderers, 4 terrain nodes.
constexpr int kSceneNodeListCount = 5;

// A list of node indices (culling's visible lists): indices, size and capacity.
struct IndexList
{
    int32_t* indices = nullptr;
    int32_t size = 0;
    int32_t capacity = 0;
};

// One of the node lists culling walks: parallel bounds and nodes.
struct SceneNodeList
{
    const AABB* bounds = nullptr;
    const SceneNode* nodes = nullptr;
    int32_t count = 0;
};

// One LOD source's selection for a camera: per LOD group a byte (bit i: level i active) and the
// group's cross-fade value.
struct LODDataEntry
{
    const uint8_t* activeLevels = nullptr;
    uint32_t groupCount = 0;
    const float* fades = nullptr; // null: no group fades
};

// One-frame renderers (for one camera or for all cameras): nodes and their world bounds in two
// parallel arrays. The list owns its renderers: shrinking it deletes each dropped renderer (a
// pooled renderer class gives its block back to its pool), or hands it to the release function
// when one is given.
class IntermediateRenderers
{
public:
    using ReleaseFunction = void (*)(BaseRenderer* renderer);
    explicit IntermediateRenderers(ReleaseFunction release = nullptr);
    ~IntermediateRenderers();
    IntermediateRenderers(const IntermediateRenderers&) = delete;
    IntermediateRenderers& operator=(const IntermediateRenderers&) = delete;

    // Appends a node that takes the renderer over; answers its index.
    int32_t Add(BaseRenderer* renderer, uint32_t layer, const AABB& bounds);
    // Deletes (or releases) the renderers of the entries from count on, then keeps count entries.
    void Resize(size_t count);
    void Clear() { Resize(0); }
    size_t GetCount() const { return m_Nodes.size(); }
    const SceneNode* GetNodes() const { return m_Nodes.data(); }
    const AABB* GetBounds() const { return m_Bounds.data(); }

private:
    dynamic_array<SceneNode> m_Nodes;
    dynamic_array<AABB> m_Bounds;
    ReleaseFunction m_Release;
};

// Visibility byte bits.
enum SceneVisibilityBits : uint8_t
{
    kSceneVisibleThisFrame = 1,
    kSceneVisibleLastFrame = 2,
    kSceneBecameVisibleSent = 4,
};

class RendererScene
{
public:
    RendererScene();
    ~RendererScene();
    RendererScene(const RendererScene&) = delete;
    RendererScene& operator=(const RendererScene&) = delete;

    // The renderer's node with its current world bounds (its cached transform data brought up to
    // date) after it stored its world matrix as the previous one; -1 (logged) while rendering.
    int32_t AddRenderer(Renderer* renderer);
    // Removes the node of the handle (queued while rendering) and answers its renderer; an
    // invalid handle is logged ("Invalid SceneHandle") and answers null.
    BaseRenderer* RemoveRenderer(int32_t handle);
    // Appends a node (visibility 0); answers its handle.
    int32_t AddNode(BaseRenderer* renderer, uint32_t layer, const AABB& bounds);

    // Queues the node for a bounds refresh once (bit 1 of its flags guards the queue).
    void SetDirtyBounds(int32_t handle);
    // Recomputes the bounds of every queued node that is still flagged, then empties the queue.
    void RefreshDirtyBounds();
    // Applies the queued removals, highest handle first.
    void ApplyPendingRemovals();
    // Raises (true) or lowers (false) the rendering counter.
    void SetRendering(bool rendering);
    bool IsRendering() const { return m_RenderingCounter != 0; }
    // Drops the occlusion state: every node becomes dynamic and placeholder nodes go.
    void ClearStaticNodes();
    // Requests a rebuild of the static part before the next on-screen camera.
    void SetRebuildPending() { m_RebuildPending = true; }
    bool IsRebuildPending() const { return m_RebuildPending; }
    // Clears the request, refreshes the dirty bounds and synchronises the static part with the
    // active occlusion data; without occlusion data (this build has no occlusion service) every
    // node is dynamic.
    void RebuildStaticNodes();

    // The one-frame renderers of all cameras.
    IntermediateRenderers& GetIntermediateRenderers() { return m_IntermediateRenderers; }
    const IntermediateRenderers& GetIntermediateRenderers() const { return m_IntermediateRenderers; }

    // The handler of culling's visible lists: marks the nodes visible this frame and sends
    // became-visible to those that were not visible in the previous frame.
    void NotifyVisible(const int32_t* visibleStatic, size_t staticCount, const int32_t* visibleDynamic,
                       size_t dynamicCount);
    // Frame step: became-invisible for nodes visible in the previous frame only; then the frame's
    // visibility moves to the previous-frame bit. Renderers the became-invisible receivers
    // destroyed leave the scene at the end of the step.
    void UpdateVisibilityState();
    // Frame step for motion vectors: every renderer stores its world matrix as the previous one.
    void UpdatePreviousTransforms();

    // --- What culling reads ----------------------------------------------------------------------
    size_t GetNodeCount() const { return m_Nodes.size(); }
    size_t GetStaticCount() const { return m_StaticCount; }
    size_t GetDynamicCount() const { return m_Nodes.size() - m_StaticCount; }
    SceneNode& GetNode(int32_t handle) { return m_Nodes[size_t(handle)]; }
    const SceneNode& GetNode(int32_t handle) const { return m_Nodes[size_t(handle)]; }
    const AABB& GetBounds(int32_t handle) const { return m_Bounds[size_t(handle)]; }
    void SetBounds(int32_t handle, const AABB& bounds) { m_Bounds[size_t(handle)] = bounds; }
    uint8_t GetVisibility(int32_t handle) const { return m_Visibility[size_t(handle)]; }
    const SceneNode* GetStaticNodes() const { return m_Nodes.data(); }
    const SceneNode* GetDynamicNodes() const { return m_Nodes.data() + m_StaticCount; }
    const AABB* GetStaticBounds() const { return m_Bounds.data(); }
    const AABB* GetDynamicBounds() const { return m_Bounds.data() + m_StaticCount; }
    size_t GetPendingRemovalCount() const { return m_PendingRemovals.size(); }
    size_t GetDirtyBoundsCount() const { return m_DirtyBounds.size(); }

private:
    // Moves the last node over `handle` (when it has a renderer) and shrinks the arrays by one.
    void RemoveBySwapWithLast(size_t handle);

    IntermediateRenderers m_IntermediateRenderers;
    dynamic_array<int32_t> m_PendingRemovals;
    dynamic_array<SceneNode> m_Nodes;
    dynamic_array<AABB> m_Bounds;
    dynamic_array<uint8_t> m_Visibility;
    dynamic_array<int32_t> m_DirtyBounds;
    size_t m_StaticCount = 0;
    int32_t m_RenderingCounter = 0;
    bool m_RebuildPending = false;
};

// The scene exists while the Renderer class is registered (from its class initialisation to its
// clean-up); GetRendererScenePtr is null outside.
RendererScene& GetRendererScene();
RendererScene* GetRendererScenePtr();
void CreateRendererScene();
void DestroyRendererScene();
