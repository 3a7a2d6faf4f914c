// The engine's settings and resource managers: tags and layers, player and build settings, the
// resource manager and the built-in resources, the runtime-initialize-on-load manager. Its
// object-model level creates the built-in resource manager and offers the player settings'
// graphicsJobs to the render device (EngineServices).
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/Managers/BuildSettings.h"
#include "Runtime/Managers/BuiltinResourceManager.h"
#include "Runtime/Managers/PlayerSettings.h"
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Managers/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Managers/TagManager.h"

SK_DECLARE_MODULE(Objects);
SK_DECLARE_MODULE(Files);
SK_DECLARE_MODULE(Math);
SK_DECLARE_MODULE(Serialize);

namespace
{
void RegisterManagerClasses()
{
    RegisterClass_TagManager();
    RegisterClass_PlayerSettings();
    RegisterClass_BuildSettings();
    RegisterClass_ResourceManager();
    RegisterClass_RuntimeInitializeOnLoadManager();
}

bool ReadGraphicsJobs()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->graphicsJobs;
}

void WriteGraphicsJobs(bool enabled)
{
    if (PlayerSettings* settings = GetPlayerSettingsPtr())
        settings->graphicsJobs = enabled;
}

bool StartManagers()
{
    CreateBuiltinResourceManager();
    GetEngineServices().graphicsJobs = &ReadGraphicsJobs;
    GetEngineServices().setGraphicsJobs = &WriteGraphicsJobs;
    return true;
}

void StopManagers()
{
    GetEngineServices().graphicsJobs = nullptr;
    GetEngineServices().setGraphicsJobs = nullptr;
    DestroyBuiltinResourceManager();
}

const ModuleDescriptor* const kNeeds[] = {&kObjectsModule, &kFilesModule, &kMathModule, &kSerializeModule};
const ModuleStage kStages[] = {{kEngineLevelObjectModel, &StartManagers, &StopManagers}};
const ServiceSlot kProvides[] = {SK_SERVICE_SLOT(activeColorSpace, kEngineLevelObjectModel),
                                 SK_SERVICE_SLOT(graphicsJobs, kEngineLevelObjectModel),
                                 SK_SERVICE_SLOT(setGraphicsJobs, kEngineLevelObjectModel)};
} // namespace

SK_DEFINE_MODULE(Managers, kNeeds, &RegisterManagerClasses, kStages, kProvides);
