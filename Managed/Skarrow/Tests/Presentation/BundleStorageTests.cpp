// The bundle storage in the running engine, over the content versions with shipped tables given as
// texts, shipped copies given as packed bundles, and a content server on the loopback interface:
// the bundles the cache gets through it, what is queued and when the queue is downloaded, loads
// and unloads that meet, downloads that fail or break off, the download addresses, and the packed
// form's refusals.
#include <gtest/gtest.h>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Data/PackageFormat.h"
#include "Managed/Skarrow/Presentation/BundleDownloadFormat.h"
#include "Managed/Skarrow/Presentation/BundleStorageShipped.h"
#include "Managed/Skarrow/Presentation/ContentFiles.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Managed/Skarrow/Tests/Presentation/PackedTestBundles.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Skarrow/BundleCache.h"
#include "Skarrow/BundleFileCache.h"
#include "Skarrow/BundleInstallRun.h"
#include "Skarrow/BundleInstanceRecords.h"
#include "Skarrow/BundleStorage.h"
#include "Skarrow/ContentVersions.h"
#include "Skarrow/CharacterFace.h"
#include "Skarrow/FaceAnimator.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OnlineSettings.h"
#include "Managed/Skarrow/Tests/ProfileFacts.h"
#include "SkarrowTests/BundleLoaderSteps.h"
#include "SkarrowTests/GenericInstances.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/PlayerPrefs.h"
#include "VexelEngine/TextAsset.h"
#include "mscorlib/Action.h"

