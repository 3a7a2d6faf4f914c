#pragma once
// VexelWebRequest: one HTTP exchange of the engine, behind the script class
// VexelEngine.Networking.VexelWebRequest: its URL, method, request headers, redirect limit, upload
// and download handlers, the responses received (one per hop of a redirect chain) and the outcome.
//
//   VexelWebRequest* request = CreateWebRequest();          // null when the module is not running
//   request->SetUrl("https://example.com/x");
//   request->SetDownloadHandler(buffer);
//   request->Begin(operation);                              // runs as a job of "VexelWebRequestJobs"
//   ... operation->IsDone() ...
//   request->Release();
//
// States: 1 unsent, 2 in progress (each send), 3 done (ended with a code below 2), 4 failed. HTTP
// error statuses are responses, not failures. A platform failure (a host that refuses, a body cut
// short, a malformed URL) is no failure of the request either: it ends done with error 0, and its
// response code is the platform's negative code (WebConnectionError). An abort while a connection
// runs ends done with error 0 and the status that had arrived (0 when none); one that lands between
// two sends of a redirect chain ends failed with 17. Redirect failures end with 18 or 30, a refused
// redirect target with 30, and a download handler still busy past the time-out with 14.
//
// The job: prepares the request (a custom method that is no HTTP token ends it with 36; a method
// number outside 0 to 4 is sent as "unknown"; the upload handler rewound and "Content-Type" defaulted from it
// or to "application/octet-stream"; "X-Vexel-Version" set to the engine's version; the download
// handler's Prepare), then sends hop after hop while the last response is not final, running the
// redirect step after each send, and finishes (the connection released, the download handler
// completed or told of the failure, the state set, the operation completed on the main thread).
// The end waits for a download handler that is still busy (IsBusy) in steps of 10 ms, for at
// most the request's time-out (kDefaultWebRequestFinishWait seconds without one); past that the
// request ends failed with 14 (unless it failed already), the handler told of the failure.
//
// The redirect step: a redirect status (IsRedirectStatus) is counted against the limit (18 past
// it), needs a Location (30 without), and is resolved against the current URL by the engine's
// resolver (EngineServices::resolveWebRequestRedirect, run as a job of the engine's job queue; the
// URL parser of the web transport when there is none). The new URL must be followable
// (IsFollowableRedirect: http or https, never from https to http), else the request ends with 30;
// one to another origin (IsSameOrigin) drops the request's credential fields ("Authorization",
// "Proxy-Authorization", "Cookie") for the rest of the chain.
// 302 and 303 continue as GET ("Redirect to %s expects a GET, but DownloadHandler is not set" is
// logged without a download handler); only after a 307 is the body sent again.
//
// Invariant: configuration (the setters) happens on the main thread before Begin, which marks the
// request begun (atomic) before it hands the request to the job; after that only the job writes
// the request until it stores the final state with release order, and readers on the main thread
// look at responses only once they see a final state (acquire).
//
// Thread rules: create, configure, begin, abort and read on the main thread; the job on a worker
// of "VexelWebRequestJobs"; references from any thread, the last release destroying the request.
#include <atomic>
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/AsyncOperation.h"
#include "Runtime/WebRequest/HeaderHelper.h"
#include "Runtime/WebRequest/RedirectHelper.h"
#include "Runtime/WebRequest/StatusHelper.h"
#include "Runtime/WebRequest/WebRequestTransport.h"

class DownloadHandler;
class UploadHandler;
class VexelWebRequest;

enum WebRequestState : int32_t
{
    kWebRequestStateUnsent = 1,
    kWebRequestStateInProgress = 2,
    kWebRequestStateDone = 3,
    kWebRequestStateFailed = 4,
};

constexpr const char* kWebRequestJobQueueName = "VexelWebRequestJobs";
constexpr int kWebRequestWorkerCount = 16;
// How long the end of a request without a time-out waits for a busy download handler, in seconds.
constexpr double kDefaultWebRequestFinishWait = 30.0;

// What scripts poll: done once the request is done or failed; its progress is the mean of the
// handlers' progress.
class VexelWebRequestAsyncOperation : public AsyncOperation
{
public:
    // Holds one reference on the request.
    explicit VexelWebRequestAsyncOperation(VexelWebRequest& request);

    bool IsDone() const override;
    // 1 when done; else (upload + download progress) / the number of handlers present, 0 without.
    float GetProgress() const override;
    VexelWebRequest& GetRequest() const { return m_Request; }

protected:
    ~VexelWebRequestAsyncOperation() override;

private:
    VexelWebRequest& m_Request;
};

