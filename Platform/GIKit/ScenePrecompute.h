#pragma once
// The kit's precompute for small scenes: each quad of the scene is one cluster, and the
// cluster-to-cluster form factors, each cluster's sky visibility and its visibility of one key
// light direction are found with a deterministic ray-triangle loop over the scene's triangles (two
// per quad). The result is the system data the solver reads (SystemSolveData), with each quad
// drawn as a tile of texelsPerQuad x texelsPerQuad texels, quads side by side in order.
//
// Form factor F_ij (the share of quad j's radiance that reaches quad i) is the mean over
// samplesPerSide^2 stratified points x of quad i of the exact point-to-quad form factor (Lambert's
// formula, quad j clipped to x's upper half-space) times the share of j's sample points that x
// sees; sky and light visibility are the cosine-weighted share of fixed hemisphere directions
// (and the share of points that see the light) not blocked by any triangle.
#include <cstdint>
#include <vector>
#include "Platform/GIKit/ProbeSet.h"
#include "Platform/GIKit/SystemSolveData.h"

namespace gikit
{
struct SceneQuad
{
    // Corners origin, origin + edgeU, origin + edgeU + edgeV, origin + edgeV; the normal is
    // edgeU x edgeV (normalised).
    float origin[3];
    float edgeU[3];
    float edgeV[3];
};

struct PrecomputeSettings
{
    int32_t samplesPerSide = 4;
    int32_t texelsPerQuad = 4;
    // The direction the key light travels (need not be unit length).
    float lightDirection[3] = {0.0f, -1.0f, 0.0f};
};

// True when the ray origin + t x direction hits the triangle for some t in (epsilon, maxT).
bool RayHitsTriangle(const float origin[3], const float direction[3], float maxT, const float a[3], const float b[3],
                     const float c[3]);

// The distance along the ray to the triangle, or -1 when the ray misses it.
float RayTriangleDistance(const float origin[3], const float direction[3], const float a[3], const float b[3],
                          const float c[3]);

SystemSolveData PrecomputeScene(const std::vector<SceneQuad>& quads, const PrecomputeSettings& settings);

// The probe weights of probes at the given positions (3 floats each) for the scene's system: each
// of 512 fixed directions (16 equal-area bands of 32) carries its solid angle times the order-2
// real spherical harmonics of the direction to the nearest quad it hits, or to the environment.
ProbeSetSolveData PrecomputeProbes(const std::vector<SceneQuad>& quads, const std::vector<float>& positions,
                                   const Guid& system);
} // namespace gikit
