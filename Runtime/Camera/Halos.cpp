/*
 * Keeps the list of halo entries and turns the visible ones into triangle strips drawn in one
 * call. RenderHalos transforms and filters the entries, copies the survivors into blocks and
 * schedules one HaloVertexJob per filled block, which has WriteHaloVertices fill that block's
 * vertex memory. Blocks, headers and the colour-space flag travel in one HaloJobData, so the jobs
 * do not read the manager's list. RenderHalos draws nothing unless CreateHaloManager has run
 * first.
 */
#include "Runtime/Camera/Halos.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/Graphics/DrawHelpers.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
HaloManager* s_HaloManager = nullptr;
// The device's triangle-strip topology.
constexpr uint32_t kHaloTopologyStrip = 1;

// Clamping first keeps the conversion to uint8_t in range, and the added 0.5 makes the truncation
// round to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, cut to 255.
uint8_t PackChannel(float value)
{
    return uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// The vertex jobs' shared input: the blocks and whether colours go linear.
struct HaloJobData
{
    HaloJobBlock* blocks = nullptr;
    DynamicGeometryJobHeader* headers = nullptr;
    bool linear = false;
};

void HaloVertexJob(void* userData, uint32_t index)
{
    const HaloJobData& data = *static_cast<const HaloJobData*>(userData);
    if (data.headers[index].vertices != nullptr)
        WriteHaloVertices(data.blocks[index], data.linear, data.headers[index].vertices);
}

void FreeHaloJobData(void* userData)
{
    // Runs as the callback given to the scheduler, or directly when no halo is visible. Both
    // arrays go before the struct that holds their pointers, and no block destructor runs.
    HaloJobData* data = static_cast<HaloJobData*>(userData);
    SK_FREE(kMemTempJobAlloc, data->blocks);
    SK_FREE(kMemTempJobAlloc, data->headers);
    SK_DELETE(data, kMemTempJobAlloc);
}

struct HaloVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(HaloVertex) == kHaloVertexStride, "position, colour and uv");
} // namespace

// ---- The manager

HaloManager::HaloManager() : m_Halos(kMemDefault) {}

HaloManager::~HaloManager()
{
    if (Object* material = Object::IDToPointer(m_MaterialInstanceID))
        DestroyObjectImmediate(material);
}

int32_t HaloManager::AddHalo()
{
    HaloEntry entry;
    // New handles go at the end and erasing keeps the order, so handles rise along the list and
    // are unique among live entries. After 1, 2, 3, removing 3 makes the next one 3 again, so a
    // removed handle must be forgotten.
    entry.handle = m_Halos.empty() ? 1 : m_Halos.back().handle + 1;
    m_Halos.push_back(entry);
    return entry.handle;
}

void HaloManager::RemoveHalo(int32_t handle)
{
    for (size_t i = 0; i < m_Halos.size(); ++i)
        if (m_Halos[i].handle == handle)
        {
            m_Halos.erase(m_Halos.begin() + ptrdiff_t(i));
            return;
        }
}

HaloEntry* HaloManager::FindHalo(int32_t handle)
{
    // The pointer leads into the array, so it must not be kept across AddHalo or RemoveHalo, which
    // can move the entries.
    for (HaloEntry& entry : m_Halos)
        if (entry.handle == handle)
            return &entry;
    return nullptr;
}

HaloManager* GetHaloManager()
{
    return s_HaloManager;
}

void CreateHaloManager()
{
    if (s_HaloManager == nullptr)
        s_HaloManager = SK_NEW(HaloManager, kMemDefault)();
}

void DestroyHaloManager()
{
    SK_DELETE(s_HaloManager, kMemDefault);
    s_HaloManager = nullptr;
}

// ---- Colours and vertices

