// The main menu screen over the screen controller's fixture: a first start shows only group 3 and
// no update popup; an update with the tutorial done opens the update popup and stores the version,
// whose close runs the full refresh; the version check's cases; the video button's two rows; offers
// ready before the intro slide in after it; a return from the background reloads no video while an
// ad shows; the store badge's colours (Managed/Skarrow/Screens/Menus/FrontendScreen.decl).
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/ProfileFacts.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Managed/Skarrow/Tests/Screens/ProfileFilesScope.h"
#include "Managed/Skarrow/Tests/Screens/TextTableScope.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Platform/Plugins/DeviceUtilityBridge.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Runtime/Transform/Transform.h"
#include "Skarrow/BasicTimedEvent.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/FrontendScreen.h"
#include "Skarrow/HighscoreLabel.h"
#include "Skarrow/InterstitialManager.h"
#include "Skarrow/MenuIntroAnimation.h"
#include "Skarrow/MenuNeighbours.h"
#include "Skarrow/OnlineConfigCache.h"
#include "Skarrow/TapjoyOffer.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/VideoAdsManager.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/PlayerPrefs.h"

namespace SkarrowFrontendScreenTests
{
namespace Texts = SkarrowScreenTexts;
// The platform number set by SetUp before each test; a test about another platform overrides it
// before it makes its menu or asks for the version.
constexpr int32_t kIphone = 8;
// On this platform a missing stored version together with a restored profile counts as an update;
// the same pair on platform 8 is a first installation.
constexpr int32_t kStoreAppPlatform = 20;

// Fixture for the menu tests. What the menu reads (the stored version, the profile, the event,
// video and offer managers) lives outside the menu object, so it has to be set before MakeMenu and
// cleared around each test.
class FrontendMenu : public SkarrowControllerScene::ControllerScene
{
protected:
    // The base scene comes first because the prefabs, the texts and the screen switch build on it.
    // The platform and the bundle version are in place before the first frames run and before a
    // test can make its menu.
    void SetUp() override
    {
        ControllerScene::SetUp();
        m_ProfileFiles = std::make_unique<ProfileFilesScope>();
        for (const char* popup : {"BirthDatePopup", "OffersPopup", "EventPopup", "ProgressEventPopup"})
            AddPrefab(Texts::kPopupPrefix, popup);
        // The bracketed number is the key of a text: label30 has to show PLAY and label37 MORE,
        // which the first test checks.
        m_Texts = std::make_unique<TextTableScope>(GameClass("Strings"), "FrontendMenu",
                                                   "The menu's texts.\n[30] PLAY\n[31] SHOP\n[32] ME\n[33] TOP\n"
                                                   "[36] NEWS\n[37] MORE\n");
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        // The tests write these two values into the shared profile, so the old ones are kept here
        // and put back by TearDown.
        m_SavedTutorial = Skarrow_PlayerProfile_get_TutorialCompleted(m_Profile, nullptr);
        m_SavedHighscore = Skarrow_PlayerProfile_get_Highscore(m_Profile, nullptr);
        // Without this a version key left by an earlier test would turn a first installation into
        // an update or a plain restart.
        ForgetMenuState();
        SetRuntimePlatformForTests(kIphone);
        Bundle("2.4.1");
        Step(0.02, 4);
        Switch(Texts::kMainScreenName);
        Step(0.02);
    }
    // Undoes SetUp while the scene still stands: first the profile values, then the remembered
    // menu state and the platform. The profile files scope goes last, after the base scene, so it
    // is still there while the scene shuts down.
    void TearDown() override
    {
        Skarrow_PlayerProfile_set_TutorialCompleted(m_Profile, m_SavedTutorial, nullptr);
        Skarrow_PlayerProfile_set_Highscore(m_Profile, m_SavedHighscore, nullptr);
        ForgetMenuState();
        DeviceUtilityStandIn::Reset();
        SetRuntimePlatformForTests(-1);
        m_Texts.reset();
        ControllerScene::TearDown();
        m_ProfileFiles.reset();
    }
    // Clears what outlives a single menu: the stored version key, the statics of the menu and its
    // neighbours, the profile facts and the manager instances. It runs at both ends of a test, so
    // a test neither inherits such state nor leaves it behind.
    static void ForgetMenuState()
    {
        VexelEngine_PlayerPrefs_DeleteKey_Wrapper(qorv::codegen::NewString("menu_seen_version"), nullptr);
        Skarrow_FrontendScreen_ResetStatics(nullptr);
        Skarrow_MenuNeighbours_Reset(nullptr);
        Skarrow_OnlineConfigCache_Discard(nullptr);
        SkarrowProfileFacts::Reset();
        Skarrow_TimedEventManager_Discard(nullptr);
        Skarrow_VideoAdsManager_ResetForTests(nullptr);
        Skarrow_InterstitialManager_ResetForTests(nullptr);
    }
    // A list of n offers as the offer-wall service delivers them.
    static System_Collections_Generic_List_1_Skarrow_TapjoyOffer_t* Offers(int32_t n)
    {
        using OfferListOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_TapjoyOffer_t,
                                                   Skarrow_TapjoyOffer_t*>;
        // A separate cache object supplies a list of the right type, so filling it does not touch
        // the instance the menu asks.
        Skarrow_OnlineConfigCache_t* other = qorv::codegen::New<Skarrow_OnlineConfigCache_t>(GameClass("OnlineConfigCache"));
        auto* list = Skarrow_OnlineConfigCache_get_Offers(other, nullptr);
        for (int32_t i = 0; i < n; ++i)
        {
            auto* offer = qorv::codegen::New<Skarrow_TapjoyOffer_t>(GameClass("TapjoyOffer"));
            // The ids differ by index, offer-0 and offer-1 for two offers, while the remaining
            // texts are the same for all.
            const std::string id = "offer-" + std::to_string(i);
            Skarrow_TapjoyOffer_ctor(offer, Text(id.c_str()), Text("100"), Text("coins"), Text("1"), Text("d"), Text("u"),
                                     Text("t"), Text("i"), Text("game"), nullptr);
            OfferListOps::Add(list, offer);
        }
        return list;
    }
    // Starts from the default facts on every call, so only the version differs and nothing from an
    // earlier call stays.
    static void Bundle(const char* version)
    {
        DeviceUtilityFacts facts = DeviceUtilityStandIn::DefaultFacts();
        facts.bundleVersion = version;
        DeviceUtilityStandIn::SetFacts(facts);
    }
    // Writes the key that the version check compares with the bundle version. Call it before
    // MakeMenu, because the check has already run when MakeMenu returns.
    static void StoreSeenVersion(const char* version)
    {
        VexelEngine_PlayerPrefs_SetString(Text("menu_seen_version"), Text(version), nullptr);
    }
    static std::string SeenVersion()
    {
        return Utf8(VexelEngine_PlayerPrefs_GetString_String(Text("menu_seen_version"), nullptr));
    }
    // Creates a child object and records it under its name for Shown and Place. A name used again
    // replaces the earlier entry, so after a second MakeMenu the lookups answer for the second
    // menu's objects.
    VexelEngine_GameObject_t* Object(const char* name, GameObject* parent, bool active = true)
    {
        GameObject* go = Make(name, parent);
        go->SetActive(active);
        m_Objects[name] = go;
        return Managed<VexelEngine_GameObject_t>(go);
    }
    // Reads the object's own flag only and ignores its parents; a name that was never made throws
    // from at().
    bool Shown(const char* name) { return m_Objects.at(name)->IsSelfActive(); }
    // Also requires active parents, which matters for Group3: it can be switched on itself and
    // still be invisible if Group2 is off.
    bool ShownInHierarchy(const char* name) { return m_Objects.at(name)->IsActive(); }
    // The position is relative to the parent, so the expected numbers do not depend on where the
    // menu itself stands.
    Vector3f Place(const char* name) { return m_Objects.at(name)->GetTransform()->GetLocalPosition(); }
    // Makes an event the current one. It stays current until the manager is discarded, so a case
    // without an event has to discard the manager first.
    static void StartEvent(int32_t kind, int64_t id)
    {
        Skarrow_TimedEventManager_set_CurrentEvent(
            Skarrow_TimedEventManager_get_Instance(nullptr),
            reinterpret_cast<QorvObject*>(Skarrow_BasicTimedEvent_Create(kind, id, nullptr)), nullptr);
    }
    // A requested popup may still wait in the queue or already be the current one; both count as
    // up, so the tests need not know how far the controller has got.
    bool PopupUp(const char* name)
    {
        return Skarrow_ScreenController_IsPopupQueued(m_Controller, Text(name), nullptr) ||
               Utf8(Skarrow_ScreenController_get_CurrentPopupName(nullptr)) == name;
    }

