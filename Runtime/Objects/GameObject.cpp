/*
 * Keeps a game object's component list, active state, messages and storage consistent with each
 * other. Each list entry pairs a component with a cached type index, which type queries, wake-up
 * order and message dispatch go by. The active state depends on the object's own flag and on its
 * father, so it is cached, and one pass carries a change through the subtree: it deactivates
 * components on the way and queues those to wake until it is over. Active game objects are also
 * linked into one of two process-wide lists, which exist between InitializeClass and CleanupClass.
 */
#include "Runtime/Objects/GameObject.h"
#include <cstring>
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/GameObjectLink.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectLinkTransfer.h"
#include "Runtime/Objects/TransformLink.h"
#include "Runtime/Objects/TypeManager.h"
#include "Runtime/Serialize/Serialize.h"

// Repairs and refusals are errors (mode 1) at the call site, carrying the object's instance id.
#define SK_LOG_OBJECT_ERROR(text, instanceID)                                                                \
    LogMessage((text), 0, __FILE__, __LINE__, kLogModeError, (instanceID))

// Classes of other modules that the game object tells apart by their type records only. A record
// whose class is not registered matches nothing.
namespace UI
{
class RectTransform;
}
class CilBehaviour;

namespace
{
constexpr int32_t kTransformPersistentTypeID = 4;
// The hide flags a listed component that belongs to another game object is given before it is
// dropped from the list.
constexpr uint32_t kHideFlagsOfForeignComponent = 0x3D;

// Heads of the two active lists, allocated together (kTaggedList, kUntaggedList).
GameObjectListNode* s_ActiveLists = nullptr;

// An unknown index or a missing type manager gives an empty string, so the result can go straight
// into a formatted message.
const char* ClassNameOfTypeIndex(uint32_t typeIndex)
{
    TypeManager* types = GetTypeManagerPtr();
    const RTTI* type = types != nullptr ? types->GetTypeByIndex(typeIndex) : nullptr;
    return type != nullptr ? type->className : "";
}

// A null component maps to id 0, so in CheckConsistency two empty entries count as duplicates of
// each other.
int32_t InstanceIDOf(const Vexel::Component* component)
{
    return component != nullptr ? component->GetInstanceID() : 0;
}

// The test is by derivation, so classes built on Transform count as transforms too.
bool IsTransformTypeIndex(uint32_t typeIndex)
{
    return IsDerivedFrom(typeIndex, TypeContainer<Transform>::rtti);
}
} // namespace

// Components woken after an activation pass, in the order that lets each find what it depends on:
// transforms, then the other components, script behaviours last. Entries are instance ids, so a
// component destroyed by an earlier wake-up is skipped rather than touched.
class GameObject::AwakeQueue
{
public:
    // The bucket is chosen from the type index the list entry already holds. What matches neither
    // test stays in bucket 1, the ordinary components.
    void Add(const Vexel::Component& component, uint32_t typeIndex)
    {
        size_t bucket = 1;
        if (IsTransformTypeIndex(typeIndex))
            bucket = 0;
        else if (::IsDerivedFrom(typeIndex, TypeContainer<CilBehaviour>::rtti))
            bucket = 2;
        m_Buckets[bucket].push_back(component.GetInstanceID());
    }

    void AwakeFromLoad(int32_t mode)
    {
        // One queue serves a whole activation pass, so the transforms of the entire subtree wake
        // before the first ordinary component of any game object in it. Each id is resolved right
        // before its call, because the call before it may have deleted the object.
        for (dynamic_array<int32_t>& bucket : m_Buckets)
            for (size_t i = 0; i < bucket.size(); ++i)
                if (Object* object = Object::IDToPointer(bucket[i]))
                    object->AwakeFromLoad(mode);
    }

private:
    dynamic_array<int32_t> m_Buckets[3] = {dynamic_array<int32_t>(kMemTempAlloc),
                                           dynamic_array<int32_t>(kMemTempAlloc),
                                           dynamic_array<int32_t>(kMemTempAlloc)};
};

GameObject::GameObject(MemLabelId label, ObjectCreationMode mode)
    : EditorExtension(label, mode), m_Component(label), m_IsActiveCached(kActiveNotComputed)
{
    // The list links nodes, not game objects; the owner pointer leads a walker from a node back to
    // its game object.
    m_ActiveListNode.owner = this;
}

