// The tournament service, its tournament object and participant walks, the holder and the update
// relay (TournamentService.decl). Main thread only.
//
// A raise of RequestCompleted, ParticipantUpdated or Updated calls script handlers, which may drop
// the service, the relay or the tournament: nothing of theirs is read after a raise.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/Store/StoreText.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/CoroutineHost.h"
#include "Skarrow/EventRanking.h"
#include "Skarrow/EventRecord.h"
#include "Skarrow/FriendRecord.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OnlinePerson.h"
#include "Skarrow/OnlineServiceClient.h"
#include "Skarrow/Tournament.h"
#include "Skarrow/TournamentParticipant.h"
#include "Skarrow/TournamentParticipantEventArgs.h"
#include "Skarrow/TournamentParticipantHandler.h"
#include "Skarrow/TournamentParticipantWalk.h"
#include "Skarrow/TournamentPosition.h"
#include "Skarrow/TournamentRequestEventArgs.h"
#include "Skarrow/TournamentRequestHandler.h"
#include "Skarrow/TournamentReward.h"
#include "Skarrow/TournamentService.h"
#include "Skarrow/TournamentServiceHolder.h"
#include "Skarrow/TournamentUpdateRelay.h"
#include "Skarrow/TournamentUser.h"
#include "VexelEngine/GenericInstances.h"
#include "mscorlib/DateTime.h"
#include "Skarrow/TournamentService.usages.h"

namespace
{
using Positions = System_Collections_Generic_List_1_Skarrow_TournamentPosition_t;
using PositionOps = qorv::corlib::ListOps<Positions, Skarrow_TournamentPosition_t>;
using Directory = System_Collections_Generic_Dictionary_2_String_Skarrow_TournamentParticipant_t;
using DirectoryOps = qorv::corlib::DictionaryOps<Directory, QorvString*, Skarrow_TournamentParticipant_t*>;
using Rewards = System_Collections_Generic_Dictionary_2_String_Skarrow_TournamentReward_t;
using RewardOps = qorv::corlib::DictionaryOps<Rewards, QorvString*, Skarrow_TournamentReward_t*>;
using Rankings = System_Collections_Generic_List_1_Skarrow_EventRanking_t;
using RankingOps = qorv::corlib::ListOps<Rankings, Skarrow_EventRanking_t*>;
using Friends = System_Collections_Generic_Dictionary_2_String_Skarrow_FriendRecord_t;
using FriendOps = qorv::corlib::DictionaryOps<Friends, QorvString*, Skarrow_FriendRecord_t*>;
using Walk = Skarrow_TournamentParticipantWalk_t;
using qorv::codegen::NullCheck;

// DateTime ticks of the Unix epoch (ticks are 100 ns since 0001-01-01).
constexpr int64_t kEpochTicks = 621355968000000000;
// A tick is 100 ns, so 10,000,000 of them make one second.
constexpr int64_t kTicksPerSecond = 10000000;
// DateTimeKind.Utc.
constexpr int32_t kUtcKind = 1;

// Reads one tier bound and answers 0 for a missing array or a tier outside it, so callers may pass
// any tier without testing it first.
int32_t BoundAt(QorvArray* bounds, int32_t tier)
{
    if (bounds == nullptr || tier < 0 || tier >= qorv::codegen::ArrayLength(bounds))
        return 0;
    return qorv::codegen::ArrayElement<int32_t>(bounds, tier);
}

// Answers an array of its own, so later changes to the source do not reach the tournament. A null
// source gives an empty array, never null.
QorvArray* CopyInts(QorvArray* from, QorvClass* intClass)
{
    const int32_t count = from != nullptr ? qorv::codegen::ArrayLength(from) : 0;
    QorvArray* copy = qorv::codegen::NewArray(intClass, count);
    for (int32_t i = 0; i < count; ++i)
        qorv::codegen::ArrayElement<int32_t>(copy, i) = qorv::codegen::ArrayElement<int32_t>(from, i);
    return copy;
}

// Whether two tournaments show the same data: ids, number, state, bounds and positions.
bool SameTournament(Skarrow_Tournament_t* a, Skarrow_Tournament_t* b)
{
    // Two missing tournaments are the same; one missing and one present are not. The first
    // tournament that arrives therefore counts as a change.
    if (a == nullptr || b == nullptr)
        return a == b;
    if (!SkarrowStore::Same(a->id, b->id) || a->number != b->number || a->hasEnded != b->hasEnded ||
        a->resultsReady != b->resultsReady || a->endTime.ticks != b->endTime.ticks)
        return false;
    const int32_t tiers = Skarrow_Tournament_get_TierCount(a, nullptr);
    if (tiers != Skarrow_Tournament_get_TierCount(b, nullptr))
        return false;
    // TierCount is the length of boundSecond. SetTierBounds stores both arrays with equal length,
    // so one count serves for the two.
    for (int32_t t = 0; t < tiers; ++t)
        if (BoundAt(a->boundFirst, t) != BoundAt(b->boundFirst, t) ||
            BoundAt(a->boundSecond, t) != BoundAt(b->boundSecond, t))
            return false;
    const int32_t count = PositionOps::Count(a->positions);
    if (count != PositionOps::Count(b->positions))
        return false;
    // The positions are compared in list order. Two users with equal scores who have swapped
    // places therefore count as a change, although each score is the same.
    for (int32_t i = 0; i < count; ++i)
    {
        const Skarrow_TournamentPosition_t pa = PositionOps::Get(a->positions, i);
        const Skarrow_TournamentPosition_t pb = PositionOps::Get(b->positions, i);
        if (pa.Score != pb.Score || !SkarrowStore::Same(pa.UserKey, pb.UserKey))
            return false;
    }
    return true;
}
} // namespace

// --- Event arguments ----------------------------------------------------------------------------------

