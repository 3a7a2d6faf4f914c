// The UI toolkit's widget base in the running engine (Managed/Skarrow/UI/UIWidget.decl), its
// layout arithmetic (PLIXMath) and depth tools (PLIXTools), over the tests' ProbeWidget under the
// toolkit's own panels (UIPanel).
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/ScreenManagerIPhone.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXMath.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UIWidget.h"
#include "SkarrowTests/GenericInstances.h"
#include "SkarrowTests/ProbeRect.h"
#include "SkarrowTests/ProbeWidget.h"
#include "TestSupport/FakeScreenManager.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"

namespace
{
using WidgetProbe = SkarrowTests_ProbeWidget_t;
using UIWidgetT = Skarrow_UIWidget_t;

// Builds small object trees in the running engine, drives widgets through the toolkit's calls and
// checks sizes, positions, depths and visibility as exact numbers. The helpers bridge two views of
// one object: native GameObjects are made and parented, while the toolkit functions take the
// managed objects bound to them, so the one-letter helpers convert between these. A new widget
// starts 100 by 100 with a centre pivot, and many expected values below rest on that. Widgets find
// their panel during an engine update, so tests that read the panel or its list run a frame first.
// Work that depends on a frame number is called directly with numbers ahead of the engine's own.
class UIToolkitWidgets : public SkarrowUIScreenTest
{
protected:
    // Adds the script class to the native object and returns the managed object bound to the new
    // component. The cast to T is unchecked, so T has to be the struct generated for className. A
    // failed add is reported with the engine's message through EXPECT, because the ASSERT macros
    // can't be used in a function that returns a value; the test therefore runs on with whatever
    // came back.
    template <class T> static T* AddScript(GameObject* go, const char* className)
    {
        EngineString error;
        auto* made = reinterpret_cast<T*>(
            Scripting::GetOrCreateManagedObject(AddComponentFromScripting(*go, TestClass(className), &error)));
        EXPECT_TRUE(error.empty()) << error.c_str();
        return made;
    }
    static WidgetProbe* AddWidget(GameObject* go) { return AddScript<WidgetProbe>(go, "ProbeWidget"); }
    // Works like AddScript, but looks the class up among the game's classes instead of the tests'
    // own, since UIPanel belongs to the toolkit.
    static Skarrow_UIPanel_t* AddPanel(GameObject* go)
    {
        EngineString error;
        auto* made = reinterpret_cast<Skarrow_UIPanel_t*>(
            Scripting::GetOrCreateManagedObject(AddComponentFromScripting(*go, GameClass("UIPanel"), &error)));
        EXPECT_TRUE(error.empty()) << error.c_str();
        return made;
    }
    // The instance ids of the panel's widgets in its drawing order.
    static std::vector<int32_t> PanelWidgets(Skarrow_UIPanel_t* panel)
    {
        std::vector<int32_t> ids;
        // Runs to the list's count and not to the length of the items array, because a list's
        // backing array may have spare slots after its last entry.
        for (int32_t i = 0; i < panel->widgets->count; ++i)
            ids.push_back(VexelEngine_Object_GetInstanceID(
                reinterpret_cast<VexelEngine_Object_t*>(
                    qorv::codegen::ArrayElement<Skarrow_UIWidget_t*>(panel->widgets->items, i)),
                nullptr));
        return ids;
    }
    // Takes an untyped pointer so that widgets and panels need no cast at the call. It has to be a
    // managed engine object; a native GameObject pointer would compile too and be misread.
    static int32_t IdOf(void* o)
    {
        return VexelEngine_Object_GetInstanceID(static_cast<VexelEngine_Object_t*>(o), nullptr);
    }
    // The view as the base class holds because ProbeWidget derives from UIWidget and a derived
    // object's layout begins with its base's fields.
    static UIWidgetT* W(WidgetProbe* probe) { return reinterpret_cast<UIWidgetT*>(probe); }
    static Skarrow_UIRect_t* R(void* rect) { return static_cast<Skarrow_UIRect_t*>(rect); }
    // Accepts a managed component, and a managed transform as well, because a transform is itself
    // a component and gives back itself. That is why SetLocalPos can be called with a widget or
    // with the result of T.
    static VexelEngine_Transform_t* T(void* component)
    {
        return VexelEngine_Component_get_transform_Wrapper(static_cast<VexelEngine_Component_t*>(component), nullptr);
    }
    // Overload resolution picks this one for a native GameObject pointer, as an exact match beats
    // the conversion to void*. Without it such a pointer would go to the overload above and be
    // read as a managed component.
    static VexelEngine_Transform_t* T(GameObject* go)
    {
        return reinterpret_cast<VexelEngine_Transform_t*>(Scripting::GetOrCreateManagedObject(go->GetTransform()));
    }
    static VexelEngine_GameObject_t* Go(GameObject* go)
    {
        return reinterpret_cast<VexelEngine_GameObject_t*>(Scripting::GetOrCreateManagedObject(go));
    }
    static Vector3f LocalPos(void* component) { return VexelEngine_Transform_get_localPosition(T(component), nullptr); }
    static void SetLocalPos(void* component, Vector3f p)
    {
        VexelEngine_Transform_set_localPosition(T(component), p, nullptr);
    }
    static Vector3f CornerOf(QorvArray* corners, int i) { return qorv::codegen::ArrayElement<Vector3f>(corners, i); }
    static int32_t Frame() { return VexelEngine_Time_get_frameCount_Wrapper(nullptr); }
    // A managed object can outlast the engine object it stands for, so a pointer that isn't null
    // proves nothing. The test is whether it still leads to a native object.
    static bool Alive(void* managed) { return Native(static_cast<QorvObject*>(managed)) != nullptr; }
};

// Compares each axis on its own within 0.0001, so a failure shows which axis is off, and the label
// tells several calls in one test apart.
void ExpectNear3(Vector3f a, Vector3f b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// Three widgets show the three limits on a requested width: anchors on both sides, a fixed aspect
// ratio and the smallest size of 2.
TEST_F(UIToolkitWidgets, WidthsFollowAnchorsAspectAndMinimum)
{
    GameObject* root = Make("Root");
    WidgetProbe* anchored = AddWidget(Make("Anchored", root));
    UIWidgetT* a = W(anchored);
    EXPECT_EQ(Skarrow_UIWidget_get_width(a, nullptr), 100);
    EXPECT_EQ(Skarrow_UIWidget_get_pivot(a, nullptr), Skarrow_UIWidget_Pivot_Center);
    // The targets are written straight into the anchor points. With both the left and right side
    // tied, set_width has to change the anchors' offsets and not just the stored width.
    a->leftAnchor->target = T(root);
    a->rightAnchor->target = T(root);
    // A centre pivot moves both edges by whole pixels: +1 is no change, -1 becomes -2.
    Skarrow_UIWidget_set_width(a, 101, nullptr);
    EXPECT_EQ(Skarrow_UIWidget_get_width(a, nullptr), 100);
    Skarrow_UIWidget_set_width(a, 99, nullptr);
    EXPECT_EQ(Skarrow_UIWidget_get_width(a, nullptr), 98);
    EXPECT_EQ(LocalPos(anchored).x, 0.0f);
    // From edges at -50 and 50, a request for 99 moves each side in by one pixel. The offsets
    // become -49 and 49, which gives the width of 98 and leaves the centre at 0.
    EXPECT_EQ(a->leftAnchor->absolute, -49);
    EXPECT_EQ(a->rightAnchor->absolute, 49);

    UIWidgetT* b = W(AddWidget(Make("Aspect", root)));
    b->keepAspectRatio = Skarrow_UIWidget_AspectRatioSource_BasedOnHeight;
    b->aspectRatio = 2.5f;
    // With the ratio based on height, the width is a result and not an input, so asking for 300
    // leaves 100 in place.
    Skarrow_UIWidget_set_width(b, 300, nullptr);
    EXPECT_EQ(Skarrow_UIWidget_get_width(b, nullptr), 100);
    const struct
    {
        int32_t w, h, width;
    } sizes[] = {{50, 20, 50}, {50, 21, 52}, {7, 2, 5}};
    // The requested width is passed over and height times 2.5 is used. Height 20 gives 50; height
    // 21 gives 52.5, which is stored as 52; height 2 gives 5 although 7 was asked for.
    for (const auto& c : sizes)
    {
        Skarrow_UIWidget_SetDimensions(b, c.w, c.h, nullptr);
        EXPECT_EQ(Skarrow_UIWidget_get_width(b, nullptr), c.width) << c.h;
        EXPECT_EQ(Skarrow_UIWidget_get_height(b, nullptr), c.h);
    }

    UIWidgetT* c = W(AddWidget(Make("Free", root)));
    // A width of 1 is raised to the minimum of 2. The ratio checked after the height change is
    // therefore 2 / 40 and not 1 / 40.
    Skarrow_UIWidget_set_width(c, 1, nullptr);
    EXPECT_EQ(Skarrow_UIWidget_get_width(c, nullptr), 2);
    Skarrow_UIWidget_set_height(c, 40, nullptr);
    EXPECT_FLOAT_EQ(c->aspectRatio, 2.0f / 40.0f);
    // A height of 0 gives no usable ratio, so the last one, 2 / 40, is kept. The zero itself is
    // stored: SetDimensions doesn't raise it to the minimum that set_width applies.
    Skarrow_UIWidget_SetDimensions(c, 30, 0, nullptr);
    EXPECT_FLOAT_EQ(c->aspectRatio, 2.0f / 40.0f);
    EXPECT_EQ(Skarrow_UIWidget_get_height(c, nullptr), 0);
}

TEST_F(UIToolkitWidgets, RectanglesSidesAndPivotsKeepThePicture)
{
    WidgetProbe* probe = AddWidget(Make("Rect"));
    UIWidgetT* w = W(probe);
    // With a centre pivot an odd width can't be split into whole pixels on both sides, so 11
    // becomes 10. The centre of 5.5 goes to 6, which puts the edges at 1 and 11. The even height
    // of 10 is taken as it is, with its centre at 5.
    Skarrow_UIWidget_SetRect(w, 0.0f, 0.0f, 11.0f, 10.0f, nullptr);
    EXPECT_EQ(Skarrow_UIWidget_get_width(w, nullptr), 10);
    EXPECT_EQ(Skarrow_UIWidget_get_height(w, nullptr), 10);
    EXPECT_EQ(LocalPos(probe).x, 6.0f);
    EXPECT_EQ(LocalPos(probe).y, 5.0f);

    SetLocalPos(probe, Vector3f(0, 0, 0));
    Skarrow_UIWidget_set_pivot(w, Skarrow_UIWidget_Pivot_BottomLeft, nullptr);
    // The position is cleared a second time because set_pivot has just moved the object to hold
    // its corners. Only with the bottom-left corner back at the origin do the sides below come out
    // as plain fractions of 100 by 50.
    SetLocalPos(probe, Vector3f(0, 0, 0));
    Skarrow_UIWidget_SetDimensions(w, 100, 50, nullptr);
    // The four points are the middles of the edges in the order left, top, right, bottom, so the
    // left one is at half the height, (0, 25).
    QorvArray* sides = Skarrow_UIWidget_GetSides(w, nullptr, nullptr);
    ExpectNear3(CornerOf(sides, 0), Vector3f(0, 25, 0), "left");
    ExpectNear3(CornerOf(sides, 1), Vector3f(50, 50, 0), "top");
    ExpectNear3(CornerOf(sides, 2), Vector3f(100, 25, 0), "right");
    ExpectNear3(CornerOf(sides, 3), Vector3f(50, 0, 0), "bottom");
    // The vector holds left, bottom, right and top, so w is the top edge at 50. A draw region that
    // starts halfway across moves the left edge to 0.5 * 100 = 50.
    const Vector4f whole = Skarrow_UIWidget_get_drawingDimensions(w, nullptr);
    EXPECT_EQ(whole.x, 0.0f);
    EXPECT_EQ(whole.w, 50.0f);
    Skarrow_UIWidget_set_drawRegion(w, Vector4f(0.5f, 0, 1, 1), nullptr);
    EXPECT_EQ(Skarrow_UIWidget_get_drawingDimensions(w, nullptr).x, 50.0f);

    // Changing the pivot moves the object so that the corners stay.
    SetLocalPos(probe, Vector3f(10, 20, 3));
    // The corners are copied out by value before the pivot changes, so the comparison doesn't
    // depend on the second call returning a different array.
    Vector3f before[4];
    QorvArray* corners = Skarrow_UIWidget_get_worldCorners(w, nullptr);
    for (int i = 0; i < 4; ++i)
        before[i] = CornerOf(corners, i);
    Skarrow_UIWidget_set_pivot(w, Skarrow_UIWidget_Pivot_TopRight, nullptr);
    corners = Skarrow_UIWidget_get_worldCorners(w, nullptr);
    for (int i = 0; i < 4; ++i)
        ExpectNear3(CornerOf(corners, i), before[i], "corner");
    // The pivot goes from the bottom-left to the top-right corner of a 100 by 50 widget, so the
    // position grows by exactly that size: (10, 20) becomes (110, 70). The depth coordinate 3 is
    // left alone.
    ExpectNear3(LocalPos(probe), Vector3f(110, 70, 3), "position");
}

// PanelCompareFunc orders by depth first and looks at the material only on a tie, where the widget
// that has one comes first. Swapping the arguments must flip the sign and comparing a widget with
// itself must give 0, or a sort built on it would have no consistent order.
TEST_F(UIToolkitWidgets, EqualDepthsPutTheWidgetWithAMaterialFirst)
{
    UIWidgetT* plain = W(AddWidget(Make("Plain")));
    WidgetProbe* textured = AddWidget(Make("Textured"));
    Material* material =
        static_cast<Material*>(Object::Produce(Material::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    textured->probeMaterial = reinterpret_cast<VexelEngine_Material_t*>(Scripting::GetOrCreateManagedObject(material));
    EXPECT_EQ(Skarrow_UIWidget_PanelCompareFunc(W(textured), plain, nullptr), -1);
    EXPECT_EQ(Skarrow_UIWidget_PanelCompareFunc(plain, W(textured), nullptr), 1);
    EXPECT_EQ(Skarrow_UIWidget_PanelCompareFunc(plain, plain, nullptr), 0);
    // Depth -1 against 0 now decides alone: the widget without a material comes first, although
    // the tie rule would put it last.
    Skarrow_UIWidget_set_depth(plain, -1, nullptr);
    EXPECT_EQ(Skarrow_UIWidget_PanelCompareFunc(plain, W(textured), nullptr), -1);
    // Searching backwards from position 0 can match only at the start of the text, so this is a
    // prefix test. It requires the exception type and the name of the concrete class, and leaves
    // the rest of the message open.
    EXPECT_EQ(RaisedBy([&] { Skarrow_UIWidget_set_material(plain, nullptr, nullptr); }).rfind(
                  "System.NotImplementedException: ProbeWidget", 0),
              0u);
    // The material was produced directly and doesn't hang on a test object, so the test destroys
    // it itself.
    DestroyObjectImmediate(material);
}

// The next depth is one above the highest found under the parent: with widgets at 3 and 7 it is 8.
// AddWidget creates a child with that depth and the default size. A parent without widgets starts
// at 0.
TEST_F(UIToolkitWidgets, AddWidgetGoesInFrontOfTheParentsWidgets)
{
    GameObject* parent = Make("Parent");
    Skarrow_UIWidget_set_depth(W(AddWidget(Make("Three", parent))), 3, nullptr);
    Skarrow_UIWidget_set_depth(W(AddWidget(Make("Seven", parent))), 7, nullptr);
    EXPECT_EQ(Skarrow_PLIXTools_CalculateNextDepth_VexelEngine_GameObject(Go(parent), nullptr), 8);
    UIWidgetT* made = W(Skarrow_PLIXTools_AddWidget__SkarrowTests_ProbeWidget(Go(parent), nullptr));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Skarrow_UIWidget_get_depth(made, nullptr), 8);
    EXPECT_EQ(Skarrow_UIWidget_get_width(made, nullptr), 100);
    EXPECT_EQ(Skarrow_UIWidget_get_height(made, nullptr), 100);
    EXPECT_EQ(VexelEngine_Transform_get_parent(T(made), nullptr), T(parent));
    GameObject* empty = Make("Empty");
    EXPECT_EQ(Skarrow_PLIXTools_CalculateNextDepth_VexelEngine_GameObject(Go(empty), nullptr), 0);
    EXPECT_EQ(Skarrow_UIWidget_get_depth(W(Skarrow_PLIXTools_AddWidget__SkarrowTests_ProbeWidget(Go(empty), nullptr)),
                                         nullptr),
              0);
}

TEST_F(UIToolkitWidgets, AlphaIsInheritedAndVisibilityNeedsMoreThanAThousandth)
{
    GameObject* root = Make("Root");
    auto* panel = AddPanel(root);
    WidgetProbe* parent = AddWidget(Make("Parent", root));
    WidgetProbe* child = AddWidget(Make("Child", GameObjectOf(reinterpret_cast<QorvObject*>(parent))));
    // The frame lets both widgets find the panel. The ASSERT stops the test if they didn't, since
    // the alpha and visibility checks below are meant for widgets that belong to one.
    RunFrames(1);
    ASSERT_EQ(W(child)->panel, R(panel));
    Skarrow_UIWidget_set_alpha(W(parent), 0.5f, nullptr);
    Skarrow_UIWidget_set_alpha(W(child), 0.5f, nullptr);
    // Alpha multiplies down the tree: 0.5 * 0.5 = 0.25. The frame number lies ahead of the
    // engine's, and the later call uses one further ahead again, so neither can match a frame that
    // was already worked out.
    EXPECT_FLOAT_EQ(Skarrow_UIWidget_CalculateFinalAlpha(W(child), Frame() + 100, nullptr), 0.25f);

    Skarrow_UIWidget_set_alpha(W(parent), 1.0f, nullptr);
    // The two values sit on either side of the limit, and the limit itself counts as hidden: 0.002
    // is visible and 0.001 is not. With the parent back at 1 the child's own alpha decides. Once
    // hidden, finalAlpha reads 0 and not 0.001.
    Skarrow_UIWidget_set_alpha(W(child), 0.002f, nullptr);
    EXPECT_TRUE(Skarrow_UIWidget_get_isVisibleByAlpha(W(child), nullptr));
    Skarrow_UIWidget_set_alpha(W(child), 0.001f, nullptr);
    EXPECT_FALSE(Skarrow_UIWidget_get_isVisibleByAlpha(W(child), nullptr));
    EXPECT_FALSE(Skarrow_UIWidget_get_isVisible(W(child), nullptr));
    EXPECT_EQ(W(child)->finalAlpha, 0.0f);

    // A parent that is not visible by alpha hides everything below it.
    Skarrow_UIWidget_set_alpha(W(child), 1.0f, nullptr);
    Skarrow_UIWidget_set_alpha(W(parent), 0.0f, nullptr);
    EXPECT_EQ(Skarrow_UIWidget_CalculateFinalAlpha(W(child), Frame() + 200, nullptr), 0.0f);

    // Without a panel only the changed flag is set; children are not visited.
    UIWidgetT* loose = W(AddWidget(Make("Loose")));
    // The flag is cleared by hand, so that finding it set afterwards can only be the work of
    // Invalidate.
    loose->mChanged = false;
    Skarrow_UIWidget_Invalidate(loose, true, nullptr);
    EXPECT_TRUE(loose->mChanged);
}

TEST_F(UIToolkitWidgets, AnchoringRoundsSizesHalfUpAndPositionsHalfEven)
{
    GameObject* root = Make("Root");
    WidgetProbe* target = AddWidget(Make("Target", root));
    // A target 2 wide and centred on 11 spans 10 to 12. A quarter of the way across is 10.5 for
    // the left side, and the far edge plus 98 pixels is 110 for the right side. These values put
    // both the width and the position exactly on a half, where the two ways of rounding differ.
    SetLocalPos(target, Vector3f(11, 0, 0));
    Skarrow_UIWidget_SetDimensions(W(target), 2, 100, nullptr);
    WidgetProbe* probe = AddWidget(Make("Anchored", root));
    UIWidgetT* w = W(probe);
    Skarrow_UIWidget_set_rawPivot(w, Skarrow_UIWidget_Pivot_Left, nullptr);
    w->leftAnchor->target = T(target);
    w->leftAnchor->relative = 0.25f;
    w->leftAnchor->absolute = 0;
    w->rightAnchor->target = T(target);
    w->rightAnchor->relative = 1.0f;
    w->rightAnchor->absolute = 98;
    // The anchor points were filled in directly, so they have to be reset before the update for
    // the new targets to be taken up.
    Skarrow_UIRect_ResetAndUpdateAnchors(R(w), nullptr);
    // Edges 10.5 and 110: width floor(99.5 + 0.5) = 100, left-pivot x 10.5 to the even 10.
    EXPECT_EQ(Skarrow_UIWidget_get_width(w, nullptr), 100);
    EXPECT_EQ(LocalPos(probe).x, 10.0f);
    EXPECT_TRUE(Skarrow_UIWidget_get_isInFront(w, nullptr));
}

TEST_F(UIToolkitWidgets, ATargetBehindTheCameraHidesAnOffScreenWidget)
{
    GameObject* camObject = CreateGameObject("Camera", "Transform", "Camera", nullptr);
    (void)camObject;
    GameObject* root = Make("Root");
    GameObject* target = Make("Target");
    // The camera stands at the origin and looks along positive z, so a target at z = -10 is behind
    // it.
    SetLocalPos(T(target), Vector3f(0, 0, -10));
    WidgetProbe* probe = AddWidget(Make("Widget", root));
    UIWidgetT* w = W(probe);
    w->hideIfOffScreen = true;
    Skarrow_UIRect_SetAnchor_VexelEngine_Transform(R(w), T(target), nullptr);
    // Both cameras have to be found first. Without them there is no front or back to judge, and
    // the checks below would say nothing about the target's side.
    ASSERT_NE(Skarrow_UIRect_get_anchorCamera(R(w), nullptr), nullptr);
    ASSERT_NE(w->leftAnchor->targetCam, nullptr);
    EXPECT_FALSE(Skarrow_UIWidget_get_isInFront(w, nullptr));
    // Being behind the camera feeds into the alpha: a widget marked to hide off screen gets 0
    // here, although its own alpha was never lowered.
    EXPECT_EQ(Skarrow_UIWidget_CalculateFinalAlpha(w, Frame() + 50, nullptr), 0.0f);
    // With the marking gone the target's side no longer matters. An anchor pass is run before
    // isInFront is read again, and the target itself hasn't moved.
    w->hideIfOffScreen = false;
    Skarrow_UIRect_UpdateAnchors(R(w), nullptr);
    EXPECT_TRUE(Skarrow_UIWidget_get_isInFront(w, nullptr));
}

// A widget tied to plain transforms (no rectangle on the target, no camera for the layer) takes
// the target's place in its parent's space plus the pixels: repeated passes in either update
// mode keep it where it is, and a pass after a move (a tween's step) pulls the anchored sides
// back instead of shifting them again by their offsets.
TEST_F(UIToolkitWidgets, PlainTargetsHoldAnchoredSidesInPlace)
{
    // The holder (the widget's parent) stands at (100, 50), the other object at (130, 80), so at
    // (30, 30) in the holder's space. The widget starts at the holder's origin, 100 x 100, centre
    // pivot; its edges are compared as left, bottom, right, top in the holder's space.
    struct Edges
    {
        float l, b, r, t;
    };
    struct Case
    {
        const char* name;
        bool toParent;
        bool sides[4]; // left, bottom, right, top
        int32_t pixels[4];
        Edges want;
    };
    // Offsets count from the target's point, which is 30, 30 for the other object: pixels -20 and
    // 40 give 10 and 70. A side without a target depends on which one it is. With only the left
    // tied, the right follows at the old width, 35 + 100 = 135. With only the top tied, the bottom
    // stays at -50, and the height shrinks from 100 to 80.
    const Case cases[] = {
        {"left and right to the parent", true, {true, false, true, false}, {-20, 0, 40, 0}, {-20, -50, 40, 50}},
        {"all four to the parent", true, {true, true, true, true}, {-20, -10, 40, 30}, {-20, -10, 40, 30}},
        {"all four to another object", false, {true, true, true, true}, {-20, -10, 40, 30}, {10, 20, 70, 60}},
        {"left and right to another object", false, {true, false, true, false}, {-20, 0, 40, 0}, {10, -50, 70, 50}},
        {"left only to another object", false, {true, false, false, false}, {5, 0, 0, 0}, {35, -50, 135, 50}},
        {"top only to the parent", true, {false, false, false, true}, {0, 0, 0, 30}, {-50, -50, 50, 30}},
    };
    const int32_t unseen = LayerNoCameraDraws();
    // A negative number means that no layer fits. The cases can't do without one, because a camera
    // that draws the layer would give the anchors a camera to work with.
    ASSERT_GE(unseen, 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* holder = Make("Holder");
        SetLocalPos(T(holder), Vector3f(100, 50, 0));
        GameObject* other = Make("Other");
        SetLocalPos(T(other), Vector3f(130, 80, 0));
        GameObject* widgetObject = Make("Widget", holder);
        // The target objects go onto the undrawn layer together with the widget, because a camera
        // is looked for on both ends: the widget's anchorCamera and each anchor's targetCam.
        for (GameObject* go : {holder, other, widgetObject})
            go->SetLayer(unseen);
        WidgetProbe* probe = AddWidget(widgetObject);
        UIWidgetT* w = W(probe);
        Skarrow_UIWidget_set_rawPivot(w, Skarrow_UIWidget_Pivot_Center, nullptr);
        Skarrow_UIWidget_SetDimensions(w, 100, 100, nullptr);
        SetLocalPos(probe, Vector3f(0, 0, 0));
        Skarrow_UIRect_AnchorPoint_t* anchors[4] = {w->leftAnchor, w->bottomAnchor, w->rightAnchor, w->topAnchor};
        // The relative part is 0 for left and bottom and 1 for right and top, as for a target with
        // an area. A plain transform is a single point, so the 1 adds nothing and the right side
        // lands on the point plus its pixels.
        for (int i = 0; i < 4; ++i)
            if (c.sides[i])
                Skarrow_UIRect_AnchorPoint_Set_VexelEngine_Transform_Single_Single(
                    anchors[i], c.toParent ? T(holder) : T(other), i < 2 ? 0.0f : 1.0f, float(c.pixels[i]),
                    nullptr);
        // Called once the targets are in place, so that the cameras checked next belong to these
        // targets and not to the earlier empty anchors.
        Skarrow_UIRect_ResetAnchors(R(w), nullptr);
        ASSERT_EQ(Skarrow_UIRect_get_anchorCamera(R(w), nullptr), nullptr) << "no camera draws the layer";
        // Picks a side that has a target in the case at hand: the left one where it is tied,
        // otherwise the top, which is the only tied side of the last case.
        ASSERT_EQ(anchors[c.sides[0] ? 0 : 3]->targetCam, nullptr);

        auto edges = [&] {
            const Vector3f p = LocalPos(probe);
            const float width = float(Skarrow_UIWidget_get_width(w, nullptr));
            const float height = float(Skarrow_UIWidget_get_height(w, nullptr));
            // Half the size on either side of the position is right only for the centre pivot set
            // above; another pivot would need its own fractions.
            return Edges{p.x - width * 0.5f, p.y - height * 0.5f, p.x + width * 0.5f, p.y + height * 0.5f};
        };
        auto expectEdges = [&](bool anchoredOnly, const char* when) {
            const Edges got = edges();
            const float gotSides[4] = {got.l, got.b, got.r, got.t};
            const float wantSides[4] = {c.want.l, c.want.b, c.want.r, c.want.t};
            for (int i = 0; i < 4; ++i)
            {
                // After a move a side without a target may rightly be somewhere else. With left
                // and right tied, a shift of 10 upwards leaves the bottom at -40 instead of -50,
                // so only the tied sides are compared then.
                if (anchoredOnly && !c.sides[i])
                    continue;
                EXPECT_EQ(gotSides[i], wantSides[i]) << when << ", side " << i;
            }
        };

        // One pass wouldn't show a drift. If the offset were added to the current place each time,
        // a left side at -20 would be at -40 after the second pass.
        for (int pass = 0; pass < 3; ++pass)
        {
            Skarrow_UIRect_UpdateAnchors(R(w), nullptr);
            expectEdges(false, "UpdateAnchors");
        }
        // The same three passes are run again in the every-frame mode, this time through
        // UpdateImmediately, and they start from the rectangle the first loop left.
        w->updateAnchors = Skarrow_UIRect_AnchorUpdate_OnUpdate;
        for (int pass = 0; pass < 3; ++pass)
        {
            Skarrow_UIRect_UpdateImmediately(R(w), nullptr);
            expectEdges(false, "every-frame update");
        }
        const Vector3f at = LocalPos(probe);
        // The shift stands for one step of an animation that moves the widget while it is
        // anchored. The first pass has to take the tied sides back and the later ones must change
        // nothing.
        SetLocalPos(probe, Vector3f(at.x + 10, at.y + 10, at.z));
        for (int pass = 0; pass < 3; ++pass)
        {
            Skarrow_UIRect_UpdateAnchors(R(w), nullptr);
            expectEdges(true, "after a move");
        }
    }
}

// SetRect places the offsets of sides tied to a plain transform against the target's place, so
// the next anchor pass leaves the rectangle as it was set.
TEST_F(UIToolkitWidgets, SetRectAgainstAPlainTargetSurvivesTheNextPass)
{
    const int32_t unseen = LayerNoCameraDraws();
    ASSERT_GE(unseen, 0);
    GameObject* holder = Make("Holder");
    SetLocalPos(T(holder), Vector3f(100, 50, 0));
    GameObject* other = Make("Other");
    SetLocalPos(T(other), Vector3f(130, 80, 0));
    GameObject* widgetObject = Make("Widget", holder);
    for (GameObject* go : {holder, other, widgetObject})
        go->SetLayer(unseen);
    WidgetProbe* probe = AddWidget(widgetObject);
    UIWidgetT* w = W(probe);
    Skarrow_UIWidget_set_rawPivot(w, Skarrow_UIWidget_Pivot_Center, nullptr);
    Skarrow_UIRect_SetAnchor_VexelEngine_GameObject_Int32_Int32_Int32_Int32(R(w), Go(other), 0, 0, 0, 0, nullptr);
    // The rectangle is given as left, bottom, width and height in the holder's space, so its edges
    // are -20, -10, 40 and 30. The other object lies at 30, 30 there, which leaves offsets of -50,
    // -40, 10 and 0.
    Skarrow_UIWidget_SetRect(w, -20, -10, 60, 40, nullptr);
    EXPECT_EQ(w->leftAnchor->absolute, -50);
    EXPECT_EQ(w->rightAnchor->absolute, 10);
    EXPECT_EQ(w->bottomAnchor->absolute, -40);
    EXPECT_EQ(w->topAnchor->absolute, 0);
    for (int pass = 0; pass < 2; ++pass)
    {
        Skarrow_UIRect_UpdateAnchors(R(w), nullptr);
        // The middle of the edges -20 and 40 is 10, and so is that of -10 and 30. Two passes show
        // that the offsets reproduce the rectangle and go on doing so.
        EXPECT_EQ(LocalPos(probe).x, 10.0f);
        EXPECT_EQ(LocalPos(probe).y, 10.0f);
        EXPECT_EQ(Skarrow_UIWidget_get_width(w, nullptr), 60);
        EXPECT_EQ(Skarrow_UIWidget_get_height(w, nullptr), 40);
    }
    // Moving the target carries the widget along.
    SetLocalPos(T(other), Vector3f(140, 80, 0));
    Skarrow_UIRect_UpdateAnchors(R(w), nullptr);
    EXPECT_EQ(LocalPos(probe).x, 20.0f);
    EXPECT_EQ(Skarrow_UIWidget_get_width(w, nullptr), 60);
}

// A widget of default size on a strongly scaled object takes that scale as its size, and the scale
// goes back to 1. A scale of 4 on each axis is taken as a real scale and left alone. The scales
// are set before the first frame because the change is made when the widget starts.
TEST_F(UIToolkitWidgets, LegacyScaleBecomesTheSizeAtStart)
{
    WidgetProbe* big = AddWidget(MakeWithPanel("Big"));
    VexelEngine_Transform_set_localScale(T(big), Vector3f(20, 20, 1), nullptr);
    WidgetProbe* small = AddWidget(MakeWithPanel("Small"));
    VexelEngine_Transform_set_localScale(T(small), Vector3f(4, 4, 4), nullptr);
    RunFrames(1);
    EXPECT_EQ(Skarrow_UIWidget_get_width(W(big), nullptr), 20);
    EXPECT_EQ(Skarrow_UIWidget_get_height(W(big), nullptr), 20);
    ExpectNear3(VexelEngine_Transform_get_localScale(T(big), nullptr), Vector3f(1, 1, 1), "big scale");
    EXPECT_EQ(Skarrow_UIWidget_get_width(W(small), nullptr), 100);
    ExpectNear3(VexelEngine_Transform_get_localScale(T(small), nullptr), Vector3f(4, 4, 4), "small scale");
}

// A clone of a widget's object is the widget its source was: size, pivot, depth, colour and drawn
// region come across, and a clone that keeps the default size still has its legacy scale upgraded.
TEST_F(UIToolkitWidgets, ClonesKeepTheSizePivotDepthColourAndRegionOfTheirSource)
{
    WidgetProbe* source = AddWidget(Make("Source"));
    // The values differ from the defaults, so a clone that simply started afresh would fail the
    // checks.
    Skarrow_UIWidget_SetDimensions(W(source), 240, 36, nullptr);
    Skarrow_UIWidget_set_rawPivot(W(source), Skarrow_UIWidget_Pivot_TopLeft, nullptr);
    Skarrow_UIWidget_set_depth(W(source), 7, nullptr);
    Skarrow_UIWidget_set_color(W(source), ColorRGBAf(0.25f, 0.5f, 0.75f, 0.5f), nullptr);
    Skarrow_UIWidget_set_drawRegion(W(source), Vector4f(0.0f, 0.25f, 0.5f, 1.0f), nullptr);
    WidgetProbe* legacy = AddWidget(Make("Legacy"));
    RunFrames(1);
    // The frame before this let the source start at scale 1, so its own upgrade has already been
    // passed over. It now has the default size and a scale of 30 by 10, and it is the clone that
    // meets this scale when it starts.
    VexelEngine_Transform_set_localScale(T(legacy), Vector3f(30, 10, 1), nullptr);

    auto cloneOf = [&](WidgetProbe* probe)
    {
        auto* clone = reinterpret_cast<VexelEngine_GameObject_t*>(VexelEngine_Object_Internal_InstantiateSingle(
            reinterpret_cast<VexelEngine_Object_t*>(VexelEngine_Component_get_gameObject_Wrapper(
                reinterpret_cast<VexelEngine_Component_t*>(probe), nullptr)),
            Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1),
            nullptr));
        EXPECT_NE(clone, nullptr);
        // The component is looked up by the class the probe really has, read from the object
        // itself, so the lambda isn't tied to one widget class.
        auto* widget = reinterpret_cast<UIWidgetT*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
            clone,
            reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(
                qorv::vm::Class::GetType(reinterpret_cast<QorvObject*>(probe)->klass))),
            nullptr));
        EXPECT_NE(widget, nullptr);
        return widget;
    };
    UIWidgetT* copy = cloneOf(source);
    UIWidgetT* upgraded = cloneOf(legacy);
    // The checks inside the lambda only record a failure, so the test stops here before it would
    // read through a null pointer.
    ASSERT_TRUE(copy != nullptr && upgraded != nullptr);
    // The clones start during this frame, and the scale upgrade checked last needs that.
    RunFrames(1);

    EXPECT_EQ(Skarrow_UIWidget_get_width(copy, nullptr), 240);
    EXPECT_EQ(Skarrow_UIWidget_get_height(copy, nullptr), 36);
    EXPECT_EQ(Skarrow_UIWidget_get_rawPivot(copy, nullptr), Skarrow_UIWidget_Pivot_TopLeft);
    EXPECT_EQ(Skarrow_UIWidget_get_depth(copy, nullptr), 7);
    const ColorRGBAf colour = Skarrow_UIWidget_get_color(copy, nullptr);
    EXPECT_FLOAT_EQ(colour.r, 0.25f);
    EXPECT_FLOAT_EQ(colour.g, 0.5f);
    EXPECT_FLOAT_EQ(colour.b, 0.75f);
    EXPECT_FLOAT_EQ(colour.a, 0.5f);
    const Vector4f region = Skarrow_UIWidget_get_drawRegion(copy, nullptr);
    EXPECT_FLOAT_EQ(region.y, 0.25f);
    EXPECT_FLOAT_EQ(region.z, 0.5f);
    EXPECT_EQ(Skarrow_UIWidget_get_width(upgraded, nullptr), 30);
    EXPECT_EQ(Skarrow_UIWidget_get_height(upgraded, nullptr), 10);
    ExpectNear3(VexelEngine_Transform_get_localScale(T(upgraded), nullptr), Vector3f(1, 1, 1), "upgraded scale");
}

