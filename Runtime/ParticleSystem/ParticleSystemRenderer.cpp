/*
 * Keeps a particle renderer's settings in m_Data and derives from them the mesh cache and the
 * vertex format. Transfer reads or writes the settings and ends in CheckConsistency; AwakeFromLoad
 * then packs the usable meshes into the front of the cache. The cache holds raw pointers, so each
 * cached mesh gets a user node, and a deletion message makes OnMeshDeleted drop them all.
 * BuildParticleVertexFormat looks at the first cached mesh, so its result in mesh mode depends on
 * CacheMeshes having run. Class start-up and clean-up register and remove the per-camera
 * preparation callback.
 */
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include <algorithm>
#include <cmath>
#include <vector>
#include "Runtime/Geometry/SharedMeshData.h"
#include "Runtime/GfxDevice/VertexFormat.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Utilities/EngineCallbacks.h"

namespace
{
constexpr uint32_t kPivotMetaFlags = 0x200000;
} // namespace

// One user node and one triangle list per mesh slot; every node points back to this renderer.
ParticleSystemRenderer::ParticleSystemRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(label, mode, kParticleRendererType),
      m_MeshUserNodes{MeshUserNode(this), MeshUserNode(this), MeshUserNode(this), MeshUserNode(this)},
      m_MeshTriangleLists{dynamic_array<uint16_t>(kMemDynamicArray), dynamic_array<uint16_t>(kMemDynamicArray),
                          dynamic_array<uint16_t>(kMemDynamicArray), dynamic_array<uint16_t>(kMemDynamicArray)}
{
    // Particles cast and receive no shadows and use no reflection probes.
    SetCastShadows(0);
    SetReceiveShadows(false);
    SetReflectionProbeUsage(0);
}

void ParticleSystemRenderer::CleanupBeforeDestroy()
{
    // The nodes point at this object, so they leave the meshes' user lists while it is still
    // alive.
    for (MeshUserNode& node : m_MeshUserNodes)
        node.Unlink();
    for (Mesh*& mesh : m_Data.cachedMeshes)
        mesh = nullptr;
    Super::CleanupBeforeDestroy();
}

void ParticleSystemRenderer::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    // At least two material slots exist after loading; a larger count is left alone.
    if (GetMaterialCount() <= 1)
        SetMaterialCount(2);
    CacheMeshes();
}

void ParticleSystemRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    // Comparisons written so that NaN fails them.
    if (!(m_Data.minParticleSize > 0.0f))
        m_Data.minParticleSize = 0.0f;
    // Tested after the minimum is settled, because it is the lower limit here: a minimum of 0.5
    // with a maximum of 0.2 gives 0.5 for both. A NaN maximum also becomes the minimum.
    if (!(m_Data.maxParticleSize >= m_Data.minParticleSize))
        m_Data.maxParticleSize = m_Data.minParticleSize;
    if (!(m_Data.normalDirection >= 0.0f))
        m_Data.normalDirection = 0.0f;
    else if (m_Data.normalDirection > 1.0f)
        m_Data.normalDirection = 1.0f;
    m_Data.vertexStreamMask = int32_t(SanitizeParticleStreamMask(uint32_t(m_Data.vertexStreamMask)));
}

// Returns the settings to their defaults and empties the mesh references. The user nodes stay
// linked, so a deletion message still clears the raw pointers kept below.
void ParticleSystemRenderer::Reset()
{
    Mesh* cached[4];
    std::copy(std::begin(m_Data.cachedMeshes), std::end(m_Data.cachedMeshes), cached);
    const uint16_t texCoords = m_Data.texCoordStreamCount;
    m_Data = ParticleRendererData();
    // The caches stay until the next AwakeFromLoad and preparation rebuild them.
    std::copy(cached, cached + 4, m_Data.cachedMeshes);
    m_Data.texCoordStreamCount = texCoords;
    for (PPtr<Mesh>& mesh : m_Meshes)
        mesh = PPtr<Mesh>();
    m_ParticleWorldBounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
}

// Turns a triangle strip into a list, dropping triangles that repeat an index. The strip 0 1 2 3
// gives 0 1 2 and 2 1 3. Fewer than three indices give an empty list.
void ConvertParticleMeshStrip(const int* strip, size_t count, dynamic_array<uint16_t>& out)
{
    size_t triangles = 0;
    // Counts first, so that the list gets its exact size. This test and the one in the second loop
    // must agree, since the resize leaves the elements unset. Writing k + 2 < count avoids the
    // unsigned wrap of count - 2 on short strips.
    for (size_t k = 0; k + 2 < count; ++k)
        if (strip[k] != strip[k + 1] && strip[k + 1] != strip[k + 2] && strip[k] != strip[k + 2])
            ++triangles;
    out.resize_uninitialized(triangles * 3);
    size_t written = 0;
    for (size_t k = 0; k + 2 < count; ++k)
    {
        const int a = strip[k], b = strip[k + 1], c = strip[k + 2];
        if (a == b || b == c || a == c)
            continue;
        // Every second strip triangle has reversed winding, so its first two indices are swapped.
        // Parity follows the strip position, not the number of triangles written: in 0 1 2 2 3 4
        // the last triangle is at k = 3 and becomes 3 2 4, although only one was written before
        // it.
        const bool odd = (k & 1) != 0;
        out[written++] = uint16_t(odd ? b : a);
        out[written++] = uint16_t(odd ? a : b);
        out[written++] = uint16_t(c);
    }
}