extern "C" void Skarrow_TournamentRequestEventArgs_ctor(Skarrow_TournamentRequestEventArgs_t* self,
                                                        const QorvMethod* method)
{
    // Runs the base constructor and leaves both flags alone; whoever raises the event sets them
    // afterwards, as OnEventFetched does.
    QORV_METHOD_PROLOGUE(Skarrow_TournamentRequestEventArgs_ctor);
    qorv::codegen::CallMethod<void>(QORV_METHOD("System.EventArgs::.ctor"), NullCheck(self));
}

extern "C" bool Skarrow_TournamentRequestEventArgs_get_DataChanged(Skarrow_TournamentRequestEventArgs_t* self,
                                                                   const QorvMethod*)
{
    return NullCheck(self)->dataChanged;
}

extern "C" void Skarrow_TournamentRequestEventArgs_set_DataChanged(Skarrow_TournamentRequestEventArgs_t* self,
                                                                   bool value, const QorvMethod*)
{
    NullCheck(self)->dataChanged = value;
}

extern "C" bool Skarrow_TournamentRequestEventArgs_get_Completed(Skarrow_TournamentRequestEventArgs_t* self,
                                                                 const QorvMethod*)
{
    return NullCheck(self)->completed;
}

extern "C" void Skarrow_TournamentRequestEventArgs_set_Completed(Skarrow_TournamentRequestEventArgs_t* self,
                                                                 bool value, const QorvMethod*)
{
    NullCheck(self)->completed = value;
}

extern "C" void Skarrow_TournamentParticipantEventArgs_ctor(Skarrow_TournamentParticipantEventArgs_t* self,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentParticipantEventArgs_ctor);
    qorv::codegen::CallMethod<void>(QORV_METHOD("System.EventArgs::.ctor"), NullCheck(self));
}

extern "C" Skarrow_TournamentParticipant_t*
Skarrow_TournamentParticipantEventArgs_get_Participant(Skarrow_TournamentParticipantEventArgs_t* self,
                                                       const QorvMethod*)
{
    return NullCheck(self)->participant;
}

extern "C" void Skarrow_TournamentParticipantEventArgs_set_Participant(Skarrow_TournamentParticipantEventArgs_t* self,
                                                                       Skarrow_TournamentParticipant_t* value,
                                                                       const QorvMethod*)
{
    NullCheck(self)->participant = value;
}

// --- Users, participants and rewards ------------------------------------------------------------------

extern "C" void Skarrow_TournamentUser_ctor(Skarrow_TournamentUser_t* self, QorvString* key, QorvString* name,
                                            const QorvMethod*)
{
    NullCheck(self)->Key = key;
    self->Name = name;
}

extern "C" void Skarrow_TournamentParticipant_ctor(Skarrow_TournamentParticipant_t* self,
                                                   Skarrow_TournamentUser_t* user, int32_t score, const QorvMethod*)
{
    // The id repeats the user's key, so the participant can be identified without going through
    // the user. It is null when there is no user.
    NullCheck(self)->user = user;
    self->id = user != nullptr ? user->Key : nullptr;
    self->score = score;
}

extern "C" QorvString* Skarrow_TournamentParticipant_get_Id(Skarrow_TournamentParticipant_t* self, const QorvMethod*)
{
    return NullCheck(self)->id;
}

extern "C" int32_t Skarrow_TournamentParticipant_get_Score(Skarrow_TournamentParticipant_t* self, const QorvMethod*)
{
    return NullCheck(self)->score;
}

extern "C" bool Skarrow_TournamentParticipant_get_HideMarker(Skarrow_TournamentParticipant_t* self, const QorvMethod*)
{
    return NullCheck(self)->hideMarker;
}

extern "C" void Skarrow_TournamentParticipant_set_HideMarker(Skarrow_TournamentParticipant_t* self, bool value,
                                                             const QorvMethod*)
{
    NullCheck(self)->hideMarker = value;
}

extern "C" Skarrow_TournamentUser_t* Skarrow_TournamentParticipant_get_User(Skarrow_TournamentParticipant_t* self,
                                                                             const QorvMethod*)
{
    return NullCheck(self)->user;
}

extern "C" void Skarrow_TournamentReward_ctor(Skarrow_TournamentReward_t* self, int32_t kind, QorvString* itemId,
                                              const QorvMethod*)
{
    NullCheck(self)->kind = kind;
    self->itemId = itemId;
}

extern "C" int32_t Skarrow_TournamentReward_get_Kind(Skarrow_TournamentReward_t* self, const QorvMethod*)
{
    return NullCheck(self)->kind;
}

extern "C" QorvString* Skarrow_TournamentReward_get_ItemId(Skarrow_TournamentReward_t* self, const QorvMethod*)
{
    return NullCheck(self)->itemId;
}

// --- Tournament -----------------------------------------------------------------------------------------

extern "C" void Skarrow_Tournament_ctor(Skarrow_Tournament_t* self, QorvString* id, int32_t number,
                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Tournament_ctor);
    // Id and number are fixed here, as they have no setter. The collections and bound arrays are
    // made empty rather than left null, so a tournament can be read before any bounds or
    // participants are set: its tier count is 0 and a walk over it finds nobody.
    NullCheck(self)->id = id;
    self->number = number;
    self->prizeItemId = SkarrowStore::Text("");
    self->endTime = System_DateTime_get_MinValue(nullptr);
    self->positions = PositionOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.TournamentPosition>"));
    self->directory = DirectoryOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,Skarrow.TournamentParticipant>"), 0, nullptr);
    self->boundFirst = qorv::codegen::NewArray(QORV_CLASS("System.Int32"), 0);
    self->boundSecond = qorv::codegen::NewArray(QORV_CLASS("System.Int32"), 0);
}

