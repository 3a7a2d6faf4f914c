// Three lines of DejaVu Sans (plain, bold, coloured rich text) laid out by the text mesh generator
// and drawn on Mesa from the generator's mesh (its positions, colours, texture coordinates and
// triangles) with the font texture, into a render texture compared with a golden image.
#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Geometry/VertexLayout.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageEncoder.h"
#include "Runtime/Image/ImageLoad.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMeshCache.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "TestSupport/GLESTextDrawing.h"
#include "TestSupport/RequireGLESDisplay.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// The render target, viewport, projection and readback all take their size from these two, so one
// unit of mesh position is one pixel. Changing either calls for a newly written golden image.
constexpr int32_t kWidth = 128;
constexpr int32_t kHeight = 64;

std::string GoldenPath(const char* name)
{
    return std::string(SKARROW_TEXT_GLES_TEST_DATA_DIR) + "/" + name;
}

// A file that cannot be opened gives an empty vector instead of an error; the test relies on this
// to report a missing golden image by its path.
std::vector<char> ReadFileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Fixture with a real GLES device behind the engine's device service. MakeFont builds the font
// that the generator lays out, and DrawMesh sends the resulting mesh to GL by hand with the
// fixture's own program. No engine material takes part, so the picture depends on the generator's
// vertices and triangles, the font texture and this one program.
class TextMeshGLESTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // This comes before anything is created: if set-up ends here, m_Device is still null and
        // TearDown has nothing to undo.
        SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        InitBuiltinShaderParams();
        m_Device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
        ASSERT_NE(m_Device, nullptr);
        m_Global = std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, m_Device);
        SetRealGfxDevice(m_Device);
        SetTextDrawingStates(*m_Device);
        m_Program = std::make_unique<GlslGpuProgramGLES>(m_Device->Dispatch(), kCoverageTextProgram, 0,
                                                         m_Parameters, "Test/TextMesh");
        // A fatal failure here still leads to TearDown, which cleans up because m_Device is
        // already set.
        ASSERT_TRUE(m_Program->IsSupported());
    }
    void TearDown() override
    {
        if (m_Device != nullptr)
        {
            // The order matters. Cached generators hold meshes, and the program and the render
            // textures hold GL objects, so they are released while the engine and the device still
            // exist. The service entry is reset before the device it refers to is deleted, and the
            // graphics context goes last because deleting the device may still need it.
            TextRendering::FlushTextMeshCache();
            m_Program.reset();
            RenderTexture::ReleaseAll();
            StopTestEngine();
            SetRealGfxDevice(nullptr);
            m_Global.reset();
            SK_DELETE(m_Device, kMemGfxDevice);
            ResetGraphicsCaps();
            DestroyMasterGraphicsContext();
        }
        m_Device = nullptr;
    }
    // False after a skipped or failed SetUp, so that the test body can return before it touches a
    // null device.
    bool Ready() const { return m_Device != nullptr && !IsSkipped() && !HasFatalFailure(); }

    TextRendering::Font* MakeFont()
    {
        auto* font = static_cast<TextRendering::Font*>(
            Object::Produce(TextRendering::Font::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        // The size, font bytes, names and texture are all filled in between Reset and
        // AwakeFromLoad, so that AwakeFromLoad finds a complete font. Fields set after it would
        // come too late for whatever it derives from them.
        font->Reset();
        font->m_FontSize = 14;
        TextRendering::FontImpl& impl = font->GetImpl();
        impl.m_ConvertCase = TextRendering::kDynamicFontConvertCase;
        const std::vector<char> data = ReadFileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        impl.m_FontData = data;
        impl.m_FontNames = {"DejaVu Sans"};
        auto* texture = static_cast<Texture2D*>(
            Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        font->m_Texture = PPtr<Texture>(texture);
        font->AwakeFromLoad(kAwakeFromLoadDefault);
        return font;
    }

    // Draws every sub-mesh of the mesh with the font texture in pixel coordinates (y down) over
    // black; the pixels read back.
    void DrawMesh(RenderTexture& target, Mesh& mesh, Texture& fontTexture, Image& frame)
    {
        // The extract calls receive bare pointers, so each array must already have room for every
        // vertex: one position, one colour and two floats of texture coordinates apiece.
        const uint32_t count = mesh.GetVertexCount();
        std::vector<Vector3f> positions(count);
        std::vector<ColorRGBA32> colors(count);
        std::vector<float> uvs(size_t(count) * 2);
        mesh.ExtractVertexArray(positions.data());
        mesh.ExtractColorArray32(colors.data());
        ASSERT_TRUE(mesh.ExtractChannelFloats(kVertexChannelTexCoord0, 2, uvs.data()));
        std::vector<uint16_t> indices;
        // The triangles of all sub-meshes are joined into one list for a single draw call. Indices
        // are narrowed to 16 bits to match GL_UNSIGNED_SHORT below, which holds as long as the
        // mesh has at most 65536 vertices; the test's text has just 62 characters.
        for (uint32_t s = 0; s < mesh.GetSubMeshCount(); ++s)
        {
            std::vector<int> sub;
            mesh.GetIndices(sub, s);
            for (int index : sub)
                indices.push_back(uint16_t(index));
        }
        RenderTexture::SetActive(&target);
        m_Device->BeginFrame();
        m_Device->SetViewport(RectInt{0, 0, kWidth, kHeight});
        const float background[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        m_Device->Clear(kGfxClearAll, background, 1.0f, 0);
        GLDispatchGLES& dispatch = m_Device->Dispatch();
        auto& gl = dispatch.gl;
        // The program has to be current before the uniforms are set, because glUniform calls write
        // to the program in use.
        dispatch.UseProgram(m_Program->Program(), false);
        Matrix4x4f mvp;
        // Passing the height as bottom and 0 as top turns the y axis over: position (0, 0) lands
        // at clip (-1, 1), the upper left, and (128, 64) at (1, -1), the lower right.
        mvp.SetOrtho(0.0f, float(kWidth), float(kHeight), 0.0f, -1.0f, 1.0f);
        gl.glUniformMatrix4fv(gl.glGetUniformLocation(m_Program->Program(), "_MVP"), 1, GL_FALSE,
                              mvp.GetPtr());
        gl.glUniform1i(gl.glGetUniformLocation(m_Program->Program(), "_MainTex"), 0);
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D,
                         GLuint(m_Device->GetNativeTexturePointer(fontTexture.GetTextureID())));
        GLuint vao = 0, buffers[4] = {};
        gl.glGenVertexArrays(1, &vao);
        // Bound before the buffers are set up, since the vertex array object records both the
        // attribute pointers and the element buffer binding that glDrawElements reads.
        gl.glBindVertexArray(vao);
        gl.glGenBuffers(4, buffers);
        // Gives each attribute a tightly packed buffer of its own, hence stride 0 and offset null.
        // glVertexAttribPointer captures the buffer bound at that moment, so the bind must come
        // first. The locations 0, 1 and 2 have to agree with the inputs of kCoverageTextProgram.
        auto attribute = [&](GLuint buffer, GLuint location, const void* data, size_t bytes, GLint components,
                             GLenum type, GLboolean normalized)
        {
            gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
            gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), data, GL_STATIC_DRAW);
            gl.glEnableVertexAttribArray(location);
            gl.glVertexAttribPointer(location, components, type, normalized, 0, nullptr);
        };
        attribute(buffers[0], 0, positions.data(), positions.size() * sizeof(Vector3f), 3, GL_FLOAT,
                  GL_FALSE);
        // Normalised, so bytes 0 to 255 reach the shader as 0 to 1: #ff8000 arrives as about (1.0,
        // 0.502, 0.0).
        attribute(buffers[1], 1, colors.data(), colors.size() * sizeof(ColorRGBA32), 4, GL_UNSIGNED_BYTE,
                  GL_TRUE);
        attribute(buffers[2], 2, uvs.data(), uvs.size() * sizeof(float), 2, GL_FLOAT, GL_FALSE);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[3]);
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)),
                        indices.data(), GL_STATIC_DRAW);
        gl.glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, nullptr);
        gl.glBindVertexArray(0);
        gl.glDeleteBuffers(4, buffers);
        gl.glDeleteVertexArrays(1, &vao);
        // Reads while the target is still active and the frame open. EXPECT is used because a
        // failing ASSERT would return before EndFrame.
        EXPECT_TRUE(m_Device->ReadbackImage(frame, 0, 0, kWidth, kHeight, 0, 0));
        m_Device->EndFrame();
    }

    GfxDeviceGLES* m_Device = nullptr;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Global;
    GpuProgramParameters m_Parameters;
    std::unique_ptr<GlslGpuProgramGLES> m_Program;
};
} // namespace

