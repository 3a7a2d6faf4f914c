#pragma once
// CachedReader: the sequential reader under the streamed transfer functors. It keeps one block of a
// CacheReaderBase locked as its window; a read inside the window is a bounds test and a copy, and
// only a read that leaves the window takes the slow path.
//
// A reader is confined to the range [position, position + size) given to InitRead, and to the
// source's data. The first access outside them logs the corruption report once, sets the
// out-of-bounds flag and from then on every read yields zeros; the position no longer moves, so
// the caller sees the mismatch in the position End returns. Windows are cut to the range, so no
// read ever returns bytes outside it.
#include <cstddef>
#include <cstdint>
#include <cstring>

class CacheReaderBase;
class ResourceImage;

class CachedReader
{
public:
    enum
    {
        kResourceImageCount = 3
    };

    CachedReader()
        : m_Current(kEmptyWindow), m_WindowStart(kEmptyWindow), m_ReadBegin(kEmptyWindow),
          m_WindowEnd(kEmptyWindow)
    {
    }
    ~CachedReader()
    {
        if (m_HasBlock)
            UnlockBlock();
    }
    CachedReader(const CachedReader&) = delete;
    CachedReader& operator=(const CachedReader&) = delete;

    // Starts reading [position, position + size) of the source at `position`.
    void InitRead(CacheReaderBase& source, size_t position, size_t size);
    // The same over a source whose `memorySize` bytes all lie in memory at `memory` (its byte 0):
    // the range is one window read in place, no block is locked.
    void InitReadInPlace(CacheReaderBase& source, const uint8_t* memory, size_t memorySize, size_t position,
                         size_t size)
    {
        if (m_HasBlock)
            UnlockBlock();
        m_Source = &source;
        m_FileSize = memorySize;
        // Positions are offsets from `memory`: block 0 anchors them.
        m_BlockSize = 4;
        m_Block = 0;
        m_RangeBegin = position;
        m_RangeEnd = size > SIZE_MAX - position ? SIZE_MAX : position + size;
        m_OutOfBounds = false;
        if (memory == nullptr || position > memorySize)
        {
            m_InPlace = false;
            m_Current = m_WindowStart = m_ReadBegin = m_WindowEnd = kEmptyWindow;
            GoOutOfBounds();
            return;
        }
        // The window is the range cut to the data: every read outside it is out of bounds.
        m_InPlace = true;
        m_WindowStart = memory;
        m_ReadBegin = m_Current = memory + position;
        m_WindowEnd = memory + (m_RangeEnd < memorySize ? m_RangeEnd : memorySize);
    }
    // Returns the absolute position reached, checks it against the range and releases the block.
    size_t End()
    {
        // In place the position never leaves the range, and there is no block to release.
        if (m_InPlace && !m_OutOfBounds)
        {
            const size_t position = GetPosition();
            m_Current = m_WindowStart = m_ReadBegin = m_WindowEnd = kEmptyWindow;
            m_InPlace = false;
            return position;
        }
        return EndSlow();
    }

    // The position reached, as End gives it; a reader in place that is not out of bounds keeps its
    // memory, so that NextRangeInPlace can start on another range of it (End ends it then).
    size_t EndRange()
    {
        if (m_InPlace && !m_OutOfBounds)
            return GetPosition();
        return EndSlow();
    }
    // Whether the reader is in place, not out of bounds, at the absolute position `end`: then
    // EndRange would answer `end` and change nothing (in place the window starts at the memory's
    // byte 0 and never moves).
    bool EndsInPlaceAt(size_t end) const
    {
        return m_InPlace && !m_OutOfBounds && size_t(m_Current - m_WindowStart) == end;
    }
    // Whether the reader still points into the memory it reads in place (after EndRange).
    bool HoldsMemoryInPlace() const { return m_InPlace && !m_OutOfBounds; }
    // Starts on [position, position + size) of the memory a reader in place reads (after EndRange)
    // as InitReadInPlace over the same memory would; false, nothing changed, when the reader is not
    // in place or the position lies beyond the memory.
    bool NextRangeInPlace(size_t position, size_t size)
    {
        if (!m_InPlace || m_OutOfBounds || position > m_FileSize)
            return false;
        // In place the window starts at the memory's byte 0.
        const uint8_t* memory = m_WindowStart;
        m_RangeBegin = position;
        m_RangeEnd = size > SIZE_MAX - position ? SIZE_MAX : position + size;
        m_ReadBegin = m_Current = memory + position;
        m_WindowEnd = memory + (m_RangeEnd < m_FileSize ? m_RangeEnd : m_FileSize);
        return true;
    }

    // NextRangeInPlace for a range the caller knows lies within the memory (position + size at most
    // its size): the same, without the range's checks.
    bool NextRangeWithinMemory(size_t position, size_t size)
    {
        if (!m_InPlace || m_OutOfBounds)
            return false;
        const uint8_t* memory = m_WindowStart;
        m_RangeBegin = position;
        m_RangeEnd = position + size;
        m_ReadBegin = m_Current = memory + position;
        m_WindowEnd = m_Current + size;
        return true;
    }

