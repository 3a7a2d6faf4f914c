/*
 * Computes the slopes of gradient noise directly, for one point or for four at once. A public
 * kernel function passes its input through NoiseSingleForm or NoiseFourForm to a body shared by
 * both. That body finds the lattice cell, hashes the cell's corners through the permutation table
 * to pick gradients, and blends them with the fade curve and its slope. FractalNoise calls such a
 * kernel once per octave through a function pointer. Both forms evaluate the same expressions in
 * the same order, so an edit to a body reaches both, but the SSE2 cell search repeats
 * NoiseLatticeCell and must be changed together with it.
 */
#include "Runtime/ParticleSystem/Modules/ParticleNoise.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The 256 values are stored twice so that chained lookups need no masking. An entry (at most 255)
// plus a cell index (at most 255) plus 1 for the neighbouring corner gives at most 511, the last
// valid index.
const int32_t kNoisePermutation[512] = {
#define SK_NOISE_PERMUTATION                                                                                 \
    151, 160, 137, 91, 90, 15, 131, 13, 201, 95, 96, 53, 194, 233, 7, 225, 140, 36, 103, 30, 69, 142, 8, 99, \
        37, 240, 21, 10, 23, 190, 6, 148, 247, 120, 234, 75, 0, 26, 197, 62, 94, 252, 219, 203, 117, 35, 11, \
        32, 57, 177, 33, 88, 237, 149, 56, 87, 174, 20, 125, 136, 171, 168, 68, 175, 74, 165, 71, 134, 139,  \
        48, 27, 166, 77, 146, 158, 231, 83, 111, 229, 122, 60, 211, 133, 230, 220, 105, 92, 41, 55, 46, 245, \
        40, 244, 102, 143, 54, 65, 25, 63, 161, 1, 216, 80, 73, 209, 76, 132, 187, 208, 89, 18, 169, 200,    \
        196, 135, 130, 116, 188, 159, 86, 164, 100, 109, 198, 173, 186, 3, 64, 52, 217, 226, 250, 124, 123,  \
        5, 202, 38, 147, 118, 126, 255, 82, 85, 212, 207, 206, 59, 227, 47, 16, 58, 17, 182, 189, 28, 42,    \
        223, 183, 170, 213, 119, 248, 152, 2, 44, 154, 163, 70, 221, 153, 101, 155, 167, 43, 172, 9, 129,    \
        22, 39, 253, 19, 98, 108, 110, 79, 113, 224, 232, 178, 185, 112, 104, 218, 246, 97, 228, 251, 34,    \
        242, 193, 238, 210, 144, 12, 191, 179, 162, 241, 81, 51, 145, 235, 249, 14, 239, 107, 49, 192, 214,  \
        31, 181, 199, 106, 157, 184, 84, 204, 176, 115, 121, 50, 45, 127, 4, 150, 254, 138, 236, 205, 93,    \
        222, 114, 67, 29, 24, 72, 243, 141, 128, 195, 78, 66, 215, 61, 156, 180
    SK_NOISE_PERMUTATION, SK_NOISE_PERMUTATION
#undef SK_NOISE_PERMUTATION
};

