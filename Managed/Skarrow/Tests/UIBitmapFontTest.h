/*
 * Paints a 128 x 128 atlas pixel by pixel and wraps it in the toolkit's atlas, font, label and
 * sprite objects. AtlasPixel decides the colours, MakeAtlasTexture turns them into a texture, and
 * MakeFont builds the material, the sprite rectangles and the glyph table that describe the same
 * picture. The layout is therefore written twice, once as pixels and once as rectangles, and both
 * have to change together. MakeFont must run before AddFontLabel or AddSprite, because it fills
 * m_Font and m_Atlas, which those two hand to the widgets.
 */
#pragma once
// The UI toolkit's picture-test fixture: SkarrowUIGLESTest (the OpenGL ES device, skipped without
// one, in the scene that draws nothing) with the test atlas and its bitmap font:
// glyph cells of 8 x 12 for the codes 32..127 (a frame of 6 x 10 with a stroke that depends on the
// code) and, in the row at 96, a 16 x 16 red disc "Heart", a slate square "Back" and an orange
// square "Mark"; and labels and sprites on them. Main thread only.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Managed/Skarrow/Tests/UIGLESTest.h"
#include "Managed/Skarrow/UI/UIShaderNames.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/BitmapFontData.h"
#include "Skarrow/BitmapGlyph.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/UIAtlas.h"
#include "Skarrow/UIFont.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UISpriteData.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Texture.h"

class SkarrowUIBitmapFontTest : public SkarrowUIGLESTest
{
protected:
    static constexpr int kAtlasSize = 128;
    // 128 / 8 gives the 16 cells per row that AtlasPixel and MakeFont both write as a literal 16.
    // The 96 codes fill 6 rows of 12, which is 72 pixels and stays clear of the pictures at row
    // 96.
    static constexpr int32_t kCellW = 8, kCellH = 12;

