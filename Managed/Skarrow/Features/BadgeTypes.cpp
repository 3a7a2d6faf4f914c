// The eleven badge types (Badges.decl): what each counts for its goal tier, which profile
// notifications make it count again, and its saved state text "current,status,goal,goal
// status,date" with the parts of its own (the streak baseline of type 2; the counter baselines
// "index#value%index#value" and whether they were captured of type 1). Also
// GameUtils.ParseDateTime. Main thread only.
#include "mscorlib/DateTime.h"
#include "Managed/Skarrow/Framework/Toolbox.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Features/BadgeSteps.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Data/ProfileFields.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/Badge.h"
#include "Skarrow/BadgeChangedHandler.h"
#include "Skarrow/BadgeDefinition.h"
#include "Skarrow/BadgeRequirement.h"
#include "Skarrow/BadgeTier.h"
#include "Skarrow/BoardController.h"
#include "Skarrow/BoardRideBadge.h"
#include "Skarrow/BoardsOwnedBadge.h"
#include "Skarrow/Character.h"
#include "Skarrow/CharactersOwnedBadge.h"
#include "Skarrow/CoinBooster.h"
#include "Skarrow/CounterArray.h"
#include "Skarrow/CounterBadge.h"
#include "Skarrow/CounterChangedHandler.h"
#include "Skarrow/DailyStreakBadge.h"
#include "Skarrow/ExactCoinsBadge.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/GameUtils.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/KindedBadgeRequirement.h"
#include "Skarrow/LaneChangeStartedHandler.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/MissionsInRunBadge.h"
#include "Skarrow/OutfitsOwnedBadge.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ProfileCatalogue.h"
#include "Skarrow/RunResultsScreen.h"
#include "Skarrow/ScoreWithoutCoinsBadge.h"
#include "Skarrow/ScoreWithoutJumpsBadge.h"
#include "Skarrow/ScoreWithoutLaneChangeBadge.h"
#include "Skarrow/ScreenController.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "mscorlib/Action.h"
#include "Skarrow/BadgeTypes.usages.h"

using qorv::codegen::ArrayElement;
using qorv::codegen::ArrayLength;
using qorv::codegen::NullCheck;

namespace BadgeTypeSteps
{
namespace
{
using Badge = Skarrow_Badge_t;
using Requirement = Skarrow_BadgeRequirement_t;
using Kinded = Skarrow_KindedBadgeRequirement_t;
using Definition = Skarrow_BadgeDefinition_t;
using Handler = Skarrow_BadgeChangedHandler_t;
using BaselineMap = System_Collections_Generic_Dictionary_2_Int32_Int32_t;
using BaselineOps = qorv::corlib::DictionaryOps<BaselineMap, int32_t, int32_t>;
using IntList = System_Collections_Generic_List_1_Int32_t;
using IntListOps = qorv::corlib::ListOps<IntList, int32_t>;

// The number of CharacterId and BoardId members: the character catalogue's and the board list's ids.
constexpr int32_t kCharacterCount = 60;
// Board ids run from 0 to 23, and the owned-board count asks the profile about each of them. A
// board with a higher id is not counted until this bound grows with it.
constexpr int32_t kBoardCount = 24;

// Gives the base view of a badge, so that the shared Badge functions can take any of the types.
// The cast makes no conversion and no check: it holds only for a type whose layout begins with the
// Badge fields.
template <class T> Badge* AsBadge(T* badge)
{
    return reinterpret_cast<Badge*>(badge);
}

// The requirement test of nine types: the progress reaches the amount.
bool SharedMet(Badge* badge, Requirement* requirement)
{
    // The progress comes through the virtual call, so each type supplies its own count while the
    // test stays the same. A null requirement is not met. With an Amount of 10, a progress of 9
    // fails, and 10 or 12 passes.
    return requirement != nullptr && SkarrowBadges::RequirementProgress(badge, requirement) >= requirement->Amount;
}

// Null without tiers; else parts 1 to 5 and the extra parts.
QorvString* StateWith(Badge* badge, std::u16string_view extra)
{
    // The common text has a value and a status for both tiers, so with either one absent there is
    // nothing to write. The caller then gets null, not an empty string.
    if (badge->CurrentTier == nullptr || badge->GoalTier == nullptr)
        return nullptr;
    std::u16string text = SkarrowBadges::CommonStateText(badge);
    // The extra text brings its own leading comma: u",4" becomes part 6, while u"" leaves exactly
    // five parts. Without that comma the extra text would run into the date of part 5.
    text += extra;
    return SkarrowBadges::NewText(text);
}

// Treats a null string and one of length 0 alike, so the readers have a single case for a badge
// without saved state. White space alone is not empty here and goes on to the part count.
bool Empty(QorvString* text)
{
    return text == nullptr || text->length == 0;
}

// The readers of types 2 to 7 and 9 to 11: absent or empty text starts fresh; too few parts (for
// type 2 any count but 6), or numbers that are no decimals, log the message (with the text when
// `withText`) and start fresh. The parts when the text is usable, else none.
std::vector<std::u16string_view> ReadChecked(Badge* badge, QorvString* text, size_t parts, bool exact,
                                             std::u16string_view message, bool withText)
{
    // The empty result tells the caller that the badge has already been reset and nothing more is
    // to be read. It cannot be mistaken for good text, since the callers ask for at least five
    // parts.
    if (Empty(text))
    {
        Skarrow_Badge_ResetProgress(badge, nullptr);
        return {};
    }
    // The parts are views into the characters of the saved text, not copies. A caller may use them
    // only while that text exists, so a value to keep must be converted or copied first.
    std::vector<std::u16string_view> split = SkarrowBadges::Split(SkarrowBadges::View(text), u',');
    const bool countOk = exact ? split.size() == parts : split.size() >= parts;
    // The count is tested first, because ReadCommonParts needs parts 1 to 5; with a wrong count
    // the || stops before the call. As it stores nothing when it fails, the reset below never has
    // to undo a half-read state.
    if (!countOk || !SkarrowBadges::ReadCommonParts(badge, split))
    {
        SkarrowBadges::LogBadgeError(message, withText ? SkarrowBadges::View(text) : std::u16string_view());
        Skarrow_Badge_ResetProgress(badge, nullptr);
        return {};
    }
    return split;
}

// The readers of types 1 and 8: reset first; absent, empty or too short text stops silently.
std::vector<std::u16string_view> ReadQuiet(Badge* badge, QorvString* text, size_t parts)
{
    // The reset comes before any test, so the early returns below leave a fresh badge. With good
    // text the common parts then overwrite the fresh values.
    Skarrow_Badge_ResetProgress(badge, nullptr);
    if (Empty(text))
        return {};
    std::vector<std::u16string_view> split = SkarrowBadges::Split(SkarrowBadges::View(text), u',');
    if (split.size() < parts)
        return {};
    // Enough parts but an unreadable number is the one case that this reader logs, together with
    // the whole text. Shorter text counts as having no saved state.
    if (!SkarrowBadges::ReadCommonParts(badge, split))
    {
        SkarrowBadges::LogBadgeError(u"Badge: unreadable saved state ", SkarrowBadges::View(text));
        Skarrow_Badge_ResetProgress(badge, nullptr);
        return {};
    }
    return split;
}

// Compares with "true" in any letter case, since the writer puts "True". Setting bit 0x20 turns an
// ASCII capital into its small letter: 'T' is 0x54 and becomes 0x74. Text of another length, such
// as "1" or " true", is false.
bool IsTrue(std::u16string_view text)
{
    constexpr std::u16string_view kTrue = u"true";
    if (text.size() != kTrue.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if ((text[i] | 0x20) != kTrue[i])
            return false;
    return true;
}

// Asks for the profile on each call and keeps no pointer, so a badge reads and follows the profile
// that is current at that moment.
Skarrow_PlayerProfile_t* Profile()
{
    return Skarrow_PlayerProfile_get_Instance(nullptr);
}

// The counter badge's counted requirement, or null for a plain one.
Kinded* AsKinded(Requirement* requirement, QorvClass* kindedClass)
{
    // The class is passed in by the calling method, which looks it up. A requirement of another
    // class gives null, and the counter badge takes that as not met and without progress.
    return qorv::codegen::IsInst<Kinded>(requirement, kindedClass);
}

// Reads the counter from the profile at the time of the call. An index outside the array, or a
// profile without counters, reads as 0, so the callers need no bounds check of their own.
int32_t CounterValue(int32_t index)
{
    Skarrow_CounterArray_t* counters = Skarrow_PlayerProfile_get_Counters(Profile(), nullptr);
    if (counters == nullptr || index < 0 || index >= ArrayLength(counters->values))
        return 0;
    return ArrayElement<int32_t>(counters->values, index);
}

// Uses the same bounds as CounterValue but tells a counter that stands at 0 from one that does not
// exist. OnGoalStarted needs that difference, because it must not listen to an index outside the
// array.
bool IsCounter(int32_t index)
{
    Skarrow_CounterArray_t* counters = Skarrow_PlayerProfile_get_Counters(Profile(), nullptr);
    return counters != nullptr && index >= 0 && index < ArrayLength(counters->values);
}

// Calls visit(kinded requirement) for each counted requirement of the goal tier, in array order.
template <class Visit> void ForGoalCounters(Badge* badge, QorvClass* kindedClass, Visit&& visit)
{
    // Without a goal tier there is nothing to visit and the callers carry on as if it had no
    // counters. Requirements of another class are passed over, and a counter named by two
    // requirements is visited twice.
    if (badge->GoalTier == nullptr)
        return;
    QorvArray* requirements = badge->GoalTier->Requirements;
    for (int32_t i = 0; i < ArrayLength(requirements); ++i)
        if (Kinded* kinded = AsKinded(ArrayElement<Requirement*>(requirements, i), kindedClass))
            visit(kinded);
}

// The run score of the current run statistics; 0 without them.
int32_t RunScore(Skarrow_GameStats_t* stats)
{
    return stats != nullptr ? Skarrow_GameStats_get_Score(stats, nullptr) : 0;
}

// The score of the current run since the baseline. A baseline above the run's score was taken in
// an earlier run (a badge whose last tier is reached follows no run start that would clear it), so
// the whole run score counts.
int32_t ScoreSince(Skarrow_GameStats_t* stats, int32_t baseline)
{
    // A score of 1200 gives 900 with a baseline of 300 and 0 with a baseline of 1200. With a
    // baseline of 5000, which this run cannot have reached yet, it gives the full 1200 and not a
    // negative number.
    const int32_t score = RunScore(stats);
    return baseline <= score ? score - baseline : score;
}
} // namespace
} // namespace BadgeTypeSteps


// Returns the caller's default for a null text and for one that ParseDate refuses. The caller
// therefore cannot tell unreadable text from text that holds the default date itself.
extern "C" System_DateTime_t Skarrow_GameUtils_ParseDateTime(QorvString* text, System_DateTime_t defaultValue,
                                                             const QorvMethod*)
{
    System_DateTime_t date{};
    if (text == nullptr || !SkarrowProfile::ParseDate(SkarrowBadges::View(text), date))
        return defaultValue;
    return date;
}

// --- Type 1: profile counters ---------------------------------------------------------------------

extern "C" void Skarrow_CounterBadge_ctor(Skarrow_CounterBadge_t* self, BadgeTypeSteps::Definition* definition, QorvString* stateText,
                                          BadgeTypeSteps::Handler* changeHandler, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CounterBadge_ctor);
    // Both collections must exist before the base constructor gets the saved text: ParseStateText
    // writes to Baselines, and OnGoalStarted adds to ListenedCounters. Made afterwards, they would
    // be missing for those steps or would replace what had been read.
    NullCheck(self)->ListenedCounters =
        BadgeTypeSteps::IntListOps::New(QORV_CLASS("System.Collections.Generic.List<System.Int32>"), 0);
    self->Baselines =
        BadgeTypeSteps::BaselineOps::New(QORV_CLASS("System.Collections.Generic.Dictionary<System.Int32,System.Int32>"), 0, nullptr);
    Skarrow_Badge_ctor(BadgeTypeSteps::AsBadge(self), definition, stateText, changeHandler, nullptr);
    // Decided after the base constructor, because reading the saved text can set
    // BaselinesCaptured. If nothing has been captured and the definition has both flags,
    // GetBaseline gives 0 from here on: a counter at 130 counts as 130, whatever the map holds for
    // it.
    if (!self->BaselinesCaptured && NullCheck(definition)->CountsFromStart && definition->CountsPastProgress)
        self->IgnoreBaselines = true;
}

