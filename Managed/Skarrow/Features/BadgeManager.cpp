// The badge manager (BadgeManager in Badges.decl): one live badge per definition, in display
// order, made once from the profile's badge states and saved back on every change; the badge
// list's queries. Main thread only.
#include "mscorlib/DateTime.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Features/BadgeSteps.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/Badge.h"
#include "Skarrow/BadgeChangedHandler.h"
#include "Skarrow/BadgeDefinition.h"
#include "Skarrow/BadgeDefinitions.h"
#include "Skarrow/BadgeManager.h"
#include "Skarrow/BadgeRequirement.h"
#include "Skarrow/BadgeTier.h"
#include "Skarrow/BoardRideBadge.h"
#include "Skarrow/BoardsOwnedBadge.h"
#include "Skarrow/CharactersOwnedBadge.h"
#include "Skarrow/CounterBadge.h"
#include "Skarrow/DailyStreakBadge.h"
#include "Skarrow/ExactCoinsBadge.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/KindedBadgeRequirement.h"
#include "Skarrow/MissionsInRunBadge.h"
#include "Skarrow/OutfitsOwnedBadge.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ScoreWithoutCoinsBadge.h"
#include "Skarrow/ScoreWithoutJumpsBadge.h"
#include "Skarrow/ScoreWithoutLaneChangeBadge.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/SocialStatus.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/PlayerPrefs.h"
#include "Skarrow/BadgeManager.usages.h"

using qorv::codegen::ArrayElement;
using qorv::codegen::ArrayLength;
using qorv::codegen::NullCheck;

namespace BadgeManagerSteps
{
namespace
{
using Manager = Skarrow_BadgeManager_t;
using Badge = Skarrow_Badge_t;
using BadgeList = System_Collections_Generic_List_1_Skarrow_Badge_t;
using BadgeListOps = qorv::corlib::ListOps<BadgeList, Badge*>;
using StateMap = System_Collections_Generic_Dictionary_2_Skarrow_BadgeId_String_t;
using StateMapOps = qorv::corlib::DictionaryOps<StateMap, int32_t, QorvString*>;

// Takes a snapshot of the pointers, not of the badges. The loops walk it so that a call that
// changes the list cannot disturb them. A null list gives an empty snapshot, which spares most
// callers a test of their own.
std::vector<Badge*> Copy(BadgeList* list)
{
    std::vector<Badge*> badges;
    for (int32_t i = 0; list != nullptr && i < BadgeListOps::Count(list); ++i)
        badges.push_back(BadgeListOps::Get(list, i));
    return badges;
}

// Builds a separate managed list for a query result, so that a caller can change it without
// touching the manager's own list.
BadgeList* ListOf(QorvClass* listClass, const std::vector<Badge*>& badges)
{
    BadgeList* list = BadgeListOps::New(listClass, int32_t(badges.size()));
    for (Badge* badge : badges)
        BadgeListOps::Add(list, badge);
    return list;
}

// The new flag of the badge, read with its default 1.
bool IsNew(Badge* badge)
{
    return Skarrow_Badge_get_IsNew(badge, nullptr);
}

// Sorts with the comparison, keeping equal badges in list order.
template <class Compare> void Sort(std::vector<Badge*>& badges, Compare compare)
{
    // A comparison result below zero means that a goes first. Stability matters because badges
    // start in display order, and ties must stay in it.
    std::stable_sort(badges.begin(), badges.end(),
                     [&](Badge* a, Badge* b) { return compare(a, b, nullptr) < 0; });
}
} // namespace
} // namespace BadgeManagerSteps

// Leaves the badge list unmade; CreateBadges makes it when it finds none.
extern "C" void Skarrow_BadgeManager_ctor(BadgeManagerSteps::Manager*, const QorvMethod*) {}

