/*
 * Keeps a renderer component in step with the renderer scene and holds the state drawn from it:
 * materials, static batch range, sorting key, custom shader properties and LOD membership. Changes
 * that call for entering the scene link the renderer into a process-wide pending list, and
 * ProcessPendingRenderers later walks that list to add it or refresh its scene node. Leaving the
 * scene happens at once and may send visibility messages, so callers that go on using the renderer
 * check afterwards that it is alive. A scene handle of -1 means "not in the scene" and guards the
 * node accesses. Transform and layer messages update the node in between, through callbacks
 * registered with the class.
 */
#include "Runtime/Graphics/Renderer.h"
#include <algorithm>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Graphics/LODGroup.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RendererAnimationBinding.h"
#include "Runtime/Graphics/RendererScene.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Managers/TagManager.h"
#include "Runtime/Math/RendererBounds.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Objects/GenericPropertyBinding.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Player/AnimationInterface.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/Transform.h"

const char* const kInternalIdentityTransformName = "InternalIdentityTransform";

namespace
{
// Bit of the game object's supported-messages mask: some component handles "OnWillRenderObject".
constexpr uint32_t kSupportsWillRenderObject = 1u << 4;
// Events sent to the object's listeners.
constexpr int32_t kRendererEventBecameVisible = 0;
constexpr int32_t kRendererEventBecameInvisible = 1;
// The flag-word defaults a renderer sets over the base's: bits 10, 14 and 16 set, 11, 15 and 17
// clear.
constexpr uint32_t kRendererFlagsSet = (1u << 10) | (1u << 14) | (1u << 16);
constexpr uint32_t kRendererFlagsClear = (1u << 11) | (1u << 15) | (1u << 17);

// The instance id of the identity transform's game object; 0 until it is made.
int32_t gIdentityTransformObject = 0;
// The animatable plain properties of renderers; exists while the class is registered.
GenericPropertyBinding* gPropertyBinding = nullptr;
// Value-kind code of an animated bool property.
constexpr int32_t kAnimatedBoolTypeCode = 100001;
// The binding kind of the renderer's plain-property binding in the animation registry.
constexpr int32_t kRendererPropertyBindingKind = 26;

// Animation curves carry floats, so the bool is presented as 1 or 0.
float GetAnimatedReceiveShadows(Object& target)
{
    return static_cast<Renderer&>(target).GetReceiveShadows() ? 1.0f : 0.0f;
}

// Values within 0.001 of zero count as false, so 0.0005 turns shadows off while 0.5 and -0.5 both
// turn them on.
void SetAnimatedReceiveShadows(Object& target, float value)
{
    static_cast<Renderer&>(target).SetReceiveShadows(value > 0.001f || value < -0.001f);
}

// On false the output box is left untouched, so the caller must test the result before reading it.
bool GetRendererWorldBoundsHook(GameObject& gameObject, AABB& worldBounds)
{
    Renderer* renderer = gameObject.QueryComponent<Renderer>();
    if (renderer == nullptr)
        return false;
    worldBounds = renderer->GetWorldAABB();
    return true;
}

bool GetRendererLocalBoundsHook(GameObject& gameObject, AABB& localBounds, Matrix4x4f& rootLocalToWorld,
                                Matrix4x4f& rendererMatrix)
{
    Renderer* renderer = gameObject.QueryComponent<Renderer>();
    if (renderer == nullptr)
        return false;
    localBounds = renderer->GetLocalAABB();
    Transform* root = renderer->GetRootTransform();
    // A renderer without a root transform reports identity, which makes its local bounds read as
    // world bounds.
    rootLocalToWorld = root != nullptr ? root->GetLocalToWorldMatrix() : Matrix4x4f::identity;
    // The local bounds are in the root transform's space.
    rendererMatrix = Matrix4x4f::identity;
    return true;
}

const RendererBoundsHooks kRendererBoundsHooks = {&GetRendererWorldBoundsHook, &GetRendererLocalBoundsHook};
} // namespace

// The two process-wide pending lists: renderers waiting to be (re)added to the scene, and those
// queued again while the main list was walked.
struct PendingRendererList
{
    using Node = Renderer::PendingNode;
    // Sentinel of a circular list: it has no owner, and an empty list is the head pointing at
    // itself. Linking and unlinking therefore need no special case for the first or last node.
    Node head;