// Fetches the array anew on each call, so listeners are added to and removed from the array that
// the profile holds at that time.
extern "C" Skarrow_CounterArray_t* Skarrow_CounterBadge_GetCounters(const QorvMethod*)
{
    return Skarrow_PlayerProfile_get_Counters(BadgeTypeSteps::Profile(), nullptr);
}

// The method form of CounterValue, with the same rule that an index out of range reads as 0.
extern "C" int32_t Skarrow_CounterBadge_ReadCounter(int32_t index, const QorvMethod*)
{
    return BadgeTypeSteps::CounterValue(index);
}

// Gives the amount to take off a counter before it counts for the goal. Three cases give 0 and so
// let the whole counter count: no stored value for the index, a definition without
// CountsFromStart, and IgnoreBaselines. In the last two the stored value stays in the map and is
// still written to the state text.
extern "C" int32_t Skarrow_CounterBadge_GetBaseline(Skarrow_CounterBadge_t* self, int32_t index, const QorvMethod*)
{
    int32_t baseline = 0;
    if (!BadgeTypeSteps::BaselineOps::TryGetValue(NullCheck(self)->Baselines, index, &baseline))
        return 0;
    if (!NullCheck(self->definition)->CountsFromStart || self->IgnoreBaselines)
        return 0;
    return baseline;
}

extern "C" bool Skarrow_CounterBadge_IsRequirementMet(Skarrow_CounterBadge_t* self, BadgeTypeSteps::Requirement* requirement,
                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CounterBadge_IsRequirementMet);
    // The test does not go through SharedMet, because only a counted requirement names a counter.
    // One of another class is not met, whatever its Amount.
    BadgeTypeSteps::Kinded* kinded = BadgeTypeSteps::AsKinded(requirement, QORV_CLASS("Skarrow.KindedBadgeRequirement"));
    if (kinded == nullptr)
        return false;
    // The sum is made in 64 bits. An Amount of 2,000,000,000 on a baseline of 500,000,000 is
    // beyond the 32-bit range and would wrap to a negative number, which a counter at 0 would
    // already pass.
    return BadgeTypeSteps::CounterValue(kinded->Kind) >=
           int64_t(kinded->Amount) + Skarrow_CounterBadge_GetBaseline(self, kinded->Kind, nullptr);
}

extern "C" int32_t Skarrow_CounterBadge_GetRequirementProgress(Skarrow_CounterBadge_t* self,
                                                               BadgeTypeSteps::Requirement* requirement, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CounterBadge_GetRequirementProgress);
    BadgeTypeSteps::Kinded* kinded = BadgeTypeSteps::AsKinded(requirement, QORV_CLASS("Skarrow.KindedBadgeRequirement"));
    if (kinded == nullptr)
        return 0;
    // With the counter at 130 and a baseline of 100 the progress is 30. An Amount of 50 is then
    // met when the counter reaches 150, which agrees with IsRequirementMet.
    return BadgeTypeSteps::CounterValue(kinded->Kind) - Skarrow_CounterBadge_GetBaseline(self, kinded->Kind, nullptr);
}

// Takes the present counter values as the new starting point, so what was gained before the change
// does not count towards the new goal tier. Only counters of that tier are stored; the entries of
// other counters stay as they are and go on being saved.
extern "C" void Skarrow_CounterBadge_OnGoalTierChanged(Skarrow_CounterBadge_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CounterBadge_OnGoalTierChanged);
    BadgeTypeSteps::ForGoalCounters(BadgeTypeSteps::AsBadge(NullCheck(self)), QORV_CLASS("Skarrow.KindedBadgeRequirement"), [&](BadgeTypeSteps::Kinded* kinded)
                    { BadgeTypeSteps::BaselineOps::Set(self->Baselines, kinded->Kind, BadgeTypeSteps::CounterValue(kinded->Kind)); });
    // Set even when the goal tier has no counted requirement. The flag is saved with the state,
    // and when it is read back it keeps the constructor from switching to IgnoreBaselines.
    self->BaselinesCaptured = true;
}

// Listens to each counter of the goal tier, then counts at once. Counting lets a goal that the
// counters already meet be noticed without waiting for a change, and doing it last means that the
// handlers are in place for OnGoalReached to remove.
extern "C" void Skarrow_CounterBadge_OnGoalStarted(Skarrow_CounterBadge_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CounterBadge_OnGoalStarted);
    QorvClass* handlerClass = QORV_CLASS("Skarrow.CounterChangedHandler");
    const QorvMethod* onChanged = QORV_METHOD("Skarrow.CounterBadge::OnCounterChanged");
    BadgeTypeSteps::ForGoalCounters(BadgeTypeSteps::AsBadge(NullCheck(self)), QORV_CLASS("Skarrow.KindedBadgeRequirement"),
                    [&](BadgeTypeSteps::Kinded* kinded)
                    {
                        // The return leaves out this requirement only; the walk goes on with the
                        // next one. No listener is added for it, and the log names both the index
                        // and the badge so that the definition can be found.
                        if (!BadgeTypeSteps::IsCounter(kinded->Kind))
                        {
                            SkarrowBadges::LogBadgeError(
                                u"CounterBadge: no profile counter ",
                                SkarrowBadges::Decimal(kinded->Kind) + u" for badge " +
                                    SkarrowBadges::BadgeName(SkarrowBadges::BadgeIdOf(BadgeTypeSteps::AsBadge(self))));
                            return;
                        }
                        // OnGoalReached removes by this list and not by the goal tier, so it does
                        // not depend on what the tier holds by then. List and listeners must grow
                        // together: a listener without an entry here would stay after the goal is
                        // reached.
                        BadgeTypeSteps::IntListOps::Add(self->ListenedCounters, kinded->Kind);
                        auto* handler = qorv::codegen::New<Skarrow_CounterChangedHandler_t>(handlerClass);
                        Skarrow_CounterChangedHandler_ctor(handler, reinterpret_cast<QorvObject*>(self),
                                                           reinterpret_cast<intptr_t>(onChanged), nullptr);
                        Skarrow_CounterArray_AddListener(Skarrow_CounterBadge_GetCounters(nullptr), kinded->Kind,
                                                         handler, nullptr);
                    });
    Skarrow_Badge_Evaluate(BadgeTypeSteps::AsBadge(self), nullptr);
}

extern "C" void Skarrow_CounterBadge_OnGoalReached(Skarrow_CounterBadge_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CounterBadge_OnGoalReached);
    // One new handler can stand for all those added, since delegates compare by target and method
    // and not by reference. Both must be the same as in OnGoalStarted, or the removal finds
    // nothing.
    auto* handler = qorv::codegen::New<Skarrow_CounterChangedHandler_t>(QORV_CLASS("Skarrow.CounterChangedHandler"));
    Skarrow_CounterChangedHandler_ctor(handler, reinterpret_cast<QorvObject*>(NullCheck(self)),
                                       reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.CounterBadge::OnCounterChanged")),
                                       nullptr);
    Skarrow_CounterArray_t* counters = Skarrow_CounterBadge_GetCounters(nullptr);
    for (int32_t i = 0; i < BadgeTypeSteps::IntListOps::Count(self->ListenedCounters); ++i)
        Skarrow_CounterArray_RemoveListener(counters, BadgeTypeSteps::IntListOps::Get(self->ListenedCounters, i), handler, nullptr);
    // Setting the size is enough for a list of numbers, whose elements hold nothing to release.
    // Left as it was, the list would carry the counters of this goal over to the next one.
    self->ListenedCounters->_size = 0;
}

// First stops listening to the changed counter if its own requirement is met, then counts the
// whole badge again, because the goal can depend on other counters as well. The value passed with
// the event is not used; the counter is read from the profile.
extern "C" void Skarrow_CounterBadge_OnCounterChanged(Skarrow_CounterBadge_t* self, int32_t index, int32_t,
                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CounterBadge_OnCounterChanged);
    auto* handler = qorv::codegen::New<Skarrow_CounterChangedHandler_t>(QORV_CLASS("Skarrow.CounterChangedHandler"));
    Skarrow_CounterChangedHandler_ctor(handler, reinterpret_cast<QorvObject*>(NullCheck(self)),
                                       reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.CounterBadge::OnCounterChanged")),
                                       nullptr);
    BadgeTypeSteps::ForGoalCounters(BadgeTypeSteps::AsBadge(self), QORV_CLASS("Skarrow.KindedBadgeRequirement"),
                    [&](BadgeTypeSteps::Kinded* kinded)
                    {
                        // The same test as IsRequirementMet, with the same 64-bit sum: baseline
                        // 100 and Amount 50 end the listening once the counter is at 150. The
                        // index stays in ListenedCounters, so OnGoalReached asks for the removal
                        // again.
                        if (kinded->Kind == index &&
                            BadgeTypeSteps::CounterValue(index) >=
                                int64_t(kinded->Amount) + Skarrow_CounterBadge_GetBaseline(self, index, nullptr))
                            Skarrow_CounterArray_RemoveListener(Skarrow_CounterBadge_GetCounters(nullptr), index,
                                                                handler, nullptr);
                    });
    Skarrow_Badge_Evaluate(BadgeTypeSteps::AsBadge(self), nullptr);
}

