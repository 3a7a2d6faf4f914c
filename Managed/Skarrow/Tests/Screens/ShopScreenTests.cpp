// The shop screen (Managed/Skarrow/Screens/Store/ShopScreen.decl), its item rows (ShopItemRow.decl) and
// their buy button (ShopPurchaseButton.decl) in the running engine, over a fresh profile, the
// mission manager on a starter set, the item catalogue and the purchase handler: the list built at
// set-up with the mission-skip rows of the open slots and their reserved names, the rows removed and
// added as missions complete and change, the promotion by locale and shop variant, the social row
// under the age gate and the second social reward, the entry scroll while a timed event runs, the
// sticky headers' offsets, the rows' texts by item type with the maximum look of a last upgrade
// level, and purchases through the buy button into the saved profile.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Screens/ShopScreenScene.h"
#include "Runtime/Math/Vector2f.h"
#include "Skarrow/ItemCatalog.h"
#include "Skarrow/UIBasicSprite.h"
#include "Skarrow/ItemCatalogEntry.h"
#include "Skarrow/NavigationBar.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/SocialLoginNotifier.h"
#include "Skarrow/SocialManager.h"
#include "Platform/Plugins/SocialNetworkBridge.h"
#include "VexelEngine/Object.h"

namespace ShopScreenTesting
{
using SkarrowShopScene::ShopScene;

// Runs a shop built by the inherited scene and reads back its row names, labels, positions and
// recorded calls. A test puts profile, missions, settings or event state in place first where the
// list depends on them, then calls BuildShop, because the rows are decided at that moment. After
// that it drives the shop through clicks, notifications or direct handler calls, and runs frames
// where the result needs one. The helpers here add catalogue prices, upgrade levels and counts of
// child objects. Settings, log-in and social state live outside the shop object, so TearDown
// clears them between tests.
class ShopScreenTest : public ShopScene
{
protected:
    // The derived state is cleared first and the scene's own TearDown runs last. Without this, a
    // locale list or a log-in result set by one test would still be there when the next one builds
    // its shop.
    void TearDown() override
    {
        // The settings instance can be null, in which case there is nothing to clear.
        if (Skarrow_OnlineSettings_t* settings = Skarrow_OnlineSettings_get_Instance(nullptr))
            Skarrow_OnlineSettings_Clear(settings, nullptr);
        Skarrow_SocialLoginNotifier_Discard(nullptr);
        Skarrow_SocialManager_Discard(nullptr);
        SocialNetworkStandIn::Reset();
        ShopScene::TearDown();
    }
    // For an upgrade, the level is the one being bought, not the one owned: a profile at level 0
    // of type 8 pays Price(8, 1), and its row then shows Price(8, 2). Consumables and mission
    // skips are priced at level 0.
    static int32_t Price(int32_t type, int32_t level)
    {
        return Skarrow_ItemCatalogEntry_GetPrice(Skarrow_ItemCatalog_Get(type, nullptr), level, nullptr);
    }
    // Goes up one level per call, so a fresh profile ends at exactly the given level. A count of
    // zero leaves the profile as it was.
    void RaiseUpgrade(int32_t type, int32_t levels)
    {
        for (int32_t i = 0; i < levels; ++i)
            Skarrow_PlayerProfile_IncreaseUpgradeLevel(m_Profile, type, nullptr);
    }
    // The children of the indicator named with the prefix.
    static int32_t IndicatorSprites(Row* row, const std::string& prefix)
    {
        int32_t count = 0;
        Transform* t = GameObjectOf(reinterpret_cast<QorvObject*>(row->levelIndicator))->GetTransform();
        // rfind with start position 0 can match only at the very beginning, so this is a prefix
        // test: with the prefix "Owned", a child called "Owned3" counts and one called "NotOwned"
        // does not. Only direct children are visited.
        for (size_t i = 0; i < t->GetChildrenCount(); ++i)
            if (std::string(t->GetChild(i).GetGameObjectPtr()->GetName()).rfind(prefix, 0) == 0)
                ++count;
        return count;
    }
    // Compares the whole name, unlike IndicatorSprites, and looks only at direct children. It
    // serves to show that a repeated refresh does not stack a second object of the same name.
    static int32_t ChildrenNamed(Transform* parent, const char* name)
    {
        int32_t count = 0;
        for (size_t i = 0; i < parent->GetChildrenCount(); ++i)
            if (std::string(parent->GetChild(i).GetGameObjectPtr()->GetName()) == name)
                ++count;
        return count;
    }
};

// --- the list ----------------------------------------------------------------------------------------

TEST_F(ShopScreenTest, AllMissionsCompletedAtSetUpLeaveTheirNamesReservedAndNoRows)
{
    // The missions must be done before the shop is built, since this test is about what set-up
    // does with slots that are already closed.
    for (int32_t slot = 0; slot < 3; ++slot)
        CompleteQuietly(slot);
    BuildShop();
    // The numbers jump from Row007 to Row011: three numbers are spent on the closed slots although
    // no row carries them. A mission that opens later can then take its place between the
    // consumables and the upgrades.
    EXPECT_EQ(Rows(), "Row000:top,Row001:promo,Row002:social,Row003:header,Row004:1,Row005:3,Row006:15,"
                      "Row007:4,Row011:header,Row012:6,Row013:7,Row014:8,Row015:10");
    // The counter is the next free number. The last row is Row015, so it stands at 16, with the
    // three reserved names included.
    EXPECT_EQ(m_Shop->rowCounter, 16);
    const char* reserved[] = {"Row008", "Row009", "Row010"};
    for (int32_t slot = 0; slot < 3; ++slot)
    {
        EXPECT_EQ(Utf8(qorv::codegen::ArrayElement<QorvString*>(m_Shop->missionSkipRowNames, slot)),
                  reserved[slot]);
        EXPECT_EQ(qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(m_Shop->missionSkipRows, slot),
                  nullptr);
    }
    // Only item rows are in this collection: types 1, 3, 15 and 4 plus 6, 7, 8 and 10 make 8. The
    // top, promotion, social and header rows are children of the table but are not counted.
    EXPECT_EQ(RowOps::Count(m_Shop->rows), 8);
    // The top row's header bar is flagged and refreshed once; the headers show their texts.
    auto* top =
        Component<Skarrow_HeaderBar_t>(SkarrowUI::GameObjectOf(SkarrowUI::TransformOf(m_Table)), "HeaderBar");
    // The table object itself carries no header bar; the bars are looked for on its children
    // below.
    EXPECT_EQ(top, nullptr);
    std::vector<std::string> headers;
    Transform* table = GameObjectOf(reinterpret_cast<QorvObject*>(m_Table))->GetTransform();
    for (size_t i = 0; i < table->GetChildrenCount(); ++i)
    {
        auto* child = M(table->GetChild(i).GetGameObjectPtr());
        if (auto* bar = Component<Skarrow_HeaderBar_t>(child, "HeaderBar"))
        {
            EXPECT_TRUE(bar->flag);
            EXPECT_EQ(bar->refreshes, 1);
        }
        if (auto* header = Component<Skarrow_SectionHeader_t>(child, "SectionHeader"))
        {
            headers.push_back(Label(header->label));
            EXPECT_EQ(header->owner, m_Shop);
            const Vector3f marker = VexelEngine_Transform_get_localPosition(header->marker, nullptr);
            // The label was pushed just above, so size() is 1 for the first header and 2 for the
            // second. The expected marker x is therefore -135 for CONSUMABLES and -132 for
            // UPGRADES.
            EXPECT_FLOAT_EQ(marker.x, headers.size() == 1 ? 10.0f - 145.0f : 10.0f - 142.0f);
            const ColorRGBAf colour =
                Skarrow_UIWidget_get_color(reinterpret_cast<Skarrow_UIWidget_t*>(header->label), nullptr);
            // EXPECT_FLOAT_EQ tolerates only 4 units in the last place, so the code has to use
            // these same rounded literals. A value such as 74/255 = 0.290196 would fail against
            // 0.2902.
            EXPECT_FLOAT_EQ(colour.g, 0.2902f);
            EXPECT_FLOAT_EQ(colour.b, 0.502f);
        }
    }
    // The vector comparison also fixes the order, which is the order of the table's children.
    EXPECT_EQ(headers, (std::vector<std::string>{"CONSUMABLES", "UPGRADES"}));
}

TEST_F(ShopScreenTest, CompletingAMissionRemovesExactlyItsRowAndRepositionsOnce)
{
    BuildShop();
    EXPECT_EQ(Rows(),
              "Row000:top,Row001:promo,Row002:social,Row003:header,Row004:1,Row005:3,Row006:15,"
              "Row007:4,Row008:11,Row009:12,Row010:13,Row011:header,Row012:6,Row013:7,Row014:8,Row015:10");
    EXPECT_EQ(RowOps::Count(m_Shop->rows), 11);
    EXPECT_EQ(m_Shop->repositions, 0);
    // Slot n belongs to the item type 11 + n, so skipping slot 1 has to take away the row of type
    // 12, which is Row009.
    Skarrow_MissionManager_SkipMission(m_Missions, 1, nullptr);
    ASSERT_TRUE(Status(1).Completed);
    // The list is read after one frame, so that the removed row has left the table.
    RunFrames(1);
    // The remaining rows keep their names: Row010 is not renumbered to close the gap left by
    // Row009.
    EXPECT_EQ(Rows(), "Row000:top,Row001:promo,Row002:social,Row003:header,Row004:1,Row005:3,Row006:15,"
                      "Row007:4,Row008:11,Row010:13,Row011:header,Row012:6,Row013:7,Row014:8,Row015:10");
    EXPECT_EQ(RowOps::Count(m_Shop->rows), 10);
    EXPECT_EQ(RowOf(12), nullptr);
    // It was 0 after set-up, so building the list does not count as a reposition and the removal
    // costs exactly one.
    EXPECT_EQ(m_Shop->repositions, 1);
    // The slot's entry has to be cleared along with the row, otherwise the shop would hold on to a
    // destroyed object.
    EXPECT_EQ(qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(m_Shop->missionSkipRows, 1), nullptr);
}

TEST_F(ShopScreenTest, ANewMissionSetAddsRowsForTheOpenSlotsUnderTheirReservedNames)
{
    for (int32_t slot = 0; slot < 3; ++slot)
        CompleteQuietly(slot);
    BuildShop();
    ASSERT_EQ(RowOps::Count(m_Shop->rows), 8);
    // The next set keeps the progress: slot 1 stays done, slots 0 and 2 open.
    for (int32_t slot = 0; slot < 3; ++slot)
        Skarrow_PlayerProfile_SetMissionProgress(m_Profile, slot, slot == 1 ? 1000000 : 0, nullptr);
    Skarrow_PlayerProfile_SetMissionSet(m_Profile, SkarrowShopScene::kMissionSet + 1, 3, false, nullptr);
    ASSERT_FALSE(Status(0).Completed);
    ASSERT_TRUE(Status(1).Completed);
    // No frame is run here: the rows are added inside the notification itself. Row009 stays free
    // because slot 1 is still complete.
    EXPECT_EQ(Rows(), "Row000:top,Row001:promo,Row002:social,Row003:header,Row004:1,Row005:3,Row006:15,"
                      "Row007:4,Row008:11,Row010:13,Row011:header,Row012:6,Row013:7,Row014:8,Row015:10");
    EXPECT_EQ(RowOps::Count(m_Shop->rows), 10);
    // Two rows were added but the table is laid out once for the whole change.
    EXPECT_EQ(m_Shop->repositions, 1);
    // Reusing Row008 and Row010 spends no new numbers, so the counter stays where set-up left it.
    EXPECT_EQ(m_Shop->rowCounter, 16);
    // A second change adds nothing for the rows that stand.
    Skarrow_PlayerProfile_SetMissionSet(m_Profile, SkarrowShopScene::kMissionSet + 2, 3, false, nullptr);
    EXPECT_EQ(RowOps::Count(m_Shop->rows), 10);
}

TEST_F(ShopScreenTest, TheSocialRowNeedsAnUnrestrictedPlayerWithoutTheSecondReward)
{
    struct Case
    {
        const char* name;
        bool restricted;
        bool secondReward;
        bool socialRow;
    };
    // Each of the two conditions is switched on alone, so a refusal can be traced to that one
    // condition.
    const Case cases[] = {
        {"an open player", false, false, true},
        {"an age-restricted player", true, false, false},
        {"the second social reward claimed", false, true, false},
    };
    for (const Case& c : cases)
    {
        // Restriction and reward are set before BuildShop, since the social row is added or left
        // out while the list is built.
        SkarrowTestAgeGate::SetRestricted(c.restricted);
        Skarrow_PlayerProfile_set_SignInBundleGranted(Skarrow_PlayerProfile_get_Instance(nullptr), c.secondReward, nullptr);
        BuildShop();
        EXPECT_EQ(Rows().find(":social") != std::string::npos, c.socialRow) << c.name;
        EXPECT_EQ(SkarrowUI::Alive(m_Shop->socialRow), c.socialRow) << c.name;
        // A social row that is left out reserves no number, unlike a closed mission slot: the
        // counter ends at 15 instead of 16.
        EXPECT_EQ(m_Shop->rowCounter, c.socialRow ? 16 : 15) << c.name;
        if (c.socialRow)
        {
            EXPECT_EQ(Component<Skarrow_SocialRewardPanel_t>(m_Shop->socialRow, "SocialRewardPanel")->owner,
                      SkarrowUI::GameObjectOf(m_Shop));
        }
        // The loop builds a new shop for each case, so the old one is destroyed at once and the
        // pointer dropped. The restriction is lifted too, so it cannot reach the next case or
        // test.
        Skarrow_PLIXTools_DestroyImmediate(
            reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(m_Shop)), nullptr);
        m_Shop = nullptr;
        SkarrowTestAgeGate::Lift();
    }
}

