// The GUI layer's hit test over test GUI elements: the viewport check before any element, the
// position scaled to the whole screen, the camera's layers without layer 2, the deepest element
// winning and the lower instance id on equal depth, and the pending registry changes.
#include <gtest/gtest.h>
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Transform/TransformOperations.h"

namespace
{
class GUILayerTest : public CameraTest
{
protected:
    // A GUI layer on a woken camera's game object.
    GUILayer& LayerOf(Camera& camera)
    {
        auto* layer = static_cast<GUILayer*>(
            Object::Produce(GUILayer::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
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
        SetLocalPosition(*transform, Vector3f(0.0f, 0.0f, depth));
        auto* element = static_cast<TestGUIElement*>(
            Object::Produce(TestGUIElement::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        element->screenRect = screenRect;
        gameObject->AddComponentNoNotify(*element);
        gameObject->SetLayer(layer);
        gameObject->Activate();
        element->AwakeFromLoad(kAwakeFromLoadActivation);
        ApplyPendingGUIElementChanges();
        return *element;
    }
};

TEST_F(GUILayerTest, APositionOutsideTheViewportFindsNothing)
{
    Camera* camera = AddedCamera();
    camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.5f, 1.0f));
    GUILayer& layer = LayerOf(*camera);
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
    EXPECT_EQ(layer.HitTest(Vector2f(100.0f, 100.0f)), &element);
    EXPECT_EQ(layer.HitTest(Vector2f(50.0f, 100.0f)), nullptr) << "(100, 100) on the screen: left of it";
    element.screenRect = Rectf(200.0f, 100.0f, 1.0f, 1.0f);
    EXPECT_EQ(layer.HitTest(Vector2f(100.0f, 100.0f)), &element) << "the rectangle holds its low edges";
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
    TestGUIElement* lower = first.GetInstanceID() < second.GetInstanceID() ? &first : &second;
    EXPECT_EQ(layer.HitTest(Vector2f(10.0f, 10.0f)), lower) << "equal depth: the lower instance id";
    TestGUIElement& deep = Element(all, 3.0f);
    EXPECT_EQ(layer.HitTest(Vector2f(10.0f, 10.0f)), &deep);
    Element(all, 9.0f, 2);
    EXPECT_EQ(layer.HitTest(Vector2f(10.0f, 10.0f)), &deep) << "layer 2 never takes hits";
    Element(all, 8.0f, 5);
    camera->SetCullingMask(~(1u << 5));
    EXPECT_EQ(layer.HitTest(Vector2f(10.0f, 10.0f)), &deep) << "a layer the camera does not see";
    camera->SetCullingMask(~0u);
    EXPECT_NE(layer.HitTest(Vector2f(10.0f, 10.0f)), &deep);
}

TEST_F(GUILayerTest, ChangesWaitUntilTheyAreAppliedAndDeadElementsAreSkipped)
{
    Camera* camera = AddedCamera();
    GUILayer& layer = LayerOf(*camera);
    TestGUIElement& element = Element(Rectf(0.0f, 0.0f, 1000.0f, 500.0f));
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
    ApplyPendingGUIElementChanges();
}

TEST_F(GUILayerTest, ALayerWithoutACameraFindsNothing)
{
    auto* gameObject = static_cast<GameObject*>(
        Object::Produce(GameObject::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    auto* layer = static_cast<GUILayer*>(
        Object::Produce(GUILayer::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->AddComponentNoNotify(*layer);
    Element(Rectf(0.0f, 0.0f, 1000.0f, 500.0f));
    EXPECT_EQ(layer->HitTest(Vector2f(10.0f, 10.0f)), nullptr);
}
} // namespace
