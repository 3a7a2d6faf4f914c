// Mesh filters and mesh renderers: the mesh reaching the renderer, private copies, render nodes with
// their draw data, and what happens when the filter or the mesh goes away.
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/VertexFormat.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderNodeQueue.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Meshes/Tests/MeshTestSupport.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GarbageCollector.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/ConsoleCapture.h"
#include "TestSupport/LogCapture.h"

namespace
{
// The pointers are borrowed. Destroying gameObject takes filter and renderer with it, but not the
// mesh they use.
struct MeshObject
{
    GameObject* gameObject;
    MeshFilter* filter;
    MeshRenderer* renderer;
};

class MeshRendererTest : public MeshTest
{
protected:
    static MeshObject NewMeshObject(const char* name)
    {
        // The component names are a variadic list, so the closing nullptr is what ends it.
        GameObject* gameObject =
            CreateGameObjectWithHideFlags(name, true, 0, "Transform", "MeshFilter", "MeshRenderer", nullptr);
        // ASSERT_NE returns without a value and does not compile in a function that returns one,
        // hence EXPECT_NE here.
        EXPECT_NE(gameObject, nullptr);
        return MeshObject{gameObject, gameObject->QueryComponent<MeshFilter>(),
                          gameObject->QueryComponent<MeshRenderer>()};
    }
};

// A device with a tessellation stage bound.
class TessellatingDevice : public RecordingGfxDevice
{
public:
    // The hull stage alone reports active. This answer is all the class adds to the recording
    // device.
    bool IsShaderActive(ShaderStage stage) const override { return stage == kShaderStageHull; }
};
} // namespace

// The filter is the one object told about the mesh. The renderer's id, cached pointer and bounds
// are then read without any call on the renderer that would set them.
TEST_F(MeshRendererTest, TheFiltersMeshReachesTheRendererAndItsMessages)
{
    MeshObject object = NewMeshObject("Box");
    Mesh* mesh = NewTriangleMesh(3, {0, 1, 2});
    object.filter->SetSharedMesh(mesh);
    EXPECT_EQ(object.renderer->GetMeshID(), mesh->GetInstanceID());
    EXPECT_EQ(object.renderer->GetCachedMesh(), mesh);
    // The game object accounts for the one user: the count is back at 0 once it is destroyed.
    EXPECT_EQ(mesh->CountUsers(), 1u);
    EXPECT_EQ(object.renderer->GetLocalAABB().GetMax(), Vector3f(2, 0, 0));

    // An edit of the mesh reaches the renderer's bounds through the mesh messages.
    const Vector3f wider[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 9, 0)};
    // The mesh grows from three vertices to four. No index names the fourth, (0, 9, 0), yet it
    // raises the bounds' y from 0 to 9: the bounds follow the vertices, not the triangles.
    mesh->SetVertices(wider, 4);
    EXPECT_EQ(object.renderer->GetLocalAABB().GetMax(), Vector3f(2, 9, 0));
    DestroyObjectImmediate(object.gameObject);
    EXPECT_EQ(mesh->CountUsers(), 0u);
    Destroy(mesh);
}

TEST_F(MeshRendererTest, AMeshAddedBeforeTheRendererReachesItWhenTheRendererIsAdded)
{
    GameObject* gameObject =
        CreateGameObjectWithHideFlags("Late", true, 0, "Transform", "MeshFilter", nullptr);
    Mesh* mesh = NewTriangleMesh(3, {0, 1, 2});
    gameObject->QueryComponent<MeshFilter>()->SetSharedMesh(mesh);
    // The filter already holds its mesh and is not touched again, so the cached mesh checked below
    // can come from nowhere but the adding of the renderer.
    MeshRenderer* renderer = static_cast<MeshRenderer*>(AddComponentByName(*gameObject, "MeshRenderer"));
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetCachedMesh(), mesh);
    DestroyObjectImmediate(gameObject);
    Destroy(mesh);
}

