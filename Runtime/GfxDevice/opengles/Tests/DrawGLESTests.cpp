// Pictures drawn on Mesa through the device: render textures sampled by id, the textured quad
// compared with its golden image, the pipeline states as the pixels show them, DrawBuffers with its
// statistics, and the context level the renderer code and platform API choose.
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/opengles/DrawBufferGLES.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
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
        m_SavedBaseVertex = GetGraphicsCaps().gles.hasDrawBaseVertex;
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
    bool m_SavedBaseVertex = false;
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

    // Deleting a surface's id as a texture drops the entry; the texture stays the surface's.
    RenderSurfaceBase* third = m_Device->CreateRenderSurfaceAlias(m_Device->CreateTextureID(), original);
    GLEntryPointsGLES& gl = m_Device->Dispatch().gl;
    const PFNGLDELETETEXTURESPROC deleteTextures = gl.glDeleteTextures;
    gl.glDeleteTextures = [](GLsizei, const GLuint*) { ADD_FAILURE() << "a surface's texture was deleted"; };
    m_Device->DeleteTexture(third->textureID);
    gl.glDeleteTextures = deleteTextures;
    EXPECT_EQ(0, m_Device->GetNativeTexturePointer(third->textureID));
    EXPECT_EQ(name, m_Device->GetNativeTexturePointer(originalID));
    m_Device->DestroyRenderSurface(third);

    m_Device->DestroyRenderSurface(original);
    EXPECT_EQ(0, m_Device->GetNativeTexturePointer(originalID));
    EXPECT_EQ(name, m_Device->GetNativeTexturePointer(aliasID));
    m_Device->DestroyRenderSurface(alias);
    EXPECT_EQ(0, m_Device->GetNativeTexturePointer(aliasID));
    EXPECT_EQ(nullptr, GetTextureTableGLES().Find(aliasID));
}

// The golden image of the textured quad. SKARROW_WRITE_GOLDEN_IMAGES=1 in the environment makes
// the test write it (with the engine's own PNG encoder) instead of comparing with it; the rewritten
// file is checked in with the change that altered the picture.
std::string GoldenPath(const char* name)
{
    return std::string(SKARROW_GLES_TEST_DATA_DIR) + "/" + name;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool WriteFileBytes(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return bool(file);
}

// Clears a 16 x 16 corner of the frame dark grey, draws a 2x2 texture (red, green / blue, white at
// half alpha) over its middle 8 x 8 pixels with point sampling and captures the corner.
TEST_F(DrawGLESTest, TheTexturedQuadMatchesItsGoldenImage)
{
    if (!DeviceReady())
        return;
    const int32_t size = 16;
    ASSERT_GE(m_Device->GetBackBufferColorSurface()->width, size);
    ASSERT_GE(m_Device->GetBackBufferColorSurface()->height, size);
    GlslGpuProgramGLES& quad = Program(QuadProgramText(""));
    ASSERT_TRUE(quad.IsSupported());

    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    const int32_t texture = m_Device->CreateTextureID();
    m_Textures.push_back(texture);
    m_Device->UploadTexture2D(texture, kTexDim2D, texels, sizeof(texels), 2, 2, kTexFormatRGBA32, 1, 0, 0, 0);
    m_Device->SetTextureParams(texture, kTexDim2D, 0, 1, 1, 0.0f, false, 0, 2);

    m_Device->BeginFrame();
    m_Device->SetViewport(RectInt{0, 0, size, size});
    const float grey[4] = {0.25f, 0.25f, 0.25f, 1.0f};
    m_Device->Clear(kGfxClearAll, grey, 1.0f, 0);
    Use(quad);
    SetRect(quad, -0.5f, -0.5f, 0.5f, 0.5f);
    Sample(texture);
    m_Device->DrawNullGeometry(kPrimitiveTriangleStrip, 4, 1);

    Image frame(size, size, kTexFormatRGBA32);
    ASSERT_TRUE(m_Device->ReadbackImage(frame, 0, 0, size, size, 0, 0));
    m_Device->EndFrame();

    const std::string path = GoldenPath("TexturedQuadGLES.png");
    if (std::getenv("SKARROW_WRITE_GOLDEN_IMAGES") != nullptr)
    {
        dynamic_array<uint8_t> png;
        ASSERT_TRUE(EncodeImageToPNG(frame, png));
        ASSERT_TRUE(WriteFileBytes(path, png.data(), png.size())) << path;
    }
    const std::vector<uint8_t> golden = ReadFileBytes(path);
    ASSERT_FALSE(golden.empty()) << path << " is missing";
    ImageLoadTargetImage loaded;
    ASSERT_TRUE(LoadImage(loaded, golden.data(), golden.size()));
    ASSERT_EQ(size, loaded.GetImage().GetWidth());
    ASSERT_EQ(size, loaded.GetImage().GetHeight());
    Image expected(size, size, kTexFormatRGBA32);
    ImageReference::BlitImage(loaded.GetImage(), expected, kBlitCopy);

    int mismatches = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const uint8_t* got = frame.GetRowPtr(y) + x * 4;
            const uint8_t* want = expected.GetRowPtr(y) + x * 4;
            for (int c = 0; c < 4; ++c)
                if (std::abs(int(got[c]) - int(want[c])) > 1 && ++mismatches <= 8)
                    ADD_FAILURE() << "pixel " << x << "," << y << " channel " << c << ": " << int(got[c])
                                  << " drawn, " << int(want[c]) << " in the golden image";
        }
    if (mismatches > 0)
    {
        // The drawn picture next to the test's other output, for comparing by eye.
        dynamic_array<uint8_t> png;
        if (EncodeImageToPNG(frame, png))
            WriteFileBytes(testing::TempDir() + "TexturedQuadGLES-drawn.png", png.data(), png.size());
    }
    // The picture holds what was drawn: the clear colour around the quad, each texel over 4 x 4
    // pixels (the golden image cannot have been written from an empty frame).
    EXPECT_EQ(0, std::memcmp(frame.GetRowPtr(0), "\x40\x40\x40\xFF", 4));
    EXPECT_EQ(0, std::memcmp(frame.GetRowPtr(4) + 4 * 4, "\xFF\x00\x00\xFF", 4));
    EXPECT_EQ(0, std::memcmp(frame.GetRowPtr(11) + 11 * 4, "\xFF\xFF\xFF\x80", 4));
}

