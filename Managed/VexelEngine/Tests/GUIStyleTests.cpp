// VexelEngine.GUIStyle and GUIStyleState over the native style record: the defaults, copies, the
// state and offset wrappers and their index checks, the measuring entry points, line heights and
// screen sizes, drawing through the GUI module, and the checks on freed wrappers.
#include <gtest/gtest.h>
#include <string>
#include "Managed/VexelEngine/Tests/GUITestFixture.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "VexelEngine/GUIContent.h"
#include "VexelEngine/RectOffset.h"

namespace
{
using qorv::test::Utf8;

// The tests reach the API by two routes: members looked up by their script name and signature, and
// generated functions called directly. Results are then compared with the native record that the
// fixture's Native(style) gives, so a getter and setter that agree with each other but miss the
// record still fail.
class GUIStyleApi : public GUITest
{
protected:
    // The property argument is the accessor's method name, "get_" included, and the empty
    // parameter list picks the overload. R is chosen by the test and has to match the accessor's
    // return type.
    template <class R> R Get(VexelEngine_GUIStyle_t* style, const char* property)
    {
        return Call<R>(Member("VexelEngine.GUIStyle", property, {}), style);
    }
    // The result stays a plain integer so that it can be compared with an address inside the
    // record.
    intptr_t StatePtr(VexelEngine_GUIStyle_t* style, int32_t index)
    {
        return Call<intptr_t>(Member("VexelEngine.GUIStyle", "GetStyleStatePtr", {"System.Int32"}), style,
                              index);
    }
    intptr_t OffsetPtr(VexelEngine_GUIStyle_t* style, int32_t index)
    {
        return Call<intptr_t>(Member("VexelEngine.GUIStyle", "GetRectOffsetPtr", {"System.Int32"}), style,
                              index);
    }
    // Unlike NewStyle, this adds nothing to the fixture's lists, so TearDown does not finalize the
    // content.
    VexelEngine_GUIContent_t* Content(const char* text)
    {
        auto* content = qorv::codegen::New<VexelEngine_GUIContent_t>(EngineClass("GUIContent"));
        VexelEngine_GUIContent_ctor_String(content, qorv::codegen::NewString(text), nullptr);
        return content;
    }
};

TEST_F(GUIStyleApi, ANewStyleHasTheDefaults)
{
    VexelEngine_GUIStyle_t* style = NewStyle();
    EXPECT_TRUE(Get<bool>(style, "get_stretchWidth"));
    EXPECT_TRUE(Get<bool>(style, "get_richText"));
    EXPECT_FALSE(Get<bool>(style, "get_wordWrap"));
    EXPECT_FALSE(Get<bool>(style, "get_stretchHeight"));
    EXPECT_EQ(Get<int32_t>(style, "get_alignment"), 0);
    EXPECT_EQ(Get<float>(style, "get_fixedWidth"), 0.0f);
    EXPECT_EQ(Utf8(Get<QorvString*>(style, "get_name")), "");
    // Every state starts with no background (instance ID 0) and opaque black text.
    for (const GUIStyleState& state : Native(style).states)
    {
        EXPECT_EQ(state.background.GetInstanceID(), 0);
        EXPECT_EQ(state.textColor.a, 1.0f);
        EXPECT_EQ(state.textColor.r, 0.0f);
    }
    // This follows from wordWrap being off; the next test turns wrapping on and sees the answer
    // flip.
    EXPECT_TRUE(Get<bool>(style, "get_isHeightDependantOnWidth") == false);
}

TEST_F(GUIStyleApi, ScalarsRoundTripAndBooleansAreStoredAsZeroOrOne)
{
    VexelEngine_GUIStyle_t* style = NewStyle();
    // The ü is one UTF-16 unit but two UTF-8 bytes, so the name has to be converted on the way in
    // and again on the way out; copying unit by unit would spoil it.
    Call<void>(Member("VexelEngine.GUIStyle", "set_name", {"System.String"}), style,
               qorv::codegen::NewString("bütton"));
    EXPECT_EQ(qorv::codegen::StringView(Get<QorvString*>(style, "get_name")), u"bütton");
    EXPECT_EQ(std::string(Native(style).name.c_str()), "bütton");
    Call<void>(Member("VexelEngine.GUIStyle", "set_fontSize", {"System.Int32"}), style, 14);
    EXPECT_EQ(Get<int32_t>(style, "get_fontSize"), 14);
    Call<void>(Member("VexelEngine.GUIStyle", "set_wordWrap", {"System.Boolean"}), style, true);
    EXPECT_EQ(Native(style).wordWrap, 1);
    EXPECT_TRUE(Get<bool>(style, "get_isHeightDependantOnWidth"));
    // contentOffset is read back through its getter and clipOffset from the native record, so both
    // ends of such a property are covered.
    VexelEngine_GUIStyle_set_contentOffset(style, Vector2f(2.0f, -3.0f), nullptr);
    EXPECT_EQ(VexelEngine_GUIStyle_get_contentOffset(style, nullptr).y, -3.0f);
    VexelEngine_GUIStyle_set_clipOffset(style, Vector2f(5.0f, 6.0f), nullptr);
    EXPECT_EQ(Native(style).clipOffset.x, 5.0f);
}

TEST_F(GUIStyleApi, ACopyHasItsOwnRecordWithTheSameValues)
{
    // One value of each kind is set: a string, a scalar, a state entry and an offset entry. The
    // entries are not the first of their arrays, so a copy that stopped at index 0 would fail.
    VexelEngine_GUIStyle_t* source = NewStyle();
    Native(source).name = "source";
    Native(source).fixedHeight = 7.0f;
    Native(source).states[3].textColor = ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f);
    Native(source).offsets[2].m_Left = 9;
    VexelEngine_GUIStyle_t* copy = CopyStyle(source);
    // Fatal on failure, because with a shared record the comparisons below would hold without any
    // copying.
    ASSERT_NE(copy->m_Ptr, source->m_Ptr);
    EXPECT_EQ(std::string(Native(copy).name.c_str()), "source");
    EXPECT_EQ(Native(copy).fixedHeight, 7.0f);
    EXPECT_EQ(Native(copy).states[3].textColor.g, 0.5f);
    EXPECT_EQ(Native(copy).offsets[2].m_Left, 9);
    // Changing the source after the copy shows the records are independent: the copy still reads
    // 7.
    Native(source).fixedHeight = 1.0f;
    EXPECT_EQ(Native(copy).fixedHeight, 7.0f);
}