TEST_F(ShopScreenTest, ThePromotionFollowsTheLocaleSettings)
{
    struct Case
    {
        const char* language;
        const char* country;
        const char* include;
        const char* exclude;
        bool allowed;
    };
    // With neither list set, en-US is allowed while zh-CN, ko-KR and an empty locale are refused.
    // Entries are split at semicolons, trimmed and matched without regard to case or to '-'
    // against '_', so "EN-us" excludes en-US. A bare language covers its countries ("en" admits
    // en-GB), while a full locale covers just itself: " fr_be " does not exclude fr-FR. An
    // exclusion wins over the "*" in the include list.
    const Case cases[] = {
        {"en", "US", nullptr, nullptr, true},     {"zh", "CN", nullptr, nullptr, false},
        {"ko", "KR", nullptr, nullptr, false},    {"en", "US", "*", "EN-us", false},
        {"de", "DE", "*", " fr ; de_de ", false}, {"fr", "FR", "*", " fr_be ; de_de ", true},
        {"en", "GB", "en;de", nullptr, true},     {"fr", "FR", "en ; de", nullptr, false},
        {"", "", nullptr, nullptr, false},
    };
    // One shop serves all the cases, because the check reads the device facts and the settings
    // anew on each call.
    BuildShop();
    Skarrow_OnlineSettings_t* settings = Skarrow_OnlineSettings_get_Instance(nullptr);
    ASSERT_NE(settings, nullptr);
    for (const Case& c : cases)
    {
        DeviceUtilityFacts facts = DeviceUtilityStandIn::DefaultFacts();
        facts.languageCode = c.language;
        facts.countryCode = c.country;
        DeviceUtilityStandIn::SetFacts(facts);
        // Clearing first matters: a null in the table means that the setting is absent, and a list
        // from the previous case would otherwise still apply.
        Skarrow_OnlineSettings_Clear(settings, nullptr);
        if (c.include != nullptr)
            Skarrow_OnlineSettings_SetValue(settings, Text("shop_promo_locales"), Text(c.include), nullptr);
        if (c.exclude != nullptr)
            Skarrow_OnlineSettings_SetValue(settings, Text("shop_promo_excluded_locales"), Text(c.exclude),
                                            nullptr);
        EXPECT_EQ(Skarrow_ShopScreen_IsPromoAllowedForLocale(m_Shop, nullptr), c.allowed)
            << c.language << "-" << c.country << " " << (c.include ? c.include : "-") << " "
            << (c.exclude ? c.exclude : "-");
    }
    // A locale that allows the promotion keeps it at Show; the one that does not removes it.
    DeviceUtilityStandIn::SetFacts(DeviceUtilityStandIn::DefaultFacts());
    Skarrow_OnlineSettings_Clear(settings, nullptr);
    // The shop was built with its promotion allowed; this list names a locale that does not match
    // the default device, so the next Show has to take the row away.
    Skarrow_OnlineSettings_SetValue(settings, Text("shop_promo_locales"), Text("xx_yy"), nullptr);
    Skarrow_ShopScreen_Show(m_Shop, nullptr);
    EXPECT_EQ(m_Shop->promoRow, nullptr);
}

