#pragma once
// ParticlesModule: the particle system core's interface object in the engine's particle module
// slot (SetIParticleSystem), installed when the engine has finished its initialisation and
// removed at shutdown. Through it the rest of the engine completes the outstanding particle jobs
// (PrepareForRender: ParticleSystemManager::SyncJobs(true)) and the script bindings reach the
// components (IParticleSystemControl). Main thread only.
#include "Runtime/ParticleSystem/Curves/ParticleSystemControl.h"

class ParticlesModule : public IParticleSystemControl
{
public:
    void PrepareForRender() override;
    bool IsParticleSystem(const Object& object) const override;
    void SyncJobs(bool postUpdate) override;
    float GetDuration(Object& system) override;
    void SetSimulationSpeed(Object& system, float speed) override;
    void SetPlayOnAwake(Object& system, bool playOnAwake) override;
    MinMaxCurve& GetStartSpeed(Object& system) override;
    MinMaxCurve& GetStartSize(Object& system) override;
    void SetEmissionEnabled(Object& system, bool enabled) override;
    void MarkStateChanged(Object& system) override;
    void Simulate(Object& system, float t, uint32_t options) override;
    void Play(Object& system, bool autoPrewarm) override;
    void Stop(Object& system, int32_t stopBehavior) override;
    void Clear(Object& system) override;
    int32_t GetCollisionEventCount(Object& system) override;
    int32_t CopyCollisionEvents(Object& system, int32_t gameObjectID, ParticleCollisionEvent* out,
                                int32_t capacity) override;
    int32_t GetTriggerParticleCount(Object& system, int32_t list) override;
    int32_t CopyTriggerParticles(Object& system, int32_t list, ParticleRecord* out, int32_t capacity) override;
    void SetTriggerParticles(Object& system, int32_t list, const ParticleRecord* records, int32_t count) override;
};

// Installs a ParticlesModule in the slot (after the engine's initialisation) and takes it back.
void InstallParticlesModule();
void RemoveParticlesModule();