    // Reads `size` bytes (zeros once out of bounds).
    void Read(void* destination, size_t size)
    {
        if (size <= size_t(m_WindowEnd - m_Current))
        {
            std::memcpy(destination, m_Current, size);
            m_Current += size;
            return;
        }
        ReadSlow(destination, size);
    }
    template <class T> void Read(T& value) { Read(&value, sizeof(T)); }
    // Reads one value of a basic type. The value is stored through its own type, so that the
    // compiler knows the store leaves the reader's window alone and keeps the window in registers
    // across the fields of a transfer (a byte copy into the field could alias it).
    template <class T> [[gnu::always_inline]] void ReadBasic(T& value)
    {
        if (sizeof(T) <= size_t(m_WindowEnd - m_Current))
        {
            T read;
            std::memcpy(&read, m_Current, sizeof(T));
            m_Current += sizeof(T);
            value = read;
            return;
        }
        ReadSlow(&value, sizeof(T));
    }
    // The next `size` bytes where they lie when the window holds them (the position moves past
    // them), else null (nothing moves: read them with Read).
    const uint8_t* ReadInPlace(size_t size)
    {
        if (size > size_t(m_WindowEnd - m_Current))
            return nullptr;
        const uint8_t* bytes = m_Current;
        m_Current += size;
        return bytes;
    }
    // The bytes from the position to the window's end, where they lie, and their number in
    // `available` (nothing moves); Advance then moves past at most that many.
    const uint8_t* PeekWindow(size_t& available) const
    {
        available = size_t(m_WindowEnd - m_Current);
        return m_Current;
    }
    void Advance(size_t size) { m_Current += size; }
    uint8_t ReadByte()
    {
        uint8_t value;
        Read(&value, 1);
        return value;
    }

    // Positioned reads at an absolute position; the position ends after the value.
    uint8_t ReadByteAt(size_t position);
    uint16_t ReadUInt16At(size_t position);
    uint32_t ReadUInt32At(size_t position);
    uint64_t ReadUInt64At(size_t position);
    void ReadAt(void* destination, size_t position, size_t size);

    void SetPosition(size_t position);
    void Skip(size_t count);
    // Moves to the next multiple of 4. Block starts are multiples of 4, so the offset in the
    // window alone gives the padding.
    void Align()
    {
        const size_t padding = (0 - size_t(m_Current - m_WindowStart)) & 3;
        if (padding <= size_t(m_WindowEnd - m_Current))
            m_Current += padding;
        else
            SetPosition(GetPosition() + padding);
    }

    size_t GetPosition() const { return size_t(m_Current - m_WindowStart) + m_Block * m_BlockSize; }
    // Bytes that can still be read before the range or the data ends; 0 once out of bounds.
    size_t GetRemainingBytes() const
    {
        // In place the window is the readable rest of the range.
        if (m_InPlace && !m_OutOfBounds)
            return size_t(m_WindowEnd - m_Current);
        return GetRemainingBytesSlow();
    }
    // Checks that `size` bytes can be read at the current position; when they cannot, reports
    // the corruption (once) and goes out of bounds. Readers call it before sizing a container
    // from a count read from the data.
    bool RequireAvailable(size_t size);
    bool IsOutOfBounds() const { return m_OutOfBounds; }
    size_t GetRangeBegin() const { return m_RangeBegin; }
    size_t GetRangeEnd() const { return m_RangeEnd; }
    CacheReaderBase* GetSource() const { return m_Source; }

    // Resource images of the serialized file being read (for native reads of bulk data); null
    // unless the serialized-file reader sets them.
    void SetResourceImage(int index, ResourceImage* image) { m_ResourceImages[index] = image; }
    ResourceImage* GetResourceImage(int index) const { return m_ResourceImages[index]; }

private:
    void ReadSlow(void* destination, size_t size);
    size_t EndSlow();
    // Stands in for a window that holds no bytes, so that the window pointers are never null.
    static const uint8_t kEmptyWindow[1];
    size_t GetRemainingBytesSlow() const;
    // Points at `position`, locking the block that holds it when it is not in the locked window.
    // With `stayAtWindowEnd` the end of the locked window counts as inside it.
    void MoveTo(size_t position, bool stayAtWindowEnd = true);
    void LockBlock(size_t block);
    void UnlockBlock();
    // Reports and sets the out-of-bounds flag when [position, position + size) is not readable.
    bool CheckBounds(size_t position, size_t size);
    void GoOutOfBounds();

    // The window: m_WindowStart is where the locked block begins (it anchors position
    // arithmetic); [m_ReadBegin, m_WindowEnd) are the bytes that may be read, cut to the range.
    const uint8_t* m_Current;
    const uint8_t* m_WindowStart;
    const uint8_t* m_ReadBegin;
    const uint8_t* m_WindowEnd;
    CacheReaderBase* m_Source = nullptr;
    size_t m_Block = 0;
    bool m_HasBlock = false;
    // The window is the whole range in the source's memory (InitReadInPlace).
    bool m_InPlace = false;
    size_t m_BlockSize = 0;
    // The source's size, taken when reading starts.
    size_t m_FileSize = 0;
    size_t m_RangeBegin = 0;
    size_t m_RangeEnd = 0;
    bool m_OutOfBounds = false;
    ResourceImage* m_ResourceImages[kResourceImageCount] = {};
};
