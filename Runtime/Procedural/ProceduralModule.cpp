// Procedural: procedural materials and textures (ProceduralMaterial, ProceduralTexture) with their
// packages (SubstanceArchive), the result cache, graph linking and generation through the kit
// layer Platform/Substance, and the computation queue (SubstanceSystem). Its services level creates
// the system with its worker, offers it to loading (EngineServices::proceduralMaterials), gives
// Graphics the regeneration of procedural textures on texture-wide reloads and the clone of a
// renderer's own procedural material, and fills the player loop's procedural phase; its stop waits
// for the work in flight and destroys it.
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Procedural/SubstanceArchive.h"
#include "Runtime/Procedural/SubstanceSystem.h"
#include "Runtime/SceneLoading/LoadingServices.h"

SK_DECLARE_MODULE(Graphics);
SK_DECLARE_MODULE(Caching);
SK_DECLARE_MODULE(Archives);
SK_DECLARE_MODULE(SceneLoading);

namespace
{
class ProceduralMaterials final : public IProceduralMaterials
{
public:
    bool HasPendingWork() override
    {
        SubstanceSystem* system = GetSubstanceSystem();
        return system != nullptr && system->IsBusy();
    }
    void Step(bool stopping) override
    {
        if (SubstanceSystem* system = GetSubstanceSystem())
            system->Update(stopping);
    }
    void IncrementLoadCounter() override {}
};
constinit ProceduralMaterials s_Materials;

void ProceduralPhase()
{
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->Update(false);
}

void RegisterProceduralClasses()
{
    RegisterClass_SubstanceArchive();
    RegisterClass_ProceduralMaterial();
    RegisterClass_ProceduralTexture();
}

bool StartProcedural()
{
    if (!SubstanceSystem::Create())
        return false;
    EngineServices& services = GetEngineServices();
    services.proceduralMaterials = &s_Materials;
    services.regenerateProceduralMaterials = &ProceduralMaterial::RegenerateAllProceduralMaterials;
    services.proceduralTextureType = ProceduralTexture::GetTypeStatic();
    services.cloneProceduralMaterial = &ProceduralMaterial::CloneIfProcedural;
    GetPlayerLoopCallbacks().slots[kPlayerLoopProceduralMaterials] = &ProceduralPhase;
    return true;
}

void StopProcedural()
{
    if (GetPlayerLoopCallbacks().slots[kPlayerLoopProceduralMaterials] == &ProceduralPhase)
        GetPlayerLoopCallbacks().slots[kPlayerLoopProceduralMaterials] = nullptr;
    EngineServices& services = GetEngineServices();
    if (services.proceduralMaterials == &s_Materials)
        services.proceduralMaterials = nullptr;
    if (services.regenerateProceduralMaterials == &ProceduralMaterial::RegenerateAllProceduralMaterials)
        services.regenerateProceduralMaterials = nullptr;
    if (services.proceduralTextureType == ProceduralTexture::GetTypeStatic())
        services.proceduralTextureType = nullptr;
    if (services.cloneProceduralMaterial == &ProceduralMaterial::CloneIfProcedural)
        services.cloneProceduralMaterial = nullptr;
    SubstanceSystem::Destroy();
}

const ModuleDescriptor* const kNeeds[] = {&kGraphicsModule, &kCachingModule, &kArchivesModule,
                                          &kSceneLoadingModule};
const ModuleStage kStages[] = {{kEngineLevelServices, &StartProcedural, &StopProcedural}};
const ServiceSlot kProvides[] = {SK_SERVICE_SLOT(proceduralMaterials, kEngineLevelServices),
                                 SK_SERVICE_SLOT(regenerateProceduralMaterials, kEngineLevelServices),
                                 SK_SERVICE_SLOT(proceduralTextureType, kEngineLevelServices),
                                 SK_SERVICE_SLOT(cloneProceduralMaterial, kEngineLevelServices)};
} // namespace

SK_DEFINE_MODULE(Procedural, kNeeds, &RegisterProceduralClasses, kStages, kProvides);
