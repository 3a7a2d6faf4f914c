#pragma once
// The platform half of the engine's web transport: one HTTP, HTTPS or file-URL exchange over
// libcurl, driven through the connection helpers the engine's transport calls
// (WWWConnectionCreate, Start, Wait, IsDone, Abort, Destroy) and reporting back through the
// client's callbacks.
//
//   WebConnection* connection = WWWConnectionCreate(&client, "POST", &headers, url);
//   WWWConnectionStart(connection, body, bodyLength, true);   // blocks until the exchange ends
//   WWWConnectionDestroy(connection);
//
// What the client hears, in order, for one exchange:
// - for every response: OnWebError(status, the status text) first when the status is 400 or more,
//   then OnWebResponse(status, expected body length, header text). The header text is the line
//   "Status: HTTP/1.1 <status> <status text>" followed by one "Name: value" line per header field,
//   each ended by "\n"; the expected length is the Content-Length, 0 when there is none, for a
//   redirect status (300 to 399) or when it does not fit 32 bits. File URLs report status 200 with
//   no header text (null) before their first bytes.
// - OnWebData for every block of the body, with the expected length; OnWebBodySent as the request
//   body goes out, with the total sent so far.
// - at the end OnWebDone, after OnWebError(a negative WebConnectionError, its description) when
//   the exchange failed.
// Provisional 1xx responses are not reported.
//
// Redirects. A blocking start reports redirects to the client instead of following them: a
// response of status 300, 301, 302, 303, 305 or 307 with a Location field is reported with
// Location made absolute against the URL of the exchange, its body is not read, and the exchange
// ends there without OnWebDone (the engine decides about the redirect and opens a new connection).
// A start that does not block follows redirects itself (301, 302, 303, 307 and 308, at most
// kMaxFollowedRedirects; 303, and 301 or 302 after a POST, continue as GET without a body) and
// reports the final response only. Either way a redirect is followed only when IsFollowableRedirect
// allows it (WebUrl.h): otherwise the exchange fails with kWebErrorRedirectRefused; one followed to
// another origin (IsSameOrigin) goes without the request's credential fields (IsCredentialHeader).
// Credentials written into the URL are taken out of it (the connection URL is rebuilt without
// them and without the query, see SplitUrlCredentials) and never logged; they answer the first
// authentication challenge of the URL's own host, only when both the user and the password are
// not empty (otherwise the challenge is refused and the 401 response reported); a second challenge
// of the same exchange is refused. A delegate class with its own challenge answer
// (WebConnectionClasses.h) is asked first. Creating a connection for an "http" URL (any letter case) logs
// the transition warning "You are using download over http. ..." once; "https" logs nothing.
//
// Queues. Every exchange runs on a thread of one of two queues: file URLs on
// kFileConnectionQueueName (as many at once as the active processor count), all others on
// kWebConnectionQueueName (five times that count). A queue makes its threads as starts need them,
// up to that count, and keeps them for later exchanges; a start beyond the capacity waits for a
// thread to finish its exchange, and destroying a connection still waiting takes it out of the queue.
// Each queue thread keeps one libcurl multi handle and transfer handle for all its exchanges; every
// transfer starts from reset options on a connection of its own, closed at its end. The threads
// stay until WWWConnectionStopQueues (the engine's stop), which joins them and frees the handles.
// Invariant: an exchange runs only on a thread of its queue, one exchange at a time per thread.
//
// Abort. WWWConnectionAbort stops the exchange and marks the connection done at once; once it has
// returned, the client hears nothing more of this connection.
//
// Invariant: every callback to the client runs while the connection's callback mutex is held and
// only while the connection is not aborted; WWWConnectionAbort sets the aborted flag under the same
// mutex, so it waits for a callback in progress and no callback starts after it.
//
// Thread rules: the exchange and its callbacks run on the connection's queue thread; a blocking
// start waits for its end on the calling thread. Abort, Wait and IsDone may be
// called from any thread, also from inside a callback; Destroy from the thread that created the
// connection, not from inside a callback.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The platform's failure codes: negative numbers, apart from the HTTP statuses.
enum WebConnectionError : int32_t
{
    kWebErrorUnknown = -1,
    kWebErrorCancelled = -999,
    kWebErrorBadURL = -1000,
    kWebErrorTimedOut = -1001,
    kWebErrorUnsupportedURL = -1002,
    kWebErrorCannotFindHost = -1003,
    kWebErrorCannotConnectToHost = -1004,
    kWebErrorConnectionLost = -1005,
    kWebErrorTooManyRedirects = -1007,
    kWebErrorRedirectRefused = -1010,
    kWebErrorUserAuthenticationRequired = -1013,
    kWebErrorFileDoesNotExist = -1100,
    kWebErrorSecureConnectionFailed = -1200,
    kWebErrorServerCertificateUntrusted = -1202,
};