    PendingRendererList() { head.prev = head.next = &head; }
    bool IsEmpty() const { return head.next == &head; }
    void PushBack(Node& node)
    {
        // A node has one pair of links, so it can be in one list at a time; linking it twice would
        // corrupt the list it is already in.
        SK_ASSERT(!node.IsLinked());
        node.prev = head.prev;
        node.next = &head;
        head.prev->next = &node;
        head.prev = &node;
    }
    // Needs no list argument, because the neighbours are patched directly; it works whether the
    // node is in the main, the deferred or a local walk list. An unlinked node is skipped, so
    // repeated calls do no harm.
    static void Unlink(Node& node)
    {
        if (!node.IsLinked())
            return;
        node.prev->next = node.next;
        node.next->prev = node.prev;
        // Null links are the mark of an unlinked node, which the membership checks rely on.
        node.prev = node.next = nullptr;
    }
    // Moves every node of other to the end of this list.
    void Splice(PendingRendererList& other)
    {
        // An empty list's first node would be its own sentinel, and the steps below would then
        // chain that sentinel into this list.
        if (other.IsEmpty())
            return;
        Node* first = other.head.next;
        Node* last = other.head.prev;
        first->prev = head.prev;
        head.prev->next = first;
        last->next = &head;
        head.prev = last;
        // The other list's head must point at itself again; otherwise it would still reach nodes
        // that now belong to this list.
        other.head.prev = other.head.next = &other.head;
    }

    static PendingRendererList& Main()
    {
        static PendingRendererList list;
        return list;
    }
    static PendingRendererList& Deferred()
    {
        static PendingRendererList list;
        return list;
    }
};

Renderer::Renderer(MemLabelId label, ObjectCreationMode mode, uint32_t rendererType)
    : Vexel::Component(label, mode), BaseRenderer(rendererType), m_Materials(label)
{
    m_RendererFlags = (m_RendererFlags | kRendererFlagsSet) & ~kRendererFlagsClear;
    // The pending walk gets from a node back to its renderer through this pointer.
    m_PendingNode.owner = this;
    UpdateSortingKey();
}

Renderer::~Renderer()
{
    // Covers a renderer linked again after CleanupBeforeDestroy; a node left in a list would point
    // into freed memory.
    PendingRendererList::Unlink(m_PendingNode);
    if (m_CustomProperties != nullptr)
        ThreadSharedObject::Release(m_CustomProperties, kMemShader);
    m_CustomProperties = nullptr;
}

// --- Object and component operations -------------------------------------------------------------

void Renderer::CleanupBeforeDestroy()
{
    PendingRendererList::Unlink(m_PendingNode);
    // The group lists this renderer, so it has to drop it before the object goes away.
    if (m_LODGroup != nullptr)
        RemoveRendererFromLODGroup(*m_LODGroup, *this);
    // A renderer destroyed without leaving the scene first must not stay behind in a node. Its
    // game object may already be gone (the engine's stop deletes objects in any order), so the
    // node goes without visibility messages.
    if (m_SceneHandle != -1)
    {
        if (RendererScene* scene = GetRendererScenePtr())
            scene->RemoveRenderer(m_SceneHandle);
        m_SceneHandle = -1;
        // The qualified call skips Renderer::ClearVisible, which would send the message and the
        // event.
        BaseRenderer::ClearVisible();
    }
    Super::CleanupBeforeDestroy();
}

void Renderer::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    // Passing the current value back in changes no setting; it makes the renderer compare its
    // scene membership with its loaded state.
    if ((mode & 1) == 0)
        SetRenderingAllowed(m_RenderingAllowed);
    // The test is against 13, so a mode of 2 alone, for instance, keeps the sorting layer value
    // already looked up.
    if ((mode & (1 | 4 | 8)) != 0)
        UpdateSortingLayer();
    GameObject* gameObject = GetGameObjectPtr();
    // An active renderer is queued even when it is already in the scene, so the next pending pass
    // rewrites its node from the loaded state. An inactive one is taken off the list.
    SetPendingListMembership(gameObject != nullptr && gameObject->IsActive());
    // Comes after the layer lookup, since the key is built from the looked-up layer value and the
    // order.
    UpdateSortingKey();
}

void Renderer::CheckConsistency()
{
    Super::CheckConsistency();
    // Loaded data can hold a sub-mesh count larger than the number of loaded materials.
    ClampStaticBatchCount();
}

