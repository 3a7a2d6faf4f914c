#pragma once
// printf-style formatting into engine strings. The text is printed into a 10,240-byte buffer on
// the stack (the one the log uses, FormatBuffer) and cut at 10,239 characters.
//
//   EngineString s = Format("%d of %d", done, total);
#include <cstdarg>
#include <cstddef>
#include "Runtime/Memory/EngineString.h"

EngineString VFormat(const char* format, va_list args);
EngineString Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same into target, which keeps its memory label.
void FormatToLabelledString(EngineString& target, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// The C library's bounded print: at most size - 1 characters and a terminator (nothing when size
// is 0). Returns the length the full text would have, or a negative value on an encoding error.
int FormatIntoBuffer(char* buffer, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
