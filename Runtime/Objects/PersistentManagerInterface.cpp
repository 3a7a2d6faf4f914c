/*
 * Keeps the installed manager in one atomic slot, and hands it to the persistent-pointer resolver
 * before publishing it to readers here.
 */
#include "Runtime/Objects/PersistentManagerInterface.h"
#include <atomic>

namespace
{
std::atomic<IPersistentManager*> s_PersistentManager{nullptr};
} // namespace

IPersistentManager* SetPersistentManager(IPersistentManager* manager)
{
    SetPersistentPointerResolver(manager);
    return s_PersistentManager.exchange(manager);
}

IPersistentManager* GetPersistentManager()
{
    return s_PersistentManager.load(std::memory_order_acquire);
}
