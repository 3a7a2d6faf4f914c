// Animation: the animation constants' allocators and blob transfers, the muscle clip constant, and
// the Motion, AnimationClip and Animation classes.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/Engine/ModuleDescriptor.h"

SK_DECLARE_MODULE(Objects);
SK_DECLARE_MODULE(Serialize);
SK_DECLARE_MODULE(Geometry);

namespace
{
void RegisterAnimationClasses()
{
    RegisterClass_Motion();
    RegisterClass_AnimationClip();
    RegisterClass_Animation();
}

const ModuleDescriptor* const kNeeds[] = {&kObjectsModule, &kSerializeModule, &kGeometryModule};
} // namespace

SK_DEFINE_MODULE(Animation, kNeeds, &RegisterAnimationClasses, {});
