#include "Runtime/ParticleSystem/Modules/ColorBySpeedModule.h"

void ColorBySpeedModule::Reset()
{
    SetEnabled(false);
    gradient = MinMaxGradient();
}
