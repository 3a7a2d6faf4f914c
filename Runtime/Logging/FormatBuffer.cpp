/*
 * Formats printf-style text into a fixed member array: the constructor and Format wrap their
 * arguments in a va_list for VFormat, which replaces text and length.
 */
#include "Runtime/Logging/FormatBuffer.h"
#include <cstdio>

FormatBuffer::FormatBuffer(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    VFormat(format, args);
    va_end(args);
}

void FormatBuffer::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    VFormat(format, args);
    va_end(args);
}

void FormatBuffer::VFormat(const char* format, va_list args)
{
    const int wanted = vsnprintf(m_Text, kFormatBufferSize, format ? format : "", args);
    if (wanted < 0)
    {
        // An encoding error: nothing usable was written.
        m_Text[0] = '\0';
        m_Length = 0;
        return;
    }
    // vsnprintf returns the length the uncut text needs: 20,000 wanted characters give a length of
    // 10,239.
    m_Length = size_t(wanted) < kFormatBufferSize ? size_t(wanted) : kFormatBufferSize - 1;
}
