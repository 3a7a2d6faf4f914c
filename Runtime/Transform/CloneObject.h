#pragma once
// Cloning engine objects. Cloning a game object, or any component of one, copies the whole game
// object with its children, every component of every copied game object and the transform
// sub-hierarchy; any other object (a material, a scriptable asset) is copied alone. References
// inside the copies that point at copied objects are redirected to the copies; references to
// anything else stay. The root clone is named with the suffix "(Clone)", every clone gets hide
// flags 0, and then every clone runs its after-load step (the awake queue's order).
//
//   GameObject* copy = static_cast<GameObject*>(CloneObject(*prefab));
//   Object* placed = InstantiateObject(*prefab, position, rotation);
//
// The fields are copied through the serialization functors: each source object is written once
// into one shared block cache (kCopySerializedState, pointers as instance ids), read into its
// clone, and the clone's pointers are remapped through the table of (source, clone) ids. Game
// objects and plain transforms are copied while the hierarchy is copied (their serialized fields
// are not used). A component's game object link is not part of the copied state, so every cloned
// component stays on its cloned game object.
//
// The two lower steps, CloneWithRemapTable or InstantiateWithRemapTable and then AwakeClones, let
// a caller adjust the clones in between; nothing else may see them meanwhile.
//
// Thread rules: main thread. The object lock is held while the clones are created and given ids,
// and released before any data is copied.
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/GenerateIDFunctor.h"

class Object;
class Transform;

// One clone operation's pairs of (source id, clone id), sorted by source id once collected, and
// searched by binary search. Storage under TempAlloc. A pair made from objects also keeps their
// addresses, which saves the copy and awake steps looking each id up again; a pair of ids alone is
// resolved through the id map.
class TempRemapTable
{
public:
    struct Pair
    {
        int32_t source;
        int32_t clone;
        Object* sourceObject;
        Object* cloneObject;
    };
    static constexpr size_t kReservedPairs = 64;

    TempRemapTable() : m_Pairs(kMemTempAlloc) {}

    void Reserve(size_t count) { m_Pairs.reserve(count); }
    void Add(int32_t source, int32_t clone) { m_Pairs.push_back(Pair{source, clone, nullptr, nullptr}); }
    void Add(Object& source, Object& clone);
    // Ascending by source id (ids are unique).
    void Sort();
    // The clone of a source id; 0 when the id is not a source.
    int32_t FindClone(int32_t source) const;
    const dynamic_array<Pair>& GetPairs() const { return m_Pairs; }
    size_t size() const { return m_Pairs.size(); }

private:
    dynamic_array<Pair> m_Pairs;
};

// Maps a source id to its clone's id and every other id to itself.
class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
public:
    explicit RemapFunctorTempRemapTable(const TempRemapTable& table) : m_Table(table) {}
    int32_t GenerateInstanceID(int32_t instanceID, TransferMetaFlags metaFlags) override;

private:
    const TempRemapTable& m_Table;
};

// The clone of the source (for a component source, the clone of that component), awakened.
Object* CloneObject(Object& source);
// The same, placed as the last child of the parent. With worldPositionStays the clone keeps the
// source's world pose (and its world scale as far as a local scale under the parent can express
// it); otherwise it keeps the source's local values. The parent's game object then receives
// "OnTransformChildrenChanged".
Object* CloneObjectWithParent(Object& source, Transform& parent, bool worldPositionStays);
// The clone at the world position and rotation (objects without a transform are not placed).
Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation);
// The same under the parent, then "OnTransformChildrenChanged" to the parent's game object.
Object* InstantiateObjectWithParent(Object& source, Transform& parent, const Vector3f& position,
                                    const Quaternionf& rotation);

// Creates the clones, copies the sources' fields into them and remaps their pointers; the clones
// are not awakened. Null only when no clone could be made.
Object* CloneWithRemapTable(Object& source, Transform* parent, TempRemapTable& table);
// CloneWithRemapTable, then the "(Clone)" name and the world pose.
Object* InstantiateWithRemapTable(Object& source, Transform* parent, const Vector3f& position,
                                  const Quaternionf& rotation, TempRemapTable& table);
// Hide flags 0 on every clone of the table, then the after-load step (kAwakeFromLoadCreatedByCode)
// of all of them in the awake queue's order.
void AwakeClones(TempRemapTable& table);

// The empty clones: every object to copy gets a default clone of its class, and the table its
// pair; the table is sorted at the end.
void CollectAndProduceClones(Object& source, Transform* parent, TempRemapTable& table);
// A new object of exactly the object's class (bound to the source's script for script
// behaviours), or null. The caller holds the object lock.
Object* ProduceClone(Object& object);
// Gives the clone's transform the source transform's world pose (objects without transforms:
// nothing).
void CopyWorldPose(Object& source, Object& clone);
