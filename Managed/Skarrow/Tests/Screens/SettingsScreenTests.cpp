// The settings page (Managed/Skarrow/Screens/Menus/SettingsScreen.decl) and the preview information screen
// (PreviewInfoScreen.decl) under a screen controller: the page's texts and version, its full and
// short forms by the tutorial flag, the social area by the log-in flags and the age gate, the
// Windows store's hidden group, the log-in button's report; the information screen's texts,
// preview and colours, and its close with the popup's analytics label.
#include <gtest/gtest.h>
#include <cctype>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Managed/Skarrow/Tests/Screens/ProfileFilesScope.h"
#include "Managed/Skarrow/Tests/Screens/TextTableScope.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Platform/Plugins/SocialNetworkBridge.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Runtime/Transform/Transform.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/ColorPalette.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/GameCenterPlayerInfo.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PreviewInfoScreen.h"
#include "Skarrow/PreviewScreen.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SettingsScreen.h"
#include "Skarrow/SocialLoginButton.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UITable.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/GameObject.h"
#include "mscorlib/DateTime.h"
#include "VexelEngine/SendMessageOptions.h"
#include "VexelEngine/Transform.h"

namespace SettingsScreenTesting
{
using Settings = Skarrow_SettingsScreen_t;
// One name serves as the prefab's name, the end of its resource path and the key for Switch and
// GetScreen, so all of these change together.
constexpr char kSettingsName[] = "SettingsScreen";
// The popup's registered name, which differs from its script class PreviewInfoScreen. Close
// chooses its analytics label by a fragment of the object's name, so a new name here can also
// change the event that the last test expects.
constexpr char kInfoName[] = "PreviewInfoPopup";
constexpr int32_t kIPhone = 8;
// The one platform in these tests on which the full form leaves the extra group hidden.
constexpr int32_t kWindowsStore = 20;

// Joins prefix and name and lowers the whole path, so "SettingsScreen" ends up as "settingsscreen"
// behind its prefix. The prefabs are registered under such lower-case paths. The cast to unsigned
// char matters because std::tolower is undefined for negative values other than EOF.
std::string Prefixed(const char* prefix, const char* name)
{
    std::string path = std::string(prefix) + name;
    for (char& c : path)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return path;
}

// Registers hand-built prefabs of the page and the popup as resources, which the screen controller
// then opens by name. Tests go through Open, which sets the profile, platform and log-in state
// before the page is shown, and then read the result back as short strings from ShownGroups and
// Layout. The state changed on the way is global, so TearDown puts it back.
class SettingsScreenTest : public SkarrowControllerScene::ControllerScene
{
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        m_Texts = std::make_unique<TextTableScope>(
            GameClass("Strings"), "SettingsScreen",
            "The settings' texts.\n[183] Sound\n[188] Music\n[189] Controls\n[195] Language\n[1241] Privacy\n"
            "[198] Help\n[199] Credits\n[1504] Terms\n[1505] Support\n[1506] Restore\n[962] About\n[11] OK\n"
            "[Close] One\n[Continue] Two\n[Loading] Three\n[Settings] Four\n[Sound] Five\n[Music] "
            "Six\n[1170] Connect\n[1169] Hint\n"
            "[1171] Connected\n");
        SocialNetworkStandIn::Reset();
        Skarrow_SocialManager_SetAgeRestricted(false, nullptr);
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        // Read before any Open overwrites the flag, so that TearDown can write the earlier value
        // back.
        m_SavedTutorial = Skarrow_PlayerProfile_get_TutorialCompleted(m_Profile, nullptr);
        SetRuntimePlatformForTests(kIPhone);
        // Both prefabs are registered before the first steps run and before any test asks the
        // controller for them by name.
        BuildSettingsPrefab();
        BuildInfoPrefab();
        Step(0.02, 4);
    }
    void TearDown() override
    {
        Skarrow_PlayerProfile_set_TutorialCompleted(m_Profile, m_SavedTutorial, nullptr);
        auto* flags = Skarrow_DebugFlags_Statics(GameClass("DebugFlags"));
        // These switches are static fields and would stay on for the next test if one left them
        // set.
        flags->debugSwitch1 = flags->debugSwitch2 = false;
        SetRuntimePlatformForTests(-1);
        Skarrow_SocialManager_SetAgeRestricted(false, nullptr);
        Skarrow_SocialManager_Discard(nullptr);
        SocialNetworkStandIn::Reset();
        // The texts are dropped only after the social and platform state is put back, and before
        // the base class takes the scene down.
        m_Texts.reset();
        ControllerScene::TearDown();
    }