// The next two macros stamp out one accessor per use. A getter hands out the field itself, so
// Positions and Directory give callers the live collections, not copies; a change made through
// them changes the tournament.
#define SKARROW_TOURNAMENT_GET(Name, field, Type)                                                              \
    extern "C" Type Skarrow_Tournament_get_##Name(Skarrow_Tournament_t* self, const QorvMethod*)               \
    {                                                                                                          \
        return NullCheck(self)->field;                                                                         \
    }
#define SKARROW_TOURNAMENT_SET(Name, field, Type)                                                              \
    extern "C" void Skarrow_Tournament_set_##Name(Skarrow_Tournament_t* self, Type value, const QorvMethod*)   \
    {                                                                                                          \
        NullCheck(self)->field = value;                                                                        \
    }
// Fields without a SET line can be read but not replaced through the accessors. AddParticipant has
// to keep Positions and Directory in step, as the walk reads the order from one and the
// participant from the other.
SKARROW_TOURNAMENT_GET(Id, id, QorvString*)
SKARROW_TOURNAMENT_GET(Number, number, int32_t)
SKARROW_TOURNAMENT_GET(HasEnded, hasEnded, bool)
SKARROW_TOURNAMENT_SET(HasEnded, hasEnded, bool)
SKARROW_TOURNAMENT_GET(ResultsReady, resultsReady, bool)
SKARROW_TOURNAMENT_SET(ResultsReady, resultsReady, bool)
SKARROW_TOURNAMENT_GET(PrizeItemId, prizeItemId, QorvString*)
SKARROW_TOURNAMENT_SET(PrizeItemId, prizeItemId, QorvString*)
SKARROW_TOURNAMENT_GET(EndTime, endTime, System_DateTime_t)
SKARROW_TOURNAMENT_SET(EndTime, endTime, System_DateTime_t)
SKARROW_TOURNAMENT_GET(Positions, positions, Positions*)
SKARROW_TOURNAMENT_GET(Directory, directory, Directory*)
#undef SKARROW_TOURNAMENT_GET
#undef SKARROW_TOURNAMENT_SET

extern "C" int32_t Skarrow_Tournament_get_TierCount(Skarrow_Tournament_t* self, const QorvMethod*)
{
    // The second values decide the number of tiers, as GetUpperBound and GetLowerBound are both
    // derived from them.
    return NullCheck(self)->boundSecond != nullptr ? qorv::codegen::ArrayLength(self->boundSecond) : 0;
}

// Replaces all tiers at once with copies of the given arrays. Two null arrays count as zero values
// each, pass the length test and leave the tournament without tiers. The values are taken in the
// given order; the bounds and the tier search expect the second values to fall from tier to tier.
extern "C" void Skarrow_Tournament_SetTierBounds(Skarrow_Tournament_t* self, QorvArray* first, QorvArray* second,
                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Tournament_SetTierBounds);
    NullCheck(self);
    const int32_t firsts = first != nullptr ? qorv::codegen::ArrayLength(first) : 0;
    const int32_t seconds = second != nullptr ? qorv::codegen::ArrayLength(second) : 0;
    // With 3 first and 4 second values, for example, both arrays become empty and TierCount is 0;
    // any earlier bounds are dropped too.
    if (firsts != seconds)
    {
        // Pairs without both values are no bounds: the tournament keeps no tiers rather than
        // pairing values of different tiers.
        SkarrowStore::LogError("Tournament.SetTierBounds: " + std::to_string(firsts) + " first and " +
                               std::to_string(seconds) + " second values; the tiers are left empty");
        self->boundFirst = qorv::codegen::NewArray(QORV_CLASS("System.Int32"), 0);
        self->boundSecond = qorv::codegen::NewArray(QORV_CLASS("System.Int32"), 0);
        return;
    }
    self->boundFirst = CopyInts(first, QORV_CLASS("System.Int32"));
    self->boundSecond = CopyInts(second, QORV_CLASS("System.Int32"));
}

// Enters the participant in the directory, for lookup by key, and in the positions, for the order
// by score. A user without a key is logged and answered with null, as neither collection could
// refer to it; callers must be ready for that.
extern "C" Skarrow_TournamentParticipant_t* Skarrow_Tournament_AddParticipant(Skarrow_Tournament_t* self,
                                                                              Skarrow_TournamentUser_t* user,
                                                                              int32_t score, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Tournament_AddParticipant);
    NullCheck(self);
    if (user == nullptr || user->Key == nullptr)
    {
        SkarrowStore::LogError("Tournament.AddParticipant: a participant without a user key is left out");
        return nullptr;
    }
    auto* participant = qorv::codegen::New<Skarrow_TournamentParticipant_t>(QORV_CLASS("Skarrow.TournamentParticipant"));
    Skarrow_TournamentParticipant_ctor(participant, user, score, nullptr);
    DirectoryOps::Set(self->directory, user->Key, participant);
    // The entry is appended first and then moved into place. The references in the loop are taken
    // after this call, since adding may replace the list's item array.
    PositionOps::Add(self->positions, Skarrow_TournamentPosition_t{user->Key, score});
    // Keeps the list sorted, highest first: the new entry moves up past the lower scores only.
    for (int32_t i = PositionOps::Count(self->positions) - 1; i > 0; --i)
    {
        auto& below = qorv::codegen::ArrayElement<Skarrow_TournamentPosition_t>(self->positions->_items, i);
        auto& above = qorv::codegen::ArrayElement<Skarrow_TournamentPosition_t>(self->positions->_items, i - 1);
        // Equal scores stop the move, so users with the same score stay in the order in which they
        // were added. Adding 70 to 90, 70, 50 passes the 50 and stops behind the older 70. When
        // the source is already sorted, each entry stops at the first comparison.
        if (above.Score >= below.Score)
            break;
        // The order made here is what lets the participant walk end at the first score below its
        // tier.
        std::swap(above, below);
    }
    return participant;
}

