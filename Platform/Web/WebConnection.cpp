#include "Platform/Web/WebConnection.h"
#include <atomic>
#include <cerrno>
#include <algorithm>
#include <deque>
#include <cstdlib>
#include <cstring>
#include <curl/curl.h>
#include <mutex>
#include <vector>
#include <strings.h>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>
#include "Platform/Web/WebConnectionClasses.h"
#include "Platform/Web/WebUrl.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

namespace
{
// Idle limits of an exchange: the connection must be made, and some byte must move, within this
// many seconds.
constexpr long kConnectTimeoutSeconds = 60;
constexpr long kStallTimeoutSeconds = 60;
// How long one wait for socket activity lasts before the loop looks at the abort flag again; an
// abort also wakes the wait at once.
constexpr int kPollMilliseconds = 1000;

// A queue thread waiting for its next connection: a start hands the connection to it directly and
// wakes it alone.
struct IdleQueueThread
{
    Semaphore handedOver;
    WebConnection* connection = nullptr; // set under the queue's mutex before the signal
};

// One of the two operation queues: its started connections waiting for a thread, and the threads
// that run them, made as they are needed up to `capacity` and kept for later exchanges until the
// queues stop (WWWConnectionStopQueues).
// Invariant: a connection's exchange runs only on a thread of its queue, which runs one at a time
// and of which there are never more than `capacity` (all counted under `mutex`), so at most
// `capacity` exchanges of the queue run at once; `running` counts them. A started connection is
// either pending or handed to exactly one idle thread (both under `mutex`), and a thread is idle
// only while `pending` is empty. While `stopping` no thread goes idle: one without a pending
// connection ends, and an idle one handed no connection (null) ends.
struct ConnectionQueue
{
    const char* name;
    const char* threadName;
    int capacity;
    std::mutex mutex;
    std::deque<WebConnection*> pending;
    int threads = 0;
    // Threads waiting for a connection, the last one to finish on top (its caches are the warmest).
    std::vector<IdleQueueThread*> idle;
    // Every thread made since the queue last stopped, joined and freed by the stop.
    std::vector<Thread*> made;
    bool stopping = false;
    std::atomic<int> running{0};

