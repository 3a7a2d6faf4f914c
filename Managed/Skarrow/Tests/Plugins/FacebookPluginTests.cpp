// The social network plug-in's script side in the running engine over the stand-in SDK: the
// receiver and its cookie, session states through the one event, stale and broken answers, the
// expiration date, and requests whose callbacks wait under cookies and run once in the next
// delivery phase.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/SocialNetworkBridge.h"
#include "Runtime/Cil/SendMessageQueue.h"
#include "Skarrow/FacebookPlugin.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Json.h"
#include "Skarrow/NativeCallbackRegistry.h"
#include "SkarrowTests/PluginHandlers.h"

namespace
{
constexpr const char* kFacebookReceiver = "FacebookPlugin";
constexpr int32_t kFacebookFriends = 2;

using FacebookMap = System_Collections_Generic_Dictionary_2_String_Object_t;

class FacebookPluginTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        SocialNetworkStandIn::Reset();
        SocialNetworkStandIn::SetSystemVersion("9.3");
        bridge::SetMessageSink(nullptr);
        SkarrowTestRecord::Calls().clear();
    }
    void TearDown() override
    {
        bridge::WaitForAnswers();
        bridge::SetAnswersOnThreads(false);
        SocialNetworkStandIn::Reset();
        SkarrowEngineTest::TearDown();
    }
    static Skarrow_FacebookPlugin_t* Init()
    {
        return Skarrow_FacebookPlugin_Init(qorv::codegen::NewString(""), kFacebookFriends, nullptr);
    }
    static void Subscribe()
    {
        Skarrow_FacebookPlugin_add_SessionStateChanged(SkarrowTests_PluginHandlers_StateHandler(nullptr),
                                                       nullptr);
    }
    static FacebookMap* EmptyMap()
    {
        return reinterpret_cast<FacebookMap*>(
            Skarrow_Json_Deserialize(qorv::codegen::NewString("{}"), nullptr));
    }
    static void State(const std::string& json)
    {
        VexelSendMessage(kFacebookReceiver, "OnFacebookSessionStateChanged", json.c_str());
    }
};
} // namespace

// Init makes the receiver with a cookie from the shared counter and starts its session with no
// permissions and the audience's name; a second Init while it lives changes nothing, not even the
// counter.
TEST_F(FacebookPluginTest, InitMakesOneReceiverWhileItLives)
{
    Skarrow_FacebookPlugin_t* receiver = Init();
    ASSERT_NE(receiver, nullptr);
    EXPECT_EQ(Skarrow_FacebookPlugin_get_Instance(nullptr), receiver);
    EXPECT_EQ(CountGameObjectsNamed(kFacebookReceiver), 1);
    EXPECT_TRUE(SocialNetworkStandIn::InitPermissions().empty());
    EXPECT_EQ(SocialNetworkStandIn::DefaultAudience(), 20);
    const int32_t cookie = receiver->cookie;
    EXPECT_EQ(Init(), nullptr);
    EXPECT_EQ(Skarrow_NativeCallbackRegistry_NextCookie(nullptr), cookie + 1);
    EXPECT_EQ(Skarrow_FacebookPlugin_get_State(receiver, nullptr), 0);
    EXPECT_FALSE(Skarrow_FacebookPlugin_IsSessionOpen(nullptr));
}

// The open reaches the event as OPENING then OPENED in the next delivery phase; a message with
// another receiver's cookie or no JSON object raises CREATED without an error; an error object
// arrives as a FacebookError.
TEST_F(FacebookPluginTest, StateMessagesRaiseTheEventWithTheirCookieChecked)
{
    Subscribe();
    Skarrow_FacebookPlugin_t* receiver = Init();
    ASSERT_NE(receiver, nullptr);
    Skarrow_FacebookPlugin_OpenForRead(nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    RunFrames(1);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "state2:none;state3:none;");
    EXPECT_TRUE(Skarrow_FacebookPlugin_IsSessionOpen(nullptr));
    SkarrowTestRecord::Calls().clear();
    const std::string own = std::to_string(receiver->cookie);
    State("{\"cookie\": " + std::to_string(receiver->cookie + 40) + ", \"state\": \"OPENED\"}");
    State("not json");
    State("\n");
    State("[1]");
    State("{\"cookie\": " + own + ", \"state\": \"CLOSED_LOGIN_FAILED\", \"error\": {\"errorcode\": 190}}");
    State("{\"cookie\": " + own + ", \"state\": \"SOMETHING_NEW\", \"error\": 5}");
    RunFrames(1);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "state0:none;state0:none;state0:none;state0:none;state5:190;state0:none;");
}

