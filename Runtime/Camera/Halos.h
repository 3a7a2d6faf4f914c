#pragma once
// Light halos: a soft glow around each light whose "m_DrawHalo" is set. Halos are not renderers:
// every drawing light keeps one entry of the halo manager (Light::UpdateHalo), and after a camera's
// scene is drawn RenderHalos turns the visible entries into camera-facing strips on the job system
// (blocks of 64 halos, 21 vertices each, written straight into the device's dynamic vertex buffer)
// and draws them in one call with the graphics settings' halo shader ("m_LightHalo", pass 0).
//
// A halo is visible when it lies wholly in front of the camera (view z < -size) and the camera's
// culling mask holds its layer. Nearer than twice its size it fades: each channel c becomes
// c * (k + 1) / 256 with k = floor(255 * (-z / size - 1) + 0.5). In linear colour space the
// colour's r, g and b are converted to linear.
//
// The halo manager lives from the GraphicsSettings class's initialisation to its clean-up.
//
// Thread rules: the manager and RenderHalos on the main thread; the vertex jobs read only their own
// block of entry copies, so lights may change while the jobs run.
#include <cstdint>
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/DynamicArray.h"

class GfxDevice;
class GlobalShaderState;
class Matrix4x4f;
struct ColorRGBAf;
class CullResults;

struct HaloEntry
{
    Vector3f position{0, 0, 0};
    // In the space of the camera being drawn; rewritten by each RenderHalos.
    Vector3f viewPosition{0, 0, 0};
    ColorRGBA32 color{0, 0, 0, 255};
    // Half the width of the halo's square.
    float size = 1.0f;
    int32_t handle = 0;
    uint32_t layerMask = 1;
};

class HaloManager
{
public:
    HaloManager();
    ~HaloManager();
    HaloManager(const HaloManager&) = delete;
    HaloManager& operator=(const HaloManager&) = delete;

    // Appends an entry (at the origin, opaque black, size 1, layer mask 1) whose handle is the last
    // entry's + 1 (1 for an empty list); answers the handle.
    int32_t AddHalo();
    // Erases the first entry of the handle; the others keep their order. An unknown handle changes
    // nothing.
    void RemoveHalo(int32_t handle);
    // Null when no entry has the handle.
    HaloEntry* FindHalo(int32_t handle);
    const dynamic_array<HaloEntry>& GetHalos() const { return m_Halos; }
    dynamic_array<HaloEntry>& GetHalos() { return m_Halos; }
    // The material of the halo shader (made on first need; the manager destroys it).
    int32_t& MaterialInstanceID() { return m_MaterialInstanceID; }

private:
    dynamic_array<HaloEntry> m_Halos;
    int32_t m_MaterialInstanceID = 0;
};

// Null outside the GraphicsSettings class's life.
HaloManager* GetHaloManager();
void CreateHaloManager();
void DestroyHaloManager();

constexpr int32_t kHalosPerJob = 64;
constexpr int32_t kHaloVertexCount = 21;
constexpr uint32_t kHaloVertexStride = 24;

// One vertex job's input: copies of up to 64 visible entries.
struct HaloJobBlock
{
    HaloEntry entries[kHalosPerJob];
    int32_t count = 0;
};

// The colour of a light's halo: colour x intensity (all four channels) x LinearToGamma(strength),
// each channel clamped to [0, 1] and packed (x 255 + 0.5, truncated).
ColorRGBA32 ComputeHaloColor(const ColorRGBAf& color, float intensity, float strength);
// The strips of a block: 21 vertices per entry (position, colour, uv; 24 bytes), faded near the
// camera and with linear colours when `linear`.
void WriteHaloVertices(const HaloJobBlock& block, bool linear, uint8_t* vertices);

// Draws the visible halos for the render manager's current camera (every layer without one): nothing
// without entries, with a replacement shader in the results or without a usable halo shader. The
// device's world and view matrices are restored afterwards. Answers the halos drawn.
int32_t RenderHalos(const CullResults& results, GlobalShaderState& context, const Matrix4x4f& worldToCamera);
