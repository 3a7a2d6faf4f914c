// The missions screen and the pause screen (Managed/Skarrow/Screens/Menus/MissionsScreen.cpp,
// PauseScreen.cpp) over the screen controller's fixture and a fresh player profile: the missions
// of a set with their texts (a table of the tests whose texts name their ids), the drawing cache,
// the level labels, the run-time mission under the in-run screen, the panel's static flag, the
// daily word's streak and completed views with their reward models, and the tall-layout correction.
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Managed/Skarrow/Tests/Screens/ProfileFilesScope.h"
#include "Managed/Skarrow/Tests/Screens/TextTableScope.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/MissionStatus.h"
#include "Skarrow/MissionTypeInfo.h"
#include "Skarrow/MissionsScreen.h"
#include "Skarrow/PauseEffect.h"
#include "Skarrow/PauseScreen.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/TierEventPlacement.h"
#include "Skarrow/UIAnchor.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIPanelRefresher.h"
#include "Skarrow/UIProgressBar.h"
#include "Skarrow/UIRoot.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIToggle.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"

namespace SkarrowMissionPauseScreensTests
{
namespace Texts = SkarrowScreenTexts;
using TypeMap = System_Collections_Generic_Dictionary_2_Int32_Skarrow_MissionTypeInfo_t;
using TypeMapOps = qorv::corlib::DictionaryOps<TypeMap, int32_t, Skarrow_MissionTypeInfo_t>;

// Set indices of the mission tables: starter set 3 opens with a target-1 mission (type 27);
// main set 4 (index 32) with type 39 (target 5); index 28 is the last starter set (level 29);
// index 72 the last set (level 30).
constexpr int32_t kTargetOneSet = 3;
// The main sets are numbered on after the starter sets. The last starter set has index 28, so the
// fourth main set has 28 + 4 = 32.
constexpr int32_t kRunTimeSet = 32;
constexpr int32_t kLevel29Set = 28;
constexpr int32_t kTopLevelSet = 72;
// 2027-01-10 00:00 UTC in ticks: day 10 of the year.
constexpr int64_t kWordDayTicks = 638712864000000000 + 9 * 864000000000;

// Builds the screens by hand from plain parts instead of loading them, so each test can read every
// label, toggle and bar directly. Tests choose a set with OnSet, change progress in the profile
// with SetProgress, and call Show; the screen then has to reflect what the mission manager
// reports.
class MissionScreens : public SkarrowControllerScene::ControllerScene
{
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        // In place before the profile is first asked for below, so the profile is loaded and saved
        // within this scope.
        m_ProfileFiles = std::make_unique<ProfileFilesScope>();
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        ASSERT_NE(m_Profile, nullptr);
        // Drops a manager left by an earlier test, which could still hold that test's profile or
        // set. The next Missions() call gets a new one.
        Skarrow_MissionManager_Replace(nullptr);
        // Table() reads the mission types from the manager's class, so it needs the engine that
        // the base SetUp started. The texts stay replaced for as long as m_Texts lives.
        m_Texts = std::make_unique<TextTableScope>(GameClass("Strings"), "MissionScreens", Table());
        Step(0.02, 4);
        // The tests start with the main screen on top. This matters for run-time missions, which
        // draw differently under the in-run screen.
        Switch(Texts::kMainScreenName);
        Step(0.02);
    }
    void TearDown() override
    {
        m_Texts.reset();
        Skarrow_MissionManager_Replace(nullptr);
        // The flag belongs to the class, not to a screen, and several tests end with a pause
        // screen still shown. Without the reset the next test would start with it set. It is
        // cleared before the base TearDown, while the class can still be reached.
        Skarrow_PauseScreen_Statics(GameClass("PauseScreen"))->isShowing = false;
        ControllerScene::TearDown();
        // After the engine stopped: nothing saves the profile any more.
        m_ProfileFiles.reset();
    }
    // The screens' texts, and per mission type its four texts naming their ids: "d<id> {0}/{1}"
    // (open), "c<id> {0}" (completed).
    static std::string Table()
    {
        // A title line followed by one "[id] text" entry per line. {0:P0} prints a ratio as a
        // whole percentage, so two thirds become "67 %".
        std::string table = "The mission screens' tests.\n[133] Missions\n[139] Goals\n[140] Rewards\n"
                            "[134] Mission level\n[135] Top level\n[136] You made it\n[137] Level\n"
                            "[138] Finish the set\n[699] done {0:P0}\n[700] set {0}\n[1037] Word complete\n";
        // The texts of the pause screen's eight static labels. Each names its id, so a label that
        // got the wrong text can be told from the value alone.
        for (int32_t i = 94; i <= 101; ++i)
            table += "[" + std::to_string(i) + "] static" + std::to_string(i) + "\n";
        TypeMap* types = Skarrow_MissionManager_get_Types(nullptr);
        // Tries each type id from 0 to 99 and skips the gaps. A type numbered 100 or higher would
        // get no texts here, so the limit has to grow with the types.
        for (int32_t type = 0; type < 100; ++type)
        {
            Skarrow_MissionTypeInfo_t info{};
            if (!TypeMapOps::TryGetValue(types, type, &info))
                continue;
            // An id of 0 or below stands for no text. An id of 200, say, gives the line "[200]
            // d200 {0}/{1}", which a screen with target 5 and 4 left shows as "d200 5/4".
            for (int32_t id : {info.DescriptionText, info.AlternateText})
                if (id > 0)
                    table += "[" + std::to_string(id) + "] d" + std::to_string(id) + " {0}/{1}\n";
            for (int32_t id : {info.CompletedText, info.CompletedTextSingular})
                if (id > 0)
                    table += "[" + std::to_string(id) + "] c" + std::to_string(id) + " {0}\n";
        }
        return table;
    }
    // Asked for on each use and not kept, because Replace puts another manager in its place.
    static Skarrow_MissionManager_t* Missions() { return Skarrow_MissionManager_get_Instance(nullptr); }
    static void OnSet(int32_t index) { Skarrow_MissionManager_SetCurrentSet(Missions(), index, nullptr); }
    void SetProgress(int32_t slot, int32_t value) { Skarrow_PlayerProfile_SetMissionProgress(m_Profile, slot, value, nullptr); }
    // Returns a copy taken at the moment of the call. Progress set later doesn't change it, so
    // tests read it again where they need the new state and keep the old one for its target and
    // text ids.
    static Skarrow_MissionStatus_t Status(int32_t slot)
    {
        return Skarrow_MissionManager_GetMissionStatus(Missions(), slot, nullptr);
    }

