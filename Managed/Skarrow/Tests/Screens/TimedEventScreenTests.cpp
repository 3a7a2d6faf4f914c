// The timed event's screen (its per-kind content with text 965 for a kind without one, a kind-4
// event's goal scores, its countdown with text 863 once the event has run out), the menu banner
// (its entries by kind, its popup closed when another event starts or the application resumes, the
// screen it leads to by kind) and its intro popup, queued once per event id, over the screen
// controller's fixture (Managed/Skarrow/Screens/Events/TimedEventScreen.decl); the kind-4 event's
// goal scores (Managed/Skarrow/Store/RewardFactory.decl).
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Managed/Skarrow/Tests/Screens/ProfileFilesScope.h"
#include "Managed/Skarrow/Tests/Screens/TextTableScope.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/BasicTimedEvent.h"
#include "Skarrow/BoardScreenState.h"
#include "Skarrow/CharacterScreen.h"
#include "Skarrow/EventMenuBanner.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlayerProfile.h"
#include "Managed/Skarrow/Tests/ProfileFacts.h"
#include "Skarrow/RewardFactory.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/TimedEventScreen.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIWidget.h"
#include "TestSupport/LogCapture.h"

namespace SkarrowTimedEventScreenTests
{
namespace Texts = SkarrowScreenTexts;

// Shared fixture of the tests below. The event manager, online settings, profile and banner flags
// it touches are reached through singletons and statics and outlive a test, so SetUp clears what a
// test could inherit and TearDown puts it back. A new test that changes further shared state has
// to undo it here as well.
class TimedEventScreens : public SkarrowControllerScene::ControllerScene
{
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        // Made before the profile is first fetched and dropped last in TearDown, so the scope
        // spans all the profile work of a test, including what the scene does while it is torn
        // down.
        m_ProfileFiles = std::make_unique<ProfileFilesScope>();
        // The popups that the tests expect to see open by name: the two intro popups and the
        // banner's own.
        for (const char* name : {"EventIntroPopup", "ProgressEventIntroPopup", kBannerPopup})
            AddPrefab(Texts::kPopupPrefix, name);
        for (const char* name : {"BoardScreen", "CharacterScreen", "EventsScreen"})
            AddPrefab(Texts::kScreenPrefix, name);
        // The numbered texts the expectations are built from. 849 takes the formatted time in
        // place of {0}, so 3725 s reads "Ends in 1:02:05". 1094, 1095, 858 and 859 are what a
        // kind-2 event shows while the online settings hold no texts for it.
        m_Texts = std::make_unique<TextTableScope>(GameClass("Strings"), "TimedEventScreens",
                                                   "The event screen's texts.\n[849] Ends in {0}\n[863] Ended\n"
                                                   "[965] Nothing to see\n[1436] Heading\n[860] Footer\n[1094] Plain title\n"
                                                   "[1095] Plain description\n[858] First\n[859] Second\n");
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        // Kept because the intro popup test switches the flag both ways; TearDown writes this
        // value back.
        m_SavedTutorial = Skarrow_PlayerProfile_get_TutorialCompleted(m_Profile, nullptr);
        m_Settings = Skarrow_OnlineSettings_get_Instance(nullptr);
        // Cleared so that no end time, text or goal score of an earlier test is in place; the
        // countdown test relies on starting without an end time.
        Skarrow_OnlineSettings_Clear(m_Settings, nullptr);
        SkarrowProfileFacts::Reset();
        Step(0.02, 4);
        // The tests start on the main screen, and the banner press test returns to it before each
        // case.
        Switch(Texts::kMainScreenName);
        Step(0.02);
    }
    void TearDown() override
    {
        // The event goes first, so no test starts with the previous one's event; several tests
        // check the "no event" behaviour before or after their own events.
        Skarrow_TimedEventManager_Discard(nullptr);
        ResetBannerFlags();
        Skarrow_OnlineSettings_Clear(m_Settings, nullptr);
        SkarrowProfileFacts::Reset();
        Skarrow_PlayerProfile_set_TutorialCompleted(m_Profile, m_SavedTutorial, nullptr);
        m_Texts.reset();
        // The scene is taken down after the shared state is restored, since the steps above still
        // use the managed singletons.
        ControllerScene::TearDown();
        m_ProfileFiles.reset();
    }
    // Makes a new event object at each call, even for an id already in use, and sets it as the
    // manager's current one. Tests that want the banner to hear of the change call
    // RaiseEventStarted afterwards.
    static void StartEvent(int32_t kind, int64_t id)
    {
        Skarrow_TimedEventManager_set_CurrentEvent(
            Skarrow_TimedEventManager_get_Instance(nullptr),
            reinterpret_cast<QorvObject*>(Skarrow_BasicTimedEvent_Create(kind, id, nullptr)), nullptr);
    }
    // Builds a screen with just the countdown, the two missing-entry labels and the entries.
    // Titles, goal labels and panels stay unset; a test that checks them assigns them between this
    // call and Show.
    Skarrow_TimedEventScreen_t* MakeScreen(const std::vector<int32_t>& kinds)
    {
        GameObject* go = Make("TimedEventScreen", m_Root);
        auto* screen = AddScript<Skarrow_TimedEventScreen_t>(go, GameClass("TimedEventScreen"));
        screen->countdownLabel = Label(go, "Countdown");
        screen->missingLabel = Label(go, "Missing");
        screen->missingCompanionLabel = Label(go, "MissingCompanion");
        // Starts with a text so that a test can tell a label the screen cleared from one it left
        // alone.
        Skarrow_UILabel_set_text(screen->missingCompanionLabel, Text("companion"), nullptr);
        // entryKinds and entryObjects run in parallel: the object at index i belongs to the kind
        // at index i, so both arrays get the length of the kinds list.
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
    // One name for three uses that must agree: the prefab added in SetUp, the banner's popupName
    // and the popup the tests open and look for.
    static constexpr const char* kBannerPopup = "EventBannerPopup";

    // The banner on an inactive object with its popup's name and three shown entries; Enable
    // activates it.
    Skarrow_EventMenuBanner_t* MakeBanner()
    {
        GameObject* go = Make("EventMenuBanner", m_Root);
        // The object is switched off before the script is added, so the banner's enable handling
        // cannot run until its popup name and entries are filled in.
        go->SetActive(false);
        auto* banner = AddScript<Skarrow_EventMenuBanner_t>(go, GameClass("EventMenuBanner"));
        banner->popupName = Text(kBannerPopup);
        // The same order as in Entries, so Entry0 is the board's, Entry1 the character's and
        // Entry2 the prefab's.
        VexelEngine_GameObject_t** entries[] = {&banner->boardEntry, &banner->characterEntry, &banner->prefabEntry};
        for (int32_t i = 0; i < 3; ++i)
            *entries[i] = Managed<VexelEngine_GameObject_t>(Make(("Entry" + std::to_string(i)).c_str(), go));
        return banner;
    }
    // Switching the object on or off is how the tests drive the banner's enable and disable
    // behaviour; enabling is also the moment it takes note of the current event.
    static void SetBannerActive(Skarrow_EventMenuBanner_t* banner, bool active)
    {
        VexelEngine_GameObject_SetActive_Wrapper(SkarrowUI::GameObjectOf(banner), active, nullptr);
    }
    // The three entries' own activity, as "100".
    static std::string Entries(Skarrow_EventMenuBanner_t* banner)
    {
        std::string out;
        // Reads activeSelf rather than the activity within the hierarchy. With the banner's object
        // off, the latter would be false for its children anyway and "000" would prove nothing
        // about the banner hiding them.
        for (VexelEngine_GameObject_t* entry : {banner->boardEntry, banner->characterEntry, banner->prefabEntry})
            out += VexelEngine_GameObject_get_activeSelf_Wrapper(entry, nullptr) ? "1" : "0";
        return out;
    }
    void OpenBannerPopup()
    {
        Skarrow_ScreenController_QueuePopup(m_Controller, Text(kBannerPopup), nullptr);
        // The queued popup becomes the current one during a step, so the name is checked after it.
        Step(0.02);
        // A failed ASSERT leaves this helper but not the test that called it; the caller runs on
        // with the failure recorded.
        ASSERT_EQ(kBannerPopup, Utf8(Skarrow_ScreenController_get_CurrentPopupName(nullptr)));
    }
    // Invokes the handlers subscribed to the manager's static event and changes nothing else, so
    // the new event has to be set with StartEvent first.
    void RaiseEventStarted()
    {
        SkarrowCallbacks::SafeInvoke<void>(
            SkarrowEvents::Read(Skarrow_TimedEventManager_Statics(GameClass("TimedEventManager"))->eventStarted));
    }
    // Runs the resume handlers without a real pause. The manager's state after the return from the
    // background is therefore set up by the test itself, as with the Discard before the call in
    // the banner popup test.
    void RaiseApplicationResumed()
    {
        SkarrowCallbacks::SafeInvoke<void>(
            SkarrowEvents::Read(Skarrow_ScreenController_Statics(GameClass("ScreenController"))->applicationResumed));
    }
    // Puts back the three marks a banner press can leave, one per target screen: recentre the
    // board, scroll the character screen, and the event screen opened from the banner. They
    // persist between cases, so a press is checked against a clean start.
    void ResetBannerFlags()
    {
        Skarrow_BoardScreenState_set_recenterRequested(Skarrow_BoardScreenState_get_Instance(nullptr), false, nullptr);
        Skarrow_CharacterScreen_ResetFlags(nullptr);
        Skarrow_TimedEventScreen_Statics(GameClass("TimedEventScreen"))->openedFromBanner = false;
    }
    Skarrow_UILabel_t* Label(GameObject* parent, const char* name)
    {
        return AddScript<Skarrow_UILabel_t>(Make(name, parent), GameClass("UILabel"));
    }
    // Gives one digit per entry in the order of the kinds passed to MakeScreen: with kinds 1, 2, 4
    // and an event of kind 2 the result is "010".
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

    // Both scopes are held by pointer so that TearDown can end them at chosen points, the texts
    // before the scene and the profile files after it.
    std::unique_ptr<ProfileFilesScope> m_ProfileFiles;
    std::unique_ptr<TextTableScope> m_Texts;
    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    Skarrow_OnlineSettings_t* m_Settings = nullptr;
    // The profile's tutorial flag as it was before the test.
    bool m_SavedTutorial = false;
};

// The companion label is the counterpart of the missing text: it keeps its own text while an entry
// matches and is emptied when text 965 is shown.
TEST_F(TimedEventScreens, TheKindsEntryIsShownAndAKindWithoutOneShowsText965)
{
    StartEvent(2, 11);
    auto* with = MakeScreen({1, 2, 4});
    Skarrow_TimedEventScreen_Show(with, nullptr);
    EXPECT_EQ("010", ActiveEntries(with));
    EXPECT_EQ("", LabelText(with->missingLabel));
    EXPECT_EQ("companion", LabelText(with->missingCompanionLabel));

    // A second screen under the same event of kind 2, now without an entry for it; its companion
    // label starts with its text again, so the emptying can be seen.
    auto* without = MakeScreen({1, 4});
    Skarrow_TimedEventScreen_Show(without, nullptr);
    EXPECT_EQ("00", ActiveEntries(without));
    EXPECT_EQ("Nothing to see", LabelText(without->missingLabel));
    EXPECT_EQ("", LabelText(without->missingCompanionLabel));
}

// The end time is taken from the online settings at each update, so the test changes the setting
// and calls UpdateCountdown without a new event or another Show.
TEST_F(TimedEventScreens, TheCountdownShowsTheTimeLeftAndText863OnceItHasRunOut)
{
    StartEvent(2, 11);
    auto* screen = MakeScreen({2});
    Skarrow_TimedEventScreen_Show(screen, nullptr);
    EXPECT_EQ("Ended", LabelText(screen->countdownLabel)) << "no end time: 0 s left";
    const double now = Skarrow_TimedEventManager_GetNowEpochSeconds(nullptr);
    // 3725 s is 1 h, 2 min and 5 s. The whole-second end lies up to a second less than that after
    // the fractional clock: at 1000.4 the end is 4725, which leaves 3724.6 s.
    Skarrow_OnlineSettings_SetValue(m_Settings, Text("timed_event_end"),
                                    Text(std::to_string(int64_t(std::trunc(now)) + 3725).c_str()), nullptr);
    Skarrow_TimedEventScreen_UpdateCountdown(screen, nullptr);
    const std::string left = LabelText(screen->countdownLabel);
    // Two readings are accepted because of that fraction and because the clock runs on between
    // reading it and updating the label.
    EXPECT_TRUE(left == "Ends in 1:02:05" || left == "Ends in 1:02:04") << left;
    // An end time 10 s in the past has to read as ended, not as a negative time.
    Skarrow_OnlineSettings_SetValue(m_Settings, Text("timed_event_end"),
                                    Text(std::to_string(int64_t(std::trunc(now)) - 10).c_str()), nullptr);
    Skarrow_TimedEventScreen_UpdateCountdown(screen, nullptr);
    EXPECT_EQ("Ended", LabelText(screen->countdownLabel));
    // Minutes and seconds are padded to two digits, hours are not.
    EXPECT_EQ("0:00:59", Utf8(Skarrow_TimedEventScreen_FormatRemaining(59, nullptr)));
    // Hours run on past a day: 100000 s is 27 h (97200 s), 46 min (2760 s) and 40 s.
    EXPECT_EQ("27:46:40", Utf8(Skarrow_TimedEventScreen_FormatRemaining(100000, nullptr)));
}

// ShowIntroIfNew needs an event, a completed tutorial and an id other than the last one
// introduced; it returns whether it queued the popup.
TEST_F(TimedEventScreens, TheIntroPopupIsQueuedOncePerEventId)
{
    EXPECT_FALSE(Skarrow_EventMenuBanner_ShowIntroIfNew(nullptr)) << "no event";
    StartEvent(2, 21);
    Skarrow_PlayerProfile_set_TutorialCompleted(m_Profile, false, nullptr);
    // This refusal must not record id 21 as introduced: the first case below expects the popup for
    // that same id.
    EXPECT_FALSE(Skarrow_EventMenuBanner_ShowIntroIfNew(nullptr)) << "tutorial not completed";
    Skarrow_PlayerProfile_set_TutorialCompleted(m_Profile, true, nullptr);
    struct Case
    {
        int32_t kind;
        int64_t id;
        bool queued;
        const char* popup;
    };
    // The order of the cases matters, since each builds on the id recorded before it. 21 is
    // introduced once and refused the second time, 22 is new again, and kind 8 picks the other
    // popup. Id 0 is refused although it differs from the recorded 23.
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
            // The id is recorded when the popup is queued, which is what makes the next call with
            // the same id return false.
            EXPECT_EQ(c.id,
                      Skarrow_PlayerProfile_get_LastIntroEventId(SkarrowProfileFacts::Profile(), nullptr));
            // Closed so that the next case starts with no popup; a refused case expects the
            // current popup name to be empty.
            Skarrow_ScreenController_ClosePopup(m_Controller, Text(c.popup), nullptr);
            Step(0.02);
        }
    }
}
// Kinds 1 and 6 share the board entry, 3 and 7 the character entry, and 5 has the prefab entry.
// Kinds 4 and 2 show none, though a press on a banner for kind 4 still leads to a screen.
TEST_F(TimedEventScreens, TheBannerShowsTheEntryOfTheEventsKindWhileEnabled)
{
    struct Case
    {
        int32_t kind;
        const char* entries;
    };
    const Case cases[] = {{1, "100"}, {6, "100"}, {3, "010"}, {7, "010"}, {5, "001"}, {4, "000"}, {2, "000"}};
    for (const Case& c : cases)
    {
        StartEvent(c.kind, 40 + c.kind);
        auto* banner = MakeBanner();
        SetBannerActive(banner, true);
        EXPECT_EQ(c.entries, Entries(banner)) << c.kind;
        // Disabling hides the entry again, whatever the kind was.
        SetBannerActive(banner, false);
        EXPECT_EQ("000", Entries(banner)) << c.kind;
    }
    Skarrow_TimedEventManager_Discard(nullptr);
    auto* idle = MakeBanner();
    SetBannerActive(idle, true);
    EXPECT_EQ("000", Entries(idle)) << "no event";
    // Enabled without an event, the banner remembers none; the press test relies on this state.
    EXPECT_EQ(nullptr, idle->currentEvent);
}

