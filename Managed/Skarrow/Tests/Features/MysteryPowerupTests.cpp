// The mystery power-up event (MysteryPowerup.decl) in the running engine: the weighted draw over
// the scene's four power-ups (hoverboard, coin booster, character boost, score bonus, as the
// session's power-up holder finds them) with the board's fixed weight and the hoverboard's two
// blocking flags, power-ups of a reloaded scene, the forced board and its mark on the ride, the
// boards a ride may use, and the event record.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/Rand.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MysteryPowerupEvent.h"
#include "Skarrow/MysteryPowerupEventRecord.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/Powerup.h"
#include "Skarrow/PowerupController.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/Hoverboard.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "VexelEngine/CilBehaviour.h"

namespace MysteryPowerupTests
{
using Component = VexelEngine_CilBehaviour_t;
using BoardList = System_Collections_Generic_List_1_Int32_t;
using BoardListOps = qorv::corlib::ListOps<BoardList, int32_t>;

class MysteryPowerup : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        GetGlobalRand().SetSeed(20261231);
        m_Board = Make("Board", "Hoverboard");
        m_Coins = Make("DoubleCoins", "CoinBooster");
        m_Jumps = Make("DoubleJumps", "CharacterBoostPowerup");
        m_Bonus = Make("MultiplierBonus", "ScoreBonusPowerup");
    }
    static Component* Make(const char* name, const char* script)
    {
        return reinterpret_cast<Component*>(NewObjectWith(name, GameClass(script)));
    }
    static void Weigh(Component* powerup, int32_t weight)
    {
        Skarrow_Powerup_set_Weight(reinterpret_cast<Skarrow_Powerup_t*>(powerup), weight, nullptr);
    }
    void Weights(int32_t coins, int32_t jumps, int32_t bonus) const
    {
        Weigh(m_Coins, coins);
        Weigh(m_Jumps, jumps);
        Weigh(m_Bonus, bonus);
    }
    Skarrow_Hoverboard_t* Ride() const { return reinterpret_cast<Skarrow_Hoverboard_t*>(m_Board); }
    // The components of so many picks.
    static std::set<Component*> Picks(int32_t count)
    {
        std::set<Component*> picked;
        for (int32_t i = 0; i < count; ++i)
            picked.insert(Skarrow_MysteryPowerupEvent_PickPowerup(nullptr));
        return picked;
    }
    static std::vector<int32_t> Choices()
    {
        BoardList* list = Skarrow_MysteryPowerupEvent_GetBoardChoices(nullptr);
        std::vector<int32_t> boards;
        for (int32_t i = 0; i < BoardListOps::Count(list); ++i)
            boards.push_back(BoardListOps::Get(list, i));
        return boards;
    }

    Component* m_Board = nullptr;
    Component* m_Coins = nullptr;
    Component* m_Jumps = nullptr;
    Component* m_Bonus = nullptr;
};

TEST_F(MysteryPowerup, TheBoardIsDrawnByItsFixedWeightUnlessAFlagBlocksIt)
{
    Weights(0, 0, 0);
    EXPECT_EQ(Picks(50), std::set<Component*>({m_Board})) << "the board alone weighs";
    // A blocked board leaves a total of 0: the first remaining entry, double coins.
    // The holder is the session's and finds the scene's power-ups.
    Skarrow_PowerupController_t* holder = Skarrow_GameSession_get_Powerups(nullptr);
    EXPECT_EQ(reinterpret_cast<Component*>(Skarrow_PowerupController_get_Board(holder, nullptr)), m_Board);
    EXPECT_EQ(reinterpret_cast<Component*>(Skarrow_PowerupController_get_MultiplierBonus(holder, nullptr)), m_Bonus);
    // Riding, a ride routine still running after a hit, or a given board waiting.
    for (int32_t flag = 0; flag < 3; ++flag)
    {
        Ride()->riding = flag == 0;
        Ride()->rideRunning = flag == 1;
        Ride()->useGivenBoard = flag == 2;
        EXPECT_EQ(Picks(20), std::set<Component*>({m_Coins})) << flag;
    }
    // With weights, a board in use is never drawn; every weighted power-up is.
    Weights(10, 10, 10);
    Ride()->riding = true;
    Ride()->useGivenBoard = false;
    Ride()->rideRunning = false;
    EXPECT_EQ(Picks(300), std::set<Component*>({m_Coins, m_Jumps, m_Bonus}));
    Ride()->riding = false;
    EXPECT_EQ(Picks(300), std::set<Component*>({m_Board, m_Coins, m_Jumps, m_Bonus}));
}

