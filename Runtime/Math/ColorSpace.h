#pragma once
// The active colour space, by which renderers and texture code choose between the gamma and the
// linear colour paths. It is a player setting: the player settings install a provider
// (EngineServices::activeColorSpace) when they exist; until then the answer is kUninitializedColorSpace, which callers treat like gamma (only
// kLinearColorSpace selects the linear paths).

enum ColorSpace
{
    kUninitializedColorSpace = -1,
    kGammaColorSpace = 0,
    kLinearColorSpace = 1,
};

using ActiveColorSpaceProvider = int (*)();

// The provider's answer, or kUninitializedColorSpace while none is installed.
int GetActiveColorSpace();

