#pragma once
// ConstantBufferSetGLES: CPU copies of the uniform blocks the engine fills (built-in matrices and
// shader constants), each with a GPU buffer from the data buffer pool. Writes are compared with the
// copy first, so unchanged values cause no upload; Apply uploads only changed blocks, renaming a
// GPU buffer that is still in flight, and binds the blocks that have a bind point.
//
// Thread rules: one set per device, used only on the thread that owns the GL context.
#include <cstddef>
#include <cstdint>
#include <vector>

class DataBufferGLES;
class DataBufferPoolGLES;
class GLDispatchGLES;

class ConstantBufferSetGLES
{
public:
    // Buffers come from the given pool (the process-wide one when none is given).
    explicit ConstantBufferSetGLES(DataBufferPoolGLES* pool = nullptr);
    ~ConstantBufferSetGLES();
    ConstantBufferSetGLES(const ConstantBufferSetGLES&) = delete;
    ConstantBufferSetGLES& operator=(const ConstantBufferSetGLES&) = delete;

    // A known block takes the data (when given) and becomes dirty; an unknown one is added with a
    // copy of the data (zeros without), an unbound GPU buffer, dirty.
    void Register(uint32_t nameID, int32_t size, const void* data);
    // The block's index or -1; a bind point >= 0 becomes the block's bind point.
    int Find(uint32_t nameID, int32_t size, int bindPoint);
    void ResetBindPoints();
    // Copies and marks dirty only when the bytes differ from the copy.
    void Write(int index, int32_t offset, const void* data, int32_t length);
    // Uploads every dirty block (renaming a GPU buffer in flight) and binds every block that has a
    // bind point at GL_UNIFORM_BUFFER.
    void Apply(GLDispatchGLES& dispatch);
    // Stamps the GPU buffer of every bound block as used in this frame.
    void Stamp();
    // Frees the copies and hands the GPU buffers back to the pool.
    void Destroy();
    // After the GL context was lost: every GPU buffer is forgotten (its GL object went with the
    // context) and replaced by a fresh one; every block is dirty, so the CPU copies go up again.
    void ReplaceLostBuffers();

    int Count() const { return int(m_Keys.size()); }
    bool IsDirty(int index) const { return m_Entries[size_t(index)].dirty; }
    int BindPoint(int index) const { return m_Entries[size_t(index)].bindPoint; }
    const DataBufferGLES* Buffer(int index) const { return m_Entries[size_t(index)].buffer; }
    const uint8_t* Data(int index) const { return m_Entries[size_t(index)].data.data(); }

private:
    struct Entry
    {
        std::vector<uint8_t> data;
        DataBufferGLES* buffer = nullptr;
        int16_t bindPoint = -1;
        bool dirty = true;
    };
    static uint32_t Key(uint32_t nameID, int32_t size) { return nameID | (uint32_t(size) << 16); }

    DataBufferPoolGLES* m_Pool;
    std::vector<uint32_t> m_Keys;
    std::vector<Entry> m_Entries;
};
