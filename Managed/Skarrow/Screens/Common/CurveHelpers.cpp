// Skarrow.CurveHelpers (CurveHelpers.decl).
#include <cmath>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/CurveHelpers.h"
#include "VexelEngine/Mathf.h"

// Stateless float helpers: a smooth bump that peaks at 0.5, a clamped linear remap between two
// ranges, and a square wave of period 1.
extern "C" float Skarrow_CurveHelpers_PeakCurve(float x, const QorvMethod*)
{
    return VexelEngine_Mathf_SmoothStep(0.0f, 1.0f, 1.0f - 2.0f * std::fabs(x - 0.5f), nullptr);
}

extern "C" float Skarrow_CurveHelpers_Remap(float inMin, float inMax, float value, float outMin, float outMax,
                                            const QorvMethod*)
{
    // Equal bounds would divide by zero below: with both at 5, value 4 gives outMin and 5 gives
    // outMax.
    if (inMax == inMin)
        return value < inMin ? outMin : outMax;
    const float factor = VexelEngine_Mathf_Clamp01((value - inMin) / (inMax - inMin), nullptr);
    return VexelEngine_Mathf_Lerp(outMin, outMax, factor, nullptr);
}

extern "C" float Skarrow_CurveHelpers_SquareWave(float x, const QorvMethod*)
{
    return x - std::floor(x) < 0.5f ? 0.0f : 1.0f;
}
