// The screens' small helpers in the running engine: the value-over-time routine over a replaced
// real-time clock (its values, its last call with exactly `to`, a duration already over), the curve
// helpers, the lane placement (all lanes off leaves the object where it is) and the panel's pixel
// snap (halves to the even whole number, the clip region too).
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <vector>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Platform/Device/PlatformClock.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/CurveHelpers.h"
#include "Skarrow/GroundFollower.h"
#include "Skarrow/LaneOptions.h"
#include "Skarrow/LanePlacement.h"
#include "Skarrow/PanelPixelSnap.h"
#include "Skarrow/RandomAnimatorStart.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SwayFollower.h"
#include "Skarrow/TallScreenLayout.h"
#include "Skarrow/UIRoot.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/ProgressTween.h"
#include "Skarrow/ProgressTweenRoutine.h"
#include "Skarrow/UIPanel.h"
#include "SkarrowTests/ObjectServiceHandlers.h"
#include "VexelEngine/Animator.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Screen.h"
#include "VexelEngine/ScriptableObject.h"
#include "VexelEngine/Transform.h"

namespace SmallHelpersTesting
{
// Drives the screens' helpers through their generated entry points and compares the values,
// positions and recorded calls they leave behind. Two pieces of state outlive a single step: this
// clock variable, which the engine's time manager reads once the fixture has installed it, and the
// shared call record that the progress handler writes to. Tests move time forward by adding to the
// variable, so elapsed times are chosen by the test and not measured. Curve helpers, lanes, snap
// and animator start are called directly, while the layout and the followers are set up first and
// then run by engine frames. The scene tests destroy the objects they make before the next case or
// the end of the test.
double g_HelperClock = 100.0;
double HelperClock()
{
    return g_HelperClock;
}

// Replaces the engine's real-time clock for the length of one test. The base fixture must be up
// first, because the time manager is used during set-up, and the clock is given back before the
// base is taken down.
class SmallHelpers : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        // The default clock has to be in place for the next line, so that both times it reads come
        // from the same source.
        TimeManager::SetClock(nullptr);
        // The difference of the two readings is the offset between the platform clock and the
        // manager's real time. Adding 10 makes the replaced clock start about ten seconds into the
        // manager's real time, whatever the machine's uptime, so the initial 100.0 is never what a
        // test runs on.
        g_HelperClock = PlatformClock::SecondsSinceStartup() - GetTimeManager().GetRealtimeSinceStartup() + 10.0;
        TimeManager::SetClock(&HelperClock);
        // The record is shared by the whole test program, so calls left by an earlier test would
        // otherwise appear at the front of this test's string.
        SkarrowTestRecord::Calls().clear();
    }
    void TearDown() override
    {
        TimeManager::SetClock(nullptr);
        SkarrowTestRecord::Calls().clear();
        SkarrowUIScreenTest::TearDown();
    }
};

