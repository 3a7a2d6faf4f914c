// The scrolling text list (UITextList) in the running engine over a bitmap font of 16-pixel lines
// with 4 pixels of spacing (a line height of 20): the paragraph history and its cap on names, the
// window of lines at a scroll position, the chat style's start, the wheel and drags, sharing by
// object name, a list without a label; and the snapshot point's defaults and tag.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Objects/GameObject.h"
#include "Skarrow/BitmapFontData.h"
#include "Skarrow/BitmapGlyph.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/UIFont.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIProgressBar.h"
#include "Skarrow/UIScrollBar.h"
#include "Skarrow/UISnapshotPoint.h"
#include "Skarrow/UITextList.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"

namespace UITextListTests
{
using TextList = Skarrow_UITextList_t;
using Paragraphs = System_Collections_Generic_List_1_Skarrow_UITextList_Paragraph_t;
using ParagraphOps = qorv::corlib::ListOps<Paragraphs, Skarrow_UITextList_Paragraph_t*>;
using History = System_Collections_Generic_Dictionary_2_String_System_Collections_Generic_List_1_Skarrow_UITextList_Paragraph_t;
using HistoryOps = qorv::corlib::DictionaryOps<History, QorvString*, Paragraphs*>;

// Keeps the low byte of each UTF-16 unit, so only ASCII text comes through whole. A null string
// reads as empty, which makes a null and an empty label text compare alike in these tests.
std::string Text(QorvString* s)
{
    std::string out;
    for (int32_t i = 0; s != nullptr && i < s->length; ++i)
        out += char(s->chars[i]);
    return out;
}

// Passes a bare character pointer, so the managed string ends at the first null character of the
// text.
QorvString* S(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

// The lists come from NewList, which gives them a font and a label of known size, or are added
// bare where a test wants no label. Shown and Texts read the two sides of a list: the window its
// label displays and the whole history behind it.
class UIToolkitTextList : public SkarrowUIScreenTest
{
protected:
    template <class T> static T* Add(GameObject* go, const char* klass) { return AddScript<T>(go, GameClass(klass)); }
    // A bitmap font whose printable characters are 6 x 16 glyphs with an advance of 8.
    static Skarrow_UIFont_t* Font()
    {
        // A test may build several lists, and they all use the one font made by the first call.
        if (m_Font != nullptr)
            return m_Font;
        m_Font = Add<Skarrow_UIFont_t>(Make("Font"), "UIFont");
        Skarrow_BitmapFontData_t* data = Skarrow_UIFont_get_fontData(m_Font, nullptr);
        Skarrow_BitmapFontData_set_charSize(data, 16, nullptr);
        Skarrow_BitmapFontData_set_baseOffset(data, 16, nullptr);
        Skarrow_BitmapFontData_set_texWidth(data, 256, nullptr);
        Skarrow_BitmapFontData_set_texHeight(data, 256, nullptr);
        // The atlas is a grid of 8 x 16 cells, 16 to a row. For example 'A' (65) lies at x = (65 %
        // 16) * 8 = 8 and y = (65 / 16) * 16 = 64. The last code, 126, lies at 112, 112, well
        // inside the 256 x 256 texture.
        for (int32_t ch = 32; ch < 127; ++ch)
        {
            Skarrow_BitmapGlyph_t* g = Skarrow_BitmapFontData_GetGlyph_Int32_Boolean(data, ch, true, nullptr);
            g->x = (ch % 16) * 8;
            g->y = (ch / 16) * 16;
            // The blank has nothing to draw but still advances by 8 pixels, so every printable
            // character counts as one column when lines are wrapped.
            g->width = ch == 32 ? 0 : 6;
            g->height = ch == 32 ? 0 : 16;
            g->advance = 8;
        }
        return m_Font;
    }
    void SetUp() override
    {
        // The pointer is static and outlives the test object. Without the reset, Font() would hand
        // out the font made by an earlier test.
        m_Font = nullptr;
        SkarrowUIScreenTest::SetUp();
    }
    // A started list on an object of the name with a label child of 200 x height (5 lines at 100).
    TextList* NewList(const char* name, int32_t style = Skarrow_UITextList_Style_Text, int32_t height = 100,
                      Skarrow_UIProgressBar_t* bar = nullptr)
    {
        GameObject* go = Make(name);
        auto* label = Add<Skarrow_UILabel_t>(Make("Label", go), "UILabel");
        Skarrow_UILabel_set_bitmapFont(label, Font(), nullptr);
        Skarrow_UILabel_set_spacingY(label, 4, nullptr);
        Skarrow_UIWidget_SetDimensions(reinterpret_cast<Skarrow_UIWidget_t*>(label), 200, height, nullptr);
        auto* list = Add<TextList>(go, "UITextList");
        list->style = style;
        list->scrollBar = bar;
        // The frame starts the list, so the style, the bar and the finished label have to be in
        // place before it. The list's textLabel is not assigned here: the check below shows that
        // the list finds the label by itself.
        RunFrames(1);
        EXPECT_EQ(list->textLabel, label) << "the label among the children";
        return list;
    }
    // Numbers the paragraphs from 1, so a text such as "L8" tells directly which paragraph a
    // window begins with.
    static void AddLines(TextList* list, int32_t count, const char* prefix = "L")
    {
        for (int32_t i = 1; i <= count; ++i)
            Skarrow_UITextList_Add_String(list, S(prefix + std::to_string(i)), nullptr);
    }
    // The label's text holds only the lines of the current window, joined by line feeds.
    static std::string Shown(TextList* list) { return Text(Skarrow_UILabel_get_text(list->textLabel, nullptr)); }
    // Reads the history itself, so the result does not depend on the scroll position or on whether
    // the list has a label.
    static std::vector<std::string> Texts(TextList* list)
    {
        std::vector<std::string> texts;
        Paragraphs* paragraphs = Skarrow_UITextList_get_paragraphs(list, nullptr);
        for (int32_t i = 0; i < ParagraphOps::Count(paragraphs); ++i)
            texts.push_back(Text(ParagraphOps::Get(paragraphs, i)->text));
        return texts;
    }

    static Skarrow_UIFont_t* m_Font;
};

Skarrow_UIFont_t* UIToolkitTextList::m_Font = nullptr;

TEST_F(UIToolkitTextList, TheParagraphPastTheHistoryDropsTheOldest)
{
    TextList* list = NewList("Log");
    // The count of 101 below is one past this default, so the test stops here if the default
    // differs.
    ASSERT_EQ(list->paragraphHistory, 100);
    AddLines(list, 101, "p");
    const std::vector<std::string> texts = Texts(list);
    ASSERT_EQ(texts.size(), 100u);
    EXPECT_EQ(texts.front(), "p2");
    EXPECT_EQ(texts.back(), "p101");
    // A lowered history drops the surplus with the next paragraph.
    list->paragraphHistory = 3;
    Skarrow_UITextList_Add_String(list, S("last"), nullptr);
    // The list held 100 paragraphs, p2 to p101, and "last" makes 101. A history of 3 drops the 98
    // oldest in one go, not just one for the one added.
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"p100", "p101", "last"}));
}

