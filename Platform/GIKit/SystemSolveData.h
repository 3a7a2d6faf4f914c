#pragma once
// What the kit's solver needs of one system, taken apart from its sections:
//
//   "iws" input workspace   uint32 cluster count, then per cluster its unit normal (3 floats),
//                           then optionally per cluster its centre (3 floats; data without the
//                           centres is read with none, and spot and point lights then reach none
//                           of its clusters)
//   "vis" visibility        uint32 cluster count, per cluster its sky visibility and its light
//                           visibility (2 floats, 0..1), then count x count form factors (float,
//                           row i: the share of cluster j's radiance that reaches cluster i)
//   "rsc" radiosity core    int32 albedo width and height, int32 output width and height, then
//                           one int32 cluster id per output texel, rows from the top (-1: none)
//   "caw" material data     uint32 albedo texel count (albedo width x height), then one int32
//                           cluster id per albedo texel (-1: none)
//
// All little-endian. Every count is checked against the bytes the section holds and against the
// other sections (the same cluster count everywhere, ids below it, texel counts equal to the
// sizes) before anything is allocated; a mismatch is refused with a kit message naming the
// section and the parse returns false.
#include <cstdint>
#include <vector>
#include "Platform/GIKit/GIKit.h"

namespace gikit
{
struct SystemSolveData
{
    uint32_t clusterCount = 0;
    // 3 floats per cluster.
    std::vector<float> normals;
    // 3 floats per cluster, or empty.
    std::vector<float> positions;
    std::vector<float> skyVisibility;
    std::vector<float> lightVisibility;
    // clusterCount x clusterCount, row-major.
    std::vector<float> formFactors;
    int32_t albedoWidth = 0;
    int32_t albedoHeight = 0;
    int32_t outputWidth = 0;
    int32_t outputHeight = 0;
    std::vector<int32_t> outputTexelClusters;
    std::vector<int32_t> albedoTexelClusters;
};

// Parses the four payloads; the visibility block is the kit section that follows the engine's
// length prefix. False (after a message) when any of them is malformed or they disagree.
bool ParseSystemSolveData(const InputWorkspace& workspace, const void* visibilityBlock, uint64_t visibilityLength,
                          const RadSystemCore& core, const ClusterAlbedoWorkspaceMaterialData& materialData,
                          SystemSolveData& out);

// The section bytes (header and payload) of a description, for the data builder and fixtures.
// The visibility bytes are the kit section only (callers add the engine's length prefix).
std::vector<uint8_t> EncodeInputWorkspace(const SystemSolveData& data);
std::vector<uint8_t> EncodeVisibility(const SystemSolveData& data);
std::vector<uint8_t> EncodeRadSystemCore(const SystemSolveData& data);
std::vector<uint8_t> EncodeClusterMaterialData(const SystemSolveData& data);
} // namespace gikit
