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

namespace
{
// Counts completions.
class CountingBuffer : public DownloadHandlerBuffer
{
public:
    void OnComplete() override
    {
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
                           response.headers = {{"Location", "/echo"}};
                           response.body = "redirect body";
                       });
        m_Server.Route("/missing-location",
                       [](const LoopbackRequest&, LoopbackResponse& response)
                       {
                           response.status = 301;
                           response.body = "moved somewhere";
                       });
        m_Server.Start();
        m_Buffer = SK_NEW(CountingBuffer, kMemWebRequest)();
    }
    void TearDown() override { m_Buffer->Release(); }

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
    EXPECT_STREQ(GetWebRequestMethodText(kWebRequestMethodGet, "X"), "GET");
    EXPECT_STREQ(GetWebRequestMethodText(kWebRequestMethodPost, "X"), "POST");
    EXPECT_STREQ(GetWebRequestMethodText(kWebRequestMethodPut, "X"), "PUT");
    EXPECT_STREQ(GetWebRequestMethodText(kWebRequestMethodHead, "X"), "HEAD");
    EXPECT_STREQ(GetWebRequestMethodText(kWebRequestMethodCustom, "PATCH"), "PATCH");
    EXPECT_STREQ(GetWebRequestMethodText(7, "PATCH"), "unknown");

    const std::string payload = "body";
    UploadHandlerRaw* upload =
        SK_NEW(UploadHandlerRaw, kMemWebRequest)(reinterpret_cast<const uint8_t*>(payload.data()), 4);
    EXPECT_EQ(Send("/echo", kWebRequestMethodCustom, "PATCH", upload), kWebRequestOK);
    EXPECT_EQ(BufferContents(*m_Buffer), "PATCH:body");
    EXPECT_EQ(m_Record.GetStatus(), 200);
    EXPECT_STREQ(m_Record.GetHeaders().FindHeader("status")->c_str(), "HTTP/1.1 200 no error");
    upload->Release();
}

TEST_F(WebRequestTransportTest, TheBodyOfARedirectIsNotDeliveredEvenWithoutALocation)
{
    EXPECT_EQ(Send("/moved", kWebRequestMethodGet), kWebRequestOK);
    EXPECT_EQ(m_Transport.GetStatus(), 302);
    EXPECT_EQ(BufferContents(*m_Buffer), "");
    EXPECT_EQ(std::string(m_Record.GetHeaders().FindHeader("Location")->c_str()), m_Server.Url("/echo"));

    StatusHelper second;
    EXPECT_EQ(m_Transport.SendAndWait(m_Server.Url("/missing-location").c_str(), 0, kWebRequestMethodGet, "",
                                      nullptr, nullptr, m_Buffer, &second),
              kWebRequestOK);
    EXPECT_EQ(second.GetStatus(), 301);
    EXPECT_EQ(BufferContents(*m_Buffer), "");
    EXPECT_EQ(m_Buffer->completions, 0);
}

TEST_F(WebRequestTransportTest, AnAbortBeforeAnySendIsIgnoredAndOneAfterASendRefusesTheNext)
{
    EXPECT_FALSE(m_Transport.Abort());
    EXPECT_EQ(m_Transport.CheckAborted(), kWebRequestOK);
    EXPECT_EQ(Send("/echo", kWebRequestMethodGet), kWebRequestOK);
    EXPECT_EQ(BufferContents(*m_Buffer), "GET:");
    EXPECT_TRUE(m_Transport.Abort());
    EXPECT_EQ(m_Transport.CheckAborted(), kWebRequestErrorAborted);
    const size_t requests = m_Server.RequestCount();
    EXPECT_EQ(Send("/echo", kWebRequestMethodGet), kWebRequestErrorAborted);
    EXPECT_EQ(m_Server.RequestCount(), requests);
}

TEST_F(WebRequestTransportTest, CompletionModeMinusOneCompletesTheHandlerOnceEvenAfterAFailure)
{
    EXPECT_EQ(Send("/echo", kWebRequestMethodGet, "", nullptr, -1), kWebRequestOK);
    EXPECT_EQ(m_Buffer->completions, 1);
    m_Transport.Wait();
    EXPECT_EQ(m_Buffer->completions, 1);

    CountingBuffer* failed = SK_NEW(CountingBuffer, kMemWebRequest)();
    StatusHelper record;
    EXPECT_EQ(m_Transport.SendAndWait("http://127.0.0.1:1/", -1, kWebRequestMethodGet, "", nullptr, nullptr,
                                      failed, &record),
              kWebRequestOK);
    EXPECT_EQ(failed->completions, 1);
    // The failure is the transport's; the record keeps that no response arrived.
    EXPECT_EQ(record.GetStatus(), 0);
    EXPECT_EQ(m_Transport.GetPlatformError(), kWebErrorCannotConnectToHost);
    EXPECT_FALSE(m_Transport.GetErrorText().empty());

    // The next exchange starts without the failure of the last.
    EXPECT_EQ(Send("/echo", kWebRequestMethodGet), kWebRequestOK);
    EXPECT_EQ(m_Transport.GetPlatformError(), 0);
    failed->Release();
}

TEST_F(WebRequestTransportTest, AnUploadHandlerWithoutPayloadSendsNoBody)
{
    UploadHandlerRaw* empty = SK_NEW(UploadHandlerRaw, kMemWebRequest)(nullptr, 0);
    EXPECT_EQ(Send("/echo", kWebRequestMethodPut, "", empty), kWebRequestOK);
    EXPECT_EQ(BufferContents(*m_Buffer), "PUT:");
    EXPECT_EQ(m_Server.Requests().back().body, "");
    empty->Release();
}
} // namespace
