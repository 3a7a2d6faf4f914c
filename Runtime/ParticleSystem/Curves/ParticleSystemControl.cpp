/*
 * Fetches the stored core on each call and narrows it with a checked cast.
 */
#include "Runtime/ParticleSystem/Curves/ParticleSystemControl.h"
#include "Runtime/Player/ModuleInterfaces.h"

IParticleSystemControl* GetParticleSystemControl()
{
    return dynamic_cast<IParticleSystemControl*>(GetIParticleSystem());
}
