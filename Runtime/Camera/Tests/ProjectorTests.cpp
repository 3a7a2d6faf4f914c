// Projectors: their projections and matrices, which renderer nodes a projector node takes, the
// projector nodes a culled camera's queue gets from the render manager's registry, the draw of a
// projector node on a program device, and the material reference the node holds.
#include <gtest/gtest.h>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Projector.h"
#include "Runtime/Camera/SharedRendererScene.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderNodeQueue.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/ProgramDevice.h"

namespace
{
void ExpectMatrixNear(const Matrix4x4f& actual, const float (&expected)[16], const char* what)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << ", entry " << i;
}

Vector3f Apply(const Matrix4x4f& m, const Vector3f& p)
{
    Vector3f out;
    EXPECT_TRUE(m.PerspectiveMultiplyPoint3(p, out));
    return out;
}

// A renderer of a layer with fixed world bounds (and a world matrix that translates to their centre).
class BoxRenderer : public BaseRenderer
{
public:
    BoxRenderer(uint32_t layer, const AABB& bounds) : BaseRenderer(6), m_Layer(layer), m_Bounds(bounds) {}
    ~BoxRenderer() override = default;
    uint32_t GetLayer() const override { return m_Layer; }
    int32_t GetMaterialCount() const override { return 0; }
    PPtr<Material> GetMaterial(int32_t) const override { return PPtr<Material>(); }
    void UpdateTransformInfo() override
    {
        m_WorldAABB = m_Bounds;
        m_WorldMatrix.SetTranslate(m_Bounds.GetCenter());
    }

private:
    uint32_t m_Layer;
    AABB m_Bounds;
};

// A draw of an affected node, with the built-in matrices the device held at that moment.
struct SeenDraw
{
    uint32_t node;
    uint32_t subMesh;
    Matrix4x4f projector;
    Matrix4x4f distance;
    Matrix4x4f clip;
    Matrix4x4f world;
};
std::vector<SeenDraw> s_Draws;

Matrix4x4f Builtin(const GfxDevice& device, const char* name)
{
    int32_t index = -1;
    EXPECT_TRUE(FindBuiltinMatrixParam(name, &index)) << name;
    return index >= 0 ? device.GetBuiltinParamValues().matrices[index] : Matrix4x4f::identity;
}

void RecordDraw(const RenderNodeView& view, uint32_t nodeIndex, uint32_t subMesh, uint32_t)
{
    s_Draws.push_back(SeenDraw{nodeIndex, subMesh, Builtin(*view.device, "vexel_Projector"),
                               Builtin(*view.device, "vexel_ProjectorDistance"),
                               Builtin(*view.device, "vexel_ProjectorClip"), view.device->GetWorldMatrix()});
}