GameObject::~GameObject()
{
    // A game object deleted without being deactivated first must not leave its node in a list.
    UnlinkFromActiveList();
}

// --- Object operations -------------------------------------------------------------------------

void GameObject::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    // After loading, a cached answer may predate the flag and father that were just read, so it is
    // dropped. This has to come before the list update below, which asks IsActive.
    if (mode == kAwakeFromLoadAfterLoading)
        m_IsActiveCached = kActiveNotComputed;
    SetSupportedMessagesDirty();
    UpdateActiveListMembership();
}

void GameObject::Reset()
{
    Super::Reset();
    m_Layer = 0;
    m_Tag = 0;
}

void GameObject::SetName(const char* name)
{
    // A null name is stored as an empty one.
    m_Name.Assign(name != nullptr ? name : "", GetMemoryLabel());
}

void GameObject::SetHideFlags(uint32_t flags)
{
    Super::SetHideFlags(flags);
    // Components carry the same hide flags as their game object, so a change is copied to each of
    // them; AddComponentInternal does the same for a newcomer.
    for (const ComponentPair& pair : m_Component)
        if (pair.component != nullptr)
            pair.component->SetHideFlags(flags);
}

// Repairs the component list in steps that build on each other: duplicates and unloadable entries
// go first, then the type indices are refreshed, then the back links are checked, and the
// transform rule comes last because it relies on the refreshed indices. The erasing loops do not
// advance after an erase, since the next entry has moved into the freed position.
void GameObject::CheckConsistency()
{
    Super::CheckConsistency();
    const int32_t selfID = GetInstanceID();

    // Every component once.
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        const int32_t id = InstanceIDOf(m_Component[i].component);
        // The first entry of a component stays and later ones go: with ids 7, 9, 7 the entry at j
        // = 2 is erased and 7, 9 remains.
        for (size_t j = i + 1; j < m_Component.size();)
        {
            if (InstanceIDOf(m_Component[j].component) != id)
            {
                ++j;
                continue;
            }
            FormatBuffer text(
                "Object %s (named '%s') has multiple entries of the same %s component. Removing it!",
                "GameObject", GetName(), ClassNameOfTypeIndex(m_Component[i].typeIndex));
            SK_LOG_OBJECT_ERROR(text.Text(), selfID);
            m_Component.erase(m_Component.begin() + j);
        }
    }

    // Components that are neither loaded nor loadable.
    for (size_t i = 0; i < m_Component.size();)
    {
        if (Object::IsInstanceIDAvailable(InstanceIDOf(m_Component[i].component)))
        {
            ++i;
            continue;
        }
        SK_LOG_OBJECT_ERROR("Component could not be loaded when loading game object. Cleaning up!", selfID);
        m_Component.erase(m_Component.begin() + i);
    }

    // The index is what the type queries compare, so a stale one would make a component invisible
    // to them or let it pass as another class.
    for (ComponentPair& pair : m_Component)
        if (pair.component != nullptr)
            pair.typeIndex = pair.component->GetRuntimeTypeIndex();

    // Back links.
    for (size_t i = 0; i < m_Component.size();)
    {
        Vexel::Component* component = m_Component[i].component;
        if (component != nullptr && component->GetGameObjectPtr() == this)
        {
            ++i;
            continue;
        }
        // A component without an owner is adopted. One that names another game object is left to
        // that owner and merely dropped from this list.
        if (component != nullptr && component->GetGameObjectPtr() == nullptr)
        {
            component->SetGameObjectInternal(this);
            FormatBuffer text("Component (%s) has a broken GameObject reference. Fixing!",
                              component->GetClassName());
            SK_LOG_OBJECT_ERROR(text.Text(), selfID);
            ++i;
            continue;
        }
        const char* className =
            component != nullptr ? component->GetClassName() : ClassNameOfTypeIndex(m_Component[i].typeIndex);
        FormatBuffer text("Failed to load component (%s)! Removing it!", className);
        SK_LOG_OBJECT_ERROR(text.Text(), selfID);
        if (component != nullptr)
            component->SetHideFlags(kHideFlagsOfForeignComponent);
        m_Component.erase(m_Component.begin() + i);
    }

    // With both arguments false, a persistent game object that has several transforms is reported
    // but not merged, while any other has been merged by the time the message is logged.
    if (!EnsureUniqueTransform(false, false))
    {
        SK_LOG_OBJECT_ERROR(
            IsPersistent()
                ? "Prefab has multiple Transform components! Removing them automatically would not be safe."
                : "GameObject has multiple Transform components! Merged into single one.",
            selfID);
    }
}