// Makes the manager on first use but no badges yet. Those wait for EnsureCreated, so fetching the
// instance does not read the profile.
extern "C" BadgeManagerSteps::Manager* Skarrow_BadgeManager_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BadgeManager_get_Instance);
    auto* statics = Skarrow_BadgeManager_Statics(QORV_CLASS("Skarrow.BadgeManager"));
    if (statics->instance == nullptr)
    {
        auto* made = qorv::codegen::New<BadgeManagerSteps::Manager>(QORV_CLASS("Skarrow.BadgeManager"));
        Skarrow_BadgeManager_ctor(made, nullptr);
        statics->instance = made;
    }
    return statics->instance;
}

// Asks without making a manager, unlike get_Instance.
extern "C" bool Skarrow_BadgeManager_get_HasInstance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BadgeManager_get_HasInstance);
    return Skarrow_BadgeManager_Statics(QORV_CLASS("Skarrow.BadgeManager"))->instance != nullptr;
}

// Turns true at the start of CreateBadges, so it also reads true while the badges are still being
// built.
extern "C" bool Skarrow_BadgeManager_get_Created(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BadgeManager_get_Created);
    return Skarrow_BadgeManager_Statics(QORV_CLASS("Skarrow.BadgeManager"))->created;
}

// Drops the manager so that the next get_Instance starts afresh and the next query rebuilds the
// badges from the profile. References to the old manager or its badges held elsewhere are not
// updated.
extern "C" void Skarrow_BadgeManager_Replace(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BadgeManager_Replace);
    auto* statics = Skarrow_BadgeManager_Statics(QORV_CLASS("Skarrow.BadgeManager"));
    // The old badges stop listening, so that a counter change does not reach them any more.
    if (statics->instance != nullptr)
        for (BadgeManagerSteps::Badge* badge : BadgeManagerSteps::Copy(statics->instance->Badges))
            if (badge != nullptr && badge->GoalStatus == 1)
                Skarrow_Badge_NotifyGoalReached(badge, nullptr);
    // The instance and the flag must be cleared together. If created stayed true, EnsureCreated
    // would skip the build and the new manager would stay without a badge list.
    statics->instance = nullptr;
    statics->created = false;
}

// Queries call this first, so the badges are built when somebody first asks for them. The flag is
// static and belongs to the class, not to the manager passed in.
extern "C" void Skarrow_BadgeManager_EnsureCreated(BadgeManagerSteps::Manager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BadgeManager_EnsureCreated);
    if (!Skarrow_BadgeManager_Statics(QORV_CLASS("Skarrow.BadgeManager"))->created)
        Skarrow_BadgeManager_CreateBadges(self, nullptr);
}

