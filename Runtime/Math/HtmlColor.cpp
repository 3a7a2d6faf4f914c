/*
 * Turns markup colour text into a ColorRGBA32. A leading '#' selects the hex branch, which checks
 * the length and every digit before it assembles bytes; other text is compared with the name
 * table. The output is written once up front as the fallback and again only on success.
 */
#include "Runtime/Math/HtmlColor.h"
#include "Runtime/Utilities/HexText.h"

namespace
{
struct NamedColor
{
    const char* name;
    uint32_t rgba; // 0xRRGGBBAA
};

// Searched in this order; the first match wins.
const NamedColor kNamedColors[] = {
    {"red", 0xff0000ff},       {"cyan", 0x00ffffff},    {"blue", 0x0000ffff},   {"darkblue", 0x0000a0ff},
    {"lightblue", 0xadd8e6ff}, {"purple", 0x800080ff},  {"yellow", 0xffff00ff}, {"lime", 0x00ff00ff},
    {"fuchsia", 0xff00ffff},   {"white", 0xffffffff},   {"silver", 0xc0c0c0ff}, {"grey", 0x808080ff},
    {"black", 0x000000ff},     {"orange", 0xffa500ff},  {"brown", 0xa52a2aff},  {"maroon", 0x800000ff},
    {"green", 0x008000ff},     {"olive", 0x808000ff},   {"navy", 0x000080ff},   {"teal", 0x008080ff},
    {"aqua", 0x00ffffff},      {"magenta", 0xff00ffff},
};

char ToLowerAscii(char c)
{
    // Only A to Z change, so bytes outside ASCII have to match exactly and the locale plays no
    // part.
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ToLowerAscii(a[i]) != ToLowerAscii(b[i]))
            return false;
    return true;
}

} // namespace

bool ParseHtmlColor(std::string_view text, ColorRGBA32& out)
{
    // Written before any check, so each failing return below leaves white behind.
    out = ColorRGBA32(0xFF, 0xFF, 0xFF, 0xFF);

    // Empty text also takes this branch and fails there, because no table name has length zero.
    if (text.empty() || text[0] != '#')
    {
        for (const NamedColor& named : kNamedColors)
        {
            if (EqualsIgnoreAsciiCase(text, named.name))
            {
                // Each cast keeps the low byte of its shift: orange, 0xffa500ff, gives 255, 165,
                // 0, 255.
                out = ColorRGBA32(uint8_t(named.rgba >> 24), uint8_t(named.rgba >> 16),
                                  uint8_t(named.rgba >> 8), uint8_t(named.rgba));
                return true;
            }
        }
        return false;
    }

    // The upper limit also protects values: nine characters less the '#' fill its eight slots
    // exactly.
    if (text.size() < 2 || text.size() > 9)
        return false;
    const std::string_view digits = text.substr(1);
    int values[8];
    for (size_t i = 0; i < digits.size(); ++i)
    {
        values[i] = HexDigitValue(digits[i]);
        if (values[i] < 0)
            return false;
    }

    // Alpha keeps this 0xFF when the text has three or six digits.
    uint8_t bytes[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    switch (digits.size())
    {
    case 3:
    case 4:
        // Short form: every digit doubled (#F80 reads as #FF8800).
        for (size_t i = 0; i < digits.size(); ++i)
            bytes[i] = uint8_t(values[i] * 16 + values[i]);
        break;
    case 6:
    case 8:
        for (size_t i = 0; i < digits.size() / 2; ++i)
            bytes[i] = uint8_t(values[2 * i] * 16 + values[2 * i + 1]);
        break;
    // One, two, five or seven digits end here, even if all are valid hex.
    default:
        return false;
    }
    out = ColorRGBA32(bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
}
