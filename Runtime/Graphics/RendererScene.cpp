/*
 * Keeps nodes, bounds and visibility bytes in parallel arrays indexed by handle, so an add or
 * removal must change all three together. Dynamic nodes are removed by moving the last node into
 * the gap, which changes that node's handle; queued work is corrected or skipped accordingly.
 * Culling results arrive through the after-culling callback and set visibility bits, which the
 * frame step later ages. A raised rendering counter postpones removals until ApplyPendingRemovals
 * runs with the counter back at 0.
 */
#include "Runtime/Graphics/RendererScene.h"
#include <algorithm>
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Utilities/EngineCallbacks.h"

const char* const kAddRendererDuringRenderingMessage =
    "Enabling or adding a Renderer during rendering; this is not allowed. Renderer '%s' will not be added.";
const char* const kInvalidSceneHandleMessage = "Invalid SceneHandle";

namespace
{
RendererScene* gRendererScene = nullptr;

// Plain function for the callback list; the void pointer is the scene that the constructor
// registered with it.
void NotifyVisibleCallback(void* scene, const int32_t* visibleStatic, size_t staticCount,
                           const int32_t* visibleDynamic, size_t dynamicCount)
{
    static_cast<RendererScene*>(scene)->NotifyVisible(visibleStatic, staticCount, visibleDynamic,
                                                      dynamicCount);
}

// The name the refusal of a renderer names it by: its game object's.
const char* GameObjectNameOf(const Renderer* renderer)
{
    // Null is tolerated here because AddRenderer builds its refusal message before it asserts that
    // the renderer exists.
    const GameObject* gameObject = renderer != nullptr ? renderer->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr ? gameObject->GetName() : "<null>";
}
} // namespace

RendererScene::RendererScene()
    : m_PendingRemovals(kMemDynamicArray), m_Nodes(kMemDynamicArray), m_Bounds(kMemDynamicArray),
      m_Visibility(kMemDynamicArray), m_DirtyBounds(kMemDynamicArray)
{
    // The destructor must unregister with the same function and pointer pair, or culling would
    // call into a destroyed scene.
    EngineCallbacks::Get().afterCulling.Register(&NotifyVisibleCallback, this);
}

IntermediateRenderers::IntermediateRenderers(ReleaseFunction release)
    : m_Nodes(kMemDynamicArray), m_Bounds(kMemDynamicArray), m_Release(release)
{
}

IntermediateRenderers::~IntermediateRenderers()
{
    Resize(0);
}

int32_t IntermediateRenderers::Add(BaseRenderer* renderer, uint32_t layer, const AABB& bounds)
{
    SceneNode node;
    node.renderer = renderer;
    node.layer = layer;
    m_Nodes.push_back(node);
    m_Bounds.push_back(bounds);
    return int32_t(m_Nodes.size() - 1);
}

void IntermediateRenderers::Resize(size_t count)
{
    // Renderers are disposed of before the arrays shrink, since the nodes hold the pointers. With
    // 5 entries, Resize(2) disposes of indices 2, 3 and 4; a count at or above the size disposes
    // of nothing.
    for (size_t i = count; i < m_Nodes.size(); ++i)
    {
        BaseRenderer* renderer = m_Nodes[i].renderer;
        if (renderer == nullptr)
            continue;
        if (m_Release != nullptr)
            m_Release(renderer);
        else
            delete renderer;
    }
    m_Nodes.resize(count);
    m_Bounds.resize(count);
}

RendererScene::~RendererScene()
{
    m_IntermediateRenderers.Clear();
    ClearStaticNodes();
    EngineCallbacks::Get().afterCulling.Unregister(&NotifyVisibleCallback, this);
}

// The handle is only returned: the renderer is not told it here, so the caller has to store it.
// SetSceneHandle is called only when a later removal moves the node.
int32_t RendererScene::AddRenderer(Renderer* renderer)
{
    SK_REFUSE_IF_OBJ(m_RenderingCounter != 0, renderer != nullptr ? renderer->GetInstanceID() : 0, -1,
                     kAddRendererDuringRenderingMessage, GameObjectNameOf(renderer));
    SK_ASSERT(renderer != nullptr);
    const AABB bounds = renderer->GetWorldAABB();
    renderer->StorePreviousWorldMatrix();
    return AddNode(renderer, renderer->GetLayer(), bounds);
}

// Does not check the rendering counter itself; the refusal lives in AddRenderer, so a direct
// caller must not append while the arrays are being read.
int32_t RendererScene::AddNode(BaseRenderer* renderer, uint32_t layer, const AABB& bounds)
{
    const int32_t handle = int32_t(m_Nodes.size());
    SceneNode node;
    node.renderer = renderer;
    node.layer = layer;
    m_Nodes.push_back(node);
    m_Bounds.push_back(bounds);
    m_Visibility.push_back(0);
    return handle;
}

