// The animator binding pass: path ids, avatar transform bindings in both modes, value bindings with
// constant trimming, writing values back and destruction tracking.
#include <gtest/gtest.h>
#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/AnimatorBindingPass.h"
#include "Runtime/Animation/Runtime/AvatarConstant.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Utilities/CRC32.h"
#include "TestSupport/Animation/AnimationRigs.h"
#include "TestSupport/TestRuntime.h"

namespace AnimBindingPassTest
{
// A component with a float field whose after-load step destroys the game object it names, as a
// script reacting to an animated change may.
class DestroyingFloat : public Behaviour
{
    SK_DECLARE_OBJECT_CLASS(DestroyingFloat, Behaviour)
public:
    DestroyingFloat(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    // Calls with a mode other than 16 are passed to the base class and then ignored, so creating
    // the component neither counts as a notification nor destroys anything.
    void AwakeFromLoad(int32_t mode) override
    {
        Super::AwakeFromLoad(mode);
        if (mode != 16)
            return;
        ++notified;
        if (GameObject* victim = static_cast<GameObject*>(Object::IDToPointer(victimID)))
        {
            // Cleared before the destruction, so that a further notification, even one that
            // arrives during it, finds no victim.
            victimID = 0;
            DestroyObjectImmediate(victim);
        }
    }
    float m_Value = 0.0f;
    // The victim is held by instance id and looked up at the time of use, so no pointer to it is
    // kept here.
    int32_t victimID = 0;
    int notified = 0;

protected:
    ~DestroyingFloat() override = default;
};

template <class TransferFunction> void DestroyingFloat::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The name given here is the attribute that the binding keys use to find the field.
    transfer.Transfer(m_Value, "m_Value");
}
SK_IMPLEMENT_OBJECT_SERIALIZE(DestroyingFloat)

// Below 364, so that its fields get a class table; no engine class uses this id.
constexpr int32_t kDestroyingFloatClassID = 363;

void RegisterDestroyingFloat()
{
    RegisterObjectClass<DestroyingFloat>(kDestroyingFloatClassID, {nullptr, nullptr, nullptr});
}

class AnimBindingPass : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, &RegisterDestroyingFloat));
        // Each test starts from the chain Root, Body, Arm. Only Arm is given a position, (1, 2,
        // 3), which the tests on default values and trimming compare with.
        root = CreateGameObject("Root", "Transform", nullptr)->GetTransform();
        body = MakeChild("Body", *root);
        arm = MakeChild("Arm", *body);
        SetLocalPosition(*arm, Vector3f(1, 2, 3));
    }
    void TearDown() override { StopTestEngine(); }

    Transform* MakeChild(const char* name, Transform& parent)
    {
        GameObject* child = CreateGameObject(name, "Transform", nullptr);
        SetParent(*child->GetTransform(), &parent, kSetParentKeepLocal);
        return child->GetTransform();
    }
    // An avatar whose skeleton nodes are Body and Body/Arm (ids = paths), name ids = node names.
    motrix::AvatarConstant* MakeAvatar()
    {
        AnimationTest::SkeletonBuilder builder;
        // AddNode returns the index that serves as the parent of the next node: Body becomes node
        // 0 and Arm node 1.
        const int32_t b = builder.AddNode("Body", -1, AnimationTest::MakeXform({0, 0, 0}));
        builder.AddNode("Arm", b, AnimationTest::MakeXform({1, 0, 0}));
        // The avatar and its arrays live in the fixture's allocator. The tests therefore use the
        // avatar without destroying it.
        auto* avatar = new (allocator.Allocate(sizeof(motrix::AvatarConstant), 16)) motrix::AvatarConstant();
        avatar->m_AvatarSkeleton.Set(builder.BuildSkeleton(allocator));
        auto* names = static_cast<uint32_t*>(allocator.Allocate(sizeof(uint32_t) * 2, 4));
        // These ids are made from the bare names, whereas the skeleton's ids are made from paths.
        // Arm is thus found under \"Arm\" in one mode and under \"Body/Arm\" in the other.
        names[0] = ComputeCRC32("Body");
        names[1] = ComputeCRC32("Arm");
        avatar->m_SkeletonNameIDCount = 2;
        avatar->m_SkeletonNameIDArray.Set(names);
        // A generic avatar wants its nodes through the human skeleton index array.
        auto* human = static_cast<int32_t*>(allocator.Allocate(sizeof(int32_t) * 2, 4));
        // Both entries name node 1, so Arm is the wanted node and Body gets bound merely as its
        // ancestor.
        human[0] = 1;
        human[1] = 1;
        avatar->m_HumanSkeletonIndexCount = 2;
        avatar->m_HumanSkeletonIndexArray.Set(human);
        return avatar;
    }
    // The path is relative to the animator's object: an empty path means that object itself, and
    // its name is not part of any path.
    AnimatedPropertyKey Key(const char* path, int32_t classID, const char* attribute)
    {
        AnimatedPropertyKey key;
        MakeAnimatedPropertyKey(path, classID, 0, attribute, false, key);
        return key;
    }

    motrix::memory::ChainedAllocator allocator;
    Transform* root = nullptr;
    Transform* body = nullptr;
    Transform* arm = nullptr;
};