    ConnectionQueue(const char* queueName, const char* connectionThreadName, int threadCount)
        : name(queueName), threadName(connectionThreadName), capacity(threadCount)
    {
    }
};

int ActiveProcessorCount()
{
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? int(count) : 1;
}

// The queues live as long as the process; their threads from the first start they serve to the
// stop of the queues.
ConnectionQueue& WebQueue()
{
    static ConnectionQueue* queue =
        new ConnectionQueue(kWebConnectionQueueName, "WebConnection", 5 * ActiveProcessorCount());
    return *queue;
}

ConnectionQueue& FileQueue()
{
    static ConnectionQueue* queue =
        new ConnectionQueue(kFileConnectionQueueName, "FileConnection", ActiveProcessorCount());
    return *queue;
}

void InitializeCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool EqualsNoCase(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

bool IsReportedRedirect(int32_t status)
{
    return status == 300 || status == 301 || status == 302 || status == 303 || status == 305 || status == 307;
}

bool IsFollowedRedirect(int32_t status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

int32_t MapCurlError(CURLcode code)
{
    switch (code)
    {
    case CURLE_UNSUPPORTED_PROTOCOL:
        return kWebErrorUnsupportedURL;
    case CURLE_URL_MALFORMAT:
        return kWebErrorBadURL;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
        return kWebErrorCannotFindHost;
    case CURLE_COULDNT_CONNECT:
        return kWebErrorCannotConnectToHost;
    case CURLE_OPERATION_TIMEDOUT:
        return kWebErrorTimedOut;
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return kWebErrorConnectionLost;
    case CURLE_TOO_MANY_REDIRECTS:
        return kWebErrorTooManyRedirects;
    case CURLE_LOGIN_DENIED:
        return kWebErrorUserAuthenticationRequired;
    case CURLE_FILE_COULDNT_READ_FILE:
        return kWebErrorFileDoesNotExist;
    case CURLE_SSL_CONNECT_ERROR:
        return kWebErrorSecureConnectionFailed;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
        return kWebErrorServerCertificateUntrusted;
    default:
        return kWebErrorUnknown;
    }
}
} // namespace

struct WebConnection
{
    WebConnectionClient* client = nullptr;
    std::string delegateClass;
    WWWChallengeHandler challengeHandler = nullptr;
    // Set once the delegate class has answered a challenge; the hop then goes again with its
    // credentials (retryWithCredentials).
    bool handlerAnswered = false;
    bool retryWithCredentials = false;
    std::string method;
    std::string url; // without credentials
    std::string user, password;
    std::string originHost; // the host the credentials belong to
    WebHeaderList headers;
    std::string body;
    bool blocking = false;
    ConnectionQueue* queue = nullptr;

    // The multi handle of the queue thread while it runs the exchange (null before and after);
    // set and cleared under callbackMutex, under which an abort wakes it.
    std::atomic<CURLM*> multi{nullptr};
    std::atomic<bool> started{false};
    std::atomic<bool> aborted{false};
    // kStateDone once the exchange has ended or was aborted; kStateFinished once the queue's thread
    // no longer touches the connection (or it left the queue without running), and the connection
    // is freed only then; kStateWaiters while a thread sleeps on the word (a futex of its own, so
    // an end wakes only this connection's waiters, and only when there are some).
    std::atomic<uint32_t> state{0};
    // Held while a callback runs and while Abort sets the aborted flag.
    Mutex callbackMutex;

    // The hop being received.
    std::string hopUrl;
    int32_t status = 0;
    std::string reason;
    WebHeaderList responseHeaders;
    bool responseReported = false;
    // Set by the header step when the exchange stops at a redirect: reported to the client
    // (blocking), or to be followed to followTarget (not blocking).
    bool stoppedAtRedirect = false;
    std::string followTarget;
    bool followRefused = false;
    uint32_t expectedLength = 0;
    uint64_t bodySent = 0;
    // Whether the hop sends the URL's credentials, and the challenges (401 with
    // "WWW-Authenticate") it has met. The first challenge is answered by libcurl with a new request:
    // its response is not reported and its body is not delivered unless no answer follows.
    bool answersChallenges = false;
    int challenges = 0;
    bool skippingResponse = false;
    std::string skippedHeaderText;
    char errorText[CURL_ERROR_SIZE] = {};
};

namespace
{
constexpr uint32_t kStateDone = 1;
constexpr uint32_t kStateFinished = 2;
constexpr uint32_t kStateWaiters = 4;

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free,
              "the state word is waited on as a futex");

// Sets the bits and wakes the waiters. The waiters may free the connection as soon as they see
// kStateFinished: the wake after it only names the word's address (a private futex's key, never
// read), so it is safe after that.
void SetState(WebConnection& c, uint32_t bits)
{
    const uint32_t before = c.state.fetch_or(bits, std::memory_order_acq_rel);
    if ((before & kStateWaiters) != 0)
        syscall(SYS_futex, reinterpret_cast<uint32_t*>(&c.state), FUTEX_WAKE_PRIVATE, INT32_MAX, nullptr,
                nullptr, 0);
}

// Sleeps until the bit is set (any number of threads may wait).
void WaitForState(WebConnection& c, uint32_t bit)
{
    uint32_t value = c.state.load(std::memory_order_acquire);
    while ((value & bit) == 0)
    {
        if ((value & kStateWaiters) == 0 &&
            !c.state.compare_exchange_weak(value, value | kStateWaiters, std::memory_order_acq_rel))
            continue;
        syscall(SYS_futex, reinterpret_cast<uint32_t*>(&c.state), FUTEX_WAIT_PRIVATE, value | kStateWaiters,
                nullptr, nullptr, 0);
        value = c.state.load(std::memory_order_acquire);
    }
}

void SignalDone(WebConnection& c)
{
    SetState(c, kStateDone);
}

// Runs the call to the client unless the connection was aborted; false when it was.
template <class Call> bool Report(WebConnection& c, Call&& call)
{
    Mutex::AutoLock lock(c.callbackMutex);
    if (c.aborted.load(std::memory_order_acquire))
        return false;
    call(*c.client);
    return true;
}

std::string HeaderValue(const WebHeaderList& headers, const char* name)
{
    for (const auto& [key, value] : headers)
        if (EqualsNoCase(key, name))
            return value;
    return std::string();
}

bool HasHeader(const WebHeaderList& headers, const char* name)
{
    for (const auto& header : headers)
        if (EqualsNoCase(header.first, name))
            return true;
    return false;
}

uint32_t ParseContentLength(const WebHeaderList& headers)
{
    const std::string text = HeaderValue(headers, "Content-Length");
    if (text.empty())
        return 0;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || value > UINT32_MAX)
        return 0;
    return uint32_t(value);
}

void ReportResponse(WebConnection& c, const char* headerText)
{
    c.responseReported = true;
    if (c.status >= 400)
        Report(c, [&](WebConnectionClient& client)
               { client.OnWebError(c.status, GetHTTPStatusText(c.status)); });
    Report(c, [&](WebConnectionClient& client)
           { client.OnWebResponse(c.status, c.expectedLength, headerText); });
}

std::string BuildHeaderText(const WebConnection& c)
{
    std::string text =
        "Status: HTTP/1.1 " + std::to_string(c.status) + " " + GetHTTPStatusText(c.status) + "\n";
    for (const auto& [name, value] : c.responseHeaders)
        text.append(name).append(": ").append(value).append("\n");
    return text;
}

// The end of one response's header block. False stops the transfer (a redirect).
bool FinishHeaders(WebConnection& c)
{
    if (c.status >= 100 && c.status < 200)
        return true;
    const bool hasLocation = HasHeader(c.responseHeaders, "Location");
    if (c.blocking && hasLocation && IsReportedRedirect(c.status))
    {
        std::string absolute;
        for (auto& [name, value] : c.responseHeaders)
            if (EqualsNoCase(name, "Location") && ResolveUrl(c.hopUrl.c_str(), value.c_str(), absolute))
                value = absolute;
        c.expectedLength = 0;
        ReportResponse(c, BuildHeaderText(c).c_str());
        c.stoppedAtRedirect = true;
        return false;
    }
    if (!c.blocking && hasLocation && IsFollowedRedirect(c.status))
    {
        const std::string location = HeaderValue(c.responseHeaders, "Location");
        if (!ResolveUrl(c.hopUrl.c_str(), location.c_str(), c.followTarget) ||
            !IsFollowableRedirect(c.hopUrl.c_str(), c.followTarget.c_str()))
            c.followRefused = true;
        c.stoppedAtRedirect = true;
        return false;
    }
    c.expectedLength = (c.status >= 300 && c.status < 400) ? 0 : ParseContentLength(c.responseHeaders);
    if (c.status == 401 && c.challengeHandler != nullptr && !c.handlerAnswered &&
        HasHeader(c.responseHeaders, "WWW-Authenticate"))
    {
        std::string user, password;
        const std::string challenge = HeaderValue(c.responseHeaders, "WWW-Authenticate");
        if (c.challengeHandler(GetUrlHost(c.hopUrl.c_str()).c_str(), challenge.c_str(), user, password))
        {
            c.handlerAnswered = true;
            c.user = std::move(user);
            c.password = std::move(password);
            c.originHost = GetUrlHost(c.hopUrl.c_str());
            c.retryWithCredentials = true;
            return false;
        }
    }
    if (c.status == 401 && c.answersChallenges && HasHeader(c.responseHeaders, "WWW-Authenticate") &&
        c.challenges++ == 0)
    {
        c.skippingResponse = true;
        c.skippedHeaderText = BuildHeaderText(c);
        return true;
    }
    c.skippingResponse = false;
    ReportResponse(c, BuildHeaderText(c).c_str());
    return true;
}

size_t OnHeaderLine(char* data, size_t size, size_t count, void* user)
{
    WebConnection& c = *static_cast<WebConnection*>(user);
    const size_t length = size * count;
    if (c.aborted.load(std::memory_order_acquire))
        return 0;
    std::string line(data, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    if (line.compare(0, 5, "HTTP/") == 0)
    {
        c.responseHeaders.clear();
        c.status = 0;
        c.skippingResponse = false;
        const size_t space = line.find(' ');
        if (space != std::string::npos)
            c.status = int32_t(std::strtol(line.c_str() + space + 1, nullptr, 10));
        return length;
    }
    if (line.empty())
        return FinishHeaders(c) ? length : 0;
    const size_t colon = line.find(':');
    if (colon == std::string::npos)
        return length;
    size_t start = colon + 1;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t'))
        ++start;
    c.responseHeaders.emplace_back(line.substr(0, colon), line.substr(start));
    return length;
}

size_t OnBody(char* data, size_t size, size_t count, void* user)
{
    WebConnection& c = *static_cast<WebConnection*>(user);
    const size_t length = size * count;
    if (c.skippingResponse)
        return length;
    if (!c.responseReported)
    {
        // File URLs have no header block.
        c.status = 200;
        c.expectedLength = 0;
        ReportResponse(c, nullptr);
    }
    const bool delivered = Report(
        c, [&](WebConnectionClient& client)
        { client.OnWebData(reinterpret_cast<const uint8_t*>(data), uint32_t(length), c.expectedLength); });
    return delivered ? length : 0;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded)
{
    WebConnection& c = *static_cast<WebConnection*>(user);
    if (c.aborted.load(std::memory_order_acquire))
        return 1;
    if (uploaded > 0 && uint64_t(uploaded) != c.bodySent)
    {
        c.bodySent = uint64_t(uploaded);
        Report(c, [&](WebConnectionClient& client) { client.OnWebBodySent(uint32_t(c.bodySent)); });
    }
    return 0;
}

curl_slist* BuildRequestHeaders(const WebHeaderList& headers)
{
    curl_slist* list = nullptr;
    for (const auto& [name, value] : headers)
    {
        // "Name;" sends a field with an empty value.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        list = curl_slist_append(list, line.c_str());
    }
    // No "Expect: 100-continue" round trip before a body.
    return curl_slist_append(list, "Expect:");
}

void Configure(WebConnection& c, CURL* easy, const std::string& method, bool sendBody, bool firstHop,
               curl_slist* headers)
{
    curl_easy_setopt(easy, CURLOPT_URL, c.hopUrl.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, firstHop ? "http,https,file" : "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, kStallTimeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, c.errorText);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeaderLine);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &c);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &c);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &c);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    if (method == "GET")
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    else if (method == "HEAD")
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    else
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    if (sendBody && !c.body.empty())
    {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(c.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, c.body.data());
        if (method == "GET")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "GET");
    }
    else if (method != "GET" && method != "HEAD")
    {
        // A bodiless POST, PUT or other method still says so, as servers that need a length
        // expect ("Content-Length: 0").
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(0));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
    }
    // A challenge is answered only with both a user and a password; libcurl answers it once, and
    // a second challenge ends the exchange with its 401 response.
    if (!c.user.empty() && !c.password.empty() && GetUrlHost(c.hopUrl.c_str()) == c.originHost)
    {
        curl_easy_setopt(easy, CURLOPT_USERNAME, c.user.c_str());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, c.password.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPAUTH, long(CURLAUTH_ANY));
        c.answersChallenges = true;
    }
    else
        c.answersChallenges = false;
}

