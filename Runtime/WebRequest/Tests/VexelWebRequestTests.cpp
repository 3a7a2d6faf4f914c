/*
 * Runs whole web requests against HTTP servers on the loopback address and checks what arrives on
 * both sides. A test configures a request on the main thread and begins it with an async
 * operation; a job then sends it, follows redirects and finishes the handlers, while the test
 * waits for the operation and runs main-thread jobs. Gates hold a server or the job at a chosen
 * point, which makes states visible that otherwise pass too quickly. Requests, handlers and
 * operations are reference counted, and the tests release what they create.
 */
#include <gtest/gtest.h>
#include "Runtime/WebRequest/Tests/BufferContents.h"
#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include "Platform/Web/WebConnection.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Utilities/Version.h"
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
// Starts the engine and a loopback server for each test and owns what NewRequest creates. It keeps
// a reference to those requests and buffers until TearDown, so a test can read them after the run
// without releasing them.
class WebRequestTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelServices));
        // The echo route answers with the method, a colon and the body ("POST:payload"), and
        // returns the named request fields as X-Echo- fields. Tests read from the response what
        // was really sent.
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
        // 1,000 bytes in two halves with their Content-Length, and four blocks of 100 without one:
        // before piece n + 1 goes, m_Arrived[n] opens and the server waits for m_Release[n].
        m_Server.Route("/halves",
                       [this](const LoopbackRequest&, LoopbackResponse& response)
                       {
                           // The two chunks match the gates' use: the first goes at once, the
                           // second when the test opens m_Release[0].
                           response.chunks = {std::string(500, 'a'), std::string(500, 'b')};
                           response.beforeChunk = [this](size_t index) { HoldBefore(index); };
                       });
        m_Server.Route("/blocks",
                       [this](const LoopbackRequest&, LoopbackResponse& response)
                       {
                           response.chunks.assign(4, std::string(100, 'x'));
                           response.chunked = true;
                           response.beforeChunk = [this](size_t index) { HoldBefore(index); };
                       });
        m_Server.Start();
    }
    // Runs on the server's side. Piece 0 is not held, and piece n uses slot n - 1, so the four
    // pieces of /blocks need exactly the three gates of each array.
    void HoldBefore(size_t index)
    {
        if (index == 0)
            return;
        m_Arrived[index - 1].Open();
        m_Release[index - 1].Wait();
    }
    void TearDown() override
    {
        // Opened first: when a test stops early at a failed assertion, the server may still wait
        // in HoldBefore, and the shutdown after this must not depend on a gate that nobody opens.
        for (Gate& gate : m_Release)
            gate.Open();
        // The clock is global. Putting it back here keeps a test that ended early from passing its
        // false clock on to the next one.
        SetWebRequestFinishClock(nullptr);
        // References go back before the engine stops, since the objects were allocated from it.
        for (VexelWebRequest* request : m_Requests)
            request->Release();
        for (DownloadHandlerBuffer* buffer : m_Buffers)
            buffer->Release();
        StopTestEngine();
    }

    // Makes a configured but unsent request. It is noted for release before its setters are
    // checked, so a failing expectation does not leak it. Tests that need another server or a
    // malformed URL overwrite the URL afterwards.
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
            // This reference is the fixture's own; the request takes another, so Body can still
            // read the buffer after the run.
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
        // The request holds its own reference now, so the creator's goes at once and the handler
        // ends with the request.
        upload->Release();
    }
    // Begins the request and waits for its end, running main-thread jobs meanwhile.
    static void Run(VexelWebRequest& request)
    {
        VexelWebRequestAsyncOperation* operation =
            SK_NEW(VexelWebRequestAsyncOperation, kMemWebRequest)(request);
        // A failed assertion leaves this function, not the test that called it; the test goes on
        // with a request that was not begun.
        ASSERT_EQ(request.Begin(operation), kWebRequestOK);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The deadline turns a request that hangs into a failed expectation below instead of a
        // test that does not return.
        while (!operation->IsDone() && std::chrono::steady_clock::now() < deadline)
        {
            // Has to happen inside the wait: a job that waits for work it handed to the main
            // thread could not finish if this thread merely slept.
            ExecuteMainThreadJobs();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(operation->IsDone());
        EXPECT_EQ(operation->GetProgress(), 1.0f);
        // The operation can be done before its completion has run on the main thread, so the queue
        // is emptied until it reports no more work.
        while (ExecuteMainThreadJobs())
        {
        }
        operation->Release();
    }
    // The cast holds for requests whose handler is a DownloadHandlerBuffer or derived from it, as
    // with NewRequest's default; a request without a handler must not be passed.
    static std::string Body(const VexelWebRequest& request)
    {
        return BufferContents(*static_cast<DownloadHandlerBuffer*>(request.GetDownloadHandler()));
    }

    // Declared before the server, whose route callbacks use the gates through the fixture: members
    // are destroyed in reverse order, so the gates outlive it.
    Gate m_Arrived[3];
    Gate m_Release[3];
    LoopbackHttpServer m_Server;
    std::vector<VexelWebRequest*> m_Requests;
    std::vector<DownloadHandlerBuffer*> m_Buffers;
};

