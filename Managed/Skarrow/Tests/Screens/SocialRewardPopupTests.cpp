// The social reward popup (Managed/Skarrow/Screens/Social/SocialRewardPopup.decl) under a screen
// controller, built in code with the UI manager's model container: the layout by the claimed
// steps, closing at once with every step claimed, the grant of the open steps by the claim button
// and by a close of the controller while connected (once), and the slot models kept across shows;
// and the navigation bar's badges and colours for the top screen (NavigationBar.RefreshForTopScreen).
#include <gtest/gtest.h>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Managed/Skarrow/Tests/Screens/ProfileFilesScope.h"
#include "Managed/Skarrow/Tests/Screens/TextTableScope.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Skarrow/CharacterModelData.h"
#include "Skarrow/ColorPalette.h"
#include "Skarrow/NavigationBar.h"
#include "Skarrow/NoticeEntry.h"
#include "Skarrow/NoticeManager.h"
#include "Skarrow/NoticeTable.h"
#include "Skarrow/PlainTimedEvent.h"
#include "Skarrow/PlayerProfile.h"
#include "Managed/Skarrow/Tests/SignInGrants.h"
#include "Skarrow/RewardSlot.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/SocialRewardPanel.h"
#include "Skarrow/SocialRewardPopup.h"
#include "SkarrowTests/SocialConnectOwner.h"
#include "Skarrow/PopupRequest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/SocialSignInPrompt.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/UIAnchor.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIManager.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/GameObject.h"

