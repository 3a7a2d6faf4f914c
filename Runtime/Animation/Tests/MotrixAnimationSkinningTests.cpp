// The animation module's bone mapping onto an avatar skeleton and its skinning-matrix job.
#include <gtest/gtest.h>
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/MotrixAnimation.h"
#include "Runtime/Animation/Runtime/AvatarConstant.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Geometry/SharedMeshData.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Player/AnimationInterface.h"
#include "Runtime/Utilities/CRC32.h"
#include "TestSupport/Animation/AnimationRigs.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

namespace AnimSkinningTest
{
// Gives each test one game object with an Animator and no avatar. Tests that need a skeleton call
// MakeAvatar, which attaches the avatar to that animator.
class AnimModuleSkinning : public testing::Test
{
protected:
    void SetUp() override
    {
        // The callback registers the Animator class, which must be known before the component is
        // added below.
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, &RegisterClass_Animator));
        gameObject = CreateGameObject("Rigged", "Transform", nullptr);
        animator = static_cast<Animator*>(AddComponentUnchecked(*gameObject, ClassID::Animator));
        ASSERT_NE(animator, nullptr);
        // Binding to the avatar skeleton is refused while this flag is true, so the fixture clears
        // it; one test sets it to see the refusal.
        animator->m_HasTransformHierarchy = false;
    }
    void TearDown() override { StopTestEngine(); }

    // An avatar named "Rig" with nodes Root, Root/A (at x 1), Root/A/B (at y 2, turned), Root/C
    // and, with `duplicate`, a second Root/A.
    Avatar& MakeAvatar(bool duplicate = false)
    {
        auto* avatar = static_cast<Avatar*>(
            Object::Produce(Avatar::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        avatar->SetName("Rig");
        AnimationTest::SkeletonBuilder builder;
        // AddNode returns the index that children name as their parent, so parents are added
        // first. The order fixes the indexes the tests expect: Root 0, A 1, B 2, C 3 and the
        // duplicate A 4.
        const int32_t root = builder.AddNode("Root", -1, AnimationTest::MakeXform({0, 0, 0}));
        const int32_t a = builder.AddNode("A", root, AnimationTest::MakeXform({1, 0, 0}));
        builder.AddNode("B", a, AnimationTest::MakeXform({0, 2, 0}, AnimationTest::AxisAngle(0, 0, 1, 0.5f)));
        builder.AddNode("C", root, AnimationTest::MakeXform({0, 0, 3}));
        if (duplicate)
            builder.AddNode("A", root, AnimationTest::MakeXform({5, 0, 0}));
        auto& allocator = avatar->GetAllocator();
        // The constant, its skeleton and its pose all come from the avatar's own allocator, so
        // nothing here deletes them and they must not be used once that allocator is gone.
        // Placement new is needed because Allocate returns raw memory.
        auto* constant = new (allocator.Allocate(sizeof(motrix::AvatarConstant), 16)) motrix::AvatarConstant();
        constant->m_AvatarSkeleton.Set(builder.BuildSkeleton(allocator));
        constant->m_DefaultPose.Set(builder.BuildPose(allocator));
        avatar->SetAvatarConstant(constant);
        // Written straight to the field, so the animator uses this avatar without any further
        // setup call.
        animator->m_Avatar = avatar;
        return *avatar;
    }
    // Bones are identified by the CRC32 of the full path including the root, such as "Root/A/B",
    // not by the node name alone.
    static uint32_t Id(const char* path) { return ComputeCRC32(path); }

    MotrixAnimation& module() { return *GetMotrixAnimation(); }
    GameObject* gameObject = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimModuleSkinning, TheModuleAnswersForAnimatorsOnly)
{
    EXPECT_EQ(module().GetAnimator(*gameObject), animator);
    GameObject* plain = CreateGameObject("Plain", "Transform", nullptr);
    EXPECT_EQ(module().GetAnimator(*plain), nullptr);
    // The fence is the animator's own member, handed out by address, so the pointer is good for as
    // long as the animator lives.
    EXPECT_EQ(module().GetAnimatorJobFence(*animator), &animator->m_EvaluationFence);
    EXPECT_EQ(module().GetAnimatorJobFence(*plain), nullptr);
    EXPECT_EQ(module().GetSkinningMatrixJob(), &ComputeSkinMatricesJob);
}

// Goes through the outcomes in turn: refused without an error, success with no bones, success with
// every bone found, and failure at a missing bone.
TEST_F(AnimModuleSkinning, BonesMapToTheFirstMatchingNode)
{
    MakeAvatar();
    LogCapture log;
    // 55 is neither a node index of this skeleton (0 to 3) nor the -1 of a missing bone, so an
    // entry that was not written can be recognised.
    int16_t out[3] = {55, 55, 55};
    animator->m_HasTransformHierarchy = true;
    const uint32_t bones[] = {Id("Root/A"), Id("Root/X"), Id("Root/C")};
    EXPECT_FALSE(MotrixAnimation::BindBonesToAvatarSkeleton(*animator, bones, 3, out));
    EXPECT_EQ(out[0], 55) << "a transform hierarchy skins from the scene";
    EXPECT_EQ(log.Count(kLogTypeError), 0u);

    animator->m_HasTransformHierarchy = false;
    // Zero bones count as a match, even though the array holds a path the skeleton lacks.
    EXPECT_TRUE(MotrixAnimation::BindBonesToAvatarSkeleton(*animator, bones, 0, out));
    const uint32_t found[] = {Id("Root/A/B"), Id("Root")};
    // Results follow the order of the bones asked for, not that of the skeleton: B gives 2, then
    // Root gives 0.
    EXPECT_TRUE(MotrixAnimation::BindBonesToAvatarSkeleton(*animator, found, 2, out));
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(log.Count(kLogTypeError), 0u);

    out[0] = out[1] = out[2] = 55;
    // Root/A gives 1, Root/X is not in the skeleton and gives -1, and the search ends there.
    // Root/C would have given 3 but is not reached.
    EXPECT_FALSE(MotrixAnimation::BindBonesToAvatarSkeleton(*animator, bones, 3, out));
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], -1);
    EXPECT_EQ(out[2], 55) << "entries after the missing bone are left as they were";
    EXPECT_TRUE(log.Contains("The input bones do not match the skeleton of the Avatar(Rig)."));
}

