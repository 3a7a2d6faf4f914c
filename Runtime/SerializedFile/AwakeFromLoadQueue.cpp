#include "Runtime/SerializedFile/AwakeFromLoadQueue.h"
#include <algorithm>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/PPtr.h"

namespace
{
// Classes of modules this table has no id for are found by their registered names.
const RTTI* FindClass(int32_t persistentTypeID)
{
    return Object::ClassIDToRTTI(persistentTypeID);
}

const RTTI* FindClass(const char* name)
{
    const int32_t id = Object::StringToClassID(name);
    return id >= 0 ? Object::ClassIDToRTTI(id) : nullptr;
}

bool Derives(const RTTI& type, const RTTI* ancestor)
{
    return ancestor != nullptr && type.IsDerivedFrom(*ancestor);
}

bool Is(const RTTI& type, const RTTI* exact)
{
    return exact != nullptr && &type == exact;
}

int32_t ExecutionOrder(const AwakeFromLoadQueue::Item& item, const RTTI* cilBehaviour)
{
    auto order = GetEngineServices().scriptExecutionOrder;
    if (order == nullptr || cilBehaviour == nullptr)
        return 0;
    Object* object = DereferencePPtr(item.instanceID);
    return object != nullptr && object->IsDerivedFrom(*cilBehaviour) ? order(*object) : 0;
}

// Restores the previous setting when the scope ends.
class ImmediateDestructionDisabled
{
public:
    explicit ImmediateDestructionDisabled(bool disable)
        : m_Active(disable), m_Previous(disable ? SetDisableImmediateDestruction(true) : false)
    {
    }
    ~ImmediateDestructionDisabled()
    {
        if (m_Active)
            SetDisableImmediateDestruction(m_Previous);
    }
    ImmediateDestructionDisabled(const ImmediateDestructionDisabled&) = delete;
    ImmediateDestructionDisabled& operator=(const ImmediateDestructionDisabled&) = delete;

private:
    bool m_Active;
    bool m_Previous;
};
} // namespace

AwakeFromLoadQueue::AwakeFromLoadQueue(MemLabelId label)
{
    for (dynamic_array<Item>& bucket : m_Buckets)
    {
        dynamic_array<Item> labelled(label);
        bucket.swap(labelled);
    }
    m_Types[kTransform] = FindClass(ClassID::Transform);
    m_Types[kCilBehaviour] = FindClass(ClassID::CilBehaviour);
    m_Types[kGameObject] = FindClass(ClassID::GameObject);
    m_Types[kAnimator] = FindClass(ClassID::Animator);
    m_Types[kRigidbody] = FindClass("Rigidbody");
    m_Types[kRigidbody2D] = FindClass("Rigidbody2D");
    m_Types[kCollider2D] = FindClass("Collider2D");
    m_Types[kComponent] = FindClass(ClassID::Component);
    m_Types[kGameManager] = FindClass(ClassID::GameManager);
    m_Types[kMaterial] = FindClass(ClassID::Material);
    m_Types[kShader] = FindClass(ClassID::Shader);
    m_Types[kTexture] = FindClass("Texture");
}

void AwakeFromLoadQueue::Reserve(size_t n)
{
    for (int32_t bucket : {1, 2, 11})
        m_Buckets[bucket].reserve(n / 3 + 1);
}

int32_t AwakeFromLoadQueue::GetBucket(const RTTI& type) const
{
    if (Derives(type, m_Types[kTransform]))
        return 2;
    if (Is(type, m_Types[kCilBehaviour]))
        return kScriptBehaviourBucket;
    if (Is(type, m_Types[kGameObject]))
        return 1;
    if (Is(type, m_Types[kAnimator]))
        return 12;
    if (Is(type, m_Types[kRigidbody]) || Is(type, m_Types[kRigidbody2D]))
        return 9;
    if (Derives(type, m_Types[kCollider2D]))
        return 10;
    if (Derives(type, m_Types[kComponent]))
        return 11;
    if (Derives(type, m_Types[kGameManager]))
        return 0;
    if (Is(type, m_Types[kMaterial]))
        return 5;
    if (Is(type, m_Types[kShader]))
        return 4;
    if (Derives(type, m_Types[kTexture]))
        return 3;
    return 7;
}

void AwakeFromLoadQueue::Add(Object& object)
{
    const RTTI* type = object.GetType();
    const int32_t bucket = type != nullptr ? GetBucket(*type) : 7;
    m_Buckets[bucket].push_back(Item{&object, object.GetInstanceID(), type});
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
    ObjectCreationLock lock;
    for (const dynamic_array<Item>& bucket : m_Buckets)
        for (const Item& item : bucket)
            Object::InsertIntoIDMap(item.object);
}

void AwakeFromLoadQueue::AwakeItems(const dynamic_array<Item>& items, int32_t mode, bool checkConsistency)
{
    if (checkConsistency)
        for (const Item& item : items)
            if (Object* object = DereferencePPtr(item.instanceID))
                object->CheckConsistency();
    for (const Item& item : items)
        if (Object* object = DereferencePPtr(item.instanceID))
            object->AwakeFromLoad(mode);
}

void AwakeFromLoadQueue::AwakeFromLoadBucket(int32_t bucket, int32_t mode)
{
    dynamic_array<Item>& items = m_Buckets[bucket];
    std::sort(items.begin(), items.end(),
              [](const Item& a, const Item& b) { return a.instanceID < b.instanceID; });
    ImmediateDestructionDisabled hold(bucket == 1);
    AwakeItems(items, mode, false);
}

void AwakeFromLoadQueue::PersistentAwakeFromLoad()
{
    for (int32_t bucket = 0; bucket < kBucketCount; ++bucket)
        AwakeFromLoadBucket(bucket, kAwakeFromLoadAfterLoading);
}

void AwakeFromLoadQueue::AwakeFromLoad(int32_t mode, bool checkConsistency)
{
    if (checkConsistency)
        for (int32_t bucket : {1, 2})
            for (const Item& item : m_Buckets[bucket])
                if (Object* object = DereferencePPtr(item.instanceID))
                    object->CheckConsistency();

    dynamic_array<Item>& scripts = m_Buckets[kScriptBehaviourBucket];
    if (!scripts.empty())
    {
        struct Ordered
        {
            int32_t order;
            Item item;
        };
        dynamic_array<Ordered> ordered(kMemTempAlloc);
        ordered.reserve(scripts.size());
        for (const Item& item : scripts)
            ordered.push_back(Ordered{ExecutionOrder(item, m_Types[kCilBehaviour]), item});
        std::sort(ordered.begin(), ordered.end(),
                  [](const Ordered& a, const Ordered& b)
                  { return a.order != b.order ? a.order < b.order : a.item.instanceID > b.item.instanceID; });
        for (size_t i = 0; i < ordered.size(); ++i)
            scripts[i] = ordered[i].item;
    }

    for (int32_t bucket = 0; bucket < kBucketCount; ++bucket)
        AwakeItems(m_Buckets[bucket], mode, checkConsistency && bucket != 1 && bucket != 2);
}
