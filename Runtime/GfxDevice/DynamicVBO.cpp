/*
 * Gives out process-wide chunk identities and supplies the range draw for buffers that can draw
 * only whole chunks, which accepts an empty range list and refuses any other.
 */
#include "Runtime/GfxDevice/DynamicVBO.h"
#include <atomic>
#include "Runtime/Logging/Check.h"
#include "Runtime/Threads/CurrentThread.h"

namespace
{
std::atomic<int32_t> s_NextChunkSequence{0};
constexpr uint32_t kOffMainThreadFrameBit = 0x80000000u;
} // namespace

DynamicVBO::DynamicVBO() : m_CreatedOffMainThread(!CurrentThread::IsMainThread()) {}

DynamicVBOChunkHandle DynamicVBO::NewChunkHandle() const
{
    DynamicVBOChunkHandle chunk;
    // Relaxed order is enough: the atomic add alone keeps ids distinct between threads.
    chunk.id = s_NextChunkSequence.fetch_add(1, std::memory_order_relaxed);
    chunk.frame = uint32_t(m_Frame) | (m_CreatedOffMainThread ? kOffMainThreadFrameBit : 0u);
    return chunk;
}

void DynamicVBO::DrawChunkRanges(const DynamicVBOChunkHandle& chunk, uint32_t channelMask,
                                 VertexDeclaration* declaration, const DrawBuffersRange* ranges,
                                 int rangeCount)
{
    SK_REFUSE_IF_VOID(rangeCount < 0 || (rangeCount > 0 && ranges == nullptr),
                      "Dynamic chunk draw refused: %d ranges without range records", rangeCount);
    SK_REFUSE_IF_VOID(rangeCount > 0, "Dynamic chunk draw refused: this buffer draws whole chunks only");
    // A subclass whose DrawChunk forwards here must override this method, or the two recurse.
    DrawChunk(chunk, channelMask, declaration);
}
