// Playback of a particle system: play, stop, clear, the fast-forward and the prewarm, and the
// culling of invisible procedural systems with their catch-up when they are seen again. Main
// thread only; the script entries complete the particle jobs before they get here.
#include <algorithm>
#include <cmath>
#include <vector>
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/Modules/ForceModule.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/Modules/LightsModule.h"
#include "Runtime/ParticleSystem/Modules/NoiseModule.h"
#include "Runtime/ParticleSystem/Modules/SubModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// Stops the pre-roll loop from running one more step when rounding leaves x a hair below its end.
constexpr float kPrewarmEndMargin = 0.0001f;
constexpr float kPrewarmSpreadMargin = 0.0001f;
// Lower bound for the divisor in PreparePrewarm: a simulation speed of 0 then gives a very long
// window instead of a division by zero.
constexpr float kMinPrewarmSpeed = 0.001f;
// Simulate hands this bit on to UpdateNow unchanged, in the argument where CatchUp passes
// kParticleUpdateFixedStep, so the two must keep the same meaning.
constexpr uint32_t kSimulateFixedStep = 1;
constexpr uint32_t kSimulateRestart = 2;

float FixedStep()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
}

float LongestStartLifetime(ParticleSystem& system)
{
    return system.GetInitialModule().startLifetime.FindMinMax().y;
}

void RemoveFromManager(ParticleSystem& system)
{
    if (ParticleSystemManager* manager = GetParticleSystemManager())
        manager->RemoveSystem(system);
}

// The sub-emitter systems of a sub module, in entry order (entries that resolve to nothing are
// left out; the module's enabled flag is the caller's business).
void ListSubEmitterSystems(const SubModule& module, std::vector<ParticleSystem*>& out)
{
    for (const SubEmitterData& entry : module.subEmitters)
        if (ParticleSystem* target = LiveObjectOfID<ParticleSystem>(entry.emitter))
            out.push_back(target);
}

// Depth-first walk that adds up start lifetimes along each path of sub-emitters and returns the
// longest sum, or 0 without targets. With base 2, a target living 3 and a target of that living 1,
// the sums are 5 and 6, and the result is 6. The chain holds the path from the root to this
// system, so a target already on it is skipped and a cycle ends.
float ChainLifetime(const ParticleSystem& system, float base, std::vector<const ParticleSystem*>& chain)
{
    chain.push_back(&system);
    std::vector<ParticleSystem*> targets;
    ListSubEmitterSystems(const_cast<ParticleSystem&>(system).GetSubModule(), targets);
    float result = 0.0f;
    for (ParticleSystem* target : targets)
    {
        if (std::find(chain.begin(), chain.end(), target) != chain.end())
            continue;
        const float l = base + LongestStartLifetime(*target);
        result = std::max({result, l, ChainLifetime(*target, l, chain)});
    }
    // Taken off again so that a sibling branch may still pass through this system.
    chain.pop_back();
    return result;
}
} // namespace

double ParticleSystem::GameTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurrentTime() : 0.0;
}

// Reaches this system and its direct sub-emitters, not the sub-emitters of those.
void ParticleSystem::ReseedModules()
{
    ReseedOwnModules();
    m_NoiseModule->ResetOffset();
    std::vector<ParticleSystem*> targets;
    ListSubEmitterSystems(*m_SubModule, targets);
    for (ParticleSystem* target : targets)
    {
        target->ReseedOwnModules();
        target->GetNoiseModule().ResetOffset();
    }
}

