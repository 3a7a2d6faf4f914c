#include "Runtime/ParticleSystem/Modules/SubModule.h"

void SubModule::Reset()
{
    SetEnabled(false);
    subEmitters.clear();
}
