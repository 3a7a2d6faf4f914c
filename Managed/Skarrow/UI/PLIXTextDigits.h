#pragma once
// The hexadecimal digits and packed colours of the text markup, as UTF-16 texts for the text
// engine's own strings (PLIXMath's HexDigitValue and PackColor are these; its ToHex2, ToHex6 and
// ToHex8 write the same digits and widths as script strings): a colour tag is
// accepted only when its parsed colour re-encodes to the tag's own digits (upper case), so the
// digit values, the widths and the case here are part of the markup's contract. Reads past the end
// of a text give the value of a non-digit (15).
#include <cstdint>
#include <string>
#include <string_view>
#include "Managed/Skarrow/UI/UIRounding.h"
#include "Runtime/Math/ColorRGBAf.h"

namespace SkarrowPLIXText::PLIXTextDigits
{

// The single-precision value of 1/255.
constexpr float kInverse255 = 0.003921569f;

inline int32_t DigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return 15;
}

// The byte of the two digits at index and index + 1.
inline int32_t ByteAt(std::u16string_view text, int32_t index)
{
    const auto digit = [&](int32_t k)
    { return k >= 0 && size_t(k) < text.size() ? DigitValue(text[size_t(k)]) : 15; };
    return (digit(index) << 4) | digit(index + 1);
}

inline std::u16string HexDigits(uint32_t value, int digits)
{
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    std::u16string out(size_t(digits), u'0');
    for (int k = digits - 1; k >= 0; --k, value >>= 4)
        out[size_t(k)] = kDigits[value & 0xF];
    return out;
}

inline std::u16string Hex2(int32_t value)
{
    return HexDigits(uint32_t(value) & 0xFFu, 2);
}
inline std::u16string Hex6(int32_t value)
{
    return HexDigits(uint32_t(value) & 0xFFFFFFu, 6);
}
inline std::u16string Hex8(int32_t value)
{
    return HexDigits(uint32_t(value), 8);
}

// Red in bits 24..31 down to alpha in 0..7, each channel rounded half to even and neither clamped
// nor masked: a channel above 1 spills into the byte above.
inline int32_t PackColor(const ColorRGBAf& c)
{
    const uint32_t r = uint32_t(SkarrowUIRound::HalfEven(c.r * 255.0f));
    const uint32_t g = uint32_t(SkarrowUIRound::HalfEven(c.g * 255.0f));
    const uint32_t b = uint32_t(SkarrowUIRound::HalfEven(c.b * 255.0f));
    const uint32_t a = uint32_t(SkarrowUIRound::HalfEven(c.a * 255.0f));
    return int32_t((r << 24) | (g << 16) | (b << 8) | a);
}

} // namespace SkarrowPLIXText::PLIXTextDigits
