// Feeds arbitrary bytes to the REST client's response parsing (a server's status line and headers,
// and a transport's error text) and to the analytics archive's event-line reader (files anything on
// the device may have written): no crash, no hang; the class always follows the status, every
// stored header name is upper case and not empty, an event line's text is never longer than the
// line, and an events file read in pieces of any size gives the records of reading it whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include "Runtime/Connect/CloudServiceHandler.h"
#include "Runtime/Connect/WWWRestClient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte splits the input into header text and error text.
    const size_t split = size > 0 ? data[0] % (size) : 0;
    const char* text = reinterpret_cast<const char*>(data);
    const std::string error(size > 0 ? text + 1 + (split < size - 1 ? split : size - 1) : text,
                            size > 0 ? size - 1 - (split < size - 1 ? split : size - 1) : 0);
    RestResponse response;
    ParseRestResponse(size > 0 ? text + 1 : text, size > 0 ? (split < size - 1 ? split : size - 1) : 0,
                      error.c_str(), response);
    const bool success = response.status >= 200 && response.status <= 204;
    if (response.responseClass != (success ? kRestResponseSuccess : kRestResponseFailure))
        std::abort();
    for (const auto& [name, value] : response.headers)
    {
        if (name.empty())
            std::abort();
        for (size_t i = 0; i < name.size(); ++i)
            if (name.c_str()[i] >= 'a' && name.c_str()[i] <= 'z')
                std::abort();
    }
    uint32_t flags = 0;
    std::string line;
    ParseEventLine(text, size, flags, line);
    if (line.size() > size || (flags != 0 && line.size() + 3 > size))
        std::abort();

    // The whole input as an events file: whole, and in pieces of the size the first byte gives.
    EventLineReader whole, pieces;
    whole.Feed(text, size);
    const size_t piece = size > 0 ? size_t(data[0] % 64) + 1 : 1;
    for (size_t at = 0; at < size; at += piece)
        pieces.Feed(text + at, size - at < piece ? size - at : piece);
    if (whole.events.size() != pieces.events.size() || whole.flaggedCount != pieces.flaggedCount ||
        whole.carry != pieces.carry)
        std::abort();
    for (size_t i = 0; i < whole.events.size(); ++i)
        if (whole.events[i]->text != pieces.events[i]->text || whole.events[i]->flags != pieces.events[i]->flags)
            std::abort();
    for (EventRecord* event : whole.events)
        event->Release();
    for (EventRecord* event : pieces.events)
        event->Release();
    return 0;
}
