// The viewport fitter, the slide-in panel and the level bar (Managed/Skarrow/Screens/Menus/MenuPanels.decl)
// in the running engine, on a clock set by hand; the bar over the data builder's synthetic atlas.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/Tests/UISyntheticAtlas.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/ScreenManagerIPhone.h"
#include "Runtime/Transform/Transform.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ItemCatalog.h"
#include "Skarrow/ItemCatalogEntry.h"
#include "Skarrow/LevelBar.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/SlidePanel.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/ViewportFitter.h"
#include "SkarrowTests/ProbeScreen.h"
#include "TestSupport/FakeScreenManager.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "Runtime/Objects/AddComponent.h"

namespace MenuPanelsTesting
{
// The tests call the menu panels' managed methods directly and check the results in component
// fields, transforms, the log and the record of calls. Time comes from g_Clock, which Step moves
// ahead of each frame, so delays of several seconds pass in a few dozen frames. The viewport and
// level bar checks read their results right after the call, while the slide panel and popup checks
// depend on how many frames have run. The catalogue, the profile, the time scale and the screen
// size are shared state that the tests change.
double g_Clock = 0.0;
double Clock()
{
    return g_Clock;
}

class MenuPanels : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        // A fixed start, in place before the base SetUp reads any time, keeps one test's steps out
        // of the next.
        g_Clock = 700.0;
        TimeManager::SetClock(&Clock);
        SkarrowUIScreenTest::SetUp();
        Step(0.05, 2);
        // Calls recorded during the setup frames are dropped, so a test can compare the whole
        // record with an exact string.
        SkarrowTestRecord::Calls().clear();
    }
    void TearDown() override
    {
        SkarrowUIScreenTest::TearDown();
        TimeManager::SetClock(nullptr);
    }
    static void Step(double seconds, int32_t frames = 1)
    {
        // Time is split into equal frames and not given as one jump, so delays and springs advance
        // as they would in play.
        for (int32_t i = 0; i < frames; ++i)
        {
            g_Clock += seconds;
            RunFrames(1);
        }
    }
    static void Resize(int32_t width, int32_t height)
    {
        // The cast gives null for another kind of screen manager and for no manager at all; both
        // take the second branch.
        if (auto* fake = dynamic_cast<FakeScreenManager*>(GetScreenManagerPtr()))
            fake->SetResolutionImmediate(width, height, 0, 60);
        else
            SetScreenSize(width, height);
    }
    static std::string NameOf(Transform* transform) { return transform->GetGameObject().GetName(); }
};

TEST_F(MenuPanels, ViewportFitsTheDesignWidth)
{
    // The null ends the list of component names.
    GameObject* go = CreateGameObject("Menu Camera", "Transform", "Camera", nullptr);
    auto* fitter = AddScript<Skarrow_ViewportFitter_t>(go, GameClass("ViewportFitter"));
    // No frame has run yet, so the fitter takes the camera of its own object as it is added.
    ASSERT_NE(fitter->targetCamera, nullptr);
    struct Case
    {
        int32_t width, height;
        bool narrow;
        float x, viewWidth;
    };
    // The view is centred in each case: x = (1 - width) / 2, as in (1 - 0.83) / 2 = 0.085. The
    // divisors 360 and 640 are the screen's width when its height counts as 480: 480 x 768 / 1024
    // = 360. The view takes 300 of these units, or 265 when narrow. At 640 x 1136 the screen is
    // only about 270 units wide, and the view is a fixed share instead, 0.9 or 0.83.
    const Case cases[] = {{640, 1136, false, 0.05f, 0.9f},
                          {640, 1136, true, 0.085f, 0.83f},
                          {768, 1024, false, 0.5f - 150.0f / 360.0f, 300.0f / 360.0f},
                          {768, 1024, true, 0.5f - 132.5f / 360.0f, 265.0f / 360.0f},
                          {1024, 768, false, 0.5f - 150.0f / 640.0f, 300.0f / 640.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + (c.narrow ? " narrow" : ""));
        Resize(c.width, c.height);
        // Each case starts from the full width again, so the last result cannot carry over; y and
        // height are not the full view's values, so a Fit that reset them would show.
        VexelEngine_Camera_set_rect(fitter->targetCamera, Rectf(0.0f, 0.1f, 1.0f, 0.8f), nullptr);
        Skarrow_ViewportFitter_Fit(fitter, c.narrow, nullptr);
        const Rectf rect = VexelEngine_Camera_get_rect(fitter->targetCamera, nullptr);
        EXPECT_NEAR(rect.x, c.x, 1e-5f);
        EXPECT_NEAR(rect.width, c.viewWidth, 1e-5f);
        EXPECT_NEAR(rect.y, 0.1f, 1e-6f) << "y and height stay";
        EXPECT_NEAR(rect.height, 0.8f, 1e-6f);
    }
    Resize(1024, 768);
    // Without a camera the fitter must report it in the log and let the frame finish.
    AddScript<Skarrow_ViewportFitter_t>(Make("No Camera"), GameClass("ViewportFitter"));
    Step(0.05);
    EXPECT_TRUE(m_Log.Contains("ViewportFitter: the object has no camera"));
}

