/*
 * Reads and writes the weights of a set of light probes and applies them to a solved system.
 * Parsing fills a ProbeSetSolveData, SetData hands it to a ProbeSet and sizes the output, and
 * Solve then overwrites that output from the system's cluster radiance and the environment. The
 * row layout, one weight per cluster and then the environment's, is shared by parser, encoder and
 * Solve, so a change to it has to be made in all of them.
 */
#include "Platform/GIKit/ProbeSet.h"
#include <cstring>
#include <string>

namespace gikit
{
namespace
{
uint32_t ProbeLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void ProbePut32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}
constexpr uint64_t kProbeHeaderBytes = 12 + 16;
} // namespace

bool ParseProbeSetSolveData(const RadProbeSetCore& core, ProbeSetSolveData& out)
{
    const std::vector<uint8_t>& bytes = core.payload;
    if (bytes.size() < kProbeHeaderBytes)
    {
        Message("RadProbeSetCore: corrupt data (short header)");
        return false;
    }
    const uint32_t coefficients = ProbeLE32(bytes.data());
    // Filled locally and moved to out at the end, so a refused payload leaves the caller's data as
    // it was.
    ProbeSetSolveData data;
    data.probeCount = ProbeLE32(bytes.data() + 4);
    data.clusterCount = ProbeLE32(bytes.data() + 8);
    std::memcpy(data.system.bytes, bytes.data() + 12, 16);
    if (coefficients != kProbeCoefficients)
    {
        Message("RadProbeSetCore: invalid data format (coefficient count " + std::to_string(coefficients) + ")");
        return false;
    }
    // 64-bit product against the floats present, before anything is allocated.
    const uint64_t floats = uint64_t(data.probeCount) * kProbeCoefficients * (uint64_t(data.clusterCount) + 1);
    if (floats > (bytes.size() - kProbeHeaderBytes) / 4)
    {
        Message("RadProbeSetCore: corrupt data (weights exceed the section)");
        return false;
    }
    data.weights.resize(size_t(floats));
    // The float bits are copied as they stand, which relies on a little-endian host, while the
    // encoder writes byte by byte.
    if (floats != 0)
        std::memcpy(data.weights.data(), bytes.data() + kProbeHeaderBytes, size_t(floats) * 4);
    out = std::move(data);
    return true;
}

std::vector<uint8_t> EncodeRadProbeSetCore(const ProbeSetSolveData& data)
{
    std::vector<uint8_t> payload;
    ProbePut32(payload, kProbeCoefficients);
    ProbePut32(payload, data.probeCount);
    ProbePut32(payload, data.clusterCount);
    payload.insert(payload.end(), data.system.bytes, data.system.bytes + 16);
    for (float weight : data.weights)
    {
        uint32_t raw = 0;
        std::memcpy(&raw, &weight, 4);
        ProbePut32(payload, raw);
    }
    return EncodeSection(kTagRadProbeSetCore, payload);
}

void ProbeSet::SetData(const Guid& id, ProbeSetSolveData data)
{
    m_Id = id;
    m_Data = std::move(data);
    // Zeroed here so that GetOutput has its full size, all black, before the first Solve.
    m_Output.assign(size_t(m_Data.probeCount) * kProbeOutputFloats, 0.0f);
}

void ProbeSet::Solve(const CpuSystem* system, const float* environment)
{
    const uint32_t clusters = m_Data.clusterCount;
    // The loops below index clusters by the weights' own count, so a system with another count is
    // left out rather than read with the wrong rows.
    const bool useSystem = system != nullptr && system->GetData().clusterCount == clusters;
    const size_t stride = size_t(clusters) + 1;
    for (uint32_t p = 0; p < m_Data.probeCount; ++p)
    {
        float* out = &m_Output[size_t(p) * kProbeOutputFloats];
        for (uint32_t k = 0; k < kProbeCoefficients; ++k)
        {
            // With 2 clusters the stride is 3, so coefficient 4 of probe 1 starts at (9 + 4) x 3 =
            // 39: w[0] and w[1] belong to the clusters, w[2] to the environment.
            const float* w = &m_Data.weights[(size_t(p) * kProbeCoefficients + k) * stride];
            float sum[3] = {0.0f, 0.0f, 0.0f};
            if (useSystem)
                for (uint32_t c = 0; c < clusters; ++c)
                    for (int ch = 0; ch < 3; ++ch)
                        sum[ch] += w[c] * system->ClusterRadiance(c)[ch];
            if (environment != nullptr)
                for (int ch = 0; ch < 3; ++ch)
                    sum[ch] += w[clusters] * environment[ch];
            // Channels are the outer index of the output: coefficient 4 of blue lands at 2 x 9 + 4
            // = 22.
            for (int ch = 0; ch < 3; ++ch)
                out[ch * kProbeCoefficients + k] = sum[ch];
        }
    }
}
} // namespace gikit