// Reads the saved states, builds one badge per definition, then initializes them, settles the new
// flags and saves. Building and initializing are separate passes, because a save during Initialize
// writes the whole list and would otherwise leave out the badges not yet made.
extern "C" void Skarrow_BadgeManager_CreateBadges(BadgeManagerSteps::Manager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BadgeManager_CreateBadges);
    auto* statics = Skarrow_BadgeManager_Statics(QORV_CLASS("Skarrow.BadgeManager"));
    if (statics->created)
        return;
    // Set before the work begins, so that a query made from inside the build returns from
    // EnsureCreated at once instead of starting a second build.
    statics->created = true;
    NullCheck(self);
    BadgeManagerSteps::StateMap* states = Skarrow_BadgeManager_ParseStates(
        Skarrow_PlayerProfile_get_BadgeStates(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr), nullptr);
    // The list must exist before the first badge is made, as OnBadgeChanged takes a null list to
    // mean that there is nothing to save yet.
    if (self->Badges == nullptr)
        self->Badges = BadgeManagerSteps::BadgeListOps::New(
            QORV_CLASS("System.Collections.Generic.List<Skarrow.Badge>"), 27);
    // This order becomes the order of the badge list, and so of the saved text and of query
    // results that are not sorted.
    QorvArray* definitions = Skarrow_BadgeDefinitions_GetInDisplayOrder(nullptr);
    QorvClass* handlerClass = QORV_CLASS("Skarrow.BadgeChangedHandler");
    const QorvMethod* onChanged = QORV_METHOD("Skarrow.BadgeManager::OnBadgeChanged");
    for (int32_t i = 0; i < ArrayLength(definitions); ++i)
    {
        auto* definition = ArrayElement<Skarrow_BadgeDefinition_t*>(definitions, i);
        // Stays null when the profile has no entry for the badge, and the constructor is then
        // given null.
        QorvString* state = nullptr;
        BadgeManagerSteps::StateMapOps::TryGetValue(states, NullCheck(definition)->Id, &state);
        // Every badge gets its own handler object, but all of them lead to OnBadgeChanged on this
        // manager.
        auto* handler = qorv::codegen::New<Skarrow_BadgeChangedHandler_t>(handlerClass);
        Skarrow_BadgeChangedHandler_ctor(handler, reinterpret_cast<QorvObject*>(self),
                                         reinterpret_cast<intptr_t>(onChanged), nullptr);
        BadgeManagerSteps::Badge* badge = nullptr;
        // The type number comes from the badge's row in the definitions table: row 3 has type 3
        // and becomes a CharactersOwnedBadge. A new type needs both a row and a case here.
        switch (definition->Type)
        {
        // The rows with a counter and the two checklists have this type, so the requirements of
        // these badges carry a Kind.
        case 1:
        {
            auto* made = qorv::codegen::New<Skarrow_CounterBadge_t>(QORV_CLASS("Skarrow.CounterBadge"));
            Skarrow_CounterBadge_ctor(made, definition, state, handler, nullptr);
            badge = reinterpret_cast<BadgeManagerSteps::Badge*>(made);
            break;
        }
        // From here to type 11 the definitions hold one plain requirement per tier. It gives just
        // an amount, so the class chosen by the case is what tells these badges apart.
        case 2:
        {
            auto* made =
                qorv::codegen::New<Skarrow_DailyStreakBadge_t>(QORV_CLASS("Skarrow.DailyStreakBadge"));
            Skarrow_DailyStreakBadge_ctor(made, definition, state, handler, nullptr);
            badge = reinterpret_cast<BadgeManagerSteps::Badge*>(made);
            break;
        }
        case 3:
        {
            auto* made = qorv::codegen::New<Skarrow_CharactersOwnedBadge_t>(
                QORV_CLASS("Skarrow.CharactersOwnedBadge"));
            Skarrow_CharactersOwnedBadge_ctor(made, definition, state, handler, nullptr);
            badge = reinterpret_cast<BadgeManagerSteps::Badge*>(made);
            break;
        }
        case 4:
        {
            auto* made =
                qorv::codegen::New<Skarrow_BoardsOwnedBadge_t>(QORV_CLASS("Skarrow.BoardsOwnedBadge"));
            Skarrow_BoardsOwnedBadge_ctor(made, definition, state, handler, nullptr);
            badge = reinterpret_cast<BadgeManagerSteps::Badge*>(made);
            break;
        }
        case 5:
        {
            auto* made =
                qorv::codegen::New<Skarrow_OutfitsOwnedBadge_t>(QORV_CLASS("Skarrow.OutfitsOwnedBadge"));
            Skarrow_OutfitsOwnedBadge_ctor(made, definition, state, handler, nullptr);
            badge = reinterpret_cast<BadgeManagerSteps::Badge*>(made);
            break;
        }
        case 6:
        {
            auto* made = qorv::codegen::New<Skarrow_ScoreWithoutCoinsBadge_t>(
                QORV_CLASS("Skarrow.ScoreWithoutCoinsBadge"));
            Skarrow_ScoreWithoutCoinsBadge_ctor(made, definition, state, handler, nullptr);
            badge = reinterpret_cast<BadgeManagerSteps::Badge*>(made);
            break;
        }
        case 7:
        {
            auto* made =
                qorv::codegen::New<Skarrow_MissionsInRunBadge_t>(QORV_CLASS("Skarrow.MissionsInRunBadge"));
            Skarrow_MissionsInRunBadge_ctor(made, definition, state, handler, nullptr);
            badge = reinterpret_cast<BadgeManagerSteps::Badge*>(made);
            break;
        }
        case 8:
        {
            auto* made = qorv::codegen::New<Skarrow_BoardRideBadge_t>(QORV_CLASS("Skarrow.BoardRideBadge"));
            Skarrow_BoardRideBadge_ctor(made, definition, state, handler, nullptr);
            badge = reinterpret_cast<BadgeManagerSteps::Badge*>(made);
            break;
        }
        case 9:
        {
            auto* made = qorv::codegen::New<Skarrow_ExactCoinsBadge_t>(QORV_CLASS("Skarrow.ExactCoinsBadge"));
            Skarrow_ExactCoinsBadge_ctor(made, definition, state, handler, nullptr);
            badge = reinterpret_cast<BadgeManagerSteps::Badge*>(made);
            break;
        }
        case 10:
        {
            auto* made = qorv::codegen::New<Skarrow_ScoreWithoutJumpsBadge_t>(
                QORV_CLASS("Skarrow.ScoreWithoutJumpsBadge"));
            Skarrow_ScoreWithoutJumpsBadge_ctor(made, definition, state, handler, nullptr);
            badge = reinterpret_cast<BadgeManagerSteps::Badge*>(made);
            break;
        }
        case 11:
        {
            auto* made = qorv::codegen::New<Skarrow_ScoreWithoutLaneChangeBadge_t>(
                QORV_CLASS("Skarrow.ScoreWithoutLaneChangeBadge"));
            Skarrow_ScoreWithoutLaneChangeBadge_ctor(made, definition, state, handler, nullptr);
            badge = reinterpret_cast<BadgeManagerSteps::Badge*>(made);
            break;
        }
        // An unknown type leaves badge null, and the definition is passed over without an error.
        // The list can therefore be shorter than the definitions.
        default:
            break;
        }
        if (badge != nullptr)
            BadgeManagerSteps::BadgeListOps::Add(self->Badges, badge);
    }
    // Initialize can reach a tier, whose Changed saves through the manager: walk a copy.
    for (BadgeManagerSteps::Badge* badge : BadgeManagerSteps::Copy(self->Badges))
        Skarrow_Badge_Initialize(badge, nullptr);
    // Needs the complete list, since a single badge decides whether any flag is changed.
    Skarrow_BadgeManager_MigrateNewFlags(self, nullptr);
    // Writes the profile text once more even if no badge reported a change, so that it matches the
    // badges just built.
    Skarrow_BadgeManager_Save(self, nullptr);
}

