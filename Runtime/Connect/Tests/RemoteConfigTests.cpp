// The remote configuration: the "connect" section's rules, the "prefs" section's store, the
// persistent values, the cloud user id and the parse's refusals.
#include <chrono>
#include <fstream>
#include <future>
#include <thread>
#include <string>
#include <sys/stat.h>
#include "Runtime/Connect/ConnectSettings.h"
#include "Runtime/Connect/RemoteConfig.h"
#include "Runtime/Connect/Tests/ConnectTestFixture.h"
#include "TestSupport/LogCapture.h"

namespace
{
bool ParseInto(RemoteConfigDocument& document, const std::string& text)
{
    EngineString error;
    const bool parsed = document.Parse(text.data(), text.size(), error);
    EXPECT_TRUE(parsed) << error.c_str();
    return parsed;
}

ConnectConfig ReadConnect(const std::string& session)
{
    RemoteConfigDocument document;
    ConnectConfig config;
    if (ParseInto(document, "{\"connect\":{\"session\":" + session + "}}"))
    {
        EXPECT_TRUE(ReadConnectConfig(document, config));
    }
    return config;
}

const std::vector<uint32_t> kDefaultRetries{1, 2, 30, 60, 120, 300};

TEST(ConnectSection, DispatchRetriesKeepTheDefaultsForZerosAndTheFirstTwentyWithoutZeros)
{
    EXPECT_EQ(ReadConnect("{\"dispatch_retry_in_sec\":[0,0]}").session.dispatchRetryInSec, kDefaultRetries);
    EXPECT_EQ(ReadConnect("{\"dispatch_retry_in_sec\":[]}").session.dispatchRetryInSec, kDefaultRetries);
    std::string list;
    std::vector<uint32_t> expected;
    for (uint32_t i = 0; i < 25; ++i)
    {
        const uint32_t value = i % 5 == 0 ? 0 : i;
        list += (i == 0 ? "" : ",") + std::to_string(value);
        if (i < 20 && value != 0)
            expected.push_back(value);
    }
    EXPECT_EQ(ReadConnect("{\"dispatch_retry_in_sec\":[" + list + "]}").session.dispatchRetryInSec, expected);
    // Elements that are no unsigned numbers are dropped like zeros.
    EXPECT_EQ(ReadConnect("{\"dispatch_retry_in_sec\":[-1,\"5\",7]}").session.dispatchRetryInSec,
              std::vector<uint32_t>{7});
}

TEST(ConnectSection, AResumeTimeoutOfZeroKeeps1800AndMissingKeysKeepTheirDefaults)
{
    EXPECT_EQ(ReadConnect("{\"resume_timeout_in_sec\":0}").session.resumeTimeoutInSec, 1800);
    EXPECT_EQ(ReadConnect("{\"resume_timeout_in_sec\":90}").session.resumeTimeoutInSec, 90);
    const ConnectConfig config =
        ReadConnect("{\"grouping\":{\"max_num_in_group\":7,\"max_timeout_in_sec\":\"x\"}}");
    EXPECT_EQ(config.session.grouping.maxNumInGroup, 7u);
    EXPECT_EQ(config.session.grouping.maxTimeoutInSec, 300u);
    EXPECT_EQ(config.session.grouping.maxNumInQueue, 300u);
    EXPECT_EQ(config.session.grouping.archivedSessionExpiryTimeInSec, 2592000u);
    EXPECT_TRUE(config.enabled);
    EXPECT_EQ(config.protocolVersion, -1);
    EXPECT_EQ(config.appRunningEventTimeoutInSec, 3600u);
    // No host is built in.
    EXPECT_TRUE(config.eventsEndPoint.empty());
    EXPECT_TRUE(config.eventsNewEndPoint.empty());
}

TEST(ConnectSection, TheProtocolVersionTakesIntegersNumbersAndDigitTexts)
{
    struct Case
    {
        const char* value;
        int32_t expected;
    };
    const Case cases[] = {{"2", 2},     {"3.9", 3},   {"\"4\"", 4}, {"\"4a\"", -1},
                          {"\"\"", -1}, {"true", -1}, {"1e300", -1}};
    for (const Case& c : cases)
    {
        RemoteConfigDocument document;
        ConnectConfig config;
        ASSERT_TRUE(ParseInto(document, std::string("{\"connect\":{\"protocol_version\":") + c.value + "}}"));
        ReadConnectConfig(document, config);
        EXPECT_EQ(config.protocolVersion, c.expected) << c.value;
    }
    RemoteConfigDocument none;
    ConnectConfig config;
    ASSERT_TRUE(ParseInto(none, "{\"other\":{}}"));
    EXPECT_FALSE(ReadConnectConfig(none, config));
}

TEST(RemoteConfigParse, OutsideTextThatIsNoConfigurationIsRefused)
{
    const std::string deep(200, '[');
    const std::string cases[] = {
        "",         "not json",    "{\"a\":", "[1,2]",
        "\"text\"", "{} trailing", deep,      std::string(kMaxRemoteConfigBytes + 1, ' ')};
    for (const std::string& text : cases)
    {
        RemoteConfigDocument document;
        EngineString error;
        EXPECT_FALSE(document.Parse(text.data(), text.size(), error)) << text.substr(0, 20);
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(document.HasMember("connect"));
    }
}

int g_Notifications = 0;
void CountNotification(void*)
{
    ++g_Notifications;
}

TEST(PrefsSection, FourMembersGiveFourEntriesOfKindsZeroToThreeAndOneNotification)
{
    RemoteSettingsStore store;
    g_Notifications = 0;
    store.SetNotify(&CountNotification, nullptr);
    RemoteConfigDocument document;
    ASSERT_TRUE(
        ParseInto(document, "{\"prefs\":{\"lives\":3,\"speed\":1.5,\"night\":true,\"title\":\"Run\"}}"));
    ASSERT_TRUE(store.OnPrefsSection(document));
    EXPECT_EQ(g_Notifications, 1);
    ASSERT_EQ(store.GetCount(), 4u);
    RemoteSettingValue value;
    ASSERT_TRUE(store.Find("lives", value));
    EXPECT_EQ(value.kind, RemoteSettingValue::kInt);
    EXPECT_EQ(value.integer, 3);
    ASSERT_TRUE(store.Find("speed", value));
    EXPECT_EQ(value.kind, RemoteSettingValue::kDouble);
    EXPECT_EQ(value.real, 1.5);
    ASSERT_TRUE(store.Find("night", value));
    EXPECT_EQ(value.kind, RemoteSettingValue::kBool);
    EXPECT_EQ(value.integer, 1);
    ASSERT_TRUE(store.Find("title", value));
    EXPECT_EQ(value.kind, RemoteSettingValue::kString);
    EXPECT_STREQ(value.text.c_str(), "Run");

    // A new section replaces the map; members of other types are left out (logged), none reusing an
    // earlier member's value.
    LogCapture log;
    RemoteConfigDocument next;
    ASSERT_TRUE(ParseInto(next, "{\"prefs\":{\"a\":null,\"b\":[1],\"c\":{},\"d\":\"x\"}}"));
    ASSERT_TRUE(store.OnPrefsSection(next));
    EXPECT_EQ(g_Notifications, 2);
    EXPECT_EQ(store.GetCount(), 1u);
    EXPECT_FALSE(store.Find("lives", value));
    EXPECT_EQ(log.Count(kLogTypeWarning), 3u);

    // Without a "prefs" object nothing changes and nobody is told.
    RemoteConfigDocument without;
    ASSERT_TRUE(ParseInto(without, "{\"prefs\":5}"));
    EXPECT_FALSE(store.OnPrefsSection(without));
    EXPECT_EQ(g_Notifications, 2);
    EXPECT_EQ(store.GetCount(), 1u);
}

// The scripts are told after the store's mutex is released: a reader on another thread that the
// notification waits for gets the new settings instead of blocking on the lock.
TEST(PrefsSection, TheNotificationRunsWithTheStoreUnlocked)
{
    struct Probe
    {
        RemoteSettingsStore store;
        std::thread reader;
        std::promise<void> read;
        bool readerFinished = false;
        RemoteSettingValue seen;
    } probe;
    probe.store.SetNotify(
        [](void* userData)
        {
            Probe& p = *static_cast<Probe*>(userData);
            std::future<void> done = p.read.get_future();
            p.reader = std::thread(
                [&p]
                {
                    p.store.Find("lives", p.seen);
                    p.read.set_value();
                });
            p.readerFinished = done.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        },
        &probe);
    RemoteConfigDocument document;
    ASSERT_TRUE(ParseInto(document, "{\"prefs\":{\"lives\":4}}"));
    ASSERT_TRUE(probe.store.OnPrefsSection(document));
    probe.reader.join();
    EXPECT_TRUE(probe.readerFinished);
    EXPECT_EQ(probe.seen.integer, 4);
}

TEST(PersistentValues, TheTextKeepsItsKeysInOrderAndReadsBack)
{
    PersistentValues values;
    values.configEtag.assign("\"v7\"");
    values.engineVersion.assign("5.5.1v1");
    values.appVersion.assign("1.2");
    values.appInfoHash = 77;
    values.appInstalled = true;
    values.customEventTime = 12345678901234ull;
    values.customEventCount = 9;
    const std::string text = values.Write().c_str();
    EXPECT_EQ(text, "{\"config_etag\":\"\\\"v7\\\"\",\"app_info_hash\":77,\"app_installed\":true,"
                    "\"engine_ver\":\"5.5.1v1\",\"app_ver\":\"1.2\",\"custom_event_time\":12345678901234,"
                    "\"custom_event_count\":9}");
    PersistentValues read;
    ASSERT_TRUE(read.Read(text.data(), text.size()));
    EXPECT_STREQ(read.configEtag.c_str(), "\"v7\"");
    EXPECT_EQ(read.customEventTime, 12345678901234ull);
    EXPECT_TRUE(read.appInstalled);
    read.Reset();
    EXPECT_TRUE(read.configEtag.empty());
    EXPECT_EQ(read.appInfoHash, 0u);
    EXPECT_FALSE(read.appInstalled);
    EXPECT_STREQ(read.appVersion.c_str(), "1.2");

    LogCapture log;
    EXPECT_FALSE(read.Read("{\"config_etag\":", 15));
    EXPECT_EQ(log.Count(kLogTypeError), 1u);
    EXPECT_STREQ(read.appVersion.c_str(), "1.2");
}

using CloudUserId = ConnectTest;

bool IsHexId(const std::string& id)
{
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos &&
           id != "00000000000000000000000000000000";
}

TEST_F(CloudUserId, AStoredIdOfThirtyTwoZerosCountsAsMissing)
{
    VexelConnectSettings& settings = *GetConnectSettings();
    PlayerPrefs::SetString(kCloudUserIdKey, "00000000000000000000000000000000");
    const std::string id = GetCloudUserId(settings).c_str();
    EXPECT_TRUE(IsHexId(id)) << id;
    EXPECT_EQ(std::string(PlayerPrefs::GetString(kCloudUserIdKey).c_str()), id);
    // Cached from then on.
    PlayerPrefs::SetString(kCloudUserIdKey, "other");
    EXPECT_EQ(std::string(GetCloudUserId(settings).c_str()), id);
}

TEST_F(CloudUserId, TheStoredIdThenTheLegacyFileComeFirst)
{
    {
        VexelConnectSettings settings;
        PlayerPrefs::SetString(kCloudUserIdKey, "stored-id");
        EXPECT_STREQ(GetCloudUserId(settings).c_str(), "stored-id");
    }
    PlayerPrefs::DeleteKey(kCloudUserIdKey);
    const std::string documents = GetDocumentsDirectory().c_str();
    const std::string folder = documents + "/Vexel/project-1/Cloud/Analytics";
    for (const std::string part :
         {"/Vexel", "/Vexel/project-1", "/Vexel/project-1/Cloud", "/Vexel/project-1/Cloud/Analytics"})
        ::mkdir((documents + part).c_str(), 0755);
    std::ofstream(folder + "/values") << "{\"a\":1,\"userid\":\"legacy-user\",\"b\":2}";
    EXPECT_STREQ(ReadLegacyCloudUserId(documents.c_str(), "project-1").c_str(), "legacy-user");
    VexelConnectSettings settings;
    EXPECT_STREQ(GetCloudUserId(settings).c_str(), "legacy-user");
    EXPECT_STREQ(PlayerPrefs::GetString(kCloudUserIdKey).c_str(), "legacy-user");

    // No marker, or no closing quote: nothing.
    std::ofstream(folder + "/values") << "{\"userid\":\"cut";
    EXPECT_TRUE(ReadLegacyCloudUserId(documents.c_str(), "project-1").empty());
    EXPECT_TRUE(ReadLegacyCloudUserId(documents.c_str(), "no-such-project").empty());
}
} // namespace
