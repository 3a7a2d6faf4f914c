// The UI toolkit's recycled scroll-list items (UIWrapContent) and the centring of a scroll view on
// a child (UICenterOnChild, UICenterOnClick) in the running engine: a view with a 300 x 300 clip
// region at the origin, a content object below it holding plain item objects, scrolling by the
// view's MoveBy, and a replaced frame clock.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/SpringPanel.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UICenterOnChild.h"
#include "Skarrow/UICenterOnClick.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIScrollView.h"
#include "Skarrow/UIWrapContent.h"
#include "SkarrowTests/CenteringProbe.h"
#include "VexelEngine/Behaviour.h"

namespace UICenteringTests
{
double g_CenteringClock = 0.0;

double CenteringClock()
{
    return g_CenteringClock;
}

class UICentering : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        g_CenteringClock = 3000.0;
        TimeManager::SetClock(&CenteringClock);
        SkarrowUIScreenTest::SetUp();
        SkarrowTestRecord::Calls().clear();
        Step(0.1, 2);
        m_Touch = qorv::codegen::New<Skarrow_UICamera_MouseOrTouch_t>(GameClass("UICamera/MouseOrTouch"));
        Skarrow_UICamera_MouseOrTouch_ctor(m_Touch, nullptr);
        Camera()->currentTouch = m_Touch;
        m_Probe = AddScript<SkarrowTests_CenteringProbe_t>(Make("Probe"), TestClass("CenteringProbe"));
    }
    void TearDown() override
    {
        Camera()->currentTouch = nullptr;
        SkarrowTestRecord::Calls().clear();
        SkarrowUIScreenTest::TearDown();
        TimeManager::SetClock(nullptr);
    }
    static Skarrow_UICamera_StaticFields* Camera()
    {
        QorvClass* klass = GameClass("UICamera");
        qorv::vm::Class::Init(klass);
        return Skarrow_UICamera_Statics(klass);
    }
    static void Step(double seconds, int32_t frames = 1)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            g_CenteringClock += seconds;
            RunFrames(1);
        }
    }
    static std::string& Calls() { return SkarrowTestRecord::Calls(); }

    // A view of those axes and clipping with a 300 x 300 region, and its content object at (x, y).
    GameObject* NewView(int32_t axes, float x, float y, int32_t clipping = Skarrow_UIPanel_Clipping_ConstrainOnly)
    {
        m_ViewObject = Make("View");
        m_Panel = AddScript<Skarrow_UIPanel_t>(m_ViewObject, GameClass("UIPanel"));
        Skarrow_UIPanel_set_clipping(m_Panel, clipping, nullptr);
        Skarrow_UIPanel_set_baseClipRegion(m_Panel, Vector4f(0.0f, 0.0f, 300.0f, 300.0f), nullptr);
        m_View = AddScript<Skarrow_UIScrollView_t>(m_ViewObject, GameClass("UIScrollView"));
        m_View->scrollAxes = axes;
        m_View->keepInsidePanel = false;
        GameObject* content = Make("Content", m_ViewObject);
        SetLocalPosition(*content->GetTransform(), Vector3f(x, y, 0.0f));
        return content;
    }
    // Items "i0", "i1", ... below parent at the given local positions.
    static void AddItems(GameObject* parent, std::initializer_list<Vector2f> places)
    {
        int32_t i = 0;
        for (const Vector2f& p : places)
        {
            const std::string name = "i" + std::to_string(i++);
            GameObject* item = Make(name.c_str(), parent);
            SetLocalPosition(*item->GetTransform(), Vector3f(p.x, p.y, 0.0f));
        }
    }
    static void AddRow(GameObject* parent, int32_t count, float step, bool horizontal)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            const std::string name = "i" + std::to_string(i);
            GameObject* item = Make(name.c_str(), parent);
            const float at = step * float(i);
            SetLocalPosition(*item->GetTransform(), horizontal ? Vector3f(at, 0.0f, 0.0f) : Vector3f(0.0f, -at, 0.0f));
        }
    }
    static Vector3f LocalOf(GameObject* parent, int32_t index)
    {
        return parent->GetTransform()->GetChild(index).GetLocalPosition();
    }
    Skarrow_UIWrapContent_t* Wrap(GameObject* content, int32_t min = 0, int32_t max = 0, bool cull = true)
    {
        auto* wrap = AddScript<Skarrow_UIWrapContent_t>(content, GameClass("UIWrapContent"));
        wrap->minIndex = min;
        wrap->maxIndex = max;
        wrap->cullContent = cull;
        wrap->onInitializeItem = SkarrowTests_CenteringProbe_InitializeItem(m_Probe, nullptr);
        return wrap;
    }
    void MoveBy(float x, float y) { Skarrow_UIScrollView_MoveBy(m_View, Vector3f(x, y, 0.0f), nullptr); }
    Skarrow_SpringPanel_t* Spring() const
    {
        return SkarrowUI::ComponentOf<Skarrow_SpringPanel_t>(m_Panel, GameClass("SpringPanel"));
    }
    static bool Enabled(void* behaviour)
    {
        return VexelEngine_Behaviour_get_enabled_Wrapper(static_cast<VexelEngine_Behaviour_t*>(behaviour), nullptr);
    }
    static void SetEnabled(void* behaviour, bool on)
    {
        VexelEngine_Behaviour_set_enabled_Wrapper(static_cast<VexelEngine_Behaviour_t*>(behaviour), on, nullptr);
    }

    Skarrow_UICamera_MouseOrTouch_t* m_Touch = nullptr;
    SkarrowTests_CenteringProbe_t* m_Probe = nullptr;
    GameObject* m_ViewObject = nullptr;
    Skarrow_UIPanel_t* m_Panel = nullptr;
    Skarrow_UIScrollView_t* m_View = nullptr;
};

