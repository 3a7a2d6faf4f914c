// The avatar asset: its constant's blocks on reading, the default constant of a never-read avatar,
// the string table, the human description test and the consistency check.
#include <gtest/gtest.h>
#include <cstring>
#include <new>
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Runtime/AvatarConstant.h"
#include "Runtime/Animation/Runtime/Skeleton.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Objects/Object.h"
#include "TestSupport/ObjectTransferTest.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// Stands in for an animator that plays the avatar.
class AvatarListener : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(AvatarListener, NamedObject)
public:
    AvatarListener(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode), dependents(this) {}
    static void InitializeClass()
    {
        // The callback is registered for the listener's own type and only counts, so a test can
        // tell one notification from two.
        GetMessageHandler().RegisterMessageCallback(
            *GetTypeStatic(), kOnDidModifyAvatar,
            [](Object* receiver, int32_t, MessageData&)
            { ++static_cast<AvatarListener*>(receiver)->changes; },
            kOnDidModifyAvatar.parameterType);
    }
    DependentList dependents;
    int32_t changes = 0;

protected:
    // The protected destructor keeps tests from deleting a listener directly or putting one on the
    // stack; they create it through Object::Produce.
    ~AvatarListener() override = default;
};
template <class TransferFunction> void AvatarListener::Transfer(TransferFunction& transfer)
{
    // Only the base data is transferred. The links and the counter exist at run time only.
    Super::Transfer(transfer);
}
SK_IMPLEMENT_OBJECT_SERIALIZE(AvatarListener)

void RegisterAvatarListener()
{
    // The ID has to differ from that of any other class registered in the same engine run.
    // InitializeClass is passed along so that the message callback is registered together with the
    // type.
    RegisterObjectClass<AvatarListener>(ClassID::FirstTest + 760, {&AvatarListener::InitializeClass});
}

class AvatarTest : public ::testing::Test
{
protected:
    // The listener class is registered as part of the engine start, so its type is ready before a
    // test produces one.
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, &RegisterAvatarListener)); }
    void TearDown() override { StopTestEngine(); }
    static Avatar* NewAvatar()
    {
        return static_cast<Avatar*>(
            Object::Produce(Avatar::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    }
    // A constant with a human whose skeleton has `humanNodes` nodes, in the avatar's allocator.
    static motrix::AvatarConstant* GiveHuman(Avatar& avatar, uint32_t humanNodes)
    {
        // Taking the memory from the avatar's own allocator keeps the constant and the human
        // together with the avatar that points at them. It also lets a test watch the allocator
        // for further use.
        motrix::memory::ChainedAllocator& allocator = avatar.GetAllocator();
        auto* constant =
            new (allocator.Allocate(sizeof(motrix::AvatarConstant), 16)) motrix::AvatarConstant();
        auto* human = new (allocator.Allocate(sizeof(motrix::Human), 16)) motrix::Human();
        human->m_Skeleton.Set(motrix::AllocateSkeleton(humanNodes, 0, allocator));
        constant->m_Human.Set(human);
        avatar.SetAvatarConstant(constant);
        return constant;
    }
};

TEST_F(AvatarTest, ANeverReadAvatarWritesADefaultConstant)
{
    Avatar* source = NewAvatar();
    EXPECT_EQ(source->GetAvatarConstant(), nullptr);
    const dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*source);
    const motrix::AvatarConstant* written = source->GetAvatarConstant();
    ASSERT_NE(written, nullptr) << "the writer made the default constant it wrote";
    EXPECT_EQ(written->m_RootMotionBoneIndex, -1);
    // Both forms of having no skeleton are accepted: a null pointer and a skeleton of zero nodes.
    EXPECT_TRUE(written->m_AvatarSkeleton.IsNull() || written->m_AvatarSkeleton->m_Count == 0);
    EXPECT_FALSE(source->HasHumanDescription());

    Avatar* copy = NewAvatar();
    // The default constant has to survive the round trip: the copy had none before the read and
    // gets the same values from the bytes.
    ASSERT_TRUE(ObjectsTest::ReadObject(*copy, bytes, false));
    const motrix::AvatarConstant* constant = copy->GetAvatarConstant();
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(constant->m_RootMotionBoneIndex, -1);
    EXPECT_TRUE(constant->m_AvatarSkeleton.IsNull() || constant->m_AvatarSkeleton->m_Count == 0)
        << "an empty skeleton";
    EXPECT_FALSE(copy->HasHumanDescription());
}