TEST_F(AnimBindingPass, PathIdsJoinNamesWithASlash)
{
    Transform* twin = MakeChild("Body", *root);
    std::vector<TransformPathEntry> walk;
    // The walk goes depth first: Root, Body, Body/Arm, then the second Body. The start adds
    // nothing to the path, so its id is 0.
    CollectTransformPaths(*root, CRC32Begin(), walk, nullptr, kTransformPathBySkeletonID);
    ASSERT_EQ(walk.size(), 4u);
    EXPECT_EQ(walk[0].pathID, 0u);
    EXPECT_EQ(walk[0].transform, root);
    EXPECT_EQ(walk[1].pathID, ComputeCRC32("Body"));
    EXPECT_EQ(walk[2].pathID, ComputeCRC32("Body/Arm"));
    EXPECT_EQ(walk[2].transform, arm);
    EXPECT_EQ(walk[3].pathID, ComputeCRC32("Body")) << "siblings with one name share the id";
    EXPECT_EQ(walk[3].transform, twin);
    // Without an avatar there is no skeleton to match, which leaves the index at -1.
    EXPECT_EQ(walk[2].skeletonIndex, -1);

    motrix::AvatarConstant* avatar = MakeAvatar();
    walk.clear();
    // The walk starts at Body, so the checksum is first fed with the four letters of its name. The
    // child then continues it to the id of \"Body/Arm\", the same as in a walk from Root.
    CollectTransformPaths(*body, CRC32Update(CRC32Begin(), "Body", 4), walk, avatar, kTransformPathBySkeletonID);
    EXPECT_EQ(walk[1].skeletonIndex, 1) << "Body/Arm is node 1";
    walk.clear();
    CollectTransformPaths(*root, CRC32Begin(), walk, avatar, kTransformPathByNameID);
    EXPECT_EQ(walk[1].skeletonIndex, 0) << "name id of Body";
}

TEST_F(AnimBindingPass, EqualSiblingNamesBindTheFirst)
{
    // Created after the first Body, so it comes later among the siblings and loses the shared path
    // id.
    Transform* twin = MakeChild("Body", *root);
    auto* first = static_cast<Camera*>(AddComponentUnchecked(*body->GetGameObjectPtr(), ClassID::Camera));
    auto* second = static_cast<Camera*>(AddComponentUnchecked(*twin->GetGameObjectPtr(), ClassID::Camera));
    const AnimatedPropertyKey keys[] = {Key("Body", ClassID::Camera, "m_Depth")};
    AnimatorBindingInput input;
    input.floatKeys = keys;
    input.floatKeyCount = 1;
    AnimatorValueBindings* bindings = BindAnimatorValues(input, *root, nullptr, false);
    ASSERT_NE(bindings, nullptr);
    EXPECT_EQ(bindings->floats[0].target, first);
    AnimatorBoundValues values;
    // Reading the defaults also sizes the value arrays, so it has to come before a value is set by
    // index.
    ReadDefaultValues(*bindings, values);
    values.floats[0] = 9.0f;
    ApplyFloatValues(*bindings, values);
    EXPECT_EQ(first->GetDepth(), 9.0f);
    // The camera on the twin is not written, although its path is the same.
    EXPECT_NE(second->GetDepth(), 9.0f);
    DestroyAnimatorValueBindings(bindings);
}

