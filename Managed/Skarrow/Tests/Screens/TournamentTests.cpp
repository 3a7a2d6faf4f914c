// The tournament's access and bookkeeping: the holder that keeps its first service, the relay that
// delivers arguments for a raise without any, the participant walks by tier bounds (tier 0 also
// takes scores above its upper bound, an entry without a participant is skipped, an empty list
// yields nothing, a second request of the walk's enumerator gets a fresh walk), the service's
// tournament made from the online client's event record, and the results in the profile: the first
// final result only recorded, the same tournament twice changing nothing, an unbooked earlier
// result booked once before the new standing is recorded.
#include <gtest/gtest.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/Screens/ProfileFilesScope.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/CounterArray.h"
#include "Skarrow/EventRanking.h"
#include "Skarrow/EventRecord.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/Tournament.h"
#include "Skarrow/TournamentParticipant.h"
#include "Skarrow/TournamentParticipantWalk.h"
#include "Skarrow/TournamentRequestEventArgs.h"
#include "Skarrow/TournamentRequestHandler.h"
#include "Skarrow/TournamentResults.h"
#include "Skarrow/TournamentService.h"
#include "Skarrow/TournamentServiceHolder.h"
#include "Skarrow/TournamentUpdateRelay.h"
#include "Skarrow/TournamentUser.h"
#include "SkarrowTests/TournamentProbe.h"
#include "VexelEngine/GenericInstances.h"

namespace TournamentTests
{
using Walk = Skarrow_TournamentParticipantWalk_t;
using Rankings = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_EventRanking_t, Skarrow_EventRanking_t*>;

QorvString* TtText(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

std::string TtUtf8(QorvString* text)
{
    std::string out;
    if (text == nullptr)
        return "null";
    for (char16_t c : qorv::codegen::StringView(text))
        out += char(c);
    return out;
}

class TournamentTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        Skarrow_TournamentServiceHolder_Discard(nullptr);
        Skarrow_TournamentUpdateRelay_Discard(nullptr);
        SkarrowTestRecord::Calls().clear();
    }
    void TearDown() override
    {
        Skarrow_TournamentUpdateRelay_Discard(nullptr);
        Skarrow_TournamentServiceHolder_Discard(nullptr);
        SkarrowTestRecord::Calls().clear();
        SkarrowEngineTest::TearDown();
    }
    static Skarrow_TournamentService_t* NewService(const char* playerKey)
    {
        auto* service = qorv::codegen::New<Skarrow_TournamentService_t>(GameClass("TournamentService"));
        Skarrow_TournamentService_ctor(service, TtText(playerKey), nullptr, nullptr);
        return service;
    }
    static QorvArray* Ints(std::initializer_list<int32_t> values)
    {
        QorvArray* array = qorv::codegen::NewArray(qorv_defaults.int32Class, int32_t(values.size()));
        int32_t i = 0;
        for (int32_t value : values)
            qorv::codegen::ArrayElement<int32_t>(array, i++) = value;
        return array;
    }
    // Three tiers: tier 0 up to 1000 (from 501), tier 1 up to 500 (from 101), tier 2 up to 100.
    static Skarrow_Tournament_t* NewTournament(const char* id, int32_t number)
    {
        auto* tournament = qorv::codegen::New<Skarrow_Tournament_t>(GameClass("Tournament"));
        Skarrow_Tournament_ctor(tournament, TtText(id), number, nullptr);
        Skarrow_Tournament_SetTierBounds(tournament, Ints({30, 20, 10}), Ints({1000, 500, 100}), nullptr);
        return tournament;
    }
    static void Add(Skarrow_Tournament_t* tournament, const char* key, int32_t score)
    {
        auto* user = qorv::codegen::New<Skarrow_TournamentUser_t>(GameClass("TournamentUser"));
        Skarrow_TournamentUser_ctor(user, TtText(key), TtText(key), nullptr);
        Skarrow_Tournament_AddParticipant(tournament, user, score, nullptr);
    }
    // The ids a walk yields, joined with ",".
    static std::string Ids(QorvObject* sequence)
    {
        auto* walk = reinterpret_cast<Walk*>(
            Skarrow_TournamentParticipantWalk_GetEnumerator(reinterpret_cast<Walk*>(sequence), nullptr));
        std::string out;
        while (Skarrow_TournamentParticipantWalk_MoveNext(walk, nullptr))
        {
            Skarrow_TournamentParticipant_t* current = Skarrow_TournamentParticipantWalk_get_Current(walk, nullptr);
            out += (out.empty() ? "" : ",") + TtUtf8(Skarrow_TournamentParticipant_get_Id(current, nullptr));
        }
        return out;
    }
};