// Reads text of the form name=state;name=state into a map from badge id to state. It is the
// counterpart of GetStatesText, and the two must agree on both separators.
extern "C" BadgeManagerSteps::StateMap* Skarrow_BadgeManager_ParseStates(QorvString* text,
                                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BadgeManager_ParseStates);
    BadgeManagerSteps::StateMap* states = BadgeManagerSteps::StateMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<Skarrow.BadgeId,System.String>"), 0, nullptr);
    // No text gives an empty map and not null, so CreateBadges can look up ids right away.
    if (text == nullptr || text->length == 0)
        return states;
    for (std::u16string_view entry : SkarrowBadges::Split(SkarrowBadges::View(text), u';'))
    {
        // The first equals sign ends the name, so a state may contain further ones. A semicolon
        // would split it. An entry without an equals sign is skipped.
        const size_t equals = entry.find(u'=');
        if (equals == std::u16string_view::npos)
            continue;
        // A name that matches no badge is dropped here. As Save writes just the live badges, such
        // an entry is gone from the profile after the next save.
        const int32_t id = SkarrowBadges::BadgeIdOf(entry.substr(0, equals));
        if (id < 0)
            continue;
        BadgeManagerSteps::StateMapOps::Set(states, id, SkarrowBadges::NewText(entry.substr(equals + 1)));
    }
    return states;
}

