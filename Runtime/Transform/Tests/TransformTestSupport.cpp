/*
 * Builds small transform trees for tests by writing serialized bytes and reading them back into
 * live objects, and records what those objects are told. Objects are created and linked first and
 * awakened afterwards, so a test creates its nodes, attaches them, then calls AwakeTree on the
 * root. Component overrides and message callbacks append to one process-wide event log, which is
 * emptied when the test engine starts. A separate check compares the packed hierarchy arrays with
 * the tree reached through child pointers.
 */
#include "Runtime/Transform/Tests/TransformTestSupport.h"
#include <cmath>
#include <cstring>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectModelRegistration.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Objects/TypeManager.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Serialize/StreamedReader.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformRegistration.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"
#include "Runtime/Engine/ClassIDs.h"

namespace TransformTest
{
std::vector<ComponentEvent>& Events()
{
    // One list serves the whole process, so events stay in it across tests until
    // StartTransformModel or a test clears it.
    static std::vector<ComponentEvent> s_Events;
    return s_Events;
}

void RecordingComponent::AwakeFromLoad(int32_t mode)
{
    // The base class runs first, so events it triggers are logged before this component's own
    // awake event.
    Super::AwakeFromLoad(mode);
    Events().push_back({GetInstanceID(), ComponentEvent::kAwake, mode});
}

void RecordingComponent::Deactivate(int32_t mode)
{
    // Logged before the hook runs, so events caused by onDeactivate follow this one. The hook is
    // optional; an empty one is skipped.
    Events().push_back({GetInstanceID(), ComponentEvent::kDeactivate, mode});
    if (onDeactivate)
        onDeactivate();
}

void RecordingComponent::WillDestroyComponent()
{
    Events().push_back({GetInstanceID(), ComponentEvent::kWillDestroy, 0});
    if (onWillDestroy)
        onWillDestroy();
}

// Defines a Transfer that adds no fields, so the class reads the same byte layout as its base.
#define SK_TEST_EMPTY_TRANSFER(ClassName)                                                                    \
    template <class TransferFunction> void ClassName::Transfer(TransferFunction& transfer)                   \
    {                                                                                                        \
        Super::Transfer(transfer);                                                                           \
    }                                                                                                        \
    SK_IMPLEMENT_OBJECT_SERIALIZE(ClassName)

SK_TEST_EMPTY_TRANSFER(RecordingComponent)
SK_TEST_EMPTY_TRANSFER(TransformListener)
SK_TEST_EMPTY_TRANSFER(SpecialTransform)
} // namespace TransformTest

// Expanded at global scope because a member of UI::RectTransform can't be defined from inside
// TransformTest, which doesn't enclose UI.
SK_TEST_EMPTY_TRANSFER(UI::RectTransform)

namespace TransformTest
{
namespace
{
void RecordTransformChanged(Object* receiver, int32_t, MessageData& data)
{
    Events().push_back({receiver->GetInstanceID(), ComponentEvent::kTransformChanged, data.data});
}

void RecordLayersChanged(Object* receiver, int32_t, MessageData&)
{
    Events().push_back({receiver->GetInstanceID(), ComponentEvent::kLayersChanged, 0});
}

void RecordDidRemoveComponent(Object* receiver, int32_t, MessageData& data)
{
    // The callback is registered with Component's type as its data type, which matches this
    // GetData call. A null component is logged as id 0.
    const Object* removed = data.GetData<Vexel::Component*>();
    Events().push_back({receiver->GetInstanceID(), ComponentEvent::kDidRemoveComponent,
                        removed != nullptr ? removed->GetInstanceID() : 0});
}

void InitializeRecordingComponent()
{
    MessageHandler& handler = GetMessageHandler();
    handler.RegisterMessageCallback(*RecordingComponent::GetTypeStatic(), kOnLayersChanged,
                                    &RecordLayersChanged, nullptr);
    handler.RegisterMessageCallback(*RecordingComponent::GetTypeStatic(), kOnDidRemoveComponent,
                                    &RecordDidRemoveComponent, Vexel::Component::GetTypeStatic());
}

void InitializeTransformListener()
{
    GetMessageHandler().RegisterMessageCallback(*TransformListener::GetTypeStatic(), kOnTransformChanged,
                                                &RecordTransformChanged, &TypeContainer<int>::rtti);
}

// Pre-order walk: a parent comes before its children, and siblings keep their order.
// ExpectHierarchyMatchesTree relies on this order.
void CollectTree(Transform& transform, std::vector<Transform*>& out)
{
    out.push_back(&transform);
    for (Transform* child : transform.GetChildren())
        CollectTree(*child, out);
}
} // namespace

// Writes 12 bytes: a 4-byte instance id, then an 8-byte path id of zero. A null object gets id 0.
TestBytes& TestBytes::Link(const Object* object)
{
    Int32(object != nullptr ? object->GetInstanceID() : 0);
    const int64_t pathID = 0;
    return Raw(&pathID, 8);
}

TestBytes& TestBytes::Text(const char* text)
{
    const size_t length = std::strlen(text);
    Int32(int32_t(length));
    Raw(text, length);
    // Padding is measured from the start of the buffer, not of the string. From an aligned
    // position, "arm" takes 4 length bytes, 3 characters and 1 zero, 8 in total. No terminator is
    // written.
    while (m_Data.size() % 4 != 0)
        Byte(0);
    return *this;
}

TestBytes& TestBytes::Raw(const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i)
        m_Data.push_back(bytes[i]);
    return *this;
}