// Items sorted from the top and laid out 100 apart; a vertical list's real indices count down.
// The content sits 100 above the view so that the panel centre falls on the middle item.
TEST_F(UICentering, VerticalItemsStartOneItemSizeApartWithDownwardIndices)
{
    GameObject* content = NewView(Skarrow_UIScrollView_ScrollAxes_Vertical, 0.0f, 100.0f);
    AddItems(content, {{0.0f, 5.0f}, {0.0f, -300.0f}, {0.0f, -150.0f}});
    Wrap(content);
    Step(0.1);
    // The layout pass names each item once, the first wrap pass once more.
    EXPECT_EQ(Calls(), "i0:0:0;i2:1:-1;i1:2:-2;i0:0:0;i2:1:-1;i1:2:-2;");
    EXPECT_FLOAT_EQ(LocalOf(content, 0).y, 0.0f);
    EXPECT_FLOAT_EQ(LocalOf(content, 2).y, -100.0f);
    EXPECT_FLOAT_EQ(LocalOf(content, 1).y, -200.0f);
    EXPECT_FALSE(m_View->keepInsidePanel);
}

// Three horizontal items; each move of 100 shifts the panel centre 100 along the row.
TEST_F(UICentering, AnIndexRangeStopsTheRowAtItsEndAndHoldsTheViewInside)
{
    GameObject* content = NewView(Skarrow_UIScrollView_ScrollAxes_Horizontal, -100.0f, 0.0f);
    AddRow(content, 3, 100.0f, true);
    Wrap(content, 0, 9);
    Step(0.1);
    for (int32_t centre = 200; centre <= 800; centre += 100)
    {
        MoveBy(-100.0f, 0.0f);
        EXPECT_FALSE(m_View->keepInsidePanel) << centre;
    }
    // Centre 800: the items stand for indices 7, 8 and 9.
    float xs[3];
    for (int32_t i = 0; i < 3; ++i)
        xs[i] = LocalOf(content, i).x;
    std::sort(xs, xs + 3);
    EXPECT_FLOAT_EQ(xs[0], 700.0f);
    EXPECT_FLOAT_EQ(xs[2], 900.0f);
    Calls().clear();
    // Centre 900: the item at 700 would stand for 10 and stays.
    MoveBy(-100.0f, 0.0f);
    EXPECT_TRUE(m_View->keepInsidePanel);
    EXPECT_EQ(Calls(), "");
    bool stayed = false;
    for (int32_t i = 0; i < 3; ++i)
        stayed = stayed || LocalOf(content, i).x == 700.0f;
    EXPECT_TRUE(stayed);
}

// Equal bounds (0 and 0) are no limit, in both directions.
TEST_F(UICentering, EqualMinimumAndMaximumWrapForever)
{
    GameObject* content = NewView(Skarrow_UIScrollView_ScrollAxes_Horizontal, -100.0f, 0.0f);
    AddRow(content, 3, 100.0f, true);
    auto* wrap = Wrap(content);
    Step(0.1);
    struct Case
    {
        float move;
        int32_t steps;
        float lowest;
    };
    // After each run the row covers centre - 100 .. centre + 100.
    const Case cases[] = {{-100.0f, 20, 2000.0f}, {100.0f, 35, -1500.0f}};
    for (const Case& c : cases)
    {
        for (int32_t i = 0; i < c.steps; ++i)
            MoveBy(c.move, 0.0f);
        float lowest = 1e9f;
        for (int32_t i = 0; i < 3; ++i)
            lowest = std::min(lowest, LocalOf(content, i).x);
        EXPECT_FLOAT_EQ(lowest, c.lowest) << c.move;
        EXPECT_FALSE(m_View->keepInsidePanel);
    }
    EXPECT_TRUE(Enabled(wrap));
}

