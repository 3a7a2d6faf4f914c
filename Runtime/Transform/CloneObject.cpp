/*
 * Copies an object, or a whole game object hierarchy, in passes that must run in a fixed order.
 * Clones are first produced with default state and recorded in a TempRemapTable, which is then
 * sorted so that ids can be looked up. Next, each remaining source is serialized into its clone
 * and the clone's references are redirected through the table. Naming and placing follow, and only
 * then are the clones awakened. The public entry points differ in how they place the result and
 * whether they notify a parent; they share the table as the only state passed between the steps.
 */
#include "Runtime/Transform/CloneObject.h"
#include <algorithm>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/SerializedFile/AwakeFromLoadQueue.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformOperations.h"

namespace
{
// Appended without looking at the existing name, so cloning "Ball(Clone)" gives
// "Ball(Clone)(Clone)".
constexpr char kCloneSuffix[] = "(Clone)";
// Reading uses the same state flag as the writer, so both sides agree on the layout, plus the flag
// that marks the read as a duplicate.
constexpr uint32_t kCloneReadFlags = kCopySerializedState | kReadingDuplicate;

// A game object's transform; a component's game object's transform; null for other objects.
Transform* TransformOfClone(Object& object)
{
    if (object.IsDerivedFrom(*GameObject::GetTypeStatic()))
        return static_cast<GameObject&>(object).GetTransform();
    if (object.IsDerivedFrom(*Vexel::Component::GetTypeStatic()))
        if (GameObject* gameObject = static_cast<Vexel::Component&>(object).GetGameObjectPtr())
            return gameObject->GetTransform();
    return nullptr;
}

void AppendCloneSuffix(Object& clone)
{
    EngineString name(clone.GetName());
    name.append(kCloneSuffix);
    clone.SetName(name.c_str());
}

// A new game object with the source's state and a clone of each of its components, in order.
// Returns the clone of `transform` (the source's transform) through `transformClone`.
GameObject* CloneGameObjectAndComponents(GameObject& source, const Transform* transform,
                                         Transform** transformClone, TempRemapTable& table)
{
    auto* clone = static_cast<GameObject*>(
        Object::Produce(GameObject::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectNoLock));
    if (clone == nullptr)
        return nullptr;
    // The game object gets its pair before its components do, so references to either kind can be
    // redirected later.
    table.Add(source, *clone);
    // State is copied directly here, which is why CloneWithRemapTable skips game objects in its
    // serialization pass.
    source.CopyStateTo(*clone);
    for (size_t i = 0; i < source.GetComponentCount(); ++i)
    {
        Vexel::Component& component = source.GetComponentAtIndex(i);
        auto* componentClone = static_cast<Vexel::Component*>(ProduceClone(component));
        // A component that could not be produced is left out of the clone and of the table, so
        // references to it keep pointing at the source component.
        if (componentClone == nullptr)
            continue;
        clone->AddComponentNoNotify(*componentClone);
        table.Add(component, *componentClone);
        // Compared by address: the caller needs the one clone that replaces this transform in the
        // hierarchy entry. Callers without a transform pass null for both.
        if (&component == transform && transformClone != nullptr)
            *transformClone = static_cast<Transform*>(componentClone);
    }
    return clone;
}

// Copies the game objects of the root's subtree, their components and their transform entries in
// one pass; with a parent the copy becomes its last child.
void CloneGameObjectHierarchy(Transform& root, Transform* parent, TempRemapTable& table)
{
    // The record must exist before its child counts and indices can be read.
    EnsureTransformHierarchy(root);
    // The same count sizes the new record or the reservation, and is later added to the counts
    // from the parent upwards.
    const uint32_t count = root.GetHierarchy()->deepChildCount[root.GetHierarchyIndex()];
    const TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    const uint32_t hasChanged = dispatch != nullptr ? dispatch->GetHasChangedSystemBit() : 0;

    TransformHierarchy* target;
    TransformEntryRange range;
    int32_t insertAfter = -1;
    if (parent != nullptr)
    {
        EnsureTransformHierarchy(*parent);
        ReserveTransformHierarchy(*parent, count);
        // Found before the copy is linked in, so it is the tail of the parent's old subtree; the
        // copied range is spliced in right behind it.
        insertAfter = FindLastDeepChild(*parent).GetHierarchyIndex();
        target = parent->GetHierarchy();
    }
    else
    {
        target = CreateTransformHierarchy(count);
    }
    // Read after the reservation: the parent may share the source's record, which grows.
    const TransformHierarchy& source = *root.GetHierarchy();
    // The copied entries still point at the source transforms; the first loop below relies on that
    // to find what to clone, and then replaces each pointer.
    range = CopySubtree(source, root.GetHierarchyIndex(), *target, hasChanged, true);

    // Two lookup tables, one for each direction between source and target entries. They stay
    // separate because source and target can be the same record, where an index alone does not
    // tell which side it belongs to. -1 marks a source entry that is not part of the copy.
    dynamic_array<Transform*> sourceByTarget(kMemTempAlloc);
    sourceByTarget.resize_initialized(target->capacity, nullptr);
    dynamic_array<int32_t> targetBySource(kMemTempAlloc);
    targetBySource.resize_initialized(source.capacity, -1);

    // Walks the copied entries in their linked order and stops at range.last, so it does not run
    // on into entries outside the copy.
    for (int32_t e = range.first; e >= 0; e = target->nextIndices[e])
    {
        Transform* t = target->transforms[e];
        sourceByTarget[e] = t;
        targetBySource[t->GetHierarchyIndex()] = e;
        Transform* transformClone = nullptr;
        GameObject* gameObject = t->GetGameObjectPtr();
        if (gameObject != nullptr)
            CloneGameObjectAndComponents(*gameObject, t, &transformClone, table);
        if (transformClone == nullptr)
        {
            // A transform without a game object is copied alone.
            transformClone = static_cast<Transform*>(ProduceClone(*t));
            table.Add(*t, *transformClone);
        }
        target->transforms[e] = transformClone;
        if (e == range.last)
            break;
    }

    // Parents are translated in a second pass, when targetBySource is complete. If source entries
    // 4 (root) and 5 (its child) became target entries 0 and 1, entry 1 looks up source parent 4
    // and gets target parent 0.
    for (int32_t e = range.first; e >= 0; e = target->nextIndices[e])
    {
        const int32_t sourceParent = source.parentIndices[sourceByTarget[e]->GetHierarchyIndex()];
        // The copy's root is handled apart: its source parent lies outside the subtree or is -1,
        // so it has no translation in targetBySource.
        if (e == range.first)
            target->parentIndices[e] = parent != nullptr ? parent->GetHierarchyIndex() : -1;
        else
            target->parentIndices[e] = targetBySource[sourceParent];
        if (e == range.last)
            break;
    }

    // Runs after the parent pass, which still needs the source transforms' own hierarchy indices.
    RebindClonedEntries(*target, sourceByTarget.data(), targetBySource.data(), range.first);

    if (parent != nullptr)
    {
        // The child list, the linked order and the deep child counts describe the same tree, so
        // all three are updated together. A copy without a parent has its own record and needs
        // none of this.
        parent->GetChildrenInternal().push_back(target->transforms[range.first]);
        SpliceAfter(*target, insertAfter, range.first, range.last);
        AdjustDeepChildCounts(*target, parent->GetHierarchyIndex(), int32_t(count));
    }
    // The copies are marked as changed for the hasChanged system; the record joins the change
    // queue so that the system sees them.
    if (TransformChangeDispatch* queue = GetTransformChangeDispatch())
        queue->QueueHierarchyIfNeeded(*target);
}

// Sends "OnTransformChildrenChanged" to the parent's game object.
void TellParentItsChildrenChanged(Transform& parent)
{
    if (GameObject* gameObject = parent.GetGameObjectPtr())
    {
        MessageData data;
        gameObject->SendMessageAny(kOnTransformChildrenChanged, data);
    }
}
} // namespace

