// Feeds arbitrary bytes to the REST client's response parsing (a server's status line and headers,
// and a transport's error text) and to the analytics archive's event-line reader (files anything on
// the device may have written): no crash, no hang; the class always follows the status, every
// stored header name is upper case and not empty, and an event line's text is never longer than
// the line.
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
    return 0;
}
