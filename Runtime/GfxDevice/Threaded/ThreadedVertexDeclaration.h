#pragma once
// The threaded client's vertex declarations. The client hands out a ThreadedVertexDeclaration at
// once for every channel layout; the real device's declaration behind it is looked up the first
// time a command carrying the wrapper runs on the thread that holds the real device (the render
// thread, or the client's thread in its direct paths), and kept in the wrapper, one per real
// device: wrappers are shared by every client of the process, and each client's real device has
// declarations of its own. The real device's own cache owns the real declaration; destroying a
// wrapper never touches it.
//
// Invariant: a wrapper's slot is claimed for a device by one compare-and-swap of its device field;
// the slot's declaration is then read and written only by the thread that holds that device at
// that moment (the hand-over between a client and its render thread goes through the command
// stream's publication or the client's ownership calls, which order the accesses), and the slot is
// given up (ThreadedVertexDeclarationCache::ForgetDevice) only once no thread uses that device.
//
// One ThreadedVertexDeclarationCache exists per process while any client does
// (ThreadedVertexDeclarationCache::AcquireShared / ReleaseShared): a layout gets one wrapper
// whichever client asks, and its real declaration is resolved once.
// Invariant: the shared cache's pointer and reference count change only under one process-wide
// mutex, so an acquire racing the last release gets either the old cache before its count reached
// 0 or a new one made after the old one was destroyed, never one being destroyed.
//
// Thread rules: ThreadedVertexDeclarationCache lookups on the client's thread only.
#include <atomic>
#include <cstdint>
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Threads/Mutex.h"

class GfxDevice;

class ThreadedVertexDeclaration : public VertexDeclaration
{
public:
    // Real devices whose declarations a wrapper keeps at once; further devices are asked on every
    // use (their own caches answer).
    static constexpr int kDeviceSlots = 4;

    explicit ThreadedVertexDeclaration(const ChannelInfoArray& layout) : VertexDeclaration(layout) {}

    // The real device's declaration for this layout, asked of `real` the first time.
    VertexDeclaration* Resolve(GfxDevice& real);
    // What Resolve kept for `real` (null when it kept none).
    VertexDeclaration* GetReal(const GfxDevice& real) const;
    // Gives up the slot of a device that no thread uses any more.
    void Forget(const GfxDevice& real);

private:
    struct Slot
    {
        std::atomic<const GfxDevice*> device{nullptr};
        VertexDeclaration* real = nullptr;
    };
    Slot m_Slots[kDeviceSlots];
};

// The real declaration behind a client declaration (none for none).
VertexDeclaration* ResolveThreadedDeclaration(GfxDevice& real, VertexDeclaration* declaration);

class ThreadedVertexDeclarationCache : public VertexDeclarationCache
{
public:
    ~ThreadedVertexDeclarationCache() override { Clear(); }

    // Adds a reference to the process-wide cache, making it (count 1) when none exists.
    static ThreadedVertexDeclarationCache& AcquireShared();
    // Drops a reference; the last one destroys the cache and every wrapper in it.
    static void ReleaseShared();
    // The references held now (0 without a cache).
    static int32_t GetSharedReferenceCount();
    // Every wrapper forgets what it kept for `real`, which no thread uses any more (its client is
    // being destroyed).
    void ForgetDevice(const GfxDevice& real);
    // Test hook: runs under the lock after the last reference dropped, before the destruction.
    static void (*s_LastReleaseHook)();

protected:
    VertexDeclaration* CreateVertexDeclaration(const ChannelInfoArray& layout) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;

private:
    // Every wrapper made and not destroyed, under m_WrappersMutex.
    dynamic_array<ThreadedVertexDeclaration*> m_Wrappers{kMemGfxThread};
    Mutex m_WrappersMutex;
};