void TempRemapTable::Add(Object& source, Object& clone)
{
    // Keeps addresses beside the ids. They stay usable only while neither object is destroyed,
    // which is why they are read before any clone awakens.
    m_Pairs.push_back(Pair{source.GetInstanceID(), clone.GetInstanceID(), &source, &clone});
}

void TempRemapTable::Sort()
{
    // Adding a pair afterwards would break the order that FindClone's binary search depends on, so
    // sorting comes after the last Add.
    std::sort(m_Pairs.begin(), m_Pairs.end(),
              [](const Pair& a, const Pair& b) { return a.source < b.source; });
}

int32_t TempRemapTable::FindClone(int32_t source) const
{
    // lower_bound gives the first pair whose source is not below the id, so equality must still be
    // checked. With sources 10, 20 and 30, looking for 25 lands on 30 and returns 0.
    const Pair* found = std::lower_bound(m_Pairs.begin(), m_Pairs.end(), source,
                                         [](const Pair& pair, int32_t id) { return pair.source < id; });
    return found != m_Pairs.end() && found->source == source ? found->clone : 0;
}

int32_t RemapFunctorTempRemapTable::GenerateInstanceID(int32_t instanceID, TransferMetaFlags)
{
    const int32_t clone = m_Table.FindClone(instanceID);
    return clone != 0 ? clone : instanceID;
}

