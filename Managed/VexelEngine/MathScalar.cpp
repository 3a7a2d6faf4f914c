// VexelEngine.Mathf and VexelEngine.Random: single-precision scalar helpers; the random numbers
// come from the engine's global generator through internal calls.
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include "Managed/VexelEngine/MathShared.h"
#include "VexelEngine/MathScalar.usages.h"
#include "VexelEngine/Mathf.h"
#include "VexelEngine/MathfInternal.h"
#include "VexelEngine/Random.h"
#include "VexelEngine/Time.h"

namespace vx = vexel::math;

namespace
{

// Truncation toward zero with saturation at the int limits; NaN gives 0.
int32_t SaturatingInt(double value)
{
    // NaN fails both range tests below, so without this line it would reach the cast, and
    // converting NaN to an integer is undefined behaviour.
    if (std::isnan(value))
        return 0;
    // The limits are tested in double, which holds 2147483647 exactly where a float would round it
    // to 2147483648. Values at or past a limit return early, so the cast sees only what fits: -2.7
    // becomes -2.
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Halves go to the even neighbour; computed in double from the float.
double RoundHalfEven(float f)
{
    const double value = f;
    double whole;
    // modf gives both parts the sign of the value: 2.5 splits into 2 and 0.5, -2.5 into -2 and
    // -0.5. A float widens to double exactly, so the tests for exactly one half are reliable.
    const double fraction = std::modf(value, &whole);
    if (value >= 0.0)
    {
        // An odd whole part moves away from zero and an even one stays: 3.5 gives 4, but 2.5 gives
        // 2.
        if (fraction == 0.5)
            return std::fmod(whole, 2.0) != 0.0 ? whole + 1.0 : whole;
        // In double the sum stays below 1 for the largest float under 0.5; in float it would round
        // up to 1 and the result would be 1 instead of 0.
        return std::floor(value + 0.5);
    }
    if (fraction == -0.5)
        return std::fmod(whole, 2.0) != 0.0 ? whole - 1.0 : whole;
    // NaN also ends up here, having failed the tests above, and comes out as NaN.
    return std::ceil(value - 0.5);
}

} // namespace

extern "C" void VexelEngine_MathfInternal_cctor(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(VexelEngine_MathfInternal_cctor);
    VexelEngine_MathfInternal_StaticFields* statics =
        VexelEngine_MathfInternal_Statics(QORV_CLASS("VexelEngine.MathfInternal"));
    statics->FloatMinNormal = FLT_MIN;
    statics->FloatMinDenormal = std::numeric_limits<float>::denorm_min();
    // VexelEngine_Mathf_cctor chooses Epsilon by this flag; true selects the smallest normal float
    // instead of the smallest denormal.
    statics->IsFlushToZeroEnabled = true;
}

extern "C" void VexelEngine_Mathf_cctor(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Mathf_cctor);
    // These fields are written by VexelEngine_MathfInternal_cctor, so that has to run before
    // Epsilon is chosen. With the values set there, Epsilon becomes FLT_MIN, about 1.18e-38.
    VexelEngine_MathfInternal_StaticFields* internal =
        VexelEngine_MathfInternal_Statics(QORV_CLASS("VexelEngine.MathfInternal"));
    VexelEngine_Mathf_Statics(QORV_CLASS("VexelEngine.Mathf"))->Epsilon =
        internal->IsFlushToZeroEnabled ? internal->FloatMinNormal : internal->FloatMinDenormal;
}

// The angle is in radians. The work is done in double and rounded to float once at the end, as in
// the other trigonometric functions here.
extern "C" float VexelEngine_Mathf_Sin(float f, const QorvMethod*)
{
    return static_cast<float>(std::sin(static_cast<double>(f)));
}

extern "C" float VexelEngine_Mathf_Cos(float f, const QorvMethod*)
{
    return static_cast<float>(std::cos(static_cast<double>(f)));
}

extern "C" float VexelEngine_Mathf_Tan(float f, const QorvMethod*)
{
    return static_cast<float>(std::tan(static_cast<double>(f)));
}

extern "C" float VexelEngine_Mathf_Acos(float f, const QorvMethod*)
{
    // An input outside -1 to 1 gives NaN; nothing is clamped here, so callers with a rounded dot
    // product must clamp it first.
    return static_cast<float>(std::acos(static_cast<double>(f)));
}

