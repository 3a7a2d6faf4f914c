// The tip popups (Managed/Skarrow/Screens/Popups/TipPopups.decl) shown by name through the screen
// controller: the gifts of TipPopupA and TipPopupE on both buttons, one analytics report per press,
// the popups they queue and the screens they lead to, TipPopupE's two text sets by the online
// setting, the friends tip's log-in and layout, and the character preview of the display kind.
#include <gtest/gtest.h>
#include <cctype>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Screens/Common/ScreenTexts.h"
#include "Managed/Skarrow/Social/SocialBackendConfig.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Platform/GameCenter/GameCenter.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/GameCenterPluginBridge.h"
#include "Platform/Plugins/SocialNetworkBridge.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Runtime/Transform/Transform.h"
#include "Skarrow/CharacterPopup.h"
#include "Skarrow/GameCenterFriendsService.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TipPopup.h"
#include "Skarrow/TipPopupD.h"
#include "Skarrow/TipPopupE.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIScreen.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"

namespace TipPopupsTesting
{
namespace Texts = SkarrowScreenTexts;

// Fixture for the tip tests. Its helpers work in a fixed order: Open brings a tip to the front, a
// bare call to Answers empties the report record, Press acts on a button, and Answers then holds
// what that press reported. Between two tips a test calls CloseAllPopups, because Open expects its
// own popup in front.
class TipPopups : public SkarrowControllerScene::ControllerScene
{
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        for (const char* name : {"ShopScreen"})
            AddPrefab(Texts::kScreenPrefix, name);
        // These two are the popups that the tips queue after an answer, so they need prefabs just
        // as the tips do.
        for (const char* name : {"WordHuntPopup", "HoverboardPopup"})
            AddPrefab(Texts::kPopupPrefix, name);
        for (const char* name : {"TipPopupA", "TipPopupB", "TipPopupC", "TipPopupD", "TipPopupE", "TipPopupF"})
            AddTipPrefab(name);
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        ASSERT_NE(m_Profile, nullptr);
        m_Settings = Skarrow_OnlineSettings_get_Instance(nullptr);
        // Without a stored value TipPopupE shows its first text set, and the tests that expect the
        // report name ending in "Ride" start from that state.
        Skarrow_OnlineSettings_Clear(m_Settings, nullptr);
        Step(0.02, 4);
        Switch(Texts::kMainScreenName);
        Step(0.02);
        // Recording starts only after the switch to the main screen, so the reports and calls of
        // the set-up stay out of what the tests read.
        SkarrowAnalyticsRecording::Start();
        SkarrowTestRecord::Calls().clear();
    }
    void TearDown() override
    {
        // Values stored by a test through SetValue would otherwise still be there for the next
        // one. The base class is torn down last, after the state that was added on top of it.
        Skarrow_OnlineSettings_Clear(m_Settings, nullptr);
        AnalyticsBridgeRecord::Clear();
        ControllerScene::TearDown();
    }