TEST_F(UIToolkitWidgets, ReEnabledWidgetsJoinTheirPanelAgainOnTheNextUpdate)
{
    GameObject* root = Make("Root");
    root->SetLayer(5);
    auto* panel = AddPanel(root);
    WidgetProbe* probe = AddWidget(Make("Widget", root));
    // Adding the component isn't enough to join: the panel's list stays empty until the first
    // update.
    EXPECT_TRUE(PanelWidgets(panel).empty());
    RunFrames(1);
    EXPECT_EQ(PanelWidgets(panel), std::vector<int32_t>{IdOf(probe)});
    EXPECT_EQ(W(probe)->panel, R(panel));
    // Joining moves the widget onto its panel's layer.
    EXPECT_EQ(GameObjectOf(reinterpret_cast<QorvObject*>(probe))->GetLayer(), 5);

    auto* behaviour = reinterpret_cast<VexelEngine_Behaviour_t*>(probe);
    VexelEngine_Behaviour_set_enabled_Wrapper(behaviour, false, nullptr);
    // Leaving takes effect at once, without a frame in between: the widget forgets its panel and
    // the panel's list drops it.
    EXPECT_EQ(W(probe)->panel, nullptr);
    EXPECT_TRUE(PanelWidgets(panel).empty());
    // Enabling runs the initialisation, which leaves the panel, and then the update, which joins.
    VexelEngine_Behaviour_set_enabled_Wrapper(behaviour, true, nullptr);
    EXPECT_EQ(W(probe)->panel, R(panel));
    RunFrames(1);
    EXPECT_EQ(PanelWidgets(panel), std::vector<int32_t>{IdOf(probe)});

    // A new depth re-registers the widget at its sorted place.
    WidgetProbe* front = AddWidget(Make("Front", root));
    RunFrames(1);
    // No frame is run after this, so the new order comes from the setter itself. Depth -5 sorts
    // the newer widget before the one at 0.
    Skarrow_UIWidget_set_depth(W(front), -5, nullptr);
    const std::vector<int32_t> order = PanelWidgets(panel);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], IdOf(front));
    EXPECT_EQ(Skarrow_UIWidget_get_raycastDepth(W(front), nullptr), -5);
}

