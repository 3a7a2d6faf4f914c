// The one-job widget behaviours in the running engine: the grid snap, the tab bar's two looks and
// label colours, the render queue follower's materials, the touch blockers around a target, the
// fading button pair and the high-resolution doubler.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Platform/Device/PlatformClock.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/AtlasReplacementLoader.h"
#include "Skarrow/CompetitionConfig.h"
#include "Skarrow/CompetitionEntry.h"
#include "Skarrow/DelayedReferenceClear.h"
#include "Skarrow/DeviceInfo.h"
#include "Skarrow/DeviceLayoutOffset.h"
#include "Skarrow/FadingButtonPair.h"
#include "Skarrow/GridSnap.h"
#include "Skarrow/HighResolutionDoubler.h"
#include "Skarrow/RenderQueueFollower.h"
#include "Skarrow/TabBar.h"
#include "Skarrow/TabSwitch.h"
#include "Skarrow/TouchBlockers.h"
#include "Skarrow/UIAnchor.h"
#include "Skarrow/UIAtlas.h"
#include "Skarrow/UIDrawCall.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/WidgetSizer.h"
#include "TestSupport/LogCapture.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Renderer.h"

namespace SmallWidgetBehaviourTesting
{
// The fake time in seconds that the tests here run on. Frames moves it on, and SetUp overwrites
// the 100.0 before a test body runs.
double g_SmallWidgetClock = 100.0;
// The time manager is given this function's plain address, with no object to carry state along, so
// the value it returns has to live in a global.
double SmallWidgetClock()
{
    return g_SmallWidgetClock;
}

// Base fixture of the tests here. It replaces the engine's clock with one that moves only when a
// test steps it, so fades and delays take an exact number of frames, whatever the machine's speed.
class SmallWidgets : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        // The default clock has to be back before the next line, which reads real time and the
        // manager's realtime together. A test clock still installed would make the difference
        // meaningless.
        TimeManager::SetClock(nullptr);
        // The difference between the two readings is the manager's own zero on the platform clock,
        // and the test clock starts 10 s past it. With readings of 50 and 48 the zero is 2 and the
        // clock starts at 12.
        g_SmallWidgetClock = PlatformClock::SecondsSinceStartup() - GetTimeManager().GetRealtimeSinceStartup() + 10.0;
        TimeManager::SetClock(&SmallWidgetClock);
        m_Root = MakeWithPanel("UI");
    }
    void TearDown() override
    {
        // The clock and the platform are global to the engine. Both are put back before the base
        // fixture tears down, so that a platform chosen by one test does not reach the next.
        TimeManager::SetClock(nullptr);
        SetRuntimePlatformForTests(-1);
        SkarrowUIScreenTest::TearDown();
    }
    // Runs frames one by one and moves the clock before each, so that every frame sees its own
    // step instead of one large jump at the start. Frames(5) is five frames of 0.1 s, 0.5 s in
    // all.
    static void Frames(int32_t frames, double step = 0.1)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            g_SmallWidgetClock += step;
            RunFrames(1);
        }
    }
    // An inactive object under the UI root: its scripts wake when the test activates it.
    GameObject* Inactive(const char* name, GameObject* parent = nullptr)
    {
        GameObject* go = Make(name, parent != nullptr ? parent : m_Root);
        // Deactivated straight after creation and before any script is added. A test can then fill
        // in the script's fields first, and the script finds them set when it wakes.
        go->SetActive(false);
        return go;
    }
    // The instance is of the test class ProbeWidget but is handled through the base widget's type,
    // which is enough for size, alpha, anchors and draw call.
    Skarrow_UIWidget_t* Widget(GameObject* go) { return AddScript<Skarrow_UIWidget_t>(go, TestClass("ProbeWidget")); }

    // Made anew by each SetUp with a panel on it. Inactive uses it as the parent when a test names
    // none.
    GameObject* m_Root = nullptr;
};

// Each axis goes to the nearest cell of the grid, measured from the offset (halves to the even
// cell); an axis whose cell size is 0 or below keeps its value instead of becoming not a number.
TEST_F(SmallWidgets, TheGridSnapPutsEachAxisOnTheNearestCellFromTheOffset)
{
    struct Case
    {
        Vector3f size, offset, from, to;
    };
    // Row 1: 14 / 10 = 1.4 goes to cell 1, so 10, and -7 goes to cell -1, so -10. Row 2: (14 - 5)
    // / 10 = 0.9 goes to cell 1, and 5 + 10 = 15. Row 3 holds the halves: 6 / 4 = 1.5 goes to cell
    // 2, so 8, while 25 / 10 = 2.5 also goes to cell 2, so 20. Row 4 has the sizes 0 and -5, whose
    // axes keep 3.3 and 7.7.
    const Case cases[] = {
        {Vector3f(10, 10, 10), Vector3f(0, 0, 0), Vector3f(14, 6, -7), Vector3f(10, 10, -10)},
        {Vector3f(10, 10, 10), Vector3f(5, 0, 0), Vector3f(14, 6, -7), Vector3f(15, 10, -10)},
        {Vector3f(4, 1, 10), Vector3f(0, 0.5f, 0), Vector3f(6, 2, 25), Vector3f(8, 2.5f, 20)},
        {Vector3f(0, -5, 10), Vector3f(0, 0, 0), Vector3f(3.3f, 7.7f, 4), Vector3f(3.3f, 7.7f, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.from.x) + " on " + std::to_string(c.size.x));
        GameObject* go = Inactive("Snapped");
        auto* snap = AddScript<Skarrow_GridSnap_t>(go, GameClass("GridSnap"));
        // The defaults are read before the case's own grid is written, so they are the values a
        // newly added script has.
        EXPECT_EQ(snap->gridSize, Vector3f(10, 10, 10)) << "the default grid";
        EXPECT_EQ(snap->gridOffset, Vector3f(0, 0, 0));
        snap->gridSize = c.size;
        snap->gridOffset = c.offset;
        SetLocalPosition(*go->GetTransform(), c.from);
        go->SetActive(true);
        // The snap is the script's own work once it is active. The test calls no snapping method
        // and only reads the position after the frame.
        Frames(1);
        const Vector3f p = go->GetTransform()->GetLocalPosition();
        EXPECT_FLOAT_EQ(p.x, c.to.x);
        EXPECT_FLOAT_EQ(p.y, c.to.y);
        EXPECT_FLOAT_EQ(p.z, c.to.z);
        // Reset is checked on the two grid fields, which by now hold the case's values. In the
        // first case these equal the defaults, so the later cases are the ones that show a change.
        Skarrow_GridSnap_Reset(snap, nullptr);
        EXPECT_EQ(snap->gridSize, Vector3f(10, 10, 10));
        EXPECT_EQ(snap->gridOffset, Vector3f(0, 0, 0));
        DestroyObjectImmediate(go);
    }
}

