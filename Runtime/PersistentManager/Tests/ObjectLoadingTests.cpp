#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/SerializedFile/AwakeFromLoadQueue.h"
#include "Runtime/PersistentManager/Tests/PersistentManagerTestSupport.h"
#include "Runtime/Serialize/Serialize.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

using namespace PersistentManagerTest;

namespace
{
// What was awakened and checked, in order: "<class>:<instance id>" and "check:<instance id>".
std::mutex s_EventsLock;
std::vector<std::string> s_Events;

void Record(const char* what, int32_t id)
{
    std::lock_guard<std::mutex> lock(s_EventsLock);
    s_Events.push_back(std::string(what) + ":" + std::to_string(id));
}

std::vector<std::string> TakeEvents()
{
    std::lock_guard<std::mutex> lock(s_EventsLock);
    std::vector<std::string> events;
    events.swap(s_Events);
    return events;
}
} // namespace

// Stand-ins for the engine classes that awake ordering knows by their ids (their modules are not
// linked here), and test classes below them. Each records its awake call.
#define SK_LOADING_STAND_IN(Name, Base)                                                                      \
    class Name : public Base                                                                                 \
    {                                                                                                        \
        SK_DECLARE_OBJECT_CLASS(Name, Base)                                                                  \
    public:                                                                                                  \
        Name(MemLabelId label, ObjectCreationMode mode) : Base(label, mode) {}                               \
        void AwakeFromLoad(int32_t mode) override                                                            \
        {                                                                                                    \
            Super::AwakeFromLoad(mode);                                                                      \
            if (GetType() == GetTypeStatic())                                                                \
                Record(#Name, GetInstanceID());                                                              \
        }                                                                                                    \
        void CheckConsistency() override { Record("check", GetInstanceID()); }                               \
    };

SK_LOADING_STAND_IN(TransformStandIn, Vexel::Component)
SK_LOADING_STAND_IN(RectTransformStandIn, TransformStandIn)
SK_LOADING_STAND_IN(TextureStandIn, NamedObject)
SK_LOADING_STAND_IN(Texture2DStandIn, TextureStandIn)
SK_LOADING_STAND_IN(ShaderStandIn, NamedObject)
SK_LOADING_STAND_IN(MaterialStandIn, NamedObject)
SK_LOADING_STAND_IN(MeshStandIn, NamedObject)
SK_LOADING_STAND_IN(RigidbodyStandIn, Vexel::Component)
SK_LOADING_STAND_IN(Rigidbody2DStandIn, Vexel::Component)
SK_LOADING_STAND_IN(Collider2DStandIn, Behaviour)
SK_LOADING_STAND_IN(BoxCollider2DStandIn, Collider2DStandIn)
SK_LOADING_STAND_IN(AnimatorStandIn, Behaviour)
SK_LOADING_STAND_IN(CilBehaviourStandIn, Behaviour)
SK_LOADING_STAND_IN(CameraStandIn, Behaviour)
SK_LOADING_STAND_IN(RenderSettingsStandIn, LevelGameManager)
SK_LOADING_STAND_IN(StoredManager, GlobalGameManager)

namespace
{
// Destroys the object of `m_Victim` when it is awakened.
class DestroyingAsset : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(DestroyingAsset, NamedObject)
public:
    DestroyingAsset(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    void AwakeFromLoad(int32_t) override
    {
        Record("DestroyingAsset", GetInstanceID());
        DestroyObjectImmediate(Object::IDToPointer(m_Victim));
    }
    int32_t m_Victim = 0;
};

// When awakened, waits for another thread that reads an object (the id in s_ReadOnAwake).
std::atomic<int32_t> s_ReadOnAwake{0};
class WaitingAsset : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(WaitingAsset, NamedObject)
public:
    WaitingAsset(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    void AwakeFromLoad(int32_t) override
    {
        const int32_t id = s_ReadOnAwake.exchange(0);
        if (id == 0)
            return;
        std::thread reader(
            [id]
            {
                LoadProgress progress;
                GetPersistentManagerInstance()->LoadObjectsThreaded(&id, 1, progress);
            });
        reader.join();
        Record("WaitingAsset", GetInstanceID());
    }
};

// Dereferences its reference while it is read.
class EagerAsset : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(EagerAsset, NamedObject)
public:
    EagerAsset(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    PPtr<Object> m_Other;
    bool m_Resolved = false;
};
} // namespace

#define SK_LOADING_TRANSFER(Name)                                                                            \
    template <class TransferFunction> void Name::Transfer(TransferFunction& transfer)                        \
    {                                                                                                        \
        Super::Transfer(transfer);                                                                           \
    }                                                                                                        \
    SK_IMPLEMENT_OBJECT_SERIALIZE(Name)

SK_LOADING_TRANSFER(TransformStandIn)
SK_LOADING_TRANSFER(RectTransformStandIn)
SK_LOADING_TRANSFER(TextureStandIn)
SK_LOADING_TRANSFER(Texture2DStandIn)
SK_LOADING_TRANSFER(ShaderStandIn)
SK_LOADING_TRANSFER(MaterialStandIn)
SK_LOADING_TRANSFER(MeshStandIn)
SK_LOADING_TRANSFER(RigidbodyStandIn)
SK_LOADING_TRANSFER(Rigidbody2DStandIn)
SK_LOADING_TRANSFER(Collider2DStandIn)
SK_LOADING_TRANSFER(BoxCollider2DStandIn)
SK_LOADING_TRANSFER(AnimatorStandIn)
SK_LOADING_TRANSFER(CilBehaviourStandIn)
SK_LOADING_TRANSFER(CameraStandIn)
SK_LOADING_TRANSFER(RenderSettingsStandIn)
SK_LOADING_TRANSFER(StoredManager)
SK_LOADING_TRANSFER(DestroyingAsset)
SK_LOADING_TRANSFER(WaitingAsset)

template <class TransferFunction> void EagerAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Other, "m_Other");
    if constexpr (TransferFunction::IsReading())
        m_Resolved = m_Other.Dereference() != nullptr;
}
SK_IMPLEMENT_OBJECT_SERIALIZE(EagerAsset)

