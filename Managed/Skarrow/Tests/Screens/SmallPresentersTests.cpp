// The screens' small presenters and behaviours in the running engine: the option record, the item
// tag's texts, colours and shown labels by kind, the shop row presenter's count, price and maximum
// look, the distance sound's range, the particle size from the world scale and the video bonus
// button's two groups, its video behind the wait panel and its message when no video shows.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/Character.h"
#include "Skarrow/ColorPalette.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/DistanceSound.h"
#include "Skarrow/ItemTag.h"
#include "Skarrow/OptionRecord.h"
#include "Skarrow/ParticleSizeFromScale.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/ShopRowPresenter.h"
#include "Skarrow/SoundDefinition.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/UpgradeLevelIndicator.h"
#include "Skarrow/VideoAdsManager.h"
#include "Skarrow/VideoBonusButton.h"
#include "VexelEngine/AudioSource.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"

namespace SmallPresentersTesting
{
std::string Utf8(QorvString* text)
{
    std::string out;
    if (text != nullptr)
        for (char16_t c : qorv::codegen::StringView(text))
            out += char(c);
    return out;
}
std::string Text(int32_t id)
{
    return Utf8(Skarrow_Strings_Get(id, nullptr));
}
std::string LabelText(Skarrow_UILabel_t* label)
{
    return Utf8(Skarrow_UILabel_get_text(label, nullptr));
}
ColorRGBAf Palette(int32_t index)
{
    const ColorRGBA32 c = Skarrow_ColorPalette_Get(index, nullptr);
    return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}
bool SameColour(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
bool Shown(void* component)
{
    return VexelEngine_GameObject_get_activeSelf_Wrapper(SkarrowUI::GameObjectOf(component), nullptr);
}

class SmallPresenters : public SkarrowUIScreenTest
{
protected:
    Skarrow_UILabel_t* Label(const char* name, GameObject* parent)
    {
        return AddScript<Skarrow_UILabel_t>(Make(name, parent), GameClass("UILabel"));
    }
};

TEST_F(SmallPresenters, AnOptionRecordKeepsWhatItWasMadeWith)
{
    struct Case
    {
        const char* text;
        int32_t value, kind;
    };
    for (const Case& c : {Case{"Sound", 1, 0}, Case{"", -7, 3}, Case{"Music", 0, -1}})
    {
        auto* record = qorv::codegen::New<Skarrow_OptionRecord_t>(GameClass("OptionRecord"));
        Skarrow_OptionRecord_ctor(record, qorv::codegen::NewString(c.text), c.value, c.kind, nullptr);
        EXPECT_EQ(Utf8(Skarrow_OptionRecord_get_Text(record, nullptr)), c.text);
        EXPECT_EQ(Skarrow_OptionRecord_get_Value(record, nullptr), c.value);
        EXPECT_EQ(Skarrow_OptionRecord_get_Kind(record, nullptr), c.kind);
    }
    auto* empty = qorv::codegen::New<Skarrow_OptionRecord_t>(GameClass("OptionRecord"));
    Skarrow_OptionRecord_ctor(empty, nullptr, 0, 0, nullptr);
    EXPECT_EQ(Skarrow_OptionRecord_get_Text(empty, nullptr), nullptr);
}

// Each case: the kind and amount, the tag label's text and whether it shows, the amount label's
// text and whether it shows, and the palette entries of the background, tag, outline, amount and
// secondary colours (-1: the colour stays as it was). The secondary label ends hidden every time.
TEST_F(SmallPresenters, AnItemTagShowsItsKindsTextsAndColours)
{
    struct Case
    {
        int32_t kind, amount;
        int32_t tagText;     // 0: empty; -1: not checked (hidden)
        bool tagShown;
        int32_t secondaryText;  // 0: empty
        const char* amountNumber;  // nullptr: empty
        bool amountShown;
        int32_t colours[5];
    };
    const Case cases[] = {
        {1, 5, 1212, true, 1216, nullptr, false, {30, 31, 32, 33, 34}},
        {2, 3, 1213, true, 1049, " 3", true, {35, 36, 37, 38, 39}},
        {3, 0, 1214, true, 1050, " 0", true, {40, 41, 42, 43, 44}},
        {4, -1, 1215, true, 1051, nullptr, true, {45, 46, 47, 48, 49}},
        {5, 12, -1, false, 0, " 12", true, {50, 51, 52, 53, 54}},
        {10, -2, -1, false, 0, nullptr, true, {50, 51, 52, 53, 54}},
        {0, 7, 0, true, 0, " 7", true, {-1, -1, -1, -1, -1}},
        {11, 8, 0, true, 0, " 8", true, {-1, -1, -1, -1, -1}},
    };
    const ColorRGBAf before(0.25f, 0.5f, 0.75f, 1.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " amount " + std::to_string(c.amount));
        GameObject* root = MakeWithPanel("Tag");
        auto* tag = AddScript<Skarrow_ItemTag_t>(root, GameClass("ItemTag"));
        tag->tagLabel = Label("Tag", root);
        tag->amountLabel = Label("Amount", root);
        tag->secondaryLabel = Label("Secondary", root);
        tag->background = AddScript<Skarrow_UIWidget_t>(Make("Background", root), GameClass("UIWidget"));
        for (Skarrow_UILabel_t* label : {tag->tagLabel, tag->amountLabel, tag->secondaryLabel})
        {
            Skarrow_UILabel_set_text(label, qorv::codegen::NewString("old"), nullptr);
            Skarrow_UIWidget_set_color(reinterpret_cast<Skarrow_UIWidget_t*>(label), before, nullptr);
            VexelEngine_GameObject_SetActive_Wrapper(SkarrowUI::GameObjectOf(label), false, nullptr);
        }
        Skarrow_UILabel_set_effectColor(tag->tagLabel, before, nullptr);
        Skarrow_UIWidget_set_color(tag->background, before, nullptr);
        Skarrow_ItemTag_SetTag(tag, c.kind, c.amount, nullptr);
        EXPECT_EQ(Shown(tag->tagLabel), c.tagShown);
        if (c.tagText >= 0)
        {
            EXPECT_EQ(LabelText(tag->tagLabel), c.tagText == 0 ? std::string() : Text(c.tagText));
        }
        EXPECT_EQ(LabelText(tag->secondaryLabel), c.secondaryText == 0 ? std::string() : Text(c.secondaryText));
        EXPECT_FALSE(Shown(tag->secondaryLabel)) << "the secondary label ends hidden";
        EXPECT_EQ(Shown(tag->amountLabel), c.amountShown);
        EXPECT_EQ(LabelText(tag->amountLabel), c.amountNumber == nullptr ? std::string() : Text(1048) + c.amountNumber);
        const ColorRGBAf colours[] = {
            Skarrow_UIWidget_get_color(tag->background, nullptr),
            Skarrow_UIWidget_get_color(reinterpret_cast<Skarrow_UIWidget_t*>(tag->tagLabel), nullptr),
            Skarrow_UILabel_get_effectColor(tag->tagLabel, nullptr),
            Skarrow_UIWidget_get_color(reinterpret_cast<Skarrow_UIWidget_t*>(tag->amountLabel), nullptr),
            Skarrow_UIWidget_get_color(reinterpret_cast<Skarrow_UIWidget_t*>(tag->secondaryLabel), nullptr)};
        for (int32_t i = 0; i < 5; ++i)
            EXPECT_TRUE(SameColour(colours[i], c.colours[i] < 0 ? before : Palette(c.colours[i]))) << "colour " << i;
        DestroyObjectImmediate(root);
    }
    // A tag without its labels and background changes nothing and raises nothing.
    auto* bare = AddScript<Skarrow_ItemTag_t>(Make("Bare tag"), GameClass("ItemTag"));
    Skarrow_ItemTag_SetTag(bare, 2, 4, nullptr);
    EXPECT_FALSE(m_Log.Contains("Exception"));
}

// Each case: the item type, its upgrade level and owned count in the profile, whether the row has
// its level indicator, and what the row shows: the count text, the price text, the status text and
// whether the price object and the buy object's collider are left.
TEST_F(SmallPresenters, AShopRowShowsCountsPricesAndTheMaximumLook)
{
    struct Case
    {
        int32_t type, level, count;
        bool indicator;
        const char* countText;
        const char* priceText;
        const char* statusText;
        bool priceObjectLeft, colliderLeft;
    };
    const Case cases[] = {
        {1, 0, 4, true, "x4", "old", "old", true, true},
        {3, 0, 0, true, "x0", "old", "old", true, true},
        {6, 0, 0, true, "old", "500", "old", true, true},
        {8, 5, 0, true, "old", "16000", "old", true, true},
        // The indicator reports the last level (levels - 1 = 6).
        {7, 6, 0, true, "old", "", "MAX", false, false},
        // Without the indicator the catalogue's missing next price gives the same look.
        {10, 6, 0, false, "old", "", "MAX", false, false},
        // A kind without prices or levels is at its last level at once.
        {9, 0, 0, true, "old", "", "MAX", false, false},
        {4, 0, 2, true, "old", "old", "old", true, true},
        {11, 0, 2, true, "old", "old", "old", true, true},
    };
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE("type " + std::to_string(c.type) + " level " + std::to_string(c.level));
        Skarrow_PlayerProfile_ResetUpgradeLevel(profile, c.type, nullptr);
        for (int32_t i = 0; i < c.level; ++i)
            Skarrow_PlayerProfile_IncreaseUpgradeLevel(profile, c.type, nullptr);
        ASSERT_EQ(Skarrow_PlayerProfile_GetUpgradeLevel(profile, c.type, nullptr), c.level);
        Skarrow_PlayerProfile_AddConsumables(profile, c.type,
                                             c.count - Skarrow_PlayerProfile_GetConsumableCount(profile, c.type, nullptr),
                                             nullptr);
        GameObject* root = MakeWithPanel("Row");
        auto* row = AddScript<Skarrow_ShopRowPresenter_t>(root, GameClass("ShopRowPresenter"));
        row->priceLabel = Label("Price", root);
        row->countLabel = Label("Count", root);
        row->statusLabel = Label("Status", root);
        for (Skarrow_UILabel_t* label : {row->priceLabel, row->countLabel, row->statusLabel})
            Skarrow_UILabel_set_text(label, qorv::codegen::NewString("old"), nullptr);
        GameObject* priceObject = Make("Coin icon", root);
        row->priceObject = Managed<VexelEngine_GameObject_t>(priceObject);
        GameObject* buy = CreateGameObject("Buy", "Transform", "BoxCollider", nullptr);
        row->buyObject = Managed<VexelEngine_GameObject_t>(buy);
        auto* indicator = c.indicator ? AddScript<Skarrow_UpgradeLevelIndicator_t>(Make("Levels", root),
                                                                                   GameClass("UpgradeLevelIndicator"))
                                      : nullptr;
        row->levelIndicator = indicator;
        Skarrow_ShopRowPresenter_Show(row, c.type, nullptr);
        RunFrames(1);
        EXPECT_EQ(LabelText(row->countLabel), c.countText);
        EXPECT_EQ(LabelText(row->priceLabel), c.priceText);
        EXPECT_EQ(LabelText(row->statusLabel), c.statusText);
        EXPECT_EQ(SkarrowUI::Alive(row->priceObject), c.priceObjectLeft);
        EXPECT_EQ(buy->QueryComponent<BoxCollider>() != nullptr, c.colliderLeft);
        if (indicator != nullptr)
        {
            // The indicator draws the upgradable types that have levels; the others leave it empty.
            EXPECT_EQ(indicator->itemType, c.type >= 6 && c.type <= 10 ? c.type : 0);
            const bool drawn = SkarrowUI::TransformOf(indicator) != nullptr &&
                               VexelEngine_Transform_get_childCount_Wrapper(SkarrowUI::TransformOf(indicator), nullptr) > 0;
            EXPECT_EQ(drawn, c.type >= 6 && c.type <= 10 && c.type != 9);
        }
        DestroyObjectImmediate(root);
        DestroyObjectImmediate(buy);
    }
}