// Joins the states of all live badges in list order. Names are written instead of ids, so the
// saved text does not depend on the numbering.
extern "C" QorvString* Skarrow_BadgeManager_GetStatesText(BadgeManagerSteps::Manager* self, const QorvMethod*)
{
    std::u16string text;
    bool first = true;
    for (BadgeManagerSteps::Badge* badge : BadgeManagerSteps::Copy(NullCheck(self)->Badges))
    {
        QorvString* state = SkarrowBadges::StateText(badge);
        // A badge without a state is left out before the separator is added, so no empty entry
        // appears.
        if (state == nullptr)
            continue;
        if (!first)
            text += u';';
        // Cleared once an entry is really written. If the first badges have no state, the text
        // still starts without a semicolon.
        first = false;
        text += SkarrowBadges::BadgeName(SkarrowBadges::BadgeIdOf(badge));
        text += u'=';
        text += SkarrowBadges::View(state);
    }
    return SkarrowBadges::NewText(text);
}

// Rewrites the whole text, not one badge's entry. Without a badge list the text comes out empty
// and would replace the saved states, so callers must make sure that the list exists.
extern "C" void Skarrow_BadgeManager_Save(BadgeManagerSteps::Manager* self, const QorvMethod*)
{
    Skarrow_PlayerProfile_set_BadgeStates(Skarrow_PlayerProfile_get_Instance(nullptr),
                                          Skarrow_BadgeManager_GetStatesText(self, nullptr), nullptr);
}

// Which badge changed does not matter, because the save covers them all. The test for a list keeps
// an early change from wiping the stored states.
extern "C" void Skarrow_BadgeManager_OnBadgeChanged(BadgeManagerSteps::Manager* self,
                                                    BadgeManagerSteps::Badge*, const QorvMethod*)
{
    if (NullCheck(self)->Badges != nullptr)
        Skarrow_BadgeManager_Save(self, nullptr);
}

// Clears the new flags once, and only if every badge still reads as new. With 27 new badges all
// are cleared; with 26 new and one not, nothing changes.
extern "C" void Skarrow_BadgeManager_MigrateNewFlags(BadgeManagerSteps::Manager* self,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BadgeManager_MigrateNewFlags);
    QorvString* marker = QORV_STRING("BadgeNewFlagsMigrated");
    if (VexelEngine_PlayerPrefs_HasKey_Wrapper(marker, nullptr))
        return;
    // The marker is set before the badges are examined, so the early return below also counts as
    // done and the check does not run again later.
    VexelEngine_PlayerPrefs_SetInt(marker, 1, nullptr);
    const std::vector<BadgeManagerSteps::Badge*> badges = BadgeManagerSteps::Copy(NullCheck(self)->Badges);
    for (BadgeManagerSteps::Badge* badge : badges)
        if (!BadgeManagerSteps::IsNew(badge))
            return;
    for (BadgeManagerSteps::Badge* badge : badges)
        Skarrow_Badge_set_IsNew(badge, false, nullptr);
}

// A badge is hidden only when the restriction is on and its definition asks for it, as those of
// badges 2, 15, 18, 21 and 24 do. With the restriction off, the badge pointer is not read at all.
extern "C" bool Skarrow_BadgeManager_IsAvailable(BadgeManagerSteps::Badge* badge, const QorvMethod*)
{
    return !(Skarrow_AgeRestriction_get_IsRestricted(nullptr) &&
             NullCheck(NullCheck(badge)->definition)->HiddenUnderAgeRestriction);
}

