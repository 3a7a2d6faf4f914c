// The board unlock counter's behaviour (BoardUnlockProgress.decl) on a fresh profile: the count
// reaching board 14's price unlocks it with one analytics event, every count runs onProgress, and
// TryUnlock below the price refuses without counting.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/BoardItem.h"
#include "Skarrow/BoardUnlockProgress.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ItemCatalogue.h"
#include "Skarrow/PlayerProfile.h"
#include "SkarrowTests/SettingsHandlers.h"
#include "mscorlib/Action.h"

namespace
{
using UnlockBoardMapOps =
    qorv::corlib::DictionaryOps<System_Collections_Generic_Dictionary_2_Skarrow_BoardId_Skarrow_BoardItem_t, int32_t,
                                Skarrow_BoardItem_t*>;
// Both the price lookup and Owned use this key, so the price the tests count towards and the
// ownership they check belong to the same board.
constexpr int32_t kCountedBoard = 14;

class BoardUnlockProgressTest : public GameServicesTest
{
protected:
    void SetUp() override
    {
        GameServicesTest::SetUp();
        // Set before get_Instance below, so the profile is fetched with this key in place.
        Skarrow_PlayerProfile_set_ChecksumKey(Text("checksum key of the board counter tests"), nullptr);
        SkarrowAnalyticsRecording::Start();
        // The call record is one shared string that the test compares whole, so text left by an
        // earlier test would break the first comparison with "".
        SkarrowTestRecord::Calls().clear();
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        // Read from the catalogue, so the test follows the board's price when the data changes.
        m_Price = UnlockBoardMapOps::Get(Skarrow_ItemCatalogue_Statics(GameClass("ItemCatalogue"))->Boards, kCountedBoard)
                      ->price;
        // This handler appends "changed;" to the record each time it runs, which lets the test
        // count the reports.
        Statics()->onProgress = SkarrowTests_SettingsHandlers_ProfileAction(0, nullptr);
    }
    void TearDown() override
    {
        // onProgress is a static field and outlives the fixture; left set, it would go on
        // recording counts made by later tests.
        Statics()->onProgress = nullptr;
        AnalyticsBridgeRecord::Clear();
        SkarrowTestRecord::Calls().clear();
        GameServicesTest::TearDown();
    }
    Skarrow_BoardUnlockProgress_StaticFields* Statics()
    {
        return Skarrow_BoardUnlockProgress_Statics(GameClass("BoardUnlockProgress"));
    }
    // Asks the profile instead of the counter, so an unlock passes only if it reached the profile.
    bool Owned() const { return Skarrow_PlayerProfile_IsBoardUnlocked(m_Profile, kCountedBoard, nullptr); }

    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    int32_t m_Price = 0;
};
} // namespace

TEST_F(BoardUnlockProgressTest, TheCountReachingThePriceUnlocksOnceAndEveryCountReports)
{
    // The test starts at the price minus 2, so a price of 1 would start the count at -1.
    ASSERT_GT(m_Price, 1);
    EXPECT_EQ(Skarrow_BoardUnlockProgress_GetRequiredCount(nullptr), m_Price);
    ASSERT_FALSE(Owned());
    // With a price of 10 the count starts at 8: the first CountProgress gives 9 and unlocks
    // nothing, the second gives 10 and unlocks.
    Skarrow_PlayerProfile_set_BoardProgress(m_Profile, m_Price - 2, nullptr);
    EXPECT_FALSE(Skarrow_BoardUnlockProgress_TryUnlock(nullptr)) << "below the price";
    EXPECT_EQ(Skarrow_BoardUnlockProgress_GetProgress(nullptr), m_Price - 2) << "TryUnlock does not count";
    EXPECT_FALSE(Owned());
    EXPECT_EQ(SkarrowTestRecord::Calls(), "") << "TryUnlock does not report";

    Skarrow_BoardUnlockProgress_CountProgress(nullptr);
    EXPECT_FALSE(Owned());
    EXPECT_FALSE(Skarrow_BoardUnlockProgress_CanUnlock(nullptr));
    Skarrow_BoardUnlockProgress_CountProgress(nullptr);
    EXPECT_EQ(Skarrow_BoardUnlockProgress_GetProgress(nullptr), m_Price);
    EXPECT_TRUE(Owned());
    // The recording has run since SetUp, so this also shows that the refused TryUnlock and the
    // first count sent no event.
    EXPECT_EQ(SkarrowAnalyticsRecording::Events().size(), 1u);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "changed;changed;");

    // Further counts only count and report.
    Skarrow_BoardUnlockProgress_CountProgress(nullptr);
    // The count is not capped at the price.
    EXPECT_EQ(Skarrow_BoardUnlockProgress_GetProgress(nullptr), m_Price + 1);
    EXPECT_EQ(SkarrowAnalyticsRecording::Events().size(), 1u);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "changed;changed;changed;");
    // The count is now above the price, so only ownership can be the reason for this refusal.
    EXPECT_FALSE(Skarrow_BoardUnlockProgress_TryUnlock(nullptr)) << "already owned";

    // Without onProgress a count still counts.
    Statics()->onProgress = nullptr;
    Skarrow_BoardUnlockProgress_CountProgress(nullptr);
    EXPECT_EQ(Skarrow_BoardUnlockProgress_GetProgress(nullptr), m_Price + 2);
}