// Adds the four-tab bar and the check of one tab's looks. TabSwitches derives from this fixture
// too, for Tab and ExpectTab.
class TabBars : public SmallWidgets
{
protected:
    // The objects are raw engine pointers that the scene owns. Once a test destroys one, the
    // pointer here dangles, and the tab must not be passed to ExpectTab any more.
    struct Tab
    {
        GameObject* selected;
        GameObject* normal;
        Skarrow_UILabel_t* label;
    };
    // Builds a complete bar and activates it. The parameter is a reference to an array of exactly
    // four, so an array of another length does not compile.
    Skarrow_TabBar_t* MakeBar(Tab (&tabs)[4])
    {
        GameObject* go = Inactive("Tabs");
        auto* bar = AddScript<Skarrow_TabBar_t>(go, GameClass("TabBar"));
        for (int32_t i = 0; i < 4; ++i)
        {
            const std::string n = std::to_string(i);
            tabs[i].selected = Make(("Selected" + n).c_str(), go);
            tabs[i].normal = Make(("Normal" + n).c_str(), go);
            tabs[i].label = AddScript<Skarrow_UILabel_t>(Make(("Label" + n).c_str(), go), GameClass("UILabel"));
        }
        // Each tab has fields of its own name in the script, so they are written out one by one.
        // The script refers to managed objects, hence the conversion of the engine's pointers,
        // while the labels are managed already.
        bar->tab0Selected = Managed<VexelEngine_GameObject_t>(tabs[0].selected);
        bar->tab0Normal = Managed<VexelEngine_GameObject_t>(tabs[0].normal);
        bar->tab0Label = tabs[0].label;
        bar->tab1Selected = Managed<VexelEngine_GameObject_t>(tabs[1].selected);
        bar->tab1Normal = Managed<VexelEngine_GameObject_t>(tabs[1].normal);
        bar->tab1Label = tabs[1].label;
        bar->tab2Selected = Managed<VexelEngine_GameObject_t>(tabs[2].selected);
        bar->tab2Normal = Managed<VexelEngine_GameObject_t>(tabs[2].normal);
        bar->tab2Label = tabs[2].label;
        bar->tab3Selected = Managed<VexelEngine_GameObject_t>(tabs[3].selected);
        bar->tab3Normal = Managed<VexelEngine_GameObject_t>(tabs[3].normal);
        bar->tab3Label = tabs[3].label;
        // Activation comes last, because the bar's first selection needs all twelve references in
        // place.
        go->SetActive(true);
        return bar;
    }
    // Checks the two looks as opposites: exactly one of the tab's two objects is active, and the
    // label's colours match it. The objects' own flags are read, so an inactive parent would not
    // change the result.
    static void ExpectTab(const Tab& tab, bool selected)
    {
        EXPECT_EQ(tab.selected->IsSelfActive(), selected);
        EXPECT_EQ(tab.normal->IsSelfActive(), !selected);
        // The text colour belongs to the widget part of the label and the effect colour to the
        // label itself, hence the cast for the first.
        const ColorRGBAf colour = Skarrow_UIWidget_get_color(reinterpret_cast<Skarrow_UIWidget_t*>(tab.label), nullptr);
        const ColorRGBAf effect = Skarrow_UILabel_get_effectColor(tab.label, nullptr);
        // The selected blue is about (0.110, 0.404, 0.612). One step of an 8-bit channel is about
        // 0.0039, far above the tolerance of 0.0001 below, so a colour one step off fails.
        const ColorRGBAf expectedColour =
            selected ? ColorRGBAf(28.0f / 255.0f, 103.0f / 255.0f, 156.0f / 255.0f, 1.0f) : ColorRGBAf(1, 1, 1, 1);
        const ColorRGBAf expectedEffect = selected ? ColorRGBAf(1, 1, 1, 1) : ColorRGBAf(0, 0, 0, 1);
        EXPECT_NEAR(colour.r, expectedColour.r, 1e-4f);
        EXPECT_NEAR(colour.g, expectedColour.g, 1e-4f);
        EXPECT_NEAR(colour.b, expectedColour.b, 1e-4f);
        EXPECT_NEAR(colour.a, 1.0f, 1e-4f);
        EXPECT_NEAR(effect.r, expectedEffect.r, 1e-4f);
        EXPECT_NEAR(effect.g, expectedEffect.g, 1e-4f);
        EXPECT_NEAR(effect.b, expectedEffect.b, 1e-4f);
        EXPECT_NEAR(effect.a, 1.0f, 1e-4f);
    }
};

// The bar starts on tab 0; Select(2) shows tab 2 selected (blue label on a white effect) and the
// others unselected (white on black); Select(7) and Select(-1) select none.
TEST_F(TabBars, SelectShowsOneTabSelectedAndAnIndexOutsideTheBarNone)
{
    Tab tabs[4];
    Skarrow_TabBar_t* bar = MakeBar(tabs);
    // The bar makes its first selection by itself within this frame; no Select has been called
    // when tab 0 is checked.
    Frames(1);
    for (int32_t i = 0; i < 4; ++i)
        ExpectTab(tabs[i], i == 0);
    // The order matters: 7 comes after 2, so a tab that was selected has to be cleared, 3 shows
    // that the bar still works after an index outside it, and -1 clears again.
    for (int32_t index : {2, 7, 3, -1})
    {
        SCOPED_TRACE("Select " + std::to_string(index));
        Skarrow_TabBar_Select(bar, index, nullptr);
        for (int32_t i = 0; i < 4; ++i)
        {
            SCOPED_TRACE("tab " + std::to_string(i));
            // For 7 and -1 the comparison is false for each i, so all four tabs are expected in
            // their normal look.
            ExpectTab(tabs[i], i == index);
        }
    }
    // The button handler starts from no selection, left by Select(-1), so tab 1 can only be
    // selected through this call.
    Skarrow_TabBar_OnTab1(bar, nullptr);
    for (int32_t i = 0; i < 4; ++i)
        ExpectTab(tabs[i], i == 1);
}

// A tab whose objects are gone is skipped: the others still change.
TEST_F(TabBars, ADestroyedTabIsSkipped)
{
    Tab tabs[4];
    Skarrow_TabBar_t* bar = MakeBar(tabs);
    Frames(1);
    // Destroyed after the first frame, so the bar has started with whole references and meets the
    // missing objects only in a later selection.
    DestroyObjectImmediate(tabs[1].selected);
    DestroyObjectImmediate(tabs[1].normal);
    // Selecting the broken tab must still take the selection from tab 0 and leave tab 2 normal.
    // Tab 1 itself is not checked, because its pointers no longer lead to objects.
    Skarrow_TabBar_Select(bar, 1, nullptr);
    ExpectTab(tabs[0], false);
    ExpectTab(tabs[2], false);
    Skarrow_TabBar_Select(bar, 2, nullptr);
    ExpectTab(tabs[2], true);
}

