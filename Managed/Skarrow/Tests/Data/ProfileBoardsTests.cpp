// The player profile's board and checklist queries (ProfileBoards.cpp) over a fresh profile on a
// UTC clock fixed at 2030-01-01 00:00:00: unlocks by the catalogue's unlock kind, the offer rules
// and the time window of a time-limited board, and the checklist items the badges still count.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "mscorlib/DateTime.h"
#include "Managed/Skarrow/Data/BoardTables.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Utilities/UtcClock.h"
#include "Skarrow/BadgeManager.h"
#include "Skarrow/Clock.h"
#include "Skarrow/CounterArray.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlayerProfile.h"

namespace ProfileBoardsTests
{
// The UTC clock in nanoseconds since 1970, 2030-01-01 00:00:00 unless a test moves it.
int64_t g_ClockNanos = int64_t(1893456000) * 1000000000;
int64_t FixedClock()
{
    return g_ClockNanos;
}
constexpr int64_t kTicksPerSecond = 10000000;
// Date-time ticks of 1970-01-01.
constexpr int64_t kEpochTicks = 621355968000000000;
// Zephyr: time-limited, bought with coins, in the profile's board enumeration.
constexpr int32_t kLimitedBoard = 22;

class ProfileBoards : public GameServicesTest
{
protected:
    void SetUp() override
    {
        GameServicesTest::SetUp();
        g_ClockNanos = int64_t(1893456000) * 1000000000;
        SetUtcClockOverride(&FixedClock);
        Skarrow_PlayerProfile_set_ChecksumKey(Text("checksum key of the board query tests"), nullptr);
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    }
    void TearDown() override
    {
        SetUtcClockOverride(nullptr);
        GameServicesTest::TearDown();
    }
    bool Unlocked(int32_t board) { return Skarrow_PlayerProfile_IsBoardUnlocked(m_Profile, board, nullptr); }
    bool Offered(int32_t board) { return Skarrow_PlayerProfile_IsBoardOffered(m_Profile, board, nullptr); }
    // Moves the clock so that the local time now is `seconds` from the given date-time ticks.
    static void LocalNowAt(int64_t ticks, int64_t seconds)
    {
        const int64_t utcTicks = g_ClockNanos / 100 + kEpochTicks;
        const int64_t localOffset = Skarrow_Clock_get_Now(nullptr).ticks - utcTicks;
        g_ClockNanos = (ticks + seconds * kTicksPerSecond - localOffset - kEpochTicks) * 100;
    }

    Skarrow_PlayerProfile_t* m_Profile = nullptr;
};

TEST_F(ProfileBoards, ABoardOfUnlockKindZeroIsUnlockedWithoutAnEntry)
{
    EXPECT_TRUE(Unlocked(0));
    EXPECT_FALSE(Unlocked(1));
    Skarrow_PlayerProfile_UnlockBoard(m_Profile, 1, nullptr);
    EXPECT_TRUE(Unlocked(1));
    Skarrow_PlayerProfile_RevokeBoard(m_Profile, 1, nullptr);
    EXPECT_FALSE(Unlocked(1));
    EXPECT_FALSE(Unlocked(-1));
    EXPECT_FALSE(Unlocked(1000));
    Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->unlockAllBoards = true;
    EXPECT_TRUE(Unlocked(5));
}

TEST_F(ProfileBoards, OffersFollowTheUnlockKindAndTheExclusions)
{
    struct Case
    {
        int32_t board;
        bool offered;
    } cases[] = {{0, true}, {1, true}, {19, false}, {28, false}, {61, false}, {-1, false}, {500, false}};
    for (const Case& c : cases)
        EXPECT_EQ(Offered(c.board), c.offered) << c.board;
    Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->offerAllBoards = true;
    for (const Case& c : cases)
        EXPECT_TRUE(Offered(c.board)) << c.board;
}

// The window is the board catalogue's, open strictly between its start and its end.
TEST_F(ProfileBoards, ALimitedBoardIsOfferedOnlyInsideItsCatalogueWindow)
{
    const boards::BoardItem& item = boards::ItemCatalogue::Get(kLimitedBoard);
    ASSERT_TRUE(item.isLimited);
    ASSERT_LT(item.availableFrom, item.availableUntil);
    struct Case
    {
        int64_t from;
        int64_t seconds;
        bool offered;
    } const cases[] = {{item.availableFrom, -10, false}, {item.availableFrom, 0, false},
                       {item.availableFrom, 1, true},    {item.availableUntil, -1, true},
                       {item.availableUntil, 0, false},  {item.availableUntil, 10, false}};
    for (const Case& c : cases)
    {
        LocalNowAt(c.from, c.seconds);
        EXPECT_EQ(Offered(kLimitedBoard), c.offered) << c.from << " + " << c.seconds << " s";
    }
    // The remote switch turns an open window off.
    LocalNowAt(item.availableFrom, 10);
    const std::string key = "board_switch_" + std::string(boards::BoardName(kLimitedBoard));
    Skarrow_OnlineSettings_SetValue(Skarrow_OnlineSettings_get_Instance(nullptr), Text(key.c_str()), Text("on"),
                                    nullptr);
    EXPECT_TRUE(Offered(kLimitedBoard));
    Skarrow_OnlineSettings_SetValue(Skarrow_OnlineSettings_get_Instance(nullptr), Text(key.c_str()), Text("off"),
                                    nullptr);
    EXPECT_FALSE(Offered(kLimitedBoard));
}

TEST_F(ProfileBoards, ChecklistItemsAskTheBadgesForTheirCounters)
{
    // Items 0 to 7 are counters 1 to 8, all counted by the checklists of badges 0 and 1.
    for (int32_t item = 0; item < 8; ++item)
        EXPECT_TRUE(Skarrow_PlayerProfile_IsChecklistItemOpen(item, nullptr)) << item;
    // Every other item asks counter 0, which no badge counts.
    for (int32_t item : {8, 9, 100, -1})
        EXPECT_FALSE(Skarrow_PlayerProfile_IsChecklistItemOpen(item, nullptr)) << item;
    Skarrow_CounterArray_set_Item(Skarrow_PlayerProfile_get_Counters(m_Profile, nullptr), 3, 1, nullptr);
    EXPECT_FALSE(Skarrow_PlayerProfile_IsChecklistItemOpen(2, nullptr)) << "counter 3 has grown";
    EXPECT_TRUE(Skarrow_PlayerProfile_IsChecklistItemOpen(3, nullptr));
}
} // namespace ProfileBoardsTests