BaseRenderer* RendererScene::RemoveRenderer(int32_t handle)
{
    SK_REFUSE_IF(handle < 0 || size_t(handle) >= m_Nodes.size(), nullptr, "%s", kInvalidSceneHandleMessage);
    SceneNode& node = m_Nodes[size_t(handle)];
    BaseRenderer* renderer = node.renderer;
    if (m_RenderingCounter != 0)
    {
        // The node keeps its place and its renderer pointer for now; the flag tells the other
        // walks not to touch that pointer.
        m_PendingRemovals.push_back(handle);
        node.flags |= SceneNode::kRemovalPending;
        return renderer;
    }
    // A static node's index must keep matching the occlusion data, so it becomes a placeholder
    // with a null renderer instead of being swapped out. ClearStaticNodes drops placeholders
    // later.
    if (size_t(handle) < m_StaticCount)
    {
        m_Visibility[size_t(handle)] = 0;
        node.renderer = nullptr;
        node.flags &= uint8_t(~SceneNode::kBoundsDirty);
        return renderer;
    }
    RemoveBySwapWithLast(size_t(handle));
    return renderer;
}

// With 5 nodes, removing handle 1 copies node 4 to index 1, tells its renderer the new handle 1
// and leaves 4 nodes. Removing handle 4 only pops the end.
void RendererScene::RemoveBySwapWithLast(size_t handle)
{
    const size_t last = m_Nodes.size() - 1;
    // A placeholder at the end moves into the place too: leaving the removed node there would keep
    // its renderer in the scene after the renderer let go of it.
    if (handle != last)
    {
        m_Nodes[handle] = m_Nodes[last];
        m_Bounds[handle] = m_Bounds[last];
        m_Visibility[handle] = m_Visibility[last];
        // The queue still names the old index, so the new one is added. The stale entry does no
        // harm: RefreshDirtyBounds skips handles past the end and nodes whose flag is clear.
        if (m_Nodes[handle].flags & SceneNode::kBoundsDirty)
            m_DirtyBounds.push_back(int32_t(handle));
        if (m_Nodes[handle].flags & SceneNode::kRemovalPending)
        {
            // Its renderer already let go of the handle; the queued removal follows the node.
            for (int32_t& pending : m_PendingRemovals)
                if (pending == int32_t(last))
                    pending = int32_t(handle);
        }
        else if (m_Nodes[handle].renderer != nullptr)
        {
            m_Nodes[handle].renderer->SetSceneHandle(int32_t(handle));
        }
    }
    m_Nodes.pop_back();
    m_Bounds.pop_back();
    m_Visibility.pop_back();
}

void RendererScene::SetDirtyBounds(int32_t handle)
{
    // Out-of-range handles, such as the -1 of a refused add, are ignored without an error.
    if (handle < 0 || size_t(handle) >= m_Nodes.size())
        return;
    SceneNode& node = m_Nodes[size_t(handle)];
    if (node.flags & SceneNode::kBoundsDirty)
        return;
    node.flags |= SceneNode::kBoundsDirty;
    m_DirtyBounds.push_back(handle);
}

void RendererScene::RefreshDirtyBounds()
{
    for (const int32_t handle : m_DirtyBounds)
    {
        if (handle < 0 || size_t(handle) >= m_Nodes.size())
            continue;
        SceneNode& node = m_Nodes[size_t(handle)];
        if (!(node.flags & SceneNode::kBoundsDirty))
            continue;
        // A node pending removal may hold a renderer that is already freed.
        if (node.renderer != nullptr && (node.flags & SceneNode::kRemovalPending) == 0)
            m_Bounds[size_t(handle)] = node.renderer->GetWorldAABB();
        // Cleared for a node pending removal too, although its bounds were left as they were;
        // otherwise SetDirtyBounds would never queue it again.
        node.flags &= uint8_t(~SceneNode::kBoundsDirty);
    }
    m_DirtyBounds.clear();
}

void RendererScene::ApplyPendingRemovals()
{
    // Highest handle first: a removal moves only the last node, which is never one still queued
    // at a lower handle.
    std::sort(m_PendingRemovals.begin(), m_PendingRemovals.end());
    // The queue is moved to a local array because RemoveRenderer appends to the member again if
    // the counter is still raised. A queue of 3, 1, 3 sorts to 1, 3, 3 and removes 3 once, then 1.
    dynamic_array<int32_t> pending(kMemTempAlloc);
    pending.swap(m_PendingRemovals);
    for (size_t i = pending.size(); i-- > 0;)
    {
        if (i + 1 < pending.size() && pending[i] == pending[i + 1])
            continue; // a handle queued twice is removed once
        // RemoveRenderer leaves this flag alone, so a static node turned placeholder would
        // otherwise stay marked as pending.
        if (size_t(pending[i]) < m_Nodes.size())
            m_Nodes[size_t(pending[i])].flags &= uint8_t(~SceneNode::kRemovalPending);
        RemoveRenderer(pending[i]);
    }
}

