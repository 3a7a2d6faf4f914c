/*
 * Finds declarations in two steps, first the committed map without a lock, then the pending map
 * under the mutex, creating on a miss in both.
 */
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

VertexDeclaration* VertexDeclarationCache::GetVertexDeclaration(const ChannelInfoArray& layout)
{
    Map::const_iterator committed = m_Committed.find(layout);
    if (committed != m_Committed.end())
        return committed->second;
    Mutex::AutoLock lock(m_Mutex);
    Map::const_iterator pending = m_Pending.find(layout);
    if (pending != m_Pending.end())
        return pending->second;
    // Created under the lock, so two threads missing the same layout get one object.
    VertexDeclaration* declaration = CreateVertexDeclaration(layout);
    m_Pending.emplace(layout, declaration);
    return declaration;
}

void VertexDeclarationCache::Commit()
{
    Mutex::AutoLock lock(m_Mutex);
    m_Committed.merge(m_Pending);
    m_Pending.clear();
}

void VertexDeclarationCache::Clear()
{
    // Merging first lets one loop reach the pending declarations too.
    Commit();
    for (auto& entry : m_Committed)
        DestroyVertexDeclaration(entry.second);
    m_Committed.clear();
}

size_t VertexDeclarationCache::GetPendingCount() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Pending.size();
}
