#include "Runtime/ParticleSystem/Modules/TriggerModule.h"

void TriggerModule::Reset()
{
    SetEnabled(false);
    for (int32_t& id : collisionShapeIDs)
        id = 0;
    radiusScale = 1.0f;
}
