#pragma once
// VertexDeclarationCache: each device's map from channel layouts to their declarations. A
// declaration is created on first use and kept for the life of the device, so equal layouts share
// one object. Lookups of committed layouts take no lock; layouts created since the last Commit
// wait in a pending map behind a mutex.
//
// Thread rules: GetVertexDeclaration from any thread. Commit and Clear only while no other thread
// uses the cache (after job fences, at device shutdown).
#include <map>
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/Threads/Mutex.h"

class VertexDeclarationCache
{
public:
    VertexDeclarationCache() = default;
    // The declarations must have been destroyed (Clear) by the owner's destructor.
    virtual ~VertexDeclarationCache() = default;
    VertexDeclarationCache(const VertexDeclarationCache&) = delete;
    VertexDeclarationCache& operator=(const VertexDeclarationCache&) = delete;

    VertexDeclaration* GetVertexDeclaration(const ChannelInfoArray& layout);
    // Moves the pending declarations into the committed map.
    void Commit();
    // Commits, then destroys every declaration once.
    void Clear();

    size_t GetCommittedCount() const { return m_Committed.size(); }
    size_t GetPendingCount() const;

protected:
    virtual VertexDeclaration* CreateVertexDeclaration(const ChannelInfoArray& layout) = 0;
    virtual void DestroyVertexDeclaration(VertexDeclaration* declaration) = 0;

private:
    using Map = std::map<ChannelInfoArray, VertexDeclaration*>;
    Map m_Committed;
    Map m_Pending;
    mutable Mutex m_Mutex;
};
