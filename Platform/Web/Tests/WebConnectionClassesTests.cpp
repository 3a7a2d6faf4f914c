#include <gtest/gtest.h>
#include <atomic>
#include <string>
#include "Platform/Web/WebConnection.h"
#include "Platform/Web/WebConnectionClasses.h"
#include "Runtime/Logging/Check.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"

namespace
{
class SilentClient : public WebConnectionClient
{
public:
    void OnWebResponse(int32_t status, uint32_t, const char*) override { lastStatus = status; }
    void OnWebError(int32_t, const char*) override {}
    void OnWebData(const uint8_t* bytes, uint32_t length, uint32_t) override
    {
        body.append(reinterpret_cast<const char*>(bytes), length);
    }
    void OnWebDone() override {}
    void OnWebBodySent(uint32_t) override {}

    int32_t lastStatus = 0;
    std::string body;
};

// Adds one header field and sends every request as PUT.
class TaggingProvider : public VexelWWWRequestProvider
{
public:
    WebRequestDescription AllocRequest(const char* method, const char* url,
                                       const WebHeaderList* headers) const override
    {
        WebRequestDescription request = VexelWWWRequestDefaultProvider().AllocRequest(method, url, headers);
        request.method = "PUT";
        request.headers.emplace_back("X-Provider", "tagging");
        return request;
    }
};

// Counts the assertions instead of failing the test.
std::atomic<int> s_Assertions{0};
void CountAssertion(const char*, const char*, const char*, int)
{
    ++s_Assertions;
}

class WebConnectionClasses : public testing::Test
{
protected:
    void SetUp() override
    {
        s_Assertions = 0;
        m_PreviousHandler = SetAssertHandler(&CountAssertion);
    }
    void TearDown() override
    {
        SetAssertHandler(m_PreviousHandler);
        SetWWWDelegateClassName(nullptr);
        SetWWWRequestProviderClassName(nullptr);
        for (const char* name : {"TaggingProvider", "CustomDelegate", "PlainObject"})
            UnregisterWWWClass(name);
    }

    std::string DelegateClassOfANewConnection()
    {
        SilentClient client;
        WebConnection* connection = WWWConnectionCreate(&client, "GET", nullptr, "https://127.0.0.1:1/");
        std::string name = WWWConnectionDelegateClassName(connection);
        WWWConnectionDestroy(connection);
        return name;
    }

