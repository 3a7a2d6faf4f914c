// Skarrow.TournamentStatusBanner (TournamentStatusBanner.decl). Main thread only.
//
// The labels' setters and the results' processing can run script handlers that destroy the banner
// or its labels: every label is checked alive where it is used.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector2f.h"
#include "Skarrow/Clock.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/Strings.h"
#include "Skarrow/Tournament.h"
#include "Skarrow/TournamentResults.h"
#include "Skarrow/TournamentService.h"
#include "Skarrow/TournamentServiceHolder.h"
#include "Skarrow/TournamentStatusBanner.h"
#include "Skarrow/UIAnchor.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/GameObject.h"
#include "mscorlib/DateTime.h"
#include "mscorlib/String.h"
#include "mscorlib/TimeSpan.h"
#include "Skarrow/TournamentStatusBanner.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace SkarrowTournamentBanner
{
using Banner = Skarrow_TournamentStatusBanner_t;

// The decl's constants.
constexpr int32_t kRunning = 0;
// The mode values are what Common stores in Mode and what Update switches on, so a new look needs
// its own value, a Show method and a case in Update.
constexpr int32_t kPending = 1;
constexpr int32_t kNext = 2;
constexpr int32_t kTitleText = 1077;
constexpr int32_t kPendingText = 1078;
constexpr int32_t kNextText = 1079;
constexpr int32_t kWaitingText = 1080;
constexpr int32_t kDaysText = 1081;
constexpr int32_t kUnderADayText = 1082;
constexpr int32_t kOneDayText = 1085;
constexpr const char* kTitleSeparator = " ";
constexpr const char* kTimeSeparator = ":";
constexpr const char* kPassedText = "00:00:00";
constexpr const char* kNoTournamentText = "TournamentStatusBanner: no tournament to show";
constexpr const char* kBadModeText = "TournamentStatusBanner: unknown mode ";
// Toolkit pivots and anchor sides.
constexpr int32_t kPivotLeft = 3;
constexpr int32_t kPivotRight = 5;
constexpr int32_t kSideLeft = 1;
constexpr int32_t kSideRight = 5;
// One tick is 100 nanoseconds, so all spans here are plain 64-bit tick counts and an hour is
// 36,000,000,000 of them.
constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kTicksPerHour = 3600 * kTicksPerSecond;
constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;
// Limit in days for FormatStartTime. It is separate from nextStartHours, which ShowNext applies in
// hours.
constexpr int32_t kWaitingDays = 100;

QorvString* NewText(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

// Ticks from now (UTC) to the moment; negative once it passed.
int64_t TicksUntil(const System_DateTime_t& moment)
{
    // The clock is read anew on each call, so two calls in one method can differ slightly. The
    // formatters read it once and take all their branches on that value.
    return moment.ticks - Skarrow_Clock_get_UtcNow(nullptr).ticks;
}

void SetText(Skarrow_UILabel_t* label, QorvString* text)
{
    if (Alive(label))
        Skarrow_UILabel_set_text(label, text, nullptr);
}

void SetTextId(Skarrow_UILabel_t* label, int32_t id)
{
    if (Alive(label))
        Skarrow_UILabel_set_text(label, Skarrow_Strings_Get(id, nullptr), nullptr);
}

// Switches the widget's whole game object, not just the widget, and does nothing when the widget
// is no longer alive.
template <class W> void Show(W* widget, bool on)
{
    if (Alive(widget))
        VexelEngine_GameObject_SetActive_Wrapper(SkarrowUI::GameObjectOf(widget), on, nullptr);
}

template <class W> void Pivot(W* widget, int32_t pivot)
{
    // The cast is unchecked: W must be a type whose layout starts with that of Skarrow_UIWidget_t,
    // as the labels' does.
    if (Alive(widget))
        Skarrow_UIWidget_set_pivot(reinterpret_cast<Skarrow_UIWidget_t*>(widget), pivot, nullptr);
}

// Anchors the label's object to the container widget's object on the side with the pixel offset
// (through the side anchor on the label's object; nothing without one).
// The side anchor's class, read by the declared methods' bodies before they place labels.
QorvClass* g_AnchorClass = nullptr;

// g_AnchorClass has to be set before this runs, since the component lookup uses it. ShowRunning,
// ShowPending, ShowNext and Update each set it at their start.
template <class W> void Anchor(Skarrow_UILabel_t* label, W* container, int32_t side, float x, float y)
{
    if (!Alive(label))
        return;
    auto* anchor = SkarrowUI::ComponentOf<Skarrow_UIAnchor_t>(label, g_AnchorClass);
    if (!Alive(anchor))
        return;
    // A container that is not alive clears the anchor's container, while the side and offset are
    // still written.
    anchor->container = Alive(container) ? SkarrowUI::GameObjectOf(container) : nullptr;
    anchor->side = side;
    anchor->pixelOffset = Vector2f(x, y);
}

Skarrow_TournamentService_t* Service()
{
    return Skarrow_TournamentServiceHolder_get_Instance(nullptr);
}

// First step of the three looks: records the mode, hides the waiting label and writes the title.
// Without a tournament the mode still changes but the title keeps its old text.
void Common(Banner* self, int32_t mode)
{
    self->Mode = mode;
    Show(self->waitingLabel, false);
    // Hiding the label may already have destroyed the banner, so it is checked before its
    // tournament is read.
    if (!Alive(self) || self->tournament == nullptr)
        return;
    QorvString* title = Skarrow_Strings_Get(kTitleText, nullptr);
    std::string text =
        title != nullptr ? qorv::utils::StringUtils::Utf16ToUtf8(qorv::codegen::StringView(title)) : std::string();
    // A title text of "Cup" and number 12 give "Cup 12". A null title text leaves just the
    // separator and the number.
    text += kTitleSeparator + std::to_string(Skarrow_Tournament_get_Number(self->tournament, nullptr));
    SetText(self->titleLabel, NewText(text));
}

// The running look's time label: the end's countdown anchored left of the note.
void PlaceRunningTime(Banner* self)
{
    // Shared by ShowRunning and by each Update in running mode, so text, offset and pivot switch
    // together when the time left drops below a day.
    if (self->tournament == nullptr)
        return;
    bool underADay = false;
    QorvString* time = Skarrow_TournamentStatusBanner_FormatEndTime(
        self, Skarrow_Tournament_get_EndTime(self->tournament, nullptr), self->noteLabel, &underADay, nullptr);
    // FormatEndTime also writes the note's text, which can run handlers, so the banner is checked
    // again before its labels are used.
    if (!Alive(self))
        return;
    Show(self->timeLabel, true);
    SetText(self->timeLabel, time);
    // A clock text starts 66 pixels left of the note's left side and grows to the right. A day
    // count ends 2 pixels left of the note, whatever its width.
    Anchor(self->timeLabel, self->noteLabel, kSideLeft, underADay ? -66.0f : -2.0f, 0.0f);
    Pivot(self->timeLabel, underADay ? kPivotLeft : kPivotRight);
}
} // namespace SkarrowTournamentBanner

namespace TB = SkarrowTournamentBanner;

extern "C" void Skarrow_TournamentStatusBanner_ctor(TB::Banner* self, const QorvMethod*)
{
    // Default limit in hours for ShowNext: a start further away than this gets the waiting look
    // instead of a countdown.
    NullCheck(self)->nextStartHours = 100;
}

// Expects a span of zero or more: both callers answer a passed moment with kPassedText before they
// get here.
extern "C" QorvString* Skarrow_TournamentStatusBanner_FormatTime(System_TimeSpan_t span, const QorvMethod*)
{
    const int64_t ticks = span._ticks;
    // The parts of the span as its own Days, Hours, Minutes and Seconds (truncated toward zero).
    const int64_t days = ticks / TB::kTicksPerDay;
    // Days are folded into the hours, as the text has no day part. For 27 h 5 min 9 s, days is 1
    // and hours is 3 + 24, giving "27:05:09".
    const int64_t hours = (ticks / TB::kTicksPerHour) % 24 + 24 * days;
    const int64_t minutes = (ticks / (60 * TB::kTicksPerSecond)) % 60;
    const int64_t seconds = (ticks / TB::kTicksPerSecond) % 60;
    // Pads to at least two digits and never cuts, so 100 hours or more print in full.
    auto two = [](int64_t value) { return (value < 10 ? "0" : "") + std::to_string(value); };
    return TB::NewText(two(hours) + TB::kTimeSeparator + two(minutes) + TB::kTimeSeparator + two(seconds));
}

// Returns the countdown text and, as a side effect, sets the note to the wording that goes with
// it. underADay tells the caller which placement the text needs.
extern "C" QorvString* Skarrow_TournamentStatusBanner_FormatEndTime(TB::Banner* self, System_DateTime_t end,
                                                                    Skarrow_UILabel_t* note, bool* underADay,
                                                                    const QorvMethod*)
{
    NullCheck(self);
    *NullCheck(underADay) = false;
    const int64_t left = TB::TicksUntil(end);
    // Once the end has passed the note keeps its last text and underADay stays false. Exactly zero
    // ticks left is not passed and goes on to the clock text.
    if (left < 0)
        return TB::NewText(TB::kPassedText);
    // Whole days, rounded down: 47 hours left shows "1", 48 hours shows "2", and one second under
    // 24 hours shows "23:59:59".
    const int64_t days = left / TB::kTicksPerDay;
    if (days > 1)
    {
        TB::SetTextId(note, TB::kDaysText);
        return TB::NewText(std::to_string(days));
    }
    // One day has its own text id, so the note can be worded differently from the one for several
    // days.
    if (days == 1)
    {
        TB::SetTextId(note, TB::kOneDayText);
        return TB::NewText("1");
    }
    *underADay = true;
    TB::SetTextId(note, TB::kUnderADayText);
    return Skarrow_TournamentStatusBanner_FormatTime(System_TimeSpan_t{left}, nullptr);
}

// finished means there is no countdown to show, either because the start is 100 days or more away
// (empty text) or because it has passed (zero clock).
extern "C" QorvString* Skarrow_TournamentStatusBanner_FormatStartTime(TB::Banner* self, System_DateTime_t start,
                                                                      bool* finished, const QorvMethod*)
{
    NullCheck(self);
    const int64_t left = TB::TicksUntil(start);
    // A passed start gives a quotient of zero or less here, so it falls through to the next check.
    if (left / TB::kTicksPerDay >= TB::kWaitingDays)
    {
        *NullCheck(finished) = true;
        return TB::NewText("");
    }
    if (left < 0)
    {
        *NullCheck(finished) = true;
        return TB::NewText(TB::kPassedText);
    }
    *NullCheck(finished) = false;
    // The start is less than 100 days away here, so the hours part can reach 2399.
    return Skarrow_TournamentStatusBanner_FormatTime(System_TimeSpan_t{left}, nullptr);
}

// Swaps the time and note labels for the waiting label. Mode is left alone, so in next mode Update
// keeps checking the start and can bring the countdown back.
extern "C" void Skarrow_TournamentStatusBanner_ShowWaiting(TB::Banner* self, const QorvMethod*)
{
    TB::Show(NullCheck(self)->timeLabel, false);
    TB::Show(self->noteLabel, false);
    TB::Show(self->waitingLabel, true);
    TB::SetTextId(self->waitingLabel, TB::kWaitingText);
}

extern "C" void Skarrow_TournamentStatusBanner_ShowRunning(TB::Banner* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentStatusBanner_ShowRunning);
    TB::g_AnchorClass = QORV_CLASS("Skarrow.UIAnchor");
    TB::Common(NullCheck(self), TB::kRunning);
    // The note's text is not set here because FormatEndTime picks it from the time left, by way of
    // PlaceRunningTime.
    TB::Show(self->noteLabel, true);
    TB::Pivot(self->noteLabel, TB::kPivotRight);
    // The time label is then anchored to this note, so a change of this offset moves both.
    TB::Anchor(self->noteLabel, self->anchorWidget, TB::kSideRight, -7.0f, -1.0f);
    TB::PlaceRunningTime(self);
}

