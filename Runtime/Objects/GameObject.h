#pragma once
// GameObject: the node of a scene (class "GameObject", persistent id 1). It owns an ordered list
// of components (exactly one of them a transform, kept first once CheckConsistency has run) and
// carries a name, a layer (0-31), a tag number (0 = untagged; the tag manager knows the names) and
// its own active flag.
//
// Active in the hierarchy: the game object's own flag, and its parent transform's game object's
// (recursively); game objects of asset files are never active. The answer is cached and computed
// again after activation, a change of parent and a load.
//
// Activation and deactivation run recursively over the transform's children: newly active
// components are woken (AwakeFromLoad with kAwakeFromLoadActivation, transforms first), newly
// inactive ones get Deactivate. Active game objects are linked into one of two process-wide lists
// (tagged, untagged), which searches by name and tag walk.
//
// Thread rules: main thread only. The activation state guards against re-entrant activation from
// the components' callbacks.
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Serialize/SharedString.h"

class GameObject;
class Transform;
struct GarbageCollectorState;
struct MessageIdentifier;
struct MessageData;

// One entry of the component list: the component's cached type index beside it, so that queries
// and message dispatch test derivation without touching the component.
struct ComponentPair
{
    uint32_t typeIndex = 0;
    Vexel::Component* component = nullptr;

    // Serialized as "ComponentPair" holding "component" ("PPtr<Component>"); the type index is
    // recomputed from the component when read (0 for null).
    static const char* GetTypeString() { return "ComponentPair"; }
    static constexpr bool MightContainPPtr() { return true; }
    static constexpr size_t MinimumStreamSize() { return sizeof(int32_t) + sizeof(int64_t); }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// A link of the process-wide lists of active game objects: circular, each list with a head whose
// owner is null.
struct GameObjectListNode
{
    GameObjectListNode* prev = nullptr;
    GameObjectListNode* next = nullptr;
    GameObject* owner = nullptr;

    bool IsLinked() const { return next != nullptr; }
};

class GameObject : public EditorExtension
{
    SK_DECLARE_OBJECT_CLASS(GameObject, EditorExtension)
public:
    static constexpr uint32_t kLayerCount = 32;

    // Activation state bits.
    enum ActivationState : uint32_t
    {
        kActivationIdle = 0,
        kDecidingActivation = 1,
        kActivatingComponents = 2,
        kDecidingDeactivation = 4,
        kDeactivatingComponents = 8,
        kActivationInProgress = 1 | 2 | 4 | 8,
        // Set once the game object is being destroyed; it stays set.
        kBeingDestroyed = 16,
    };

    // The process-wide lists of game objects active in the hierarchy.
    enum ActiveList : int32_t
    {
        kTaggedList = 0,
        kUntaggedList = 1,
    };

    GameObject(MemLabelId label, ObjectCreationMode mode);

    // --- Object operations ----------------------------------------------------------------------
    // Mode kAwakeFromLoadAfterLoading computes the active state again; every mode recomputes the
    // supported messages and the list membership.
    void AwakeFromLoad(int32_t mode) override;
    // Repairs a loaded component list: duplicates, components that cannot be loaded, stale type
    // indices, broken back links, and anything but exactly one transform at index 0. Each repair
    // is logged as an error.
    void CheckConsistency() override;
    // Layer 0 and tag 0; the active flag is left as it is.
    void Reset() override;
    const char* GetName() const override { return m_Name.c_str(); }
    void SetName(const char* name) override;
    // Also sets the flags on every component.
    void SetHideFlags(uint32_t flags) override;

    // --- Components -----------------------------------------------------------------------------
    size_t GetComponentCount() const { return m_Component.size(); }
    Vexel::Component& GetComponentAtIndex(size_t index) const { return *m_Component[index].component; }
    // Null for an entry whose link did not resolve (a file read without a consistency check).
    Vexel::Component* GetComponentPtrAtIndex(size_t index) const { return m_Component[index].component; }
    uint32_t GetComponentTypeIndexAtIndex(size_t index) const { return m_Component[index].typeIndex; }
    // -1 when the component is not in the list.
    int32_t GetComponentIndex(const Vexel::Component& component) const;
    // While assets are unloaded: marks each component as reached (GarbageCollector.h).
    void MarkDependencies(GarbageCollectorState& state) const;
    // Appends the component, links it back, gives it this game object's hide flags, updates the
    // supported messages and wakes it (kAwakeFromLoadActivation when active, else default).
    void AddComponentInternal(Vexel::Component& component);
    // Appends the component and links it back; nothing else is told (game objects assembled by
    // hand).
    void AddComponentNoNotify(Vexel::Component& component);
    // Removes the entry (later ones move down), unlinks the component, sends
    // "OnDidRemoveComponent" with it to the remaining components and updates the supported
    // messages. An index out of range is ignored.
    void RemoveComponentAtIndex(size_t index);
    // First component whose class derives from the type (the exact type), else null.
    Vexel::Component* QueryComponentByType(const RTTI& type) const;
    Vexel::Component* QueryComponentExactType(const RTTI& type) const;
    template <class T> T* QueryComponent() const
    {
        return static_cast<T*>(QueryComponentByType(TypeContainer<T>::rtti));
    }
    // The first component deriving from Transform (T exists so that the header needs only a
    // declaration of Transform).
    template <class T = Transform> T* GetTransform() const { return QueryComponent<T>(); }
    // Components derived from the class of a persistent type id; 0 for an id not registered.
    int32_t CountDerivedComponents(int32_t persistentTypeID) const;

