/*
 * Checks the transport beneath web requests in two ways: real exchanges with a loopback server,
 * and direct calls of its connection callbacks through a probe. Within one test the fixture's Send
 * reuses the same transport, headers, buffer and record, so state left by one exchange, such as an
 * abort or a platform error, meets the next. A send's return code tells whether the exchange ran;
 * the HTTP status or the platform's failure code is read from the record. The counting buffer
 * shows whether, and how often, the transport completed its handler.
 */
#include <gtest/gtest.h>
#include "Runtime/WebRequest/Tests/BufferContents.h"
#include <string>
#include "Runtime/Memory/Memory.h"
#include "Runtime/WebRequest/DownloadHandler.h"
#include "Runtime/WebRequest/HeaderHelper.h"
#include "Runtime/WebRequest/StatusHelper.h"
#include "Runtime/WebRequest/UploadHandler.h"
#include "Runtime/WebRequest/WebRequestError.h"
#include "Runtime/WebRequest/WebRequestTransport.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"

// Calls the transport's connection callbacks as a connection would.
struct WebRequestTransportProbe
{
    // What a send leaves for the connection's callbacks.
    static void Attach(WebRequestTransport& t, DownloadHandler* download, StatusHelper* record)
    {
        t.m_Download = download;
        t.m_Record = record;
    }
    static void Response(WebRequestTransport& t, int32_t status, uint32_t length, const char* headers)
    {
        t.OnWebResponse(status, length, headers);
    }
    static void Error(WebRequestTransport& t, int32_t code, const char* message)
    {
        t.OnWebError(code, message);
    }
    static void Data(WebRequestTransport& t, const std::string& bytes)
    {
        t.OnWebData(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()), 0);
    }
};

namespace
{
// Counts completions.
class CountingBuffer : public DownloadHandlerBuffer
{
public:
    void OnComplete() override
    {
        // Counted before the base class runs, so the completion tests see each call whatever the
        // base makes of it.
        ++completions;
        DownloadHandlerBuffer::OnComplete();
    }
    int completions = 0;
};

class WebRequestTransportTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Server.Route("/echo", LoopbackEcho());
        m_Server.Route("/moved",
                       [](const LoopbackRequest&, LoopbackResponse& response)
                       {
                           response.status = 302;
                           // The location is relative on purpose: the redirect test expects the
                           // record to hold the full URL.
                           response.headers = {{"Location", "/echo"}};
                           response.body = "redirect body";
                       });
        // A redirect status without a Location header, to show that the status by itself is enough
        // to hold back the body.
        m_Server.Route("/missing-location",
                       [](const LoopbackRequest&, LoopbackResponse& response)
                       {
                           response.status = 301;
                           response.body = "moved somewhere";
                       });
        m_Server.Start();
        // The fixture owns the reference made here and drops it in TearDown, after the test has
        // read the buffer.
        m_Buffer = SK_NEW(CountingBuffer, kMemWebRequest)();
    }
    void TearDown() override { m_Buffer->Release(); }

    // Completion mode 0 leaves the handler's OnComplete to the caller; -1 makes the transport call
    // it. The default is 0, so completions stays at 0 unless a test asks otherwise.
    uint32_t Send(const std::string& path, int32_t method, const char* custom = "",
                  UploadHandler* upload = nullptr, int32_t completionMode = 0)
    {
        return m_Transport.SendAndWait(m_Server.Url(path).c_str(), completionMode, method, custom, &m_Headers,
                                       upload, m_Buffer, &m_Record);
    }

    LoopbackHttpServer m_Server;
    WebRequestTransport m_Transport;
    HeaderHelper m_Headers;
    StatusHelper m_Record;
    CountingBuffer* m_Buffer = nullptr;
};

