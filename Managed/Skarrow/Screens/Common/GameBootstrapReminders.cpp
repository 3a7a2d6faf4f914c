// Skarrow.GameBootstrap's reminders (GameBootstrap.decl): at pause and quit up to three local
// notifications (the daily streak, the video reward, the competition) are planned by
// bootstraprules::PlanReminders on the device's local clock and handed to the platform's
// notification provider; the next resume cancels them (InitLocalNotifications).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Common/GameBootstrapCalls.h"
#include "Managed/Skarrow/Screens/Common/GameBootstrapRules.h"
#include "Skarrow/BootstrapNeighbours.h"
#include "Skarrow/Clock.h"
#include "Skarrow/GameBootstrap.h"
#include "Skarrow/ILocalNotificationProvider.h"
#include "Skarrow/LocalNotifications.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UserSettings.h"
#include "Skarrow/VideoAdsManager.h"
#include "Skarrow/WordHunt.h"
#include "Skarrow/WordHuntReward.h"
#include "mscorlib/DateTime.h"
#include "mscorlib/String.h"
#include "mscorlib/TimeSpan.h"
#include "Skarrow/GameBootstrapReminders.usages.h"

using qorv::codegen::NullCheck;

namespace GameBootstrapReminder
{
// The text ids of the notifications' title and messages (plain, then with the player's name).
constexpr int32_t kTitle = 29;
constexpr int32_t kCompetitionPlain = 23, kCompetitionNamed = 24;
// The one pair used with an argument: the plain text gets the amount as {0}, the named text gets
// the name as {0} and the amount as {1}.
constexpr int32_t kCoinsPlain = 25, kCoinsNamed = 26;
constexpr int32_t kSuperBoxPlain = 27, kSuperBoxNamed = 28;
constexpr int32_t kBoxPlain = 1354, kBoxNamed = 1355;
constexpr int32_t kVideoPlain = 981, kVideoNamed = 982;

// Turns the minimum date, which stands for "no date", into an absent value, so the reminder rules
// do not mistake it for a real moment at second 0. Only the ticks are compared; the kind of the
// date plays no part.
std::optional<int64_t> DateSeconds(System_DateTime_t date)
{
    System_DateTime_t minimum = System_DateTime_get_MinValue(nullptr);
    return date.ticks == minimum.ticks ? std::nullopt : std::optional<int64_t>(SkarrowBootstrap::SecondsOf(date));
}
} // namespace GameBootstrapReminder

// Picks one of two texts and fills it in. With argument "500" and the name "Rook", the named text
// gets {0} = "Rook" and {1} = "500"; without a usable name the plain text gets {0} = "500". A null
// argument skips the name lookup and returns the plain text unformatted. The result is null when
// the text id has no text.
extern "C" QorvString* Skarrow_GameBootstrap_FormatText(int32_t plainId, int32_t namedId, QorvString* argument,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_FormatText);
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    QorvString* name = nullptr;
    // The order matters: the manager may be null and has to be tested before it is asked for a
    // user. The name stays null unless all three conditions hold.
    if (argument != nullptr && social != nullptr && Skarrow_SocialManager_get_HasFacebookUser(social, nullptr))
    {
        name = Skarrow_SocialManager_get_OwnName(social, nullptr);
        // The literal name "Player" counts as no name, so the plain text is used for it.
        if (name != nullptr && SkarrowBootstrap::Utf8(name) == "Player")
            name = nullptr;
    }
    // The id chosen here and the Format call below both depend on the name, because the named text
    // expects two values and the plain text at most one.
    QorvString* format = Skarrow_Strings_Get(name != nullptr ? namedId : plainId, nullptr);
    if (format == nullptr)
        return nullptr;
    if (name != nullptr)
        return System_String_Format_String_Object_Object(format, reinterpret_cast<QorvObject*>(name),
                                                         reinterpret_cast<QorvObject*>(argument), nullptr);
    if (argument != nullptr)
        return System_String_Format_String_Object(format, reinterpret_cast<QorvObject*>(argument), nullptr);
    // Without an argument the text does not go through Format, so any braces in it stay as they
    // are.
    return format;
}