// The banner compares the event it noted when enabled with the manager's current one by id. On a
// difference it closes its popup and hides its entries.
TEST_F(TimedEventScreens, AnotherEventClosesTheBannersPopupAndTheSameEventLeavesIt)
{
    OpenBannerPopup();
    StartEvent(1, 31);
    auto* banner = MakeBanner();
    SetBannerActive(banner, true);
    // A new object of another kind but with the same id: it still counts as the same event, so the
    // popup stays.
    StartEvent(6, 31);
    RaiseEventStarted();
    // The handler is also called directly, so the popup has to survive both the subscription and a
    // plain call.
    Skarrow_EventMenuBanner_OnEventChanged(banner, nullptr);
    Step(0.02);
    EXPECT_EQ(kBannerPopup, Utf8(Skarrow_ScreenController_get_CurrentPopupName(nullptr))) << "same id";
    EXPECT_EQ("100", Entries(banner));

    StartEvent(1, 32);
    RaiseEventStarted();
    Step(0.02);
    EXPECT_EQ("", Utf8(Skarrow_ScreenController_get_CurrentPopupName(nullptr))) << "another id";
    // Event 32 is of kind 1 and would have the board entry, yet the entries stay hidden: a running
    // banner does not move on to the new event.
    EXPECT_EQ("000", Entries(banner));

    // The return from the background looks too (the manager works the event out again first); an
    // event that has ended counts as another one.
    SetBannerActive(banner, false);
    OpenBannerPopup();
    // Enabling again is what makes the banner take up event 32, so its board entry is back.
    SetBannerActive(banner, true);
    EXPECT_EQ("100", Entries(banner));
    // No current event is compared like a different id, so the resume closes the popup just as
    // another event does.
    Skarrow_TimedEventManager_Discard(nullptr);
    RaiseApplicationResumed();
    Step(0.02);
    EXPECT_EQ("", Utf8(Skarrow_ScreenController_get_CurrentPopupName(nullptr)));
    EXPECT_EQ("000", Entries(banner));

    // A disabled banner follows nothing.
    OpenBannerPopup();
    // Disabling must neither close the popup itself nor leave a handler subscribed, or one of the
    // two callbacks below would close it.
    SetBannerActive(banner, false);
    StartEvent(3, 33);
    RaiseEventStarted();
    RaiseApplicationResumed();
    Step(0.02);
    EXPECT_EQ(kBannerPopup, Utf8(Skarrow_ScreenController_get_CurrentPopupName(nullptr))) << "disabled";
}

