// The automatic layout's passes: what controls receive in the Layout event and in the events after
// it, fixed widths, word-wrapped labels, horizontal groups and their box, windows laid out at the
// window code's position, the root's limit of the screen in points, and the errors of a script
// whose events disagree with its Layout event.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Managed/VexelEngine/Tests/GUILayoutTestFixture.h"
#include "Managed/VexelEngine/Tests/Managed/TestScripts.h"
#include "VexelEngine/GUI.h"
#include "VexelEngine/GUIAutoLayout.h"
#include "VexelEngine/WindowFunction.h"

namespace
{
class GUILayoutPasses : public GUILayoutTest
{
protected:
    void TearDown() override
    {
        LayoutWindowContents() = nullptr;
        m_GUI.windowContents = nullptr;
        GUILayoutTest::TearDown();
    }
    VexelEngine_GUIContent_t* Content(const char* text)
    {
        auto* content = qorv::codegen::New<VexelEngine_GUIContent_t>(EngineClass("GUIContent"));
        VexelEngine_GUIContent_ctor_String(content, qorv::codegen::NewString(text), nullptr);
        return content;
    }
    Rectf GetRect(VexelEngine_GUIStyle_t* style, QorvArray* params = nullptr)
    {
        return VexelEngine_GUILayoutUtility_GetRect(Content("x"), style, params, nullptr);
    }
    Container* Root() { return UtilityStatics()->current->rootContainer; }
    int32_t Draws() const
    {
        int32_t n = 0;
        for (const FakeIMGUI::Call& call : m_GUI.calls)
            n += call.name == "DrawForControl" ? 1 : 0;
        return n;
    }
};

TEST_F(GUILayoutPasses, ControlsGetTheDummyRectangleInLayoutAndThePlacedOneAfter)
{
    VexelEngine_GUIStyle_t* style = StyleWithMargin(0);
    m_GUI.answers.size = Vector2f(40, 12);
    std::vector<Rectf> got;
    const auto callback = [&]
    {
        got.push_back(GetRect(style));
        got.push_back(GetRect(style));
    };
    Pass(kInputEventLayout, callback);
    Pass(kInputEventRepaint, callback);
    Pass(kInputEventUsed, callback);
    const std::vector<Rectf> expected = {Rectf(0, 0, 1, 1),    Rectf(0, 0, 1, 1), Rectf(0, 0, 40, 12),
                                         Rectf(0, 12, 40, 12), Rectf(0, 0, 1, 1), Rectf(0, 0, 1, 1)};
    EXPECT_EQ(got, expected);
}

// Events after one Layout event each walk the recorded controls from the first: a second event
// without a Layout event between finds its controls where the first did.
TEST_F(GUILayoutPasses, EveryEventAfterTheLayoutEventWalksTheControlsFromTheFirst)
{
    VexelEngine_GUIStyle_t* style = StyleWithMargin(0);
    m_GUI.answers.size = Vector2f(40, 12);
    std::vector<Rectf> got;
    const auto callback = [&]
    {
        got.push_back(GetRect(style));
        got.push_back(GetRect(style));
    };
    Pass(kInputEventLayout, callback);
    got.clear();
    for (const int32_t type : {kInputEventRepaint, kInputEventMouseDown, kInputEventRepaint})
    {
        std::string raised;
        Pass(type, [&] { raised = RaisedBy(callback); });
        EXPECT_EQ(raised, "") << "event " << type;
    }
    const std::vector<Rectf> placed = {Rectf(0, 0, 40, 12), Rectf(0, 12, 40, 12)};
    std::vector<Rectf> expected;
    for (int i = 0; i < 3; ++i)
        expected.insert(expected.end(), placed.begin(), placed.end());
    EXPECT_EQ(got, expected);
}

TEST_F(GUILayoutPasses, AFixedWidthParameterFixesBothWidthsWhateverTheTextMeasures)
{
    VexelEngine_GUIStyle_t* style = StyleWithMargin(0, true);
    m_GUI.answers.size = Vector2f(40, 12);
    Rectf placed;
    const auto callback = [&]
    { placed = GetRect(style, Params({VexelEngine_GUIAutoLayout_Width(100, nullptr)})); };
    Pass(kInputEventLayout, callback);
    Item* label = Entry(Root(), 0);
    EXPECT_EQ(label->minWidth, 100.0f);
    EXPECT_EQ(label->maxWidth, 100.0f);
    EXPECT_EQ(label->stretchWidth, 0);
    Pass(kInputEventRepaint, callback);
    EXPECT_EQ(placed.width, 100.0f);
}

TEST_F(GUILayoutPasses, AWrappedLabelFollowsTheWidthOfItsParent)
{
    VexelEngine_GUIStyle_t* wrapping = StyleWithMargin(0, true);
    Native(wrapping).wordWrap = 1;
    m_GUI.heightForWidth = [](float width) { return 1000.0f / width; };
    m_GUI.answers.minWidth = 10;
    m_GUI.answers.maxWidth = 400;
    struct Case
    {
        int32_t screenWidth;
        Rectf placed;
    };
    for (const Case& c : {Case{200, Rectf(0, 0, 200, 5)}, Case{100, Rectf(0, 0, 100, 10)}})
    {
        SetScreen(c.screenWidth, 200);
        Rectf placed;
        const auto callback = [&] { placed = GetRect(wrapping); };
        Pass(kInputEventLayout, callback);
        EXPECT_EQ(Entry(Root(), 0)->object.klass, EngineClass("GUIWrapTextItem"));
        Pass(kInputEventRepaint, callback);
        EXPECT_EQ(placed, c.placed);
    }
}

TEST_F(GUILayoutPasses, AHorizontalGroupDrawsABoxOnlyWithAStyleOrAContent)
{
    VexelEngine_GUIStyle_t* boxStyle = StyleWithMargin(0);
    VexelEngine_GUIContent_t* none = VexelEngine_GUIContent_Statics(EngineClass("GUIContent"))->none;
    struct Case
    {
        const char* name;
        bool styled, withContent;
        int32_t boxes;
    };
    const Case cases[] = {
        {"neither", false, false, 0}, {"a style", true, false, 1}, {"a content", false, true, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VexelEngine_GUIContent_t* content = c.withContent ? Content("title") : none;
        VexelEngine_GUIStyle_t* style = c.styled ? boxStyle : None();
        Rectf a;
        Rectf b;
        const auto callback = [&]
        {
            VexelEngine_GUIAutoLayout_BeginHorizontal_VexelEngine_GUIContent_VexelEngine_GUIStyle_VexelEngine_GUILayoutParamArray(
                content, style, nullptr, nullptr);
            a = GetRect(StyleWithMargin(0));
            b = GetRect(StyleWithMargin(0));
            VexelEngine_GUIAutoLayout_EndHorizontal(nullptr);
        };
        m_GUI.answers.size = Vector2f(30, 10);
        Pass(kInputEventLayout, callback);
        m_GUI.calls.clear();
        Pass(kInputEventRepaint, callback);
        EXPECT_EQ(Draws(), c.boxes);
        EXPECT_EQ(a, Rectf(0, 0, 30, 10));
        EXPECT_EQ(b, Rectf(30, 0, 30, 10)) << "the group runs left to right";
    }
}

TEST_F(GUILayoutPasses, AWindowKeepsTheWindowCodesPositionAndTakesTheMeasuredSize)
{
    struct Case
    {
        const char* name;
        int32_t id;
        int32_t forceRect;
        Rectf laidOut;
    };
    const Case cases[] = {{"measured", 5, 0, Rectf(30, 40, 50, 20)},
                          {"a forced rectangle fixes the size", 6, 1, Rectf(30, 40, 120, 90)}};
    VexelEngine_GUIStyle_t* windowStyle = StyleWithMargin(0);
    VexelEngine_GUIStyle_t* labelStyle = StyleWithMargin(0);
    m_GUI.answers.size = Vector2f(30, 20);
    Rectf label;
    LayoutWindowContents() = [&](int32_t)
    { label = GetRect(labelStyle, Params({VexelEngine_GUIAutoLayout_Width(50, nullptr)})); };
    int32_t forceRect = 0;
    m_GUI.windowContents = [&](int32_t id, QorvObject* function, QorvObject* skin)
    {
        VexelEngine_GUI_CallWindowDelegate(reinterpret_cast<VexelEngine_GUI_WindowFunction_t*>(function), id,
                                           reinterpret_cast<VexelEngine_GUISkin_t*>(skin), forceRect, 120, 90,
                                           windowStyle, nullptr);
    };
    auto* contents = qorv::codegen::New<VexelEngine_GUI_WindowFunction_t>(EngineClass("GUI/WindowFunction"));
    VexelEngine_GUI_WindowFunction_ctor(
        contents, nullptr, reinterpret_cast<intptr_t>(MethodNamed(TestClass("LayoutWindow"), "Contents")),
        nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VexelEngine_GUILayoutUtility_SelectCache(c.id, true, nullptr);
        KeepLayoutCaches();
        forceRect = c.forceRect;
        const auto callback = [&]
        {
            VexelEngine_GUIAutoLayout_Window(c.id, Rectf(30, 40, 100, 80), contents,
                                             qorv::codegen::NewString("w"), nullptr, nullptr);
        };
        Pass(kInputEventLayout, callback);
        EXPECT_EQ(m_GUI.windows[c.id].rect, c.laidOut);
        EXPECT_TRUE(m_GUI.windows[c.id].moved);
        Pass(kInputEventRepaint, callback);
        EXPECT_EQ(label, Rectf(0, 0, 50, 20)) << "placed from the window's own origin";
    }
}

TEST_F(GUILayoutPasses, TheRootOfAnOwnerNeverExceedsTheScreenInPoints)
{
    SetScreen(300, 200);
    m_GUI.GetGUIState(0)->pixelsPerPoint = 2.0f;
    VexelEngine_GUIStyle_t* stretching = StyleWithMargin(0, true);
    const auto callback = [&]
    {
        GetRect(stretching, Params({Param(VexelEngine_GUILayoutParamKind_minWidth, 10),
                                    Param(VexelEngine_GUILayoutParamKind_maxWidth, 1000)}));
    };
    m_GUI.answers.size = Vector2f(20, 500);
    Pass(kInputEventLayout, callback);
    EXPECT_EQ(Root()->rect, Rectf(0, 0, 150, 100));
    // Laid out to the screen, the root takes the whole screen.
    Pass(kInputEventLayout, callback, Vector2f(0, 0), 1, 2);
    EXPECT_EQ(Root()->rect, Rectf(0, 0, 150, 100));
    m_GUI.answers.size = Vector2f(20, 30);
    Pass(kInputEventLayout, callback);
    EXPECT_EQ(Root()->rect.height, 30.0f) << "smaller content keeps its own height";
    Pass(kInputEventLayout, callback, Vector2f(0, 0), 1, 2);
    EXPECT_EQ(Root()->rect.height, 100.0f);
}

TEST_F(GUILayoutPasses, AGroupWhereTheLayoutEventRecordedAControlRaisesTheMismatchError)
{
    VexelEngine_GUIStyle_t* style = StyleWithMargin(0);
    bool group = false;
    const auto callback = [&]
    {
        if (group)
            VexelEngine_GUIAutoLayout_BeginHorizontal_VexelEngine_GUILayoutParamArray(nullptr, nullptr);
        else
            GetRect(style);
    };
    Pass(kInputEventLayout, callback);
    group = true;
    std::string raised;
    Pass(kInputEventRepaint, [&] { raised = RaisedBy(callback); });
    EXPECT_NE(raised.find("System.ArgumentException"), std::string::npos) << raised;
    EXPECT_NE(raised.find("Repaint"), std::string::npos) << raised;
    // More controls than the Layout event recorded: the position error.
    group = false;
    Pass(kInputEventLayout, callback);
    Pass(kInputEventRepaint,
         [&]
         {
             raised = RaisedBy(
                 [&]
                 {
                     GetRect(style);
                     GetRect(style);
                 });
         });
    EXPECT_NE(raised.find("control 1"), std::string::npos) << raised;
}

TEST_F(GUILayoutPasses, OnlyContainerTypesMakeGroups)
{
    QorvObject* scrollType = TypeOf(EngineClass("GUILayoutScrollContainer"));
    Container* made =
        VexelEngine_GUILayoutUtility_CreateContainer(reinterpret_cast<System_Type_t*>(scrollType), nullptr);
    KeepTree(made);
    EXPECT_EQ(made->object.klass, EngineClass("GUILayoutScrollContainer"));
    EXPECT_TRUE(reinterpret_cast<Scroll*>(made)->allowVerticalScroll);
    const std::string raised = RaisedBy(
        [&]
        {
            VexelEngine_GUILayoutUtility_CreateContainer(
                reinterpret_cast<System_Type_t*>(TypeOf(EngineClass("GUILayoutItem"))), nullptr);
        });
    EXPECT_NE(raised.find("System.ArgumentException"), std::string::npos) << raised;
}

TEST_F(GUILayoutPasses, LayoutCallsOutsideAPassRaiseTheOnGUIError)
{
    const std::string raised = RaisedBy([&] { GetRect(StyleWithMargin(0)); });
    EXPECT_NE(raised.find("System.ArgumentException"), std::string::npos) << raised;
}
} // namespace
