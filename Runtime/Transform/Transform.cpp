/*
 * Implements a transform's life cycle, tree links, local values and serialization, together with
 * helpers that walk the tree. Local values live in the stored fields until a hierarchy record
 * exists; afterwards the record's entry is the current copy, and the stored fields are refreshed
 * before writing. Links are kept on both sides, as a father pointer and a list of children, so a
 * change to one side needs its counterpart. Loaded data may break that agreement, and
 * CheckConsistency restores it before code that relies on sound links runs. Class setup publishes
 * function tables and hooks through which the object code reaches transforms.
 */
#include "Runtime/Transform/Transform.h"
#include <cmath>
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/GarbageCollector.h"
#include "Runtime/Objects/TransformLink.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Transform/SceneRootHooks.h"

// Repairs and refusals are errors (mode 1) at the call site, carrying the object's instance id.
#define SK_LOG_OBJECT_ERROR(text, instanceID)                                                                \
    LogMessage((text), 0, __FILE__, __LINE__, kLogModeError, (instanceID))

namespace
{
// Marks the three local values in the type tree; nothing here gives it a meaning.
constexpr TransferMetaFlags kTransformValueMetaFlag = 0x200000;
// A rotation shorter than this becomes identity. Dividing by a length near zero would blow
// rounding noise up into an arbitrary rotation, or give non-finite values for length zero.
constexpr float kMinimumRotationLength = 1e-5f;

// True when following fathers from the transform comes back to it.
bool FatherChainLoopsBack(const Transform& transform)
{
    // The slow walker takes one step for each two of the fast one, so they meet only if the chain
    // runs into a loop. Meeting is not enough for a yes, since the transform may merely hang below
    // the loop: with fathers t -> a -> b -> a the answer is true for a and b but false for t.
    const Transform* slow = &transform;
    const Transform* fast = &transform;
    while (fast->GetParent() != nullptr && fast->GetParent()->GetParent() != nullptr)
    {
        slow = slow->GetParent();
        fast = fast->GetParent()->GetParent();
        if (slow != fast)
            continue;
        // A loop: is the transform on it?
        const Transform* walk = slow;
        // The meeting point lies on the loop, so one lap from it visits each member once. The test
        // comes after the step because walk starts out equal to slow.
        do
        {
            if (walk == &transform)
                return true;
            walk = walk->GetParent();
        } while (walk != slow);
        return false;
    }
    return false;
}

// Removes the first entry for the child, and does nothing if it isn't listed. The child's father
// pointer is left as it is, so the caller has to clear or replace it.
void EraseChild(Transform& father, const Transform& child)
{
    dynamic_array<Transform*>& children = father.GetChildrenInternal();
    const size_t position = FindChildInArray(father, child);
    if (position < children.size())
        children.erase(children.begin() + position);
}

// Moves `from`'s place in its tree to `into` (TransformLink.h).
void MergeTransformInto(Transform& from, Transform& into, bool copyValues)
{
    // Asked before the teardowns take the records away; it decides at the end whether the merged
    // tree gets a record again.
    const bool hadRecord = from.GetHierarchy() != nullptr || into.GetHierarchy() != nullptr;
    const Vector3f position = from.GetLocalPosition();
    const Quaternionf rotation = from.GetLocalRotation();
    const Vector3f scale = from.GetLocalScale();
    // The records describe the old structure: their values go back into the transforms, and the
    // tree gets a new record once it is rebuilt.
    TeardownTransformHierarchy(from);
    // The two transforms may stand in different trees, each with its own record, so both are torn
    // down before any link changes.
    TeardownTransformHierarchy(into);

    // When into is a child of from it is unhooked first. It then has no father and can take over
    // from's place below: in P -> from -> into, into ends up directly under P. Left linked, it
    // would keep a transform that goes away as its father.
    if (into.GetParent() == &from)
    {
        EraseChild(from, into);
        into.SetFatherInternal(nullptr);
    }
    if (Transform* father = from.GetParent())
    {
        dynamic_array<Transform*>& siblings = father->GetChildrenInternal();
        const size_t position = FindChildInArray(*father, from);
        // Three conditions let into take the place: it has no father of its own, it isn't itself
        // the father (it would become its own child), and from is really listed there. Otherwise
        // from is just taken off the list.
        if (into.GetParent() == nullptr && father != &into && position < siblings.size())
        {
            // Overwriting the slot keeps the order of the siblings, which erasing and appending
            // would not.
            siblings[position] = &into;
            into.SetFatherInternal(father);
        }
        else if (position < siblings.size())
        {
            siblings.erase(siblings.begin() + position);
        }
        from.SetFatherInternal(nullptr);
    }
    // A reference to the live list, so the size compared in the loop below grows with each child
    // that is added.
    dynamic_array<Transform*>& children = into.GetChildrenInternal();
    for (Transform* child : from.GetChildren())
    {
        if (child == nullptr || child == &into)
            continue;
        // A child listed by both keeps one entry, and no link to the transform that goes away.
        child->SetFatherInternal(&into);
        if (FindChildInArray(into, *child) == children.size())
            children.push_back(child);
    }
    // Cleared only after the loop, which iterates over this very list. From here on from claims
    // none of the children it has handed over.
    from.GetChildrenInternal().clear();

    if (copyValues)
    {
        // No record exists at this point unless into was given one meanwhile, so the values
        // normally go to the stored fields. The extra call gives a subclass that keeps its
        // position in another form, such as UI::RectTransform, the chance to take it over.
        into.SetLocalTRSWithoutNotification(position, rotation, scale);
        into.TakeOverLocalPosition(position);
    }
    // This comes last so that links and values are final when the record is made. If neither
    // transform had a record, the merged one is left without one too.
    if (hadRecord)
        EnsureTransformHierarchy(into);
}

// This function and the next three form kTransformLink. They accept plain components and cast
// without a check, so the caller must pass a Transform or a subclass of it.
Vexel::Component* LinkGetFather(Vexel::Component& transform)
{
    return static_cast<Transform&>(transform).GetParent();
}

size_t LinkGetChildCount(Vexel::Component& transform)
{
    return static_cast<Transform&>(transform).GetChildrenCount();
}

// The index isn't checked here and must be below what LinkGetChildCount returns for the same
// transform.
Vexel::Component* LinkGetChild(Vexel::Component& transform, size_t index)
{
    // Unrepaired data may hold null children: passed on as null.
    return static_cast<Transform&>(transform).GetChildren()[index];
}

void LinkMergeInto(Vexel::Component& from, Vexel::Component& into, bool copyValues)
{
    MergeTransformInto(static_cast<Transform&>(from), static_cast<Transform&>(into), copyValues);
}

// The entries are matched to the struct's members by position, so they have to follow its order.
// The table has static storage, which keeps the pointer published in InitializeClass valid.
const TransformLinkFunctions kTransformLink = {&LinkGetFather, &LinkGetChildCount, &LinkGetChild,
                                               &LinkMergeInto};

// A child game object that is destroyed leaves its father's list of children first.
void DetachFromFather(Vexel::Component& transform)
{
    RemoveFromParent(static_cast<Transform&>(transform));
}

// Turns a serialized id into a transform. File-form ids go through the read resolver, ids already
// in memory form are dereferenced directly. An id that finds no object, or an object that isn't a
// Transform, gives null, so the cast is never applied to another type.
Transform* ResolveTransformLink(int32_t instanceID, bool fileForm, bool threaded)
{
    Object* object = fileForm ? ResolveInstanceIDForRead(instanceID, threaded) : DereferencePPtr(instanceID);
    return object != nullptr && object->Is<Transform>() ? static_cast<Transform*>(object) : nullptr;
}

// Null becomes id 0, so that an empty link compares equal to an empty PPtr when Transfer looks for
// changed ids.
int32_t InstanceIDOf(const Transform* transform)
{
    return transform != nullptr ? transform->GetInstanceID() : 0;
}
} // namespace