// A press that leads to a screen closes the banner's popup, hides the entry, stashes the waiting
// popups and sets that screen's mark. A press that leads nowhere leaves all of this as it was.
TEST_F(TimedEventScreens, PressingTheBannerLeadsToTheScreenOfTheEventsKind)
{
    struct Case
    {
        int32_t kind;
        const char* shows;
        const char* entries;
        bool recenter, scrollToFeatured, eventScreen;
    };
    // Kind 5 has an entry but no screen, so its entry and popup stay. Kind 4 is the reverse: no
    // entry, but a screen.
    const Case cases[] = {{1, "Show:BoardScreen;", "000", true, false, false},
                          {6, "Show:BoardScreen;", "000", true, false, false},
                          {3, "Show:CharacterScreen;", "000", false, true, false},
                          {7, "Show:CharacterScreen;", "000", false, true, false},
                          {4, "Show:EventsScreen;", "000", false, false, true},
                          {5, "", "001", false, false, false},
                          {2, "", "000", false, false, false}};
    auto* flags = Skarrow_CharacterScreen_Statics(GameClass("CharacterScreen"));
    for (const Case& c : cases)
    {
        Switch(Texts::kMainScreenName);
        ResetBannerFlags();
        StartEvent(c.kind, 50 + c.kind);
        OpenBannerPopup();
        // The popup waiting behind the banner's is stashed, not shown, when the banner leads away.
        Skarrow_ScreenController_QueuePopup(m_Controller, Text("PopupA"), nullptr);
        auto* banner = MakeBanner();
        SetBannerActive(banner, true);
        // The result is dropped on purpose: it takes away the record of the switch to the main
        // screen, so the comparison after the press sees just what the press showed.
        Shows();
        Skarrow_EventMenuBanner_OnPressed(banner, nullptr);
        Step(0.02);
        // An empty list of shown screens marks the kinds that lead nowhere, and the popup
        // expectations below turn on it.
        const bool led = c.shows[0] != 0;
        EXPECT_EQ(c.shows, Shows()) << c.kind;
        EXPECT_EQ(c.entries, Entries(banner)) << c.kind;
        EXPECT_EQ(c.recenter, Skarrow_BoardScreenState_get_recenterRequested(Skarrow_BoardScreenState_get_Instance(nullptr),
                                                                            nullptr))
            << c.kind;
        EXPECT_EQ(c.scrollToFeatured, flags->scrollToFeaturedPending) << c.kind;
        EXPECT_EQ(c.eventScreen, Skarrow_TimedEventScreen_Statics(GameClass("TimedEventScreen"))->openedFromBanner)
            << c.kind;
        EXPECT_EQ(led ? "" : kBannerPopup, Utf8(Skarrow_ScreenController_get_CurrentPopupName(nullptr))) << c.kind;
        EXPECT_EQ(!led, Skarrow_ScreenController_IsPopupQueued(m_Controller, Text("PopupA"), nullptr)) << c.kind;
        SetBannerActive(banner, false);
        // The stash is restored before everything is closed; otherwise PopupA would stay stashed
        // and reach into the next case.
        Skarrow_ScreenController_RestoreStashedPopups(m_Controller, nullptr);
        Skarrow_ScreenController_CloseAllPopups(m_Controller, nullptr);
        // These two controller flags would otherwise carry over and change how the next case's
        // popups close.
        m_Controller->stashPopupsOnClose = false;
        m_Controller->suppressAllPopupsClosedOnce = false;
        Step(0.02);
    }

    // Without a remembered event the press does nothing.
    Switch(Texts::kMainScreenName);
    Skarrow_TimedEventManager_Discard(nullptr);
    auto* idle = MakeBanner();
    SetBannerActive(idle, true);
    // The event is set after the banner was enabled and no callback is raised, so the manager has
    // an event while the banner remembers none. The press has to go by the banner's own event, or
    // the board screen would show.
    StartEvent(1, 60);
    Shows();
    Skarrow_EventMenuBanner_OnPressed(idle, nullptr);
    Step(0.02);
    EXPECT_EQ("", Shows());
}

