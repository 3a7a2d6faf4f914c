#pragma once
// AnimationStateNetworkProvider: the animation module's IAnimationStateNetworkProvider over its
// legacy Animation components, in its slot from the Animation class's start-up to its clean-up.
// Receivers that are no Animation are refused ("not an Animation component"). Main thread.
#include "Runtime/Player/AnimationInterface.h"

class AnimationStateNetworkProvider final : public IAnimationStateNetworkProvider
{
public:
    int32_t GetStateCount(Object& animation) override;
    void ReadStates(Object& animation, AnimationStateNetworkRecord* destination, int32_t count) override;
    void WriteStates(Object& animation, const AnimationStateNetworkRecord* source, int32_t count) override;
};

// Puts the provider into its slot and takes it out again (the Animation class's callbacks).
void InstallAnimationStateNetworkProvider();
void RemoveAnimationStateNetworkProvider();
