// The featured offers' popups (OfferPopups.decl) and their cards (OfferCards.decl) in the running
// engine on a set wall clock: the one-time set-up (the card made from its prefab, the callout, the
// anchors, the purchase button's mode), the character popup's day-count and last-day texts, its
// outfit selector and event marker, the outfit bought while it is open reported on closing, the
// board popup's level stepping with the card's owned preview, its show-time hooks and its closing
// event; and the character popup as it draws through the OpenGL ES device over the data builder's
// synthetic atlas and a dynamic font, compared with its golden image within 1 per channel.
#include <gtest/gtest.h>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Screens/Common/ScreenTexts.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/Tests/UISyntheticAtlas.h"
#include "Managed/Skarrow/UI/UIShaderNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Utilities/UtcClock.h"
#include "Skarrow/BoardOffer.h"
#include "Skarrow/BoardOfferPopup.h"
#include "Skarrow/BoardPurchaseCard.h"
#include "Skarrow/BoardPurchasePanel.h"
#include "Skarrow/BoardScreenState.h"
#include "Skarrow/BoardUpgradeSelection.h"
#include "Skarrow/BoardUpgradeTable.h"
#include "Skarrow/CharacterCard.h"
#include "Skarrow/CharacterOffer.h"
#include "Skarrow/CharacterOfferPopup.h"
#include "Skarrow/CharacterShopFacts.h"
#include "Skarrow/CharacterTimedEventB.h"
#include "Skarrow/ColorPalette.h"
#include "Skarrow/CurrencyBar.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/ItemStateStore.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/OutfitButton.h"
#include "Skarrow/OutfitList.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PurchaseHandler.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/UIManager.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "TestSupport/GoldenImage.h"
#include "TestSupport/LogCapture.h"
#include "VexelEngine/Font.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/GenericInstances.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "mscorlib/DateTime.h"