// Six items stand for 200 entries (real indices 0 down to -199): each step down shows one new
// index, initialised once, and the end holds the view.
TEST_F(UICentering, SixItemsScrollThroughTwoHundredEntriesInitialisingEachNewIndexOnce)
{
    GameObject* content = NewView(Skarrow_UIScrollView_ScrollAxes_Vertical, 0.0f, 250.0f);
    AddRow(content, 6, 100.0f, false);
    Wrap(content, -199, 0, false);
    Step(0.1);
    Calls().clear();
    std::string expected;
    for (int32_t index = -6; index >= -199; --index)
    {
        MoveBy(0.0f, 100.0f);
        expected += "i" + std::to_string((-index) % 6) + ":" + std::to_string((-index) % 6) + ":" +
                    std::to_string(index) + ";";
        ASSERT_FALSE(m_View->keepInsidePanel) << index;
    }
    EXPECT_EQ(Calls(), expected);
    Calls().clear();
    MoveBy(0.0f, 100.0f);
    EXPECT_EQ(Calls(), "");
    EXPECT_TRUE(m_View->keepInsidePanel);
}

// Twelve items 50 apart around the centre of the 300-high view: those more than one item size
// outside it are deactivated, unless a finger holds one.
TEST_F(UICentering, CullingDeactivatesItemsOutsideTheViewButNotAHeldOne)
{
    GameObject* content = NewView(Skarrow_UIScrollView_ScrollAxes_Vertical, 0.0f, 0.0f);
    AddRow(content, 12, 50.0f, false);
    auto* wrap = Wrap(content);
    wrap->itemSize = 50;
    Step(0.1);
    auto shown = [content]()
    {
        std::string states;
        for (int32_t i = 0; i < 12; ++i)
            states += content->GetTransform()->GetChild(i).GetGameObject().IsActive() ? "1" : "0";
        return states;
    };
    // i0..i6 stay at 0 .. -300, i7..i11 wrap to 250 .. 50; shown are those inside (-200, 200).
    EXPECT_FLOAT_EQ(LocalOf(content, 7).y, 250.0f);
    EXPECT_EQ(shown(), "111100000111");
    GameObject& held = content->GetTransform()->GetChild(5).GetGameObject();
    held.SetActive(true);
    Skarrow_UICamera_MouseOrTouch_t* mouse = Skarrow_UICamera_GetMouse(0, nullptr);
    mouse->pressed = Managed<VexelEngine_GameObject_t>(&held);
    Skarrow_UIWrapContent_WrapContent(wrap, nullptr);
    EXPECT_EQ(shown(), "111101000111");
    mouse->pressed = nullptr;
    Skarrow_UIWrapContent_WrapContent(wrap, nullptr);
    EXPECT_EQ(shown(), "111100000111");
}

TEST_F(UICentering, ValidationRaisesAMaximumBelowTheMinimum)
{
    GameObject* content = NewView(Skarrow_UIScrollView_ScrollAxes_Vertical, 0.0f, 0.0f);
    auto* wrap = Wrap(content);
    const int32_t cases[][3] = {{5, 3, 5}, {2, 7, 7}, {-4, -4, -4}};
    for (const auto& c : cases)
    {
        wrap->minIndex = c[0];
        wrap->maxIndex = c[1];
        Skarrow_UIWrapContent_OnValidate(wrap, nullptr);
        EXPECT_EQ(wrap->maxIndex, c[2]) << c[0] << " " << c[1];
    }
}

TEST_F(UICentering, CentringWithoutAScrollViewSwitchesItselfOff)
{
    GameObject* lone = Make("Lone");
    AddItems(lone, {{0.0f, 0.0f}});
    auto* centring = AddScript<Skarrow_UICenterOnChild_t>(lone, GameClass("UICenterOnChild"));
    Step(0.1);
    EXPECT_FALSE(Enabled(centring));
    EXPECT_EQ(Skarrow_UICenterOnChild_get_centeredObject(centring, nullptr), nullptr);
}

// Two items at the same distance from the panel centre: the earlier one is centred.
TEST_F(UICentering, ATieGoesToTheEarlierChild)
{
    GameObject* content = NewView(Skarrow_UIScrollView_ScrollAxes_Horizontal, 0.0f, 0.0f);
    AddItems(content, {{250.0f, 0.0f}, {-50.0f, 0.0f}, {50.0f, 0.0f}});
    auto* centring = AddScript<Skarrow_UICenterOnChild_t>(content, GameClass("UICenterOnChild"));
    centring->onCenter = SkarrowTests_CenteringProbe_OnCenter(m_Probe, nullptr);
    Step(0.1);
    EXPECT_EQ(Calls(), "centred i1;");
    Step(0.1, 60);
    // The horizontal view moved the item onto the clip centre, and not vertically.
    const Vector3f view = m_ViewObject->GetTransform()->GetLocalPosition();
    EXPECT_NEAR(view.x, 50.0f, 0.05f);
    EXPECT_FLOAT_EQ(view.y, 0.0f);
    EXPECT_NEAR(view.x + Skarrow_UIPanel_get_clipOffset(m_Panel, nullptr).x, 0.0f, 1e-3f);
}

