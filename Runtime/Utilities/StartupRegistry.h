#pragma once
// The start-up registry: initialisers and clean-ups with an order value, entered by the start
// functions of the modules (and by runtime statics as they are created, RuntimeStatic.h), never at
// program load:
//
//   void InitFoo(void*) { ... }
//   void CleanupFoo(void*) { ... }
//   RegisterInitializeAndCleanup(InitFoo, CleanupFoo, 10);   // in the module's start function
//
// ExecuteInitializations runs the initialisers in ascending order (equal orders keep their
// registration order); ExecuteCleanups runs every clean-up from the last entry to the first.
//
// Thread rules: registration and both passes happen on the main thread while the engine starts and
// stops, before worker threads exist or after they are gone; there is no lock.
#include <cstdint>

using RegistryFunction = void (*)(void* userData);

struct StartupRegistryEntry
{
    int32_t order = 0;
    void* userData = nullptr;
    RegistryFunction initialize = nullptr; // may be null
    RegistryFunction cleanup = nullptr;    // may be null
    bool done = false;                     // the initialiser has run
};

class StartupRegistry
{
public:
    static constexpr int kCapacity = 400;

    constexpr StartupRegistry() = default;
    StartupRegistry(const StartupRegistry&) = delete;
    StartupRegistry& operator=(const StartupRegistry&) = delete;

    // Appends an entry and returns the new count. A registration beyond kCapacity prints a
    // console message and ends the process with exit code -1: a module whose initialiser is
    // silently missing would fail much later in ways nobody could trace back.
    int Register(RegistryFunction initialize, RegistryFunction cleanup, int32_t order, void* userData);

    // Sorts all entries by order (stable), then calls each initialiser that is not null and not
    // done, marking it done first. The count is read again after every call, so an entry that an
    // initialiser appends runs in the same pass, after the sorted ones.
    void ExecuteInitializations();

    // Calls every clean-up that is not null from the last entry to the first, whether or not
    // its initialiser ran, and makes every entry due again for the next initialisation pass.
    void ExecuteCleanups();

    int GetCount() const { return m_Count; }
    const StartupRegistryEntry& GetEntry(int index) const { return m_Entries[index]; }

private:
    StartupRegistryEntry m_Entries[kCapacity] = {};
    int m_Count = 0;
};

// The process-wide registry: constant-initialised, so it needs no construction at run time.
StartupRegistry& GetStartupRegistry();

int RegisterInitializeAndCleanup(RegistryFunction initialize, RegistryFunction cleanup, int32_t order = 0,
                                 void* userData = nullptr);
void ExecuteInitializations();
void ExecuteCleanups();
