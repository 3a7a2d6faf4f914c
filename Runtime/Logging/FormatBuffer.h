#pragma once
// printf-style formatting into a buffer on the caller's stack, for log texts:
//
//   FormatBuffer text("Error joining threads: %d", error);
//   LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeError);
//
// Texts are cut at kFormatBufferSize - 1 = 10,239 characters. Needs no allocation, so it works
// before the memory manager is up and while it reports running out of memory.
#include <cstdarg>
#include <cstddef>

constexpr size_t kFormatBufferSize = 10240;

class FormatBuffer
{
public:
    FormatBuffer() { m_Text[0] = '\0'; }
    explicit FormatBuffer(const char* format, ...) __attribute__((format(printf, 2, 3)));
    FormatBuffer(const FormatBuffer&) = delete;
    FormatBuffer& operator=(const FormatBuffer&) = delete;

    // Replaces the text.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void VFormat(const char* format, va_list args);

    const char* Text() const { return m_Text; }
    // Characters in the text, at most kFormatBufferSize - 1.
    size_t Length() const { return m_Length; }

private:
    size_t m_Length = 0;
    char m_Text[kFormatBufferSize];
};