extern "C" float VexelEngine_Mathf_Atan(float f, const QorvMethod*)
{
    return static_cast<float>(std::atan(static_cast<double>(f)));
}

// y comes before x, and the signs of both pick the quadrant: (1, -1) gives about 2.356, where Atan
// of the quotient -1 gives about -0.785.
extern "C" float VexelEngine_Mathf_Atan2(float y, float x, const QorvMethod*)
{
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

extern "C" float VexelEngine_Mathf_Sqrt(float f, const QorvMethod*)
{
    return std::sqrt(f);
}

extern "C" float VexelEngine_Mathf_Abs_Single(float f, const QorvMethod*)
{
    return std::fabs(f);
}

extern "C" int32_t VexelEngine_Mathf_Abs_Int32(int32_t value, const QorvMethod*)
{
    // INT32_MIN is returned unchanged and still negative, because its negation does not fit in an
    // int and would overflow.
    return value < 0 && value != INT32_MIN ? -value : value;
}

extern "C" float VexelEngine_Mathf_Min_Single_Single(float a, float b, const QorvMethod*)
{
    // A comparison with NaN is false, so the second argument wins: (NaN, 1) gives 1 and (1, NaN)
    // gives NaN. Max behaves the same way.
    return vx::Min(a, b);
}

extern "C" int32_t VexelEngine_Mathf_Min_Int32_Int32(int32_t a, int32_t b, const QorvMethod*)
{
    return a < b ? a : b;
}

extern "C" float VexelEngine_Mathf_Max_Single_Single(float a, float b, const QorvMethod*)
{
    return vx::Max(a, b);
}

extern "C" int32_t VexelEngine_Mathf_Max_Int32_Int32(int32_t a, int32_t b, const QorvMethod*)
{
    return a > b ? a : b;
}

// The first element, replaced by each later one that is strictly less; 0 for an empty array.
extern "C" float VexelEngine_Mathf_Min_SingleArray(QorvArray* values, const QorvMethod*)
{
    const int32_t length = qorv::codegen::ArrayLength(values);
    if (length == 0)
        return 0.0f;
    float result = qorv::codegen::ArrayElement<float>(values, 0);
    for (int32_t i = 1; i < length; ++i)
    {
        const float value = qorv::codegen::ArrayElement<float>(values, i);
        // A later NaN fails this test and is skipped, but a NaN in element 0 stays the result.
        if (value < result)
            result = value;
    }
    return result;
}

// Starts from element 0 and not from 0, so an array of negative numbers works: {-3, -1} gives -1.
// An empty array gives 0.
extern "C" float VexelEngine_Mathf_Max_SingleArray(QorvArray* values, const QorvMethod*)
{
    const int32_t length = qorv::codegen::ArrayLength(values);
    if (length == 0)
        return 0.0f;
    float result = qorv::codegen::ArrayElement<float>(values, 0);
    for (int32_t i = 1; i < length; ++i)
    {
        const float value = qorv::codegen::ArrayElement<float>(values, i);
        if (value > result)
            result = value;
    }
    return result;
}

extern "C" float VexelEngine_Mathf_Pow(float f, float p, const QorvMethod*)
{
    // A negative base with a fractional exponent gives NaN.
    return static_cast<float>(std::pow(static_cast<double>(f), static_cast<double>(p)));
}

extern "C" float VexelEngine_Mathf_Log(float f, const QorvMethod*)
{
    // Natural logarithm: 0 gives negative infinity and a negative input gives NaN.
    return static_cast<float>(std::log(static_cast<double>(f)));
}

extern "C" float VexelEngine_Mathf_Ceil(float f, const QorvMethod*)
{
    return std::ceil(f);
}

extern "C" float VexelEngine_Mathf_Floor(float f, const QorvMethod*)
{
    return std::floor(f);
}

extern "C" float VexelEngine_Mathf_Round(float f, const QorvMethod*)
{
    return static_cast<float>(RoundHalfEven(f));
}

extern "C" int32_t VexelEngine_Mathf_CeilToInt(float f, const QorvMethod*)
{
    // Rounding up comes before the conversion, which only truncates: 1.2 becomes 2, and -1.2
    // becomes -1.
    return SaturatingInt(std::ceil(f));
}

extern "C" int32_t VexelEngine_Mathf_FloorToInt(float f, const QorvMethod*)
{
    // Without floor the truncation would turn -1.2 into -1; with it the result is -2.
    return SaturatingInt(std::floor(f));
}

extern "C" int32_t VexelEngine_Mathf_RoundToInt(float f, const QorvMethod*)
{
    return SaturatingInt(RoundHalfEven(f));
}

extern "C" float VexelEngine_Mathf_Sign(float f, const QorvMethod*)
{
    // Zero, negative zero and NaN all give 1, so the result is never 0.
    return f < 0.0f ? -1.0f : 1.0f;
}

extern "C" float VexelEngine_Mathf_Clamp_Single_Single_Single(float value, float min, float max,
                                                              const QorvMethod*)
{
    // The lower bound is tested first, so with min above max a value under min returns min: (5,
    // 10, 0) gives 10.
    return vx::Clamp(value, min, max);
}

extern "C" int32_t VexelEngine_Mathf_Clamp_Int32_Int32_Int32(int32_t value, int32_t min, int32_t max,
                                                             const QorvMethod*)
{
    if (value < min)
        return min;
    return value > max ? max : value;
}

extern "C" float VexelEngine_Mathf_Clamp01(float value, const QorvMethod*)
{
    return vx::Clamp01(value);
}

extern "C" float VexelEngine_Mathf_Lerp(float a, float b, float t, const QorvMethod*)
{
    // t is held to 0..1, so the result does not extrapolate. At t = 1 rounding in b - a can leave
    // it slightly off b.
    return a + (b - a) * vx::Clamp01(t);
}

extern "C" float VexelEngine_Mathf_LerpAngle(float a, float b, float t, const QorvMethod*)
{
    float d = vx::Repeat(b - a, 360.0f);
    // Repeat leaves the difference in 0..360; above 180 the other way round is shorter. From 350
    // to 10 it is 20, so t = 0.5 gives 360: the result is not wrapped back.
    if (d > 180.0f)
        d -= 360.0f;
    return a + d * vx::Clamp01(t);
}

extern "C" float VexelEngine_Mathf_MoveTowards(float current, float target, float maxDelta, const QorvMethod*)
{
    // Returning target itself ends the motion exactly and prevents overshoot: from 9 to 10 with a
    // step of 3 gives 10, from 0 to 10 gives 3.
    if (std::fabs(target - current) <= maxDelta)
        return target;
    // A negative maxDelta always reaches this line and moves the value away from target.
    return current + (target - current < 0.0f ? -1.0f : 1.0f) * maxDelta;
}

extern "C" float VexelEngine_Mathf_SmoothStep(float from, float to, float t, const QorvMethod*)
{
    t = vx::Clamp01(t);
    // The cubic 3t² - 2t³ has zero slope at both ends, and needs t already clamped. t = 0.25
    // becomes 0.15625, so 0 to 10 gives 1.5625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

extern "C" bool VexelEngine_Mathf_Approximately(float a, float b, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Mathf_Approximately);
    const float epsilon = VexelEngine_Mathf_Statics(QORV_CLASS("VexelEngine.Mathf"))->Epsilon;
    // The tolerance is a millionth of the larger magnitude, with a floor of eight Epsilon. Near
    // 1000 it is about 0.001. The floor lets two zeros match, since the comparison is strict and 0
    // < 0 would fail.
    return std::fabs(b - a) < vx::Max(1e-06f * vx::Max(std::fabs(a), std::fabs(b)), epsilon * 8.0f);
}

// A critically damped approach of target. A delta time of 0 or less (a paused game) leaves the
// value and the velocity as they are: the overshoot step would divide by it.
extern "C" float VexelEngine_Mathf_SmoothDamp_Single_Single_SingleRef_Single_Single_Single(
    float current, float target, float* currentVelocity, float smoothTime, float maxSpeed, float deltaTime,
    const QorvMethod*)
{
    float* velocity = currentVelocity;
    // Written as a negation so that a NaN delta time returns here too.
    if (!(deltaTime > 0.0f))
        return current;
    // Keeps the division for omega finite when smoothTime is 0 or negative.
    smoothTime = vx::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // A polynomial approximation of exp(-x). With smoothTime 1 and deltaTime 0.1, omega is 2, x is
    // 0.2 and decay about 0.819.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * smoothTime;
    // Limits the distance handled in this step, and so the speed; an infinite maxSpeed leaves it
    // untouched.
    const float change = vx::Clamp(current - target, -maxChange, maxChange);
    const float requested = target;
    // target is moved to match the limited distance, so the real goal must be saved in requested
    // beforehand for the overshoot test.
    target = current - change;
    const float temp = (*velocity + omega * change) * deltaTime;
    *velocity = (*velocity - omega * temp) * decay;
    // Going from 0 to 10 at rest with the numbers above, change is -10 and temp -2, giving an
    // output of about 0.173 and a velocity of about 3.28.
    float output = target + (change + temp) * decay;
    if ((requested - current > 0.0f) == (output > requested))
    {
        // output is set first, so for a finite goal the difference in the next line is 0 and the
        // stored velocity is cleared.
        output = requested;
        *velocity = (output - requested) / deltaTime;
    }
    return output;
}

extern "C" float VexelEngine_Mathf_SmoothDamp_Single_Single_SingleRef_Single(float current, float target,
                                                                             float* currentVelocity,
                                                                             float smoothTime,
                                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Mathf_SmoothDamp_Single_Single_SingleRef_Single);
    const float deltaTime =
        VexelEngine_Time_get_deltaTime_Wrapper(QORV_METHOD("VexelEngine.Time::get_deltaTime"));
    return VexelEngine_Mathf_SmoothDamp_Single_Single_SingleRef_Single_Single_Single(
        current, target, currentVelocity, smoothTime, std::numeric_limits<float>::infinity(), deltaTime,
        method);
}

