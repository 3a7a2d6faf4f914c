#include "Platform/Web/WebUrl.h"
#include <strings.h>
#include <cstring>
#include <curl/curl.h>

namespace
{
// Owns one libcurl URL handle.
class UrlHandle
{
public:
    UrlHandle() : m_Handle(curl_url()) {}
    ~UrlHandle() { curl_url_cleanup(m_Handle); }
    UrlHandle(const UrlHandle&) = delete;
    UrlHandle& operator=(const UrlHandle&) = delete;

    // Parses an absolute URL, or resolves a reference against the URL held.
    bool Set(const char* text)
    {
        return m_Handle != nullptr && text != nullptr &&
               curl_url_set(m_Handle, CURLUPART_URL, text, CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK;
    }
    bool Clear(CURLUPart part) { return curl_url_set(m_Handle, part, nullptr, 0) == CURLUE_OK; }
    // The part; false when the URL has none.
    bool Get(CURLUPart part, std::string& out, unsigned flags = 0) const
    {
        char* text = nullptr;
        if (curl_url_get(m_Handle, part, &text, flags) != CURLUE_OK)
            return false;
        out.assign(text);
        curl_free(text);
        return true;
    }

private:
    CURLU* m_Handle;
};

void ToLower(std::string& text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
}

std::string LowerPart(const char* url, CURLUPart part)
{
    UrlHandle handle;
    std::string value;
    if (!handle.Set(url) || !handle.Get(part, value))
        return std::string();
    ToLower(value);
    return value;
}
} // namespace

bool ResolveUrl(const char* base, const char* reference, std::string& out)
{
    UrlHandle handle;
    if (!handle.Set(base) || !handle.Set(reference))
        return false;
    return handle.Get(CURLUPART_URL, out);
}

bool NormalizeUrl(const char* url, std::string& out)
{
    UrlHandle handle;
    return handle.Set(url) && handle.Get(CURLUPART_URL, out);
}

std::string GetUrlScheme(const char* url)
{
    return LowerPart(url, CURLUPART_SCHEME);
}

std::string GetUrlHost(const char* url)
{
    return LowerPart(url, CURLUPART_HOST);
}

bool IsFollowableRedirect(const char* from, const char* to)
{
    const std::string target = GetUrlScheme(to);
    if (target != "http" && target != "https")
        return false;
    return !(target == "http" && GetUrlScheme(from) == "https");
}

bool IsSameOrigin(const char* a, const char* b)
{
    UrlHandle first, second;
    if (!first.Set(a) || !second.Set(b))
        return false;
    for (const CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT})
    {
        std::string x, y;
        const bool hasX = first.Get(part, x, CURLU_DEFAULT_PORT);
        const bool hasY = second.Get(part, y, CURLU_DEFAULT_PORT);
        ToLower(x);
        ToLower(y);
        if (hasX != hasY || x != y)
            return false;
    }
    return true;
}

bool IsCredentialHeader(const char* name)
{
    if (name == nullptr)
        return false;
    for (const char* credential : {"Authorization", "Proxy-Authorization", "Cookie"})
        if (strcasecmp(name, credential) == 0)
            return true;
    return false;
}

bool SplitUrlCredentials(const char* url, std::string& stripped, std::string& user, std::string& password)
{
    stripped.assign(url != nullptr ? url : "");
    user.clear();
    password.clear();
    UrlHandle handle;
    if (!handle.Set(url))
        return false;
    const bool hasUser = handle.Get(CURLUPART_USER, user, CURLU_URLDECODE);
    const bool hasPassword = handle.Get(CURLUPART_PASSWORD, password, CURLU_URLDECODE);
    if (!hasUser && !hasPassword)
        return true;
    // Rebuilt from scheme, host, the written port, path and fragment: the query and the user
    // information are not part of the connection URL.
    std::string scheme, host, port, path, fragment;
    if (!handle.Get(CURLUPART_SCHEME, scheme) || !handle.Get(CURLUPART_HOST, host))
    {
        stripped.assign(url);
        user.clear();
        password.clear();
        return false;
    }
    handle.Get(CURLUPART_PATH, path);
    stripped = scheme + "://" + host;
    if (handle.Get(CURLUPART_PORT, port))
        stripped.append(":").append(port);
    stripped.append(path);
    if (handle.Get(CURLUPART_FRAGMENT, fragment))
        stripped.append("#").append(fragment);
    return true;
}
