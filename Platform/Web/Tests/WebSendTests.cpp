// The operation queue and the whole-request sends over a loopback server (Platform/Web/WebSend.h).
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "Platform/Web/WebConnection.h"
#include "Platform/Web/WebOperationQueue.h"
#include "Platform/Web/WebSend.h"
#include "TestSupport/Gate.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"

namespace
{
// What a handler of the asynchronous send was given, and on which thread.
struct HandlerCall
{
    bool called = false;
    bool onQueueThread = false;
    bool hasResponse = false;
    int32_t status = 0;
    std::string headerText;
    bool hasData = false;
    std::string data;
    bool hasError = false;
    int32_t errorCode = 0;
};

HandlerCall SendAndWait(WebOperationQueue& queue, const WebRequestDescription& request, const std::string& body = "")
{
    HandlerCall call;
    CustomSendAsynchronousRequest(
        request, std::vector<uint8_t>(body.begin(), body.end()), queue,
        [&call, &queue](const WebSendResponse* response, const std::vector<uint8_t>* data, const WebSendError* error)
        {
            call.called = true;
            call.onQueueThread = queue.IsQueueThread();
            call.hasResponse = response != nullptr;
            if (response != nullptr)
            {
                call.status = response->status;
                call.headerText = response->headerText;
            }
            call.hasData = data != nullptr;
            if (data != nullptr)
                call.data.assign(data->begin(), data->end());
            call.hasError = error != nullptr;
            if (error != nullptr)
                call.errorCode = error->code;
        });
    queue.WaitUntilAllOperationsAreFinished();
    return call;
}
} // namespace

// While one operation holds the queue's thread, the next one waits: a queue that ran operations
// side by side would run the second inside the first's window and be seen there.
TEST(WebOperationQueue, AnOperationRunsOnlyAfterTheOneBeforeItHasFinished)
{
    WebOperationQueue queue;
    Gate firstStarted;
    std::mutex mutex;
    std::condition_variable secondRan;
    bool second = false;
    bool secondDuringFirst = true;
    std::vector<std::string> order;
    std::thread::id firstThread, secondThread;
    queue.AddOperation(
        [&]
        {
            firstThread = std::this_thread::get_id();
            firstStarted.Open();
            std::unique_lock<std::mutex> lock(mutex);
            secondDuringFirst = secondRan.wait_for(lock, std::chrono::milliseconds(200), [&] { return second; });
            order.push_back("first");
        });
    firstStarted.Wait();
    queue.AddOperation(
        [&]
        {
            secondThread = std::this_thread::get_id();
            std::lock_guard<std::mutex> lock(mutex);
            second = true;
            order.push_back("second");
            secondRan.notify_all();
        });
    EXPECT_EQ(queue.OperationCount(), 2);
    queue.WaitUntilAllOperationsAreFinished();
    EXPECT_FALSE(secondDuringFirst);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(firstThread, secondThread);
    EXPECT_NE(firstThread, std::this_thread::get_id());
    EXPECT_EQ(queue.OperationCount(), 0);
}

// A wait from inside an operation returns at once instead of waiting for itself; operations still
// queued when the queue goes run before its thread ends; an empty function is not queued.
TEST(WebOperationQueue, AWaitInsideAnOperationReturnsAndTheDestructorRunsWhatIsQueued)
{
    std::atomic<int> ran{0};
    {
        WebOperationQueue queue;
        queue.AddOperation(std::function<void()>());
        EXPECT_EQ(queue.OperationCount(), 0);
        queue.AddOperation(
            [&]
            {
                queue.WaitUntilAllOperationsAreFinished();
                ++ran;
            });
        queue.WaitUntilAllOperationsAreFinished();
        EXPECT_EQ(ran.load(), 1);
        Gate hold;
        queue.AddOperation([&] { hold.Wait(); });
        for (int i = 0; i < 3; ++i)
            queue.AddOperation([&] { ++ran; });
        hold.Open();
    }
    EXPECT_EQ(ran.load(), 4);
}

class WebSendTest : public ::testing::Test
{
protected:
    void TearDown() override { WWWConnectionStopQueues(); }
    LoopbackHttpServer m_Server;
};

