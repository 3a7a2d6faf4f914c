/*
 * Copies the enabled flag, weight and time of an Animation component's states to and from plain
 * records, matched by state index. Reads and writes both cast the received object first and then
 * cut the record count to the states present. One static provider serves all components and keeps
 * no state of its own; installing it stores its address in the engine services.
 */
#include "Runtime/Animation/AnimationStateNetworkProvider.h"
#include <algorithm>
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/Check.h"

namespace
{
constinit AnimationStateNetworkProvider s_Provider;

Animation* AsAnimation(Object& object)
{
    Animation* animation = dynamic_cast<Animation*>(&object);
    SK_REFUSE_IF(animation == nullptr, nullptr, "Animation state records: not an Animation component");
    return animation;
}

// The records to visit: the count cut to the component's states.
int32_t RecordCount(Animation& animation, int32_t count)
{
    // A count of -1 gives 0, and a count of 5 on a component with 3 states gives 3, so neither the
    // caller's array nor the state list is overrun.
    return std::clamp(count, 0, animation.GetStateCount());
}
} // namespace

int32_t AnimationStateNetworkProvider::GetStateCount(Object& object)
{
    Animation* animation = AsAnimation(object);
    return animation != nullptr ? animation->GetStateCount() : 0;
}

void AnimationStateNetworkProvider::ReadStates(Object& object, AnimationStateNetworkRecord* destination,
                                               int32_t count)
{
    Animation* animation = AsAnimation(object);
    if (animation == nullptr || destination == nullptr)
        return;
    const int32_t records = RecordCount(*animation, count);
    for (int32_t i = 0; i < records; ++i)
    {
        const AnimationState& state = *animation->GetStateAtIndex(i);
        destination[i].enabled = state.GetEnabled() ? 1 : 0;
        destination[i].weight = state.GetWeight();
        destination[i].time = float(state.GetTime());
    }
}

void AnimationStateNetworkProvider::WriteStates(Object& object, const AnimationStateNetworkRecord* source,
                                                int32_t count)
{
    Animation* animation = AsAnimation(object);
    if (animation == nullptr || source == nullptr)
        return;
    const TimeManager* timeManager = GetTimeManagerPtr();
    // Without a time manager the component's own clock stands in, so enabling still gets a time.
    const double now = timeManager != nullptr ? timeManager->GetCurrentTime() : animation->GetCurrentTime();
    const int32_t records = RecordCount(*animation, count);
    for (int32_t i = 0; i < records; ++i)
    {
        AnimationState& state = *animation->GetStateAtIndex(i);
        state.SetEnabled(source[i].enabled != 0, now);
        state.SetWeight(source[i].weight);
        // The time comes after SetEnabled, so the recorded value is the one that stays.
        state.SetTime(double(source[i].time));
    }
}

void InstallAnimationStateNetworkProvider()
{
    GetEngineServices().animationStateNetworkProvider = &s_Provider;
}

void RemoveAnimationStateNetworkProvider()
{
    // The slot is emptied only while it still holds this provider; one installed over it stays.
    if (GetEngineServices().animationStateNetworkProvider == &s_Provider)
        GetEngineServices().animationStateNetworkProvider = nullptr;
}
