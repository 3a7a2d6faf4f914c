#pragma once
// Skybox drawing: a camera that clears to the sky draws the render settings' skybox material
// behind the scene, centred on the camera, scaled to ten times its far distance, with a projection
// whose far plane lies at infinity. A material of exactly six passes of which none serves a
// lighting path (vertex-lit, forward or legacy deferred) is a six-sided sky: face f drawn with pass
// f; any other material is drawn as one tessellated sphere with its "ALWAYS", "VERTEX" and
// "FORWARDBASE" passes. Before drawing, the device's light values are set for the sky: the sun
// as the main light (black while the suppression counter is raised), no vertex lights, zero
// ambient.
//
// The geometry is built once (the sphere by BuildSkyboxSphere) and kept for the process.
//
// Thread rules: main thread; nothing is locked.
#include <cstdint>
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/DynamicArray.h"

class Camera;
class GfxDevice;
class Material;

// Raised while a realtime reflection probe renders its cubemap: the sky then sees a black sun.
extern int32_t gSkyboxSunSuppressCount;

// The sphere: a triangle list of unit positions, three uniform passes over an octahedron (512
// triangles), then two horizon passes (thresholds 0.5 and 0.25) when horizonPasses is set.
void BuildSkyboxSphere(dynamic_array<Vector3f>& out, bool horizonPasses = true);
// The six faces' corners: face f's vertices are 6f .. 6f + 5 (position, texture coordinate u v).
struct SkyboxCubeVertex
{
    Vector3f position;
    float u, v;
};
const SkyboxCubeVertex* GetSkyboxCubeVertices();

// The active scene's render settings' skybox material, or null.
Material* GetRenderSettingsSkyboxMaterial();
// True when the material is drawn as six faces.
bool IsSixSidedSkyboxMaterial(Material& material);
void DrawSkybox(Material* material, Camera& camera);
void DrawSkyboxCubeFace(Material* material, int32_t face);
void DrawSkyboxSphere(Material* material);
void PrepareSkyboxLighting(GfxDevice& device);
void ReleaseSkyboxBuffers();
