#include "Runtime/WebRequest/WWW.h"
#include <cstring>
#include "Platform/Device/PlatformClock.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Utilities/Version.h"

namespace
{
void CancelAndRelease(void* download)
{
    WWW* www = static_cast<WWW*>(download);
    www->Cancel();
    www->Release();
}
} // namespace

double EstimateRemainingSeconds(uint32_t received, uint32_t expected, double startTime, double now)
{
    if (received == 0)
        return 0.0;
    const double elapsed = now - startTime > 0.1 ? now - startTime : 0.1;
    const double left = expected > received ? double(expected - received) : 0.0;
    return left / (double(received) / elapsed);
}

uint32_t WWWDownloadBuffer::ReceiveData(const uint8_t* bytes, uint32_t length)
{
    m_Owner.m_DataReceived.store(true, std::memory_order_release);
    const uint32_t taken = DownloadHandlerBuffer::ReceiveData(bytes, length);
    m_Owner.m_EstimatedRemaining.store(EstimateRemainingSeconds(GetDataSize(), GetExpectedSize(),
                                                                m_Owner.m_StartTime,
                                                                PlatformClock::SecondsSinceStartup()),
                                       std::memory_order_release);
    return taken;
}

void WWWDownloadBuffer::OnContentLength(uint32_t length)
{
    m_ExpectedSize.store(length, std::memory_order_release);
    DownloadHandlerBuffer::OnContentLength(length);
}

void WWWUploadHandler::OnBytesSent(uint32_t totalBytes)
{
    if (GetLength() != 0)
        m_Owner.m_UploadProgress.store(double(totalBytes) / double(GetLength()), std::memory_order_release);
}

WWW* WWW::Create(const char* url, const uint8_t* postData, int32_t postLength, const WebHeaderMap& headers)
{
    WWW* download = SK_NEW(WWW, kMemWebRequest)();
    download->Start(url, postData, postLength, headers);
    return download;
}

void WWW::Start(const char* url, const uint8_t* postData, int32_t postLength, const WebHeaderMap& headers)
{
    m_StartTime = PlatformClock::SecondsSinceStartup();
    if (postData != nullptr && postLength >= 1)
        m_Upload = SK_NEW(WWWUploadHandler, kMemWebRequest)(*this, postData, uint32_t(postLength));
    m_Record.GetUrl().assign(url != nullptr ? url : "");
    for (const auto& [name, value] : headers)
    {
        // A field that cannot go out as one field is left out, so that a script's text cannot add
        // fields or requests of its own.
        if (!IsHeaderToken(name.c_str(), name.size()) ||
            !IsTransmittableHeaderValue(value.c_str(), value.size()))
        {
            FormatBuffer text(
                "WWW: the request header \"%s\" is not sent: its name or value holds characters "
                "a header field cannot carry",
                name.c_str());
            LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeErrorAndScript);
            continue;
        }
        m_RequestHeaders.SetHeader(name.c_str(), name.size(), value.c_str(), value.size(), true);
    }
    const EngineString& target = m_Record.GetUrl();
    if (target.size() > 3 && std::strncmp(target.c_str(), "http", 4) == 0)
        m_RequestHeaders.SetHeader("X-Vexel-Version", kEngineVersionText, true);
    m_Buffer = SK_NEW(WWWDownloadBuffer, kMemWebRequest)(*this);
    m_Transport.Send(target.c_str(), -1, m_Upload != nullptr ? kWebRequestMethodPost : kWebRequestMethodGet,
                     "", &m_RequestHeaders, m_Upload, m_Buffer, &m_Record, false);
}

WWW::~WWW()
{
    m_Transport.WaitAndAbort();
    m_Transport.ReleaseConnection();
    if (m_Upload != nullptr)
        m_Upload->Release();
    m_Buffer->Release();
}

void WWW::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        SK_DELETE(this, kMemWebRequest);
}

bool WWW::IsDone() const
{
    return m_Transport.IsDone() && m_Buffer->IsDone();
}

EngineString WWW::GetResponseHeaders() const
{
    if (!m_Transport.IsDone())
        return EngineString(kMemWebRequest);
    return HeaderHelper::SerializeHeaders(m_Record.GetHeaders().GetHeaders());
}

float WWW::GetUploadProgress() const
{
    if (m_DataReceived.load(std::memory_order_acquire))
        return 1.0f;
    return float(m_UploadProgress.load(std::memory_order_acquire));
}

double WWW::GetEstimatedRemainingTime() const
{
    return m_Buffer->IsDone() ? 0.0 : m_EstimatedRemaining.load(std::memory_order_acquire);
}

void DestroyWWW(WWW* download, bool asynchronous)
{
    if (download == nullptr)
        return;
    if (!asynchronous)
    {
        download->Release();
        return;
    }
    JobFence fence;
    ScheduleJob(fence, &CancelAndRelease, download);
}