extern "C" QorvString* Skarrow_CounterBadge_GetStateText(Skarrow_CounterBadge_t* self, const QorvMethod*)
{
    // Baselines of 120 for counter 3 and 45 for counter 7 give ",3#120%7#45,True". Without
    // baselines the text is ",,True": part 6 is empty but present, so the reader still finds the
    // flag in part 7.
    std::u16string extra = u",";
    bool first = true;
    BadgeTypeSteps::BaselineOps::ForEach(NullCheck(self)->Baselines,
                         [&](int32_t index, int32_t value)
                         {
                             if (!first)
                                 extra += u'%';
                             first = false;
                             extra += SkarrowBadges::Decimal(index);
                             extra += u'#';
                             extra += SkarrowBadges::Decimal(value);
                         });
    extra += self->BaselinesCaptured ? u",True" : u",False";
    return BadgeTypeSteps::StateWith(BadgeTypeSteps::AsBadge(self), extra);
}

extern "C" void Skarrow_CounterBadge_ParseStateText(Skarrow_CounterBadge_t* self, QorvString* text, const QorvMethod*)
{
    // Six parts are required because part 6 holds the baselines. The flag in part 7 may be absent,
    // and this method then leaves BaselinesCaptured alone. No parts means that ReadQuiet has left
    // the badge reset.
    const std::vector<std::u16string_view> parts = BadgeTypeSteps::ReadQuiet(BadgeTypeSteps::AsBadge(NullCheck(self)), text, 6);
    if (parts.empty())
        return;
    // An empty part 6 has no "#" in it, so it passes through the loop without storing a baseline.
    for (std::u16string_view entry : SkarrowBadges::Split(parts[5], u'%'))
    {
        const size_t hash = entry.find(u'#');
        int32_t index = 0, value = 0;
        // The writer never leaves an entry without "#" or with other than decimals; such an entry
        // is skipped.
        if (hash == std::u16string_view::npos || !SkarrowBadges::ReadInt(entry.substr(0, hash), index) ||
            !SkarrowBadges::ReadInt(entry.substr(hash + 1), value))
            continue;
        // Reached only when both numbers are readable, so a bad entry costs its own baseline and
        // not the rest. For an index that occurs twice the later value stands: "3#10%3#20" leaves
        // 20.
        BadgeTypeSteps::BaselineOps::Set(self->Baselines, index, value);
    }
    if (parts.size() >= 7)
        self->BaselinesCaptured = BadgeTypeSteps::IsTrue(parts[6]);
}

// --- Type 2: daily-word streak --------------------------------------------------------------------

extern "C" void Skarrow_DailyStreakBadge_ctor(Skarrow_DailyStreakBadge_t* self, BadgeTypeSteps::Definition* definition,
                                              QorvString* stateText, BadgeTypeSteps::Handler* changeHandler, const QorvMethod*)
{
    // The value -1 marks a baseline that is not known yet. It is set before the base constructor
    // gets the saved text; set afterwards, it would wipe out the baseline that ParseStateText had
    // read.
    NullCheck(self)->Baseline = -1;
    Skarrow_Badge_ctor(BadgeTypeSteps::AsBadge(self), definition, stateText, changeHandler, nullptr);
    // Fills in the baseline when none was read and lowers a saved one that the present streak no
    // longer reaches. It needs the outcome of the parsing, so it comes last.
    Skarrow_DailyStreakBadge_RefreshBaseline(self, nullptr);
}

// Reading the streak also stores whether today's word is completed, so each progress count brings
// CompletedToday up to date as a side effect.
extern "C" int32_t Skarrow_DailyStreakBadge_GetStreak(Skarrow_DailyStreakBadge_t* self, const QorvMethod*)
{
    bool completed = false;
    const int32_t streak = Skarrow_PlayerProfile_GetDailyWordStreak(BadgeTypeSteps::Profile(), &completed, nullptr);
    NullCheck(self)->CompletedToday = completed;
    return streak;
}

// Settles where the streak counts from. Without a baseline it takes the present streak, so earlier
// days do not count. A streak below the baseline has been broken, and the baseline goes down with
// it: a baseline of 5 stays with a streak of 8 and leaves a progress of 3, but with a streak of 2
// it becomes 2 and the progress 0.
extern "C" int32_t Skarrow_DailyStreakBadge_RefreshBaseline(Skarrow_DailyStreakBadge_t* self, const QorvMethod*)
{
    const int32_t streak = Skarrow_DailyStreakBadge_GetStreak(self, nullptr);
    if (self->Baseline == -1 || streak < self->Baseline)
        self->Baseline = streak;
    // A negative streak leads here, and so does a negative saved baseline other than -1. Such a
    // baseline would add to the progress when subtracted, so it becomes 0. Otherwise the result is
    // the streak itself, not the progress.
    if (self->Baseline < 0)
    {
        self->Baseline = 0;
        return 0;
    }
    return streak;
}

// The event carries no streak, so the badge counts again from the profile.
extern "C" void Skarrow_DailyStreakBadge_OnStreakChanged(Skarrow_DailyStreakBadge_t* self, const QorvMethod*)
{
    Skarrow_Badge_Evaluate(BadgeTypeSteps::AsBadge(self), nullptr);
}

extern "C" bool Skarrow_DailyStreakBadge_IsRequirementMet(Skarrow_DailyStreakBadge_t* self, BadgeTypeSteps::Requirement* requirement,
                                                          const QorvMethod*)
{
    return BadgeTypeSteps::SharedMet(BadgeTypeSteps::AsBadge(self), requirement);
}

extern "C" int32_t Skarrow_DailyStreakBadge_GetRequirementProgress(Skarrow_DailyStreakBadge_t* self, BadgeTypeSteps::Requirement*,
                                                                   const QorvMethod*)
{
    // A streak of 8 on a baseline of 5 gives 3. The requirement is not looked at: those of a tier
    // all measure the same streak and differ only in Amount.
    return Skarrow_DailyStreakBadge_GetStreak(self, nullptr) - self->Baseline;
}

extern "C" void Skarrow_DailyStreakBadge_OnGoalStarted(Skarrow_DailyStreakBadge_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DailyStreakBadge_OnGoalStarted);
    auto* handler = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(handler, reinterpret_cast<QorvObject*>(self),
                       reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.DailyStreakBadge::OnStreakChanged")), nullptr);
    // Each started goal adds one handler and OnGoalReached takes one off. The two must stay in
    // pairs, since a handler left over would make one completed word evaluate the badge twice.
    SkarrowEvents::Add(NullCheck(BadgeTypeSteps::Profile())->WordCompleted, handler);
    Skarrow_Badge_Evaluate(BadgeTypeSteps::AsBadge(self), nullptr);
}

extern "C" void Skarrow_DailyStreakBadge_OnGoalReached(Skarrow_DailyStreakBadge_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DailyStreakBadge_OnGoalReached);
    // Built again from the same target and method as in OnGoalStarted. The removal matches on
    // these two, so the badge keeps no handler in a field.
    auto* handler = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(handler, reinterpret_cast<QorvObject*>(self),
                       reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.DailyStreakBadge::OnStreakChanged")), nullptr);
    SkarrowEvents::Remove(NullCheck(BadgeTypeSteps::Profile())->WordCompleted, handler);
}

extern "C" QorvString* Skarrow_DailyStreakBadge_GetStateText(Skarrow_DailyStreakBadge_t* self, const QorvMethod*)
{
    // The baseline has to be saved because the profile cannot give it later, when the streak has
    // moved on. A baseline of 5 adds ",5" as part 6; the progress itself is not written as a part
    // of its own.
    return BadgeTypeSteps::StateWith(BadgeTypeSteps::AsBadge(NullCheck(self)), u"," + SkarrowBadges::Decimal(self->Baseline));
}

extern "C" void Skarrow_DailyStreakBadge_ParseStateText(Skarrow_DailyStreakBadge_t* self, QorvString* text,
                                                        const QorvMethod*)
{
    const std::u16string_view message = u"DailyStreakBadge: the saved state has not 6 parts";
    // The count must be exactly six, so text of five parts is refused as well as text of seven.
    // The log gets the message alone, without the saved text.
    const std::vector<std::u16string_view> parts = BadgeTypeSteps::ReadChecked(BadgeTypeSteps::AsBadge(NullCheck(self)), text, 6, true, message, false);
    if (parts.empty())
        return;
    int32_t baseline = 0;
    // Parts 1 to 5 are already stored at this point, so an unreadable baseline needs a reset of
    // its own. Without it the badge would join the saved tiers to a baseline that does not belong
    // to them.
    if (!SkarrowBadges::ReadInt(parts[5], baseline))
    {
        SkarrowBadges::LogBadgeError(message);
        Skarrow_Badge_ResetProgress(BadgeTypeSteps::AsBadge(self), nullptr);
        return;
    }
    self->Baseline = baseline;
}

// --- Types 3 to 5: owned characters, boards and outfits --------------------------------------------

extern "C" void Skarrow_CharactersOwnedBadge_ctor(Skarrow_CharactersOwnedBadge_t* self, BadgeTypeSteps::Definition* definition,
                                                  QorvString* stateText, BadgeTypeSteps::Handler* changeHandler, const QorvMethod*)
{
    // This type keeps no count of its own to set up, since it takes the number from the profile
    // whenever it is asked.
    Skarrow_Badge_ctor(BadgeTypeSteps::AsBadge(self), definition, stateText, changeHandler, nullptr);
}

// Asks the profile about each id from 0 to 59 on every call and stores no total. Characters
// unlocked before the goal started therefore count too, and the number cannot drift away from the
// profile.
extern "C" int32_t Skarrow_CharactersOwnedBadge_CountOwned(const QorvMethod*)
{
    Skarrow_PlayerProfile_t* profile = BadgeTypeSteps::Profile();
    int32_t owned = 0;
    for (int32_t character = 0; character < BadgeTypeSteps::kCharacterCount; ++character)
        owned += Skarrow_PlayerProfile_IsCharacterUnlocked(profile, character, nullptr) ? 1 : 0;
    return owned;
}

extern "C" void Skarrow_CharactersOwnedBadge_OnTokensChanged(Skarrow_CharactersOwnedBadge_t* self, int32_t character,
                                                             const QorvMethod*)
{
    // Only a change that unlocks the character can raise the count.
    if (!Skarrow_PlayerProfile_IsCharacterUnlocked(BadgeTypeSteps::Profile(), character, nullptr))
        return;
    Skarrow_Badge_Evaluate(BadgeTypeSteps::AsBadge(self), nullptr);
}

extern "C" bool Skarrow_CharactersOwnedBadge_IsRequirementMet(Skarrow_CharactersOwnedBadge_t* self,
                                                              BadgeTypeSteps::Requirement* requirement, const QorvMethod*)
{
    return BadgeTypeSteps::SharedMet(BadgeTypeSteps::AsBadge(self), requirement);
}

