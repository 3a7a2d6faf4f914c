// The tier event screen (Managed/Skarrow/Screens/Events/TierEventScreen.decl) over a code-built row prefab
// and the tiered event's stand-in: the row layout, the countdown texts and the progress bar, rows
// that come back to where they started after any number of shows and hides, the palette and
// gradient colours, and the 3D reward, badge and backdrop previews with their placement.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Skarrow/Clock.h"
#include "Skarrow/ColorPalette.h"
#include "Skarrow/RewardPrefabCatalogue.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/TierEventPlacement.h"
#include "Skarrow/TierEventReward.h"
#include "Skarrow/TierEventSample.h"
#include "Skarrow/UIManager.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TierEvent.h"
#include "Skarrow/TierEventItem.h"
#include "Skarrow/TierEventScreen.h"
#include "Skarrow/TierEventState.h"
#include "Skarrow/TierEventTier.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIProgressBar.h"
#include "Skarrow/UITexture.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/DateTime.h"
#include "mscorlib/TimeSpan.h"

namespace TierEventScreenTesting
{
// Clock readings and time spans are held in ticks of 100 ns, ten million to the second, so every
// span in these tests is a number of seconds times this.
constexpr int64_t kSecond = 10000000;

// The tiered event has no instance: its calls act on one state that all tests share. The fixture
// therefore resets it on both sides of a test, so tiers, mode and running tier set by one test
// don't reach the next.
class TierEventScreenTest : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, so both resets run while the base fixture
        // is in place.
        SkarrowUIScreenTest::SetUp();
        Skarrow_TierEvent_Reset(nullptr);
    }
    void TearDown() override
    {
        Skarrow_TierEvent_Reset(nullptr);
        SkarrowUIScreenTest::TearDown();
    }
    // Cuts each UTF-16 unit to one char, so ASCII passes unchanged and anything above it keeps
    // just its low byte. Both sides of a comparison with Localized go through here and are cut
    // alike. A null string gives an empty one, so a null and an empty text compare equal.
    static std::string Utf8(QorvString* text)
    {
        std::string out;
        if (text != nullptr)
            for (char16_t c : qorv::codegen::StringView(text))
                out += char(c);
        return out;
    }
    // Expected texts are looked up by id in the string table the screen also uses, so the tests
    // don't depend on the wording of a language.
    static std::string Localized(int32_t id) { return Utf8(Skarrow_Strings_Get(id, nullptr)); }
    static std::string TextOf(Skarrow_UILabel_t* label) { return Utf8(Skarrow_UILabel_get_text(label, nullptr)); }
    // The class is named twice, as the C++ type and as the name looked up at run time. The two
    // have to agree, since the result is used as a T.
    template <class T> static T* Child(GameObject* parent, const char* name, const char* klass)
    {
        return AddScript<T>(Make(name, parent), GameClass(klass));
    }
    // A row: background, title, reward, progress and time labels, a progress bar, the element moved
    // while running, the three marks, the two gradient labels and the preview anchor at its right.
    static Skarrow_TierEventItem_t* NewRow(GameObject* parent, const char* name)
    {
        GameObject* go = Make(name, parent);
        auto* row = AddScript<Skarrow_TierEventItem_t>(go, GameClass("TierEventItem"));
        // The field is a plain widget pointer, so the texture's pointer is cast to it; the tests
        // later hand it to the widget calls for height and colour.
        row->background = reinterpret_cast<Skarrow_UIWidget_t*>(Child<Skarrow_UITexture_t>(go, "Background", "UITexture"));
        // 73 is the height of a compact row. The tests expect the running row to grow from it to
        // 113 and to be back at 73 once hidden.
        Skarrow_UIWidget_set_height(row->background, 73, nullptr);
        row->titleLabel = Child<Skarrow_UILabel_t>(go, "Title", "UILabel");
        row->rewardLabel = Child<Skarrow_UILabel_t>(go, "Reward", "UILabel");
        row->progressLabel = Child<Skarrow_UILabel_t>(go, "Progress", "UILabel");
        row->timeLabel = Child<Skarrow_UILabel_t>(go, "Time", "UILabel");
        row->timeCaptionLabel = Child<Skarrow_UILabel_t>(go, "Caption", "UILabel");
        row->progressBar = Child<Skarrow_UIProgressBar_t>(go, "Bar", "UIProgressBar");
        // The moved element and the marks are bare objects without a script, since the tests read
        // no more of them than their position.
        row->movedElement = Managed<VexelEngine_Transform_t>(Make("Moved", go)->GetTransform());
        row->reachedMark = Managed<VexelEngine_GameObject_t>(Make("Reached", go));
        row->missedMark = Managed<VexelEngine_GameObject_t>(Make("Missed", go));
        row->lockMark = Managed<VexelEngine_GameObject_t>(Make("Lock", go));
        // The two gradient fields hold the game object and not the label on it; whoever colours
        // them has to find the label through the object.
        row->gradientA = SkarrowUI::GameObjectOf(Child<Skarrow_UILabel_t>(go, "GradientA", "UILabel"));
        row->gradientB = SkarrowUI::GameObjectOf(Child<Skarrow_UILabel_t>(go, "GradientB", "UILabel"));
        row->previewAnchor = reinterpret_cast<Skarrow_UIWidget_t*>(Child<Skarrow_UITexture_t>(go, "Anchor", "UITexture"));
        // The anchor is moved away from the row's centre so that it and the background lie at
        // different points. The placement test needs this to tell which of the two a model was put
        // over.
        SetLocalPosition(*GameObjectOf(reinterpret_cast<QorvObject*>(row->previewAnchor))->GetTransform(),
                         Vector3f(120.0f, 0.0f, 0.0f));
        return row;
    }
    // Read relative to the parent, so the result doesn't depend on where the screen or its panel
    // stands.
    static float LocalY(VexelEngine_Transform_t* transform)
    {
        return VexelEngine_Transform_get_localPosition(transform, nullptr).y;
    }
    // Four tiers ending an hour apart from now on, tier 2 running at 40 percent with 2 h 3 min 4 s
    // left.
    static void FourTiers()
    {
        // Call this close to the Show whose countdown is checked: the half second to spare starts
        // running at the clock read below.
        Skarrow_TierEvent_set_FourTiers(true, nullptr);
        Skarrow_TierEvent_set_CurrentTier(2, nullptr);
        // One reading serves all four tiers, so their ends are exactly an hour apart however long
        // the loop takes.
        const int64_t now = Skarrow_Clock_get_Now(nullptr).ticks;
        for (int32_t number = 1; number <= 4; ++number)
        {
            Skarrow_TierEventTier_t* tier = Skarrow_TierEvent_GetTier(number, nullptr);
            tier->goal = 50;
            tier->titleTextId = 721;
            // The state is set by hand and not derived from the end: tier 1 counts as ended
            // although its end still lies about an hour ahead.
            tier->state = number == 1 ? Skarrow_TierEventState_Ended
                                      : (number == 2 ? Skarrow_TierEventState_Running : Skarrow_TierEventState_Upcoming);
            // 20 of the goal of 50 gives the 0.4 that the bar is checked for; tier 1 has reached
            // its goal with 50 of 50.
            tier->progress = number == 1 ? 50 : (number == 2 ? 20 : 0);
            // The whole date is taken from the clock and just its ticks are replaced, so anything
            // else it holds matches a clock reading. With number - 2 hours added, the tiers end
            // 1:03:04.5, 2:03:04.5, 3:03:04.5 and 4:03:04.5 after now.
            tier->end = Skarrow_Clock_get_Now(nullptr);
            // Half a second to spare for the frames between here and the show.
            tier->end.ticks = now + (2 * 3600 + 3 * 60 + 4) * kSecond + kSecond / 2 + (number - 2) * 3600 * kSecond;
        }
    }
    // A screen whose row prefab is an inactive row kept outside the screen.
    Skarrow_TierEventScreen_t* NewScreen()
    {
        GameObject* root = MakeWithPanel("TierScreenRoot");
        GameObject* go = Make("TierEventScreen", root);
        auto* screen = AddScript<Skarrow_TierEventScreen_t>(go, GameClass("TierEventScreen"));
        screen->rowContainer = Managed<VexelEngine_GameObject_t>(Make("Rows", go));
        // The templates hang beside the screen and not under it, so the prefab is not among the
        // children of the row container.
        GameObject* templates = Make("Templates", root);
        Skarrow_TierEventItem_t* prefab = NewRow(templates, "RowPrefab");
        screen->rowPrefab = SkarrowUI::GameObjectOf(prefab);
        screen->headerLabel = Child<Skarrow_UILabel_t>(go, "Header", "UILabel");
        screen->endedLabelA = Child<Skarrow_UILabel_t>(go, "EndedA", "UILabel");
        screen->endedLabelB = Child<Skarrow_UILabel_t>(go, "EndedB", "UILabel");
        // The prefab is switched off once it is complete, as the last step before the frame below.
        VexelEngine_GameObject_SetActive_Wrapper(screen->rowPrefab, false, nullptr);
        // One frame passes before the screen is handed out, so a test's Show comes to scripts that
        // have already been through the player loop.
        RunFrames(1);
        return screen;
    }
    // Copies the four pointers as they are at the call, so call it after a Show has made the rows.
    // The fourth is null when the event is in three-tier mode.
    static std::vector<Skarrow_TierEventItem_t*> Rows(Skarrow_TierEventScreen_t* screen)
    {
        return {screen->row1, screen->row2, screen->row3, screen->row4};
    }
};

