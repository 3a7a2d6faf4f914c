#pragma once
// Render device events: a device announces that it was created (kGfxDeviceEventInitialize, with
// its native device where it has one) and that it is shutting down (kGfxDeviceEventShutdown, no
// device) through NotifyGfxDeviceEvent, which records the renderer of the device created last and
// calls the module's device-event callback lists in list order:
//   0 the native plug-ins (their list registers its forwarder while it exists),
//   1 engine code that follows the device's life,
//   2 holders of objects drawn through the device that must not outlive it (the render manager's
//     one-frame renderers).
// Each list holds up to CallbackArrayBase::kMaxCallback entries.
//
// Thread rules: registration on the main thread while the engine starts or stops;
// NotifyGfxDeviceEvent on the thread that creates or destroys the device.
#include <cstdint>
#include "Runtime/Utilities/CallbackArray.h"

constexpr int kGfxDeviceEventInitialize = 0;
constexpr int kGfxDeviceEventShutdown = 1;

enum GfxDeviceEventList : int
{
    kGfxDeviceEventListPlugins = 0,
    kGfxDeviceEventListEngine = 1,
    kGfxDeviceEventListRelease = 2,
    kGfxDeviceEventListCount = 3,
};

using GfxDeviceEventCallbacks = CallbackArray<void(void* nativeDevice, int renderer, int eventType)>;

// One of the kGfxDeviceEventListCount lists (list is clamped into range).
GfxDeviceEventCallbacks& GetGfxDeviceEventCallbacks(int list);
// Event 0 records renderer as the notified renderer; then every list is invoked with the
// arguments.
void NotifyGfxDeviceEvent(void* nativeDevice, int renderer, int eventType);
// The renderer of the last initialise event (-1 before any).
int GetNotifiedGfxDeviceRenderer();
