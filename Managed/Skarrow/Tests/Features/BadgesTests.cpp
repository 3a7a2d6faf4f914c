// The badges (Badges.decl) over a fresh player profile in the game services' temporary user data
// folder, on a UTC clock fixed at 2030-01-01 00:00:00: the table and the event counter's trim,
// the tier rules of a badge (driven through the tests' ProbeBadge), the state texts of the eleven
// types read and written back byte for byte, and the manager's creation, saving, lists and counts.
#include <gtest/gtest.h>
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Utilities/UtcClock.h"
#include "Managed/Skarrow/Tests/Features/AgeGateSteps.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/Badge.h"
#include "Skarrow/BadgeDefinition.h"
#include "Skarrow/BadgeDefinitions.h"
#include "Skarrow/BadgeManager.h"
#include "Skarrow/BadgeRequirement.h"
#include "Skarrow/BadgeTier.h"
#include "Skarrow/BoardRideBadge.h"
#include "Skarrow/BoardsOwnedBadge.h"
#include "Skarrow/CharactersOwnedBadge.h"
#include "Skarrow/CounterArray.h"
#include "Skarrow/CounterBadge.h"
#include "Skarrow/DailyStreakBadge.h"
#include "Skarrow/ExactCoinsBadge.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/KindedBadgeRequirement.h"
#include "Skarrow/MissionsInRunBadge.h"
#include "Skarrow/OutfitsOwnedBadge.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PopupRequest.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/CharacterEntry.h"
#include "Skarrow/ProfileCatalogue.h"
#include "Skarrow/ScoreWithoutCoinsBadge.h"
#include "Skarrow/ScoreWithoutJumpsBadge.h"
#include "Skarrow/ScoreWithoutLaneChangeBadge.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/GameCenterFriendsService.h"
#include "Skarrow/GameCenterPlayerInfo.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/SocialStatus.h"
#include "VexelEngine/Application.h"
#include "SkarrowTests/ProbeBadge.h"
#include "TestSupport/LogCapture.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/GameObject.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/PlayerPrefs.h"
#include "Runtime/Objects/AddComponent.h"

namespace BadgesTests
{
using Badge = Skarrow_Badge_t;
using Definition = Skarrow_BadgeDefinition_t;
using BadgeList = System_Collections_Generic_List_1_Skarrow_Badge_t;
using BadgeListOps = qorv::corlib::ListOps<BadgeList, Badge*>;
using TextList = System_Collections_Generic_List_1_String_t;
using TextListOps = qorv::corlib::ListOps<TextList, QorvString*>;
using StateMap = System_Collections_Generic_Dictionary_2_Skarrow_BadgeId_String_t;
using StateMapOps = qorv::corlib::DictionaryOps<StateMap, int32_t, QorvString*>;
using BaselineOps =
    qorv::corlib::DictionaryOps<System_Collections_Generic_Dictionary_2_Int32_Int32_t, int32_t, int32_t>;
using PopupListOps =
    qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_PopupRequest_t, Skarrow_PopupRequest_t*>;

// 2030-01-01 00:00:00 UTC.
int64_t FixedClock()
{
    // Seconds since 1970 times 1,000,000,000 gives nanoseconds. The first factor is made 64 bits
    // wide because the product, about 1.89e18, is far beyond 32 bits and still fits into int64_t.
    return int64_t(1893456000) * 1000000000;
}
// The text of a date with zero ticks, which a badge carries until its status first changes. Dates
// are written with the month before the day.
constexpr const char* kFreshDate = "01/01/0001 00:00:00";
constexpr const char* kNow = "01/01/2030 00:00:00";

// Fixture over one fresh profile. Tests drive a badge in three ways: a probe whose progress is set
// by hand, a real badge made by Make, or the manager, which makes all of them and saves their
// states into the profile. Counters written through SetCounter reach the badges that listen to
// them.
class BadgeTest : public GameServicesTest
{
protected:
    void SetUp() override
    {
        GameServicesTest::SetUp();
        // The clock is fixed before the profile and the badges are made, so that dates they take
        // from it are the same in each run.
        SetUtcClockOverride(&FixedClock);
        // The call record is shared between tests, and entries left in it would appear in the
        // first call sequence compared.
        SkarrowTestRecord::Calls().clear();
        SkarrowAnalyticsRecording::Start();
        // The key is in place before the profile is first asked for.
        Skarrow_PlayerProfile_set_ChecksumKey(Text("checksum key of the badge tests"), nullptr);
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    }
    void TearDown() override
    {
        // The override is a plain function pointer, and one test replaces it with its own.
        // Clearing it here ends either one.
        SetUtcClockOverride(nullptr);
        GameServicesTest::TearDown();
    }

    static Definition* Def(int32_t id) { return Skarrow_BadgeDefinitions_Get(id, nullptr); }
    // Tiers are looked up by key, 1 to 3, and not by position. A missing key leaves the null the
    // variable starts with, so callers can test for it.
    static Skarrow_BadgeTier_t* Tier(Definition* definition, int32_t key)
    {
        Skarrow_BadgeTier_t* tier = nullptr;
        qorv::corlib::DictionaryOps<System_Collections_Generic_Dictionary_2_Int32_Skarrow_BadgeTier_t,
                                    int32_t, Skarrow_BadgeTier_t*>::TryGetValue(definition->Tiers, key,
                                                                                &tier);
        return tier;
    }
    // The tier must exist and have at least one requirement, since neither is checked here.
    static Skarrow_BadgeRequirement_t* FirstRequirement(Definition* definition, int32_t key)
    {
        return qorv::codegen::ArrayElement<Skarrow_BadgeRequirement_t*>(Tier(definition, key)->Requirements,
                                                                        0);
    }
    // A probe badge on the definition, watched by the test record, initialized.
    SkarrowTests_ProbeBadge_t* Probe(int32_t id)
    {
        // The probe gets no saved state, so it starts fresh. Initialize is a call of its own and
        // already runs the hooks for the first tier, so a test that wants the calls of a later
        // step empties the record first.
        auto* probe = qorv::codegen::New<SkarrowTests_ProbeBadge_t>(QorvClassOf("SkarrowTests.ProbeBadge"));
        SkarrowTests_ProbeBadge_ctor(probe, Def(id), nullptr,
                                     SkarrowTests_ProbeBadge_ChangedRecorder(nullptr), nullptr);
        Skarrow_Badge_Initialize(AsBadge(probe), nullptr);
        return probe;
    }
    static QorvClass* QorvClassOf(const char* fullName);
    // The compiler does not check this cast. T has to be a badge class whose object starts with
    // the fields of Badge.
    template <class T> static Badge* AsBadge(T* badge) { return reinterpret_cast<Badge*>(badge); }
    // A badge of the definition's type made as the manager makes it, then initialized.
    static Badge* Make(int32_t id, const char* state);
    static std::string State(Badge* badge) { return Utf8(Skarrow_Badge_GetStateText_Virtual(badge)); }
    // The call goes through the virtual slot, so a derived badge writes its own text, for example
    // with the baselines of a counter badge after the common fields.
    static QorvString* Skarrow_Badge_GetStateText_Virtual(Badge* badge)
    {
        return qorv::codegen::CallVirtual<QorvString*>(badge, Skarrow_Badge_GetStateText_Slot);
    }
    // Reading empties the record, so each result covers the calls since the previous one. A bare
    // call is used to drop what came before.
    static std::string Calls()
    {
        std::string calls = SkarrowTestRecord::Calls();
        SkarrowTestRecord::Calls().clear();
        return calls;
    }
    // The analytics events sent since the last call, as the client's recording bridge saw them.
    static std::vector<std::string> Sent()
    {
        // The events are copied before the bridge is cleared, because the clear would empty what
        // is being read.
        std::vector<std::string> sent = SkarrowAnalyticsRecording::Events();
        AnalyticsBridgeRecord::Clear();
        return sent;
    }
    static std::string Date(System_DateTime_t date) { return Utf8(System_DateTime_ToString(&date, nullptr)); }
    // Asking for the instance does not make the badges, EnsureCreated does. After a Replace this
    // gives a new manager that reads the states saved in the profile, which is how the tests play
    // a restart.
    static Skarrow_BadgeManager_t* Manager()
    {
        Skarrow_BadgeManager_t* manager = Skarrow_BadgeManager_get_Instance(nullptr);
        Skarrow_BadgeManager_EnsureCreated(manager, nullptr);
        return manager;
    }
    // The order of the list is kept, so the result also serves for checks of the sorting.
    static std::vector<int32_t> Ids(BadgeList* list)
    {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < BadgeListOps::Count(list); ++i)
            ids.push_back(BadgeListOps::Get(list, i)->definition->Id);
        return ids;
    }
    // The value goes through the array's setter, which notifies listeners. Badges following this
    // counter can therefore reach a tier before the call returns.
    void SetCounter(int32_t index, int32_t value)
    {
        Skarrow_CounterArray_set_Item(Skarrow_PlayerProfile_get_Counters(m_Profile, nullptr), index, value,
                                      nullptr);
    }
    int32_t Counter(int32_t index)
    {
        return Skarrow_CounterArray_get_Item(Skarrow_PlayerProfile_get_Counters(m_Profile, nullptr), index,
                                             nullptr);
    }
    // This is the text stored in the profile at the last save. GetStatesText builds the text anew
    // from the badges, and the restart tests compare the two.
    std::string Saved() { return Utf8(Skarrow_PlayerProfile_get_BadgeStates(m_Profile, nullptr)); }