// A queue thread's libcurl handles, made once and kept for every exchange the thread runs, so that
// an exchange makes neither a multi handle with its wake-up socket pair nor a transfer handle of its
// own. Each transfer starts from reset options and closes its connection at its end, without the
// handle's name or session caches, as a handle of its own would.
struct QueueThreadHandles
{
    CURLM* multi = nullptr;
    CURL* easy = nullptr;

    ~QueueThreadHandles()
    {
        if (easy != nullptr)
            curl_easy_cleanup(easy);
        if (multi != nullptr)
            curl_multi_cleanup(multi);
    }

    bool Ready()
    {
        if (multi == nullptr)
            multi = curl_multi_init();
        if (easy == nullptr)
            easy = curl_easy_init();
        return multi != nullptr && easy != nullptr;
    }
};

// One request and its response; the transfer's result.
CURLcode RunHop(WebConnection& c, QueueThreadHandles& handles, const std::string& method, bool sendBody,
                bool firstHop)
{
    c.status = 0;
    c.responseHeaders.clear();
    c.responseReported = false;
    c.stoppedAtRedirect = false;
    c.followRefused = false;
    c.followTarget.clear();
    c.challenges = 0;
    c.skippingResponse = false;
    c.errorText[0] = '\0';
    if (!handles.Ready())
        return CURLE_OUT_OF_MEMORY;
    CURL* easy = handles.easy;
    CURLM* multi = handles.multi;
    curl_easy_reset(easy);
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(easy, CURLOPT_DNS_CACHE_TIMEOUT, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_SESSIONID_CACHE, 0L);
    curl_slist* headers = BuildRequestHeaders(c.headers);
    Configure(c, easy, method, sendBody, firstHop, headers);
    CURLcode result = CURLE_OK;
    // Published before the abort flag is read (both in sequential order, as Abort sets the flag and
    // then reads the handle): an abort either finds the handle to wake or is seen by the loop.
    {
        Mutex::AutoLock lock(c.callbackMutex);
        c.multi.store(multi, std::memory_order_seq_cst);
    }
    curl_multi_add_handle(multi, easy);
    int running = 1;
    while (running > 0 && !c.aborted.load(std::memory_order_seq_cst))
    {
        if (curl_multi_perform(multi, &running) != CURLM_OK)
            break;
        if (running > 0)
            curl_multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr);
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued))
        if (message->msg == CURLMSG_DONE)
            result = message->data.result;
    curl_multi_remove_handle(multi, easy);
    curl_slist_free_all(headers);
    if (c.skippingResponse && !c.aborted.load(std::memory_order_acquire))
    {
        // libcurl did not answer the challenge: the challenge is the response.
        c.skippingResponse = false;
        ReportResponse(c, c.skippedHeaderText.c_str());
    }
    return result;
}

