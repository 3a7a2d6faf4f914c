#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/RuntimeStatic.h"
#include "Runtime/Utilities/StartupRegistry.h"

namespace
{
GlobalCallbacks::ModuleRegistration gModuleRegistration = nullptr;
} // namespace

GlobalCallbacks& GlobalCallbacks::Get()
{
    // Function-local: static constructors of other files may ask for the record before this
    // file's statics are constructed.
    static RuntimeStatic<GlobalCallbacks> callbacks("Utilities", "GlobalCallbacks", kMemManager,
                                                    kRuntimeStaticCreateOnFirstUse, 0);
    return *callbacks.Get();
}

void GlobalCallbacks::EnsureInitialized(StartupRegistry* registry)
{
    if (initialized)
        return;
    // Set first: a module registration that asks again must not register the modules twice.
    initialized = true;
    if (gModuleRegistration != nullptr)
        gModuleRegistration(*this);
    (registry != nullptr ? *registry : GetStartupRegistry()).ExecuteInitializations();
    modulesRegistered.Invoke(*this);
}

void GlobalCallbacks::SetStaticallyLinkedModulesRegistration(ModuleRegistration registration)
{
    gModuleRegistration = registration;
}
