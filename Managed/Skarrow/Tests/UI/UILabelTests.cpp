// The toolkit's labels in the running engine (Managed/Skarrow/UI/UILabel.decl) over a bitmap font of
// fixed glyphs: size clamping, the shrinking loop, self-sizing, the alignment a pivot gives, the
// order and colours of the effect layers, placement by the pivot, anchoring that ends self-sizing;
// the feedback message box on a label; and the typewriter effect on a label, on a clock set by hand.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/BufferListSteps.h"
#include "TestSupport/Text/DynamicFonts.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/Bindings/FontBindings.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/BitmapFontData.h"
#include "Skarrow/BitmapGlyph.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXText.h"
#include "Skarrow/EventDelegate.h"
#include "Skarrow/TypewriterEffect.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector4f.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIProgressBar.h"
#include "Skarrow/UIScrollBar.h"
#include "Skarrow/UIScrollView.h"
#include "Skarrow/UIFeedbackMessage.h"
#include "Skarrow/UIFont.h"
#include "Skarrow/UIGeometry.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UIWidget.h"
#include "SkarrowTests/DelegateTarget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"

namespace
{
using Label = Skarrow_UILabel_t;
using V3List = Skarrow_BufferList_1_VexelEngine_Vector3_t;
using V2List = Skarrow_BufferList_1_VexelEngine_Vector2_t;
using C32List = Skarrow_BufferList_1_VexelEngine_Color32_t;

// The fixture gives the tests fonts with known metrics, so that expected widths can be worked out
// by hand: at the font's own size a text of n characters advances 8 * n. Labels are driven through
// the toolkit's functions and their fields directly, mostly without running frames. Layout is
// lazy, so tests read the processed text or the printed size to force it, and Fill collects the
// vertices in the label's own geometry lists.
class UIToolkitLabels : public SkarrowUIScreenTest
{
protected:
    // The failure is recorded with EXPECT because a fatal assertion cannot be used in a function
    // that returns a value. The test goes on after it, so a wrong class name shows up as this
    // message first. This overload takes the name of a game class and hides the one of the base
    // fixture.
    template <class T> static T* AddScript(GameObject* go, const char* klass)
    {
        EngineString error;
        auto* made = reinterpret_cast<T*>(
            Scripting::GetOrCreateManagedObject(AddComponentFromScripting(*go, GameClass(klass), &error)));
        EXPECT_TRUE(error.empty()) << error.c_str();
        return made;
    }
    static QorvString* S(const char* text) { return qorv::codegen::NewString(text); }
    // A null string reads as empty, so a test that has to tell the two apart must check the
    // pointer itself. Each character is narrowed to a char, which keeps ASCII texts intact but not
    // others.
    static std::string Text(QorvString* s)
    {
        std::string out;
        for (int32_t i = 0; s != nullptr && i < s->length; ++i)
            out += char(s->chars[i]);
        return out;
    }
    // The generated types are plain structs to the compiler, so a label is viewed as its base
    // types by a cast. This works because the fields of the bases come first in the derived type.
    static Skarrow_UIWidget_t* W(Label* l) { return reinterpret_cast<Skarrow_UIWidget_t*>(l); }
    static Skarrow_UIRect_t* R(Label* l) { return reinterpret_cast<Skarrow_UIRect_t*>(l); }
    // A bitmap font of the given size: every printable ASCII character a glyph 6 x size pixels
    // wide and high with an advance of 8 on a 256 x 256 texture.
    static Skarrow_UIFont_t* NewFont(int32_t size)
    {
        auto* font = AddScript<Skarrow_UIFont_t>(Make("Font"), "UIFont");
        Skarrow_BitmapFontData_t* data = Skarrow_UIFont_get_fontData(font, nullptr);
        Skarrow_BitmapFontData_set_charSize(data, size, nullptr);
        Skarrow_BitmapFontData_set_baseOffset(data, size, nullptr);
        Skarrow_BitmapFontData_set_texWidth(data, 256, nullptr);
        Skarrow_BitmapFontData_set_texHeight(data, 256, nullptr);
        for (int32_t ch = 32; ch < 127; ++ch)
        {
            Skarrow_BitmapGlyph_t* g = Skarrow_BitmapFontData_GetGlyph_Int32_Boolean(data, ch, true, nullptr);
            // The cells follow the character codes, 16 to a row: 'A' is 65 and sits at x 8, y 4 *
            // size. The last row used is 126 / 16 = 7, so the glyphs stay inside the 256 x 256
            // texture for sizes up to 32.
            g->x = (ch % 16) * 8;
            g->y = (ch / 16) * size;
            // The space has no rectangle, just its advance, so it widens a line without adding
            // vertices.
            g->width = ch == 32 ? 0 : 6;
            g->height = ch == 32 ? 0 : size;
            g->advance = 8;
        }
        return font;
    }
    // The overflow method is left at its default, which shrinks the text to the box; the shrinking
    // test relies on that. Tests of the other methods set theirs after this call.
    static Label* NewLabel(Skarrow_UIFont_t* font, const char* text, int32_t w, int32_t h)
    {
        auto* label = AddScript<Label>(Make("Label"), "UILabel");
        Skarrow_UILabel_set_bitmapFont(label, font, nullptr);
        Skarrow_UIWidget_SetDimensions(W(label), w, h, nullptr);
        Skarrow_UILabel_set_text(label, S(text), nullptr);
        return label;
    }
    // Setting the counts to zero empties the three lists together. They must stay of equal length,
    // since an entry at one index in each of them describes one vertex.
    static void ClearGeometry(Label* l)
    {
        Skarrow_UIGeometry_t* g = l->geometry;
        g->verts->count = 0;
        g->uvs->count = 0;
        g->cols->count = 0;
    }
    static Vector3f Vert(Label* l, int32_t i) { return SkarrowBufferList::Get<V3List, Vector3f>(l->geometry->verts, i); }
    static ColorRGBA32 Col(Label* l, int32_t i)
    {
        return SkarrowBufferList::Get<C32List, ColorRGBA32>(l->geometry->cols, i);
    }
    // The lists are emptied first, so that the counts a test reads belong to a single fill. The
    // outline test fills the same label four times and would otherwise see the sums.
    static void Fill(Label* l)
    {
        ClearGeometry(l);
        Skarrow_UILabel_OnFill(l, l->geometry->verts, l->geometry->uvs, l->geometry->cols, nullptr);
    }
};

// The font size is held between 0 and 256 instead of being refused: 300 is stored as 256 and -5 as
// 0. A null text is stored as an empty string, so readers of the text need no null check.
TEST_F(UIToolkitLabels, FontSizeIsClampedAndTextSettersKeepAnEmptyString)
{
    Label* label = NewLabel(NewFont(16), "Hello", 200, 40);
    Skarrow_UILabel_set_fontSize(label, 300, nullptr);
    EXPECT_EQ(Skarrow_UILabel_get_fontSize(label, nullptr), 256);
    Skarrow_UILabel_set_fontSize(label, -5, nullptr);
    EXPECT_EQ(Skarrow_UILabel_get_fontSize(label, nullptr), 0);
    Skarrow_UILabel_set_text(label, nullptr, nullptr);
    ASSERT_NE(Skarrow_UILabel_get_text(label, nullptr), nullptr);
    EXPECT_EQ(Text(Skarrow_UILabel_get_text(label, nullptr)), "");
    // The second null meets a label whose text is already empty, the case in which the setter has
    // nothing to change.
    Skarrow_UILabel_set_text(label, nullptr, nullptr);
    EXPECT_EQ(Text(Skarrow_UILabel_get_text(label, nullptr)), "");
}

// A font can stand in for another through its replacement, and the labels on either of them depend
// on the same glyphs. The test marks each font of such a pair as changed and looks at which labels
// were flagged for a new layout.
TEST_F(UIToolkitLabels, AFontChangeRebuildsTheEnabledLabelsOfItsFamilyOnly)
{
    Skarrow_UIFont_t* base = NewFont(16);
    Skarrow_UIFont_t* forwarder = NewFont(16);
    Skarrow_UIFont_set_replacement(forwarder, base, nullptr);
    Skarrow_UIFont_t* other = NewFont(16);
    Label* onBase = NewLabel(base, "AB", 200, 40);
    Label* onForwarder = NewLabel(forwarder, "AB", 200, 40);
    Label* onOther = NewLabel(other, "AB", 200, 40);
    Label* disabled = NewLabel(base, "AB", 200, 40);
    // This label uses the changed font too, so being disabled is the one reason for it to be left
    // out.
    VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(disabled), false, nullptr);
    Label* all[] = {onBase, onForwarder, onOther, disabled};
    auto settle = [&]
    {
        // Reading the processed text lays a label out and clears its flag. The fatal assertion
        // leaves just this lambda when it fails, not the test.
        for (Label* l : all)
        {
            (void)Skarrow_UILabel_get_processedText(l, nullptr);
            ASSERT_FALSE(Skarrow_UILabel_get_needsProcessing(l, nullptr));
        }
    };
    // A change of either font of the chain reaches the labels of both, never the others.
    for (Skarrow_UIFont_t* changed : {base, forwarder})
    {
        // The labels are settled in each round, since the flags left by the first font's change
        // would make the checks for the second pass by themselves.
        settle();
        Skarrow_UIFont_MarkAsChanged(changed, nullptr);
        EXPECT_TRUE(Skarrow_UILabel_get_needsProcessing(onBase, nullptr));
        EXPECT_TRUE(Skarrow_UILabel_get_needsProcessing(onForwarder, nullptr));
        EXPECT_FALSE(Skarrow_UILabel_get_needsProcessing(onOther, nullptr));
        EXPECT_FALSE(Skarrow_UILabel_get_needsProcessing(disabled, nullptr));
        // The labels keep the font they were given: the forwarder is not swapped for the font it
        // forwards to.
        EXPECT_EQ(Skarrow_UILabel_get_bitmapFont(onBase, nullptr), base);
        EXPECT_EQ(Skarrow_UILabel_get_bitmapFont(onForwarder, nullptr), forwarder);
    }

