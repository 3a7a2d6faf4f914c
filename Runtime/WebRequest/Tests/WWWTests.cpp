/*
 * Runs WWW downloads against a loopback HTTP server and checks bodies, headers, error texts and
 * lifetimes. The fixture starts the engine services first and the server second; a test then
 * creates a download, polls it until it is done, inspects it and destroys it. HeldWWW adds a /slow
 * route whose body stays behind a gate, so a test can act while the exchange is under way. Those
 * tests depend on order: wait for the arrival gate, act on the download, then open the release
 * gate.
 */
#include <gtest/gtest.h>
#include "Runtime/WebRequest/Tests/BufferContents.h"
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/WebRequest/WWW.h"
#include "TestSupport/Gate.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"
#include "TestSupport/TestRuntime.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"

namespace
{
// Polls every millisecond for at most 30 seconds, so a download that never ends fails the test
// instead of hanging it. The fatal assertion leaves this helper alone: the calling test goes on to
// its next line.
void WaitUntilDone(const WWW& download)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!download.IsDone() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(download.IsDone());
}

class WWWTest : public testing::Test
{
protected:
    // A failed engine start returns before the server is set up, and gtest then skips the test
    // body.
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelServices));
        m_Server.Route("/echo",
                       [](const LoopbackRequest& request, LoopbackResponse& response)
                       {
                           // The echo handler fills the response first, then the two cookies are
                           // appended as separate entries of one name. The GET test relies on this
                           // to see how a repeated header is joined.
                           LoopbackEcho({"X-Vexel-Version", "X-Extra"})(request, response);
                           response.headers.emplace_back("Set-Cookie", "a=1");
                           response.headers.emplace_back("Set-Cookie", "b=2");
                       });
        m_Server.Route("/moved", LoopbackRedirect(302, "/echo"));
        m_Server.Route("/missing",
                       [](const LoopbackRequest&, LoopbackResponse& response)
                       {
                           response.status = 404;
                           response.body = "not here";
                       });
        m_Server.Start();
    }
    void TearDown() override { StopTestEngine(); }

    // An empty post text becomes a null pointer, while postLength is passed on untouched. A
    // non-null pointer with length 0 therefore needs some text, as in Start("/echo", "ignored",
    // 0). The bytes belong to the caller's string, and a temporary one lives only until the end of
    // the calling expression.
    WWW* Start(const std::string& path, const std::string& post = "", int32_t postLength = -1,
               const WebHeaderMap& headers = {})
    {
        return WWW::Create(m_Server.Url(path).c_str(),
                           post.empty() ? nullptr : reinterpret_cast<const uint8_t*>(post.data()), postLength,
                           headers);
    }

    LoopbackHttpServer m_Server;
};

