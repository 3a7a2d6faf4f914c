#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/SharedRendererScene.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/GfxDevice/GfxDeviceEvents.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderNodeQueue.h"
#include "Runtime/Graphics/RendererScene.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Utilities/BlockPoolAllocator.h"

namespace
{
// What each camera's render step saw: its name, the sizes of the visible lists of the global and
// the camera's one-frame renderers, and the render nodes built from them.
struct Seen
{
    std::string camera;
    int32_t global = 0;
    int32_t own = 0;
    // Copies of the nodes (their pointers die with the frame) and each node's property count
    // and first property name, -1 without properties.
    std::vector<RenderNode> nodes;
    std::vector<std::pair<int32_t, int32_t>> properties;
    std::vector<bool> firstMaterialSet;
};
std::vector<Seen>& SeenByCameras()
{
    static std::vector<Seen> s_Seen;
    return s_Seen;
}

void RecordingStep(Camera& camera, CullResults& results, uint32_t)
{
    Seen seen;
    seen.camera = camera.GetGameObjectPtr()->GetName();
    seen.global = results.visible[kSceneIntermediateNodeList].size;
    seen.own = results.visible[kCameraIntermediateNodeList].size;
    SharedRendererScene* shared = results.GetOrCreateSharedRendererScene();
    for (size_t i = 0; i < shared->renderNodes.GetNodeCount(); ++i)
    {
        const RenderNode& node = shared->renderNodes.GetNode(i);
        seen.nodes.push_back(node);
        seen.firstMaterialSet.push_back(node.materialCount > 0 &&
                                        node.materials[0].sharedMaterial != nullptr);
        seen.properties.push_back(
            node.properties == nullptr
                ? std::make_pair(-1, -1)
                : std::make_pair(node.properties->GetPropertyCount(), node.properties->GetPropertyNameID(0)));
    }
    SeenByCameras().push_back(seen);
}

Mesh* MakeTwoTriangleMesh()
{
    auto* mesh =
        static_cast<Mesh*>(Object::Produce(Mesh::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    mesh->Reset();
    mesh->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
    const Vector3f positions[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    const uint16_t first[3] = {0, 1, 2};
    const uint16_t second[3] = {0, 2, 3};
    mesh->SetVertices(positions, 4);
    mesh->SetSubMeshCount(2, true);
    mesh->SetIndices(first, 3, 0, kMeshTopologyTriangles, kMeshIndices16Bit);
    mesh->SetIndices(second, 3, 1, kMeshTopologyTriangles, kMeshIndices16Bit);
    return mesh;
}

Matrix4x4f Translation(const Vector3f& at)
{
    Matrix4x4f m;
    m.SetTranslate(at);
    return m;
}

class IntermediateRendererTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        // The nodes' draw data gives its references back through the device.
        m_Service = std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, &m_Device);
        SeenByCameras().clear();
        GetRenderManager().SetRenderStep(&RecordingStep);
        m_Mesh = MakeTwoTriangleMesh();
        m_Material = Material::CreateMaterial(nullptr, 0);
    }
    void TearDown() override
    {
        ReleaseIntermediateRenderersCallback();
        DestroyObjectImmediate(m_Material);
        DestroyObjectImmediate(m_Mesh);
        m_Service.reset();
        CameraTest::TearDown();
    }
    // One frame: the cameras render, then the frame's end drops the global one-frame renderers.
    std::vector<Seen> Frame()
    {
        SeenByCameras().clear();
        GetRenderManager().RenderOffscreenCameras();
        GetRenderManager().RenderCameras(0);
        ClearGlobalIntermediateRenderers();
        return SeenByCameras();
    }

    RecordingGfxDevice m_Device;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Service;
    Mesh* m_Mesh = nullptr;
    Material* m_Material = nullptr;
};
} // namespace