TEST_F(TierEventScreenTest, FourTiersStackFromTheTopWithTheRunningRowEnlarged)
{
    Skarrow_TierEventScreen_t* screen = NewScreen();
    FourTiers();
    // The label shows the whole seconds left at the show's clock read, somewhere between these
    // two reads: a slow machine (a sanitized build under load) may take more than the half second
    // FourTiers leaves to spare.
    const int64_t before = Skarrow_Clock_get_Now(nullptr).ticks;
    // The show reads the clock somewhere between the readings on either side of it, which is what
    // bounds the countdown text checked below.
    Skarrow_TierEventScreen_Show(screen, nullptr);
    const int64_t after = Skarrow_Clock_get_Now(nullptr).ticks;
    std::vector<Skarrow_TierEventItem_t*> rows = Rows(screen);
    // A compact row takes 80 (73 high and 7 of gap) and the running one 120 (113 and 7). From 145
    // this gives 145 - 80 = 65, then 65 - 120 = -55 below the enlarged row, then -55 - 80 = -135.
    const float expected[4] = {145.0f, 65.0f, -55.0f, -135.0f};
    for (int32_t i = 0; i < 4; ++i)
    {
        // An assert and not an expect, because the next lines read through the pointer.
        ASSERT_NE(rows[i], nullptr) << i;
        EXPECT_FLOAT_EQ(LocalY(SkarrowUI::TransformOf(rows[i])), expected[i]) << i;
        // Index 1 is tier 2, the running one: 40 higher than the others, the same 40 by which the
        // gap below it is wider.
        EXPECT_EQ(Skarrow_UIWidget_get_height(rows[i]->background, nullptr), i == 1 ? 113 : 73) << i;
    }
    EXPECT_EQ(screen->currentRow, rows[1]);
    EXPECT_FLOAT_EQ(Skarrow_UIProgressBar_get_value(rows[1]->progressBar, nullptr), 0.4f);
    // Read back from the event, so the expected texts come from the very end the screen counts
    // down to.
    const int64_t end = Skarrow_TierEvent_GetTier(2, nullptr)->end.ticks;
    std::vector<std::string> shown;
    // Lists each text the label may show, from the earlier reading to the later. If 7384.4 s are
    // left before and 7383.9 s after, left runs over 7384 and 7383. As the second reading is not
    // before the first, the loop runs at least once and the list is not empty.
    for (int64_t left = (end - before) / kSecond; left >= (end - after) / kSecond; --left)
    {
        char text[32];
        // Split into hours, minutes and seconds: 7384 / 3600 = 2, 7384 / 60 % 60 = 123 % 60 = 3
        // and 7384 % 60 = 4, hence "02:03:04".
        std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(left / 3600),
                      static_cast<long long>(left / 60 % 60), static_cast<long long>(left % 60));
        shown.push_back(text);
    }
    // At full speed the show reads the clock within the half second to spare: "02:03:04".
    EXPECT_EQ(shown.front(), "02:03:04");
    // The label may show any listed text, so a slow show passes as long as the text fits a moment
    // between the two readings.
    EXPECT_NE(std::find(shown.begin(), shown.end(), TextOf(rows[1]->timeLabel)), shown.end())
        << TextOf(rows[1]->timeLabel) << " is not between " << shown.back() << " and " << shown.front();
    EXPECT_EQ(TextOf(rows[1]->timeCaptionLabel), Localized(959));
    EXPECT_EQ(TextOf(screen->headerLabel), Localized(721));
    // The event-over message stays hidden while a tier runs; its opposite is tested with an event
    // that was just reset.
    EXPECT_FALSE(VexelEngine_GameObject_get_activeSelf_Wrapper(SkarrowUI::GameObjectOf(screen->endedLabelA), nullptr));
}

