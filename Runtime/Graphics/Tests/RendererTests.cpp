/*
 * Drives renderers through a running test engine and checks the scene, the messages, the materials
 * and the stored bytes that result. The fixture starts the engine for each test, builds game
 * objects with a recorder and a test renderer, and clears the shared hooks and the pending list
 * afterwards. A renderer is first queued and gets its scene node only when ProcessPendingRenderers
 * runs, so tests that need a node make that call first. The serialization tests work on objects
 * from Object::Produce instead, and patch or compare their written bytes at fixed offsets.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/RendererScene.h"
#include "Runtime/Graphics/Tests/RendererTestSupport.h"
#include "Runtime/Managers/TagManager.h"
#include "Runtime/Math/RendererBounds.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GenericPropertyBinding.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ObjectTransferTest.h"
#include "TestSupport/TestRuntime.h"

namespace
{
using RendererTest::TestRenderer;
using RendererTest::VisibilityRecorder;

// Helpers return references to components owned by the engine; they are valid until the test
// destroys the object or TearDown stops the engine.
class RendererComponentTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, but TearDown still runs.
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, &RendererTest::RegisterRendererTestClasses));
        // The counters are static and keep the values of the previous test, so the exact counts
        // expected below need this reset.
        VisibilityRecorder::becameVisible = 0;
        VisibilityRecorder::becameInvisible = 0;
    }
    void TearDown() override
    {
        // Hooks go first, so that nothing the following steps send can run a hook of the finished
        // test.
        VisibilityRecorder::afterBecameVisible = nullptr;
        VisibilityRecorder::afterBecameInvisible = nullptr;
        Renderer::ProcessPendingRenderers(true); // nothing stays queued for the next test
        StopTestEngine();
    }

    // A game object with a transform, a visibility recorder and a test renderer.
    TestRenderer& NewRenderer(const char* name, bool active = true)
    {
        // Components are given by class name and the list ends at nullptr. The recorder sits on
        // the same game object as the renderer, which is how it receives that renderer's
        // visibility messages.
        GameObject* gameObject = CreateGameObjectWithHideFlags(name, active, 0, "Transform",
                                                               "VisibilityRecorder", "TestRenderer", nullptr);
        EXPECT_NE(gameObject, nullptr);
        return *gameObject->QueryComponent<TestRenderer>();
    }
    // The renderer in the scene after the pending list was processed.
    TestRenderer& NewRendererInScene(const char* name)
    {
        TestRenderer& renderer = NewRenderer(name);
        // Passing false is enough for a newly made renderer: it waits in the main pending list,
        // not in the deferred one.
        Renderer::ProcessPendingRenderers(false);
        EXPECT_TRUE(renderer.IsInScene());
        return renderer;
    }
    static void ReportVisible(const Renderer& renderer)
    {
        // NotifyVisible takes positions counted from the first non-static node, while the scene
        // handle counts the static nodes too. With 2 static nodes, handle 5 would be reported as
        // index 3.
        const int32_t index = renderer.GetSceneHandle() - int32_t(GetRendererScene().GetStaticCount());
        GetRendererScene().NotifyVisible(nullptr, 0, &index, 1);
    }
};

TEST_F(RendererComponentTest, ANewRendererHasOneEmptyMaterialSlotAndTheDefaultFlags)
{
    TestRenderer& renderer = NewRenderer("R");
    EXPECT_EQ(renderer.GetMaterialCount(), 1);
    EXPECT_TRUE(renderer.GetMaterial(0).IsNull());
    // The type is the 1 that TestRenderer hands to the Renderer constructor.
    EXPECT_EQ(renderer.GetRendererType(), 1u);
    EXPECT_EQ(renderer.GetCastShadows(), 1u);
    EXPECT_TRUE(renderer.GetReceiveShadows());
    EXPECT_EQ(renderer.GetMotionVectors(), 1u);
    EXPECT_EQ(renderer.GetReflectionProbeUsage(), 1u);
    EXPECT_EQ(renderer.GetLightProbeUsage(), 1u);
    EXPECT_FALSE(renderer.IsVisibleInScene());
    EXPECT_EQ(renderer.GetLightmapIndex(), 0xFFFF);
    // Layer 0 and order 0 each have 0x8000 added, which gives 0x8000 in both halves of the key.
    EXPECT_EQ(renderer.GetSortingKey(), 0x80008000u);
}

TEST_F(RendererComponentTest, EnteringTheSceneWaitsForThePendingList)
{
    TestRenderer& renderer = NewRenderer("R");
    // Creation only queues the renderer. The two states swap in one pass: queued and without a
    // node before it, with a node and no longer queued after it.
    EXPECT_FALSE(renderer.IsInScene());
    EXPECT_TRUE(renderer.IsInPendingList());
    Renderer::ProcessPendingRenderers(false);
    ASSERT_TRUE(renderer.IsInScene());
    EXPECT_FALSE(renderer.IsInPendingList());
    const SceneNode& node = GetRendererScene().GetNode(renderer.GetSceneHandle());
    // The node stores a BaseRenderer pointer, so the cast makes both sides of the comparison the
    // same type.
    EXPECT_EQ(node.renderer, static_cast<BaseRenderer*>(&renderer));
    EXPECT_EQ(node.lodGroupIndex, 0);
    EXPECT_EQ(node.lodMask, 0u);
    // The extent is the half size set by TestRenderer::UpdateLocalAABB, unchanged because the
    // transform has no scale.
    EXPECT_EQ(GetRendererScene().GetBounds(renderer.GetSceneHandle()).GetExtent(), Vector3f(1, 1, 1));
}

TEST_F(RendererComponentTest, ARendererOfAnInactiveGameObjectEntersTheSceneAfterActivation)
{
    TestRenderer& renderer = NewRenderer("Inactive", false);
    // Being enabled is not sufficient: the game object must be active as well. The pass with true
    // also merges the deferred list, so the renderer is not merely waiting there.
    renderer.SetEnabled(true);
    Renderer::ProcessPendingRenderers(true);
    EXPECT_FALSE(renderer.IsInScene());
    EXPECT_EQ(GetRendererScene().GetNodeCount(), 0u);

    renderer.GetGameObject().Activate();
    EXPECT_FALSE(renderer.IsInScene()); // addition is deferred
    Renderer::ProcessPendingRenderers(false);
    EXPECT_TRUE(renderer.IsInScene());
    EXPECT_EQ(GetRendererScene().GetNodeCount(), 1u);

    // Entering and leaving are not symmetric. Activation needs a later pass to create the node,
    // while deactivation has removed it by the time the call returns.
    renderer.GetGameObject().Deactivate(0);
    EXPECT_FALSE(renderer.IsInScene()); // removal is immediate
    EXPECT_EQ(GetRendererScene().GetNodeCount(), 0u);
}

TEST_F(RendererComponentTest, DisablingAVisibleRendererSendsBecameInvisibleOnce)
{
    TestRenderer& renderer = NewRendererInScene("Visible");
    ReportVisible(renderer);
    EXPECT_TRUE(renderer.IsVisibleInScene());
    EXPECT_EQ(VisibilityRecorder::becameVisible, 1);

    // Disabling sends the message itself, without waiting for a visibility step, and clears the
    // visible bit along with the scene node.
    renderer.SetEnabled(false);
    EXPECT_FALSE(renderer.IsVisibleInScene());
    EXPECT_FALSE(renderer.GetRendererFlags() & BaseRenderer::kVisibleBit);
    EXPECT_FALSE(renderer.IsInScene());
    EXPECT_EQ(VisibilityRecorder::becameInvisible, 1);

    // The next frames do not send it again.
    GetRendererScene().UpdateVisibilityState();
    // Two steps are run because a renderer seen in one frame turns invisible only at the step
    // after the one that closes that frame; a second message would show up here at the latest.
    GetRendererScene().UpdateVisibilityState();
    EXPECT_EQ(VisibilityRecorder::becameInvisible, 1);
}

TEST_F(RendererComponentTest, RenderersQueuedAgainDuringTheWalkWaitForTheDeferredMerge)
{
    TestRenderer& first = NewRendererInScene("First");
    TestRenderer& second = NewRendererInScene("Second");
    // Both renderers start in the scene. Switching the first off and on takes it out and queues it
    // again, so the next pass has exactly this renderer to handle.
    first.SetEnabled(false);
    first.SetEnabled(true);
    ASSERT_TRUE(first.IsInPendingList());
    // While the walk handles the first renderer, the second leaves the scene and asks to come back.
    first.beforeMembershipUpdate = [&second]()
    {
        // Disabling removes the second renderer's node at once. Enabling it then queues it while
        // the list is being walked, which sends it to the deferred list instead of the list in
        // use.
        second.SetEnabled(false);
        second.SetEnabled(true);
    };
    Renderer::ProcessPendingRenderers(false);
    // The hook would run on each later membership update of the first renderer and throw the
    // second out again, so it is removed before the passes below.
    first.beforeMembershipUpdate = nullptr;
    EXPECT_TRUE(first.IsInScene());
    EXPECT_FALSE(second.IsInScene());
    EXPECT_TRUE(second.IsInPendingList()); // in the deferred list

    // Shows that the flag decides, not the number of passes: another pass with false leaves the
    // second renderer queued, and the one with true brings it in.
    Renderer::ProcessPendingRenderers(false); // the deferred list is not merged
    EXPECT_FALSE(second.IsInScene());
    Renderer::ProcessPendingRenderers(true);
    EXPECT_TRUE(second.IsInScene());
    EXPECT_FALSE(second.IsInPendingList());
}

TEST_F(RendererComponentTest, TheWillRenderBitOfTheGameObjectReachesTheSceneNode)
{
    TestRenderer& renderer = NewRendererInScene("Listened");
    // The scene reference is kept, but the node is looked up again through the handle for each
    // check, so that every check reads the current flags.
    const RendererScene& scene = GetRendererScene();
    EXPECT_FALSE(scene.GetNode(renderer.GetSceneHandle()).flags & SceneNode::kReceivesWillRender);
    // The listener reports 1u << 4 as its supported messages. Adding it changes the game object's
    // combined mask, and the existing node has to follow without the renderer being queued again.
    Vexel::Component* listener = AddComponentByName(renderer.GetGameObject(), "WillRenderListener");
    ASSERT_NE(listener, nullptr);
    EXPECT_TRUE(scene.GetNode(renderer.GetSceneHandle()).flags & SceneNode::kReceivesWillRender);
    // Destroying the only listener takes the bit out of the mask, and the node loses its flag in
    // the same call.
    DestroyObjectImmediate(listener);
    EXPECT_FALSE(scene.GetNode(renderer.GetSceneHandle()).flags & SceneNode::kReceivesWillRender);

    // A renderer added to a game object that already has the listener starts with the bit.
    GameObject* other = CreateGameObject("Other", "Transform", "WillRenderListener", "TestRenderer", nullptr);
    ASSERT_NE(other, nullptr);
    Renderer::ProcessPendingRenderers(false);
    // The query asks for the base class Renderer and finds the TestRenderer, so components can be
    // looked up by a base type.
    const Renderer* second = other->QueryComponent<Renderer>();
    ASSERT_TRUE(second->IsInScene());
    EXPECT_TRUE(scene.GetNode(second->GetSceneHandle()).flags & SceneNode::kReceivesWillRender);
}

TEST_F(RendererComponentTest, RenderingNotAllowedKeepsAnEnabledRendererOut)
{
    TestRenderer& renderer = NewRendererInScene("R");
    // This switch works beside the enabled state: the renderer stays enabled but leaves the scene
    // at once, and even a pass that merges the deferred list does not bring it back. Allowing it
    // again queues it like a new renderer.
    renderer.SetRenderingAllowed(false);
    EXPECT_FALSE(renderer.IsInScene());
    Renderer::ProcessPendingRenderers(true);
    EXPECT_FALSE(renderer.IsInScene());
    renderer.SetRenderingAllowed(true);
    Renderer::ProcessPendingRenderers(false);
    EXPECT_TRUE(renderer.IsInScene());
}

TEST_F(RendererComponentTest, ARendererDestroyedInTheSceneLeavesIt)
{
    TestRenderer& first = NewRendererInScene("First");
    TestRenderer& second = NewRendererInScene("Second");
    // Handles are positions in the node array. The first renderer has 0 and the second 1, so
    // removing the first leaves a gap that the second has to fill.
    ASSERT_EQ(second.GetSceneHandle(), 1);
    DestroyObjectImmediate(&first);
    ASSERT_EQ(GetRendererScene().GetNodeCount(), 1u);
    // Had the second renderer kept handle 1, its next node access would be past the end of a scene
    // with one node.
    EXPECT_EQ(second.GetSceneHandle(), 0); // told the index it moved to
    EXPECT_EQ(GetRendererScene().GetNode(0).renderer, static_cast<BaseRenderer*>(&second));
}

TEST_F(RendererComponentTest, AVisibleRendererDeletedOutrightLeavesTheSceneWithoutMessages)
{
    // The engine's stop deletes objects in id-map order, without deactivating them: a renderer's
    // game object may already be gone, so the deletion sends nothing to it.
    TestRenderer& renderer = NewRendererInScene("Deleted");
    ReportVisible(renderer);
    ASSERT_TRUE(renderer.IsVisibleInScene());
    // Taken before the deletion, because the renderer can no longer be asked for its game object
    // afterwards.
    GameObject& gameObject = renderer.GetGameObject();
    Object::DeleteObjectInternal(&renderer);
    EXPECT_EQ(GetRendererScene().GetNodeCount(), 0u);
    // Unlike SetEnabled(false), this path removes the node of a visible renderer without sending
    // the message.
    EXPECT_EQ(VisibilityRecorder::becameInvisible, 0);
    // The rest of the game object goes the same way.
    Object::DeleteObjectInternal(gameObject.QueryComponent<VisibilityRecorder>());
    // The game object is deleted last, since the recorder and the transform are both looked up
    // through it.
    Object::DeleteObjectInternal(gameObject.GetTransform());
    Object::DeleteObjectInternal(&gameObject);
}

// Two renderers become visible in one report; the first one's "OnBecameVisible" receiver destroys
// the second: its node waits for removal and its freed renderer is not told it is visible.
TEST_F(RendererComponentTest, ARendererDestroyedByAnEarlierBecameVisibleReceiverIsSkipped)
{
    TestRenderer& first = NewRendererInScene("First");
    TestRenderer& second = NewRendererInScene("Second");
    // The hook captures instance IDs, not pointers. An ID can still be looked up after its object
    // is destroyed and then gives nullptr, which the test relies on further down.
    const int32_t firstID = first.GetGameObject().GetInstanceID();
    const int32_t secondID = second.GetInstanceID();
    VisibilityRecorder::afterBecameVisible = [firstID, secondID](VisibilityRecorder& recorder)
    {
        // Compares game objects because the hook gets the recorder, not the renderer; both hang on
        // the same game object.
        if (recorder.GetGameObject().GetInstanceID() == firstID)
            DestroyObjectImmediate(Object::IDToPointer(secondID));
    };
    const int32_t staticCount = int32_t(GetRendererScene().GetStaticCount());
    const int32_t indices[] = {first.GetSceneHandle() - staticCount, second.GetSceneHandle() - staticCount};
    // Both indices go into a single report, so the second renderer is destroyed while the report
    // that names it is still being worked through.
    GetRendererScene().NotifyVisible(nullptr, 0, indices, 2);
    VisibilityRecorder::afterBecameVisible = nullptr;
    EXPECT_EQ(Object::IDToPointer(secondID), nullptr);
    // Only the first renderer's recorder was told. A count of 2 would mean that the destroyed
    // renderer was still processed.
    EXPECT_EQ(VisibilityRecorder::becameVisible, 1);
    EXPECT_TRUE(first.IsVisibleInScene());
    // The frame's visibility step takes the pending node out.
    GetRendererScene().UpdateVisibilityState();
    ASSERT_EQ(GetRendererScene().GetNodeCount(), 1u);
    EXPECT_EQ(GetRendererScene().GetNode(0).renderer, static_cast<BaseRenderer*>(&first));
    // The surviving renderer already had position 0, so taking out the node behind it does not
    // move it.
    EXPECT_EQ(first.GetSceneHandle(), 0);
}

// A renderer whose "OnBecameInvisible" receiver destroys it sends no became-invisible event
// afterwards (its events went with it), and the step reaches every other node.
TEST_F(RendererComponentTest, ARendererDestroyedByItsBecameInvisibleReceiverGetsNoEventAfterwards)
{
    TestRenderer& doomed = NewRendererInScene("Doomed");
    TestRenderer& other = NewRendererInScene("Other");
    ReportVisible(doomed);
    ReportVisible(other);
    // Closes the frame in which both were reported. Nothing is reported after this, so the next
    // step finds both unseen and turns them invisible.
    GetRendererScene().UpdateVisibilityState(); // both were visible this frame
    int32_t events = 0;
    // The callback adds 1 for the became-invisible event (kind 1) and 0 for other kinds. The
    // counter lives in the test, so it can still be read when the renderer is gone.
    doomed.AddEvent([](void* count, Object*, int32_t kind) { *static_cast<int32_t*>(count) += kind == 1; },
                    &events);
    const int32_t doomedID = doomed.GetInstanceID();
    VisibilityRecorder::afterBecameInvisible = [doomedID](VisibilityRecorder& recorder)
    {
        // The message of "Other" reaches this hook too; the ID comparison keeps it from destroying
        // anything. The null check covers a game object whose renderer is already gone.
        if (recorder.GetGameObject().QueryComponent<TestRenderer>() != nullptr &&
            recorder.GetGameObject().QueryComponent<TestRenderer>()->GetInstanceID() == doomedID)
            DestroyObjectImmediate(Object::IDToPointer(doomedID));
    };
    GetRendererScene().UpdateVisibilityState(); // neither seen again: both become invisible
    VisibilityRecorder::afterBecameInvisible = nullptr;
    EXPECT_EQ(Object::IDToPointer(doomedID), nullptr);
    // The message goes out before the event. The receiver destroys the renderer in between, so the
    // event has no source left and the count stays 0.
    EXPECT_EQ(events, 0);
    // Both recorders count: only the renderer component of "Doomed" is destroyed, and its recorder
    // had counted before the hook ran.
    EXPECT_EQ(VisibilityRecorder::becameInvisible, 2);
    EXPECT_FALSE(other.IsVisibleInScene());
    ASSERT_EQ(GetRendererScene().GetNodeCount(), 1u);
    // "Other" started at handle 1 and moves to 0 once the node of "Doomed" is removed.
    EXPECT_EQ(other.GetSceneHandle(), 0);
}

TEST_F(RendererComponentTest, EnablingWhileCamerasRenderIsRefusedAndLogged)
{
    TestRenderer& renderer = NewRenderer("Late");
    // The scene is marked as rendering only around the pass, because the refusal happens when the
    // queued renderer would get its node, not when it is created. The mark is taken off before the
    // checks, so a failing ASSERT cannot leave it set for TearDown.
    GetRendererScene().SetRendering(true);
    LogCapture log;
    Renderer::ProcessPendingRenderers(false);
    GetRendererScene().SetRendering(false);
    EXPECT_FALSE(renderer.IsInScene());
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message,
              "Enabling or adding a Renderer during rendering; this is not allowed. "
              "Renderer 'Late' will not be added.");
    // The log entry carries the renderer's own instance ID, not that of its game object.
    EXPECT_EQ(log.Messages()[0].instanceID, renderer.GetInstanceID());
}

TEST_F(RendererComponentTest, MovingTheTransformRefreshesTheBoundsOnTheNextRead)
{
    TestRenderer& renderer = NewRendererInScene("Moving");
    // Moving the transform only marks things stale: the renderer's transform data and one entry in
    // the scene's dirty bounds.
    SetPosition(*renderer.GetGameObject().GetTransform(), Vector3f(10, 0, 0));
    EXPECT_TRUE(renderer.IsTransformDirty());
    EXPECT_EQ(GetRendererScene().GetDirtyBoundsCount(), 1u);
    // The renderer computes its box on this read: local centre (0, 0, 0) moved by (10, 0, 0). The
    // scene's own copy is checked only after RefreshDirtyBounds.
    EXPECT_EQ(renderer.GetWorldAABB().GetCenter(), Vector3f(10, 0, 0));
    GetRendererScene().RefreshDirtyBounds();
    EXPECT_EQ(GetRendererScene().GetBounds(renderer.GetSceneHandle()).GetCenter(), Vector3f(10, 0, 0));

    AABB bounds;
    EXPECT_TRUE(GetRendererWorldBounds(renderer.GetGameObject(), bounds));
    EXPECT_EQ(bounds.GetCenter(), Vector3f(10, 0, 0));
    // Both helpers must agree here, since the transform only moves the box and does not rotate or
    // scale it.
    EXPECT_TRUE(GetRendererBoundsFromLocal(renderer.GetGameObject(), bounds));
    EXPECT_EQ(bounds.GetCenter(), Vector3f(10, 0, 0));
}

TEST_F(RendererComponentTest, ALayerChangeReachesTheSceneNode)
{
    TestRenderer& renderer = NewRendererInScene("Layered");
    // The node holds its own copy of the layer, so the change must be passed on; no pending pass
    // is needed for a renderer that already has a node.
    renderer.GetGameObject().SetLayer(9);
    EXPECT_EQ(GetRendererScene().GetNode(renderer.GetSceneHandle()).layer, 9u);
}

// The LOD group membership reaches the scene node at once and the node made when the renderer
// enters the scene again; group 0 keeps no levels.
TEST_F(RendererComponentTest, TheLODGroupMembershipReachesTheSceneNode)
{
    TestRenderer& renderer = NewRendererInScene("Grouped");
    // Mask 0x6 has bits 1 and 2 set. Group 3 is used because group 0 means no group and would drop
    // the mask.
    renderer.SetLODGroupMembership(3, 0x6);
    const RendererScene& scene = GetRendererScene();
    EXPECT_EQ(scene.GetNode(renderer.GetSceneHandle()).lodGroupIndex, 3);
    EXPECT_EQ(scene.GetNode(renderer.GetSceneHandle()).lodMask, 0x6u);
    // Switching off and on discards the node and makes a new one, so the values checked next must
    // come from the renderer itself.
    renderer.SetEnabled(false);
    renderer.SetEnabled(true);
    Renderer::ProcessPendingRenderers(false);
    ASSERT_TRUE(renderer.IsInScene());
    EXPECT_EQ(scene.GetNode(renderer.GetSceneHandle()).lodGroupIndex, 3);
    EXPECT_EQ(scene.GetNode(renderer.GetSceneHandle()).lodMask, 0x6u);
    // The same mask is passed on purpose: with group 0 the node must end with mask 0, not 0x6.
    renderer.SetLODGroupMembership(0, 0x6);
    EXPECT_EQ(scene.GetNode(renderer.GetSceneHandle()).lodGroupIndex, 0);
    EXPECT_EQ(scene.GetNode(renderer.GetSceneHandle()).lodMask, 0u);
}

TEST_F(RendererComponentTest, AStaticallyBatchedRendererWithoutItsRootUsesTheIdentityTransform)
{
    GameObject* root = CreateGameObject("BatchRoot", "Transform", nullptr);
    ASSERT_NE(root, nullptr);
    SetPosition(*root->GetTransform(), Vector3f(0, 7, 0));
    TestRenderer& renderer = NewRendererInScene("Batched");
    // The renderer and the batch root get different positions, so the centre of the bounds tells
    // which transform was used.
    SetPosition(*renderer.GetGameObject().GetTransform(), Vector3f(3, 0, 0));

    EXPECT_EQ(renderer.GetRootTransform(), renderer.GetGameObject().GetTransform());
    renderer.SetStaticBatchRoot(PPtr<Transform>(root->GetTransform()));
    // A sub-mesh count of 1 makes the renderer count as batched; from then on the root replaces
    // its own transform. The centre becomes (0, 7, 0), with nothing of the renderer's own (3, 0,
    // 0).
    renderer.SetStaticBatchInfo(0, 1);
    EXPECT_EQ(renderer.GetRootTransform(), root->GetTransform());
    EXPECT_EQ(renderer.GetWorldAABB().GetCenter(), Vector3f(0, 7, 0));

    // The renderer still refers to the destroyed root. It then falls back to a shared identity
    // object instead of its own transform, because batched geometry is not placed by that
    // transform.
    DestroyGameObjectHierarchy(*root);
    Transform* identity = renderer.GetRootTransform();
    ASSERT_NE(identity, nullptr);
    EXPECT_STREQ(identity->GetGameObject().GetName(), "InternalIdentityTransform");
    EXPECT_EQ(identity->GetGameObject().GetHideFlags(), Renderer::kIdentityTransformHideFlags);
    EXPECT_EQ(renderer.GetRootTransform(), identity); // made once
    // Marks the world data stale, so that the next read computes it from the identity transform
    // and not from the old root at (0, 7, 0).
    renderer.SetTransformDirty();
    EXPECT_EQ(renderer.GetWorldAABB().GetCenter(), Vector3f(0, 0, 0));
    // A byte comparison is stricter than comparing floats: a -0.0 in the matrix would fail it.
    EXPECT_EQ(std::memcmp(&renderer.GetWorldMatrix(), &Matrix4x4f::identity, sizeof(Matrix4x4f)), 0);
}

TEST_F(RendererComponentTest, FewerMaterialsClampTheStaticBatchSubMeshCount)
{
    TestRenderer& renderer = NewRenderer("R");
    // Slots are made first, so that the batch count of 3 has a material for each sub-mesh.
    renderer.SetMaterialCount(3);
    renderer.SetStaticBatchInfo(4, 3);
    EXPECT_EQ(renderer.GetStaticBatchInfo().subMeshCount, 3);
    // The index is the first sub-mesh plus the slot, with the slot limited to count - 1. Slot 2
    // gives 4 + 2 = 6, and slot 5 is limited to 2 and gives 6 as well.
    EXPECT_EQ(renderer.GetSubMeshIndex(2), 6);
    EXPECT_EQ(renderer.GetSubMeshIndex(5), 6); // limited to the last batched sub-mesh

    // Dropping to one material lowers the batch count from 3 to 1 but keeps the first sub-mesh.
    // Slot 2 is now limited to 0, which gives 4 + 0 = 4.
    renderer.SetMaterialCount(1);
    EXPECT_EQ(renderer.GetStaticBatchInfo().subMeshCount, 1);
    EXPECT_EQ(renderer.GetStaticBatchInfo().firstSubMesh, 4);
    EXPECT_EQ(renderer.GetSubMeshIndex(2), 4);

    renderer.SetStaticBatchInfo(0, 0);
    EXPECT_EQ(renderer.GetSubMeshIndex(2), 2); // not batched: the slot itself
}

// The key holds the layer in its upper 16 bits and the order in its lower 16, each with 32768
// added so that negative values sort below positive ones as unsigned numbers. Layer -1 with order
// 32767 gives 0x7FFF and 0xFFFF, hence 0x7FFFFFFF.
TEST_F(RendererComponentTest, SortingKeysSortByLayerThenOrder)
{
    struct Case
    {
        int16_t layer;
        int16_t order;
        uint32_t key;
    };
    const Case cases[] = {
        {0, -32768, 0x80000000u},    {0, 0, 0x80008000u},      {0, 32767, 0x8000FFFFu},
        {-1, 32767, 0x7FFFFFFFu},    {1, -32768, 0x80010000u}, {-32768, -32768, 0x00000000u},
        {32767, 32767, 0xFFFFFFFFu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Renderer::ComputeSortingKey(c.layer, c.order), c.key) << c.layer << "/" << c.order;
    // The highest order of one layer still sorts before the lowest order of the next: 0x7FFFFFFF
    // is less than 0x80000000.
    EXPECT_LT(Renderer::ComputeSortingKey(-1, 32767), Renderer::ComputeSortingKey(0, -32768));

    // The setter must refresh the stored key, not just the order. Both ends of the 16-bit range
    // are used, where an overflow into the layer half would show.
    TestRenderer& renderer = NewRenderer("Sorted");
    renderer.SetSortingOrder(32767);
    EXPECT_EQ(renderer.GetSortingKey(), 0x8000FFFFu);
    renderer.SetSortingOrder(-32768);
    EXPECT_EQ(renderer.GetSortingKey(), 0x80000000u);
}

TEST_F(RendererComponentTest, TheSortingLayerIsItsPositionRelativeToTheDefaultLayer)
{
    // Sorting layers "Back" (id 7), "Default" (0) and "Front" (9) in drawing order.
    TagManager* tags = static_cast<TagManager*>(
        Object::Produce(TagManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(tags, nullptr);
    // The stored form of the tag manager is written by hand: each list is a count followed by its
    // entries, in the order in which the manager reads its fields.
    dynamic_array<uint8_t> bytes(kMemTest);
    auto int32 = [&bytes](int32_t value)
    {
        const auto* raw = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), raw, raw + 4);
    };
    // A string is its length, its characters and zero bytes up to the next multiple of 4.
    // "Default" takes 4 + 7 + 1 = 12 bytes. Padding by the total size works because each entry
    // starts on a multiple of 4.
    auto text = [&](const char* value)
    {
        const size_t length = std::strlen(value);
        int32(int32_t(length));
        bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(value),
                     reinterpret_cast<const uint8_t*>(value) + length);
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    };
    int32(0); // no tags
    int32(32);
    for (int i = 0; i < 32; ++i)
        text("");
    int32(3);
    // The first pair names its type, and the braces after it take that type over. The order of the
    // entries is the drawing order; the IDs are deliberately not ascending.
    for (const auto& [name, id] : {std::pair{"Back", 7}, {"Default", 0}, {"Front", 9}})
    {
        text(name);
        int32(id);
    }
    ASSERT_TRUE(ObjectsTest::ReadObject(*tags, bytes, false));
    // Renderers find the sorting layers through the manager context, so the table has to be in
    // place before the first SetSortingLayerID.
    SetManagerPtrInContext(ManagerContext::kTagManager, tags);

    // The layer is the entry's position minus that of "Default", which is at 1: "Back" gives 0 - 1
    // = -1 and "Front" 2 - 1 = 1. ID 12 is not in the table and falls back to layer 0.
    TestRenderer& renderer = NewRenderer("Layered");
    const struct
    {
        int32_t id;
        int16_t layer;
        uint32_t key;
    } cases[] = {{7, -1, 0x7FFF8000u}, {0, 0, 0x80008000u}, {9, 1, 0x80018000u}, {12, 0, 0x80008000u}};
    for (const auto& c : cases)
    {
        renderer.SetSortingLayerID(c.id);
        EXPECT_EQ(renderer.GetSortingLayer(), c.layer) << c.id;
        EXPECT_EQ(renderer.GetSortingKey(), c.key) << c.id;
        // The render loops sort the renderer's node by the same key.
        RenderNode node;
        renderer.FillRenderNode(node, 0.0f);
        EXPECT_EQ(node.sortKey, c.key) << c.id;
    }
    // A loaded id is turned into its layer when the renderer wakes.
    TestRenderer& loaded = NewRenderer("Loaded");
    dynamic_array<uint8_t> stored = ObjectsTest::WriteObject(loaded);
    int32_t frontID = 9;
    // The last 8 bytes are the 4-byte layer ID, the 2-byte order and 2 bytes of padding, so the ID
    // starts at size - 8.
    std::memcpy(stored.data() + stored.size() - 8, &frontID, 4); // m_SortingLayerID before the order
    ASSERT_TRUE(ObjectsTest::ReadObject(loaded, stored, false));
    EXPECT_EQ(loaded.GetSortingLayerID(), 9);
    // Reading restores the ID; the layer and the key are derived from it in this call, so they are
    // checked only afterwards.
    loaded.AwakeFromLoad(kAwakeFromLoadCreatedByCode);
    EXPECT_EQ(loaded.GetSortingLayer(), 1);
    EXPECT_EQ(loaded.GetSortingKey(), 0x80018000u);
    // Takes this test's table out of the context again, so that later lookups do not find it.
    SetManagerPtrInContext(ManagerContext::kTagManager, nullptr);
}

TEST_F(RendererComponentTest, AnInstantiatedMaterialIsMadeOnceAndOwnedByTheRenderer)
{
    TestRenderer& renderer = NewRenderer("R");
    // Starts without any slot, to show that asking for slot 0 adds it and fills it with a new
    // material.
    renderer.SetMaterialCount(0);
    Material* first = renderer.GetInstantiatedMaterial(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(renderer.GetMaterialCount(), 1);
    EXPECT_EQ(renderer.GetMaterial(0).GetInstanceID(), first->GetInstanceID());
    EXPECT_EQ(first->GetOwnerInstanceID(), renderer.GetInstanceID());
    // The second call returns the same object because the material in the slot already has this
    // renderer as its owner.
    EXPECT_EQ(renderer.GetInstantiatedMaterial(0), first);

    // This material has no owner, so the renderer must copy it before handing it out for changes.
    // The copy keeps the render queue, and the shared original stays without an owner.
    Material* shared = NamedMaterial("Shiny");
    shared->SetCustomRenderQueue(2450);
    renderer.SetMaterialCount(2);
    renderer.SetMaterial(PPtr<Material>(shared), 1);
    Material* copy = renderer.GetInstantiatedMaterial(1);
    ASSERT_NE(copy, shared);
    EXPECT_STREQ(copy->GetName(), "Shiny (Instance)");
    EXPECT_EQ(copy->GetCustomRenderQueue(), 2450);
    EXPECT_EQ(shared->GetOwnerInstanceID(), 0);

    // Another renderer's copy of the copy carries the suffix twice.
    TestRenderer& other = NewRenderer("Other");
    // The copy belongs to the first renderer. Ownership is compared with the asking renderer, so
    // the second one copies it again and adds another suffix.
    other.SetMaterial(PPtr<Material>(copy), 0);
    EXPECT_STREQ(other.GetInstantiatedMaterial(0)->GetName(), "Shiny (Instance) (Instance)");
}

TEST_F(RendererComponentTest, InstantiatingOutsidePlayModeIsLogged)
{
    TestRenderer& renderer = NewRenderer("R");
    // Play mode is off only for the one call and is restored before the checks, as a failing
    // ASSERT leaves the test at once. The material is still created; the log entry is the only
    // difference tested.
    SetIsWorldPlaying(false);
    LogCapture log;
    EXPECT_NE(renderer.GetInstantiatedMaterial(0), nullptr);
    SetIsWorldPlaying(true);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message, kInstantiateMaterialInEditModeMessage);
    EXPECT_EQ(log.Messages()[0].instanceID, renderer.GetInstanceID());
}

TEST_F(RendererComponentTest, TheCustomPropertySheetIsCopiedWhenShared)
{
    TestRenderer& renderer = NewRenderer("R");
    renderer.GetCustomProperties().SetFloat(5, 1.0f);
    const SharedShaderPropertySheet* sheet = renderer.GetCustomPropertySheet();
    // With this second reference the renderer is no longer the sole user of the sheet, so its next
    // write must go to a copy.
    sheet->AddRef(); // a render job holds it
    renderer.GetCustomProperties().SetFloat(5, 2.0f);
    EXPECT_NE(renderer.GetCustomPropertySheet(), sheet);
    int32_t count = 0;
    // The held sheet still has 1.0 although the renderer has since written 2.0, so whoever holds
    // it sees no change.
    EXPECT_EQ(sheet->sheet.GetValues(sheet->sheet.FindPropertyIndex(5, kShaderPropFloat), count)[0], 1.0f);
    // Gives back the reference taken above; the renderer has moved on to its copy, so nothing else
    // in this test holds the old sheet.
    ThreadSharedObject::Release(sheet, kMemShader);
}

TEST_F(RendererComponentTest, TheSerializedFormRoundTrips)
{
    GameObject* anchor = CreateGameObject("Anchor", "Transform", nullptr);
    Material* a = NamedMaterial("A");
    Material* b = NamedMaterial("B");
    auto* source = static_cast<TestRenderer*>(
        Object::Produce(TestRenderer::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    auto* copy = static_cast<TestRenderer*>(
        Object::Produce(TestRenderer::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    auto* swapped = static_cast<TestRenderer*>(
        Object::Produce(TestRenderer::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    // The values differ from the defaults where those are known from the first test (cast shadows
    // 2 instead of 1, for example), so a field left out of the transfer shows up in the
    // comparison.
    source->SetEnabled(false);
    source->SetCastShadows(2);
    source->SetReceiveShadows(false);
    source->SetMotionVectors(0);
    source->SetLightProbeUsage(2);
    source->SetReflectionProbeUsage(3);
    source->SetLightmapIndex(4);
    source->SetLightmapIndexDynamic(5);
    source->SetLightmapST(Vector4f(0.5f, 0.25f, 0.125f, 1.5f));
    source->SetLightmapSTDynamic(Vector4f(2, 3, 4, 5));
    source->SetMaterialCount(3);
    source->SetMaterial(PPtr<Material>(a), 0);
    // Slot 1 stays empty between two filled ones, which checks that an empty reference keeps its
    // place in the list.
    source->SetMaterial(PPtr<Material>(b), 2);
    source->SetStaticBatchInfo(7, 2);
    source->SetStaticBatchRoot(PPtr<Transform>(anchor->GetTransform()));
    source->SetProbeAnchorInstanceID(anchor->GetTransform()->GetInstanceID());
    source->SetLightProbeVolumeOverride(PPtr<GameObject>(anchor));
    // No sorting layer table is set here, so just the stored ID is compared and not the layer
    // derived from it.
    source->SetSortingLayerID(1234);
    source->SetSortingOrder(-12);

    ASSERT_TRUE(ObjectsTest::ObjectTransferRoundTrips(*source, *copy, *swapped));
    for (TestRenderer* read : {copy, swapped})
    {
        EXPECT_FALSE(read->GetEnabled());
        EXPECT_EQ(read->GetCastShadows(), 2u);
        EXPECT_FALSE(read->GetReceiveShadows());
        EXPECT_EQ(read->GetMotionVectors(), 0u);
        EXPECT_EQ(read->GetLightProbeUsage(), 2u);
        EXPECT_EQ(read->GetReflectionProbeUsage(), 3u);
        EXPECT_EQ(read->GetLightmapIndex(), 4);
        EXPECT_EQ(read->GetLightmapIndexDynamic(), 5);
        EXPECT_EQ(read->GetLightmapST(), Vector4f(0.5f, 0.25f, 0.125f, 1.5f));
        EXPECT_EQ(read->GetLightmapSTDynamic(), Vector4f(2, 3, 4, 5));
        ASSERT_EQ(read->GetMaterialCount(), 3);
        EXPECT_EQ(read->GetMaterial(0).GetInstanceID(), a->GetInstanceID());
        EXPECT_TRUE(read->GetMaterial(1).IsNull());
        EXPECT_EQ(read->GetMaterial(2).GetInstanceID(), b->GetInstanceID());
        EXPECT_EQ(read->GetStaticBatchInfo(), (StaticBatchInfo{7, 2}));
        EXPECT_EQ(read->GetStaticBatchRoot().GetInstanceID(), anchor->GetTransform()->GetInstanceID());
        EXPECT_EQ(read->GetProbeAnchorInstanceID(), anchor->GetTransform()->GetInstanceID());
        EXPECT_EQ(read->GetLightProbeVolumeOverride().GetInstanceID(), anchor->GetInstanceID());
        EXPECT_EQ(read->GetSortingLayerID(), 1234);
        EXPECT_EQ(read->GetSortingOrder(), -12);
    }

    // The stored layout: field order, flags, alignment after the one-byte fields.
    TypeTree tree(kMemTest);
    ObjectsTest::GenerateObjectTypeTree(*source, tree);
    struct Field
    {
        const char* name;
        const char* type;
        int32_t size;
        uint32_t flags;
    };
    // Entries are matched to the type tree by position, so their order is part of what is tested.
    // Adding, removing or moving a serialized field means changing this table and the byte offsets
    // used in the tests below.
    const Field fields[] = {
        {"m_GameObject", "PPtr<GameObject>", 12, 0x41},
        {"m_Enabled", "bool", 1, 0x1},
        {"m_CastShadows", "UInt8", 1, 0},
        {"m_ReceiveShadows", "UInt8", 1, 0x100},
        {"m_MotionVectors", "UInt8", 1, 0},
        {"m_LightProbeUsage", "UInt8", 1, 0},
        {"m_ReflectionProbeUsage", "UInt8", 1, 0x4000},
        {"m_LightmapIndex", "UInt16", 2, 0x800001},
        {"m_LightmapIndexDynamic", "UInt16", 2, 0x800001},
        {"m_LightmapTilingOffset", "Vector4f", 16, 0xA00001},
        {"m_LightmapTilingOffsetDynamic", "Vector4f", 16, 0xA00001},
        {"m_Materials", "vector", -1, 0},
        {"m_StaticBatchInfo", "StaticBatchInfo", 4, 0x1},
        {"m_StaticBatchRoot", "PPtr<Transform>", 12, 0x1},
        {"m_ProbeAnchor", "PPtr<Transform>", 12, 0},
        {"m_LightProbeVolumeOverride", "PPtr<GameObject>", 12, 0x4000},
        {"m_SortingLayerID", "int", 4, 0x1},
        {"m_SortingOrder", "SInt16", 2, 0x4001},
    };
    EXPECT_TRUE(tree.GetNode(0).m_MetaFlags & kMetaChildAligned);
    size_t next = 0;
    for (size_t i = 1; i < tree.GetNodeCount(); ++i)
    {
        // Depth 1 holds the renderer's own fields. Deeper nodes describe the inside of a field,
        // such as the parts of a PPtr, and are skipped.
        if (tree.GetNode(i).m_Depth != 1)
            continue;
        // Stops before the table is read past its end when the tree has more fields than expected;
        // the check after the loop catches the opposite case.
        ASSERT_LT(next, std::size(fields));
        const Field& field = fields[next++];
        EXPECT_STREQ(tree.GetName(i), field.name);
        EXPECT_STREQ(tree.GetTypeName(i), field.type) << field.name;
        EXPECT_EQ(tree.GetNode(i).m_ByteSize, field.size) << field.name;
        // The child-aligned bit is masked out, so the table lists only the remaining flags of each
        // field.
        EXPECT_EQ(tree.GetNode(i).m_MetaFlags & ~uint32_t(kMetaChildAligned), field.flags) << field.name;
    }
    EXPECT_EQ(next, std::size(fields));

    const dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*source);
    // m_GameObject (12), m_Enabled and five one-byte fields, two bytes of padding, then the
    // lightmap index 4; 108 bytes and 12 for each material.
    ASSERT_EQ(bytes.size(), 108u + 12u * 3u);
    EXPECT_EQ(bytes[18], 0);
    EXPECT_EQ(bytes[19], 0);
    uint16_t lightmapIndex = 0;
    // Copied with memcpy because the bytes have no uint16_t object to point at. Offset 20 is 12 +
    // 6 + 2, directly after the padding.
    std::memcpy(&lightmapIndex, bytes.data() + 20, 2);
    EXPECT_EQ(lightmapIndex, 4);

    // These objects came from Object::Produce and have no game object that would take them along,
    // so the test deletes them itself.
    for (Object* object :
         {static_cast<Object*>(source), static_cast<Object*>(copy), static_cast<Object*>(swapped)})
        Object::DeleteObjectInternal(object);
}

TEST_F(RendererComponentTest, StoredBitFieldBytesKeepOnlyTheirLowBits)
{
    auto* renderer = static_cast<TestRenderer*>(
        Object::Produce(TestRenderer::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*renderer);
    // After m_GameObject and m_Enabled: cast shadows, receive shadows, motion vectors, light-probe
    // and reflection-probe usage.
    const uint8_t stored[] = {7, 2, 6, 0xFF, 5};
    // Offset 13 skips the 12-byte game object link and the enabled byte. The five fields follow
    // each other without gaps, so one copy replaces them all.
    std::memcpy(bytes.data() + 13, stored, sizeof(stored));
    ASSERT_TRUE(ObjectsTest::ReadObject(*renderer, bytes, false));
    // Two-bit fields keep the value modulo 4: 7 gives 3, 6 gives 2, 0xFF gives 3 and 5 gives 1.
    // Receive shadows has a single bit, so 2 gives 0 and reads as false.
    EXPECT_EQ(renderer->GetCastShadows(), 3u);
    EXPECT_FALSE(renderer->GetReceiveShadows());
    EXPECT_EQ(renderer->GetMotionVectors(), 2u);
    EXPECT_EQ(renderer->GetLightProbeUsage(), 3u);
    EXPECT_EQ(renderer->GetReflectionProbeUsage(), 1u);
    EXPECT_EQ(renderer->GetRendererType(), 1u); // the neighbouring bits are untouched
    EXPECT_FALSE(renderer->IsVisibleInScene());
    Object::DeleteObjectInternal(renderer);
}

TEST_F(RendererComponentTest, AnimatedReceiveShadowsSetsTheBitBeyondASmallThreshold)
{
    TestRenderer& renderer = NewRenderer("Animated");
    GenericPropertyBinding* binding = Renderer::GetPropertyBinding();
    ASSERT_NE(binding, nullptr);
    GenericBinding generic;
    // The binding is resolved in two steps: the property name gives an attribute, and the
    // attribute with the target object gives the index. The curve needs both.
    ASSERT_EQ(binding->GenerateBinding("m_ReceiveShadows", false, generic), 1);
    int32_t index = -1;
    EXPECT_EQ(binding->BindValue(renderer, generic, index), 100001);
    const BoundCurve curve{index, generic.attribute, false, &renderer};
    const struct
    {
        float value;
        bool receives;
    } cases[] = {{0.0005f, false}, {-0.5f, true}, {-0.0005f, false}, {0.002f, true}, {0.0f, false}};
    for (const auto& c : cases)
    {
        binding->SetFloatValue(curve, c.value);
        EXPECT_EQ(renderer.GetReceiveShadows(), c.receives) << c.value;
        // The float itself is not kept. Writing 0.002 reads back as 1.0, because the value is made
        // from the bit.
        EXPECT_EQ(binding->GetFloatValue(curve), c.receives ? 1.0f : 0.0f) << c.value;
    }
}

TEST_F(RendererComponentTest, StoredDataWithMoreBatchedSubMeshesThanMaterialsIsClampedByTheCheck)
{
    auto* renderer = static_cast<TestRenderer*>(
        Object::Produce(TestRenderer::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    // The setters keep the batch count within the material count, so the mismatch can only be made
    // by editing the stored bytes.
    renderer->SetMaterialCount(5);
    renderer->SetStaticBatchInfo(0, 5);
    dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*renderer);
    // The material vector starts after the game object link (12), the one-byte fields with their
    // padding (8), the lightmap indices (4) and the two scale-offsets (32); each element is 12
    // bytes. Keep two of the five.
    constexpr size_t kMaterialsOffset = 56;
    int32_t count = 0;
    std::memcpy(&count, bytes.data() + kMaterialsOffset, 4);
    // Confirms that the offset really points at the vector's count before the bytes there are
    // changed.
    ASSERT_EQ(count, 5);
    count = 2;
    std::memcpy(bytes.data() + kMaterialsOffset, &count, 4);
    // Removes the last three elements: from 56 + 4 + 24 = 84 up to 56 + 4 + 60 = 120, which is 36
    // bytes. Count and elements must shrink together, or the fields after the vector would be read
    // from the wrong place.
    bytes.erase(bytes.begin() + kMaterialsOffset + 4 + 2 * 12, bytes.begin() + kMaterialsOffset + 4 + 5 * 12);

    ASSERT_TRUE(ObjectsTest::ReadObject(*renderer, bytes, false));
    EXPECT_EQ(renderer->GetMaterialCount(), 2);
    // Reading takes the stored count of 5 as it is, although there are two materials. The limit is
    // applied only by CheckConsistency, so loaded data needs that call before the batch info is
    // relied on.
    EXPECT_EQ(renderer->GetStaticBatchInfo().subMeshCount, 5);
    renderer->CheckConsistency();
    EXPECT_EQ(renderer->GetStaticBatchInfo().subMeshCount, 2);
    Object::DeleteObjectInternal(renderer);
}
} // namespace