    // The class name isn't checked against T, so the two must name the same type; otherwise the
    // fields would be read from the wrong layout.
    template <class T> T* Part(GameObject* parent, const char* name, const char* klass)
    {
        return AddScript<T>(Make(name, parent), GameClass(klass));
    }
    // The objects are called name0, name1 and so on, and stand in the array in that order, so slot
    // i of the array belongs to mission i of the set.
    QorvArray* Labels(GameObject* parent, const char* name, int32_t count)
    {
        QorvArray* array = qorv::codegen::NewArray(GameClass("UILabel"), count);
        for (int32_t i = 0; i < count; ++i)
            qorv::codegen::ArrayElement<Skarrow_UILabel_t*>(array, i) =
                Part<Skarrow_UILabel_t>(parent, (name + std::to_string(i)).c_str(), "UILabel");
        return array;
    }
    QorvArray* Toggles(GameObject* parent, const char* name)
    {
        QorvArray* array = qorv::codegen::NewArray(GameClass("UIToggle"), 3);
        for (int32_t i = 0; i < 3; ++i)
            qorv::codegen::ArrayElement<Skarrow_UIToggle_t*>(array, i) =
                Part<Skarrow_UIToggle_t>(parent, (name + std::to_string(i)).c_str(), "UIToggle");
        return array;
    }
    // A plain behaviour to switch on and off.
    VexelEngine_Behaviour_t* Marker(GameObject* parent, const char* name)
    {
        // PauseEffect only lends its enabled flag here. Groups finds the marks by this same class,
        // so both places have to change together.
        return reinterpret_cast<VexelEngine_Behaviour_t*>(Part<Skarrow_PauseEffect_t>(parent, name, "PauseEffect"));
    }
    // Reads the object's own flag; a parent that is switched off doesn't make it false.
    static bool ActiveObject(VexelEngine_GameObject_t* object)
    {
        return VexelEngine_GameObject_get_activeSelf_Wrapper(object, nullptr);
    }
    static bool Enabled(void* behaviour)
    {
        return VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(behaviour), nullptr);
    }
    static Skarrow_UILabel_t* LabelOf(QorvArray* labels, int32_t i)
    {
        return qorv::codegen::ArrayElement<Skarrow_UILabel_t*>(labels, i);
    }
    static bool ToggleOf(QorvArray* toggles, int32_t i)
    {
        return Skarrow_UIToggle_get_value(qorv::codegen::ArrayElement<Skarrow_UIToggle_t*>(toggles, i), nullptr);
    }
    // Must give the same form as the open texts in Table(): first the target, then what is left of
    // it.
    static std::string Open(int32_t id, int32_t a, int32_t b)
    {
        return "d" + std::to_string(id) + " " + std::to_string(a) + "/" + std::to_string(b);
    }
    static std::string Done(int32_t id, int32_t a) { return "c" + std::to_string(id) + " " + std::to_string(a); }

    // The missions screen on its own panel (with the panel's refresher when asked).
    Skarrow_MissionsScreen_t* MakeMissionsScreen(bool refresher = false)
    {
        GameObject* go = Make("MissionsScreen", m_Root);
        AddPlainPanel(go);
        // Added ahead of the screen, so that it is already there whenever the screen looks for it
        // on its object.
        if (refresher)
            AddScript<Skarrow_UIPanelRefresher_t>(go, GameClass("UIPanelRefresher"));
        auto* screen = AddScript<Skarrow_MissionsScreen_t>(go, GameClass("MissionsScreen"));
        screen->MissionLabels = Labels(go, "Mission", 3);
        screen->NumberLabels = Labels(go, "Number", 3);
        screen->HeadingLabels = Labels(go, "Heading", 3);
        screen->DoneToggles = Toggles(go, "Done");
        screen->DoneBar = Part<Skarrow_UIProgressBar_t>(go, "Bar", "UIProgressBar");
        screen->DoneLabel = Part<Skarrow_UILabel_t>(go, "DoneLabel", "UILabel");
        screen->NextLevelLabel = Part<Skarrow_UILabel_t>(go, "NextLevel", "UILabel");
        screen->NextLevelCaption = Part<Skarrow_UILabel_t>(go, "NextCaption", "UILabel");
        screen->MissionLevelLabel = Part<Skarrow_UILabel_t>(go, "MissionLevel", "UILabel");
        screen->LevelTitleLabel = Part<Skarrow_UILabel_t>(go, "LevelTitle", "UILabel");
        screen->LevelTextLabel = Part<Skarrow_UILabel_t>(go, "LevelText", "UILabel");
        screen->TopLevelBehaviour = Marker(go, "TopLevel");
        return screen;
    }
    // Calls through the virtual slot, so the override of the screen's real class runs. That lets
    // one helper serve both the missions screen and the pause screen.
    static void Show(void* screen) { qorv::codegen::CallVirtual<void>(screen, Skarrow_UIScreen_Show_Slot); }

    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    std::unique_ptr<TextTableScope> m_Texts;
    std::unique_ptr<ProfileFilesScope> m_ProfileFiles;
};

