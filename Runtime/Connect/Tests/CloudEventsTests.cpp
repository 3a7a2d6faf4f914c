// The services client's events, the hardware statistics report and the REST client: the JSON keys
// and their order, the form encoding, the report's once-only rule against a loopback server, and the
// REST client's response parsing.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <chrono>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/Connect/CloudServiceEvents.h"
#include "Runtime/Connect/ConnectSettings.h"
#include "Runtime/Connect/HardwareReport.h"
#include "Runtime/Connect/Tests/ConnectTestFixture.h"
#include "Runtime/Connect/WWWRestClient.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/WebRequest/WWW.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"

namespace cloudevents_tests
{
// The member names of a JSON object, in document order.
std::vector<std::string> KeysOf(const rapidjson::Value& object)
{
    std::vector<std::string> keys;
    for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it)
        keys.emplace_back(it->name.GetString());
    return keys;
}

rapidjson::Document Parse(const EngineString& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    EXPECT_FALSE(document.HasParseError()) << text.c_str();
    return document;
}

using Keys = std::vector<std::string>;

// Polls until the download has ended (or a generous deadline passed).
void WaitFor(WWW* download)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!download->IsDone() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

int PollUntilDone(WWWRestClient& client, RestDownloader& sink)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int result = 0;
    while (!sink.IsDone() && std::chrono::steady_clock::now() < deadline)
    {
        result = client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return result;
}
} // namespace cloudevents_tests

TEST(CloudEventsJson, StartEventEnvelopeByProtocolVersion)
{
    AppStartEvent start;
    start.timestamp = 1234;
    EXPECT_STREQ(EventToJson(start, 0, "analytics").c_str(), "{\"type\":\"appStart\",\"ts\":1234}");
    EXPECT_STREQ(EventToJson(start, 2, "analytics").c_str(),
                 "{\"type\":\"analytics.appStart.v2\",\"msg\":{\"ts\":1234}}");
    EXPECT_STREQ(EventToJson(start, 1, "").c_str(), "{\"type\":\"appStart.v1\",\"msg\":{\"ts\":1234}}");
    AppStopEvent stop;
    EXPECT_EQ(stop.dispatchClass, 1);
    EXPECT_STREQ(EventToJson(stop, 0, nullptr).c_str(), "{\"type\":\"appStop\",\"ts\":0}");
}

TEST(CloudEventsJson, OptionalKeysAreLeftOutWhenEmptyOrZero)
{
    struct Case
    {
        uint32_t focus, play, user;
        cloudevents_tests::Keys keys;
    };
    const Case cases[] = {
        {0, 0, 0, {"ts", "duration", "local_time_offset"}},
        {1, 0, 3, {"ts", "duration", "focus_duration", "user_duration", "local_time_offset"}},
        {1, 2, 3, {"ts", "duration", "focus_duration", "play_duration", "user_duration", "local_time_offset"}},
    };
    for (const Case& c : cases)
    {
        AppRunningEvent running(10, c.focus, c.play, c.user);
        running.localTimeOffset = -3600000;
        EXPECT_EQ(running.dispatchClass, 0);
        rapidjson::Document document = cloudevents_tests::Parse(EventToJson(running, 0, "analytics"));
        cloudevents_tests::Keys expected = {"type"};
        expected.insert(expected.end(), c.keys.begin(), c.keys.end());
        EXPECT_EQ(cloudevents_tests::KeysOf(document), expected);
        EXPECT_EQ(document["local_time_offset"].GetInt64(), -3600000);
    }

    AppUpdateEvent update;
    EXPECT_STREQ(update.name.c_str(), "appUpdate");
    EXPECT_STREQ(EventToJson(update, 0, "analytics").c_str(), "{\"type\":\"appUpdate\",\"ts\":0}");
    update.applicationVersion = "1.2";
    EXPECT_STREQ(EventToJson(update, 0, "analytics").c_str(), "{\"type\":\"appUpdate\",\"ts\":0,\"app_ver\":\"1.2\"}");
    update.engineVersion = "5.5.1v1";
    EXPECT_EQ(cloudevents_tests::KeysOf(cloudevents_tests::Parse(EventToJson(update, 0, "analytics"))),
              (cloudevents_tests::Keys{"type", "ts", "vexel_ver", "app_ver"}));
}