// The golden image: SKARROW_WRITE_GOLDEN_IMAGES=1 makes the test write it instead of comparing.
TEST_F(TextMeshGLESTest, ThreeLinesOfRichTextMatchTheirGoldenImage)
{
    if (!Ready())
        return;
    TextRendering::Font* font = MakeFont();
    TextRendering::TextMeshSettings settings;
    settings.richText = true;
    const std::string text = "Plain text\n<b>Bold text</b>\n<color=#ff8000>Orange</color> rich";
    // Copying char by char is enough here because the text is pure ASCII, where each byte is one
    // UTF-16 unit.
    const std::u16string text16(text.begin(), text.end());
    TextRendering::TextMeshGenerator* generator =
        TextRendering::GetTextMeshGenerator(text16.data(), int32_t(text16.size()), font, settings);
    ASSERT_NE(generator, nullptr);
    Texture* fontTexture = font->GetTexture();
    ASSERT_NE(fontTexture, nullptr);

    RenderTexture* target = static_cast<RenderTexture*>(
        Object::Produce(RenderTexture::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    target->SetWidth(kWidth);
    target->SetHeight(kHeight);
    target->SetDepthFormat(kDepthFormat24Stencil);
    ASSERT_TRUE(target->Create());
    Image frame(kWidth, kHeight, kTexFormatRGBA32);
    DrawMesh(*target, *generator->GetMesh(), *fontTexture, frame);

    const std::string path = GoldenPath("TextMeshThreeLinesGLES.png");
    // The variable's presence is what counts, so even the value 0 turns writing on. The test then
    // carries on and compares the frame with the file just written, which also exercises the PNG
    // round trip.
    if (std::getenv("SKARROW_WRITE_GOLDEN_IMAGES") != nullptr)
    {
        dynamic_array<uint8_t> png;
        ASSERT_TRUE(EncodeImageToPNG(frame, png));
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the file is read again below.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    const std::vector<char> golden = ReadFileBytes(path);
    ASSERT_FALSE(golden.empty()) << path << " is missing";
    ImageLoadTargetImage loaded;
    ASSERT_TRUE(LoadImage(loaded, reinterpret_cast<const uint8_t*>(golden.data()), golden.size()));
    // Given the same format as the frame, so that both can be indexed with four bytes per pixel
    // whatever format the PNG was decoded to.
    Image expected(kWidth, kHeight, kTexFormatRGBA32);
    ImageReference::BlitImage(loaded.GetImage(), expected, kBlitCopy);
    int mismatches = 0, lit = 0, orange = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const uint8_t* got = frame.GetRowPtr(y) + x * 4;
            const uint8_t* want = expected.GetRowPtr(y) + x * 4;
            lit += got[0] > 128 ? 1 : 0;
            // Fully covered #ff8000 gives (255, 128, 0) and passes all three limits. White or grey
            // with this much red has as much blue and fails, and pure red fails on green.
            orange += got[0] > 200 && got[2] < 40 && got[1] > 64 ? 1 : 0;
            // Counts channels, not pixels. A difference of 1 is tolerated: 200 against 201 passes,
            // 200 against 202 counts. The increment sits behind &&, so it runs for real
            // differences alone, and the first eight are printed.
            for (int c = 0; c < 4; ++c)
                if (std::abs(int(got[c]) - int(want[c])) > 1 && ++mismatches <= 8)
                    ADD_FAILURE() << "pixel " << x << "," << y << " channel " << c << ": " << int(got[c])
                                  << " drawn, " << int(want[c]) << " in the golden image";
        }
    EXPECT_EQ(mismatches, 0);
    // These two checks do not depend on the golden image, so a blank frame fails even when a blank
    // golden image matches it.
    EXPECT_GT(lit, 200) << "the glyphs cover part of the target";
    EXPECT_GT(orange, 20) << "the coloured word is drawn in its colour";
    DestroyObjectImmediate(target);
}