extern "C" void Skarrow_TournamentStatusBanner_ShowPending(TB::Banner* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentStatusBanner_ShowPending);
    TB::g_AnchorClass = QORV_CLASS("Skarrow.UIAnchor");
    TB::Common(NullCheck(self), TB::kPending);
    TB::Show(self->noteLabel, true);
    TB::SetTextId(self->noteLabel, TB::kPendingText);
    TB::Pivot(self->noteLabel, TB::kPivotRight);
    TB::Anchor(self->noteLabel, self->anchorWidget, TB::kSideRight, -7.0f, -1.0f);
    // Pending has no countdown: just the note stays, at the same place as in the running look.
    TB::Show(self->timeLabel, false);
}

extern "C" void Skarrow_TournamentStatusBanner_ShowNext(TB::Banner* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentStatusBanner_ShowNext);
    TB::g_AnchorClass = QORV_CLASS("Skarrow.UIAnchor");
    TB::Common(NullCheck(self), TB::kNext);
    Skarrow_TournamentService_t* service = TB::Service();
    // Without a service the start is a default DateTime, which lies far in the past, so
    // FormatStartTime reports finished and the waiting look follows.
    const System_DateTime_t start = service != nullptr ? Skarrow_TournamentService_get_NextTournamentStart(service, nullptr)
                                                       : System_DateTime_t{};
    bool finished = false;
    QorvString* time = Skarrow_TournamentStatusBanner_FormatStartTime(self, start, &finished, nullptr);
    TB::Show(self->timeLabel, true);
    TB::SetText(self->timeLabel, time);
    TB::Pivot(self->timeLabel, TB::kPivotLeft);
    // The time starts 68 pixels left of the container's right side and the note below ends at 74,
    // which leaves a 6 pixel gap between them.
    TB::Anchor(self->timeLabel, self->anchorWidget, TB::kSideRight, -68.0f, -1.0f);
    if (!Alive(self))
        return;
    // With the default of 100 hours, a start 101 hours away ends in the waiting look, which hides
    // the time label shown just above.
    if (finished || TB::TicksUntil(start) > int64_t(self->nextStartHours) * TB::kTicksPerHour)
    {
        Skarrow_TournamentStatusBanner_ShowWaiting(self, nullptr);
        return;
    }
    TB::Show(self->noteLabel, true);
    TB::SetTextId(self->noteLabel, TB::kNextText);
    TB::Pivot(self->noteLabel, TB::kPivotRight);
    TB::Anchor(self->noteLabel, self->anchorWidget, TB::kSideRight, -74.0f, -1.0f);
}