// --- Components --------------------------------------------------------------------------------

int32_t GameObject::GetComponentIndex(const Vexel::Component& component) const
{
    // Entries are compared by address; -1 means the component is not in this list.
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (m_Component[i].component == &component)
            return int32_t(i);
    return -1;
}

// The list entry, back link, hide flags and message mask are in place before AwakeFromLoad runs,
// so the waking component already finds its game object complete. The wake-up mode tells it
// whether that game object is active.
void GameObject::AddComponentInternal(Vexel::Component& component)
{
    m_Component.push_back(ComponentPair{component.GetRuntimeTypeIndex(), &component});
    component.SetGameObjectInternal(this);
    component.SetHideFlags(GetHideFlags());
    SetSupportedMessagesDirty();
    component.AwakeFromLoad(IsActive() ? kAwakeFromLoadActivation : kAwakeFromLoadDefault);
}

// Links the two sides and nothing more: hide flags and message mask stay as they were and the
// component is not woken.
void GameObject::AddComponentNoNotify(Vexel::Component& component)
{
    m_Component.push_back(ComponentPair{component.GetRuntimeTypeIndex(), &component});
    component.SetGameObjectInternal(this);
}

// Unlinks the component without deleting it; DestroyComponentImmediate, for one, deletes it
// afterwards. An index past the end is ignored.
void GameObject::RemoveComponentAtIndex(size_t index)
{
    if (index >= m_Component.size())
        return;
    Vexel::Component* component = m_Component[index].component;
    m_Component.erase(m_Component.begin() + index);
    if (component != nullptr)
    {
        // The entry is already erased when the message goes out, so the remaining components hear
        // of the removal and the removed one does not.
        component->SetGameObjectInternal(nullptr);
        MessageData data(component, Vexel::Component::GetTypeStatic());
        SendMessageAny(kOnDidRemoveComponent, data);
    }
    SetSupportedMessagesDirty();
}

// The first match in list order wins when several components derive from the type.
Vexel::Component* GameObject::QueryComponentByType(const RTTI& type) const
{
    for (const ComponentPair& pair : m_Component)
        if (::IsDerivedFrom(pair.typeIndex, type))
            return pair.component;
    return nullptr;
}

// Unlike QueryComponentByType, a component of a derived class does not match here.
Vexel::Component* GameObject::QueryComponentExactType(const RTTI& type) const
{
    for (const ComponentPair& pair : m_Component)
        if (pair.typeIndex == type.typeIndex)
            return pair.component;
    return nullptr;
}

int32_t GameObject::CountDerivedComponents(int32_t persistentTypeID) const
{
    TypeManager* types = GetTypeManagerPtr();
    const RTTI* type = types != nullptr ? types->FindTypeByPersistentID(persistentTypeID) : nullptr;
    // An id that no registered class carries counts as zero components.
    if (type == nullptr)
        return 0;
    int32_t count = 0;
    for (const ComponentPair& pair : m_Component)
        if (::IsDerivedFrom(pair.typeIndex, *type))
            ++count;
    return count;
}

Vexel::Component* GameObject::GetTransformComponent() const
{
    return QueryComponentByType(TypeContainer<Transform>::rtti);
}

void GameObject::MoveComponentToFront(const Vexel::Component& component)
{
    const int32_t index = GetComponentIndex(component);
    // Covers both a component that is not listed (-1) and one that is already first (0).
    if (index <= 0)
        return;
    // The pair is copied because erasing shifts the entries under a reference. The others keep
    // their relative order: A, B, T becomes T, A, B.
    const ComponentPair pair = m_Component[size_t(index)];
    m_Component.erase(m_Component.begin() + index);
    m_Component.insert(m_Component.begin(), pair);
}

