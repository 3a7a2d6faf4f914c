#include "TestSupport/WebServer/LoopbackHttpServer.h"
#include <httplib.h>
#include <chrono>
#include <map>
#include <mutex>
#include <strings.h>
#include <sys/socket.h>
#include <thread>
#include "TestSupport/Gate.h"

namespace
{
constexpr int kListenBacklog = 128;
constexpr size_t kServerThreads = 32;
} // namespace

// The server thread and the request handler hold a raw pointer to this object, so it must outlive
// them; the destructor joins before the unique_ptr frees it.
struct LoopbackHttpServer::State
{
    httplib::Server server;
    // Keyed by the exact path without its query. Server threads read it without the mutex.
    std::map<std::string, LoopbackHandler> routes;
    int port = 0;
    std::thread thread;
    mutable std::mutex mutex; // guards requests
    std::vector<LoopbackRequest> requests;
};

namespace
{
// Runs the route, or makes the 404 when handler is null, and picks one of three ways to send the
// body: whole, chunked, or in pieces under a fixed Content-Length.
void Answer(const LoopbackHandler* handler, const LoopbackRequest& request, httplib::Response& out)
{
    // Shared, not a local value: httplib calls the content providers below after this function has
    // returned, and their captures keep the pieces and beforeChunk alive until then.
    auto response = std::make_shared<LoopbackResponse>();
    if (handler == nullptr)
    {
        response->status = 404;
        response->body = "no route";
    }
    else
        (*handler)(request, *response);
    out.status = response->status;
    for (const auto& [name, value] : response->headers)
        out.headers.emplace(name, value);
    // Without chunks, the fields chunked, beforeChunk and closeMidBody have no effect.
    if (response->chunks.empty())
    {
        out.set_content(response->body, response->contentType);
        return;
    }
    if (response->chunked)
    {
        // The call counter lives on the heap because the provider lambda is not mutable and
        // std::function may copy it; all copies advance the same count. With two pieces the calls
        // see 0, 1 and 2, and the third ends the body.
        auto next = std::make_shared<size_t>(0);
        out.set_chunked_content_provider(response->contentType,
                                         [response, next](size_t, httplib::DataSink& sink)
                                         {
                                             const size_t index = (*next)++;
                                             if (index == response->chunks.size())
                                             {
                                                 sink.done();
                                                 return true;
                                             }
                                             if (response->beforeChunk)
                                                 response->beforeChunk(index);
                                             const std::string& piece = response->chunks[index];
                                             return sink.write(piece.data(), piece.size());
                                         });
        return;
    }
    size_t total = 0;
    for (const std::string& piece : response->chunks)
        total += piece.size();
    // The pieces "first" and "second" make 11 bytes, so the header promises 12. After byte 11
    // httplib asks for more, the provider finds no piece and returns false, and the connection
    // closes with the body short.
    if (response->closeMidBody)
        ++total;
    // httplib passes the number of bytes already sent, and the loop finds the piece holding that
    // offset. For "first" and "second", offset 0 is the start of piece 0, offset 5 the start of
    // piece 1, and offset 7 would send piece 1 from its third byte. beforeChunk runs only at the
    // start of a piece, so resuming inside one does not repeat it. An empty piece is passed over
    // without a beforeChunk call.
    out.set_content_provider(total, response->contentType,
                             [response](size_t offset, size_t, httplib::DataSink& sink)
                             {
                                 size_t start = 0;
                                 for (size_t index = 0; index < response->chunks.size(); ++index)
                                 {
                                     const std::string& piece = response->chunks[index];
                                     if (offset < start + piece.size())
                                     {
                                         if (offset == start && response->beforeChunk)
                                             response->beforeChunk(index);
                                         const size_t skip = offset - start;
                                         return sink.write(piece.data() + skip, piece.size() - skip);
                                     }
                                     start += piece.size();
                                 }
                                 return false;
                             });
}
} // namespace

// A requested name that the request lacks still yields its X-Echo header, with an empty value.
LoopbackHandler LoopbackEcho(std::vector<std::string> echoedHeaders)
{
    return [echoedHeaders](const LoopbackRequest& request, LoopbackResponse& response)
    {
        response.body = request.method + ":" + request.body;
        for (const std::string& name : echoedHeaders)
            response.headers.emplace_back("X-Echo-" + name, request.Header(name));
    };
}

LoopbackHandler LoopbackRedirect(int status, std::string location)
{
    return [status, location](const LoopbackRequest&, LoopbackResponse& response)
    {
        response.status = status;
        if (!location.empty())
            response.headers = {{"Location", location}};
        response.body = "redirect body";
    };
}

// From "?3" the client is sent to "?2", then "?1", then target. The query must begin with a
// number, since std::stoi throws otherwise; 0 or less goes straight to target.
LoopbackHandler LoopbackRedirectChain(std::string path, std::string target)
{
    return [path, target](const LoopbackRequest& request, LoopbackResponse& response)
    {
        const int left = std::stoi(request.query);
        response.status = 302;
        response.headers = {{"Location", left > 1 ? path + "?" + std::to_string(left - 1) : target}};
    };
}