void Fail(WebConnection& c, int32_t code, const char* message)
{
    Report(c, [&](WebConnectionClient& client) { client.OnWebError(code, message); });
}

void RunConnection(WebConnection& c, QueueThreadHandles& handles)
{
    std::string method = c.method;
    bool sendBody = true;
    c.hopUrl = c.url;
    for (int hop = 0;; ++hop)
    {
        const CURLcode result = RunHop(c, handles, method, sendBody, hop == 0);
        if (c.aborted.load(std::memory_order_acquire))
            return; // Abort signalled done already; nothing more is reported.
        if (c.retryWithCredentials)
        {
            // The same request again, with the delegate class's answer to the challenge.
            c.retryWithCredentials = false;
            --hop;
            continue;
        }
        if (c.stoppedAtRedirect && c.blocking)
            break;
        if (c.stoppedAtRedirect)
        {
            if (c.followRefused)
            {
                Fail(c, kWebErrorRedirectRefused,
                     "redirect refused: only http and https locations are followed, "
                     "and never from https to http");
            }
            else if (hop + 1 > kMaxFollowedRedirects)
                Fail(c, kWebErrorTooManyRedirects, "too many HTTP redirects");
            else
            {
                if (c.status == 303 || ((c.status == 301 || c.status == 302) && method == "POST"))
                {
                    method = "GET";
                    sendBody = false;
                }
                if (!IsSameOrigin(c.hopUrl.c_str(), c.followTarget.c_str()))
                    std::erase_if(c.headers, [](const auto& header)
                                  { return IsCredentialHeader(header.first.c_str()); });
                c.hopUrl = c.followTarget;
                continue;
            }
        }
        else if (result != CURLE_OK)
            Fail(c, MapCurlError(result), c.errorText[0] != '\0' ? c.errorText : curl_easy_strerror(result));
        Report(c, [](WebConnectionClient& client) { client.OnWebDone(); });
        break;
    }
}

