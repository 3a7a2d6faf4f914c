// Skinned mesh renderers: the mesh and its blend-shape weights, the bone binding through the
// animation module, transform data and bounds, the stored form, the skinning pass on the recording
// device and the blend-shape animation binding.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderNodeQueue.h"
#include "Runtime/Managers/PlayerSettings.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Meshes/BlendShapePropertyBinding.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Meshes/SkinDeformation.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Meshes/Tests/MeshTestSupport.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/PersistentManager/SerializedFileWriter.h"
#include "Runtime/SerializedFile/SerializedFile.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/MotrixAnimation.h"
#include "TestSupport/Animation/AnimationRigs.h"
#include "TestSupport/FuzzSeed.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ObjectTransferTest.h"

namespace
{
uint32_t NameHash(const char* name)
{
    return CRC32End(CRC32Update(CRC32Begin(), name, std::strlen(name)));
}

struct SkinnedObject
{
    GameObject* gameObject = nullptr;
    SkinnedMeshRenderer* renderer = nullptr;
    Transform* transform = nullptr;
};

class SkinnedMeshRendererTest : public MeshTest
{
protected:
    // The animators of the bone tests are real ones, skinning from their avatars.
    SkinnedMeshRendererTest() { m_ExtraClasses = &RegisterClass_Animator; }
    PlayerSettings* m_Settings = nullptr;
    std::vector<GameObject*> m_Objects;
    std::vector<Mesh*> m_Meshes;