    // Leaves one transform and puts it at index 0. Further transforms are merged into the one
    // kept (a rectangle transform is kept over a plain one unless preferPlainTransform) and
    // deleted; a persistent game object is left unchanged unless allowPersistent. Without a
    // transform one is added. True when exactly one was found, or one was added.
    bool EnsureUniqueTransform(bool preferPlainTransform, bool allowPersistent);

    // --- Activation -----------------------------------------------------------------------------
    // Active in the hierarchy (cached).
    bool IsActive() const
    {
        return m_IsActiveCached != kActiveNotComputed ? m_IsActiveCached != 0 : ComputeIsActive();
    }
    // The game object's own flag.
    bool IsSelfActive() const { return m_IsActive; }
    void Activate();
    void Deactivate(int32_t mode);
    // true activates, false deactivates with mode 0.
    void SetActive(bool active);
    // The recursive pass over the transform's subtree, then the queued wake-ups.
    void ActivateAwakeRecursively(int32_t mode);
    // After the transform got another parent: activates or deactivates the subtree as needed
    // (nothing while the active state has never been computed).
    void TransformParentHasChanged();
    // Marks the game object as being destroyed (no activation any more, the supported messages
    // frozen) and tells every component.
    void WillDestroyGameObject();
    uint32_t GetActivationState() const { return m_ActivationState; }
    bool IsDestroying() const { return (m_ActivationState & kBeingDestroyed) != 0; }

    // --- Layer, tag, copies ---------------------------------------------------------------------
    uint32_t GetLayer() const { return m_Layer; }
    // Layers of 32 and above are refused (logged); otherwise "OnLayersChanged" is sent.
    void SetLayer(uint32_t layer);
    uint16_t GetTag() const { return m_Tag; }
    // Moves the game object to the right active list and sends "OnLayersChanged".
    void SetTag(uint16_t tag);
    // Layer, tag, own active flag and name (shared) to another game object, whose active state
    // is then computed afresh.
    void CopyStateTo(GameObject& other) const;

    // --- Messages -------------------------------------------------------------------------------
    // The OR of the components' GetSupportedMessages.
    uint32_t GetSupportedMessages() const { return m_SupportedMessages; }
    // Recomputes the mask and tells every component when it changed (nothing once destruction
    // has begun).
    void SetSupportedMessagesDirty();
    // Delivers the message to every component whose class handles it, in list order; components
    // added by a handler are visited in the same walk. A handler may destroy the game object (the
    // walk ends) or its components (the walk goes on after the one it called).
    void SendMessageAny(const MessageIdentifier& message, MessageData& data);
    // Some component's class handles the message and can take it now.
    bool WillHandleMessage(const MessageIdentifier& message) const;

    // --- Process-wide ---------------------------------------------------------------------------
    // The class callbacks: the heads of the two active lists (label BaseObject).
    static void InitializeClass();
    static void CleanupClass();
    // The head of one active list (walk from head->next until the head); null outside the class's
    // initialisation and clean-up.
    static const GameObjectListNode* GetActiveList(ActiveList list);

protected:
    // Leaves the active list; the name and the component list go with the object.
    ~GameObject() override;

private:
    class AwakeQueue;

    void ActivateAwakeRecursivelyInternal(int32_t mode, AwakeQueue& queue);
    void UpdateActiveListMembership();
    void UnlinkFromActiveList();
    Vexel::Component* GetTransformComponent() const;
    void MoveComponentToFront(const Vexel::Component& component);
    void RemoveAndDeleteMergedTransform(Vexel::Component& transform);
    // Works out and caches the hierarchy's activity.
    bool ComputeIsActive() const;

    dynamic_array<ComponentPair> m_Component;
    uint32_t m_Layer = 0;
    uint16_t m_Tag = 0;
    bool m_IsActive = false;
    // kActiveNotComputed while not computed, otherwise 0 or 1.
    static constexpr uint8_t kActiveNotComputed = 255;
    mutable uint8_t m_IsActiveCached;
    uint32_t m_ActivationState = kActivationIdle;
    uint32_t m_SupportedMessages = 0;
    SharedString m_Name;
    GameObjectListNode m_ActiveListNode;
};