namespace
{
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kEpochTicks = 621355968000000000LL;
constexpr int32_t kFrameWidth = 240;
constexpr int32_t kFrameHeight = 160;

int64_t g_UtcNanoseconds = 0;
int64_t UtcClock()
{
    return g_UtcNanoseconds;
}
double g_Clock = 0.0;
double Clock()
{
    return g_Clock;
}

class OfferPopups : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        g_Clock = 500.0;
        TimeManager::SetClock(&Clock);
        SkarrowUIScreenTest::SetUp();
        g_UtcNanoseconds = UtcNowNanoseconds();
        SetUtcClockOverride(&UtcClock);
        Skarrow_PlayerProfile_set_ChecksumKey(qorv::codegen::NewString("checksum key of the offer popups"), nullptr);
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        Forget();
        SkarrowAnalyticsRecording::Start();
    }
    void TearDown() override
    {
        Forget();
        SetUtcClockOverride(nullptr);
        SkarrowUIScreenTest::TearDown();
        TimeManager::SetClock(nullptr);
    }
    static void Forget()
    {
        Skarrow_BoardOffer_Discard(nullptr);
        Skarrow_CharacterOffer_Discard(nullptr);
        Skarrow_PurchaseHandler_Discard(nullptr);
        Skarrow_DebugFlags_Reset(nullptr);
    }
    // The local wall clock at the featured character's window end minus the days.
    static void DaysBeforeCharacterEnd(double days)
    {
        System_DateTime_t end = Skarrow_PlayerProfile_GetCharacterEndDate(49, nullptr);
        end.ticks -= int64_t(days * 86400.0 * kTicksPerSecond);
        end.kind = 2;
        const System_DateTime_t utc = System_DateTime_ToUniversalTime(&end, nullptr);
        g_UtcNanoseconds = (utc.ticks - kEpochTicks) * 100;
    }
    static std::string TextOf(Skarrow_UILabel_t* label)
    {
        QorvString* text = Skarrow_UILabel_get_text(label, nullptr);
        return text == nullptr ? "" : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
    }
    static std::string Localized(int32_t id)
    {
        QorvString* text = Skarrow_Strings_Get(id, nullptr);
        return text == nullptr ? "" : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
    }
    static std::vector<std::string> Sent()
    {
        std::vector<std::string> sent = SkarrowAnalyticsRecording::Events();
        AnalyticsBridgeRecord::Clear();
        return sent;
    }
    Skarrow_UILabel_t* Label(GameObject* parent, const char* name, float x = 0, float y = 0, int32_t w = 100,
                             int32_t depth = 2)
    {
        auto* label = AddScript<Skarrow_UILabel_t>(Make(name, parent), GameClass("UILabel"));
        if (m_Font != nullptr)
        {
            Skarrow_UILabel_set_trueTypeFont(label, Managed<VexelEngine_Font_t>(m_Font), nullptr);
            auto* material = static_cast<Material*>(
                Object::Produce(Material::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
            material->SetShader(m_TextShader);
            material->SetTexture(FastPropertyName("_MainTex").index, m_Font->GetTexture());
            Skarrow_UILabel_set_material(label, Managed<VexelEngine_Material_t>(material), nullptr);
        }
        auto* widget = reinterpret_cast<Skarrow_UIWidget_t*>(label);
        Skarrow_UIWidget_SetDimensions(widget, w, 20, nullptr);
        Skarrow_UIWidget_set_depth(widget, depth, nullptr);
        SetLocalPosition(*GameObjectOf(reinterpret_cast<QorvObject*>(label))->GetTransform(), Vector3f(x, y, 0));
        return label;
    }
    void Sprite(GameObject* parent, const char* name, const char* sprite, float x, float y, int32_t w, int32_t h,
                int32_t depth)
    {
        auto* made = AddScript<Skarrow_UISprite_t>(Make(name, parent), GameClass("UISprite"));
        Skarrow_UISprite_set_atlas(made, m_Atlas, nullptr);
        Skarrow_UISprite_set_spriteName(made, qorv::codegen::NewString(sprite), nullptr);
        auto* widget = reinterpret_cast<Skarrow_UIWidget_t*>(made);
        Skarrow_UIWidget_SetDimensions(widget, w, h, nullptr);
        Skarrow_UIWidget_set_depth(widget, depth, nullptr);
        SetLocalPosition(*GameObjectOf(reinterpret_cast<QorvObject*>(made))->GetTransform(), Vector3f(x, y, 0));
    }
    static VexelEngine_GameObject_t* M(GameObject* go) { return Managed<VexelEngine_GameObject_t>(go); }
    static Vector3f LocalOf(QorvObject* component)
    {
        return GameObjectOf(component)->GetTransform()->GetLocalPosition();
    }
    static bool ActiveIn(VexelEngine_GameObject_t* object)
    {
        return static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(object)))->IsSelfActive();
    }
    // The character popup with its labels, its outfit selector (the basic outfit's button and an
    // empty button prefab) and its card prefab under a panel, inactive until shown; set up once,
    // so that the card is made under the card parent.
    Skarrow_CharacterOfferPopup_t* CharacterPopup(bool setUp = true)
    {
        GameObject* root = MakeWithPanel("UI");
        GameObject* popupObject = Make("CharacterOfferPopup", root);
        popupObject->SetActive(false);
        if (m_Atlas != nullptr)
            Sprite(popupObject, "Frame", "Framed", 0, 0, 230, 150, 0);
        auto* popup = AddScript<Skarrow_CharacterOfferPopup_t>(popupObject, GameClass("CharacterOfferPopup"));
        popup->nameLabel = Label(popupObject, "Name", 0, 55, 200);
        popup->descriptionLabel = Label(popupObject, "Description", 0, 32, 220);
        GameObject* selector = Make("Outfits", popupObject);
        auto* list = AddScript<Skarrow_OutfitList_t>(selector, GameClass("OutfitList"));
        if (m_Atlas != nullptr)
            for (int32_t i = 0; i < 3; ++i)
                Sprite(selector, ("Outfit" + std::to_string(i)).c_str(), "Disc", -40.0f + 40.0f * float(i), 5, 28,
                       28, 1);
        GameObject* base = Make("Outfit Base", selector);
        AddScript<Skarrow_OutfitButton_t>(base, GameClass("OutfitButton"));
        list->baseButton = M(base);
        GameObject* prefabHolder = Make("Outfit Prefabs");
        prefabHolder->SetActive(false);
        GameObject* buttonPrefab = Make("Outfit Button", prefabHolder);
        AddScript<Skarrow_OutfitButton_t>(buttonPrefab, GameClass("OutfitButton"));
        list->buttonPrefab = M(buttonPrefab);
        popup->outfitSelector = list;
        // The card parent puts the card (at (62, -42) under it) at (0, -40) in the popup.
        GameObject* holder = Make("CardHolder", popupObject);
        SetLocalPosition(*holder->GetTransform(), Vector3f(-62, 2, 0));
        popup->cardParent = M(holder);
        GameObject* cardHolder = Make("Card Prefabs");
        cardHolder->SetActive(false);
        GameObject* cardObject = Make("Card", cardHolder);
        auto* card = AddScript<Skarrow_CharacterCard_t>(cardObject, GameClass("CharacterCard"));
        GameObject* frame = Make("Frame", cardObject);
        if (m_Atlas != nullptr)
            Sprite(frame, "CardFrame", "Frame", 0, 0, 180, 50, 1);
        card->root = M(frame);
        card->firstLabel = Label(frame, "First", 0, 12, 170, 3);
        card->secondLabel = Label(frame, "Second", 0, 0, 170, 3);
        card->priceLabel = Label(cardObject, "Price", 80, -22, 60, 3);
        GameObject* lock = Make("Lock", frame);
        if (m_Atlas != nullptr)
            Sprite(lock, "LockIcon", "Tile", -80, 0, 16, 16, 2);
        card->lockDisplay = M(lock);
        card->eventMarker = M(Make("EventMarker", cardObject));
        popup->cardPrefab = M(cardObject);
        if (setUp)
            Skarrow_CharacterOfferPopup_Setup(popup, nullptr);
        return popup;
    }
    // The board popup with its labels, upgrade group, purchase button and card prefab (one
    // object per level and the owned preview), set up once.
    Skarrow_BoardOfferPopup_t* BoardPopup()
    {
        GameObject* popupObject = Make("BoardOfferPopup", MakeWithPanel("UI"));
        popupObject->SetActive(false);
        auto* popup = AddScript<Skarrow_BoardOfferPopup_t>(popupObject, GameClass("BoardOfferPopup"));
        popup->nameLabel = Label(popupObject, "Name");
        popup->headingLabel = Label(popupObject, "Heading");
        popup->descriptionLabel = Label(popupObject, "Description");
        popup->secondTextLabel = Label(popupObject, "Second");
        popup->upgradeNameLabel = Label(popupObject, "UpgradeName");
        popup->upgradeGroup = M(Make("Upgrades", popupObject));
        popup->purchaseButton = AddScript<Skarrow_BoardPurchasePanel_t>(Make("Purchase", popupObject),
                                                                         GameClass("BoardPurchasePanel"));
        popup->cardParent = M(Make("CardParent", popupObject));
        GameObject* cardHolder = Make("Card Prefabs");
        cardHolder->SetActive(false);
        GameObject* cardObject = Make("Board Card", cardHolder);
        auto* card = AddScript<Skarrow_BoardPurchaseCard_t>(cardObject, GameClass("BoardPurchaseCard"));
        QorvArray* levels = qorv::codegen::NewArray(qorv::codegen::ClassFromName("VexelEngine.GameObject, VexelEngine"), 3);
        for (int32_t i = 0; i < 3; ++i)
            qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(levels, i) =
                M(Make(("Level " + std::to_string(i)).c_str(), cardObject));
        card->levelObjects = levels;
        card->nameLabel = Label(cardObject, "CardName");
        card->priceLabel = Label(cardObject, "CardPrice");
        card->ownedPreview = M(Make("Owned", cardObject));
        popup->cardPrefab = M(cardObject);
        Skarrow_BoardOfferPopup_Setup(popup, nullptr);
        return popup;
    }
    static bool LevelShown(Skarrow_BoardPurchaseCard_t* card, int32_t level)
    {
        return ActiveIn(qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(card->levelObjects, level));
    }

    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    TextRendering::Font* m_Font = nullptr;
    Shader* m_TextShader = nullptr;
    Skarrow_UIAtlas_t* m_Atlas = nullptr;
};

