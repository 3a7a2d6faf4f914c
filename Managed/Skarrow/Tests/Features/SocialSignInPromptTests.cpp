// The sign-in invitation's rules on the test's clock: the age gate, the granted rewards, the
// interval with a clock set back, the run count; and the item kind table.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include "Managed/Skarrow/Tests/Features/AgeGateSteps.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Utilities/UtcClock.h"
#include "Skarrow/Clock.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ItemKindEntry.h"
#include "Skarrow/ItemKindInfo.h"
#include "Skarrow/OnlineSettings.h"
#include "Managed/Skarrow/Tests/SignInGrants.h"
#include "Skarrow/SocialSignInPrompt.h"
#include "mscorlib/DateTime.h"
#include "mscorlib/TimeSpan.h"

namespace
{
// 2013-03-30 12:00:00 UTC.
constexpr int64_t kPromptBase = 1364644800;
// The fixed UTC time in nanoseconds. Only SetUp writes it: the tests leave the clock still and
// move the last invitation's timestamp instead.
int64_t g_PromptNow = kPromptBase * kNanosecondsPerSecond;

int64_t PromptClock()
{
    return g_PromptNow;
}

class SocialSignInPromptTest : public GameServicesTest
{
protected:
    // The clock goes in before the base setup, so whatever reads the time during setup gets the
    // fixed value. The settings are cleared last, which leaves the built-in interval of 300 s and
    // minimum of 3 runs in force.
    void SetUp() override
    {
        g_PromptNow = kPromptBase * kNanosecondsPerSecond;
        SetUtcClockOverride(&PromptClock);
        GameServicesTest::SetUp();
        Skarrow_OnlineSettings_Clear(Skarrow_OnlineSettings_get_Instance(nullptr), nullptr);
    }
    // Undoes SetUp in reverse: the base teardown still runs on the fixed clock, and only then is
    // the override removed.
    void TearDown() override
    {
        GameServicesTest::TearDown();
        SetUtcClockOverride(nullptr);
    }