namespace SocialRewardPopupTesting
{
using RewardPopup = Skarrow_SocialRewardPopup_t;
// One name serves as the prefab's object name, the tail of its resource path and the key the
// controller is asked for, so the three cannot drift apart.
constexpr char kPopupName[] = "SocialRewardPopup";

// Fixture that builds the popup's prefab by hand, registers it as a resource and lets the
// controller load and show it. The claim flags and the character reward switch outlive a test, so
// both are saved in SetUp and put back in TearDown.
class SocialRewardPopupTest : public SkarrowControllerScene::ControllerScene
{
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        m_ProfileFiles = std::make_unique<ProfileFilesScope>();
        // The table holds the texts that the label checks compare with, for example entry 1149 for
        // the title "Connect" and 1153 for the character text "A new outfit". Changing a text here
        // means changing the matching check.
        m_Texts = std::make_unique<TextTableScope>(
            GameClass("Strings"), "SocialRewardPopup",
            "The social reward popup's tests.\n[1149] Connect\n[1150] Connected\n[1151] Rewards wait\n"
            "[1152] Claim them\n[1153] A new outfit\n[1158] Log in\n[1159] Claim\n");
        // Read after the profile files scope is in place and before any test sets flags, so that
        // TearDown has the state from before the test.
        SaveClaims();
        auto* config = Skarrow_SocialSignInPrompt_Statics(GameClass("SocialSignInPrompt"));
        m_CharacterReward = config->ItemRewardEnabled;
        Skarrow_SocialManager_SetAgeRestricted(false, nullptr);
        GameObject* managerObject = Make("UIManager");
        m_Manager = AddScript<Skarrow_UIManager_t>(managerObject, GameClass("UIManager"));
        m_Container = Make("Models", managerObject);
        // A layer number of its own for the container, so that a slot model found on layer 9 must
        // have had its layer set by the popup's code and not by the prefab.
        m_Container->SetLayer(9);
        m_Manager->modelContainer = Managed<VexelEngine_GameObject_t>(m_Container);
        // The prefab has to be registered before the first Open, because the controller finds the
        // popup by its resource path.
        BuildPrefab();
        Step(0.02, 4);
        Switch(SkarrowScreenTexts::kMainScreenName);
        Step(0.02);
    }
    void TearDown() override
    {
        // Undone before the scene goes down, while the profile and the class statics can still be
        // reached. The profile files scope is released last, so that anything written during the
        // scene's teardown still falls inside it.
        RestoreClaims();
        Skarrow_SocialSignInPrompt_Statics(GameClass("SocialSignInPrompt"))->ItemRewardEnabled = m_CharacterReward;
        // SetConnected writes to the SocialManager instance, so the instance is discarded here and
        // a connected state does not reach the next test.
        Skarrow_SocialManager_Discard(nullptr);
        m_Texts.reset();
        ControllerScene::TearDown();
        m_ProfileFiles.reset();
    }
    void SaveClaims() { m_Claims = SkarrowSignInGrants::Read(); }
    void RestoreClaims() const { SkarrowSignInGrants::Restore(m_Claims); }
    // Sets all three claim flags at once. Claims() reads them back as three digits in the same
    // order, so SetClaims(true, true, false) reads as "110".
    static void SetClaims(bool step1, bool step2, bool step3)
    {
        SkarrowSignInGrants::Set(step1, step2, step3);
    }
    static std::string Claims() { return SkarrowSignInGrants::Text(SkarrowSignInGrants::Profile()); }
    static void SetCharacterReward(bool on)
    {
        Skarrow_SocialSignInPrompt_Statics(GameClass("SocialSignInPrompt"))->ItemRewardEnabled = on;
    }
    static void SetConnected(bool connected)
    {
        Skarrow_SocialManager_set_IsFacebookSessionOpen(Skarrow_SocialManager_get_Instance(nullptr), connected, nullptr);
    }
    // Makes a child object and puts one script on it. T and klass must name the same class: klass
    // is only a string, so the compiler cannot notice a mismatch.
    template <class T> T* Part(const char* name, GameObject* parent, const char* klass)
    {
        return AddScript<T>(Make(name, parent), GameClass(klass));
    }
    // Builds a managed array of two widgets. Both objects are called "Glow", so they are told
    // apart by their array index and not by name.
    QorvArray* Glows(GameObject* parent)
    {
        QorvArray* glows = qorv::codegen::NewArray(GameClass("UIWidget"), 2);
        for (int32_t i = 0; i < 2; ++i)
            qorv::codegen::ArrayElement<Skarrow_UIWidget_t*>(glows, i) =
                Part<Skarrow_UIWidget_t>("Glow", parent, "UIWidget");
        return glows;
    }
    // Sets by hand each reference the popup's tests need, then switches the prefab off and
    // registers it. A new field that the popup reads on show needs its object here too.
    void BuildPrefab()
    {
        GameObject* prefab = Make(kPopupName);
        auto* popup = AddScript<RewardPopup>(prefab, GameClass("SocialRewardPopup"));
        popup->titleLabel = Part<Skarrow_UILabel_t>("Title", prefab, "UILabel");
        popup->subtitleLabel = Part<Skarrow_UILabel_t>("Subtitle", prefab, "UILabel");
        popup->window = Part<Skarrow_UIWidget_t>("Window", prefab, "UIWidget");
        popup->innerWindow = Part<Skarrow_UIWidget_t>("InnerWindow", prefab, "UIWidget");
        popup->connectObjectA = Managed<VexelEngine_GameObject_t>(Make("ConnectA", prefab));
        popup->connectObjectB = Managed<VexelEngine_GameObject_t>(Make("ConnectB", prefab));
        popup->connectLabel = Part<Skarrow_UILabel_t>("ConnectLabel", prefab, "UILabel");
        popup->claimObject = Managed<VexelEngine_GameObject_t>(Make("Claim", prefab));
        popup->claimLabel = Part<Skarrow_UILabel_t>("ClaimLabel", prefab, "UILabel");
        popup->extraObject = Managed<VexelEngine_GameObject_t>(Make("Extra", prefab));
        // The model prefabs hang under a separate inactive root outside the popup's prefab. They
        // are therefore not active in the scene, and a clone of the popup keeps pointing at them
        // without cloning them along.
        GameObject* models = Make("ModelPrefabs");
        models->Deactivate(0);
        for (int32_t i = 0; i < 4; ++i)
        {
            // The slots are filled, not made: the slots array and its four entries must already
            // exist once the popup's script has been added.
            auto* slot = qorv::codegen::ArrayElement<Skarrow_RewardSlot_t*>(popup->slots, i);
            GameObject* root = Make(("Slot" + std::to_string(i)).c_str(), prefab);
            slot->root = AddScript<Skarrow_UIAnchor_t>(root, GameClass("UIAnchor"));
            slot->frame = Part<Skarrow_UIWidget_t>("Frame", root, "UIWidget");
            slot->innerFrame = Part<Skarrow_UIWidget_t>("Inner", root, "UIWidget");
            slot->glowWidgets = Glows(root);
            slot->amountLabel = Part<Skarrow_UILabel_t>("Amount", root, "UILabel");
            slot->toggleObject = Managed<VexelEngine_GameObject_t>(Make("Toggle", root));
            slot->modelPrefab = Managed<VexelEngine_GameObject_t>(Make(("Model" + std::to_string(i)).c_str(), models));
        }
        GameObject* character = Make("Character", prefab);
        popup->characterRoot = AddScript<Skarrow_UIAnchor_t>(character, GameClass("UIAnchor"));
        popup->characterFrame = Part<Skarrow_UIWidget_t>("Frame", character, "UIWidget");
        popup->characterInnerFrame = Part<Skarrow_UIWidget_t>("Inner", character, "UIWidget");
        popup->characterGlowWidgets = Glows(character);
        popup->characterNameLabel = Part<Skarrow_UILabel_t>("Name", character, "UILabel");
        popup->characterTextLabel = Part<Skarrow_UILabel_t>("Text", character, "UILabel");
        popup->stepIndicator1 = Managed<VexelEngine_GameObject_t>(Make("Step1", prefab));
        popup->stepIndicator2 = Managed<VexelEngine_GameObject_t>(Make("Step2", prefab));
        popup->stepIndicator3 = Managed<VexelEngine_GameObject_t>(Make("Step3", prefab));
        // Switched off only after the whole tree is built, so the registered prefab is not itself
        // a visible popup in the scene.
        prefab->SetActive(false);
        // The resource key is the popup prefix plus the name, all in lower case.
        std::string path = std::string(SkarrowScreenTexts::kPopupPrefix) + kPopupName;
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values other than EOF, which a plain char can hold.
        for (char& c : path)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        GetResourceManager().AddResource(path.c_str(), PPtr<Object>(prefab));
    }
    // Pushes the popup and lets the controller show it; the popup after its Show.
    RewardPopup* Open()
    {
        Skarrow_ScreenController_PushPopup(m_Controller, Text(kPopupName), nullptr);
        Step(0.02);
        // The popup is looked up by name in the controller, not in the queue, so a popup that
        // closed itself during its show is still returned. A non-null result therefore does not
        // mean that it is open; IsOpen tells that.
        return reinterpret_cast<RewardPopup*>(Skarrow_ScreenController_GetScreen(m_Controller, Text(kPopupName), nullptr));
    }
    // Asks the controller's queue, which is separate from the popup's own isVisible flag; the
    // tests of the open and closed states check both.
    bool IsOpen() const { return Skarrow_ScreenController_IsPopupQueued(m_Controller, Text(kPopupName), nullptr); }
    static Skarrow_RewardSlot_t* SlotAt(RewardPopup* popup, int32_t i)
    {
        return qorv::codegen::ArrayElement<Skarrow_RewardSlot_t*>(popup->slots, i);
    }
    static bool RootShown(Skarrow_RewardSlot_t* slot) { return Active(slot->root); }
    // Tests the object's own active flag and not that of its parents, so a part under an inactive
    // parent still counts as shown. A null object gives false, as the activeSelf call is reached
    // only for a live one.
    static bool Shown(VexelEngine_GameObject_t* object)
    {
        return SkarrowUI::Alive(object) && VexelEngine_GameObject_get_activeSelf_Wrapper(object, nullptr);
    }
    static Skarrow_PlayerProfile_t* Profile() { return Skarrow_PlayerProfile_get_Instance(nullptr); }
    // The four balances a grant can change: itemA is the count of item 1 and itemB the count of
    // item 3.
    struct Balances
    {
        int32_t coins, keys, itemA, itemB;
    };
    static Balances Read()
    {
        Skarrow_PlayerProfile_t* p = Profile();
        return {Skarrow_PlayerProfile_get_Coins(p, nullptr), Skarrow_PlayerProfile_get_Keys(p, nullptr),
                Skarrow_PlayerProfile_GetItemCount(p, 1, nullptr), Skarrow_PlayerProfile_GetItemCount(p, 3, nullptr)};
    }
    // Gives the change since the earlier reading as "coins,keys,itemA,itemB". With 100 coins
    // before and 5100 now, and the others unchanged, it is "5000,0,0,0". Comparing differences
    // keeps the tests independent of the profile's starting balances.
    static std::string Gained(const Balances& before)
    {
        const Balances now = Read();
        return std::to_string(now.coins - before.coins) + "," + std::to_string(now.keys - before.keys) + "," +
               std::to_string(now.itemA - before.itemA) + "," + std::to_string(now.itemB - before.itemB);
    }
    // Counts direct children of the container, inactive ones included. A hidden model still
    // counts, so an unchanged number after a second show proves that no further copy was made.
    int32_t ModelCount() const { return m_Container->GetTransform()->GetChildrenCount(); }

