#include "Runtime/Player/PlatformEvents.h"
#include <atomic>

namespace
{
// Atomic because the platform layer raises them from its own threads. A flag is taken (exchanged
// for false) before its action, so one raised again meanwhile is kept for the next frame.
std::atomic<bool> s_DisplaysChanged{false};
std::atomic<bool> s_PlatformRefresh{false};
std::atomic<bool> s_ApplicationPaused{false};
std::atomic<bool> s_ApplicationResumed{false};
std::atomic<bool> s_KeyboardShowPending{false};

PlatformEventHandlers s_Handlers;

bool Take(std::atomic<bool>& flag)
{
    return flag.exchange(false);
}
} // namespace

void SetPlatformEventHandlers(const PlatformEventHandlers& handlers)
{
    s_Handlers = handlers;
}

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
    if (Take(s_DisplaysChanged) && s_Handlers.displaysUpdated != nullptr)
        s_Handlers.displaysUpdated();
    if (Take(s_PlatformRefresh) && s_Handlers.platformRefresh != nullptr)
        s_Handlers.platformRefresh();
    if (Take(s_ApplicationPaused) && s_Handlers.applicationPause != nullptr)
        s_Handlers.applicationPause(true);
    if (Take(s_ApplicationResumed) && s_Handlers.applicationPause != nullptr)
        s_Handlers.applicationPause(false);
}

bool TakeKeyboardShowPending()
{
    return Take(s_KeyboardShowPending);
}
