/*
 * Checks in which order the render manager renders cameras, how it moves them between its lists,
 * and what culling and rendering do for one camera. Most tests run through a render step that
 * appends the camera's GameObject name to a static list, so the outcome of a frame is a list of
 * names to compare. A hook called from within that step lets a test change cameras while the
 * manager is still walking them. Later tests put renderer nodes into the scene and cull them
 * through the visibility, renderer type and LOD paths. The name list and the hook are static and
 * outlive a test, so the fixture resets them around each one.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <functional>
#include <string>
#include <vector>
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/SharedRendererScene.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Graphics/LODGroup.h"
#include "Runtime/Graphics/LODGroupManager.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Graphics/RenderNodeQueue.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Transform/TransformOperations.h"

namespace
{
// The render step of the tests: logs the rendered cameras' names and runs a hook.
std::vector<std::string>& Rendered()
{
    // A function-local static is built on first use, so it exists whenever the render step first
    // runs. The step is a plain function and has no fixture to keep state in.
    static std::vector<std::string> s_Rendered;
    return s_Rendered;
}
std::function<void(Camera&)>& RenderHook()
{
    static std::function<void(Camera&)> s_Hook;
    return s_Hook;
}
// The name is recorded before the hook runs, so a camera still counts as rendered when the hook
// disables it or another one. The cull results are not looked at.
void RecordingRenderStep(Camera& camera, CullResults&, uint32_t)
{
    Rendered().push_back(camera.GetGameObjectPtr()->GetName());
    // Calling an empty std::function throws, and most tests set no hook.
    if (RenderHook())
        RenderHook()(camera);
}

// Installs the recording render step for each test. A test may replace the step or set the hook in
// its own body.
class RenderManagerTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        Rendered().clear();
        RenderHook() = nullptr;
        GetRenderManager().SetRenderStep(&RecordingRenderStep);
    }
    void TearDown() override
    {
        // Hooks capture locals of the test body by reference, and those are gone by now. Clearing
        // the hook before the base teardown keeps a late render from reaching them.
        RenderHook() = nullptr;
        CameraTest::TearDown();
    }
    // Runs one frame as the tests see it: off-screen cameras first, then those of display 0. The
    // list is emptied first, so the returned copy holds this frame's names alone.
    std::vector<std::string> Frame()
    {
        Rendered().clear();
        GetRenderManager().RenderOffscreenCameras();
        GetRenderManager().RenderCameras(0);
        return Rendered();
    }
    using Names = std::vector<std::string>;
};
} // namespace

TEST_F(RenderManagerTest, CamerasRenderInDepthOrderAndEqualDepthsInAddOrder)
{
    // Depths 0, 0 and -1 give C first, then A before B because A was added first.
    AddedCamera("A", 0);
    Camera* b = AddedCamera("B", 0);
    AddedCamera("C", -1);
    EXPECT_EQ(Frame(), (Names{"C", "A", "B"}));
    // A depth change must move a camera that is already listed: -2 puts B ahead of C at -1 and A
    // at 0.
    b->SetDepth(-2);
    EXPECT_EQ(Frame(), (Names{"B", "C", "A"}));
}

TEST_F(RenderManagerTest, ACameraEnabledDuringTheWalkRendersFromTheNextFrame)
{
    AddedCamera("A", 0);
    Camera* late = MakeCamera("late");
    // Depth 5 sorts the camera behind A, so a walk that picked up new cameras would still reach it
    // in the same frame.
    late->SetDepth(5);
    late->GetGameObjectPtr()->Activate();
    // Disabled before the frame starts, so that the hook, run while A renders, is what enables it.
    late->SetEnabled(false);
    late->AwakeFromLoad(kAwakeFromLoadActivation);
    RenderHook() = [&](Camera& camera)
    {
        if (&camera != late)
            late->SetEnabled(true);
    };
    EXPECT_EQ(Frame(), (Names{"A"}));
    // The camera is already in the list after the first frame, although it did not render in it.
    EXPECT_EQ(GetRenderManager().GetOnscreenCameras().size(), 2u);
    RenderHook() = nullptr;
    EXPECT_EQ(Frame(), (Names{"A", "late"}));
}

TEST_F(RenderManagerTest, ACameraDisabledDuringTheWalkIsSkippedByItsOwnTest)
{
    AddedCamera("A", 0);
    Camera* b = AddedCamera("B", 1);
    // B has the greater depth, so it is still waiting in the walk when A's render step disables
    // it. The walk must look at the camera's state again just before rendering it.
    RenderHook() = [&](Camera&) { b->SetEnabled(false); };
    EXPECT_EQ(Frame(), (Names{"A"}));
    // B has also left the list by the end of the frame, which leaves A alone.
    EXPECT_EQ(GetRenderManager().GetOnscreenCameras().size(), 1u);
}

TEST_F(RenderManagerTest, ATargetTextureMovesACameraOffScreenAndBack)
{
    // By depth alone "screen" at -1 comes before "target" at 0. The texture has to reverse that,
    // which shows that the two lists are rendered one after the other and not merged by depth.
    Camera* camera = AddedCamera("target", 0);
    AddedCamera("screen", -1);
    auto* texture = static_cast<RenderTexture*>(
        Object::Produce(RenderTexture::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    camera->SetTargetTexture(texture);
    EXPECT_EQ(GetRenderManager().GetOffscreenCameras().size(), 1u);
    EXPECT_EQ(GetRenderManager().GetOnscreenCameras().size(), 1u);
    EXPECT_EQ(Frame(), (Names{"target", "screen"})); // off-screen cameras first
    // A null texture puts the camera back among the on-screen ones, at the place its depth gives
    // it: 0 after -1.
    camera->SetTargetTexture(nullptr);
    EXPECT_EQ(GetRenderManager().GetOffscreenCameras().size(), 0u);
    EXPECT_EQ(Frame(), (Names{"screen", "target"}));
}

TEST_F(RenderManagerTest, ADestroyedTargetTextureSendsTheCameraBackToTheScreen)
{
    Camera* camera = AddedCamera("target", 0);
    auto* texture = static_cast<RenderTexture*>(
        Object::Produce(RenderTexture::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    camera->SetTargetTexture(texture);
    LogCapture log;
    // The check is called directly with the texture, which stays alive here. The manager finds the
    // camera that targets it, logs the message and clears the target, and the camera is then
    // listed as on-screen again.
    GetRenderManager().CheckReleasedTargetTexture(texture);
    EXPECT_TRUE(log.Contains(kReleasedTargetTextureMessage));
    EXPECT_EQ(camera->GetTargetTexture(), nullptr);
    EXPECT_EQ(GetRenderManager().GetOnscreenCameras().size(), 1u);
}

TEST_F(RenderManagerTest, ACameraOnDisplayOneNeverRendersWithOnlyDisplayZero)
{
    AddedCamera("main", 0);
    Camera* second = AddedCamera("second", 0);
    // Both cameras have depth 0, so the display alone decides that "second" is left out of the
    // frame.
    second->SetTargetDisplay(1);
    EXPECT_EQ(Frame(), (Names{"main"}));
    // Frame() asks for display 0 only, so display 1 is requested separately, with the list emptied
    // of "main" first.
    Rendered().clear();
    GetRenderManager().RenderCameras(1);
    EXPECT_TRUE(Rendered().empty());
}

TEST_F(RenderManagerTest, RemovingTheCurrentCameraMakesTheFirstOnScreenCameraCurrent)
{
    Camera* a = AddedCamera("A", 0);
    Camera* b = AddedCamera("B", 1);
    // B is made current although A sorts first, so the fallback to A is visible as a change.
    GetRenderManager().SetCurrentCamera(b);
    b->SetEnabled(false);
    EXPECT_EQ(GetRenderManager().GetCurrentCamera(), a);
    // With no on-screen camera left there is nothing to fall back to, and the current camera
    // becomes null.
    a->SetEnabled(false);
    EXPECT_EQ(GetRenderManager().GetCurrentCamera(), nullptr);
}

TEST_F(RenderManagerTest, CullingFromOnPreCullIsRefusedOnceAndTheOuterCullCompletes)
{
    Camera* camera = AddedCamera("A", 0);
    // The listener sits on the camera's own GameObject, so culling that camera calls its hook.
    auto* listener = static_cast<PreCullListener*>(
        Object::Produce(PreCullListener::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    camera->GetGameObjectPtr()->AddComponentInternal(*listener);
    int calls = 0;
    // Starts as true so that only the refused inner cull can turn it false.
    bool innerValid = true;
    // Runs in the middle of the outer cull and culls the same camera again. If the inner call were
    // let through, it would send the pre-cull message again and recurse without end, so one call
    // proves the refusal came before the message.
    PreCullListener::Hook() = [&]
    {
        ++calls;
        CullResults inner;
        camera->Cull(inner);
        innerValid = inner.isValid;
    };
    LogCapture log;
    CullResults outer;
    camera->Cull(outer);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(innerValid);
    EXPECT_TRUE(outer.isValid);
    // Counts the log entries that hold the message, because a plain search could not tell one
    // refusal from several.
    size_t messages = 0;
    for (const CapturedLog& entry : log.Messages())
        messages += entry.message.find(kRecursiveCullingMessage) != std::string::npos ? 1 : 0;
    EXPECT_EQ(messages, 1u);
    // The culling mark must be gone after the outer cull, or each later cull of this camera would
    // be refused as recursive.
    EXPECT_FALSE(camera->IsCulling());
}

TEST_F(RenderManagerTest, AZeroWidthViewportCullsNothingAndSendsNoPreCull)
{
    Camera* camera = AddedCamera("A", 0);
    auto* listener = static_cast<PreCullListener*>(
        Object::Produce(PreCullListener::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    camera->GetGameObjectPtr()->AddComponentInternal(*listener);
    int calls = 0;
    PreCullListener::Hook() = [&] { ++calls; };
    // Width 0 with height 1 makes an empty viewport. Cull must leave before it sends the pre-cull
    // message, so the counter stays at 0 and the results stay invalid.
    camera->SetNormalizedViewportRect(Rectf(0, 0, 0, 1));
    CullResults results;
    camera->Cull(results);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(results.isValid);
}

namespace
{
// The smallest renderer a node can point to: layer 0, no materials and no transform work, since
// the tests pass each node's bounds themselves. The type given to the constructor decides which
// per-type callbacks can hear about it.
class OneFrameRenderer : public BaseRenderer
{
public:
    explicit OneFrameRenderer(uint32_t type = 0) : BaseRenderer(type) {}
    ~OneFrameRenderer() override = default;
    uint32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 0; }
    PPtr<Material> GetMaterial(int32_t) const override { return PPtr<Material>(); }
    void UpdateTransformInfo() override {}
};
} // namespace

// A camera's one-frame renderers are its fourth node list: culled with the camera's planes and
// gone after the camera rendered.
TEST_F(RenderManagerTest, ACamerasOneFrameRenderersAreCulledOnceAndCleared)
{
    Camera* camera = AddedCamera("A", 0);
    // The camera looks along +z from the origin; the list owns (and deletes) its renderers.
    camera->GetIntermediateRenderers().Add(new OneFrameRenderer, 0,
                                           AABB(Vector3f(0, 0, -10), Vector3f(1, 1, 1)));
    // The node behind the camera was added first and has index 0. This one lies in front and has
    // index 1.
    camera->GetIntermediateRenderers().Add(new OneFrameRenderer, 0,
                                           AABB(Vector3f(0, 0, 10), Vector3f(1, 1, 1)));
    // Replaces the recording step for this test. The lambda captures nothing, so it can stand in
    // for a plain function, and it reports through the static list.
    GetRenderManager().SetRenderStep(
        [](Camera&, CullResults& results, uint32_t)
        {
            const IndexList& list = results.visible[kCameraIntermediateNodeList];
            // Writes the visible count and the first visible index. "1:1" means one visible node,
            // index 1, the one at z = 10; an empty list would give "0:" without reading an index.
            Rendered().assign(1, std::to_string(list.size) + ":" +
                                     (list.size > 0 ? std::to_string(list.indices[0]) : ""));
        });
    Frame();
    EXPECT_EQ(Rendered(), (Names{"1:1"}));
    // Both renderers are gone after the frame, including the one that was culled.
    EXPECT_EQ(camera->GetIntermediateRenderers().GetCount(), 0u);
}

TEST_F(RenderManagerTest, RenderingACameraFromItsOwnRenderingIsRefusedWithAWarning)
{
    Camera* camera = AddedCamera("A", 0);
    int depth = 0;
    // Calls Render on the camera whose render step is running. If that were allowed, the step
    // would run the hook again, so a depth of 1 shows the inner call never reached it.
    RenderHook() = [&](Camera& rendering)
    {
        ++depth;
        CullResults results;
        // Marked valid so that the refusal can only come from the camera already rendering, not
        // from unusable results.
        results.isValid = true;
        rendering.Render(results, 0);
    };
    LogCapture log;
    Frame();
    EXPECT_EQ(depth, 1);
    EXPECT_TRUE(log.Contains(kRenderingWhileRenderingMessage));
    // The refused inner call must not leave the camera marked as rendering once the outer one is
    // done.
    EXPECT_FALSE(camera->IsRendering());
}

// Culling hands the visible scene nodes to the after-culling callbacks: the renderer scene marks
// them visible and each renderer hears became-visible once.
TEST_F(RenderManagerTest, CullingReportsTheVisibleSceneNodesToTheScene)
{
    // Counts the became-visible calls and still runs the base version, so the renderer keeps its
    // normal state.
    struct CountingRenderer : OneFrameRenderer
    {
        void SetVisible() override
        {
            BaseRenderer::SetVisible();
            ++becameVisible;
        }
        int becameVisible = 0;
    };
    Camera* camera = AddedCamera("A", 0);
    RendererScene& scene = GetRendererScene();
    CountingRenderer behind, inFront;
    scene.AddNode(&behind, 0, AABB(Vector3f(0, 0, -10), Vector3f(1, 1, 1)));
    scene.AddNode(&inFront, 0, AABB(Vector3f(0, 0, 10), Vector3f(1, 1, 1)));
    // The second frame shows the same node again. Its renderer was visible already, so the counter
    // must stay at 1.
    for (int frame = 0; frame < 2; ++frame)
    {
        // Starts a new visibility frame before culling. The scene needs this step to tell a node
        // that stays visible from one that has just appeared.
        scene.UpdateVisibilityState();
        CullResults results;
        camera->Cull(results);
        ASSERT_TRUE(results.isValid);
        // Nodes get indices in the order they were added: 0 behind the camera, 1 in front. One
        // entry with the value 1 is therefore the front node.
        const IndexList& dynamic = results.visible[kDynamicNodeList];
        ASSERT_EQ(dynamic.size, 1);
        EXPECT_EQ(dynamic.indices[0], 1);
    }
    EXPECT_EQ(scene.GetVisibility(1) & kSceneVisibleThisFrame, kSceneVisibleThisFrame);
    EXPECT_EQ(scene.GetVisibility(0), 0);
    EXPECT_EQ(inFront.becameVisible, 1);
    EXPECT_EQ(behind.becameVisible, 0);
    // The renderers are locals of this test, so the scene must let go of them before it ends.
    // Going from the last handle down, no removal can disturb a handle still to be used.
    scene.RemoveRenderer(1);
    scene.RemoveRenderer(0);
}

// After culling, each renderer type with per-camera callbacks hears about its visible renderers,
// with the camera, its culling mask and world-to-clip matrix and its world-to-camera matrix.
TEST_F(RenderManagerTest, CullingCallsThePerTypeCallbacksWithTheVisibleRenderersOfTheirType)
{
    struct Call
    {
        // A copy of the pointers, because the array passed to the callback belongs to the caller.
        std::vector<BaseRenderer*> renderers;
        RendererCallbackCamera camera;
        // Element 12 of the world-to-camera matrix, its x translation.
        float worldToCameraX;
    };
    // Static so that the lambda below can use it without a capture; a capturing lambda does not
    // convert to a function pointer. It is cleared at once because it keeps its content when the
    // test is repeated in one process.
    static std::vector<Call> calls;
    calls.clear();
    auto record = [](BaseRenderer* const* renderers, size_t count, const RendererCallbackCamera& camera,
                     const Matrix4x4f& worldToView) {
        calls.push_back({std::vector<BaseRenderer*>(renderers, renderers + count), camera, worldToView[12]});
    };
    auto& callbacks = EngineCallbacks::Get().rendererTypeVisible;
    // The unary plus turns the lambda into a function pointer. The same expression gives the same
    // pointer again for Unregister.
    ASSERT_TRUE(callbacks[4].Register(+record));

    Camera* camera = AddedCamera("A", 0);
    camera->SetCullingMask(0xFFu);
    // With the camera at x = 2 and unrotated, the world-to-camera matrix moves x by -2, the value
    // checked at the end.
    SetPosition(*camera->GetGameObject().GetTransform(), Vector3f(2, 0, 0));
    RendererScene& scene = GetRendererScene();
    // Two renderers of type 4, one behind and one in front, and one of type 6, which is in view
    // but has no callback registered here.
    OneFrameRenderer behind(4), inFront(4), otherType(6);
    scene.AddNode(&behind, 0, AABB(Vector3f(2, 0, -10), Vector3f(1, 1, 1)));
    scene.AddNode(&inFront, 0, AABB(Vector3f(2, 0, 10), Vector3f(1, 1, 1)));
    scene.AddNode(&otherType, 0, AABB(Vector3f(2, 0, 12), Vector3f(1, 1, 1)));
    CullResults results;
    camera->Cull(results);
    // Callback and nodes are removed before the checks, because a failing ASSERT leaves the test
    // at once and would keep them registered with pointers to dead locals.
    callbacks[4].Unregister(+record);
    scene.RemoveRenderer(2);
    scene.RemoveRenderer(1);
    scene.RemoveRenderer(0);

    ASSERT_EQ(calls.size(), 1u) << "one call for type 4, none for the type without callbacks";
    EXPECT_EQ(calls[0].renderers, std::vector<BaseRenderer*>{&inFront});
    EXPECT_EQ(calls[0].camera.camera, camera);
    EXPECT_EQ(calls[0].camera.cullingMask, 0xFFu);
    // Compares addresses: the callback receives a pointer to the camera's own matrix, not to a
    // copy.
    EXPECT_EQ(calls[0].camera.worldToClip, &camera->GetWorldToClipMatrix());
    EXPECT_FLOAT_EQ(calls[0].worldToCameraX, -2.0f);
}

TEST_F(RenderManagerTest, ExplicitTargetBuffersSizeTheCameraAndAreDroppedWhenReleased)
{
    Camera* camera = AddedCamera("A", 0);
    // Plain surface records stand for the buffers. Only the colour buffer gets a size, so the
    // viewport width of 640 must come from it and not from the depth buffer.
    RenderSurfaceBase color = {}, depth = {};
    color.width = 640;
    color.height = 320;
    const RenderSurfaceHandle colors[1] = {&color};
    RenderTexture* const origins[1] = {nullptr};
    camera->SetTargetBuffers(nullptr, 1, colors, &depth, origins);
    EXPECT_EQ(camera->GetScreenViewportRectInt().width, 640);
    // Unlike a target texture, explicit buffers leave the camera in the on-screen list.
    EXPECT_EQ(GetRenderManager().GetOnscreenCameras().size(), 1u);

    LogCapture log;
    RenderSurfaceBase unrelated = {};
    // Releasing a surface the camera does not use must neither change its buffers nor log
    // anything.
    GetRenderManager().CheckReleasedTargetBuffers(&unrelated, nullptr);
    EXPECT_EQ(camera->GetTargetColorBuffer(0), &color);
    EXPECT_TRUE(log.Messages().empty());
    // Releasing the depth buffer alone drops the whole set, colour buffer included.
    GetRenderManager().CheckReleasedTargetBuffers(&depth, nullptr);
    EXPECT_EQ(camera->GetTargetColorBuffer(0), nullptr);
    EXPECT_EQ(camera->GetTargetDepthBuffer(), nullptr);
    EXPECT_TRUE(log.Contains(kReleasedTargetBuffersMessage));
    EXPECT_EQ(camera->GetScreenViewportRectInt().width, 1000); // the screen again

    log.Clear();
    // A count of 9 is turned down with a single error. The arrays hold one entry each, so the
    // count has to be checked before they are read.
    camera->SetTargetBuffers(nullptr, 9, colors, &depth, origins);
    EXPECT_EQ(log.Count(kLogTypeError), 1u);
}

// The frame reaches the cameras only through the render-loop slot, which the Camera class fills
// while it is initialised.
TEST_F(RenderManagerTest, TheFramesPhasesReachTheCamerasThroughTheRenderLoopSlot)
{
    IRenderLoopServices* frame = GetIRenderLoopServices();
    ASSERT_NE(frame, nullptr);
    Camera* onScreen = AddedCamera("Screen", 0);
    Camera* offScreen = AddedCamera("Texture", 0);
    auto* texture = static_cast<RenderTexture*>(
        Object::Produce(RenderTexture::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    // 64 by 32 gives the off-screen camera an aspect of 2, which the later screen change must
    // leave alone.
    texture->SetWidth(64);
    texture->SetHeight(32);
    offScreen->SetTargetTexture(texture);

    Rendered().clear();
    frame->RenderOffscreenCameras();
    for (int32_t display = 0; display < frame->GetDisplayCount(); ++display)
        frame->RenderDisplayCameras(display);
    // Both cameras have depth 0 and "Screen" was added first, so this order comes from the phases
    // alone.
    EXPECT_EQ(Rendered(), (Names{"Texture", "Screen"}));
    EXPECT_EQ(frame->GetDisplayCount(), 1);

    // A screen of another shape: the on-screen camera's automatic aspect follows it.
    m_Screen->SetResolutionImmediate(400, 400, 0, 60);
    // 400 by 400 gives the on-screen camera 1.0, while the other keeps 64 / 32 = 2.0 from its
    // texture.
    frame->OnScreenSizeChanged(400, 400);
    EXPECT_FLOAT_EQ(onScreen->GetAspect(), 1.0f);
    EXPECT_FLOAT_EQ(offScreen->GetAspect(), 2.0f);

    // Motion vectors ask for the previous view-projections at the frame's start.
    EXPECT_FALSE(frame->AnyCameraNeedsRefresh());
    onScreen->SetDepthTextureMode(4);
    EXPECT_TRUE(frame->AnyCameraNeedsRefresh());
    // The camera moves before the refresh, so the stored matrix must be built from the new
    // position; a matrix kept from earlier would differ from the expected product.
    SetPosition(*onScreen->GetGameObjectPtr()->GetTransform(), Vector3f(0, 0, 5));
    frame->RefreshRenderersAndCameraProjections();
    Matrix4x4f expected;
    MultiplyMatrices4x4(onScreen->GetProjectionMatrix(), onScreen->GetWorldToCameraMatrix(), expected);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(onScreen->GetPreviousViewProjection()[i], expected[i]) << i;

    // The one-frame renderers of all cameras go at the end of the frame; batch mode drops the
    // cameras' own.
    GetRendererScene().GetIntermediateRenderers().Add(new OneFrameRenderer, 0,
                                                      AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    onScreen->GetIntermediateRenderers().Add(new OneFrameRenderer, 0,
                                             AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    // Empties the camera's own list but not the scene's, which keeps its one renderer until the
    // end-of-frame call.
    frame->BatchModeStep();
    EXPECT_EQ(onScreen->GetIntermediateRenderers().GetCount(), 0u);
    EXPECT_EQ(GetRendererScene().GetIntermediateRenderers().GetCount(), 1u);
    frame->RendererSceneEndOfFrame();
    EXPECT_EQ(GetRendererScene().GetIntermediateRenderers().GetCount(), 0u);
    // The camera lets go of the texture before it is deleted, so it does not keep a pointer to it.
    offScreen->SetTargetTexture(nullptr);
    Object::DeleteObjectInternal(texture);
}

// Uses the base fixture because nothing is rendered here and no recording step is needed.
TEST_F(CameraTest, TheCurrentRenderCameraIsOfferedWithItsWorldToCameraMatrix)
{
    auto current = GetEngineServices().currentRenderCamera;
    ASSERT_NE(current, nullptr) << "the render manager offers it";
    Matrix4x4f matrix;
    matrix.SetIdentity();
    // A marker value that an identity matrix does not hold, so any write by the failing call would
    // show.
    matrix[12] = 99.0f;
    RendererCallbackCamera facts;
    EXPECT_FALSE(current(facts, matrix));
    EXPECT_EQ(matrix[12], 99.0f) << "left as it was without a current camera";
    EXPECT_EQ(facts.camera, nullptr);
    Camera* camera = AddedCamera();
    camera->SetCullingMask(0x30u);
    SetPosition(*camera->GetGameObject().GetTransform(), Vector3f(3, 0, 0));
    // The service answers for the current camera, so it gives true only from here on.
    GetRenderManager().SetCurrentCamera(camera);
    EXPECT_TRUE(current(facts, matrix));
    EXPECT_EQ(facts.camera, camera);
    EXPECT_EQ(facts.cullingMask, 0x30u);
    EXPECT_EQ(facts.worldToClip, &camera->GetWorldToClipMatrix());
    EXPECT_EQ(matrix[12], camera->GetWorldToCameraMatrix()[12]);
    EXPECT_FLOAT_EQ(matrix[12], -3.0f);
    // Leaves no current camera behind for whatever runs next.
    GetRenderManager().SetCurrentCamera(nullptr);
}

// Culling asks the LOD group manager: a node of a level the camera does not show is culled, and a
// node of a cross-fading level gets the fade in its render node. The camera at the origin (field of
// view 60) sees the group at distance 10 with a view height of 11.547: level 0 (threshold 12, band
// 2) cross-fades into level 1 at (12 - 11.547) / 2; level 2 is hidden.
TEST_F(RenderManagerTest, LODGroupsCullHiddenLevelsAndFadingNodesCarryTheirFade)
{
    // Remembers whether a manager was there before, so that the test destroys only one it created
    // itself.
    const bool ownManager = GetLODGroupManager() == nullptr;
    CreateLODGroupManager();
    LODGroupRecord group;
    group.worldReferencePoint = Vector3f(0, 0, 10);
    group.cullThreshold = 100.0f;
    group.lodCount = 3;
    group.thresholds[0] = 12.0f;
    group.thresholds[1] = 50.0f;
    group.thresholds[2] = 100.0f;
    // The fade band is stored as the raw bits of a float in an integer field, so 2.0f has to be
    // bit-cast; a plain conversion would store the integer 2.
    group.fades[0] = std::bit_cast<uint32_t>(2.0f);
    const int32_t groupIndex = GetLODGroupManager()->AddGroupForTesting(group);

    Camera* camera = AddedCamera("A", 0);
    RendererScene& scene = GetRendererScene();
    struct Case
    {
        // Bit n stands for level n, so 0x3 puts the node in levels 0 and 1.
        uint32_t mask;
        bool visible;
        float fade;
    };
    // tan(30 degrees) is about 0.57735, so the view height is 11.547 and f is (12 - 11.547) / 2,
    // about 0.2265.
    const float f = (12.0f - 2.0f * std::tan(3.14159265f / 6.0f) * 10.0f) / 2.0f;
    const Case cases[] = {
        {0x1, true, -f},    // level 0 alone, fading out
        {0x2, true, -f},    // level 1 alone, fading in
        {0x3, true, 0.0f},  // in both shown levels: no fade
        {0x4, false, 0.0f}, // level 2 is hidden
        {0x0, true, 0.0f},  // no group
    };
    // The renderers are held by pointer, so their addresses stay the same while the vector grows.
    // The scene keeps those addresses and the search below compares them.
    std::vector<std::unique_ptr<OneFrameRenderer>> renderers;
    for (const Case& c : cases)
    {
        renderers.push_back(std::make_unique<OneFrameRenderer>(6));
        const int32_t handle =
            scene.AddNode(renderers.back().get(), 0, AABB(Vector3f(0, 0, 10), Vector3f(1, 1, 1)));
        // Index 0 means that the node belongs to no group, which the case with mask 0 uses.
        scene.GetNode(handle).lodGroupIndex = c.mask != 0 ? uint16_t(groupIndex) : 0;
        scene.GetNode(handle).lodMask = c.mask;
    }
    {
        // The results end with this block, before the nodes are taken out of the scene.
        CullResults results;
        camera->Cull(results);
        ASSERT_TRUE(results.isValid);
        SharedRendererScene* shared = results.GetOrCreateSharedRendererScene();
        ASSERT_NE(shared, nullptr);
        for (size_t i = 0; i < std::size(cases); ++i)
        {
            // Nodes are matched by renderer address, because hidden nodes are missing from the
            // queue and its positions do not match those of the cases.
            const RenderNode* found = nullptr;
            for (size_t n = 0; n < shared->renderNodes.GetNodeCount(); ++n)
                if (shared->renderNodes.GetNode(int(n)).renderer == renderers[i].get())
                    found = &shared->renderNodes.GetNode(int(n));
            EXPECT_EQ(found != nullptr, cases[i].visible) << "mask " << cases[i].mask;
            if (found != nullptr)
            {
                // The small tolerance allows for rounding in the tangent and in the shortened
                // value of pi.
                EXPECT_NEAR(found->lodFade, cases[i].fade, 1e-5f) << "mask " << cases[i].mask;
            }
        }
    }
    // The handles are 0 to 4 in the order of the cases. The loop condition tests before it
    // decrements, so the unsigned index stops after 0 without wrapping.
    for (size_t i = std::size(cases); i-- > 0;)
        scene.RemoveRenderer(int32_t(i));
    // A destroyed camera leaves no LOD record behind for a later camera at its address.
    EXPECT_EQ(GetLODGroupManager()->GetCameraRecordCount(), 1u);
    // The one record belongs to the camera that culled, and destroying that camera must remove it.
    DestroyObjectImmediate(camera);
    EXPECT_EQ(GetLODGroupManager()->GetCameraRecordCount(), 0u);
    if (ownManager)
        DestroyLODGroupManager();
}

// A LOD group component's renderers reach culling with their levels: at distance 20 (view height
// 23.09 for the field of view 60) a group of size 2 with heights 0.5 and 0.05 shows its second level
// (thresholds 4 and 40), so the first level's renderer is culled; moved to distance 2 the first
// level shows instead.
TEST_F(RenderManagerTest, ALODGroupsRenderersAreCulledByTheirLevel)
{
    const bool ownManager = GetLODGroupManager() == nullptr;
    CreateLODGroupManager();
    auto* mesh =
        static_cast<Mesh*>(Object::Produce(Mesh::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    mesh->Reset();
    mesh->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
    // A triangle 2 units wide and 2 high, centred on the view axis, so it is in view at both
    // distances and only the LOD level can cull it.
    const Vector3f positions[3] = {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}};
    const uint16_t indices[3] = {0, 1, 2};
    mesh->SetVertices(positions, 3);
    mesh->SetIndices(indices, 3, 0, kMeshTopologyTriangles, kMeshIndices16Bit);
    Material* material = Material::CreateMaterial(nullptr, 0);
    // Builds an object that shares the one mesh and material and starts at distance 20, like the
    // group. The null pointer ends the list of component names.
    const auto newRenderer = [&](const char* name)
    {
        GameObject* object =
            CreateGameObjectWithHideFlags(name, true, 0, "Transform", "MeshFilter", "MeshRenderer", nullptr);
        SetPosition(*object->GetTransform(), Vector3f(0, 0, 20));
        object->QueryComponent<MeshFilter>()->SetSharedMesh(mesh);
        MeshRenderer* renderer = object->QueryComponent<MeshRenderer>();
        renderer->SetMaterial(PPtr<Material>(material), 0);
        return renderer;
    };
    MeshRenderer* near = newRenderer("Near");
    MeshRenderer* far = newRenderer("Far");
    GameObject* groupObject =
        CreateGameObjectWithHideFlags("Group", true, 0, "Transform", "LODGroup", nullptr);
    SetPosition(*groupObject->GetTransform(), Vector3f(0, 0, 20));
    LODGroup& group = *groupObject->QueryComponent<LODGroup>();
    group.SetSize(2.0f);
    dynamic_array<LODLevel> levels(kMemTempAlloc);
    levels.resize(2);
    // A level's threshold is the group size over its height: 2 / 0.5 = 4 and 2 / 0.05 = 40. The
    // view height 23.09 lies between them, so the second level shows.
    levels[0].screenRelativeHeight = 0.5f;
    levels[0].renderers.push_back(LODRenderer{PPtr<Renderer>(near)});
    levels[1].screenRelativeHeight = 0.05f;
    levels[1].renderers.push_back(LODRenderer{PPtr<Renderer>(far)});
    group.SetLODs(levels);
    // Index 0 would mean that the group was never registered, and then no renderer would be culled
    // by level.
    ASSERT_NE(group.GetLODGroupIndex(), 0);

    Camera* camera = AddedCamera("A", 0);
    // Culls anew on each call. It captures the camera variable by reference, so assigning another
    // camera to it later changes which one culls.
    const auto visible = [&]()
    {
        std::vector<const BaseRenderer*> found;
        CullResults results;
        camera->Cull(results);
        SharedRendererScene* shared = results.GetOrCreateSharedRendererScene();
        for (size_t n = 0; shared != nullptr && n < shared->renderNodes.GetNodeCount(); ++n)
            found.push_back(shared->renderNodes.GetNode(int(n)).renderer);
        return found;
    };
    // Nodes hold base class pointers, so the renderer is converted to that base before the
    // addresses are compared.
    const auto sees = [](const std::vector<const BaseRenderer*>& found, const Renderer* renderer) {
        return std::find(found.begin(), found.end(), static_cast<const BaseRenderer*>(renderer)) !=
               found.end();
    };
    std::vector<const BaseRenderer*> found = visible();
    EXPECT_FALSE(sees(found, near));
    EXPECT_TRUE(sees(found, far));

    // The group moves because its position decides the level, and the renderers move with it. At
    // distance 2 the view height is about 2.31, below the first threshold of 4.
    for (GameObject* object : {&near->GetGameObject(), &far->GetGameObject(), groupObject})
        SetPosition(*object->GetTransform(), Vector3f(0, 0, 2));
    Camera* later = AddedCamera("B", 1); // a camera of its own: no record computed within 1 ms
    camera = later;
    found = visible();
    EXPECT_TRUE(sees(found, near));
    EXPECT_FALSE(sees(found, far));

    // Destroys only the group object. The two renderers are separate objects and must lose their
    // link to the group.
    DestroyGameObjectHierarchy(*groupObject);
    found = visible();
    EXPECT_TRUE(sees(found, near)) << "without its group a renderer draws at every distance";
    EXPECT_TRUE(sees(found, far));
    // The objects go before the material and the mesh that their components use.
    DestroyGameObjectHierarchy(near->GetGameObject());
    DestroyGameObjectHierarchy(far->GetGameObject());
    DestroyObjectImmediate(material);
    DestroyObjectImmediate(mesh);
    if (ownManager)
        DestroyLODGroupManager();
}
