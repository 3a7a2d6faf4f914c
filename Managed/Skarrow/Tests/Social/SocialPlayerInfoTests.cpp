// The player information in the running engine against a loopback backend with the tests' secret:
// nothing to identify the player, what makes the information stale, the ten pairs of the upload in
// order, the signed answer and a wrong signature, and the refresh that has nothing to send.
#include "mscorlib/DateTime.h"

#include <gtest/gtest.h>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Social/SocialBackendConfig.h"
#include "Managed/Skarrow/Social/SocialBackendRules.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Platform/GameCenter/GameCenter.h"
#include "Platform/Notifications/Notifications.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/Clock.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PushRegistration.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/SocialPlayerInfo.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"
#include "VexelEngine/PlayerPrefs.h"

namespace
{
constexpr const char* kInfoSecret = "social-test-secret";

std::string InfoTestText(QorvString* text)
{
    return text == nullptr ? "null" : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

std::string Signed(const std::string& text)
{
    return socialrules::Sign(std::u16string(text.begin(), text.end()), kInfoSecret);
}

class SocialPlayerInfoTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        SetRuntimePlatformForTests(-1);
        m_Server.Route("/social/player/info", [this](const LoopbackRequest&, LoopbackResponse& response) {
            std::lock_guard<std::mutex> lock(m_Lock);
            response.body = m_Body;
            response.headers.push_back({"Connection", "close"});
        });
        m_Server.Route("/social/player/push", [](const LoopbackRequest&, LoopbackResponse& response) {
            response.body = "<social></social>";
            response.headers.push_back({"Connection", "close"});
        });
        m_Server.Start();
        socialbackend::SetForTests(m_Server.Url("/social"), kInfoSecret);
        for (const char* key : {"SocialInfoUploadTime", "SocialInfoFingerprint", "SocialPushToken"})
            VexelEngine_PlayerPrefs_DeleteKey_Wrapper(qorv::codegen::NewString(key), nullptr);
        GetNotificationCenter().Reset(NotificationScript{});
        Skarrow_PushRegistration_Disable(nullptr);
        // The manager's own start-up signs in to Game Center: here the player stays signed out.
        GameCenterScript signedOut;
        signedOut.authenticationSucceeds = false;
        GetGameCenter().Reset(signedOut);
        m_Social = Skarrow_SocialManager_get_Instance(nullptr);
        ASSERT_NE(m_Social, nullptr);
        RunFrames(2);
        m_Social->backendPlayerId = 0;
        m_Social->facebookUser = nullptr;
        m_Social->playerInfoUploaded = false;
        m_Social->pendingPlayerInfo = nullptr;
        m_Social->refreshCount = 0;
        m_Social->pushTokenRegistered = false;
        m_Social->pushRegistrationPending = false;
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        m_Highscore = Skarrow_PlayerProfile_get_Highscore(m_Profile, nullptr);
    }
    void TearDown() override
    {
        Skarrow_PlayerProfile_set_Highscore(m_Profile, m_Highscore, nullptr);
        Skarrow_PushRegistration_Disable(nullptr);
        GetNotificationCenter().Reset(NotificationScript{});
        m_Social->backendPlayerId = 0;
        m_Social->facebookUser = nullptr;
        GetGameCenter().WaitForAnswers();
        GetGameCenter().Reset(GameCenterScript{});
        socialbackend::ResetForTests();
        SkarrowEngineTest::TearDown();
    }
    void Serve(const std::string& body)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Body = body;
    }
    // Runs frames until the upload's answer arrived (or ten seconds pass).
    bool WaitForAnswer()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!Skarrow_SocialManager_get_IsPlayerInfoUploaded(m_Social, nullptr))
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // The player signs in nowhere but has a push token on iPhone.
    static void WithPushToken(std::vector<uint8_t> token)
    {
        NotificationScript script;
        script.deviceToken = std::move(token);
        GetNotificationCenter().Reset(script);
        Skarrow_PushRegistration_Register(nullptr, nullptr);
    }
    // Stores the current information as uploaded just now.
    void MarkUploaded()
    {
        Skarrow_SocialPlayerInfo_t* info = Skarrow_SocialManager_CollectPlayerInfo(m_Social, nullptr);
        VexelEngine_PlayerPrefs_SetString(qorv::codegen::NewString("SocialInfoUploadTime"),
                                          qorv::codegen::NewString(
                                              std::to_string(Skarrow_Clock_get_Now(nullptr).ticks).c_str()),
                                          nullptr);
        VexelEngine_PlayerPrefs_SetString(qorv::codegen::NewString("SocialInfoFingerprint"), info->fingerprint,
                                          nullptr);
    }

    LoopbackHttpServer m_Server;
    std::mutex m_Lock;
    std::string m_Body;
    Skarrow_SocialManager_t* m_Social = nullptr;
    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    int32_t m_Highscore = 0;
};
} // namespace

