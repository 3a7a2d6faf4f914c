#include "Runtime/ParticleSystem/Modules/LightsModule.h"

void LightsModule::Reset()
{
    SetEnabled(false);
    lightID = 0;
    rangeCurve = MinMaxCurve();
    intensityCurve = MinMaxCurve();
    counter = 0;
}

void LightsModule::ReleaseFrameData(ParticleSystemRuntimeState&) {}

void LightsModule::DestroyLightEntries() {}