// After the session closed, Init throws the receiver and its pending callbacks away and makes one
// with a new cookie; an answer meant for the old receiver then finds no callback, and the old
// cookie's state messages raise CREATED.
TEST_F(FacebookPluginTest, InitAfterACloseReplacesTheReceiverAndDropsItsCallbacks)
{
    Subscribe();
    Skarrow_FacebookPlugin_t* first = Init();
    ASSERT_NE(first, nullptr);
    Skarrow_FacebookPlugin_OpenForRead(nullptr);
    RunFrames(1);
    SocialNetworkStandIn::SetGraphAnswer("me", {"{\"id\": \"1\"}", std::nullopt});
    Skarrow_FacebookPlugin_GraphRequest(first, qorv::codegen::NewString("me"), EmptyMap(), 0,
                                        SkarrowTests_PluginHandlers_RequestHandler(nullptr), nullptr);
    Skarrow_FacebookPlugin_Close(false, nullptr);
    const int32_t oldCookie = first->cookie;
    Skarrow_FacebookPlugin_t* second = Init();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->cookie, oldCookie);
    EXPECT_EQ(Skarrow_NativeCallbackRegistry_get_Count(nullptr), 0);
    RunFrames(1);
    EXPECT_EQ(SkarrowTestRecord::Calls().find("request"), std::string::npos) << SkarrowTestRecord::Calls();
    EXPECT_EQ(CountGameObjectsNamed(kFacebookReceiver), 1);
    EXPECT_EQ(Skarrow_FacebookPlugin_get_Instance(nullptr), second);
    SkarrowTestRecord::Calls().clear();
    State("{\"cookie\": " + std::to_string(oldCookie) + ", \"state\": \"OPENED\"}");
    RunFrames(1);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "state0:none;");
}

TEST_F(FacebookPluginTest, TheExpirationDateHasNoValueWithoutATokenAndCountsFrom1970)
{
    EXPECT_FALSE(Skarrow_FacebookPlugin_ExpirationDate(nullptr).hasValue);
    SocialLogin cached;
    cached.expirationSeconds = 0;
    SocialNetworkStandIn::SetCachedToken(cached);
    ASSERT_NE(Init(), nullptr);
    const System_Nullable_1_System_DateTime_t epoch = Skarrow_FacebookPlugin_ExpirationDate(nullptr);
    ASSERT_TRUE(epoch.hasValue);
    EXPECT_EQ(epoch.value.ticks, 621355968000000000);
    EXPECT_EQ(epoch.value.kind, 1);
    EXPECT_EQ(Skarrow_FacebookPlugin_get_State(Skarrow_FacebookPlugin_get_Instance(nullptr), nullptr), 1);
    EXPECT_EQ(Skarrow_FacebookPlugin_LoginType(nullptr), 3);
}

// A dialog's answer carries the decoded query; a graph request with {} is accepted and answered;
// requests the plug-in refuses drop their callbacks at once; each callback runs once, in the next
// delivery phase.
TEST_F(FacebookPluginTest, RequestsCallTheirCallbacksOnceAndRefusalsDropThem)
{
    Skarrow_FacebookPlugin_t* receiver = Init();
    ASSERT_NE(receiver, nullptr);
    SocialNetworkStandIn::ScriptDialog("apprequests",
                                       {std::string("fbconnect://success?k=12%2034&x=1"), std::nullopt});
    SocialNetworkStandIn::SetGraphAnswer("me/friends", {"[1, 2]", std::nullopt});
    Skarrow_FacebookPlugin_ShowDialog(receiver, qorv::codegen::NewString("apprequests"), EmptyMap(),
                                      SkarrowTests_PluginHandlers_DialogHandler(nullptr), nullptr);
    Skarrow_FacebookPlugin_GraphRequest(receiver, qorv::codegen::NewString("me/friends"), EmptyMap(), 0,
                                        SkarrowTests_PluginHandlers_RequestHandler(nullptr), nullptr);
    Skarrow_FacebookPlugin_GraphRequest(receiver, qorv::codegen::NewString("me/unknown"), EmptyMap(), 1,
                                        SkarrowTests_PluginHandlers_RequestHandler(nullptr), nullptr);
    Skarrow_FacebookPlugin_ShowNativeShareDialog(receiver, EmptyMap(),
                                                 SkarrowTests_PluginHandlers_DialogHandler(nullptr), nullptr);
    Skarrow_FacebookPlugin_ShowDialog(receiver, qorv::codegen::NewString("feed"), nullptr,
                                      SkarrowTests_PluginHandlers_DialogHandler(nullptr), nullptr);
    EXPECT_EQ(Skarrow_NativeCallbackRegistry_get_Count(nullptr), 3);
    ASSERT_EQ(SocialNetworkStandIn::GraphRequests().size(), 2u);
    EXPECT_EQ(SocialNetworkStandIn::GraphRequests()[0].parametersJson, "{}");
    EXPECT_EQ(SocialNetworkStandIn::GraphRequests()[1].method, "POST");
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    RunFrames(1);
    // A result that is no object (a list) arrives as null.
    EXPECT_EQ(SkarrowTestRecord::Calls(),
              "dialog{\"k\":\"12 34\",\"x\":\"1\"}:none;requestnull:none:false;requestnull:100:false;");
    EXPECT_EQ(Skarrow_NativeCallbackRegistry_get_Count(nullptr), 0);
    SkarrowTestRecord::Calls().clear();
    RunFrames(1);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
}

