#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"

GfxBulkForm ChooseBulkForm(const CommandRingBuffer& stream, uint32_t size)
{
    if (stream.GetMode() != CommandRingBuffer::kModeTwoThreads)
        return kBulkInline;
    return size > stream.GetHalfSize() ? kBulkChunked : kBulkInline;
}

void GfxCommandWriter::WriteBlock(const void* data, uint32_t size)
{
    void* target = ReserveBlock(size);
    if (target != nullptr && size != 0)
        std::memcpy(target, data, size);
}

void* GfxCommandWriter::ReserveBlock(uint32_t size)
{
    const uint32_t padded = AlignStreamSize(size);
    if (padded == 0)
        return nullptr;
    m_Unpublished += padded;
    uint8_t* target = static_cast<uint8_t*>(m_Stream->GetWriteDataPointer(padded, kStreamAlignment));
    if (target != nullptr && padded != size)
        std::memset(target + size, 0, padded - size);
    return target;
}

void GfxCommandWriter::WriteBulk(const void* data, uint32_t size, bool byPointer)
{
    if (byPointer)
    {
        WritePointer(data);
        Publish();
        return;
    }
    if (ChooseBulkForm(*m_Stream, size) == kBulkChunked)
    {
        m_Stream->WriteChunked(data, size, kStreamAlignment, kStreamChunkSize);
        return;
    }
    // Everything before the bytes goes out first, so that the reader can release it and make room.
    Publish();
    WriteBlock(data, size);
    Publish();
}

void GfxCommandWriter::WriteString(const char* text)
{
    const uint32_t length = uint32_t(text != nullptr ? std::strlen(text) : 0) + 1;
    WriteValue<uint32_t>(length);
    char* target = static_cast<char*>(ReserveBlock(length));
    if (target == nullptr)
        return;
    if (length > 1)
        std::memcpy(target, text, length - 1);
    target[length - 1] = '\0';
}

GfxCommandReader::GfxCommandReader(CommandRingBuffer& stream) : m_Stream(&stream), m_Work(kMemGfxThread) {}

const void* GfxCommandReader::ReadBlock(uint32_t size)
{
    const uint32_t padded = AlignStreamSize(size);
    if (padded == 0)
        return nullptr;
    return m_Stream->GetReadDataPointer(padded, kStreamAlignment);
}

const void* GfxCommandReader::ReadBulk(uint32_t size, bool byPointer)
{
    if (byPointer)
    {
        const void* data = ReadPointer<const void>();
        return data;
    }
    if (ChooseBulkForm(*m_Stream, size) == kBulkChunked)
    {
        if (!m_Work.resize_uninitialized(size))
            return nullptr;
        if (!m_Stream->ReadChunked(m_Work.data(), size, kStreamAlignment, kStreamChunkSize))
            return nullptr;
        return m_Work.data();
    }
    // The writer published before the bytes: release what was read so it can make room.
    ReleaseReads();
    return ReadBlock(size);
}

const char* GfxCommandReader::ReadString()
{
    const uint32_t length = ReadValue<uint32_t>();
    if (length == 0)
        return "";
    const char* text = static_cast<const char*>(ReadBlock(length));
    return text != nullptr ? text : "";
}
