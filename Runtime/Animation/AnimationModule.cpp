// Animation: the animation constants' allocators and blob transfers, the muscle clip constant, and
// the AnimationClip and Animation classes. Nothing to start: the module registers its classes.
#include "Runtime/Engine/ModuleDescriptor.h"

SK_DECLARE_MODULE(Objects);
SK_DECLARE_MODULE(Serialize);
SK_DECLARE_MODULE(Geometry);

namespace
{
const ModuleDescriptor* const kNeeds[] = {&kObjectsModule, &kSerializeModule, &kGeometryModule};
} // namespace

SK_DEFINE_MODULE(Animation, kNeeds, nullptr, {});
