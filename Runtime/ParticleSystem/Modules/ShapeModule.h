#pragma once
// ShapeModule: the emitter shape that places new particles and gives their directions.
// Constructed disabled, then Reset gives every member its default and sets enabled (true).
// Read by the particle update job; changed on the main thread only after the jobs completed.
#include <cstddef>
#include <cstdint>
#include "Runtime/Math/Rand.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

class Matrix4x4f;

class ShapeModule : public ParticleSystemModule
{
public:
    ShapeModule() { Reset(); }

    void Reset();
    void ResetRandom(uint32_t seed) { random.SetSeed(seed); }
    // Main-thread preparation of the emission shape before the update job, and the release of
    // what it acquired after the job.
    void PrepareUpdate(const Matrix4x4f& worldToLocal);
    void ReleaseFrameData();
    // The mesh messages: leaving the mesh's notification list, the mesh deleted, the mesh changed.
    void LeaveMeshNotifications();
    void OnMeshDeleted();
    void OnMeshChanged();

    static const char* GetTypeString() { return "ShapeModule"; }

    int32_t type = 4;
    int32_t meshID = 0;
    int32_t meshRendererID = 0;
    int32_t skinnedMeshRendererID = 0;
    bool alignToDirection = false;
    Rand4 random;
};