// The camera looks along +z from the origin: a mesh in front of it, submitted for camera A, is in
// A's culling and A's render nodes alone, drawn as the sub-mesh asked for, and gone next frame.
TEST_F(IntermediateRendererTest, AMeshForOneCameraIsSeenByThatCameraAloneAndOnlyForOneFrame)
{
    Camera* a = AddedCamera("A", 0);
    AddedCamera("B", 1);
    MeshIntermediateRenderer* renderer =
        DrawMeshForOneFrame(m_Mesh, Translation(Vector3f(0, 0, 5)), m_Material, 3, a, 1);
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(a->GetIntermediateRenderers().GetCount(), 1u);
    EXPECT_EQ(renderer->GetWorldAABB().GetCenter().z, 5.0f);

    std::vector<Seen> seen = Frame();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].camera, "A");
    EXPECT_EQ(seen[0].own, 1);
    EXPECT_EQ(seen[0].global, 0);
    ASSERT_EQ(seen[0].nodes.size(), 1u);
    const RenderNode& node = seen[0].nodes[0];
    EXPECT_EQ(node.layer, 3);
    EXPECT_EQ(node.firstSubMesh, 1);
    EXPECT_EQ(node.subMeshCount, 0);
    EXPECT_EQ(node.drawCallback, &DrawMeshNodeSubMesh);
    ASSERT_EQ(node.materialCount, 1);
    EXPECT_TRUE(seen[0].firstMaterialSet[0]);
    EXPECT_FLOAT_EQ(node.worldMatrix.GetPosition().z, 5.0f);
    EXPECT_EQ(seen[1].camera, "B");
    EXPECT_EQ(seen[1].own, 0);
    EXPECT_TRUE(seen[1].nodes.empty());
    EXPECT_EQ(a->GetIntermediateRenderers().GetCount(), 0u);

    seen = Frame();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].own, 0);
    EXPECT_TRUE(seen[0].nodes.empty());
}

// Without a camera the mesh goes to the renderer scene's list: every camera culls it that frame,
// each by its own planes and mask, and the frame's end drops it.
TEST_F(IntermediateRendererTest, AMeshForAllCamerasReachesEveryCameraUntilTheFrameEnds)
{
    AddedCamera("A", 0);
    Camera* b = AddedCamera("B", 1);
    Camera* masked = AddedCamera("Masked", 2);
    masked->SetCullingMask(~(1u << 5));
    ASSERT_NE(DrawMeshForOneFrame(m_Mesh, Translation(Vector3f(0, 0, 5)), m_Material, 5), nullptr);
    ASSERT_NE(DrawMeshForOneFrame(m_Mesh, Translation(Vector3f(0, 0, -5)), m_Material, 0), nullptr);
    EXPECT_EQ(GetRendererScene().GetIntermediateRenderers().GetCount(), 2u);
    (void)b;

    std::vector<Seen> seen = Frame();
    ASSERT_EQ(seen.size(), 3u);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(seen[size_t(i)].global, 1) << seen[size_t(i)].camera;
        ASSERT_EQ(seen[size_t(i)].nodes.size(), 1u) << seen[size_t(i)].camera;
        EXPECT_EQ(seen[size_t(i)].nodes[0].layer, 5);
    }
    EXPECT_EQ(seen[2].camera, "Masked");
    EXPECT_EQ(seen[2].global, 0);
    EXPECT_EQ(GetRendererScene().GetIntermediateRenderers().GetCount(), 0u);

    seen = Frame();
    ASSERT_EQ(seen.size(), 3u);
    for (const Seen& camera : seen)
        EXPECT_EQ(camera.global, 0) << camera.camera;
}

// The renderer keeps the mesh as submitted: the mesh may be edited or destroyed before the frame.
TEST_F(IntermediateRendererTest, TheRendererKeepsTheSubmittedMeshData)
{
    Camera* a = AddedCamera("A", 0);
    MeshIntermediateRenderer* renderer =
        DrawMeshForOneFrame(m_Mesh, Translation(Vector3f(0, 0, 5)), m_Material, 0, a);
    ASSERT_NE(renderer, nullptr);
    const SharedMeshData* submitted = renderer->GetSharedMesh();
    DestroyObjectImmediate(m_Mesh);
    m_Mesh = MakeTwoTriangleMesh();
    EXPECT_EQ(renderer->GetSharedMesh(), submitted);
    EXPECT_EQ(submitted->GetVertexCount(), 4u);
    std::vector<Seen> seen = Frame();
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_EQ(seen[0].nodes.size(), 1u);
    EXPECT_EQ(seen[0].nodes[0].mesh, submitted);
}

