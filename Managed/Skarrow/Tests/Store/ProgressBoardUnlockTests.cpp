// The board earned by progress (ProgressBoardUnlock.decl) on a fresh profile: the counter reaching
// the board's price unlocks it with one analytics event naming it; a board owned by other means
// unlocks nothing and sends no event but still raises Unlocked; a required value of 0 unlocks at
// the first try.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/BoardItem.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ItemCatalogue.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ProgressBoardUnlock.h"
#include "Skarrow/Strings.h"
#include "SkarrowTests/SettingsHandlers.h"
#include "mscorlib/Action.h"

namespace
{
using BoardMapOps = qorv::corlib::DictionaryOps<System_Collections_Generic_Dictionary_2_Skarrow_BoardId_Skarrow_BoardItem_t,
                                                int32_t, Skarrow_BoardItem_t*>;
constexpr int32_t kProgressBoard = 14;

class ProgressBoardUnlockTest : public GameServicesTest
{
protected:
    void SetUp() override
    {
        GameServicesTest::SetUp();
        Skarrow_PlayerProfile_set_ChecksumKey(Text("checksum key of the board tests"), nullptr);
        SkarrowAnalyticsRecording::Start();
        SkarrowTestRecord::Calls().clear();
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        m_Item = BoardMapOps::Get(Skarrow_ItemCatalogue_Statics(GameClass("ItemCatalogue"))->Boards, kProgressBoard);
        m_Price = m_Item->price;
        m_Listener = SkarrowTests_SettingsHandlers_ProfileAction(0, nullptr);
        Skarrow_ProgressBoardUnlock_add_Unlocked(m_Listener, nullptr);
        // The board's name in a language of the tests, lower-case first.
        AddTextResource("localization/strings_progressboards",
                        "[" + std::to_string(m_Item->nameTextId) + "] cosmic ray\n");
        auto* strings = Skarrow_Strings_Statics(GameClass("Strings"));
        m_HadLanguage = strings->currentLanguage != nullptr;
        m_Language = Utf8(strings->currentLanguage);
        Skarrow_Strings_SetLanguage(Text("ProgressBoards"), nullptr);
    }
    void TearDown() override
    {
        Skarrow_ProgressBoardUnlock_remove_Unlocked(m_Listener, nullptr);
        m_Item->price = m_Price;
        auto* strings = Skarrow_Strings_Statics(GameClass("Strings"));
        if (m_HadLanguage)
            Skarrow_Strings_SetLanguage(Text(m_Language.c_str()), nullptr);
        else
        {
            strings->currentLanguage = nullptr;
            strings->keys = strings->values = strings->slotOfId = nullptr;
            strings->tableCount = 0;
        }
        AnalyticsBridgeRecord::Clear();
        GameServicesTest::TearDown();
    }
    static std::string Raised() { return SkarrowTestRecord::Calls(); }
    bool Owned() const { return Skarrow_PlayerProfile_IsBoardUnlocked(m_Profile, kProgressBoard, nullptr); }

    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    Skarrow_BoardItem_t* m_Item = nullptr;
    int32_t m_Price = 0;
    System_Action_t* m_Listener = nullptr;
    bool m_HadLanguage = false;
    std::string m_Language;
};
} // namespace

// Board 14 costs 100 progress steps; the step that reaches them unlocks it with its event, each
// step raises Unlocked.
TEST_F(ProgressBoardUnlockTest, TheStepReachingThePriceUnlocksTheBoardOnce)
{
    EXPECT_EQ(Skarrow_ProgressBoardUnlock_get_Required(nullptr), 100);
    EXPECT_TRUE(Skarrow_ProgressBoardUnlock_IsEarnedByProgress(nullptr));
    ASSERT_FALSE(Owned());
    Skarrow_PlayerProfile_set_BoardProgress(m_Profile, 98, nullptr);
    Skarrow_ProgressBoardUnlock_AddProgress(nullptr);
    EXPECT_EQ(Skarrow_ProgressBoardUnlock_get_Progress(nullptr), 99);
    EXPECT_FALSE(Owned());
    EXPECT_TRUE(SkarrowAnalyticsRecording::Events().empty());
    EXPECT_EQ(Raised(), "changed;") << "raised also when nothing was unlocked";

    Skarrow_ProgressBoardUnlock_AddProgress(nullptr);
    EXPECT_TRUE(Owned());
    const std::vector<std::string> events = SkarrowAnalyticsRecording::Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], "LogEvent(ProgressBoardUnlocked, {\"board\":\"Cosmic ray\"})") << "the name upper-case first";
    EXPECT_EQ(Raised(), "changed;changed;");

    // Further steps unlock nothing and send nothing.
    Skarrow_ProgressBoardUnlock_AddProgress(nullptr);
    EXPECT_EQ(SkarrowAnalyticsRecording::Events().size(), 1u);
    EXPECT_FALSE(Skarrow_ProgressBoardUnlock_TryUnlock(nullptr));
}

// A board owned by other means: the counter passing the price unlocks nothing and sends no
// analytics event, but every step still raises Unlocked.
TEST_F(ProgressBoardUnlockTest, ABoardOwnedByOtherMeansRaisesUnlockedWithoutAnalytics)
{
    m_Item->price = 2;
    Skarrow_PlayerProfile_UnlockBoard(m_Profile, kProgressBoard, nullptr);
    AnalyticsBridgeRecord::Clear();
    SkarrowTestRecord::Calls().clear();
    for (int i = 0; i < 3; ++i)
        Skarrow_ProgressBoardUnlock_AddProgress(nullptr);
    EXPECT_EQ(Skarrow_ProgressBoardUnlock_get_Progress(nullptr), 3);
    EXPECT_TRUE(Owned());
    EXPECT_TRUE(SkarrowAnalyticsRecording::Events().empty());
    EXPECT_EQ(Raised(), "changed;changed;changed;");
    EXPECT_FALSE(Skarrow_ProgressBoardUnlock_CanUnlock(nullptr));
}

// A required value of 0 lets the first try succeed, and only the first.
TEST_F(ProgressBoardUnlockTest, ARequiredValueOfZeroUnlocksAtOnce)
{
    m_Item->price = 0;
    ASSERT_EQ(Skarrow_ProgressBoardUnlock_get_Progress(nullptr), 0);
    EXPECT_TRUE(Skarrow_ProgressBoardUnlock_CanUnlock(nullptr));
    EXPECT_TRUE(Skarrow_ProgressBoardUnlock_TryUnlock(nullptr));
    EXPECT_TRUE(Owned());
    EXPECT_FALSE(Skarrow_ProgressBoardUnlock_TryUnlock(nullptr));
    EXPECT_EQ(Raised(), "") << "TryUnlock raises nothing";
}

// The counter's setter marks the profile changed only when the value differs.
TEST_F(ProgressBoardUnlockTest, TheCounterMarksTheProfileChangedOnlyOnAChange)
{
    Skarrow_PlayerProfile_set_BoardProgress(m_Profile, 5, nullptr);
    m_Profile->isDirty = false;
    Skarrow_PlayerProfile_set_BoardProgress(m_Profile, 5, nullptr);
    EXPECT_FALSE(m_Profile->isDirty);
    Skarrow_PlayerProfile_set_BoardProgress(m_Profile, 6, nullptr);
    EXPECT_TRUE(m_Profile->isDirty);
}
