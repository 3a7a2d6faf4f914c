// The run statistics (Managed/Skarrow/Run/GameStats.decl), the timed power-ups (Powerups.decl) and the
// score bonus (ScoreBonusPowerup.decl) in the running engine, with the run session in the scene and
// the mission manager recording every report. The cases call GameStats as the session, the coin
// manager and the character's hooks call it; the scripted runs feed a file of timed events through the same
// steps (RunStatsScript below) at 60 frames a second.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/ScreenManager.h"
#include "TestSupport/FakeScreenManager.h"
#include "Skarrow/ActivePowerup.h"
#include "Skarrow/Character.h"
#include "Skarrow/CharacterBoostPowerup.h"
#include "Skarrow/CounterArray.h"
#include "Skarrow/DebugKeys.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/CoinBooster.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Hoverboard.h"
#include "Skarrow/HudMessage.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/PickupDefinition.h"
#include "Skarrow/PickupManager.h"
#include "Skarrow/Powerup.h"
#include "Skarrow/RunProfile.h"
#include "Skarrow/ScoreBonusPowerup.h"
#include "Skarrow/ScoreBonusRoutine.h"
#include "Skarrow/ScoreDoubler.h"
#include "Skarrow/TimedPowerupRoutine.h"
#include "SkarrowTests/RunStatsHandlers.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/GenericInstances.h"

namespace
{
using TextList = System_Collections_Generic_List_1_String_t;
using TextListOps = qorv::corlib::ListOps<TextList, QorvString*>;
using RecordList = System_Collections_Generic_List_1_Skarrow_ActivePowerup_t;
using RecordListOps = qorv::corlib::ListOps<RecordList, Skarrow_ActivePowerup_t*>;

// Engine time in seconds, moved by Frames() alone once SetUp has set it. Frame times therefore
// depend on the number of frames a case runs and not on how fast the machine is.
double g_StatsClock = 0.0;
// A plain function because TimeManager::SetClock is given its address; it reads the variable at
// each call, so a new value counts from the next read on.
double StatsClock()
{
    return g_StatsClock;
}

// A null managed string becomes "", so an expectation of "" can't tell a null text from an empty
// one.
std::string Utf8(QorvString* text)
{
    return text != nullptr ? qorv::utils::StringUtils::Utf16ToUtf8(qorv::codegen::StringView(text)) : "";
}

// Asks for the instance at each call instead of keeping a pointer: some cases set the class's
// static instance to null, after which this gives the new statistics and an earlier pointer still
// refers to the old ones.
Skarrow_GameStats_t* Stats()
{
    return Skarrow_GameStats_get_Instance(nullptr);
}

// Fetched anew for the same reason as Stats(): the long scripted case replaces the manager between
// its two runs.
Skarrow_MissionManager_t* Missions()
{
    return Skarrow_MissionManager_get_Instance(nullptr);
}

// The mission set SetUp selects. With it a first pickup of a kind also reports goal 66; cases that
// want reports without goal 66 switch to set 0.
constexpr int32_t kGoal66Set = 33;

Skarrow_PlayerProfile_t* Profile()
{
    return Skarrow_PlayerProfile_get_Instance(nullptr);
}

// The player profile's level (its mission set + 1), the score multiplier without the run's bonuses.
void SetProfileLevel(int32_t level)
{
    // Level 7 stores mission set 6, and the distance case then asserts a multiplier of 7.
    Skarrow_PlayerProfile_set_MissionSet(Profile(), level - 1, nullptr);
}

// The mission manager's calls since the last read, joined with "; ".
std::string TakeCalls()
{
    // Reading is destructive: a second call with nothing reported in between gives "". Cases use
    // that both to check a step and to throw away the calls of their preparation.
    TextList* calls = Skarrow_MissionManager_get_Calls(Missions(), nullptr);
    std::string joined;
    // The separator goes before every entry but the first, so two calls read "report 10 1 -1;
    // report 21 1 -1" with no trailing mark.
    for (int32_t i = 0; i < TextListOps::Count(calls); ++i)
        joined += (i > 0 ? "; " : "") + Utf8(TextListOps::Get(calls, i));
    // Empties the manager's own list by its count, after the loop has copied the texts. The list
    // object stays in place and the next report is written at index 0.
    calls->_size = 0;
    return joined;
}

// Copies the recorder's text before clearing it. The handlers end their entries with ";", so two
// events read "coins;collected;" and an empty string means that no recorded event was raised.
std::string TakeEvents()
{
    std::string events = SkarrowTestRecord::Calls();
    SkarrowTestRecord::Calls().clear();
    return events;
}

int32_t RecordCount()
{
    return RecordListOps::Count(Stats()->activePowerups);
}

// The index is a place in the current list and not an identity: when the record of kind 8 expires
// in front of kind 9, kind 9 moves from index 1 to 0.
Skarrow_ActivePowerup_t* RecordAt(int32_t index)
{
    return RecordListOps::Get(Stats()->activePowerups, index);
}

// The character's statistics hook for obstacle and hit events (a hit is counted as the character's
// stumble counts it), and the coin pickup's steps.
void ObstacleEvent(int32_t type)
{
    // Takes the raw type, so the choice of counters is tested along with the counting: type 3
    // reports goals 11 and 21, type 4 reports nothing.
    Skarrow_Character_CountObstacleEvent(type, nullptr);
}

void HitEvent(int32_t type)
{
    // The total is raised whatever the type, before the type is looked at. Type 5 has no goal but
    // still counts, so the hit case ends with 4 hits from its four types.
    Skarrow_GameStats_CountHit(Stats(), nullptr);
    Skarrow_Character_CountHitEvent(type, nullptr);
}

// Performs one pickup in a set order: the coins, the high and jetpack counts, the lane, the pickup
// itself. The expected texts list the reports in that order, so moving a call here changes them
// and the golden logs. A lane outside 0 to 2 counts for no lane.
void CoinPickup(int32_t lane, bool high, bool jetpack)
{
    Skarrow_GameStats_t* stats = Stats();
    // The value is worked out first and handed over as the amount: 1 for a plain coin, 4 with
    // doubled coins and the booster together.
    Skarrow_GameStats_AddCoins(stats, Skarrow_GameStats_UpdateCoinValue(stats, nullptr), nullptr);
    if (high)
        Skarrow_GameStats_CountHighCoin(stats, nullptr);
    if (jetpack)
        Skarrow_GameStats_CountJetpackCoin(stats, nullptr);
    if (lane == 0)
        Skarrow_GameStats_CountLane0Coin(stats, nullptr);
    else if (lane == 1)
        Skarrow_GameStats_CountLane1Coin(stats, nullptr);
    else if (lane == 2)
        Skarrow_GameStats_CountLane2Coin(stats, nullptr);
    // Counts pickups and not coins: one coin worth 4 raises the run's coins by 4 and this count by
    // 1.
    Skarrow_GameStats_CountCoinPickedUp(stats, nullptr);
}

void RollEvent(int32_t lane)
{
    // The roll itself is counted before its lane, and the expected report texts hold that order. A
    // lane outside 0 to 2 still counts as a roll, without a lane.
    Skarrow_GameStats_t* stats = Stats();
    Skarrow_GameStats_CountRoll(stats, nullptr);
    if (lane == 0)
        Skarrow_GameStats_CountRollInLane0(stats, nullptr);
    else if (lane == 1)
        Skarrow_GameStats_CountRollInLane1(stats, nullptr);
    else if (lane == 2)
        Skarrow_GameStats_CountRollInLane2(stats, nullptr);
}

void PickupEvent(int32_t type)
{
    Skarrow_GameStats_t* stats = Stats();
    // The types are single bits compared as whole numbers, so a combination is not split up: 3 (1
    // and 2 together) reaches the default branch, as does 64, which has no case here.
    switch (type)
    {
    case 1:
        Skarrow_GameStats_CountPickupType1(stats, nullptr);
        break;
    case 2:
        Skarrow_GameStats_CountPickupType2(stats, nullptr);
        break;
    case 4:
        Skarrow_GameStats_CountPickupType4(stats, nullptr);
        break;
    case 8:
        Skarrow_GameStats_CountPickupType8(stats, nullptr);
        break;
    case 16:
        Skarrow_GameStats_CountPickupType16(stats, nullptr);
        break;
    case 32:
        Skarrow_GameStats_CountPickupType32(stats, nullptr);
        break;
    case 128:
        Skarrow_GameStats_CountPickupType128(stats, nullptr);
        break;
    case 256:
        Skarrow_GameStats_CountPickupType256(stats, nullptr);
        break;
    case 512:
        Skarrow_GameStats_CountPickupType512(stats, nullptr);
        break;
    case 1024:
        Skarrow_GameStats_CountPickupType1024(stats, nullptr);
        break;
    case 2048:
        Skarrow_GameStats_CountPickupType2048(stats, nullptr);
        break;
    // An unlisted type counts nothing; the goal case relies on this when it passes 3 and expects
    // an empty text.
    default:
        break;
    }
}

// Runs the engine on a hand-moved clock with a fake screen and one GameSession in the scene, and
// gives the cases their helpers for frames, components and event recorders. The session is held by
// instance ID, so a destroyed one is found missing instead of being read through an old pointer.
class RunStats : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        // The clock is set and installed before the base class starts the engine, so start-up
        // already reads the controlled time and each case begins at the same 1000 seconds.
        g_StatsClock = 1000.0;
        TimeManager::SetClock(&StatsClock);
        SkarrowEngineTest::SetUp();
        SetScreenManager(SK_NEW(FakeScreenManager, kMemManager)(1136, 640));
        // The run session of the scene, whose run-over flag and ride the statistics read.
        GameObject* session = CreateGameObject("Session", "Transform", nullptr);
        // The ID is kept and not the pointer; Session() looks the object up again at each use.
        m_SessionId = Native(AddScript(*session, "GameSession"))->GetInstanceID();
        // Two frames pass before the case begins, giving the new session its first updates.
        // Whatever the recorder took down meanwhile is dropped by the next line.
        Frames(2);
        SkarrowTestRecord::Calls().clear();
        // The flag belongs to this manager object. A manager that replaces it needs the flag set
        // again, as the long scripted case does, or TakeCalls() would have nothing to read.
        Skarrow_MissionManager_get_Instance(nullptr)->recording = true;
        // Main set 5, whose first mission (type 80, single-run) keeps goal 66 open outside a run.
        Skarrow_MissionManager_SetCurrentSet(Missions(), kGoal66Set, nullptr);
    }
    void TearDown() override
    {
        // Undoes SetUp from the inside out: the fake screen manager goes while the engine's memory
        // managers still stand, and the clock is taken out last because the engine may read the
        // time until it is down.
        SkarrowTestRecord::Calls().clear();
        ReleaseScreenManager();
        SkarrowEngineTest::TearDown();
        TimeManager::SetClock(nullptr);
    }
    static void Frames(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            // The clock moves before its frame, so that the frame sees a step of 1/60 second. One
            // RunFrames(n) call after a single move would leave the later frames without any time
            // passing.
            g_StatsClock += 1.0 / 60.0;
            RunFrames(1);
        }
    }
    QorvObject* AddScript(GameObject& gameObject, const char* className)
    {
        // Adds a game class by name and returns its managed object, or null if the engine gave no
        // component.
        EngineString error;
        Vexel::Component* added = AddComponentFromScripting(gameObject, GameClass(className), &error);
        // EXPECT and not ASSERT, because gtest's fatal assertions can't be used in a function that
        // returns a value. The callers check the result for null where they go on to use it.
        EXPECT_TRUE(error.empty()) << error.c_str();
        return added != nullptr ? Scripting::GetOrCreateManagedObject(added) : nullptr;
    }
    // Puts the script on a new object that has just a Transform. The cast is unchecked: T has to
    // be the struct of the class that className names.
    template <class T> T* NewComponent(const char* objectName, const char* className)
    {
        GameObject* object = CreateGameObject(objectName, "Transform", nullptr);
        return reinterpret_cast<T*>(AddScript(*object, className));
    }
    Skarrow_GameSession_t* Session() const
    {
        // Null once the session is gone, so callers that may outlive it test the result.
        Object* native = Object::IDToPointer(m_SessionId);
        return native != nullptr
                   ? reinterpret_cast<Skarrow_GameSession_t*>(Scripting::GetOrCreateManagedObject(native))
                   : nullptr;
    }
    // Subscribes the recorders of CoinsChanged, CoinsCollected, ScoreChanged, Jumped, RollsChanged
    // and UsedPowerup.
    static void RecordEvents()
    {
        // Subscribes to the statistics that exist now. After the instance is replaced this has to
        // be called again, and calling it twice on one instance would record its events twice. The
        // number picks the text written: 0 gives "coins;", 1 "collected;", 2 "score;" and 4
        // "rolls;".
        Skarrow_GameStats_t* stats = Stats();
        Skarrow_GameStats_add_CoinsChanged(stats, SkarrowTests_RunStatsHandlers_Recorder(0, nullptr),
                                           nullptr);
        Skarrow_GameStats_add_CoinsCollected(stats, SkarrowTests_RunStatsHandlers_Recorder(1, nullptr),
                                             nullptr);
        Skarrow_GameStats_add_ScoreChanged(stats, SkarrowTests_RunStatsHandlers_Recorder(2, nullptr),
                                           nullptr);
        Skarrow_GameStats_add_Jumped(stats, SkarrowTests_RunStatsHandlers_Recorder(3, nullptr), nullptr);
        Skarrow_GameStats_add_RollsChanged(stats, SkarrowTests_RunStatsHandlers_Recorder(4, nullptr),
                                           nullptr);
        Skarrow_GameStats_add_UsedPowerup(stats, SkarrowTests_RunStatsHandlers_UsedPowerupRecorder(nullptr),
                                          nullptr);
    }

    // 0 stands for no object until SetUp has made the session.
    int32_t m_SessionId = 0;
};