TEST_F(IntermediateRendererTest, RefusedSubmissionsAddNothing)
{
    Camera* a = AddedCamera("A", 0);
    struct Case
    {
        const char* name;
        bool noMesh, noMaterial;
        int32_t layer, subMesh;
        const char* message;
    };
    const Case cases[] = {
        {"no mesh", true, false, 0, 0, "the mesh is null"},
        {"no material", false, true, 0, 0, "the material is null"},
        {"negative sub-mesh", false, false, 0, -1, "sub-mesh index -1 is negative"},
        {"layer 32", false, false, 32, 0, "layer 32 is not in 0..31"},
        {"layer -1", false, false, -1, 0, "layer -1 is not in 0..31"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_EQ(DrawMeshForOneFrame(c.noMesh ? nullptr : m_Mesh, Matrix4x4f::identity,
                                      c.noMaterial ? nullptr : m_Material, c.layer, a, c.subMesh),
                  nullptr)
            << c.name;
        EXPECT_TRUE(log.Contains(c.message)) << c.name;
    }
    // While a camera's culling results point at the lists, they do not grow.
    GetRendererScene().SetRendering(true);
    {
        LogCapture log;
        EXPECT_EQ(DrawMeshForOneFrame(m_Mesh, Matrix4x4f::identity, m_Material, 0), nullptr);
        EXPECT_TRUE(log.Contains("a camera is culling or rendering"));
    }
    GetRendererScene().SetRendering(false);
    EXPECT_EQ(a->GetIntermediateRenderers().GetCount(), 0u);
    EXPECT_EQ(GetRendererScene().GetIntermediateRenderers().GetCount(), 0u);
}

TEST_F(IntermediateRendererTest, ThePoolHandsOutOneRendererPerBlockAndRefusesLargerRequests)
{
    BlockPoolAllocator* pool = GetMeshIntermediateRendererPool();
    ASSERT_NE(pool, nullptr);
    EXPECT_STREQ(pool->GetName(), "MeshIntermediateRenderer");
    EXPECT_EQ(pool->GetBlockSize(), int32_t(sizeof(MeshIntermediateRenderer)));
    LogCapture log;
    EXPECT_EQ(pool->Allocate(size_t(pool->GetBlockSize()) + 1), nullptr);
    EXPECT_TRUE(log.Contains(
        "requested larger amount than block size! requested: " + std::to_string(pool->GetBlockSize() + 1) +
        ", blocksize: " + std::to_string(pool->GetBlockSize())));
    // A freed renderer's block is the next one handed out.
    MeshIntermediateRenderer* first = DrawMeshForOneFrame(m_Mesh, Matrix4x4f::identity, m_Material, 0);
    ClearGlobalIntermediateRenderers();
    MeshIntermediateRenderer* second = DrawMeshForOneFrame(m_Mesh, Matrix4x4f::identity, m_Material, 0);
    EXPECT_EQ(first, second);
}

// The module's stop drops the one-frame renderers that are still listed before the pool goes,
// also those of a camera that is not in the render manager.
TEST_F(IntermediateRendererTest, StoppingThePoolsDropsEveryListedRenderer)
{
    Camera* disabled = MakeCamera("Off");
    ASSERT_NE(DrawMeshForOneFrame(m_Mesh, Matrix4x4f::identity, m_Material, 0, disabled), nullptr);
    ASSERT_NE(DrawMeshForOneFrame(m_Mesh, Matrix4x4f::identity, m_Material, 0), nullptr);
    DestroyIntermediateRendererPools();
    EXPECT_EQ(GetMeshIntermediateRendererPool(), nullptr);
    EXPECT_EQ(disabled->GetIntermediateRenderers().GetCount(), 0u);
    EXPECT_EQ(GetRendererScene().GetIntermediateRenderers().GetCount(), 0u);
    EXPECT_TRUE(CreateIntermediateRendererPools());
}

// The shadow flags and a copy of the property block reach the node; the caller's sheet may go.
TEST_F(IntermediateRendererTest, TheShadowFlagsAndACopyOfThePropertyBlockReachTheNode)
{
    Camera* a = AddedCamera("A", 0);
    {
        ShaderPropertySheet block;
        block.SetFloat(7, 0.25f);
        MeshIntermediateRenderer* renderer = DrawMeshForOneFrame(m_Mesh, Translation(Vector3f(0, 0, 5)),
                                                                 m_Material, 0, a, 0, &block, 0, false);
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->GetCastShadows(), 0u);
        EXPECT_FALSE(renderer->GetReceiveShadows());
    }
    ASSERT_NE(
        DrawMeshForOneFrame(m_Mesh, Translation(Vector3f(0, 0, 6)), m_Material, 0, a, 0, nullptr, 2, true),
        nullptr);
    std::vector<Seen> seen = Frame();
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_EQ(seen[0].nodes.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        const RenderNode& node = seen[0].nodes[i];
        const bool withBlock = node.worldMatrix.GetPosition().z == 5.0f;
        const uint32_t castShadows = (node.rendererFlags >> BaseRenderer::kCastShadowsShift) & 3u;
        EXPECT_EQ(castShadows, withBlock ? 0u : 2u);
        EXPECT_EQ((node.rendererFlags & BaseRenderer::kReceiveShadowsBit) != 0, !withBlock);
        EXPECT_EQ(seen[0].properties[i], withBlock ? std::make_pair(1, 7) : std::make_pair(-1, -1));
    }
}