    std::unique_ptr<ProfileFilesScope> m_ProfileFiles;
    std::unique_ptr<TextTableScope> m_Texts;
    Skarrow_UIManager_t* m_Manager = nullptr;
    GameObject* m_Container = nullptr;
    SkarrowSignInGrants::Flags m_Claims;
    bool m_CharacterReward = false;
};

// Without the character reward only step 1 decides: unclaimed gives layout 1, claimed gives 2,
// whatever steps 2 and 3 say. With it, an unclaimed step 1 gives 3 even with the later steps
// claimed; then each step claimed in order moves on through 4 and 5 to 0, which means nothing is
// left to show.
TEST_F(SocialRewardPopupTest, ChoosesTheLayoutByTheClaimedSteps)
{
    struct Case
    {
        bool character, step1, step2, step3;
        int32_t layout;
    } cases[] = {{false, false, false, false, 1}, {false, true, false, false, 2}, {false, true, true, false, 2},
                 {false, true, true, true, 2},    {false, false, true, true, 1},  {true, false, true, true, 3},
                 {true, true, false, false, 4},   {true, true, true, false, 5},   {true, true, true, true, 0}};
    for (const Case& c : cases)
    {
        // Names the failing case by its four inputs, for example "1110" for the case that expects
        // layout 5.
        SCOPED_TRACE(std::to_string(c.character) + std::to_string(c.step1) + std::to_string(c.step2) +
                     std::to_string(c.step3));
        EXPECT_EQ(Skarrow_SocialRewardPopup_ChooseLayout(c.character, c.step1, c.step2, c.step3, nullptr), c.layout);
    }
}