// Each case: the sound object's z, whether the parent's position counts, and whether the sound
// plays (its pitch and volume then come from the one-value ranges); the character stands at z 40.
TEST_F(SmallPresenters, ADistanceSoundPlaysOnlyWithinItsRangeOfTheCharacter)
{
    GameObject* player = CreateGameObject("Player", "Transform", "CharacterController", nullptr);
    SetPosition(*player->GetTransform(), Vector3f(0, 0, 40));
    auto* character = AddScript<Skarrow_Character_t>(player, GameClass("Character"));
    ASSERT_EQ(Skarrow_Character_get_Instance(nullptr), character);
    struct Case
    {
        float z;
        bool useParent;
        bool plays;
    };
    // The parent stands 300 further than the sound object.
    const Case cases[] = {{-61, false, false}, {-60, false, true}, {40, false, true}, {540, false, true},
                          {541, false, false}, {300, true, false}, {-300, true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.z) + (c.useParent ? " parent" : ""));
        GameObject* parent = Make("Sound parent");
        GameObject* go = CreateGameObject("Sound", "Transform", "AudioSource", nullptr);
        SetParent(*go->GetTransform(), parent->GetTransform(), kSetParentKeepLocal);
        SetPosition(*parent->GetTransform(), Vector3f(0, 0, c.z + 300.0f));
        SetPosition(*go->GetTransform(), Vector3f(5, 0, c.z));
        go->SetActive(false);
        auto* sound = AddScript<Skarrow_DistanceSound_t>(go, GameClass("DistanceSound"));
        EXPECT_EQ(sound->maxDistance, 500.0f);
        EXPECT_EQ(sound->minDistance, -100.0f);
        sound->useParent = c.useParent;
        sound->sound->pitchMin = sound->sound->pitchMax = 1.5f;
        sound->sound->volumeMin = sound->sound->volumeMax = 0.25f;
        sound->sound->rolloffMode = 1;
        go->SetActive(true);
        RunFrames(1);
        VexelEngine_AudioSource_t* source = Skarrow_DistanceSound_get_Source(sound, nullptr);
        ASSERT_NE(source, nullptr) << "Start takes the source";
        Skarrow_DistanceSound_PlayIfInRange(sound, nullptr);
        EXPECT_FLOAT_EQ(VexelEngine_AudioSource_get_pitch_Wrapper(source, nullptr), c.plays ? 1.5f : 1.0f);
        EXPECT_FLOAT_EQ(VexelEngine_AudioSource_get_volume_Wrapper(source, nullptr), c.plays ? 0.25f : 1.0f);
        Skarrow_DistanceSound_Stop(sound, nullptr);
        DestroyObjectImmediate(parent);
    }
    // Without an audio source nothing plays and nothing raises.
    GameObject* silent = Make("Silent");
    auto* none = AddScript<Skarrow_DistanceSound_t>(silent, GameClass("DistanceSound"));
    RunFrames(1);
    Skarrow_DistanceSound_PlayIfInRange(none, nullptr);
    Skarrow_DistanceSound_Stop(none, nullptr);
    EXPECT_FALSE(m_Log.Contains("Exception"));
    DestroyObjectImmediate(silent);
    DestroyObjectImmediate(player);
}