// --- Missions screen -------------------------------------------------------------------------------

TEST_F(MissionScreens, ShowsWithoutAMissionChangeDrawOnce)
{
    OnSet(kLevel29Set);
    Skarrow_MissionsScreen_t* screen = MakeMissionsScreen();
    Show(screen);
    Show(screen);
    EXPECT_EQ(screen->Drawings, 1) << "the second show found the missions as drawn";
    // A text no drawing would produce. If the next show set the labels again, it would be
    // overwritten, so its survival proves more than the counter alone.
    Skarrow_UILabel_set_text(LabelOf(screen->MissionLabels, 0), Text("changed"), nullptr);
    Show(screen);
    EXPECT_EQ(LabelText(LabelOf(screen->MissionLabels, 0)), "changed") << "no label was set again";

    SetProgress(1, 1);
    Show(screen);
    EXPECT_EQ(screen->Drawings, 2) << "progress of a mission draws again";
    // Read after the progress was set. One step of the target is done, so a target of 5 would show
    // as 5/4.
    const Skarrow_MissionStatus_t second = Status(1);
    EXPECT_EQ(LabelText(LabelOf(screen->MissionLabels, 1)),
              Open(second.Info.DescriptionText, second.Target, second.Target - 1));
    OnSet(kTopLevelSet);
    Show(screen);
    EXPECT_EQ(screen->Drawings, 3) << "another set draws again";
}