// Gives the follower tests a draw call whose queue they control, and renderers that all begin with
// the same material.
class RenderQueues : public SmallWidgets
{
protected:
    // A widget on an inactive object (no panel hands it a draw call) with a draw call of its own.
    Skarrow_UIWidget_t* WidgetWithDrawCall(int32_t queue, Skarrow_UIDrawCall_t*& drawCall)
    {
        Skarrow_UIWidget_t* widget = Widget(Inactive("Followed"));
        drawCall = AddScript<Skarrow_UIDrawCall_t>(Inactive("DrawCall"), GameClass("UIDrawCall"));
        Skarrow_UIDrawCall_set_renderQueue(drawCall, queue, nullptr);
        // The draw call is assigned by hand and also handed back through the parameter, so that a
        // test can change its queue later.
        widget->drawCall = drawCall;
        return widget;
    }
    MeshRenderer* MakeRenderer(const char* name, GameObject* parent)
    {
        // The component names are a variable argument list, and the closing nullptr marks its end.
        GameObject* go = CreateGameObject(name, "Transform", "MeshFilter", "MeshRenderer", nullptr);
        SetParent(*go->GetTransform(), parent->GetTransform(), kSetParentKeepLocal);
        auto* renderer = go->QueryComponent<MeshRenderer>();
        // The slot has to exist before material 0 can be put into it. Each renderer gets the same
        // shared material, so a queue that differs between two renderers shows that they no longer
        // share it.
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Material>(m_Shared), 0);
        return renderer;
    }
    // Reads the queue through the renderer's own material property and not from m_Shared, because
    // the follower is expected to change the renderers' copies.
    static int32_t QueueOf(MeshRenderer* renderer)
    {
        return VexelEngine_Material_get_renderQueue_Wrapper(
            VexelEngine_Renderer_get_material_Wrapper(Managed<VexelEngine_Renderer_t>(renderer), nullptr), nullptr);
    }
    void SetUp() override
    {
        SmallWidgets::SetUp();
        // Made after the base set-up and given its shader at once, before MakeRenderer hands it to
        // a renderer.
        m_Shared = static_cast<Material*>(Object::Produce(Material::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Shared->SetShader(GetScriptMapper()->FindShader("Unlit/Texture"));
    }
    Material* m_Shared = nullptr;
};

// Queue 3000: the renderers' own materials get 3002 (2998 behind); a queue set on a material by
// hand stays while the draw call's queue stays, and a new draw call queue reaches every material.
TEST_F(RenderQueues, TheRenderersFollowTheDrawCallsQueueAndTouchMaterialsOnlyOnChange)
{
    // The two passes differ only in the sign of the offset: 3000 + 2 = 3002 in front and 3000 - 2
    // = 2998 behind.
    for (bool behind : {false, true})
    {
        SCOPED_TRACE(behind ? "behind" : "in front");
        Skarrow_UIDrawCall_t* drawCall = nullptr;
        Skarrow_UIWidget_t* widget = WidgetWithDrawCall(3000, drawCall);
        GameObject* model = Make("Model");
        model->SetActive(false);
        MeshRenderer* own = nullptr;
        {
            // This object sits between the model and the part and has a renderer to which the test
            // assigns no material. The follower has to get past it and still reach the part, two
            // levels below the model.
            GameObject* go = CreateGameObject("ModelMesh", "Transform", "MeshFilter", "MeshRenderer", nullptr);
            SetParent(*go->GetTransform(), model->GetTransform(), kSetParentKeepLocal);
            own = MakeRenderer("Part", go);
        }
        // A direct child next to the deeper part, so that both depths are covered.
        MeshRenderer* child = MakeRenderer("Other", model);
        auto* follower = AddScript<Skarrow_RenderQueueFollower_t>(model, GameClass("RenderQueueFollower"));
        follower->widget = widget;
        follower->behind = behind;
        // The widget and the side are set while the model is inactive, so the follower's first
        // update already works with both.
        model->SetActive(true);
        Frames(1);
        const int32_t expected = behind ? 2998 : 3002;
        EXPECT_EQ(Skarrow_RenderQueueFollower_get_CurrentQueue(follower, nullptr), expected);
        EXPECT_EQ(QueueOf(own), expected);
        EXPECT_EQ(QueueOf(child), expected);
        EXPECT_NE(m_Shared->GetCustomRenderQueue(), expected) << "each renderer has a copy of its own";

        // Only this renderer's material is changed behind the follower's back. Were the queue
        // written every frame, 1234 would be gone after the two frames that follow.
        VexelEngine_Material_set_renderQueue_Wrapper(
            VexelEngine_Renderer_get_material_Wrapper(Managed<VexelEngine_Renderer_t>(child), nullptr), 1234, nullptr);
        Frames(2);
        EXPECT_EQ(QueueOf(child), 1234) << "an unchanged queue leaves the materials alone";

        // 3010 gives 3012 in front and 3008 behind. The hand-set 1234 is overwritten as well,
        // since a new queue is applied to all the materials again.
        Skarrow_UIDrawCall_set_renderQueue(drawCall, 3010, nullptr);
        Frames(1);
        EXPECT_EQ(QueueOf(own), behind ? 3008 : 3012);
        EXPECT_EQ(QueueOf(child), behind ? 3008 : 3012);
        DestroyObjectImmediate(model);
    }
}

// Without a draw call, and once the widget is destroyed, the follower does nothing.
TEST_F(RenderQueues, AWidgetWithoutADrawCallChangesNothing)
{
    Skarrow_UIWidget_t* widget = Widget(Inactive("Followed"));
    GameObject* model = Make("Model");
    model->SetActive(false);
    MeshRenderer* renderer = MakeRenderer("Part", model);
    auto* follower = AddScript<Skarrow_RenderQueueFollower_t>(model, GameClass("RenderQueueFollower"));
    follower->widget = widget;
    model->SetActive(true);
    // The value to compare with is taken before the first full frame, in which the follower would
    // do its work.
    const int32_t before = QueueOf(renderer);
    Frames(2);
    EXPECT_EQ(QueueOf(renderer), before);
    // INT32_MIN stands for "no queue applied yet". It cannot be mistaken for a queue that was
    // derived from a draw call.
    EXPECT_EQ(Skarrow_RenderQueueFollower_get_CurrentQueue(follower, nullptr), INT32_MIN);
    // The follower still holds its managed reference to the widget, but the object behind it is
    // gone. The next frame has to cope with that and leave the material alone.
    DestroyObjectImmediate(GameObjectOf(reinterpret_cast<QorvObject*>(widget)));
    Frames(1);
    EXPECT_EQ(QueueOf(renderer), before);
}

// The sizer sets both sizes; a missing widget is no failure.
TEST_F(SmallWidgets, TheWidgetSizerSetsWidthAndHeight)
{
    GameObject* go = Inactive("Sized");
    auto* sizer = AddScript<Skarrow_WidgetSizer_t>(go, GameClass("WidgetSizer"));
    Skarrow_UIWidget_t* widget = Widget(Inactive("Widget"));
    // The first call comes before a widget is assigned and merely has to return. The same call is
    // repeated below with the widget in place, and the sizes 120 and 45 differ so that swapped
    // axes would show.
    Skarrow_WidgetSizer_SetSize(sizer, 120, 45, nullptr);
    sizer->widget = widget;
    Skarrow_WidgetSizer_SetSize(sizer, 120, 45, nullptr);
    EXPECT_EQ(Skarrow_UIWidget_get_width(widget, nullptr), 120);
    EXPECT_EQ(Skarrow_UIWidget_get_height(widget, nullptr), 45);
}

// Adds a search that also counts, because these tests ask how many blockers there are and not just
// whether one exists.
class Blockers : public SmallWidgets
{
protected:
    // Looks at direct children only and goes through all of them, so count reveals duplicates.
    // With several matches the last one is returned; with none the result is null and count is 0.
    static GameObject* ChildNamed(GameObject* parent, const char* name, int32_t& count)
    {
        GameObject* found = nullptr;
        count = 0;
        Transform* t = parent->GetTransform();
        for (int32_t i = 0; i < int32_t(t->GetChildrenCount()); ++i)
        {
            GameObject* child = &t->GetChild(i).GetGameObject();
            if (std::string(child->GetName()) == name)
            {
                found = child;
                ++count;
            }
        }
        return found;
    }
};

// Screen 1024 x 768 (half height 384), target at y 100 with height 200: the gap above is 184 and
// its blocker sits at 292, the gap below is 384 and its blocker at -192; both span the screen's
// width, have their collider at the depth and are children of the behaviour's parent. A second
// call makes no second pair.
TEST_F(Blockers, BlockersFillTheGapsAboveAndBelowTheTargetOnce)
{
    GameObject* holder = Make("Holder", m_Root);
    GameObject* target = Make("Target", holder);
    SetLocalPosition(*target->GetTransform(), Vector3f(0, 100, 0));
    // The target's height is its y scale. Centred at 100 with height 200, it covers y from 0 to
    // 200.
    SetLocalScale(*target->GetTransform(), Vector3f(1, 200, 1));
    GameObject* go = Inactive("Blockers", holder);
    // The blockers take their z from the behaviour's object, so -4 should come back in their
    // positions, apart from the depth, which goes to the collider's centre.
    SetLocalPosition(*go->GetTransform(), Vector3f(0, 0, -4));
    auto* blockers = AddScript<Skarrow_TouchBlockers_t>(go, GameClass("TouchBlockers"));
    blockers->target = Managed<VexelEngine_GameObject_t>(target);
    blockers->blockAbove = true;
    blockers->blockBelow = true;
    blockers->blockerDepth = 7.0f;
    go->SetActive(true);
    Frames(1);
    EXPECT_TRUE(blockers->done);
    // The blockers exist by now, made within the frame above. This direct call must find the work
    // done, which the count of 1 below confirms.
    Skarrow_TouchBlockers_MakeBlockers(blockers, nullptr);
    struct Expected
    {
        const char* name;
        float y, height;
    };
    // Above: from 200 to 384 is 184 high, with its centre at 200 + 92 = 292. Below: from 0 down to
    // -384 is 384 high, with its centre at -192.
    for (const Expected& e : {Expected{"TouchBlockerAbove", 292.0f, 184.0f}, Expected{"TouchBlockerBelow", -192.0f, 384.0f}})
    {
        SCOPED_TRACE(e.name);
        int32_t count = 0;
        GameObject* blocker = ChildNamed(holder, e.name, count);
        // Fatal on purpose, since the lines below use the pointer; the same holds for the collider
        // further down.
        ASSERT_NE(blocker, nullptr);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(blocker->GetTransform()->GetLocalPosition(), Vector3f(0, e.y, -4));
        EXPECT_EQ(blocker->GetTransform()->GetLocalScale(), Vector3f(1024, e.height, 1));
        auto* box = blocker->QueryComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetCenter(), Vector3f(0, 0, 7));
    }
}