ColorRGBA32 ComputeHaloColor(const ColorRGBAf& color, float intensity, float strength)
{
    const float scale = intensity * LinearToGamma(strength);
    return ColorRGBA32(PackChannel(color.r * scale), PackChannel(color.g * scale),
                       PackChannel(color.b * scale), PackChannel(color.a * scale));
}

void WriteHaloVertices(const HaloJobBlock& block, bool linear, uint8_t* vertices)
{
    // Ring points around the centre, and their texture coordinates.
    static const float kRing[8][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};
    // Each coordinate is (ring + 1) / 2, so both tables must keep the same order.
    static const float kRingUV[8][2] = {{0, 0.5f}, {0, 0}, {0.5f, 0}, {1, 0},
                                        {1, 0.5f}, {1, 1}, {0.5f, 1}, {0, 1}};
    HaloVertex* out = reinterpret_cast<HaloVertex*>(vertices);
    for (int32_t i = 0; i < block.count; ++i)
    {
        const HaloEntry& entry = block.entries[i];
        const float s = entry.size;
        const Vector3f& p = entry.viewPosition;
        ColorRGBA32 color = entry.color;
        if (p.z > -2.0f * s)
        {
            // k falls from 255 at twice the size to 0 at one size. For s = 1 and z = -1.5 it is
            // 128, so a channel of 200 becomes 200 * 129 / 256 = 100. At k = 255 the factor is
            // exactly 1, so no step shows where the fade begins.
            const int32_t k = std::clamp(int32_t(std::floor(255.0f * (-p.z / s - 1.0f) + 0.5f)), 0, 255);
            for (uint8_t* channel : {&color.r, &color.g, &color.b, &color.a})
                *channel = uint8_t(int32_t(*channel) * (k + 1) / 256);
        }
        // Converted after the fade, which therefore works on the gamma values; alpha is left as it
        // is.
        if (linear)
        {
            color.r = PackChannel(GammaToLinear(float(color.r) / 255.0f));
            color.g = PackChannel(GammaToLinear(float(color.g) / 255.0f));
            color.b = PackChannel(GammaToLinear(float(color.b) / 255.0f));
        }
        // The view looks down -z, so adding to z lifts the centre towards the camera by a third of
        // the size.
        const HaloVertex centre{p.x, p.y, p.z + 0.333f * s, color, 0.5f, 0.5f};
        auto ring = [&](int32_t r)
        {
            return HaloVertex{p.x + kRing[r][0] * s, p.y + kRing[r][1] * s, p.z, color,
                              kRingUV[r][0],         kRingUV[r][1]};
        };
        // c, c, r0, c, r1, ..., c, r7, c, r0, c, c: every other triangle degenerate.
        *out++ = centre;
        // Nine steps, with r % 8 bringing back point 0 to close the ring: 1 + 9 * 2 + 2 = 21
        // vertices. The doubled centres at both ends join neighbouring halos through triangles of
        // no area.
        for (int32_t r = 0; r < 9; ++r)
        {
            *out++ = centre;
            *out++ = ring(r % 8);
        }
        *out++ = centre;
        *out++ = centre;
    }
}

// ---- Drawing