TEST_F(MeshRendererTest, ARenderNodePinsTheMeshRecordsUntilTheListIsReleased)
{
    MeshObject object = NewMeshObject("Node");
    Mesh* mesh = NewTriangleMesh(3, {0, 1, 2});
    object.filter->SetSharedMesh(mesh);
    RenderNodeQueue list(*m_Device);
    const int index = object.renderer->AddAsRenderNode(list);
    // The return value is the node's place in the list, so the first node gets 0.
    ASSERT_EQ(index, 0);
    const RenderNode& node = list.GetNode(index);
    EXPECT_EQ(node.sortID, mesh->GetSortID());
    EXPECT_EQ(node.mesh, &mesh->GetSharedData());
    EXPECT_EQ(node.flags, 3u);
    const SharedMeshData* pinned = node.mesh;
    // One reference is the mesh's own and one is the node's.
    EXPECT_EQ(pinned->GetRefCount(), 2);

    // The mesh edits a private copy; the node still reads what it pinned.
    const Vector3f moved[3] = {Vector3f(5, 5, 5), Vector3f(6, 5, 5), Vector3f(5, 6, 5)};
    // The shared data has a second holder, so the mesh moves to new data instead of writing into
    // the old. The address therefore changes, and the old data's count falls from 2 to 1, the
    // node's reference.
    mesh->SetVertices(moved, 3);
    EXPECT_NE(&mesh->GetSharedData(), pinned);
    EXPECT_EQ(pinned->GetRefCount(), 1);

    // Drawing the node draws its sub-mesh from the mesh's buffers.
    const RenderNodeView queue = list.GetView();
    const RenderNodeRunEntry entry{0, 0};
    RenderNodeRun run;
    // The run points at the local entry, which has to outlive the draw call.
    run.entries = &entry;
    run.count = 1;
    run.allowDynamicBatching = false;
    DrawRenderNodeRun(queue, run, 1u << kVertexChannelPosition);
    const std::vector<std::string> draws = m_Device->Find("DrawBuffers");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_NE(draws[0].find(";0,0,3,0,0,3,"), std::string::npos) << draws[0];
    // This gives up the last reference to the old data, so pinned must not be read from here on.
    // The node lets go before the mesh is destroyed.
    list.Cleanup();
    DestroyObjectImmediate(object.gameObject);
    Destroy(mesh);
}

TEST_F(MeshRendererTest, RemovingTheFilterStopsTheNode)
{
    MeshObject object = NewMeshObject("Filterless");
    Mesh* mesh = NewTriangleMesh(3, {0, 1, 2});
    object.filter->SetSharedMesh(mesh);
    // The filter goes alone; the game object and the renderer stay alive, and the renderer has to
    // fall back to mesh id 0.
    DestroyObjectImmediate(object.filter);
    EXPECT_EQ(object.renderer->GetMeshID(), 0);
    RenderNodeQueue list(*m_Device);
    // -1 says that no node was added. The count below confirms that the list was not left with a
    // half-filled one.
    EXPECT_EQ(object.renderer->AddAsRenderNode(list), -1);
    EXPECT_EQ(list.GetNodeCount(), 0u);
    EXPECT_EQ(object.renderer->GetLocalAABB(), AABB::zero);
    DestroyObjectImmediate(object.gameObject);
    Destroy(mesh);
}

TEST_F(MeshRendererTest, ADestroyedMeshStopsDrawingWithoutBeingTouchedAgain)
{
    MeshObject object = NewMeshObject("Orphan");
    Mesh* mesh = NewTriangleMesh(3, {0, 1, 2});
    object.filter->SetSharedMesh(mesh);
    {
        // The queue lives for this block, like one frame, and is gone before the mesh is
        // destroyed.
        RenderNodeQueue frame(*m_Device);
        ASSERT_EQ(object.renderer->AddAsRenderNode(frame), 0);
        const RenderNodeRunEntry entry{0, 0};
        RenderNodeRun run;
        run.entries = &entry;
        run.count = 1;
        DrawRenderNodeRun(frame.GetView(), run, 1u << kVertexChannelPosition);
    }
    // This proves that the object did draw, so the missing node further down is due to the
    // destroyed mesh and not to a faulty setup.
    EXPECT_EQ(m_Device->Find("DrawBuffers").size(), 1u);
    // Between frames the mesh goes: the renderer's pointers are cleared before the mesh is freed
    // (the sanitizers see any later read), and the next frame has no node.
    Destroy(mesh);
    // Nothing has called the renderer since the mesh was destroyed, so the destruction itself
    // cleared the pointer.
    EXPECT_EQ(object.renderer->GetCachedMesh(), nullptr);
    RenderNodeQueue next(*m_Device);
    EXPECT_EQ(object.renderer->AddAsRenderNode(next), -1);
    // The filter still stores the id of the destroyed mesh. Looking it up again has to end in null
    // and not bring back the old pointer.
    object.renderer->UpdateCachedMesh();
    EXPECT_EQ(object.renderer->GetCachedMesh(), nullptr) << "the filter's id names no live mesh";
    EXPECT_EQ(object.renderer->GetLocalAABB(), AABB::zero);
    DestroyObjectImmediate(object.gameObject);
}