TEST_F(WebRequestTest, AGetRunsToTheEndWithTheResponseAndTheEngineVersion)
{
    VexelWebRequest* request = NewRequest("/echo");
    EXPECT_EQ(request->GetState(), kWebRequestStateUnsent);
    // -1 means that no response record exists yet. A request that fails before a status arrives
    // shows 0 instead, the initial status of its record.
    EXPECT_EQ(request->GetResponseCode(), -1);
    Run(*request);
    EXPECT_EQ(request->GetState(), kWebRequestStateDone);
    EXPECT_EQ(request->GetError(), kWebRequestOK);
    EXPECT_EQ(request->GetResponseCode(), 200);
    EXPECT_EQ(Body(*request), "GET:");
    // The finished response may be read from this thread because the request is done.
    const StatusHelper* response = request->GetFinishedLastResponse();
    ASSERT_NE(response, nullptr);
    EXPECT_STREQ(response->GetHeaders().FindHeader("x-echo-x-vexel-version")->c_str(), "5.5.1v1");
    // With no upload there is no default content type either, so the echoed field is present and
    // empty.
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
    // The name is given in lower case on purpose: it must still count as the content type and keep
    // the default from being added beside it.
    ASSERT_EQ(typed->SetRequestHeader("content-type", 12, "application/json", 16), kWebRequestOK);
    Run(*typed);
    EXPECT_EQ(Body(*typed), "PUT:{}");
    EXPECT_STREQ(typed->GetFinishedLastResponse()->GetHeaders().FindHeader("X-Echo-Content-Type")->c_str(),
                 "application/json");
}

TEST_F(WebRequestTest, RedirectsChangeTheMethodAndTheBodyAsTheirStatusSays)
{
    // 301 keeps POST but drops the body, 302 and 303 go on with GET, which a HEAD becomes too, and
    // 307 repeats both method and body.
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
        // One record for the redirect and one for the answer of /echo; the request's URL is by
        // then that of the last hop.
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
        // Skips the slash, so "/304" is compared as 304.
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
        // The code of the redirect itself stays readable, although the request has failed.
        EXPECT_EQ(request->GetResponseCode(), 302) << path;
    }
    // One request for each of the two paths: no further one followed either redirect.
    EXPECT_EQ(m_Server.RequestCount(), 2u);
}

TEST_F(WebRequestTest, RedirectLimitsZeroAndThirtyTwoEndAtTheFirstAndTheThirtyThirdRedirect)
{
    // /no-location would fail with the invalid-redirect code under the default limit. With limit 0
    // it reports too many redirects, so the limit is checked before the target.
    for (const char* path : {"/302", "/no-location"})
    {
        VexelWebRequest* request = NewRequest(path);
        ASSERT_EQ(request->SetRedirectLimit(0), kWebRequestOK);
        Run(*request);
        EXPECT_EQ(request->GetError(), kWebRequestErrorTooManyRedirects) << path;
        EXPECT_EQ(request->GetState(), kWebRequestStateFailed);
    }

    // 32 redirects bring the count to 32, which is not above the default limit; with the answer of
    // /echo that makes 33 records.
    VexelWebRequest* allowed = NewRequest("/chain?32");
    Run(*allowed);
    EXPECT_EQ(allowed->GetState(), kWebRequestStateDone);
    EXPECT_EQ(allowed->GetFinishedResponseCount(), 33u);
    EXPECT_EQ(Body(*allowed), "GET:");

    // The 33rd redirect passes the limit. Its record is kept, so the count is 33 again, but here
    // all of them are redirects and /echo is not asked.
    VexelWebRequest* past = NewRequest("/chain?33");
    Run(*past);
    EXPECT_EQ(past->GetError(), kWebRequestErrorTooManyRedirects);
    EXPECT_EQ(past->GetFinishedResponseCount(), 33u);

    // 40 redirects go past the default of 32, which shows that -1 lifts the limit.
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
    // Both cases end at the same /echo, directly or by way of the other server. The difference in
    // the last request therefore comes from the change of origin.
    for (const auto& c : cases)
    {
        // The path is a placeholder, replaced by the case's full URL on the next line.
        VexelWebRequest* request = NewRequest("/");
        EXPECT_EQ(request->SetUrl(c.url.data(), c.url.size()), kWebRequestOK);
        EXPECT_EQ(request->SetRequestHeader("Authorization", 13, "Bearer secret", 13), kWebRequestOK);
        EXPECT_EQ(request->SetRequestHeader("Cookie", 6, "session=1", 9), kWebRequestOK);
        EXPECT_EQ(request->SetRequestHeader("X-Token", 7, "kept", 4), kWebRequestOK);
        Run(*request);
        EXPECT_EQ(request->GetResponseCode(), 200) << c.url;
        // Run has returned, so the last recorded request is this chain's final hop and not one
        // still under way.
        const LoopbackRequest last = m_Server.Requests().back();
        EXPECT_EQ(last.path, "/echo") << c.url;
        EXPECT_EQ(last.HasHeader("Authorization"), c.kept) << c.url;
        EXPECT_EQ(last.HasHeader("Cookie"), c.kept) << c.url;
        // A field that is not a credential travels on to the other origin too.
        EXPECT_EQ(last.Header("X-Token"), "kept") << c.url;
    }
    // The first hop carried them to the origin that was asked.
    EXPECT_EQ(elsewhere.Requests().back().Header("Authorization"), "Bearer secret");
}