// Returns a new list of the available badges that count as having this status. Statuses 2 and 3
// come latest first, the others in display order.
extern "C" BadgeManagerSteps::BadgeList*
Skarrow_BadgeManager_GetBadgesWithStatus(BadgeManagerSteps::Manager* self, int32_t status,
                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BadgeManager_GetBadgesWithStatus);
    Skarrow_BadgeManager_EnsureCreated(self, nullptr);
    std::vector<BadgeManagerSteps::Badge*> found;
    for (BadgeManagerSteps::Badge* badge : BadgeManagerSteps::Copy(self->Badges))
    {
        // A badge with showAsCompleted counts as status 2 whatever its own status is. With an own
        // status of 1 it is found under 2 and no longer under 1, so no badge answers to two
        // statuses.
        const bool matches = badge->showAsCompleted ? status == 2 : badge->status == status;
        if (matches && Skarrow_BadgeManager_IsAvailable(badge, nullptr))
            found.push_back(badge);
    }
    if (status == 2 || status == 3)
        BadgeManagerSteps::Sort(found, &Skarrow_BadgeManager_CompareByDate);
    return BadgeManagerSteps::ListOf(QORV_CLASS("System.Collections.Generic.List<Skarrow.Badge>"), found);
}

// Joins three groups: status 2, then status 1, then status 3. A badge matches just one status, so
// none appears twice.
extern "C" BadgeManagerSteps::BadgeList* Skarrow_BadgeManager_GetListEntries(BadgeManagerSteps::Manager* self,
                                                                             bool* hasReached,
                                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BadgeManager_GetListEntries);
    *NullCheck(hasReached) = false;
    std::vector<BadgeManagerSteps::Badge*> entries =
        BadgeManagerSteps::Copy(Skarrow_BadgeManager_GetBadgesWithStatus(self, 2, nullptr));
    // Tells the caller whether the list opens with badges of status 2. It was set to false first,
    // so the caller's old value does not survive.
    if (!entries.empty())
        *hasReached = true;
    std::vector<BadgeManagerSteps::Badge*> inProgress =
        BadgeManagerSteps::Copy(Skarrow_BadgeManager_GetBadgesWithStatus(self, 1, nullptr));
    // Only this group is sorted by progress; the other two keep the date order that the status
    // query gave them.
    BadgeManagerSteps::Sort(inProgress, &Skarrow_BadgeManager_CompareByProgress);
    entries.insert(entries.end(), inProgress.begin(), inProgress.end());
    const std::vector<BadgeManagerSteps::Badge*> completed =
        BadgeManagerSteps::Copy(Skarrow_BadgeManager_GetBadgesWithStatus(self, 3, nullptr));
    entries.insert(entries.end(), completed.begin(), completed.end());
    return BadgeManagerSteps::ListOf(QORV_CLASS("System.Collections.Generic.List<Skarrow.Badge>"), entries);
}

// Goes by the list and not by the created flag. If the build declines because the flag is already
// set, the snapshot of a null list is empty and the count is 0.
extern "C" int32_t Skarrow_BadgeManager_CountNewBadges(BadgeManagerSteps::Manager* self, const QorvMethod*)
{
    if (NullCheck(self)->Badges == nullptr)
        Skarrow_BadgeManager_CreateBadges(self, nullptr);
    int32_t count = 0;
    // The conditional covers the whole test, so each badge adds 1 or 0. Hidden badges are left
    // out, as the player cannot open them in the lists to clear the flag.
    for (BadgeManagerSteps::Badge* badge : BadgeManagerSteps::Copy(self->Badges))
        count += BadgeManagerSteps::IsNew(badge) && Skarrow_BadgeManager_IsAvailable(badge, nullptr) ? 1 : 0;
    return count;
}