// Neither flag: nothing is made but the behaviour is done; without a target it is not done.
TEST_F(Blockers, NoFlagMakesNothingButMarksDone)
{
    GameObject* holder = Make("Holder", m_Root);
    GameObject* target = Make("Target", holder);
    GameObject* go = Inactive("Blockers", holder);
    auto* blockers = AddScript<Skarrow_TouchBlockers_t>(go, GameClass("TouchBlockers"));
    // Called by hand on the inactive object while it has no target. Not being done matters here:
    // the same behaviour must still be able to finish once the target is set.
    Skarrow_TouchBlockers_MakeBlockers(blockers, nullptr);
    EXPECT_FALSE(blockers->done);
    blockers->target = Managed<VexelEngine_GameObject_t>(target);
    go->SetActive(true);
    Frames(1);
    EXPECT_TRUE(blockers->done);
    // The two children are the target and the behaviour's own object; a blocker would be a third.
    EXPECT_EQ(holder->GetTransform()->GetChildrenCount(), 2u);
}

class FadingPairs : public SmallWidgets
{
protected:
    // For these tests a button is touchable exactly when it has a box collider.
    static bool HasCollider(GameObject* go) { return go->QueryComponent<BoxCollider>() != nullptr; }
};

// Off the iPhone (Android here) the second button is destroyed and the first moves to x 0 (y and z
// kept); on the iPhone both stay as they are.
TEST_F(FadingPairs, OffTheIPhoneTheSecondButtonIsDroppedAndTheFirstCentred)
{
    for (int32_t platform : {11, 8})
    {
        SCOPED_TRACE("platform " + std::to_string(platform));
        // The platform has to be chosen before the object is activated, because the pair decides
        // what to drop when it starts.
        SetRuntimePlatformForTests(platform);
        GameObject* go = Inactive("Pair");
        GameObject* first = Make("First", go);
        GameObject* second = Make("Second", go);
        SetLocalPosition(*first->GetTransform(), Vector3f(-80, 12, 3));
        auto* pair = AddScript<Skarrow_FadingButtonPair_t>(go, GameClass("FadingButtonPair"));
        pair->first = Managed<VexelEngine_GameObject_t>(first);
        pair->second = Managed<VexelEngine_GameObject_t>(second);
        go->SetActive(true);
        // The second frame leaves room for a destruction that takes effect only at the end of the
        // frame that asked for it.
        Frames(2);
        const bool iPhone = platform == 8;
        // Asked through the managed reference, which can be tested after the object is gone. The
        // raw pointer is used further down on the iPhone alone, where the button still exists.
        EXPECT_EQ(SkarrowTools::Alive(pair->second), iPhone);
        EXPECT_EQ(first->GetTransform()->GetLocalPosition(), iPhone ? Vector3f(-80, 12, 3) : Vector3f(0, 12, 3));
        if (iPhone)
        {
            EXPECT_TRUE(second->IsSelfActive());
        }
        DestroyObjectImmediate(go);
    }
}

