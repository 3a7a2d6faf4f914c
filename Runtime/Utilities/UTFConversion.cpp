/*
 * Converts between UTF-8 and UTF-16 in buffers supplied by the caller. The UTF-8 reader takes the
 * sequence length from the lead byte, checks that the whole sequence is present, validates it and
 * only then decodes it. The UTF-16 writer combines surrogate pairs, picks a length by range and
 * emits only whole characters. Both report how much they wrote through a reference, and neither
 * adds a terminator.
 */
#include "Runtime/Utilities/UTFConversion.h"

namespace
{
constexpr uint32_t kReplacementCharacter = 0xFFFD;

// Trailing bytes that follow a lead byte (0xC0..0xDF: 1 ... 0xFC..0xFF: 5); 0 below 0xC0.
inline int TrailingBytes(uint8_t lead)
{
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    if (lead < 0xF8)
        return 3;
    if (lead < 0xFC)
        return 4;
    return 5;
}

// What the sequence decodes to minus the sum of its raw shifted bytes, per length.
constexpr uint32_t kOffsetsFromUTF8[6] = {0x00000000u, 0x00003080u, 0x000E2080u,
                                          0x03C82080u, 0xFA082080u, 0x82082080u};

bool IsWellFormed(const uint8_t* s, int length)
{
    // Refuses the five- and six-byte forms.
    if (length > 4)
        return false;
    const uint8_t lead = s[0];
    // Trailing bytes, checked from the last one back to the second.
    for (int i = length - 1; i >= 1; --i)
    {
        const uint8_t c = s[i];
        if (c < 0x80 || c > 0xBF)
            return false;
        // The second byte carries the limits that depend on the lead. After E0 or F0 a low value
        // would be overlong (E0 80 80 is just 0), after ED a high one gives a surrogate, and after
        // F4 a high one exceeds U+10FFFF.
        if (i == 1)
        {
            if (lead == 0xE0 && c < 0xA0)
                return false;
            if (lead == 0xED && c >= 0xA0)
                return false;
            if (lead == 0xF0 && c < 0x90)
                return false;
            if (lead == 0xF4 && c >= 0x90)
                return false;
        }
    }
    // Catches a continuation byte in lead position, which TrailingBytes treats as a sequence of
    // length one, and the leads C0 and C1, which could only encode values below 0x80.
    if (lead >= 0x80 && lead < 0xC2)
        return false;
    return lead <= 0xF4;
}
} // namespace

// The capacity of out is not checked: the caller must provide room for count units, the most that
// count bytes can give.
bool ConvertUTF8ToUTF16(const char* bytes, size_t count, UTF16Char* out, size_t& unitCount)
{
    const uint8_t* s = reinterpret_cast<const uint8_t*>(bytes);
    const uint8_t* end = s + count;
    size_t written = 0;
    while (s < end)
    {
        const int trailing = TrailingBytes(*s);
        // Must come before IsWellFormed, which reads all trailing bytes. For a final E2 82, two
        // bytes are left and two must follow the lead, so the loop ends.
        if (size_t(end - s) <= size_t(trailing))
            break; // unfinished sequence at the end of the input
        if (!IsWellFormed(s, trailing + 1))
        {
            unitCount = 0;
            return false;
        }
        uint32_t codePoint = 0;
        for (int i = 0; i <= trailing; ++i)
        {
            // The marker bits are added in and removed together by the offset afterwards: C3 A9
            // gives (0xC3 << 6) + 0xA9 = 0x3169, and minus 0x3080 that is 0xE9.
            codePoint += *s++;
            if (i < trailing)
                codePoint <<= 6;
        }
        codePoint -= kOffsetsFromUTF8[trailing];
        if (codePoint > 0xFFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            codePoint = kReplacementCharacter;
        out[written++] = UTF16Char(codePoint);
    }
    unitCount = written;
    return true;
}

bool ConvertUTF16ToUTF8(const UTF16Char* units, size_t count, char* out, size_t outCapacity,
                        size_t& byteCount)
{
    size_t written = 0;
    for (size_t i = 0; i < count;)
    {
        uint32_t codePoint = units[i];
        size_t consumed = 1;
        // The index test comes before units[i + 1] is read. A surrogate without its partner falls
        // through and is encoded as three bytes.
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF)
        {
            // Each half holds ten bits: D83D DE00 gives 0xF400 + 0x200 + 0x10000 = 0x1F600.
            codePoint = ((codePoint - 0xD800) << 10) + (units[i + 1] - 0xDC00) + 0x10000;
            consumed = 2;
        }

        size_t length;
        uint8_t leadMark;
        if (codePoint < 0x80)
        {
            length = 1;
            leadMark = 0x00;
        }
        else if (codePoint < 0x800)
        {
            length = 2;
            leadMark = 0xC0;
        }
        else if (codePoint < 0x10000)
        {
            length = 3;
            leadMark = 0xE0;
        }
        else
        {
            length = 4;
            leadMark = 0xF0;
        }
        // Checked for the whole character before any byte is written, so the output never ends
        // inside a sequence. The function still returns true; a caller can notice the cut only
        // from the sizes.
        if (written + length > outCapacity)
            break;
        // Fills from the last byte back, six bits at a time, leaving the top bits for the lead:
        // 0x20AC gives AC, then 82, and the remaining 2 makes E2.
        for (size_t k = length - 1; k > 0; --k)
        {
            out[written + k] = char(0x80 | (codePoint & 0x3F));
            codePoint >>= 6;
        }
        out[written] = char(leadMark | codePoint);
        written += length;
        i += consumed;
    }
    byteCount = written;
    return true;
}
