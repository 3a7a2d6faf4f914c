// VexelEngine.Camera's bindings over the camera module: the main camera by tag, all cameras into
// arrays of each length, the layer cull distances, the viewport, and the mouse-event ray casts
// through a recording raycast module and through the 2D physics module.
#include <gtest/gtest.h>
#include <vector>
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Cil/Bindings/CameraBindings.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Player/RaycastInterface.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "VexelEngine/Camera.h"
#include "Runtime/Camera/CullingGroup.h"
#include "VexelEngine/CullingGroup.h"
#include "VexelEngine/GUILayer.h"
#include "VexelEngine/Ray.h"

// The tests call the bindings directly, with no managed code between. C linkage carries no
// parameter types in the symbol name, so the linker alone does not notice when a signature here
// drifts from its definition.
extern "C"
{
    QorvObject* VexelEngine_Camera_get_main();
    int32_t VexelEngine_Camera_get_allCamerasCount();
    QorvArray* VexelEngine_Camera_get_allCameras();
    int32_t VexelEngine_Camera_GetAllCameras(QorvArray* cameras);
    void VexelEngine_Camera_set_layerCullDistances(QorvObject* self, QorvArray* distances);
    void VexelEngine_Camera_INTERNAL_get_rect(QorvObject* self, Rectf* value);
    QorvObject* VexelEngine_Camera_INTERNAL_CALL_RaycastTry(QorvObject* self, const CameraRay* ray,
                                                            float distance, int32_t layerMask,
                                                            int32_t queryTriggerInteraction);
    bool VexelEngine_Camera_get_orthographic(QorvObject* self);
    void VexelEngine_Camera_Render(QorvObject* self);
    void VexelEngine_Camera_set_orthographic(QorvObject* self, bool value);
}

namespace
{
// Has to equal the tag value that get_main looks for; NewCamera treats 0 as "leave the tag alone".
constexpr uint16_t kMainCameraTag = 5;

// Answers every query with its table's hit and records what it was asked.
class RecordingRaycast : public IRaycast
{
public:
    // Holds copies of the arguments, so a test can inspect them after the binding has returned.
    struct Query
    {
        Ray ray;
        float distance;
        uint32_t mask;
        int32_t queryTriggerInteraction;
    };
    // The query is stored before the hit is decided, so misses are recorded too. On a miss the
    // caller's hit is left unwritten.
    int32_t Raycast(const Ray& ray, float distance, uint32_t layerMask, int32_t queryTriggerInteraction,
                    Hit& hit) override
    {
        queries.push_back({ray, distance, layerMask, queryTriggerInteraction});
        if (hitObject == nullptr)
            return 0;
        // Only the distance is filled in, because HitToGameObject below ignores the hit and
        // answers from hitObject.
        hit.distance = 1.0f;
        return 1;
    }
    GameObject* HitToGameObject(const Hit&) override { return hitObject; }

    std::vector<Query> queries;
    // Null makes every cast a miss. The pointer is borrowed: the test that sets it also puts the
    // object in m_Made for destruction.
    GameObject* hitObject = nullptr;
};

// Fixture that tracks the game objects its tests create, so that no camera outlives its test. The
// camera lists and counts checked below would pick up a leftover one.
class CameraApi : public EngineScriptsTest
{
protected:
    // The objects go first, while whatever the base fixture set up is still in place. Each pointer
    // in m_Made must still be live here, so a test that destroys a game object itself has to take
    // it off the list.
    void TearDown() override
    {
        for (GameObject* gameObject : m_Made)
            DestroyObjectImmediate(gameObject);
        m_Made.clear();
        EngineScriptsTest::TearDown();
    }
    // The returned reference is to a component of the tracked game object and dangles once that
    // object is destroyed.
    Camera& NewCamera(const char* name, uint16_t tag = 0)
    {
        GameObject* gameObject = CreateGameObject(name, "Transform", "Camera", nullptr);
        m_Made.push_back(gameObject);
        if (tag != 0)
            gameObject->SetTag(tag);
        return *gameObject->QueryComponent<Camera>();
    }
    QorvArray* NewCameraArray(int32_t length) { return Scripting::NewArray(EngineClass("Camera"), length); }

