// Render device events: the recorded renderer and the order of the device-event lists.
#include <gtest/gtest.h>
#include <string>
#include "Runtime/GfxDevice/GfxDeviceEvents.h"

namespace
{
std::string g_Heard;
void* g_Device = nullptr;

void HeardOnPlugins(void* device, int renderer, int eventType)
{
    g_Device = device;
    g_Heard += "p" + std::to_string(renderer) + ":" + std::to_string(eventType) + " ";
}
void HeardOnEngine(void*, int renderer, int eventType)
{
    g_Heard += "e" + std::to_string(renderer) + ":" + std::to_string(eventType) + " ";
}
void HeardOnRelease(void*, int renderer, int eventType)
{
    g_Heard += "r" + std::to_string(renderer) + ":" + std::to_string(eventType) + " ";
}
} // namespace

// Every list hears every event, in list order whatever the registration order; only an initialise
// event records its renderer.
TEST(GfxDeviceEvents, EveryListHearsEachEventInListOrderAndInitialiseRecordsTheRenderer)
{
    g_Heard.clear();
    GetGfxDeviceEventCallbacks(kGfxDeviceEventListRelease).Register(&HeardOnRelease);
    GetGfxDeviceEventCallbacks(kGfxDeviceEventListEngine).Register(&HeardOnEngine);
    GetGfxDeviceEventCallbacks(kGfxDeviceEventListPlugins).Register(&HeardOnPlugins);
    int native = 0;
    NotifyGfxDeviceEvent(&native, 16, kGfxDeviceEventInitialize);
    EXPECT_EQ(&native, g_Device);
    EXPECT_EQ(16, GetNotifiedGfxDeviceRenderer());
    NotifyGfxDeviceEvent(nullptr, 11, kGfxDeviceEventShutdown);
    EXPECT_EQ(16, GetNotifiedGfxDeviceRenderer()) << "a shutdown records nothing";
    EXPECT_EQ(nullptr, g_Device);
    EXPECT_EQ("p16:0 e16:0 r16:0 p11:1 e11:1 r11:1 ", g_Heard);

    // Out-of-range list numbers name the nearest list rather than memory beside the lists.
    EXPECT_EQ(&GetGfxDeviceEventCallbacks(kGfxDeviceEventListPlugins), &GetGfxDeviceEventCallbacks(-3));
    EXPECT_EQ(&GetGfxDeviceEventCallbacks(kGfxDeviceEventListRelease), &GetGfxDeviceEventCallbacks(99));
    GetGfxDeviceEventCallbacks(kGfxDeviceEventListRelease).Unregister(&HeardOnRelease);
    GetGfxDeviceEventCallbacks(kGfxDeviceEventListEngine).Unregister(&HeardOnEngine);
    GetGfxDeviceEventCallbacks(kGfxDeviceEventListPlugins).Unregister(&HeardOnPlugins);
    g_Heard.clear();
    NotifyGfxDeviceEvent(nullptr, 8, kGfxDeviceEventInitialize);
    EXPECT_EQ("", g_Heard);
}