// Packs the usable meshes into the first n cache slots, in order. With slots empty, A, a mesh of
// two submeshes, C, the cache becomes A, C, null, null. A mesh referenced twice takes two slots,
// each with its own node.
void ParticleSystemRenderer::CacheMeshes()
{
    m_Data.maxMeshExtent = 0.0f;
    for (Mesh*& mesh : m_Data.cachedMeshes)
        mesh = nullptr;
    int n = 0;
    for (int j = 0; j < 4; ++j)
    {
        Mesh* mesh = m_Meshes[j];
        if (mesh == nullptr || mesh->GetSubMeshCount() != 1)
        {
            if (j >= n)
            {
                // n never exceeds j, so this slot has not been filled by an earlier mesh and can
                // be emptied.
                m_MeshUserNodes[j].Unlink();
                m_MeshTriangleLists[j].clear();
            }
            continue;
        }
        m_Data.cachedMeshes[n] = mesh;
        if (mesh->GetSubMesh(0).topology == kMeshTopologyTriangleStrip)
        {
            std::vector<int> strip;
            mesh->GetIndices(strip, 0);
            ConvertParticleMeshStrip(strip.data(), strip.size(), m_MeshTriangleLists[n]);
        }
        else
        {
            // Only strips need a converted copy; for other topologies the list is emptied and its
            // memory released.
            m_MeshTriangleLists[n].clear();
            m_MeshTriangleLists[n].shrink_to_fit();
        }
        // The mesh moves down to slot n, so the node of slot j must not stay linked to whatever it
        // followed before.
        if (j != n)
            m_MeshUserNodes[j].Unlink();
        mesh->AddObjectUser(m_MeshUserNodes[n]);
        // The largest length of an extent vector among the cached meshes: extents of (1, 2, 2)
        // count as 3. Without a usable mesh it stays 0.
        m_Data.maxMeshExtent = std::max(m_Data.maxMeshExtent, Magnitude(mesh->GetLocalAABB().GetExtent()));
        ++n;
    }
}

// Triangle lists and maxMeshExtent keep their old values until CacheMeshes runs again.
void ParticleSystemRenderer::OnMeshDeleted(MessageData&)
{
    // The message does not name the mesh: every cached mesh is dropped, so that no preparation
    // touches the freed one; the next AwakeFromLoad caches the living ones again.
    for (int j = 0; j < 4; ++j)
    {
        m_Data.cachedMeshes[j] = nullptr;
        m_MeshUserNodes[j].Unlink();
    }
}

void ParticleSystemRenderer::BuildParticleVertexFormat()
{
    const bool custom = m_Data.useCustomVertexStreams;
    // Mesh mode without custom streams never takes the early return: its layout follows the
    // channels of the first cached mesh, which can change while the settings stay the same.
    const bool meshDefault = !custom && m_Data.renderMode == kParticleRenderMesh;
    if (m_VertexFormat != nullptr && m_Data.vertexStreamMask == m_Data.effectiveStreamMask && !meshDefault &&
        custom == m_Data.lastUseCustomVertexStreams)
        return;
    m_Data.lastUseCustomVertexStreams = custom;
    const Mesh* mesh = m_Data.cachedMeshes[0];
    uint32_t mask;
    if (custom)
        mask = SanitizeParticleStreamMask(uint32_t(m_Data.vertexStreamMask));
    else if (m_Data.renderMode == kParticleRenderMesh)
    {
        // Normals and tangents are added only if the mesh has them; without a cached mesh,
        // position and colour remain.
        mask = kParticleStreamPosition | kParticleStreamColor;
        if (mesh != nullptr && mesh->HasChannel(kVertexChannelNormal))
            mask |= kParticleStreamNormal;
        if (mesh != nullptr && mesh->HasChannel(kVertexChannelTangent))
            mask |= kParticleStreamTangent;
    }
    else
        mask = kParticleDefaultStreamMask;
    m_Data.effectiveStreamMask = int32_t(mask);

    uint32_t stride = 0, texCoords = 0;
    ChannelInfoArray layout = BuildParticleChannelLayout(mask, stride, texCoords);
    if (meshDefault && mesh != nullptr)
    {
        // The highest channel present decides the count, so a mesh with only sets 0 and 2 still
        // declares three.
        for (int channel = 0; channel < 4; ++channel)
            if (mesh->HasChannel(kVertexChannelTexCoord0 + channel))
                texCoords = std::max<uint32_t>(texCoords, uint32_t(channel) + 1);
        const uint32_t c = texCoords;
        // A set takes two floats, 8 bytes, except the second, which has four and takes 16. Three
        // sets add 8 + 16 + 8 = 32 bytes. The loop below must declare the same dimensions.
        stride += 8 * c + (c >= 2 ? 8 : 0);
        for (uint32_t k = 0; k < c; ++k)
        {
            ChannelInfo& info = layout.channels[kVertexChannelTexCoord0 + k];
            info.stream = 0;
            info.format = kVertexFormatFloat;
            info.dimension = k == 1 ? 4 : 2;
        }
        // Offsets again in channel order over the declared channels.
        uint32_t offset = 0;
        for (ChannelInfo& info : layout.channels)
        {
            // Dimension 0 marks a channel that is not declared; it takes no space.
            if (info.dimension == 0)
                continue;
            info.offset = uint8_t(offset);
            offset += GetVertexFormatSize(info.format) * info.dimension;
        }
    }
    m_Data.vertexStride = uint16_t(stride);
    m_Data.texCoordStreamCount = uint16_t(texCoords);
    m_VertexFormat = GetVertexFormatCache().GetVertexFormat(layout);
}

