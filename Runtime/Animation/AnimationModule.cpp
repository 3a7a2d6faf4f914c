// Animation: the animation constants' allocators and blob transfers, the muscle clip constant, the
// Motion, AnimationClip and Animation classes, and the animation runtime (Runtime/).
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/Animation/Runtime/AnimatorValueNames.h"
#include "Runtime/Animation/Runtime/AvatarConstant.h"
#include "Runtime/Animation/Runtime/ControllerConstant.h"
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

SK_DECLARE_MODULE(Objects);
SK_DECLARE_MODULE(Serialize);
SK_DECLARE_MODULE(Geometry);
SK_DECLARE_MODULE(Transform);

namespace
{
void RegisterAnimationClasses()
{
    RegisterClass_Motion();
    RegisterClass_AnimationClip();
    RegisterClass_Animation();
    motrix::RegisterAvatarConstantFieldRenames();
    motrix::RegisterControllerConstantFieldRenames();
}

// The legacy components: the physics list inside the fixed-step block, the normal list after the
// scripts' Update; only while the world plays this frame, at the time manager's active time.
void UpdateAnimations(bool fixedStep)
{
    const TimeManager* time = GetTimeManagerPtr();
    if (time != nullptr && IsWorldPlayingThisFrame())
        UpdateLegacyAnimations(time->GetCurrentTime(), fixedStep);
}

void AnimatePhysicsPhase()
{
    UpdateAnimations(true);
}

void AnimatePhase()
{
    UpdateAnimations(false);
}

constexpr struct
{
    int32_t slot;
    PlayerLoopFunction function;
} kAnimationPhases[] = {
    {kPlayerLoopAnimationWithPhysics, &AnimatePhysicsPhase},
    {kPlayerLoopAnimation, &AnimatePhase},
};

// The animator value table and the human display-name lists live from start to shutdown; the
// player-loop phases are filled for the same span.
bool StartAnimationRuntime()
{
    motrix::BuildAnimatorValueNames();
    motrix::BuildHumanTraitNameLists();
    for (const auto& phase : kAnimationPhases)
        GetPlayerLoopCallbacks().slots[phase.slot] = phase.function;
    return true;
}

void StopAnimationRuntime()
{
    for (const auto& phase : kAnimationPhases)
        if (GetPlayerLoopCallbacks().slots[phase.slot] == phase.function)
            GetPlayerLoopCallbacks().slots[phase.slot] = nullptr;
    motrix::FreeHumanTraitNameLists();
}

const ModuleDescriptor* const kNeeds[] = {&kObjectsModule, &kSerializeModule, &kGeometryModule,
                                          &kTransformModule};
const ModuleStage kStages[] = {{kEngineLevelObjectModel, &StartAnimationRuntime, &StopAnimationRuntime}};
} // namespace

SK_DEFINE_MODULE(Animation, kNeeds, &RegisterAnimationClasses, kStages);
