// The word hunt's screens (WordHuntScreens.decl) in the running engine on a fresh profile: the
// coloured word on both labels, an empty word changing neither and not rebuilding again, the day
// cells' styles after today's completion, and the popup's step clamped at the last reward.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Skarrow/PLIXText.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/WordHuntDayCell.h"
#include "Skarrow/WordHuntLetterLabel.h"
#include "Skarrow/WordHuntRewardPopup.h"
#include "VexelEngine/Behaviour.h"
#include "mscorlib/DateTime.h"

namespace WordHuntScreensTesting
{
std::string Narrow(QorvString* text)
{
    std::string out;
    for (char16_t c : qorv::codegen::StringView(text))
        out += char(c);
    return out;
}

class WordHuntScreensTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        Skarrow_PlayerProfile_SetDailyWord(m_Profile, qorv::codegen::NewString(""), 1, nullptr);
    }
    static Skarrow_UILabel_t* NewLabel(const char* name)
    {
        return reinterpret_cast<Skarrow_UILabel_t*>(NewObjectWith(name, GameClass("UILabel")));
    }
    static VexelEngine_Behaviour_t* NewMark(const char* name)
    {
        return reinterpret_cast<VexelEngine_Behaviour_t*>(NewObjectWith(name, GameClass("CoroutineHostBehaviour")));
    }
    static bool On(VexelEngine_Behaviour_t* mark) { return VexelEngine_Behaviour_get_enabled_Wrapper(mark, nullptr); }
    // The streak of that many days, completed today or yesterday.
    void Streak(int32_t days, bool today)
    {
        System_DateTime_t date{};
        System_DateTime_ctor_Int32_Int32_Int32(&date, 2026, 6, 10, nullptr);
        m_Profile->key4 = date;
        m_Profile->key24 = days;
        m_Profile->key47 = today ? 161 : 160;
    }
    struct DayCell
    {
        Skarrow_WordHuntDayCell_t* cell;
        VexelEngine_Behaviour_t* claimed;
        VexelEngine_Behaviour_t* highlight;
    };
    DayCell NewCell(int32_t index)
    {
        const std::string name = "Cell" + std::to_string(index);
        auto* cell = reinterpret_cast<Skarrow_WordHuntDayCell_t*>(NewObjectWith(name.c_str(), GameClass("WordHuntDayCell")));
        cell->cellKind = 1;
        cell->titleLabel = NewLabel((name + "Title").c_str());
        cell->amountLabel = NewLabel((name + "Amount").c_str());
        cell->claimedMark = NewMark((name + "Claimed").c_str());
        cell->firstTodayHighlight = NewMark((name + "Today").c_str());
        Skarrow_WordHuntDayCell_SetDay(cell, index, nullptr);
        return {cell, cell->claimedMark, cell->firstTodayHighlight};
    }

    Skarrow_PlayerProfile_t* m_Profile = nullptr;
};

