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
// on both sides. Either side may take a command's id and fixed payload as one reservation when
// both fit before its limit (which never passes the ring's end): that run needs no wrap, so its
// pieces lie where they would one by one, and the other side cannot tell.
//
// Variable-size data (texture bindings, draw ranges, names, uploads, buffer contents) of any size
// goes through one path, WriteBlock/ReadBlock, in the form ChooseBulkForm gives for its size: inline
// (padded to 4) up to half the ring, chunked above it (a length word, then chunks of at most
// kStreamChunkSize bytes each followed by the marker 1234, each chunk published and released at
// once, so data far larger than the ring passes). Recording streams (growable) and playback views
// (read-only) always carry it inline.
//
// Progress on a ring: a side waiting for the other never publishes or releases for its caller, so
// the sides keep the bytes the other may be waiting for small. The writer publishes before a command
// once more than a quarter of the ring (or kStreamPublishBatch) waits unpublished, and before any block
// larger than a sixteenth of the ring (kPublishFirstDivisor); the reader releases before a command once more
// than a quarter of the ring is read but held, and before any such block. Hence a writer waiting for room for
// a piece of s bytes leaves at most a quarter plus one command unpublished and the reader holds at most a
// quarter plus one command, and a piece above a sixteenth of the ring is only reserved with nothing held on
// either side: the waiting piece always fits once the reader caught up.
//
// Invariant: on a ring, a reservation that may wait never leaves more than a quarter of the ring plus
// one command unpublished by the writer or held unreleased by the reader, and one larger than a
// sixteenth of the ring is made only after everything before it was published and released.
//
// Thread rules: one writer thread and one reader thread per ring.
#include <cstdint>
#include <cstring>
#include "Runtime/GfxDevice/Threaded/GfxCommands.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Threads/AtomicTaggedCell.h"
#include "Runtime/Threads/CommandRingBuffer.h"

// The main stream's size (8 MiB).
constexpr uint32_t kMainCommandStreamSize = 8u * 1024u * 1024u;
constexpr uint32_t kStreamChunkSize = 4096;
// The writer publishes before a command once this many bytes wait unpublished (or a quarter of a
// smaller ring): one publication per batch, and a render thread that starts on a batch while the
// next is written.
constexpr uint32_t kStreamPublishBatch = 16 * 1024;
// Blocks larger than the ring size divided by this are preceded by a publication (writer) and a
// release (reader).
constexpr uint32_t kPublishFirstDivisor = 16;
constexpr uint32_t kStreamAlignment = 4;
// An object reference in the stream: a full pointer (the 32-bit stream used 4 bytes).
constexpr uint32_t k32BitStreamPointerSlotSize = 4;
constexpr uint32_t kStreamPointerSlotSize = sizeof(void*);
static_assert(kStreamPointerSlotSize == 8, "object references are 64-bit pointers on this host");

// How a block travels.
enum GfxBulkForm : int32_t
{
    kBulkInline = 0,
    kBulkChunked = 1,
};

// The form the writer and the reader both derive for a block of size bytes on a stream.
GfxBulkForm ChooseBulkForm(const CommandRingBuffer& stream, uint32_t size);
// Whether the sides publish and release before a block of size bytes (rings only).
bool PublishesBeforeBlock(const CommandRingBuffer& stream, uint32_t size);

constexpr uint32_t AlignStreamSize(uint32_t size)
{
    return (size + (kStreamAlignment - 1)) & ~(kStreamAlignment - 1);
}

class GfxCommandWriter
{
public:
    explicit GfxCommandWriter(CommandRingBuffer& stream) { SetStream(stream); }

    CommandRingBuffer& GetStream() { return *m_Stream; }
    // Also after the stream was created or destroyed: the thresholds follow its size and mode.
    void SetStream(CommandRingBuffer& stream);

