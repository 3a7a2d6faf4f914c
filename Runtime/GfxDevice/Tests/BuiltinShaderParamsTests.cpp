/*
 * Checks the tables of built-in shader parameters in both directions, name to index and index to
 * name, and how property names build on them. The tables are initialised before each test. A
 * property name that is found in a table carries the table's tag together with the index, while
 * other names get an untagged number that stays the same for the same name.
 */
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"

namespace
{
class BuiltinShaderParamsTest : public ::testing::Test
{
protected:
    void SetUp() override { InitBuiltinShaderParams(); }
};
} // namespace

TEST_F(BuiltinShaderParamsTest, NamesResolveToTheirIndexAndArrays)
{
    const struct
    {
        BuiltinParamTable table;
        const char* name;
        int32_t index;
    } kCases[] = {
        {kBuiltinTableVector, "_ProjectionParams", 38},
        {kBuiltinTableVector, "vexel_LightColor", 0},
        {kBuiltinTableVector, "glstate_light2_position", 10},
        {kBuiltinTableVector, "vexel_StereoEyeIndex", 109},
        {kBuiltinTableMatrix, "_World2Shadow3", 9},
        {kBuiltinTableMatrix, "vexel_WorldToShadow", 6},
        {kBuiltinTableMatrix, "_LightMatrix0", 15},
        {kBuiltinTableTexture, "grey", 4},
        {kBuiltinTableTexture, "vexel_ProbeVolumeSH", 21},
        {kBuiltinTablePerObject, "_Object2World", 2},
        {kBuiltinTablePerObject, "glstate_matrix_mvp", 0},
    };
    for (const auto& c : kCases)
    {
        // Starts at a value no row expects, so a lookup that reports success without writing the
        // index fails.
        int32_t index = -1;
        EXPECT_TRUE(FindBuiltinParam(c.table, c.name, &index)) << c.name;
        EXPECT_EQ(index, c.index) << c.name;
    }
    EXPECT_EQ(GetBuiltinVectorArrayLength(0), 8);
    EXPECT_EQ(GetBuiltinVectorArrayLength(1), 1);
    EXPECT_EQ(GetBuiltinVectorArrayLength(85), 6);
    // The array at 6 covers indices 6 to 9, which is why _World2Shadow3 resolved to 9 above. An
    // index inside an array, such as 7, answers 1, not the elements left.
    EXPECT_EQ(GetBuiltinMatrixArrayLength(6), 4);
    EXPECT_EQ(GetBuiltinMatrixArrayLength(7), 1);
}

TEST_F(BuiltinShaderParamsTest, LookupsAreExactAndPerTable)
{
    EXPECT_FALSE(FindBuiltinMatrixParam("_Object2World", nullptr)) << "per-object names are not matrices";
    // Differs from a real name only in case, and the next one only by its missing last letter. A
    // null index pointer is accepted when just the answer matters.
    EXPECT_FALSE(FindBuiltinVectorParam("_projectionParams", nullptr));
    EXPECT_FALSE(FindBuiltinVectorParam("_ProjectionParam", nullptr));
    EXPECT_FALSE(FindBuiltinTextureParam("", nullptr));
    EXPECT_STREQ(GetBuiltinTextureName(22), "<noninit>");
    EXPECT_STREQ(GetBuiltinVectorName(-1), "<noninit>");
    EXPECT_STREQ(GetBuiltinPerObjectMatrixName(6), "<noninit>");
    EXPECT_STREQ(GetBuiltinMatrixName(18), "vexel_ProbeVolumeWorldToObject");
}

TEST_F(BuiltinShaderParamsTest, PropertyNamesTagBuiltinsAndNumberTheRest)
{
    const FastPropertyName projection("_ProjectionParams");
    EXPECT_EQ(uint32_t(projection.index), 38u | kBuiltinVectorTag);
    EXPECT_EQ(uint32_t(FastPropertyName("vexel_MatrixV").index), 1u | kBuiltinMatrixTag);
    // Index 0 leaves the tag alone as the value, so a built-in is known by its tag and not by a
    // nonzero index.
    EXPECT_EQ(uint32_t(FastPropertyName("white").index), 0u | kBuiltinTextureTag);
    const FastPropertyName color("_MainColor");
    EXPECT_FALSE(color.IsBuiltin());
    EXPECT_EQ(FastPropertyName("_MainColor").index, color.index);
    EXPECT_STREQ(color.GetName(), "_MainColor");
    EXPECT_STREQ(projection.GetName(), "_ProjectionParams");
    EXPECT_EQ(FastPropertyName("<noninit>").index, -1);
}