// No Facebook id, Game Center id or push token: false and no request; the refresh that finds the
// information stale sends nothing and ends, with no second refresh in the next ten frames.
TEST_F(SocialPlayerInfoTest, NothingToIdentifyThePlayerSendsNothing)
{
    EXPECT_TRUE(Skarrow_SocialManager_IsPlayerInfoStale(m_Social, nullptr)) << "never uploaded";
    EXPECT_FALSE(Skarrow_SocialManager_UploadPlayerInfo(m_Social, nullptr, nullptr));
    Skarrow_SocialManager_Refresh(m_Social, nullptr);
    RunFrames(11);
    EXPECT_EQ(Skarrow_SocialManager_get_RefreshCount(m_Social, nullptr), 1);
    EXPECT_EQ(m_Server.RequestCount(), 0u);
    EXPECT_FALSE(Skarrow_SocialManager_get_IsPlayerInfoUploaded(m_Social, nullptr));
}

// Uploaded just now: fresh; a new push token or a new best score makes it stale, and so does an
// unreadable stored time (with one error).
TEST_F(SocialPlayerInfoTest, ANewPushTokenOrBestScoreMakesItStale)
{
    WithPushToken({0x0a, 0xff});
    MarkUploaded();
    EXPECT_FALSE(Skarrow_SocialManager_IsPlayerInfoStale(m_Social, nullptr));

    WithPushToken({0x0a, 0xfe});
    EXPECT_TRUE(Skarrow_SocialManager_IsPlayerInfoStale(m_Social, nullptr)) << "a new push token";
    MarkUploaded();
    EXPECT_FALSE(Skarrow_SocialManager_IsPlayerInfoStale(m_Social, nullptr));

    Skarrow_PlayerProfile_set_Highscore(m_Profile, m_Highscore + 1, nullptr);
    EXPECT_TRUE(Skarrow_SocialManager_IsPlayerInfoStale(m_Social, nullptr)) << "a new best score";
    MarkUploaded();

    VexelEngine_PlayerPrefs_SetString(qorv::codegen::NewString("SocialInfoUploadTime"),
                                      qorv::codegen::NewString("soon"), nullptr);
    LogCapture log;
    EXPECT_TRUE(Skarrow_SocialManager_IsPlayerInfoStale(m_Social, nullptr));
    EXPECT_TRUE(log.Contains("Social: the stored upload time is not a number: soon"));
}

// The upload sends its ten pairs in order after the nonce and the signature; a signed answer gives
// the backend id and stores the upload, after which the information is fresh.
TEST_F(SocialPlayerInfoTest, TheUploadSendsTenPairsInOrderAndTakesTheSignedAnswer)
{
    WithPushToken({0x0a, 0xff});
    Serve("<social>{\"player_id\":\"12\",\"value1\":\"3\",\"value2\":\"4\",\"value3\":\"5\",\"value4\":\"6\","
          "\"sig\":\"" + Signed("123456") + "\"}</social>");
    ASSERT_TRUE(Skarrow_SocialManager_UploadPlayerInfo(m_Social, nullptr, nullptr));
    ASSERT_TRUE(WaitForAnswer());
    const std::vector<LoopbackRequest> requests = m_Server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    std::vector<std::string> keys;
    size_t start = 0;
    const std::string& body = requests[0].body;
    while (start < body.size())
    {
        size_t end = body.find('&', start);
        if (end == std::string::npos)
            end = body.size();
        keys.push_back(body.substr(start, body.find('=', start) - start));
        start = end + 1;
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"nonce", "sig", "version", "gc_id", "fb_id", "push_token", "best_score",
                                              "platform", "client", "level", "tz", "locale"}));
    EXPECT_NE(body.find("push_token=0AFF"), std::string::npos) << body;
    EXPECT_EQ(Skarrow_SocialManager_get_BackendPlayerId(m_Social, nullptr), 12);
    EXPECT_EQ(Skarrow_PlayerProfile_get_BackendValueA(m_Profile, nullptr), 3) << "the answer's first profile value";
    EXPECT_EQ(Skarrow_PlayerProfile_get_BackendValueB(m_Profile, nullptr), 4) << "the answer's second profile value";
    EXPECT_FALSE(Skarrow_SocialManager_IsPlayerInfoStale(m_Social, nullptr));
}

// A wrong answer signature is refused: no backend id, nothing stored, one error.
TEST_F(SocialPlayerInfoTest, AWrongAnswerSignatureIsRefused)
{
    WithPushToken({0x0a, 0xff});
    Serve("<social>{\"player_id\":\"12\",\"value1\":\"3\",\"value2\":\"4\",\"value3\":\"5\",\"value4\":\"6\","
          "\"sig\":\"" + Signed("123457") + "\"}</social>");
    Skarrow_PlayerProfile_SetBackendValueA(m_Profile, 0, nullptr);
    Skarrow_PlayerProfile_SetBackendValueB(m_Profile, 0, nullptr);
    LogCapture log;
    ASSERT_TRUE(Skarrow_SocialManager_UploadPlayerInfo(m_Social, nullptr, nullptr));
    ASSERT_TRUE(WaitForAnswer());
    EXPECT_TRUE(log.Contains("SocialManager: the answer's signature does not match"));
    EXPECT_EQ(Skarrow_SocialManager_get_BackendPlayerId(m_Social, nullptr), 0);
    EXPECT_EQ(Skarrow_PlayerProfile_get_BackendValueA(m_Profile, nullptr), 0);
    EXPECT_EQ(Skarrow_PlayerProfile_get_BackendValueB(m_Profile, nullptr), 0);
    EXPECT_EQ(InfoTestText(VexelEngine_PlayerPrefs_GetString_String_String_Wrapper(
                  qorv::codegen::NewString("SocialInfoFingerprint"), nullptr, nullptr)),
              "null");
    EXPECT_TRUE(Skarrow_SocialManager_IsPlayerInfoStale(m_Social, nullptr));
}

