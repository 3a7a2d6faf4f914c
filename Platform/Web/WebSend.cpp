#include "Platform/Web/WebSend.h"
#include <mutex>
#include <utility>
#include "Platform/Web/WebConnection.h"
#include "Platform/Web/WebOperationQueue.h"

namespace
{
// Collects one exchange's callbacks; they come on the connection's thread, the result is read on
// the sending thread once the exchange has ended, both under the collector's mutex.
class SendCollector : public WebConnectionClient
{
public:
    void OnWebResponse(int32_t status, uint32_t, const char* headerText) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Result.hasResponse = true;
        m_Result.response.status = status;
        m_Result.response.headerText = headerText != nullptr ? headerText : "";
        // A redirect's body is not the result: only the final response's body is kept.
        m_Result.data.clear();
    }
    void OnWebError(int32_t code, const char* message) override
    {
        if (code >= 0)
            return; // an HTTP status, reported with its response
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Result.failed = true;
        m_Result.error.code = code;
        m_Result.error.message = message != nullptr ? message : "";
    }
    void OnWebData(const uint8_t* bytes, uint32_t length, uint32_t) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Result.data.insert(m_Result.data.end(), bytes, bytes + length);
    }
    void OnWebDone() override {}
    void OnWebBodySent(uint32_t) override {}

    WebSendResult Take()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        WebSendResult result = std::move(m_Result);
        if (result.failed)
            result.data.clear();
        return result;
    }

private:
    std::mutex m_Mutex;
    WebSendResult m_Result;
};
} // namespace

WebSendResult WebSendSynchronousRequest(const WebRequestDescription& request, const std::vector<uint8_t>& body)
{
    SendCollector collector;
    WebConnection* connection =
        WWWConnectionCreate(&collector, request.method.c_str(), &request.headers, request.url.c_str());
    WWWConnectionStart(connection, body.empty() ? nullptr : body.data(), uint32_t(body.size()), false);
    WWWConnectionWait(connection);
    WWWConnectionDestroy(connection);
    return collector.Take();
}

void CustomSendAsynchronousRequest(WebRequestDescription request, std::vector<uint8_t> body, WebOperationQueue& queue,
                                   WebSendHandler handler)
{
    queue.AddOperation(
        [request = std::move(request), body = std::move(body), handler = std::move(handler)]
        {
            const WebSendResult result = WebSendSynchronousRequest(request, body);
            if (!handler)
                return;
            handler(result.hasResponse ? &result.response : nullptr, result.failed ? nullptr : &result.data,
                    result.failed ? &result.error : nullptr);
        });
}
