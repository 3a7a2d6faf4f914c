/*
 * Computes bounced light between clusters on the CPU and writes the result as RGBM texels. SetData
 * comes first, because it sizes the per-cluster arrays that the buffer setters and Solve index.
 * The setters reduce texels to cluster means, Solve combines these with lights and environment,
 * and WriteOutput spreads cluster values over the output texels. Solved values are kept even
 * without a solution space; textures are written only when one exists and the change is large
 * enough. A write raises a flag that stays up until the output is committed.
 */
#include "Platform/GIKit/CpuSystem.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "Platform/GIKit/GpuTexture.h"
#include "Platform/GIKit/KitAllocator.h"

namespace gikit
{
bool operator==(const Guid& a, const Guid& b)
{
    return std::memcmp(a.bytes, b.bytes, sizeof(a.bytes)) == 0;
}
// Orders ids by their first differing byte, taken as unsigned, which gives a strict order
// consistent with the equality above.
bool operator<(const Guid& a, const Guid& b)
{
    return std::memcmp(a.bytes, b.bytes, sizeof(a.bytes)) < 0;
}

namespace
{
// Means of the mapped texels per cluster; stride is the floats per texel.
void AverageByCluster(const SystemSolveData& data, const float* texels, int stride, std::vector<float>& out)
{
    // Sums and counts are kept apart so that the division happens once per cluster. Two texels
    // with red 0.2 and 0.6 in one cluster give 0.4.
    std::vector<float> sums(size_t(data.clusterCount) * 3, 0.0f);
    std::vector<uint32_t> counts(data.clusterCount, 0);
    for (size_t t = 0; t < data.albedoTexelClusters.size(); ++t)
    {
        const int32_t cluster = data.albedoTexelClusters[t];
        // A negative id marks a texel that belongs to no cluster; it must be skipped before the id
        // is used as an index.
        if (cluster < 0)
            continue;
        // Three channels are read whatever the stride, so the alpha of RGBA input is ignored.
        for (int c = 0; c < 3; ++c)
            sums[size_t(cluster) * 3 + c] += texels[t * size_t(stride) + c];
        ++counts[size_t(cluster)];
    }
    // A cluster that no texel maps to gets 0 instead of a division by zero.
    for (uint32_t i = 0; i < data.clusterCount; ++i)
        for (int c = 0; c < 3; ++c)
            sums[size_t(i) * 3 + c] = counts[i] != 0 ? sums[size_t(i) * 3 + c] / float(counts[i]) : 0.0f;
    out = std::move(sums);
}
} // namespace

CpuSystem::CpuSystem(int32_t flags) : m_Flags(flags) {}

CpuSystem::~CpuSystem()
{
    ReleaseSolutionSpace();
}

// The object is gone after this call, so the caller must not touch it again.
void CpuSystem::Destroy()
{
    Delete(this, "CpuSystem this");
}

// Clearing the last written values makes the next solve write its output, and keeps Solve from
// comparing arrays of different sizes after the cluster count changes.
void CpuSystem::SetData(const Guid& id, SystemSolveData data)
{
    m_Id = id;
    m_Data = std::move(data);
    const size_t values = size_t(m_Data.clusterCount) * 3;
    m_Albedo.assign(values, 0.0f);
    m_Emission.assign(values, 0.0f);
    m_Radiance.assign(values, 0.0f);
    m_Irradiance.assign(values, 0.0f);
    m_Indirect.assign(values, 0.0f);
    m_LastWritten.clear();
}

bool CpuSystem::SetAlbedoBuffer(const float* rgba, uint64_t texelCount)
{
    // A null buffer is accepted only together with a count of 0 that matches the data. The
    // averaging loop then reads nothing and every cluster's albedo becomes 0.
    if (texelCount != m_Data.albedoTexelClusters.size() || (texelCount != 0 && rgba == nullptr))
        return false;
    AverageByCluster(m_Data, rgba, 4, m_Albedo);
    return true;
}

bool CpuSystem::SetEmissiveBuffer(const float* rgb, uint64_t texelCount)
{
    if (texelCount != m_Data.albedoTexelClusters.size() || (texelCount != 0 && rgb == nullptr))
        return false;
    AverageByCluster(m_Data, rgb, 3, m_Emission);
    return true;
}

void CpuSystem::AllocateSolutionSpace(IGpuTexture* const outputs[kOutputCount])
{
    // The textures held so far are released before the new pointers replace them, otherwise their
    // references would be lost.
    ReleaseSolutionSpace();
    for (int i = 0; i < kOutputCount; ++i)
        m_Outputs[i] = outputs[i];
    m_HasSolutionSpace = true;
    // New textures hold none of the earlier results, so the threshold test must not suppress the
    // first write to them.
    m_LastWritten.clear();
}

void CpuSystem::ReleaseSolutionSpace()
{
    for (IGpuTexture*& output : m_Outputs)
    {
        if (output != nullptr)
            output->Release();
        // Nulling the entry makes a repeated release harmless, as happens when the destructor
        // follows an explicit call.
        output = nullptr;
    }
    m_HasSolutionSpace = false;
}

// LightReach depends on these distances never rising from one entry to the next and on the last
// one being 0.
const float kLightFalloffDistances[kLightFalloffSamples] = {
    1.0f,  1.0f,      0.681385f, 0.534522f, 0.443203f, 0.377964f, 0.327327f,  0.285714f,
    0.25f, 0.218218f, 0.188982f, 0.161165f, 0.133631f, 0.104828f, 0.0714286f, 0.0f};

float LightReach(const Light& light, const float position[3], const float normal[3], float visibility)
{
    if (light.type == kLightTypeDirectional)
    {
        // The direction points away from the light, hence the minus sign. A normal of (0, 1, 0)
        // under a direction of (0, -1, 0) gives 1, and a visibility of 0.5 then gives a reach of
        // 0.5.
        const float facing = -(normal[0] * light.direction[0] + normal[1] * light.direction[1] +
                               normal[2] * light.direction[2]);
        return facing > 0.0f ? visibility * facing : 0.0f;
    }
    if (light.range <= 0.0f)
        return 0.0f;
    const float way[3] = {light.position[0] - position[0], light.position[1] - position[1],
                          light.position[2] - position[2]};
    const float distance = std::sqrt(way[0] * way[0] + way[1] * way[1] + way[2] * way[2]);
    const float t = distance / light.range;
    // A light exactly at the point has no direction and would cause a division by zero below, so
    // it contributes nothing.
    if (distance <= 0.0f || t >= 1.0f)
        return 0.0f;
    const float facing = (normal[0] * way[0] + normal[1] * way[1] + normal[2] * way[2]) / distance;
    if (facing <= 0.0f)
        return 0.0f;
    // The table's distances fall from 1 to 0: find the pair around t.
    float falloff = light.falloff[kLightFalloffSamples - 1];
    // For t = 0.6 the pair is 0.681385 and 0.534522, so k is 3 and w about 0.446: the result lies
    // 44.6% of the way from falloff[3] to falloff[2]. The first pair is 1 and 1, which a t below 1
    // never matches.
    for (int k = 1; k < kLightFalloffSamples; ++k)
    {
        const float far = kLightFalloffDistances[k - 1], near = kLightFalloffDistances[k];
        if (t <= far && t >= near)
        {
            const float span = far - near;
            const float w = span > 0.0f ? (t - near) / span : 0.0f;
            falloff = light.falloff[k] + (light.falloff[k - 1] - light.falloff[k]) * w;
            break;
        }
    }
    float cone = 1.0f;
    if (light.type == kLightTypeSpot)
    {
        // The cosine between the light's direction of travel and the way from the light to the point.
        const float along =
            -(light.direction[0] * way[0] + light.direction[1] * way[1] + light.direction[2] * way[2]) /
            distance;
        // The stored angles span the whole cone, so they are halved. A narrower angle has the
        // larger cosine, which is why inner is normally greater than outer.
        const float outer = std::cos(light.outerAngle * 0.5f), inner = std::cos(light.innerAngle * 0.5f);
        if (along <= outer)
            return 0.0f;
        // When the inner angle is not narrower than the outer one, the blend is skipped and the
        // cone has a hard edge. Otherwise x = 0.25 gives 0.0625 x 2.5 = 0.15625.
        if (along < inner && inner > outer)
        {
            const float x = (along - outer) / (inner - outer);
            cone = x * x * (3.0f - 2.0f * x);
        }
    }
    return facing * falloff * cone;
}

void CpuSystem::Solve(const std::vector<Light>& lights, const float* environment, const SolveSettings& settings)
{
    const uint32_t n = m_Data.clusterCount;
    std::vector<float> direct(size_t(n) * 3, 0.0f);
    std::vector<float> sky(size_t(n) * 3, 0.0f);
    for (uint32_t i = 0; i < n; ++i)
    {
        const float* normal = &m_Data.normals[size_t(i) * 3];
        const bool hasCentre = m_Data.positions.size() == size_t(n) * 3;
        for (const Light& light : lights)
        {
            if (light.type != kLightTypeDirectional && !hasCentre)
                continue;
            // Without centres only directional lights get here, and they do not read the position,
            // so the normal merely fills the argument.
            const float reach = LightReach(light, hasCentre ? &m_Data.positions[size_t(i) * 3] : normal,
                                           normal, m_Data.lightVisibility[i]);
            if (reach <= 0.0f)
                continue;
            for (int c = 0; c < 3; ++c)
                direct[size_t(i) * 3 + c] += light.colour[c] * reach;
        }
        if (environment != nullptr)
            for (int c = 0; c < 3; ++c)
                sky[size_t(i) * 3 + c] = m_Data.skyVisibility[i] * environment[c];
    }

    std::vector<float> radiance(size_t(n) * 3);
    for (size_t k = 0; k < radiance.size(); ++k)
        radiance[k] = m_Emission[k] + m_Albedo[k] * (direct[k] + sky[k]);
    std::vector<float> gathered(size_t(n) * 3, 0.0f);
    // Row i of the form factors holds what cluster i receives from each cluster j. The result is
    // cleared first because the same array serves every pass.
    auto gather = [&](const std::vector<float>& from) {
        std::fill(gathered.begin(), gathered.end(), 0.0f);
        for (uint32_t i = 0; i < n; ++i)
            for (uint32_t j = 0; j < n; ++j)
            {
                const float f = m_Data.formFactors[size_t(i) * n + j];
                if (f == 0.0f)
                    continue;
                for (int c = 0; c < 3; ++c)
                    gathered[size_t(i) * 3 + c] += f * from[size_t(j) * 3 + c];
            }
    };
    // Each pass reads the complete radiance of the pass before. With one cluster, form factor 0.5,
    // albedo 0.5, direct light 1 and scale 1, radiance goes from 0.5 to 0.5 x (1 + 0.25) = 0.625.
    for (int32_t iteration = 0; iteration < settings.bounceIterations; ++iteration)
    {
        gather(radiance);
        for (size_t k = 0; k < radiance.size(); ++k)
            radiance[k] = m_Emission[k] + m_Albedo[k] * (direct[k] + sky[k] + settings.bounceScale * gathered[k]);
    }
    // Gathers once more so that the irradiance matches the final radiance. Even with 0 iterations
    // the output therefore contains one bounce.
    gather(radiance);
    for (size_t k = 0; k < radiance.size(); ++k)
    {
        const float bounce = settings.bounceScale * gathered[k];
        m_Irradiance[k] = direct[k] + sky[k] + bounce;
        m_Indirect[k] = settings.indirectOutputScale * (sky[k] + bounce);
    }
    m_Radiance = std::move(radiance);
    ++m_SolveCount;

    if (!m_HasSolutionSpace)
        return;
    // The comparison is with the last written values, not the last solved ones, so slow drift adds
    // up: at a threshold of 0.1, steps of 0.04 cause a write on the third solve. A threshold of 0
    // writes every time.
    if (!m_LastWritten.empty())
    {
        float largest = 0.0f;
        for (size_t k = 0; k < m_Irradiance.size(); ++k)
            largest = std::max(largest, std::fabs(m_Irradiance[k] - m_LastWritten[k]));
        if (largest <= settings.temporalCoherenceThreshold && settings.temporalCoherenceThreshold > 0.0f)
            return;
    }
    WriteOutput(0, m_Indirect);
    WriteOutput(1, m_Irradiance);
    m_LastWritten = m_Irradiance;
    m_NewOutput = true;
}

void CpuSystem::WriteOutput(int index, const std::vector<float>& values)
{
    IGpuTexture* texture = m_Outputs[index];
    IGpuTextureUpdater* updater = texture != nullptr ? texture->GetTextureUpdater() : nullptr;
    if (updater == nullptr || !updater->IsType(kTextureTypeRGBM))
        return;
    uint8_t* pixels = updater->GetPixelPointer();
    // No atlas entry: nothing may be written.
    if (pixels == nullptr)
        return;
    // Clipping to the smaller of texture and data keeps both the pixel writes and the cluster
    // lookups in range.
    const int32_t width = std::min(updater->GetWidth(), m_Data.outputWidth);
    const int32_t height = std::min(updater->GetHeight(), m_Data.outputHeight);
    const int32_t pitch = updater->GetRowPitch();
    updater->BeginUpdate();
    for (int32_t y = 0; y < height; ++y)
    {
        uint8_t* row = pixels + size_t(y) * size_t(pitch);
        for (int32_t x = 0; x < width; ++x)
        {
            // The lookup steps by the data's full width even when the texture is narrower, while
            // the pixel rows step by the texture's own pitch in bytes.
            const int32_t cluster = m_Data.outputTexelClusters[size_t(y) * size_t(m_Data.outputWidth) + size_t(x)];
            // Texels without a cluster keep whatever the texture held before.
            if (cluster < 0)
                continue;
            EncodeRGBM(&values[size_t(cluster) * 3], row + size_t(x) * 4);
        }
    }
    updater->EndUpdate();
}

void CpuSystem::OnOutputWritten()
{
    if (HasNewOutput() == 1)
        CommitOutput();
}
} // namespace gikit