    // An inactive popup prefab of the tip class of that name, with its own panel, its ten labels
    // and nine previews (display kinds 0 to 8); TipPopupD also has its three extra behaviours.
    void AddTipPrefab(const char* name)
    {
        GameObject* go = Make(name);
        AddPlainPanel(go);
        // The script gets the managed class of the given name, while the C++ pointer has the type
        // the tips share. Fields of one tip's own class are reached by casting this pointer, as is
        // done for TipPopupD below.
        auto* popup = AddScript<Skarrow_TipPopup_t>(go, GameClass(name));
        // The table holds the addresses of the label fields, not their values, so the loop can
        // fill them by index: i = 0 creates "Label1" and stores it in label1, i = 9 creates
        // "Label10" and stores it in label10.
        Skarrow_UILabel_t** labels[] = {&popup->label1, &popup->label2, &popup->label3, &popup->label4,
                                        &popup->label5, &popup->label6, &popup->label7, &popup->label8,
                                        &popup->label9, &popup->label10};
        for (int32_t i = 0; i < 10; ++i)
            *labels[i] = AddScript<Skarrow_UILabel_t>(Make(("Label" + std::to_string(i + 1)).c_str(), go),
                                                      GameClass("UILabel"));
        auto* base = reinterpret_cast<Skarrow_CharacterPopup_t*>(popup);
        // The index in this array is the display kind, so kinds 0 to 8 have a preview and a kind
        // such as 12 has none. The preview test relies on this length.
        base->previews = qorv::codegen::NewArray(Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "GameObject"), 9);
        for (int32_t i = 0; i < 9; ++i)
            qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(base->previews, i) =
                Managed<VexelEngine_GameObject_t>(Make(("Preview" + std::to_string(i)).c_str(), go));
        if (std::string(name) == "TipPopupD")
        {
            auto* friends = reinterpret_cast<Skarrow_TipPopupD_t*>(popup);
            // Labels serve as the three extra behaviours, since the layout test reads nothing from
            // them but their enabled state.
            VexelEngine_Behaviour_t** extras[] = {&friends->extra1, &friends->extra2, &friends->extra3};
            for (int32_t i = 0; i < 3; ++i)
                *extras[i] = reinterpret_cast<VexelEngine_Behaviour_t*>(AddScript<Skarrow_UILabel_t>(
                    Make(("Extra" + std::to_string(i + 1)).c_str(), go), GameClass("UILabel")));
            // The starting place has a different value on each axis, so the layout test can tell
            // that showing the tip changes y from 9 to 0.5 and leaves x at 4 and z at -2.
            SetLocalPosition(*GameObjectOf(reinterpret_cast<QorvObject*>(popup->label8))->GetTransform(),
                             Vector3f(4.0f, 9.0f, -2.0f));
        }
        go->SetActive(false);
        // The prefab is registered under its path in lower case, so "TipPopupA" ends in
        // "tippopupa". The cast to unsigned char matters because tolower is undefined for negative
        // char values.
        std::string path = std::string(Texts::kPopupPrefix) + name;
        for (char& c : path)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        GetResourceManager().AddResource(path.c_str(), PPtr<Object>(go));
    }
    // Queues the tip popup and answers the one the controller shows in front.
    Skarrow_TipPopup_t* Open(const char* name)
    {
        // Queueing alone is not enough for the checks below: one frame is stepped before the
        // screen is fetched and the name in front is compared.
        Skarrow_ScreenController_QueuePopup(m_Controller, Text(name), nullptr);
        Step(0.02);
        auto* popup = reinterpret_cast<Skarrow_TipPopup_t*>(
            Skarrow_ScreenController_GetScreen(m_Controller, Text(name), nullptr));
        // A function that returns a value cannot use the ASSERT macros, so a missing popup is only
        // recorded here and null is still returned. Callers that go on to use the pointer have to
        // check it themselves.
        EXPECT_NE(popup, nullptr) << name;
        // Fails when another popup is still in front, which is why the loops close all popups
        // before they open the next tip.
        EXPECT_EQ(Utf8(Skarrow_ScreenController_get_CurrentPopupName(nullptr)), name);
        return popup;
    }
    // Calls the button handler through its virtual slot, so the override of the tip's own class
    // runs although the pointer has the shared type. No touch input is involved, which lets a test
    // press a popup that has already closed.
    static void Press(Skarrow_TipPopup_t* popup, bool accept)
    {
        if (accept)
            qorv::codegen::CallVirtual<void>(popup, Skarrow_TipPopup_OnAccept_Slot);
        else
            qorv::codegen::CallVirtual<void>(popup, Skarrow_TipPopup_OnDecline_Slot);
    }
    // The answer reports since the last call (the shown screens' reports left out).
    static std::vector<std::string> Answers()
    {
        std::vector<std::string> answers;
        // Only answer reports carry a "choice" parameter, so the search for the quoted key
        // separates them from the other events.
        for (const std::string& event : SkarrowAnalyticsRecording::Events())
            if (event.find("\"choice\"") != std::string::npos)
                answers.push_back(event);
        // Clearing drops the reports that were filtered out as well. A call whose result is
        // ignored therefore serves to start a fresh count before a press.
        AnalyticsBridgeRecord::Clear();
        return answers;
    }
    // Builds the recorded form of one answer: "TipFriends" with accept true gives
    // LogEvent(TipFriends, {"choice":"accepted"}).
    static std::string Answer(const char* name, bool accept)
    {
        return std::string("LogEvent(") + name + ", {\"choice\":\"" + (accept ? "accepted" : "declined") + "\"})";
    }
    static std::string Utf8Text(QorvString* text)
    {
        // A null text becomes an empty string, so a check that a label is not empty also catches a
        // label whose text was never set.
        return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
    }
    // Labels are numbered from 1 to 10, unlike the loops over text ids, which count from 0 and
    // pass i + 1.
    static std::string LabelOf(Skarrow_TipPopup_t* popup, int32_t number)
    {
        return Utf8Text(Skarrow_UILabel_get_text(Skarrow_TipPopup_GetLabel(popup, number, nullptr), nullptr));
    }
    static std::string Localized(int32_t id) { return Utf8Text(Skarrow_Strings_Get(id, nullptr)); }
    int32_t Count(int32_t type) const { return Skarrow_PlayerProfile_GetConsumableCount(m_Profile, type, nullptr); }
    // Overload for a popup that was opened before: it queues nothing and answers whether the popup
    // is both active and still queued under its object's name. It turns false as soon as one of
    // the two no longer holds.
    bool Open(Skarrow_TipPopup_t* popup) const
    {
        return Active(popup) && Skarrow_ScreenController_IsPopupQueued(m_Controller, Text(Name(popup)), nullptr);
    }
    static const char* Name(Skarrow_TipPopup_t* popup)
    {
        return GameObjectOf(reinterpret_cast<QorvObject*>(popup))->GetName();
    }

    // Both pointers come from get_Instance in SetUp and are not released by the fixture.
    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    Skarrow_OnlineSettings_t* m_Settings = nullptr;
};

