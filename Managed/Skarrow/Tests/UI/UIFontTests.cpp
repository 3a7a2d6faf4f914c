// The UI toolkit's fonts in the running engine (Managed/Skarrow/UI/UIFont.decl): the replacement
// chain and its cycles, sizes and texture sizes of fonts without data, symbol matching (first match,
// never past the text), relations of dynamic fonts, the uv rectangle of an atlas font; and the
// embedded prefabs helper.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIShaderNames.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/BitmapFontData.h"
#include "Skarrow/BitmapGlyph.h"
#include "Skarrow/FontSymbol.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/UIAtlas.h"
#include "Skarrow/UIEmbeddedPrefabs.h"
#include "Skarrow/UIFont.h"
#include "Skarrow/UISpriteData.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Font.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Texture.h"
#include "VexelEngine/Transform.h"

namespace
{
using UIFontT = Skarrow_UIFont_t;
using SpriteData = Skarrow_UISpriteData_t;
using SpriteList = System_Collections_Generic_List_1_Skarrow_UISpriteData_t;
using SpriteListOps = qorv::corlib::ListOps<SpriteList, SpriteData*>;
using SymbolList = System_Collections_Generic_List_1_Skarrow_FontSymbol_t;
using SymbolListOps = qorv::corlib::ListOps<SymbolList, Skarrow_FontSymbol_t*>;

// The fixture builds native engine objects, fetches their managed counterparts and hands those to
// the toolkit's functions, so a test exercises both sides at once. The helpers build on each
// other: NewAtlas needs NewMaterial and AddScript, and the tests combine its atlases with fonts
// from NewFont. Expected numbers in the tests depend on the sizes and the sprite layout fixed in
// NewAtlas, so a change there shifts them.
class UIToolkitFonts : public SkarrowUIScreenTest
{
protected:
    // Each call makes a GameObject of its own, so no two scripts share one. The cast to T is
    // unchecked: T has to be the struct that belongs to klass, or fields are read at wrong
    // offsets.
    template <class T> static T* AddScript(const char* objectName, QorvClass* klass)
    {
        GameObject* go = CreateGameObject(objectName, "Transform", nullptr);
        EngineString error;
        auto* made = reinterpret_cast<T*>(
            Scripting::GetOrCreateManagedObject(AddComponentFromScripting(*go, klass, &error)));
        // EXPECT and not ASSERT, because gtest's ASSERT macros can only be used in functions that
        // return void. After a failure the caller still goes on with the returned pointer.
        EXPECT_TRUE(error.empty()) << error.c_str();
        return made;
    }
    static UIFontT* NewFont(const char* name) { return AddScript<UIFontT>(name, GameClass("UIFont")); }
    static QorvString* S(const char* text) { return qorv::codegen::NewString(text); }
    // Each character is cut down to one char, so the result is exact only for ASCII text, which is
    // all these tests use. A null string gives an empty result, so a missing name shows up as a
    // failed comparison and not as a crash.
    static std::string Text(QorvString* s)
    {
        std::string out;
        for (int32_t i = 0; s != nullptr && i < s->length; ++i)
            out += char(s->chars[i]);
        return out;
    }
    // A null texture leaves the main texture unset, which is enough for tests that only compare
    // material pointers.
    static VexelEngine_Material_t* NewMaterial(VexelEngine_Texture_t* texture)
    {
        auto* material = static_cast<Material*>(
            Object::Produce(Material::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        // The shader is looked up by name first. Only when none is registered is one with just
        // that name created and added to the mapper, where later lookups can find it.
        Shader* shader = GetScriptMapper()->FindShader(SkarrowUIShaders::kDefaultShaderName);
        if (shader == nullptr)
        {
            shader = static_cast<Shader*>(
                Object::Produce(Shader::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
            shader->SetName(SkarrowUIShaders::kDefaultShaderName);
            GetScriptMapper()->AddShader(*shader);
        }
        material->SetShader(shader);
        auto* managed = Managed<VexelEngine_Material_t>(material);
        if (texture != nullptr)
            VexelEngine_Material_set_mainTexture(managed, texture, nullptr);
        return managed;
    }
    // An atlas over a 128 x 128 texture with the named 16 x 16 sprites side by side.
    static Skarrow_UIAtlas_t* NewAtlas(std::vector<const char*> names)
    {
        auto* texture = static_cast<Texture2D*>(
            Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        // The 128 pixel side is the divisor in the uv expectations: a sprite at x = 16 begins at u
        // = 16 / 128 = 0.125.
        texture->InitTexture(128, 128, kTexFormatRGBA32, 0);
        auto* atlas = AddScript<Skarrow_UIAtlas_t>("Atlas", GameClass("UIAtlas"));
        Skarrow_UIAtlas_set_spriteMaterial(atlas, NewMaterial(Managed<VexelEngine_Texture_t>(texture)),
                                           nullptr);
        // Sprite number i starts at x = 16 * i and y = 0, so the order of the names decides the
        // rectangles: {"Other", "Glyphs"} puts "Glyphs" at x = 16. Eight sprites fill the 128
        // pixels; a ninth would start outside the texture.
        int32_t x = 0;
        for (const char* name : names)
        {
            auto* sd = qorv::codegen::New<SpriteData>(GameClass("UISpriteData"));
            Skarrow_UISpriteData_ctor(sd, nullptr);
            sd->name = S(name);
            Skarrow_UISpriteData_SetRect(sd, x, 0, 16, 16, nullptr);
            // The sprite goes straight into the atlas's list, without a call that tells the atlas
            // of a change. That works here because no font uses the atlas yet.
            SpriteListOps::Add(atlas->mSprites, sd);
            x += 16;
        }
        return atlas;
    }
    // Each call returns a new Font object, even for a family name used before. The name is written
    // after Reset, so that the reset cannot overwrite it.
    static VexelEngine_Font_t* NewDynamicFont(const char* familyName)
    {
        auto* font = static_cast<TextRendering::Font*>(
            Object::Produce(TextRendering::Font::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        font->Reset();
        font->GetImpl().m_FontNames = {familyName};
        return Managed<VexelEngine_Font_t>(font);
    }
};

TEST_F(UIToolkitFonts, AReplacementAnswersForTheFontAndCyclesAreBroken)
{
    UIFontT* a = NewFont("A");
    UIFontT* b = NewFont("B");
    // 24 differs from the 16 a font reports by default, so reading 24 through A proves that the
    // value came from B.
    Skarrow_BitmapFontData_set_charSize(Skarrow_UIFont_get_fontData(b, nullptr), 24, nullptr);
    VexelEngine_Material_t* material = NewMaterial(nullptr);
    Skarrow_UIFont_set_material(b, material, nullptr);
    Skarrow_UIFont_AddSymbol(b, S(":)"), S("smile"), nullptr);

    Skarrow_UIFont_set_replacement(a, b, nullptr);
    EXPECT_EQ(Skarrow_UIFont_get_defaultSize(a, nullptr), 24);
    EXPECT_EQ(Skarrow_UIFont_get_material(a, nullptr), material);
    EXPECT_TRUE(Skarrow_UIFont_get_hasSymbols(a, nullptr));
    // Both getters have to return the same list object, not equal copies, so a symbol edited
    // through A is edited in B.
    EXPECT_EQ(Skarrow_UIFont_get_symbols(a, nullptr), Skarrow_UIFont_get_symbols(b, nullptr));
    EXPECT_TRUE(Skarrow_UIFont_UsesSprite(a, S("smile"), nullptr));
    // A forwarder keeps no data of its own.
    EXPECT_EQ(a->mFont, nullptr);
    // Setters are forwarded as well as getters: the name is written through A and read back from
    // B's data.
    Skarrow_UIFont_set_spriteName(a, S("Glyphs"), nullptr);
    EXPECT_EQ(Text(Skarrow_BitmapFontData_get_spriteName(b->mFont, nullptr)), "Glyphs");
    // The link runs only from A to B, yet the relation has to hold in both directions.
    EXPECT_TRUE(Skarrow_UIFont_CheckIfRelated(a, b, nullptr));
    EXPECT_TRUE(Skarrow_UIFont_CheckIfRelated(b, a, nullptr));

    // B -> A while A -> B: A's link goes first. A font as its own replacement clears the link.
    Skarrow_UIFont_set_replacement(b, a, nullptr);
    // With both links in place, a getter that forwards to the replacement would go from A to B and
    // back without end. Setting the second link therefore has to drop the first, and the newer
    // link is the one that stays.
    EXPECT_EQ(Skarrow_UIFont_get_replacement(a, nullptr), nullptr);
    EXPECT_EQ(Skarrow_UIFont_get_replacement(b, nullptr), a);
    Skarrow_UIFont_set_replacement(b, b, nullptr);
    EXPECT_EQ(Skarrow_UIFont_get_replacement(b, nullptr), nullptr);
}

TEST_F(UIToolkitFonts, FontsWithoutDataAndDynamicFontsReportTheirDefaults)
{
    UIFontT* font = NewFont("Plain");
    // A new font comes with a data object, so it has to be taken away to reach the paths for a
    // font without data.
    Skarrow_UIFont_set_fontData(font, nullptr, nullptr);
    // The fallback is 1 and not 0, so the size can still be used as a divisor.
    EXPECT_EQ(Skarrow_UIFont_get_texWidth(font, nullptr), 1);
    EXPECT_EQ(Skarrow_UIFont_get_texHeight(font, nullptr), 1);
    // With no data object to hold it, the width is dropped: the getter goes on answering 1, not
    // 64.
    Skarrow_UIFont_set_texWidth(font, 64, nullptr);
    EXPECT_EQ(Skarrow_UIFont_get_texWidth(font, nullptr), 1);
    EXPECT_EQ(Skarrow_UIFont_get_defaultSize(font, nullptr), 16);
    EXPECT_FALSE(Skarrow_UIFont_get_isValid(font, nullptr));

    UIFontT* dynamic = NewFont("Dynamic");
    // 40 goes into the bitmap data to tell the two sources of the size apart: it counts while the
    // font is a bitmap font and no longer counts once a dynamic font is attached.
    Skarrow_BitmapFontData_set_charSize(Skarrow_UIFont_get_fontData(dynamic, nullptr), 40, nullptr);
    EXPECT_EQ(Skarrow_UIFont_get_defaultSize(dynamic, nullptr), 40);
    Skarrow_UIFont_set_dynamicFont(dynamic, NewDynamicFont("Sans"), nullptr);
    EXPECT_TRUE(Skarrow_UIFont_get_isDynamic(dynamic, nullptr));
    EXPECT_TRUE(Skarrow_UIFont_get_isValid(dynamic, nullptr));
    // No size was set for the dynamic font, so the default of 16 is reported and the 40 in the
    // bitmap data is passed over.
    EXPECT_EQ(Skarrow_UIFont_get_defaultSize(dynamic, nullptr), 16);

    // Two dynamic fonts over the same system font are related; another family is not.
    UIFontT* twin = NewFont("Twin");
    // This is a second Font object with the same family name, so the relation cannot come from
    // comparing pointers; the names have to be compared.
    Skarrow_UIFont_set_dynamicFont(twin, NewDynamicFont("Sans"), nullptr);
    EXPECT_TRUE(Skarrow_UIFont_CheckIfRelated(dynamic, twin, nullptr));
    UIFontT* other = NewFont("Other");
    Skarrow_UIFont_set_dynamicFont(other, NewDynamicFont("Serif"), nullptr);
    EXPECT_FALSE(Skarrow_UIFont_CheckIfRelated(dynamic, other, nullptr));
    EXPECT_FALSE(Skarrow_UIFont_CheckIfRelated(dynamic, nullptr, nullptr));
}

TEST_F(UIToolkitFonts, SymbolsMatchInListOrderAndNeverPastTheText)
{
    Skarrow_UIAtlas_t* atlas = NewAtlas({"colon", "smile", "wink"});
    UIFontT* font = NewFont("Symbols");
    Skarrow_UIFont_set_atlas(font, atlas, nullptr);
    struct Case
    {
        // Pairs of character sequence and sprite name, added to the font in this order.
        std::vector<std::pair<const char*, const char*>> symbols;
        const char* text;
        // Index in the text at which the match is tried.
        int32_t offset;
        const char* matched; // null: none
    };
    // The first two cases hold the same symbols in opposite order. Both sequences fit ":)" at
    // offset 0, and the earlier entry wins even when it is the shorter one, so a longer sequence
    // has to be listed before its own prefix. In the fourth case offset 1 leaves exactly three
    // characters, just enough for ";-)".
    const Case cases[] = {
        {{{":", "colon"}, {":)", "smile"}}, ":)", 0, ":"},
        {{{":)", "smile"}, {":", "colon"}}, ":)", 0, ":)"},
        // Two characters before the end a three-character sequence cannot match.
        {{{";-)", "wink"}}, "ab;-", 2, nullptr},
        {{{";-)", "wink"}}, "a;-)", 1, ";-)"},
        // A symbol whose sprite the atlas lacks never matches.
        {{{"<3", "heart"}}, "<3", 0, nullptr},
    };
    for (const Case& c : cases)
    {
        // A fresh font for each case keeps the symbols of earlier cases out of the match; only the
        // atlas is shared.
        UIFontT* f = NewFont("Case");
        Skarrow_UIFont_set_atlas(f, atlas, nullptr);
        for (const auto& [sequence, sprite] : c.symbols)
            Skarrow_UIFont_AddSymbol(f, S(sequence), S(sprite), nullptr);
        QorvString* text = S(c.text);
        // The length passed is that of the whole text, not of the rest after the offset. The
        // matcher has to work out the rest itself: 4 - 2 = 2 characters in the third case, too few
        // for a sequence of three.
        Skarrow_FontSymbol_t* got = Skarrow_UIFont_MatchSymbol(f, text, c.offset, text->length, nullptr);
        if (c.matched == nullptr)
            EXPECT_EQ(got, nullptr) << c.text;
        else
        {
            // ASSERT ends the test here, because the next line reads through the pointer.
            ASSERT_NE(got, nullptr) << c.text;
            EXPECT_EQ(Text(got->sequence), c.matched) << c.text;
        }
    }

    // Rename and remove work on the font's own list.
    Skarrow_UIFont_AddSymbol(font, S(":"), S("colon"), nullptr);
    Skarrow_UIFont_AddSymbol(font, S(":)"), S("smile"), nullptr);
    // Renaming has to compare whole sequences. If ":" also hit ":)" as a prefix, the removal below
    // would no longer find ":)" and two symbols would be left.
    Skarrow_UIFont_RenameSymbol(font, S(":"), S("::"), nullptr);
    Skarrow_UIFont_RemoveSymbol(font, S(":)"), nullptr);
    ASSERT_EQ(SymbolListOps::Count(font->mSymbols), 1);
    EXPECT_EQ(Text(SymbolListOps::Get(font->mSymbols, 0)->sequence), "::");
    // The renamed symbol keeps its sprite. "smile" is still in the atlas but no longer counts as
    // used, since its symbol was removed.
    EXPECT_TRUE(Skarrow_UIFont_UsesSprite(font, S("colon"), nullptr));
    EXPECT_FALSE(Skarrow_UIFont_UsesSprite(font, S("smile"), nullptr));
    EXPECT_FALSE(Skarrow_UIFont_UsesSprite(font, S(""), nullptr));
}

TEST_F(UIToolkitFonts, AnAtlasFontTakesItsSpritesRectangleAndIgnoresSetRectangles)
{
    Skarrow_UIAtlas_t* atlas = NewAtlas({"Other", "Glyphs"});
    UIFontT* font = NewFont("Atlas font");
    Skarrow_UIFont_set_spriteName(font, S("Glyphs"), nullptr);
    // 0.25 differs both from the 0 expected without an atlas and from the 0.125 expected with one,
    // so any use of the stored rectangle would show.
    Skarrow_UIFont_set_uvRect(font, Rectf(0.25f, 0.25f, 0.5f, 0.5f), nullptr);
    // Without an atlas the stored rectangle is not used.
    EXPECT_EQ(Skarrow_UIFont_get_uvRect(font, nullptr).x, 0.0f);
    Skarrow_UIFont_set_atlas(font, atlas, nullptr);
    ASSERT_NE(Skarrow_UIFont_get_sprite(font, nullptr), nullptr);
    // No material was set on the font, so it has to return the atlas's own material object.
    EXPECT_EQ(Skarrow_UIFont_get_material(font, nullptr), Skarrow_UIAtlas_get_spriteMaterial(atlas, nullptr));
    const Rectf r = Skarrow_UIFont_get_uvRect(font, nullptr);
    // "Glyphs" is the second sprite, so it starts at x = 16 and is 16 wide: both values are 16 /
    // 128 = 0.125.
    EXPECT_FLOAT_EQ(r.x, 16.0f / 128);
    EXPECT_FLOAT_EQ(r.width, 16.0f / 128);
    Skarrow_UIFont_set_uvRect(font, Rectf(0, 0, 1, 1), nullptr);
    EXPECT_FLOAT_EQ(Skarrow_UIFont_get_uvRect(font, nullptr).x, 16.0f / 128);
}

// The glyph table: a new font's defaults, lookup with and without creating, clearing.
TEST_F(UIToolkitFonts, GlyphLookupCreatesOnlyWhenAsked)
{
    auto* data = qorv::codegen::New<Skarrow_BitmapFontData_t>(GameClass("BitmapFontData"));
    Skarrow_BitmapFontData_ctor(data, nullptr);
    EXPECT_EQ(Skarrow_BitmapFontData_get_charSize(data, nullptr), 16);
    EXPECT_EQ(Skarrow_BitmapFontData_get_glyphCount(data, nullptr), 0);
    EXPECT_FALSE(Skarrow_BitmapFontData_get_isValid(data, nullptr));

    // Neither form of the lookup may leave an entry behind when the glyph is missing, which the
    // count of 0 after both calls confirms.
    EXPECT_EQ(Skarrow_BitmapFontData_GetGlyph_Int32(data, 65, nullptr), nullptr);
    EXPECT_EQ(Skarrow_BitmapFontData_GetGlyph_Int32_Boolean(data, 65, false, nullptr), nullptr);
    EXPECT_EQ(Skarrow_BitmapFontData_get_glyphCount(data, nullptr), 0);
    Skarrow_BitmapGlyph_t* made = Skarrow_BitmapFontData_GetGlyph_Int32_Boolean(data, 65, true, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->index, 65);
    EXPECT_EQ(made->width + made->advance + made->offsetX, 0);
    // The kerning list does not exist until a pair is set, so code that reads it has to accept
    // null.
    EXPECT_EQ(made->kerning, nullptr);
    EXPECT_EQ(Skarrow_BitmapFontData_get_glyphCount(data, nullptr), 1);
    // The same pointer comes back, so the created glyph is the stored one and changes to it are
    // kept. Asking for creation again returns it too and adds no second entry.
    EXPECT_EQ(Skarrow_BitmapFontData_GetGlyph_Int32(data, 65, nullptr), made);
    EXPECT_EQ(Skarrow_BitmapFontData_GetGlyph_Int32_Boolean(data, 65, true, nullptr), made);
    EXPECT_EQ(Skarrow_BitmapFontData_get_glyphCount(data, nullptr), 1);

    Skarrow_BitmapFontData_Clear(data, nullptr);
    EXPECT_EQ(Skarrow_BitmapFontData_get_glyphCount(data, nullptr), 0);
    // The lookup is checked as well as the count, since a glyph that could still be found after
    // clearing would be stale.
    EXPECT_EQ(Skarrow_BitmapFontData_GetGlyph_Int32(data, 65, nullptr), nullptr);
}

// Kerning pairs: character 0 never kerns, a second setting replaces the pair.
TEST_F(UIToolkitFonts, KerningKeepsOnePairPerPreviousCharacter)
{
    auto* glyph = qorv::codegen::New<Skarrow_BitmapGlyph_t>(GameClass("BitmapGlyph"));
    Skarrow_BitmapGlyph_ctor(glyph, nullptr);
    EXPECT_EQ(Skarrow_BitmapGlyph_GetKerning(glyph, 86, nullptr), 0);
    Skarrow_BitmapGlyph_SetKerning(glyph, 0, 5, nullptr);
    EXPECT_EQ(Skarrow_BitmapGlyph_GetKerning(glyph, 0, nullptr), 0);
    Skarrow_BitmapGlyph_SetKerning(glyph, 86, -2, nullptr);
    Skarrow_BitmapGlyph_SetKerning(glyph, 86, -2, nullptr);
    // The list is flat, with two values per pair: previous character, then amount. Size 4 means
    // two pairs: (0, 5), which is stored although lookups for character 0 answer 0, and (86, -2),
    // stored once although it was set twice.
    EXPECT_EQ(glyph->kerning->_size, 4);
    EXPECT_EQ(Skarrow_BitmapGlyph_GetKerning(glyph, 86, nullptr), -2);
    Skarrow_BitmapGlyph_SetKerning(glyph, 86, -3, nullptr);
    // The amount is overwritten in place, so the size stays 4.
    EXPECT_EQ(glyph->kerning->_size, 4);
    EXPECT_EQ(Skarrow_BitmapGlyph_GetKerning(glyph, 86, nullptr), -3);
    EXPECT_EQ(Skarrow_BitmapGlyph_GetKerning(glyph, 87, nullptr), 0);
    // A stored list with a stray last value: the stray value is no pair, and a new pair stays aligned.
    qorv::corlib::ListOps<System_Collections_Generic_List_1_Int32_t, int32_t>::Add(glyph->kerning, 87);
    // The stray 87 sits at index 4 and has no amount after it; reading one would go past the end
    // of the list.
    EXPECT_EQ(Skarrow_BitmapGlyph_GetKerning(glyph, 87, nullptr), 0);
    Skarrow_BitmapGlyph_SetKerning(glyph, 65, 1, nullptr);
    // Five values become six, not seven: the stray one has to go before (65, 1) is added. If it
    // stayed, 87 would be paired with 65 and the new pair could not be found.
    EXPECT_EQ(glyph->kerning->_size, 6);
    EXPECT_EQ(Skarrow_BitmapGlyph_GetKerning(glyph, 65, nullptr), 1);
    EXPECT_EQ(Skarrow_BitmapGlyph_GetKerning(glyph, 86, nullptr), -3);
}

// Trimming to a pixel rectangle: each side from the values before the change; a glyph outside
// keeps no area.
TEST_F(UIToolkitFonts, TrimmingClipsTheCellAndMovesItsOffsets)
{
    // In the first case the cell spans x 10 to 30 and the rectangle 12 to 25. The left side loses
    // 2 and the right side 5, so x becomes 12, the width 20 - 2 - 5 = 13 and offsetX 2. The second
    // case does the same for y. In the last the cell lies wholly outside, so its width and height
    // stop at 0 instead of turning negative, while position and offsets stay.
    const struct
    {
        int32_t x, y, width, height;
        // The clip rectangle is given by its edges, not by a position and a size.
        int32_t xMin, yMin, xMax, yMax;
        int32_t ex, ey, ewidth, eheight, eoffsetX, eoffsetY;
    } cases[] = {
        {10, 0, 20, 8, 12, 0, 25, 100, 12, 0, 13, 8, 2, 0},
        {0, 10, 8, 20, 0, 12, 100, 25, 0, 12, 8, 13, 0, 2},
        {5, 5, 10, 10, 0, 0, 100, 100, 5, 5, 10, 10, 0, 0},
        {50, 50, 10, 10, 0, 0, 20, 20, 50, 50, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.width << "x" << c.height);
        auto* glyph = qorv::codegen::New<Skarrow_BitmapGlyph_t>(GameClass("BitmapGlyph"));
        // The constructor leaves the offsets at 0, so the expected offsets are exactly the amounts
        // trimmed from the left and the top.
        Skarrow_BitmapGlyph_ctor(glyph, nullptr);
        glyph->x = c.x;
        glyph->y = c.y;
        glyph->width = c.width;
        glyph->height = c.height;
        Skarrow_BitmapGlyph_Trim(glyph, c.xMin, c.yMin, c.xMax, c.yMax, nullptr);
        EXPECT_EQ(glyph->x, c.ex);
        EXPECT_EQ(glyph->y, c.ey);
        EXPECT_EQ(glyph->width, c.ewidth);
        EXPECT_EQ(glyph->height, c.eheight);
        EXPECT_EQ(glyph->offsetX, c.eoffsetX);
        EXPECT_EQ(glyph->offsetY, c.eoffsetY);
    }
}

// A validated symbol keeps its answer without asking the atlas until it is marked changed.
TEST_F(UIToolkitFonts, SymbolValidationIsCachedUntilMarkedChanged)
{
    Skarrow_UIAtlas_t* atlas = NewAtlas({"blank", "smile"});
    auto* symbol = qorv::codegen::New<Skarrow_FontSymbol_t>(GameClass("FontSymbol"));
    Skarrow_FontSymbol_ctor(symbol, nullptr);
    symbol->sequence = S(":)");
    symbol->spriteName = S("smile");
    // Without an atlas the answer is false, and that answer is not kept: the next call, with an
    // atlas, succeeds.
    EXPECT_FALSE(Skarrow_FontSymbol_Validate(symbol, nullptr, nullptr));
    ASSERT_TRUE(Skarrow_FontSymbol_Validate(symbol, atlas, nullptr));
    EXPECT_EQ(Skarrow_FontSymbol_get_length(symbol, nullptr), 2);
    EXPECT_EQ(Skarrow_FontSymbol_get_width(symbol, nullptr), 16);
    EXPECT_EQ(Skarrow_FontSymbol_get_advance(symbol, nullptr), 16);
    const Rectf uv = Skarrow_FontSymbol_get_uvRect(symbol, nullptr);
    EXPECT_FLOAT_EQ(uv.x, 16.0f / 128.0f);
    // Sprite rectangles count y from the top, uv coordinates from the bottom. A sprite at y = 0
    // with height 16 therefore has its lower edge at 1 - 16 / 128 = 0.875.
    EXPECT_FLOAT_EQ(uv.y, 1.0f - 16.0f / 128.0f);
    EXPECT_FLOAT_EQ(uv.width, 16.0f / 128.0f);

    // The sprite leaves the atlas: the cached answer stands until the symbol is marked changed.
    atlas->mSprites->_size = 1;
    // Cutting the list to one entry leaves only "blank". A new lookup of "smile" would fail, so
    // true can only come from the kept answer.
    EXPECT_TRUE(Skarrow_FontSymbol_Validate(symbol, atlas, nullptr));
    Skarrow_FontSymbol_MarkAsChanged(symbol, nullptr);
    EXPECT_FALSE(Skarrow_FontSymbol_Validate(symbol, atlas, nullptr));
    // The name is changed without marking the symbol again. This works because the last validation
    // failed, and a failed one is repeated on the next call.
    symbol->spriteName = S("blank");
    EXPECT_TRUE(Skarrow_FontSymbol_Validate(symbol, atlas, nullptr));
    EXPECT_FLOAT_EQ(Skarrow_FontSymbol_get_uvRect(symbol, nullptr).x, 0.0f);
}

TEST_F(UIToolkitFonts, EmbeddedPrefabsSpawnInOrderAtTheOrigin)
{
    GameObject* first = CreateGameObject("First", "Transform", nullptr);
    GameObject* second = CreateGameObject("Second", "Transform", nullptr);
    // The prefab is moved away from the origin, so a copy that kept its position would be noticed.
    SetLocalPosition(*first->GetTransform(), Vector3f(5, 6, 7));
    auto* host = AddScript<Skarrow_UIEmbeddedPrefabs_t>("Host", GameClass("UIEmbeddedPrefabs"));
    // No array: nothing.
    Skarrow_UIEmbeddedPrefabs_Spawn(host, nullptr);
    VexelEngine_Transform_t* t = VexelEngine_Component_get_transform_Wrapper(
        reinterpret_cast<VexelEngine_Component_t*>(host), nullptr);
    EXPECT_EQ(VexelEngine_Transform_get_childCount_Wrapper(t, nullptr), 0);

    QorvClass* goClass = Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "GameObject");
    ASSERT_NE(goClass, nullptr);
    // Slot 1 of the three is left empty, so two children are expected: an empty slot is skipped
    // and does not end the loop.
    host->prefabs = qorv::codegen::NewArray(goClass, 3);
    qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(host->prefabs, 0) =
        Managed<VexelEngine_GameObject_t>(first);
    qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(host->prefabs, 2) =
        Managed<VexelEngine_GameObject_t>(second);
    Skarrow_UIEmbeddedPrefabs_Spawn(host, nullptr);
    // ASSERT, because the loop below fetches children 0 and 1 and needs both to exist.
    ASSERT_EQ(VexelEngine_Transform_get_childCount_Wrapper(t, nullptr), 2);
    // The engine adds "(Clone)" to the name of an instantiated object, so these names show that
    // the children are copies, in the order of the array.
    const char* names[] = {"First(Clone)", "Second(Clone)"};
    for (int32_t i = 0; i < 2; ++i)
    {
        VexelEngine_Transform_t* child = VexelEngine_Transform_GetChild_Wrapper(t, i, nullptr);
        const Vector3f at = VexelEngine_Transform_get_localPosition(child, nullptr);
        EXPECT_EQ(at.x, 0.0f);
        EXPECT_EQ(at.z, 0.0f);
        VexelEngine_GameObject_t* go = VexelEngine_Component_get_gameObject_Wrapper(
            reinterpret_cast<VexelEngine_Component_t*>(child), nullptr);
        EXPECT_EQ(
            Text(VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(go), nullptr)),
            names[i]);
    }
}
} // namespace

namespace
{
// An atlas change reaches the fonts drawn from it and from atlases that stand in for it: their
// sprite is looked up again in the new chain.
TEST_F(UIToolkitFonts, AnAtlasChangeRefreshesItsFonts)
{
    // "Glyphs" is at x = 0 in the first atlas and at x = 16 in the second, so the u coordinate
    // tells which atlas the sprite came from: 0 or 0.125.
    Skarrow_UIAtlas_t* first = NewAtlas({"Glyphs"});
    Skarrow_UIAtlas_t* second = NewAtlas({"Filler", "Glyphs"});
    UIFontT* font = NewFont("Refreshed");
    Skarrow_UIFont_set_spriteName(font, S("Glyphs"), nullptr);
    Skarrow_UIFont_set_atlas(font, first, nullptr);
    EXPECT_FLOAT_EQ(Skarrow_UIFont_get_uvRect(font, nullptr).x, 0.0f);
    // The font's atlas now answers through the second one.
    Skarrow_UIAtlas_set_replacement(first, second, nullptr);
    EXPECT_EQ(Skarrow_UIFont_get_material(font, nullptr),
              Skarrow_UIAtlas_get_spriteMaterial(second, nullptr));
    // The font had already answered from the first atlas and was not touched since, so 0.125 shows
    // that the atlas's change made it look up the sprite again.
    EXPECT_FLOAT_EQ(Skarrow_UIFont_get_uvRect(font, nullptr).x, 16.0f / 128);
    UIFontT* unrelated = NewFont("Unrelated");
    // The change is made on the second atlas, which the font reaches only through the first. A
    // font with no atlas at all exists at that moment and has to come through unchanged.
    Skarrow_UIAtlas_set_pixelSize(second, 2.0f, nullptr);
    EXPECT_EQ(Skarrow_UIFont_get_atlas(unrelated, nullptr), nullptr);
    // The font still refers to the first atlas: the replacement is followed when values are read
    // and is not written into the font.
    EXPECT_EQ(Skarrow_UIFont_get_atlas(font, nullptr), first);
}
} // namespace