// Shown for 3 s of real time, then sliding away and closed 1 s later, paused game or not; the
// shown callback comes 0.5 s after the slide-in starts.
TEST_F(MenuPanels, SlidePanelRunsOnRealTime)
{
    GameObject* go = MakeWithPanel("Notice");
    auto* panel = AddScript<Skarrow_SlidePanel_t>(go, GameClass("SlidePanel"));
    // Hide works at once, without a frame: the object is inactive and already at its hidden place,
    // y 65.
    Skarrow_SlidePanel_Hide(panel, nullptr);
    EXPECT_FALSE(go->IsActive());
    const Vector3f hidden = VexelEngine_Transform_get_localPosition(SkarrowUI::TransformOf(panel), nullptr);
    EXPECT_FLOAT_EQ(hidden.y, 65.0f);
    // With the time scale at 0 the game's own time stands still while g_Clock goes on, so whatever
    // still moves below runs on real time.
    VexelEngine_Time_set_timeScale_Wrapper(0.0f, nullptr);
    // Hide left the object inactive, so it is activated again before Open.
    go->SetActive(true);
    Skarrow_SlidePanel_Open(panel, SkarrowTests_ProbeScreen_CreatedHandler(nullptr), nullptr);
    // 0.4 s after Open, and 0.6 s after the next step: the two checks stand on either side of the
    // callback's 0.5 s.
    Step(0.1, 4);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "") << "not before 0.5 s";
    Step(0.1, 2);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "Created:;");
    // 0.6 + 2.2 = 2.8 s, still inside the 3 s.
    Step(0.1, 22);
    EXPECT_TRUE(panel->showing) << "2.8 s";
    EXPECT_LT(VexelEngine_Transform_get_localPosition(SkarrowUI::TransformOf(panel), nullptr).y, 0.0f)
        << "sprung to the shown place with the game paused";
    // 3.2 s: the panel is on its way out, and its object has to stay active for the slide to be
    // seen.
    Step(0.1, 4);
    EXPECT_FALSE(panel->showing);
    EXPECT_TRUE(panel->hiding);
    EXPECT_TRUE(go->IsActive());
    // 4.3 s, past the 3 s shown and the 1 s of sliding away. The checks keep 0.1 s or more from
    // each limit, so a frame's rounding does not decide them.
    Step(0.1, 11);
    EXPECT_FALSE(panel->hiding);
    EXPECT_FALSE(go->IsActive()) << "closed 1 s after sliding away";
    // The time scale belongs to the engine and not to this test; left at 0 it would pause the
    // tests that follow.
    VexelEngine_Time_set_timeScale_Wrapper(1.0f, nullptr);
}

TEST_F(MenuPanels, PreparedPopupIsActiveForTwoFrames)
{
    GameObject* host = Make("Host");
    auto* panel = AddScript<Skarrow_SlidePanel_t>(host, GameClass("SlidePanel"));
    GameObject* popup = Make("Popup");
    popup->SetActive(false);
    // Making the routine runs none of its body; the popup changes only once the routine is
    // started.
    QorvObject* routine = Skarrow_SlidePanel_PreparePopupRoutine(Managed<VexelEngine_GameObject_t>(popup), nullptr);
    EXPECT_FALSE(popup->IsActive()) << "made, not started";
    // The routine runs on the host's panel, which stays active, while the popup is the object
    // being switched on and off.
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(panel), routine, nullptr);
    // Active with no frame in between: starting the routine runs it up to its first wait.
    EXPECT_TRUE(popup->IsActive());
    Step(0.05);
    EXPECT_TRUE(popup->IsActive());
    Step(0.05);
    EXPECT_FALSE(popup->IsActive());
}