    // Glyphs edited in the font's data show in the printed size once the font announces the change.
    settle();
    // This also stores the size in the label, which is what the check after the edit needs.
    const float before = Skarrow_UILabel_get_printedSize(onForwarder, nullptr).x;
    Skarrow_BitmapFontData_t* data = Skarrow_UIFont_get_fontData(base, nullptr);
    for (int32_t ch = 'A'; ch <= 'B'; ++ch)
        Skarrow_BitmapFontData_GetGlyph_Int32_Boolean(data, ch, false, nullptr)->advance = 20;
    // The advances went from 8 to 20, but the label still answers with the stored size, because
    // writing to a glyph tells nobody. Code that edits glyphs has to call MarkAsChanged
    // afterwards.
    EXPECT_EQ(Skarrow_UILabel_get_printedSize(onForwarder, nullptr).x, before);
    // The base font is the one marked while the label sits on the forwarder, so the new width also
    // shows that the forwarder's glyphs come from its replacement.
    Skarrow_UIFont_MarkAsChanged(base, nullptr);
    EXPECT_GT(Skarrow_UILabel_get_printedSize(onForwarder, nullptr).x, before);
}

// When a dynamic font rebuilds its texture, the glyphs on screen have to be requested again or the
// labels would lose them. The test fires the rebuild by hand and asks each font which glyphs it
// now holds.
TEST_F(UIToolkitLabels, ARebuiltDynamicFontGetsTheTextsOfItsEnabledLabelsRequested)
{
    // Two fonts are made from the same file, so a glyph missing from one of them is missing for
    // want of a request, not for want of an outline.
    auto makeFont = []
    { return TestFonts::MakeDynamicFont(TestFonts::kDejaVuSansFile, "DejaVu Sans", 16); };
    TextRendering::Font* rebuilt = makeFont();
    TextRendering::Font* untouched = makeFont();
    // Without the file's data the font could rasterise nothing and the checks below would fail for
    // a reason unrelated to labels.
    ASSERT_FALSE(rebuilt->GetImpl().m_FontData.empty());
    auto newLabel = [&](TextRendering::Font* font, const char* text)
    {
        auto* label = AddScript<Label>(Make("Dynamic"), "UILabel");
        Skarrow_UIWidget_SetDimensions(W(label), 200, 40, nullptr);
        Skarrow_UILabel_set_trueTypeFont(
            label, reinterpret_cast<VexelEngine_Font_t*>(Scripting::GetOrCreateManagedObject(font)), nullptr);
        // The raw text, so that no layout has asked the font for its glyphs yet.
        label->mText = S(text);
        return label;
    };
    Label* enabled = newLabel(rebuilt, "XY");
    Label* disabled = newLabel(rebuilt, "W");
    VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(disabled), false, nullptr);
    Label* elsewhere = newLabel(untouched, "Z");
    // Glyphs are held per size, so the lookups have to use the size at which the labels ask for
    // them, not the one the font was made with.
    const int32_t size = enabled->mFinalFontSize;
    ASSERT_GT(size, 0);
    auto held = [&](TextRendering::Font* font, char ch)
    { return font->GetImpl().FindGlyph(uint32_t(ch), size, 0, 1.0f) != nullptr; };
    // None of the letters may be present yet in either font; otherwise finding one after the
    // rebuild would prove nothing.
    for (char ch : {'X', 'Y', 'W', 'Z'})
        ASSERT_FALSE(held(rebuilt, ch) || held(untouched, ch)) << ch;

    // 'X' and 'Y' come from the enabled label. 'W' belongs to a disabled label of the same font
    // and 'Z' to a label of the other font, so neither may be requested by this rebuild.
    InvokeFontTextureRebuilt(*rebuilt);
    EXPECT_TRUE(held(rebuilt, 'X'));
    EXPECT_TRUE(held(rebuilt, 'Y'));
    EXPECT_FALSE(held(rebuilt, 'W'));
    EXPECT_FALSE(held(rebuilt, 'Z'));
    EXPECT_FALSE(held(untouched, 'Z'));
    // The lookup of 'Z' used the size of another label. Equal sizes show that it looked where a
    // request of this label would have put the glyph.
    EXPECT_EQ(elsewhere->mFinalFontSize, size);
}

// Without a font the processed text is null rather than empty, unlike the text itself, and filling
// adds no vertices. Callers of the processed text have to expect the null.
TEST_F(UIToolkitLabels, ALabelWithoutFontNeitherProcessesNorFills)
{
    auto* label = AddScript<Label>(Make("Bare"), "UILabel");
    Skarrow_UILabel_set_text(label, S("Nothing"), nullptr);
    EXPECT_FALSE(Skarrow_UILabel_get_isValid(label, nullptr));
    EXPECT_EQ(Skarrow_UILabel_get_processedText(label, nullptr), nullptr);
    Fill(label);
    EXPECT_EQ(label->geometry->verts->count, 0);
}