// Starts, restarts or resumes. needsRestart decides: when it is set, the seed, delay, cycle and
// emission state are set up anew, otherwise the system goes on from where it was. A sub-emitter is
// merely marked as playing and registered.
void ParticleSystem::Play(bool allowPrewarm)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    ParticleSystemManager* manager = GetParticleSystemManager();
    ParticleSystemRuntimeState& state = *m_State;
    ParticleSystemSettings& settings = *m_Settings;
    if (state.isSubEmitter)
    {
        if (state.playState == kParticleSystemPlaying)
            return;
        state.playState = kParticleSystemPlaying;
        state.needsRestart = true;
        if (manager != nullptr)
            manager->AddSystem(*this);
        return;
    }
    if (state.needsRestart)
    {
        // Drawn first, because the prewarm and the emission reset below both read the seed from
        // the settings.
        if (settings.autoRandomSeed && manager != nullptr)
            settings.randomSeed = int32_t(manager->NextRandomSeed());
        state.playState = kParticleSystemPlaying;
        if (settings.prewarm)
        {
            // Prewarm calls Simulate, which calls Play(false): that argument is what ends the
            // recursion. It leaves the system paused and out of the manager, which the lines after
            // this block undo.
            if (allowPrewarm)
                Prewarm();
        }
        else
            state.delayRemaining = EvaluateStartDelay();
        state.cycleTime = 0.0f;
        state.loopCount = 0;
        state.proceduralBlocked = false;
        state.keep3DRotation = false;
        state.keep3DSize = false;
        state.canSimulateProcedurally = CanSimulateProcedurally();
        state.accumulatedTime = 0.0f;
        state.emission.Reset(uint32_t(settings.randomSeed));
        ReseedModules();
    }
    state.playState = kParticleSystemPlaying;
    state.stopEmitting = false;
    state.delayPending = true;
    if (state.culled && state.canSimulateProcedurally && !state.proceduralBlocked)
    {
        // Still unseen: the renderer gets the box the settings allow, the update stays off.
        if (ParticleSystemRenderer* renderer = gameObject->QueryComponent<ParticleSystemRenderer>())
        {
            if (Transform* transform = gameObject->QueryComponent<Transform>())
                UpdateSimulationTransforms(*transform);
            UpdateBounds();
            renderer->SetParticleWorldBounds(GetWorldBounds());
        }
        // Moves cullTime to now, so that the later catch-up covers the time from this call on.
        Cull();
        return;
    }
    if (manager != nullptr)
        manager->AddSystem(*this);
}

// With stopBehavior 0 the particles go at once. With another value, live particles stay and just
// the emission ends, unless there are none left to wait for.
void ParticleSystem::Stop(int32_t stopBehavior)
{
    m_State->needsRestart = true;
    // Has to come before Clear, which sets the play state to stopped just when this flag is set.
    m_State->stopEmitting = true;
    m_State->stopTime = GameTime();
    if (stopBehavior != 0 && GetParticleCount() != 0)
        return;
    Clear();
}

void ParticleSystem::Clear()
{
    m_Particles->ClearParticles();
    m_State->proceduralEmissions.clear();
    m_State->cullTime = 0.0;
    m_State->stopTime = 0.0;
    if (m_State->stopEmitting)
        m_State->playState = kParticleSystemStopped;
    UpdateBounds();
}

// Without the restart flag it advances the present state by t. With it, the system is rebuilt from
// its beginning up to t. Both ways leave it paused and out of the manager, unless the pre-roll
// finds nothing to simulate.
void ParticleSystem::Simulate(float t, uint32_t flags)
{
    ParticleSystemRuntimeState& state = *m_State;
    const int32_t fixed = int32_t(flags & kSimulateFixedStep);
    if ((flags & kSimulateRestart) == 0)
    {
        state.playState = kParticleSystemPlaying;
        UpdateNow(t, fixed, 0);
        state.playState = kParticleSystemPaused;
        // Lets a later Play resume from the simulated state instead of restarting.
        state.needsRestart = false;
        RemoveFromManager(*this);
        return;
    }
    ReseedModules();
    state.needsRestart = true;
    state.stopEmitting = true;
    state.stopTime = GameTime();
    Clear();
    Play(false);
    // A whole run reaches t with one pre-roll that ends there. A looping system with another t
    // takes two parts: for t = 7 the pre-roll ends at 0, then 7 seconds are stepped.
    const bool whole = t == 0.0f || !m_Settings->looping;
    float e = 0.0f;
    if (whole)
    {
        e = t;
        if (state.cycleTime == 0.0f)
            ConsumeStartDelay(state.delayRemaining, e);
    }
    float window = 0.0f;
    if (PreparePrewarm(window, e))
    {
        // The closed form may serve the pre-roll window; the stepped remainder below is updated
        // without that flag.
        const bool procedural = state.canSimulateProcedurally && !state.proceduralBlocked;
        UpdateNow(window, fixed | (procedural ? kParticleUpdateProcedural : 0), 0);
        if (!whole)
            UpdateNow(t, fixed, 0);
        state.playState = kParticleSystemPaused;
        state.needsRestart = false;
        RemoveFromManager(*this);
        return;
    }
    // The run is over by this time or cannot be computed, so the system ends empty and stopped,
    // and the next Play restarts it.
    state.needsRestart = true;
    state.stopEmitting = true;
    state.stopTime = GameTime();
    Clear();
}

