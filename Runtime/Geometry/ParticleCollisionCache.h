#pragma once
// The particle collision module's cache of surface planes: per cell of space and per main direction
// of travel, the last plane found there (a point, a normal and two values of the collider), so that
// particles need not query the physics scene once per particle per frame.
//
//   ParticleCollisionCache cache;
//   if (!CollisionCacheLookup(cache, position, velocity, point, normal, a, b, cellSize))
//       ... query the physics scene, then CollisionCacheStore(cache, position, velocity, ...);
//
// Cells are cellSize wide in x and z and four times that tall in y. A cell's key is the lookup3
// hash (two-result form) of its three int32 coordinates, with the direction code XORed into the
// low word. Not thread-safe: one cache per particle system, used by its update.
#include <cstdint>
#include "Runtime/Math/Vector3f.h"

struct ParticleCollisionCacheTable;

struct CachedCollisionPlane
{
    uint64_t key;
    Vector3f point;
    Vector3f normal;
    int32_t valueA;
    int32_t valueB;
};

class ParticleCollisionCache
{
public:
    ParticleCollisionCache();
    ~ParticleCollisionCache();
    ParticleCollisionCache(const ParticleCollisionCache&) = delete;
    ParticleCollisionCache& operator=(const ParticleCollisionCache&) = delete;

    // Inserts the record or overwrites the one stored under its key. False for the key value
    // reserved for empty buckets, which is never stored.
    bool Store(const CachedCollisionPlane& record);
    // The record stored under key, or null.
    const CachedCollisionPlane* Find(uint64_t key) const;
    size_t size() const;
    size_t GetBucketCount() const;

private:
    ParticleCollisionCacheTable* m_Table;
};

// 0 to 5: +x, -x, +y, -y, +z, -z by the component of largest magnitude (ties go to x, then y).
int GetCollisionDirectionCode(const Vector3f& direction);

// The cell of a position: floor(x / s), floor(y / (4 s)), floor(z / s). False when a coordinate is
// not a number, cellSize is not positive, or a cell coordinate leaves the int32 range.
bool GetCollisionCell(const Vector3f& position, float cellSize, int32_t cell[3]);

// The key of a position and direction; false as GetCollisionCell.
bool GetCollisionCacheKey(const Vector3f& position, const Vector3f& direction, float cellSize, uint64_t& key);

// Stores the plane under the key of position and direction; true when it is stored. False, storing
// nothing, for a position without a cell, and for the one key value reserved for empty buckets.
bool CollisionCacheStore(ParticleCollisionCache& cache, const Vector3f& position, const Vector3f& direction,
                         const Vector3f& planePoint, const Vector3f& planeNormal, int32_t valueA,
                         int32_t valueB, float cellSize);

// Copies the plane cached for position and direction into the outputs and returns true; false (the
// outputs unchanged) when none is cached.
bool CollisionCacheLookup(const ParticleCollisionCache& cache, const Vector3f& position,
                          const Vector3f& direction, Vector3f& planePoint, Vector3f& planeNormal,
                          int32_t& valueA, int32_t& valueB, float cellSize);
