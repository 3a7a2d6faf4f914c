// Labels drawn on Mesa through an orthographic camera of one unit per pixel into a render texture
// and compared with a golden image within 1 per channel: a bitmap font on an atlas (blocky glyphs
// drawn by the test) with a shadow, an eight-way outline, a vertical gradient, a text shrunk into a
// small box and a symbol drawn from the atlas, and beside them a label on a dynamic font (Liberation
// Sans, the glyphs rasterised into the font's alpha texture) drawn with the toolkit's text shader.
// SKARROW_WRITE_GOLDEN_IMAGES=1 writes the image instead.
#include <gtest/gtest.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Managed/Skarrow/Tests/UIGLESTest.h"
#include "Managed/Skarrow/UI/UIShaderNames.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/UIAtlas.h"
#include "Skarrow/UIBasicSprite.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UISpriteData.h"
#include "Skarrow/BitmapFontData.h"
#include "Skarrow/BitmapGlyph.h"
#include "Skarrow/UIFont.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIWidget.h"
#include "TestSupport/GoldenImage.h"
#include "VexelEngine/Font.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Texture.h"

namespace UILabelGLESTests
{
// Boxes 140 wide placed at x -80 and 80 stand 160 apart, so the two columns of labels keep 20
// pixels between them. A change of the frame size or of those positions changes the picture and
// needs a new golden image.
constexpr int32_t kFrameWidth = 320;
constexpr int32_t kFrameHeight = 160;
// A row of the atlas holds 128 / 8 = 16 cells. That 16 is written out in AtlasPixel and in
// MakeFont, so these sizes cannot change without both. Six rows of 12 cover the codes 32 to 127
// and end at row 72, well above the disc at row 96.
constexpr int kAtlasSize = 128;
constexpr int32_t kCellW = 8, kCellH = 12;

using SpriteData = Skarrow_UISpriteData_t;
using SpriteList = System_Collections_Generic_List_1_Skarrow_UISpriteData_t;
using SpriteListOps = qorv::corlib::ListOps<SpriteList, SpriteData*>;

// The bitmap side of the picture is built in memory: AtlasPixel is the drawing, MakeAtlasTexture
// stores it in a texture and MakeFont describes the same cells to the toolkit as glyphs. The two
// descriptions of the cells have to agree, or a label would show parts of neighbouring glyphs.
class UIToolkitLabelsGLES : public SkarrowUIGLESTest
{
protected:
    // A label on the dynamic font, drawn with a material of the text shader on the font's texture.
    Skarrow_UILabel_t* AddDynamicLabel(GameObject* parent, TextRendering::Font* font, const char* text, float x,
                                       float y, int32_t w, int32_t h)
    {
        auto* label = AddScript<Skarrow_UILabel_t>(Make("Dynamic", parent), GameClass("UILabel"));
        Skarrow_UILabel_set_trueTypeFont(label, Managed<VexelEngine_Font_t>(font), nullptr);
        // The material is made from the same font the label was just given, because it has to
        // sample the texture that holds this font's glyphs.
        Skarrow_UILabel_set_material(label, Managed<VexelEngine_Material_t>(TextMaterial(font)), nullptr);
        Skarrow_UIWidget_SetDimensions(reinterpret_cast<Skarrow_UIWidget_t*>(label), w, h, nullptr);
        Skarrow_UILabel_set_text(label, qorv::codegen::NewString(text), nullptr);
        SetLocalPosition(*GameObjectOf(reinterpret_cast<QorvObject*>(label))->GetTransform(), Vector3f(x, y, 0));
        return label;
    }