TEST_F(GUIStyleApi, CopyingANullOrFreedStyleRaisesGetRef)
{
    // CopyStyle lists the new wrapper before running its constructor, so TearDown finalizes it
    // even though the constructor raises here.
    EXPECT_EQ(RaisedBy([&] { CopyStyle(nullptr); }), "System.NullReferenceException: GetRef");
    VexelEngine_GUIStyle_t* freed = NewStyle();
    // Cleanup frees the native record but the wrapper stays in m_Styles. TearDown therefore
    // finalizes it a second time, and the finalizer has to accept a style that is already cleaned
    // up.
    Call<void>(Member("VexelEngine.GUIStyle", "Cleanup", {}), freed);
    EXPECT_EQ(RaisedBy([&] { CopyStyle(freed); }), "System.NullReferenceException: GetRef");
    EXPECT_EQ(RaisedBy([&] { Get<bool>(freed, "get_wordWrap"); }), "System.NullReferenceException: GetRef");
}

TEST_F(GUIStyleApi, StateAndOffsetPointersLieInsideTheRecordAndOtherIndicesRaise)
{
    VexelEngine_GUIStyle_t* style = NewStyle();
    // Equal addresses mean the caller gets a pointer into the style's own record, not a copy, so
    // it is of no use once that record is freed.
    for (int32_t i = 0; i < kGUIStyleStateCount; ++i)
        EXPECT_EQ(StatePtr(style, i), reinterpret_cast<intptr_t>(&Native(style).states[i]));
    for (int32_t i = 0; i < kGUIStyleOffsetCount; ++i)
        EXPECT_EQ(OffsetPtr(style, i), reinterpret_cast<intptr_t>(&Native(style).offsets[i]));
    // -1 tests the lower bound and 8 the first index past the last state; for the offsets below
    // that index is 4.
    for (int32_t bad : {-1, 8, 1000000})
        EXPECT_NE(RaisedBy([&] { StatePtr(style, bad); }).find("System.IndexOutOfRangeException"),
                  std::string::npos)
            << bad;
    for (int32_t bad : {-1, 4, 99})
        EXPECT_NE(RaisedBy([&] { OffsetPtr(style, bad); }).find("System.IndexOutOfRangeException"),
                  std::string::npos)
            << bad;
    // The state passed is a valid one, so the index 8 is what raises.
    VexelEngine_GUIStyleState_t* state = NewState();
    EXPECT_NE(RaisedBy(
                  [&]
                  {
                      Call<void>(Member("VexelEngine.GUIStyle", "AssignStyleState",
                                        {"System.Int32", "System.IntPtr"}),
                                 style, 8, state->m_Ptr);
                  })
                  .find("System.IndexOutOfRangeException"),
              std::string::npos);
}