TEST_F(AvatarTest, StoredSizeZeroGetsTheConstantIn4096ByteBlocksAndASecondReadReservesNothing)
{
    const dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*NewAvatar());
    Avatar* avatar = NewAvatar();
    ASSERT_TRUE(ObjectsTest::ReadObject(*avatar, bytes, false));
    // The stored size is 0, so it cannot tell the reader how much to reserve. The allocator then
    // falls back to its fixed block size, and one block is enough for this constant.
    EXPECT_EQ(avatar->GetAvatarSize(), 0u);
    ASSERT_NE(avatar->GetAvatarConstant(), nullptr);
    ASSERT_EQ(avatar->GetAllocator().GetBlockCount(), 1u);
    EXPECT_EQ(avatar->GetAllocator().GetFirstBlock()->capacity, Avatar::kBlockSize);

    const motrix::AvatarConstant* first = avatar->GetAvatarConstant();
    // The second read reuses the constant already there. Both the pointer and the block count stay
    // the same, so reading an avatar repeatedly does not make its memory grow.
    ASSERT_TRUE(ObjectsTest::ReadObject(*avatar, bytes, false));
    EXPECT_EQ(avatar->GetAvatarConstant(), first) << "read over in place";
    EXPECT_EQ(avatar->GetAllocator().GetBlockCount(), 1u);
}

TEST_F(AvatarTest, ARepeatedStringKeyKeepsItsFirstString)
{
    Avatar* source = NewAvatar();
    source->GetTOS()[1] = "first";
    source->GetTOS()[2] = "late";
    dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*source);
    // The last entry: key, length 4, "late". Store it under key 1 as well.
    const size_t lastKey = bytes.size() - 12;
    uint32_t key = 0;
    std::memcpy(&key, &bytes[lastKey], 4);
    // This guards the offset: if key 2 is not found here, the patch would damage other data and
    // the rest would test nothing.
    ASSERT_EQ(key, 2u);
    key = 1;
    std::memcpy(&bytes[lastKey], &key, 4);
    Avatar* copy = NewAvatar();
    // This entry is not in the stream. It has to be gone after the read, which replaces the table
    // instead of merging into it.
    copy->GetTOS()[7] = "stale";
    ASSERT_TRUE(ObjectsTest::ReadObject(*copy, bytes, false));
    // The stream holds key 1 twice, first with "first" and then with "late". The later one is
    // dropped, which leaves a single entry.
    ASSERT_EQ(copy->GetTOS().size(), 1u);
    EXPECT_EQ(copy->GetTOS().at(1), "first");
}

TEST_F(AvatarTest, AHumanNeedsSkeletonNodesToDescribeAHuman)
{
    Avatar* empty = NewAvatar();
    // The human itself exists here, so checking its pointer alone would give the wrong answer; the
    // node count decides.
    GiveHuman(*empty, 0);
    EXPECT_FALSE(empty->HasHumanDescription());
    Avatar* human = NewAvatar();
    GiveHuman(*human, 3);
    EXPECT_TRUE(human->HasHumanDescription());
}

TEST_F(AvatarTest, TheConsistencyCheckLeavesMatchingCountsAlone)
{
    Avatar* avatar = NewAvatar();
    motrix::AvatarConstant* constant = GiveHuman(*avatar, 3);
    // Three entries for three human nodes, which is the state the check accepts.
    constant->m_HumanSkeletonIndexCount = 3;
    // The position moves with every allocation from the current block, so an equal position
    // afterwards means that the check did not rebuild anything.
    const uint8_t* position = avatar->GetAllocator().GetPosition();
    avatar->CheckConsistency();
    EXPECT_EQ(avatar->GetAllocator().GetPosition(), position) << "nothing was allocated";
    EXPECT_EQ(constant->m_HumanSkeletonIndexCount, 3u);
}

TEST_F(AvatarTest, ItsDependentsHearOfALoadAndOfItsDeletion)
{
    Avatar* avatar = NewAvatar();
    auto* listener = static_cast<AvatarListener*>(
        Object::Produce(AvatarListener::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    listener->dependents.Link(avatar->GetDependents());
    // The awake call alone sends the message; no data has to be read first.
    avatar->AwakeFromLoad(kAwakeFromLoadAfterLoading);
    EXPECT_EQ(listener->changes, 1);
    DestroyObjectImmediate(avatar);
    EXPECT_EQ(listener->changes, 2) << "told before the avatar goes";
    // The deletion also removes the link on the listener's side, so the listener keeps no
    // reference to the destroyed avatar.
    EXPECT_EQ(listener->dependents.GetLinkCount(), 0u);
}
} // namespace
