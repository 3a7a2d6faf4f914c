#include "Runtime/ParticleSystem/Modules/InitialModule.h"

void InitialModule::Reset()
{
    SetEnabled(true);
    startLifetime = MinMaxCurve();
    startSpeed = MinMaxCurve();
    startColor = MinMaxGradient();
    startSize = MinMaxCurve();
    startSizeY = MinMaxCurve();
    startSizeZ = MinMaxCurve();
    startRotationX = MinMaxCurve();
    startRotationY = MinMaxCurve();
    startRotation = MinMaxCurve();
    gravityModifier = MinMaxCurve();
    randomizeRotationDirection = 0.0f;
    maxNumParticles = 1000;
    size3D = false;
    rotation3D = false;
}
