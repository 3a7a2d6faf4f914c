/*
 * Carries a web request from creation through its redirects to its end on a worker queue. Begin
 * hands RunJob to the queue; the job prepares the request, alternates SendHop and FollowRedirect
 * until a response is final or a step fails, and lets Finish publish the result. Setters are
 * refused once a request is sent, because the job reads and changes the same fields without a
 * lock. The job and the asynchronous operation each hold a reference on the request, so neither
 * can outlive it. Shutdown cancels what is running through a list of live requests before it
 * deletes the queue.
 */
#include "Runtime/WebRequest/VexelWebRequest.h"
#include "Platform/Device/PlatformClock.h"
#include "Platform/Web/WebConnection.h"
#include "Platform/Web/WebUrl.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Jobs/BackgroundWorker.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Version.h"
#include "Runtime/WebRequest/DownloadHandler.h"
#include "Runtime/WebRequest/Internal/WebRequestTestHooks.h"
#include "Runtime/WebRequest/UploadHandler.h"
#include "Runtime/WebRequest/WWW.h"
#include "Runtime/WebRequest/WebRequestError.h"

// The module's state: the live requests (an intrusive list changed only under its mutex, which the
// shutdown walk holds too; it allocates nothing, so it outlives every request), the job queue and the
// initialised flag (main thread).
class WebRequestModuleState
{
public:
    // Created on first use and never deleted, so a request destroyed late in the process can still
    // take it.
    static Mutex& LiveMutex()
    {
        static Mutex* mutex = new Mutex();
        return *mutex;
    }
    static VexelWebRequest* s_FirstLive;
    static size_t s_LiveCount;
    static BackgroundWorker* s_Queue;
    static std::atomic<bool> s_Initialized;

    static void Link(VexelWebRequest& request)
    {
        Mutex::AutoLock lock(LiveMutex());
        request.m_NextLive = s_FirstLive;
        if (s_FirstLive != nullptr)
            s_FirstLive->m_PreviousLive = &request;
        s_FirstLive = &request;
        ++s_LiveCount;
    }
    static void Unlink(VexelWebRequest& request)
    {
        // The destructor comes through here and so waits for a walk of CancelRunning to end; the
        // walk never steps onto a request that is already gone.
        Mutex::AutoLock lock(LiveMutex());
        if (request.m_PreviousLive != nullptr)
            request.m_PreviousLive->m_NextLive = request.m_NextLive;
        else
            s_FirstLive = request.m_NextLive;
        if (request.m_NextLive != nullptr)
            request.m_NextLive->m_PreviousLive = request.m_PreviousLive;
        --s_LiveCount;
    }
    // Aborts the requests whose job was handed out and has not finished.
    static void CancelRunning()
    {
        Mutex::AutoLock lock(LiveMutex());
        // m_Begun is set before the job is handed to the queue, so a request still waiting for a
        // worker is cancelled too, and its job then finds the abort.
        for (VexelWebRequest* request = s_FirstLive; request != nullptr; request = request->m_NextLive)
            if (request->m_Begun.load() && !request->IsFinished())
                request->m_Transport.Cancel();
    }
};

VexelWebRequest* WebRequestModuleState::s_FirstLive = nullptr;
size_t WebRequestModuleState::s_LiveCount = 0;
BackgroundWorker* WebRequestModuleState::s_Queue = nullptr;
std::atomic<bool> WebRequestModuleState::s_Initialized{false};

