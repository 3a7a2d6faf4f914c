#pragma once
// TriggerModule: reports particles inside or outside up to six collision shapes.
// Constructed disabled, then Reset gives every member its default and sets enabled (false).
// Read by the particle update job; changed on the main thread only after the jobs completed.
#include <cstddef>
#include <cstdint>
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

// The smallest radius scale a stored trigger module keeps.
constexpr float kMinTriggerRadiusScale = 0.01f;

class TriggerModule : public ParticleSystemModule
{
public:
    TriggerModule() { Reset(); }

    void Reset();

    // radiusScale at least 0.01 (NaN included).
    void CheckConsistency();
    static const char* GetTypeString() { return "TriggerModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    int32_t collisionShapeIDs[6]{};
    float radiusScale = 1.0f;
};
