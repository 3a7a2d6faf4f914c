#include "Runtime/Animation/MotrixAnimation.h"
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
    for (size_t i = 0; i < m_Count; ++i)
        if (m_Entries[i].typeID == persistentTypeID && m_Entries[i].kind == bindingKind)
        {
            m_Entries[i].binding = binding;
            return;
        }
    SK_REFUSE_IF_VOID(m_Count == kMaxBindings, "Too many animation bindings (type %d, kind %d)",
                      persistentTypeID, bindingKind);
    m_Entries[m_Count++] = {persistentTypeID, bindingKind, binding};
}

void MotrixAnimation::UnregisterBinding(int32_t persistentTypeID, int32_t bindingKind)
{
    for (size_t i = 0; i < m_Count; ++i)
        if (m_Entries[i].typeID == persistentTypeID && m_Entries[i].kind == bindingKind)
        {
            m_Entries[i] = m_Entries[--m_Count];
            return;
        }
}

IAnimationBinding* MotrixAnimation::FindBinding(int32_t persistentTypeID, int32_t bindingKind) const
{
    for (size_t i = 0; i < m_Count; ++i)
        if (m_Entries[i].typeID == persistentTypeID && m_Entries[i].kind == bindingKind)
            return m_Entries[i].binding;
    return nullptr;
}

MotrixAnimation* GetMotrixAnimation()
{
    return GetEngineServices().animation == &s_Animation ? &s_Animation : nullptr;
}

void RegisterAnimationModule()
{
    s_Animation.Clear();
    GetEngineServices().animation = &s_Animation;
}

void UnregisterAnimationModule()
{
    if (GetEngineServices().animation == &s_Animation)
        GetEngineServices().animation = nullptr;
    s_Animation.Clear();
}