void Renderer::Reset()
{
    Super::Reset();
    SetMaterialCount(1);
}

void Renderer::SupportedMessagesDidChange(uint32_t mask)
{
    // Nothing is lost by returning here: RefreshSceneNode reads the mask from the game object when
    // the renderer enters the scene.
    if (m_SceneHandle == -1)
        return;
    SceneNode& node = GetRendererScene().GetNode(m_SceneHandle);
    // Replaces this one bit and keeps the others, including a pending bounds-dirty mark.
    node.flags = uint8_t((node.flags & ~SceneNode::kReceivesWillRender) |
                         ((mask & kSupportsWillRenderObject) != 0 ? SceneNode::kReceivesWillRender : 0));
}

void Renderer::Deactivate(int32_t mode)
{
    Super::Deactivate(mode);
    // Leaving the scene sends "OnBecameInvisible", whose receivers may destroy the renderer.
    const LiveObject<Renderer> self(*this);
    RemoveFromScene();
    // The node is unlinked last, so a renderer queued again by a message receiver does not stay
    // pending while deactivated.
    if (self.IsAlive())
        PendingRendererList::Unlink(m_PendingNode);
}

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    // Re-evaluates membership with the permission unchanged: enabling queues the renderer,
    // disabling takes it out of the scene immediately.
    SetRenderingAllowed(m_RenderingAllowed);
}

// --- BaseRenderer operations ---------------------------------------------------------------------

void Renderer::SetVisible()
{
    BaseRenderer::SetVisible();
    // An event's listener may be script code; the message goes only to a renderer that lives.
    const LiveObject<Renderer> self(*this);
    InvokeEvent(kRendererEventBecameVisible);
    if (!self.IsAlive())
        return;
    // Fetched after the event, because a listener may have changed what the renderer is attached
    // to.
    if (GameObject* gameObject = GetGameObjectPtr())
    {
        MessageData data;
        gameObject->SendMessageAny(kOnBecameVisible, data);
    }
}

void Renderer::ClearVisible()
{
    BaseRenderer::ClearVisible();
    // "OnBecameInvisible" may destroy the renderer: its event then is not sent.
    const LiveObject<Renderer> self(*this);
    if (GameObject* gameObject = GetGameObjectPtr())
    {
        MessageData data;
        gameObject->SendMessageAny(kOnBecameInvisible, data);
    }
    if (self.IsAlive())
        InvokeEvent(kRendererEventBecameInvisible);
}

uint32_t Renderer::GetLayer() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetLayer() : 0;
}

// Maps a material slot to a mesh sub-mesh. In a batch range, surplus materials reuse the last
// sub-mesh: with first 5 and count 3, slot 1 gives 6 and slot 4 is cut to 2 and gives 7. A count
// of 0 means no limit, so slot 4 gives first + 4.
int32_t Renderer::GetSubMeshIndex(int32_t materialIndex) const
{
    const int32_t count = m_StaticBatchInfo.subMeshCount;
    if (count != 0)
        materialIndex = std::min(materialIndex, count - 1);
    return m_StaticBatchInfo.firstSubMesh + materialIndex;
}

// Brings the world matrix and local bounds up to date where they are marked dirty, then derives
// the world bounds from both. The last step runs on each call and must come after the other two,
// or the box would mix old and new state.
void Renderer::UpdateTransformInfo()
{
    if (m_TransformDirty)
    {
        if (Transform* root = GetRootTransform())
        {
            m_TransformType = int32_t(root->GetTransformType());
            m_WorldMatrix = root->GetLocalToWorldMatrix();
        }
        else
        {
            m_TransformType = 0;
            m_WorldMatrix = Matrix4x4f::identity;
        }
    }
    if (m_BoundsDirty)
        UpdateLocalAABB();
    TransformAABB(m_LocalAABB, m_WorldMatrix, m_WorldAABB);
}

// --- Scene membership ----------------------------------------------------------------------------

bool Renderer::ShouldBeInScene() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    // All four conditions must hold; the callers compare this wish with the handle to decide
    // whether to enter or leave.
    return m_Enabled && m_RenderingAllowed && gameObject != nullptr && gameObject->IsActive();
}

void Renderer::UpdateSceneMembership()
{
    if (ShouldBeInScene())
    {
        AddToScene();
        // AddToScene leaves the handle at -1 when no scene exists, and there is then no node to
        // refresh.
        if (m_SceneHandle != -1)
            RefreshSceneNode();
    }
    else
    {
        RemoveFromScene();
    }
}

