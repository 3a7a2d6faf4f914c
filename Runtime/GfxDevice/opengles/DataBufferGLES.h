#pragma once
// DataBufferGLES: one GL buffer object of the OpenGL ES device (vertex, index, uniform, compute and
// counter buffers). A buffer that the GPU may still read is never re-specified: its owner hands it
// back to DataBufferPoolGLES and takes a fresh one (renaming). The pool recycles returned buffers
// once the GPU is known to be done with them, by frame numbers and, where GL offers them, fence
// sync objects, and destroys buffers that stay idle.
//
// Frame numbers: a frame f is complete when f <= the current frame and f <= the completed frame.
// A buffer is in flight while its last-use frame is not complete.
//
// Thread rules: single-threaded, on the thread that owns the GL context; every GL call goes
// through the current dispatch (GetCurrentGLDispatch). The pool is process-wide but only the
// device thread touches it.
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>
#include "Runtime/GfxDevice/opengles/GLDispatchGLES.h"

class DataBufferPoolGLES;

// Buffer usages.
enum DataBufferUsageGLES : uint32_t
{
    kGLBufferUsageStaticVertex = 0,
    kGLBufferUsageDynamicVertex = 1,
    kGLBufferUsageStreamVertex = 2,
    kGLBufferUsageStaticGPUWritten = 3,
    kGLBufferUsageStaticIndex = 4,
    kGLBufferUsageDynamicIndex = 5,
    kGLBufferUsageStreamIndex = 6,
    kGLBufferUsageStatic = 7,
    kGLBufferUsageUniform = 8,
    kGLBufferUsageCompute = 9,
    kGLBufferUsageAtomicCounter = 10,
    kGLBufferUsageCount = 11,
};

// The target of an invalid usage; GL rejects it.
constexpr uint32_t kGLInvalidBufferTarget = 0xDEADDEAD;

// The buffer target index (GLBufferTargetGLES) of a usage, with or without copy buffers;
// kGLInvalidBufferTarget for an invalid usage.
uint32_t BufferTargetIndexForUsageGLES(uint32_t usage, bool hasCopyBuffer);
// The GL usage hint of a usage (GL_DYNAMIC_DRAW for an invalid one).
GLenum BufferUsageHintGLES(uint32_t usage);

class DataBufferGLES
{
public:
    // Sets the fields; an invalid usage prints "ERROR: Invalid DataBufferGLES usage: %d" to the
    // console. With clear the storage is allocated at once and zero-filled.
    DataBufferGLES(DataBufferPoolGLES& pool, int32_t size, uint32_t usage, bool clear);
    ~DataBufferGLES() = default;
    DataBufferGLES(const DataBufferGLES&) = delete;
    DataBufferGLES& operator=(const DataBufferGLES&) = delete;

    // glBufferData(size, data) on the buffer's name (generated on the first call; later calls
    // orphan the old storage).
    void AllocateStorage(int32_t size, const void* data);
    // Allocates empty storage when none exists or the request is larger than the current size.
    void EnsureSize(int32_t size);
    // Writes data at the offset. Without storage, a whole-buffer upload allocates with the data in
    // one call; other uploads allocate empty storage first. Stamps the upload.
    void Upload(int32_t offset, int32_t size, const void* data);
    // glMapBufferRange after allocating storage when needed; null when GL maps nothing.
    void* Map(int32_t offset, int32_t length, GLbitfield access);
    // Only where mapped ranges can be flushed.
    void FlushMappedRange(int32_t offset, int32_t length);
    // glUnmapBuffer; a mapping that could write stamps the upload.
    void Unmap();
    // glCopyBufferSubData from another buffer; stamps the upload.
    void CopyFrom(DataBufferGLES& source, int32_t sourceOffset, int32_t destinationOffset, int32_t size);
    // Writes zeros over the size rounded down to a multiple of 4.
    void ZeroFill(int32_t size);

    void StampUse();
    void StampUpload();
    // Hands the buffer back to its pool; the caller forgets it.
    void Release();
    // Deletes the GL object (after clearing every cached binding of it) and the buffer.
    void Destroy();
    // Frees the buffer without touching GL (its GL object went with a lost context).
    void Forget();