    void SetUp() override
    {
        MeshTest::SetUp();
        m_Settings = static_cast<PlayerSettings*>(
            Object::Produce(PlayerSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Settings->Reset();
        m_Settings->gpuSkinning = true;
        SetManagerPtrInContext(ManagerContext::kPlayerSettings, m_Settings);
    }

    void TearDown() override
    {
        // Children were made after their parents: destroying in reverse order meets no object twice.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroyObjectImmediate(*it);
        for (Mesh* mesh : m_Meshes)
            Destroy(mesh);
        SetManagerPtrInContext(ManagerContext::kPlayerSettings, nullptr);
        DestroyObjectImmediate(m_Settings);
        MeshTest::TearDown();
    }

    SkinnedObject NewRenderer(const char* name = "Skin")
    {
        SkinnedObject object;
        object.gameObject =
            CreateGameObjectWithHideFlags(name, true, 0, "Transform", "SkinnedMeshRenderer", nullptr);
        m_Objects.push_back(object.gameObject);
        object.renderer = object.gameObject->QueryComponent<SkinnedMeshRenderer>();
        object.transform = object.gameObject->QueryComponent<Transform>();
        return object;
    }

    Transform* NewBone(const char* name, Transform* parent, const Vector3f& position)
    {
        GameObject* bone = CreateGameObjectWithHideFlags(name, true, 0, "Transform", nullptr);
        m_Objects.push_back(bone);
        Transform* transform = bone->QueryComponent<Transform>();
        if (parent != nullptr)
            SetParent(*transform, parent, kSetParentKeepLocal);
        SetLocalPosition(*transform, position);
        return transform;
    }

    // Three vertices (0,0,0), (1,0,0), (0,1,0) with normals (0,0,1) and tangents (1,0,0,1), one
    // triangle; with bones, vertex v follows bone v % bones fully and every bind pose is the
    // identity; `channels` blend-shape channels named "Shape0".. each with one frame of full weight
    // 100 moving vertex 1 by (0,0,channel+1).
    Mesh* NewSkinnedMesh(int bones, int channels = 0, bool influences = true)
    {
        Mesh* mesh = NewMesh("Skinned");
        m_Meshes.push_back(mesh);
        const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
        const Vector3f normals[3] = {Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1)};
        const Vector4f tangents[3] = {Vector4f(1, 0, 0, 1), Vector4f(1, 0, 0, 1), Vector4f(1, 0, 0, 1)};
        mesh->SetVertices(positions, 3);
        mesh->SetNormals(normals, 3);
        mesh->SetTangents(tangents, 3);
        const uint16_t indices[3] = {0, 1, 2};
        mesh->SetIndices(indices, 3, 0, kMeshTopologyTriangles, kMeshIndices16Bit);
        if (bones > 0)
        {
            std::vector<Matrix4x4f> poses(size_t(bones), Matrix4x4f::identity);
            mesh->SetBindPoses(poses.data(), uint32_t(bones));
            std::vector<uint32_t> hashes;
            for (int b = 0; b < bones; ++b)
                hashes.push_back(NameHash(("Bone" + std::to_string(b)).c_str()));
            mesh->SetBoneNameHashes(hashes.data(), uint32_t(hashes.size()));
            if (influences)
            {
                BoneInfluence weights[3] = {};
                for (int v = 0; v < 3; ++v)
                {
                    weights[v].weight[0] = 1.0f;
                    weights[v].boneIndex[0] = v % bones;
                }
                mesh->SetBoneWeights(weights, 3);
            }
        }
        BlendShapeData& shapes = mesh->GetWriteBlendShapeData();
        for (int c = 0; c < channels; ++c)
        {
            BlendShapeVertex delta{};
            delta.index = 1;
            delta.vertex = Vector3f(0, 0, float(c + 1));
            shapes.vertices.push_back(delta);
            shapes.shapes.push_back({uint32_t(c), 1, false, false});
            shapes.fullWeights.push_back(100.0f);
            MeshBlendShapeChannel channel;
            const std::string name = "Shape" + std::to_string(c);
            channel.name.Assign(name.c_str(), kMemGeometry);
            channel.nameHash = NameHash(name.c_str());
            channel.frameIndex = c;
            channel.frameCount = 1;
            shapes.channels.push_back(channel);
        }
        return mesh;
    }

    // The positions in the renderer's current skinned buffer.
    static std::vector<Vector3f> SkinnedPositions(SkinnedMeshRenderer& renderer)
    {
        renderer.ReleaseSkinJobHandle();
        std::vector<Vector3f> out;
        SharedGfxBuffer* shared = renderer.GetCurrentSkinnedBuffer();
        if (shared == nullptr)
            return out;
        const std::vector<uint8_t>& bytes = static_cast<NullGfxBuffer*>(shared->GetBuffer())->bytes;
        for (size_t offset = 0; offset + 40 <= bytes.size(); offset += 40)
        {
            Vector3f p;
            std::memcpy(&p, bytes.data() + offset, 12);
            out.push_back(p);
        }
        return out;
    }

    void MakeVisible(SkinnedObject& object) { object.renderer->SetVisible(); }
};
} // namespace

// ---- Mesh, weights and binding

TEST_F(SkinnedMeshRendererTest, BlendShapeWeightsGrowToTheChannelsAndRefuseIndicesPastThem)
{
    SkinnedObject object = NewRenderer();
    object.renderer->SetMesh(NewSkinnedMesh(0, 4));
    ASSERT_EQ(4u, object.renderer->GetBlendShapeCount());
    object.renderer->SetBlendShapeWeight(2, 50.0f);
    EXPECT_EQ((std::vector<float>{0, 0, 50, 0}),
              std::vector<float>(object.renderer->GetBlendShapeWeights().begin(),
                                 object.renderer->GetBlendShapeWeights().end()));
    LogCapture log;
    object.renderer->SetBlendShapeWeight(4, 10.0f);
    EXPECT_TRUE(log.Contains("Array index (4) is out of bounds (size=4)"));
    EXPECT_EQ(0.0f, object.renderer->GetBlendShapeWeight(4));
    EXPECT_EQ(4u, object.renderer->GetBlendShapeWeights().size());
}

TEST_F(SkinnedMeshRendererTest, ActiveCountCountsWeightsAboveTheThreshold)
{
    struct Case
    {
        float weights[3];
        int32_t active;
    };
    const Case cases[] = {
        {{0.0001f, 0.0f, 0.0f}, 0},
        {{0.00011f, 0.0f, 0.0f}, 1},
        {{1.0f, 0.0f, 0.0001f}, 1},
        {{0.0f, 0.0f, 30.0f}, 3},
    };
    SkinnedObject object = NewRenderer();
    object.renderer->SetMesh(NewSkinnedMesh(0, 3));
    for (const Case& c : cases)
    {
        for (uint32_t i = 0; i < 3; ++i)
            object.renderer->SetBlendShapeWeight(i, c.weights[i]);
        EXPECT_EQ(c.active, object.renderer->GetActiveBlendShapeCount()) << c.weights[0];
    }
}

TEST_F(SkinnedMeshRendererTest, BindsTheAnimatorSkeletonAndDropsTheBindingWhenToldOrWhenTheMeshIsSetAgain)
{
    SkinnedObject parent = NewRenderer("Rig");
    SkinnedObject object = NewRenderer("Body");
    SetParent(*object.transform, parent.transform, kSetParentKeepLocal);
    Mesh* mesh = NewSkinnedMesh(2);
    object.renderer->SetMesh(mesh);
    Animator& animator = AnimationTest::AddSkeletonAnimator(
        *parent.gameObject, {"N0", "N1", "Body", "N3", "Bone0", "N5", "N6", "Bone1"});

    object.renderer->CreateBoneBinding();
    ASSERT_EQ(2u, object.renderer->GetSkeletonBinding().size());
    EXPECT_EQ(4, object.renderer->GetSkeletonBinding()[0]);
    EXPECT_EQ(7, object.renderer->GetSkeletonBinding()[1]);
    EXPECT_EQ(2, object.renderer->GetRootSkeletonIndex()) << "the root from the hash of the path \"Body\"";
    EXPECT_EQ(&animator, object.renderer->GetBoundAnimator());

    animator.InvokeEvent(3);
    EXPECT_TRUE(object.renderer->GetSkeletonBinding().empty());
    EXPECT_EQ(nullptr, object.renderer->GetBoundAnimator());

    object.renderer->CreateBoneBinding();
    ASSERT_FALSE(object.renderer->GetSkeletonBinding().empty());
    object.renderer->SetMesh(mesh);
    EXPECT_TRUE(object.renderer->GetSkeletonBinding().empty()) << "setting the same mesh again clears it";
}

TEST_F(SkinnedMeshRendererTest, BindPosesWithoutMatchingHashesStayUnbound)
{
    SkinnedObject object = NewRenderer();
    Mesh* mesh = NewSkinnedMesh(3);
    const uint32_t two[2] = {NameHash("Bone0"), NameHash("Bone1")};
    mesh->SetBoneNameHashes(two, 2);
    object.renderer->SetMesh(mesh);
    AnimationTest::AddSkeletonAnimator(*object.gameObject, {"Bone0", "Bone1"});
    LogCapture log;
    object.renderer->CreateBoneBinding();
    EXPECT_TRUE(log.Contains("Bones do not match bindpose."));
    EXPECT_TRUE(object.renderer->GetSkeletonBinding().empty());
    EXPECT_EQ(nullptr, object.renderer->GetBoundAnimator());
    EXPECT_FALSE(log.Contains("do not match the skeleton")) << "the animator's skeleton is not asked";
}

TEST_F(SkinnedMeshRendererTest, MissingBonesGiveTheIdentityAndAllMissingFails)
{
    SkinnedObject object = NewRenderer();
    object.renderer->SetMesh(NewSkinnedMesh(2));
    Transform* bone = NewBone("Bone0", nullptr, Vector3f(3, 0, 0));
    dynamic_array<PPtr<Transform>> bones(kMemTempAlloc);
    bones.push_back(PPtr<Transform>(bone));
    bones.push_back(PPtr<Transform>());
    object.renderer->SetBones(bones);
    Matrix4x4f out[2];
    ASSERT_TRUE(object.renderer->CalculateBoneWorldMatrices(out, 2));
    EXPECT_EQ(3.0f, out[0].m_Data[12]);
    EXPECT_EQ(0, std::memcmp(out[1].m_Data, Matrix4x4f::identity.m_Data, 64));

    bones[0] = PPtr<Transform>();
    object.renderer->SetBones(bones);
    EXPECT_FALSE(object.renderer->CalculateBoneWorldMatrices(out, 2));
}

// A scaled root draws with its unscaled rotation and position; only the odd-negative-scale bit
// stays, and bit 1 is set whenever a vertex takes more than one bone.
TEST_F(SkinnedMeshRendererTest, ScaledRootDrawsUnscaledWithTheTransformTypeOfSkinning)
{
    struct Case
    {
        Vector3f scale;
        int32_t quality;
        int32_t expectedType;
    };
    const Case cases[] = {
        {Vector3f(2, 2, 2), 1, 0},
        {Vector3f(2, 2, 2), 2, 2},
        {Vector3f(-1, 1, 1), 1, 4},
        {Vector3f(-1, 2, 1), 4, 6},
    };
    for (const Case& c : cases)
    {
        SkinnedObject object = NewRenderer();
        object.renderer->SetMesh(NewSkinnedMesh(2));
        object.renderer->SetQuality(c.quality);
        SetLocalPosition(*object.transform, Vector3f(5, 0, 0));
        SetLocalScale(*object.transform, c.scale);
        object.renderer->UpdateTransformInfo();
        EXPECT_EQ(c.expectedType, object.renderer->GetTransformType()) << c.scale.x << " " << c.quality;
        const Matrix4x4f& world = object.renderer->GetWorldMatrix();
        EXPECT_FLOAT_EQ(1.0f, world.m_Data[0]);
        EXPECT_FLOAT_EQ(1.0f, world.m_Data[5]);
        EXPECT_FLOAT_EQ(5.0f, world.m_Data[12]);
    }
}

TEST_F(SkinnedMeshRendererTest, StoredFormRoundTrips)
{
    SkinnedObject object = NewRenderer();
    SkinnedMeshRenderer& source = *object.renderer;
    source.SetMesh(NewSkinnedMesh(2, 2));
    source.SetBlendShapeWeight(1, 25.0f);
    source.SetQuality(2);
    source.SetUpdateWhenOffscreen(true);
    source.SetSkinnedMotionVectors(false);
    source.SetStoredAABB(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)));
    dynamic_array<PPtr<Transform>> bones(kMemTempAlloc);
    bones.push_back(PPtr<Transform>(object.transform));
    source.SetBones(bones);
    source.SetRootBone(PPtr<Transform>(object.transform));

    SkinnedObject second = NewRenderer("Copy");
    SkinnedObject third = NewRenderer("Swapped");
    ASSERT_TRUE(ObjectsTest::ObjectTransferRoundTrips(source, *second.renderer, *third.renderer));
    for (SkinnedMeshRenderer* copy : {second.renderer, third.renderer})
    {
        EXPECT_EQ(2, copy->GetQuality());
        EXPECT_TRUE(copy->GetUpdateWhenOffscreen());
        EXPECT_FALSE(copy->GetSkinnedMotionVectors());
        EXPECT_EQ(source.GetMesh(), copy->GetMesh());
        ASSERT_EQ(2u, copy->GetBlendShapeWeights().size());
        EXPECT_EQ(25.0f, copy->GetBlendShapeWeights()[1]);
        ASSERT_EQ(1u, copy->GetBones().size());
        EXPECT_EQ(object.transform->GetInstanceID(), copy->GetBones()[0].GetInstanceID());
        EXPECT_EQ(object.transform->GetInstanceID(), copy->GetRootBone().GetInstanceID());
        EXPECT_EQ(Vector3f(4, 5, 6), copy->GetStoredAABB().GetExtent());
    }
}