namespace
{
constexpr int32_t kFirstLoadingTestID = ClassID::FirstTest + 100;

void RegisterLoadingClasses()
{
    RegisterTestClasses();
    RegisterObjectClass<TransformStandIn>(ClassID::Transform);
    RegisterObjectClass<RectTransformStandIn>(ClassID::RectTransform);
    RegisterObjectClass<TextureStandIn>(kFirstLoadingTestID + 7);
    RegisterObjectClass<Texture2DStandIn>(ClassID::Texture2D);
    RegisterObjectClass<ShaderStandIn>(ClassID::Shader);
    RegisterObjectClass<MaterialStandIn>(ClassID::Material);
    RegisterObjectClass<MeshStandIn>(ClassID::Mesh);
    RegisterObjectClass<RigidbodyStandIn>(kFirstLoadingTestID + 8);
    RegisterObjectClass<Rigidbody2DStandIn>(kFirstLoadingTestID + 9);
    RegisterObjectClass<Collider2DStandIn>(kFirstLoadingTestID + 10);
    RegisterObjectClass<AnimatorStandIn>(ClassID::Animator);
    RegisterObjectClass<CilBehaviourStandIn>(ClassID::CilBehaviour);
    RegisterObjectClass<BoxCollider2DStandIn>(kFirstLoadingTestID);
    RegisterObjectClass<CameraStandIn>(kFirstLoadingTestID + 1);
    RegisterObjectClass<RenderSettingsStandIn>(kFirstLoadingTestID + 2);
    RegisterObjectClass<StoredManager>(kFirstLoadingTestID + 3);
    RegisterObjectClass<DestroyingAsset>(kFirstLoadingTestID + 4);
    RegisterObjectClass<EagerAsset>(kFirstLoadingTestID + 5);
    RegisterObjectClass<WaitingAsset>(kFirstLoadingTestID + 6);
}

template <class T> T* Make(int32_t instanceID = 0)
{
    return static_cast<T*>(
        Object::Produce(T::GetTypeStatic(), instanceID, kMemBaseObject,
                        instanceID == 0 ? kCreateObjectDefault : kCreateObjectWithoutRegistering));
}

class ObjectLoading : public PersistentManagerFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelServices, &RegisterLoadingClasses));
        TakeEvents();
    }

    // A file shaped like the global managers: managers first, then assets and components, each
    // at its own path id; the path ids run against the awake order.
    std::string WriteManagersFile(const std::string& name)
    {
        SerializedFileWriter writer;
        writer.AddObject(*Make<CilBehaviourStandIn>(), 1);
        writer.AddObject(*Make<CameraStandIn>(), 2);
        writer.AddObject(*NewAsset(5), 3);
        writer.AddObject(*Make<MaterialStandIn>(), 4);
        writer.AddObject(*Make<ShaderStandIn>(), 5);
        writer.AddObject(*Make<Texture2DStandIn>(), 6);
        writer.AddObject(*Make<TransformStandIn>(), 7);
        writer.AddObject(*Make<RenderSettingsStandIn>(), 8);
        writer.AddObject(*Make<StoredManager>(), 9);
        return WriteFile(writer, name);
    }

    int32_t IDOf(const std::string& path, int64_t pathID)
    {
        return Manager().GetInstanceIDFromPathAndFileID(path.c_str(), pathID);
    }

    // The awake events of the managers file in bucket order.
    std::vector<std::string> ExpectedManagersAwakeOrder(const std::string& path)
    {
        return {"RenderSettingsStandIn:" + std::to_string(IDOf(path, 8)),
                "StoredManager:" + std::to_string(IDOf(path, 9)),
                "TransformStandIn:" + std::to_string(IDOf(path, 7)),
                "ShaderStandIn:" + std::to_string(IDOf(path, 5)),
                "MaterialStandIn:" + std::to_string(IDOf(path, 4)),
                "Texture2DStandIn:" + std::to_string(IDOf(path, 6)),
                "CameraStandIn:" + std::to_string(IDOf(path, 2)),
                "CilBehaviourStandIn:" + std::to_string(IDOf(path, 1))};
    }
};
} // namespace

