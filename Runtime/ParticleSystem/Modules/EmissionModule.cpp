#include "Runtime/ParticleSystem/Modules/EmissionModule.h"

void EmissionModule::Reset()
{
    SetEnabled(true);
    rateOverTime = MinMaxCurve();
    rateOverDistance = MinMaxCurve();
}
