#include "Runtime/Utilities/StartupRegistry.h"
#include <cstdlib>
#include "Runtime/Logging/LogAssert.h"

namespace
{
constinit StartupRegistry gStartupRegistry;
}

StartupRegistry& GetStartupRegistry()
{
    return gStartupRegistry;
}

int StartupRegistry::Register(RegistryFunction initialize, RegistryFunction cleanup, int32_t order,
                              void* userData)
{
    if (m_Count >= kCapacity)
    {
        // This may run inside a static constructor, before anything else is set up: the console
        // is the one output that works then.
        ConsolePrintf("Start-up registry is full (%d entries): cannot register another initializer "
                      "(order %d). Increase StartupRegistry::kCapacity.\n",
                      kCapacity, int(order));
        std::exit(-1);
    }
    StartupRegistryEntry& entry = m_Entries[m_Count];
    entry.order = order;
    entry.userData = userData;
    entry.initialize = initialize;
    entry.cleanup = cleanup;
    entry.done = false;
    return ++m_Count;
}

void StartupRegistry::ExecuteInitializations()
{
    // Insertion sort: stable, allocation-free (this runs before the memory manager may be ready)
    // and at most 400 entries.
    for (int i = 1; i < m_Count; ++i)
    {
        const StartupRegistryEntry moving = m_Entries[i];
        int j = i;
        for (; j > 0 && m_Entries[j - 1].order > moving.order; --j)
            m_Entries[j] = m_Entries[j - 1];
        m_Entries[j] = moving;
    }

    for (int i = 0; i < m_Count; ++i)
    {
        StartupRegistryEntry& entry = m_Entries[i];
        if (entry.initialize == nullptr || entry.done)
            continue;
        // Done before the call, so that a nested pass started by this initialiser skips it.
        entry.done = true;
        entry.initialize(entry.userData);
    }
}

void StartupRegistry::ExecuteCleanups()
{
    for (int i = m_Count - 1; i >= 0; --i)
    {
        if (m_Entries[i].cleanup != nullptr)
            m_Entries[i].cleanup(m_Entries[i].userData);
        // A later initialisation pass (the engine started again in the same process) runs the
        // initialiser again, so that what the clean-up destroyed exists again.
        m_Entries[i].done = false;
    }
}

int RegisterInitializeAndCleanup(RegistryFunction initialize, RegistryFunction cleanup, int32_t order,
                                 void* userData)
{
    return gStartupRegistry.Register(initialize, cleanup, order, userData);
}

void ExecuteInitializations()
{
    gStartupRegistry.ExecuteInitializations();
}

void ExecuteCleanups()
{
    gStartupRegistry.ExecuteCleanups();
}