// The highest score listed for the tier, or 0 for a tier that does not exist. For tier 0 the walk
// does not treat it as a limit: higher scores belong to the top tier as well.
extern "C" int32_t Skarrow_Tournament_GetUpperBound(Skarrow_Tournament_t* self, int32_t tier, const QorvMethod*)
{
    return BoundAt(NullCheck(self)->boundSecond, tier);
}

// A tier begins one point above the upper bound of the tier below it. With second values 1000, 500
// and 200, tier 0 begins at 501 and tier 1 at 201; the last tier begins at 0, and so does any tier
// outside the range. As the value comes from the neighbouring tier, no score can fall between two
// tiers.
extern "C" int32_t Skarrow_Tournament_GetLowerBound(Skarrow_Tournament_t* self, int32_t tier, const QorvMethod*)
{
    const int32_t tiers = Skarrow_Tournament_get_TierCount(self, nullptr);
    // The last tier has no neighbour below it to derive a bound from, so it reaches down to 0.
    // This test also keeps tier + 1 inside the array.
    if (tier < 0 || tier >= tiers - 1)
        return 0;
    return BoundAt(self->boundSecond, tier + 1) + 1;
}

extern "C" int32_t Skarrow_Tournament_GetTierThreshold(Skarrow_Tournament_t* self, int32_t tier, const QorvMethod*)
{
    // The threshold is the lower bound itself: the first score that belongs to the tier.
    return Skarrow_Tournament_GetLowerBound(self, tier, nullptr);
}

// Searches from the top tier down and answers the first one whose lower bound the score reaches,
// counting from 0. With second values 1000, 500 and 200, a score of 1500 or 501 gives tier 0, 500
// gives tier 1 and 200 gives tier 2.
extern "C" int32_t Skarrow_Tournament_GetTierForScore(Skarrow_Tournament_t* self, int32_t score, const QorvMethod*)
{
    const int32_t tiers = Skarrow_Tournament_get_TierCount(self, nullptr);
    for (int32_t t = 0; t < tiers; ++t)
        if (score >= Skarrow_Tournament_GetLowerBound(self, t, nullptr))
            return t;
    // Reached with a negative score, which lies below even the last tier's bound of 0 and is put
    // in that tier, or when there are no tiers at all, which gives 0.
    return tiers > 0 ? tiers - 1 : 0;
}

// Answers a lazy walk over all positions, highest score first. Tier -1 tells the walk to apply no
// bounds.
extern "C" QorvObject* Skarrow_Tournament_GetAllParticipants(Skarrow_Tournament_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Tournament_GetAllParticipants);
    auto* walk = qorv::codegen::New<Walk>(QORV_CLASS("Skarrow.TournamentParticipantWalk"));
    Skarrow_TournamentParticipantWalk_ctor(walk, NullCheck(self), -1, nullptr);
    return &walk->object;
}

extern "C" QorvObject* Skarrow_Tournament_GetParticipants(Skarrow_Tournament_t* self, int32_t tier,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Tournament_GetParticipants);
    auto* walk = qorv::codegen::New<Walk>(QORV_CLASS("Skarrow.TournamentParticipantWalk"));
    // A negative tier is raised to 0 here, because the walk would take it as the request for all
    // participants.
    Skarrow_TournamentParticipantWalk_ctor(walk, NullCheck(self), tier < 0 ? 0 : tier, nullptr);
    return &walk->object;
}

// Looks a participant up by the user's key. Null means an unknown user or a null key; the walk and
// get_PlayerScore both rely on getting null rather than a failure.
extern "C" Skarrow_TournamentParticipant_t* Skarrow_Tournament_FindParticipant(Skarrow_Tournament_t* self,
                                                                               QorvString* userKey, const QorvMethod*)
{
    Skarrow_TournamentParticipant_t* found = nullptr;
    if (userKey != nullptr)
        DirectoryOps::TryGetValue(NullCheck(self)->directory, userKey, &found);
    return found;
}

// --- Participant walk -------------------------------------------------------------------------------------

extern "C" void Skarrow_TournamentParticipantWalk_ctor(Walk* self, Skarrow_Tournament_t* tournament, int32_t tier,
                                                       const QorvMethod*)
{
    // The bounds are read once, here, while the positions are read from the tournament at each
    // step. Bounds set later do not affect a walk that already exists.
    NullCheck(self)->tournament = tournament;
    self->tier = tier;
    // A negative tier needs no bounds, as MoveNext does not look at them then. A tier past the
    // last one gets 0 for both, so such a walk yields scores of exactly 0.
    if (tournament != nullptr && tier >= 0)
    {
        self->upper = Skarrow_Tournament_GetUpperBound(tournament, tier, nullptr);
        self->lower = Skarrow_Tournament_GetLowerBound(tournament, tier, nullptr);
    }
}

// The walk is both the sequence and its enumerator. The first call hands out the object itself,
// which saves a second allocation for the usual single loop; each later call makes a new walk that
// starts at the first position, so two loops over one sequence do not share an index.
extern "C" QorvObject* Skarrow_TournamentParticipantWalk_GetEnumerator(Walk* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentParticipantWalk_GetEnumerator);
    if (!NullCheck(self)->handedOut)
    {
        self->handedOut = true;
        return &self->object;
    }
    auto* copy = qorv::codegen::New<Walk>(QORV_CLASS("Skarrow.TournamentParticipantWalk"));
    Skarrow_TournamentParticipantWalk_ctor(copy, self->tournament, self->tier, nullptr);
    // The copy is already in use as an enumerator. Without this mark, asking it for an enumerator
    // would hand out the same object a second time.
    copy->handedOut = true;
    return &copy->object;
}