TEST_F(ConnectTest, CloudEventsDeviceInfoFormsAndTheirHash)
{
    DeviceInfoEvent identifier(EngineString("ad-1"), true);
    identifier.timestamp = 5;
    EXPECT_EQ(identifier.dispatchClass, 2);
    EXPECT_STREQ(EventToJson(identifier, 2, "analytics").c_str(),
                 "{\"type\":\"analytics.deviceInfo.v2\",\"msg\":{\"ts\":5,\"adsid\":\"ad-1\",\"ads_tracking\":true}}");

    DeviceInfoEvent device;
    EXPECT_EQ(device.deviceInfoHash, device.ComputeHash());
    EXPECT_STREQ(device.engineVersion.c_str(), "5.5.1v1");
    const uint32_t original = device.ComputeHash();
    device.model = "another model";
    EXPECT_EQ(device.ComputeHash(), original);
    device.applicationVersion = EngineString((std::string(device.applicationVersion.c_str()) + ".1").c_str());
    EXPECT_NE(device.ComputeHash(), original);

    device.FillDetails();
    EXPECT_STREQ(device.make.c_str(), "iPhonePlayer");
    EXPECT_EQ(device.platformId, 8);
    rapidjson::Document document = cloudevents_tests::Parse(EventToJson(device, 0, "analytics"));
    const cloudevents_tests::Keys expected = {
        "type", "ts", "os_ver", "app_ver", "engine_ver", "debug_build", "device_info_hash", "make", "model", "cpu",
        "cpu_count", "cpu_freq", "ram", "vram", "screen", "dpi", "platformid", "lang", "sensors", "flags",
        "deviceid", "app_name", "app_install_mode", "app_install_store", "app_build_ver", "gfx_name",
        "gfx_vendor", "gfx_ver", "gfx_driver", "gfx_shader", "gfx_api", "gfx_tex", "gfx_rt", "gfx_flags"};
    EXPECT_EQ(cloudevents_tests::KeysOf(document), expected);
    device.vrDeviceName = "Headset";
    device.vrDevices = {EngineString("a"), EngineString("b")};
    document = cloudevents_tests::Parse(EventToJson(device, 0, "analytics"));
    const cloudevents_tests::Keys keys = cloudevents_tests::KeysOf(document);
    EXPECT_EQ(keys[6], "vr_device_name");
    EXPECT_EQ(keys[7], "vr_devices");
    EXPECT_EQ(document["vr_devices"].Size(), 2u);
}

TEST(CloudEventsJson, CapabilityBitsFollowTheSupportTableAndTheCapabilities)
{
    GraphicsCaps caps;
    for (bool& supported : caps.supportsTextureFormat)
        supported = false;
    for (bool& supported : caps.supportsRenderTextureFormat)
        supported = false;
    EXPECT_EQ(DeviceTextureFlags(caps), 1);
    EXPECT_EQ(DeviceRenderTargetFlags(caps), 1);
    // Texture formats 12 and 18 are the first and last of the texture bits; render-texture
    // formats 1 and 13 (table positions 63 and 75) the first and last of the render-target bits.
    caps.supportsTextureFormat[12] = true;
    caps.supportsTextureFormat[18] = true;
    caps.supportsTextureFormat[13] = true; // not reported
    caps.supportsRenderTextureFormat[1] = true;
    caps.supportsRenderTextureFormat[13] = true;
    EXPECT_EQ(DeviceTextureFlags(caps), 1 | (1 << 1) | (1 << 9));
    EXPECT_EQ(DeviceRenderTargetFlags(caps), 1 | (1 << 1) | (1 << 7));

    caps.shaderLevel = 30;
    caps.has3DTextures = false;
    caps.has2DArrayTextures = false;
    caps.hasCubeArrayTextures = false;
    caps.hasMultiSample = false;
    caps.hasSRGBReadWrite = false;
    caps.hasDepthTextureFiltering = false;
    caps.hasAnisoFilter = false;
    caps.hasHalfFloatFiltering = false;
    caps.hasFloatFiltering = false;
    caps.hasMipLevelBias = false;
    caps.hasBlendMinMax = false;
    caps.hasStereoRendering = false;
    EXPECT_EQ(DeviceGraphicsFlags(caps, false), 1 | (1 << 14));
    caps.shaderLevel = 20;
    caps.has3DTextures = true;
    caps.hasStereoRendering = true;
    EXPECT_EQ(DeviceGraphicsFlags(caps, true), 1 | (1 << 1) | (1 << 2) | (1 << 13) | (1 << 14) | (1 << 15));
}