namespace bundlestorage_tests
{
// A file that cannot be opened gives "", the same as an empty one.
std::string StoredText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(BundleDownloadFormat, OnlyAPackedArchiveUnpacks)
{
    TempFolder folder;
    // An archive made without the engine's objects: one plain node is enough for the check.
    const std::string node = "CAB-x";
    const std::string content = "serialized bytes";
    const ArchiveFileSource files[] = {{node.c_str(), content.data(), content.size(), kNodeSerializedFile}};
    ArchiveWriteOptions options;
    uint32_t written = 0;
    // The writer produces a file, so the archive goes to the temporary folder and is read back as
    // bytes.
    ASSERT_TRUE(WriteArchiveFile((folder / "x").c_str(), files, 1, options, &written));
    const std::string archive = StoredText(folder / "x");
    const std::string packed = PackedTestBundles::Packed(archive);
    std::vector<uint8_t> otherTag;
    // The same archive packed under another tag: its content is right, but it is not a bundle
    // package.
    ASSERT_TRUE(SkarrowPackages::Pack(reinterpret_cast<const uint8_t*>(archive.data()), archive.size(),
                                      "levels", otherTag));
    // The opposite case: a correct package whose content is no archive, so it gets past the
    // unpacking and fails at the next check.
    const std::string notAnArchive = PackedTestBundles::Packed("just some text that is no archive");

    struct Case
    {
        std::string bytes;
        bool unpacks;
        // A part of the expected reason; it tells at which check the bytes were refused.
        const char* reason;
    };
    // The refusals come from three steps. The raw archive, the other tag, the half package and the
    // empty download do not unpack; the packed text unpacks but is no archive; the packed empty
    // text unpacks to nothing.
    const Case cases[] = {
        {packed, true, ""},
        {archive, false, "does not unpack"},
        {std::string(otherTag.begin(), otherTag.end()), false, "does not unpack"},
        {packed.substr(0, packed.size() / 2), false, "does not unpack"},
        {notAnArchive, false, "no bundle archive"},
        {PackedTestBundles::Packed(""), false, "empty"},
        {"", false, "does not unpack"},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        // Filled beforehand, so the empty check below proves that a refusal clears the caller's
        // buffer and does not just leave it alone.
        std::vector<uint8_t> bundle = {1, 2, 3};
        std::string reason;
        const Case& c = cases[i];
        EXPECT_EQ(SkarrowBundleDownloads::UnpackBundle(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                                       c.bytes.size(), bundle, reason),
                  c.unpacks)
            << i;
        if (c.unpacks)
            EXPECT_EQ(std::string(bundle.begin(), bundle.end()), archive);
        else
        {
            EXPECT_TRUE(bundle.empty()) << i;
            EXPECT_NE(reason.find(c.reason), std::string::npos) << i << ": " << reason;
        }
    }
    // A download larger than the limit is refused before it is read.
    std::vector<uint8_t> bundle;
    std::string reason;
    // The stated size is one byte over the limit while the buffer is far smaller. The call may
    // therefore not read the data before it has compared the size.
    EXPECT_FALSE(SkarrowBundleDownloads::UnpackBundle(reinterpret_cast<const uint8_t*>(packed.data()),
                                                      SkarrowBundleDownloads::kMaxDownloadBytes + 1, bundle,
                                                      reason));
    EXPECT_NE(reason.find("larger than"), std::string::npos) << reason;
}

// A test runs the real storage, versions and file cache, with the fixture supplying their inputs:
// shipped version tables as text, shipped copies through a callback, and online settings through
// Online and SetOnline. Start must come after the settings and before the helpers that use
// m_Storage. Downloads then go on only through Update and RunDownloads, while LoadedText shows
// which version is served, because the text in each bundle names its version.
class BundleStorageTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        // Storage and versions are single instances that would keep the queue and tables of the
        // test before, so both are dropped before new inputs are set.
        Skarrow_BundleStorage_ResetInstance(nullptr);
        Skarrow_ContentVersions_ResetInstance(nullptr);
        // The stored content, the remembered app version and the profile's content values outlast
        // an instance, so they are removed one by one to make each test start like a first launch.
        std::filesystem::remove_all(Utf8(VexelEngine_Application_get_persistentDataPath_Wrapper(nullptr)) +
                                    "/Content");
        VexelEngine_PlayerPrefs_DeleteKey_Wrapper(S("ContentVersionsAppVersion"), nullptr);
        Skarrow_PlayerProfile_set_ContentVersion(SkarrowProfileFacts::Profile(), 0, nullptr);
        Skarrow_PlayerProfile_set_ContentComplete(SkarrowProfileFacts::Profile(), false, nullptr);
        Skarrow_BundleFileCache_Initialize(nullptr);
        Skarrow_BundleFileCache_Clear(nullptr);
        // Girl exists in two versions, 2 as the shipped copy and 4 as the download. The text
        // inside, such as "girl v4", tells which of them was loaded.
        for (const auto& [name, version] : std::vector<std::pair<std::string, int32_t>>{
                 {"boy", 3}, {"girl", 2}, {"girl", 4}, {"ana_faceclips", 1}})
            m_Bundles[name][version] = PackedTestBundles::BundleBytes(
                name, name + " v" + std::to_string(version), m_Temp / "scratch");
        // Only the addresses are handed over, so both strings must live until TearDown clears the
        // tables.
        SkarrowContentVersions::SetShippedTables(&m_Defaults, &m_Extras);
        // The callback captures the fixture, so TearDown has to clear it before the fixture goes
        // away.
        SkarrowBundleStorage::SetShippedBundles(
            [this](const std::string& name, std::string& packed)
            {
                // Noted before the lookup, so the record also holds the requests that fail or
                // raise.
                m_ShippedAsked += name + ";";
                // Called in the middle of an install, which lets a test act while the load of the
                // bundle is still going on.
                if (m_DuringInstall)
                    m_DuringInstall(name);
                const auto found = m_Shipped.find(name);
                if (found == m_Shipped.end())
                    return false;
                // The shipped version picks the bytes, so erasing a name from m_Shipped makes its
                // copy unavailable.
                packed = PackedTestBundles::Packed(m_Bundles[name][found->second]);
                return true;
            });
        SetActiveNames({"boy", "girl"});
        // Without a back-off limit the loopback host is never blocked between the tests' retries.
        Online({{"content_version", "1"},
                {"bundle_refresh_interval", "1000"},
                {"bundle_base_url", "http://h/content"},
                {"bundle_backoff_max", "0"}});
        m_Loader = SkarrowTests_BundleLoaderSteps_NewTextLoader(nullptr);
        SkarrowTests_BundleLoaderSteps_ResetReceived(nullptr);
        // Drops the messages of the set-up, so the log checks and error counts see the test's own.
        m_Log.Clear();
    }
    // The storage and versions go first, while the tables and the callback they may use are still
    // valid; after that those are cleared, before the fixture's members are destroyed.
    void TearDown() override
    {
        Skarrow_BundleStorage_ResetInstance(nullptr);
        Skarrow_ContentVersions_ResetInstance(nullptr);
        SkarrowContentVersions::ClearShippedTables();
        SkarrowBundleStorage::ClearShippedBundles();
        SkarrowContentFiles::SetPlatformForFiles(-1);
        Skarrow_BundleFileCache_Clear(nullptr);
        SkarrowEngineTest::TearDown();
    }

    static QorvString* S(const std::string& text) { return qorv::codegen::NewString(text.c_str()); }
    static std::string Utf8(QorvString* text)
    {
        return text == nullptr ? std::string()
                               : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
    }
    // Writes the static list directly, so it has to run before the code that reads the active
    // names, such as Start.
    static void SetActiveNames(const std::vector<std::string>& named)
    {
        QorvArray* names = qorv::codegen::NewArray(
            Scripting::FindClassOptional("mscorlib.dll", "System", "String"), int32_t(named.size()));
        for (size_t i = 0; i < named.size(); ++i)
            qorv::codegen::ArrayElement<QorvString*>(names, int32_t(i)) = S(named[i]);
        Skarrow_ContentVersions_Statics(GameClass("ContentVersions"))->ActiveNames = names;
    }
    // The online settings hold exactly these values.
    void Online(const std::map<std::string, std::string>& values)
    {
        // Kept so that SetOnline can change one value and pass on the others.
        m_Online = values;
        Skarrow_OnlineSettings_t* settings = Skarrow_OnlineSettings_get_Instance(nullptr);
        // Cleared first, so a key that is absent from the new values really has no value.
        Skarrow_OnlineSettings_Clear(settings, nullptr);
        for (const auto& [key, value] : values)
            Skarrow_OnlineSettings_SetValue(settings, S(key), S(value), nullptr);
    }
    // One changed value still rebuilds all the settings, because Online clears them before it
    // writes.
    void SetOnline(const std::string& key, const std::string& value)
    {
        std::map<std::string, std::string> values = m_Online;
        values[key] = value;
        Online(values);
    }
    // The content versions raised by the online list, then the storage.
    Skarrow_BundleStorage_t* Start(const char* onlineList)
    {
        // The versions are made and raised before the storage, so the storage's first download
        // list already sees the online versions. With a null list the wanted versions stay at the
        // shipped ones.
        Skarrow_ContentVersions_t* versions = Skarrow_ContentVersions_get_Instance(nullptr);
        if (onlineList != nullptr)
        {
            SetOnline("content_versions", onlineList);
            Skarrow_ContentVersions_OnOnlineSettingsUpdated(versions, nullptr);
        }
        m_Storage = Skarrow_BundleStorage_get_Instance(nullptr);
        return m_Storage;
    }
    // The path the server sees for the bundle's download (the versions made first: they give the
    // profile its content version).
    static std::string PathOf(const std::string& name)
    {
        Skarrow_ContentVersions_get_Instance(nullptr);
        return Utf8(Skarrow_BundleStorage_GetBundleUrl(S(name), nullptr))
            .substr(std::string("http://h").size());
    }
    // The new base keeps the "/content" part, so a route registered with PathOf still matches.
    void PointAt(const LoopbackHttpServer& server) { SetOnline("bundle_base_url", server.Url("/content")); }
    // Gives -1 for a bundle that is not queued. It needs the storage from Start.
    int32_t Queued(const std::string& name) const
    {
        return Skarrow_BundleStorage_GetQueuedVersion(m_Storage, S(name), nullptr);
    }
    static int32_t Cached(const std::string& name)
    {
        return Skarrow_BundleFileCache_GetCachedVersion(S(name), nullptr);
    }
    static std::string CachedFile(const std::string& name)
    {
        return StoredText(Utf8(Skarrow_BundleFileCache_get_Folder(nullptr)) + "/" + name);
    }
    // One tick of the storage, called by hand, so a test decides exactly when the queue may start.
    void Update() { Skarrow_BundleStorage_Update(m_Storage, nullptr); }
    // Frames until the downloads are over (false when they are not within the frames).
    bool RunDownloads(int32_t frames = 600)
    {
        // The server answers in real time, so each frame is followed by a short sleep. With 600
        // frames of 2 ms the wait lasts at least 1.2 s before it gives up.
        for (int32_t i = 0; i < frames && m_Storage->downloading; ++i)
        {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return !m_Storage->downloading;
    }
    // The text of the asset an instance loader gets for the name; "" for none.
    std::string LoadedText(const std::string& name)
    {
        // Clears the last asset, so a load that delivers nothing cannot pass off an older asset as
        // its own. The result is read right after the call, without a frame in between.
        SkarrowTests_BundleLoaderSteps_ResetReceived(nullptr);
        Skarrow_BundleInstanceLoader_1_Load_VexelEngine_TextAsset(
            m_Loader, S(name), SkarrowTests_BundleLoaderSteps_Recorder(nullptr), nullptr);
        VexelEngine_TextAsset_t* text = SkarrowTests_BundleLoaderSteps_LastReceived(nullptr);
        return text == nullptr ? std::string() : Utf8(VexelEngine_TextAsset_get_text_Wrapper(text, nullptr));
    }
    static void RaiseRunStarted()
    {
        System_Action_t* handlers = Skarrow_GameSession_Statics(GameClass("GameSession"))->runStarted;
        // There are handlers only after something has subscribed, so the tests start the storage
        // before they raise this.
        ASSERT_NE(handlers, nullptr);
        System_Action_Invoke(handlers, nullptr);
    }

    const std::string m_Defaults = R"({"boy": 3, "girl": 2, "ana_faceclips": 1})";
    const std::string m_Extras = R"({"hat": 1})";
    std::map<std::string, std::map<int32_t, std::string>> m_Bundles;
    // The version each shipped copy really has, matching the table text above; tests erase a name
    // to take away its copy.
    std::map<std::string, int32_t> m_Shipped = {{"boy", 3}, {"girl", 2}, {"ana_faceclips", 1}};
    std::map<std::string, std::string> m_Online;
    // The names asked for, in order and each followed by a semicolon, which shows both how often
    // and in which order copies were fetched.
    std::string m_ShippedAsked;
    std::function<void(const std::string&)> m_DuringInstall;
    // Null until Start or the test itself sets it.
    Skarrow_BundleStorage_t* m_Storage = nullptr;
    Skarrow_BundleInstanceLoader_1_VexelEngine_TextAsset_t* m_Loader = nullptr;
};

