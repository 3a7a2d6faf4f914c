// The toolkit's text engine drawn on Mesa: a paragraph with colour tags, bold, underline, a symbol,
// centred and justified lines, printed once with a bitmap font whose glyph table and atlas were
// rasterised from DejaVu Sans by the engine's FreeType code, and once with the engine's dynamic
// DejaVu Sans font directly; each frame is compared with a golden image within 1 per channel.
// SKARROW_WRITE_GOLDEN_IMAGES=1 makes the test write the images instead of comparing.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>
#include "Managed/Skarrow/UI/PLIXEngineFont.h"
#include "Managed/Skarrow/UI/PLIXTextEngine.h"
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageEncoder.h"
#include "Runtime/Image/ImageLoad.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/TextRendering/Font.h"
#include "TestSupport/PLIXText/FakePLIXBitmapFont.h"
#include "TestSupport/GLESTextDrawing.h"
#include "TestSupport/RequireGLESDisplay.h"
#include "TestSupport/TestRuntime.h"

namespace plixtext_gles_tests
{
namespace pt = SkarrowPLIXText;

// Two end-to-end tests send one marked-up paragraph through text layout, GLES drawing and pixel
// readback, then judge the frame against a stored PNG. SetUp builds the device, the shader program
// and a dynamic font; both tests start from that font, one by rasterising its glyphs into a
// separate table and atlas, the other by printing with it directly. PrintParagraph turns the text
// into quads, DrawQuads renders them with the texture the uvs refer to, and CompareWithGolden
// checks the result. Layout must finish before the texture is drawn, since printing is what
// requests the glyphs.
constexpr int32_t kWidth = 256;
constexpr int32_t kHeight = 96;
constexpr int32_t kFontSize = 14;
constexpr char16_t kParagraph[] = u"[FF8000]Orange[-] and [b]bold[/b] [u]under lined[/u] :)\n"
                                  u"A justified line of words in a row\n"
                                  u"[40C0FF]centred[-] last";

// Reads the raw bytes with no whitespace skipping or newline translation. A file that cannot be
// opened gives an empty vector, not an error, which CompareWithGolden relies on to report a
// missing golden image.
std::vector<char> ReadPLIXFileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The bitmap font fixture: the printable ASCII glyphs of DejaVu Sans at kFontSize rasterised by
// the engine font's FreeType code into an atlas of its own (cells of 16 x 20 pixels, 16 to a row,
// glyph rows top first from texture row 0 up, so the table's atlas rectangle runs from v 1 down to
// v 0), with a glyph table in atlas pixels (offsets from the line's top) and one symbol ":)"
// drawn with the '@' glyph's image.
struct PLIXBitmapFixture
{
    SkarrowPLIXTextTesting::FakePLIXBitmapFont table;
    Texture2D* atlas = nullptr;
};

// Rasterises each character through the font's FontImpl, copies its coverage into one cell and
// records where it went, then uploads the whole pixel array once at the end. Codes 32 to 126 fill
// 95 cells in six rows, so the last row ends at 120 of the 128 texture rows.
PLIXBitmapFixture RasterisedBitmapFont(TextRendering::Font& font)
{
    constexpr int32_t kAtlasWidth = 256, kAtlasHeight = 128, kCellWidth = 16, kCellHeight = 20;
    PLIXBitmapFixture fixture;
    SkarrowPLIXTextTesting::FakePLIXBitmapFont& table = fixture.table;
    TextRendering::FontImpl& impl = font.GetImpl();
    table.atlasRect = Rectf(0, 1, 1, -1);
    table.textureWidth = kAtlasWidth;
    table.textureHeight = kAtlasHeight;
    std::vector<ColorRGBAf> pixels(size_t(kAtlasWidth) * kAtlasHeight, ColorRGBAf(0, 0, 0, 0));
    // The baseline sits where the text engine centres ')' in a line of kFontSize pixels.
    const TextRendering::RasterizedGlyph probe = impl.RasterizeGlyph(u')', kFontSize, 1.0f, 0);
    // The rectangle's height is negative, as y points up and vert.y is the top edge, so adding it
    // gives the bottom edge.
    const float maxY = probe.vert.y, minY = probe.vert.y + probe.vert.height;
    // Half of the space left over in the line goes above the parenthesis. With maxY 11, minY -3
    // and a 14-pixel line nothing is left over, so the baseline is 11 and the parenthesis starts
    // at offset 0.
    const int32_t baseline = int32_t(std::nearbyint(maxY + (float(kFontSize) - maxY + minY) * 0.5f));
    for (char16_t ch = 32; ch <= 126; ++ch)
    {
        const TextRendering::RasterizedGlyph glyph = impl.RasterizeGlyph(ch, kFontSize, 1.0f, 0);
        pt::BitmapGlyphRecord g;
        g.advance = int32_t(std::lround(glyph.advance));
        // A character without an image, such as the space, keeps its advance and is still entered
        // in the table, so that it moves the pen without taking atlas pixels.
        if (glyph.pixels != nullptr && glyph.width > 0)
        {
            // For example 'A' is code 65, so cell 33, which is column 1 of row 2 and starts at
            // pixel (16, 40).
            const int32_t cell = ch - 32;
            g.x = (cell % 16) * kCellWidth;
            g.y = (cell / 16) * kCellHeight;
            // Clamping to the cell keeps a large glyph from writing over its neighbours; whatever
            // exceeds 16 by 20 pixels is cropped.
            g.width = std::min(int32_t(glyph.width), kCellWidth);
            g.height = std::min(int32_t(glyph.rows), kCellHeight);
            g.offsetX = int32_t(std::lround(glyph.vert.x));
            // Turns a height above the baseline into a distance down from the line's top: with
            // baseline 11, a glyph whose top is 10 above it gets offset 1.
            g.offsetY = baseline - int32_t(std::lround(glyph.vert.y));
            for (int32_t row = 0; row < g.height; ++row)
                for (int32_t column = 0; column < g.width; ++column)
                    pixels[size_t(g.y + row) * kAtlasWidth + size_t(g.x + column)].a =
                        float(glyph.pixels[size_t(row) * glyph.pitch + size_t(column)]) / 255.0f;
        }
        table.glyphs[ch] = g;
    }
    const pt::BitmapGlyphRecord& at = table.glyphs[u'@'];
    // The symbol borrows the '@' image but advances one pixel further than that character does.
    table.AddSymbol(u":)", at.width, at.height, at.advance + 1);
    table.symbols.back().offsetY = at.offsetY;
    // The rectangle starts at the image's last row and has a negative height, matching the flipped
    // direction of table.atlasRect. '@' sits at (0, 40), so a height of 13 would give v from
    // 53/128 back to 40/128.
    table.symbols.back().uvRect = Rectf(float(at.x) / kAtlasWidth, float(at.y + at.height) / kAtlasHeight,
                                        float(at.width) / kAtlasWidth, -float(at.height) / kAtlasHeight);
    fixture.atlas = static_cast<Texture2D*>(
        Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    fixture.atlas->Reset();
    fixture.atlas->InitTexture(kAtlasWidth, kAtlasHeight, kTexFormatAlpha8, 0);
    fixture.atlas->SetPixels(0, 0, kAtlasWidth, kAtlasHeight, int32_t(pixels.size()), pixels.data());
    fixture.atlas->Apply(false, false);
    return fixture;
}

class PLIXTextGLESTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // When the test is skipped here m_Device stays null, and TearDown then has nothing to
        // undo.
        SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        InitBuiltinShaderParams();
        m_Device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
        ASSERT_NE(m_Device, nullptr);
        // Publishes the device as the engine-wide service for as long as this holder lives;
        // TearDown releases it before deleting the device.
        m_Global = std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, m_Device);
        SetRealGfxDevice(m_Device);
        SetTextDrawingStates(*m_Device);
        m_Program = std::make_unique<GlslGpuProgramGLES>(m_Device->Dispatch(), kCoverageTextProgram, 0,
                                                         m_Parameters, "Test/PLIXText");
        ASSERT_TRUE(m_Program->IsSupported());
        m_Font = MakeFont();
        ASSERT_NE(m_Font, nullptr);
    }
    void TearDown() override
    {
        // The order matters: objects that use the device go first, then the engine, then both
        // registrations of the device, and only then the device itself.
        if (m_Device != nullptr)
        {
            if (m_Font != nullptr)
            {
                // The texture is a separate object that the font merely refers to, so its pointer
                // has to be fetched while the font still exists.
                Texture* texture = m_Font->GetTexture();
                DestroyObjectImmediate(m_Font);
                if (texture != nullptr)
                    DestroyObjectImmediate(texture);
            }
            // The program was built on the device's dispatch table, so it has to go while the
            // device is alive.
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
    bool Ready() const { return m_Device != nullptr && !IsSkipped() && !HasFatalFailure(); }

    // Builds the dynamic font by hand instead of loading an asset. Size, font data, names and
    // texture are all filled in before AwakeFromLoad, which comes last. Null is returned only when
    // the font object itself cannot be produced.
    static TextRendering::Font* MakeFont()
    {
        auto* font = static_cast<TextRendering::Font*>(
            Object::Produce(TextRendering::Font::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        if (font == nullptr)
            return nullptr;
        font->Reset();
        font->m_FontSize = kFontSize;
        TextRendering::FontImpl& impl = font->GetImpl();
        impl.m_ConvertCase = TextRendering::kDynamicFontConvertCase;
        impl.m_FontData = ReadPLIXFileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        impl.m_FontNames = {"DejaVu Sans"};
        auto* texture = static_cast<Texture2D*>(
            Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        font->m_Texture = PPtr<Texture>(texture);
        font->AwakeFromLoad(kAwakeFromLoadDefault);
        return font;
    }

    // The paragraph's three lines: centred, justified, centred, printed into the lists.
    static void PrintParagraph(pt::TextState& s, std::vector<Vector3f>& verts, std::vector<Vector2f>& uvs,
                               std::vector<ColorRGBA32>& cols)
    {
        s.parseMarkup = true;
        s.fontSize = kFontSize;
        // Eight pixels less than the target, which leaves the 4-pixel margin of DrawQuads on both
        // sides.
        s.alignWidth = kWidth - 8;
        s.wrapWidth = kWidth - 8;
        s.symbolColouring = pt::SymbolColouring::Tinted;
        // Runs once the size, widths and markup switch are set, and before glyphs are requested or
        // lineHeight is used.
        pt::Refresh(s);
        const std::u16string_view text(kParagraph);
        // Every glyph at once, so that the font texture is not rebuilt under earlier lines.
        pt::RequestGlyphs(s, text);
        // The paragraph must contain exactly two newlines; the pieces cut out below leave them
        // out.
        const size_t first = text.find(u'\n'), second = text.find(u'\n', first + 1);
        const pt::TextAlign aligns[3] = {pt::TextAlign::Center, pt::TextAlign::Justified,
                                         pt::TextAlign::Center};
        const std::u16string_view lines[3] = {
            text.substr(0, first), text.substr(first + 1, second - first - 1), text.substr(second + 1)};
        for (int k = 0; k < 3; ++k)
        {
            // Alignment belongs to the state, not to the text, so each line needs its own
            // FillGeometry call.
            s.alignment = aligns[k];
            const size_t start = verts.size();
            pt::FillGeometry(s, lines[k], verts, &uvs, &cols);
            // Only the vertices this call added are moved. Each line is laid out from the same
            // origin and y points up, so with a lineHeight of 16 the third line would go down by
            // 32.
            for (size_t v = start; v < verts.size(); ++v)
                verts[v].y -= float(k) * s.lineHeight;
        }
    }

    // Draws the quads over black with y up from the frame's top-left corner (plus a 4-pixel
    // margin) and reads the pixels back.
    void DrawQuads(const std::vector<Vector3f>& verts, const std::vector<Vector2f>& uvs,
                   const std::vector<ColorRGBA32>& cols, Texture& fontTexture, Image& frame)
    {
        RenderTexture* target = static_cast<RenderTexture*>(
            Object::Produce(RenderTexture::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        target->SetWidth(kWidth);
        target->SetHeight(kHeight);
        target->SetDepthFormat(kDepthFormat24Stencil);
        ASSERT_TRUE(target->Create());
        std::vector<uint16_t> indices;
        // Each quad becomes two triangles sharing the diagonal from corner 0 to corner 2: the
        // second quad gives 4, 5, 6 and 4, 6, 7. Indices are 16-bit, so the vertex count has to
        // stay below 65536.
        for (uint16_t q = 0; size_t(q) + 3 < verts.size(); q += 4)
            for (uint16_t k : {0, 1, 2, 0, 2, 3})
                indices.push_back(uint16_t(q + k));
        RenderTexture::SetActive(target);
        m_Device->BeginFrame();
        m_Device->SetViewport(RectInt{0, 0, kWidth, kHeight});
        const float background[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        m_Device->Clear(kGfxClearAll, background, 1.0f, 0);
        GLDispatchGLES& dispatch = m_Device->Dispatch();
        auto& gl = dispatch.gl;
        // The program must be current before the uniforms are set, because glUniform calls act on
        // the program in use.
        dispatch.UseProgram(m_Program->Program(), false);
        Matrix4x4f mvp;
        // The view spans 256 by 96 units, the same as the target, so one unit is one pixel and
        // glyphs are not rescaled. The origin lands 4 pixels in from the left and top edges.
        mvp.SetOrtho(-4.0f, float(kWidth) - 4.0f, -float(kHeight) + 4.0f, 4.0f, -1.0f, 1.0f);
        gl.glUniformMatrix4fv(gl.glGetUniformLocation(m_Program->Program(), "_MVP"), 1, GL_FALSE,
                              mvp.GetPtr());
        gl.glUniform1i(gl.glGetUniformLocation(m_Program->Program(), "_MainTex"), 0);
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D,
                         GLuint(m_Device->GetNativeTexturePointer(fontTexture.GetTextureID())));
        GLuint vao = 0, buffers[4] = {};
        gl.glGenVertexArrays(1, &vao);
        gl.glBindVertexArray(vao);
        gl.glGenBuffers(4, buffers);
        auto attribute = [&](GLuint buffer, GLuint location, const void* data, size_t bytes, GLint components,
                             GLenum type, GLboolean normalized)
        {
            // glVertexAttribPointer captures whichever buffer is bound to GL_ARRAY_BUFFER, so the
            // bind has to come first. Stride 0 means tightly packed elements.
            gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
            gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), data, GL_STATIC_DRAW);
            gl.glEnableVertexAttribArray(location);
            gl.glVertexAttribPointer(location, components, type, normalized, 0, nullptr);
        };
        attribute(buffers[0], 0, verts.data(), verts.size() * sizeof(Vector3f), 3, GL_FLOAT, GL_FALSE);
        // Normalised bytes reach the shader as 0 to 1, so 255 becomes 1.0.
        attribute(buffers[1], 1, cols.data(), cols.size() * sizeof(ColorRGBA32), 4, GL_UNSIGNED_BYTE,
                  GL_TRUE);
        attribute(buffers[2], 2, uvs.data(), uvs.size() * sizeof(Vector2f), 2, GL_FLOAT, GL_FALSE);
        // The index buffer binding is stored in the vertex array object, so it is made while that
        // object is bound.
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[3]);
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)),
                        indices.data(), GL_STATIC_DRAW);
        gl.glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, nullptr);
        gl.glBindVertexArray(0);
        gl.glDeleteBuffers(4, buffers);
        gl.glDeleteVertexArrays(1, &vao);
        // Reads from the active render texture, so it comes before the target is deactivated and
        // destroyed.
        EXPECT_TRUE(m_Device->ReadbackImage(frame, 0, 0, kWidth, kHeight, 0, 0));
        m_Device->EndFrame();
        RenderTexture::SetActive(nullptr);
        DestroyObjectImmediate(target);
    }

    void CompareWithGolden(const Image& frame, const char* name)
    {
        const std::string path = std::string(SKARROW_TESTS_DATA) + "/" + name;
        // After writing, the function carries on and compares the frame with the file just
        // written, so the coverage and colour checks still apply. The temporary stream closes at
        // the end of its statement, before the file is read back.
        if (std::getenv("SKARROW_WRITE_GOLDEN_IMAGES") != nullptr)
        {
            dynamic_array<uint8_t> png;
            ASSERT_TRUE(EncodeImageToPNG(frame, png));
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        }
        const std::vector<char> golden = ReadPLIXFileBytes(path);
        ASSERT_FALSE(golden.empty()) << path << " is missing";
        ImageLoadTargetImage loaded;
        ASSERT_TRUE(LoadImage(loaded, reinterpret_cast<const uint8_t*>(golden.data()), golden.size()));
        // The decoded PNG is copied into the frame's own format so that both can be compared byte
        // by byte, four to a pixel.
        Image expected(kWidth, kHeight, kTexFormatRGBA32);
        ImageReference::BlitImage(loaded.GetImage(), expected, kBlitCopy);
        int mismatches = 0, lit = 0, orange = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                const uint8_t* got = frame.GetRowPtr(y) + x * 4;
                const uint8_t* want = expected.GetRowPtr(y) + x * 4;
                // These two counts guard against a golden image that is itself blank or lacks
                // colour, which a plain comparison would accept.
                lit += got[0] > 128 ? 1 : 0;
                // Full FF8000 is 255, 128, 0 and passes; white fails on blue, and half-covered
                // edge pixels fail on red.
                orange += got[0] > 200 && got[2] < 40 && got[1] > 64 ? 1 : 0;
                for (int c = 0; c < 4; ++c)
                    if (std::abs(int(got[c]) - int(want[c])) > 1 && ++mismatches <= 8)
                        ADD_FAILURE() << name << ": pixel " << x << "," << y << " channel " << c << ": "
                                      << int(got[c]) << " drawn, " << int(want[c]) << " in the golden image";
            }
        EXPECT_EQ(mismatches, 0) << name;
        EXPECT_GT(lit, 1000) << name << ": the glyphs cover part of the target";
        EXPECT_GT(orange, 30) << name << ": the coloured word is drawn in its colour";
    }

    GfxDeviceGLES* m_Device = nullptr;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Global;
    GpuProgramParameters m_Parameters;
    std::unique_ptr<GlslGpuProgramGLES> m_Program;
    TextRendering::Font* m_Font = nullptr;
};

