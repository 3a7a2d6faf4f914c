// The weekly reward schedule (WeeklyRewardSchedule.decl) in the running engine on a fresh
// profile: the deadline table (a Saturday morning gives that day 11:59:59, noon or later the next
// Saturday, a Sunday six days later), the pending flag set once per new deadline, an unset
// reference date scheduling nothing, and when the popup counts as pending.
#include <gtest/gtest.h>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/WeeklyRewardSchedule.h"
#include "VexelEngine/PlayerPrefs.h"
#include "mscorlib/DateTime.h"

namespace
{
System_DateTime_t At(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second)
{
    System_DateTime_t date{};
    System_DateTime_ctor_Int32_Int32_Int32_Int32_Int32_Int32(&date, year, month, day, hour, minute, second, nullptr);
    return date;
}

class WeeklyRewardScheduleTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        Skarrow_WeeklyRewardSchedule_ForgetInstance(nullptr);
        Skarrow_WeeklyRewardSchedule_ClearPending(nullptr);
    }
    void TearDown() override
    {
        Skarrow_WeeklyRewardSchedule_ForgetInstance(nullptr);
        Skarrow_WeeklyRewardSchedule_ClearPending(nullptr);
        SkarrowEngineTest::TearDown();
    }
    static int32_t Pending()
    {
        return VexelEngine_PlayerPrefs_GetInt_String(qorv::codegen::NewString("weekly_reward_pending"), nullptr);
    }
    int64_t Deadline() const { return Skarrow_PlayerProfile_get_WeeklyDeadline(m_Profile, nullptr).ticks; }
    Skarrow_WeeklyRewardSchedule_t* Schedule(System_DateTime_t reference)
    {
        Skarrow_PlayerProfile_set_WeeklyReferenceDate(m_Profile, reference, nullptr);
        Skarrow_WeeklyRewardSchedule_ForgetInstance(nullptr);
        return Skarrow_WeeklyRewardSchedule_get_Instance(nullptr);
    }

    Skarrow_PlayerProfile_t* m_Profile = nullptr;
};
} // namespace

// 2026-06-06 and 2026-06-13 are Saturdays.
TEST_F(WeeklyRewardScheduleTest, TheDeadlineIsTheNextSaturdayAtNoonLessASecond)
{
    struct Case
    {
        const char* name;
        System_DateTime_t reference;
        System_DateTime_t deadline;
    };
    const Case cases[] = {
        {"Saturday 09:00", At(2026, 6, 6, 9, 0, 0), At(2026, 6, 6, 11, 59, 59)},
        {"Saturday 11:59:59", At(2026, 6, 6, 11, 59, 59), At(2026, 6, 6, 11, 59, 59)},
        {"Saturday 12:00", At(2026, 6, 6, 12, 0, 0), At(2026, 6, 13, 11, 59, 59)},
        {"Saturday 23:30", At(2026, 6, 6, 23, 30, 0), At(2026, 6, 13, 11, 59, 59)},
        {"Sunday", At(2026, 6, 7, 8, 0, 0), At(2026, 6, 13, 11, 59, 59)},
        {"Wednesday", At(2026, 6, 10, 18, 0, 0), At(2026, 6, 13, 11, 59, 59)},
        {"Friday night", At(2026, 6, 12, 23, 59, 0), At(2026, 6, 13, 11, 59, 59)},
        {"over the year's end", At(2026, 12, 27, 10, 0, 0), At(2027, 1, 2, 11, 59, 59)},
    };
    for (const Case& c : cases)
    {
        Schedule(c.reference);
        EXPECT_EQ(Deadline(), c.deadline.ticks) << c.name;
    }
    // A Sunday is six days before the Saturday, the time of day kept.
    EXPECT_EQ(Skarrow_WeeklyRewardSchedule_NextWeekday(At(2026, 6, 7, 8, 0, 0), 6, nullptr).ticks,
              At(2026, 6, 13, 8, 0, 0).ticks);
    EXPECT_EQ(Skarrow_WeeklyRewardSchedule_NextWeekday(At(2026, 6, 7, 8, 0, 0), 0, nullptr).ticks,
              At(2026, 6, 7, 8, 0, 0).ticks);
    EXPECT_EQ(Skarrow_WeeklyRewardSchedule_NextWeekday(At(2026, 6, 7, 13, 0, 0), 0, nullptr).ticks,
              At(2026, 6, 14, 13, 0, 0).ticks);
}