// Each case: the duration, the clock's advance before each step after the first, and the calls.
TEST_F(SmallHelpers, AProgressTweenEndsWithExactlyItsTargetValue)
{
    struct Case
    {
        float duration, from, to;
        // Seconds added before each further step. An empty list means that the first step must
        // already finish the routine.
        std::vector<double> advances;
        const char* calls;
        int steps;
    };
    const Case cases[] = {
        // From 0 to 1 over a second: 0, half-way, then exactly 1 at the end.
        {1.0f, 0.0f, 1.0f, {0.5, 0.5}, "progress0.000;progress0.500;progress1.000;", 3},
        // Past the end by more than a step: still the last call with exactly `to`.
        {1.0f, 2.0f, 4.0f, {0.25, 5.0}, "progress2.000;progress2.500;progress4.000;", 3},
        // A duration of 0 or less is over before the first step: one call with `to`.
        {0.0f, 0.0f, 1.0f, {}, "progress1.000;", 1},
        {-1.0f, 3.0f, 7.0f, {}, "progress7.000;", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.duration) + " " + c.calls);
        SkarrowTestRecord::Calls().clear();
        // The routine comes back as a plain object and is cast so that the test can step it by
        // hand. No scheduler is involved: each MoveNext below is one step, and its result tells
        // whether more steps follow.
        QorvObject* routine = Skarrow_ProgressTween_Run_Single_System_Action_1_Single_Single_Single(
            c.duration, SkarrowTests_ObjectServiceHandlers_ProgressHandler(nullptr), c.from, c.to, nullptr);
        auto* tween = reinterpret_cast<Skarrow_ProgressTweenRoutine_t*>(routine);
        int steps = 1;
        // The clock has not moved since the routine was made, so a positive duration reports
        // `from` here. A duration of 0 or less reports `to` and ends at once.
        bool more = Skarrow_ProgressTweenRoutine_MoveNext(tween, nullptr);
        // For the second case the clock moves 0.25 s of 1 s, giving 2 + (4 - 2) x 0.25 = 2.5. The
        // next advance brings the elapsed time to 5.25 s, and the value is held at 4 instead of
        // running on to 12.5.
        for (double advance : c.advances)
        {
            // A routine that ends too early leaves the loop with fewer steps counted, which the
            // comparison with c.steps then reports.
            if (!more)
                break;
            g_HelperClock += advance;
            more = Skarrow_ProgressTweenRoutine_MoveNext(tween, nullptr);
            ++steps;
        }
        EXPECT_FALSE(more);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(SkarrowTestRecord::Calls(), c.calls);
        // A finished routine calls nothing more.
        EXPECT_FALSE(Skarrow_ProgressTweenRoutine_MoveNext(tween, nullptr));
        EXPECT_EQ(SkarrowTestRecord::Calls(), c.calls);
    }
}

// The two-argument form rises from 0 to 1; the scaled form with no duration calls `to` once.
TEST_F(SmallHelpers, TheCommonProgressTweenRisesFromZeroToOne)
{
    auto* tween = reinterpret_cast<Skarrow_ProgressTweenRoutine_t*>(Skarrow_ProgressTween_Run_Single_System_Action_1_Single(
        2.0f, SkarrowTests_ObjectServiceHandlers_ProgressHandler(nullptr), nullptr));
    EXPECT_TRUE(Skarrow_ProgressTweenRoutine_MoveNext(tween, nullptr));
    // 1.5 s of the 2 s duration gives 0.75. The further 0.5 s reaches the duration exactly, and
    // that step already counts as the end, so MoveNext returns false there.
    g_HelperClock += 1.5;
    EXPECT_TRUE(Skarrow_ProgressTweenRoutine_MoveNext(tween, nullptr));
    g_HelperClock += 0.5;
    EXPECT_FALSE(Skarrow_ProgressTweenRoutine_MoveNext(tween, nullptr));
    EXPECT_EQ(SkarrowTestRecord::Calls(), "progress0.000;progress0.750;progress1.000;");
    SkarrowTestRecord::Calls().clear();
    // With a duration of 0 the scaled form finishes in its first step, so the starting value 5
    // never appears in the record.
    auto* scaled = reinterpret_cast<Skarrow_ProgressTweenRoutine_t*>(
        Skarrow_ProgressTween_RunScaled(0.0f, SkarrowTests_ObjectServiceHandlers_ProgressHandler(nullptr), 5.0f, 6.0f,
                                        nullptr));
    EXPECT_FALSE(Skarrow_ProgressTweenRoutine_MoveNext(scaled, nullptr));
    EXPECT_EQ(SkarrowTestRecord::Calls(), "progress6.000;");
}

