#pragma once
// The trail geometry job of a particle renderer: render preparation fills one
// ParticleTrailGeometryJob and one GeometryJobInstruction per renderer whose system has trails;
// the job (GenerateParticleTrailGeometry, on a job thread) turns every particle's trail into one
// camera-facing ribbon and gives the particle data reference back like the geometry job does.
//
// A particle holding c trail points draws a ribbon through n = c + 1 points: the particle (the
// leading point) first, then its stored points from newest to oldest. The strip geometry is
// BuildLineStrip's (LineStrip.h: side vectors and miters in view space, texture u stretched 0..1
// or tiled 0..length by the trail module's texture mode); at each point, t = its distance from the
// leading point over the ribbon's length (at least 1e-06) picks the width, widthOverTrail times
// the particle's width factor (its current size when sizeAffectsWidth) times the mean system scale
// cbrt(|scale.x * scale.y * scale.z|), and the colour, colorOverTrail times the particle's colour
// (current colour with inheritParticleColor, else opaque white) times colorOverLifetime at its age.
// All ribbons form one triangle strip: each ribbon's first and last vertices are written twice, so
// the triangles between ribbons are degenerate; a ribbon takes 2n + 2 vertices and a particle
// without points none (TrailModule::ComputeVertexCount counts the same).
//
// Thread rules: jobs of one list run in parallel, each writing only its own instruction's vertex
// memory; they read the particles and modules without locks (render preparation keeps the update
// off them until its fence). The only shared write is the reference count of the particle data,
// decremented atomically with a full barrier.
#include <cstddef>
#include <cstdint>
#include "Runtime/Graphics/LineStrip.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/Rendering/ParticleGeometryJob.h"
#include "Runtime/ParticleSystem/Rendering/ParticleRenderPreparation.h"

// 24 bytes: position, colour (r, g, b, a bytes), u, v.
using TrailVertex = LineVertex;

// The seed offsets of the ribbon's width, lifetime colour and trail colour random numbers.
constexpr uint32_t kParticleRandomTrailWidth = 0xFEDC345Bu;
constexpr uint32_t kParticleRandomTrailLifetimeColor = 0x591BC05Cu;
constexpr uint32_t kParticleRandomTrailColor = 0x6CF2AC20u;

struct ParticleTrailGeometryJob
{
    // The particle arrays and the nine render-shared modules, held by one reference.
    ParticleRenderData renderData;
    // Stored trail points to view space: the view matrix when the trail is kept in world space
    // while the system simulates locally, else the system-to-view matrix.
    Matrix4x4f pointToViewMatrix = Matrix4x4f::identity;
    // View space back to the space the vertices are written in.
    Matrix4x4f inverseViewMatrix = Matrix4x4f::identity;
    Matrix4x4f systemLocalToWorldMatrix = Matrix4x4f::identity;
    Vector3f systemScale{1.0f, 1.0f, 1.0f};
    bool sizeAffectsWidth = true;
    bool inheritParticleColor = true;
    // The renderer draws meshes: three-dimensional sizes give the width cbrt(x * y * z), else
    // sqrt(x * y).
    bool meshRenderMode = false;
    // The trail module keeps world-space points while the system simulates in local space: the
    // leading point is taken to world space, and a dead particle kept for its trail leads from its
    // newest point.
    bool worldSpaceInLocalSystem = false;
};

struct ParticleTrailGeometryJobList
{
    GeometryJobInstruction* instructions = nullptr;
    ParticleTrailGeometryJob* jobs = nullptr;
};

// The job function: writes the ribbons of job `index` into its instruction's vertexData (at most
// vertexCount vertices; room left over is filled with copies of the last vertex, degenerate
// triangles), then gives the data reference back.
void GenerateParticleTrailGeometry(ParticleTrailGeometryJobList* list, size_t index);
// Frees the list block (made under TempJobAlloc by render preparation).
void FreeParticleTrailGeometryJobList(ParticleTrailGeometryJobList* list);

// The trail hooks of render preparation (ParticleRenderPreparation.h), installed by the particle
// module while it runs: the system's trail vertex count of this frame (0 without trails), and the
// job that writes exactly that many vertices for one prepared system and gives its reference back.
// The input's point matrix takes system space to view space; a trail module keeping world-space
// points in a locally simulated system reads them through the view matrix instead.
uint32_t CountParticleTrailVertices(ParticleSystem& system);
void GenerateParticleTrailsForRenderer(ParticleTrailJobInput& input, uint8_t* vertices, uint32_t vertexCount);
void InstallParticleTrailGeometryHooks();
void RemoveParticleTrailGeometryHooks();

// The ribbons of one job without the reference handling: returns the vertices written (at most
// vertexCapacity; ribbons that do not fit whole are left out).
uint32_t WriteParticleTrailVertices(const ParticleTrailGeometryJob& job, TrailVertex* out,
                                    uint32_t vertexCapacity);