namespace
{
using State = WebRequestModuleState;

// A plain pointer that the workers read without synchronisation, so it has to be set while no job
// can run.
WebRequestJobStartHook s_JobStartHook = nullptr;
std::atomic<WebRequestClock> s_FinishClock{nullptr};

double FinishClockNow()
{
    // Loaded once into a local: a clock reset between the check and the call cannot lead to a call
    // through null.
    const WebRequestClock clock = s_FinishClock.load(std::memory_order_acquire);
    return clock != nullptr ? clock() : PlatformClock::SecondsSinceStartup();
}

void RunRequestJob(void* request)
{
    // The hook runs before RunJob, which drops the job's reference at its end and may delete the
    // request.
    if (s_JobStartHook != nullptr)
        s_JobStartHook(*static_cast<VexelWebRequest*>(request));
    static_cast<VexelWebRequest*>(request)->RunJob();
}

// The main thread's side of a request's end: the operation's waiting coroutine resumes, and the
// request's reference on the operation goes.
void CompleteOperation(void* operation)
{
    auto* op = static_cast<VexelWebRequestAsyncOperation*>(operation);
    op->InvokeCoroutine();
    op->Release();
}

// Points into the frame of ResolveRedirect, which stays in place because that function waits for
// the job.
struct RedirectResolution
{
    const char* currentUrl;
    const char* location;
    EngineString* newUrl;
};

void ResolveRedirectJob(void* data)
{
    auto* resolution = static_cast<RedirectResolution*>(data);
    // The service is looked up again when the job runs. Should it be gone by then, the new URL
    // stays empty.
    if (auto resolve = GetEngineServices().resolveWebRequestRedirect)
        resolve(resolution->currentUrl, resolution->location, *resolution->newUrl);
}

// The new URL of a redirect: the engine's resolver runs as one job of the engine's job queue while
// this job waits; without one, the transport's URL parser resolves it here.
void ResolveRedirect(const char* currentUrl, const char* location, EngineString& newUrl)
{
    // Cleared first, so that a resolution that fails leaves an empty URL for FollowRedirect to
    // judge.
    newUrl.clear();
    if (GetEngineServices().resolveWebRequestRedirect != nullptr)
    {
        RedirectResolution resolution{currentUrl, location, &newUrl};
        JobFence fence;
        ScheduleJob(fence, &ResolveRedirectJob, &resolution);
        // The wait cannot be dropped: the job works on the local resolution and writes to the
        // caller's string.
        SyncFence(fence);
        return;
    }
    std::string resolved;
    if (ResolveUrl(currentUrl, location, resolved))
        newUrl.assign(resolved.c_str(), resolved.size());
}
} // namespace

void SetWebRequestJobStartHook(WebRequestJobStartHook hook)
{
    s_JobStartHook = hook;
}

void SetWebRequestFinishClock(WebRequestClock clock)
{
    s_FinishClock.store(clock, std::memory_order_release);
}

// ---- The asynchronous operation ----------------------------------------------------------------

VexelWebRequestAsyncOperation::VexelWebRequestAsyncOperation(VexelWebRequest& request)
    : AsyncOperation(kMemWebRequest), m_Request(request)
{
    // From Begin on, the request also holds the operation, which makes a cycle. Finish breaks it
    // by giving up the request's side.
    m_Request.Retain();
}

VexelWebRequestAsyncOperation::~VexelWebRequestAsyncOperation()
{
    m_Request.Release();
}

bool VexelWebRequestAsyncOperation::IsDone() const
{
    // True for a failed request as well as for a completed one.
    return m_Request.IsFinished();
}

float VexelWebRequestAsyncOperation::GetProgress() const
{
    if (IsDone())
        return 1.0f;
    const int handlers =
        (m_Request.GetUploadHandler() != nullptr) + (m_Request.GetDownloadHandler() != nullptr);
    if (handlers == 0)
        return 0.0f;
    // Averages over the handlers present: an upload at 1.0 and a download at 0.5 give 0.75, and a
    // lone download at 0.5 gives 0.5.
    const float progress =
        (m_Request.GetUploadProgress() + m_Request.GetDownloadProgress()) / float(handlers);
    // The request may finish after the IsDone check above. Both parts then report 1, and with one
    // handler the quotient is 2, which is cut to 1 here.
    return progress < 0.0f ? 0.0f : (progress > 1.0f ? 1.0f : progress);
}

// ---- The request ------------------------------------------------------------------------------------

VexelWebRequest::VexelWebRequest()
{
    State::Link(*this);
}

VexelWebRequest::~VexelWebRequest()
{
    // Leaves the list first, so the shutdown walk cannot reach a request whose handlers are being
    // released.
    State::Unlink(*this);
    if (m_Upload != nullptr)
        m_Upload->Release();
    if (m_Download != nullptr)
        m_Download->Release();
    for (StatusHelper* response : m_Responses)
        SK_DELETE(response, kMemWebRequest);
}