TEST_F(SmallHelpers, CurveHelpersGiveTheirValues)
{
    struct Peak
    {
        float x, value;
    };
    // The curve climbs from 0 at x = 0 to 1 at x = 0.5 and falls back to 0 at x = 1, with 0.5 at
    // both quarter points. Inputs outside that range give 0, the same as the ends.
    for (const Peak& c : {Peak{0.25f, 0.5f}, Peak{0.0f, 0.0f}, Peak{1.0f, 0.0f}, Peak{0.5f, 1.0f}, Peak{0.75f, 0.5f},
                          Peak{-1.0f, 0.0f}, Peak{2.0f, 0.0f}})
        EXPECT_NEAR(Skarrow_CurveHelpers_PeakCurve(c.x, nullptr), c.value, 1e-6f) << c.x;
    struct Map
    {
        float inMin, inMax, value, outMin, outMax, result;
    };
    // The value is held within the input range: -5 in 0..10 gives 100 and 15 gives 200. Reversed
    // input bounds work too, since (2.5 - 10) / (0 - 10) = 0.75. With both bounds at 3, a value of
    // 2 gives the lower output, while 3 and 4 give the upper one.
    for (const Map& c : {Map{0, 10, 5, 100, 200, 150}, Map{0, 10, -5, 100, 200, 100}, Map{0, 10, 15, 100, 200, 200},
                         Map{10, 0, 2.5f, 0, 1, 0.75f},
                         // Equal input bounds: a step at the bound, never a division by zero.
                         Map{3, 3, 2, 10, 20, 10}, Map{3, 3, 3, 10, 20, 20}, Map{3, 3, 4, 10, 20, 20}})
    {
        const float result = Skarrow_CurveHelpers_Remap(c.inMin, c.inMax, c.value, c.outMin, c.outMax, nullptr);
        EXPECT_FALSE(std::isnan(result));
        EXPECT_NEAR(result, c.result, 1e-5f) << c.inMin << " " << c.inMax << " " << c.value;
    }
    struct Wave
    {
        float x, value;
    };
    // The wave has period 1 and depends on x minus its floor: 0 below one half, 1 from one half
    // on. That holds for negative x as well, where -0.25 has the fraction 0.75 and gives 1, and
    // -0.75 has 0.25 and gives 0.
    for (const Wave& c : {Wave{0.0f, 0.0f}, Wave{0.49f, 0.0f}, Wave{0.5f, 1.0f}, Wave{0.99f, 1.0f}, Wave{1.25f, 0.0f},
                          Wave{-0.25f, 1.0f}, Wave{-0.75f, 0.0f}})
        EXPECT_EQ(Skarrow_CurveHelpers_SquareWave(c.x, nullptr), c.value) << c.x;
}

// Each case: the allowed lanes and the x positions the placement may choose; y and z are kept.
TEST_F(SmallHelpers, LanePlacementChoosesOnlyAllowedLanes)
{
    struct Case
    {
        bool left, centre, right;
        std::vector<float> allowed;
    };
    const Case cases[] = {{false, false, false, {}},   {true, false, false, {-20.0f}}, {false, true, false, {0.0f}},
                          {false, false, true, {20.0f}}, {true, false, true, {-20.0f, 20.0f}},
                          {true, true, true, {-20.0f, 0.0f, 20.0f}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.left) + std::to_string(c.centre) + std::to_string(c.right));
        GameObject* go = Make("Lane");
        auto* placement = AddScript<Skarrow_LanePlacement_t>(go, GameClass("LanePlacement"));
        ASSERT_NE(placement, nullptr);
        // An x of 7 is none of the lane positions, so an object that stayed put can be told apart
        // from one that was placed.
        SetLocalPosition(*go->GetTransform(), Vector3f(7.0f, 3.0f, -4.0f));
        auto* options = qorv::codegen::New<Skarrow_LaneOptions_t>(GameClass("LaneOptions"));
        // The constructor is called separately after the object is allocated, and the defaults are
        // checked before the case overwrites them.
        Skarrow_LaneOptions_ctor(options, nullptr);
        EXPECT_TRUE(options->left && options->centre && options->right) << "every lane is allowed by default";
        options->left = c.left;
        options->centre = c.centre;
        options->right = c.right;
        // The placement may choose differently each time, so it is repeated and every result must
        // be an allowed lane. The test does not require each allowed lane to turn up within the
        // twelve tries.
        for (int i = 0; i < 12; ++i)
        {
            // Setting the options places the object.
            Skarrow_LanePlacement_set_Options(placement, options, nullptr);
            const Vector3f at = go->GetTransform()->GetLocalPosition();
            // The count must match the allowed lanes after each placement, which shows that
            // candidates do not pile up when the same options are set again.
            EXPECT_EQ(Skarrow_LanePlacement_get_CandidateCount(placement, nullptr), int32_t(c.allowed.size()));
            if (c.allowed.empty())
                EXPECT_EQ(at.x, 7.0f) << "no lane allowed: the object stays";
            else
                EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), at.x), c.allowed.end()) << at.x;
            EXPECT_EQ(at.y, 3.0f);
            EXPECT_EQ(at.z, -4.0f);
        }
        DestroyObjectImmediate(go);
    }
}