void Renderer::AddToScene()
{
    if (m_SceneHandle != -1)
        return;
    if (RendererScene* scene = GetRendererScenePtr())
        m_SceneHandle = scene->AddRenderer(this);
}

void Renderer::RemoveFromScene()
{
    if (m_SceneHandle == -1)
        return;
    if (RendererScene* scene = GetRendererScenePtr())
        scene->RemoveRenderer(m_SceneHandle);
    // Cleared before the visibility messages go out, so a receiver sees the renderer outside the
    // scene and a nested call returns at the top.
    m_SceneHandle = -1;
    // Must stay the last step: the message sent from here may destroy the renderer, and no member
    // may be touched after that.
    if (IsVisibleInScene())
        ClearVisible();
}

// Rewrites the whole node from the renderer's current state. The caller must hold a valid handle.
void Renderer::RefreshSceneNode()
{
    RendererScene& scene = GetRendererScene();
    scene.SetBounds(m_SceneHandle, GetWorldAABB());
    SceneNode& node = scene.GetNode(m_SceneHandle);
    const GameObject* gameObject = GetGameObjectPtr();
    const uint32_t mask = gameObject != nullptr ? gameObject->GetSupportedMessages() : 0;
    // The dirty mark can be dropped because fresh bounds were stored just above; the message bit
    // is rebuilt from the mask. Other flags survive.
    node.flags = uint8_t((node.flags & ~(SceneNode::kBoundsDirty | SceneNode::kReceivesWillRender)) |
                         ((mask & kSupportsWillRenderObject) != 0 ? SceneNode::kReceivesWillRender : 0));
    node.layer = GetLayer();
    // LOD group index and mask; both 0 for a renderer that no LOD group lists.
    node.lodGroupIndex = m_LODGroupIndex;
    node.lodMask = m_LODMask;
}

// Group index 0 stands for "no group" and forces the mask to 0, whatever mask is passed. Outside
// the scene the values are just kept, and RefreshSceneNode copies them on entry.
void Renderer::SetLODGroupMembership(uint16_t groupIndex, uint32_t levelMask)
{
    m_LODGroupIndex = groupIndex;
    m_LODMask = groupIndex != 0 ? levelMask : 0;
    if (m_SceneHandle == -1)
        return;
    SceneNode& node = GetRendererScene().GetNode(m_SceneHandle);
    node.lodGroupIndex = m_LODGroupIndex;
    node.lodMask = m_LODMask;
}

// Entering and leaving are handled differently: entry is queued for the next pending pass, leaving
// is done here. Nothing happens when the wanted state already matches the handle.
void Renderer::SetRenderingAllowed(bool allowed)
{
    m_RenderingAllowed = allowed;
    const bool shouldBeInScene = ShouldBeInScene();
    if (shouldBeInScene == (m_SceneHandle != -1))
        return;
    if (shouldBeInScene)
    {
        SetPendingListMembership(true);
        return;
    }
    // Leaving the scene sends "OnBecameInvisible", whose receivers may destroy the renderer.
    const LiveObject<Renderer> self(*this);
    RemoveFromScene();
    if (!self.IsAlive())
        return;
    // A renderer that is no longer allowed must not be picked up by a later pending pass.
    PendingRendererList::Unlink(m_PendingNode);
    InvokeEvent(kRendererEventBecameInvisible);
}

// Both branches test the link first, so repeated calls with the same value change nothing and keep
// the renderer's place in the queue.
void Renderer::SetPendingListMembership(bool active)
{
    if (active && !m_PendingNode.IsLinked())
        PendingRendererList::Main().PushBack(m_PendingNode);
    else if (!active && m_PendingNode.IsLinked())
        PendingRendererList::Unlink(m_PendingNode);
}