// The size goes down in steps of two and stops at the last value above zero: 16, 14 and so on to
// 2, but 15, 13 and so on to 1. A text that never fits therefore still ends with a size that can
// be drawn.
TEST_F(UIToolkitLabels, ShrinkContentStepsTheSizeByTwoDownToTheLastTry)
{
    // A 2 x 2 rectangle fits no glyph at any size, so the loop runs to its end.
    const struct
    {
        int32_t size;
        int32_t last;
    } cases[] = {{16, 2}, {15, 1}, {4, 2}};
    for (const auto& c : cases)
    {
        Label* label = NewLabel(NewFont(c.size), "ABC DEF", 2, 2);
        (void)Skarrow_UILabel_get_processedText(label, nullptr);
        // The processed text was read just before because the final size is a result of the
        // layout.
        EXPECT_EQ(Skarrow_UILabel_get_finalFontSize(label, nullptr), c.last) << c.size;
    }
    // A text that fits keeps its size.
    Label* roomy = NewLabel(NewFont(16), "AB", 200, 40);
    (void)Skarrow_UILabel_get_processedText(roomy, nullptr);
    EXPECT_EQ(Skarrow_UILabel_get_finalFontSize(roomy, nullptr), 16);
    EXPECT_EQ(Text(Skarrow_UILabel_get_processedText(roomy, nullptr)), "AB");
}

// A self-sizing label takes its printed size rounded to whole pixels and then up to an even
// number. The font size of 15 is odd on purpose, so that a line's height has to be raised, from 15
// to 16.
TEST_F(UIToolkitLabels, SelfSizingLabelsGetEvenSizesFromThePrintedSize)
{
    Skarrow_UIFont_t* font = NewFont(15);
    Label* label = NewLabel(font, "ABCDEFGHIJK", 10, 10);
    Skarrow_UILabel_set_overflowMethod(label, Skarrow_UILabel_Overflow_ResizeFreely, nullptr);
    const Vector2f printed = Skarrow_UILabel_get_printedSize(label, nullptr);
    // The text is wider than the box of 10 it started with, which shows that the old box did not
    // limit the layout. At an advance of 8 the 11 characters take 88.
    ASSERT_GT(printed.x, 20.0f);
    // This repeats the expected rounding: 15.0 becomes 15 and then 16, 88.0 stays 88.
    const auto even = [](float v) {
        const int32_t r = int32_t(v + 0.5f);
        return r % 2 == 1 ? r + 1 : r;
    };
    EXPECT_EQ(Skarrow_UIWidget_get_width(W(label), nullptr), even(printed.x));
    EXPECT_EQ(Skarrow_UIWidget_get_height(W(label), nullptr), even(printed.y));
    EXPECT_EQ(Skarrow_UIWidget_get_height(W(label), nullptr) % 2, 0);

    // The 23 characters advance 184 in a width of 120, so the text breaks at the space into two
    // lines of 88. The width must stay as given and the height follow the lines.
    Label* tall = NewLabel(font, "ABCDEFGHIJK ABCDEFGHIJK", 120, 4);
    Skarrow_UILabel_set_overflowMethod(tall, Skarrow_UILabel_Overflow_ResizeHeight, nullptr);
    const Vector2f wrapped = Skarrow_UILabel_get_printedSize(tall, nullptr);
    EXPECT_EQ(Skarrow_UIWidget_get_width(W(tall), nullptr), 120);
    EXPECT_EQ(Skarrow_UIWidget_get_height(W(tall), nullptr), even(wrapped.y));
    EXPECT_EQ(Skarrow_UIWidget_get_height(W(tall), nullptr) % 2, 0);
    // More than one line of 15 was laid out, so the height check above did not pass on an
    // unwrapped text.
    EXPECT_GT(wrapped.y, 15.0f);
}

// A glyph's kerning pair for the character before it narrows the printed text; other orders and
// a first character keep their width.
TEST_F(UIToolkitLabels, BitmapKerningPairsMoveTheFollowingGlyph)
{
    Skarrow_UIFont_t* font = NewFont(16);
    Label* av = NewLabel(font, "AV", 100, 20);
    Label* va = NewLabel(font, "VA", 100, 20);
    const float avBefore = Skarrow_UILabel_get_printedSize(av, nullptr).x;
    const float vaBefore = Skarrow_UILabel_get_printedSize(va, nullptr).x;
    Skarrow_BitmapGlyph_t* v =
        Skarrow_BitmapFontData_GetGlyph_Int32_Boolean(Skarrow_UIFont_get_fontData(font, nullptr), 'V', false, nullptr);
    // The pair is stored on the second glyph, the 'V', under the code of the one before it. "AV"
    // becomes 3 narrower, while in "VA" the 'V' comes first and has nothing to pair with.
    Skarrow_BitmapGlyph_SetKerning(v, 'A', -3, nullptr);
    // Both labels have stored their sizes by now, so the font has to announce the edit before they
    // measure again.
    Skarrow_UIFont_MarkAsChanged(font, nullptr);
    EXPECT_EQ(Skarrow_UILabel_get_printedSize(av, nullptr).x, avBefore - 3.0f);
    EXPECT_EQ(Skarrow_UILabel_get_printedSize(va, nullptr).x, vaBefore);
}

// A corner query that used the stored width would answer with the old box. It has to lay the text
// out first, which resizes a label that sizes itself.
TEST_F(UIToolkitLabels, CornerQueriesSeeTheSizeOfTheCurrentText)
{
    // The method change only marks the label; the corner query lays it out and sees the new width.
    Label* label = NewLabel(NewFont(16), "ABCDEFGHIJ", 10, 10);
    Skarrow_UILabel_set_overflowMethod(label, Skarrow_UILabel_Overflow_ResizeFreely, nullptr);
    // The field is read directly, so that no call starts the layout before the query does.
    ASSERT_EQ(label->mWidth, 10);
    Skarrow_UIWidget_set_rawPivot(W(label), Skarrow_UIWidget_Pivot_BottomLeft, nullptr);
    QorvArray* corners = Skarrow_UILabel_get_localCorners(label, nullptr);
    // Index 0 is the bottom left corner and index 2 the top right one, so their difference is the
    // box. The ten characters advance 80, far above the old width of 10.
    const Vector3f bottomLeft = qorv::codegen::ArrayElement<Vector3f>(corners, 0);
    const Vector3f topRight = qorv::codegen::ArrayElement<Vector3f>(corners, 2);
    EXPECT_EQ(topRight.x - bottomLeft.x, float(Skarrow_UIWidget_get_width(W(label), nullptr)));
    EXPECT_GT(topRight.x - bottomLeft.x, 40.0f);
}