TEST_F(UIToolkitWidgets, GeometryIsFilledOnChangeAndReTransformedOnMoves)
{
    GameObject* root = Make("Root");
    AddPanel(root);
    WidgetProbe* probe = AddWidget(Make("Widget", root));
    RunFrames(1);
    UIWidgetT* w = W(probe);
    // The numbers start ahead of the engine's count and go up by hand, so each step below can be a
    // new frame without running the engine, which would update the widget by itself.
    int32_t frame = Frame() + 10;
    // No shader: nothing is filled.
    Skarrow_UIWidget_UpdateTransform(w, frame, nullptr);
    EXPECT_FALSE(Skarrow_UIWidget_UpdateGeometry(w, frame, nullptr));
    EXPECT_EQ(probe->fillCalls, 0);

    Shader* shader =
        static_cast<Shader*>(Object::Produce(Shader::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    probe->probeShader = reinterpret_cast<VexelEngine_Shader_t*>(Scripting::GetOrCreateManagedObject(shader));
    // The shader was put straight into the probe's field, which the widget can't notice, so it has
    // to be told that it changed. The next update then fills once, and the one after finds nothing
    // to do and returns false.
    Skarrow_UIWidget_MarkAsChanged(w, nullptr);
    EXPECT_TRUE(Skarrow_UIWidget_UpdateGeometry(w, ++frame, nullptr));
    EXPECT_EQ(probe->fillCalls, 1);
    EXPECT_TRUE(Skarrow_UIWidget_get_hasVertices(w, nullptr));
    EXPECT_FALSE(Skarrow_UIWidget_UpdateGeometry(w, ++frame, nullptr));

    // A move re-transforms without a refill.
    SetLocalPos(probe, Vector3f(30, 0, 0));
    // UpdateTransform takes the new frame number and notices the move; UpdateGeometry then gets
    // the same number and applies it. The order matters, as the geometry is turned with the matrix
    // worked out in the first call. fillCalls stays at 1.
    EXPECT_TRUE(Skarrow_UIWidget_UpdateTransform(w, ++frame, nullptr));
    EXPECT_TRUE(Skarrow_UIWidget_UpdateGeometry(w, frame, nullptr));
    EXPECT_EQ(probe->fillCalls, 1);
    EXPECT_EQ(Skarrow_UIWidget_get_matrixFrame(w, nullptr), frame);
    // Row 0, column 3 of the matrix holds the shift along x, here the 30 the widget was moved by,
    // because the panel's object stands at the origin.
    EXPECT_FLOAT_EQ(Skarrow_UIWidget_get_localToPanel(w, nullptr).Get(0, 3), 30.0f);

    // A fill that destroys the widget ends the update cleanly.
    probe->destroyOnFill = true;
    Skarrow_UIWidget_MarkAsChanged(w, nullptr);
    EXPECT_FALSE(Skarrow_UIWidget_UpdateGeometry(w, ++frame, nullptr));
    // The pointer is to the managed object, which can still be asked after the engine object is
    // gone.
    EXPECT_FALSE(Alive(probe));
    DestroyObjectImmediate(shader);
}

// The rectangle's cached game object and transform are used only while they live: a destroyed one
// in the cache is replaced by the widget's own in the active check and in the transform update.
TEST_F(UIToolkitWidgets, ADestroyedObjectInTheRectangleCacheIsTakenAgain)
{
    GameObject* root = Make("Root");
    AddPanel(root);
    GameObject* own = Make("Widget", root);
    WidgetProbe* probe = AddWidget(own);
    RunFrames(1);
    UIWidgetT* w = W(probe);
    GameObject* stray = Make("Stray");
    // The managed objects are taken while the stray one still lives, since they are made from the
    // native object. After the destruction they remain as references that aren't null but lead to
    // nothing.
    VexelEngine_GameObject_t* strayGo = Go(stray);
    VexelEngine_Transform_t* strayTrans = T(stray);
    DestroyObjectImmediate(stray);
    ASSERT_FALSE(Alive(strayGo));

    w->mGo = strayGo;
    // Cleared so that the flag shows whether MarkAsChanged got past its active check. If it relied
    // on the dead object in the cache, the flag would stay false.
    w->mChanged = false;
    Skarrow_UIWidget_MarkAsChanged(w, nullptr);
    EXPECT_TRUE(w->mChanged);
    EXPECT_EQ(w->mGo, Go(own));

    w->mGo = strayGo;
    EXPECT_TRUE(Skarrow_UIWidget_get_isVisible(w, nullptr));
    EXPECT_EQ(w->mGo, Go(own));

    // The move is measured on the widget's own transform.
    const float left = w->mOldV0.x;
    w->mTrans = strayTrans;
    SetLocalPos(probe, Vector3f(30, 0, 0));
    EXPECT_TRUE(Skarrow_UIWidget_UpdateTransform(w, Frame() + 10, nullptr));
    EXPECT_EQ(w->mTrans, T(own));
    EXPECT_NEAR(w->mOldV0.x - left, 30.0f, 1e-4f);
}

TEST_F(UIToolkitWidgets, PivotFractionsAndWholePixelResizing)
{
    const Vector2f center = Skarrow_PLIXMath_PivotFraction(Skarrow_UIWidget_Pivot_Center, nullptr);
    EXPECT_EQ(center.x, 0.5f);
    EXPECT_EQ(center.y, 0.5f);
    const Vector2f bottomRight = Skarrow_PLIXMath_PivotFraction(Skarrow_UIWidget_Pivot_BottomRight, nullptr);
    EXPECT_EQ(bottomRight.x, 1.0f);
    EXPECT_EQ(bottomRight.y, 0.0f);
    // Values on both sides of the nine pivots give (0, 0), the same fraction as the bottom-left
    // corner, and raise no error.
    for (int32_t outside : {9, -1})
    {
        const Vector2f none = Skarrow_PLIXMath_PivotFraction(outside, nullptr);
        EXPECT_EQ(none.x, 0.0f);
        EXPECT_EQ(none.y, 0.0f);
    }
    EXPECT_EQ(Skarrow_PLIXMath_PivotFromFraction(Vector2f(0.5f, 0.5f), nullptr), Skarrow_UIWidget_Pivot_Center);
    // A fraction needn't be exact: 0.3 and 0.7 both count as the middle, so the result is the
    // centre pivot.
    EXPECT_EQ(Skarrow_PLIXMath_PivotFromFraction(Vector2f(0.3f, 0.7f), nullptr), Skarrow_UIWidget_Pivot_Center);
    EXPECT_EQ(Skarrow_PLIXMath_PivotFromFraction(Vector2f(1.0f, 0.0f), nullptr), Skarrow_UIWidget_Pivot_BottomRight);

    WidgetProbe* probe = AddWidget(Make("Resized"));
    UIWidgetT* w = W(probe);
    // A centred widget grows by the same whole number of pixels on both sides. One extra pixel
    // can't be shared, so 101 leaves 100, while 102 adds one on each side and the position stays.
    Skarrow_PLIXMath_ResizeFromPivot_Skarrow_UIWidget_Skarrow_UIWidget_Pivot_Single_Single(
        w, Skarrow_UIWidget_Pivot_Center, 101, 101, nullptr);
    EXPECT_EQ(Skarrow_UIWidget_get_width(w, nullptr), 100);
    Skarrow_PLIXMath_ResizeFromPivot_Skarrow_UIWidget_Skarrow_UIWidget_Pivot_Single_Single(
        w, Skarrow_UIWidget_Pivot_Center, 102, 102, nullptr);
    EXPECT_EQ(Skarrow_UIWidget_get_width(w, nullptr), 102);
    EXPECT_EQ(Skarrow_UIWidget_get_height(w, nullptr), 102);
    ExpectNear3(LocalPos(probe), Vector3f(0, 0, 0), "centre stays");

    // Centred: one side unmoved makes the other move by an even amount.
    Skarrow_UIWidget_SetDimensions(w, 100, 100, nullptr);
    // The four amounts move the left, bottom, right and top edges. Moving only the right by 3 is
    // cut to 2: the width becomes 102 and the centre goes to 1, so the left edge is still at -50.
    Skarrow_PLIXMath_ExpandWidget_Skarrow_UIWidget_Single_Single_Single_Single(w, 0, 0, 3, 0, nullptr);
    EXPECT_EQ(Skarrow_UIWidget_get_width(w, nullptr), 102);
    EXPECT_EQ(LocalPos(probe).x, 1.0f);
    // With both sides moved outwards by 3 the total of 6 is even and nothing is cut: 102 becomes
    // 108.
    Skarrow_PLIXMath_ExpandWidget_Skarrow_UIWidget_Single_Single_Single_Single(w, -3, 0, 3, 0, nullptr);
    EXPECT_EQ(Skarrow_UIWidget_get_width(w, nullptr), 108);

    // Left pivot, 10 wide, shrunk by 20 from the left: the minimum 2 and the right edge stays at 10.
    Skarrow_UIWidget_set_rawPivot(w, Skarrow_UIWidget_Pivot_Left, nullptr);
    SetLocalPos(probe, Vector3f(0, 0, 0));
    Skarrow_UIWidget_SetDimensions(w, 10, 10, nullptr);
    Skarrow_PLIXMath_ExpandWidget_Skarrow_UIWidget_Single_Single_Single_Single(w, 20, 0, 0, 0, nullptr);
    EXPECT_EQ(Skarrow_UIWidget_get_width(w, nullptr), 2);
    EXPECT_EQ(LocalPos(probe).x, 8.0f);
}

TEST_F(UIToolkitWidgets, DepthsAreRenumberedAndBroughtForward)
{
    GameObject* root = Make("Root");
    auto* panel = AddPanel(root);
    std::vector<UIWidgetT*> others;
    // The gaps are deliberate. The subtree takes depths 1 and 2, and these must later be closed
    // when it is brought in front of the others.
    for (int32_t depth : {0, 3, 4, 5})
    {
        others.push_back(W(AddWidget(Make("Other", root))));
        Skarrow_UIWidget_set_depth(others.back(), depth, nullptr);
    }
    GameObject* subtree = Make("Subtree", root);
    UIWidgetT* one = W(AddWidget(Make("One", subtree)));
    UIWidgetT* two = W(AddWidget(Make("Two", subtree)));
    Skarrow_UIWidget_set_depth(one, 1, nullptr);
    Skarrow_UIWidget_set_depth(two, 2, nullptr);
    RunFrames(1);
    ASSERT_EQ(one->panel, R(panel));
    // The result tells what was moved: 2 for widgets, 1 when the subtree has a panel of its own,
    // as further down, and 0 for a null object.
    EXPECT_EQ(Skarrow_PLIXTools_AdjustDepth(Go(subtree), 1000, nullptr), 2);
    EXPECT_EQ(Skarrow_UIWidget_get_depth(one, nullptr), 1001);
    EXPECT_EQ(Skarrow_UIWidget_get_depth(two, nullptr), 1002);
    // Taken back so that the subtree sits between the others again, at 1 and 2. Bringing it
    // forward then has to reorder: the others go from 0, 3, 4, 5 to 0, 1, 2, 3 and the subtree
    // follows with 4 and 5.
    Skarrow_PLIXTools_AdjustDepth(Go(subtree), -1000, nullptr);
    Skarrow_PLIXTools_BringForward(Go(subtree), nullptr);
    for (size_t i = 0; i < others.size(); ++i)
        EXPECT_EQ(Skarrow_UIWidget_get_depth(others[i], nullptr), int32_t(i));
    EXPECT_EQ(Skarrow_UIWidget_get_depth(one, nullptr), 4);
    EXPECT_EQ(Skarrow_UIWidget_get_depth(two, nullptr), 5);

    // Panels: the subtree's own panel moves and the panel depths close their gaps.
    Skarrow_UIPanel_t* inner = AddPanel(subtree);
    RunFrames(1);
    EXPECT_EQ(Skarrow_PLIXTools_AdjustDepth(Go(subtree), 7, nullptr), 1);
    EXPECT_EQ(Skarrow_UIPanel_get_depth(inner, nullptr), 7);
    // The outer panel at 0 keeps its number, and the inner one closes the gap from 7 to 1.
    Skarrow_PLIXTools_NormalizePanelDepths(nullptr);
    EXPECT_EQ(Skarrow_UIPanel_get_depth(inner, nullptr), 1);
    EXPECT_EQ(Skarrow_UIPanel_get_depth(panel, nullptr), 0);
    EXPECT_EQ(Skarrow_PLIXTools_AdjustDepth(nullptr, 1, nullptr), 0);
}

TEST_F(UIToolkitWidgets, NormalizingAListKeepsSharedDepthsShared)
{
    const struct
    {
        // Numbering starts at 0 and goes up by one for each new depth, not for each widget: 3, 3,
        // 10, 25 becomes 0, 0, 1, 2.
        std::vector<int32_t> before, after;
    } cases[] = {{{-4, -4, 7}, {0, 0, 1}}, {{3, 3, 10, 25}, {0, 0, 1, 2}}, {{9}, {0}}};
    for (const auto& c : cases)
    {
        std::vector<UIWidgetT*> widgets;
        QorvArray* list = qorv::codegen::NewArray(GameClass("UIWidget"), int32_t(c.before.size()));
        for (size_t i = 0; i < c.before.size(); ++i)
        {
            // The widgets are also kept in creation order, and the results are read through this
            // list, so they match the expected values whatever order the managed array ends up in.
            widgets.push_back(W(AddWidget(Make("Listed"))));
            Skarrow_UIWidget_set_depth(widgets.back(), c.before[i], nullptr);
            qorv::codegen::ArrayElement<UIWidgetT*>(list, int32_t(i)) = widgets.back();
        }
        Skarrow_PLIXTools_NormalizeWidgetDepths_Skarrow_UIWidgetArray(list, nullptr);
        for (size_t i = 0; i < widgets.size(); ++i)
            EXPECT_EQ(Skarrow_UIWidget_get_depth(widgets[i], nullptr), c.after[i]) << i;
    }
}

TEST_F(UIToolkitWidgets, SetActiveBringsBackSubtreesAndFindsPanels)
{
    GameObject* root = Make("Root");
    auto* panel = AddPanel(root);
    RunFrames(1);
    GameObject* all = Make("AllOff", root);
    GameObject* a = Make("A", all);
    GameObject* b = Make("B", all);
    WidgetProbe* widget = AddWidget(Make("W", a));
    RunFrames(1);
    // The children are switched off one by one before the parent, so each is inactive in its own
    // right and wouldn't come back with the parent alone.
    a->SetActive(false);
    b->SetActive(false);
    all->SetActive(false);
    Skarrow_PLIXTools_SetActive_VexelEngine_GameObject_Boolean(Go(all), true, nullptr);
    EXPECT_TRUE(all->IsActive());
    EXPECT_TRUE(a->IsActive());
    EXPECT_TRUE(b->IsActive());
    // The widget has its panel straight after the call, with no frame run in between.
    EXPECT_EQ(W(widget)->panel, R(panel));

    // Here one child is still active in its own right, so the subtree has something to show and b
    // is left off. Above, where both were off, both were switched on.
    b->SetActive(false);
    all->SetActive(false);
    Skarrow_PLIXTools_SetActive_VexelEngine_GameObject_Boolean(Go(all), true, nullptr);
    EXPECT_TRUE(all->IsActive());
    EXPECT_TRUE(a->IsActive());
    EXPECT_FALSE(b->IsActive());
    Skarrow_PLIXTools_SetActive_VexelEngine_GameObject_Boolean(Go(all), false, nullptr);
    EXPECT_FALSE(all->IsActive());
    // Switching off touches the top object only. The child keeps its own active state and is
    // hidden through its parent.
    EXPECT_TRUE(a->IsSelfActive());
}
TEST_F(UIToolkitWidgets, WidgetBoundsStopAtClippingPanels)
{
    GameObject* content = Make("Content");
    GameObject* clipped = Make("Clipped", content);
    WidgetProbe* inside = AddWidget(Make("Inside", clipped));
    SetLocalPos(inside, Vector3f(500, 0, 0));
    Skarrow_UIPanel_t* clip = AddPanel(clipped);
    Skarrow_UIPanel_set_clipping(clip, Skarrow_UIPanel_Clipping_SoftClip, nullptr);
    // The region is a centre and a size, so it spans -20 to 20 across and -10 to 10 upwards. The
    // widget at 500 lies far outside it.
    Skarrow_UIPanel_set_baseClipRegion(clip, Vector4f(0, 0, 40, 20), nullptr);
    // A clipping panel stands for its subtree with its own region.
    const AABB none =
        Skarrow_PLIXMath_LocalWidgetBounds_VexelEngine_Transform(T(content), nullptr);
    EXPECT_EQ(none.GetExtent().x, 20.0f);
    EXPECT_EQ(none.GetCenter().x, 0.0f);

    // On the content itself the panel is not looked at: the widget below counts.
    const AABB own = Skarrow_PLIXMath_LocalWidgetBounds_VexelEngine_Transform(T(clipped), nullptr);
    EXPECT_EQ(own.GetCenter().x, 500.0f);
    EXPECT_EQ(own.GetExtent().x, 50.0f);

    WidgetProbe* beside = AddWidget(Make("Beside", content));
    SetLocalPos(beside, Vector3f(-100, 0, 0));
    const AABB both = Skarrow_PLIXMath_LocalWidgetBounds_VexelEngine_Transform(T(content), nullptr);
    // The widget beside spans -150 to -50 and the clip region -20 to 20. Together they reach from
    // -150 to 20, with the middle at -65. The height comes from the widget, whose half height of
    // 50 exceeds the region's 10.
    EXPECT_EQ(both.GetCenter().x, -65.0f);
    EXPECT_EQ(both.GetExtent().y, 50.0f);
    // The world bounds take no notice of clipping: the widget at 500 counts with its right edge at
    // 550.
    const AABB world = Skarrow_PLIXMath_WorldWidgetBounds(T(content), nullptr);
    EXPECT_EQ(world.GetMin().x, -150.0f);
    EXPECT_EQ(world.GetMax().x, 550.0f);
    // With no widgets below, or with no transform at all, the result is a box of zero size and not
    // an error.
    const AABB empty = Skarrow_PLIXMath_WorldWidgetBounds(T(Make("Empty")), nullptr);
    EXPECT_EQ(empty.GetExtent().x, 0.0f);
    EXPECT_EQ(Skarrow_PLIXMath_LocalWidgetBounds_VexelEngine_Transform(nullptr, nullptr).GetExtent().x, 0.0f);
}
TEST_F(UIToolkitWidgets, PixelPerfectSubtreesAndRaycastDepths)
{
    GameObject* root = Make("Root");
    auto* panel = AddPanel(root);
    Skarrow_UIPanel_set_depth(panel, 2, nullptr);
    GameObject* holder = Make("Holder", root);
    WidgetProbe* widget = AddWidget(Make("Widget", holder));
    // Positions go to the nearest whole number and halves to the even one: 2.5 gives 2, -3.5 gives
    // -4 and 7.49 gives 7. A widget's scale is reduced to its sign, so -3 becomes -1.
    SetLocalPos(widget, Vector3f(2.5f, -3.5f, 7.49f));
    VexelEngine_Transform_set_localScale(T(widget), Vector3f(-3, 2, 5), nullptr);
    GameObject* plain = Make("Plain", holder);
    SetLocalPos(T(plain), Vector3f(0.5f, 1.5f, -0.5f));
    // An object without a widget keeps its scale, rounded in the same way: 1.5 and 2.5 both become
    // 2.
    VexelEngine_Transform_set_localScale(T(plain), Vector3f(1.5f, 2.5f, 1), nullptr);
    Skarrow_PLIXTools_MakePixelPerfect(T(holder), nullptr);
    ExpectNear3(LocalPos(widget), Vector3f(2, -4, 7), "widget position");
    ExpectNear3(VexelEngine_Transform_get_localScale(T(widget), nullptr), Vector3f(-1, 1, 1), "widget scale");
    ExpectNear3(LocalPos(T(plain)), Vector3f(0, 2, 0), "plain position");
    ExpectNear3(VexelEngine_Transform_get_localScale(T(plain), nullptr), Vector3f(2, 2, 1), "plain scale");

    RunFrames(1);
    Skarrow_UIWidget_set_depth(W(widget), 4, nullptr);
    // The panel's depth counts in thousands: 2 * 1000 + 4 = 2004. The frame before this let the
    // widget join the panel. Where there is no widget the result is 0.
    EXPECT_EQ(Skarrow_PLIXTools_CalculateRaycastDepth(Go(holder), nullptr), 2004);
    EXPECT_EQ(Skarrow_PLIXTools_CalculateRaycastDepth(Go(plain), nullptr), 0);

    // Widgets on children with colliders do not count when asked; the object's own always do.
    GameObject* button = CreateGameObject("Button", "Transform", "BoxCollider", nullptr);
    SetParent(*button->GetTransform(), holder->GetTransform(), kSetParentKeepLocal);
    Skarrow_UIWidget_set_depth(W(AddWidget(button)), 9, nullptr);
    // With the flag set, the button's 9 is passed over and the other widget's 4 gives 5; without
    // it the 9 counts and gives 10. Asked about the button itself, the 9 counts in spite of the
    // flag.
    EXPECT_EQ(Skarrow_PLIXTools_CalculateNextDepth_VexelEngine_GameObject_Boolean(Go(holder), true, nullptr), 5);
    EXPECT_EQ(Skarrow_PLIXTools_CalculateNextDepth_VexelEngine_GameObject_Boolean(Go(holder), false, nullptr), 10);
    EXPECT_EQ(Skarrow_PLIXTools_CalculateNextDepth_VexelEngine_GameObject_Boolean(Go(button), true, nullptr), 10);
}
} // namespace
