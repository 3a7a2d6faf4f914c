#pragma once
// The native plug-ins linked into the program that take part in rendering and audio: they are told
// when the render device is created or shuts down, receive numbered render events issued through
// the render device, and may offer audio effects. A plug-in is an engine module: its stage
// registers its entry (and its interfaces, PluginInterfaceRegistry.h) when the engine starts and
// unregisters the entry when it stops.
//
//   const NativePluginEntry kEntry = {nullptr, &OnDeviceEvent, &OnRenderEvent, nullptr, nullptr, nullptr};
//   bool StartMyPlugin() { return NativePlugins::RegisterPlugin(kEntry); }
//   void StopMyPlugin() { NativePlugins::UnregisterPlugin(kEntry); }
//
// Thread rules: registration while the engine starts or stops, on the main thread; the dispatch
// operations on the thread that owns the render device (device events, render events) or the audio
// manager (audio effects).
#include <cstdint>
#include "Runtime/GfxDevice/GfxDeviceEvents.h"

struct NativeAudioEffectDefinition; // laid out by the audio module

// Six pointer-sized fields in this order; the reserved ones are not used.
struct NativePluginEntry
{
    void* reserved0;
    void (*deviceEvent)(void* device, int deviceType, int eventType);
    void (*renderEvent)(int eventID);
    // Writes the address of the plug-in's array of effect definitions and answers their number.
    int (*audioEffectDefinitions)(NativeAudioEffectDefinition** definitions);
    void* reserved4;
    void* reserved5;
};
static_assert(sizeof(NativePluginEntry) == 6 * sizeof(void*), "six pointer-sized fields");

// The device type before any device reported one (event types: GfxDeviceEvents.h).
constexpr int32_t kNativePluginNoDeviceType = -1;

namespace NativePlugins
{
// Appends an entry to the list (a copy); false, with a logged error, while the list does not exist.
bool RegisterPlugin(const NativePluginEntry& entry);
// Removes the first entry equal to this one; false when none is listed.
bool UnregisterPlugin(const NativePluginEntry& entry);

// Called for every render device event (NotifyGfxDeviceEvent reaches it through the plug-in
// device-event list, on which the plug-in list registers it while the list exists). Event 0 makes
// type the current device type; then the device-event callbacks of EngineCallbacks are called
// with the event, then each plug-in's device-event callback with (device, type, event), in list
// order.
void InvokeGfxDeviceEvent(void* device, int deviceType, int eventType);

// The render device's plug-in event operation (GfxDevice::SendPluginDeviceEvent, through
// EngineServices::sendNativePluginDeviceEvent) calls it with the id it was given. Only while a
// render device exists: for each plug-in with a render-event callback, in list order, the real
// device's before-plug-in-event operation, the callback, the after-plug-in-event operation.
void InvokeRenderEvent(int eventID);

int GetCount();
// The audio-effect definitions of the plug-in at index: the callback's answer, or 0 (definitions
// unchanged) for an index out of range or a plug-in without audio effects.
int GetAudioEffectDefinitions(int index, NativeAudioEffectDefinition** definitions);

// The device type the last initialize event reported (kNativePluginNoDeviceType before any).
int32_t GetCurrentDeviceType();

// The list's lifetime: the NativePlugins module's foundation stage.
void CreatePluginList();
void ReleasePluginList();
} // namespace NativePlugins
