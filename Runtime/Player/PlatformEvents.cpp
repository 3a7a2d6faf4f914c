#include "Runtime/Player/PlatformEvents.h"
#include <atomic>
#include "Runtime/Engine/EngineServices.h"

namespace
{
// Atomic because the platform layer raises them from its own threads. A flag is taken (exchanged
// for false) before its action, so one raised again meanwhile is kept for the next frame.
std::atomic<bool> s_DisplaysChanged{false};
std::atomic<bool> s_PlatformRefresh{false};
std::atomic<bool> s_ApplicationPaused{false};
std::atomic<bool> s_ApplicationResumed{false};
std::atomic<bool> s_KeyboardShowPending{false};

bool Take(std::atomic<bool>& flag)
{
    return flag.exchange(false);
}
} // namespace

void RaiseDisplaysChanged()
{
    s_DisplaysChanged.store(true);
}

void RaisePlatformRefresh()
{
    s_PlatformRefresh.store(true);
}

void RaiseApplicationPaused()
{
    s_ApplicationPaused.store(true);
}

void RaiseApplicationResumed()
{
    s_ApplicationResumed.store(true);
}

void RaiseKeyboardShowPending()
{
    s_KeyboardShowPending.store(true);
}

void ProcessPlatformEvents()
{
    if (Take(s_DisplaysChanged) && GetEngineServices().displaysUpdated != nullptr)
        GetEngineServices().displaysUpdated();
    if (Take(s_PlatformRefresh) && GetEngineServices().platformRefresh != nullptr)
        GetEngineServices().platformRefresh();
    if (Take(s_ApplicationPaused) && GetEngineServices().applicationPause != nullptr)
        GetEngineServices().applicationPause(true);
    if (Take(s_ApplicationResumed) && GetEngineServices().applicationPause != nullptr)
        GetEngineServices().applicationPause(false);
}

bool TakeKeyboardShowPending()
{
    return Take(s_KeyboardShowPending);
}
