// The social network plug-in over its stand-in SDK: sessions and their state answers, owned text
// results, audiences, dialogs with their result URLs, graph requests, uploads, the log by level and
// the deep links.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/SocialNetworkBridge.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"

namespace
{
// One message as the sink received it. The parts are copied into strings, so an entry does not
// depend on the sink's pointers after the call.
struct SocialAnswer
{
    std::string receiver;
    std::string method;
    std::string text;
};

// Guards s_SocialAnswers, because the sink is called from worker threads once answers are posted
// on threads.
std::mutex s_SocialLock;
std::vector<SocialAnswer> s_SocialAnswers;

// Turns each of the three pointers into a string, so none may be null. The order of entries is the
// order of delivery.
void RecordSocialAnswer(const char* receiver, const char* method, const char* text)
{
    std::lock_guard<std::mutex> hold(s_SocialLock);
    s_SocialAnswers.push_back({receiver, method, text});
}

// Each call returns a new copy. An expression such as SocialAnswers().back().text is fine while it
// is used within the same statement, but a reference kept from it would dangle.
std::vector<SocialAnswer> SocialAnswers()
{
    std::lock_guard<std::mutex> hold(s_SocialLock);
    return s_SocialAnswers;
}

// An owned result as text ("null" for none), freed as the script side frees it.
std::string TakeOwned(char* owned)
{
    if (owned == nullptr)
        return "null";
    std::string text(owned);
    std::free(owned);
    return text;
}

// A failed parse leaves a null document and raises nothing here, so a test that is to catch broken
// text checks IsObject before it reads members. Used inline, the temporary document lives until
// the surrounding check is done.
rapidjson::Document ParseJson(const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    return document;
}

class SocialNetworkBridgeTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        SocialNetworkStandIn::Reset();
        // A version the plug-in accepts. The test of the old system replaces it before its first
        // call.
        SocialNetworkStandIn::SetSystemVersion("9.3");
        s_SocialAnswers.clear();
        bridge::SetMessageSink(&RecordSocialAnswer);
        bridge::ClearBridgeLogLines();
    }
    void TearDown() override
    {
        // Comes first, while the sink is still set, so that no worker delivers its answer after
        // the state has been taken apart or into the next test.
        bridge::WaitForAnswers();
        bridge::SetAnswersOnThreads(false);
        bridge::SetMessageSink(nullptr);
        SocialNetworkStandIn::Reset();
    }
    // A failed ASSERT leaves just this helper and the test goes on, so later checks may fail in
    // its wake. Cookie 3 is the one that session answers carry back.
    static void InitSession() { ASSERT_TRUE(FacebookVexelPluginInit("", "FRIENDS", "FacebookPlugin", 3)); }
    // Unlike a prefix search this needs the complete line, including its quotes and arguments.
    static bool Logged(const std::string& line)
    {
        for (const std::string& written : bridge::BridgeLogLines())
            if (written == line)
                return true;
        return false;
    }
};
} // namespace

