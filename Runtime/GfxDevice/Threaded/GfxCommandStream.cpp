#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"

namespace
{
bool IsRing(const CommandRingBuffer& stream)
{
    return stream.GetMode() == CommandRingBuffer::kModeTwoThreads;
}

// A quarter of a ring: the bytes either side may hold back before a command.
uint32_t HoldBackLimit(const CommandRingBuffer& stream)
{
    return IsRing(stream) ? stream.GetBufferSize() / 4 : UINT32_MAX;
}
} // namespace

GfxBulkForm ChooseBulkForm(const CommandRingBuffer& stream, uint32_t size)
{
    if (!IsRing(stream))
        return kBulkInline;
    return size > stream.GetHalfSize() ? kBulkChunked : kBulkInline;
}

bool PublishesBeforeBlock(const CommandRingBuffer& stream, uint32_t size)
{
    return IsRing(stream) && size > stream.GetBufferSize() / kPublishFirstDivisor;
}

void GfxCommandWriter::SetStream(CommandRingBuffer& stream)
{
    m_Stream = &stream;
    m_Unpublished = 0;
    const uint32_t limit = HoldBackLimit(stream);
    m_PublishThreshold = IsRing(stream) && limit > kStreamPublishBatch ? kStreamPublishBatch : limit;
}

void GfxCommandWriter::WriteBlock(const void* data, uint32_t size)
{
    if (size == 0)
        return;
    if (ChooseBulkForm(*m_Stream, size) == kBulkChunked)
    {
        // The length word and every chunk are published as they are written.
        m_Stream->WriteChunked(data, size, kStreamAlignment, kStreamChunkSize);
        m_Unpublished = 0;
        return;
    }
    if (PublishesBeforeBlock(*m_Stream, size))
        Publish();
    const uint32_t padded = AlignStreamSize(size);
    m_Unpublished += padded;
    uint8_t* target = static_cast<uint8_t*>(m_Stream->GetWriteDataPointer(padded, kStreamAlignment));
    if (target == nullptr)
        return;
    std::memcpy(target, data, size);
    if (padded != size)
        std::memset(target + size, 0, padded - size);
}

void GfxCommandWriter::WriteString(const char* text)
{
    if (text == nullptr)
        text = "";
    const uint32_t length = uint32_t(std::strlen(text)) + 1;
    WriteValue<uint32_t>(length);
    WriteBlock(text, length);
}

GfxCommandReader::GfxCommandReader(CommandRingBuffer& stream) : m_Work(kMemGfxThread)
{
    SetStream(stream);
}

void GfxCommandReader::SetStream(CommandRingBuffer& stream)
{
    m_Stream = &stream;
    m_Unreleased = 0;
    m_ReleaseThreshold = HoldBackLimit(stream);
}

const void* GfxCommandReader::ReadBlock(uint32_t size)
{
    if (size == 0)
        return nullptr;
    if (ChooseBulkForm(*m_Stream, size) == kBulkChunked)
    {
        // The chunked reads release the length word and every chunk as they go.
        m_Unreleased = 0;
        if (!m_Work.resize_uninitialized(size))
            return nullptr;
        if (!m_Stream->ReadChunked(m_Work.data(), size, kStreamAlignment, kStreamChunkSize))
            return nullptr;
        return m_Work.data();
    }
    if (PublishesBeforeBlock(*m_Stream, size))
        ReleaseReads();
    const uint32_t padded = AlignStreamSize(size);
    m_Unreleased += padded;
    return m_Stream->GetReadDataPointer(padded, kStreamAlignment);
}

const char* GfxCommandReader::ReadString()
{
    const uint32_t length = ReadValue<uint32_t>();
    if (length == 0)
        return "";
    const char* text = static_cast<const char*>(ReadBlock(length));
    // A stream out of step may hand back bytes without the terminator the writer sent.
    if (text == nullptr || text[length - 1] != '\0')
        return "";
    return text;
}