namespace
{
// Picked by the lowest bit of the hash: the noise rises or falls through each lattice point.
const float kNoiseGradients1D[2] = {1.0f, -1.0f};

constexpr float kNoiseDiagonal = 0.70710677f;
// Eight directions, picked by the low three bits of the hash. The diagonals are scaled by
// kNoiseDiagonal so that they have length 1 like the axis directions.
const float kNoiseGradients2D[8][2] = {{1, 0},
                                       {-1, 0},
                                       {0, 1},
                                       {0, -1},
                                       {kNoiseDiagonal, kNoiseDiagonal},
                                       {-kNoiseDiagonal, kNoiseDiagonal},
                                       {kNoiseDiagonal, -kNoiseDiagonal},
                                       {-kNoiseDiagonal, -kNoiseDiagonal}};

// Rows 13 and 14 are not the gradients that selecting by hash bits gives; the field depends on
// this order.
const float kNoiseGradients3D[16][3] = {
    {1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1},
    {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}, {1, 1, 0}, {-1, 1, 0}, {0, -1, 1}, {0, -1, -1}};

// Normalization factor of the two-dimensional kernel only.
constexpr float kNoiseSqrt2 = 1.41421354f;

// Four floats, one per point. Plain IEEE single operations in both forms (no fused multiply-add),
// so each entry rounds as the single-point arithmetic does.
struct Noise4
{
#if defined(__SSE2__)
    __m128 v;
    static Noise4 Splat(float x)
    {
        return {_mm_set1_ps(x)};
    }
    // With SSE2, p must be 16-byte aligned, as _mm_load_ps requires; this is why the arrays passed
    // here are declared alignas(16). The same holds for Store.
    static Noise4 Load(const float* p)
    {
        return {_mm_load_ps(p)};
    }
    void Store(float* p) const
    {
        _mm_store_ps(p, v);
    }
    friend Noise4 operator+(Noise4 a, Noise4 b)
    {
        return {_mm_add_ps(a.v, b.v)};
    }
    friend Noise4 operator-(Noise4 a, Noise4 b)
    {
        return {_mm_sub_ps(a.v, b.v)};
    }
    friend Noise4 operator*(Noise4 a, Noise4 b)
    {
        return {_mm_mul_ps(a.v, b.v)};
    }
    friend Noise4 operator/(Noise4 a, Noise4 b)
    {
        return {_mm_div_ps(a.v, b.v)};
    }
#else
    float v[4];
    static Noise4 Splat(float x)
    {
        return {{x, x, x, x}};
    }
    static Noise4 Load(const float* p)
    {
        return {{p[0], p[1], p[2], p[3]}};
    }
    void Store(float* p) const
    {
        for (int k = 0; k < 4; ++k)
            p[k] = v[k];
    }
// Generates the entry-by-entry operators of the portable form.
#define SK_NOISE4_OP(op)                                                                                     \
    friend Noise4 operator op(Noise4 a, Noise4 b)                                                            \
    {                                                                                                        \
        return {{a.v[0] op b.v[0], a.v[1] op b.v[1], a.v[2] op b.v[2], a.v[3] op b.v[3]}};                   \
    }
    SK_NOISE4_OP(+)
    SK_NOISE4_OP(-)
    SK_NOISE4_OP(*)
    SK_NOISE4_OP(/)
#undef SK_NOISE4_OP
#endif
};

// The single-point and four-point forms share one body over these traits.
template <class V> struct NoiseLanes;
// One lane: the bodies run on plain floats. Load reads p[0] alone, so the bodies may leave the
// other three entries of their lane arrays unset.
template <> struct NoiseLanes<float>
{
    static constexpr int kCount = 1;
    static float Splat(float x) { return x; }
    static float Load(const float* p) { return p[0]; }
    static void Lattice(float p, float& t, int32_t* index) { NoiseLatticeCell(p, index[0], t); }
};
// Four lanes. Lattice writes four indices, so index must have room for four.
template <> struct NoiseLanes<Noise4>
{
    static constexpr int kCount = 4;
    static Noise4 Splat(float x) { return Noise4::Splat(x); }
    static Noise4 Load(const float* p) { return Noise4::Load(p); }
    static void Lattice(Noise4 p, Noise4& t, int32_t* index)
    {
#if defined(__SSE2__)
        // The conversion truncates toward zero, which is already the floor for positive values.
        __m128i cell = _mm_cvttps_epi32(p.v);
        // Truncation rounded up for negative values: one less (the compare gives -1) there.
        cell = _mm_add_epi32(cell, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(cell), p.v)));
        // Uses the whole cell number, so it must come before the mask to 0..255: at p = 300.5 the
        // fraction is 300.5 - 300 = 0.5, while the stored index is 44.
        t.v = _mm_sub_ps(p.v, _mm_cvtepi32_ps(cell));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(index), _mm_and_si128(cell, _mm_set1_epi32(255)));