    std::vector<GameObject*> m_Made;
};

// Disabling the tagged cameras one by one moves the answer from the first to the second and then
// to null. The untagged camera stays enabled throughout, so the final null cannot be blamed on
// there being no enabled camera.
TEST_F(CameraApi, TheMainCameraIsTheFirstEnabledCameraTaggedMain)
{
    Camera& untagged = NewCamera("Untagged");
    Camera& first = NewCamera("First", kMainCameraTag);
    Camera& second = NewCamera("Second", kMainCameraTag);
    EXPECT_EQ(VexelEngine_Camera_get_main(), Wrap(&first));
    first.SetEnabled(false);
    EXPECT_EQ(VexelEngine_Camera_get_main(), Wrap(&second));
    second.SetEnabled(false);
    EXPECT_EQ(VexelEngine_Camera_get_main(), nullptr) << "untagged cameras never count";
    EXPECT_TRUE(untagged.GetEnabled());
}

TEST_F(CameraApi, AllCamerasFillArraysOfEveryLongEnoughLength)
{
    // Asked before any camera exists: the result is an array of length zero, not null.
    QorvArray* none = VexelEngine_Camera_get_allCameras();
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->maxLength, 0);

    Camera& a = NewCamera("A");
    Camera& b = NewCamera("B");
    ASSERT_EQ(VexelEngine_Camera_get_allCamerasCount(), 2);
    QorvArray* longer = NewCameraArray(4);
    // Slot 3 is filled beforehand to show that the unused tail is cleared. With two cameras in
    // four slots, slots 2 and 3 must both read null afterwards.
    Scripting::SetArrayElement(longer, 3, Wrap(&a));
    EXPECT_EQ(VexelEngine_Camera_GetAllCameras(longer), 2);
    EXPECT_EQ(Scripting::GetArrayElement(longer, 0), Wrap(&a));
    EXPECT_EQ(Scripting::GetArrayElement(longer, 1), Wrap(&b));
    EXPECT_EQ(Scripting::GetArrayElement(longer, 2), nullptr);
    EXPECT_EQ(Scripting::GetArrayElement(longer, 3), nullptr);

    QorvArray* exact = NewCameraArray(2);
    EXPECT_EQ(VexelEngine_Camera_GetAllCameras(exact), 2);
    EXPECT_EQ(Scripting::GetArrayElement(exact, 1), Wrap(&b));

    QorvArray* shorter = NewCameraArray(1);
    // The whole text is compared, exception type and message alike, so any rewording in the
    // binding has to be repeated here.
    EXPECT_EQ(
        RaisedBy([&] { VexelEngine_Camera_GetAllCameras(shorter); }),
        "System.ArgumentException: Passed in array to fill with cameras is to small to hold the number of "
        "cameras. Use Camera.allCamerasCount to get the needed size.");
    // The length is checked before anything is written, so a refused array does not end up holding
    // the first camera.
    EXPECT_EQ(Scripting::GetArrayElement(shorter, 0), nullptr) << "left untouched";
    EXPECT_EQ(RaisedBy([&] { VexelEngine_Camera_GetAllCameras(nullptr); }),
              "System.NullReferenceException: (null)");
    EXPECT_EQ(VexelEngine_Camera_get_allCameras()->maxLength, 2);
}

TEST_F(CameraApi, LayerCullDistancesTakeExactlyThirtyTwoFloats)
{
    Camera& camera = NewCamera("Culling");
    // One below and one above the required length, so that neither a "too short" nor a "too long"
    // check alone would pass.
    for (int32_t length : {31, 33})
    {
        QorvArray* distances = Scripting::NewArray(qorv_defaults.singleClass, length);
        EXPECT_EQ(
            RaisedBy([&] { VexelEngine_Camera_set_layerCullDistances(Wrap(&camera), distances); }),
            "VexelEngine.VexelException:  Array needs to contain exactly 32 floats for layerCullDistances.")
            << length;
    }
    QorvArray* distances = Scripting::NewArray(qorv_defaults.singleClass, 32);
    // Each slot gets its own value, 0.5 for layer 0 up to 31.5 for layer 31, so a shifted copy
    // would show at the ends. These halves are exact in a float, which allows the plain equality
    // checks.
    for (int32_t i = 0; i < 32; ++i)
        *static_cast<float*>(Scripting::GetArrayElementAddress(distances, i, sizeof(float))) =
            float(i) + 0.5f;
    VexelEngine_Camera_set_layerCullDistances(Wrap(&camera), distances);
    EXPECT_EQ(camera.GetLayerCullDistances()[0], 0.5f);
    EXPECT_EQ(camera.GetLayerCullDistances()[31], 31.5f);
    EXPECT_EQ(RaisedBy([&] { VexelEngine_Camera_set_layerCullDistances(Wrap(&camera), nullptr); }),
              "System.NullReferenceException: (null)");
}

namespace
{
// Lives outside the test because the render step lambda captures nothing and still has to count
// its runs.
int s_RenderStepRuns = 0;
}