// Init with an empty permission text asks for none; the audience is matched exactly, so "friends"
// is no audience; a session made without a cached token is CREATED and has no token data.
TEST_F(SocialNetworkBridgeTest, InitMakesASessionWithItsPermissionsAndAudience)
{
    // Without a session the date is -1 and the text getters give null, so neither needs a call to
    // Init first.
    EXPECT_EQ(FacebookVexelPluginGetExpirationDate(), -1);
    EXPECT_EQ(TakeOwned(FacebookVexelPluginGetSessionState()), "null");
    ASSERT_TRUE(FacebookVexelPluginInit("", "friends", "FacebookPlugin", 1));
    EXPECT_TRUE(SocialNetworkStandIn::InitPermissions().empty());
    // The unmatched audience leaves 0, and Init succeeds all the same.
    EXPECT_EQ(SocialNetworkStandIn::DefaultAudience(), 0);
    EXPECT_EQ(TakeOwned(FacebookVexelPluginGetSessionState()), "CREATED");
    EXPECT_EQ(TakeOwned(FacebookVexelPluginGetAccessToken()), "null");
    EXPECT_EQ(TakeOwned(FacebookVexelPluginGetLoginType()), "null");
    EXPECT_EQ(FacebookVexelPluginGetExpirationDate(), -1);
    EXPECT_EQ(TakeOwned(FacebookVexelPluginGetPermissions()), "");
    // A second Init replaces the session together with its permissions and audience. The
    // permission text is split at the comma, and EVERYONE maps to 30.
    ASSERT_TRUE(FacebookVexelPluginInit("email,user_friends", "EVERYONE", "FacebookPlugin", 2));
    EXPECT_EQ(SocialNetworkStandIn::InitPermissions(), (std::vector<std::string>{"email", "user_friends"}));
    EXPECT_EQ(SocialNetworkStandIn::DefaultAudience(), 30);
    // The session is not open yet, so these are the permissions asked for, not granted ones.
    EXPECT_EQ(TakeOwned(FacebookVexelPluginGetPermissions()), "email,user_friends");
    // Neither Init sent a state answer; those begin with opening.
    EXPECT_TRUE(SocialAnswers().empty());
}

// An open goes OPENING then OPENED, each answered with Init's cookie; the token data is readable
// through the owned getters; a failed log-in ends CLOSED_LOGIN_FAILED with its error object.
TEST_F(SocialNetworkBridgeTest, OpeningAnswersEachStateWithTheCookieOfInit)
{
    EXPECT_FALSE(FacebookVexelPluginOpenForRead());
    SocialLogin login;
    login.accessToken = "secret-token-123";
    login.expirationSeconds = 1700000000;
    login.loginType = 2;
    login.grantedPermissions = {"public_profile"};
    // The log-in is scripted before the open, because the open takes its outcome from it before
    // returning.
    SocialNetworkStandIn::ScriptLogin(login);
    // Lowered before Init because the line that Init writes is checked below; at the default level
    // it would not be in the log.
    FacebookVexelPluginSetLogLevel(0);
    InitSession();
    ASSERT_TRUE(FacebookVexelPluginOpenForRead());
    const std::vector<SocialAnswer> answers = SocialAnswers();
    // Fatal, since the entries are indexed below.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].receiver, "FacebookPlugin");
    EXPECT_EQ(answers[0].method, "OnFacebookSessionStateChanged");
    rapidjson::Document opening = ParseJson(answers[0].text);
    ASSERT_TRUE(opening.IsObject());
    EXPECT_EQ(opening["cookie"].GetInt(), 3);
    EXPECT_STREQ(opening["state"].GetString(), "OPENING");
    // A successful step leaves the error member out altogether, so its presence is tested; reading
    // a missing member with the index operator is an error in RapidJSON.
    EXPECT_FALSE(opening.HasMember("error"));
    EXPECT_NE(answers[1].text.find('\n'), std::string::npos) << "pretty-printed";
    EXPECT_STREQ(ParseJson(answers[1].text)["state"].GetString(), "OPENED");
    EXPECT_EQ(TakeOwned(FacebookVexelPluginGetAccessToken()), "secret-token-123");
    // The scripted login type 2 reads back as this name.
    EXPECT_EQ(TakeOwned(FacebookVexelPluginGetLoginType()), "NATIVE_APP");
    EXPECT_EQ(FacebookVexelPluginGetExpirationDate(), 1700000000);
    // After the open the getter reports what the log-in granted.
    EXPECT_EQ(TakeOwned(FacebookVexelPluginGetPermissions()), "public_profile");
    // The token is in no log line and no answer, whatever the level.
    for (const std::string& line : bridge::BridgeLogLines())
        EXPECT_EQ(line.find("secret-token"), std::string::npos) << line;
    for (const SocialAnswer& answer : answers)
        EXPECT_EQ(answer.text.find("secret-token"), std::string::npos);
    // The line names the permissions, the receiver and the cookie, but not the audience.
    EXPECT_TRUE(Logged(
        "FacebookVexelPluginInit(permissions = \"\", gameObjectName = \"FacebookPlugin\", cookie = \"3\")"));
    EXPECT_TRUE(Logged("FacebookVexelPluginOpenForRead()"));
    EXPECT_TRUE(Logged("FacebookVexelPlugin onStatusCallback"));

    FacebookVexelPluginClose(0);
    EXPECT_STREQ(ParseJson(SocialAnswers().back().text)["state"].GetString(), "CLOSED");
    // Closing takes the token data away even when the cached token is not to be cleared, so the
    // date is back at -1.
    EXPECT_EQ(FacebookVexelPluginGetExpirationDate(), -1);
    EXPECT_TRUE(Logged("FacebookVexelPluginClose(clearToken = false)"));

    SocialLogin refused;
    // The four values come back one by one in the checks below: 190 as the error code, 6 as the
    // category CANCELED, true as the notify flag, and the text as the user message.
    refused.error = SocialNetworkError{190, 6, true, "Log-in cancelled"};
    SocialNetworkStandIn::SetCachedToken(SocialLogin{});
    // The session is closed already, yet the call still has to remove the cached token.
    FacebookVexelPluginClose(1);
    EXPECT_FALSE(SocialNetworkStandIn::HasCachedToken());
    // This works only because the cached token is gone: with one in the cache the open would need
    // no log-in, and the scripted refusal would not be met.
    SocialNetworkStandIn::ScriptLogin(refused);
    InitSession();
    ASSERT_TRUE(FacebookVexelPluginOpenForRead());
    rapidjson::Document failed = ParseJson(SocialAnswers().back().text);
    EXPECT_STREQ(failed["state"].GetString(), "CLOSED_LOGIN_FAILED");
    ASSERT_TRUE(failed["error"].IsObject());
    EXPECT_EQ(failed["error"]["errorcode"].GetInt(), 190);
    EXPECT_STREQ(failed["error"]["category"].GetString(), "CANCELED");
    EXPECT_TRUE(failed["error"]["fbshouldnotifyuser"].GetBool());
    EXPECT_STREQ(failed["error"]["useractionmessage"].GetString(), "Log-in cancelled");
}