// One day left: the count without the plural suffix; three: with it; under one: texts 712 and 713.
TEST_F(OfferPopups, TheCharacterCardCountsTheDaysLeftAndShowsTheLastDayTexts)
{
    Skarrow_CharacterOfferPopup_t* popup = CharacterPopup();
    struct Case
    {
        double days;
        std::string first;
        std::string second;
    };
    const Case cases[] = {{1.5, "1 day", Localized(714)}, {3.2, "3 days", Localized(714)},
                          {0.5, Localized(712), Localized(713)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.days);
        DaysBeforeCharacterEnd(c.days);
        Skarrow_CharacterOfferPopup_Show(popup, nullptr);
        EXPECT_EQ(TextOf(popup->card->firstLabel), c.first);
        EXPECT_EQ(TextOf(popup->card->secondLabel), c.second);
        EXPECT_EQ(Skarrow_UILabel_get_fontSize(popup->card->firstLabel, nullptr), 10);
        EXPECT_EQ(TextOf(popup->nameLabel), Localized(1370));
        EXPECT_TRUE(ActiveIn(popup->card->lockDisplay));
        Skarrow_CharacterOfferPopup_Hide(popup, nullptr);
    }
}

// Outfit 2 bought while the popup is open is reported as bought when it closes; the selection shows
// the outfit's name.
TEST_F(OfferPopups, AnOutfitBoughtWhileOpenIsReportedOnClosing)
{
    DaysBeforeCharacterEnd(2.0);
    Skarrow_CharacterOfferPopup_t* popup = CharacterPopup();
    Skarrow_CharacterOfferPopup_Show(popup, nullptr);
    Sent();
    Skarrow_CharacterOfferPopup_SelectOutfit(popup, 2, nullptr);
    EXPECT_EQ(TextOf(popup->descriptionLabel), Localized(2102));
    EXPECT_EQ(popup->outfitSelector->chosenOutfit, 2);
    Skarrow_PlayerProfile_set_Keys(m_Profile, 100, nullptr);
    Skarrow_CharacterOfferPopup_OnBuyPressed(popup, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_get_Keys(m_Profile, nullptr), 55);
    EXPECT_TRUE(popup->bought);
    Sent();
    Skarrow_CharacterOfferPopup_Hide(popup, nullptr);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"LogEvent(CharacterOfferClosed, {\"items\":\"scout|scout:trail "
                                                "look|scout:night look|\",\"owned\":\"yes|no|yes|\"})"}));
    // A second opening starts afresh and holds the purchase handler's hook once.
    Skarrow_CharacterOfferPopup_Show(popup, nullptr);
    Skarrow_CharacterOfferPopup_Hide(popup, nullptr);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"LogEvent(Screen_CharacterOfferPopup)",
                                                "LogEvent(CharacterOfferClosed, {\"items\":\"scout|scout:trail "
                                                "look|scout:night look|\",\"owned\":\"no|no|no|\"})"}));
}