#else
        for (int k = 0; k < 4; ++k)
            NoiseLatticeCell(p.v[k], index[k], t.v[k]);
#endif
    }
};

// The quintic 6t^5 - 15t^4 + 10t^3, the blend weight between two neighbouring corners. It gives 0
// at t = 0, 0.5 at t = 0.5 and 1 at t = 1.
template <class V> V NoiseFadeValue(V t)
{
    using L = NoiseLanes<V>;
    return (t * t * t) * (t * (L::Splat(6.0f) * t - L::Splat(15.0f)) + L::Splat(10.0f));
}

// The derivative of NoiseFadeValue, 30t^2(t - 1)^2 in factored form; the two must be changed
// together. It is 0 at both ends of a cell, so the corner difference terms vanish there and the
// slopes join without a jump. At t = 0.5 it is 7.5 * 0.25 = 1.875.
template <class V> V NoiseFadeSlope(V t)
{
    using L = NoiseLanes<V>;
    return (L::Splat(30.0f) * t * t) * (t * (t - L::Splat(2.0f)) + L::Splat(1.0f));
}

// The noise value would be m0 + u * (m1 - m0); D is its derivative by the product rule: the
// blended gradients plus the fade slope times the corner difference. With g0 = 1, g1 = -1 and t =
// 0.5, both m0 and m1 are 0.5, so D = 1 + 0.5 * (-2) + 1.875 * 0 = 0, the top of a bump.
template <class V> void NoiseKernel1DBody(const V* c, float F, V& d0, V& d1)
{
    using L = NoiseLanes<V>;
    constexpr int N = L::kCount;
    V t;
    alignas(16) int32_t index[4];
    L::Lattice(c[0] * L::Splat(F), t, index);
    alignas(16) float g0s[4], g1s[4];
    // Table lookups are done lane by lane in scalar code, as SSE2 has no gather instruction; the
    // results are then loaded as vectors.
    for (int k = 0; k < N; ++k)
    {
        g0s[k] = kNoiseGradients1D[kNoisePermutation[index[k]] & 1];
        // For cell 255 this reads entry 256, which repeats entry 0, so the last cell joins the
        // first and the field wraps without a seam.
        g1s[k] = kNoiseGradients1D[kNoisePermutation[index[k] + 1] & 1];
    }
    const V g0 = L::Load(g0s), g1 = L::Load(g1s);
    const V m0 = g0 * t;
    const V m1 = g1 * (t - L::Splat(1.0f));
    const V u = NoiseFadeValue(t);
    const V D = g0 + u * (g1 - g0) + NoiseFadeSlope(t) * (m1 - m0);
    // F comes from the chain rule, because the kernel differentiates by c[0] and not by the scaled
    // coordinate; 2 is the normalization.
    d0 = L::Splat(2.0f * F) * D;
    d1 = L::Splat(0.0f);
}