TEST(CloudEventsJson, SessionHeaderKeys)
{
    AnalyticsSessionHeader header;
    header.applicationId = "local.abc";
    header.userId = "user";
    header.sessionId = 18446744073709551615ull;
    header.platform = "iPhonePlayer";
    header.platformId = 8;
    header.sdkVersion = "5.5.1v1";
    EXPECT_STREQ(SessionHeaderToJson(header).c_str(),
                 "{\"appid\":\"local.abc\",\"userid\":\"user\",\"sessionid\":18446744073709551615,"
                 "\"platform\":\"iPhonePlayer\",\"platformid\":8,\"sdk_ver\":\"5.5.1v1\"}");
    header.debugDevice = true;
    header.cloudProjectId = "p";
    header.deviceId = "d\"q";
    rapidjson::Document document = cloudevents_tests::Parse(SessionHeaderToJson(header));
    EXPECT_EQ(cloudevents_tests::KeysOf(document),
              (cloudevents_tests::Keys{"appid", "userid", "sessionid", "platform", "platformid", "sdk_ver",
                                       "debug_device", "cloudprojectid", "deviceid"}));
    EXPECT_STREQ(document["deviceid"].GetString(), "d\"q");
}

TEST(CloudEventsJson, TimeZoneOffsetIsWholeSecondsInMilliseconds)
{
    const int64_t offset = GetTimeZoneOffsetMilliseconds();
    EXPECT_EQ(offset % 1000, 0);
    EXPECT_LE(offset < 0 ? -offset : offset, int64_t(15) * 3600 * 1000);
}