// A cached token makes Init's session CREATED_TOKEN_LOADED, and opening it needs no log-in; at the
// default level only the state handler's line is written.
TEST_F(SocialNetworkBridgeTest, ACachedTokenLoadsAtInitAndOpensAtOnce)
{
    SocialLogin cached;
    // Zero is an ordinary date here. It must come back as 0 and not be mistaken for the -1 that
    // means no token data.
    cached.expirationSeconds = 0;
    SocialNetworkStandIn::SetCachedToken(cached);
    InitSession();
    EXPECT_EQ(TakeOwned(FacebookVexelPluginGetSessionState()), "CREATED_TOKEN_LOADED");
    EXPECT_EQ(FacebookVexelPluginGetExpirationDate(), 0);
    ASSERT_TRUE(FacebookVexelPluginOpenForRead());
    // One answer, against two for an open with a log-in: the OPENING step is left out when the
    // token is already loaded.
    ASSERT_EQ(SocialAnswers().size(), 1u);
    EXPECT_STREQ(ParseJson(SocialAnswers()[0].text)["state"].GetString(), "OPENED");
    EXPECT_EQ(bridge::BridgeLogLines(), (std::vector<std::string>{"FacebookVexelPlugin onStatusCallback"}));
}

// More permissions on an open session refresh its token; a publish request with an audience
// that is not one asks nothing and still answers true; without a session both are false.
TEST_F(SocialNetworkBridgeTest, PermissionRequestsNeedASessionAndAnAudience)
{
    EXPECT_FALSE(FacebookVexelPluginRequestReadPermissions("email"));
    InitSession();
    ASSERT_TRUE(FacebookVexelPluginOpenForRead());
    // The open has sent answers already, so the refused request is judged by the count not
    // growing.
    const size_t before = SocialAnswers().size();
    // "Friends" differs from the known audience in case alone, which is enough to refuse it. The
    // caller cannot tell this from the return value.
    EXPECT_TRUE(FacebookVexelPluginRequestPublishPermissions("publish_actions", "Friends"));
    EXPECT_TRUE(SocialNetworkStandIn::PermissionRequests().empty());
    EXPECT_EQ(SocialAnswers().size(), before);
    EXPECT_TRUE(FacebookVexelPluginRequestPublishPermissions("publish_actions", "ONLY_ME"));
    EXPECT_TRUE(FacebookVexelPluginRequestReadPermissions("email,user_likes"));
    // The comma-separated text yields one entry per permission. Publish requests carry their
    // audience, 10 for ONLY_ME, while read requests carry 0; the request with the unknown audience
    // is absent.
    EXPECT_EQ(SocialNetworkStandIn::PermissionRequests(),
              (std::vector<std::pair<std::string, int32_t>>{
                  {"publish_actions", 10}, {"email", 0}, {"user_likes", 0}}));
    EXPECT_STREQ(ParseJson(SocialAnswers().back().text)["state"].GetString(), "OPENED_TOKEN_UPDATED");
    // The new permissions were granted one request after the other and are listed in that order.
    EXPECT_EQ(TakeOwned(FacebookVexelPluginGetPermissions()), "publish_actions,email,user_likes");
}

