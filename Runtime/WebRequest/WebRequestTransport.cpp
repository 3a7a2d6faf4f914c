/*
 * Runs HTTP exchanges one after another: Send copies the headers, drains the upload handler into a
 * buffer, replaces the connection and starts it, and the connection's callbacks then fill the
 * record and pass the body to the download handler. The handlers and the record are held as plain
 * pointers without a reference, so they must outlive the connection's callbacks. The mutex covers
 * the connection pointer and the aborted flag where Send and an abort can meet, but is not held
 * while an exchange runs.
 */
#include "Runtime/WebRequest/WebRequestTransport.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/WebRequest/DownloadHandler.h"
#include "Runtime/WebRequest/HeaderHelper.h"
#include "Runtime/WebRequest/StatusHelper.h"
#include "Runtime/WebRequest/UploadHandler.h"
#include "Runtime/WebRequest/WebRequestError.h"

const char* GetWebRequestMethodText(int32_t method, const char* customMethod)
{
    switch (method)
    {
    case kWebRequestMethodGet:
        return "GET";
    case kWebRequestMethodPost:
        return "POST";
    case kWebRequestMethodPut:
        return "PUT";
    case kWebRequestMethodHead:
        return "HEAD";
    case kWebRequestMethodCustom:
        return customMethod != nullptr ? customMethod : "";
    default:
        return "unknown";
    }
}

WebRequestTransport::~WebRequestTransport()
{
    ReleaseConnection();
}

uint32_t WebRequestTransport::Send(const char* url, int32_t completionMode, int32_t method,
                                   const char* customMethod, const HeaderHelper* headers,
                                   UploadHandler* upload, DownloadHandler* download, StatusHelper* record,
                                   bool block)
{
    WebHeaderList list;
    if (headers != nullptr)
    {
        list.reserve(headers->GetCount());
        for (const auto& [name, value] : headers->GetHeaders())
            list.emplace_back(std::string(name.c_str(), name.size()),
                              std::string(value.c_str(), value.size()));
    }
    // Set before the connection exists, because its callbacks use these pointers from the moment
    // it starts.
    m_Upload = upload;
    m_Download = download;
    m_Record = record;
    m_PlatformError.store(0, std::memory_order_release);
    m_CompleteDownloadOnEnd = completionMode == -1 && download != nullptr;

    // The whole body is read before the connection starts. The handler is read at least once: one
    // without data answers -1 even when nothing remains, and then nothing is sent (17).
    dynamic_array<uint8_t> body(kMemWebRequest);
    if (upload != nullptr)
    {
        if (!body.resize_uninitialized(upload->GetRemaining(), true))
            return kWebRequestErrorAborted;
        uint32_t filled = 0;
        // Reads may come in pieces: with 10 bytes remaining, reads of 6 and 4 fill the buffer and
        // end the loop, while 6 and then 0 end it early and the resize below trims the body to 6.
        do
        {
            const int32_t read = upload->Read(body.data() + filled, 1, uint32_t(body.size()) - filled);
            if (read < 0)
                return kWebRequestErrorAborted;
            if (read == 0)
                break;
            filled += uint32_t(read);
        } while (filled < body.size());
        body.resize_uninitialized(filled);
    }

    WebConnection* connection = nullptr;
    {
        // The abort test and the creation share one lock, so a Cancel from another thread either
        // comes first and is seen here, or comes later and finds the new connection to abort.
        Mutex::AutoLock lock(m_ConnectionMutex);
        if (IsAborted())
            return kWebRequestErrorAborted;
        if (m_Connection != nullptr)
            WWWConnectionDestroy(m_Connection);
        m_Connection = WWWConnectionCreate(this, GetWebRequestMethodText(method, customMethod), &list, url);
        connection = m_Connection;
    }
    // Started outside the lock: a blocking start lasts as long as the exchange, and Abort could
    // not get in meanwhile.
    WWWConnectionStart(connection, body.data(), uint32_t(body.size()), block);
    return kWebRequestOK;
}