template <class V> void NoiseKernel2DBody(const V* c, float F, V& d0, V& d1)
{
    using L = NoiseLanes<V>;
    constexpr int N = L::kCount;
    V t0, t1;
    alignas(16) int32_t i0[4], i1[4];
    L::Lattice(c[0] * L::Splat(F), t0, i0);
    L::Lattice(c[1] * L::Splat(F), t1, i1);
    // Corners 00, 10, 01, 11 (first index along c0).
    alignas(16) float gx[4][4], gy[4][4];
    for (int k = 0; k < N; ++k)
    {
        // A and B hash the left and right columns of the cell; adding 1 to either moves one step
        // along c1.
        const int32_t A = kNoisePermutation[i0[k]] + i1[k];
        const int32_t B = kNoisePermutation[i0[k] + 1] + i1[k];
        const int32_t hashes[4] = {A, B, A + 1, B + 1};
        for (int corner = 0; corner < 4; ++corner)
        {
            const float* g = kNoiseGradients2D[kNoisePermutation[hashes[corner]] & 7];
            gx[corner][k] = g[0];
            gy[corner][k] = g[1];
        }
    }
    const V one = L::Splat(1.0f);
    const V t0m = t0 - one, t1m = t1 - one;
    V x[4], y[4];
    for (int corner = 0; corner < 4; ++corner)
    {
        x[corner] = L::Load(gx[corner]);
        y[corner] = L::Load(gy[corner]);
    }
    // Each m is the dot product of a corner's gradient with the vector from that corner to the
    // point, hence t - 1 on the axes where the corner lies on the far side.
    const V m00 = x[0] * t0 + y[0] * t1;
    const V m10 = x[1] * t0m + y[1] * t1;
    const V m01 = x[2] * t0 + y[2] * t1m;
    const V m11 = x[3] * t0m + y[3] * t1m;
    const V u = NoiseFadeValue(t0), v = NoiseFadeValue(t1);
    // Coefficients of the value written as m00 + u * k1 + v * k2 + u * v * k3. Differentiating u
    // in this form leaves k1 + k3 * v, and differentiating v leaves k2 + k3 * u, the factors used
    // in D0 and D1.
    const V k1 = m10 - m00, k2 = m01 - m00, k3 = m00 - m10 - m01 + m11;
    // The corner gradients blended with the same weights as the value: the part of the derivative
    // that comes from the dot products, the fade held fixed.
    const V Gx = x[0] + u * (x[1] - x[0]) + v * ((x[2] - x[0]) + u * (x[0] + x[3] - x[2] - x[1]));
    const V Gy = y[0] + u * (y[1] - y[0]) + v * ((y[2] - y[0]) + u * (y[0] + y[3] - y[2] - y[1]));
    const V D0 = Gx + NoiseFadeSlope(t0) * (k1 + k3 * v);
    const V D1 = Gy + NoiseFadeSlope(t1) * (k2 + k3 * u);
    const V scale = L::Splat(F * kNoiseSqrt2);
    d0 = D0 * scale;
    d1 = D1 * scale;
}

// The trilinear blend of the eight corner components g (corner index a + 2b + 4c) with weights
// u, v, w.
template <class V> V NoiseTrilinear(const V* g, V u, V v, V w)
{
    // X0 blends the near face (w = 0) bilinearly; X1 is the same blend of the differences between
    // far and near corners, so w = 1 gives the far face.
    const V X0 = g[0] + u * (g[1] - g[0]) + v * ((g[2] - g[0]) + u * (g[0] + g[3] - g[2] - g[1]));
    const V X1 =
        (g[4] - g[0]) + u * (g[0] + g[5] - g[4] - g[1]) +
        v * ((g[0] + g[6] - g[4] - g[2]) + u * (g[1] + g[2] + g[4] + g[7] - g[0] - g[3] - g[5] - g[6]));
    return X0 + w * X1;
}

