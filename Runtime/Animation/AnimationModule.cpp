// Animation: the animation constants' allocators and blob transfers, the muscle clip constant, the
// Motion, AnimationClip and Animation classes, and the animation runtime (Runtime/).
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/Animation/Runtime/AnimatorValueNames.h"
#include "Runtime/Animation/Runtime/AvatarConstant.h"
#include "Runtime/Animation/Runtime/ControllerConstant.h"
#include "Runtime/Engine/ModuleDescriptor.h"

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

// The animator value table and the human display-name lists live from start to shutdown.
bool StartAnimationRuntime()
{
    motrix::BuildAnimatorValueNames();
    motrix::BuildHumanTraitNameLists();
    return true;
}

void StopAnimationRuntime()
{
    motrix::FreeHumanTraitNameLists();
}

const ModuleDescriptor* const kNeeds[] = {&kObjectsModule, &kSerializeModule, &kGeometryModule,
                                          &kTransformModule};
const ModuleStage kStages[] = {{kEngineLevelObjectModel, &StartAnimationRuntime, &StopAnimationRuntime}};
} // namespace

SK_DEFINE_MODULE(Animation, kNeeds, &RegisterAnimationClasses, kStages);
