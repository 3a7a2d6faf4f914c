// The screen area layout in the running engine: the clip region, visible area, edges and content
// fitted between the margins of the UI root's design height, the blockers made once, and one
// error per missing reference.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/ScrollAreaEdges.h"
#include "Skarrow/ScrollAreaLayout.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIRoot.h"
#include "Skarrow/UIWidget.h"
#include "TestSupport/LogCapture.h"

namespace ScrollAreaLayoutTesting
{
class ScrollAreas : public SkarrowUIScreenTest
{
protected:
    struct Area
    {
        GameObject* go;
        Skarrow_ScrollAreaLayout_t* layout;
        Skarrow_UIPanel_t* panel;
        GameObject* visible;
        GameObject* anchor;
        GameObject* content;
        Skarrow_UIWidget_t* edges[2];
    };
    // A UI root of that design height holding the screen controller and an inactive area.
    Area MakeArea(int32_t designHeight)
    {
        GameObject* rootObject = Make("UI Root");
        rootObject->SetActive(false);
        auto* root = AddScript<Skarrow_UIRoot_t>(rootObject, GameClass("UIRoot"));
        root->contentHeight = designHeight;
        AddScript<Skarrow_ScreenController_t>(Make("ScreenController", rootObject), GameClass("ScreenController"));
        Area a{};
        a.go = Make("Area", rootObject);
        a.go->SetActive(false);
        rootObject->SetActive(true);
        a.layout = AddScript<Skarrow_ScrollAreaLayout_t>(a.go, GameClass("ScrollAreaLayout"));
        GameObject* panelObject = Make("Clip", a.go);
        a.panel = AddScript<Skarrow_UIPanel_t>(panelObject, GameClass("UIPanel"));
        Skarrow_UIPanel_set_baseClipRegion(a.panel, Vector4f(7, 0, 640, 10), nullptr);
        a.visible = Make("Visible", a.go);
        a.anchor = Make("Anchor", a.go);
        SetLocalPosition(*a.anchor->GetTransform(), Vector3f(3, 50, 0));
        a.content = Make("Content", a.go);
        auto* edges = AddScript<Skarrow_ScrollAreaEdges_t>(a.content, GameClass("ScrollAreaEdges"));
        for (int32_t i = 0; i < 2; ++i)
            a.edges[i] = AddScript<Skarrow_UIWidget_t>(Make(i == 0 ? "Top" : "Bottom", a.content), TestClass("ProbeWidget"));
        edges->firstEdge = a.edges[0];
        edges->secondEdge = a.edges[1];
        a.layout->content = Managed<VexelEngine_GameObject_t>(a.content);
        a.layout->visibleArea = Managed<VexelEngine_GameObject_t>(a.visible);
        a.layout->panel = a.panel;
        a.layout->anchor = Managed<VexelEngine_GameObject_t>(a.anchor);
        a.layout->contentTopOffset = 20.0f;
        a.layout->blockAbove = true;
        a.layout->blockBelow = true;
        return a;
    }
    static int32_t ChildrenNamed(GameObject* parent, const char* name)
    {
        int32_t count = 0;
        Transform* t = parent->GetTransform();
        for (int32_t i = 0; i < int32_t(t->GetChildrenCount()); ++i)
            if (std::string(t->GetChild(i).GetGameObject().GetName()) == name)
                ++count;
        return count;
    }
};

// H 1136 with margins 0 and 100: clip centre 568 and height 1036, keeping its x and width; the
// visible area at 568 scaled 1036, both edges 1036 high, the content at H - 20, the anchor at 0.
// H 1137 halves to 568 and gives height 1037.
TEST_F(ScrollAreas, TheAreaFitsBetweenTheMarginsOfTheDesignHeight)
{
    struct Case
    {
        int32_t h;
        float centre, height;
    };
    for (const Case& c : {Case{1136, 568.0f, 1036.0f}, Case{1137, 568.0f, 1037.0f}})
    {
        SCOPED_TRACE(std::to_string(c.h));
        Area a = MakeArea(c.h);
        a.layout->bottomMargin = 100.0f;
        ASSERT_EQ(Skarrow_ScrollAreaLayout_DesignHeight(nullptr), c.h);
        a.go->SetActive(true);
        RunFrames(1);
        const Vector4f region = Skarrow_UIPanel_get_baseClipRegion(a.panel, nullptr);
        EXPECT_FLOAT_EQ(region.x, 7.0f);
        EXPECT_FLOAT_EQ(region.y, c.centre);
        EXPECT_FLOAT_EQ(region.z, 640.0f);
        EXPECT_FLOAT_EQ(region.w, c.height);
        EXPECT_FLOAT_EQ(a.visible->GetTransform()->GetLocalPosition().y, c.centre);
        EXPECT_FLOAT_EQ(a.visible->GetTransform()->GetLocalScale().y, c.height);
        for (Skarrow_UIWidget_t* edge : a.edges)
            EXPECT_EQ(Skarrow_UIWidget_get_height(edge, nullptr), int32_t(c.height));
        EXPECT_FLOAT_EQ(a.content->GetTransform()->GetLocalPosition().y, float(c.h) - 20.0f);
        EXPECT_EQ(a.anchor->GetTransform()->GetLocalPosition(), Vector3f(3, 0, 0));
        EXPECT_TRUE(a.layout->laidOut);
        DestroyObjectImmediate(a.go->GetTransform()->GetParent()->GetGameObjectPtr());
        RunFrames(1);
    }
}

// The blockers come with the first layout only: a second layout, called or requested, makes no
// second pair.
TEST_F(ScrollAreas, ASecondLayoutMakesNoSecondPairOfBlockers)
{
    Area a = MakeArea(1136);
    a.go->SetActive(true);
    RunFrames(1);
    EXPECT_EQ(ChildrenNamed(a.go, "ScrollAreaBlockerAbove"), 1);
    EXPECT_EQ(ChildrenNamed(a.go, "ScrollAreaBlockerBelow"), 1);
    Skarrow_ScrollAreaLayout_set_BottomMargin(a.layout, 300.0f, nullptr);
    Skarrow_ScrollAreaLayout_Layout(a.layout, nullptr);
    a.layout->relayoutRequested = true;
    RunFrames(2);
    EXPECT_FALSE(a.layout->relayoutRequested);
    EXPECT_FLOAT_EQ(Skarrow_UIPanel_get_baseClipRegion(a.panel, nullptr).w, 836.0f);
    EXPECT_EQ(ChildrenNamed(a.go, "ScrollAreaBlockerAbove"), 1);
    EXPECT_EQ(ChildrenNamed(a.go, "ScrollAreaBlockerBelow"), 1);
}

// Each missing reference logs one error at start, and the layout still runs without failing.
TEST_F(ScrollAreas, EachMissingReferenceLogsOneError)
{
    Area a = MakeArea(1136);
    a.layout->content = nullptr;
    a.layout->visibleArea = nullptr;
    a.layout->panel = nullptr;
    a.layout->anchor = nullptr;
    LogCapture log;
    a.go->SetActive(true);
    RunFrames(1);
    EXPECT_EQ(log.Count(kLogTypeError), 4u);
    EXPECT_TRUE(a.layout->laidOut);
    EXPECT_EQ(ChildrenNamed(a.go, "ScrollAreaBlockerAbove"), 0);
    log.Clear();
}
} // namespace ScrollAreaLayoutTesting
