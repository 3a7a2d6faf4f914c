#include "Runtime/ParticleSystem/Modules/EmissionModule.h"

void EmissionModule::Reset()
{
    SetEnabled(true);
    rateOverTime.scalar = 10.0f;
    rateOverTime.BuildOptimizedCurves();
    rateOverDistance.scalar = 0.0f;
    rateOverDistance.BuildOptimizedCurves();
}
