#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <pthread.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <dirent.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "Platform/Web/WebConnection.h"
#include "TestSupport/Gate.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"

namespace
{
// Writes down every callback as one line: "response 200 5", "error 404 not found", "data 5",
// "sent 9", "done". The header text of the last response is kept whole.
class RecordingClient : public WebConnectionClient
{
public:
    void OnWebResponse(int32_t status, uint32_t expectedLength, const char* headerText) override
    {
        Add("response " + std::to_string(status) + " " + std::to_string(expectedLength));
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_HeaderText = headerText != nullptr ? headerText : "(null)";
    }
    void OnWebError(int32_t code, const char* message) override
    {
        Add("error " + std::to_string(code) + " " + message);
    }
    void OnWebData(const uint8_t* bytes, uint32_t length, uint32_t) override
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Body.append(reinterpret_cast<const char*>(bytes), length);
        }
        Add("data");
        if (onData)
            onData();
    }
    void OnWebDone() override { Add("done"); }
    void OnWebBodySent(uint32_t totalBytes) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Sent = totalBytes;
    }

    // The events with consecutive "data" lines folded into one.
    std::vector<std::string> Events() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        std::vector<std::string> folded;
        for (const std::string& event : m_Events)
            if (event != "data" || folded.empty() || folded.back() != "data")
                folded.push_back(event);
        return folded;
    }
    size_t EventCount() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Events.size();
    }
    std::string Body() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Body;
    }
    std::string HeaderText() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_HeaderText;
    }
    uint32_t Sent() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Sent;
    }

    std::function<void()> onData;

private:
    void Add(const std::string& event)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Events.push_back(event);
    }

    mutable std::mutex m_Mutex;
    std::vector<std::string> m_Events;
    std::string m_Body;
    std::string m_HeaderText;
    uint32_t m_Sent = 0;
};

// Runs one blocking exchange.
void Exchange(RecordingClient& client, const char* method, const std::string& url,
              const std::string& body = "", const WebHeaderList& headers = {})
{
    WebConnection* connection = WWWConnectionCreate(&client, method, &headers, url.c_str());
    WWWConnectionStart(connection, reinterpret_cast<const uint8_t*>(body.data()), uint32_t(body.size()),
                       true);
    EXPECT_TRUE(WWWConnectionIsDone(connection));
    WWWConnectionDestroy(connection);
}

// Runs one exchange that does not block and waits for it.
void ExchangeInBackground(RecordingClient& client, const char* method, const std::string& url,
                          const std::string& body = "")
{
    WebConnection* connection = WWWConnectionCreate(&client, method, nullptr, url.c_str());
    WWWConnectionStart(connection, reinterpret_cast<const uint8_t*>(body.data()), uint32_t(body.size()),
                       false);
    WWWConnectionWait(connection);
    EXPECT_TRUE(WWWConnectionIsDone(connection));
    WWWConnectionDestroy(connection);
}

using Events = std::vector<std::string>;

std::string CurrentThreadName()
{
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    return name;
}

// A loopback port nothing listens on: bound once and released.
int ClosedPort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    if (socket < 0 || bind(socket, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        ADD_FAILURE() << "no loopback port";
    close(socket);
    return ntohs(address.sin_port);
}

class WebConnectionTest : public testing::Test
{
protected:
    LoopbackHttpServer m_Server;
};

TEST_F(WebConnectionTest, AGetSendsTheHeadersAndNoBodyAndReportsTheResponseThenTheDataThenDone)
{
    m_Server.Route("/hello",
                   [](const LoopbackRequest&, LoopbackResponse& response)
                   {
                       response.body = "hello";
                       response.headers = {{"X-Reply", "one"}, {"X-Reply", "two"}};
                   });
    m_Server.Start();
    RecordingClient client;
    Exchange(client, "GET", m_Server.Url("/hello?a=1"), "", {{"X-Asked", "yes please"}, {"X-Empty", ""}});

    EXPECT_EQ(client.Events(), (Events{"response 200 5", "data", "done"}));
    EXPECT_EQ(client.Body(), "hello");
    const std::string text = client.HeaderText();
    EXPECT_EQ(text.rfind("Status: HTTP/1.1 200 no error\n", 0), 0u) << text;
    EXPECT_NE(text.find("X-Reply: one\nX-Reply: two\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Content-Length: 5\n"), std::string::npos) << text;

    const LoopbackRequest request = m_Server.Requests().at(0);
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.query, "a=1");
    EXPECT_EQ(request.Header("X-Asked"), "yes please");
    EXPECT_FALSE(request.HasHeader("Content-Length"));
    EXPECT_FALSE(request.HasHeader("Expect"));
}