// Updates the renderers queued so far and ends even if updates queue more. Say A's update queues
// B: if B is still waiting in this walk it is linked already and is handled here; if B was done
// earlier it lands in the main list and is moved to the deferred one. Deferred renderers wait for
// a call that passes true.
void Renderer::ProcessPendingRenderers(bool mergeDeferred)
{
    PendingRendererList& main = PendingRendererList::Main();
    PendingRendererList& deferred = PendingRendererList::Deferred();
    if (mergeDeferred)
        main.Splice(deferred);
    // The walk takes the list as it is; renderers linked into the main list by the walk's own
    // updates wait in the deferred list.
    PendingRendererList walk;
    walk.Splice(main);
    while (!walk.IsEmpty())
    {
        PendingNode& node = *walk.head.next;
        // Unlinked before the update, since the update may destroy the renderer or queue it again.
        // Taking the first node afresh each round also tolerates other nodes vanishing meanwhile.
        PendingRendererList::Unlink(node);
        node.owner->UpdateSceneMembership();
    }
    deferred.Splice(main);
}

void Renderer::SetTransformDirty()
{
    m_TransformDirty = true;
    // World bounds depend on the matrix, so a moved renderer needs new bounds too.
    SetBoundsDirty();
}

void Renderer::SetBoundsDirty()
{
    m_BoundsDirty = true;
    if (m_SceneHandle != -1)
        GetRendererScene().SetDirtyBounds(m_SceneHandle);
}

void Renderer::OnTransformChanged(MessageData&)
{
    SetTransformDirty();
}

void Renderer::OnLayersChanged(MessageData&)
{
    // Outside the scene there is no node to correct; the layer is read on entry.
    if (m_SceneHandle != -1)
        GetRendererScene().GetNode(m_SceneHandle).layer = GetLayer();
}

// --- Materials -----------------------------------------------------------------------------------

void Renderer::SetMaterialCount(int32_t count)
{
    // Negative counts are ignored, and an unchanged count avoids marking the bounds dirty.
    if (count < 0 || size_t(count) == m_Materials.size())
        return;
    m_Materials.resize_initialized(size_t(count), PPtr<Material>());
    // After shrinking, the batch range may cover more sub-meshes than there are materials.
    ClampStaticBatchCount();
    SetBoundsDirty();
}

void Renderer::SetMaterial(PPtr<Material> material, int32_t index)
{
    // The slot must exist already; this does not grow the array as GetInstantiatedMaterial does.
    SK_ASSERT(index >= 0 && size_t(index) < m_Materials.size());
    m_Materials[size_t(index)] = material;
}

// Returns a material belonging to this renderer alone, making the copy on first use and storing it
// in the slot so later calls return the same one. A negative index gives null.
Material* Renderer::GetInstantiatedMaterial(int32_t index)
{
    if (index < 0)
        return nullptr;
    if (size_t(index) < m_Materials.size())
    {
        Material* shared = m_Materials[size_t(index)];
        // The owner id tells a copy made for this renderer from a material shared with others;
        // without the test each call would make another copy.
        if (shared != nullptr && shared->GetOwnerInstanceID() == GetInstanceID())
            return shared;
        Material* copy = Material::InstantiateForRenderer(shared, *this, false);
        // If no copy could be made, the slot keeps its material and the caller gets null.
        if (copy != nullptr)
            m_Materials[size_t(index)] = PPtr<Material>(copy);
        return copy;
    }
    Material* copy = Material::InstantiateForRenderer(nullptr, *this, false);
    // Grows the array just far enough: with 2 slots and index 4 the count becomes 5, slots 2 and 3
    // stay empty and slot 4 takes the new material.
    SetMaterialCount(index + 1);
    if (copy != nullptr)
        m_Materials[size_t(index)] = PPtr<Material>(copy);
    return copy;
}

// Lowers the count, never raises it: 3 sub-meshes with 2 materials become 2, while 1 with 2 stays
// 1. The first sub-mesh is left alone.
void Renderer::ClampStaticBatchCount()
{
    const size_t count = m_Materials.size();
    if (m_StaticBatchInfo.subMeshCount > count)
        m_StaticBatchInfo.subMeshCount = uint16_t(count);
}

// --- Transform, batching, sorting ----------------------------------------------------------------

Transform* Renderer::GetRootTransform()
{
    if (IsPartOfStaticBatch())
    {
        if (Transform* root = m_StaticBatchRoot)
            return root;
        // A batch without a root of its own uses an identity transform, not the game object's, so
        // the object's position is not applied.
        return GetIdentityTransform();
    }
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetTransform() : nullptr;
}