// Layout 2 has no state for "all done": with steps 1 and 2 claimed there is nothing left to grant,
// yet the popup must stay open because the character reward is off.
TEST_F(SocialRewardPopupTest, WithoutTheCharacterRewardLayoutBStaysOpenWithBothStepsClaimed)
{
    SetCharacterReward(false);
    SetClaims(true, true, false);
    RewardPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->layout, 2);
    EXPECT_TRUE(IsOpen());
    EXPECT_TRUE(popup->isVisible);
    EXPECT_EQ(Skarrow_UIWidget_get_height(popup->window, nullptr), 287);
    EXPECT_EQ(Skarrow_UIWidget_get_height(popup->innerWindow, nullptr), 276);
    // Layout 2 uses the first three slots. The fourth slot and the character's root must be off,
    // or parts of another layout would show through.
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(RootShown(SlotAt(popup, i))) << i;
    EXPECT_FALSE(RootShown(SlotAt(popup, 3)));
    EXPECT_FALSE(Active(popup->characterRoot));
    // Slot 0 is the slot of reward index 1 (keys): 88 x 103 at (-96, 58); its glows 51 x 44.
    Skarrow_RewardSlot_t* keys = SlotAt(popup, 0);
    EXPECT_EQ(Skarrow_UIWidget_get_width(keys->frame, nullptr), 88);
    EXPECT_EQ(Skarrow_UIWidget_get_height(keys->innerFrame, nullptr), 103);
    auto* glow = qorv::codegen::ArrayElement<Skarrow_UIWidget_t*>(keys->glowWidgets, 0);
    EXPECT_EQ(Skarrow_UIWidget_get_width(glow, nullptr), 51);
    EXPECT_EQ(Skarrow_UIWidget_get_height(glow, nullptr), 44);
    EXPECT_FLOAT_EQ(keys->root->pixelOffset.x, -96.0f);
    EXPECT_FLOAT_EQ(keys->root->pixelOffset.y, 58.0f);
    // The same ten keys that the grant tests find added to the profile.
    EXPECT_EQ(LabelText(keys->amountLabel), "x10");
    // Not connected: the log-in shows, the claim does not.
    EXPECT_EQ(LabelText(popup->titleLabel), "Connect");
    EXPECT_TRUE(Shown(popup->connectObjectA));
    EXPECT_FALSE(Shown(popup->claimObject));
    // Further frames make sure that the popup does not close itself a little later, after a
    // correct first frame.
    Step(0.02, 3);
    EXPECT_TRUE(IsOpen());
}

// Layout 0 closes the popup from within its own show. Open still returns it, because the
// controller keeps the screen, but it is neither queued nor visible.
TEST_F(SocialRewardPopupTest, WithTheCharacterRewardAndEveryStepClaimedShowClosesAtOnce)
{
    SetCharacterReward(true);
    SetClaims(true, true, true);
    RewardPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->layout, 0);
    EXPECT_FALSE(IsOpen());
    EXPECT_FALSE(popup->isVisible);
}

TEST_F(SocialRewardPopupTest, AControllerCloseWhileConnectedGrantsTheOpenStepsOnce)
{
    SetCharacterReward(false);
    SetClaims(false, false, false);
    // Set before the show, since the title and the claim button are chosen from the connection at
    // that time.
    SetConnected(true);
    const Balances before = Read();
    RewardPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(Shown(popup->claimObject));
    EXPECT_EQ(LabelText(popup->titleLabel), "Connected");
    // Showing the popup must not grant anything by itself; the whole gain below comes from the
    // close.
    EXPECT_EQ(Gained(before), "0,0,0,0");
    Skarrow_ScreenController_ClosePopup(m_Controller, Text(kPopupName), nullptr);
    // Step 1 is worth 5000 coins; step 2 is worth 10 keys, 25 of item 1 and 5 of item 3. Step 3
    // stays unclaimed, so the flags become "110".
    EXPECT_EQ(Gained(before), "5000,10,25,5");
    EXPECT_EQ(Claims(), "110");
    // A second close grants nothing.
    Skarrow_ScreenController_ClosePopup(m_Controller, Text(kPopupName), nullptr);
    // With the flags at "110" the popup opens again in layout 2 and stays open, so the next close
    // runs on a popup that is really showing. The unchanged gain then comes from the claim flags
    // and not from a close that did nothing.
    RewardPopup* again = Open();
    ASSERT_EQ(again, popup);
    Skarrow_ScreenController_ClosePopup(m_Controller, Text(kPopupName), nullptr);
    EXPECT_EQ(Gained(before), "5000,10,25,5");
}

// The counterpart of the test above: the same close without a connection must leave both the
// balances and the flags alone, so that the rewards can still be claimed later.
TEST_F(SocialRewardPopupTest, AControllerCloseWhileNotConnectedGrantsNothing)
{
    SetCharacterReward(false);
    SetClaims(false, false, false);
    SetConnected(false);
    const Balances before = Read();
    ASSERT_NE(Open(), nullptr);
    Skarrow_ScreenController_ClosePopup(m_Controller, Text(kPopupName), nullptr);
    EXPECT_EQ(Gained(before), "0,0,0,0");
    EXPECT_EQ(Claims(), "000");
}

