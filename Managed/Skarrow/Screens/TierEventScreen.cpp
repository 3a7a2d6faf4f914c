// Skarrow.TierEventItem and Skarrow.TierEventScreen (TierEventScreen.decl).
#include <cmath>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/Clock.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TierEvent.h"
#include "Skarrow/TierEventItem.h"
#include "Skarrow/TierEventScreen.h"
#include "Skarrow/TierEventState.h"
#include "Skarrow/TierEventTier.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIProgressBar.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UIWidget.h"
#include "Runtime/Math/Quaternionf.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Quaternion.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/DateTime.h"
#include "mscorlib/TimeSpan.h"
#include "Skarrow/TierEventScreen.usages.h"

using qorv::codegen::ArrayElement;
using qorv::codegen::ArrayLength;
using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace
{
using TierItem = Skarrow_TierEventItem_t;
using TierScreen = Skarrow_TierEventScreen_t;

// Lays out up to four tier rows from the top down, draws one of them as the running tier and keeps
// its countdown going. Show refreshes the event, rewinds the layout cursor and calls Populate,
// which makes the rows once, picks currentRow and passes each row through SetupRow. Update then
// feeds the time left to that row, and Hide puts the rows back through ResetRow. currentRow ties
// these together: it has to be chosen before the first SetupRow and kept until the last ResetRow,
// because both compare their row with it.
constexpr int64_t kTierTicksPerSecond = 10000000;
// One day is 864,000,000,000 ticks, beyond 32 bits, so the tick arithmetic stays in int64_t.
constexpr int64_t kTierTicksPerDay = kTierTicksPerSecond * 86400;
// The running row's extra offsets of two of its elements.
constexpr float kTierTopY = 145.0f;
// With the spacing of 7, an ordinary row takes 80 units of the column.
constexpr float kTierRowHeight = 73.0f;
// 40 more than an ordinary row; with the spacing the running row takes 120, which pushes the rows
// below it further down.
constexpr float kTierCurrentRowHeight = 113.0f;
constexpr float kTierRowSpacing = 7.0f;
// Applied as a relative move, down in SetupRow and up again in ResetRow, so both have to use the
// same amount.
constexpr float kMovedElementShift = 7.0f;
constexpr float kReachedMarkShift = 5.0f;
// These two heights replace the ones the labels had in Awake while the event has three tiers.
constexpr int32_t kThreeTierBodyHeightA = 373;
constexpr int32_t kThreeTierBodyHeightB = 360;
constexpr float kThreeTierContainerOffset = -0.065f;

std::string TierUtf8(QorvString* text)
{
    // Works per UTF-16 unit: ASCII is kept and any other unit becomes one '?', so a surrogate pair
    // gives two. Null gives an empty string, which lets callers concatenate without a check.
    std::string out;
    if (text != nullptr)
        for (char16_t c : qorv::codegen::StringView(text))
            out += c < 0x80 ? char(c) : '?';
    return out;
}

// The text of the id, "" when the language lacks it.
std::string TierText(int32_t id)
{
    return TierUtf8(Skarrow_Strings_Get(id, nullptr));
}

// The text with "{0}" replaced by the value.
std::string TierFill(std::string text, const std::string& value)
{
    // Just the first placeholder is replaced; a text without one comes back unchanged, and the
    // value is then not shown. "{0} days" with "3" gives "3 days".
    const size_t at = text.find("{0}");
    if (at != std::string::npos)
        text.replace(at, 3, value);
    return text;
}

// Pads to at least two digits and cuts nothing off: 5 gives "05", 125 gives "125". The caller
// passes values that are not negative.
std::string TierTwoDigits(int64_t value)
{
    return (value < 10 ? "0" : "") + std::to_string(value);
}

// A label that is missing or destroyed is skipped, so a prefab may leave labels out.
void TierSetText(Skarrow_UILabel_t* label, const std::string& text)
{
    if (Alive(label))
        Skarrow_UILabel_set_text(label, qorv::codegen::NewString(text.c_str()), nullptr);
}

void TierSetActive(VexelEngine_GameObject_t* go, bool on)
{
    if (Alive(go))
        VexelEngine_GameObject_SetActive_Wrapper(go, on, nullptr);
}

void TierSetAll(QorvArray* objects, bool on)
{
    // The null test stands in the loop condition ahead of ArrayLength, so a missing array counts
    // as an empty one.
    for (int32_t i = 0; objects != nullptr && i < ArrayLength(objects); ++i)
        TierSetActive(ArrayElement<VexelEngine_GameObject_t*>(objects, i), on);
}

// Moves relative to the present position, so repeated calls add up; a move has to be undone by the
// opposite one.
void TierShift(VexelEngine_Transform_t* transform, float dy)
{
    if (!Alive(transform))
        return;
    Vector3f p = VexelEngine_Transform_get_localPosition(transform, nullptr);
    p.y += dy;
    VexelEngine_Transform_set_localPosition(transform, p, nullptr);
}

// Answers null for a missing or destroyed object; TierShift and Populate both test for that before
// they use the transform.
VexelEngine_Transform_t* TierTransformOf(VexelEngine_GameObject_t* go)
{
    return Alive(go) ? VexelEngine_GameObject_get_transform_Wrapper(go, nullptr) : nullptr;
}

// Progress is not capped at the goal: 12 of 10 reads "12/10".
std::string TierProgressText(int32_t progress, int32_t goal)
{
    return std::to_string(progress) + "/" + std::to_string(goal);
}
} // namespace