TEST_F(WebConnectionTest, BodiesGoOutWithTheirLengthAndABodilessPostSaysItsLengthIsZero)
{
    m_Server.Route("/echo", LoopbackEcho());
    m_Server.Start();
    struct Case
    {
        const char* method;
        std::string body;
        const char* echoed;
    } cases[] = {
        {"POST", "a=1&b=2", "POST:a=1&b=2"}, {"PUT", "payload", "PUT:payload"}, {"POST", "", "POST:"}};
    for (const Case& c : cases)
    {
        RecordingClient client;
        Exchange(client, c.method, m_Server.Url("/echo"), c.body);
        EXPECT_EQ(client.Body(), c.echoed);
        EXPECT_EQ(client.Sent(), c.body.size());
        EXPECT_EQ(m_Server.Requests().back().Header("Content-Length"), std::to_string(c.body.size()));
    }
}

TEST_F(WebConnectionTest, AnHttpErrorIsReportedAsAnErrorBeforeItsResponseAndItsBodyStillArrives)
{
    m_Server.Route("/missing",
                   [](const LoopbackRequest&, LoopbackResponse& response)
                   {
                       response.status = 404;
                       response.body = "gone";
                   });
    m_Server.Start();
    RecordingClient client;
    Exchange(client, "GET", m_Server.Url("/missing"));
    EXPECT_EQ(client.Events(), (Events{"error 404 not found", "response 404 4", "data", "done"}));
    EXPECT_EQ(client.Body(), "gone");
}

TEST_F(WebConnectionTest, ABlockingExchangeReportsARedirectWithAnAbsoluteLocationAndStops)
{
    m_Server.Route("/from",
                   [](const LoopbackRequest&, LoopbackResponse& response)
                   {
                       response.status = 302;
                       response.headers = {{"Location", "/to?x=1"}};
                       response.body = "this body is not read";
                   });
    m_Server.Route("/to",
                   [](const LoopbackRequest&, LoopbackResponse& response) { response.body = "arrived"; });
    m_Server.Route("/nowhere",
                   [](const LoopbackRequest&, LoopbackResponse& response) { response.status = 301; });
    m_Server.Start();
    RecordingClient client;
    Exchange(client, "POST", m_Server.Url("/from"), "data");
    // No data and no done: the engine decides about the redirect.
    EXPECT_EQ(client.Events(), (Events{"response 302 0"}));
    EXPECT_NE(client.HeaderText().find("Location: " + m_Server.Url("/to?x=1") + "\n"), std::string::npos)
        << client.HeaderText();
    EXPECT_EQ(m_Server.RequestCount(), 1u);

    // A redirect status without a Location is an ordinary response.
    RecordingClient without;
    Exchange(without, "GET", m_Server.Url("/nowhere"));
    EXPECT_EQ(without.Events().back(), "done");
}

TEST_F(WebConnectionTest, ABackgroundExchangeFollowsRedirectsAndReportsTheLastResponseOnly)
{
    m_Server.Route("/see-other", LoopbackRedirect(303, "final"));
    m_Server.Route("/temporary", LoopbackRedirect(307, "/final"));
    m_Server.Route("/final", LoopbackEcho());
    m_Server.Start();

    RecordingClient seeOther;
    ExchangeInBackground(seeOther, "POST", m_Server.Url("/see-other"), "form");
    EXPECT_EQ(seeOther.Events(), (Events{"response 200 4", "data", "done"}));
    EXPECT_EQ(seeOther.Body(), "GET:");

    RecordingClient temporary;
    ExchangeInBackground(temporary, "POST", m_Server.Url("/temporary"), "form");
    EXPECT_EQ(temporary.Body(), "POST:form");
}

