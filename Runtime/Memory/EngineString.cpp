/*
 * Keeps a character string in one of three states and moves it between them. With m_Data null the
 * characters sit inside the object in m_Storage; with m_Data set, a recorded heap capacity above
 * zero means an owned buffer, and zero means borrowed external characters. Edits go through
 * ReplaceChars, which checks ranges and copies sources that overlap the string, then
 * ReplaceFromOutside, ResizeUninitialized and SetCapacity, where storage changes. Failures travel
 * back as a Status, which becomes false in the bool methods and an exception in the operators.
 * Owned buffers are freed with m_Label, so buffer and label must stay matched.
 */
#include "Runtime/Memory/EngineString.h"
#include <cstdio>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <utility>
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"

namespace
{
// Heap buffers hold the characters and the terminator.
constexpr size_t kBufferAlignment = 16;
// Self-referencing sources shorter than this are copied on the stack, longer ones to temporary memory.
constexpr size_t kStackCopyLimit = 2000;

char* AllocateBuffer(size_t capacity, MemLabelId label)
{
    void* buffer =
        AllocateWithLabel(capacity + 1, kBufferAlignment, label, kAllocateOptionNone, __FILE__, __LINE__);
    return static_cast<char*>(buffer);
}
} // namespace

EngineString::Status EngineString::ReportTooLong(size_t length)
{
    SK_REFUSE(Status::kTooLong, "EngineString cannot hold %zu characters (limit %zu)", length,
              EngineString::kMaxLength);
}

EngineString::Status EngineString::ReportOutOfMemory(size_t bytes, MemLabelId label)
{
    // A fixed stack array holds the message, so reporting a failed allocation does not ask for
    // another string buffer; snprintf cuts longer text to 127 characters and a terminator.
    char text[128];
    snprintf(text, sizeof(text), "EngineString could not allocate %zu bytes (memory label %s)", bytes,
             GetMemoryLabelName(label));
    SK_LOG_ERROR(text);
    return Status::kOutOfMemory;
}

EngineString::Status EngineString::ReportPastEnd(size_t position, size_t length)
{
    SK_REFUSE(Status::kPastEnd, "EngineString position %zu is past the end of a string of %zu characters",
              position, length);
}

// Turns a failed Status into the matching standard exception. The default branch covers
// kOutOfMemory but would also throw for kOk, so callers test the status first.
void EngineString::ThrowFor(Status status)
{
    switch (status)
    {
    case Status::kTooLong:
        throw std::length_error("EngineString length limit exceeded");
    case Status::kPastEnd:
        throw std::out_of_range("EngineString position past the end");
    default:
        throw std::bad_alloc();
    }
}

EngineString::EngineString(EngineString&& other) noexcept
    : m_Data(other.m_Data), m_Length(other.m_Length), m_Label(other.m_Label)
{
    // The whole array is copied whatever the state, since it holds either the inline characters or
    // what belongs to a heap buffer, its capacity. Clearing the source's m_Data afterwards leaves
    // one owner.
    std::memcpy(m_Storage, other.m_Storage, sizeof(m_Storage));
    other.m_Data = nullptr;
    other.m_Length = 0;
    other.m_Storage[0] = 0;
}

EngineString& EngineString::operator=(const EngineString& other)
{
    if (this != &other)
        AssignOrThrow(other.c_str(), other.m_Length);
    return *this;
}

EngineString& EngineString::operator=(EngineString&& other)
{
    if (this == &other)
        return *this;
    // This string keeps its own label, and that label is later used to free the buffer, so an
    // owned buffer is taken over when both labels agree. External characters are not freed, so
    // their label does not matter. Inline characters, or a buffer under another label, are copied
    // and the source stays as it was.
    bool adoptable = other.m_Data != nullptr && (other.m_Label == m_Label || other.is_external());
    if (!adoptable)
    {
        AssignOrThrow(other.c_str(), other.m_Length);
        return *this;
    }
    // The old buffer goes first, because the test for ownership reads the capacity that the copy
    // of m_Storage below replaces.
    ReleaseOwnedBuffer();
    m_Data = other.m_Data;
    m_Length = other.m_Length;
    std::memcpy(m_Storage, other.m_Storage, sizeof(m_Storage));
    other.m_Data = nullptr;
    other.m_Length = 0;
    other.m_Storage[0] = 0;
    return *this;
}