TEST(HardwareReportForm, FormEncodeEscapesReservedAndNonPrintableBytes)
{
    struct Case
    {
        std::string in, out;
    };
    const Case cases[] = {
        {"a b&c", "a+b%26c"},
        {"\xC3", "%c3"},
        {"@&;:<>=?'/\\!#%+\"", "%40%26%3b%3a%3c%3e%3d%3f%27%2f%5c%21%23%25%2b%22"},
        {"Az09-_.~*()$,", "Az09-_.~*()$,"},
        {std::string("\x01\x7f\n", 3), "%01%7f%0a"},
        {std::string("a\0b", 3), "a%00b"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(FormEncode(c.in.data(), c.in.size()).c_str(), c.out.c_str()) << c.in;
}

TEST_F(ConnectTest, HardwareReportBodyEncodesEveryValueAndTheUpdateKeepsIdentifiersBack)
{
    DeviceInfoEvent device;
    device.osVersion = "Linux 6.1 x&y=z";
    device.cpu = "x86_64";
    device.graphicsName = "GPU";
    device.graphicsVendor = "Vendor";
    device.graphicsVersion = "GL 3";
    device.deviceId = "dev id";
    device.model = "PC&model=evil";
    device.applicationName = "com.example.game";
    HardwareReportContext context;
    context.salt = "abcdefghijklmnopqrstuvwxyza-";
    context.localProjectId = "local";
    const std::string body = BuildHardwareReportBody(device, context).c_str();
    EXPECT_EQ(body.rfind("os=Linux+6.1+x%26y%3dz&cpu=x86_64&gfxname=GPU&gfxvendor=Vendor&gfxversion=GL+3&", 0), 0u)
        << body;
    EXPECT_EQ(body.find("&gfxapi="), std::string::npos);
    EXPECT_NE(body.find("&uuid=dev+id&model=PC%26model%3devil&"), std::string::npos) << body;
    EXPECT_EQ(body.find("&projectId="), std::string::npos);
    EXPECT_EQ(body.find("&vexelId="), std::string::npos);
    const std::string hash = HardwareReportHash(context.salt, device).c_str();
    ASSERT_EQ(hash.size(), 32u);
    EXPECT_EQ(hash.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(body.find("&hash=" + hash + "&appId=com.example.game&"), std::string::npos);
    context.salt = "another-salt-of-28-character";
    EXPECT_NE(HardwareReportHash(context.salt, device).c_str(), hash);

    struct Case
    {
        const char* advertisingId;
        bool tracking;
        const char* deviceId;
        const char* expected;
    };
    const Case cases[] = {
        {"", false, "", "&vexel=5.5.1v1&os=OS+1"},
        {"ad", true, "dev", "&vexel=5.5.1v1&os=OS+1&idfa=ad"},
        {"ad", false, "dev", "&vexel=5.5.1v1&os=OS+1&uuid=dev"},
        {"ad", false, "", "&vexel=5.5.1v1&os=OS+1"},
    };
    for (const Case& c : cases)
    {
        HardwareUpdateContext update;
        update.engineVersion = "5.5.1v1";
        update.osText = "OS 1";
        update.advertisingId = c.advertisingId;
        update.trackingEnabled = c.tracking;
        update.deviceId = c.deviceId;
        EXPECT_STREQ(BuildHardwareUpdateBody(update).c_str(), c.expected);
    }
    HardwareUpdateContext update;
    update.hasConnectSettings = true;
    update.cloudUserId = "u&1";
    update.cloudProjectId = "p";
    EXPECT_STREQ(BuildHardwareUpdateBody(update).c_str(), "&vexelId=u%261&vexel=&os=&projectId=p");
}

class HardwareReportLoopback : public ConnectTest
{
protected:
    void SetUp() override
    {
        ConnectTest::SetUp();
        m_Server.Route(kHardwareReportPath, LoopbackEcho());
        m_Server.Route(kHardwareUpdatePath, LoopbackEcho());
        m_Server.Start();
        m_Settings->submitAnalytics = true;
        GetConnectSettings()->statisticsUrl = m_Server.Url("").c_str();
        GetConnectSettings()->statisticsSalt = "abcdefghijklmnopqrstuvwxyza-";
    }
    LoopbackHttpServer m_Server;
};

TEST_F(HardwareReportLoopback, TheReportIsSentOnceUnlessStatsDoneReadsYes)
{
    HardwareReporter* reporter = GetHardwareReporter();
    ASSERT_NE(reporter, nullptr);
    PlayerPrefs::SetString(kHardwareStatsDoneKey, "yes");
    EXPECT_FALSE(reporter->SendHardwareReport());
    EXPECT_EQ(reporter->GetPendingReport(), nullptr);

    PlayerPrefs::SetString(kHardwareStatsDoneKey, "YES please");
    ASSERT_TRUE(reporter->SendHardwareReport());
    EXPECT_STREQ(PlayerPrefs::GetString(kHardwareStatsDoneKey).c_str(), "yes");
    ASSERT_NE(reporter->GetPendingReport(), nullptr);
    cloudevents_tests::WaitFor(reporter->GetPendingReport());
    EXPECT_FALSE(reporter->SendHardwareReport());

    ASSERT_EQ(m_Server.Requests().size(), 1u);
    const LoopbackRequest request = m_Server.Requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, kHardwareReportPath);
    EXPECT_EQ(request.Header("Content-Type"), kFormContentType);
    EXPECT_EQ(request.body.rfind("os=", 0), 0u);
    EXPECT_NE(request.body.find("&platform=8&"), std::string::npos);
    EXPECT_NE(request.body.find("&projectId=project-1&"), std::string::npos);
}

TEST_F(HardwareReportLoopback, NothingIsSentWithoutPermissionOrHost)
{
    HardwareReporter* reporter = GetHardwareReporter();
    ASSERT_NE(reporter, nullptr);
    m_Settings->submitAnalytics = false;
    EXPECT_FALSE(reporter->SendHardwareReport());
    EXPECT_EQ(SendHardwareUpdate(nullptr, EngineString("ad"), true), nullptr);
    m_Settings->submitAnalytics = true;
    GetConnectSettings()->statisticsUrl = "";
    LogCapture log;
    EXPECT_FALSE(reporter->SendHardwareReport());
    EXPECT_TRUE(log.Contains("the statistics URL or salt is not set"));
    // The refusal leaves the report for a later run with a host.
    EXPECT_FALSE(PlayerPrefs::HasKey(kHardwareStatsDoneKey));
    EXPECT_EQ(m_Server.Requests().size(), 0u);
}

TEST_F(HardwareReportLoopback, TheUpdateReplacesItsPreviousRequest)
{
    WWW* first = SendHardwareUpdate(nullptr, EngineString("ad-7"), true);
    ASSERT_NE(first, nullptr);
    cloudevents_tests::WaitFor(first);
    WWW* second = SendHardwareUpdate(first, EngineString("ad-7"), false);
    ASSERT_NE(second, nullptr);
    cloudevents_tests::WaitFor(second);
    DestroyWWW(second, false);
    const std::vector<LoopbackRequest> requests = m_Server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, kHardwareUpdatePath);
    EXPECT_NE(requests[0].body.find("&idfa=ad-7"), std::string::npos) << requests[0].body;
    EXPECT_EQ(requests[1].body.find("&idfa="), std::string::npos) << requests[1].body;
    EXPECT_EQ(requests[0].body.rfind("&vexelId=", 0), 0u);
}

TEST(RestClientParsing, StatusLinesHeadersAndErrors)
{
    struct Case
    {
        const char* headers;
        const char* error;
        int32_t status;
        int32_t responseClass;
    };
    const Case cases[] = {
        {"HTTP/1.1 204 No Content\ncontent-type: text/plain\n", nullptr, 204, kRestResponseSuccess},
        {"content-type: text/plain\n", nullptr, 200, kRestResponseSuccess},
        {"", "", 200, kRestResponseSuccess},
        {"HTTP/1.1 205 Reset Content\n", nullptr, 205, kRestResponseFailure},
        {"HTTP/1.1 200 OK\n", "404 Not Found", 404, kRestResponseFailure},
        {"", "connection refused", 0, kRestResponseFailure},
        {"HTTP/1.1\n", nullptr, 200, kRestResponseSuccess},
        {"HTTP/1.1 99999999999\n", nullptr, 0, kRestResponseFailure},
        {"HTTP/1.1 199\n", nullptr, 199, kRestResponseFailure},
    };
    for (const Case& c : cases)
    {
        RestResponse response;
        ParseRestResponse(c.headers, std::strlen(c.headers), c.error, response);
        EXPECT_EQ(response.status, c.status) << c.headers << "|" << (c.error ? c.error : "");
        EXPECT_EQ(response.responseClass, c.responseClass) << c.headers;
    }

    const std::string text = "HTTP/1.1 204 No Content\r\nx-one: a: b\r\n:x\nX-ONE: c\nno-colon\nempty: \n";
    RestResponse response;
    ParseRestResponse(text.data(), text.size(), nullptr, response);
    EXPECT_EQ(response.headers.size(), 2u);
    EXPECT_STREQ(response.headers[EngineString("X-ONE")].c_str(), "c");
    EXPECT_STREQ(response.headers[EngineString("EMPTY")].c_str(), "");
    EXPECT_EQ(response.headers.count(EngineString("")), 0u);
}

class RestClientLoopback : public ConnectTest
{
protected:
    void SetUp() override
    {
        ConnectTest::SetUp();
        m_Server.Route("/empty", [](const LoopbackRequest&, LoopbackResponse& response) {
            response.status = 204;
            response.headers.emplace_back("x-block-id", "7");
        });
        m_Server.Route("/reset", [](const LoopbackRequest&, LoopbackResponse& response) { response.status = 205; });
        m_Server.Route("/fail", [](const LoopbackRequest&, LoopbackResponse& response) {
            response.status = 500;
            response.body = "down";
        });
        m_Server.Route("/data", LoopbackEcho());
        m_Server.Start();
    }
    LoopbackHttpServer m_Server;
};

TEST_F(RestClientLoopback, ResponsesReachTheDownloaderByStatusClass)
{
    struct Case
    {
        const char* path;
        int32_t status;
        int32_t responseClass;
        int result;
    };
    const Case cases[] = {
        {"/empty", 204, kRestResponseSuccess, 1},
        {"/reset", 205, kRestResponseFailure, 0},
        {"/fail", 500, kRestResponseFailure, 0},
        {"/missing", 404, kRestResponseFailure, 0},
    };
    for (const Case& c : cases)
    {
        RestDownloader sink;
        WWWRestClient client;
        client.SetDownloader(&sink);
        client.SetUrl(m_Server.Url(c.path).c_str());
        ASSERT_TRUE(client.Get());
        EXPECT_EQ(cloudevents_tests::PollUntilDone(client, sink), c.result) << c.path;
        EXPECT_TRUE(sink.IsDone());
        EXPECT_EQ(sink.IsFailed(), c.result == 0) << c.path;
        EXPECT_EQ(client.GetStatusCode(), c.status) << c.path;
        EXPECT_EQ(client.GetResponseClass(), c.responseClass) << c.path;
        EXPECT_EQ(client.Poll(), 0);
    }

    RestDownloader sink;
    WWWRestClient client;
    client.SetDownloader(&sink);
    client.SetUrl(m_Server.Url("/empty").c_str());
    ASSERT_TRUE(client.Get());
    cloudevents_tests::PollUntilDone(client, sink);
    EngineString value;
    ASSERT_TRUE(client.GetResponseHeader(EngineString("x-block-id"), value));
    EXPECT_STREQ(value.c_str(), "7");
    EXPECT_FALSE(client.GetResponseHeader(EngineString("x-absent"), value));
    client.Reset();
    EXPECT_EQ(client.GetStatusCode(), 0);
    EXPECT_FALSE(sink.IsDone());
}

TEST_F(RestClientLoopback, PostSendsBodyAndHeadersAndTheFileDownloaderWritesTheAnswer)
{
    const std::string path = std::string(m_Root.Path().c_str()) + "/svc/deep/config";
    RestFileDownloader file;
    ASSERT_TRUE(file.Prepare(EngineString(path.c_str())));
    WWWRestClient client;
    client.SetDownloader(&file);
    client.SetUrl(m_Server.Url("/data").c_str());
    client.SetRequestHeader(EngineString("event_count"), EngineString("3"));
    const std::string body = "{\"header\":{}}";
    client.SetBody(body.data(), body.size());
    ASSERT_TRUE(client.Post());
    EXPECT_EQ(cloudevents_tests::PollUntilDone(client, file), 1);
    const LoopbackRequest request = m_Server.Requests().back();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body, body);
    EXPECT_EQ(request.Header("event_count"), "3");
    EXPECT_STREQ(client.GetRequestHeader(EngineString("event_count")).c_str(), "3");
    EngineString written;
    ASSERT_TRUE(ReadTextFile(EngineString(path.c_str()), written));
    EXPECT_EQ(file.GetBytesWritten(), written.size());
    EXPECT_GT(written.size(), 0u);
    EXPECT_NE(std::string(written.c_str()).find("{\"header\":{}}"), std::string::npos);

    // A parent that is a file cannot become a folder: Prepare refuses.
    RestFileDownloader blocked;
    EXPECT_FALSE(blocked.Prepare(EngineString((path + "/below").c_str())));
    EXPECT_EQ(blocked.Write(reinterpret_cast<const uint8_t*>("x"), 1), 0u);
}