TEST_F(TimedEventScreens, TheGoalScoresComeFromTheSettingsAndAKindFourScreenShowsThem)
{
    struct Case
    {
        const char* first;
        const char* second;
        int32_t goal0, goal1;
    };
    // A setting counts only if it is a number above zero. Unset, "0", "-5" and "many" fall back to
    // the goal's default, 900000 or 1500000. Each goal is judged alone, and 7 is accepted although
    // it lies below the first goal.
    const Case cases[] = {{nullptr, nullptr, 900000, 1500000}, {"1200", "2500000", 1200, 2500000},
                          {"0", "-5", 900000, 1500000},         {"many", "7", 900000, 7}};
    for (const Case& c : cases)
    {
        Skarrow_OnlineSettings_Clear(m_Settings, nullptr);
        if (c.first != nullptr)
        {
            Skarrow_OnlineSettings_SetValue(m_Settings, Text("event_info_threshold"), Text(c.first), nullptr);
            Skarrow_OnlineSettings_SetValue(m_Settings, Text("event_info_threshold_large"), Text(c.second), nullptr);
        }
        LogCapture log;
        EXPECT_EQ(c.goal0, Skarrow_RewardFactory_GetGoalScore(0, nullptr)) << (c.first ? c.first : "none");
        EXPECT_EQ(c.goal1, Skarrow_RewardFactory_GetGoalScore(1, nullptr)) << (c.second ? c.second : "none");
    }
    {
        LogCapture log;
        // There are two goals, 0 and 1. An index on either side of them gives 0 and a log line
        // that names the index.
        EXPECT_EQ(0, Skarrow_RewardFactory_GetGoalScore(2, nullptr));
        EXPECT_EQ(0, Skarrow_RewardFactory_GetGoalScore(-1, nullptr));
        EXPECT_TRUE(log.Contains("RewardFactory.GetGoalScore: no goal 2"));
        EXPECT_TRUE(log.Contains("RewardFactory.GetGoalScore: no goal -1"));
    }

    Skarrow_OnlineSettings_Clear(m_Settings, nullptr);
    // Only the first threshold is set, so the labels show one score from the settings and one
    // default, both with thousands separators.
    Skarrow_OnlineSettings_SetValue(m_Settings, Text("event_info_threshold"), Text("1234567"), nullptr);
    // Kind 2 runs with the same settings and the same labels, which shows that the labels stay
    // empty because of the kind and not for lack of scores.
    for (int32_t kind : {4, 2})
    {
        StartEvent(kind, 70 + kind);
        auto* screen = MakeScreen({kind});
        GameObject* go = static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(SkarrowUI::GameObjectOf(screen))));
        // The index in this array is the goal index passed to GetGoalScore.
        screen->goalScoreLabels = qorv::codegen::NewArray(GameClass("UILabel"), 2);
        qorv::codegen::ArrayElement<Skarrow_UILabel_t*>(screen->goalScoreLabels, 0) = Label(go, "Goal0");
        qorv::codegen::ArrayElement<Skarrow_UILabel_t*>(screen->goalScoreLabels, 1) = Label(go, "Goal1");
        Skarrow_TimedEventScreen_Show(screen, nullptr);
        auto* labels = screen->goalScoreLabels;
        EXPECT_EQ(kind == 4 ? "1,234,567" : "", LabelText(qorv::codegen::ArrayElement<Skarrow_UILabel_t*>(labels, 0))) << kind;
        EXPECT_EQ(kind == 4 ? "1,500,000" : "", LabelText(qorv::codegen::ArrayElement<Skarrow_UILabel_t*>(labels, 1))) << kind;
    }
}

