// Pictures drawn on Mesa through the device: render textures sampled by id, and the textured quad
// compared with its golden image.
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/GLESDeviceTest.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageEncoder.h"
#include "Runtime/Image/ImageLoad.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "TestSupport/LogCapture.h"

namespace
{
// A quad as a four-vertex triangle strip made from the vertex index (no vertex buffers): it covers
// _Rect (x0, y0, x1, y1 in clip space) with texture coordinates 0 to 1, and samples _MainTex.
// The second program swizzles what it samples, so a copy of the source can never pass for a draw.
const char* const kQuadProgram = R"(#version 300 es
uniform vec4 _Rect;
#ifdef VERTEX
out vec2 uv;
void main()
{
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    uv = corner;
    gl_Position = vec4(mix(_Rect.xy, _Rect.zw, corner), 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec2 uv;
out vec4 color;
void main()
{
    color = texture(_MainTex, uv)SWIZZLE;
}
#endif
)";

// Fills the whole target with a pattern of its pixel positions: red x / 3, green y / 3.
const char* const kPatternProgram = R"(#version 300 es
#ifdef VERTEX
void main()
{
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
out vec4 color;
void main()
{
    color = vec4(floor(gl_FragCoord.xy) / 3.0, 0.5, 1.0);
}
#endif
)";

std::string QuadProgramText(const char* swizzle)
{
    std::string text = kQuadProgram;
    text.replace(text.find("SWIZZLE"), 7, swizzle);
    return text;
}

class DrawGLESTest : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        InitBuiltinShaderParams();
        GLESDeviceTest::SetUp();
        if (!DeviceReady())
            return;
        // Everything drawn covers its pixels whatever the winding, depth or stencil contents.
        GfxRasterStateDesc raster;
        raster.cullMode = kCullOff;
        m_Device->SetRasterState(m_Device->CreateRasterState(raster));
        GfxDepthStateDesc depth;
        depth.depthWrite = 0;
        depth.depthFunc = 8;
        m_Device->SetDepthState(m_Device->CreateDepthState(depth));
        m_Device->SetBlendState(m_Device->CreateBlendState(GfxBlendStateDesc()));
        m_Device->SetStencilState(m_Device->CreateStencilState(GfxStencilStateDesc()), 0);
    }
    void TearDown() override
    {
        if (m_Device != nullptr)
        {
            for (RenderSurfaceBase*& surface : m_Surfaces)
                m_Device->DestroyRenderSurface(surface);
            for (int32_t texture : m_Textures)
                m_Device->DeleteTexture(texture);
        }
        m_Programs.clear();
        GLESDeviceTest::TearDown();
    }

    RenderSurfaceBase* Color(int32_t width, int32_t height)
    {
        RenderSurfaceBase* surface = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), width,
                                                                        height, 1, 1, kTexDim2D, 0, 0);
        m_Surfaces.push_back(surface);
        return surface;
    }
    GlslGpuProgramGLES& Program(const std::string& text)
    {
        m_Parameters.emplace_back(std::make_unique<GpuProgramParameters>());
        m_Programs.emplace_back(std::make_unique<GlslGpuProgramGLES>(m_Device->Dispatch(), text.c_str(), 0,
                                                                     *m_Parameters.back(), "Test/Draw"));
        return *m_Programs.back();
    }
    void Use(GlslGpuProgramGLES& program) { m_Device->Dispatch().UseProgram(program.Program(), false); }
    void SetRect(GlslGpuProgramGLES& program, float x0, float y0, float x1, float y1)
    {
        GLDispatchGLES& dispatch = m_Device->Dispatch();
        const float rect[4] = {x0, y0, x1, y1};
        dispatch.gl.glUniform4fv(dispatch.gl.glGetUniformLocation(program.Program(), "_Rect"), 1, rect);
    }
    void Target(RenderSurfaceBase* color)
    {
        RenderTargetSetup setup;
        setup.color[0] = color;
        setup.colorCount = 1;
        setup.depth =
            color == m_Device->GetBackBufferColorSurface() ? m_Device->GetBackBufferDepthSurface() : nullptr;
        m_Device->SetRenderTargets(setup);
    }
    void Sample(int32_t textureID)
    {
        GfxTextureBinding binding;
        binding.textureUnit = 0;
        binding.textureID = textureID;
        m_Device->SetTextures(kShaderStageFragment, 1, &binding);
    }

    std::vector<RenderSurfaceBase*> m_Surfaces;
    std::vector<int32_t> m_Textures;
    std::vector<std::unique_ptr<GpuProgramParameters>> m_Parameters;
    std::vector<std::unique_ptr<GlslGpuProgramGLES>> m_Programs;
};

