// The awake queue with stand-ins for the classes it sorts by (the test executable links neither
// transforms, nor rendering, physics or scripts).
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/SerializedFile/AwakeFromLoadQueue.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// What the stand-ins saw: "awake <name> <mode>" and "check <name>".
std::vector<std::string> g_Seen;
// Set by a stand-in that destroys another object when it wakes.
Object* g_DestroyWhenAwake = nullptr;

template <class Base> class Recorder : public Base
{
public:
    Recorder(MemLabelId label, ObjectCreationMode mode) : Base(label, mode) {}
    void AwakeFromLoad(int32_t mode) override
    {
        // The mode is written as its number, so a change to the values of the awake modes shows up
        // in the expected texts below, such as "awake Camera 4".
        g_Seen.push_back("awake " + std::string(this->GetType()->className) + " " + std::to_string(mode));
        if (g_DestroyWhenAwake != nullptr)
        {
            Object* victim = g_DestroyWhenAwake;
            // Cleared before the deletion so that exactly one awake destroys the victim; later
            // objects would otherwise delete the same pointer again.
            g_DestroyWhenAwake = nullptr;
            Object::DeleteObjectInternal(victim);
        }
    }
    void CheckConsistency() override { g_Seen.push_back("check " + std::string(this->GetType()->className)); }
};

// The recorder sits between the class and BaseName in the C++ hierarchy, but
// SK_DECLARE_OBJECT_CLASS is given BaseName, so the recorder never appears as a class of its own
// in the object model.
#define SK_STAND_IN(ClassName, BaseName)                                                                     \
    class ClassName : public Recorder<BaseName>                                                              \
    {                                                                                                        \
        SK_DECLARE_OBJECT_CLASS(ClassName, BaseName)                                                         \
    public:                                                                                                  \
        ClassName(MemLabelId label, ObjectCreationMode mode) : Recorder<BaseName>(label, mode) {}            \
    };                                                                                                       \
    template <class TransferFunction> void ClassName::Transfer(TransferFunction& transfer)                   \
    {                                                                                                        \
        Super::Transfer(transfer);                                                                           \
    }                                                                                                        \
    SK_IMPLEMENT_OBJECT_SERIALIZE(ClassName)

SK_STAND_IN(Transform, Vexel::Component)
SK_STAND_IN(RectTransform, Transform)
SK_STAND_IN(CilBehaviour, Vexel::Component)
SK_STAND_IN(DerivedBehaviour, CilBehaviour)
SK_STAND_IN(Animator, Vexel::Component)
SK_STAND_IN(Rigidbody, Vexel::Component)
SK_STAND_IN(Rigidbody2D, Vexel::Component)
SK_STAND_IN(Collider2D, Vexel::Component)
SK_STAND_IN(BoxCollider2D, Collider2D)
SK_STAND_IN(Camera, Vexel::Component)
SK_STAND_IN(RenderSettings, LevelGameManager)
SK_STAND_IN(Material, NamedObject)
SK_STAND_IN(Shader, NamedObject)
SK_STAND_IN(Texture, NamedObject)
SK_STAND_IN(Texture2D, Texture)
SK_STAND_IN(Mesh, NamedObject)
SK_STAND_IN(RecordingGameObject, GameObject)

void RegisterStandIns()
{
    RegisterObjectClass<Transform>(ClassID::Transform);
    RegisterObjectClass<RectTransform>(ClassID::RectTransform);
    RegisterObjectClass<CilBehaviour>(ClassID::CilBehaviour);
    RegisterObjectClass<DerivedBehaviour>(ClassID::FirstTest + 1);
    RegisterObjectClass<Animator>(ClassID::Animator);
    RegisterObjectClass<Rigidbody>(ClassID::FirstTest + 2);
    RegisterObjectClass<Rigidbody2D>(ClassID::FirstTest + 3);
    RegisterObjectClass<Collider2D>(ClassID::FirstTest + 4);
    RegisterObjectClass<BoxCollider2D>(ClassID::FirstTest + 5);
    RegisterObjectClass<Camera>(ClassID::FirstTest + 6);
    RegisterObjectClass<RenderSettings>(ClassID::FirstTest + 7);
    RegisterObjectClass<Material>(ClassID::Material);
    RegisterObjectClass<Shader>(ClassID::Shader);
    RegisterObjectClass<Texture>(ClassID::FirstTest + 8);
    RegisterObjectClass<Texture2D>(ClassID::Texture2D);
    RegisterObjectClass<Mesh>(ClassID::Mesh);
    RegisterObjectClass<RecordingGameObject>(ClassID::FirstTest + 9);
}