TEST_F(ShopScreenTest, TheEntryScrollWhileATimedEventRuns)
{
    struct Case
    {
        int32_t variant;
        bool firstReward;
        int32_t state;
        float shift;
        bool promoKept;
    };
    // The shifts add up from 70, plus 80 while the promotion is kept, plus 80 while the first
    // reward is unclaimed. Variant 0 without the reward gives 70 + 80 + 80 = 230, variant 5
    // without it gives 150, and variant 5 with it gives 70. Event state 3 does not scroll at all.
    const Case cases[] = {
        {5, false, 4, 150.0f, false}, {5, true, 4, 70.0f, false}, {0, false, 4, 230.0f, true},
        {0, true, 4, 150.0f, true},   {0, false, 3, 0.0f, true},
    };
    for (const Case& c : cases)
    {
        // These are static fields, shared by every shop, so each case writes variant, state and
        // event again before it builds.
        auto* neighbours = Skarrow_ShopNeighbours_Statics(GameClass("ShopNeighbours"));
        neighbours->ShopVariant = c.variant;
        neighbours->EventState = c.state;
        neighbours->activeEvent = qorv::codegen::New<QorvObject>(GameClass("PlainTimedEvent"));
        Skarrow_PlayerProfile_set_SignInCoinsGranted(Skarrow_PlayerProfile_get_Instance(nullptr), c.firstReward, nullptr);
        BuildShop();
        // The starting position is measured after the layout has had two frames, so that the
        // difference below contains just the entry scroll.
        RunFrames(2);
        const float y0 =
            VexelEngine_Transform_get_localPosition(SkarrowUI::TransformOf(m_ScrollView), nullptr).y;
        const float clip0 = Skarrow_UIPanel_get_clipOffset(m_Panel, nullptr).y;
        Skarrow_ShopScreen_Show(m_Shop, nullptr);
        RunFrames(4);
        const float y1 =
            VexelEngine_Transform_get_localPosition(SkarrowUI::TransformOf(m_ScrollView), nullptr).y;
        EXPECT_FLOAT_EQ(y1 - y0, c.shift) << c.variant << " " << c.firstReward;
        // The scroll view moves up while the panel's clip offset moves down by the same amount,
        // which keeps the visible window in place on the screen. Hence the subtraction runs the
        // other way round here.
        EXPECT_FLOAT_EQ(clip0 - Skarrow_UIPanel_get_clipOffset(m_Panel, nullptr).y, c.shift) << c.variant;
        // The layout counts as ready only in the cases where the scroll took place, that is with
        // event state 4.
        EXPECT_EQ(m_Shop->layoutReady, c.state == 4);
        EXPECT_EQ(SkarrowUI::Alive(m_Shop->promoRow), c.promoKept) << c.variant;
        // Every Show of variant 5 finds the promotion gone.
        Skarrow_ShopScreen_Show(m_Shop, nullptr);
        EXPECT_EQ(SkarrowUI::Alive(m_Shop->promoRow), c.promoKept) << c.variant;
        Skarrow_PLIXTools_DestroyImmediate(
            reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(m_Shop)), nullptr);
        m_Shop = nullptr;
        // The flag is static and outlives the destroyed shop, so it is reset by hand; left set, it
        // could make the next case scroll at a different Show.
        Skarrow_ShopScreen_Statics(GameClass("ShopScreen"))->scrollOnNextShow = false;
    }
}

