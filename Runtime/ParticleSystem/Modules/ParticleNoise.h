#pragma once
// The noise fields of the noise module: gradient noise on the integer lattice (Perlin's
// permutation hashing, quintic fade) in one, two and three dimensions, whose value is never
// computed. Each kernel returns the analytic partial derivatives along the first two coordinates of
// a point, already multiplied by the frequency and a normalization factor; FractalNoise sums up to
// four octaves of a kernel. The field repeats every 256 cells along each coordinate.
//
// Every function comes in a single-point form and a four-point form (one entry per particle of a
// group of four); each entry of the four-point form equals the single-point result for that point
// bit for bit. Pure functions over constant tables; any thread may call them.
#include <cstdint>

// The permutation table P (entries 256..511 repeat 0..255).
extern const int32_t kNoisePermutation[512];

struct NoisePoint
{
    float c0, c1, c2;
};
struct NoiseDerivatives
{
    float d0, d1;
};

// Four points and four results, one entry per point.
struct NoisePoint4
{
    alignas(16) float c0[4];
    alignas(16) float c1[4];
    alignas(16) float c2[4];
};
struct NoiseDerivatives4
{
    alignas(16) float d0[4];
    alignas(16) float d1[4];
};

// F is the frequency (above 0). The one-dimensional kernel reads c0 and gives d1 = 0; the
// two-dimensional one reads c0 and c1; the three-dimensional one reads all three.
NoiseDerivatives NoiseDerivatives1D(const NoisePoint& point, float F);
NoiseDerivatives NoiseDerivatives2D(const NoisePoint& point, float F);
NoiseDerivatives NoiseDerivatives3D(const NoisePoint& point, float F);
void NoiseDerivatives1D(const NoisePoint4& points, float F, NoiseDerivatives4& out);
void NoiseDerivatives2D(const NoisePoint4& points, float F, NoiseDerivatives4& out);
void NoiseDerivatives3D(const NoisePoint4& points, float F, NoiseDerivatives4& out);

using NoiseKernel = NoiseDerivatives (*)(const NoisePoint&, float);
using NoiseKernel4 = void (*)(const NoisePoint4&, float, NoiseDerivatives4&);

// The octave sum: kernel at F, then octaves - 1 further octaves, each at octaveScale times the
// previous frequency with octaveMultiplier times the previous amplitude, divided by the sum of the
// amplitudes. Fewer than two octaves give the kernel alone.
NoiseDerivatives FractalNoise(NoiseKernel kernel, const NoisePoint& point, float F, int32_t octaves,
                              float octaveScale, float octaveMultiplier);
void FractalNoise(NoiseKernel4 kernel, const NoisePoint4& points, float F, int32_t octaves, float octaveScale,
                  float octaveMultiplier, NoiseDerivatives4& out);

// The lattice cell of a coordinate already scaled by the frequency: the floor of p masked to
// 0..255 and the fraction t = p - floor(p) in [0, 1).
void NoiseLatticeCell(float p, int32_t& index, float& t);
