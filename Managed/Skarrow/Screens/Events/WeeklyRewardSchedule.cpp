// Skarrow.WeeklyRewardSchedule (WeeklyRewardSchedule.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/WeeklyRewardSchedule.h"
#include "VexelEngine/PlayerPrefs.h"
#include "mscorlib/DateTime.h"
#include "Skarrow/WeeklyRewardSchedule.usages.h"

using qorv::codegen::NullCheck;
using Schedule = Skarrow_WeeklyRewardSchedule_t;

namespace
{
constexpr int64_t kWeeklyTicksPerDay = 864000000000;
constexpr int64_t kWeeklyTicksPerSecond = 10000000;
constexpr int64_t kWeeklyNoon = 12 * 3600 * kWeeklyTicksPerSecond;
// The minimum date-time: no date set.
constexpr int64_t kWeeklyUnset = 0;

// 0 Sunday to 6 Saturday; day 0 of the ticks (0001-01-01) is a Monday.
int32_t WeeklyDayOfWeek(int64_t ticks)
{
    return int32_t((ticks / kWeeklyTicksPerDay + 1) % 7);
}
} // namespace

extern "C" void Skarrow_WeeklyRewardSchedule_ctor(Schedule* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WeeklyRewardSchedule_ctor);
    NullCheck(self)->profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    Skarrow_WeeklyRewardSchedule_Refresh(self, nullptr);
}

extern "C" Schedule* Skarrow_WeeklyRewardSchedule_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WeeklyRewardSchedule_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.WeeklyRewardSchedule");
    Schedule*& stored = Skarrow_WeeklyRewardSchedule_Statics(klass)->instance;
    if (stored == nullptr)
    {
        auto* made = qorv::codegen::New<Schedule>(klass);
        // Stored before the schedule runs, so that code reached from it finds this one.
        Skarrow_WeeklyRewardSchedule_Statics(klass)->instance = made;
        Skarrow_WeeklyRewardSchedule_ctor(made, nullptr);
    }
    return Skarrow_WeeklyRewardSchedule_Statics(klass)->instance;
}

extern "C" void Skarrow_WeeklyRewardSchedule_ForgetInstance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WeeklyRewardSchedule_ForgetInstance);
    Skarrow_WeeklyRewardSchedule_Statics(QORV_CLASS("Skarrow.WeeklyRewardSchedule"))->instance = nullptr;
}

extern "C" void Skarrow_WeeklyRewardSchedule_Refresh(Schedule* self, const QorvMethod*)
{
    const System_DateTime_t reference = Skarrow_PlayerProfile_get_WeeklyReferenceDate(NullCheck(self)->profile, nullptr);
    if (reference.ticks != kWeeklyUnset)
        Skarrow_WeeklyRewardSchedule_ScheduleDeadline(self, nullptr);
}

extern "C" System_DateTime_t Skarrow_WeeklyRewardSchedule_NextWeekday(System_DateTime_t from, int32_t day,
                                                                      const QorvMethod*)
{
    const int32_t r = ((day - WeeklyDayOfWeek(from.ticks) + 7) % 7 + 7) % 7;
    int64_t days = r;
    if (r == 0)
        days = from.ticks % kWeeklyTicksPerDay < kWeeklyNoon ? 0 : 7;
    return System_DateTime_t{from.ticks + days * kWeeklyTicksPerDay, from.kind, {}};
}

extern "C" void Skarrow_WeeklyRewardSchedule_ScheduleDeadline(Schedule* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WeeklyRewardSchedule_ScheduleDeadline);
    Skarrow_PlayerProfile_t* profile = NullCheck(self)->profile;
    const System_DateTime_t next = Skarrow_WeeklyRewardSchedule_NextWeekday(
        Skarrow_PlayerProfile_get_WeeklyReferenceDate(profile, nullptr), 6, nullptr);
    const int64_t midnight = next.ticks - next.ticks % kWeeklyTicksPerDay;
    const System_DateTime_t deadline{midnight + (11 * 3600 + 59 * 60 + 59) * kWeeklyTicksPerSecond, next.kind, {}};
    if (Skarrow_PlayerProfile_get_WeeklyDeadline(profile, nullptr).ticks == deadline.ticks)
        return;
    Skarrow_PlayerProfile_set_WeeklyDeadline(profile, deadline, nullptr);
    Skarrow_PlayerProfile_set_WeeklyRewardState(profile, 0, nullptr);
    VexelEngine_PlayerPrefs_SetInt(QORV_STRING("weekly_reward_pending"), 1, nullptr);
}

extern "C" void Skarrow_WeeklyRewardSchedule_ClearPending(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WeeklyRewardSchedule_ClearPending);
    VexelEngine_PlayerPrefs_SetInt(QORV_STRING("weekly_reward_pending"), 0, nullptr);
}

extern "C" bool Skarrow_WeeklyRewardSchedule_IsPopupPending(Schedule* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WeeklyRewardSchedule_IsPopupPending);
    if (VexelEngine_PlayerPrefs_GetInt_String(QORV_STRING("weekly_reward_pending"), nullptr) == 0)
        return false;
    return Skarrow_WeeklyRewardSchedule_IsRewardDue(self, nullptr);
}

extern "C" bool Skarrow_WeeklyRewardSchedule_IsRewardDue(Schedule* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WeeklyRewardSchedule_IsRewardDue);
    Skarrow_PlayerProfile_t* profile = NullCheck(self)->profile;
    if (Skarrow_PlayerProfile_get_WeeklyDeadline(profile, nullptr).ticks == kWeeklyUnset)
        return false;
    if (Skarrow_PlayerProfile_get_WeeklyRewardState(profile, nullptr) != 0)
        return false;
    return Skarrow_SocialManager_get_IsFacebookSessionOpen(Skarrow_SocialManager_get_Instance(nullptr), nullptr);
}

extern "C" void Skarrow_WeeklyRewardSchedule_MarkTaken(Schedule* self, const QorvMethod*)
{
    Skarrow_PlayerProfile_set_WeeklyRewardState(NullCheck(self)->profile, 1, nullptr);
}

// Queueing the popup runs the controller's code, which may run script handlers: nothing of the
// schedule is read after it.
extern "C" void Skarrow_WeeklyRewardSchedule_ShowPopupIfPending(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WeeklyRewardSchedule_ShowPopupIfPending);
    if (!Skarrow_WeeklyRewardSchedule_IsPopupPending(Skarrow_WeeklyRewardSchedule_get_Instance(nullptr), nullptr))
        return;
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    // Without a controller the popup stays pending for the next menu.
    if (controller == nullptr)
        return;
    Skarrow_ScreenController_QueuePopup(controller, QORV_STRING("WeeklyRewardPopup"), nullptr);
    Skarrow_WeeklyRewardSchedule_ClearPending(nullptr);
}