Transform::Transform(MemLabelId label, ObjectCreationMode mode)
    : Vexel::Component(label, mode), m_Children(label)
{
    // Lets code that holds only the list node get back to the transform it belongs to.
    m_SceneRootNode.owner = this;
}

namespace
{
// While assets are unloaded: a persistent transform reaches its game object, its children and its
// father.
void MarkTransformDependencies(Object& object, GarbageCollectorState& state)
{
    const Transform& transform = static_cast<const Transform&>(object);
    // Persistence decides only about the component's own dependencies. The children and the father
    // below are marked in either case.
    if (transform.IsPersistent())
        transform.MarkDependencies(state);
    for (const Transform* child : transform.GetChildren())
        MarkDependencyInstanceID(child->GetInstanceID(), state);
    if (const Transform* father = transform.GetParent())
        MarkDependencyInstanceID(father->GetInstanceID(), state);
}
} // namespace

// Object code reaches transforms through these engine-wide hooks, so the class must be initialized
// before game objects rely on them. The change dispatch is set up before the hooks are published.
void Transform::InitializeClass()
{
    TransformChangeDispatch::Initialize();
    GetEngineServices().transformLink = &kTransformLink;
    GetEngineServices().detachTransform = &DetachFromFather;
    SetUnloadDependencyWalk(ClassID::Transform, &MarkTransformDependencies);
}