// 12 lines in a label of 5: 7 do not fit; the scroll position picks the window, halves rounding to
// even (0.5 * 7 = 3.5 skips 4).
TEST_F(UIToolkitTextList, TheScrollPositionPicksTheWindowOfLines)
{
    TextList* list = NewList("Log");
    // With no paragraph nothing overflows, so the height is 0 and not a negative count of free
    // lines.
    EXPECT_EQ(Skarrow_UITextList_get_scrollHeight(list, nullptr), 0);
    AddLines(list, 12);
    EXPECT_EQ(Skarrow_UITextList_get_lineHeight(list, nullptr), 20.0f);
    EXPECT_EQ(Skarrow_UITextList_get_scrollHeight(list, nullptr), 7);
    // The text style leaves the pivot at 0; the chat test expects 6 for its style.
    EXPECT_EQ(Skarrow_UIWidget_get_pivot(reinterpret_cast<Skarrow_UIWidget_t*>(list->textLabel), nullptr), 0);
    const struct
    {
        float scroll;
        const char* shown;
    } cases[] = {
        {0.0f, "L1\nL2\nL3\nL4\nL5"},
        {1.0f, "L8\nL9\nL10\nL11\nL12"},
        {0.5f, "L5\nL6\nL7\nL8\nL9"},
        {7.0f, "L8\nL9\nL10\nL11\nL12"},
        {-1.0f, "L1\nL2\nL3\nL4\nL5"},
    };
    // The last two cases lie outside the range and are clamped: 7 acts as 1 and skips 7 lines, -1
    // acts as 0 and skips none. The label is read right after the set, with no frame between.
    for (const auto& c : cases)
    {
        Skarrow_UITextList_set_scrollValue(list, c.scroll, nullptr);
        EXPECT_EQ(Shown(list), c.shown) << c.scroll;
    }
    // Clear empties the label at once, not on the next update.
    Skarrow_UITextList_Clear(list, nullptr);
    EXPECT_EQ(Shown(list), "");
}