// Nodes 1 and 4 both have the path Root/A and so the same identifier; the lower index wins.
TEST_F(AnimModuleSkinning, ADuplicatedIdentifierMapsToTheLowerNode)
{
    MakeAvatar(true);
    const uint32_t bone = Id("Root/A");
    uint16_t out = 99;
    EXPECT_TRUE(module().MapBoneHashes(*animator, &bone, 1, &out));
    EXPECT_EQ(out, 1);
}

// MakeAvatar is not called, so the animator has no avatar. Binding then fails silently and leaves
// its output alone, while the job reports an error and still fills its output.
TEST_F(AnimModuleSkinning, WithoutAnAvatarNothingMaps)
{
    LogCapture log;
    const uint32_t bone = Id("Root");
    int16_t out = 7;
    EXPECT_FALSE(MotrixAnimation::BindBonesToAvatarSkeleton(*animator, &bone, 1, &out));
    EXPECT_EQ(out, 7);
    EXPECT_EQ(log.Count(kLogTypeError), 0u);

    // The job without a mapped avatar logs and writes identities.
    Matrix4x4f matrices[1];
    // A translation is put in first, so that finding the identity afterwards proves the job wrote
    // the matrix.
    matrices[0].SetTRS(Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
    uint16_t indices[1] = {0};
    SkeletonPoseJobData job;
    job.animator = animator;
    job.skeletonIndices = indices;
    job.boneCount = 1;
    job.outMatrices = matrices;
    // The job function is called directly on this thread, so its output can be checked as soon as
    // it returns.
    ComputeSkinMatricesJob(&job);
    EXPECT_TRUE(log.Contains("no animated pose. thread failure."));
    for (int e = 0; e < 16; ++e)
        EXPECT_EQ(matrices[0][e], Matrix4x4f::identity[e]) << e;
}

TEST_F(AnimModuleSkinning, TheJobAtTheIdentityRootOutputsPoseTimesBindPose)
{
    MakeAvatar();
    const uint32_t bones[] = {Id("Root/A"), Id("Root/A/B"), Id("Root/C")};
    uint16_t indices[3];
    ASSERT_TRUE(module().MapBoneHashes(*animator, bones, 3, indices));

    // The job gets a bare pointer to the mesh, so the test keeps it until the last run that uses
    // it and releases it with the same memory label.
    SharedMeshData* mesh = SK_NEW(SharedMeshData, kMemTest)(kMemTest);
    Matrix4x4f bind[3];
    bind[0].SetTRS(Vector3f(-1, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
    // Turn, offset and scale together make the order of multiplication matter. The quaternion is
    // of unit length: 0.04 + 0.96 = 1. The other two bind poses are a plain offset and the
    // identity.
    bind[1].SetTRS(Vector3f(0, 0, 0.5f), Quaternionf(0, 0.2f, 0, 0.9797959f), Vector3f(2, 2, 2));
    bind[2] = Matrix4x4f::identity;
    for (const Matrix4x4f& m : bind)
        mesh->bindPoses.push_back(m);

    Matrix4x4f out[3];
    SkeletonPoseJobData job;
    job.animator = animator;
    job.skeletonIndices = indices;
    job.rootSkeletonIndex = 0;
    job.boneCount = 3;
    job.meshData = mesh;
    job.outMatrices = out;
    ComputeSkinMatricesJob(&job);

    Matrix4x4f a, b, c;
    a.SetTRS(Vector3f(1, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
    const motrix::float4 q = AnimationTest::AxisAngle(0, 0, 1, 0.5f);
    b.SetTRS(Vector3f(0, 2, 0), Quaternionf(q.x, q.y, q.z, q.w), Vector3f(1, 1, 1));
    // Makes B's local matrix global by putting its parent's on the left, which places it at (1, 2,
    // 0). A and C hang directly below the identity root, so their local matrices are already
    // global.
    b = a * b;
    c.SetTRS(Vector3f(0, 0, 3), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
    // The bind pose is on the right and so applies to a vertex first; the reverse order would give
    // another result for bone 1.
    const Matrix4x4f expected[3] = {a * bind[0], b * bind[1], c * bind[2]};
    for (int i = 0; i < 3; ++i)
        for (int e = 0; e < 16; ++e)
            EXPECT_NEAR(out[i][e], expected[i][e], 1e-5f) << "bone " << i << " element " << e;

    // Relative to node A, bone A is the bind pose itself.
    job.rootSkeletonIndex = 1;
    // With no mesh there is no bind pose to multiply by, so node A seen from itself comes out as
    // the identity.
    job.meshData = nullptr;
    ComputeSkinMatricesJob(&job);
    for (int e = 0; e < 16; ++e)
        EXPECT_NEAR(out[0][e], Matrix4x4f::identity[e], 1e-5f) << e;
    ThreadSharedObject::Release(mesh, kMemTest);
}

// Relative to a root node below a mirrored node (scale -1 along x), the root's own bone is the
// mirror itself: the root rotation takes the mirror into account (the mirror turns a rotation about
// z the other way), so nothing of the root's turn is left in the bone.
TEST_F(AnimModuleSkinning, ARootBelowAMirroredNodeLeavesOnlyTheMirror)
{
    // Built by hand because MakeAvatar has no scaled node.
    auto* avatar = static_cast<Avatar*>(
        Object::Produce(Avatar::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    AnimationTest::SkeletonBuilder builder;
    const int32_t root = builder.AddNode("Root", -1, AnimationTest::MakeXform({0, 0, 0}));
    const int32_t a =
        builder.AddNode("A", root, AnimationTest::MakeXform({1, 0, 0}, {0, 0, 0, 1}, {-1, 1, 1}));
    builder.AddNode("B", a, AnimationTest::MakeXform({0, 2, 0}, AnimationTest::AxisAngle(0, 0, 1, 0.5f)));
    auto& allocator = avatar->GetAllocator();
    auto* constant = new (allocator.Allocate(sizeof(motrix::AvatarConstant), 16)) motrix::AvatarConstant();
    constant->m_AvatarSkeleton.Set(builder.BuildSkeleton(allocator));
    constant->m_DefaultPose.Set(builder.BuildPose(allocator));
    avatar->SetAvatarConstant(constant);
    animator->m_Avatar = avatar;
    // B is listed before its parent, so indices becomes {2, 1} and out[0] belongs to B.
    const uint32_t bones[] = {Id("Root/A/B"), Id("Root/A")};
    uint16_t indices[2];
    ASSERT_TRUE(module().MapBoneHashes(*animator, bones, 2, indices));

    Matrix4x4f out[2];
    SkeletonPoseJobData job;
    job.animator = animator;
    job.skeletonIndices = indices;
    // The root is B itself, node 2, so out[0] is the root seen from its own frame. No mesh is set,
    // so the matrices hold the pose alone.
    job.rootSkeletonIndex = indices[0];
    job.boneCount = 2;
    job.outMatrices = out;
    ComputeSkinMatricesJob(&job);
    Matrix4x4f mirror = Matrix4x4f::identity;
    // Flips x alone; the other axes keep the identity.
    mirror.Get(0, 0) = -1.0f;
    for (int e = 0; e < 16; ++e)
        EXPECT_NEAR(out[0][e], mirror[e], 1e-5f) << e;
    // Node A seen from B: B's inverse turn and offset, then the mirror.
    const motrix::float4 q = AnimationTest::AxisAngle(0, 0, 1, 0.5f);
    Matrix4x4f inverseB;
    // Inverts B's local offset and turn. B has no scale of its own, so those two describe it
    // fully.
    inverseB.SetTRInverse(Vector3f(0, 2, 0), Quaternionf(q.x, q.y, q.z, q.w));
    // The inverse applies first and the mirror last. A's origin, for example, becomes (0, -2, 0)
    // turned back by B's rotation, and then its x changes sign.
    const Matrix4x4f expected = mirror * inverseB;
    for (int e = 0; e < 16; ++e)
        EXPECT_NEAR(out[1][e], expected[e], 1e-5f) << e;
}
} // namespace AnimSkinningTest
