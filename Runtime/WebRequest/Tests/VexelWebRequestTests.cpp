#include <gtest/gtest.h>
#include "Runtime/WebRequest/Tests/BufferContents.h"
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/WebRequest/DownloadHandler.h"
#include "Runtime/WebRequest/Internal/WebRequestTestHooks.h"
#include "Runtime/WebRequest/UploadHandler.h"
#include "Runtime/WebRequest/VexelWebRequest.h"
#include "Runtime/WebRequest/WebRequestError.h"
#include "TestSupport/Gate.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"

namespace
{
class WebRequestTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelServices));
        m_Server.Route("/echo", LoopbackEcho({"Content-Type", "X-Vexel-Version"}));
        m_Server.RouteRedirects("/echo");
        m_Server.Route("/to-ftp", LoopbackRedirect(302, "ftp://127.0.0.1/file"));
        m_Server.Route("/not-found",
                       [](const LoopbackRequest&, LoopbackResponse& response)
                       {
                           response.status = 404;
                           response.body = "nothing here";
                       });
        // /chain?n counts down to /echo through n redirects.
        m_Server.Route("/chain", LoopbackRedirectChain("/chain", "/echo"));
        m_Server.Start();
    }
    void TearDown() override
    {
        for (VexelWebRequest* request : m_Requests)
            request->Release();
        for (DownloadHandlerBuffer* buffer : m_Buffers)
            buffer->Release();
        StopTestEngine();
    }

    VexelWebRequest* NewRequest(const std::string& path, int32_t method = kWebRequestMethodGet,
                                bool withBuffer = true)
    {
        VexelWebRequest* request = CreateWebRequest();
        EXPECT_NE(request, nullptr);
        m_Requests.push_back(request);
        const std::string url = m_Server.Url(path);
        EXPECT_EQ(request->SetUrl(url.data(), url.size()), kWebRequestOK);
        EXPECT_EQ(request->SetMethod(method), kWebRequestOK);
        if (withBuffer)
        {
            DownloadHandlerBuffer* buffer = SK_NEW(DownloadHandlerBuffer, kMemWebRequest)();
            m_Buffers.push_back(buffer);
            EXPECT_EQ(request->SetDownloadHandler(buffer), kWebRequestOK);
        }
        return request;
    }
    static void AttachBody(VexelWebRequest& request, const std::string& body)
    {
        UploadHandlerRaw* upload = SK_NEW(UploadHandlerRaw, kMemWebRequest)(
            reinterpret_cast<const uint8_t*>(body.data()), uint32_t(body.size()));
        EXPECT_EQ(request.SetUploadHandler(upload), kWebRequestOK);
        upload->Release();
    }
    // Begins the request and waits for its end, running main-thread jobs meanwhile.
    static void Run(VexelWebRequest& request)
    {
        VexelWebRequestAsyncOperation* operation =
            SK_NEW(VexelWebRequestAsyncOperation, kMemWebRequest)(request);
        ASSERT_EQ(request.Begin(operation), kWebRequestOK);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!operation->IsDone() && std::chrono::steady_clock::now() < deadline)
        {
            ExecuteMainThreadJobs();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(operation->IsDone());
        EXPECT_EQ(operation->GetProgress(), 1.0f);
        while (ExecuteMainThreadJobs())
        {
        }
        operation->Release();
    }
    static std::string Body(const VexelWebRequest& request)
    {
        return BufferContents(*static_cast<DownloadHandlerBuffer*>(request.GetDownloadHandler()));
    }

    LoopbackHttpServer m_Server;
    std::vector<VexelWebRequest*> m_Requests;
    std::vector<DownloadHandlerBuffer*> m_Buffers;
};

TEST_F(WebRequestTest, AGetRunsToTheEndWithTheResponseAndTheEngineVersion)
{
    VexelWebRequest* request = NewRequest("/echo");
    EXPECT_EQ(request->GetState(), kWebRequestStateUnsent);
    EXPECT_EQ(request->GetResponseCode(), -1);
    Run(*request);
    EXPECT_EQ(request->GetState(), kWebRequestStateDone);
    EXPECT_EQ(request->GetError(), kWebRequestOK);
    EXPECT_EQ(request->GetResponseCode(), 200);
    EXPECT_EQ(Body(*request), "GET:");
    const StatusHelper* response = request->GetFinishedLastResponse();
    ASSERT_NE(response, nullptr);
    EXPECT_STREQ(response->GetHeaders().FindHeader("x-echo-x-vexel-version")->c_str(), "5.5.1v1");
    EXPECT_STREQ(response->GetHeaders().FindHeader("X-Echo-Content-Type")->c_str(), "");
    EXPECT_TRUE(request->GetDownloadHandler()->IsDone());
}

