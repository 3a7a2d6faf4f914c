#pragma once
// The light volume meshes of the deferred loops, the built-in resources "icosahedron.fbx" (small
// point lights), "icosphere.fbx" (an icosahedron subdivided once; large point lights),
// "pyramid.fbx" (spot lights: apex at the origin, opening along +z to the square z = 1 from -1 to
// 1) and "Cube.fbx" (the unit cube centred at the origin; reflection probe boxes). The spheres'
// faces hold the unit sphere (their corners lie outside it), so a volume scaled by a light's range
// covers every point the light reaches. Each mesh has positions and normals and one sub-mesh of
// outward-facing triangles.
//
// Thread rules: main thread (objects are made).
#include <cstdint>

class Mesh;

enum LightVolumeMeshKind : int32_t
{
    kLightVolumeIcosahedron = 0,
    kLightVolumeIcosphere = 1,
    kLightVolumePyramid = 2,
    kLightVolumeCube = 3,
    kLightVolumeMeshKindCount = 4,
};

// The built-in resource name of the kind ("" for a kind out of range).
const char* GetLightVolumeMeshName(int32_t kind);
// A new mesh of the kind, named by its resource name; null for a kind out of range or without the
// mesh class. The caller owns it.
Mesh* MakeLightVolumeMesh(int32_t kind);
