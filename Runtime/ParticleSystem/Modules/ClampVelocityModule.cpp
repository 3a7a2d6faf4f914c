#include "Runtime/ParticleSystem/Modules/ClampVelocityModule.h"

void ClampVelocityModule::Reset()
{
    SetEnabled(false);
    x = MinMaxCurve();
    y = MinMaxCurve();
    z = MinMaxCurve();
    magnitude = MinMaxCurve();
}