bool EngineString::AssignExternal(const char* chars, size_t length)
{
    if (chars == nullptr)
    {
        clear();
        return true;
    }
    // The report function logs and returns kTooLong, so the comparison yields false.
    if (length > kMaxLength)
        return ReportTooLong(length) == Status::kOk;
    // Reads one character past the given length, so length + 1 bytes must be readable. Without a
    // terminator there the characters cannot serve as a C string in place, and they are copied
    // instead.
    if (chars[length] != 0)
        return AssignChars(chars, length) == Status::kOk;
    ReleaseOwnedBuffer();
    // Never written through: every change first makes an owned copy.
    m_Data = const_cast<char*>(chars);
    // Capacity zero is the mark of external characters; it keeps ReleaseOwnedBuffer from freeing
    // them.
    SetHeapCapacity(0);
    m_Length = static_cast<uint32_t>(length);
    return true;
}

// The returned reference can be written through, so borrowed characters are copied first, even if
// the caller just reads. The index is not checked, and a later change of capacity can leave the
// reference dangling.
char& EngineString::operator[](size_t i)
{
    if (is_external())
    {
        Status status = MakeOwned();
        if (status != Status::kOk)
            ThrowFor(status);
    }
    return MutableBuffer()[i];
}

bool EngineString::Reserve(size_t n)
{
    if (n > kMaxLength)
        return ReportTooLong(n) == Status::kOk;
    if (n >= capacity())
        return SetCapacity(n) == Status::kOk;
    return true;
}

bool EngineString::Resize(size_t n, bool growByDoubling)
{
    // Saved first because ResizeUninitialized overwrites m_Length. Growing from 3 to 6 then zeroes
    // indices 3 to 5, while the terminator at 6 is already written.
    size_t oldLength = m_Length;
    if (ResizeUninitialized(n, growByDoubling) != Status::kOk)
        return false;
    if (n > oldLength)
        std::memset(MutableBuffer() + oldLength, 0, n - oldLength);
    return true;
}

bool EngineString::ShrinkToFit()
{
    // External characters have no owned capacity to give back. Otherwise an owned buffer is cut to
    // the exact length, or dropped if the characters fit inline.
    return is_external() || SetCapacity(m_Length) == Status::kOk;
}

bool EngineString::Replace(size_t position, size_t count, const char* source, size_t sourceLength)
{
    return ReplaceChars(position, count, source, sourceLength) == Status::kOk;
}

