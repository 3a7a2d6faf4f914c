/*
 * Checks how the resource manager maps paths to objects, filters loads by type, preloads recorded
 * dependencies and keeps its data ordered through reading and remapping. Each test runs on a fresh
 * object model with one manager set in its context slot, which is how LoadResourceOfType reaches
 * it without being passed a manager. The preloading tests put objects into a fake persistent
 * manager and then ask which ids have become live objects, while the ordering tests use bare ids
 * with no object behind them.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Managers/Tests/SettingsTestFixture.h"
#include "Runtime/Objects/ManagerContext.h"
#include "TestSupport/ObjectTransferTest.h"
#include "TestSupport/FakePersistentManager.h"
#include "TestSupport/TransferRoundTrip.h"

using namespace SettingsTest;

namespace
{
const char* const kResourcesFile = "resources.assets";

class ResourceManagerTest : public SettingsTest::SettingsTest
{
protected:
    void SetUp() override
    {
        // The object model has to be running before Create can produce a manager, so the base
        // SetUp comes first.
        SettingsTest::SetUp();
        m_Manager = Create<ResourceManager>();
        SetManagerPtrInContext(ManagerContext::kResourceManager, m_Manager);
    }

    // Returns the instance id of an object that so far exists only in the fake file; IDToPointer
    // gives null for it until something loads it.
    int32_t AddFileObject(int64_t localIdentifier, const RTTI* type)
    {
        return m_Files.AddObject(kResourcesFile, localIdentifier, type);
    }

    // Pointers are made from ids alone, so a record can name objects that are not loaded or do not
    // exist at all. The dependencies keep the order given.
    static ResourceManagerDependency Record(int32_t object, std::initializer_list<int32_t> dependencies)
    {
        ResourceManagerDependency record;
        record.m_Object = PPtr<Object>(object);
        for (int32_t id : dependencies)
            record.m_Dependencies.push_back(PPtr<Object>(id));
        return record;
    }

    // Keeps container order and repeated keys, so comparing the result checks both sorting and
    // duplicates.
    std::vector<std::string> Paths() const
    {
        std::vector<std::string> paths;
        for (const auto& entry : m_Manager->GetContainer())
            paths.push_back(entry.first.c_str());
        return paths;
    }

    FakePersistentManager m_Files;
    // Belongs to the object model, which destroys it when the base TearDown stops the model, so
    // the fixture does not delete it.
    ResourceManager* m_Manager = nullptr;
};

// The serialized layout of a resource manager, written without the manager's own ordering, to
// show what reading does with data in any order.
struct StoredResources
{
    dynamic_array<std::pair<EngineString, PPtr<Object>>> container{kMemTest};
    dynamic_array<ResourceManagerDependency> dependencies{kMemTest};

    static const char* GetTypeString() { return "ResourceManager"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // An array of pairs stored under the type name of a map keeps insertion order and repeated
        // keys, neither of which a sorted map with unique keys could supply.
        transfer.TransferWithTypeString(container, "m_Container", "map");
        transfer.Transfer(dependencies, "m_DependentAssets");
    }
};
} // namespace

TEST_F(ResourceManagerTest, IsSelfContained)
{
    EXPECT_TRUE(m_Manager->IsSelfContained());
}

TEST_F(ResourceManagerTest, TheQueryIsLowerCasedButTheStoredPathsAreNot)
{
    Texture2D* menu = Create<Texture2D>();
    Texture2D* jump = Create<Texture2D>();
    m_Manager->AddResource("ui/menu", PPtr<Object>(menu));
    m_Manager->AddResource("Sounds/Jump", PPtr<Object>(jump));

    // The query becomes "ui/menu" before the search and so meets the stored key.
    EXPECT_EQ(LoadResourceOfType("UI\\Menu", *Texture2D::GetTypeStatic()), menu) << "case and '\\' differ";
    EXPECT_EQ(LoadResourceOfType("ui/menu", *Texture2D::GetTypeStatic()), menu);
    EXPECT_EQ(LoadResourceOfType("ui/menu.png", *Texture2D::GetTypeStatic()), nullptr)
        << "no extension handling";
    // The query turns into "sounds/jump" while the key keeps its capitals, so no spelling of the
    // query reaches this entry.
    EXPECT_EQ(LoadResourceOfType("Sounds/Jump", *Texture2D::GetTypeStatic()), nullptr);
    EXPECT_EQ(LoadResourceOfType("sounds/jump", *Texture2D::GetTypeStatic()), nullptr);
    // GetPathRange converts its argument too. The range is half open, so second minus first is the
    // number of entries.
    const ResourceManager::Range range = m_Manager->GetPathRange("UI/MENU");
    EXPECT_EQ(range.second - range.first, 1);
}

TEST_F(ResourceManagerTest, ALoadReturnsTheFirstEntryOfTheRequestedType)
{
    Material* material = Create<Material>();
    Texture2D* texture = Create<Texture2D>();
    m_Manager->AddResource("skins/runner", PPtr<Object>(material));
    m_Manager->AddResource("skins/runner", PPtr<Object>(texture));
    m_Manager->AddResource("skins/runner", PPtr<Object>(12345)); // broken: skipped

    EXPECT_EQ(LoadResourceOfType("skins/runner", *Texture2D::GetTypeStatic()), texture);
    EXPECT_EQ(LoadResourceOfType("skins/runner", *Material::GetTypeStatic()), material);
    // Both classes derive from NamedObject, so the type fits either entry and the material wins by
    // having been added first.
    EXPECT_EQ(LoadResourceOfType("skins/runner", *NamedObject::GetTypeStatic()), material);
    EXPECT_EQ(LoadResourceOfType("skins/runner", *TextRendering::Font::GetTypeStatic()), nullptr);
}

TEST_F(ResourceManagerTest, EntriesWithEqualPathsKeepTheirOrderAndPathsSortByteWise)
{
    m_Manager->AddResource("b", PPtr<Object>(1));
    m_Manager->AddResource("a/c", PPtr<Object>(2));
    m_Manager->AddResource("b", PPtr<Object>(3));
    m_Manager->AddResource("a", PPtr<Object>(4));
    m_Manager->AddResource("B", PPtr<Object>(5));
    // Bytes are compared, not letters: 'B' (66) sorts before 'a' (97), and "a" before the longer
    // "a/c".
    EXPECT_EQ(Paths(), (std::vector<std::string>{"B", "a", "a/c", "b", "b"}));
    const ResourceManager::Range range = m_Manager->GetPathRange("b");
    ASSERT_EQ(range.second - range.first, 2);
    // Ids 1 and 3 were added under "b" with another path in between, and must still come out in
    // that order.
    EXPECT_EQ(range.first[0].second.GetInstanceID(), 1);
    EXPECT_EQ(range.first[1].second.GetInstanceID(), 3);
}

TEST_F(ResourceManagerTest, ReadingSortsTheContainerStablyAndTheRecordsById)
{
    StoredResources stored;
    stored.container.push_back({EngineString("zebra"), PPtr<Object>(1)});
    stored.container.push_back({EngineString("apple"), PPtr<Object>(2)});
    stored.container.push_back({EngineString("zebra"), PPtr<Object>(3)});
    stored.container.push_back({EngineString("apple"), PPtr<Object>(4)});
    stored.dependencies.push_back(Record(30, {1}));
    stored.dependencies.push_back(Record(10, {2, 3}));
    stored.dependencies.push_back(Record(20, {}));
    const dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(stored);

    ASSERT_TRUE(ObjectsTest::ReadObject(*m_Manager, bytes, false));
    EXPECT_EQ(Paths(), (std::vector<std::string>{"apple", "apple", "zebra", "zebra"}));
    const auto& container = m_Manager->GetContainer();
    // Equal keys keep their stored order: "apple" was stored with 2 then 4 and "zebra" with 1 then
    // 3, which gives 2, 4, 1, 3.
    EXPECT_EQ(container[0].second.GetInstanceID(), 2);
    EXPECT_EQ(container[1].second.GetInstanceID(), 4);
    EXPECT_EQ(container[2].second.GetInstanceID(), 1);
    EXPECT_EQ(container[3].second.GetInstanceID(), 3);
    const auto& records = m_Manager->GetDependentAssets();
    ASSERT_EQ(records.size(), 3u);
    // Stored as 30, 10, 20 and sorted by the id of m_Object; the dependencies of a record play no
    // part in its place.
    EXPECT_EQ(records[0].m_Object.GetInstanceID(), 10);
    EXPECT_EQ(records[1].m_Object.GetInstanceID(), 20);
    EXPECT_EQ(records[2].m_Object.GetInstanceID(), 30);
}

TEST_F(ResourceManagerTest, PreloadingWalksEachDependencyOncePerPassEvenInACycle)
{
    const int32_t prefab = AddFileObject(1, Material::GetTypeStatic());
    const int32_t a = AddFileObject(2, Texture2D::GetTypeStatic());
    const int32_t b = AddFileObject(3, Texture2D::GetTypeStatic());
    const int32_t unrelated = AddFileObject(4, Texture2D::GetTypeStatic());
    dynamic_array<ResourceManagerDependency> records(kMemTest);
    // Following the records leads from prefab to a, from a to b, and from b back to both. A walk
    // that did not skip ids it had already visited would never end.
    records.push_back(Record(prefab, {a}));
    records.push_back(Record(a, {b}));
    records.push_back(Record(b, {a, prefab})); // cycle back to the start
    m_Manager->SetDependentAssets(records);

    m_Manager->PreloadDependencies(prefab);
    EXPECT_NE(Object::IDToPointer(a), nullptr);
    EXPECT_NE(Object::IDToPointer(b), nullptr);
    EXPECT_NE(Object::IDToPointer(prefab), nullptr) << "reached through the cycle";
    EXPECT_EQ(Object::IDToPointer(unrelated), nullptr);
    // Three ids were reached and each was loaded once, although two records name a.
    EXPECT_EQ(m_Files.GetObjectsLoaded(), 3);
}

TEST_F(ResourceManagerTest, AnObjectWithoutARecordPreloadsNothing)
{
    const int32_t texture = AddFileObject(2, Texture2D::GetTypeStatic());
    dynamic_array<ResourceManagerDependency> records(kMemTest);
    // The texture is only a dependency of some other id. Records are found by m_Object, so
    // preloading the texture itself finds no list to follow.
    records.push_back(Record(texture + 100, {texture}));
    m_Manager->SetDependentAssets(records);
    m_Manager->PreloadDependencies(texture);
    EXPECT_EQ(m_Files.GetObjectsLoaded(), 0);
}

TEST_F(ResourceManagerTest, ALoadBringsTheDependenciesInFirst)
{
    const int32_t prefab = AddFileObject(1, Material::GetTypeStatic());
    const int32_t script = AddFileObject(2, CilScript::GetTypeStatic());
    const int32_t texture = AddFileObject(3, Texture2D::GetTypeStatic());
    m_Manager->AddResource("prefabs/player", PPtr<Object>(prefab));
    dynamic_array<ResourceManagerDependency> records(kMemTest);
    records.push_back(Record(prefab, {texture, script}));
    m_Manager->SetDependentAssets(records);

    Object* loaded = LoadResourceOfType("Prefabs/Player", *Material::GetTypeStatic());
    // Ends the test on a null result, because the next check dereferences the pointer.
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetInstanceID(), prefab);
    // The load asked for neither of these two; they are live because the prefab's record names
    // them.
    EXPECT_NE(Object::IDToPointer(script), nullptr);
    EXPECT_NE(Object::IDToPointer(texture), nullptr);
}

TEST_F(ResourceManagerTest, RoundTripsAndRemapsInKeyOrderThenRecordOrder)
{
    m_Manager->AddResource("b", PPtr<Object>(2));
    m_Manager->AddResource("a", PPtr<Object>(1));
    dynamic_array<ResourceManagerDependency> records(kMemTest);
    // Given with 4 before 3, so the remapping check at the end can tell id order from insertion
    // order.
    records.push_back(Record(4, {5, 6}));
    records.push_back(Record(3, {7}));
    m_Manager->SetDependentAssets(records);

    ResourceManager* copy = Create<ResourceManager>();
    ResourceManager* swapped = Create<ResourceManager>();
    EXPECT_TRUE(ObjectsTest::ObjectTransferRoundTrips(*m_Manager, *copy, *swapped));
    for (ResourceManager* read : {copy, swapped})
    {
        ASSERT_EQ(read->GetContainer().size(), 2u);
        EXPECT_EQ(read->GetContainer()[1].first, "b");
        ASSERT_EQ(read->GetDependentAssets().size(), 2u);
        EXPECT_TRUE(read->GetDependentAssets()[1] == m_Manager->GetDependentAssets()[1]);
    }
    EXPECT_TRUE(TransferRoundTrips(Record(8, {9, 10})));

    // Returns each id unchanged, so remapping leaves the manager as it was and only the order of
    // visits is noted.
    struct Recorder : GenerateIDFunctor
    {
        std::vector<int32_t> seen;
        int32_t GenerateInstanceID(int32_t id, TransferMetaFlags) override
        {
            seen.push_back(id);
            return id;
        }
    } recorder;
    PPtrRemapper remapper(0, recorder);
    m_Manager->VirtualRedirectTransfer(remapper);
    // The container comes first by key, "a" with 1 and "b" with 2. Then each record gives its
    // object followed by its dependencies: 3 with 7, then 4 with 5 and 6.
    EXPECT_EQ(recorder.seen, (std::vector<int32_t>{1, 2, 3, 7, 4, 5, 6}));
}