extern "C" QorvObject* Skarrow_TournamentParticipantWalk_System_Collections_IEnumerable_GetEnumerator(
    Walk* self, const QorvMethod*)
{
    return Skarrow_TournamentParticipantWalk_GetEnumerator(self, nullptr);
}

// Steps through the sorted positions to the next participant of the tier. With second values 1000,
// 500 and 200, a walk of tier 1 has the bounds 500 and 201: it skips 600, yields 500 and 201 and
// ends at 200.
extern "C" bool Skarrow_TournamentParticipantWalk_MoveNext(Walk* self, const QorvMethod*)
{
    // Current is cleared first, so it is null whenever this method answers false.
    NullCheck(self)->current = nullptr;
    if (self->ended || self->tournament == nullptr)
        return false;
    Positions* positions = self->tournament->positions;
    while (self->index < PositionOps::Count(positions))
    {
        // The index moves on before any test, so a skipped entry is not read again and the loop
        // always advances.
        const Skarrow_TournamentPosition_t entry = PositionOps::Get(positions, self->index++);
        if (self->tier >= 0)
        {
            // Scores above the tier come first in the list and are passed over. Tier 0 is open at
            // the top: 1500 belongs to it even when its upper bound is 1000, which agrees with
            // GetTierForScore.
            if (entry.Score > self->upper && self->tier != 0)
                continue;
            // The list is sorted highest first, so no later entry can reach the tier again and the
            // walk may end here.
            if (entry.Score < self->lower)
            {
                self->ended = true;
                return false;
            }
        }
        // A position whose key is not in the directory is passed over, and the loop goes on to the
        // next one.
        if (Skarrow_TournamentParticipant_t* found =
                Skarrow_Tournament_FindParticipant(self->tournament, entry.UserKey, nullptr))
        {
            self->current = found;
            return true;
        }
    }
    self->ended = true;
    return false;
}

// Null before the first MoveNext and after the walk has ended.
extern "C" Skarrow_TournamentParticipant_t* Skarrow_TournamentParticipantWalk_get_Current(Walk* self,
                                                                                          const QorvMethod*)
{
    return NullCheck(self)->current;
}

extern "C" QorvObject* Skarrow_TournamentParticipantWalk_System_Collections_IEnumerator_get_Current(
    Walk* self, const QorvMethod*)
{
    return reinterpret_cast<QorvObject*>(NullCheck(self)->current);
}

// A walk cannot be rewound. To start again, ask the sequence for another enumerator.
extern "C" void Skarrow_TournamentParticipantWalk_Reset(Walk*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_TournamentParticipantWalk_Dispose(Walk*, const QorvMethod*)
{
}

// --- Service -------------------------------------------------------------------------------------------------

extern "C" void Skarrow_TournamentService_ctor(Skarrow_TournamentService_t* self, QorvString* playerKey,
                                               Skarrow_OnlineServiceClient_t* client, const QorvMethod* method)
{
    // The client may be null; RequestRefresh then completes without fetching.
    QORV_METHOD_PROLOGUE(Skarrow_TournamentService_ctor);
    qorv::codegen::CallMethod<void>(QORV_METHOD("System.Object::.ctor"), NullCheck(self));
    self->client = client;
    self->nextTournamentStart = System_DateTime_get_MinValue(nullptr);
    // Made before the key is tested, so the reward methods have a dictionary to work on even when
    // the constructor leaves early.
    self->rewards = RewardOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,Skarrow.TournamentReward>"), 0, nullptr);
    // The object exists even without a key, but it stays idle: playerKey is not set, so
    // CurrentTournament answers null, PlayerScore answers 0 and RequestRefresh returns at once.
    if (SkarrowStore::IsEmpty(playerKey))
    {
        SkarrowStore::LogError("TournamentService: no player key; the service is not made");
        return;
    }
    self->playerKey = playerKey;
}

// Defines the add and remove pair for one event field. Removal needs the handler that was added,
// which is why the relay keeps its delegate in a field.
#define SKARROW_SERVICE_EVENT(Name, field, Type)                                                               \
    extern "C" void Skarrow_TournamentService_add_##Name(Skarrow_TournamentService_t* self, Type* handler,     \
                                                         const QorvMethod*)                                    \
    {                                                                                                          \
        SkarrowEvents::Add(NullCheck(self)->field, handler);                                                   \
    }                                                                                                          \
    extern "C" void Skarrow_TournamentService_remove_##Name(Skarrow_TournamentService_t* self, Type* handler,  \
                                                            const QorvMethod*)                                 \
    {                                                                                                          \
        SkarrowEvents::Remove(NullCheck(self)->field, handler);                                                \
    }
SKARROW_SERVICE_EVENT(RequestCompleted, requestCompleted, Skarrow_TournamentRequestHandler_t)
SKARROW_SERVICE_EVENT(ParticipantUpdated, participantUpdated, Skarrow_TournamentParticipantHandler_t)
#undef SKARROW_SERVICE_EVENT

extern "C" QorvString* Skarrow_TournamentService_get_PlayerKey(Skarrow_TournamentService_t* self, const QorvMethod*)
{
    return NullCheck(self)->playerKey;
}

extern "C" bool Skarrow_TournamentService_get_IsBusy(Skarrow_TournamentService_t* self, const QorvMethod*)
{
    return NullCheck(self)->isBusy;
}

// The score comes from the player's own entry in the current tournament. Without a tournament, a
// key or an entry it is 0, so a player who did not take part looks the same as one with no points;
// ProcessResults leaves out both.
extern "C" int32_t Skarrow_TournamentService_get_PlayerScore(Skarrow_TournamentService_t* self, const QorvMethod*)
{
    if (NullCheck(self)->currentTournament == nullptr || self->playerKey == nullptr)
        return 0;
    Skarrow_TournamentParticipant_t* own =
        Skarrow_Tournament_FindParticipant(self->currentTournament, self->playerKey, nullptr);
    return own != nullptr ? own->score : 0;
}