// Only instance id -30 gets an early order. Every other script ties at 0, which leaves the queue's
// second sort criterion to decide.
int32_t OrderOfScript(Object& behaviour)
{
    return behaviour.GetInstanceID() == -30 ? -100 : 0;
}

class AwakeFromLoadQueueTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, &RegisterStandIns));
        // Both globals outlive a test, so what an earlier one left is dropped here.
        g_Seen.clear();
        g_DestroyWhenAwake = nullptr;
    }
    void TearDown() override
    {
        // Objects are looked up by id instead of kept as pointers, because a test may already have
        // destroyed one, as the camera in AnObjectDestroyedByAnEarlierAwakeIsSkipped. This has to
        // come before the engine stops.
        for (int32_t id : m_Made)
            Object::DeleteObjectInternal(Object::IDToPointer(id));
        StopTestEngine();
    }

    template <class T> T* Make(int32_t instanceID = 0)
    {
        Object* object =
            Object::Produce(T::GetTypeStatic(), instanceID, kMemBaseObject, kCreateObjectDefault);
        // The id is asked of the object, not taken from the argument, since callers that need no
        // particular id pass 0.
        m_Made.push_back(object->GetInstanceID());
        return static_cast<T*>(object);
    }

    std::vector<int32_t> m_Made;
};

TEST_F(AwakeFromLoadQueueTest, ClassesGoToTheirBuckets)
{
    AwakeFromLoadQueue queue(kMemTempAlloc);
    // Classes are sorted from their type record alone, so no object is made. Derived classes
    // mostly follow their base: RectTransform goes to 2 with Transform, BoxCollider2D to 10.
    // DerivedBehaviour instead lands in 11 beside Camera, and RecordingGameObject in 7 beside
    // Mesh.
    const struct
    {
        const RTTI* type;
        int32_t bucket;
    } cases[] = {
        {RenderSettings::GetTypeStatic(), 0},
        {GameObject::GetTypeStatic(), 1},
        {Transform::GetTypeStatic(), 2},
        {RectTransform::GetTypeStatic(), 2},
        {Texture2D::GetTypeStatic(), 3},
        {Shader::GetTypeStatic(), 4},
        {Material::GetTypeStatic(), 5},
        {Mesh::GetTypeStatic(), 7},
        {Rigidbody::GetTypeStatic(), 9},
        {Rigidbody2D::GetTypeStatic(), 9},
        {BoxCollider2D::GetTypeStatic(), 10},
        {Camera::GetTypeStatic(), 11},
        {Animator::GetTypeStatic(), 12},
        {CilBehaviour::GetTypeStatic(), 13},
        // Only exactly CilBehaviour, exactly GameObject go to their own buckets.
        {DerivedBehaviour::GetTypeStatic(), 11},
        {RecordingGameObject::GetTypeStatic(), 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.bucket, queue.GetBucket(*c.type)) << c.type->className;
}

TEST_F(AwakeFromLoadQueueTest, BucketsWakeInOrderAndScriptsByExecutionOrderThenCreation)
{
    ScopedEngineService<int32_t (*)(Object&)> order(&EngineServices::scriptExecutionOrder, &OrderOfScript);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Reserve(8);
    // Execution orders 0, 0, -100 for -10, -20, -30: -30 first, then creation order -10, -20.
    queue.Add(*Make<CilBehaviour>(-10));
    queue.Add(*Make<CilBehaviour>(-20));
    queue.Add(*Make<CilBehaviour>(-30));
    // These four enter as buckets 11, 5, 2, 4 and must wake as 2, 4, 5, 11, so the order of adding
    // cannot produce the expected list.
    queue.Add(*Make<Camera>());
    queue.Add(*Make<Material>());
    queue.Add(*Make<Transform>());
    queue.Add(*Make<Shader>());
    EXPECT_EQ(7u, queue.GetItemCount());
    queue.AwakeFromLoad(kAwakeFromLoadCreatedByCode, false);

    const std::vector<std::string> expected = {
        "awake Transform 4",    "awake Shader 4",       "awake Material 4",     "awake Camera 4",
        "awake CilBehaviour 4", "awake CilBehaviour 4", "awake CilBehaviour 4",
    };
    EXPECT_EQ(expected, g_Seen);
    // The three script lines in g_Seen are identical and cannot show their order. The bucket is
    // inspected instead, which relies on the queue keeping its sorted items after they wake. A
    // plain ascending sort by id would put -20 before -10 and fail here.
    const auto& scripts = queue.GetBucketItems(AwakeFromLoadQueue::kScriptBehaviourBucket);
    ASSERT_EQ(3u, scripts.size());
    EXPECT_EQ(-30, scripts[0].instanceID);
    EXPECT_EQ(-10, scripts[1].instanceID);
    EXPECT_EQ(-20, scripts[2].instanceID);
}

TEST_F(AwakeFromLoadQueueTest, PersistentAwakeSortsEachBucketByInstanceID)
{
    ScopedEngineService<int32_t (*)(Object&)> order(&EngineServices::scriptExecutionOrder, &OrderOfScript);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    // OrderOfScript answers 0 for all three ids, so execution order cannot explain the result: 30,
    // 10, 20 must come out as 10, 20, 30.
    for (int32_t id : {30, 10, 20})
        queue.Add(*Make<CilBehaviour>(id));
    queue.PersistentAwakeFromLoad();
    const auto& scripts = queue.GetBucketItems(AwakeFromLoadQueue::kScriptBehaviourBucket);
    ASSERT_EQ(3u, scripts.size());
    EXPECT_EQ(10, scripts[0].instanceID);
    EXPECT_EQ(20, scripts[1].instanceID);
    EXPECT_EQ(30, scripts[2].instanceID);
    EXPECT_EQ(std::vector<std::string>(3, "awake CilBehaviour 3"), g_Seen);
}

TEST_F(AwakeFromLoadQueueTest, ConsistencyOfTransformsIsCheckedBeforeAnythingWakes)
{
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*Make<Camera>());
    queue.Add(*Make<Transform>());
    queue.Add(*Make<RenderSettings>());
    queue.AwakeFromLoad(kAwakeFromLoadDefault, true);
    // The transform is checked ahead of bucket 0 and not again at its own turn, while
    // RenderSettings and Camera are checked just before they wake. With one object per bucket,
    // this does not tell whether checks go by bucket or by object.
    const std::vector<std::string> expected = {
        "check Transform",   "check RenderSettings", "awake RenderSettings 0",
        "awake Transform 0", "check Camera",         "awake Camera 0",
    };
    EXPECT_EQ(expected, g_Seen);
}

