#include "Runtime/Animation/MotrixAnimation.h"
#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Logging/Check.h"

namespace
{
// Constant-initialised: nothing runs at program load.
constinit MotrixAnimation s_Animation;
} // namespace

void MotrixAnimation::RegisterBinding(int32_t persistentTypeID, int32_t bindingKind,
                                      IAnimationBinding* binding)
{
    AnimationBindingRegistry* registry = GetAnimationBindingRegistry();
    SK_REFUSE_IF_VOID(registry == nullptr, "Animation binding of class %d registered without the animation module",
                      persistentTypeID);
    registry->RegisterBinding(persistentTypeID, bindingKind, binding);
}

void MotrixAnimation::UnregisterBinding(int32_t persistentTypeID, int32_t bindingKind)
{
    if (AnimationBindingRegistry* registry = GetAnimationBindingRegistry())
        registry->UnregisterBinding(persistentTypeID, bindingKind);
}

IAnimationBinding* MotrixAnimation::FindBinding(int32_t persistentTypeID, int32_t bindingKind) const
{
    const AnimationBindingRegistry* registry = GetAnimationBindingRegistry();
    return registry != nullptr ? registry->FindBinding(persistentTypeID, bindingKind) : nullptr;
}

size_t MotrixAnimation::GetBindingCount() const
{
    const AnimationBindingRegistry* registry = GetAnimationBindingRegistry();
    return registry != nullptr ? registry->GetRegistrationCount() : 0;
}

MotrixAnimation::Registration MotrixAnimation::GetBindingAt(size_t index) const
{
    const AnimationBindingRegistry& registry = *GetAnimationBindingRegistry();
    const int32_t kind = registry.GetRegisteredIndex(index);
    return {registry.GetRegisteredClass(index), kind, registry.GetBinding(kind)};
}

MotrixAnimation* GetMotrixAnimation()
{
    return GetEngineServices().animation == &s_Animation ? &s_Animation : nullptr;
}

void RegisterAnimationModule()
{
    DestroyAnimationBindingRegistry();
    CreateAnimationBindingRegistry();
    GetEngineServices().animation = &s_Animation;
}

void UnregisterAnimationModule()
{
    if (GetEngineServices().animation == &s_Animation)
        GetEngineServices().animation = nullptr;
    DestroyAnimationBindingRegistry();
}