// Null stands for "no reward" and also covers a null key.
extern "C" Skarrow_TournamentReward_t* Skarrow_TournamentService_GetUserReward(Skarrow_TournamentService_t* self,
                                                                               QorvString* userKey, const QorvMethod*)
{
    Skarrow_TournamentReward_t* reward = nullptr;
    if (userKey != nullptr)
        RewardOps::TryGetValue(NullCheck(self)->rewards, userKey, &reward);
    return reward;
}

// Setting a null reward removes the entry, so the dictionary holds no null values and
// GetUserReward answers null in both cases. A null key is ignored.
extern "C" void Skarrow_TournamentService_SetUserReward(Skarrow_TournamentService_t* self, QorvString* userKey,
                                                        Skarrow_TournamentReward_t* reward, const QorvMethod*)
{
    if (userKey == nullptr)
        return;
    if (reward == nullptr)
        RewardOps::Remove(NullCheck(self)->rewards, userKey);
    else
        RewardOps::Set(NullCheck(self)->rewards, userKey, reward);
}

extern "C" Skarrow_TournamentReward_t* Skarrow_TournamentService_get_PlayerReward(Skarrow_TournamentService_t* self,
                                                                                  const QorvMethod*)
{
    // A service without a player key passes null here and gets null back.
    return Skarrow_TournamentService_GetUserReward(self, NullCheck(self)->playerKey, nullptr);
}

extern "C" System_DateTime_t Skarrow_TournamentService_get_NextTournamentStart(Skarrow_TournamentService_t* self,
                                                                               const QorvMethod*)
{
    return NullCheck(self)->nextTournamentStart;
}

extern "C" void Skarrow_TournamentService_set_NextTournamentStart(Skarrow_TournamentService_t* self,
                                                                  System_DateTime_t value, const QorvMethod*)
{
    NullCheck(self)->nextTournamentStart = value;
}

extern "C" Skarrow_Tournament_t* Skarrow_TournamentService_get_CurrentTournament(Skarrow_TournamentService_t* self,
                                                                                 const QorvMethod*)
{
    // Without a player key the tournament is hidden even if one was set, so callers have to handle
    // null although the setter was used.
    return NullCheck(self)->playerKey != nullptr ? self->currentTournament : nullptr;
}

extern "C" void Skarrow_TournamentService_set_CurrentTournament(Skarrow_TournamentService_t* self,
                                                                Skarrow_Tournament_t* value, const QorvMethod*)
{
    // Replaces the tournament without raising an event. Code that sets it directly has to notify
    // its listeners itself.
    NullCheck(self)->currentTournament = value;
}

// Starts fetching the event and returns; the result arrives later in OnEventFetched, which raises
// RequestCompleted. A call during a running request is dropped, not queued, and so is a call
// without a player key. Neither raises an event of its own, so a caller must not wait for one per
// call.
extern "C" void Skarrow_TournamentService_RequestRefresh(Skarrow_TournamentService_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentService_RequestRefresh);
    if (NullCheck(self)->isBusy || self->playerKey == nullptr)
        return;
    if (self->client == nullptr)
    {
        // Without the online client the request ends at once with what the service holds.
        Skarrow_TournamentService_OnEventFetched(self, false, nullptr);
        return;
    }
    // Set before the routine starts. If the routine finished during Start, OnEventFetched would
    // clear the flag, and setting it afterwards would block every later request.
    self->isBusy = true;
    // Wraps OnEventFetched of this service as the action the routine is given for its completion.
    System_Action_1_Boolean_t* done = SkarrowScreenHandlers::NewFlagAction(
        QORV_CLASS("System.Action<System.Boolean>"), QORV_METHOD("System.Action<System.Boolean>::.ctor"), self,
        QORV_METHOD("Skarrow.TournamentService::OnEventFetched"));
    QorvObject* routine = Skarrow_OnlineServiceClient_EventRoutine(self->client, done, nullptr);
    Skarrow_CoroutineHost_Start(routine, nullptr);
}

extern "C" void Skarrow_TournamentService_RequestNextTournament(Skarrow_TournamentService_t* self, const QorvMethod*)
{
    // The client's event fetch answers the next tournament once the current one has closed.
    Skarrow_TournamentService_RequestRefresh(self, nullptr);
}

