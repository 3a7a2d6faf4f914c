// The notification prompt's popup (Screens/NotificationPopup) over the prompt service's stand-in,
// opened by the screen controller from its prefab, and the push choice's toggle
// (Widgets/NotificationToggle) with the social manager busy and idle.
#include <gtest/gtest.h>
#include <cctype>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Skarrow/NotificationPopup.h"
#include "Skarrow/NotificationPrompt.h"
#include "Skarrow/NotificationPromptService.h"
#include "Skarrow/NotificationToggle.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/UserSettings.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/GameObject.h"

namespace notificationpopup_tests
{
// Runs the notification popup through the real screen controller and checks what it shows, which
// answer it gives and which analytics events it sends. The fixture registers a prefab, makes a
// service current, and gives it a pending prompt. Opening the popup, or calling its Show again,
// takes that prompt over, and a button or an outside close sends one answer back through the
// service. The service's answer text and the analytics recording are shared state, so tests that
// loop over cases clear the one they compare before each case. The push toggle's test uses the
// same scene but wires its widget by hand.
class NotificationPrompts : public SkarrowControllerScene::ControllerScene
{
protected:
    void SetUp() override
    {
        // The order matters: the prefab is registered before the controller is stepped and
        // switched to the main screen, and recording starts last, so that the set-up's own events
        // are not in the record.
        ControllerScene::SetUp();
        AddPopupPrefab();
        Step(0.02, 4);
        Switch(SkarrowScreenTexts::kMainScreenName);
        Step(0.02);
        m_Service = qorv::codegen::New<Skarrow_NotificationPromptService_t>(GameClass("NotificationPromptService"));
        Skarrow_NotificationPromptService_ctor(m_Service, nullptr);
        Skarrow_NotificationPromptService_set_Current(m_Service, nullptr);
        SkarrowAnalyticsRecording::Start();
    }
    void TearDown() override
    {
        // The current service is held statically, as are the pending flag and the event record
        // below, so each is reset here or it would carry over into the next test.
        Skarrow_NotificationPromptService_set_Current(nullptr, nullptr);
        Skarrow_UserSettings_Statics(GameClass("UserSettings"))->pushNotificationsPending = false;
        AnalyticsBridgeRecord::Clear();
        ControllerScene::TearDown();
    }
    // The popup's prefab: labels with texts of their own, the extra and plain objects and the two
    // answer groups, all active.
    void AddPopupPrefab()
    {
        GameObject* go = Make("NotificationPopup");
        AddPlainPanel(go);
        auto* popup = AddScript<Skarrow_NotificationPopup_t>(go, GameClass("NotificationPopup"));
        popup->titleLabel = AddScript<Skarrow_UILabel_t>(Make("Title", go), GameClass("UILabel"));
        popup->messageLabel = AddScript<Skarrow_UILabel_t>(Make("Message", go), GameClass("UILabel"));
        Skarrow_UILabel_set_text(popup->titleLabel, Text("old title"), nullptr);
        Skarrow_UILabel_set_text(popup->messageLabel, Text("old message"), nullptr);
        // Pointers to the popup's fields, in the same order as the names below; the loop stores
        // each new object straight into its field, so the two lists must stay in step.
        VexelEngine_GameObject_t** objects[] = {&popup->extraObjectA, &popup->extraObjectB, &popup->plainObject,
                                                &popup->answerSetA, &popup->answerSetB};
        const char* names[] = {"ExtraA", "ExtraB", "Plain", "AnswersA", "AnswersB"};
        for (int32_t i = 0; i < 5; ++i)
            *objects[i] = Managed<VexelEngine_GameObject_t>(Make(names[i], go));
        // Only the root is switched off. The children keep their own flags on, so a child found
        // off after a showing was switched off by the popup.
        go->SetActive(false);
        std::string path = std::string(SkarrowScreenTexts::kPopupPrefix) + "NotificationPopup";
        // The prefab is registered under the lower-cased path. The cast to unsigned char is needed
        // because tolower is undefined for negative char values other than EOF.
        for (char& c : path)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        GetResourceManager().AddResource(path.c_str(), PPtr<Object>(go));
    }
    // Replaces the service's pending prompt without telling the popup, which takes it up at its
    // next Show. A test can therefore set a second prompt while the popup is already open.
    Skarrow_NotificationPrompt_t* Pending(bool hideAnswers, bool useA, bool extras)
    {
        auto* prompt = qorv::codegen::New<Skarrow_NotificationPrompt_t>(GameClass("NotificationPrompt"));
        Skarrow_NotificationPrompt_ctor(prompt, nullptr);
        prompt->title = Text("Stay in the loop");
        prompt->message = Text("Hear when your friends beat you");
        prompt->hideAnswers = hideAnswers;
        prompt->useAnswerSetA = useA;
        prompt->showExtras = extras;
        m_Service->pendingPrompt = prompt;
        return prompt;
    }
    // Queues the popup and answers the one the controller shows in front.
    Skarrow_NotificationPopup_t* Open()
    {
        // Queueing alone is not enough: the step lets the controller open the popup before it is
        // looked up.
        Skarrow_ScreenController_QueuePopup(m_Controller, Text("NotificationPopup"), nullptr);
        Step(0.02);
        auto* popup = reinterpret_cast<Skarrow_NotificationPopup_t*>(
            Skarrow_ScreenController_GetScreen(m_Controller, Text("NotificationPopup"), nullptr));
        // A fatal assertion cannot be used in a function that returns a value, so this one only
        // records the failure and callers must check for null before they use the popup.
        EXPECT_NE(popup, nullptr);
        return popup;
    }
    static bool Shown(VexelEngine_GameObject_t* object)
    {
        // Reads the object's own flag, not whether its parents are active, so the result does not
        // depend on the popup itself being visible.
        return VexelEngine_GameObject_get_activeSelf_Wrapper(object, nullptr);
    }
    std::string Answers() const { return Utf8(m_Service->answers); }
    static std::string Front() { return Utf8(Skarrow_ScreenController_get_CurrentPopupName(nullptr)); }
    static std::vector<std::string> Events() { return SkarrowAnalyticsRecording::Events(); }

