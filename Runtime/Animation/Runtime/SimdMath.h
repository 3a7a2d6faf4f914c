#pragma once
// The arithmetic of the animation runtime on four-wide SSE registers (`motrix::v4`, one float4
// slot), with the exact formulas the evaluation's results depend on:
//
//   v4 q = math::QuatMul(math::Load(a.q), math::Load(b.q));     // Hamilton product, a then b
//   xform g = math::XformMul(parent, local);                    // parent's global, child's local
//
// Square roots and reciprocals are the SSE estimates (rsqrtps, rcpps) refined by two
// Newton-Raphson steps; the arctangent, arc cosine, sine-cosine and power functions are fixed
// polynomial approximations. Quaternions are (x, y, z, w), w the scalar part; nothing normalises
// unless its name says so. A `float3` operand's w lane is carried along and means nothing.
//
// Pure functions: safe from any thread.
#include <xmmintrin.h>
#include <emmintrin.h>
#include "Runtime/Animation/Runtime/MathTypes.h"

namespace motrix
{
using v4 = __m128;

namespace math
{
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
// A parent scale component below this magnitude counts as 1 when a child's local transform is
// recovered from its global one.
constexpr float kInverseScaleEpsilon = 1e-9f;

inline v4 Load(const float4& value)
{
    return _mm_load_ps(&value.x);
}
inline v4 Load(const float3& value)
{
    return _mm_load_ps(&value.x);
}
inline void Store(float4& out, v4 value)
{
    _mm_store_ps(&out.x, value);
}
inline void Store(float3& out, v4 value)
{
    _mm_store_ps(&out.x, value);
}
inline float4 ToFloat4(v4 value)
{
    float4 out;
    Store(out, value);
    return out;
}
inline float3 ToFloat3(v4 value)
{
    float3 out;
    Store(out, value);
    return out;
}
inline v4 Set(float x, float y, float z, float w)
{
    return _mm_setr_ps(x, y, z, w);
}
inline v4 Splat(float value)
{
    return _mm_set1_ps(value);
}
inline float GetX(v4 value)
{
    return _mm_cvtss_f32(value);
}
inline float GetY(v4 value)
{
    return _mm_cvtss_f32(_mm_shuffle_ps(value, value, _MM_SHUFFLE(1, 1, 1, 1)));
}
inline float GetZ(v4 value)
{
    return _mm_cvtss_f32(_mm_shuffle_ps(value, value, _MM_SHUFFLE(2, 2, 2, 2)));
}
inline float GetW(v4 value)
{
    return _mm_cvtss_f32(_mm_shuffle_ps(value, value, _MM_SHUFFLE(3, 3, 3, 3)));
}

#define SK_MOTRIX_SWIZZLE(v, x, y, z, w) _mm_shuffle_ps((v), (v), _MM_SHUFFLE(w, z, y, x))

inline v4 Select(v4 mask, v4 ifSet, v4 ifClear)
{
    return _mm_or_ps(_mm_and_ps(mask, ifSet), _mm_andnot_ps(mask, ifClear));
}
inline v4 SignMask()
{
    return _mm_castsi128_ps(_mm_set1_epi32(int32_t(0x80000000u)));
}
inline v4 Abs(v4 value)
{
    return _mm_andnot_ps(SignMask(), value);
}
// Each lane of `magnitude` with the sign of the same lane of `sign`.
inline v4 CopySign(v4 magnitude, v4 sign)
{
    return _mm_or_ps(Abs(magnitude), _mm_and_ps(sign, SignMask()));
}

// x y z summed with the w lanes zeroed, in every lane.
inline v4 Dot3(v4 a, v4 b)
{
    const v4 p = _mm_mul_ps(a, b);
    const v4 x = SK_MOTRIX_SWIZZLE(p, 0, 0, 0, 0);
    const v4 y = SK_MOTRIX_SWIZZLE(p, 1, 1, 1, 1);
    const v4 z = SK_MOTRIX_SWIZZLE(p, 2, 2, 2, 2);
    return _mm_add_ps(_mm_add_ps(x, y), z);
}
inline v4 Dot4(v4 a, v4 b)
{
    const v4 p = _mm_mul_ps(a, b);
    const v4 s = _mm_add_ps(p, SK_MOTRIX_SWIZZLE(p, 1, 0, 3, 2));
    return _mm_add_ps(s, SK_MOTRIX_SWIZZLE(s, 2, 3, 0, 1));
}
inline v4 Cross(v4 a, v4 b)
{
    const v4 aYZX = SK_MOTRIX_SWIZZLE(a, 1, 2, 0, 3);
    const v4 bYZX = SK_MOTRIX_SWIZZLE(b, 1, 2, 0, 3);
    const v4 c = _mm_sub_ps(_mm_mul_ps(a, bYZX), _mm_mul_ps(aYZX, b));
    return SK_MOTRIX_SWIZZLE(c, 1, 2, 0, 3);
}

// The reciprocal square root estimate refined twice: r = r (3 - x r r) / 2.
inline v4 Rsqrt(v4 x)
{
    const v4 half = _mm_set1_ps(0.5f);
    const v4 three = _mm_set1_ps(3.0f);
    v4 r = _mm_rsqrt_ps(x);
    r = _mm_mul_ps(_mm_mul_ps(r, _mm_sub_ps(three, _mm_mul_ps(_mm_mul_ps(x, r), r))), half);
    r = _mm_mul_ps(_mm_mul_ps(r, _mm_sub_ps(three, _mm_mul_ps(_mm_mul_ps(x, r), r))), half);
    return r;
}
// The reciprocal estimate refined twice: r = r (2 - x r). A zero lane keeps the estimate (an
// infinity), and so does an infinite one (0), where a refinement step would make 0 × ∞.
inline v4 Rcp(v4 x)
{
    const v4 two = _mm_set1_ps(2.0f);
    const v4 estimate = _mm_rcp_ps(x);
    v4 r = _mm_mul_ps(estimate, _mm_sub_ps(two, _mm_mul_ps(x, estimate)));
    r = _mm_mul_ps(r, _mm_sub_ps(two, _mm_mul_ps(x, r)));
    const v4 infinity = _mm_set1_ps(__builtin_inff());
    const v4 keep = _mm_or_ps(_mm_cmpeq_ps(x, _mm_setzero_ps()), _mm_cmpeq_ps(Abs(x), infinity));
    return Select(keep, estimate, r);
}
// d rsqrt(d) per lane, 0 for d = 0.
inline v4 Sqrt(v4 d)
{
    return _mm_and_ps(_mm_cmpneq_ps(d, _mm_setzero_ps()), _mm_mul_ps(d, Rsqrt(d)));
}
inline v4 Length3(v4 v)
{
    return Sqrt(Dot3(v, v));
}
// q rsqrt(dot4(q, q)); a zero quaternion gives the identity (its reciprocal length is infinite).
inline v4 QuatNormalize(v4 q)
{
    const v4 d = Dot4(q, q);
    const v4 zero = _mm_cmpeq_ps(d, _mm_setzero_ps());
    return Select(zero, _mm_setr_ps(0.0f, 0.0f, 0.0f, 1.0f), _mm_mul_ps(q, Rsqrt(d)));
}

inline v4 QuatIdentity()
{
    return _mm_setr_ps(0.0f, 0.0f, 0.0f, 1.0f);
}
// (-x, -y, -z, w) by flipping the sign bits.
inline v4 QuatConj(v4 q)
{
    return _mm_xor_ps(q, _mm_castsi128_ps(_mm_setr_epi32(int32_t(0x80000000u), int32_t(0x80000000u),
                                                         int32_t(0x80000000u), 0)));
}
// The Hamilton product a ⊗ b, not normalised.
inline v4 QuatMul(v4 a, v4 b)
{
    const v4 flipW = _mm_castsi128_ps(_mm_setr_epi32(0, 0, 0, int32_t(0x80000000u)));
    const v4 t0 = _mm_mul_ps(SK_MOTRIX_SWIZZLE(a, 3, 3, 3, 3), b);
    const v4 t1 = _mm_mul_ps(SK_MOTRIX_SWIZZLE(a, 0, 1, 2, 0), SK_MOTRIX_SWIZZLE(b, 3, 3, 3, 0));
    const v4 t2 = _mm_mul_ps(SK_MOTRIX_SWIZZLE(a, 1, 2, 0, 1), SK_MOTRIX_SWIZZLE(b, 2, 0, 1, 1));
    const v4 t3 = _mm_mul_ps(SK_MOTRIX_SWIZZLE(a, 2, 0, 1, 2), SK_MOTRIX_SWIZZLE(b, 1, 2, 0, 2));
    return _mm_sub_ps(_mm_add_ps(t0, _mm_xor_ps(_mm_add_ps(t1, t2), flipW)), t3);
}
// R(q) v, evaluated as v + (R(q) - I) v = v + w t + cross(q, t) with t = 2 cross(q, v); q is used
// as stored.
inline v4 QuatMulVec(v4 q, v4 v)
{
    const v4 t = Cross(q, v);
    const v4 t2 = _mm_add_ps(t, t);
    return _mm_add_ps(_mm_add_ps(v, _mm_mul_ps(SK_MOTRIX_SWIZZLE(q, 3, 3, 3, 3), t2)), Cross(q, t2));
}
// b negated when the sign bit of dot4(a, b) is set.
inline v4 QuatAlign(v4 a, v4 b)
{
    return _mm_xor_ps(b, _mm_and_ps(Dot4(a, b), SignMask()));
}

// Parent then child: t = P.t + R(P.q)(P.s ⊙ L.t), q = P.q ⊗ L.q, s = P.s ⊙ L.s.
inline void XformMul(const xform& parent, const xform& local, xform& out)
{
    const v4 pq = Load(parent.q);
    const v4 ps = Load(parent.s);
    const v4 t = _mm_add_ps(Load(parent.t), QuatMulVec(pq, _mm_mul_ps(ps, Load(local.t))));
    const v4 q = QuatMul(pq, Load(local.q));
    const v4 s = _mm_mul_ps(ps, Load(local.s));
    Store(out.t, t);
    Store(out.q, q);
    Store(out.s, s);
}
inline xform XformMul(const xform& parent, const xform& local)
{
    xform out;
    XformMul(parent, local, out);
    return out;
}
// The child's local transform from its global and its parent's global; a parent scale component
// of magnitude below 1e-9 counts as 1.
inline void XformInvMul(const xform& parent, const xform& global, xform& out)
{
    v4 ps = Load(parent.s);
    ps = Select(_mm_cmplt_ps(Abs(ps), _mm_set1_ps(kInverseScaleEpsilon)), _mm_set1_ps(1.0f), ps);
    const v4 inverseScale = Rcp(ps);
    const v4 inverseQ = QuatConj(Load(parent.q));
    const v4 t = _mm_mul_ps(inverseScale, QuatMulVec(inverseQ, _mm_sub_ps(Load(global.t), Load(parent.t))));
    Store(out.t, t);
    Store(out.q, QuatMul(inverseQ, Load(global.q)));
    Store(out.s, _mm_mul_ps(inverseScale, Load(global.s)));
}
inline xform XformInvMul(const xform& parent, const xform& global)
{
    xform out;
    XformInvMul(parent, global, out);
    return out;
}

// The matrix of an xform: column k = R(q) column k × s component k (w 0), c3 = t.
inline void XformToMatrix(const xform& x, AffineMatrix& out)
{
    const v4 q = Load(x.q);
    const v4 s = Load(x.s);
    const v4 q2 = _mm_add_ps(q, q);
    // Lanes: (xx, yy, zz), (xy, yz, xz), (wx, wy, wz), each doubled.
    const v4 sq = _mm_mul_ps(q, q2);
    const v4 cross = _mm_mul_ps(SK_MOTRIX_SWIZZLE(q, 0, 1, 0, 3), SK_MOTRIX_SWIZZLE(q2, 1, 2, 2, 3));
    const v4 w = _mm_mul_ps(SK_MOTRIX_SWIZZLE(q, 3, 3, 3, 3), q2);
    const float xx = GetX(sq), yy = GetY(sq), zz = GetZ(sq);
    const float xy = GetX(cross), yz = GetY(cross), xz = GetZ(cross);
    const float wx = GetX(w), wy = GetY(w), wz = GetZ(w);
    const v4 c0 = _mm_setr_ps(1.0f - (yy + zz), xy + wz, xz - wy, 0.0f);
    const v4 c1 = _mm_setr_ps(xy - wz, 1.0f - (xx + zz), yz + wx, 0.0f);
    const v4 c2 = _mm_setr_ps(xz + wy, yz - wx, 1.0f - (xx + yy), 0.0f);
    Store(out.c0, _mm_mul_ps(c0, SK_MOTRIX_SWIZZLE(s, 0, 0, 0, 0)));
    Store(out.c1, _mm_mul_ps(c1, SK_MOTRIX_SWIZZLE(s, 1, 1, 1, 1)));
    Store(out.c2, _mm_mul_ps(c2, SK_MOTRIX_SWIZZLE(s, 2, 2, 2, 2)));
    Store(out.c3, Load(x.t));
}
// Parent then child: out ck = P.c0 L.ck.x + P.c1 L.ck.y + P.c2 L.ck.z, plus P.c3 for c3.
inline void MatrixMul(const AffineMatrix& p, const AffineMatrix& l, AffineMatrix& out)
{
    const v4 p0 = Load(p.c0), p1 = Load(p.c1), p2 = Load(p.c2);
    auto column = [&](v4 c)
    {
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(p0, SK_MOTRIX_SWIZZLE(c, 0, 0, 0, 0)),
                                     _mm_mul_ps(p1, SK_MOTRIX_SWIZZLE(c, 1, 1, 1, 1))),
                          _mm_mul_ps(p2, SK_MOTRIX_SWIZZLE(c, 2, 2, 2, 2)));
    };
    const v4 c0 = column(Load(l.c0));
    const v4 c1 = column(Load(l.c1));
    const v4 c2 = column(Load(l.c2));
    const v4 c3 = _mm_add_ps(column(Load(l.c3)), Load(p.c3));
    Store(out.c0, c0);
    Store(out.c1, c1);
    Store(out.c2, c2);
    Store(out.c3, c3);
}