TEST_F(MissionScreens, ATargetOfOneTakesTheSingularTexts)
{
    OnSet(kTargetOneSet);
    Skarrow_MissionsScreen_t* screen = MakeMissionsScreen();
    const Skarrow_MissionStatus_t first = Status(0);
    // The test depends on this set opening with a target of 1; it stops here if the mission tables
    // change.
    ASSERT_EQ(first.Target, 1);
    Show(screen);
    EXPECT_EQ(LabelText(LabelOf(screen->MissionLabels, 0)), Open(first.Info.AlternateText, 1, 1));
    EXPECT_EQ(LabelText(LabelOf(screen->NumberLabels, 0)), "1");
    const Skarrow_MissionStatus_t second = Status(1);
    EXPECT_EQ(LabelText(LabelOf(screen->MissionLabels, 1)),
              Open(second.Info.DescriptionText, second.Target, second.Target)) << "a target above 1: the plural";
    // The number is the slot plus one, so slot 2 shows "3".
    EXPECT_EQ(LabelText(LabelOf(screen->NumberLabels, 2)), "3");

    // One step completes a target of 1, which moves the label from the open singular text to the
    // completed singular one.
    SetProgress(0, 1);
    Show(screen);
    EXPECT_EQ(LabelText(LabelOf(screen->MissionLabels, 0)), Done(first.Info.CompletedTextSingular, 1));
    EXPECT_EQ(LabelText(LabelOf(screen->NumberLabels, 0)), "") << "a done mission has no number";
}

TEST_F(MissionScreens, TheTopLevelHidesTheNextLevel)
{
    struct Case
    {
        int32_t set;
        const char* nextLevel;
        const char* caption;
        const char* title;
        bool topEnabled;
    };
    // Index 28 is level 29, so the next level is 30. The last set has nothing after it: both
    // next-level labels are empty, the title changes and the marker is enabled.
    const Case cases[] = {{kLevel29Set, "Level 30", "Level", "Level", false},
                          {kTopLevelSet, "", "", "Top level", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.set);
        OnSet(c.set);
        // A new screen for each case has no drawing to reuse, so every label checked was set for
        // this set.
        Skarrow_MissionsScreen_t* screen = MakeMissionsScreen();
        Show(screen);
        EXPECT_EQ(LabelText(screen->NextLevelLabel), c.nextLevel);
        EXPECT_EQ(LabelText(screen->NextLevelCaption), c.caption);
        EXPECT_EQ(LabelText(screen->LevelTitleLabel), c.title);
        EXPECT_EQ(Enabled(screen->TopLevelBehaviour), c.topEnabled);
        EXPECT_EQ(LabelText(screen->MissionLevelLabel),
                  "Mission level: " + std::to_string(Skarrow_PlayerProfile_get_MissionLevel(m_Profile, nullptr)));
    }
}

TEST_F(MissionScreens, TwoOfThreeDoneFillTwoThirdsAndFadeTheirTexts)
{
    OnSet(kLevel29Set);
    // Progress equal to the target counts as done. Slots 0 and 2 are completed and slot 1 is left
    // open between them, so a mix-up of slots would show.
    SetProgress(0, Status(0).Target);
    SetProgress(2, Status(2).Target);
    Skarrow_MissionsScreen_t* screen = MakeMissionsScreen();
    Show(screen);
    EXPECT_NEAR(Skarrow_UIProgressBar_get_value(screen->DoneBar, nullptr), 2.0f / 3.0f, 1e-5f);
    EXPECT_EQ(LabelText(screen->DoneLabel), "done 67 %");
    // A done mission's text is drawn at half strength, an open one at full strength.
    const float alphas[] = {0.5f, 1.0f, 0.5f};
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(Skarrow_UIWidget_get_alpha(reinterpret_cast<Skarrow_UIWidget_t*>(LabelOf(screen->MissionLabels, i)),
                                                   nullptr),
                        alphas[i])
            << i;
    // The check marks follow one frame after the drawing.
    EXPECT_FALSE(ToggleOf(screen->DoneToggles, 0));
    // The open mission in the middle must stay unchecked when the delayed marks arrive, so they
    // follow their slots rather than being set together.
    Step(0.02, 2);
    EXPECT_TRUE(ToggleOf(screen->DoneToggles, 0));
    EXPECT_FALSE(ToggleOf(screen->DoneToggles, 1));
    EXPECT_TRUE(ToggleOf(screen->DoneToggles, 2));
}