// The board popup: level 0 shows the board's name, a level above 0 the upgrade group; selecting
// the same unowned upgrade again changes nothing; the closing event lists the upgrades.
TEST_F(OfferPopups, TheBoardPopupStepsThroughItsLevelsAndReportsOnClosing)
{
    Skarrow_BoardOfferPopup_t* popup = BoardPopup();
    GameObject* group = static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(popup->upgradeGroup)));
    Skarrow_BoardOfferPopup_Show(popup, nullptr);
    EXPECT_FALSE(group->IsActive());
    EXPECT_TRUE(GameObjectOf(reinterpret_cast<QorvObject*>(popup->nameLabel))->IsActive());
    Skarrow_BoardOfferPopup_SelectLevel(popup, 1, nullptr);
    EXPECT_EQ(Skarrow_BoardOffer_get_SelectedLevel(Skarrow_BoardOffer_get_Instance(nullptr), nullptr), 1);
    EXPECT_TRUE(group->IsActive());
    EXPECT_FALSE(GameObjectOf(reinterpret_cast<QorvObject*>(popup->nameLabel))->IsActive());
    EXPECT_EQ(TextOf(popup->secondTextLabel), "");
    Skarrow_BoardOfferPopup_SelectLevel(popup, 1, nullptr);
    EXPECT_EQ(Skarrow_BoardOffer_get_SelectedLevel(Skarrow_BoardOffer_get_Instance(nullptr), nullptr), 1);
    EXPECT_EQ(popup->card->previewCount, 0) << "an unowned upgrade plays no owned preview";
    EXPECT_TRUE(LevelShown(popup->card, 0)) << "the featured board has no upgrades: the card shows the board";
    Skarrow_BoardOfferPopup_SelectLevel(popup, 0, nullptr);
    EXPECT_TRUE(LevelShown(popup->card, 0));
    EXPECT_FALSE(group->IsActive());
    Sent();
    Skarrow_BoardOfferPopup_Hide(popup, nullptr);
    const std::vector<std::string> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].rfind("LogEvent(BoardOfferClosed, {\"items\":\"", 0), 0u) << sent[0];
    EXPECT_NE(sent[0].find("\"owned\":\"no|"), std::string::npos) << sent[0];
}

// While the board popup shows, the profile's unlock of the featured board brings the purchase
// button (the board's upgrades) at once; another board's unlock, or one after the popup closed,
// changes nothing.
TEST_F(OfferPopups, TheFeaturedBoardsUnlockShowsThePurchaseButtonWhileThePopupShows)
{
    Skarrow_BoardOfferPopup_t* popup = BoardPopup();
    GameObject* button = GameObjectOf(reinterpret_cast<QorvObject*>(popup->purchaseButton));
    const int32_t featured = Skarrow_BoardOffer_get_FeaturedBoardId(nullptr);
    ASSERT_FALSE(Skarrow_PlayerProfile_IsBoardUnlocked(m_Profile, featured, nullptr));
    Skarrow_BoardOfferPopup_Show(popup, nullptr);
    EXPECT_FALSE(button->IsActive());
    Skarrow_PlayerProfile_UnlockBoard(m_Profile, featured == 1 ? 2 : 1, nullptr);
    EXPECT_FALSE(button->IsActive()) << "another board";
    Skarrow_PlayerProfile_UnlockBoard(m_Profile, featured, nullptr);
    EXPECT_TRUE(button->IsActive());
    Sent();
    Skarrow_BoardOfferPopup_Hide(popup, nullptr);
    button->SetActive(false);
    Skarrow_PlayerProfile_UnlockBoard(m_Profile, featured, nullptr);
    EXPECT_FALSE(button->IsActive()) << "closed";
}