// Moves the characters to storage of capacity n; n below the length is taken as the length, so the
// characters are never cut.
EngineString::Status EngineString::SetCapacity(size_t n)
{
    if (n > kMaxLength)
        return ReportTooLong(n);
    if (n < m_Length)
        n = m_Length;

    if (m_Data == nullptr)
    {
        if (n <= kInlineCapacity)
            return Status::kOk;
        char* buffer = AllocateBuffer(n, m_Label);
        if (buffer == nullptr)
            return ReportOutOfMemory(n + 1, m_Label);
        // The characters leave m_Storage before SetHeapCapacity records the new capacity; the
        // extra byte is the terminator.
        std::memcpy(buffer, m_Storage, m_Length + 1);
        m_Data = buffer;
        SetHeapCapacity(n);
        return Status::kOk;
    }

    uint32_t stored = HeapCapacity();
    // Owned buffers are made just for capacities above kInlineCapacity, so an owned one never
    // records zero.
    if (stored != 0)
    {
        if (n > kInlineCapacity)
        {
            if (n == stored)
                return Status::kOk;
            void* buffer = ReallocateWithLabel(m_Data, n + 1, kBufferAlignment, m_Label, kAllocateOptionNone,
                                               __FILE__, __LINE__);
            if (buffer == nullptr)
                return ReportOutOfMemory(n + 1, m_Label);
            // The pointer and capacity change after success alone; on failure the fields still
            // describe the previous buffer.
            m_Data = static_cast<char*>(buffer);
            SetHeapCapacity(n);
            return Status::kOk;
        }
        // The length fits inline (n >= length): back into the object.
        char* old = m_Data;
        std::memcpy(m_Storage, old, m_Length + 1);
        m_Data = nullptr;
        FreeWithLabel(old, m_Label);
        return Status::kOk;
    }

    // External characters: copied, never freed.
    if (n > kInlineCapacity)
    {
        char* buffer = AllocateBuffer(n, m_Label);
        if (buffer == nullptr)
            return ReportOutOfMemory(n + 1, m_Label);
        // Exactly m_Length characters are taken from the borrowed text and the terminator is
        // written here, so the copy does not rely on the byte after them.
        std::memcpy(buffer, m_Data, m_Length);
        buffer[m_Length] = 0;
        m_Data = buffer;
        SetHeapCapacity(n);
        return Status::kOk;
    }
    std::memcpy(m_Storage, m_Data, m_Length);
    m_Storage[m_Length] = 0;
    m_Data = nullptr;
    return Status::kOk;
}

// Sets the length and terminator but leaves characters between the old and new length undefined;
// the caller must fill them. On failure the length is unchanged.
EngineString::Status EngineString::ResizeUninitialized(size_t n, bool growByDoubling)
{
    if (n > kMaxLength)
        return ReportTooLong(n);
    // Even a shrink writes a terminator, which must not land in somebody else's characters.
    if (is_external())
    {
        Status status = MakeOwned();
        if (status != Status::kOk)
            return status;
    }
    size_t current = capacity();
    if (current < n)
    {
        // Doubling applies while it gives more than n. With capacity 100, a request for 101 gives
        // 200, but one for 250 gives exactly 250. The clamp below cannot go under n, which was
        // checked against kMaxLength.
        size_t target = growByDoubling && n < 2 * current ? 2 * current : n;
        if (target > kMaxLength)
            target = kMaxLength;
        Status status = SetCapacity(target);
        if (status != Status::kOk)
            return status;
    }
    m_Length = static_cast<uint32_t>(n);
    MutableBuffer()[n] = 0;
    return Status::kOk;
}

// Tests two half-open byte ranges for a common byte, counting spare capacity and the terminator as
// own storage. If that storage covers addresses 1000 to 1015, a source of 4 bytes at 1015 overlaps
// and one at 1016 does not. Integers are compared because ordering unrelated pointers is
// unspecified in C++.
bool EngineString::OverlapsOwnStorage(const char* chars, size_t length) const noexcept
{
    const char* own = m_Data != nullptr ? m_Data : m_Storage;
    size_t ownBytes = m_Data != nullptr ? capacity() + 1 : sizeof(m_Storage);
    uintptr_t a = reinterpret_cast<uintptr_t>(chars), b = reinterpret_cast<uintptr_t>(own);
    return a < b + ownBytes && b < a + length;
}