TEST(AwakeFromLoadQueue, ClassesGoToTheBucketsOfTheirAwakeOrder)
{
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, &RegisterLoadingClasses));
    // Rigid bodies, 2D colliders and textures are known by their class names, which these
    // stand-ins do not have: they count as the components and assets they derive from.
    const struct
    {
        const RTTI* type;
        int bucket;
    } kCases[] = {
        {StoredManager::GetTypeStatic(), 0},        {RenderSettingsStandIn::GetTypeStatic(), 0},
        {GameObject::GetTypeStatic(), 1},           {TransformStandIn::GetTypeStatic(), 2},
        {RectTransformStandIn::GetTypeStatic(), 2}, {ShaderStandIn::GetTypeStatic(), 4},
        {MaterialStandIn::GetTypeStatic(), 5},      {MeshStandIn::GetTypeStatic(), 7},
        {StoredAsset::GetTypeStatic(), 7},          {Texture2DStandIn::GetTypeStatic(), 7},
        {RigidbodyStandIn::GetTypeStatic(), 11},    {CameraStandIn::GetTypeStatic(), 11},
        {AnimatorStandIn::GetTypeStatic(), 12},     {CilBehaviourStandIn::GetTypeStatic(), 13},
    };
    const AwakeFromLoadQueue queue(kMemTempAlloc);
    for (const auto& c : kCases)
        EXPECT_EQ(queue.GetBucket(*c.type), c.bucket) << c.type->className;
    StopTestEngine();
}

TEST(AwakeFromLoadQueue, ScriptsAwakeByIDWhenLoadedAndByExecutionOrderWhenCreated)
{
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, &RegisterLoadingClasses));
    TakeEvents();
    static std::map<int32_t, int32_t> s_Order;
    s_Order = {{10, 300}, {20, -5}, {30, 0}, {-10, 0}, {-20, 0}, {-30, -100}};
    ScopedEngineService<int32_t (*)(Object&)> order(&EngineServices::scriptExecutionOrder, [](Object& object)
                                                    { return s_Order[object.GetInstanceID()]; });

    AwakeFromLoadQueue loaded(kMemTempAlloc);
    for (int32_t id : {30, 10, 20})
        loaded.Add(*Make<CilBehaviourStandIn>(id));
    loaded.RegisterObjectInstanceIDs();
    loaded.PersistentAwakeFromLoad();
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"CilBehaviourStandIn:10", "CilBehaviourStandIn:20",
                                                      "CilBehaviourStandIn:30"}));

    AwakeFromLoadQueue created(kMemTempAlloc);
    for (int32_t id : {-10, -20, -30})
        created.Add(*Make<CilBehaviourStandIn>(id));
    created.RegisterObjectInstanceIDs();
    created.AwakeFromLoad(kAwakeFromLoadCreatedByCode, false);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"CilBehaviourStandIn:-30", "CilBehaviourStandIn:-10",
                                                      "CilBehaviourStandIn:-20"}));
    for (int32_t id : {10, 20, 30, -10, -20, -30})
        DestroyObjectImmediate(Object::IDToPointer(id));
    StopTestEngine();
}

