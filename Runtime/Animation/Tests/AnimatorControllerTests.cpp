// The AnimatorController asset's stored form: the constant's blocks, the string table, the clip and
// behaviour references and the behaviour ranges.
#include <gtest/gtest.h>
#include <cstring>
#include <initializer_list>
#include <utility>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorClipSetBinding.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Runtime/ControllerConstant.h"
#include "Runtime/Animation/Runtime/ValueArray.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Serialize/Serialize.h"
#include "TestSupport/Animation/ControllerFixtures.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ObjectTransferTest.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// Stores AnimatorController objects as bytes, reads them back into freshly produced ones and
// checks what arrives: an empty constant, strings, clips, flags and behaviour ranges, including
// damaged data that the read must repair or drop. Writing is not passive, because it gives a
// controller without a constant an empty one, so the order of writes and checks matters. The last
// case leaves the stored form aside and follows the clip set binding through repeated loads. Each
// test runs on its own engine start and stop.
class AnimatorControllerAssetTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel)); }
    void TearDown() override { StopTestEngine(); }
    static AnimatorController* NewController()
    {
        return static_cast<AnimatorController*>(
            Object::Produce(AnimatorController::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    }
    // Six behaviour slots, indices 0..5, and the given ranges.
    static void GiveBehaviours(AnimatorController& controller,
                               std::initializer_list<std::pair<StateKey, StateRange>> ranges)
    {
        // Ranges point into the index list and the indices point into these slots, so a range is
        // valid only if it fits both arrays.
        controller.GetBehaviours().resize(6);
        StateMachineBehaviourDescription& description = controller.GetBehaviourDescription();
        description.behaviourIndices.clear();
        for (uint32_t i = 0; i < 6; ++i)
            description.behaviourIndices.push_back(i);
        // The ranges keep the order given here and are not sorted by key, which the round trip
        // test relies on.
        description.ranges.assign(ranges.begin(), ranges.end());
    }
};
} // namespace

TEST_F(AnimatorControllerAssetTest, ANullConstantWritesAnEmptyOneThatReadsWithoutAReservation)
{
    AnimatorController* source = NewController();
    // This has to be checked before the write, which fills in the constant.
    EXPECT_EQ(source->GetControllerConstant(), nullptr);
    EXPECT_TRUE(source->GetMultiThreadedStateMachine());
    const dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*source);
    ASSERT_NE(source->GetControllerConstant(), nullptr) << "the writer made the empty constant it wrote";

    AnimatorController* copy = NewController();
    ASSERT_TRUE(ObjectsTest::ReadObject(*copy, bytes, false));
    // A stored size of zero means that no memory is reserved up front, so the allocator grows by
    // its ordinary block size, as the last two checks show.
    EXPECT_EQ(copy->GetControllerSize(), 0u);
    const motrix::ControllerConstant* constant = copy->GetControllerConstant();
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(constant->m_LayerCount, 0u);
    EXPECT_EQ(constant->m_StateMachineCount, 0u);
    // Even an empty constant has its value arrays allocated, with counts of zero, so the counts
    // can be read through these pointers.
    ASSERT_FALSE(constant->m_Values.IsNull());
    EXPECT_EQ(constant->m_Values->m_Count, 0u);
    ASSERT_FALSE(constant->m_DefaultValues.IsNull());
    EXPECT_EQ(constant->m_DefaultValues->m_FloatCount, 0u);
    EXPECT_EQ(constant->m_DefaultValues->m_BoolCount, 0u);
    ASSERT_EQ(copy->GetAllocator().GetBlockCount(), 1u) << "no reservation: ordinary blocks";
    EXPECT_EQ(copy->GetAllocator().GetFirstBlock()->capacity, AnimatorController::kBlockSize);
}

TEST_F(AnimatorControllerAssetTest, ItsFieldsRoundTripInEveryForm)
{
    AnimatorController* source = NewController();
    source->GetTOS()[5] = "Base Layer";
    source->GetTOS()[9] = "Idle";
    source->GetClipList().resize(2);
    source->SetMultiThreadedStateMachine(false);
    // A range is a start and a count: {2, 3} covers slots 2, 3 and 4 of the index list. State 7
    // comes before state 3 on purpose, so that a read which sorted the ranges would show.
    GiveBehaviours(*source, {{StateKey{7, 1}, StateRange{2, 3}}, {StateKey{3, 0}, StateRange{0, 1}}});
    ObjectsTest::WriteObject(*source); // gives it its empty constant
    AnimatorController* copy = NewController();
    AnimatorController* swapped = NewController();
    EXPECT_TRUE(ObjectsTest::ObjectTransferRoundTrips(*source, *copy, *swapped));
    for (AnimatorController* read : {copy, swapped})
    {
        EXPECT_EQ(read->StringFromID(5), "Base Layer");
        // An id without an entry gives an empty string.
        EXPECT_EQ(read->StringFromID(6), "");
        EXPECT_EQ(read->GetClipList().size(), 2u);
        EXPECT_FALSE(read->GetMultiThreadedStateMachine());
        ASSERT_EQ(read->GetBehaviourDescription().ranges.size(), 2u);
        EXPECT_EQ(read->GetBehaviourDescription().ranges[0].first.stateID, 7u) << "stored order";
        const StateRange range = read->GetBehaviourRange(7, 1);
        ASSERT_EQ(range.count, 3u);
        const auto& indices = read->GetBehaviourDescription().behaviourIndices;
        EXPECT_EQ(indices[range.startIndex], 2u);
        EXPECT_EQ(indices[range.startIndex + 1], 3u);
        EXPECT_EQ(indices[range.startIndex + 2], 4u);
        // The key is state and layer together: state 7 has a range in layer 1 but none in layer 0,
        // and a missing key gives a count of 0.
        EXPECT_EQ(read->GetBehaviourRange(7, 0).count, 0u);
    }
}