// The texts: title and description from the event (its online texts over its fixed ones), the
// heading and footer; a kind-4 event shows its first extra text on the goal objects, any other
// kind both extra texts on the plain content, the second at size 15 when its label is wider than
// 0.95 of the backdrop, else 16; without an event the texts are empty.
TEST_F(TimedEventScreens, TheTextsFollowTheEventAndItsKind)
{
    struct Case
    {
        int32_t kind;
        bool online;
        int32_t labelWidth;
        const char* title;
        const char* first;
        const char* second;
        const char* goal;
        int32_t fontSize;
    };
    // The backdrop is 200 wide, so the limit is 0.95 x 200 = 190: a label of 100 keeps size 16 and
    // one of 200 drops to 15. A fontSize of 0 means the size is not checked.
    const Case cases[] = {
        {2, false, 100, "Plain title", "First", "Second", "", 16},
        {2, true, 200, "Summer", "Ride", "Fly", "", 15},
        {4, true, 100, "Summer", "", "", "Ride", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        Skarrow_OnlineSettings_Clear(m_Settings, nullptr);
        if (c.online)
            for (const auto& [key, value] : {std::pair<const char*, const char*>{"timed_event_title", "Summer"},
                                             {"timed_event_description", "Sun"},
                                             {"timed_event_detail1", "Ride"},
                                             {"timed_event_detail2", "Fly"}})
                Skarrow_OnlineSettings_SetValue(m_Settings, Text(key), Text(value), nullptr);
        // The event is created once the online texts are in place, so the outcome does not depend
        // on when it reads them.
        StartEvent(c.kind, 80 + c.kind);
        auto* screen = MakeScreen({c.kind});
        GameObject* go = static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(SkarrowUI::GameObjectOf(screen))));
        for (auto [field, name] : {std::pair<Skarrow_UILabel_t**, const char*>{&screen->titleLabel, "Title"},
                                   {&screen->descriptionLabel, "Description"},
                                   {&screen->headingLabel, "Heading"},
                                   {&screen->footerLabel, "Footer"},
                                   {&screen->extraLabel1, "Extra1"},
                                   {&screen->extraLabel2, "Extra2"},
                                   {&screen->goalLabel, "Goal"}})
            *field = Label(go, name);
        // Sizes are set before Show, because Show compares the label's width with the backdrop's
        // to choose the font size.
        Skarrow_UIWidget_SetDimensions(reinterpret_cast<Skarrow_UIWidget_t*>(screen->extraLabel2), c.labelWidth, 20,
                                       nullptr);
        screen->extraBackdrop = AddScript<Skarrow_UIWidget_t>(Make("Backdrop", go), GameClass("UIWidget"));
        Skarrow_UIWidget_SetDimensions(screen->extraBackdrop, 200, 40, nullptr);
        GameObject* plain = Make("Plain", go);
        GameObject* goalA = Make("GoalA", go);
        GameObject* goalB = Make("GoalB", go);
        screen->plainContent = Managed<VexelEngine_GameObject_t>(plain);
        screen->goalObjectA = Managed<VexelEngine_GameObject_t>(goalA);
        screen->goalObjectB = Managed<VexelEngine_GameObject_t>(goalB);
        Skarrow_TimedEventScreen_Show(screen, nullptr);
        EXPECT_EQ(c.title, LabelText(screen->titleLabel));
        EXPECT_EQ(c.online ? "Sun" : "Plain description", LabelText(screen->descriptionLabel));
        EXPECT_EQ("Heading", LabelText(screen->headingLabel));
        EXPECT_EQ("Footer", LabelText(screen->footerLabel));
        EXPECT_EQ(c.first, LabelText(screen->extraLabel1));
        EXPECT_EQ(c.second, LabelText(screen->extraLabel2));
        // For kind 4 the first extra text, "Ride", moves to the goal label and both plain labels
        // stay empty; the second one, "Fly", appears on none of the three.
        EXPECT_EQ(c.goal, LabelText(screen->goalLabel));
        const bool goals = c.kind == 4;
        EXPECT_EQ(!goals, plain->IsActive());
        EXPECT_EQ(goals, goalA->IsActive());
        EXPECT_EQ(goals, goalB->IsActive());
        if (c.fontSize != 0)
        {
            EXPECT_EQ(c.fontSize, Skarrow_UILabel_get_fontSize(screen->extraLabel2, nullptr));
        }
    }

    Skarrow_TimedEventManager_Discard(nullptr);
    auto* idle = MakeScreen({2});
    GameObject* go = static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(SkarrowUI::GameObjectOf(idle))));
    idle->titleLabel = Label(go, "Title");
    // An old text shows that Show empties the title when there is no event, rather than skipping
    // it.
    Skarrow_UILabel_set_text(idle->titleLabel, Text("old"), nullptr);
    idle->footerLabel = Label(go, "Footer");
    Skarrow_TimedEventScreen_Show(idle, nullptr);
    EXPECT_EQ("", LabelText(idle->titleLabel)) << "no event";
    // The footer does not come from the event, so it is filled in even without one.
    EXPECT_EQ("Footer", LabelText(idle->footerLabel));
}