TEST(AwakeFromLoadQueue, ChecksGameObjectsAndTransformsFirstAndSkipsObjectsDestroyedOnTheWay)
{
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, &RegisterLoadingClasses));
    TakeEvents();
    AwakeFromLoadQueue queue(kMemTempAlloc);
    MeshStandIn* victim = Make<MeshStandIn>(-50);
    DestroyingAsset* destroyer = Make<DestroyingAsset>(-60);
    destroyer->m_Victim = -50;
    queue.Add(*Make<CameraStandIn>(-40));
    queue.Add(*victim);
    queue.Add(*destroyer);
    queue.Add(*Make<TransformStandIn>(-70));
    queue.RegisterObjectInstanceIDs();
    EXPECT_EQ(Object::IDToPointer(-50), victim);
    queue.AwakeFromLoad(kAwakeFromLoadCreatedByCode, true);
    // Bucket 7 keeps the order of adding: the destroyer comes after its victim here.
    EXPECT_EQ(TakeEvents(),
              (std::vector<std::string>{"check:-70", "TransformStandIn:-70", "check:-50", "MeshStandIn:-50",
                                        "DestroyingAsset:-60", "check:-40", "CameraStandIn:-40"}));

    AwakeFromLoadQueue again(kMemTempAlloc);
    MeshStandIn* second = Make<MeshStandIn>(-80);
    DestroyingAsset* first = Make<DestroyingAsset>(-90);
    first->m_Victim = -80;
    again.Add(*first);
    again.Add(*second);
    again.RegisterObjectInstanceIDs();
    again.AwakeFromLoad(kAwakeFromLoadCreatedByCode, false);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"DestroyingAsset:-90"}));
    for (int32_t id : {-40, -60, -70, -90})
        DestroyObjectImmediate(Object::IDToPointer(id));
    StopTestEngine();
}

TEST_F(ObjectLoading, AManagersFileLoadsWholeAndAwakensInClassOrder)
{
    const std::string path = WriteManagersFile("globalgamemanagers");
    TakeEvents();
    const size_t live = Object::GetLiveObjectCount();
    EXPECT_EQ(Manager().LoadFileCompletely(path.c_str()), 0);
    EXPECT_EQ(TakeEvents(), ExpectedManagersAwakeOrder(path));
    EXPECT_EQ(Object::GetLiveObjectCount(), live + 9);
    EXPECT_EQ(Manager().GetActivationTableSize(), 0u);
    for (int64_t pathID = 1; pathID <= 9; ++pathID)
    {
        Object* object = Object::IDToPointer(IDOf(path, pathID));
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(object->IsPersistent());
    }
    EXPECT_EQ(Manager().LoadFileCompletely((m_Temp / "missing").c_str()), 1);
}

TEST_F(ObjectLoading, LoadObjectReadsOneObjectAndTakesAReadObjectFromTheTable)
{
    const std::string path = WriteManagersFile("globalgamemanagers");
    TakeEvents();
    Object* manager = Manager().LoadObject(IDOf(path, 9));
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->Is<StoredManager>());
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"StoredManager:" + std::to_string(IDOf(path, 9))});

    // Two objects read on another thread wait; LoadObject of one takes only that one.
    const int32_t ids[] = {IDOf(path, 4), IDOf(path, 5)};
    LoadProgress progress;
    std::thread([&] { Manager().LoadObjectsThreaded(ids, 2, progress); }).join();
    EXPECT_EQ(Object::IDToPointer(ids[0]), nullptr);
    Object* waiting = Manager().FindLoadedObjectInActivationTable(ids[1]);
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(Object::InstanceIDToPointer(ids[1], true), waiting);
    EXPECT_EQ(Manager().LoadObject(ids[1]), waiting);
    EXPECT_EQ(Object::IDToPointer(ids[1]), waiting);
    EXPECT_EQ(Manager().GetActivationTableSize(), 1u);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"ShaderStandIn:" + std::to_string(ids[1])});
    Manager().IntegrateAllLoadedObjects();
    EXPECT_NE(Object::IDToPointer(ids[0]), nullptr);
}

TEST_F(ObjectLoading, ThreadedLoadsReportProgressAndWaitForTheMainThread)
{
    const std::string path = WriteManagersFile("globalgamemanagers");
    TakeEvents();
    dynamic_array<int32_t> ids(kMemTest);
    for (int64_t pathID = 1; pathID <= 9; ++pathID)
        ids.push_back(IDOf(path, pathID));

    std::atomic<float> reported{-1.0f};
    std::vector<float> seen;
    std::vector<int32_t> handed;
    LoadProgress progress;
    progress.target = &reported;
    progress.share = 0.9f;
    progress.total = 4.0f;
    struct Seen
    {
        std::atomic<float>* reported;
        std::vector<float>* seen;
        std::vector<int32_t>* handed;
    } context{&reported, &seen, &handed};
    progress.callbacks.push_back(std::make_pair(
        +[](Object& object, void* user)
        {
            auto* c = static_cast<Seen*>(user);
            c->seen->push_back(c->reported->load());
            c->handed->push_back(object.GetInstanceID());
        },
        static_cast<void*>(&context)));
    std::thread([&] { Manager().LoadObjectsThreaded(ids.data() + 5, 4, progress); }).join();
    ASSERT_EQ(seen.size(), 4u);
    const float expected[] = {0.225f, 0.45f, 0.675f, 0.9f};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(seen[i], expected[i], 1e-6f);
    EXPECT_EQ(handed, (std::vector<int32_t>{ids[5], ids[6], ids[7], ids[8]}));
    EXPECT_TRUE(TakeEvents().empty());
    for (size_t i = 5; i < 9; ++i)
        EXPECT_EQ(Object::IDToPointer(ids[i]), nullptr);

    dynamic_array<int32_t> waiting(kMemTest);
    Manager().GetActivationTableInstanceIDs(waiting);
    EXPECT_EQ(std::vector<int32_t>(waiting.begin(), waiting.end()),
              (std::vector<int32_t>{ids[7], ids[8], ids[6], ids[5]}));

    // A total of 0 reports 1.0 at every position; ids already alive or waiting are skipped.
    LoadProgress empty;
    empty.target = &reported;
    Manager().LoadObjectsThreaded(ids.data(), 6, empty);
    EXPECT_EQ(reported.load(), 1.0f);
    Manager().IntegrateAllLoadedObjects();
    EXPECT_EQ(TakeEvents(), ExpectedManagersAwakeOrder(path));
}

