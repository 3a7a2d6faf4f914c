/*
 * Merges duplicate vertices in one pass over a chained hash table, compacting the arrays as it
 * goes. Each vertex is compared with the survivors in its bucket and either takes a survivor's
 * index or becomes the next survivor. The remap built on the way then rewrites the index buffer.
 * All refusals come before the first write to the mesh arrays.
 */
#include "Runtime/Geometry/VertexWelding.h"
#include <cmath>
#include <cstring>
#include "Runtime/Logging/Check.h"
#include "Runtime/Memory/Memory.h"

namespace
{
inline uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// The sign bit drops out of the key (and -0 equals +0), so positions that differ only in the sign
// of a zero land in one bucket and merge.
inline uint32_t PositionKey(const Vector3f& p)
{
    uint32_t key = (FloatBits(p.x) + 11u * FloatBits(p.y) - 17u * FloatBits(p.z)) & 0x7FFFFFFFu;
    // Buckets use the low bits only, which are often zero in the floats of round coordinates, so
    // higher bits are folded down.
    return key ^ (key >> 12) ^ (key >> 22);
}

inline bool SameSkin(const BoneInfluence4& a, const BoneInfluence4& b)
{
    // The negated comparison makes a NaN weight count as different.
    for (int k = 0; k < 4; ++k)
        if (!(std::fabs(a.weight[k] - b.weight[k]) <= kWeldWeightTolerance) ||
            a.boneIndex[k] != b.boneIndex[k])
            return false;
    return true;
}

inline uint32_t BucketCountFor(size_t vertexCount)
{
    // The smallest power of two that holds the count, so that a mask can replace a modulo: 5 gives
    // 8, and 0 gives 1.
    uint32_t buckets = 1;
    while (buckets < vertexCount)
        buckets *= 2;
    return buckets;
}
} // namespace

bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<BoneInfluence4>& skin,
                  dynamic_array<uint16_t>& indices, dynamic_array<uint16_t>& remap)
{
    remap.clear();
    const size_t vertexCount = positions.size();
    const bool hasSkin = !skin.empty();
    SK_REFUSE_IF(vertexCount > kWeldMaxVertexCount, false,
                 "WeldVertices: %zu vertices cannot be addressed by 16-bit indices", vertexCount);
    SK_REFUSE_IF(hasSkin && skin.size() != vertexCount, false,
                 "WeldVertices: %zu skin weights for %zu vertices", skin.size(), vertexCount);
    // Checked up front because the final loop uses each index to read remap.
    for (size_t i = 0; i < indices.size(); ++i)
        SK_REFUSE_IF(indices[i] >= vertexCount, false,
                     "WeldVertices: index %u at %zu names no vertex (%zu vertices)", unsigned(indices[i]), i,
                     vertexCount);
    if (!remap.resize_uninitialized(vertexCount))
        return false;

    // Bucket heads, then one chain link per surviving vertex; -1 ends a chain.
    const uint32_t bucketCount = BucketCountFor(vertexCount);
    const uint32_t mask = bucketCount - 1;
    int32_t* table = static_cast<int32_t*>(
        SK_MALLOC(kMemTempAlloc, (size_t(bucketCount) + vertexCount) * sizeof(int32_t)));
    int32_t* heads = table;
    int32_t* next = table + bucketCount;
    for (uint32_t b = 0; b < bucketCount; ++b)
        heads[b] = -1;

    Vector3f* position = positions.data();
    BoneInfluence4* weights = hasSkin ? skin.data() : nullptr;
    uint32_t kept = 0;
    for (uint32_t j = 0; j < vertexCount; ++j)
    {
        const Vector3f p = position[j];
        const uint32_t bucket = PositionKey(p) & mask;
        int32_t match = -1;
        for (int32_t candidate = heads[bucket]; candidate >= 0; candidate = next[candidate])
        {
            const Vector3f& q = position[candidate];
            // Float comparison treats -0 and +0 as equal, and a NaN position never merges.
            if (q.x == p.x && q.y == p.y && q.z == p.z &&
                (!hasSkin || SameSkin(weights[candidate], weights[j])))
            {
                match = candidate;
                break;
            }
        }
        if (match >= 0)
        {
            remap[j] = uint16_t(match);
            continue;
        }
        remap[j] = uint16_t(kept);
        // kept never exceeds j, so compaction overwrites no vertex still to be read. Positions A,
        // B, A, C give remap 0, 1, 0, 2, and C moves to slot 2.
        position[kept] = p;
        if (hasSkin)
            weights[kept] = weights[j];
        // Links are indexed by the compacted position, so chains name survivors only, newest
        // first.
        next[kept] = heads[bucket];
        heads[bucket] = int32_t(kept);
        ++kept;
    }
    SK_FREE(kMemTempAlloc, table);

    // With nothing merged, every vertex was copied onto itself and remap is the identity.
    if (kept == vertexCount)
        return false;
    positions.resize_uninitialized(kept);
    if (hasSkin)
        skin.resize_uninitialized(kept);
    for (uint16_t& index : indices)
        index = remap[index];
    return true;
}
