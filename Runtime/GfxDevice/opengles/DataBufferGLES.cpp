/*
 * Wraps GL buffer objects and recycles them by frame number. A DataBufferGLES creates its GL name
 * and storage lazily, and its writes stamp the pool's current frame on it, as StampUse does for
 * uses. Release sends the buffer to the pool, which files it as free or pending by its last-use
 * frame; AdvanceFrame moves the completed frame forward, frees pending buffers and collects idle
 * ones, and Acquire draws on the free sets. GL work needs a current dispatch, so the pool has to
 * be destroyed while one still exists.
 */
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include <algorithm>
#include <cstring>
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"

namespace
{
GLDispatchGLES& Dispatch()
{
    GLDispatchGLES* dispatch = GetCurrentGLDispatch();
    SK_ASSERT_MSG(dispatch != nullptr, "GL buffer used without a GL device");
    return *dispatch;
}

bool IsValidUsage(uint32_t usage)
{
    return usage < kGLBufferUsageCount;
}

DataBufferPoolGLES* s_Pool = nullptr;
} // namespace

uint32_t BufferTargetIndexForUsageGLES(uint32_t usage, bool hasCopyBuffer)
{
    switch (usage)
    {
    case kGLBufferUsageStaticVertex:
    case kGLBufferUsageDynamicVertex:
    case kGLBufferUsageStreamVertex:
        return kGLBufferArray;
    case kGLBufferUsageStaticIndex:
    case kGLBufferUsageDynamicIndex:
    case kGLBufferUsageStreamIndex:
        return kGLBufferElementArray;
    case kGLBufferUsageStaticGPUWritten:
    case kGLBufferUsageStatic:
    case kGLBufferUsageUniform:
    case kGLBufferUsageCompute:
    case kGLBufferUsageAtomicCounter:
        // Draws do not read from the copy-write binding, so uploads through it leave the vertex
        // bindings alone; without it the array target serves.
        return hasCopyBuffer ? kGLBufferCopyWrite : kGLBufferArray;
    default:
        return kGLInvalidBufferTarget;
    }
}

GLenum BufferUsageHintGLES(uint32_t usage)
{
    switch (usage)
    {
    case kGLBufferUsageStaticVertex:
    case kGLBufferUsageStaticIndex:
    case kGLBufferUsageStatic:
        return GL_STATIC_DRAW;
    case kGLBufferUsageStreamVertex:
    case kGLBufferUsageStreamIndex:
        return GL_STREAM_DRAW;
    case kGLBufferUsageStaticGPUWritten:
        return GL_STATIC_COPY;
    default:
        return GL_DYNAMIC_DRAW;
    }
}

// ---- DataBufferGLES

DataBufferGLES::DataBufferGLES(DataBufferPoolGLES& pool, int32_t size, uint32_t usage, bool clear)
    : m_Pool(&pool), m_Size(size), m_Usage(usage), m_UsageHint(BufferUsageHintGLES(usage))
{
    if (!IsValidUsage(usage))
        ConsolePrintf("ERROR: Invalid DataBufferGLES usage: %d\n", int(usage));
    // Must precede the allocation below, because Bind picks the target from this index.
    m_TargetIndex = BufferTargetIndexForUsageGLES(usage, GetGraphicsCaps().gles.hasCopyBuffer);
    if (clear)
    {
        AllocateStorage(size, nullptr);
        ZeroFill(size);
    }
}

GLenum DataBufferGLES::Bind(GLDispatchGLES& dispatch)
{
    const GraphicsCapsGLES& gles = dispatch.Caps().gles;
    // With useBufferTargetByUsage off, buffers of every usage go through the one generic target.
    // An index outside the table, such as kGLInvalidBufferTarget, binds nothing and hands back an
    // enum that GL rejects.
    const uint32_t index = gles.useBufferTargetByUsage ? m_TargetIndex : uint32_t(gles.genericBufferTarget);
    if (index >= uint32_t(kGLBufferTargetCount))
        return GLenum(kGLInvalidBufferTarget);
    dispatch.BindBuffer(m_Name, int(index));
    return dispatch.tables.BufferTarget(int(index));
}