TEST_F(GUIStyleApi, StateWrappersBorrowTheStyleAndAssigningCopiesTheState)
{
    VexelEngine_GUIStyle_t* source = NewStyle();
    VexelEngine_GUIStyle_t* target = NewStyle();
    // This wrapper points into the style's record and is not put in m_States, unlike the
    // standalone state further down, which TearDown finalizes.
    VexelEngine_GUIStyleState_t* hover = VexelEngine_GUIStyle_get_hover(source, nullptr);
    // The second call returns the same object: the style keeps its wrapper instead of making one
    // per call.
    EXPECT_EQ(hover, VexelEngine_GUIStyle_get_hover(source, nullptr));
    EXPECT_EQ(&hover->m_SourceStyle->object, &source->object);
    // Writing through the hover wrapper lands in states[1] of the style it came from.
    VexelEngine_GUIStyleState_set_textColor(hover, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), nullptr);
    EXPECT_EQ(Native(source).states[1].textColor.r, 1.0f);

    // The source's states[1] is copied into the target's states[0]. When the wrapper turns green
    // afterwards, the target stays red (r 1, g 0), so no link remains.
    VexelEngine_GUIStyle_set_normal(target, hover, nullptr);
    EXPECT_EQ(Native(target).states[0].textColor.r, 1.0f);
    VexelEngine_GUIStyleState_set_textColor(hover, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), nullptr);
    EXPECT_EQ(Native(target).states[0].textColor.r, 1.0f);
    EXPECT_EQ(Native(target).states[0].textColor.g, 0.0f);

    // A standalone state owns its record, which starts black.
    VexelEngine_GUIStyleState_t* own = NewState();
    // A null m_SourceStyle tells an owning state from one that borrows a style's record.
    EXPECT_EQ(own->m_SourceStyle, nullptr);
    EXPECT_EQ(reinterpret_cast<GUIStyleState*>(own->m_Ptr)->textColor.a, 1.0f);
    EXPECT_NE(
        RaisedBy([&] { VexelEngine_GUIStyle_set_normal(target, nullptr, nullptr); }).find("NullReference"),
        std::string::npos);
}

TEST_F(GUIStyleApi, OffsetWrappersShowTheStylesOffsetsAndAssigningCopiesThem)
{
    VexelEngine_GUIStyle_t* style = NewStyle();
    VexelEngine_RectOffset_t* padding = VexelEngine_GUIStyle_get_padding(style, nullptr);
    EXPECT_EQ(padding->m_Ptr, reinterpret_cast<intptr_t>(&Native(style).offsets[2]));
    EXPECT_EQ(padding->m_SourceStyle, &style->object);
    VexelEngine_GUIStyle_t* other = NewStyle();
    // Four different numbers make swapped sides show. The border (slot 0) of one style is assigned
    // to the margin (slot 1) of another, so a mixed-up slot shows too.
    Native(other).offsets[0] = RectOffset{1, 2, 3, 4};
    VexelEngine_GUIStyle_set_margin(style, VexelEngine_GUIStyle_get_border(other, nullptr), nullptr);
    EXPECT_EQ(Native(style).offsets[1], (RectOffset{1, 2, 3, 4}));
}

