#pragma once
// DrawBufferGLES: the index and vertex buffers the OpenGL ES device creates. Each keeps the
// engine's description of the buffer (usage, mode word, size) and leases its GL storage from the
// data buffer pool: a lease the GPU may still read is handed back and a fresh one taken instead of
// waiting. Writes go through a mapped GL range where range mapping exists, else through a
// system-memory staging copy uploaded when the write ends (static buffers drop the copy then).
//
// Thread rules: only on the thread that owns the GL context.
#include <cstdint>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Memory/DynamicArray.h"

class DataBufferGLES;

// Engine buffer usage -> pool usage (DataBufferUsageGLES).
struct IndexBufferUsageMapperGLES
{
    static constexpr GfxBufferKind kKind = kGfxBufferIndex;
    static uint32_t PoolUsage(int32_t engineUsage);
};
struct VertexBufferUsageMapperGLES
{
    static constexpr GfxBufferKind kKind = kGfxBufferVertex;
    static uint32_t PoolUsage(int32_t engineUsage);
};

template <class UsageMapper> class alignas(16) DrawBufferGLES : public GfxBuffer
{
public:
    DrawBufferGLES();
    // Hands the lease back to the pool.
    ~DrawBufferGLES() override;

    // Stores the mode word and usage (a usage change gives the lease back), then uploads the whole
    // data into a lease of the size.
    void Update(int32_t engineUsage, int32_t mode, uint32_t size, const void* data);
    // A pointer to write `size` bytes (0: to the end of the buffer) at the offset; null when the
    // usage allows no write through a mapped range.
    void* BeginWrite(uint32_t offset, uint32_t size);
    void EndWrite(uint32_t bytesWritten);
    // Keeps a lease of at least the size that the GPU is done with, or takes a new one.
    void EnsureDataBuffer(uint32_t size);
    // Ends the lease without handing it back to the pool (the pool is going away or the GL context
    // is lost): with deleteGLObject its GL buffer is deleted, otherwise only forgotten. The next
    // update takes a new lease.
    void DropDataBuffer(bool deleteGLObject);

    DataBufferGLES* GetDataBuffer() const { return m_DataBuffer; }
    // The GL buffer name of the lease (0 without one).
    uint32_t GetGLName() const;
    int32_t GetEngineUsage() const { return m_EngineUsage; }
    uint32_t GetPoolUsage() const { return m_PoolUsage; }
    int32_t GetMode() const { return m_Mode; }
    bool HasStagingCopy() const { return m_Staging.capacity() != 0; }

private:
    void ReleaseDataBuffer();

    DataBufferGLES* m_DataBuffer = nullptr;
    uint32_t m_PoolUsage;
    int32_t m_EngineUsage = 0;
    int32_t m_Mode = 0;
    dynamic_array<uint8_t> m_Staging{kMemDynamicArray};
    bool m_Mapped = false;
    uint32_t m_WriteOffset = 0;
};

using IndexBufferGLES = DrawBufferGLES<IndexBufferUsageMapperGLES>;
using VertexBufferGLES = DrawBufferGLES<VertexBufferUsageMapperGLES>;