extern "C" int32_t Skarrow_CharactersOwnedBadge_GetRequirementProgress(Skarrow_CharactersOwnedBadge_t*, BadgeTypeSteps::Requirement*,
                                                                       const QorvMethod*)
{
    // Neither the badge nor the requirement enters into the count. Two tiers with Amounts of 5 and
    // 10 both see 7 characters as a progress of 7, which meets the first and not the second.
    return Skarrow_CharactersOwnedBadge_CountOwned(nullptr);
}

extern "C" void Skarrow_CharactersOwnedBadge_OnGoalStarted(Skarrow_CharactersOwnedBadge_t* self,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharactersOwnedBadge_OnGoalStarted);
    auto* handler = qorv::codegen::New<System_Action_1_Int32_t>(QORV_CLASS("System.Action<System.Int32>"));
    System_Action_1_ctor_Int32(
        handler, reinterpret_cast<QorvObject*>(self),
        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.CharactersOwnedBadge::OnTokensChanged")), nullptr);
    // The handler takes the character id that TokensChanged passes, which OnTokensChanged needs
    // for its test. The count after it covers the characters owned before the goal began, for
    // which no further event would come.
    SkarrowEvents::Add(NullCheck(BadgeTypeSteps::Profile())->TokensChanged, handler);
    Skarrow_Badge_Evaluate(BadgeTypeSteps::AsBadge(self), nullptr);
}

extern "C" void Skarrow_CharactersOwnedBadge_OnGoalReached(Skarrow_CharactersOwnedBadge_t* self,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharactersOwnedBadge_OnGoalReached);
    auto* handler = qorv::codegen::New<System_Action_1_Int32_t>(QORV_CLASS("System.Action<System.Int32>"));
    System_Action_1_ctor_Int32(
        handler, reinterpret_cast<QorvObject*>(self),
        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.CharactersOwnedBadge::OnTokensChanged")), nullptr);
    // Event, target and method must be those of OnGoalStarted. If one differs, the handler stays
    // on the profile and the badge is evaluated on later token changes as well.
    SkarrowEvents::Remove(NullCheck(BadgeTypeSteps::Profile())->TokensChanged, handler);
}

extern "C" QorvString* Skarrow_CharactersOwnedBadge_GetStateText(Skarrow_CharactersOwnedBadge_t* self,
                                                                 const QorvMethod*)
{
    // The owned count is left out of the text because the profile can give it again after a load;
    // five parts are enough.
    return BadgeTypeSteps::StateWith(BadgeTypeSteps::AsBadge(NullCheck(self)), u"");
}

extern "C" void Skarrow_CharactersOwnedBadge_ParseStateText(Skarrow_CharactersOwnedBadge_t* self, QorvString* text,
                                                            const QorvMethod*)
{
    // Five parts are enough, and further ones are ignored. The result is not needed, as
    // ReadChecked has by then stored the common parts or reset the badge. Here the log shows the
    // saved text after the message.
    BadgeTypeSteps::ReadChecked(BadgeTypeSteps::AsBadge(NullCheck(self)), text, 5, false, u"CharactersOwnedBadge: unreadable saved state ", true);
}

extern "C" void Skarrow_BoardsOwnedBadge_ctor(Skarrow_BoardsOwnedBadge_t* self, BadgeTypeSteps::Definition* definition,
                                              QorvString* stateText, BadgeTypeSteps::Handler* changeHandler, const QorvMethod*)
{
    Skarrow_Badge_ctor(BadgeTypeSteps::AsBadge(self), definition, stateText, changeHandler, nullptr);
}

// Goes through the ids 0 to 23 and adds 1 for each unlocked board, so a board counts once. Like
// the character count it is taken anew on each call and includes what was unlocked before the
// goal.
extern "C" int32_t Skarrow_BoardsOwnedBadge_CountOwned(const QorvMethod*)
{
    Skarrow_PlayerProfile_t* profile = BadgeTypeSteps::Profile();
    int32_t owned = 0;
    for (int32_t board = 0; board < BadgeTypeSteps::kBoardCount; ++board)
        owned += Skarrow_PlayerProfile_IsBoardUnlocked(profile, board, nullptr) ? 1 : 0;
    return owned;
}

// The board id is not tested here, unlike in OnTokensChanged: the whole count is taken again on
// each call.
extern "C" void Skarrow_BoardsOwnedBadge_OnBoardUnlocked(Skarrow_BoardsOwnedBadge_t* self, int32_t, const QorvMethod*)
{
    Skarrow_Badge_Evaluate(BadgeTypeSteps::AsBadge(self), nullptr);
}

extern "C" bool Skarrow_BoardsOwnedBadge_IsRequirementMet(Skarrow_BoardsOwnedBadge_t* self, BadgeTypeSteps::Requirement* requirement,
                                                          const QorvMethod*)
{
    return BadgeTypeSteps::SharedMet(BadgeTypeSteps::AsBadge(self), requirement);
}

extern "C" int32_t Skarrow_BoardsOwnedBadge_GetRequirementProgress(Skarrow_BoardsOwnedBadge_t*, BadgeTypeSteps::Requirement*,
                                                                   const QorvMethod*)
{
    return Skarrow_BoardsOwnedBadge_CountOwned(nullptr);
}

extern "C" void Skarrow_BoardsOwnedBadge_OnGoalStarted(Skarrow_BoardsOwnedBadge_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardsOwnedBadge_OnGoalStarted);
    // The event passes a board id, so the handler is made from the delegate type for that argument
    // and not from the one the character badge uses for a plain number.
    auto* handler = qorv::codegen::New<System_Action_1_Skarrow_BoardId_t>(QORV_CLASS("System.Action<Skarrow.BoardId>"));
    System_Action_1_ctor_Skarrow_BoardId(
        handler, reinterpret_cast<QorvObject*>(self),
        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.BoardsOwnedBadge::OnBoardUnlocked")), nullptr);
    // Added ahead of the count, so that the handler is in place for OnGoalReached to remove. The
    // count itself finds goals that the boards owned so far already meet.
    SkarrowEvents::Add(NullCheck(BadgeTypeSteps::Profile())->BoardUnlocked, handler);
    Skarrow_Badge_Evaluate(BadgeTypeSteps::AsBadge(self), nullptr);
}

extern "C" void Skarrow_BoardsOwnedBadge_OnGoalReached(Skarrow_BoardsOwnedBadge_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardsOwnedBadge_OnGoalReached);
    auto* handler = qorv::codegen::New<System_Action_1_Skarrow_BoardId_t>(QORV_CLASS("System.Action<Skarrow.BoardId>"));
    System_Action_1_ctor_Skarrow_BoardId(
        handler, reinterpret_cast<QorvObject*>(self),
        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.BoardsOwnedBadge::OnBoardUnlocked")), nullptr);
    // Takes off the one handler that OnGoalStarted added; the next goal adds its own again.
    SkarrowEvents::Remove(NullCheck(BadgeTypeSteps::Profile())->BoardUnlocked, handler);
}

extern "C" QorvString* Skarrow_BoardsOwnedBadge_GetStateText(Skarrow_BoardsOwnedBadge_t* self, const QorvMethod*)
{
    // As with characters, the profile is the record of what is owned, so no sixth part is written.
    return BadgeTypeSteps::StateWith(BadgeTypeSteps::AsBadge(NullCheck(self)), u"");
}

extern "C" void Skarrow_BoardsOwnedBadge_ParseStateText(Skarrow_BoardsOwnedBadge_t* self, QorvString* text,
                                                        const QorvMethod*)
{
    // The result is dropped because this type has nothing to read beyond the common parts. Absent
    // text resets the badge without a log entry; text that cannot be read resets it with one.
    BadgeTypeSteps::ReadChecked(BadgeTypeSteps::AsBadge(NullCheck(self)), text, 5, false, u"BoardsOwnedBadge: unreadable saved state ", true);
}

extern "C" void Skarrow_OutfitsOwnedBadge_ctor(Skarrow_OutfitsOwnedBadge_t* self, BadgeTypeSteps::Definition* definition,
                                               QorvString* stateText, BadgeTypeSteps::Handler* changeHandler, const QorvMethod*)
{
    Skarrow_Badge_ctor(BadgeTypeSteps::AsBadge(self), definition, stateText, changeHandler, nullptr);
}

// Adds up the unlocked outfits over all characters, so the number can be above the character
// count: two characters with three unlocked outfits each give 6.
extern "C" int32_t Skarrow_OutfitsOwnedBadge_CountOwned(const QorvMethod*)
{
    Skarrow_PlayerProfile_t* profile = BadgeTypeSteps::Profile();
    QorvArray* outfits = Skarrow_ProfileCatalogue_get_CharacterOutfits(nullptr);
    int32_t owned = 0;
    // The walk has two bounds, the ids known here and the entries the catalogue holds. An array of
    // fewer than 60 entries ends it early and is not read past its end; a longer one is read only
    // up to id 59.
    for (int32_t character = 0; character < BadgeTypeSteps::kCharacterCount && character < ArrayLength(outfits); ++character)
    {
        const int32_t count = ArrayElement<int32_t>(outfits, character);
        // Outfits are numbered from 1 here: a character with a count of 3 is asked about 1, 2 and
        // 3, and a count of 0 adds nothing. Number 0 is not asked about, so it does not enter the
        // total.
        for (int32_t outfit = 1; outfit <= count; ++outfit)
            owned += Skarrow_PlayerProfile_IsOutfitUnlocked(profile, character, outfit, nullptr) ? 1 : 0;
    }
    return owned;
}

// Character and outfit are both left unused, because one unlock changes a total that is taken over
// all characters again anyway.
extern "C" void Skarrow_OutfitsOwnedBadge_OnOutfitUnlocked(Skarrow_OutfitsOwnedBadge_t* self, int32_t, int32_t,
                                                           const QorvMethod*)
{
    Skarrow_Badge_Evaluate(BadgeTypeSteps::AsBadge(self), nullptr);
}

extern "C" bool Skarrow_OutfitsOwnedBadge_IsRequirementMet(Skarrow_OutfitsOwnedBadge_t* self,
                                                           BadgeTypeSteps::Requirement* requirement, const QorvMethod*)
{
    return BadgeTypeSteps::SharedMet(BadgeTypeSteps::AsBadge(self), requirement);
}

extern "C" int32_t Skarrow_OutfitsOwnedBadge_GetRequirementProgress(Skarrow_OutfitsOwnedBadge_t*, BadgeTypeSteps::Requirement*,
                                                                    const QorvMethod*)
{
    return Skarrow_OutfitsOwnedBadge_CountOwned(nullptr);
}