// Extends the two-dimensional scheme to eight corners. The third coordinate takes part in the
// hashes, the dot products and the weight w, but no derivative along it is computed, so g[2] is
// never blended.
template <class V> void NoiseKernel3DBody(const V* c, float F, V& d0, V& d1)
{
    using L = NoiseLanes<V>;
    constexpr int N = L::kCount;
    V t[3];
    alignas(16) int32_t index[3][4];
    for (int a = 0; a < 3; ++a)
        L::Lattice(c[a] * L::Splat(F), t[a], index[a]);
    // Indexed by component, corner and lane, with the lane last so that each corner's four entries
    // load as one vector.
    alignas(16) float gs[3][8][4];
    for (int k = 0; k < N; ++k)
    {
        const int32_t I0 = index[0][k], I1 = index[1][k], I2 = index[2][k];
        // Hashes in the order c0, c1, c2. A name's first letter is the side along c0 and its
        // second the side along c1; the + 1 in the second half of hashes steps along c2. This
        // order must match the corner bits 1, 2 and 4 used for the dot products below.
        const int32_t A = kNoisePermutation[I0] + I1;
        const int32_t AA = kNoisePermutation[A] + I2;
        const int32_t AB = kNoisePermutation[A + 1] + I2;
        const int32_t B = kNoisePermutation[I0 + 1] + I1;
        const int32_t BA = kNoisePermutation[B] + I2;
        const int32_t BB = kNoisePermutation[B + 1] + I2;
        const int32_t hashes[8] = {AA, BA, AB, BB, AA + 1, BA + 1, AB + 1, BB + 1};
        for (int corner = 0; corner < 8; ++corner)
        {
            const float* g = kNoiseGradients3D[kNoisePermutation[hashes[corner]] & 15];
            for (int a = 0; a < 3; ++a)
                gs[a][corner][k] = g[a];
        }
    }
    V g[3][8];
    for (int a = 0; a < 3; ++a)
        for (int corner = 0; corner < 8; ++corner)
            g[a][corner] = L::Load(gs[a][corner]);
    const V one = L::Splat(1.0f);
    const V tm[3] = {t[0] - one, t[1] - one, t[2] - one};
    V m[8];
    // A set bit means the corner is on the far side of that axis, so the distance there is t - 1.
    // Corner 5 (bits 1 and 4) uses t[0] - 1, t[1] and t[2] - 1.
    for (int corner = 0; corner < 8; ++corner)
    {
        const V& x = (corner & 1) ? tm[0] : t[0];
        const V& y = (corner & 2) ? tm[1] : t[1];
        const V& z = (corner & 4) ? tm[2] : t[2];
        m[corner] = g[0][corner] * x + g[1][corner] * y + g[2][corner] * z;
    }
    const V u = NoiseFadeValue(t[0]), v = NoiseFadeValue(t[1]), w = NoiseFadeValue(t[2]);
    // m000 m100 m010 m110 m001 m101 m011 m111 = m[0] .. m[7].
    const V k1 = m[1] - m[0];
    // The value's coefficients: k1 goes with u, k2 with v, k4 with uv, k5 with uw, k6 with vw and
    // k7 with uvw. The coefficient of w alone, m[4] - m[0], is left out because it drops out of
    // both derivatives taken here.
    const V k2 = m[2] - m[0];
    const V k4 = m[0] - m[1] - m[2] + m[3];
    const V k5 = m[0] - m[1] - m[4] + m[5];
    const V k6 = m[0] - m[2] - m[4] + m[6];
    const V k7 = m[1] + m[2] + m[4] + m[7] - m[0] - m[3] - m[5] - m[6];
    const V Gx = NoiseTrilinear(g[0], u, v, w);
    const V Gy = NoiseTrilinear(g[1], u, v, w);
    // The bracket is the value's derivative by u; the next line has the one by v.
    const V D0 = Gx + NoiseFadeSlope(t[0]) * (k1 + k4 * v + w * (k5 + k7 * v));
    const V D1 = Gy + NoiseFadeSlope(t[1]) * (k2 + k4 * u + w * (k6 + k7 * u));
    const V scale = L::Splat(F);
    d0 = scale * D0;
    d1 = scale * D1;
}

// The kernel is a template argument, so each instance calls its body directly. All three
// coordinates are copied even for bodies that read fewer, so all must hold a value.
template <void (*Kernel)(const float*, float, float&, float&)>
NoiseDerivatives NoiseSingleForm(const NoisePoint& point, float F)
{
    const float c[3] = {point.c0, point.c1, point.c2};
    NoiseDerivatives out;
    Kernel(c, F, out.d0, out.d1);
    return out;
}

// Results go through local vectors and are stored at the end; the arrays of points and out must
// keep their 16-byte alignment.
template <void (*Kernel)(const Noise4*, float, Noise4&, Noise4&)>
void NoiseFourForm(const NoisePoint4& points, float F, NoiseDerivatives4& out)
{
    const Noise4 c[3] = {Noise4::Load(points.c0), Noise4::Load(points.c1), Noise4::Load(points.c2)};
    Noise4 d0, d1;
    Kernel(c, F, d0, d1);
    d0.Store(out.d0);
    d1.Store(out.d1);
}
} // namespace

