#pragma once
// Header maps of web requests: a request's own headers, and those of every response received.
// Names are compared without ASCII letter case (CaseInsensitiveLess), so "content-type" and
// "Content-Type" are one entry, and the map runs in case-folded byte order.
//
//   HeaderHelper headers;
//   headers.SetRequestHeader("Content-Type", "text/plain", true);    // 0: set
//   headers.SetRequestHeader("Host", "elsewhere", true);             // 34: a system header
//   headers.ParseHeaders("A: 1\r\nA: 2\r\n");                        // A = "1,2"
//
// Script requests go through SetRequestHeader, which refuses names that are no HTTP token (32),
// values with control characters, unbalanced quotes or comments (33) and the 19 names the system
// sets itself (34, compared with letter case: the script API refuses the other spellings itself).
// SetHeader is the unchecked form the engine uses.
//
// Thread rules: a map is used by one thread at a time (the owner's).
#include <cstddef>
#include <cstdint>
#include <map>
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Memory/StlAllocator.h"

struct CaseInsensitiveLess
{
    // Byte order after folding A-Z to a-z; a proper prefix is less.
    bool operator()(const EngineString& a, const EngineString& b) const;
};

using WebHeaderMap = std::map<EngineString, EngineString, CaseInsensitiveLess,
                              StlAllocator<std::pair<const EngineString, EngineString>, kMemWebRequest>>;

// The names a script may not set, compared exactly.
constexpr size_t kSystemHeaderCount = 19;
extern const char* const kSystemHeaders[kSystemHeaderCount];

// Every byte at least 0x20 and below 0x7F, no space, tab or separator ()<>@,;:\"/[]?={}.
bool IsHeaderToken(const char* name, size_t length);
// A header value: quoted strings (a backslash in them takes the next byte as it is), comments in
// parentheses when allowed, folded lines (CR LF, then a space or tab); every other byte at least 0x20
// and not 0x7F or above. Quotes and comments must be closed at the end.
bool IsHeaderValue(const char* value, size_t length, bool commentsAllowed);

// Whether a header value can go out as one field: no NUL, and every CR or LF part of a folded line
// (CR LF, then a space or tab). Anything else would end the field early and start another.
bool IsTransmittableHeaderValue(const char* value, size_t length);

class HeaderHelper
{
public:
    // The checks above (32, 33, 34), then SetHeader; 0 when set.
    uint32_t SetRequestHeader(const char* name, size_t nameLength, const char* value, size_t valueLength,
                              bool replace);
    uint32_t SetRequestHeader(const char* name, const char* value, bool replace);
    // A new name is inserted; an existing one gets the value (replace) or "," and the value.
    void SetHeader(const char* name, const char* value, bool replace);
    void SetHeader(const char* name, size_t nameLength, const char* value, size_t valueLength, bool replace);
    // The value, or null.
    const EngineString* FindHeader(const char* name) const;
    // Adds the "Name: value" lines of a header block (see the .cpp for the exact rules).
    void ParseHeaders(const char* text);
    // One "Name: value\r\n" line per entry, in map order.
    static EngineString SerializeHeaders(const WebHeaderMap& headers);

    const WebHeaderMap& GetHeaders() const { return m_Headers; }
    size_t GetCount() const { return m_Headers.size(); }
    void Clear() { m_Headers.clear(); }
    // Removes every entry whose name `drop` accepts.
    template <class Predicate> void RemoveHeaders(Predicate drop)
    {
        std::erase_if(m_Headers, [&](const auto& entry) { return drop(entry.first.c_str()); });
    }

private:
    WebHeaderMap m_Headers;
};