TEST_F(WebRequestTest, AnUploadWithoutContentTypeGoesAsOctetStreamAndAGivenTypeIsKept)
{
    VexelWebRequest* plain = NewRequest("/echo", kWebRequestMethodPost);
    AttachBody(*plain, "payload");
    Run(*plain);
    EXPECT_EQ(Body(*plain), "POST:payload");
    EXPECT_STREQ(plain->GetFinishedLastResponse()->GetHeaders().FindHeader("X-Echo-Content-Type")->c_str(),
                 "application/octet-stream");

    VexelWebRequest* typed = NewRequest("/echo", kWebRequestMethodPut);
    AttachBody(*typed, "{}");
    ASSERT_EQ(typed->SetRequestHeader("content-type", 12, "application/json", 16), kWebRequestOK);
    Run(*typed);
    EXPECT_EQ(Body(*typed), "PUT:{}");
    EXPECT_STREQ(typed->GetFinishedLastResponse()->GetHeaders().FindHeader("X-Echo-Content-Type")->c_str(),
                 "application/json");
}

TEST_F(WebRequestTest, RedirectsChangeTheMethodAndTheBodyAsTheirStatusSays)
{
    struct Case
    {
        const char* path;
        int32_t method;
        const char* body;
    } cases[] = {{"/301", kWebRequestMethodPost, "POST:"},
                 {"/302", kWebRequestMethodPost, "GET:"},
                 {"/303", kWebRequestMethodPost, "GET:"},
                 {"/303", kWebRequestMethodHead, "GET:"},
                 {"/307", kWebRequestMethodPost, "POST:form"}};
    for (const Case& c : cases)
    {
        VexelWebRequest* request = NewRequest(c.path, c.method);
        AttachBody(*request, "form");
        Run(*request);
        EXPECT_EQ(request->GetState(), kWebRequestStateDone) << c.path;
        EXPECT_EQ(request->GetResponseCode(), 200) << c.path;
        EXPECT_EQ(Body(*request), c.body) << c.path;
        EXPECT_EQ(request->GetFinishedResponseCount(), 2u) << c.path;
        EXPECT_EQ(std::string(request->GetUrl().c_str()), m_Server.Url("/echo")) << c.path;
    }
}

TEST_F(WebRequestTest, A304A306AndA308AreNotFollowed)
{
    for (const char* path : {"/304", "/306", "/308"})
    {
        VexelWebRequest* request = NewRequest(path);
        Run(*request);
        EXPECT_EQ(request->GetState(), kWebRequestStateDone) << path;
        EXPECT_EQ(request->GetResponseCode(), std::stoi(path + 1)) << path;
        EXPECT_EQ(request->GetFinishedResponseCount(), 1u) << path;
    }
}

TEST_F(WebRequestTest, ARedirectWithoutLocationEndsWith30AndAnOtherTargetIsRefusedWith30)
{
    for (const char* path : {"/no-location", "/to-ftp"})
    {
        LogCapture log;
        VexelWebRequest* request = NewRequest(path);
        Run(*request);
        EXPECT_EQ(request->GetState(), kWebRequestStateFailed) << path;
        EXPECT_EQ(request->GetError(), kWebRequestErrorInvalidRedirect) << path;
        EXPECT_EQ(request->GetResponseCode(), 302) << path;
    }
    EXPECT_EQ(m_Server.RequestCount(), 2u);
}

TEST_F(WebRequestTest, RedirectLimitsZeroAndThirtyTwoEndAtTheFirstAndTheThirtyThirdRedirect)
{
    for (const char* path : {"/302", "/no-location"})
    {
        VexelWebRequest* request = NewRequest(path);
        ASSERT_EQ(request->SetRedirectLimit(0), kWebRequestOK);
        Run(*request);
        EXPECT_EQ(request->GetError(), kWebRequestErrorTooManyRedirects) << path;
        EXPECT_EQ(request->GetState(), kWebRequestStateFailed);
    }

    VexelWebRequest* allowed = NewRequest("/chain?32");
    Run(*allowed);
    EXPECT_EQ(allowed->GetState(), kWebRequestStateDone);
    EXPECT_EQ(allowed->GetFinishedResponseCount(), 33u);
    EXPECT_EQ(Body(*allowed), "GET:");

    VexelWebRequest* past = NewRequest("/chain?33");
    Run(*past);
    EXPECT_EQ(past->GetError(), kWebRequestErrorTooManyRedirects);
    EXPECT_EQ(past->GetFinishedResponseCount(), 33u);

    VexelWebRequest* unlimited = NewRequest("/chain?40");
    ASSERT_EQ(unlimited->SetRedirectLimit(-1), kWebRequestOK);
    Run(*unlimited);
    EXPECT_EQ(unlimited->GetState(), kWebRequestStateDone);
}