// Accepting and declining both grant the gift of TipPopupA (three of type 3, the seen flags, the
// shop) and of TipPopupE (three of type 1, the hoverboard popup); only the report differs.
TEST_F(TipPopups, TheGiftsAreGrantedOnBothButtons)
{
    struct Case
    {
        const char* popup;
        bool accept;
        int32_t type;
        const char* report;
        const char* shownScreen;  // the screen shown afterwards, or null
        const char* queuedPopup;  // the popup in front afterwards, or ""
    };
    // Each gift appears once per button with the same expectations, so a difference between
    // accepting and declining can show only in the report's choice.
    const Case cases[] = {
        {"TipPopupA", true, 3, "TipHeadstartGift", "ShopScreen", ""},
        {"TipPopupA", false, 3, "TipHeadstartGift", "ShopScreen", ""},
        {"TipPopupE", true, 1, "TipHoverboardsRide", nullptr, "HoverboardPopup"},
        {"TipPopupE", false, 1, "TipHoverboardsRide", nullptr, "HoverboardPopup"},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(std::string(each.popup) + (each.accept ? " accepted" : " declined"));
        // Both flags are put back for each case, because the TipPopupA cases leave them set and
        // the TipPopupE cases after them expect them to be false.
        Skarrow_PlayerProfile_set_Key124(m_Profile, false, nullptr);
        m_Controller->tipAnswered = false;
        Skarrow_TipPopup_t* popup = Open(each.popup);
        ASSERT_NE(popup, nullptr);
        const int32_t before = Count(each.type);
        // Reads the count of the other gift's type, 3 for a gift of type 1 and 1 for a gift of
        // type 3, to show that the press leaves it alone.
        const int32_t otherBefore = Count(each.type == 1 ? 3 : 1);
        // The results of these two calls are dropped on purpose, so that the reads after the press
        // hold only what the press caused. The first TipPopupE case follows one that showed the
        // shop and expects no shop in its own list.
        Answers();
        Shows();
        Press(popup, each.accept);
        Step(0.02);
        EXPECT_EQ(Count(each.type), before + 3);
        EXPECT_EQ(Count(each.type == 1 ? 3 : 1), otherBefore) << "only the gift's type";
        // Comparing the whole list fails on a missing report, a repeated one and a wrong name or
        // choice alike.
        EXPECT_EQ(Answers(), std::vector<std::string>{Answer(each.report, each.accept)});
        EXPECT_FALSE(Open(popup)) << "closed";
        EXPECT_EQ(Utf8(Skarrow_ScreenController_get_CurrentPopupName(nullptr)), each.queuedPopup);
        // Only TipPopupA sets the profile flag and marks the tip answered, so one value is the
        // expectation for both checks.
        const bool giftA = std::string(each.popup) == "TipPopupA";
        EXPECT_EQ(Skarrow_PlayerProfile_get_Key124(m_Profile, nullptr), giftA);
        EXPECT_EQ(m_Controller->tipAnswered, giftA);
        const std::string shows = Shows();
        if (each.shownScreen != nullptr)
            EXPECT_NE(shows.find(std::string("Show:") + each.shownScreen + ";"), std::string::npos) << shows;
        else
            EXPECT_EQ(shows.find("Show:ShopScreen;"), std::string::npos) << shows;
        // A case ends with either the shop showing or the hoverboard popup in front. Closing the
        // popups and returning to the main screen gives the next case the same start.
        Skarrow_ScreenController_CloseAllPopups(m_Controller, nullptr);
        Switch(Texts::kMainScreenName);
        Step(0.02);
    }
}