// The character popup's set-up: the card is copied from its prefab under the card parent at
// (62, -42) with its lock display on in the offer mode, the outfit selector takes the featured
// character's selected outfit, the callout (the currency bar) goes under the popup at the hint
// target moved by (3, -1), and the popup's anchor goes to a UI manager without one, but never
// replaces an anchor the UI manager has. Without a card prefab the set-up logs its error and the
// popup still shows.
TEST_F(OfferPopups, TheCharacterPopupsSetUpMakesItsCardAndCallout)
{
    AddCurrencyBarPrefab();
    auto* manager = reinterpret_cast<Skarrow_UIManager_t*>(NewObjectWith("UIManager", GameClass("UIManager")));
    ASSERT_NE(manager, nullptr);
    Skarrow_CharacterOfferPopup_t* popup = CharacterPopup(false);
    GameObject* popupObject = GameObjectOf(reinterpret_cast<QorvObject*>(popup));
    GameObject* target = Make("Hint", popupObject);
    SetLocalPosition(*target->GetTransform(), Vector3f(40, 30, 0));
    popup->hintTarget = AddScript<Skarrow_UIWidget_t>(target, GameClass("UIWidget"));
    VexelEngine_GameObject_t* anchor = M(Make("Character Anchor"));
    popup->characterAnchor = anchor;
    Skarrow_CharacterOfferPopup_Setup(popup, nullptr);

    ASSERT_NE(popup->card, nullptr);
    GameObject* card = GameObjectOf(reinterpret_cast<QorvObject*>(popup->card));
    EXPECT_NE(card, static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(popup->cardPrefab))));
    EXPECT_EQ(card->GetTransform()->GetParent(),
              static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(popup->cardParent)))->GetTransform());
    EXPECT_EQ(card->GetTransform()->GetLocalPosition(), Vector3f(62, -42, 0));
    EXPECT_TRUE(card->IsSelfActive()) << "the copy of the inactive prefab is switched on";
    EXPECT_EQ(popup->card->mode, 2);
    EXPECT_EQ(popup->card->character, 49);
    EXPECT_TRUE(ActiveIn(popup->card->lockDisplay));
    EXPECT_EQ(popup->outfitSelector->chosenCharacter, 49);
    EXPECT_EQ(popup->outfitSelector->chosenOutfit, 0);
    Skarrow_CurrencyBar_t* bar = nullptr;
    Transform* own = popupObject->GetTransform();
    for (size_t i = 0; i < own->GetChildrenCount() && bar == nullptr; ++i)
        bar = reinterpret_cast<Skarrow_CurrencyBar_t*>(
            VexelEngine_GameObject_GetComponentInChildren_System_Type(
                M(&own->GetChild(i).GetGameObject()), SkarrowUI::TypeOf(GameClass("CurrencyBar")), nullptr));
    ASSERT_NE(bar, nullptr) << "no callout under the popup";
    EXPECT_EQ(GameObjectOf(reinterpret_cast<QorvObject*>(bar))->GetTransform()->GetLocalPosition(),
              Vector3f(43, 29, 0));
    EXPECT_EQ(Skarrow_UIManager_get_ExtraAnchorA(manager, nullptr), anchor);

    LogCapture log;
    Skarrow_CharacterOfferPopup_t* bare = CharacterPopup(false);
    bare->cardPrefab = nullptr;
    bare->characterAnchor = M(Make("Other Anchor"));
    Skarrow_CharacterOfferPopup_Setup(bare, nullptr);
    EXPECT_EQ(bare->card, nullptr);
    EXPECT_TRUE(log.Contains("CharacterOfferPopup: the card prefab or the card parent is missing"));
    EXPECT_EQ(Skarrow_UIManager_get_ExtraAnchorA(manager, nullptr), anchor) << "the UI manager's anchor is kept";
    Skarrow_CharacterOfferPopup_Show(bare, nullptr);
    EXPECT_TRUE(bare->isVisible);
    Skarrow_CharacterOfferPopup_Hide(bare, nullptr);
}

