// The tier event screen (Managed/Skarrow/Screens/TierEventScreen.decl) over a code-built row prefab
// and the tiered event's stand-in: the row layout, the countdown texts and the progress bar, and
// rows that come back to where they started after any number of shows and hides.
#include <gtest/gtest.h>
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
#include "Skarrow/Clock.h"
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
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/DateTime.h"
#include "mscorlib/TimeSpan.h"

namespace TierEventScreenTesting
{
constexpr int64_t kSecond = 10000000;

class TierEventScreenTest : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        Skarrow_TierEvent_Reset(nullptr);
    }
    void TearDown() override
    {
        Skarrow_TierEvent_Reset(nullptr);
        SkarrowUIScreenTest::TearDown();
    }
    static std::string Utf8(QorvString* text)
    {
        std::string out;
        if (text != nullptr)
            for (char16_t c : qorv::codegen::StringView(text))
                out += char(c);
        return out;
    }
    static std::string Localized(int32_t id) { return Utf8(Skarrow_Strings_Get(id, nullptr)); }
    static std::string TextOf(Skarrow_UILabel_t* label) { return Utf8(Skarrow_UILabel_get_text(label, nullptr)); }
    template <class T> static T* Child(GameObject* parent, const char* name, const char* klass)
    {
        return AddScript<T>(Make(name, parent), GameClass(klass));
    }
    // A row: background, title, reward, progress and time labels, a progress bar, the element moved
    // while running and the three marks.
    static Skarrow_TierEventItem_t* NewRow(GameObject* parent, const char* name)
    {
        GameObject* go = Make(name, parent);
        auto* row = AddScript<Skarrow_TierEventItem_t>(go, GameClass("TierEventItem"));
        row->background = reinterpret_cast<Skarrow_UIWidget_t*>(Child<Skarrow_UITexture_t>(go, "Background", "UITexture"));
        Skarrow_UIWidget_set_height(row->background, 73, nullptr);
        row->titleLabel = Child<Skarrow_UILabel_t>(go, "Title", "UILabel");
        row->rewardLabel = Child<Skarrow_UILabel_t>(go, "Reward", "UILabel");
        row->progressLabel = Child<Skarrow_UILabel_t>(go, "Progress", "UILabel");
        row->timeLabel = Child<Skarrow_UILabel_t>(go, "Time", "UILabel");
        row->timeCaptionLabel = Child<Skarrow_UILabel_t>(go, "Caption", "UILabel");
        row->progressBar = Child<Skarrow_UIProgressBar_t>(go, "Bar", "UIProgressBar");
        row->movedElement = Managed<VexelEngine_Transform_t>(Make("Moved", go)->GetTransform());
        row->reachedMark = Managed<VexelEngine_GameObject_t>(Make("Reached", go));
        row->missedMark = Managed<VexelEngine_GameObject_t>(Make("Missed", go));
        row->lockMark = Managed<VexelEngine_GameObject_t>(Make("Lock", go));
        return row;
    }
    static float LocalY(VexelEngine_Transform_t* transform)
    {
        return VexelEngine_Transform_get_localPosition(transform, nullptr).y;
    }
    // Four tiers ending an hour apart from now on, tier 2 running at 40 percent with 2 h 3 min 4 s
    // left.
    static void FourTiers()
    {
        Skarrow_TierEvent_set_FourTiers(true, nullptr);
        Skarrow_TierEvent_set_CurrentTier(2, nullptr);
        const int64_t now = Skarrow_Clock_get_Now(nullptr).ticks;
        for (int32_t number = 1; number <= 4; ++number)
        {
            Skarrow_TierEventTier_t* tier = Skarrow_TierEvent_GetTier(number, nullptr);
            tier->goal = 50;
            tier->titleTextId = 721;
            tier->state = number == 1 ? Skarrow_TierEventState_Ended
                                      : (number == 2 ? Skarrow_TierEventState_Running : Skarrow_TierEventState_Upcoming);
            tier->progress = number == 1 ? 50 : (number == 2 ? 20 : 0);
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
        GameObject* templates = Make("Templates", root);
        Skarrow_TierEventItem_t* prefab = NewRow(templates, "RowPrefab");
        screen->rowPrefab = SkarrowUI::GameObjectOf(prefab);
        screen->headerLabel = Child<Skarrow_UILabel_t>(go, "Header", "UILabel");
        screen->endedLabelA = Child<Skarrow_UILabel_t>(go, "EndedA", "UILabel");
        screen->endedLabelB = Child<Skarrow_UILabel_t>(go, "EndedB", "UILabel");
        VexelEngine_GameObject_SetActive_Wrapper(screen->rowPrefab, false, nullptr);
        RunFrames(1);
        return screen;
    }
    static std::vector<Skarrow_TierEventItem_t*> Rows(Skarrow_TierEventScreen_t* screen)
    {
        return {screen->row1, screen->row2, screen->row3, screen->row4};
    }
};