void VexelWebRequest::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 marks the last reference. A running
    // job holds its own, hence this point is not reached while RunJob still works on the request.
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) != 1)
        return;
    m_Transport.Abort();
    SK_DELETE(this, kMemWebRequest);
}

bool VexelWebRequest::IsSent() const
{
    // m_Begun turns true in Begin, while the state changes only once the job sends or finishes.
    // Checking both closes the setters during the time in the queue.
    return m_Begun.load(std::memory_order_acquire) || GetState() != kWebRequestStateUnsent;
}

bool VexelWebRequest::IsFinished() const
{
    const int32_t state = GetState();
    return state == kWebRequestStateDone || state == kWebRequestStateFailed;
}

uint32_t VexelWebRequest::SetUrl(const char* url, size_t length)
{
    if (IsSent())
        return kWebRequestErrorCannotModifyRequest;
    m_Url.assign(url, length);
    return kWebRequestOK;
}

uint32_t VexelWebRequest::SetMethod(int32_t method)
{
    if (IsSent())
        return kWebRequestErrorCannotModifyRequest;
    // Drops the text of an earlier custom method. The number is stored without a range check.
    m_CustomMethod.clear();
    m_Method = method;
    return kWebRequestOK;
}

uint32_t VexelWebRequest::SetCustomMethod(const char* method, size_t length)
{
    if (IsSent())
        return kWebRequestErrorCannotModifyRequest;
    // Stored unchecked; Prepare rejects an empty text or one that is not a token, so the error
    // shows up after Begin.
    m_CustomMethod.assign(method, length);
    m_Method = kWebRequestMethodCustom;
    return kWebRequestOK;
}

uint32_t VexelWebRequest::SetRedirectLimit(int32_t limit)
{
    if (IsSent())
        return kWebRequestErrorCannotModifyRequest;
    return m_Redirect.SetLimit(limit);
}

uint32_t VexelWebRequest::SetRequestHeader(const char* name, size_t nameLength, const char* value,
                                           size_t valueLength)
{
    if (IsSent())
        return kWebRequestErrorCannotModifyRequest;
    return m_RequestHeaders.SetRequestHeader(name, nameLength, value, valueLength, true);
}

uint32_t VexelWebRequest::SetUploadHandler(UploadHandler* handler)
{
    if (IsSent())
        return kWebRequestErrorCannotModifyRequest;
    // The new handler is retained before the old one is released. When the same handler is set
    // again and this is its last reference, the count goes 1, 2, 1 instead of dropping to 0.
    // SetDownloadHandler keeps the same order.
    if (handler != nullptr)
        handler->Retain();
    if (m_Upload != nullptr)
        m_Upload->Release();
    m_Upload = handler;
    return kWebRequestOK;
}

uint32_t VexelWebRequest::SetDownloadHandler(DownloadHandler* handler)
{
    if (IsSent())
        return kWebRequestErrorCannotModifyRequest;
    if (handler != nullptr)
        handler->Retain();
    if (m_Download != nullptr)
        m_Download->Release();
    m_Download = handler;
    return kWebRequestOK;
}

uint32_t VexelWebRequest::SetTimeout(int32_t seconds)
{
    if (IsSent())
        return kWebRequestErrorCannotModifyRequest;
    // Negative values are stored as 0, for which WaitWhileDownloadBusy uses the default limit.
    m_Timeout = seconds > 0 ? seconds : 0;
    return kWebRequestOK;
}

