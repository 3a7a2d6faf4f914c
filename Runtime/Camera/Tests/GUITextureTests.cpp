// GUI texture drawing: pixel snapping, the nine-slice geometry and its texture coordinates, the
// null-texture and pass-number errors, and the passes drawn from the dynamic vertex buffer.
#include <gtest/gtest.h>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ProgramDevice.h"

namespace GUITextureTest
{
// A 64 x 64 image with matching texel sizes, so a border of 4 pixels spans 4 / 64 = 0.0625 of the
// texture.
GUITextureMetrics Square64()
{
    GUITextureMetrics metrics;
    metrics.texelWidth = 1.0f / 64.0f;
    metrics.texelHeight = 1.0f / 64.0f;
    metrics.imageWidth = 64;
    metrics.imageHeight = 64;
    return metrics;
}

TEST(GUITextureQuad, SnapsTheRectangleToPixels)
{
    GUITextureQuad quad;
    // The edges are snapped, not the size: left 10.4 goes to 10 and right 10.4 + 100.2 = 110.6 to
    // 111, giving a width of 101. Vertically, 20.5 goes to 21 and 50.5 to 51.
    BuildGUITextureQuad(Rectf(10.4f, 20.5f, 100.2f, 30.0f), Square64(), Rectf(0, 0, 1, 1), 0, 0, 0, 0, 1.0f,
                        0xff00ff00u, quad);
    ASSERT_EQ(quad.vertexCount, 4);
    ASSERT_EQ(quad.indexCount, 6);
    // (x0, y1), (x1, y1), (x0, y0), (x1, y0)
    EXPECT_FLOAT_EQ(quad.vertices[0].position.x, 10.0f);
    EXPECT_FLOAT_EQ(quad.vertices[0].position.y, 51.0f);
    EXPECT_FLOAT_EQ(quad.vertices[1].position.x, 111.0f);
    EXPECT_FLOAT_EQ(quad.vertices[2].position.y, 21.0f);
    EXPECT_FLOAT_EQ(quad.vertices[3].uv.x, 1.0f);
    // v runs against y: the vertices at y0 = 21 have v = 1, and those at y1 = 51 have v = 0.
    EXPECT_FLOAT_EQ(quad.vertices[3].uv.y, 1.0f);
    EXPECT_FLOAT_EQ(quad.vertices[0].uv.y, 0.0f);
    EXPECT_EQ(quad.vertices[2].color, 0xff00ff00u);
    // Two triangles that share the diagonal from vertex 1 to vertex 2, both wound the same way.
    const uint16_t expected[6] = {0, 2, 1, 1, 2, 3};
    EXPECT_EQ(std::memcmp(quad.indices, expected, sizeof(expected)), 0);

    struct Case
    {
        float x, snapped;
    };
    // Halves round up, not away from zero: -0.5 gives 0 while -0.6 gives -1. Rounding in one
    // direction on both sides of zero keeps the spacing of edges even as a rectangle moves across
    // the origin.
    for (const Case c : {Case{-0.5f, 0.0f}, Case{-0.6f, -1.0f}, Case{0.49f, 0.0f}, Case{0.5f, 1.0f}})
    {
        BuildGUITextureQuad(Rectf(c.x, 0.0f, 10.0f, 10.0f), Square64(), Rectf(0, 0, 1, 1), 0, 0, 0, 0, 1.0f,
                            0, quad);
        EXPECT_FLOAT_EQ(quad.vertices[0].position.x, c.snapped) << c.x;
    }
}

TEST(GUITextureQuad, BordersKeepTheirPixelsAndTexels)
{
    GUITextureQuad quad;
    // Four borders cut the quad into a 4 x 4 grid of vertices, 16 in all, with 9 cells of 6
    // indices each, 54 in all.
    BuildGUITextureQuad(Rectf(0.0f, 0.0f, 100.0f, 50.0f), Square64(), Rectf(0, 0, 1, 1), 4, 4, 4, 4, 1.0f, 0,
                        quad);
    ASSERT_EQ(quad.vertexCount, 16);
    ASSERT_EQ(quad.indexCount, 54);
    const float xs[4] = {0.0f, 4.0f, 96.0f, 100.0f};
    const float us[4] = {0.0f, 0.0625f, 0.9375f, 1.0f};
    // Rows start at the high y edge, as in the plain quad, so y falls from 50 to 0 while v rises
    // from 0 to 1.
    const float ys[4] = {50.0f, 46.0f, 4.0f, 0.0f};
    const float vs[4] = {0.0f, 0.0625f, 0.9375f, 1.0f};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            const GUITextureVertex& v = quad.vertices[4 * row + column];
            EXPECT_FLOAT_EQ(v.position.x, xs[column]) << row << "," << column;
            EXPECT_FLOAT_EQ(v.uv.x, us[column]) << row << "," << column;
            EXPECT_FLOAT_EQ(v.position.y, ys[row]) << row << "," << column;
            EXPECT_FLOAT_EQ(v.uv.y, vs[row]) << row << "," << column;
            EXPECT_FLOAT_EQ(v.position.z, 0.0f);
        }
    // The centre cell (row 1, column 1) starts at vertex 5.
    const uint16_t centre[6] = {5, 9, 6, 6, 9, 10};
    // Cells are stored row by row with six indices each, so the cell at row 1, column 1 is number
    // 1 * 3 + 1 = 4 and begins at index 24.
    EXPECT_EQ(std::memcmp(quad.indices + 24, centre, sizeof(centre)), 0);
    // A source rectangle and a border scale move the texture coordinates only.
    BuildGUITextureQuad(Rectf(0.0f, 0.0f, 100.0f, 50.0f), Square64(), Rectf(0.5f, 0.0f, 0.5f, 1.0f), 4, 0, 0,
                        0, 2.0f, 0, quad);
    // The source starts at u = 0.5. The left border adds 4 * 2.0 / 64 = 0.125 to u but stays 4
    // pixels wide on screen, and the far edge reaches 0.5 + 0.5 = 1.
    EXPECT_FLOAT_EQ(quad.vertices[0].uv.x, 0.5f);
    EXPECT_FLOAT_EQ(quad.vertices[1].uv.x, 0.5f + 0.125f);
    EXPECT_FLOAT_EQ(quad.vertices[1].position.x, 4.0f);
    EXPECT_FLOAT_EQ(quad.vertices[3].uv.x, 1.0f);
}

