#pragma once
// The scene's lights as the GI solver sees them: which lights take part (CollectGILights), the
// 128-bit hash of everything the solver sees of one (LightHash: a changed light leaves the solver
// under its old hash and enters under its new one), the kit light made from it (MakeGIKitLight),
// and the falloff table of spot and point lights.
//
// Thread rules: main thread.
#include <cstdint>
#include <vector>
#include "Platform/GIKit/CpuSystem.h"
#include "Runtime/Utilities/Hash128.h"

class Light;

constexpr int32_t kGILightBakeMask = 4;
constexpr int32_t kGILightFalloffSamples = 16;

// The enabled, non-persistent lights of active game objects in the light manager's order whose
// bake type b ("m_Lightmapping", 2 for area lights) satisfies b & mask == b.
void CollectGILights(int32_t mask, std::vector<Light*>& out);
Hash128 LightHash(const Light& light);

// The values the solver receives for a light (type 0 spot, 1 directional, 2 point).
struct GILightValues
{
    int32_t type = 1;
    // Colour x intensity x bounce intensity, red, green and blue converted to linear.
    float colour[4] = {0, 0, 0, 0};
    // Spot and directional: the rotation applied to (0, 0, 1).
    float direction[3] = {0, 0, 1};
    // Spot and point.
    float position[4] = {0, 0, 0, 1};
    float range = 0.0f;
    // Spot: spot angle x pi / 180 and 2 x atan(0.71875 x tan(spot angle x pi / 360)), radians.
    float outerAngle = 0.0f;
    float innerAngle = 0.0f;
};
// False when nothing is sent for the light: an area light, or a bounce intensity of 0.
bool MakeGILightValues(const Light& light, GILightValues& out);
// The kit light of the values under the hash: a directional light carries its colour and direction
// of travel; a spot light also its position, range, cone angles and the falloff table; a point
// light its colour, position, range and the falloff table. False for any other type.
bool MakeGIKitLight(const Hash128& hash, const GILightValues& values, gikit::Light& out);

// A(d^2) at the kit's 16 sample distances: entries 0 and 1 are 0, entry 15 is 1.
const float* GILightFalloffTable();