TEST_F(WebRequestTest, ARedirectToGetWithoutDownloadHandlerWarns)
{
    LogCapture log;
    // Without a buffer the redirected GET has nowhere to put its body. That brings a warning but
    // no failure, so the request still ends with 200.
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
    // Binds to port 0, which lets the system choose a free port, and reads the choice back with
    // getsockname. Listening starts before the thread does, so a client may connect as soon as the
    // constructor returns, even if accept has not run yet.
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
                // A negative result is how the thread ends when the server is destroyed before a
                // client came.
                if (client < 0)
                    return;
                // The request is taken in but not looked at. Closing a socket with unread input
                // can reset the connection and cost the client the reply.
                char request[4096];
                (void)recv(client, request, sizeof(request), 0);
                (void)send(client, m_Reply.data(), m_Reply.size(), MSG_NOSIGNAL);
                close(client);
            });
    }
    // The order matters: the shutdown wakes an accept that still waits, the join lets the thread
    // finish, and the descriptor is closed last, so its number cannot be reused while the thread
    // works with it.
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
    // Started in the constructor's body, when the reply, the socket and the port it may read are
    // already set.
    std::thread m_Thread;
};

TEST_F(WebRequestTest, HttpErrorsAndPlatformFailuresArePlainResponsesWithTheirCode)
{
    VexelWebRequest* missing = NewRequest("/not-found");
    Run(*missing);
    EXPECT_EQ(missing->GetState(), kWebRequestStateDone);
    EXPECT_EQ(missing->GetResponseCode(), 404);
    EXPECT_EQ(Body(*missing), "nothing here");

    // A platform failure ends the request done without an error; its response code is the
    // platform's negative code, also after a status had arrived.
    RawReplyServer truncated("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort");
    // In order: a port where nothing is expected to listen, an unknown scheme, an IPv6 address
    // without its closing bracket, a URL with a line break, and a reply that promises 100 bytes
    // but closes after 5. In the last case the failure code replaces the 200 that had already
    // arrived.
    const struct
    {
        std::string url;
        int64_t responseCode;
    } cases[] = {
        {"http://127.0.0.1:1/", kWebErrorCannotConnectToHost},
        {"nosuch://127.0.0.1/", kWebErrorUnsupportedURL},
        {"http://[::1/", kWebErrorBadURL},
        {m_Server.Url("/echo\r\nX-Injected: yes"), kWebErrorBadURL},
        {truncated.Url(), kWebErrorConnectionLost},
    };
    for (const auto& c : cases)
    {
        VexelWebRequest* failed = NewRequest("/");
        failed->SetUrl(c.url.data(), c.url.size());
        Run(*failed);
        // A negative status counts as final, so the request ends like one that was answered. A
        // caller has to look at the response code to notice the failure.
        EXPECT_EQ(failed->GetState(), kWebRequestStateDone) << c.url;
        EXPECT_EQ(failed->GetError(), kWebRequestOK) << c.url;
        EXPECT_EQ(failed->GetResponseCode(), c.responseCode) << c.url;
        EXPECT_TRUE(failed->GetDownloadHandler()->IsDone()) << c.url;
    }
    // Just /not-found reached this server; the URL with the line break was refused before a
    // request went out.
    EXPECT_EQ(m_Server.RequestCount(), 1u);
}

