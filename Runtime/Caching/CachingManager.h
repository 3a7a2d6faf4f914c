#pragma once
// CachingManager: holds the current cache ("Shared" under the cache root, unlimited size). It is
// created on first use; creating it also removes temporary folders left by downloads that ended
// without finishing. Destroyed when the engine's services stop.
//
// Thread rules: created and destroyed on the main thread; the cache itself is thread safe.
#include "Runtime/Caching/Cache.h"

class CachingManager
{
public:
    CachingManager();
    ~CachingManager();
    CachingManager(const CachingManager&) = delete;
    CachingManager& operator=(const CachingManager&) = delete;

    Cache& GetCurrentCache() { return *m_Current; }
    void MarkNotInUse(const EngineString& path) { m_Current->MarkNotInUse(path); }

private:
    Cache* m_Current = nullptr;
};

CachingManager& GetCachingManager();
// Destroys the manager when it exists (its index thread is stopped first).
void DestroyCachingManager();