TEST_F(WebRequestTransportTest, TheMethodNumberChoosesTheMethodText)
{
    // The second argument matters for the custom method alone; "X" must not show up for the four
    // fixed ones.
    EXPECT_STREQ(GetWebRequestMethodText(kWebRequestMethodGet, "X"), "GET");
    EXPECT_STREQ(GetWebRequestMethodText(kWebRequestMethodPost, "X"), "POST");
    EXPECT_STREQ(GetWebRequestMethodText(kWebRequestMethodPut, "X"), "PUT");
    EXPECT_STREQ(GetWebRequestMethodText(kWebRequestMethodHead, "X"), "HEAD");
    EXPECT_STREQ(GetWebRequestMethodText(kWebRequestMethodCustom, "PATCH"), "PATCH");
    // A number outside the known methods gives "unknown", even when a custom text is at hand.
    EXPECT_STREQ(GetWebRequestMethodText(7, "PATCH"), "unknown");

    const std::string payload = "body";
    UploadHandlerRaw* upload =
        SK_NEW(UploadHandlerRaw, kMemWebRequest)(reinterpret_cast<const uint8_t*>(payload.data()), 4);
    EXPECT_EQ(Send("/echo", kWebRequestMethodCustom, "PATCH", upload), kWebRequestOK);
    EXPECT_EQ(BufferContents(*m_Buffer), "PATCH:body");
    EXPECT_EQ(m_Record.GetStatus(), 200);
    // The status line is kept among the response headers, under the name "status".
    EXPECT_STREQ(m_Record.GetHeaders().FindHeader("status")->c_str(), "HTTP/1.1 200 no error");
    upload->Release();
}

TEST_F(WebRequestTransportTest, TheBodyOfARedirectIsNotDeliveredEvenWithoutALocation)
{
    // The transport does not follow a redirect. It succeeds with the 302 in the record and leaves
    // the next hop to its caller, as VexelWebRequest::FollowRedirect does.
    EXPECT_EQ(Send("/moved", kWebRequestMethodGet), kWebRequestOK);
    EXPECT_EQ(m_Transport.GetStatus(), 302);
    EXPECT_EQ(BufferContents(*m_Buffer), "");
    // The server sent "/echo"; the record holds it resolved against the request's URL.
    EXPECT_EQ(std::string(m_Record.GetHeaders().FindHeader("Location")->c_str()), m_Server.Url("/echo"));

    StatusHelper second;
    EXPECT_EQ(m_Transport.SendAndWait(m_Server.Url("/missing-location").c_str(), 0, kWebRequestMethodGet, "",
                                      nullptr, nullptr, m_Buffer, &second),
              kWebRequestOK);
    EXPECT_EQ(second.GetStatus(), 301);
    EXPECT_EQ(BufferContents(*m_Buffer), "");
    // Both sends used mode 0, so neither completed the handler.
    EXPECT_EQ(m_Buffer->completions, 0);
}

TEST_F(WebRequestTransportTest, AnAbortBeforeAnySendIsIgnoredAndOneAfterASendRefusesTheNext)
{
    // Without a send there is nothing to abort: the call returns false and leaves no mark, so the
    // send below works.
    EXPECT_FALSE(m_Transport.Abort());
    EXPECT_EQ(m_Transport.CheckAborted(), kWebRequestOK);
    EXPECT_EQ(Send("/echo", kWebRequestMethodGet), kWebRequestOK);
    EXPECT_EQ(BufferContents(*m_Buffer), "GET:");
    EXPECT_TRUE(m_Transport.Abort());
    EXPECT_EQ(m_Transport.CheckAborted(), kWebRequestErrorAborted);
    // The counts on both sides of the refused send must match, which shows that the abort was
    // noticed before a request reached the server.
    const size_t requests = m_Server.RequestCount();
    EXPECT_EQ(Send("/echo", kWebRequestMethodGet), kWebRequestErrorAborted);
    EXPECT_EQ(m_Server.RequestCount(), requests);
}

TEST_F(WebRequestTransportTest, CompletionModeMinusOneCompletesTheHandlerOnceEvenAfterAFailure)
{
    EXPECT_EQ(Send("/echo", kWebRequestMethodGet, "", nullptr, -1), kWebRequestOK);
    EXPECT_EQ(m_Buffer->completions, 1);
    // A later Wait must not complete the handler a second time.
    m_Transport.Wait();
    EXPECT_EQ(m_Buffer->completions, 1);

    // A fresh handler, so its count starts at 0 and the failed exchange is measured alone.
    CountingBuffer* failed = SK_NEW(CountingBuffer, kMemWebRequest)();
    StatusHelper record;
    // The send returns OK although the connection fails. A caller that looks at the return code
    // alone would miss the failure, which is found in the record's status and in GetPlatformError.
    EXPECT_EQ(m_Transport.SendAndWait("http://127.0.0.1:1/", -1, kWebRequestMethodGet, "", nullptr, nullptr,
                                      failed, &record),
              kWebRequestOK);
    EXPECT_EQ(failed->completions, 1);
    // The record's status is the platform's negative code.
    EXPECT_EQ(record.GetStatus(), kWebErrorCannotConnectToHost);
    EXPECT_EQ(m_Transport.GetPlatformError(), kWebErrorCannotConnectToHost);
    EXPECT_FALSE(m_Transport.GetErrorText().empty());

    // The next exchange starts without the failure of the last.
    EXPECT_EQ(Send("/echo", kWebRequestMethodGet), kWebRequestOK);
    EXPECT_EQ(m_Transport.GetPlatformError(), 0);
    failed->Release();
}

