#pragma once
// EngineString: the engine's 8-bit text string, always terminated by a 0 byte. Up to 15 characters
// live inside the object and never touch the heap; longer texts live in a heap buffer allocated
// under the string's memory label (kMemString by default). A string can also refer to characters it
// does not own (AssignExternal); it never frees them and makes its own copy before any change.
//
//   EngineString name("Player", kMemBaseObject);
//   name += " (Clone)";            // appending doubles the capacity: few reallocations
//   name.Replace(0, 0, name.c_str() + 7, 7);   // "(Clone)Player (Clone)": a part of itself as source
//
// Lengths are at most kMaxLength (2^31 - 1, the largest count a serialized array holds). A change
// that would exceed it, a position past the end, or memory that cannot be had is logged as an error
// and leaves the string as it was: Reserve, Resize, Replace and AssignExternal then return false;
// constructors and the operations returning the string throw std::length_error, std::out_of_range
// or std::bad_alloc. Not thread-safe.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include "Runtime/Memory/MemoryLabels.h"

class EngineString
{
public:
    static constexpr size_t npos = static_cast<size_t>(-1);
    static constexpr size_t kInlineCapacity = 15;
    static constexpr size_t kMaxLength = 0x7FFFFFFF;

    EngineString() noexcept : EngineString(kMemString) {}
    explicit EngineString(MemLabelId label) noexcept : m_Data(nullptr), m_Length(0), m_Label(label)
    {
        m_Storage[0] = 0;
    }
    // A null text gives an empty string. Note: the second argument is a label, not a length (use the
    // three-argument form for a length).
    EngineString(const char* text, MemLabelId label = kMemString)
        : EngineString(text, text != nullptr ? std::strlen(text) : 0, label)
    {
    }
    EngineString(const char* chars, size_t length, MemLabelId label = kMemString) : EngineString(label)
    {
        if (length <= kInlineCapacity && chars != nullptr)
        {
            std::memcpy(m_Storage, chars, length);
            m_Storage[length] = 0;
            m_Length = static_cast<uint32_t>(length);
        }
        else
        {
            AssignOrThrow(chars, length);
        }
    }
    // The copy has the source's label and characters of its own (also when the source is external).
    EngineString(const EngineString& other) : EngineString(other.c_str(), other.m_Length, other.m_Label) {}
    EngineString(const EngineString& other, MemLabelId label)
        : EngineString(other.c_str(), other.m_Length, label)
    {
    }
    // Takes the buffer (owned or external) and the label; `other` is left empty.
    EngineString(EngineString&& other) noexcept;
    ~EngineString() { ReleaseOwnedBuffer(); }

    // Copies the characters; the string keeps its own label.
    EngineString& operator=(const EngineString& other);
    // Takes `other`'s buffer when it was allocated under this string's label or is external; a buffer
    // under another label is copied instead, so a temporary-label block never ends up in a long-lived
    // string.
    EngineString& operator=(EngineString&& other);
    EngineString& operator=(const char* text) { return assign(text); }

    // Refers to `length` characters owned by somebody else, which must stay alive and unchanged while
    // referred to; chars[length] must be readable. Characters not followed by a 0 byte are copied
    // instead, so that c_str() stays terminated.
    bool AssignExternal(const char* chars, size_t length);

    // --- Access ---
    const char* c_str() const noexcept { return m_Data != nullptr ? m_Data : m_Storage; }
    const char* data() const noexcept { return c_str(); }
    size_t size() const noexcept { return m_Length; }
    size_t length() const noexcept { return m_Length; }
    bool empty() const noexcept { return m_Length == 0; }
    // Characters that fit without reallocating: 15 inline, the buffer's capacity when owned, the length
    // when external.
    size_t capacity() const noexcept
    {
        if (m_Data == nullptr)
            return kInlineCapacity;
        uint32_t stored = HeapCapacity();
        return stored != 0 ? stored : m_Length;
    }
    bool is_external() const noexcept { return m_Data != nullptr && HeapCapacity() == 0; }
    MemLabelId get_memory_label() const noexcept { return m_Label; }

    char operator[](size_t i) const noexcept { return c_str()[i]; }
    // Writable access to an external string first makes its own copy (throws std::bad_alloc when that
    // memory cannot be had).
    char& operator[](size_t i);
    const char* begin() const noexcept { return c_str(); }
    const char* end() const noexcept { return c_str() + m_Length; }

    // --- Capacity and length ---

    // Makes room for n characters when n is at least the current capacity (an external string is
    // thereby given its own copy).
    bool Reserve(size_t n);
    // Makes the length n. Growth goes to 2 x capacity when that is enough and `growByDoubling` is set,
    // otherwise to n; the added characters are 0.
    bool Resize(size_t n, bool growByDoubling = true);
    // Moves the characters to the smallest storage that holds them (back inline up to 15).
    bool ShrinkToFit();

    // --- Editing ---

    // Replaces up to `count` characters at `position` (count is cut at the end) with `sourceLength`
    // characters from `source`, which may lie inside this string. A null source inserts 0 bytes.
    bool Replace(size_t position, size_t count, const char* source, size_t sourceLength);