TEST_F(TierEventScreenTest, DaysShowTheirTextsAndTheLastDayCountsDownOncePerSecond)
{
    // The row is used alone, without a screen, so nothing but the direct calls below sets its
    // countdown and progress.
    GameObject* root = MakeWithPanel("CountdownRoot");
    Skarrow_TierEventItem_t* row = NewRow(root, "CountdownRow");
    RunFrames(1);
    struct Case
    {
        int64_t seconds;
        std::string time;
    };
    // The text for several days carries a "{0}" for the number, while the text for one day is used
    // as it stands.
    const std::string twoDays = Localized(961);
    std::string filled = twoDays;
    // Replacing at npos would throw, so a table text without the placeholder is compared
    // unchanged. The 3 is the length of "{0}".
    if (size_t at = filled.find("{0}"); at != std::string::npos)
        filled.replace(at, 3, "2");
    // The cases sit on the borders: exactly one day still shows a day text, one second less shows
    // the clock, and a time already past stops at zero. The case of -10 has to stay last, because
    // the check after the loop builds on a row that stands at second 0.
    for (const Case& c : {Case{86400, Localized(960)}, Case{2 * 86400, filled}, Case{86399, "23:59:59"},
                          Case{3 * 3600 + 5, "03:00:05"}, Case{-10, "00:00:00"}})
    {
        System_TimeSpan_t remaining{};
        // Whole seconds in ticks, each case with a different count, so the row has a reason to
        // write its label every time.
        remaining._ticks = c.seconds * kSecond;
        Skarrow_TierEventItem_SetRemaining(row, remaining, nullptr);
        EXPECT_EQ(TextOf(row->timeLabel), c.time) << c.seconds;
        // The caption is the same whether the time is shown in days or as a clock.
        EXPECT_EQ(TextOf(row->timeCaptionLabel), Localized(959)) << c.seconds;
    }
    // Within the same whole second the label is left alone.
    Skarrow_UILabel_set_text(row->timeLabel, qorv::codegen::NewString("kept"), nullptr);
    // After the case of -10 the row shows second 0. Half a second also falls into second 0, so the
    // text set by hand has to survive.
    System_TimeSpan_t same{};
    same._ticks = kSecond / 2;
    Skarrow_TierEventItem_SetRemaining(row, same, nullptr);
    EXPECT_EQ(TextOf(row->timeLabel), "kept");
    // A full second is a new whole second, so now the label is written again and the text set by
    // hand is gone.
    same._ticks = kSecond;
    Skarrow_TierEventItem_SetRemaining(row, same, nullptr);
    EXPECT_EQ(TextOf(row->timeLabel), "00:00:01");

    // A goal of 0 fills the bar.
    Skarrow_TierEventItem_SetProgress(row, 0, 0, nullptr);
    // 0 of 0 can't be divided, so it is a case of its own: the bar is full, not empty and not a
    // NaN.
    EXPECT_FLOAT_EQ(Skarrow_UIProgressBar_get_value(row->progressBar, nullptr), 1.0f);
    // 3 / 12 = 0.25 for the bar, while the label shows the two numbers as given.
    Skarrow_TierEventItem_SetProgress(row, 3, 12, nullptr);
    EXPECT_FLOAT_EQ(Skarrow_UIProgressBar_get_value(row->progressBar, nullptr), 0.25f);
    EXPECT_EQ(TextOf(row->progressLabel), "3/12");
}

// The layout shifts elements when a row is enlarged. A shift that Hide failed to take back would
// add up from round to round, which ten rounds and an exact comparison bring out.
TEST_F(TierEventScreenTest, ShowingAndHidingTenTimesLeavesEveryRowElementWhereItStarted)
{
    FourTiers();
    Skarrow_TierEventScreen_t* screen = NewScreen();
    // The first round makes the rows, so the snapshot to compare with is taken from rows that have
    // been laid out once and hidden again.
    Skarrow_TierEventScreen_Show(screen, nullptr);
    Skarrow_TierEventScreen_Hide(screen, nullptr);
    // These pointers are kept through all rounds: they show at the end that no row was replaced.
    std::vector<Skarrow_TierEventItem_t*> rows = Rows(screen);
    // Four values a row, sixteen in all: the row's own height position, the moved element's, the
    // reached mark's and the background's height. Heights go in as floats so that one vector can
    // be compared at once.
    auto snapshot = [&] {
        std::vector<float> values;
        for (Skarrow_TierEventItem_t* row : rows)
        {
            values.push_back(LocalY(SkarrowUI::TransformOf(row)));
            values.push_back(LocalY(row->movedElement));
            values.push_back(LocalY(VexelEngine_GameObject_get_transform_Wrapper(row->reachedMark, nullptr)));
            values.push_back(float(Skarrow_UIWidget_get_height(row->background, nullptr)));
        }
        return values;
    };
    // Taken while hidden, as is the snapshot it is compared with at the end.
    const std::vector<float> start = snapshot();
    for (int32_t i = 0; i < 10; ++i)
    {
        Skarrow_TierEventScreen_Show(screen, nullptr);
        // Row 3 lies below the enlarged row, so -55 shows that each round really lays the rows out
        // again and doesn't just leave them at rest.
        EXPECT_FLOAT_EQ(LocalY(SkarrowUI::TransformOf(rows[2])), -55.0f);
        Skarrow_TierEventScreen_Hide(screen, nullptr);
    }
    // Compared exactly, without a tolerance: putting the same values back gives the same floats,
    // and even a small drift should fail.
    EXPECT_EQ(snapshot(), start);
    // Hide also forgets the running row, so nothing points at it between two shows.
    EXPECT_EQ(screen->currentRow, nullptr);
    // The rows are made once.
    EXPECT_EQ(Rows(screen), rows);
}

// No tiers are set here: the fixture's reset leaves an event without a running tier and without
// progress, which is the state under test.
TEST_F(TierEventScreenTest, WithNothingRunningOrInProgressTheEventOverMessageShows)
{
    Skarrow_TierEventScreen_t* screen = NewScreen();
    Skarrow_TierEventScreen_Show(screen, nullptr);
    EXPECT_EQ(screen->currentRow, nullptr);
    EXPECT_TRUE(VexelEngine_GameObject_get_activeSelf_Wrapper(SkarrowUI::GameObjectOf(screen->endedLabelA), nullptr));
    EXPECT_EQ(TextOf(screen->endedLabelA), Localized(740));
    EXPECT_EQ(TextOf(screen->endedLabelB), Localized(741));
    // After a reset the event is in three-tier mode, so no fourth row is made.
    EXPECT_EQ(screen->row4, nullptr);
    // With no tier running, no row is enlarged.
    for (Skarrow_TierEventItem_t* row : {screen->row1, screen->row2, screen->row3})
        EXPECT_EQ(Skarrow_UIWidget_get_height(row->background, nullptr), 73);
}
TEST_F(TierEventScreenTest, APlacedTransformTakesTheWorldPointThenItsLocalOffsetTurnAndScale)
{
    GameObject* parent = Make("PlacementParent");
    // The parent is moved and scaled so that an offset added in world space would give another
    // result: (15, 5, 0.5) in the world is (2.5, 2.5, 0.25) here, not the (3, 2, 0.5) expected
    // below.
    SetLocalPosition(*parent->GetTransform(), Vector3f(10.0f, 0.0f, 0.0f));
    SetLocalScale(*parent->GetTransform(), Vector3f(2.0f, 2.0f, 2.0f));
    GameObject* model = Make("PlacedModel", parent);
    VexelEngine_Transform_t* transform = Managed<VexelEngine_Transform_t>(model->GetTransform());
    // The arguments are the world point, then the offset, the turn in degrees and the scale, these
    // three in the parent's space.
    Skarrow_TierEventScreen_PlaceTransform(transform, Vector3f(14.0f, 6.0f, 0.0f), Vector3f(1.0f, -1.0f, 0.5f),
                                           Vector3f(0.0f, 90.0f, 0.0f), Vector3f(3.0f, 3.0f, 3.0f), nullptr);
    const Vector3f local = VexelEngine_Transform_get_localPosition(transform, nullptr);
    // (14, 6, 0) is (2, 3, 0) in the parent's space; the offset is added there.
    EXPECT_NEAR(local.x, 3.0f, 1e-5f);
    EXPECT_NEAR(local.y, 2.0f, 1e-5f);
    EXPECT_NEAR(local.z, 0.5f, 1e-5f);
    // The scale is set as the local one: it reads 3 and is not divided by the parent's 2.
    const Vector3f scale = VexelEngine_Transform_get_localScale(transform, nullptr);
    EXPECT_FLOAT_EQ(scale.x, 3.0f);
    const Vector3f euler = VexelEngine_Transform_get_localEulerAngles(transform, nullptr);
    EXPECT_NEAR(euler.y, 90.0f, 1e-3f);
}