TEST_F(PLIXTextGLESTest, BitmapFontParagraphMatchesItsGoldenImage)
{
    if (!Ready())
        return;
    PLIXBitmapFixture fixture = RasterisedBitmapFont(*m_Font);
    pt::TextState s;
    s.activeFont = &fixture.table;
    std::vector<Vector3f> verts;
    std::vector<Vector2f> uvs;
    std::vector<ColorRGBA32> cols;
    PrintParagraph(s, verts, uvs, cols);
    ASSERT_TRUE(s.symbolsOn);
    // The paragraph has 61 visible letters plus the symbol, which at one quad each is 248
    // vertices, so passing 300 takes further quads beyond those.
    ASSERT_GT(verts.size(), 300u);
    Image frame(kWidth, kHeight, kTexFormatRGBA32);
    DrawQuads(verts, uvs, cols, *fixture.atlas, frame);
    CompareWithGolden(frame, "PLIXTextBitmapFontGLES.png");
    DestroyObjectImmediate(fixture.atlas);
}

TEST_F(PLIXTextGLESTest, DynamicFontParagraphMatchesItsGoldenImage)
{
    if (!Ready())
        return;
    // The source wraps the fixture's font and is declared before the state that points to it, so
    // it outlives that state.
    pt::EngineFontSource source(*m_Font);
    pt::TextState s;
    s.engineFont = &source;
    std::vector<Vector3f> verts;
    std::vector<Vector2f> uvs;
    std::vector<ColorRGBA32> cols;
    PrintParagraph(s, verts, uvs, cols);
    EXPECT_GT(s.baselineOffset, 0.0f);
    ASSERT_GT(verts.size(), 300u);
    Image frame(kWidth, kHeight, kTexFormatRGBA32);
    // The texture is fetched after printing, once the glyphs the uvs refer to have been requested.
    DrawQuads(verts, uvs, cols, *m_Font->GetTexture(), frame);
    CompareWithGolden(frame, "PLIXTextDynamicFontGLES.png");
}

} // namespace plixtext_gles_tests