// Arctangent per lane: a degree-13 odd polynomial on |z| or its reciprocal, with the sign of z.
v4 FastAtan(v4 z);
// Arc cosine per lane of x in [-1, 1], through FastAtan of sqrt(1 - x²) / x.
v4 FastAcos(v4 x);
// sin(a) per lane where `offset` is -0.25, cos(a) where it is 0: a polynomial in the distance of
// a / 2π from the nearest quarter turn.
v4 FastSinCos(v4 a, v4 offset);
// x^y per lane for x >= 0, from a cubic log2 and a quadratic exp2; 0 for x = 0.
v4 FastPow(v4 x, v4 y);
// The two-argument arctangent of the Euler conversion: FastAtan(|a / b|), π minus it when b's sign
// bit is set, with the sign of a.
v4 FastAtan2(v4 a, v4 b);

// The sign vectors of the Euler compositions: rows 2k and 2k + 1 for rotation order k (0 to 5).
extern const float4 kEulerSignTable[12];
// The quaternion of Euler half-angle sines s and cosines c in rotation order k (0 to 5): A ⊙ row
// 2k + B ⊙ row 2k + 1, not normalised; order 0 gives Rz ⊗ Ry ⊗ Rx.
v4 ComposeEulerQuaternion(v4 s, v4 c, uint32_t order);
// The Euler angles (x, y, z) in radians with q = Rz(z) ⊗ Ry(y) ⊗ Rx(x); near y = ±π/2 z is 0.
v4 QuaternionToEulerZYX(v4 q);
} // namespace math
} // namespace motrix