// Erases the entry directly rather than through RemoveComponentAtIndex, so a merge sends no
// kOnDidRemoveComponent. The back link is cleared before the deletion, so the dying transform no
// longer refers to this game object.
void GameObject::RemoveAndDeleteMergedTransform(Vexel::Component& transform)
{
    const int32_t index = GetComponentIndex(transform);
    if (index >= 0)
        m_Component.erase(m_Component.begin() + index);
    transform.SetGameObjectInternal(nullptr);
    Object::DeleteObjectInternal(&transform);
}

// Reduces the list to one transform, placed at the front, and returns false when more than one was
// found, even if they were merged. For example, with plain T1, rect R, plain T2 and no preference
// for plain ones, T1 is merged into R and removed, R moves to position 0, and T2 at k = 1 is then
// merged into R. Three were found, so the result is false.
bool GameObject::EnsureUniqueTransform(bool preferPlainTransform, bool allowPersistent)
{
    const TransformLinkFunctions* link = GetTransformLinkFunctions();
    const RTTI& rectTransform = TypeContainer<UI::RectTransform>::rtti;
    Vexel::Component* kept = nullptr;
    int32_t found = 0;
    bool mergedDifferentClasses = false;
    for (size_t k = 0; k < m_Component.size();)
    {
        Vexel::Component* candidate = m_Component[k].component;
        if (candidate == nullptr || !IsTransformTypeIndex(m_Component[k].typeIndex))
        {
            ++k;
            continue;
        }
        ++found;
        if (kept == nullptr)
        {
            kept = candidate;
            ++k;
            continue;
        }
        // Stops at the second transform, before anything has been merged, removed or reordered, so
        // the persistent object keeps its list as it was.
        if (IsPersistent() && !allowPersistent)
            return false;

        // Whichever of the two is removed, the next entry to look at is at position k afterwards:
        // the candidate sits at k, the kept one somewhere before it.
        Vexel::Component* removed = candidate;
        // Classes are weighed against each other once. After that decision the kept transform
        // stays, and later ones are merged into it whatever their class.
        if (candidate->GetType() == kept->GetType() || mergedDifferentClasses)
        {
            if (link != nullptr)
                link->mergeInto(*candidate, *kept, false);
        }
        else
        {
            mergedDifferentClasses = true;
            // At the first clash of classes a kept rect transform wins unless preferPlainTransform
            // is set; in the other cases the later entry takes over.
            if (kept->IsDerivedFrom(rectTransform) && !preferPlainTransform)
            {
                if (link != nullptr)
                    link->mergeInto(*candidate, *kept, true);
            }
            else
            {
                if (link != nullptr)
                    link->mergeInto(*kept, *candidate, true);
                removed = kept;
                kept = candidate;
            }
        }
        RemoveAndDeleteMergedTransform(*removed);
    }

    // A missing transform is repaired by adding a plain one. The count stays 0, so the function
    // still returns true.
    if (found == 0)
    {
        SK_LOG_OBJECT_ERROR("Transform component could not be found on game object. Adding one!",
                            GetInstanceID());
        kept = ::AddComponentUnchecked(*this, kTransformPersistentTypeID);
    }
    if (kept != nullptr)
        MoveComponentToFront(*kept);
    return found <= 1;
}

// --- Activation --------------------------------------------------------------------------------

bool GameObject::ComputeIsActive() const
{
    // Game objects of asset files are never active.
    bool result = m_IsActive && !IsPersistent();
    // The object's own flag is cached first because the returns below that find no active father
    // to ask rely on it. When there is a father, its answer overwrites the value: a child whose
    // flag is set under an inactive father goes from 1 to 0.
    m_IsActiveCached = result ? 1 : 0;
    if (!result)
        return false;
    const TransformLinkFunctions* link = GetTransformLinkFunctions();
    Vexel::Component* transform = GetTransformComponent();
    if (link == nullptr || transform == nullptr)
        return true;
    Vexel::Component* father = link->getFather(*transform);
    GameObject* parentObject = father != nullptr ? father->GetGameObjectPtr() : nullptr;
    if (parentObject == nullptr)
        return true;
    // The question climbs towards the root through the fathers.
    result = parentObject->IsActive();
    m_IsActiveCached = result ? 1 : 0;
    return result;
}