// The button both grants and closes, and a close while connected grants too. The exact amounts
// show that the two paths together pay once: 5000 coins, not 10000. No Step follows the call, so
// the close and the save must be done when it returns.
TEST_F(SocialRewardPopupTest, TheClaimButtonGrantsClosesAndSaves)
{
    SetCharacterReward(false);
    SetClaims(false, false, false);
    SetConnected(true);
    const Balances before = Read();
    RewardPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    Skarrow_SocialRewardPopup_OnClaim(popup, nullptr);
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(Gained(before), "5000,10,25,5");
    EXPECT_EQ(Claims(), "110");
    EXPECT_FALSE(Skarrow_PlayerProfile_get_IsDirty(Profile(), nullptr));
}

// The grant takes no popup and works on the current profile. With step 1 already claimed the 5000
// coins are left out and only step 2 is paid; the second call finds "110" and adds nothing.
TEST_F(SocialRewardPopupTest, GrantWithStepOneClaimedAddsKeysAndBothConsumablesOnly)
{
    SetCharacterReward(false);
    SetClaims(true, false, false);
    const Balances before = Read();
    Skarrow_SocialRewardPopup_GrantOpenRewards(nullptr);
    EXPECT_EQ(Gained(before), "0,10,25,5");
    EXPECT_EQ(Claims(), "110");
    Skarrow_SocialRewardPopup_GrantOpenRewards(nullptr);
    EXPECT_EQ(Gained(before), "0,10,25,5");
}

// The player stops right after a claim, with no further save: the next start's profile, read from
// the file, has every grant the claim made and the claim flags, so that a further grant on that
// start gives nothing again.
TEST_F(SocialRewardPopupTest, AfterAClaimTheNextStartFindsTheGrantsWithoutAFurtherSave)
{
    SetCharacterReward(false);
    SetClaims(false, false, false);
    Skarrow_PlayerProfile_t* profile = Profile();
    // Saving first gives a profile with no pending changes, so the save counted below can only be
    // the grant's own.
    Skarrow_PlayerProfile_Save(profile, nullptr);
    const int32_t saves = Skarrow_PlayerProfile_get_Saves(profile, nullptr);
    const Balances before = Read();
    Skarrow_SocialRewardPopup_GrantOpenRewards(nullptr);
    EXPECT_EQ(Claims(), "110");
    // Exactly one save for the whole grant: the balances and the flags go to the file together, so
    // it never holds one without the other.
    EXPECT_EQ(Skarrow_PlayerProfile_get_Saves(profile, nullptr), saves + 1);
    EXPECT_FALSE(Skarrow_PlayerProfile_get_IsDirty(profile, nullptr));
    // A second profile object built from the file stands for the next start. IsLoaded is asserted
    // first, because the comparisons below mean nothing for a profile that did not come from the
    // file.
    auto* next = qorv::codegen::New<Skarrow_PlayerProfile_t>(GameClass("PlayerProfile"));
    Skarrow_PlayerProfile_ctor(next, nullptr);
    ASSERT_TRUE(Skarrow_PlayerProfile_get_IsLoaded(next, nullptr));
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(next, nullptr) - before.coins, 5000);
    EXPECT_EQ(Skarrow_PlayerProfile_get_Keys(next, nullptr) - before.keys, 10);
    EXPECT_EQ(Skarrow_PlayerProfile_GetItemCount(next, 1, nullptr) - before.itemA, 25);
    EXPECT_EQ(Skarrow_PlayerProfile_GetItemCount(next, 3, nullptr) - before.itemB, 5);
    EXPECT_EQ(SkarrowSignInGrants::Text(next), "110") << "the claim flags are saved with the grants";
    // GrantOpenRewards works on the static instance, so the loaded profile has to take its place
    // for the second grant.
    auto* statics = Skarrow_PlayerProfile_Statics(GameClass("PlayerProfile"));
    statics->instance = next;
    const int32_t nextCoins = Skarrow_PlayerProfile_get_Coins(next, nullptr);
    const int32_t nextKeys = Skarrow_PlayerProfile_get_Keys(next, nullptr);
    Skarrow_SocialRewardPopup_GrantOpenRewards(nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(next, nullptr), nextCoins);
    EXPECT_EQ(Skarrow_PlayerProfile_get_Keys(next, nullptr), nextKeys);
    // The save counter belongs to each profile object, so it is still 0 here unless the second
    // grant saved.
    EXPECT_EQ(Skarrow_PlayerProfile_get_Saves(next, nullptr), 0) << "nothing changed";
    // The first profile must be put back, as TearDown restores the claims afterwards. The checks
    // since the swap are EXPECTs, which do not leave the test, so a failure among them cannot skip
    // this line.
    statics->instance = profile;
}