void TestBytes::ReadInto(Object& object, uint32_t flags) const
{
    MemoryCacheReader memory(m_Data);
    StreamedReader reader(flags, object.GetMemoryLabel());
    reader.GetCachedReader().InitRead(memory, 0, m_Data.size());
    object.VirtualRedirectTransfer(reader);
    // These two checks tie the hand-written layout to the object's Transfer: reading past the data
    // fails the first, and leaving bytes unread fails the second.
    EXPECT_FALSE(reader.GetCachedReader().IsOutOfBounds());
    EXPECT_EQ(reader.GetCachedReader().End(), m_Data.size());
}

void RegisterTransformTestClasses()
{
    RegisterObjectClass<RecordingComponent>(ClassID::FirstTest + 100, {&InitializeRecordingComponent});
    RegisterObjectClass<TransformListener>(ClassID::FirstTest + 101, {&InitializeTransformListener});
    RegisterObjectClass<SpecialTransform>(ClassID::FirstTest + 102);
    // A stand-in for the engine's RectTransform, which the transform code knows by its id.
    RegisterObjectClass<UI::RectTransform>(ClassID::RectTransform);
}

void StartTransformModel()
{
    LogCapture quiet;
    EXPECT_TRUE(StartTestEngine(kEngineLevelObjectModel, &RegisterTransformTestClasses));
    // Drops whatever was logged during startup, so a test begins with an empty log.
    Events().clear();
}

void StopTransformModel()
{
    StopTestEngine();
}

GameObject& TransformModelTest::NewGameObject(const char* name, bool active)
{
    GameObject* gameObject = Create<GameObject>();
    Transform* transform = Create<Transform>();
    transform->Reset();
    LoadGameObject(*gameObject, {transform}, name, active);
    // LoadGameObject feeds bytes only to the game object, so the transform's pointer back is set
    // here. LoadStructure later writes that pointer into the transform's stream.
    transform->SetGameObjectInternal(gameObject);
    return *gameObject;
}

void TransformModelTest::LoadGameObject(GameObject& gameObject, const std::vector<Object*>& components,
                                        const char* name, bool active, uint32_t layer, uint16_t tag)
{
    // The order of the writes must match what GameObject reads. With one component and the name
    // "arm", that is 4 + 12 + 4 + 8 + 2 + 1 = 31 bytes, with no padding at the end.
    TestBytes bytes;
    bytes.Int32(int32_t(components.size()));
    for (Object* component : components)
        bytes.Link(component);
    bytes.Int32(int32_t(layer)).Text(name).UInt16(tag).Byte(active ? 1 : 0);
    bytes.ReadInto(gameObject);
}