    EngineString& assign(const char* text) { return assign(text, text != nullptr ? std::strlen(text) : 0); }
    EngineString& assign(const char* chars, size_t length)
    {
        AssignOrThrow(chars, length);
        return *this;
    }
    EngineString& assign(const EngineString& other) { return *this = other; }

    EngineString& append(const char* text) { return append(text, text != nullptr ? std::strlen(text) : 0); }
    EngineString& append(const char* chars, size_t length)
    {
        // Fast path: room left in owned or inline storage. memmove because the characters may be
        // this string's own.
        uint32_t room = static_cast<uint32_t>(capacity()) - m_Length;
        if (length <= room && !is_external() && chars != nullptr)
        {
            char* buffer = MutableBuffer();
            std::memmove(buffer + m_Length, chars, length);
            m_Length += static_cast<uint32_t>(length);
            buffer[m_Length] = 0;
            return *this;
        }
        AppendOrThrow(chars, length);
        return *this;
    }
    EngineString& append(const EngineString& other) { return append(other.c_str(), other.m_Length); }
    void push_back(char c) { append(&c, 1); }
    EngineString& operator+=(const EngineString& other) { return append(other); }
    EngineString& operator+=(const char* text) { return append(text); }
    EngineString& operator+=(char c) { return append(&c, 1); }

    // Empties the string; owned storage is kept, an external reference is dropped.
    void clear() noexcept;

    void swap(EngineString& other) noexcept;

    // --- Queries ---

    // <0, 0 or >0 as this string sorts before, equal to or after the other (bytes compared unsigned).
    int compare(const EngineString& other) const noexcept { return compare(other.c_str(), other.m_Length); }
    int compare(const char* text) const noexcept
    {
        return compare(text, text != nullptr ? std::strlen(text) : 0);
    }
    int compare(const char* chars, size_t length) const noexcept;

    // Position of the first occurrence at or after `position`, or npos.
    size_t find(const char* chars, size_t position, size_t length) const noexcept;
    size_t find(const char* text, size_t position = 0) const noexcept
    {
        return find(text, position, text != nullptr ? std::strlen(text) : 0);
    }
    size_t find(const EngineString& other, size_t position = 0) const noexcept
    {
        return find(other.c_str(), position, other.m_Length);
    }
    size_t find(char c, size_t position = 0) const noexcept;

    // Up to `count` characters from `position`, under this string's label. A position past the end
    // throws std::out_of_range.
    EngineString substr(size_t position = 0, size_t count = npos) const;

    friend bool operator==(const EngineString& a, const EngineString& b) noexcept
    {
        return a.m_Length == b.m_Length && std::memcmp(a.c_str(), b.c_str(), a.m_Length) == 0;
    }
    friend bool operator==(const EngineString& a, const char* b) noexcept { return a.compare(b) == 0; }
    friend std::strong_ordering operator<=>(const EngineString& a, const EngineString& b) noexcept
    {
        return a.compare(b) <=> 0;
    }
    friend std::strong_ordering operator<=>(const EngineString& a, const char* b) noexcept
    {
        return a.compare(b) <=> 0;
    }

private:
    // While data is set, the first 32-bit word of the storage is the heap buffer's capacity
    // (0: external characters).
    uint32_t HeapCapacity() const noexcept
    {
        uint32_t value;
        std::memcpy(&value, m_Storage, sizeof(value));
        return value;
    }
    void SetHeapCapacity(size_t n) noexcept
    {
        uint32_t value = static_cast<uint32_t>(n);
        std::memcpy(m_Storage, &value, sizeof(value));
    }
    // Only for strings that are not external.
    char* MutableBuffer() noexcept { return m_Data != nullptr ? m_Data : m_Storage; }

    // Why an edit was refused (already logged); the throwing operations pick their exception by it.
    enum class Status : uint8_t
    {
        kOk,
        kTooLong,
        kPastEnd,
        kOutOfMemory,
    };
    [[noreturn]] static void ThrowFor(Status status);
    static Status ReportTooLong(size_t length);
    static Status ReportOutOfMemory(size_t bytes, MemLabelId label);
    static Status ReportPastEnd(size_t position, size_t length);

    Status SetCapacity(size_t n);
    Status MakeOwned() { return SetCapacity(m_Length); }
    Status ResizeUninitialized(size_t n, bool growByDoubling);
    Status ReplaceChars(size_t position, size_t count, const char* source, size_t sourceLength);
    Status ReplaceFromOutside(size_t position, size_t count, const char* source, size_t sourceLength);
    Status AssignChars(const char* chars, size_t length);
    bool OverlapsOwnStorage(const char* chars, size_t length) const noexcept;
    void ReleaseOwnedBuffer() noexcept;
    void AssignOrThrow(const char* chars, size_t length);
    void AppendOrThrow(const char* chars, size_t length);

    char* m_Data; // heap buffer (owned or external), null while inline
    alignas(uint32_t) char m_Storage[16];
    uint32_t m_Length;
    MemLabelId m_Label;
};

EngineString operator+(const EngineString& a, const EngineString& b);
EngineString operator+(const EngineString& a, const char* b);
