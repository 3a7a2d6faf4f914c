#pragma once
// Forward per-object lights: which of a camera's active lights light each drawn object, in two
// stages. BuildForwardLightLists (after culling) gives every render node its (light, key) pairs,
// sorted by decreasing importance key; SetupObjectLights (in the render loop, per object and pass)
// walks an object's pairs into a ForwardObjectLights record: the base pass's main directional
// light, the per-pixel lights, up to four per-vertex lights (eight for vertex-lit passes) and the
// rest folded into the object's spherical harmonics, with the fades of the last pixel and vertex
// lights so that lights do not pop when their order changes.
//
// Keys: luminance x f + bias, f = 16 for shadowed and 1 for other directional lights and
// 1 / (1 + 25 d^2 / r^2) for local lights (d: node centre to light, r: range); bias +1000 for
// important, -1000 for not-important lights.
//
// Thread rules: BuildForwardLightLists reads the nodes and lights only and writes its output;
// SetupObjectLights writes only the buffer it is given.
#include <cstdint>
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Memory/DynamicArray.h"

struct ActiveLight;
struct ActiveLights;
struct RenderNode;

struct LightImportancePair
{
    int32_t lightIndex = 0;
    float key = 0.0f;
};

// The pairs of every render node, each node's together and sorted; offsets bits 0-30 index the
// node's first pair, bit 31 marks a list with off-screen lights; the last offset is the total.
struct ForwardLightLists
{
    dynamic_array<LightImportancePair> pairs{kMemTempAlloc};
    dynamic_array<uint32_t> offsets{kMemTempAlloc};
    static constexpr uint32_t kHasOffscreenBit = 0x80000000u;
};

// The lights of one object and pass.
struct ForwardObjectLights
{
    float sh[27];
    const ActiveLight* mainLight;
    int32_t pixelLightCount;
    int32_t vertexLightCount;
    float lastPixelLightFade;
    float lastVertexLightFade;
    float mainLightOcclusion;
    // Followed in the buffer by pixelLightCount + vertexLightCount light pointers.
    const ActiveLight* const* GetLights() const
    {
        return reinterpret_cast<const ActiveLight* const*>(this + 1);
    }
};

enum ForwardLightFlags : uint8_t
{
    kForwardLightLightmapped = 1,
    kForwardLightVertexLit = 2,
    kForwardLightProbes = 4,
    kForwardLightNoAdditionalPixelLights = 8,
    kForwardLightNoAdditionalLights = 16,
};

struct ForwardLightSettings
{
    uint8_t flags = 0;
    int32_t pixelLightLimit = 4;
    // The scene's ambient SH (27 floats), null for none.
    const float* ambientSH = nullptr;
};

float GetLightImportanceBias(int32_t renderMode);
void LightAttenuation4(float out[4], const float squaredDistances[4], const float squaredRanges[4]);
float LightAttenuationCurve(float x);

// The pairs of every node (render path 0 or 1 give every node lights).
void BuildForwardLightLists(int32_t renderPath, const RenderNode* nodes, int32_t nodeCount,
                            const ActiveLights& lights, ForwardLightLists& out);
// Appends a record to the buffer; answers its byte offset in it.
size_t SetupObjectLights(dynamic_array<uint8_t>& buffer, const LightImportancePair* pairs, int32_t count,
                         const ActiveLights& lights, const RenderNode& node, bool hasOffscreen,
                         const ForwardLightSettings& settings);
inline const ForwardObjectLights& GetObjectLights(const dynamic_array<uint8_t>& buffer, size_t offset)
{
    return *reinterpret_cast<const ForwardObjectLights*>(buffer.data() + offset);
}
void AddLightToSH(const AABB& bounds, const ActiveLight& light, float sh[27], float weight);