// The holder keeps the first service it is given; before any it answers null.
TEST_F(TournamentTest, TheHolderKeepsTheFirstService)
{
    EXPECT_EQ(Skarrow_TournamentServiceHolder_get_Instance(nullptr), nullptr);
    Skarrow_TournamentService_t* first = NewService("P1");
    Skarrow_TournamentService_t* second = NewService("P2");
    Skarrow_TournamentServiceHolder_Initialize(first, nullptr);
    Skarrow_TournamentServiceHolder_Initialize(second, nullptr);
    EXPECT_EQ(Skarrow_TournamentServiceHolder_get_Instance(nullptr), first);
}

// The relay raised without arguments delivers Completed true and DataChanged false; it relays
// the held service's own request-completed event with the service's arguments.
TEST_F(TournamentTest, TheRelayDeliversArgumentsForARaiseWithoutAny)
{
    Skarrow_TournamentService_t* service = NewService("P1");
    Skarrow_TournamentServiceHolder_Initialize(service, nullptr);
    Skarrow_TournamentUpdateRelay_t* relay = Skarrow_TournamentUpdateRelay_get_Instance(nullptr);
    ASSERT_EQ(Skarrow_TournamentUpdateRelay_get_Instance(nullptr), relay);
    Skarrow_TournamentUpdateRelay_add_Updated(relay, SkarrowTests_TournamentProbe_ViewsHandler(nullptr), nullptr);

    qorv::codegen::CallVirtual<void>(relay, Skarrow_TournamentUpdateRelay_OnServiceRequestCompleted_Slot,
                                     static_cast<QorvObject*>(nullptr),
                                     static_cast<Skarrow_TournamentRequestEventArgs_t*>(nullptr));
    EXPECT_EQ(SkarrowTestRecord::Calls(), "views(completed=true,changed=false);");

    SkarrowTestRecord::Calls().clear();
    Skarrow_TournamentService_OnEventFetched(service, false, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "views(completed=true,changed=false);") << "one subscription";
}