    Skarrow_PlayerProfile_t* m_Profile = nullptr;
};

QorvClass* BadgeTest::QorvClassOf(const char* fullName)
{
    const std::string name(fullName);
    const size_t dot = name.find('.');
    const std::string space = name.substr(0, dot);
    return Scripting::FindClassOptional(space == "Skarrow" ? "Skarrow.dll" : "SkarrowTests.dll",
                                        space.c_str(), name.substr(dot + 1).c_str());
}

// The badge constructors share one signature, so T is deduced from the constructor passed in. The
// class must belong to the same type, which nothing checks. No changed handler is given, so a
// badge made here tells no manager about its changes.
template <class T>
Badge* Construct(QorvClass* klass,
                 void (*ctor)(T*, Definition*, QorvString*, Skarrow_BadgeChangedHandler_t*,
                              const QorvMethod*),
                 Definition* definition, QorvString* state)
{
    T* made = qorv::codegen::New<T>(klass);
    ctor(made, definition, state, nullptr, nullptr);
    return reinterpret_cast<Badge*>(made);
}

Badge* BadgeTest::Make(int32_t id, const char* state)
{
    Definition* definition = Def(id);
    // Null and an empty text are different inputs to the constructors, and the state tests use
    // both, so null is passed on as null.
    QorvString* text = state != nullptr ? Text(state) : nullptr;
    Badge* badge = nullptr;
    switch (definition->Type)
    {
    case 1:
        badge = Construct(QorvClassOf("Skarrow.CounterBadge"), &Skarrow_CounterBadge_ctor, definition, text);
        break;
    case 2:
        badge = Construct(QorvClassOf("Skarrow.DailyStreakBadge"), &Skarrow_DailyStreakBadge_ctor, definition,
                          text);
        break;
    case 3:
        badge = Construct(QorvClassOf("Skarrow.CharactersOwnedBadge"), &Skarrow_CharactersOwnedBadge_ctor,
                          definition, text);
        break;
    case 4:
        badge = Construct(QorvClassOf("Skarrow.BoardsOwnedBadge"), &Skarrow_BoardsOwnedBadge_ctor, definition,
                          text);
        break;
    case 5:
        badge = Construct(QorvClassOf("Skarrow.OutfitsOwnedBadge"), &Skarrow_OutfitsOwnedBadge_ctor,
                          definition, text);
        break;
    case 6:
        badge = Construct(QorvClassOf("Skarrow.ScoreWithoutCoinsBadge"), &Skarrow_ScoreWithoutCoinsBadge_ctor,
                          definition, text);
        break;
    case 7:
        badge = Construct(QorvClassOf("Skarrow.MissionsInRunBadge"), &Skarrow_MissionsInRunBadge_ctor,
                          definition, text);
        break;
    case 8:
        badge =
            Construct(QorvClassOf("Skarrow.BoardRideBadge"), &Skarrow_BoardRideBadge_ctor, definition, text);
        break;
    case 9:
        badge = Construct(QorvClassOf("Skarrow.ExactCoinsBadge"), &Skarrow_ExactCoinsBadge_ctor, definition,
                          text);
        break;
    case 10:
        badge = Construct(QorvClassOf("Skarrow.ScoreWithoutJumpsBadge"), &Skarrow_ScoreWithoutJumpsBadge_ctor,
                          definition, text);
        break;
    // Type 11 ends here, as would a type outside 1 to 10.
    default:
        badge = Construct(QorvClassOf("Skarrow.ScoreWithoutLaneChangeBadge"),
                          &Skarrow_ScoreWithoutLaneChangeBadge_ctor, definition, text);
        break;
    }
    // Initialize can already move the badge on: one that counts the profile's whole value may come
    // back with tiers reached.
    Skarrow_Badge_Initialize(badge, nullptr);
    return badge;
}

// --- The table -------------------------------------------------------------------------------------

TEST_F(BadgeTest, TheTableHoldsTwentySevenBadgesInDisplayOrderFromTwentySixToOne)
{
    QorvArray* ordered = Skarrow_BadgeDefinitions_GetInDisplayOrder(nullptr);
    ASSERT_EQ(qorv::codegen::ArrayLength(ordered), 27);
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < 27; ++i)
        ids.push_back(qorv::codegen::ArrayElement<Definition*>(ordered, i)->Id);
    // The order falls from 26 but is not a plain countdown: 3 stands before 4 and 0 before 1.
    const std::vector<int32_t> expected = {26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13,
                                           12, 11, 10, 9,  8,  7,  6,  5,  3,  4,  2,  0,  1};
    EXPECT_EQ(ids, expected);
    // The ids are collected per flag and compared as whole lists, so a flag set on a further badge
    // fails as surely as one that is missing.
    std::vector<int32_t> fromZero, singular, hidden;
    for (int32_t id = 0; id < 27; ++id)
    {
        Definition* definition = Def(id);
        EXPECT_EQ(definition->Id, id);
        if (!definition->CountsFromStart)
            fromZero.push_back(id);
        if (definition->UsesSingularDescription)
            singular.push_back(id);
        if (definition->HiddenUnderAgeRestriction)
            hidden.push_back(id);
        // An assertion that stops the test, since the reward checks below dereference the three
        // tiers.
        for (int32_t key = 1; key <= 3; ++key)
            ASSERT_NE(Tier(definition, key), nullptr) << id << " tier " << key;
        EXPECT_EQ(Tier(definition, 1)->Reward, 3);
        EXPECT_EQ(Tier(definition, 2)->Reward, 5);
        EXPECT_EQ(Tier(definition, 3)->Reward, 8);
    }
    EXPECT_EQ(fromZero, std::vector<int32_t>({21}));
    EXPECT_EQ(singular, std::vector<int32_t>({13, 21}));
    EXPECT_EQ(hidden, std::vector<int32_t>({2, 15, 18, 21, 24}));
    // The checklists: four counted rows, the same in every tier.
    for (int32_t key = 1; key <= 3; ++key)
    {
        QorvArray* rows = Tier(Def(0), key)->Requirements;
        ASSERT_EQ(qorv::codegen::ArrayLength(rows), 4);
        // The kinds are counter numbers in row order, which is not sorted: 8 stands before 7. The
        // saved state of badge 0 lists its baselines in the same order.
        const int32_t kinds[4] = {3, 6, 8, 7};
        for (int32_t i = 0; i < 4; ++i)
        {
            // The array is read as the derived requirement type, which adds Kind. This holds for
            // rows that count a counter, as these four do.
            auto* row = qorv::codegen::ArrayElement<Skarrow_KindedBadgeRequirement_t*>(rows, i);
            EXPECT_EQ(row->Kind, kinds[i]);
            EXPECT_EQ(row->Amount, 1);
            EXPECT_TRUE(row->Flag);
            EXPECT_FALSE(Utf8(row->Label).empty());
        }
    }
    EXPECT_EQ(FirstRequirement(Def(14), 3)->Amount, 810);
    EXPECT_EQ(FirstRequirement(Def(26), 2)->Amount, 90000);
}

