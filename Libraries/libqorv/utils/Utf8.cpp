/*
 * Validates, decodes and encodes one UTF-8 sequence per call, without any state between calls.
 * Validate and Decode move the caller's position, so a loop over a text simply calls them again.
 * Validate is bounded by an end pointer, while Decode is given none and relies on a terminating
 * zero or on an earlier successful Validate.
 */
#include "Libraries/libqorv/utils/Utf8.h"

namespace qorv::utils
{
namespace
{
inline bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}
} // namespace

Utf8ValidationResult Utf8::Validate(const char*& position, const char* end)
{
    // Read as unsigned because char may be signed, and a byte such as 0xE2 would then be negative
    // and pass the test for ASCII.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(position);
    const unsigned char* e = reinterpret_cast<const unsigned char*>(end);
    if (p >= e)
        return kUtf8Truncated;

    unsigned char lead = p[0];
    if (lead < 0x80)
    {
        position += 1;
        return kUtf8Valid;
    }

    int length;
    uint32_t codePoint;
    uint32_t smallest; // the least code point that needs this many bytes
    if ((lead & 0xE0) == 0xC0)
    {
        length = 2;
        codePoint = lead & 0x1F;
        smallest = 0x80;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        length = 3;
        codePoint = lead & 0x0F;
        smallest = 0x800;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        length = 4;
        codePoint = lead & 0x07;
        smallest = 0x10000;
    }
    else
        return kUtf8InvalidLead;

    for (int i = 1; i < length; ++i)
    {
        // Checked before each read and ahead of the continuation test, so a sequence cut short by
        // the end counts as truncated only if the bytes before the cut were good.
        if (p + i >= e)
            return kUtf8Truncated;
        if (!IsContinuation(p[i]))
            return kUtf8InvalidContinuation;
        // E2 82 AC builds up as 0x2, then 0x82, then 0x20AC.
        codePoint = (codePoint << 6) | (p[i] & 0x3F);
    }

    // C0 80 yields 0, which is below 0x80 and fits in one byte. ED A0 80 passes this test but
    // yields 0xD800, which the next one refuses.
    if (codePoint < smallest)
        return kUtf8Overlong;
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return kUtf8OutOfRange;

    position += length;
    return kUtf8Valid;
}

uint32_t Utf8::Decode(const char*& position)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(position);
    unsigned char lead = p[0];
    int length;
    uint32_t codePoint;
    if (lead < 0x80)
        return static_cast<uint32_t>(*position++);
    if ((lead & 0xE0) == 0xC0)
    {
        length = 2;
        codePoint = lead & 0x1F;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        length = 3;
        codePoint = lead & 0x0F;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        length = 4;
        codePoint = lead & 0x07;
    }
    else
    {
        position += 1;
        return lead;
    }

    for (int i = 1; i < length; ++i)
    {
        // For E2 82 00 the zero is found at the third byte, so 0xE2 is returned and the position
        // moves by one. The following call then returns 0x82 on its own.
        if (p[i] == 0)
        {
            // The text ends inside the sequence: give the lead byte back on its own.
            position += 1;
            return lead;
        }
        codePoint = (codePoint << 6) | (p[i] & 0x3F);
    }
    position += length;
    return codePoint;
}

void Utf8::Append(uint32_t codePoint, std::string& text)
{
    // Surrogates are not replaced: 0xD83D is written as ED A0 BD, which is how Utf16ToUtf8 keeps a
    // lone unit.
    if (codePoint > 0x10FFFF)
        codePoint = 0xFFFD;
    if (codePoint < 0x80)
        text.push_back(static_cast<char>(codePoint));
    else if (codePoint < 0x800)
    {
        text.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        text.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
    else if (codePoint < 0x10000)
    {
        // U+20AC is written as E2 82 AC: the top four bits, then two groups of six.
        text.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        text.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
    else
    {
        text.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        text.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}
} // namespace qorv::utils