// Builds a new tournament from the client's event record and answers null for a null record. The
// record is only read; the bounds are copied and each ranking entry gets a user object of its own.
// The result is returned, not stored, so the caller can compare it with the current tournament
// first.
extern "C" Skarrow_Tournament_t* Skarrow_TournamentService_MakeTournament(Skarrow_TournamentService_t* self,
                                                                          Skarrow_EventRecord_t* record,
                                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentService_MakeTournament);
    NullCheck(self);
    if (record == nullptr)
        return nullptr;
    auto* made = qorv::codegen::New<Skarrow_Tournament_t>(QORV_CLASS("Skarrow.Tournament"));
    // The key text serves as the id when there is one, otherwise the token does. TournamentResults
    // compares this id with the one stored in the profile to tell one tournament from the next.
    Skarrow_Tournament_ctor(made, record->keyText != nullptr ? record->keyText : record->token, record->value, nullptr);
    made->hasEnded = Skarrow_EventRecord_get_Ended(record, nullptr);
    // ProcessResults waits for this flag before it records or books a standing.
    made->resultsReady = record->isFinal;
    // The record's end counts seconds since the Unix epoch. They are turned into ticks and added
    // to the ticks of the epoch: an end of 60 lies 600,000,000 ticks after it. The kind marks the
    // time as UTC, so it must be converted before it is shown as local time.
    made->endTime = System_DateTime_t{kEpochTicks + record->end * kTicksPerSecond, kUtcKind, {}};
    Skarrow_Tournament_SetTierBounds(made, record->tierFirst, record->tierSecond, nullptr);
    // Without a client there are no friend records, and each user keeps the key as the name.
    Friends* friends = self->client != nullptr ? Skarrow_OnlineServiceClient_get_FriendRecords(self->client, nullptr)
                                               : nullptr;
    const int32_t count = record->ranking != nullptr ? RankingOps::Count(record->ranking) : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        Skarrow_EventRanking_t* entry = RankingOps::Get(record->ranking, i);
        // An entry without a text has no user key and would be refused by AddParticipant, so it is
        // passed over here without a log entry.
        if (entry == nullptr || entry->text == nullptr)
            continue;
        // The key doubles as the name shown until a friend record offers a better one.
        QorvString* name = entry->text;
        // Declared inside the loop so that it starts as null for each entry; a record found for
        // one user cannot lend its picture to the next.
        Skarrow_FriendRecord_t* known = nullptr;
        if (friends != nullptr && FriendOps::TryGetValue(friends, entry->text, &known) && known != nullptr &&
            known->person != nullptr && known->person->name != nullptr)
            name = known->person->name;
        auto* user = qorv::codegen::New<Skarrow_TournamentUser_t>(QORV_CLASS("Skarrow.TournamentUser"));
        Skarrow_TournamentUser_ctor(user, entry->text, name, nullptr);
        // The picture is tested apart from the name, so a friend without a name still gets one.
        // Where the lookup did not run or found nothing, known is still null.
        if (known != nullptr && known->person != nullptr)
            user->Picture = known->person->picture;
        // Inserts by score, so the ranking may arrive in any order.
        Skarrow_Tournament_AddParticipant(made, user, entry->score, nullptr);
    }
    return made;
}

// Ends a request: clears the busy flag, rebuilds the tournament from the client's event and raises
// RequestCompleted. It runs as the routine's completion action and directly from RequestRefresh
// when there is no client; in the second case the tournament stays as it is and dataChanged is
// false.
extern "C" void Skarrow_TournamentService_OnEventFetched(Skarrow_TournamentService_t* self, bool needsSession,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentService_OnEventFetched);
    (void)needsSession;
    // Cleared before the event is raised, so that a handler may start the next request from within
    // the event.
    NullCheck(self)->isBusy = false;
    bool changed = false;
    // The client keeps the event it holds when a fetch fails or is not due: the tournament is made
    // again from what it holds either way.
    if (self->client != nullptr)
    {
        Skarrow_Tournament_t* fresh = Skarrow_TournamentService_MakeTournament(
            self, Skarrow_OnlineServiceClient_get_CurrentEvent(self->client, nullptr), nullptr);
        // The comparison has to come before the assignment below, which drops the old tournament.
        // If the client holds no event and there was no tournament either, both are null and
        // nothing has changed.
        changed = !SameTournament(self->currentTournament, fresh);
        // The new object replaces the old one even when the data is the same. A tournament or
        // participant kept from before a refresh is therefore no longer the current one and should
        // be looked up again.
        self->currentTournament = fresh;
    }
    auto* args = qorv::codegen::New<Skarrow_TournamentRequestEventArgs_t>(QORV_CLASS("Skarrow.TournamentRequestEventArgs"));
    Skarrow_TournamentRequestEventArgs_ctor(args, nullptr);
    // Completed says that the request has ended, and DataChanged whether the tournament differs.
    // Handlers are called in both cases, so they should test DataChanged before rebuilding
    // anything costly.
    args->completed = true;
    args->dataChanged = changed;
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->requestCompleted), reinterpret_cast<QorvObject*>(self),
                                       args);
}

// Announces a change of one participant with the service as sender. It only raises the event: the
// participant is passed on as given, is not looked up in the tournament, and may be null.
extern "C" void Skarrow_TournamentService_RaiseParticipantUpdated(Skarrow_TournamentService_t* self,
                                                                  Skarrow_TournamentParticipant_t* participant,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentService_RaiseParticipantUpdated);
    auto* args =
        qorv::codegen::New<Skarrow_TournamentParticipantEventArgs_t>(QORV_CLASS("Skarrow.TournamentParticipantEventArgs"));
    Skarrow_TournamentParticipantEventArgs_ctor(args, nullptr);
    args->participant = participant;
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(NullCheck(self)->participantUpdated),
                                       reinterpret_cast<QorvObject*>(self), args);
}

extern "C" void Skarrow_TournamentService_ClearCaches(const QorvMethod*)
{
}

// --- Holder -------------------------------------------------------------------------------------------------

extern "C" void Skarrow_TournamentServiceHolder_Initialize(Skarrow_TournamentService_t* service, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentServiceHolder_Initialize);
    auto* statics = Skarrow_TournamentServiceHolder_Statics(QORV_CLASS("Skarrow.TournamentServiceHolder"));
    // The first service stays until Discard; a later one is ignored without notice. To replace the
    // service, call Discard first and then Initialize.
    if (statics->instance == nullptr)
        statics->instance = service;
}

// Null before Initialize and after Discard, so each caller has to test the answer.
extern "C" Skarrow_TournamentService_t* Skarrow_TournamentServiceHolder_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentServiceHolder_get_Instance);
    return Skarrow_TournamentServiceHolder_Statics(QORV_CLASS("Skarrow.TournamentServiceHolder"))->instance;
}

extern "C" void Skarrow_TournamentServiceHolder_Discard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentServiceHolder_Discard);
    // Clears the shared reference and nothing else. A relay that has subscribed to the service
    // keeps its own reference to it.
    Skarrow_TournamentServiceHolder_Statics(QORV_CLASS("Skarrow.TournamentServiceHolder"))->instance = nullptr;
}