TEST_F(AnimBindingPass, AnAfterLoadStepThatDestroysTheNextTargetIsSurvived)
{
    auto* first = static_cast<DestroyingFloat*>(AddComponentUnchecked(*body->GetGameObjectPtr(), kDestroyingFloatClassID));
    auto* second = static_cast<DestroyingFloat*>(AddComponentUnchecked(*arm->GetGameObjectPtr(), kDestroyingFloatClassID));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    first->victimID = arm->GetGameObjectPtr()->GetInstanceID();
    // Two records share the second target, so the loss of that component has to be noticed for
    // both of them and not just for the one being written.
    const AnimatedPropertyKey keys[] = {Key("Body", kDestroyingFloatClassID, "m_Value"),
                                        Key("Body/Arm", kDestroyingFloatClassID, "m_Value"),
                                        Key("Body/Arm", kDestroyingFloatClassID, "m_Value")};
    AnimatorBindingInput input;
    input.floatKeys = keys;
    input.floatKeyCount = 3;
    AnimatorValueBindings* bindings = BindAnimatorValues(input, *root, nullptr, false);
    ASSERT_EQ(bindings->floats[1].target, second);
    AnimatorBoundValues values;
    ReadDefaultValues(*bindings, values);
    // One value per key, in key order. Assigning the list keeps the size at 3, as the bindings
    // expect.
    values.floats = {1.0f, 2.0f, 3.0f};
    // Writing the second record notifies the first target, which destroys the second's object.
    ApplyFloatValues(*bindings, values);
    EXPECT_EQ(first->m_Value, 1.0f);
    EXPECT_EQ(first->notified, 1);
    // Destroying the object clears the target in each record that named its component, while the
    // records stay in place and the value indices still fit.
    EXPECT_EQ(bindings->floats[1].target, nullptr);
    EXPECT_EQ(bindings->floats[2].target, nullptr);
    // A second pass meets the cleared targets from the start and has to step over them.
    ApplyFloatValues(*bindings, values);
    DestroyAnimatorValueBindings(bindings);
}

TEST_F(AnimBindingPass, ActiveCurvesToggleChildrenButNotTheAnimatorsObject)
{
    const AnimatedPropertyKey keys[] = {Key("", ClassID::GameObject, "m_IsActive"),
                                        Key("Body/Arm", ClassID::GameObject, "m_IsActive")};
    AnimatorBindingInput input;
    input.floatKeys = keys;
    input.floatKeyCount = 2;
    AnimatorValueBindings* bindings = BindAnimatorValues(input, *root, nullptr, false);
    // The animator's own active state is refused at bind time: the record remains, but with no
    // value type, so later writes pass it by.
    EXPECT_EQ(bindings->floats[0].valueType, kBoundValueNone);
    EXPECT_EQ(bindings->floats[1].valueType, kBoundValueGameObjectActive);
    AnimatorBoundValues values;
    ReadDefaultValues(*bindings, values);
    // An active object reads as 1, which makes the 0 written below a real change.
    EXPECT_EQ(values.floats[1], 1.0f);
    values.floats = {0.0f, 0.0f};
    ApplyFloatValues(*bindings, values);
    EXPECT_TRUE(root->GetGameObjectPtr()->IsSelfActive());
    EXPECT_FALSE(arm->GetGameObjectPtr()->IsSelfActive());
    DestroyAnimatorValueBindings(bindings);
}