TEST_F(AwakeFromLoadQueueTest, AnObjectDestroyedByAnEarlierAwakeIsSkipped)
{
    AwakeFromLoadQueue queue(kMemTempAlloc);
    Material* material = Make<Material>();
    Camera* camera = Make<Camera>();
    queue.Add(*camera);
    queue.Add(*material);
    // The camera was added first, but Material's bucket 5 wakes before Camera's 11, so the camera
    // is gone by its turn. The queue must notice this instead of using the reference it was given.
    g_DestroyWhenAwake = camera;
    queue.AwakeFromLoad(kAwakeFromLoadDefault, false);
    EXPECT_EQ(std::vector<std::string>{"awake Material 0"}, g_Seen);
}
} // namespace

namespace
{
TEST_F(AwakeFromLoadQueueTest, RegisteringMakesObjectsReadByALoaderReachableByID)
{
    // Make is not used here because it creates objects with kCreateObjectDefault; this one must
    // start out unknown to the id lookup, as the check before Add confirms.
    Object* read =
        Object::Produce(Material::GetTypeStatic(), 501, kMemBaseObject, kCreateObjectWithoutRegistering);
    ASSERT_NE(read, nullptr);
    // TearDown finds the object by this id, which works only once RegisterObjectInstanceIDs has
    // run.
    m_Made.push_back(501);
    EXPECT_EQ(Object::IDToPointer(501), nullptr);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*read);
    queue.RegisterObjectInstanceIDs();
    EXPECT_EQ(Object::IDToPointer(501), read);
    queue.PersistentAwakeFromLoad();
    EXPECT_EQ(std::vector<std::string>{"awake Material 3"}, g_Seen);
}
} // namespace