TEST_F(SmallHelpers, PanelPixelSnapRoundsHalvesToTheEvenWholeNumber)
{
    struct Case
    {
        float in, out;
    };
    // Halves go to the even neighbour, so 10.5 falls to 10 while 11.5 rises to 12, and -2.5 and
    // -3.5 move in opposite directions in the same way. 10.4 and 7 cover ordinary rounding and a
    // value that is already whole.
    for (const Case& c : {Case{10.5f, 10.0f}, Case{11.5f, 12.0f}, Case{10.4f, 10.0f}, Case{-2.5f, -2.0f},
                          Case{-3.5f, -4.0f}, Case{7.0f, 7.0f}})
    {
        SCOPED_TRACE(std::to_string(c.in));
        GameObject* go = Make("Snapped");
        Skarrow_UIPanel_t* panel = AddPlainPanel(go);
        auto* snap = AddScript<Skarrow_PanelPixelSnap_t>(go, GameClass("PanelPixelSnap"));
        ASSERT_NE(snap, nullptr);
        snap->panel = panel;
        // Because y is one more than x, a half in x is also a half in y with the other parity:
        // 10.5 goes down to 10 while 11.5 goes up to 12. The z of 0.25 would become 0 if it were
        // rounded too.
        SetLocalPosition(*go->GetTransform(), Vector3f(c.in, c.in + 1.0f, 0.25f));
        Skarrow_UIPanel_set_clipping(panel, Skarrow_UIPanel_Clipping_SoftClip, nullptr);
        // All four parts of the region carry the case's fraction. For 10.5 they are 10.5, -10.5,
        // 110.5 and 60.5, which snap to 10, -10, 110 and 60.
        Skarrow_UIPanel_set_baseClipRegion(panel, Vector4f(c.in, -c.in, 100.0f + c.in, 50.0f + c.in), nullptr);
        Skarrow_PanelPixelSnap_Snap(snap, nullptr);
        const Vector3f at = go->GetTransform()->GetLocalPosition();
        EXPECT_EQ(at.x, c.out);
        // nearbyint follows the current rounding mode, which by default also sends halves to the
        // even number, so it can supply the expected values. std::round would send them away from
        // zero and disagree.
        EXPECT_EQ(at.y, std::nearbyint(c.in + 1.0f));
        EXPECT_EQ(at.z, 0.25f) << "z is kept";
        const Vector4f clip = Skarrow_UIPanel_get_baseClipRegion(panel, nullptr);
        EXPECT_EQ(clip.x, c.out);
        // Rounding halves to even is symmetric about zero, so the negated input must give exactly
        // the negated result.
        EXPECT_EQ(clip.y, -c.out);
        EXPECT_EQ(clip.z, std::nearbyint(100.0f + c.in));
        EXPECT_EQ(clip.w, std::nearbyint(50.0f + c.in));
        DestroyObjectImmediate(go);
    }
    // Without a panel the snap does nothing.
    GameObject* go = Make("Unsnapped");
    auto* snap = AddScript<Skarrow_PanelPixelSnap_t>(go, GameClass("PanelPixelSnap"));
    Skarrow_PanelPixelSnap_Snap(snap, nullptr);
    DestroyObjectImmediate(go);
}
// The first Apply of a negative start time picks a random start and a speed between the bounds;
// later ones play from 0 and leave the speed; a kept start is never randomized.
TEST_F(SmallHelpers, RandomAnimatorStartRandomizesOnlyTheFirstTime)
{
    struct Case
    {
        bool keepStart;
        float startTime;
        bool randomized;
    };
    for (const Case& c : {Case{false, -1.0f, true}, Case{true, -1.0f, false}, Case{false, 0.5f, false}})
    {
        SCOPED_TRACE(std::to_string(c.keepStart) + " " + std::to_string(c.startTime));
        GameObject* go = CreateGameObject("Animated", "Transform", "Animator", nullptr);
        Animator* native = go->QueryComponent<Animator>();
        ASSERT_NE(native, nullptr);
        auto* animator = Managed<VexelEngine_Animator_t>(native);
        // The start object is a scriptable object, so it is made by the engine's CreateInstance
        // from its reflected type and is not attached to a game object as the scripts in the other
        // tests are.
        auto* start = reinterpret_cast<Skarrow_RandomAnimatorStart_t*>(VexelEngine_ScriptableObject_CreateInstance_System_Type(
            reinterpret_cast<System_Type_t*>(
                qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(GameClass("RandomAnimatorStart")))),
            nullptr));
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(start->minSpeed, 0.0f);
        EXPECT_EQ(start->maxSpeed, 1.0f);
        EXPECT_EQ(start->startTime, -1.0f);
        start->stateName = qorv::codegen::NewString("Run");
        start->minSpeed = 2.0f;
        start->maxSpeed = 3.0f;
        start->keepStart = c.keepStart;
        start->startTime = c.startTime;
        // 7 lies outside the bounds of 2 to 3, so a speed that was left alone cannot be mistaken
        // for a randomly chosen one.
        native->SetSpeed(7.0f);
        Skarrow_RandomAnimatorStart_Apply(start, animator, nullptr);
        if (c.randomized)
        {
            EXPECT_GE(native->GetSpeed(), 2.0f);
            EXPECT_LE(native->GetSpeed(), 3.0f);
        }
        else
            EXPECT_EQ(native->GetSpeed(), 7.0f);
        // Holds in all three cases: the random start, the kept -1 and the given 0.5 are each
        // replaced by 0 after one use. As 0 is not negative, the second Apply below cannot
        // randomize again.
        EXPECT_EQ(start->startTime, 0.0f) << "later applications start at 0";
        native->SetSpeed(7.0f);
        Skarrow_RandomAnimatorStart_Apply(start, animator, nullptr);
        EXPECT_EQ(native->GetSpeed(), 7.0f) << "only the first application is random";
        EXPECT_EQ(start->startTime, 0.0f);
        // A destroyed animator is skipped.
        Skarrow_RandomAnimatorStart_Apply(start, nullptr, nullptr);
        DestroyObjectImmediate(go);
    }
}
// Each case: the screen's size, whether a screen controller exists, the widgets' heights after
// start (50 and 60 before; the root's designed height is 1000) and the front objects' depth (5).
TEST_F(SmallHelpers, TallScreenLayoutStretchesOnlyOnTallScreensWithAController)
{
    struct Case
    {
        int32_t width, height;
        bool controller;
        int32_t upper, lower;
        float frontZ;
    };
    // Of the controller rows, just 640x1136 changes the heights; 640x960 and 1024x768 keep 50 and
    // 60. The same tall size without a controller keeps the heights but moves the front objects
    // from depth 5 to 240.
    for (const Case& c : {Case{640, 960, true, 50, 60, 5.0f}, Case{640, 1136, true, 916, 870, 5.0f},
                          Case{640, 1136, false, 50, 60, 240.0f}, Case{1024, 768, true, 50, 60, 5.0f}})
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.controller ? " controller" : ""));
        SetScreenSize(c.width, c.height);
        // The expected values depend on the screen size, so the case stops here if the engine has
        // not taken it over.
        ASSERT_EQ(VexelEngine_Screen_get_height_Wrapper(nullptr), c.height);
        ASSERT_EQ(VexelEngine_Screen_get_width_Wrapper(nullptr), c.width);
        GameObject* ui = Make("UI");
        auto* root = AddScript<Skarrow_UIRoot_t>(ui, GameClass("UIRoot"));
        root->contentHeight = 1000;
        if (c.controller)
            AddScript<Skarrow_ScreenController_t>(Make("ScreenController", ui), GameClass("ScreenController"));
        GameObject* screen = MakeWithPanel("Tall", ui);
        // The screen stays inactive while the layout is added and its references are filled in, so
        // the layout cannot start with missing widgets or front objects.
        screen->SetActive(false);
        auto* upper = AddScript<Skarrow_UIWidget_t>(Make("Upper", screen), GameClass("UIWidget"));
        auto* lower = AddScript<Skarrow_UIWidget_t>(Make("Lower", screen), GameClass("UIWidget"));
        GameObject* frontA = Make("FrontA", screen);
        GameObject* frontB = Make("FrontB", screen);
        SetLocalPosition(*frontA->GetTransform(), Vector3f(1.0f, 2.0f, 5.0f));
        SetLocalPosition(*frontB->GetTransform(), Vector3f(3.0f, 4.0f, 5.0f));
        auto* layout = AddScript<Skarrow_TallScreenLayout_t>(screen, GameClass("TallScreenLayout"));
        ASSERT_NE(layout, nullptr);
        layout->upperWidget = upper;
        layout->lowerWidget = lower;
        layout->frontObjectA = Managed<VexelEngine_Component_t>(frontA->GetTransform());
        layout->frontObjectB = Managed<VexelEngine_Component_t>(frontB->GetTransform());
        screen->SetActive(true);
        // The heights are given after activation but before any frame runs, so these are the
        // values that the layout finds when it starts.
        Skarrow_UIWidget_set_height(upper, 50, nullptr);
        Skarrow_UIWidget_set_height(lower, 60, nullptr);
        RunFrames(2);
        EXPECT_EQ(layout->noScreenController, !c.controller);
        EXPECT_EQ(Skarrow_UIWidget_get_height(upper, nullptr), c.upper);
        EXPECT_EQ(Skarrow_UIWidget_get_height(lower, nullptr), c.lower);
        // The whole position is compared, because x and y must survive when the depth is changed.
        EXPECT_EQ(frontA->GetTransform()->GetLocalPosition(), Vector3f(1.0f, 2.0f, c.frontZ));
        EXPECT_EQ(frontB->GetTransform()->GetLocalPosition(), Vector3f(3.0f, 4.0f, c.frontZ));
        DestroyObjectImmediate(ui);
        RunFrames(1);
    }
    // The screen size is engine-wide, so the last case's size is not left to a test chosen by the
    // order of the table; it is set explicitly.
    SetScreenSize(1024, 768);
}
// A follower whose target stands still settles at the target's x and takes its y and z; with the
// target's yaw at the rest yaw the yaw is the sway alone, 5.5 sin(time x speed + phase) degrees
// (speed 0: the phase alone). Start hides the follower; ResetMotion stops the smoothing.
TEST_F(SmallHelpers, ASwayFollowerSettlesOnItsTargetAndSwaysUpToFiveAndAHalfDegrees)
{
    struct Case
    {
        float phase, yaw;
    };
    const float half = 1.5707963f;
    // The phases are angles in radians: a quarter turn gives the full 5.5 degrees, its negative
    // gives -5.5, and a third of it (30 degrees) gives 5.5 x 0.5 = 2.75.
    for (const Case& c : {Case{half, 5.5f}, Case{-half, -5.5f}, Case{0.0f, 0.0f}, Case{half / 3.0f, 2.75f}})
    {
        SCOPED_TRACE(std::to_string(c.phase));
        GameObject* targetObject = Make("Target");
        SetLocalPosition(*targetObject->GetTransform(), Vector3f(10.0f, 2.0f, -3.0f));
        GameObject* go = Make("Follower");
        auto* follower = AddScript<Skarrow_SwayFollower_t>(go, GameClass("SwayFollower"));
        ASSERT_NE(follower, nullptr);
        follower->target = Managed<VexelEngine_Transform_t>(targetObject->GetTransform());
        follower->followTime = 0.1f;
        follower->turnTime = 0.1f;
        // A speed of 0 removes time from the sine, so the expected yaw does not depend on how many
        // frames have run.
        follower->swaySpeed = 0.0f;
        follower->swayPhase = c.phase;
        RunFrames(1);
        EXPECT_FALSE(go->IsActive()) << "Start hides the follower";
        // The hiding happens once, at start. After this the follower remains active and can be
        // stepped.
        go->SetActive(true);
        // 120 steps of 0.05 s move the clock by 6 s, sixty times the 0.1 s smoothing times, which
        // leaves the follower within the 0.01 tolerance.
        for (int i = 0; i < 120; ++i)
        {
            g_HelperClock += 0.05;
            RunFrames(1);
        }
        const Vector3f at = go->GetTransform()->GetPosition();
        // x is smoothed and only comes close to the target, so it gets a tolerance. y and z are
        // taken over directly and must match exactly.
        EXPECT_NEAR(at.x, 10.0f, 0.01f);
        EXPECT_EQ(at.y, 2.0f);
        EXPECT_EQ(at.z, -3.0f);
        float yaw = VexelEngine_Transform_get_localEulerAngles(Managed<VexelEngine_Transform_t>(go->GetTransform()),
                                                               nullptr)
                        .y;
        // Euler angles are read back as 0 to 360, so a sway of -5.5 arrives as 354.5 and is
        // brought back to a signed angle before it is compared.
        if (yaw > 180.0f)
            yaw -= 360.0f;
        EXPECT_NEAR(yaw, c.yaw, 0.01f);
        EXPECT_LE(std::fabs(yaw), 5.5f + 1e-4f);
        Skarrow_SwayFollower_ResetMotion(follower, nullptr);
        EXPECT_EQ(Skarrow_SwayFollower_get_FollowVelocity(follower, nullptr), 0.0f);
        EXPECT_EQ(Skarrow_SwayFollower_get_TurnVelocity(follower, nullptr), 0.0f);
        DestroyObjectImmediate(go);
        DestroyObjectImmediate(targetObject);
    }
}
// The ground follower takes its target's local x and z and stays on the ground; without a target it
// stays where it is.
TEST_F(SmallHelpers, AGroundFollowerTakesTheTargetsXAndZOnTheGround)
{
    GameObject* targetObject = Make("Target");
    SetLocalPosition(*targetObject->GetTransform(), Vector3f(4.0f, 9.0f, -6.0f));
    GameObject* go = Make("Follower");
    // The follower differs from its target on every axis, so each coordinate shows whether it was
    // kept, copied or set to the ground.
    SetLocalPosition(*go->GetTransform(), Vector3f(1.0f, 2.0f, 3.0f));
    auto* follower = AddScript<Skarrow_GroundFollower_t>(go, GameClass("GroundFollower"));
    ASSERT_NE(follower, nullptr);
    RunFrames(1);
    EXPECT_EQ(go->GetTransform()->GetLocalPosition(), Vector3f(1.0f, 2.0f, 3.0f)) << "no target";
    Skarrow_GroundFollower_set_Target(follower, Managed<VexelEngine_Transform_t>(targetObject->GetTransform()), nullptr);
    RunFrames(1);
    // The height is 0, neither the target's 9 nor the follower's own earlier 2.
    EXPECT_EQ(go->GetTransform()->GetLocalPosition(), Vector3f(4.0f, 0.0f, -6.0f));
    // The follower still refers to the target when it is destroyed. The next frame must leave it
    // at the last position without returning it to where it began.
    DestroyObjectImmediate(targetObject);
    RunFrames(1);
    EXPECT_EQ(go->GetTransform()->GetLocalPosition(), Vector3f(4.0f, 0.0f, -6.0f)) << "a destroyed target is skipped";
    DestroyObjectImmediate(go);
}
} // namespace SmallHelpersTesting
