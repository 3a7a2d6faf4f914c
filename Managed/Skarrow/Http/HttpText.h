#pragma once
// The plain-value side of the game's HTTP layer (Http.decl), usable without the script runtime:
// header-name spelling, comma lists, Content-Type parameters, reason phrases, the binary header
// block, URL pieces and data escaping.
//
// - Texts are UTF-16 as the managed strings hold them.
// - Header names: a spelling table of six names ("ETag", "Content-MD5", "WWW-Authenticate",
//   "X-XSS-Protection", "DNT", "TE"); any other name is canonical when it is upper case at the start
//   and after each "-" and lower case elsewhere.
// - The binary header block: a signed 32-bit entry count, then per entry the name, a signed 32-bit
//   value count and the values; texts are the byte length as a 7-bit variable-length integer and
//   the UTF-8 bytes; integers little-endian.
// - URLs are absolute "scheme://[user[:password]@]host[:port]/path[?query][#fragment]" texts,
//   parsed with libcurl's URL parser.
//
// Thread rules: any thread; no shared state.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace SkarrowHttp
{
// Written between the values of one name when they are joined; splits back at the comma.
inline constexpr char16_t kListSeparator[] = u", ";
// Between a name and its values in a header listing.
inline constexpr char16_t kNameSeparator[] = u": ";

using Text = std::u16string;
using TextPairs = std::vector<std::pair<Text, Text>>;

bool IsWhiteSpace(char16_t c);
std::u16string_view Trim(std::u16string_view text);
// ASCII letters only; the header rules never fold other characters.
char16_t AsciiUpper(char16_t c);
char16_t AsciiLower(char16_t c);
bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b);

bool IsCanonicalHeaderName(std::u16string_view name);
// The spelling table's form, the name itself when canonical, else its canonical form.
Text NormalizeHeaderName(std::u16string_view name);
// The text split at every comma, each piece trimmed; empty pieces are kept ("" gives one).
std::vector<Text> SplitHeaderValues(std::u16string_view text);
Text JoinHeaderValues(const std::vector<Text>& values);
// Whether the header carries the sender's credentials or identity ("Authorization",
// "Proxy-Authorization", the backend's "X-Device-Id" and "X-Account-Token").
bool IsCredentialHeader(std::u16string_view name);

// The Content-Type value as keys and values in first-seen order: first "Content-Type" with the
// trimmed media type, then each ";" parameter (the trimmed text before the first "=" and after it,
// or the whole trimmed piece with an empty value). A later key equal without letter case replaces
// the earlier key's value.
TextPairs ParseContentTypeParameters(std::u16string_view contentType);

// The reason phrase of the listed codes (100, 101, 200-206, 300-305, 307, 400-417, 500-505);
// nullptr for every other code.
const char* ListedReasonPhrase(int32_t code);
// The listed phrase or "HTTP status <code>".
std::string ReasonPhrase(int32_t code);
// The code divided by 100 when that is 1 to 5, else 0.
int32_t StatusClass(int64_t code);
// The text of a response code below 100, the platform's report of an exchange without an HTTP
// answer ("Could not connect to the server (code -1004)"); 0 reads "No answer arrived (code 0)".
std::string NoAnswerText(int64_t code);

// --- Binary header block -------------------------------------------------------------------------

// Raised by HeaderBlockBytes when the input ends before a value is complete or a length is bad.
struct HeaderBlockEnd : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Reads a header block's integers and texts from memory; what a stream reader does for the
// managed form.
class HeaderBlockBytes
{
public:
    HeaderBlockBytes(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    int32_t ReadInt32();
    Text ReadString();
    size_t Position() const { return m_Position; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
};

// Reads one block: add(name, value) for each value in order. A negative or zero count reads no
// entries or values; a count larger than the input ends in the source's end-of-input error after
// the values that were complete.
template <class Source, class Add> void ReadHeaderBlock(Source& source, Add&& add)
{
    const int32_t entries = source.ReadInt32();
    for (int32_t entry = 0; entry < entries; ++entry)
    {
        auto name = source.ReadString();
        const int32_t values = source.ReadInt32();
        for (int32_t value = 0; value < values; ++value)
            add(name, source.ReadString());
    }
}

// The block of the entries, each with its values.
std::string WriteHeaderBlock(const std::vector<std::pair<Text, std::vector<Text>>>& entries);

// --- URLs ----------------------------------------------------------------------------------------

struct UrlParts
{
    std::string scheme; // lower case
    std::string host;   // as written, lower case
    std::string user;   // empty when none
    std::string query;  // without "?", empty when none
    bool hasQuery = false;
};

// False when the text is no absolute URL with a host.
bool ParseUrl(std::string_view url, UrlParts& parts);
// The URL in its normal form; nullopt when it is no absolute URL with a host.
std::optional<std::string> NormalizeUrl(std::string_view url);
// The URL text with its query replaced by `query` (already escaped), before any fragment; the rest
// of the text stays as written.
std::string WithQuery(std::string_view url, std::string_view query);
// The text between the first "?" and the fragment's "#" as written; empty when none.
std::string RawQuery(std::string_view url);
// The URL without user and password; the URL itself when it has none or does not parse.
std::string WithoutCredentials(std::string_view url);
// RFC 3986 data escaping: unreserved characters (letters, digits, "-", ".", "_", "~") stay, every
// other UTF-8 byte becomes "%XX" (upper-case hexadecimal).
std::string EscapeData(std::string_view utf8);
} // namespace SkarrowHttp