// A camera drawing every layer (the render manager's current one), a projector on layer 3 at
// (0, 0, -10) looking down +z (orthographic, 2 x 2 units, range 1 to 20), materials on a program
// device, and a queue of box renderers.
class ProjectorTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.gles.programKinds[0] = 4;
        caps.gles.programKindCount = 1;
        m_Service = std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, &m_Device);
        m_Camera = AddedCamera();
        m_Camera->SetCullingMask(~0u);
        GetRenderManager().SetCurrentCamera(m_Camera);
        m_ProjectorObject = MakeProjectorObject(Vector3f(0, 0, -10), 3);
        m_Projector.gameObject = m_ProjectorObject;
        m_Projector.orthographic = true;
        m_Projector.orthographicSize = 1.0f;
        m_Projector.nearClipPlane = 1.0f;
        m_Projector.farClipPlane = 20.0f;
        m_Queue = std::make_unique<RenderNodeQueue>(m_Device);
        s_Draws.clear();
    }
    void TearDown() override
    {
        m_Queue.reset();
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* live = Object::IDToPointer(*it))
                DestroyObjectImmediate(live);
        m_Renderers.clear();
        Shader::DestroyDefaultRuntimeShader();
        m_Service.reset();
        CameraTest::TearDown();
    }

    GameObject* MakeProjectorObject(const Vector3f& position, uint32_t layer)
    {
        auto* gameObject = static_cast<GameObject*>(
            Object::Produce(GameObject::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        auto* transform = static_cast<Transform*>(
            Object::Produce(Transform::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        gameObject->AddComponentNoNotify(*transform);
        gameObject->SetLayer(layer);
        SetPosition(*transform, position);
        m_Objects.push_back(gameObject->GetInstanceID());
        return gameObject;
    }
    // A material whose shader has passCount plain passes.
    Material* NewMaterial(int passCount, bool ignoreProjector = false)
    {
        auto* shader = static_cast<Shader*>(
            Object::Produce(Shader::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        shader->Reset();
        m_Objects.push_back(shader->GetInstanceID());
        Shadrix::RuntimeShader* runtime = BuildProgramPassShader(*shader, "Test/Projected", passCount);
        EXPECT_NE(runtime, nullptr);
        if (runtime != nullptr)
            runtime->ignoreProjector = ignoreProjector;
        Material* material = Material::CreateMaterial(shader, 0);
        m_Objects.push_back(material->GetInstanceID());
        return material;
    }
    // A renderer node for a box of half size 0.5 at the centre.
    int AddBox(const Vector3f& centre, uint32_t layer = 0)
    {
        m_Renderers.push_back(std::make_unique<BoxRenderer>(layer, AABB(centre, Vector3f(0.5f, 0.5f, 0.5f))));
        return m_Queue->AddRenderNode(*m_Renderers.back());
    }
    // Gives the node material slots (one reference each, dropped by the queue) drawn by RecordDraw.
    void GiveSlots(int index, std::initializer_list<Material*> materials)
    {
        RenderNode& node = m_Queue->GetNode(index);
        auto* slots = static_cast<RenderNodeMaterial*>(
            m_Queue->AllocateFrameMemory(materials.size() * sizeof(RenderNodeMaterial)));
        int32_t i = 0;
        for (Material* material : materials)
            slots[i++] = RenderNodeMaterial{material->GetProperties(), -1};
        node.materials = slots;
        node.materialCount = i;
        node.drawCallback = &RecordDraw;
    }
    // Adds the projector's node after the renderer nodes.
    bool AddNode(int32_t key = 7)
    {
        const int32_t at = int32_t(m_Queue->GetNodeCount());
        m_Queue->GetNodes().emplace_back();
        return AddProjectorNode(key, at, m_Projector, *m_Queue, m_Queue->GetMainScratch());
    }

    ProgramDevice m_Device;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Service;
    Camera* m_Camera = nullptr;
    Projector m_Projector;
    GameObject* m_ProjectorObject = nullptr;
    std::unique_ptr<RenderNodeQueue> m_Queue;
    std::vector<std::unique_ptr<BoxRenderer>> m_Renderers;
    std::vector<int32_t> m_Objects;
};
} // namespace

TEST(ProjectorProjectionTest, PerspectiveAndOrthographicAreTheOpenGLMatrices)
{
    Projector perspective;
    perspective.fieldOfView = 90.0f;
    perspective.aspectRatio = 2.0f;
    perspective.nearClipPlane = 1.0f;
    perspective.farClipPlane = 3.0f;
    // cot(45 deg) = 1: x 1 / 2, y 1, depth -(3 + 1) / 2 and -2 x 3 x 1 / 2.
    ExpectMatrixNear(GetProjectorProjection(perspective),
                     {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0}, "perspective");

    Projector orthographic;
    orthographic.orthographic = true;
    orthographic.orthographicSize = 2.0f;
    orthographic.aspectRatio = 1.5f;
    orthographic.nearClipPlane = 1.0f;
    orthographic.farClipPlane = 5.0f;
    // Over x -3..3, y -2..2, depth 1..5.
    const Matrix4x4f ortho = GetProjectorProjection(orthographic);
    ExpectMatrixNear(ortho, {1.0f / 3.0f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, -0.5f, 0, 0, 0, -1.5f, 1}, "ortho");
    const Vector3f corner = Apply(ortho, Vector3f(3, 2, -1));
    EXPECT_NEAR(corner.x, 1.0f, 1e-6f);
    EXPECT_NEAR(corner.y, 1.0f, 1e-6f);
    EXPECT_NEAR(corner.z, -1.0f, 1e-6f);
    const Vector3f other = Apply(ortho, Vector3f(-3, -2, -5));
    EXPECT_NEAR(other.x, -1.0f, 1e-6f);
    EXPECT_NEAR(other.y, -1.0f, 1e-6f);
    EXPECT_NEAR(other.z, 1.0f, 1e-6f);
}

// Far at or before near (and a perspective near plane at or below zero) is clamped as a camera
// clamps its planes: every matrix stays finite.
TEST(ProjectorProjectionTest, PlanesOutOfOrderGiveFiniteMatrices)
{
    struct Case
    {
        bool orthographic;
        float nearPlane, farPlane;
        float clampedNear, clampedFar;
    };
    const Case cases[] = {
        {false, 1.0f, 1.0f, 1.0f, 1.01f},  {false, 2.0f, 1.0f, 2.0f, 2.01f},
        {false, 0.0f, 0.0f, 0.01f, 0.02f}, {false, -1.0f, 5.0f, 0.01f, 5.0f},
        {true, 1.0f, 1.0f, 1.0f, 1.01f},   {true, -2.0f, -3.0f, -2.0f, -1.99f},
        {true, 0.0f, 0.0f, 0.0f, 0.01f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << (c.orthographic ? "ortho " : "perspective ") << c.nearPlane << " .. " << c.farPlane);
        Projector projector;
        projector.orthographic = c.orthographic;
        projector.nearClipPlane = c.nearPlane;
        projector.farClipPlane = c.farPlane;
        const ProjectorClipPlanes planes = GetProjectorClipPlanes(projector);
        EXPECT_NEAR(planes.nearPlane, c.clampedNear, 1e-6f);
        EXPECT_NEAR(planes.farPlane, c.clampedFar, 1e-6f);
        ProjectorNodeData data;
        ComputeProjectorMatrices(projector, Matrix4x4f::identity, nullptr, data);
        for (const Matrix4x4f* matrix :
             {&data.projectorMatrix, &data.distanceMatrix, &data.clipMatrix, &data.cullingMatrix})
            for (int i = 0; i < 16; ++i)
                EXPECT_TRUE(std::isfinite((*matrix)[i])) << "entry " << i;
    }
}

// A projector at (1, 2, 3) turned 90 degrees about y (local +z is world +x) and scaled by 2,
// orthographic over x -3..3 and y -2..2, range 1 to 5: the scale is ignored, the distance matrix
// gives local z / far in x, the clip matrix (z - near) / (far - near), the projector matrix texture
// coordinates 0..1 over the frustum, the culling matrix its clip space.
TEST_F(ProjectorTest, TheMatricesMapTheFrustumIntoTextureDistanceAndClipRanges)
{
    Projector projector;
    projector.orthographic = true;
    projector.orthographicSize = 2.0f;
    projector.aspectRatio = 1.5f;
    projector.nearClipPlane = 1.0f;
    projector.farClipPlane = 5.0f;
    GameObject* gameObject = MakeProjectorObject(Vector3f(1, 2, 3), 0);
    Transform& transform = *gameObject->QueryComponent<Transform>();
    SetRotation(transform, AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707963f));
    SetLocalScale(transform, Vector3f(2, 2, 2));
    projector.gameObject = gameObject;
    Material* material = NewMaterial(3);
    ProjectorNodeData data;
    ComputeProjectorMatrices(projector, material, data);

    // World = (1, 2, 3) + (local z, local y, -local x).
    const auto world = [](float x, float y, float z) { return Vector3f(1 + z, 2 + y, 3 - x); };
    struct Case
    {
        Vector3f local;
        float u, v, distance, clip;
    };
    const Case cases[] = {
        {Vector3f(0, 0, 1), 0.5f, 0.5f, 0.2f, 0.0f},        {Vector3f(0, 0, 5), 0.5f, 0.5f, 1.0f, 1.0f},
        {Vector3f(3, 2, 3), 1.0f, 1.0f, 0.6f, 0.5f},        {Vector3f(-3, -2, 2), 0.0f, 0.0f, 0.4f, 0.25f},
        {Vector3f(1.5f, -1, 4), 0.75f, 0.25f, 0.8f, 0.75f},
    };
    for (const Case& c : cases)
    {
        const Vector3f p = world(c.local.x, c.local.y, c.local.z);
        const Vector3f uv = Apply(data.projectorMatrix, p);
        EXPECT_NEAR(uv.x, c.u, 1e-5f) << c.local.x << " " << c.local.y << " " << c.local.z;
        EXPECT_NEAR(uv.y, c.v, 1e-5f) << c.local.x << " " << c.local.y << " " << c.local.z;
        EXPECT_NEAR(Apply(data.distanceMatrix, p).x, c.distance, 1e-5f) << c.local.z;
        EXPECT_NEAR(Apply(data.clipMatrix, p).x, c.clip, 1e-5f) << c.local.z;
        const Vector3f clip = Apply(data.cullingMatrix, p);
        EXPECT_NEAR(clip.x, c.u * 2 - 1, 1e-5f);
        EXPECT_NEAR(clip.y, c.v * 2 - 1, 1e-5f);
        EXPECT_NEAR(clip.z, (c.local.z - 1) / 2 - 1, 1e-5f);
    }
    EXPECT_EQ(data.material, material);
    EXPECT_EQ(data.shader, material->GetShader());
    EXPECT_EQ(data.subShaderIndex, 0);
    EXPECT_EQ(data.passCount, 3);
    EXPECT_EQ(data.sharedMaterial, nullptr);
}

// A projector adds no node without a material or a game object, on a layer the camera does not
// draw, without a current camera, or when every renderer node lies outside its frustum or on an
// ignored layer; the node it would have filled stays as it was.
TEST_F(ProjectorTest, AProjectorThatAffectsNothingAddsNoNode)
{
    Material* material = NewMaterial(1);
    struct Case
    {
        const char* name;
        bool material;
        bool gameObject;
        uint32_t cullingMask;
        bool camera;
        uint32_t ignoreLayers;
        Vector3f box;
        uint32_t boxLayer;
    };
    const Vector3f inside(0, 0, 0);
    const Case cases[] = {
        {"no material", false, true, ~0u, true, 0, inside, 0},
        {"no game object", true, false, ~0u, true, 0, inside, 0},
        {"layer not drawn", true, true, ~(1u << 3), true, 0, inside, 0},
        {"no current camera", true, true, ~0u, false, 0, inside, 0},
        {"beside the frustum", true, true, ~0u, true, 0, Vector3f(3, 0, 0), 0},
        {"beyond the far plane", true, true, ~0u, true, 0, Vector3f(0, 0, 11), 0},
        {"before the near plane", true, true, ~0u, true, 0, Vector3f(0, 0, -10), 0},
        {"ignored layer", true, true, ~0u, true, 1u << 5, inside, 5},
    };
    for (const Case& c : cases)
    {
        m_Queue->Cleanup();
        AddBox(c.box, c.boxLayer);
        m_Projector.gameObject = c.gameObject ? m_ProjectorObject : nullptr;
        m_Projector.material = c.material ? material : nullptr;
        m_Projector.ignoreLayers = c.ignoreLayers;
        m_Camera->SetCullingMask(c.cullingMask);
        GetRenderManager().SetCurrentCamera(c.camera ? m_Camera : nullptr);
        RenderNode sentinel;
        sentinel.layer = 99;
        m_Queue->GetNodes().push_back(sentinel);
        EXPECT_FALSE(AddProjectorNode(7, 1, m_Projector, *m_Queue, m_Queue->GetMainScratch())) << c.name;
        EXPECT_EQ(m_Queue->GetNode(1).layer, 99) << c.name;
        EXPECT_EQ(m_Queue->GetNode(1).drawData, nullptr) << c.name;
    }
    EXPECT_EQ(material->GetSharedData()->GetRefCount(), 1);
}

// A camera with a replacement shader draws no projectors; without it the same projector adds its
// node.
TEST_F(ProjectorTest, ACameraWithAReplacementShaderGetsNoProjectorNode)
{
    Material* material = NewMaterial(1);
    m_Projector.gameObject = m_ProjectorObject;
    m_Projector.material = material;
    GetRenderManager().SetCurrentCamera(m_Camera);
    Shader* replacement = material->GetShader();
    ASSERT_NE(replacement, nullptr);
    for (bool withReplacement : {true, false})
    {
        m_Queue->Cleanup();
        AddBox(Vector3f(0, 0, 0));
        if (withReplacement)
            m_Camera->SetReplacementShader(replacement);
        else
            m_Camera->ResetReplacementShader();
        EXPECT_EQ(m_Camera->GetReplacementShader(), withReplacement ? replacement : nullptr);
        EXPECT_EQ(AddNode(), !withReplacement) << (withReplacement ? "replacement shader" : "none");
    }
    m_Queue->Cleanup();
}

// A node is the custom kind with the key as its layer, the projector callbacks and data holding
// the affected renderer nodes in ascending order; one reference on the material's shared data,
// which the queue's clean-up gives back.
TEST_F(ProjectorTest, AProjectorNodeListsTheTouchedNodesAndHoldsTheMaterial)
{
    Material* material = NewMaterial(2);
    m_Projector.material = material;
    m_Projector.ignoreLayers = 1u << 4;
    AddBox(Vector3f(0, 0, 0));        // 0: inside
    AddBox(Vector3f(5, 0, 0));        // 1: beside
    AddBox(Vector3f(0.9f, 0.9f, 5));  // 2: touching the corner
    AddBox(Vector3f(0, 0, 2), 4);     // 3: ignored layer
    AddBox(Vector3f(0, -1.4f, 9.8f)); // 4: touching the far and bottom planes
    const SharedMaterialData* shared = material->GetProperties();
    ThreadSharedObject::Release(shared, kMemMaterial);
    ASSERT_TRUE(AddNode(12));
    const RenderNode& node = m_Queue->GetNode(5);
    EXPECT_EQ(node.nodeKind, RenderNode::kKindCustom);
    EXPECT_EQ(node.layer, 12);
    EXPECT_EQ(node.renderer, nullptr);
    EXPECT_EQ(node.materialCount, 0);
    EXPECT_EQ(node.drawCallback, &DrawProjectorNodeCallback);
    EXPECT_EQ(node.releaseCallback, &ReleaseProjectorNode);
    const auto* data = static_cast<const ProjectorNodeData*>(node.drawData);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->sharedMaterial, shared);
    EXPECT_EQ(data->material, material);
    EXPECT_EQ(data->passCount, 2);
    ASSERT_EQ(data->affectedNodeCount, 3);
    EXPECT_EQ(std::vector<int32_t>(data->affectedNodes, data->affectedNodes + 3),
              (std::vector<int32_t>{0, 2, 4}));
    EXPECT_EQ(shared->GetRefCount(), 2);
    m_Queue->Cleanup();
    EXPECT_EQ(material->GetSharedData()->GetRefCount(), 1);
}

// Flag bit 0: a culled camera's queue gets the nodes of the registered projectors that affect
// something after its renderer nodes, in key order; without the flag none.
TEST_F(ProjectorTest, CulledQueuesGetANodePerRegisteredProjectorThatAffectsSomething)
{
    Material* material = NewMaterial(1);
    m_Projector.material = material;
    Projector aside = m_Projector;
    aside.gameObject = MakeProjectorObject(Vector3f(50, 0, -10), 3);
    Projector second = m_Projector;
    GetRenderManager().AddProjector(9, m_Projector);
    GetRenderManager().AddProjector(4, aside);
    GetRenderManager().AddProjector(2, second);
    GetRenderManager().RemoveProjector(2);
    GetRenderManager().AddProjector(1, second);

    BoxRenderer renderers[3] = {BoxRenderer(0, AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f))),
                                BoxRenderer(0, AABB(Vector3f(-9, 0, 0), Vector3f(0.5f, 0.5f, 0.5f))),
                                BoxRenderer(0, AABB(Vector3f(0, 0.5f, 3), Vector3f(0.5f, 0.5f, 0.5f)))};
    SceneNode nodes[3];
    AABB bounds[3];
    for (int i = 0; i < 3; ++i)
    {
        nodes[i].renderer = &renderers[i];
        bounds[i] = renderers[i].GetWorldAABB();
    }
    for (uint32_t flags :
         {uint32_t(kPrepareAddProjectorNodes | kPrepareFillLighting), uint32_t(kPrepareFillLighting)})
    {
        CullResults results;
        results.sceneCullingParameters.nodeLists[kDynamicNodeList] = {bounds, nodes, 3};
        AllocateIndexLists(results.sceneCullingParameters.nodeLists, results.visible);
        for (int i = 0; i < 3; ++i)
            results.visible[kDynamicNodeList].indices[i] = i;
        results.visible[kDynamicNodeList].size = 3;
        RenderNodeQueue queue(m_Device);
        PrepareRenderNodeQueue(results, flags, queue);
        EXPECT_EQ(queue.GetRendererNodeCount(), 3);
        if ((flags & kPrepareAddProjectorNodes) == 0)
        {
            EXPECT_EQ(queue.GetProjectorNodeCount(), 0);
            EXPECT_EQ(queue.GetNodeCount(), 3u);
            continue;
        }
        ASSERT_EQ(queue.GetProjectorNodeCount(), 2);
        ASSERT_EQ(queue.GetNodeCount(), 5u);
        EXPECT_EQ(queue.GetNode(3).layer, 1);
        EXPECT_EQ(queue.GetNode(4).layer, 9);
        for (int i = 3; i < 5; ++i)
        {
            const auto* data = static_cast<const ProjectorNodeData*>(queue.GetNode(i).drawData);
            ASSERT_NE(data, nullptr);
            ASSERT_EQ(data->affectedNodeCount, 2);
            // Node order after preparation is the visible order here (one job, nothing deferred
            // beyond the default function's run).
            EXPECT_NE(queue.GetNode(data->affectedNodes[0]).worldAABB.GetCenter().x, -9.0f);
            EXPECT_NE(queue.GetNode(data->affectedNodes[1]).worldAABB.GetCenter().x, -9.0f);
        }
        EXPECT_EQ(material->GetSharedData()->GetRefCount(), 3);
    }
    EXPECT_EQ(material->GetSharedData()->GetRefCount(), 1);
    GetRenderManager().RemoveProjector(1);
    GetRenderManager().RemoveProjector(4);
    GetRenderManager().RemoveProjector(9);
    EXPECT_TRUE(GetRenderManager().GetProjectors().empty());
}

