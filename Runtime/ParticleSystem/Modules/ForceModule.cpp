#include "Runtime/ParticleSystem/Modules/ForceModule.h"

void ForceModule::Reset()
{
    x = MinMaxCurve();
    y = MinMaxCurve();
    z = MinMaxCurve();
    randomizePerFrame = false;
}