TEST_F(MeshRendererTest, TheFiltersPrivateCopyIsMadeOnce)
{
    MeshObject object = NewMeshObject("Holder");
    Mesh* rock = NewTriangleMesh(3, {0, 1, 2});
    rock->SetName("Rock");
    object.filter->SetSharedMesh(rock);
    // The first call copies the shared mesh, appends " Instance" to its name and records the
    // filter as owner. The copy then replaces the original in the filter and in the renderer, as
    // the checks below show.
    Mesh* copy = object.filter->GetInstantiatedMesh();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, rock);
    EXPECT_STREQ(copy->GetName(), "Rock Instance");
    EXPECT_EQ(copy->GetOwnerInstanceID(), object.filter->GetInstanceID());
    EXPECT_EQ(copy->GetVertexCount(), 3u);
    EXPECT_EQ(object.filter->GetSharedMeshID(), copy->GetInstanceID());
    EXPECT_EQ(object.renderer->GetCachedMesh(), copy);
    EXPECT_EQ(object.filter->GetInstantiatedMesh(), copy) << "the same copy the second time";

    // Without a mesh the filter gets an empty one named after its game object; outside play mode
    // that is logged.
    MeshObject empty = NewMeshObject("Bare");
    SetIsWorldPlaying(false);
    LogCapture log;
    Mesh* made = empty.filter->GetInstantiatedMesh();
    // The playing state is global. It is set back right after the one call that needs it and
    // before the ASSERT, which would leave the function on failure and hand edit mode to the tests
    // that follow.
    SetIsWorldPlaying(true);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetName(), "Bare");
    EXPECT_EQ(made->GetVertexCount(), 0u);
    EXPECT_TRUE(log.Contains("Instantiating mesh due to calling MeshFilter.mesh during edit mode."));
    DestroyObjectImmediate(object.gameObject);
    DestroyObjectImmediate(empty.gameObject);
    // Destroying the game objects does not free the meshes, not even the copies the filters made,
    // so the test destroys all three itself.
    Destroy(rock);
    Destroy(copy);
    Destroy(made);
}

TEST_F(MeshRendererTest, AStaticallyBatchedRendererReportsTheUnionOfItsSubMeshes)
{
    MeshObject object = NewMeshObject("Batched");
    Mesh* mesh = NewMesh();
    // Each sub-mesh below reaches a different extent: sub-mesh 0 has y = 1, sub-mesh 1 has x = -5,
    // and sub-mesh 2 has z = 7 and y = -2. The bounds thus tell which sub-meshes were counted.
    const Vector3f positions[6] = {Vector3f(0, 0, 0),  Vector3f(1, 0, 0), Vector3f(0, 1, 0),
                                   Vector3f(-5, 0, 0), Vector3f(0, 0, 7), Vector3f(0, -2, 0)};
    mesh->SetVertices(positions, 6);
    mesh->SetSubMeshCount(4, false);
    const uint16_t a[3] = {0, 1, 2}, b[3] = {3, 0, 1}, c[3] = {4, 5, 0}, d[3] = {0, 0, 0};
    mesh->SetIndices(a, 3, 0, kMeshTopologyTriangles, kMeshIndices16Bit);
    mesh->SetIndices(b, 3, 1, kMeshTopologyTriangles, kMeshIndices16Bit);
    mesh->SetIndices(c, 3, 2, kMeshTopologyTriangles, kMeshIndices16Bit);
    mesh->SetIndices(d, 3, 3, kMeshTopologyTriangles, kMeshIndices16Bit);
    object.filter->SetSharedMesh(mesh);
    object.renderer->SetMaterialCount(4);
    // First sub-mesh 1, then a count of 2, so sub-meshes 1 and 2. Their vertices 3, 0, 1 and 4, 5,
    // 0 span (-5, -2, 0) to (1, 0, 7). Had sub-mesh 0 been counted, its vertex 2 would raise the
    // maximum y to 1. Sub-mesh 3 is a single point at the origin, inside that box.
    object.renderer->SetStaticBatchInfo(1, 2);
    // Marks the bounds stale, so that the reads below work them out again for the batch range.
    object.renderer->SetBoundsDirty();
    EXPECT_EQ(object.renderer->GetLocalAABB().GetMin(), Vector3f(-5, -2, 0));
    EXPECT_EQ(object.renderer->GetLocalAABB().GetMax(), Vector3f(1, 0, 7))
        << "sub-mesh 0 is not in the batch";
    EXPECT_EQ(object.renderer->GetStaticBatchMeshID(), mesh->GetInstanceID());
    DestroyObjectImmediate(object.gameObject);
    Destroy(mesh);
}

