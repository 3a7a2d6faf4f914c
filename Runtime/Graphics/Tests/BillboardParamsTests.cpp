/*
 * Checks the billboard axes derived from a view matrix and their way into the shader parameters.
 * Matrices with chosen first and third rows go through CalculateBillboardAxes, and the tangent,
 * normal and angle are compared with worked values. The later tests hand the same kind of matrix
 * to SetBillboardShaderParams and read back the keyword set and the vector block, finding the
 * vectors by name. The last test checks that BillboardShaderParamsScope puts both back when it
 * ends, provided its own Set was called.
 */
#include <gtest/gtest.h>
#include "Runtime/Graphics/BillboardParams.h"
#include "Runtime/Math/Matrix4x4f.h"

namespace
{
// Everything outside the upper-left parts of rows 0 and 2 stays identity, so a case depends on
// those two rows alone.
Matrix4x4f WithRows(const Vector3f& row0, const Vector3f& row2)
{
    Matrix4x4f m = Matrix4x4f::identity;
    m.Get(0, 0) = row0.x;
    m.Get(0, 1) = row0.y;
    m.Get(0, 2) = row0.z;
    m.Get(2, 0) = row2.x;
    m.Get(2, 1) = row2.y;
    m.Get(2, 2) = row2.z;
    return m;
}

// Finding a vector by name keeps the tests independent of the order in which the built-in vectors
// are numbered.
int32_t VectorIndex(const char* name)
{
    for (int32_t i = 0; i < kBuiltinVectorCount; ++i)
        if (std::string(GetBuiltinVectorName(i)) == name)
            return i;
    return -1;
}

struct AxesCase
{
    const char* name;
    Vector3f row0;
    Vector3f row2;
    // Except when looking straight down, this is the normal crossed with (0, 1, 0): (0.866, 0,
    // 0.5) gives (-0.5, 0, 0.866).
    Vector3f tangent;
    Vector3f normal;
    // Equals atan2(normal.z, normal.x) moved into the range from 0 to 2 pi: the normal (0, 0, -1)
    // gives -1.5707964, which becomes 4.712389.
    float angle;
};

TEST(BillboardParams, AxesFromTheViewMatrix)
{
    const AxesCase cases[] = {
        {"looking along z", {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, 1}, 1.5707964f},
        // Straight down: the first row, unnormalised; the normal its horizontal perpendicular.
        {"looking straight down", {2, 0, 0}, {0, -1, 0}, {2, 0, 0}, {0, 0, -1}, 4.712389f},
        // An oblique view: the tangent is the normalised cross product.
        {"oblique view",
         {1, 0, 0},
         {0.8660254f, 0, 0.5f},
         {-0.5f, 0, 0.8660254f},
         {0.8660254f, 0, 0.5f},
         0.5235988f},
        {"negative atan2", {1, 0, 0}, {0, 0, -1}, {1, 0, 0}, {0, 0, -1}, 4.712389f},
    };
    for (const AxesCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const BillboardAxes axes = CalculateBillboardAxes(WithRows(c.row0, c.row2));
        EXPECT_NEAR(c.tangent.x, axes.tangent.x, 1e-6f);
        EXPECT_NEAR(c.tangent.y, axes.tangent.y, 1e-6f);
        EXPECT_NEAR(c.tangent.z, axes.tangent.z, 1e-6f);
        EXPECT_NEAR(c.normal.x, axes.normal.x, 1e-6f);
        EXPECT_NEAR(c.normal.y, axes.normal.y, 1e-6f);
        EXPECT_NEAR(c.normal.z, axes.normal.z, 1e-6f);
        EXPECT_NEAR(c.angle, axes.angle, 1e-6f);
        EXPECT_GE(axes.angle, 0.0f);
    }
}

TEST(BillboardParams, SetWritesTheThreeVectorsAndTheKeyword)
{
    ShaderKeywordSet keywords;
    BuiltinShaderParamValues block;
    SetBillboardShaderParams(keywords, block, 1, WithRows({1, 0, 0}, {0, 0, 1}), Vector3f(1, 2, 3));
    EXPECT_TRUE(keywords.IsEnabled(GetBillboardFaceCameraPosKeyword()));
    EXPECT_EQ(Vector4f(-1, 0, 0, 0), block.vectors[VectorIndex("vexel_BillboardTangent")]);
    EXPECT_EQ(Vector4f(0, 0, 1, 0), block.vectors[VectorIndex("vexel_BillboardNormal")]);
    // The camera position fills x, y and z, and the angle travels in w.
    EXPECT_EQ(Vector4f(1, 2, 3, 1.5707964f), block.vectors[VectorIndex("vexel_BillboardCameraParams")]);
    SetBillboardShaderParams(keywords, block, 0, WithRows({1, 0, 0}, {0, 0, 1}), Vector3f(1, 2, 3));
    EXPECT_FALSE(keywords.IsEnabled(GetBillboardFaceCameraPosKeyword()));
}

TEST(BillboardParams, ScopeRestoresOnlyWhenSet)
{
    ShaderKeywordSet keywords;
    BuiltinShaderParamValues block;
    const int32_t params = VectorIndex("vexel_BillboardCameraParams");
    // The camera's values.
    SetBillboardShaderParams(keywords, block, 1, WithRows({1, 0, 0}, {0, 0, 1}), Vector3f(5, 6, 7));
    // A copy, since the scope below overwrites the block.
    const Vector4f camera = block.vectors[params];
    {
        BillboardShaderParamsScope shadowView(keywords, block);
        shadowView.Set(0, WithRows({1, 0, 0}, {0, 0, -1}), Vector3f::zero);
        EXPECT_EQ(Vector4f(0, 0, 0, 4.712389f), block.vectors[params]);
        EXPECT_FALSE(keywords.IsEnabled(GetBillboardFaceCameraPosKeyword()));
    }
    EXPECT_EQ(camera, block.vectors[params]);
    EXPECT_TRUE(keywords.IsEnabled(GetBillboardFaceCameraPosKeyword()));
    {
        BillboardShaderParamsScope neverSet(keywords, block);
        // This write bypasses the scope object, which therefore has nothing to restore, so the
        // values must survive the closing brace.
        SetBillboardShaderParams(keywords, block, 0, WithRows({1, 0, 0}, {0, 0, -1}), Vector3f(9, 9, 9));
    }
    EXPECT_EQ(Vector4f(9, 9, 9, 4.712389f), block.vectors[params]);
    EXPECT_FALSE(keywords.IsEnabled(GetBillboardFaceCameraPosKeyword()));
}
} // namespace
