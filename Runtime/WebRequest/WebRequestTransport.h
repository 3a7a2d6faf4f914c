#pragma once
// The engine-side half of the web transport: the object that a web request and a legacy download
// embed to run their HTTP exchanges over the platform connection (Platform/Web/WebConnection.h).
// It turns a request description (URL, method, headers, upload handler) into one connection,
// collects the upload body, and takes the connection's callbacks: the status and headers go into
// the response record, the body into the download handler.
//
//   transport.SendAndWait(url, 0, kWebRequestMethodPost, "", &headers, upload, download, &record);
//   transport.Wait();               // returns at once after a blocking send
//   transport.ReleaseConnection();
//
// Callbacks: a response sets the record's status and parses its header text into the record's
// headers, then hands a non-zero expected length to the download handler; an error (an HTTP
// status of 400 or more, or a platform failure's negative code) sets the record's status to the
// code and keeps the message as the error text; data goes to the download
// handler unless the transport was aborted or the current status is a redirect; the end of the
// connection completes the download handler when the completion mode asked for it (-1) and forgets
// the handler; body progress goes to the upload handler.
//
// Invariant: the connection pointer is replaced (Send, ReleaseConnection) and aborted (Abort) only
// under the transport's mutex, so an abort from another thread never meets a connection being
// destroyed; every other use of the pointer is on the sending thread, which alone replaces it.
//
// Thread rules: Send, Wait, WaitAndAbort, ReleaseConnection and IsDone run on the owner's sending
// thread (the request's job, or the main thread for a legacy download), Abort on any thread; the
// callbacks run on the connection's thread (the sending thread for a blocking send). Between a send
// and the end of its connection only the callbacks touch the handlers and the record. The aborted
// flag is atomic and never cleared.
#include <atomic>
#include <cstdint>
#include "Platform/Web/WebConnection.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Threads/Mutex.h"

class DownloadHandler;
class HeaderHelper;
class StatusHelper;
class UploadHandler;

enum WebRequestMethod : int32_t
{
    kWebRequestMethodGet = 0,
    kWebRequestMethodPost = 1,
    kWebRequestMethodPut = 2,
    kWebRequestMethodHead = 3,
    kWebRequestMethodCustom = 4,
};

// "GET", "POST", "PUT", "HEAD", the custom text for 4, and "unknown" for any other number.
const char* GetWebRequestMethodText(int32_t method, const char* customMethod);

class WebRequestTransport : private WebConnectionClient
{
public:
    WebRequestTransport() = default;
    ~WebRequestTransport();
    WebRequestTransport(const WebRequestTransport&) = delete;
    WebRequestTransport& operator=(const WebRequestTransport&) = delete;

    // Opens a connection for one exchange (replacing one held from an earlier exchange) and starts
    // it. completionMode -1 makes the transport complete the download handler when the connection
    // ends. Answers 17 when the transport was aborted or the upload handler cannot be read (no
    // connection is started then), else 0; platform failures reach the record instead.
    uint32_t Send(const char* url, int32_t completionMode, int32_t method, const char* customMethod,
                  const HeaderHelper* headers, UploadHandler* upload, DownloadHandler* download,
                  StatusHelper* record, bool block);
    uint32_t SendAndWait(const char* url, int32_t completionMode, int32_t method, const char* customMethod,
                         const HeaderHelper* headers, UploadHandler* upload, DownloadHandler* download,
                         StatusHelper* record)
    {
        return Send(url, completionMode, method, customMethod, headers, upload, download, record, true);
    }
    // With a connection: cancels it, marks the transport aborted and answers true; else false.
    bool Abort();
    // Marks the transport aborted whether or not a connection runs (a later Send answers 17) and
    // cancels the connection when there is one.
    void Cancel();
    // Blocks until the connection has ended; at once without one.
    void Wait();
    void WaitAndAbort();
    // Destroys the connection held.
    void ReleaseConnection();
    // 17 once aborted, else 0.
    uint32_t CheckAborted() const;
    bool IsAborted() const { return m_Aborted.load(std::memory_order_acquire); }
    // True when the connection has ended, and when there is none.
    bool IsDone() const;
    // The record's status; -1 without a record.
    int32_t GetStatus() const;
    // The platform failure of the last exchange (a negative WebConnectionError), 0 when it had none.
    int32_t GetPlatformError() const { return m_PlatformError.load(std::memory_order_acquire); }
    // The last error or status text the platform gave; empty when none.
    EngineString GetErrorText() const;

private:
    // Tests feed the callbacks directly, with what the platform never sends (a body after a 304).
    friend struct WebRequestTransportProbe;

    void OnWebResponse(int32_t status, uint32_t expectedLength, const char* headerText) override;
    void OnWebError(int32_t code, const char* message) override;
    void OnWebData(const uint8_t* bytes, uint32_t length, uint32_t expectedLength) override;
    void OnWebDone() override;
    void OnWebBodySent(uint32_t totalBytes) override;

    UploadHandler* m_Upload = nullptr;
    DownloadHandler* m_Download = nullptr;
    StatusHelper* m_Record = nullptr;
    mutable Mutex m_ErrorMutex; // guards m_ErrorText, written by the connection's thread
    EngineString m_ErrorText{kMemWebRequest};
    Mutex m_ConnectionMutex;
    WebConnection* m_Connection = nullptr;
    std::atomic<bool> m_Aborted{false};
    std::atomic<int32_t> m_PlatformError{0};
    bool m_CompleteDownloadOnEnd = false;
};