extern "C" void Skarrow_OutfitsOwnedBadge_OnGoalStarted(Skarrow_OutfitsOwnedBadge_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OutfitsOwnedBadge_OnGoalStarted);
    // OutfitUnlocked passes two values, so the handler needs the two-argument delegate type.
    // Class, constructor and method signature have to agree on them.
    auto* handler = qorv::codegen::New<System_Action_2_Skarrow_CharacterId_Int32_t>(
        QORV_CLASS("System.Action<Skarrow.CharacterId,System.Int32>"));
    System_Action_2_ctor_Skarrow_CharacterId_Int32(
        handler, reinterpret_cast<QorvObject*>(self),
        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.OutfitsOwnedBadge::OnOutfitUnlocked")), nullptr);
    SkarrowEvents::Add(NullCheck(BadgeTypeSteps::Profile())->OutfitUnlocked, handler);
    Skarrow_Badge_Evaluate(BadgeTypeSteps::AsBadge(self), nullptr);
}

extern "C" void Skarrow_OutfitsOwnedBadge_OnGoalReached(Skarrow_OutfitsOwnedBadge_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OutfitsOwnedBadge_OnGoalReached);
    auto* handler = qorv::codegen::New<System_Action_2_Skarrow_CharacterId_Int32_t>(
        QORV_CLASS("System.Action<Skarrow.CharacterId,System.Int32>"));
    System_Action_2_ctor_Skarrow_CharacterId_Int32(
        handler, reinterpret_cast<QorvObject*>(self),
        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.OutfitsOwnedBadge::OnOutfitUnlocked")), nullptr);
    // The new delegate equals the added one by target and method. After this an unlock no longer
    // evaluates the badge until a further goal starts.
    SkarrowEvents::Remove(NullCheck(BadgeTypeSteps::Profile())->OutfitUnlocked, handler);
}

extern "C" QorvString* Skarrow_OutfitsOwnedBadge_GetStateText(Skarrow_OutfitsOwnedBadge_t* self, const QorvMethod*)
{
    return BadgeTypeSteps::StateWith(BadgeTypeSteps::AsBadge(NullCheck(self)), u"");
}

extern "C" void Skarrow_OutfitsOwnedBadge_ParseStateText(Skarrow_OutfitsOwnedBadge_t* self, QorvString* text,
                                                         const QorvMethod*)
{
    // Follows the same path as the other two owned types: at least five parts, the rest ignored,
    // and a reset with the text in the log when they cannot be read.
    BadgeTypeSteps::ReadChecked(BadgeTypeSteps::AsBadge(NullCheck(self)), text, 5, false, u"OutfitsOwnedBadge: unreadable saved state ", true);
}

// --- Types 6 to 11: values of the current run ------------------------------------------------------

namespace BadgeTypeSteps
{
namespace
{
// Shared by types 6, 7 and 9. Their readers pass withText as false, so the saved text is not
// logged. ReadChecked uses the same message when the parts are there but a number in them cannot
// be read.
constexpr std::u16string_view kRunError = u"Run badge: the saved state has fewer than 5 parts";
// Types 10 and 11 use this one in the same way.
constexpr std::u16string_view kScoreError = u"Score badge: the saved state has fewer than 5 parts";

// The run's score now (the run statistics made on first use).
int32_t Score()
{
    return Skarrow_GameStats_get_Score(Skarrow_GameStats_get_Instance(nullptr), nullptr);
}

// Makes a new delegate on each call. None is kept for a later removal, because an equal target and
// method are enough to find the one that was added.
System_Action_t* NewAction(QorvClass* actionClass, void* target, const QorvMethod* method)
{
    auto* handler = qorv::codegen::New<System_Action_t>(actionClass);
    System_Action_ctor(handler, reinterpret_cast<QorvObject*>(target), reinterpret_cast<intptr_t>(method), nullptr);
    return handler;
}

// The session's static RunStarted and RunReset; either handler may be null.
void FollowSession(bool add, System_Action_t* started, System_Action_t* reset)
{
    // A null handler leaves its event untouched. The exact-coins badge uses this, as it follows
    // run starts but not run resets.
    if (started != nullptr)
        add ? Skarrow_GameSession_add_RunStarted(started, nullptr) : Skarrow_GameSession_remove_RunStarted(started, nullptr);
    if (reset != nullptr)
        add ? Skarrow_GameSession_add_RunReset(reset, nullptr) : Skarrow_GameSession_remove_RunReset(reset, nullptr);
}

// What moves the baseline of a score type besides the session's run events.
enum class ScoreResets
{
    Coins,
    JumpsAndRolls,
    // The lane-change badge passes this because its own event is on the character and not on the
    // run statistics; it adds and removes that handler itself.
    None,
};

// The handlers of a score type (6, 10, 11), added or removed in one order: ScoreChanged, the
// baseline events of `resets`, RunStarted, RunReset.
void FollowScore(bool add, void* badge, QorvClass* actionClass, const QorvMethod* onScore, ScoreResets resets,
                 const QorvMethod* onBaselineEvent, const QorvMethod* onStarted, const QorvMethod* onReset)
{
    // Adding and removing share this body, so the two cannot name different events. A call with
    // add false still has to pass the same methods and the same resets as the call with true did,
    // or handlers stay behind.
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    System_Action_t* score = NewAction(actionClass, badge, onScore);
    add ? Skarrow_GameStats_add_ScoreChanged(stats, score, nullptr) : Skarrow_GameStats_remove_ScoreChanged(stats, score, nullptr);
    if (resets == ScoreResets::Coins)
    {
        System_Action_t* coins = NewAction(actionClass, badge, onBaselineEvent);
        add ? Skarrow_GameStats_add_CoinsChanged(stats, coins, nullptr) : Skarrow_GameStats_remove_CoinsChanged(stats, coins, nullptr);
    }
    else if (resets == ScoreResets::JumpsAndRolls)
    {
        // One method answers both events, so a jump and a roll move the baseline alike. Each event
        // still has a delegate of its own, and both have to be removed.
        System_Action_t* jumped = NewAction(actionClass, badge, onBaselineEvent);
        add ? Skarrow_GameStats_add_Jumped(stats, jumped, nullptr) : Skarrow_GameStats_remove_Jumped(stats, jumped, nullptr);
        System_Action_t* rolls = NewAction(actionClass, badge, onBaselineEvent);
        add ? Skarrow_GameStats_add_RollsChanged(stats, rolls, nullptr) : Skarrow_GameStats_remove_RollsChanged(stats, rolls, nullptr);
    }
    // These two follow the session and not the statistics object. The run start puts the baseline
    // back to 0, and the reset moves it to the score reached so far.
    FollowSession(add, NewAction(actionClass, badge, onStarted), NewAction(actionClass, badge, onReset));
}

} // namespace
} // namespace BadgeTypeSteps

// The steps a score-without badge shares with the other score-without badges: its baseline starts at
// zero and, on the event that breaks the run's streak (ResetEvent) or a run's reset, moves to the
// score so far; its state text carries no counters and reads with the error message ParseError.
#define SKARROW_SCORE_WITHOUT_BADGE(Badge, ResetEvent, ParseError)                                           \
    extern "C" void Skarrow_##Badge##_ctor(Skarrow_##Badge##_t* self,                                        \
                                           BadgeTypeSteps::Definition* definition, QorvString* stateText,    \
                                           BadgeTypeSteps::Handler* changeHandler, const QorvMethod*)        \
    {                                                                                                        \
        Skarrow_Badge_ctor(BadgeTypeSteps::AsBadge(self), definition, stateText, changeHandler, nullptr);    \
        self->Baseline = 0;                                                                                  \
    }                                                                                                        \
    extern "C" bool Skarrow_##Badge##_IsRequirementMet(                                                      \
        Skarrow_##Badge##_t* self, BadgeTypeSteps::Requirement* requirement, const QorvMethod*)              \
    {                                                                                                        \
        return BadgeTypeSteps::SharedMet(BadgeTypeSteps::AsBadge(self), requirement);                        \
    }                                                                                                        \
    extern "C" void Skarrow_##Badge##_OnScoreChanged(Skarrow_##Badge##_t* self, const QorvMethod*)           \
    {                                                                                                        \
        Skarrow_Badge_Evaluate(BadgeTypeSteps::AsBadge(NullCheck(self)), nullptr);                           \
    }                                                                                                        \
    extern "C" void Skarrow_##Badge##_##ResetEvent(Skarrow_##Badge##_t* self, const QorvMethod*)             \
    {                                                                                                        \
        NullCheck(self)->Baseline = BadgeTypeSteps::Score();                                                 \
    }                                                                                                        \
    extern "C" void Skarrow_##Badge##_OnRunStarted(Skarrow_##Badge##_t* self, const QorvMethod*)             \
    {                                                                                                        \
        NullCheck(self)->Baseline = 0;                                                                       \
    }                                                                                                        \
    extern "C" void Skarrow_##Badge##_OnRunReset(Skarrow_##Badge##_t* self, const QorvMethod*)               \
    {                                                                                                        \
        NullCheck(self)->Baseline = BadgeTypeSteps::Score();                                                 \
    }                                                                                                        \
    extern "C" QorvString* Skarrow_##Badge##_GetStateText(Skarrow_##Badge##_t* self, const QorvMethod*)      \
    {                                                                                                        \
        return BadgeTypeSteps::StateWith(BadgeTypeSteps::AsBadge(NullCheck(self)), u"");                     \
    }                                                                                                        \
    extern "C" void Skarrow_##Badge##_ParseStateText(Skarrow_##Badge##_t* self, QorvString* text,            \
                                                     const QorvMethod*)                                      \
    {                                                                                                        \
        BadgeTypeSteps::ReadChecked(BadgeTypeSteps::AsBadge(NullCheck(self)), text, 5, false,                \
                                    BadgeTypeSteps::ParseError, false);                                      \
    }

// Type 6 measures the score made since the coins last changed. A coin change at score 400 sets the
// baseline to 400, so at score 1000 the progress is 600; a score change evaluates the badge. The
// macro pastes OnCoinsChanged into a method name, which must match the name looked up in the two
// goal methods below. Those two and the progress are written out, because they differ between the
// score types. The baseline is not saved.
SKARROW_SCORE_WITHOUT_BADGE(ScoreWithoutCoinsBadge, OnCoinsChanged, kRunError)

extern "C" int32_t Skarrow_ScoreWithoutCoinsBadge_GetRequirementProgress(Skarrow_ScoreWithoutCoinsBadge_t* self,
                                                                         BadgeTypeSteps::Requirement*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScoreWithoutCoinsBadge_GetRequirementProgress);
    // Reads the static field and not the instance getter that Score uses, so asking for progress
    // does not create run statistics. A null there counts as score 0. The baseline rule of
    // ScoreSince keeps a value from an earlier run from spoiling this one.
    return BadgeTypeSteps::ScoreSince(Skarrow_GameStats_Statics(QORV_CLASS("Skarrow.GameStats"))->instance,
                                     NullCheck(self)->Baseline);
}