// The 3D previews: a UI manager with its two containers (layers 8 and 9), a reward catalogue of
// two kinds, the three badge prefabs and the backdrop, all inactive templates; a screen controller
// with the three cameras at places 5, 9 and 11 when asked for.
class TierEventPreviewTest : public TierEventScreenTest
{
protected:
    // Two different layers, so a model that took the layer of the wrong container fails the check.
    static constexpr int32_t kModelLayer = 8;
    static constexpr int32_t kBadgeLayer = 9;

    static VexelEngine_GameObject_t* M(GameObject* go) { return Managed<VexelEngine_GameObject_t>(go); }
    // The child "Part" is there for the layer check, which reads the first child of a made model
    // to see that the layer went down the hierarchy.
    static GameObject* Template(GameObject* parent, const char* name)
    {
        GameObject* go = Make(name, parent);
        Make("Part", go);
        go->SetActive(false);
        return go;
    }
    // Returns the managed camera, the form in which the controller's list and the camera calls
    // take it. The object has no parent, so the local position given is its world position.
    static VexelEngine_Camera_t* AddCamera(const char* name, const Vector3f& position)
    {
        // The null ends the list of component names.
        GameObject* made = CreateGameObject(name, "Transform", "Camera", nullptr);
        SetLocalPosition(*made->GetTransform(), position);
        // The object has two components, and the one that is not the transform is the camera; it
        // is found by that and not by its index.
        for (size_t i = 0; i < made->GetComponentCount(); ++i)
            if (!made->GetComponentAtIndex(i).Is<Transform>())
                return reinterpret_cast<VexelEngine_Camera_t*>(
                    Scripting::GetOrCreateManagedObject(&made->GetComponentAtIndex(i)));
        return nullptr;
    }
    // Builds the manager first, then the screen and its templates. The screen's previews are set
    // after NewScreen, so they are in place for a Show but not yet for the frame NewScreen runs.
    // Cameras are not part of it: a test that needs them also calls AddController.
    Skarrow_TierEventScreen_t* NewPreviewScreen()
    {
        GameObject* managerObject = Make("UIManager");
        m_Manager = AddScript<Skarrow_UIManager_t>(managerObject, GameClass("UIManager"));
        GameObject* models = Make("Models", managerObject);
        GameObject* badges = Make("Badges", managerObject);
        // Models are expected to take over the layer of the container they are put in, so the
        // layers are set here and not on the templates.
        models->SetLayer(kModelLayer);
        badges->SetLayer(kBadgeLayer);
        m_Manager->modelContainer = M(models);
        m_Manager->badgeContainer = M(badges);
        Skarrow_TierEventScreen_t* screen = NewScreen();
        GameObject* templates = Make("PreviewTemplates");
        auto* catalogue = AddScript<Skarrow_RewardPrefabCatalogue_t>(Make("Catalogue"), GameClass("RewardPrefabCatalogue"));
        // The element class is read from a managed game object that is at hand; which object it is
        // doesn't matter.
        catalogue->prefabs = qorv::codegen::NewArray(reinterpret_cast<QorvObject*>(M(templates))->klass, 2);
        // The index in the catalogue is the reward's kind: 0 gives "Coins", 1 gives "Board".
        qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(catalogue->prefabs, 0) = M(Template(templates, "Coins"));
        qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(catalogue->prefabs, 1) = M(Template(templates, "Board"));
        screen->rewardCatalogue = catalogue;
        screen->badgePrefab1 = M(Template(templates, "Badge1"));
        screen->badgePrefab2 = M(Template(templates, "Badge2"));
        // Tiers 3 and 4 share one badge prefab, while 1 and 2 have their own.
        screen->badgePrefab34 = M(Template(templates, "Badge34"));
        screen->backdropPrefab = M(Template(templates, "Backdrop"));
        // The anchor is a child of the screen's object, so it moves with the screen while the
        // backdrop itself hangs under the manager's container.
        screen->backdropAnchor = reinterpret_cast<Skarrow_UIWidget_t*>(
            Child<Skarrow_UITexture_t>(GameObjectOf(reinterpret_cast<QorvObject*>(screen)), "BackdropAnchor", "UITexture"));
        return screen;
    }
    // Tier 1 ended with its goal reached, tier 2 running and flagged with its goal open, tier 3
    // upcoming and flagged, tier 4 upcoming.
    static void PreviewTiers()
    {
        // Builds on FourTiers and sets just what picks the previews, so the states and ends are
        // the same as in the layout tests.
        FourTiers();
        // The flag makes a row show its badge as long as there is no reached goal to show a reward
        // for.
        Skarrow_TierEvent_GetTier(2, nullptr)->flagged = true;
        Skarrow_TierEvent_GetTier(3, nullptr)->flagged = true;
        // Kind 1 is the second catalogue entry, so a lookup that took the first one regardless
        // would fail the check of the model's name.
        Skarrow_TierEvent_GetTier(1, nullptr)->reward->kind = 1;
    }
    // Fills the camera members that Expected reads, so it has to run before Expected is called.
    void AddController()
    {
        auto* controller = AddScript<Skarrow_ScreenController_t>(Make("Controller"), GameClass("ScreenController"));
        // The three cameras stand well apart, so the same anchor gives a clearly different world
        // point through each of them.
        m_UICamera = AddCamera("UICamera", Vector3f(0.0f, 0.0f, -10.0f));
        m_ModelCamera = AddCamera("ModelCamera", Vector3f(50.0f, 0.0f, -10.0f));
        m_BadgeCamera = AddCamera("BadgeCamera", Vector3f(-50.0f, 20.0f, -10.0f));
        // Twelve places make 11, the badge camera's, the last valid index; a test shortens the
        // list to cut off just that one.
        controller->cameras = qorv::codegen::NewArray(reinterpret_cast<QorvObject*>(m_UICamera)->klass, 12);
        qorv::codegen::ArrayElement<VexelEngine_Camera_t*>(controller->cameras, 5) = m_ModelCamera;
        qorv::codegen::ArrayElement<VexelEngine_Camera_t*>(controller->cameras, 9) = m_UICamera;
        qorv::codegen::ArrayElement<VexelEngine_Camera_t*>(controller->cameras, 11) = m_BadgeCamera;
    }
    // Where the routine puts a model over the anchor before its placement's offset.
    Vector3f Expected(VexelEngine_Transform_t* anchor, VexelEngine_Camera_t* camera) const
    {
        // The anchor is seen by the UI camera but the model by another. The point goes to the
        // screen through the first and back into the world through the second, so that both appear
        // at the same spot of the screen.
        Vector3f screenPoint = VexelEngine_Camera_WorldToScreenPoint(
            m_UICamera, VexelEngine_Transform_get_position(anchor, nullptr), nullptr);
        // The z of a screen point is its distance from the camera. The one measured from the UI
        // camera means nothing to the other, so a fixed distance of 3 takes its place.
        screenPoint.z = 3.0f;
        return VexelEngine_Camera_ScreenToWorldPoint(camera, screenPoint, nullptr);
    }
    // A missing object counts as not active, so a row without a model and a row with a hidden one
    // pass the same check. Where the difference matters, the tests also compare with null.
    static bool ActiveSelf(VexelEngine_GameObject_t* go)
    {
        return go != nullptr && VexelEngine_GameObject_get_activeSelf_Wrapper(go, nullptr);
    }
    // Counts the direct children of a container; a model made a second time would raise the
    // number.
    static int32_t ChildCount(VexelEngine_GameObject_t* go)
    {
        return VexelEngine_Transform_get_childCount_Wrapper(VexelEngine_GameObject_get_transform_Wrapper(go, nullptr),
                                                            nullptr);
    }
    // The hierarchy belongs to the transforms, so the way goes from the object to its transform,
    // up one step and back to an object.
    static VexelEngine_GameObject_t* ParentOf(VexelEngine_GameObject_t* go)
    {
        VexelEngine_Transform_t* parent =
            VexelEngine_Transform_get_parent(VexelEngine_GameObject_get_transform_Wrapper(go, nullptr), nullptr);
        return SkarrowUI::GameObjectOf(parent);
    }