// --- Relay --------------------------------------------------------------------------------------------------

extern "C" void Skarrow_TournamentUpdateRelay_ctor(Skarrow_TournamentUpdateRelay_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentUpdateRelay_ctor);
    qorv::codegen::CallMethod<void>(QORV_METHOD("System.Object::.ctor"), NullCheck(self));
    // The delegate is made once and kept, so that Attach and Discard pass the same object when
    // they add and remove it. It is bound to this relay and calls OnServiceRequestCompleted.
    auto* handler = qorv::codegen::New<Skarrow_TournamentRequestHandler_t>(QORV_CLASS("Skarrow.TournamentRequestHandler"));
    Skarrow_TournamentRequestHandler_ctor(handler, reinterpret_cast<QorvObject*>(self),
                                          reinterpret_cast<intptr_t>(
                                              QORV_METHOD("Skarrow.TournamentUpdateRelay::OnServiceRequestCompleted")),
                                          nullptr);
    self->serviceHandler = handler;
}

// Subscribes the relay to the service in the holder. It runs on each get_Instance, so a relay made
// before the service existed is connected the next time someone asks for it.
extern "C" void Skarrow_TournamentUpdateRelay_Attach(Skarrow_TournamentUpdateRelay_t* self, const QorvMethod*)
{
    Skarrow_TournamentService_t* service = Skarrow_TournamentServiceHolder_get_Instance(nullptr);
    // Comparing with the subscribed service keeps the handler from being added twice, which would
    // raise Updated twice for one completed request.
    if (service == nullptr || NullCheck(self)->subscribed == service)
        return;
    Skarrow_TournamentService_add_RequestCompleted(service, self->serviceHandler, nullptr);
    self->subscribed = service;
}

// Makes the relay on first use and connects it on every call. The answer is never null, even when
// no service exists yet, so screens can subscribe to Updated before the service is there.
extern "C" Skarrow_TournamentUpdateRelay_t* Skarrow_TournamentUpdateRelay_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentUpdateRelay_get_Instance);
    auto* statics = Skarrow_TournamentUpdateRelay_Statics(QORV_CLASS("Skarrow.TournamentUpdateRelay"));
    if (statics->instance == nullptr)
    {
        auto* made = qorv::codegen::New<Skarrow_TournamentUpdateRelay_t>(QORV_CLASS("Skarrow.TournamentUpdateRelay"));
        Skarrow_TournamentUpdateRelay_ctor(made, nullptr);
        // Stored after the constructor has run, so the shared relay already has the delegate that
        // Attach needs.
        statics->instance = made;
    }
    Skarrow_TournamentUpdateRelay_Attach(statics->instance, nullptr);
    return statics->instance;
}

// Subscribers register with the relay rather than with the service, so they can do so before a
// service exists. They do depend on the relay, and Discard drops them along with it.
extern "C" void Skarrow_TournamentUpdateRelay_add_Updated(Skarrow_TournamentUpdateRelay_t* self,
                                                          Skarrow_TournamentRequestHandler_t* handler, const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->updated, handler);
}

extern "C" void Skarrow_TournamentUpdateRelay_remove_Updated(Skarrow_TournamentUpdateRelay_t* self,
                                                             Skarrow_TournamentRequestHandler_t* handler,
                                                             const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->updated, handler);
}

// Passes a notification on to the Updated handlers. It is reached in two ways: through the
// delegate when the service completes a request, and directly from TournamentResults.BookResult,
// where the sender is null. Handlers must therefore not take the sender for a service without
// testing it.
extern "C" void Skarrow_TournamentUpdateRelay_OnServiceRequestCompleted(Skarrow_TournamentUpdateRelay_t* self,
                                                                        QorvObject* sender,
                                                                        Skarrow_TournamentRequestEventArgs_t* args,
                                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentUpdateRelay_OnServiceRequestCompleted);
    // A caller may leave the arguments out; the handlers still get an object, which reports a
    // completed request with unchanged data.
    if (args == nullptr)
    {
        args = qorv::codegen::New<Skarrow_TournamentRequestEventArgs_t>(QORV_CLASS("Skarrow.TournamentRequestEventArgs"));
        Skarrow_TournamentRequestEventArgs_ctor(args, nullptr);
        args->completed = true;
        args->dataChanged = false;
    }
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(NullCheck(self)->updated), sender, args);
}

// Removes the shared relay and ends its subscription. Handlers registered on Updated go with it,
// so they have to be added again to the relay that the next get_Instance makes.
extern "C" void Skarrow_TournamentUpdateRelay_Discard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TournamentUpdateRelay_Discard);
    auto* statics = Skarrow_TournamentUpdateRelay_Statics(QORV_CLASS("Skarrow.TournamentUpdateRelay"));
    Skarrow_TournamentUpdateRelay_t* relay = statics->instance;
    // The static is cleared first and the local pointer carries the relay through the rest of the
    // method.
    statics->instance = nullptr;
    // Unsubscribes from the service the relay had joined, not from the one now in the holder,
    // which may be another or none. Without this step the service's event would keep the discarded
    // relay alive and go on calling it.
    if (relay != nullptr && relay->subscribed != nullptr)
        Skarrow_TournamentService_remove_RequestCompleted(relay->subscribed, relay->serviceHandler, nullptr);
}

extern "C" QorvString* Skarrow_TournamentService_get_SelectedParticipantId(Skarrow_TournamentService_t* self,
                                                                          const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->selectedParticipantId;
}

// Stores the id as given. It is not checked against the current tournament, and OnEventFetched
// does not reset it, so a reader has to allow for an id that FindParticipant no longer knows.
extern "C" void Skarrow_TournamentService_set_SelectedParticipantId(Skarrow_TournamentService_t* self, QorvString* id,
                                                                   const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->selectedParticipantId = id;
}