// Done, and (with `finished`) the queue's thread lets go of the connection, at once: a waiter that
// destroys the connection when it is done then finds it finished and does not wait again.
void MarkFinished(WebConnection& c, bool done = false)
{
    SetState(c, done ? kStateDone | kStateFinished : kStateFinished);
}

// What a queue thread does next: the queue's next pending connection; else, while the queue stops,
// end; else wait among the idle threads (a start hands it its next connection).
struct NextStep
{
    WebConnection* connection = nullptr;
    bool end = false;
};

NextStep TakeNextOrGoIdle(ConnectionQueue& queue, IdleQueueThread& self)
{
    std::lock_guard<std::mutex> lock(queue.mutex);
    if (!queue.pending.empty())
    {
        WebConnection* next = queue.pending.front();
        queue.pending.pop_front();
        return {next, false};
    }
    if (queue.stopping)
        return {nullptr, true};
    self.connection = nullptr;
    queue.idle.push_back(&self);
    return {nullptr, false};
}

// A queue thread: runs the queue's connections one after the other, and waits for the next. It
// takes its next connection or joins the idle threads before it marks the last one finished: the
// waiter that this wakes may run first, and a start it makes then already finds this thread, whose
// wait for the hand-over returns at once.
void* QueueThreadEntry(void* queueAddress)
{
    ConnectionQueue& queue = *static_cast<ConnectionQueue*>(queueAddress);
    QueueThreadHandles handles;
    IdleQueueThread self;
    NextStep next = TakeNextOrGoIdle(queue, self);
    while (!next.end)
    {
        WebConnection* c = next.connection;
        if (c == nullptr)
        {
            self.handedOver.WaitForSignal(); // orders the hand-over's write before this read
            c = self.connection;
            if (c == nullptr)
                break; // the queue stops
        }
        queue.running.fetch_add(1, std::memory_order_acq_rel);
        if (!c->aborted.load(std::memory_order_acquire))
            RunConnection(*c, handles);
        {
            // No abort reaches the thread's multi handle through the connection from here on.
            Mutex::AutoLock lock(c->callbackMutex);
            c->multi.store(nullptr, std::memory_order_seq_cst);
        }
        queue.running.fetch_sub(1, std::memory_order_acq_rel);
        next = TakeNextOrGoIdle(queue, self);
        MarkFinished(*c, true); // the last touch of the connection
    }
    return nullptr; // the handles are cleaned up here
}