// A run-time mission drawn under the in-run screen draws on every show (its time moves on); under
// any other screen it shows 0 and the cache holds.
TEST_F(MissionScreens, TheRunTimeMissionDrawsAgainUnderTheInRunScreenOnly)
{
    OnSet(kRunTimeSet);
    const Skarrow_MissionStatus_t first = Status(0);
    // Everything below relies on this set opening with the run-time mission.
    ASSERT_EQ(first.MissionType, 39);
    Skarrow_MissionsScreen_t* screen = MakeMissionsScreen();
    Show(screen);
    Show(screen);
    EXPECT_EQ(screen->Drawings, 1) << "under the main screen";
    EXPECT_EQ(LabelText(LabelOf(screen->MissionLabels, 0)), Open(first.Info.DescriptionText, first.Target, 0));

    Switch(Texts::kGameScreenName);
    ASSERT_EQ(Utf8(Skarrow_ScreenController_get_TopScreen(m_Controller, nullptr)), Texts::kGameScreenName);
    // Cleared by hand so that the first show under the in-run screen draws whatever was drawn
    // before. That drawing must leave the flag false, which makes the next show draw as well: 1
    // drawing before the switch and 3 after it give 4.
    screen->HasDrawn = false;
    Show(screen);
    EXPECT_FALSE(screen->HasDrawn);
    Show(screen);
    Show(screen);
    EXPECT_EQ(screen->Drawings, 4) << "every show under the in-run screen draws";
}

TEST_F(MissionScreens, ThePanelHoldsItsWidgetsStaticAgainThreeFramesAfterADrawing)
{
    OnSet(kLevel29Set);
    Skarrow_MissionsScreen_t* screen = MakeMissionsScreen(true);
    // Lets the panel and its refresher get through their first frames, so that only the show below
    // can change the flag.
    Step(0.02, 4);
    auto* panel = SkarrowUI::ComponentOf<Skarrow_UIPanel_t>(screen, GameClass("UIPanel"));
    // Set by hand as the resting state. The drawing has to clear it, or the panel would keep
    // treating its changed widgets as unmoved, and the refresher has to set it again.
    panel->widgetsAreStatic = true;
    Show(screen);
    EXPECT_FALSE(panel->widgetsAreStatic) << "right after the drawing";
    Step(0.02, 2);
    EXPECT_FALSE(panel->widgetsAreStatic) << "two frames later";
    Step(0.02, 2);
    EXPECT_TRUE(panel->widgetsAreStatic) << "after the refresher's three frames";
}

// --- Pause screen ----------------------------------------------------------------------------------

