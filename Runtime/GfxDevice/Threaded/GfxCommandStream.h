#pragma once
// Encoding and decoding of render commands in a CommandRingBuffer: the threaded client writes
// device calls as commands, the render thread's worker reads them back in the same pieces.
//
// Rules: values in native byte order; every item at a multiple of 4 bytes; a command is its
// 32-bit id followed by its payload items. Small values (flags, booleans, enumerations) take a
// 32-bit slot. Object references (wrappers, result cells, shared objects) take a pointer-sized slot:
// 8 bytes here where the 32-bit stream had 4 (kStreamPointerSlotSize). The writer reserves each
// command piece by piece (id, fixed blocks, arrays, bulk parts) and the reader takes the same
// pieces in the same order, so a piece that does not fit before the end of the ring starts at 0
// on both sides.
//
// Bulk data goes one of three ways: as a pointer to the caller's bytes (the caller keeps them
// valid until the command ran), inline (padded to 4), or chunked when it is larger than half the
// stream (a length word, then chunks of at most kStreamChunkSize bytes each followed by the marker
// 1234, each chunk published and released at once, so data far larger than the ring passes).
// Recording streams (growable) and playback views (read-only) always carry bulk data inline.
//
// Thread rules: one writer thread and one reader thread per ring.
#include <cstdint>
#include <cstring>
#include "Runtime/GfxDevice/Threaded/GfxCommands.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Threads/CommandRingBuffer.h"

// The main stream's size (8 MiB).
constexpr uint32_t kMainCommandStreamSize = 8u * 1024u * 1024u;
constexpr uint32_t kStreamChunkSize = 4096;
constexpr uint32_t kStreamAlignment = 4;
// An object reference in the stream: a full pointer (the 32-bit stream used 4 bytes).
constexpr uint32_t k32BitStreamPointerSlotSize = 4;
constexpr uint32_t kStreamPointerSlotSize = sizeof(void*);
static_assert(kStreamPointerSlotSize == 8, "object references are 64-bit pointers on this host");

// How bulk data travels.
enum GfxBulkForm : int32_t
{
    kBulkInline = 0,
    kBulkChunked = 1,
    kBulkPointer = 2,
};

// The form the writer and the reader both derive for size bytes on a stream (the pointer form is
// chosen by the command's own flags, not here).
GfxBulkForm ChooseBulkForm(const CommandRingBuffer& stream, uint32_t size);

constexpr uint32_t AlignStreamSize(uint32_t size)
{
    return (size + (kStreamAlignment - 1)) & ~(kStreamAlignment - 1);
}

class GfxCommandWriter
{
public:
    explicit GfxCommandWriter(CommandRingBuffer& stream) : m_Stream(&stream) {}

    CommandRingBuffer& GetStream() { return *m_Stream; }
    void SetStream(CommandRingBuffer& stream) { m_Stream = &stream; }

    // Starts a command. Commands written without publication become visible with the next published
    // one; once more than a quarter of a ring waits unpublished, the next command publishes first, so
    // that a writer that runs out of room never waits for a reader that cannot see its bytes.
    void WriteCommand(GfxCommand command)
    {
        if (m_Unpublished > m_Stream->GetBufferSize() / 4 &&
            m_Stream->GetMode() == CommandRingBuffer::kModeTwoThreads)
            Publish();
        WriteValue<int32_t>(int32_t(command));
    }
    // One reservation of sizeof(T) padded to 4.
    template <class T> void WriteValue(const T& value)
    {
        m_Unpublished += AlignStreamSize(uint32_t(sizeof(T)));
        void* target = m_Stream->GetWriteDataPointer(AlignStreamSize(uint32_t(sizeof(T))), kStreamAlignment);
        if (target == nullptr)
            return;
        std::memset(target, 0, AlignStreamSize(uint32_t(sizeof(T))));
        std::memcpy(target, &value, sizeof(T));
    }
    // A byte-sized value in a 32-bit slot (the three bytes after it zero).
    void WriteFlag(bool value) { WriteValue<uint32_t>(value ? 1u : 0u); }
    void WritePointer(const void* pointer) { WriteValue<uintptr_t>(reinterpret_cast<uintptr_t>(pointer)); }
    // A fixed block of size bytes in one reservation, padded to 4.
    void WriteBlock(const void* data, uint32_t size);
    // Reserves a fixed block for the caller to fill (padding zeroed).
    void* ReserveBlock(uint32_t size);
    // Bulk bytes in the form the stream and size call for, or by pointer when asked.
    void WriteBulk(const void* data, uint32_t size, bool byPointer = false);
    // Text with its length word (terminating zero included), padded to 4.
    void WriteString(const char* text);
    // Makes everything written visible to the reader.
    void Publish()
    {
        m_Stream->PublishWrites();
        m_Unpublished = 0;
    }

private:
    CommandRingBuffer* m_Stream;
    uint32_t m_Unpublished = 0;
};

class GfxCommandReader
{
public:
    explicit GfxCommandReader(CommandRingBuffer& stream);

    CommandRingBuffer& GetStream() { return *m_Stream; }
    void SetStream(CommandRingBuffer& stream) { m_Stream = &stream; }

    int32_t ReadCommand() { return ReadValue<int32_t>(); }
    template <class T> T ReadValue()
    {
        T value{};
        const void* source =
            m_Stream->GetReadDataPointer(AlignStreamSize(uint32_t(sizeof(T))), kStreamAlignment);
        if (source != nullptr)
            std::memcpy(&value, source, sizeof(T));
        return value;
    }
    bool ReadFlag() { return (ReadValue<uint32_t>() & 0xFFu) != 0; }
    template <class T> T* ReadPointer() { return reinterpret_cast<T*>(ReadValue<uintptr_t>()); }
    // The block in place; valid until the reads are released.
    const void* ReadBlock(uint32_t size);
    // The bulk bytes the writer sent for size bytes: in place (inline, pointer) or gathered in the
    // reader's work array (chunked). Valid until the next bulk read or release.
    const void* ReadBulk(uint32_t size, bool byPointer = false);
    // The text of WriteString, in place.
    const char* ReadString();
    void ReleaseReads() { m_Stream->ReleaseReads(); }

private:
    CommandRingBuffer* m_Stream;
    dynamic_array<uint8_t> m_Work;
};