// From alpha 0 to 1 over 0.5 s in frames of 0.1 s: the alpha rises each frame, reaches 1, and only
// after that do both buttons get their colliders; a duration of 0 ends at the target at once
// instead of an alpha that is not a number.
TEST_F(FadingPairs, FadeInReachesTheTargetAndOnlyThenMakesTheButtonsTouchable)
{
    // The zero duration covers the division by the duration: 0 / 0 would give an alpha that is not
    // a number.
    for (float duration : {0.5f, 0.0f})
    {
        SCOPED_TRACE("duration " + std::to_string(duration));
        GameObject* host = Make("Host", m_Root);
        auto* pair = AddScript<Skarrow_FadingButtonPair_t>(host, GameClass("FadingButtonPair"));
        Frames(1); // its start has nothing to drop
        // The buttons are made and assigned only after the pair has started. Assigned earlier, the
        // second would be dropped by that start on any platform but the iPhone.
        GameObject* first = Make("First", m_Root);
        GameObject* second = Make("Second", m_Root);
        Skarrow_UIWidget_t* a = Widget(first);
        Skarrow_UIWidget_t* b = Widget(second);
        Skarrow_UIWidget_set_alpha(a, 0.0f, nullptr);
        Skarrow_UIWidget_set_alpha(b, 0.0f, nullptr);
        pair->first = Managed<VexelEngine_GameObject_t>(first);
        pair->second = Managed<VexelEngine_GameObject_t>(second);
        // The call returns an enumerator, and StartCoroutine then steps it through the frames,
        // with the pair as its owner. The fade's length and target alpha are fixed here; the
        // starting alpha of 0 was set on the widgets above.
        QorvObject* fade = Skarrow_FadingButtonPair_FadeIn(pair, a, b, duration, 1.0f, nullptr);
        VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
            reinterpret_cast<VexelEngine_CilBehaviour_t*>(pair), fade, nullptr);
        // Below any alpha, so the first comparison in the loop holds even when the fade is still
        // at 0.
        float last = -1.0f;
        bool reachedOne = false;
        // Twelve frames of 0.1 s are 1.2 s, well past the 0.5 s fade. Each pass checks before it
        // moves time on, so the first one sees the state right after the coroutine was started.
        for (int32_t frame = 0; frame < 12; ++frame)
        {
            const float alpha = Skarrow_UIWidget_get_alpha(a, nullptr);
            // Fatal, so that a broken alpha ends the test at once instead of failing in every
            // remaining frame.
            ASSERT_FALSE(std::isnan(alpha));
            EXPECT_NEAR(Skarrow_UIWidget_get_alpha(b, nullptr), alpha, 1e-5f);
            EXPECT_GE(alpha, last);
            // One collider is enough to trigger the check, so a button that becomes touchable
            // while the alpha is still at, say, 0.8 fails in that frame.
            if (HasCollider(first) || HasCollider(second))
            {
                EXPECT_FLOAT_EQ(alpha, 1.0f) << "colliders only after the fade, frame " << frame;
            }
            // Compared exactly: the fade has to land on the target itself, not on a value close to
            // it.
            reachedOne = reachedOne || alpha == 1.0f;
            last = alpha;
            Frames(1);
        }
        EXPECT_TRUE(reachedOne);
        EXPECT_FLOAT_EQ(Skarrow_UIWidget_get_alpha(a, nullptr), 1.0f);
        EXPECT_TRUE(HasCollider(first));
        EXPECT_TRUE(HasCollider(second));
        // Turning touch off takes the colliders away again. The frame that follows gives a
        // deferred removal time to happen.
        Skarrow_FadingButtonPair_SetTouchable(pair, false, nullptr);
        Frames(1);
        EXPECT_FALSE(HasCollider(first));
        EXPECT_FALSE(HasCollider(second));
        DestroyObjectImmediate(host);
        DestroyObjectImmediate(first);
        DestroyObjectImmediate(second);
    }
}

// A fade whose second button was dropped fades the first and makes only it touchable.
TEST_F(FadingPairs, AFadeWithADroppedSecondButtonFadesTheFirst)
{
    GameObject* host = Make("Host", m_Root);
    auto* pair = AddScript<Skarrow_FadingButtonPair_t>(host, GameClass("FadingButtonPair"));
    Frames(1);
    GameObject* first = Make("First", m_Root);
    Skarrow_UIWidget_t* a = Widget(first);
    Skarrow_UIWidget_set_alpha(a, 0.0f, nullptr);
    pair->first = Managed<VexelEngine_GameObject_t>(first);
    // The second widget is null and the pair's second button was not assigned either, so both the
    // fade and the touch step at its end meet the gap.
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(pair), Skarrow_FadingButtonPair_FadeIn(pair, a, nullptr, 0.2f, 1.0f, nullptr),
        nullptr);
    // 0.5 s in all for a fade of 0.2 s, which leaves frames over for the collider to be added.
    Frames(5);
    EXPECT_FLOAT_EQ(Skarrow_UIWidget_get_alpha(a, nullptr), 1.0f);
    EXPECT_TRUE(HasCollider(first));
}

// Builds a sprite with a known size, position and collider, and sets the device's resolution flag,
// which is shared state, back after each test.
class Doublers : public SmallWidgets
{
protected:
    void SetUp() override
    {
        SmallWidgets::SetUp();
        // The device information is a single instance that outlives the test, so its flag is noted
        // before a test changes it.
        m_WasHighResolution = Skarrow_DeviceInfo_get_IsHighResolution(Skarrow_DeviceInfo_get_Instance(nullptr), nullptr);
    }
    void TearDown() override
    {
        // Restored before the base fixture tears down, while the engine side of the test is still
        // in place.
        Skarrow_DeviceInfo_set_IsHighResolution(Skarrow_DeviceInfo_get_Instance(nullptr), m_WasHighResolution, nullptr);
        SmallWidgets::TearDown();
    }
    // The scene objects one test needs. The pointers own nothing.
    struct Made
    {
        GameObject* parent;
        GameObject* go;
        Skarrow_UISprite_t* sprite;
        Skarrow_HighResolutionDoubler_t* doubler;
    };
    // Returns the sprite still inactive, so that the doubler starts when the test activates it,
    // after the resolution flag has been set.
    Made MakeDoubled()
    {
        Made m{};
        m.parent = Make("Holder", m_Root);
        m.go = Inactive("Sprite", m.parent);
        SetLocalPosition(*m.go->GetTransform(), Vector3f(3, 4, 5));
        m.sprite = AddScript<Skarrow_UISprite_t>(m.go, GameClass("UISprite"));
        auto* widget = reinterpret_cast<Skarrow_UIWidget_t*>(m.sprite);
        Skarrow_UIWidget_set_width(widget, 50, nullptr);
        Skarrow_UIWidget_set_height(widget, 20, nullptr);
        auto* box = static_cast<BoxCollider*>(AddComponentByName(*m.go, "BoxCollider", nullptr));
        // The values differ on each axis and z is not zero, so a swapped axis or a doubled z would
        // show in the checks.
        box->SetCenter(Vector3f(1, 2, 3));
        box->SetSize(Vector3f(10, 20, 30));
        m.doubler = AddScript<Skarrow_HighResolutionDoubler_t>(m.go, GameClass("HighResolutionDoubler"));
        m.doubler->highResolutionSpriteName = qorv::codegen::NewString("Button@2x");
        return m;
    }
    bool m_WasHighResolution = false;
};