// The draw keeps its power-ups from its first use; one that was destroyed (a reloaded scene) is
// replaced by the scene's current one instead of being drawn as a dead object.
TEST_F(MysteryPowerup, APowerupOfAReloadedSceneIsDrawnInPlaceOfTheDestroyedOne)
{
    Weights(0, 0, 0);
    Ride()->riding = true;
    EXPECT_EQ(Picks(5), std::set<Component*>({m_Coins}));
    DestroyObjectImmediate(static_cast<Vexel::Component*>(Native(reinterpret_cast<QorvObject*>(m_Coins)))->GetGameObjectPtr());
    Component* reloaded = Make("DoubleCoins", "CoinBooster");
    EXPECT_EQ(Picks(5), std::set<Component*>({reloaded}));
    Weights(0, 0, 0);
    Weigh(reloaded, 0);
}

TEST_F(MysteryPowerup, AChosenBoardMarksTheRideAsOneFromAMysteryPickup)
{
    Weights(0, 0, 0);
    Ride()->useGivenBoard = true;
    EXPECT_EQ(Skarrow_MysteryPowerupEvent_ChoosePowerup(nullptr), m_Coins);
    EXPECT_FALSE(Skarrow_Hoverboard_get_FromMystery(Ride(), nullptr));
    Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->forceMysteryBoard = true;
    EXPECT_EQ(Skarrow_MysteryPowerupEvent_ChoosePowerup(nullptr), m_Board);
    EXPECT_TRUE(Skarrow_Hoverboard_get_FromMystery(Ride(), nullptr));
    Skarrow_Hoverboard_ResetForRun(Ride(), nullptr);
    EXPECT_FALSE(Skarrow_Hoverboard_get_FromMystery(Ride(), nullptr)) << "a new run";
}

TEST_F(MysteryPowerup, TheSelectedBoardIsNeverAmongTheChoices)
{
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    Skarrow_PlayerProfile_UnlockBoard(profile, 3, nullptr);
    for (int32_t selected : {0, 3})
    {
        Skarrow_PlayerProfile_set_SelectedBoard(profile, selected, nullptr);
        const std::vector<int32_t> boards = Choices();
        EXPECT_EQ(std::count(boards.begin(), boards.end(), selected), 0) << selected;
        EXPECT_EQ(std::count(boards.begin(), boards.end(), 3 - selected), 1) << selected;
        for (int32_t never : {19, 28, 61})
            EXPECT_EQ(std::count(boards.begin(), boards.end(), never), 0) << never;
    }
    BoardListOps::Add(Skarrow_MysteryPowerupEvent_get_ExcludedBoards(nullptr), 0);
    const std::vector<int32_t> boards = Choices();
    EXPECT_EQ(std::count(boards.begin(), boards.end(), 0), 0) << "an excluded board";
}

TEST_F(MysteryPowerup, TheEventRecordKeepsItsKindAndSixtyFourBitTime)
{
    const int64_t time = (int64_t(1) << 33) + 7;
    Skarrow_MysteryPowerupEventRecord_t* record = Skarrow_MysteryPowerupEvent_Create(5, time, nullptr);
    EXPECT_EQ(Skarrow_MysteryPowerupEventRecord_get_Kind(record, nullptr), 5);
    EXPECT_EQ(Skarrow_MysteryPowerupEventRecord_get_Time(record, nullptr), time);
    EXPECT_TRUE(Skarrow_MysteryPowerupEventRecord_get_HasTime(record, nullptr));
    EXPECT_FALSE(Skarrow_MysteryPowerupEventRecord_get_HasTime(Skarrow_MysteryPowerupEvent_Create(5, 0, nullptr),
                                                               nullptr));
    EXPECT_FALSE(Skarrow_MysteryPowerupEventRecord_get_HasTime(Skarrow_MysteryPowerupEvent_Create(5, -3, nullptr),
                                                               nullptr));
    EXPECT_FLOAT_EQ(Skarrow_MysteryPowerupEvent_get_Factor(nullptr), 15.0f);
}
} // namespace MysteryPowerupTests
