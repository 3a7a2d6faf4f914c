#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticlesModule.h"
#include "Runtime/Player/ModuleInterfaces.h"

namespace
{
ParticlesModule* s_Installed = nullptr;

ParticleSystem& AsSystem(Object& object)
{
    return static_cast<ParticleSystem&>(object);
}

void SyncAll()
{
    if (ParticleSystemManager* manager = GetParticleSystemManager())
        manager->SyncJobs(true);
}
} // namespace

void ParticlesModule::PrepareForRender()
{
    SyncAll();
}

bool ParticlesModule::IsParticleSystem(const Object& object) const
{
    return object.Is<ParticleSystem>();
}

void ParticlesModule::SyncJobs(bool)
{
    SyncAll();
}

float ParticlesModule::GetDuration(Object& system)
{
    return AsSystem(system).GetSettings().lengthInSec;
}

void ParticlesModule::SetSimulationSpeed(Object& system, float speed)
{
    SyncAll();
    AsSystem(system).GetSettings().simulationSpeed = speed;
}

void ParticlesModule::SetPlayOnAwake(Object& system, bool playOnAwake)
{
    SyncAll();
    AsSystem(system).GetSettings().playOnAwake = playOnAwake;
}

MinMaxCurve& ParticlesModule::GetStartSpeed(Object& system)
{
    SyncAll();
    return AsSystem(system).GetInitialModule().startSpeed;
}

MinMaxCurve& ParticlesModule::GetStartSize(Object& system)
{
    SyncAll();
    return AsSystem(system).GetInitialModule().startSize;
}

void ParticlesModule::SetEmissionEnabled(Object& system, bool enabled)
{
    SyncAll();
    AsSystem(system).GetEmissionModule().SetEnabled(enabled);
}

void ParticlesModule::MarkStateChanged(Object&) {}

void ParticlesModule::Simulate(Object& system, float t, uint32_t options)
{
    SyncAll();
    AsSystem(system).Simulate(t, options);
}

void ParticlesModule::Play(Object& system, bool autoPrewarm)
{
    SyncAll();
    AsSystem(system).Play(autoPrewarm);
}

void ParticlesModule::Stop(Object& system, int32_t stopBehavior)
{
    SyncAll();
    AsSystem(system).Stop(stopBehavior);
}

void ParticlesModule::Clear(Object& system)
{
    SyncAll();
    AsSystem(system).Clear();
}

void InstallParticlesModule()
{
    if (s_Installed != nullptr)
        return;
    s_Installed = SK_NEW(ParticlesModule, kMemParticles)();
    SetIParticleSystem(s_Installed);
}

void RemoveParticlesModule()
{
    if (s_Installed == nullptr)
        return;
    if (GetIParticleSystem() == s_Installed)
        SetIParticleSystem(nullptr);
    SK_DELETE(s_Installed, kMemParticles);
    s_Installed = nullptr;
}