TEST_F(ObjectLoading, ASceneLoadUsesAReservedRunOfIDsThatIsForgottenAfterwards)
{
    SerializedFileWriter writer;
    writer.AddObject(*Make<TransformStandIn>(), 1);
    writer.AddObject(*Make<CameraStandIn>(), 2);
    writer.AddObject(*NewAsset(3), 5);
    const std::string path = WriteFile(writer, "level0");
    Manager().GetRemapper().SetHighestInstanceIDForTesting(10);
    TakeEvents();

    LoadProgress progress;
    const int64_t pathIDs[] = {1, 2, 5};
    int32_t ids[3] = {};
    EXPECT_EQ(Manager().LoadFileCompletelyThreaded(path.c_str(), pathIDs, ids, 3, true, progress), 0);
    EXPECT_EQ(ids[0], 14);
    EXPECT_EQ(ids[1], 16);
    EXPECT_EQ(ids[2], 22);
    FileObjectID location;
    EXPECT_FALSE(Manager().InstanceIDToFileObjectID(14, location));
    Manager().IntegrateAllLoadedObjects();
    for (int32_t id : ids)
    {
        Object* object = Object::IDToPointer(id);
        ASSERT_NE(object, nullptr);
        EXPECT_FALSE(object->IsPersistent());
    }
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"TransformStandIn:14", "CameraStandIn:16"}));

    // A path id far beyond the others cannot be part of a run of 32-bit ids: the ids come from
    // the remapper's pairs instead of wrapping into ids in use.
    SerializedFileWriter far;
    far.AddObject(*NewAsset(7), 1);
    far.AddObject(*NewAsset(8), 0x7FFFFFFF);
    const std::string farPath = WriteFile(far, "level1");
    const int64_t farIDs[] = {1, 0x7FFFFFFF};
    int32_t farInstanceIDs[2] = {};
    EXPECT_EQ(
        Manager().LoadFileCompletelyThreaded(farPath.c_str(), farIDs, farInstanceIDs, 2, true, progress), 0);
    Manager().IntegrateAllLoadedObjects();
    EXPECT_NE(farInstanceIDs[0], farInstanceIDs[1]);
    for (int32_t id : farInstanceIDs)
    {
        EXPECT_GT(id, 22);
        auto* asset = dynamic_cast<StoredAsset*>(Object::IDToPointer(id));
        ASSERT_NE(asset, nullptr);
    }
    EXPECT_EQ(static_cast<StoredAsset*>(Object::IDToPointer(farInstanceIDs[1]))->m_Value, 8);
}

TEST_F(ObjectLoading, APreallocatedObjectIsReadWhenAnotherObjectLoads)
{
    const std::string path = WriteManagersFile("globalgamemanagers");
    TakeEvents();
    Object* shader = Manager().PreallocateObject(IDOf(path, 5));
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(Manager().PreallocateObject(IDOf(path, 5)), shader);
    EXPECT_EQ(Manager().FindObjectInActivationTable(IDOf(path, 5)), shader);
    EXPECT_EQ(Manager().FindLoadedObjectInActivationTable(IDOf(path, 5)), nullptr);
    EXPECT_EQ(Object::IDToPointer(IDOf(path, 5)), nullptr);

    ASSERT_NE(Manager().LoadObject(IDOf(path, 2)), nullptr);
    EXPECT_EQ(Object::IDToPointer(IDOf(path, 5)), shader);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"ShaderStandIn:" + std::to_string(IDOf(path, 5)),
                                                      "CameraStandIn:" + std::to_string(IDOf(path, 2))}));
    EXPECT_EQ(Manager().PreallocateObject(IDOf(path, 5)), shader);
    EXPECT_EQ(Manager().PreallocateObject(IDOf(path, 77)), nullptr);
}

