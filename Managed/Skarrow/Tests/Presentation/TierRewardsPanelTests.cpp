// The tier rewards panel (Managed/Skarrow/Presentation/TierRewardsPanel.decl) in the running
// engine over code-built tiers of the tier rewards stand-in.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Runtime/Objects/GameObject.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TierRecord.h"
#include "Skarrow/TierRewardsNeighbours.h"
#include "Skarrow/TierRewardsPanel.h"
#include "Skarrow/UILabel.h"
#include "VexelEngine/GameObject.h"

namespace TierRewardsPanelTesting
{
class TierRewardsPanelTest : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        Skarrow_TierRewardsNeighbours_Reset(nullptr);
    }
    void TearDown() override
    {
        Skarrow_TierRewardsNeighbours_Reset(nullptr);
        SkarrowUIScreenTest::TearDown();
    }
    static QorvString* S(const char* text) { return qorv::codegen::NewString(text); }
    static std::string Utf8(QorvString* text)
    {
        std::string out;
        // Each UTF-16 unit becomes one char, so ASCII text comes through unchanged.
        for (char16_t c : qorv::codegen::StringView(text))
            out += char(c);
        return out;
    }
    // A tier record with the amounts of categories 0 to 11 (-1: absent from the record).
    static Skarrow_TierRecord_t* Tier(const char* name, const char* description, std::vector<int32_t> amounts)
    {
        auto* record = qorv::codegen::New<Skarrow_TierRecord_t>(GameClass("TierRecord"));
        record->displayName = S(name);
        // A null description makes a record without one, for which the panel falls back to a
        // general text.
        record->hasDescription = description != nullptr;
        record->description = description != nullptr ? S(description) : nullptr;
        // The array is as long as the list passed in, so a category is missing when the list ends
        // before it: six amounts fill categories 0 to 5 and leave out 6 to 11. A negative amount
        // keeps its place and is stored as 0.
        record->amounts = qorv::codegen::NewArray(qorv_defaults.int32Class, int32_t(amounts.size()));
        for (size_t i = 0; i < amounts.size(); ++i)
            qorv::codegen::ArrayElement<int32_t>(record->amounts, int32_t(i)) = amounts[i] < 0 ? 0 : amounts[i];
        return record;
    }
    static VexelEngine_GameObject_t* M(GameObject* go) { return Managed<VexelEngine_GameObject_t>(go); }
    // A panel with its two roots, five decorations and five count badges, started.
    Skarrow_TierRewardsPanel_t* NewPanel()
    {
        GameObject* root = MakeWithPanel("TierPanel");
        m_Content = Make("Content", root);
        m_Empty = Make("Empty", root);
        auto* panel = AddScript<Skarrow_TierRewardsPanel_t>(root, GameClass("TierRewardsPanel"));
        panel->contentRoot = M(m_Content);
        panel->emptyRoot = M(m_Empty);
        m_Name = AddScript<Skarrow_UILabel_t>(Make("Name", m_Content), GameClass("UILabel"));
        m_Description = AddScript<Skarrow_UILabel_t>(Make("Description", m_Content), GameClass("UILabel"));
        panel->nameLabel = m_Name;
        panel->descriptionLabel = m_Description;
        // Emptied first, so that after a second call index i still belongs to the newest panel.
        m_Decorations.clear();
        m_Badges.clear();
        // The element class is read from a managed game object that already exists, here the
        // content root.
        panel->tierDecorations = qorv::codegen::NewArray(ObjectClassOf(M(m_Content)), 5);
        panel->countBadges = qorv::codegen::NewArray(GameClass("UILabel"), 5);
        for (int32_t i = 0; i < 5; ++i)
        {
            GameObject* decoration = Make(("Decoration" + std::to_string(i)).c_str(), m_Content);
            m_Decorations.push_back(decoration);
            qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(panel->tierDecorations, i) = M(decoration);
            GameObject* badge = Make(("Badge" + std::to_string(i)).c_str(), m_Content);
            m_Badges.push_back(badge);
            qorv::codegen::ArrayElement<Skarrow_UILabel_t*>(panel->countBadges, i) =
                AddScript<Skarrow_UILabel_t>(badge, GameClass("UILabel"));
        }
        // The first frame starts the panel, so it has to come after the roots, labels and arrays
        // are set. The tier must be chosen before NewPanel is called if the panel is to show it on
        // return.
        RunFrames(1);
        return panel;
    }
    // Reads the class from the object itself, so the argument must not be null.
    static QorvClass* ObjectClassOf(void* managed) { return reinterpret_cast<QorvObject*>(managed)->klass; }
    std::string BadgeText(Skarrow_TierRewardsPanel_t* panel, int32_t i) const
    {
        return Utf8(Skarrow_UILabel_get_text(
            qorv::codegen::ArrayElement<Skarrow_UILabel_t*>(panel->countBadges, i), nullptr));
    }
    // Counts the errors logged so far. The tests compare it with a count taken earlier, so errors
    // from the set-up do not matter.
    size_t Errors() const { return m_Log.Count(kLogTypeError); }

    GameObject* m_Content = nullptr;
    GameObject* m_Empty = nullptr;
    Skarrow_UILabel_t* m_Name = nullptr;
    Skarrow_UILabel_t* m_Description = nullptr;
    // Both lists run parallel to the panel's own arrays: entry i is the native object behind
    // element i.
    std::vector<GameObject*> m_Decorations;
    std::vector<GameObject*> m_Badges;
};