class PauseScreens : public MissionScreens
{
protected:
    void SetUp() override
    {
        MissionScreens::SetUp();
        // An unfinished word is the starting point, so a show gives the progress view unless a
        // test calls SetWord again.
        SetWord(false);
    }
    // Today's word of four letters, collected or not, with a streak of that many days.
    void SetWord(bool complete, int32_t streak = 0)
    {
        m_Profile->key2 = Text("SKAR");
        // One bit for each letter: 15 is binary 1111, all four collected, and 3 is binary 0011,
        // two of the four.
        m_Profile->key3 = complete ? 15 : 3;
        m_Profile->key4 = System_DateTime_t{kWordDayTicks, 1, {}};
        // Matches the day of kWordDayTicks, which is nine days after the first of January and so
        // day 10 of the year. The two have to change together, or the word no longer counts as
        // today's.
        m_Profile->key47 = 10;
        m_Profile->key24 = streak;
    }
    Skarrow_PauseScreen_t* MakePauseScreen(GameObject* parent = nullptr)
    {
        // The layout test passes a root of its own; the others hang the screen under the
        // controller's root.
        GameObject* go = Make("PauseScreen", parent != nullptr ? parent : m_Root);
        AddPlainPanel(go);
        auto* screen = AddScript<Skarrow_PauseScreen_t>(go, GameClass("PauseScreen"));
        GameObject* word = Make("DailyWord", go);
        screen->dailyWordPanel = Managed<VexelEngine_GameObject_t>(word);
        screen->streakDayGroups = qorv::codegen::NewArray(qorv::codegen::ClassFromName("VexelEngine.GameObject, VexelEngine"), 6);
        for (int32_t i = 0; i < 6; ++i)
        {
            GameObject* group = Make(("Day" + std::to_string(i)).c_str(), word);
            // The mark sits two levels below the group, so the screen has to reach behaviours
            // deeper down and not just those on the group itself.
            Marker(Make("Cell", group), "Mark");
            qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(screen->streakDayGroups, i) =
                Managed<VexelEngine_GameObject_t>(group);
        }
        screen->progressObjects = qorv::codegen::NewArray(qorv::codegen::ClassFromName("VexelEngine.GameObject, VexelEngine"), 1);
        qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(screen->progressObjects, 0) =
            Managed<VexelEngine_GameObject_t>(Make("Progress", word));
        GameObject* complete = Make("Complete", word);
        // Starts switched off, as the reward presenter further down does, so finding either of
        // them on later proves that the show did it.
        complete->SetActive(false);
        screen->completeObject = Managed<VexelEngine_GameObject_t>(complete);
        screen->streakCompleteObject = Managed<VexelEngine_GameObject_t>(Make("StreakDone", word));
        screen->rewardAmountLabel = Part<Skarrow_UILabel_t>(word, "Amount", "UILabel");
        screen->rewardIcon = Marker(word, "Icon");
        screen->rewardPresenter = Marker(word, "Presenter");
        VexelEngine_Behaviour_set_enabled_Wrapper(screen->rewardPresenter, false, nullptr);
        screen->selectionTitleLabel = Part<Skarrow_UILabel_t>(word, "SelectionTitle", "UILabel");
        screen->selectionIcon = Part<Skarrow_UISprite_t>(word, "SelectionIcon", "UISprite");
        screen->modelAnchor = Managed<VexelEngine_GameObject_t>(Make("Anchor", word));
        screen->staticLabels = Labels(go, "Static", 8);
        screen->missionTitleLabels = Labels(go, "Title", 3);
        screen->missionNumberLabels = Labels(go, "Number", 3);
        screen->missionDoneToggles = Toggles(go, "Done");
        screen->missionProgressBar = Part<Skarrow_UIProgressBar_t>(go, "Bar", "UIProgressBar");
        screen->missionProgressLabel = Part<Skarrow_UILabel_t>(go, "BarLabel", "UILabel");
        screen->nextLevelLabel = Part<Skarrow_UILabel_t>(go, "NextLevel", "UILabel");
        screen->maxLevelMarker = Marker(go, "MaxLevel");
        screen->pauseEffect = Part<Skarrow_PauseEffect_t>(go, "Effect", "PauseEffect");
        return screen;
    }
    // Whether each streak group's behaviours are on, as "001000".
    static std::string Groups(Skarrow_PauseScreen_t* screen)
    {
        std::string out;
        // One digit per group in day order, so the position of the 1 is the day picked: "001000"
        // means day 2.
        for (int32_t i = 0; i < 6; ++i)
        {
            auto* group = qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(screen->streakDayGroups, i);
            auto* mark = reinterpret_cast<VexelEngine_Behaviour_t*>(VexelEngine_GameObject_GetComponentInChildren_System_Type(
                group, SkarrowUI::TypeOf(GameClass("PauseEffect")), nullptr));
            out += Enabled(mark) ? '1' : '0';
        }
        return out;
    }
};