// Older data names the mesh "m_LodMesh".
TEST_F(SkinnedMeshRendererTest, TheFormerMeshFieldNameReadsAsTheMesh)
{
    SkinnedObject object = NewRenderer();
    Mesh* mesh = NewSkinnedMesh(0);
    object.renderer->SetMesh(mesh);
    JSONWrite writer(0);
    object.renderer->VirtualRedirectTransfer(writer);
    EngineString text(kMemTest);
    writer.OutputToString(text, false);
    std::string json(text.c_str(), text.size());
    const size_t at = json.find("\"m_Mesh\"");
    ASSERT_NE(std::string::npos, at) << json;
    json.replace(at, 8, "\"m_LodMesh\"");

    SkinnedObject read = NewRenderer("Old");
    JSONRead reader(json.data(), 0, read.renderer->GetMemoryLabel(), true);
    ASSERT_TRUE(reader.IsRootObject());
    read.renderer->VirtualRedirectTransfer(reader);
    EXPECT_EQ(mesh, read.renderer->GetMesh());
}

// ---- The skinning pass

TEST_F(SkinnedMeshRendererTest, BindPosesWithoutInfluencesDeformByBlendShapesOnly)
{
    SkinnedObject object = NewRenderer();
    object.renderer->SetMesh(NewSkinnedMesh(2, 1, false));
    Transform* bone = NewBone("Bone0", nullptr, Vector3f(9, 9, 9));
    dynamic_array<PPtr<Transform>> bones(kMemTempAlloc);
    bones.push_back(PPtr<Transform>(bone));
    bones.push_back(PPtr<Transform>(bone));
    object.renderer->SetBones(bones);
    object.renderer->SetBlendShapeWeight(0, 50.0f);
    MakeVisible(object);
    SkinAllVisibleSkinnedMeshes();
    const std::vector<Vector3f> positions = SkinnedPositions(*object.renderer);
    ASSERT_EQ(3u, positions.size());
    EXPECT_EQ(Vector3f(0, 0, 0), positions[0]);
    EXPECT_EQ(Vector3f(1, 0, 0.5f), positions[1]);
}