void ParticleSystemRenderer::SetParticleWorldBounds(const AABB& bounds)
{
    // Kept apart from m_WorldAABB so that UpdateTransformInfo can put the bounds back.
    m_ParticleWorldBounds = bounds;
    m_WorldAABB = bounds;
    SetBoundsDirty();
}

void ParticleSystemRenderer::UpdateTransformInfo()
{
    Renderer::UpdateTransformInfo();
    // Assigned after the base call, so the particle bounds win over whatever it computed from the
    // transform.
    m_WorldAABB = m_ParticleWorldBounds;
}

int32_t ParticleSystemRenderer::AddAsRenderNode(RenderNodeQueue& queue, const RenderNodeAddInfo& info)
{
    return AddParticleRenderNode(*this, queue, info);
}

void ParticleSystemRenderer::CleanupClass()
{
    // Must name the same function that InitializeClass registered.
    EngineCallbacks::Get().rendererTypeVisible[kParticleRendererType].Unregister(&PrepareParticleRenderersForCamera);
}

void ParticleSystemRenderer::InitializeClass()
{
    EngineCallbacks::Get().rendererTypeVisible[kParticleRendererType].Register(&PrepareParticleRenderersForCamera);
    // Mesh deletion messages reach OnMeshDeleted through this registration; the user nodes linked
    // in CacheMeshes select which renderers are told.
    GetMessageHandler().RegisterMessageCallback(
        *GetTypeStatic(), kOnDidModifyMeshDelete,
        &MessageMemberCallback<ParticleSystemRenderer, &ParticleSystemRenderer::OnMeshDeleted>,
        kOnDidModifyMeshDelete.parameterType);
}

template <class TransferFunction> void ParticleSystemRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kParticleSystemRendererVersion);
    transfer.Transfer(m_Data.renderMode, "m_RenderMode");
    transfer.Transfer(m_Data.sortMode, "m_SortMode");
    transfer.Transfer(m_Data.minParticleSize, "m_MinParticleSize");
    transfer.Transfer(m_Data.maxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_Data.cameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_Data.velocityScale, "m_VelocityScale");
    transfer.Transfer(m_Data.lengthScale, "m_LengthScale");
    transfer.Transfer(m_Data.sortingFudge, "m_SortingFudge");
    transfer.Transfer(m_Data.normalDirection, "m_NormalDirection");
    transfer.Transfer(m_Data.renderAlignment, "m_RenderAlignment");
    transfer.Transfer(m_Data.pivot, "m_Pivot", kPivotMetaFlags);
    transfer.Transfer(m_Data.useCustomVertexStreams, "m_UseCustomVertexStreams");
    transfer.Align();
    transfer.Transfer(m_Data.vertexStreamMask, "m_VertexStreamMask");
    transfer.Transfer(m_Meshes[0], "m_Mesh");
    transfer.Transfer(m_Meshes[1], "m_Mesh1");
    transfer.Transfer(m_Meshes[2], "m_Mesh2");
    transfer.Transfer(m_Meshes[3], "m_Mesh3");
    if constexpr (TransferFunction::IsConvertingReader())
    {
        // Data of version 1 or older with a mask other than the default turns custom streams on;
        // otherwise BuildParticleVertexFormat would ignore that mask. The test sees the mask as
        // stored, before CheckConsistency sanitizes it.
        if (transfer.IsStoredVersionAtMost(1) && m_Data.vertexStreamMask != int32_t(kParticleDefaultStreamMask))
            m_Data.useCustomVertexStreams = true;
    }
    // Outside the reader branch, so every kind of transfer, writing included, leaves the settings
    // within their limits.
    CheckConsistency();
}

SK_IMPLEMENT_OBJECT_SERIALIZE(ParticleSystemRenderer)

void RegisterClass_ParticleSystemRenderer()
{
    TypeRegistrationDesc desc = DescribeObjectClass<ParticleSystemRenderer>(
        ClassID::ParticleSystemRenderer, false, {&ParticleSystemRenderer::InitializeClass, nullptr, &ParticleSystemRenderer::CleanupClass});
    // Both classes sit outside the base component's namespace.
    desc.init.classNamespace = "";
    desc.init.registrationFlag = true;
    GetTypeManager().RegisterType(desc);
}
