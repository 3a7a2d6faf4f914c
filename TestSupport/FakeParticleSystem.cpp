#include "TestSupport/FakeParticleSystem.h"
#include <sstream>
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Serialize/Serialize.h"

namespace FakeParticles
{
template <class TransferFunction> void ParticleSystem::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
SK_IMPLEMENT_OBJECT_SERIALIZE(ParticleSystem)
} // namespace FakeParticles

void RegisterFakeParticleSystemClass()
{
    RegisterObjectClass<FakeParticles::ParticleSystem>(kFakeParticleSystemClassID);
}

FakeParticleSystem::FakeParticleSystem() {}

FakeParticleSystem::~FakeParticleSystem() {}

// The cast is unchecked, so callers must pass only objects that IsParticleSystem accepts.
FakeParticles::ParticleSystem& FakeParticleSystem::Of(Object& system)
{
    return static_cast<FakeParticles::ParticleSystem&>(system);
}

void FakeParticleSystem::Record(const std::string& call, Object& system, const std::string& arguments)
{
    std::string entry = call + " " + system.GetName();
    if (!arguments.empty())
        entry += " " + arguments;
    m_Calls.push_back(entry);
}

bool FakeParticleSystem::IsParticleSystem(const Object& object) const
{
    // Compares for the exact type, without walking up base classes.
    return object.GetType() == FakeParticles::ParticleSystem::GetTypeStatic();
}

void FakeParticleSystem::SyncJobs(bool postUpdate)
{
    m_Calls.push_back(postUpdate ? "SyncJobs(1)" : "SyncJobs(0)");
}

float FakeParticleSystem::GetDuration(Object& system)
{
    return Of(system).duration;
}

void FakeParticleSystem::SetSimulationSpeed(Object& system, float speed)
{
    Of(system).simulationSpeed = speed;
}

void FakeParticleSystem::SetPlayOnAwake(Object& system, bool playOnAwake)
{
    Of(system).playOnAwake = playOnAwake;
}

MinMaxCurve& FakeParticleSystem::GetStartSpeed(Object& system)
{
    // Hands out the component's own curve, so writes take effect at once but do not set
    // stateChanged; MarkStateChanged does that.
    return Of(system).startSpeed;
}

MinMaxCurve& FakeParticleSystem::GetStartSize(Object& system)
{
    return Of(system).startSize;
}

void FakeParticleSystem::SetEmissionEnabled(Object& system, bool enabled)
{
    Of(system).emissionEnabled = enabled;
}

void FakeParticleSystem::MarkStateChanged(Object& system)
{
    Of(system).stateChanged = true;
}

void FakeParticleSystem::Simulate(Object& system, float t, uint32_t options)
{
    std::ostringstream arguments;
    // A stream prints 0.5 as "0.5", where std::to_string would give "0.500000"; tests compare
    // these strings.
    arguments << t << " " << options;
    Record("Simulate", system, arguments.str());
}

void FakeParticleSystem::Play(Object& system, bool autoPrewarm)
{
    // Recorded before the active check, so a Play on an inactive or missing game object still
    // shows up in the calls although playing and stopped keep their values.
    Record("Play", system);
    FakeParticles::ParticleSystem& particles = Of(system);
    GameObject* gameObject = particles.GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActive())
    {
        particles.playing = true;
        particles.stopped = false;
    }
}

void FakeParticleSystem::Stop(Object& system, int32_t stopBehavior)
{
    Record("Stop", system, std::to_string(stopBehavior));
    FakeParticles::ParticleSystem& particles = Of(system);
    particles.playing = false;
    particles.stopped = true;
    // With 7 live particles, kParticleStopEmittingAndClear leaves 0 and another behaviour leaves
    // all 7.
    if (stopBehavior == kParticleStopEmittingAndClear || particles.liveParticles == 0)
        particles.liveParticles = 0;
}

void FakeParticleSystem::Clear(Object& system)
{
    Record("Clear", system);
    // Touches only the count, so a playing system goes on playing.
    Of(system).liveParticles = 0;
}
