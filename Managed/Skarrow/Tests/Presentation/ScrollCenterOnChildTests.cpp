// The game's centring of a scroll view on a child (Managed/Skarrow/Presentation/
// ScrollCenterOnChild.decl) in the running engine: a view with a 300 x 300 clip region at the
// origin, a grid object below it holding plain items 100 apart, scrolling by the view's MoveBy, the
// drag's end raised as the view raises it, and a replaced frame clock.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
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
#include "Skarrow/ScrollCenterOnChild.h"
#include "Skarrow/SpringPanel.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIScrollView.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Screen.h"
#include "VexelEngine/Transform.h"

namespace ScrollCenterOnChildTests
{
double g_ScrollClock = 0.0;

double ScrollClock()
{
    return g_ScrollClock;
}

class ScrollCentring : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        g_ScrollClock = 5000.0;
        TimeManager::SetClock(&ScrollClock);
        SkarrowUIScreenTest::SetUp();
        Step(0.1, 2);
    }
    void TearDown() override
    {
        SkarrowUIScreenTest::TearDown();
        TimeManager::SetClock(nullptr);
    }
    static void Step(double seconds, int32_t frames = 1)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            g_ScrollClock += seconds;
            RunFrames(1);
        }
    }
    // A view along those axes, its grid object with `count` items "i0", "i1", ... 100 apart along x
    // and `rise` apart along y (so that a view that cannot move vertically shows whether y moves),
    // and the centring component on the grid.
    Skarrow_ScrollCenterOnChild_t* NewView(int32_t axes, int32_t count, float rise = 0.0f)
    {
        m_ViewObject = Make("View");
        m_Panel = AddScript<Skarrow_UIPanel_t>(m_ViewObject, GameClass("UIPanel"));
        Skarrow_UIPanel_set_clipping(m_Panel, Skarrow_UIPanel_Clipping_ConstrainOnly, nullptr);
        Skarrow_UIPanel_set_baseClipRegion(m_Panel, Vector4f(0.0f, 0.0f, 300.0f, 300.0f), nullptr);
        m_View = AddScript<Skarrow_UIScrollView_t>(m_ViewObject, GameClass("UIScrollView"));
        m_View->scrollAxes = axes;
        m_View->keepInsidePanel = false;
        m_Grid = Make("Grid", m_ViewObject);
        for (int32_t i = 0; i < count; ++i)
        {
            GameObject* item = Make(("i" + std::to_string(i)).c_str(), m_Grid);
            SetLocalPosition(*item->GetTransform(), Vector3f(100.0f * float(i), rise * float(i), 0.0f));
        }
        return AddScript<Skarrow_ScrollCenterOnChild_t>(m_Grid, GameClass("ScrollCenterOnChild"));
    }
    VexelEngine_Transform_t* Item(int32_t index) const
    {
        return Managed<VexelEngine_Transform_t>(&m_Grid->GetTransform()->GetChild(index));
    }
    std::string CentredName(Skarrow_ScrollCenterOnChild_t* centring) const
    {
        VexelEngine_GameObject_t* go = Skarrow_ScrollCenterOnChild_get_CenteredObject(centring, nullptr);
        if (go == nullptr)
            return "none";
        return GameObjectOf(reinterpret_cast<QorvObject*>(
                                VexelEngine_GameObject_get_transform_Wrapper(go, nullptr)))
            ->GetName();
    }
    Skarrow_SpringPanel_t* Spring() const
    {
        return SkarrowUI::ComponentOf<Skarrow_SpringPanel_t>(m_Panel, GameClass("SpringPanel"));
    }
    bool Springing() const
    {
        Skarrow_SpringPanel_t* spring = Spring();
        return spring != nullptr &&
               VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(spring), nullptr);
    }
    Vector2f Clip() const { return Skarrow_UIPanel_get_clipOffset(m_Panel, nullptr); }
    Vector3f PanelPosition() const { return m_ViewObject->GetTransform()->GetLocalPosition(); }

    GameObject* m_ViewObject = nullptr;
    GameObject* m_Grid = nullptr;
    Skarrow_UIPanel_t* m_Panel = nullptr;
    Skarrow_UIScrollView_t* m_View = nullptr;
};

