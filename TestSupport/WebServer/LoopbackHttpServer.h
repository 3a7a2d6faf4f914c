#pragma once
// An HTTP server on the loopback interface for the tests of the web transport, the web request
// core and the script API's web classes: it listens on 127.0.0.1 at a port the system picks, answers
// the routes a test gives it and records every request it received. Tests never reach an outside
// address.
//
//   LoopbackHttpServer server;
//   server.Route("/hello", [](const LoopbackRequest&, LoopbackResponse& response) {
//       response.body = "hi";
//   });
//   server.Start();
//   ... request server.Url("/hello") ...
//   EXPECT_EQ(server.Requests().back().method, "GET");
//
// A route answers every method. A path without a route answers 404. A response given as chunks
// goes out piece by piece (with its Content-Length unless `chunked` is set), and `beforeChunk` runs
// before each piece on the server's thread, so that a test can hold the transfer at a known point.
//
// Thread rules: routes are added before Start on the test's thread; handlers run on the server's
// threads; Requests may be read from any thread (a lock guards the record).
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using LoopbackHeaders = std::vector<std::pair<std::string, std::string>>;

struct LoopbackRequest
{
    std::string method;
    std::string path;
    std::string query; // the text after "?", empty when none
    LoopbackHeaders headers;
    std::string body;

    // The first value of the header (names compared without letter case); empty when absent.
    std::string Header(const std::string& name) const;
    bool HasHeader(const std::string& name) const;
};

struct LoopbackResponse
{
    int status = 200;
    // Sent as given, repeated names included.
    LoopbackHeaders headers;
    std::string body;
    std::string contentType = "text/plain";
    // When not empty: the body is sent in these pieces instead of `body`.
    std::vector<std::string> chunks;
    bool chunked = false;
    std::function<void(size_t index)> beforeChunk;
    // With chunks and without `chunked`: the Content-Length promises one byte more than the pieces
    // hold, and the server closes the connection after the last piece (a body cut off midway).
    bool closeMidBody = false;
};

using LoopbackHandler = std::function<void(const LoopbackRequest&, LoopbackResponse&)>;

class Gate;

// Routes the web tests share:
// - the body "<method>:<request body>", and for each name given the response header
//   "X-Echo-<name>" with the request's value of that header;
LoopbackHandler LoopbackEcho(std::vector<std::string> echoedHeaders = {});
// - the status with a Location (none when empty) and a short body;
LoopbackHandler LoopbackRedirect(int status, std::string location);
// - for "<path>?n": a 302 to "<path>?n-1", and to `target` from "<path>?1" (a chain of n redirects);
LoopbackHandler LoopbackRedirectChain(std::string path, std::string target);
// - the body "first" "second" in two pieces with its Content-Length: before the second piece
//   `arrived` opens and the server waits for `release`, then sets `restSent` (when given).
LoopbackHandler LoopbackHeldBody(Gate& arrived, Gate& release, std::atomic<bool>* restSent = nullptr);

class LoopbackHttpServer
{
public:
    LoopbackHttpServer();
    // Stops the server and joins its threads (handlers must be able to return).
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    void Route(const std::string& path, LoopbackHandler handler);
    // "/301", "/302", "/303", "/304", "/306", "/307" and "/308" answer their status with a Location
    // of `target`; "/no-location" answers 302 without one.
    void RouteRedirects(const std::string& target);
    // Starts listening; returns once the server accepts connections.
    void Start();
    int Port() const;
    // "http://127.0.0.1:<port>" followed by the path.
    std::string Url(const std::string& path) const;
    std::vector<LoopbackRequest> Requests() const;
    size_t RequestCount() const;

private:
    struct State;
    std::unique_ptr<State> m_State;
};
