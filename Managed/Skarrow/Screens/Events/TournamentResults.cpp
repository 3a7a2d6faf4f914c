// Skarrow.TournamentResults (TournamentResults.decl): the tournament values of the player profile
// and the processing of final results. Main thread only.
//
// BookResult raises the relay, whose handlers may change the profile: nothing is read afterwards.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Store/StoreText.h"
#include "Skarrow/CounterArray.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/Tournament.h"
#include "Skarrow/TournamentRequestEventArgs.h"
#include "Skarrow/TournamentResults.h"
#include "Skarrow/TournamentService.h"
#include "Skarrow/TournamentServiceHolder.h"
#include "Skarrow/TournamentUpdateRelay.h"
#include "VexelEngine/GenericInstances.h"
#include "mscorlib/Action.h"
#include "Skarrow/TournamentResults.usages.h"

namespace
{
using Profile = Skarrow_PlayerProfile_t;

// The class's constant (its declaration).
constexpr int32_t kTopTiersCounter = 24;
// The counters of the booked tiers 1 to 4; tiers 5 to 11 count under 17 to 23.
constexpr int32_t kTopTierCounters[] = {28, 14, 15, 16};
// Tier 5 takes this counter and each following tier the next one, so tier 11 ends at 23, just
// below kTopTiersCounter.
constexpr int32_t kLowTierFirstCounter = 17;
// CounterOfTier answers -1 above this tier. Raising the value to 12 would make tier 12 share
// counter 24 with the total of the top tiers.
constexpr int32_t kLastTier = 11;

// Null and zero length both count as "no tournament recorded"; callers test this before they
// compare ids.
bool IsEmptyId(QorvString* id)
{
    return id == nullptr || id->length == 0;
}

// Ordinal text equality; null equals only null.
bool SameId(QorvString* a, QorvString* b)
{
    // With exactly one null the pointer comparison gives false, with two it gives true, so View
    // below gets two non-null strings.
    if (a == nullptr || b == nullptr)
        return a == b;
    return SkarrowStore::View(a) == SkarrowStore::View(b);
}
} // namespace

// The id that RecordStanding stored last. Together with the rewarded id it tells whether the
// recorded standing still has to be booked.
extern "C" QorvString* Skarrow_TournamentResults_GetEnteredTournamentId(Profile* profile, const QorvMethod*)
{
    return Skarrow_PlayerProfile_get_Key133(profile, nullptr);
}

// BookResult copies the entered id into this value, so equal ids mean that the recorded standing
// has been booked.
extern "C" QorvString* Skarrow_TournamentResults_GetRewardedTournamentId(Profile* profile, const QorvMethod*)
{
    return Skarrow_PlayerProfile_get_Key134(profile, nullptr);
}

extern "C" void Skarrow_TournamentResults_SetRewardedTournamentId(Profile* profile, QorvString* id, const QorvMethod*)
{
    Skarrow_PlayerProfile_set_Key134(profile, id, nullptr);
}

extern "C" int32_t Skarrow_TournamentResults_GetRecordedNumber(Profile* profile, const QorvMethod*)
{
    return Skarrow_PlayerProfile_get_Key13(profile, nullptr);
}

extern "C" int32_t Skarrow_TournamentResults_GetRecordedScore(Profile* profile, const QorvMethod*)
{
    return Skarrow_PlayerProfile_get_Key14(profile, nullptr);
}

// The recorded tier counts from 1, while Tournament counts its tiers from 0; RecordStanding adds
// the 1.
extern "C" int32_t Skarrow_TournamentResults_GetRecordedTier(Profile* profile, const QorvMethod*)
{
    return Skarrow_PlayerProfile_get_Key15(profile, nullptr);
}

// The handlers are kept in a static field of the class, so a subscription does not end with a
// profile or a service but when the handler is removed.
extern "C" void Skarrow_TournamentResults_add_PreviousResultShown(System_Action_2_Int32_Int32_t* handler,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentResults_add_PreviousResultShown);
    SkarrowEvents::Add(Skarrow_TournamentResults_Statics(QORV_CLASS("Skarrow.TournamentResults"))->previousResultShown,
                       handler);
}