// Settles this object's state first, because the children ask their father for it, then visits the
// children, and handles its own components last. When a father is switched off, an active child
// therefore recomputes to inactive and its components are deactivated before the father's. A child
// that was inactive through its own flag sees no change and its components are left alone.
void GameObject::ActivateAwakeRecursivelyInternal(int32_t mode, AwakeQueue& queue)
{
    // Reached when a callback of a running pass starts another one on the same object; going on
    // would overwrite the state bits the outer pass still needs.
    if ((m_ActivationState & kActivationInProgress) != 0)
    {
        SK_LOG_OBJECT_ERROR("GameObject is already being activated or deactivated.", GetInstanceID());
        return;
    }
    bool changed;
    bool active;
    // With no earlier answer to compare against, the state counts as changed, so the components
    // are told even if the object turns out inactive.
    if (m_IsActiveCached == kActiveNotComputed)
    {
        changed = true;
        active = IsActive();
    }
    else
    {
        const bool wasActive = m_IsActiveCached != 0;
        // The cache has to be emptied, or IsActive would hand back the old answer and no change
        // would ever be seen.
        m_IsActiveCached = kActiveNotComputed;
        active = IsActive();
        changed = wasActive != active;
    }
    // The destroyed bit survives the pass: a game object deactivated while being destroyed must
    // not become activatable again.
    const uint32_t kept = m_ActivationState & kBeingDestroyed;
    // While the children are visited the state says deciding; DestroyGameObjectImmediate refuses
    // to destroy a child whose father is in this phase.
    m_ActivationState = kept | (active ? kDecidingActivation : kDecidingDeactivation);

    const TransformLinkFunctions* link = GetTransformLinkFunctions();
    if (Vexel::Component* transform = link != nullptr ? GetTransformComponent() : nullptr)
    {
        // The child count is read again each round, because the components deactivated inside this
        // loop may change the hierarchy.
        for (size_t i = 0; i < link->getChildCount(*transform); ++i)
        {
            Vexel::Component* child = link->getChild(*transform, i);
            if (GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr)
                childObject->ActivateAwakeRecursivelyInternal(mode, queue);
        }
    }

    if (changed)
    {
        m_ActivationState = kept | (active ? kActivatingComponents : kDeactivatingComponents);
        for (size_t k = 0; k < m_Component.size(); ++k)
        {
            // Copied rather than referenced, because Deactivate may change the list and move its
            // storage.
            const ComponentPair pair = m_Component[k];
            if (pair.component == nullptr)
                continue;
            if (active)
            {
                // Waking is put off until the whole subtree has its new state; here the component
                // gets its back link and a place in the queue.
                pair.component->SetGameObjectInternal(this);
                queue.Add(*pair.component, pair.typeIndex);
            }
            else
            {
                pair.component->Deactivate(mode);
            }
        }
        if (active)
            UpdateActiveListMembership();
        else
            UnlinkFromActiveList();
    }
    // The pass is over for this object, and its components still wait in the queue to be woken.
    m_ActivationState = kept;
}

void GameObject::ActivateAwakeRecursively(int32_t mode)
{
    // The mode reaches the components being deactivated, while those that wake get
    // kAwakeFromLoadActivation in any case. By then the in-progress bits of the subtree are
    // cleared, so a waking component may switch game objects on or off again.
    AwakeQueue queue;
    ActivateAwakeRecursivelyInternal(mode, queue);
    queue.AwakeFromLoad(kAwakeFromLoadActivation);
}

void GameObject::Activate()
{
    // Under an inactive father this does not return early: the flag is set below, the pass finds
    // no change, and the object comes alive when its father does.
    if (IsActive())
        return;
    if (IsDestroying())
    {
        SK_LOG_OBJECT_ERROR("GameObjects can not be made active when they are being destroyed.",
                            GetInstanceID());
        return;
    }
    m_IsActive = true;
    ActivateAwakeRecursively(kAwakeFromLoadDefault);
}

void GameObject::Deactivate(int32_t mode)
{
    if (IsActive())
    {
        m_IsActive = false;
        ActivateAwakeRecursively(mode);
    }
    else
    {
        // Nothing was running, so no callbacks are due. Clearing the flag still matters: the
        // object then stays off when its father is activated later.
        m_IsActive = false;
    }
}

void GameObject::SetActive(bool active)
{
    if (active)
        Activate();
    else
        Deactivate(0);
}