// The board popup's set-up: the card is copied under the card parent at (62, -42) in the offer mode
// on the featured board's level 0, and the purchase button is switched to the offer mode.
TEST_F(OfferPopups, TheBoardPopupsSetUpMakesItsCardAndSwitchesThePurchaseButton)
{
    Skarrow_BoardOfferPopup_t* popup = BoardPopup();
    ASSERT_NE(popup->card, nullptr);
    GameObject* card = GameObjectOf(reinterpret_cast<QorvObject*>(popup->card));
    EXPECT_EQ(card->GetTransform()->GetParent(),
              static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(popup->cardParent)))->GetTransform());
    EXPECT_EQ(card->GetTransform()->GetLocalPosition(), Vector3f(62, -42, 0));
    EXPECT_EQ(popup->card->mode, 1);
    EXPECT_EQ(popup->card->board, Skarrow_BoardOffer_get_FeaturedBoardId(nullptr));
    EXPECT_TRUE(LevelShown(popup->card, 0));
    EXPECT_FALSE(LevelShown(popup->card, 1));
    EXPECT_TRUE(popup->purchaseButton->initialized);
    EXPECT_EQ(popup->purchaseButton->context, 1);
}

// While shown, the board popup follows its purchase button's click (the texts are written again)
// and the board store's purchase event of the featured board (the upgrade slots are refreshed);
// another board's purchase changes nothing, and after closing neither reaches it: every hook a show
// adds, the hide removes. The prefab's static shop operation asks the board shop for the featured
// board.
TEST_F(OfferPopups, TheBoardPopupFollowsItsPurchaseButtonAndTheBoardStoreOnlyWhileShown)
{
    Skarrow_BoardOfferPopup_t* popup = BoardPopup();
    const int32_t featured = Skarrow_BoardOffer_get_FeaturedBoardId(nullptr);
    Skarrow_BoardUpgradeSelection_t* slots = Skarrow_BoardUpgradeSelection_get_Instance(nullptr);
    auto click = [&] { SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(popup->purchaseButton->clicked)); };
    for (int32_t opening = 0; opening < 2; ++opening)
    {
        SCOPED_TRACE(opening);
        Skarrow_BoardOfferPopup_Show(popup, nullptr);
        const std::string name = TextOf(popup->nameLabel);
        ASSERT_FALSE(name.empty());
        Skarrow_UILabel_set_text(popup->nameLabel, qorv::codegen::NewString("stale"), nullptr);
        click();
        EXPECT_EQ(TextOf(popup->nameLabel), name);
        Skarrow_BoardUpgradeSelection_SetSlot(slots, 0, 7, nullptr);
        Skarrow_BoardUpgradeSelection_RaiseBoardPurchased(featured == 1 ? 2 : 1, -1, nullptr);
        EXPECT_EQ(Skarrow_BoardUpgradeSelection_GetSlot(slots, 0, nullptr), 7) << "another board";
        Skarrow_BoardUpgradeSelection_RaiseBoardPurchased(featured, 0, nullptr);
        EXPECT_NE(Skarrow_BoardUpgradeSelection_GetSlot(slots, 0, nullptr), 7);
        Skarrow_BoardOfferPopup_Hide(popup, nullptr);
        EXPECT_EQ(SkarrowEvents::Read(popup->purchaseButton->clicked), nullptr);
        Skarrow_UILabel_set_text(popup->nameLabel, qorv::codegen::NewString("stale"), nullptr);
        Skarrow_BoardUpgradeSelection_SetSlot(slots, 0, 7, nullptr);
        Skarrow_BoardUpgradeSelection_RaiseBoardPurchased(featured, 0, nullptr);
        EXPECT_EQ(Skarrow_BoardUpgradeSelection_GetSlot(slots, 0, nullptr), 7) << "closed";
        EXPECT_EQ(TextOf(popup->nameLabel), "stale") << "closed";
    }
    Skarrow_BoardScreenState_set_featuredBoardRequested(Skarrow_BoardScreenState_get_Instance(nullptr), false,
                                                        nullptr);
    Skarrow_BoardOfferPopup_RequestFeaturedBoard(nullptr);
    EXPECT_TRUE(
        Skarrow_BoardScreenState_get_featuredBoardRequested(Skarrow_BoardScreenState_get_Instance(nullptr), nullptr));
    Skarrow_BoardScreenState_set_featuredBoardRequested(Skarrow_BoardScreenState_get_Instance(nullptr), false,
                                                        nullptr);
}