TEST_F(WebConnectionTest, ABackgroundRedirectToAnotherOriginDropsTheCredentialFields)
{
    LoopbackHttpServer elsewhere;
    elsewhere.Route("/final", LoopbackEcho());
    elsewhere.Start();
    m_Server.Route("/away", LoopbackRedirect(302, elsewhere.Url("/final")));
    m_Server.Route("/near", LoopbackRedirect(302, "/final"));
    m_Server.Route("/final", LoopbackEcho());
    m_Server.Start();
    const WebHeaderList headers = {
        {"Authorization", "Bearer secret"}, {"cookie", "session=1"}, {"X-Token", "kept"}};
    auto follow = [&](const char* path)
    {
        RecordingClient client;
        WebConnection* connection = WWWConnectionCreate(&client, "GET", &headers, m_Server.Url(path).c_str());
        WWWConnectionStart(connection, nullptr, 0, false);
        WWWConnectionWait(connection);
        WWWConnectionDestroy(connection);
        EXPECT_EQ(client.Body(), "GET:") << path;
    };
    follow("/near");
    const LoopbackRequest near = m_Server.Requests().back();
    follow("/away");
    EXPECT_EQ(m_Server.Requests().back().Header("Authorization"), "Bearer secret");
    EXPECT_EQ(near.path, "/final");
    EXPECT_EQ(near.Header("Authorization"), "Bearer secret");
    EXPECT_EQ(near.Header("Cookie"), "session=1");
    const LoopbackRequest away = elsewhere.Requests().back();
    EXPECT_FALSE(away.HasHeader("Authorization"));
    EXPECT_FALSE(away.HasHeader("Cookie"));
    EXPECT_EQ(away.Header("X-Token"), "kept");
}

TEST_F(WebConnectionTest, ARedirectElsewhereThanHttpOrHttpsAndAnEndlessChainFail)
{
    m_Server.Route("/to-ftp", LoopbackRedirect(302, "ftp://127.0.0.1/file"));
    m_Server.Route("/to-file", LoopbackRedirect(301, "file:///etc/passwd"));
    m_Server.Route("/loop", LoopbackRedirect(302, "/loop"));
    m_Server.Start();
    for (const char* path : {"/to-ftp", "/to-file"})
    {
        RecordingClient client;
        ExchangeInBackground(client, "GET", m_Server.Url(path));
        const Events events = client.Events();
        ASSERT_EQ(events.size(), 2u) << path;
        EXPECT_EQ(events[0].rfind("error -1010 ", 0), 0u) << events[0];
        EXPECT_EQ(events[1], "done");
    }
    RecordingClient loop;
    ExchangeInBackground(loop, "GET", m_Server.Url("/loop"));
    EXPECT_EQ(loop.Events(), (Events{"error -1007 too many HTTP redirects", "done"}));
    EXPECT_EQ(m_Server.Requests().size(), 2u + kMaxFollowedRedirects + 1);
}

// "user:secret" in base64, and the challenge of every other request.
void PrivateRoute(const LoopbackRequest& request, LoopbackResponse& response)
{
    if (request.Header("Authorization") != "Basic dXNlcjpzZWNyZXQ=")
    {
        response.status = 401;
        response.headers = {{"WWW-Authenticate", "Basic realm=\"test\""}};
        response.body = "who are you";
        return;
    }
    response.body = "welcome [" + request.query + "]";
}

TEST_F(WebConnectionTest, CredentialsOfTheUrlAnswerTheChallengeTheQueryIsDroppedAndNothingLogsThem)
{
    m_Server.Route("/private", &PrivateRoute);
    m_Server.Start();
    RecordingClient client;
    const std::string url =
        "http://user:secret@127.0.0.1:" + std::to_string(m_Server.Port()) + "/private?page=2#top";
    LogCapture log;
    Exchange(client, "GET", url);
    EXPECT_EQ(client.Body(), "welcome []");
    // The challenge that the credentials answer is not reported.
    EXPECT_EQ(client.Events(), (Events{"response 200 10", "data", "done"}));
    for (const CapturedLog& entry : log.Messages())
        EXPECT_EQ(entry.message.find("secret"), std::string::npos) << entry.message;
    ASSERT_FALSE(m_Server.Requests().empty());
    EXPECT_EQ(m_Server.Requests().back().query, "");
}

