/*
 * Compares and case-converts text byte by byte, without any locale. The ordering and prefix
 * functions first turn null into an empty text, so their loops can read a first byte
 * unconditionally. Case-insensitive forms fold both sides through LowerByte, and the suffix tests
 * work from lengths instead of searching for a terminator.
 */
#include "Runtime/Utilities/StringCompare.h"
#include <cstring>

namespace
{
inline const char* OrEmpty(const char* s)
{
    return s ? s : "";
}
inline int LowerByte(char c)
{
    // Without the unsigned cast, bytes of 128 and above would be negative where char is signed and
    // sort before ASCII.
    return static_cast<unsigned char>(ToLowerASCII(c));
}
} // namespace

int StrCmp(const char* a, const char* b)
{
    a = OrEmpty(a);
    b = OrEmpty(b);
    // Testing only a for the end is enough: if b ends first, its zero differs from *a and stops
    // the loop.
    while (*a != 0 && *a == *b)
    {
        ++a;
        ++b;
    }
    // "abc" against "abd" gives 99 - 100 = -1.
    return int(static_cast<unsigned char>(*a)) - int(static_cast<unsigned char>(*b));
}

int StrICmp(const char* a, const char* b)
{
    a = OrEmpty(a);
    b = OrEmpty(b);
    while (*a != 0 && LowerByte(*a) == LowerByte(*b))
    {
        ++a;
        ++b;
    }
    return LowerByte(*a) - LowerByte(*b);
}

int StrNICmp(const char* a, const char* b, size_t n)
{
    a = OrEmpty(a);
    b = OrEmpty(b);
    for (size_t i = 0; i < n; ++i)
    {
        const int ca = LowerByte(a[i]);
        const int cb = LowerByte(b[i]);
        if (ca != cb)
            return ca - cb;
        // The bytes are equal here, so zero means both texts ended; going on would read past their
        // terminators.
        if (ca == 0)
            break;
    }
    return 0;
}

bool BeginsWith(const char* text, const char* prefix)
{
    text = OrEmpty(text);
    prefix = OrEmpty(prefix);
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool BeginsWithCaseInsensitive(const char* text, const char* prefix)
{
    text = OrEmpty(text);
    prefix = OrEmpty(prefix);
    return StrNICmp(text, prefix, std::strlen(prefix)) == 0;
}

bool EndsWith(const char* text, size_t length, const char* suffix, size_t suffixLength)
{
    if (length < suffixLength)
        return false;
    if (suffixLength == 0)
        return true;
    return std::memcmp(text + length - suffixLength, suffix, suffixLength) == 0;
}

bool EndsWithCaseInsensitive(const char* text, size_t length, const char* suffix, size_t suffixLength)
{
    if (length < suffixLength)
        return false;
    const char* tail = text + length - suffixLength;
    for (size_t i = 0; i < suffixLength; ++i)
        if (LowerByte(tail[i]) != LowerByte(suffix[i]))
            return false;
    return true;
}

void ToLowerASCIIInPlace(char* text)
{
    for (; text && *text; ++text)
        *text = ToLowerASCII(*text);
}

void ToUpperASCIIInPlace(char* text)
{
    for (; text && *text; ++text)
        *text = ToUpperASCII(*text);
}