// A clear to blue, then the pattern over the whole target: whether the draw reached its pixels.
bool PatternDrawn(GfxDeviceGLES& device)
{
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    device.Clear(kGfxClearColor, blue, 1.0f, 0);
    device.DrawNullGeometry(kPrimitiveTriangleStrip, 4, 1);
    Image read(4, 4, kTexFormatRGBA32);
    EXPECT_TRUE(device.ReadbackImage(read, 0, 0, 4, 4, 0, 0));
    return read.GetRowPtr(2)[2 * 4 + 2] != 255;
}

// A first target's write mask of 0 turns every colour write and the blending off, whatever the
// other targets and the factors say: the state is the default blend state.
TEST_F(DrawGLESTest, AZeroWriteMaskOnTheFirstTargetBehavesAsTheDefaultBlendState)
{
    if (!DeviceReady())
        return;
    GlslGpuProgramGLES& pattern = Program(kPatternProgram);
    ASSERT_TRUE(pattern.IsSupported());
    Target(Color(4, 4));
    Use(pattern);
    GLEntryPointsGLES& gl = m_Device->Dispatch().gl;
    GfxBlendStateDesc masked;
    masked.targets[0].writeMask = 0;
    masked.targets[0].srcBlend = 5; // blending on
    masked.targets[0].dstBlend = 6;
    m_Device->SetBlendState(m_Device->CreateBlendState(masked));
    GLint mask[4] = {1, 1, 1, 1};
    gl.glGetIntegerv(GL_COLOR_WRITEMASK, mask);
    EXPECT_EQ(0, mask[0] | mask[1] | mask[2] | mask[3]);
    EXPECT_EQ(GL_FALSE, gl.glIsEnabled(GL_BLEND));
    EXPECT_FALSE(PatternDrawn(*m_Device));

    // The default blend state itself is the same object: setting it after the masked one changes
    // nothing, and a state with writes brings them back.
    GfxBlendStateDesc none;
    for (GfxBlendTarget& target : none.targets)
        target.writeMask = 0;
    m_Device->SetBlendState(m_Device->CreateBlendState(none));
    EXPECT_FALSE(PatternDrawn(*m_Device));
    m_Device->SetBlendState(m_Device->CreateBlendState(GfxBlendStateDesc()));
    EXPECT_TRUE(PatternDrawn(*m_Device));

    // A placeholder colour surface (no storage) takes any state with every write mask 0.
    RenderSurfaceBase* placeholder =
        m_Device->CreateRenderColorSurface(0, 4, 4, 1, 1, kTexDim2D, 0, kSurfaceNoStorage);
    m_Surfaces.push_back(placeholder);
    Target(placeholder);
    m_Device->SetBlendState(m_Device->CreateBlendState(GfxBlendStateDesc()));
    gl.glGetIntegerv(GL_COLOR_WRITEMASK, mask);
    EXPECT_EQ(0, mask[0] | mask[1] | mask[2] | mask[3]);
}