TEST_F(GUIStyleApi, LineHeightsRoundHalfToEven)
{
    VexelEngine_GUIStyle_t* style = NewStyle();
    // The two halves tell the rounding modes apart: 12.5 goes down to 12, where rounding half up
    // would give 13, and 13.5 goes up to 14, where truncation would give 13.
    const struct
    {
        float native;
        float rounded;
    } cases[] = {{12.5f, 12.0f}, {13.5f, 14.0f}, {12.4f, 12.0f}, {12.6f, 13.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases)
    {
        // The style has no font of its own: the line height is the default font's line spacing.
        m_Font->m_LineSpacing = c.native;
        EXPECT_EQ(VexelEngine_GUIStyle_get_lineHeight(style, nullptr), c.rounded) << c.native;
    }
}

TEST_F(GUIStyleApi, ScreenSizeAddsThePaddingRoundsUpAndHonoursFixedSizes)
{
    VexelEngine_GUIStyle_t* style = NewStyle();
    // Width: 10.2 + 2 + 2 = 14.2, rounded up to 15. Height: 5 + 2 + 2 = 9, already whole.
    Native(style).offsets[2] = RectOffset{2, 2, 2, 2};
    Vector2f size = VexelEngine_GUIStyle_CalcScreenSize(style, Vector2f(10.2f, 5.0f), nullptr);
    EXPECT_EQ(size.x, 15.0f);
    EXPECT_EQ(size.y, 9.0f);
    // A fixed width replaces the whole result, padding included: 40, not 44. The height has no
    // fixed size and stays 9.
    Native(style).fixedWidth = 40.0f;
    size = VexelEngine_GUIStyle_CalcScreenSize(style, Vector2f(10.2f, 5.0f), nullptr);
    EXPECT_EQ(size.x, 40.0f);
    EXPECT_EQ(size.y, 9.0f);
}

TEST_F(GUIStyleApi, MeasuringAsksTheGUIModule)
{
    VexelEngine_GUIStyle_t* style = NewStyle();
    Native(style).offsets[2] = RectOffset{2, 3, 1, 1};
    VexelEngine_GUIContent_t* content = Content("hello");
    // The same text as a native record, for asking the module directly. Expected values come from
    // the module instead of constants, so the test does not depend on the font's exact metrics.
    GUIContentRecord hello;
    hello.text = "hello";
    IIMGUI& module = *GetIMGUIModulePtr();
    const Vector2f size = module.CalcSize(Native(style), hello);
    // The left and right padding alone make 2 + 3 = 5, so a larger width proves that the text
    // itself was measured.
    ASSERT_GT(size.x, 5.0f) << "the text measures with the default font and the padding";
    EXPECT_EQ(VexelEngine_GUIStyle_CalcSize(style, content, nullptr), size);
    EXPECT_EQ(VexelEngine_GUIStyle_CalcSize(style, Content("hello hello"), nullptr).x > size.x, true)
        << "a longer text measures wider";
    const float height = VexelEngine_GUIStyle_CalcHeight(style, content, 10.0f, nullptr);
    EXPECT_EQ(height, module.CalcHeight(Native(style), hello, 10.0f));
    Native(style).wordWrap = 1;
    EXPECT_GT(VexelEngine_GUIStyle_CalcHeight(style, Content("hello hello"), 30.0f, nullptr),
              VexelEngine_GUIStyle_CalcHeight(style, Content("hello hello"), 1000.0f, nullptr))
        << "a wrapped text narrower than its line takes more lines";
    // Wrapping goes off again so that the widths and character counts below are those of an
    // unwrapped style.
    Native(style).wordWrap = 0;
    float low = 0.0f;
    float high = 0.0f;
    VexelEngine_GUIStyle_CalcMinMaxWidth(style, content, &low, &high, nullptr);
    float moduleLow = 0.0f;
    float moduleHigh = 0.0f;
    module.CalcMinMaxWidth(Native(style), hello, moduleLow, moduleHigh);
    EXPECT_EQ(low, moduleLow);
    EXPECT_EQ(high, moduleHigh);
    EXPECT_GT(high, 0.0f);
    EXPECT_LE(low, high);
    const auto fit = [&](float width)
    {
        return VexelEngine_GUIStyle_GetNumCharactersThatFitWithinWidth(style, qorv::codegen::NewString("hello"),
                                                                       width, nullptr);
    };
    // size.x includes the padding, so half of it is a rough width that must hold between 1 and 4
    // of the 5 characters.
    const int32_t some = fit(size.x / 2.0f);
    EXPECT_GT(some, 0);
    EXPECT_LT(some, 5) << "half the width holds part of the text";
    EXPECT_EQ(some, module.GetNumCharactersThatFitWithinWidth(Native(style), u"hello", 5, size.x / 2.0f));
    // With room to spare the count stops at the string's length.
    EXPECT_EQ(fit(size.x + 100.0f), 5);
}

TEST_F(GUIStyleApi, DrawingPassesTheFlagsAndANullContentDrawsNothing)
{
    VexelEngine_GUIStyle_t* style = NewStyle();
    VexelEngine_GUIContent_t* content = Content("text");
    // The four flags alternate, so two neighbours passed in the wrong order would show in the
    // recorded call.
    VexelEngine_GUIStyle_Draw_VexelEngine_Rect_VexelEngine_GUIContent_Boolean_Boolean_Boolean_Boolean(
        style, Rectf(1.0f, 2.0f, 3.0f, 4.0f), content, true, false, true, false, nullptr);
    ASSERT_EQ(GUI().calls.size(), 1u);
    EXPECT_EQ(GUI().calls[0].name, "Draw");
    EXPECT_EQ(GUI().calls[0].text, "text");
    EXPECT_TRUE(GUI().calls[0].flags.isHover);
    EXPECT_TRUE(GUI().calls[0].flags.on);
    EXPECT_FALSE(GUI().calls[0].flags.isActive);
    // Captures the error that the null content logs. That draw raises nothing and never reaches
    // the module, so the recorder still holds one call.
    LogCapture log;
    VexelEngine_GUIStyle_Draw_VexelEngine_Rect_VexelEngine_GUIContent_Int32(style, Rectf(), nullptr, 3,
                                                                            nullptr);
    EXPECT_EQ(GUI().calls.size(), 1u);
    EXPECT_EQ(log.Count(kLogTypeError), 1u);
    // The same overload with real content does arrive, as DrawForControl with the control ID 3.
    VexelEngine_GUIStyle_Draw_VexelEngine_Rect_VexelEngine_GUIContent_Int32(style, Rectf(), content, 3,
                                                                            nullptr);
    ASSERT_EQ(GUI().calls.size(), 2u);
    EXPECT_EQ(GUI().calls[1].name, "DrawForControl");
    EXPECT_EQ(GUI().calls[1].controlID, 3);
}

TEST_F(GUIStyleApi, TheDeserializationStepRemakesTheStateWrappers)
{
    VexelEngine_GUIStyle_t* style = NewStyle();
    VexelEngine_GUIStyleState_t* before = VexelEngine_GUIStyle_get_active(style, nullptr);
    // The wrapper is replaced but the record is not: the new one points at states[2] of the same
    // style.
    VexelEngine_GUIStyle_InternalOnAfterDeserialize(style, nullptr);
    VexelEngine_GUIStyleState_t* after = VexelEngine_GUIStyle_get_active(style, nullptr);
    EXPECT_NE(after, before);
    EXPECT_EQ(after->m_Ptr, reinterpret_cast<intptr_t>(&Native(style).states[2]));
}

TEST_F(GUIStyleApi, TheNoneStyleIsSharedUntilCleared)
{
    VexelEngine_GUIStyle_t* none = VexelEngine_GUIStyle_get_none(nullptr);
    // Once ClearNone runs, the static no longer leads to this style, so it has to be listed here
    // for TearDown to free its record. The fresh one is listed again by TearDown through s_None,
    // and the set there drops the duplicate.
    m_Styles.push_back(none);
    EXPECT_EQ(VexelEngine_GUIStyle_get_none(nullptr), none);
    VexelEngine_GUIStyle_ClearNone(nullptr);
    VexelEngine_GUIStyle_t* fresh = VexelEngine_GUIStyle_get_none(nullptr);
    m_Styles.push_back(fresh);
    EXPECT_NE(fresh, none);
}
} // namespace
