// Skarrow.RewardButton over the player profile's pending rewards.
#include <gtest/gtest.h>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Managed/Skarrow/Tests/Store/PendingRewardSteps.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PendingRewards.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RewardButton.h"
#include "Skarrow/RewardRecord.h"

namespace SkarrowSettingComponentsTests
{
using RewardList = System_Collections_Generic_List_1_Skarrow_RewardRecord_t;

// Clicks a reward button and checks how many records this adds to the player profile's pending
// rewards, and of what kind. The fixture takes the pending rewards out again after a test, before
// the base teardown runs.
class RewardButtonClick : public GameServicesTest
{
protected:
    void TearDown() override
    {
        SkarrowTestPendingRewards::RemoveAll(GameClass("PendingRewards"));
        GameServicesTest::TearDown();
    }
};

TEST_F(RewardButtonClick, AddsOneMysteryBoxOrTwoWhenGrantingTwice)
{
    struct Case
    {
        bool twice;
        int32_t added;
    };
    const Case cases[] = {{false, 1}, {true, 2}};
    for (const Case& c : cases)
    {
        auto* button = qorv::codegen::New<Skarrow_RewardButton_t>(GameClass("RewardButton"));
        button->grantTwice = c.twice;
        // The list is not emptied between the cases, so the count is read anew and just the growth
        // is checked. From an empty list the first click goes from 0 to 1 and the second from 1 to
        // 3, and the loop below then reads indexes 1 and 2.
        const int32_t before = Skarrow_PendingRewards_get_Count(nullptr);
        Skarrow_RewardButton_OnClick(button, nullptr);
        // A wrong count ends the test here, before the loop reads indexes that the list may not
        // have.
        ASSERT_EQ(Skarrow_PendingRewards_get_Count(nullptr), before + c.added) << "twice " << c.twice;
        RewardList* pending =
            Skarrow_PlayerProfile_get_PendingRewards(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
        for (int32_t i = before; i < before + c.added; ++i)
        {
            Skarrow_RewardRecord_t* record = qorv::corlib::ListOps<RewardList, Skarrow_RewardRecord_t*>::Get(pending, i);
            EXPECT_EQ(record->kind, 1) << "twice " << c.twice << " box " << i;
        }
    }
}
} // namespace SkarrowSettingComponentsTests