// With automatic alignment the column of the pivot decides and its row does not matter: Top and
// Center both give centred text, BottomRight gives right-aligned text.
TEST_F(UIToolkitLabels, AutomaticAlignmentFollowsThePivotColumn)
{
    const struct
    {
        int32_t pivot;
        int32_t align;
    } cases[] = {{Skarrow_UIWidget_Pivot_BottomRight, Skarrow_PLIXText_TextAlign_Right},
                 {Skarrow_UIWidget_Pivot_Top, Skarrow_PLIXText_TextAlign_Center},
                 {Skarrow_UIWidget_Pivot_Left, Skarrow_PLIXText_TextAlign_Left},
                 {Skarrow_UIWidget_Pivot_Center, Skarrow_PLIXText_TextAlign_Center}};
    Skarrow_UIFont_t* font = NewFont(16);
    for (const auto& c : cases)
    {
        Label* label = NewLabel(font, "AB", 100, 20);
        Skarrow_UIWidget_set_rawPivot(W(label), c.pivot, nullptr);
        Skarrow_UILabel_ApplyTextSettings(label, nullptr);
        // The settings are written to static fields that all labels share, so they have to be read
        // before another label applies its own.
        EXPECT_EQ(Skarrow_PLIXText_Statics(GameClass("PLIXText"))->alignment, c.align) << c.pivot;
    }
    // An alignment set on the label itself wins over the one its pivot would give.
    Label* fixed = NewLabel(font, "AB", 100, 20);
    Skarrow_UILabel_set_alignment(fixed, Skarrow_PLIXText_TextAlign_Justified, nullptr);
    Skarrow_UILabel_ApplyTextSettings(fixed, nullptr);
    EXPECT_EQ(Skarrow_PLIXText_Statics(GameClass("PLIXText"))->alignment, Skarrow_PLIXText_TextAlign_Justified);
}

// One glyph is 4 vertices, and eight effect layers with the text make 9 * 4 = 36. The layers come
// first in the list and the text last, at 32 to 35, which puts it on top.
TEST_F(UIToolkitLabels, Outline8LayersComeInOrderUnderTheText)
{
    Label* label = NewLabel(NewFont(16), "A", 100, 20);
    Skarrow_UILabel_set_effectStyle(label, Skarrow_UILabel_Effect_Outline8, nullptr);
    Skarrow_UILabel_set_effectDistance(label, Vector2f(2, 3), nullptr);
    // The alpha is set by hand because the test fills the label directly, without a panel's pass
    // before it.
    label->finalAlpha = 1.0f;
    Fill(label);
    ASSERT_EQ(label->geometry->verts->count, 4 * 9);
    // These are the offsets from the text for a distance of (2, 3): the four diagonals, then left,
    // right, up and down. Unequal distances for x and y reveal swapped axes.
    const float expected[8][2] = {{2, -3}, {-2, 3}, {2, 3}, {-2, -3}, {-2, 0}, {2, 0}, {0, 3}, {0, -3}};
    const Vector3f text = Vert(label, 32);
    for (int32_t layer = 0; layer < 8; ++layer)
    {
        // Comparing the first vertex of a layer with the first one of the text leaves the pure
        // offset, wherever the pivot placed the glyph.
        const Vector3f v = Vert(label, layer * 4);
        EXPECT_EQ(v.x - text.x, expected[layer][0]) << layer;
        EXPECT_EQ(v.y - text.y, expected[layer][1]) << layer;
        EXPECT_EQ(Col(label, layer * 4).r, 0) << layer; // black effect colour
    }
    EXPECT_EQ(Col(label, 32).r, 255); // the text itself, white, on top

    struct Count
    {
        int32_t style;
        int32_t copies;
    };
    // The other styles add no layer, one and four, which with the text gives 4, 8 and 20 vertices.
    for (const Count c : {Count{Skarrow_UILabel_Effect_None, 1}, Count{Skarrow_UILabel_Effect_Shadow, 2},
                          Count{Skarrow_UILabel_Effect_Outline, 5}})
    {
        Skarrow_UILabel_set_effectStyle(label, c.style, nullptr);
        Fill(label);
        EXPECT_EQ(label->geometry->verts->count, 4 * c.copies) << c.style;
    }
}

// ApplyShadow appends copies of the given range and then moves and recolours the originals, so the
// text always ends up after its shadow. The effect's alpha is scaled by the alpha of the vertex; a
// translucent glyph would otherwise have too strong a shadow.
TEST_F(UIToolkitLabels, AnEffectOnATranslucentVertexKeepsItsShareOfAlpha)
{
    Label* label = NewLabel(NewFont(16), "A", 100, 20);
    label->finalAlpha = 1.0f;
    Skarrow_UILabel_set_effectColor(label, ColorRGBAf(1, 0, 0, 0.5f), nullptr);
    auto* verts = label->geometry->verts;
    auto* uvs = label->geometry->uvs;
    auto* cols = label->geometry->cols;
    ClearGeometry(label);
    // Each vertex goes into all three lists. The first has alpha 128 and the second 255, so the
    // two shares of the effect's alpha can be told apart.
    SkarrowBufferList::Add<V3List, Vector3f>(verts, Vector3f(0, 0, 0));
    SkarrowBufferList::Add<V2List, Vector2f>(uvs, Vector2f(0, 0));
    SkarrowBufferList::Add<C32List, ColorRGBA32>(cols, ColorRGBA32(10, 20, 30, 128));
    SkarrowBufferList::Add<V3List, Vector3f>(verts, Vector3f(1, 0, 0));
    SkarrowBufferList::Add<V2List, Vector2f>(uvs, Vector2f(1, 0));
    SkarrowBufferList::Add<C32List, ColorRGBA32>(cols, ColorRGBA32(10, 20, 30, 255));
    // The range is 0 to 2 with the end left out, and the offset is (1, -1). After it, 0 and 1 are
    // the shadow and 2 and 3 the text.
    Skarrow_UILabel_ApplyShadow(label, verts, uvs, cols, 0, 2, 1, -1, nullptr);
    ASSERT_EQ(verts->count, 4);
    // The copies keep the glyph's own colour; the moved originals take the effect colour.
    EXPECT_EQ((SkarrowBufferList::Get<C32List, ColorRGBA32>(cols, 2).a), 128);
    EXPECT_EQ((SkarrowBufferList::Get<C32List, ColorRGBA32>(cols, 2).r), 10);
    const ColorRGBA32 shaded = SkarrowBufferList::Get<C32List, ColorRGBA32>(cols, 0);
    EXPECT_EQ(shaded.r, 255);
    // The effect's alpha of 0.5 on a vertex of 128 gives 64; the tolerance of 1 leaves the
    // rounding open.
    EXPECT_NEAR(shaded.a, 0.5f * 128.0f, 1.0f);
    EXPECT_EQ((SkarrowBufferList::Get<C32List, ColorRGBA32>(cols, 1).a), 128); // 0.5 x 255, rounded
    EXPECT_EQ((SkarrowBufferList::Get<V3List, Vector3f>(verts, 0).x), 1.0f);
    EXPECT_EQ((SkarrowBufferList::Get<V3List, Vector3f>(verts, 0).y), -1.0f);
}