TEST_F(TierEventScreenTest, FourTiersStackFromTheTopWithTheRunningRowEnlarged)
{
    FourTiers();
    Skarrow_TierEventScreen_t* screen = NewScreen();
    Skarrow_TierEventScreen_Show(screen, nullptr);
    std::vector<Skarrow_TierEventItem_t*> rows = Rows(screen);
    const float expected[4] = {145.0f, 65.0f, -55.0f, -135.0f};
    for (int32_t i = 0; i < 4; ++i)
    {
        ASSERT_NE(rows[i], nullptr) << i;
        EXPECT_FLOAT_EQ(LocalY(SkarrowUI::TransformOf(rows[i])), expected[i]) << i;
        EXPECT_EQ(Skarrow_UIWidget_get_height(rows[i]->background, nullptr), i == 1 ? 113 : 73) << i;
    }
    EXPECT_EQ(screen->currentRow, rows[1]);
    EXPECT_FLOAT_EQ(Skarrow_UIProgressBar_get_value(rows[1]->progressBar, nullptr), 0.4f);
    EXPECT_EQ(TextOf(rows[1]->timeLabel), "02:03:04");
    EXPECT_EQ(TextOf(rows[1]->timeCaptionLabel), Localized(959));
    EXPECT_EQ(TextOf(screen->headerLabel), Localized(721));
    EXPECT_FALSE(VexelEngine_GameObject_get_activeSelf_Wrapper(SkarrowUI::GameObjectOf(screen->endedLabelA), nullptr));
}

TEST_F(TierEventScreenTest, DaysShowTheirTextsAndTheLastDayCountsDownOncePerSecond)
{
    GameObject* root = MakeWithPanel("CountdownRoot");
    Skarrow_TierEventItem_t* row = NewRow(root, "CountdownRow");
    RunFrames(1);
    struct Case
    {
        int64_t seconds;
        std::string time;
    };
    const std::string twoDays = Localized(961);
    std::string filled = twoDays;
    if (size_t at = filled.find("{0}"); at != std::string::npos)
        filled.replace(at, 3, "2");
    for (const Case& c : {Case{86400, Localized(960)}, Case{2 * 86400, filled}, Case{86399, "23:59:59"},
                          Case{3 * 3600 + 5, "03:00:05"}, Case{-10, "00:00:00"}})
    {
        System_TimeSpan_t remaining{};
        remaining._ticks = c.seconds * kSecond;
        Skarrow_TierEventItem_SetRemaining(row, remaining, nullptr);
        EXPECT_EQ(TextOf(row->timeLabel), c.time) << c.seconds;
        EXPECT_EQ(TextOf(row->timeCaptionLabel), Localized(959)) << c.seconds;
    }
    // Within the same whole second the label is left alone.
    Skarrow_UILabel_set_text(row->timeLabel, qorv::codegen::NewString("kept"), nullptr);
    System_TimeSpan_t same{};
    same._ticks = kSecond / 2;
    Skarrow_TierEventItem_SetRemaining(row, same, nullptr);
    EXPECT_EQ(TextOf(row->timeLabel), "kept");
    same._ticks = kSecond;
    Skarrow_TierEventItem_SetRemaining(row, same, nullptr);
    EXPECT_EQ(TextOf(row->timeLabel), "00:00:01");

    // A goal of 0 fills the bar.
    Skarrow_TierEventItem_SetProgress(row, 0, 0, nullptr);
    EXPECT_FLOAT_EQ(Skarrow_UIProgressBar_get_value(row->progressBar, nullptr), 1.0f);
    Skarrow_TierEventItem_SetProgress(row, 3, 12, nullptr);
    EXPECT_FLOAT_EQ(Skarrow_UIProgressBar_get_value(row->progressBar, nullptr), 0.25f);
    EXPECT_EQ(TextOf(row->progressLabel), "3/12");
}