constexpr int kMaxFollowedRedirects = 16;

constexpr const char* kWebConnectionQueueName = "com.skarrow.player.WebConnectionQueue";
constexpr const char* kFileConnectionQueueName = "com.skarrow.player.FileConnectionQueue";

class WebConnectionClient
{
public:
    virtual void OnWebResponse(int32_t status, uint32_t expectedLength, const char* headerText) = 0;
    virtual void OnWebError(int32_t code, const char* message) = 0;
    virtual void OnWebData(const uint8_t* bytes, uint32_t length, uint32_t expectedLength) = 0;
    virtual void OnWebDone() = 0;
    virtual void OnWebBodySent(uint32_t totalBytes) = 0;

protected:
    ~WebConnectionClient() = default;
};

// Request header fields in the order they are sent.
using WebHeaderList = std::vector<std::pair<std::string, std::string>>;

struct WebConnection;

// A connection for the URL (credentials written into it are taken out and kept for the host's
// challenges), not started, of the delegate class and with the request that the request provider
// builds (WebConnectionClasses.h). A URL that cannot be parsed fails when started. The caller owns it.
WebConnection* WWWConnectionCreate(WebConnectionClient* client, const char* method,
                                   const WebHeaderList* headers, const char* url);
// Starts the exchange with a copy of the body (none when null or 0 bytes: no body is sent, and
// "Content-Length: 0" only for methods other than GET and HEAD). With blockUntilDone it returns when the
// exchange has ended (finished, failed, stopped at a redirect or aborted). A connection is started once; a
// second start does nothing.
void WWWConnectionStart(WebConnection* connection, const uint8_t* body, uint32_t length, bool blockUntilDone);
// Blocks until the connection is done; returns at once when it is, or was never started.
void WWWConnectionWait(WebConnection* connection);
// True once the exchange has ended or been aborted, and for a connection never started.
bool WWWConnectionIsDone(const WebConnection* connection);
void WWWConnectionAbort(WebConnection* connection);
// The name of the delegate class the connection was made with (WebConnectionClasses.h).
const char* WWWConnectionDelegateClassName(const WebConnection* connection);
// The name of the queue the started connection runs on; null before its start.
const char* WWWConnectionQueueName(const WebConnection* connection);
// How many connections the named queue runs at once; 0 for another name.
int WWWConnectionQueueCapacity(const char* queueName);
// How many exchanges of the named queue run now (never more than its capacity).
int WWWConnectionQueueRunning(const char* queueName);
// How many threads the named queue has made since it last stopped; 0 for another name.
int WWWConnectionQueueThreads(const char* queueName);
// Stops both queues: waits until every exchange started (and every one still pending) has ended,
// then ends and joins every queue thread, which frees its libcurl handles. Abort the connections
// first so that the stop does not wait for their transfers. Later starts make threads again. Not
// beside starts of its own queue's connections on other threads.
void WWWConnectionStopQueues();
// Aborts what still runs, waits for the connection's thread and frees the connection.
void WWWConnectionDestroy(WebConnection* connection);

// The platform's text for an HTTP status ("not found"); "server error" and the like for a status
// it does not know.
const char* GetHTTPStatusText(int32_t status);
