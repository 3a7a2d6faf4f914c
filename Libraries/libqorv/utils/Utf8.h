#pragma once
// One UTF-8 sequence at a time: validation with the kind of fault, decoding and encoding.
// Native text handed to the runtime (names, paths, file contents) is validated before it
// becomes managed text.
#include <cstdint>
#include <string>

namespace qorv::utils
{
enum Utf8ValidationResult : int32_t
{
    kUtf8Valid = 0,
    kUtf8Truncated = 1,           // the input ends inside the sequence
    kUtf8InvalidLead = 2,         // a continuation byte or 0xF8..0xFF where a sequence starts
    kUtf8InvalidContinuation = 3, // a byte that should continue the sequence is not 10xxxxxx
    kUtf8Overlong = 4,            // the code point fits in fewer bytes
    kUtf8OutOfRange = 5,          // above U+10FFFF, or a surrogate U+D800..U+DFFF
};

class Utf8
{
public:
    // Checks the sequence starting at position, never reading at or past end. On success the
    // position moves past the sequence; on any fault it stays at the start of the sequence.
    static Utf8ValidationResult Validate(const char*& position, const char* end);

    // Decodes without validating: the lead byte decides the length and the continuation bytes'
    // low six bits are taken as they are; any other lead byte is returned as its own value.
    // A zero byte is never taken as a continuation byte, so decoding zero-terminated text never
    // runs past its terminator.
    static uint32_t Decode(const char*& position);

    // Appends the code point in 1 to 4 bytes. A value above U+10FFFF appends U+FFFD.
    static void Append(uint32_t codePoint, std::string& text);
};
} // namespace qorv::utils