// A scroll bar shows and sets the position; its handle shows the share of lines that fit.
TEST_F(UIToolkitTextList, AScrollBarShowsAndSetsThePosition)
{
    GameObject* barGo = Make("Bar");
    // The object is of class UIScrollBar but held by the type of its base, since most calls here
    // are those of the progress bar. The cast further down gives access to the handle size.
    auto* bar = Add<Skarrow_UIProgressBar_t>(barGo, "UIScrollBar");
    auto* fg = AddScript<Skarrow_UIWidget_t>(Make("Foreground", barGo), TestClass("ProbeWidget"));
    Skarrow_UIWidget_SetDimensions(fg, 20, 200, nullptr);
    Skarrow_UIProgressBar_set_foregroundWidget(bar, fg, nullptr);
    bar->mFill = Skarrow_UIProgressBar_FillDirection_TopToBottom;
    TextList* list = NewList("Log", Skarrow_UITextList_Style_Text, 100, bar);
    auto* scrollBar = reinterpret_cast<Skarrow_UIScrollBar_t*>(bar);
    AddLines(list, 12);
    EXPECT_FLOAT_EQ(Skarrow_UIScrollBar_get_handleSize(scrollBar, nullptr), 1.0f - 7.0f / 12.0f);
    Skarrow_UITextList_set_scrollValue(list, 1.0f, nullptr);
    EXPECT_FLOAT_EQ(Skarrow_UIProgressBar_get_value(bar, nullptr), 1.0f);
    EXPECT_EQ(Shown(list), "L8\nL9\nL10\nL11\nL12");
    // Now the other direction: the bar is moved and the list has to follow. 0.5 * 7 = 3.5 rounds
    // to 4 skipped lines, so the window begins at L5.
    Skarrow_UIProgressBar_set_value(bar, 0.5f, nullptr);
    EXPECT_FLOAT_EQ(Skarrow_UITextList_get_scrollValue(list, nullptr), 0.5f);
    EXPECT_EQ(Shown(list), "L5\nL6\nL7\nL8\nL9");
    Skarrow_UITextList_Clear(list, nullptr);
    Skarrow_UITextList_Add_String(list, S("only"), nullptr);
    // A single line fits whole, so the handle grows back to the full bar although the list was
    // scrolled halfway before.
    EXPECT_FLOAT_EQ(Skarrow_UIScrollBar_get_handleSize(scrollBar, nullptr), 1.0f);
}

