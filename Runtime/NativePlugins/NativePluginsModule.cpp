// NativePlugins: the plug-in interface registry and the plug-in list. Both exist from the
// foundation's start to the engine's full stop, so plug-in modules may register from any level.
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/NativePlugins/NativePlugins.h"
#include "Runtime/NativePlugins/PluginInterfaceRegistry.h"

SK_DECLARE_MODULE(Player);
namespace
{
bool StartNativePlugins()
{
    NativePlugins::CreatePluginList();
    GetEngineServices().sendNativePluginDeviceEvent = &NativePlugins::InvokeRenderEvent;
    return CreatePluginInterfaceRegistry();
}

void StopNativePlugins()
{
    GetEngineServices().sendNativePluginDeviceEvent = nullptr;
    ReleasePluginInterfaceRegistry();
    NativePlugins::ReleasePluginList();
}

const ModuleDescriptor* const kNeeds[] = {&kPlayerModule};
const ModuleStage kStages[] = {{kEngineLevelFoundation, &StartNativePlugins, &StopNativePlugins}};
} // namespace
namespace
{
const ServiceSlot kProvides[] = {SK_SERVICE_SLOT(sendNativePluginDeviceEvent, kEngineLevelFoundation)};
} // namespace

SK_DEFINE_MODULE(NativePlugins, kNeeds, nullptr, kStages, kProvides);