// A program device as the engine's device and materials whose shaders have plain passes.
class GUITextureDrawTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.gles.programKinds[0] = 4;
        caps.gles.programKindCount = 1;
        m_Service = std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, &m_Device);
    }
    void TearDown() override
    {
        // Newest first, so a material is destroyed before the shader it was made from. Ids are
        // looked up again because an object may already be gone, and then it is skipped.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* live = Object::IDToPointer(*it))
                DestroyObjectImmediate(live);
        // Done while the program device is still the engine's device, before the service scope
        // ends below.
        Shader::DestroyDefaultRuntimeShader();
        m_Service.reset();
        CameraTest::TearDown();
    }
    // Makes a shader with the given number of passes and a material on it, and records both ids
    // for TearDown, the shader's first.
    Material* NewMaterial(int passCount)
    {
        auto* shader = static_cast<Shader*>(
            Object::Produce(Shader::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        shader->Reset();
        m_Objects.push_back(shader->GetInstanceID());
        // A non-fatal check, because the fatal form returns without a value and cannot be used in
        // a function that returns a pointer.
        EXPECT_NE(BuildProgramPassShader(*shader, "Test/GUITexture", passCount), nullptr);
        Material* material = Material::CreateMaterial(shader, 0);
        // The invalid-pass message quotes this name, so the expected text in the pass test depends
        // on it.
        material->SetName("GUI test material");
        m_Objects.push_back(material->GetInstanceID());
        return material;
    }
    Texture2D* NewTexture()
    {
        auto* texture = static_cast<Texture2D*>(
            Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        m_Objects.push_back(texture->GetInstanceID());
        return texture;
    }
    // Chunks pile up in the device over successive draws, so a test clears this list before it
    // counts the next draw.
    std::vector<NullDynamicVBO::DrawnChunk>& Drawn() { return m_Device.GetNullDynamicVBO().drawn; }

    // Must outlive the service scope declared after it, which holds its address.
    ProgramDevice m_Device;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Service;
    std::vector<int32_t> m_Objects;
};

TEST_F(GUITextureDrawTest, NullTextureLogsAndDrawsNothing)
{
    LogCapture log;
    // The material is valid and -1 asks for every pass, so the missing texture is the one thing
    // that can stop the draw.
    DrawGUITexture(Rectf(0, 0, 10, 10), nullptr, 0xffffffffu, NewMaterial(1), -1);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message, "DrawGUITexture: texture is null");
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(GUITextureDrawTest, PassSelectionDrawsEveryPassOneOrNoneWithTheError)
{
    Texture2D* texture = NewTexture();
    Material* two = NewMaterial(2);
    // One chunk is drawn per pass, so a two-pass material gives two from a single call.
    DrawGUITexture(Rectf(0, 0, 10, 10), texture, 0xffffffffu, two, -1);
    EXPECT_EQ(Drawn().size(), 2u) << "every pass";
    Drawn().clear();

    Material* one = NewMaterial(1);
    // The four 2s are borders, which switch the draw to the nine-slice geometry: the same 16
    // vertices and 54 indices as in the quad test.
    DrawGUITexture(Rectf(0, 0, 10, 10), texture, 2, 2, 2, 2, 0xffffffffu, one, 0);
    ASSERT_EQ(Drawn().size(), 1u);
    EXPECT_EQ(Drawn()[0].vertexCount, 16u);
    EXPECT_EQ(Drawn()[0].indices.size(), 54u);
    EXPECT_EQ(Drawn()[0].channelMask, kGUITextureChannelMask);
    Drawn().clear();

    LogCapture log;
    // Passes count from 0, so 1 is the first number past the end of a one-pass material. The call
    // logs and draws nothing instead of falling back to another pass.
    DrawGUITexture(Rectf(0, 0, 10, 10), texture, 0xffffffffu, one, 1);
    EXPECT_TRUE(Drawn().empty());
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message,
              "Invalid pass number (1) for Graphics.DrawTexture. Material=GUI test material, npasses=1");
}

TEST(GUITextureQuad, PaddedImageSamplesOnlyItsPartOfTheDeviceTexture)
{
    struct Case
    {
        int32_t imageWidth, imageHeight, deviceWidth, deviceHeight, mipShift;
        float scaleX, scaleY;
    };
    // Both sizes are shifted by the mip count before dividing: 100 / 128 and (100 >> 1) / (128 >>
    // 1) = 50 / 64 are both 0.78125. In the third row 4 >> 3 is 0, and the scale becomes 1 instead
    // of a division by zero.
    const Case cases[] = {
        {100, 50, 128, 64, 0, 100.0f / 128.0f, 50.0f / 64.0f},
        {100, 50, 128, 64, 1, 50.0f / 64.0f, 25.0f / 32.0f},
        {3, 3, 4, 4, 3, 1.0f, 1.0f}, // a divisor below 1 keeps the axis whole
        {64, 64, 64, 64, 0, 1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        const Vector2f scale =
            GUITextureSamplingScale(c.imageWidth, c.imageHeight, c.deviceWidth, c.deviceHeight, c.mipShift);
        EXPECT_FLOAT_EQ(scale.x, c.scaleX) << c.imageWidth << " in " << c.deviceWidth << " >> " << c.mipShift;
        EXPECT_FLOAT_EQ(scale.y, c.scaleY) << c.imageHeight << " in " << c.deviceHeight << " >> " << c.mipShift;
    }
}
} // namespace GUITextureTest
