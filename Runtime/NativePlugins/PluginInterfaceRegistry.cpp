/*
 * Maps 128-bit identifiers to interface pointers and serves them through a constant table of two
 * functions. The map exists only between CreatePluginInterfaceRegistry and
 * ReleasePluginInterfaceRegistry, and the functions that use it check for that. Device-event
 * callbacks bypass the map and go straight to EngineCallbacks, from which InvokeGfxDeviceEvent
 * calls them.
 */
#include "Runtime/NativePlugins/PluginInterfaceRegistry.h"
#include <map>
#include "Runtime/Memory/Memory.h"
#include "Runtime/Memory/StlAllocator.h"
#include "Runtime/NativePlugins/NativePlugins.h"
#include "Runtime/Utilities/EngineCallbacks.h"

namespace
{
using InterfaceMap = std::map<PluginInterfaceGUID, void*, std::less<PluginInterfaceGUID>,
                              StlAllocator<std::pair<const PluginInterfaceGUID, void*>, kMemPermanent>>;

InterfaceMap* s_Registry = nullptr;

void* GetInterface(PluginInterfaceGUID guid)
{
    if (s_Registry == nullptr)
        return nullptr;
    // Uses find because operator[] would insert a null entry for an unknown identifier, turning a
    // lookup into a write.
    auto it = s_Registry->find(guid);
    return it == s_Registry->end() ? nullptr : it->second;
}

void RegisterInterface(PluginInterfaceGUID guid, void* pluginInterface)
{
    if (s_Registry != nullptr)
        s_Registry->emplace(guid, pluginInterface); // an identifier already present keeps its entry
}

const PluginInterfaces kPluginInterfaces = {&GetInterface, &RegisterInterface};

void RegisterDeviceEventCallback(PluginDeviceEventCallback callback)
{
    EngineCallbacks::Get().gfxDeviceEvent.Register(callback);
}

void UnregisterDeviceEventCallback(PluginDeviceEventCallback callback)
{
    EngineCallbacks::Get().gfxDeviceEvent.Unregister(callback);
}

// Not const, because the registry stores plain void pointers.
PluginGraphicsInterface s_GraphicsInterface = {&NativePlugins::GetCurrentDeviceType,
                                               &RegisterDeviceEventCallback, &UnregisterDeviceEventCallback};
} // namespace

const PluginInterfaces* GetPluginInterfaces()
{
    return &kPluginInterfaces;
}

void UnregisterPluginInterface(PluginInterfaceGUID guid, const void* pluginInterface)
{
    if (s_Registry == nullptr)
        return;
    auto it = s_Registry->find(guid);
    // The pointer must match too: if A holds an identifier and B's later registration was ignored,
    // unregistering B leaves A in place.
    if (it != s_Registry->end() && it->second == pluginInterface)
        s_Registry->erase(it);
}

bool CreatePluginInterfaceRegistry()
{
    if (s_Registry == nullptr)
        s_Registry = SK_NEW(InterfaceMap, kMemPermanent)();
    // On a repeated call the identifier is already present, so this changes nothing.
    GetPluginInterfaces()->RegisterInterface(kPluginGraphicsInterfaceGUID, &s_GraphicsInterface);
    return true;
}

void ReleasePluginInterfaceRegistry()
{
    // Frees the map and its entries, not the interface structures they point to.
    SK_DELETE(s_Registry, kMemPermanent);
    s_Registry = nullptr;
}