// Horizontally the offset is the pivot's share of the box width, 0, -50 or -100 for a width of
// 100. Vertically the pivot places the printed text and not the box: at the bottom the height of
// 40 is reduced by the unused 40 - 25 = 15, which leaves 25.
TEST_F(UIToolkitLabels, ThePivotPlacesTheTextByItsPrintedHeight)
{
    const struct
    {
        int32_t pivot;
        float dx, dy;
    } cases[] = {{Skarrow_UIWidget_Pivot_TopLeft, 0, 0},
                 {Skarrow_UIWidget_Pivot_Center, -50, 12}, // 20 - 7.5 = 12.5, halves to even
                 {Skarrow_UIWidget_Pivot_BottomRight, -100, 25}};
    for (const auto& c : cases)
    {
        Label* label = NewLabel(NewFont(16), "A", 100, 40);
        Skarrow_UIWidget_set_rawPivot(W(label), c.pivot, nullptr);
        // The label must not count as in need of layout, or the size of 30 x 25 set next would be
        // replaced by the real size of "A".
        label->mShouldBeProcessed = false;
        label->mCalculatedSize = Vector2f(30, 25);
        ClearGeometry(label);
        SkarrowBufferList::Add<V3List, Vector3f>(label->geometry->verts, Vector3f(1, 1, 0));
        const Vector2f moved = Skarrow_UILabel_ApplyPivotOffset(label, label->geometry->verts, 0, nullptr);
        EXPECT_EQ(moved.x, c.dx) << c.pivot;
        EXPECT_EQ(moved.y, c.dy) << c.pivot;
        // The function returns the offset and also moves the vertices it is given, so a caller
        // must not add the result to them again.
        EXPECT_EQ(Vert(label, 0).y, 1 + c.dy) << c.pivot;
    }
}

// Anchors on all four sides fix the box, which contradicts a label that sizes its own box. The
// label then gives up self-sizing and shrinks its text instead.
TEST_F(UIToolkitLabels, AFullyAnchoredSelfSizingLabelShrinksInstead)
{
    GameObject* root = Make("Root");
    Label* label = NewLabel(NewFont(16), "AB", 100, 20);
    SetParent(*GameObjectOf(reinterpret_cast<QorvObject*>(label))->GetTransform(), root->GetTransform(),
              kSetParentKeepLocal);
    Skarrow_UILabel_set_overflowMethod(label, Skarrow_UILabel_Overflow_ResizeFreely, nullptr);
    // No anchor is set yet, but the label already reports itself as anchored, because its text
    // determines the width.
    EXPECT_TRUE(Skarrow_UILabel_get_isAnchoredHorizontally(label, nullptr));
    auto* target = reinterpret_cast<VexelEngine_Transform_t*>(Scripting::GetOrCreateManagedObject(root->GetTransform()));
    label->leftAnchor->target = target;
    label->rightAnchor->target = target;
    label->bottomAnchor->target = target;
    label->topAnchor->target = target;
    // The targets were written straight to the fields, so this call is what makes the label take
    // them into account.
    Skarrow_UIRect_ResetAndUpdateAnchors(R(label), nullptr);
    EXPECT_EQ(Skarrow_UILabel_get_overflowMethod(label, nullptr), Skarrow_UILabel_Overflow_ShrinkContent);
}

// Older data: the legacy settings become the overflow method, the size and the font size; the
// legacy layout sizes the text by the transform's scale and takes the printed size; the legacy
// float width and one-line switch are taken over at start; the widget's conversion of a scaled
// 100 x 100 label runs the label's.
TEST_F(UIToolkitLabels, LegacySettingsBecomeTheOverflowSizeAndFontSize)
{
    const int32_t O_Shrink = Skarrow_UILabel_Overflow_ShrinkContent, O_Free = Skarrow_UILabel_Overflow_ResizeFreely,
                  O_Height = Skarrow_UILabel_Overflow_ResizeHeight, O_Clamp = Skarrow_UILabel_Overflow_ClampContent;
    struct Case
    {
        // The first four fields go into the label and the last three are expected after the
        // upgrade. A width of -1 means that it follows from the text and is not compared.
        bool shrink;
        int32_t lineWidth, lineHeight, maxLines;
        int32_t overflow, width, maxLinesAfter;
    };
    const Case cases[] = {
        {false, 0, 0, 0, O_Free, -1, 0},       // no line width: sized freely
        {true, 0, 0, 3, O_Free, -1, 0},        // shrink-to-fit without a width still sizes freely
        {false, 120, 0, 2, O_Height, 120, 2},  // a line limit keeps the width and grows downwards
        {true, 120, 0, 2, O_Shrink, 120, 0},   // shrink-to-fit drops the line limit
        {false, 90, 50, 0, O_Shrink, 90, 0},
    };
    Skarrow_UIFont_t* font = NewFont(12);
    const int32_t d = Skarrow_UIFont_get_defaultSize(font, nullptr);
    ASSERT_GT(d, 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.shrink << " " << c.lineWidth << " " << c.lineHeight << " " << c.maxLines);
        Label* label = NewLabel(font, "AB CD", 30, 4);
        // None of the cases expects this method, so the one found afterwards must have come from
        // the upgrade.
        Skarrow_UILabel_set_overflowMethod(label, O_Clamp, nullptr);
        label->mMaxLineCount = c.maxLines;
        // This size differs from the font's 12 and has to give way to it. The box height of 4 is
        // likewise below the least height allowed.
        label->mFontSize = 30;
        label->mShrinkToFit = c.shrink;
        label->mLineWidth = c.lineWidth;
        label->mLineHeight = c.lineHeight;
        Skarrow_UILabel_UpgradeLegacySettings(label, nullptr);
        EXPECT_EQ(Skarrow_UILabel_get_overflowMethod(label, nullptr), c.overflow);
        EXPECT_EQ(label->mMaxLineCount, c.maxLinesAfter);
        if (c.width >= 0)
        {
            EXPECT_EQ(Skarrow_UIWidget_get_width(W(label), nullptr), c.width);
        }
        const int32_t height = Skarrow_UIWidget_get_height(W(label), nullptr);
        if (c.lineHeight != 0)
        {
            // With the height of 50 and a font size of 12 the larger one, 50, stays.
            EXPECT_EQ(height, std::max(c.lineHeight, d));
        }
        EXPECT_GE(height, d) << "the font's size is the least height";
        EXPECT_EQ(Skarrow_UILabel_get_fontSize(label, nullptr), d);
        // The legacy fields are emptied once they are taken over, so they no longer hold settings
        // that could be converted a second time.
        EXPECT_FALSE(label->mShrinkToFit);
        EXPECT_EQ(label->mLineWidth, 0);
        EXPECT_EQ(label->mLineHeight, 0);
    }

    // The legacy layout: the text at the scale's size in the legacy width, then the printed size
    // as the widget's with a unit scale.
    Label* scaled = NewLabel(NewFont(10), "AB CD EF", 30, 30);
    scaled->mFontSize = 10;
    Transform* t = GameObjectOf(reinterpret_cast<QorvObject*>(scaled))->GetTransform();
    // The scale of 10.4 is the text size in the legacy layout and is rounded to a font size of 10.
    VexelEngine_Transform_set_localScale(Skarrow_UIRect_get_cachedTransform(R(scaled), nullptr),
                                         Vector3f(10.4f, 10.4f, 1), nullptr);
    // At an advance of 8 "AB CD" takes 40 and does not fit into 30, so the words end up on lines
    // of their own. The printed size is then less than 30 wide and several lines high.
    scaled->mLineWidth = 30;
    Skarrow_UILabel_ProcessText_Boolean_Boolean(scaled, true, true, nullptr);
    EXPECT_EQ(Skarrow_UILabel_get_finalFontSize(scaled, nullptr), 10);
    const Vector2f printed = scaled->mCalculatedSize;
    EXPECT_LE(printed.x, 30.0f) << "wrapped in the legacy width";
    EXPECT_GT(printed.y, 10.0f) << "on more than one line";
    EXPECT_EQ(Skarrow_UIWidget_get_width(W(scaled), nullptr), int32_t(std::lround(printed.x)));
    EXPECT_EQ(Skarrow_UIWidget_get_height(W(scaled), nullptr), int32_t(std::lround(printed.y)));
    // The size now lies in the widget's dimensions, so a scale left at 10.4 would enlarge the
    // label a second time.
    EXPECT_EQ(t->GetLocalScale(), Vector3f(1, 1, 1));

    // At start: the float width becomes the width (halves to even), one line only becomes a limit
    // of one line; the default keeps any number of lines.
    Label* started = NewLabel(font, "AB", 30, 20);
    EXPECT_TRUE(started->mMultiline);
    // The half tells the roundings apart: to even gives 36, upwards would give 37.
    started->mMaxLineWidth = 36.5f;
    started->mMultiline = false;
    Skarrow_UILabel_OnStart(started, nullptr);
    EXPECT_EQ(started->mLineWidth, 36);
    EXPECT_EQ(started->mMaxLineWidth, 0.0f);
    EXPECT_EQ(started->mMaxLineCount, 1);
    // The switch returns to its default, since the limit of one line now carries the setting.
    EXPECT_TRUE(started->mMultiline);
    Label* plain = NewLabel(font, "AB", 30, 20);
    Skarrow_UILabel_OnStart(plain, nullptr);
    EXPECT_EQ(plain->mMaxLineCount, 0);

    // The widget converts a 100 x 100 label of a large scale through the label.
    Label* old = NewLabel(NewFont(16), "AB", 100, 100);
    VexelEngine_Transform_set_localScale(Skarrow_UIRect_get_cachedTransform(R(old), nullptr), Vector3f(16, 16, 1),
                                         nullptr);
    // Shrink-to-fit without a line width means free sizing, as in the second case of the table.
    old->mShrinkToFit = true;
    Skarrow_UILabel_OnInit(old, nullptr);
    EXPECT_EQ(Skarrow_UILabel_get_overflowMethod(old, nullptr), O_Free);
    EXPECT_FALSE(old->mShrinkToFit);
    EXPECT_EQ(GameObjectOf(reinterpret_cast<QorvObject*>(old))->GetTransform()->GetLocalScale(), Vector3f(1, 1, 1));
    EXPECT_LT(Skarrow_UIWidget_get_width(W(old), nullptr), 100) << "the printed size of two glyphs";
}