uint32_t VexelWebRequest::Begin(VexelWebRequestAsyncOperation* operation)
{
    // The exchange lets a single caller through: the second one finds true and gets the
    // already-sent error.
    if (GetState() != kWebRequestStateUnsent || m_Begun.exchange(true, std::memory_order_acq_rel))
        return kWebRequestErrorAlreadySent;
    if (operation != nullptr)
    {
        // The request's own reference on the operation, dropped by CompleteOperation or, without a
        // job system, by Finish.
        operation->AddRef();
        m_Operation = operation;
    }
    // Taken before scheduling, because a worker may run the whole job and drop this reference
    // before ScheduleJob returns.
    Retain(); // the job's
    BackgroundWorker* queue = State::s_Queue;
    if (queue == nullptr || !queue->ScheduleJob(&RunRequestJob, this))
    {
        // No queue to run it: the request ends at once, aborted.
        Finish(kWebRequestErrorAborted);
        // RunJob will not run, so its reference is dropped here. Begin still returns OK, and the
        // caller learns of the abort from the finished request.
        Release();
    }
    return kWebRequestOK;
}

size_t VexelWebRequest::GetFinishedResponseCount() const
{
    // Until the end the job may be appending to the list, so other threads are told 0 rather than
    // given a look at it.
    return IsFinished() ? m_Responses.size() : 0;
}

const StatusHelper* VexelWebRequest::GetFinishedLastResponse() const
{
    return IsFinished() && !m_Responses.empty() ? m_Responses.back() : nullptr;
}

int64_t VexelWebRequest::GetResponseCode() const
{
    if (!IsFinished())
        return -1;
    // -1 means not finished, and 0 means finished without a response, for instance after an
    // invalid method. Otherwise it is the last record's status, which is negative after a platform
    // failure.
    return m_Responses.empty() ? 0 : m_Responses.back()->GetStatus();
}

float VexelWebRequest::GetDownloadProgress() const
{
    if (IsFinished())
        return 1.0f;
    // Without a handler the value stays 0 until the request finishes and then jumps to 1.
    return m_Download != nullptr ? m_Download->GetProgress() : 0.0f;
}

uint32_t VexelWebRequest::GetDownloadedBytes() const
{
    return m_Download != nullptr ? m_Download->GetReceivedByteCount() : 0;
}

float VexelWebRequest::GetUploadProgress() const
{
    if (IsFinished())
        return 1.0f;
    return m_Upload != nullptr ? m_Upload->GetProgress() : 0.0f;
}

uint32_t VexelWebRequest::GetUploadedBytes() const
{
    return m_Upload != nullptr ? m_Upload->GetPosition() : 0;
}

uint32_t VexelWebRequest::Prepare()
{
    // A custom method goes into the request line as it is: it must be one HTTP token. Method
    // numbers other than 0 to 4 are sent as "unknown" (GetWebRequestMethodText).
    if (m_Method == kWebRequestMethodCustom &&
        (m_CustomMethod.empty() || !IsHeaderToken(m_CustomMethod.c_str(), m_CustomMethod.size())))
        return kWebRequestErrorInvalidMethod;
    if (m_Upload != nullptr)
    {
        m_Upload->Rewind();
        // A Content-Type set by the caller wins over the handler's, which in turn wins over the
        // generic one.
        if (m_RequestHeaders.FindHeader("Content-Type") == nullptr)
        {
            const EngineString& type = m_Upload->GetContentType();
            m_RequestHeaders.SetHeader("Content-Type",
                                       type.empty() ? "application/octet-stream" : type.c_str(), true);
        }
    }
    m_RequestHeaders.SetHeader("X-Vexel-Version", kEngineVersionText, true);
    // A nonzero result from the handler ends the request before a connection is made.
    if (m_Download != nullptr)
        if (const uint32_t result = m_Download->Prepare())
            return result;
    // Finds an abort that came while the job was waiting in the queue.
    return m_Transport.CheckAborted();
}