void DataBufferGLES::AllocateStorage(int32_t size, const void* data)
{
    GLDispatchGLES& dispatch = Dispatch();
    if (m_Name == 0)
        dispatch.gl.glGenBuffers(1, &m_Name);
    const GLenum target = Bind(dispatch);
    // Null data leaves the new storage undefined. m_Size follows the new size, so a buffer must
    // not be reallocated while it sits in a free set, where the old size is its key.
    dispatch.gl.glBufferData(target, GLsizeiptr(size), data, m_UsageHint);
    m_Size = size;
    m_StorageFrame = m_Pool->CurrentFrame();
    m_StorageAllocated = true;
}

void DataBufferGLES::EnsureSize(int32_t size)
{
    if (!m_StorageAllocated || size > m_Size)
        AllocateStorage(size, nullptr);
}

void DataBufferGLES::Upload(int32_t offset, int32_t size, const void* data)
{
    if (!m_StorageAllocated)
    {
        // Only an exact full-size write takes the one-call path. A recycled buffer can be larger
        // than asked: 100 bytes into a 140-byte buffer without storage allocates 140 empty bytes,
        // then writes 100.
        if (offset == 0 && size == m_Size)
        {
            AllocateStorage(size, data);
            StampUpload();
            return;
        }
        AllocateStorage(m_Size, nullptr);
    }
    if (data != nullptr)
    {
        GLDispatchGLES& dispatch = Dispatch();
        const GLenum target = Bind(dispatch);
        dispatch.gl.glBufferSubData(target, GLintptr(offset), GLsizeiptr(size), data);
    }
    StampUpload();
}

void* DataBufferGLES::Map(int32_t offset, int32_t length, GLbitfield access)
{
    if (!m_StorageAllocated)
        AllocateStorage(m_Size, nullptr);
    GLDispatchGLES& dispatch = Dispatch();
    if (dispatch.gl.glMapBufferRange == nullptr)
        return nullptr;
    const GLenum target = Bind(dispatch);
    // Remembered until Unmap, since a read-only mapping must not move the upload frame.
    m_ReadOnlyMapping = (access & GL_MAP_READ_BIT) != 0 && (access & GL_MAP_WRITE_BIT) == 0;
    return dispatch.gl.glMapBufferRange(target, GLintptr(offset), GLsizeiptr(length), access);
}

void DataBufferGLES::FlushMappedRange(int32_t offset, int32_t length)
{
    GLDispatchGLES& dispatch = Dispatch();
    if (!dispatch.Caps().gles.hasMapBufferRange || dispatch.gl.glFlushMappedBufferRange == nullptr)
        return;
    const GLenum target = Bind(dispatch);
    dispatch.gl.glFlushMappedBufferRange(target, GLintptr(offset), GLsizeiptr(length));
}

void DataBufferGLES::Unmap()
{
    GLDispatchGLES& dispatch = Dispatch();
    const GLenum target = Bind(dispatch);
    dispatch.gl.glUnmapBuffer(target);
    if (!m_ReadOnlyMapping)
        StampUpload();
    m_ReadOnlyMapping = false;
}

void DataBufferGLES::CopyFrom(DataBufferGLES& source, int32_t sourceOffset, int32_t destinationOffset,
                              int32_t size)
{
    // Only the destination is allocated on demand; the source needs its storage already in place.
    if (!m_StorageAllocated)
        AllocateStorage(m_Size, nullptr);
    GLDispatchGLES& dispatch = Dispatch();
    dispatch.BindCopyReadBuffer(source.m_Name);
    dispatch.BindBuffer(m_Name, kGLBufferCopyWrite);
    dispatch.gl.glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, GLintptr(sourceOffset),
                                    GLintptr(destinationOffset), GLsizeiptr(size));
    StampUpload();
}