    static Skarrow_SocialSignInPrompt_StaticFields* Prompt()
    {
        return Skarrow_SocialSignInPrompt_Statics(GameClass("SocialSignInPrompt"));
    }
    // The last invitation that many seconds before now (negative: in the future).
    static void PromptedSecondsAgo(int64_t seconds)
    {
        System_DateTime_t now = Skarrow_Clock_get_Now(nullptr);
        // A tick is 100 ns, so a second is 10,000,000 ticks: 300 seconds ago adds -3,000,000,000.
        // Only LastPromptTime moves; SecondaryPromptTime keeps its starting value.
        Prompt()->LastPromptTime = System_DateTime_AddTicks(&now, -seconds * 10000000, nullptr);
    }
    // Settings are stored as text, so the number is written out in digits.
    static void SetSetting(QorvString* key, int value)
    {
        Skarrow_OnlineSettings_SetValue(Skarrow_OnlineSettings_get_Instance(nullptr), key,
                                        Text(std::to_string(value).c_str()), nullptr);
    }
};

TEST_F(SocialSignInPromptTest, TheClassStartsWithItsDefaultsAndTheRewardTable)
{
    EXPECT_EQ(Prompt()->DefaultPromptInterval, 300);
    EXPECT_EQ(Prompt()->DefaultMinRuns, 3);
    EXPECT_TRUE(Prompt()->ItemRewardEnabled);
    EXPECT_EQ(Prompt()->RewardItemId, 36);
    EXPECT_EQ(Prompt()->RewardItemVariant, 0);
    System_DateTime_t now = Skarrow_Clock_get_Now(nullptr);
    // 86,400 s times 10,000,000 ticks is exactly one day. The equality can be exact because the
    // clock stands still, and a day is well over the 300 s interval, so the first check may
    // invite.
    EXPECT_EQ(System_DateTime_Subtract(&now, Prompt()->LastPromptTime, nullptr)._ticks, 864000000000);
    EXPECT_EQ(System_DateTime_Subtract(&now, Prompt()->SecondaryPromptTime, nullptr)._ticks, 864000000000);
    using Rewards =
        qorv::corlib::DictionaryOps<System_Collections_Generic_Dictionary_2_Int32_Int32_t, int32_t, int32_t>;
    ASSERT_EQ(Rewards::Count(Prompt()->Rewards), 4);
    EXPECT_EQ(Rewards::Get(Prompt()->Rewards, 0), 5000);
    EXPECT_EQ(Rewards::Get(Prompt()->Rewards, 1), 10);
    EXPECT_EQ(Rewards::Get(Prompt()->Rewards, 2), 25);
    EXPECT_EQ(Rewards::Get(Prompt()->Rewards, 3), 5);
    EXPECT_TRUE(Skarrow_SocialSignInPrompt_ShouldPromptAfterRun(3, nullptr)) << "a start may invite at once";
    EXPECT_TRUE(Skarrow_SocialSignInPrompt_CanPromptNow(nullptr));
}

// One row sets the age of the last invitation and the run count; the clock itself is the same for
// all rows.
struct PromptCase
{
    const char* name;
    int64_t secondsAgo;
    int runs;
    bool expected;
};

TEST_F(SocialSignInPromptTest, TheIntervalAndTheRunCountMustBothHaveBeenReached)
{
    // The interval is inclusive (300 s passes, 299 s does not) and counts in both directions: a
    // timestamp 3600 s in the future passes, one 299 s in the future is still too close. The last
    // row has runs to spare and fails on the interval alone.
    const PromptCase cases[] = {
        {"299 s", 299, 3, false},
        {"300 s", 300, 3, true},
        {"two runs against three", 3600, 2, false},
        {"a clock moved back an hour", -3600, 3, true},
        {"a clock moved back 299 s", -299, 3, false},
        {"just now", 0, 10, false},
    };
    for (const PromptCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        PromptedSecondsAgo(c.secondsAgo);
        EXPECT_EQ(Skarrow_SocialSignInPrompt_ShouldPromptAfterRun(c.runs, nullptr), c.expected);
    }
}

TEST_F(SocialSignInPromptTest, TheOnlineSettingsReplaceTheIntervalAndTheMinimumRuns)
{
    SetSetting(Prompt()->PromptIntervalKey, 0);
    SetSetting(Prompt()->MinRunsKey, 5);
    // With the last invitation at this very moment, only an interval of 0 can pass, so the next
    // two results depend on the runs alone.
    PromptedSecondsAgo(0);
    EXPECT_FALSE(Skarrow_SocialSignInPrompt_ShouldPromptAfterRun(4, nullptr));
    EXPECT_TRUE(Skarrow_SocialSignInPrompt_ShouldPromptAfterRun(5, nullptr))
        << "interval 0: only the runs count";
    // 90,000 s is longer than the 86,400 s that the untouched second timestamp lies back, so
    // CanPromptNow refuses too.
    SetSetting(Prompt()->PromptIntervalKey, 90000);
    EXPECT_FALSE(Skarrow_SocialSignInPrompt_CanPromptNow(nullptr)) << "the second timestamp is one day old";
    EXPECT_FALSE(Skarrow_SocialSignInPrompt_ShouldPromptAfterRun(5, nullptr));
}

TEST_F(SocialSignInPromptTest, ARestrictedPlayerIsNeverInvited)
{
    SkarrowTestAgeGate::SetRestricted(true);
    // A day since the last invitation and 100 runs satisfy the other rules, so the refusals can
    // only come from the age gate; lifting it below turns the same calls true.
    PromptedSecondsAgo(86400);
    EXPECT_FALSE(Skarrow_SocialSignInPrompt_ShouldPromptAfterRun(100, nullptr));
    EXPECT_FALSE(Skarrow_SocialSignInPrompt_CanPromptNow(nullptr));
    SkarrowTestAgeGate::SetRestricted(false);
    EXPECT_TRUE(Skarrow_SocialSignInPrompt_ShouldPromptAfterRun(100, nullptr));
    EXPECT_TRUE(Skarrow_SocialSignInPrompt_CanPromptNow(nullptr));
}

// The expected value follows coins && bundle && (item || !itemRewardEnabled): a missing item
// counts only while its reward is enabled.
struct GrantedCase
{
    bool coins, bundle, item, itemRewardEnabled;
    bool all;
};

TEST_F(SocialSignInPromptTest, OnceEveryRewardIsGrantedThereIsNoInvitation)
{
    const GrantedCase cases[] = {
        {true, true, true, true, true},   {true, true, false, true, false},
        {true, true, false, false, true}, {true, false, true, true, false},
        {false, true, true, true, false}, {false, false, false, false, false},
    };
    for (const GrantedCase& c : cases)
    {
        // Names the row by its four flags as digits: coins and bundle granted, item missing,
        // reward enabled reads "1101".
        SCOPED_TRACE(std::to_string(c.coins) + std::to_string(c.bundle) + std::to_string(c.item) +
                     std::to_string(c.itemRewardEnabled));
        SkarrowSignInGrants::Set(c.coins, c.bundle, c.item);
        Prompt()->ItemRewardEnabled = c.itemRewardEnabled;
        EXPECT_EQ(Skarrow_SocialSignInPrompt_get_AllRewardsGranted(nullptr), c.all);
        // Three runs meet the default minimum and the starting timestamp is a day old, so the
        // grants alone decide here.
        EXPECT_EQ(Skarrow_SocialSignInPrompt_ShouldPromptAfterRun(3, nullptr), !c.all);
        EXPECT_EQ(Skarrow_SocialSignInPrompt_CanPromptNow(nullptr), !c.all);
    }
}

TEST_F(SocialSignInPromptTest, TheItemKindTableGivesEachKindItsNameTextAndFlag)
{
    using Kinds =
        qorv::corlib::DictionaryOps<System_Collections_Generic_Dictionary_2_Int32_Skarrow_ItemKindEntry_t,
                                    int32_t, Skarrow_ItemKindEntry_t*>;
    // Indexed by kind, and checked both on the table entry and through GetFlag.
    const bool flags[] = {true, true, false, true, true, false, false, false};
    ASSERT_EQ(Kinds::Count(Skarrow_ItemKindInfo_get_Kinds(nullptr)), 8);
    for (int32_t kind = 0; kind < 8; ++kind)
    {
        Skarrow_ItemKindEntry_t* entry = Kinds::Get(Skarrow_ItemKindInfo_get_Kinds(nullptr), kind);
        // Two text ids are set aside per kind: kind 0 names text 60, kind 7 text 74.
        EXPECT_EQ(entry->NameTextId, 60 + 2 * kind) << kind;
        EXPECT_EQ(entry->Flag, flags[kind]) << kind;
        EXPECT_EQ(Skarrow_ItemKindInfo_GetFlag(kind, nullptr), flags[kind]) << kind;
    }
    // Kind 8 is one past the table and must give false and an empty name instead of raising.
    EXPECT_FALSE(Skarrow_ItemKindInfo_GetFlag(8, nullptr));
    EXPECT_EQ(Utf8(Skarrow_ItemKindInfo_GetName(8, nullptr)), "");
}
} // namespace
