/*
 * Asks the installed provider for the active colour space on each call, and converts single
 * components between sRGB and linear with piecewise curves.
 */
#include "Runtime/Math/ColorSpace.h"
#include <cmath>
#include "Runtime/Engine/EngineServices.h"

int GetActiveColorSpace()
{
    ActiveColorSpaceProvider provider = GetEngineServices().activeColorSpace;
    return provider != nullptr ? provider() : kUninitializedColorSpace;
}

float GammaToLinear(float value)
{
    // Negative input also takes this branch and stays negative, whereas LinearToGamma turns it
    // into 0.
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    if (value == 1.0f)
        return 1.0f;
    return std::pow(value, 2.2f);
}

float LinearToGamma(float value)
{
    if (value <= 0.0f)
        return 0.0f;
    if (value <= 0.0031308f)
        return value * 12.92f;
    if (value < 1.0f)
        return 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
    if (value == 1.0f)
        return 1.0f;
    return std::pow(value, 0.45454547f);
}
