/*
 * Formats printf-style text on the stack through FormatBuffer and copies the result into an engine
 * string; FormatIntoBuffer instead prints straight into the caller's memory.
 */
#include "Runtime/Utilities/StringFormat.h"
#include <cstdio>
#include "Runtime/Logging/FormatBuffer.h"

EngineString VFormat(const char* format, va_list args)
{
    FormatBuffer buffer;
    buffer.VFormat(format, args);
    return EngineString(buffer.Text(), buffer.Length());
}

EngineString Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    EngineString result = VFormat(format, args);
    va_end(args);
    return result;
}

void FormatToLabelledString(EngineString& target, const char* format, ...)
{
    FormatBuffer buffer;
    va_list args;
    va_start(args, format);
    buffer.VFormat(format, args);
    va_end(args);
    // Target changes only after formatting is finished, so an argument may point into target's own
    // text.
    target.assign(buffer.Text(), buffer.Length());
}

int FormatIntoBuffer(char* buffer, size_t size, const char* format, ...)
{
    if (format == nullptr)
    {
        // With size 0 not even the terminator may be written.
        if (size > 0)
            buffer[0] = '\0';
        return 0;
    }
    va_list args;
    va_start(args, format);
    const int result = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    return result;
}
