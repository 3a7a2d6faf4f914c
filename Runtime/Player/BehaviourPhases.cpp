// The player-loop phases of the object model: the scripts' FixedUpdate, Update and LateUpdate
// passes through the behaviour managers, and the delayed-call passes with their mode masks. Each
// phase does nothing while its manager does not exist (before the object model starts, after it
// is torn down).
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Player/BehaviourPhases.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

namespace
{
void RunDelayedCalls(uint32_t mask)
{
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->Update(mask);
}

void DelayedCallsFrameStartPhase()
{
    RunDelayedCalls(DelayedCallManager::kRunStartupFrame);
}

void FixedUpdatePhase()
{
    if (IsWorldPlayingThisFrame() && GetBehaviourManagerPtr() != nullptr)
        GetFixedBehaviourManager().Update();
}

void DelayedCallsFixedPhase()
{
    if (IsWorldPlayingThisFrame())
        RunDelayedCalls(DelayedCallManager::kRunFixedFrameRate);
}

void UpdatePhase()
{
    if (GetBehaviourManagerPtr() != nullptr)
        GetBehaviourManager().Update();
}

void DelayedCallsDynamicPhase()
{
    RunDelayedCalls(DelayedCallManager::kRunDynamicFrameRate);
}

void LateUpdatePhase()
{
    if (GetBehaviourManagerPtr() != nullptr)
        GetLateBehaviourManager().Update();
}
} // namespace

void RegisterBehaviourPlayerLoopCallbacks()
{
    PlayerLoopFunction* slots = GetPlayerLoopCallbacks().slots;
    slots[kPlayerLoopDelayedCallsFrameStart] = &DelayedCallsFrameStartPhase;
    slots[kPlayerLoopFixedUpdate] = &FixedUpdatePhase;
    slots[kPlayerLoopDelayedCallsFixed] = &DelayedCallsFixedPhase;
    slots[kPlayerLoopUpdate] = &UpdatePhase;
    slots[kPlayerLoopDelayedCallsUpdate] = &DelayedCallsDynamicPhase;
    slots[kPlayerLoopLateUpdate] = &LateUpdatePhase;
    slots[kPlayerLoopDelayedCallsLate] = &DelayedCallsDynamicPhase;
}

void RunEndOfFrameDelayedCalls()
{
    RunDelayedCalls(DelayedCallManager::kEndOfFrame);
}
