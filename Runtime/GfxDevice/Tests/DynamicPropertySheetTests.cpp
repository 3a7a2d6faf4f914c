/*
 * Exercises a property sheet that takes values in two ways: Set calls write straight to the sheet,
 * while Append calls queue entries that CommitPending later merges in. Properties lie grouped by
 * kind, so a merge shifts the entries of later kinds. The tests therefore compare names, range
 * bounds, descriptors and value bytes, to catch an entry that has lost its value on the way.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/GfxDevice/DynamicPropertySheet.h"

namespace
{
// Names stand for themselves in these sheets (ids 1 to 6: A, B, C, T, D, E).
constexpr int32_t A = 1, B = 2, C = 3, T = 4, D = 5, E = 6;

struct Snapshot
{
    // Entry k is where kind k begins and entry k + 1 where it ends, so an empty kind shows as two
    // equal neighbours.
    int32_t bounds[kShaderPropKindCount + 1];
    std::vector<int32_t> names;
    std::vector<uint32_t> descriptors;
    std::vector<uint8_t> values;
};
Snapshot Take(const ShaderPropertySheet& sheet)
{
    Snapshot s;
    for (int32_t k = 0; k < kShaderPropKindCount; ++k)
        s.bounds[k] = sheet.GetRangeBegin(ShaderPropertyKind(k));
    // Buffers are the last kind, so their end closes the table.
    s.bounds[kShaderPropKindCount] = sheet.GetRangeEnd(kShaderPropBuffer);
    for (int32_t i = 0; i < sheet.GetPropertyCount(); ++i)
    {
        s.names.push_back(sheet.GetPropertyNameID(i));
        s.descriptors.push_back(sheet.GetDescriptor(i));
    }
    s.values.assign(sheet.GetValueBytes(), sheet.GetValueBytes() + sheet.GetValueByteCount());
    return s;
}
} // namespace

TEST(DynamicPropertySheetTest, CommittingNothingChangesNothing)
{
    DynamicPropertySheet sheet;
    sheet.SetFloat(A, 1.0f);
    sheet.SetVector(C, Vector4f(1, 2, 3, 4));
    const Snapshot before = Take(sheet);
    sheet.CommitPending();
    const Snapshot after = Take(sheet);
    EXPECT_EQ(std::memcmp(before.bounds, after.bounds, sizeof(before.bounds)), 0);
    EXPECT_EQ(before.names, after.names);
    EXPECT_EQ(before.descriptors, after.descriptors);
    EXPECT_EQ(before.values, after.values);
}

TEST(DynamicPropertySheetTest, PendingPropertiesLandAfterTheirKindsWithTheirDescriptors)
{
    DynamicPropertySheet sheet;
    sheet.SetFloat(A, 1.0f);
    sheet.SetFloat(B, 2.0f);
    sheet.SetVector(C, Vector4f(3, 3, 3, 3));
    sheet.SetTexture(T, 9, 2);
    ASSERT_TRUE(sheet.AppendVector(D, Vector4f(4, 5, 6, 7)));
    ASSERT_TRUE(sheet.AppendFloat(E, 8.0f));
    EXPECT_EQ(sheet.FindPropertyIndex(D, kShaderPropVector), -1) << "pending entries are not seen yet";
    EXPECT_EQ(sheet.GetPendingCount(), 2);
    // Before the commit the order is A, B, C, T. E joins the floats at index 2 and pushes C from 2
    // to 3, D follows at 4, and T moves from 3 to 5.
    sheet.CommitPending();
    EXPECT_EQ(sheet.GetPendingCount(), 0);

    const Snapshot s = Take(sheet);
    EXPECT_EQ(s.names, (std::vector<int32_t>{A, B, E, C, D, T}));
    // Floats take 0 to 3, vectors 3 to 5, matrices nothing, textures 5 to 6 and buffers nothing.
    const int32_t bounds[] = {0, 3, 5, 5, 6, 6};
    EXPECT_EQ(std::memcmp(s.bounds, bounds, sizeof(bounds)), 0);
    // Every descriptor still points at its own value.
    EXPECT_EQ(sheet.GetFloat(sheet.FindPropertyIndex(A, kShaderPropFloat)), 1.0f);
    EXPECT_EQ(sheet.GetFloat(sheet.FindPropertyIndex(B, kShaderPropFloat)), 2.0f);
    EXPECT_EQ(sheet.GetFloat(sheet.FindPropertyIndex(E, kShaderPropFloat)), 8.0f);
    EXPECT_EQ(sheet.GetVector(sheet.FindPropertyIndex(C, kShaderPropVector)).x, 3.0f);
    EXPECT_EQ(sheet.GetVector(sheet.FindPropertyIndex(D, kShaderPropVector)), Vector4f(4, 5, 6, 7));
    EXPECT_EQ(sheet.GetTexture(sheet.FindPropertyIndex(T, kShaderPropTexture)).textureID, 9);
}

TEST(DynamicPropertySheetTest, MatricesAndSeveralOfAKindKeepTheirAppendOrder)
{
    DynamicPropertySheet sheet;
    sheet.SetVector(C, Vector4f(1, 1, 1, 1));
    Matrix4x4f m;
    m.SetIdentity();
    // Row 0, column 3 is element 12 in column-major order, which is where the last check reads it.
    m.Get(0, 3) = 5.0f;
    ASSERT_TRUE(sheet.AppendFloat(E, 1.0f));
    ASSERT_TRUE(sheet.AppendMatrix(T, m));
    ASSERT_TRUE(sheet.AppendFloat(A, 2.0f));
    sheet.CommitPending();
    EXPECT_EQ(Take(sheet).names, (std::vector<int32_t>{E, A, C, T}));
    int32_t count = 0;
    const float* values = sheet.GetValues(sheet.FindPropertyIndex(T, kShaderPropMatrix), count);
    // The count is in matrices, not in floats.
    ASSERT_EQ(count, 1) << "one matrix";
    EXPECT_EQ(values[12], 5.0f);
}
