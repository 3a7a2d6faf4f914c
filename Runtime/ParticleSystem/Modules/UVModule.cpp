#include "Runtime/ParticleSystem/Modules/UVModule.h"

void UVModule::Reset()
{
    SetEnabled(false);
    frameOverTime = MinMaxCurve();
    startFrame = MinMaxCurve();
    tilesX = 1;
    tilesY = 1;
}
