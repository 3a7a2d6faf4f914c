#include "Runtime/ParticleSystem/Modules/SizeModule.h"

void SizeModule::Reset()
{
    SetEnabled(false);
    curve = MinMaxCurve();
    y = MinMaxCurve();
    z = MinMaxCurve();
    separateAxes = false;
}
