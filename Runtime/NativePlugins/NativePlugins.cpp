/*
 * Keeps a list of plug-in entries and passes device and render events to their callbacks in list
 * order, while audio-effect queries go to one entry by index. The list pointer and current device
 * type are file-level state without a lock, so callers depend on the header's thread rules.
 * RegisterPlugin succeeds only after CreatePluginList; the other operations treat a missing list
 * as empty.
 */
#include "Runtime/NativePlugins/NativePlugins.h"
#include <cstring>
#include "Runtime/Logging/Check.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Utilities/EngineCallbacks.h"

namespace
{
using PluginList = dynamic_array<NativePluginEntry>;

PluginList* s_Plugins = nullptr;
int32_t s_CurrentDeviceType = kNativePluginNoDeviceType;

// Comparing raw bytes works because six pointer-sized fields leave no padding. The reserved fields
// count too, so unregistering needs the same values in all six.
bool SameEntry(const NativePluginEntry& a, const NativePluginEntry& b)
{
    return std::memcmp(&a, &b, sizeof(NativePluginEntry)) == 0;
}
} // namespace

namespace NativePlugins
{
void CreatePluginList()
{
    // Both steps check first, so a repeated call keeps the listed entries and does not register
    // the dispatcher twice.
    if (s_Plugins == nullptr)
        s_Plugins = SK_NEW(PluginList, kMemManager)(kMemManager);
    GfxDeviceEventCallbacks& events = GetGfxDeviceEventCallbacks(kGfxDeviceEventListPlugins);
    if (!events.IsRegistered(&InvokeGfxDeviceEvent))
        events.Register(&InvokeGfxDeviceEvent);
}

void ReleasePluginList()
{
    // Unhooked before the list is freed, so later device events no longer arrive here through that
    // callback list.
    GetGfxDeviceEventCallbacks(kGfxDeviceEventListPlugins).Unregister(&InvokeGfxDeviceEvent);
    SK_DELETE(s_Plugins, kMemManager);
    s_Plugins = nullptr;
    s_CurrentDeviceType = kNativePluginNoDeviceType;
}

bool RegisterPlugin(const NativePluginEntry& entry)
{
    SK_REFUSE_IF(s_Plugins == nullptr, false,
                 "Native plug-in registration refused: the plug-in list does not exist");
    s_Plugins->push_back(entry);
    return true;
}

bool UnregisterPlugin(const NativePluginEntry& entry)
{
    if (s_Plugins == nullptr)
        return false;
    for (size_t i = 0; i < s_Plugins->size(); ++i)
        if (SameEntry((*s_Plugins)[i], entry))
        {
            s_Plugins->erase(s_Plugins->begin() + i);
            return true;
        }
    return false;
}

void InvokeGfxDeviceEvent(void* device, int deviceType, int eventType)
{
    // Stored before the callbacks run, so one that calls GetCurrentDeviceType during event 0
    // already sees the new type. Other events leave it unchanged.
    if (eventType == kGfxDeviceEventInitialize)
        s_CurrentDeviceType = deviceType;
    EngineCallbacks::Get().gfxDeviceEvent.Invoke(eventType);
    // A callback may change the list: it is read again for every entry.
    for (size_t i = 0; s_Plugins != nullptr && i < s_Plugins->size(); ++i)
    {
        const auto callback = (*s_Plugins)[i].deviceEvent;
        if (callback != nullptr)
            callback(device, deviceType, eventType);
    }
}

void InvokeRenderEvent(int eventID)
{
    // The device that runs the plug-in: the real device behind a threaded client, which replays
    // the event on its own thread.
    GfxDevice* device = GetRealGfxDevice();
    if (device == nullptr || s_Plugins == nullptr)
        return;
    for (size_t i = 0; i < s_Plugins->size(); ++i)
    {
        const auto callback = (*s_Plugins)[i].renderEvent;
        if (callback == nullptr)
            continue;
        device->BeforePluginEvent();
        callback(eventID);
        device->AfterPluginEvent();
    }
}

int GetCount()
{
    return s_Plugins != nullptr ? int(s_Plugins->size()) : 0;
}

int GetAudioEffectDefinitions(int index, NativeAudioEffectDefinition** definitions)
{
    // GetCount answers 0 without a list, so this also protects the dereference below: index 0
    // gives 0 >= 0 and returns.
    if (index < 0 || index >= GetCount())
        return 0;
    const auto callback = (*s_Plugins)[size_t(index)].audioEffectDefinitions;
    return callback != nullptr ? callback(definitions) : 0;
}

int32_t GetCurrentDeviceType()
{
    return s_CurrentDeviceType;
}
} // namespace NativePlugins