TEST_F(SkinnedMeshRendererTest, BonesMoveTheVerticesThroughTheCPUJob)
{
    SkinnedObject object = NewRenderer();
    object.renderer->SetMesh(NewSkinnedMesh(2));
    object.renderer->SetQuality(1);
    dynamic_array<PPtr<Transform>> bones(kMemTempAlloc);
    bones.push_back(PPtr<Transform>(NewBone("Bone0", nullptr, Vector3f(0, 0, 2))));
    bones.push_back(PPtr<Transform>(NewBone("Bone1", nullptr, Vector3f(0, 3, 0))));
    object.renderer->SetBones(bones);
    MakeVisible(object);
    SkinAllVisibleSkinnedMeshes();
    const std::vector<Vector3f> positions = SkinnedPositions(*object.renderer);
    ASSERT_EQ(3u, positions.size());
    EXPECT_EQ(Vector3f(0, 0, 2), positions[0]);
    EXPECT_EQ(Vector3f(1, 3, 0), positions[1]);
    EXPECT_EQ(Vector3f(0, 1, 2), positions[2]);
    EXPECT_EQ(1u, m_Device->CountOf("BeginBufferWrite"));
}

TEST_F(SkinnedMeshRendererTest, AnimatorPoseDrivesTheSkinningThroughTheModulesJob)
{
    SkinnedObject object = NewRenderer();
    object.renderer->SetMesh(NewSkinnedMesh(2));
    object.renderer->SetQuality(1);
    AnimationTest::AddSkeletonAnimator(*object.gameObject, {"Bone0", "Bone1"},
                                       {AnimationTest::MakeXform({0, 0, 0}), AnimationTest::MakeXform({0, 5, 0})});
    MakeVisible(object);
    SkinAllVisibleSkinnedMeshes();
    const std::vector<Vector3f> positions = SkinnedPositions(*object.renderer);
    ASSERT_EQ(3u, positions.size());
    EXPECT_EQ(Vector3f(0, 0, 0), positions[0]);
    EXPECT_EQ(Vector3f(1, 5, 0), positions[1]) << "vertex 1 follows Bone1 of the avatar's pose";
}