TEST_F(UIToolkitTextList, ALongParagraphWrapsIntoLinesOfTheLabelsWidth)
{
    TextList* list = NewList("Log");
    // 25 characters a line at 8 pixels each in 200.
    Skarrow_UITextList_Add_String(list, S("one two three four five six seven"), nullptr);
    AddLines(list, 1);
    // "one two three four five" takes 23 columns, and " six" would make 27, more than the 25 that
    // fit. The paragraph therefore takes two lines and L1 the third: the total counts wrapped
    // lines, not paragraphs.
    EXPECT_EQ(list->mTotalLines, 3);
    EXPECT_EQ(Shown(list), "one two three four five\nsix seven\nL1");
    // A resized label wraps again on the next update.
    Skarrow_UIWidget_SetDimensions(reinterpret_cast<Skarrow_UIWidget_t*>(list->textLabel), 100, 100, nullptr);
    RunFrames(1);
    // At 100 pixels 12 columns fit. "one two three" needs 13, so the paragraph already breaks
    // after "two" and takes more lines than before.
    EXPECT_GT(list->mTotalLines, 3);
}

TEST_F(UIToolkitTextList, ChatStartsAtTheEndAndTheWheelAndDragsScroll)
{
    TextList* list = NewList("Chat", Skarrow_UITextList_Style_Chat);
    EXPECT_EQ(Skarrow_UIWidget_get_pivot(reinterpret_cast<Skarrow_UIWidget_t*>(list->textLabel), nullptr), 6);
    // The chat style stands at the end before it has a single line, so the lines added next show
    // up without any scrolling.
    EXPECT_EQ(Skarrow_UITextList_get_scrollValue(list, nullptr), 1.0f);
    AddLines(list, 12);
    EXPECT_EQ(Shown(list), "L8\nL9\nL10\nL11\nL12") << "the newest lines";
    // One wheel step is 20 / 7 of the range: from either end to the other.
    Skarrow_UITextList_OnScroll(list, 1.0f, nullptr);
    EXPECT_EQ(Skarrow_UITextList_get_scrollValue(list, nullptr), 0.0f);
    Skarrow_UITextList_OnScroll(list, -1.0f, nullptr);
    EXPECT_EQ(Skarrow_UITextList_get_scrollValue(list, nullptr), 1.0f);
    // A drag of one line height up or down moves by one of the 7 lines.
    Skarrow_UITextList_OnDrag(list, Vector2f(0.0f, -20.0f), nullptr);
    // A drag of -20 pixels is one line height, so the position falls by 1 / 7 from 1 to 6 / 7.
    // That skips 6 lines and the window begins at L7.
    EXPECT_NEAR(Skarrow_UITextList_get_scrollValue(list, nullptr), 6.0f / 7.0f, 1e-6f);
    EXPECT_EQ(Shown(list), "L7\nL8\nL9\nL10\nL11");
}

TEST_F(UIToolkitTextList, ListsOfOneNameShareTheirParagraphs)
{
    TextList* first = NewList("Chat");
    AddLines(first, 2);
    // The first list is gone for good before the second one is made, so the second can only get
    // the paragraphs from the store kept by object name, not from a living list.
    VexelEngine_Object_DestroyImmediate_VexelEngine_Object(
        reinterpret_cast<VexelEngine_Object_t*>(Managed<VexelEngine_GameObject_t>(GameObjectOf(reinterpret_cast<QorvObject*>(first)))),
        nullptr);
    RunFrames(1);
    TextList* second = NewList("Chat");
    EXPECT_EQ(Texts(second), (std::vector<std::string>{"L1", "L2"})) << "kept after the first list went";
    // The second list is still alive here. A paragraph added through the third one shows in both,
    // because they hold the same history and not copies of it.
    TextList* third = NewList("Chat");
    Skarrow_UITextList_Add_String(third, S("L3"), nullptr);
    EXPECT_EQ(Texts(second), (std::vector<std::string>{"L1", "L2", "L3"}));
    // Another name finds no entry, so its list starts empty even while the "Chat" lists hold three
    // paragraphs.
    EXPECT_TRUE(Texts(NewList("Other")).empty());
}