    Skarrow_NotificationPromptService_t* m_Service = nullptr;
};

// Shown with a prompt: its title and message, the answer group it names, the extras or the plain
// object; without a pending prompt the labels keep their texts and nothing is reported.
TEST_F(NotificationPrompts, TheShownPromptFillsThePopup)
{
    Pending(false, true, true);
    Skarrow_NotificationPopup_t* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Front(), "NotificationPopup");
    EXPECT_EQ(LabelText(popup->titleLabel), "Stay in the loop");
    EXPECT_EQ(LabelText(popup->messageLabel), "Hear when your friends beat you");
    EXPECT_TRUE(Shown(popup->answerSetA));
    EXPECT_FALSE(Shown(popup->answerSetB));
    EXPECT_TRUE(Shown(popup->extraObjectA));
    EXPECT_TRUE(Shown(popup->extraObjectB));
    EXPECT_FALSE(Shown(popup->plainObject));

    // The second prompt reverses the choices of the first on the same open popup, which proves
    // that Show switches objects back on as well as off.
    Pending(false, false, false);
    Skarrow_NotificationPopup_Show(popup, nullptr);
    EXPECT_FALSE(Shown(popup->answerSetA));
    EXPECT_TRUE(Shown(popup->answerSetB));
    EXPECT_FALSE(Shown(popup->extraObjectA));
    EXPECT_TRUE(Shown(popup->plainObject));

    m_Service->pendingPrompt = nullptr;
    // A text that neither prompt contains, so finding it after Show means the label was not
    // written at all.
    Skarrow_UILabel_set_text(popup->titleLabel, Text("kept"), nullptr);
    Skarrow_NotificationPopup_Show(popup, nullptr);
    EXPECT_EQ(LabelText(popup->titleLabel), "kept");
    EXPECT_EQ(popup->prompt, nullptr);
    Skarrow_NotificationPopup_Hide(popup, nullptr);
    // Covers the whole test: the two earlier prompts were replaced by further Show calls without a
    // Hide, and that gave no answer either.
    EXPECT_EQ(Answers(), "") << "no prompt, no answer";
}