TEST_F(ShopScreenTest, StickyHeadersFollowTheListOnceItsLayoutIsReady)
{
    BuildShop();
    RunFrames(3);
    // The resting offset of both headers; later scroll shifts are added to it.
    const float top = m_Shop->listTop;
    std::vector<Skarrow_SectionHeader_t*> headers;
    Transform* table = GameObjectOf(reinterpret_cast<QorvObject*>(m_Table))->GetTransform();
    for (size_t i = 0; i < table->GetChildrenCount(); ++i)
        if (auto* header =
                Component<Skarrow_SectionHeader_t>(M(table->GetChild(i).GetGameObjectPtr()), "SectionHeader"))
            headers.push_back(header);
    // An assertion rather than an expectation, because headers[1] is indexed further down.
    ASSERT_EQ(headers.size(), 2u);
    for (auto* header : headers)
        EXPECT_FLOAT_EQ(header->offset, top);
    // Moves before the layout is ready are not counted.
    Vector2f clip = Skarrow_UIPanel_get_clipOffset(m_Panel, nullptr);
    // This first move of 12 is dropped but still becomes the new reference point: after the second
    // move of 30 the shift is -30, not -42.
    clip.y += 12.0f;
    Skarrow_UIPanel_set_clipOffset(m_Panel, clip, nullptr);
    Skarrow_ShopScreen_OnListMoved(m_Shop, m_Panel, nullptr);
    EXPECT_FLOAT_EQ(m_Shop->scrollShift, 0.0f);
    // Set by hand, as no timed event runs in this test to make the layout ready.
    m_Shop->layoutReady = true;
    clip.y += 30.0f;
    Skarrow_UIPanel_set_clipOffset(m_Panel, clip, nullptr);
    Skarrow_ShopScreen_OnListMoved(m_Shop, m_Panel, nullptr);
    EXPECT_FLOAT_EQ(m_Shop->scrollShift, -30.0f);
    for (auto* header : headers)
        EXPECT_FLOAT_EQ(header->offset, top - 30.0f);
    // The pinned question asks the header at the sticky index.
    EXPECT_FALSE(Skarrow_ShopScreen_get_IsStickyHeaderPinned(m_Shop, nullptr));
    // Both the flag and the index are needed. With the sticky index at 11 this header answers; at
    // 3 the answer is false again even though this header is still pinned.
    headers[1]->pinned = true;
    headers[1]->index = 11;
    Skarrow_ShopScreen_set_StickyIndex(m_Shop, 11, nullptr);
    EXPECT_TRUE(Skarrow_ShopScreen_get_IsStickyHeaderPinned(m_Shop, nullptr));
    Skarrow_ShopScreen_set_StickyIndex(m_Shop, 3, nullptr);
    EXPECT_FALSE(Skarrow_ShopScreen_get_IsStickyHeaderPinned(m_Shop, nullptr));
}

