/*
 * Accumulates light into 27 coefficients by plain addition, so probes, ambient colour and
 * directional lights can be summed into one object. The array has no initialiser, so a fresh
 * object needs Clear or a full assignment before the first addition.
 */
#include "Runtime/Math/SphericalHarmonicsL2.h"

void SphericalHarmonicsL2::Clear()
{
    for (float& c : sh)
        c = 0.0f;
}

SphericalHarmonicsL2& SphericalHarmonicsL2::operator+=(const SphericalHarmonicsL2& other)
{
    for (int i = 0; i < kCoefficientCount; ++i)
        sh[i] += other.sh[i];
    return *this;
}

void SphericalHarmonicsL2::AddWeighted(const SphericalHarmonicsL2& other, float weight)
{
    for (int i = 0; i < kCoefficientCount; ++i)
        sh[i] += other.sh[i] * weight;
}

void SphericalHarmonicsL2::AddAmbient(float r, float g, float b)
{
    // Each channel's block of nine starts with its constant term, hence 0, 9 and 18.
    sh[0] += r;
    sh[9] += g;
    sh[18] += b;
}

void SphericalHarmonicsL2::AddDirectionalLight(const Vector3f& direction, float r, float g, float b)
{
    // 16 pi / 17: scales a directional light so that its projection keeps the light's intensity.
    const float kLightScale = 2.9567931f;
    const float x = direction.x, y = direction.y, z = direction.z;

    // Basis functions at the direction times the basis normalisation and the clamped-cosine
    // convolution factors (pi, 2 pi / 3, pi / 4), divided by pi.
    const float basis[kCoefficientsPerChannel] = {
        0.282095f,
        -0.488603f * y,
        0.488603f * z,
        -0.488603f * x,
        1.092548f * x * y,
        -1.092548f * y * z,
        0.946175f * (z * z - 1.0f / 3.0f),
        -1.092548f * x * z,
        0.546274f * (x * x - y * y),
    };
    // Entries 1, 3, 5 and 7 are negative here and in basis, so the signs cancel in the product;
    // change a sign in both tables or in neither.
    const float convolution[kCoefficientsPerChannel] = {0.282095f,  -0.325735f, 0.325735f,
                                                        -0.325735f, 0.273137f,  -0.273137f,
                                                        0.078848f,  -0.273137f, 0.136569f};
    const float colour[3] = {r * kLightScale, g * kLightScale, b * kLightScale};
    // White light from (0, 0, 1) adds about 0.235, 0.471 and 0.147 to coefficients 0, 2 and 6.
    // Weighted by 1, z and 3z^2 - 1 at z = 1, these sum to 1.
    for (int channel = 0; channel < 3; ++channel)
        for (int k = 0; k < kCoefficientsPerChannel; ++k)
            GetCoefficient(channel, k) += colour[channel] * basis[k] * convolution[k];
}