// With a featured board that has upgrades (board 3): the card shows the selected upgrade's level;
// selecting the already selected level of an owned upgrade plays the card's owned preview and
// refreshes the slots (the owned upgrade's own switch, here off); the selection stays.
TEST_F(OfferPopups, SelectingTheOwnedSelectedUpgradeAgainPlaysTheCardsPreview)
{
    auto* flags = Skarrow_DebugFlags_Statics(GameClass("DebugFlags"));
    flags->overrideFeaturedBoard = true;
    flags->featuredBoard = 3;
    Skarrow_BoardOfferPopup_t* popup = BoardPopup();
    const int32_t featured = Skarrow_BoardOffer_get_FeaturedBoardId(nullptr);
    const int32_t upgrade = Skarrow_BoardUpgradeTable_GetUpgradeId(featured, 0, nullptr);
    ASSERT_NE(upgrade, 0) << "the featured board has no first upgrade";
    Skarrow_ItemStateStore_t* states = Skarrow_PlayerProfile_get_ItemStates(m_Profile, nullptr);
    Skarrow_ItemStateStore_SetOwned(states, featured, upgrade, nullptr);
    Skarrow_ItemStateStore_SetActive(states, featured, upgrade, false, nullptr);
    Skarrow_BoardOfferPopup_Show(popup, nullptr);
    Skarrow_BoardOfferPopup_SelectLevel(popup, 2, nullptr);
    EXPECT_TRUE(LevelShown(popup->card, 2));
    EXPECT_FALSE(LevelShown(popup->card, 0));
    Skarrow_BoardOfferPopup_SelectLevel(popup, 1, nullptr);
    EXPECT_EQ(popup->card->previewCount, 0);
    Skarrow_BoardUpgradeSelection_t* slots = Skarrow_BoardUpgradeSelection_get_Instance(nullptr);
    Skarrow_BoardUpgradeSelection_SetSlot(slots, 0, 7, nullptr);
    Skarrow_BoardOfferPopup_SelectLevel(popup, 1, nullptr);
    EXPECT_EQ(popup->card->previewCount, 1);
    EXPECT_TRUE(ActiveIn(popup->card->ownedPreview));
    EXPECT_EQ(Skarrow_BoardOffer_get_SelectedLevel(Skarrow_BoardOffer_get_Instance(nullptr), nullptr), 1);
    EXPECT_TRUE(LevelShown(popup->card, 1));
    EXPECT_EQ(Skarrow_BoardUpgradeSelection_GetSlot(slots, 0, nullptr), 0);
    Skarrow_BoardOfferPopup_Hide(popup, nullptr);
    Skarrow_BoardOfferPopup_Show(popup, nullptr);
    EXPECT_FALSE(ActiveIn(popup->card->ownedPreview)) << "a new opening resets the card";
    Skarrow_BoardOfferPopup_Hide(popup, nullptr);
}

// The outfit selector shows the featured character's two outfits on the selected one; a click on
// an outfit's button selects it in the popup while it shows, and not after it closed.
TEST_F(OfferPopups, TheOutfitSelectorFollowsItsButtonsWhileThePopupShows)
{
    DaysBeforeCharacterEnd(2.0);
    Skarrow_CharacterOfferPopup_t* popup = CharacterPopup();
    Skarrow_CharacterOfferPopup_Show(popup, nullptr);
    Skarrow_OutfitList_t* selector = popup->outfitSelector;
    EXPECT_TRUE(GameObjectOf(reinterpret_cast<QorvObject*>(selector))->IsActive());
    using Buttons = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_OutfitButton_t,
                                          Skarrow_OutfitButton_t*>;
    ASSERT_EQ(Buttons::Count(selector->buttons), 2);
    EXPECT_EQ(selector->chosenOutfit, 0);
    Skarrow_OutfitButton_OnClick(Buttons::Get(selector->buttons, 1), nullptr);
    EXPECT_EQ(Skarrow_CharacterOffer_get_SelectedOutfit(Skarrow_CharacterOffer_get_Instance(nullptr), nullptr), 2);
    EXPECT_EQ(TextOf(popup->descriptionLabel), Localized(2102));
    Skarrow_CharacterOfferPopup_Hide(popup, nullptr);
    Skarrow_OutfitButton_OnClick(Buttons::Get(selector->buttons, 0), nullptr);
    EXPECT_EQ(Skarrow_CharacterOffer_get_SelectedOutfit(Skarrow_CharacterOffer_get_Instance(nullptr), nullptr), 2)
        << "closed";
}