TEST_F(AnimatorControllerAssetTest, ARepeatedStringKeyKeepsItsFirstString)
{
    AnimatorController* source = NewController();
    source->GetTOS()[1] = "first";
    source->GetTOS()[2] = "late";
    dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*source);
    // The entry key 2, length 4, "late": store it under key 1 as well.
    const uint8_t entry[] = {2, 0, 0, 0, 4, 0, 0, 0, 'l', 'a', 't', 'e'};
    size_t at = 0;
    // If the entry is not found, the loop ends with fewer than 12 bytes left after `at`, and the
    // assertion below stops the test before a byte is changed.
    for (; at + sizeof(entry) <= bytes.size(); ++at)
        if (std::memcmp(&bytes[at], entry, sizeof(entry)) == 0)
            break;
    ASSERT_LT(at + sizeof(entry), bytes.size());
    // The key is stored lowest byte first, so this one byte turns key 2 into key 1. The data then
    // holds key 1 twice, "first" and then "late".
    bytes[at] = 1;
    AnimatorController* copy = NewController();
    // An entry that is not in the data shows that reading replaces the table: the size of 1 below
    // leaves room for neither "stale" nor "late".
    copy->GetTOS()[7] = "stale";
    ASSERT_TRUE(ObjectsTest::ReadObject(*copy, bytes, false));
    ASSERT_EQ(copy->GetTOS().size(), 1u);
    EXPECT_EQ(copy->StringFromID(1), "first");
}

TEST_F(AnimatorControllerAssetTest, BehaviourRangesOutsideTheirArraysAreDroppedWithAnError)
{
    AnimatorController* source = NewController();
    // State 7 ends at 2 + 3 = 5, within the six indices, and is kept. State 8 would end at 4 + 5 =
    // 9 and is dropped. State 9 ends at 6 and fits the index list, so only the behaviour it refers
    // to can rule it out.
    GiveBehaviours(*source, {{StateKey{7, 1}, StateRange{2, 3}},
                             {StateKey{8, 0}, StateRange{4, 5}},   // past the six indices
                             {StateKey{9, 0}, StateRange{5, 1}}}); // index 5 -> behaviour 9 below
    // Must follow GiveBehaviours, which refills the indices with 0 to 5.
    source->GetBehaviourDescription().behaviourIndices[5] = 9;
    const dynamic_array<uint8_t> bytes = ObjectsTest::WriteObject(*source);
    AnimatorController* copy = NewController();
    LogCapture log;
    // Bad ranges do not fail the read; each dropped one logs an error and the good one stays.
    ASSERT_TRUE(ObjectsTest::ReadObject(*copy, bytes, false));
    ASSERT_EQ(copy->GetBehaviourDescription().ranges.size(), 1u);
    EXPECT_EQ(copy->GetBehaviourDescription().ranges[0].first.stateID, 7u);
    EXPECT_EQ(log.Count(kLogTypeError), 2u);
    EXPECT_TRUE(log.Contains("state machine behaviour range of state 8 in layer 0"));
}

TEST_F(AnimatorControllerAssetTest, TheClipSetBindingIsBuiltOnceByTheFirstLoadWithAConstant)
{
    AnimatorController* controller = NewController();
    controller->AwakeFromLoad(0);
    EXPECT_EQ(controller->GetClipSetBinding(), nullptr) << "no constant, no binding";
    AnimationTest::ControllerDesc desc;
    desc.parameters = {{"Speed", motrix::kFloatType, 0.0f}};
    // The constant is built in the controller's own allocator, so its memory belongs to the
    // controller that uses it.
    controller->SetControllerConstant(AnimationTest::BuildController(desc, controller->GetAllocator()));
    controller->GetClipList().push_back(PPtr<AnimationClip>()); // a missing clip
    controller->AwakeFromLoad(0);
    const ClipSetBinding* set = controller->GetClipSetBinding();
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->clips.size(), 1u);
    // A missing clip keeps its place in the set but is marked as not counting, so positions still
    // match the clip list.
    EXPECT_FALSE(set->clips[0].counts);
    ASSERT_EQ(set->parameterCurveValues.size(), 1u);
    // The only parameter, "Speed", is driven by no curve, which gives -1, the same answer as for
    // an index out of range.
    EXPECT_EQ(controller->GetCurveDrivenValueIndex(0), -1);
    EXPECT_EQ(controller->GetCurveDrivenValueIndex(7), -1) << "past the parameters";
    controller->AwakeFromLoad(0);
    EXPECT_EQ(controller->GetClipSetBinding(), set) << "a second load keeps the first binding";
    DestroyObjectImmediate(controller);
}
