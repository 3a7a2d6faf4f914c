/*
 * Presents engine vertex and index buffers on top of pooled GL buffers that are leased and swapped
 * as needed. Update replaces the whole contents, while BeginWrite and EndWrite form a pair for
 * partial writes, with m_Mapped and m_WriteOffset carrying the chosen path and the offset from one
 * to the other. Both ways use EnsureDataBuffer, which trades an in-flight or too small lease for
 * another, so the GL name can change with a write and has to be read again afterwards.
 */
#include "Runtime/GfxDevice/opengles/DrawBufferGLES.h"
#include <cstring>
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"

uint32_t IndexBufferUsageMapperGLES::PoolUsage(int32_t engineUsage)
{
    switch (engineUsage)
    {
    case 0:
        return kGLBufferUsageStaticIndex;
    case 2:
        return kGLBufferUsageStreamIndex;
    // Usage 1 and unlisted values, 3 included, become dynamic.
    default:
        return kGLBufferUsageDynamicIndex;
    }
}

uint32_t VertexBufferUsageMapperGLES::PoolUsage(int32_t engineUsage)
{
    switch (engineUsage)
    {
    case 0:
        return kGLBufferUsageStaticVertex;
    case 2:
        return kGLBufferUsageStreamVertex;
    case 3:
        return kGLBufferUsageStaticGPUWritten;
    default:
        return kGLBufferUsageDynamicVertex;
    }
}

template <class UsageMapper>
DrawBufferGLES<UsageMapper>::DrawBufferGLES()
    : GfxBuffer(UsageMapper::kKind), m_PoolUsage(UsageMapper::PoolUsage(0))
{
}

template <class UsageMapper> DrawBufferGLES<UsageMapper>::~DrawBufferGLES()
{
    ReleaseDataBuffer();
}

template <class UsageMapper> void DrawBufferGLES<UsageMapper>::ReleaseDataBuffer()
{
    if (m_DataBuffer != nullptr)
        m_DataBuffer->Release();
    m_DataBuffer = nullptr;
}

template <class UsageMapper> void DrawBufferGLES<UsageMapper>::DropDataBuffer(bool deleteGLObject)
{
    if (m_DataBuffer == nullptr)
        return;
    if (deleteGLObject)
        m_DataBuffer->Destroy();
    else
        m_DataBuffer->Forget();
    m_DataBuffer = nullptr;
    m_Mapped = false;
}

template <class UsageMapper> uint32_t DrawBufferGLES<UsageMapper>::GetGLName() const
{
    return m_DataBuffer != nullptr ? m_DataBuffer->Name() : 0;
}

template <class UsageMapper> void DrawBufferGLES<UsageMapper>::EnsureDataBuffer(uint32_t size)
{
    if (m_DataBuffer != nullptr)
    {
        // An in-flight lease goes to the pool's pending list and a too small one fails the size
        // lookup, so the Acquire below cannot hand the same buffer back.
        if (uint32_t(m_DataBuffer->Size()) < size || m_DataBuffer->Pool().IsInFlight(*m_DataBuffer))
        {
            ReleaseDataBuffer();
        }
        else
        {
            // Only GPU-written buffers get storage here; the others wait for their first upload or
            // mapping.
            if (m_PoolUsage == kGLBufferUsageStaticGPUWritten)
                m_DataBuffer->EnsureSize(int32_t(size));
            return;
        }
    }
    m_DataBuffer = GetDataBufferPoolGLES().Acquire(int32_t(size), m_PoolUsage, false);
    if (m_PoolUsage == kGLBufferUsageStaticGPUWritten)
        m_DataBuffer->EnsureSize(int32_t(size));
}

template <class UsageMapper>
void DrawBufferGLES<UsageMapper>::Update(int32_t engineUsage, int32_t mode, uint32_t size, const void* data)
{
    m_Mode = mode;
    if (engineUsage != m_EngineUsage)
    {
        m_EngineUsage = engineUsage;
        m_PoolUsage = UsageMapper::PoolUsage(engineUsage);
        // The pool files the old lease by the buffer's own Usage(), so changing m_PoolUsage first
        // does no harm.
        ReleaseDataBuffer();
    }
    SetSize(size);
    EnsureDataBuffer(size);
    m_DataBuffer->Upload(0, int32_t(size), data);
    // Writes without range mapping go through the staging copy: it follows the buffer's contents,
    // so a later write that lands in a fresh lease can upload the whole buffer.
    const bool staged = m_EngineUsage != 0 && !GetGraphicsCaps().gles.hasMapBufferRange;
    if (!staged)
    {
        m_Staging.clear();
        m_Staging.shrink_to_fit();
    }
    else if (m_Staging.resize_uninitialized(size))
    {
        if (data != nullptr)
            std::memcpy(m_Staging.data(), data, size);
        else
            std::memset(m_Staging.data(), 0, size);
    }
}