// Layout 1 uses all four slots, so the first show makes four models under the container, each on
// the container's layer.
TEST_F(SocialRewardPopupTest, SlotModelsAreMadeOnceAndFollowThePopup)
{
    SetCharacterReward(false);
    SetClaims(false, false, false);
    RewardPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->layout, 1);
    ASSERT_EQ(ModelCount(), 4);
    for (int32_t i = 0; i < 4; ++i)
    {
        VexelEngine_GameObject_t* model = SlotAt(popup, i)->model;
        ASSERT_NE(model, nullptr);
        EXPECT_TRUE(VexelEngine_GameObject_get_activeSelf_Wrapper(model, nullptr));
        EXPECT_EQ(VexelEngine_GameObject_get_layer_Wrapper(model, nullptr), 9);
    }
    // Closing only switches the models off. They stay in their slots and under the container,
    // which is why the next show finds four and not eight.
    Skarrow_ScreenController_ClosePopup(m_Controller, Text(kPopupName), nullptr);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_FALSE(VexelEngine_GameObject_get_activeSelf_Wrapper(SlotAt(popup, i)->model, nullptr));
    ASSERT_EQ(Open(), popup);
    EXPECT_EQ(ModelCount(), 4);
    EXPECT_TRUE(VexelEngine_GameObject_get_activeSelf_Wrapper(SlotAt(popup, 0)->model, nullptr));
}

// The first show runs with no resource registered for the character: the layout must still come
// up, with the model pointer left null.
TEST_F(SocialRewardPopupTest, TheCharacterLayoutsLoadTheRewardCharacterOnceOrLeaveTheSlotEmpty)
{
    SetCharacterReward(true);
    SetClaims(true, true, false);
    // Without a model of the reward character the slot stays empty.
    RewardPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->layout, 5);
    EXPECT_TRUE(Active(popup->characterRoot));
    EXPECT_EQ(popup->characterModel, nullptr);
    EXPECT_FALSE(Shown(popup->extraObject));
    EXPECT_TRUE(Shown(popup->stepIndicator3));
    EXPECT_EQ(LabelText(popup->characterTextLabel), "A new outfit");
    Skarrow_ScreenController_ClosePopup(m_Controller, Text(kPopupName), nullptr);
    // With one it comes under the model container on layer 31, once, and follows the popup.
    GameObject* model = Make("RewardCharacter");
    AddScript<Skarrow_CharacterModelData_t>(model, GameClass("CharacterModelData"));
    // Registered in the off state, so a shown model later proves that the popup switched it on.
    model->SetActive(false);
    // Registered only after the first show has failed to find it, so the second show has to look
    // again and not remember the miss.
    GetResourceManager().AddResource("charactermodels/36", PPtr<Object>(model));
    ASSERT_EQ(Open(), popup);
    VexelEngine_GameObject_t* loaded = popup->characterModel;
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(Shown(loaded));
    EXPECT_EQ(VexelEngine_GameObject_get_layer_Wrapper(loaded, nullptr), 31);
    // The character is the container's only child: layout 5 makes no slot models.
    EXPECT_EQ(ModelCount(), 1);
    Skarrow_ScreenController_ClosePopup(m_Controller, Text(kPopupName), nullptr);
    EXPECT_FALSE(Shown(loaded));
    ASSERT_EQ(Open(), popup);
    // The same pointer as before the close shows that the model was kept and not loaded a second
    // time.
    EXPECT_EQ(popup->characterModel, loaded);
    EXPECT_TRUE(Shown(loaded));
    EXPECT_EQ(ModelCount(), 1);
}

// --- The reward panel ----------------------------------------------------------------------------------

class SocialRewardPanelTest : public SocialRewardPopupTest
{
protected:
    // Returns the panel on an inactive object, so that its start does not run before the
    // references are set; the test activates the object when its own state is ready. The object
    // comes back through the pointer argument, which must not be null.
    Skarrow_SocialRewardPanel_t* MakePanel(GameObject** object)
    {
        GameObject* go = Make("SocialRewardPanel", m_Root);
        go->SetActive(false);
        auto* panel = AddScript<Skarrow_SocialRewardPanel_t>(go, GameClass("SocialRewardPanel"));
        GameObject* owner = Make("Owner", m_Root);
        m_Owner = AddScript<SkarrowTests_SocialConnectOwner_t>(owner, TestClass("SocialConnectOwner"));
        panel->owner = Managed<VexelEngine_GameObject_t>(owner);
        m_On = Make("ButtonOn", go);
        m_Off = Make("ButtonOff", go);
        // ButtonOn begins switched off, the reverse of what the tests expect after the start, so
        // finding it on proves that the panel set it.
        m_On->SetActive(false);
        panel->buttonOn = Managed<VexelEngine_GameObject_t>(m_On);
        panel->buttonOff = Managed<VexelEngine_GameObject_t>(m_Off);
        panel->rewardAnchor = AddScript<Skarrow_UIAnchor_t>(Make("Rewards", go), GameClass("UIAnchor"));
        panel->titleLabel = Part<Skarrow_UILabel_t>("Title", go, "UILabel");
        panel->reward0 = Part<Skarrow_UILabel_t>("Reward0", go, "UILabel");
        panel->reward1 = Part<Skarrow_UILabel_t>("Reward1", go, "UILabel");
        *object = go;
        return panel;
    }
    // Set by MakePanel and null until then.
    SkarrowTests_SocialConnectOwner_t* m_Owner = nullptr;
    GameObject* m_On = nullptr;
    GameObject* m_Off = nullptr;
};

