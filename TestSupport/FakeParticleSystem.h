#pragma once
// FakeParticleSystem: the particle system core as the script bindings see it, for tests, until
// the particle system core provides the real one. Installed in the particle module slot for the
// fake's lifetime; its components are the stand-in class FakeParticles::ParticleSystem, which a
// test registers (RegisterFakeParticleSystemClass, before the engine starts) under the name
// "ParticleSystem" so that its managed wrappers are VexelEngine.ParticleSystem.
//
// The fake keeps each component's settings, curves, flags and a scriptable count of live
// particles, and records every call in order ("SyncJobs(1)", "Play <name>", "Stop <name> 1",
// "Simulate <name> 0.5 3", "Clear <name>"). Main thread only.
#include <cstdint>
#include <string>
#include <vector>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Curves/ParticleSystemControl.h"

namespace FakeParticles
{
class ParticleSystem : public Vexel::Component
{
    SK_DECLARE_OBJECT_CLASS(ParticleSystem, Vexel::Component)
public:
    ParticleSystem(MemLabelId label, ObjectCreationMode mode) : Vexel::Component(label, mode) {}

    float duration = 5.0f;
    float simulationSpeed = 1.0f;
    bool playOnAwake = true;
    MinMaxCurve startSpeed;
    MinMaxCurve startSize;
    bool emissionEnabled = true;
    bool stateChanged = false;
    // Scriptable: what Stop and Clear see and leave.
    int32_t liveParticles = 0;
    bool playing = false;
    bool stopped = false;
};
} // namespace FakeParticles

// The stand-in's persistent id (from the test range).
constexpr int32_t kFakeParticleSystemClassID = 99800;
void RegisterFakeParticleSystemClass();

class FakeParticleSystem : public IParticleSystemControl
{
public:
    FakeParticleSystem();
    ~FakeParticleSystem() override;
    FakeParticleSystem(const FakeParticleSystem&) = delete;
    FakeParticleSystem& operator=(const FakeParticleSystem&) = delete;

    const std::vector<std::string>& GetCalls() const { return m_Calls; }
    void ClearCalls() { m_Calls.clear(); }

    void PrepareForRender() override {}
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

private:
    static FakeParticles::ParticleSystem& Of(Object& system);
    void Record(const std::string& call, Object& system, const std::string& arguments = std::string());

    std::vector<std::string> m_Calls;
    // The slot holds this fake for its lifetime.
    ScopedEngineService<IParticleSystem*> m_Slot{&EngineServices::particleSystem, this};
};