// The result URL's query becomes the result object, values percent-decoded; an unscripted dialog
// closes without a result; bad parameters are refused with their line and answer nothing.
TEST_F(SocialNetworkBridgeTest, DialogsAnswerTheQueryOfTheirResultURL)
{
    // Valid parameters, but no session yet, so the dialog is refused.
    EXPECT_FALSE(FacebookVexelPluginShowDialog("apprequests", "{}", 4));
    InitSession();
    SocialNetworkStandIn::ScriptDialog("apprequests",
                                       {std::string("fbconnect://success?k=12%2034&x=1"), std::nullopt});
    ASSERT_TRUE(FacebookVexelPluginShowDialog("apprequests", "{\"message\": \"Run with me\"}", 4));
    ASSERT_EQ(SocialAnswers().size(), 1u);
    EXPECT_EQ(SocialAnswers()[0].method, "OnFacebookSessionDialogComplete");
    rapidjson::Document answer = ParseJson(SocialAnswers()[0].text);
    EXPECT_EQ(answer["cookie"].GetInt(), 4);
    ASSERT_TRUE(answer["result"].IsObject());
    EXPECT_EQ(answer["result"].MemberCount(), 2u);
    // The escape takes exactly two digits: in "12%2034" the %20 becomes a blank and 34 stays,
    // giving "12 34". Values remain strings, as the "1" below shows.
    EXPECT_STREQ(answer["result"]["k"].GetString(), "12 34");
    EXPECT_STREQ(answer["result"]["x"].GetString(), "1");
    // The parameters reach the SDK as the text that was passed in, not as a rewritten form of the
    // parsed JSON.
    EXPECT_EQ(SocialNetworkStandIn::DialogsShown().at(0).parametersJson, "{\"message\": \"Run with me\"}");

    ASSERT_TRUE(FacebookVexelPluginShowDialog("feed", "{}", 5));
    rapidjson::Document closed = ParseJson(SocialAnswers().back().text);
    EXPECT_EQ(closed["cookie"].GetInt(), 5);
    // A dialog that was closed is recognised by both members being absent, which sets it apart
    // from a failure with an error object.
    EXPECT_FALSE(closed.HasMember("result"));
    EXPECT_FALSE(closed.HasMember("error"));

    EXPECT_FALSE(FacebookVexelPluginShowDialog("feed", "{broken", 6));
    EXPECT_TRUE(Logged("_FacebookVexelPluginShowDialog: error in params JSON"));
    // Valid JSON is not enough: the parameters have to be an object, so an array is refused like
    // broken text, and so is null.
    EXPECT_FALSE(FacebookVexelPluginShowDialog("feed", "[1, 2]", 7));
    EXPECT_FALSE(FacebookVexelPluginShowDialog("feed", nullptr, 8));
    // Still the two answers from above, so cookies 6, 7 and 8 were never answered.
    EXPECT_EQ(SocialAnswers().size(), 2u);
}