    // The menu with its groups (group 3 and a sibling inside group 2), feature buttons and labels;
    // Awake and Start run on its activation and the next frame.
    Skarrow_FrontendScreen_t* MakeMenu()
    {
        GameObject* go = Make("FrontendScreen", m_Root);
        // The object stays inactive while its fields are filled, since Awake would otherwise run
        // with empty references.
        go->SetActive(false);
        auto* menu = AddScript<Skarrow_FrontendScreen_t>(go, GameClass("FrontendScreen"));
        menu->group1 = Object("Group1", go);
        menu->group2 = Object("Group2", go);
        // Group3 and its sibling become children of Group2, so the menu can show one of them only
        // by keeping Group2 on and hiding the other.
        GameObject* two = m_Objects.at("Group2");
        menu->group3 = Object("Group3", two);
        Object("Group2Sibling", two);
        menu->group4 = Object("Group4", go);
        menu->group5 = Object("Group5", go);
        menu->group6 = Object("Group6", go);
        // The buttons from here to the store badge start hidden, so a button found shown later was
        // switched on by the menu or by the test itself.
        menu->eventButton = Object("EventButton", go, false);
        menu->videoButton = Object("VideoButton", go, false);
        menu->videoAvailableLook = Object("VideoAvailable", m_Objects.at("VideoButton"));
        menu->videoUnavailableLook = Object("VideoUnavailable", m_Objects.at("VideoButton"));
        menu->offersButton = Object("OffersButton", go, false);
        menu->secondOfferButton = Object("SecondOfferButton", go, false);
        menu->featuredBoardButton = Object("FeaturedBoardButton", go, false);
        menu->storeBadge = Object("StoreBadge", go, false);
        menu->label30 = AddScript<Skarrow_UILabel_t>(Make("Label30", go), GameClass("UILabel"));
        menu->label37 = AddScript<Skarrow_UILabel_t>(Make("Label37", go), GameClass("UILabel"));
        menu->introAnimation = AddScript<Skarrow_MenuIntroAnimation_t>(Make("Intro", go), GameClass("MenuIntroAnimation"));
        // A place away from the origin lets the offers test tell a return to the button's own
        // place from a return to zero.
        SetLocalPosition(*m_Objects.at("OffersButton")->GetTransform(), Vector3f(40.0f, 20.0f, 0.0f));
        // Activation runs Awake at once with the fields complete; Start needs the frame that
        // follows.
        go->SetActive(true);
        Step(0.02);
        return menu;
    }