TEST_F(ObjectLoading, RefusedLoadsAndReloadsLogTheirErrors)
{
    StoredAsset* target = NewAsset(40);
    SerializedFileWriter targetWriter;
    targetWriter.AddObject(*target, 1);
    const std::string targetPath = WriteFile(targetWriter, "target.assets");

    StoredAsset* asset = NewAsset(6);
    EagerAsset* toUnloaded = Make<EagerAsset>();
    EagerAsset* toAlive = Make<EagerAsset>();
    const int32_t unloadedTarget = IDOf(targetPath, 1);
    toUnloaded->m_Other = PPtr<Object>(unloadedTarget);
    toAlive->m_Other = PPtr<Object>(asset);
    SerializedFileWriter writer;
    writer.AddObject(*asset, 1);
    writer.AddObject(*toUnloaded, 2);
    writer.AddObject(*toAlive, 3);
    writer.AddObject(*NewAsset(9), 4);
    dynamic_array<uint8_t> bytes(kMemTest);
    ASSERT_TRUE(writer.WriteToMemory("refusals.assets", bytes));
    // The stored asset class of path id 4 becomes a class no program registered.
    const int32_t known = kStoredAssetClassID, unknown = ClassID::LastTest;
    auto at = std::search(bytes.begin(), bytes.end(), reinterpret_cast<const uint8_t*>(&known),
                          reinterpret_cast<const uint8_t*>(&known) + 4);
    ASSERT_NE(at, bytes.end());
    std::memcpy(&*at, &unknown, 4);
    const std::string path = WriteBytes(bytes, "refusals.assets");

    LogCapture log;
    // The stored class of path ids 1 and 4 is unknown now; the eager assets read normally.
    EXPECT_EQ(Manager().LoadObject(IDOf(path, 1)), nullptr);
    EXPECT_TRUE(
        log.Contains("Could not produce class with ID " + std::to_string(unknown) + ".\nThis could be"));
    log.Clear();

    auto* alive = static_cast<EagerAsset*>(Manager().LoadObject(IDOf(path, 3)));
    ASSERT_NE(alive, nullptr);
    EXPECT_EQ(alive->m_Other.GetInstanceID(), IDOf(path, 1));
    auto* eager = static_cast<EagerAsset*>(Manager().LoadObject(IDOf(path, 2)));
    ASSERT_NE(eager, nullptr);
    EXPECT_FALSE(eager->m_Resolved);
    EXPECT_TRUE(log.Contains("Recursive Serialization is not supported. You can't dereference a PPtr while "
                             "loading. (Constructors of C# classes may not load objects either. See "
                             "stacktrace.)"));
    EXPECT_EQ(Object::IDToPointer(unloadedTarget), nullptr);

    log.Clear();
    EXPECT_FALSE(Manager().ReloadFromDisk(*asset));
    EXPECT_TRUE(log.Contains("Trying to reload asset from disk that is not stored on disk"));
    StoredAsset* loaded = static_cast<StoredAsset*>(Manager().LoadObject(unloadedTarget));
    ASSERT_NE(loaded, nullptr);
    loaded->m_Value = 1234;
    loaded->m_AwakeMode = -1;
    EXPECT_TRUE(Manager().ReloadFromDisk(*loaded));
    EXPECT_EQ(loaded->m_Value, 40);
    EXPECT_EQ(loaded->m_AwakeMode, kAwakeFromLoadAfterLoading);
    Manager().MakeObjectUnpersistent(loaded->GetInstanceID(), true);
    log.Clear();
    EXPECT_FALSE(Manager().ReloadFromDisk(*loaded));
    EXPECT_TRUE(log.Contains("Trying to reload asset from disk that is not stored on disk"));
}

TEST_F(ObjectLoading, LoadingOneFileFromTwoThreadsAtOnceGivesOneInstancePerObject)
{
    const std::string path = WriteManagersFile("globalgamemanagers");
    dynamic_array<int32_t> ids(kMemTest);
    for (int64_t pathID = 1; pathID <= 9; ++pathID)
        ids.push_back(IDOf(path, pathID));
    const size_t live = Object::GetLiveObjectCount();
    TakeEvents();

    std::thread whole(
        [&]
        {
            LoadProgress progress;
            Manager().LoadFileCompletelyThreaded(path.c_str(), nullptr, nullptr, -1, false, progress);
        });
    std::thread listed(
        [&]
        {
            LoadProgress progress;
            Manager().LoadObjectsThreaded(ids.data(), ids.size(), progress);
        });
    // The main thread loads single objects meanwhile.
    Object* first = Manager().LoadObject(ids[3]);
    Object* second = Manager().LoadObject(ids[8]);
    whole.join();
    listed.join();
    Manager().IntegrateAllLoadedObjects();

    EXPECT_EQ(Object::GetLiveObjectCount(), live + 9);
    EXPECT_EQ(Object::IDToPointer(ids[3]), first);
    EXPECT_EQ(Object::IDToPointer(ids[8]), second);
    // Every object but the stored asset records its awake call: each exactly once.
    std::vector<std::string> events = TakeEvents();
    EXPECT_EQ(events.size(), 8u);
    std::sort(events.begin(), events.end());
    EXPECT_EQ(std::unique(events.begin(), events.end()), events.end());
}