class VexelWebRequest
{
public:
    VexelWebRequest();
    ~VexelWebRequest();
    VexelWebRequest(const VexelWebRequest&) = delete;
    VexelWebRequest& operator=(const VexelWebRequest&) = delete;

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_seq_cst); }
    // The last release aborts the transport and destroys the request (kMemWebRequest).
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_seq_cst); }

    // --- Configuration: each answers 31 once the request is sent, else 0 (or its check's code).
    uint32_t SetUrl(const char* url, size_t length);
    uint32_t SetMethod(int32_t method);
    uint32_t SetCustomMethod(const char* method, size_t length);
    uint32_t SetRedirectLimit(int32_t limit);
    // Replaces an earlier value; 32, 33 and 34 from the header checks.
    uint32_t SetRequestHeader(const char* name, size_t nameLength, const char* value, size_t valueLength);
    // Releases the previous handler and retains the new one (null allowed).
    uint32_t SetUploadHandler(UploadHandler* handler);
    uint32_t SetDownloadHandler(DownloadHandler* handler);
    // The request's time-out in seconds; 0 or less for none.
    uint32_t SetTimeout(int32_t seconds);

    // 35 once sent; else stores the operation (one more reference, dropped when the request
    // completes it), takes a reference for the job and schedules it.
    uint32_t Begin(VexelWebRequestAsyncOperation* operation);
    // Cancels the connection when one runs; true when there was one.
    bool Abort() { return m_Transport.Abort(); }

    // --- Reading
    // Begun, or no longer in state 1.
    bool IsSent() const;
    int32_t GetState() const { return m_State.load(std::memory_order_acquire); }
    bool IsFinished() const;
    // The code the request ended with (0 until then).
    uint32_t GetError() const { return m_Error; }
    int32_t GetMethod() const { return m_Method; }
    const EngineString& GetCustomMethod() const { return m_CustomMethod; }
    const EngineString& GetUrl() const { return m_Url; }
    const HeaderHelper& GetRequestHeaders() const { return m_RequestHeaders; }
    const RedirectHelper& GetRedirectHelper() const { return m_Redirect; }
    UploadHandler* GetUploadHandler() const { return m_Upload; }
    DownloadHandler* GetDownloadHandler() const { return m_Download; }
    int32_t GetTimeout() const { return m_Timeout; }
    // Once finished: the responses received (for a response code and headers); 0 and null before.
    size_t GetFinishedResponseCount() const;
    const StatusHelper* GetFinishedLastResponse() const;
    // -1 while not finished, 0 without a response, else the last response's status.
    int64_t GetResponseCode() const;

    float GetDownloadProgress() const;
    uint32_t GetDownloadedBytes() const;
    float GetUploadProgress() const;
    uint32_t GetUploadedBytes() const;

    // The job's body; public for the module's job function.
    void RunJob();

private:
    uint32_t Prepare();
    uint32_t SendHop();
    uint32_t FollowRedirect();
    void Finish(uint32_t result);
    // Waits while the download handler is busy; false when it still is after the time-out.
    bool WaitWhileDownloadBusy() const;

    std::atomic<int32_t> m_RefCount{1};
    WebRequestTransport m_Transport;
    RedirectHelper m_Redirect;
    HeaderHelper m_RequestHeaders;
    dynamic_array<StatusHelper*> m_Responses{kMemWebRequest}; // each kMemWebRequest
    UploadHandler* m_Upload = nullptr;
    DownloadHandler* m_Download = nullptr;
    EngineString m_Url{kMemWebRequest};
    int32_t m_Method = kWebRequestMethodGet;
    EngineString m_CustomMethod{kMemWebRequest};
    int32_t m_Timeout = 0;
    uint32_t m_Error = 0;
    std::atomic<int32_t> m_State{kWebRequestStateUnsent};
    std::atomic<bool> m_Begun{false};
    VexelWebRequestAsyncOperation* m_Operation = nullptr;
    // The module's list of live requests (under its mutex).
    VexelWebRequest* m_PreviousLive = nullptr;
    VexelWebRequest* m_NextLive = nullptr;

    friend class WebRequestModuleState;
};

// A new request with reference count 1, listed among the live requests; null (after logging "Cannot
// create web request without initializing the system") when the module is not running.
VexelWebRequest* CreateWebRequest();

// Whether the module runs (its services stage started).
bool IsWebRequestSystemInitialized();
// The module's start: the job queue "VexelWebRequestJobs" (16 workers named "Worker Thread", normal
// priority), and requests may be created.
bool InitializeWebRequestSystem();
// The module's stop: requests on their way are aborted, the queue finishes what it holds and
// goes, and no request may be created any more.
void ShutdownWebRequestSystem();
// Requests that exist now.
size_t GetLiveWebRequestCount();