TEST_F(BundleStorageTest, AWantedVersionEqualToTheShippedOneIsNeverQueued)
{
    // Raises girl from the shipped 2 to 4 and leaves boy at 3, so girl is the one bundle that
    // needs a download.
    Start("girl:4");
    EXPECT_EQ(Queued("boy"), -1) << "boy is wanted at its shipped version";
    EXPECT_EQ(Queued("girl"), 4);
    EXPECT_FALSE(Skarrow_PlayerProfile_get_ContentComplete(SkarrowProfileFacts::Profile(), nullptr));
    EXPECT_EQ(Utf8(Skarrow_BundleStorage_GetDownloadProgressText(m_Storage, nullptr)), "0/1");

    // The first load installs the shipped copy and serves it; the loaded bundle is kept.
    EXPECT_EQ(LoadedText("boy"), "boy v3");
    EXPECT_EQ(Cached("boy"), 3);
    EXPECT_EQ(LoadedText("boy"), "boy v3");
    // Two loads but one request: the second is served by the bundle already loaded.
    EXPECT_EQ(m_ShippedAsked, "boy;") << "one install, one load";
    // The shipped girl serves while the wanted one waits for its download.
    EXPECT_EQ(LoadedText("girl"), "girl v2");
    // Both shipped copies are installed by now, and a rebuild must still come to the same queue.
    Skarrow_BundleStorage_RebuildDownloadList(m_Storage, nullptr);
    EXPECT_EQ(Queued("boy"), -1);
    EXPECT_EQ(Queued("girl"), 4);
    EXPECT_EQ(Skarrow_BundleStorage_get_QueuedCount(m_Storage, nullptr), 1);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

TEST_F(BundleStorageTest, NothingDownloadsDuringARunAndTheQueueStartsOnTheNextTickAfterIt)
{
    // Taken before PointAt changes the base address, as PathOf requires.
    const std::string girlPath = PathOf("girl");
    LoopbackHttpServer server;
    server.Route(girlPath, [this](const LoopbackRequest&, LoopbackResponse& response)
                 { response.body = PackedTestBundles::Packed(m_Bundles["girl"][4]); });
    server.Start();
    PointAt(server);
    Start("girl:4");
    RaiseRunStarted();
    EXPECT_TRUE(Skarrow_BundleStorage_get_RunInProgress(m_Storage, nullptr));
    // Several ticks, each with a frame, so a download that began late would also show up in the
    // request count.
    for (int i = 0; i < 5; ++i)
    {
        Update();
        RunFrames(1);
    }
    EXPECT_FALSE(Skarrow_BundleStorage_get_IsDownloading(m_Storage, nullptr));
    EXPECT_EQ(server.RequestCount(), 0u);

    Skarrow_GameSession_RaiseRunFinished(12, nullptr);
    EXPECT_FALSE(Skarrow_BundleStorage_get_RunInProgress(m_Storage, nullptr));
    Update();
    EXPECT_TRUE(Skarrow_BundleStorage_get_IsDownloading(m_Storage, nullptr))
        << "the next tick starts the queue";
    ASSERT_TRUE(RunDownloads());
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].path, girlPath);
    EXPECT_EQ(Cached("girl"), 4);
    // Compared inside EXPECT_TRUE, so a mismatch does not print two binary bundles.
    EXPECT_TRUE(CachedFile("girl") == m_Bundles["girl"][4]);
    EXPECT_EQ(Skarrow_BundleStorage_get_QueuedCount(m_Storage, nullptr), 0);
    EXPECT_EQ(Utf8(Skarrow_BundleStorage_GetDownloadProgressText(m_Storage, nullptr)), "1 up to date");
    EXPECT_EQ(LoadedText("girl"), "girl v4");

    // A run that starts while a download runs stops it.
    Skarrow_BundleStorage_AddToDownloadList(m_Storage, S("boy"), 9, nullptr);
    // The server has no route for boy, but no frame runs before the run starts, so its answer
    // plays no part.
    Update();
    EXPECT_TRUE(Skarrow_BundleStorage_get_IsDownloading(m_Storage, nullptr));
    RaiseRunStarted();
    EXPECT_FALSE(Skarrow_BundleStorage_get_IsDownloading(m_Storage, nullptr));
    RunFrames(3);
    // The frames give a stopped download the chance to report an end; had it been treated as a
    // failure, the bundle would have left the queue.
    EXPECT_EQ(Queued("boy"), 9) << "the stopped download's bundle stays queued";
}

