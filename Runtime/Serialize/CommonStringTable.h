#pragma once
// The common-string table: a fixed 1051-byte block of 100 zero-terminated names and type names
// that type trees refer to by offset instead of storing them. It is part of the serialized file
// format, so its bytes never change. Lookups are thread-safe and allocate nothing.
#include <cstddef>
#include <cstdint>

namespace CommonStringTable
{
constexpr size_t kByteSize = 1051;
constexpr size_t kStringCount = 100;

// The 1051 bytes of the table.
const char* GetBuffer();

// The table's own copy of the text, or null when the text is not one of the table's strings. A
// pointer that already lies inside the table is returned as it is.
const char* Find(const char* text);

// True when the pointer lies inside the table's bytes.
bool Contains(const void* pointer);

// True when the offset is where one of the table's strings begins.
bool IsStringStart(uint32_t offset);

// The number of the string at an offset (0..99 in offset order), or -1 when none begins there.
int IndexOfOffset(uint32_t offset);
// The offset of string number i (0..99).
uint32_t OffsetOfIndex(int index);
} // namespace CommonStringTable
