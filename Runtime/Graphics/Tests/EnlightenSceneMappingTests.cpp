/*
 * Builds small scene mappings by hand and checks how their indices move when scenes are appended
 * and removed, and what the lookups answer. MakeMapping fills the system, renderer and atlas lists
 * with predictable ids and hashes, so an expected index after a merge is plain arithmetic on the
 * list sizes. The tests write straight into the lists through the accessors, and the renderer
 * lookup is rebuilt when renderer ids are changed that way. The last tests cover free helpers for
 * scene ranges, lightmap scale and offset, and barycentric weights, which work without a mapping.
 */
#include <gtest/gtest.h>
#include "Runtime/Graphics/EnlightenSceneMapping.h"

namespace
{
Hash128 HashOf(uint8_t value)
{
    Hash128 hash;
    hash.bytes[0] = value;
    hash.bytes[15] = 1;
    return hash;
}

// A mapping of `systems` systems, the renderers spread over them (rendererCounts), system i in
// atlas atlasOf[i]; renderer instance ids start at firstRenderer, input hashes at firstHash.
EnlightenSceneMapping MakeMapping(std::initializer_list<uint32_t> rendererCounts,
                                  std::initializer_list<int32_t> atlasOf, int32_t atlasCount,
                                  int32_t firstRenderer, uint8_t firstHash)
{
    EnlightenSceneMapping mapping;
    uint32_t renderer = 0;
    int32_t system = 0;
    auto atlas = atlasOf.begin();
    for (uint32_t count : rendererCounts)
    {
        EnlightenSystemInformation info;
        info.rendererIndex = renderer;
        info.rendererSize = count;
        // One atlas is taken per system, so atlasOf must hold at least as many entries as
        // rendererCounts; a shorter list would be read past its end.
        info.atlasIndex = *atlas++;
        info.inputSystemHash = HashOf(uint8_t(firstHash + system));
        // Radiosity hashes lie 100 above the input hashes, so a mix-up shows: with firstHash 0,
        // system 1 has input hash 1 and radiosity hash 101.
        info.radiositySystemHash = HashOf(uint8_t(100 + firstHash + system));
        mapping.GetSystems().push_back(info);
        for (uint32_t i = 0; i < count; ++i, ++renderer)
        {
            EnlightenRendererInformation r;
            r.renderer.SetInstanceID(firstRenderer + int32_t(renderer));
            r.systemId = system;
            mapping.GetRenderers().push_back(r);
        }
        ++system;
    }
    int32_t firstSystem = 0;
    for (int32_t a = 0; a < atlasCount; ++a)
    {
        EnlightenSystemAtlasInformation info;
        info.atlasSize = 64;
        info.firstSystemId = firstSystem;
        mapping.GetSystemAtlases().push_back(info);
        // Skips this atlas's systems so that the next atlas starts behind them: atlasOf {0, 0, 0,
        // 1, 1} gives the first systems 0 and 3. This needs atlasOf in ascending order from 0.
        while (firstSystem < system && mapping.GetSystems()[size_t(firstSystem)].atlasIndex == a)
            ++firstSystem;
    }
    mapping.BuildRendererLookup();
    return mapping;
}

TEST(EnlightenSceneMappingTests, AppendingASceneMovesItsIndicesBehindTheExistingOnes)
{
    // 5 systems, 7 renderers, 2 atlases; then a scene of 2 systems and 3 renderers in 1 atlas.
    EnlightenSceneMapping mapping = MakeMapping({2, 1, 1, 2, 1}, {0, 0, 0, 1, 1}, 2, 100, 0);
    // Gives the five systems a scene range of their own, so the appended scene becomes range 1.
    mapping.SetSingleSceneRange(1);
    EnlightenSceneMapping other = MakeMapping({2, 1}, {0, 0}, 1, 200, 50);
    other.GetProbesets().push_back(HashOf(9));
    EnlightenTerrainChunksInformation terrain;
    terrain.firstSystemId = 1;
    terrain.numChunksInX = 1;
    terrain.numChunksInY = 1;
    other.GetTerrainChunksInformation().push_back(terrain);

    mapping.Append(2, other);
    ASSERT_EQ(mapping.GetSystems().size(), 7u);
    ASSERT_EQ(mapping.GetRenderers().size(), 10u);
    // Renderer indices move by the 7 renderers already there, 0 + 7 and 2 + 7. Atlas indices move
    // by 2 and system ids by 5 in the same way.
    EXPECT_EQ(mapping.GetSystems()[5].rendererIndex, 7u);
    EXPECT_EQ(mapping.GetSystems()[6].rendererIndex, 9u);
    EXPECT_EQ(mapping.GetSystems()[5].atlasIndex, 2);
    EXPECT_EQ(mapping.GetSystems()[6].atlasIndex, 2);
    EXPECT_EQ(mapping.GetRenderers()[9].systemId, 6);
    EXPECT_EQ(mapping.GetSystemAtlases()[2].firstSystemId, 5);
    EXPECT_EQ(mapping.GetTerrainChunksInformation()[0].firstSystemId, 6);
    EXPECT_TRUE(mapping.GetProbesets().empty()) << "probe sets are not merged";
    ASSERT_EQ(mapping.GetSceneRanges().size(), 2u);
    EXPECT_EQ(mapping.GetSceneRanges()[1].sceneHandle, 2);
    EXPECT_EQ(mapping.GetSceneRanges()[1].first, 5);
    EXPECT_EQ(mapping.GetSceneRanges()[1].count, 2);
    // The lookup knows the appended renderers.
    ASSERT_NE(mapping.GetRendererInformation(202), nullptr);
    // 202 is the third appended renderer and sits in its scene's system 1, now 5 + 1 = 6, which
    // keeps its input hash 50 + 1.
    EXPECT_EQ(mapping.GetRendererInformation(202)->systemId, 6);
    EXPECT_EQ(mapping.GetInputSystemHashForRenderer(202), HashOf(51));

    // Removing the last range again leaves the first five systems as they were.
    const EnlightenSceneMapping before = MakeMapping({2, 1, 1, 2, 1}, {0, 0, 0, 1, 1}, 2, 100, 0);
    // The argument is a position in the scene ranges, not a scene handle: range 1 has handle 2.
    // Nothing lies behind the last range, so no index has to shift.
    const IndexShift shift = mapping.RemoveSceneRange(1);
    EXPECT_EQ(shift.firstIndexAfter, -1);
    EXPECT_EQ(shift.delta, 0);
    ASSERT_EQ(mapping.GetSystems().size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_TRUE(mapping.GetSystems()[i] == before.GetSystems()[i]) << i;
    EXPECT_EQ(mapping.GetRenderers().size(), 7u);
    EXPECT_EQ(mapping.GetSystemAtlases().size(), 2u);
    EXPECT_TRUE(mapping.GetTerrainChunksInformation().empty())
        << "the terrain lay inside the removed systems";
    EXPECT_EQ(mapping.GetRendererInformation(202), nullptr);
}

TEST(EnlightenSceneMappingTests, RemovingAnEarlierRangeRenumbersTheLaterScenes)
{
    EnlightenSceneMapping mapping;
    // Scene 1 gets systems 0 and 1, renderers 0 to 2 and atlases 0 and 1. Scene 2 follows with
    // systems 2 and 3, renderers 3 to 6 and atlas 2, so the terrain below starts at its second
    // system.
    mapping.Append(1, MakeMapping({2, 1}, {0, 1}, 2, 100, 0));
    mapping.Append(2, MakeMapping({1, 3}, {0, 0}, 1, 200, 50));
    EnlightenTerrainChunksInformation terrain;
    terrain.firstSystemId = 3;
    terrain.numChunksInX = 1;
    terrain.numChunksInY = 1;
    mapping.GetTerrainChunksInformation().push_back(terrain);

    const IndexShift shift = mapping.RemoveSceneRange(0);
    // The shift is given in atlas indices: those from 2 on drop by 2, so the old atlas 2 becomes
    // atlas 0.
    EXPECT_EQ(shift.firstIndexAfter, 2) << "one past the removed atlases";
    EXPECT_EQ(shift.delta, -2);
    ASSERT_EQ(mapping.GetSystems().size(), 2u);
    EXPECT_EQ(mapping.GetSystems()[0].rendererIndex, 0u);
    EXPECT_EQ(mapping.GetSystems()[1].rendererIndex, 1u);
    EXPECT_EQ(mapping.GetSystems()[1].atlasIndex, 0);
    ASSERT_EQ(mapping.GetRenderers().size(), 4u);
    EXPECT_EQ(mapping.GetRenderers()[3].systemId, 1);
    EXPECT_EQ(mapping.GetSystemAtlases()[0].firstSystemId, 0);
    ASSERT_EQ(mapping.GetSceneRanges().size(), 1u);
    EXPECT_EQ(mapping.GetSceneRanges()[0].first, 0);
    EXPECT_EQ(mapping.GetTerrainChunksInformation()[0].firstSystemId, 1);
    EXPECT_EQ(mapping.GetRendererInformation(203)->systemId, 1);
    EXPECT_EQ(mapping.GetRendererInformation(100), nullptr);
    EXPECT_EQ(mapping.RemoveSceneRange(5).delta, 0) << "no such range";
}

TEST(EnlightenSceneMappingTests, TerrainChunksGiveTheirScaleOffsetRowByRow)
{
    // A terrain of 4 x 2 chunk systems, each with one renderer (the terrain's is the first).
    EnlightenSceneMapping mapping =
        MakeMapping({1, 1, 1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 0}, 1, 300, 10);
    for (EnlightenRendererInformation& renderer : mapping.GetRenderers())
        renderer.renderer.SetInstanceID(300);
    // The ids were changed directly in the list, so the lookup still knows the old ones until it
    // is rebuilt.
    mapping.BuildRendererLookup();
    EnlightenTerrainChunksInformation terrain;
    terrain.firstSystemId = 0;
    terrain.numChunksInX = 4;
    terrain.numChunksInY = 2;
    mapping.GetTerrainChunksInformation().push_back(terrain);

    Vector4f scaleOffset;
    // Input hashes start at 10, so hash 15 is chunk 5 of a grid 4 wide: column 5 % 4 = 1 and row 5
    // / 4 = 1. The scale is 1/4 by 1/2 and the offset 1 x 0.25 and 1 x 0.5.
    ASSERT_TRUE(mapping.GetTerrainChunkScaleOffset(300, HashOf(15), scaleOffset));
    EXPECT_EQ(scaleOffset, Vector4f(0.25f, 0.5f, 0.25f, 0.5f)) << "chunk system 5";
    ASSERT_TRUE(mapping.GetTerrainChunkScaleOffset(300, HashOf(10), scaleOffset));
    EXPECT_EQ(scaleOffset, Vector4f(0.25f, 0.5f, 0.0f, 0.0f));
    EXPECT_FALSE(mapping.GetTerrainChunkScaleOffset(300, HashOf(99), scaleOffset));
    EXPECT_FALSE(mapping.GetTerrainChunkScaleOffset(301, HashOf(15), scaleOffset));
    // Stored chunk counts whose product does not fit 32 bits, or that outnumber the systems.
    mapping.GetTerrainChunksInformation()[0].numChunksInX = 65536;
    // 65536 x 32768 is 2^31, one above the largest signed 32-bit value. The search must still find
    // chunk 5, now column 5 of 65536, and must end for an unknown hash although only 8 systems
    // exist.
    mapping.GetTerrainChunksInformation()[0].numChunksInY = 32768;
    ASSERT_TRUE(mapping.GetTerrainChunkScaleOffset(300, HashOf(15), scaleOffset));
    EXPECT_EQ(scaleOffset.z, 5.0f / 65536.0f);
    EXPECT_FALSE(mapping.GetTerrainChunkScaleOffset(300, HashOf(99), scaleOffset));
    mapping.GetTerrainChunksInformation()[0].numChunksInX = 4;
    mapping.GetTerrainChunksInformation()[0].numChunksInY = 2;

    int32_t nx = 0, ny = 0;
    // Only the terrain's first system answers here; hash 11 belongs to system 1, a later chunk of
    // the same terrain.
    ASSERT_TRUE(mapping.GetTerrainChunksByInputHash(HashOf(10), nx, ny));
    EXPECT_EQ(nx, 4);
    EXPECT_EQ(ny, 2);
    EXPECT_FALSE(mapping.GetTerrainChunksByInputHash(HashOf(11), nx, ny)) << "not a terrain's first system";
}

TEST(EnlightenSceneMappingTests, LookupsOfUnknownRenderersAndSystemsFindNothing)
{
    EnlightenSceneMapping mapping = MakeMapping({2, 1}, {0, 1}, 2, 100, 0);
    EXPECT_EQ(mapping.GetRendererInformation(999), nullptr);
    EXPECT_EQ(mapping.GetInputSystemHashForRenderer(999), Hash128());
    EXPECT_EQ(mapping.GetRendererInformationForSystem(2), nullptr);
    EXPECT_EQ(mapping.GetRendererInformationForSystem(-1), nullptr);
    EXPECT_EQ(mapping.GetSystemRendererCount(2), 0);
    EXPECT_EQ(mapping.GetSystemRendererCount(0), 2);
    EXPECT_EQ(mapping.FindSystemIndexByInputHash(HashOf(1)), 1);
    EXPECT_EQ(mapping.FindSystemIndexByInputHash(HashOf(7)), -1);
    EXPECT_EQ(mapping.GetSystemAtlasByInputHash(HashOf(1)), &mapping.GetSystemAtlases()[1]);
    EXPECT_EQ(mapping.GetSystemAtlasByInputHash(HashOf(7)), nullptr);
    // Only atlases 0 and 1 exist, so the lookup has to check the stored index before it uses it as
    // a position.
    mapping.GetSystems()[1].atlasIndex = 5; // broken data
    EXPECT_EQ(mapping.GetSystemAtlasByInputHash(HashOf(1)), nullptr);
    dynamic_array<Hash128> hashes(kMemTempAlloc);
    mapping.GetRadiositySystemHashes(hashes);
    ASSERT_EQ(hashes.size(), 2u);
    EXPECT_EQ(hashes[1], HashOf(101));
}

TEST(EnlightenSceneMappingTests, SceneRangesAndScaleOffsets)
{
    dynamic_array<SceneRange> ranges(kMemTempAlloc);
    AddSceneRange(ranges, 4, 0, 3);
    AddSceneRange(ranges, 9, 3, 2);
    EXPECT_EQ(FindSceneRange(ranges, 9), 1);
    EXPECT_EQ(FindSceneRange(ranges, 5), -1);

    EnlightenRendererInformation renderer;
    renderer.dynamicLightmapSTInSystem = Vector4f(0.5f, 0.25f, 0.1f, 0.2f);
    EXPECT_EQ(GetDynamicLightmapScaleOffset(nullptr, renderer), renderer.dynamicLightmapSTInSystem);
    const Vector4f scale(2.0f, 4.0f, 1.0f, 2.0f);
    // The given scale divides the renderer's, 0.5 / 2 and 0.25 / 4. The offset becomes 0.1 - (1 /
    // 2) x 0.5 = -0.15 and 0.2 - (2 / 4) x 0.25 = 0.075.
    const Vector4f result = GetDynamicLightmapScaleOffset(&scale, renderer);
    EXPECT_FLOAT_EQ(result.x, 0.25f);
    EXPECT_FLOAT_EQ(result.y, 0.0625f);
    EXPECT_FLOAT_EQ(result.z, 0.1f - 0.5f * 0.5f);
    EXPECT_FLOAT_EQ(result.w, 0.2f - 0.5f * 0.25f);
}

TEST(EnlightenSceneMappingTests, BarycentricWeightsOnTheTrianglesPlane)
{
    const Vector3f flat[3] = {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 0, 2)};
    Vector3f weights;
    ComputeTriangleBarycentric(weights, flat, Vector3f(0.5f, 3.0f, 0.5f)); // height ignored
    EXPECT_FLOAT_EQ(weights.x, 0.5f);
    EXPECT_FLOAT_EQ(weights.y, 0.25f);
    EXPECT_FLOAT_EQ(weights.z, 0.25f);
    // This triangle stands in the plane z = 5 and is only a line when seen from above, so its
    // weights cannot come from x and z as for the flat one. The point is the third corner, which
    // takes the whole weight.
    const Vector3f upright[3] = {Vector3f(0, 0, 5), Vector3f(0, 4, 5), Vector3f(4, 0, 5)};
    ComputeTriangleBarycentric(weights, upright, Vector3f(4, 0, 5));
    EXPECT_FLOAT_EQ(weights.z, 1.0f);
    EXPECT_NEAR(weights.x, 0.0f, 1e-6f);
}
} // namespace