// The gates and the flag are captured by reference or pointer and must outlive the server.
// `release` has to open before the server is destroyed, because the destructor waits for the
// thread held here.
LoopbackHandler LoopbackHeldBody(Gate& arrived, Gate& release, std::atomic<bool>* restSent)
{
    return [&arrived, &release, restSent](const LoopbackRequest&, LoopbackResponse& response)
    {
        response.chunks = {"first", "second"};
        response.beforeChunk = [&arrived, &release, restSent](size_t index)
        {
            // Piece 0 passes without waiting, so "first" is written before the hold begins.
            if (index != 1)
                return;
            arrived.Open();
            release.Wait();
            if (restSent != nullptr)
                restSent->store(true);
        };
    };
}

std::string LoopbackRequest::Header(const std::string& name) const
{
    for (const auto& [key, value] : headers)
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    return std::string();
}

// Tells a header sent with an empty value from an absent one, which Header cannot do.
bool LoopbackRequest::HasHeader(const std::string& name) const
{
    for (const auto& header : headers)
        if (strcasecmp(header.first.c_str(), name.c_str()) == 0)
            return true;
    return false;
}

LoopbackHttpServer::LoopbackHttpServer() : m_State(std::make_unique<State>())
{
    // Room for many clients connecting at once, and a thread for each while it keeps its
    // connection: the library's backlog of 5 drops the other connection attempts of a burst (the
    // client repeats one only a second later), and its pool has a thread per processor.
    int listening = -1;
    // This callback replaces the library's default, hence the explicit call to
    // default_socket_options. It runs inside bind_to_any_port below, while the local it refers to
    // still exists, and must be set before that call.
    m_State->server.set_socket_options(
        [&listening](int socket)
        {
            httplib::default_socket_options(socket);
            listening = socket;
        });
    // httplib takes ownership of the pool and deletes it when listening ends.
    m_State->server.new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
    // The port is known from here on, so Port and Url work before Start.
    m_State->port = m_State->server.bind_to_any_port("127.0.0.1");
    // The library has already called listen with its own backlog; a second call on the same socket
    // replaces that value.
    if (listening >= 0)
        ::listen(listening, kListenBacklog);
    // Every method httplib knows reaches one handler; HEAD is answered by the GET handler.
    const httplib::Server::Handler handler =
        [state = m_State.get()](const httplib::Request& in, httplib::Response& out)
    {
        LoopbackRequest request;
        request.method = in.method;
        request.path = in.path;
        // The path comes without the query, so the query is cut from the raw target and stays
        // percent-encoded: "/chain?3" gives the path "/chain" and the query "3".
        const size_t question = in.target.find('?');
        if (question != std::string::npos)
            request.query = in.target.substr(question + 1);
        for (const auto& [name, value] : in.headers)
            request.headers.emplace_back(name, value);
        request.body = in.body;
        {
            // The request is recorded before its route runs, so a test can see it while the answer
            // is held. The lock ends here too, or a waiting handler would block Requests.
            std::lock_guard<std::mutex> lock(state->mutex);
            state->requests.push_back(request);
        }
        auto route = state->routes.find(in.path);
        Answer(route != state->routes.end() ? &route->second : nullptr, request, out);
    };
    httplib::Server& server = m_State->server;
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Patch(".*", handler);
    server.Delete(".*", handler);
    server.Options(".*", handler);
}

// stop makes listen_after_bind return, which lets the join finish. The thread is not joinable if
// Start was never called.
LoopbackHttpServer::~LoopbackHttpServer()
{
    m_State->server.stop();
    if (m_State->thread.joinable())
        m_State->thread.join();
}

// A second handler for the same path replaces the first.
void LoopbackHttpServer::Route(const std::string& path, LoopbackHandler handler)
{
    m_State->routes[path] = std::move(handler);
}

// Call it once per server: assigning over a thread that is still joinable terminates the process.
void LoopbackHttpServer::Start()
{
    m_State->thread = std::thread([state = m_State.get()] { state->server.listen_after_bind(); });
    while (!m_State->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void LoopbackHttpServer::RouteRedirects(const std::string& target)
{
    for (int status : {301, 302, 303, 304, 306, 307, 308})
        Route("/" + std::to_string(status), LoopbackRedirect(status, target));
    Route("/no-location", LoopbackRedirect(302, ""));
}

int LoopbackHttpServer::Port() const
{
    return m_State->port;
}

std::string LoopbackHttpServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_State->port) + path;
}

// Returns a copy made under the lock, so the caller can walk it while further requests arrive.
std::vector<LoopbackRequest> LoopbackHttpServer::Requests() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->requests;
}

size_t LoopbackHttpServer::RequestCount() const
{
    std::lock_guard<std::mutex> lock(m_State->mutex);
    return m_State->requests.size();
}