    // Null until NewPreviewScreen sets it; the three cameras below are null until AddController
    // does.
    Skarrow_UIManager_t* m_Manager = nullptr;
    VexelEngine_Camera_t* m_UICamera = nullptr;
    VexelEngine_Camera_t* m_ModelCamera = nullptr;
    VexelEngine_Camera_t* m_BadgeCamera = nullptr;
};

TEST_F(TierEventPreviewTest, RowsShowTheirRewardOrBadgeModelMadeOnceUnderTheManagersContainers)
{
    // The tiers are set before the Show, which picks each row's model from them.
    PreviewTiers();
    Skarrow_TierEventScreen_t* screen = NewPreviewScreen();
    AddController();
    Skarrow_TierEventScreen_Show(screen, nullptr);
    std::vector<Skarrow_TierEventItem_t*> rows = Rows(screen);
    // Tier 1 ended with its goal reached: its reward, of kind 1.
    ASSERT_NE(rows[0]->rewardModel, nullptr);
    // A row shows one of its two models at most: the reward once the goal is reached, otherwise
    // the badge if the tier is flagged.
    EXPECT_TRUE(ActiveSelf(rows[0]->rewardModel));
    EXPECT_FALSE(ActiveSelf(rows[0]->badgeModel));
    EXPECT_EQ(ParentOf(rows[0]->rewardModel), m_Manager->modelContainer);
    // rfind from position 0 matches at the very start and nowhere else. The name has to begin with
    // the template's, and anything added after it for a copy is left open.
    EXPECT_EQ(Utf8(VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(rows[0]->rewardModel), nullptr))
                  .rfind("Board", 0),
              0u);
    EXPECT_EQ(VexelEngine_GameObject_get_layer_Wrapper(rows[0]->rewardModel, nullptr), kModelLayer);
    // Tier 2 runs flagged with its goal open, tier 3 is upcoming and flagged: their badges.
    for (int32_t i : {1, 2})
    {
        // An assert, since the checks below reach into the model.
        ASSERT_NE(rows[i]->badgeModel, nullptr) << i;
        EXPECT_TRUE(ActiveSelf(rows[i]->badgeModel)) << i;
        EXPECT_FALSE(ActiveSelf(rows[i]->rewardModel)) << i;
        EXPECT_EQ(ParentOf(rows[i]->badgeModel), m_Manager->badgeContainer) << i;
        EXPECT_EQ(VexelEngine_GameObject_get_layer_Wrapper(rows[i]->badgeModel, nullptr), kBadgeLayer) << i;
        // The layer reaches the model's children.
        VexelEngine_Transform_t* part = VexelEngine_Transform_GetChild_Wrapper(
            VexelEngine_GameObject_get_transform_Wrapper(rows[i]->badgeModel, nullptr), 0, nullptr);
        EXPECT_EQ(VexelEngine_GameObject_get_layer_Wrapper(SkarrowUI::GameObjectOf(part), nullptr), kBadgeLayer) << i;
    }
    // Row 2 takes the badge of its own and row 3 the shared one, so the tier's number and not the
    // order of making decides.
    EXPECT_EQ(Utf8(VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(rows[1]->badgeModel), nullptr))
                  .rfind("Badge2", 0),
              0u);
    EXPECT_EQ(Utf8(VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(rows[2]->badgeModel), nullptr))
                  .rfind("Badge34", 0),
              0u);
    // Tier 4 is upcoming without a flag: no model.
    EXPECT_EQ(rows[3]->rewardModel, nullptr);
    EXPECT_EQ(rows[3]->badgeModel, nullptr);
    ASSERT_NE(screen->backdrop, nullptr);
    EXPECT_TRUE(ActiveSelf(screen->backdrop));
    EXPECT_EQ(ParentOf(screen->backdrop), m_Manager->modelContainer);

    // Counted after the first show, when all models this state of the event needs have been made.
    const int32_t models = ChildCount(m_Manager->modelContainer);
    const int32_t badges = ChildCount(m_Manager->badgeContainer);
    // Three rounds of hiding and showing. Hide has to switch off every model itself: they hang
    // under the manager's containers and not under the screen.
    for (int32_t i = 0; i < 3; ++i)
    {
        Skarrow_TierEventScreen_Hide(screen, nullptr);
        EXPECT_FALSE(ActiveSelf(screen->backdrop));
        for (Skarrow_TierEventItem_t* row : rows)
        {
            EXPECT_FALSE(ActiveSelf(row->rewardModel));
            EXPECT_FALSE(ActiveSelf(row->badgeModel));
        }
        Skarrow_TierEventScreen_Show(screen, nullptr);
    }
    // Shown again, the same models come back; none is made twice.
    EXPECT_EQ(ChildCount(m_Manager->modelContainer), models);
    EXPECT_EQ(ChildCount(m_Manager->badgeContainer), badges);
    EXPECT_TRUE(ActiveSelf(rows[0]->rewardModel));
    EXPECT_TRUE(ActiveSelf(rows[1]->badgeModel));
    EXPECT_TRUE(ActiveSelf(screen->backdrop));
    // Also holds the rounds above to leave no error behind, such as one for a missing prefab or
    // container.
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