    GLuint Name() const { return m_Name; }
    int32_t Size() const { return m_Size; }
    uint32_t Usage() const { return m_Usage; }
    GLenum UsageHint() const { return m_UsageHint; }
    bool HasStorage() const { return m_StorageAllocated; }
    uint32_t StorageFrame() const { return m_StorageFrame; }
    uint32_t LastUploadFrame() const { return m_LastUploadFrame; }
    uint32_t LastUseFrame() const { return m_LastUseFrame; }
    DataBufferPoolGLES& Pool() const { return *m_Pool; }

private:
    // Binds the buffer for uploads, maps and copies and answers the GL target it is bound at.
    GLenum Bind(GLDispatchGLES& dispatch);

    DataBufferPoolGLES* m_Pool;
    GLuint m_Name = 0;
    int32_t m_Size = 0;
    uint32_t m_Usage = 0;
    GLenum m_UsageHint = GL_DYNAMIC_DRAW;
    uint32_t m_TargetIndex = kGLInvalidBufferTarget;
    bool m_StorageAllocated = false;
    bool m_ReadOnlyMapping = false;
    uint32_t m_StorageFrame = 0;
    uint32_t m_LastUploadFrame = 0;
    uint32_t m_LastUseFrame = 0;
};

class DataBufferPoolGLES
{
public:
    // The first frame number; without fences the GPU is assumed to finish a frame this many frames
    // after it.
    static constexpr uint32_t kFirstFrame = 4;
    // Collection runs when the frame number becomes a multiple of this.
    static constexpr uint32_t kCollectionInterval = 10;

    DataBufferPoolGLES() = default;
    ~DataBufferPoolGLES();
    DataBufferPoolGLES(const DataBufferPoolGLES&) = delete;
    DataBufferPoolGLES& operator=(const DataBufferPoolGLES&) = delete;

    // The smallest free buffer of the usage that holds the size and is less than 1.5 times it
    // (zero-filled with clear), else a new buffer.
    DataBufferGLES* Acquire(int32_t size, uint32_t usage, bool clear);
    // A buffer whose last use is complete becomes free; others wait in the pending list.
    void Release(DataBufferGLES* buffer);
    // Once per frame: retires signalled fences (or, without fences, assumes one more frame done),
    // moves pending buffers whose use is complete into the free sets and, every tenth frame,
    // destroys idle free buffers.
    void AdvanceFrame();
    // After a context loss: frees every pooled buffer and fence without touching GL.
    void ForgetAll();
    // Destroys every pooled buffer and fence with its GL object.
    void DestroyAll();

    uint32_t CurrentFrame() const { return m_CurrentFrame; }
    uint32_t CompletedFrame() const { return m_CompletedFrame; }
    bool IsFrameComplete(uint32_t frame) const
    {
        return frame <= m_CurrentFrame && frame <= m_CompletedFrame;
    }
    bool IsInFlight(const DataBufferGLES& buffer) const { return !IsFrameComplete(buffer.LastUseFrame()); }
    size_t FreeCount(uint32_t usage) const;
    size_t PendingCount() const { return m_Pending.size(); }
    size_t FenceCount() const { return m_Fences.size(); }

private:
    struct Fence
    {
        GLsync sync;
        uint32_t frame;
    };
    void Collect();

    uint32_t m_CurrentFrame = kFirstFrame;
    uint32_t m_CompletedFrame = 0;
    std::vector<DataBufferGLES*> m_Pending;
    std::multimap<int32_t, DataBufferGLES*> m_Free[kGLBufferUsageCount];
    std::vector<Fence> m_Fences;
};

// The process-wide pool, created on first use.
DataBufferPoolGLES& GetDataBufferPoolGLES();
// Null while no pool exists.
DataBufferPoolGLES* GetExistingDataBufferPoolGLES();
// At device destruction: destroys every pooled buffer and frees the pool.
void DestroyDataBufferPoolGLES();
