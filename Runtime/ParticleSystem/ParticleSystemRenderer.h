#pragma once
// ParticleSystemRenderer (persistent type id 199): the renderer of the particle system on its game
// object (renderer type 7). It owns the render settings (ParticleRendererData, copied whole into
// each geometry job), the four mesh references, the cache of usable meshes (one sub-mesh each;
// triangle strips converted into triangle lists) and the vertex format built from the stream
// bits. Its world bounds are the particles' bounds the particle system stores after each update
// and when its transform moves (SetParticleWorldBounds); the renderer's own transform refresh
// keeps them.
//
// Stored form (class version 2): the renderer base, "m_RenderMode", "m_SortMode" (UInt16),
// "m_MinParticleSize", "m_MaxParticleSize", "m_CameraVelocityScale", "m_VelocityScale",
// "m_LengthScale", "m_SortingFudge", "m_NormalDirection" (float), "m_RenderAlignment" (int),
// "m_Pivot" (Vector3f), "m_UseCustomVertexStreams" (bool), aligned, "m_VertexStreamMask" (int),
// "m_Mesh" .. "m_Mesh3" (PPtr<Mesh>). Every transfer ends with the check (sizes, normal direction,
// the stream mask always carrying Position); version-1 data with a mask other than 27 turn custom
// streams on.
//
// Thread rules: main thread; geometry jobs read a copy of the settings block.
#include <cstdint>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/ParticleSystem/Rendering/ParticleRenderPreparation.h"
#include "Runtime/ParticleSystem/Rendering/ParticleRendererData.h"

class VertexFormat;
struct MessageData;

constexpr uint32_t kParticleRendererType = 7;
constexpr int16_t kParticleSystemRendererVersion = 2;

class ParticleSystemRenderer : public Renderer
{
    SK_DECLARE_OBJECT_CLASS(ParticleSystemRenderer, Renderer)
public:
    static constexpr int32_t kPersistentTypeID = ClassID::ParticleSystemRenderer;

    ParticleSystemRenderer(MemLabelId label, ObjectCreationMode mode);

    // Base, two material slots (particles, trails), then the mesh cache.
    void AwakeFromLoad(int32_t mode) override;
    // Base, then min size >= 0 (NaN -> 0), max >= min (NaN -> min), normal direction in [0, 1],
    // the stream mask with Position.
    void CheckConsistency() override;
    // The settings block, the meshes and the bounds to their defaults; the base part untouched.
    void Reset() override;
    void CleanupBeforeDestroy() override;

    // Stores the world bounds and queues the renderer for a scene update.
    void SetParticleWorldBounds(const AABB& bounds);
    const AABB& GetParticleWorldBounds() const { return m_ParticleWorldBounds; }

    void UpdateTransformInfo() override;
    // The node of the last preparation's draw state (AddParticleRenderNode).
    int32_t AddAsRenderNode(RenderNodeQueue& queue, const RenderNodeAddInfo& info) override;
    // What render preparation made for the draw.
    ParticleRendererDrawState& GetDrawState() { return m_DrawState; }
    const ParticleRendererDrawState& GetDrawState() const { return m_DrawState; }

    ParticleRendererData& GetData() { return m_Data; }
    const ParticleRendererData& GetData() const { return m_Data; }
    void SetMesh(int slot, PPtr<Mesh> mesh) { m_Meshes[slot] = mesh; }
    PPtr<Mesh> GetMesh(int slot) const { return m_Meshes[slot]; }
    // The custom stream mask (Position is always added).
    void SetVertexStreamMask(uint32_t mask) { m_Data.vertexStreamMask = int32_t(SanitizeParticleStreamMask(mask)); }

    // Resolves the four mesh references into cachedMeshes (packed to the front) and their
    // triangle lists.
    void CacheMeshes();
    // The triangle list of cached mesh n when its sub-mesh is a strip; empty otherwise.
    const dynamic_array<uint16_t>& GetMeshTriangleList(int n) const { return m_MeshTriangleLists[n]; }
    // Brings the vertex format, stride, texture-coordinate stream count and effective stream mask
    // up to date.
    void BuildParticleVertexFormat();
    const VertexFormat* GetVertexFormat() const { return m_VertexFormat; }

    // Also registers render preparation as the type-7 camera callback; CleanupClass removes it.
    static void InitializeClass();
    static void CleanupClass();

protected:
    ~ParticleSystemRenderer() override = default;

private:
    void OnMeshDeleted(MessageData& data);

    ParticleRendererData m_Data;
    MeshUserNode m_MeshUserNodes[4];
    dynamic_array<uint16_t> m_MeshTriangleLists[4];
    PPtr<Mesh> m_Meshes[4];
    AABB m_ParticleWorldBounds{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)};
    VertexFormat* m_VertexFormat = nullptr;
    ParticleRendererDrawState m_DrawState;
};

// Converts a triangle strip into a triangle list: degenerate triangles (two equal indices) are
// skipped, the odd strip positions have their first two indices swapped to keep one winding.
void ConvertParticleMeshStrip(const int* strip, size_t count, dynamic_array<uint16_t>& out);

void RegisterClass_ParticleSystemRenderer();