// --- Coins, score, power-up records, resets ---------------------------------------------------------

TEST_F(RunStats, CoinsAddOnlyPositiveAmountsAndGoalOneIgnoresTheAmount)
{
    // An amount of 0 or less leaves the totals, the missions and the events alone. For 5 coins
    // goal 1 gets 1, or 2 with doubled coins: its step follows the doubling and not the amount.
    struct Case
    {
        int32_t coins;
        bool doubled;
        int32_t total;
        const char* calls;
        const char* events;
    } cases[] = {
        {0, false, 0, "", ""},
        {-3, true, 0, "", ""},
        {5, true, 5, "report 1 2 -1; reset 36", "coins;collected;"},
        {5, false, 5, "report 1 1 -1; reset 36", "coins;collected;"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.coins);
        // Starts from empty totals. The reset and the doubling setter may report and raise events
        // themselves, which is why both records are emptied again before AddCoins.
        Skarrow_GameStats_ResetRun(Stats(), nullptr);
        RecordEvents();
        Skarrow_RunProfile_set_DoubleCoins(c.doubled, nullptr);
        TakeCalls();
        TakeEvents();
        Skarrow_GameStats_AddCoins(Stats(), c.coins, nullptr);
        EXPECT_EQ(TakeCalls(), c.calls);
        EXPECT_EQ(TakeEvents(), c.events);
        EXPECT_EQ(Skarrow_GameStats_get_RunCoins(Stats(), nullptr), c.total);
        EXPECT_EQ(Skarrow_GameStats_get_SegmentCoins(Stats(), nullptr), c.total);
        // Fresh statistics for the next case; the missions follow them.
        Skarrow_GameStats_Statics(GameClass("GameStats"))->instance = nullptr;
        Skarrow_MissionManager_FollowRun(Missions(), true, nullptr);
    }
    // The totals are held masked: the stored word is not the value.
    Skarrow_GameStats_AddCoins(Stats(), 5, nullptr);
    EXPECT_EQ(Skarrow_GameStats_get_RunCoins(Stats(), nullptr), 5);
    EXPECT_NE(Stats()->runCoins, 5);
}

TEST_F(RunStats, TheCoinValueIsDoubledByTheProfileAndByTheBooster)
{
    // The two doublings multiply: 1 × 2 × 2 = 4. The booster's switch is static, so the case needs
    // no CoinBooster component in the scene.
    struct Case
    {
        bool doubled, boosted;
        int32_t value;
    } cases[] = {{false, false, 1}, {true, false, 2}, {false, true, 2}, {true, true, 4}};
    for (const Case& c : cases)
    {
        Skarrow_RunProfile_set_DoubleCoins(c.doubled, nullptr);
        if (c.boosted)
            Skarrow_CoinBooster_Announce(nullptr);
        else
            Skarrow_CoinBooster_ClearActive(nullptr);
        EXPECT_EQ(Skarrow_GameStats_UpdateCoinValue(Stats(), nullptr), c.value);
        // The returned value is also stored, and both have to agree after each change of the
        // switches.
        EXPECT_EQ(Stats()->coinValue, c.value);
    }
}

TEST_F(RunStats, DistanceScoreTruncatesAndPaysUpToFourPoolUnitsAFrame)
{
    Skarrow_GameStats_ResetRun(Stats(), nullptr);
    RecordEvents();
    SetProfileLevel(7);
    // The sums below are worked out with 7; stopping here shows a changed multiplier as itself and
    // not as a wrong score.
    ASSERT_EQ(Skarrow_PlayerProfile_get_ScoreMultiplier(Profile(), nullptr), 7);
    Skarrow_GameStats_t* stats = Stats();
    stats->lastDistance = 10.0f;
    Skarrow_GameStats_set_Distance(stats, 10.9f, nullptr);
    Skarrow_GameStats_AddPendingBonus(stats, 9, nullptr);
    TakeCalls();
    TakeEvents();
    Skarrow_GameStats_AddDistanceScore(stats, nullptr);
    // The distance grew by 0.9, and 0.9 × 7 = 6.3 is cut to 6. The pool of 9 pays its limit of 4
    // units at 7 each, which is 28. Together that is 34, and 5 units stay in the pool.
    EXPECT_EQ(stats->score, 34);
    EXPECT_EQ(Skarrow_GameStats_get_PendingBonus(stats, nullptr), 5);
    // The goals get the gain of this frame with the pool's share included. Goal 65 is among them
    // because no power-up is active.
    EXPECT_EQ(TakeCalls(),
              "report 3 34 -1; report 36 34 -1; report 64 34 -1; report 63 34 -1; report 65 34 -1");
    EXPECT_EQ(TakeEvents(), "score;");
    // A distance that did not grow changes nothing and raises nothing.
    Skarrow_GameStats_AddDistanceScore(stats, nullptr);
    // The pool still holds 5 units here, so an unchanged score also shows that it pays nothing in
    // a frame without new distance.
    EXPECT_EQ(stats->score, 34);
    EXPECT_EQ(TakeCalls(), "");
    EXPECT_EQ(TakeEvents(), "");
    // With the boost on, goal 73 too, and the profile's multiplier gains 5 (boost level 0): 1.1
    // units at 12 give 13 points; the pool pays its last unit at 12.
    Skarrow_GameStats_set_BoostActive(stats, true, nullptr);
    stats->pendingBonus = 1;
    Skarrow_GameStats_set_Distance(stats, 12.0f, nullptr);
    Skarrow_GameStats_AddDistanceScore(stats, nullptr);
    EXPECT_EQ(stats->score, 34 + 13 + 12);
    // 25 is this frame's 13 + 12 and not the total of 59: reports carry gains, and the mission
    // side adds them up.
    EXPECT_EQ(TakeCalls(), "report 3 25 -1; report 36 25 -1; report 64 25 -1; report 63 25 -1; report 65 25 "
                           "-1; report 73 25 -1");
}

TEST_F(RunStats, PendingBonusTakesAtMostWhatThePoolHolds)
{
    Skarrow_GameStats_t* stats = Stats();
    // An empty pool gives 0 instead of going negative. Later 250 units are asked for 100 and then
    // 400, and the second request gets the 150 that are left.
    EXPECT_EQ(Skarrow_GameStats_TakePendingBonus(stats, 3, nullptr), 0);
    Skarrow_GameStats_AddPendingBonus(stats, 250, nullptr);
    EXPECT_EQ(Skarrow_GameStats_TakePendingBonus(stats, 0, nullptr), 0);
    EXPECT_EQ(Skarrow_GameStats_TakePendingBonus(stats, 100, nullptr), 100);
    EXPECT_EQ(Skarrow_GameStats_TakePendingBonus(stats, 400, nullptr), 150);
    EXPECT_EQ(Skarrow_GameStats_get_PendingBonus(stats, nullptr), 0);
    SetProfileLevel(6);
    // At level 6 an amount of 5 gives 60 and not the plain product of 30, so this scaling must not
    // be swapped for the score multiplier.
    EXPECT_EQ(Skarrow_GameStats_ScaleByLevel(5, nullptr), 60);
}