TEST_F(WebConnectionTest, AChallengeIsRefusedWithoutAUserOrAPasswordAndASecondChallengeAlways)
{
    m_Server.Route("/private", &PrivateRoute);
    m_Server.Route("/never",
                   [](const LoopbackRequest&, LoopbackResponse& response)
                   {
                       response.status = 401;
                       response.headers = {{"WWW-Authenticate", "Basic realm=\"test\""}};
                       response.body = "who are you";
                   });
    m_Server.Start();
    const std::string port = std::to_string(m_Server.Port());
    struct Case
    {
        std::string url;
        size_t requests;
        size_t authorized;
    };
    const Case cases[] = {
        {"http://user:@127.0.0.1:" + port + "/private", 1, 0},
        {"http://:secret@127.0.0.1:" + port + "/private", 1, 0},
        // The credentials answer the first challenge; the second is refused.
        {"http://user:secret@127.0.0.1:" + port + "/never", 2, 1},
    };
    for (const Case& test : cases)
    {
        const size_t before = m_Server.RequestCount();
        RecordingClient client;
        Exchange(client, "GET", test.url);
        EXPECT_EQ(client.Events(), (Events{"error 401 unauthorized", "response 401 11", "data", "done"}))
            << test.url;
        const std::vector<LoopbackRequest> requests = m_Server.Requests();
        ASSERT_EQ(requests.size() - before, test.requests) << test.url;
        size_t authorized = 0;
        for (size_t i = before; i < requests.size(); ++i)
            authorized += requests[i].HasHeader("Authorization") ? 1 : 0;
        EXPECT_EQ(authorized, test.authorized) << test.url;
    }
}

TEST_F(WebConnectionTest, AnHttpUrlInAnyCaseLogsTheTransitionWarningOnceAndHttpsNothing)
{
    const std::string warning = "You are using download over http. Currently vexel adds "
                                "NSAllowsArbitraryLoads to Info.plist to simplify transition, but it "
                                "will be removed soon. Please consider updating to https.";
    for (const char* url : {"http://127.0.0.1:1/", "HTTP://127.0.0.1:1/", "hTtP://u:p@127.0.0.1:1/"})
    {
        LogCapture log;
        RecordingClient client;
        WebConnection* connection = WWWConnectionCreate(&client, "GET", nullptr, url);
        WWWConnectionDestroy(connection);
        ASSERT_EQ(log.Messages().size(), 1u) << url;
        EXPECT_EQ(log.Messages()[0].message, warning);
    }
    LogCapture log;
    RecordingClient client;
    WWWConnectionDestroy(WWWConnectionCreate(&client, "GET", nullptr, "https://127.0.0.1:1/"));
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(WebConnectionTest, AClosedPortAndAMalformedUrlFailWithThePlatformsCodes)
{
    const int closedPort = ClosedPort();
    RecordingClient refused;
    Exchange(refused, "GET", "http://127.0.0.1:" + std::to_string(closedPort) + "/");
    Events events = refused.Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].rfind("error -1004 ", 0), 0u) << events[0];
    EXPECT_EQ(events[1], "done");

    RecordingClient malformed;
    Exchange(malformed, "GET", "gopher://127.0.0.1/");
    events = malformed.Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].rfind("error -1002 ", 0), 0u) << events[0];
}

TEST_F(WebConnectionTest, FileUrlsRunOnTheFileQueueAndReportStatus200WithoutHeaders)
{
    TempFolder folder;
    const std::string path = folder.WriteFile("page.txt", "local bytes");
    for (bool block : {false, true})
    {
        RecordingClient client;
        std::string threadName;
        client.onData = [&] { threadName = CurrentThreadName(); };
        WebConnection* connection = WWWConnectionCreate(&client, "GET", nullptr, ("file://" + path).c_str());
        EXPECT_EQ(WWWConnectionQueueName(connection), nullptr);
        WWWConnectionStart(connection, nullptr, 0, block);
        WWWConnectionWait(connection);
        EXPECT_STREQ(WWWConnectionQueueName(connection), kFileConnectionQueueName);
        WWWConnectionDestroy(connection);
        EXPECT_EQ(client.Events(), (Events{"response 200 0", "data", "done"}));
        EXPECT_EQ(client.HeaderText(), "(null)");
        EXPECT_EQ(client.Body(), "local bytes");
        EXPECT_EQ(threadName, "FileConnection");
    }
}