// Picks the look from the service's current tournament. With none it logs an error and leaves the
// tournament and look as they were.
extern "C" void Skarrow_TournamentStatusBanner_Refresh(TB::Banner* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_TournamentService_t* service = TB::Service();
    Skarrow_Tournament_t* current =
        service != nullptr ? Skarrow_TournamentService_get_CurrentTournament(service, nullptr) : nullptr;
    if (current == nullptr)
    {
        GAME_LOG_ERROR(TB::NewText(TB::kNoTournamentText), self);
        return;
    }
    // Has to be stored before a Show method runs, as Common and PlaceRunningTime read it from the
    // banner.
    self->tournament = current;
    if (TB::TicksUntil(Skarrow_Tournament_get_EndTime(current, nullptr)) < 0)
    {
        // Pending needs both results that are not ready and a player score of at least 1;
        // otherwise the next start is shown. The service is not null here, since current came from
        // it.
        if (!Skarrow_Tournament_get_ResultsReady(current, nullptr) &&
            Skarrow_TournamentService_get_PlayerScore(service, nullptr) >= 1)
            Skarrow_TournamentStatusBanner_ShowPending(self, nullptr);
        else
            Skarrow_TournamentStatusBanner_ShowNext(self, nullptr);
        return;
    }
    // A tournament can be flagged as ended before its end time, and then the next start is shown
    // too.
    if (Skarrow_Tournament_get_HasEnded(current, nullptr))
        Skarrow_TournamentStatusBanner_ShowNext(self, nullptr);
    else
        Skarrow_TournamentStatusBanner_ShowRunning(self, nullptr);
}

