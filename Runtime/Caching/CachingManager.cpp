/*
 * Creates the single caching manager on first request and hands it out until it is destroyed; the
 * pointer is cleared before deletion, so a later request builds a new manager.
 */
#include "Runtime/Caching/CachingManager.h"
#include "Runtime/Memory/Memory.h"

namespace
{
CachingManager* s_Manager = nullptr;
} // namespace

CachingManager::CachingManager()
{
    m_Current = SK_NEW(Cache, kMemFile)("Shared", Cache::kUnlimited);
    CleanTempFolders();
}

CachingManager::~CachingManager()
{
    SK_DELETE(m_Current, kMemFile);
}

CachingManager& GetCachingManager()
{
    if (s_Manager == nullptr)
        s_Manager = SK_NEW(CachingManager, kMemFile)();
    return *s_Manager;
}

void DestroyCachingManager()
{
    CachingManager* manager = s_Manager;
    s_Manager = nullptr;
    if (manager != nullptr)
        SK_DELETE(manager, kMemFile);
}