// The interleaving the queue's slots exist for: one connection more than the file queue holds,
// each blocked in opening a named pipe nobody writes to yet; the last one must wait for a slot.
TEST_F(WebConnectionTest, TheFileQueueRunsNoMoreExchangesAtOnceThanItsCapacity)
{
    TempFolder folder;
    const int capacity = WWWConnectionQueueCapacity(kFileConnectionQueueName);
    const int count = capacity + 1;
    std::vector<std::string> pipes;
    std::vector<RecordingClient> clients(static_cast<size_t>(count));
    std::vector<WebConnection*> connections;
    for (int i = 0; i < count; ++i)
    {
        pipes.push_back(folder / ("pipe" + std::to_string(i)));
        ASSERT_EQ(mkfifo(pipes.back().c_str(), 0600), 0);
        connections.push_back(
            WWWConnectionCreate(&clients[size_t(i)], "GET", nullptr, ("file://" + pipes.back()).c_str()));
        WWWConnectionStart(connections.back(), nullptr, 0, false);
    }
    for (int tries = 0; tries < 500 && WWWConnectionQueueRunning(kFileConnectionQueueName) < capacity;
         ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(WWWConnectionQueueRunning(kFileConnectionQueueName), capacity);
    std::vector<std::thread> writers;
    for (const std::string& pipe : pipes)
        writers.emplace_back(
            [pipe]
            {
                const int fd = open(pipe.c_str(), O_WRONLY);
                if (fd >= 0)
                {
                    EXPECT_EQ(write(fd, "x", 1), 1);
                    close(fd);
                }
            });
    for (std::thread& writer : writers)
        writer.join();
    for (WebConnection* connection : connections)
    {
        WWWConnectionWait(connection);
        WWWConnectionDestroy(connection);
    }
    for (const RecordingClient& client : clients)
        EXPECT_EQ(client.Body(), "x");
    EXPECT_EQ(WWWConnectionQueueRunning(kFileConnectionQueueName), 0);
}

// The interleaving the queue's pending list exists for: every thread of the file queue is held in
// opening a named pipe, so one more started connection waits in the queue; destroying it there
// takes it out at once, and no thread runs it later. The held ones then run on the same threads.
TEST_F(WebConnectionTest, AConnectionDestroyedWhileItWaitsForAQueueThreadNeverRuns)
{
    TempFolder folder;
    const int capacity = WWWConnectionQueueCapacity(kFileConnectionQueueName);
    std::vector<std::string> pipes;
    std::vector<RecordingClient> clients(static_cast<size_t>(capacity));
    std::vector<WebConnection*> held;
    for (int i = 0; i < capacity; ++i)
    {
        pipes.push_back(folder / ("held" + std::to_string(i)));
        ASSERT_EQ(mkfifo(pipes.back().c_str(), 0600), 0);
        held.push_back(
            WWWConnectionCreate(&clients[size_t(i)], "GET", nullptr, ("file://" + pipes.back()).c_str()));
        WWWConnectionStart(held.back(), nullptr, 0, false);
    }
    for (int tries = 0; tries < 1000 && WWWConnectionQueueRunning(kFileConnectionQueueName) < capacity;
         ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(WWWConnectionQueueRunning(kFileConnectionQueueName), capacity);

    const std::string waiting = folder.WriteFile("waiting.txt", "never read");
    RecordingClient waitingClient;
    WebConnection* queued =
        WWWConnectionCreate(&waitingClient, "GET", nullptr, ("file://" + waiting).c_str());
    WWWConnectionStart(queued, nullptr, 0, false);
    EXPECT_FALSE(WWWConnectionIsDone(queued));
    WWWConnectionDestroy(queued); // returns although every thread is still held

    std::vector<std::thread> writers;
    for (const std::string& pipe : pipes)
        writers.emplace_back(
            [pipe]
            {
                const int fd = open(pipe.c_str(), O_WRONLY);
                if (fd >= 0)
                {
                    EXPECT_EQ(write(fd, "y", 1), 1);
                    close(fd);
                }
            });
    for (std::thread& writer : writers)
        writer.join();
    for (WebConnection* connection : held)
    {
        WWWConnectionWait(connection);
        WWWConnectionDestroy(connection);
    }
    for (const RecordingClient& client : clients)
        EXPECT_EQ(client.Body(), "y");
    EXPECT_EQ(waitingClient.Events(), Events{});
    EXPECT_EQ(WWWConnectionQueueRunning(kFileConnectionQueueName), 0);
}

// Starts one connection per file-queue thread, each blocked in opening a named pipe of its own,
// and waits until all of them run; Release writes a byte into each pipe and destroys them.
class HeldFileQueue
{
public:
    HeldFileQueue(const TempFolder& folder, const std::string& tag)
        : m_Capacity(WWWConnectionQueueCapacity(kFileConnectionQueueName)), m_Clients(size_t(m_Capacity))
    {
        for (int i = 0; i < m_Capacity; ++i)
        {
            m_Pipes.push_back(folder / (tag + std::to_string(i)));
            EXPECT_EQ(mkfifo(m_Pipes.back().c_str(), 0600), 0);
            m_Held.push_back(
                WWWConnectionCreate(&m_Clients[size_t(i)], "GET", nullptr, ("file://" + m_Pipes.back()).c_str()));
            WWWConnectionStart(m_Held.back(), nullptr, 0, false);
        }
        for (int tries = 0; tries < 1000 && WWWConnectionQueueRunning(kFileConnectionQueueName) < m_Capacity;
             ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    void Release()
    {
        std::vector<std::thread> writers;
        for (const std::string& pipe : m_Pipes)
            writers.emplace_back(
                [pipe]
                {
                    const int fd = open(pipe.c_str(), O_WRONLY);
                    if (fd >= 0)
                    {
                        EXPECT_EQ(write(fd, "h", 1), 1);
                        close(fd);
                    }
                });
        for (std::thread& writer : writers)
            writer.join();
        for (WebConnection* connection : m_Held)
        {
            WWWConnectionWait(connection);
            WWWConnectionDestroy(connection);
        }
        for (const RecordingClient& client : m_Clients)
            EXPECT_EQ(client.Body(), "h");
    }

private:
    int m_Capacity;
    std::vector<RecordingClient> m_Clients;
    std::vector<std::string> m_Pipes;
    std::vector<WebConnection*> m_Held;
};

// The interleaving of the hand-over to an idle thread: with every file-queue thread made and idle,
// a start hands its connection to one of them, and destroying it at once meets it handed over and
// before it runs (or while it runs). Each destroy returns, the client hears at most the start of
// the exchange, and the thread goes back to the idle ones: the queue still runs its whole capacity
// at once afterwards.
TEST_F(WebConnectionTest, AConnectionHandedToAnIdleThreadAndDestroyedAtOnceGivesTheThreadBack)
{
    TempFolder folder;
    const int capacity = WWWConnectionQueueCapacity(kFileConnectionQueueName);
    HeldFileQueue warmUp(folder, "warm");
    ASSERT_EQ(WWWConnectionQueueRunning(kFileConnectionQueueName), capacity);
    warmUp.Release();
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the threads reach their idle wait

    const std::string page = folder.WriteFile("page.txt", "bytes");
    const Events whole{"response 200 0", "data", "done"};
    for (int i = 0; i < 4 * capacity; ++i)
    {
        RecordingClient client;
        WebConnection* connection = WWWConnectionCreate(&client, "GET", nullptr, ("file://" + page).c_str());
        WWWConnectionStart(connection, nullptr, 0, false);
        WWWConnectionDestroy(connection);
        const Events events = client.Events();
        EXPECT_TRUE(events.size() <= whole.size() && std::equal(events.begin(), events.end(), whole.begin()))
            << i << ": " << events.size() << " events";
    }

    HeldFileQueue again(folder, "again");
    EXPECT_EQ(WWWConnectionQueueRunning(kFileConnectionQueueName), capacity);
    again.Release();
    EXPECT_EQ(WWWConnectionQueueRunning(kFileConnectionQueueName), 0);
}

TEST_F(WebConnectionTest, NetworkUrlsRunOnTheWebQueueWithFiveTimesTheFileQueuesCapacity)
{
    m_Server.Route("/hello", LoopbackEcho());
    m_Server.Start();
    RecordingClient client;
    std::string threadName;
    client.onData = [&] { threadName = CurrentThreadName(); };
    WebConnection* connection = WWWConnectionCreate(&client, "GET", nullptr, m_Server.Url("/hello").c_str());
    WWWConnectionStart(connection, nullptr, 0, true);
    EXPECT_STREQ(WWWConnectionQueueName(connection), kWebConnectionQueueName);
    WWWConnectionDestroy(connection);
    EXPECT_EQ(threadName, "WebConnection");
    const int files = WWWConnectionQueueCapacity(kFileConnectionQueueName);
    EXPECT_GE(files, 1);
    EXPECT_EQ(WWWConnectionQueueCapacity(kWebConnectionQueueName), 5 * files);
    EXPECT_EQ(WWWConnectionQueueCapacity("elsewhere"), 0);
}

TEST_F(WebConnectionTest, ABodyInBlocksArrivesBlockByBlockAndABodyCutOffFailsAsALostConnection)
{
    m_Server.Route("/blocks",
                   [](const LoopbackRequest&, LoopbackResponse& response)
                   {
                       response.chunks = {"one ", "two ", "three"};
                       response.beforeChunk = [](size_t)
                       { std::this_thread::sleep_for(std::chrono::milliseconds(5)); };
                   });
    m_Server.Route("/cut",
                   [](const LoopbackRequest&, LoopbackResponse& response)
                   {
                       response.chunks = {"half"};
                       response.closeMidBody = true;
                   });
    m_Server.Start();
    RecordingClient blocks;
    Exchange(blocks, "GET", m_Server.Url("/blocks"));
    EXPECT_EQ(blocks.Events(), (Events{"response 200 13", "data", "done"}));
    EXPECT_EQ(blocks.Body(), "one two three");

    RecordingClient cut;
    Exchange(cut, "GET", m_Server.Url("/cut"));
    const Events events = cut.Events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0], "response 200 5");
    EXPECT_EQ(events[1], "data");
    EXPECT_EQ(events[2].rfind("error -1005 ", 0), 0u) << events[2];
    EXPECT_EQ(events[3], "done");
    EXPECT_EQ(cut.Body(), "half");
}

TEST_F(WebConnectionTest, WaitingAfterTheEndReturnsAtOnce)
{
    m_Server.Route("/hello", LoopbackEcho());
    m_Server.Start();
    RecordingClient client;
    WebConnection* connection = WWWConnectionCreate(&client, "GET", nullptr, m_Server.Url("/hello").c_str());
    WWWConnectionStart(connection, nullptr, 0, true);
    ASSERT_TRUE(WWWConnectionIsDone(connection));
    WWWConnectionWait(connection);
    WWWConnectionWait(connection);
    WWWConnectionDestroy(connection);
    EXPECT_EQ(client.Events(), (Events{"response 200 4", "data", "done"}));
}

TEST_F(WebConnectionTest, ANeverStartedConnectionIsDoneAndWaitingForItReturns)
{
    RecordingClient client;
    WebConnection* connection = WWWConnectionCreate(&client, "GET", nullptr, "http://127.0.0.1:1/");
    EXPECT_TRUE(WWWConnectionIsDone(connection));
    WWWConnectionWait(connection);
    WWWConnectionDestroy(connection);
    EXPECT_EQ(client.EventCount(), 0u);
}

// The body arrives in two pieces; the server holds the second until the test lets it go.
class HeldTransfer : public WebConnectionTest
{
protected:
    void SetUp() override
    {
        m_Server.Route("/slow", LoopbackHeldBody(m_Arrived, m_Release));
        m_Server.Start();
    }
    void TearDown() override { m_Release.Open(); }

    // A connection of "/slow" started for the client, once the first piece has reached it.
    WebConnection* StartHeld(RecordingClient& client)
    {
        client.onData = [this] { m_FirstData.Open(); };
        WebConnection* connection = WWWConnectionCreate(&client, "GET", nullptr, m_Server.Url("/slow").c_str());
        WWWConnectionStart(connection, nullptr, 0, false);
        m_FirstData.Wait();
        return connection;
    }

    Gate m_Arrived, m_Release, m_FirstData;
};

TEST_F(HeldTransfer, AnAbortInTheMiddleEndsTheWaitAndNothingIsReportedAfterIt)
{
    RecordingClient client;
    WebConnection* connection = StartHeld(client);
    EXPECT_FALSE(WWWConnectionIsDone(connection));
    WWWConnectionAbort(connection);
    EXPECT_TRUE(WWWConnectionIsDone(connection));
    WWWConnectionWait(connection);
    const size_t seen = client.EventCount();
    m_Release.Open();
    WWWConnectionDestroy(connection);
    EXPECT_EQ(client.EventCount(), seen);
    EXPECT_EQ(client.Body(), "first");
    EXPECT_EQ(client.Events(), (Events{"response 200 11", "data"}));
}

TEST_F(HeldTransfer, AnAbortReleasesEveryWaiter)
{
    RecordingClient client;
    WebConnection* connection = StartHeld(client);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back(
            [&]
            {
                WWWConnectionWait(connection);
                ++released;
            });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(released.load(), 0);
    WWWConnectionAbort(connection);
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(released.load(), 3);
    m_Release.Open();
    WWWConnectionDestroy(connection);
}

// The interleaving the callback mutex exists for: an abort that arrives while a callback runs
// waits for it, and the callback's successor never starts.
TEST_F(HeldTransfer, AnAbortWaitsForTheCallbackInProgress)
{
    RecordingClient client;
    Gate inCallback, leaveCallback;
    std::atomic<bool> abortReturned{false};
    client.onData = [&]
    {
        inCallback.Open();
        leaveCallback.Wait();
    };
    WebConnection* connection = WWWConnectionCreate(&client, "GET", nullptr, m_Server.Url("/slow").c_str());
    WWWConnectionStart(connection, nullptr, 0, false);
    inCallback.Wait();
    std::thread aborter(
        [&]
        {
            WWWConnectionAbort(connection);
            abortReturned = true;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(abortReturned.load()) << "the abort went past a running callback";
    leaveCallback.Open();
    aborter.join();
    EXPECT_TRUE(abortReturned.load());
    m_Release.Open();
    WWWConnectionDestroy(connection);
    EXPECT_EQ(client.Events(), (Events{"response 200 11", "data"}));
}
} // namespace

namespace
{
// The threads of the process whose name starts with the text (a queue thread's name, cut to the 15
// characters a thread name holds).
int ThreadsNamed(const std::string& prefix)
{
    int count = 0;
    const std::string folder = "/proc/self/task";
    std::unique_ptr<DIR, int (*)(DIR*)> tasks(opendir(folder.c_str()), &closedir);
    if (tasks == nullptr)
        return -1;
    while (dirent* task = readdir(tasks.get()))
    {
        if (task->d_name[0] == '.')
            continue;
        std::ifstream comm(folder + "/" + task->d_name + "/comm");
        std::string name;
        std::getline(comm, name);
        count += name.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
    }
    return count;
}

// The queues' stop ends and joins every thread they made, once the exchanges have ended; the
// queues make threads again for later exchanges.
TEST_F(WebConnectionTest, StoppingTheQueuesJoinsTheirThreadsAndLaterStartsMakeThemAgain)
{
    m_Server.Route("/hello",
                   [](const LoopbackRequest&, LoopbackResponse& response) { response.body = "hello"; });
    m_Server.Start();
    TempFolder folder;
    const std::string file = folder / "a.txt";
    std::ofstream(file) << "file";
    for (int round = 0; round < 2; ++round)
    {
        RecordingClient web, local;
        ExchangeInBackground(web, "GET", m_Server.Url("/hello"));
        ExchangeInBackground(local, "GET", "file://" + file);
        EXPECT_EQ(web.Body(), "hello") << round;
        EXPECT_EQ(local.Body(), "file") << round;
        EXPECT_GE(WWWConnectionQueueThreads(kWebConnectionQueueName), 1) << round;
        EXPECT_GE(WWWConnectionQueueThreads(kFileConnectionQueueName), 1) << round;
        EXPECT_GE(ThreadsNamed("WebConnection"), 1) << round;

        WWWConnectionStopQueues();
        EXPECT_EQ(WWWConnectionQueueThreads(kWebConnectionQueueName), 0) << round;
        EXPECT_EQ(WWWConnectionQueueThreads(kFileConnectionQueueName), 0) << round;
        EXPECT_EQ(ThreadsNamed("WebConnection"), 0) << round;
        EXPECT_EQ(ThreadsNamed("FileConnection"), 0) << round;
    }
}

// The interleaving the stop must survive: an exchange still running when the stop begins. The stop
// waits for it (here its abort) and only then joins its thread; an abort of the connection after
// its thread has gone touches nothing of the thread.
TEST_F(HeldTransfer, TheQueuesStopAfterTheRunningExchangeIsAborted)
{
    RecordingClient client;
    WebConnection* connection = StartHeld(client);
    std::atomic<bool> stopped{false};
    std::thread stopper(
        [&]
        {
            WWWConnectionStopQueues();
            stopped = true;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(stopped.load()) << "the stop went past a running exchange";
    WWWConnectionAbort(connection);
    stopper.join();
    EXPECT_TRUE(stopped.load());
    EXPECT_EQ(ThreadsNamed("WebConnection"), 0);
    WWWConnectionAbort(connection);
    WWWConnectionDestroy(connection);
    EXPECT_EQ(client.Events(), (Events{"response 200 11", "data"}));
}
} // namespace