// A state with per-target entries gives each colour attachment its own mask, factors and
// equations: the second target adds with red and alpha writes only, the first overwrites.
TEST_F(DrawGLESTest, PerTargetBlendEntriesReachEachColourAttachment)
{
    if (!DeviceReady())
        return;
    if (!GetGraphicsCaps().gles.hasDrawBuffers || m_Device->Dispatch().gl.glColorMaski == nullptr)
        GTEST_SKIP() << "no indexed blending";
    GlslGpuProgramGLES& both = Program(R"(#version 300 es
#ifdef VERTEX
void main()
{
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
layout(location = 0) out vec4 color0;
layout(location = 1) out vec4 color1;
void main()
{
    color0 = vec4(0.5, 0.5, 0.5, 1.0);
    color1 = color0;
}
#endif
)");
    ASSERT_TRUE(both.IsSupported());
    RenderSurfaceBase* first = Color(4, 4);
    RenderSurfaceBase* second = Color(4, 4);
    RenderTargetSetup setup;
    setup.color[0] = first;
    setup.color[1] = second;
    setup.colorCount = 2;
    m_Device->SetRenderTargets(setup);
    const float grey[4] = {0.25f, 0.25f, 0.25f, 1.0f};
    m_Device->Clear(kGfxClearColor, grey, 1.0f, 0);

    GfxBlendStateDesc desc;
    desc.flags = 1;
    desc.targets[1].writeMask = 0x9; // red and alpha
    desc.targets[1].dstBlend = 1;    // one: source plus destination
    desc.targets[1].dstBlendAlpha = 1;
    m_Device->SetBlendState(m_Device->CreateBlendState(desc));
    // A clear in between keeps each target's own mask.
    m_Device->Clear(kGfxClearColor, grey, 1.0f, 0);
    Use(both);
    m_Device->DrawNullGeometry(kPrimitiveTriangleStrip, 4, 1);

    struct Expected
    {
        RenderSurfaceBase* surface;
        int rgba[4];
    };
    const Expected expected[] = {{first, {128, 128, 128, 255}}, {second, {191, 64, 64, 255}}};
    for (const Expected& e : expected)
    {
        Target(e.surface);
        Image read(4, 4, kTexFormatRGBA32);
        ASSERT_TRUE(m_Device->ReadbackImage(read, 0, 0, 4, 4, 0, 0));
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(e.rgba[c], read.GetRowPtr(1)[4 + c], 1)
                << (e.surface == first ? "first" : "second") << " target, channel " << c;
    }

    // Back to a global state: every attachment takes the first target's mask again.
    setup.colorCount = 2;
    m_Device->SetRenderTargets(setup);
    m_Device->SetBlendState(m_Device->CreateBlendState(GfxBlendStateDesc()));
    GLint mask[4] = {};
    m_Device->Dispatch().gl.glGetIntegeri_v(GL_COLOR_WRITEMASK, 1, mask);
    EXPECT_EQ(4, mask[0] + mask[1] + mask[2] + mask[3]);
}

// The pattern's strip winds counter-clockwise, a back face for the device's clockwise front face.
TEST_F(DrawGLESTest, AForcedCullModeOverridesTheRasterStateUntilItIsCleared)
{
    if (!DeviceReady())
        return;
    GlslGpuProgramGLES& pattern = Program(kPatternProgram);
    ASSERT_TRUE(pattern.IsSupported());
    Target(Color(4, 4));
    Use(pattern);
    struct Case
    {
        GfxCullMode forced;
        GfxCullMode state;
        bool drawn;
        GLenum face; // GL_CULL_FACE_MODE while culling is on, 0 for off
    };
    const Case cases[] = {
        {kCullUnknown, kCullBack, false, GL_BACK}, {kCullFront, kCullBack, true, GL_FRONT},
        {kCullBack, kCullOff, false, GL_BACK},     {kCullOff, kCullBack, true, 0},
        {kCullUnknown, kCullOff, true, 0},         {kCullUnknown, kCullFront, true, GL_FRONT},
    };
    GLEntryPointsGLES& gl = m_Device->Dispatch().gl;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "forced " << c.forced << ", state " << c.state);
        GfxRasterStateDesc raster;
        raster.cullMode = c.state;
        m_Device->SetRasterState(m_Device->CreateRasterState(raster));
        m_Device->SetForceCullMode(c.forced);
        EXPECT_EQ(c.face != 0 ? GL_TRUE : GL_FALSE, gl.glIsEnabled(GL_CULL_FACE));
        if (c.face != 0)
        {
            GLint face = 0;
            gl.glGetIntegerv(GL_CULL_FACE_MODE, &face);
            EXPECT_EQ(GLint(c.face), face);
        }
        EXPECT_EQ(c.drawn, PatternDrawn(*m_Device));
        m_Device->SetForceCullMode(kCullUnknown);
    }
}

