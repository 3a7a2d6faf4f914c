// The timed event's screen (its per-kind content with text 965 for a kind without one, its
// countdown with text 863 once the event has run out) and the menu banner's intro popup, queued
// once per event id, over the screen controller's fixture (Managed/Skarrow/Screens/Events/TimedEventScreen.decl).
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Managed/Skarrow/Tests/Screens/ProfileFilesScope.h"
#include "Managed/Skarrow/Tests/Screens/TextTableScope.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/BasicTimedEvent.h"
#include "Skarrow/EventMenuBanner.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlayerProfile.h"
#include "Managed/Skarrow/Tests/ProfileFacts.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/TimedEventScreen.h"
#include "Skarrow/UILabel.h"

namespace SkarrowTimedEventScreenTests
{
namespace Texts = SkarrowScreenTexts;

class TimedEventScreens : public SkarrowControllerScene::ControllerScene
{
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        m_ProfileFiles = std::make_unique<ProfileFilesScope>();
        for (const char* name : {"EventIntroPopup", "ProgressEventIntroPopup"})
            AddPrefab(Texts::kPopupPrefix, name);
        m_Texts = std::make_unique<TextTableScope>(GameClass("Strings"), "TimedEventScreens",
                                                   "The event screen's texts.\n[849] Ends in {0}\n[863] Ended\n"
                                                   "[965] Nothing to see\n");
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        m_SavedTutorial = Skarrow_PlayerProfile_get_TutorialCompleted(m_Profile, nullptr);
        m_Settings = Skarrow_OnlineSettings_get_Instance(nullptr);
        Skarrow_OnlineSettings_Clear(m_Settings, nullptr);
        SkarrowProfileFacts::Reset();
        Step(0.02, 4);
        Switch(Texts::kMainScreenName);
        Step(0.02);
    }
    void TearDown() override
    {
        Skarrow_TimedEventManager_Discard(nullptr);
        Skarrow_OnlineSettings_Clear(m_Settings, nullptr);
        SkarrowProfileFacts::Reset();
        Skarrow_PlayerProfile_set_TutorialCompleted(m_Profile, m_SavedTutorial, nullptr);
        m_Texts.reset();
        ControllerScene::TearDown();
        m_ProfileFiles.reset();
    }
    static void StartEvent(int32_t kind, int64_t id)
    {
        Skarrow_TimedEventManager_set_CurrentEvent(
            Skarrow_TimedEventManager_get_Instance(nullptr),
            reinterpret_cast<QorvObject*>(Skarrow_BasicTimedEvent_Create(kind, id, nullptr)), nullptr);
    }
    Skarrow_TimedEventScreen_t* MakeScreen(const std::vector<int32_t>& kinds)
    {
        GameObject* go = Make("TimedEventScreen", m_Root);
        auto* screen = AddScript<Skarrow_TimedEventScreen_t>(go, GameClass("TimedEventScreen"));
        screen->countdownLabel = Label(go, "Countdown");
        screen->missingLabel = Label(go, "Missing");
        screen->missingCompanionLabel = Label(go, "MissingCompanion");
        Skarrow_UILabel_set_text(screen->missingCompanionLabel, Text("companion"), nullptr);
        screen->entryKinds = qorv::codegen::NewArray(qorv::codegen::ClassFromName("System.Int32, mscorlib"), int32_t(kinds.size()));
        screen->entryObjects = qorv::codegen::NewArray(qorv::codegen::ClassFromName("VexelEngine.GameObject, VexelEngine"),
                                                       int32_t(kinds.size()));
        for (size_t i = 0; i < kinds.size(); ++i)
        {
            qorv::codegen::ArrayElement<int32_t>(screen->entryKinds, int32_t(i)) = kinds[i];
            qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(screen->entryObjects, int32_t(i)) =
                Managed<VexelEngine_GameObject_t>(Make(("Entry" + std::to_string(i)).c_str(), go));
        }
        return screen;
    }
    Skarrow_UILabel_t* Label(GameObject* parent, const char* name)
    {
        return AddScript<Skarrow_UILabel_t>(Make(name, parent), GameClass("UILabel"));
    }
    static std::string ActiveEntries(Skarrow_TimedEventScreen_t* screen)
    {
        std::string out;
        for (int32_t i = 0; i < qorv::codegen::ArrayLength(screen->entryObjects); ++i)
        {
            auto* object = qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(screen->entryObjects, i);
            out += static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(object)))->IsActive() ? "1" : "0";
        }
        return out;
    }

    std::unique_ptr<ProfileFilesScope> m_ProfileFiles;
    std::unique_ptr<TextTableScope> m_Texts;
    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    Skarrow_OnlineSettings_t* m_Settings = nullptr;
    bool m_SavedTutorial = false;
};