void GameObject::TransformParentHasChanged()
{
    // A state nobody has asked for yet needs no correction, as it will be computed under the new
    // father. Otherwise the pass compares the old answer with the new one and acts on a
    // difference.
    if (m_IsActiveCached != kActiveNotComputed)
        ActivateAwakeRecursively(kAwakeFromLoadDefault);
}

void GameObject::WillDestroyGameObject()
{
    // Set before the components are told, so a callback that tries to activate this game object is
    // refused. The assignment also wipes any pass bits, which is why DestroyGameObjectHierarchy
    // rules out a running pass beforehand.
    m_ActivationState = kBeingDestroyed;
    for (size_t k = 0; k < m_Component.size(); ++k)
        if (Vexel::Component* component = m_Component[k].component)
            component->WillDestroyComponent();
}

// --- Layer, tag, copies ------------------------------------------------------------------------

void GameObject::SetLayer(uint32_t layer)
{
    // A layer out of range leaves the old one in place and sends no message.
    if (layer >= kLayerCount)
    {
        SK_LOG_OBJECT_ERROR(
            "A game object can only be in one layer. The layer needs to be in the range [0...31]",
            GetInstanceID());
        return;
    }
    m_Layer = layer;
    MessageData data;
    SendMessageAny(kOnLayersChanged, data);
}

void GameObject::SetTag(uint16_t tag)
{
    m_Tag = tag;
    // Zero and nonzero tags belong to different lists. An active object is linked anew even if its
    // list stays the same, which moves it to the end.
    UpdateActiveListMembership();
    MessageData data;
    SendMessageAny(kOnLayersChanged, data);
}

// Copies the object's own fields; the component list of the target is not touched.
void GameObject::CopyStateTo(GameObject& other) const
{
    other.m_Layer = m_Layer;
    other.m_Tag = m_Tag;
    other.m_IsActive = m_IsActive;
    other.m_Name.Share(m_Name);
    // The cached answer is not copied, because the target may have another father or be
    // persistent.
    other.m_IsActiveCached = kActiveNotComputed;
}

// --- Messages ----------------------------------------------------------------------------------

void GameObject::SetSupportedMessagesDirty()
{
    const uint32_t old = m_SupportedMessages;
    // The mask is cleared before the check, so a game object being destroyed ends up supporting no
    // messages and its components are not notified.
    m_SupportedMessages = 0;
    if (IsDestroying())
        return;
    uint32_t mask = 0;
    for (size_t k = 0; k < m_Component.size(); ++k)
        if (Vexel::Component* component = m_Component[k].component)
            mask |= component->GetSupportedMessages();
    m_SupportedMessages = mask;
    // Components are told only when the union differs. With masks 0x1 and 0x4 the union is 0x5; if
    // the old value was 0x5 as well, nothing is sent.
    if (mask == old)
        return;
    for (size_t k = 0; k < m_Component.size(); ++k)
        if (Vexel::Component* component = m_Component[k].component)
            component->SupportedMessagesDidChange(mask);
}

void GameObject::SendMessageAny(const MessageIdentifier& message, MessageData& data)
{
    const MessageHandler& handler = GetMessageHandler();
    // A receiver may destroy this game object (the walk ends), or remove and add components (a
    // destroyed component leaves the list before it is freed, so every entry is live): the walk
    // goes on after the component it just called, wherever that is now, or at its old index when
    // it is gone.
    const LiveObject<GameObject> self(*this);
    for (size_t k = 0; k < m_Component.size();)
    {
        const ComponentPair pair = m_Component[k];
        // A component without a handler for the message runs nothing: no call, no re-check.
        if (pair.component == nullptr || !handler.HasMessageCallback(pair.typeIndex, message.messageID))
        {
            ++k;
            continue;
        }
        // Read before the call, since the component may be gone once the handler returns.
        const int32_t called = pair.component->GetInstanceID();
        handler.HandleMessage(*pair.component, pair.typeIndex, message.messageID, data);
        // Comes first after the call, because the member list below must not be read once this
        // object has been deleted.
        if (!self.IsAlive())
            return;
        auto isCalled = [called](const ComponentPair& entry)
        { return entry.component != nullptr && entry.component->GetInstanceID() == called; };
        if (k < m_Component.size() && isCalled(m_Component[k]))
        {
            ++k;
            continue;
        }
        // Say B at k = 1 of A, B, C was called. If it removed A, B is found at 0 and k stays 1,
        // which is now C. If it removed itself, the search finds nothing and k = 1 is again C.
        for (size_t j = 0; j < m_Component.size(); ++j)
            if (isCalled(m_Component[j]))
            {
                k = j + 1;
                break;
            }
    }
}