// The walks by tier: tier 0 takes every score at or above its lower bound, above its upper bound
// too; tier 1 skips a score above its upper bound and ends at the first below its lower bound; an
// entry without a participant is skipped; an empty position list yields nothing.
TEST_F(TournamentTest, TheTierWalksFollowTheBounds)
{
    Skarrow_Tournament_t* tournament = NewTournament("T1", 7);
    Add(tournament, "above", 1500);
    Add(tournament, "top", 800);
    Add(tournament, "mid", 400);
    Add(tournament, "edge", 101);
    Add(tournament, "low", 50);
    // A position whose user is not in the directory.
    System_Collections_Generic_Dictionary_2_String_Skarrow_TournamentParticipant_t* directory =
        Skarrow_Tournament_get_Directory(tournament, nullptr);
    qorv::corlib::DictionaryOps<System_Collections_Generic_Dictionary_2_String_Skarrow_TournamentParticipant_t,
                                QorvString*, Skarrow_TournamentParticipant_t*>::Remove(directory, TtText("mid"));

    struct Case
    {
        int32_t tier;
        const char* ids;
    } cases[] = {{0, "above,top"}, {1, "edge"}, {2, "low"}, {5, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(Ids(Skarrow_Tournament_GetParticipants(tournament, c.tier, nullptr)), c.ids) << "tier " << c.tier;
    EXPECT_EQ(Ids(Skarrow_Tournament_GetAllParticipants(tournament, nullptr)), "above,top,edge,low");
    EXPECT_EQ(Skarrow_Tournament_GetTierForScore(tournament, 1500, nullptr), 0);
    EXPECT_EQ(Skarrow_Tournament_GetTierForScore(tournament, 500, nullptr), 1);
    EXPECT_EQ(Skarrow_Tournament_GetTierForScore(tournament, 0, nullptr), 2);
    EXPECT_EQ(Skarrow_Tournament_GetTierThreshold(tournament, 0, nullptr), 501);

    Skarrow_Tournament_t* empty = NewTournament("T2", 8);
    for (int32_t tier = 0; tier < 3; ++tier)
        EXPECT_EQ(Ids(Skarrow_Tournament_GetParticipants(empty, tier, nullptr)), "") << tier;
    EXPECT_EQ(Ids(Skarrow_Tournament_GetAllParticipants(empty, nullptr)), "");
}

// The first enumerator of a walk is the walk itself; a later one is a fresh walk with the same
// inputs, so a walk that was used up can still be enumerated again.
TEST_F(TournamentTest, ASecondEnumeratorIsAFreshWalk)
{
    Skarrow_Tournament_t* tournament = NewTournament("T1", 7);
    Add(tournament, "a", 900);
    Add(tournament, "b", 700);
    auto* walk = reinterpret_cast<Walk*>(Skarrow_Tournament_GetParticipants(tournament, 0, nullptr));
    EXPECT_EQ(Skarrow_TournamentParticipantWalk_GetEnumerator(walk, nullptr), &walk->object);
    EXPECT_EQ(Ids(&walk->object), "a,b") << "a fresh copy, the walk itself is unused";
    while (Skarrow_TournamentParticipantWalk_MoveNext(walk, nullptr))
    {
    }
    EXPECT_EQ(Ids(&walk->object), "a,b");
}

// The service's tournament is the online client's event: its key text, value, tiers and ranking
// (sorted by score, highest first); the player's score is its own ranking's, 0 without one; the
// service answers DataChanged only when the tournament read differs from the one before.
TEST_F(TournamentTest, TheServiceMakesItsTournamentFromTheEventRecord)
{
    Skarrow_TournamentService_t* service = NewService("P1");
    auto* record = qorv::codegen::New<Skarrow_EventRecord_t>(GameClass("EventRecord"));
    Skarrow_EventRecord_ctor(record, nullptr);
    record->keyText = TtText("season-4");
    record->value = 4;
    record->isFinal = true;
    record->tierFirst = Ints({3, 2});
    record->tierSecond = Ints({2000, 900});
    record->ranking = Rankings::New(
        qorv::codegen::ClassFromName("System.Collections.Generic.List`1[[Skarrow.EventRanking, Skarrow]], mscorlib"));
    for (auto [id, score] : {std::pair{"P2", 1200}, std::pair{"P1", 300}})
    {
        auto* ranking = qorv::codegen::New<Skarrow_EventRanking_t>(GameClass("EventRanking"));
        Skarrow_EventRanking_ctor(ranking, TtText(id), score, nullptr);
        Rankings::Add(record->ranking, ranking);
    }
    Skarrow_Tournament_t* made = Skarrow_TournamentService_MakeTournament(service, record, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(TtUtf8(Skarrow_Tournament_get_Id(made, nullptr)), "season-4");
    EXPECT_EQ(Skarrow_Tournament_get_Number(made, nullptr), 4);
    EXPECT_TRUE(Skarrow_Tournament_get_ResultsReady(made, nullptr));
    EXPECT_EQ(Skarrow_Tournament_get_TierCount(made, nullptr), 2);
    EXPECT_EQ(Ids(Skarrow_Tournament_GetParticipants(made, 0, nullptr)), "P2");
    EXPECT_EQ(Ids(Skarrow_Tournament_GetParticipants(made, 1, nullptr)), "P1");
    EXPECT_EQ(Skarrow_TournamentService_get_PlayerScore(service, nullptr), 0) << "no tournament before the first fetch";
    Skarrow_TournamentService_set_CurrentTournament(service, made, nullptr);
    EXPECT_EQ(Skarrow_TournamentService_get_PlayerScore(service, nullptr), 300);
    EXPECT_EQ(Skarrow_TournamentService_MakeTournament(service, nullptr, nullptr), nullptr);
}

// A service without a player key is refused with an error and answers no tournament.
TEST_F(TournamentTest, AServiceWithoutAPlayerKeyHasNoTournament)
{
    auto* service = qorv::codegen::New<Skarrow_TournamentService_t>(GameClass("TournamentService"));
    Skarrow_TournamentService_ctor(service, TtText(""), nullptr, nullptr);
    Skarrow_TournamentService_set_CurrentTournament(service, NewTournament("T1", 1), nullptr);
    EXPECT_EQ(Skarrow_TournamentService_get_CurrentTournament(service, nullptr), nullptr);
    EXPECT_EQ(Skarrow_TournamentService_get_PlayerScore(service, nullptr), 0);
}

// The results in the profile (the copies of a temp profile the scope restores).
class TournamentResultsTest : public TournamentTest
{
protected:
    void SetUp() override
    {
        TournamentTest::SetUp();
        m_Files = std::make_unique<ProfileFilesScope>();
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        ASSERT_NE(m_Profile, nullptr);
        m_Stored = {Skarrow_PlayerProfile_get_Key133(m_Profile, nullptr), Skarrow_PlayerProfile_get_Key134(m_Profile, nullptr)};
        m_StoredInts = {Skarrow_PlayerProfile_get_Key13(m_Profile, nullptr), Skarrow_PlayerProfile_get_Key14(m_Profile, nullptr),
                        Skarrow_PlayerProfile_get_Key15(m_Profile, nullptr)};
        for (int32_t counter : kCounters)
            m_StoredCounters.push_back(Skarrow_CounterArray_get_Item(Counters(), counter, nullptr));
        Skarrow_PlayerProfile_set_Key133(m_Profile, nullptr, nullptr);
        Skarrow_PlayerProfile_set_Key134(m_Profile, nullptr, nullptr);
        m_Service = NewService("P1");
        Skarrow_TournamentServiceHolder_Initialize(m_Service, nullptr);
        Skarrow_TournamentResults_add_PreviousResultShown(
SkarrowTests_TournamentProbe_PreviousHandler(nullptr), nullptr);
        Skarrow_TournamentUpdateRelay_add_Updated(Skarrow_TournamentUpdateRelay_get_Instance(nullptr),
                                                  SkarrowTests_TournamentProbe_ViewsHandler(nullptr), nullptr);
    }
    void TearDown() override
    {
        Skarrow_TournamentResults_Statics(GameClass("TournamentResults"))->previousResultShown = nullptr;
        if (m_Profile != nullptr)
        {
            Skarrow_PlayerProfile_set_Key133(m_Profile, m_Stored[0], nullptr);
            Skarrow_PlayerProfile_set_Key134(m_Profile, m_Stored[1], nullptr);
            Skarrow_PlayerProfile_set_Key13(m_Profile, m_StoredInts[0], nullptr);
            Skarrow_PlayerProfile_set_Key14(m_Profile, m_StoredInts[1], nullptr);
            Skarrow_PlayerProfile_set_Key15(m_Profile, m_StoredInts[2], nullptr);
            for (size_t i = 0; i < m_StoredCounters.size(); ++i)
                Skarrow_CounterArray_set_Item(Counters(), kCounters[i], m_StoredCounters[i], nullptr);
        }
        m_Files.reset();
        TournamentTest::TearDown();
    }
    Skarrow_CounterArray_t* Counters() const { return Skarrow_PlayerProfile_get_Counters(m_Profile, nullptr); }
    // A final tournament in which the player has the score.
    void Finish(const char* id, int32_t number, int32_t playerScore)
    {
        Skarrow_Tournament_t* tournament = NewTournament(id, number);
        Add(tournament, "P1", playerScore);
        Skarrow_Tournament_set_ResultsReady(tournament, true, nullptr);
        Skarrow_TournamentService_set_CurrentTournament(m_Service, tournament, nullptr);
    }
    std::string State() const
    {
        return "entered=" + TtUtf8(Skarrow_PlayerProfile_get_Key133(m_Profile, nullptr)) +
               " rewarded=" + TtUtf8(Skarrow_PlayerProfile_get_Key134(m_Profile, nullptr)) +
               " number=" + std::to_string(Skarrow_PlayerProfile_get_Key13(m_Profile, nullptr)) +
               " score=" + std::to_string(Skarrow_PlayerProfile_get_Key14(m_Profile, nullptr)) +
               " tier=" + std::to_string(Skarrow_PlayerProfile_get_Key15(m_Profile, nullptr));
    }
    int32_t CounterGain(int32_t counter) const
    {
        for (size_t i = 0; i < std::size(kCounters); ++i)
            if (kCounters[i] == counter)
                return Skarrow_CounterArray_get_Item(Counters(), counter, nullptr) - m_StoredCounters[i];
        return 0;
    }

    static constexpr int32_t kCounters[] = {14, 15, 16, 17, 23, 24, 28};
    std::unique_ptr<ProfileFilesScope> m_Files;
    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    Skarrow_TournamentService_t* m_Service = nullptr;
    std::vector<QorvString*> m_Stored;
    std::vector<int32_t> m_StoredInts;
    std::vector<int32_t> m_StoredCounters;
};

// The first final result ever is only recorded; processing the same tournament again changes
// nothing; results that are not ready, or a player without a score, change nothing either.
TEST_F(TournamentResultsTest, TheFirstResultIsOnlyRecordedAndTheSameTournamentTwiceChangesNothing)
{
    Finish("T1", 5, 700);
    Skarrow_Tournament_set_ResultsReady(Skarrow_TournamentService_get_CurrentTournament(m_Service, nullptr), false,
                                        nullptr);
    Skarrow_TournamentResults_ProcessResults(nullptr);
    EXPECT_EQ(State(), "entered=null rewarded=null number=" + std::to_string(m_StoredInts[0]) +
                           " score=" + std::to_string(m_StoredInts[1]) + " tier=" + std::to_string(m_StoredInts[2]));

    Finish("T1", 5, 700);
    Skarrow_TournamentResults_ProcessResults(nullptr);
    EXPECT_EQ(State(), "entered=T1 rewarded=null number=5 score=700 tier=1");
    EXPECT_TRUE(Skarrow_TournamentResults_HasUnclaimedResult(nullptr));
    EXPECT_EQ(SkarrowTestRecord::Calls(), "") << "nothing booked, nothing shown";

    Skarrow_TournamentResults_ProcessResults(nullptr);
    EXPECT_EQ(State(), "entered=T1 rewarded=null number=5 score=700 tier=1");
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    for (int32_t counter : kCounters)
        EXPECT_EQ(CounterGain(counter), 0) << counter;

    Finish("T2", 6, 0);
    Skarrow_TournamentResults_ProcessResults(nullptr);
    EXPECT_EQ(State(), "entered=T1 rewarded=null number=5 score=700 tier=1") << "no score in T2";
}

// A new tournament's final results while the previous result was never booked: the previous one
// is shown and booked once (its tier's counters, the rewarded id, the views told with both flags
// false), then the new standing is recorded and stays unclaimed until booked.
TEST_F(TournamentResultsTest, AnUnbookedEarlierResultIsBookedOnceBeforeTheNewStanding)
{
    Finish("T1", 5, 700);
    Skarrow_TournamentResults_ProcessResults(nullptr);
    Finish("T2", 6, 300);
    Skarrow_TournamentResults_ProcessResults(nullptr);

    EXPECT_EQ(SkarrowTestRecord::Calls(), "previous(5,1);views(completed=false,changed=false);");
    EXPECT_EQ(CounterGain(28), 1) << "tier 1";
    EXPECT_EQ(CounterGain(24), 1) << "tiers 1 to 4";
    EXPECT_EQ(CounterGain(14), 0);
    EXPECT_EQ(State(), "entered=T2 rewarded=T1 number=6 score=300 tier=2");
    EXPECT_TRUE(Skarrow_TournamentResults_HasUnclaimedResult(nullptr));

    SkarrowTestRecord::Calls().clear();
    Skarrow_TournamentResults_ProcessResults(nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "") << "the same tournament again";
    Skarrow_TournamentResults_BookResult(m_Profile, nullptr);
    EXPECT_FALSE(Skarrow_TournamentResults_HasUnclaimedResult(nullptr));
    EXPECT_EQ(CounterGain(14), 1) << "tier 2";
    EXPECT_EQ(CounterGain(24), 2);
}

// A result already claimed (the rewarded id set by the claim) is shown but not booked again.
TEST_F(TournamentResultsTest, AClaimedEarlierResultIsNotBookedAgain)
{
    Finish("T1", 5, 700);
    Skarrow_TournamentResults_ProcessResults(nullptr);
    Skarrow_TournamentResults_SetRewardedTournamentId(m_Profile, TtText("T1"), nullptr);
    EXPECT_FALSE(Skarrow_TournamentResults_HasUnclaimedResult(nullptr));
    Finish("T2", 6, 50);
    Skarrow_TournamentResults_ProcessResults(nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "previous(5,1);");
    EXPECT_EQ(CounterGain(28), 0);
    EXPECT_EQ(State(), "entered=T2 rewarded=T1 number=6 score=50 tier=3");
}

// The booked tiers' counters: 1 to 4 under 28, 14, 15, 16; 5 to 11 under 17 to 23; none outside.
TEST_F(TournamentTest, EachBookedTierHasItsCounter)
{
    const int32_t expected[] = {-1, 28, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, -1};
    for (int32_t tier = 0; tier <= 12; ++tier)
        EXPECT_EQ(Skarrow_TournamentResults_CounterOfTier(tier, nullptr), expected[tier]) << tier;
}
} // namespace TournamentTests