    // Starts a command. Commands written without publication become visible with the next published
    // one; once more than kStreamPublishBatch bytes (at most a quarter of a ring) wait unpublished,
    // the next command publishes first, so that the reader works on one batch while the next is
    // written and a writer that runs out of room never waits for a reader that cannot see its bytes.
    void WriteCommand(GfxCommand command)
    {
        if (m_Unpublished > m_PublishThreshold)
            Publish();
        WriteValue<int32_t>(int32_t(command));
    }
    // A command with one fixed-size payload: the pieces of WriteCommand and WriteValue, taken as
    // one reservation when both fit before the writer's limit (the reader cannot tell).
    template <class T> void WriteCommand(GfxCommand command, const T& payload)
    {
        constexpr uint32_t kPayloadSize = AlignStreamSize(uint32_t(sizeof(T)));
        constexpr uint32_t kSize = uint32_t(sizeof(int32_t)) + kPayloadSize;
        if (m_Unpublished > m_PublishThreshold)
            Publish();
        uint8_t* target = static_cast<uint8_t*>(m_Stream->TryGetWriteDataPointer(kSize, kStreamAlignment));
        if (target == nullptr)
        {
            WriteValue<int32_t>(int32_t(command));
            WriteValue(payload);
            return;
        }
        m_Unpublished += kSize;
        // The ring's lines a little ahead were last read on the render thread's core: asking for
        // them for writing now has them arrive owned, hiding the wait for their ownership (a hint,
        // never a fault, also past the ring's end).
        AtomicPrefetchForWrite(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(target) + 1024));
        const int32_t id = int32_t(command);
        std::memcpy(target, &id, sizeof(id));
        if constexpr (kPayloadSize != sizeof(T))
            std::memset(target + sizeof(id) + sizeof(T), 0, kPayloadSize - sizeof(T));
        std::memcpy(target + sizeof(id), &payload, sizeof(T));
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
    // size bytes of variable-size data in the form ChooseBulkForm gives (see the top of the file).
    void WriteBlock(const void* data, uint32_t size);
    // Text with its length word (terminating zero included), then the text as a block.
    void WriteString(const char* text);
    // Bytes written since the last publication.
    uint32_t GetUnpublished() const { return m_Unpublished; }
    // Makes everything written visible to the reader.
    void Publish()
    {
        m_Stream->PublishWrites();
        m_Unpublished = 0;
    }

private:
    CommandRingBuffer* m_Stream = nullptr;
    uint32_t m_Unpublished = 0;
    // kStreamPublishBatch or a quarter of a smaller ring; never reached on other kinds of stream.
    uint32_t m_PublishThreshold = 0;
};

class GfxCommandReader
{
public:
    explicit GfxCommandReader(CommandRingBuffer& stream);

    CommandRingBuffer& GetStream() { return *m_Stream; }
    // Also after the stream was created or destroyed: the thresholds follow its size and mode.
    void SetStream(CommandRingBuffer& stream);

    // Starts a command: releases first once more than a quarter of a ring is read but held.
    int32_t ReadCommand()
    {
        if (m_Unreleased > m_ReleaseThreshold)
            ReleaseReads();
        return ReadValue<int32_t>();
    }
    // The next command's id and maxPayload bytes after it, not taken, when all are readable
    // without a wait or a wrap (releasing first as ReadCommand does); null otherwise. A reader that
    // learns the payload's size from the id takes id and payload with TakePeeked, at the positions
    // ReadCommand and ReadValue would give them.
    const uint8_t* PeekCommand(uint32_t maxPayload)
    {
        if (m_Unreleased > m_ReleaseThreshold)
            ReleaseReads();
        return m_Stream->PeekReadData(uint32_t(sizeof(int32_t)) + maxPayload, kStreamAlignment);
    }
    // Takes count bytes of those PeekCommand answered, from its start.
    void TakePeeked(const uint8_t* peeked, uint32_t count)
    {
        m_Unreleased += count;
        m_Stream->TakeReadData(peeked, count);
    }
    template <class T> T ReadValue()
    {
        T value{};
        m_Unreleased += AlignStreamSize(uint32_t(sizeof(T)));
        const void* source =
            m_Stream->GetReadDataPointer(AlignStreamSize(uint32_t(sizeof(T))), kStreamAlignment);
        if (source != nullptr)
            std::memcpy(&value, source, sizeof(T));
        return value;
    }
    bool ReadFlag() { return (ReadValue<uint32_t>() & 0xFFu) != 0; }
    template <class T> T* ReadPointer() { return reinterpret_cast<T*>(ReadValue<uintptr_t>()); }
    // The block WriteBlock sent for size bytes: in place (inline) or gathered in the reader's work
    // array (chunked). Valid until the next block read or release; null for size 0 or a stream out
    // of step.
    const void* ReadBlock(uint32_t size);
    // The text of WriteString.
    const char* ReadString();
    void ReleaseReads()
    {
        m_Stream->ReleaseReads();
        m_Unreleased = 0;
    }

private:
    CommandRingBuffer* m_Stream = nullptr;
    dynamic_array<uint8_t> m_Work;
    uint32_t m_Unreleased = 0;
    uint32_t m_ReleaseThreshold = 0;
};