// --- TierEventItem ------------------------------------------------------------------------------------

extern "C" void Skarrow_TierEventItem_ctor(TierItem* self, const QorvMethod*)
{
    // No clamped countdown can equal -1, so the first update writes its text even at zero seconds.
    NullCheck(self)->lastShownSeconds = -1;
}

// Rewrites the label only when the whole second changes, which keeps a call on every frame from
// building new strings. 3,725 seconds left reads "01:02:05".
extern "C" void Skarrow_TierEventItem_UpdateCountdown(TierItem* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_UILabel_t* label = self->timeLabel;
    // While the label can't be seen nothing is written and lastShownSeconds stays as it was, so a
    // second that went by unseen is not taken for shown.
    if (!Alive(label) ||
        !VexelEngine_GameObject_get_activeInHierarchy_Wrapper(SkarrowUI::GameObjectOf(label), nullptr) ||
        !VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(label), nullptr))
        return;
    // Past the end the countdown stays at 00:00:00 instead of running into negative numbers.
    if (self->remaining._ticks < 0)
        self->remaining._ticks = 0;
    const int64_t whole = self->remaining._ticks / kTierTicksPerSecond;
    if (whole == self->lastShownSeconds)
        return;
    // Hours are not reduced by days; SetRemaining calls this for less than one day, so they reach
    // 23 at most.
    TierSetText(label, TierTwoDigits(whole / 3600) + ":" + TierTwoDigits((whole / 60) % 60) + ":" +
                           TierTwoDigits(whole % 60));
    TierSetText(self->timeCaptionLabel, TierText(959));
    self->lastShownSeconds = int32_t(whole);
}

// Chooses between day text and countdown. The division drops the fraction: 2.9 days shows the
// plural text with 2, exactly 24 hours shows the one-day text, and 23 hours 59 minutes goes to the
// countdown. A negative time also has days below 1 and ends there as zero.
extern "C" void Skarrow_TierEventItem_SetRemaining(TierItem* self, System_TimeSpan_t remaining, const QorvMethod*)
{
    NullCheck(self)->countdownActive = true;
    self->remaining = remaining;
    const int64_t days = remaining._ticks / kTierTicksPerDay;
    if (days < 1)
    {
        Skarrow_TierEventItem_UpdateCountdown(self, nullptr);
        return;
    }
    TierSetText(self->timeLabel, days == 1 ? TierText(960) : TierFill(TierText(961), std::to_string(days)));
    TierSetText(self->timeCaptionLabel, TierText(959));
}

extern "C" void Skarrow_TierEventItem_SetProgress(TierItem* self, int32_t progress, int32_t goal, const QorvMethod*)
{
    NullCheck(self);
    // A goal of 0 counts as a full bar and avoids the division; 3 of 4 gives 0.75. The ratio is
    // passed on uncapped.
    if (Alive(self->progressBar))
        Skarrow_UIProgressBar_set_value(self->progressBar, goal == 0 ? 1.0f : float(progress) / float(goal), nullptr);
    TierSetText(self->progressLabel, TierProgressText(progress, goal));
}

