#pragma once
// AwakeFromLoadQueue: a group of objects that were read or created together, sorted into 14
// buckets by class so that each object finds what it depends on when it is awakened: global and
// level managers (0), game objects (1), transforms (2), textures (3), shaders (4), materials (5),
// other assets (7), rigid bodies (9), 2D colliders (10), other components (11), animators (12) and
// script behaviours last (13). Buckets 6 and 8 stay empty.
//
//   AwakeFromLoadQueue queue(kMemTempAlloc);
//   for (Object* object : loaded)
//       queue.Add(*object);
//   queue.RegisterObjectInstanceIDs();   // reachable by instance id from here on
//   queue.PersistentAwakeFromLoad();     // bucket by bucket, each by ascending instance id
//
// The queue does not own the objects. An object destroyed by an earlier awake call of the group is
// not awakened: items are resolved through their instance ids.
//
// Thread rules: one thread uses a queue; registration takes the object-creation lock.
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"

class Object;
struct RTTI;

class AwakeFromLoadQueue
{
public:
    static constexpr int kBucketCount = 14;
    static constexpr int kGameObjectBucket = 1;
    static constexpr int kTransformBucket = 2;
    static constexpr int kScriptBucket = 13;

    struct Item
    {
        Object* object;
        int32_t instanceID;
        const RTTI* type;
    };

    explicit AwakeFromLoadQueue(MemLabelId label);
    AwakeFromLoadQueue(const AwakeFromLoadQueue&) = delete;
    AwakeFromLoadQueue& operator=(const AwakeFromLoadQueue&) = delete;

    // A hint: room for n items spread over the buckets.
    void Reserve(size_t n);
    void Add(Object& object);
    bool IsEmpty() const;
    size_t GetItemCount() const;
    const dynamic_array<Item>& GetBucket(int bucket) const { return m_Buckets[bucket]; }

    // Under the object-creation lock: enters every object into the map of live objects.
    void RegisterObjectInstanceIDs();
    // Sorts the bucket by ascending instance id and awakens its objects with the mode.
    void AwakeFromLoadBucket(int bucket, int32_t mode);
    // Every bucket in order with the loaded-by-the-persistent-manager mode.
    void PersistentAwakeFromLoad();
    // Every bucket in order; script behaviours by ascending execution order, then descending
    // instance id (creation order for objects made at run time). With checkConsistency, game
    // objects and transforms are checked before anything is awakened, other buckets before their
    // own awake calls.
    void AwakeFromLoad(int32_t mode, bool checkConsistency);

    // The bucket an object of the type goes to.
    static int BucketOfType(const RTTI& type);

private:
    dynamic_array<Item> m_Buckets[kBucketCount];
};