// The handler runs on the queue's thread with the response and the body; an HTTP error status is a
// response with its body, not a failure; a POST's body goes out.
TEST_F(WebSendTest, TheHandlerGetsTheResponseAndTheBodyOnTheQueuesThread)
{
    m_Server.Route("/hello", [](const LoopbackRequest&, LoopbackResponse& response) { response.body = "hello"; });
    m_Server.Route("/missing",
                   [](const LoopbackRequest&, LoopbackResponse& response)
                   {
                       response.status = 404;
                       response.body = "gone";
                   });
    m_Server.Route("/echo", LoopbackEcho());
    m_Server.Start();
    WebOperationQueue queue;
    struct Case
    {
        const char* method;
        const char* path;
        const char* body;
        int32_t status;
        const char* data;
    } cases[] = {{"GET", "/hello", "", 200, "hello"},
                 {"GET", "/missing", "", 404, "gone"},
                 {"POST", "/echo", "a=1", 200, "POST:a=1"}};
    for (const Case& c : cases)
    {
        const HandlerCall call = SendAndWait(queue, {c.method, m_Server.Url(c.path), {{"X-Asked", "yes"}}}, c.body);
        ASSERT_TRUE(call.called) << c.path;
        EXPECT_TRUE(call.onQueueThread) << c.path;
        ASSERT_TRUE(call.hasResponse) << c.path;
        EXPECT_EQ(call.status, c.status) << c.path;
        EXPECT_EQ(call.headerText.rfind("Status: HTTP/1.1 " + std::to_string(c.status), 0), 0u) << c.path;
        ASSERT_TRUE(call.hasData) << c.path;
        EXPECT_EQ(call.data, c.data) << c.path;
        EXPECT_FALSE(call.hasError) << c.path;
        EXPECT_EQ(m_Server.Requests().back().Header("X-Asked"), "yes") << c.path;
    }
}

// A redirect is followed: the handler sees the final response and only its body.
TEST_F(WebSendTest, ARedirectIsFollowedAndOnlyTheFinalBodyArrives)
{
    m_Server.Route("/from",
                   [](const LoopbackRequest&, LoopbackResponse& response)
                   {
                       response.status = 302;
                       response.headers = {{"Location", "/to"}};
                       response.body = "not this";
                   });
    m_Server.Route("/to", [](const LoopbackRequest&, LoopbackResponse& response) { response.body = "arrived"; });
    m_Server.Start();
    WebOperationQueue queue;
    const HandlerCall call = SendAndWait(queue, {"GET", m_Server.Url("/from"), {}});
    ASSERT_TRUE(call.hasResponse);
    EXPECT_EQ(call.status, 200);
    EXPECT_EQ(call.data, "arrived");
    EXPECT_FALSE(call.hasError);
}

// A host that cannot be reached and a URL that cannot be parsed fail: an error with a negative
// code, no data and no response; the synchronous send tells the same.
TEST_F(WebSendTest, AFailedExchangeGivesAnErrorAndNoData)
{
    WebOperationQueue queue;
    for (const char* url : {"http://127.0.0.1:1/", "not a url at all"})
    {
        const HandlerCall call = SendAndWait(queue, {"GET", url, {}});
        ASSERT_TRUE(call.called) << url;
        EXPECT_TRUE(call.hasError) << url;
        EXPECT_LT(call.errorCode, 0) << url;
        EXPECT_FALSE(call.hasData) << url;
        EXPECT_FALSE(call.hasResponse) << url;

        const WebSendResult result = WebSendSynchronousRequest({"GET", url, {}}, {});
        EXPECT_TRUE(result.failed) << url;
        EXPECT_TRUE(result.data.empty()) << url;
    }
    // A send without a handler still runs its exchange.
    m_Server.Route("/count", [](const LoopbackRequest&, LoopbackResponse& response) { response.body = "x"; });
    m_Server.Start();
    CustomSendAsynchronousRequest({"GET", m_Server.Url("/count"), {}}, {}, queue, nullptr);
    queue.WaitUntilAllOperationsAreFinished();
    EXPECT_EQ(m_Server.RequestCount(), 1u);
}