// Ends the queue's threads once their exchanges (and the pending ones) have ended, and joins them;
// the queue makes threads again for later starts.
void StopQueue(ConnectionQueue& queue)
{
    for (;;)
    {
        std::vector<Thread*> threads;
        {
            std::lock_guard<std::mutex> lock(queue.mutex);
            queue.stopping = true;
            for (IdleQueueThread* thread : queue.idle)
            {
                thread->connection = nullptr;
                thread->handedOver.Signal();
            }
            queue.idle.clear();
            threads.swap(queue.made);
            if (threads.empty())
            {
                queue.threads = 0;
                queue.stopping = false;
                return;
            }
        }
        for (Thread* thread : threads)
        {
            thread->WaitForExit(false);
            delete thread;
        }
    }
}

// Queues the started connection, with a thread for it when no free one waits and the queue has
// room for another; false when no thread could be started and none exists to run it.
bool Enqueue(WebConnection& c)
{
    ConnectionQueue& queue = *c.queue;
    std::unique_lock<std::mutex> lock(queue.mutex);
    if (!queue.idle.empty())
    {
        IdleQueueThread* thread = queue.idle.back();
        queue.idle.pop_back();
        thread->connection = &c;
        // Woken after the lock is let go, so that the thread does not wake only to wait for it.
        lock.unlock();
        thread->handedOver.Signal();
        return true;
    }
    queue.pending.push_back(&c);
    if (queue.threads >= queue.capacity)
        return true; // waits for a thread to finish its exchange
    Thread* thread = new Thread();
    thread->SetName(queue.threadName);
    if (thread->Run(&QueueThreadEntry, &queue))
    {
        ++queue.threads; // the thread object is kept until the queues stop
        queue.made.push_back(thread);
        return true;
    }
    delete thread;
    if (queue.threads > 0)
        return true;
    queue.pending.pop_back();
    return false;
}

