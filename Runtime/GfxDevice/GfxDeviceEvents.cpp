/*
 * Keeps the callback lists and the last initialised renderer as process-wide state; a notification
 * stores the renderer first, so callbacks that query it already see the new one.
 */
#include "Runtime/GfxDevice/GfxDeviceEvents.h"
#include <atomic>

namespace
{
GfxDeviceEventCallbacks s_Lists[kGfxDeviceEventListCount];
std::atomic<int> s_Renderer{-1};
} // namespace

GfxDeviceEventCallbacks& GetGfxDeviceEventCallbacks(int list)
{
    return s_Lists[list < 0 ? 0 : list >= kGfxDeviceEventListCount ? kGfxDeviceEventListCount - 1 : list];
}

void NotifyGfxDeviceEvent(void* nativeDevice, int renderer, int eventType)
{
    // A shutdown event leaves the value alone, so it still names the last renderer afterwards.
    if (eventType == kGfxDeviceEventInitialize)
        s_Renderer.store(renderer, std::memory_order_relaxed);
    for (GfxDeviceEventCallbacks& list : s_Lists)
        list.Invoke(nativeDevice, renderer, eventType);
}

int GetNotifiedGfxDeviceRenderer()
{
    return s_Renderer.load(std::memory_order_relaxed);
}
