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
// The table's copy of the common string of exactly the `length` bytes at `text` (which need not be
// terminated), or null (also for bytes holding a 0). Looked up by content alone.
const char* Find(const char* text, size_t length);

// The table's bytes, in constant data.
struct Bytes
{
    char bytes[kByteSize];
    constexpr char& operator[](size_t i) { return bytes[i]; }
    constexpr const char* data() const { return bytes; }
};
extern const Bytes kBytes;

// True when the pointer lies inside the table's bytes. Inline: every copy and release of a
// SharedString asks it.
inline bool Contains(const void* pointer)
{
    return reinterpret_cast<uintptr_t>(pointer) - reinterpret_cast<uintptr_t>(kBytes.bytes) < kByteSize;
}

// The longest common string's length.
constexpr size_t kLongestString = 32;
// masks[n], bit (b & 63): some common string of n bytes starts with a byte whose low six bits are
// those of b.
struct FirstBytesByLength
{
    uint64_t masks[kLongestString + 1];
};
extern const FirstBytesByLength kFirstBytesByLength;

// False when no common string is the `length` bytes (1 or more) at `text`: what Find then answers
// is known without a call. True does not mean that one is.
inline bool MayBeCommon(const char* text, size_t length)
{
    return length <= kLongestString &&
           ((kFirstBytesByLength.masks[length] >> (static_cast<unsigned char>(text[0]) & 63u)) & 1u) != 0;
}

// True when the offset is where one of the table's strings begins.
bool IsStringStart(uint32_t offset);

// The number of the string at an offset (0..99 in offset order), or -1 when none begins there.
int IndexOfOffset(uint32_t offset);
// The offset of string number i (0..99).
uint32_t OffsetOfIndex(int index);
} // namespace CommonStringTable
