#pragma once
// CachedWriter: the sequential writer under StreamedWriter. It keeps one block of a CacheWriterBase
// locked as its window; a write that fits is a bounds test and a copy, and a write that reaches the
// window's end moves on to the next block.
#include <cstddef>
#include <cstdint>
#include <cstring>

class CacheWriterBase;

class CachedWriter
{
public:
    CachedWriter();
    ~CachedWriter();
    CachedWriter(const CachedWriter&) = delete;
    CachedWriter& operator=(const CachedWriter&) = delete;

    // Starts writing at position 0 of the destination.
    void InitWrite(CacheWriterBase& destination);
    // Releases the block and hands the number of bytes written to the destination.
    bool CompleteWriting();

    void Write(const void* source, size_t size)
    {
        if (size < size_t(m_WindowEnd - m_Current))
        {
            std::memcpy(m_Current, source, size);
            m_Current += size;
            return;
        }
        WriteAcrossBlocks(source, size);
    }
    template <class T> void Write(const T& value) { Write(&value, sizeof(T)); }

    // Writes zero bytes up to the next multiple of 4.
    void Align();
    size_t GetPosition() const { return size_t(m_Current - m_WindowStart) + m_Block * m_BlockSize; }
    CacheWriterBase* GetDestination() const { return m_Destination; }

private:
    void WriteAcrossBlocks(const void* source, size_t size);
    void LockBlock(size_t block);
    void UnlockBlock();

    uint8_t* m_Current;
    uint8_t* m_WindowStart;
    uint8_t* m_WindowEnd;
    CacheWriterBase* m_Destination = nullptr;
    size_t m_Block = 0;
    size_t m_BlockSize = 0;
    bool m_HasBlock = false;
};