// Collected letters take the collected colour, missing ones the missing colour, on each label its
// own pair; an empty word changes neither label, and the same empty word does not rebuild.
TEST_F(WordHuntScreensTest, TheLabelsColourTheWordAndAnEmptyWordChangesNeither)
{
    Skarrow_UILabel_t* main = NewLabel("Main");
    // The component on the main label's object, with its colours set before Awake.
    auto* word = reinterpret_cast<Skarrow_WordHuntLetterLabel_t*>(NewObjectWith("Hunt", GameClass("WordHuntLetterLabel")));
    ASSERT_NE(word, nullptr);
    word->collectedColor = ColorRGBAf(1, 0, 0, 1);
    word->missingColor = ColorRGBAf(0, 0, 1, 1);
    word->secondCollectedColor = ColorRGBAf(0, 1, 0, 1);
    word->secondMissingColor = ColorRGBAf(0, 0, 0, 1);
    word->secondLabel = NewLabel("Second");
    Skarrow_WordHuntLetterLabel_Awake(word, nullptr);
    word->mainLabel = main;

    Skarrow_UILabel_set_text(main, qorv::codegen::NewString("before"), nullptr);
    Skarrow_UILabel_set_text(word->secondLabel, qorv::codegen::NewString("before"), nullptr);
    Skarrow_WordHuntLetterLabel_Refresh(word, nullptr);
    EXPECT_EQ(Narrow(Skarrow_UILabel_get_text(main, nullptr)), "before") << "an empty word changes neither label";
    EXPECT_EQ(Narrow(Skarrow_UILabel_get_text(word->secondLabel, nullptr)), "before");

    Skarrow_PlayerProfile_SetDailyWord(m_Profile, qorv::codegen::NewString("WORD"), 1, nullptr);
    Skarrow_PlayerProfile_CollectLetter(m_Profile, u'W', nullptr);
    Skarrow_PlayerProfile_CollectLetter(m_Profile, u'O', nullptr);
    Skarrow_WordHuntLetterLabel_Refresh(word, nullptr);
    EXPECT_EQ(Narrow(Skarrow_UILabel_get_text(main, nullptr)), "[FF0000]W[-] [FF0000]O[-] [0000FF]R[-] [0000FF]D[-]");
    EXPECT_EQ(Narrow(Skarrow_UILabel_get_text(word->secondLabel, nullptr)),
              "[00FF00]W[-] [00FF00]O[-] [000000]R[-] [000000]D[-]");

    // The same word and flags do not rebuild.
    Skarrow_UILabel_set_text(main, qorv::codegen::NewString("kept"), nullptr);
    Skarrow_WordHuntLetterLabel_Refresh(word, nullptr);
    EXPECT_EQ(Narrow(Skarrow_UILabel_get_text(main, nullptr)), "kept");

    // An empty word again: the cache takes it, the labels stay, and a second refresh does nothing.
    Skarrow_PlayerProfile_SetDailyWord(m_Profile, qorv::codegen::NewString(""), 1, nullptr);
    Skarrow_WordHuntLetterLabel_Refresh(word, nullptr);
    EXPECT_EQ(Narrow(Skarrow_UILabel_get_text(main, nullptr)), "kept");
    EXPECT_EQ(Narrow(word->cachedWord), "");
    EXPECT_EQ(word->cachedFlags, m_Profile->key3);
    QorvString* last = word->lastText;
    Skarrow_WordHuntLetterLabel_Refresh(word, nullptr);
    EXPECT_EQ(word->lastText, last);
}

// Three days done, today's included: the third cell (the step just completed) has the today
// style, the earlier cells their claimed mark, the later ones none.
TEST_F(WordHuntScreensTest, AfterTodaysCompletionTheCompletedStepHasTheTodayStyle)
{
    std::vector<DayCell> cells;
    for (int32_t i = 0; i < 4; ++i)
        cells.push_back(NewCell(i));
    Streak(3, true);
    for (DayCell& c : cells)
        Skarrow_WordHuntDayCell_Refresh(c.cell, nullptr);
    const bool highlighted[] = {false, false, true, false};
    const bool claimed[] = {true, true, true, false};
    for (size_t i = 0; i < cells.size(); ++i)
    {
        EXPECT_EQ(On(cells[i].highlight), highlighted[i]) << i;
        EXPECT_EQ(On(cells[i].claimed), claimed[i]) << i;
    }
    EXPECT_EQ(Narrow(Skarrow_UILabel_get_text(cells[2].cell->amountLabel, nullptr)), "1050") << "a coin reward's amount";

    // Not yet done today: the next step is today's, unclaimed.
    Streak(3, false);
    for (DayCell& c : cells)
        Skarrow_WordHuntDayCell_Refresh(c.cell, nullptr);
    EXPECT_TRUE(On(cells[3].highlight));
    EXPECT_FALSE(On(cells[3].claimed));
    EXPECT_FALSE(On(cells[2].highlight));
    EXPECT_TRUE(On(cells[2].claimed));
}

// A streak of 7 is step 5, and the popup shows the reward at index 4 (the larger box: no coins).
TEST_F(WordHuntScreensTest, AStreakOfSevenUsesTheLastReward)
{
    auto* popup = reinterpret_cast<Skarrow_WordHuntRewardPopup_t*>(NewObjectWith("Popup", GameClass("WordHuntRewardPopup")));
    ASSERT_NE(popup, nullptr);
    popup->todayCoinIcon = NewMark("Coin");
    Streak(7, true);
    bool claimedToday = false;
    EXPECT_EQ(Skarrow_WordHuntDayCell_StreakStep(&claimedToday, nullptr), 5);
    EXPECT_TRUE(claimedToday);
    EXPECT_EQ(Skarrow_WordHuntRewardPopup_get_ShownStep(popup, nullptr), 4);
    Skarrow_WordHuntRewardPopup_Refresh(popup, nullptr);
    EXPECT_FALSE(On(popup->todayCoinIcon)) << "index 4 is a box";
    Streak(3, false);
    Skarrow_WordHuntRewardPopup_Refresh(popup, nullptr);
    EXPECT_TRUE(On(popup->todayCoinIcon)) << "step 3 pays coins";
}
} // namespace WordHuntScreensTesting
