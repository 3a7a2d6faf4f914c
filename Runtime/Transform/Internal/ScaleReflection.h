#pragma once
// Mirroring by negative scale, shared by the transform access and operations code.
#include <cstdint>
#include "Runtime/Math/FloatUtility.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"

namespace TransformInternal
{
// +1 or -1 per component, by the sign bit (so -0.0 counts as negative).
inline Vector3f ScaleSigns(const Vector3f& s)
{
    constexpr uint32_t kSignBit = 0x80000000u;
    return Vector3f((FloatAsBits(s.x) & kSignBit) ? -1.0f : 1.0f, (FloatAsBits(s.y) & kSignBit) ? -1.0f : 1.0f,
                    (FloatAsBits(s.z) & kSignBit) ? -1.0f : 1.0f);
}

// A rotation seen through a level that may mirror: components x, y, z flip by (sy*sz, sx*sz,
// sx*sy). With no or an even number of negative axes nothing changes; the operation is its own
// inverse.
inline Quaternionf ReflectRotation(const Quaternionf& q, const Vector3f& scale)
{
    const Vector3f s = ScaleSigns(scale);
    return Quaternionf(q.x * s.y * s.z, q.y * s.x * s.z, q.z * s.x * s.y, q.w);
}
} // namespace TransformInternal