uint32_t VexelWebRequest::SendHop()
{
    // The hop before may have read the body to its end; without this a 307 would resend nothing.
    if (m_Upload != nullptr)
        m_Upload->Rewind();
    // After a redirect other than 307 the body stays behind.
    const bool afterRedirect = !m_Responses.empty() && m_Responses.back()->IsRedirect();
    // The first hop has no earlier response and sends the body. After a 302 it is left out, after
    // a 307 it goes again.
    const bool sendBody = !afterRedirect || m_Responses.back()->GetStatus() == 307;
    // One record per hop, owned by the list and deleted in the destructor. It is added before the
    // send, so FollowRedirect finds it at the back whatever the result.
    StatusHelper* record = SK_NEW(StatusHelper, kMemWebRequest)();
    m_Responses.push_back(record);
    m_State.store(kWebRequestStateInProgress, std::memory_order_release);
    // Completion mode 0: the handler is not completed per hop, since Finish does that once for the
    // whole request.
    return m_Transport.SendAndWait(m_Url.c_str(), 0, m_Method, m_CustomMethod.c_str(), &m_RequestHeaders,
                                   sendBody ? m_Upload : nullptr, m_Download, record);
}

// A platform failure leaves its negative code as the record's status, and an abort the status that
// arrived before it: both are final, so the request ends done with them. An abort after a redirect
// status is caught by the next send (17).
uint32_t VexelWebRequest::FollowRedirect()
{
    StatusHelper& record = *m_Responses.back();
    const int32_t status = m_Transport.GetStatus();
    record.SetStatus(status);
    if (IsRedirectStatus(status))
    {
        // Counted before the target is looked at, so an exhausted limit ends the request even when
        // the Location is missing or unusable.
        if (const uint32_t result = m_Redirect.CountRedirect(status))
            return result;
        const EngineString* location = record.GetHeaders().FindHeader("Location");
        if (location == nullptr)
            return kWebRequestErrorInvalidRedirect;
        EngineString newUrl(kMemWebRequest);
        ResolveRedirect(m_Url.c_str(), location->c_str(), newUrl);
        // The new URL may be empty here when it could not be resolved. The warning below names the
        // two schemes, not the URLs.
        if (!IsFollowableRedirect(m_Url.c_str(), newUrl.c_str()))
        {
            const std::string from = GetUrlScheme(m_Url.c_str()), to = GetUrlScheme(newUrl.c_str());
            FormatBuffer text("Redirect refused: a request to a %s URL is not redirected to a %s URL",
                              from.empty() ? "malformed" : from.c_str(),
                              to.empty() ? "malformed" : to.c_str());
            LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeWarning);
            return kWebRequestErrorInvalidRedirect;
        }
        // Compared before m_Url is replaced below. The removal is lasting: a later hop back to the
        // first origin goes without these headers too.
        if (!IsSameOrigin(m_Url.c_str(), newUrl.c_str()))
            m_RequestHeaders.RemoveHeaders(&IsCredentialHeader);
        m_Url = newUrl;
        if (IsGetRedirect(status))
        {
            m_Method = kWebRequestMethodGet;
            m_CustomMethod.clear();
            // A warning only: the redirect is followed all the same, and the body of the answer
            // has nowhere to go.
            if (m_Download == nullptr)
            {
                FormatBuffer text("Redirect to %s expects a GET, but DownloadHandler is not set",
                                  m_Url.c_str());
                LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeWarning);
            }
        }
    }
    // Waits for this exchange to end, because the next hop uses the same transport.
    m_Transport.Wait();
    return kWebRequestOK;
}

void VexelWebRequest::Finish(uint32_t result)
{
    // Codes below kWebRequestErrorUnknown count as success throughout this method.
    if (result < kWebRequestErrorUnknown)
        m_Transport.WaitAndAbort();
    // Comes before the handler hears of the end, so the connection is given up by the time
    // OnComplete or OnFailure runs.
    m_Transport.ReleaseConnection();
    if (m_Download != nullptr)
    {
        // A request that failed already keeps its own code.
        if (!WaitWhileDownloadBusy() && result < kWebRequestErrorUnknown)
            result = kWebRequestErrorTimeout;
        // Tested again because the wait above may have turned a success into a timeout, which must
        // reach OnFailure instead.
        if (result < kWebRequestErrorUnknown)
        {
            m_Download->OnComplete();
            // An error found while completing becomes the request's result; OnFailure is not
            // called on top of OnComplete.
            if (const uint32_t final = m_Download->GetFinalError())
                result = final;
        }
        else
            m_Download->OnFailure();
    }
    m_Error = result;
    // Moved to a local before the state is published, since from then on other threads may treat
    // the request as finished.
    VexelWebRequestAsyncOperation* operation = m_Operation;
    m_Operation = nullptr;
    // The release store comes after m_Error and the responses, so a thread that sees the final
    // state through an acquire load sees them too.
    m_State.store(result < kWebRequestErrorUnknown ? kWebRequestStateDone : kWebRequestStateFailed,
                  std::memory_order_release);
    if (operation == nullptr)
        return;
    // The coroutine has to resume on the main thread. With no job system left it is not resumed,
    // and the reference is dropped here. The fence is not waited for, so the worker moves on.
    if (JobSystemExists())
    {
        JobFence fence;
        ScheduleMainThreadJob(fence, &CompleteOperation, operation);
    }
    else
        operation->Release();
}