// The kind's layout: the preview kinds (1, 3, 6, 7), the goals kind (4) and the plain others size
// the two panels, the separator and the items and place the header and the content; the plain
// layout hides the header and leaves it where it was.
TEST_F(TimedEventScreens, TheKindsLayoutSizesThePanelsAndPlacesTheHeader)
{
    struct Case
    {
        int32_t kind;
        bool header;
        int32_t panelA, panelB, separator, item;
        Vector3f headerAt, contentAt;
    };
    // A starting place that none of the layouts uses, so a header that was moved can be told from
    // one left alone.
    const Vector3f untouched(5, 5, 0);
    // Against the preview layout, the goals layout makes both panels and the separator 25 taller
    // and puts the header 25 lower (-131 to -156); items grow by 12 and the content sits 12 lower
    // (-7 to -19). The plain layout differs from the preview in its smaller panels and hidden
    // header.
    const Case cases[] = {
        {1, true, 280, 292, 80, 43, Vector3f(-3, -131, 0), Vector3f(-2, -7, 0)},
        {7, true, 280, 292, 80, 43, Vector3f(-3, -131, 0), Vector3f(-2, -7, 0)},
        {4, true, 305, 317, 105, 55, Vector3f(-3, -156, 0), Vector3f(-2, -19, 0)},
        {2, false, 213, 226, 80, 43, untouched, Vector3f(-2, -7, 0)},
        {5, false, 213, 226, 80, 43, untouched, Vector3f(-2, -7, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        auto* screen = MakeScreen({c.kind});
        GameObject* go = static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(SkarrowUI::GameObjectOf(screen))));
        GameObject* header = Make("Header", go);
        SetLocalPosition(*header->GetTransform(), untouched);
        GameObject* content = Make("Content", go);
        screen->headerObject = Managed<VexelEngine_GameObject_t>(header);
        screen->contentAnchor = Managed<VexelEngine_GameObject_t>(content);
        auto widget = [&](const char* name) { return AddScript<Skarrow_UIWidget_t>(Make(name, go), GameClass("UIWidget")); };
        screen->panelA = widget("PanelA");
        screen->panelB = widget("PanelB");
        screen->separator = widget("Separator");
        // Two items, so that a layout sizing just the first one would fail.
        screen->itemWidgets = qorv::codegen::NewArray(GameClass("UIWidget"), 2);
        for (int32_t i = 0; i < 2; ++i)
            qorv::codegen::ArrayElement<Skarrow_UIWidget_t*>(screen->itemWidgets, i) = widget("Item");
        // The kind is passed in directly, so this test needs no current event.
        Skarrow_TimedEventScreen_ApplyKindLayout(screen, c.kind, nullptr);
        EXPECT_EQ(c.header, header->IsActive());
        // The panel widths are the same for all the kinds here, 270 and 280; the layout changes
        // their heights.
        EXPECT_EQ(270, Skarrow_UIWidget_get_width(screen->panelA, nullptr));
        EXPECT_EQ(c.panelA, Skarrow_UIWidget_get_height(screen->panelA, nullptr));
        EXPECT_EQ(280, Skarrow_UIWidget_get_width(screen->panelB, nullptr));
        EXPECT_EQ(c.panelB, Skarrow_UIWidget_get_height(screen->panelB, nullptr));
        EXPECT_EQ(c.separator, Skarrow_UIWidget_get_height(screen->separator, nullptr));
        for (int32_t i = 0; i < 2; ++i)
            EXPECT_EQ(c.item, Skarrow_UIWidget_get_height(
                                  qorv::codegen::ArrayElement<Skarrow_UIWidget_t*>(screen->itemWidgets, i), nullptr));
        // For the plain kinds this compares with the starting place, so hiding the header must not
        // move it as well.
        EXPECT_EQ(c.headerAt, header->GetTransform()->GetLocalPosition());
        EXPECT_EQ(c.contentAt, content->GetTransform()->GetLocalPosition());
    }
}
} // namespace SkarrowTimedEventScreenTests