extern "C" float VexelEngine_Mathf_SmoothDampAngle_Single_Single_SingleRef_Single_Single_Single(
    float current, float target, float* currentVelocity, float smoothTime, float maxSpeed, float deltaTime,
    const QorvMethod* method)
{
    // Re-expresses target as the nearest equivalent angle to current: 350 towards 10 becomes 350
    // towards 370. The damping then takes the short way, and the result may lie outside 0..360.
    target = current + vx::DeltaAngle(current, target);
    return VexelEngine_Mathf_SmoothDamp_Single_Single_SingleRef_Single_Single_Single(
        current, target, currentVelocity, smoothTime, maxSpeed, deltaTime, method);
}

extern "C" float VexelEngine_Mathf_SmoothDampAngle_Single_Single_SingleRef_Single(float current, float target,
                                                                                  float* currentVelocity,
                                                                                  float smoothTime,
                                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Mathf_SmoothDampAngle_Single_Single_SingleRef_Single);
    const float deltaTime =
        VexelEngine_Time_get_deltaTime_Wrapper(QORV_METHOD("VexelEngine.Time::get_deltaTime"));
    return VexelEngine_Mathf_SmoothDampAngle_Single_Single_SingleRef_Single_Single_Single(
        current, target, currentVelocity, smoothTime, std::numeric_limits<float>::infinity(), deltaTime,
        method);
}