extern "C" void Skarrow_TournamentResults_remove_PreviousResultShown(System_Action_2_Int32_Int32_t* handler,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentResults_remove_PreviousResultShown);
    SkarrowEvents::Remove(
        Skarrow_TournamentResults_Statics(QORV_CLASS("Skarrow.TournamentResults"))->previousResultShown, handler);
}

// True from the moment RecordStanding stores a new tournament id until BookResult marks that id as
// rewarded. Without a profile or a recorded id the answer is false.
extern "C" bool Skarrow_TournamentResults_HasUnclaimedResult(const QorvMethod*)
{
    Profile* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    if (profile == nullptr)
        return false;
    QorvString* entered = Skarrow_TournamentResults_GetEnteredTournamentId(profile, nullptr);
    if (IsEmptyId(entered))
        return false;
    // A rewarded id that is still null differs from the non-empty entered id, so a first result
    // counts as unclaimed.
    return !SameId(entered, Skarrow_TournamentResults_GetRewardedTournamentId(profile, nullptr));
}

// Maps a tier counted from 1 to its index in the profile's counters: tier 2 gives 14 from the
// table, tier 7 gives 17 + (7 - 5) = 19. Tier 0, negative tiers and tiers above 11 give -1, which
// callers must test before they use it as an index.
extern "C" int32_t Skarrow_TournamentResults_CounterOfTier(int32_t tier, const QorvMethod*)
{
    if (tier >= 1 && tier <= 4)
        return kTopTierCounters[tier - 1];
    if (tier >= 5 && tier <= kLastTier)
        return kLowTierFirstCounter + (tier - 5);
    return -1;
}

// Overwrites the four recorded values with the current tournament and the player's score in it.
// The previous standing is lost, so ProcessResults shows and books it before calling this. A null
// service, profile or tournament leaves the profile as it was.
extern "C" void Skarrow_TournamentResults_RecordStanding(Skarrow_TournamentService_t* service, Profile* profile,
                                                         const QorvMethod*)
{
    if (service == nullptr || profile == nullptr)
        return;
    Skarrow_Tournament_t* tournament = Skarrow_TournamentService_get_CurrentTournament(service, nullptr);
    if (tournament == nullptr)
        return;
    const int32_t score = Skarrow_TournamentService_get_PlayerScore(service, nullptr);
    Skarrow_PlayerProfile_set_Key133(profile, Skarrow_Tournament_get_Id(tournament, nullptr), nullptr);
    Skarrow_PlayerProfile_set_Key13(profile, Skarrow_Tournament_get_Number(tournament, nullptr), nullptr);
    Skarrow_PlayerProfile_set_Key14(profile, score, nullptr);
    // GetTierForScore counts from 0 and the profile from 1: a score in the top tier is stored as
    // 1, the value CounterOfTier expects.
    Skarrow_PlayerProfile_set_Key15(profile, Skarrow_Tournament_GetTierForScore(tournament, score, nullptr) + 1,
                                    nullptr);
}