TEST_F(SocialRewardPanelTest, WithEveryRewardClaimedThePanelIsDestroyedAtStartWithoutAButton)
{
    SetCharacterReward(true);
    SetClaims(true, true, true);
    GameObject* go = nullptr;
    MakePanel(&go);
    // The id is taken while the object is alive. After the steps go may point at freed memory, so
    // the check looks the id up and does not touch the pointer.
    const int32_t id = go->GetInstanceID();
    go->SetActive(true);
    Step(0.02, 2);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
}

TEST_F(SocialRewardPanelTest, StartFillsTheAmountsAndAnAgeGateRefusalLeavesTheButtonOffAndReportsNothing)
{
    SetCharacterReward(false);
    SetClaims(false, false, false);
    m_Controller->requestPopupShowing = true;
    GameObject* go = nullptr;
    Skarrow_SocialRewardPanel_t* panel = MakePanel(&go);
    go->SetActive(true);
    Step(0.02, 2);
    // Checked before the age restriction is set: the button is on at first, so its being off later
    // is the result of the click.
    EXPECT_TRUE(m_On->IsActive());
    EXPECT_FALSE(m_Off->IsActive());
    EXPECT_EQ(LabelText(panel->reward0), "5000");
    EXPECT_EQ(LabelText(panel->reward1), "25");
    Skarrow_SocialManager_SetAgeRestricted(true, nullptr);
    Skarrow_SocialRewardPanel_OnClick(panel, nullptr);
    Step(0.02);
    EXPECT_FALSE(m_On->IsActive());
    EXPECT_TRUE(m_Off->IsActive());
    // The click reaches the owner once, but no connection is reported as started.
    EXPECT_EQ(m_Owner->connects, 1);
    EXPECT_EQ(m_Owner->started, 0);
    // No request list and an empty one both mean that the refusal asked for no popup.
    auto* queue = Skarrow_ScreenController_get_Requests(m_Controller, nullptr);
    EXPECT_TRUE(queue == nullptr ||
                (qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_PopupRequest_t,
                                       Skarrow_PopupRequest_t*>::Count(queue) == 0));
    EXPECT_FALSE(IsOpen());
    Skarrow_SocialManager_SetAgeRestricted(false, nullptr);
}

// --- The navigation bar --------------------------------------------------------------------------------

class NavigationBarRefreshTest : public SkarrowControllerScene::ControllerScene
{
protected:
    // Registers the three further screens that the cases switch to and builds a bar with two
    // badges and one widget in each colour group. The notice and event managers are reset here and
    // again in TearDown, so that a notice or event from another test cannot change a badge.
    void SetUp() override
    {
        ControllerScene::SetUp();
        for (const char* name : {"OffersScreen", "CurrencyShopScreen", "ShopScreen"})
            AddPrefab(SkarrowScreenTexts::kScreenPrefix, name);
        Step(0.02, 4);
        Skarrow_NoticeManager_Reset(nullptr);
        Skarrow_TimedEventManager_Discard(nullptr);
        GameObject* go = Make("NavigationBar", m_Root);
        m_Bar = AddScript<Skarrow_NavigationBar_t>(go, GameClass("NavigationBar"));
        m_Offer = Make("OfferBadge", go);
        m_Pack = Make("PackBadge", go);
        m_Bar->offerBadge = Managed<VexelEngine_GameObject_t>(m_Offer);
        m_Bar->packBadge = Managed<VexelEngine_GameObject_t>(m_Pack);
        m_Bar->primaryWidgets = qorv::codegen::NewArray(GameClass("UIWidget"), 1);
        m_Bar->secondaryWidgets = qorv::codegen::NewArray(GameClass("UIWidget"), 1);
        m_Primary = AddScript<Skarrow_UIWidget_t>(Make("Primary", go), GameClass("UIWidget"));
        m_Secondary = AddScript<Skarrow_UIWidget_t>(Make("Secondary", go), GameClass("UIWidget"));
        qorv::codegen::ArrayElement<Skarrow_UIWidget_t*>(m_Bar->primaryWidgets, 0) = m_Primary;
        qorv::codegen::ArrayElement<Skarrow_UIWidget_t*>(m_Bar->secondaryWidgets, 0) = m_Secondary;
    }
    void TearDown() override
    {
        Skarrow_NoticeManager_Reset(nullptr);
        Skarrow_TimedEventManager_Discard(nullptr);
        ControllerScene::TearDown();
    }
    // Sets the offers switch and adds a pack notice with the given flag. The badge test calls this
    // twice with the same notice values, and its final "0,0" needs the flag of the second record
    // to win.
    static void SetNotices(bool offers, bool pack)
    {
        Skarrow_NoticeManager_Create(nullptr)->offersEnabled = offers;
        auto* record = qorv::codegen::New<Skarrow_NoticeEntry_t>(GameClass("NoticeEntry"));
        Skarrow_NoticeEntry_ctor_String_Int32_Int32(record, qorv::codegen::NewString("Pack"), 5, 1, nullptr);
        record->kind = 1;
        record->flagged = pack;
        Skarrow_NoticeTable_Add(record, nullptr);
    }
    // Kind 0 clears the running event; any other kind creates a plain event of that kind and makes
    // it current.
    static void RunEvent(int32_t kind)
    {
        Skarrow_TimedEventManager_set_CurrentEvent(
            Skarrow_TimedEventManager_get_Instance(nullptr),
            kind == 0 ? nullptr : reinterpret_cast<QorvObject*>(Skarrow_PlainTimedEvent_Create(kind, 1, nullptr)),
            nullptr);
    }
    // "offer,pack" as 0 and 1 after a refresh on the screen.
    std::string Badges(const char* screen)
    {
        // The step after the switch lets the screen become the top one before the refresh reads
        // it.
        Switch(screen);
        Step(0.02);
        Skarrow_NavigationBar_RefreshForTopScreen(m_Bar, nullptr);
        return std::string(m_Offer->IsActive() ? "1" : "0") + "," + (m_Pack->IsActive() ? "1" : "0");
    }
    // Palette colours are bytes and widget colours floats, so each byte is divided by 255 first;
    // 51 becomes 0.2. The tolerance of 1e-6 covers rounding only, as neighbouring byte values lie
    // about 0.0039 apart. Alpha is not compared.
    static bool Coloured(Skarrow_UIWidget_t* widget, int32_t palette)
    {
        const ColorRGBAf c = Skarrow_UIWidget_get_color(widget, nullptr);
        const ColorRGBA32 p = Skarrow_ColorPalette_Get(palette, nullptr);
        return std::abs(c.r - p.r / 255.0f) < 1e-6f && std::abs(c.g - p.g / 255.0f) < 1e-6f &&
               std::abs(c.b - p.b / 255.0f) < 1e-6f;
    }