// Created on first need and shared by all renderers. It is looked up by id instead of a kept
// pointer, so if the object has been destroyed a new one is made.
Transform* Renderer::GetIdentityTransform()
{
    if (Object* object = Object::IDToPointer(gIdentityTransformObject))
        return static_cast<GameObject*>(object)->GetTransform();
    GameObject* gameObject = CreateGameObjectWithHideFlags(kInternalIdentityTransformName, true,
                                                           kIdentityTransformHideFlags, "Transform", nullptr);
    gIdentityTransformObject = gameObject != nullptr ? gameObject->GetInstanceID() : 0;
    return gameObject != nullptr ? gameObject->GetTransform() : nullptr;
}

void Renderer::SetStaticBatchInfo(uint16_t firstSubMesh, uint16_t subMeshCount)
{
    m_StaticBatchInfo.firstSubMesh = firstSubMesh;
    m_StaticBatchInfo.subMeshCount = subMeshCount;
    ClampStaticBatchCount();
    // Joining or leaving a batch can change the root transform, so the matrix has to be fetched
    // again.
    SetTransformDirty();
}

void Renderer::SetSortingOrder(int16_t order)
{
    if (order == m_SortingOrder)
        return;
    m_SortingOrder = order;
    UpdateSortingKey();
}

void Renderer::SetSortingLayerID(int32_t uniqueID)
{
    m_SortingLayerID = uniqueID;
    // Must precede the key update, which uses the value found here.
    UpdateSortingLayer();
    UpdateSortingKey();
}