int32_t RenderHalos(const CullResults& results, GlobalShaderState& context, const Matrix4x4f& worldToCamera)
{
    HaloManager* manager = GetHaloManager();
    GfxDevice* device = GetGfxDevice();
    if (manager == nullptr || device == nullptr || manager->GetHalos().empty() ||
        results.replacementShader != nullptr)
        return 0;
    GraphicsSettings* settings = GetGraphicsSettingsPtr();
    if (settings == nullptr)
        return 0;
    Object* existing = Object::IDToPointer(manager->MaterialInstanceID());
    Material* material =
        existing != nullptr && existing->Is<Material>() ? static_cast<Material*>(existing) : nullptr;
    if (!EnsureBuiltinShaderMaterial(settings->GetBuiltinShaderSettings(kBuiltinShaderLightHalo).m_Shader,
                                     material, kLightHaloShaderPassCount))
        return 0;
    // EnsureBuiltinShaderMaterial may have put a new material in the slot, so the ID is stored
    // again for the next call and for the manager's destructor.
    manager->MaterialInstanceID() = material->GetInstanceID();

    const RenderManager* renderManager = GetRenderManagerPtr();
    const Camera* camera = renderManager != nullptr ? renderManager->GetCurrentCamera() : nullptr;
    const uint32_t cullingMask = camera != nullptr ? camera->GetCullingMask() : 0xFFFFFFFFu;

    dynamic_array<HaloEntry>& halos = manager->GetHalos();
    const size_t blockCount = (halos.size() + kHalosPerJob - 1) / kHalosPerJob;
    HaloJobData* data = SK_NEW(HaloJobData, kMemTempJobAlloc)();
    data->blocks = static_cast<HaloJobBlock*>(SK_MALLOC(kMemTempJobAlloc, sizeof(HaloJobBlock) * blockCount));
    data->headers = static_cast<DynamicGeometryJobHeader*>(
        SK_MALLOC(kMemTempJobAlloc, sizeof(DynamicGeometryJobHeader) * blockCount));
    data->linear = GetActiveColorSpace() == kLinearColorSpace;
    // The memory is raw; construction sets each count to 0 before the loop below increments it.
    for (size_t i = 0; i < blockCount; ++i)
        new (&data->blocks[i]) HaloJobBlock();
    int32_t drawn = 0;
    for (HaloEntry& entry : halos)
    {
        entry.viewPosition = worldToCamera.MultiplyPoint3(entry.position);
        // Wholly in front of the camera; one that just touches it would draw fully faded.
        if (!(entry.viewPosition.z < -entry.size) || (cullingMask & entry.layerMask) == 0)
            continue;
        // Visible entries are packed without gaps, so only the last filled block can be partial:
        // 70 visible give blocks of 64 and 6.
        HaloJobBlock& block = data->blocks[drawn / kHalosPerJob];
        block.entries[block.count++] = entry;
        ++drawn;
    }
    const int32_t filled = (drawn + kHalosPerJob - 1) / kHalosPerJob;
    if (filled == 0)
    {
        // Nothing was scheduled, so no callback will free the data.
        FreeHaloJobData(data);
        return 0;
    }
    for (int32_t i = 0; i < filled; ++i)
    {
        DynamicGeometryJobHeader& header = data->headers[i];
        header = DynamicGeometryJobHeader();
        header.vertexCount = uint32_t(data->blocks[i].count * kHaloVertexCount);
        header.stride = kHaloVertexStride;
    }
    const uint32_t fence = device->AllocateGeometryJobFence();
    DynamicVBOChunkHandle chunk;
    // The data belongs to the jobs from here and may be freed at any time, so nothing below reads
    // it.
    device->ScheduleDynamicGeometryJobs(&HaloVertexJob, &FreeHaloJobData, data, data->headers, filled, fence,
                                        kHaloTopologyStrip, chunk);
    device->EndGeometryJob(fence);

    const Matrix4x4f savedWorld = device->GetWorldMatrix();
    const Matrix4x4f savedView = device->GetViewMatrix();
    Matrix4x4f identity;
    identity.SetIdentity();
    // The vertices are already in view space, so both matrices must be identity or the camera
    // transform would be applied twice.
    device->SetViewMatrix(identity);
    device->SetWorldMatrix(identity);
    Shader* shader = material->GetShader();
    const int32_t subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    const uint32_t* channels = material->SetPass(0, context, subShader);
    VertexDeclaration* declaration = device->GetVertexDeclaration(GetTrailVertexLayout());
    if (chunk.vertices != nullptr)
        device->GetDynamicVBO().DrawChunk(chunk, channels != nullptr ? *channels : kTrailChannelMask,
                                          declaration);
    device->SetViewMatrix(savedView);
    device->SetWorldMatrix(savedWorld);
    return drawn;
}