// Undoes InitializeClass with the dispatch last, so the hooks are already withdrawn when it is
// cleaned up.
void Transform::CleanupClass()
{
    SetUnloadDependencyWalk(ClassID::Transform, nullptr);
    GetEngineServices().transformLink = nullptr;
    GetEngineServices().detachTransform = nullptr;
    TransformChangeDispatch::Cleanup();
}

// --- Object and component operations ------------------------------------------------------------

void Transform::CleanupBeforeDestroy()
{
    // JoinSceneAsRoot lists only transforms without a father, so a child has no scene entry of its
    // own to leave.
    if (m_Father == nullptr)
        if (const SceneRootHooks* scenes = GetSceneRootHooks())
            scenes->removeRootTransform(*this);
    // Entry 0 is the root's, and its destruction takes down the record of the whole tree. Another
    // transform only empties its own slot, and the record lives on for the rest. The comparison
    // with this avoids clearing a slot that has passed to a different transform.
    if (m_Hierarchy != nullptr)
    {
        if (m_HierarchyIndex == 0)
            TeardownTransformHierarchy(*this);
        else if (m_HierarchyIndex > 0 && m_Hierarchy->transforms[m_HierarchyIndex] == this)
            m_Hierarchy->transforms[m_HierarchyIndex] = nullptr; // the record must not reach a freed object
    }
    // From here on the getters answer from the stored fields, and -1 marks that there is no entry.
    // This happens before the base class cleanup, which therefore sees a transform already
    // detached from its record.
    m_Hierarchy = nullptr;
    m_HierarchyIndex = -1;
    Super::CleanupBeforeDestroy();
}

void Transform::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    // The code below indexes into the record, so one has to exist by then. The build covers the
    // transform's tree, and a transform whose relatives were awakened earlier usually finds it
    // already there.
    if (m_Hierarchy == nullptr)
        BuildTransformHierarchy(*this);
    // Only the default mode lets the stored fields overwrite the entry, as needed after new data
    // was read into them. With (7, 8, 9) stored and (1, 1, 1) in the entry, a default wake-up
    // yields (7, 8, 9) and other modes keep (1, 1, 1).
    if (mode == kAwakeFromLoadDefault)
    {
        TransformTRS& entry = m_Hierarchy->localTransforms[m_HierarchyIndex];
        GetStoredLocalValues(entry);
        // The type is derived from the scale and kept beside it, so it has to be recomputed
        // whenever an entry's scale is written.
        m_Hierarchy->transformTypes[m_HierarchyIndex] = ComputeTransformType(entry.scale);
    }
    // Activation does not change scene membership: a root kept across scene loads stays outside
    // every scene when its game object is activated again.
    if (mode != kAwakeFromLoadActivation)
        if (const SceneRootHooks* scenes = GetSceneRootHooks())
            JoinSceneAsRoot(*this, scenes->loadingScene());
}