TEST_F(BundleStorageTest, TheSessionsRunningRunHoldsTheQueueToo)
{
    LoopbackHttpServer server;
    server.Start();
    PointAt(server);
    // A storage made while the session already runs its run heard no start.
    auto* session =
        reinterpret_cast<Skarrow_GameSession_t*>(NewObjectWith("Session", GameClass("GameSession")));
    ASSERT_NE(session, nullptr);
    // The flag is set without raising the start event and before the storage exists, so the
    // storage can learn of the run only by asking the session.
    Skarrow_ObservableValue_1_set_Value_Boolean(session->isRunning, true, nullptr);
    Start("girl:4");
    ASSERT_TRUE(Skarrow_GameSession_get_Exists(nullptr));
    Update();
    EXPECT_FALSE(Skarrow_BundleStorage_get_IsDownloading(m_Storage, nullptr));
    Skarrow_ObservableValue_1_set_Value_Boolean(session->isRunning, false, nullptr);
    Update();
    EXPECT_TRUE(Skarrow_BundleStorage_get_IsDownloading(m_Storage, nullptr));
    ASSERT_TRUE(RunDownloads());
    // No route is set, so the download itself fails; the count only shows that the queue was
    // started once.
    EXPECT_EQ(server.RequestCount(), 1u);
}

