#include "Runtime/ParticleSystem/Modules/VelocityModule.h"

void VelocityModule::Reset()
{
    SetEnabled(false);
    x = MinMaxCurve();
    y = MinMaxCurve();
    z = MinMaxCurve();
}