    // A null parent is allowed and gives an object at the top of the scene, as the ShowObject test
    // uses it.
    static VexelEngine_GameObject_t* Group(const char* name, GameObject* parent)
    {
        return Managed<VexelEngine_GameObject_t>(Make(name, parent));
    }
    // Builds the page with its fields filled in, as a saved prefab would have them. The groups
    // under the table are those listed by ShownGroups; the debug object hangs directly under the
    // page.
    void BuildSettingsPrefab()
    {
        GameObject* prefab = Make(kSettingsName);
        AddPlainPanel(prefab);
        auto* screen = AddScript<Settings>(prefab, GameClass("SettingsScreen"));
        auto widget = [&](const char* name)
        { return AddScript<Skarrow_UIWidget_t>(Make(name, prefab), GameClass("UIWidget")); };
        auto label = [&](const char* name)
        { return AddScript<Skarrow_UILabel_t>(Make(name, prefab), GameClass("UILabel")); };
        screen->background = widget("Background");
        screen->backgroundFrame = widget("Frame");
        GameObject* table = Make("Table", prefab);
        screen->table = AddScript<Skarrow_UITable_t>(table, GameClass("UITable"));
        // The x values 11, 12 and 13 tell the three objects apart and must survive the layout. The
        // starting y 7 and z 3 appear in no expected result, so a position that the layout failed
        // to write stands out.
        auto place = [&](const char* name, float x, GameObject* parent)
        {
            GameObject* go = Make(name, parent);
            SetLocalPosition(*go->GetTransform(), Vector3f(x, 7.0f, 3.0f));
            return Managed<VexelEngine_Transform_t>(go->GetTransform());
        };
        screen->groupA = place("GroupA", 11.0f, prefab);
        screen->groupB = place("GroupB", 12.0f, prefab);
        screen->footer = place("Footer", 13.0f, prefab);
        screen->tutorialGroup = Group("Tutorial", table);
        screen->connectedGroup = Group("Connected", table);
        GameObject* notConnected = Make("NotConnected", table);
        screen->notConnectedGroup = Managed<VexelEngine_GameObject_t>(notConnected);
        screen->legacyGroup = Group("Legacy", table);
        screen->extraGroup = Group("Extra", table);
        screen->hiddenGroupA = Group("HiddenA", table);
        screen->hiddenGroupB = Group("HiddenB", table);
        screen->lateGroup = Group("Late", table);
        screen->debugObject = Group("Debug", prefab);
        // Holds the addresses of the fields, not their values, so that the loop below can store a
        // new label in each one.
        Skarrow_UILabel_t** labels[] = {&screen->optionLabel1, &screen->optionLabel2, &screen->optionLabel3,
                                        &screen->optionLabel4, &screen->optionLabel5, &screen->optionLabel6,
                                        &screen->optionLabel7, &screen->spareLabelA,  &screen->spareLabelB,
                                        &screen->versionLabel, &screen->optionLabel8, &screen->optionLabel9,
                                        &screen->optionLabel10};
        for (Skarrow_UILabel_t** each : labels)
            *each = label("Label");
        // A marker text: Awake must leave the spare labels alone, so the first test expects "kept"
        // here and an empty text in spareLabelB.
        Skarrow_UILabel_set_text(screen->spareLabelA, Text("kept"), nullptr);
        // The log-in button inside the not-connected group reports to the page.
        GameObject* button = Make("LoginButton", notConnected);
        auto* login = AddScript<Skarrow_SocialLoginButton_t>(button, GameClass("SocialLoginButton"));
        login->settingsScreen = Managed<VexelEngine_GameObject_t>(prefab);
        // The prefab is switched off before it is registered, so it does not stand in the scene as
        // a second visible page.
        prefab->SetActive(false);
        GetResourceManager().AddResource(Prefixed(SkarrowScreenTexts::kScreenPrefix, kSettingsName).c_str(),
                                         PPtr<Object>(prefab));
    }
    // Fills only the labels and the two accent widgets. The preview's number, size and offset are
    // left unset, so the values that the popup test reads must come from the screen itself.
    void BuildInfoPrefab()
    {
        GameObject* prefab = Make(kInfoName);
        AddPlainPanel(prefab);
        auto* screen = AddScript<Skarrow_PreviewInfoScreen_t>(prefab, GameClass("PreviewInfoScreen"));
        auto label = [&]()
        { return AddScript<Skarrow_UILabel_t>(Make("Label", prefab), GameClass("UILabel")); };
        Skarrow_UILabel_t** labels[] = {&screen->titleLabel, &screen->line1Label, &screen->line2Label,
                                        &screen->line3Label, &screen->line4Label, &screen->line5Label,
                                        &screen->line6Label, &screen->buttonLabel};
        for (Skarrow_UILabel_t** each : labels)
            *each = label();
        screen->accentWidgetA = AddScript<Skarrow_UIWidget_t>(Make("AccentA", prefab), GameClass("UIWidget"));
        screen->accentWidgetB = AddScript<Skarrow_UIWidget_t>(Make("AccentB", prefab), GameClass("UIWidget"));
        prefab->SetActive(false);
        GetResourceManager().AddResource(Prefixed(SkarrowScreenTexts::kPopupPrefix, kInfoName).c_str(),
                                         PPtr<Object>(prefab));
    }