TEST_F(BundleStorageTest, WithNothingQueuedAnUpdateRebuildsOnlyWhenARefreshIsDue)
{
    LoopbackHttpServer server;
    server.Start();
    PointAt(server);
    Start(nullptr);
    // Every active bundle is wanted at its shipped version, so the content counts as complete
    // before anything was downloaded.
    EXPECT_TRUE(Skarrow_PlayerProfile_get_ContentComplete(SkarrowProfileFacts::Profile(), nullptr));
    // The versions change behind the storage's back: nothing is rebuilt before the interval.
    SetOnline("content_versions", "girl:4");
    Skarrow_ContentVersions_t* versions = Skarrow_ContentVersions_get_Instance(nullptr);
    // The storage's handler is taken off while the versions change and put back afterwards, so the
    // storage is not told of version 4.
    Skarrow_ContentVersions_remove_Changed(versions, m_Storage->changedHandler, nullptr);
    Skarrow_ContentVersions_OnOnlineSettingsUpdated(versions, nullptr);
    Skarrow_ContentVersions_add_Changed(versions, m_Storage->changedHandler, nullptr);
    Update();
    // The interval of 1000 has not passed and no refresh was asked for, so the tick leaves the
    // old, empty list alone.
    EXPECT_EQ(Queued("girl"), -1);
    EXPECT_FALSE(Skarrow_BundleStorage_get_IsDownloading(m_Storage, nullptr));

    // A change of the versions asks for a refresh: the next tick rebuilds and starts.
    SetOnline("content_versions", "girl:5");
    Skarrow_ContentVersions_OnOnlineSettingsUpdated(versions, nullptr);
    Update();
    // The same handler is connected again and heard this change, so the rebuild takes version 5
    // without waiting for the interval.
    EXPECT_EQ(Queued("girl"), 5);
    EXPECT_TRUE(Skarrow_BundleStorage_get_IsDownloading(m_Storage, nullptr));
    ASSERT_TRUE(RunDownloads());
    EXPECT_EQ(server.RequestCount(), 1u);
    // The shipped girl was not loaded in this test, so the failed download leaves no version in
    // the cache at all.
    EXPECT_EQ(Cached("girl"), -1) << "the server has no such bundle";

    // An elapsed interval rebuilds as well.
    SetOnline("bundle_refresh_interval", "-1");
    // With an interval of -1 any elapsed time is long enough, so each such tick is due for a
    // rebuild; the bundle that failed is wanted and queued again.
    Update();
    EXPECT_EQ(Queued("girl"), 5);
    ASSERT_TRUE(RunDownloads());
    EXPECT_EQ(server.RequestCount(), 2u);
}

TEST_F(BundleStorageTest, ALoadThatMeetsAGetAndAnUnloadOfItsBundle)
{
    Start(nullptr);
    // An address that is compared but not read. If the hook did not run, the later check for null
    // would fail, so null proves the nested call.
    VexelEngine_AssetBundle_t* during = reinterpret_cast<VexelEngine_AssetBundle_t*>(1);
    m_DuringInstall = [&](const std::string& name)
    {
        // The install runs inside the load: a second get of the bundle begins no second load.
        during = Skarrow_BundleStorage_GetBundle(m_Storage, S(name), nullptr);
        EXPECT_TRUE(
            Skarrow_BundleCache_IsLoading(Skarrow_BundleCache_get_Instance(nullptr), S(name), nullptr));
        // Asked for while the bundle is still loading, so it cannot be done at once; the outer
        // load must still return a usable bundle.
        Skarrow_BundleStorage_RequestUnload(m_Storage, S(name), true, nullptr);
    };
    VexelEngine_AssetBundle_t* bundle = Skarrow_BundleStorage_GetBundle(m_Storage, S("boy"), nullptr);
    // Removed at once, so that later installs run without the nested calls.
    m_DuringInstall = nullptr;
    EXPECT_EQ(during, nullptr);
    ASSERT_NE(bundle, nullptr);
    // The nested get returned null without a second install.
    EXPECT_EQ(m_ShippedAsked, "boy;");
    EXPECT_FALSE(Skarrow_BundleCache_IsLoading(Skarrow_BundleCache_get_Instance(nullptr), S("boy"), nullptr));
    EXPECT_EQ(Skarrow_BundleStorage_GetBundle(m_Storage, S("boy"), nullptr), bundle);

    // A load that raises leaves no loading mark: the next get loads the bundle.
    m_DuringInstall = [](const std::string&)
    { qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr)); };
    // The exception from the hook stops inside the storage: the caller just gets null and the log
    // names the bundle.
    EXPECT_EQ(Skarrow_BundleStorage_GetBundle(m_Storage, S("girl"), nullptr), nullptr);
    m_DuringInstall = nullptr;
    EXPECT_TRUE(m_Log.Contains("the load of \"girl\" raised an exception"));
    EXPECT_FALSE(
        Skarrow_BundleCache_IsLoading(Skarrow_BundleCache_get_Instance(nullptr), S("girl"), nullptr));
    // A loading mark left behind by the raised exception would make this call return null as the
    // nested get did.
    EXPECT_NE(Skarrow_BundleStorage_GetBundle(m_Storage, S("girl"), nullptr), nullptr);

    // The unload asked for during the load is carried out in a later frame.
    RunFrames(2);
    // The managed wrapper is still there, but its native bundle is gone.
    EXPECT_EQ(Native(reinterpret_cast<QorvObject*>(bundle)), nullptr);
    VexelEngine_AssetBundle_t* again = Skarrow_BundleStorage_GetBundle(m_Storage, S("boy"), nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, bundle);
    // The two entries for girl are the attempt that raised and the one that worked. Boy appears
    // once, as its second load found the installed file in the cache.
    EXPECT_EQ(m_ShippedAsked, "boy;girl;girl;") << "the cached file serves the new load";
    // Girl stands first because she was loaded before boy was loaded anew.
    EXPECT_NE(
        Utf8(Skarrow_BundleStorage_DescribeState(m_Storage, S("state"), nullptr)).find("loaded [girl, boy]"),
        std::string::npos);
}