// A second press that reaches a gift after the first one closed it (two touches in one frame)
// grants and reports nothing more.
TEST_F(TipPopups, ASecondPressAfterTheFirstClosedTheGiftGrantsNothing)
{
    struct Case
    {
        const char* popup;
        int32_t type;
        bool accept;
    };
    // The two cases begin with opposite buttons: TipPopupA gets accept, decline, accept and
    // TipPopupE gets decline, accept, decline.
    for (const Case& each : {Case{"TipPopupA", 3, true}, Case{"TipPopupE", 1, false}})
    {
        SCOPED_TRACE(each.popup);
        Skarrow_TipPopup_t* popup = Open(each.popup);
        ASSERT_NE(popup, nullptr);
        const int32_t before = Count(each.type);
        Answers();
        // No frame is stepped between the presses, so the later two meet a popup that closed
        // within the same frame. The count must rise by 3 in all, not by 9.
        Press(popup, each.accept);
        Press(popup, !each.accept);
        Press(popup, each.accept);
        Step(0.02);
        EXPECT_EQ(Count(each.type), before + 3);
        EXPECT_EQ(Answers().size(), 1u);
        Skarrow_ScreenController_CloseAllPopups(m_Controller, nullptr);
        Switch(Texts::kMainScreenName);
        Step(0.02);
    }
}

// The headstart flag marks the profile changed only when it changes.
TEST_F(TipPopups, TheHeadstartFlagMarksTheProfileOnlyWhenItChanges)
{
    // Setting the flag and saving gives a known start, true and not dirty, whatever value the
    // profile held before. Writing true again must then leave it clean, and writing false must
    // mark it.
    Skarrow_PlayerProfile_set_Key124(m_Profile, true, nullptr);
    Skarrow_PlayerProfile_Save(m_Profile, nullptr);
    ASSERT_FALSE(Skarrow_PlayerProfile_get_IsDirty(m_Profile, nullptr));
    Skarrow_PlayerProfile_set_Key124(m_Profile, true, nullptr);
    EXPECT_FALSE(Skarrow_PlayerProfile_get_IsDirty(m_Profile, nullptr));
    Skarrow_PlayerProfile_set_Key124(m_Profile, false, nullptr);
    EXPECT_TRUE(Skarrow_PlayerProfile_get_IsDirty(m_Profile, nullptr));
}