// Time 0 with a restart: the result is the state of a loop that had already been running before
// its start.
void ParticleSystem::Prewarm()
{
    if (m_Settings->prewarm && m_Settings->looping)
        Simulate(0.0f, kSimulateFixedStep | kSimulateRestart);
}

// Works out the last stretch before t that can still matter, puts cycleTime at its start and gives
// the emission accumulator the value it would have there. With prewarm, duration 5, lifetime 2 and
// t = 0, start is -2, which wraps to 3, and the window is 2 seconds at speed 1. Returns false when
// there is nothing to simulate.
bool ParticleSystem::PreparePrewarm(float& window, float t)
{
    const ParticleSystemSettings& settings = *m_Settings;
    ParticleSystemRuntimeState& state = *m_State;
    const float f = FixedStep();
    const float D = settings.lengthInSec;
    const float L = LongestStartLifetime(*this);
    // The last particle is born by D and gone by D + L: with 5 and 2, a time of 8 is past the end.
    if (!settings.looping && L + D < t)
        return false;
    const float S = m_SubModule->GetEnabled() ? SubEmitterLifetime(L) : 0.0f;
    const float longest = std::max(S, L);
    // The part of t that does not fill a fixed step is added to the window: t = 1.05 with a step
    // of 0.02 leaves about 0.01.
    const float m = std::fmod(t, f);
    float start = t - longest - m;
    window = m + longest;
    if (!settings.prewarm)
    {
        // Without prewarm nothing exists before time 0: t = 1 with a lifetime of 3 gives start 0
        // and window 1, not -2 and 3.
        start = std::max(start, 0.0f);
        window = std::min(window, t);
    }
    const float sign = start < 0.0f ? -1.0f : 1.0f;
    const float a = std::fabs(start);
    // At speed 2 a window of 4 becomes 2.
    window = window / std::max(settings.simulationSpeed, kMinPrewarmSpeed);
    if (start < 0.0f)
        start = start + D * std::ceil(-start / D);
    state.cycleTime = std::fmod(start, D);
    const float end = start + a;
    // A time that a fixed step no longer moves (a value far too large, an infinity or NaN, in the
    // duration or in a lifetime) would never reach its end.
    const bool finite = std::isfinite(D) && std::isfinite(L) && std::isfinite(longest) && std::isfinite(t);
    // The negated comparisons are also true for NaN. As a number: near 1000000 neighbouring floats
    // lie 0.0625 apart, so adding 0.02 changes nothing and the loop below would not end.
    if (!finite || !(end + f > end) || !(start + f > start))
    {
        LogMessage("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is likely "
                   "a too large value.",
                   0, __FILE__, __LINE__, kLogModeErrorAndScript, GetInstanceID());
        return false;
    }
    // A scratch state with the same seed as the real one; just its accumulator is kept, and the
    // counts it emits are dropped.
    EmissionState timing;
    timing.Reset(uint32_t(settings.randomSeed));
    bool ran = false;
    const uint32_t limit = uint32_t(m_InitialModule->maxNumParticles);
    for (float x = start; x + kPrewarmEndMargin < end; x += f)
    {
        ran = true;
        if (!m_EmissionModule.GetEnabled())
            continue;
        // The emitter stands still during the pre-roll: only the rate over time moves the timing.
        const float tB = std::fmod(x, D);
        // Both ends are wrapped into the cycle, so tA can be smaller than tB: with D = 5 and a
        // step of 0.02, x = 4.99 gives 4.99 and 0.01.
        const float tA = std::fmod(x + f, D);
        uint32_t continuous = 0;
        EmissionModule::EmitOverTime(timing, continuous, m_EmissionModule, tB, tA, D, limit);
    }
    const float o = ran ? timing.accumulator : 0.0f;
    // A start before time 0 takes the complement, so an accumulator of 0.3 becomes 0.7, plus the
    // margin.
    state.emission.accumulator = (sign == 1.0f ? o : 1.0f - o) + kPrewarmSpreadMargin;
    return true;
}