TEST_F(SocialNetworkBridgeTest, DialogResultQueriesDecodeOrKeepWhatTheyCannot)
{
    struct Case
    {
        const char* url;
        const char* json;
    };
    // %C3%A9 decodes to the two UTF-8 bytes of one letter. %zz and the cut-off %4 are no escapes
    // and stay as written; %FF is one, but its byte alone is not valid UTF-8, so that value is
    // kept too. Of a repeated key the last value wins, a=1 then a=2 giving 2, and the part after #
    // is dropped. Keys are decoded like values: to%5B0%5D becomes to[0].
    const Case cases[] = {
        {"fb://done", "{}"},
        {"fb://done?", "{}"},
        {"fb://done?flag&a=%C3%A9", "{\"flag\":\"\",\"a\":\"\xC3\xA9\"}"},
        {"fb://done?a=%zz&b=%4&c=%FF", "{\"a\":\"%zz\",\"b\":\"%4\",\"c\":\"%FF\"}"},
        {"fb://done?a=1&a=2#frag", "{\"a\":\"2\"}"},
        {"fb://done?request=1&to%5B0%5D=42", "{\"request\":\"1\",\"to[0]\":\"42\"}"},
    };
    for (const Case& c : cases)
    {
        rapidjson::Document expected = ParseJson(c.json);
        rapidjson::Document got = ParseJson(SocialNetworkStandIn::DialogResultJson(c.url));
        // Compares parsed documents, so spacing and the order of members do not matter. The text
        // itself is printed just on failure.
        EXPECT_TRUE(got == expected) << c.url << " gave " << SocialNetworkStandIn::DialogResultJson(c.url);
    }
}