    std::unique_ptr<ProfileFilesScope> m_ProfileFiles;
    std::unique_ptr<TextTableScope> m_Texts;
    // Plain pointers by name, which own nothing; they are valid only as long as the scene keeps
    // the objects.
    std::map<std::string, GameObject*> m_Objects;
    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    bool m_SavedTutorial = false;
    int32_t m_SavedHighscore = 0;
};

TEST_F(FrontendMenu, AFirstStartShowsOnlyGroupThreeAndNoUpdatePopup)
{
    // The tutorial flag has to be set before the menu is made, because Start chooses the groups to
    // show.
    Skarrow_PlayerProfile_set_TutorialCompleted(m_Profile, false, nullptr);
    Skarrow_FrontendScreen_t* menu = MakeMenu();
    EXPECT_EQ("PLAY", LabelText(menu->label30));
    EXPECT_EQ("MORE", LabelText(menu->label37));
    // Group2 is missing from this list on purpose: it is the parent of Group3 and has to stay on,
    // so its other child is checked instead.
    for (const char* hidden : {"Group1", "Group2Sibling", "Group4", "Group5", "Group6"})
        EXPECT_FALSE(Shown(hidden)) << hidden;
    EXPECT_TRUE(ShownInHierarchy("Group3"));
    EXPECT_FALSE(PopupUp("UpdatePopup"));
    EXPECT_EQ("2.4.1", SeenVersion()) << "a first installation stores its version";
    // The flag tells that no update was found; the update test expects the opposite value.
    EXPECT_TRUE(Skarrow_PlayerProfile_get_VersionFlag(SkarrowProfileFacts::Profile(), nullptr));
    // The full refresh ran and started the intro; no event button without a completed tutorial.
    EXPECT_TRUE(menu->introStarted);
    EXPECT_EQ(2, menu->introAnimation->plays);
    EXPECT_EQ(1, menu->showCounter);
    // With an event running, the button's absence can only come from the unfinished tutorial; the
    // video test uses the same kind of event with the tutorial done and sees the button.
    StartEvent(2, 9);
    Skarrow_FrontendScreen_RefreshEventButton(menu, nullptr);
    EXPECT_FALSE(Shown("EventButton"));

    // With the debug switch every group shows anyway.
    Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->ignoreFirstRunMenu = true;
    // Start is called again by hand on the same menu to repeat the choice of groups. The switch is
    // a static, so it is cleared right after the call and cannot reach another menu.
    Skarrow_FrontendScreen_Start(menu, nullptr);
    Skarrow_DebugFlags_Statics(GameClass("DebugFlags"))->ignoreFirstRunMenu = false;
    for (const char* shown : {"Group1", "Group2Sibling", "Group3", "Group4", "Group5", "Group6"})
        EXPECT_TRUE(Shown(shown)) << shown;
}

TEST_F(FrontendMenu, AnUpdateWithTheTutorialDoneOpensTheUpdatePopupAndStoresTheVersion)
{
    Skarrow_PlayerProfile_set_TutorialCompleted(m_Profile, true, nullptr);
    // The bundle is 2.4.1, so 2.3 is compared with 2.4 and the start counts as an update.
    StoreSeenVersion("2.3.7");
    Skarrow_FrontendScreen_t* menu = MakeMenu();
    EXPECT_TRUE(PopupUp("UpdatePopup"));
    EXPECT_EQ("2.4.1", SeenVersion());
    EXPECT_FALSE(Skarrow_PlayerProfile_get_VersionFlag(SkarrowProfileFacts::Profile(), nullptr));
    // The time comes from the clock, so the test only asks that it has been set at all.
    EXPECT_NE(
        0, Skarrow_PlayerProfile_get_SecondStartupTime(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr)
               .ticks)
        << "the second start-up time";
    EXPECT_FALSE(menu->introStarted) << "the popup comes instead of the full refresh";
    for (const char* shown : {"Group1", "Group2Sibling", "Group3", "Group4", "Group5", "Group6"})
        EXPECT_TRUE(Shown(shown)) << shown;

    // The popup's close runs the full refresh.
    Skarrow_ScreenController_ClosePopupsUntil(m_Controller, Text("UpdatePopup"), nullptr);
    // After the popup itself is closed, three frames pass before the refresh is expected, so the
    // close need not finish within the call.
    Skarrow_ScreenController_ClosePopup(m_Controller, Text("UpdatePopup"), nullptr);
    Step(0.02, 3);
    EXPECT_TRUE(menu->introStarted);

    // The next start sees the stored version: no popup, the full refresh.
    Skarrow_FrontendScreen_t* next = MakeMenu();
    // The first menu stored 2.4.1, which now equals the bundle version, so the same check finds
    // nothing new.
    EXPECT_FALSE(PopupUp("UpdatePopup"));
    EXPECT_TRUE(next->introStarted);
}

// Runs the check directly, without a menu, over a table of stored and bundle versions. It then
// calls it a second time to show that an update is reported once.
TEST_F(FrontendMenu, TheVersionCheckComparesMajorAndMinorAndStoresEveryChange)
{
    struct Case
    {
        // Null stands for a missing key, as on a first installation.
        const char* stored;
        const char* bundle;
        int32_t platform;
        // The profile's restored flag; it changes the result only for a missing key on platform
        // 20.
        bool restored;
        bool updated;
        // From 2.4.0 to 2.4.3 both sides shorten to 2.4, so there is no update and the stored text
        // stays 2.4.0; from 2.3.9 to 2.4.0 the new version is stored.
        const char* storedAfter;
    };
    const Case cases[] = {
        {nullptr, "2.4.1", kIphone, false, false, "2.4.1"},          // a first installation
        {"2.3.9", "2.4.0", kIphone, false, true, "2.4.0"},           // an update
        {"2.4.0", "2.4.3", kIphone, false, false, "2.4.0"},          // a patch only
        {"2.4.3", "2.4.3", kIphone, false, false, "2.4.3"},          // the same version
        {"7", "8", kIphone, false, true, "8"},                       // no dot
        {nullptr, "2.4.1", kStoreAppPlatform, true, true, "2.4.1"},  // a restored profile there
        {nullptr, "2.4.1", kStoreAppPlatform, false, false, "2.4.1"},
        {nullptr, "2.4.1", kIphone, true, false, "2.4.1"},
    };
    for (const Case& c : cases)
    {
        // Deleting the key first keeps the version stored by the previous case from turning a
        // missing one into a known one.
        VexelEngine_PlayerPrefs_DeleteKey_Wrapper(Text("menu_seen_version"), nullptr);
        if (c.stored != nullptr)
            StoreSeenVersion(c.stored);
        Bundle(c.bundle);
        SetRuntimePlatformForTests(c.platform);
        Skarrow_PlayerProfile_set_RestoredFlag(Skarrow_PlayerProfile_get_Instance(nullptr), c.restored,
                                               nullptr);
        Skarrow_MenuNeighbours_Reset(nullptr);
        // The first case leaves the version flag true and the second expects false, so the facts
        // are reset between the cases.
        SkarrowProfileFacts::Reset();
        const std::string label = std::string(c.stored ? c.stored : "none") + " -> " + c.bundle;
        EXPECT_EQ(c.updated, Skarrow_FrontendScreen_IsNewVersion(nullptr)) << label;
        EXPECT_EQ(!c.updated, Skarrow_PlayerProfile_get_VersionFlag(SkarrowProfileFacts::Profile(), nullptr))
            << label;
        EXPECT_EQ(c.storedAfter, SeenVersion()) << label;
        // The first call has stored what it needed, so the second finds equal major and minor
        // parts. This also holds for the restored profile, whose key is no longer missing.
        EXPECT_FALSE(Skarrow_FrontendScreen_IsNewVersion(nullptr)) << label << ": once";
    }
    // The text is cut before the second dot: 2.4.17 gives 2.4, while 10 and 3.1 have no second dot
    // and stay whole.
    EXPECT_EQ("2.4", Utf8(Skarrow_FrontendScreen_MajorMinor(Text("2.4.17"), nullptr)));
    EXPECT_EQ("10", Utf8(Skarrow_FrontendScreen_MajorMinor(Text("10"), nullptr)));
    EXPECT_EQ("3.1", Utf8(Skarrow_FrontendScreen_MajorMinor(Text("3.1"), nullptr)));
}

TEST_F(FrontendMenu, TheVideoButtonSitsInTheUpperRowWithAnEventAndInTheLowerWithout)
{
    Skarrow_PlayerProfile_set_TutorialCompleted(m_Profile, true, nullptr);
    // Storing the bundle's own version keeps the update popup away, so the menu goes straight to
    // its full refresh.
    StoreSeenVersion("2.4.1");
    Skarrow_FrontendScreen_t* menu = MakeMenu();
    Skarrow_VideoAdsManager_t* videos = Skarrow_VideoAdsManager_get_Instance(nullptr);
    // In state 2 the button may be shown; the end of the test sets state 3 and the button has to
    // go.
    Skarrow_VideoAdsManager_set_State(videos, 2, nullptr);
    // The menu becomes ready only when its intro ends, half a second in, so the test sets the flag
    // by hand instead of waiting.
    Skarrow_FrontendScreen_set_MenuReady(true, nullptr);
    struct Case
    {
        bool event;
        float y;
    };
    // The order event, none, event makes the button change its row in both directions, between y
    // -132 and y -74, so a position left from the case before would fail.
    for (const Case& c : {Case{true, -132.0f}, Case{false, -74.0f}, Case{true, -132.0f}})
    {
        // Drops the manager together with the event of the previous case; otherwise the case
        // without an event would still find one.
        Skarrow_TimedEventManager_Discard(nullptr);
        if (c.event)
            StartEvent(2, 17);
        Skarrow_FrontendScreen_RefreshEventButton(menu, nullptr);
        EXPECT_EQ(c.event, Shown("EventButton"));
        EXPECT_EQ(c.event, menu->eventShown);
        // No frame has passed since the refresh, so the event button's refresh itself has put the
        // video button in its row.
        EXPECT_FLOAT_EQ(-28.0f, Place("VideoButton").x) << c.event;
        EXPECT_FLOAT_EQ(c.y, Place("VideoButton").y) << c.event;
        // The slide-in starts 56 units right in the same row and springs back.
        Skarrow_VideoAdsManager_t* ads = Skarrow_VideoAdsManager_get_Instance(nullptr);
        Skarrow_VideoAdsManager_set_State(ads, 2, nullptr);
        // The button is hidden again so that the next refresh brings it in anew; the slide-in
        // belongs to a button that was not shown.
        VexelEngine_GameObject_SetActive_Wrapper(menu->videoButton, false, nullptr);
        Skarrow_FrontendScreen_RefreshVideoButton(menu, nullptr);
        EXPECT_TRUE(Shown("VideoButton"));
        EXPECT_TRUE(menu->videoWanted);
        // The start is the resting x plus the offset, -28 + 56 = 28, while y already has the value
        // of the row.
        EXPECT_FLOAT_EQ(28.0f, Place("VideoButton").x);
        EXPECT_FLOAT_EQ(c.y, Place("VideoButton").y);
        // Forty frames of 0.05 are two seconds, enough for the spring to settle within the half
        // unit allowed below.
        Step(0.05, 40);
        EXPECT_NEAR(-28.0f, Place("VideoButton").x, 0.5f) << c.event;
        EXPECT_NEAR(c.y, Place("VideoButton").y, 0.5f) << c.event;
    }
    // Without a ready video the button hides.
    Skarrow_VideoAdsManager_set_State(videos, 3, nullptr);
    Skarrow_FrontendScreen_RefreshVideoButton(menu, nullptr);
    EXPECT_FALSE(Shown("VideoButton"));
    EXPECT_FALSE(menu->videoWanted);
}

TEST_F(FrontendMenu, OffersReadyBeforeTheIntroSlideInAfterIt)
{
    Skarrow_PlayerProfile_set_TutorialCompleted(m_Profile, true, nullptr);
    StoreSeenVersion("2.4.1");
    // On Android the offers cache's offer-wall provider is available: two offers are delivered.
    SetRuntimePlatformForTests(11);
    Skarrow_OnlineConfigCache_t* cache = Skarrow_OnlineConfigCache_get_Instance(nullptr);
    Skarrow_OnlineConfigCache_Initialize(cache, nullptr);
    // An assertion that stops the test, because without a ready provider the later checks would
    // say nothing about the menu.
    ASSERT_TRUE(Skarrow_OnlineConfigCache_get_IsOfferReady(cache, nullptr));
    // The offers arrive before the menu exists, so the menu has to pick them up from the cache
    // later instead of being told of them.
    Skarrow_OnlineConfigCache_OnOffersReceived(cache, Offers(2), 2, nullptr);
    Skarrow_FrontendScreen_t* menu = MakeMenu();
    // Only one frame of 0.02 seconds has run since the activation, well short of the end of the
    // intro.
    EXPECT_FALSE(Skarrow_FrontendScreen_get_MenuReady(nullptr));
    EXPECT_FALSE(Shown("OffersButton")) << "the menu is not ready before its intro";
    EXPECT_EQ(1, Skarrow_OnlineConfigCache_get_Preparations(cache, nullptr));
    // The intro ends half a second after the menu is entered.
    Step(0.1, 6);
    // Six steps of 0.1 make 0.6 seconds, just past the half second; the slide-in starts from here
    // and gets two more seconds below.
    EXPECT_TRUE(Skarrow_FrontendScreen_get_MenuReady(nullptr));
    Step(0.05, 40);
    EXPECT_TRUE(Shown("OffersButton"));
    EXPECT_EQ(1, menu->introAnimation->reversePlays) << "the slide-in plays the intro backwards";
    EXPECT_NEAR(40.0f, Place("OffersButton").x, 0.5f) << "back at its place after the spring";
    // No offers, or the switch off: hidden.
    Skarrow_OnlineConfigCache_OnOffersReceived(cache, Offers(0), 0, nullptr);
    // The cache now holds an empty list with a count of 0, and the refresh hides a button that was
    // shown before.
    Skarrow_FrontendScreen_RefreshOffersButton(menu, nullptr);
    EXPECT_FALSE(Shown("OffersButton"));
    // A missing cache keeps the button as it is.
    VexelEngine_GameObject_SetActive_Wrapper(menu->offersButton, true, nullptr);
    // The button was switched on by hand just before, since the last refresh had hidden it; a
    // refresh without a cache must not hide it again.
    Skarrow_OnlineConfigCache_Discard(nullptr);
    Skarrow_FrontendScreen_RefreshOffersButton(menu, nullptr);
    EXPECT_TRUE(Shown("OffersButton"));
}

TEST_F(FrontendMenu, AReturnFromTheBackgroundReloadsNoVideoWhileAnAdShows)
{
    Skarrow_PlayerProfile_set_TutorialCompleted(m_Profile, true, nullptr);
    StoreSeenVersion("2.4.1");
    Skarrow_FrontendScreen_t* menu = MakeMenu();
    Skarrow_VideoAdsManager_t* videos = Skarrow_VideoAdsManager_get_Instance(nullptr);
    struct Case
    {
        bool showing;
        bool refreshed;
    };
    // The case with an ad showing runs first and expects nothing to change; the second differs
    // only in that flag and expects the reload.
    for (const Case& c : {Case{true, false}, Case{false, true}})
    {
        // The button starts visible in both cases, so a refresh shows as its disappearance.
        VexelEngine_GameObject_SetActive_Wrapper(menu->videoButton, true, nullptr);
        videos->isShowing = c.showing;
        // State 0 differs from the 3 that a reload sets, so the state tells whether one took
        // place.
        Skarrow_VideoAdsManager_set_State(videos, 0, nullptr);
        Skarrow_FrontendScreen_OnApplicationPause(menu, true, nullptr);
        Step(0.02);
        // Going to the background alone must leave nothing pending; only the return sets the mark.
        EXPECT_FALSE(menu->resumePending);
        Skarrow_FrontendScreen_OnApplicationPause(menu, false, nullptr);
        // The return only marks the work, and the next frame does it and clears the mark, even
        // when an ad is showing and nothing is reloaded.
        EXPECT_TRUE(menu->resumePending);
        Step(0.02);
        EXPECT_FALSE(menu->resumePending);
        // A reload marks the cycle 3 at once; the refresh after it hides the button, no video
        // being ready.
        EXPECT_EQ(c.refreshed ? 3 : 0, int32_t(Skarrow_VideoAdsManager_get_State(videos, nullptr))) << c.showing;
        EXPECT_EQ(!c.refreshed, Shown("VideoButton")) << c.showing;
    }
    videos->isShowing = false;
}

TEST_F(FrontendMenu, ShownSlideInButtonsSpringToTheirPlaceAndTheFirstArrivalEnablesTheMenuCollider)
{
    Skarrow_PlayerProfile_set_TutorialCompleted(m_Profile, true, nullptr);
    StoreSeenVersion("2.4.1");
    Skarrow_FrontendScreen_t* menu = MakeMenu();
    GameObject* host = static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(SkarrowUI::GameObjectOf(menu))));
    menu->slideInButtons = qorv::codegen::NewArray(qorv::codegen::ClassFromName("VexelEngine.GameObject, VexelEngine"), 2);
    qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(menu->slideInButtons, 0) = Object("SlideA", host);
    qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(menu->slideInButtons, 1) = Object("SlideB", host);
    // The collider sits on an object of its own outside the menu, so only the menu's reference to
    // it can switch it on.
    GameObject* colliderHost = CreateGameObject("Menu Collider", "Transform", "BoxCollider", nullptr);
    BoxCollider* collider = colliderHost->QueryComponent<BoxCollider>();
    menu->menuCollider = Managed<VexelEngine_Collider_t>(collider);
    // Awake already ran in MakeMenu, when the array and the collider were not set yet. It is
    // called again so that it hides the new buttons.
    Skarrow_FrontendScreen_Awake(menu, nullptr);
    EXPECT_FALSE(Shown("SlideA"));
    EXPECT_FALSE(Shown("SlideB"));
    // Switched off after Awake, so finding it enabled at the end is due to what Show started.
    collider->SetEnabled(false);
    // The button is moved 60 units to the left after Awake; right after Show its x reads 0, so a
    // position left from earlier does not carry over.
    SetLocalPosition(*m_Objects.at("SlideA")->GetTransform(), Vector3f(-60.0f, 0.0f, 0.0f));
    Skarrow_FrontendScreen_Show(menu, nullptr);
    EXPECT_TRUE(Shown("SlideA"));
    EXPECT_TRUE(Shown("SlideB"));
    EXPECT_FLOAT_EQ(0.0f, Place("SlideA").x);
    Step(0.05, 40);
    EXPECT_NEAR(0.0f, Place("SlideA").x, 0.01f);
    EXPECT_TRUE(collider->GetEnabled()) << "the first spring's arrival calls the menu back";
}