// Each affected node is drawn once per pass of the projector's material with the three matrices
// times its world matrix; a slot whose shader ignores projectors is skipped while the node's other
// slots are drawn; the device's world and view matrices come back afterwards.
TEST_F(ProjectorTest, DrawingSetsTheMatricesPerNodeAndSkipsSlotsThatIgnoreProjectors)
{
    Material* projected = NewMaterial(2);
    Material* plain = NewMaterial(1);
    Material* ignoring = NewMaterial(1, true);
    m_Projector.material = projected;
    const int a = AddBox(Vector3f(0, 0, 0));
    const int b = AddBox(Vector3f(0.5f, 0, 4));
    GiveSlots(a, {plain, ignoring, plain});
    GiveSlots(b, {ignoring, plain});
    m_Queue->GetNode(b).firstSubMesh = 2;
    m_Queue->GetNode(b).subMeshCount = 1;
    ASSERT_TRUE(AddNode());
    const auto* data = static_cast<const ProjectorNodeData*>(m_Queue->GetNode(2).drawData);
    ASSERT_NE(data, nullptr);

    Matrix4x4f view;
    view.SetTranslate(Vector3f(0, 0, -3));
    Matrix4x4f world;
    world.SetTranslate(Vector3f(7, 7, 7));
    m_Device.SetViewMatrix(view);
    m_Device.SetWorldMatrix(world);
    DrawProjectorNode(m_Queue->GetView(), 2, GetGlobalShaderState());

    struct Expected
    {
        uint32_t node;
        uint32_t subMesh;
    };
    // Node a: slots 0 and 2 per pass; node b (one sub-mesh from 2): slot 1 draws sub-mesh 2.
    const Expected expected[] = {{0, 0}, {0, 2}, {0, 0}, {0, 2}, {1, 2}, {1, 2}};
    ASSERT_EQ(s_Draws.size(), std::size(expected));
    for (size_t i = 0; i < s_Draws.size(); ++i)
    {
        const SeenDraw& draw = s_Draws[i];
        EXPECT_EQ(draw.node, expected[i].node) << i;
        EXPECT_EQ(draw.subMesh, expected[i].subMesh) << i;
        const Matrix4x4f& nodeWorld = m_Queue->GetNode(int(draw.node)).worldMatrix;
        EXPECT_TRUE(CompareApproximately(draw.projector, data->projectorMatrix * nodeWorld, 1e-6f)) << i;
        EXPECT_TRUE(CompareApproximately(draw.distance, data->distanceMatrix * nodeWorld, 1e-6f)) << i;
        EXPECT_TRUE(CompareApproximately(draw.clip, data->clipMatrix * nodeWorld, 1e-6f)) << i;
        EXPECT_TRUE(CompareApproximately(draw.world, nodeWorld, 1e-6f)) << i;
    }
    // Node b's centre (0.5, 0, 4) is 14 units down the projector's range of 1 to 20.
    const Vector3f uv = Apply(s_Draws[4].projector, Vector3f(0, 0, 0));
    EXPECT_NEAR(uv.x, 0.75f, 1e-5f);
    EXPECT_NEAR(uv.y, 0.5f, 1e-5f);
    EXPECT_NEAR(Apply(s_Draws[4].clip, Vector3f(0, 0, 0)).x, 13.0f / 19.0f, 1e-5f);
    EXPECT_TRUE(CompareApproximately(m_Device.GetWorldMatrix(), world, 0));
    EXPECT_TRUE(CompareApproximately(m_Device.GetViewMatrix(), view, 0));
}