// Each press of the plain tips sends one report under the popup's analytics name, closes it and
// (for the daily word tips' accept) queues the daily word popup; the texts fill every label.
TEST_F(TipPopups, EachPressReportsOnceAndCloses)
{
    struct Case
    {
        const char* popup;
        bool accept;
        const char* report;
        const char* queuedPopup;
    };
    // TipPopupD is only declined here, because accepting it starts the social log-in, which needs
    // the set-up of FriendsTip.
    const Case cases[] = {
        {"TipPopupB", true, "TipMissions", ""},    {"TipPopupB", false, "TipMissions", ""},
        {"TipPopupC", true, "TipDailyWord", "WordHuntPopup"}, {"TipPopupC", false, "TipDailyWord", ""},
        {"TipPopupF", true, "TipWordStreak", "WordHuntPopup"}, {"TipPopupF", false, "TipWordStreak", ""},
        {"TipPopupD", false, "TipFriends", ""},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(std::string(each.popup) + (each.accept ? " accepted" : " declined"));
        Skarrow_TipPopup_t* popup = Open(each.popup);
        ASSERT_NE(popup, nullptr);
        // TipPopupD is checked up to label 7 and the other tips up to label 8.
        for (int32_t number = 1; number <= (std::string(each.popup) == "TipPopupD" ? 7 : 8); ++number)
            EXPECT_FALSE(LabelOf(popup, number).empty()) << "label " << number;
        Answers();
        Press(popup, each.accept);
        Step(0.02);
        EXPECT_EQ(Answers(), std::vector<std::string>{Answer(each.report, each.accept)});
        EXPECT_FALSE(Open(popup));
        EXPECT_EQ(Utf8(Skarrow_ScreenController_get_CurrentPopupName(nullptr)), each.queuedPopup);
        Skarrow_ScreenController_CloseAllPopups(m_Controller, nullptr);
        Switch(Texts::kMainScreenName);
        Step(0.02);
    }
}

// The localized tips show their texts in order; the word streak tip ends with the daily word tip's
// closing text.
TEST_F(TipPopups, TheLabelsShowTheirTexts)
{
    Skarrow_TipPopup_t* gift = Open("TipPopupA");
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(LabelOf(gift, i + 1), Localized(1141 + i));
    // A literal text is needed once, since the comparisons above would also hold if the label and
    // the lookup were both empty.
    EXPECT_EQ(LabelOf(gift, 1), "A gift for you") << "the language resources hold the text";
    Skarrow_ScreenController_CloseAllPopups(m_Controller, nullptr);
    Skarrow_TipPopup_t* missions = Open("TipPopupB");
    // The mission texts follow the same pattern, from id 1185 on label 1 to 1192 on label 8.
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(LabelOf(missions, i + 1), Localized(1185 + i));
    Skarrow_ScreenController_CloseAllPopups(m_Controller, nullptr);
    Skarrow_TipPopup_t* word = Open("TipPopupC");
    // Kept as a copy, because the popup is closed before the streak tip's label is compared with
    // it.
    const std::string closing = LabelOf(word, 10);
    EXPECT_FALSE(closing.empty());
    Skarrow_ScreenController_CloseAllPopups(m_Controller, nullptr);
    Skarrow_TipPopup_t* streak = Open("TipPopupF");
    EXPECT_EQ(LabelOf(streak, 10), closing);
    // Guards the comparison before it: equal closing texts would prove little if the streak tip
    // had one text on all its labels.
    EXPECT_NE(LabelOf(streak, 9), LabelOf(streak, 10));
    EXPECT_FALSE(m_Log.Contains("no text for"));
}

// Shown again after the online setting changed, TipPopupE shows the other text set and reports
// under the other variant's name.
TEST_F(TipPopups, TheHoverboardGiftShowsTheOtherVariantAfterTheSettingChanged)
{
    Skarrow_TipPopup_t* popup = Open("TipPopupE");
    auto* gift = reinterpret_cast<Skarrow_TipPopupE_t*>(popup);
    EXPECT_EQ(Utf8(gift->variantName), "Ride") << "the first set without the setting";
    // Label 2 stands for the texts that differ between the sets and label 8 for those they share.
    // Both are copied, since the popup is closed and shown again.
    const std::string firstSet = LabelOf(popup, 2);
    const std::string tail = LabelOf(popup, 8);
    Press(popup, true);
    // Accepting queued the hoverboard popup, which has to go before TipPopupE can come to the
    // front again.
    Skarrow_ScreenController_CloseAllPopups(m_Controller, nullptr);
    Step(0.02);
    // Drops the report of the first press, so the list compared below holds only the answer under
    // the second name.
    Answers();

    // The setting is stored as text and has to change before the tip is opened, as the set is
    // expected to follow the value at the time of showing.
    Skarrow_OnlineSettings_SetValue(m_Settings, Text("tip_hoverboards_first_texts"), Text("false"), nullptr);
    popup = Open("TipPopupE");
    gift = reinterpret_cast<Skarrow_TipPopupE_t*>(popup);
    EXPECT_EQ(Utf8(gift->variantName), "Save");
    EXPECT_NE(LabelOf(popup, 2), firstSet);
    EXPECT_EQ(LabelOf(popup, 8), tail) << "labels 8 to 10 are the same in both sets";
    Press(popup, false);
    Step(0.02);
    EXPECT_EQ(Answers(), std::vector<std::string>{Answer("TipHoverboardsSave", false)});

    // An explicit "true" must lead to the same set as no value at all, so the texts are compared
    // with those kept from the first showing.
    Skarrow_OnlineSettings_SetValue(m_Settings, Text("tip_hoverboards_first_texts"), Text("true"), nullptr);
    Skarrow_ScreenController_CloseAllPopups(m_Controller, nullptr);
    popup = Open("TipPopupE");
    EXPECT_EQ(Utf8(reinterpret_cast<Skarrow_TipPopupE_t*>(popup)->variantName), "Ride");
    EXPECT_EQ(LabelOf(popup, 2), firstSet);
}