// The GPU path: only without active blend shapes, only with the setting and a pose buffer; the
// frame's last GPU job carries the flush flag; buffer usage 3.
TEST_F(SkinnedMeshRendererTest, GPUSkinningChoiceAndTheLastJobFlag)
{
    GetGraphicsCaps().hasGPUSkinning = true;
    m_Device->offerSkinPoseBuffers = true;
    SkinnedObject a = NewRenderer("A");
    SkinnedObject b = NewRenderer("B");
    SkinnedObject c = NewRenderer("C");
    for (SkinnedObject* o : {&a, &b, &c})
    {
        o->renderer->SetMesh(NewSkinnedMesh(2, 1));
        dynamic_array<PPtr<Transform>> bones(kMemTempAlloc);
        bones.push_back(PPtr<Transform>(o->transform));
        bones.push_back(PPtr<Transform>(o->transform));
        o->renderer->SetBones(bones);
        o->renderer->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
        ASSERT_NE(nullptr, o->renderer->GetGPUPoseBuffer());
        MakeVisible(*o);
    }
    c.renderer->SetBlendShapeWeight(0, 10.0f); // one active blend shape: CPU
    m_Device->recorded.clear();
    SkinAllVisibleSkinnedMeshes();
    const std::vector<std::string> gpu = m_Device->Find("SkinOnGPU");
    ASSERT_EQ(2u, gpu.size());
    EXPECT_EQ("0)", gpu[0].substr(gpu[0].size() - 2));
    EXPECT_EQ("1)", gpu[1].substr(gpu[1].size() - 2));
    EXPECT_EQ(kSkinBufferUsageGPU, a.renderer->GetCurrentSkinnedBuffer()->usage);
    EXPECT_EQ(kSkinBufferUsageDynamic, c.renderer->GetCurrentSkinnedBuffer()->usage);
    EXPECT_EQ(1u, m_Device->CountOf("BeginBufferWrite")) << "the blend-shaped renderer skins on the CPU";

    m_Settings->gpuSkinning = false;
    m_Device->recorded.clear();
    for (SkinnedObject* o : {&a, &b, &c})
        o->renderer->StorePreviousWorldMatrix();
    SkinAllVisibleSkinnedMeshes();
    EXPECT_EQ(0u, m_Device->CountOf("SkinOnGPU"));
    EXPECT_EQ(3u, m_Device->CountOf("BeginBufferWrite"));
    for (SkinnedObject* o : {&a, &b, &c})
        o->renderer->ReleaseSkinJobHandle();
}

TEST_F(SkinnedMeshRendererTest, BufferUsageFollowsTheDeviceAndTheStreamCapability)
{
    struct Case
    {
        int32_t renderer;
        bool streams;
        int32_t usage;
    };
    const Case cases[] = {
        {kGfxRendererOpenGLES3x, true, kSkinBufferUsageStream},
        {kGfxRendererOpenGLES3x, false, kSkinBufferUsageDynamic},
        {kGfxRendererOpenGLCore, true, kSkinBufferUsageStream},
        {kGfxRendererMetal, true, kSkinBufferUsageDynamic},
    };
    for (const Case& c : cases)
    {
        RecordingGfxDevice device(c.renderer);
        ScopedEngineService<GfxDevice*> global(&EngineServices::gfxDevice, &device);
        GetGraphicsCaps().hasStreamSkinBuffers = c.streams;
        SkinnedObject object = NewRenderer();
        object.renderer->SetMesh(NewSkinnedMesh(0, 1));
        object.renderer->SetBlendShapeWeight(0, 100.0f);
        ASSERT_TRUE(object.renderer->SkinImmediately());
        EXPECT_EQ(c.usage, object.renderer->GetCurrentSkinnedBuffer()->usage) << c.renderer;
        object.renderer->ReleaseSkinJobHandle();
        DestroyObjectImmediate(object.gameObject);
        m_Objects.pop_back();
    }
}

// With motion vectors two buffers alternate; without them one is reused; a buffer an earlier node
// still holds is replaced by a new one.
TEST_F(SkinnedMeshRendererTest, SkinnedBuffersAlternateForMotionVectorsAndAreReplacedWhileHeld)
{
    for (bool motionVectors : {true, false})
    {
        SkinnedObject object = NewRenderer();
        object.renderer->SetMesh(NewSkinnedMesh(0, 1));
        object.renderer->SetBlendShapeWeight(0, 100.0f);
        object.renderer->SetSkinnedMotionVectors(motionVectors);
        MakeVisible(object);
        std::vector<GfxBuffer*> used;
        for (int frame = 0; frame < 3; ++frame)
        {
            SkinAllVisibleSkinnedMeshes();
            object.renderer->ReleaseSkinJobHandle();
            used.push_back(object.renderer->GetCurrentSkinnedBuffer()->GetBuffer());
            object.renderer->StorePreviousWorldMatrix();
        }
        if (motionVectors)
        {
            EXPECT_NE(used[0], used[1]);
            EXPECT_EQ(used[0], used[2]);
        }
        else
        {
            EXPECT_EQ(used[0], used[1]);
            EXPECT_EQ(used[0], used[2]);
        }
        // A node of an earlier frame holds the buffer: the next skinning writes a new one.
        SharedGfxBuffer* held = object.renderer->GetCurrentSkinnedBuffer();
        if (held == nullptr)
        {
            SkinAllVisibleSkinnedMeshes();
            held = object.renderer->GetCurrentSkinnedBuffer();
        }
        held->AddRef();
        SkinAllVisibleSkinnedMeshes();
        object.renderer->ReleaseSkinJobHandle();
        EXPECT_NE(held, object.renderer->GetCurrentSkinnedBuffer());
        ThreadSharedObject::Release(held, kMemGfxDevice);
    }
}