// Showing a message activates the box, sets the text and colours the background with the first
// colour and the label with the second. Blue and yellow have no channel in common, so exchanged
// colours would be noticed.
TEST_F(UIToolkitLabels, AFeedbackMessageShowsAnInactiveBoxWithTheText)
{
    GameObject* boxObject = Make("Box");
    auto* box = AddScript<Skarrow_UIFeedbackMessage_t>(boxObject, "UIFeedbackMessage");
    Label* label = NewLabel(NewFont(16), "old", 100, 20);
    auto* background = AddScript<Skarrow_UIWidget_t>(Make("Background"), "UIWidget");
    box->label = label;
    box->background = background;
    Skarrow_UIFeedbackMessage_Hide(box, nullptr);
    EXPECT_FALSE(boxObject->IsActive());
    Skarrow_UIFeedbackMessage_ShowMessage(box, S("Saved"), ColorRGBAf(0, 0, 1, 1), ColorRGBAf(1, 1, 0, 1), nullptr);
    EXPECT_TRUE(boxObject->IsActive());
    EXPECT_EQ(Text(Skarrow_UILabel_get_text(label, nullptr)), "Saved");
    EXPECT_EQ(Skarrow_UIWidget_get_color(background, nullptr).b, 1.0f);
    EXPECT_EQ(Skarrow_UIWidget_get_color(W(label), nullptr).g, 1.0f);
    EXPECT_EQ(Skarrow_UIWidget_get_color(W(label), nullptr).b, 0.0f);
    Skarrow_UIFeedbackMessage_Hide(box, nullptr);
    // Show without a text brings back the last message, because Hide deactivates the box and
    // leaves the label as it is.
    Skarrow_UIFeedbackMessage_Show(box, nullptr);
    EXPECT_TRUE(boxObject->IsActive());
    EXPECT_EQ(Text(Skarrow_UILabel_get_text(label, nullptr)), "Saved");
}

// The engine takes the clock as a plain function pointer, which carries no state, so the time has
// to live in a global.
double g_TypewriterClock = 0.0;

double TypewriterClock()
{
    return g_TypewriterClock;
}

// Time moves just in Frame, by kStep at a time, so a gap counted in frames is a time in hundredths
// of a second. The record of calls is shared by the tests and is emptied at both ends of each.
class UIToolkitTypewriter : public UIToolkitLabels
{
protected:
    using Effect = Skarrow_TypewriterEffect_t;
    using Target = SkarrowTests_DelegateTarget_t;
    static constexpr double kStep = 0.01;

    void SetUp() override
    {
        // The clock is reset and installed before the base fixture starts, so that engine time
        // begins on it and never jumps from the real clock. TearDown goes the other way and gives
        // the clock back last.
        g_TypewriterClock = 1000.0;
        TimeManager::SetClock(&TypewriterClock);
        UIToolkitLabels::SetUp();
        SkarrowTestRecord::Calls().clear();
    }
    void TearDown() override
    {
        SkarrowTestRecord::Calls().clear();
        UIToolkitLabels::TearDown();
        TimeManager::SetClock(nullptr);
    }
    // A wide label of the text with the effect added (and so enabled) on its object.
    Effect* NewEffect(const char* text, Label** labelOut = nullptr)
    {
        // The width of 1000 keeps the test texts from being wrapped or shrunk while they grow.
        Label* label = NewLabel(NewFont(16), text, 1000, 40);
        if (labelOut != nullptr)
            *labelOut = label;
        // The effect is enabled here but reveals nothing before the first frame, which is why
        // tests can still set the rate and the delays on the result.
        return AddScript<Effect>(GameObjectOfLabel(label), "TypewriterEffect");
    }
    static GameObject* GameObjectOfLabel(Label* label)
    {
        return SkarrowEngineTest::GameObjectOf(reinterpret_cast<QorvObject*>(label));
    }
    static std::string LabelText(Effect* effect)
    {
        return Text(Skarrow_UILabel_get_text(effect->mLabel, nullptr));
    }
    static void Frame()
    {
        // The clock moves before the frame runs, so the frame already sees the new time.
        g_TypewriterClock += kStep;
        RunFrames(1);
    }
    // The label's text after each frame of kStep seconds until typing ends or the seconds pass.
    static std::vector<std::string> Type(Effect* effect, double seconds)
    {
        std::vector<std::string> seen;
        // One frame runs even if the effect is not active yet; after that the loop stops as soon
        // as typing ends. The effect is read after each frame, so this must not be used where a
        // callback destroys it.
        for (double t = 0.0; t < seconds && (seen.empty() || Skarrow_TypewriterEffect_get_isActive(effect, nullptr));
             t += kStep)
        {
            Frame();
            seen.push_back(Text(Skarrow_UILabel_get_text(effect->mLabel, nullptr)));
        }
        return seen;
    }
    // The target sits on the effect's own object, so its method DestroySelf takes the effect and
    // its label along. The entry goes into the effect's finish list, and the calls made show up in
    // the shared record.
    Target* AddTarget(Effect* effect, const char* method)
    {
        EngineString error;
        auto* target = reinterpret_cast<Target*>(Scripting::GetOrCreateManagedObject(AddComponentFromScripting(
            *SkarrowEngineTest::GameObjectOf(reinterpret_cast<QorvObject*>(effect)), TestClass("DelegateTarget"), &error)));
        EXPECT_TRUE(error.empty()) << error.c_str();
        Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate(
            effect->onFinished,
            SkarrowTests_DelegateTarget_NewEntry(reinterpret_cast<VexelEngine_CilBehaviour_t*>(target), S(method),
                                                 nullptr),
            nullptr);
        return target;
    }
};