// Two quads in one vertex buffer (left half, right half of the target) drawn from one index list of
// the first quad's four vertices, the second through its base vertex.
TEST_F(DrawGLESTest, DrawBuffersDrawsEveryRangeAndCountsDrawsPrimitivesAndOneBatch)
{
    if (!DeviceReady())
        return;
    GlslGpuProgramGLES& solid = Program(R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
void main()
{
    gl_Position = vec4(in_POSITION0.xy, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
out vec4 color;
void main()
{
    color = vec4(1.0, 1.0, 0.0, 1.0);
}
#endif
)");
    ASSERT_TRUE(solid.IsSupported());
    ASSERT_EQ(1u << kVertexChannelPosition, solid.AttributeMask());
    const float positions[] = {-1, -1, 0, 0, -1, 0, -1, 1, 0, 0, 1, 0, 0, -1, 0, 1, -1, 0, 0, 1, 0, 1, 1, 0};
    const uint16_t indices[] = {0, 1, 2, 1, 3, 2, 0, 1, 2, 1, 3, 2};
    GfxBuffer* vertices = m_Device->CreateVertexBuffer();
    m_Device->UpdateBuffer(vertices, 0, 0, sizeof(positions), positions);
    GfxBuffer* index = m_Device->CreateIndexBuffer();
    m_Device->UpdateBuffer(index, 0, 0, sizeof(indices), indices);
    ChannelInfoArray layout{};
    layout.channels[kVertexChannelPosition].format = kVertexFormatFloat;
    layout.channels[kVertexChannelPosition].dimension = 3;
    VertexDeclaration* declaration = m_Device->GetVertexDeclaration(layout);
    GfxDevice::VertexStreamSource stream;
    stream.buffer = vertices;
    stream.stride = 12;

    DrawBuffersRange ranges[2];
    ranges[0].indexCount = 6;
    ranges[0].vertexCount = 4;
    ranges[1] = ranges[0];
    ranges[1].firstIndexByte = 12;
    ranges[1].baseVertex = 4;
    RenderSurfaceBase* target = Color(4, 4);
    Target(target);
    Use(solid);
    for (bool baseVertexDraws : {true, false})
    {
        SCOPED_TRACE(baseVertexDraws ? "base-vertex draws" : "vertex input moved per range");
        GetGraphicsCaps().gles.hasDrawBaseVertex = baseVertexDraws && m_SavedBaseVertex;
        const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        m_Device->Clear(kGfxClearColor, blue, 1.0f, 0);
        const GfxDeviceStats before = m_Device->GetFrameStats();
        m_Device->DrawBuffers(index, &stream, 1, ranges, 2, declaration, solid.AttributeMask());
        const GfxDeviceStats& after = m_Device->GetFrameStats();
        EXPECT_EQ(2,
                  after.counters[GfxDeviceStats::kDrawCalls] - before.counters[GfxDeviceStats::kDrawCalls]);
        EXPECT_EQ(4,
                  after.counters[GfxDeviceStats::kPrimitives] - before.counters[GfxDeviceStats::kPrimitives]);
        EXPECT_EQ(4, after.counters[GfxDeviceStats::kPrimitivesTotal] -
                         before.counters[GfxDeviceStats::kPrimitivesTotal]);
        EXPECT_EQ(8, after.counters[GfxDeviceStats::kVertices] - before.counters[GfxDeviceStats::kVertices]);
        EXPECT_EQ(1, after.counters[GfxDeviceStats::kBatches] - before.counters[GfxDeviceStats::kBatches]);
        Image read(4, 4, kTexFormatRGBA32);
        ASSERT_TRUE(m_Device->ReadbackImage(read, 0, 0, 4, 4, 0, 0));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(0, std::memcmp(read.GetRowPtr(y) + x * 4, "\xFF\xFF\x00\xFF", 4)) << x << "," << y;
    }

    // Strips and quads count their own primitives; instances multiply them.
    struct Case
    {
        uint32_t topology, indexCount, instances;
        int primitives;
    };
    const Case cases[] = {
        {kPrimitiveTriangleStrip, 4, 1, 2}, {kPrimitiveQuads, 8, 0, 4}, {kPrimitiveTriangles, 6, 3, 6}};
    for (const Case& c : cases)
    {
        DrawBuffersRange range;
        range.topology = c.topology;
        range.indexCount = c.indexCount;
        range.vertexCount = 4;
        range.instanceCount = c.instances;
        const GfxDeviceStats before = m_Device->GetFrameStats();
        m_Device->DrawBuffers(index, &stream, 1, &range, 1, declaration, solid.AttributeMask());
        const GfxDeviceStats& after = m_Device->GetFrameStats();
        EXPECT_EQ(c.primitives,
                  after.counters[GfxDeviceStats::kPrimitives] - before.counters[GfxDeviceStats::kPrimitives])
            << c.topology;
        EXPECT_EQ(1,
                  after.counters[GfxDeviceStats::kDrawCalls] - before.counters[GfxDeviceStats::kDrawCalls]);
    }
    m_Device->Dispatch().gl.glGetError();
    m_Device->DeleteBuffer(vertices);
    m_Device->DeleteBuffer(index);
}

namespace
{
const char* const kSolidPositionProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
void main()
{
    gl_Position = vec4(in_POSITION0.xy, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
out vec4 color;
void main()
{
    color = vec4(1.0, 1.0, 0.0, 1.0);
}
#endif
)";

VertexDeclaration* PositionDeclaration(GfxDevice& device)
{
    ChannelInfoArray layout{};
    layout.channels[kVertexChannelPosition].format = kVertexFormatFloat;
    layout.channels[kVertexChannelPosition].dimension = 3;
    return device.GetVertexDeclaration(layout);
}

bool AllPixelsAre(const Image& image, const char* rgba)
{
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (std::memcmp(image.GetRowPtr(y) + x * 4, rgba, 4) != 0)
                return false;
    return true;
}
} // namespace

// The dispatch's indexed draw with a base vertex on a device without base-vertex draws: the enabled
// arrays start base-vertex elements later for the draw and are put back after it. Vertices 0 to 3
// lie off the target, 4 to 7 cover it.
TEST_F(DrawGLESTest, AnIndexedDrawWithABaseVertexWithoutBaseVertexDrawsMovesTheVertexArrays)
{
    if (!DeviceReady())
        return;
    GlslGpuProgramGLES& solid = Program(kSolidPositionProgram);
    ASSERT_TRUE(solid.IsSupported());
    const float positions[] = {2, 2, 0, 3, 2, 0, 2, 3, 0, 3, 3, 0, -1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
    const uint16_t indices[] = {0, 1, 2, 1, 3, 2};
    GfxBuffer* vertices = m_Device->CreateVertexBuffer();
    m_Device->UpdateBuffer(vertices, 0, 0, sizeof(positions), positions);
    GfxBuffer* index = m_Device->CreateIndexBuffer();
    m_Device->UpdateBuffer(index, 0, 0, sizeof(indices), indices);
    RenderSurfaceBase* target = Color(4, 4);
    Target(target);
    Use(solid);
    GetGraphicsCaps().gles.hasDrawBaseVertex = false;
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    m_Device->Clear(kGfxClearColor, blue, 1.0f, 0);
    m_Device->BeforeDrawCall();

    GLDispatchGLES& dispatch = m_Device->Dispatch();
    const GLuint vertexName = static_cast<VertexBufferGLES*>(vertices)->GetGLName();
    for (GLsizei stride : {12, 0})
    {
        SCOPED_TRACE(testing::Message() << "stride " << stride);
        m_Device->Clear(kGfxClearColor, blue, 1.0f, 0);
        dispatch.VertexAttribPointer(0, vertexName, 3, GL_FLOAT, false, false, stride, 0);
        dispatch.BindElementArrayBuffer(static_cast<IndexBufferGLES*>(index)->GetGLName());
        dispatch.DrawElements(kPrimitiveTriangles, 0, 6, 4, 1);
        Image read(4, 4, kTexFormatRGBA32);
        ASSERT_TRUE(m_Device->ReadbackImage(read, 0, 0, 4, 4, 0, 0));
        EXPECT_TRUE(AllPixelsAre(read, "\xFF\xFF\x00\xFF"));
        void* pointer = reinterpret_cast<void*>(uintptr_t(1));
        auto getPointer = reinterpret_cast<PFNGLGETVERTEXATTRIBPOINTERVPROC>(
            GetGLESProcAddress("glGetVertexAttribPointerv"));
        ASSERT_NE(getPointer, nullptr);
        getPointer(0, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        EXPECT_EQ(pointer, nullptr); // put back after the draw
    }
    EXPECT_EQ(GLenum(GL_NO_ERROR), dispatch.gl.glGetError());
    m_Device->DeleteBuffer(vertices);
    m_Device->DeleteBuffer(index);
}

// The device's dynamic vertex buffer hands out chunks in both of its modes (one buffer per chunk,
// chunks appended into large mapped buffers), and a released chunk draws what was written into it.
TEST_F(DrawGLESTest, TheDynamicVertexBufferHandsOutChunksThatDraw)
{
    if (!DeviceReady())
        return;
    GlslGpuProgramGLES& solid = Program(kSolidPositionProgram);
    ASSERT_TRUE(solid.IsSupported());
    RenderSurfaceBase* target = Color(4, 4);
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    const float quad[] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
    const uint16_t indices[] = {0, 1, 2, 1, 3, 2};
    for (bool mapped : {false, true})
    {
        SCOPED_TRACE(mapped ? "chunks appended into mapped buffers" : "one buffer per chunk");
        GetGraphicsCaps().gles.useMappedDynamicVBO = mapped;
        DynamicVBO* vbo = m_Device->CreateDynamicVBO();
        ASSERT_NE(vbo, nullptr);
        Target(target);
        Use(solid);
        m_Device->Clear(kGfxClearColor, blue, 1.0f, 0);
        DynamicVBOChunkHandle chunk;
        ASSERT_TRUE(vbo->GetChunk(12, 4, 6, kPrimitiveTriangles, chunk));
        ASSERT_NE(chunk.vertices, nullptr);
        ASSERT_NE(chunk.indices, nullptr);
        std::memcpy(chunk.vertices, quad, sizeof(quad));
        std::memcpy(chunk.indices, indices, sizeof(indices));
        vbo->ReleaseChunk(chunk, 4, 6);
        vbo->DrawChunk(chunk, solid.AttributeMask(), PositionDeclaration(*m_Device));
        Image read(4, 4, kTexFormatRGBA32);
        const bool readBack = m_Device->ReadbackImage(read, 0, 0, 4, 4, 0, 0);
        SK_DELETE(vbo, kMemGfxDevice);
        ASSERT_TRUE(readBack);
        EXPECT_TRUE(AllPixelsAre(read, "\xFF\xFF\x00\xFF"));
    }
}

// A unit quad (object space 0 to 1) placed by the model-view-projection matrix, read the three ways
// a program can hold it: a plain uniform, four column vectors, a member of a uniform block.
const char* const kPlacedQuadPrograms[] = {
    R"(#version 300 es
uniform mat4 glstate_matrix_mvp;
#ifdef VERTEX
void main()
{
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    gl_Position = glstate_matrix_mvp * vec4(corner, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
out vec4 color;
void main() { color = vec4(1.0, 1.0, 0.0, 1.0); }
#endif
)",
    R"(#version 300 es
uniform vec4 hlslcc_mtx4x4glstate_matrix_mvp[4];
#ifdef VERTEX
void main()
{
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    mat4 mvp = mat4(hlslcc_mtx4x4glstate_matrix_mvp[0], hlslcc_mtx4x4glstate_matrix_mvp[1],
                    hlslcc_mtx4x4glstate_matrix_mvp[2], hlslcc_mtx4x4glstate_matrix_mvp[3]);
    gl_Position = mvp * vec4(corner, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
out vec4 color;
void main() { color = vec4(1.0, 1.0, 0.0, 1.0); }
#endif
)",
    R"(#version 300 es
layout(std140) uniform VexelPerDraw
{
    mat4 glstate_matrix_mvp;
};
#ifdef VERTEX
void main()
{
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    gl_Position = glstate_matrix_mvp * vec4(corner, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
out vec4 color;
void main() { color = vec4(1.0, 1.0, 0.0, 1.0); }
#endif
)",
};

class BoundProgramGLESTest : public DrawGLESTest
{
protected:
    void TearDown() override
    {
        if (m_Device != nullptr)
            for (GpuProgram* program : m_Bound)
                m_Device->DestroyGpuProgram(program);
        m_Outputs.clear();
        DrawGLESTest::TearDown();
    }
    // A program made by the device and bound for the vertex and fragment stages with its values.
    GpuProgram* Bind(const char* text)
    {
        m_Outputs.emplace_back(std::make_unique<GpuProgramCreateOutput>());
        GpuProgramCreateOutput& output = *m_Outputs.back();
        GpuProgram* program = m_Device->CreateBackendGpuProgram(kGpuProgramFirstGLSL, text, output);
        m_Bound.push_back(program);
        m_Values.emplace_back(kMemTempAlloc);
        output.GetParameters().PrepareValues(nullptr, 0, m_Values.back());
        GpuProgram* programs[kShaderStageCount] = {};
        const GpuProgramParameters* parameters[kShaderStageCount] = {};
        const uint8_t* values[kShaderStageCount] = {};
        for (ShaderStage stage : {kShaderStageVertex, kShaderStageFragment})
        {
            programs[stage] = program;
            parameters[stage] = &output.GetParameters();
            values[stage] = m_Values.back().data();
        }
        m_Device->SetShadersThreadable(programs, parameters, values);
        return program;
    }
    // Clears the 8x8 target to blue, draws the quad and tells whether exactly the pixels
    // [x0, x1) x [y0, y1) (row 0 at the bottom) are yellow.
    ::testing::AssertionResult DrawnAt(int x0, int y0, int x1, int y1)
    {
        const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        m_Device->Clear(kGfxClearColor, blue, 1.0f, 0);
        m_Device->DrawNullGeometry(kPrimitiveTriangleStrip, 4, 1);
        Image read(8, 8, kTexFormatRGBA32);
        if (!m_Device->ReadbackImage(read, 0, 0, 8, 8, 0, 0))
            return ::testing::AssertionFailure() << "no readback";
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
            {
                const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
                const char* expected = inside ? "\xFF\xFF\x00\xFF" : "\x00\x00\xFF\xFF";
                if (std::memcmp(read.GetRowPtr(y) + x * 4, expected, 4) != 0)
                    return ::testing::AssertionFailure()
                           << "pixel " << x << "," << y << " is " << (inside ? "not drawn" : "drawn");
            }
        return ::testing::AssertionSuccess();
    }
    static Matrix4x4f Translation(float x, float y)
    {
        Matrix4x4f matrix;
        matrix.SetTranslate(Vector3f(x, y, 0.0f));
        return matrix;
    }

    std::vector<std::unique_ptr<GpuProgramCreateOutput>> m_Outputs;
    std::vector<dynamic_array<uint8_t>> m_Values;
    std::vector<GpuProgram*> m_Bound;
};

// Each step changes one input (a view change also resets the world matrix); only the entries of
// changed inputs are set again, and a newly bound program gets them all.
TEST_F(BoundProgramGLESTest, AQuadLandsWhereTheModelViewProjectionMatrixPutsIt)
{
    if (!DeviceReady())
        return;
    Target(Color(8, 8));
    for (const char* text : kPlacedQuadPrograms)
    {
        SCOPED_TRACE(text);
        GpuProgram* first = Bind(text);
        ASSERT_TRUE(first->IsSupported());
        EXPECT_TRUE(m_Device->IsShaderActive(kShaderStageVertex));
        EXPECT_TRUE(m_Device->IsShaderActive(kShaderStageFragment));
        EXPECT_FALSE(m_Device->IsShaderActive(kShaderStageGeometry));

        m_Device->SetViewMatrix(Translation(0.0f, 0.0f));
        m_Device->SetWorldMatrix(Translation(-1.0f, -1.0f));
        m_Device->SetProjectionMatrix(Translation(0.0f, 0.0f));
        EXPECT_TRUE(DrawnAt(0, 0, 4, 4));
        m_Device->SetProjectionMatrix(Translation(0.0f, 1.0f));
        EXPECT_TRUE(DrawnAt(0, 4, 4, 8)) << "projection changed";
        m_Device->SetWorldMatrix(Translation(0.0f, -1.0f));
        EXPECT_TRUE(DrawnAt(4, 4, 8, 8)) << "world changed";
        m_Device->SetViewMatrix(Translation(-1.0f, -1.0f));
        EXPECT_TRUE(DrawnAt(0, 4, 4, 8)) << "view changed";
        EXPECT_TRUE(DrawnAt(0, 4, 4, 8)) << "nothing changed";

        // The same matrices reach a program that never had them.
        Bind(text);
        EXPECT_TRUE(DrawnAt(0, 4, 4, 8)) << "second program";
    }
    // A destroyed bound program is forgotten.
    m_Device->DestroyGpuProgram(m_Bound.back());
    m_Bound.pop_back();
    EXPECT_FALSE(m_Device->IsShaderActive(kShaderStageVertex));
}

// Property values given after the program was bound reach its uniforms and its uniform blocks.
TEST_F(BoundProgramGLESTest, PropertyValuesReachTheBoundProgramsUniformsAndBlocks)
{
    if (!DeviceReady())
        return;
    Target(Color(8, 8));
    GpuProgram* program = Bind(R"(#version 300 es
uniform vec4 _Tint;
layout(std140) uniform Extra
{
    vec4 _Add;
};
#ifdef VERTEX
void main()
{
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
out vec4 color;
void main() { color = _Tint + _Add; }
#endif
)");
    ASSERT_TRUE(program->IsSupported());
    ShaderPropertySheet sheet;
    sheet.SetVector(FastPropertyName("_Tint").index, Vector4f(1, 0, 0, 1));
    sheet.SetVector(FastPropertyName("_Add").index, Vector4f(0, 1, 0, 0));
    m_Device->SetShaderPropertiesCopied(sheet);
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    m_Device->Clear(kGfxClearColor, blue, 1.0f, 0);
    m_Device->DrawNullGeometry(kPrimitiveTriangleStrip, 4, 1);
    Image read(8, 8, kTexFormatRGBA32);
    ASSERT_TRUE(m_Device->ReadbackImage(read, 0, 0, 8, 8, 0, 0));
    EXPECT_EQ(0, std::memcmp(read.GetRowPtr(3) + 3 * 4, "\xFF\xFF\x00\xFF", 4));
}
} // namespace

// The renderer code for OpenGL ES 3 follows the platform context's rendering API.
TEST(GfxDeviceGLES, RendererCodesAndPlatformAPIsChooseTheContextLevel)
{
    struct Case
    {
        int32_t renderer, api, level;
    };
    const Case cases[] = {
        {kGfxRendererOpenGLES3x, kPlatformAPIOpenGLES2, kGLLevelES20},
        {kGfxRendererOpenGLES3x, kPlatformAPIOpenGLES3, kGLLevelES30},
        {kGfxRendererOpenGLES3x, 4, kGLLevelES31},
        {kGfxRendererOpenGLES3x, 5, kGLLevelES31AEP},
        {kGfxRendererOpenGLES3x, 6, kGLLevelES31AEP},
        {kGfxRendererOpenGLES3x, 1, kGLLevelES31AEP},
        {kGfxRendererOpenGLES20, kPlatformAPIOpenGLES3, kGLLevelES20},
        {kGfxRendererOpenGLCore, kPlatformAPIOpenGLES2, kGLLevelCore45},
        {99, kPlatformAPIOpenGLES3, kGLLevelUnknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.level, ContextLevelForRendererGLES(c.renderer, c.api))
            << c.renderer << " on API " << c.api;
}

// On Mesa: a context of API 2 runs the device at level 1 (OpenGL ES 2.0), API 3 at level 2.
TEST(GfxDeviceGLES, APITwoInitialisesLevelOneAndAPIThreeLevelTwo)
{
    SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
    struct Case
    {
        int32_t api, level, renderer;
    };
    const Case cases[] = {{kPlatformAPIOpenGLES2, kGLLevelES20, kGfxRendererOpenGLES20},
                          {kPlatformAPIOpenGLES3, kGLLevelES30, kGfxRendererOpenGLES3x}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.api);
        GfxDeviceGLES* device = SK_NEW(GfxDeviceGLES, kMemGfxDevice)();
        const bool initialised = device->Init(ContextLevelForRendererGLES(kGfxRendererOpenGLES3x, c.api));
        if (initialised)
        {
            EXPECT_EQ(c.level, device->GetApiLevel());
            EXPECT_EQ(c.renderer, device->GetRenderer());
            EXPECT_EQ(c.api, GetMasterContextRenderingAPI());
            EXPECT_EQ(c.level, GetGraphicsCaps().gles.level);
            // The device draws at that level.
            device->BeginFrame();
            const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
            device->Clear(kGfxClearAll, green, 1.0f, 0);
            Image read(1, 1, kTexFormatRGBA32);
            EXPECT_TRUE(device->ReadbackImage(read, 0, 0, 1, 1, 0, 0));
            EXPECT_EQ(0, std::memcmp(read.GetImageData(), "\x00\xFF\x00\xFF", 4));
            device->EndFrame();
        }
        SK_DELETE(device, kMemGfxDevice);
        ResetGraphicsCaps();
        DestroyMasterGraphicsContext();
        ASSERT_TRUE(initialised);
    }
}