void TransformModelTest::LoadStructure(Transform& transform, Transform* father,
                                       const std::vector<Transform*>& children)
{
    // The stream carries the local pose along with the links, so the current values are copied
    // first and written back; relinking then keeps the pose. Rotation goes before position.
    const Vector3f position = transform.GetLocalPosition();
    const Quaternionf rotation = transform.GetLocalRotation();
    const Vector3f scale = transform.GetLocalScale();
    TestBytes bytes;
    bytes.Link(transform.GetGameObjectPtr() != nullptr ? static_cast<Object*>(transform.GetGameObjectPtr())
                                                       : nullptr);
    bytes.Float(rotation.x).Float(rotation.y).Float(rotation.z).Float(rotation.w);
    bytes.Float(position.x).Float(position.y).Float(position.z);
    bytes.Float(scale.x).Float(scale.y).Float(scale.z);
    bytes.Int32(int32_t(children.size()));
    for (Transform* child : children)
        bytes.Link(child);
    bytes.Link(father);
    bytes.ReadInto(transform);
}

void TransformModelTest::Attach(Transform& parent, Transform& child)
{
    // Reading a transform rewrites its child list, so the present children are copied and passed
    // in again. Both ends of the link are loaded: the child gets its father, then the parent gets
    // its list with the child appended, so sibling order is call order. A former parent's list
    // isn't touched, so the child should have no other parent.
    std::vector<Transform*> grandchildren(child.GetChildren().begin(), child.GetChildren().end());
    LoadStructure(child, &parent, grandchildren);
    std::vector<Transform*> siblings(parent.GetChildren().begin(), parent.GetChildren().end());
    siblings.push_back(&child);
    LoadStructure(parent, parent.GetParent(), siblings);
}

void TransformModelTest::AwakeTree(Transform& root)
{
    // The tree is collected before anything wakes, so the loops don't depend on child lists while
    // awake code runs. Transforms are awakened in a full pass before the first game object.
    std::vector<Transform*> tree;
    CollectTree(root, tree);
    for (Transform* transform : tree)
        transform->AwakeFromLoad(kAwakeFromLoadAfterLoading);
    for (Transform* transform : tree)
        if (GameObject* gameObject = transform->GetGameObjectPtr())
            gameObject->AwakeFromLoad(kAwakeFromLoadAfterLoading);
}

void ExpectHierarchyMatchesTree(Transform& root)
{
    std::vector<Transform*> tree;
    CollectTree(root, tree);
    TransformHierarchy* h = root.GetHierarchy();
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(root.GetHierarchyIndex(), 0);
    EXPECT_EQ(h->parentIndices[0], -1);
    EXPECT_EQ(h->prevIndices[0], -1);
    // The count includes the transform itself. For body with children arm and leg, where arm holds
    // hand, the chain is body, arm, hand, leg with counts 4, 2, 1, 1.
    ASSERT_EQ(h->deepChildCount[0], tree.size());
    // The chain visits the tree in pre-order, and each entry knows its transform and father.
    int32_t entry = 0;
    for (size_t i = 0; i < tree.size(); ++i)
    {
        // Stops before a negative entry is used as an array index. The loop is bounded by the
        // tree's size, so a chain that runs in a circle still ends and fails the last check.
        ASSERT_GE(entry, 0) << "chain ends early at position " << i;
        Transform* t = tree[i];
        EXPECT_EQ(h->transforms[entry], t);
        EXPECT_EQ(t->GetHierarchy(), h);
        EXPECT_EQ(t->GetHierarchyIndex(), entry);
        EXPECT_EQ(h->parentIndices[entry],
                  t->GetParent() != nullptr ? t->GetParent()->GetHierarchyIndex() : -1);
        std::vector<Transform*> subtree;
        CollectTree(*t, subtree);
        EXPECT_EQ(h->deepChildCount[entry], subtree.size());
        const int32_t next = h->nextIndices[entry];
        if (next >= 0)
        {
            EXPECT_EQ(h->prevIndices[next], entry);
        }
        entry = next;
    }
    EXPECT_EQ(entry, -1) << "chain longer than the tree";
}

bool NearlyEqual(const Vector3f& a, const Vector3f& b, float epsilon)
{
    return CompareApproximately(a, b, epsilon);
}

bool NearlyEqual(const Quaternionf& a, const Quaternionf& b, float epsilon)
{
    return CompareApproximately(a, b, epsilon);
}

Quaternionf AxisAngle(const Vector3f& axis, float degrees)
{
    // The axis may have any nonzero length, as it is normalized here: (0, 2, 0) gives the same
    // rotation as (0, 1, 0).
    return AxisAngleToQuaternion(Normalize(axis), Deg2Rad(degrees));
}
} // namespace TransformTest