TEST_F(UIToolkitTypewriter, PausesFollowSentenceEndsAndLineBreaksOnly)
{
    // Gaps in frames (of 10 ms) between the reveals of successive characters at 10 characters a
    // second, a sentence end adding 0.5 s and a line break 0.3 s.
    const struct
    {
        // At 10 characters a second the usual gap is 10 frames; a sentence end makes it 10 + 50 =
        // 60 and a line break 10 + 30 = 40. The pause falls after the mark: in "A. B" it lies
        // between the '.' and the space.
        const char* text;
        std::vector<int> gaps;
    } cases[] = {
        {"A. B", {10, 60, 10}},       // a '.' before a space ends a sentence
        {"3.5x", {10, 10, 10}},       // a '.' between digits does not
        {"a... b", {10, 10, 10, 60, 10}}, // three dots pause once, after the last
        {"a\nb", {10, 40}},           // a line break
        {"Hi!", {10, 10}},            // a final '!' ends the text: nothing more to wait for
    };
    for (const auto& c : cases)
    {
        Effect* effect = NewEffect(c.text);
        effect->charactersPerSecond = 10;
        effect->sentenceEndDelay = 0.5f;
        effect->lineBreakDelay = 0.3f;
        // The 5 seconds are just an upper bound, since typing ends earlier in each of the cases.
        const std::vector<std::string> seen = Type(effect, 5.0);
        ASSERT_FALSE(seen.empty());
        std::vector<int> reveals;
        size_t shown = 0;
        // A reveal is a frame in which the text got longer. The texts hold no colour tags, so the
        // length is the number of characters shown.
        for (size_t frame = 0; frame < seen.size(); ++frame)
            if (seen[frame].size() != shown)
            {
                EXPECT_EQ(seen[frame].size(), shown + 1) << c.text << " reveals one character at a time";
                shown = seen[frame].size();
                reveals.push_back(int(frame));
            }
        std::vector<int> gaps;
        for (size_t i = 1; i < reveals.size(); ++i)
            gaps.push_back(reveals[i] - reveals[i - 1]);
        ASSERT_EQ(gaps.size(), c.gaps.size()) << c.text;
        // A reveal happens in the first frame at or after its due time, so a gap may be off by one
        // frame.
        for (size_t i = 0; i < gaps.size(); ++i)
            EXPECT_NEAR(gaps[i], c.gaps[i], 1) << c.text << " gap " << i;
        EXPECT_EQ(seen.back(), std::string(c.text));
        EXPECT_FALSE(Skarrow_TypewriterEffect_get_isActive(effect, nullptr));
    }
}

// A rate of 0 would put the next character infinitely far away. It is raised to 1 and written back
// to the field, so the script's own setting changes.
TEST_F(UIToolkitTypewriter, ARateBelowOneIsRaisedAndStoredBack)
{
    Effect* effect = NewEffect("AB");
    effect->charactersPerSecond = 0;
    Frame();
    EXPECT_EQ(effect->charactersPerSecond, 1);
    EXPECT_EQ(LabelText(effect), "A");
    // After 50 more frames half a second has passed and one character is still right; after the
    // next 60 it is 1.1 seconds and the second one has come.
    for (int i = 0; i < 50; ++i)
        Frame();
    EXPECT_EQ(LabelText(effect), "A") << "the next character is due a second later";
    for (int i = 0; i < 60; ++i)
        Frame();
    EXPECT_EQ(LabelText(effect), "AB");
}

// A tag cut in half would appear as text, so it is added as a whole together with the next visible
// character. At 100 characters a second each frame reveals one, and "[-]" arrives with the 'C' and
// not with the 'B' before it.
TEST_F(UIToolkitTypewriter, AColourTagIsRevealedWithTheCharacterAfterIt)
{
    Effect* effect = NewEffect("[ff0000]AB[-]C");
    effect->charactersPerSecond = 100;
    Frame();
    EXPECT_EQ(LabelText(effect), "[ff0000]A");
    Frame();
    EXPECT_EQ(LabelText(effect), "[ff0000]AB");
    Frame();
    EXPECT_EQ(LabelText(effect), "[ff0000]AB[-]C");
}

// While a piece fades in, the label's text holds an alpha tag in front of it. With the full size
// reserved, the characters still to come stand behind "[00]", so the layout does not move while
// typing.
TEST_F(UIToolkitTypewriter, FadingPiecesCarryAlphaTagsAndReservedSizeHidesTheRest)
{
    Effect* effect = NewEffect("ABCDEFGHIJ");
    effect->charactersPerSecond = 10;
    effect->fadeInTime = 0.5f;
    effect->reserveFullSize = true;
    Frame();
    // "A" fades in behind an alpha tag; the rest keeps its place unseen.
    const std::string first = LabelText(effect);
    // The two digits of the fading alpha depend on the exact time, so the test compares the length
    // and what follows them.
    ASSERT_EQ(first.size(), std::string("[xx]A[00]BCDEFGHIJ").size()) << first;
    EXPECT_EQ(first[0], '[');
    EXPECT_EQ(first.substr(3), "]A[00]BCDEFGHIJ") << first;
    // 0.13 seconds after the first character the 'B', due at 0.1, is there and the 'C', due at
    // 0.2, is not. The three brackets are those of 'A', of 'B' and of the hidden rest.
    for (int i = 0; i < 13; ++i)
        Frame();
    // "A" and "B" fade, each behind its own tag, then the hidden rest.
    const std::string second = LabelText(effect);
    EXPECT_EQ(std::count(second.begin(), second.end(), '['), 3) << second;
    EXPECT_EQ(second.substr(second.size() - 12), "[00]CDEFGHIJ") << second;
    // Now 0.58 seconds have passed since the 'A' appeared, more than the fade of 0.5. The 'B' came
    // 0.1 later and is still fading, so a tag follows right after the 'A'.
    for (int i = 0; i < 45; ++i)
        Frame();
    // "A" is opaque and shown plain; the later pieces still fade.
    const std::string third = LabelText(effect);
    EXPECT_EQ(third.substr(0, 2), "A[") << third;
    Type(effect, 2.0);
    // At the end no tag is left and the label holds the original text again.
    EXPECT_EQ(LabelText(effect), "ABCDEFGHIJ");
}

// Disabling counts as finishing: the rest of the text appears at once and the finish callback
// runs. Someone waiting for that callback is not left hanging when typing is cut short.
TEST_F(UIToolkitTypewriter, DisablingMidwayShowsAllAndFinishesOnce)
{
    Effect* effect = NewEffect("Hello there");
    effect->charactersPerSecond = 10;
    AddTarget(effect, "A");
    Frame();
    Frame();
    ASSERT_LT(LabelText(effect).size(), std::string("Hello there").size());
    VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(effect), false, nullptr);
    EXPECT_EQ(LabelText(effect), "Hello there");
    EXPECT_EQ(SkarrowTestRecord::Calls(), "A;");
    EXPECT_FALSE(Skarrow_TypewriterEffect_get_isActive(effect, nullptr));
    Frame();
    // Neither a further frame nor an explicit Finish may call back again once the effect is
    // inactive.
    Skarrow_TypewriterEffect_Finish(effect, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "A;") << "a finished effect does not finish again";
}

