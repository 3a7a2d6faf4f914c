#pragma once
// Native forms of the animation records, converted the way the script runtime's platform-invoke
// marshalling converts values. An AnimationCurve crosses as its native curve's address alone
// (cleaning up does nothing); an AnimatorTransitionInfo with its one-byte any-state flag widened to
// a 32-bit word (narrowed back to 0 or 1). An AnimationEvent holds a reference to the state that
// fired it, which the runtime cannot marshal: converting either way raises
// System.Runtime.InteropServices.MarshalDirectiveException naming that field, and cleaning up does
// nothing.
#include <cstdint>
#include "VexelEngine/AnimationCurve.h"
#include "VexelEngine/AnimatorTransitionInfo.h"

struct VexelEngine_AnimationEvent_t;

struct AnimationCurveNativeForm
{
    intptr_t curve; // the native curve's address, 0 for none
};
void AnimationCurveToNative(const VexelEngine_AnimationCurve_t& managed, AnimationCurveNativeForm& native);
void AnimationCurveFromNative(const AnimationCurveNativeForm& native, VexelEngine_AnimationCurve_t& managed);
void AnimationCurveFreeNative(AnimationCurveNativeForm& native);

struct AnimatorTransitionInfoNativeForm
{
    int32_t fullPath;
    int32_t userName;
    int32_t name;
    float normalizedTime;
    int32_t anyState; // 0 or 1
    int32_t transitionType;
};
void AnimatorTransitionInfoToNative(const VexelEngine_AnimatorTransitionInfo_t& managed,
                                    AnimatorTransitionInfoNativeForm& native);
void AnimatorTransitionInfoFromNative(const AnimatorTransitionInfoNativeForm& native,
                                      VexelEngine_AnimatorTransitionInfo_t& managed);

// `native` is the caller's buffer, never touched.
[[noreturn]] void AnimationEventToNative(const VexelEngine_AnimationEvent_t& managed, void* native);
[[noreturn]] void AnimationEventFromNative(const void* native, VexelEngine_AnimationEvent_t& managed);
void AnimationEventFreeNative(void* native);