TEST_F(TierRewardsPanelTest, AmountsBelowTenThousandShowAsTheyAreAndLargerOnesInThousands)
{
    // From 10000 on, the amount is divided by 1000 and the rest is dropped, not rounded: 12345
    // gives 12K, and 999999 gives 999K, not 1000K. The last case is the largest int32_t value.
    const struct
    {
        int32_t amount;
        const char* shown;
    } cases[] = {{0, "0"}, {1, "1"}, {9999, "9999"}, {10000, "10K"}, {12345, "12K"}, {999999, "999K"},
                 {2147483647, "2147483K"}};
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(Skarrow_TierRewardsPanel_FormatAmount(c.amount, nullptr)), c.shown) << c.amount;
}

TEST_F(TierRewardsPanelTest, ATierShowsItsNameDecorationAndAmountsAndMissingCategoriesHideTheirBadges)
{
    // Categories 5, 9, 6, 10 and 11 feed the five badges in this order.
    Skarrow_TierRewardsNeighbours_SetTier(
        3, Tier("Silver", "Silver rewards", {0, 0, 0, 0, 0, 12345, 0, 0, 0, 9999, 10000, 1}), nullptr);
    // Types count from 0 and tiers from 1, so type 2 picks the tier registered as 3.
    Skarrow_TierRewardsNeighbours_set_TierType(2, nullptr);
    Skarrow_TierRewardsPanel_t* panel = NewPanel();
    const size_t before = Errors();
    EXPECT_TRUE(m_Content->IsActive());
    EXPECT_FALSE(m_Empty->IsSelfActive());
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(m_Name, nullptr)), "Silver");
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(m_Description, nullptr)), "Silver rewards");
    // The decoration's index is the type, not the tier number, so only number 2 is on.
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(m_Decorations[size_t(i)]->IsSelfActive(), i == 2) << i;
    // Category 5 holds 12345 and gives badge 0 its 12K, and category 9 gives badge 1 its 9999.
    // Category 6 is in the record but holds 0, which hides badge 2 just as a missing category
    // would. Categories 10 and 11 fill badges 3 and 4.
    const struct
    {
        int32_t badge;
        bool shown;
        const char* text;
    } badges[] = {{0, true, "12K"}, {1, true, "9999"}, {2, false, ""}, {3, true, "10K"}, {4, true, "1"}};
    for (const auto& b : badges)
    {
        EXPECT_EQ(m_Badges[size_t(b.badge)]->IsSelfActive(), b.shown) << b.badge;
        if (b.shown)
        {
            EXPECT_EQ(BadgeText(panel, b.badge), b.text) << b.badge;
        }
    }
    EXPECT_EQ(Errors(), before);
    // A record of fewer categories hides the badges of the missing ones; a notification refreshes.
    Skarrow_TierRewardsNeighbours_SetTier(1, Tier("Bronze", nullptr, {0, 0, 0, 0, 0, 7}), nullptr);
    Skarrow_TierRewardsNeighbours_set_TierType(0, nullptr);
    // Raised after the record and the type are set, so that the handler finds both in place.
    Skarrow_TierRewardsNeighbours_RaiseTierChanged(nullptr);
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(m_Name, nullptr)), "Bronze");
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(m_Description, nullptr)),
              Utf8(Skarrow_Strings_Get(1211, nullptr)))
        << "no own description: text 1211";
    EXPECT_TRUE(m_Badges[0]->IsSelfActive());
    EXPECT_EQ(BadgeText(panel, 0), "7");
    // The record ends at category 5, which feeds badge 0; the categories of the other four badges
    // lie beyond its end.
    for (int32_t i = 1; i < 5; ++i)
        EXPECT_FALSE(m_Badges[size_t(i)]->IsSelfActive()) << i;
    EXPECT_TRUE(m_Decorations[0]->IsSelfActive());
    EXPECT_FALSE(m_Decorations[2]->IsSelfActive());
    Skarrow_TierRewardsPanel_OnOpenTier(panel, nullptr);
    // The name is built from the tier number, not from the type: type 0 opens tier_1.
    EXPECT_EQ(Utf8(Skarrow_TierRewardsNeighbours_get_LastOpened(nullptr)), "tier_1");
}