// Camera.Render is an on-demand render: a disabled camera is culled and rendered all the same.
TEST_F(CameraApi, RenderCullsAndRendersADisabledCamera)
{
    Camera& camera = NewCamera("On demand");
    // The counter is static and keeps its value if the test is repeated in the same process.
    s_RenderStepRuns = 0;
    GetRenderManager().SetRenderStep(
        [](Camera&, CullResults&, uint32_t flags)
        {
            EXPECT_NE(flags & kRenderFlagEvenWhenDisabled, 0u);
            ++s_RenderStepRuns;
        });
    for (const bool enabled : {true, false})
    {
        camera.SetEnabled(enabled);
        VexelEngine_Camera_Render(Wrap(&camera));
    }
    // The render manager outlives this test, so the step is removed to keep it from running in
    // later ones. The checks inside the step are EXPECTs, which do not leave the test early and
    // skip this line.
    GetRenderManager().SetRenderStep(nullptr);
    EXPECT_EQ(s_RenderStepRuns, 2);
}

TEST_F(CameraApi, TheFullViewportReadsAsTheUnitRectangle)
{
    Camera& camera = NewCamera("Viewport");
    // Starts from values the viewport does not have, so a binding that wrote nothing would fail.
    Rectf rect(9.0f, 9.0f, 9.0f, 9.0f);
    VexelEngine_Camera_INTERNAL_get_rect(Wrap(&camera), &rect);
    EXPECT_EQ(rect.x, 0.0f);
    EXPECT_EQ(rect.y, 0.0f);
    EXPECT_EQ(rect.width, 1.0f);
    EXPECT_EQ(rect.height, 1.0f);
    VexelEngine_Camera_set_orthographic(Wrap(&camera), true);
    EXPECT_TRUE(VexelEngine_Camera_get_orthographic(Wrap(&camera)));
}

TEST_F(CameraApi, RayCastsAskPhysicsOnlyWithALengthAndADirection)
{
    RecordingRaycast raycast;
    Camera& camera = NewCamera("Caster");
    // The direction has length 4 on purpose: the recorded query below must show it as 1.
    const CameraRay ray{{1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 4.0f}};
    EXPECT_EQ(VexelEngine_Camera_INTERNAL_CALL_RaycastTry(Wrap(&camera), &ray, 10.0f, -1, 0), nullptr)
        << "no physics";
    // Declared after the recorder and therefore destroyed before it, so the recorder is still
    // alive when this scope ends.
    ScopedEngineService<IRaycast*> installed(&EngineServices::raycast, &raycast);
    EXPECT_EQ(VexelEngine_Camera_INTERNAL_CALL_RaycastTry(Wrap(&camera), &ray, 0.0f, -1, 0), nullptr);
    // A zero vector cannot be normalised, so the binding returns null before asking physics, as it
    // does for the zero distance above.
    const CameraRay still{{1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 0.0f}};
    EXPECT_EQ(VexelEngine_Camera_INTERNAL_CALL_RaycastTry(Wrap(&camera), &still, 10.0f, -1, 0), nullptr);
    EXPECT_TRUE(raycast.queries.empty());

    camera.SetCullingMask(0x0Fu);
    camera.SetEventMask(0x3Cu);
    // 0x0F AND 0x3C leaves 0x0C, layers 2 and 3; dropping layer 2 (0x04) leaves 0x08. The 0x100
    // passed in shares no bit with that, so using it would change the mask. The result is null
    // because the recorder has no hit object yet.
    EXPECT_EQ(VexelEngine_Camera_INTERNAL_CALL_RaycastTry(Wrap(&camera), &ray, 10.0f, 0x100, 2), nullptr);
    // An ASSERT, since the following lines index the first query.
    ASSERT_EQ(raycast.queries.size(), 1u);
    EXPECT_EQ(raycast.queries[0].mask, 0x08u)
        << "culling AND event mask without layer 2; the argument unread";
    EXPECT_EQ(raycast.queries[0].ray.direction.z, 1.0f);
    // Normalising the direction does not rescale the distance.
    EXPECT_EQ(raycast.queries[0].distance, 10.0f);
    EXPECT_EQ(raycast.queries[0].queryTriggerInteraction, 2);

    GameObject* target = CreateGameObject("Target", "Transform", nullptr);
    m_Made.push_back(target);
    raycast.hitObject = target;
    // A layer mask of 0 still finds the target, and what comes back is the wrapper of the game
    // object that was hit.
    EXPECT_EQ(VexelEngine_Camera_INTERNAL_CALL_RaycastTry(Wrap(&camera), &ray, 10.0f, 0, 0), Wrap(target));
}
TEST_F(CameraApi, AGUILayerWithoutElementsHitsNothingAndADeadOneRaises)
{
    Camera& camera = NewCamera("Overlay");
    Vexel::Component* native = AddComponentByName(*camera.GetGameObjectPtr(), "GUILayer");
    ASSERT_NE(native, nullptr);
    auto* layer = reinterpret_cast<VexelEngine_GUILayer_t*>(Wrap(native));
    EXPECT_EQ(VexelEngine_GUILayer_HitTest(layer, Vector3f(10.0f, 10.0f, 0.0f), nullptr), nullptr);
    // Only the component is destroyed; its game object stays in m_Made for TearDown. The managed
    // wrapper outlives the native layer, and the same call that returned null now raises.
    DestroyObjectImmediate(native);
    EXPECT_EQ(RaisedBy([&] { VexelEngine_GUILayer_HitTest(layer, Vector3f(10.0f, 10.0f, 0.0f), nullptr); }),
              "System.NullReferenceException: ");
}