// The three buttons answer once each and close the popup: accept gives the positive text, close the
// negative one, decline the negative one to the decline operation; the hide that follows adds no
// close. Any other closing reports a close.
TEST_F(NotificationPrompts, EachButtonAnswersOnceAndClosesThePopup)
{
    struct Case
    {
        const char* what;
        // Has the signature of the popup's click methods, so they can be listed directly; null
        // stands for closing through the controller instead of a button.
        void (*press)(Skarrow_NotificationPopup_t*, const QorvMethod*);
        const char* answers;
    };
    const Case cases[] = {
        {"accept", Skarrow_NotificationPopup_OnAcceptClicked, "answer:yes;"},
        {"close", Skarrow_NotificationPopup_OnCloseClicked, "answer:no;"},
        {"decline", Skarrow_NotificationPopup_OnDeclineClicked, "decline:no;"},
        {"closed from outside", nullptr, "answer:no;"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The whole answer text is compared below, so it must start empty; a second entry from the
        // hide after a button, such as "answer:no;" after "answer:yes;", would fail the case.
        m_Service->answers = Text("");
        Pending(false, true, false);
        Skarrow_NotificationPopup_t* popup = Open();
        ASSERT_NE(popup, nullptr);
        if (c.press != nullptr)
            c.press(popup, nullptr);
        else
            Skarrow_ScreenController_ClosePopupsUntil(m_Controller, Text("NotificationPopup"), nullptr);
        Step(0.02);
        EXPECT_EQ(Answers(), c.answers);
        EXPECT_EQ(Front(), "") << "closed";
        EXPECT_EQ(m_Service->pendingPrompt, nullptr) << "the service's prompt is cleared";
        EXPECT_EQ(popup->prompt, nullptr);
        // The choice is back at 0 after a button press too, so an earlier answer cannot pass for
        // one in a later opening.
        EXPECT_EQ(popup->chosenAnswer, 0);
    }
}

// While the service's accept option is off, accept queues a kind-7 message popup and leaves the
// prompt open and unanswered.
TEST_F(NotificationPrompts, AcceptWhileTheServiceCannotAcceptQueuesAMessage)
{
    // Set before the popup opens. The other tests keep the constructor's value, with which the
    // same button answers "answer:yes;".
    m_Service->acceptEnabled = false;
    Pending(false, true, false);
    Skarrow_NotificationPopup_t* popup = Open();
    ASSERT_NE(popup, nullptr);
    Skarrow_NotificationPopup_OnAcceptClicked(popup, nullptr);
    Step(0.02);
    EXPECT_EQ(Answers(), "");
    EXPECT_EQ(popup->chosenAnswer, 0);
    EXPECT_NE(popup->prompt, nullptr);
    EXPECT_TRUE(Active(popup)) << "the prompt stays open";
    // The 4 is the position in the fixture's popups, used again on the next line to reach the
    // label; it is not the message's kind.
    EXPECT_EQ(ActivePopups(), "4") << "the message popup of kind 7";
    EXPECT_EQ(LabelText(m_Popups[4]->mainLabel), Utf8(Skarrow_Strings_Get(2390, nullptr)));
}

// In the tracked context a showing and an answer each send one event named by the answer group;
// a prompt with hidden answers shows no group and sends neither; another context sends nothing.
TEST_F(NotificationPrompts, TheTrackedContextReportsShowingsAndAnswers)
{
    struct Case
    {
        const char* context;
        bool hideAnswers;
        bool useA;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"push_prompt", false, true, {"LogEvent(push_prompt_shown_a)", "LogEvent(push_prompt_decline_a)"}},
        {"push_prompt", false, false, {"LogEvent(push_prompt_shown_b)", "LogEvent(push_prompt_decline_b)"}},
        {"push_prompt", true, true, {}},
        {"settings", false, true, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.context) + (c.hideAnswers ? " hidden" : "") + (c.useA ? " A" : " B"));
        Pending(c.hideAnswers, c.useA, false);
        Skarrow_NotificationPopup_t* popup = Open();
        ASSERT_NE(popup, nullptr);
        // The context is the screen's parameter and can only be set once the popup exists. Opening
        // has already shown the prompt once, so the record is cleared and Show is called again to
        // count a single showing under this context.
        Skarrow_UIScreen_set_Parameter(reinterpret_cast<Skarrow_UIScreen_t*>(popup), Text(c.context), nullptr);
        AnalyticsBridgeRecord::Clear();
        Skarrow_NotificationPopup_Show(popup, nullptr);
        if (c.hideAnswers)
        {
            EXPECT_FALSE(Shown(popup->answerSetA));
            EXPECT_FALSE(Shown(popup->answerSetB));
        }
        // Pressed in the hidden case as well, to show that the answer goes unreported there; it
        // also closes the popup for the next case.
        Skarrow_NotificationPopup_OnDeclineClicked(popup, nullptr);
        Step(0.02);
        std::vector<std::string> prompts;
        // Keeps the prompt's own events and cuts their parameters: "LogEvent(push_prompt_shown_a,
        // {...})" becomes "LogEvent(push_prompt_shown_a)", while an event without a comma is kept
        // whole. An empty list thus means no prompt event, not that nothing was sent.
        for (const std::string& event : Events())
            if (event.find("push_prompt_") != std::string::npos)
                prompts.push_back(event.substr(0, event.find(',')) + (event.find(',') == std::string::npos ? "" : ")"));
        EXPECT_EQ(prompts, c.events);
    }
}