// The cast truncates toward zero, so a negative non-integer lands one cell too high and is stepped
// down. For p = -1.25 the cast gives -1, which is above p, so cell becomes -2, t = 0.75 and index
// = -2 & 255 = 254. p must fit in int32_t, as the cast is undefined outside it.
void NoiseLatticeCell(float p, int32_t& index, float& t)
{
    int32_t cell = static_cast<int32_t>(p);
    if (static_cast<float>(cell) > p)
        cell -= 1;
    t = p - static_cast<float>(cell);
    index = cell & 255;
}

NoiseDerivatives NoiseDerivatives1D(const NoisePoint& point, float F)
{
    return NoiseSingleForm<&NoiseKernel1DBody<float>>(point, F);
}
NoiseDerivatives NoiseDerivatives2D(const NoisePoint& point, float F)
{
    return NoiseSingleForm<&NoiseKernel2DBody<float>>(point, F);
}
NoiseDerivatives NoiseDerivatives3D(const NoisePoint& point, float F)
{
    return NoiseSingleForm<&NoiseKernel3DBody<float>>(point, F);
}
void NoiseDerivatives1D(const NoisePoint4& points, float F, NoiseDerivatives4& out)
{
    NoiseFourForm<&NoiseKernel1DBody<Noise4>>(points, F, out);
}
void NoiseDerivatives2D(const NoisePoint4& points, float F, NoiseDerivatives4& out)
{
    NoiseFourForm<&NoiseKernel2DBody<Noise4>>(points, F, out);
}
void NoiseDerivatives3D(const NoisePoint4& points, float F, NoiseDerivatives4& out)
{
    NoiseFourForm<&NoiseKernel3DBody<Noise4>>(points, F, out);
}

// With F = 0.5, three octaves, octaveScale 2 and octaveMultiplier 0.5, the frequencies are 0.5, 1
// and 2, the amplitudes 1, 0.5 and 0.25, and the divisor 1.75. Each kernel result already contains
// its own frequency, so an octave's weight in the slope goes with amplitude times frequency, which
// is equal for all three here.
NoiseDerivatives FractalNoise(NoiseKernel kernel, const NoisePoint& point, float F, int32_t octaves,
                              float octaveScale, float octaveMultiplier)
{
    NoiseDerivatives sum = kernel(point, F);
    float total = 1.0f, amplitude = 1.0f, f = F;
    for (int32_t octave = 1; octave < octaves; ++octave)
    {
        f = f * octaveScale;
        amplitude = amplitude * octaveMultiplier;
        const NoiseDerivatives e = kernel(point, f);
        sum.d0 = sum.d0 + amplitude * e.d0;
        sum.d1 = sum.d1 + amplitude * e.d1;
        total = total + amplitude;
    }
    return {sum.d0 / total, sum.d1 / total};
}

void FractalNoise(NoiseKernel4 kernel, const NoisePoint4& points, float F, int32_t octaves, float octaveScale,
                  float octaveMultiplier, NoiseDerivatives4& out)
{
    kernel(points, F, out);
    // A single octave would only be divided by 1, so returning early gives the same result as the
    // single-point form.
    if (octaves < 2)
        return;
    // out holds the first octave at this point and is overwritten with the normalized sum at the
    // end.
    Noise4 d0 = Noise4::Load(out.d0), d1 = Noise4::Load(out.d1);
    float total = 1.0f, amplitude = 1.0f, f = F;
    NoiseDerivatives4 e;
    for (int32_t octave = 1; octave < octaves; ++octave)
    {
        f = f * octaveScale;
        amplitude = amplitude * octaveMultiplier;
        kernel(points, f, e);
        // Amplitude, frequency and total stay scalar because all four points share them; they also
        // round exactly as in the single-point form.
        const Noise4 a = Noise4::Splat(amplitude);
        d0 = d0 + a * Noise4::Load(e.d0);
        d1 = d1 + a * Noise4::Load(e.d1);
        total = total + amplitude;
    }
    const Noise4 divisor = Noise4::Splat(total);
    (d0 / divisor).Store(out.d0);
    (d1 / divisor).Store(out.d1);
}