extern "C" void Skarrow_TournamentStatusBanner_Update(TB::Banner* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentStatusBanner_Update);
    TB::g_AnchorClass = QORV_CLASS("Skarrow.UIAnchor");
    // Nothing is updated until Refresh has stored a tournament.
    if (NullCheck(self)->tournament == nullptr)
        return;
    // Kept in a local so the end time check below uses the same tournament, even if a label's
    // handler makes the banner take another.
    Skarrow_Tournament_t* tournament = self->tournament;
    switch (self->Mode)
    {
    case TB::kNext:
    {
        Skarrow_TournamentService_t* service = TB::Service();
        // Read again on every call, so a start that changes in the service shows up without a
        // Refresh.
        const System_DateTime_t start =
            service != nullptr ? Skarrow_TournamentService_get_NextTournamentStart(service, nullptr) : System_DateTime_t{};
        bool finished = false;
        QorvString* time = Skarrow_TournamentStatusBanner_FormatStartTime(self, start, &finished, nullptr);
        TB::SetText(self->timeLabel, time);
        if (!Alive(self))
            return;
        if (finished)
        {
            Skarrow_TournamentStatusBanner_ShowWaiting(self, nullptr);
            return;
        }
        // Undoes ShowWaiting when a start within range appears after the waiting look was shown.
        TB::Show(self->waitingLabel, false);
        TB::Show(self->timeLabel, true);
        TB::Show(self->noteLabel, true);
        return;
    }
    case TB::kPending:
        if (Skarrow_Tournament_get_ResultsReady(tournament, nullptr))
            Skarrow_TournamentResults_ProcessResults(nullptr);
        // Nothing of the banner is touched after the results are processed, because that call may
        // have destroyed it.
        return;
    case TB::kRunning:
    {
        TB::PlaceRunningTime(self);
        // At exactly zero ticks left the running look stays, matching the test in Refresh.
        if (!Alive(self) || TB::TicksUntil(Skarrow_Tournament_get_EndTime(tournament, nullptr)) >= 0)
            return;
        Skarrow_TournamentService_t* service = TB::Service();
        // A missing service counts as no score. Results that are already ready still go through
        // pending, where the next Update processes them.
        if (service == nullptr || Skarrow_TournamentService_get_PlayerScore(service, nullptr) < 1)
            Skarrow_TournamentStatusBanner_ShowNext(self, nullptr);
        else
            Skarrow_TournamentStatusBanner_ShowPending(self, nullptr);
        return;
    }
    default:
        GAME_LOG_ERROR(TB::NewText(TB::kBadModeText + std::to_string(self->Mode)), self);
    }
}