    Skarrow_NavigationBar_t* m_Bar = nullptr;
    GameObject* m_Offer = nullptr;
    GameObject* m_Pack = nullptr;
    Skarrow_UIWidget_t* m_Primary = nullptr;
    Skarrow_UIWidget_t* m_Secondary = nullptr;
};

// With both notices on, the offer badge belongs to OffersScreen and CurrencyShopScreen, and the
// pack badge to CurrencyShopScreen and ShopScreen. Event 4 hides the offer badge and leaves the
// pack badge, so CurrencyShopScreen goes from "1,1" to "0,1"; event 2 changes nothing there.
TEST_F(NavigationBarRefreshTest, BadgesFollowTheTopScreenTheNoticesAndTheRunningEvent)
{
    struct Case
    {
        const char* screen;
        int32_t event;
        const char* badges;
    } cases[] = {{"OffersScreen", 0, "1,0"},       {"CurrencyShopScreen", 0, "1,1"}, {"ShopScreen", 0, "0,1"},
                 {SkarrowScreenTexts::kMainScreenName, 0, "0,0"},
                 {"OffersScreen", 4, "0,0"},       {"CurrencyShopScreen", 4, "0,1"}, {"ShopScreen", 4, "0,1"},
                 {"CurrencyShopScreen", 2, "1,1"}};
    SetNotices(true, true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.screen) + " event " + std::to_string(c.event));
        // Set for each case, 0 included, so that no case inherits the event of the one before it.
        RunEvent(c.event);
        EXPECT_EQ(Badges(c.screen), c.badges);
    }
    SetNotices(false, false);
    RunEvent(0);
    // CurrencyShopScreen can show both badges, so "0,0" here comes from the notices being off and
    // not from the screen.
    EXPECT_EQ(Badges("CurrencyShopScreen"), "0,0");
    EXPECT_TRUE(Coloured(m_Primary, 8));
    EXPECT_TRUE(Coloured(m_Secondary, 9));
}

// A full refresh on OffersScreen would give "1,0". The expected "0,1" is simply the starting
// state, offer off and pack on, so the refresh must stop before it touches the badge it does have
// or any colour.
TEST_F(NavigationBarRefreshTest, ABarMissingABadgeChangesNothing)
{
    SetNotices(true, true);
    const ColorRGBAf before = Skarrow_UIWidget_get_color(m_Primary, nullptr);
    m_Offer->SetActive(false);
    // Only the bar's reference is cleared. The badge object lives on, and Badges still reads its
    // state through m_Pack.
    m_Bar->packBadge = nullptr;
    EXPECT_EQ(Badges("OffersScreen"), "0,1");
    const ColorRGBAf after = Skarrow_UIWidget_get_color(m_Primary, nullptr);
    // Compared exactly, without a tolerance, because a colour that was never written keeps the
    // same value.
    EXPECT_EQ(before.r, after.r);
    EXPECT_EQ(before.g, after.g);
    EXPECT_EQ(before.b, after.b);
}
} // namespace SocialRewardPopupTesting