// A handler without payload answers its read with -1: the transport reports 17 and sends nothing.
TEST_F(WebRequestTransportTest, AnUploadHandlerWithoutPayloadIsReportedAs17AndNothingIsSent)
{
    // A null payload leaves the handler without data, so its Read answers -1 where a payload read
    // to its end would answer 0.
    UploadHandlerRaw* empty = SK_NEW(UploadHandlerRaw, kMemWebRequest)(nullptr, 0);
    const size_t before = m_Server.RequestCount();
    EXPECT_EQ(Send("/echo", kWebRequestMethodPut, "", empty), kWebRequestErrorAborted);
    EXPECT_EQ(BufferContents(*m_Buffer), "");
    EXPECT_EQ(m_Server.RequestCount(), before);
    empty->Release();
}
// The platform reads no body after a redirect status nor after a 304; the transport's own rule
// decides for bytes that do arrive: none after a redirect status, all after a 304 or a 306.
TEST_F(WebRequestTransportTest, BodyBytesAfterARedirectStatusAreDroppedAndAfterA304Delivered)
{
    const struct
    {
        int32_t status;
        std::string delivered;
    } cases[] = {{302, ""}, {301, ""}, {307, ""}, {304, "body"}, {306, "body"}, {200, "body"}};
    for (const auto& c : cases)
    {
        // A new transport, record and buffer for each row, so that a status or bytes from one row
        // cannot affect the next.
        WebRequestTransport transport;
        StatusHelper record;
        CountingBuffer* buffer = SK_NEW(CountingBuffer, kMemWebRequest)();
        WebRequestTransportProbe::Attach(transport, buffer, &record);
        // The length passed is 0 although four bytes follow, and the 304, 306 and 200 rows still
        // expect all four: the status decides, not the announced length.
        WebRequestTransportProbe::Response(transport, c.status, 0, "Status: HTTP/1.1 x\nLocation: /y\n");
        WebRequestTransportProbe::Data(transport, "body");
        EXPECT_EQ(BufferContents(*buffer), c.delivered) << c.status;
        EXPECT_EQ(record.GetStatus(), c.status);
        buffer->Release();
    }
}

TEST_F(WebRequestTransportTest, AnErrorSetsTheRecordsStatusAndTheErrorText)
{
    // One positive HTTP status and one platform code: both reach the record unchanged, and the
    // message becomes the error text.
    const struct
    {
        int32_t code;
        const char* message;
    } cases[] = {{404, "not found"}, {kWebErrorTimedOut, "The request timed out."}};
    for (const auto& c : cases)
    {
        WebRequestTransport transport;
        StatusHelper record;
        // No download handler is attached, so this also covers an error that arrives for a request
        // without one.
        WebRequestTransportProbe::Attach(transport, nullptr, &record);
        WebRequestTransportProbe::Error(transport, c.code, c.message);
        EXPECT_EQ(record.GetStatus(), c.code);
        EXPECT_STREQ(transport.GetErrorText().c_str(), c.message);
    }
}

// An upload handler whose read fails: the send ends with 17 and no connection is opened.
class FailingUpload : public UploadHandler
{
public:
    void Rewind() override {}
    int32_t Read(uint8_t*, uint32_t, uint32_t) override { return -1; }
    // Claims 10 bytes while Read fails, so it differs from a handler without a payload, which has
    // nothing remaining.
    uint32_t GetRemaining() const override { return 10; }
    uint32_t GetPosition() const override { return 0; }
    float GetProgress() const override { return 0.0f; }
};

TEST_F(WebRequestTransportTest, AnUploadHandlerWhoseReadFailsEndsTheSendWith17)
{
    FailingUpload* upload = SK_NEW(FailingUpload, kMemWebRequest)();
    EXPECT_EQ(Send("/echo", kWebRequestMethodPost, "", upload), kWebRequestErrorAborted);
    // The server is new for each test, so 0 means that nothing has arrived at all.
    EXPECT_EQ(m_Server.RequestCount(), 0u);
    // A send that never opened a connection must still count as done.
    EXPECT_TRUE(m_Transport.IsDone());
    upload->Release();
}
} // namespace