TEST_F(TierEventPreviewTest, AtTheEndOfTheFrameEachModelSitsOverItsAnchorThroughItsCamera)
{
    PreviewTiers();
    Skarrow_TierEventReward_t* reward = Skarrow_TierEvent_GetTier(1, nullptr)->reward;
    // The placement is set before the models are made. The reward gets an offset, a turn and a
    // scale of its own, the badges just a scale and the backdrop just an offset, so mixing them up
    // shows.
    reward->placement->offset = Vector3f(1.0f, 2.0f, 0.0f);
    reward->placement->eulerAngles = Vector3f(0.0f, 90.0f, 0.0f);
    reward->placement->scale = Vector3f(2.0f, 2.0f, 2.0f);
    Skarrow_TierEvent_get_BadgePlacement(nullptr)->scale = Vector3f(0.5f, 0.5f, 0.5f);
    Skarrow_TierEvent_get_BackdropPlacement(nullptr)->offset = Vector3f(0.0f, 0.0f, 4.0f);
    Skarrow_TierEventScreen_t* screen = NewPreviewScreen();
    AddController();
    // This first round is there to make the rows, so that row 2 can lose its anchor before the
    // Show that counts.
    Skarrow_TierEventScreen_Show(screen, nullptr);
    Skarrow_TierEventScreen_Hide(screen, nullptr);
    std::vector<Skarrow_TierEventItem_t*> rows = Rows(screen);
    // Row 2 has no preview anchor: its background takes the place.
    rows[1]->previewAnchor = nullptr;
    Skarrow_TierEventScreen_Show(screen, nullptr);
    Skarrow_UIWidget_t* anchor = rows[0]->previewAnchor;
    ASSERT_NE(anchor, nullptr);
    // Remembered to show later that placing a model over the background leaves the background
    // where it was.
    const Vector3f before = VexelEngine_Transform_get_position(SkarrowUI::TransformOf(rows[1]->background), nullptr);
    // The models are placed by the calls run at the end of a frame, not by Show itself. Without
    // both of these lines they would still be where they were made.
    RunFrames(1);
    RunEndOfFrameCalls(false);

    // Compares each axis within 0.001, enough for the rounding of the way through two cameras.
    auto near = [](const Vector3f& a, const Vector3f& b) {
        return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f && std::fabs(a.z - b.z) < 1e-3f;
    };
    VexelEngine_Transform_t* reward1 = VexelEngine_GameObject_get_transform_Wrapper(rows[0]->rewardModel, nullptr);
    Vector3f expected = Expected(SkarrowUI::TransformOf(anchor), m_ModelCamera);
    // The offset is added directly to the world point. This holds because the test neither moves
    // nor scales the models' container; under a scaled parent the offset would be scaled too.
    expected.x += 1.0f;
    expected.y += 2.0f;
    EXPECT_TRUE(near(VexelEngine_Transform_get_position(reward1, nullptr), expected));
    EXPECT_FLOAT_EQ(VexelEngine_Transform_get_localScale(reward1, nullptr).x, 2.0f);
    EXPECT_NEAR(VexelEngine_Transform_get_localEulerAngles(reward1, nullptr).y, 90.0f, 1e-3f);
    // A badge goes through the badge camera, over the row's background.
    VexelEngine_Transform_t* badge2 = VexelEngine_GameObject_get_transform_Wrapper(rows[1]->badgeModel, nullptr);
    EXPECT_TRUE(near(VexelEngine_Transform_get_position(badge2, nullptr),
                     Expected(SkarrowUI::TransformOf(rows[1]->background), m_BadgeCamera)));
    // Guards the check above: the two cameras give different points here, so the badge could not
    // have passed by going through the model camera.
    EXPECT_FALSE(near(Expected(SkarrowUI::TransformOf(rows[1]->background), m_BadgeCamera),
                      Expected(SkarrowUI::TransformOf(rows[1]->background), m_ModelCamera)));
    EXPECT_FLOAT_EQ(VexelEngine_Transform_get_localScale(badge2, nullptr).x, 0.5f);
    EXPECT_TRUE(near(VexelEngine_Transform_get_position(SkarrowUI::TransformOf(rows[1]->background), nullptr), before));
    // The same kind of guard for the reward: its anchor and the background give different points,
    // so using the wrong one would be noticed.
    EXPECT_FALSE(near(Expected(SkarrowUI::TransformOf(anchor), m_ModelCamera),
                      Expected(SkarrowUI::TransformOf(rows[0]->background), m_ModelCamera)));
    VexelEngine_Transform_t* backdrop = VexelEngine_GameObject_get_transform_Wrapper(screen->backdrop, nullptr);
    expected = Expected(SkarrowUI::TransformOf(screen->backdropAnchor), m_ModelCamera);
    // Just the backdrop's own offset is added, 4 in depth, which keeps it apart from the rewards
    // seen by the same camera.
    expected.z += 4.0f;
    EXPECT_TRUE(near(VexelEngine_Transform_get_position(backdrop, nullptr), expected));
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

TEST_F(TierEventPreviewTest, WithoutTheCamerasOrTheManagerNothingIsPlacedAndAnErrorIsLogged)
{
    PreviewTiers();
    Skarrow_TierEventScreen_t* screen = NewPreviewScreen();
    // A controller whose camera list ends before the badge camera.
    AddController();
    // AddController doesn't hand out the controller, so it is fetched through its instance to swap
    // the camera list.
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    ASSERT_NE(controller, nullptr);
    // Ten places allow the indexes 0 to 9: the cameras at 5 and 9 are still there, while 11 lies
    // past the end.
    QorvArray* shortList = qorv::codegen::NewArray(reinterpret_cast<QorvObject*>(m_UICamera)->klass, 10);
    qorv::codegen::ArrayElement<VexelEngine_Camera_t*>(shortList, 5) = m_ModelCamera;
    qorv::codegen::ArrayElement<VexelEngine_Camera_t*>(shortList, 9) = m_UICamera;
    controller->cameras = shortList;
    Skarrow_TierEventScreen_Show(screen, nullptr);
    std::vector<Skarrow_TierEventItem_t*> rows = Rows(screen);
    // The badge model is made by Show all the same; what fails without its camera is the placing.
    VexelEngine_Transform_t* badge2 = VexelEngine_GameObject_get_transform_Wrapper(rows[1]->badgeModel, nullptr);
    // The place it was made at, to show that the failed placing leaves it untouched.
    const Vector3f made = VexelEngine_Transform_get_localPosition(badge2, nullptr);
    // Cleared here, so the message looked for below comes from the frame and its end and not from
    // the setup.
    m_Log.Clear();
    RunFrames(1);
    RunEndOfFrameCalls(false);
    EXPECT_TRUE(m_Log.Contains("lacks a camera"));
    const Vector3f after = VexelEngine_Transform_get_localPosition(badge2, nullptr);
    EXPECT_FLOAT_EQ(after.x, made.x);
    EXPECT_FLOAT_EQ(after.y, made.y);
    // The reward models still went through the cameras that are there.
    EXPECT_NE(VexelEngine_Transform_get_position(VexelEngine_GameObject_get_transform_Wrapper(rows[0]->rewardModel, nullptr),
                                                 nullptr)
                  .x,
              0.0f);

    // Without a UI manager the rows make no models, and say why.
    Skarrow_TierEventScreen_Hide(screen, nullptr);
    // A second screen has rows of its own that have no models yet. The first one's rows already
    // hold theirs and would prove nothing.
    Skarrow_TierEventScreen_t* bare = NewScreen();
    // The catalogue and the badges that the flagged tiers 2 and 3 call for are handed over, so the
    // missing manager is what keeps the models from being made.
    bare->rewardCatalogue = screen->rewardCatalogue;
    bare->badgePrefab2 = screen->badgePrefab2;
    bare->badgePrefab34 = screen->badgePrefab34;
    // Destroyed at once and not at the end of the frame, so the Show below already finds no
    // manager. Both containers hang under it and go with it; m_Manager must not be used after
    // this.
    VexelEngine_Object_DestroyImmediate_VexelEngine_Object(
        reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(m_Manager)), nullptr);
    m_Log.Clear();
    Skarrow_TierEventScreen_Show(bare, nullptr);
    EXPECT_TRUE(m_Log.Contains("no UI manager"));
    for (Skarrow_TierEventItem_t* row : Rows(bare))
    {
        EXPECT_EQ(row->rewardModel, nullptr);
        EXPECT_EQ(row->badgeModel, nullptr);
    }
}