// Words the streak reminder after the reward at the index found below: a box text, a super box
// text or a coin text with the amount. ScheduleLocalNotifications calls it only when a streak
// reminder was planned.
extern "C" QorvString* Skarrow_GameBootstrap_StreakMessage(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_StreakMessage);
    Skarrow_PlayerProfile_t* profile = NullCheck(Skarrow_PlayerProfile_get_Instance(nullptr));
    // The index of the last completed word's reward; before one completes in this process the
    // profile knows none (-1), and the stored streak's reward stands in for it (a negative index
    // would end the pause with the index error).
    int32_t index = Skarrow_PlayerProfile_get_WordRewardIndex(profile, nullptr);
    if (index < 0)
    {
        // The streak getter needs this out slot; its value is not used here.
        bool claimed = false;
        const int32_t streak = Skarrow_PlayerProfile_GetDailyWordStreak(profile, &claimed, nullptr);
        // Streaks count from 1 and reward indices from 0: a streak of 3 gives index 2. A streak of
        // 0 also gives index 0, which keeps the index from turning negative.
        index = streak > 0 ? streak - 1 : 0;
    }
    const Skarrow_WordHuntReward_t reward = Skarrow_WordHunt_GetReward(index, nullptr);
    if (reward.kind == 1)
        return reward.isSuper == 1 ? Skarrow_GameBootstrap_FormatText(GameBootstrapReminder::kSuperBoxPlain, GameBootstrapReminder::kSuperBoxNamed, nullptr, nullptr)
                                   : Skarrow_GameBootstrap_FormatText(GameBootstrapReminder::kBoxPlain, GameBootstrapReminder::kBoxNamed, nullptr, nullptr);
    // Only kind 0 brings its own amount; a kind other than 0 and 1 also gets the coin text, with 0
    // in it.
    const int32_t amount = reward.kind == 0 ? reward.amount : 0;
    // The amount is passed as a non-null argument, which is also what makes FormatText look for
    // the player's name.
    return Skarrow_GameBootstrap_FormatText(GameBootstrapReminder::kCoinsPlain, GameBootstrapReminder::kCoinsNamed, SkarrowBootstrap::Text(std::to_string(amount)), nullptr);
}

// The common last step of every reminder in this file. It asks the rules whether the fire date can
// still be used, compared with a fresh reading of the clock, and then calls the platform's
// provider. A rejected date or a null provider ends it silently, so callers get no sign that
// nothing was scheduled.
extern "C" void Skarrow_GameBootstrap_ScheduleNotification(System_DateTime_t fireDate, QorvString* title,
                                                           QorvString* message, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_ScheduleNotification);
    // Both sides are cut to whole local seconds, so a fire date within the current second compares
    // as equal to now.
    if (!bootstraprules::IsSchedulable(SkarrowBootstrap::SecondsOf(fireDate), SkarrowBootstrap::SecondsOf(Skarrow_Clock_get_Now(nullptr))))
        return;
    // The returned instance is not used; the platform provider is read through a separate static
    // getter below.
    Skarrow_LocalNotifications_get_Instance(nullptr);
    // The interface call goes through a slot number, so the arguments must keep the order and
    // types of the provider's Schedule method; the compiler does not compare them with it.
    if (QorvObject* provider = Skarrow_LocalNotifications_get_Platform(nullptr))
        qorv::codegen::CallInterface<void>(provider, QORV_CLASS("Skarrow.ILocalNotificationProvider"),
                                           Skarrow_ILocalNotificationProvider_Schedule_Slot, fireDate, title, message,
                                           QORV_STRING("default"));
}

// Plans the video reminder alone. It reads neither the user's notification setting nor the online
// switch, so a caller that depends on those has to test them first.
extern "C" void Skarrow_GameBootstrap_ScheduleVideoReminder(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_ScheduleVideoReminder);
    Skarrow_VideoAdsManager_t* ads = Skarrow_VideoAdsManager_get_Instance(nullptr);
    if (ads == nullptr)
        return;
    const int64_t now = SkarrowBootstrap::SecondsOf(Skarrow_Clock_get_Now(nullptr));
    // Both dates go in as plain seconds, without the absent form that DateSeconds gives: a minimum
    // date arrives at the rule as 0.
    const std::optional<int64_t> fire = bootstraprules::VideoReminder(
        now, SkarrowBootstrap::SecondsOf(Skarrow_VideoAdsManager_GetLastVideoRewardDate(ads, nullptr)),
        SkarrowBootstrap::SecondsOf(Skarrow_PlayerProfile_get_SecondStartupTime(
            Skarrow_PlayerProfile_get_Instance(nullptr), nullptr)));
    // An empty result means that the rule wants no reminder, and then no text is fetched either.
    if (fire)
        Skarrow_GameBootstrap_ScheduleNotification(SkarrowBootstrap::LocalDate(*fire), Skarrow_Strings_Get(GameBootstrapReminder::kTitle, nullptr),
                                                   Skarrow_GameBootstrap_FormatText(GameBootstrapReminder::kVideoPlain, GameBootstrapReminder::kVideoNamed, nullptr, nullptr),
                                                   nullptr);
}