// Four items 100 apart; a drag longer than the threshold from the centred item pages one item:
// back for a positive delta, on for a negative one, held at the ends unless the row wraps.
TEST_F(UICentering, ALongDragFromTheCentredItemPagesOneItem)
{
    struct Case
    {
        int32_t from;
        float delta;
        bool wraps;
        const char* expected;
        bool firstHidden = false;
    };
    const Case cases[] = {
        {1, -50.0f, false, "i2"}, {1, 50.0f, false, "i0"}, {1, 20.0f, false, "i1"}, {0, 50.0f, false, "i0"},
        {3, -50.0f, false, "i3"}, {3, -50.0f, true, "i0"}, {0, 50.0f, true, "i3"},
        // i0 hidden: paging counts the shown items only and never lands on it.
        {2, 50.0f, false, "i1", true}, {1, 50.0f, false, "i1", true}, {1, 50.0f, true, "i3", true},
    };
    for (const Case& c : cases)
    {
        GameObject* content = NewView(Skarrow_UIScrollView_ScrollAxes_Horizontal, 0.0f, 0.0f);
        AddRow(content, 4, 100.0f, true);
        if (c.firstHidden)
            content->GetTransform()->GetChild(0).GetGameObject().SetActive(false);
        if (c.wraps)
        {
            // Present for the paging rule only; it never starts.
            auto* wrap = AddScript<Skarrow_UIWrapContent_t>(content, GameClass("UIWrapContent"));
            SetEnabled(wrap, false);
        }
        auto* centring = AddScript<Skarrow_UICenterOnChild_t>(content, GameClass("UICenterOnChild"));
        centring->nextPageThreshold = 30.0f;
        Step(0.1);
        Skarrow_UICenterOnChild_CenterOn_VexelEngine_Transform(
            centring, Managed<VexelEngine_Transform_t>(&content->GetTransform()->GetChild(c.from)), nullptr);
        Step(0.1, 60);
        centring->onCenter = SkarrowTests_CenteringProbe_OnCenter(m_Probe, nullptr);
        m_Touch->totalDelta = Vector2f(c.delta, 0.0f);
        Calls().clear();
        Skarrow_UICenterOnChild_Recenter(centring, nullptr);
        EXPECT_EQ(Calls(), std::string("centred ") + c.expected + ";")
            << c.from << " " << c.delta << " " << c.wraps << " " << c.firstHidden;
        DestroyObjectImmediate(m_ViewObject);
        Step(0.1);
    }
}

// A click on an item of a clipped panel without a centring component springs the panel with
// strength 6; an unclipped panel stays.
TEST_F(UICentering, AClickCentresItsItemOnAClippedPanelOnly)
{
    struct Case
    {
        int32_t clipping;
        bool springs;
    };
    const Case cases[] = {{Skarrow_UIPanel_Clipping_ConstrainOnly, true}, {Skarrow_UIPanel_Clipping_None, false}};
    for (const Case& c : cases)
    {
        GameObject* content = NewView(Skarrow_UIScrollView_ScrollAxes_Vertical, 0.0f, 0.0f, c.clipping);
        AddItems(content, {{40.0f, -120.0f}});
        GameObject* item = content->GetTransform()->GetChild(0).GetGameObjectPtr();
        auto* click = AddScript<Skarrow_UICenterOnClick_t>(item, GameClass("UICenterOnClick"));
        Step(0.1);
        // The view clips an unclipped panel at its awake; the click reads the clipping it finds.
        Skarrow_UIPanel_set_clipping(m_Panel, c.clipping, nullptr);
        Skarrow_UICenterOnClick_OnClick(click, nullptr);
        Skarrow_SpringPanel_t* spring = Spring();
        // The view's own constraint may have left a spring of its own strength on the panel.
        const bool clicked = SkarrowUI::Alive(spring) && Enabled(spring) && spring->strength == 6.0f;
        EXPECT_EQ(clicked, c.springs) << c.clipping;
        if (clicked)
        {
            // A vertical view keeps its x.
            EXPECT_FLOAT_EQ(spring->target.x, 0.0f);
            EXPECT_FLOAT_EQ(spring->target.y, 120.0f);
        }
        DestroyObjectImmediate(m_ViewObject);
        Step(0.1);
    }
}
} // namespace UICenteringTests