// High resolution: the sprite takes its high-resolution name, the parent is halved, and size,
// position and collider double in x and y; a second start changes nothing more.
TEST_F(Doublers, OnAHighResolutionDeviceTheSpriteDoublesUnderAHalvedParentOnce)
{
    // Set before the object is activated, since the doubler looks at the flag when it starts.
    Skarrow_DeviceInfo_set_IsHighResolution(Skarrow_DeviceInfo_get_Instance(nullptr), true, nullptr);
    Made m = MakeDoubled();
    m.go->SetActive(true);
    Frames(1);
    EXPECT_TRUE(m.doubler->applied);
    // The first pass checks what the start in the frame did, then calls Start again; the second
    // pass expects the same numbers. Doubling twice would give a width of 200 and a position of
    // (12, 16, 5).
    for (int32_t start = 0; start < 2; ++start)
    {
        SCOPED_TRACE("start " + std::to_string(start + 1));
        EXPECT_EQ(qorv::utils::StringUtils::Utf16ToUtf8(
                      qorv::codegen::StringView(Skarrow_UISprite_get_spriteName(m.sprite, nullptr))),
                  "Button@2x");
        // The halved parent cancels the doubling on screen: a width of 100 × 0.5 is the old 50,
        // and x = 6 × 0.5 is the old 3. The scale in z stays 1, which is why z is not doubled
        // either.
        EXPECT_EQ(m.parent->GetTransform()->GetLocalScale(), Vector3f(0.5f, 0.5f, 1));
        EXPECT_EQ(Skarrow_UIWidget_get_width(reinterpret_cast<Skarrow_UIWidget_t*>(m.sprite), nullptr), 100);
        EXPECT_EQ(Skarrow_UIWidget_get_height(reinterpret_cast<Skarrow_UIWidget_t*>(m.sprite), nullptr), 40);
        EXPECT_EQ(m.go->GetTransform()->GetLocalPosition(), Vector3f(6, 8, 5));
        auto* box = m.go->QueryComponent<BoxCollider>();
        EXPECT_EQ(box->GetCenter(), Vector3f(2, 4, 3));
        EXPECT_EQ(box->GetSize(), Vector3f(20, 40, 30));
        Skarrow_HighResolutionDoubler_Start(m.doubler, nullptr);
    }
}

// A normal-resolution device: only the applied flag changes.
TEST_F(Doublers, OnANormalDeviceOnlyTheFlagChanges)
{
    Skarrow_DeviceInfo_set_IsHighResolution(Skarrow_DeviceInfo_get_Instance(nullptr), false, nullptr);
    Made m = MakeDoubled();
    m.go->SetActive(true);
    Frames(1);
    // The flag is set here too, so it means that the doubler has run and not that it doubled
    // anything.
    EXPECT_TRUE(m.doubler->applied);
    EXPECT_EQ(m.parent->GetTransform()->GetLocalScale(), Vector3f(1, 1, 1));
    EXPECT_EQ(Skarrow_UIWidget_get_width(reinterpret_cast<Skarrow_UIWidget_t*>(m.sprite), nullptr), 50);
    EXPECT_EQ(m.go->GetTransform()->GetLocalPosition(), Vector3f(3, 4, 5));
    EXPECT_EQ(m.go->QueryComponent<BoxCollider>()->GetSize(), Vector3f(10, 20, 30));
}
} // namespace SmallWidgetBehaviourTesting

namespace SmallWidgetBehaviourTesting
{
// The layout step runs once at the first frame and once more each time redo is set.
TEST_F(SmallWidgets, TheDeviceLayoutRunsOnceAndOnceMoreOnRedo)
{
    GameObject* go = Inactive("Layout");
    auto* layout = AddScript<Skarrow_DeviceLayoutOffset_t>(go, GameClass("DeviceLayoutOffset"));
    go->SetActive(true);
    // Three frames for one expected run: a layout that ran every frame would count 3.
    Frames(3);
    EXPECT_TRUE(layout->done);
    EXPECT_EQ(Skarrow_DeviceLayoutOffset_get_Runs(layout, nullptr), 1);
    layout->redo = true;
    Frames(3);
    // The layout clears the request itself. Left set, it would cause a run in each of the three
    // frames and the count would pass 2.
    EXPECT_FALSE(layout->redo);
    EXPECT_EQ(Skarrow_DeviceLayoutOffset_get_Runs(layout, nullptr), 2);
}

// The widget's height becomes its width × 1.775 rounded, and all four anchors end on the target
// the right anchor had: the left and top anchors lose theirs, the unanchored bottom gains it.
TEST_F(SmallWidgets, TheDeviceLayoutSetsTheHeightAndRetargetsEveryAnchorToTheRightOne)
{
    struct Case
    {
        int32_t width, height;
    };
    // 100 × 1.775 = 177.5 gives 178, 40 × 1.775 = 71 is exact, and 64 × 1.775 = 113.6 gives 114,
    // where cutting off would give 113.
    for (const Case& c : {Case{100, 178}, Case{40, 71}, Case{64, 114}})
    {
        SCOPED_TRACE(std::to_string(c.width));
        GameObject* go = Inactive("Layout");
        Skarrow_UIWidget_t* widget = Widget(go);
        Skarrow_UIWidget_set_width(widget, c.width, nullptr);
        auto* rect = reinterpret_cast<Skarrow_UIRect_t*>(widget);
        ASSERT_NE(rect->leftAnchor, nullptr);
        auto* a = Managed<VexelEngine_Transform_t>(Make("A", m_Root)->GetTransform());
        auto* b = Managed<VexelEngine_Transform_t>(Make("B", m_Root)->GetTransform());
        // Only the right anchor gets b, so b on the other three afterwards can only have come from
        // it. The null at the bottom shows that an anchor without a target is filled in as well.
        rect->leftAnchor->target = a;
        rect->rightAnchor->target = b;
        rect->bottomAnchor->target = nullptr;
        rect->topAnchor->target = a;
        auto* layout = AddScript<Skarrow_DeviceLayoutOffset_t>(go, GameClass("DeviceLayoutOffset"));
        layout->widget = widget;
        // Called directly on the inactive object with no frame run, so neither the layout's own
        // first run nor an anchor update takes part in the result.
        Skarrow_DeviceLayoutOffset_Apply(layout, nullptr);
        EXPECT_EQ(Skarrow_UIWidget_get_height(widget, nullptr), c.height);
        EXPECT_EQ(rect->leftAnchor->target, b);
        EXPECT_EQ(rect->rightAnchor->target, b);
        EXPECT_EQ(rect->bottomAnchor->target, b);
        EXPECT_EQ(rect->topAnchor->target, b);
        EXPECT_TRUE(layout->done);
        DestroyObjectImmediate(go);
    }
}
} // namespace SmallWidgetBehaviourTesting