// Switches a row between its two looks: runningObjects and the progress bar go together,
// compactObjects are their opposite. The reached, missed and lock marks are set separately by
// SetupRow and ResetRow.
extern "C" void Skarrow_TierEventItem_ShowRunning(TierItem* self, bool running, const QorvMethod*)
{
    NullCheck(self);
    TierSetAll(self->runningObjects, running);
    TierSetAll(self->compactObjects, !running);
    if (Alive(self->progressBar))
        TierSetActive(SkarrowUI::GameObjectOf(self->progressBar), running);
}

// --- TierEventScreen ----------------------------------------------------------------------------------

extern "C" void Skarrow_TierEventScreen_ctor(TierScreen* self, const QorvMethod*)
{
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    self->layoutCursor = kTierTopY;
}

// Remembers the original heights before Populate can overwrite them with the three-tier values;
// the four-tier layout restores them from here. A missing label stores 0, which is not used while
// the label is missing.
extern "C" void Skarrow_TierEventScreen_Awake(TierScreen* self, const QorvMethod*)
{
    NullCheck(self);
    self->bodyHeightA = Alive(self->bodyLabelA) ? Skarrow_UIWidget_get_height(self->bodyLabelA, nullptr) : 0;
    self->bodyHeightB = Alive(self->bodyLabelB) ? Skarrow_UIWidget_get_height(self->bodyLabelB, nullptr) : 0;
}

extern "C" void Skarrow_TierEventScreen_Show(TierScreen* self, const QorvMethod*)
{
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    // The refresh comes before Populate, which reads the tiers, the current tier and their number
    // from the event.
    Skarrow_TierEvent_Refresh(nullptr);
    // SetupRow only moves the cursor down, so without this a second Show would place the rows
    // below the earlier ones.
    self->layoutCursor = kTierTopY;
    Skarrow_TierEventScreen_Populate(self, nullptr);
}

