// The persistent manager: created with the services (after the asynchronous reader it reads
// files through) and installed in EngineServices; destroyed when they stop.
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/PersistentManager/PersistentManager.h"

SK_DECLARE_MODULE(SerializedFile);
SK_DECLARE_MODULE(Objects);
SK_DECLARE_MODULE(Files);
SK_DECLARE_MODULE(Serialize);

namespace
{
bool StartPersistentManager()
{
    InitPersistentManager();
    return true;
}

const ModuleDescriptor* const kNeeds[] = {&kSerializedFileModule, &kObjectsModule, &kFilesModule,
                                          &kSerializeModule};
const ModuleStage kStages[] = {{kEngineLevelServices, &StartPersistentManager, &CleanupPersistentManager}};
const ServiceSlot kProvides[] = {SK_SERVICE_SLOT(persistentManager, kEngineLevelServices),
                                 SK_SERVICE_SLOT(persistentPointerResolver, kEngineLevelServices)};
} // namespace

SK_DEFINE_MODULE(PersistentManager, kNeeds, nullptr, kStages, kProvides);
