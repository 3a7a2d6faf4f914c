/*
 * Converts between bytes and hexadecimal text, one byte to two digits. BytesToHexText sizes the
 * string first and lets BytesToHex write straight into it, while HexToBytes decodes through
 * HexDigitValue and reports by its return value how far it got.
 */
#include "Runtime/Utilities/HexText.h"

namespace
{
constexpr char kHexDigits[] = "0123456789abcdef";

} // namespace

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void BytesToHex(const void* bytes, size_t count, char* out)
{
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < count; ++i)
    {
        out[2 * i] = kHexDigits[p[i] >> 4];
        out[2 * i + 1] = kHexDigits[p[i] & 0x0F];
    }
}

EngineString BytesToHexText(const void* bytes, size_t count)
{
    EngineString text;
    text.Resize(2 * count);
    if (count != 0)
        BytesToHex(bytes, count, &text[0]);
    return text;
}

EngineString BytesToHexString(const uint8_t (&bytes)[16])
{
    return BytesToHexText(bytes, 16);
}

const char* HexToBytes(const char* text, size_t count, uint8_t* out)
{
    if (text == nullptr)
        return text;
    for (size_t i = 0; i < count; ++i)
    {
        const int high = HexDigitValue(text[0]);
        if (high < 0)
            break;
        // Read only once text[0] has proved to be a digit, so it is at worst the terminator.
        const int low = HexDigitValue(text[1]);
        if (low < 0)
            break;
        // "4F" gives 4 and 15, stored as 0x4F.
        out[i] = uint8_t((high << 4) | low);
        text += 2;
    }
    return text;
}