TEST_F(ShopScreenTest, TheRewardPopupClosedWhileTheShopShowsIsRememberedUntilAnotherScreen)
{
    BuildShop();
    RunFrames(2);
    // The shop is already listening for closed popups once it shows, which the two direct handler
    // calls below rely on.
    EXPECT_TRUE(m_Shop->watchingPopups);
    // A popup with another name must leave the flag alone.
    Skarrow_ShopScreen_OnPopupClosed(m_Shop, Text("OtherPopup"), nullptr);
    EXPECT_FALSE(m_Shop->rewardPopupClosed);
    Skarrow_ShopScreen_OnPopupClosed(m_Shop, Text(SkarrowScreenTexts::kRewardPopupName), nullptr);
    EXPECT_TRUE(m_Shop->rewardPopupClosed);
    // Leaving for another screen ends the watching and also forgets a reward popup that was
    // already noted.
    Skarrow_ShopScreen_OnScreenChanged(m_Shop, Text(SkarrowScreenTexts::kMainScreenName), nullptr);
    EXPECT_FALSE(m_Shop->watchingPopups);
    EXPECT_FALSE(m_Shop->rewardPopupClosed);
}

TEST_F(ShopScreenTest, ADestroyedShopAndADisabledRowHearNoMore)
{
    // The delegates are captured before the shop exists. Finding the same pointers after its
    // destruction shows that its handlers were taken out again and that nobody else's were.
    auto* const completedBefore = m_Missions->missionCompleted;
    auto* const setChangedBefore = m_Profile->MissionSetChanged;
    BuildShop();
    // Makes sure the shop really subscribed; otherwise the comparison after its destruction would
    // hold without proving anything.
    ASSERT_NE(m_Missions->missionCompleted, completedBefore);
    Row* magnet = RowOf(1);
    ASSERT_NE(magnet, nullptr);
    const std::string before = Label(magnet->countLabel);
    // A disabled row leaves both item-changed notifications; enabled again it catches up.
    GameObject* rowObject = GameObjectOf(reinterpret_cast<QorvObject*>(magnet));
    rowObject->SetActive(false);
    Skarrow_PlayerProfile_AddConsumables(m_Profile, 1, 4, nullptr);
    EXPECT_EQ(Label(magnet->countLabel), before);
    rowObject->SetActive(true);
    EXPECT_EQ(Label(magnet->countLabel),
              "Owned: " + std::to_string(Skarrow_PlayerProfile_GetConsumableCount(m_Profile, 1, nullptr)));
    // The destroyed shop (gone at the end of the frame) leaves the mission notifications and the
    // screen changes.
    Skarrow_PLIXTools_DestroyImmediate(
        reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(m_Shop)), nullptr);
    m_Shop = nullptr;
    RunFrames(1);
    EXPECT_EQ(m_Missions->missionCompleted, completedBefore);
    EXPECT_EQ(m_Profile->MissionSetChanged, setChangedBefore);
    // Each notification is raised once more with the shop gone. There is nothing left to compare:
    // the test passes if no handler runs into the destroyed object.
    Skarrow_MissionManager_SkipMission(m_Missions, 1, nullptr);
    Skarrow_PlayerProfile_SetMissionSet(m_Profile, SkarrowShopScene::kMissionSet + 1, 3, true, nullptr);
    Skarrow_ScreenController_ShowScreenFrom(m_Controller, nullptr, Text(SkarrowScreenTexts::kMainScreenName),
                                            nullptr);
    RunFrames(1);
}

