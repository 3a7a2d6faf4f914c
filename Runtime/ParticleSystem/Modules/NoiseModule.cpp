#include "Runtime/ParticleSystem/Modules/NoiseModule.h"

void NoiseModule::Reset()
{
    SetEnabled(false);
    strength = MinMaxCurve();
    strengthY = MinMaxCurve();
    strengthZ = MinMaxCurve();
    scrollSpeed = MinMaxCurve();
    remap = MinMaxCurve();
    remapY = MinMaxCurve();
    remapZ = MinMaxCurve();
    scrollOffset = 0.0f;
}