// A culling group's target camera is kept by reference: a destroyed camera reads back as null.
TEST_F(CameraApi, ACullingGroupsTargetCameraReadsBackUntilItIsDestroyed)
{
    Camera& camera = NewCamera("Target");
    auto* group = qorv::codegen::New<VexelEngine_CullingGroup_t>(EngineClass("CullingGroup"));
    VexelEngine_CullingGroup_ctor(group, nullptr);
    auto* wrapper = reinterpret_cast<VexelEngine_Camera_t*>(Wrap(&camera));
    VexelEngine_CullingGroup_set_targetCamera_Wrapper(group, wrapper, nullptr);
    EXPECT_EQ(VexelEngine_CullingGroup_get_targetCamera_Wrapper(group, nullptr), wrapper);
    // Looks past the wrapper to confirm that the native group holds the same camera.
    EXPECT_EQ(reinterpret_cast<CullingGroup*>(group->m_Ptr)->GetTargetCamera(), &camera);
    DestroyObjectImmediate(camera.GetGameObjectPtr());
    // The camera's object was destroyed by hand above, so its pointer must leave the list or
    // TearDown would destroy it a second time.
    m_Made.clear();
    EXPECT_EQ(VexelEngine_CullingGroup_get_targetCamera_Wrapper(group, nullptr), nullptr);
    VexelEngine_CullingGroup_set_targetCamera_Wrapper(group, nullptr, nullptr);
    VexelEngine_CullingGroup_Dispose_Wrapper(group, nullptr);
}

using CameraRay2DApi = CameraApi;

// Through the 2D physics module: the tile's box stands at depth 0, ten units down the ray.
TEST_F(CameraRay2DApi, TheTwoDimensionalCastAsksTheRayIntersectionOnTheCamerasLayers)
{
    // Builds a box collider on the given layer, centred on the z axis at the given depth and
    // tracked for TearDown.
    auto tileOnLayer = [&](const char* name, uint32_t layer, float depth)
    {
        GameObject* tile = CreateGameObject(name, "Transform", nullptr);
        m_Made.push_back(tile);
        tile->SetLayer(layer);
        SetPosition(*tile->GetTransform(), Vector3f(0.0f, 0.0f, depth));
        AddComponentUnchecked(*tile, ClassID::BoxCollider2D);
        return tile;
    };
    GameObject* tile = tileOnLayer("Tile", 3, 0.0f);
    // Layer 2 is never cast against, though this tile is nearer.
    tileOnLayer("Ignored", 2, -5.0f);
    Camera& native = NewCamera("Caster");
    auto* camera = reinterpret_cast<VexelEngine_Camera_t*>(Wrap(&native));
    // Starts at z = -10 and points along +z with length 5, so the tile at 0 is 10 units away and
    // the ignored one at -5 is 5 units away.
    const VexelEngine_Ray_t ray{{0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 5.0f}};

    EXPECT_EQ(VexelEngine_Camera_RaycastTry2D(camera, ray, 0.0f, -1, nullptr), nullptr);
    EXPECT_EQ(VexelEngine_Camera_RaycastTry2D(camera, {{0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 0.0f}}, 50.0f, -1,
                                              nullptr),
              nullptr);
    // A reach of 8 from z = -10 ends at z = -2. Were the direction left at length 5, the cast
    // would cover 40 units and hit the tile. The ignored tile does lie within reach, so null also
    // shows that layer 2 is skipped.
    EXPECT_EQ(VexelEngine_Camera_RaycastTry2D(camera, ray, 8.0f, -1, nullptr), nullptr)
        << "the tile lies beyond the distance of the normalised ray";

    EXPECT_EQ(VexelEngine_Camera_RaycastTry2D(camera, ray, 50.0f, 0, nullptr),
              reinterpret_cast<void*>(Wrap(tile)))
        << "the layer mask argument is not read";

    // Clears bit 3 alone. Layer 2 remains in the event mask, yet its tile is still not returned.
    native.SetEventMask(~(1u << 3));
    EXPECT_EQ(VexelEngine_Camera_RaycastTry2D(camera, ray, 50.0f, -1, nullptr), nullptr)
        << "the event mask leaves the tile's layer out";
}
} // namespace