// The social row's tap starts the log-in with its button off; a failure brings the button back, a
// success shows the social reward popup and removes the row.
TEST_F(ShopScreenTest, TheSocialRowStartsTheLoginAndGoesOnSuccess)
{
    // The popup's prefab has to be registered before the successful log-in asks for it.
    AddPrefab(SkarrowScreenTexts::kPopupPrefix, "SocialRewardPopup");
    SocialNetworkStandIn::Reset();
    Skarrow_SocialManager_SetAgeRestricted(false, nullptr);
    m_Controller->requestPopupShowing = true;
    BuildShop();
    auto* panel = Component<Skarrow_SocialRewardPanel_t>(m_Shop->socialRow, "SocialRewardPanel");
    ASSERT_NE(panel, nullptr);
    auto active = [](VexelEngine_GameObject_t* go)
    { return VexelEngine_GameObject_get_activeSelf_Wrapper(go, nullptr); };
    Skarrow_SocialRewardPanel_OnClick(panel, nullptr);
    EXPECT_FALSE(active(panel->buttonOn));
    EXPECT_TRUE(active(panel->buttonOff));
    EXPECT_TRUE(m_Shop->socialLoginPending);
    // The result is handed to the shop directly, so the failure and the success come in a fixed
    // order without waiting for the network.
    Skarrow_ShopScreen_OnSocialLoginResult(m_Shop, false, nullptr);
    EXPECT_FALSE(m_Shop->socialLoginPending);
    EXPECT_TRUE(active(panel->buttonOn));
    EXPECT_FALSE(active(panel->buttonOff));
    EXPECT_TRUE(SkarrowUI::Alive(m_Shop->socialRow));
    // The record is emptied so that the popup call found below can come only from the second
    // attempt. That attempt also shows that the button works again after a failure.
    SkarrowTestRecord::Calls().clear();
    Skarrow_SocialRewardPanel_OnClick(panel, nullptr);
    Skarrow_ShopScreen_OnSocialLoginResult(m_Shop, true, nullptr);
    EXPECT_NE(SkarrowTestRecord::Calls().find("Show:SocialRewardPopup;"), std::string::npos)
        << SkarrowTestRecord::Calls();
    // The reference is cleared at once, while the list is read a frame later, when the row has
    // left the table.
    EXPECT_EQ(m_Shop->socialRow, nullptr);
    EXPECT_FALSE(m_Shop->socialLoginPending);
    RunFrames(1);
    EXPECT_EQ(Rows().find(":social"), std::string::npos);
}

// --- the rows ----------------------------------------------------------------------------------------