// Takes the connection out of its queue when no thread has taken it yet.
bool Dequeue(WebConnection& c)
{
    ConnectionQueue& queue = *c.queue;
    std::lock_guard<std::mutex> lock(queue.mutex);
    auto found = std::find(queue.pending.begin(), queue.pending.end(), &c);
    if (found == queue.pending.end())
        return false;
    queue.pending.erase(found);
    return true;
}

const char* const kInsecureDownloadWarning =
    "You are using download over http. Currently vexel adds NSAllowsArbitraryLoads to Info.plist to "
    "simplify transition, but it will be removed soon. Please consider updating to https.";
} // namespace

WebConnection* WWWConnectionCreate(WebConnectionClient* client, const char* method,
                                   const WebHeaderList* headers, const char* url)
{
    InitializeCurlOnce();
    WebConnection* c = new WebConnection();
    c->client = client;
    c->delegateClass = ResolveWWWDelegateClass(&c->challengeHandler);
    std::string stripped;
    SplitUrlCredentials(url, stripped, c->user, c->password);
    // The URL of the log line and of every later message is the one without credentials.
    if (EqualsNoCase(GetUrlScheme(stripped.c_str()), "http"))
        SK_LOG(kInsecureDownloadWarning);
    WebRequestDescription request = BuildWWWRequest(method, stripped.c_str(), headers);
    c->method = request.method.empty() ? "GET" : std::move(request.method);
    c->url = std::move(request.url);
    c->headers = std::move(request.headers);
    c->originHost = GetUrlHost(c->url.c_str());
    return c;
}

void WWWConnectionStart(WebConnection* c, const uint8_t* body, uint32_t length, bool blockUntilDone)
{
    if (c->started.exchange(true))
        return;
    if (body != nullptr && length != 0)
        c->body.assign(reinterpret_cast<const char*>(body), length);
    c->blocking = blockUntilDone;
    c->queue = GetUrlScheme(c->url.c_str()) == "file" ? &FileQueue() : &WebQueue();
    if (!Enqueue(*c))
    {
        Fail(*c, kWebErrorUnknown, "the connection's thread could not be started");
        Report(*c, [](WebConnectionClient& client) { client.OnWebDone(); });
        SignalDone(*c);
        MarkFinished(*c);
        return;
    }
    if (blockUntilDone)
        WWWConnectionWait(c);
}

const char* WWWConnectionDelegateClassName(const WebConnection* c)
{
    return c->delegateClass.c_str();
}

const char* WWWConnectionQueueName(const WebConnection* c)
{
    return c->queue != nullptr ? c->queue->name : nullptr;
}

