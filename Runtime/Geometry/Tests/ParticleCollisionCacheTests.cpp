/*
 * Checks how a particle's position and direction become a cache key, and how records are stored
 * and found under it. The position is reduced to an integer cell, the direction to one of six
 * codes, and the key joins the cell's hash with the code. Nearby particles heading roughly the
 * same way therefore share one record. The later tests go through CollisionCacheStore and
 * CollisionCacheLookup, which take the cell size on each call, so both sides must pass the same
 * one.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "Runtime/Geometry/ParticleCollisionCache.h"
#include "Runtime/Utilities/Lookup3.h"

namespace
{
const float kCell = 2.0f;

TEST(ParticleCollisionCache, DirectionCodes)
{
    struct Case
    {
        Vector3f direction;
        int code;
    };
    // The code is twice the main axis, plus 1 when that component is not positive. Ties go to the
    // earlier axis, so (1, 1, 1) gives 0 and (0, 1, 1) gives 2. The zero vector ties on x without
    // being positive and gives 1.
    const Case cases[] = {{{1, 0, 0}, 0},     {{-1, 0.5f, 0}, 1}, {{0, 2, 1}, 2},
                          {{0.1f, -3, 1}, 3}, {{0, 0, 5}, 4},     {{0, -1, -2}, 5},
                          {{1, 1, 1}, 0},     {{0, 1, 1}, 2},     {{0, 0, 0}, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.code, GetCollisionDirectionCode(c.direction))
            << c.direction.x << " " << c.direction.y << " " << c.direction.z;
}

TEST(ParticleCollisionCache, CellsAreFourTimesTallerAndFloored)
{
    int32_t cell[3];
    // The position is (-1, 6, 5): x is -0.5 cells and floors to -1, where truncation would give 0,
    // and y is 6 / 8 = 0.75 of a band.
    ASSERT_TRUE(GetCollisionCell(Vector3f(-0.5f * kCell, 3.0f * kCell, 2.5f * kCell), kCell, cell));
    EXPECT_EQ(-1, cell[0]);
    EXPECT_EQ(0, cell[1]); // 3 cells up is still inside the first 4-cell band
    EXPECT_EQ(2, cell[2]);
    ASSERT_TRUE(GetCollisionCell(Vector3f(0, 4.0f * kCell, 0), kCell, cell));
    // A height of 8 is exactly one band, and the boundary belongs to the upper cell.
    EXPECT_EQ(1, cell[1]);
}

TEST(ParticleCollisionCache, KeyIsTheCellHashWithTheDirection)
{
    const int32_t cell[3] = {-1, 0, 2};
    // The hash covers the 12 bytes of the three cell numbers, and both seeds are part of the key's
    // definition.
    const uint64_t hash = HashLittle2_64(cell, sizeof(cell), 0x186726FE, 0xDEADBEEF);
    uint64_t key;
    ASSERT_TRUE(
        GetCollisionCacheKey(Vector3f(-0.5f * kCell, 0.1f, 2.5f * kCell), Vector3f(0, 0, -1), kCell, key));
    // Direction -z has code 5. The codes fit in the low three bits, so the six directions of one
    // cell get six different keys.
    EXPECT_EQ(hash ^ 5u, key);
}

TEST(ParticleCollisionCache, StoreAndLookup)
{
    ParticleCollisionCache cache;
    const Vector3f position(1.0f, 1.0f, 1.0f);
    const Vector3f point(1, 0, 1), normal(0, 1, 0);
    // Stored under cell (0, 0, 0) and code 3, as -y is the main axis.
    EXPECT_TRUE(CollisionCacheStore(cache, position, Vector3f(0, -1, 0), point, normal, 11, 22, kCell));

    Vector3f outPoint(9, 9, 9), outNormal(9, 9, 9);
    int32_t a = 0, b = 0;
    // Same cell (3 cells up is the same band), same direction.
    ASSERT_TRUE(CollisionCacheLookup(cache, Vector3f(1.5f, 3.0f * kCell, 0.2f), Vector3f(0.1f, -2, 0),
                                     outPoint, outNormal, a, b, kCell));
    EXPECT_EQ(point.y, outPoint.y);
    EXPECT_EQ(normal.y, outNormal.y);
    EXPECT_EQ(11, a);
    EXPECT_EQ(22, b);

    // Another main axis or sign, or another cell, finds nothing and leaves the outputs alone.
    a = -7;
    EXPECT_FALSE(CollisionCacheLookup(cache, position, Vector3f(0, 1, 0), outPoint, outNormal, a, b, kCell));
    EXPECT_FALSE(CollisionCacheLookup(cache, position, Vector3f(1, 0, 0), outPoint, outNormal, a, b, kCell));
    EXPECT_FALSE(CollisionCacheLookup(cache, Vector3f(-1, 1, 1), Vector3f(0, -1, 0), outPoint, outNormal, a,
                                      b, kCell));
    EXPECT_EQ(-7, a);
}

TEST(ParticleCollisionCache, StoringTwiceKeepsOneRecordWithTheLaterValues)
{
    ParticleCollisionCache cache;
    const Vector3f position(0, 0, 0), direction(1, 0, 0); // the cell (0, 0, 0) towards +x
    EXPECT_TRUE(
        CollisionCacheStore(cache, position, direction, Vector3f(1, 1, 1), Vector3f(1, 0, 0), 1, 2, kCell));
    // The position differs, but it lies in the same cell and so has the same key: the record is
    // replaced and not added.
    EXPECT_TRUE(CollisionCacheStore(cache, Vector3f(0.5f, 0.5f, 0.5f), direction, Vector3f(2, 2, 2),
                                    Vector3f(-1, 0, 0), 3, 4, kCell));
    EXPECT_EQ(1u, cache.size());
    Vector3f point, normal;
    int32_t a, b;
    ASSERT_TRUE(CollisionCacheLookup(cache, position, direction, point, normal, a, b, kCell));
    EXPECT_EQ(2.0f, point.x);
    EXPECT_EQ(-1.0f, normal.x);
    EXPECT_EQ(3, a);
    EXPECT_EQ(4, b);
}

TEST(ParticleCollisionCache, GrowsPastHalfFull)
{
    ParticleCollisionCache cache;
    EXPECT_EQ(32u, cache.GetBucketCount());
    // The positions are one cell apart along x, giving 17 separate records, one more than half of
    // the first 32 buckets.
    for (int i = 0; i < 17; ++i)
        EXPECT_TRUE(CollisionCacheStore(cache, Vector3f(float(i) * kCell, 0, 0), Vector3f(0, 1, 0),
                                        Vector3f(), Vector3f(), i, i, kCell));
    EXPECT_EQ(17u, cache.size());
    EXPECT_EQ(64u, cache.GetBucketCount());
    for (int i = 0; i < 17; ++i)
    {
        Vector3f point, normal;
        int32_t a = -1, b = -1;
        // Growing must keep the earlier records reachable, so each one is looked up again
        // afterwards.
        EXPECT_TRUE(CollisionCacheLookup(cache, Vector3f(float(i) * kCell, 0, 0), Vector3f(0, 1, 0), point,
                                         normal, a, b, kCell));
        EXPECT_EQ(i, a);
    }
}

TEST(ParticleCollisionCache, PositionsWithoutACellAreRefused)
{
    ParticleCollisionCache cache;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Vector3f d(0, 1, 0);
    EXPECT_FALSE(CollisionCacheStore(cache, Vector3f(nan, 0, 0), d, Vector3f(), Vector3f(), 0, 0, kCell));
    // Divided by the cell size, 1e30 is far outside the range of a 32-bit cell number.
    EXPECT_FALSE(CollisionCacheStore(cache, Vector3f(1e30f, 0, 0), d, Vector3f(), Vector3f(), 0, 0, kCell));
    EXPECT_FALSE(CollisionCacheStore(cache, Vector3f(0, 0, 0), d, Vector3f(), Vector3f(), 0, 0, 0.0f));
    EXPECT_FALSE(CollisionCacheStore(cache, Vector3f(0, 0, 0), d, Vector3f(), Vector3f(), 0, 0, -1.0f));
    EXPECT_EQ(0u, cache.size());
    // The key of all ones is refused by Store itself, so a caller that builds its own record
    // cannot insert it either.
    EXPECT_FALSE(cache.Store(CachedCollisionPlane{~uint64_t(0), Vector3f(), Vector3f(), 0, 0}));
}
} // namespace
