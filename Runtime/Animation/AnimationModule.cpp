// Animation: the animation constants' allocators and blob transfers, the muscle clip constant, the
// Motion, AnimationClip, Animation and Animator classes, the animation runtime (Runtime/), the
// module's interface (MotrixAnimation), and its side of the script bindings and of animation events.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AnimationEvents.h"
#include "Runtime/Animation/AnimationScripting.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/Animation/MotrixAnimation.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Animation/StateMachineBehaviourDispatch.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Runtime/AnimatorValueNames.h"
#include "Runtime/Animation/Runtime/AvatarConstant.h"
#include "Runtime/Animation/Runtime/ControllerConstant.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

SK_DECLARE_MODULE(Objects);
SK_DECLARE_MODULE(Serialize);
SK_DECLARE_MODULE(Geometry);
SK_DECLARE_MODULE(Transform);
SK_DECLARE_MODULE(Director);

namespace
{
AnimationModuleScripting s_Scripting;
AnimationEventScriptingRuntime s_EventScripting;

// The module's interface goes into its slot before any class start-up registers a binding.
void RegisterAnimationClasses()
{
    RegisterAnimationModule();
    RegisterClass_Motion();
    RegisterClass_RuntimeAnimatorController();
    RegisterClass_AnimationClip();
    RegisterClass_Animation();
    RegisterClass_Avatar();
    RegisterClass_AnimatorController();
    RegisterClass_Animator();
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
// player-loop phases, the script bindings' operations, the event delivery to scripts and the state
// machine behaviours' script method slots are installed for the same span. The stop also takes the
// module's interface out of its slot.
bool StartAnimationRuntime()
{
    motrix::BuildAnimatorValueNames();
    motrix::BuildHumanTraitNameLists();
    for (const auto& phase : kAnimationPhases)
        GetPlayerLoopCallbacks().slots[phase.slot] = phase.function;
    GetEngineServices().animationScripting = &s_Scripting;
    SetAnimationEventScripting(&s_EventScripting);
    RegisterStateMachineBehaviourMethods();
    return true;
}

void StopAnimationRuntime()
{
    UnregisterStateMachineBehaviourMethods();
    if (GetAnimationEventScripting() == &s_EventScripting)
        SetAnimationEventScripting(nullptr);
    if (GetEngineServices().animationScripting == &s_Scripting)
        GetEngineServices().animationScripting = nullptr;
    for (const auto& phase : kAnimationPhases)
        if (GetPlayerLoopCallbacks().slots[phase.slot] == phase.function)
            GetPlayerLoopCallbacks().slots[phase.slot] = nullptr;
    motrix::FreeHumanTraitNameLists();
    UnregisterAnimationModule();
}

const ModuleDescriptor* const kNeeds[] = {&kObjectsModule, &kSerializeModule, &kGeometryModule,
                                          &kTransformModule, &kDirectorModule};
const ModuleStage kStages[] = {{kEngineLevelObjectModel, &StartAnimationRuntime, &StopAnimationRuntime}};
const ServiceSlot kProvides[] = {SK_SERVICE_SLOT(animation, kEngineLevelObjectModel),
                                 SK_SERVICE_SLOT(animationScripting, kEngineLevelObjectModel),
                                 SK_SERVICE_SLOT(animationStateNetworkProvider, kEngineLevelObjectModel)};
} // namespace

SK_DEFINE_MODULE(Animation, kNeeds, &RegisterAnimationClasses, kStages, kProvides);