extern "C" void Skarrow_ScoreWithoutCoinsBadge_OnGoalStarted(Skarrow_ScoreWithoutCoinsBadge_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScoreWithoutCoinsBadge_OnGoalStarted);
    // The first argument selects adding. All handlers are on before the evaluation below, so a
    // goal that is met at once still leaves a complete set for OnGoalReached to take off.
    BadgeTypeSteps::FollowScore(true, NullCheck(self), QORV_CLASS("System.Action"),
                                QORV_METHOD("Skarrow.ScoreWithoutCoinsBadge::OnScoreChanged"),
                                BadgeTypeSteps::ScoreResets::Coins,
                                QORV_METHOD("Skarrow.ScoreWithoutCoinsBadge::OnCoinsChanged"),
                                QORV_METHOD("Skarrow.ScoreWithoutCoinsBadge::OnRunStarted"),
                                QORV_METHOD("Skarrow.ScoreWithoutCoinsBadge::OnRunReset"));
    Skarrow_Badge_Evaluate(BadgeTypeSteps::AsBadge(self), nullptr);
}

extern "C" void Skarrow_ScoreWithoutCoinsBadge_OnGoalReached(Skarrow_ScoreWithoutCoinsBadge_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScoreWithoutCoinsBadge_OnGoalReached);
    // Differs from the call in OnGoalStarted only in the first argument and has to stay that way.
    // From here until another goal starts, neither a coin nor a run start moves the baseline.
    BadgeTypeSteps::FollowScore(false, NullCheck(self), QORV_CLASS("System.Action"),
                                QORV_METHOD("Skarrow.ScoreWithoutCoinsBadge::OnScoreChanged"),
                                BadgeTypeSteps::ScoreResets::Coins,
                                QORV_METHOD("Skarrow.ScoreWithoutCoinsBadge::OnCoinsChanged"),
                                QORV_METHOD("Skarrow.ScoreWithoutCoinsBadge::OnRunStarted"),
                                QORV_METHOD("Skarrow.ScoreWithoutCoinsBadge::OnRunReset"));
}

extern "C" void Skarrow_MissionsInRunBadge_ctor(Skarrow_MissionsInRunBadge_t* self, BadgeTypeSteps::Definition* definition,
                                                QorvString* stateText, BadgeTypeSteps::Handler* changeHandler, const QorvMethod*)
{
    // The base constructor reads the saved text, which holds no mission count. Both numbers are
    // then set to 0, so a loaded badge starts without missions from a run that was under way when
    // the state was saved.
    Skarrow_Badge_ctor(BadgeTypeSteps::AsBadge(self), definition, stateText, changeHandler, nullptr);
    self->Count = 0;
    self->Baseline = 0;
}

extern "C" bool Skarrow_MissionsInRunBadge_IsRequirementMet(Skarrow_MissionsInRunBadge_t* self,
                                                            BadgeTypeSteps::Requirement* requirement, const QorvMethod*)
{
    return BadgeTypeSteps::SharedMet(BadgeTypeSteps::AsBadge(self), requirement);
}

extern "C" int32_t Skarrow_MissionsInRunBadge_GetRequirementProgress(Skarrow_MissionsInRunBadge_t* self, BadgeTypeSteps::Requirement*,
                                                                     const QorvMethod*)
{
    // Count is the number completed since the run started and Baseline the number at its last
    // reset. With 4 completed and a baseline of 3 the progress is 1.
    return NullCheck(self)->Count - self->Baseline;
}