Object* ProduceClone(Object& object)
{
    // Uses the no-lock creation mode because the caller already holds the object lock.
    Object* clone = Object::Produce(object.GetType(), 0, kMemBaseObject, kCreateObjectNoLock);
    if (clone == nullptr)
        return nullptr;
    const RTTI* scriptBehaviour = Object::ClassIDToRTTI(ClassID::CilBehaviour);
    auto bind = GetEngineServices().bindClonedScriptBehaviour;
    if (bind != nullptr && scriptBehaviour != nullptr && clone->IsDerivedFrom(*scriptBehaviour))
    {
        // Binding runs the managed instance's constructor, which may destroy the clone.
        const int32_t cloneID = clone->GetInstanceID();
        bind(object, *clone);
        // Looks up the id saved before binding instead of reading it from the clone, whose memory
        // may already be gone.
        if (Object::IDToPointer(cloneID) != clone)
            return nullptr;
    }
    return clone;
}

void CollectAndProduceClones(Object& source, Transform* parent, TempRemapTable& table)
{
    table.Reserve(TempRemapTable::kReservedPairs);
    {
        // The inner block limits the lock to creation; sorting touches only the local table and
        // runs after the release.
        ObjectCreationLock lock;
        GameObject* gameObject = nullptr;
        if (source.IsDerivedFrom(*GameObject::GetTypeStatic()))
            gameObject = static_cast<GameObject*>(&source);
        else if (source.IsDerivedFrom(*Vexel::Component::GetTypeStatic()))
            gameObject = static_cast<Vexel::Component&>(source).GetGameObjectPtr();

        // Chooses between three cases: a full hierarchy, a game object without a transform, or a
        // lone object. A component without a game object falls into the last one. The parent is
        // used only for a hierarchy.
        Transform* root = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
        if (root != nullptr)
            CloneGameObjectHierarchy(*root, parent, table);
        else if (gameObject != nullptr)
            CloneGameObjectAndComponents(*gameObject, nullptr, nullptr, table);
        else if (Object* clone = ProduceClone(source))
            table.Add(source, *clone);
    }
    table.Sort();
}

Object* CloneWithRemapTable(Object& source, Transform* parent, TempRemapTable& table)
{
    // Every pair must exist before the first remap, since any copied object may refer to any
    // other.
    CollectAndProduceClones(source, parent, table);

    BlockMemoryCacheWriter cache(kMemTempAlloc);
    RemapFunctorTempRemapTable functor(table);
    PPtrRemapper remapper(kCopySerializedState, functor);
    const RTTI* gameObjectType = GameObject::GetTypeStatic();
    const RTTI* transformType = Transform::GetTypeStatic();
    for (const TempRemapTable::Pair& pair : table.GetPairs())
    {
        // Pairs added by id alone carry no addresses and are resolved here.
        Object* from = pair.sourceObject != nullptr ? pair.sourceObject : DereferencePPtr(pair.source);
        Object* to = pair.cloneObject != nullptr ? pair.cloneObject : Object::IDToPointer(pair.clone);
        if (from == nullptr || to == nullptr)
            continue;
        const RTTI* type = from->GetType();
        // Compares exact types, so a class derived from Transform, such as a rectangle transform,
        // still goes through serialization for its extra fields.
        if (type == gameObjectType || type == transformType)
            continue;

        StreamedWriter writer(kCopySerializedState, from->GetMemoryLabel());
        // Each source starts writing at the beginning of the shared cache again, so its data must
        // be read into the clone before the next turn.
        writer.GetCachedWriter().InitWrite(cache);
        from->VirtualRedirectTransfer(writer);
        const size_t size = writer.GetCachedWriter().GetPosition();
        if (!writer.CompleteWriting())
        {
            LogMessage("Error while writing serialized data.", 0, __FILE__, __LINE__, kLogModeError,
                       pair.source);
            // The clone stays in the table with the state it was produced with, and is still
            // awakened later.
            continue;
        }

        MemoryCacherReadBlocks blocks(cache.GetBlocks(), size, BlockMemoryCacheWriter::kCacheSize);
        StreamedReader reader(kCloneReadFlags, to->GetMemoryLabel());
        reader.GetCachedReader().InitRead(blocks, 0, size);
        // Read first, remap second: reading fills the clone with the source's ids, which would
        // overwrite references already redirected. If object 10 was cloned as 30, a reference to
        // 10 becomes 30, while one to an uncopied 99 stays 99.
        to->VirtualRedirectTransfer(reader);
        to->VirtualRedirectTransfer(remapper);
    }
    // Looked up by the source's own id, so a component source yields the component's clone and not
    // its game object.
    return Object::IDToPointer(table.FindClone(source.GetInstanceID()));
}

