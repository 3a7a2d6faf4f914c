#include "Runtime/GfxDevice/Threaded/ThreadedVertexDeclaration.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include <atomic>
#include "Runtime/Logging/Check.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Threads/Mutex.h"

VertexDeclaration* ThreadedVertexDeclaration::Resolve(GfxDevice& real)
{
    if (m_Real == nullptr)
        m_Real = real.GetVertexDeclaration(GetLayout());
    return m_Real;
}

VertexDeclaration* ResolveThreadedDeclaration(GfxDevice& real, VertexDeclaration* declaration)
{
    return declaration != nullptr ? static_cast<ThreadedVertexDeclaration*>(declaration)->Resolve(real)
                                  : nullptr;
}

VertexDeclaration* ThreadedVertexDeclarationCache::CreateVertexDeclaration(const ChannelInfoArray& layout)
{
    return SK_NEW(ThreadedVertexDeclaration, kMemGfxThread)(layout);
}

void ThreadedVertexDeclarationCache::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    SK_DELETE(static_cast<ThreadedVertexDeclaration*>(declaration), kMemGfxThread);
}

namespace
{
Mutex s_SharedCacheMutex;
ThreadedVertexDeclarationCache* s_SharedCache = nullptr;
std::atomic<int32_t> s_SharedReferences{0};
} // namespace

void (*ThreadedVertexDeclarationCache::s_LastReleaseHook)() = nullptr;

ThreadedVertexDeclarationCache& ThreadedVertexDeclarationCache::AcquireShared()
{
    Mutex::AutoLock lock(s_SharedCacheMutex);
    if (s_SharedCache == nullptr)
        s_SharedCache = SK_NEW(ThreadedVertexDeclarationCache, kMemGfxDevice)();
    s_SharedReferences.fetch_add(1, std::memory_order_relaxed);
    return *s_SharedCache;
}

void ThreadedVertexDeclarationCache::ReleaseShared()
{
    Mutex::AutoLock lock(s_SharedCacheMutex);
    SK_REFUSE_IF_VOID(s_SharedCache == nullptr || s_SharedReferences.load(std::memory_order_relaxed) <= 0,
                      "Vertex declaration cache release refused: no reference is held");
    if (s_SharedReferences.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    if (s_LastReleaseHook != nullptr)
        s_LastReleaseHook();
    SK_DELETE(s_SharedCache, kMemGfxDevice);
    s_SharedCache = nullptr;
}

int32_t ThreadedVertexDeclarationCache::GetSharedReferenceCount()
{
    return s_SharedReferences.load(std::memory_order_acquire);
}
