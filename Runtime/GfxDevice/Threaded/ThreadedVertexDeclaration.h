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
// Thread rules: ThreadedVertexDeclarationCache lookups on the client's thread only.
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

protected:
    VertexDeclaration* CreateVertexDeclaration(const ChannelInfoArray& layout) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
};