    // Rows from the top.
    static ColorRGBAf AtlasPixel(int x, int row)
    {
        // The pictures are tested before the glyph cells. The rest of their band falls through to
        // the code test: x = 48 in row 96 gives 32 + 8 * 16 + 6 = 166, which is past 126 and so
        // transparent.
        if (row >= 96 && row < 112 && x >= 16 && x < 32)
            return ColorRGBAf(0.35f, 0.4f, 0.5f, 1);
        if (row >= 96 && row < 112 && x >= 32 && x < 48)
            return ColorRGBAf(0.9f, 0.6f, 0.2f, 1);
        if (row >= 96 && row < 112 && x < 16)
        {
            // 7.5 is the middle of pixels 0 to 15, which keeps the disc symmetric. Pixel (0, 7)
            // gives 56.25 + 0.25 = 56.5 and is left out, while (1, 7) gives 42.5 and is red, so
            // the disc is 14 pixels across.
            const float dx = float(x) - 7.5f, dy = float(row - 96) - 7.5f;
            return dx * dx + dy * dy < 56.0f ? ColorRGBAf(1, 0.15f, 0.2f, 1) : ColorRGBAf(0, 0, 0, 0);
        }
        // For example, x = 8 and row = 24 give 32 + 2 * 16 + 1 = 65, the cell of 'A'.
        const int code = 32 + (row / kCellH) * 16 + x / kCellW;
        const int gx = x % kCellW, gy = row % kCellH;
        // The two right columns and two bottom rows of a cell stay clear, so a glyph never touches
        // its neighbour.
        if (code <= 32 || code > 126 || gx >= 6 || gy >= 10)
            return ColorRGBAf(0, 0, 0, 0);
        const bool frame = gx == 0 || gx == 5 || gy == 0 || gy == 9;
        // The factor varies the slant and the added code shifts the pattern, so neighbouring codes
        // look different. For 'A' the factor is 65 % 3 + 1 = 3, and gx = 1, gy = 2 gives 1 + 6 +
        // 65 = 72, a multiple of 4, so that pixel is white.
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
        // Texture rows run from the bottom up while AtlasPixel counts from the top, hence the
        // flip: y = 0 asks for row 127 and y = 127 for row 0.
        for (int y = 0; y < kAtlasSize; ++y)
            for (int x = 0; x < kAtlasSize; ++x)
                pixels.push_back(AtlasPixel(x, kAtlasSize - 1 - y));
        texture->SetPixels(0, 0, kAtlasSize, kAtlasSize, int32_t(pixels.size()), pixels.data());
        texture->Apply(false, false);
        return texture;
    }
    // The atlas (kept in m_Atlas) over a new atlas texture, and the bitmap font on its "Glyphs".
    Skarrow_UIFont_t* MakeFont()
    {
        using SpriteData = Skarrow_UISpriteData_t;
        using SpriteListOps =
            qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_UISpriteData_t, SpriteData*>;
        auto* atlas = AddScript<Skarrow_UIAtlas_t>(Make("Atlas"), GameClass("UIAtlas"));
        auto* material = static_cast<Material*>(
            Object::Produce(Material::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        // m_Shader is read here, so it has to be ready before MakeFont is called.
        material->SetShader(m_Shader);
        auto* managed = Managed<VexelEngine_Material_t>(material);
        VexelEngine_Material_set_mainTexture(managed, Managed<VexelEngine_Texture_t>(MakeAtlasTexture()),
                                             nullptr);
        Skarrow_UIAtlas_set_spriteMaterial(atlas, managed, nullptr);
        struct Record
        {
            const char* name;
            int32_t x, y, w, h;
        };
        // Rectangles are in pixels from the top left, as in AtlasPixel. "Glyphs" spans the whole
        // atlas, so the glyph positions set below are plain atlas pixels with no offset to add.
        for (const Record& r :
             {Record{"Glyphs", 0, 0, kAtlasSize, kAtlasSize}, Record{"Heart", 0, 96, 16, 16},
              Record{"Back", 16, 96, 16, 16}, Record{"Mark", 32, 96, 16, 16}})
        {
            auto* sd = qorv::codegen::New<SpriteData>(GameClass("UISpriteData"));
            Skarrow_UISpriteData_ctor(sd, nullptr);
            sd->name = qorv::codegen::NewString(r.name);
            Skarrow_UISpriteData_SetRect(sd, r.x, r.y, r.w, r.h, nullptr);
            // This adds straight to the list field, so mSprites must already exist once AddScript
            // has returned.
            SpriteListOps::Add(atlas->mSprites, sd);
        }
        m_Atlas = atlas;
        auto* font = AddScript<Skarrow_UIFont_t>(Make("Font"), GameClass("UIFont"));
        Skarrow_BitmapFontData_t* data = Skarrow_UIFont_get_fontData(font, nullptr);
        Skarrow_BitmapFontData_set_charSize(data, kCellH, nullptr);
        Skarrow_BitmapFontData_set_baseOffset(data, 10, nullptr);
        Skarrow_BitmapFontData_set_texWidth(data, kAtlasSize, nullptr);
        Skarrow_BitmapFontData_set_texHeight(data, kAtlasSize, nullptr);
        for (int32_t ch = 32; ch < 127; ++ch)
        {
            // The font is new, so this call has to create the glyph; its result is written to
            // without a check.
            Skarrow_BitmapGlyph_t* g = Skarrow_BitmapFontData_GetGlyph_Int32_Boolean(data, ch, true, nullptr);
            // Inverse of the code formula in AtlasPixel: 'A' is 33 past the space, so x = (33 %
            // 16) * 8 = 8 and y = (33 / 16) * 12 = 24.
            g->x = ((ch - 32) % 16) * kCellW;
            g->y = ((ch - 32) / 16) * kCellH;
            // The space has an empty rectangle but still advances 8, so it moves the text on
            // without drawing.
            g->width = ch == 32 ? 0 : 6;
            g->height = ch == 32 ? 0 : 10;
            g->advance = 8;
        }
        Skarrow_UIFont_set_atlas(font, atlas, nullptr);
        Skarrow_UIFont_set_spriteName(font, qorv::codegen::NewString("Glyphs"), nullptr);
        // Ties the text "<3" to a sprite by name, which must match a record added to the atlas
        // above.
        Skarrow_UIFont_AddSymbol(font, qorv::codegen::NewString("<3"), qorv::codegen::NewString("Heart"),
                                 nullptr);
        m_Font = font;
        return font;
    }
    // Position is local to the parent. No depth is set here, unlike in AddSprite, so a test that
    // depends on the order of labels has to set it itself.
    Skarrow_UILabel_t* AddFontLabel(const char* name, GameObject* parent, const char* text, float x, float y,
                                    int32_t w, int32_t h)
    {
        auto* label = AddScript<Skarrow_UILabel_t>(Make(name, parent), GameClass("UILabel"));
        Skarrow_UILabel_set_bitmapFont(label, m_Font, nullptr);
        Skarrow_UIWidget_SetDimensions(reinterpret_cast<Skarrow_UIWidget_t*>(label), w, h, nullptr);
        Skarrow_UILabel_set_text(label, qorv::codegen::NewString(text), nullptr);
        SetLocalPosition(*GameObjectOf(reinterpret_cast<QorvObject*>(label))->GetTransform(),
                         Vector3f(x, y, 0));
        return label;
    }
    // The sprite argument is one of the names MakeFont adds: "Glyphs", "Heart", "Back" or "Mark".
    Skarrow_UISprite_t* AddSprite(const char* name, GameObject* parent, const char* sprite, float x, float y,
                                  int32_t w, int32_t h, int32_t depth)
    {
        auto* made = AddScript<Skarrow_UISprite_t>(Make(name, parent), GameClass("UISprite"));
        Skarrow_UISprite_set_atlas(made, m_Atlas, nullptr);
        Skarrow_UISprite_set_spriteName(made, qorv::codegen::NewString(sprite), nullptr);
        Skarrow_UIWidget_SetDimensions(reinterpret_cast<Skarrow_UIWidget_t*>(made), w, h, nullptr);
        Skarrow_UIWidget_set_depth(reinterpret_cast<Skarrow_UIWidget_t*>(made), depth, nullptr);
        SetLocalPosition(*GameObjectOf(reinterpret_cast<QorvObject*>(made))->GetTransform(),
                         Vector3f(x, y, 0));
        return made;
    }

    // Both stay null until MakeFont runs, and a second call replaces them; widgets made earlier
    // are not updated.
    Skarrow_UIAtlas_t* m_Atlas = nullptr;
    Skarrow_UIFont_t* m_Font = nullptr;
};