TEST_F(TierEventScreenTest, ShowingAndHidingTenTimesLeavesEveryRowElementWhereItStarted)
{
    FourTiers();
    Skarrow_TierEventScreen_t* screen = NewScreen();
    Skarrow_TierEventScreen_Show(screen, nullptr);
    Skarrow_TierEventScreen_Hide(screen, nullptr);
    std::vector<Skarrow_TierEventItem_t*> rows = Rows(screen);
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
    const std::vector<float> start = snapshot();
    for (int32_t i = 0; i < 10; ++i)
    {
        Skarrow_TierEventScreen_Show(screen, nullptr);
        EXPECT_FLOAT_EQ(LocalY(SkarrowUI::TransformOf(rows[2])), -55.0f);
        Skarrow_TierEventScreen_Hide(screen, nullptr);
    }
    EXPECT_EQ(snapshot(), start);
    EXPECT_EQ(screen->currentRow, nullptr);
    // The rows are made once.
    EXPECT_EQ(Rows(screen), rows);
}

TEST_F(TierEventScreenTest, WithNothingRunningOrInProgressTheEventOverMessageShows)
{
    Skarrow_TierEventScreen_t* screen = NewScreen();
    Skarrow_TierEventScreen_Show(screen, nullptr);
    EXPECT_EQ(screen->currentRow, nullptr);
    EXPECT_TRUE(VexelEngine_GameObject_get_activeSelf_Wrapper(SkarrowUI::GameObjectOf(screen->endedLabelA), nullptr));
    EXPECT_EQ(TextOf(screen->endedLabelA), Localized(740));
    EXPECT_EQ(TextOf(screen->endedLabelB), Localized(741));
    EXPECT_EQ(screen->row4, nullptr);
    for (Skarrow_TierEventItem_t* row : {screen->row1, screen->row2, screen->row3})
        EXPECT_EQ(Skarrow_UIWidget_get_height(row->background, nullptr), 73);
}
TEST_F(TierEventScreenTest, APlacedTransformTakesTheWorldPointThenItsLocalOffsetTurnAndScale)
{
    GameObject* parent = Make("PlacementParent");
    SetLocalPosition(*parent->GetTransform(), Vector3f(10.0f, 0.0f, 0.0f));
    SetLocalScale(*parent->GetTransform(), Vector3f(2.0f, 2.0f, 2.0f));
    GameObject* model = Make("PlacedModel", parent);
    VexelEngine_Transform_t* transform = Managed<VexelEngine_Transform_t>(model->GetTransform());
    Skarrow_TierEventScreen_PlaceTransform(transform, Vector3f(14.0f, 6.0f, 0.0f), Vector3f(1.0f, -1.0f, 0.5f),
                                           Vector3f(0.0f, 90.0f, 0.0f), Vector3f(3.0f, 3.0f, 3.0f), nullptr);
    const Vector3f local = VexelEngine_Transform_get_localPosition(transform, nullptr);
    // (14, 6, 0) is (2, 3, 0) in the parent's space; the offset is added there.
    EXPECT_NEAR(local.x, 3.0f, 1e-5f);
    EXPECT_NEAR(local.y, 2.0f, 1e-5f);
    EXPECT_NEAR(local.z, 0.5f, 1e-5f);
    const Vector3f scale = VexelEngine_Transform_get_localScale(transform, nullptr);
    EXPECT_FLOAT_EQ(scale.x, 3.0f);
    const Vector3f euler = VexelEngine_Transform_get_localEulerAngles(transform, nullptr);
    EXPECT_NEAR(euler.y, 90.0f, 1e-3f);
}
} // namespace TierEventScreenTesting
