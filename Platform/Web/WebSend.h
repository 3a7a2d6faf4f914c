#pragma once
// Whole-request sends over the web connections of WebConnection.h: a synchronous send that returns
// the response, the body and the failure of one exchange, and the asynchronous send that runs it
// as an operation of a queue and hands the three to a handler there.
//
//   WebOperationQueue queue;
//   CustomSendAsynchronousRequest({"GET", url, {}}, {}, queue,
//       [](const WebSendResponse* response, const std::vector<uint8_t>* data, const WebSendError* error)
//       { ... });   // runs on the queue's thread once the exchange has ended
//
// The exchange follows redirects itself (the connection's non-blocking start). An HTTP status of
// 400 or more is a response like any other (with its body), not a failure; a failure is an
// exchange that ended without a whole response: a URL that cannot be parsed or reached, a refused
// redirect, a lost connection. Then the response is the one that arrived before the failure, if
// any, and there is no data.
//
// Thread rules: WebSendSynchronousRequest blocks the calling thread (not a connection queue thread)
// until the exchange ends; CustomSendAsynchronousRequest returns at once, and its handler runs on
// the queue's thread. The queue must outlive the operations it was given.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "Platform/Web/WebConnectionClasses.h"

class WebOperationQueue;

// The response of an exchange: its status and the platform's header text (WebConnection.h; null
// text for a file URL is kept as empty).
struct WebSendResponse
{
    int32_t status = 0;
    std::string headerText;
};

// A failure: a negative WebConnectionError and its description.
struct WebSendError
{
    int32_t code = 0;
    std::string message;
};

// The outcome of one exchange: a response when one arrived, the body (only without failure), the
// failure when there was one.
struct WebSendResult
{
    bool hasResponse = false;
    WebSendResponse response;
    std::vector<uint8_t> data;
    bool failed = false;
    WebSendError error;
};

// Runs the exchange of the request with the body (none when empty) and waits for its end.
WebSendResult WebSendSynchronousRequest(const WebRequestDescription& request, const std::vector<uint8_t>& body);

// (response, data, error): each null when the exchange gave none; data is null exactly when error
// is not.
using WebSendHandler =
    std::function<void(const WebSendResponse* response, const std::vector<uint8_t>* data, const WebSendError* error)>;

// Adds to the queue an operation that runs WebSendSynchronousRequest with the request and the
// body and then the handler with its outcome. A missing handler still sends.
void CustomSendAsynchronousRequest(WebRequestDescription request, std::vector<uint8_t> body, WebOperationQueue& queue,
                                   WebSendHandler handler);
