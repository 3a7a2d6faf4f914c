#pragma once
// The active colour space, by which renderers and texture code choose between the gamma and the
// linear colour paths. It is a player setting: the player settings install a provider
// (EngineServices::activeColorSpace) when they exist; until then the answer is kUninitializedColorSpace,
// which callers treat like gamma (only kLinearColorSpace selects the linear paths).

enum ColorSpace
{
    kUninitializedColorSpace = -1,
    kGammaColorSpace = 0,
    kLinearColorSpace = 1,
};

using ActiveColorSpaceProvider = int (*)();

// The provider's answer, or kUninitializedColorSpace while none is installed.
int GetActiveColorSpace();

// sRGB decoding of one component: v <= 0.04045 gives v / 12.92, v < 1 ((v + 0.055) / 1.055)^2.4,
// 1 stays 1, v > 1 gives v^2.2.
float GammaToLinear(float value);
// The inverse: v <= 0 gives 0, v <= 0.0031308 12.92 v, v < 1 1.055 v^(1/2.4) - 0.055, 1 stays 1,
// v > 1 gives v^(1/2.2).
float LinearToGamma(float value);