extern "C" void Skarrow_TierEventScreen_Hide(TierScreen* self, const QorvMethod*)
{
    Skarrow_UIScreen_Hide(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    TierItem* rows[4] = {self->row1, self->row2, self->row3, self->row4};
    for (TierItem* row : rows)
        if (row != nullptr)
            Skarrow_TierEventScreen_ResetRow(self, row, nullptr);
    // Cleared after the loop, since ResetRow undoes the taller layout only for the row that is
    // still current. Afterwards Update has no row to write to.
    self->currentRow = nullptr;
}

extern "C" void Skarrow_TierEventScreen_Update(TierScreen* self, const QorvMethod*)
{
    NullCheck(self);
    System_TimeSpan_t remaining{};
    remaining._ticks = self->endTime.ticks - Skarrow_Clock_get_Now(nullptr).ticks;
    // From one day upwards the day text SetupRow wrote is left alone. Below that the row gets the
    // time on every call, and UpdateCountdown drops repeats of the same second.
    if (remaining._ticks >= kTierTicksPerDay)
        return;
    if (Alive(self->currentRow))
        Skarrow_TierEventItem_SetRemaining(self->currentRow, remaining, nullptr);
}

namespace
{
// Answers null when the prefab could not be added; SetupRow then logs the row as missing and goes
// on without it.
TierItem* TierNewRow(TierScreen* self, QorvClass* itemClass)
{
    VexelEngine_GameObject_t* made = Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(
        self->rowContainer, self->rowPrefab, nullptr);
    if (!Alive(made))
        return nullptr;
    VexelEngine_GameObject_SetActive_Wrapper(made, true, nullptr);
    return SkarrowUI::ComponentOf<TierItem>(VexelEngine_GameObject_get_transform_Wrapper(made, nullptr), itemClass);
}
} // namespace

extern "C" void Skarrow_TierEventScreen_Populate(TierScreen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierEventScreen_Populate);
    NullCheck(self);
    TierSetText(self->headerLabel, TierText(721));
    TierSetText(self->subheaderLabel, TierText(722));
    const bool four = Skarrow_TierEvent_get_FourTiers(nullptr);
    // The rows are kept over Hide and reused, so a later Show fills the same objects again.
    if (!self->rowsCreated)
    {
        QorvClass* itemClass = QORV_CLASS("Skarrow.TierEventItem");
        self->row1 = TierNewRow(self, itemClass);
        self->row2 = TierNewRow(self, itemClass);
        self->row3 = TierNewRow(self, itemClass);
        if (four)
            self->row4 = TierNewRow(self, itemClass);
        self->rowsCreated = true;
    }
    const int32_t current = Skarrow_TierEvent_get_CurrentTier(nullptr);
    TierItem* rows[4] = {self->row1, self->row2, self->row3, self->row4};
    // Tiers count from 1, the array from 0: current tier 2 picks rows[1]. A number outside 1 to 4
    // leaves no running row, and all rows get the compact look.
    self->currentRow = current >= 1 && current <= 4 ? rows[current - 1] : nullptr;
    // The order matters, as each SetupRow call takes the next place down. With tier 2 running in a
    // four-tier event the rows land at y 145, 65, -55 and -135.
    for (int32_t number = 1; number <= 3; ++number)
        Skarrow_TierEventScreen_SetupRow(self, rows[number - 1], Skarrow_TierEvent_GetTier(number, nullptr), number,
                                         nullptr);
    VexelEngine_Transform_t* container = TierTransformOf(self->rowContainer);
    if (four)
    {
        Skarrow_TierEventScreen_SetupRow(self, rows[3], Skarrow_TierEvent_GetTier(4, nullptr), 4, nullptr);
        if (Alive(self->bodyLabelA))
            Skarrow_UIWidget_set_height(self->bodyLabelA, self->bodyHeightA, nullptr);
        if (Alive(self->bodyLabelB))
            Skarrow_UIWidget_set_height(self->bodyLabelB, self->bodyHeightB, nullptr);
        if (Alive(container))
            VexelEngine_Transform_set_localPosition(container, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    }
    else
    {
        if (Alive(self->bodyLabelA))
            Skarrow_UIWidget_set_height(self->bodyLabelA, kThreeTierBodyHeightA, nullptr);
        if (Alive(self->bodyLabelB))
            Skarrow_UIWidget_set_height(self->bodyLabelB, kThreeTierBodyHeightB, nullptr);
        if (Alive(container))
            VexelEngine_Transform_set_localPosition(container, Vector3f(0.0f, kThreeTierContainerOffset, 0.0f),
                                                    nullptr);
    }
    // With no tier running, the ended message still waits until the event has no progress left to
    // show.
    const bool ended = current == 0 && !Skarrow_TierEvent_get_HasProgressToShow(nullptr);
    if (ended)
    {
        TierSetText(self->endedLabelA, TierText(740));
        TierSetText(self->endedLabelB, TierText(741));
        if (Alive(self->endedMessage))
            VexelEngine_Transform_set_localPosition(self->endedMessage,
                                                    four ? Vector3f(0.0f, 0.0f, 0.0f) : Vector3f(0.0f, 87.0f, 0.0f),
                                                    nullptr);
    }
    // Set in both cases, so a message from an earlier Show disappears once the event is no longer
    // over.
    if (Alive(self->endedLabelA))
        TierSetActive(SkarrowUI::GameObjectOf(self->endedLabelA), ended);
    if (Alive(self->endedLabelB))
        TierSetActive(SkarrowUI::GameObjectOf(self->endedLabelB), ended);
}

extern "C" void Skarrow_TierEventScreen_SetupRow(TierScreen* self, TierItem* row, Skarrow_TierEventTier_t* tier, int32_t number,
                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierEventScreen_SetupRow);
    NullCheck(self);
    // Returns before the cursor moves, so the next row takes the place of the missing one and no
    // gap stays.
    if (!Alive(row) || tier == nullptr)
    {
        GAME_LOG_ERROR(QORV_STRING("TierEventScreen: a tier row or its tier is missing"), self);
        return;
    }
    const bool isCurrent = row == self->currentRow;
    VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(row);
    Vector3f p = VexelEngine_Transform_get_localPosition(transform, nullptr);
    p.y = self->layoutCursor;
    VexelEngine_Transform_set_localPosition(transform, p, nullptr);
    self->layoutCursor -= kTierRowSpacing +
                          (isCurrent ? kTierCurrentRowHeight : kTierRowHeight);
    TierSetText(row->titleLabel, TierText(tier->titleTextId));
    // Reaching the goal exactly counts, and a goal of 0 is reached from the start.
    const bool reached = tier->progress >= tier->goal;
    if (isCurrent)
    {
        if (Alive(row->background))
            Skarrow_UIWidget_set_height(row->background, int32_t(std::nearbyint(kTierCurrentRowHeight)),
                                        nullptr);
        // These two moves are relative, so every setup of the running row needs its ResetRow
        // before the next one; otherwise the elements would drift further down.
        TierShift(row->movedElement, -kMovedElementShift);
        TierShift(TierTransformOf(row->reachedMark), -kReachedMarkShift);
        Skarrow_TierEventItem_ShowRunning(row, true, nullptr);
        TierSetActive(row->reachedMark, reached);
        const std::string reward =
            tier->flagged && !reached ? TierText(966) : TierUtf8(tier->rewardText);
        TierSetText(row->rewardLabel, reward + " " + std::to_string(tier->rewardAmount));
        // Update counts down to this time, so it has to be the end of the running tier.
        self->endTime = tier->end;
        System_TimeSpan_t remaining{};
        remaining._ticks = tier->end.ticks - Skarrow_Clock_get_Now(nullptr).ticks;
        // Needed here as well as in Update, which writes nothing while a day or more is left.
        Skarrow_TierEventItem_SetRemaining(row, remaining, nullptr);
        Skarrow_TierEventItem_SetProgress(row, tier->progress, tier->goal, nullptr);
        return;
    }
    Skarrow_TierEventItem_ShowRunning(row, false, nullptr);
    switch (tier->state)
    {
    case Skarrow_TierEventState_Ended:
        // SetupRow only turns marks on for a row that isn't running; ResetRow has to turn them off
        // before the row shows another state.
        TierSetActive(reached ? row->reachedMark : row->missedMark, true);
        TierSetText(row->rewardLabel, TierUtf8(tier->rewardEndedText) + " " + std::to_string(tier->rewardAmount));
        // Written straight to the label, because the progress bar of a compact row is hidden and
        // needs no value.
        TierSetText(row->progressLabel, TierProgressText(tier->progress, tier->goal));
        break;
    case Skarrow_TierEventState_Upcoming:
        // A flagged tier gets no lock, and a different reward text below.
        if (!tier->flagged)
            TierSetActive(row->lockMark, true);
        TierSetText(row->rewardLabel, TierText(tier->flagged ? 967 : 738));
        TierSetText(row->progressLabel, TierFill(TierText(739), std::to_string(tier->goal)));
        break;
    default:
        break;
    }
}

