#pragma once
// The table through which native plug-ins linked into the program reach engine services: an
// interface (a plain structure of C function pointers) is looked up and registered by a 128-bit
// identifier that the plug-in compiles in. The registry does not look inside interfaces.
//
//   const PluginInterfaces* table = GetPluginInterfaces();
//   auto* graphics = static_cast<const
//   PluginGraphicsInterface*>(table->GetInterface(kPluginGraphicsInterfaceGUID));
//   table->RegisterInterface(kMyInterfaceGUID, &g_MyInterface);
//
// The NativePlugins module creates the registry when the foundation starts (and registers the
// graphics interface), and frees it when the engine stops; plug-ins register their interfaces from
// their own module stages. The first registration of an identifier wins: a later one is ignored.
//
// Thread rules: registrations happen while the engine starts and unregistrations while it stops,
// on the main thread; lookups may come from any thread in between. No lock.
#include <cstdint>

struct PluginInterfaceGUID
{
    uint64_t high;
    uint64_t low;
};

constexpr bool operator<(const PluginInterfaceGUID& a, const PluginInterfaceGUID& b)
{
    return a.high != b.high ? a.high < b.high : a.low < b.low;
}
constexpr bool operator==(const PluginInterfaceGUID& a, const PluginInterfaceGUID& b)
{
    return a.high == b.high && a.low == b.low;
}

// The table handed to plug-ins. Both functions need the registry: between its creation and its
// release GetInterface answers null for identifiers never registered; outside that time lookups
// answer null and registrations are ignored.
struct PluginInterfaces
{
    void* (*GetInterface)(PluginInterfaceGUID guid);
    void (*RegisterInterface)(PluginInterfaceGUID guid, void* pluginInterface);
};

// The address of the table, valid for the life of the process.
const PluginInterfaces* GetPluginInterfaces();

// The graphics interface the engine registers.
constexpr PluginInterfaceGUID kPluginGraphicsInterfaceGUID = {0x7CBA0A9CA4DDB544ULL, 0x8C5AD4926EB17B11ULL};
// The Metal interface's identifier. Nothing registers it until the program has a Metal device, so
// lookups answer null.
constexpr PluginInterfaceGUID kPluginMetalInterfaceGUID = {0x992C8EAEA95811E5ULL, 0x9A62C4B5B9876117ULL};

using PluginDeviceEventCallback = void (*)(int eventType);

struct PluginGraphicsInterface
{
    // The renderer in use, as the render device last reported it (NativePlugins.h).
    int32_t (*GetDeviceType)();
    // Registers and unregisters a callback for render device events (0 created, 1 shutting down),
    // on the engine's device-event callback array (at most 64 entries; a full array refuses with
    // a logged error).
    void (*RegisterDeviceEventCallback)(PluginDeviceEventCallback callback);
    void (*UnregisterDeviceEventCallback)(PluginDeviceEventCallback callback);
};

// The engine's side of unregistering (plug-ins keep the two-function table): removes the entry of
// the identifier when it is the given interface, so an interface whose service is gone (the Metal
// interface when its module stops) is no longer found. Any other entry stays.
void UnregisterPluginInterface(PluginInterfaceGUID guid, const void* pluginInterface);

// Creating and releasing the registry: the NativePlugins module's foundation stage. Creating fills
// the table and registers the graphics interface; releasing frees every entry.
bool CreatePluginInterfaceRegistry();
void ReleasePluginInterfaceRegistry();