// Plans the competition reminder alone, from the entry time and the clock. As in the video
// variant, the notification settings are not read here.
extern "C" void Skarrow_GameBootstrap_ScheduleCompetitionReminder(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_ScheduleCompetitionReminder);
    const std::optional<int64_t> entry = GameBootstrapReminder::DateSeconds(Skarrow_BootstrapNeighbours_get_CompetitionEntryTime(nullptr));
    // Without an entry time there is nothing to count from, so the rule is not asked.
    if (!entry)
        return;
    const std::optional<int64_t> fire =
        bootstraprules::CompetitionReminder(SkarrowBootstrap::SecondsOf(Skarrow_Clock_get_Now(nullptr)), *entry);
    if (fire)
        Skarrow_GameBootstrap_ScheduleNotification(
            SkarrowBootstrap::LocalDate(*fire), Skarrow_Strings_Get(GameBootstrapReminder::kTitle, nullptr),
            Skarrow_GameBootstrap_FormatText(GameBootstrapReminder::kCompetitionPlain, GameBootstrapReminder::kCompetitionNamed, nullptr, nullptr), nullptr);
}

// Gathers the facts from profile, settings, video manager and clock, lets PlanReminders choose,
// and schedules each planned entry. The decisions are left to the rules; this method only reads
// state and supplies texts. A missing profile raises the null error before anything is scheduled.
extern "C" void Skarrow_GameBootstrap_ScheduleLocalNotifications(Skarrow_GameBootstrap_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameBootstrap_ScheduleLocalNotifications);
    NullCheck(self);
    Skarrow_PlayerProfile_t* profile = NullCheck(Skarrow_PlayerProfile_get_Instance(nullptr));
    bootstraprules::ReminderFacts facts;
    facts.now = SkarrowBootstrap::SecondsOf(Skarrow_Clock_get_Now(nullptr));
    facts.notificationsEnabled = Skarrow_UserSettings_get_LocalNotificationsEnabled(nullptr);
    QorvString* setting = nullptr;
    // Declared outside the block so that the text outlives the call of PlanReminders, whether the
    // facts copy it or only refer to it.
    std::string switchText;
    // When the key is missing, onlineSwitch is left untouched, so the rules can tell "no setting"
    // from a setting with some text.
    if (Skarrow_OnlineSettings_TryGetValue(Skarrow_OnlineSettings_get_Instance(nullptr),
                                           QORV_STRING("local_notifications_enabled"), &setting, nullptr))
    {
        switchText = SkarrowBootstrap::Utf8(setting);
        facts.onlineSwitch = switchText;
    }
    // Ticks are cut to whole seconds: 90.5 seconds left are 905000000 ticks and become 90.
    facts.huntTimeLeft = Skarrow_PlayerProfile_GetDailyWordTimeLeft(profile, nullptr)._ticks / SkarrowBootstrap::kTicksPerSecond;
    bool claimed = false;
    // The call fills claimed, so the copy into claimedToday has to come after it.
    facts.streak = Skarrow_PlayerProfile_GetDailyWordStreak(profile, &claimed, nullptr);
    facts.claimedToday = claimed;
    Skarrow_VideoAdsManager_t* ads = Skarrow_VideoAdsManager_get_Instance(nullptr);
    facts.hasVideoManager = ads != nullptr;
    // lastVideo is filled only when a manager exists; hasVideoManager tells the rules whether it
    // means anything.
    if (ads != nullptr)
        facts.lastVideo = SkarrowBootstrap::SecondsOf(Skarrow_VideoAdsManager_GetLastVideoRewardDate(ads, nullptr));
    facts.secondStartup = SkarrowBootstrap::SecondsOf(
        Skarrow_PlayerProfile_get_SecondStartupTime(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr));
    facts.competitionEntry = GameBootstrapReminder::DateSeconds(Skarrow_BootstrapNeighbours_get_CompetitionEntryTime(nullptr));
    std::string error;
    const std::vector<bootstraprules::PlannedReminder> planned = bootstraprules::PlanReminders(facts, &error);
    // An error is logged but does not stop the method: whatever was planned in spite of it is
    // still scheduled.
    if (!error.empty())
        SkarrowBootstrap::Error(error);
    for (const bootstraprules::PlannedReminder& reminder : planned)
    {
        // Starts as null for every reminder, so a text from the previous round cannot carry over.
        QorvString* message = nullptr;
        switch (reminder.kind)
        {
        case bootstraprules::ReminderKind::Streak:
            message = Skarrow_GameBootstrap_StreakMessage(nullptr);
            break;
        case bootstraprules::ReminderKind::Video:
            message = Skarrow_GameBootstrap_FormatText(GameBootstrapReminder::kVideoPlain, GameBootstrapReminder::kVideoNamed, nullptr, nullptr);
            break;
        case bootstraprules::ReminderKind::Competition:
            message = Skarrow_GameBootstrap_FormatText(GameBootstrapReminder::kCompetitionPlain, GameBootstrapReminder::kCompetitionNamed, nullptr, nullptr);
            break;
        }
        // The planned second becomes a local DateTime again. ScheduleNotification reads the clock
        // anew, so its check may see a later time than the planning did.
        Skarrow_GameBootstrap_ScheduleNotification(SkarrowBootstrap::LocalDate(reminder.fire), Skarrow_Strings_Get(GameBootstrapReminder::kTitle, nullptr),
                                                   message, nullptr);
    }
}