namespace SmallWidgetBehaviourTesting
{
// Where the layout puts its object: by the model class on the editors and the iPhone, at zero on
// Android and the Windows Store ARM player, unchanged elsewhere.
TEST_F(SmallWidgets, TheDeviceLayoutPlacesTheObjectByPlatformAndModelClass)
{
    struct Case
    {
        int32_t platform, model;
        Vector3f at;
    };
    // No axis is 0, so an object left where it was can be told from one that was moved to zero.
    const Vector3f start(4, 5, 6);
    // On platform 8, the iPhone, model 0 gives y = 12.5, model 1 gives 30, and model 3 has no
    // place of its own and leaves the start. On 11, Android, the model does not count: model 1
    // gives 0 there and not 30. Platform 20 likewise gives 0 for model 0, and 13 keeps the start.
    const Case cases[] = {{8, 0, Vector3f(0, 12.5f, 0)}, {8, 1, Vector3f(0, 30, 0)}, {0, 5, Vector3f(0, 0, 0)},
                          {7, 8, Vector3f(0, 0, 0)},    {8, 3, start},               {11, 1, Vector3f(0, 0, 0)},
                          {20, 0, Vector3f(0, 0, 0)},   {13, 0, start}};
    Skarrow_DeviceInfo_t* info = Skarrow_DeviceInfo_get_Instance(nullptr);
    // The model class sits in the shared device information, so it is kept here and put back after
    // the loop. The platform is reset by TearDown.
    const int32_t model = Skarrow_DeviceInfo_get_DeviceType(info, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE("platform " + std::to_string(c.platform) + " model " + std::to_string(c.model));
        SetRuntimePlatformForTests(c.platform);
        Skarrow_DeviceInfo_set_DeviceType(info, c.model, nullptr);
        GameObject* go = Inactive("Layout");
        SetLocalPosition(*go->GetTransform(), start);
        auto* layout = AddScript<Skarrow_DeviceLayoutOffset_t>(go, GameClass("DeviceLayoutOffset"));
        // Applied by hand while the object is inactive, after both the platform and the model are
        // set, since the result depends on the pair of them.
        Skarrow_DeviceLayoutOffset_Apply(layout, nullptr);
        EXPECT_EQ(go->GetTransform()->GetLocalPosition(), c.at);
        DestroyObjectImmediate(go);
    }
    Skarrow_DeviceInfo_set_DeviceType(info, model, nullptr);
}
} // namespace SmallWidgetBehaviourTesting

namespace SmallWidgetBehaviourTesting
{
// Adds short ways to make an atlas and to read its replacement, the one property through which the
// loader's effect is seen.
class AtlasReplacements : public SmallWidgets
{
protected:
    Skarrow_UIAtlas_t* Atlas(const char* name) { return AddScript<Skarrow_UIAtlas_t>(Make(name, m_Root), GameClass("UIAtlas")); }
    static Skarrow_UIAtlas_t* ReplacementOf(Skarrow_UIAtlas_t* atlas) { return Skarrow_UIAtlas_get_replacement(atlas, nullptr); }
};

// Atlases that cannot be loaded: one error each, and the references keep their replacements.
TEST_F(AtlasReplacements, AMissingAtlasLogsAndKeepsTheReference)
{
    Skarrow_UIAtlas_t* a = Atlas("ReferenceA");
    Skarrow_UIAtlas_t* b = Atlas("ReferenceB");
    Skarrow_UIAtlas_t* kept = Atlas("Kept");
    // One reference has a replacement and the other has none, so keeping the old state is tested
    // for a real atlas and for null.
    Skarrow_UIAtlas_set_replacement(a, kept, nullptr);
    GameObject* go = Inactive("Loader");
    auto* loader = AddScript<Skarrow_AtlasReplacementLoader_t>(go, GameClass("AtlasReplacementLoader"));
    loader->referenceA = a;
    loader->referenceB = b;
    // The capture has to exist before the activation. The loader does its work as it wakes, and
    // its errors are counted right after without a frame being run.
    LogCapture log;
    go->SetActive(true);
    EXPECT_EQ(log.Count(kLogTypeError), 2u);
    EXPECT_EQ(loader->loadedA, nullptr);
    EXPECT_EQ(ReplacementOf(a), kept);
    EXPECT_EQ(ReplacementOf(b), nullptr);
    // The two errors were expected, so they are dropped from the capture before it ends.
    log.Clear();
}

// Loaded atlases replace the references while the loader lives; destroyed, it restores the
// replacements the references had.
TEST_F(AtlasReplacements, TheLoadedAtlasesReplaceTheReferencesUntilTheLoaderGoes)
{
    Skarrow_UIAtlas_t* a = Atlas("ReferenceA");
    Skarrow_UIAtlas_t* b = Atlas("ReferenceB");
    Skarrow_UIAtlas_t* kept = Atlas("Kept");
    Skarrow_UIAtlas_t* loadedA = Atlas("LoadedA");
    Skarrow_UIAtlas_t* loadedB = Atlas("LoadedB");
    Skarrow_UIAtlas_set_replacement(a, kept, nullptr);
    GameObject* go = Inactive("Loader");
    auto* loader = AddScript<Skarrow_AtlasReplacementLoader_t>(go, GameClass("AtlasReplacementLoader"));
    loader->referenceA = a;
    loader->referenceB = b;
    // Both atlases are given in advance, so the loader has nothing to fetch; the count of no
    // errors below agrees with that.
    loader->loadedA = loadedA;
    loader->loadedB = loadedB;
    LogCapture log;
    go->SetActive(true);
    EXPECT_EQ(log.Count(kLogTypeError), 0u);
    EXPECT_EQ(ReplacementOf(a), loadedA);
    EXPECT_EQ(ReplacementOf(b), loadedB);
    // Destroyed immediately, so the loader's clean-up has run by the next line and the old
    // replacements can be read without a frame.
    DestroyObjectImmediate(go);
    EXPECT_EQ(ReplacementOf(a), kept);
    // This reference had no replacement before the loader, so restoring it means going back to
    // null and not keeping loadedB.
    EXPECT_EQ(ReplacementOf(b), nullptr);
}
} // namespace SmallWidgetBehaviourTesting