    // The atlas: glyph cells of 8 x 12 for the codes 32..127 (a frame of 6 x 10 with a stroke
    // that depends on the code) and a 16 x 16 red disc at (0, 96); rows from the top.
    static ColorRGBAf AtlasPixel(int x, int row)
    {
        // The disc is tested first: the cell formula below would give its pixels codes from 160 on
        // and leave them transparent.
        if (row >= 96 && row < 112 && x < 16)
        {
            // The centre lies between the pixels 7 and 8. Column 0 is at least 7.5 away, 56.25
            // squared, and so stays transparent; the disc is 14 pixels wide with a clear border of
            // one pixel in its square.
            const float dx = float(x) - 7.5f, dy = float(row - 96) - 7.5f;
            return dx * dx + dy * dy < 56.0f ? ColorRGBAf(1, 0.15f, 0.2f, 1) : ColorRGBAf(0, 0, 0, 0);
        }
        // For example x 12, row 25 gives 32 + 2 * 16 + 1 = 65, the 'A', at gx 4 and gy 1 of its
        // cell.
        const int code = 32 + (row / kCellH) * 16 + x / kCellW;
        const int gx = x % kCellW, gy = row % kCellH;
        // The space and the code 127 stay blank, as do the last two columns and rows of a cell,
        // which keep neighbouring glyphs apart.
        if (code <= 32 || code > 126 || gx >= 6 || gy >= 10)
            return ColorRGBAf(0, 0, 0, 0);
        const bool frame = gx == 0 || gx == 5 || gy == 0 || gy == 9;
        // The slope and phase of the stroke come from the code, so that glyphs differ inside equal
        // frames. For 'A' the slope is 65 % 3 + 1 = 3, and at gx 4, gy 1 the sum 4 + 3 + 65 = 72
        // divides by 4: a white pixel.
        const bool stroke = (gx + gy * (code % 3 + 1) + code) % 4 == 0;
        return frame || stroke ? ColorRGBAf(1, 1, 1, 1) : ColorRGBAf(0, 0, 0, 0);
    }
    static Texture2D* MakeAtlasTexture()
    {
        auto* texture = static_cast<Texture2D*>(
            Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        texture->InitTexture(kAtlasSize, kAtlasSize, kTexFormatRGBA32, 0);
        std::vector<ColorRGBAf> pixels;
        // The pixels are handed over from the bottom row up while AtlasPixel counts rows from the
        // top, hence the flip. The disc's rows 96 to 111 land at y 31 down to 16.
        for (int y = 0; y < kAtlasSize; ++y)
            for (int x = 0; x < kAtlasSize; ++x)
                pixels.push_back(AtlasPixel(x, kAtlasSize - 1 - y));
        texture->SetPixels(0, 0, kAtlasSize, kAtlasSize, int32_t(pixels.size()), pixels.data());
        texture->Apply(false, false);
        return texture;
    }
    Skarrow_UIFont_t* MakeFont(VexelEngine_Texture_t* texture)
    {
        auto* atlas = AddScript<Skarrow_UIAtlas_t>(Make("Atlas"), GameClass("UIAtlas"));
        auto* material = static_cast<Material*>(
            Object::Produce(Material::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        material->SetShader(m_Shader);
        auto* managed = Managed<VexelEngine_Material_t>(material);
        VexelEngine_Material_set_mainTexture(managed, texture, nullptr);
        Skarrow_UIAtlas_set_spriteMaterial(atlas, managed, nullptr);
        struct Record
        {
            const char* name;
            int32_t x, y, w, h;
        };
        // "Glyphs" covers the whole texture from its corner, so that the glyph rectangles below
        // can be given in plain atlas pixels. "Heart" is the square of the disc.
        for (const Record& r : {Record{"Glyphs", 0, 0, kAtlasSize, kAtlasSize}, Record{"Heart", 0, 96, 16, 16}})
        {
            auto* sd = qorv::codegen::New<SpriteData>(GameClass("UISpriteData"));
            Skarrow_UISpriteData_ctor(sd, nullptr);
            sd->name = qorv::codegen::NewString(r.name);
            Skarrow_UISpriteData_SetRect(sd, r.x, r.y, r.w, r.h, nullptr);
            SpriteListOps::Add(atlas->mSprites, sd);
        }
        auto* font = AddScript<Skarrow_UIFont_t>(Make("Font"), GameClass("UIFont"));
        Skarrow_BitmapFontData_t* data = Skarrow_UIFont_get_fontData(font, nullptr);
        Skarrow_BitmapFontData_set_charSize(data, kCellH, nullptr);
        Skarrow_BitmapFontData_set_baseOffset(data, 10, nullptr);
        Skarrow_BitmapFontData_set_texWidth(data, kAtlasSize, nullptr);
        Skarrow_BitmapFontData_set_texHeight(data, kAtlasSize, nullptr);
        for (int32_t ch = 32; ch < 127; ++ch)
        {
            // The true lets the lookup add a glyph the data does not hold yet, so the result can
            // be written to at once.
            Skarrow_BitmapGlyph_t* g = Skarrow_BitmapFontData_GetGlyph_Int32_Boolean(data, ch, true, nullptr);
            // This is the inverse of the formula in AtlasPixel: 'A' is 33 places after the space,
            // so it sits at x 8, y 24.
            g->x = ((ch - 32) % 16) * kCellW;
            g->y = ((ch - 32) / 16) * kCellH;
            // The space has no rectangle and only advances. The other glyphs take the drawn 6 x 10
            // part of the cell, and the advance of 8 leaves two pixels between them.
            g->width = ch == 32 ? 0 : 6;
            g->height = ch == 32 ? 0 : 10;
            g->advance = 8;
        }
        Skarrow_UIFont_set_atlas(font, atlas, nullptr);
        Skarrow_UIFont_set_spriteName(font, qorv::codegen::NewString("Glyphs"), nullptr);
        // From here on the two characters "<3" in a text of this font stand for one picture, the
        // disc.
        Skarrow_UIFont_AddSymbol(font, qorv::codegen::NewString("<3"), qorv::codegen::NewString("Heart"), nullptr);
        return font;
    }
    Skarrow_UILabel_t* AddLabel(GameObject* parent, Skarrow_UIFont_t* font, const char* text, float x, float y,
                                int32_t w, int32_t h)
    {
        auto* label = AddScript<Skarrow_UILabel_t>(Make("Label", parent), GameClass("UILabel"));
        Skarrow_UILabel_set_bitmapFont(label, font, nullptr);
        Skarrow_UIWidget_SetDimensions(reinterpret_cast<Skarrow_UIWidget_t*>(label), w, h, nullptr);
        Skarrow_UILabel_set_text(label, qorv::codegen::NewString(text), nullptr);
        SetLocalPosition(*GameObjectOf(reinterpret_cast<QorvObject*>(label))->GetTransform(), Vector3f(x, y, 0));
        return label;
    }
    // Runs the panels' pass, then draws the UI and reads the frame back.
    void Draw(Image& frame)
    {
        RunFrames(2);
        SkarrowUIFrames::CaptureUIFrame(frame, kFrameWidth, kFrameHeight);
    }
    static std::string GoldenFile(const char* name) { return SkarrowUIFrames::GoldenFile(name); }
};

TEST_F(UIToolkitLabelsGLES, ShadowOutlineGradientShrinkAndASymbol)
{
    Texture2D* native = MakeAtlasTexture();
    Skarrow_UIFont_t* font = MakeFont(Managed<VexelEngine_Texture_t>(native));
    GameObject* root = Make("UI");
    AddScript<Skarrow_UIPanel_t>(root, GameClass("UIPanel"));

    auto* shadow = AddLabel(root, font, "Shadow", -80, 50, 140, 20);
    Skarrow_UILabel_set_effectStyle(shadow, Skarrow_UILabel_Effect_Shadow, nullptr);
    Skarrow_UILabel_set_effectColor(shadow, ColorRGBAf(0, 0, 0, 1), nullptr);
    Skarrow_UILabel_set_effectDistance(shadow, Vector2f(2, 2), nullptr);

    // No distance is set here, so the picture also depends on the label's default effect distance.
    auto* outline = AddLabel(root, font, "Outline8", 80, 50, 140, 20);
    Skarrow_UILabel_set_effectStyle(outline, Skarrow_UILabel_Effect_Outline8, nullptr);
    Skarrow_UILabel_set_effectColor(outline, ColorRGBAf(1, 0.2f, 0.2f, 1), nullptr);

    auto* gradient = AddLabel(root, font, "Gradient", -80, 10, 140, 20);
    Skarrow_UILabel_set_applyGradient(gradient, true, nullptr);
    // The two colours differ in each of red, green and blue, so a gradient that is missing or
    // upside down changes the image.
    Skarrow_UILabel_set_gradientTop(gradient, ColorRGBAf(1, 1, 0, 1), nullptr);
    Skarrow_UILabel_set_gradientBottom(gradient, ColorRGBAf(0, 0.4f, 1, 1), nullptr);

    // Shrunk: a text twice as wide as its box, laid out at a smaller size.
    auto* shrunk = AddLabel(root, font, "Shrunk to fit", 80, 10, 56, 12);
    // The 13 characters advance 13 * 8 = 104 at the font's size of 12, against a box of 56. At
    // size 8 the line would still take about 69, at size 6 it takes 52.
    Skarrow_UILabel_set_overflowMethod(shrunk, Skarrow_UILabel_Overflow_ShrinkContent, nullptr);

    // This text mixes plain glyphs, spaces and the symbol in one line, so the symbol's own advance
    // shows in where "UI" begins.
    AddLabel(root, font, "I <3 UI", -80, -40, 140, 24);
    auto* dynamic = AddDynamicLabel(root, MakeDynamicFont(), "Dynamic", 80, -40, 140, 24);
    Skarrow_UIWidget_set_color(reinterpret_cast<Skarrow_UIWidget_t*>(dynamic), ColorRGBAf(0.3f, 1, 0.5f, 1), nullptr);

    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    Draw(frame);
    EXPECT_EQ(CompareWithGoldenImage(frame, GoldenFile("UILabelsGLES.png")), 0);
}
} // namespace UILabelGLESTests