// The toggle shows the push choice (texts 865 and 866, the off marker) and flips it on a tap;
// while the social manager is busy it is grey and its collider off, so a tap does nothing; idle
// again it has its own colour back.
TEST_F(NotificationPrompts, TheToggleIsGreyAndDeadWhileTheSocialManagerIsBusy)
{
    GameObject* go = MakeWithPanel("PushToggle");
    // Kept inactive while its fields are wired, so that it is not switched on with half of them
    // null.
    go->SetActive(false);
    auto* toggle = AddScript<Skarrow_NotificationToggle_t>(go, GameClass("NotificationToggle"));
    toggle->background = reinterpret_cast<Skarrow_UIWidget_t*>(
        AddScript<Skarrow_UISprite_t>(Make("Background", go), GameClass("UISprite")));
    Skarrow_UIWidget_set_color(toggle->background, ColorRGBAf(0.2f, 0.4f, 0.8f, 1.0f), nullptr);
    toggle->stateLabel = AddScript<Skarrow_UILabel_t>(Make("State", go), GameClass("UILabel"));
    toggle->offIndicator = reinterpret_cast<VexelEngine_Behaviour_t*>(
        AddScript<Skarrow_UILabel_t>(Make("Off", go), GameClass("UILabel")));
    GameObject* button = CreateGameObject("Button", "Transform", "BoxCollider", nullptr);
    toggle->clickTarget = reinterpret_cast<VexelEngine_Component_t*>(
        Managed<QorvObject>(button->QueryComponent<BoxCollider>()));
    toggle->idleObject = Managed<VexelEngine_GameObject_t>(Make("Idle", go));
    // Must follow the setting of the colour above and precede the busy state, because this is the
    // colour the toggle returns to when idle.
    Skarrow_NotificationToggle_CaptureColour(toggle, nullptr);
    go->SetActive(true);
    auto* collider = reinterpret_cast<VexelEngine_Collider_t*>(toggle->clickTarget);

    // The stored choice is read, not assumed, so the checks hold for either starting value; the
    // second tap puts it back.
    const bool before = Skarrow_UserSettings_get_PushNotificationsEnabled(nullptr);
    EXPECT_EQ(LabelText(toggle->stateLabel), before ? "Notifications on" : "Notifications off");
    EXPECT_EQ(VexelEngine_Behaviour_get_enabled_Wrapper(toggle->offIndicator, nullptr), !before);
    Skarrow_NotificationToggle_OnClick(toggle, nullptr);
    EXPECT_EQ(Skarrow_UserSettings_get_PushNotificationsEnabled(nullptr), !before);
    EXPECT_EQ(LabelText(toggle->stateLabel), !before ? "Notifications on" : "Notifications off");
    Skarrow_NotificationToggle_OnClick(toggle, nullptr);
    EXPECT_EQ(Skarrow_UserSettings_get_PushNotificationsEnabled(nullptr), before);

    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    ASSERT_NE(social, nullptr);
    // The running login is what makes the manager busy here. The toggle is refreshed by hand after
    // each change of the flag.
    Skarrow_SocialManager_set_IsLoginRunning(social, true, nullptr);
    Skarrow_NotificationToggle_Refresh(toggle, nullptr);
    EXPECT_FALSE(VexelEngine_Collider_get_enabled_Wrapper(collider, nullptr));
    EXPECT_FALSE(Shown(toggle->idleObject));
    const ColorRGBAf grey = Skarrow_UIWidget_get_color(toggle->background, nullptr);
    // 118/255 is about 0.463, well away from the toggle's own red of 0.2 and blue of 0.8, so the
    // tolerance cannot confuse the two colours.
    EXPECT_NEAR(grey.r, 118.0f / 255.0f, 1e-4f);
    EXPECT_NEAR(grey.b, 118.0f / 255.0f, 1e-4f);

    Skarrow_SocialManager_set_IsLoginRunning(social, false, nullptr);
    Skarrow_NotificationToggle_Refresh(toggle, nullptr);
    EXPECT_TRUE(VexelEngine_Collider_get_enabled_Wrapper(collider, nullptr));
    EXPECT_TRUE(Shown(toggle->idleObject));
    EXPECT_NEAR(Skarrow_UIWidget_get_color(toggle->background, nullptr).b, 0.8f, 1e-4f);
    // The manager is a shared instance, so it is dropped here to keep it from reaching later
    // tests.
    Skarrow_SocialManager_Discard(nullptr);
}
} // namespace notificationpopup_tests
