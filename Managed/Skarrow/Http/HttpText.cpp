// The plain-value side of the game's HTTP layer (HttpText.h).
#include "Managed/Skarrow/Http/HttpText.h"
#include <curl/curl.h>
#include <algorithm>
#include <memory>
#include "Libraries/libqorv/utils/StringUtils.h"

namespace SkarrowHttp
{
namespace
{
// Converts HTTP header names, header values, status codes, header blocks and URLs between their
// text, byte and split forms. The functions work on their arguments and on constant tables, so no
// call depends on an earlier one; the exception is HeaderBlockBytes, whose read position moves on
// with each successful read. Header comparisons go through EqualsIgnoreCase and list pieces
// through Trim. WriteHeaderBlock produces the layout that ReadHeaderBlock takes apart through
// ReadInt32 and ReadString. URL parsing goes through the Url wrapper around libcurl, while
// WithQuery and RawQuery cut the text directly and so keep its spelling.
constexpr const char16_t* kSpellings[] = {u"ETag",  u"Content-MD5", u"WWW-Authenticate", u"X-XSS-Protection",
                                          u"DNT", u"TE"};

struct Phrase
{
    int32_t code;
    const char* text;
};

constexpr Phrase kPhrases[] = {
    {100, "Continue"},
    {101, "Switching Protocols"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "Non-Authoritative Information"},
    {204, "No Content"},
    {205, "Reset Content"},
    {206, "Partial Content"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {307, "Temporary Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Time-out"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Request Entity Too Large"},
    {414, "Request-URI Too Large"},
    {415, "Unsupported Media Type"},
    {416, "Requested range not satisfiable"},
    {417, "Expectation Failed"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Time-out"},
    {505, "HTTP Version not supported"},
};

// The test for index 0 comes first, so name[i - 1] is not evaluated before the start.
bool IsUpperAt(std::u16string_view name, size_t i)
{
    return i == 0 || name[i - 1] == u'-';
}

// Owns one libcurl URL handle for the length of a scope. Copying is deleted because two owners
// would clean up the same handle twice. Set has to succeed before the parts are read or changed:
// it is the call that checks for a failed allocation.
class Url
{
public:
    Url() : m_Handle(curl_url()) {}
    ~Url() { curl_url_cleanup(m_Handle); }
    Url(const Url&) = delete;
    Url& operator=(const Url&) = delete;

    bool Set(std::string_view text)
    {
        // libcurl wants a zero-terminated string, which a string_view does not promise.
        const std::string copy(text);
        return m_Handle != nullptr && curl_url_set(m_Handle, CURLUPART_URL, copy.c_str(), 0) == CURLUE_OK;
    }
    bool SetPart(CURLUPart part, const char* text)
    {
        return curl_url_set(m_Handle, part, text, 0) == CURLUE_OK;
    }
    // On failure out keeps its earlier value, so a caller that passes an empty string may ignore
    // the result for an optional part.
    bool Get(CURLUPart part, std::string& out) const
    {
        char* text = nullptr;
        if (curl_url_get(m_Handle, part, &text, 0) != CURLUE_OK || text == nullptr)
            return false;
        out = text;
        // The text was allocated by libcurl and has to go back through curl_free, after the copy
        // into out.
        curl_free(text);
        return true;
    }

private:
    CURLU* m_Handle;
};

// Changes ASCII letters only, whatever the locale; bytes of 0x80 and above pass through.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}
} // namespace

bool IsWhiteSpace(char16_t c)
{
    return c == u' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// The result is a view into the caller's text and must not outlive it. For a text of nothing but
// white space the first loop brings start up to end, the second does not run, and the view is
// empty.
std::u16string_view Trim(std::u16string_view text)
{
    size_t start = 0, end = text.size();
    while (start < end && IsWhiteSpace(text[start]))
        ++start;
    while (end > start && IsWhiteSpace(text[end - 1]))
        --end;
    return text.substr(start, end - start);
}

char16_t AsciiUpper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}

char16_t AsciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b)
{
    // Besides being a quick way out, this keeps b[i] in range in the loop below.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

// Tests the general rule without the spelling table, so "ETag" is not canonical here although
// NormalizeHeaderName returns it. An empty name passes.
bool IsCanonicalHeaderName(std::u16string_view name)
{
    for (size_t i = 0; i < name.size(); ++i)
        if (name[i] != (IsUpperAt(name, i) ? AsciiUpper(name[i]) : AsciiLower(name[i])))
            return false;
    return true;
}

Text NormalizeHeaderName(std::u16string_view name)
{
    // The table has to come before the general rule, which would turn "etag" into "Etag" and "dnt"
    // into "Dnt".
    for (const char16_t* spelling : kSpellings)
        if (EqualsIgnoreCase(name, spelling))
            return spelling;
    Text result(name);
    for (size_t i = 0; i < result.size(); ++i)
        result[i] = IsUpperAt(name, i) ? AsciiUpper(result[i]) : AsciiLower(result[i]);
    return result;
}

std::vector<Text> SplitHeaderValues(std::u16string_view text)
{
    std::vector<Text> values;
    size_t start = 0;
    for (;;)
    {
        const size_t comma = text.find(u',', start);
        const std::u16string_view piece =
            comma == std::u16string_view::npos ? text.substr(start) : text.substr(start, comma - start);
        // The piece is added before the end test, so the text after the last comma counts too: "a,
        // ,b," gives "a", "", "b" and "".
        values.emplace_back(Trim(piece));
        if (comma == std::u16string_view::npos)
            return values;
        start = comma + 1;
    }
}

// SplitHeaderValues undoes this for trimmed values without commas; a value that holds a comma
// comes back as several. An empty list gives an empty text.
Text JoinHeaderValues(const std::vector<Text>& values)
{
    Text joined;
    for (size_t i = 0; i < values.size(); ++i)
    {
        if (i > 0)
            joined += kListSeparator;
        joined += values[i];
    }
    return joined;
}

bool IsCredentialHeader(std::u16string_view name)
{
    return EqualsIgnoreCase(name, u"Authorization") || EqualsIgnoreCase(name, u"Proxy-Authorization") ||
           EqualsIgnoreCase(name, u"X-Device-Id") || EqualsIgnoreCase(name, u"X-Account-Token");
}

TextPairs ParseContentTypeParameters(std::u16string_view contentType)
{
    TextPairs pairs;
    // A repeated key keeps the place and spelling of its first appearance and takes the newest
    // value: "text/html; Charset=a; charset=b" ends with "Charset" holding "b".
    auto put = [&pairs](std::u16string_view key, std::u16string_view value)
    {
        for (auto& pair : pairs)
            if (EqualsIgnoreCase(pair.first, key))
            {
                pair.second = Text(value);
                return;
            }
        pairs.emplace_back(Text(key), Text(value));
    };
    size_t start = 0;
    bool first = true;
    for (;;)
    {
        const size_t semicolon = contentType.find(u';', start);
        const std::u16string_view piece = semicolon == std::u16string_view::npos
                                              ? contentType.substr(start)
                                              : contentType.substr(start, semicolon - start);
        // The first piece is the media type even if it contains "=", and an empty input still
        // yields the "Content-Type" pair. Later pieces split at their first "=", so "a=b=c" gives
        // key "a" and value "b=c".
        if (first)
            put(u"Content-Type", Trim(piece));
        else if (const size_t equals = piece.find(u'='); equals == std::u16string_view::npos)
            put(Trim(piece), u"");
        else
            put(Trim(piece.substr(0, equals)), Trim(piece.substr(equals + 1)));
        first = false;
        if (semicolon == std::u16string_view::npos)
            return pairs;
        start = semicolon + 1;
    }
}

// The result points to a string literal, so it stays valid and must not be freed.
const char* ListedReasonPhrase(int32_t code)
{
    for (const Phrase& phrase : kPhrases)
        if (phrase.code == code)
            return phrase.text;
    return nullptr;
}

std::string ReasonPhrase(int32_t code)
{
    if (const char* listed = ListedReasonPhrase(code))
        return listed;
    return "HTTP status " + std::to_string(code);
}

int32_t StatusClass(int64_t code)
{
    // Integer division drops the remainder: 404 gives 4, while 99 gives 0, 600 gives 6 and -404
    // gives -4, and the range test turns those three into 0.
    const int64_t quotient = code / 100;
    return quotient >= 1 && quotient <= 5 && code > 0 ? int32_t(quotient) : 0;
}

std::string NoAnswerText(int64_t code)
{
    // Stays in place for codes without a case: 42 reads "The exchange failed (code 42)".
    const char* text = "The exchange failed";
    switch (code)
    {
    case 0: text = "No answer arrived"; break;
    case -999: text = "The request was cancelled"; break;
    case -1000: text = "The URL is malformed"; break;
    case -1001: text = "The request timed out"; break;
    case -1002: text = "The URL is not supported"; break;
    case -1003: text = "The server's host could not be found"; break;
    case -1004: text = "Could not connect to the server"; break;
    case -1005: text = "The connection was lost"; break;
    case -1007: text = "Too many redirects"; break;
    case -1010: text = "A redirect was refused"; break;
    case -1013: text = "Authentication is required"; break;
    case -1100: text = "The file does not exist"; break;
    case -1200: text = "A secure connection could not be made"; break;
    case -1202: text = "The server's certificate is not trusted"; break;
    default: break;
    }
    return std::string(text) + " (code " + std::to_string(code) + ")";
}

// --- Binary header block -------------------------------------------------------------------------

int32_t HeaderBlockBytes::ReadInt32()
{
    // m_Position never passes m_Size, so the subtraction cannot wrap. The check precedes the
    // reads, so a failed call leaves the position where it was.
    if (m_Size - m_Position < 4)
        throw HeaderBlockEnd("the header block ends inside a count");
    // Assembled unsigned so that the top byte can be shifted into the sign bit; bytes 2C 01 00 00
    // give 44 + 256 = 300.
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= uint32_t(m_Data[m_Position + size_t(i)]) << (8 * i);
    m_Position += 4;
    return int32_t(value);
}

Text HeaderBlockBytes::ReadString()
{
    uint32_t length = 0;
    for (int group = 0;; ++group)
    {
        // Five groups of seven bits already cover 32 bits; a sixth would shift by 35, more than
        // the type is wide.
        if (group == 5)
            throw HeaderBlockEnd("the header block has a text length of more than five groups");
        if (m_Position >= m_Size)
            throw HeaderBlockEnd("the header block ends inside a text length");
        const uint8_t byte = m_Data[m_Position++];
        // The low seven bits carry the value, lowest group first, and the high bit says that
        // another byte follows: AC 02 gives 44 + (2 << 7) = 300.
        length |= uint32_t(byte & 0x7F) << (7 * group);
        if ((byte & 0x80) == 0)
            break;
    }
    if (int32_t(length) < 0)
        throw HeaderBlockEnd("the header block has a negative text length");
    // Must come before the conversion, which reads length bytes from the buffer. A throw here
    // leaves the position after the length, not at its start.
    if (m_Size - m_Position < length)
        throw HeaderBlockEnd("the header block ends inside a text");
    Text text = qorv::utils::StringUtils::Utf8ToUtf16(reinterpret_cast<const char*>(m_Data + m_Position), length);
    m_Position += length;
    return text;
}

// The order of the writes is the order in which ReadHeaderBlock reads. An entry without values is
// written with a count of 0, and on reading it produces no add call.
std::string WriteHeaderBlock(const std::vector<std::pair<Text, std::vector<Text>>>& entries)
{
    std::string out;
    auto int32 = [&out](int32_t value)
    {
        // Lowest byte first, matching ReadInt32; the unsigned cast makes the shift bring in zeros
        // for negative values.
        for (int i = 0; i < 4; ++i)
            out += char((uint32_t(value) >> (8 * i)) & 0xFF);
    };
    auto text = [&out](const Text& value)
    {
        const std::string utf8 = qorv::utils::StringUtils::Utf16ToUtf8(value);
        // Counts UTF-8 bytes, not UTF-16 units: a one-unit "é" has length 2.
        uint32_t length = uint32_t(utf8.size());
        // The body runs at least once, so an empty text still writes the single zero byte that
        // ReadString expects. A length of 300 is written as AC 02.
        do
        {
            const uint8_t group = uint8_t(length & 0x7F);
            length >>= 7;
            out += char(length != 0 ? (group | 0x80) : group);
        } while (length != 0);
        out += utf8;
    };
    int32(int32_t(entries.size()));
    for (const auto& [name, values] : entries)
    {
        text(name);
        int32(int32_t(values.size()));
        for (const Text& value : values)
            text(value);
    }
    return out;
}

// --- URLs ----------------------------------------------------------------------------------------

bool ParseUrl(std::string_view url, UrlParts& parts)
{
    Url handle;
    if (!handle.Set(url))
        return false;
    // Filled apart from the caller's parts, which therefore stay unchanged when the function
    // returns false.
    UrlParts result;
    if (!handle.Get(CURLUPART_SCHEME, result.scheme) || !handle.Get(CURLUPART_HOST, result.host))
        return false;
    result.scheme = Lower(result.scheme);
    result.host = Lower(result.host);
    // A URL without a user is valid, so the result is ignored and the field stays empty.
    handle.Get(CURLUPART_USER, result.user);
    result.hasQuery = handle.Get(CURLUPART_QUERY, result.query);
    parts = std::move(result);
    return true;
}

std::optional<std::string> NormalizeUrl(std::string_view url)
{
    Url handle;
    std::string out, host;
    // The host is not returned; asking for it makes a URL without one end in nullopt.
    if (!handle.Set(url) || !handle.Get(CURLUPART_HOST, host) || !handle.Get(CURLUPART_URL, out))
        return std::nullopt;
    return out;
}

std::string WithQuery(std::string_view url, std::string_view query)
{
    const size_t hash = url.find('#');
    const std::string_view fragment = hash == std::string_view::npos ? std::string_view() : url.substr(hash);
    std::string_view rest = url.substr(0, hash == std::string_view::npos ? url.size() : hash);
    if (const size_t question = rest.find('?'); question != std::string_view::npos)
        rest = rest.substr(0, question);
    std::string out(rest);
    // Written even when query is empty, so the result then has a bare "?".
    out += '?';
    out += query;
    out += fragment;
    return out;
}

std::string RawQuery(std::string_view url)
{
    const std::string_view rest = url.substr(0, std::min(url.find('#'), url.size()));
    const size_t question = rest.find('?');
    return question == std::string_view::npos ? std::string() : std::string(rest.substr(question + 1));
}

std::string WithoutCredentials(std::string_view url)
{
    Url handle;
    std::string user, password, out;
    if (!handle.Set(url))
        return std::string(url);
    // User and password are looked up separately because either may be present alone.
    const bool hasUser = handle.Get(CURLUPART_USER, user);
    const bool hasPassword = handle.Get(CURLUPART_PASSWORD, password);
    if (!hasUser && !hasPassword)
        return std::string(url);
    // A null text makes libcurl clear the part. The URL is then rebuilt by libcurl, so its
    // spelling may differ from the input, unlike on the paths that return the text itself.
    if (!handle.SetPart(CURLUPART_USER, nullptr) || !handle.SetPart(CURLUPART_PASSWORD, nullptr) ||
        !handle.Get(CURLUPART_URL, out))
        return std::string(url);
    return out;
}

// Meant for one piece of data, not a whole URL: "/" and "&" are escaped as well, and a text
// already escaped is escaped again, "%20" becoming "%2520".
std::string EscapeData(std::string_view utf8)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(utf8.size());
    for (const char c : utf8)
    {
        // char may be signed; unsigned, the shift below gives an index from 0 to 15. The bytes C3
        // A9 of "é" become "%C3%A9".
        const auto byte = uint8_t(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
            byte == '-' || byte == '.' || byte == '_' || byte == '~')
            out += c;
        else
        {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}
} // namespace SkarrowHttp