// Switching push on registers for the token and refreshes with it (an upload); switching it off
// while the backend has the token drops it there, then clears the flag and the stored fingerprint;
// dropping a token the backend does not have is refused with an error.
TEST_F(SocialPlayerInfoTest, ThePushChoiceRegistersAndDropsTheToken)
{
    NotificationScript script;
    script.deviceToken = {0x0a, 0xff};
    GetNotificationCenter().Reset(script);
    Skarrow_SocialManager_ApplyPushNotificationChoice(m_Social, true, nullptr);
    EXPECT_TRUE(Skarrow_PlayerProfile_get_PushNotificationsEnabled(m_Profile, nullptr));
    EXPECT_TRUE(Skarrow_SocialManager_get_PushRegistrationPending(m_Social, nullptr));
    ASSERT_TRUE(WaitForAnswer()) << "the refresh uploaded the information with the token";
    ASSERT_EQ(m_Server.RequestCount(), 1u);
    EXPECT_NE(m_Server.Requests()[0].body.find("push_token=0AFF"), std::string::npos);

    {
        LogCapture log;
        m_Social->pushTokenRegistered = false;
        Skarrow_SocialManager_UnregisterPushToken(m_Social, nullptr, nullptr);
        EXPECT_TRUE(log.Contains("SocialManager: no push token is registered at the backend"));
        EXPECT_EQ(m_Server.RequestCount(), 1u);
    }

    m_Social->pushTokenRegistered = true;
    m_Social->pushRegistrationPending = false;
    Skarrow_SocialManager_ApplyPushNotificationChoice(m_Social, false, nullptr);
    EXPECT_TRUE(Skarrow_SocialManager_get_PushRegistrationPending(m_Social, nullptr));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Skarrow_SocialManager_get_PushRegistrationPending(m_Social, nullptr) &&
           std::chrono::steady_clock::now() < deadline)
    {
        RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(m_Server.RequestCount(), 2u);
    EXPECT_EQ(m_Server.Requests()[1].path, "/social/player/push");
    EXPECT_NE(m_Server.Requests()[1].body.find("push_token=0AFF"), std::string::npos);
    EXPECT_FALSE(Skarrow_SocialManager_get_PushRegistrationPending(m_Social, nullptr));
    EXPECT_FALSE(Skarrow_SocialManager_get_PushTokenRegistered(m_Social, nullptr));
    EXPECT_FALSE(Skarrow_PlayerProfile_get_PushNotificationsEnabled(m_Profile, nullptr));
    EXPECT_EQ(InfoTestText(VexelEngine_PlayerPrefs_GetString_String_String_Wrapper(
                  qorv::codegen::NewString("SocialInfoFingerprint"), nullptr, nullptr)),
              "");
}

// Off the iPhone the registration's second text is the token: it reaches analytics and the
// backend's push path; on the iPhone the token waits for the next upload.
TEST_F(SocialPlayerInfoTest, OffTheIPhoneAReceivedTokenGoesToTheBackendAtOnce)
{
    SkarrowAnalyticsRecording::Start();
    Skarrow_SocialManager_OnPushTokenReceived(m_Social, qorv::codegen::NewString(""),
                                              qorv::codegen::NewString("tok-1234"), nullptr);
    RunFrames(3);
    EXPECT_EQ(m_Server.RequestCount(), 0u) << "the iPhone sends the token with the next upload";

    SetRuntimePlatformForTests(11);
    Skarrow_SocialManager_OnPushTokenReceived(m_Social, qorv::codegen::NewString(""),
                                              qorv::codegen::NewString("tok-1234"), nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m_Server.RequestCount() < 1 && std::chrono::steady_clock::now() < deadline)
    {
        RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    SetRuntimePlatformForTests(-1);
    ASSERT_EQ(m_Server.RequestCount(), 1u);
    EXPECT_EQ(m_Server.Requests()[0].path, "/social/player/push");
    EXPECT_NE(m_Server.Requests()[0].body.find("push_token=tok-1234"), std::string::npos);
    size_t received = 0;
    for (const std::string& event : SkarrowAnalyticsRecording::Events())
        received += event.rfind("LogEvent(PushTokenReceived", 0) == 0 ? 1 : 0;
    EXPECT_EQ(received, 1u);
}