TEST_F(TierRewardsPanelTest, NoTierHidesTheContentSilentlyAndADestroyedPanelHearsNothing)
{
    Skarrow_TierRewardsNeighbours_SetTier(1, Tier("Bronze", nullptr, {0, 0, 0, 0, 0, 7}), nullptr);
    Skarrow_TierRewardsNeighbours_set_TierType(0, nullptr);
    Skarrow_TierRewardsPanel_t* panel = NewPanel();
    // The content has to be visible first, or finding it hidden later would prove nothing.
    ASSERT_TRUE(m_Content->IsSelfActive());
    const size_t before = Errors();
    // No record is registered for this type, so the panel finds no tier and swaps to the empty
    // root.
    Skarrow_TierRewardsNeighbours_set_TierType(5, nullptr);
    Skarrow_TierRewardsNeighbours_RaiseTiersReloaded(nullptr);
    EXPECT_EQ(panel->tierType, 5);
    EXPECT_FALSE(m_Content->IsSelfActive());
    EXPECT_TRUE(m_Empty->IsSelfActive());
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(m_Name, nullptr)), "Bronze") << "nothing else changes";
    EXPECT_EQ(Errors(), before) << "no tier is no error";
    // Another type than 0 to 5 is logged once by the tier number and refreshes nothing else.
    Skarrow_TierRewardsNeighbours_set_TierType(0, nullptr);
    Skarrow_TierRewardsNeighbours_RaiseTierChanged(nullptr);
    // Shown again on purpose: a handler that was still joined would hide the content once type 5
    // is announced below.
    ASSERT_TRUE(m_Content->IsSelfActive());
    // Called directly, without destroying the object, so the panel can still be used for the last
    // check.
    Skarrow_TierRewardsPanel_OnDestroy(panel, nullptr);
    Skarrow_TierRewardsNeighbours_set_TierType(5, nullptr);
    Skarrow_TierRewardsNeighbours_RaiseTierChanged(nullptr);
    Skarrow_TierRewardsNeighbours_RaiseTiersReloaded(nullptr);
    EXPECT_TRUE(m_Content->IsSelfActive()) << "the handlers are gone";
    panel->tierType = 9;
    const size_t logged = Errors();
    // Type 9 is out of range and gives 0, which is no valid number since tiers start at 1.
    EXPECT_EQ(Skarrow_TierRewardsPanel_GetTierNumber(panel, nullptr), 0);
    EXPECT_EQ(Errors() - logged, 1u);
}
} // namespace TierRewardsPanelTesting