// A graph request with {} is accepted and answered from the canned answers of its path; a path
// without one answers an error; an upload reaches the stand-in with its bytes and caption.
TEST_F(SocialNetworkBridgeTest, GraphRequestsAndUploadsAnswerWithTheirCookies)
{
    InitSession();
    SocialNetworkStandIn::SetGraphAnswer("me/friends", {"{\"data\": [{\"id\": \"7\"}]}", std::nullopt});
    ASSERT_TRUE(FacebookVexelPluginGraphRequest("me/friends", "{}", "GET", 11));
    rapidjson::Document friends = ParseJson(SocialAnswers().back().text);
    EXPECT_EQ(SocialAnswers().back().method, "OnFacebookSessionRequestComplete");
    EXPECT_EQ(friends["cookie"].GetInt(), 11);
    // The canned text is embedded in the answer as JSON, so its members can be reached directly
    // instead of being parsed out of a string.
    EXPECT_STREQ(friends["result"]["data"][0]["id"].GetString(), "7");
    EXPECT_EQ(SocialNetworkStandIn::GraphRequests().at(0).method, "GET");
    ASSERT_TRUE(FacebookVexelPluginGraphRequest("me/unknown", "{}", "GET", 12));
    // The request as such is accepted and returns true; that the path is unknown shows up in the
    // answer, as code 100.
    EXPECT_EQ(ParseJson(SocialAnswers().back().text)["error"]["errorcode"].GetInt(), 100);
    // Parameters that do not parse are refused before anything is sent, with a false result and a
    // log line.
    EXPECT_FALSE(FacebookVexelPluginGraphRequest("me", "nope", "GET", 13));
    EXPECT_TRUE(Logged("_FacebookVexelPluginGraphRequest: error in params JSON"));

    const uint8_t image[] = {0x89, 'P', 'N'};
    ASSERT_TRUE(FacebookVexelPluginUploadPhotoRequestWithData(image, 3, "me/photos", "Best run", 14));
    // A length of 0 with a valid pointer is accepted. A null pointer with a length of 3 and a
    // negative length are both refused below.
    ASSERT_TRUE(FacebookVexelPluginUploadPhotoRequestWithData(image, 0, "", "", 15));
    EXPECT_FALSE(FacebookVexelPluginUploadPhotoRequestWithData(nullptr, 3, "me/photos", "", 16));
    EXPECT_FALSE(FacebookVexelPluginUploadPhotoRequestWithData(image, -1, "me/photos", "", 17));
    const std::vector<SocialUpload> uploads = SocialNetworkStandIn::Uploads();
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0].picture, (std::vector<uint8_t>{0x89, 'P', 'N'}));
    EXPECT_EQ(uploads[0].caption, std::optional<std::string>("Best run"));
    // The caller passes no method for an upload; POST is filled in by the plug-in.
    EXPECT_EQ(uploads[0].method, "POST");
    EXPECT_EQ(uploads[0].path, "me/photos");
    EXPECT_FALSE(uploads[1].caption.has_value());
    // The last answer belongs to cookie 15, so the refused uploads 16 and 17 sent none.
    EXPECT_EQ(ParseJson(SocialAnswers().back().text)["cookie"].GetInt(), 15);

    const std::string file = m_Temp.Path() + "/photo.png";
    FILE* out = std::fopen(file.c_str(), "wb");
    std::fwrite(image, 1, 3, out);
    // Closing writes the buffered bytes out; until then the upload might read an empty file.
    std::fclose(out);
    ASSERT_TRUE(FacebookVexelPluginUploadPhotoRequestWithFile(file.c_str(), "me/photos", nullptr, 18));
    EXPECT_EQ(SocialNetworkStandIn::Uploads().back().picture.size(), 3u);
    EXPECT_FALSE(
        FacebookVexelPluginUploadPhotoRequestWithFile((m_Temp.Path() + "/none.png").c_str(), "", "", 19));
    // The path exists but is a folder, and it is refused just like the missing file above.
    EXPECT_FALSE(FacebookVexelPluginUploadPhotoRequestWithFile(m_Temp.Path().c_str(), "", "", 20));
    EXPECT_TRUE(Logged("_FacebookVexelPluginUploadPhotoRequestWithFile: Could not read file"));
}

// On a system of major version 4 or lower every function answers its failure value.
TEST_F(SocialNetworkBridgeTest, AnOldSystemRefusesEverything)
{
    SocialNetworkStandIn::SetSystemVersion("4.3.2");
    EXPECT_FALSE(FacebookVexelPluginIsSupported());
    EXPECT_FALSE(FacebookVexelPluginInit("", "FRIENDS", "FacebookPlugin", 1));
    // -1 means that no session exists: the refused Init must not have left one behind.
    EXPECT_EQ(SocialNetworkStandIn::SessionState(), -1);
    EXPECT_FALSE(FacebookVexelPluginOpenForRead());
    EXPECT_EQ(FacebookVexelPluginGetExpirationDate(), -1);
    EXPECT_EQ(TakeOwned(FacebookVexelPluginGetSessionState()), "null");
    EXPECT_FALSE(FacebookVexelPluginGraphRequest("me", "{}", "GET", 1));
    EXPECT_FALSE(FacebookVexelPluginCanShowNativeShareDialog());
    EXPECT_FALSE(FacebookVexelPluginShowNativeShareDialog("{}", 1));
    // The refusals are told by return values alone, and no answer follows for the cookies passed
    // in.
    EXPECT_TRUE(SocialAnswers().empty());
}