void DataBufferGLES::ZeroFill(int32_t size)
{
    // Negative sizes become 0 and others round down: 10 gives 8, while 3 gives 0 and returns.
    const int32_t words = std::max(size, 0) & ~3;
    if (words == 0)
        return;
    void* mapped = Map(0, words, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
    if (mapped != nullptr)
    {
        std::memset(mapped, 0, size_t(words));
        Unmap();
        return;
    }
    // Without a mapping the zeros go up as ordinary data.
    std::vector<uint8_t> zeros(size_t(words), 0);
    Upload(0, words, zeros.data());
}

void DataBufferGLES::StampUse()
{
    m_LastUseFrame = m_Pool->CurrentFrame();
}

void DataBufferGLES::StampUpload()
{
    m_LastUploadFrame = m_Pool->CurrentFrame();
}

void DataBufferGLES::Release()
{
    m_Pool->Release(this);
}

void DataBufferGLES::Destroy()
{
    if (m_Name != 0)
    {
        GLDispatchGLES& dispatch = Dispatch();
        // The dispatch has to drop its cached bindings before the name goes: GL may give the same
        // name to a later buffer, and a stale cache entry would then hide a bind that is needed.
        dispatch.ForgetBuffer(m_Name);
        dispatch.gl.glDeleteBuffers(1, &m_Name);
    }
    SK_DELETE(this, kMemGfxDevice);
}

void DataBufferGLES::Forget()
{
    SK_DELETE(this, kMemGfxDevice);
}

// ---- DataBufferPoolGLES

DataBufferPoolGLES::~DataBufferPoolGLES()
{
    DestroyAll();
}

DataBufferGLES* DataBufferPoolGLES::Acquire(int32_t size, uint32_t usage, bool clear)
{
    if (IsValidUsage(usage))
    {
        std::multimap<int32_t, DataBufferGLES*>& free = m_Free[usage];
        const auto found = free.lower_bound(size);
        // lower_bound finds the smallest free buffer that fits, and the limit keeps small requests
        // from taking large buffers. A request for 100 accepts sizes 100 to 149, as 150 < 150 is
        // false. The 64-bit product keeps sizes above about 715 million from overflowing.
        if (found != free.end() && int64_t(found->first) < int64_t(size) * 3 / 2)
        {
            DataBufferGLES* buffer = found->second;
            free.erase(found);
            if (clear)
                buffer->ZeroFill(buffer->Size());
            return buffer;
        }
    }
    return SK_NEW(DataBufferGLES, kMemGfxDevice)(*this, size, usage, clear);
}

void DataBufferPoolGLES::Release(DataBufferGLES* buffer)
{
    if (buffer == nullptr)
        return;
    if (!IsValidUsage(buffer->Usage()))
    {
        // An invalid usage has no slot in m_Free, so the buffer cannot be pooled.
        buffer->Destroy();
        return;
    }
    // A buffer never stamped has last-use frame 0, which is complete from the start, so it becomes
    // free at once.
    if (IsFrameComplete(buffer->LastUseFrame()))
        m_Free[buffer->Usage()].emplace(buffer->Size(), buffer);
    else
        m_Pending.push_back(buffer);
}

void DataBufferPoolGLES::AdvanceFrame()
{
    GLDispatchGLES* dispatch = GetCurrentGLDispatch();
    const bool fences = dispatch != nullptr && dispatch->Caps().gles.hasFenceSync &&
                        dispatch->gl.glFenceSync != nullptr && dispatch->gl.glClientWaitSync != nullptr;
    if (fences)
    {
        size_t retired = 0;
        // Fences sit in frame order, so the loop stops at the first one not signalled. The zero
        // timeout polls without blocking.
        while (retired < m_Fences.size() &&
               dispatch->gl.glClientWaitSync(m_Fences[retired].sync, 0, 0) == GL_ALREADY_SIGNALED)
        {
            m_CompletedFrame = m_Fences[retired].frame;
            dispatch->gl.glDeleteSync(m_Fences[retired].sync);
            ++retired;
        }
        m_Fences.erase(m_Fences.begin(), m_Fences.begin() + std::ptrdiff_t(retired));
        // This fence closes the frame that is ending, so it carries the frame number from before
        // the increment.
        m_Fences.push_back({dispatch->gl.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0), m_CurrentFrame});
    }
    else
    {
        // Both counters rise together, which keeps the gap between the starting values 4 and 0: a
        // buffer used in frame 4 is complete after four calls.
        ++m_CompletedFrame;
    }
    ++m_CurrentFrame;

    for (size_t i = 0; i < m_Pending.size();)
    {
        DataBufferGLES* buffer = m_Pending[i];
        if (!IsFrameComplete(buffer->LastUseFrame()))
        {
            ++i;
            continue;
        }
        m_Free[buffer->Usage()].emplace(buffer->Size(), buffer);
        // The last entry fills the hole, so i stays put to test it next. Pending order is not
        // kept.
        m_Pending[i] = m_Pending.back();
        m_Pending.pop_back();
    }

    if (m_CurrentFrame % kCollectionInterval == 0)
        Collect();
}

