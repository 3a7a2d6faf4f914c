#include "Libraries/libqorv/utils/CallbackList.h"
#include <functional>
#include <mutex>
#include <set>
#include <vector>

namespace qorv::utils
{
namespace
{
using CallbackSet = std::set<RuntimeInitializeCallback, std::less<RuntimeInitializeCallback>>;

// Constant-initialised, so registration from any static initialiser finds it ready.
constinit std::mutex g_CallbackMutex;
// Made on first registration and kept for the process, so static destructors never race it.
CallbackSet* g_Callbacks = nullptr;
} // namespace

void CallbackList::RegisterRuntimeInitializeCallback(RuntimeInitializeCallback callback)
{
    if (callback == nullptr)
        return;
    std::lock_guard<std::mutex> lock(g_CallbackMutex);
    if (g_Callbacks == nullptr)
        g_Callbacks = new CallbackSet();
    g_Callbacks->insert(callback);
}

void CallbackList::ExecuteRuntimeInitializeCallbacks()
{
    // Copied so a callback may register further functions without deadlocking; those run at
    // the next execution.
    std::vector<RuntimeInitializeCallback> callbacks;
    {
        std::lock_guard<std::mutex> lock(g_CallbackMutex);
        if (g_Callbacks == nullptr)
            return;
        callbacks.assign(g_Callbacks->begin(), g_Callbacks->end());
    }
    for (RuntimeInitializeCallback callback : callbacks)
        callback();
}
} // namespace qorv::utils