// Tests the two lookups directly, without a Show, so numbers and kinds that no tier has can be
// tried too.
TEST_F(TierEventPreviewTest, BadgesByTierNumberAndRewardPrefabsByKind)
{
    Skarrow_TierEventScreen_t* screen = NewPreviewScreen();
    struct Case
    {
        int32_t number;
        VexelEngine_GameObject_t* badge;
        bool error;
    };
    // A number outside 1 to 4 still gives a prefab, the one of tier 2, but logs an error; 0 and 5
    // are the values right next to the valid range.
    for (const Case& c : {Case{1, screen->badgePrefab1, false}, Case{2, screen->badgePrefab2, false},
                          Case{3, screen->badgePrefab34, false}, Case{4, screen->badgePrefab34, false},
                          Case{0, screen->badgePrefab2, true}, Case{5, screen->badgePrefab2, true}})
    {
        // Cleared for each case, so the count belongs to this case alone.
        m_Log.Clear();
        EXPECT_EQ(Skarrow_TierEventScreen_BadgePrefabFor(screen, c.number, nullptr), c.badge) << c.number;
        EXPECT_EQ(m_Log.Count(kLogTypeError), c.error ? 1u : 0u) << c.number;
    }
    Skarrow_RewardPrefabCatalogue_t* catalogue = screen->rewardCatalogue;
    // New is followed by the constructor called by hand, as for an object made outside managed
    // code.
    auto* reward = qorv::codegen::New<Skarrow_TierEventReward_t>(GameClass("TierEventReward"));
    Skarrow_TierEventReward_ctor(reward, nullptr);
    // The catalogue has two entries, so 2 is the first kind past its end and -1 the first below
    // it; both have to give null and name the kind in the log.
    for (int32_t kind : {0, 1, 2, -1})
    {
        reward->kind = kind;
        m_Log.Clear();
        VexelEngine_GameObject_t* prefab = Skarrow_RewardPrefabCatalogue_GetPrefab(catalogue, reward, nullptr);
        if (kind == 0 || kind == 1)
            EXPECT_EQ(prefab, qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(catalogue->prefabs, kind));
        else
        {
            EXPECT_EQ(prefab, nullptr) << kind;
            EXPECT_TRUE(m_Log.Contains("no preview prefab for reward kind " + std::to_string(kind))) << kind;
        }
    }
    m_Log.Clear();
    // No reward at all is an accepted input: null comes back and nothing is logged, unlike for a
    // kind without a prefab.
    EXPECT_EQ(Skarrow_RewardPrefabCatalogue_GetPrefab(catalogue, nullptr, nullptr), nullptr);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

TEST_F(TierEventScreenTest, TheRunningAndTheCompactRowsTakeTheirPaletteAndGradientColours)
{
    FourTiers();
    Skarrow_TierEventScreen_t* screen = NewScreen();
    Skarrow_TierEventScreen_Show(screen, nullptr);
    // The palette holds bytes and the widgets give floats, so each channel is divided by 255: 51
    // becomes 0.2.
    auto colour = [](int32_t index) {
        const ColorRGBA32 c = Skarrow_ColorPalette_Get(index, nullptr);
        return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    };
    // The tolerance of 0.0001 is well below one byte step, 1 / 255 or about 0.0039, so two
    // neighbouring palette values still count as different.
    auto same = [](const ColorRGBAf& a, const ColorRGBAf& b) {
        return std::fabs(a.r - b.r) < 1e-4f && std::fabs(a.g - b.g) < 1e-4f && std::fabs(a.b - b.b) < 1e-4f &&
               std::fabs(a.a - b.a) < 1e-4f;
    };
    std::vector<Skarrow_TierEventItem_t*> rows = Rows(screen);
    // The row keeps the gradient's game object, so the label is looked up on it, the same way
    // SetGradient needs a label there.
    auto labelOf = [](VexelEngine_GameObject_t* go) {
        return SkarrowUI::ComponentOf<Skarrow_UILabel_t>(VexelEngine_GameObject_get_transform_Wrapper(go, nullptr),
                                                          GameClass("UILabel"));
    };
    for (int32_t i = 0; i < 4; ++i)
    {
        // Tier 2 runs, at index 1. It takes one set of palette entries and the three compact rows
        // share the other.
        const bool running = i == 1;
        EXPECT_TRUE(same(Skarrow_UIWidget_get_color(rows[i]->background, nullptr), colour(running ? 34 : 26))) << i;
        Skarrow_UILabel_t* gradient = labelOf(rows[i]->gradientA);
        ASSERT_NE(gradient, nullptr);
        EXPECT_TRUE(Skarrow_UILabel_get_applyGradient(gradient, nullptr)) << i;
        EXPECT_TRUE(same(Skarrow_UILabel_get_gradientTop(gradient, nullptr), colour(running ? 1 : 31))) << i;
        EXPECT_TRUE(same(Skarrow_UILabel_get_gradientBottom(gradient, nullptr), colour(running ? 17 : 30))) << i;
        // The second label has a gradient of its own, so a row that coloured both from the same
        // entries would fail here.
        EXPECT_TRUE(same(Skarrow_UILabel_get_gradientTop(labelOf(rows[i]->gradientB), nullptr),
                         colour(running ? 43 : 25)))
            << i;
    }
    EXPECT_TRUE(same(Skarrow_UIWidget_get_color(reinterpret_cast<Skarrow_UIWidget_t*>(screen->headerLabel), nullptr),
                     colour(18)));
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);

    // An object without a label can't take a gradient, and this is logged as an error. No object
    // at all, tried next, is passed over silently.
    GameObject* bare = Make("NoLabel");
    m_Log.Clear();
    Skarrow_TierEventItem_SetGradient(Managed<VexelEngine_GameObject_t>(bare), Skarrow_ColorPalette_Get(1, nullptr),
                                      Skarrow_ColorPalette_Get(2, nullptr), nullptr);
    EXPECT_TRUE(m_Log.Contains("no label to take the gradient"));
    m_Log.Clear();
    Skarrow_TierEventItem_SetGradient(nullptr, Skarrow_ColorPalette_Get(1, nullptr), Skarrow_ColorPalette_Get(2, nullptr),
                                      nullptr);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// The game's own tiers: each line gives a tier (its end that many hours after now), the running tier
// and the mode follow the lines; the sample behaviour fills them only while no tier runs and none has
// progress.
TEST_F(TierEventScreenTest, PlainTiersFillTheEventAndTheSampleLeavesARunningOneAlone)
{
    // Fill counts the ends from its own clock read, so readings on both sides of it bound what
    // each end may be.
    const int64_t before = Skarrow_Clock_get_Now(nullptr).ticks;
    // Eight numbers stand before the first bar: goal, progress, title, state, flag, hours, amount
    // and kind; the reward text and the ended text follow. The second tier reads as 1200 of 2000,
    // title 12, state 1 (running), not flagged, ending in 60 hours, 3 of kind 1. The empty line
    // between is skipped, the spaces around a text are dropped, and the last line needs no line
    // break.
    ASSERT_TRUE(Skarrow_TierEvent_Fill(qorv::codegen::NewString("500 500 11 2 0 -12 500 0 | Coins | Coins won\n"
                                                                "\n2000 1200 12 1 0 60 3 1 |  Keys | Keys won\n"
                                                                "5000 0 13 0 1 132 1 1 | Box | Box won"),
                                       2, nullptr));
    const int64_t after = Skarrow_Clock_get_Now(nullptr).ticks;
    // The running tier is the number passed beside the text; it is not worked out from the states
    // in the lines.
    EXPECT_EQ(Skarrow_TierEvent_get_CurrentTier(nullptr), 2);
    // Three lines give three-tier mode; the mode follows from the number of tiers.
    EXPECT_FALSE(Skarrow_TierEvent_get_FourTiers(nullptr));
    const struct
    {
        int32_t goal, progress, title;
        Skarrow_TierEventState_t state;
        bool flagged;
        int64_t hours;
        int32_t amount, kind;
        const char* reward;
        const char* ended;
    } expected[] = {{500, 500, 11, Skarrow_TierEventState_Ended, false, -12, 500, 0, "Coins", "Coins won"},
                    {2000, 1200, 12, Skarrow_TierEventState_Running, false, 60, 3, 1, "Keys", "Keys won"},
                    {5000, 0, 13, Skarrow_TierEventState_Upcoming, true, 132, 1, 1, "Box", "Box won"}};
    for (int32_t number = 1; number <= 3; ++number)
    {
        Skarrow_TierEventTier_t* tier = Skarrow_TierEvent_GetTier(number, nullptr);
        const auto& want = expected[number - 1];
        ASSERT_NE(tier, nullptr);
        EXPECT_EQ(tier->goal, want.goal) << number;
        EXPECT_EQ(tier->progress, want.progress) << number;
        EXPECT_EQ(tier->titleTextId, want.title) << number;
        EXPECT_EQ(tier->state, want.state) << number;
        EXPECT_EQ(tier->flagged, want.flagged) << number;
        // The end lies between the two readings, each moved by the tier's hours. A negative count
        // is allowed: -12 puts the end of tier 1 twelve hours in the past.
        EXPECT_GE(tier->end.ticks, before + want.hours * 3600 * kSecond) << number;
        EXPECT_LE(tier->end.ticks, after + want.hours * 3600 * kSecond) << number;
        EXPECT_EQ(tier->rewardAmount, want.amount) << number;
        EXPECT_EQ(tier->reward->kind, want.kind) << number;
        EXPECT_EQ(Utf8(tier->rewardText), want.reward) << number;
        EXPECT_EQ(Utf8(tier->rewardEndedText), want.ended) << number;
    }
    EXPECT_TRUE(Skarrow_TierEvent_get_HasProgressToShow(nullptr));

    // Four lines: four-tier mode.
    ASSERT_TRUE(Skarrow_TierEvent_Fill(qorv::codegen::NewString("1 0 1 0 0 1 1 0 | A | B\n1 0 1 0 0 1 1 0 | A | B\n"
                                                                "1 0 1 0 0 1 1 0 | A | B\n1 0 1 0 0 1 1 0 | A | B\n"),
                                       0, nullptr));
    EXPECT_TRUE(Skarrow_TierEvent_get_FourTiers(nullptr));
    // 0 is accepted and stands for no running tier.
    EXPECT_EQ(Skarrow_TierEvent_get_CurrentTier(nullptr), 0);

    // A running tier is left alone by the sample; with none, the sample fills its own.
    GameObject* host = Make("Sample");
    auto* sample = AddScript<Skarrow_TierEventSample_t>(host, GameClass("TierEventSample"));
    // The sample's goals are 9 and those filled just before are 1, so the goal of tier 1 tells
    // whose tiers are in the event.
    sample->tiers = qorv::codegen::NewString("9 0 1 0 0 1 1 0 | A | B\n9 0 1 0 0 1 1 0 | A | B\n9 0 1 0 0 1 1 0 | A | B\n");
    sample->currentTier = 3;
    // One running tier is enough to keep the sample out, even with no progress anywhere.
    Skarrow_TierEvent_set_CurrentTier(1, nullptr);
    // Awake is called directly, after the sample's text and tier are set, so the moment it acts is
    // known.
    Skarrow_TierEventSample_Awake(sample, nullptr);
    EXPECT_EQ(Skarrow_TierEvent_GetTier(1, nullptr)->goal, 1);
    // The reset takes away the running tier, which leaves the event in the state the sample may
    // fill.
    Skarrow_TierEvent_Reset(nullptr);
    Skarrow_TierEventSample_Awake(sample, nullptr);
    EXPECT_EQ(Skarrow_TierEvent_GetTier(1, nullptr)->goal, 9);
    // The sample passes its own current tier on together with its lines.
    EXPECT_EQ(Skarrow_TierEvent_get_CurrentTier(nullptr), 3);
}

// Text that does not give three or four readable tiers is refused with a logged error, the event
// as it was.
TEST_F(TierEventScreenTest, TiersThatDoNotReadAreRefusedAndLeaveTheEventAsItWas)
{
    // A valid line, so whatever makes a case below fail is the one thing changed in it.
    const char* line = "100 0 1 0 0 5 1 0 | Coins | Coins won\n";
    // Three valid lines are a valid text by themselves. A bad fourth line after them therefore
    // shows that the text is taken whole or not at all.
    const std::string three = std::string(line) + line + line;
    // The cases in turn: too few and too many tiers, a running tier past the last and below 0,
    // then a bad fourth line: a bar missing, state 3, flag 2, a letter for a number, a ninth
    // number, a negative goal and a blank reward text.
    const struct
    {
        std::string text;
        int32_t current;
    } cases[] = {{std::string(line) + line, 0},
                 {three + line + line, 0},
                 {three, 4},
                 {three, -1},
                 {three + "100 0 1 0 0 5 1 0 Coins | Coins won\n", 0},
                 {three + "100 0 1 3 0 5 1 0 | Coins | Coins won\n", 0},
                 {three + "100 0 1 0 2 5 1 0 | Coins | Coins won\n", 0},
                 {three + "100 x 1 0 0 5 1 0 | Coins | Coins won\n", 0},
                 {three + "100 0 1 0 0 5 1 0 7 | Coins | Coins won\n", 0},
                 {three + "-5 0 1 0 0 5 1 0 | Coins | Coins won\n", 0},
                 {three + "100 0 1 0 0 5 1 0 |  | Coins won\n", 0},
                 {"", 0}};
    for (const auto& each : cases)
    {
        Skarrow_TierEvent_Reset(nullptr);
        // 77 differs from the 100 in the lines, and tier 1 is set as running. If Fill wrote
        // anything before it refused, one of the two would have changed.
        Skarrow_TierEvent_GetTier(1, nullptr)->goal = 77;
        Skarrow_TierEvent_set_CurrentTier(1, nullptr);
        // Cleared for each case, so an error left by the case before can't stand in for this
        // one's.
        m_Log.Clear();
        EXPECT_FALSE(Skarrow_TierEvent_Fill(qorv::codegen::NewString(each.text.c_str()), each.current, nullptr))
            << each.text;
        EXPECT_TRUE(m_Log.Contains("TierEvent.Fill")) << each.text;
        EXPECT_EQ(Skarrow_TierEvent_GetTier(1, nullptr)->goal, 77) << each.text;
        EXPECT_EQ(Skarrow_TierEvent_get_CurrentTier(nullptr), 1) << each.text;
    }
    // The errors logged above are expected, so none is left in the log when the test ends.
    m_Log.Clear();
}
} // namespace TierEventScreenTesting