TEST_F(BundleStorageTest, AFailedOrBrokenDownloadLeavesTheOldVersionAndIsRetriedAfterTheNextRebuild)
{
    const std::string girlPath = PathOf("girl");
    const std::string good = PackedTestBundles::Packed(m_Bundles["girl"][4]);
    int answered = 0;
    LoopbackHttpServer server;
    server.Route(girlPath,
                 [&](const LoopbackRequest&, LoopbackResponse& response)
                 {
                     // One answer is used per download, so the counter picks the five failures in
                     // the order of the expected messages below, and then the good package.
                     switch (answered++)
                     {
                     case 0: // the server goes away halfway through the body
                         response.chunks = {good.substr(0, good.size() / 2)};
                         response.closeMidBody = true;
                         break;
                     case 1: // a complete answer that is no packed bundle
                         response.body = "<html>maintenance</html>";
                         break;
                     case 2: // a package that holds no bundle archive
                         response.body = PackedTestBundles::Packed("<html>maintenance</html>");
                         break;
                     case 3: // a success without a body
                         break;
                     case 4:
                         response.status = 404;
                         response.body = "gone";
                         break;
                     default:
                         response.body = good;
                     }
                 });
    server.Start();
    PointAt(server);
    SkarrowAnalyticsRecording::Start();
    Start("girl:4");
    // Installs the shipped version 2, so there is an older version for the failures to leave in
    // place.
    ASSERT_EQ(LoadedText("girl"), "girl v2");
    const std::string folder = Utf8(Skarrow_BundleFileCache_get_Folder(nullptr));
    // One message for each failing answer, in the same order as the cases of the route.
    const char* expected[] = {"failed", "does not unpack", "no bundle archive", "is empty",
                              "was answered 404"};
    for (const char* logged : expected)
    {
        m_Log.Clear();
        // The first round starts with the list built by Start, the later ones with the rebuild
        // asked for at the end of the round before.
        Update();
        ASSERT_TRUE(RunDownloads()) << logged;
        EXPECT_TRUE(m_Log.Contains(logged)) << logged;
        EXPECT_EQ(Cached("girl"), 2) << logged;
        EXPECT_TRUE(CachedFile("girl") == m_Bundles["girl"][2]) << logged;
        // A failed download may leave no half-written file in the cache folder either.
        for (const auto& entry : std::filesystem::directory_iterator(folder))
        {
            EXPECT_EQ(entry.path().filename().string().find("partial"), std::string::npos) << logged;
        }
        EXPECT_EQ(Queued("girl"), -1) << "a failed bundle leaves the list until the next rebuild";
        // A second tick without a refresh must not start the same download again; otherwise a
        // bundle that keeps failing would be fetched on every tick.
        Update();
        EXPECT_FALSE(Skarrow_BundleStorage_get_IsDownloading(m_Storage, nullptr)) << logged;
        // Asks for the rebuild that puts girl back on the list. The refresh from the last round
        // serves the good download after the loop.
        Skarrow_BundleStorage_RequestRefresh(m_Storage, nullptr);
    }
    const std::vector<std::string> events = SkarrowAnalyticsRecording::Events();
    ASSERT_FALSE(events.empty());
    // The last failure was the 404, and its event carries the bundle's name, the wanted version
    // and the status.
    EXPECT_NE(events.back().find("girl|4|404|"), std::string::npos) << events.back();

    Update();
    ASSERT_TRUE(RunDownloads());
    // Five failures and one success, so no download was repeated within a round.
    EXPECT_EQ(answered, 6);
    EXPECT_EQ(Cached("girl"), 4);
    EXPECT_TRUE(CachedFile("girl") == m_Bundles["girl"][4]);
}