TEST_F(SkinnedMeshRendererTest, InfluencesNamingMissingBonesAreRefused)
{
    SkinnedObject object = NewRenderer();
    Mesh* mesh = NewSkinnedMesh(2);
    BoneInfluence weights[3] = {};
    for (BoneInfluence& w : weights)
    {
        w.weight[0] = 1.0f;
        w.boneIndex[0] = 5;
    }
    mesh->SetBoneWeights(weights, 3);
    object.renderer->SetMesh(mesh);
    LogCapture log;
    EXPECT_EQ(nullptr, object.renderer->PrepareSkin(kSkinPrepareAllowGPU, nullptr));
    EXPECT_TRUE(log.Contains("Bone influences do not match bones."));
}

// A renderer that becomes visible in the middle of a frame is skinned by its own node and not
// again until the next pass.
TEST_F(SkinnedMeshRendererTest, BecomingVisibleMidFrameSkinsOnce)
{
    SkinnedObject object = NewRenderer();
    object.renderer->SetMesh(NewSkinnedMesh(0, 1));
    object.renderer->SetBlendShapeWeight(0, 100.0f);
    MakeVisible(object);
    EXPECT_TRUE(object.renderer->GetNeedsSkin());
    RenderNodeQueue queue(*m_Device);
    for (int i = 0; i < 2; ++i)
    {
        queue.GetNodes().emplace_back();
        RenderNodeAddInfo info;
        info.renderer = object.renderer;
        info.outputIndex = int32_t(queue.GetNodes().size() - 1);
        EXPECT_EQ(info.outputIndex, object.renderer->AddAsRenderNode(queue, info));
    }
    EXPECT_EQ(1u, m_Device->CountOf("BeginBufferWrite"));
    EXPECT_FALSE(object.renderer->GetNeedsSkin());
    const RenderNode& node = queue.GetNode(0);
    EXPECT_EQ(&SkinnedMeshRenderer::DrawSkinnedMeshNode, node.drawCallback);
    EXPECT_EQ(&SkinnedMeshRenderer::DrawSkinnedMeshNodeWithPreviousPositions, node.previousPositionsDrawCallback);
    EXPECT_EQ(0u, node.flags & kSkinnedMotionVectorsNodeFlag) << "the draw flags stay the batcher's";
    const MeshDrawData* draw = static_cast<const MeshDrawData*>(node.drawData);
    ASSERT_NE(nullptr, draw);
    EXPECT_EQ(object.renderer->GetCurrentSkinnedBuffer()->GetBuffer(), draw->skinBuffer);

    // The node holds the buffer: the next skinning writes another one, and the node draws its own.
    SharedGfxBuffer* drawn = object.renderer->GetCurrentSkinnedBuffer();
    EXPECT_EQ(3, drawn->GetRefCount()) << "the renderer and the two nodes";
    RenderNodeView view;
    view.device = m_Device;
    view.nodes = queue.GetNodes().data();
    view.count = uint32_t(queue.GetNodes().size());
    m_Device->recorded.clear();
    SkinnedMeshRenderer::DrawSkinnedMeshNode(view, 0, 0, 1u << kVertexChannelPosition);
    EXPECT_EQ(1u, m_Device->CountOf("DrawBuffers"));
    queue.Cleanup();
    EXPECT_EQ(1, drawn->GetRefCount()) << "released with the nodes";
}