TEST_F(BadgeTest, GetOutsideTheTableFails)
{
    // The table ends at 26, so -1 and 27 are the nearest ids outside it. Searching backwards from
    // position 0 is a prefix test: the raised text has to begin with the exception's type name.
    for (int32_t id : {-1, 27, 1000})
        EXPECT_EQ(
            RaisedBy([&] { Skarrow_BadgeDefinitions_Get(id, nullptr); }).rfind("System.ArgumentException", 0),
            0u)
            << id;
}

TEST_F(BadgeTest, TrimEventCounterSetsTheCounterToTheStartOfItsBand)
{
    // Pairs of the value before and after. 24 falls to 13, 12 to 5 and 4 to 0, while the band
    // starts 25, 13, 5 and 0 stay where they are, and so does 30.
    const int32_t cases[][2] = {{30, 30}, {25, 25}, {24, 13}, {13, 13}, {12, 5}, {5, 5}, {4, 0}, {0, 0}};
    for (const auto& c : cases)
    {
        SetCounter(34, c[0]);
        Skarrow_BadgeDefinitions_TrimEventCounter(nullptr);
        EXPECT_EQ(Counter(34), c[1]) << c[0];
    }
}

// --- The tier rules ----------------------------------------------------------------------------

TEST_F(BadgeTest, AFreshBadgeStartsOnTierOneWithBothHooksCalledOnce)
{
    SkarrowTests_ProbeBadge_t* probe = Probe(13);
    Badge* badge = AsBadge(probe);
    // A badge holds two tiers. The goal tier is the one being worked on and moves when a tier is
    // reached, while the current tier moves with claims. In both states 1 means in progress and 3
    // finished, and a status of 2 means the current tier is reached and waits for its claim.
    EXPECT_EQ(badge->CurrentTier->Key, 1);
    EXPECT_EQ(badge->GoalTier->Key, 1);
    EXPECT_EQ(badge->status, 1);
    EXPECT_EQ(badge->GoalStatus, 1);
    EXPECT_EQ(Calls(), "tier;started;");
    // Starting a tier does not stamp the date, which keeps the minimum value until the status
    // changes.
    EXPECT_EQ(Date(badge->StatusDate), kFreshDate);
    EXPECT_EQ(Skarrow_Badge_GetProgressPercent(badge, nullptr), 0);
}

TEST_F(BadgeTest, ReachingTierOneRaisesChangedTwiceAndQueuesThePopup)
{
    // A request popup shows: the tier popup's request waits in the controller's queue.
    EngineString error;
    auto* controller = reinterpret_cast<Skarrow_ScreenController_t*>(Scripting::GetOrCreateManagedObject(
        AddComponentFromScripting(*CreateGameObject("ScreenController", "Transform", nullptr),
                                  GameClass("ScreenController"), &error)));
    ASSERT_NE(controller, nullptr);
    // With a popup marked as showing, the new request stays in the queue, where it can be counted.
    controller->requestPopupShowing = true;
    SkarrowTests_ProbeBadge_t* probe = Probe(13);
    Badge* badge = AsBadge(probe);
    // The probe's start has already run hooks and may have sent events. Both records are emptied
    // so that what follows comes from Evaluate alone.
    Calls();
    Sent();
    probe->Progress = 1;
    Skarrow_Badge_Evaluate(badge, nullptr);
    // The order matters to a listener: the first change and the reached hook come before the goal
    // moves to tier 2, and the second change comes before that tier is started.
    EXPECT_EQ(Calls(), "changed;reached;tier;changed;started;");
    EXPECT_EQ(badge->status, 2);
    EXPECT_EQ(Date(badge->StatusDate), kNow);
    EXPECT_EQ(Date(badge->ReachedDate), kNow);
    // The current tier stays on 1 until it is claimed, although the goal is already on tier 2.
    EXPECT_EQ(badge->CurrentTier->Key, 1);
    EXPECT_EQ(badge->GoalTier->Key, 2);
    EXPECT_EQ(badge->GoalStatus, 1);
    auto* queue = Skarrow_ScreenController_get_Requests(controller, nullptr);
    ASSERT_EQ(PopupListOps::Count(queue), 1);
    EXPECT_EQ(PopupListOps::Get(queue, 0)->Kind, 13);
    EXPECT_EQ(PopupListOps::Get(queue, 0)->IntA, 1);
    const std::vector<std::string> sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    // Only the text up to the second bar is compared here. The second event is compared in full.
    EXPECT_EQ(sent[0].rfind("LogEvent(BadgeTierReached, {\"badge\":\"BoardRider|1|", 0), 0u) << sent[0];
    EXPECT_EQ(sent[1], "LogEvent(BadgeTier, {\"badge\":\"BoardRider|1\"})");
    // While the reached tier waits for its claim the percent is that of the current tier, so it
    // reads 100 and not the progress towards tier 2.
    EXPECT_EQ(Skarrow_Badge_GetProgressPercent(badge, nullptr), 100);
    EXPECT_TRUE(Skarrow_Badge_HasReachedTier(badge, 1, nullptr));
    EXPECT_TRUE(Skarrow_Badge_IsAchieved(badge, nullptr));
}

TEST_F(BadgeTest, WithoutAScreenControllerNoPopupIsQueued)
{
    SkarrowTests_ProbeBadge_t* probe = Probe(13);
    probe->Progress = 1;
    // Without a controller there is nobody to take the request. The tier must still be reached and
    // the call must not fail.
    Skarrow_Badge_Evaluate(AsBadge(probe), nullptr);
    EXPECT_EQ(Skarrow_ScreenController_get_Instance(nullptr), nullptr);
    EXPECT_EQ(AsBadge(probe)->status, 2);
}

// Tiers reached ahead of claims: the current tier follows one claim at a time.
TEST_F(BadgeTest, ClaimsWalkTheCurrentTierUpToTheGoal)
{
    SkarrowTests_ProbeBadge_t* probe = Probe(13);
    Badge* badge = AsBadge(probe);
    // A progress of 2 is enough for tiers 1 and 2 but not for 3. After both evaluations the goal
    // is on tier 3 while the current tier still waits on 1 for its claim.
    probe->Progress = 2;
    Skarrow_Badge_Evaluate(badge, nullptr);
    Skarrow_Badge_Evaluate(badge, nullptr);
    EXPECT_EQ(badge->GoalTier->Key, 3);
    EXPECT_EQ(badge->GoalTierKey, 3) << "the key follows the goal tier as it advances";
    EXPECT_EQ(badge->GoalStatus, 1);
    EXPECT_EQ(badge->status, 2);
    EXPECT_TRUE(Skarrow_Badge_HasReachedTier(badge, 2, nullptr));
    // The question is about the latest tier reached and not about those below it: with tier 2
    // reached, tier 1 answers false.
    EXPECT_FALSE(Skarrow_Badge_HasReachedTier(badge, 1, nullptr));
    // Reaching tiers does not store this key. It is there after the claims below.
    EXPECT_FALSE(VexelEngine_PlayerPrefs_HasKey_Wrapper(Text("BadgeAchieved_BoardRider"), nullptr));
    struct Step
    {
        int32_t current, status;
    } steps[] = {{2, 2}, {3, 1}, {3, 1}};
    // The first claim moves to tier 2, which is already reached and so can be claimed at once. The
    // second moves to tier 3, still in progress, so the status falls back to 1. The third finds
    // nothing to claim and changes nothing.
    for (const Step& step : steps)
    {
        Skarrow_Badge_Claim(badge, nullptr);
        EXPECT_EQ(badge->CurrentTier->Key, step.current);
        EXPECT_EQ(badge->CurrentTierKey, step.current);
        EXPECT_EQ(badge->status, step.status);
    }
    EXPECT_TRUE(VexelEngine_PlayerPrefs_HasKey_Wrapper(Text("BadgeAchieved_BoardRider"), nullptr));
    EXPECT_TRUE(Skarrow_Badge_IsAchieved(badge, nullptr));
    // The last tier: the goal ends, the last claim completes the badge with a new status date.
    SetUtcClockOverride(+[]() -> int64_t { return FixedClock() + int64_t(3600) * 1000000000; });
    // The clock now stands 3600 seconds later, so a date taken from here on reads 01:00:00. A
    // progress of 3 meets the last tier.
    probe->Progress = 3;
    Sent();
    Skarrow_Badge_Evaluate(badge, nullptr);
    // No tier follows the third, so the goal is finished instead of moving on, while the badge
    // itself stays at 2 until the last claim.
    EXPECT_EQ(badge->GoalStatus, 3);
    EXPECT_EQ(badge->status, 2);
    EXPECT_FALSE(Skarrow_Badge_HasReachedTier(badge, 2, nullptr));
    EXPECT_TRUE(Skarrow_Badge_HasReachedTier(badge, 3, nullptr));
    const std::vector<std::string> sent = Sent();
    // The usual two events of a reached tier, followed by the completion event. It is sent when
    // the last tier is reached, before the claim.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2], "LogEvent(BadgeCompleted, {\"badge\":\"BoardRider\"})");
    Skarrow_Badge_Claim(badge, nullptr);
    EXPECT_EQ(badge->status, 3);
    EXPECT_TRUE(Skarrow_Badge_IsCompleted(badge, nullptr));
    EXPECT_EQ(Date(badge->StatusDate), "01/01/2030 01:00:00");
    // Nothing more to reach or claim.
    Calls();
    // On a completed badge both calls return without running a hook, although the progress still
    // meets the tier.
    Skarrow_Badge_Evaluate(badge, nullptr);
    Skarrow_Badge_Claim(badge, nullptr);
    EXPECT_EQ(Calls(), "");
}