// The popups show the preview of their display kind at the popup's origin with the size 19 and
// hide the others; a kind without a preview shows none.
TEST_F(TipPopups, TheCharacterPreviewOfTheDisplayKind)
{
    struct Case
    {
        const char* popup;
        int32_t kind;
    };
    // Kinds 0 and 8 are the first and last index of the preview array, so both of its ends are
    // covered.
    for (const Case& each : {Case{"TipPopupC", 8}, Case{"TipPopupF", 7}, Case{"TipPopupD", 1}, Case{"TipPopupB", 0}})
    {
        SCOPED_TRACE(each.popup);
        auto* popup = reinterpret_cast<Skarrow_CharacterPopup_t*>(Open(each.popup));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->displayKind, each.kind);
        for (int32_t i = 0; i < 9; ++i)
        {
            auto* preview = qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(popup->previews, i);
            // Exactly one of the nine previews may be active: for TipPopupC that is index 8, while
            // 0 to 7 must be off.
            EXPECT_EQ(VexelEngine_GameObject_get_activeSelf_Wrapper(preview, nullptr), i == each.kind) << i;
        }
        VexelEngine_GameObject_t* shown = Skarrow_CharacterPopup_get_ShownPreview(popup, nullptr);
        ASSERT_NE(shown, nullptr);
        // The managed transform is turned back into the engine's own object, whose local scale and
        // position are then read directly.
        Transform* transform = GameObjectOf(reinterpret_cast<QorvObject*>(
                                                VexelEngine_GameObject_get_transform_Wrapper(shown, nullptr)))
                                   ->GetTransform();
        EXPECT_EQ(transform->GetLocalScale(), Vector3f(19.0f, 19.0f, 19.0f));
        EXPECT_EQ(transform->GetLocalPosition(), Vector3f(0.0f, 0.0f, 0.0f));
        Skarrow_ScreenController_CloseAllPopups(m_Controller, nullptr);
        Step(0.02);
    }
    auto* popup = reinterpret_cast<Skarrow_CharacterPopup_t*>(Open("TipPopupB"));
    // Kind 12 lies past the nine previews. TipPopupB already shows preview 0 at this point, so the
    // call must also hide that one and not merely skip the new one.
    Skarrow_CharacterPopup_PlacePreview(popup, 12, Vector3f(1, 2, 3), Vector3f(0, 0, 0), 2.0f, nullptr);
    EXPECT_EQ(Skarrow_CharacterPopup_get_ShownPreview(popup, nullptr), nullptr);
    for (int32_t i = 0; i < 9; ++i)
        EXPECT_FALSE(VexelEngine_GameObject_get_activeSelf_Wrapper(
            qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(popup->previews, i), nullptr));
}

