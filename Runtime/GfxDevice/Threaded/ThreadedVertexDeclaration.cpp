#include "Runtime/GfxDevice/Threaded/ThreadedVertexDeclaration.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Memory/Memory.h"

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
