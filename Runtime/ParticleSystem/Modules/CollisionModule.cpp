#include "Runtime/ParticleSystem/Modules/CollisionModule.h"

void CollisionModule::Reset()
{
    SetEnabled(false);
    type = 0;
    quality = 0;
    dampen = MinMaxCurve();
    bounce = MinMaxCurve();
    energyLossOnCollision = MinMaxCurve();
    collisionMessages = false;
}

void CollisionModule::ReleaseFrameData(ParticleSystemRuntimeState&) {}