TEST_F(BadgeTest, ProgressPercentIsClampedAndTruncated)
{
    SkarrowTests_ProbeBadge_t* probe = Probe(8); // tier 1 amount 100
    // Pairs of progress and percent. With an amount of 100 one step is one percent, so -5 and 150
    // show the limits at 0 and 100.
    const int32_t cases[][2] = {{150, 100}, {-5, 0}, {0, 0}, {33, 33}, {99, 99}, {100, 100}};
    for (const auto& c : cases)
    {
        // The percent is worked out when asked. Evaluate is not called, so the status stays at 1
        // and does not force the result to 100.
        probe->Progress = c[0];
        EXPECT_EQ(Skarrow_Badge_GetProgressPercent(AsBadge(probe), nullptr), c[1]) << c[0];
    }
    // Four checklist rows of amount 1 each: each row counts a quarter.
    SkarrowTests_ProbeBadge_t* checklist = Probe(0);
    checklist->Progress = 0;
    EXPECT_EQ(Skarrow_Badge_GetProgressPercent(AsBadge(checklist), nullptr), 0);
    // The status is set by hand while the progress is still 0: a reached tier reads 100 whatever
    // its rows say.
    AsBadge(checklist)->status = 2;
    EXPECT_EQ(Skarrow_Badge_GetProgressPercent(AsBadge(checklist), nullptr), 100);
}

TEST_F(BadgeTest, TheAgeRestrictionBlocksEvaluationOfHiddenBadgesOnly)
{
    SkarrowTestAgeGate::SetRestricted(true);
    SkarrowTests_ProbeBadge_t* hidden = Probe(2);
    SkarrowTests_ProbeBadge_t* shown = Probe(3);
    // Far beyond the first tier of both badges, so the restriction alone can hold one of them
    // back.
    hidden->Progress = 1000000;
    shown->Progress = 1000000;
    Calls();
    Skarrow_Badge_Evaluate(AsBadge(hidden), nullptr);
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(AsBadge(hidden)->GoalStatus, 1);
    EXPECT_EQ(AsBadge(hidden)->status, 1);
    Skarrow_Badge_Evaluate(AsBadge(shown), nullptr);
    EXPECT_EQ(AsBadge(shown)->status, 2);
    SkarrowTestAgeGate::SetRestricted(false);
    // The restriction blocks the evaluation and does not touch the progress, so the same value
    // reaches the tier as soon as it is lifted.
    Skarrow_Badge_Evaluate(AsBadge(hidden), nullptr);
    EXPECT_EQ(AsBadge(hidden)->status, 2);
}

TEST_F(BadgeTest, TheNewFlagReadsOneUntilCleared)
{
    Badge* badge = AsBadge(Probe(5));
    // No value has been stored for the badge yet, so the flag's default is new.
    EXPECT_TRUE(Skarrow_Badge_get_IsNew(badge, nullptr));
    Skarrow_Badge_set_IsNew(badge, false, nullptr);
    EXPECT_FALSE(Skarrow_Badge_get_IsNew(badge, nullptr));
    // The default passed here is 7, so a 0 can come only from a stored value and not from a
    // missing key.
    EXPECT_EQ(VexelEngine_PlayerPrefs_GetInt_String_Int32_Wrapper(Text("BadgeNew_DailyStreak"), 7, nullptr),
              0);
}

// --- State texts -------------------------------------------------------------------------------

// Per type a badge of the table: the text read in, the text written back after Initialize (""
// for none), and the error logged (nullptr for none).
TEST_F(BadgeTest, StateTextsOfEveryTypeReadAndWriteBackByteForByte)
{
    // The five fields common to all types: current tier, status, goal tier, goal status and status
    // date. In 1,2,2,1 tier 1 is reached and unclaimed while tier 2 is in progress.
    const std::string fresh = std::string("1,1,1,1,") + kFreshDate;
    // Counter badges add two fields: the baselines, written as counter#value and joined by %, and
    // whether they were captured.
    const std::string checklistFresh = fresh + ",3#0%6#0%8#0%7#0,True";
    // For the counter type a sixth field without a seventh reads as not captured, further fields
    // are ignored, and five fields alone start the baselines afresh. A date that cannot be read is
    // no error: it becomes the minimum date, and nothing is logged. The error is a part of the
    // expected message, not the whole of it.
    struct Case
    {
        int32_t badge;
        const char* in;
        std::string out;
        const char* error;
    } cases[] = {
        // Type 1, counters (badge 0, the checklist of counters 3, 6, 8 and 7).
        {0, nullptr, checklistFresh, nullptr},
        {0, "", checklistFresh, nullptr},
        {0, "1,1,1,1,01/01/0001 00:00:00,3#0%6#2,True", "1,1,1,1,01/01/0001 00:00:00,3#0%6#2,True", nullptr},
        {0, "1,1,1,1,01/01/0001 00:00:00,3#0%6#2", "1,1,1,1,01/01/0001 00:00:00,3#0%6#2,False", nullptr},
        {0, "1,1,1,1,01/01/0001 00:00:00,3#0%6#2,true,extra", "1,1,1,1,01/01/0001 00:00:00,3#0%6#2,True",
         nullptr},
        {0, "1,1,1,1,01/01/0001 00:00:00", checklistFresh, nullptr},
        {0, "2,1,2,1,03/04/2029 05:06:07,,True", "2,1,2,1,03/04/2029 05:06:07,,True", nullptr},
        {12, "2,2,3,1,12/31/2029 23:59:59,14#7,True", "2,2,3,1,12/31/2029 23:59:59,14#7,True", nullptr},
        // Type 2, daily streak: exactly six parts.
        {5, nullptr, fresh + ",0", nullptr},
        {5, "1,1,1,1,01/01/0001 00:00:00,0", fresh + ",0", nullptr},
        {5, "1,1,1,1,01/01/0001 00:00:00,0,9", fresh + ",0",
         "DailyStreakBadge: the saved state has not 6 parts"},
        {5, "1,1,1,1,01/01/0001 00:00:00", fresh + ",0", "DailyStreakBadge: the saved state has not 6 parts"},
        // Types 3 to 5, owned items: the text follows the message.
        {3, "1,1,1,1,01/01/0001 00:00:00", fresh, nullptr},
        {3, "1,1", fresh, "CharactersOwnedBadge: unreadable saved state 1,1"},
        {3, "1,1,1,1,not a date", fresh, nullptr},
        {6, nullptr, fresh, nullptr},
        {6, "2,2,3,1,05/06/2030 07:08:09", "2,2,3,1,05/06/2030 07:08:09", nullptr},
        {6, "1,1,1", fresh, "BoardsOwnedBadge: unreadable saved state 1,1,1"},
        {6, "x,1,1,1,01/01/0001 00:00:00", fresh,
         "BoardsOwnedBadge: unreadable saved state x,1,1,1,01/01/0001"},
        {9, "1,1,2,1,01/01/0001 00:00:00", "1,1,2,1,01/01/0001 00:00:00", nullptr},
        {9, "1", fresh, "OutfitsOwnedBadge: unreadable saved state 1"},
        // Types 6, 7 and 9: message E; types 10 and 11: message F.
        {10, "1,1,1,1", fresh, "Run badge: the saved state has fewer than 5 parts"},
        {10, "1,1,1,1,01/01/0001 00:00:00,a,b,c", fresh, nullptr},
        {11, "3,3,3,3,12/31/2030 23:59:59", "3,3,3,3,12/31/2030 23:59:59", nullptr},
        {11, "", fresh, nullptr},
        {14, "2,2,2,1,01/02/2030 03:04:05", "2,2,2,1,01/02/2030 03:04:05", nullptr},
        {14, "2,2", fresh, "Run badge: the saved state has fewer than 5 parts"},
        {19, "1,1", fresh, "Score badge: the saved state has fewer than 5 parts"},
        {19, "1,2,2,1,01/01/2030 00:00:00", "1,2,2,1,01/01/2030 00:00:00", nullptr},
        {26, "1,1,2,1,01/01/0001 00:00:00", "1,1,2,1,01/01/0001 00:00:00", nullptr},
        {26, "2,2", fresh, "Score badge: the saved state has fewer than 5 parts"},
        // Type 8, board ride: short texts start fresh without a message.
        {13, "1,1", fresh, nullptr},
        {13, "2,1,2,1,06/07/2030 08:09:10", "2,1,2,1,06/07/2030 08:09:10", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.badge) + " " + (c.in != nullptr ? c.in : "null"));
        // The capture has to start before the badge is made, because the saved text is read and
        // complained about while making it. Being local to the loop, it counts the errors of one
        // case.
        LogCapture log;
        Badge* badge = Make(c.badge, c.in);
        EXPECT_EQ(State(badge), c.out);
        if (c.error == nullptr)
            EXPECT_EQ(log.Count(kLogTypeError), 0u);
        else
        {
            // One unreadable text gives exactly one error, and the badge is still usable and
            // written back as a fresh one.
            EXPECT_EQ(log.Count(kLogTypeError), 1u);
            EXPECT_TRUE(log.Contains(c.error)) << (log.Messages().empty() ? "" : log.Messages()[0].message);
        }
    }
}

