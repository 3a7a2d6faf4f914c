/*
 * Sorts loaded objects into buckets by class and awakens them bucket by bucket. Add picks the
 * bucket, RegisterObjectInstanceIDs makes the objects findable, and one of the awake methods then
 * walks the buckets. Registration has to come first for new objects, because the check and awake
 * steps find each object again through its instance id and skip it if the id resolves to nothing.
 * The persistent path orders every bucket by instance id; the path with a caller's mode orders the
 * scripts by execution order.
 */
#include "Runtime/PersistentManager/AwakeFromLoadQueue.h"
#include <algorithm>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/PPtr.h"

namespace
{
bool IsExactly(const RTTI& type, int32_t classID)
{
    return type.persistentTypeID == classID;
}

// A class id without a registered type matches nothing, so the object falls through to a later
// test of BucketOfType.
bool IsDerived(const RTTI& type, int32_t classID)
{
    const RTTI* ancestor = Object::ClassIDToRTTI(classID);
    return ancestor != nullptr && type.IsDerivedFrom(*ancestor);
}

// An object that is gone, or an engine without the execution order service, counts as order 0.
int32_t ExecutionOrderOf(int32_t instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    const auto order = GetEngineServices().scriptExecutionOrder;
    return object != nullptr && order != nullptr ? order(*object) : 0;
}

void CheckBucket(const dynamic_array<AwakeFromLoadQueue::Item>& bucket)
{
    for (const AwakeFromLoadQueue::Item& item : bucket)
        if (Object* object = DereferencePPtr(item.instanceID))
            object->CheckConsistency();
}

void AwakeItems(const dynamic_array<AwakeFromLoadQueue::Item>& bucket, int32_t mode)
{
    // The id is resolved again for each item and item.object is not used, since an earlier call in
    // this loop may have destroyed a later object.
    for (const AwakeFromLoadQueue::Item& item : bucket)
        if (Object* object = DereferencePPtr(item.instanceID))
            object->AwakeFromLoad(mode);
}
} // namespace

AwakeFromLoadQueue::AwakeFromLoadQueue(MemLabelId label)
{
    for (dynamic_array<Item>& bucket : m_Buckets)
        bucket = dynamic_array<Item>(label);
}

int AwakeFromLoadQueue::BucketOfType(const RTTI& type)
{
    // The order of the tests matters: the general Component test comes after those for transforms,
    // animators, rigid bodies and 2D colliders, which would otherwise land in bucket 11.
    if (IsDerived(type, ClassID::Transform))
        return kTransformBucket;
    if (IsExactly(type, ClassID::CilBehaviour))
        return kScriptBucket;
    if (IsExactly(type, ClassID::GameObject))
        return kGameObjectBucket;
    if (IsExactly(type, ClassID::Animator))
        return 12;
    if (IsExactly(type, ClassID::Rigidbody) || IsExactly(type, ClassID::Rigidbody2D))
        return 9;
    if (IsDerived(type, ClassID::Collider2D))
        return 10;
    if (IsDerived(type, ClassID::Component))
        return 11;
    if (IsDerived(type, ClassID::GameManager))
        return 0;
    if (IsExactly(type, ClassID::Material))
        return 5;
    if (IsExactly(type, ClassID::Shader))
        return 4;
    if (IsDerived(type, ClassID::Texture))
        return 3;
    // Whatever no test claims is treated as an ordinary asset.
    return 7;
}

void AwakeFromLoadQueue::Reserve(size_t n)
{
    // Most groups are mostly assets and components.
    m_Buckets[7].reserve(n / 2);
    m_Buckets[11].reserve(n / 2);
}

void AwakeFromLoadQueue::Add(Object& object)
{
    const RTTI* type = object.GetType();
    m_Buckets[BucketOfType(*type)].push_back(Item{&object, object.GetInstanceID(), type});
}

bool AwakeFromLoadQueue::IsEmpty() const
{
    return GetItemCount() == 0;
}

size_t AwakeFromLoadQueue::GetItemCount() const
{
    size_t count = 0;
    for (const dynamic_array<Item>& bucket : m_Buckets)
        count += bucket.size();
    return count;
}

void AwakeFromLoadQueue::RegisterObjectInstanceIDs()
{
    // Held over the whole walk, so that all buckets are entered under one lock. Objects already in
    // the map under their id are not entered again.
    ObjectCreationLock lock;
    for (dynamic_array<Item>& bucket : m_Buckets)
        for (Item& item : bucket)
            if (Object::IDToPointer(item.instanceID) != item.object)
                Object::InsertIntoIDMap(item.object);
}

void AwakeFromLoadQueue::AwakeFromLoadBucket(int bucket, int32_t mode)
{
    dynamic_array<Item>& items = m_Buckets[bucket];
    std::sort(items.begin(), items.end(),
              [](const Item& a, const Item& b) { return a.instanceID < b.instanceID; });
    if (bucket == kGameObjectBucket)
    {
        // The flag is put back to its previous value, not to false, so a caller that had already
        // set it keeps it.
        const bool previous = SetDisableImmediateDestruction(true);
        AwakeItems(items, mode);
        SetDisableImmediateDestruction(previous);
        return;
    }
    AwakeItems(items, mode);
}

void AwakeFromLoadQueue::PersistentAwakeFromLoad()
{
    for (int bucket = 0; bucket < kBucketCount; ++bucket)
        AwakeFromLoadBucket(bucket, kAwakeFromLoadAfterLoading);
}

void AwakeFromLoadQueue::AwakeFromLoad(int32_t mode, bool checkConsistency)
{
    if (checkConsistency)
    {
        // Game objects and transforms are checked ahead of all awake calls, because the loop
        // awakens managers in bucket 0 before it gets to them.
        CheckBucket(m_Buckets[kGameObjectBucket]);
        CheckBucket(m_Buckets[kTransformBucket]);
    }
    for (int bucket = 0; bucket < kBucketCount; ++bucket)
    {
        dynamic_array<Item>& items = m_Buckets[bucket];
        if (bucket == kScriptBucket)
        {
            // The execution order is fetched once per script and sorted along with it, so the
            // comparison does not call the service. Scripts with (order, id) of (0, 10), (-5, 4)
            // and (0, 12) are awakened as 4, 12, 10.
            dynamic_array<std::pair<int32_t, Item>> ordered(kMemTempAlloc);
            ordered.reserve(items.size());
            for (const Item& item : items)
                ordered.push_back(std::make_pair(ExecutionOrderOf(item.instanceID), item));
            std::stable_sort(ordered.begin(), ordered.end(),
                             [](const std::pair<int32_t, Item>& a, const std::pair<int32_t, Item>& b)
                             {
                                 if (a.first != b.first)
                                     return a.first < b.first;
                                 return a.second.instanceID > b.second.instanceID;
                             });
            for (size_t i = 0; i < items.size(); ++i)
                items[i] = ordered[i].second;
        }
        // The two buckets checked up front are left out, so they are not checked twice.
        if (checkConsistency && bucket != kGameObjectBucket && bucket != kTransformBucket)
            CheckBucket(items);
        AwakeItems(items, mode);
    }
}