// Starts with an empty path; ChainLifetime puts this system on it first, so a sub-emitter that
// points back here is ignored.
float ParticleSystem::SubEmitterLifetime(float baseLifetime) const
{
    std::vector<const ParticleSystem*> chain;
    return ChainLifetime(*this, baseLifetime, chain);
}

// Takes the system out of the updates and notes the time from which OnBecameVisible must catch up.
// Does nothing unless the world is playing.
void ParticleSystem::Cull()
{
    if (!IsWorldPlaying())
        return;
    m_State->culled = true;
    m_State->cullTime = GameTime();
    RemoveFromManager(*this);
}

void ParticleSystem::OnBecameInvisible()
{
    GameObject* gameObject = GetGameObjectPtr();
    ParticleSystemRenderer* renderer =
        gameObject != nullptr ? gameObject->QueryComponent<ParticleSystemRenderer>() : nullptr;
    if (renderer == nullptr || !renderer->IsInScene())
        return;
    const ParticleSystemRuntimeState& state = *m_State;
    // A system that is already culled keeps its earlier cullTime, else part of the unseen time
    // would be lost.
    if (!state.culled && state.canSimulateProcedurally && !state.proceduralBlocked)
        Cull();
}

// Leaves the system paused, so the caller has to start it again.
void ParticleSystem::CatchUp(float seconds)
{
    m_State->playState = kParticleSystemPlaying;
    UpdateNow(seconds, kParticleUpdateFixedStep, 0);
    m_State->playState = kParticleSystemPaused;
}

void ParticleSystem::OnBecameVisible()
{
    ParticleSystemRuntimeState& state = *m_State;
    if (!state.culled)
        return;
    // Cleared first: IsPlayingAndAlive then looks at the play state alone, and Play below does not
    // take its culled branch.
    state.culled = false;
    if (!IsPlayingAndAlive() || !IsWorldPlaying())
        return;
    const double now = GameTime();
    if (!IsAliveAt(now))
    {
        state.needsRestart = true;
        state.stopEmitting = true;
        state.stopTime = now;
        Clear();
        return;
    }
    const double elapsed = now - state.cullTime;
    // Play(true) below clears stopEmitting, so the stop is remembered here and put back at the
    // end.
    const bool keptStopEmitting = state.stopEmitting;
    const double keptStopTime = state.stopTime;
    const float D = m_Settings->lengthInSec;
    const bool looping = m_Settings->looping;
    // For a loop just the place in the cycle counts: 12 unseen seconds with a duration of 5 are
    // simulated as 2.
    auto wrap = [&](double seconds) { return float(looping ? std::fmod(seconds, double(D)) : seconds); };
    if (state.stopTime > state.cullTime)
    {
        // Stopped while unseen: emitting until the stop, then the rest without emission.
        const double emitting = state.stopTime - state.cullTime;
        state.stopEmitting = false;
        CatchUp(wrap(emitting));
        state.needsRestart = false;
        RemoveFromManager(*this);
        // Culled at 10, stopped at 12 and seen at 15: 2 seconds ran with emission, and the next 3
        // run without.
        state.stopEmitting = true;
        CatchUp(wrap(elapsed - emitting));
    }
    else
        CatchUp(wrap(elapsed));
    state.needsRestart = false;
    RemoveFromManager(*this);
    Play(true);
    state.stopEmitting = keptStopEmitting;
    state.stopTime = keptStopTime;
}

// Judges by the clock, without simulating. A non-looping system culled at 10 with cycleTime 1,
// duration 5 and lifetime 2 counts as dead after 16. A looping one that was not stopped stays
// alive.
bool ParticleSystem::IsAliveAt(double time) const
{
    const ParticleSystemRuntimeState& state = *m_State;
    const double lifetime = double(m_InitialModule->startLifetime.scalar);
    if (!m_Settings->looping &&
        (time - state.cullTime) + double(state.cycleTime) > double(m_Settings->lengthInSec) + lifetime)
        return false;
    if (state.stopEmitting && time - state.stopTime > lifetime)
        return false;
    return true;
}

bool ParticleSystem::IsPlayingAndAlive() const
{
    // A culled system gets no updates that could end it, so its play state alone would be out of
    // date.
    if (m_State->culled && !IsAliveAt(GameTime()))
        return false;
    return m_State->playState == kParticleSystemPlaying;
}
