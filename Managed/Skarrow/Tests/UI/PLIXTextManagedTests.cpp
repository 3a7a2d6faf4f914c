// Skarrow.PLIXText: the markup's colour texts and tag removal as game code calls them, with the
// script runtime's strings (null texts, the alpha tag's static, texts without tags kept as they are).
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/TextRendering/Font.h"
#include "Managed/Skarrow/UI/PLIXEngineFont.h"
#include "Managed/Skarrow/Framework/BufferListSteps.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXText.h"
#include "Skarrow/UIGeometry.h"
#include "SkarrowTests/ContainerHandlers.h"
#include "TestSupport/NullRenderDevice.h"

namespace plixtext_managed_tests
{

// Engine objects here are made by hand, so the fixture owns them. Tests that never ask for the
// font leave all three members null, and TearDown copes with that.
class PLIXTextManagedTest : public GameServicesTest
{
protected:
    // The order matters: font, then its texture, then the service slot, then the device. The
    // engine objects go while a device is still registered, and the slot stops naming the device
    // before its memory is released.
    void TearDown() override
    {
        Skarrow_PLIXText_cctor(nullptr); // the defaults again for the next test
        if (m_Font != nullptr)
        {
            // The texture is reached through the font, so its pointer has to be fetched before the
            // font is destroyed. It is an object of its own and needs its own destroy call.
            Texture* texture = m_Font->GetTexture();
            DestroyObjectImmediate(m_Font);
            if (texture != nullptr)
                DestroyObjectImmediate(texture);
        }
        m_Slot.reset();
        if (m_Device != nullptr)
            SK_DELETE(m_Device, kMemGfxDevice);
        GameServicesTest::TearDown();
    }

