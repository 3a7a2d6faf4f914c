// The mystery power-up event (MysteryPowerup.decl) in the running engine: the weighted draw over
// four power-up components with the board's fixed weight and its two blocking flags, the forced
// board and its mark on the ride, the boards a ride may use, and the event record.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/Rand.h"
#include "Skarrow/BoardRideState.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MysteryPowerupEvent.h"
#include "Skarrow/MysteryPowerupEventRecord.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PowerupHolder.h"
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
        QorvClass* script = GameClass("ScoreBonusPowerup");
        m_Board = Make("Board", script);
        m_Coins = Make("DoubleCoins", script);
        m_Jumps = Make("DoubleJumps", script);
        m_Bonus = Make("MultiplierBonus", script);
        Skarrow_PowerupHolder_set_Board(m_Board, nullptr);
        Skarrow_PowerupHolder_set_DoubleCoins(m_Coins, nullptr);
        Skarrow_PowerupHolder_set_DoubleJumps(m_Jumps, nullptr);
        Skarrow_PowerupHolder_set_MultiplierBonus(m_Bonus, nullptr);
    }
    static Component* Make(const char* name, QorvClass* script)
    {
        return reinterpret_cast<Component*>(NewObjectWith(name, script));
    }
    static void Weights(int32_t coins, int32_t jumps, int32_t bonus)
    {
        Skarrow_PowerupHolder_set_DoubleCoinsWeight(coins, nullptr);
        Skarrow_PowerupHolder_set_DoubleJumpsWeight(jumps, nullptr);
        Skarrow_PowerupHolder_set_MultiplierBonusWeight(bonus, nullptr);
    }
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
    for (int32_t flag = 0; flag < 2; ++flag)
    {
        Skarrow_BoardRideState_set_InUse(flag == 0, nullptr);
        Skarrow_BoardRideState_set_SecondFlag(flag == 1, nullptr);
        EXPECT_EQ(Picks(20), std::set<Component*>({m_Coins})) << flag;
    }
    // With weights, a board in use is never drawn; every weighted power-up is.
    Weights(10, 10, 10);
    Skarrow_BoardRideState_set_InUse(true, nullptr);
    Skarrow_BoardRideState_set_SecondFlag(false, nullptr);
    EXPECT_EQ(Picks(300), std::set<Component*>({m_Coins, m_Jumps, m_Bonus}));
    Skarrow_BoardRideState_set_InUse(false, nullptr);
    EXPECT_EQ(Picks(300), std::set<Component*>({m_Board, m_Coins, m_Jumps, m_Bonus}));
}

TEST_F(MysteryPowerup, AChosenBoardMarksTheRideAsOneFromAMysteryPickup)
{
    Weights(0, 0, 0);
    Skarrow_BoardRideState_set_SecondFlag(true, nullptr);
    EXPECT_EQ(Skarrow_MysteryPowerupEvent_ChoosePowerup(nullptr), m_Coins);
    EXPECT_FALSE(Skarrow_BoardRideState_get_FromMystery(nullptr));
    Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->forceMysteryBoard = true;
    EXPECT_EQ(Skarrow_MysteryPowerupEvent_ChoosePowerup(nullptr), m_Board);
    EXPECT_TRUE(Skarrow_BoardRideState_get_FromMystery(nullptr));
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