// Calls must be paired and may nest: a NotifyVisible inside a render takes the counter from 1 to 2
// and back. Lowering it to 0 does not apply the queued removals.
void RendererScene::SetRendering(bool rendering)
{
    m_RenderingCounter += rendering ? 1 : -1;
    SK_ASSERT(m_RenderingCounter >= 0);
}

// Nodes without a renderer are removed by swapping, so handles of surviving nodes can change here.
void RendererScene::ClearStaticNodes()
{
    m_StaticCount = 0;
    for (SceneNode& node : m_Nodes)
        node.staticIndex = -1;
    for (size_t i = 0; i < m_Nodes.size();)
    {
        if (m_Nodes[i].renderer != nullptr)
        {
            ++i;
            continue;
        }
        // The index is examined again: it received the last node.
        RemoveBySwapWithLast(i);
    }
}

void RendererScene::RebuildStaticNodes()
{
    m_RebuildPending = false;
    // Refreshed first, while the queued handles still match the nodes' places.
    RefreshDirtyBounds();
    ClearStaticNodes();
}

void RendererScene::NotifyVisible(const int32_t* visibleStatic, size_t staticCount,
                                  const int32_t* visibleDynamic, size_t dynamicCount)
{
    const size_t nodeCount = m_Nodes.size();
    for (size_t i = 0; i < staticCount; ++i)
        if (visibleStatic[i] >= 0 && size_t(visibleStatic[i]) < m_StaticCount)
            m_Visibility[size_t(visibleStatic[i])] |= kSceneVisibleThisFrame;
    // Dynamic indices count from the end of the static part: with 10 static nodes, dynamic index 3
    // is handle 13.
    for (size_t i = 0; i < dynamicCount; ++i)
        if (visibleDynamic[i] >= 0 && m_StaticCount + size_t(visibleDynamic[i]) < nodeCount)
            m_Visibility[m_StaticCount + size_t(visibleDynamic[i])] |= kSceneVisibleThisFrame;

    // "OnBecameVisible" receivers may destroy renderers: their removal waits (the counter is
    // raised), and their nodes, which still hold the freed renderers, are skipped.
    SetRendering(true);
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        // Only the exact value 1 is notified. The byte then becomes 5, so a second camera in the
        // same frame does not notify again; a node also visible last frame holds 3 and is skipped.
        if (m_Visibility[i] != kSceneVisibleThisFrame)
            continue;
        if (m_Nodes[i].renderer != nullptr && (m_Nodes[i].flags & SceneNode::kRemovalPending) == 0)
            m_Nodes[i].renderer->SetVisible();
        m_Visibility[i] |= kSceneBecameVisibleSent;
    }
    SetRendering(false);
}

// Runs once per frame, after its culling. A byte of 5 or 3 becomes 2; if no camera sees the node
// in the next frame, it is still 2 here, ClearVisible is sent and the byte drops to 0.
void RendererScene::UpdateVisibilityState()
{
    // "OnBecameInvisible" receivers may destroy renderers: as while rendering, their removal
    // waits until the walk is done, so no node moves under it, and their nodes are skipped.
    SetRendering(true);
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        if (m_Visibility[i] == kSceneVisibleLastFrame && m_Nodes[i].renderer != nullptr &&
            (m_Nodes[i].flags & SceneNode::kRemovalPending) == 0)
            m_Nodes[i].renderer->ClearVisible();
        m_Visibility[i] = (m_Visibility[i] & kSceneVisibleThisFrame) ? kSceneVisibleLastFrame : 0;
    }
    SetRendering(false);
    // When an outer caller still holds the counter up, the removals stay queued for a later
    // ApplyPendingRemovals.
    if (m_RenderingCounter == 0)
        ApplyPendingRemovals();
}

void RendererScene::UpdatePreviousTransforms()
{
    for (SceneNode& node : m_Nodes)
        if (node.renderer != nullptr && (node.flags & SceneNode::kRemovalPending) == 0)
            node.renderer->StorePreviousWorldMatrix();
}

// For callers that require the scene to exist; code that may run outside its lifetime uses
// GetRendererScenePtr and tests for null.
RendererScene& GetRendererScene()
{
    SK_ASSERT(gRendererScene != nullptr);
    return *gRendererScene;
}

RendererScene* GetRendererScenePtr()
{
    return gRendererScene;
}

// A repeated call keeps the existing scene and its nodes.
void CreateRendererScene()
{
    if (gRendererScene == nullptr)
        gRendererScene = SK_NEW(RendererScene, kMemRenderer)();
}

void DestroyRendererScene()
{
    if (gRendererScene == nullptr)
        return;
    SK_DELETE(gRendererScene, kMemRenderer);
    // Reset so that a second destroy does nothing and a later create builds a new scene.
    gRendererScene = nullptr;
}
