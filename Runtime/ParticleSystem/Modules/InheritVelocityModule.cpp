#include "Runtime/ParticleSystem/Modules/InheritVelocityModule.h"

void InheritVelocityModule::Reset()
{
    SetEnabled(false);
    mode = 0;
    curve = MinMaxCurve();
}
