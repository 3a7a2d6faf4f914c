#include "Runtime/ParticleSystem/Modules/RotationModule.h"

void RotationModule::Reset()
{
    SetEnabled(false);
    x = MinMaxCurve();
    y = MinMaxCurve();
    curve = MinMaxCurve();
    separateAxes = false;
}