extern "C" void Skarrow_MissionsInRunBadge_OnGoalStarted(Skarrow_MissionsInRunBadge_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionsInRunBadge_OnGoalStarted);
    auto* completed = qorv::codegen::New<Skarrow_MissionManager_MessageHandler_t>(
        QORV_CLASS("Skarrow.MissionManager.MessageHandler"));
    Skarrow_MissionManager_MessageHandler_ctor(
        completed, reinterpret_cast<QorvObject*>(NullCheck(self)),
        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.MissionsInRunBadge::OnMissionCompleted")), nullptr);
    // The mission manager reports completions through its own delegate type, which carries a
    // string. That is why this handler is made here and not through NewAction.
    SkarrowEvents::Add(NullCheck(Skarrow_MissionManager_get_Instance(nullptr))->missionCompleted, completed);
    BadgeTypeSteps::FollowSession(
        true,
        BadgeTypeSteps::NewAction(QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.MissionsInRunBadge::OnRunStarted")),
        BadgeTypeSteps::NewAction(QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.MissionsInRunBadge::OnRunReset")));
    // Evaluated after all three handlers are on. Missions already in Count go on counting for a
    // new goal in the same run, as starting a goal does not clear them.
    Skarrow_Badge_Evaluate(BadgeTypeSteps::AsBadge(self), nullptr);
}

extern "C" void Skarrow_MissionsInRunBadge_OnGoalReached(Skarrow_MissionsInRunBadge_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionsInRunBadge_OnGoalReached);
    // The three handlers are removed in the order in which OnGoalStarted added them, each built
    // again from the same target and method. Once they are off, Count no longer rises.
    auto* completed = qorv::codegen::New<Skarrow_MissionManager_MessageHandler_t>(
        QORV_CLASS("Skarrow.MissionManager.MessageHandler"));
    Skarrow_MissionManager_MessageHandler_ctor(
        completed, reinterpret_cast<QorvObject*>(NullCheck(self)),
        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.MissionsInRunBadge::OnMissionCompleted")), nullptr);
    SkarrowEvents::Remove(NullCheck(Skarrow_MissionManager_get_Instance(nullptr))->missionCompleted, completed);
    BadgeTypeSteps::FollowSession(
        false,
        BadgeTypeSteps::NewAction(QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.MissionsInRunBadge::OnRunStarted")),
        BadgeTypeSteps::NewAction(QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.MissionsInRunBadge::OnRunReset")));
}

// Completions outside a run (the mission manager's run not active) do not count.
extern "C" void Skarrow_MissionsInRunBadge_OnMissionCompleted(Skarrow_MissionsInRunBadge_t* self, QorvString*,
                                                              const QorvMethod*)
{
    if (!Skarrow_MissionManager_get_IsRunActive(Skarrow_MissionManager_get_Instance(nullptr), nullptr))
        return;
    // The count has to rise before the evaluation, or the badge would see this mission only when
    // the next one is completed.
    ++NullCheck(self)->Count;
    Skarrow_Badge_Evaluate(BadgeTypeSteps::AsBadge(self), nullptr);
}

// A new run drops both numbers together. Clearing Count alone would leave the old baseline to be
// subtracted and make the progress negative.
extern "C" void Skarrow_MissionsInRunBadge_OnRunStarted(Skarrow_MissionsInRunBadge_t* self, const QorvMethod*)
{
    NullCheck(self)->Count = 0;
    self->Baseline = 0;
}

extern "C" void Skarrow_MissionsInRunBadge_OnRunReset(Skarrow_MissionsInRunBadge_t* self, const QorvMethod*)
{
    // Moves the baseline up and does not clear the count. After 3 missions a reset sets it to 3
    // and the progress to 0; the next mission makes it 4 - 3 = 1.
    NullCheck(self)->Baseline = self->Count;
}

extern "C" QorvString* Skarrow_MissionsInRunBadge_GetStateText(Skarrow_MissionsInRunBadge_t* self, const QorvMethod*)
{
    // The missions of the present run are not written, so they are gone after a load; the five
    // common parts hold the tiers reached.
    return BadgeTypeSteps::StateWith(BadgeTypeSteps::AsBadge(NullCheck(self)), u"");
}

extern "C" void Skarrow_MissionsInRunBadge_ParseStateText(Skarrow_MissionsInRunBadge_t* self, QorvString* text,
                                                          const QorvMethod*)
{
    BadgeTypeSteps::ReadChecked(BadgeTypeSteps::AsBadge(NullCheck(self)), text, 5, false, BadgeTypeSteps::kRunError, false);
}

extern "C" void Skarrow_BoardRideBadge_ctor(Skarrow_BoardRideBadge_t* self, BadgeTypeSteps::Definition* definition,
                                            QorvString* stateText, BadgeTypeSteps::Handler* changeHandler, const QorvMethod*)
{
    // The ride time is kept by the board controller, so the badge has no field to prepare.
    Skarrow_Badge_ctor(BadgeTypeSteps::AsBadge(self), definition, stateText, changeHandler, nullptr);
}

extern "C" bool Skarrow_BoardRideBadge_IsRequirementMet(Skarrow_BoardRideBadge_t* self, BadgeTypeSteps::Requirement* requirement,
                                                        const QorvMethod*)
{
    return BadgeTypeSteps::SharedMet(BadgeTypeSteps::AsBadge(self), requirement);
}

// Gives whole minutes, so an Amount of this type counts minutes and not seconds.
extern "C" int32_t Skarrow_BoardRideBadge_GetRideMinutes(const QorvMethod*)
{
    Skarrow_BoardController_t* controller = Skarrow_BoardController_get_Instance(nullptr);
    // A controller whose engine object is gone can still be referenced, so the test asks for more
    // than null. Without a live one there is no ride time to read.
    if (!SkarrowTools::Alive(controller))
        return 0;
    // A count of seconds beyond the 32-bit range (or not a number) is no ride time.
    const float seconds = controller->RideSeconds;
    // Written with ! so that a value that is not a number fails as well: each comparison with it
    // is false. The upper bound is the largest float below 2^31; converting a value beyond the int
    // range is undefined in C++.
    if (!(seconds >= 0.0f) || seconds >= 2147483520.0f)
        return 0;
    // The fraction is cut off twice: 179.9 seconds become 179 and then 2 minutes. The third minute
    // counts from 180 seconds on.
    return int32_t(seconds) / 60;
}

extern "C" int32_t Skarrow_BoardRideBadge_GetRequirementProgress(Skarrow_BoardRideBadge_t*, BadgeTypeSteps::Requirement*,
                                                                 const QorvMethod*)
{
    return Skarrow_BoardRideBadge_GetRideMinutes(nullptr);
}

extern "C" void Skarrow_BoardRideBadge_OnGoalStarted(Skarrow_BoardRideBadge_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardRideBadge_OnGoalStarted);
    System_Action_t* tick = BadgeTypeSteps::NewAction(QORV_CLASS("System.Action"), NullCheck(self),
                                                      QORV_METHOD("Skarrow.BoardRideBadge::OnRideTick"));
    // RideTick belongs to the class and not to one controller, so the badge can follow it before a
    // controller exists and does not have to follow each new one.
    SkarrowEvents::Add(Skarrow_BoardController_Statics(QORV_CLASS("Skarrow.BoardController"))->RideTick, tick);
    Skarrow_Badge_Evaluate(BadgeTypeSteps::AsBadge(self), nullptr);
}

extern "C" void Skarrow_BoardRideBadge_OnGoalReached(Skarrow_BoardRideBadge_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardRideBadge_OnGoalReached);
    System_Action_t* tick = BadgeTypeSteps::NewAction(QORV_CLASS("System.Action"), NullCheck(self),
                                                      QORV_METHOD("Skarrow.BoardRideBadge::OnRideTick"));
    // Removed from the same static event. A handler left there would go on evaluating the badge at
    // each tick.
    SkarrowEvents::Remove(Skarrow_BoardController_Statics(QORV_CLASS("Skarrow.BoardController"))->RideTick, tick);
}

extern "C" void Skarrow_BoardRideBadge_OnRideTick(Skarrow_BoardRideBadge_t* self, const QorvMethod*)
{
    // The tick carries no time, so the minutes are read from the controller again during the
    // evaluation.
    Skarrow_Badge_Evaluate(BadgeTypeSteps::AsBadge(NullCheck(self)), nullptr);
}

extern "C" QorvString* Skarrow_BoardRideBadge_GetStateText(Skarrow_BoardRideBadge_t* self, const QorvMethod*)
{
    return BadgeTypeSteps::StateWith(BadgeTypeSteps::AsBadge(NullCheck(self)), u"");
}

extern "C" void Skarrow_BoardRideBadge_ParseStateText(Skarrow_BoardRideBadge_t* self, QorvString* text,
                                                      const QorvMethod*)
{
    // The quiet reader resets first and says nothing about missing or short text; it logs only
    // unreadable numbers. The result is dropped, as there are no parts beyond the fifth.
    BadgeTypeSteps::ReadQuiet(BadgeTypeSteps::AsBadge(NullCheck(self)), text, 5);
}

extern "C" void Skarrow_ExactCoinsBadge_ctor(Skarrow_ExactCoinsBadge_t* self, BadgeTypeSteps::Definition* definition,
                                             QorvString* stateText, BadgeTypeSteps::Handler* changeHandler, const QorvMethod*)
{
    Skarrow_Badge_ctor(BadgeTypeSteps::AsBadge(self), definition, stateText, changeHandler, nullptr);
    // The coins of a run are not in the saved text, so a loaded badge counts from 0.
    self->Count = 0;
    self->Baseline = 0;
}

extern "C" bool Skarrow_ExactCoinsBadge_IsRequirementMet(Skarrow_ExactCoinsBadge_t* self, BadgeTypeSteps::Requirement* requirement,
                                                         const QorvMethod*)
{
    // The amount has to be hit exactly: with an Amount of 100, a total of 99 or 101 is not met.
    // SharedMet cannot serve here, since its >= would accept 101.
    return requirement != nullptr &&
           SkarrowBadges::RequirementProgress(BadgeTypeSteps::AsBadge(self), requirement) == requirement->Amount;
}

extern "C" int32_t Skarrow_ExactCoinsBadge_GetRequirementProgress(Skarrow_ExactCoinsBadge_t* self, BadgeTypeSteps::Requirement*,
                                                                  const QorvMethod*)
{
    return NullCheck(self)->Count - self->Baseline;
}

extern "C" void Skarrow_ExactCoinsBadge_OnGoalStarted(Skarrow_ExactCoinsBadge_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ExactCoinsBadge_OnGoalStarted);
    QorvClass* actionClass = QORV_CLASS("System.Action");
    // Collecting coins only adds to the count. It does not evaluate, because a total that passes
    // through the exact amount in the middle of a run must not meet the goal.
    Skarrow_GameStats_add_CoinsCollected(
        Skarrow_GameStats_get_Instance(nullptr),
        BadgeTypeSteps::NewAction(actionClass, NullCheck(self), QORV_METHOD("Skarrow.ExactCoinsBadge::OnCoinCollected")),
        nullptr);
    // The null leaves RunReset out, so a reset keeps the coins counted so far. Only a run start or
    // the main menu clears them.
    BadgeTypeSteps::FollowSession(
        true, BadgeTypeSteps::NewAction(actionClass, self, QORV_METHOD("Skarrow.ExactCoinsBadge::OnRunStarted")), nullptr);
    // The results screen is the point at which the run's total is judged; OnResultShown evaluates
    // the badge.
    SkarrowEvents::Add(Skarrow_RunResultsScreen_Statics(QORV_CLASS("Skarrow.RunResultsScreen"))->ResultsShown,
                       BadgeTypeSteps::NewAction(actionClass, self, QORV_METHOD("Skarrow.ExactCoinsBadge::OnResultShown")));
    auto* shown = qorv::codegen::New<System_Action_1_String_t>(QORV_CLASS("System.Action<System.String>"));
    System_Action_1_ctor_String(shown, reinterpret_cast<QorvObject*>(self),
                                reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.ExactCoinsBadge::OnScreenShown")), nullptr);
    // This event passes a screen name, so it needs the delegate type with a string argument. It
    // serves to clear the count, not to evaluate.
    Skarrow_ScreenController_add_ScreenShown(shown, nullptr);
    Skarrow_Badge_Evaluate(BadgeTypeSteps::AsBadge(self), nullptr);
}

extern "C" void Skarrow_ExactCoinsBadge_OnGoalReached(Skarrow_ExactCoinsBadge_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ExactCoinsBadge_OnGoalReached);
    QorvClass* actionClass = QORV_CLASS("System.Action");
    // Takes off all four handlers that OnGoalStarted added, RunReset being left out in both. If
    // the coin handler stayed, a later goal would add a second one and each pickup would count
    // twice.
    Skarrow_GameStats_remove_CoinsCollected(
        Skarrow_GameStats_get_Instance(nullptr),
        BadgeTypeSteps::NewAction(actionClass, NullCheck(self), QORV_METHOD("Skarrow.ExactCoinsBadge::OnCoinCollected")),
        nullptr);
    BadgeTypeSteps::FollowSession(
        false, BadgeTypeSteps::NewAction(actionClass, self, QORV_METHOD("Skarrow.ExactCoinsBadge::OnRunStarted")), nullptr);
    SkarrowEvents::Remove(Skarrow_RunResultsScreen_Statics(QORV_CLASS("Skarrow.RunResultsScreen"))->ResultsShown,
                          BadgeTypeSteps::NewAction(actionClass, self, QORV_METHOD("Skarrow.ExactCoinsBadge::OnResultShown")));
    auto* shown = qorv::codegen::New<System_Action_1_String_t>(QORV_CLASS("System.Action<System.String>"));
    System_Action_1_ctor_String(shown, reinterpret_cast<QorvObject*>(self),
                                reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.ExactCoinsBadge::OnScreenShown")), nullptr);
    Skarrow_ScreenController_remove_ScreenShown(shown, nullptr);
}

// One pickup's coins as the run adds them: 1, doubled with the profile's doubler and again while
// the coin booster runs.
extern "C" void Skarrow_ExactCoinsBadge_OnCoinCollected(Skarrow_ExactCoinsBadge_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ExactCoinsBadge_OnCoinCollected);
    // A pickup is worth 1 without either doubling, 2 with one and 4 with both. Both states are
    // read at the pickup, so a booster that starts during the run changes only the coins that
    // follow. With a step of 2 or 4 the total can jump over an exact amount.
    int32_t value = 1;
    if (Skarrow_PlayerProfile_get_HasDoubler(BadgeTypeSteps::Profile(), nullptr))
        value *= 2;
    if (Skarrow_CoinBooster_Statics(QORV_CLASS("Skarrow.CoinBooster"))->active)
        value *= 2;
    NullCheck(self)->Count += value;
}

// Starts the total anew. Without this the coins of two runs would add up and an exact amount could
// be met by their sum.
extern "C" void Skarrow_ExactCoinsBadge_OnRunStarted(Skarrow_ExactCoinsBadge_t* self, const QorvMethod*)
{
    NullCheck(self)->Count = 0;
    self->Baseline = 0;
}

extern "C" void Skarrow_ExactCoinsBadge_OnResultShown(Skarrow_ExactCoinsBadge_t* self, const QorvMethod*)
{
    // The run's coins are all in the count by now, so this evaluation compares the final total
    // with the amount.
    Skarrow_Badge_Evaluate(BadgeTypeSteps::AsBadge(NullCheck(self)), nullptr);
}

extern "C" void Skarrow_ExactCoinsBadge_OnScreenShown(Skarrow_ExactCoinsBadge_t* self, QorvString* name,
                                                      const QorvMethod*)
{
    // The screen is compared by its exact name, in this letter case; other screens and a null name
    // leave the count alone, so it is still there while the results are on show. Back at the main
    // menu the total is dropped, and a goal started there begins at 0.
    if (name == nullptr || qorv::codegen::StringView(name) != std::u16string_view(u"MainMenu"))
        return;
    NullCheck(self)->Count = 0;
    self->Baseline = 0;
}

extern "C" QorvString* Skarrow_ExactCoinsBadge_GetStateText(Skarrow_ExactCoinsBadge_t* self, const QorvMethod*)
{
    // The total is judged within one run, so it is not saved; the text stays at the five common
    // parts.
    return BadgeTypeSteps::StateWith(BadgeTypeSteps::AsBadge(NullCheck(self)), u"");
}

extern "C" void Skarrow_ExactCoinsBadge_ParseStateText(Skarrow_ExactCoinsBadge_t* self, QorvString* text,
                                                       const QorvMethod*)
{
    // Text with fewer than five parts or an unreadable number logs the shared run message and
    // resets the badge.
    BadgeTypeSteps::ReadChecked(BadgeTypeSteps::AsBadge(NullCheck(self)), text, 5, false, BadgeTypeSteps::kRunError, false);
}

// Type 10 measures the score made without a jump or a roll. Either one calls OnJumpOrRoll, which
// moves the baseline to the present score: after a jump at 250, a score of 600 is a progress of
// 350. The rest is as for type 6, with kScoreError as the message. This is the last use of the
// macro, and its name ends on the next line.
SKARROW_SCORE_WITHOUT_BADGE(ScoreWithoutJumpsBadge, OnJumpOrRoll, kScoreError)
#undef SKARROW_SCORE_WITHOUT_BADGE

extern "C" int32_t Skarrow_ScoreWithoutJumpsBadge_GetRequirementProgress(Skarrow_ScoreWithoutJumpsBadge_t* self,
                                                                         BadgeTypeSteps::Requirement*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScoreWithoutJumpsBadge_GetRequirementProgress);
    // The static field may be null when there are no run statistics yet, and the score then counts
    // as 0. The getter is not used, so reading progress has no side effect on the statistics.
    return BadgeTypeSteps::ScoreSince(Skarrow_GameStats_Statics(QORV_CLASS("Skarrow.GameStats"))->instance,
                                     NullCheck(self)->Baseline);
}

extern "C" void Skarrow_ScoreWithoutJumpsBadge_OnGoalStarted(Skarrow_ScoreWithoutJumpsBadge_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScoreWithoutJumpsBadge_OnGoalStarted);
    // JumpsAndRolls makes FollowScore add the baseline handler to two events, so this type has
    // five handlers in all, one more than the coin type.
    BadgeTypeSteps::FollowScore(true, NullCheck(self), QORV_CLASS("System.Action"),
                                QORV_METHOD("Skarrow.ScoreWithoutJumpsBadge::OnScoreChanged"),
                                BadgeTypeSteps::ScoreResets::JumpsAndRolls,
                                QORV_METHOD("Skarrow.ScoreWithoutJumpsBadge::OnJumpOrRoll"),
                                QORV_METHOD("Skarrow.ScoreWithoutJumpsBadge::OnRunStarted"),
                                QORV_METHOD("Skarrow.ScoreWithoutJumpsBadge::OnRunReset"));
    Skarrow_Badge_Evaluate(BadgeTypeSteps::AsBadge(self), nullptr);
}

extern "C" void Skarrow_ScoreWithoutJumpsBadge_OnGoalReached(Skarrow_ScoreWithoutJumpsBadge_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScoreWithoutJumpsBadge_OnGoalReached);
    // The same list of methods and the same resets value as in OnGoalStarted. With another resets
    // value the jump and roll handlers would stay and go on moving the baseline.
    BadgeTypeSteps::FollowScore(false, NullCheck(self), QORV_CLASS("System.Action"),
                                QORV_METHOD("Skarrow.ScoreWithoutJumpsBadge::OnScoreChanged"),
                                BadgeTypeSteps::ScoreResets::JumpsAndRolls,
                                QORV_METHOD("Skarrow.ScoreWithoutJumpsBadge::OnJumpOrRoll"),
                                QORV_METHOD("Skarrow.ScoreWithoutJumpsBadge::OnRunStarted"),
                                QORV_METHOD("Skarrow.ScoreWithoutJumpsBadge::OnRunReset"));
}

