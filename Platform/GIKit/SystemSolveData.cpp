/*
 * Converts a system's solver data to and from four section payloads. The parser reads the input
 * workspace first, because its cluster count is what the visibility block and the cluster ids of
 * both texel maps are checked against; the albedo size read from the system core is likewise
 * needed to check the material data. Each encoder writes its fields in the order the parser reads
 * them, so the two sides must change together. Parsing works on a local object, and the caller's
 * data is replaced only once every check has passed.
 */
#include "Platform/GIKit/SystemSolveData.h"
#include <cstring>
#include <string>

namespace gikit
{
namespace
{
// A bounds-checked little-endian cursor over one payload.
class PayloadCursor
{
public:
    PayloadCursor(const uint8_t* data, uint64_t size) : m_Data(data), m_Size(size) {}
    // Cannot wrap below zero, because the reads advance the offset only after checking that the
    // bytes are there.
    uint64_t Left() const { return m_Size - m_Offset; }
    // On failure neither the value nor the offset changes.
    bool U32(uint32_t& value)
    {
        if (Left() < 4)
            return false;
        const uint8_t* p = m_Data + m_Offset;
        value = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        m_Offset += 4;
        return true;
    }
    bool I32(int32_t& value)
    {
        uint32_t raw = 0;
        if (!U32(raw))
            return false;
        value = int32_t(raw);
        return true;
    }
    bool F32(float& value)
    {
        uint32_t raw = 0;
        if (!U32(raw))
            return false;
        std::memcpy(&value, &raw, 4);
        return true;
    }
    // Reads count 32-bit values after checking that they are all there.
    template <class T> bool Array(std::vector<T>& out, uint64_t count)
    {
        static_assert(sizeof(T) == 4, "32-bit elements");
        // Dividing what is left, rather than multiplying count by 4, keeps a huge count from
        // overflowing past the check.
        if (count > Left() / 4)
            return false;
        out.resize(size_t(count));
        if (count != 0)
            std::memcpy(out.data(), m_Data + m_Offset, size_t(count) * 4);
        m_Offset += count * 4;
        return true;
    }

private:
    const uint8_t* m_Data;
    uint64_t m_Size;
    uint64_t m_Offset = 0;
};

// Returns false so that a caller can report and leave in one statement.
bool Refuse(const char* section, const char* why)
{
    Message(std::string(section) + ": corrupt data (" + why + ")");
    return false;
}

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}
void PutF32(std::vector<uint8_t>& out, float value)
{
    uint32_t raw = 0;
    std::memcpy(&raw, &value, 4);
    PutU32(out, raw);
}
// Copies the bit pattern, so floats and integers share one path; T must be 4 bytes wide.
template <class T> void PutArray(std::vector<uint8_t>& out, const std::vector<T>& values)
{
    for (const T& value : values)
    {
        uint32_t raw = 0;
        std::memcpy(&raw, &value, 4);
        PutU32(out, raw);
    }
}

// Accepts -1 as well as real ids: with 3 clusters, -1 and 2 pass while -2 and 3 fail. The sign is
// tested before the cast, which would turn a negative id into a large one.
bool ClusterIdsValid(const std::vector<int32_t>& ids, uint32_t clusterCount)
{
    for (int32_t id : ids)
        if (id < -1 || (id >= 0 && uint32_t(id) >= clusterCount))
            return false;
    return true;
}
} // namespace