TEST_F(ShopScreenTest, AnUpgradeAtItsLastLevelShowsTheMaximumLookOnce)
{
    const int32_t levels = Skarrow_ItemCatalog_Get(6, nullptr)->LevelCount;
    // LevelCount includes level 0, so the last level is LevelCount - 1 and a fresh profile needs
    // that many raises.
    RaiseUpgrade(6, levels - 1);
    RaiseUpgrade(7, 2);
    BuildShop();
    RunFrames(1);
    Row* last = RowOf(6);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(Label(last->priceLabel), "MAX");
    EXPECT_TRUE(SkarrowUI::Alive(last->maximumBadge));
    EXPECT_FALSE(SkarrowUI::Alive(last->priceIcon));
    // At the last level there is nothing more to buy, so icon and button are removed and the row
    // must not use them in later refreshes.
    EXPECT_FALSE(SkarrowUI::Alive(last->buyButton));
    const Vector3f at =
        VexelEngine_Transform_get_localPosition(SkarrowUI::TransformOf(last->maximumBadge), nullptr);
    EXPECT_FLOAT_EQ(at.x, 101.0f);
    EXPECT_FLOAT_EQ(at.y, 28.0f);
    EXPECT_EQ(reinterpret_cast<Skarrow_UIBasicSprite_t*>(last->maximumBadge)->centerType, 1);
    Transform* rowTransform = GameObjectOf(reinterpret_cast<QorvObject*>(last))->GetTransform();
    EXPECT_EQ(ChildrenNamed(rowTransform, "MaximumBadge"), 1);
    // A second refresh at the maximum must recognise the badge that is already there; the count is
    // taken after a frame and has to stay at 1.
    Skarrow_ShopItemRow_Refresh(last, 6, 0, nullptr);
    RunFrames(1);
    EXPECT_EQ(ChildrenNamed(rowTransform, "MaximumBadge"), 1);
    // A row below its last level shows the next level's price and keeps its buy button.
    Row* open = RowOf(7);
    ASSERT_NE(open, nullptr);
    // The profile owns level 2 of type 7, so the price shown is that of level 3, while the
    // indicator counts the two owned levels.
    EXPECT_EQ(Label(open->priceLabel), std::to_string(Price(7, 3)));
    EXPECT_TRUE(SkarrowUI::Alive(open->buyButton));
    EXPECT_EQ(open->buyButton->purchaseType, 7);
    EXPECT_EQ(IndicatorSprites(open, "Owned"), 2);
}

TEST_F(ShopScreenTest, MissionSkipRowsShowTheGoalCountInItsSingularOrPluralText)
{
    // These targets are preconditions: a goal of 1 selects the singular text and a goal of 20 the
    // plural one. If the starter set changed, the label checks below would no longer cover both
    // forms.
    ASSERT_EQ(Status(0).Target, 1);
    ASSERT_EQ(Status(1).Target, 20);
    BuildShop();
    // The label consists of the chosen form, the goal and the slot number, so slot 0 with goal 1
    // reads "one 1 0" and slot 1 with goal 20 reads "many 20 1".
    EXPECT_EQ(Label(RowOf(11)->countLabel), "one 1 0");
    EXPECT_EQ(Label(RowOf(12)->countLabel), "many 20 1");
    EXPECT_EQ(Label(RowOf(13)->countLabel), "many " + std::to_string(Status(2).Target) + " 2");
    EXPECT_EQ(Label(RowOf(11)->priceLabel), std::to_string(Price(11, 0)));
}

TEST_F(ShopScreenTest, ConsumableRowsShowTheirCountsAndFollowOnlyTheirOwnType)
{
    Skarrow_PlayerProfile_AddConsumables(m_Profile, 1, 3, nullptr);
    const int32_t owned = Skarrow_PlayerProfile_GetConsumableCount(m_Profile, 1, nullptr);
    const std::string ownedText = "Owned: " + std::to_string(owned);
    BuildShop();
    Row* magnet = RowOf(1);
    ASSERT_NE(magnet, nullptr);
    EXPECT_EQ(Label(magnet->countLabel), ownedText);
    EXPECT_EQ(SkarrowUI::GameObjectOf(magnet->rowCollider), SkarrowUI::GameObjectOf(magnet));
    EXPECT_EQ(Label(magnet->priceLabel), std::to_string(Price(1, 0)));
    // A notification for type 3 must not reach the row of type 1. The count of 99 would show in
    // the label if the row took it.
    Skarrow_ShopItemRow_Refresh(magnet, 3, 99, nullptr);
    EXPECT_EQ(Label(magnet->countLabel), ownedText);
    // The profile's change reaches the row, whose colliders move to depth 15 with every refresh
    // (the widget collider the list adds after the set-up is at depth 0).
    EXPECT_FLOAT_EQ(VexelEngine_BoxCollider_get_center(magnet->rowCollider, nullptr).z, 0.0f);
    Skarrow_PlayerProfile_AddConsumables(m_Profile, 1, 2, nullptr);
    EXPECT_EQ(Label(magnet->countLabel), "Owned: " + std::to_string(owned + 2));
    EXPECT_FLOAT_EQ(VexelEngine_BoxCollider_get_center(magnet->rowCollider, nullptr).z, 15.0f);
    // The pending-reward item keeps its badge's extra object and shows its own kind.
    Row* box = RowOf(4);
    ASSERT_NE(box, nullptr);
    // The row of type 4 shows a fixed text in place of an owned count.
    EXPECT_EQ(Label(box->countLabel), "Opens at once");
    EXPECT_EQ(box->priceBadge->kind, 4);
    EXPECT_TRUE(SkarrowUI::Alive(box->priceBadge->extraObject));
    EXPECT_EQ(magnet->priceBadge->extraObject, nullptr);
    // A row that keeps its colliders' depth leaves them.
    Skarrow_ShopItemRow_set_KeepColliderDepth(magnet, 1, nullptr);
    Vector3f centre(0, 0, 3);
    VexelEngine_BoxCollider_set_center(magnet->rowCollider, centre, nullptr);
    Skarrow_ShopItemRow_Refresh(magnet, 1, 5, nullptr);
    EXPECT_FLOAT_EQ(VexelEngine_BoxCollider_get_center(magnet->rowCollider, nullptr).z, 3.0f);
}