bool GameObject::WillHandleMessage(const MessageIdentifier& message) const
{
    const MessageHandler& handler = GetMessageHandler();
    for (const ComponentPair& pair : m_Component)
    {
        // The type having a handler is not enough: the component itself must also be able to take
        // the message at this moment.
        if (pair.component != nullptr && handler.HasMessageCallback(pair.typeIndex, message.messageID) &&
            handler.CanHandleMessageNow(*pair.component, pair.typeIndex, message.messageID))
            return true;
    }
    return false;
}

// --- Active lists ------------------------------------------------------------------------------

void GameObject::InitializeClass()
{
    // A second call keeps the existing lists and the nodes linked into them.
    if (s_ActiveLists != nullptr)
        return;
    void* block = SK_MALLOC(kMemBaseObject, 2 * sizeof(GameObjectListNode));
    s_ActiveLists = static_cast<GameObjectListNode*>(block);
    for (int32_t i = 0; i < 2; ++i)
    {
        GameObjectListNode* head = new (&s_ActiveLists[i]) GameObjectListNode;
        // An empty list is a head linked to itself, so linking and unlinking need no null checks
        // for the ends.
        head->prev = head;
        head->next = head;
    }
}

void GameObject::CleanupClass()
{
    if (s_ActiveLists == nullptr)
        return;
    // Game objects that outlive the lists must not point into the freed heads.
    for (int32_t i = 0; i < 2; ++i)
    {
        GameObjectListNode* head = &s_ActiveLists[i];
        for (GameObjectListNode* node = head->next; node != head;)
        {
            // Fetched before the node's links are cleared, or the walk would lose its way.
            GameObjectListNode* next = node->next;
            node->prev = nullptr;
            node->next = nullptr;
            node = next;
        }
    }
    SK_FREE(kMemBaseObject, s_ActiveLists);
    // From here on UpdateActiveListMembership does no more than unlink, until InitializeClass runs
    // again.
    s_ActiveLists = nullptr;
}

// Gives the head, which is no game object itself: a walk starts at its next node and ends on
// coming back to it. The result is null when the lists do not exist or the list value is neither
// of the two.
const GameObjectListNode* GameObject::GetActiveList(ActiveList list)
{
    if (s_ActiveLists == nullptr || (list != kTaggedList && list != kUntaggedList))
        return nullptr;
    return &s_ActiveLists[list];
}

void GameObject::UnlinkFromActiveList()
{
    GameObjectListNode& node = m_ActiveListNode;
    // Lets the destructor and the update call this without knowing whether the node is in a list.
    if (!node.IsLinked())
        return;
    node.prev->next = node.next;
    node.next->prev = node.prev;
    node.prev = nullptr;
    node.next = nullptr;
}

void GameObject::UpdateActiveListMembership()
{
    // Unlinking first keeps the node from being in both lists when the tag changed, and takes it
    // out when the object is no longer active.
    UnlinkFromActiveList();
    if (s_ActiveLists == nullptr || !IsActive())
        return;
    GameObjectListNode& head = s_ActiveLists[m_Tag == 0 ? kUntaggedList : kTaggedList];
    GameObjectListNode& node = m_ActiveListNode;
    // Inserts before the head, which is the end of the ring. The old last node is reached through
    // head.prev, so that pointer may be replaced only after its next link has been set.
    node.prev = head.prev;
    node.next = &head;
    head.prev->next = &node;
    head.prev = &node;
}

// --- Serialization -----------------------------------------------------------------------------

template <class TransferFunction> void ComponentPair::Transfer(TransferFunction& transfer)
{
    // The link travels as a plain Object pointer, so the class of what was read can be checked
    // before it is treated as a component. The type index is not stored but derived from the
    // component, and is 0 for null.
    Object* link = component;
    TransferObjectLink(transfer, link, "component", "PPtr<Component>", kNoTransferMetaFlags);
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapPPtrTransfer())
    {
        // A link to anything but a component (bad data) reads as null; CheckConsistency drops it.
        component =
            link != nullptr && link->Is<Vexel::Component>() ? static_cast<Vexel::Component*>(link) : nullptr;
        typeIndex = component != nullptr ? component->GetRuntimeTypeIndex() : 0;
    }
}