void Transform::CheckConsistency()
{
    // The repairs below work on the stored fields and links and leave an existing record alone.
    // Repaired values reach the entry with the next default wake-up.
    Super::CheckConsistency();

    float* values[10] = {&m_LocalRotation.x, &m_LocalRotation.y, &m_LocalRotation.z, &m_LocalRotation.w,
                         &m_LocalPosition.x, &m_LocalPosition.y, &m_LocalPosition.z, &m_LocalScale.x,
                         &m_LocalScale.y,    &m_LocalScale.z};
    // This has to precede the length check. A NaN length is not below the minimum, so the rotation
    // would be divided by NaN and all four components lost.
    for (float* value : values)
        if (!std::isfinite(*value))
            *value = 0.0f;
    const float length = Magnitude(m_LocalRotation);
    if (length < kMinimumRotationLength)
        m_LocalRotation = Quaternionf::identity;
    else
        m_LocalRotation /= length;

    // The loop is cut before the lists are compared, since the next step would otherwise put the
    // transform back on the father's list. Only a transform on the loop itself is detached. Once
    // one member is cut free, the others find a chain that ends.
    if (m_Father != nullptr && FatherChainLoopsBack(*this))
    {
        SK_LOG_OBJECT_ERROR(
            "CheckConsistency: Transform parent chain loops back to the transform; detached it "
            "from its parent",
            GetInstanceID());
        EraseChild(*m_Father, *this);
        m_Father = nullptr;
    }
    // FindChildInArray answers the list's size when there is no match, so equality means the
    // father doesn't list this transform. The child's father pointer is taken as right and the
    // list is completed at its end.
    if (m_Father != nullptr && FindChildInArray(*m_Father, *this) == m_Father->GetChildrenCount())
        m_Father->m_Children.push_back(this);

    // The index advances only past a child that stays, because erasing moves the next one into the
    // same slot. For {a, null, a, b} with b belonging elsewhere: a stays and its second entry
    // goes, leaving {a, null, b}; then null and b are each erased at index 1.
    for (size_t i = 0; i < m_Children.size();)
    {
        Transform* child = m_Children[i];
        if (child == nullptr)
        {
            SK_LOG_OBJECT_ERROR("CheckConsistency: Transform child can't be loaded", GetInstanceID());
            m_Children.erase(m_Children.begin() + i);
            continue;
        }
        // The child's own father pointer decides who keeps it. Its entry in the other parent's
        // list is settled when the child itself is checked.
        if (child->m_Father != this)
        {
            m_Children.erase(m_Children.begin() + i);
            SK_LOG_OBJECT_ERROR("CheckConsistency: Transform child has another parent",
                                child->GetInstanceID());
            continue;
        }
        bool removed = false;
        // The search starts behind the kept entry, so the first occurrence and its place in the
        // order survive. The flag limits the report to one error per child, however many
        // duplicates are removed.
        for (size_t j = i + 1; j < m_Children.size();)
        {
            if (m_Children[j] == child)
            {
                m_Children.erase(m_Children.begin() + j);
                removed = true;
            }
            else
            {
                ++j;
            }
        }
        if (removed)
            SK_LOG_OBJECT_ERROR(
                "CheckConsistency: Transform child is linked multiple times to parent; removed "
                "extraneous links from parent",
                child->GetInstanceID());
        ++i;
    }
}

// Resets the stored values only. Father, children and an existing record's entry are not touched
// here.
void Transform::Reset()
{
    Super::Reset();
    m_LocalRotation = Quaternionf::identity;
    m_LocalPosition = Vector3f::zero;
    m_LocalScale = Vector3f::one;
}

uint32_t Transform::GetSupportedMessages()
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->WillHandleMessage(kOnTransformChanged)
               ? kSupportsTransformChanged
               : 0u;
}

// The bit is kept per entry, so without a record there is nothing to update and the call has no
// effect.
void Transform::SupportedMessagesDidChange(uint32_t mask)
{
    if (m_Hierarchy != nullptr && m_HierarchyIndex >= 0)
        m_Hierarchy->SetMessageBit(m_HierarchyIndex, (mask & kSupportsTransformChanged) != 0);
}

// --- Structure and values -------------------------------------------------------------------------

Transform& Transform::GetRoot()
{
    // Two walkers at different speeds: a loop of fathers (data not yet repaired) has no root, and
    // the transform itself is answered instead of walking forever.
    Transform* slow = this;
    Transform* fast = this;
    while (fast->m_Father != nullptr && fast->m_Father->m_Father != nullptr)
    {
        slow = slow->m_Father;
        fast = fast->m_Father->m_Father;
        if (slow == fast)
            return *this;
    }
    // The fast walker stops on the root or one step below it, depending on the chain's length.
    // From t with fathers a, b and r it stops at b, and the extra step reaches r.
    return fast->m_Father != nullptr ? *fast->m_Father : *fast;
}

// Builds the record on first use, hence the const_cast: a const query may create the shared
// record. The returned pair refers to that record and must not be used after it has been torn
// down.
TransformAccess Transform::GetTransformAccess() const
{
    if (m_Hierarchy == nullptr)
        BuildTransformHierarchy(const_cast<Transform&>(*this));
    return TransformAccess{m_Hierarchy, m_HierarchyIndex};
}

