// The GUI layer's hit test over test GUI elements: the viewport check before any element, the
// position scaled to the whole screen, the camera's layers without layer 2, the deepest element
// winning and the lower instance id on equal depth, and the pending registry changes; the drawing
// of the elements by depth on the layers a camera sees, from the camera's render.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Transform/TransformOperations.h"

namespace
{
// Puts bare layers and elements into a live camera scene without loading assets. Elements made
// here are already applied to the registry, so a test can hit or draw them straight away.
class GUILayerTest : public CameraTest
{
protected:
    // A GUI layer on a woken camera's game object.
    GUILayer& LayerOf(Camera& camera)
    {
        auto* layer = static_cast<GUILayer*>(
            Object::Produce(GUILayer::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        // The layer has to sit on the camera's own game object: the hit test takes its viewport
        // and culling mask from the camera beside it, and finds nothing without one.
        camera.GetGameObjectPtr()->AddComponentNoNotify(*layer);
        layer->AwakeFromLoad(kAwakeFromLoadActivation);
        return *layer;
    }
    // An enabled element on an active game object of that layer at that depth, registered.
    TestGUIElement& Element(const Rectf& screenRect, float depth = 0.0f, uint32_t layer = 0)
    {
        auto* gameObject = static_cast<GameObject*>(
            Object::Produce(GameObject::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        auto* transform = static_cast<Transform*>(
            Object::Produce(Transform::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        gameObject->AddComponentNoNotify(*transform);
        // The game object has no parent, so this local z is also its world z, the depth by which
        // elements are compared for hits and for drawing.
        SetLocalPosition(*transform, Vector3f(0.0f, 0.0f, depth));
        auto* element = static_cast<TestGUIElement*>(
            Object::Produce(TestGUIElement::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        element->screenRect = screenRect;
        gameObject->AddComponentNoNotify(*element);
        gameObject->SetLayer(layer);
        gameObject->Activate();
        element->AwakeFromLoad(kAwakeFromLoadActivation);
        // Waking the element only queues its registration. Applying here also flushes every other
        // queued change, so a test that wants a change to stay pending must make it after its last
        // call of this helper.
        ApplyPendingGUIElementChanges();
        return *element;
    }
};

TEST_F(GUILayerTest, APositionOutsideTheViewportFindsNothing)
{
    Camera* camera = AddedCamera();
    camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.5f, 1.0f));
    GUILayer& layer = LayerOf(*camera);
    // Covers -10000 to 10000 on both axes, so a miss can come only from the viewport check. On the
    // 1000 x 500 screen the camera's half ends at x = 500, which puts 600 outside it, and y = -1
    // lies below it.
    TestGUIElement& everywhere = Element(Rectf(-10000.0f, -10000.0f, 20000.0f, 20000.0f));
    EXPECT_EQ(layer.HitTest(Vector2f(600.0f, 100.0f)), nullptr) << "right of the camera's half";
    EXPECT_EQ(layer.HitTest(Vector2f(100.0f, -1.0f)), nullptr);
    EXPECT_EQ(layer.HitTest(Vector2f(100.0f, 100.0f)), &everywhere);
}

TEST_F(GUILayerTest, ThePositionIsScaledFromTheViewportToTheWholeScreen)
{
    Camera* camera = AddedCamera();
    camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.5f, 1.0f));
    GUILayer& layer = LayerOf(*camera);
    // (100, 100) is (0.2, 0.2) of the camera's left half: (200, 100) on the 1000 x 500 screen.
    TestGUIElement& element = Element(Rectf(150.0f, 50.0f, 100.0f, 100.0f));
    // 100 / 500 = 0.2 on both axes, which is (200, 100) on the screen, inside 150 to 250 by 50 to
    // 150. Unscaled, x = 100 would miss the rectangle.
    EXPECT_EQ(layer.HitTest(Vector2f(100.0f, 100.0f)), &element);
    EXPECT_EQ(layer.HitTest(Vector2f(50.0f, 100.0f)), nullptr) << "(100, 100) on the screen: left of it";
    // The rectangle is changed on the registered element with no new registration, since the hit
    // test asks the element for it at each call.
    element.screenRect = Rectf(200.0f, 100.0f, 1.0f, 1.0f);
    EXPECT_EQ(layer.HitTest(Vector2f(100.0f, 100.0f)), &element) << "the rectangle holds its low edges";
    // Spans 199 to 200 and 99 to 100, so the scaled point (200, 100) lies exactly on both high
    // edges. Half-open rectangles keep two adjoining elements from both claiming the shared edge.
    element.screenRect = Rectf(199.0f, 99.0f, 1.0f, 1.0f);
    EXPECT_EQ(layer.HitTest(Vector2f(100.0f, 100.0f)), nullptr) << "but not its high ones";
}

TEST_F(GUILayerTest, TheDeepestElementOnTheCamerasLayersWins)
{
    Camera* camera = AddedCamera();
    GUILayer& layer = LayerOf(*camera);
    const Rectf all(0.0f, 0.0f, 1000.0f, 500.0f);
    TestGUIElement& first = Element(all, 1.0f);
    TestGUIElement& second = Element(all, 1.0f);
    // Nothing here relies on ids growing in creation order, so the expected winner is worked out
    // from the ids themselves.
    TestGUIElement* lower = first.GetInstanceID() < second.GetInstanceID() ? &first : &second;
    EXPECT_EQ(layer.HitTest(Vector2f(10.0f, 10.0f)), lower) << "equal depth: the lower instance id";
    TestGUIElement& deep = Element(all, 3.0f);
    EXPECT_EQ(layer.HitTest(Vector2f(10.0f, 10.0f)), &deep);
    // At depth 9 this element would beat the one at depth 3 if its layer took part, so the
    // unchanged result shows the layer is left out before depths are compared.
    Element(all, 9.0f, 2);
    EXPECT_EQ(layer.HitTest(Vector2f(10.0f, 10.0f)), &deep) << "layer 2 never takes hits";
    Element(all, 8.0f, 5);
    camera->SetCullingMask(~(1u << 5));
    EXPECT_EQ(layer.HitTest(Vector2f(10.0f, 10.0f)), &deep) << "a layer the camera does not see";
    // With every bit set again the element at depth 8 on layer 5 counts and beats depth 3, which
    // shows that the mask alone had hidden it.
    camera->SetCullingMask(~0u);
    EXPECT_NE(layer.HitTest(Vector2f(10.0f, 10.0f)), &deep);
}

TEST_F(GUILayerTest, ChangesWaitUntilTheyAreAppliedAndDeadElementsAreSkipped)
{
    Camera* camera = AddedCamera();
    GUILayer& layer = LayerOf(*camera);
    TestGUIElement& element = Element(Rectf(0.0f, 0.0f, 1000.0f, 500.0f));
    // Disabling queues a removal and leaves the registry entry in place. The hit test does not
    // apply the queue itself, so the disabled element is still found until the explicit call
    // below.
    element.SetEnabled(false);
    EXPECT_EQ(layer.HitTest(Vector2f(10.0f, 10.0f)), &element) << "the removal is pending";
    ApplyPendingGUIElementChanges();
    EXPECT_EQ(layer.HitTest(Vector2f(10.0f, 10.0f)), nullptr);
    element.SetEnabled(true);
    ApplyPendingGUIElementChanges();
    ASSERT_EQ(layer.HitTest(Vector2f(10.0f, 10.0f)), &element);
    // Destroyed while its removal waits: the hit test skips the entry it no longer resolves.
    DestroyObjectImmediate(element.GetGameObjectPtr());
    EXPECT_EQ(layer.HitTest(Vector2f(10.0f, 10.0f)), nullptr);
    // The destroyed element's removal is still queued. Applying it here keeps it from being
    // carried into the next test, as the queue is not owned by the fixture.
    ApplyPendingGUIElementChanges();
}

// Drawn elements by name, with the camera rectangle each was given.
std::vector<std::string>& DrawnElements()
{
    // Shared by the hooks and the test bodies, and it lives as long as the process, so the fixture
    // empties it both before and after each test.
    static std::vector<std::string> s_Drawn;
    return s_Drawn;
}

// Replaces the engine's device with a recording one and each element's drawing with a hook that
// notes what was drawn, so draw order can be compared as a list of strings.
class GUILayerDrawTest : public GUILayerTest
{
protected:
    void SetUp() override
    {
        GUILayerTest::SetUp();
        m_Service = std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, &m_Device);
        DrawnElements().clear();
        // Notes the name and the whole-number width of the rectangle passed in, so a width of
        // 640.0 gives "back 640". Tests that need to watch more replace this hook with their own.
        TestGUIElement::RenderHook() = [](TestGUIElement& element, const Rectf& rect)
        {
            DrawnElements().push_back(element.GetGameObjectPtr()->GetName() + std::string(" ") +
                                      std::to_string(int(rect.width)));
        };
    }
    void TearDown() override
    {
        // Some tests install hooks that capture their locals by reference. Those locals are gone
        // by now, so the hook must be dropped before anything else could draw an element.
        TestGUIElement::RenderHook() = nullptr;
        DrawnElements().clear();
        m_Service.reset();
        GUILayerTest::TearDown();
    }
    TestGUIElement& Named(const char* name, float depth, uint32_t layer = 0)
    {
        // The element's own rectangle is 10 wide, so a recorded width of 640 or 1000 can only be
        // the camera rectangle handed to the draw.
        TestGUIElement& element = Element(Rectf(0.0f, 0.0f, 10.0f, 10.0f), depth, layer);
        element.GetGameObjectPtr()->SetName(name);
        return element;
    }
    // Declared before the service scope that points at it, so it is destroyed after that scope.
    RecordingGfxDevice m_Device;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Service;
};

TEST_F(GUILayerDrawTest, ElementsDrawByDepthOnTheLayersOfTheMaskWithSRGBWritesOff)
{
    Camera* camera = AddedCamera();
    GUILayer& layer = LayerOf(*camera);
    Named("middle", 2.0f);
    Named("front", 5.0f);
    Named("back", -1.0f);
    Named("hidden", 0.0f, 5);
    // Turned on beforehand so that both the switch to off during drawing and the return to on
    // afterwards can be seen.
    m_Device.SetSRGBWrite(true);
    // Starts true and is combined with the device state at each draw, so it stays true if the hook
    // never runs and the check below then fails.
    bool writesDuringDraw = true;
    TestGUIElement::RenderHook() = [&](TestGUIElement& element, const Rectf& rect)
    {
        writesDuringDraw = writesDuringDraw && m_Device.GetSRGBWrite();
        DrawnElements().push_back(element.GetGameObjectPtr()->GetName() + std::string(" ") +
                                  std::to_string(int(rect.width)));
    };
    // The mask has all bits but 5, which drops "hidden". The others go by ascending depth, -1, 2,
    // 5, so the deepest is drawn last and ends up on top, matching the element that wins a hit
    // test.
    RenderGUIElements(layer, Rectf(0.0f, 0.0f, 640.0f, 480.0f), ~(1u << 5), GetGlobalShaderState());
    EXPECT_EQ(DrawnElements(), (std::vector<std::string>{"back 640", "middle 640", "front 640"}));
    EXPECT_FALSE(writesDuringDraw);
    EXPECT_TRUE(m_Device.GetSRGBWrite()) << "restored";
}

// Additions wait in the pending list until the next drawing applies them; an element that an
// earlier one destroys while drawing is not drawn.
TEST_F(GUILayerDrawTest, PendingChangesApplyAndDestroyedElementsAreSkipped)
{
    Camera* camera = AddedCamera();
    GUILayer& layer = LayerOf(*camera);
    Named("first", 0.0f);
    // Kept as an id because the object dies during the draw. Looking the id up gives null once it
    // is gone, where a stored pointer would dangle.
    const int32_t doomedID = Named("doomed", 1.0f).GetInstanceID();
    TestGUIElement& late = Named("late", 2.0f);
    // The helper has already registered this element, so it is first removed for real. Enabling it
    // afterwards then leaves a true addition in the queue.
    late.SetEnabled(false);
    ApplyPendingGUIElementChanges();
    late.SetEnabled(true); // a pending addition
    // "first" at depth 0 draws before "doomed" at depth 1, so the destruction happens while the
    // draw loop is under way and still has "doomed" ahead of it.
    TestGUIElement::RenderHook() = [&](TestGUIElement& element, const Rectf&)
    {
        DrawnElements().push_back(element.GetGameObjectPtr()->GetName());
        if (DrawnElements().back() == "first")
            if (Object* doomed = Object::IDToPointer(doomedID))
                DestroyObjectImmediate(static_cast<TestGUIElement*>(doomed)->GetGameObjectPtr());
    };
    // No explicit apply comes before this call, so "late" can appear in the result only if the
    // drawing applies the queue itself.
    RenderGUIElements(layer, camera->GetPixelRect(), ~0u, GetGlobalShaderState());
    EXPECT_EQ(DrawnElements(), (std::vector<std::string>{"first", "late"}));
}

// The camera's render draws its layer's elements while the layer is enabled.
TEST_F(GUILayerDrawTest, TheCameraDrawsItsEnabledLayer)
{
    Camera* camera = AddedCamera();
    GUILayer& layer = LayerOf(*camera);
    Named("overlay", 0.0f);
    // Each call culls into fresh results before rendering, so no visibility data is carried from
    // one render to the next.
    auto render = [&]
    {
        CullResults results;
        camera->Cull(results);
        camera->Render(results, 0);
    };
    render();
    EXPECT_EQ(DrawnElements(), (std::vector<std::string>{"overlay 1000"}));
    layer.SetEnabled(false);
    render();
    // The list was not cleared after the first render, so a size still at 1 means the second
    // render added nothing.
    EXPECT_EQ(DrawnElements().size(), 1u) << "a disabled layer draws nothing";
    layer.SetEnabled(true);
    DrawnElements().clear();
    CullResults results;
    camera->Cull(results);
    // The layer is enabled again and the list is empty, which leaves the flag as the one reason
    // for nothing being drawn.
    camera->Render(results, kRenderFlagNoNotifications);
    EXPECT_TRUE(DrawnElements().empty()) << "not without notifications";
}

TEST_F(GUILayerTest, ALayerWithoutACameraFindsNothing)
{
    auto* gameObject = static_cast<GameObject*>(
        Object::Produce(GameObject::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    auto* layer = static_cast<GUILayer*>(
        Object::Produce(GUILayer::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->AddComponentNoNotify(*layer);
    // Covers the tested point, so the null result cannot come from a missing element.
    Element(Rectf(0.0f, 0.0f, 1000.0f, 500.0f));
    EXPECT_EQ(layer->HitTest(Vector2f(10.0f, 10.0f)), nullptr);
}
} // namespace
