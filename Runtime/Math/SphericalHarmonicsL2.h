#pragma once
// Second-order spherical harmonics of an RGB light field (light probes, ambient light): nine
// coefficients per channel, channel-major (red 0..8, green 9..17, blue 18..26), in the order
// (0,0), (1,-1), (1,0), (1,1), (2,-2), (2,-1), (2,0), (2,1), (2,2). The coefficients already
// include the clamped-cosine convolution, so they evaluate to irradiance / pi.
#include "Runtime/Math/Vector3f.h"

class SphericalHarmonicsL2
{
public:
    static const int kCoefficientsPerChannel = 9;
    static const int kCoefficientCount = 27;

    float sh[kCoefficientCount];

    void Clear();
    float& GetCoefficient(int channel, int index) { return sh[channel * kCoefficientsPerChannel + index]; }
    float GetCoefficient(int channel, int index) const
    {
        return sh[channel * kCoefficientsPerChannel + index];
    }

    SphericalHarmonicsL2& operator+=(const SphericalHarmonicsL2& other);
    // this += other * weight.
    void AddWeighted(const SphericalHarmonicsL2& other, float weight);
    // Adds the colour to the constant coefficient of each channel.
    void AddAmbient(float r, float g, float b);
    // Adds a directional light arriving from the unit vector direction (not normalised here).
    void AddDirectionalLight(const Vector3f& direction, float r, float g, float b);

    static const char* GetTypeString() { return "SphericalHarmonicsL2"; }
    // Serialized as 27 floats named "sh[ 0]" .. "sh[26]".
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[kCoefficientCount] = {
            "sh[ 0]", "sh[ 1]", "sh[ 2]", "sh[ 3]", "sh[ 4]", "sh[ 5]", "sh[ 6]", "sh[ 7]", "sh[ 8]",
            "sh[ 9]", "sh[10]", "sh[11]", "sh[12]", "sh[13]", "sh[14]", "sh[15]", "sh[16]", "sh[17]",
            "sh[18]", "sh[19]", "sh[20]", "sh[21]", "sh[22]", "sh[23]", "sh[24]", "sh[25]", "sh[26]"};
        for (int i = 0; i < kCoefficientCount; ++i)
            transfer.Transfer(sh[i], kNames[i]);
    }
};