extern "C" void Skarrow_TierEventScreen_ResetRow(TierScreen* self, TierItem* row, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierEventScreen_ResetRow);
    NullCheck(self);
    if (!Alive(row))
    {
        GAME_LOG_ERROR(QORV_STRING("TierEventScreen: a tier row is missing"), self);
        return;
    }
    Skarrow_TierEventItem_ShowRunning(row, false, nullptr);
    TierSetActive(row->reachedMark, false);
    TierSetActive(row->missedMark, false);
    TierSetActive(row->lockMark, false);
    // The rest undoes what SetupRow did to the running row alone; on another row the shifts would
    // move elements that had never been moved.
    if (row != self->currentRow)
        return;
    if (Alive(row->background))
        Skarrow_UIWidget_set_height(row->background, int32_t(std::nearbyint(kTierRowHeight)), nullptr);
    TierShift(row->movedElement, kMovedElementShift);
    TierShift(TierTransformOf(row->reachedMark), kReachedMarkShift);
}

// Places a transform by world position and then nudges it in its parent's space. The world
// position has to be set first: it determines the local position the offset is added to, and
// setting it afterwards would discard the offset. Rotation and scale are replaced, not combined
// with the old ones.
extern "C" void Skarrow_TierEventScreen_PlaceTransform(VexelEngine_Transform_t* transform, Vector3f worldPosition,
                                                       Vector3f offset, Vector3f eulerAngles, Vector3f scale,
                                                       const QorvMethod*)
{
    NullCheck(transform);
    VexelEngine_Transform_set_position(transform, worldPosition, nullptr);
    Vector3f local = VexelEngine_Transform_get_localPosition(transform, nullptr);
    local.x += offset.x;
    local.y += offset.y;
    local.z += offset.z;
    VexelEngine_Transform_set_localPosition(transform, local, nullptr);
    VexelEngine_Transform_set_localRotation(transform, VexelEngine_Quaternion_Euler_VexelEngine_Vector3(eulerAngles, nullptr),
                                            nullptr);
    VexelEngine_Transform_set_localScale(transform, scale, nullptr);
}
