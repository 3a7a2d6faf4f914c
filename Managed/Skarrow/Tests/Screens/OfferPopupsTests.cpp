// The featured offers' popups (OfferPopups.decl) in the running engine on a set wall clock: the
// character popup's day-count and last-day texts, the outfit bought while it is open reported on
// closing, the board popup's level stepping and its closing event; and the character popup as it
// draws through the OpenGL ES device over the data builder's synthetic atlas and a dynamic font,
// compared with its golden image within 1 per channel.
#include <gtest/gtest.h>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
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
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Utilities/UtcClock.h"
#include "Skarrow/BoardOffer.h"
#include "Skarrow/BoardOfferPopup.h"
#include "Skarrow/CharacterOffer.h"
#include "Skarrow/CharacterOfferPopup.h"
#include "Skarrow/CharacterShopFacts.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PurchaseHandler.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "TestSupport/GoldenImage.h"
#include "VexelEngine/Font.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Material.h"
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
    // The character popup with its labels and card under a panel, inactive until shown.
    Skarrow_CharacterOfferPopup_t* CharacterPopup()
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
        if (m_Atlas != nullptr)
            for (int32_t i = 0; i < 3; ++i)
                Sprite(selector, ("Outfit" + std::to_string(i)).c_str(), "Disc", -40.0f + 40.0f * float(i), 5, 28,
                       28, 1);
        popup->outfitSelector = M(selector);
        GameObject* holder = Make("CardHolder", popupObject);
        SetLocalPosition(*holder->GetTransform(), Vector3f(0, -40, 0));
        GameObject* card = Make("Card", holder);
        if (m_Atlas != nullptr)
            Sprite(card, "CardFrame", "Frame", 0, 0, 180, 50, 1);
        popup->cardRoot = M(card);
        popup->cardFirstLabel = Label(card, "First", 0, 12, 170, 3);
        popup->cardSecondLabel = Label(card, "Second", 0, 0, 170, 3);
        popup->cardPriceLabel = Label(popupObject, "Price", 80, -62, 60, 3);
        GameObject* lock = Make("Lock", card);
        if (m_Atlas != nullptr)
            Sprite(lock, "LockIcon", "Tile", -80, 0, 16, 16, 2);
        popup->cardLock = M(lock);
        popup->cardEventMarker = M(Make("EventMarker", card));
        return popup;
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
        EXPECT_EQ(TextOf(popup->cardFirstLabel), c.first);
        EXPECT_EQ(TextOf(popup->cardSecondLabel), c.second);
        EXPECT_EQ(Skarrow_UILabel_get_fontSize(popup->cardFirstLabel, nullptr), 10);
        EXPECT_EQ(TextOf(popup->nameLabel), Localized(1370));
        EXPECT_TRUE(static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(popup->cardLock)))->IsActive());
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
    GameObject* root = MakeWithPanel("UI");
    GameObject* popupObject = Make("BoardOfferPopup", root);
    popupObject->SetActive(false);
    auto* popup = AddScript<Skarrow_BoardOfferPopup_t>(popupObject, GameClass("BoardOfferPopup"));
    popup->nameLabel = Label(popupObject, "Name");
    popup->headingLabel = Label(popupObject, "Heading");
    popup->descriptionLabel = Label(popupObject, "Description");
    popup->secondTextLabel = Label(popupObject, "Second");
    popup->upgradeNameLabel = Label(popupObject, "UpgradeName");
    popup->priceLabel = Label(popupObject, "Price");
    GameObject* group = Make("Upgrades", popupObject);
    popup->upgradeGroup = M(group);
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
    Skarrow_BoardOfferPopup_SelectLevel(popup, 0, nullptr);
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
    GameObject* popupObject = Make("BoardOfferPopup", MakeWithPanel("UI"));
    popupObject->SetActive(false);
    auto* popup = AddScript<Skarrow_BoardOfferPopup_t>(popupObject, GameClass("BoardOfferPopup"));
    GameObject* button = Make("Purchase", popupObject);
    popup->purchaseButton = M(button);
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
    ASSERT_EQ(TextOf(popup->cardFirstLabel), Localized(712));
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    SkarrowUIFrames::CaptureUIFrame(frame, kFrameWidth, kFrameHeight);
    EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile("CharacterOfferPopupGLES.png")), 0);
}
} // namespace