// The start size multiplier becomes the world scale's x (a parent scaled 3 and a child scaled 0.5);
// an object without a particle system is left alone.
TEST_F(SmallPresenters, ParticlesTakeTheirStartSizeFromTheWorldScale)
{
    GameObject* parent = Make("Scaled");
    SetLocalScale(*parent->GetTransform(), Vector3f(3, 7, 7));
    GameObject* go = CreateGameObject("Sparks", "Transform", "ParticleSystem", nullptr);
    SetParent(*go->GetTransform(), parent->GetTransform(), kSetParentKeepLocal);
    SetLocalScale(*go->GetTransform(), Vector3f(0.5f, 1, 1));
    auto* system = go->QueryComponent<ParticleSystem>();
    system->GetInitialModule().startSize.scalar = 9.0f;
    go->SetActive(false);
    AddScript<Skarrow_ParticleSizeFromScale_t>(go, GameClass("ParticleSizeFromScale"));
    go->SetActive(true);
    RunFrames(1);
    EXPECT_FLOAT_EQ(system->GetInitialModule().startSize.scalar, 1.5f);
    GameObject* bare = Make("No particles");
    AddScript<Skarrow_ParticleSizeFromScale_t>(bare, GameClass("ParticleSizeFromScale"));
    RunFrames(1);
    EXPECT_FALSE(m_Log.Contains("Exception"));
    DestroyObjectImmediate(bare);
    DestroyObjectImmediate(parent);
}