TEST_F(BadgeTest, CounterBaselinesAndTheirCaptureFlagAreRestored)
{
    // The cast holds because badge 0 is of type 1, for which Make builds a CounterBadge.
    auto* counter =
        reinterpret_cast<Skarrow_CounterBadge_t*>(Make(0, "1,1,1,1,01/01/0001 00:00:00,3#0%6#2,True"));
    // Only the two saved baselines come back. The other two rows of the checklist are not filled
    // in, since the flag says that the baselines were captured.
    EXPECT_EQ(BaselineOps::Count(counter->Baselines), 2);
    EXPECT_EQ(BaselineOps::Get(counter->Baselines, 3), 0);
    EXPECT_EQ(BaselineOps::Get(counter->Baselines, 6), 2);
    EXPECT_TRUE(counter->BaselinesCaptured);
    auto* uncaptured =
        reinterpret_cast<Skarrow_CounterBadge_t*>(Make(0, "1,1,1,1,01/01/0001 00:00:00,3#0%6#2"));
    EXPECT_FALSE(uncaptured->BaselinesCaptured);
    // An unreadable date restores the minimum date and keeps the rest.
    Badge* undated = Make(6, "2,2,3,1,13/45/2030 99:00:00");
    // Tiers and states are kept although the date is lost, so a damaged date does not cost the
    // player any progress.
    EXPECT_EQ(undated->status, 2);
    EXPECT_EQ(undated->GoalTier->Key, 3);
    EXPECT_EQ(undated->StatusDate.ticks, 0);
}

// A badge whose saved current tier lies above its goal tier is put back on the goal tier.
TEST_F(BadgeTest, ACurrentTierAboveTheGoalIsClamped)
{
    // The saved text puts the current tier on 3 while the goal is on 2.
    Badge* badge = Make(6, "3,2,2,1,01/01/0001 00:00:00");
    EXPECT_EQ(badge->CurrentTier->Key, 2);
    // The saved status was 2. On the goal tier it has to match the goal's own state, which is
    // still in progress, so it becomes 1 and no claim is offered for a tier not reached.
    EXPECT_EQ(badge->status, 1);
    EXPECT_EQ(State(badge), "2,1,2,1,01/01/0001 00:00:00");
}

// --- Types counted from the profile ------------------------------------------------------------

// Badge 0's checklist: after the tier starts each of counters 3, 6, 8 and 7 has to grow by one; a
// row already done is no longer followed; the last row reaches the tier.
TEST_F(BadgeTest, EveryChecklistCounterHasToGrowByOneBeforeTheTierIsReached)
{
    for (int32_t counter : {3, 6, 8, 7})
        SetCounter(counter, 5);
    // Made after the counters are set, so the first tier captures 5 as the baseline of each row
    // and needs 6.
    Badge* badge = Make(0, nullptr);
    Skarrow_CounterArray_t* counters = Skarrow_PlayerProfile_get_Counters(m_Profile, nullptr);
    const int32_t rows[] = {3, 6, 8, 7};
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(badge->GoalTier->Key, 1) << i;
        EXPECT_TRUE(Skarrow_CounterArray_HasListener(counters, rows[i], nullptr));
        // Writing the counter is enough: the badge listens to it and evaluates itself, so the test
        // never calls Evaluate.
        SetCounter(rows[i], 6);
        // The last row is left out, because it completes tier 1 and tier 2 at once starts to
        // follow all four counters again.
        if (i < 3)
        {
            EXPECT_FALSE(Skarrow_CounterArray_HasListener(counters, rows[i], nullptr))
                << "a done row is dropped";
        }
    }
    EXPECT_EQ(badge->status, 2);
    EXPECT_EQ(badge->GoalTier->Key, 2);
    // Each baseline is now 6, the value when tier 2 started, so the next tier again counts growth
    // from that point.
    EXPECT_EQ(State(badge), "1,2,2,1,01/01/2030 00:00:00,3#6%6#6%8#6%7#6,True");
    for (int32_t counter : rows)
        EXPECT_TRUE(Skarrow_CounterArray_HasListener(counters, counter, nullptr))
            << "tier 2 follows " << counter;
}

TEST_F(BadgeTest, ABadgeCountingFromZeroCompletesSeveralTiersAtOnce)
{
    SetCounter(32, 2);
    // The counter holds 2 before the badge exists. Badge 21 does not count from a baseline, so
    // Initialize finds tiers 1 and 2 done and goes on to tier 3.
    Badge* badge = Make(21, nullptr);
    EXPECT_EQ(badge->GoalTier->Key, 3);
    EXPECT_EQ(badge->GoalStatus, 1);
    EXPECT_EQ(badge->status, 2);
    EXPECT_TRUE(Skarrow_Badge_HasReachedTier(badge, 2, nullptr));
    SetCounter(32, 3);
    // The third point completes the last tier through the listener. The goal is finished, while
    // the tiers below still wait for their claims.
    EXPECT_EQ(badge->GoalStatus, 3);
}