Object* InstantiateWithRemapTable(Object& source, Transform* parent, const Vector3f& position,
                                  const Quaternionf& rotation, TempRemapTable& table)
{
    Object* clone = CloneWithRemapTable(source, parent, table);
    if (clone == nullptr)
        return nullptr;
    Transform* transform = TransformOfClone(*clone);
    AppendCloneSuffix(*clone);
    if (transform != nullptr)
    {
        // A rectangle transform brings its layout up to date before it is placed.
        if (transform->GetType() == Object::ClassIDToRTTI(ClassID::RectTransform))
            transform->AwakeFromLoad(kAwakeFromLoadDefault);
        // Placed before awakening, so after-load code already sees the final pose.
        SetPosition(*transform, position);
        SetRotation(*transform, rotation);
    }
    return clone;
}

void AwakeClones(TempRemapTable& table)
{
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Reserve(table.size());
    for (const TempRemapTable::Pair& pair : table.GetPairs())
    {
        // No clone has woken yet, so none has been destroyed.
        Object* clone = pair.cloneObject != nullptr ? pair.cloneObject : Object::IDToPointer(pair.clone);
        if (clone == nullptr)
            continue;
        clone->SetHideFlags(0);
        // Only queued here; awakening starts once all clones are in the queue, so none wakes while
        // the loop is still reading pairs.
        queue.Add(*clone);
    }
    queue.AwakeFromLoad(kAwakeFromLoadCreatedByCode, false);
}

void CopyWorldPose(Object& source, Object& clone)
{
    Transform* from = TransformOfClone(source);
    Transform* to = TransformOfClone(clone);
    if (from == nullptr || to == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    from->GetPositionAndRotation(position, rotation);
    // Sends no notification because the clones are not awake yet. The rotation-and-scale matrix
    // carries the source's world scale.
    SetWorldPoseWithoutNotification(*to, position, rotation, from->GetWorldRotationAndScale());
}

Object* CloneObject(Object& source)
{
    TempRemapTable table;
    Object* clone = CloneWithRemapTable(source, nullptr, table);
    if (clone != nullptr)
        AppendCloneSuffix(*clone);
    // Runs even when the requested clone is null, because the table may hold other clones that
    // still need their after-load step.
    AwakeClones(table);
    return clone;
}

Object* CloneObjectWithParent(Object& source, Transform& parent, bool worldPositionStays)
{
    TempRemapTable table;
    Object* clone = CloneWithRemapTable(source, &parent, table);
    if (clone != nullptr)
    {
        AppendCloneSuffix(*clone);
        // The clone holds the source's local values until this point. For a root source at x = 5
        // and an unrotated, unscaled parent at x = 2, keeping the world pose gives local x = 3;
        // otherwise local x stays 5 and the clone appears at 7.
        if (worldPositionStays)
            CopyWorldPose(source, *clone);
    }
    AwakeClones(table);
    // Sent last, so that handlers looking at the new child find it awakened.
    TellParentItsChildrenChanged(parent);
    return clone;
}

Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    TempRemapTable table;
    Object* clone = InstantiateWithRemapTable(source, nullptr, position, rotation, table);
    AwakeClones(table);
    return clone;
}

Object* InstantiateObjectWithParent(Object& source, Transform& parent, const Vector3f& position,
                                    const Quaternionf& rotation)
{
    TempRemapTable table;
    Object* clone = InstantiateWithRemapTable(source, &parent, position, rotation, table);
    AwakeClones(table);
    TellParentItsChildrenChanged(parent);
    return clone;
}
