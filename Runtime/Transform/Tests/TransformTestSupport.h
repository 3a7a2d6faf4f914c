#pragma once
// The object model with game objects and transforms, started afresh around each test, and the
// helpers the transform tests share:
//
//   Object
//     EditorExtension
//       Component (Vexel)   Transform -> UI::RectTransform (stand-in), SpecialTransform;
//                           RecordingComponent; TransformListener
//       GameObject
//
// Trees are assembled the way loading assembles them: each transform's serialized fields
// (values, children, father) are read from bytes, then the transforms are awakened.
#include <gtest/gtest.h>
#include <functional>
#include <initializer_list>
#include <vector>
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"

namespace TransformTest
{
// What the recording components saw, in order.
struct ComponentEvent
{
    enum Kind
    {
        kAwake,
        kDeactivate,
        kTransformChanged,
        kLayersChanged,
        kDidRemoveComponent,
        kWillDestroy,
    };
    int32_t instanceID;
    Kind kind;
    int64_t value; // the awake or deactivate mode, or the message's value
};
std::vector<ComponentEvent>& Events();

// Records its wake-ups, deactivations, "OnLayersChanged" and "OnDidRemoveComponent"; a test may
// hook its Deactivate.
class RecordingComponent : public Vexel::Component
{
    SK_DECLARE_OBJECT_CLASS(RecordingComponent, Vexel::Component)
public:
    RecordingComponent(MemLabelId label, ObjectCreationMode mode) : Vexel::Component(label, mode) {}
    void AwakeFromLoad(int32_t mode) override;
    void Deactivate(int32_t mode) override;
    void WillDestroyComponent() override;

    std::function<void()> onDeactivate;
    std::function<void()> onWillDestroy;
};

// Handles "OnTransformChanged", so that its game object's transform entry carries the message
// bit.
class TransformListener : public Vexel::Component
{
    SK_DECLARE_OBJECT_CLASS(TransformListener, Vexel::Component)
public:
    TransformListener(MemLabelId label, ObjectCreationMode mode) : Vexel::Component(label, mode) {}
};

// A plain subclass of Transform (a class other than Transform itself).
class SpecialTransform : public Transform
{
    SK_DECLARE_OBJECT_CLASS(SpecialTransform, Transform)
public:
    SpecialTransform(MemLabelId label, ObjectCreationMode mode) : Transform(label, mode) {}
};

// The bytes of serialized fields in the machine's byte order, read into an object as a loader
// would (the read must consume exactly these bytes).
class TestBytes
{
public:
    TestBytes& Int32(int32_t value) { return Raw(&value, 4); }
    TestBytes& UInt16(uint16_t value) { return Raw(&value, 2); }
    TestBytes& Byte(uint8_t value) { return Raw(&value, 1); }
    TestBytes& Float(float value) { return Raw(&value, 4); }
    // A persistent pointer in memory form: the instance id, then a zero path id.
    TestBytes& Link(const Object* object);
    // A string: length, characters, padding to 4.
    TestBytes& Text(const char* text);
    void ReadInto(Object& object, uint32_t flags = 0) const;
    const dynamic_array<uint8_t>& Data() const { return m_Data; }

private:
    TestBytes& Raw(const void* data, size_t size);
    dynamic_array<uint8_t> m_Data{kMemTest};
};

// Registers the test classes (after the module's own).
void RegisterTransformTestClasses();
void StartTransformModel();
void StopTransformModel();

class TransformModelTest : public testing::Test
{
protected:
    void SetUp() override { StartTransformModel(); }
    void TearDown() override { StopTransformModel(); }

    template <class T> T* Create(MemLabelId label = kMemBaseObject)
    {
        return static_cast<T*>(Object::Produce(T::GetTypeStatic(), 0, label, kCreateObjectDefault));
    }
    // A game object (own flag active) and a reset transform attached without waking anything.
    GameObject& NewGameObject(const char* name, bool active = true);
    Transform& NewTransform(const char* name, bool active = true)
    {
        return *NewGameObject(name, active).GetTransform();
    }
    // Reads a game object's fields: the component list, layer, name, tag and its own active flag.
    void LoadGameObject(GameObject& gameObject, const std::vector<Object*>& components, const char* name,
                        bool active = true, uint32_t layer = 0, uint16_t tag = 0);
    // Loads the transform's structure: its father and children as serialized fields (values kept).
    void LoadStructure(Transform& transform, Transform* father, const std::vector<Transform*>& children);
    // Appends child under parent, before either is awake.
    void Attach(Transform& parent, Transform& child);
    // Awakens every transform of the tree (loading mode) and then its game objects.
    void AwakeTree(Transform& root);
};

// Checks a record against the invariants of a transform tree.
void ExpectHierarchyMatchesTree(Transform& root);

bool NearlyEqual(const Vector3f& a, const Vector3f& b, float epsilon = 1e-5f);
bool NearlyEqual(const Quaternionf& a, const Quaternionf& b, float epsilon = 1e-5f);
Quaternionf AxisAngle(const Vector3f& axis, float degrees);
} // namespace TransformTest

namespace UI
{
// Stands in for the rectangle transform of the UI module (class "RectTransform", id 224): it
// remembers the position a merge hands it.
class RectTransform : public Transform
{
    SK_DECLARE_OBJECT_CLASS(RectTransform, Transform)
public:
    static const char* GetTypeNamespace() { return "UI"; }
    RectTransform(MemLabelId label, ObjectCreationMode mode) : Transform(label, mode) {}
    void TakeOverLocalPosition(const Vector3f& localPosition) override
    {
        anchoredPosition[0] = localPosition.x;
        anchoredPosition[1] = localPosition.y;
        ++takeOvers;
    }

    float anchoredPosition[2] = {0.0f, 0.0f};
    int takeOvers = 0;
};
} // namespace UI