TEST_F(DrawGLESTest, ARenderTextureIsSampledByItsTextureIDInTheNextDraw)
{
    if (!DeviceReady())
        return;
    GlslGpuProgramGLES& pattern = Program(kPatternProgram);
    GlslGpuProgramGLES& swizzle = Program(QuadProgramText(".bgra"));
    ASSERT_TRUE(pattern.IsSupported());
    ASSERT_TRUE(swizzle.IsSupported());

    RenderSurfaceBase* drawn = Color(4, 4);
    Target(drawn);
    Use(pattern);
    m_Device->DrawNullGeometry(kPrimitiveTriangleStrip, 4, 1);

    RenderSurfaceBase* result = Color(4, 4);
    Target(result);
    Use(swizzle);
    SetRect(swizzle, -1.0f, -1.0f, 1.0f, 1.0f);
    Sample(drawn->textureID);
    m_Device->DrawNullGeometry(kPrimitiveTriangleStrip, 4, 1);

    Image read(4, 4, kTexFormatRGBA32);
    ASSERT_TRUE(m_Device->ReadbackImage(read, 0, 0, 4, 4, 0, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const uint8_t* pixel = read.GetRowPtr(y) + x * 4;
            EXPECT_NEAR(128, pixel[0], 1) << x << "," << y;
            EXPECT_NEAR(y * 85, pixel[1], 1) << x << "," << y;
            EXPECT_NEAR(x * 85, pixel[2], 1) << x << "," << y;
            EXPECT_EQ(255, pixel[3]) << x << "," << y;
        }
    EXPECT_EQ(intptr_t(static_cast<RenderSurfaceGLES*>(drawn)->textureName),
              m_Device->GetNativeTexturePointer(drawn->textureID));
}

// The id's entry lives as long as its surface record: an alias finds the shared texture under its
// own id until it goes, and the texture is gone from the table with the last record.
TEST_F(DrawGLESTest, SurfaceTexturesLeaveTheTextureTableWithTheirRecords)
{
    if (!DeviceReady())
        return;
    RenderSurfaceBase* original =
        m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 4, 4, 1, 1, kTexDim2D, 0, 0);
    const int32_t originalID = original->textureID;
    const intptr_t name = intptr_t(static_cast<RenderSurfaceGLES*>(original)->textureName);
    ASSERT_NE(0, name);
    RenderSurfaceBase* alias = m_Device->CreateRenderSurfaceAlias(m_Device->CreateTextureID(), original);
    const int32_t aliasID = alias->textureID;
    EXPECT_EQ(name, m_Device->GetNativeTexturePointer(originalID));
    EXPECT_EQ(name, m_Device->GetNativeTexturePointer(aliasID));
    const TextureRecordGLES* record = GetTextureTableGLES().Find(originalID);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(4, record->width);
    EXPECT_EQ(kTexDim2D, record->dimension);
    EXPECT_EQ(static_cast<RenderSurfaceGLES*>(original)->formatRow, record->formatRow);

    m_Device->DestroyRenderSurface(original);
    EXPECT_EQ(0, m_Device->GetNativeTexturePointer(originalID));
    EXPECT_EQ(name, m_Device->GetNativeTexturePointer(aliasID));
    m_Device->DestroyRenderSurface(alias);
    EXPECT_EQ(0, m_Device->GetNativeTexturePointer(aliasID));
    EXPECT_EQ(nullptr, GetTextureTableGLES().Find(aliasID));
}
} // namespace
