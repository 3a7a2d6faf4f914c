// NativePlugins: the plug-in interface registry and the plug-in list. Both exist from the
// foundation's start to the engine's full stop, so plug-in modules may register from any level.
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/NativePlugins/NativePlugins.h"
#include "Runtime/NativePlugins/PluginInterfaceRegistry.h"

SK_DECLARE_MODULE(Player);
namespace
{
bool StartNativePlugins()
{
    NativePlugins::CreatePluginList();
    return CreatePluginInterfaceRegistry();
}

void StopNativePlugins()
{
    ReleasePluginInterfaceRegistry();
    NativePlugins::ReleasePluginList();
}

const ModuleDescriptor* const kNeeds[] = {&kPlayerModule};
const ModuleStage kStages[] = {{kEngineLevelFoundation, &StartNativePlugins, &StopNativePlugins}};
} // namespace
SK_DEFINE_MODULE(NativePlugins, kNeeds, nullptr, kStages);