namespace SmallWidgetBehaviourTesting
{
// The reference stays for the first second of game time and is gone after it.
TEST_F(SmallWidgets, TheDelayedClearDropsItsReferenceAfterOneSecond)
{
    GameObject* go = Inactive("Clear");
    auto* clear = AddScript<Skarrow_DelayedReferenceClear_t>(go, GameClass("DelayedReferenceClear"));
    clear->reference = Managed<VexelEngine_Object_t>(Make("Held", m_Root));
    go->SetActive(true);
    // The checks stand at 0.8 s and, five frames later, at 1.3 s. Both are more than one frame
    // away from the one-second mark, so a frame more or less at the start does not change the
    // result.
    Frames(8);
    EXPECT_NE(clear->reference, nullptr) << "0.8 s";
    Frames(5);
    EXPECT_EQ(clear->reference, nullptr) << "1.3 s";
}
// Reuses the tab bar fixture's Tab and ExpectTab, because the two-tab switch is expected to give
// its labels the same looks.
class TabSwitches : public TabBars
{
protected:
    void TearDown() override
    {
        // The current competition is global. Left in place, it would reach the test that expects
        // none and move its icon and label.
        Skarrow_CompetitionConfig_Discard(nullptr);
        TabBars::TearDown();
    }
    // The two tabs, the event icon beside the second label and the anchor that moves that label.
    Skarrow_TabSwitch_t* MakeSwitch(Tab (&tabs)[2])
    {
        GameObject* go = Inactive("TabSwitch");
        auto* tabSwitch = AddScript<Skarrow_TabSwitch_t>(go, GameClass("TabSwitch"));
        for (int32_t i = 0; i < 2; ++i)
        {
            const std::string n = std::to_string(i);
            tabs[i].selected = Make(("Selected" + n).c_str(), go);
            tabs[i].normal = Make(("Normal" + n).c_str(), go);
            tabs[i].label = AddScript<Skarrow_UILabel_t>(Make(("Label" + n).c_str(), go), GameClass("UILabel"));
        }
        tabSwitch->firstSelected = Managed<VexelEngine_GameObject_t>(tabs[0].selected);
        tabSwitch->firstNormal = Managed<VexelEngine_GameObject_t>(tabs[0].normal);
        tabSwitch->firstLabel = tabs[0].label;
        tabSwitch->secondSelected = Managed<VexelEngine_GameObject_t>(tabs[1].selected);
        tabSwitch->secondNormal = Managed<VexelEngine_GameObject_t>(tabs[1].normal);
        tabSwitch->secondLabel = tabs[1].label;
        tabSwitch->iconSprite = AddScript<Skarrow_UISprite_t>(Make("Icon", go), GameClass("UISprite"));
        // The anchor goes on the second label's own object, since the switch is given no reference
        // to it. The test keeps it in m_Anchor to read the offset.
        m_Anchor = AddScript<Skarrow_UIAnchor_t>(GameObjectOf(reinterpret_cast<QorvObject*>(tabs[1].label)),
                                                 GameClass("UIAnchor"));
        // A marker that matches no offset the switch would set, so an untouched anchor can be
        // recognised.
        m_Anchor->pixelOffset = Vector2f(3.0f, 4.0f);
        go->SetActive(true);
        return tabSwitch;
    }
    // A null icon still makes an entry, one without an icon name. That is a different case from
    // having no competition at all, where no entry is set.
    static void SetCompetition(const char* icon)
    {
        auto* entry = qorv::codegen::New<Skarrow_CompetitionEntry_t>(GameClass("CompetitionEntry"));
        Skarrow_CompetitionEntry_ctor(entry, icon == nullptr ? nullptr : qorv::codegen::NewString(icon), nullptr);
        Skarrow_CompetitionConfig_set_CurrentEntry(Skarrow_CompetitionConfig_get_Instance(nullptr), entry, nullptr);
    }
    // A null name reads as an empty string, so the cases with a null and with an empty icon can
    // expect the same text.
    static std::string SpriteName(Skarrow_UISprite_t* sprite)
    {
        QorvString* name = Skarrow_UISprite_get_spriteName(sprite, nullptr);
        return name == nullptr ? "" : qorv::utils::StringUtils::Utf16ToUtf8(qorv::codegen::StringView(name));
    }

    Skarrow_UIAnchor_t* m_Anchor = nullptr;
};

// Each selection shows its tab selected and the other one normal, with the tab bar's label looks;
// without a competition the icon and the second label's anchor stay as they are.
TEST_F(TabSwitches, SelectionShowsOneTabAndLeavesTheIconWithoutACompetition)
{
    Tab tabs[2];
    Skarrow_TabSwitch_t* tabSwitch = MakeSwitch(tabs);
    // The script's default offsets are checked here; the first three rows of the next test use the
    // same 14 and -2.
    EXPECT_EQ(tabSwitch->iconOffsetX, 14);
    EXPECT_EQ(tabSwitch->iconOffsetY, -2);
    Skarrow_UISprite_set_spriteName(tabSwitch->iconSprite, qorv::codegen::NewString("old_icon"), nullptr);
    // The second tab is selected first so that OnShown has something to change: it has to bring
    // the first tab back.
    Skarrow_TabSwitch_SelectSecond(tabSwitch, nullptr);
    ExpectTab(tabs[0], false);
    ExpectTab(tabs[1], true);
    Skarrow_TabSwitch_OnShown(tabSwitch, nullptr);
    ExpectTab(tabs[0], true);
    ExpectTab(tabs[1], false);
    EXPECT_EQ(SpriteName(tabSwitch->iconSprite), "old_icon");
    EXPECT_EQ(m_Anchor->pixelOffset, Vector2f(3.0f, 4.0f));
}

// With a competition the icon takes its sprite and the second label moves beside it; an empty
// icon name moves the label only vertically.
TEST_F(TabSwitches, TheCompetitionsIconMovesTheSecondLabel)
{
    struct Case
    {
        const char* icon;
        int32_t offsetX, offsetY;
        Vector2f expected;
    };
    // With an icon the label gets both offsets, (14, -2) or (20, 5). With an empty or null name
    // there is nothing to make room for, so x becomes 0 while y keeps the offset.
    const Case cases[] = {
        {"event_icon", 14, -2, Vector2f(14.0f, -2.0f)},
        {"", 14, -2, Vector2f(0.0f, -2.0f)},
        {nullptr, 14, -2, Vector2f(0.0f, -2.0f)},
        {"event_icon", 20, 5, Vector2f(20.0f, 5.0f)},
    };
    Tab tabs[2];
    Skarrow_TabSwitch_t* tabSwitch = MakeSwitch(tabs);
    // One switch serves all the cases in order, so the empty name in the second also shows that
    // the first case's sprite is cleared and not left standing.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.icon == nullptr ? "null" : c.icon);
        SetCompetition(c.icon);
        tabSwitch->iconOffsetX = c.offsetX;
        tabSwitch->iconOffsetY = c.offsetY;
        // The marker is put back each time, so that an offset left from the case before cannot
        // pass for a new one.
        m_Anchor->pixelOffset = Vector2f(3.0f, 4.0f);
        // Selecting a tab is what makes the switch read the competition; setting the entry and the
        // offsets alone is not relied on.
        Skarrow_TabSwitch_SelectFirst(tabSwitch, nullptr);
        EXPECT_EQ(SpriteName(tabSwitch->iconSprite), c.icon == nullptr ? "" : c.icon);
        EXPECT_EQ(m_Anchor->pixelOffset, c.expected);
        ExpectTab(tabs[0], true);
    }
    // The forwarding handler refreshes the icon alone.
    SetCompetition("second_icon");
    // No tab is selected by the test after the competition changes, so the new sprite has to come
    // from this handler, and the first tab must still be the one shown.
    Skarrow_TabSwitch_OnCompetitionChanged(tabSwitch, nullptr);
    EXPECT_EQ(SpriteName(tabSwitch->iconSprite), "second_icon");
    ExpectTab(tabs[0], true);
}
} // namespace SmallWidgetBehaviourTesting
