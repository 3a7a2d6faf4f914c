#include "Runtime/WebRequest/HeaderHelper.h"
#include <cstring>
#include "Runtime/WebRequest/WebRequestError.h"

const char* const kSystemHeaders[kSystemHeaderCount] = {
    "Accept-Charset",
    "Access-Control-Request-Headers",
    "Access-Control-Request-Method",
    "Connection",
    "Content-Length",
    "Date",
    "DNT",
    "Expect",
    "Host",
    "Keep-Alive",
    "Origin",
    "Referer",
    "TE",
    "Trailer",
    "Transfer-Encoding",
    "Upgrade",
    "User-Agent",
    "Via",
    "X-Vexel-Version",
};

namespace
{
unsigned char Fold(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

bool IsSeparator(char c)
{
    return std::strchr("()<>@,;:\\\"/[]?={}", c) != nullptr && c != '\0';
}

// Compared exactly: the script API refuses every letter case of these names before its call
// reaches the core, and engine code may set the other spellings.
bool IsSystemHeader(const char* name, size_t length)
{
    for (const char* system : kSystemHeaders)
        if (std::strlen(system) == length && std::memcmp(system, name, length) == 0)
            return true;
    return false;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t';
}

bool IsLineBreak(char c)
{
    return c == '\r' || c == '\n';
}
} // namespace

bool CaseInsensitiveLess::operator()(const EngineString& a, const EngineString& b) const
{
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i)
    {
        const unsigned char x = Fold(static_cast<unsigned char>(a[i]));
        const unsigned char y = Fold(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

bool IsHeaderToken(const char* name, size_t length)
{
    for (size_t i = 0; i < length; ++i)
    {
        // Bytes of 0x80 and above count as control bytes.
        const signed char c = static_cast<signed char>(name[i]);
        if (c < 0x20 || c == 0x7F || c == ' ' || c == '\t' || IsSeparator(c))
            return false;
    }
    return true;
}

bool IsTransmittableHeaderValue(const char* value, size_t length)
{
    for (size_t i = 0; i < length; ++i)
    {
        if (value[i] == '\0' || value[i] == '\n')
            return false;
        if (value[i] == '\r')
        {
            if (i + 2 >= length || value[i + 1] != '\n' || !IsSpace(value[i + 2]))
                return false;
            i += 1;
        }
    }
    return true;
}

bool IsHeaderValue(const char* value, size_t length, bool commentsAllowed)
{
    bool quoted = false;
    int comments = 0;
    for (size_t i = 0; i < length; ++i)
    {
        const signed char c = static_cast<signed char>(value[i]);
        if (c == '"')
        {
            quoted = !quoted;
            continue;
        }
        if (c == '\\')
        {
            if (!quoted || i + 1 >= length)
                return false;
            ++i; // the escaped byte, unchecked
            continue;
        }
        if (c == '\r')
        {
            // A folded line: CR LF followed by a space or a tab, where the scan goes on.
            if (i + 2 >= length || value[i + 1] != '\n' || !IsSpace(value[i + 2]))
                return false;
            i += 1;
            continue;
        }
        if (!quoted && c == '(')
        {
            if (!commentsAllowed)
                return false;
            ++comments;
            continue;
        }
        if (!quoted && c == ')')
        {
            if (comments == 0)
                return false;
            --comments;
            continue;
        }
        if (c < 0x20 || c == 0x7F)
            return false;
    }
    return !quoted && comments == 0;
}

uint32_t HeaderHelper::SetRequestHeader(const char* name, size_t nameLength, const char* value,
                                        size_t valueLength, bool replace)
{
    if (nameLength == 0 || !IsHeaderToken(name, nameLength))
        return kWebRequestErrorHeaderNameContainsInvalidCharacters;
    if (!IsHeaderValue(value, valueLength, false))
        return kWebRequestErrorHeaderValueContainsInvalidCharacters;
    if (IsSystemHeader(name, nameLength))
        return kWebRequestErrorCannotOverrideSystemHeaders;
    SetHeader(name, nameLength, value, valueLength, replace);
    return kWebRequestOK;
}

uint32_t HeaderHelper::SetRequestHeader(const char* name, const char* value, bool replace)
{
    return SetRequestHeader(name, std::strlen(name), value, std::strlen(value), replace);
}

void HeaderHelper::SetHeader(const char* name, const char* value, bool replace)
{
    SetHeader(name, std::strlen(name), value, std::strlen(value), replace);
}

void HeaderHelper::SetHeader(const char* name, size_t nameLength, const char* value, size_t valueLength,
                             bool replace)
{
    EngineString key(name, nameLength, kMemWebRequest);
    auto found = m_Headers.find(key);
    if (found == m_Headers.end())
    {
        m_Headers.emplace(std::move(key), EngineString(value, valueLength, kMemWebRequest));
        return;
    }
    if (replace)
        found->second.assign(value, valueLength);
    else
        found->second.append(",", 1).append(value, valueLength);
}

const EngineString* HeaderHelper::FindHeader(const char* name) const
{
    auto found = m_Headers.find(EngineString(name, kMemWebRequest));
    return found != m_Headers.end() ? &found->second : nullptr;
}

// Line by line: line breaks in front of a name are skipped; a line is scanned for ":" up to its
// end; the name is what comes before it and the value starts at the first byte after it that is
// not a space or tab and runs to the end of the line (trailing spaces kept). An empty value sets
// the entry empty; any other is added (joined to an existing value with ","). Parsing stops at the
// first line without ":".
void HeaderHelper::ParseHeaders(const char* text)
{
    if (text == nullptr)
        return;
    const char* p = text;
    for (;;)
    {
        while (IsLineBreak(*p))
            ++p;
        if (*p == '\0')
            return;
        const char* lineStart = p;
        while (*p != '\0' && !IsLineBreak(*p) && *p != ':')
            ++p;
        if (*p != ':')
            return;
        const char* colon = p;
        ++p;
        while (IsSpace(*p))
            ++p;
        const char* valueStart = p;
        while (*p != '\0' && !IsLineBreak(*p))
            ++p;
        const size_t valueLength = size_t(p - valueStart);
        SetHeader(lineStart, size_t(colon - lineStart), valueStart, valueLength, valueLength == 0);
    }
}

EngineString HeaderHelper::SerializeHeaders(const WebHeaderMap& headers)
{
    EngineString text(kMemWebRequest);
    for (const auto& [name, value] : headers)
        text.append(name.c_str(), name.size())
            .append(": ", 2)
            .append(value.c_str(), value.size())
            .append("\r\n", 2);
    return text;
}