TEST_F(ObjectLoading, AnAwakeCallMayWaitForAThreadThatReads)
{
    SerializedFileWriter writer;
    writer.AddObject(*Make<WaitingAsset>(), 1);
    writer.AddObject(*Make<ShaderStandIn>(), 2);
    const std::string path = WriteFile(writer, "waiting.assets");
    TakeEvents();
    s_ReadOnAwake = IDOf(path, 2);
    ASSERT_NE(Manager().LoadObject(IDOf(path, 1)), nullptr);
    // The shader read during the awake call is integrated by the same load, after it.
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"WaitingAsset:" + std::to_string(IDOf(path, 1)),
                                                      "ShaderStandIn:" + std::to_string(IDOf(path, 2))}));
    EXPECT_EQ(Manager().GetActivationTableSize(), 0u);
}

TEST_F(ObjectLoading, AGameObjectReadsTheComponentsStoredAfterItInOneLoad)
{
    GameObject* holder = Make<GameObject>();
    CameraStandIn* camera = Make<CameraStandIn>();
    holder->AddComponentInternal(*camera);
    SerializedFileWriter writer;
    writer.AddObject(*holder, 1);
    writer.AddObject(*camera, 2);
    const std::string path = WriteFile(writer, "level0");

    LogCapture log;
    ASSERT_EQ(Manager().LoadFileCompletely(path.c_str()), 0);
    EXPECT_TRUE(log.Messages().empty());
    Object* loaded = Object::IDToPointer(IDOf(path, 1));
    Object* component = Object::IDToPointer(IDOf(path, 2));
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(component, nullptr);
    ASSERT_EQ(static_cast<GameObject*>(loaded)->GetComponentCount(), 1u);
    EXPECT_EQ(&static_cast<GameObject*>(loaded)->GetComponentAtIndex(0), component);
    EXPECT_EQ(static_cast<Vexel::Component*>(component)->GetGameObjectPtr(), loaded);
}