TEST_F(TimedEventScreens, TheKindsEntryIsShownAndAKindWithoutOneShowsText965)
{
    StartEvent(2, 11);
    auto* with = MakeScreen({1, 2, 4});
    Skarrow_TimedEventScreen_Show(with, nullptr);
    EXPECT_EQ("010", ActiveEntries(with));
    EXPECT_EQ("", LabelText(with->missingLabel));
    EXPECT_EQ("companion", LabelText(with->missingCompanionLabel));

    auto* without = MakeScreen({1, 4});
    Skarrow_TimedEventScreen_Show(without, nullptr);
    EXPECT_EQ("00", ActiveEntries(without));
    EXPECT_EQ("Nothing to see", LabelText(without->missingLabel));
    EXPECT_EQ("", LabelText(without->missingCompanionLabel));
}

TEST_F(TimedEventScreens, TheCountdownShowsTheTimeLeftAndText863OnceItHasRunOut)
{
    StartEvent(2, 11);
    auto* screen = MakeScreen({2});
    Skarrow_TimedEventScreen_Show(screen, nullptr);
    EXPECT_EQ("Ended", LabelText(screen->countdownLabel)) << "no end time: 0 s left";
    const double now = Skarrow_TimedEventManager_GetNowEpochSeconds(nullptr);
    Skarrow_OnlineSettings_SetValue(m_Settings, Text("timed_event_end"),
                                    Text(std::to_string(int64_t(std::trunc(now)) + 3725).c_str()), nullptr);
    Skarrow_TimedEventScreen_UpdateCountdown(screen, nullptr);
    const std::string left = LabelText(screen->countdownLabel);
    EXPECT_TRUE(left == "Ends in 1:02:05" || left == "Ends in 1:02:04") << left;
    Skarrow_OnlineSettings_SetValue(m_Settings, Text("timed_event_end"),
                                    Text(std::to_string(int64_t(std::trunc(now)) - 10).c_str()), nullptr);
    Skarrow_TimedEventScreen_UpdateCountdown(screen, nullptr);
    EXPECT_EQ("Ended", LabelText(screen->countdownLabel));
    EXPECT_EQ("0:00:59", Utf8(Skarrow_TimedEventScreen_FormatRemaining(59, nullptr)));
    EXPECT_EQ("27:46:40", Utf8(Skarrow_TimedEventScreen_FormatRemaining(100000, nullptr)));
}

TEST_F(TimedEventScreens, TheIntroPopupIsQueuedOncePerEventId)
{
    EXPECT_FALSE(Skarrow_EventMenuBanner_ShowIntroIfNew(nullptr)) << "no event";
    StartEvent(2, 21);
    Skarrow_PlayerProfile_set_TutorialCompleted(m_Profile, false, nullptr);
    EXPECT_FALSE(Skarrow_EventMenuBanner_ShowIntroIfNew(nullptr)) << "tutorial not completed";
    Skarrow_PlayerProfile_set_TutorialCompleted(m_Profile, true, nullptr);
    struct Case
    {
        int32_t kind;
        int64_t id;
        bool queued;
        const char* popup;
    };
    const Case cases[] = {{2, 21, true, "EventIntroPopup"}, {2, 21, false, ""},   {2, 22, true, "EventIntroPopup"},
                          {8, 23, true, "ProgressEventIntroPopup"}, {8, 0, false, ""}};
    for (const Case& c : cases)
    {
        StartEvent(c.kind, c.id);
        EXPECT_EQ(c.queued, Skarrow_EventMenuBanner_ShowIntroIfNew(nullptr)) << c.id;
        Step(0.02);
        EXPECT_EQ(c.popup, Utf8(Skarrow_ScreenController_get_CurrentPopupName(nullptr))) << c.id;
        if (c.queued)
        {
            EXPECT_EQ(c.id,
                      Skarrow_PlayerProfile_get_LastIntroEventId(SkarrowProfileFacts::Profile(), nullptr));
            Skarrow_ScreenController_ClosePopup(m_Controller, Text(c.popup), nullptr);
            Step(0.02);
        }
    }
}
} // namespace SkarrowTimedEventScreenTests