TEST_F(WebRequestTest, ARedirectToAnotherOriginGoesOnWithoutTheCredentialFields)
{
    // Another port is another origin.
    LoopbackHttpServer elsewhere;
    elsewhere.Route("/away", LoopbackRedirect(302, m_Server.Url("/echo")));
    elsewhere.Start();
    const struct
    {
        std::string url;
        bool kept;
    } cases[] = {{m_Server.Url("/302"), true}, {elsewhere.Url("/away"), false}};
    for (const auto& c : cases)
    {
        VexelWebRequest* request = NewRequest("/");
        EXPECT_EQ(request->SetUrl(c.url.data(), c.url.size()), kWebRequestOK);
        EXPECT_EQ(request->SetRequestHeader("Authorization", 13, "Bearer secret", 13), kWebRequestOK);
        EXPECT_EQ(request->SetRequestHeader("Cookie", 6, "session=1", 9), kWebRequestOK);
        EXPECT_EQ(request->SetRequestHeader("X-Token", 7, "kept", 4), kWebRequestOK);
        Run(*request);
        EXPECT_EQ(request->GetResponseCode(), 200) << c.url;
        const LoopbackRequest last = m_Server.Requests().back();
        EXPECT_EQ(last.path, "/echo") << c.url;
        EXPECT_EQ(last.HasHeader("Authorization"), c.kept) << c.url;
        EXPECT_EQ(last.HasHeader("Cookie"), c.kept) << c.url;
        EXPECT_EQ(last.Header("X-Token"), "kept") << c.url;
    }
    // The first hop carried them to the origin that was asked.
    EXPECT_EQ(elsewhere.Requests().back().Header("Authorization"), "Bearer secret");
}

TEST_F(WebRequestTest, ARedirectToGetWithoutDownloadHandlerWarns)
{
    LogCapture log;
    VexelWebRequest* request = NewRequest("/303", kWebRequestMethodPost, false);
    Run(*request);
    EXPECT_TRUE(log.Contains("Redirect to " + m_Server.Url("/echo") +
                             " expects a GET, but DownloadHandler is not set"));
    EXPECT_EQ(request->GetResponseCode(), 200);
}