extern "C" float VexelEngine_Mathf_Repeat(float t, float length, const QorvMethod*)
{
    // floor makes negative input wrap upward: -30 with length 360 gives 330. A length of 0 gives
    // NaN.
    return vx::Repeat(t, length);
}

extern "C" float VexelEngine_Mathf_PingPong(float t, float length, const QorvMethod*)
{
    // One period covers the way up and the way back. With length 3, t = 4 stays 4 and gives 3 - |4
    // - 3| = 2.
    t = vx::Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

extern "C" float VexelEngine_Mathf_DeltaAngle(float current, float target, const QorvMethod*)
{
    // The signed shortest turn, above -180 and up to 180: from 10 to 350 it is -20, and an exact
    // half turn stays 180.
    return vx::DeltaAngle(current, target);
}

extern "C" int32_t VexelEngine_Random_Range_Int32_Int32(int32_t min, int32_t max, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Random_Range_Int32_Int32);
    return VexelEngine_Random_RandomRangeInt_Wrapper(min, max,
                                                     QORV_METHOD("VexelEngine.Random::RandomRangeInt"));
}

extern "C" Vector3f VexelEngine_Random_get_insideUnitSphere(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Random_get_insideUnitSphere);
    // The engine call delivers its result through this address, not as a return value.
    Vector3f point(0.0f, 0.0f, 0.0f);
    VexelEngine_Random_INTERNAL_get_insideUnitSphere_Wrapper(
        &point, QORV_METHOD("VexelEngine.Random::INTERNAL_get_insideUnitSphere"));
    return point;
}