TEST_F(WebRequestTest, AMethodThatIsNoHttpTokenEndsTheRequestWith36BeforeAnythingIsSent)
{
    // Placed in a request line as it stands, this text would end that line early and turn one
    // request into two. The other two cases break the token rule more simply, with a space and
    // with no characters.
    const std::string injected = "GET /other HTTP/1.1\r\nX-Injected: yes\r\n\r\nGET";
    for (const std::string& method : {injected, std::string("TWO WORDS"), std::string("")})
    {
        VexelWebRequest* request = NewRequest("/echo");
        // The setter accepts the text. The check comes when the request is sent, so the error
        // shows up after Run and not here.
        EXPECT_EQ(request->SetCustomMethod(method.data(), method.size()), kWebRequestOK);
        Run(*request);
        EXPECT_EQ(request->GetState(), kWebRequestStateFailed) << method;
        EXPECT_EQ(request->GetError(), kWebRequestErrorInvalidMethod) << method;
        // 0 and not -1: a response record was made, but no status came to fill it.
        EXPECT_EQ(request->GetResponseCode(), 0) << method;
    }
    EXPECT_EQ(m_Server.RequestCount(), 0u);

    // A well-formed token outside the named methods goes out as given, so the check does not limit
    // custom methods to a fixed list.
    VexelWebRequest* patch = NewRequest("/echo");
    EXPECT_EQ(patch->SetCustomMethod("PATCH", 5), kWebRequestOK);
    Run(*patch);
    EXPECT_EQ(Body(*patch), "PATCH:");
}

// A method number beyond the named ones and the custom one is no refusal: it is sent with the
// method text "unknown" (which the test server answers with 400, a response like any other).
TEST_F(WebRequestTest, MethodNumbersBeyondTheNamedOnesAreSent)
{
    for (const int32_t method : {5, 7, 100, -1})
    {
        VexelWebRequest* request = NewRequest("/echo");
        EXPECT_EQ(request->SetMethod(method), kWebRequestOK);
        Run(*request);
        EXPECT_EQ(request->GetState(), kWebRequestStateDone) << method;
        EXPECT_EQ(request->GetError(), kWebRequestOK) << method;
        EXPECT_EQ(request->GetResponseCode(), 400) << method;
    }
}

// A raw upload handler without payload answers -1 to its first read: the transport sends nothing
// and reports 17, so the request ends failed instead of done with an empty body.
TEST_F(WebRequestTest, AnUploadHandlerWithoutPayloadEndsTheRequestWith17BeforeAnythingIsSent)
{
    // Both upload methods are tried, as the refusal comes from the handler's answer and not from
    // the method.
    for (const int32_t method : {kWebRequestMethodPost, kWebRequestMethodPut})
    {
        VexelWebRequest* request = NewRequest("/echo", method);
        UploadHandlerRaw* empty = SK_NEW(UploadHandlerRaw, kMemWebRequest)(nullptr, 0);
        ASSERT_EQ(request->SetUploadHandler(empty), kWebRequestOK);
        // The request's reference keeps the handler alive through the run.
        empty->Release();
        Run(*request);
        EXPECT_EQ(request->GetState(), kWebRequestStateFailed) << method;
        EXPECT_EQ(request->GetError(), kWebRequestErrorAborted) << method;
        EXPECT_EQ(request->GetResponseCode(), 0) << method;
    }
    EXPECT_EQ(m_Server.RequestCount(), 0u);

    // A payload read to its end before the send is rewound and goes whole.
    VexelWebRequest* full = NewRequest("/echo", kWebRequestMethodPost);
    AttachBody(*full, "form");
    Run(*full);
    EXPECT_EQ(Body(*full), "POST:form");
}

