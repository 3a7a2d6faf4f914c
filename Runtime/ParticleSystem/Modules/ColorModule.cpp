#include "Runtime/ParticleSystem/Modules/ColorModule.h"

void ColorModule::Reset()
{
    SetEnabled(false);
    gradient = MinMaxGradient();
}