// A running character event (kind 3) featuring the offered character shows the card's event
// marker and gives the price the palette's event colour; the card's root hides. Another character's
// event, or none, leaves the marker off.
TEST_F(OfferPopups, ACharacterEventFeaturingTheOfferedCharacterShowsTheEventMarker)
{
    DaysBeforeCharacterEnd(2.0);
    auto* settings = Skarrow_OnlineSettings_get_Instance(nullptr);
    const int64_t now = g_UtcNanoseconds / 1000000000;
    Skarrow_OnlineSettings_SetValue(settings, qorv::codegen::NewString("timed_event_end"),
                                    qorv::codegen::NewString(std::to_string(now + 7200).c_str()), nullptr);
    Skarrow_CharacterOfferPopup_t* popup = CharacterPopup();
    struct Case
    {
        const char* featured;
        bool marker;
    };
    for (const Case& c : {Case{"Character49", true}, Case{"Character8", false}})
    {
        SCOPED_TRACE(c.featured);
        Skarrow_OnlineSettings_SetValue(settings, qorv::codegen::NewString("feature_variant"),
                                        qorv::codegen::NewString(c.featured), nullptr);
        Skarrow_TimedEventManager_set_CurrentEvent(
            Skarrow_TimedEventManager_get_Instance(nullptr),
            reinterpret_cast<QorvObject*>(Skarrow_CharacterTimedEventB_Create(3, now + 7200, nullptr)), nullptr);
        EXPECT_EQ(Skarrow_CharacterOfferPopup_EventOutfitShown(nullptr), c.marker);
        Skarrow_CharacterOfferPopup_Show(popup, nullptr);
        EXPECT_EQ(ActiveIn(popup->card->eventMarker), c.marker);
        EXPECT_EQ(ActiveIn(popup->card->root), !c.marker);
        if (c.marker)
        {
            const ColorRGBA32 event = Skarrow_ColorPalette_Get(19, nullptr);
            const ColorRGBAf shown =
                Skarrow_UIWidget_get_color(reinterpret_cast<Skarrow_UIWidget_t*>(popup->card->priceLabel), nullptr);
            EXPECT_NEAR(shown.r, event.r / 255.0f, 1e-4f);
            EXPECT_NEAR(shown.g, event.g / 255.0f, 1e-4f);
            EXPECT_NEAR(shown.b, event.b / 255.0f, 1e-4f);
        }
        Skarrow_CharacterOfferPopup_Hide(popup, nullptr);
    }
    Skarrow_TimedEventManager_set_CurrentEvent(Skarrow_TimedEventManager_get_Instance(nullptr), nullptr, nullptr);
    Skarrow_OnlineSettings_SetValue(settings, qorv::codegen::NewString("feature_variant"),
                                    qorv::codegen::NewString(""), nullptr);
    EXPECT_FALSE(Skarrow_CharacterOfferPopup_EventOutfitShown(nullptr));
}

// The character offer popup on its last day, drawn through the OpenGL ES device.
TEST_F(OfferPopups, TheCharacterOfferPopupOnItsLastDayDrawsAsItsGoldenImage)
{
    GfxDevice* device = GetRealGfxDevice();
    if (device == nullptr || device->GetRenderer() != kGfxRendererOpenGLES3x)
        GTEST_SKIP() << "no OpenGL ES device";
    LoadScene(SkarrowUIFrames::kSceneWithoutDrawings);
    m_TextShader = GetScriptMapper()->FindShader(SkarrowUIShaders::kTextShaderName);
    ASSERT_NE(m_TextShader, nullptr) << "the player data has no UI text shader";
    m_Atlas = SkarrowUISyntheticAtlas::Load(m_Temp.Path().c_str());
    ASSERT_NE(m_Atlas, nullptr);
    m_Font = static_cast<TextRendering::Font*>(
        Object::Produce(TextRendering::Font::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    m_Font->Reset();
    m_Font->m_FontSize = 16;
    TextRendering::FontImpl& impl = m_Font->GetImpl();
    impl.m_ConvertCase = TextRendering::kDynamicFontConvertCase;
    std::ifstream file("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", std::ios::binary);
    impl.m_FontData.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    impl.m_FontNames = {"Liberation Sans"};
    auto* texture =
        static_cast<Texture2D*>(Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    m_Font->m_Texture = PPtr<Texture>(texture);
    m_Font->AwakeFromLoad(kAwakeFromLoadDefault);

    DaysBeforeCharacterEnd(0.25);
    Skarrow_CharacterOfferPopup_t* popup = CharacterPopup();
    Skarrow_CharacterOfferPopup_Show(popup, nullptr);
    for (int32_t i = 0; i < 2; ++i)
    {
        g_Clock += 0.05;
        RunFrames(1);
    }
    ASSERT_EQ(TextOf(popup->card->firstLabel), Localized(712));
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    SkarrowUIFrames::CaptureUIFrame(frame, kFrameWidth, kFrameHeight);
    EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile("CharacterOfferPopupGLES.png")), 0);
}
} // namespace