// A one-shot listener on a loopback port that answers its first connection with `reply` and closes.
class RawReplyServer
{
public:
    explicit RawReplyServer(std::string reply) : m_Reply(std::move(reply))
    {
        m_Socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(bind(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        EXPECT_EQ(listen(m_Socket, 1), 0);
        socklen_t length = sizeof(address);
        getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
        m_Thread = std::thread(
            [this]
            {
                const int client = accept(m_Socket, nullptr, nullptr);
                if (client < 0)
                    return;
                char request[4096];
                (void)recv(client, request, sizeof(request), 0);
                (void)send(client, m_Reply.data(), m_Reply.size(), MSG_NOSIGNAL);
                close(client);
            });
    }
    ~RawReplyServer()
    {
        shutdown(m_Socket, SHUT_RDWR);
        m_Thread.join();
        close(m_Socket);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_Port) + "/"; }

private:
    std::string m_Reply;
    int m_Socket = -1;
    int m_Port = 0;
    std::thread m_Thread;
};

TEST_F(WebRequestTest, HttpErrorsArePlainResponsesAndPlatformFailuresEndWithTheirCode)
{
    VexelWebRequest* missing = NewRequest("/not-found");
    Run(*missing);
    EXPECT_EQ(missing->GetState(), kWebRequestStateDone);
    EXPECT_EQ(missing->GetResponseCode(), 404);
    EXPECT_EQ(Body(*missing), "nothing here");

    // A body cut short keeps the status that arrived.
    RawReplyServer truncated("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort");
    const struct
    {
        std::string url;
        uint32_t error;
        int64_t responseCode;
    } cases[] = {
        {"http://127.0.0.1:1/", kWebRequestErrorCannotConnectToHost, 0},
        {"nosuch://127.0.0.1/", kWebRequestErrorUnsupportedProtocol, 0},
        {"http://[::1/", kWebRequestErrorMalformattedUrl, 0},
        {m_Server.Url("/echo\r\nX-Injected: yes"), kWebRequestErrorMalformattedUrl, 0},
        {truncated.Url(), kWebRequestErrorFailedToReceiveData, 200},
    };
    for (const auto& c : cases)
    {
        VexelWebRequest* failed = CreateWebRequest();
        m_Requests.push_back(failed);
        failed->SetUrl(c.url.data(), c.url.size());
        Run(*failed);
        EXPECT_EQ(failed->GetState(), kWebRequestStateFailed) << c.url;
        EXPECT_EQ(failed->GetError(), c.error) << c.url;
        EXPECT_EQ(failed->GetResponseCode(), c.responseCode) << c.url;
    }
}

TEST_F(WebRequestTest, AMethodThatIsNoHttpTokenEndsTheRequestWith36BeforeAnythingIsSent)
{
    const std::string injected = "GET /other HTTP/1.1\r\nX-Injected: yes\r\n\r\nGET";
    for (const std::string& method : {injected, std::string("TWO WORDS"), std::string("")})
    {
        VexelWebRequest* request = NewRequest("/echo");
        EXPECT_EQ(request->SetCustomMethod(method.data(), method.size()), kWebRequestOK);
        Run(*request);
        EXPECT_EQ(request->GetState(), kWebRequestStateFailed) << method;
        EXPECT_EQ(request->GetError(), kWebRequestErrorInvalidMethod) << method;
        EXPECT_EQ(request->GetResponseCode(), 0) << method;
    }
    VexelWebRequest* numbered = NewRequest("/echo");
    EXPECT_EQ(numbered->SetMethod(7), kWebRequestOK);
    Run(*numbered);
    EXPECT_EQ(numbered->GetError(), kWebRequestErrorInvalidMethod);
    EXPECT_EQ(m_Server.RequestCount(), 0u);

    VexelWebRequest* patch = NewRequest("/echo");
    EXPECT_EQ(patch->SetCustomMethod("PATCH", 5), kWebRequestOK);
    Run(*patch);
    EXPECT_EQ(Body(*patch), "PATCH:");
}

TEST_F(WebRequestTest, ProgressIsTheMeanOfTheHandlersPresent)
{
    VexelWebRequest* none = NewRequest("/echo", kWebRequestMethodGet, false);
    VexelWebRequestAsyncOperation* operation = SK_NEW(VexelWebRequestAsyncOperation, kMemWebRequest)(*none);
    EXPECT_EQ(operation->GetProgress(), 0.0f);
    operation->Release();

    VexelWebRequest* both = NewRequest("/echo", kWebRequestMethodPost);
    AttachBody(*both, "0123456789");
    operation = SK_NEW(VexelWebRequestAsyncOperation, kMemWebRequest)(*both);
    // Nothing downloaded, nothing sent yet.
    EXPECT_EQ(operation->GetProgress(), 0.0f);
    operation->Release();
}

TEST_F(WebRequestTest, ConfigurationEndsWithBeginAndASecondBeginIsRefused)
{
    VexelWebRequest* request = NewRequest("/echo");
    VexelWebRequestAsyncOperation* operation =
        SK_NEW(VexelWebRequestAsyncOperation, kMemWebRequest)(*request);
    ASSERT_EQ(request->Begin(operation), kWebRequestOK);
    EXPECT_TRUE(request->IsSent());
    EXPECT_EQ(request->Begin(operation), kWebRequestErrorAlreadySent);
    EXPECT_EQ(request->SetUrl("x", 1), kWebRequestErrorCannotModifyRequest);
    EXPECT_EQ(request->SetUploadHandler(nullptr), kWebRequestErrorCannotModifyRequest);
    while (!operation->IsDone())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    while (ExecuteMainThreadJobs())
    {
    }
    operation->Release();
}

// The interleaving Begin's flag exists for: the job has been handed the request but has not yet
// touched it, so the state still reads "unsent". A second Begin and the setters must be refused
// all the same, or two jobs (or a job and a setter) would write the request at once.
Gate* s_HeldJob = nullptr;
Gate* s_JobStarted = nullptr;

TEST_F(WebRequestTest, ASecondBeginBeforeTheJobStartsIsRefused)
{
    Gate held, started;
    s_HeldJob = &held;
    s_JobStarted = &started;
    SetWebRequestJobStartHook(
        [](VexelWebRequest&)
        {
            s_JobStarted->Open();
            s_HeldJob->Wait();
        });
    VexelWebRequest* request = NewRequest("/echo");
    VexelWebRequestAsyncOperation* operation =
        SK_NEW(VexelWebRequestAsyncOperation, kMemWebRequest)(*request);
    ASSERT_EQ(request->Begin(operation), kWebRequestOK);
    started.Wait();
    EXPECT_EQ(request->GetState(), kWebRequestStateUnsent);
    EXPECT_EQ(request->Begin(operation), kWebRequestErrorAlreadySent);
    EXPECT_EQ(request->SetMethod(kWebRequestMethodPost), kWebRequestErrorCannotModifyRequest);
    EXPECT_EQ(request->SetRequestHeader("X", 1, "y", 1), kWebRequestErrorCannotModifyRequest);
    EXPECT_EQ(request->SetRedirectLimit(5), kWebRequestErrorCannotModifyRequest);
    held.Open();
    while (!operation->IsDone())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    SetWebRequestJobStartHook(nullptr);
    EXPECT_EQ(m_Server.RequestCount(), 1u);
    EXPECT_EQ(request->GetResponseCode(), 200);
    while (ExecuteMainThreadJobs())
    {
    }
    operation->Release();
}

TEST_F(WebRequestTest, ARequestOutlivesItsCreatorWhileItsJobRuns)
{
    VexelWebRequest* request = CreateWebRequest();
    const std::string url = m_Server.Url("/echo");
    request->SetUrl(url.data(), url.size());
    VexelWebRequestAsyncOperation* operation =
        SK_NEW(VexelWebRequestAsyncOperation, kMemWebRequest)(*request);
    ASSERT_EQ(request->Begin(operation), kWebRequestOK);
    request->Release(); // the script's reference goes at once
    while (!operation->IsDone())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    while (ExecuteMainThreadJobs())
    {
    }
    EXPECT_EQ(operation->GetRequest().GetResponseCode(), 200);
    operation->Release();
    // The job marks the request done before it hands the operation's completion to the main
    // thread and lets its own reference go: the request goes once both have happened.
    for (int waited = 0; GetLiveWebRequestCount() != m_Requests.size() && waited < 5000; ++waited)
    {
        while (ExecuteMainThreadJobs())
        {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(GetLiveWebRequestCount(), m_Requests.size());
}

TEST(WebRequestSystem, RequestsCannotBeMadeBeforeTheModuleStartsOrAfterItStops)
{
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
    {
        LogCapture log;
        EXPECT_EQ(CreateWebRequest(), nullptr);
        EXPECT_TRUE(log.Contains("Cannot create web request without initializing the system"));
    }
    ASSERT_TRUE(StartTestEngine(kEngineLevelServices));
    EXPECT_TRUE(IsWebRequestSystemInitialized());
    VexelWebRequest* request = CreateWebRequest();
    ASSERT_NE(request, nullptr);
    request->Release();
    StopTestEngine();
    EXPECT_FALSE(IsWebRequestSystemInitialized());
    LogCapture log;
    EXPECT_EQ(CreateWebRequest(), nullptr);
    EXPECT_EQ(log.Count(kLogTypeError), 1u);
}

TEST(WebRequestSystem, StoppingTheModuleAbortsTheRequestsOnTheirWay)
{
    ASSERT_TRUE(StartTestEngine(kEngineLevelServices));
    LoopbackHttpServer server;
    Gate release, arrived;
    server.Route("/slow", LoopbackHeldBody(arrived, release));
    server.Start();
    VexelWebRequest* request = CreateWebRequest();
    const std::string url = server.Url("/slow");
    request->SetUrl(url.data(), url.size());
    VexelWebRequestAsyncOperation* operation =
        SK_NEW(VexelWebRequestAsyncOperation, kMemWebRequest)(*request);
    ASSERT_EQ(request->Begin(operation), kWebRequestOK);
    arrived.Wait();
    StopTestEngine(); // returns although the server still holds the body
    EXPECT_TRUE(request->IsFinished());
    EXPECT_EQ(request->GetState(), kWebRequestStateFailed);
    EXPECT_EQ(request->GetError(), kWebRequestErrorAborted);
    release.Open();
    operation->Release();
    request->Release();
}
} // namespace