TEST_F(PauseScreens, TheStreakPicksItsDayGroupClampedToTheRewardTable)
{
    // Five streak rewards: a streak beyond day 5 (or the table) shows the last one.
    struct Case
    {
        int32_t streak;
        int32_t day;
        const char* groups;
        bool amountShown;
        const char* amount;
    };
    // The five rewards have days 0 to 4, so streaks of 9 and 5 both end at 4. Days 2 and 3 show an
    // amount; the first and the last show neither amount nor icon.
    const Case cases[] = {{9, 4, "000010", false, ""},
                          {5, 4, "000010", false, ""},
                          {3, 3, "000100", true, "1500"},
                          {2, 2, "001000", true, "1050"},
                          {0, 0, "100000", false, ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.streak);
        EXPECT_EQ(Skarrow_PauseScreen_StreakDay(c.streak, nullptr), c.day);
        SetWord(false, c.streak);
        Skarrow_PauseScreen_t* screen = MakePauseScreen();
        // Called directly instead of through Show, so only the daily word part is set and the
        // missions play no role.
        Skarrow_PauseScreen_ShowWordProgress(screen, nullptr);
        EXPECT_EQ(Groups(screen), c.groups);
        EXPECT_EQ(Enabled(screen->rewardAmountLabel), c.amountShown);
        EXPECT_EQ(Enabled(screen->rewardIcon), c.amountShown);
        // The text is compared only where the label is shown; a hidden label's text isn't part of
        // the rule.
        if (c.amountShown)
        {
            EXPECT_EQ(LabelText(screen->rewardAmountLabel), c.amount);
        }
        // An unfinished word puts text 94 into the first static label. A completed one puts "Word
        // complete" there, as the last test checks.
        EXPECT_EQ(LabelText(LabelOf(screen->staticLabels, 0)), "static94");
    }
}

TEST_F(PauseScreens, ASecondShowWithTheSameMissionsSetsNoMissionLabel)
{
    OnSet(kLevel29Set);
    Skarrow_PauseScreen_t* screen = MakePauseScreen();
    Show(screen);
    EXPECT_TRUE(Skarrow_PauseScreen_Statics(GameClass("PauseScreen"))->isShowing);
    const Skarrow_MissionStatus_t first = Status(0);
    // Nothing is done yet, so the target and what is left of it are equal.
    EXPECT_EQ(LabelText(LabelOf(screen->missionTitleLabels, 0)), Open(first.Info.DescriptionText, first.Target, first.Target));
    EXPECT_EQ(LabelText(LabelOf(screen->missionNumberLabels, 1)), "2");
    // Works as in the missions screen's test: a text that any new drawing would replace.
    Skarrow_UILabel_set_text(LabelOf(screen->missionTitleLabels, 0), Text("changed"), nullptr);
    Show(screen);
    EXPECT_EQ(screen->missionDrawings, 1);
    EXPECT_EQ(LabelText(LabelOf(screen->missionTitleLabels, 0)), "changed");
    // Completing the first mission is the change that must make the next show draw again, with the
    // completed text and one of three missions on the bar.
    SetProgress(0, first.Target);
    Show(screen);
    EXPECT_EQ(screen->missionDrawings, 2);
    EXPECT_EQ(LabelText(LabelOf(screen->missionTitleLabels, 0)), Done(first.Info.CompletedText, first.Target));
    EXPECT_TRUE(ToggleOf(screen->missionDoneToggles, 0)) << "the pause screen sets its marks at once";
    EXPECT_NEAR(Skarrow_UIProgressBar_get_value(screen->missionProgressBar, nullptr), 1.0f / 3.0f, 1e-5f);
    // No frame has run since the show, so the effect it triggered can't have finished, and the
    // screen may not close yet.
    EXPECT_FALSE(Skarrow_PauseScreen_CanClose(screen, nullptr)) << "the pause effect was triggered";
    qorv::codegen::CallVirtual<void>(screen, Skarrow_UIScreen_Hide_Slot);
    EXPECT_FALSE(Skarrow_PauseScreen_Statics(GameClass("PauseScreen"))->isShowing);
}

TEST_F(PauseScreens, TheTopLevelShowsTheMarkerInsteadOfTheNextLevel)
{
    struct Case
    {
        int32_t set;
        const char* nextLevel;
        bool marker;
    };
    // Level 29 names 30 as the next one; the last set leaves the label empty and enables the
    // marker in its place.
    for (const Case& c : {Case{kLevel29Set, "Next level: 30", false}, Case{kTopLevelSet, "", true}})
    {
        SCOPED_TRACE(c.set);
        OnSet(c.set);
        Skarrow_PauseScreen_t* screen = MakePauseScreen();
        Show(screen);
        EXPECT_EQ(LabelText(screen->nextLevelLabel), c.nextLevel);
        EXPECT_EQ(Enabled(screen->maxLevelMarker), c.marker);
    }
}