namespace
{
// An entry of the component list as versions 4 and below stored it: "pair" of the component's
// class id ("first", not needed: the type index comes from the component) and the component.
struct StoredComponentPairV4
{
    int32_t classID = 0;
    Object* component = nullptr;

    static const char* GetTypeString() { return "pair"; }
    // The smallest entry is 16 bytes: 4 for the class id and 12 for the component link.
    static constexpr size_t MinimumStreamSize() { return sizeof(int32_t) * 2 + sizeof(int64_t); }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(classID, "first");
        TransferObjectLink(transfer, component, "second", "PPtr<Component>", kNoTransferMetaFlags);
    }
};
} // namespace

// The stream ends with the one-byte active flag: no padding follows it.
template <class TransferFunction> void GameObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    // Copies between live objects keep each game object's own components.
    if (!transfer.HasFlag(kCopySerializedState))
    {
        bool transferred = false;
        if constexpr (TransferFunction::IsConvertingReader())
        {
            if (transfer.IsStoredVersionAtMost(4))
            {
                dynamic_array<StoredComponentPairV4> stored(kMemTempAlloc);
                transfer.Transfer(stored, "m_Component", kMetaHidden | kMetaDependency);
                // If the property was absent from the stored data, the current list is left as it
                // is.
                if (transfer.DidReadLastProperty())
                {
                    m_Component.clear();
                    // Links that are null or lead to something other than a component are dropped
                    // right here, whereas the current format keeps them as null entries for
                    // CheckConsistency.
                    for (const StoredComponentPairV4& pair : stored)
                        if (pair.component != nullptr && pair.component->Is<Vexel::Component>())
                            m_Component.push_back(
                                ComponentPair{pair.component->GetRuntimeTypeIndex(),
                                              static_cast<Vexel::Component*>(pair.component)});
                }
                // Set even when nothing was read, so the list is not requested a second time in
                // the newer layout.
                transferred = true;
            }
        }
        if (!transferred)
            transfer.Transfer(m_Component, "m_Component", kMetaHidden | kMetaDependency);
    }
    // The order of these calls is the order of the fields in the stream, so moving one changes the
    // stored layout.
    transfer.Transfer(m_Layer, "m_Layer");
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_Tag, "m_Tag");
    transfer.Transfer(m_IsActive, "m_IsActive");
    if constexpr (TransferFunction::IsConvertingReader())
    {
        // Versions 3 and below had no inactive game objects in files.
        if (transfer.IsStoredVersionAtMost(3) && IsPersistent())
            m_IsActive = true;
    }
}

SK_IMPLEMENT_OBJECT_SERIALIZE(GameObject)

// --- What components ask of their game object (GameObjectLink.h) -------------------------------

Object* GameObjectAsObject(GameObject* gameObject)
{
    return gameObject;
}

// Null and objects of any other class give null, so the result of an arbitrary link can be passed
// in.
GameObject* ObjectAsGameObject(Object* object)
{
    return object != nullptr && object->Is<GameObject>() ? static_cast<GameObject*>(object) : nullptr;
}

const char* GetGameObjectName(const GameObject& gameObject)
{
    return gameObject.GetName();
}

void SetGameObjectName(GameObject& gameObject, const char* name)
{
    gameObject.SetName(name);
}

bool GameObjectHasComponent(const GameObject& gameObject, const Vexel::Component& component)
{
    return gameObject.GetComponentIndex(component) >= 0;
}

void AddComponentToGameObject(GameObject& gameObject, Vexel::Component& component)
{
    // Takes the notifying variant, so the component has been through AwakeFromLoad by the time
    // this returns.
    gameObject.AddComponentInternal(component);
}

void SendMessageToGameObject(GameObject& gameObject, const MessageIdentifier& message, MessageData& data)
{
    // A receiver may delete the game object during this call, so the reference may be dead
    // afterwards.
    gameObject.SendMessageAny(message, data);
}