TEST_F(WWWTest, AGetDownloadsTheBodyWithTheEngineVersionAndTheGivenHeaders)
{
    HeaderHelper headers;
    headers.SetHeader("X-Extra", "given", true);
    // The caller's value must lose: the echoed header below has to carry the engine's version.
    headers.SetHeader("X-Vexel-Version", "overwritten", true);
    WWW* download = Start("/echo", "", -1, headers.GetHeaders());
    WaitUntilDone(*download);
    EXPECT_EQ(BufferContents(*download), "GET:");
    EXPECT_TRUE(download->GetError().empty());
    EXPECT_EQ(download->GetProgress(), 1.0f);
    EXPECT_EQ(download->GetUploadProgress(), 1.0f);
    EXPECT_EQ(download->GetEstimatedRemainingTime(), 0.0);
    const std::string text = download->GetResponseHeaders().c_str();
    EXPECT_NE(text.find("X-Echo-X-Vexel-Version: 5.5.1v1\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("X-Echo-X-Extra: given\r\n"), std::string::npos) << text;
    // A header received twice comes back once, its values joined.
    EXPECT_NE(text.find("Set-Cookie: a=1,b=2\r\n"), std::string::npos) << text;
    // The last full status line has to start where the first "Status:" starts, so a repeat of that
    // line, or another status in front of it, fails the check.
    EXPECT_EQ(text.rfind("Status: HTTP/1.1 200 no error\r\n"), text.find("Status:")) << text;
    DestroyWWW(download, false);
}

TEST_F(WWWTest, AHeaderThatWouldEndItsFieldEarlyIsLoggedAndLeftOut)
{
    HeaderHelper headers;
    // Sent as it is, the text after CR LF would form a header line of its own, X-Injected. The
    // next header tries the same with a bare LF.
    headers.SetHeader("X-Split", "a\r\nX-Injected: yes", true);
    headers.SetHeader("X-Bare", "a\nX-Injected: yes", true);
    // The overload with lengths is needed to carry the NUL: 5 counts "X-Nul" and 3 counts a, NUL
    // and b. A plain C string would end after the a.
    headers.SetHeader("X-Nul", 5, "a\0b", 3, true);
    headers.SetHeader("Bad Name", "v", true);
    // A line break followed by a space continues the same field, so this one is accepted, unlike
    // X-Split.
    headers.SetHeader("X-Folded", "one\r\n two", true);
    headers.SetHeader("X-Plain", "caf\xC3\xA9", true);
    // Capturing starts before the download is created, so messages logged during creation count
    // too. Four are expected: X-Split, X-Bare, X-Nul and Bad Name.
    LogCapture log;
    WWW* download = Start("/echo", "", -1, headers.GetHeaders());
    WaitUntilDone(*download);
    EXPECT_EQ(log.Count(kLogTypeError), 4u);
    EXPECT_TRUE(log.Contains("WWW: the request header \"X-Split\" is not sent"));
    const LoopbackRequest sent = m_Server.Requests().back();
    for (const char* name : {"X-Split", "X-Bare", "X-Nul", "Bad Name", "X-Injected"})
        EXPECT_FALSE(sent.HasHeader(name)) << name;
    EXPECT_TRUE(sent.HasHeader("X-Folded"));
    EXPECT_EQ(sent.Header("X-Plain"), "caf\xC3\xA9");
    DestroyWWW(download, false);
}

TEST_F(WWWTest, PostDataMakesAPostAndAnEmptyOneAGet)
{
    WWW* post = Start("/echo", "a=1", 3);
    WaitUntilDone(*post);
    EXPECT_EQ(BufferContents(*post), "POST:a=1");
    DestroyWWW(post, false);

    // Without post data, and with post data of length 0: a GET without a body.
    for (int32_t length : {-1, 0})
    {
        // Length -1 goes with a null pointer and length 0 with a real one, so both ways of having
        // no post data are covered.
        WWW* get = Start("/echo", length < 0 ? "" : "ignored", length);
        WaitUntilDone(*get);
        EXPECT_EQ(BufferContents(*get), "GET:");
        const LoopbackRequest sent = m_Server.Requests().back();
        EXPECT_EQ(sent.method, "GET");
        EXPECT_EQ(sent.body, "");
        // A Content-Length header may be absent or 0; another value would announce a body that a
        // GET does not have here.
        EXPECT_FALSE(sent.HasHeader("Content-Length") && sent.Header("Content-Length") != "0");
        DestroyWWW(get, false);
    }
}

TEST_F(WWWTest, RedirectsAreFollowedAndAnHttpErrorKeepsItsBodyWithAnErrorText)
{
    WWW* moved = Start("/moved");
    WaitUntilDone(*moved);
    EXPECT_EQ(BufferContents(*moved), "GET:");
    EXPECT_TRUE(moved->GetError().empty());
    DestroyWWW(moved, false);

    WWW* missing = Start("/missing");
    WaitUntilDone(*missing);
    EXPECT_EQ(BufferContents(*missing), "not here");
    // The error text describes the 404 status; the server's own words, "not here", stay in the
    // body.
    EXPECT_STREQ(missing->GetError().c_str(), "not found");
    DestroyWWW(missing, false);
}

TEST_F(WWWTest, TheVersionHeaderGoesOnlyToLowerCaseHttpUrls)
{
    TempFolder folder;
    const std::string path = folder.WriteFile("local.txt", "file bytes");
    WWW* local = WWW::Create(("file://" + path).c_str(), nullptr, -1, {});
    WaitUntilDone(*local);
    EXPECT_EQ(BufferContents(*local), "file bytes");
    DestroyWWW(local, false);

    // Put together by hand to get the scheme in upper case. The request still succeeds, but
    // carries no version header.
    const std::string upper = "HTTP://127.0.0.1:" + std::to_string(m_Server.Port()) + "/echo";
    WWW* shouted = WWW::Create(upper.c_str(), nullptr, -1, {});
    WaitUntilDone(*shouted);
    EXPECT_EQ(BufferContents(*shouted), "GET:");
    EXPECT_EQ(m_Server.Requests().back().Header("X-Vexel-Version"), "");
    DestroyWWW(shouted, false);

    // The header is the request's before it goes out, whatever becomes of the connection.
    struct Case
    {
        std::string url;
        bool versioned;
    };
    // These downloads are not waited for, since the headers are read straight after creation.
    // "htt" is shorter than the scheme it is compared with, which covers a URL that ends early.
    const Case cases[] = {{"http://127.0.0.1:1/", true},
                          {"https://127.0.0.1:1/", true},
                          {"HTTP://127.0.0.1:1/", false},
                          {"file://" + path, false},
                          {"htt", false}};
    for (const Case& c : cases)
    {
        WWW* download = WWW::Create(c.url.c_str(), nullptr, -1, {});
        EXPECT_EQ(download->GetRequestHeaders().FindHeader("X-Vexel-Version") != nullptr, c.versioned)
            << c.url;
        DestroyWWW(download, false);
    }
}

TEST_F(WWWTest, AFailedDownloadIsDoneWithThePlatformsDescription)
{
    WWW* refused = WWW::Create("http://127.0.0.1:1/", nullptr, -1, {});
    WaitUntilDone(*refused);
    // The wording is the platform's, so the test asks only that there is some.
    EXPECT_FALSE(refused->GetError().empty());
    EXPECT_EQ(BufferContents(*refused), "");
    DestroyWWW(refused, false);
}

class HeldWWW : public WWWTest
{
protected:
    void SetUp() override
    {
        // The route is added before the base class starts the server.
        m_Server.Route("/slow", LoopbackHeldBody(m_Arrived, m_Release, &m_SecondSent));
        WWWTest::SetUp();
    }
    void TearDown() override
    {
        // Opened here as well, in case a test returned early on a failed assertion, so that the
        // /slow handler is not left waiting at the gate while the engine stops.
        m_Release.Open();
        WWWTest::TearDown();
    }

    Gate m_Arrived, m_Release;
    std::atomic<bool> m_SecondSent{false};
};

TEST_F(HeldWWW, ACancelledDownloadIsNeverDoneAndAnAsynchronousDestroyDoesNotWait)
{
    WWW* download = Start("/slow");
    m_Arrived.Wait();
    EXPECT_FALSE(download->IsDone());
    // The extra reference keeps the object readable after the destroy. The count goes from 1 to 2
    // here and back to 1 when the job drops the creator's reference.
    download->Retain();
    DestroyWWW(download, true); // the job cancels, then drops the creator's reference
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (download->GetRefCount() > 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The release gate is still shut, so reaching 1 shows that the destroy did not wait for the
    // rest of the body.
    ASSERT_EQ(download->GetRefCount(), 1);
    EXPECT_FALSE(download->IsDone());
    EXPECT_FALSE(download->IsDownloadComplete());
    m_Release.Open();
    download->Release();
}

TEST_F(HeldWWW, ReleasingARunningDownloadWaitsForItsConnection)
{
    WWW* download = Start("/slow");
    m_Arrived.Wait();
    // The destroy below blocks this thread, so another one has to open the gate. The 50
    // milliseconds let the destroy begin waiting first.
    std::thread releaser(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            m_Release.Open();
        });
    DestroyWWW(download, false);
    EXPECT_TRUE(m_SecondSent.load()) << "the release did not wait for the rest of the body";
    // A std::thread that is destroyed while joinable ends the process, so the join must be
    // reached; the check above is non-fatal for that reason too.
    releaser.join();
}
// The engine's stop cancels every download on its way before the modules its connection calls into
// go: nothing more reaches the buffer (the connection's thread no longer calls back), and the
// download's release does not wait for the rest of the body.
TEST_F(HeldWWW, TheEnginesStopCancelsTheDownloadsOnTheirWay)
{
    WWW* download = Start("/slow");
    m_Arrived.Wait();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits for the first bytes, so that the comparison after the cancel starts from data that
    // really arrived.
    while (download->GetDataSize() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const uint32_t received = download->GetDataSize();
    CancelRunningWWWDownloads();
    m_Release.Open();
    // Leaves time for the rest of the body to show up, which would raise the size if the cancel
    // had not taken hold.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(download->GetDataSize(), received);
    EXPECT_FALSE(download->IsDone());
    DestroyWWW(download, false);
    CancelRunningWWWDownloads(); // a destroyed download has left the list
}
} // namespace