EngineString::Status EngineString::ReplaceChars(size_t position, size_t count, const char* source,
                                                size_t sourceLength)
{
    if (position > m_Length)
        return ReportPastEnd(position, m_Length);
    // Compared by subtraction, since position + count could wrap for a huge count; such a count
    // means up to the end.
    if (count > m_Length - position)
        count = m_Length - position;
    size_t kept = m_Length - count;
    // The limit test also subtracts, and the sum in the report is formed only when sourceLength is
    // within the limit.
    if (sourceLength > kMaxLength - kept)
        return ReportTooLong(sourceLength > kMaxLength ? sourceLength : kept + sourceLength);
    if (count == 0 && sourceLength == 0)
        return Status::kOk;

    // External characters stay valid after this (they are never freed), so a source among them is
    // still readable from the outside.
    if (is_external())
    {
        Status status = MakeOwned();
        if (status != Status::kOk)
            return status;
    }

    if (source == nullptr || !OverlapsOwnStorage(source, sourceLength))
        return ReplaceFromOutside(position, count, source, sourceLength);

    // The source is part of this string: the edit moves characters under it and may move the buffer.
    if (sourceLength < kStackCopyLimit)
    {
        char copy[kStackCopyLimit];
        std::memcpy(copy, source, sourceLength);
        return ReplaceFromOutside(position, count, copy, sourceLength);
    }
    char* copy = static_cast<char*>(
        AllocateWithLabel(sourceLength, 1, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__));
    if (copy == nullptr)
        return ReportOutOfMemory(sourceLength, kMemTempAlloc);
    std::memcpy(copy, source, sourceLength);
    // The status is kept so that the temporary copy is freed on failure as well as success.
    Status status = ReplaceFromOutside(position, count, copy, sourceLength);
    FreeWithLabel(copy, kMemTempAlloc);
    return status;
}

// The string owns its characters (or is inline), position and count are within it, and the source
// does not lie in its storage.
EngineString::Status EngineString::ReplaceFromOutside(size_t position, size_t count, const char* source,
                                                      size_t sourceLength)
{
    // Replacing 3 characters at position 1 of "abcdef" with "XY" gives a tail of 2 and a new
    // length of 5: "ef" moves from index 4 to 3, the terminator lands at 5, and the result is
    // "aXYef". Resizing first would have put that terminator over the "f".
    size_t tail = m_Length - position - count;
    size_t newLength = m_Length - count + sourceLength;
    if (sourceLength < count)
    {
        // Shrinking never reallocates, so the tail can move first.
        char* buffer = MutableBuffer();
        std::memmove(buffer + position + sourceLength, buffer + position + count, tail);
    }
    Status status = ResizeUninitialized(newLength, true);
    if (status != Status::kOk)
        return status;
    // Fetched again because growing may have moved the characters. The tail moves after the resize
    // here, as there was no room for it before; memmove is needed since the ranges can overlap.
    char* buffer = MutableBuffer();
    if (count < sourceLength)
        std::memmove(buffer + position + sourceLength, buffer + position + count, tail);
    // A null source stands for sourceLength zero bytes.
    if (source != nullptr)
        std::memcpy(buffer + position, source, sourceLength);
    else
        std::memset(buffer + position, 0, sourceLength);
    return Status::kOk;
}

// Whole-string assignment: a buffer that must grow is sized to exactly the new length (appending
// uses doubling instead).
EngineString::Status EngineString::AssignChars(const char* chars, size_t length)
{
    if (length > kMaxLength)
        return ReportTooLong(length);
    if (chars != nullptr && OverlapsOwnStorage(chars, length))
        return ReplaceChars(0, m_Length, chars, length);

    bool external = is_external();
    // Borrowed characters cannot be overwritten, so an external string has just its inline room to
    // offer.
    size_t available = external ? kInlineCapacity : capacity();
    char* fresh = nullptr;
    if (length > available)
    {
        // Allocated before any field changes, so running out of memory leaves the old string
        // intact.
        fresh = AllocateBuffer(length, m_Label);
        if (fresh == nullptr)
            return ReportOutOfMemory(length + 1, m_Label);
    }
    if (external)
        m_Data = nullptr;
    if (fresh != nullptr)
    {
        // Release reads the old capacity, so it must precede SetHeapCapacity.
        ReleaseOwnedBuffer();
        m_Data = fresh;
        SetHeapCapacity(length);
    }
    char* buffer = MutableBuffer();
    if (chars != nullptr)
        std::memcpy(buffer, chars, length);
    else
        std::memset(buffer, 0, length);
    buffer[length] = 0;
    m_Length = static_cast<uint32_t>(length);
    return Status::kOk;
}

