// The Animator component's stored form: its fields, padding and the update mode of older data.
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/Animation/Animator.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Serialize/Serialize.h"
#include "TestSupport/ObjectTransferTest.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// The layout of version 2 and older: "m_AnimatePhysics" after "m_LinearVelocityBlending".
struct StoredOldAnimator
{
    PPtr<GameObject> m_GameObject;
    uint8_t m_Enabled = 1;
    // Goes out through SetVersion, so one struct can pose as data of version 1, 2 or 3.
    int16_t version = 2;
    int32_t m_UpdateMode = 0;
    // Never written itself; it decides whether the m_AnimatePhysics field appears in the data at
    // all.
    bool storesAnimatePhysics = true;
    bool m_AnimatePhysics = false;
    static const char* GetTypeString() { return "Animator"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(m_GameObject, "m_GameObject");
        transfer.Transfer(m_Enabled, "m_Enabled");
        // m_Enabled is a single byte; the alignment puts m_CullingMode back on a four-byte
        // boundary.
        transfer.Align();
        int32_t culling = 0;
        transfer.Transfer(culling, "m_CullingMode");
        transfer.Transfer(m_UpdateMode, "m_UpdateMode");
        bool applyRootMotion = true;
        transfer.Transfer(applyRootMotion, "m_ApplyRootMotion");
        if (storesAnimatePhysics)
            transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
        // Pads the bools to four bytes: two padding bytes follow when m_AnimatePhysics is stored,
        // three when m_ApplyRootMotion stands alone.
        transfer.Align();
    }
};

class AnimatorFormTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, &RegisterClass_Animator)); }
    void TearDown() override { StopTestEngine(); }
    static Animator* NewAnimator()
    {
        return static_cast<Animator*>(
            Object::Produce(Animator::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    }
};
} // namespace

TEST_F(AnimatorFormTest, OlderDataTakesItsUpdateModeFromAnimatePhysics)
{
    struct Case
    {
        int16_t version;
        bool stores;
        bool animatePhysics;
        int32_t storedMode;
        int32_t expected;
    };
    // Up to version 2 the bool decides and the stored mode is ignored: {2, true, false, 2, 0}
    // stores mode 2 but reads 0, and a missing bool counts as false. From version 3 the stored
    // mode wins: {3, true, true, 2, 2} keeps 2 although the bool is set.
    const Case cases[] = {
        {2, true, true, 0, 1}, {2, true, false, 2, 0}, {2, false, false, 2, 0},
        {1, true, true, 0, 1}, {3, true, true, 2, 2},  {3, false, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        // Packs the case into one number, so version 2 with the bool stored and true shows as 211.
        SCOPED_TRACE(c.version * 100 + c.stores * 10 + c.animatePhysics);
        StoredOldAnimator stored;
        stored.version = c.version;
        stored.storesAnimatePhysics = c.stores;
        stored.m_AnimatePhysics = c.animatePhysics;
        stored.m_UpdateMode = c.storedMode;
        Animator* animator = NewAnimator();
        // No case expects 7, so a read that leaves the field untouched fails.
        animator->m_UpdateMode = 7;
        ASSERT_TRUE(ObjectsTest::ReadObjectFromStoredLayout(stored, *animator, false));
        EXPECT_EQ(animator->m_UpdateMode, c.expected);
    }
}

TEST_F(AnimatorFormTest, TwoPaddingBytesFollowEachPairOfBools)
{
    Animator* source = NewAnimator();
    source->m_CullingMode = 2;
    source->m_UpdateMode = Animator::kUpdateAnimatePhysics;
    source->m_ApplyRootMotion = false;
    source->m_LinearVelocityBlending = true;
    source->m_HasTransformHierarchy = false;
    source->m_AllowConstantClipSamplingOptimization = true;
    const dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*source);
    // The tail: culling, update mode, two bools, two padding bytes, two bools, two padding bytes.
    ASSERT_GE(bytes.size(), 16u);
    // Counting back from the end keeps the check independent of the fields written earlier: 4 + 4
    // + (2 + 2) + (2 + 2) = 16 bytes.
    const uint8_t* tail = bytes.data() + bytes.size() - 16;
    int32_t culling = 0, mode = 0;
    // Copied with memcpy because the byte buffer promises no int32_t alignment at this offset.
    std::memcpy(&culling, tail, 4);
    std::memcpy(&mode, tail + 4, 4);
    EXPECT_EQ(culling, 2);
    EXPECT_EQ(mode, 1);
    // Each pair is false then true, so swapped bools show up, and the zeros after it pin the
    // padding. With the padding missing, the second pair would not land at offset 4.
    const uint8_t flags[8] = {0, 1, 0, 0, 0, 1, 0, 0};
    EXPECT_EQ(std::memcmp(tail + 8, flags, 8), 0);

    Animator* copy = NewAnimator();
    Animator* swapped = NewAnimator();
    EXPECT_TRUE(ObjectsTest::ObjectTransferRoundTrips(*source, *copy, *swapped));
    for (Animator* read : {copy, swapped})
    {
        EXPECT_EQ(read->m_CullingMode, 2);
        EXPECT_EQ(read->m_UpdateMode, 1);
        EXPECT_FALSE(read->m_ApplyRootMotion);
        EXPECT_TRUE(read->m_LinearVelocityBlending);
        EXPECT_FALSE(read->m_HasTransformHierarchy);
        EXPECT_TRUE(read->m_AllowConstantClipSamplingOptimization);
    }
}

TEST_F(AnimatorFormTest, NewAndResetAnimatorsApplyNoRootMotion)
{
    Animator* animator = NewAnimator();
    EXPECT_FALSE(animator->m_ApplyRootMotion);
    EXPECT_EQ(animator->m_CullingMode, 0);
    EXPECT_EQ(animator->m_UpdateMode, Animator::kUpdateNormal);
    EXPECT_TRUE(animator->m_HasTransformHierarchy);
    EXPECT_TRUE(animator->m_AllowConstantClipSamplingOptimization);

    // These four fields are moved off their defaults first, so the checks below pass only if Reset
    // writes them back.
    animator->m_ApplyRootMotion = true;
    animator->m_CullingMode = 2;
    animator->m_UpdateMode = Animator::kUpdateUnscaledTime;
    animator->m_HasTransformHierarchy = false;
    animator->Reset();
    EXPECT_FALSE(animator->m_ApplyRootMotion);
    EXPECT_EQ(animator->m_CullingMode, 0);
    EXPECT_EQ(animator->m_UpdateMode, Animator::kUpdateNormal);
    EXPECT_TRUE(animator->m_HasTransformHierarchy);
}

// A plain TEST, because the fixture's SetUp registers the Animator itself and would hide a missing
// engine registration. It therefore has to start and stop the engine on its own.
TEST(AnimatorClass, TheAnimationModuleRegistersTheAnimatorClass)
{
    // No extra classes: the engine's own start-up registers the Animator at its id and name.
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
    const RTTI* type = Object::ClassIDToRTTI(ClassID::Animator);
    EXPECT_EQ(type, Animator::GetTypeStatic());
    // A missing type yields a null object instead of a Produce call without a type; the cast of
    // null is null, so the next check fails cleanly.
    Object* made = type != nullptr ? Object::Produce(type, 0, kMemBaseObject, kCreateObjectDefault) : nullptr;
    EXPECT_NE(dynamic_cast<Animator*>(made), nullptr);
    // Reached even when the checks above fail, since EXPECT, unlike ASSERT, does not leave the
    // function.
    StopTestEngine();
}