TEST_F(RunStats, ItemScoreByKind)
{
    SetProfileLevel(3);
    // A scoring kind gives 30 × the multiplier, so 90 at level 3. A kind worth 0 reports nothing
    // at all, not a report of 0. Kinds 4 and 9 count for goal 65 as well.
    struct Case
    {
        int32_t kind;
        int32_t points;
        bool goal65;
    } cases[] = {{17, 0, false}, {5, 0, false},  {11, 0, false},  {1, 0, false}, {6, 90, false},
                 {7, 90, false}, {8, 90, false}, {10, 90, false}, {4, 90, true}, {9, 90, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        // The score runs on from case to case, so the points are measured as a difference.
        const int32_t before = Stats()->score;
        TakeCalls();
        Skarrow_GameStats_AddItemScore(Stats(), c.kind, nullptr);
        EXPECT_EQ(Stats()->score - before, c.points);
        std::string expected;
        if (c.points > 0)
            expected = "report 3 90 -1; report 36 90 -1; report 64 90 -1; report 63 90 -1";
        if (c.goal65)
            expected += "; report 65 90 -1";
        EXPECT_EQ(TakeCalls(), expected);
    }
}

TEST_F(RunStats, AKindActivatedTwiceKeepsOneFreshRecord)
{
    SetProfileLevel(1);
    RecordEvents();
    Skarrow_RunProfile_SetPowerupDuration(7, 20.0f, nullptr);
    // The third argument is the flag that the flagged count below picks out: 0 in this call, 1 in
    // the second.
    Skarrow_GameStats_ActivatePowerup(Stats(), 7, 0, nullptr);
    Skarrow_GameStats_TickPowerups(Stats(), 5.0f, nullptr);
    EXPECT_FLOAT_EQ(RecordAt(0)->remaining, 15.0f);
    TakeCalls();
    TakeEvents();
    Skarrow_ActivePowerup_t* second = Skarrow_GameStats_ActivatePowerup(Stats(), 7, 1, nullptr);
    // The second activation replaces the first: 20 seconds less the 5 that passed left 15, and the
    // new record starts at the full 20 again instead of adding to the rest.
    ASSERT_EQ(RecordCount(), 1);
    EXPECT_EQ(RecordAt(0), second);
    EXPECT_FLOAT_EQ(second->remaining, 20.0f);
    EXPECT_FALSE(second->paused);
    // Kind 7 scores 30 × the multiplier; goal 59 counts the one record.
    EXPECT_EQ(TakeCalls(),
              "report 3 30 -1; report 36 30 -1; report 64 30 -1; report 63 30 -1; reset 59; report 59 1 -1");
    EXPECT_EQ(TakeEvents(), "used 7;");
    // The counts outlive the replaced record: two activations of kind 7, of which one carried the
    // flag.
    EXPECT_EQ(Skarrow_GameStats_GetActivationCount(Stats(), 7, nullptr), 2);
    EXPECT_EQ(Skarrow_GameStats_GetFlaggedActivationCount(Stats(), 7, nullptr), 1);
    EXPECT_TRUE(Skarrow_GameStats_IsPowerupActive(Stats(), 7, nullptr));
    EXPECT_FALSE(Skarrow_GameStats_IsPowerupActive(Stats(), 8, nullptr));
}

TEST_F(RunStats, TheHoverboardDoesNotCountAsAPowerupForGoals59And65)
{
    SetProfileLevel(1);
    Skarrow_GameStats_t* stats = Stats();
    Skarrow_GameStats_ActivatePowerup(stats, 1, 0, nullptr);
    // Goal 59 is set anew to the number of active power-ups, and a hoverboard (kind 1) is left out
    // of it, hence the report of 0. Kind 1 also brings no points, so no score goals appear.
    EXPECT_EQ(TakeCalls(), "reset 59; report 59 0 -1");
    Skarrow_GameStats_set_Distance(stats, 5.0f, nullptr);
    Skarrow_GameStats_AddDistanceScore(stats, nullptr);
    EXPECT_EQ(TakeCalls(), "report 3 5 -1; report 36 5 -1; report 64 5 -1; report 63 5 -1; report 65 5 -1")
        << "only a hoverboard: goal 65 counts";
    Skarrow_GameStats_ActivatePowerup(stats, 8, 0, nullptr);
    // Two records are active but goal 59 gets 1, since the hoverboard's is not counted. The 30
    // points are those of kind 8 at multiplier 1.
    EXPECT_EQ(TakeCalls(),
              "report 3 30 -1; report 36 30 -1; report 64 30 -1; report 63 30 -1; reset 59; report 59 1 -1");
    Skarrow_GameStats_set_Distance(stats, 6.0f, nullptr);
    Skarrow_GameStats_AddDistanceScore(stats, nullptr);
    // The distance from 5 to 6 gives 1 point. With kind 8 active the report for goal 65 is
    // missing, while the other score goals go on.
    EXPECT_EQ(TakeCalls(), "report 3 1 -1; report 36 1 -1; report 64 1 -1; report 63 1 -1");
}

TEST_F(RunStats, RecordsRunDownAndExpireWithTheirGoalCount)
{
    // Durations of 1 and 2 seconds, so that after 1.5 seconds the first record stands at -0.5 and
    // is removed while the second has 0.5 left.
    Skarrow_RunProfile_SetPowerupDuration(8, 1.0f, nullptr);
    Skarrow_RunProfile_SetPowerupDuration(9, 2.0f, nullptr);
    Skarrow_GameStats_t* stats = Stats();
    Skarrow_GameStats_ActivatePowerup(stats, 8, 0, nullptr);
    Skarrow_GameStats_ActivatePowerup(stats, 9, 0, nullptr);
    TakeCalls();
    Skarrow_GameStats_TickPowerups(stats, 1.0f, nullptr);
    EXPECT_EQ(RecordCount(), 2) << "a record at exactly 0 stays";
    EXPECT_EQ(TakeCalls(), "");
    Skarrow_GameStats_TickPowerups(stats, 0.5f, nullptr);
    ASSERT_EQ(RecordCount(), 1);
    EXPECT_EQ(RecordAt(0)->kind, 9);
    // Goal 59 is recounted when a record goes, so it drops to 1. The tick before removed none and
    // reported nothing.
    EXPECT_EQ(TakeCalls(), "reset 59; report 59 1 -1");
    // Frozen power-ups and paused records keep their time.
    Skarrow_GameStats_set_PowerupsFrozen(stats, true, nullptr);
    Skarrow_GameStats_TickPowerups(stats, 5.0f, nullptr);
    EXPECT_FLOAT_EQ(RecordAt(0)->remaining, 0.5f);
    Skarrow_GameStats_set_PowerupsFrozen(stats, false, nullptr);
    RecordAt(0)->paused = true;
    Skarrow_GameStats_TickPowerups(stats, 5.0f, nullptr);
    EXPECT_FLOAT_EQ(RecordAt(0)->remaining, 0.5f);
    Skarrow_GameStats_ClearPowerups(stats, nullptr);
    EXPECT_EQ(RecordCount(), 0);
    // Clearing the records resets goal 59 without a report of 0, unlike an expiry that leaves
    // none.
    EXPECT_EQ(TakeCalls(), "reset 59");
}

TEST_F(RunStats, APausedHoverboardRecordKeepsItsTimeUntilItReachesZeroThenItsGraceRunsOut)
{
    Skarrow_Hoverboard_t* board = NewComponent<Skarrow_Hoverboard_t>("Hoverboard", "Hoverboard");
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(Skarrow_Hoverboard_get_Instance(nullptr), board);
    // The grace sets how long the finished record stays: it is removed once it falls to -(2 + 5) =
    // -7 or below.
    board->graceTime = 2.0f;
    board->riding = true;
    Skarrow_RunProfile_SetPowerupDuration(1, 1.0f, nullptr);
    Skarrow_GameStats_t* stats = Stats();
    Skarrow_ActivePowerup_t* record = Skarrow_GameStats_ActivatePowerup(stats, 1, 0, nullptr);
    record->paused = true;
    Skarrow_GameStats_TickPowerups(stats, 0.5f, nullptr);
    EXPECT_FLOAT_EQ(record->remaining, 1.0f);
    // Sets the time to 0 although the record is paused. From 0 on the pause no longer holds it,
    // and the next tick of 0.5 brings it to -0.5.
    Skarrow_GameStats_EndKindOnePowerups(stats, nullptr);
    EXPECT_FLOAT_EQ(record->remaining, 0.0f);
    Skarrow_GameStats_TickPowerups(stats, 0.5f, nullptr);
    EXPECT_FLOAT_EQ(record->remaining, -0.5f) << "at 0 a paused hoverboard runs down";
    // It stays while above −(grace + 5) = −7.
    Skarrow_GameStats_TickPowerups(stats, 6.25f, nullptr);
    // -0.5 less 6.25 is -6.75, still above -7, so the record stays and the board is still ridden.
    EXPECT_EQ(RecordCount(), 1);
    EXPECT_TRUE(board->riding);
    TakeCalls();
    Skarrow_GameStats_TickPowerups(stats, 0.5f, nullptr);
    // Another 0.5 gives -7.25, past the limit: the record is removed and the board's riding state
    // goes with it.
    EXPECT_EQ(RecordCount(), 0);
    EXPECT_FALSE(board->riding) << "the board is reset for the run when its record goes";
    EXPECT_EQ(TakeCalls(), "reset 59; report 59 0 -1");
}

TEST_F(RunStats, HoverboardPartsHoldKinds7And27WhileRiding)
{
    Skarrow_Hoverboard_t* board = NewComponent<Skarrow_Hoverboard_t>("Hoverboard", "Hoverboard");
    ASSERT_NE(board, nullptr);
    Skarrow_GameStats_t* stats = Stats();
    Skarrow_GameStats_ActivatePowerup(stats, 7, 0, nullptr);
    Skarrow_GameStats_ActivatePowerup(stats, 27, 0, nullptr);
    board->riding = true;
    // While riding, this part holds the time of kind 7: after one second the record at index 0
    // still has its 10 seconds and kind 27 at index 1 is down to 9.
    board->partKind1 = true;
    Skarrow_GameStats_TickPowerups(stats, 1.0f, nullptr);
    EXPECT_FLOAT_EQ(RecordAt(0)->remaining, 10.0f);
    EXPECT_FLOAT_EQ(RecordAt(1)->remaining, 9.0f);
    // With the second part kind 27 is held too and stays at 9.
    board->partKind5 = true;
    Skarrow_GameStats_TickPowerups(stats, 1.0f, nullptr);
    EXPECT_FLOAT_EQ(RecordAt(1)->remaining, 9.0f);
    // The parts stay set but hold nothing once the ride is over: both records lose a second, to 9
    // and 8.
    board->riding = false;
    Skarrow_GameStats_TickPowerups(stats, 1.0f, nullptr);
    EXPECT_FLOAT_EQ(RecordAt(0)->remaining, 9.0f);
    EXPECT_FLOAT_EQ(RecordAt(1)->remaining, 8.0f);
}

TEST_F(RunStats, WithoutAHoverboardTheInstanceIsNullAndAnExpiredRecordGoesAfterFiveSeconds)
{
    EXPECT_EQ(Skarrow_Hoverboard_get_Instance(nullptr), nullptr);
    // A duration of 0 puts the record at its end from the start. Without a board there is no grace
    // to add, so the limit is -5: it stays at -4.75 and is gone at -5.25.
    Skarrow_RunProfile_SetPowerupDuration(1, 0.0f, nullptr);
    Skarrow_GameStats_ActivatePowerup(Stats(), 1, 0, nullptr);
    Skarrow_GameStats_TickPowerups(Stats(), 4.75f, nullptr);
    EXPECT_EQ(RecordCount(), 1);
    Skarrow_GameStats_TickPowerups(Stats(), 0.5f, nullptr);
    EXPECT_EQ(RecordCount(), 0);
}

TEST_F(RunStats, TheHoverboardIsNotAllowedBeforeTheTutorialIsDone)
{
    Skarrow_Hoverboard_t* board = NewComponent<Skarrow_Hoverboard_t>("Hoverboard", "Hoverboard");
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(Skarrow_Hoverboard_get_Allowed(board, nullptr));
    // Fills the fields with values a ride could leave behind, so that the checks below show the
    // reset clearing them and not their first values.
    board->riding = board->ended = board->useGivenBoard = true;
    board->givenBoard = 5;
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    // The tutorial state is changed before ResetForRun in both halves of the case, and what
    // get_Allowed gives is checked after the reset.
    Skarrow_PlayerProfile_set_TutorialCompleted(profile, false, nullptr);
    Skarrow_Hoverboard_ResetForRun(board, nullptr);
    EXPECT_FALSE(board->riding);
    EXPECT_FALSE(Skarrow_Hoverboard_get_Ended(board, nullptr));
    EXPECT_FALSE(Skarrow_Hoverboard_get_Allowed(board, nullptr));
    EXPECT_FALSE(Skarrow_Hoverboard_get_UseGivenBoard(board, nullptr));
    EXPECT_EQ(board->givenBoard, 0);
    Skarrow_PlayerProfile_set_TutorialCompleted(profile, true, nullptr);
    Skarrow_Hoverboard_ResetForRun(board, nullptr);
    EXPECT_TRUE(Skarrow_Hoverboard_get_Allowed(board, nullptr));
}

TEST_F(RunStats, ResetRunRaisesCoinsChangedOnlyForANonZeroTotalAndAlwaysRollsChanged)
{
    Skarrow_GameStats_t* stats = Stats();
    RecordEvents();
    Skarrow_GameStats_ResetRun(stats, nullptr);
    // With no coins to clear, CoinsChanged is not raised; RollsChanged is raised even though the
    // rolls were 0 already.
    EXPECT_EQ(TakeEvents(), "rolls;");
    Skarrow_GameStats_AddCoins(stats, 3, nullptr);
    Skarrow_GameStats_CountJump(stats, nullptr);
    Skarrow_GameStats_ActivatePowerup(stats, 8, 0, nullptr);
    stats->startBonus = true;
    stats->lane1Coins = 4;
    // Drops the events of the preparation, so that what follows belongs to the reset alone.
    TakeEvents();
    // Assigned to the delegate field itself, so the recorder takes the place of whatever was
    // subscribed there. It is removed again after the reset.
    Profile()->ProfileChanged = SkarrowTests_RunStatsHandlers_Recorder(5, nullptr);
    Skarrow_GameStats_ResetRun(stats, nullptr);
    // The boost level's setter tells the profile, whose multiplier displays refresh.
    EXPECT_EQ(TakeEvents(), "coins;profile;rolls;");
    Profile()->ProfileChanged = nullptr;
    EXPECT_EQ(Skarrow_GameStats_get_RunCoins(stats, nullptr), 0);
    EXPECT_EQ(stats->score, 0);
    EXPECT_EQ(stats->jumps, 0);
    EXPECT_EQ(Skarrow_GameStats_GetActivationCount(stats, 8, nullptr), 0);
    EXPECT_EQ(RecordCount(), 1) << "the records are not the resets' business";
    // The start bonus and the lane coins also survive ResetRun; code that needs them at zero has
    // to clear them elsewhere.
    EXPECT_TRUE(stats->startBonus);
    EXPECT_EQ(stats->lane1Coins, 4);
}

TEST_F(RunStats, PlacedPickupsAreCountedPerKindForTheSegment)
{
    Skarrow_GameStats_t* stats = Stats();
    // A manager made after the statistics: they follow it once it is initialised.
    ASSERT_NE(NewObjectWith("PickupManager", GameClass("PickupManager")), nullptr);
    // Reached through the singleton, the way the statistics find the manager they count for.
    Skarrow_PickupManager_t* pickups = Skarrow_Singleton_1_get_Instance_Skarrow_PickupManager(nullptr);
    // Makes a definition of the kind and raises the manager's event, which is how the statistics
    // learn of a placed pickup.
    auto place = [&](int32_t kind)
    {
        auto* definition = qorv::codegen::New<Skarrow_PickupDefinition_t>(GameClass("PickupDefinition"));
        Skarrow_PickupDefinition_ctor(definition, kind, nullptr);
        Skarrow_PickupManager_RaisePickupPlaced(pickups, definition, nullptr);
    };
    place(4);
    place(4);
    place(9);
    EXPECT_EQ(Skarrow_GameStats_GetPlacedCount(stats, 4, nullptr), 2);
    EXPECT_EQ(Skarrow_GameStats_GetPlacedCount(stats, 9, nullptr), 1);
    EXPECT_EQ(Skarrow_GameStats_GetPlacedCount(stats, 5, nullptr), 0);
    // A null definition raises a managed exception. RaisedBy() gives its text, so a non-empty
    // result means that it was raised.
    EXPECT_NE(RaisedBy([&] { Skarrow_PickupManager_RaisePickupPlaced(pickups, nullptr, nullptr); }), "");
    Skarrow_GameStats_ResetSegment(stats, nullptr);
    EXPECT_EQ(Skarrow_GameStats_GetPlacedCount(stats, 4, nullptr), 0);
}

// --- Counters ---------------------------------------------------------------------------------------

TEST_F(RunStats, ADistinctKindCountsOncePerRunAndOnlyAfterTheFirstReset)
{
    Skarrow_GameStats_t* stats = Stats();
    PickupEvent(4);
    EXPECT_EQ(TakeCalls(), "report 14 1 -1") << "before the first reset no kind has an entry";
    Skarrow_GameStats_ResetRun(stats, nullptr);
    TakeCalls();
    PickupEvent(4);
    PickupEvent(4);
    // Goal 66 counts a kind at its first pickup of the run, goal 14 counts both pickups.
    EXPECT_EQ(TakeCalls(), "report 66 1 -1; report 14 1 -1; report 14 1 -1");
    // 2 and not 3: the pickup made before ResetRun was cleared by it.
    EXPECT_EQ(Skarrow_GameStats_get_PickupsType4(stats, nullptr), 2);
    EXPECT_EQ(Skarrow_GameStats_get_SegmentPickupsType4(stats, nullptr), 2);
    PickupEvent(2048);
    EXPECT_EQ(TakeCalls(), "report 79 1 -1; report 80 1 -1; report 66 1 -1");
    Skarrow_GameStats_ResetRun(stats, nullptr);
    TakeCalls();
    // The new run forgets which kinds were seen, so kind 4 reports goal 66 again.
    PickupEvent(4);
    EXPECT_EQ(TakeCalls(), "report 66 1 -1; report 14 1 -1");
    // Without an open goal-66 mission (the first set has none) nothing counts for it.
    Skarrow_GameStats_ResetRun(stats, nullptr);
    Skarrow_MissionManager_SetCurrentSet(Missions(), 0, nullptr);
    TakeCalls();
    PickupEvent(8);
    EXPECT_EQ(TakeCalls(), "report 13 1 -1");
}

TEST_F(RunStats, PickupTypesReportTheirGoals)
{
    Skarrow_GameStats_ResetRun(Stats(), nullptr);
    // Set 0 has no goal-66 mission open, so the rows show the goals of the types themselves. Types
    // 128, 256 and 512 report none but are still counted, as the check of 512 after the loop
    // shows.
    Skarrow_MissionManager_SetCurrentSet(Missions(), 0, nullptr);
    struct Case
    {
        int32_t type;
        const char* calls;
    } cases[] = {{1, "report 70 1 -1"},
                 {2, "report 16 1 -1"},
                 {8, "report 13 1 -1"},
                 {16, "report 17 1 -1"},
                 {32, "report 38 1 -1"},
                 {128, ""},
                 {256, ""},
                 {512, ""},
                 {1024, "report 15 1 -1"},
                 {3, ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        TakeCalls();
        PickupEvent(c.type);
        EXPECT_EQ(TakeCalls(), c.calls);
    }
    EXPECT_EQ(Skarrow_GameStats_get_PickupsType512(Stats(), nullptr), 1);
    // Ending the segment clears the segment's count and leaves the run's count at 1.
    Skarrow_GameStats_ResetSegment(Stats(), nullptr);
    EXPECT_EQ(Skarrow_GameStats_get_PickupsType512(Stats(), nullptr), 1);
    EXPECT_EQ(Skarrow_GameStats_get_SegmentPickupsType512(Stats(), nullptr), 0);
}

TEST_F(RunStats, HitEventsReportTheirGoals)
{
    struct Case
    {
        int32_t type;
        const char* calls;
    } cases[] = {
        {0, "report 23 1 -1"}, {1, "report 22 1 -1"}, {2, "report 12 1 -1; report 23 1 -1"}, {5, ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        TakeCalls();
        HitEvent(c.type);
        EXPECT_EQ(TakeCalls(), c.calls);
    }
    EXPECT_EQ(Skarrow_GameStats_get_Hits(Stats(), nullptr), 4);
    // Setting the counter to 0 reports nothing. Raising it from 0 to 3 reports 1 to goals 12 and
    // 23: the report is one step, not the difference.
    Skarrow_GameStats_set_HitType2(Stats(), 0, nullptr);
    EXPECT_EQ(TakeCalls(), "");
    Skarrow_GameStats_set_HitType2(Stats(), 3, nullptr);
    EXPECT_EQ(TakeCalls(), "report 12 1 -1; report 23 1 -1");
    Skarrow_GameStats_ResetRun(Stats(), nullptr);
    EXPECT_EQ(Skarrow_GameStats_get_HitType2(Stats(), nullptr), 3) << "kept across runs";
}

TEST_F(RunStats, ObstacleTypesCountTheirGoalsAndNothingWhileTheRunIsOver)
{
    Skarrow_GameStats_t* stats = Stats();
    // Type 3 raises two counters, its own and the one it shares with type 2, and reports goals 11
    // and 21. Type 1 reports 10 and 21, type 4 none.
    ObstacleEvent(3);
    EXPECT_EQ(TakeCalls(), "report 11 1 -1; report 21 1 -1");
    EXPECT_EQ(stats->obstacleType2Or3, 1);
    EXPECT_EQ(Skarrow_GameStats_get_ObstacleType3(stats, nullptr), 1);
    ObstacleEvent(4);
    EXPECT_EQ(TakeCalls(), "");
    ObstacleEvent(1);
    EXPECT_EQ(TakeCalls(), "report 10 1 -1; report 21 1 -1");
    ASSERT_NE(Session(), nullptr);
    // The run-over flag is read from the scene's session. With it set, the next two obstacles
    // change neither reports nor counters, so both still stand at 1 from before.
    Session()->hasCrashed = true;
    ObstacleEvent(1);
    ObstacleEvent(3);
    EXPECT_EQ(TakeCalls(), "");
    EXPECT_EQ(stats->obstacleType1, 1);
    EXPECT_EQ(Skarrow_GameStats_get_ObstacleType3(stats, nullptr), 1);
    // Jumps and rolls still count.
    Skarrow_GameStats_CountJump(stats, nullptr);
    RollEvent(2);
    EXPECT_EQ(TakeCalls(), "report 5 1 -1; reset 63; report 6 1 -1; reset 64; report 9 1 -1");
    EXPECT_EQ(Skarrow_GameStats_get_Rolls(stats, nullptr), 1);
    EXPECT_EQ(Skarrow_GameStats_get_RollsLane2(stats, nullptr), 1);
}

TEST_F(RunStats, AHighJetpackCoinInLane1UnderDoubledCoinsAndTheBoosterCountsFour)
{
    Skarrow_RunProfile_set_DoubleCoins(true, nullptr);
    Skarrow_CoinBooster_Announce(nullptr);
    CoinPickup(1, true, true);
    // The coin is worth 4, and goals 74, 72 and 76 get 4. Goal 1 gets 2 because it follows the
    // profile's doubling without the booster. The statistics' own counters below rise by 1 for the
    // coin whatever it is worth.
    EXPECT_EQ(TakeCalls(), "report 1 2 -1; reset 36; report 74 4 -1; report 72 4 -1; report 76 4 -1");
    EXPECT_EQ(Skarrow_GameStats_get_RunCoins(Stats(), nullptr), 4);
    EXPECT_EQ(Skarrow_GameStats_get_JetpackCoins(Stats(), nullptr), 1);
    EXPECT_EQ(Stats()->highCoins, 1);
    EXPECT_EQ(Stats()->lane1Coins, 1);
    EXPECT_EQ(Skarrow_GameStats_get_CoinsPickedUp(Stats(), nullptr), 1);
    // Pairs a counting function with the goal it has to report. With the booster cleared the
    // doubled coins remain, so a coin counts 2.
    struct Case
    {
        void (*count)(Skarrow_GameStats_t*, const QorvMethod*);
        int32_t goal;
    } coinGoals[] = {{&Skarrow_GameStats_CountSecondRideCoin, 81},
                     {&Skarrow_GameStats_CountLane0Coin, 75},
                     {&Skarrow_GameStats_CountLane2Coin, 77},
                     {&Skarrow_GameStats_CountCollectorCoin, 26}};
    Skarrow_CoinBooster_ClearActive(nullptr);
    for (const Case& c : coinGoals)
    {
        c.count(Stats(), nullptr);
        EXPECT_EQ(TakeCalls(), "report " + std::to_string(c.goal) + " 2 -1");
    }
}

TEST_F(RunStats, APowerupActivationCountsProfileCounter25AndGoal24)
{
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    Skarrow_CounterArray_t* counters = Skarrow_PlayerProfile_get_Counters(profile, nullptr);
    const int32_t before = Skarrow_CounterArray_get_Item(counters, 25, nullptr);
    // Cleared first, so that the check below shows the count itself marking the counters as
    // changed.
    counters->changed = false;
    Skarrow_GameStats_CountPowerupActivation(nullptr);
    EXPECT_EQ(Skarrow_CounterArray_get_Item(counters, 25, nullptr), before + 1);
    EXPECT_TRUE(counters->changed);
    EXPECT_EQ(Stats()->powerupActivations, 1);
    EXPECT_EQ(TakeCalls(), "report 24 1 -1; reset 65");
}

// --- Timed power-ups --------------------------------------------------------------------------------

class RunStatsPowerups : public RunStats
{
protected:
    // One frame of the run: the session's tick of the records, then the routine's step.
    static bool Step(QorvObject* routine, float deltaTime)
    {
        // The records are ticked first, so that the routine sees the time left after this frame.
        // The tick covers the records of all kinds; with two routines in a frame only one may go
        // through Step, or the time would pass twice.
        Skarrow_GameStats_TickPowerups(Stats(), deltaTime, nullptr);
        return Skarrow_TimedPowerupRoutine_MoveNext(reinterpret_cast<Skarrow_TimedPowerupRoutine_t*>(routine),
                                                    nullptr);
    }
};

TEST_F(RunStatsPowerups, TheCoinBoosterDoublesCoinsOnlyBetweenAnnounceAndClear)
{
    auto* booster = NewComponent<Skarrow_CoinBooster_t>("CoinBooster", "CoinBooster");
    ASSERT_NE(booster, nullptr);
    EXPECT_EQ(Skarrow_CoinBooster_get_Instance(nullptr), booster);
    Skarrow_RunProfile_SetPowerupDuration(26, 10.0f, nullptr);
    // Making the routine starts nothing: the coin value is still 1 until the first MoveNext sets
    // the effect, shows the message and counts the activation.
    QorvObject* routine = Skarrow_CoinBooster_CreateRoutine(booster, nullptr);
    EXPECT_EQ(Skarrow_GameStats_UpdateCoinValue(Stats(), nullptr), 1);
    ASSERT_TRUE(Skarrow_TimedPowerupRoutine_MoveNext(
        reinterpret_cast<Skarrow_TimedPowerupRoutine_t*>(routine), nullptr));
    EXPECT_TRUE(Skarrow_CoinBooster_Statics(GameClass("CoinBooster"))->active);
    EXPECT_EQ(Skarrow_GameStats_UpdateCoinValue(Stats(), nullptr), 2);
    ASSERT_NE(booster->record, nullptr);
    EXPECT_EQ(booster->record->kind, 26);
    TextList* shown = Skarrow_HudMessage_get_Shown(nullptr);
    ASSERT_EQ(TextListOps::Count(shown), 1);
    EXPECT_NE(Utf8(TextListOps::Get(shown, 0)).find("|1|0"), std::string::npos);
    int32_t frames = 1;
    // Ten seconds are 600 steps. At 0 the booster still runs, so about one more step ends it.
    // Repeatedly taking away 1/60 as a float may miss 0 by a little, hence the tolerance of 1; the
    // bound of 1000 ends the loop if the routine would not.
    while (Step(routine, 1.0f / 60.0f) && frames < 1000)
    {
        ++frames;
        EXPECT_EQ(Skarrow_GameStats_UpdateCoinValue(Stats(), nullptr), 2);
    }
    EXPECT_NEAR(frames, 601, 1) << "ten seconds at 60 frames a second";
    EXPECT_FALSE(Skarrow_CoinBooster_Statics(GameClass("CoinBooster"))->active);
    EXPECT_EQ(Skarrow_GameStats_UpdateCoinValue(Stats(), nullptr), 1);
    EXPECT_EQ(booster->endSounds, 1);
    EXPECT_EQ(Stats()->powerupActivations, 1);
}

TEST_F(RunStatsPowerups, AStopWithTimeLeftEndsWithoutTheEndSound)
{
    auto* booster = NewComponent<Skarrow_CoinBooster_t>("CoinBooster", "CoinBooster");
    ASSERT_NE(booster, nullptr);
    QorvObject* routine = Skarrow_CoinBooster_CreateRoutine(booster, nullptr);
    booster->stopRequested = 1;
    ASSERT_TRUE(Step(routine, 0.0f)) << "the first step clears an earlier stop request";
    // 300 steps of 1/60 second are 5 seconds, after which the booster still has time left. The
    // stop that follows therefore ends it early and not by expiry.
    for (int32_t frame = 0; frame < 300; ++frame)
        ASSERT_TRUE(Step(routine, 1.0f / 60.0f));
    booster->stopRequested = 1;
    EXPECT_FALSE(Step(routine, 1.0f / 60.0f));
    EXPECT_FALSE(Skarrow_CoinBooster_Statics(GameClass("CoinBooster"))->active);
    // The end sound belongs to time that ran out; a requested stop leaves its count at 0.
    EXPECT_EQ(booster->endSounds, 0);
    // The routine follows the enumerator's shape.
    EXPECT_EQ(Skarrow_TimedPowerupRoutine_get_Current(
                  reinterpret_cast<Skarrow_TimedPowerupRoutine_t*>(routine), nullptr),
              nullptr);
    EXPECT_NE(RaisedBy(
                  [&] {
                      Skarrow_TimedPowerupRoutine_Reset(
                          reinterpret_cast<Skarrow_TimedPowerupRoutine_t*>(routine), nullptr);
                  })
                  .find("NotSupportedException"),
              std::string::npos);
}

TEST_F(RunStatsPowerups, TheDoublerEndsAtExactlyZeroTheBoosterOneStepLater)
{
    auto* doubler = NewComponent<Skarrow_ScoreDoubler_t>("ScoreDoubler", "ScoreDoubler");
    auto* booster = NewComponent<Skarrow_CoinBooster_t>("CoinBooster", "CoinBooster");
    ASSERT_NE(doubler, nullptr);
    ASSERT_NE(booster, nullptr);
    Skarrow_RunProfile_SetPowerupDuration(10, 1.0f, nullptr);
    Skarrow_RunProfile_SetPowerupDuration(26, 1.0f, nullptr);
    QorvObject* doubling = Skarrow_ScoreDoubler_CreateRoutine(doubler, nullptr);
    QorvObject* boosting = Skarrow_CoinBooster_CreateRoutine(booster, nullptr);
    // A tick of 0 takes no time, so both routines make their first step with the full second left.
    ASSERT_TRUE(Step(doubling, 0.0f));
    ASSERT_TRUE(Skarrow_TimedPowerupRoutine_MoveNext(
        reinterpret_cast<Skarrow_TimedPowerupRoutine_t*>(boosting), nullptr));
    EXPECT_TRUE(Skarrow_PlayerProfile_get_ScoreDoubling(Profile(), nullptr));
    // Steps of a quarter second: 0.75, 0.5, 0.25, 0.
    std::vector<bool> doublerSteps, boosterSteps;
    for (int32_t frame = 0; frame < 5; ++frame)
    {
        // One Step per frame ticks both records; the booster's routine is then moved on directly
        // so that its record is not ticked again.
        const bool doublerRuns = Step(doubling, 0.25f);
        doublerSteps.push_back(doublerRuns);
        boosterSteps.push_back(Skarrow_TimedPowerupRoutine_MoveNext(
            reinterpret_cast<Skarrow_TimedPowerupRoutine_t*>(boosting), nullptr));
    }
    // The fourth step finds exactly 0: the doubler ends there, while the booster runs until the
    // fifth finds -0.25. Quarter seconds are exact in binary, so 0 is met exactly. The doubler's
    // fifth false is the finished routine.
    EXPECT_EQ(doublerSteps, (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(boosterSteps, (std::vector<bool>{true, true, true, true, false}));
    EXPECT_FALSE(Skarrow_PlayerProfile_get_ScoreDoubling(Profile(), nullptr));
    EXPECT_EQ(doubler->endSounds, 1);
    EXPECT_EQ(booster->endSounds, 1);
    // The doubler wrote its progress last at 0.25 of 1 second. It ended at 0 before writing again,
    // so the display value is not 0.
    EXPECT_FLOAT_EQ(doubler->progress, 0.25f);
}

TEST_F(RunStatsPowerups, APowerupWithoutTimeShowsNoProgressAndEndsOnItsNextFrame)
{
    auto* booster = NewComponent<Skarrow_CoinBooster_t>("CoinBooster", "CoinBooster");
    ASSERT_NE(booster, nullptr);
    Skarrow_RunProfile_SetPowerupDuration(26, 0.0f, nullptr);
    QorvObject* routine = Skarrow_CoinBooster_CreateRoutine(booster, nullptr);
    // A value other than 0, so that the check shows the routine writing 0 and not merely leaving
    // the field alone.
    booster->progress = 0.5f;
    ASSERT_TRUE(Step(routine, 0.0f));
    EXPECT_EQ(booster->progress, 0.0f) << "no division by a zero duration";
    EXPECT_FALSE(Step(routine, 1.0f / 60.0f));
    EXPECT_EQ(booster->endSounds, 1);
}

TEST_F(RunStatsPowerups, TheDebugDurationReplacesTheRemainingTime)
{
    auto* booster = NewComponent<Skarrow_CoinBooster_t>("CoinBooster", "CoinBooster");
    ASSERT_NE(booster, nullptr);
    QorvObject* routine = Skarrow_CoinBooster_CreateRoutine(booster, nullptr);
    ASSERT_TRUE(Step(routine, 0.0f));
    // Changes the record of the running power-up and not the stored duration, so it needs the
    // first step to have made the record.
    Skarrow_CoinBooster_SetDebugDuration(booster, nullptr);
    EXPECT_FLOAT_EQ(booster->record->remaining, 1.0f);
    Skarrow_Powerup_Reset(reinterpret_cast<Skarrow_Powerup_t*>(booster), nullptr);
    EXPECT_FALSE(Skarrow_CoinBooster_Statics(GameClass("CoinBooster"))->active)
        << "the reset ends the effect";
    // The reset ended the effect but left the component its record, which pause and resume still
    // switch.
    Skarrow_Powerup_Pause(reinterpret_cast<Skarrow_Powerup_t*>(booster), nullptr);
    EXPECT_TRUE(booster->record->paused);
    Skarrow_Powerup_Resume(reinterpret_cast<Skarrow_Powerup_t*>(booster), nullptr);
    EXPECT_FALSE(booster->record->paused);
}

TEST_F(RunStatsPowerups, ADestroyedPowerupEndsItsRoutine)
{
    auto* booster = NewComponent<Skarrow_CoinBooster_t>("CoinBooster", "CoinBooster");
    ASSERT_NE(booster, nullptr);
    QorvObject* routine = Skarrow_CoinBooster_CreateRoutine(booster, nullptr);
    ASSERT_TRUE(Step(routine, 0.0f));
    // The native object goes at once while the managed one is still held by this case and the
    // routine. The next step has to notice that and finish.
    DestroyObjectImmediate(GameObjectOf(reinterpret_cast<QorvObject*>(booster)));
    EXPECT_FALSE(Step(routine, 0.1f));
}
TEST_F(RunStatsPowerups, TheCharacterBoostSwitchesTheCharactersFlagAndFollowsPauses)
{
    // The player comes first: the boost holds its character as soon as the component is made,
    // which the check below relies on.
    GameObject* player = CreateGameObject("Player", "Transform", "CharacterController", nullptr);
    auto* character = reinterpret_cast<Skarrow_Character_t*>(AddScript(*player, "Character"));
    ASSERT_NE(character, nullptr);
    auto* boost = NewComponent<Skarrow_CharacterBoostPowerup_t>("CharacterBoost", "CharacterBoostPowerup");
    ASSERT_NE(boost, nullptr);
    EXPECT_EQ(boost->character, character);
    EXPECT_EQ(Skarrow_CharacterBoostPowerup_get_Instance(nullptr), boost);
    Skarrow_RunProfile_SetPowerupDuration(27, 1.0f, nullptr);
    QorvObject* routine = Skarrow_CharacterBoostPowerup_CreateRoutine(boost, nullptr);
    auto active = [&]
    { return Skarrow_CharacterBoostPowerup_Statics(GameClass("CharacterBoostPowerup"))->active; };
    ASSERT_TRUE(Step(routine, 0.0f));
    EXPECT_TRUE(active());
    EXPECT_TRUE(Skarrow_Character_get_BoostFlag(character, nullptr));
    ASSERT_NE(boost->record, nullptr);
    EXPECT_EQ(boost->record->kind, 27);
    // Called through the virtual slot, so that the object's own class picks the method. Calling
    // Skarrow_Powerup_Pause by name would run the base method, and this case needs the boost's
    // flag and the character's flag switched off as well as the record paused.
    qorv::codegen::CallVirtual<void>(boost, Skarrow_Powerup_Pause_Slot);
    EXPECT_FALSE(active());
    EXPECT_FALSE(Skarrow_Character_get_BoostFlag(character, nullptr));
    EXPECT_TRUE(boost->record->paused);
    ASSERT_TRUE(Step(routine, 0.5f));
    EXPECT_FLOAT_EQ(boost->record->remaining, 1.0f) << "a paused record keeps its time";
    qorv::codegen::CallVirtual<void>(boost, Skarrow_Powerup_Resume_Slot);
    EXPECT_TRUE(active());
    EXPECT_TRUE(Skarrow_Character_get_BoostFlag(character, nullptr));
    // One second brings the record to exactly 0, at which the boost still runs; the next half
    // second takes it below 0 and ends it.
    ASSERT_TRUE(Step(routine, 1.0f));
    EXPECT_FALSE(Step(routine, 0.5f));
    EXPECT_FALSE(active());
    EXPECT_FALSE(Skarrow_Character_get_BoostFlag(character, nullptr));
    EXPECT_EQ(boost->endSounds, 1);
}

// The score bonus (kind 28): the first step counts the activation, registers its record, shows
// the name and adds 10 to the profile's multiplier, which holds while the record's time lasts; the
// end of the time ends it with the end sound, a stop without it, the component's destruction at
// once. A disposed routine does not resume.
TEST_F(RunStatsPowerups, TheScoreBonusAddsTenToTheMultiplierWhileItsTimeLasts)
{
    auto* bonus = NewComponent<Skarrow_ScoreBonusPowerup_t>("ScoreBonus", "ScoreBonusPowerup");
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(Skarrow_ScoreBonusPowerup_get_Instance(nullptr), bonus);
    auto* powerup = reinterpret_cast<Skarrow_Powerup_t*>(bonus);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    const auto multiplier = [&] { return Skarrow_PlayerProfile_get_ScoreMultiplier(profile, nullptr); };
    // A step of its own because this routine is another type than the one RunStatsPowerups::Step
    // moves on. The order is the same, records first and then the routine.
    const auto step = [](QorvObject* routine, float deltaTime)
    {
        Skarrow_GameStats_TickPowerups(Stats(), deltaTime, nullptr);
        return Skarrow_ScoreBonusRoutine_MoveNext(reinterpret_cast<Skarrow_ScoreBonusRoutine_t*>(routine),
                                                  nullptr);
    };
    // Measured and not assumed, since the profile's level is the fixture's; the checks then hold
    // for the added 10 alone.
    const int32_t plain = multiplier();
    Skarrow_RunProfile_SetPowerupDuration(28, 1.0f, nullptr);
    QorvObject* routine = Skarrow_ScoreBonusPowerup_CreateRoutine(bonus, nullptr);
    powerup->stopRequested = 1;
    ASSERT_TRUE(step(routine, 0.0f)) << "the first step clears an earlier stop request";
    EXPECT_TRUE(Skarrow_ScoreBonusPowerup_get_IsActive(nullptr));
    EXPECT_EQ(multiplier(), plain + 10);
    ASSERT_NE(powerup->record, nullptr);
    EXPECT_EQ(powerup->record->kind, 28);
    EXPECT_EQ(Stats()->powerupActivations, 1);
    EXPECT_TRUE(Skarrow_GameStats_IsPowerupActive(Stats(), 28, nullptr));
    TextList* shown = Skarrow_HudMessage_get_Shown(nullptr);
    ASSERT_EQ(TextListOps::Count(shown), 1);
    EXPECT_NE(Utf8(TextListOps::Get(shown, 0)).find("|1|0"), std::string::npos);
    // Steps of a quarter second: 0.75, 0.5, 0.25 and 0 still run, below 0 ends.
    std::vector<bool> steps;
    for (int32_t frame = 0; frame < 5; ++frame)
    {
        steps.push_back(step(routine, 0.25f));
        // The multiplier is checked while the routine runs. The step that returns false has
        // already taken the 10 away.
        if (steps.back())
        {
            EXPECT_EQ(multiplier(), plain + 10) << frame;
        }
    }
    EXPECT_EQ(steps, (std::vector<bool>{true, true, true, true, false}));
    // The fourth step still ran at 0 and wrote 0 / 1 = 0 as the progress before the fifth ended
    // the bonus.
    EXPECT_FLOAT_EQ(powerup->progress, 0.0f);
    EXPECT_FALSE(Skarrow_ScoreBonusPowerup_get_IsActive(nullptr));
    EXPECT_EQ(multiplier(), plain);
    EXPECT_EQ(powerup->endSounds, 1);
    EXPECT_FALSE(step(routine, 0.25f)) << "finished";

    // The same component is used again with a new routine. Its counters run on, so the checks
    // below compare with the first round: one end sound, and now two activations.
    QorvObject* stopped = Skarrow_ScoreBonusPowerup_CreateRoutine(bonus, nullptr);
    ASSERT_TRUE(step(stopped, 0.0f));
    Skarrow_ScoreBonusPowerup_SetDurationFromDefault(bonus, nullptr);
    EXPECT_FLOAT_EQ(powerup->record->remaining, Skarrow_DebugKeys_get_PowerupDuration(nullptr));
    ASSERT_TRUE(step(stopped, 0.25f));
    // The record was set to the debug duration and has lost 0.25 seconds; what is left is 0.75 of
    // the 1-second duration.
    EXPECT_FLOAT_EQ(powerup->progress, 0.75f);
    powerup->stopRequested = 1;
    EXPECT_FALSE(step(stopped, 0.25f));
    EXPECT_FALSE(Skarrow_ScoreBonusPowerup_get_IsActive(nullptr));
    EXPECT_EQ(powerup->endSounds, 1) << "a stop with time left plays no end sound";
    EXPECT_EQ(Stats()->powerupActivations, 2);

    auto* disposed = reinterpret_cast<Skarrow_ScoreBonusRoutine_t*>(
        Skarrow_ScoreBonusPowerup_CreateRoutine(bonus, nullptr));
    // Disposed before its first step, so the start must not happen either: the number of
    // activations stays at 2.
    Skarrow_ScoreBonusRoutine_Dispose(disposed, nullptr);
    EXPECT_FALSE(Skarrow_ScoreBonusRoutine_MoveNext(disposed, nullptr));
    EXPECT_EQ(Stats()->powerupActivations, 2) << "a disposed routine does not start";
    EXPECT_EQ(Skarrow_ScoreBonusRoutine_get_Current(disposed, nullptr), nullptr);
    EXPECT_NE(
        RaisedBy([&] { Skarrow_ScoreBonusRoutine_Reset(disposed, nullptr); }).find("NotSupportedException"),
        std::string::npos);

    QorvObject* destroyed = Skarrow_ScoreBonusPowerup_CreateRoutine(bonus, nullptr);
    ASSERT_TRUE(step(destroyed, 0.0f));
    EXPECT_TRUE(Skarrow_ScoreBonusPowerup_get_IsActive(nullptr));
    DestroyObjectImmediate(GameObjectOf(reinterpret_cast<QorvObject*>(bonus)));
    // Checked before the routine is moved again: the bonus ends with the component itself and does
    // not wait for a next step that may never come.
    EXPECT_FALSE(Skarrow_ScoreBonusPowerup_get_IsActive(nullptr)) << "destroyed mid-run";
    EXPECT_EQ(multiplier(), plain);
    EXPECT_FALSE(step(destroyed, 0.25f));
    EXPECT_EQ(Skarrow_ScoreBonusPowerup_get_Instance(nullptr), nullptr) << "no live component is left";
}

// --- Scripted runs ----------------------------------------------------------------------------------

// A file of timed events, one a line: "<seconds> <event> <arguments>", "#" starts a comment.
// Events: speed <units per second>, coin <lane> [high] [jetpack], jump, land, roll <lane>,
// hit <type>, obstacle <type>, pickup <type>, powerup <kind>, crash, revive.
struct ScriptEvent
{
    // Counted from the start of the run. The arguments stay as words here; Apply() turns them into
    // numbers or flags.
    double seconds = 0.0;
    std::string name;
    std::vector<std::string> arguments;
};

std::vector<ScriptEvent> ParseScript(std::istream& in)
{
    std::vector<ScriptEvent> events;
    std::string line;
    while (std::getline(in, line))
    {
        // Cuts the comment off before the words are read, so a line holding just a comment becomes
        // empty and is skipped below.
        if (const size_t hash = line.find('#'); hash != std::string::npos)
            line.resize(hash);
        std::istringstream words(line);
        ScriptEvent event;
        // A line that doesn't begin with a number and a name is passed over without a message, so
        // a misspelt time loses its event quietly. An unknown name is kept and reported later by
        // Apply().
        if (!(words >> event.seconds >> event.name))
            continue;
        for (std::string word; words >> word;)
            event.arguments.push_back(word);
        events.push_back(event);
    }
    // Run() takes the events in order with one index, so they must be sorted. The stable sort
    // keeps the file's order for equal times, which decides for instance whether a coin counts
    // before or after a crash at the same second.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.seconds < b.seconds; });
    return events;
}

// The 3-minute script drawn from a fixed seed: an event every 0.4 seconds on average, a crash
// after 100 seconds and a revive 4 seconds later.
std::string LongScript(uint32_t seed)
{
    uint32_t state = seed;
    auto next = [&state](uint32_t bound)
    {
        // Unsigned arithmetic wraps at 32 bits by definition, so the same seed gives the same
        // script on each platform. The lowest 8 bits are dropped before the remainder is taken.
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    };
    std::ostringstream script;
    script << "0 speed 110\n";
    char number[32];
    bool crashWritten = false;
    // A step is 0.1 plus 0 to 0.6 seconds. The step's draw comes after the event's own draws, and
    // the golden log depends on this order of calls to next().
    for (double t = 0.25; t < 180.0; t += 0.1 + 0.01 * double(next(61)))
    {
        // Times are 0.25 plus whole hundredths, so two decimals carry them fully and ParseScript()
        // reads the same times back.
        std::snprintf(number, sizeof number, "%.2f", t);
        script << number << " ";
        // The number of draws differs with the event: a coin takes three more, a jump none. They
        // sit in one chain of <<, which C++17 evaluates from left to right. Splitting or
        // reordering them changes the rest of the script.
        const uint32_t draw = next(100);
        // The limits give the shares in a hundred: 45 coins, 10 jumps, 5 landings, 8 rolls, 6
        // hits, 8 obstacles, 10 pickups, 5 power-ups and 3 changes of speed to between 110 and
        // 229.
        if (draw < 45)
            script << "coin " << next(3) << (next(5) == 0 ? " high" : "") << (next(7) == 0 ? " jetpack" : "");
        else if (draw < 55)
            script << "jump";
        else if (draw < 60)
            script << "land";
        else if (draw < 68)
            script << "roll " << next(3);
        else if (draw < 74)
            script << "hit " << next(4);
        else if (draw < 82)
            script << "obstacle " << next(5);
        else if (draw < 92)
        {
            // The types PickupEvent() handles. The 11 in the draw is the length of this array, and
            // the two have to change together.
            const int32_t types[] = {1, 2, 4, 8, 16, 32, 128, 256, 512, 1024, 2048};
            script << "pickup " << types[next(11)];
        }
        else if (draw < 97)
        {
            // Kinds 26 and 10 have components in Run() and go through their routines; the others
            // just get a record. The draw of 6 is the length of the array.
            const int32_t kinds[] = {26, 10, 7, 8, 1, 6};
            script << "powerup " << kinds[next(6)];
        }
        else
            script << "speed " << 110 + next(120);
        script << "\n";
        // Written once, after the first event at 99 seconds or later. Events between 99 and 100
        // may still follow in the text, so the script isn't in time order here and relies on the
        // sort in ParseScript().
        if (!crashWritten && t >= 99.0)
        {
            script << "100 crash\n104 revive\n";
            crashWritten = true;
        }
    }
    return script.str();
}

class RunStatsScripted : public RunStats
{
protected:
    // Runs the events at 60 frames a second for `seconds`. Each frame: the frame's events, then the
    // session's step (distance = travelled × 0.125 rounded; the records' tick), the HUD's score
    // update, then the engine's frame (the power-ups' routines). The log holds every mission
    // report and reset outside the score update with its frame, the score update's reports summed
    // per goal, and the final state. The score multiplier is the player profile's: the level of the
    // fixture's mission set (30 for set 33), doubled while the score doubler runs.
    std::string Run(const std::vector<ScriptEvent>& events, double seconds)
    {
        // Made anew for a run and destroyed at its end, so that a second run does not find the
        // components of the first.
        auto* booster = NewComponent<Skarrow_CoinBooster_t>("CoinBooster", "CoinBooster");
        auto* doubler = NewComponent<Skarrow_ScoreDoubler_t>("ScoreDoubler", "ScoreDoubler");
        // The IDs are passed on to Apply(), which looks the component up at the moment an event
        // needs it.
        const int32_t boosterId = Native(reinterpret_cast<QorvObject*>(booster))->GetInstanceID();
        const int32_t doublerId = Native(reinterpret_cast<QorvObject*>(doubler))->GetInstanceID();
        Skarrow_RunProfile_SetPowerupDuration(1, 8.0f, nullptr);
        // Besides clearing the totals this gives the kinds their entries for goal 66, without
        // which first pickups would not report it. Its own calls are dropped by the next line.
        Skarrow_GameStats_ResetRun(Stats(), nullptr);
        TakeCalls();
        std::ostringstream log;
        // The score update reports in nearly each frame, so its amounts are added up per goal
        // instead of being logged one by one. Sums are 64-bit, and goals outside 0 to 127 are left
        // out.
        int64_t scoreGoals[128] = {};
        double travelled = 0.0, speed = 0.0;
        size_t next = 0;
        // Rounded and not cut, so that 16 seconds are 960 frames and 180 seconds are 10800
        // whatever the product's last bit.
        const int32_t frames = int32_t(std::lround(seconds * 60.0));
        // Writes the calls gathered since the last flush under the given frame and empties the
        // list, so that a call is logged once.
        auto flush = [&](int32_t frame)
        {
            TextList* calls = Skarrow_MissionManager_get_Calls(Missions(), nullptr);
            for (int32_t i = 0; i < TextListOps::Count(calls); ++i)
                log << "frame " << frame << ": " << Utf8(TextListOps::Get(calls, i)) << "\n";
            calls->_size = 0;
        };
        for (int32_t frame = 0; frame < frames; ++frame)
        {
            // Worked out from the frame number, so no rounding error builds up over the 10800
            // frames of the long run.
            const double now = double(frame) / 60.0;
            // An event falls in the first frame at or after its time: 0.25 in frame 15, 0.26 in
            // frame 16 (0.2667). The small allowance keeps an event due exactly on a frame from
            // slipping to the next through rounding.
            for (; next < events.size() && events[next].seconds <= now + 1e-9; ++next)
                Apply(events[next], speed, boosterId, doublerId);
            Skarrow_GameSession_t* session = Session();
            // A crashed run stands still. The distance is set to the same value again below, so
            // the score update sees no growth and pays nothing until the revive.
            if (session != nullptr && !session->hasCrashed)
                travelled += speed / 60.0;
            // At speed 110 one second gives 110 × 0.125 = 13.75, rounded to 14. The distance moves
            // in whole units, so many frames bring no growth at all.
            Skarrow_GameStats_set_Distance(Stats(), float(std::lround(travelled * 0.125)), nullptr);
            Skarrow_GameStats_TickPowerups(Stats(), 1.0f / 60.0f, nullptr);
            // Has to come before the score update: it logs the calls of the events and the tick,
            // and leaves the list empty, so that what the loop below finds comes from
            // AddDistanceScore() alone.
            flush(frame);
            Skarrow_GameStats_AddDistanceScore(Stats(), nullptr);
            TextList* calls = Skarrow_MissionManager_get_Calls(Missions(), nullptr);
            for (int32_t i = 0; i < TextListOps::Count(calls); ++i)
            {
                int32_t kind = 0, amount = 0;
                // A "reset" entry does not match the pattern, reads fewer than two numbers and is
                // passed over; the sums hold reports only.
                if (std::sscanf(Utf8(TextListOps::Get(calls, i)).c_str(), "report %d %d", &kind, &amount) ==
                        2 &&
                    kind >= 0 && kind < 128)
                    scoreGoals[kind] += amount;
            }
            // Emptied here so that the flush after the engine's frame does not log the summed
            // reports as well.
            calls->_size = 0;
            // The started routines move on in this engine frame, after the records' tick, which is
            // the order RunStatsPowerups::Step uses. What they report is flushed under the same
            // frame number.
            Frames(1);
            flush(frame);
        }
        log << "score goals:";
        // Goals without an amount are left out, so the golden line names just the goals the score
        // update reached.
        for (int32_t kind = 0; kind < 128; ++kind)
            if (scoreGoals[kind] != 0)
                log << " " << kind << "=" << scoreGoals[kind];
        Skarrow_GameStats_t* stats = Stats();
        log << "\nscore " << stats->score << ", coins " << Skarrow_GameStats_get_RunCoins(stats, nullptr)
            << " (segment " << Skarrow_GameStats_get_SegmentCoins(stats, nullptr) << "), distance "
            << stats->distance << ", picked up " << stats->coinsPickedUp << ", jumps " << stats->jumps
            << ", rolls " << stats->rolls << ", hits " << stats->hits << ", activations "
            << stats->powerupActivations << ", records";
        for (int32_t i = 0; i < RecordCount(); ++i)
            log << " " << RecordAt(i)->kind;
        log << "\n";
        // The power-ups go with their routines.
        for (int32_t id : {boosterId, doublerId})
            if (Object* native = Object::IDToPointer(id))
                DestroyObjectImmediate(&static_cast<Vexel::Component*>(native)->GetGameObject());
        return log.str();
    }

    // Carries out one event through the helpers above the fixture. Speed is changed in place
    // because it holds from frame to frame in Run(); the other events act on the statistics, the
    // session or the power-ups.
    void Apply(const ScriptEvent& event, double& speed, int32_t boosterId, int32_t doublerId)
    {
        // A missing argument counts as 0, so "coin" alone is a coin in lane 0. A word that is not
        // a number makes std::stoi throw and ends the case.
        auto argument = [&](size_t index)
        { return index < event.arguments.size() ? std::stoi(event.arguments[index]) : 0; };
        // Looks through the arguments without regard to place, so "coin 1 jetpack" and "coin 1
        // high jetpack" both work.
        auto flagged = [&](const char* word)
        {
            for (const std::string& a : event.arguments)
                if (a == word)
                    return true;
            return false;
        };
        Skarrow_GameStats_t* stats = Stats();
        if (event.name == "speed")
            speed = double(argument(0));
        else if (event.name == "coin")
            CoinPickup(argument(0), flagged("high"), flagged("jetpack"));
        else if (event.name == "jump")
            Skarrow_GameStats_CountJump(stats, nullptr);
        else if (event.name == "land")
            Skarrow_GameStats_CountLanding(stats, nullptr);
        else if (event.name == "roll")
            RollEvent(argument(0));
        else if (event.name == "hit")
            HitEvent(argument(0));
        else if (event.name == "obstacle")
            ObstacleEvent(argument(0));
        else if (event.name == "pickup")
            PickupEvent(argument(0));
        else if (event.name == "crash")
            Session()->hasCrashed = true;
        else if (event.name == "revive")
        {
            // The run goes on with its totals; the segment's counts start again from zero.
            Session()->hasCrashed = false;
            Skarrow_GameStats_ResetSegment(stats, nullptr);
        }
        else if (event.name == "powerup")
        {
            const int32_t kind = argument(0);
            // Kinds 26 and 10 belong to the components Run() made. Another kind has owner 0 and
            // takes the branch with a bare record.
            const int32_t owner = kind == 26 ? boosterId : kind == 10 ? doublerId : 0;
            if (Object* native = owner != 0 ? Object::IDToPointer(owner) : nullptr)
            {
                auto* powerup =
                    reinterpret_cast<Skarrow_Powerup_t*>(Scripting::GetOrCreateManagedObject(native));
                // The activation is not counted here: the routine's first step does that and
                // registers the record.
                QorvObject* routine = kind == 26
                                          ? Skarrow_CoinBooster_CreateRoutine(
                                                reinterpret_cast<Skarrow_CoinBooster_t*>(powerup), nullptr)
                                          : Skarrow_ScoreDoubler_CreateRoutine(
                                                reinterpret_cast<Skarrow_ScoreDoubler_t*>(powerup), nullptr);
                VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
                    reinterpret_cast<VexelEngine_CilBehaviour_t*>(powerup), routine, nullptr);
            }
            else
            {
                // No routine runs for these kinds, so the two things its first step would do,
                // counting the activation and making the record, are done here.
                Skarrow_GameStats_CountPowerupActivation(nullptr);
                Skarrow_GameStats_ActivatePowerup(stats, kind, 0, nullptr);
            }
        }
        else
            ADD_FAILURE() << "unknown event " << event.name;
    }

    static std::string Golden(const char* name)
    {
        // A file that can't be opened gives an empty text, so the comparison fails with the whole
        // log shown instead of stopping on a missing file.
        std::ifstream golden(std::string(SKARROW_TESTS_DATA) + "/" + name);
        std::stringstream expected;
        expected << golden.rdbuf();
        return expected.str();
    }
};

TEST_F(RunStatsScripted, TheScriptFileGivesItsGoldenLog)
{
    std::ifstream file(std::string(SKARROW_TESTS_DATA) + "/RunStatsScript.txt");
    // Stops with a clear reason when the script is missing or holds no events; an empty run would
    // otherwise show up just as a difference from the golden log.
    ASSERT_TRUE(file.good());
    const std::vector<ScriptEvent> events = ParseScript(file);
    ASSERT_FALSE(events.empty());
    const std::string log = Run(events, 16.0);
    EXPECT_EQ(log, Golden("RunStatsScriptGolden.txt"));
}

TEST_F(RunStatsScripted, AThreeMinuteRunWritesTheSameGoalLogTwiceAndMatchesItsGolden)
{
    // The golden log belongs to this seed and to the order of draws in LongScript(); changing
    // either calls for a new golden file.
    std::istringstream script(LongScript(171));
    const std::vector<ScriptEvent> events = ParseScript(script);
    const std::string first = Run(events, 180.0);
    // The second run starts from a fresh mission manager and statistics, as a new process would.
    Skarrow_MissionManager_Replace(nullptr);
    Skarrow_GameStats_Statics(GameClass("GameStats"))->instance = nullptr;
    // The booster's switch is static and the doubling sits in the profile, so neither goes with
    // the statistics or the manager. A power-up still running at 180 seconds would otherwise carry
    // its doubling into the second run.
    Skarrow_CoinBooster_ClearActive(nullptr);
    Skarrow_PlayerProfile_SetScoreDoubling(Profile(), false, nullptr);
    // The new manager starts without the setting SetUp gave the old one; without it the second log
    // would hold no reports.
    Missions()->recording = true;
    const std::string second = Run(events, 180.0);
    // Compared with each other first: a difference here points to state left over between runs,
    // while a mismatch with the golden file alone points to changed counting.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, Golden("RunStatsLongRunGolden.txt"));
}
} // namespace
