/*
 * Turns version text into five integers and compares such records field by field. ParseVersion
 * moves one cursor through the text: ParseNumber and SkipSeparator each advance it past what they
 * accept and leave it on a character they refuse, so their calls must keep the order of the text.
 * The engine's own version and its display text are built on first request and kept in function
 * statics, so the returned reference and pointer stay valid between calls.
 */
#include "Runtime/Utilities/Version.h"
#include <cstdint>
#include <cstdio>
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
void ReportUnexpected(const char* expected, char got)
{
    FormatBuffer text("Invalid version provided - %s or end of string expected, got %c", expected, got);
    SK_LOG_ERROR(text.Text());
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A run of decimal digits at *cursor into value; the end of the text gives 0. False (logged) when
// another character stands there or the number does not fit an int32.
bool ParseNumber(const char*& cursor, int32_t& value, const char* text)
{
    if (*cursor == '\0')
    {
        value = 0;
        return true;
    }
    if (!IsDigit(*cursor))
    {
        ReportUnexpected("number digit(0 - 9)", *cursor);
        return false;
    }
    int64_t accumulated = 0;
    while (IsDigit(*cursor))
    {
        accumulated = accumulated * 10 + (*cursor - '0');
        // Checked after each digit, so the next step starts from at most 2147483647 and reaches at
        // most 21474836479, which int64_t holds. On refusal the caller's value is left unwritten.
        SK_REFUSE_IF(accumulated > INT32_MAX, false,
                     "Invalid version provided - number larger than %d in '%s'", INT32_MAX, text);
        ++cursor;
    }
    value = int32_t(accumulated);
    return true;
}

bool SkipSeparator(const char*& cursor)
{
    // The end of the text passes as a separator and the cursor stays on it, so the next
    // ParseNumber gives 0: "5" parses as 5.0.0, final, build 0.
    if (*cursor == '\0')
        return true;
    if (*cursor != '.')
    {
        ReportUnexpected("separator (.)", *cursor);
        return false;
    }
    ++cursor;
    return true;
}

int32_t ClampedDifference(int32_t a, int32_t b)
{
    // Subtracting in 64 bits keeps the sign right: 2147483647 - (-1) would overflow int32_t, but
    // here gives 2147483648 and is clamped to INT32_MAX.
    const int64_t difference = int64_t(a) - int64_t(b);
    if (difference > INT32_MAX)
        return INT32_MAX;
    if (difference < INT32_MIN)
        return INT32_MIN;
    return int32_t(difference);
}
} // namespace

bool ParseVersion(Version& version, const char* text)
{
    version = Version();
    SK_REFUSE_IF(text == nullptr || *text == '\0', false, "Invalid version provided - empty version string");

    const char* cursor = text;
    if (!ParseNumber(cursor, version.major, text))
        return false;
    if (!SkipSeparator(cursor) || !ParseNumber(cursor, version.minor, text))
        return false;
    if (!SkipSeparator(cursor) || !ParseNumber(cursor, version.patch, text))
        return false;

    switch (*cursor)
    {
    case '\0':
        version.releaseType = kVersionFinal;
        return true;
    case 'a':
    case 'A':
        version.releaseType = kVersionAlpha;
        break;
    case 'b':
    case 'B':
        version.releaseType = kVersionBeta;
        break;
    case 'f':
    case 'F':
        version.releaseType = kVersionFinal;
        break;
    case 'p':
    case 'P':
        version.releaseType = kVersionPatch;
        break;
    case 'v':
    case 'V':
        version.releaseType = kVersionVendor;
        break;
    case 'x':
    case 'X':
        version.releaseType = kVersionExperimental;
        // Returns before the build number is read, so build stays 0 and the rest of the text is
        // ignored.
        return true;
    default:
        ReportUnexpected("release type(a|b|f|p|v|x)", *cursor);
        return false;
    }
    // Steps over the release letter. A text that ends there, such as "5.5.1f", gets build 0.
    ++cursor;
    return ParseNumber(cursor, version.build, text);
}

int32_t CompareVersions(const Version& a, const Version& b)
{
    if (a.major != b.major)
        return ClampedDifference(a.major, b.major);
    if (a.minor != b.minor)
        return ClampedDifference(a.minor, b.minor);
    if (a.patch != b.patch)
        return ClampedDifference(a.patch, b.patch);
    if (a.releaseType != b.releaseType)
        return ClampedDifference(a.releaseType, b.releaseType);
    return ClampedDifference(a.build, b.build);
}

const Version& GetEngineVersion()
{
    static const Version engineVersion = []
    {
        Version parsed;
        ParseVersion(parsed, kEngineVersionText);
        return parsed;
    }();
    return engineVersion;
}

#ifndef SKARROW_ENGINE_REVISION
#define SKARROW_ENGINE_REVISION "000000000000"
#endif

const char* GetEngineRevisionText()
{
    // sizeof counts the terminating zero, hence 13 for 12 digits.
    static_assert(sizeof(SKARROW_ENGINE_REVISION) == 13, "the revision has 12 digits");
    return SKARROW_ENGINE_REVISION;
}

const char* GetEngineVersionWithRevisionText()
{
    struct Text
    {
        char chars[64];
    };
    // The struct lets the lambda return the array by value into the static.
    static const Text text = []
    {
        Text built;
        std::snprintf(built.chars, sizeof(built.chars), "%s (%s)", kEngineVersionText, GetEngineRevisionText());
        return built;
    }();
    return text.chars;
}
