// Skarrow.TournamentCountdown (TournamentCountdown.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/Internal/InvariantFormat.h"
#include "Skarrow/Clock.h"
#include "Skarrow/Strings.h"
#include "Skarrow/Tournament.h"
#include "Skarrow/TournamentCountdown.h"
#include "Skarrow/TournamentService.h"
#include "Skarrow/TournamentServiceHolder.h"
#include "Skarrow/TournamentStreakPanel.h"
#include "Skarrow/UILabel.h"
#include "mscorlib/DateTime.h"
#include "Skarrow/TournamentCountdown.usages.h"

using qorv::codegen::NullCheck;

namespace SkarrowTournamentCountdown
{
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
// Already 36,000,000,000, past the range of int32_t, so tick arithmetic stays in int64_t. A
// DateTime tick is 100 nanoseconds.
constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;

// Copies the managed string's characters, so the pieces can be joined natively before SetText
// makes one new managed string.
std::u16string Text(int32_t id)
{
    return std::u16string(qorv::codegen::StringView(Skarrow_Strings_Get(id, nullptr)));
}

std::u16string Decimal(int64_t value)
{
    const std::string digits = std::to_string(value);
    // Digits and the minus sign are ASCII, so widening each char gives correct UTF-16.
    return std::u16string(digits.begin(), digits.end());
}

// Two digits at least, as the "00" format writes a component.
std::u16string TwoDigits(int64_t value)
{
    // 7 becomes 07, 42 and 123 stay as they are, and negative values are not padded.
    std::u16string digits = Decimal(value);
    return value >= 0 && value < 10 ? u"0" + digits : digits;
}

void SetText(Skarrow_UILabel_t* label, const std::u16string& text)
{
    if (SkarrowUI::Alive(label))
        Skarrow_UILabel_set_text(label, qorv::corlib::NewString(text), nullptr);
}

void SetFontSize(Skarrow_UILabel_t* label, int32_t size)
{
    if (SkarrowUI::Alive(label))
        Skarrow_UILabel_set_fontSize(label, size, nullptr);
}

// The time left until the tournament's end in date ticks (negative once it has passed).
int64_t TicksLeft(Skarrow_Tournament_t* tournament)
{
    return Skarrow_Tournament_get_EndTime(tournament, nullptr).ticks - Skarrow_Clock_get_UtcNow(nullptr).ticks;
}

// Clearing isCounting stops Update at its first test. Both Refresh and Update end up here, and the
// text uses size 15 instead of the 24 of the other states.
void ShowEnded(Skarrow_TournamentCountdown_t* self)
{
    self->isCounting = false;
    SetText(self->timeLabel, Text(1080));
    SetFontSize(self->timeLabel, 15);
}

void ShowStreak(Skarrow_TournamentCountdown_t* self)
{
    if (SkarrowUI::Alive(self->hostPanel))
        Skarrow_TournamentStreakPanel_ShowStreakView(self->hostPanel, nullptr);
}
} // namespace SkarrowTournamentCountdown
namespace Countdown = SkarrowTournamentCountdown;

extern "C" void Skarrow_TournamentCountdown_ctor(Skarrow_TournamentCountdown_t* self, const QorvMethod*)
{
    NullCheck(self)->timePrefix = qorv::codegen::NewString("");
    // A count with time left is never -1, so the first Update of a running countdown writes its
    // text.
    self->lastShownSeconds = -1;
}

extern "C" void Skarrow_TournamentCountdown_Init(Skarrow_TournamentCountdown_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentCountdown_Init);
    // Stored first because Refresh reads the tournament through this field.
    NullCheck(self)->service = Skarrow_TournamentServiceHolder_get_Instance(nullptr);
    if (self->service != nullptr && Skarrow_TournamentService_get_CurrentTournament(self->service, nullptr) != nullptr)
        Skarrow_TournamentCountdown_Refresh(self, nullptr);
    else
        SkarrowTournamentCountdown::ShowStreak(self);
}

extern "C" void Skarrow_TournamentCountdown_Refresh(Skarrow_TournamentCountdown_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentCountdown_Refresh);
    NullCheck(self);
    Skarrow_Tournament_t* current =
        self->service != nullptr ? Skarrow_TournamentService_get_CurrentTournament(self->service, nullptr) : nullptr;
    if (current == nullptr)
    {
        Countdown::ShowStreak(self);
        return;
    }
    // Kept for Update, which measures against it on later calls without asking the service again.
    self->tournament = current;
    const int64_t left = Countdown::TicksLeft(current);
    // Whole days only: 47 hours give 1, 49 hours give 2. A tournament that ended an hour ago gives
    // 0, since division truncates toward zero, which is why the sign of left is tested before
    // days.
    const int64_t days = left / Countdown::kTicksPerDay;
    if (left < 0)
        Countdown::ShowEnded(self);
    else if (days >= 2)
    {
        self->isCounting = false;
        Countdown::SetText(self->timeLabel, Countdown::Decimal(days) + u" " + Countdown::Text(1081));
        Countdown::SetFontSize(self->timeLabel, 24);
    }
    else if (days == 1)
    {
        self->isCounting = false;
        Countdown::SetText(self->timeLabel, u"1 " + Countdown::Text(1085));
        Countdown::SetFontSize(self->timeLabel, 24);
    }
    else
    {
        // Less than a day is left. The time text is not written here but by Update, once
        // isCounting is set.
        Countdown::SetFontSize(self->timeLabel, 24);
        self->isCounting = true;
    }
    // Reached in all four cases, so an ended tournament gets its title as well.
    Countdown::SetText(self->titleLabel,
                       Countdown::Text(1077) + u" " + Countdown::Decimal(Skarrow_Tournament_get_Number(current, nullptr)));
}

extern "C" void Skarrow_TournamentCountdown_Update(Skarrow_TournamentCountdown_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentCountdown_Update);
    if (!NullCheck(self)->isCounting || self->tournament == nullptr)
        return;
    const int64_t left = Countdown::TicksLeft(self->tournament);
    // Counting starts below one day, where this is at most 86,399 and fits int32_t.
    const int32_t seconds = int32_t(left / Countdown::kTicksPerSecond);
    // The label shows whole seconds, so further calls within the same second stop here and build
    // no strings.
    if (seconds == self->lastShownSeconds)
        return;
    self->lastShownSeconds = seconds;
    if (left <= 0)
    {
        Countdown::ShowEnded(self);
        return;
    }
    const std::u16string prefix =
        self->timePrefix != nullptr ? std::u16string(qorv::codegen::StringView(self->timePrefix)) : std::u16string();
    // With 3 hours, 5 minutes and 9 seconds left, 11,109 seconds in all, this writes 03:05:09
    // after the prefix: 185 whole minutes leave 5 after % 60, and 11,109 leaves 9.
    Countdown::SetText(self->timeLabel, prefix + Countdown::TwoDigits((left / Countdown::kTicksPerHour) % 24) + u":" +
                                            Countdown::TwoDigits((left / Countdown::kTicksPerMinute) % 60) + u":" +
                                            Countdown::TwoDigits(seconds % 60));
}