TEST_F(MeshRendererTest, TessellationDrawsStripsAsTrianglesAndQuadsAsTheyAre)
{
    Mesh* mesh = NewMesh();
    const Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0),
                                   Vector3f(0, 1, 0)};
    mesh->SetVertices(positions, 4);
    mesh->SetSubMeshCount(2, false);
    const uint16_t quad[4] = {0, 1, 2, 3}, strip[4] = {0, 1, 3, 2};
    mesh->SetIndices(quad, 4, 0, kMeshTopologyQuads, kMeshIndices16Bit);
    mesh->SetIndices(strip, 4, 1, kMeshTopologyTriangleStrip, kMeshIndices16Bit);
    // The buffers have to exist before the draw data refers to them.
    mesh->UploadMeshData();
    MeshDrawData draw;
    draw.mesh = mesh->AcquireSharedMeshData();
    draw.rendering = const_cast<SharedMeshRenderingData*>(&mesh->GetRenderingData());
    // GetRenderingData returns a plain reference without taking a count, so one is added by hand.
    // MeshDrawData::Release below gives back this one and the one from AcquireSharedMeshData.
    draw.rendering->AddRef();
    struct Case
    {
        bool tessellated;
        uint32_t subMesh;
        uint32_t topology;
        uint32_t indexCount;
    };
    // Without tessellation the quad's 4 indices become two triangles, 6 indices, and the strip
    // stays at 4. With it the quad stays whole at 4, and the strip becomes a list of (4 - 2) * 3 =
    // 6. Sub-mesh 7 does not exist; the last row expects the result of the last sub-mesh, the
    // strip.
    const Case cases[] = {{false, 0, kMeshTopologyTriangles, 6},
                          {false, 1, kMeshTopologyTriangleStrip, 4},
                          {true, 0, kMeshTopologyQuads, 4},
                          {true, 1, kMeshTopologyTriangles, 6},
                          {false, 7, kMeshTopologyTriangleStrip, 4}};
    TessellatingDevice tessellating;
    for (const Case& c : cases)
    {
        // The number names the row: 11 is sub-mesh 1 with tessellation, 7 is sub-mesh 7 without.
        SCOPED_TRACE(c.subMesh + (c.tessellated ? 10 : 0));
        MeshBuffers buffers;
        DrawBuffersRange range;
        // The cast gives both arms of the conditional the same base type, so that a reference can
        // bind to either device.
        GfxDevice& device = c.tessellated ? static_cast<GfxDevice&>(tessellating) : *m_Device;
        ASSERT_TRUE(draw.GetSubMeshBuffers(device, 1, c.subMesh, buffers, range, false));
        EXPECT_EQ(range.topology, c.topology);
        EXPECT_EQ(range.indexCount, c.indexCount);
    }
    // Release also clears the pointers it was given, which the next line checks on draw.mesh.
    MeshDrawData::Release(m_Device, &draw);
    EXPECT_EQ(draw.mesh, nullptr);
    Destroy(mesh);
}