// A new deadline resets the reward's state and sets the pending flag; the same reference date
// again sets neither.
TEST_F(WeeklyRewardScheduleTest, TheSameReferenceTwiceSetsPendingOnce)
{
    Skarrow_PlayerProfile_set_WeeklyRewardState(m_Profile, 1, nullptr);
    Skarrow_WeeklyRewardSchedule_t* schedule = Schedule(At(2026, 6, 10, 9, 0, 0));
    EXPECT_EQ(Pending(), 1);
    EXPECT_EQ(Skarrow_PlayerProfile_get_WeeklyRewardState(m_Profile, nullptr), 0);

    Skarrow_WeeklyRewardSchedule_ClearPending(nullptr);
    Skarrow_WeeklyRewardSchedule_MarkTaken(schedule, nullptr);
    Skarrow_WeeklyRewardSchedule_ScheduleDeadline(schedule, nullptr);
    Schedule(At(2026, 6, 10, 9, 0, 0));
    EXPECT_EQ(Pending(), 0);
    EXPECT_EQ(Skarrow_PlayerProfile_get_WeeklyRewardState(m_Profile, nullptr), 1) << "still taken";

    // A reference in the next week moves the deadline on.
    Schedule(At(2026, 6, 15, 9, 0, 0));
    EXPECT_EQ(Pending(), 1);
    EXPECT_EQ(Skarrow_PlayerProfile_get_WeeklyRewardState(m_Profile, nullptr), 0);
    EXPECT_EQ(Deadline(), At(2026, 6, 20, 11, 59, 59).ticks);
}

// An unset reference date schedules nothing: no deadline, nothing pending, nothing due.
TEST_F(WeeklyRewardScheduleTest, AnUnsetReferenceDateSchedulesNothing)
{
    Skarrow_SocialManager_set_IsFacebookSessionOpen(Skarrow_SocialManager_get_Instance(nullptr), true, nullptr);
    Skarrow_WeeklyRewardSchedule_t* schedule = Schedule(System_DateTime_get_MinValue(nullptr));
    EXPECT_EQ(Deadline(), System_DateTime_get_MinValue(nullptr).ticks);
    EXPECT_EQ(Pending(), 0);
    EXPECT_FALSE(Skarrow_WeeklyRewardSchedule_IsRewardDue(schedule, nullptr));
    EXPECT_FALSE(Skarrow_WeeklyRewardSchedule_IsPopupPending(schedule, nullptr));
}

// Pending needs the flag, a deadline, the reward not taken and the social session open; without a
// screen controller the popup stays pending.
TEST_F(WeeklyRewardScheduleTest, ThePopupIsPendingWhileTheRewardIsDueAndTheSessionOpen)
{
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    Skarrow_SocialManager_set_IsFacebookSessionOpen(social, false, nullptr);
    Skarrow_WeeklyRewardSchedule_t* schedule = Schedule(At(2026, 6, 10, 9, 0, 0));
    EXPECT_FALSE(Skarrow_WeeklyRewardSchedule_IsPopupPending(schedule, nullptr)) << "session closed";
    Skarrow_SocialManager_set_IsFacebookSessionOpen(social, true, nullptr);
    EXPECT_TRUE(Skarrow_WeeklyRewardSchedule_IsPopupPending(schedule, nullptr));
    Skarrow_WeeklyRewardSchedule_ShowPopupIfPending(nullptr);
    EXPECT_EQ(Pending(), 1) << "no controller: still pending";
    Skarrow_WeeklyRewardSchedule_MarkTaken(schedule, nullptr);
    EXPECT_FALSE(Skarrow_WeeklyRewardSchedule_IsRewardDue(schedule, nullptr));
    EXPECT_FALSE(Skarrow_WeeklyRewardSchedule_IsPopupPending(schedule, nullptr));
    Skarrow_SocialManager_set_IsFacebookSessionOpen(social, false, nullptr);
}