// With a record the entry is the current value and the stored field may be out of date, so the
// getters for position, rotation and scale all look for the record first.
Vector3f Transform::GetLocalPosition() const
{
    return m_Hierarchy != nullptr ? m_Hierarchy->localTransforms[m_HierarchyIndex].position : m_LocalPosition;
}

Quaternionf Transform::GetLocalRotation() const
{
    return m_Hierarchy != nullptr ? m_Hierarchy->localTransforms[m_HierarchyIndex].rotation : m_LocalRotation;
}

Vector3f Transform::GetLocalScale() const
{
    return m_Hierarchy != nullptr ? m_Hierarchy->localTransforms[m_HierarchyIndex].scale : m_LocalScale;
}

// Takes the values as they are, without normalizing the rotation or checking for finite numbers.
// With a record only the entry changes, and the stored fields lag behind until
// CopyEntryToStoredValues runs.
void Transform::SetLocalTRSWithoutNotification(const Vector3f& position, const Quaternionf& rotation,
                                               const Vector3f& scale)
{
    if (m_Hierarchy == nullptr)
    {
        m_LocalPosition = position;
        m_LocalRotation = rotation;
        m_LocalScale = scale;
        return;
    }
    TransformTRS& entry = m_Hierarchy->localTransforms[m_HierarchyIndex];
    entry.position = position;
    entry.rotation = rotation;
    entry.scale = scale;
    m_Hierarchy->transformTypes[m_HierarchyIndex] = ComputeTransformType(scale);
}

// Sets the two W fields to zero as well, so that an entry filled from here keeps no leftover
// numbers in them.
void Transform::GetStoredLocalValues(TransformTRS& values) const
{
    values.position = m_LocalPosition;
    values.positionW = 0.0f;
    values.rotation = m_LocalRotation;
    values.scale = m_LocalScale;
    values.scaleW = 0.0f;
}

void Transform::SetStoredLocalValues(const TransformTRS& values)
{
    m_LocalPosition = values.position;
    m_LocalRotation = values.rotation;
    m_LocalScale = values.scale;
}

// Without a record the stored fields are already current, and the call does nothing.
void Transform::CopyEntryToStoredValues()
{
    if (m_Hierarchy != nullptr)
        SetStoredLocalValues(m_Hierarchy->localTransforms[m_HierarchyIndex]);
}

// --- Serialization ------------------------------------------------------------------------------

template <class TransferFunction> void Transform::Transfer(TransferFunction& transfer)
{
    // Only writing needs the refresh, because it puts out the stored fields. A read must not do
    // it: it fills those same fields and leaves the entry to AwakeFromLoad.
    if constexpr (TransferFunction::IsWriting())
        CopyEntryToStoredValues();
    Super::Transfer(transfer);
    // The order of these calls is the order of the bytes: rotation, position, scale. Swapping them
    // would make data without type information read back wrongly.
    transfer.Transfer(m_LocalRotation, "m_LocalRotation", kTransformValueMetaFlag);
    transfer.Transfer(m_LocalPosition, "m_LocalPosition", kTransformValueMetaFlag);
    transfer.Transfer(m_LocalScale, "m_LocalScale", kTransformValueMetaFlag);
    // Object-to-object copies keep each transform's own place in its tree.
    if (transfer.HasFlag(kCopySerializedState))
        return;

    // Links travel as ids, so the raw pointers go through a temporary list. When reading, the list
    // starts empty and the transfer fills it; in the other cases it is filled from m_Children
    // first.
    dynamic_array<PPtr<Transform>> children(kMemTempAlloc);
    if constexpr (!TransferFunction::IsReading())
    {
        children.resize_initialized(m_Children.size(), PPtr<Transform>());
        for (size_t i = 0; i < m_Children.size(); ++i)
            children[i] = m_Children[i];
    }
    PPtr<Transform> father(m_Father);
    transfer.Transfer(children, "m_Children", kMetaHidden | kMetaDependency);
    transfer.Transfer(father, "m_Father", kMetaHidden);

    if constexpr (TransferFunction::IsReading())
    {
        const bool fileForm = transfer.NeedsInstanceIDRemapping();
        const bool threaded = transfer.HasFlag(kFindLoadedObjectsOnly);
        // The slots may start uninitialized because the loop assigns each of them. A child that
        // can't be resolved stays as a null entry, which CheckConsistency later reports and
        // removes.
        m_Children.resize_uninitialized(children.size());
        for (size_t i = 0; i < children.size(); ++i)
            m_Children[i] = ResolveTransformLink(children[i].GetInstanceID(), fileForm, threaded);
        m_Father = ResolveTransformLink(father.GetInstanceID(), fileForm, threaded);
    }
    else if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        // Only links whose id was changed by the remapper are looked up again; the others keep
        // their pointers. The new ids are in memory form, hence the two false arguments.
        for (size_t i = 0; i < children.size(); ++i)
            if (children[i].GetInstanceID() != InstanceIDOf(m_Children[i]))
                m_Children[i] = ResolveTransformLink(children[i].GetInstanceID(), false, false);
        if (father.GetInstanceID() != InstanceIDOf(m_Father))
            m_Father = ResolveTransformLink(father.GetInstanceID(), false, false);
    }
}