// After a frame the node keeps last frame's skinned vertices: its renderer flags carry bit 9 and
// its previous-positions draw binds the previous buffer as one more stream (read as
// texture-coordinate set 3), while the plain draw binds the current buffer alone. Without skinned
// motion vectors the buffers do not alternate and the bit stays clear.
TEST_F(SkinnedMeshRendererTest, TheNodeDrawsItsPreviousPositionsAfterAFrame)
{
    for (bool motionVectors : {true, false})
    {
        SCOPED_TRACE(motionVectors ? "skinned motion vectors" : "none");
        SkinnedObject object = NewRenderer();
        object.renderer->SetSkinnedMotionVectors(motionVectors);
        object.renderer->SetMesh(NewSkinnedMesh(0, 1));
        object.renderer->SetBlendShapeWeight(0, 100.0f);
        MakeVisible(object);
        SkinAllVisibleSkinnedMeshes();
        object.renderer->StorePreviousWorldMatrix();
        object.renderer->SetBlendShapeWeight(0, 50.0f);
        SkinAllVisibleSkinnedMeshes();
        object.renderer->ReleaseSkinJobHandle();
        RenderNodeQueue queue(*m_Device);
        queue.GetNodes().emplace_back();
        RenderNodeAddInfo info;
        info.renderer = object.renderer;
        info.outputIndex = 0;
        ASSERT_EQ(0, object.renderer->AddAsRenderNode(queue, info));
        const RenderNode& node = queue.GetNode(0);
        const MeshDrawData* draw = static_cast<const MeshDrawData*>(node.drawData);
        ASSERT_NE(nullptr, draw);
        EXPECT_EQ(motionVectors, (node.rendererFlags & kSkinnedMotionVectorsNodeFlag) != 0);
        EXPECT_EQ(motionVectors, draw->previousPositionBuffer != nullptr);
        RenderNodeView view;
        view.device = m_Device;
        view.nodes = queue.GetNodes().data();
        view.count = uint32_t(queue.GetNodes().size());
        const uint32_t channels = (1u << kVertexChannelPosition) | (1u << kVertexChannelTexCoord3);
        m_Device->recorded.clear();
        SkinnedMeshRenderer::DrawSkinnedMeshNode(view, 0, 0, channels);
        SkinnedMeshRenderer::DrawSkinnedMeshNodeWithPreviousPositions(view, 0, 0, channels);
        const std::vector<std::string> draws = m_Device->Find("DrawBuffers");
        ASSERT_EQ(2u, draws.size());
        // One ';' before each stream and each range.
        const auto parts = [](const std::string& text) { return std::count(text.begin(), text.end(), ';'); };
        if (motionVectors)
        {
            EXPECT_EQ(parts(draws[0]) + 1, parts(draws[1])) << draws[0] << " / " << draws[1];
            EXPECT_NE(draws[0], draws[1]) << "another stream and declaration";
        }
        else
            EXPECT_EQ(draws[0], draws[1]) << "nothing to add";
        queue.Cleanup();
    }
}

// The particle system's preparation: the skinning matrices against the caller's root, no buffers.
TEST_F(SkinnedMeshRendererTest, ParticlePreparationTakesTheCallersRoot)
{
    SkinnedObject object = NewRenderer();
    object.renderer->SetMesh(NewSkinnedMesh(2, 1));
    object.renderer->SetBlendShapeWeight(0, 20.0f);
    dynamic_array<PPtr<Transform>> bones(kMemTempAlloc);
    bones.push_back(PPtr<Transform>(NewBone("Bone0", nullptr, Vector3f(1, 0, 0))));
    bones.push_back(PPtr<Transform>(NewBone("Bone1", nullptr, Vector3f(0, 2, 0))));
    object.renderer->SetBones(bones);
    Matrix4x4f root = Matrix4x4f::identity;
    root.m_Data[14] = -5.0f;
    SkinMeshInfo* info = object.renderer->PrepareSkinForParticles(root);
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(2, info->boneCount);
    EXPECT_EQ(1, info->activeBlendShapeCount);
    EXPECT_EQ(20.0f, info->blendShapeWeights[0]);
    EXPECT_EQ(2.0f, info->boneMatrices[1].m_Data[13]);
    EXPECT_EQ(-5.0f, info->boneMatrices[1].m_Data[14]);
    EXPECT_EQ(nullptr, object.renderer->GetCurrentSkinnedBuffer());
    DestroySkinMeshInfo(info);
}

// A mesh changed in place keeps no stale binding or weight count in the jobs.
TEST_F(SkinnedMeshRendererTest, AMeshChangedInPlaceGetsANewBindingAndClampedWeights)
{
    SkinnedObject object = NewRenderer();
    Mesh* mesh = NewSkinnedMesh(2, 3);
    object.renderer->SetMesh(mesh);
    object.renderer->SetQuality(1);
    AnimationTest::AddSkeletonAnimator(*object.gameObject, {"Bone0", "Bone1", "Bone2"});
    object.renderer->SetBlendShapeWeight(2, 100.0f);
    object.renderer->CreateBoneBinding();
    ASSERT_EQ(2u, object.renderer->GetSkeletonBinding().size());

    // Three bones and one channel now, without the renderer being told.
    const Matrix4x4f poses[3] = {Matrix4x4f::identity, Matrix4x4f::identity, Matrix4x4f::identity};
    mesh->SetBindPoses(poses, 3);
    const uint32_t hashes[3] = {NameHash("Bone0"), NameHash("Bone1"), NameHash("Bone2")};
    mesh->SetBoneNameHashes(hashes, 3);
    BlendShapeData& shapes = mesh->GetWriteBlendShapeData();
    shapes.channels.resize(1);

    SkinMeshInfo* info = object.renderer->PrepareSkin(0, nullptr);
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(3u, object.renderer->GetSkeletonBinding().size());
    EXPECT_EQ(3, info->boneCount);
    EXPECT_EQ(0, info->activeBlendShapeCount) << "channel 2 no longer exists";
    DestroySkinMeshInfo(info);
}