    // The log-in flags through the social network session (bit 0) and the Game Center player (bit 1).
    void SetLoginFlags(int32_t flags)
    {
        Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
        // ASSERT_NE can be used only in a function that returns void, and on failure it leaves
        // this helper alone, not the test that called it.
        ASSERT_NE(social, nullptr);
        // Both log-ins are written on each call, on or off, so no case inherits one from the case
        // before. Flags 2, for example, closes the session and sets a player, and flags 0 clears
        // both.
        Skarrow_SocialManager_set_IsFacebookSessionOpen(social, (flags & 1) != 0, nullptr);
        if ((flags & 2) != 0)
        {
            auto* player =
                qorv::codegen::New<Skarrow_GameCenterPlayerInfo_t>(GameClass("GameCenterPlayerInfo"));
            // New only creates the object; the constructor is a separate call that has to come
            // before the player is handed over.
            Skarrow_GameCenterPlayerInfo_ctor(player, Text("G:1"), Text("Me"), Text("Me"),
                                              System_DateTime_t{}, nullptr);
            social->gameCenterPlayer = player;
        }
        else
            social->gameCenterPlayer = nullptr;
    }
    // Opens the page (again) with the tutorial flag, the platform and the log-in flags.
    Settings* Open(bool tutorial, int32_t platform = kIPhone, int32_t flags = 0)
    {
        // The flag, the platform and the log-ins must all be set before the second switch, because
        // the page reads them when it is shown.
        Skarrow_PlayerProfile_set_TutorialCompleted(m_Profile, tutorial, nullptr);
        SetRuntimePlatformForTests(platform);
        SetLoginFlags(flags);
        // Going to the main screen first makes the page hide if it was already open, so the switch
        // back is a real new show. Without it, a second Open in the same test might not run the
        // layout again.
        Switch(SkarrowScreenTexts::kMainScreenName);
        Step(0.02);
        Switch(kSettingsName);
        Step(0.02);
        return reinterpret_cast<Settings*>(
            Skarrow_ScreenController_GetScreen(m_Controller, Text(kSettingsName), nullptr));
    }
    // Reads the object's own active flag, not whether its parents are active, so the answer does
    // not depend on the page being visible. An object that is no longer alive counts as not shown,
    // and its flag is not asked for.
    static bool Shown(VexelEngine_GameObject_t* go)
    {
        return SkarrowUI::Alive(go) && VexelEngine_GameObject_get_activeSelf_Wrapper(go, nullptr);
    }
    // The shown groups of the page in field order, as "Tutorial,Late".
    static std::string ShownGroups(Settings* s)
    {
        // The order of this table is the order of the names in the result, so the expected strings
        // in the tests must follow it.
        const std::pair<const char*, VexelEngine_GameObject_t*> groups[] = {
            {"Tutorial", s->tutorialGroup},
            {"Connected", s->connectedGroup},
            {"NotConnected", s->notConnectedGroup},
            {"Legacy", s->legacyGroup},
            {"Extra", s->extraGroup},
            {"HiddenA", s->hiddenGroupA},
            {"HiddenB", s->hiddenGroupB},
            {"Late", s->lateGroup}};
        std::string out;
        // The comma goes in front of every name but the first, and a page with no shown group
        // gives an empty string.
        for (const auto& [name, go] : groups)
            if (Shown(go))
                out += (out.empty() ? "" : ",") + std::string(name);
        return out;
    }
    // "background/frame groupA.y groupB.y footer.y" with the kept x and the z of each.
    static std::string Layout(Settings* s)
    {
        // The cast to int drops the fraction towards zero, so -60.0 prints as -60 but -59.9 would
        // print as -59. For group A in the short form the result is "11:-60:-1": x kept, y and z
        // replaced.
        auto at = [](VexelEngine_Transform_t* t)
        {
            const Vector3f p = VexelEngine_Transform_get_localPosition(t, nullptr);
            return std::to_string(int(p.x)) + ":" + std::to_string(int(p.y)) + ":" + std::to_string(int(p.z));
        };
        return std::to_string(Skarrow_UIWidget_get_height(s->background, nullptr)) + "/" +
               std::to_string(Skarrow_UIWidget_get_height(s->backgroundFrame, nullptr)) + " " +
               at(s->groupA) + " " + at(s->groupB) + " " + at(s->footer);
    }

    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    bool m_SavedTutorial = false;
    std::unique_ptr<TextTableScope> m_Texts;
};