    AssertHandler m_PreviousHandler = nullptr;
};

TEST_F(WebConnectionClasses, TheDefaultsAreTheBaseDelegateAndTheDefaultProvider)
{
    EXPECT_EQ(GetWWWDelegateClassName(), "VexelWWWConnectionDelegate");
    EXPECT_EQ(GetWWWRequestProviderClassName(), "VexelWWWRequestDefaultProvider");
    LogCapture log;
    EXPECT_EQ(DelegateClassOfANewConnection(), "VexelWWWConnectionDelegate");
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(WebConnectionClasses, ARegisteredDelegateClassIsUsedByName)
{
    RegisterWWWConnectionDelegateClass("CustomDelegate");
    SetWWWDelegateClassName("CustomDelegate");
    LogCapture log;
    EXPECT_EQ(DelegateClassOfANewConnection(), "CustomDelegate");
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(WebConnectionClasses, ANameThatIsNoDelegateClassAssertsAndTheBaseClassIsUsed)
{
    RegisterWWWPlainClass("PlainObject");
    static const TaggingProvider provider;
    RegisterWWWRequestProviderClass("TaggingProvider", &provider);
    for (const char* name : {"PlainObject", "TaggingProvider", "NoSuchClass"})
    {
        SetWWWDelegateClassName(name);
        LogCapture log;
        EXPECT_EQ(DelegateClassOfANewConnection(), "VexelWWWConnectionDelegate") << name;
        EXPECT_TRUE(log.Contains("You MUST subclass VexelWWWConnectionDelegate")) << name;
        EXPECT_EQ(s_Assertions.exchange(0), 1) << name;
    }
}

TEST_F(WebConnectionClasses, TheRequestProviderNamedBuildsTheRequestAndAWrongNameAsserts)
{
    LoopbackHttpServer server;
    server.Route("/echo", LoopbackEcho({"X-Provider"}));
    server.Start();
    static const TaggingProvider provider;
    RegisterWWWRequestProviderClass("TaggingProvider", &provider);
    RegisterWWWConnectionDelegateClass("CustomDelegate");
    struct Case
    {
        const char* providerName;
        const char* body;
        bool asserts;
    };
    const Case cases[] = {
        {"TaggingProvider", "PUT:", false},
        {"VexelWWWRequestDefaultProvider", "GET:", false},
        {"CustomDelegate", "GET:", true},
        {"NoSuchProvider", "GET:", true},
    };
    for (const Case& test : cases)
    {
        SetWWWRequestProviderClassName(test.providerName);
        LogCapture log;
        SilentClient client;
        WebConnection* connection = WWWConnectionCreate(&client, "GET", nullptr, server.Url("/echo").c_str());
        WWWConnectionStart(connection, nullptr, 0, true);
        WWWConnectionDestroy(connection);
        EXPECT_EQ(client.body, test.body) << test.providerName;
        EXPECT_EQ(log.Contains("You MUST implement VexelWWWRequestProvider protocol"), test.asserts)
            << test.providerName;
        EXPECT_EQ(s_Assertions.exchange(0), test.asserts ? 1 : 0) << test.providerName;
        const bool tagged = server.Requests().back().Header("X-Provider") == "tagging";
        EXPECT_EQ(tagged, std::string(test.providerName) == "TaggingProvider") << test.providerName;
    }
}

// "user:secret" in base64.
void ChallengedRoute(const LoopbackRequest& request, LoopbackResponse& response)
{
    if (request.Header("Authorization") != "Basic dXNlcjpzZWNyZXQ=")
    {
        response.status = 401;
        response.headers = {{"WWW-Authenticate", "Basic realm=\"test\""}};
        return;
    }
    response.body = "welcome";
}

std::atomic<int> s_Challenges{0};
std::string s_ChallengeSeen;

bool AnswerWithSecret(const char* host, const char* challenge, std::string& user, std::string& password)
{
    ++s_Challenges;
    s_ChallengeSeen = std::string(host) + " " + challenge;
    user = "user";
    password = "secret";
    return true;
}

bool AnswerWithWrongSecret(const char*, const char*, std::string& user, std::string& password)
{
    ++s_Challenges;
    user = "user";
    password = "wrong";
    return true;
}

bool DeclineChallenge(const char*, const char*, std::string&, std::string&)
{
    ++s_Challenges;
    return false;
}

TEST_F(WebConnectionClasses, ADelegateClassAnswersTheFirstChallengeBeforeTheUrlsCredentials)
{
    LoopbackHttpServer server;
    server.Route("/private", &ChallengedRoute);
    server.Start();
    const std::string port = std::to_string(server.Port());
    struct Case
    {
        WWWChallengeHandler handler;
        std::string url;
        int32_t status;
        const char* body;
    };
    const Case cases[] = {
        {&AnswerWithSecret, "http://127.0.0.1:" + port + "/private", 200, "welcome"},
        // The class's answer goes before the URL's credentials; a second challenge is refused.
        {&AnswerWithWrongSecret, "http://user:secret@127.0.0.1:" + port + "/private", 401, ""},
        // A class that does not answer leaves the challenge to the URL's credentials.
        {&DeclineChallenge, "http://user:secret@127.0.0.1:" + port + "/private", 200, "welcome"},
        {&DeclineChallenge, "http://127.0.0.1:" + port + "/private", 401, ""},
    };
    for (const Case& test : cases)
    {
        RegisterWWWConnectionDelegateClass("CustomDelegate", test.handler);
        SetWWWDelegateClassName("CustomDelegate");
        s_Challenges = 0;
        SilentClient client;
        WebConnection* connection = WWWConnectionCreate(&client, "GET", nullptr, test.url.c_str());
        WWWConnectionStart(connection, nullptr, 0, true);
        WWWConnectionDestroy(connection);
        EXPECT_EQ(client.lastStatus, test.status) << test.url;
        EXPECT_EQ(client.body, test.body) << test.url;
        EXPECT_EQ(s_Challenges.load(), 1) << test.url;
    }
    EXPECT_EQ(s_ChallengeSeen, "127.0.0.1 Basic realm=\"test\"");
}

TEST_F(WebConnectionClasses, TheDefaultClassesCannotBeReplacedOrRemoved)
{
    LogCapture log;
    RegisterWWWPlainClass("VexelWWWConnectionDelegate");
    UnregisterWWWClass("VexelWWWConnectionDelegate");
    EXPECT_TRUE(log.Contains("cannot be replaced"));
    log.Clear();
    EXPECT_EQ(DelegateClassOfANewConnection(), "VexelWWWConnectionDelegate");
    EXPECT_EQ(s_Assertions.load(), 0);
}
} // namespace