// With no character to reveal the effect stays active and does not call back on its own. Code that
// waits for the callback has to disable the effect when the text may be empty.
TEST_F(UIToolkitTypewriter, AnEmptyTextNeverFinishesUntilDisabled)
{
    Effect* effect = NewEffect("");
    AddTarget(effect, "A");
    Type(effect, 0.5);
    EXPECT_TRUE(Skarrow_TypewriterEffect_get_isActive(effect, nullptr));
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(effect), false, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "A;");
}

TEST_F(UIToolkitTypewriter, EnablingAgainTypesAfreshAtTheRate)
{
    // A second run starts its own schedule instead of catching up on the first one's.
    Effect* effect = NewEffect("ABCDEF");
    effect->charactersPerSecond = 10;
    Type(effect, 2.0);
    ASSERT_EQ(LabelText(effect), "ABCDEF");
    // One second passes after the end of the first run. On the old schedule ten more characters
    // would be due by now, and the second run would show the whole text in its first frame.
    for (int i = 0; i < 100; ++i)
        Frame();
    auto* behaviour = reinterpret_cast<VexelEngine_Behaviour_t*>(effect);
    // Enabling an enabled component changes nothing, so it is switched off first to start a new
    // run.
    VexelEngine_Behaviour_set_enabled_Wrapper(behaviour, false, nullptr);
    VexelEngine_Behaviour_set_enabled_Wrapper(behaviour, true, nullptr);
    Frame();
    EXPECT_EQ(LabelText(effect), "A");
}

// The label grows inside a horizontal scroll view: each revealed character re-places the view,
// whose bar gets a new handle size. A bar callback that destroys the label's object ends the
// typing cleanly: the effect touches nothing of it after.
TEST_F(UIToolkitTypewriter, TheScrollViewFollowsTheGrowingTextAndMayDestroyTheEffect)
{
    GameObject* viewObject = Make("View");
    auto* panel = AddScript<Skarrow_UIPanel_t>(viewObject, "UIPanel");
    Skarrow_UIPanel_set_clipping(panel, Skarrow_UIPanel_Clipping_ConstrainOnly, nullptr);
    // The region is 20 wide, less than three characters at an advance of 8, so the text soon
    // outgrows it.
    Skarrow_UIPanel_set_baseClipRegion(panel, Vector4f(0.0f, 0.0f, 20.0f, 40.0f), nullptr);
    auto* view = AddScript<Skarrow_UIScrollView_t>(viewObject, "UIScrollView");
    view->scrollAxes = Skarrow_UIScrollView_ScrollAxes_Horizontal;
    GameObject* barObject = MakeWithPanel("Bar");
    auto* bar = reinterpret_cast<Skarrow_UIProgressBar_t*>(AddScript<Skarrow_UIScrollBar_t>(barObject, "UIScrollBar"));
    // The base fixture's AddScript is named in full because the one of the label fixture hides it
    // and looks up game classes, while ProbeWidget is a test class.
    auto* foreground = SkarrowUIScreenTest::AddScript<Skarrow_UIWidget_t>(Make("Foreground", barObject), TestClass("ProbeWidget"));
    Skarrow_UIWidget_SetDimensions(foreground, 200, 20, nullptr);
    Skarrow_UIProgressBar_set_foregroundWidget(bar, foreground, nullptr);
    view->horizontalBar = bar;

    Label* label = nullptr;
    Effect* effect = NewEffect("ABCDEFGH", &label);
    // The label has to take its size from the text, or its bounds and with them the handle would
    // stay the same while typing.
    Skarrow_UILabel_set_overflowMethod(label, Skarrow_UILabel_Overflow_ResizeFreely, nullptr);
    GameObject* labelObject = GameObjectOfLabel(label);
    // The label is moved under the view, since the view measures the content below its own object.
    SetParent(*labelObject->GetTransform(), viewObject->GetTransform(), kSetParentKeepLocal);
    effect->charactersPerSecond = 10;
    effect->scrollView = view;
    Frame();
    // The first reading is taken with one character shown, the second after half a second with
    // about five more.
    const float handleBefore = Skarrow_UIScrollBar_get_handleSize(reinterpret_cast<Skarrow_UIScrollBar_t*>(bar), nullptr);
    Type(effect, 0.5);
    const float handleAfter = Skarrow_UIScrollBar_get_handleSize(reinterpret_cast<Skarrow_UIScrollBar_t*>(bar), nullptr);
    EXPECT_LT(handleAfter, handleBefore) << "the bar's handle shrinks as the text grows";

    // The ID is kept because the pointer must not be used once the object is gone; looking the ID
    // up then gives null.
    const int32_t labelId = labelObject->GetInstanceID();
    AddTarget(effect, "DestroySelf");
    SkarrowTestRecord::Calls().clear();
    // The same target is now called when the bar changes. The next revealed character resizes the
    // handle, so the label's object is destroyed in the middle of the effect's own update.
    Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate(
        bar->onChange,
        SkarrowTests_DelegateTarget_NewEntry(
            reinterpret_cast<VexelEngine_CilBehaviour_t*>(SkarrowUI::ComponentOf<SkarrowTests_DelegateTarget_t>(
                effect, TestClass("DelegateTarget"))),
            S("DestroySelf"), nullptr),
        nullptr);
    // Frames are counted here rather than using Type, which would read the effect after it was
    // destroyed.
    for (int i = 0; i < 40; ++i)
        Frame();
    EXPECT_EQ(SkarrowTestRecord::Calls().substr(0, 2), "D;");
    EXPECT_EQ(Object::IDToPointer(labelId), nullptr);
}

// The finish callback may run any code, so the effect must not rely on its own object or state
// being unchanged after the call.
TEST_F(UIToolkitTypewriter, ACallbackMayRestartOrDestroyTheEffect)
{
    // A finish callback that destroys the effect's object: the effect touches nothing of it after.
    Effect* doomed = NewEffect("AB");
    doomed->charactersPerSecond = 100;
    GameObject* doomedObject = SkarrowEngineTest::GameObjectOf(reinterpret_cast<QorvObject*>(doomed));
    const int32_t doomedId = doomedObject->GetInstanceID();
    AddTarget(doomed, "DestroySelf");
    // Two characters at 100 a second need two frames; the other frames would bring out a second
    // call or a use of the destroyed effect.
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_EQ(SkarrowTestRecord::Calls(), "D;");
    EXPECT_EQ(Object::IDToPointer(doomedId), nullptr);

    // ResetToBeginning from outside restarts at once and types the first character in the call.
    SkarrowTestRecord::Calls().clear();
    Effect* effect = NewEffect("XYZ");
    effect->charactersPerSecond = 10;
    // The effect is run to its end first, so being active again can only come from the reset. No
    // frame runs between the reset and the checks.
    Type(effect, 2.0);
    Skarrow_TypewriterEffect_ResetToBeginning(effect, nullptr);
    EXPECT_TRUE(Skarrow_TypewriterEffect_get_isActive(effect, nullptr));
    EXPECT_EQ(LabelText(effect), "X");
}
} // namespace