TEST_F(ObjectLoading, AWholeFileMakesItsObjectsInRunsAndEachLivesOnItsOwn)
{
    // Classes change inside a batch of objects made together, and a run of one class spans two
    // batches; the meshes' class can not be made during the load.
    struct Stretch
    {
        int32_t classID;
        int count;
    };
    const Stretch stretches[] = {
        {kStoredAssetClassID, 70}, {ClassID::Shader, 5}, {ClassID::Mesh, 2}, {kStoredAssetClassID, 60}};
    SerializedFileWriter writer;
    std::map<int64_t, int32_t> assetValues; // path id -> the stored asset's value
    std::vector<int64_t> shaders, meshes;
    int64_t pathID = 1;
    for (const Stretch& stretch : stretches)
        for (int i = 0; i < stretch.count; ++i, ++pathID)
        {
            if (stretch.classID == kStoredAssetClassID)
            {
                assetValues[pathID] = int32_t(pathID) * 3;
                writer.AddObject(*NewAsset(int32_t(pathID) * 3), pathID);
            }
            else if (stretch.classID == ClassID::Shader)
            {
                shaders.push_back(pathID);
                writer.AddObject(*Make<ShaderStandIn>(), pathID);
            }
            else
            {
                meshes.push_back(pathID);
                writer.AddObject(*Make<MeshStandIn>(), pathID);
            }
        }
    const std::string path = WriteFile(writer, "runs.assets");
    // An asset of the second stretch waits already, made without its data.
    const int64_t waitingPathID = 100;
    Object* waiting = Manager().PreallocateObject(IDOf(path, waitingPathID));
    ASSERT_NE(waiting, nullptr);
    TakeEvents();

    const size_t live = Object::GetLiveObjectCount();
    RTTI& mesh = *MeshStandIn::GetTypeStatic();
    mesh.isAbstract = true;
    LogCapture log;
    // Every entry listed (a whole-file load of its own lists only the classes it can make).
    std::vector<int64_t> pathIDs;
    for (int64_t id = 1; id < pathID; ++id)
        pathIDs.push_back(id);
    std::vector<int32_t> ids(pathIDs.size());
    LoadProgress progress;
    EXPECT_EQ(Manager().LoadFileCompletelyThreaded(path.c_str(), pathIDs.data(), ids.data(),
                                                   int32_t(pathIDs.size()), false, progress),
              0);
    Manager().IntegrateAllLoadedObjects();
    mesh.isAbstract = false;

    size_t refusals = 0;
    for (const CapturedLog& entry : log.Messages())
        refusals += entry.message.find("Could not produce class with ID " + std::to_string(ClassID::Mesh) +
                                       ".") != std::string::npos;
    EXPECT_EQ(refusals, meshes.size());
    EXPECT_EQ(Object::GetLiveObjectCount(), live + assetValues.size() + shaders.size());
    EXPECT_EQ(Manager().GetActivationTableSize(), 0u);
    EXPECT_EQ(Object::IDToPointer(IDOf(path, waitingPathID)), waiting);
    for (int64_t id : meshes)
        EXPECT_EQ(Object::IDToPointer(IDOf(path, id)), nullptr);
    for (int64_t id : shaders)
    {
        Object* shader = Object::IDToPointer(IDOf(path, id));
        ASSERT_NE(shader, nullptr);
        EXPECT_TRUE(shader->Is<ShaderStandIn>());
    }
    std::vector<StoredAsset*> assets;
    std::vector<int32_t> values;
    for (const auto& [id, value] : assetValues)
    {
        auto* asset = static_cast<StoredAsset*>(Object::IDToPointer(IDOf(path, id)));
        ASSERT_NE(asset, nullptr) << id;
        ASSERT_TRUE(asset->Is<StoredAsset>());
        EXPECT_EQ(asset->m_Value, value);
        EXPECT_EQ(std::string(asset->GetName()), "asset" + std::to_string(value));
        EXPECT_TRUE(asset->IsPersistent());
        EXPECT_EQ(asset->m_AwakeMode, kAwakeFromLoadAfterLoading);
        assets.push_back(asset);
        values.push_back(value);
    }
    // Destroyed in an order of their own, the others keep their data.
    for (size_t i = 0; i < assets.size(); i += 2)
        DestroyObjectImmediate(assets[i]);
    for (size_t i = 1; i < assets.size(); i += 2)
        EXPECT_EQ(assets[i]->m_Value, values[i]);
    for (size_t i = assets.size(); i-- > 0;)
        if (i % 2 == 1)
            DestroyObjectImmediate(assets[i]);
    EXPECT_EQ(Object::GetLiveObjectCount(), live + shaders.size());
}

TEST_F(ObjectLoading, AnObjectMadeAheadOfItsReadIsNotHandedOutBeforeItsData)
{
    // Three assets in one batch: while the first is read, the other two already wait in the
    // activation table without their data.
    SerializedFileWriter writer;
    for (int64_t pathID = 1; pathID <= 3; ++pathID)
        writer.AddObject(*NewAsset(int32_t(pathID) * 11), pathID);
    const std::string path = WriteFile(writer, "ahead.assets");
    const int32_t ahead = IDOf(path, 3);
    struct Seen
    {
        bool checked = false;
        Object* waiting = nullptr;
        Object* loaded = nullptr;
        Object* resolved = nullptr;
        bool integrated = false;
    } seen;
    StoredAsset::s_WhileReading = [&](StoredAsset& reading)
    {
        if (seen.checked || reading.m_Value != 11)
            return;
        seen.checked = true;
        // Another thread looks at the object made ahead while this one reads the batch's first.
        std::thread(
            [&]
            {
                seen.waiting = Manager().FindObjectInActivationTable(ahead);
                seen.loaded = Manager().FindLoadedObjectInActivationTable(ahead);
                seen.resolved = Object::InstanceIDToPointer(ahead, true);
                seen.integrated =
                    Manager().TryIntegrateLoadedObject(ahead) && Object::IDToPointer(ahead) != nullptr;
            })
            .join();
    };
    LoadProgress progress;
    std::thread(
        [&] { Manager().LoadFileCompletelyThreaded(path.c_str(), nullptr, nullptr, -1, false, progress); })
        .join();
    StoredAsset::s_WhileReading = nullptr;
    ASSERT_TRUE(seen.checked);
    EXPECT_NE(seen.waiting, nullptr);
    EXPECT_EQ(seen.loaded, nullptr);
    EXPECT_EQ(seen.resolved, nullptr);
    EXPECT_FALSE(seen.integrated);

    Manager().IntegrateAllLoadedObjects();
    auto* asset = static_cast<StoredAsset*>(Object::IDToPointer(ahead));
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(static_cast<Object*>(asset), seen.waiting);
    EXPECT_EQ(asset->m_Value, 33);
    EXPECT_EQ(asset->m_AwakeMode, kAwakeFromLoadAfterLoading);
}