extern "C" void Skarrow_ScoreWithoutLaneChangeBadge_ctor(Skarrow_ScoreWithoutLaneChangeBadge_t* self,
                                                         BadgeTypeSteps::Definition* definition, QorvString* stateText,
                                                         BadgeTypeSteps::Handler* changeHandler, const QorvMethod*)
{
    // This type is written out and not made by the macro, because its run start and run reset also
    // move a handler on and off the character.
    Skarrow_Badge_ctor(BadgeTypeSteps::AsBadge(self), definition, stateText, changeHandler, nullptr);
    self->Baseline = 0;
}

extern "C" bool Skarrow_ScoreWithoutLaneChangeBadge_IsRequirementMet(Skarrow_ScoreWithoutLaneChangeBadge_t* self,
                                                                     BadgeTypeSteps::Requirement* requirement, const QorvMethod*)
{
    return BadgeTypeSteps::SharedMet(BadgeTypeSteps::AsBadge(self), requirement);
}

extern "C" int32_t Skarrow_ScoreWithoutLaneChangeBadge_GetRequirementProgress(
    Skarrow_ScoreWithoutLaneChangeBadge_t* self, BadgeTypeSteps::Requirement*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScoreWithoutLaneChangeBadge_GetRequirementProgress);
    // A lane change at score 700 sets the baseline to 700, so at 950 the progress is 250. Until
    // the first change the whole run score counts.
    return BadgeTypeSteps::ScoreSince(Skarrow_GameStats_Statics(QORV_CLASS("Skarrow.GameStats"))->instance,
                                     NullCheck(self)->Baseline);
}

extern "C" void Skarrow_ScoreWithoutLaneChangeBadge_OnGoalStarted(Skarrow_ScoreWithoutLaneChangeBadge_t* self,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScoreWithoutLaneChangeBadge_OnGoalStarted);
    // No baseline event is passed, only the score and the two session events. A goal that starts
    // during a run therefore does not attach the lane handler itself; OnRunStarted does that.
    BadgeTypeSteps::FollowScore(true, NullCheck(self), QORV_CLASS("System.Action"),
                                QORV_METHOD("Skarrow.ScoreWithoutLaneChangeBadge::OnScoreChanged"),
                                BadgeTypeSteps::ScoreResets::None, nullptr,
                                QORV_METHOD("Skarrow.ScoreWithoutLaneChangeBadge::OnRunStarted"),
                                QORV_METHOD("Skarrow.ScoreWithoutLaneChangeBadge::OnRunReset"));
    Skarrow_Badge_Evaluate(BadgeTypeSteps::AsBadge(self), nullptr);
}

// The lane handler stays until the next run reset, which the next tier's goal follows again; after
// the last tier no run reset is followed, so the lane handler goes at once.
extern "C" void Skarrow_ScoreWithoutLaneChangeBadge_OnGoalReached(Skarrow_ScoreWithoutLaneChangeBadge_t* self,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScoreWithoutLaneChangeBadge_OnGoalReached);
    // This also stops following RunReset, which is where the lane handler is normally removed. The
    // code below makes up for that when no further goal will follow it again.
    BadgeTypeSteps::FollowScore(false, NullCheck(self), QORV_CLASS("System.Action"),
                                QORV_METHOD("Skarrow.ScoreWithoutLaneChangeBadge::OnScoreChanged"),
                                BadgeTypeSteps::ScoreResets::None, nullptr,
                                QORV_METHOD("Skarrow.ScoreWithoutLaneChangeBadge::OnRunStarted"),
                                QORV_METHOD("Skarrow.ScoreWithoutLaneChangeBadge::OnRunReset"));
    Skarrow_Badge_t* badge = BadgeTypeSteps::AsBadge(self);
    bool nextTier = false;
    // Looks for any higher tier the definition has, passing over keys that it leaves out. From Key
    // 1 it tries 2 and 3; from Key 3, the last below kTierKeyCount, the loop does not run and
    // nextTier stays false. GoalTier must still be the tier just reached.
    for (int32_t key = NullCheck(badge->GoalTier)->Key + 1; key < SkarrowBadges::kTierKeyCount && !nextTier; ++key)
        nextTier = SkarrowBadges::FindTier(badge->definition, key) != nullptr;
    Skarrow_Character_t* character = self->TrackedCharacter;
    // With a further tier the lane handler is left in place on purpose, so lane changes go on
    // moving the baseline for the next goal in the same run. Without a live tracked character
    // there is nothing to take it off.
    if (nextTier || !SkarrowTools::Alive(character))
        return;
    auto* handler =
        qorv::codegen::New<Skarrow_LaneChangeStartedHandler_t>(QORV_CLASS("Skarrow.LaneChangeStartedHandler"));
    Skarrow_LaneChangeStartedHandler_ctor(
        handler, reinterpret_cast<QorvObject*>(self),
        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.ScoreWithoutLaneChangeBadge::OnLaneChanged")), nullptr);
    Skarrow_Character_remove_LaneChangeStarted(character, handler, nullptr);
    // Forgotten after the removal, so the badge does not hold on to a character that it no longer
    // follows.
    self->TrackedCharacter = nullptr;
}

extern "C" void Skarrow_ScoreWithoutLaneChangeBadge_OnScoreChanged(Skarrow_ScoreWithoutLaneChangeBadge_t* self,
                                                                   const QorvMethod*)
{
    Skarrow_Badge_Evaluate(BadgeTypeSteps::AsBadge(NullCheck(self)), nullptr);
}

// A character without a live engine object is not followed: the whole run score counts.
extern "C" void Skarrow_ScoreWithoutLaneChangeBadge_OnRunStarted(Skarrow_ScoreWithoutLaneChangeBadge_t* self,
                                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScoreWithoutLaneChangeBadge_OnRunStarted);
    Skarrow_Character_t* character = Skarrow_Character_get_Instance(nullptr);
    // The character is kept because the instance may be another one when the run is reset; the
    // handler has to come off the object it was added to.
    NullCheck(self)->TrackedCharacter = character;
    if (SkarrowTools::Alive(character))
    {
        auto* handler =
            qorv::codegen::New<Skarrow_LaneChangeStartedHandler_t>(QORV_CLASS("Skarrow.LaneChangeStartedHandler"));
        Skarrow_LaneChangeStartedHandler_ctor(
            handler, reinterpret_cast<QorvObject*>(self),
            reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.ScoreWithoutLaneChangeBadge::OnLaneChanged")), nullptr);
        // Added once for each run start and removed at the reset, or after the last tier. The
        // baseline below is 0, so the score counts from the start of the run until a lane change.
        Skarrow_Character_add_LaneChangeStarted(character, handler, nullptr);
    }
    self->Baseline = 0;
}

extern "C" void Skarrow_ScoreWithoutLaneChangeBadge_OnRunReset(Skarrow_ScoreWithoutLaneChangeBadge_t* self,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScoreWithoutLaneChangeBadge_OnRunReset);
    Skarrow_Character_t* character = NullCheck(self)->TrackedCharacter;
    // A character that has been destroyed since the run start is not touched; the baseline still
    // moves below.
    if (SkarrowTools::Alive(character))
    {
        auto* handler =
            qorv::codegen::New<Skarrow_LaneChangeStartedHandler_t>(QORV_CLASS("Skarrow.LaneChangeStartedHandler"));
        Skarrow_LaneChangeStartedHandler_ctor(
            handler, reinterpret_cast<QorvObject*>(self),
            reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.ScoreWithoutLaneChangeBadge::OnLaneChanged")), nullptr);
        Skarrow_Character_remove_LaneChangeStarted(character, handler, nullptr);
    }
    // The score so far stops counting, as after a lane change. With the handler off the character,
    // only the next run start sets up the lane changes again.
    self->Baseline = BadgeTypeSteps::Score();
}

extern "C" void Skarrow_ScoreWithoutLaneChangeBadge_OnLaneChanged(Skarrow_ScoreWithoutLaneChangeBadge_t* self, bool,
                                                                  const QorvMethod*)
{
    // The direction of the change is not used: either way the stretch without a lane change begins
    // again at the present score. Nothing is evaluated, since the progress has just become 0; the
    // next score change does that.
    NullCheck(self)->Baseline = BadgeTypeSteps::Score();
}

extern "C" QorvString* Skarrow_ScoreWithoutLaneChangeBadge_GetStateText(Skarrow_ScoreWithoutLaneChangeBadge_t* self,
                                                                        const QorvMethod*)
{
    // Baseline and tracked character belong to the present run and are not written; after a load
    // the constructor's 0 applies until a run event or lane change moves it.
    return BadgeTypeSteps::StateWith(BadgeTypeSteps::AsBadge(NullCheck(self)), u"");
}

extern "C" void Skarrow_ScoreWithoutLaneChangeBadge_ParseStateText(Skarrow_ScoreWithoutLaneChangeBadge_t* self,
                                                                   QorvString* text, const QorvMethod*)
{
    // Reads only the common parts and leaves the baseline alone. Unusable text logs the score
    // message without the text and resets the badge.
    BadgeTypeSteps::ReadChecked(BadgeTypeSteps::AsBadge(NullCheck(self)), text, 5, false, BadgeTypeSteps::kScoreError, false);
}