// A request shown on a popup while its preparation runs: the preparation leaves the open panel up,
// which then closes on its own time.
TEST_F(MenuPanels, PreparationLeavesAPanelOpenedMeanwhileUp)
{
    GameObject* host = Make("Host");
    auto* runner = AddScript<Skarrow_SlidePanel_t>(host, GameClass("SlidePanel"));
    GameObject* popup = Make("Popup");
    auto* panel = AddScript<Skarrow_SlidePanel_t>(popup, GameClass("SlidePanel"));
    popup->SetActive(false);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(runner),
        Skarrow_SlidePanel_PreparePopupRoutine(Managed<VexelEngine_GameObject_t>(popup), nullptr), nullptr);
    // The started routine has already made the popup active, so Open finds its object active; no
    // shown callback is given.
    Skarrow_SlidePanel_Open(panel, nullptr, nullptr);
    // One frame more than the two after which an unopened popup is switched off.
    Step(0.05, 3);
    EXPECT_TRUE(popup->IsActive()) << "the open panel stays up after the preparation";
    EXPECT_TRUE(panel->showing);
    // 0.15 + 4.5 = 4.65 s since Open, past the 3 s shown and the 1 s of sliding away.
    Step(0.1, 45);
    EXPECT_FALSE(panel->showing);
    EXPECT_FALSE(panel->hiding);
    EXPECT_FALSE(popup->IsActive()) << "closed on its own time";
}

// A 5-level item at level 2: one background 90 wide, 4 separators and 2 fills; a rebuild replaces
// the bar and tells whether the item is at its last level.
TEST_F(MenuPanels, LevelBarDrawsTheLevels)
{
    using Levels = System_Collections_Generic_Dictionary_2_Skarrow_ItemKind_Int32_t;
    using LevelOps = qorv::corlib::DictionaryOps<Levels, int32_t, int32_t>;
    constexpr int32_t kMagnet = 6;
    Skarrow_ItemCatalogEntry_t* entry = Skarrow_ItemCatalog_Get(kMagnet, nullptr);
    const int32_t savedCount = entry->LevelCount;
    // Get hands out the catalogue's own record, so the bar reads this count when it is built.
    entry->LevelCount = 5;
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    ASSERT_NE(profile, nullptr);
    Levels* levels = Skarrow_PlayerProfile_get_UpgradeLevels(profile, nullptr);
    // The level and the atlas are both in place before Build, which makes the children at once.
    LevelOps::Set(levels, kMagnet, 2);

    GameObject* go = MakeWithPanel("Bar");
    auto* bar = AddScript<Skarrow_LevelBar_t>(go, GameClass("LevelBar"));
    bar->atlas = SkarrowUISyntheticAtlas::Load(m_Temp.Path().c_str());
    Skarrow_LevelBar_Build(bar, kMagnet, nullptr);
    Transform* transform = go->GetTransform();
    std::vector<std::string> names;
    // The order of the children is checked as well as their names: background first, then a
    // separator between each two levels, then one fill per level reached, 1 + 4 + 2 = 7.
    for (size_t i = 0; i < transform->GetChildrenCount(); ++i)
        names.push_back(NameOf(&transform->GetChild(i)));
    EXPECT_EQ(names, (std::vector<std::string>{"Background", "Separator1", "Separator2", "Separator3", "Separator4",
                                               "Fill1", "Fill2"}));
    auto* background = reinterpret_cast<Skarrow_UIWidget_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
        Managed<VexelEngine_GameObject_t>(&transform->GetChild(0).GetGameObject()),
        SkarrowUI::TypeOf(GameClass("UISprite")), nullptr));
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(Skarrow_UIWidget_get_width(background, nullptr), 90);
    EXPECT_EQ(Skarrow_UIWidget_get_depth(background, nullptr), 11);

    LevelOps::Set(levels, kMagnet, 4);
    // Level 4 is the last of five, as levels count from 0, hence true. No frame runs before the
    // count, so the seven old children must be gone at once; otherwise there would be 16.
    EXPECT_TRUE(Skarrow_LevelBar_Rebuild(bar, nullptr));
    EXPECT_EQ(transform->GetChildrenCount(), 9u) << "1 background, 4 separators, 4 fills";
    LevelOps::Set(levels, kMagnet, 0);
    // Level 0 leaves the background and the separators, 1 + 4 + 0 = 5, and is not the last level.
    EXPECT_FALSE(Skarrow_LevelBar_Rebuild(bar, nullptr));
    EXPECT_EQ(transform->GetChildrenCount(), 5u);
    entry->LevelCount = savedCount;
}
} // namespace MenuPanelsTesting
