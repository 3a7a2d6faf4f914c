// The mystery box of the daily word's streak in a scene with the screen controller: the step of
// the streak picks the box (steps 1 and 2 the mystery box, step 5 and beyond the larger box, steps
// 3 and 4 coins), the controller takes it into the pending rewards once, also when the word was
// completed before the controller listened.
#include <gtest/gtest.h>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Skarrow/PendingRewards.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RewardRecord.h"
#include "Skarrow/ScreenController.h"
#include "mscorlib/DateTime.h"
#include "Skarrow/GenericInstances.h"

namespace WordBoxTesting
{
System_DateTime_t Date(int32_t year, int32_t month, int32_t day)
{
    System_DateTime_t date{};
    System_DateTime_ctor_Int32_Int32_Int32(&date, year, month, day, nullptr);
    return date;
}

class WordBox : public SkarrowControllerScene::ControllerScene
{
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        Step(0.02, 2);
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        // Records other tests saved are dropped: the new boxes' ids come from the same fixed clock.
        ForgetWord();
        ClearPending();
        // The controller woke before the profile existed: it follows the profile from here.
        Skarrow_ScreenController_FollowRequestSources(m_Controller, false, nullptr);
        Skarrow_ScreenController_FollowRequestSources(m_Controller, true, nullptr);
    }
    void TearDown() override
    {
        ForgetWord();
        ClearPending();
        ControllerScene::TearDown();
    }
    // The saved profile keeps neither a word nor its streak for the next test.
    void ForgetWord()
    {
        m_Profile->key2 = nullptr;
        m_Profile->key3 = 0;
        m_Profile->key5 = false;
        m_Profile->key24 = 0;
        m_Profile->key47 = 0;
    }
    void ClearPending()
    {
        auto* list = Skarrow_PlayerProfile_get_PendingRewards(m_Profile, nullptr);
        ASSERT_NE(list, nullptr);
        list->_size = 0;
        Skarrow_PlayerProfile_Save(m_Profile, nullptr);
    }
    // A new two-letter word of 2 June whose streak stood at `streak` on 1 June, completed.
    void CompleteWord(const char* word, int32_t streak)
    {
        m_Profile->key99 = Date(2026, 6, 1);
        Skarrow_PlayerProfile_SetDailyWord(m_Profile, qorv::codegen::NewString(word), 1, nullptr);
        m_Profile->key47 = 152;
        m_Profile->key24 = streak;
        Skarrow_PlayerProfile_CollectLetter(m_Profile, char16_t(word[0]), nullptr);
        Skarrow_PlayerProfile_CollectLetter(m_Profile, char16_t(word[1]), nullptr);
        ASSERT_TRUE(Skarrow_PlayerProfile_get_DailyWordRewarded(m_Profile, nullptr));
    }
    static int32_t LastPendingKind()
    {
        QorvArray* all = Skarrow_PendingRewards_GetAll(nullptr);
        if (all == nullptr || qorv::codegen::ArrayLength(all) == 0)
            return 0;
        return qorv::codegen::ArrayElement<Skarrow_RewardRecord_t*>(all, qorv::codegen::ArrayLength(all) - 1)->kind;
    }

    Skarrow_PlayerProfile_t* m_Profile = nullptr;
};

TEST_F(WordBox, TheStreakStepPicksTheBoxThatGoesToThePendingRewards)
{
    const struct
    {
        const char* word;
        int32_t streakBefore;
        int32_t box; // 0: coins, no box
    } cases[] = {{"AB", 0, 1}, {"CD", 1, 1}, {"EF", 2, 0}, {"GH", 3, 0}, {"IJ", 4, 2}, {"KL", 6, 2}};
    for (const auto& c : cases)
    {
        const int32_t before = Skarrow_PendingRewards_get_Count(nullptr);
        CompleteWord(c.word, c.streakBefore);
        EXPECT_EQ(Skarrow_PendingRewards_get_Count(nullptr), before + (c.box != 0 ? 1 : 0)) << c.word;
        if (c.box != 0)
        {
            EXPECT_EQ(LastPendingKind(), c.box) << c.word;
        }
        EXPECT_EQ(Skarrow_PlayerProfile_TakeWordBox(m_Profile, nullptr), 0) << "taken once: " << c.word;
    }
    EXPECT_FALSE(m_Log.Contains("PlayerProfile: the word reward"));
}

// A word completed while no controller listened keeps its box until a controller follows the
// profile again; completing letters of the rewarded word again adds nothing.
TEST_F(WordBox, ABoxDueBeforeTheControllerListensIsTakenWhenItFollows)
{
    Skarrow_ScreenController_FollowRequestSources(m_Controller, false, nullptr);
    const int32_t before = Skarrow_PendingRewards_get_Count(nullptr);
    CompleteWord("AB", 0);
    EXPECT_EQ(Skarrow_PendingRewards_get_Count(nullptr), before);
    Skarrow_ScreenController_FollowRequestSources(m_Controller, true, nullptr);
    EXPECT_EQ(Skarrow_PendingRewards_get_Count(nullptr), before + 1);
    EXPECT_EQ(LastPendingKind(), 1);
    m_Profile->key3 = 0b01;
    Skarrow_PlayerProfile_CollectLetter(m_Profile, u'B', nullptr);
    EXPECT_EQ(Skarrow_PendingRewards_get_Count(nullptr), before + 1);
}
} // namespace WordBoxTesting