class VideoBonus : public SkarrowControllerScene::ControllerScene
{
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        Step(0.02, 4);
        SetRuntimePlatformForTests(-1);
        Skarrow_VideoAdsManager_ResetForTests(nullptr);
        SkarrowAnalyticsRecording::Start();
        m_Controller->waitPanel = Part("WaitPanel");
        m_Controller->waitPanelExtra = Part("WaitPanelExtra");
        m_ButtonObject = Make("Video bonus", m_Root);
        m_Button = AddScript<Skarrow_VideoBonusButton_t>(m_ButtonObject, GameClass("VideoBonusButton"));
        m_Button->firstGroupA = Part("First A");
        m_Button->firstGroupB = Part("First B");
        m_Button->firstGroupC = Part("First C");
        m_Button->secondGroup = Part("Second");
    }
    void TearDown() override
    {
        Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->simulateVideoAds = false;
        Skarrow_VideoAdsManager_ResetForTests(nullptr);
        SetRuntimePlatformForTests(-1);
        ControllerScene::TearDown();
    }
    VexelEngine_GameObject_t* Part(const char* name)
    {
        GameObject* go = Make(name, m_Root);
        go->SetActive(false);
        return Managed<VexelEngine_GameObject_t>(go);
    }
    static bool On(VexelEngine_GameObject_t* object) { return VexelEngine_GameObject_get_activeSelf_Wrapper(object, nullptr); }
    // Frames with their end-of-frame calls, which the tests' frames do not run themselves.
    static void Frames(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            Step(0.02, 1);
            RunEndOfFrameCalls(false);
        }
    }
    std::string Groups() const
    {
        std::string out;
        for (VexelEngine_GameObject_t* part :
             {m_Button->firstGroupA, m_Button->firstGroupB, m_Button->firstGroupC, m_Button->secondGroup})
            out += On(part) ? "1" : "0";
        return out;
    }

    GameObject* m_ButtonObject = nullptr;
    Skarrow_VideoBonusButton_t* m_Button = nullptr;
};

