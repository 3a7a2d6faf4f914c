#pragma once
// The threaded client's vertex declarations. The client hands out a ThreadedVertexDeclaration at
// once for every channel layout; the real device's declaration behind it is looked up the first
// time a command carrying the wrapper runs on the thread that holds the real device (the render
// thread, or the client's thread in its direct paths), and kept in the wrapper. The real device's
// own cache owns the real declaration; destroying a wrapper never touches it.
//
// Invariant: a wrapper's real declaration is read and written only by the thread that holds the
// real device at that moment; the hand-over between the client and the render thread goes through
// the command stream's publication or the client's ownership calls, which order the accesses.
//
// One ThreadedVertexDeclarationCache exists per process while any client does
// (ThreadedVertexDeclarationCache::AcquireShared / ReleaseShared): a layout gets one wrapper
// whichever client asks, and its real declaration is resolved once.
// Invariant: the shared cache's pointer and reference count change only under one process-wide
// mutex, so an acquire racing the last release gets either the old cache before its count reached
// 0 or a new one made after the old one was destroyed, never one being destroyed.
//
// Thread rules: ThreadedVertexDeclarationCache lookups on the client's thread only.
#include <cstdint>
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

class GfxDevice;

class ThreadedVertexDeclaration : public VertexDeclaration
{
public:
    explicit ThreadedVertexDeclaration(const ChannelInfoArray& layout) : VertexDeclaration(layout) {}

    // The real device's declaration for this layout, asked of `real` the first time.
    VertexDeclaration* Resolve(GfxDevice& real);
    VertexDeclaration* GetReal() const { return m_Real; }

private:
    VertexDeclaration* m_Real = nullptr;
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
    // Test hook: runs under the lock after the last reference dropped, before the destruction.
    static void (*s_LastReleaseHook)();

protected:
    VertexDeclaration* CreateVertexDeclaration(const ChannelInfoArray& layout) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
};