TEST_F(AnimBindingPass, ConstantBindingsEqualToTheSceneAreTrimmed)
{
    // Only the first key is animated, as set by animatedTransformCount. The other two are
    // constants, and trimming works on these from the end of the list.
    const TransformBindingKey transforms[] = {{ComputeCRC32("Body"), kTransformBindingPosition},
                                              {ComputeCRC32("Body/Arm"), kTransformBindingPosition},
                                              {0, kTransformBindingScale}};
    struct Case
    {
        float armX;
        uint32_t kept;
        uint8_t trimmed;
    } cases[] = {
        {1.000001f, 1, 1}, // within 1e-5 of the scene: both constants dropped
        {1.001f, 2, 0},    // the arm differs: it stays with everything before it
    };
    for (const Case& c : cases)
    {
        // The constants lie one after the other without gaps: three floats for Arm's position,
        // then three for the scale of the animator's object. The animated first key has no entry.
        const float constants[] = {c.armX, 2, 3, 1, 1, 1};
        AnimatorBindingInput input;
        input.transformBindings = transforms;
        input.transformBindingCount = 3;
        input.animatedTransformCount = 1;
        input.constantValues = constants;
        AnimatorValueBindings* bindings = BindAnimatorValues(input, *root, nullptr, true);
        EXPECT_EQ(bindings->transforms.size(), c.kept) << c.armX;
        // With 1.001 the scale at the end is dropped and Arm's position stays, leaving 2 of 3. The
        // trimmed mark still reads 0, because it is set when all constants have gone.
        EXPECT_EQ(bindings->constantsTrimmed, c.trimmed) << c.armX;
        // The scale equals the scene in both cases and is dropped, so no root scale index is left.
        EXPECT_EQ(bindings->rootScale, -1);
        DestroyAnimatorValueBindings(bindings);
    }
    AnimatorBindingInput all;
    all.transformBindings = transforms;
    all.transformBindingCount = 3;
    // All three keys count as animated, so no constant values have to be supplied.
    all.animatedTransformCount = 3;
    AnimatorValueBindings* bindings = BindAnimatorValues(all, *root, nullptr, false);
    ASSERT_EQ(bindings->transforms.size(), 3u);
    // The index counts within the scales and not within all transforms, where this binding would
    // be 2.
    EXPECT_EQ(bindings->rootScale, 0) << "the animator's own scale is the first scale binding";
    EXPECT_EQ(bindings->rootPosition, -1);
    EXPECT_EQ(bindings->flags, 11u);
    EXPECT_TRUE(NeedsRootTransformWrite(*bindings, true));
    DestroyAnimatorValueBindings(bindings);
}

TEST_F(AnimBindingPass, WritesSkipDestroyedTransformsAndTheSkippedOne)
{
    // Three positions and one rotation on three objects. Values are stored by kind, so the last
    // record reads rotations[0], although it is the fourth transform.
    const TransformBindingKey transforms[] = {{ComputeCRC32("Body"), kTransformBindingPosition},
                                              {ComputeCRC32("Body/Arm"), kTransformBindingPosition},
                                              {0, kTransformBindingPosition},
                                              {ComputeCRC32("Body/Arm"), kTransformBindingRotation}};
    AnimatorBindingInput input;
    input.transformBindings = transforms;
    input.transformBindingCount = 4;
    input.animatedTransformCount = 4;
    AnimatorValueBindings* bindings = BindAnimatorValues(input, *root, nullptr, false);
    EXPECT_EQ(bindings->rootPosition, 2);
    // With true, a bound root position alone does not call for a write; with a bound root scale,
    // as in the trimming test, it does.
    EXPECT_FALSE(NeedsRootTransformWrite(*bindings, true));
    EXPECT_TRUE(NeedsRootTransformWrite(*bindings, false));
    AnimatorBoundValues values;
    ReadDefaultValues(*bindings, values);
    ASSERT_EQ(values.positions.size(), 3u);
    EXPECT_EQ(values.positions[1].y, 2.0f) << "the arm's scene position";
    EXPECT_EQ(values.rotations[0].w, 1.0f);

    // One position for each position record, in record order: Body, Arm, then the animator's
    // object.
    values.positions = {{5, 0, 0}, {6, 0, 0}, {7, 0, 0}};
    WriteBoundTransforms(*bindings, values, root);
    EXPECT_EQ(body->GetLocalPosition().x, 5.0f);
    EXPECT_EQ(arm->GetLocalPosition().x, 6.0f);
    EXPECT_EQ(root->GetLocalPosition().x, 0.0f) << "the skipped transform";
    // The transform that was skipped above is written by a separate call, which takes its 7 from
    // the same values.
    WriteRootTransform(*bindings, values, *root, false);
    EXPECT_EQ(root->GetLocalPosition().x, 7.0f);

    DestroyObjectImmediate(arm->GetGameObjectPtr());
    // Arm has a position and a rotation record, and both lose their target. The records are not
    // removed, so Body's value stays at index 0.
    EXPECT_EQ(bindings->transforms[1].target, nullptr);
    EXPECT_EQ(bindings->transforms[3].target, nullptr);
    values.positions[0].x = 8.0f;
    // With null no transform is singled out for skipping, so the cleared targets are the one thing
    // this pass steps over.
    WriteBoundTransforms(*bindings, values, nullptr);
    EXPECT_EQ(body->GetLocalPosition().x, 8.0f);
    DestroyAnimatorValueBindings(bindings);
}