// The friends tip over the social manager: its layout when shown, and its accept, which marks the
// tip answered, returns to the main screen and starts the social network log-in whose failure the
// screen controller shows as a message.
class FriendsTip : public TipPopups
{
protected:
    void SetUp() override
    {
        TipPopups::SetUp();
        SetRuntimePlatformForTests(-1);
        GameCenterPluginStandIn::Reset();
        SocialNetworkStandIn::Reset();
        bridge::SetMessageSink(nullptr);
        // Both routes answer with an empty social document, so requests for the player and the
        // friends list get a reply from the loopback server instead of leaving the machine.
        for (const char* path : {"/social/player/info", "/social/friends/list"})
            m_Server.Route(path,
                           [](const LoopbackRequest&, LoopbackResponse& response)
                           {
                               response.body = "<social></social>";
                               response.headers.push_back({"Connection", "close"});
                           });
        m_Server.Start();
        socialbackend::SetForTests(m_Server.Url("/social"), "social-test-secret");
        GameCenterScript signedOut;
        // Game Center is scripted to refuse authentication for these tests; TearDown puts a
        // default script back.
        signedOut.authenticationSucceeds = false;
        GetGameCenter().Reset(signedOut);
        Skarrow_SocialManager_SetAgeRestricted(false, nullptr);
        m_Social = Skarrow_SocialManager_get_Instance(nullptr);
        ASSERT_NE(m_Social, nullptr);
        Step(0.02, 2);
    }
    void TearDown() override
    {
        // Answers still under way are awaited before the services are discarded, so none of them
        // arrives for an object that is already gone.
        GetGameCenter().WaitForAnswers();
        bridge::WaitForAnswers();
        Skarrow_SocialManager_Discard(nullptr);
        Skarrow_GameCenterFriendsService_Discard(nullptr);
        GameCenterPluginStandIn::Reset();
        SocialNetworkStandIn::Reset();
        GetGameCenter().Reset(GameCenterScript{});
        socialbackend::ResetForTests();
        TipPopups::TearDown();
    }

    // As a member the server lives until the fixture is destroyed, which is after TearDown has
    // pointed the backend away from it.
    LoopbackHttpServer m_Server;
    Skarrow_SocialManager_t* m_Social = nullptr;
};

// Drives the log-in's outcome by hand: the test ends the log-in and passes the result to the
// controller itself, so it does not wait for a network answer.
TEST_F(FriendsTip, AcceptingStartsTheLoginAndAFailureIsShown)
{
    Skarrow_TipPopup_t* popup = Open("TipPopupD");
    ASSERT_NE(popup, nullptr);
    auto* friends = reinterpret_cast<Skarrow_TipPopupD_t*>(popup);
    const Vector3f label8 =
        GameObjectOf(reinterpret_cast<QorvObject*>(popup->label8))->GetTransform()->GetLocalPosition();
    EXPECT_EQ(label8, Vector3f(4.0f, 0.5f, -2.0f)) << "only y moves";
    // Showing the tip must have switched off all three extra behaviours, before either button is
    // pressed.
    for (VexelEngine_Behaviour_t* extra : {friends->extra1, friends->extra2, friends->extra3})
        EXPECT_FALSE(VexelEngine_Behaviour_get_enabled_Wrapper(extra, nullptr));
    ASSERT_FALSE(Skarrow_SocialManager_get_IsLoginRunning(m_Social, nullptr));
    Answers();
    Shows();
    Press(popup, true);
    // No frame is stepped after the press, so the log-in, the answered flag, the report, the
    // closing and the return to the main screen must all happen within the handler.
    EXPECT_TRUE(Skarrow_SocialManager_get_IsLoginRunning(m_Social, nullptr));
    EXPECT_TRUE(m_Controller->tipAnswered);
    EXPECT_EQ(Answers(), std::vector<std::string>{Answer("TipFriends", true)});
    EXPECT_FALSE(Open(popup));
    EXPECT_NE(Shows().find(std::string("Show:") + Texts::kMainScreenName + ";"), std::string::npos);
    ASSERT_FALSE(Skarrow_ScreenController_get_IsMessageShowing(m_Controller, nullptr));
    // Success is tried first, while no message is up, because the failure below leaves one
    // showing.
    Skarrow_ScreenController_OnTipLoginResult(m_Controller, true, nullptr);
    EXPECT_FALSE(Skarrow_ScreenController_get_IsMessageShowing(m_Controller, nullptr)) << "a success shows nothing";
    Skarrow_SocialManager_EndLogin(m_Social, false, nullptr, nullptr);
    Skarrow_ScreenController_OnTipLoginResult(m_Controller, false, nullptr);
    EXPECT_TRUE(Skarrow_ScreenController_get_IsMessageShowing(m_Controller, nullptr));
}
} // namespace TipPopupsTesting