TEST_F(WebRequestTest, ProgressIsTheMeanOfTheHandlersPresent)
{
    // With no handler there is nothing to average, and the progress is 0, not 1 and not a division
    // by zero.
    VexelWebRequest* none = NewRequest("/echo", kWebRequestMethodGet, false);
    VexelWebRequestAsyncOperation* operation = SK_NEW(VexelWebRequestAsyncOperation, kMemWebRequest)(*none);
    EXPECT_EQ(operation->GetProgress(), 0.0f);
    operation->Release();

    // Two handlers at 0 give a mean of 0. The operation reads the request without being begun, so
    // nothing is sent here.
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
    // True from Begin on, whatever the job has done so far; the refusals below hold in either
    // case.
    EXPECT_TRUE(request->IsSent());
    EXPECT_EQ(request->Begin(operation), kWebRequestErrorAlreadySent);
    EXPECT_EQ(request->SetUrl("x", 1), kWebRequestErrorCannotModifyRequest);
    // Taking a handler away counts as a change too, so null is refused like a new handler.
    EXPECT_EQ(request->SetUploadHandler(nullptr), kWebRequestErrorCannotModifyRequest);
    // Sleeping is enough here: a request without a redirect reaches its end without help from the
    // main thread. The completion still waits in the queue, which the loop after this empties
    // before the operation is released.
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
// The hook is a plain function pointer and cannot capture, so the test's gates reach it through
// these two pointers.
Gate* s_JobStarted = nullptr;

TEST_F(WebRequestTest, ASecondBeginBeforeTheJobStartsIsRefused)
{
    Gate held, started;
    s_HeldJob = &held;
    s_JobStarted = &started;
    // Set before Begin, since the hook may change only while no request runs. It reports that the
    // job has started and then holds it before it touches the request.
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
    // Still unsent, so the refusals below cannot come from the state; they rest on the flag set in
    // Begin.
    EXPECT_EQ(request->GetState(), kWebRequestStateUnsent);
    EXPECT_EQ(request->Begin(operation), kWebRequestErrorAlreadySent);
    EXPECT_EQ(request->SetMethod(kWebRequestMethodPost), kWebRequestErrorCannotModifyRequest);
    EXPECT_EQ(request->SetRequestHeader("X", 1, "y", 1), kWebRequestErrorCannotModifyRequest);
    EXPECT_EQ(request->SetRedirectLimit(5), kWebRequestErrorCannotModifyRequest);
    held.Open();
    // The gates are locals of this test, so the job must be through with them before the test
    // returns.
    while (!operation->IsDone())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Taken out again once the request is done, as the pointers behind it soon lead to gates that
    // no longer exist.
    SetWebRequestJobStartHook(nullptr);
    // One request on the server: the refused Begin did not queue a second job.
    EXPECT_EQ(m_Server.RequestCount(), 1u);
    EXPECT_EQ(request->GetResponseCode(), 200);
    while (ExecuteMainThreadJobs())
    {
    }
    operation->Release();
}

TEST_F(WebRequestTest, ARequestOutlivesItsCreatorWhileItsJobRuns)
{
    // Made without NewRequest, because the fixture's extra reference would keep the request alive
    // and hide what is tested.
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
    // The operation holds a reference of its own, so the request can be read through it after its
    // creator has let go.
    EXPECT_EQ(operation->GetRequest().GetResponseCode(), 200);
    operation->Release();
    // The job marks the request done before it hands the operation's completion to the main
    // thread and lets its own reference go: the request goes once both have happened.
    for (int waited = 0; GetLiveWebRequestCount() != m_Requests.size() && waited < 5000; ++waited)
    {
        // The completion is one of the holders being waited for, so the queue has to be worked off
        // in each round, not just slept over.
        while (ExecuteMainThreadJobs())
        {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The fixture's list is empty in this test, so the live count has to come down to 0; the loop
    // above gives up after 5000 rounds.
    EXPECT_EQ(GetLiveWebRequestCount(), m_Requests.size());
}

TEST(WebRequestSystem, RequestsCannotBeMadeBeforeTheModuleStartsOrAfterItStops)
{
    // This level comes before the one that starts the web request module, so the engine runs while
    // the module does not.
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
    {
        LogCapture log;
        EXPECT_EQ(CreateWebRequest(), nullptr);
        EXPECT_TRUE(log.Contains("Cannot create web request without initializing the system"));
    }
    // Raises the running engine to the next level needed; there is no stop in between.
    ASSERT_TRUE(StartTestEngine(kEngineLevelServices));
    EXPECT_TRUE(IsWebRequestSystemInitialized());
    VexelWebRequest* request = CreateWebRequest();
    ASSERT_NE(request, nullptr);
    request->Release();
    StopTestEngine();
    EXPECT_FALSE(IsWebRequestSystemInitialized());
    // A new capture, so the count below covers just the attempt after the stop: one refused
    // creation logs one error.
    LogCapture log;
    EXPECT_EQ(CreateWebRequest(), nullptr);
    EXPECT_EQ(log.Count(kLogTypeError), 1u);
}

TEST(WebRequestSystem, StoppingTheModuleAbortsTheRequestsOnTheirWay)
{
    ASSERT_TRUE(StartTestEngine(kEngineLevelServices));
    LoopbackHttpServer server;
    Gate release, arrived;
    // This route sends "first", opens the first gate, and holds "second" until the other gate
    // opens.
    server.Route("/slow", LoopbackHeldBody(arrived, release));
    server.Start();
    VexelWebRequest* request = CreateWebRequest();
    const std::string url = server.Url("/slow");
    request->SetUrl(url.data(), url.size());
    DownloadHandlerBuffer* buffer = SK_NEW(DownloadHandlerBuffer, kMemWebRequest)();
    request->SetDownloadHandler(buffer);
    // The request keeps the buffer alive from here; the test reads it later through the request
    // and not through this pointer.
    buffer->Release();
    VexelWebRequestAsyncOperation* operation =
        SK_NEW(VexelWebRequestAsyncOperation, kMemWebRequest)(*request);
    ASSERT_EQ(request->Begin(operation), kWebRequestOK);
    // The server has sent its first piece, but that does not mean the request has it. The loop
    // below waits for the 5 bytes of "first", so that the stop finds a response under way.
    arrived.Wait();
    // The status and the first piece have reached the request.
    for (int waited = 0; request->GetDownloadedBytes() < 5 && waited < 10000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    StopTestEngine(); // returns although the server still holds the body
    // Aborted while its connection ran: done without an error, with the status that had arrived.
    EXPECT_TRUE(request->IsFinished());
    // The test's references outlast the engine's stop, which is why state, code and bytes can
    // still be read.
    EXPECT_EQ(request->GetState(), kWebRequestStateDone);
    EXPECT_EQ(request->GetError(), kWebRequestOK);
    EXPECT_EQ(request->GetResponseCode(), 200);
    EXPECT_EQ(BufferContents(*static_cast<DownloadHandlerBuffer*>(request->GetDownloadHandler())), "first");
    // Lets the held route finish, so the server can be taken down at the end of the test.
    release.Open();
    operation->Release();
    request->Release();
}

// A buffer that reports itself busy for a number of polls (forever for -1) and counts the end it
// is told of.
class BusyBuffer : public DownloadHandlerBuffer
{
public:
    // With 5, the polls numbered 0 to 4 answer busy and the sixth answers free. A negative number
    // answers busy before the counter is touched, so it does not end.
    explicit BusyBuffer(int busyPolls) : m_BusyPolls(busyPolls) {}
    bool IsBusy() const override { return m_BusyPolls < 0 || m_Polls.fetch_add(1) < m_BusyPolls; }
    // Replaces the base's handling and merely counts, so a test can tell one notice from two.
    void OnFailure() override { failures.fetch_add(1); }
    std::atomic<int> failures{0};

private:
    const int m_BusyPolls;
    // Mutable because IsBusy is const, and atomic because the request's job polls while the test
    // owns the object.
    mutable std::atomic<int> m_Polls{0};
};

// A clock that moves one second on at every reading.
std::atomic<int> s_ClockReadings{0};
// Hands out 0, 1, 2 and so on as seconds. A wait measured with it ends after a fixed number of
// polls, however long they really take.
double SecondPerReading()
{
    return double(s_ClockReadings.fetch_add(1));
}

TEST_F(WebRequestTest, ADownloadHandlerStillBusyAtTheTimeOutEndsTheRequestWithTheTimeOutError)
{
    BusyBuffer* busy = SK_NEW(BusyBuffer, kMemWebRequest)(-1);
    VexelWebRequest* request = NewRequest("/echo", kWebRequestMethodGet, false);
    ASSERT_EQ(request->SetDownloadHandler(busy), kWebRequestOK);
    // One real second: this test leaves the platform's clock in place and checks the elapsed time
    // below.
    ASSERT_EQ(request->SetTimeout(1), kWebRequestOK);
    const auto start = std::chrono::steady_clock::now();
    Run(*request);
    // A lower bound and no upper one, since a busy machine may take longer.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(request->GetState(), kWebRequestStateFailed);
    EXPECT_EQ(request->GetError(), kWebRequestErrorTimeout);
    EXPECT_EQ(busy->failures.load(), 1);
    // The failure notice takes the place of the completion; the handler does not get both.
    EXPECT_FALSE(busy->IsDone());
    // The answer had arrived before the wait for the handler began, and the time-out does not
    // erase its status.
    EXPECT_EQ(request->GetResponseCode(), 200);
    busy->Release();
}

TEST_F(WebRequestTest, WithoutATimeOutTheEndWaitsThirtySecondsForABusyDownloadHandler)
{
    s_ClockReadings = 0;
    // The wait starts at reading 0 and each poll reads once more. Reading 30 is the first that
    // lies 30 seconds after the start, which makes 31 readings in all.
    SetWebRequestFinishClock(&SecondPerReading);
    BusyBuffer* forever = SK_NEW(BusyBuffer, kMemWebRequest)(-1);
    VexelWebRequest* request = NewRequest("/echo", kWebRequestMethodGet, false);
    ASSERT_EQ(request->SetDownloadHandler(forever), kWebRequestOK);
    Run(*request);
    EXPECT_EQ(request->GetError(), kWebRequestErrorTimeout);
    EXPECT_EQ(forever->failures.load(), 1);
    // The start's reading, then one per poll until 30 seconds have gone.
    EXPECT_EQ(s_ClockReadings.load(), 31);
    forever->Release();

    // A handler busy for a while, within the wait: the request completes it.
    s_ClockReadings = 0;
    // Five busy polls move this clock by about five seconds, well inside the thirty, so the
    // handler is free in time.
    BusyBuffer* briefly = SK_NEW(BusyBuffer, kMemWebRequest)(5);
    VexelWebRequest* waited = NewRequest("/echo", kWebRequestMethodGet, false);
    ASSERT_EQ(waited->SetDownloadHandler(briefly), kWebRequestOK);
    Run(*waited);
    EXPECT_EQ(waited->GetState(), kWebRequestStateDone);
    EXPECT_EQ(waited->GetError(), kWebRequestOK);
    EXPECT_TRUE(briefly->IsDone());
    EXPECT_EQ(briefly->failures.load(), 0);
    briefly->Release();

    // A request that failed already keeps its code after the wait.
    BusyBuffer* afterFailure = SK_NEW(BusyBuffer, kMemWebRequest)(-1);
    VexelWebRequest* failed = NewRequest("/echo", kWebRequestMethodGet, false);
    ASSERT_EQ(failed->SetDownloadHandler(afterFailure), kWebRequestOK);
    // Fails the send before the handler is waited for. The wait then runs out as well, but the
    // time-out must not replace the first error.
    ASSERT_EQ(failed->SetCustomMethod("TWO WORDS", 9), kWebRequestOK);
    Run(*failed);
    EXPECT_EQ(failed->GetError(), kWebRequestErrorInvalidMethod);
    // One notice, although both the send and the wait went wrong.
    EXPECT_EQ(afterFailure->failures.load(), 1);
    afterFailure->Release();
    SetWebRequestFinishClock(nullptr);
}

// Polls the request's received bytes until they reach `bytes` (or 10 seconds go).
bool ReceivedAtLeast(const VexelWebRequest& request, uint32_t bytes)
{
    // Needed because a server's open gate says that bytes were sent, not that the request has
    // counted them.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (request.GetDownloadedBytes() < bytes && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Asks for equality although the loop stops at or above the number: more bytes than expected
    // also answer false. Callers hold the server at a gate, so the count stands still meanwhile.
    return request.GetDownloadedBytes() == bytes;
}

TEST_F(WebRequestTest, DownloadProgressFollowsTheContentLengthOrTheBuffersGrowth)
{
    VexelWebRequest* halves = NewRequest("/halves");
    VexelWebRequestAsyncOperation* operation = SK_NEW(VexelWebRequestAsyncOperation, kMemWebRequest)(*halves);
    ASSERT_EQ(halves->Begin(operation), kWebRequestOK);
    // The server now waits before its second half, so exactly 500 of the announced 1000 bytes can
    // arrive.
    m_Arrived[0].Wait();
    ASSERT_TRUE(ReceivedAtLeast(*halves, 500));
    EXPECT_FLOAT_EQ(halves->GetDownloadProgress(), 0.5f);
    // The download handler is the only one present, so the operation's mean equals its share.
    EXPECT_FLOAT_EQ(operation->GetProgress(), 0.5f);
    m_Release[0].Open();
    while (!operation->IsDone())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Read after the end, when both the request and its handler report completion.
    EXPECT_EQ(halves->GetDownloadProgress(), 1.0f);
    EXPECT_EQ(halves->GetDownloadHandler()->GetProgress(), 1.0f);
    EXPECT_EQ(Body(*halves), std::string(500, 'a') + std::string(500, 'b'));
    while (ExecuteMainThreadJobs())
    {
    }
    operation->Release();
}

TEST_F(WebRequestTest, WithoutAContentLengthBlocksOfAHundredReportTheBuffersShare)
{
    VexelWebRequest* blocks = NewRequest("/blocks");
    VexelWebRequestAsyncOperation* operation = SK_NEW(VexelWebRequestAsyncOperation, kMemWebRequest)(*blocks);
    ASSERT_EQ(blocks->Begin(operation), kWebRequestOK);
    // Three pauses lie between the four blocks. The buffer then holds 100 of 100, 200 of 200 and
    // 300 of 400 reserved bytes.
    const float expected[] = {1.0f, 1.0f, 0.75f};
    for (size_t block = 0; block < 3; ++block)
    {
        m_Arrived[block].Wait();
        ASSERT_TRUE(ReceivedAtLeast(*blocks, uint32_t(100 * (block + 1))));
        EXPECT_FLOAT_EQ(blocks->GetDownloadProgress(), expected[block]) << block;
        // Opened after the checks, as the next block would change the share under them. The last
        // release lets the fourth block go and the response end.
        m_Release[block].Open();
    }
    while (!operation->IsDone())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(blocks->GetDownloadProgress(), 1.0f);
    EXPECT_EQ(Body(*blocks), std::string(400, 'x'));
    while (ExecuteMainThreadJobs())
    {
    }
    operation->Release();
}

TEST_F(WebRequestTest, EveryRequestOfARedirectChainCarriesTheEngineVersion)
{
    // Three redirects and the final answer make four requests, and the field has to be put on each
    // again, not just on the first.
    VexelWebRequest* request = NewRequest("/chain?3", kWebRequestMethodPost);
    AttachBody(*request, "x");
    Run(*request);
    EXPECT_EQ(request->GetResponseCode(), 200);
    const std::vector<LoopbackRequest> received = m_Server.Requests();
    ASSERT_EQ(received.size(), 4u);
    for (const LoopbackRequest& hop : received)
        EXPECT_EQ(hop.Header("X-Vexel-Version"), kEngineVersionText) << hop.path << "?" << hop.query;
}

TEST_F(WebRequestTest, WhileTheJobSendsTheRequestCannotBeChangedOrBegunAgain)
{
    // Declared before the server that uses them, so they are destroyed after it.
    Gate arrived, release;
    LoopbackHttpServer slow;
    slow.Route("/slow", LoopbackHeldBody(arrived, release));
    slow.Start();
    VexelWebRequest* request = NewRequest("/");
    const std::string url = slow.Url("/slow");
    ASSERT_EQ(request->SetUrl(url.data(), url.size()), kWebRequestOK);
    VexelWebRequestAsyncOperation* operation =
        SK_NEW(VexelWebRequestAsyncOperation, kMemWebRequest)(*request);
    ASSERT_EQ(request->Begin(operation), kWebRequestOK);
    // The job is now inside its send, with a response begun but not ended; this differs from the
    // test that holds the job before its start.
    arrived.Wait();
    EXPECT_EQ(request->GetState(), kWebRequestStateInProgress);
    UploadHandlerRaw* upload = SK_NEW(UploadHandlerRaw, kMemWebRequest)(nullptr, 0);
    EXPECT_EQ(request->SetUploadHandler(upload), kWebRequestErrorCannotModifyRequest);
    EXPECT_EQ(request->SetTimeout(5), kWebRequestErrorCannotModifyRequest);
    EXPECT_EQ(request->Begin(operation), kWebRequestErrorAlreadySent);
    EXPECT_EQ(request->GetUploadHandler(), nullptr);
    // A refused handler gains no reference: the caller remains its one owner and has to release
    // it.
    EXPECT_EQ(upload->GetRefCount(), 1);
    upload->Release();
    release.Open();
    while (!operation->IsDone())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Both pieces arrive whole, so the refused calls did not disturb the transfer.
    EXPECT_EQ(Body(*request), "firstsecond");
    while (ExecuteMainThreadJobs())
    {
    }
    operation->Release();
}

// An upload handler whose read fails: the send ends the request with 17 before anything goes out.
class FailingUpload : public UploadHandler
{
public:
    void Rewind() override {}
    int32_t Read(uint8_t*, uint32_t, uint32_t) override { return -1; }
    // Claims bytes to send, so the send has a reason to read and meets the -1. That separates this
    // case from an upload without payload.
    uint32_t GetRemaining() const override { return 10; }
    uint32_t GetPosition() const override { return 0; }
    float GetProgress() const override { return 0.0f; }
};

TEST_F(WebRequestTest, AnUploadThatCannotBeReadEndsTheRequestWith17)
{
    VexelWebRequest* request = NewRequest("/echo", kWebRequestMethodPost);
    FailingUpload* upload = SK_NEW(FailingUpload, kMemWebRequest)();
    ASSERT_EQ(request->SetUploadHandler(upload), kWebRequestOK);
    upload->Release();
    Run(*request);
    EXPECT_EQ(request->GetState(), kWebRequestStateFailed);
    EXPECT_EQ(request->GetError(), kWebRequestErrorAborted);
    // The upload is read before the request goes out, so a failed read leaves no half-sent request
    // on the server.
    EXPECT_EQ(m_Server.RequestCount(), 0u);
}
// The interleaving of an abort between two sends of a redirect chain: the engine's resolver runs
// while the request's job waits between the sends, and aborts the request from there.
VexelWebRequest* s_AbortedBetweenSends = nullptr;

// Stands in for the engine's resolver and finds its request through the pointer above, since its
// signature has no place for one. It still returns the location as a valid target, so the abort
// alone stops the chain.
void ResolveAfterAbort(const char*, const char* location, EngineString& newUrl)
{
    // True because the request is still running: it has its redirect's answer but has not
    // finished.
    EXPECT_TRUE(s_AbortedBetweenSends->Abort());
    newUrl.assign(location);
}

TEST_F(WebRequestTest, AnAbortBetweenTwoSendsOfARedirectChainEndsTheRequestWith17)
{
    // Has to stay in scope until Run has returned, as the resolver is called during the run.
    ScopedEngineService<decltype(EngineServices::resolveWebRequestRedirect)> resolver(
        &EngineServices::resolveWebRequestRedirect, &ResolveAfterAbort);
    VexelWebRequest* request = NewRequest("/302");
    // Set before the run, because the resolver uses the pointer without checking it.
    s_AbortedBetweenSends = request;
    Run(*request);
    s_AbortedBetweenSends = nullptr;
    EXPECT_EQ(request->GetState(), kWebRequestStateFailed);
    EXPECT_EQ(request->GetError(), kWebRequestErrorAborted);
    // The second send's record was added before the send refused.
    EXPECT_EQ(request->GetFinishedResponseCount(), 2u);
    // The code comes from the last record, which the refused second send left at its initial 0,
    // not from the 302 before it.
    EXPECT_EQ(request->GetResponseCode(), 0);
    // The first hop alone reached the server; /echo was not asked.
    EXPECT_EQ(m_Server.RequestCount(), 1u);
}
} // namespace