SK_IMPLEMENT_OBJECT_SERIALIZE(Transform)

// --- Structural helpers -------------------------------------------------------------------------

TransformAccess GetTransformAccess(const Transform& transform)
{
    return transform.GetTransformAccess();
}

// Returns the position of the first match, or the list's size if the child isn't listed; callers
// must compare before using it as an index. Entries are compared as pointers only, so null entries
// do no harm.
size_t FindChildInArray(const Transform& transform, const Transform& child)
{
    const dynamic_array<Transform*>& children = transform.GetChildren();
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i] == &child)
            return i;
    return children.size();
}

// A transform with no scene of its own belongs to its root's scene. The result is null if the root
// has none either.
VexelScene* GetTransformScene(const Transform& transform)
{
    if (VexelScene* scene = transform.GetSceneInternal())
        return scene;
    return const_cast<Transform&>(transform).GetRoot().GetSceneInternal();
}

// Counts the transform itself too, so a leaf gives 1. The explicit stack keeps deep trees from
// using up the call stack. Null children are skipped, but lists of children that loop would keep
// the walk from ending.
uint32_t CountNodesDeep(const Transform& transform)
{
    uint32_t count = 0;
    dynamic_array<const Transform*> pending(kMemTempAlloc);
    pending.push_back(&transform);
    while (!pending.empty())
    {
        const Transform* next = pending.back();
        pending.pop_back();
        ++count;
        for (const Transform* child : next->GetChildren())
            if (child != nullptr)
                pending.push_back(child);
    }
    return count;
}

// A root has depth 0. The chain of fathers has to end, so data with a loop must be repaired first.
uint32_t GetDepth(const Transform& transform)
{
    uint32_t depth = 0;
    for (const Transform* father = transform.GetParent(); father != nullptr; father = father->GetParent())
        ++depth;
    return depth;
}

// The walk starts at the transform itself, so a transform counts as a child of itself.
bool IsChildOf(const Transform& transform, const Transform& ancestor)
{
    for (const Transform* walk = &transform; walk != nullptr; walk = walk->GetParent())
        if (walk == &ancestor)
            return true;
    return false;
}

// Follows the last child down to a leaf, which is the final node of the subtree in depth-first
// order. A transform without children is returned itself. The lists walked must hold no null
// entries, since GetChild returns a reference.
Transform& FindLastDeepChild(Transform& transform)
{
    Transform* walk = &transform;
    while (walk->GetChildrenCount() != 0)
        walk = &walk->GetChild(walk->GetChildrenCount() - 1);
    return *walk;
}

// The result is null while no scene hooks are registered, so callers test it before use.
const SceneRootHooks* GetSceneRootHooks()
{
    return GetEngineServices().sceneRoots;
}

// Does nothing without hooks or a scene, and for a transform that has a father, is persistent or
// already belongs to a scene. AwakeFromLoad can therefore call it for children and roots alike.
void JoinSceneAsRoot(Transform& transform, VexelScene* scene)
{
    const SceneRootHooks* scenes = GetSceneRootHooks();
    if (scenes == nullptr || scene == nullptr || transform.GetParent() != nullptr ||
        transform.IsPersistent() || transform.GetSceneInternal() != nullptr)
        return;
    scenes->addRootTransform(*scene, transform);
}
