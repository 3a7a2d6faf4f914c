// Bodies of the math internal calls of the script API. Value types cross by address. The random
// bodies share the engine's global generator, which is not locked: script code runs on the main
// thread.
#include <cmath>
#include <cstdint>
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Rand.h"
#include "Runtime/Math/Vector3f.h"

namespace
{

float ClampedT(float t)
{
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

float Length(const Vector3f& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// 2 pi as the API writes it (bits 0x40C90FDB).
constexpr float kTwoPi = 6.28318548f;

// Any unit vector perpendicular to the unit vector n.
Vector3f Perpendicular(const Vector3f& n)
{
    const Vector3f axis = std::fabs(n.x) < 0.57735f ? Vector3f(1.0f, 0.0f, 0.0f) : Vector3f(0.0f, 1.0f, 0.0f);
    const Vector3f c(n.y * axis.z - n.z * axis.y, n.z * axis.x - n.x * axis.z, n.x * axis.y - n.y * axis.x);
    const float length = Length(c);
    return Vector3f(c.x / length, c.y / length, c.z / length);
}

} // namespace

// Bodies named after their internal calls; the generated registrar binds them.
extern "C"
{

    void VexelEngine_Quaternion_INTERNAL_CALL_AngleAxis(float angle, Vector3f* axis, Quaternionf* out)
    {
        const float m = Length(*axis);
        if (m > 1e-06f)
        {
            const float half = angle / 360.0f * 2.0f * 3.14159274f * 0.5f;
            const float s = std::sin(half) / m;
            *out = Quaternionf(axis->x * s, axis->y * s, axis->z * s, std::cos(half));
        }
        else
            *out = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    }

    void VexelEngine_Quaternion_INTERNAL_CALL_FromToRotation(Vector3f* from, Vector3f* to, Quaternionf* out)
    {
        FromToQuaternion(*from, *to, *out);
    }

    // A forward vector the look rotation refuses (parallel to up) is completed to a basis of its
    // own; a zero one leaves the identity and a log entry.
    void VexelEngine_Quaternion_INTERNAL_CALL_LookRotation(Vector3f* forward, Vector3f* up, Quaternionf* out)
    {
        *out = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
        if (LookRotation(*forward, *up, *out))
            return;
        const float length = Length(*forward);
        if (length > 1e-05f)
        {
            const Vector3f n(forward->x / length, forward->y / length, forward->z / length);
            LookRotation(n, Perpendicular(n), *out);
        }
        else
            LogMessage("Look rotation viewing vector is zero", 0, "", 0, kLogModeLog);
    }

    void VexelEngine_Quaternion_INTERNAL_CALL_Slerp(Quaternionf* a, Quaternionf* b, float t, Quaternionf* out)
    {
        Slerp(*a, *b, ClampedT(t), *out);
    }

    void VexelEngine_Quaternion_INTERNAL_CALL_SlerpUnclamped(Quaternionf* a, Quaternionf* b, float t,
                                                             Quaternionf* out)
    {
        Slerp(*a, *b, t, *out);
    }

    void VexelEngine_Quaternion_INTERNAL_CALL_Lerp(Quaternionf* a, Quaternionf* b, float t, Quaternionf* out)
    {
        t = ClampedT(t);
        Quaternionf to = *b;
        if (Dot(*a, to) < 0.0f)
            to = Quaternionf(-to.x, -to.y, -to.z, -to.w);
        const Quaternionf r(a->x + t * (to.x - a->x), a->y + t * (to.y - a->y), a->z + t * (to.z - a->z),
                            a->w + t * (to.w - a->w));
        // An interpolation through zero (zero or opposite zero-length inputs) has no direction: the
        // identity, not a division by zero.
        const float length = Magnitude(r);
        *out = length == 0.0f ? Quaternionf(0.0f, 0.0f, 0.0f, 1.0f)
                              : Quaternionf(r.x / length, r.y / length, r.z / length, r.w / length);
    }

    // The conjugate, also of a quaternion that is not of unit length.
    void VexelEngine_Quaternion_INTERNAL_CALL_Inverse(Quaternionf* q, Quaternionf* out)
    {
        *out = Quaternionf(-q->x, -q->y, -q->z, q->w);
    }

    void VexelEngine_Quaternion_INTERNAL_CALL_Internal_ToEulerRad(Quaternionf* q, Vector3f* out)
    {
        const float length = Magnitude(*q);
        const Quaternionf unit =
            length < 1e-05f ? Quaternionf(0.0f, 0.0f, 0.0f, 1.0f)
                            : Quaternionf(q->x / length, q->y / length, q->z / length, q->w / length);
        *out = QuaternionToEuler(unit, kOrderZXY);
    }

    void VexelEngine_Quaternion_INTERNAL_CALL_Internal_FromEulerRad(Vector3f* euler, Quaternionf* out)
    {
        *out = EulerToQuaternion(*euler, kOrderZXY);
    }

    bool VexelEngine_Bounds_INTERNAL_CALL_Internal_Contains(AABB* bounds, Vector3f* point)
    {
        return IsPointInsideAABB(*bounds, *point);
    }

    float VexelEngine_Mathf_GammaToLinearSpace(float value)
    {
        return GammaToLinear(value);
    }

    // u x min + (1 - u) x max: both ends can occur and min may exceed max. Equal bounds give the
    // bound itself (the blend of two equal floats can round off it); the draw is made either way,
    // so the sequence of later draws does not depend on the bounds.
    float VexelEngine_Random_Range(float min, float max)
    {
        const float u = GetGlobalRand().GetFloat();
        if (min == max)
            return min;
        return u * min + (1.0f - u) * max;
    }

    // [min, max) for min < max, (max, min] for min > max; equal bounds draw nothing.
    int32_t VexelEngine_Random_RandomRangeInt(int32_t min, int32_t max)
    {
        if (min == max)
            return min;
        const uint32_t w = GetGlobalRand().Get();
        if (min < max)
            return static_cast<int32_t>(static_cast<uint32_t>(min) +
                                        w % (static_cast<uint32_t>(max) - static_cast<uint32_t>(min)));
        return static_cast<int32_t>(static_cast<uint32_t>(min) -
                                    w % (static_cast<uint32_t>(min) - static_cast<uint32_t>(max)));
    }

    float VexelEngine_Random_get_value()
    {
        return GetGlobalRand().GetFloat();
    }

    // Three draws: the height z, the angle about the vertical axis, and the cube root that spreads the
    // points evenly through the ball's volume.
    void VexelEngine_Random_INTERNAL_get_insideUnitSphere(Vector3f* out)
    {
        Rand& random = GetGlobalRand();
        const float z = 1.0f - 2.0f * random.GetFloat();
        const float u = random.GetFloat();
        const float angle = u * 0.0f + (1.0f - u) * kTwoPi;
        const float radius = std::sqrt(1.0f - z * z);
        const float scale = std::pow(random.GetFloat(), 0.33333334f);
        *out = Vector3f(radius * std::cos(angle) * scale, radius * std::sin(angle) * scale, z * scale);
    }

} // extern "C"