TEST_F(ScrollCentring, AGridWithoutChildrenClearsTheCentredObjectWithoutASpring)
{
    Skarrow_ScrollCenterOnChild_t* centring = NewView(Skarrow_UIScrollView_ScrollAxes_Horizontal, 1);
    Step(0.1);
    Skarrow_ScrollCenterOnChild_CenterOn(centring, Item(0), true, nullptr);
    ASSERT_EQ(CentredName(centring), "i0");
    DestroyObjectImmediate(&m_Grid->GetTransform()->GetChild(0).GetGameObject());
    Skarrow_ScrollCenterOnChild_Recenter(centring, nullptr);
    EXPECT_EQ(CentredName(centring), "none");
    EXPECT_FALSE(Springing());
}

TEST_F(ScrollCentring, CenterOnTakesDirectChildrenOnlyAndHorizontalViewsKeepTheirY)
{
    Skarrow_ScrollCenterOnChild_t* centring = NewView(Skarrow_UIScrollView_ScrollAxes_Horizontal, 3, 30.0f);
    GameObject* grandchild = Make("Deeper", &m_Grid->GetTransform()->GetChild(2).GetGameObject());
    GameObject* outsider = Make("Outsider");
    Step(0.1);
    Skarrow_ScrollCenterOnChild_CenterOn(centring, Item(1), true, nullptr);
    EXPECT_EQ(CentredName(centring), "i1");
    EXPECT_FLOAT_EQ(PanelPosition().x, -100.0f);
    EXPECT_FLOAT_EQ(Clip().x, 100.0f);
    EXPECT_FLOAT_EQ(PanelPosition().y, 0.0f) << "a horizontal view never moves along y";
    EXPECT_FLOAT_EQ(Clip().y, 0.0f);

    // Neither a deeper transform nor one elsewhere changes anything.
    for (GameObject* other : {grandchild, outsider})
    {
        Skarrow_ScrollCenterOnChild_CenterOn(centring, Managed<VexelEngine_Transform_t>(other->GetTransform()), false,
                                             nullptr);
        EXPECT_EQ(CentredName(centring), "i1") << other->GetName();
        EXPECT_FALSE(Springing()) << other->GetName();
        EXPECT_FLOAT_EQ(PanelPosition().x, -100.0f) << other->GetName();
    }

    // By spring: the panel arrives on item 2 and y still stays.
    Skarrow_ScrollCenterOnChild_CenterOn(centring, Item(2), false, nullptr);
    EXPECT_TRUE(Springing());
    Step(0.1, 60);
    EXPECT_NEAR(PanelPosition().x, -200.0f, 0.01f);
    EXPECT_FLOAT_EQ(PanelPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(Clip().y, 0.0f);

    Skarrow_ScrollCenterOnChild_CenterOn(centring, nullptr, false, nullptr);
    EXPECT_EQ(CentredName(centring), "none");
}

TEST_F(ScrollCentring, AnImmediateCentringStopsTheSpringOfAnEarlierOne)
{
    // The spring towards item 1 is under way when the view is centred at once on item 3: the panel
    // stays on item 3 and no spring carries it back.
    Skarrow_ScrollCenterOnChild_t* centring = NewView(Skarrow_UIScrollView_ScrollAxes_Horizontal, 5);
    Step(0.1);
    Skarrow_ScrollCenterOnChild_CenterOn(centring, Item(1), false, nullptr);
    ASSERT_TRUE(Springing());
    Step(0.02);
    Skarrow_ScrollCenterOnChild_CenterOn(centring, Item(3), true, nullptr);
    const float placed = PanelPosition().x;
    EXPECT_FALSE(Springing());
    Step(0.1, 60);
    EXPECT_EQ(CentredName(centring), "i3");
    EXPECT_FLOAT_EQ(PanelPosition().x, placed);
    EXPECT_NEAR(PanelPosition().x + Clip().x, 0.0f, 0.01f) << "the clip offset moved with the panel";
    EXPECT_NEAR(Clip().x, 300.0f, 1.0f);
}

TEST_F(ScrollCentring, ADragEndingBetweenTwoChildrenSettlesOnTheNearer)
{
    struct Case
    {
        float drag;
        const char* expected;
        float settledX;
    };
    const Case cases[] = {{-140.0f, "i1", -100.0f}, {-160.0f, "i2", -200.0f}, {60.0f, "i0", 0.0f}};
    for (const Case& c : cases)
    {
        Skarrow_ScrollCenterOnChild_t* centring = NewView(Skarrow_UIScrollView_ScrollAxes_Horizontal, 4);
        Step(0.1, 30);
        ASSERT_EQ(CentredName(centring), "i0") << "the start centres the nearest child";
        Skarrow_UIScrollView_MoveBy(m_View, Vector3f(c.drag, 0.0f, 0.0f), nullptr);
        ASSERT_FLOAT_EQ(Clip().x, -c.drag);
        SkarrowCallbacks::SafeInvoke<void>(m_View->onDragEnd);
        EXPECT_EQ(CentredName(centring), c.expected) << c.drag;
        // The clip offset moves towards the child each frame and never past it.
        std::vector<float> clips;
        for (int32_t frame = 0; frame < 60; ++frame)
        {
            Step(0.05);
            clips.push_back(Clip().x);
        }
        for (size_t i = 1; i < clips.size(); ++i)
            EXPECT_LE(std::fabs(clips[i] + c.settledX), std::fabs(clips[i - 1] + c.settledX) + 0.001f)
                << c.drag << " frame " << i;
        EXPECT_NEAR(clips.back(), -c.settledX, 0.01f) << c.drag;
        EXPECT_NEAR(PanelPosition().x, c.settledX, 0.01f) << c.drag;
        EXPECT_FALSE(Springing()) << c.drag;
        DestroyObjectImmediate(m_ViewObject);
        Step(0.1);
    }
}

TEST_F(ScrollCentring, APressOnTheSettledCentredChildReportsItWithoutASpring)
{
    Skarrow_ScrollCenterOnChild_t* centring = NewView(Skarrow_UIScrollView_ScrollAxes_Horizontal, 4);
    Step(0.1, 30);
    // The screen position of item 1 when the view shows item 0 in the middle.
    const float width = float(VexelEngine_Screen_get_width_Wrapper(nullptr));
    const float scale = width / 320.0f;
    auto screenX = [&](float panelX) { return (panelX - 0.0f + 150.0f) * scale + 16.0f * scale; };

    EXPECT_FALSE(Skarrow_ScrollCenterOnChild_CenterOnPosition(centring, screenX(100.0f), 0.0f, nullptr))
        << "item 1 is not the centred one before the spring settles";
    EXPECT_EQ(CentredName(centring), "i1");
    EXPECT_TRUE(Skarrow_ScrollCenterOnChild_get_IsMoving(centring, nullptr));
    EXPECT_TRUE(Springing());
    EXPECT_TRUE(Skarrow_ScrollCenterOnChild_CenterOnPosition(centring, screenX(100.0f), 0.0f, nullptr))
        << "centred, still moving";
    Step(0.05, 60);
    ASSERT_FALSE(Springing());
    EXPECT_NEAR(PanelPosition().x, -100.0f, 0.01f);
    // Settled on item 1: the press at its place (now the view's middle) reports it and springs no more.
    Skarrow_ScrollCenterOnChild_ResetMoving(centring, nullptr);
    EXPECT_TRUE(Skarrow_ScrollCenterOnChild_CenterOnPosition(centring, screenX(0.0f), 0.0f, nullptr));
    EXPECT_FALSE(Springing());
    EXPECT_FALSE(Skarrow_ScrollCenterOnChild_get_IsMoving(centring, nullptr));
}
} // namespace ScrollCenterOnChildTests