// Badge 2 counts the counter's whole value in the process that first creates it; after a restart
// its second tier counts from the value captured when that tier started.
TEST_F(BadgeTest, ABadgeCountingPastProgressUsesItsCapturedBaselineAfterARestart)
{
    SetCounter(9, 5000);
    Badge* badge = Skarrow_BadgeManager_FindBadge(Manager(), 2, nullptr);
    EXPECT_EQ(badge->GoalTier->Key, 2);
    EXPECT_EQ(badge->status, 2);
    // Still 0 in this process, although the second tier has started. The value captured at that
    // start is used after the restart below.
    EXPECT_EQ(Skarrow_CounterBadge_GetBaseline(reinterpret_cast<Skarrow_CounterBadge_t*>(badge), 9, nullptr),
              0);
    // Drops the manager, so the next call to Manager makes the badges again from the states saved
    // in the profile.
    Skarrow_BadgeManager_Replace(nullptr);
    badge = Skarrow_BadgeManager_FindBadge(Manager(), 2, nullptr);
    EXPECT_EQ(Skarrow_CounterBadge_GetBaseline(reinterpret_cast<Skarrow_CounterBadge_t*>(badge), 9, nullptr),
              5000);
    // 24999 less the baseline of 5000 is 19999, one short of the tier's 20000. The next write,
    // 25000, reaches it exactly.
    SetCounter(9, 24999);
    EXPECT_EQ(badge->GoalTier->Key, 2) << "19999 of 20000";
    SetCounter(9, 25000);
    EXPECT_EQ(badge->GoalTier->Key, 3);
}

TEST_F(BadgeTest, TheDailyStreakCountsTheDaysAddedAfterItsBaseline)
{
    System_DateTime_t day{};
    System_DateTime_ctor_Int32_Int32_Int32(&day, 2030, 1, 1, nullptr);
    // The fields are written directly, before the badge is made. The new badge takes its baseline
    // of 4 from key24 and finds today's word completed.
    m_Profile->key4 = day;
    m_Profile->key47 = 1;
    m_Profile->key24 = 4;
    Badge* badge = Make(5, nullptr);
    auto* streak = reinterpret_cast<Skarrow_DailyStreakBadge_t*>(badge);
    EXPECT_EQ(streak->Baseline, 4);
    EXPECT_TRUE(streak->CompletedToday);
    EXPECT_EQ(Skarrow_Badge_GetProgressPercent(badge, nullptr), 0);
    // 9 less the baseline of 4 gives 5 days. Writing the field notifies nobody, so the badge does
    // not move until the profile's WordCompleted callback runs.
    m_Profile->key24 = 9;
    EXPECT_EQ(badge->status, 1) << "counted on the word's completion";
    SkarrowCallbacks::SafeInvoke<void>(m_Profile->WordCompleted);
    EXPECT_EQ(badge->status, 2);
    EXPECT_EQ(badge->GoalTier->Key, 2);
    // A broken streak lowers a saved baseline at the next start.
    m_Profile->key24 = 1;
    // The saved baseline is 6 but the streak now stands at 1. Kept as it was, the difference would
    // be negative and the player would have to make up the lost days first, so the baseline comes
    // down to 1.
    auto* restarted = reinterpret_cast<Skarrow_DailyStreakBadge_t*>(Make(5, "1,1,1,1,01/01/0001 00:00:00,6"));
    EXPECT_EQ(restarted->Baseline, 1);
}

TEST_F(BadgeTest, OwnedOutfitsCountBeyondTheDefaultOutfit)
{
    // Eight entries that start at zero, one for each character. Only character 0 gets outfits,
    // which is why the unlock for character 1 further down adds nothing.
    QorvArray* outfits = qorv::codegen::NewArray(qorv_defaults.int32Class, 8);
    qorv::codegen::ArrayElement<int32_t>(outfits, 0) = 3;
    Skarrow_ProfileCatalogue_set_CharacterOutfits(outfits, nullptr);
    EXPECT_EQ(Skarrow_OutfitsOwnedBadge_CountOwned(nullptr), 0) << "the default outfit does not count";
    Skarrow_PlayerProfile_UnlockOutfit(m_Profile, 0, 2, nullptr);
    EXPECT_EQ(Skarrow_OutfitsOwnedBadge_CountOwned(nullptr), 1);
    Skarrow_PlayerProfile_UnlockOutfit(m_Profile, 1, 1, nullptr);
    EXPECT_EQ(Skarrow_OutfitsOwnedBadge_CountOwned(nullptr), 1) << "character 1 has no outfit list";
}

// Every character of the catalogue counts as owned once it has its tokens, ids beyond the first
// eight included; only character 0 needs none.
TEST_F(BadgeTest, OwnedCharactersCountEveryCatalogueEntry)
{
    EXPECT_EQ(Skarrow_CharactersOwnedBadge_CountOwned(nullptr), 1);
    // Each of the three gets exactly the amount its catalogue entry asks for, so the count goes
    // from 1 to 4.
    for (int32_t character : {8, 36, 59})
        Skarrow_PlayerProfile_AddCollectedTokens(
            m_Profile, character, Skarrow_CharacterCatalog_Get(character, nullptr)->requiredAmount, nullptr);
    EXPECT_EQ(Skarrow_CharactersOwnedBadge_CountOwned(nullptr), 4);
}

TEST_F(BadgeTest, ACharacterStillLackingTokensDoesNotEvaluate)
{
    Badge* badge = Make(3, nullptr);
    auto* owned = reinterpret_cast<Skarrow_CharactersOwnedBadge_t*>(badge);
    // Character 1 (3 tokens in the catalogue) becomes owned without the profile's notification;
    // character 2 needs 50.
    qorv::codegen::ArrayElement<int32_t>(m_Profile->key9, 1) = 3;
    // The call names character 2, which still lacks tokens, so the badge returns before counting.
    // Otherwise it would have found character 1 and reached the tier.
    Skarrow_CharactersOwnedBadge_OnTokensChanged(owned, 2, nullptr);
    EXPECT_EQ(badge->status, 1);
    Skarrow_PlayerProfile_AddCollectedTokens(m_Profile, 2, 1, nullptr);
    EXPECT_EQ(badge->status, 1) << "character 2 still lacks tokens";
    // Adding 0 tokens changes no amount but still notifies for character 1. That character is
    // owned, so the evaluation now runs and the tier is reached.
    Skarrow_PlayerProfile_AddCollectedTokens(m_Profile, 1, 0, nullptr);
    EXPECT_EQ(badge->status, 2);
}

TEST_F(BadgeTest, OwnedBoardsFollowTheProfilesUnlocks)
{
    Badge* badge = Make(6, nullptr);
    EXPECT_EQ(Skarrow_BoardsOwnedBadge_CountOwned(nullptr), 1);
    // One board is owned from the start, so these four make five. The badge hears of the unlocks
    // from the profile and needs no call of its own.
    for (int32_t board = 1; board <= 4; ++board)
        Skarrow_PlayerProfile_UnlockBoard(m_Profile, board, nullptr);
    EXPECT_EQ(badge->status, 2);
    EXPECT_EQ(badge->GoalTier->Key, 2);
}

// --- The manager ---------------------------------------------------------------------------------

TEST_F(BadgeTest, FirstCreationWritesOneEntryPerBadgeAllOnTierOne)
{
    EXPECT_FALSE(Skarrow_BadgeManager_get_HasInstance(nullptr));
    Skarrow_BadgeManager_t* manager = Manager();
    ASSERT_EQ(BadgeListOps::Count(manager->Badges), 27);
    EXPECT_EQ(Ids(manager->Badges),
              std::vector<int32_t>({26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13,
                                    12, 11, 10, 9,  8,  7,  6,  5,  3,  4,  2,  0,  1}));
    for (int32_t i = 0; i < 27; ++i)
    {
        Badge* badge = BadgeListOps::Get(manager->Badges, i);
        EXPECT_EQ(badge->CurrentTier->Key, 1) << badge->definition->Id;
        EXPECT_EQ(badge->status, 1) << badge->definition->Id;
    }
    StateMap* saved =
        Skarrow_BadgeManager_ParseStates(Skarrow_PlayerProfile_get_BadgeStates(m_Profile, nullptr), nullptr);
    EXPECT_EQ(StateMapOps::Count(saved), 27);
    EXPECT_EQ(Utf8(StateMapOps::Get(saved, 10)), std::string("1,1,1,1,") + kFreshDate);
    // Badge 22 counts counter 34. The captured baseline of 0 is already saved at creation, so a
    // restart counts from the same point.
    EXPECT_EQ(Utf8(StateMapOps::Get(saved, 22)), std::string("1,1,1,1,") + kFreshDate + ",34#0,True");
    EXPECT_TRUE(m_Profile->isDirty);
    // Saving the same states again does not mark the profile changed.
    m_Profile->isDirty = false;
    Skarrow_BadgeManager_Save(manager, nullptr);
    EXPECT_FALSE(m_Profile->isDirty);
    // Creation runs once.
    Skarrow_BadgeManager_CreateBadges(manager, nullptr);
    EXPECT_EQ(BadgeListOps::Count(manager->Badges), 27);
}