bool VexelWebRequest::WaitWhileDownloadBusy() const
{
    if (!m_Download->IsBusy())
        return true;
    // With a timeout of 5 the wait gives up once 5 seconds have passed since it began; time spent
    // on the exchange is not included.
    const double limit = m_Timeout > 0 ? double(m_Timeout) : kDefaultWebRequestFinishWait;
    const double start = FinishClockNow();
    while (m_Download->IsBusy())
    {
        if (FinishClockNow() - start >= limit)
            return false;
        Thread::Sleep(0.01);
    }
    return true;
}

void VexelWebRequest::RunJob()
{
    uint32_t result = Prepare();
    // The empty list lets the first hop through. A 302 followed by a 200 makes two passes and
    // leaves two records. Prepare runs once, so header changes made by a redirect last for the
    // later hops.
    while (result == kWebRequestOK && (m_Responses.empty() || !m_Responses.back()->IsFinal()))
    {
        result = SendHop();
        // Both success codes go on to FollowRedirect; anything above them is an error that Finish
        // receives as it is.
        if (result > kWebRequestOKCached)
            break;
        result = FollowRedirect();
    }
    Finish(result);
    // Must stay the last statement: it may delete this request.
    Release(); // the job's reference
}

// ---- The module -------------------------------------------------------------------------------------

VexelWebRequest* CreateWebRequest()
{
    if (!State::s_Initialized.load(std::memory_order_acquire))
    {
        LogMessage("Cannot create web request without initializing the system", 0, __FILE__, __LINE__,
                   kLogModeErrorAndScript);
        return nullptr;
    }
    return SK_NEW(VexelWebRequest, kMemWebRequest)();
}

bool IsWebRequestSystemInitialized()
{
    return State::s_Initialized.load(std::memory_order_acquire);
}

bool InitializeWebRequestSystem()
{
    if (State::s_Initialized.load())
        return true;
    BackgroundWorkerSettings settings;
    settings.threadName = kJobWorkerThreadName;
    settings.workerCount = kWebRequestWorkerCount;
    settings.priority = kNormalPriority;
    settings.tempStackSize = 32 * 1024;
    State::s_Queue = SK_NEW(BackgroundWorker, kMemWebRequest)(settings);
    // Set after the queue exists, so a thread that sees the flag also finds the queue.
    State::s_Initialized.store(true, std::memory_order_release);
    return true;
}

void ShutdownWebRequestSystem()
{
    // The exchange makes a second call do nothing, and new requests are refused from here on.
    if (!State::s_Initialized.exchange(false, std::memory_order_acq_rel))
        return;
    // Requests and downloads on their way end now instead of keeping the shutdown waiting.
    State::CancelRunning();
    CancelRunningWWWDownloads();
    BackgroundWorker* queue = State::s_Queue;
    // Cleared before the worker is deleted, so a later Begin on a request that still exists finds
    // no queue and ends aborted.
    State::s_Queue = nullptr;
    SK_DELETE(queue, kMemWebRequest);
    // No connection thread outlives the module: each ends with its exchange and frees its handles.
    WWWConnectionStopQueues();
}

size_t GetLiveWebRequestCount()
{
    Mutex::AutoLock lock(State::LiveMutex());
    // Counts requests from construction to destruction, including those not yet sent and those
    // finished but still referenced.
    return State::s_LiveCount;
}