    // The engine's dynamic DejaVu Sans behind a null render device, as scripts see it.
    VexelEngine_Font_t* DejaVuFont()
    {
        GetGraphicsCaps().maxTextureSize = 4096;
        // Allocated under kMemGfxDevice, the same label TearDown passes to SK_DELETE. The slot
        // made next only registers this raw pointer for as long as the slot lives.
        m_Device = SK_NEW(NullRenderDevice, kMemGfxDevice)();
        m_Slot = std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, m_Device);
        m_Font = static_cast<TextRendering::Font*>(
            Object::Produce(TextRendering::Font::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        if (m_Font == nullptr)
            return nullptr;
        // Reset comes first because it puts defaults into the new object and would overwrite the
        // settings below. AwakeFromLoad comes last, once size, font data, names and texture are
        // all in place.
        m_Font->Reset();
        m_Font->m_FontSize = 16;
        TextRendering::FontImpl& impl = m_Font->GetImpl();
        impl.m_ConvertCase = TextRendering::kDynamicFontConvertCase;
        // If the file cannot be opened, both iterators compare equal at once and m_FontData stays
        // empty. The function still returns a wrapper then, so such a setup shows up in later
        // expectations and not in the callers' null check.
        std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        impl.m_FontData.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        impl.m_FontNames = {"DejaVu Sans"};
        auto* texture = static_cast<Texture2D*>(
            Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        m_Font->m_Texture = PPtr<Texture>(texture);
        m_Font->AwakeFromLoad(kAwakeFromLoadDefault);
        // Callers get the script wrapper only. The engine object behind it stays with m_Font,
        // which tests use when they need the native side.
        return reinterpret_cast<VexelEngine_Font_t*>(Scripting::GetOrCreateManagedObject(m_Font));
    }

    // A test that destroys the font itself must set this back to null, or TearDown would use and
    // destroy it a second time.
    TextRendering::Font* m_Font = nullptr;
    NullRenderDevice* m_Device = nullptr;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Slot;
};

TEST_F(PLIXTextManagedTest, SettingsStartAtTheirDefaultsAndRefreshDerivesFromADynamicFont)
{
    Skarrow_PLIXText_StaticFields* statics = Skarrow_PLIXText_Statics(GameClass("PLIXText"));
    EXPECT_EQ(statics->fontSize, 16);
    EXPECT_EQ(statics->wrapWidth, 1000000);
    EXPECT_EQ(statics->alignment, 1);
    EXPECT_FLOAT_EQ(statics->tint.a, 1.0f);
    EXPECT_FLOAT_EQ(statics->densityScale, 1.0f);

    VexelEngine_Font_t* font = DejaVuFont();
    ASSERT_NE(font, nullptr);
    statics->engineFont = font;
    // These are the inputs of the derived settings. They are set before Refresh because changing a
    // static field alone recomputes nothing.
    statics->fontSize = 25;
    statics->densityScale = 2.0f;
    Skarrow_PLIXText_Refresh(nullptr);
    // 25 / 2.0 is 12.5, cut down to 12 whole pixels. The line height keeps the full 25 units and
    // is not rebuilt from the cut size, which would give 24.
    EXPECT_EQ(statics->pixelFontSize, 12);
    EXPECT_FLOAT_EQ(statics->lineHeight, 25.0f);
    EXPECT_GT(statics->baselineOffset, 0.0f);
    // Glyphs of the dynamic font at 12 pixels, scaled back by the density; a character is
    // measured once it is in the font texture.
    EXPECT_FLOAT_EQ(Skarrow_PLIXText_GlyphAdvance('m', 0, nullptr), 0.0f);
    Skarrow_PLIXText_RequestGlyphs(Text("m"), nullptr);
    const float advance = Skarrow_PLIXText_GlyphAdvance('m', 0, nullptr);
    EXPECT_GT(advance, 10.0f);
    // The advance must be a whole number of pixels times the density of 2. For example 12 gives 6
    // and back 12, while 11 would give 5 and back 10 and fail.
    EXPECT_EQ(float(int32_t(advance / 2.0f)) * 2.0f, advance);
}

TEST_F(PLIXTextManagedTest, WrapMeasureAndFitWithADynamicFont)
{
    Skarrow_PLIXText_StaticFields* statics = Skarrow_PLIXText_Statics(GameClass("PLIXText"));
    VexelEngine_Font_t* font = DejaVuFont();
    ASSERT_NE(font, nullptr);
    statics->engineFont = font;
    statics->parseMarkup = true;
    Skarrow_PLIXText_Refresh(nullptr);
    // The colour tags must add no width, since this measurement becomes the wrap width for plain
    // text below. The height is one line at the default font size of 16.
    const Vector2f one = Skarrow_PLIXText_MeasureText(Text("[FF0000]hello world[-]"), nullptr);
    EXPECT_GT(one.x, 40.0f);
    EXPECT_FLOAT_EQ(one.y, 16.0f);

    // The cast drops the fraction, and the 2 added makes up for it: a width of 80.6 would give 82.
    // "hello world" then fits on a line, but the same text with another word does not.
    statics->wrapWidth = int32_t(one.x) + 2;
    QorvString* wrapped = nullptr;
    EXPECT_TRUE(Skarrow_PLIXText_Wrap_String_StringRef_Boolean(Text("hello world hello world"), &wrapped,
                                                               false, nullptr));
    // The break takes the place of the space between the two halves, so no line starts or ends
    // with a blank. Two lines of 16 make the height of 32 checked next.
    EXPECT_EQ(Utf8(wrapped), "hello world\nhello world");
    EXPECT_FLOAT_EQ(Skarrow_PLIXText_MeasureText(wrapped, nullptr).y, 32.0f);

    // The tail is the longest end of the text that still fits the wrap width. "hello world " is 12
    // characters long, so the second "hello" starts at index 12.
    const int32_t start = Skarrow_PLIXText_FittingTailStart(Text("hello world hello world"), nullptr);
    EXPECT_EQ(start, 12);
    EXPECT_EQ(Utf8(Skarrow_PLIXText_FittingTail(Text("hello world hello world"), nullptr)), "hello world");

    // Without a font nothing has a width: the text stays on one line.
    statics->engineFont = nullptr;
    EXPECT_FLOAT_EQ(Skarrow_PLIXText_GlyphAdvance('m', 0, nullptr), 0.0f);
    EXPECT_TRUE(
        Skarrow_PLIXText_Wrap_String_StringRef_Boolean_Boolean(Text("a b"), &wrapped, true, false, nullptr));
    EXPECT_EQ(Utf8(wrapped), "a b");
}

TEST_F(PLIXTextManagedTest, PrintingAndCaretFillTheLists)
{
    using Vector3List = Skarrow_BufferList_1_VexelEngine_Vector3_t;
    using Color32List = Skarrow_BufferList_1_VexelEngine_Color32_t;
    Skarrow_PLIXText_StaticFields* statics = Skarrow_PLIXText_Statics(GameClass("PLIXText"));
    VexelEngine_Font_t* font = DejaVuFont();
    ASSERT_NE(font, nullptr);
    statics->engineFont = font;
    statics->parseMarkup = true;
    // Half alpha on a white tint lets the test tell the two sources of a vertex colour apart: red,
    // green and blue come from the tag, alpha from the tint.
    statics->tint = ColorRGBAf(1, 1, 1, 0.5f);
    Skarrow_PLIXText_Refresh(nullptr);
    auto* geometry = qorv::codegen::New<Skarrow_UIGeometry_t>(GameClass("UIGeometry"));
    Skarrow_UIGeometry_ctor(geometry, nullptr);
    Skarrow_PLIXText_FillGeometry(Text("[FF0000]ab [u]c"), geometry->verts, geometry->uvs, geometry->cols,
                                  nullptr);
    // Four quads of four vertices each. The space adds none, and the underline tag needs no
    // closing tag to take effect.
    EXPECT_EQ(geometry->verts->count, 16); // a, b, the underlined c and its bar
    EXPECT_EQ(geometry->uvs->count, 16);
    ASSERT_EQ(geometry->cols->count, 16);
    const ColorRGBA32 red = SkarrowBufferList::Get<Color32List, ColorRGBA32>(geometry->cols, 0);
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.g, 0);
    // 0.5 * 255 is 127.5 and the vertex colour cuts it to 127. Writing a colour as text rounds the
    // same value up instead, to 80 in hex, which is 128.
    EXPECT_EQ(red.a, 127);
    // rfind with position 0 can match only at the very start, so a result of 0 means the raised
    // text begins with that exception name, whatever message follows.
    EXPECT_EQ(RaisedBy([&] { Skarrow_PLIXText_FillGeometry(Text("a"), nullptr, nullptr, nullptr, nullptr); })
                  .rfind("System.NullReferenceException", 0),
              0u);

    auto* other = qorv::codegen::New<Skarrow_UIGeometry_t>(GameClass("UIGeometry"));
    Skarrow_UIGeometry_ctor(other, nullptr);
    // The selection runs from index 1 to 4, over "b", the line break and "c", and the caret stands
    // at 4, between "c" and "d". Caret and selection go to separate lists; mRtpVerts merely serves
    // as a second, still empty vector list.
    Skarrow_PLIXText_FillCaretAndSelection(Text("ab\ncd"), 1, 4, other->verts, geometry->mRtpVerts, nullptr);
    ASSERT_EQ(other->verts->count, 4);
    EXPECT_EQ(geometry->mRtpVerts->count, 8); // one quad per line
    // Vertex 4 opens the second quad. A selection that continues from the line above starts at the
    // left edge of the next line, hence x is 0.
    EXPECT_FLOAT_EQ((SkarrowBufferList::Get<Vector3List, Vector3f>(geometry->mRtpVerts, 4).x), 0.0f);
    EXPECT_LT((SkarrowBufferList::Get<Vector3List, Vector3f>(other->verts, 1).y),
              0.0f); // the caret on line 2
}

// Character positions as scripts ask for them: one point per character index and the end of the
// text, boxes for visible characters only (markup gets none); the lookups take the nearest row
// first and answer 0 off every box.
TEST_F(PLIXTextManagedTest, CharacterPositionsAndTheirLookups)
{
    using Vector3List = Skarrow_BufferList_1_VexelEngine_Vector3_t;
    using IntList = Skarrow_BufferList_1_Int32_t;
    Skarrow_PLIXText_StaticFields* statics = Skarrow_PLIXText_Statics(GameClass("PLIXText"));
    VexelEngine_Font_t* font = DejaVuFont();
    ASSERT_NE(font, nullptr);
    statics->engineFont = font;
    statics->parseMarkup = true;
    Skarrow_PLIXText_Refresh(nullptr);
    auto* geometry = qorv::codegen::New<Skarrow_UIGeometry_t>(GameClass("UIGeometry"));
    Skarrow_UIGeometry_ctor(geometry, nullptr);
    IntList* indices = SkarrowTests_ContainerHandlers_NewIntList(nullptr);

    Skarrow_PLIXText_MapCharacterPoints(Text("ab\ncd"), geometry->verts, indices, nullptr);
    ASSERT_GT(indices->count, 0);
    // The two lists run in parallel: entry i of the indices names the character whose point is
    // entry i of the vertices. The lookups rely on this pairing.
    ASSERT_EQ(geometry->verts->count, indices->count);
    EXPECT_EQ((SkarrowBufferList::Get<IntList, int32_t>(indices, 0)), 0);
    EXPECT_EQ((SkarrowBufferList::Get<IntList, int32_t>(indices, indices->count - 1)), 5)
        << "the end of the text";
    // Rows go downwards as y falls, so the second row lies one line height below the first.
    const float firstRow = SkarrowBufferList::Get<Vector3List, Vector3f>(geometry->verts, 0).y;
    const float secondRow = firstRow - statics->lineHeight;
    // Far right of the first row: the end of "ab"; far left of the second: the start of "cd".
    EXPECT_EQ(
        Skarrow_PLIXText_CharacterNearest(geometry->verts, indices, Vector2f(1000.0f, firstRow), nullptr), 2);
    // The line break is character 2, so "cd" starts at 3. The extra unit downwards keeps the point
    // clearly closer to the second row, since the row is settled before x counts.
    EXPECT_EQ(Skarrow_PLIXText_CharacterNearest(geometry->verts, indices,
                                                Vector2f(-1000.0f, secondRow - 1.0f), nullptr),
              3);

    auto* boxes = qorv::codegen::New<Skarrow_UIGeometry_t>(GameClass("UIGeometry"));
    Skarrow_UIGeometry_ctor(boxes, nullptr);
    IntList* boxIndices = SkarrowTests_ContainerHandlers_NewIntList(nullptr);
    Skarrow_PLIXText_MapCharacterBoxes(Text("[FF0000]ab"), boxes->verts, boxIndices, nullptr);
    ASSERT_EQ(boxIndices->count, 2) << "the colour tag has no box";
    // A box is stored as two opposite corners, so there are two vertices for each index, unlike
    // the one-to-one lists of the point mapping.
    ASSERT_EQ(boxes->verts->count, 4);
    // Indices count in the raw text, tags included. "[FF0000]" takes up 0 to 7, so "a" is 8 and
    // "b" is 9.
    EXPECT_EQ((SkarrowBufferList::Get<IntList, int32_t>(boxIndices, 0)), 8);
    EXPECT_EQ((SkarrowBufferList::Get<IntList, int32_t>(boxIndices, 1)), 9);
    // Box i has its corners at 2 * i and 2 * i + 1, so vertices 2 and 3 belong to the second box,
    // that of "b".
    const Vector3f low = SkarrowBufferList::Get<Vector3List, Vector3f>(boxes->verts, 2);
    const Vector3f high = SkarrowBufferList::Get<Vector3List, Vector3f>(boxes->verts, 3);
    EXPECT_LT(low.x, high.x);
    EXPECT_LT(low.y, high.y);
    const Vector2f inside((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f);
    EXPECT_EQ(Skarrow_PLIXText_CharacterAtExact(boxes->verts, boxIndices, inside, nullptr), 9);
    // The same x, but 5 units above the box. The 0 for a miss is also the index of a first
    // character, so a caller cannot tell the two apart by the result; here the leading tag keeps 0
    // free of any box.
    EXPECT_EQ(Skarrow_PLIXText_CharacterAtExact(boxes->verts, boxIndices, Vector2f(inside.x, high.y + 5.0f),
                                                nullptr),
              0)
        << "above the line";
    // With no points at all the lookup must answer 0 and not read a first entry.
    IntList* none = SkarrowTests_ContainerHandlers_NewIntList(nullptr);
    auto* empty = qorv::codegen::New<Skarrow_UIGeometry_t>(GameClass("UIGeometry"));
    Skarrow_UIGeometry_ctor(empty, nullptr);
    EXPECT_EQ(Skarrow_PLIXText_CharacterNearest(empty->verts, none, Vector2f(0, 0), nullptr), 0);
}

// A texture-rebuilt handler may destroy the font in the middle of a layout: the font source looks
// the font up again, and the script's wrapper then names no engine object.
TEST_F(PLIXTextManagedTest, ADestroyedFontHasNoGlyphs)
{
    Skarrow_PLIXText_StaticFields* statics = Skarrow_PLIXText_Statics(GameClass("PLIXText"));
    VexelEngine_Font_t* font = DejaVuFont();
    ASSERT_NE(font, nullptr);
    SkarrowPLIXText::EngineFontSource source(*m_Font);
    // The glyph is requested and found while the font lives. That makes the failed lookup further
    // down a result of the destruction and not of a glyph that was never loaded.
    source.RequestCharacters(u"x", 16, 0);
    SkarrowPLIXText::EngineGlyphInfo info;
    ASSERT_TRUE(source.GetCharacterInfo(u'x', info, 16, 0));
    statics->engineFont = font;
    Skarrow_PLIXText_Refresh(nullptr);
    EXPECT_GT(statics->baselineOffset, 0.0f);

    Texture* texture = m_Font->GetTexture();
    DestroyObjectImmediate(m_Font);
    // Cleared at once, so that TearDown does not touch the destroyed font.
    m_Font = nullptr;
    if (texture != nullptr)
        DestroyObjectImmediate(texture);
    EXPECT_EQ(source.GetFont(), nullptr);
    // Requesting glyphs from a source whose font is gone has to do nothing.
    source.RequestCharacters(u"y", 16, 0);
    EXPECT_FALSE(source.GetCharacterInfo(u'x', info, 16, 0));
    // The static still holds the wrapper, which is not null itself but has no engine object behind
    // it. Refresh, measuring and wrapping must treat it like a missing font, so testing the
    // reference for null would not be enough.
    Skarrow_PLIXText_Refresh(nullptr);
    EXPECT_FLOAT_EQ(Skarrow_PLIXText_GlyphAdvance('x', 0, nullptr), 0.0f);
    QorvString* wrapped = nullptr;
    EXPECT_TRUE(Skarrow_PLIXText_Wrap_String_StringRef_Boolean(Text("x y"), &wrapped, false, nullptr));
    EXPECT_EQ(Utf8(wrapped), "x y");
}

TEST_F(PLIXTextManagedTest, StripSymbolsRemovesTagsAndSetsTheAlphaStatic)
{
    EXPECT_EQ(Utf8(Skarrow_PLIXText_StripSymbols(Text("A[FF0000]B[-]C"), nullptr)), "ABC");
    EXPECT_EQ(Skarrow_PLIXText_StripSymbols(nullptr, nullptr), nullptr);
    // The lone bracket opens no tag, so nothing is removed. The next check compares pointers: the
    // very same string object comes back, not an equal copy.
    QorvString* plain = Text("no tags [here");
    EXPECT_EQ(Skarrow_PLIXText_StripSymbols(plain, nullptr), plain);
    // A url tag without its closing bracket swallows the rest of the text. The [80] before it is
    // an alpha tag: hex 80 is 128, and 128 / 255 is about 0.502, the value left in markupAlpha
    // after the call.
    EXPECT_EQ(Utf8(Skarrow_PLIXText_StripSymbols(Text("x[80]y[url=never closed"), nullptr)), "xy");
    Skarrow_PLIXText_StaticFields* statics = Skarrow_PLIXText_Statics(GameClass("PLIXText"));
    EXPECT_NEAR(statics->markupAlpha, 0.502f, 1e-3f);
}

TEST_F(PLIXTextManagedTest, ColourTextsReadAndWrite)
{
    // The offset of 1 steps over the opening bracket; the reader expects to start on the first
    // digit. ReadAlphaTag below differs and is given the position of the bracket itself.
    const ColorRGBAf c = Skarrow_PLIXText_ReadColor8(Text("[FF000080]"), 1, nullptr);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_NEAR(c.a, 0.502f, 1e-3f);
    EXPECT_FLOAT_EQ(Skarrow_PLIXText_ParseColor(Text("00ff00"), 0, nullptr).g, 1.0f);
    // Each missing digit counts as F, so a text of one "F" reads as FFFFFF and blue is 1. Short
    // texts therefore raise nothing, unlike null ones.
    EXPECT_FLOAT_EQ(Skarrow_PLIXText_ReadColor6(Text("F"), 0, nullptr).b, 1.0f); // past the end: 15s
    EXPECT_NEAR(Skarrow_PLIXText_ReadAlphaTag(Text("[40]"), 0, nullptr), 64 / 255.0f, 1e-6f);
    EXPECT_EQ(Utf8(Skarrow_PLIXText_EncodeColor_VexelEngine_Color(ColorRGBAf(1, 0.5f, 0, 1), nullptr)),
              "FF8000");
    EXPECT_EQ(Utf8(Skarrow_PLIXText_EncodeColor6(ColorRGBAf(0, 0, 1, 1), nullptr)), "0000FF");
    EXPECT_EQ(Utf8(Skarrow_PLIXText_EncodeColor8(ColorRGBAf(0, 0, 1, 0), nullptr)), "0000FF00");
    // 0.25 * 255 is 63.75, rounded to 64, which is 40 in hex. The result holds the two digits
    // without brackets.
    EXPECT_EQ(Utf8(Skarrow_PLIXText_AlphaTag(0.25f, nullptr)), "40");
    EXPECT_EQ(Utf8(Skarrow_PLIXText_EncodeColor_String_VexelEngine_Color(Text("hi"), ColorRGBAf(1, 0, 0, 1),
                                                                         nullptr)),
              "[FF0000]hi[-]");
    EXPECT_TRUE(Skarrow_PLIXText_IsBlank(8203, nullptr));
    EXPECT_FALSE(Skarrow_PLIXText_IsBlank('a', nullptr));
    EXPECT_TRUE(Skarrow_PLIXText_IsHexDigit('f', nullptr));
    EXPECT_FALSE(Skarrow_PLIXText_IsHexDigit('g', nullptr));
}

TEST_F(PLIXTextManagedTest, NullTextsRaiseAsScriptsExpect)
{
    // Null is an error for the colour readers, whereas StripSymbols hands a null text straight
    // back.
    EXPECT_EQ(RaisedBy([] { Skarrow_PLIXText_ReadColor6(nullptr, 0, nullptr); })
                  .rfind("System.NullReferenceException", 0),
              0u);
}

} // namespace plixtext_managed_tests