void Renderer::UpdateSortingLayer()
{
    const TagManager* tags = GetTagManagerPtr();
    // The unique id is what is stored; the value for sorting comes from the tag manager, or is 0
    // while there is none.
    const int32_t value = tags != nullptr ? tags->SortingLayerValueForID(uint32_t(m_SortingLayerID)) : 0;
    // Limits the value to 16 bits without wrapping: 40000 becomes 32767, where a plain cast would
    // turn it negative.
    m_SortingLayer = int16_t(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

// Packs layer and order so that an unsigned compare sorts by layer first, then order. Both are
// shifted to make negatives sort lower: layer 0, order 0 gives 0x80008000, and layer -1, order 5
// gives 0x7FFF8005, which comes before it.
uint32_t Renderer::ComputeSortingKey(int16_t sortingLayer, int16_t sortingOrder)
{
    const uint32_t layerBits = (uint32_t(uint16_t(sortingLayer)) << 16) ^ 0x80000000u;
    return layerBits | uint32_t(int32_t(sortingOrder) + 32768);
}

// Gives a sheet that may be written to. It is created on first use, and copied when someone else
// holds a reference, so that writes do not show up in the other holder's sheet.
ShaderPropertySheet& Renderer::GetCustomProperties()
{
    if (m_CustomProperties == nullptr)
    {
        m_CustomProperties = SK_NEW(SharedShaderPropertySheet, kMemShader)();
    }
    else if (m_CustomProperties->GetRefCount() != 1)
    {
        SharedShaderPropertySheet* copy = SK_NEW(SharedShaderPropertySheet, kMemShader)(*m_CustomProperties);
        // Released after the copy is made, because the copy reads from it; the other holders keep
        // the old sheet.
        ThreadSharedObject::Release(m_CustomProperties, kMemShader);
        m_CustomProperties = copy;
    }
    return m_CustomProperties->sheet;
}

void Renderer::ReleaseCustomProperties()
{
    if (m_CustomProperties != nullptr)
        ThreadSharedObject::Release(m_CustomProperties, kMemShader);
    m_CustomProperties = nullptr;
}

// --- Class ---------------------------------------------------------------------------------------

void Renderer::InitializeClass()
{
    CreateRendererScene();
    MessageHandler& handler = GetMessageHandler();
    handler.RegisterMessageCallback(*GetTypeStatic(), kOnTransformChanged,
                                    &MessageMemberCallback<Renderer, &Renderer::OnTransformChanged>,
                                    kOnTransformChanged.parameterType);
    handler.RegisterMessageCallback(*GetTypeStatic(), kOnLayersChanged,
                                    &MessageMemberCallback<Renderer, &Renderer::OnLayersChanged>, nullptr);
    GetEngineServices().rendererBounds = &kRendererBoundsHooks;
    gIdentityTransformObject = 0;
    gPropertyBinding = SK_NEW(GenericPropertyBinding, kMemAnimation)();
    gPropertyBinding->Register("m_ReceiveShadows", kAnimatedBoolTypeCode, &GetAnimatedReceiveShadows,
                               &SetAnimatedReceiveShadows);
    // The animation interface may be absent; the binding then still exists and GetPropertyBinding
    // returns it.
    if (IAnimation* animation = GetIAnimation())
        animation->RegisterBinding(ClassID::Renderer, kRendererPropertyBindingKind, gPropertyBinding);
    RegisterRendererMaterialBindings();
}

void Renderer::CleanupClass()
{
    GetEngineServices().rendererBounds = nullptr;
    gIdentityTransformObject = 0;
    UnregisterRendererMaterialBindings();
    if (gPropertyBinding != nullptr)
    {
        // The registry was given this pointer, so it must let go before the binding is deleted.
        if (IAnimation* animation = GetIAnimation())
            animation->UnregisterBinding(ClassID::Renderer, kRendererPropertyBindingKind);
        SK_DELETE(gPropertyBinding, kMemAnimation);
    }
    // Keeps GetPropertyBinding from handing out the deleted object.
    gPropertyBinding = nullptr;
    DestroyRendererScene();
}

GenericPropertyBinding* Renderer::GetPropertyBinding()
{
    return gPropertyBinding;
}

template <class TransferFunction> void Renderer::Transfer(TransferFunction& transfer)
{
    // Meta flags of the stored form.
    constexpr TransferMetaFlags kLightmapFlags = 0x800001;
    constexpr TransferMetaFlags kVectorFlags = 0x200000;

    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", kMetaHidden);

    // These settings are reached through accessors, so they pass through local bytes. The values
    // are written back just when reading.
    uint8_t castShadows = uint8_t(GetCastShadows());
    uint8_t receiveShadows = GetReceiveShadows() ? 1 : 0;
    uint8_t motionVectors = uint8_t(GetMotionVectors());
    uint8_t lightProbeUsage = uint8_t(GetLightProbeUsage());
    uint8_t reflectionProbeUsage = uint8_t(GetReflectionProbeUsage());
    transfer.Transfer(castShadows, "m_CastShadows");
    transfer.Transfer(receiveShadows, "m_ReceiveShadows", kMetaUInt8IsBool);
    transfer.Transfer(motionVectors, "m_MotionVectors");
    transfer.Transfer(lightProbeUsage, "m_LightProbeUsage");
    transfer.Transfer(reflectionProbeUsage, "m_ReflectionProbeUsage");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        SetCastShadows(castShadows);
        // Looks at the lowest bit alone: a stored 3 reads as true and a stored 2 as false.
        SetReceiveShadows((receiveShadows & 1) != 0);
        SetMotionVectors(motionVectors);
        SetLightProbeUsage(lightProbeUsage);
        SetReflectionProbeUsage(reflectionProbeUsage);
    }

    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", kLightmapFlags);
    transfer.Transfer(m_LightmapIndexDynamic, "m_LightmapIndexDynamic", kLightmapFlags);
    transfer.Transfer(m_LightmapST, "m_LightmapTilingOffset", kLightmapFlags | kVectorFlags);
    transfer.Transfer(m_LightmapSTDynamic, "m_LightmapTilingOffsetDynamic", kLightmapFlags | kVectorFlags);
    transfer.Transfer(m_Materials, "m_Materials");
    transfer.Transfer(m_StaticBatchInfo, "m_StaticBatchInfo", kMetaHidden);
    transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", kMetaHidden);
    // The anchor is kept as a plain instance id; wrapping it in a PPtr makes it travel as an
    // object reference. The id is taken back after reading and also after a remap, which may have
    // changed it.
    PPtr<Transform> probeAnchor(m_ProbeAnchor);
    transfer.Transfer(probeAnchor, "m_ProbeAnchor");
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapPPtrTransfer())
        m_ProbeAnchor = probeAnchor.GetInstanceID();
    transfer.Transfer(m_LightProbeVolumeOverride, "m_LightProbeVolumeOverride");
    transfer.Align();
    // The looked-up layer value and the key are not stored; AwakeFromLoad derives them from these
    // two fields.
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", kMetaHidden);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", kMetaHidden);
    transfer.Align();
}

SK_IMPLEMENT_OBJECT_SERIALIZE(Renderer)

void RegisterClass_Renderer()
{
    RegisterAbstractObjectClass<Renderer>(ClassID::Renderer,
                                          {&Renderer::InitializeClass, nullptr, &Renderer::CleanupClass});
}