TEST_F(BadgeTest, TheStatesTextRoundTripsThroughParseStatesInAnyLetterCase)
{
    Skarrow_BadgeManager_t* manager = Manager();
    const std::string text = Utf8(Skarrow_BadgeManager_GetStatesText(manager, nullptr));
    // The names with every other letter's case turned.
    std::string mixed;
    // The text starts with a name, and = and ; switch between name and state. States keep their
    // letters, because they are compared exactly below.
    bool inName = true;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '=')
            inName = false;
        else if (c == ';')
            inName = true;
        // The character functions need a value in the range of unsigned char, hence the casts.
        // Only letters at even positions are turned, which mixes the case within a name.
        mixed.push_back(
            inName && i % 2 == 0 && std::isalpha(static_cast<unsigned char>(c))
                ? char(std::islower(static_cast<unsigned char>(c)) ? std::toupper(c) : std::tolower(c))
                : c);
    }
    // Guards the loop below: if nothing had been turned, the second pass would only repeat the
    // first.
    EXPECT_NE(mixed, text);
    for (const std::string& form : {text, mixed})
    {
        StateMap* states = Skarrow_BadgeManager_ParseStates(Text(form.c_str()), nullptr);
        ASSERT_EQ(StateMapOps::Count(states), 27);
        for (int32_t i = 0; i < 27; ++i)
        {
            Badge* badge = BadgeListOps::Get(manager->Badges, i);
            EXPECT_EQ(Utf8(StateMapOps::Get(states, badge->definition->Id)), State(badge));
        }
    }
    // Malformed entries are skipped; a repeated name keeps the later state; only the first "="
    // separates.
    StateMap* odd = Skarrow_BadgeManager_ParseStates(
        Text("nothing;NoSuchBadge=1;laneKEEPER=1,1,1,1,x;LaneKeeper=2,a=b;=5"), nullptr);
    // Both spellings of LaneKeeper name badge 26 and share one entry. ParseStates does not look
    // into the state, so 2,a=b comes back as it stands, although no badge could read it.
    ASSERT_EQ(StateMapOps::Count(odd), 1);
    EXPECT_EQ(Utf8(StateMapOps::Get(odd, 26)), "2,a=b");
    // An empty text and a null text both give an empty map and not null, so callers can count and
    // look up without a check.
    EXPECT_EQ(StateMapOps::Count(Skarrow_BadgeManager_ParseStates(Text(""), nullptr)), 0);
    EXPECT_EQ(StateMapOps::Count(Skarrow_BadgeManager_ParseStates(nullptr, nullptr)), 0);
}

TEST_F(BadgeTest, MigrateNewFlagsClearsTheDefaultFlagsOnce)
{
    Skarrow_BadgeManager_t* manager = Manager();
    EXPECT_TRUE(VexelEngine_PlayerPrefs_HasKey_Wrapper(Text("BadgeNewFlagsMigrated"), nullptr));
    // Creating the badges runs the migration. On fresh preferences the flags would all read as new
    // by default, so they are cleared and the marker is stored.
    EXPECT_EQ(Skarrow_BadgeManager_CountNewBadges(manager, nullptr), 0);
    Badge* first = BadgeListOps::Get(manager->Badges, 0);
    Skarrow_Badge_set_IsNew(first, true, nullptr);
    // The marker is present by now, so this second run must leave the flag set just above.
    Skarrow_BadgeManager_MigrateNewFlags(manager, nullptr);
    EXPECT_EQ(Skarrow_BadgeManager_CountNewBadges(manager, nullptr), 1);
}

// A player who has seen badges before the marker existed keeps the flags.
TEST_F(BadgeTest, MigrateNewFlagsKeepsTheFlagsOfAPlayerWhoSawBadges)
{
    // Stored before the manager exists. One stored flag is enough to tell the migration that this
    // player has seen badges, so the other 26 stay new.
    VexelEngine_PlayerPrefs_SetInt(Text("BadgeNew_Collector"), 0, nullptr);
    Skarrow_BadgeManager_t* manager = Manager();
    EXPECT_EQ(Skarrow_BadgeManager_CountNewBadges(manager, nullptr), 26);
    SkarrowTestAgeGate::SetRestricted(true);
    // Of the 26 new badges the five hidden ones are left out, which gives 21.
    EXPECT_EQ(Skarrow_BadgeManager_CountNewBadges(manager, nullptr), 21);
}

TEST_F(BadgeTest, TheAgeRestrictionHidesItsFiveBadgesFromTheLists)
{
    Skarrow_BadgeManager_t* manager = Manager();
    SkarrowTestAgeGate::SetRestricted(true);
    // Starts as true, so the false below has to be written by the call.
    bool hasReached = true;
    const std::vector<int32_t> listed =
        Ids(Skarrow_BadgeManager_GetListEntries(manager, &hasReached, nullptr));
    EXPECT_FALSE(hasReached);
    EXPECT_EQ(listed.size(), 22u);
    for (int32_t hidden : {2, 15, 18, 21, 24})
        EXPECT_EQ(std::count(listed.begin(), listed.end(), hidden), 0) << hidden;
    EXPECT_EQ(BadgeListOps::Count(Skarrow_BadgeManager_GetBadgesWithStatus(manager, 1, nullptr)), 22);
    // The same manager lists 27 again: the restriction is applied when a list is asked for and not
    // when the badges are made.
    SkarrowTestAgeGate::SetRestricted(false);
    EXPECT_EQ(BadgeListOps::Count(Skarrow_BadgeManager_GetBadgesWithStatus(manager, 1, nullptr)), 27);
}

TEST_F(BadgeTest, ListEntriesPutReachedAndShownAsCompletedBadgesFirst)
{
    Skarrow_BadgeManager_t* manager = Manager();
    Badge* reached = Skarrow_BadgeManager_FindBadge(manager, 8, nullptr);
    Badge* shown = Skarrow_BadgeManager_FindBadge(manager, 16, nullptr);
    Badge* further = Skarrow_BadgeManager_FindBadge(manager, 17, nullptr);
    SetCounter(25, 100); // badge 8 reaches tier 1
    SetCounter(29, 10);  // badge 17 at half of 20
    // This badge has reached nothing. The mark alone moves it up to the reached ones in the list.
    Skarrow_Badge_set_ShowAsCompleted(shown, true, nullptr);
    ASSERT_EQ(reached->status, 2);
    bool hasReached = false;
    const std::vector<int32_t> listed =
        Ids(Skarrow_BadgeManager_GetListEntries(manager, &hasReached, nullptr));
    EXPECT_TRUE(hasReached);
    ASSERT_EQ(listed.size(), 27u) << "a badge shown as completed is listed once, with the reached ones";
    // The first group holds 8, really reached, and 16, shown as completed. Badge 17 with 10 of 20
    // has the highest percent among the rest and comes next.
    EXPECT_EQ(std::vector<int32_t>(listed.begin(), listed.begin() + 2), std::vector<int32_t>({8, 16}));
    EXPECT_EQ(listed[2], 17) << "the badges in progress follow, the highest percent first";
    EXPECT_EQ(Skarrow_Badge_GetProgressPercent(further, nullptr), 50);
    // Only badge 8 counts here. Being shown as completed does not make badge 16 count as having
    // reached a tier.
    EXPECT_EQ(Skarrow_BadgeManager_CountBadgesAtTier(manager, 1, nullptr), 1);
    EXPECT_EQ(Skarrow_BadgeManager_CountBadgesAtTier(manager, 2, nullptr), 0);
    EXPECT_EQ(Skarrow_BadgeManager_FindBadge(manager, 99, nullptr), nullptr);
}