// Each step: the state set and the groups shown after it (first group's three, then the second).
TEST_F(VideoBonus, SetStateSwitchesTheTwoGroupsAndIgnoresOtherStates)
{
    const struct
    {
        int32_t state;
        const char* groups;
    } steps[] = {{1, "0001"}, {2, "0001"}, {0, "1110"}, {-1, "1110"}, {1, "0001"}};
    for (const auto& step : steps)
    {
        Skarrow_VideoBonusButton_SetState(m_Button, step.state, nullptr);
        EXPECT_EQ(Groups(), step.groups) << "state " << step.state;
    }
}

// A click logs its event; at the end of the frame the video shows behind the wait panel, and the
// reward of the watched video hides the button and takes the panel down.
TEST_F(VideoBonus, AWatchedVideoHidesTheButtonAndTheWaitPanel)
{
    Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->simulateVideoAds = true;
    Skarrow_VideoBonusButton_OnClick(m_Button, nullptr);
    std::vector<std::string> sent = SkarrowAnalyticsRecording::Events();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("VideoBonusButton"), std::string::npos) << sent[0];
    EXPECT_FALSE(Skarrow_ScreenController_get_IsWaitPanelShown(m_Controller, nullptr)) << "not before the frame ends";
    Frames(1);
    EXPECT_TRUE(Skarrow_ScreenController_get_IsWaitPanelShown(m_Controller, nullptr));
    EXPECT_TRUE(m_ButtonObject->IsActive());
    Frames(3);
    EXPECT_FALSE(m_ButtonObject->IsActive()) << "the reward hides the button";
    EXPECT_FALSE(Skarrow_ScreenController_get_IsWaitPanelShown(m_Controller, nullptr));
}

// Without a video the routine queues the message popup of text 1285 and the panel stays down; a
// disabled button no longer hears the manager's rewards.
TEST_F(VideoBonus, WithoutAVideoTheMessageShowsAndADisabledButtonHearsNoReward)
{
    SetRuntimePlatformForTests(8);
    Skarrow_VideoBonusButton_OnClick(m_Button, nullptr);
    Frames(2);
    EXPECT_FALSE(Skarrow_ScreenController_get_IsWaitPanelShown(m_Controller, nullptr));
    Skarrow_RequestPopup_t* popup = Skarrow_ScreenController_RequestPopupOfKind(m_Controller, 7, nullptr);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(Active(popup));
    EXPECT_EQ(LabelText(popup->mainLabel), SmallPresentersTesting::Text(1285));
    EXPECT_TRUE(m_ButtonObject->IsActive());
    VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(m_Button), false, nullptr);
    Skarrow_VideoAdsManager_GrantReward(Skarrow_VideoAdsManager_get_Instance(nullptr), nullptr);
    EXPECT_TRUE(m_ButtonObject->IsActive()) << "a disabled button hears no reward";
    VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(m_Button), true, nullptr);
    Skarrow_VideoAdsManager_GrantReward(Skarrow_VideoAdsManager_get_Instance(nullptr), nullptr);
    EXPECT_FALSE(m_ButtonObject->IsActive());
}
} // namespace SmallPresentersTesting