TEST_F(MeshRendererTest, PreparationJobsDeferMeshesThatStillUploadAndFillTheOthers)
{
    MeshObject ready = NewMeshObject("Ready");
    MeshObject dirty = NewMeshObject("Dirty");
    Mesh* uploaded = NewTriangleMesh(3, {0, 1, 2});
    Mesh* pending = NewTriangleMesh(3, {0, 1, 2});
    ready.filter->SetSharedMesh(uploaded);
    dirty.filter->SetSharedMesh(pending);
    if (uploaded->IsDirty())
        uploaded->UploadMeshData();
    const Vector3f moved[3] = {Vector3f(5, 5, 5), Vector3f(6, 5, 5), Vector3f(5, 6, 5)};
    // New vertices make this mesh dirty again, so one of the two still needs an upload when the
    // preparation starts.
    pending->SetVertices(moved, 3);
    ASSERT_TRUE(pending->IsDirty());
    // Both renderers draw with the default material, made and built on the main thread first.
    SharedMaterialData* fallback = Material::GetDefaultStandardMaterial()->GetProperties();

    SceneNode nodes[2];
    AABB bounds[2];
    // The dirty renderer stands first in the scene list on purpose. It comes out second in the
    // queue, which shows that it was deferred and not merely kept in list order.
    nodes[0].renderer = dirty.renderer;
    nodes[1].renderer = ready.renderer;
    for (int i = 0; i < 2; ++i)
        bounds[i] = nodes[i].renderer->GetWorldAABB();
    int32_t indices[2] = {0, 1};
    SceneNodeList lists[kSceneNodeListCount];
    IndexList visible[kSceneNodeListCount];
    // One list of the set is filled; the others stay empty and add no nodes.
    lists[1] = {bounds, nodes, 2};
    visible[1] = {indices, 2, 2};
    RenderNodeQueue queue(*m_Device);
    // PrepareEnd takes what PrepareBegin returns and finishes the work. The queue may be read
    // after that, and the local arrays have to stay alive until then.
    EXPECT_TRUE(RenderNodeQueue::PrepareEnd(
        RenderNodeQueue::PrepareBegin(queue, lists, visible, nullptr, 0, 0, RenderNodeLightingContext())));
    ASSERT_EQ(queue.GetNodeCount(), 2u);
    // The job's node first, then the deferred one, uploaded by the main thread.
    EXPECT_EQ(queue.GetNode(0).renderer, static_cast<BaseRenderer*>(ready.renderer));
    EXPECT_EQ(queue.GetNode(1).renderer, static_cast<BaseRenderer*>(dirty.renderer));
    // The upload happened inside the preparation, as the test did not upload this mesh itself.
    EXPECT_FALSE(pending->IsDirty());
    for (int i = 0; i < 2; ++i)
    {
        const RenderNode& node = queue.GetNode(i);
        EXPECT_EQ(node.drawCallback, &DrawMeshNodeSubMesh);
        ASSERT_EQ(node.materialCount, 1);
        // Neither renderer was given a material, yet both nodes carry one: the default.
        EXPECT_EQ(node.materials[0].sharedMaterial, fallback);
        EXPECT_EQ(node.materials[0].customRenderQueue, -1);
    }
    EXPECT_EQ(queue.GetNode(1).sortID, pending->GetSortID());
    // The nodes hold references to the material data, so the count below is right only after they
    // are cleaned up.
    queue.Cleanup();
    EXPECT_EQ(fallback->GetRefCount(), 2); // the material's and this test's
    ThreadSharedObject::Release(fallback, kMemMaterial);
    DestroyObjectImmediate(ready.gameObject);
    DestroyObjectImmediate(dirty.gameObject);
    Destroy(uploaded);
    Destroy(pending);
}

TEST_F(MeshRendererTest, AMeshNodeAppliesItsPropertyBlockBeforeItsDraw)
{
    Mesh* mesh = NewMesh();
    const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    mesh->SetVertices(positions, 3);
    const uint16_t triangle[3] = {0, 1, 2};
    mesh->SetIndices(triangle, 3, 0, kMeshTopologyTriangles, kMeshIndices16Bit);
    mesh->UploadMeshData();
    MeshDrawData draw;
    draw.mesh = mesh->AcquireSharedMeshData();
    draw.rendering = const_cast<SharedMeshRenderingData*>(&mesh->GetRenderingData());
    draw.rendering->AddRef();
    ShaderPropertySheet properties;
    properties.SetFloat(77, 0.5f);
    // The nodes share one draw data and differ in the property block, which node 1 does not set.
    RenderNode nodes[2];
    nodes[0].drawData = &draw;
    nodes[0].properties = &properties;
    nodes[1].drawData = &draw;
    RecordingGfxDevice device;
    // The view looks straight at the local array, without a RenderNodeQueue, so the test controls
    // every field of the nodes.
    const RenderNodeView queue{&device, nodes, 2};
    DrawMeshNodeSubMesh(queue, 0, 0, 1u);
    DrawMeshNodeSubMesh(queue, 1, 0, 1u);
    // The view has two nodes. Index 5 lies past them and has to record no call at all.
    DrawMeshNodeSubMesh(queue, 5, 0, 1u);
    std::vector<std::string> calls;
    // A call of rfind with position 0 tests for a prefix. The text is cut at the parenthesis, so
    // names and order are compared and arguments are not.
    for (const std::string& call : device.recorded)
        if (call.rfind("SetShaderPropertiesCopied", 0) == 0 || call.rfind("DrawBuffers", 0) == 0)
            calls.push_back(call.substr(0, call.find('(')));
    EXPECT_EQ(calls, (std::vector<std::string>{"SetShaderPropertiesCopied", "DrawBuffers", "DrawBuffers"}))
        << "only the node with a block, before its draw";
    MeshDrawData::Release(&device, &draw);
    // The device is a local, so what is kept for it elsewhere has to go before it leaves scope.
    ForgetVertexDeclarations(&device);
    Destroy(mesh);
}

