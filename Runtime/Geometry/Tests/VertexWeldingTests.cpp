/*
 * Checks the merging of duplicate mesh vertices: which vertex survives, how the index list and the
 * old-to-new remap are rewritten, and when the arrays must stay as they were. Every test goes
 * through one helper that copies plain vectors into the engine's arrays, runs the weld once and
 * copies the outcome back. A false result has two meanings that the tests keep apart: nothing to
 * merge, or input refused with a logged message.
 */
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Geometry/VertexWelding.h"
#include "TestSupport/LogCapture.h"

namespace
{
// Everything a weld leaves behind, copied out so that a test can compare it after the engine's
// arrays are gone. Only the number of skin entries is kept, not their contents.
struct WeldResult
{
    bool changed;
    std::vector<Vector3f> positions;
    std::vector<uint16_t> indices;
    std::vector<uint16_t> remap;
    size_t skinCount;
};

// WeldVertices edits its arrays in place, so the caller's vectors are copied first and remain
// available as the expected values. Without a skin argument the skin array is empty, which stands
// for an unskinned mesh.
WeldResult Weld(const std::vector<Vector3f>& positions, const std::vector<uint16_t>& indices,
                const std::vector<BoneInfluence4>& skin = {})
{
    dynamic_array<Vector3f> p;
    p.assign(positions.data(), positions.data() + positions.size());
    dynamic_array<uint16_t> i;
    i.assign(indices.data(), indices.data() + indices.size());
    dynamic_array<BoneInfluence4> s;
    s.assign(skin.data(), skin.data() + skin.size());
    dynamic_array<uint16_t> remap;
    WeldResult result;
    result.changed = WeldVertices(p, s, i, remap);
    result.positions.assign(p.begin(), p.end());
    result.indices.assign(i.begin(), i.end());
    result.remap.assign(remap.begin(), remap.end());
    result.skinCount = s.size();
    return result;
}

// Compares by value and in order, so 0 and -0 count as equal and a reordered list does not.
bool SamePositions(const std::vector<Vector3f>& a, const std::vector<Vector3f>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z)
            return false;
    return true;
}

TEST(VertexWelding, DuplicatesPointToTheFirstOccurrence)
{
    const std::vector<Vector3f> positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0},
                                             {1, 0, 0}, {0, 0, 0}, {2, 2, 2}};
    WeldResult r = Weld(positions, {0, 1, 2, 3, 4, 5});
    EXPECT_TRUE(r.changed);
    EXPECT_TRUE(SamePositions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 2, 2}}, r.positions));
    // Vertices 3 and 4 fall back to 1 and 0, and vertex 5 closes the gap by moving to 3. The input
    // indices are 0 to 5 in order, so the rewritten list equals the remap.
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 1, 0, 3}), r.remap);
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 1, 0, 3}), r.indices);
}

// 0 and -0 are equal as floats but differ in their bits, so matching or hashing on raw bytes would
// keep three vertices here.
TEST(VertexWelding, SignedZeroesMerge)
{
    WeldResult r = Weld({{0, 0, 0}, {-0.0f, 0, -0.0f}, {0, -0.0f, 0}}, {2, 1, 0});
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(1u, r.positions.size());
    EXPECT_EQ((std::vector<uint16_t>{0, 0, 0}), r.indices);
}

TEST(VertexWelding, AllDistinctLeavesArraysUnchangedWithIdentityRemap)
{
    const std::vector<Vector3f> positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    WeldResult r = Weld(positions, {3, 2, 1, 1, 2, 0});
    EXPECT_FALSE(r.changed);
    EXPECT_TRUE(SamePositions(positions, r.positions));
    EXPECT_EQ((std::vector<uint16_t>{3, 2, 1, 1, 2, 0}), r.indices);
    // The remap is filled even when nothing merges, so a caller can apply it either way. Indices
    // used more than once are no duplicates.
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 3}), r.remap);
}

TEST(VertexWelding, EmptyMeshHasNothingToMerge)
{
    WeldResult r = Weld({}, {});
    EXPECT_FALSE(r.changed);
    EXPECT_TRUE(r.remap.empty());
}

TEST(VertexWelding, SkinWeightsMergeWithinTolerance)
{
    struct Case
    {
        float weightDifference;
        int32_t otherBone;
        bool merges;
    };
    // The weight limit lies between 5e-7 and 2e-6. Bone indices must match exactly: the last case
    // differs only in a bone whose weight is 0 and still stays separate.
    const Case cases[] = {{0.0f, 3, true}, {5e-7f, 3, true}, {2e-6f, 3, false}, {0.0f, 4, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "difference " << c.weightDifference << " bone " << c.otherBone);
        const BoneInfluence4 a{{0.5f, 0.25f, 0.25f, 0.0f}, {0, 1, 2, 3}};
        const BoneInfluence4 b{{0.5f + c.weightDifference, 0.25f, 0.25f, 0.0f}, {0, 1, 2, c.otherBone}};
        WeldResult r = Weld({{1, 2, 3}, {1, 2, 3}}, {0, 1}, {a, b});
        EXPECT_EQ(c.merges, r.changed);
        EXPECT_EQ(c.merges ? 1u : 2u, r.positions.size());
        // The skin array has to shrink together with the positions, one entry per vertex.
        EXPECT_EQ(r.positions.size(), r.skinCount);
    }
}

TEST(VertexWelding, SixteenBitLimits)
{
    // 65536 vertices are addressable (the last index is 65535); one more is refused.
    std::vector<Vector3f> positions(65536);
    // Lays the vertices on a grid 300 wide, so each position is unique until the last one is
    // overwritten with the first. Exactly one pair merges, and index 65535 becomes 0.
    for (size_t i = 0; i < positions.size(); ++i)
        positions[i] = Vector3f(float(i % 300), float(i / 300), 0.0f);
    positions.back() = positions.front();
    WeldResult r = Weld(positions, {65535, 0, 1});
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(65535u, r.positions.size());
    EXPECT_EQ((std::vector<uint16_t>{0, 0, 1}), r.indices);

    LogCapture log;
    positions.push_back(Vector3f(-1, -1, -1));
    r = Weld(positions, {0});
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(65537u, r.positions.size());
    // Unlike the case with nothing to merge, a refusal leaves the remap empty.
    EXPECT_TRUE(r.remap.empty());
    EXPECT_TRUE(log.Contains("cannot be addressed by 16-bit indices"));
}

TEST(VertexWelding, BadInputIsRefusedUnchanged)
{
    LogCapture log;
    // The two positions are equal, so a weld would merge them; finding both still there shows that
    // the bad index stopped it beforehand. Index 2 is the first value out of range for two
    // vertices.
    WeldResult r = Weld({{0, 0, 0}, {0, 0, 0}}, {0, 2});
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(2u, r.positions.size());
    EXPECT_EQ((std::vector<uint16_t>{0, 2}), r.indices);
    EXPECT_TRUE(log.Contains("index 2 at 1 names no vertex"));

    // One skin entry for two vertices leaves the second without weights, so the counts have to
    // match unless there is no skin at all.
    r = Weld({{0, 0, 0}, {0, 0, 0}}, {0, 1}, {BoneInfluence4{}});
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(2u, r.positions.size());
    EXPECT_TRUE(log.Contains("1 skin weights for 2 vertices"));
}
} // namespace
