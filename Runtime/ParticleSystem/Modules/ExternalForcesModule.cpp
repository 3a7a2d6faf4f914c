#include "Runtime/ParticleSystem/Modules/ExternalForcesModule.h"

void ExternalForcesModule::Reset()
{
    SetEnabled(false);
    multiplier = 1.0f;
}

void ExternalForcesModule::ReleaseFrameData(ParticleSystemRuntimeState&) {}
