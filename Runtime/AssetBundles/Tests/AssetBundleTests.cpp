/*
 * Tests a bundle object without registering it: which container entries a name finds, which slice
 * of the preload table belongs to an asset, and what is left after writing, reading and remapping.
 * The lookups use indexes derived from the container and the table. MakeBundle builds them, a test
 * that fills a bundle by hand calls RebuildIndexes itself, and reading and remapping must renew
 * them, which GetPreloadData is used to check. Two structs with the field order of older data feed
 * the reading code with layouts that the current class no longer writes.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/Tests/AssetBundleTestSupport.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Serialize/StlSerializeTraits.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ObjectTransferTest.h"

using namespace AssetBundleTest;

namespace
{
class AssetBundleObjectTest : public AssetBundleFixture
{
protected:
    // The assets of the entries a name finds, in order.
    static std::vector<int32_t> Found(const AssetBundle& bundle, const char* name)
    {
        std::vector<int32_t> assets;
        // The range is half open. Equal ends mean that nothing was found, and the list comes back
        // empty.
        const AssetBundle::Range range = bundle.GetPathRange(name);
        for (auto entry = range.first; entry != range.second; ++entry)
            assets.push_back(entry->second.asset.GetInstanceID());
        return assets;
    }
};

// The layout of versions 1 and 2 of the bundle, as older data stores it.
struct StoredVersion1
{
    SharedString name;
    // Here a path leads straight to an object, with no slice, and there is no preload table at
    // all.
    std::multimap<EngineString, PPtr<Object>> container;
    PPtr<Object> mainAsset;
    // Cleared to leave the field out of the stored data altogether, which is not the same as
    // storing it empty.
    bool withContainer = true;
    bool withMainAsset = true;

    static const char* GetTypeString() { return "AssetBundle"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(name, "m_Name");
        if (withContainer)
            transfer.Transfer(container, "m_Container");
        if (withMainAsset)
            transfer.Transfer(mainAsset, "m_MainAsset");
    }
};

struct StoredVersion2
{
    SharedString name;
    dynamic_array<PPtr<Object>> preloadTable{kMemTest};
    std::multimap<EngineString, AssetInfo> container;
    AssetInfo mainAsset;
    SharedString bundleName;
    std::vector<SharedString> dependencies;
    bool streamed = false;

    static const char* GetTypeString() { return "AssetBundle"; }
    // The calls stand in stored order and must keep it. There is no compatibility number among
    // them, which is what the test of that number relies on.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(preloadTable, "m_PreloadTable");
        transfer.Transfer(container, "m_Container");
        transfer.Transfer(mainAsset, "m_MainAsset");
        transfer.Transfer(bundleName, "m_AssetBundleName");
        transfer.Transfer(dependencies, "m_Dependencies");
        transfer.Transfer(streamed, "m_IsStreamedSceneAssetBundle");
        transfer.Align();
    }
};

// Maps every id to id + 1000.
class ShiftIDs : public GenerateIDFunctor
{
public:
    // Null has to stay null; shifted like the rest, an empty reference would turn into one to the
    // object 1000.
    int32_t GenerateInstanceID(int32_t id, TransferMetaFlags) override { return id == 0 ? 0 : id + 1000; }
};
} // namespace

TEST_F(AssetBundleObjectTest, ANewBundleIsCompatibleHiddenAndSelfContained)
{
    AssetBundle* bundle = NewObject<AssetBundle>();
    m_Bundles.push_back(bundle);
    // A new bundle starts at 1, while data that lacks the number reads as 0, so the two can be
    // told apart.
    EXPECT_EQ(bundle->GetRuntimeCompatibility(), 1u);
    EXPECT_EQ(bundle->GetHideFlags(), 61u);
    EXPECT_TRUE(bundle->IsSelfContained());
    EXPECT_FALSE(bundle->IsStreamedSceneAssetBundle());
    EXPECT_EQ(bundle->GetMainAsset(), AssetInfo{});
    EXPECT_EQ(bundle->GetArchiveStorage(), nullptr);
}

TEST_F(AssetBundleObjectTest, NamesFindThePathInAnyCaseWithEitherSlashOrByItsShortForms)
{
    AssetBundle* bundle =
        MakeBundle("b", {{"assets/prefabs/hero.prefab", 10, {}}, {"assets/other.mat", 11, {}}});
    struct Case
    {
        const char* name;
        bool found;
    };
    // Four spellings of the full path match, as case and slash direction do not count; so do the
    // file name with or without its extension, in any case. A path cut off at the front, a wrong
    // extension, part of a name and wildcards find nothing.
    const Case cases[] = {
        {"assets/prefabs/hero.prefab", true},
        {"Assets/Prefabs/Hero.prefab", true},
        {"Assets\\Prefabs\\Hero.prefab", true},
        {"assets\\prefabs/hero.prefab", true},
        {"hero", true},
        {"HERO", true},
        {"Hero.PREFAB", true},
        {"hero.prefab", true},
        {"prefabs/hero.prefab", false},
        {"prefabs/hero", false},
        {"hero.mat", false},
        {"her", false},
        {"*", false},
        {"hero*", false},
        {"assets/prefabs/*.prefab", false},
        {"?ero", false},
    };
    for (const Case& c : cases)
    {
        const std::vector<int32_t> found = Found(*bundle, c.name);
        if (c.found)
            EXPECT_EQ(found, std::vector<int32_t>{10}) << c.name;
        else
            EXPECT_TRUE(found.empty()) << c.name;
    }
}

TEST_F(AssetBundleObjectTest, PathsStoredWithUpperCaseAreFoundByNoName)
{
    // Case is evened out in the name asked for, not in the stored path. A stored capital is
    // therefore out of reach even for the exact spelling, and the short forms fail with it.
    AssetBundle* bundle = MakeBundle("b", {{"Assets/Hero.prefab", 10, {}}});
    for (const char* name : {"Assets/Hero.prefab", "assets/hero.prefab", "Hero", "hero", "Hero.prefab"})
        EXPECT_TRUE(Found(*bundle, name).empty()) << name;
}

TEST_F(AssetBundleObjectTest, ShortNamesAndFileNamesGiveEveryMatchingEntryInContainerOrder)
{
    AssetBundle* bundle = MakeBundle("b", {{"assets/b/hero.mat", 11, {}},
                                           {"assets/a/hero.prefab", 10, {}},
                                           {"assets/b/hero.prefab", 12, {}},
                                           {"assets/a/hero.prefab", 13, {}}});
    // Container order: "assets/a/hero.prefab" (10, then 13: equal paths keep their insertion order),
    // "assets/b/hero.mat", "assets/b/hero.prefab".
    EXPECT_EQ(Found(*bundle, "hero"), (std::vector<int32_t>{10, 13, 11, 12}));
    // The file name stands for the first path in container order that has it, with all its entries.
    EXPECT_EQ(Found(*bundle, "hero.prefab"), (std::vector<int32_t>{10, 13}));
    // Asked for in mixed case, the range still gives the path as stored, so a caller can learn
    // from it which entry was meant.
    const AssetBundle::Range range = bundle->GetPathRange("Hero.Prefab");
    ASSERT_NE(range.first, range.second);
    EXPECT_STREQ(range.first->first.c_str(), "assets/a/hero.prefab");
}

TEST_F(AssetBundleObjectTest, AnEmptyNameFindsOnlyEmptyPathsOrShortNames)
{
    AssetBundle* plain = MakeBundle("b", {{"assets/hero.prefab", 10, {}}});
    EXPECT_TRUE(Found(*plain, "").empty());
    // A null name counts as an empty one.
    EXPECT_TRUE(Found(*plain, nullptr).empty());
    // "assets/.hidden" has nothing before its dot, so its short name is empty. The entry whose
    // whole path is empty matches as a path, and that goes before short names: 11 is found and 10
    // is not.
    AssetBundle* withEmpty = MakeBundle("c", {{"assets/.hidden", 10, {}}, {"", 11, {}}});
    EXPECT_EQ(Found(*withEmpty, ""), std::vector<int32_t>{11});
    // With no empty path in the way, the same name falls through to the empty short name.
    AssetBundle* onlyShort = MakeBundle("d", {{"assets/.hidden", 10, {}}});
    EXPECT_EQ(Found(*onlyShort, ""), std::vector<int32_t>{10});
}

TEST_F(AssetBundleObjectTest, PreloadDataIsTheAssetsSliceOfTheTable)
{
    AssetBundle* bundle = MakeBundle("b", {{"assets/a.prefab", 10, {20, 21}},
                                           {"assets/b.prefab", 11, {}},
                                           {"assets/c.prefab", 12, {22, 20, 23}},
                                           {"assets/null.prefab", 0, {24}}});
    // The 99 already in the list shows that the slice is appended and earlier content is kept. The
    // calls that return false must leave the list alone too.
    dynamic_array<int32_t> out = ToArray({99});
    EXPECT_TRUE(bundle->GetPreloadData(12, out));
    EXPECT_EQ(ToVector(out), (std::vector<int32_t>{99, 22, 20, 23}));
    EXPECT_TRUE(bundle->GetPreloadData(11, out)) << "an empty slice is still an asset of the bundle";
    EXPECT_EQ(out.size(), 4u);
    EXPECT_FALSE(bundle->GetPreloadData(0, out)) << "null assets are not entered";
    EXPECT_FALSE(bundle->GetPreloadData(55, out));
    EXPECT_EQ(ToVector(out), (std::vector<int32_t>{99, 22, 20, 23}));
}

TEST_F(AssetBundleObjectTest, TheFirstEntryOfAnAssetGivesItsSlice)
{
    // Asset 10 is entered under two paths. The container sorts "assets/a.prefab" first, so its
    // slice {20} wins although it was added second.
    AssetBundle* bundle = MakeBundle("b", {{"assets/b.prefab", 10, {21}}, {"assets/a.prefab", 10, {20}}});
    dynamic_array<int32_t> out(kMemTest);
    EXPECT_TRUE(bundle->GetPreloadData(10, out));
    EXPECT_EQ(ToVector(out), std::vector<int32_t>{20}) << "container order, not insertion order";
}

TEST_F(AssetBundleObjectTest, SlicesOutsideThePreloadTableAreReportedAndNeverReadPastIt)
{
    AssetBundle* bundle = NewObject<AssetBundle>();
    m_Bundles.push_back(bundle);
    bundle->SetName("broken");
    dynamic_array<PPtr<Object>> table(kMemTest);
    table.push_back(PPtr<Object>(20));
    table.push_back(PPtr<Object>(21));
    bundle->SetPreloadTable(table);
    // The table has two elements, so this slice, index 0 and size 2, is the one that fits. The
    // four below are cut to the part inside the table: 1 to 6 leaves element 1, and -1 to 1 leaves
    // element 0.
    bundle->AddAsset("assets/good.prefab", AssetInfo{0, 2, PPtr<Object>(10)});
    bundle->AddAsset("assets/past.prefab", AssetInfo{1, 5, PPtr<Object>(11)});
    bundle->AddAsset("assets/negative.prefab", AssetInfo{-1, 2, PPtr<Object>(12)});
    // Index plus size does not fit in 32 signed bits. A sum that wrapped round to a small or
    // negative end could pass a plain comparison with the table's size.
    bundle->AddAsset("assets/overflow.prefab", AssetInfo{0x7FFFFFFF, 0x7FFFFFFF, PPtr<Object>(13)});
    // A negative size counts as a bad slice and gives nothing, not the elements before its index.
    bundle->AddAsset("assets/negsize.prefab", AssetInfo{1, -3, PPtr<Object>(14)});
    {
        LogCapture log;
        bundle->RebuildIndexes();
        // One error sums up all four slices; they are not reported one by one.
        EXPECT_EQ(log.Count(kLogTypeError), 1u);
        EXPECT_TRUE(
            log.Contains("AssetBundle 'broken': 4 preload slices lie outside its preload table of 2"));
    }
    EXPECT_TRUE(bundle->HasInvalidPreloadSlices());

    struct Case
    {
        int32_t asset;
        std::vector<int32_t> slice;
    };
    const Case cases[] = {{10, {20, 21}}, {11, {21}}, {12, {20}}, {13, {}}, {14, {}}};
    for (const Case& c : cases)
    {
        dynamic_array<int32_t> out(kMemTest);
        // The result is true even where nothing of the slice is left: it tells whether the bundle
        // has the asset, not whether the slice was good.
        EXPECT_TRUE(bundle->GetPreloadData(c.asset, out));
        EXPECT_EQ(ToVector(out), c.slice) << c.asset;
    }
}

TEST_F(AssetBundleObjectTest, AMainAssetSliceOutsideTheTableMarksTheBundle)
{
    AssetBundle* bundle = MakeBundle("b", {{"assets/a.prefab", 10, {20}}});
    EXPECT_FALSE(bundle->HasInvalidPreloadSlices());
    // Size 2 against a table of one element. The container's own slice is still good, so the mark
    // can come from the main asset alone.
    bundle->SetMainAsset(AssetInfo{0, 2, PPtr<Object>(10)});
    LogCapture log;
    bundle->RebuildIndexes();
    EXPECT_TRUE(bundle->HasInvalidPreloadSlices());
    EXPECT_TRUE(log.Contains("main asset"));
}

TEST_F(AssetBundleObjectTest, BadSlicesReadFromDataMarkTheBundle)
{
    AssetBundle* source = MakeBundle("b", {{"assets/a.prefab", 10, {20}}});
    const dynamic_array<uint8_t> good = ObjectsTest::WriteObject(*source);
    // The one entry's preloadSize sits right after its 16-byte path "assets/a.prefab" (+ padding).
    dynamic_array<uint8_t> bad = good;
    const std::string path = "assets/a.prefab";
    const uint8_t* at = std::search(bad.begin(), bad.end(), path.begin(), path.end());
    ASSERT_NE(at, bad.end());
    // The path has 15 characters and is padded to 16. The 4 bytes after it are the preloadIndex,
    // so the preloadSize starts 20 bytes from the start of the path.
    const size_t sizeOffset = size_t(at - bad.begin()) + 16 + 4;
    int32_t size = 0;
    std::memcpy(&size, bad.data() + sizeOffset, 4);
    // Checks the assumed layout before anything is overwritten: the entry was made with one
    // preload id, so a 1 must stand here.
    ASSERT_EQ(size, 1);
    size = 1000;
    std::memcpy(bad.data() + sizeOffset, &size, 4);

    AssetBundle* read = NewObject<AssetBundle>();
    m_Bundles.push_back(read);
    // The untouched bytes are read first, to show that the mark comes from the changed size and
    // not from reading as such.
    ASSERT_TRUE(ObjectsTest::ReadObject(*read, good, false));
    EXPECT_FALSE(read->HasInvalidPreloadSlices());
    LogCapture log;
    ASSERT_TRUE(ObjectsTest::ReadObject(*read, bad, false));
    EXPECT_TRUE(read->HasInvalidPreloadSlices());
    EXPECT_EQ(log.Count(kLogTypeError), 1u);
    dynamic_array<int32_t> out(kMemTest);
    EXPECT_TRUE(read->GetPreloadData(10, out));
    // Index 0 with size 1000 is cut to the single element that the table has.
    EXPECT_EQ(ToVector(out), std::vector<int32_t>{20});
}

TEST_F(AssetBundleObjectTest, ScenePathsComeOnlyFromSceneBundles)
{
    AssetBundle* assets = MakeBundle("b", {{"assets/a.prefab", 10, {}}});
    AssetBundle::ScenePaths paths;
    assets->GetAllScenePaths(paths);
    EXPECT_TRUE(paths.empty());
    AssetBundle* scenes =
        MakeSceneBundle("s", {"Assets/Levels/B.vexel", "Assets/Levels/A.vexel", "Assets/Levels/A.vexel"});
    // The paths come in container order with repeats kept, so A is listed twice, before B.
    scenes->GetAllScenePaths(paths);
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_STREQ(paths[0].c_str(), "Assets/Levels/A.vexel");
    EXPECT_STREQ(paths[1].c_str(), "Assets/Levels/A.vexel");
    EXPECT_STREQ(paths[2].c_str(), "Assets/Levels/B.vexel");
}

TEST_F(AssetBundleObjectTest, RoundTripsThroughEveryFunctorWithTheStoredFieldOrder)
{
    // Two entries share one path, so a reader that kept one entry per path would lose asset 11.
    AssetBundle* source = MakeBundle(
        "bundle", {{"assets/x.prefab", 10, {20, 21}}, {"assets/x.prefab", 11, {22}}}, {"dep1", "dep2"});
    source->SetMainAsset(AssetInfo{0, 2, PPtr<Object>(10)});
    // Values other than the defaults of a new bundle, so a field that was skipped in reading would
    // show up below.
    source->SetRuntimeCompatibility(7);
    source->SetIsStreamedSceneAssetBundle(true);
    AssetBundle* copy = NewObject<AssetBundle>();
    AssetBundle* swapped = NewObject<AssetBundle>();
    m_Bundles.push_back(copy);
    m_Bundles.push_back(swapped);
    EXPECT_TRUE(ObjectsTest::ObjectTransferRoundTrips(*source, *copy, *swapped));
    for (AssetBundle* read : {copy, swapped})
    {
        EXPECT_EQ(read->GetRuntimeCompatibility(), 7u);
        EXPECT_STREQ(read->GetAssetBundleName().c_str(), "bundle");
        ASSERT_EQ(read->GetDependencies().size(), 2u);
        EXPECT_STREQ(read->GetDependencies()[1].c_str(), "dep2");
        EXPECT_TRUE(read->IsStreamedSceneAssetBundle());
        EXPECT_EQ(read->GetMainAsset(), (AssetInfo{0, 2, PPtr<Object>(10)}));
        ASSERT_EQ(read->GetContainer().size(), 2u);
        EXPECT_EQ(read->GetContainer().begin()->second.asset.GetInstanceID(), 10);
        dynamic_array<int32_t> out(kMemTest);
        EXPECT_TRUE(read->GetPreloadData(11, out)) << "the indexes are rebuilt after reading";
        EXPECT_EQ(ToVector(out), std::vector<int32_t>{22});
    }

    TypeTree tree(kMemTest);
    ObjectsTest::GenerateObjectTypeTree(*source, tree);
    std::vector<std::string> fields;
    // Walks the direct children of the root and not what is nested in them, which gives the stored
    // order of the bundle's own fields.
    for (TypeTreeIterator child = tree.Root().Children(); child; child = child.Next())
        fields.push_back(child.Name());
    EXPECT_EQ(fields, (std::vector<std::string>{"m_Name", "m_PreloadTable", "m_Container", "m_MainAsset",
                                                "m_RuntimeCompatibility", "m_AssetBundleName",
                                                "m_Dependencies", "m_IsStreamedSceneAssetBundle"}));
    EXPECT_EQ(tree.Root().GetNode().m_Version, 3);
}

TEST_F(AssetBundleObjectTest, ReadingDataWithoutACompatibilityNumberGivesZero)
{
    AssetBundle* source = MakeBundle("bundle", {{"assets/x.prefab", 10, {20}}});
    const dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*source);
    AssetBundle* read = NewObject<AssetBundle>();
    m_Bundles.push_back(read);
    ASSERT_TRUE(ObjectsTest::ReadObject(*read, bytes, false));
    EXPECT_EQ(read->GetRuntimeCompatibility(), 1u) << "written as 1 by a new bundle";

    // The version 2 layout has no compatibility number. The bundles read into are new and start at
    // 1, so the 0 checked below must be set by the read itself.
    StoredVersion2 stored;
    stored.name = SharedString("old");
    stored.preloadTable.push_back(PPtr<Object>(20));
    stored.container.emplace(EngineString("assets/x.prefab"), AssetInfo{0, 1, PPtr<Object>(10)});
    stored.mainAsset = AssetInfo{0, 1, PPtr<Object>(10)};
    stored.bundleName = SharedString("two");
    stored.dependencies.push_back(SharedString("dep"));
    stored.streamed = true;
    // Run in both byte orders, with a fresh bundle each time so that nothing carries over from the
    // first read.
    for (bool swap : {false, true})
    {
        AssetBundle* fresh = NewObject<AssetBundle>();
        m_Bundles.push_back(fresh);
        ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(stored, *fresh, swap));
        EXPECT_EQ(fresh->GetRuntimeCompatibility(), 0u);
        EXPECT_STREQ(fresh->GetName(), "old");
        EXPECT_STREQ(fresh->GetAssetBundleName().c_str(), "two");
        ASSERT_EQ(fresh->GetDependencies().size(), 1u);
        EXPECT_TRUE(fresh->IsStreamedSceneAssetBundle());
        dynamic_array<int32_t> out(kMemTest);
        EXPECT_TRUE(fresh->GetPreloadData(10, out));
        EXPECT_EQ(ToVector(out), std::vector<int32_t>{20});
    }
}

TEST_F(AssetBundleObjectTest, VersionOneDataBecomesEntriesWithEmptySlices)
{
    StoredVersion1 stored;
    stored.name = SharedString("v1");
    stored.container.emplace(EngineString("assets/b.prefab"), PPtr<Object>(11));
    stored.container.emplace(EngineString("assets/a.prefab"), PPtr<Object>(10));
    stored.container.emplace(EngineString("assets/a.prefab"), PPtr<Object>(12));
    stored.mainAsset = PPtr<Object>(10);

    // The target already has an entry, a preload table and a dependency, to show that reading
    // replaces the old content and does not add to it.
    AssetBundle* read = MakeBundle("pre", {{"assets/old.prefab", 5, {6}}}, {"dep"});
    ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(stored, *read));
    EXPECT_EQ(read->GetRuntimeCompatibility(), 0u);
    // Version 1 stored a bare object here. It becomes an info with an empty slice at index 0.
    EXPECT_EQ(read->GetMainAsset(), (AssetInfo{0, 0, PPtr<Object>(10)}));
    std::vector<std::pair<std::string, int32_t>> entries;
    for (const auto& entry : read->GetContainer())
    {
        EXPECT_EQ(entry.second.preloadIndex, 0);
        EXPECT_EQ(entry.second.preloadSize, 0);
        entries.emplace_back(entry.first.c_str(), entry.second.asset.GetInstanceID());
    }
    // Sorted by path, with the two equal paths in the order they were stored: 10 before 12.
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, int32_t>>{
                           {"assets/a.prefab", 10}, {"assets/a.prefab", 12}, {"assets/b.prefab", 11}}));
    dynamic_array<int32_t> out(kMemTest);
    EXPECT_FALSE(read->GetPreloadData(5, out)) << "the old container is gone";

    AssetBundle* fresh = NewObject<AssetBundle>();
    m_Bundles.push_back(fresh);
    // Now the container and main asset are missing from the data. The read must still succeed and
    // leave a new bundle with empty values.
    stored.withContainer = false;
    stored.withMainAsset = false;
    ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(stored, *fresh));
    EXPECT_TRUE(fresh->GetContainer().empty());
    EXPECT_TRUE(fresh->GetMainAsset().asset.IsNull());
    EXPECT_TRUE(fresh->GetPreloadTable().empty());
    EXPECT_TRUE(fresh->GetAssetBundleName().empty());
    EXPECT_TRUE(fresh->GetDependencies().empty());
    EXPECT_FALSE(fresh->IsStreamedSceneAssetBundle());
    EXPECT_EQ(fresh->GetRuntimeCompatibility(), 0u);
}

TEST_F(AssetBundleObjectTest, RemappingRebuildsTheAssetIndexAndKeepsTheTexts)
{
    AssetBundle* bundle = MakeBundle("name", {{"assets/a.prefab", 10, {20}}}, {"dep"});
    bundle->SetMainAsset(AssetInfo{0, 1, PPtr<Object>(10)});
    ShiftIDs shift;
    PPtrRemapper remapper(0, shift);
    // The remapper replaces ids in place: asset 10 becomes 1010 and its preload id 20 becomes
    // 1020.
    bundle->VirtualRedirectTransfer(remapper);
    dynamic_array<int32_t> out(kMemTest);
    // The index is keyed by asset id. Had it not been rebuilt, the old id 10 would still be found
    // and 1010 would not.
    EXPECT_FALSE(bundle->GetPreloadData(10, out));
    EXPECT_TRUE(bundle->GetPreloadData(1010, out));
    EXPECT_EQ(ToVector(out), std::vector<int32_t>{1020});
    EXPECT_EQ(bundle->GetMainAsset().asset.GetInstanceID(), 1010);
    // Container keys, bundle name and dependencies are text, not references, so remapping must
    // leave them as they were.
    EXPECT_STREQ(bundle->GetContainer().begin()->first.c_str(), "assets/a.prefab");
    EXPECT_STREQ(bundle->GetAssetBundleName().c_str(), "name");
    EXPECT_STREQ(bundle->GetDependencies()[0].c_str(), "dep");
}