// Answers posted from worker threads each reach the sink once; a null receiver name sends none.
TEST_F(SocialNetworkBridgeTest, AnswersFromWorkerThreadsArriveOnceAndNeedAReceiver)
{
    InitSession();
    // Switched on after the session is made, so it is the dialog answers that come from worker
    // threads.
    bridge::SetAnswersOnThreads(true);
    for (int32_t cookie = 1; cookie <= 8; ++cookie)
        ASSERT_TRUE(FacebookVexelPluginShowDialog("feed", "{}", cookie));
    bridge::WaitForAnswers();
    std::vector<int32_t> cookies;
    for (const SocialAnswer& answer : SocialAnswers())
        cookies.push_back(ParseJson(answer.text)["cookie"].GetInt());
    // The workers finish in no fixed order, so the cookies are sorted. The exact run from 1 to 8
    // then shows that none was lost and none came twice.
    std::sort(cookies.begin(), cookies.end());
    EXPECT_EQ(cookies, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    // Back to answering within the call, so the count below can be checked without waiting.
    bridge::SetAnswersOnThreads(false);

    LogCapture log;
    // A missing receiver does not make Init fail, and the dialog is accepted too. The effect is
    // that its answer is dropped with a log line, leaving the count at the eight from above.
    ASSERT_TRUE(FacebookVexelPluginInit("", "FRIENDS", nullptr, 9));
    ASSERT_TRUE(FacebookVexelPluginShowDialog("feed", "{}", 10));
    EXPECT_EQ(SocialAnswers().size(), 8u);
    EXPECT_TRUE(log.Contains("no receiver was named at init"));
}

TEST_F(SocialNetworkBridgeTest, OpenedURLsOfTheOwnSchemeGoToTheSDKAndOthersAreLogged)
{
    // The id makes up the scheme that counts as the app's own: "fb" followed by 1234.
    SocialNetworkAppDelegate::SetApplicationId("1234");
    EXPECT_TRUE(
        SocialNetworkAppDelegate::OpenURL("fb1234://authorize#access_token=x", "com.facebook.Facebook"));
    EXPECT_FALSE(SocialNetworkAppDelegate::OpenURL("skarrow://offer/7", nullptr));
    EXPECT_TRUE(Logged("Unhandled deep link: skarrow://offer/7"));
    // One line in all, so the link that went to the SDK was not logged.
    EXPECT_EQ(bridge::BridgeLogLines().size(), 1u);
    SocialNetworkAppDelegate::DidBecomeActive();
    EXPECT_EQ(SocialNetworkStandIn::ActivationCount(), 1);
}

// A receiver that asks the plug-in again while its answer is delivered finds it unlocked: answers
// are posted after the plug-in's lock is released.
TEST_F(SocialNetworkBridgeTest, AReceiverThatCallsBackWhileAnsweredFindsThePluginFree)
{
    InitSession();
    // The plus turns the lambda, which captures nothing, into a plain function pointer. In place
    // of the message text it records the session state seen during delivery, and asking for that
    // state needs the plug-in's lock to be free.
    bridge::SetMessageSink(+[](const char* receiver, const char* method, const char* text)
                           {
                               char* state = FacebookVexelPluginGetSessionState();
                               RecordSocialAnswer(receiver, method, state != nullptr ? state : "null");
                               // The state text is owned by the caller, so it is freed once it has
                               // been copied into the record.
                               std::free(state);
                               (void)text;
                           });
    ASSERT_TRUE(FacebookVexelPluginOpenForRead());
    ASSERT_TRUE(FacebookVexelPluginShowDialog("feed", "{}", 2));
    const std::vector<SocialAnswer> answers = SocialAnswers();
    // Two state answers from the open and one from the dialog, which is therefore the entry at
    // index 2.
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].text, "OPENED") << "the state moved on before the first answer went";
    EXPECT_EQ(answers[2].method, "OnFacebookSessionDialogComplete");
}