TEST_F(FrontendMenu, TheHighscoreLabelFollowsTheProfile)
{
    GameObject* go = Make("Highscore", m_Root);
    // Kept inactive until both scripts and the first score are in place, so the label takes 120
    // when it is enabled.
    go->SetActive(false);
    auto* best = AddScript<Skarrow_HighscoreLabel_t>(go, GameClass("HighscoreLabel"));
    auto* label = AddScript<Skarrow_UILabel_t>(go, GameClass("UILabel"));
    Skarrow_PlayerProfile_set_Highscore(m_Profile, 120, nullptr);
    go->SetActive(true);
    EXPECT_EQ("BEST 120", LabelText(label));
    // No frame runs between the new score and the check, so the label is updated within the call
    // that raises the score.
    Skarrow_PlayerProfile_SetHighscoreIfHigher(m_Profile, 450, nullptr);
    EXPECT_EQ("BEST 450", LabelText(label));
    go->SetActive(false);
    // The profile takes 900, but the disabled label keeps the last text it showed, 450.
    Skarrow_PlayerProfile_SetHighscoreIfHigher(m_Profile, 900, nullptr);
    EXPECT_EQ("BEST 450", LabelText(label)) << "a disabled label does not follow";
    // The test never assigns this field, so the script has found the label on its own object.
    EXPECT_EQ(label, best->label);
}
} // namespace SkarrowFrontendScreenTests
