#pragma once
// AwakeFromLoadQueue: objects read or created together, awakened (AwakeFromLoad) in an order that
// lets each find what it depends on. Objects go into 14 buckets by class, awakened bucket 0 first:
//
//   0 game managers   1 game objects   2 transforms (and subclasses)   3 textures   4 shaders
//   5 materials   7 other objects   9 rigid bodies   10 2D colliders   11 other components
//   12 animators   13 script behaviours (exactly CilBehaviour)
//
// Buckets 6 and 8 belong to classes this engine does not register and stay empty. A class test
// whose class is not registered in the running engine matches nothing.
//
//   AwakeFromLoadQueue queue(kMemTempAlloc);
//   queue.Reserve(objects.size());
//   for (Object* object : objects)
//       queue.Add(*object);
//   queue.AwakeFromLoad(kAwakeFromLoadCreatedByCode, false);
//
// Items are found again by instance id when awakened: an object that an earlier awake call
// destroyed is skipped. The queue does not own its objects. One thread; awake calls run on the
// main thread.
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"

class Object;
struct RTTI;

class AwakeFromLoadQueue
{
public:
    static constexpr int32_t kBucketCount = 14;
    static constexpr int32_t kScriptBehaviourBucket = 13;

    struct Item
    {
        Object* object;
        int32_t instanceID;
        const RTTI* type;
    };

    explicit AwakeFromLoadQueue(MemLabelId label);
    AwakeFromLoadQueue(const AwakeFromLoadQueue&) = delete;
    AwakeFromLoadQueue& operator=(const AwakeFromLoadQueue&) = delete;

    // A hint for n items: the buckets of game objects, transforms and other components, which
    // usually hold most of them, get room for a third each.
    void Reserve(size_t n);
    void Add(Object& object);
    // The bucket an object of this class goes to.
    int32_t GetBucket(const RTTI& type) const;
    const dynamic_array<Item>& GetBucketItems(int32_t bucket) const { return m_Buckets[bucket]; }
    size_t GetItemCount() const;

    // Under the object lock: every item's object enters the map of live objects by its id.
    void RegisterObjectInstanceIDs();
    // Sorts the bucket by ascending instance id and awakens it with the mode. Script messages
    // are held back (immediate destruction disabled) while the game objects' bucket wakes.
    void AwakeFromLoadBucket(int32_t bucket, int32_t mode);
    // AwakeFromLoadBucket(b, kAwakeFromLoadAfterLoading) for every bucket in order.
    void PersistentAwakeFromLoad();
    // Every bucket in order, in the order of adding, except script behaviours: those by ascending
    // execution order of their scripts, equal orders by descending instance id (creation order
    // for objects made in memory). With checkConsistency, CheckConsistency runs first on every
    // game object, then every transform, and on the other objects bucket by bucket before they
    // wake.
    void AwakeFromLoad(int32_t mode, bool checkConsistency);

private:
    enum Test
    {
        kTransform,
        kCilBehaviour,
        kGameObject,
        kAnimator,
        kRigidbody,
        kRigidbody2D,
        kCollider2D,
        kComponent,
        kGameManager,
        kMaterial,
        kShader,
        kTexture,
        kTestCount
    };

    void AwakeItems(const dynamic_array<Item>& items, int32_t mode, bool checkConsistency);

    const RTTI* m_Types[kTestCount];
    dynamic_array<Item> m_Buckets[kBucketCount];
};
