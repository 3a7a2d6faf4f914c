#pragma once
// SubModule: the systems that emit when particles are born, collide or die.
// Constructed disabled, then Reset gives every member its default and sets enabled (false).
// Read by the particle update job; changed on the main thread only after the jobs completed.
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

class SubModule : public ParticleSystemModule
{
public:
    SubModule() { Reset(); }

    void Reset();
    // The sub-emitter entries (instance ids of their systems).
    size_t GetSubEmitterCount() const { return subEmitters.size(); }

    static const char* GetTypeString() { return "SubModule"; }

    dynamic_array<int32_t> subEmitters{kMemDynamicArray};
};
