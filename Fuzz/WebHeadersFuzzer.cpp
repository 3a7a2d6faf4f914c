// Feeds arbitrary text to what a web response brings in from outside: the header block a server
// sends (parsed into a header map, serialised again, its names and values checked the way script
// headers are) and a redirect's Location, resolved against a base URL and put to the redirect
// rule. The input's first line is the base URL, the second the Location, the whole text the header
// block. Origin comparison is symmetric.
#include <cstddef>
#include <cstdint>
#include <string>
#include "Platform/Web/WebUrl.h"
#include "Runtime/WebRequest/HeaderHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    HeaderHelper headers;
    headers.ParseHeaders(text.c_str());
    const EngineString serialized = HeaderHelper::SerializeHeaders(headers.GetHeaders());
    HeaderHelper again;
    again.ParseHeaders(serialized.c_str());
    for (const auto& [name, value] : headers.GetHeaders())
    {
        IsHeaderToken(name.c_str(), name.size());
        IsHeaderValue(value.c_str(), value.size(), false);
        IsHeaderValue(value.c_str(), value.size(), true);
        IsTransmittableHeaderValue(value.c_str(), value.size());
    }
    HeaderHelper checked;
    checked.SetRequestHeader(text.data(), text.size() / 2, text.data() + text.size() / 2,
                             text.size() - text.size() / 2, false);

    const size_t firstBreak = text.find('\n');
    const std::string base = text.substr(0, firstBreak);
    const std::string rest = firstBreak == std::string::npos ? std::string() : text.substr(firstBreak + 1);
    const std::string location = rest.substr(0, rest.find('\n'));
    for (const std::string& from : {base, std::string("https://example.com/a/b?c=d")})
    {
        std::string target;
        if (ResolveUrl(from.c_str(), location.c_str(), target))
        {
            IsFollowableRedirect(from.c_str(), target.c_str());
            // Origins compare alike both ways round.
            if (IsSameOrigin(from.c_str(), target.c_str()) != IsSameOrigin(target.c_str(), from.c_str()))
                __builtin_trap();
        }
    }
    std::string stripped, user, password;
    SplitUrlCredentials(base.c_str(), stripped, user, password);
    return 0;
}
