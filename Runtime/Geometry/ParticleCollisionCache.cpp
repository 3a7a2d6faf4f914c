/*
 * Turns a position and a direction of travel into a 64-bit key and keeps one plane record per key
 * in a hash table. Storing and looking up both go through GetCollisionCacheKey, so a plane is
 * found again when cell and direction code lead to the same key, which requires the same cell size
 * on both sides. Records can be overwritten but stay until the cache is destroyed.
 */
#include "Runtime/Geometry/ParticleCollisionCache.h"
#include <sparsehash/dense_hash_map>
#include <cmath>
#include "Runtime/Memory/Memory.h"
#include "Runtime/Memory/StlAllocator.h"
#include "Runtime/Utilities/Lookup3.h"

namespace
{
constexpr uint32_t kCellHashPrimarySeed = 0x186726FE;
constexpr uint32_t kCellHashSecondarySeed = 0xDEADBEEF;
// The key that marks empty buckets. A cell key of this value is refused rather than stored. The
// cache never erases, so it needs no marker for deleted buckets and every other key can be stored.
constexpr uint64_t kEmptyBucketKey = ~uint64_t(0);

// Keys built by GetCollisionCacheKey are already hashes, so their low bits can pick a bucket
// without further mixing.
struct IdentityHash
{
    size_t operator()(uint64_t key) const { return size_t(key); }
};
} // namespace

// Open addressing, a power-of-two bucket count of at least 32, doubled when more than half of the
// buckets are used; bucket storage under the label of standard containers.
struct ParticleCollisionCacheTable
{
    google::dense_hash_map<uint64_t, CachedCollisionPlane, IdentityHash, std::equal_to<uint64_t>,
                           StlAllocator<std::pair<const uint64_t, CachedCollisionPlane>>>
        map;
};

ParticleCollisionCache::ParticleCollisionCache() : m_Table(SK_NEW(ParticleCollisionCacheTable, kMemSTL)())
{
    // dense_hash_map needs its empty key set before the first insert or lookup, so this belongs in
    // the constructor.
    m_Table->map.set_empty_key(kEmptyBucketKey);
}

ParticleCollisionCache::~ParticleCollisionCache()
{
    SK_DELETE(m_Table, kMemSTL);
}

bool ParticleCollisionCache::Store(const CachedCollisionPlane& record)
{
    if (record.key == kEmptyBucketKey)
        return false;
    m_Table->map[record.key] = record;
    return true;
}

const CachedCollisionPlane* ParticleCollisionCache::Find(uint64_t key) const
{
    if (key == kEmptyBucketKey)
        return nullptr;
    auto it = m_Table->map.find(key);
    return it == m_Table->map.end() ? nullptr : &it->second;
}

size_t ParticleCollisionCache::size() const
{
    return m_Table->map.size();
}

size_t ParticleCollisionCache::GetBucketCount() const
{
    return m_Table->map.bucket_count();
}

int GetCollisionDirectionCode(const Vector3f& d)
{
    const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    // With >= a tie goes to the earlier axis: (0, -2, 2) fails here, passes the y test and gives
    // 3. A zero vector gives 1, as 0 is not above 0.
    if (ax >= ay && ax >= az)
        return d.x > 0.0f ? 0 : 1;
    if (ay >= az)
        return d.y > 0.0f ? 2 : 3;
    return d.z > 0.0f ? 4 : 5;
}

bool GetCollisionCell(const Vector3f& position, float cellSize, int32_t cell[3])
{
    // Written as a negated test so that a NaN cell size is refused too.
    if (!(cellSize > 0.0f))
        return false;
    const float scaled[3] = {position.x / cellSize, position.y / (4.0f * cellSize), position.z / cellSize};
    for (int i = 0; i < 3; ++i)
    {
        // Floor, unlike truncation, keeps the cells on both sides of zero apart: with cellSize 2,
        // (2.5, -1, 7) scales to (1.25, -0.125, 3.5) and gives cell (1, -1, 3).
        const float floored = std::floor(scaled[i]);
        // 2^31 as a float: the int32 range is [-2^31, 2^31). NaN fails both tests.
        if (!(floored >= -2147483648.0f && floored < 2147483648.0f))
            return false;
        cell[i] = int32_t(floored);
    }
    return true;
}

bool GetCollisionCacheKey(const Vector3f& position, const Vector3f& direction, float cellSize, uint64_t& key)
{
    int32_t cell[3];
    if (!GetCollisionCell(position, cellSize, cell))
        return false;
    // Codes 0 to 5 change just the low three bits, so the six directions of a cell get six
    // different keys.
    key = HashLittle2_64(cell, sizeof(cell), kCellHashPrimarySeed, kCellHashSecondarySeed) ^
          uint64_t(GetCollisionDirectionCode(direction));
    return true;
}

bool CollisionCacheStore(ParticleCollisionCache& cache, const Vector3f& position, const Vector3f& direction,
                         const Vector3f& planePoint, const Vector3f& planeNormal, int32_t valueA,
                         int32_t valueB, float cellSize)
{
    uint64_t key;
    if (!GetCollisionCacheKey(position, direction, cellSize, key))
        return false;
    return cache.Store(CachedCollisionPlane{key, planePoint, planeNormal, valueA, valueB});
}

bool CollisionCacheLookup(const ParticleCollisionCache& cache, const Vector3f& position,
                          const Vector3f& direction, Vector3f& planePoint, Vector3f& planeNormal,
                          int32_t& valueA, int32_t& valueB, float cellSize)
{
    uint64_t key;
    if (!GetCollisionCacheKey(position, direction, cellSize, key))
        return false;
    // The record lives inside the table and a later Store may move it, so its fields are copied
    // out.
    const CachedCollisionPlane* record = cache.Find(key);
    if (record == nullptr)
        return false;
    planePoint = record->point;
    planeNormal = record->normal;
    valueA = record->valueA;
    valueB = record->valueB;
    return true;
}