// Counts badges hidden by the age restriction as well, unlike the status queries. The table's keys
// run from 1 to 3.
extern "C" int32_t Skarrow_BadgeManager_CountBadgesAtTier(BadgeManagerSteps::Manager* self, int32_t key,
                                                          const QorvMethod*)
{
    Skarrow_BadgeManager_EnsureCreated(self, nullptr);
    int32_t count = 0;
    for (BadgeManagerSteps::Badge* badge : BadgeManagerSteps::Copy(self->Badges))
        count += Skarrow_Badge_HasReachedTier(badge, key, nullptr) ? 1 : 0;
    return count;
}

// Searches the list in order and returns null for an id without a live badge. Availability is not
// checked, so a hidden badge is found too.
extern "C" BadgeManagerSteps::Badge* Skarrow_BadgeManager_FindBadge(BadgeManagerSteps::Manager* self,
                                                                    int32_t id, const QorvMethod*)
{
    Skarrow_BadgeManager_EnsureCreated(self, nullptr);
    for (BadgeManagerSteps::Badge* badge : BadgeManagerSteps::Copy(self->Badges))
        if (SkarrowBadges::BadgeIdOf(badge) == id)
            return badge;
    return nullptr;
}

// Tells whether progress on this counter still helps a badge. The first badge whose current tier
// uses the kind settles the answer, which is enough because no counter occurs twice in the table.
extern "C" bool Skarrow_BadgeManager_IsCounterRequirementOpen(BadgeManagerSteps::Manager* self, int32_t kind,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BadgeManager_IsCounterRequirementOpen);
    Skarrow_BadgeManager_EnsureCreated(self, nullptr);
    QorvClass* kindedClass = QORV_CLASS("Skarrow.KindedBadgeRequirement");
    for (BadgeManagerSteps::Badge* badge : BadgeManagerSteps::Copy(self->Badges))
    {
        // The other types hold plain requirements without a Kind, and a badge without a current
        // tier has nothing to examine.
        if (NullCheck(badge->definition)->Type != 1 || badge->CurrentTier == nullptr)
            continue;
        QorvArray* requirements = badge->CurrentTier->Requirements;
        for (int32_t i = 0; i < ArrayLength(requirements); ++i)
        {
            auto* requirement = ArrayElement<Skarrow_BadgeRequirement_t*>(requirements, i);
            // The array has the base element type; the cast gives null for a plain requirement, so
            // Kind is read only where it exists.
            auto* kinded = qorv::codegen::IsInst<Skarrow_KindedBadgeRequirement_t>(requirement, kindedClass);
            // Kind 9 leads to badge 2 and Kind 3 to the first checklist. A requirement already
            // met, or a badge whose status is not 1, answers false.
            if (kinded != nullptr && kinded->Kind == kind)
                return badge->status == 1 && !SkarrowBadges::IsRequirementMet(badge, requirement);
        }
    }
    return false;
}

// Puts the later date first by reading the two badges in swapped order. With 200 ticks for a and
// 100 for b, first is 100 and second is 200, so the result is -1 and a leads.
extern "C" int32_t Skarrow_BadgeManager_CompareByDate(BadgeManagerSteps::Badge* a,
                                                      BadgeManagerSteps::Badge* b, const QorvMethod*)
{
    const int64_t first = Skarrow_Badge_get_SortDate(b, nullptr).ticks;
    const int64_t second = Skarrow_Badge_get_SortDate(a, nullptr).ticks;
    // The ticks are compared and not subtracted, since a 64-bit difference may not fit the 32-bit
    // result.
    return first < second ? -1 : first > second ? 1 : 0;
}

