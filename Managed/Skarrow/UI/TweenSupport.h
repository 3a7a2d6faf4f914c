#pragma once
// What the tween base and the tween components share: the default straight-line curve and the
// interpolations of their values.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Runtime/Math/Vector3f.h"
#include "VexelEngine/AnimationCurve.h"
#include "VexelEngine/Keyframe.h"

namespace SkarrowTween
{
// Two keys: (0, 0, in 0, out 1) and (1, 1, in 1, out 0).
inline VexelEngine_AnimationCurve_t* NewLinearCurve(QorvClass* curveClass, QorvClass* keyframeClass)
{
    QorvArray* keys = qorv::codegen::NewArray(keyframeClass, 2);
    VexelEngine_Keyframe_ctor_Single_Single_Single_Single(&qorv::codegen::ArrayElement<Keyframe>(keys, 0), 0.0f, 0.0f,
                                                          0.0f, 1.0f, nullptr);
    VexelEngine_Keyframe_ctor_Single_Single_Single_Single(&qorv::codegen::ArrayElement<Keyframe>(keys, 1), 1.0f, 1.0f,
                                                          1.0f, 0.0f, nullptr);
    auto* curve = qorv::codegen::New<VexelEngine_AnimationCurve_t>(curveClass);
    VexelEngine_AnimationCurve_ctor_VexelEngine_KeyframeArray(curve, keys, nullptr);
    return curve;
}

inline float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// from + (to - from) * Clamp01(f).
inline float ClampedLerp(float from, float to, float f)
{
    return from + (to - from) * Clamp01(f);
}

// from * (1 - f) + to * f, not clamped.
inline float Mix(float from, float to, float f)
{
    return from * (1.0f - f) + to * f;
}

inline Vector3f Mix(const Vector3f& from, const Vector3f& to, float f)
{
    return Vector3f(Mix(from.x, to.x, f), Mix(from.y, to.y, f), Mix(from.z, to.z, f));
}
} // namespace SkarrowTween
