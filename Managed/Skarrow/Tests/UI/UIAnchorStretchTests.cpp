// The UI toolkit's nine-point anchor and stretch in the running engine (Managed/Skarrow/UI/
// UIAnchor.decl, UIStretch.decl) on a 1024 x 768 screen: against container widgets, an unclipped
// panel under a UI root, and a camera's pixel rectangle.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Skarrow/UIAnchor.h"
#include "Skarrow/UIAtlas.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIRoot.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIStretch.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"

namespace SkarrowUIAnchorStretchTests
{
using Stretch = Skarrow_UIStretch_t;
using Anchor = Skarrow_UIAnchor_t;

// The tests share one pattern: build a small object tree, add the script, set its fields, run
// frames, then read the transform or widget back. The helpers turn engine objects into the script
// wrappers that the generated calls take.
class UIToolkitAnchorStretch : public SkarrowUIScreenTest
{
protected:
    static VexelEngine_Transform_t* T(GameObject* go) { return Managed<VexelEngine_Transform_t>(go->GetTransform()); }
    static VexelEngine_GameObject_t* Go(GameObject* go) { return Managed<VexelEngine_GameObject_t>(go); }
    // The cast is unchecked, so C has to be a script type derived from Behaviour. The tests use
    // the flag to see whether a component has switched itself off after its work.
    template <class C> static bool Enabled(C* c)
    {
        return VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(c), nullptr);
    }
    // A centred widget of that size on the object.
    static Skarrow_UIWidget_t* Sized(GameObject* go, int32_t w, int32_t h)
    {
        // ProbeWidget is a class of the test assembly that is used through the UIWidget type.
        // WidgetOn asks for UIWidget and still finds it, because the component lookup accepts
        // derived classes.
        auto* widget = AddScript<Skarrow_UIWidget_t>(go, TestClass("ProbeWidget"));
        Skarrow_UIWidget_SetDimensions(widget, w, h, nullptr);
        return widget;
    }
    static Skarrow_UIWidget_t* WidgetOn(GameObject* go)
    {
        return SkarrowUI::ComponentOf<Skarrow_UIWidget_t>(T(go), GameClass("UIWidget"));
    }
    static VexelEngine_Camera_t* NewCamera()
    {
        GameObject* go = CreateGameObject("StretchCamera", "Transform", "Camera", nullptr);
        // Camera is an engine class, so it is looked up by assembly, namespace and name and not
        // through GameClass, which serves the game's own classes.
        return SkarrowUI::ComponentOf<VexelEngine_Camera_t>(
            T(go), Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Camera"));
    }
    // Calls the resize hook directly; the screen itself keeps its size. The hook is null while
    // nobody has subscribed, hence the check. Subscribers run inside this call, so results can be
    // read without another frame.
    static void ScreenResized()
    {
        if (auto* hook = Skarrow_UICamera_Statics(GameClass("UICamera"))->onScreenResize)
            Skarrow_UICamera_OnScreenResize_Invoke(hook, nullptr);
    }
};

TEST_F(UIToolkitAnchorStretch, StretchStylesSizeTheWidgetOrTheScale)
{
    struct Case
    {
        const char* what;
        int32_t style;
        // The relative size is a share of the container: 0.5 of the 1024 pixel wide camera gives
        // 512. The initial size matters to the two ratio styles. For 4:3 in 1600 x 900 the factors
        // are 1600 / 4 = 400 and 900 / 3 = 300; filling takes the larger, 1600 x 1200, and fitting
        // the smaller, 1200 x 900.
        Vector2f relative;
        Vector2f initial;
        // The container's widget size; 0 x 0 stretches to the camera's pixel rectangle.
        int32_t containerW, containerH;
        // The stretched object's own widget; 0 x 0 for none (the scale takes the size).
        int32_t ownW, ownH;
        // The expected widget size where the object has a widget of its own, otherwise the
        // expected local scale. Based on height, both values come from the container's 400: 0.5 *
        // 400 = 200 and 0.25 * 400 = 100.
        float wantX, wantY;
    };
    const Case cases[] = {
        {"both, half width, camera", Skarrow_UIStretch_Style_Both, {0.5f, 1.0f}, {1, 1}, 0, 0, 10, 20, 512, 768},
        {"fill keeping 4:3 on 16:9", Skarrow_UIStretch_Style_FillKeepingRatio, {1, 1}, {4, 3}, 1600, 900, 0, 0, 1600,
         1200},
        {"fit keeping 4:3 on 16:9", Skarrow_UIStretch_Style_FitInternalKeepingRatio, {1, 1}, {4, 3}, 1600, 900, 0, 0,
         1200, 900},
        {"horizontal keeps the height", Skarrow_UIStretch_Style_Horizontal, {1, 1}, {1, 1}, 300, 400, 10, 20, 300, 20},
        {"vertical keeps the width", Skarrow_UIStretch_Style_Vertical, {1, 1}, {1, 1}, 300, 400, 10, 20, 10, 400},
        {"based on height", Skarrow_UIStretch_Style_BasedOnHeight, {0.5f, 0.25f}, {1, 1}, 300, 400, 0, 0, 200, 100},
    };
    for (const Case& c : cases)
    {
        // Each case gets a tree of its own. Those of earlier cases stay in the scene, but their
        // stretch has already switched itself off.
        GameObject* holder = Make("Holder");
        GameObject* target = Make("Stretched", holder);
        if (c.ownW > 0)
            Sized(target, c.ownW, c.ownH);
        auto* stretch = AddScript<Stretch>(target, GameClass("UIStretch"));
        // The fields are set after the component is added but before the first frame runs, so its
        // first update already sees them.
        stretch->style = c.style;
        stretch->relativeSize = c.relative;
        stretch->initialSize = c.initial;
        if (c.containerW > 0)
        {
            GameObject* container = Make("Container", holder);
            Sized(container, c.containerW, c.containerH);
            stretch->container = Go(container);
        }
        else
            stretch->uiCamera = NewCamera();
        RunFrames(1);
        const Vector3f scale = VexelEngine_Transform_get_localScale(T(target), nullptr);
        if (c.ownW > 0)
        {
            EXPECT_EQ(Skarrow_UIWidget_get_width(WidgetOn(target), nullptr), int32_t(c.wantX)) << c.what;
            EXPECT_EQ(Skarrow_UIWidget_get_height(WidgetOn(target), nullptr), int32_t(c.wantY)) << c.what;
            // With a widget the size goes into its dimensions and the scale must stay at 1,
            // otherwise the stretch would count twice on screen.
            EXPECT_FLOAT_EQ(scale.x, 1.0f) << c.what;
        }
        else
        {
            EXPECT_FLOAT_EQ(scale.x, c.wantX) << c.what;
            EXPECT_FLOAT_EQ(scale.y, c.wantY) << c.what;
            EXPECT_FLOAT_EQ(scale.z, 1.0f) << c.what;
        }
        // By default a stretch works once and then disables itself.
        EXPECT_FALSE(Enabled(stretch)) << c.what;
    }
}

TEST_F(UIToolkitAnchorStretch, StretchPaddingOfASpriteCountsInAtlasPixelsAndAScreenChangeStretchesOnceMore)
{
    GameObject* holder = Make("Holder");
    GameObject* container = Make("Container", holder);
    Skarrow_UIWidget_t* box = Sized(container, 300, 100);
    GameObject* target = Make("Sprite", holder);
    auto* atlas = AddScript<Skarrow_UIAtlas_t>(Make("Atlas"), GameClass("UIAtlas"));
    // One atlas pixel counts as 2 units here. The padding of 10 atlas pixels therefore takes 20
    // units off the container's width, and 300 becomes 280.
    Skarrow_UIAtlas_set_pixelSize(atlas, 2.0f, nullptr);
    auto* sprite = AddScript<Skarrow_UISprite_t>(target, GameClass("UISprite"));
    Skarrow_UISprite_set_atlas(sprite, atlas, nullptr);
    auto* stretch = AddScript<Stretch>(target, GameClass("UIStretch"));
    stretch->style = Skarrow_UIStretch_Style_Horizontal;
    stretch->borderPadding = Vector2f(10.0f, 0.0f);
    stretch->container = Go(container);
    RunFrames(1);
    // A sprite is a widget, so the width is read through the base type.
    auto* asWidget = reinterpret_cast<Skarrow_UIWidget_t*>(sprite);
    EXPECT_EQ(Skarrow_UIWidget_get_width(asWidget, nullptr), 280);
    ASSERT_FALSE(Enabled(stretch));

    // The container grows only after the stretch has switched itself off. A further frame must
    // leave the sprite at 280; the resize hook then brings it to 500 - 20 = 480.
    Skarrow_UIWidget_set_width(box, 500, nullptr);
    RunFrames(1);
    EXPECT_EQ(Skarrow_UIWidget_get_width(asWidget, nullptr), 280);
    ScreenResized();
    EXPECT_EQ(Skarrow_UIWidget_get_width(asWidget, nullptr), 480);
    // The hook stretches once and does not switch the component back on.
    EXPECT_FALSE(Enabled(stretch));
}

TEST_F(UIToolkitAnchorStretch, AnAnchorWithoutContainerOrCameraNeverMoves)
{
    // The anchor looks for a camera that draws its object's layer. A layer that no camera draws
    // makes that search fail, and a negative result means there is none to use.
    const int32_t layer = LayerNoCameraDraws();
    ASSERT_GE(layer, 0);
    GameObject* go = Make("Anchored");
    // The layer is set before the anchor is added, so that its first search for a camera already
    // uses it.
    VexelEngine_GameObject_set_layer_Wrapper(Go(go), layer, nullptr);
    VexelEngine_Transform_set_position(T(go), Vector3f(5.0f, 6.0f, 0.0f), nullptr);
    auto* anchor = AddScript<Anchor>(go, GameClass("UIAnchor"));
    RunFrames(2);
    EXPECT_EQ(anchor->uiCamera, nullptr);
    const Vector3f p = VexelEngine_Transform_get_position(T(go), nullptr);
    EXPECT_FLOAT_EQ(p.x, 5.0f);
    EXPECT_FLOAT_EQ(p.y, 6.0f);
}

TEST_F(UIToolkitAnchorStretch, AnAnchorOnAContainerWidgetTakesSideAndOffsets)
{
    struct Case
    {
        const char* what;
        int32_t side;
        // A share of the container's size, added to the chosen side. The widget reaches from -100
        // to 100 and from -50 to 50, so top right with -0.1 is 100 - 0.1 * 200 = 80, and the
        // centre with 0.5 upwards is 0.5 * 100 = 50.
        Vector2f relative;
        // Added as plain units after the relative part: bottom left with 3 and 4 gives -100 + 3 =
        // -97 and -50 + 4 = -46.
        Vector2f pixels;
        float x, y;
    };
    // A 200 x 100 widget centred at the holder's origin.
    const Case cases[] = {
        {"top right, a tenth to the left", Skarrow_UIAnchor_Side_TopRight, {-0.1f, 0.0f}, {0, 0}, 80, 50},
        {"bottom left with pixels", Skarrow_UIAnchor_Side_BottomLeft, {0, 0}, {3, 4}, -97, -46},
        {"centre", Skarrow_UIAnchor_Side_Center, {0, 0.5f}, {0, 0}, 0, 50},
        {"bottom", Skarrow_UIAnchor_Side_Bottom, {0, 0}, {0, 0}, 0, -50},
    };
    for (const Case& c : cases)
    {
        GameObject* holder = Make("Holder");
        // The holder stands away from the origin, so world and local positions differ. An anchor
        // that wrote world numbers into the local position would be off by 10 and 20.
        VexelEngine_Transform_set_position(T(holder), Vector3f(10.0f, 20.0f, 0.0f), nullptr);
        GameObject* container = Make("Container", holder);
        Sized(container, 200, 100);
        GameObject* go = Make("Anchored", holder);
        auto* anchor = AddScript<Anchor>(go, GameClass("UIAnchor"));
        anchor->container = Go(container);
        anchor->side = c.side;
        anchor->relativeOffset = c.relative;
        anchor->pixelOffset = c.pixels;
        RunFrames(1);
        const Vector3f p = VexelEngine_Transform_get_localPosition(T(go), nullptr);
        EXPECT_FLOAT_EQ(p.x, c.x) << c.what;
        EXPECT_FLOAT_EQ(p.y, c.y) << c.what;
        EXPECT_FALSE(Enabled(anchor)) << c.what;
    }
}

TEST_F(UIToolkitAnchorStretch, AnUnclippedPanelUnderARootStandsForTheScreenInRootUnits)
{
    GameObject* rootGo = Make("Root");
    auto* root = AddScript<Skarrow_UIRoot_t>(rootGo, GameClass("UIRoot"));
    root->scalingStyle = Skarrow_UIRoot_Scaling_Constrained;
    // Twice the 768 pixels of the screen height, so one pixel is two root units and the screen
    // measures 2048 x 1536 of them.
    root->contentHeight = 1536;
    root->fitHeight = true;
    root->fitWidth = false;
    // Checked first because the positions below rest on this height; with another value they would
    // fail for a reason outside the anchor.
    ASSERT_EQ(Skarrow_UIRoot_get_activeHeight(root, nullptr), 1536);
    GameObject* panelGo = Make("Panel", rootGo);
    AddScript<Skarrow_UIRect_t>(panelGo, GameClass("UIPanel"));
    GameObject* go = Make("Anchored", panelGo);
    auto* anchor = AddScript<Anchor>(go, GameClass("UIAnchor"));
    anchor->container = Go(panelGo);
    anchor->side = Skarrow_UIAnchor_Side_TopRight;
    RunFrames(1);
    const Vector3f p = VexelEngine_Transform_get_localPosition(T(go), nullptr);
    // Half of 2048 and half of 1536, measured from the panel's centre. The panel clips nothing and
    // has no size of its own to offer, so the whole screen takes its place.
    EXPECT_NEAR(p.x, 1024.0f, 0.05f);
    EXPECT_NEAR(p.y, 768.0f, 0.05f);
    // The anchor has already done its one run, so the new side has no effect until the resize hook
    // is called.
    anchor->side = Skarrow_UIAnchor_Side_BottomLeft;
    ScreenResized();
    const Vector3f q = VexelEngine_Transform_get_localPosition(T(go), nullptr);
    EXPECT_NEAR(q.x, -1024.0f, 0.05f);
    EXPECT_NEAR(q.y, -768.0f, 0.05f);
}

TEST_F(UIToolkitAnchorStretch, AnAnchorWaitsForItsPlayingAnimation)
{
    GameObject* holder = Make("Holder");
    GameObject* container = Make("Container", holder);
    Sized(container, 200, 100);
    GameObject* go = Make("Anchored", holder);
    // A mark away from the anchor's target of (0, 0), the centre of the container, so any move by
    // the anchor shows.
    VexelEngine_Transform_set_localPosition(T(go), Vector3f(7.0f, 7.0f, 0.0f), nullptr);
    auto* animation = static_cast<Animation*>(AddComponentUnchecked(*go, ClassID::Animation));
    // Without this the component could start the clip by itself; the test wants it to begin with
    // the Play call below.
    animation->m_PlayAutomatically = false;
    auto* clip = static_cast<AnimationClip*>(
        Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    clip->SetName("Grow");
    clip->m_Legacy = true;
    // The clip has to keep playing without disturbing what is measured. Its two equal keys 100
    // seconds apart outlast the few frames run here, and it drives the scale alone, so the
    // position stays free to show a move by the anchor.
    Vector3Curve curve;
    curve.path = "";
    curve.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(1.0f, 1.0f, 1.0f)));
    curve.curve.AddKey(KeyframeTpl<Vector3f>(100.0f, Vector3f(1.0f, 1.0f, 1.0f)));
    clip->m_ScaleCurves.push_back(curve);
    // Called once the curves are complete, so that whatever uses the clip sees its final content.
    clip->NotifyUsers();
    animation->m_Animations.push_back(PPtr<AnimationClip>(clip->GetInstanceID()));
    animation->m_Animation = PPtr<AnimationClip>(clip->GetInstanceID());
    auto* anchor = AddScript<Anchor>(go, GameClass("UIAnchor"));
    anchor->container = Go(container);
    // The anchor stays enabled after placing the object, unlike in the tests above, where it
    // switches itself off.
    anchor->runOnlyOnce = false;
    ASSERT_TRUE(animation->Play("Grow"));
    RunFrames(2);
    Vector3f p = VexelEngine_Transform_get_localPosition(T(go), nullptr);
    EXPECT_FLOAT_EQ(p.x, 7.0f);
    // Once nothing plays any more, a single frame is enough for the anchor to place the object.
    animation->Stop();
    RunFrames(1);
    p = VexelEngine_Transform_get_localPosition(T(go), nullptr);
    EXPECT_FLOAT_EQ(p.x, 0.0f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
    EXPECT_TRUE(Enabled(anchor));
}
} // namespace SkarrowUIAnchorStretchTests