bool ParseSystemSolveData(const InputWorkspace& workspace, const void* visibilityBlock, uint64_t visibilityLength,
                          const RadSystemCore& core, const ClusterAlbedoWorkspaceMaterialData& materialData,
                          SystemSolveData& out)
{
    SystemSolveData data;
    PayloadCursor iws(workspace.payload.data(), workspace.payload.size());
    // The count must be read first, as Left() is then what remains for the normals. This check is
    // also why the result of the next Array call can be ignored.
    if (!iws.U32(data.clusterCount) || uint64_t(data.clusterCount) * 3 > iws.Left() / 4)
        return Refuse("InputWorkspace", "cluster count exceeds the section");
    iws.Array(data.normals, uint64_t(data.clusterCount) * 3);
    // The centres are optional: a payload that ends after the normals leaves positions empty, but
    // one that goes on must hold them all.
    if (iws.Left() != 0 && !iws.Array(data.positions, uint64_t(data.clusterCount) * 3))
        return Refuse("InputWorkspace", "cluster centres exceed the section");

    // This block comes with its section header in front, unlike the other three payloads. The
    // length test keeps the subtraction below from wrapping.
    if (visibilityBlock == nullptr || visibilityLength < kSectionHeaderSize)
        return Refuse("VisibilityData", "no block");
    PayloadCursor vis(static_cast<const uint8_t*>(visibilityBlock) + kSectionHeaderSize,
                      visibilityLength - kSectionHeaderSize);
    uint32_t visClusters = 0;
    if (!vis.U32(visClusters) || visClusters != data.clusterCount)
        return Refuse("VisibilityData", "cluster count differs from the input workspace");
    // Widened to 64 bits for the sum below, which even at the largest 32-bit count is 2^64 - 1 and
    // so cannot wrap.
    const uint64_t n = data.clusterCount;
    // Per-cluster pairs and the n x n matrix, checked in 64 bits before any allocation.
    if (n * 2 + n * n > vis.Left() / 4)
        return Refuse("VisibilityData", "form factors exceed the section");
    data.skyVisibility.resize(size_t(n));
    data.lightVisibility.resize(size_t(n));
    for (uint64_t i = 0; i < n; ++i)
    {
        vis.F32(data.skyVisibility[size_t(i)]);
        vis.F32(data.lightVisibility[size_t(i)]);
    }
    // The space for the matrix was checked above together with the pairs, so this read cannot fall
    // short.
    vis.Array(data.formFactors, n * n);

    PayloadCursor rsc(core.payload.data(), core.payload.size());
    if (!rsc.I32(data.albedoWidth) || !rsc.I32(data.albedoHeight) || !rsc.I32(data.outputWidth) ||
        !rsc.I32(data.outputHeight))
        return Refuse("RadSystemCore", "short sizes");
    // Has to come before the sizes are multiplied as unsigned values: -1 x -1 would wrap round to
    // a plausible count of 1.
    if (data.albedoWidth < 0 || data.albedoHeight < 0 || data.outputWidth < 0 || data.outputHeight < 0)
        return Refuse("RadSystemCore", "negative size");
    if (!rsc.Array(data.outputTexelClusters, uint64_t(data.outputWidth) * uint64_t(data.outputHeight)))
        return Refuse("RadSystemCore", "output texels exceed the section");
    if (!ClusterIdsValid(data.outputTexelClusters, data.clusterCount))
        return Refuse("RadSystemCore", "cluster id out of range");

    PayloadCursor caw(materialData.payload.data(), materialData.payload.size());
    uint32_t albedoTexels = 0;
    if (!caw.U32(albedoTexels) || uint64_t(albedoTexels) != uint64_t(data.albedoWidth) * uint64_t(data.albedoHeight))
        return Refuse("ClusterAlbedoWorkspaceMaterialData", "texel count differs from the albedo size");
    if (!caw.Array(data.albedoTexelClusters, albedoTexels))
        return Refuse("ClusterAlbedoWorkspaceMaterialData", "texels exceed the section");
    if (!ClusterIdsValid(data.albedoTexelClusters, data.clusterCount))
        return Refuse("ClusterAlbedoWorkspaceMaterialData", "cluster id out of range");
    out = std::move(data);
    return true;
}

std::vector<uint8_t> EncodeInputWorkspace(const SystemSolveData& data)
{
    std::vector<uint8_t> payload;
    PutU32(payload, data.clusterCount);
    PutArray(payload, data.normals);
    // Centres are written whole or not at all, since the parser takes any bytes after the normals
    // as a full set.
    if (data.positions.size() == size_t(data.clusterCount) * 3)
        PutArray(payload, data.positions);
    return EncodeSection(kTagInputWorkspace, payload);
}

std::vector<uint8_t> EncodeVisibility(const SystemSolveData& data)
{
    std::vector<uint8_t> payload;
    PutU32(payload, data.clusterCount);
    // Sky and light values alternate per cluster, so both arrays need clusterCount entries.
    for (uint32_t i = 0; i < data.clusterCount; ++i)
    {
        PutF32(payload, data.skyVisibility[i]);
        PutF32(payload, data.lightVisibility[i]);
    }
    PutArray(payload, data.formFactors);
    return EncodeSection(kTagVisibility, payload);
}

std::vector<uint8_t> EncodeRadSystemCore(const SystemSolveData& data)
{
    std::vector<uint8_t> payload;
    PutU32(payload, uint32_t(data.albedoWidth));
    PutU32(payload, uint32_t(data.albedoHeight));
    PutU32(payload, uint32_t(data.outputWidth));
    PutU32(payload, uint32_t(data.outputHeight));
    PutArray(payload, data.outputTexelClusters);
    return EncodeSection(kTagRadSystemCore, payload);
}

std::vector<uint8_t> EncodeClusterMaterialData(const SystemSolveData& data)
{
    std::vector<uint8_t> payload;
    // The count comes from the map itself; the parser accepts it only if it equals albedo width
    // times height from the system core.
    PutU32(payload, uint32_t(data.albedoTexelClusters.size()));
    PutArray(payload, data.albedoTexelClusters);
    return EncodeSection(kTagClusterAlbedo, payload);
}
} // namespace gikit
