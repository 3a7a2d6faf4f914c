#include "Runtime/ParticleSystem/Modules/RotationBySpeedModule.h"

void RotationBySpeedModule::Reset()
{
    SetEnabled(false);
    x = MinMaxCurve();
    y = MinMaxCurve();
    curve = MinMaxCurve();
    separateAxes = false;
}