// An upload from a file reaches the stand-in with its bytes and caption; answers posted from worker
// threads reach their callbacks on the main thread, each once.
TEST_F(FacebookPluginTest, UploadsAndAnswersFromWorkerThreads)
{
    Skarrow_FacebookPlugin_t* receiver = Init();
    ASSERT_NE(receiver, nullptr);
    const std::string file = m_Temp.Path() + "/photo.png";
    FILE* out = std::fopen(file.c_str(), "wb");
    std::fwrite("abc", 1, 3, out);
    std::fclose(out);
    bridge::SetAnswersOnThreads(true);
    Skarrow_FacebookPlugin_UploadPhotoFile(
        receiver, qorv::codegen::NewString(file.c_str()), qorv::codegen::NewString("me/photos"),
        qorv::codegen::NewString("Best run"), SkarrowTests_PluginHandlers_RequestHandler(nullptr), nullptr);
    for (int32_t request = 0; request < 7; ++request)
        Skarrow_FacebookPlugin_ShowDialog(receiver, qorv::codegen::NewString("feed"), EmptyMap(),
                                          SkarrowTests_PluginHandlers_DialogHandler(nullptr), nullptr);
    bridge::WaitForAnswers();
    RunFrames(1);
    const std::string calls = SkarrowTestRecord::Calls();
    EXPECT_NE(calls.find("request{\"id\":\"1\"}:none:false;"), std::string::npos) << calls;
    size_t dialogs = 0;
    for (size_t at = calls.find("dialognull:none;"); at != std::string::npos;
         at = calls.find("dialognull:none;", at + 1))
        ++dialogs;
    EXPECT_EQ(dialogs, 7u);
    ASSERT_EQ(SocialNetworkStandIn::Uploads().size(), 1u);
    EXPECT_EQ(SocialNetworkStandIn::Uploads()[0].picture, (std::vector<uint8_t>{'a', 'b', 'c'}));
    EXPECT_EQ(SocialNetworkStandIn::Uploads()[0].caption, std::optional<std::string>("Best run"));
}

// A texture goes as PNG bytes, copied by the plug-in during the call; a null graph path posts to
// the empty path.
TEST_F(FacebookPluginTest, ATextureUploadsAsPNGToTheGivenOrTheEmptyPath)
{
    Skarrow_FacebookPlugin_t* receiver = Init();
    ASSERT_NE(receiver, nullptr);
    Skarrow_FacebookPlugin_UploadPhoto(receiver, SkarrowTests_PluginHandlers_SmallTexture(nullptr), nullptr,
                                       qorv::codegen::NewString(""),
                                       SkarrowTests_PluginHandlers_RequestHandler(nullptr), nullptr);
    const std::vector<SocialUpload> uploads = SocialNetworkStandIn::Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].path, "");
    EXPECT_FALSE(uploads[0].caption.has_value());
    ASSERT_GT(uploads[0].picture.size(), 8u);
    EXPECT_EQ(std::string(uploads[0].picture.begin() + 1, uploads[0].picture.begin() + 4), "PNG");
    RunFrames(1);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "request{\"id\":\"1\"}:none:false;");
}