void EngineString::AssignOrThrow(const char* chars, size_t length)
{
    Status status = AssignChars(chars, length);
    if (status != Status::kOk)
        ThrowFor(status);
}

void EngineString::AppendOrThrow(const char* chars, size_t length)
{
    // Appending replaces zero characters at the end, which brings the overlap handling for a
    // string appended to itself.
    Status status = ReplaceChars(m_Length, 0, chars, length);
    if (status != Status::kOk)
        ThrowFor(status);
}

// Leaves m_Length and m_Storage as they were, so the caller must set both to match the new state.
void EngineString::ReleaseOwnedBuffer() noexcept
{
    if (m_Data != nullptr && HeapCapacity() != 0)
        FreeWithLabel(m_Data, m_Label);
    m_Data = nullptr;
}

void EngineString::clear() noexcept
{
    // External characters are let go before the terminator is written; an owned buffer is kept for
    // reuse.
    if (is_external())
        m_Data = nullptr;
    MutableBuffer()[0] = 0;
    m_Length = 0;
}

void EngineString::swap(EngineString& other) noexcept
{
    // No member points into the object itself, so a plain exchange of every field is enough.
    std::swap(m_Data, other.m_Data);
    std::swap(m_Storage, other.m_Storage);
    std::swap(m_Length, other.m_Length);
    // The label travels with the buffer it will free.
    std::swap(m_Label, other.m_Label);
}

int EngineString::compare(const char* chars, size_t length) const noexcept
{
    size_t common = m_Length < length ? m_Length : length;
    // Bytes compare as unsigned, embedded zeros included. If the common part is equal the shorter
    // string sorts first, so "ab" against "abc" gives -1.
    int result = common != 0 ? std::memcmp(c_str(), chars, common) : 0;
    if (result != 0)
        return result;
    return m_Length < length ? -1 : (m_Length > length ? 1 : 0);
}

size_t EngineString::find(const char* chars, size_t position, size_t length) const noexcept
{
    if (position > m_Length || length > m_Length - position)
        return npos;
    if (length == 0)
        return position;
    const char* text = c_str();
    // Searching "abcabd" for "abd" puts the last start at index 3. The "a" at 0 fails the
    // comparison, memchr then scans indices 1 to 3, and the match at 3 is returned. No comparison
    // runs past the text.
    const char* last = text + (m_Length - length); // last possible start
    for (const char* p = text + position; p <= last;)
    {
        p = static_cast<const char*>(std::memchr(p, chars[0], size_t(last - p) + 1));
        if (p == nullptr)
            return npos;
        if (std::memcmp(p, chars, length) == 0)
            return size_t(p - text);
        ++p;
    }
    return npos;
}

size_t EngineString::find(char c, size_t position) const noexcept
{
    // The terminator is outside the search, so looking for a zero character finds embedded ones
    // alone.
    if (position >= m_Length)
        return npos;
    const char* text = c_str();
    const void* hit = std::memchr(text + position, c, m_Length - position);
    return hit != nullptr ? size_t(static_cast<const char*>(hit) - text) : npos;
}

EngineString EngineString::substr(size_t position, size_t count) const
{
    // A position equal to the length is allowed and gives an empty string.
    if (position > m_Length)
        ThrowFor(ReportPastEnd(position, m_Length));
    if (count > m_Length - position)
        count = m_Length - position;
    return EngineString(c_str() + position, count, m_Label);
}

EngineString operator+(const EngineString& a, const EngineString& b)
{
    EngineString result(a.get_memory_label());
    // Reserving the joint length up front spares the appends from growing the buffer in steps; the
    // result uses the left operand's label.
    result.Reserve(a.size() + b.size());
    result.append(a).append(b);
    return result;
}

EngineString operator+(const EngineString& a, const char* b)
{
    // A null right operand counts as empty.
    size_t length = b != nullptr ? std::strlen(b) : 0;
    EngineString result(a.get_memory_label());
    result.Reserve(a.size() + length);
    result.append(a).append(b, length);
    return result;
}
