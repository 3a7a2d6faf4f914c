#pragma once
// What the optional engine modules (animation, audio, physics, particles, GUI, web requests...)
// do when the engine starts and stops. Each module's registration puts its functions into these
// arrays; the start-up code invokes them:
//
//   GlobalCallbacks& callbacks = GlobalCallbacks::Get();
//   callbacks.EnsureInitialized();          // modules registered, second registry pass
//   callbacks.engineInitialized.Invoke();   // each module creates its module object
//   ...
//   callbacks.engineCleanup.Invoke();       // each module tears down
//
// Thread rules: main thread only, during start-up and shutdown; no lock.
#include "Runtime/Utilities/CallbackArray.h"

class StartupRegistry;

struct GlobalCallbacks
{
    // Engine initialised: every optional module creates its module object and publishes its
    // interface.
    CallbackArray<void()> engineInitialized;
    // Every optional module registers an empty function here; nothing invokes it.
    CallbackArray<void()> engineInitializedLate;
    // Engine clean-up: every optional module's teardown.
    CallbackArray<void()> engineCleanup;
    // Invoked with the record once the modules are registered; nothing registers here yet.
    CallbackArray<void(GlobalCallbacks& callbacks)> modulesRegistered;
    bool initialized = false;

    // The process-wide record, created on first call (label kMemManager) and destroyed in the
    // start-up registry's clean-up pass.
    static GlobalCallbacks& Get();

    // Once per record: runs the statically linked modules' registration (when one is set), then
    // a second initialisation pass of the registry for the entries the modules added, then
    // modulesRegistered. registry null: the process-wide one.
    void EnsureInitialized(StartupRegistry* registry = nullptr);

    // The function that registers the statically linked modules into a record (each module puts
    // its three functions into engineInitializedLate, engineInitialized and engineCleanup, in
    // that order). Set by the player before start-up; null registers nothing.
    using ModuleRegistration = void (*)(GlobalCallbacks& callbacks);
    static void SetStaticallyLinkedModulesRegistration(ModuleRegistration registration);
};
