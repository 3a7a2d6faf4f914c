#pragma once
// A probe set of the kit's solver: light probes that project the radiance of one system's
// clusters and the environment onto order-2 spherical harmonics (9 coefficients per colour
// channel) with precomputed weights. Its "rpc" payload, little-endian:
//
//   uint32 coefficients per channel (9), uint32 probe count, uint32 cluster count, 16 bytes: the
//   id of the system whose clusters the weights address, then per probe and coefficient one weight
//   per cluster followed by the environment's weight (probes x 9 x (clusters + 1) floats).
//
// A probe's output is 27 floats: the 9 coefficients of red, then of green, then of blue;
//   out[channel x 9 + k] = sum_c weight[p][k][c] x radiance_c[channel] + weight[p][k][env] x env[channel].
//
// Thread rules: like CpuSystem (changed by its manager's commands, read after a flush).
#include <cstdint>
#include <vector>
#include "Platform/GIKit/CpuSystem.h"
#include "Platform/GIKit/GIKit.h"

namespace gikit
{
constexpr uint32_t kProbeCoefficients = 9;
constexpr uint32_t kProbeOutputFloats = 27;

struct ProbeSetSolveData
{
    uint32_t probeCount = 0;
    uint32_t clusterCount = 0;
    Guid system;
    // probeCount x 9 x (clusterCount + 1).
    std::vector<float> weights;
};

// False (after a message) when the payload is malformed or its sizes exceed it.
bool ParseProbeSetSolveData(const RadProbeSetCore& core, ProbeSetSolveData& out);
std::vector<uint8_t> EncodeRadProbeSetCore(const ProbeSetSolveData& data);

class ProbeSet
{
public:
    void SetData(const Guid& id, ProbeSetSolveData data);
    const Guid& GetId() const { return m_Id; }
    const ProbeSetSolveData& GetData() const { return m_Data; }
    // Projects the system's last solve (null or a cluster count that differs: clusters count as
    // black) and the environment (null: black).
    void Solve(const CpuSystem* system, const float* environment);
    // 27 floats per probe.
    const std::vector<float>& GetOutput() const { return m_Output; }

private:
    Guid m_Id;
    ProbeSetSolveData m_Data;
    std::vector<float> m_Output;
};
} // namespace gikit