TEST_F(AnimBindingPass, AvatarTransformsBindByNodeAndForgetDestroyedOnes)
{
    motrix::AvatarConstant* avatar = MakeAvatar();
    // From Arm nothing below matches a node id.
    AvatarTransformBindings* bindings = BindAvatarTransforms(*arm, *avatar);
    // The node count comes from the avatar, not from the scene. Even with nothing bound there is a
    // slot for each node, holding null.
    EXPECT_EQ(bindings->nodeCount, 2u);
    EXPECT_EQ(bindings->boundFlags, 0u);
    EXPECT_EQ(bindings->transforms[0], nullptr);
    DestroyAvatarTransformBindings(bindings);

    // A second copy of the hierarchy under another parent. Paths start below the transform that is
    // passed in, so the name Rig plays no part in the match.
    Transform* rig = MakeChild("Rig", *root);
    Transform* rigBody = MakeChild("Body", *rig);
    Transform* rigArm = MakeChild("Arm", *rigBody);
    bindings = BindAvatarTransforms(*rig, *avatar);
    ASSERT_EQ(bindings->transforms.size(), 2u);
    EXPECT_EQ(bindings->transforms[0], rigBody) << "the ancestor of the wanted node";
    EXPECT_EQ(bindings->transforms[1], rigArm);
    EXPECT_EQ(bindings->boundFlags, 3u);
    EXPECT_EQ(bindings->rootObjectID, rig->GetGameObjectPtr()->GetInstanceID());
    DestroyObjectImmediate(rigArm->GetGameObjectPtr());
    // Slots are indexed by node, so a destroyed transform leaves null in its place and the other
    // slot does not move.
    EXPECT_EQ(bindings->transforms[1], nullptr);
    EXPECT_EQ(bindings->transforms[0], rigBody);
    DestroyAvatarTransformBindings(bindings);
}

TEST_F(AnimBindingPass, ExposedModeListsOnlyChildrenOfTheSkeleton)
{
    motrix::AvatarConstant* avatar = MakeAvatar();
    // Its name matches no id of the avatar, so it checks that unknown children are left out.
    Transform* prop = MakeChild("Prop", *root);
    AvatarTransformBindings* bindings = BindExposedTransforms(*root, *avatar);
    ASSERT_EQ(bindings->exposed.size(), 1u) << "Body matches a name id, Prop nothing, Arm is no direct child";
    EXPECT_EQ(bindings->exposed[0].transform, body);
    // The index is that of the matching name id, where Body comes first.
    EXPECT_EQ(bindings->exposed[0].skeletonIndex, 0);
    EXPECT_EQ(bindings->exposed[0].skinningRootIndex, 0);
    // This mode fills the exposed list instead of the slots per node, so the node count stays 0.
    EXPECT_EQ(bindings->nodeCount, 0u);
    DestroyObjectImmediate(body->GetGameObjectPtr());
    // The entry stays in the list with a null transform, so code that walks the list has to check
    // for it.
    EXPECT_EQ(bindings->exposed[0].transform, nullptr);
    DestroyAvatarTransformBindings(bindings);
    (void)prop;
}
} // namespace AnimBindingPassTest