void DataBufferPoolGLES::Collect()
{
    for (auto& free : m_Free)
    {
        for (auto it = free.begin(); it != free.end();)
        {
            DataBufferGLES* buffer = it->second;
            // Large buffers go sooner: 6,000 bytes weigh 1 and need 58 idle frames, while 300,000
            // bytes or more reach the cap of 50 and need 9.
            const double sizeWeight = std::min(double(buffer->Size()) / 6000.0, 50.0);
            const double idleFrames = double(m_CurrentFrame) - double(buffer->LastUseFrame());
            if (IsFrameComplete(buffer->LastUseFrame()) && sizeWeight + idleFrames >= 59.0)
            {
                it = free.erase(it);
                buffer->Destroy();
            }
            else
            {
                ++it;
            }
        }
    }
}

void DataBufferPoolGLES::ForgetAll()
{
    for (auto& free : m_Free)
    {
        for (auto& entry : free)
            SK_DELETE(entry.second, kMemGfxDevice);
        free.clear();
    }
    for (DataBufferGLES* buffer : m_Pending)
        SK_DELETE(buffer, kMemGfxDevice);
    m_Pending.clear();
    // The frame counters are left running, so stamps on buffers that are still leased stay
    // comparable.
    m_Fences.clear();
}

void DataBufferPoolGLES::DestroyAll()
{
    for (auto& free : m_Free)
    {
        for (auto& entry : free)
            entry.second->Destroy();
        free.clear();
    }
    for (DataBufferGLES* buffer : m_Pending)
        buffer->Destroy();
    m_Pending.clear();
    GLDispatchGLES* dispatch = GetCurrentGLDispatch();
    if (dispatch != nullptr && dispatch->gl.glDeleteSync != nullptr)
    {
        for (const Fence& fence : m_Fences)
            dispatch->gl.glDeleteSync(fence.sync);
    }
    m_Fences.clear();
}

size_t DataBufferPoolGLES::FreeCount(uint32_t usage) const
{
    return IsValidUsage(usage) ? m_Free[usage].size() : 0;
}

DataBufferPoolGLES& GetDataBufferPoolGLES()
{
    if (s_Pool == nullptr)
        s_Pool = SK_NEW(DataBufferPoolGLES, kMemGfxDevice)();
    return *s_Pool;
}

DataBufferPoolGLES* GetExistingDataBufferPoolGLES()
{
    return s_Pool;
}

void DestroyDataBufferPoolGLES()
{
    DataBufferPoolGLES* pool = s_Pool;
    // Cleared before the delete, so a lookup during the pool's teardown finds no pool.
    s_Pool = nullptr;
    SK_DELETE(pool, kMemGfxDevice);
}