namespace
{
// Unloading unused assets follows a prefab's mesh renderer to its materials, probe anchor and
// additional vertex streams and its mesh filter to its mesh, but not to the renderer's static
// batch root; its transform reaches its children.
TEST_F(MeshRendererTest, UnloadingFollowsTheMeshComponentsOwnReferences)
{
    // Marks an object persistent and returns its id. The id can still be looked up after the
    // object has been unloaded, when a pointer could not be used.
    auto persistent = [](Object* object)
    {
        object->SetIsPersistent(true);
        return object->GetInstanceID();
    };
    auto persistentObject = [&](const char* name)
    {
        GameObject* gameObject = CreateGameObjectWithHideFlags(name, true, 0, "Transform", nullptr);
        persistent(gameObject);
        // The transform is an object of its own and has to be marked separately from its game
        // object.
        persistent(gameObject->GetTransform());
        return gameObject;
    };
    MeshObject prefab = NewMeshObject("Prefab");
    persistent(prefab.gameObject);
    persistent(prefab.gameObject->GetTransform());
    persistent(prefab.filter);
    persistent(prefab.renderer);
    prefab.gameObject->SetHideFlags(Object::kDontUnloadUnusedAsset); // the root

    Mesh* mesh = NewTriangleMesh(3, {0, 1, 2});
    prefab.filter->SetSharedMesh(mesh);
    Mesh* streams = NewTriangleMesh(3, {0, 1, 2});
    prefab.renderer->SetAdditionalVertexStreams(streams);
    Material* material = static_cast<Material*>(
        Object::Produce(Material::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    prefab.renderer->SetMaterialCount(1);
    prefab.renderer->SetMaterial(PPtr<Material>(material), 0);
    GameObject* anchor = persistentObject("Anchor");
    prefab.renderer->SetProbeAnchorInstanceID(anchor->GetTransform()->GetInstanceID());
    GameObject* batchRoot = persistentObject("BatchRoot");
    // The same renderer holds this reference too, but it must not keep the batch root alive. The
    // last two rows of the table expect it gone.
    prefab.renderer->SetStaticBatchRoot(PPtr<Transform>(batchRoot->GetTransform()));
    GameObject* child = persistentObject("Child");
    // Nothing but the prefab's transform refers to the child, so its survival shows that the
    // hierarchy is followed.
    SetParent(*child->GetTransform(), prefab.gameObject->GetTransform(), kSetParentKeepWorld);

    struct Expectation
    {
        const char* what;
        int32_t id;
        bool kept;
    };
    // Building the table also marks the mesh, the streams and the material persistent, so it has
    // to come before the unload.
    const Expectation cases[] = {
        {"the filter's mesh", persistent(mesh), true},
        {"the additional vertex streams", persistent(streams), true},
        {"the material", persistent(material), true},
        {"the probe anchor", anchor->GetTransform()->GetInstanceID(), true},
        {"the probe anchor's game object", anchor->GetInstanceID(), true},
        {"a child transform's game object", child->GetInstanceID(), true},
        {"the static batch root", batchRoot->GetTransform()->GetInstanceID(), false},
        {"the static batch root's game object", batchRoot->GetInstanceID(), false},
    };
    {
        ConsoleCapture console;
        UnloadUnusedAssets(false);
    }
    // IDToPointer gives null for an unloaded object, so the comparison works for both the kept and
    // the dropped rows.
    for (const Expectation& expected : cases)
        EXPECT_EQ(Object::IDToPointer(expected.id) != nullptr, expected.kept) << expected.what;
    // Without its flag the prefab is no longer a root. The second unload then collects it with
    // everything it kept alive, which serves as this test's clean-up.
    prefab.gameObject->SetHideFlags(0);
    ConsoleCapture console;
    UnloadUnusedAssets(false);
}
} // namespace
