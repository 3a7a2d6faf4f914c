/*
 * Evaluates arctangent, arc cosine, sine, cosine and power on four lanes at once, choosing between
 * cases with masks instead of branches, and converts between Euler angles and quaternions.
 * FastAtan is the base: arc cosine, the two-argument arctangent and the quaternion-to-Euler
 * conversion reduce their input to a ratio and correct the quadrant afterwards. Polynomials are
 * evaluated from the highest coefficient down, so the order of the steps is part of the result.
 */
#include "Runtime/Animation/Runtime/SimdMath.h"

namespace motrix
{
namespace math
{
namespace
{
v4 Polynomial(v4 u, float c0, float c1)
{
    return _mm_add_ps(_mm_set1_ps(c0), _mm_mul_ps(u, _mm_set1_ps(c1)));
}

// Floor per lane with SSE2: truncation, less one where that rounded up.
v4 Floor(v4 x)
{
    const v4 truncated = _mm_cvtepi32_ps(_mm_cvttps_epi32(x));
    // Truncation goes towards zero, so -1.5 gives -1, which is greater than x and drops to -2. The
    // input must fit a 32-bit integer.
    return _mm_sub_ps(truncated, _mm_and_ps(_mm_cmpgt_ps(truncated, x), _mm_set1_ps(1.0f)));
}
} // namespace

v4 FastAtan(v4 z)
{
    const v4 u = Abs(z);
    const v4 large = _mm_cmpgt_ps(u, _mm_set1_ps(1.0f));
    // Above 1 the identity atan(u) = π/2 - atan(1/u) applies, which keeps w within 0 to 1, where
    // the polynomial holds. An infinite u gives w = 0 and so exactly kHalfPi.
    const v4 w = Select(large, Rcp(u), u);
    const v4 w2 = _mm_mul_ps(w, w);
    v4 p = Polynomial(w2, -0.037013143f, 0.007862508f);
    p = _mm_add_ps(_mm_set1_ps(0.08387136f), _mm_mul_ps(w2, p));
    p = _mm_add_ps(_mm_set1_ps(-0.13487266f), _mm_mul_ps(w2, p));
    p = _mm_add_ps(_mm_set1_ps(0.19881524f), _mm_mul_ps(w2, p));
    p = _mm_add_ps(_mm_set1_ps(-0.3332646f), _mm_mul_ps(w2, p));
    p = _mm_add_ps(_mm_set1_ps(0.99999946f), _mm_mul_ps(w2, p));
    p = _mm_mul_ps(w, p);
    const v4 result = Select(large, _mm_sub_ps(_mm_set1_ps(kHalfPi), p), p);
    return CopySign(result, z);
}

v4 FastAcos(v4 x)
{
    const v4 root = Sqrt(_mm_sub_ps(_mm_set1_ps(1.0f), _mm_mul_ps(x, x)));
    // Works on |x| and reflects negative x afterwards: -0.5 gives atan(1.732) = 60°, then 120°. At
    // x = 0 the quotient is infinite and yields π/2; beyond ±1 the root is NaN.
    const v4 r = FastAtan(_mm_div_ps(root, Abs(x)));
    return Select(_mm_cmplt_ps(x, _mm_setzero_ps()), _mm_sub_ps(_mm_set1_ps(kPi), r), r);
}

v4 FastSinCos(v4 a, v4 offset)
{
    // From here t counts whole turns. An offset of -0.25 shifts the cosine by a quarter turn into
    // the sine.
    v4 t = _mm_add_ps(_mm_mul_ps(a, _mm_set1_ps(0.15915494f)), offset);
    // Rounds to the nearest integer: 2^23 with t's sign pushes the fraction out of the mantissa.
    const v4 shift = CopySign(_mm_set1_ps(8388608.0f), t);
    const v4 rounded = _mm_sub_ps(_mm_add_ps(t, shift), shift);
    t = _mm_sub_ps(t, rounded);
    // Since cos(2πt) = sin(2π(0.25 - |t|)), one odd polynomial in u, from -0.25 to 0.25, covers
    // the full turn. For a = π/2 and offset 0, t is 0.25 and the result 0.
    const v4 u = _mm_sub_ps(_mm_set1_ps(0.25f), Abs(t));
    const v4 u2 = _mm_mul_ps(u, u);
    v4 p = Polynomial(u2, -76.56862f, 39.657032f);
    p = _mm_add_ps(_mm_set1_ps(81.60182f), _mm_mul_ps(u2, p));
    p = _mm_add_ps(_mm_set1_ps(-41.34166f), _mm_mul_ps(u2, p));
    p = _mm_add_ps(_mm_set1_ps(6.283185f), _mm_mul_ps(u2, p));
    return _mm_mul_ps(u, p);
}

v4 FastPow(v4 x, v4 y)
{
    const __m128i bits = _mm_castps_si128(x);
    const __m128i one = _mm_set1_epi32(0x3F800000);
    // Splits x into 2^exponent × mantissa, the mantissa from 1 up to 2, so the cubic only has to
    // fit log2 over one octave.
    const v4 exponent = _mm_cvtepi32_ps(
        _mm_sub_epi32(_mm_and_si128(_mm_srli_epi32(bits, 23), _mm_set1_epi32(0xFF)), _mm_set1_epi32(127)));
    const v4 mantissa =
        _mm_castsi128_ps(_mm_or_si128(_mm_and_si128(bits, _mm_set1_epi32(int32_t(0x807FFFFFu))), one));
    const v4 f = _mm_sub_ps(mantissa, _mm_set1_ps(1.0f));
    v4 log2 = Polynomial(f, -0.6322882f, 0.19438113f);
    log2 = _mm_add_ps(_mm_set1_ps(1.4379071f), _mm_mul_ps(f, log2));
    log2 = _mm_add_ps(exponent, _mm_mul_ps(f, log2));
    // At -127 the exponent bits built below reach exactly 0, giving a power of 0; anything lower
    // would run into the sign bit. For x = 0.5 and y = 4, l is -4 and the result 0.0625.
    const v4 l = _mm_max_ps(_mm_mul_ps(y, log2), _mm_set1_ps(-127.0f));
    const v4 i = Floor(l);
    const v4 r = _mm_sub_ps(l, i);
    const v4 power = _mm_castsi128_ps(_mm_add_epi32(one, _mm_slli_epi32(_mm_cvttps_epi32(i), 23)));
    const v4 fraction = _mm_add_ps(_mm_set1_ps(1.0f), _mm_mul_ps(r, Polynomial(r, 0.6822701f, 0.31772992f)));
    const v4 result = _mm_mul_ps(fraction, power);
    // The bits of 0 hold no usable logarithm, so those lanes are forced to 0, even for y = 0.
    return _mm_andnot_ps(_mm_cmpeq_ps(x, _mm_setzero_ps()), result);
}

v4 FastAtan2(v4 a, v4 b)
{
    const v4 r = FastAtan(Abs(_mm_div_ps(a, b)));
    // The arithmetic shift spreads the sign bit into a full mask, so -0 counts as negative. With a
    // = 1 and b = -1, r is π/4 and the result 3π/4.
    const v4 negativeB = _mm_castsi128_ps(_mm_srai_epi32(_mm_castps_si128(b), 31));
    return CopySign(Select(negativeB, _mm_sub_ps(_mm_set1_ps(kPi), r), r), a);
}

// The rotation orders share the same eight products and differ only in their signs, so each row is
// a lane-by-lane factor of 1 or -1.
const float4 kEulerSignTable[12] = {
    {1.0f, 1.0f, 1.0f, 1.0f},   {-1.0f, 1.0f, -1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f},
    {1.0f, 1.0f, -1.0f, -1.0f}, {1.0f, -1.0f, 1.0f, 1.0f},  {-1.0f, 1.0f, 1.0f, 1.0f},
    {1.0f, 1.0f, 1.0f, 1.0f},   {-1.0f, 1.0f, 1.0f, -1.0f}, {1.0f, -1.0f, 1.0f, 1.0f},
    {1.0f, 1.0f, -1.0f, 1.0f},  {1.0f, -1.0f, 1.0f, 1.0f},  {1.0f, 1.0f, 1.0f, -1.0f},
};

v4 ComposeEulerQuaternion(v4 s, v4 c, uint32_t order)
{
    // A = (sx cy cz, sx cy sz, cx cy sz, cx cy cz), B = (cx sy sz, cx sy cz, sx sy cz, sx sy sz).
    const v4 sc = _mm_shuffle_ps(s, c, _MM_SHUFFLE(2, 0, 2, 0));   // sx sz cx cz
    const v4 a0 = SK_MOTRIX_SWIZZLE(sc, 0, 0, 2, 2);               // sx sx cx cx
    const v4 a2 = _mm_shuffle_ps(sc, sc, _MM_SHUFFLE(3, 1, 1, 3)); // cz sz sz cz
    const v4 cy = SK_MOTRIX_SWIZZLE(c, 1, 1, 1, 1);
    const v4 sy = SK_MOTRIX_SWIZZLE(s, 1, 1, 1, 1);
    const v4 b0 = SK_MOTRIX_SWIZZLE(sc, 2, 2, 0, 0);               // cx cx sx sx
    const v4 b2 = _mm_shuffle_ps(sc, sc, _MM_SHUFFLE(1, 3, 3, 1)); // sz cz cz sz
    const v4 a = _mm_mul_ps(_mm_mul_ps(a0, cy), a2);
    const v4 b = _mm_mul_ps(_mm_mul_ps(b0, sy), b2);
    // An order outside 0 to 5 falls back to 0, which keeps the table index in range.
    const uint32_t k = order < 6 ? order : 0;
    return _mm_add_ps(_mm_mul_ps(a, Load(kEulerSignTable[2 * k])),
                      _mm_mul_ps(b, Load(kEulerSignTable[2 * k + 1])));
}

v4 QuaternionToEulerZYX(v4 q)
{
    const float x = GetX(q), y = GetY(q), z = GetZ(q), w = GetW(q);
    float sine = 2.0f * (w * y - z * x);
    // Rounding can carry the sine just past ±1, which would make the root below NaN. At exactly ±1
    // the root is 0 and the infinite quotient gives ±π/2.
    sine = sine < -1.0f ? -1.0f : (sine > 1.0f ? 1.0f : sine);
    const v4 sv = _mm_set_ss(sine);
    const v4 root = Sqrt(_mm_sub_ss(_mm_set_ss(1.0f), _mm_mul_ss(sv, sv)));
    const float angleY = GetX(FastAtan(_mm_div_ss(sv, root)));
    if (sine * sine < 0.99999595f)
    {
        const v4 numerators = _mm_setr_ps(2.0f * (w * x + y * z), 2.0f * (w * z + x * y), 0.0f, 0.0f);
        const v4 denominators =
            _mm_setr_ps(1.0f - 2.0f * (x * x + y * y), 1.0f - 2.0f * (y * y + z * z), 1.0f, 1.0f);
        const v4 angles = FastAtan2(numerators, denominators);
        return _mm_setr_ps(GetX(angles), angleY, GetY(angles), 0.0f);
    }
    // Within about 0.002 radians of the pole, x and z turn about the same axis and only their
    // combination is defined. x takes it all: x - z at +π/2, x + z at -π/2.
    const float angleX = 2.0f * GetX(FastAtan(_mm_set_ss(x / w)));
    return _mm_setr_ps(angleX, angleY, 0.0f, 0.0f);
}
} // namespace math
} // namespace motrix