// Puts the badge nearest to its goal first, with the same swap as CompareByDate: 80 percent for a
// and 50 for b gives -1.
extern "C" int32_t Skarrow_BadgeManager_CompareByProgress(BadgeManagerSteps::Badge* a,
                                                          BadgeManagerSteps::Badge* b, const QorvMethod*)
{
    const int32_t first = Skarrow_Badge_GetProgressPercent(b, nullptr);
    const int32_t second = Skarrow_Badge_GetProgressPercent(a, nullptr);
    if (first != second)
        return first < second ? -1 : 1;
    // With equal percentages the higher tier goes first. A badge without a tier takes 0, below the
    // lowest real key of 1, and so comes last among its equals.
    const int32_t tierB = NullCheck(b)->CurrentTier != nullptr ? b->CurrentTier->Key : 0;
    const int32_t tierA = NullCheck(a)->CurrentTier != nullptr ? a->CurrentTier->Key : 0;
    return tierB < tierA ? -1 : tierB > tierA ? 1 : 0;
}

namespace BadgeManagerSteps
{
namespace
{
constexpr int32_t kPlatformIPhone = 8;

// The connections the social layer reported as its own; 0 without a live social manager (asking
// creates none).
int32_t ReportedConnections()
{
    if (!Skarrow_SocialManager_get_HostExists(nullptr))
        return 0;
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    // Goes through the engine's own comparison, as a plain pointer test may not tell whether the
    // object is still usable.
    if (IsNullByEngineComparison(reinterpret_cast<VexelEngine_Object_t*>(social)))
        return 0;
    return Skarrow_SocialManager_get_StatusFlags(social, nullptr);
}
} // namespace
} // namespace BadgeManagerSteps

// Answers false in just one case: the login flags are 1 or 3 and the reported connections include
// bit 1. Flag 2 is masked out, but a further flag makes the answer true: 5 without bit 2 is still
// 5, not 1.
extern "C" bool Skarrow_BadgeManager_FirstSocialServiceCheck(const QorvMethod*)
{
    const int32_t mask = Skarrow_SocialStatus_GetLoginFlags(nullptr);
    // The social manager is asked only after the login flags fit, because the second operand is
    // skipped otherwise.
    return !((mask & ~2) == 1 && (BadgeManagerSteps::ReportedConnections() & 1) != 0);
}

// The counterpart for bit 2, limited to one platform and the editor. It answers false only there,
// with login flags of 2 or 3 and bit 2 among the reported connections.
extern "C" bool Skarrow_BadgeManager_SecondSocialServiceCheck(const QorvMethod*)
{
    const bool platform =
        VexelEngine_Application_get_platform_Wrapper(nullptr) == BadgeManagerSteps::kPlatformIPhone ||
        VexelEngine_Application_get_isEditor_Wrapper(nullptr);
    // Elsewhere the answer is true before the login flags are read.
    if (!platform || (Skarrow_SocialStatus_GetLoginFlags(nullptr) & ~1) != 2)
        return true;
    return (BadgeManagerSteps::ReportedConnections() & 2) == 0;
}

// Builds the badges if needed and returns how many there are. The null check stands here because
// EnsureCreated does not test the manager once the badges exist.
extern "C" int32_t Skarrow_BadgeManager_WalkBadges(BadgeManagerSteps::Manager* self, const QorvMethod*)
{
    Skarrow_BadgeManager_EnsureCreated(NullCheck(self), nullptr);
    return int32_t(BadgeManagerSteps::Copy(self->Badges).size());
}

// Adds up the requirements of the current tiers. A checklist adds 4 and another badge 1, so with
// all 27 badges on a tier the sum is 2 * 4 + 25 = 33; a badge without a current tier adds nothing.
extern "C" int32_t Skarrow_BadgeManager_WalkBadgeTiers(BadgeManagerSteps::Manager* self, const QorvMethod*)
{
    Skarrow_BadgeManager_EnsureCreated(NullCheck(self), nullptr);
    int32_t requirements = 0;
    for (BadgeManagerSteps::Badge* badge : BadgeManagerSteps::Copy(self->Badges))
        if (badge != nullptr && badge->CurrentTier != nullptr)
            requirements += ArrayLength(badge->CurrentTier->Requirements);
    return requirements;
}