// ---- The blend-shape binding

TEST_F(SkinnedMeshRendererTest, BlendShapeBindingBindsByNameHashAndTranslatesPaths)
{
    ASSERT_NE(GetMotrixAnimation(), nullptr);
    IAnimationBinding* registered = GetMotrixAnimation()->FindBinding(137, kBlendShapeBindingKind);
    ASSERT_NE(nullptr, registered);
    BlendShapePropertyBinding& binding = *static_cast<BlendShapePropertyBinding*>(registered);

    SkinnedObject object = NewRenderer();
    Mesh* mesh = NewSkinnedMesh(0, 3);
    BlendShapeData& shapes = mesh->GetWriteBlendShapeData();
    shapes.channels[1].name.Assign("Smile", kMemGeometry);
    shapes.channels[1].nameHash = NameHash("Smile");
    shapes.channels[2].name.Assign("Smile", kMemGeometry);
    shapes.channels[2].nameHash = NameHash("Smile");

    GenericBinding generic;
    ASSERT_EQ(1, binding.GenerateBinding("blendShape.Smile", false, generic));
    EXPECT_EQ(NameHash("Smile"), generic.attribute);
    int32_t index = -5;
    EXPECT_EQ(-1, binding.BindValue(*object.renderer, generic, index)) << "no mesh";
    object.renderer->SetMesh(mesh);
    EXPECT_EQ(kBoundFloatValueType, binding.BindValue(*object.renderer, generic, index));
    EXPECT_EQ(1, index) << "the first channel of that name";
    GenericBinding wrongCase;
    EXPECT_EQ(0, binding.GenerateBinding("BlendShape.Smile", false, wrongCase));
    EXPECT_EQ(0, binding.GenerateBinding("blendShape.Smile", true, wrongCase));

    BoundCurve curve;
    curve.customIndex = index;
    curve.targetObject = object.renderer;
    binding.SetFloatValue(curve, 42.0f);
    EXPECT_EQ(42.0f, object.renderer->GetBlendShapeWeight(1));
    EXPECT_EQ(42.0f, binding.GetFloatValue(curve));

    EXPECT_EQ("blendShape.Smile", binding.SerializedPropertyPathToCurveAttribute(
                                      *object.renderer, "m_BlendShapeWeights.Array.data[2]"));
    shapes.channels.resize(2);
    EXPECT_EQ("", binding.SerializedPropertyPathToCurveAttribute(*object.renderer,
                                                                 "m_BlendShapeWeights.Array.data[2]"));
    EXPECT_EQ("",
              binding.SerializedPropertyPathToCurveAttribute(*object.renderer, "m_Materials.Array.data[0]"));
    EXPECT_EQ("m_BlendShapeWeights.Array.data[12]", binding.CurveAttributeToSerializedPath(12));
}

// A renderer written into a serialized file in both byte orders reads back through the file's type
// tree (the writer needs the persistent manager of the services level). With
// SKARROW_WRITE_FUZZ_SEEDS set, the files are seeds of the serialized-file reader fuzz target.
namespace
{
class SkinnedMeshRendererFileTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelServices)); }
    void TearDown() override { StopTestEngine(); }
    static SkinnedMeshRenderer* NewRenderer()
    {
        return static_cast<SkinnedMeshRenderer*>(
            Object::Produce(SkinnedMeshRenderer::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    }
};
} // namespace

TEST_F(SkinnedMeshRendererFileTest, ReadsBackFromASerializedFileInEitherByteOrder)
{
    SkinnedMeshRenderer* source = NewRenderer();
    source->Reset();
    source->SetQuality(4);
    source->SetUpdateWhenOffscreen(true);
    source->SetStoredAABB(AABB(Vector3f(0, 1, 0), Vector3f(2, 2, 2)));
    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        SerializedFileWriter writer(bigEndian);
        ASSERT_TRUE(writer.AddObject(*source, 1));
        dynamic_array<uint8_t> bytes(kMemTest);
        ASSERT_TRUE(writer.WriteToMemory("skinned.assets", bytes));
        WriteFuzzSeed(bigEndian ? "skinned-renderer-big-endian.bin" : "skinned-renderer.bin", bytes);
        SerializedFile* file = SK_NEW(SerializedFile, kMemSerialization)();
        ASSERT_EQ(file->InitializeReadFromMemory(bytes.data(), bytes.size(), 0), SerializedFile::kInitReady);
        SkinnedMeshRenderer* read = NewRenderer();
        LogCapture log;
        file->ReadObject(1, 0, false, nullptr, nullptr, *read);
        file->Release();
        EXPECT_TRUE(log.Messages().empty());
        EXPECT_EQ(4, read->GetQuality());
        EXPECT_TRUE(read->GetUpdateWhenOffscreen());
        EXPECT_EQ(Vector3f(2, 2, 2), read->GetStoredAABB().GetExtent());
        DestroyObjectImmediate(read);
    }
    DestroyObjectImmediate(source);
}