TEST_F(BundleStorageTest, DownloadAddressesCarryTheVersionsAndThePlatformFolder)
{
    // Makes the content versions first, which set the profile's content version used in the "_1"
    // of the addresses.
    Start(nullptr);
    const std::string version = Utf8(VexelEngine_Application_get_version_Wrapper(nullptr));
    const std::string base = "http://h/content/" + version + "_1/";
    struct Case
    {
        int32_t platform;
        std::map<std::string, std::string> online;
        const char* name;
        std::string url;
    };
    // An address is the base, the app version with the content version, the platform's folder,
    // then the name in lower case with its suffix: "Girl" on platform 11 becomes
    // android/girl.pack. Platform 13 has no folder, so the name follows the version directly.
    const Case cases[] = {
        {8, {}, "girl", base + "ios/girl.pack"},
        {8, {{"bundle_folder_ios", "ios2"}}, "girl", base + "ios2/girl.pack"},
        {11, {}, "Girl", base + "android/girl.pack"},
        {20, {}, "girl", base + "windows/girl.pack"},
        // The editor takes the iPhone folder without asking the online settings.
        {7, {{"bundle_folder_ios", "ios2"}}, "girl", base + "ios/girl.pack"},
        {0, {}, "girl", base + "ios/girl.pack"},
        {13, {}, "girl", base + "girl.pack"},
        {11, {{"bundle_suffix_enabled", "false"}}, "girl", base + "android/girl"},
        {11, {{"bundle_suffix", ".b"}}, "girl", base + "android/girl.b"},
        {11,
         {{"content_version", "1"}, {"bundle_base_url", "http://cdn/x/"}},
         "girl",
         "http://cdn/x/" + version + "_1/android/girl.pack"},
        // Online texts that would leave their place in the address give way to the defaults.
        {11, {{"bundle_folder_android", "../../admin"}}, "girl", base + "android/girl.pack"},
        {11, {{"bundle_suffix", "/x?y"}}, "girl", base + "android/girl.pack"},
        {11,
         {{"bundle_base_url", "file:///etc"}},
         "girl",
         "https://content.skarrow.invalid/bundles/" + version + "_1/android/girl.pack"},
    };
    for (const Case& c : cases)
    {
        // Each case starts from the common base address, which its own values may replace.
        std::map<std::string, std::string> online = {{"bundle_base_url", "http://h/content"}};
        for (const auto& [key, value] : c.online)
            online[key] = value;
        // Replaces all settings, so most cases have no online content version; the "_1" then still
        // comes from the profile.
        Online(online);
        SkarrowContentFiles::SetPlatformForFiles(c.platform);
        EXPECT_EQ(Utf8(Skarrow_BundleStorage_GetBundleUrl(S(c.name), nullptr)), c.url) << c.platform;
    }
    // A refused name gives an empty address, so there is nothing that could be requested.
    EXPECT_EQ(Utf8(Skarrow_BundleStorage_GetBundleUrl(S("../girl"), nullptr)), "");
    EXPECT_TRUE(m_Log.Contains("refused the bundle name \"../girl\""));
    // The log was not cleared since SetUp, so this and the next check find the messages of the
    // cases in the loop.
    EXPECT_TRUE(m_Log.Contains("is no URL part"));
    EXPECT_TRUE(m_Log.Contains("is no address"));
}

TEST_F(BundleStorageTest, NamesThatWouldLeaveTheirPlaceAreRefused)
{
    // A name without any version has nothing to download and is not queued.
    SetActiveNames({"boy", "../evil", "girl", "stranger"});
    Start("girl:4");
    EXPECT_TRUE(m_Log.Contains("refused the bundle name \"../evil\""));
    // Girl alone is left: boy is wanted at its shipped version, the second name is refused and the
    // last has no version.
    EXPECT_EQ(Skarrow_BundleStorage_get_QueuedCount(m_Storage, nullptr), 1);
    EXPECT_EQ(Queued("stranger"), -1);
    for (const char* name : {"../up", "a/b", "a\\b", "tab\there"})
    {
        m_Log.Clear();
        EXPECT_EQ(Skarrow_BundleStorage_LoadBundle(m_Storage, S(name), nullptr), nullptr) << name;
        EXPECT_FALSE(Skarrow_BundleStorage_InstallShippedBundle(
            S(name), 1,
            qorv::codegen::NewArray(Scripting::FindClassOptional("mscorlib.dll", "System", "Byte"), 0),
            nullptr))
            << name;
        // Given a version explicitly, so the name itself has to be what keeps the bundle out of
        // the queue.
        Skarrow_BundleStorage_AddToDownloadList(m_Storage, S(name), 5, nullptr);
        EXPECT_TRUE(m_Log.Contains("refused the bundle name")) << name;
    }
    EXPECT_EQ(Skarrow_BundleStorage_get_QueuedCount(m_Storage, nullptr), 1);
    // The names were turned away before the storage asked for a shipped copy.
    EXPECT_EQ(m_ShippedAsked, "");
    EXPECT_FALSE(std::filesystem::exists(Utf8(Skarrow_BundleFileCache_get_Folder(nullptr)) + "/../up"));

    // An unknown name and a missing shipped copy load as none, logged.
    m_Log.Clear();
    EXPECT_EQ(LoadedText("stranger"), "");
    EXPECT_TRUE(m_Log.Contains("no content version is known for \"stranger\""));
    // The version of girl is still known, so the load gets past that check and fails at the copy
    // itself.
    m_Shipped.erase("girl");
    EXPECT_EQ(LoadedText("girl"), "");
    EXPECT_TRUE(m_Log.Contains("there is no shipped copy at Bundles/girl"));
}