// Counts the recorded tier, marks its tournament as rewarded and then notifies the relay. It does
// not test whether the result was booked before, so a second call would count the tier again;
// ProcessResults compares the ids first.
extern "C" void Skarrow_TournamentResults_BookResult(Profile* profile, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentResults_BookResult);
    if (profile == nullptr)
        return;
    const int32_t tier = Skarrow_TournamentResults_GetRecordedTier(profile, nullptr);
    // A profile without counters skips the counting but is still marked as rewarded and still
    // raises the relay.
    if (Skarrow_CounterArray_t* counters = Skarrow_PlayerProfile_get_Counters(profile, nullptr))
    {
        const int32_t counter = Skarrow_TournamentResults_CounterOfTier(tier, nullptr);
        if (counter >= 0)
            Skarrow_CounterArray_set_Item(counters, counter,
                                          Skarrow_CounterArray_get_Item(counters, counter, nullptr) + 1, nullptr);
        else
            SkarrowStore::LogError("TournamentResults.BookResult: the recorded tier " + std::to_string(tier) +
                                   " has no counter; the result is booked without one");
        // Tiers 1 to 4 are counted twice, under their own counter and in the shared total: tier 3
        // raises 15 and 24, tier 7 raises 19 alone.
        if (tier >= 1 && tier <= 4)
            Skarrow_CounterArray_set_Item(counters, kTopTiersCounter,
                                          Skarrow_CounterArray_get_Item(counters, kTopTiersCounter, nullptr) + 1,
                                          nullptr);
    }
    // The id is marked before the relay is raised, so a handler that asks HasUnclaimedResult gets
    // false and one that runs ProcessResults does not book the result again.
    Skarrow_TournamentResults_SetRewardedTournamentId(
        profile, Skarrow_TournamentResults_GetEnteredTournamentId(profile, nullptr), nullptr);
    auto* args = qorv::codegen::New<Skarrow_TournamentRequestEventArgs_t>(QORV_CLASS("Skarrow.TournamentRequestEventArgs"));
    Skarrow_TournamentRequestEventArgs_ctor(args, nullptr);
    Skarrow_TournamentUpdateRelay_t* relay = Skarrow_TournamentUpdateRelay_get_Instance(nullptr);
    // The call goes through the virtual slot with a null sender, since no service request stands
    // behind this update. The relay passes sender and arguments on to its Updated handlers.
    qorv::codegen::CallVirtual<void>(relay, Skarrow_TournamentUpdateRelay_OnServiceRequestCompleted_Slot,
                                     static_cast<QorvObject*>(nullptr), args);
}

// Hands the recorded number and tier to the subscribers. It changes nothing itself, so it has to
// run while the profile still holds the old standing.
extern "C" void Skarrow_TournamentResults_ShowPreviousResult(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentResults_ShowPreviousResult);
    Profile* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    if (profile == nullptr)
        return;
    auto* statics = Skarrow_TournamentResults_Statics(QORV_CLASS("Skarrow.TournamentResults"));
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(statics->previousResultShown),
                                       Skarrow_TournamentResults_GetRecordedNumber(profile, nullptr),
                                       Skarrow_TournamentResults_GetRecordedTier(profile, nullptr));
}

// Acts when the current tournament has its results and the player scored at least 1. With no
// recorded id it stores the standing; with the same id it does nothing; with another id it shows
// the old standing, books it if needed and stores the new one. With "A" recorded and "B" current,
// "A" is shown and booked before "B" replaces it.
extern "C" void Skarrow_TournamentResults_ProcessResults(const QorvMethod*)
{
    Skarrow_TournamentService_t* service = Skarrow_TournamentServiceHolder_get_Instance(nullptr);
    Profile* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    if (service == nullptr || profile == nullptr)
        return;
    Skarrow_Tournament_t* tournament = Skarrow_TournamentService_get_CurrentTournament(service, nullptr);
    if (tournament == nullptr || !Skarrow_Tournament_get_ResultsReady(tournament, nullptr) ||
        Skarrow_TournamentService_get_PlayerScore(service, nullptr) < 1)
        return;
    QorvString* entered = Skarrow_TournamentResults_GetEnteredTournamentId(profile, nullptr);
    if (IsEmptyId(entered))
    {
        Skarrow_TournamentResults_RecordStanding(service, profile, nullptr);
        return;
    }
    // This standing was stored by an earlier call. It is booked once a later tournament has its
    // results.
    if (SameId(entered, Skarrow_Tournament_get_Id(tournament, nullptr)))
        return;
    // The recorded standing belongs to an earlier tournament. Each step below may run script
    // handlers, so the service and the profile are taken again before the next.
    Skarrow_TournamentResults_ShowPreviousResult(nullptr);
    profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    if (profile == nullptr)
        return;
    // The ids are equal when this standing was booked before; it was then shown again above but is
    // not counted a second time.
    if (!SameId(Skarrow_TournamentResults_GetRewardedTournamentId(profile, nullptr),
                Skarrow_TournamentResults_GetEnteredTournamentId(profile, nullptr)))
        Skarrow_TournamentResults_BookResult(profile, nullptr);
    service = Skarrow_TournamentServiceHolder_get_Instance(nullptr);
    profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    // Either pointer may be null after the handlers have run; RecordStanding tests both.
    Skarrow_TournamentResults_RecordStanding(service, profile, nullptr);
}