TEST_F(PauseScreens, ATallLayoutLowersTheLayoutValue)
{
    struct Case
    {
        int32_t height;
        float change;
    };
    // Up to 480 nothing changes. Above it the cases fall by 0.01 for every 70 of height: 550 is 70
    // over and gives -0.01, 620 is 140 over and gives -0.02.
    const Case cases[] = {{550, -0.01f}, {620, -0.02f}, {480, 0.0f}, {320, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.height);
        EXPECT_NEAR(Skarrow_PauseScreen_LayoutCorrection(c.height, nullptr), c.change, 1e-6f);
        GameObject* rootObject = Make("LayoutRoot");
        auto* root = AddScript<Skarrow_UIRoot_t>(rootObject, GameClass("UIRoot"));
        Skarrow_PauseScreen_t* screen = MakePauseScreen(rootObject);
        // The screen sits under this root, so this is the height its layout works with. It has to
        // be set before ApplyLayout is called.
        root->contentHeight = c.height;
        screen->layoutComponent = Part<Skarrow_UIAnchor_t>(rootObject, "Anchor", "UIAnchor");
        // Starts away from zero to tell adding from assigning: at a height of 550 the result must
        // be 0.25 - 0.01 = 0.24, not -0.01.
        screen->layoutComponent->relativeOffset.y = 0.25f;
        qorv::codegen::CallVirtual<void>(screen, Skarrow_UIScreen_ApplyLayout_Slot);
        EXPECT_NEAR(screen->layoutComponent->relativeOffset.y, 0.25f + c.change, 1e-6f);
    }
}

// A completed word shows the completed view with the four reward models, made once and kept
// between shows until the screen hides.
TEST_F(PauseScreens, ACompletedWordShowsFourRewardModelsKeptUntilHide)
{
    SetWord(true, 2);
    Skarrow_PauseScreen_t* screen = MakePauseScreen();
    // The prefabs have to be in place before the show, which makes one model from each.
    screen->modelPrefabs = qorv::codegen::NewArray(qorv::codegen::ClassFromName("VexelEngine.GameObject, VexelEngine"), 4);
    for (int32_t i = 0; i < 4; ++i)
        qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(screen->modelPrefabs, i) =
            Managed<VexelEngine_GameObject_t>(Make(("Model" + std::to_string(i)).c_str()));
    Show(screen);
    EXPECT_TRUE(ActiveObject(screen->completeObject));
    EXPECT_FALSE(ActiveObject(qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(screen->progressObjects, 0)));
    EXPECT_EQ(LabelText(LabelOf(screen->staticLabels, 0)), "Word complete");
    EXPECT_TRUE(Enabled(screen->rewardPresenter));
    VexelEngine_GameObject_t* made[4] = {};
    for (int32_t i = 0; i < 4; ++i)
    {
        // Kept to compare after the second show. The same objects must still be there, as new ones
        // would mean the models are made again on every show.
        made[i] = qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(screen->modelInstances, i);
        EXPECT_TRUE(SkarrowUI::Alive(made[i])) << i;
    }
    Show(screen);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(screen->modelInstances, i), made[i])
            << "kept between shows";
    // Index 3 is the last of the four models, so this also covers the end of the placement table.
    const auto* placement = Skarrow_PauseScreen_GetPlacement(3, nullptr);
    EXPECT_FLOAT_EQ(placement->scale.x, 7.6f);
    EXPECT_FLOAT_EQ(placement->eulerAngles.z, 35.0f);
    qorv::codegen::CallVirtual<void>(screen, Skarrow_UIScreen_Hide_Slot);
    // Destroyed objects go only as a frame is processed, so one has to run before the models can
    // be found gone.
    Step(0.02);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_FALSE(SkarrowUI::Alive(made[i])) << "destroyed by the hide";
}
} // namespace SkarrowMissionPauseScreensTests