TEST_F(BundleStorageTest, TheInstallRoutineInstallsOnePerStepAndWritesTheIndexOnce)
{
    SetActiveNames({"boy", "girl"});
    Start(nullptr);
    Skarrow_ContentVersions_RequestActiveRefresh(Skarrow_ContentVersions_get_Instance(nullptr), nullptr);
    const std::string index = Utf8(Skarrow_BundleFileCache_get_Folder(nullptr)) + "/bundle-index";
    auto* routine = reinterpret_cast<Skarrow_BundleInstallRun_t*>(
        Skarrow_BundleStorage_CreateInstallRoutine(m_Storage, nullptr));
    std::vector<float> progress;
    // Each MoveNext installs one bundle and leaves the share done so far as a boxed float: 0.5
    // after boy, 1.0 after girl.
    while (Skarrow_BundleInstallRun_MoveNext(routine, nullptr))
    {
        progress.push_back(
            qorv::codegen::Unbox<float>(Skarrow_BundleInstallRun_get_Current(routine, nullptr),
                                        Scripting::FindClassOptional("mscorlib.dll", "System", "Single")));
        if (progress.size() == 1)
        {
            // One bundle is installed by now, but the routine holds a batch open, so the file is
            // still empty.
            EXPECT_EQ(StoredText(index), "") << "the index is written at the end";
        }
    }
    EXPECT_EQ(progress, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(StoredText(index), "boy-3,girl-2,");
    EXPECT_EQ(m_ShippedAsked, "boy;girl;");
    EXPECT_EQ(Utf8(Skarrow_BundleStorage_GetInstallProgressText(m_Storage, nullptr)), "2 up to date");

    // Installed copies are not installed again; a routine stopped early still writes its index.
    Skarrow_BundleFileCache_Clear(nullptr);
    m_ShippedAsked.clear();
    routine = reinterpret_cast<Skarrow_BundleInstallRun_t*>(
        Skarrow_BundleStorage_CreateInstallRoutine(m_Storage, nullptr));
    // One step installs boy; Dispose then has to end the batch, or the index would not name the
    // file already written.
    ASSERT_TRUE(Skarrow_BundleInstallRun_MoveNext(routine, nullptr));
    Skarrow_BundleInstallRun_Dispose(routine, nullptr);
    EXPECT_EQ(StoredText(index), "boy-3,");
    Skarrow_BundleStorage_InstallShippedBundles(m_Storage, nullptr);
    EXPECT_EQ(StoredText(index), "boy-3,girl-2,");
    // Boy was asked for by the stopped routine and girl by the second install, so the copy already
    // in the cache was not fetched twice.
    EXPECT_EQ(m_ShippedAsked, "boy;girl;");

    // The first failure stops the install and is reported.
    Skarrow_BundleFileCache_Clear(nullptr);
    m_Shipped.erase("boy");
    m_ShippedAsked.clear();
    m_Log.Clear();
    Skarrow_BundleStorage_InstallShippedBundles(m_Storage, nullptr);
    // Girl still has her copy but is not asked for, because the install ended at boy.
    EXPECT_EQ(m_ShippedAsked, "boy;");
    EXPECT_TRUE(m_Log.Contains("stopped at the first one that failed"));
}
TEST_F(BundleStorageTest, AFaceAnimatorGetsItsClipSetFromTheStorage)
{
    QorvObject* character = NewObjectWith("Ana", GameClass("CharacterFace"));
    auto* face = reinterpret_cast<Skarrow_FaceAnimator_t*>(NewObjectWith("Face", GameClass("FaceAnimator")));
    ASSERT_NE(character, nullptr);
    ASSERT_NE(face, nullptr);
    // The character is set before the clips are loaded, since the choice of the clip bundle
    // depends on it.
    Skarrow_FaceAnimator_SetCharacter(face, reinterpret_cast<Skarrow_CharacterFace_t*>(character), nullptr);
    Skarrow_FaceAnimator_LoadBundleClips(face, nullptr);
    // Fetched only after the load; Start is not used here, so the face animator's own call had to
    // bring in the storage.
    m_Storage = Skarrow_BundleStorage_get_Instance(nullptr);
    // The cache must point at the very same storage, as this is the way its loads reach the
    // shipped copies.
    EXPECT_EQ(Skarrow_BundleCache_get_Instance(nullptr)->source, reinterpret_cast<QorvObject*>(m_Storage));
    // The set's bundle is installed from its shipped copy (it holds no clip set, which is logged).
    EXPECT_EQ(m_ShippedAsked, "ana_faceclips;");
    EXPECT_EQ(Cached("ana_faceclips"), 1);
    // This message can come only after the bundle was opened and searched, so it shows that the
    // load went all the way through.
    EXPECT_TRUE(m_Log.Contains("no asset \"ana_faceclips\""));
}
} // namespace bundlestorage_tests