template <class UsageMapper> void* DrawBufferGLES<UsageMapper>::BeginWrite(uint32_t offset, uint32_t size)
{
    const uint32_t total = GetSize();
    if (offset > total)
        return nullptr;
    if (size == 0)
        size = total - offset;
    m_Mapped = GetGraphicsCaps().gles.hasMapBufferRange;
    if (m_Mapped)
    {
        GLbitfield access;
        if (m_EngineUsage == 1)
        {
            EnsureDataBuffer(offset + size);
            // No wait is needed, because EnsureDataBuffer has just provided a lease that is not in
            // flight. The whole old contents are given up, so bytes outside the written range
            // become undefined.
            access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_FLUSH_EXPLICIT_BIT |
                     GL_MAP_UNSYNCHRONIZED_BIT;
        }
        else if (m_EngineUsage == 2)
        {
            // Offset 0 starts over on a lease that is not in flight. Later offsets append to the
            // same lease without synchronization, so the caller must not write bytes the GPU may
            // still read.
            if (offset == 0)
                EnsureDataBuffer(total);
            access = GL_MAP_WRITE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
        }
        else
        {
            m_Mapped = false;
            return nullptr;
        }
        if (m_DataBuffer == nullptr)
        {
            m_Mapped = false;
            return nullptr;
        }
        m_WriteOffset = offset;
        void* pointer = m_DataBuffer->Map(int32_t(offset), int32_t(size), access);
        if (pointer == nullptr)
            m_Mapped = false;
        return pointer;
    }
    const size_t known = m_Staging.size();
    if (!m_Staging.resize_uninitialized(total))
        return nullptr;
    // Bytes with no known contents are zeroed, so a whole-copy upload does not send uninitialized
    // memory.
    if (known < total)
        std::memset(m_Staging.data() + known, 0, total - known);
    m_WriteOffset = offset;
    return m_Staging.data() + offset;
}

template <class UsageMapper> void DrawBufferGLES<UsageMapper>::EndWrite(uint32_t bytesWritten)
{
    if (m_Mapped)
    {
        // Flush offsets count from the start of the mapping, not of the buffer, hence 0 even when
        // m_WriteOffset is 256.
        m_DataBuffer->FlushMappedRange(0, int32_t(bytesWritten));
        m_DataBuffer->Unmap();
        m_Mapped = false;
        return;
    }
    // A write that ends past the copy is dropped whole: offset 80 plus 40 bytes in a 100-byte copy
    // uploads nothing.
    if (size_t(m_WriteOffset) + bytesWritten > m_Staging.size())
        return;
    // A lease taken for this write (or one without storage yet) holds nothing of the earlier
    // contents: the whole staging copy goes up, not only the bytes written.
    const DataBufferGLES* previous = m_DataBuffer;
    // Has to be read before EnsureDataBuffer, which may itself allocate storage for a GPU-written
    // buffer.
    const bool hadStorage = previous != nullptr && previous->HasStorage();
    EnsureDataBuffer(uint32_t(m_Staging.size()));
    if (m_DataBuffer != previous || !hadStorage)
        m_DataBuffer->Upload(0, int32_t(m_Staging.size()), m_Staging.data());
    else
        m_DataBuffer->Upload(int32_t(m_WriteOffset), int32_t(bytesWritten), m_Staging.data() + m_WriteOffset);
    if (m_EngineUsage == 0)
    {
        m_Staging.clear();
        m_Staging.shrink_to_fit();
    }
}

// The template bodies are defined in a source file, so other units can link only the kinds
// instantiated here.
template class DrawBufferGLES<IndexBufferUsageMapperGLES>;
template class DrawBufferGLES<VertexBufferUsageMapperGLES>;
