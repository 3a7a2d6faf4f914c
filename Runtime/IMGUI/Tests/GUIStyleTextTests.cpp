/*
 * Runs measuring, cursor lookup, selection and text drawing of GUI styles on real glyphs instead
 * of given numbers. The fixture installs a graphics device, starts the engine's services on it,
 * and builds fonts from a font file of the system. Tests go through the IIMGUI interface or call
 * the functions for styles directly, and take one result as the expectation for another, since
 * glyph sizes depend on the font. Drawing ends in callbacks that append to static lists, which a
 * test must clear before it counts records.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIStyleDrawing.h"
#include "Runtime/IMGUI/GUIStyleLayout.h"
#include "Runtime/IMGUI/GUIStyleText.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Input/GUIStyle.h"
#include "Runtime/Input/IMGUIInterface.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"
#include "TestSupport/UploadRecordingDevice.h"

namespace GUIStyleTextTest
{
constexpr const char* kGUITestDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A file that cannot be opened gives an empty vector and no error at this point.
std::vector<char> ReadGUITestFontFile(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The engine started to the services level (the GUI and text rendering modules up) over a device
// that accepts font texture uploads, and DejaVu fonts made by hand.
class GUIStyleTextFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // The capabilities are global, so they are reset before the values for this run are
        // written, and this happens before the engine starts and could read them.
        ResetGraphicsCaps();
        GetGraphicsCaps().maxTextureSize = 4096;
        GetGraphicsCaps().npotSupport = 2;
        m_Device = SK_NEW(UploadRecordingDevice, kMemGfxDevice)();
        // Held by pointer so that TearDown can end it at a chosen moment: after the engine has
        // stopped and before the device is destroyed.
        m_Global = new ScopedEngineService<GfxDevice*>(&EngineServices::gfxDevice, m_Device);
        SetRealGfxDevice(m_Device);
        // The engine starts last, when the device is already in place to take the font texture
        // uploads.
        ASSERT_TRUE(StartTestEngine(kEngineLevelServices));
        ASSERT_NE(GetIIMGUI(), nullptr);
    }
    void TearDown() override
    {
        // The order mirrors SetUp. The engine goes first because it may still use the device, then
        // the references to the device, and only then the device itself.
        StopTestEngine();
        SetRealGfxDevice(nullptr);
        delete m_Global;
        SK_DELETE(m_Device, kMemGfxDevice);
        ResetGraphicsCaps();
    }
    // The cast is unchecked and relies on Produce making an object of exactly the type that T
    // names.
    template <class T> static T* Make()
    {
        T* object =
            static_cast<T*>(Object::Produce(T::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        object->Reset();
        return object;
    }
    // The size, font data, name and texture are filled in before AwakeFromLoad, which stands in
    // for loading the font from disk. The line spacing is not set here; tests that depend on it
    // write it afterwards.
    static TextRendering::Font* MakeFont(int32_t size)
    {
        TextRendering::Font* font = Make<TextRendering::Font>();
        font->SetName("GUI test font");
        font->m_FontSize = size;
        TextRendering::FontImpl& impl = font->GetImpl();
        impl.m_ConvertCase = TextRendering::kDynamicFontConvertCase;
        impl.m_FontData = ReadGUITestFontFile(kGUITestDejaVuSans);
        impl.m_FontNames = {"DejaVu Sans"};
        font->m_Texture = PPtr<Texture>(Make<Texture2D>());
        font->AwakeFromLoad(kAwakeFromLoadDefault);
        return font;
    }
    static GUIStyle StyleWith(TextRendering::Font* font)
    {
        GUIStyle style;
        style.font = PPtr<Object>(font);
        // These offsets act as padding: left 4, right 6, top 1, bottom 3. Many expected values
        // below contain their sums, 10 horizontally and 4 vertically.
        style.offsets[2] = RectOffset{4, 6, 1, 3};
        return style;
    }
    static GUIContentRecord Text(const char* text)
    {
        GUIContentRecord content;
        content.text = text;
        return content;
    }
    IIMGUI& GUI() { return *GetIIMGUI(); }

    UploadRecordingDevice* m_Device = nullptr;
    ScopedEngineService<GfxDevice*>* m_Global = nullptr;
};

TEST_F(GUIStyleTextFixture, LineHeightComesFromTheStyleFontOrTheDefaultFont)
{
    TextRendering::Font* font = MakeFont(20);
    font->m_LineSpacing = 23.0f;
    GUIStyle style = StyleWith(font);
    // The size is held to 500 here too: 23 * 500 / 20 = 575.
    style.fontSize = 1000;
    EXPECT_FLOAT_EQ(GUI().GetLineHeight(style), 575.0f);

    TextRendering::Font* fallback = MakeFont(10);
    fallback->m_LineSpacing = 12.0f;
    GUIStyle plain;
    GUI().SetDefaultFont(fallback);
    EXPECT_FLOAT_EQ(GUI().GetLineHeight(plain), 12.0f) << "a style without a font uses the default";
    // The default font is kept by the module and not by a style, so it is taken out again before
    // the test ends.
    GUI().SetDefaultFont(nullptr);
}

TEST_F(GUIStyleTextFixture, WithoutAnyFontMeasuringLogsAndAnswersZero)
{
    LogCapture log;
    GUIStyle style;
    // No default font has been set in this test, so neither the style nor the module has one to
    // offer. Measuring logs and returns zero instead of failing, and the width below is zero
    // because this style has no padding either.
    EXPECT_FLOAT_EQ(GUI().GetLineHeight(style), 0.0f);
    EXPECT_TRUE(log.Contains("Couldn't load default font or font material!"));
    const Vector2f size = GUI().CalcSize(style, Text("abc"));
    EXPECT_FLOAT_EQ(size.x, 0.0f);
}

TEST_F(GUIStyleTextFixture, SizesAddPaddingToTheMeasuredText)
{
    TextRendering::Font* font = MakeFont(16);
    GUIStyle style = StyleWith(font);
    const GUIContentRecord content = Text("Hello GUI");
    const TextRendering::TextMeshGenerator* generator = GetGUIStyleMeasuringTextGenerator(
        style, GUI().GetCurrentGUIState(), Rectf(0.0f, 0.0f, 0.0f, 0.0f), content);
    ASSERT_NE(generator, nullptr);
    const Rectf text = generator->GetTextRect();
    // Makes sure that real glyphs were laid out. With an empty font the sums below would hold for
    // zero widths and prove nothing.
    ASSERT_GT(text.width, 40.0f);

    const Vector2f size = GUI().CalcSize(style, content);
    EXPECT_FLOAT_EQ(size.x, text.width + 10.0f);
    EXPECT_FLOAT_EQ(size.y, text.height + 4.0f);

    // Empty text still takes up one line, so only the width shrinks to the bare padding.
    const Vector2f empty = GUI().CalcSize(style, Text(""));
    EXPECT_FLOAT_EQ(empty.x, 10.0f);
    EXPECT_FLOAT_EQ(empty.y, GUI().GetLineHeight(style) + 4.0f);

    float minWidth = 0.0f, maxWidth = 0.0f;
    GUI().CalcMinMaxWidth(style, content, minWidth, maxWidth);
    EXPECT_FLOAT_EQ(minWidth, text.width + 10.0f);
    EXPECT_FLOAT_EQ(maxWidth, text.width + 10.0f);
    style.wordWrap = 1;
    GUI().CalcMinMaxWidth(style, content, minWidth, maxWidth);
    // Wrapping lowers the minimum to 32 plus padding, while the maximum stays at the unwrapped
    // width.
    EXPECT_FLOAT_EQ(minWidth, 32.0f + 10.0f);
    EXPECT_FLOAT_EQ(maxWidth, text.width + 10.0f);

    const float oneLine = GUI().CalcHeight(style, content, 1000.0f);
    // A width of 30 is below the 40 that the text is known to exceed, so the two words cannot
    // share a line.
    const float wrapped = GUI().CalcHeight(style, content, 30.0f);
    EXPECT_FLOAT_EQ(oneLine, text.height + 4.0f);
    EXPECT_GT(wrapped, oneLine) << "word wrapping at the given width adds lines";
}

TEST_F(GUIStyleTextFixture, CursorPositionAndIndexRoundTripWithOffsets)
{
    TextRendering::Font* font = MakeFont(16);
    GUIStyle style = StyleWith(font);
    style.contentOffset = Vector2f(5.0f, 0.0f);
    const GUIContentRecord content = Text("abcdef");
    const Rectf rect(10.0f, 10.0f, 200.0f, 30.0f);
    const Vector2f start = GUI().GetCursorPixelPosition(style, rect, content, 0);
    const Vector2f third = GUI().GetCursorPixelPosition(style, rect, content, 3);
    EXPECT_FLOAT_EQ(start.x, 10.0f + 4.0f + 5.0f) << "padding and content offset";
    EXPECT_GT(third.x, start.x);
    // The point is moved 2 units down so that it lies within the line and not on its upper edge.
    // Looking it up must return the index it came from.
    EXPECT_EQ(GUI().GetCursorStringIndex(style, rect, content, Vector2f(third.x, third.y + 2.0f)), 3);
    EXPECT_EQ(GUI().GetCursorStringIndex(style, rect, content, Vector2f(start.x, start.y + 2.0f)), 0);

    const char16_t units[] = u"abcdef";
    const int32_t all = GUI().GetNumCharactersThatFitWithinWidth(style, units, 6, 1000.0f);
    const int32_t few =
        GUI().GetNumCharactersThatFitWithinWidth(style, units, 6, 10.0f + (third.x - start.x));
    EXPECT_EQ(all, 6);
    EXPECT_LT(few, 6);
}
std::vector<GUITextureDrawing>& CursorDrawings()
{
    static std::vector<GUITextureDrawing> drawings;
    return drawings;
}

void RecordCursor(const GUITextureDrawing& drawing)
{
    CursorDrawings().push_back(drawing);
}

TEST_F(GUIStyleTextFixture, CursorIsOneUnitWideAndALineHighUnlessGUIIsDisabled)
{
    CursorDrawings().clear();
    // The built-in textures are global and may already exist. The test cleans them up only if it
    // made them, so that it does not take them from another user.
    const bool madeTextures = !AreBuiltinTexturesInitialized();
    if (madeTextures)
        InitializeBuiltinTextures();
    ASSERT_NE(GetWhiteTexture(), nullptr);
    TextRendering::Font* font = MakeFont(16);
    // The style has no font size of its own, so this value reaches the cursor's height unscaled.
    font->m_LineSpacing = 19.0f;
    GUIStyle style = StyleWith(font);
    style.clipOffset = Vector2f(3.0f, 0.0f);
    GUIDisplayState& state = *GetGUIDisplayState(0);
    const GUIContentRecord content = Text("abc");
    const Rectf rect(10.0f, 10.0f, 200.0f, 30.0f);
    // The expected place is computed apart from the drawing. The drawn cursor must be at that x
    // less the clip offset of 3.
    const Vector2f position = GetGUIStyleCursorPixelPosition(style, state, rect, content, 2);
    DrawGUIStyleCursor(state, style, rect, content, 2, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), &RecordCursor);
    ASSERT_EQ(CursorDrawings().size(), 1u);
    EXPECT_FLOAT_EQ(CursorDrawings()[0].rect.x, position.x - 3.0f) << "less the clip offset";
    EXPECT_FLOAT_EQ(CursorDrawings()[0].rect.width, 1.0f);
    EXPECT_FLOAT_EQ(CursorDrawings()[0].rect.height, 19.0f);
    EXPECT_EQ(CursorDrawings()[0].tint.r, 255);
    EXPECT_EQ(CursorDrawings()[0].tint.g, 0);
    state.enabled = false;
    DrawGUIStyleCursor(state, style, rect, content, 2, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), &RecordCursor);
    // Enabled again before the check, as the state belongs to the display. The count stays at the
    // 1 from the first drawing.
    state.enabled = true;
    EXPECT_EQ(CursorDrawings().size(), 1u) << "nothing while GUI is disabled";
    if (madeTextures)
        CleanupBuiltinTextures();
}
TEST_F(GUIStyleTextFixture, TextSelectionDrawsTheSelectionOrTheCursorOnlyWithFocus)
{
    CursorDrawings().clear();
    const bool madeTextures = !AreBuiltinTexturesInitialized();
    if (madeTextures)
        InitializeBuiltinTextures();
    TextRendering::Font* font = MakeFont(16);
    font->m_LineSpacing = 19.0f;
    GUIStyle style = StyleWith(font);
    GUIDisplayState& state = *GetGUIDisplayState(0);
    const GUIContentRecord content = Text("abcdef");
    // The fractional x shows that drawing snaps the rectangle first: 10.2 becomes 10, so the
    // expected positions below are taken from the rounded one.
    const Rectf rect(10.2f, 10.0f, 200.0f, 30.0f);
    const Rectf rounded(10.0f, 10.0f, 200.0f, 30.0f);
    GUITextSelection selection;
    // The selection runs backwards, as after dragging to the left. Drawing has to order the ends,
    // or the rectangle would get a negative width.
    selection.firstPos = 4;
    selection.lastPos = 1;
    selection.selectionColor = ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f);
    selection.cursorColor = ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f);
    GUIStyleDrawFlags flags;
    // Without keyboard focus neither selection nor cursor appears, and the style has no background
    // that could be recorded instead.
    DrawGUIStyleWithSelection(state, style, rect, content, flags, selection, &RecordCursor);
    EXPECT_TRUE(CursorDrawings().empty()) << "no focus, no background";

    flags.hasKeyboardFocus = true;
    DrawGUIStyleWithSelection(state, style, rect, content, flags, selection, &RecordCursor);
    ASSERT_EQ(CursorDrawings().size(), 1u);
    const Vector2f p = GetGUIStyleCursorPixelPosition(style, state, rounded, content, 1);
    const Vector2f q = GetGUIStyleCursorPixelPosition(style, state, rounded, content, 4);
    EXPECT_FLOAT_EQ(CursorDrawings()[0].rect.x, p.x);
    // The rectangle covers the distance between the two cursor places plus one unit, so it
    // includes the place of the cursor at its end.
    EXPECT_FLOAT_EQ(CursorDrawings()[0].rect.width, q.x - p.x + 1.0f);
    EXPECT_FLOAT_EQ(CursorDrawings()[0].rect.height, 19.0f);
    EXPECT_EQ(CursorDrawings()[0].tint.b, 255);

    CursorDrawings().clear();
    // Both ends at 6 lie behind the last of the six letters. With nothing selected, the cursor
    // colour is used and not the selection colour.
    selection.firstPos = selection.lastPos = 6;
    DrawGUIStyleWithSelection(state, style, rect, content, flags, selection, &RecordCursor);
    ASSERT_EQ(CursorDrawings().size(), 1u);
    EXPECT_FLOAT_EQ(CursorDrawings()[0].rect.width, 1.0f) << "an empty selection is the cursor";
    EXPECT_EQ(CursorDrawings()[0].tint.r, 255);
    if (madeTextures)
        CleanupBuiltinTextures();
}

std::vector<GUITextDrawing>& TextDrawings()
{
    static std::vector<GUITextDrawing> drawings;
    return drawings;
}

// The record points to the generator and does not hold the vertices, so they can be read only
// while that generator is alive.
void RecordText(const GUITextDrawing& drawing)
{
    TextDrawings().push_back(drawing);
}

// DrawGUIStyle is given a texture callback in these tests too, but they look only at the text.
void IgnoreTexture(const GUITextureDrawing&) {}

TEST_F(GUIStyleTextFixture, StyleTextIsDrawnInTheStateTextColourAtItsLaidOutPlace)
{
    TextDrawings().clear();
    TextRendering::Font* font = MakeFont(16);
    GUIStyle style = StyleWith(font);
    style.states[kGUIStateNormal].textColor = ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f);
    style.alignment = 4; // middle center
    GUIDisplayState& state = *GetGUIDisplayState(0);
    state.clip.visibleRect = Rectf(0.0f, 0.0f, 500.0f, 500.0f);
    state.enabled = true;
    // White GUI colours leave the style's text colour untouched, so the vertices must come out
    // pure red.
    state.color = state.contentColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    const GUIContentRecord content = Text("Hello");
    DrawGUIStyle(state, style, Rectf(10.0f, 10.0f, 200.0f, 40.0f), content, GUIStyleDrawFlags(), &IgnoreTexture,
                 &RecordText);
    ASSERT_EQ(TextDrawings().size(), 1u);
    const GUITextDrawing& text = TextDrawings()[0];
    ASSERT_NE(text.generator, nullptr);
    const Vector2f size = GetGUITextGeneratorSize(*text.generator);
    // Centred in the padded rectangle (14, 11, 190, 36).
    EXPECT_FLOAT_EQ(text.textRect.width, size.x);
    // The free space is halved and the result rounded to a whole unit. For a width of 41: 14 +
    // (190 - 41) / 2 = 88.5, which becomes 89.
    EXPECT_FLOAT_EQ(text.textRect.x, std::floor(14.0f + (190.0f - size.x) * 0.5f + 0.5f));
    ASSERT_FALSE(text.generator->GetVertices().empty());
    EXPECT_EQ(text.generator->GetVertices()[0].color.r, 255);
    EXPECT_EQ(text.generator->GetVertices()[0].color.g, 0);

    // Disabled: the text's alpha is halved; image-only styles draw no text.
    TextDrawings().clear();
    state.enabled = false;
    DrawGUIStyle(state, style, Rectf(10.0f, 10.0f, 200.0f, 40.0f), content, GUIStyleDrawFlags(), &IgnoreTexture,
                 &RecordText);
    ASSERT_EQ(TextDrawings().size(), 1u);
    EXPECT_EQ(TextDrawings()[0].generator->GetVertices()[0].color.a, 128);
    state.enabled = true;
    TextDrawings().clear();
    // The content still has its text, so it is the image position alone that keeps it from being
    // drawn.
    style.imagePosition = kGUIImageOnly;
    DrawGUIStyle(state, style, Rectf(10.0f, 10.0f, 200.0f, 40.0f), content, GUIStyleDrawFlags(), &IgnoreTexture,
                 &RecordText);
    EXPECT_TRUE(TextDrawings().empty());
}

TEST_F(GUIStyleTextFixture, OverflowingTextOfAClippingStyleDrawsOnlyWhereItsCutIsNotEmpty)
{
    TextDrawings().clear();
    TextRendering::Font* font = MakeFont(16);
    GUIStyle style = StyleWith(font);
    GUIDisplayState& state = *GetGUIDisplayState(0);
    state.enabled = true;
    const GUIContentRecord content = Text("A text far wider than its field");
    const Rectf field(10.0f, 10.0f, 40.0f, 24.0f);
    // The visible area ends left of the field's content rectangle.
    state.clip.visibleRect = Rectf(0.0f, 0.0f, 12.0f, 500.0f);
    // The content rectangle starts at 10 + 4 = 14, past the visible edge at 12, so the cut is
    // empty. The field is still within the visible height, so it is not skipped for that reason.
    style.clipping = 1;
    DrawGUIStyle(state, style, field, content, GUIStyleDrawFlags(), &IgnoreTexture, &RecordText);
    EXPECT_TRUE(TextDrawings().empty()) << "an empty cut draws nothing";
    style.clipping = 0;
    DrawGUIStyle(state, style, field, content, GUIStyleDrawFlags(), &IgnoreTexture, &RecordText);
    EXPECT_EQ(TextDrawings().size(), 1u) << "overflowing text draws when the style does not clip";
    style.clipping = 1;
    state.clip.visibleRect = Rectf(0.0f, 0.0f, 500.0f, 500.0f);
    DrawGUIStyle(state, style, field, content, GUIStyleDrawFlags(), &IgnoreTexture, &RecordText);
    // The list was not cleared, so this second record is the clipped text, drawn now that part of
    // the field's content is visible.
    EXPECT_EQ(TextDrawings().size(), 2u);

    // Both offsets are added to the position: 14 + 5 = 19 and 11 - 2 = 9. The right edge would be
    // 19 + 30 = 49 and is cut at 40, which leaves 21. The bottom at 29 lies inside the area, so
    // the height stays 20.
    const Rectf cut = GUIClipContentRect(Rectf(14, 11, 30, 20), Vector2f(5, 0), Vector2f(0, -2),
                                         Rectf(0, 0, 40, 100));
    EXPECT_FLOAT_EQ(cut.x, 19.0f);
    EXPECT_FLOAT_EQ(cut.y, 9.0f);
    EXPECT_FLOAT_EQ(cut.width, 21.0f) << "cut at the visible area's right edge";
    EXPECT_FLOAT_EQ(cut.height, 20.0f);
}
} // namespace GUIStyleTextTest