int WWWConnectionQueueCapacity(const char* queueName)
{
    if (queueName != nullptr && std::strcmp(queueName, kWebConnectionQueueName) == 0)
        return WebQueue().capacity;
    if (queueName != nullptr && std::strcmp(queueName, kFileConnectionQueueName) == 0)
        return FileQueue().capacity;
    return 0;
}

int WWWConnectionQueueRunning(const char* queueName)
{
    if (queueName != nullptr && std::strcmp(queueName, kWebConnectionQueueName) == 0)
        return WebQueue().running.load(std::memory_order_acquire);
    if (queueName != nullptr && std::strcmp(queueName, kFileConnectionQueueName) == 0)
        return FileQueue().running.load(std::memory_order_acquire);
    return 0;
}

void WWWConnectionWait(WebConnection* c)
{
    if (!c->started.load(std::memory_order_acquire))
        return;
    WaitForState(*c, kStateDone);
}

bool WWWConnectionIsDone(const WebConnection* c)
{
    return !c->started.load(std::memory_order_acquire) ||
           (c->state.load(std::memory_order_acquire) & kStateDone) != 0;
}

void WWWConnectionAbort(WebConnection* c)
{
    {
        Mutex::AutoLock lock(c->callbackMutex);
        c->aborted.store(true, std::memory_order_seq_cst);
        if (CURLM* multi = c->multi.load(std::memory_order_seq_cst))
            curl_multi_wakeup(multi);
    }
    SignalDone(*c);
}

void WWWConnectionStopQueues()
{
    StopQueue(WebQueue());
    StopQueue(FileQueue());
}

int WWWConnectionQueueThreads(const char* queueName)
{
    ConnectionQueue* queue = queueName == nullptr                                     ? nullptr
                             : std::strcmp(queueName, kWebConnectionQueueName) == 0  ? &WebQueue()
                             : std::strcmp(queueName, kFileConnectionQueueName) == 0 ? &FileQueue()
                                                                                     : nullptr;
    if (queue == nullptr)
        return 0;
    std::lock_guard<std::mutex> lock(queue->mutex);
    return queue->threads;
}

void WWWConnectionDestroy(WebConnection* c)
{
    if (c == nullptr)
        return;
    if (c->started.load(std::memory_order_acquire))
    {
        if (Dequeue(*c))
            MarkFinished(*c);
        else if ((c->state.load(std::memory_order_acquire) & kStateDone) == 0)
            WWWConnectionAbort(c);
        WaitForState(*c, kStateFinished);
    }
    delete c;
}

const char* GetHTTPStatusText(int32_t status)
{
    switch (status)
    {
    case 100:
        return "continue";
    case 101:
        return "switching protocols";
    case 200:
        return "no error";
    case 201:
        return "created";
    case 202:
        return "accepted";
    case 204:
        return "no content";
    case 206:
        return "partial content";
    case 300:
        return "multiple choices";
    case 301:
        return "moved permanently";
    case 302:
        return "found";
    case 303:
        return "see other";
    case 304:
        return "not modified";
    case 305:
        return "needs proxy";
    case 307:
        return "temporarily redirected";
    case 308:
        return "permanently redirected";
    case 400:
        return "bad request";
    case 401:
        return "unauthorized";
    case 403:
        return "forbidden";
    case 404:
        return "not found";
    case 405:
        return "method not allowed";
    case 408:
        return "request timed out";
    case 409:
        return "conflict";
    case 410:
        return "no longer exists";
    case 413:
        return "request too large";
    case 429:
        return "too many requests";
    case 500:
        return "internal server error";
    case 501:
        return "unimplemented";
    case 502:
        return "bad gateway";
    case 503:
        return "service unavailable";
    case 504:
        return "gateway timed out";
    default:
        break;
    }
    if (status >= 100 && status < 200)
        return "informational";
    if (status >= 200 && status < 300)
        return "success";
    if (status >= 300 && status < 400)
        return "redirected";
    if (status >= 400 && status < 500)
        return "client error";
    return "server error";
}