bool WebRequestTransport::Abort()
{
    Mutex::AutoLock lock(m_ConnectionMutex);
    if (m_Connection == nullptr)
        return false;
    // The flag goes up first, so data that arrives while the connection is being cancelled is
    // already dropped by OnWebData.
    m_Aborted.store(true, std::memory_order_release);
    WWWConnectionAbort(m_Connection);
    return true;
}

void WebRequestTransport::Cancel()
{
    Mutex::AutoLock lock(m_ConnectionMutex);
    m_Aborted.store(true, std::memory_order_release);
    if (m_Connection != nullptr)
        WWWConnectionAbort(m_Connection);
}

void WebRequestTransport::Wait()
{
    // Waits without the mutex, which would otherwise keep Abort out until the connection had ended
    // by itself.
    if (m_Connection != nullptr)
        WWWConnectionWait(m_Connection);
}

void WebRequestTransport::WaitAndAbort()
{
    if (m_Connection == nullptr)
        return;
    WWWConnectionWait(m_Connection);
    Mutex::AutoLock lock(m_ConnectionMutex);
    // Unlike Abort, this leaves the aborted flag as it was, so a later Send can still run.
    WWWConnectionAbort(m_Connection);
}

void WebRequestTransport::ReleaseConnection()
{
    Mutex::AutoLock lock(m_ConnectionMutex);
    if (m_Connection == nullptr)
        return;
    WWWConnectionDestroy(m_Connection);
    m_Connection = nullptr;
}

uint32_t WebRequestTransport::CheckAborted() const
{
    return IsAborted() ? kWebRequestErrorAborted : kWebRequestOK;
}

bool WebRequestTransport::IsDone() const
{
    return m_Connection == nullptr || WWWConnectionIsDone(m_Connection);
}

int32_t WebRequestTransport::GetStatus() const
{
    return m_Record != nullptr ? m_Record->GetStatus() : -1;
}

void WebRequestTransport::OnWebResponse(int32_t status, uint32_t expectedLength, const char* headerText)
{
    if (m_Record != nullptr)
    {
        // OnWebData reads this status to keep the body of a redirect away from the download
        // handler.
        m_Record->SetStatus(status);
        if (headerText != nullptr)
            m_Record->GetHeaders().ParseHeaders(headerText);
    }
    if (expectedLength != 0 && m_Download != nullptr)
        m_Download->OnContentLength(expectedLength);
}

void WebRequestTransport::OnWebError(int32_t code, const char* message)
{
    // Only negative codes count as platform failures: a 404 gives the record status 404 and leaves
    // GetPlatformError at 0, while a negative code reaches both.
    if (code < 0)
        m_PlatformError.store(code, std::memory_order_release);
    if (m_Record != nullptr)
        m_Record->SetStatus(code);
    if (message != nullptr)
    {
        Mutex::AutoLock lock(m_ErrorMutex);
        m_ErrorText.assign(message);
    }
}

EngineString WebRequestTransport::GetErrorText() const
{
    // The copy is made while the lock is held, since the connection's thread may be assigning the
    // text.
    Mutex::AutoLock lock(m_ErrorMutex);
    return m_ErrorText;
}

void WebRequestTransport::OnWebData(const uint8_t* bytes, uint32_t length, uint32_t expectedLength)
{
    if (IsAborted() || IsRedirectStatus(GetStatus()) || m_Download == nullptr)
        return;
    m_Download->OnContentLength(expectedLength);
    m_Download->ReceiveData(bytes, length);
}

void WebRequestTransport::OnWebDone()
{
    // Send sets the flag only with a download handler, so the pointer needs no test here. Clearing
    // the flag first keeps a second end from completing the handler again.
    if (m_CompleteDownloadOnEnd)
    {
        m_CompleteDownloadOnEnd = false;
        m_Download->OnComplete();
    }
    m_Download = nullptr;
}

void WebRequestTransport::OnWebBodySent(uint32_t totalBytes)
{
    if (m_Upload != nullptr)
        m_Upload->OnBytesSent(totalBytes);
}
