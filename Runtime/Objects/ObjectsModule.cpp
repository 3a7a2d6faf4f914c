// The object model: objects and instance ids, the type registry, game objects and components,
// game managers and the manager table, the message table. Its object-model level builds the class
// tables from every module's classes; its services level starts the batch-delete thread.
#include "Runtime/Engine/Engine.h"
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/AssetReferenceStorage.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Objects/DeleteBatch.h"
#include "Runtime/Objects/GarbageCollector.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectModelRegistration.h"
#include "Runtime/Objects/TypeManager.h"

SK_DECLARE_MODULE(Serialize);
SK_DECLARE_MODULE(Math);

namespace
{
bool StartObjectModel()
{
    Object::StaticInitialize();
    AssetReferenceStorage::CreateInstance();
    InitializeBuiltinMessageList();
    TypeManager& types = GetTypeManager();
    const int32_t conflicts = types.GetRegistrationConflictCount();
    RegisterEngineClasses();
    if (types.GetRegistrationConflictCount() != conflicts)
    {
        LogMessage("The object model cannot start: class ids are registered twice (see above).", 0, __FILE__,
                   __LINE__, kLogModeError);
        return false;
    }
    types.InitializeAllTypes();
    GetMessageHandler().Initialize(types, *Object::GetTypeStatic());
    InitializeManagerTypes();
    types.CallInitializeClass();
    types.CallPostInitializeClass();
    GetMessageHandler().ResolveCallbacks();
    return true;
}

// Every object still alive is deleted (game managers last), the class callbacks' clean-ups run
// and the registries are freed, so that a later start begins afresh.
void StopObjectModel()
{
    if (!Object::IsStaticInitialized())
        return;
    dynamic_array<Object*> live(kMemTempAlloc);
    Object::FindObjectsOfType(*Object::GetTypeStatic(), live);
    for (Object* object : live)
        Object::DeleteObjectInternal(object);
    for (Object*& manager : GetManagerContext().m_Managers)
        manager = nullptr;
    GetMessageHandler().Cleanup();
    GetTypeManager().CallCleanupClass();
    CleanupBuiltinMessageList();
    Object::StaticDestroy();
    CleanupObjectEventPool();
}

// The operation's flag asks for the walk through managed references when it is not 0.
void UnloadUnusedAssetsWithFlags(int32_t flags)
{
    UnloadUnusedAssets(flags != 0);
}

bool StartObjectServices()
{
    StartBatchDeleteThread();
    GetEngineServices().unloadUnusedAssets = &UnloadUnusedAssetsWithFlags;
    return true;
}

void StopObjectServices()
{
    GetEngineServices().unloadUnusedAssets = nullptr;
    StopBatchDeleteThread();
}

const ModuleDescriptor* const kNeeds[] = {&kSerializeModule, &kMathModule};
const ModuleStage kStages[] = {
    {kEngineLevelObjectModel, &StartObjectModel, &StopObjectModel},
    {kEngineLevelServices, &StartObjectServices, &StopObjectServices},
};
const ServiceSlot kProvides[] = {SK_SERVICE_SLOT(unloadUnusedAssets, kEngineLevelServices)};
} // namespace

SK_DEFINE_MODULE(Objects, kNeeds, &RegisterObjectModelClasses, kStages, kProvides);