TEST_F(SettingsScreenTest, AwakeWritesTheOptionTextsAndTheVersion)
{
    Settings* s = Open(true);
    ASSERT_NE(s, nullptr);
    const std::vector<std::pair<Skarrow_UILabel_t*, const char*>> expected = {
        {s->optionLabel1, "Sound"},    {s->optionLabel2, "Music"},   {s->optionLabel3, "Controls"},
        {s->optionLabel4, "Language"}, {s->optionLabel5, "Privacy"}, {s->optionLabel6, "Help"},
        {s->optionLabel7, "Credits"},  {s->spareLabelA, "kept"},     {s->optionLabel8, "Terms"},
        {s->optionLabel9, "Support"},  {s->optionLabel10, "Restore"}};
    for (const auto& [label, text] : expected)
        EXPECT_EQ(LabelText(label), text);
    EXPECT_EQ(LabelText(s->spareLabelB), "");
    // The version is asked for at run time, so the check does not depend on the number of the
    // current build.
    EXPECT_EQ(LabelText(s->versionLabel), "Version " + Utf8(Skarrow_DeviceUtility_GetBundleVersion(nullptr)));
}

// The tutorial flag picks the form at every show; the platform and the log-in flags pick the groups.
TEST_F(SettingsScreenTest, ShowPicksTheFormAndTheGroups)
{
    // The cases run in order on one controller, and the last relies on that: it goes back to the
    // short form after full ones. Only bit 0 of the flags decides between Connected and
    // NotConnected, so flags 3 gives the first and flags 2 the second. Legacy, HiddenA and HiddenB
    // appear in no expected string, so both forms must hide them. The short form is 120 lower than
    // the full one, 303 against 423, with the frame 12 higher than the background in both.
    const struct
    {
        const char* name;
        bool tutorial;
        int32_t platform;
        int32_t flags;
        const char* groups;
        const char* layout;
    } cases[] = {
        {"tutorial not done: short form, no social area", false, kIPhone, 1, "",
         "303/315 11:-60:-1 12:-60:-1 13:-90:1"},
        {"iPhone, logged in to the social network", true, kIPhone, 1, "Tutorial,Connected,Extra,Late",
         "423/435 11:-182:-1 12:-182:-1 13:-30:1"},
        {"both log-ins", true, kIPhone, 3, "Tutorial,Connected,Extra,Late",
         "423/435 11:-182:-1 12:-182:-1 13:-30:1"},
        {"Game Center only: not connected", true, kIPhone, 2, "Tutorial,NotConnected,Extra,Late",
         "423/435 11:-182:-1 12:-182:-1 13:-30:1"},
        {"no log-in", true, kIPhone, 0, "Tutorial,NotConnected,Extra,Late",
         "423/435 11:-182:-1 12:-182:-1 13:-30:1"},
        {"Windows store: the extra group only hidden", true, kWindowsStore, 0, "Tutorial,NotConnected,Late",
         "423/435 11:-182:-1 12:-182:-1 13:-30:1"},
        {"short form again after the full one", false, kWindowsStore, 3, "",
         "303/315 11:-60:-1 12:-60:-1 13:-90:1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Settings* s = Open(c.tutorial, c.platform, c.flags);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(ShownGroups(s), c.groups);
        EXPECT_EQ(Layout(s), c.layout);
        // Neither of the two platforms used in the cases may count as an old Android device.
        EXPECT_FALSE(Skarrow_SettingsScreen_IsOldAndroid(nullptr));
    }
}

// An age-restricted player (the gate on, born in 2016) sees neither form of the social area.
TEST_F(SettingsScreenTest, AnAgeRestrictedPlayerSeesNoSocialArea)
{
    // Declared first, so it is destroyed last, after the profile values have been put back at the
    // end of the test.
    ProfileFilesScope files;
    const int32_t month = Skarrow_PlayerProfile_get_BirthMonth(m_Profile, nullptr);
    const int32_t year = Skarrow_PlayerProfile_get_BirthYear(m_Profile, nullptr);
    const int32_t version = Skarrow_PlayerProfile_get_AgeGateVersion(m_Profile, nullptr);
    // The gate's fields are written after Reset, here and at the end, so that Reset cannot
    // overwrite them.
    Skarrow_AgeRestriction_Reset(nullptr);
    auto* gate = Skarrow_AgeRestriction_Statics(GameClass("AgeRestriction"));
    gate->enabled = true;
    gate->region = Text("us");
    System_DateTime_t birth{};
    System_DateTime_ctor_Int32_Int32_Int32(&birth, 2016, 5, 1, nullptr);
    Skarrow_AgeRestriction_SetBirthDate(birth, nullptr);
    // Checked first, because without a working gate the result below would say nothing about the
    // age restriction.
    ASSERT_TRUE(Skarrow_AgeRestriction_get_IsRestricted(nullptr));
    // The player is logged in, so an unrestricted one would get "Tutorial,Connected,Extra,Late".
    // The missing Connected is therefore the gate's doing and not the lack of a log-in.
    Settings* s = Open(true, kIPhone, 1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(ShownGroups(s), "Tutorial,Extra,Late");

    Skarrow_PlayerProfile_set_BirthMonth(m_Profile, month, nullptr);
    Skarrow_PlayerProfile_set_BirthYear(m_Profile, year, nullptr);
    Skarrow_PlayerProfile_set_AgeGateVersion(m_Profile, version, nullptr);
    Skarrow_AgeRestriction_Reset(nullptr);
    gate->enabled = false;
}

// Hiding moves the footer to the other form's place; the next show puts it back.
TEST_F(SettingsScreenTest, HideMovesTheFooterAndTheLoginReportsSwitchTheSocialArea)
{
    Settings* s = Open(true);
    ASSERT_NE(s, nullptr);
    Switch(SkarrowScreenTexts::kMainScreenName);
    Step(0.02);
    // The page is hidden by now but its object still exists, so its footer can be read. The full
    // form had it at -30, and hiding moves it to the short form's -90; the short form below goes
    // the opposite way.
    EXPECT_EQ(int(VexelEngine_Transform_get_localPosition(s->footer, nullptr).y), -90);
    s = Open(false);
    Switch(SkarrowScreenTexts::kMainScreenName);
    Step(0.02);
    EXPECT_EQ(int(VexelEngine_Transform_get_localPosition(s->footer, nullptr).y), -30);

    s = Open(true, kIPhone, 0);
    ASSERT_EQ(ShownGroups(s), "Tutorial,NotConnected,Extra,Late");
    // The log-in button's report after a log-in, then the log-out button's call.
    VexelEngine_GameObject_SendMessage_String_VexelEngine_SendMessageOptions(
        SkarrowUI::GameObjectOf(s), Text("ShowConnected"), VexelEngine_SendMessageOptions_DontRequireReceiver,
        nullptr);
    // The message names its method by a string and asks for no receiver, so a renamed method would
    // raise no error at the call. This check is what shows that it arrived.
    EXPECT_EQ(ShownGroups(s), "Tutorial,Connected,Extra,Late");
    // Both reports change only the two social groups, without a new show: Tutorial, Extra and Late
    // stay as they were.
    Skarrow_SettingsScreen_ShowNotConnected(s, nullptr);
    EXPECT_EQ(ShownGroups(s), "Tutorial,NotConnected,Extra,Late");
}

// The debug object stays only while both debug switches are on when the page is set up.
TEST_F(SettingsScreenTest, SetupDestroysTheDebugObjectUnlessBothSwitchesAreOn)
{
    auto* flags = Skarrow_DebugFlags_Statics(GameClass("DebugFlags"));
    // The switches are set before the first Open, because Setup reads them when the controller
    // brings the page up.
    flags->debugSwitch1 = true;
    flags->debugSwitch2 = false;
    Settings* s = Open(true);
    ASSERT_NE(s, nullptr);
    // Compares the field itself with null, so Setup has to clear the reference as well as destroy
    // the object.
    EXPECT_EQ(s->debugObject, nullptr);

    // A second page outside the controller, because the first has already lost its debug object.
    // Apart from debugObject its fields stay null, so Setup must also cope with a bare page.
    auto* other =
        reinterpret_cast<Settings*>(AddScript<Settings>(Make("SecondSettings"), GameClass("SettingsScreen")));
    other->debugObject = Group("Debug", Make("Holder"));
    flags->debugSwitch2 = true;
    Skarrow_SettingsScreen_Setup(other, nullptr);
    EXPECT_TRUE(SkarrowUI::Alive(other->debugObject));
}

// The null calls pass if they simply return. The live object is hidden first and then shown, so
// each call has to change its state.
TEST_F(SettingsScreenTest, ShowObjectAndHideObjectTakeMissingObjects)
{
    Skarrow_SettingsScreen_ShowObject(nullptr, nullptr);
    Skarrow_SettingsScreen_HideObject(nullptr, nullptr);
    VexelEngine_GameObject_t* go = Group("Loose", nullptr);
    Skarrow_SettingsScreen_HideObject(go, nullptr);
    EXPECT_FALSE(Shown(go));
    Skarrow_SettingsScreen_ShowObject(go, nullptr);
    EXPECT_TRUE(Shown(go));
}

TEST_F(SettingsScreenTest, ThePreviewInfoScreenShowsItsTextsPreviewAndColoursAndClosesWithItsLabel)
{
    // Recording starts before the popup is opened; the record is cleared again just before each
    // Close, so only events from that call are counted.
    SkarrowAnalyticsRecording::Start();
    Switch(kSettingsName);
    Step(0.02);
    Skarrow_ScreenController_PushPopup(m_Controller, Text(kInfoName), nullptr);
    Step(0.02);
    auto* info = reinterpret_cast<Skarrow_PreviewInfoScreen_t*>(
        Skarrow_ScreenController_GetScreen(m_Controller, Text(kInfoName), nullptr));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(LabelText(info->titleLabel), "About");
    EXPECT_EQ(LabelText(info->buttonLabel), "OK");
    Skarrow_UILabel_t* lines[] = {info->line1Label, info->line2Label, info->line3Label,
                                  info->line4Label, info->line5Label, info->line6Label};
    const char* texts[] = {"One", "Two", "Three", "Four", "Five", "Six"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(LabelText(lines[i]), texts[i]);
    // The preview fields belong to the base screen type. The cast relies on the popup's structure
    // beginning with the fields of its base.
    auto* preview = reinterpret_cast<Skarrow_PreviewScreen_t*>(info);
    EXPECT_EQ(preview->previewNumber, 49);
    EXPECT_EQ(preview->previewSize, 19);
    EXPECT_EQ(preview->previewOffset.x, 43.0f);
    EXPECT_EQ(preview->previewOffset.y, 5.0f);
    // Turns the palette's bytes into the 0 to 1 range of widget colours, so 255 becomes 1 and 51
    // becomes 0.2.
    auto colour = [](int32_t index)
    {
        const ColorRGBA32 c = Skarrow_ColorPalette_Get(index, nullptr);
        return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    };
    EXPECT_EQ(Skarrow_UIWidget_get_color(info->accentWidgetA, nullptr), colour(70));
    EXPECT_EQ(Skarrow_UIWidget_get_color(info->accentWidgetB, nullptr), colour(70));
    EXPECT_EQ(Skarrow_UIWidget_get_color(reinterpret_cast<Skarrow_UIWidget_t*>(info->titleLabel), nullptr),
              colour(9));
    // If the two palette entries were equal, the checks above could not tell an accent colour from
    // the title's.
    EXPECT_NE(colour(70), colour(9));

    // A second popup goes on top so that Close is tried on one that is not the topmost. HasPopups
    // must then be false, which means that PopupA has closed as well.
    Skarrow_ScreenController_PushPopup(m_Controller, Text("PopupA"), nullptr);
    Step(0.02);
    AnalyticsBridgeRecord::Clear();
    Skarrow_PreviewInfoScreen_Close(info, nullptr);
    Step(0.02);
    const std::vector<std::string> events = SkarrowAnalyticsRecording::Events();
    // An assertion, not an expectation, because the next line reads the first event and needs it
    // to exist.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].find("preview_info"), std::string::npos) << events[0];
    // The popups down to it and it close.
    EXPECT_FALSE(Active(info));
    EXPECT_FALSE(Skarrow_ScreenController_get_HasPopups(m_Controller, nullptr));

    // An object whose name holds no known fragment sends nothing; unregistered, it closes nothing.
    auto* loose = AddScript<Skarrow_PreviewInfoScreen_t>(Make("Loose"), GameClass("PreviewInfoScreen"));
    AnalyticsBridgeRecord::Clear();
    // This screen was never pushed on the controller and has none of its labels set, so Close has
    // to return normally without them.
    Skarrow_PreviewInfoScreen_Close(loose, nullptr);
    EXPECT_TRUE(SkarrowAnalyticsRecording::Events().empty());
}
} // namespace SettingsScreenTesting
