// ParticleSystem: the particle system core: the ParticleSystem component with its settings,
// runtime state, particle arrays and 21 module objects, the ParticleSystemRenderer's class, the
// manager and its frame update in player-loop phases 66 and 76 (slots 61 and 71), and the
// particle curves. Its object-model level registers the two classes (their class initialisation
// creates the manager and fills the two player-loop slots); its services stage installs the
// module's interface object (ParticlesModule) once the engine has finished its initialisation and
// the trail geometry hooks of render preparation at once, and its stop takes both back.
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/ParticlesModule.h"
#include "Runtime/ParticleSystem/Rendering/ParticleTrailGeometryJob.h"
#include "Runtime/Utilities/EngineCallbacks.h"

SK_DECLARE_MODULE(Math);
SK_DECLARE_MODULE(Serialize);
SK_DECLARE_MODULE(Player);
SK_DECLARE_MODULE(Objects);
SK_DECLARE_MODULE(Transform);
SK_DECLARE_MODULE(Jobs);
SK_DECLARE_MODULE(Input);
SK_DECLARE_MODULE(Graphics);
SK_DECLARE_MODULE(Camera);
namespace
{
void RegisterParticleClasses()
{
    RegisterClass_ParticleSystem();
    RegisterClass_ParticleSystemRenderer();
}

bool StartParticles()
{
    EngineCallbacks::Get().engineInitialized.Register(&InstallParticlesModule);
    InstallParticleTrailGeometryHooks();
    return true;
}

void StopParticles()
{
    EngineCallbacks::Get().engineInitialized.Unregister(&InstallParticlesModule);
    RemoveParticleTrailGeometryHooks();
    RemoveParticlesModule();
}

const ModuleDescriptor* const kNeeds[] = {&kMathModule,    &kSerializeModule, &kPlayerModule,
                                          &kObjectsModule, &kTransformModule, &kJobsModule,
                                          &kInputModule,   &kGraphicsModule,  &kCameraModule};
const ModuleStage kStages[] = {{kEngineLevelServices, &StartParticles, &StopParticles}};
} // namespace
SK_DEFINE_MODULE(Particles, kNeeds, &RegisterParticleClasses, kStages);