// A canvas batch for one frame comes from its own pool, carries its canvas's sorting key, casts no
// shadows, and is culled and drawn by its camera for that frame like a one-frame mesh.
TEST_F(IntermediateRendererTest, ACanvasBatchComesFromItsPoolAndIsDrawnForOneFrame)
{
    BlockPoolAllocator* pool = GetCanvasBatchIntermediateRendererPool();
    ASSERT_NE(pool, nullptr);
    EXPECT_STREQ(pool->GetName(), "CanvasBatchIntermediateRenderer");
    EXPECT_EQ(pool->GetBlockSize(), int32_t(sizeof(CanvasBatchIntermediateRenderer)));
    {
        LogCapture log;
        EXPECT_EQ(pool->Allocate(size_t(pool->GetBlockSize()) + 1), nullptr);
        EXPECT_TRUE(log.Contains("requested larger amount than block size!"));
    }

    Camera* a = AddedCamera("A", 0);
    CanvasBatchIntermediateRenderer* batch =
        DrawCanvasBatchForOneFrame(m_Mesh, Translation(Vector3f(0, 0, 5)), m_Material, 5, 2, -7, a);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->GetSortingKey(), Renderer::ComputeSortingKey(2, -7));
    EXPECT_EQ(batch->GetCastShadows(), 0u);
    EXPECT_FALSE(batch->GetReceiveShadows());
    EXPECT_EQ(a->GetIntermediateRenderers().GetCount(), 1u);
    std::vector<Seen> seen = Frame();
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_EQ(seen[0].nodes.size(), 1u);
    EXPECT_EQ(seen[0].nodes[0].layer, 5);
    EXPECT_EQ(a->GetIntermediateRenderers().GetCount(), 0u) << "gone after its frame";

    // Its block went back to its pool, not the mesh pool.
    CanvasBatchIntermediateRenderer* again =
        DrawCanvasBatchForOneFrame(m_Mesh, Matrix4x4f::identity, m_Material, 0, 0, 0);
    EXPECT_EQ(static_cast<void*>(again), static_cast<void*>(batch));
    ClearGlobalIntermediateRenderers();

    const struct
    {
        const char* name;
        bool noMesh, noMaterial;
        int32_t layer, subMesh;
        const char* message;
    } refusals[] = {
        {"no mesh", true, false, 0, 0, "Canvas batch: the mesh is null"},
        {"no material", false, true, 0, 0, "Canvas batch: the material is null"},
        {"layer", false, false, 32, 0, "layer 32 is not in 0..31"},
        {"sub-mesh", false, false, 0, -1, "sub-mesh index -1 is negative"},
    };
    for (const auto& c : refusals)
    {
        LogCapture log;
        EXPECT_EQ(DrawCanvasBatchForOneFrame(c.noMesh ? nullptr : m_Mesh, Matrix4x4f::identity,
                                             c.noMaterial ? nullptr : m_Material, c.layer, 0, 0, a,
                                             c.subMesh),
                  nullptr)
            << c.name;
        EXPECT_TRUE(log.Contains(c.message)) << c.name;
    }
    EXPECT_EQ(a->GetIntermediateRenderers().GetCount(), 0u);
}

// A render device that is created or shuts down drops every one-frame renderer: the renderer
// scene's and each camera's.
TEST_F(IntermediateRendererTest, ADeviceEventDropsEveryOneFrameRenderer)
{
    Camera* a = AddedCamera("A", 0);
    for (const int eventType : {kGfxDeviceEventShutdown, kGfxDeviceEventInitialize})
    {
        ASSERT_NE(DrawMeshForOneFrame(m_Mesh, Translation(Vector3f(0, 0, 5)), m_Material, 0, a), nullptr);
        ASSERT_NE(DrawMeshForOneFrame(m_Mesh, Translation(Vector3f(0, 0, 5)), m_Material, 0), nullptr);
        ASSERT_EQ(a->GetIntermediateRenderers().GetCount(), 1u);
        NotifyGfxDeviceEvent(nullptr, kGfxRendererOpenGLES3x, eventType);
        EXPECT_EQ(a->GetIntermediateRenderers().GetCount(), 0u) << eventType;
        const std::vector<Seen> seen = Frame();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_TRUE(seen[0].nodes.empty()) << "nothing left for the frame after event " << eventType;
    }
}
