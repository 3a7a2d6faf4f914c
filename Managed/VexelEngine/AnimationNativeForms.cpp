// Native forms of the animation records (AnimationNativeForms.h).
#include "Managed/VexelEngine/AnimationNativeForms.h"
#include "Libraries/libqorv/vm/Exception.h"

// Copies animation records between their managed and native layouts in pairs of opposite
// conversions. A curve hands over only its address, so both sides then refer to the same native
// curve, while transition info is copied field by field. Event conversions raise in both
// directions, and the free functions are empty because no conversion here allocates.
void AnimationCurveToNative(const VexelEngine_AnimationCurve_t& managed, AnimationCurveNativeForm& native)
{
    native.curve = managed.m_Ptr;
}

void AnimationCurveFromNative(const AnimationCurveNativeForm& native, VexelEngine_AnimationCurve_t& managed)
{
    // Only the address is replaced; m_Borrowed keeps the value the managed object already had.
    managed.m_Ptr = native.curve;
}

void AnimationCurveFreeNative(AnimationCurveNativeForm&) {}

void AnimatorTransitionInfoToNative(const VexelEngine_AnimatorTransitionInfo_t& managed,
                                    AnimatorTransitionInfoNativeForm& native)
{
    // The values must follow the declaration order of the native struct. Several neighbours are
    // int32_t, so swapping two of them would still compile.
    native = AnimatorTransitionInfoNativeForm{managed.m_FullPath,       managed.m_UserName,
                                              managed.m_Name,           managed.m_NormalizedTime,
                                              managed.m_AnyState ? 1 : 0, managed.m_TransitionType};
}

void AnimatorTransitionInfoFromNative(const AnimatorTransitionInfoNativeForm& native,
                                      VexelEngine_AnimatorTransitionInfo_t& managed)
{
    managed.m_FullPath = native.fullPath;
    managed.m_UserName = native.userName;
    managed.m_Name = native.name;
    managed.m_NormalizedTime = native.normalizedTime;
    // Any nonzero word counts as true: 2 is read as true and would go back out as 1.
    managed.m_AnyState = native.anyState != 0;
    managed.m_TransitionType = native.transitionType;
}

namespace
{
constexpr const char* kAnimationEvent =
    "Cannot marshal field 'm_StateSender' of type 'AnimationEvent': Reference type field marshaling is not supported.";

[[noreturn]] void Refuse(const char* message)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetMarshalDirectiveException(message));
}
} // namespace

void AnimationEventToNative(const VexelEngine_AnimationEvent_t&, void*)
{
    Refuse(kAnimationEvent);
}

void AnimationEventFromNative(const void*, VexelEngine_AnimationEvent_t&)
{
    Refuse(kAnimationEvent);
}

void AnimationEventFreeNative(void*) {}
