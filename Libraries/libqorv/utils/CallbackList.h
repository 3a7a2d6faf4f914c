#pragma once
// Functions that the converted code registers from its static initialisers, run once when the
// runtime starts. They run in increasing order of their addresses, whatever the order of
// registration; a function registered twice runs once.
namespace qorv::utils
{
using RuntimeInitializeCallback = void (*)();

class CallbackList
{
public:
    // Safe to call from static initialisers, before main.
    static void RegisterRuntimeInitializeCallback(RuntimeInitializeCallback callback);
    static void ExecuteRuntimeInitializeCallbacks();
};
} // namespace qorv::utils
