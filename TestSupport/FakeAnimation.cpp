#include "TestSupport/FakeAnimation.h"

#include "Runtime/Player/ModuleInterfaces.h"

FakeAnimation::FakeAnimation() : m_Previous(GetIAnimation())
{
    SetIAnimation(this);
}

FakeAnimation::~FakeAnimation()
{
    SetIAnimation(m_Previous);
}

void FakeAnimation::RegisterBinding(int32_t persistentTypeID, int32_t bindingKind, IAnimationBinding* binding)
{
    m_Bindings[{persistentTypeID, bindingKind}] = binding;
}

void FakeAnimation::UnregisterBinding(int32_t persistentTypeID, int32_t bindingKind)
{
    m_Bindings.erase({persistentTypeID, bindingKind});
}

IAnimationBinding* FakeAnimation::Find(int32_t persistentTypeID, int32_t bindingKind) const
{
    auto found = m_Bindings.find({persistentTypeID, bindingKind});
    return found != m_Bindings.end() ? found->second : nullptr;
}
