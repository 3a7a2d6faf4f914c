/*
 * Checks bundle loading end to end: a small archive is generated in a temporary folder, loaded
 * from a file, from memory, through a stream operation, a stream download record or a legacy
 * download, and then inspected through the bundle manager and the mounted archive. WriteBundle
 * produces the input, ExpectHeroLoads is the shared proof that a loaded bundle works, and Track
 * and Unload keep the list of bundles that TearDown still has to unload. Stream operations are
 * released twice, once for each reference a new one holds. The cache tests move the device root
 * folder into the temporary folder and destroy the caching manager before they set it back.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/Archives/ArchiveStorageWriter.h"
#include "Runtime/Archives/AssetBundleFileSystem.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromFileAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleStreamDownload.h"
#include "Runtime/AssetBundles/Tests/AssetBundleTestSupport.h"
#include "Runtime/AssetBundles/UnloadAssetBundle.h"
#include "Runtime/Archives/ArchiveStorageReader.h"
#include "Runtime/SceneLoading/SceneChangeCleanup.h"
#include "Runtime/Caching/CachingManager.h"
#include "Platform/Device/DeviceFolders.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Runtime/PersistentManager/SerializedFileWriter.h"
#include "Runtime/Utilities/StringCompare.h"
#include "TestSupport/CrashChild.h"
#include "TestSupport/DyingLocalHandler.h"
#include "TestSupport/FifoReading.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/WebRequest/WWW.h"

using namespace AssetBundleTest;

namespace
{
// What a generated bundle holds.
struct BundleSpec
{
    // Names the serialized file and, with ".resS" added, the resource file. The folder under which
    // the archive is mounted follows from it as well.
    std::string node = "CAB-hero";
    bool withBundleObject = true;
    // A bundle that reports 0 here is refused as incompatible while the compatibility checks are
    // on.
    uint32_t runtimeCompatibility = 1;
    // Makes the asset claim five preload entries although the table holds one.
    bool badSlice = false;
    CompressionType compression = kCompressionLz4;
    bool blocksInfoAtEnd = false;
    size_t resourceSize = 0; // else the resource node holds a short text
};

// Remembers loaded bundles by instance id instead of by pointer: a bundle may be gone by the time
// of TearDown, and its id then resolves to null and is skipped.
class AssetBundleLoadTest : public AssetBundleFixture
{
protected:
    // Unloads what a test left loaded, also when a failed ASSERT ended it early, before the base
    // fixture takes its own part down.
    void TearDown() override
    {
        for (int32_t id : m_Loaded)
            if (auto* bundle = static_cast<AssetBundle*>(Object::IDToPointer(id)))
                UnloadAssetBundle(*bundle, true);
        AssetBundleFixture::TearDown();
    }

    // The serialized file of a bundle: the bundle object (path id 1) naming "assets/hero.prefab"
    // (path id 2, value 42) with the preload object at path id 3 (value 7).
    dynamic_array<uint8_t> MakeSerializedFile(const BundleSpec& spec)
    {
        // The three objects exist just long enough to be written. The returned bytes are what the
        // tests work with.
        TestAsset* hero = NewObject<TestAsset>();
        hero->m_Value = 42;
        hero->SetName("hero");
        TestAsset* texture = NewObject<TestAsset>();
        texture->m_Value = 7;
        AssetBundle* bundle = NewObject<AssetBundle>();
        bundle->SetName("hero bundle");
        bundle->SetAssetBundleName("heroes");
        bundle->SetRuntimeCompatibility(spec.runtimeCompatibility);
        dynamic_array<PPtr<Object>> table(kMemTest);
        table.push_back(PPtr<Object>(texture));
        bundle->SetPreloadTable(table);
        // The slice starts at entry 0 of the preload table. With size 1 it covers the texture;
        // with size 5 it runs past the end of a table of one entry.
        bundle->AddAsset("assets/hero.prefab", AssetInfo{0, spec.badSlice ? 5 : 1, PPtr<Object>(hero)});
        {
            LogCapture quiet; // a bad slice is reported whenever the bundle is transferred
            bundle->RebuildIndexes();
            SerializedFileWriter writer;
            // Without this object the file still holds the hero and the texture, but nothing that
            // names them as a bundle.
            if (spec.withBundleObject)
                writer.AddObject(*bundle, 1);
            writer.AddObject(*hero, 2);
            writer.AddObject(*texture, 3);
            dynamic_array<uint8_t> bytes(kMemTest);
            // The path the file has once it is mounted: "archive:/CAB-hero/CAB-hero" for the
            // default node.
            const std::string name = "archive:/" + spec.node + "/" + spec.node;
            EXPECT_TRUE(writer.WriteToMemory(name.c_str(), bytes));
            // Deleted so that the objects made for writing do not live on beside the ones a test
            // loads from the file.
            Object::DeleteObjectInternal(bundle);
            Object::DeleteObjectInternal(hero);
            Object::DeleteObjectInternal(texture);
            return bytes;
        }
    }

    // An archive file holding the bundle's serialized file and a plain resource file.
    std::string WriteBundle(const std::string& name, const BundleSpec& spec, uint32_t* crc = nullptr)
    {
        const dynamic_array<uint8_t> serialized = MakeSerializedFile(spec);
        static const char kResource[] = "resource bytes";
        std::string resource(kResource, sizeof(kResource));
        // The text and its terminator make 15 bytes, so a resourceSize of 15 or less adds nothing.
        // Above that, the filler is the same on each run: i = 0 gives byte 0, i = 1 gives 131, and
        // i = 97 gives 12707 + 1 = 12708, which is 164 in the low eight bits.
        for (size_t i = 0; resource.size() < spec.resourceSize; ++i)
            resource.push_back(char(i * 131 + i / 97));
        const std::string resourcePath = spec.node + ".resS";
        // The serialized file comes first because the first node chooses the mount folder.
        const ArchiveFileSource files[] = {
            {spec.node.c_str(), serialized.data(), serialized.size(), kNodeSerializedFile},
            {resourcePath.c_str(), resource.data(), resource.size(), 0},
        };
        ArchiveWriteOptions options;
        options.compression = spec.compression;
        options.blocksInfoAtEnd = spec.blocksInfoAtEnd;
        options.chunkSize = 1024;
        const std::string path = m_Temp / name;
        uint32_t written = 0;
        EXPECT_TRUE(WriteArchiveFile(path.c_str(), files, 2, options, &written));
        if (crc != nullptr)
            *crc = written;
        return path;
    }

    // A file that cannot be opened gives an empty vector, the same as an empty file. A test that
    // compares two results should therefore make sure that one of them is not empty.
    static std::vector<uint8_t> ReadAll(const std::string& path)
    {
        std::vector<uint8_t> bytes;
        FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr)
            return bytes;
        // An int rather than a char, so that the byte 0xFF, read as 255, is not mistaken for the
        // negative EOF.
        int c;
        while ((c = std::fgetc(file)) != EOF)
            bytes.push_back(uint8_t(c));
        std::fclose(file);
        return bytes;
    }

    // Runs a file load with the operation kept, so that its error can be read.
    struct FileLoad
    {
        int32_t bundle;
        int32_t error;
        std::string message;
    };
    // A crc of 0 means that no checksum is expected. The bundle is tracked here, so callers need
    // not do it; a refused load gives bundle 0 and leaves its reason in error and message.
    FileLoad LoadFile(const std::string& path, uint32_t crc = 0, bool compatibilityChecks = true)
    {
        auto* operation = SK_NEW(AssetBundleLoadFromFileAsyncOperation, kMemTest)(kMemTest, path.c_str());
        operation->SetPath(path.c_str(), 0);
        operation->SetExpectedCRC(crc);
        if (!compatibilityChecks)
            operation->DisableCompatibilityChecks();
        operation->LoadFromFileSynchronously();
        // Copied out before the release below, since the operation and its message may be gone
        // after it.
        FileLoad result{operation->GetAssetBundleInstanceID(), operation->GetError(),
                        operation->GetErrorMessage().c_str()};
        operation->Release();
        Track(result.bundle);
        return result;
    }

    // Returns the id it was given, so that a load can be wrapped in place. The 0 of a failed load
    // is not recorded.
    int32_t Track(int32_t bundle)
    {
        if (bundle != 0)
            m_Loaded.push_back(bundle);
        return bundle;
    }

    // A failed ASSERT in here ends this helper and not the test that called it, so the test runs
    // on with the failure recorded.
    void Unload(int32_t bundle, bool unloadAllObjects = true)
    {
        auto* object = static_cast<AssetBundle*>(Object::IDToPointer(bundle));
        ASSERT_NE(object, nullptr);
        UnloadAssetBundle(*object, unloadAllObjects);
        m_Loaded.erase(std::remove(m_Loaded.begin(), m_Loaded.end(), bundle), m_Loaded.end());
    }

    // The hero asset through the manager; its preload object must be loaded with it.
    void ExpectHeroLoads(int32_t bundleID)
    {
        auto* bundle = static_cast<AssetBundle*>(Object::IDToPointer(bundleID));
        ASSERT_NE(bundle, nullptr);
        EXPECT_STREQ(bundle->GetAssetBundleName().c_str(), "heroes");
        {
            // The read lock covers just the lookup and ends with this block, so the asset below is
            // not loaded while it is held.
            ReadWriteLock::AutoReadLock lock(Manager().GetLock());
            EXPECT_EQ(Manager().FindBundleByName("heroes"), bundle);
        }
        // The container knows the asset as "assets/hero.prefab", while the request is for "Hero":
        // the lookup must manage without the folder, the extension and the exact case.
        auto* hero =
            static_cast<TestAsset*>(LoadAssetFromBundle(*bundle, "Hero", *TestAsset::GetTypeStatic()));
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(hero->m_Value, 42);
        dynamic_array<int32_t> preload(kMemTest);
        ASSERT_TRUE(bundle->GetPreloadData(hero->GetInstanceID(), preload));
        ASSERT_EQ(preload.size(), 1u);
        // Looked up by id without a load of its own, so a null here means that loading the hero
        // did not bring its preload object along.
        auto* texture = static_cast<TestAsset*>(Object::IDToPointer(preload[0]));
        ASSERT_NE(texture, nullptr) << "loaded with the asset";
        EXPECT_EQ(texture->m_Value, 7);
    }

    // Asks which handler would serve a "mem:/" path. The file itself need not exist, as the
    // handler's name alone gives the answer.
    static bool IsMemoryFileSystemMounted()
    {
        return std::string(GetFileSystem()->FindHandler("mem:/probe").GetName()) == "Memory";
    }

    std::vector<int32_t> m_Loaded;
};
} // namespace

TEST_F(AssetBundleLoadTest, AGeneratedBundleLoadsFromItsFileWithItsObjects)
{
    // Both positions of the block information must load alike. The second round also depends on
    // the first unload being complete, because it mounts the same node names again.
    for (bool atEnd : {false, true})
    {
        BundleSpec spec;
        spec.blocksInfoAtEnd = atEnd;
        const std::string path = WriteBundle(atEnd ? "end.bundle" : "front.bundle", spec);
        const int32_t bundle = Track(LoadAssetBundleFromFile(path.c_str(), 0, 0));
        ASSERT_NE(bundle, 0);
        ExpectHeroLoads(bundle);
        EXPECT_TRUE(FileExists(EngineString("archive:/CAB-hero/CAB-hero.resS")));
        Unload(bundle);
        EXPECT_FALSE(FileExists(EngineString("archive:/CAB-hero/CAB-hero.resS")));
        // Taken after Unload has returned and held until the end of the round; nothing else in the
        // round needs the manager.
        ReadWriteLock::AutoReadLock lock(Manager().GetLock());
        EXPECT_EQ(Manager().FindBundleByName("heroes"), nullptr);
    }
}

// A bundle nobody unloads goes when the engine stops: its archive is no longer mounted after a
// restart, and its memory is released.
TEST_F(AssetBundleLoadTest, TheEngineStopUnloadsTheBundlesLeftLoaded)
{
    const std::string path = WriteBundle("left.bundle", BundleSpec());
    // Deliberately not passed to Track: the engine restart below has to unload this bundle, not
    // TearDown.
    const int32_t bundle = LoadAssetBundleFromFile(path.c_str(), 0, 0);
    ASSERT_NE(bundle, 0);
    ASSERT_TRUE(FileExists(EngineString("archive:/CAB-hero/CAB-hero.resS")));
    // Restarts the engine. The unload comes from UnloadLoadedAssetBundles, which is registered to
    // run before the world is destroyed and is called again by StopAssetBundles.
    ASSERT_TRUE(StartTestEngine(kEngineLevelServices, &RegisterTestClasses));
    EXPECT_EQ(Object::IDToPointer(bundle), nullptr);
    EXPECT_FALSE(GetAssetBundleFileSystem().IsRegistered());
    EXPECT_FALSE(FileExists(EngineString("archive:/CAB-hero/CAB-hero.resS")));
}

// The two ways a loaded bundle can go without an unload: the world's teardown, which deletes every
// object under the object lock, and a direct deletion. Either way its archive is released once,
// outside the object lock: the test keeps a reference of its own to see the bundle's go.
TEST_F(AssetBundleLoadTest, ABundleDeletedWithoutAnUnloadReleasesItsArchive)
{
    const std::string path = WriteBundle("deleted.bundle", BundleSpec());
    // The direct deletion comes first because its round loads the file once more at the end, while
    // the other round ends with the world destroyed.
    for (bool byTheWorld : {false, true})
    {
        SCOPED_TRACE(byTheWorld ? "the world's teardown" : "a direct deletion");
        LogCapture log;
        const int32_t id = LoadAssetBundleFromFile(path.c_str(), 0, 0);
        auto* bundle = static_cast<AssetBundle*>(Object::IDToPointer(id));
        ASSERT_NE(bundle, nullptr);
        ArchiveStorageReader* archive = bundle->GetArchiveStorage();
        ASSERT_NE(archive, nullptr);
        // This extra reference keeps the reader alive after the bundle has gone, so that its count
        // can still be read below.
        archive->AddRef();
        const int32_t held = archive->GetRefCount(); // the bundle's, the mount's and the test's
        if (byTheWorld)
        {
            // The registered callback unloads the bundle before the objects are deleted. That
            // drops the bundle's and the mount's references and leaves just the test's.
            DestroyWorld();
            EXPECT_EQ(archive->GetRefCount(), 1) << "unloaded before the objects were deleted";
        }
        else
        {
            Object::DeleteObjectInternal(bundle);
            // The deletion leaves the count untouched: the references wait until
            // ReleaseDeferredAssetBundleArchives takes them, outside the object lock. In the
            // running player that call is part of the stream-downloads step.
            EXPECT_EQ(archive->GetRefCount(), held) << "not released under the object lock";
            // Answers how many archives it released: 1 for this bundle, then 0, because nothing is
            // left waiting.
            EXPECT_EQ(ReleaseDeferredAssetBundleArchives(), 1u);
            EXPECT_EQ(ReleaseDeferredAssetBundleArchives(), 0u) << "released once";
            EXPECT_EQ(archive->GetRefCount(), 1);
        }
        EXPECT_EQ(Object::IDToPointer(id), nullptr);
        EXPECT_FALSE(GetAssetBundleFileSystem().IsRegistered());
        EXPECT_FALSE(FileExists(EngineString("archive:/CAB-hero/CAB-hero.resS")));
        {
            ReadWriteLock::AutoReadLock lock(Manager().GetLock());
            EXPECT_EQ(Manager().FindBundleByName("heroes"), nullptr);
        }
        // The test's own reference goes last, after the checks that read the archive's count.
        archive->Release();
        EXPECT_EQ(log.Count(kLogTypeError), 0u);
        if (!byTheWorld)
        {
            // The same file loads again: nothing of the first load is left mounted or registered.
            const int32_t again = Track(LoadAssetBundleFromFile(path.c_str(), 0, 0));
            ASSERT_NE(again, 0);
            ExpectHeroLoads(again);
            Unload(again);
        }
    }
}

TEST_F(AssetBundleLoadTest, UnloadingKeepsTheLoadedObjectsOnlyWhenAskedTo)
{
    const std::string path = WriteBundle("objects.bundle", BundleSpec());
    // Keeping the objects is tried first. That round destroys them itself at its end, so the
    // second round starts without leftovers.
    for (bool unloadAllObjects : {false, true})
    {
        const int32_t bundle = Track(LoadAssetBundleFromFile(path.c_str(), 0, 0));
        ASSERT_NE(bundle, 0);
        ExpectHeroLoads(bundle);
        auto* bundleObject = static_cast<AssetBundle*>(Object::IDToPointer(bundle));
        auto* hero = LoadAssetFromBundle(*bundleObject, "hero", *TestAsset::GetTypeStatic());
        ASSERT_NE(hero, nullptr);
        dynamic_array<int32_t> preload(kMemTest);
        ASSERT_TRUE(bundleObject->GetPreloadData(hero->GetInstanceID(), preload));
        // The ids are noted before the unload, because afterwards there is no bundle left to ask
        // for its preload data.
        const int32_t loaded[] = {hero->GetInstanceID(), preload[0]};

        LogCapture log;
        Unload(bundle, unloadAllObjects);
        EXPECT_EQ(Object::IDToPointer(bundle), nullptr);
        // One comparison serves both rounds: with unloadAllObjects the ids must resolve to null,
        // without it they must still resolve.
        for (int32_t id : loaded)
            EXPECT_EQ(Object::IDToPointer(id) != nullptr, !unloadAllObjects)
                << "unload all " << unloadAllObjects;
        EXPECT_EQ(log.Count(kLogTypeError), 0u);
        if (unloadAllObjects)
            continue;
        // The objects kept live on without their file, which may be loaded again beside them.
        EXPECT_EQ(static_cast<TestAsset*>(Object::IDToPointer(loaded[0]))->m_Value, 42);
        const int32_t again = Track(LoadAssetBundleFromFile(path.c_str(), 0, 0));
        ASSERT_NE(again, 0);
        Object* second = LoadAssetFromBundle(*static_cast<AssetBundle*>(Object::IDToPointer(again)), "hero",
                                             *TestAsset::GetTypeStatic());
        ASSERT_NE(second, nullptr);
        // The kept hero still occupies its instance id, so the hero of the second load must be a
        // new object with another id.
        EXPECT_NE(second->GetInstanceID(), loaded[0]);
        Unload(again);
        // The kept objects no longer belong to a loaded bundle, so no unload would remove them.
        for (int32_t id : loaded)
            DestroyObjectImmediate(Object::IDToPointer(id));
        EXPECT_EQ(log.Count(kLogTypeError), 0u);
    }

    // A bundle that has no archive (any more) is refused.
    AssetBundle* empty = MakeBundle("empty", {});
    LogCapture log;
    // This bundle was made in memory and not loaded from an archive, so there is nothing to unload
    // and the call reports that.
    UnloadAssetBundle(*empty, true);
    EXPECT_TRUE(log.Contains("Resource file has already been unloaded."));
}

TEST_F(AssetBundleLoadTest, TheCRCIsCheckedOnlyWhenOneIsExpected)
{
    BundleSpec spec;
    spec.compression = kCompressionNone;
    uint32_t crc = 0;
    const std::string path = WriteBundle("crc.bundle", spec, &crc);
    const std::vector<uint8_t> bytes = ReadAll(path);
    // An expected CRC of 0 switches the check off, so a written CRC of 0 would make the
    // comparisons below meaningless.
    ASSERT_NE(crc, 0u) << "the writer keeps the CRC with the block information in front";

    // Flipping the lowest bit gives a value that is sure to differ: 0x1234 becomes 0x1235, and
    // 0x1235 becomes 0x1234.
    const FileLoad wrong = LoadFile(path, crc ^ 1);
    EXPECT_EQ(wrong.bundle, 0);
    EXPECT_EQ(wrong.error, kAssetBundleLoadInvalidCRC);
    char expected[256];
    // The message prints both values as lower-case hexadecimal without a prefix, the provided one
    // first and the calculated one second.
    std::snprintf(expected, sizeof(expected),
                  "CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle '%s'",
                  crc ^ 1, crc, path.c_str());
    EXPECT_EQ(wrong.message, expected);

    const FileLoad right = LoadFile(path, crc);
    ASSERT_NE(right.bundle, 0) << right.message;
    // Unloaded before the next load, which would otherwise be refused because the same files are
    // already loaded.
    Unload(right.bundle);
    const FileLoad unchecked = LoadFile(path, 0);
    EXPECT_NE(unchecked.bundle, 0);
}

TEST_F(AssetBundleLoadTest, LoadingTheSameBundleTwiceIsRefused)
{
    const std::string path = WriteBundle("twice.bundle", BundleSpec());
    const FileLoad first = LoadFile(path);
    ASSERT_NE(first.bundle, 0);
    LogCapture log;
    const FileLoad second = LoadFile(path);
    EXPECT_EQ(second.bundle, 0);
    EXPECT_EQ(second.error, kAssetBundleLoadAlreadyLoaded);
    EXPECT_EQ(second.message,
              "The AssetBundle '" + path +
                  "' can't be loaded because another AssetBundle with the same files is already "
                  "loaded.");
    EXPECT_TRUE(log.Contains(second.message)) << "the error is logged";
    // The refusal must not have touched the first bundle, which still has to be found by name and
    // hand out its objects.
    ExpectHeroLoads(first.bundle);
}

TEST_F(AssetBundleLoadTest, ABundleWithoutItsObjectGetsAnEmptyOneThatIsTooOld)
{
    BundleSpec spec;
    spec.withBundleObject = false;
    const std::string path = WriteBundle("bare.bundle", spec);
    // The loader supplies an empty bundle object when the file has none. Its runtime compatibility
    // is 0, and that is what the check turns down.
    const FileLoad checked = LoadFile(path);
    EXPECT_EQ(checked.bundle, 0);
    EXPECT_EQ(checked.error, kAssetBundleLoadIncompatible);
    EXPECT_EQ(checked.message,
              "The AssetBundle '" + path +
                  "' could not be loaded because it is not compatible with this newer version of "
                  "the Vexel runtime. Rebuild the AssetBundle to fix this error.");

    // The same file loads once the checks are off. This also proves the clean-up after the
    // refusal: had the archive stayed mounted, the load would fail as already loaded.
    const FileLoad unchecked = LoadFile(path, 0, false);
    ASSERT_NE(unchecked.bundle, 0) << "the refused load left nothing behind";
    auto* bundle = static_cast<AssetBundle*>(Object::IDToPointer(unchecked.bundle));
    EXPECT_TRUE(bundle->GetContainer().empty());
    EXPECT_EQ(bundle->GetRuntimeCompatibility(), 0u);
}

TEST_F(AssetBundleLoadTest, SlicesOutsideThePreloadTableMakeTheBundleInvalid)
{
    BundleSpec spec;
    spec.badSlice = true;
    const std::string path = WriteBundle("forged.bundle", spec);
    LogCapture log;
    const FileLoad load = LoadFile(path);
    EXPECT_EQ(load.bundle, 0);
    EXPECT_EQ(load.error, kAssetBundleLoadNotAValidBundle);
    EXPECT_EQ(load.message, "The '" + path + "' file is not a valid AssetBundle.");
    EXPECT_FALSE(FileExists(EngineString("archive:/CAB-hero/CAB-hero"))) << "unmounted again";
    // The refusal comes after the archive was mounted and its serialized file opened, so both
    // steps have to be undone: the mount and the stream in the persistent manager.
    EXPECT_FALSE(GetPersistentManagerInstance()->IsStreamLoaded("archive:/CAB-hero/CAB-hero"));

    // The same bytes arriving as a download.
    const std::vector<uint8_t> bytes = ReadAll(path);
    auto* operation = SK_NEW(AssetBundleLoadFromStreamAsyncOperation, kMemTest)(kMemTest, "download");
    operation->SetUseConversionThread(true);
    // Feeding and ending succeed, since conversion does not look at preload slices. The bad slice
    // shows when the bundle object is read, in LoadArchiveAndCreateBundle.
    ASSERT_TRUE(operation->FeedData(bytes.data(), bytes.size()));
    ASSERT_TRUE(operation->EndOfData());
    EXPECT_FALSE(operation->LoadArchiveAndCreateBundle());
    EXPECT_EQ(operation->GetError(), kAssetBundleLoadNotAValidBundle);
    EXPECT_EQ(operation->GetAssetBundleInstanceID(), 0);
    // Two releases, one for the operation's own first reference and one for its creator's. The
    // temporary storage must be gone after them, which the last check confirms.
    operation->Release();
    operation->Release();
    EXPECT_FALSE(IsMemoryFileSystemMounted());
}

TEST_F(AssetBundleLoadTest, TheFirstNodeChoosesTheMountFolder)
{
    struct Case
    {
        const char* node;
        const char* file;
    };
    // For these nodes, "CAB-level" serves as both folder and file,
    // "BuildPlayer-Level.sharedAssets" gives a folder without the extension, and "plainfile" gets
    // no folder and lies at the root of the archive file system.
    const Case cases[] = {
        {"CAB-level", "archive:/CAB-level/CAB-level"},
        {"BuildPlayer-Level.sharedAssets", "archive:/BuildPlayer-Level/BuildPlayer-Level.sharedAssets"},
        {"plainfile", "archive:/plainfile"},
    };
    for (const Case& c : cases)
    {
        BundleSpec spec;
        spec.node = c.node;
        const std::string path = WriteBundle(std::string(c.node) + ".bundle", spec);
        const FileLoad load = LoadFile(path);
        ASSERT_NE(load.bundle, 0) << c.node << ": " << load.message;
        EXPECT_TRUE(GetPersistentManagerInstance()->IsStreamLoaded(c.file)) << c.node;
        // Unloaded within the round, so that each case starts with no other bundle mounted.
        Unload(load.bundle);
    }
}

TEST_F(AssetBundleLoadTest, AStreamFedInRandomPiecesLoadsOnAndOffTheConversionThread)
{
    const std::vector<uint8_t> bytes = ReadAll(WriteBundle("stream.bundle", BundleSpec()));
    // The fixed seed gives the same piece sizes on each run, so a failure can be repeated.
    std::mt19937 random(1234);
    for (bool thread : {false, true})
    {
        auto* operation = SK_NEW(AssetBundleLoadFromStreamAsyncOperation, kMemTest)(kMemTest, "stream");
        operation->SetUseConversionThread(thread);
        size_t position = 0;
        bool fed = true;
        while (position < bytes.size() && fed)
        {
            // Pieces are 1 to 700 bytes long and cut to what is left: with 50 bytes remaining, a
            // drawn size of 300 becomes 50. Block and header borders thus fall inside pieces at
            // varying places.
            const size_t piece = std::min(bytes.size() - position, size_t(1 + random() % 700));
            fed = operation->FeedData(bytes.data() + position, piece);
            position += piece;
        }
        EXPECT_TRUE(fed);
        EXPECT_TRUE(operation->EndOfData()) << operation->GetErrorMessage().c_str();
        // Conversion accounts for progress up to 0.9. The last tenth belongs to making the bundle,
        // hence 1.0 after LoadArchiveAndCreateBundle.
        EXPECT_FLOAT_EQ(operation->GetProgress(), 0.9f);
        ASSERT_TRUE(operation->LoadArchiveAndCreateBundle()) << operation->GetErrorMessage().c_str();
        EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
        const int32_t bundle = Track(operation->GetAssetBundleInstanceID());
        // The operation goes before the bundle is used: the bundle must keep its archive and its
        // backing folder alive without it.
        operation->Release();
        operation->Release();
        ExpectHeroLoads(bundle);
        auto* object = static_cast<AssetBundle*>(Object::IDToPointer(bundle));
        // Kept as a string of its own, because the path is needed after the bundle has been
        // unloaded.
        const EngineString folder = object->GetBackingFilePath();
        // The folder is named after the archive's first node, plus 32 hex digits.
        EXPECT_TRUE(BeginsWith(folder.c_str(), "mem:/CAB-hero")) << folder.c_str();
        // "mem:/CAB-hero" has 13 characters, so the whole path has 45.
        EXPECT_EQ(folder.size(), std::strlen("mem:/CAB-hero") + 32) << folder.c_str();
        EXPECT_TRUE(FileExists(folder + "/__data"));
        EXPECT_TRUE(IsMemoryFileSystemMounted());
        Unload(bundle);
        EXPECT_FALSE(FileExists(folder + "/__data")) << "the backing folder goes with the bundle";
        EXPECT_FALSE(IsMemoryFileSystemMounted()) << "its use of the memory file system ends with it";
    }
}

TEST_F(AssetBundleLoadTest, ABundleInMemoryLoadsAndAWrongCRCRefusesIt)
{
    uint32_t crc = 0;
    const std::vector<uint8_t> bytes = ReadAll(WriteBundle("memory.bundle", BundleSpec(), &crc));
    {
        LogCapture log;
        // The CRC comes from the writer, so adding 1 is enough for a mismatch. A refused load
        // returns 0 and gives its reason in the log.
        EXPECT_EQ(LoadAssetBundleFromMemory(bytes.data(), bytes.size(), crc + 1, "in memory"), 0);
        EXPECT_TRUE(log.Contains("CRC Mismatch. Provided"));
        EXPECT_FALSE(IsMemoryFileSystemMounted()) << "the refused load's folder is gone";
    }
    const int32_t bundle = Track(LoadAssetBundleFromMemory(bytes.data(), bytes.size(), crc, "in memory"));
    ASSERT_NE(bundle, 0);
    ExpectHeroLoads(bundle);
}

TEST_F(AssetBundleLoadTest, BytesThatAreNoBundleAreRefused)
{
    const std::string text = m_Temp / "text.bundle";
    FILE* file = std::fopen(text.c_str(), "wb");
    std::fputs("this is no archive at all", file);
    std::fclose(file);
    LogCapture log;
    // Four kinds of bad input follow: a readable file with the wrong content, a path that does not
    // exist, an archive cut in the middle, and one cut after ten bytes. The result is the same for
    // each, bundle 0.
    const FileLoad load = LoadFile(text);
    EXPECT_EQ(load.bundle, 0);
    EXPECT_EQ(LoadFile(m_Temp / "missing.bundle").bundle, 0);

    const std::vector<uint8_t> bytes = ReadAll(WriteBundle("cut.bundle", BundleSpec()));
    // The first half starts like a proper archive, so the lack of the remaining data is what has
    // to be noticed.
    EXPECT_EQ(LoadAssetBundleFromMemory(bytes.data(), bytes.size() / 2, 0, "cut"), 0);
    EXPECT_EQ(LoadAssetBundleFromMemory(bytes.data(), 10, 0, "ten bytes"), 0);
}

TEST_F(AssetBundleLoadTest, AFifoIsRefusedWithoutWaitingForAWriter)
{
    const std::string path = m_Temp / "fifo.bundle";
    ASSERT_TRUE(MakeFifo(path));
    LogCapture log;
    // Starts with bundle 1, a value that a refused load does not give, so the later check for 0
    // also proves that the load ran and stored its result.
    FileLoad load{1, 0, ""};
    // Opening a FIFO for reading normally blocks until a writer appears. The loader has to find
    // out the file's type without falling into that wait.
    EXPECT_TRUE(ReturnsWithoutWaitingOnFifo(path, [&] { load = LoadFile(path); }));
    EXPECT_EQ(load.bundle, 0);
    EXPECT_TRUE(log.Contains("Refused to read '" + path + "': it is a FIFO, not a regular file"));
    EXPECT_TRUE(log.Contains("Unable to open archive file: " + path));
}

TEST_F(AssetBundleLoadTest, AnArchiveWithoutSerializedFilesIsNoBundle)
{
    static const char kText[] = "only a resource";
    const ArchiveFileSource files[] = {{"CAB-text.resS", kText, sizeof(kText), 0}};
    const std::string path = m_Temp / "resources.bundle";
    ASSERT_TRUE(WriteArchiveFile(path.c_str(), files, 1));
    LogCapture log;
    const FileLoad load = LoadFile(path);
    EXPECT_EQ(load.bundle, 0);
    // Loading from a file has a code of its own for this case, while the converter below reports
    // the same archive as not a valid bundle.
    EXPECT_EQ(load.error, kAssetBundleLoadNoSerializedData);
    EXPECT_EQ(load.message,
              "The AssetBundle '" + path + "' can't be loaded because it doesn't have serialized data.");

    // Through the converter the node list is checked as soon as it is known.
    const std::vector<uint8_t> bytes = ReadAll(path);
    auto* operation = SK_NEW(AssetBundleLoadFromStreamAsyncOperation, kMemTest)(kMemTest, "resources");
    // The refusal may come from FeedData or from EndOfData, and either is accepted. When FeedData
    // already refuses, the && skips EndOfData.
    EXPECT_FALSE(operation->FeedData(bytes.data(), bytes.size()) && operation->EndOfData());
    EXPECT_EQ(operation->GetError(), kAssetBundleLoadNotAValidBundle);
    operation->Release();
    operation->Release();
}

TEST_F(AssetBundleLoadTest, EveryCodeHasItsText)
{
    // The texts are compared with "%s" still in them, since the name is filled in later. Code -1
    // is not one of the numbered errors and gets the text of code 10.
    const struct
    {
        int32_t code;
        const char* text;
    } cases[] = {
        {1, "Cancelled loading AssetBundle '%s'."},
        {2, "AssetBundle '%s' has invalid crc!"},
        {3, "Failed to initialize cache for the AssetBundle '%s'."},
        {4, "The '%s' file is not a valid AssetBundle."},
        {5, "The AssetBundle '%s' can't be loaded because it doesn't have serialized data."},
        {6, "The AssetBundle '%s' can't be loaded because it was not built with the right version or build "
            "target."},
        {7, "The AssetBundle '%s' can't be loaded because another AssetBundle with the same files is already "
            "loaded."},
        {8, "Failed to read data for the AssetBundle '%s'."},
        {9, "Failed to decompress data for the AssetBundle '%s'."},
        {10, "The AssetBundle '%s' can't be loaded because of internal error."},
        {-1, "The AssetBundle '%s' can't be loaded because of internal error."},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(GetAssetBundleLoadErrorText(c.code), c.text) << c.code;

    auto* operation = SK_NEW(AssetBundleLoadFromStreamAsyncOperation, kMemTest)(kMemTest, "name");
    EXPECT_FALSE(operation->IsDone());
    // An error alone makes the operation done. The second SetError must change neither the code
    // nor the message.
    operation->SetError(kAssetBundleLoadReadFailed);
    operation->SetError(kAssetBundleLoadCancelled, "ignored: the first error wins");
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(operation->GetError(), kAssetBundleLoadReadFailed);
    // Setting an error without a text takes the text of its code and puts the operation's name in
    // place of "%s".
    EXPECT_STREQ(operation->GetErrorMessage().c_str(), "Failed to read data for the AssetBundle 'name'.");
    EXPECT_FALSE(operation->FeedData("x", 1)) << "no more data after an error";
    operation->Release();
    operation->Release();
}

namespace
{
// Feeds the bytes in pieces of 1 to 900 and marks the one that reaches the end as last. For 1000
// bytes cut into 900 and 100, the second call has 900 + 100 == 1000 and passes true. The bytes
// must not be empty: the loop would not run, and the record would not learn of its end.
void FeedInRandomPieces(AssetBundleStreamDownload& stream, const std::vector<uint8_t>& bytes, uint32_t seed)
{
    std::mt19937 random(seed);
    size_t position = 0;
    while (position < bytes.size())
    {
        const size_t piece = std::min(bytes.size() - position, size_t(1 + random() % 900));
        stream.Feed(bytes.data() + position, piece, position + piece == bytes.size());
        position += piece;
    }
}
} // namespace

TEST_F(AssetBundleLoadTest, AStreamedDownloadIsDoneTheFrameAfterItsLastBytesAndLoadsLikeAFile)
{
    const std::vector<uint8_t> bytes = ReadAll(WriteBundle("download.bundle", BundleSpec()));
    auto* stream = SK_NEW(AssetBundleStreamDownload, kMemFile)("https://cdn.test/download.bundle?v=1",
                                                               Hash128(), 0, false, nullptr);
    // The record now has two references, the list's from construction and this one. The step gives
    // up the first, so this one keeps the pointer valid until the end of the test.
    stream->AddRef(); // the download's reference
    EXPECT_EQ(AssetBundleStreamDownload::GetStreamDownloadCount(), 1u);
    FeedInRandomPieces(*stream, bytes, 77);
    EXPECT_EQ(stream->GetBytesFed(), bytes.size());
    EXPECT_FALSE(stream->HasError()) << stream->GetErrorText().c_str();
    // Feed sets m_ReceivedAll, but m_Done is set by FinishLocked, which has not run yet. Until
    // then the instance id is 0 although the data is complete.
    EXPECT_FALSE(stream->IsDone()) << "done only in the next frame's step";
    EXPECT_EQ(stream->GetAssetBundleInstanceID(), 0);

    // Marks the record done, takes it out of the list and drops the list's reference, leaving the
    // test's.
    AssetBundleStreamDownload::UpdateStreamDownloads();
    EXPECT_TRUE(stream->IsDone());
    EXPECT_EQ(AssetBundleStreamDownload::GetStreamDownloadCount(), 0u);
    const int32_t bundle = Track(stream->GetAssetBundleInstanceID());
    ASSERT_NE(bundle, 0);
    // The second call finds m_BundleLoaded set and returns the stored id instead of loading again.
    EXPECT_EQ(stream->GetAssetBundleInstanceID(), bundle) << "the bundle is made once";
    ExpectHeroLoads(bundle);
    stream->Release();
}

TEST_F(AssetBundleLoadTest, AStreamedDownloadWhoseFirstBytesAreRefusedIsDoneAtOnceWithTheError)
{
    // No AddRef here, so the list's reference is the only one and the record lives exactly as long
    // as it is listed.
    auto* stream = SK_NEW(AssetBundleStreamDownload, kMemFile)("junk", Hash128(), 0, false, nullptr);
    std::vector<uint8_t> junk(4096, 0x5A);
    {
        LogCapture quiet;
        // The refusal may surface in this call or in the next one. Either way the error is set
        // once both have returned, which is all the checks below rely on.
        stream->Feed(junk.data(), junk.size(), false);
        stream->Feed(junk.data(), junk.size(), true);
    }
    EXPECT_TRUE(stream->HasError());
    EXPECT_TRUE(stream->IsDone());
    EXPECT_FALSE(stream->GetErrorText().empty());
    EXPECT_EQ(stream->GetAssetBundleInstanceID(), 0);
    // A failed stream stays listed until shutdown; the step leaves it alone.
    AssetBundleStreamDownload::UpdateStreamDownloads();
    EXPECT_EQ(AssetBundleStreamDownload::GetStreamDownloadCount(), 1u);
    // Drops the only reference and so frees the record; the pointer must not be used after this.
    AssetBundleStreamDownload::ReleaseAllStreamDownloads();
    EXPECT_EQ(AssetBundleStreamDownload::GetStreamDownloadCount(), 0u);
}

TEST_F(AssetBundleLoadTest, AStreamedDownloadOutlivesItsDownloadUntilTheListLetsGo)
{
    const std::vector<uint8_t> bytes = ReadAll(WriteBundle("released.bundle", BundleSpec()));
    auto* stream = SK_NEW(AssetBundleStreamDownload, kMemFile)("released", Hash128(), 0, false, nullptr);
    stream->AddRef();
    stream->Feed(bytes.data(), bytes.size() / 2, false);
    // The count goes from two to one. The list's reference remains, which is why the record can
    // still be asked below.
    stream->Release(); // the download goes away first
    EXPECT_EQ(AssetBundleStreamDownload::GetStreamDownloadCount(), 1u);
    EXPECT_FALSE(stream->IsDone());
    // FinishLocked answers false while m_ReceivedAll is unset, so the half-fed record keeps its
    // place and its reference.
    AssetBundleStreamDownload::UpdateStreamDownloads(); // not all bytes: it stays
    EXPECT_EQ(AssetBundleStreamDownload::GetStreamDownloadCount(), 1u);
    AssetBundleStreamDownload::ReleaseAllStreamDownloads();
    EXPECT_EQ(AssetBundleStreamDownload::GetStreamDownloadCount(), 0u);
}

TEST_F(AssetBundleLoadTest, WaitingForAStreamedDownloadFinishesItWhenTheLastBytesArriveOnAnotherThread)
{
    const std::vector<uint8_t> bytes = ReadAll(WriteBundle("waited.bundle", BundleSpec()));
    auto* stream = SK_NEW(AssetBundleStreamDownload, kMemFile)("waited", Hash128(), 0, false, nullptr);
    stream->AddRef();
    // The feeder borrows the record and the bytes by reference, so both must outlive it; the join
    // below sees to that.
    std::thread feeder([&] { FeedInRandomPieces(*stream, bytes, 5); });
    // Returns after the last piece has been fed and does the step's work itself. No
    // UpdateStreamDownloads is needed, and the record has left the list when it returns.
    AssetBundleStreamDownload::WaitForStreamDownload(*stream);
    feeder.join();
    EXPECT_TRUE(stream->IsDone());
    EXPECT_EQ(AssetBundleStreamDownload::GetStreamDownloadCount(), 0u);
    const int32_t bundle = Track(stream->GetAssetBundleInstanceID());
    ExpectHeroLoads(bundle);
    stream->Release();
}

TEST_F(AssetBundleLoadTest, AStreamWithACacheNameEndsAsACacheEntryAndReplacesAnOlderOne)
{
    // Places the cache inside the test's temporary folder instead of the device's real one.
    SetDeviceRootFolder(m_Temp.Path().c_str());
    const std::vector<uint8_t> bytes = ReadAll(WriteBundle("cached.bundle", BundleSpec()));
    Cache& cache = GetCachingManager().GetCurrentCache();
    // The entries are counted and compared below, so the cache must have finished getting ready
    // first.
    cache.WaitUntilReady();
    const EngineString name = GetBundleCacheName("https://cdn.test/cached.bundle", Hash128());
    const std::string entry = cache.GetEntryPath(name, false).c_str();
    // The first round creates the entry without the conversion thread; the second replaces it with
    // the thread on. Both must end in the same folder.
    for (int round = 0; round < 2; ++round)
    {
        auto* operation = SK_NEW(AssetBundleLoadFromStreamAsyncOperation, kMemTest)(kMemTest, "cached");
        operation->SetUseConversionThread(round == 1);
        operation->SetCacheName(name.c_str());
        ASSERT_TRUE(operation->FeedData(bytes.data(), bytes.size()));
        ASSERT_TRUE(operation->EndOfData()) << operation->GetErrorMessage().c_str();
        ASSERT_TRUE(operation->LoadArchiveAndCreateBundle()) << operation->GetErrorMessage().c_str();
        const int32_t bundle = Track(operation->GetAssetBundleInstanceID());
        operation->Release();
        operation->Release();
        ExpectHeroLoads(bundle);
        // A cached bundle is backed by its cache entry, not by a folder under "mem:/" as in the
        // uncached stream test.
        EXPECT_STREQ(static_cast<AssetBundle*>(Object::IDToPointer(bundle))->GetBackingFilePath().c_str(),
                     entry.c_str());
        EXPECT_TRUE(FileExists((entry + "/__data").c_str()));
        EXPECT_TRUE(FileExists((entry + "/__info").c_str()));
        // The lock file belongs to the writing phase and must not be carried into the finished
        // entry.
        EXPECT_FALSE(FileExists((entry + "/__lock").c_str()));
        // The entry counts as in use while its bundle is loaded, and unloading ends that without
        // deleting the files.
        EXPECT_TRUE(cache.IsInUse(entry.c_str()));
        Unload(bundle);
        EXPECT_FALSE(cache.IsInUse(entry.c_str())) << "unloading releases the entry";
        EXPECT_TRUE(FileExists((entry + "/__data").c_str())) << "the entry stays cached";
        EXPECT_EQ(cache.GetEntries().size(), 1u);
    }
    // The caching manager works in the temporary folder, so it goes before the root folder is set
    // back.
    DestroyCachingManager();
    SetDeviceRootFolder(nullptr);
}

TEST_F(AssetBundleLoadTest, ACacheFolderBeingWrittenIsLockedAndSurvivesTheCleanUpOfTemporaryFolders)
{
    SetDeviceRootFolder(m_Temp.Path().c_str());
    // Larger than the converter's 32 KiB input blocks, so that it starts before the end.
    BundleSpec spec;
    spec.resourceSize = 200000;
    const std::vector<uint8_t> bytes = ReadAll(WriteBundle("locked.bundle", spec));
    Cache& cache = GetCachingManager().GetCurrentCache();
    cache.WaitUntilReady();
    const EngineString name = GetBundleCacheName("https://cdn.test/locked.bundle", Hash128());
    auto* operation = SK_NEW(AssetBundleLoadFromStreamAsyncOperation, kMemTest)(kMemTest, "locked");
    operation->SetCacheName(name.c_str());
    // Every byte, but no end yet: the folder is made and its archive not finished.
    ASSERT_TRUE(operation->FeedData(bytes.data(), bytes.size()));
    std::set<EngineString> writing;
    ASSERT_TRUE(GetDirectoryEntries(GetCacheRootPath("Temp", false), writing, kEntriesFullPaths));
    // One folder in "Temp" means that it is the one this operation is writing, so it can be picked
    // without knowing its name.
    ASSERT_EQ(writing.size(), 1u);
    const EngineString folder = *writing.begin();
    EXPECT_TRUE(FileExists(AppendPathName(folder, "__lock")));
    EXPECT_TRUE(IsPathLocked(folder)) << "the writer holds \"__lock\" locked";

    // What another process does at its start, and what eviction asks.
    CleanTempFolders();
    EXPECT_TRUE(IsDirectoryCreated(folder)) << "a folder being written is not cleaned away";

    // The end of the data commits the entry: its files appear under the entry path, and the
    // temporary folder with its lock file is gone.
    ASSERT_TRUE(operation->EndOfData()) << operation->GetErrorMessage().c_str();
    const std::string entry = cache.GetEntryPath(name, false).c_str();
    EXPECT_TRUE(FileExists((entry + "/__data").c_str()));
    EXPECT_FALSE(FileExists((entry + "/__lock").c_str()));
    EXPECT_FALSE(IsDirectoryCreated(folder));
    // No bundle was made from this operation, so there is nothing to unload before the manager is
    // destroyed.
    operation->Release();
    operation->Release();
    DestroyCachingManager();
    SetDeviceRootFolder(nullptr);
}

// A cached stream load killed, in a child process, right before each changing step on the disk
// (writes of "__data", the entry index, the renames and deletes of the commit): the entry folder
// always holds the whole old or the whole new bundle, and the clean-up at the next start removes
// what the killed writer left in the temporary folders.
TEST_F(AssetBundleLoadTest, ACachedStreamKilledAtAnyStepLeavesTheWholeOldOrTheWholeNewEntry)
{
    SetDeviceRootFolder(m_Temp.Path().c_str());
    BundleSpec oldSpec, newSpec;
    oldSpec.node = "CAB-old";
    newSpec.node = "CAB-new";
    const std::vector<uint8_t> oldBytes = ReadAll(WriteBundle("old.bundle", oldSpec));
    const std::vector<uint8_t> newBytes = ReadAll(WriteBundle("new.bundle", newSpec));
    Cache& cache = GetCachingManager().GetCurrentCache();
    cache.WaitUntilReady();
    const EngineString name = GetBundleCacheName("https://cdn.test/killed.bundle", Hash128());
    const std::string entry = cache.GetEntryPath(name, false).c_str();
    // Writes one version of the entry and stops short of making a bundle, so no bundle keeps the
    // entry in use when it is replaced. The result is false when feeding or ending was refused.
    auto store = [&](const std::vector<uint8_t>& bytes)
    {
        auto* operation = SK_NEW(AssetBundleLoadFromStreamAsyncOperation, kMemTest)(kMemTest, "killed");
        operation->SetCacheName(name.c_str());
        const bool stored = operation->FeedData(bytes.data(), bytes.size()) && operation->EndOfData();
        operation->Release();
        operation->Release();
        return stored;
    };
    auto stored = [&] { return ReadAll(entry + "/__data"); };

    // Both versions are stored once to learn what "__data" looks like for each, as it need not
    // equal the archive's own bytes. The old version is stored second, so it is the entry the
    // first child finds.
    ASSERT_TRUE(store(newBytes));
    const std::vector<uint8_t> newData = stored();
    ASSERT_TRUE(store(oldBytes));
    const std::vector<uint8_t> oldData = stored();
    ASSERT_FALSE(oldData.empty());
    // With equal contents, the check after each kill could not tell the old entry from the new
    // one.
    ASSERT_NE(oldData, newData);

    DyingLocalHandler disk(m_Temp.Path() + "/");
    int kills = 0;
    // Has no upper limit: the loop ends when a child gets through without being killed. If a store
    // made 7 changing steps, rounds 1 to 7 would kill the child, round 8 would finish, and kills
    // would be 7.
    for (int step = 1;; ++step)
    {
        // Counting starts again for each child, so that step N means the same point of the store
        // in each round.
        disk.steps = 0;
        disk.dieAtStep = step;
        const ChildEnd end = RunInChild([&] { store(newBytes); });
        // Switched off again in the parent, which goes on to clean up and store through the same
        // handler.
        disk.dieAtStep = 0;
        ASSERT_NE(end, ChildEnd::Failed) << "step " << step;
        // Read before any clean-up, so this is exactly what the killed writer left in the entry
        // folder.
        const std::vector<uint8_t> found = stored();
        ASSERT_TRUE(found == oldData || found == newData)
            << "killed before step " << step << ": " << found.size() << " bytes of \"__data\"";
        int32_t time = 0;
        // The entry index must be readable too: whole data beside a broken index would not be a
        // whole entry.
        EXPECT_TRUE(ReadEntryInfo(EngineString(entry.c_str()), time, nullptr)) << "step " << step;

        CleanTempFolders();
        std::set<EngineString> left;
        GetDirectoryEntries(GetCacheRootPath("Temp", false), left, kEntriesFullPaths);
        EXPECT_TRUE(left.empty()) << "step " << step << ": " << left.size() << " folders left in Temp";
        if (end == ChildEnd::Finished)
        {
            EXPECT_TRUE(found == newData);
            break;
        }
        ++kills;
        // A late kill may have left the new version in place, so the old one is stored again
        // before the next round.
        ASSERT_TRUE(store(oldBytes)) << "step " << step;
    }
    // Makes sure that the handler really stepped in. If it caught nothing, the first child would
    // finish and the loop would end with no kill at all.
    EXPECT_GT(kills, 4);
    DestroyCachingManager();
    SetDeviceRootFolder(nullptr);
}

TEST_F(AssetBundleLoadTest, ACacheNameThatIsNoSingleFileNameLoadsFromMemory)
{
    SetDeviceRootFolder(m_Temp.Path().c_str());
    const std::vector<uint8_t> bytes = ReadAll(WriteBundle("unsafe.bundle", BundleSpec()));
    auto* operation = SK_NEW(AssetBundleLoadFromStreamAsyncOperation, kMemTest)(kMemTest, "unsafe");
    // Joined to a cache folder, this name would lead two levels up and out of it. The load does
    // not fail for that: it logs the reason and keeps the bundle in memory storage instead.
    operation->SetCacheName("../../escape");
    {
        LogCapture log;
        ASSERT_TRUE(operation->FeedData(bytes.data(), bytes.size()));
        ASSERT_TRUE(operation->EndOfData()) << operation->GetErrorMessage().c_str();
        EXPECT_TRUE(log.Contains("is not a single file name"));
    }
    ASSERT_TRUE(operation->LoadArchiveAndCreateBundle());
    const int32_t bundle = Track(operation->GetAssetBundleInstanceID());
    operation->Release();
    operation->Release();
    // The backing folder shows which storage was chosen, since a cached load would give the
    // entry's path here.
    EXPECT_TRUE(BeginsWith(
        static_cast<AssetBundle*>(Object::IDToPointer(bundle))->GetBackingFilePath().c_str(), "mem:/"));
    EXPECT_FALSE(FileExists((m_Temp / "escape").c_str()));
    DestroyCachingManager();
    SetDeviceRootFolder(nullptr);
}

// A legacy download of a bundle from the loopback server streams its data into a stream download
// record while it arrives: the download is done in the frame after its last bytes, when the
// record is, and the record loads the bundle.
TEST_F(AssetBundleLoadTest, ALegacyDownloadOfABundleStreamsItIntoTheBundleLoader)
{
    const std::vector<uint8_t> bytes = ReadAll(WriteBundle("served.bundle", BundleSpec()));
    LoopbackHttpServer server;
    server.Route("/served.bundle",
                 [&](const LoopbackRequest&, LoopbackResponse& response)
                 {
                     const std::string body(bytes.begin(), bytes.end());
                     // The response goes out as 64 bytes followed by the rest, so the start of the
                     // bundle and its remainder are separate chunks.
                     response.chunks = {body.substr(0, 64), body.substr(64)};
                     response.contentType = "application/octet-stream";
                 });
    server.Start();
    // The hooks are installed by StartAssetBundles. Through them the download creates, feeds and
    // releases its record.
    ASSERT_NE(GetEngineServices().wwwStreamedBundles, nullptr);
    WWW* download = WWW::Create(server.Url("/served.bundle").c_str(), nullptr, -1, {});
    // Limits the wait to 30 seconds, so that a stalled connection fails the test instead of
    // hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!download->IsDownloadComplete() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(download->IsDownloadComplete());
    // The loader is an untyped pointer to the object that CreateWWWBundleLoader returned, so this
    // cast gives back its real type.
    auto* stream = static_cast<AssetBundleStreamDownload*>(download->GetBundleLoader());
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetBytesFed(), bytes.size());
    // The transfer is complete, but IsDone also depends on the record, and that waits for the step
    // called next.
    EXPECT_FALSE(download->IsDone()) << "done only with the bundle";
    AssetBundleStreamDownload::UpdateStreamDownloads();
    EXPECT_FALSE(stream->HasError()) << stream->GetErrorText().c_str();
    EXPECT_TRUE(download->IsDone());
    const int32_t bundle = Track(stream->GetAssetBundleInstanceID());
    ASSERT_NE(bundle, 0);
    ExpectHeroLoads(bundle);
    // Gives up the download's reference to the record. The step already dropped the list's, so the
    // stream pointer is not valid beyond this line.
    DestroyWWW(download, false);
    EXPECT_EQ(AssetBundleStreamDownload::GetStreamDownloadCount(), 0u);
}

// A legacy download with caching parameters stores the bundle it streams as the cache entry of its
// URL and version: another version is another entry, the same version replaces the entry in one
// step, and a bundle refused for its CRC is logged, reported as the download's error and leaves
// the entry it would have replaced as it was.
TEST_F(AssetBundleLoadTest, ACachingLegacyDownloadStoresTheBundleAsTheEntryOfItsURLAndVersion)
{
    SetDeviceRootFolder(m_Temp.Path().c_str());
    uint32_t crc = 0;
    const std::vector<uint8_t> bytes = ReadAll(WriteBundle("versioned.bundle", BundleSpec(), &crc));
    ASSERT_NE(crc, 0u);
    LoopbackHttpServer server;
    server.Route("/versioned.bundle",
                 [&](const LoopbackRequest&, LoopbackResponse& response)
                 {
                     const std::string body(bytes.begin(), bytes.end());
                     response.chunks = {body.substr(0, 100), body.substr(100)};
                     response.contentType = "application/octet-stream";
                 });
    server.Start();
    Cache& cache = GetCachingManager().GetCurrentCache();
    cache.WaitUntilReady();
    // The query is part of the URL under which the entry is stored, so entryOf must use this same
    // string to find it.
    const std::string url = server.Url("/versioned.bundle?session=1");
    // Versions 1 and 2 give hashes that differ in one byte, which has to be enough for two
    // separate entries.
    auto versionHash = [](uint8_t version)
    {
        Hash128 hash;
        hash.bytes[12] = version;
        return hash;
    };
    struct Result
    {
        WWW* download;
        AssetBundleStreamDownload* stream;
    };
    // Runs one caching download to its end and calls the step by hand. A refused download also
    // comes back done, as an error ends its record without the step. The caller has to destroy the
    // returned download.
    auto download = [&](uint8_t version, uint32_t expectedCRC) -> Result
    {
        WWWCachingParameters caching;
        caching.caching = true;
        caching.version = versionHash(version);
        caching.crc = expectedCRC;
        WWW* www = WWW::Create(url.c_str(), nullptr, -1, {}, caching);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!www->IsDownloadComplete() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(www->IsDownloadComplete());
        AssetBundleStreamDownload::UpdateStreamDownloads();
        EXPECT_TRUE(www->IsDone());
        return {www, static_cast<AssetBundleStreamDownload*>(www->GetBundleLoader())};
    };
    // Builds the path from the same URL and hash that the record's constructor passes to
    // GetBundleCacheName.
    auto entryOf = [&](uint8_t version)
    {
        return std::string(
            cache.GetEntryPath(GetBundleCacheName(url.c_str(), versionHash(version)), false).c_str());
    };

    // Version 1, then version 2 of the same URL: two entries, each named by URL and version.
    for (uint8_t version : {1, 2})
    {
        SCOPED_TRACE(int(version));
        // Version 1 is loaded without a CRC and version 2 with the right one, so both the
        // unchecked and the passing case store an entry.
        Result result = download(version, version == 2 ? crc : 0);
        ASSERT_NE(result.stream, nullptr);
        EXPECT_EQ(result.download->GetError(), "");
        const int32_t bundle = Track(result.stream->GetAssetBundleInstanceID());
        ASSERT_NE(bundle, 0) << result.stream->GetErrorText().c_str();
        ExpectHeroLoads(bundle);
        const std::string entry = entryOf(version);
        EXPECT_STREQ(static_cast<AssetBundle*>(Object::IDToPointer(bundle))->GetBackingFilePath().c_str(),
                     entry.c_str());
        EXPECT_TRUE(FileExists((entry + "/__data").c_str()));
        EXPECT_TRUE(FileExists((entry + "/__info").c_str()));
        EXPECT_FALSE(FileExists((entry + "/__lock").c_str()));
        // Both versions hold the same files, so the next load would be refused as already loaded
        // if this bundle stayed.
        Unload(bundle);
        DestroyWWW(result.download, false);
    }
    EXPECT_NE(entryOf(1), entryOf(2));
    EXPECT_EQ(cache.GetEntries().size(), 2u);

    // Version 2 again: the entry is replaced, still one per version.
    {
        Result again = download(2, 0);
        ASSERT_NE(again.stream, nullptr);
        const int32_t bundle = Track(again.stream->GetAssetBundleInstanceID());
        ASSERT_NE(bundle, 0);
        Unload(bundle);
        DestroyWWW(again.download, false);
        EXPECT_EQ(cache.GetEntries().size(), 2u);
    }

    // A wrong CRC: refused with the logged mismatch, the download's error; version 2 stays whole.
    const std::vector<uint8_t> before = ReadAll(entryOf(2) + "/__data");
    {
        LogCapture log;
        // The data is the same as before and just the expected CRC is wrong, so the mismatch is
        // the one reason for the refusal.
        Result refused = download(2, crc ^ 1);
        ASSERT_NE(refused.stream, nullptr);
        EXPECT_TRUE(refused.stream->HasError());
        EXPECT_TRUE(log.Contains("CRC Mismatch. Provided"));
        // The download passes on the record's error text, which it reads through the hooks.
        EXPECT_TRUE(BeginsWith(refused.download->GetError().c_str(), "CRC Mismatch. Provided"))
            << refused.download->GetError().c_str();
        EXPECT_EQ(refused.stream->GetAssetBundleInstanceID(), 0);
        // Drops the download's reference. The failed record was not finished by the step, so it is
        // still in the list and holds the list's reference.
        DestroyWWW(refused.download, false);
    }
    // Compared byte by byte with the copy taken before the refused download: the refusal must come
    // before the entry is replaced.
    EXPECT_EQ(ReadAll(entryOf(2) + "/__data"), before);
    EXPECT_EQ(cache.GetEntries().size(), 2u);
    // Frees the refused record and its operation while the cache that the operation was set up for
    // still exists.
    AssetBundleStreamDownload::ReleaseAllStreamDownloads();
    DestroyCachingManager();
    SetDeviceRootFolder(nullptr);
}