TEST_F(UIToolkitTextList, TheHistoryKeepsAtMostItsNumberOfNamesDroppingTheOldest)
{
    // Lists named by a counter, one paragraph each, one name past the cap.
    constexpr int32_t kNames = 256;
    // The loop includes kNames itself, which makes 257 names, List0 to List256. The last one
    // exceeds the cap and pushes out List0. These lists have no label, and Add works on them
    // without a frame being run.
    for (int32_t i = 0; i <= kNames; ++i)
    {
        auto* list = Add<TextList>(Make(("List" + std::to_string(i)).c_str()), "UITextList");
        Skarrow_UITextList_Add_String(list, S("from " + std::to_string(i)), nullptr);
    }
    EXPECT_TRUE(m_Log.Contains("dropped the paragraphs of \"List0\""));
    // The store is a static of the class, shared by all lists; its size stays at the cap after the
    // drop.
    EXPECT_EQ(HistoryOps::Count(Skarrow_UITextList_Statics(GameClass("UITextList"))->mHistory), kNames);
    // List0 comes back as a new name while the store is full, so it costs the oldest one left,
    // List1, its paragraphs.
    auto* again = Add<TextList>(Make("List0"), "UITextList");
    EXPECT_TRUE(Texts(again).empty()) << "the dropped name starts afresh";
    EXPECT_TRUE(m_Log.Contains("dropped the paragraphs of \"List1\"")) << "and takes the next oldest name's place";
    // List2 is now the oldest name still held. A new object of that name picks up the paragraph
    // the earlier object added.
    auto* kept = Add<TextList>(Make("List2"), "UITextList");
    EXPECT_EQ(Texts(kept), (std::vector<std::string>{"from 2"}));
}

TEST_F(UIToolkitTextList, WithoutALabelOnlyAddDoesAnything)
{
    auto* list = Add<TextList>(Make("Bare"), "UITextList");
    RunFrames(1);
    EXPECT_FALSE(Skarrow_UITextList_get_isValid(list, nullptr));
    // With no label to ask, the line height still is 20, the same number the 16-pixel font with
    // its spacing of 4 gives.
    EXPECT_EQ(Skarrow_UITextList_get_lineHeight(list, nullptr), 20.0f);
    Skarrow_UITextList_Add_String(list, S("kept"), nullptr);
    // A null text is added as a paragraph of its own and reads as empty; it is not skipped.
    Skarrow_UITextList_Add_String(list, nullptr, nullptr);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"kept", ""}));
    EXPECT_EQ(Skarrow_UITextList_get_scrollHeight(list, nullptr), 0);
    // Without a label no line can overflow, so the position does not move from 0.
    Skarrow_UITextList_set_scrollValue(list, 1.0f, nullptr);
    EXPECT_EQ(Skarrow_UITextList_get_scrollValue(list, nullptr), 0.0f);
}

TEST_F(UIToolkitTextList, ASnapshotPointHasItsDefaultsAndTagsItsObject)
{
    GameObject* go = Make("Preview");
    auto* point = Add<Skarrow_UISnapshotPoint_t>(go, "UISnapshotPoint");
    // The defaults are read before any frame has run, so they are the values the object is created
    // with. The tag is read only after a frame.
    EXPECT_TRUE(point->isOrthographic);
    EXPECT_EQ(point->nearClip, -100.0f);
    EXPECT_EQ(point->farClip, 100.0f);
    EXPECT_EQ(point->fieldOfView, 35);
    EXPECT_EQ(point->orthoSize, 30.0f);
    EXPECT_EQ(point->thumbnail, nullptr);
    RunFrames(1);
    EXPECT_EQ(Text(VexelEngine_GameObject_get_tag_Wrapper(Managed<VexelEngine_GameObject_t>(go), nullptr)), "EditorOnly");
}
} // namespace UITextListTests