TEST_F(BadgeTest, CounterRequirementsAreOpenWhileTheirBadgeWorksOnThem)
{
    Skarrow_BadgeManager_t* manager = Manager();
    EXPECT_TRUE(Skarrow_BadgeManager_IsCounterRequirementOpen(manager, 3, nullptr));
    EXPECT_TRUE(Skarrow_BadgeManager_IsCounterRequirementOpen(manager, 1, nullptr));
    // The baseline is 0, so 1 completes this row of badge 0's checklist. Its other rows stay open,
    // as counter 6 shows.
    SetCounter(3, 1);
    EXPECT_FALSE(Skarrow_BadgeManager_IsCounterRequirementOpen(manager, 3, nullptr)) << "done";
    EXPECT_TRUE(Skarrow_BadgeManager_IsCounterRequirementOpen(manager, 6, nullptr));
    EXPECT_FALSE(Skarrow_BadgeManager_IsCounterRequirementOpen(manager, 0, nullptr)) << "no badge counts it";
}

// The social predicates over the log-in mask (bit 0 the social network's session, bit 1 Game
// Center) and the connections the social layer reported as its own.
TEST_F(BadgeTest, TheSocialChecksFailOnlyForALoggedInServiceThatWasReportedAlready)
{
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    ASSERT_NE(social, nullptr);
    // The second check can fail only on these platforms. Elsewhere it is expected to pass whatever
    // is logged in or reported.
    const bool appleOrEditor = VexelEngine_Application_get_platform_Wrapper(nullptr) == 8 ||
                               VexelEngine_Application_get_isEditor_Wrapper(nullptr);
    // A check fails when its service is logged in and its bit is in the reported mask. With the
    // session open, a mask of 1 fails the first check, while 0 or 2 passes it. A reported bit
    // without a log-in passes as well.
    const struct
    {
        bool session;
        bool gameCenter;
        int32_t reported;
        bool first;
        bool second;
    } cases[] = {
        {false, false, 3, true, true},
        {true, false, 0, true, true},
        {true, false, 1, false, true},
        {true, false, 2, true, true},
        {true, true, 3, false, !appleOrEditor},
        {false, true, 0, true, true},
        {false, true, 1, true, true},
        {false, true, 2, true, !appleOrEditor ? true : false},
        {false, true, 3, true, !appleOrEditor ? true : false},
    };
    for (const auto& c : cases)
    {
        Skarrow_SocialManager_set_IsFacebookSessionOpen(social, c.session, nullptr);
        // Having a player object is what counts as logged in to Game Center, so an empty one is
        // enough and null logs out.
        social->gameCenterPlayer =
            c.gameCenter
                ? qorv::codegen::New<Skarrow_GameCenterPlayerInfo_t>(GameClass("GameCenterPlayerInfo"))
                : nullptr;
        if (Skarrow_GameCenterFriendsService_get_Exists(nullptr))
            Skarrow_GameCenterFriendsService_get_Instance(nullptr)->state = 3; // ready
        Skarrow_SocialManager_set_StatusFlags(social, c.reported, nullptr);
        // Makes sure the row really set up the log-in it names before the checks are read: session
        // and Game Center together give 1 | 2 = 3.
        ASSERT_EQ(Skarrow_SocialStatus_GetLoginFlags(nullptr), (c.session ? 1 : 0) | (c.gameCenter ? 2 : 0));
        EXPECT_EQ(Skarrow_BadgeManager_FirstSocialServiceCheck(nullptr), c.first)
            << c.session << c.gameCenter << " reported " << c.reported;
        EXPECT_EQ(Skarrow_BadgeManager_SecondSocialServiceCheck(nullptr), c.second)
            << c.session << c.gameCenter << " reported " << c.reported;
    }
    // The forced log-in counts as the first service.
    social->gameCenterPlayer = nullptr;
    Skarrow_SocialManager_set_IsFacebookSessionOpen(social, false, nullptr);
    Skarrow_SocialManager_set_StatusFlags(social, 1, nullptr);
    // No service is logged in here, but bit 0 is reported. The forced flag alone therefore turns
    // the first check to false. It is static, so it is reset below and does not reach other tests.
    Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->forceSocialLogin = true;
    EXPECT_FALSE(Skarrow_BadgeManager_FirstSocialServiceCheck(nullptr));
    Skarrow_DebugFlags_Reset(nullptr);
}

TEST_F(BadgeTest, TheDiagnosticWalksMakeTheBadgesAndChangeNothing)
{
    // The instance is taken directly and not through Manager, which would make the badges before
    // the walk could.
    Skarrow_BadgeManager_t* manager = Skarrow_BadgeManager_get_Instance(nullptr);
    EXPECT_FALSE(Skarrow_BadgeManager_get_Created(nullptr));
    EXPECT_EQ(Skarrow_BadgeManager_WalkBadges(manager, nullptr), 27);
    EXPECT_TRUE(Skarrow_BadgeManager_get_Created(nullptr)) << "a walk makes the badges first";
    const std::string saved = Saved();
    int32_t requirements = 0;
    // Adds up the rows of each badge's current tier. The sum is above 27 because the checklist of
    // badge 0 alone has four rows.
    for (int32_t i = 0; i < BadgeListOps::Count(manager->Badges); ++i)
        requirements +=
            qorv::codegen::ArrayLength(BadgeListOps::Get(manager->Badges, i)->CurrentTier->Requirements);
    EXPECT_GT(requirements, 27);
    EXPECT_EQ(Skarrow_BadgeManager_WalkBadgeTiers(manager, nullptr), requirements);
    EXPECT_EQ(Skarrow_BadgeManager_WalkBadges(manager, nullptr), 27);
    EXPECT_EQ(Saved(), saved);
    // A walk of a fresh manager over saved states reads them back unchanged.
    Skarrow_BadgeManager_Replace(nullptr);
    // The walk makes the badges from the saved text first. The same sum and an unchanged text show
    // that neither reading nor walking moved a badge.
    EXPECT_EQ(Skarrow_BadgeManager_WalkBadgeTiers(Skarrow_BadgeManager_get_Instance(nullptr), nullptr),
              requirements);
    EXPECT_EQ(Saved(), saved);
}

// The saved text after a scripted sequence: badge 8 reaches tier 1 and is claimed, badge 21
// (counting from zero) reaches tiers 1 and 2 at once, the checklist of badge 0 is completed, and
// a restart reads everything back.
TEST_F(BadgeTest, TheSavedTextAfterAScriptedSequenceMatchesItsGolden)
{
    Skarrow_BadgeManager_t* manager = Manager();
    // 100 is the amount of badge 8's first tier, so the claim that follows has something to take
    // and moves its current tier to 2.
    SetCounter(25, 100);
    Skarrow_Badge_Claim(Skarrow_BadgeManager_FindBadge(manager, 8, nullptr), nullptr);
    SetCounter(32, 2);
    // The baselines are 0, so one step per counter completes the checklist, and the saved text
    // holds the new baselines of its second tier.
    for (int32_t counter : {3, 6, 8, 7})
        SetCounter(counter, 1);
    const std::string golden = FixtureBytes("BadgeStatesGolden.txt");
    const std::string saved = Saved();
    // The fixture file ends with a line break that the saved text does not have.
    EXPECT_EQ(saved + "\n", golden);
    Badge* box = Skarrow_BadgeManager_FindBadge(manager, 21, nullptr);
    EXPECT_EQ(box->GoalTier->Key, 3);
    EXPECT_EQ(box->status, 2);
    // A restart: the badges come back from the saved text and write it unchanged.
    Skarrow_BadgeManager_Replace(nullptr);
    // Two comparisons: the text built from the restored badges, and the text in the profile, which
    // the restart must not have rewritten differently.
    EXPECT_EQ(Utf8(Skarrow_BadgeManager_GetStatesText(Manager(), nullptr)), saved);
    EXPECT_EQ(Saved(), saved);
}
} // namespace BadgesTests