TEST_F(ShopScreenTest, AMissionSkipPurchaseSendsOneEventAndSkipsItsSlotWithoutTouchingLabels)
{
    BuildShop();
    Row* skip = RowOf(11);
    ASSERT_NE(skip, nullptr);
    const std::string count = Label(skip->countLabel), price = Label(skip->priceLabel);
    // Called for its side effect: events logged so far are taken out, so that the count below
    // covers the purchase alone.
    Events();
    // The row's handler is called directly, without the button, so this covers what follows a
    // purchase and not the payment.
    Skarrow_ShopItemRow_OnPurchased(skip, 11, nullptr);
    const std::vector<std::string> events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].find("ShopMissionSkipped"), std::string::npos) << events[0];
    // The event text holds the set number plus one, followed by "_skip".
    EXPECT_NE(events[0].find(std::to_string(SkarrowShopScene::kMissionSet + 1) + "_skip"), std::string::npos)
        << events[0];
    EXPECT_TRUE(Status(0).Completed);
    EXPECT_FALSE(Status(1).Completed);
    // The labels are read before a frame runs, while the row of the completed slot can still be
    // looked at.
    EXPECT_EQ(Label(skip->countLabel), count);
    EXPECT_EQ(Label(skip->priceLabel), price);
}

// --- purchases ---------------------------------------------------------------------------------------

TEST_F(ShopScreenTest, TheBuyButtonBuysTheNextUpgradeLevelIntoTheSavedProfile)
{
    Skarrow_PlayerProfile_set_Coins(m_Profile, 10000, nullptr);
    BuildShop();
    Row* row = RowOf(8);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(IndicatorSprites(row, "Owned"), 0);
    Events();
    Skarrow_ShopPurchaseButton_OnClick(row->buyButton, nullptr);
    RunFrames(1);
    // The price is that of level 1, the level just bought, and it is taken exactly once.
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr), 10000 - Price(8, 1));
    EXPECT_EQ(Skarrow_PlayerProfile_GetUpgradeLevel(m_Profile, 8, nullptr), 1);
    EXPECT_EQ(IndicatorSprites(row, "Owned"), 1);
    EXPECT_EQ(Label(row->priceLabel), std::to_string(Price(8, 2)));
    EXPECT_FALSE(row->buyButton->busy);
    // The purchase may log other events as well, so it is enough that one of them names the
    // upgrade.
    bool upgraded = false;
    for (const std::string& event : Events())
        upgraded = upgraded || event.find("ShopMultiplierUpgraded") != std::string::npos;
    EXPECT_TRUE(upgraded);
    // Too few coins: nothing is bought and the button is free again.
    Skarrow_PlayerProfile_set_Coins(m_Profile, 10, nullptr);
    Skarrow_ShopPurchaseButton_OnClick(row->buyButton, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_GetUpgradeLevel(m_Profile, 8, nullptr), 1);
    // A refused purchase leaves the coins untouched, and the button has to be released on this
    // path too, or the player could not try again.
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr), 10);
    EXPECT_FALSE(row->buyButton->busy);
    // A busy button buys nothing.
    Skarrow_PlayerProfile_set_Coins(m_Profile, 10000, nullptr);
    // The coins are raised back to 10000 first, so the busy flag is the reason nothing is bought,
    // not the price.
    row->buyButton->busy = true;
    Skarrow_ShopPurchaseButton_OnClick(row->buyButton, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_GetUpgradeLevel(m_Profile, 8, nullptr), 1);
    // The level is in the profile file a new process reads.
    Skarrow_PlayerProfile_Save(m_Profile, nullptr);
    // Drops the state held in memory, so the profile must be fetched again and is read from the
    // file; the old pointer may not be used past this point.
    ForgetProcessState();
    m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    ASSERT_NE(m_Profile, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_GetUpgradeLevel(m_Profile, 8, nullptr), 1);
    // This is the amount set before the busy click, which confirms that the click took no coins.
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr), 10000);
}

// Show lets the screen's navigation bar colour itself for the top screen: with no highlighted pack
// and no offers both badges go out, whatever they showed before.
TEST_F(ShopScreenTest, ShowRefreshesTheNavigationBarsBadges)
{
    BuildShop();
    GameObject* bar = Make("NavigationBar");
    auto* navigation = AddScript<Skarrow_NavigationBar_t>(bar, GameClass("NavigationBar"));
    GameObject* offer = Make("OfferBadge", bar);
    GameObject* pack = Make("PackBadge", bar);
    navigation->offerBadge = M(offer);
    navigation->packBadge = M(pack);
    // The bar is attached after the shop was built, so Show has to read the field at the time of
    // the call.
    m_Shop->navBar = navigation;
    // Both badges start visible; otherwise the checks after Show would pass even if it did
    // nothing.
    ASSERT_TRUE(offer->IsActive() && pack->IsActive());
    Skarrow_ShopScreen_Show(m_Shop, nullptr);
    EXPECT_FALSE(offer->IsActive());
    EXPECT_FALSE(pack->IsActive());
}
} // namespace ShopScreenTesting
