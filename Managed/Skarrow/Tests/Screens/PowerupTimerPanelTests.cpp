// The HUD's power-up timer rows in the running engine: the pool filled from the run statistics'
// active records last first, the two columns and the parked rows, the kind-1 row kept while a
// kind-24 record runs, the first SetRecord only measuring the bar, the blink of a negative value,
// and a record whose kind has no item catalogue entry.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/ActivePowerup.h"
#include "Skarrow/DoubleItemEvent.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ItemCatalog.h"
#include "Skarrow/ItemCatalogEntry.h"
#include "Skarrow/ItemEvent.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PowerupTimerPanel.h"
#include "Skarrow/PowerupTimerRow.h"
#include "Skarrow/RunHudScreen.h"
#include "Skarrow/RunProfile.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIProgressBar.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "TestSupport/LogCapture.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"

namespace PowerupTimerTesting
{
using Row = Skarrow_PowerupTimerRow_t;
using Panel = Skarrow_PowerupTimerPanel_t;
using Record = Skarrow_ActivePowerup_t;
using RowListOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_PowerupTimerRow_t, Row*>;
using RecordListOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_ActivePowerup_t, Record*>;

// The row prefab's sizes: the background is the row height.
constexpr int32_t kBackWidth = 60;
constexpr int32_t kRowHeight = 20;
constexpr int32_t kFrameWidth = 30;
constexpr int32_t kBarWidth = 40;

std::string Utf8(QorvString* text)
{
    std::string out;
    if (text != nullptr)
        for (char16_t c : qorv::codegen::StringView(text))
            out += char(c);
    return out;
}

class PowerupTimers : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        ResetShared();
    }
    void TearDown() override
    {
        ResetShared();
        SkarrowUIScreenTest::TearDown();
    }
    static void ResetShared()
    {
        Skarrow_GameStats_Statics(GameClass("GameStats"))->instance = nullptr;
        Skarrow_DoubleItemEvent_set_IsActive(false, nullptr);
        Skarrow_ItemEvent_set_IconName(nullptr, nullptr);
        Skarrow_RunProfile_Reset(nullptr);
        Skarrow_RunHudScreen_set_Instance(nullptr, nullptr);
    }
    static Skarrow_GameStats_t* Stats() { return Skarrow_GameStats_get_Instance(nullptr); }

    template <class T> T* Widget(GameObject* parent, const char* name, const char* klass, int32_t w, int32_t h)
    {
        auto* made = AddScript<T>(Make(name, parent), GameClass(klass));
        Skarrow_UIWidget_SetDimensions(reinterpret_cast<Skarrow_UIWidget_t*>(made), w, h, nullptr);
        return made;
    }
    // An inactive row prefab: background, icon, frame, count label and a bar with its foreground.
    GameObject* MakeRowPrefab(GameObject* parent)
    {
        GameObject* prefab = Make("RowPrefab", parent);
        prefab->SetActive(false);
        auto* row = AddScript<Row>(prefab, GameClass("PowerupTimerRow"));
        row->background = Widget<Skarrow_UISprite_t>(prefab, "Back", "UISprite", kBackWidth, kRowHeight);
        row->icon = Widget<Skarrow_UISprite_t>(prefab, "Icon", "UISprite", 16, 16);
        row->frameWidget = Widget<Skarrow_UIWidget_t>(prefab, "Frame", "UIWidget", kFrameWidth, kRowHeight);
        row->countLabel = Widget<Skarrow_UILabel_t>(prefab, "Count", "UILabel", 20, 16);
        GameObject* barObject = Make("Bar", prefab);
        auto* bar = AddScript<Skarrow_UIProgressBar_t>(barObject, GameClass("UIProgressBar"));
        Skarrow_UIProgressBar_set_foregroundWidget(
            bar, Widget<Skarrow_UIWidget_t>(barObject, "Fill", "UIWidget", kBarWidth, 8), nullptr);
        row->progressBar = bar;
        row->root = Managed<VexelEngine_GameObject_t>(prefab);
        m_PrefabRow = row;
        return prefab;
    }
    // A panel under a UI panel root; its Start (nine parked rows) and first Update run.
    Panel* MakePanel()
    {
        GameObject* root = MakeWithPanel("HudRoot");
        GameObject* host = Make("Timers", root);
        host->SetActive(false);
        auto* panel = AddScript<Panel>(host, GameClass("PowerupTimerPanel"));
        panel->rowPrefab = Managed<VexelEngine_GameObject_t>(MakeRowPrefab(root));
        host->SetActive(true);
        RunFrames(1);
        return panel;
    }
    static int32_t RowCount(Panel* panel) { return RowListOps::Count(panel->rows); }
    static Row* RowOf(Panel* panel, int32_t i) { return RowListOps::Get(panel->rows, i); }
    static GameObject* ObjectOf(void* component)
    {
        return GameObjectOf(reinterpret_cast<QorvObject*>(component));
    }
    static bool Shown(void* component) { return ObjectOf(component)->IsActive(); }
    static Vector3f At(Row* row) { return ObjectOf(row)->GetTransform()->GetLocalPosition(); }
    static ColorRGBAf ColourOf(void* widget)
    {
        return Skarrow_UIWidget_get_color(reinterpret_cast<Skarrow_UIWidget_t*>(widget), nullptr);
    }
    static Record* NewRecord(int32_t kind, float remaining)
    {
        auto* record = qorv::codegen::New<Record>(GameClass("ActivePowerup"));
        record->kind = kind;
        record->remaining = remaining;
        return record;
    }
    Row* m_PrefabRow = nullptr;
};

// Start makes the nine rows and parks them; three records then fill rows 0, 1, 2 with records 2,
// 1, 0, placed with n = 2, 1, 0 (right, left, right column), and the other six stay parked.
TEST_F(PowerupTimers, ThreeRecordsFillRowsLastFirstInTwoColumns)
{
    Panel* panel = MakePanel();
    ASSERT_EQ(RowCount(panel), 9);
    for (int32_t i = 0; i < 9; ++i)
    {
        EXPECT_FALSE(Shown(RowOf(panel, i))) << i;
        EXPECT_EQ(At(RowOf(panel, i)), Vector3f(0.0f, -1000.0f, 0.0f)) << i;
        EXPECT_EQ(Skarrow_UIWidget_get_pivot(RowOf(panel, i)->frameWidget, nullptr), i % 2 == 1 ? 6 : 0) << i;
    }
    Record* records[3] = {Skarrow_GameStats_ActivatePowerup(Stats(), 7, 0, nullptr),
                          Skarrow_GameStats_ActivatePowerup(Stats(), 8, 0, nullptr),
                          Skarrow_GameStats_ActivatePowerup(Stats(), 10, 0, nullptr)};
    RunFrames(1);
    ASSERT_EQ(RowCount(panel), 9);
    // y = (n / 2) x row height + (n / 2 + 1) x (26 / 4) + 5; x = 26, or 26 / 2 - content width on
    // the left (content width = frame + background - 5).
    const int32_t left = 13 - (kFrameWidth + kBackWidth - 5);
    const Vector3f expected[3] = {Vector3f(26.0f, float(kRowHeight + 2 * 6 + 5), 0.0f),
                                  Vector3f(float(left), float(6 + 5), 0.0f), Vector3f(26.0f, float(6 + 5), 0.0f)};
    for (int32_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(testing::Message() << "row " << i);
        Row* row = RowOf(panel, i);
        EXPECT_EQ(row->record, records[2 - i]);
        EXPECT_TRUE(Shown(row));
        EXPECT_EQ(At(row), expected[i]);
        EXPECT_EQ(Utf8(Skarrow_UISprite_get_spriteName(row->icon, nullptr)),
                  Utf8(Skarrow_ItemCatalog_Get(records[2 - i]->kind, nullptr)->IconName));
        EXPECT_EQ(Utf8(Skarrow_UISprite_get_spriteName(row->background, nullptr)), "PowerupRowBack");
    }
    for (int32_t i = 3; i < 9; ++i)
    {
        EXPECT_FALSE(Shown(RowOf(panel, i))) << i;
        EXPECT_EQ(At(RowOf(panel, i)), Vector3f(0.0f, -1000.0f, 0.0f)) << i;
    }
    // The bar runs down with the record; a record that ends parks its row again.
    records[0]->remaining = Skarrow_RunProfile_GetPowerupDuration(7, nullptr) * 0.25f;
    RunFrames(1);
    EXPECT_FLOAT_EQ(Skarrow_UIProgressBar_get_value(RowOf(panel, 2)->progressBar, nullptr), 0.25f);
    Skarrow_GameStats_ClearPowerups(Stats(), nullptr);
    RunFrames(1);
    for (int32_t i = 0; i < 9; ++i)
        EXPECT_FALSE(Shown(RowOf(panel, i))) << i;
    // More records than rows grow the pool.
    for (int32_t kind : {6, 7, 8, 10, 24, 26, 27, 28, 2, 3})
        Skarrow_GameStats_ActivatePowerup(Stats(), kind, 0, nullptr);
    RunFrames(1);
    EXPECT_EQ(RowCount(panel), 10);
    EXPECT_TRUE(Shown(RowOf(panel, 9)));
    EXPECT_EQ(Skarrow_UIWidget_get_pivot(RowOf(panel, 9)->frameWidget, nullptr), 6);
}

// With a kind-24 record in the list the kind-1 row keeps what it showed; without one it shows the
// hoverboard record with the player's count, or during the double-item event the event's icon,
// the highlight background and no count.
TEST_F(PowerupTimers, TheHoverboardRowKeepsItsContentWhileKind24Runs)
{
    Panel* panel = MakePanel();
    Record* hoverboard = Skarrow_GameStats_ActivatePowerup(Stats(), 1, 0, nullptr);
    RunFrames(1);
    Row* row0 = RowOf(panel, 0);
    Row* row1 = RowOf(panel, 1);
    EXPECT_EQ(row0->record, hoverboard);
    EXPECT_TRUE(Shown(row0->countLabel));
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(row0->countLabel, nullptr)),
              std::to_string(Skarrow_PlayerProfile_GetConsumableCount(Skarrow_PlayerProfile_get_Instance(nullptr), 1,
                                                                       nullptr)));
    Record* before = row1->record;
    Record* doubled = Skarrow_GameStats_ActivatePowerup(Stats(), 24, 0, nullptr);
    RunFrames(1);
    EXPECT_EQ(row0->record, doubled);
    EXPECT_FALSE(Shown(row0->countLabel));
    EXPECT_EQ(row1->record, before) << "the kind-1 row took the hoverboard record";
    EXPECT_TRUE(Shown(row1));

    Skarrow_GameStats_ClearPowerups(Stats(), nullptr);
    hoverboard = Skarrow_GameStats_ActivatePowerup(Stats(), 1, 0, nullptr);
    Skarrow_DoubleItemEvent_set_IsActive(true, nullptr);
    Skarrow_ItemEvent_set_IconName(qorv::codegen::NewString("event_hoverboard"), nullptr);
    RunFrames(1);
    EXPECT_EQ(row0->record, hoverboard);
    EXPECT_EQ(Utf8(Skarrow_UISprite_get_spriteName(row0->icon, nullptr)), "event_hoverboard");
    EXPECT_EQ(Utf8(Skarrow_UISprite_get_spriteName(row0->background, nullptr)), "PowerupRowGlow");
    EXPECT_FALSE(Shown(row0->countLabel));
}

// A row's first SetRecord measures the bar's foreground and leaves the bar; the next one sets it.
TEST_F(PowerupTimers, TheFirstSetRecordOnlyMeasuresTheBar)
{
    GameObject* root = MakeWithPanel("HudRoot");
    GameObject* prefab = MakeRowPrefab(root);
    prefab->SetActive(true);
    Row* row = m_PrefabRow;
    Skarrow_UIProgressBar_set_value(row->progressBar, 1.0f, nullptr);
    Record* record = NewRecord(7, Skarrow_RunProfile_GetPowerupDuration(7, nullptr) * 0.5f);
    Skarrow_PowerupTimerRow_SetRecord(row, record, nullptr);
    EXPECT_FLOAT_EQ(row->barWidth, float(kBarWidth));
    EXPECT_FLOAT_EQ(Skarrow_UIProgressBar_get_value(row->progressBar, nullptr), 1.0f);
    Skarrow_PowerupTimerRow_SetRecord(row, record, nullptr);
    EXPECT_FLOAT_EQ(Skarrow_UIProgressBar_get_value(row->progressBar, nullptr), 0.5f);
}

// A negative value blinks between gray and white with a period of 0.5 of value, and hides the
// bar; from 0 on the row is white with its bar.
TEST_F(PowerupTimers, ANegativeValueBlinksWithPeriodOneHalf)
{
    struct Case
    {
        float value;
        float level; // 0.5 gray .. 1 white
    };
    for (const Case& c : {Case{0.0f, 1.0f}, Case{3.0f, 1.0f}, Case{-0.5f, 1.0f}, Case{-0.25f, 0.5f},
                          Case{-0.75f, 0.5f}, Case{-0.125f, 0.75f}, Case{-0.375f, 0.75f}, Case{-1.0f, 1.0f}})
    {
        const ColorRGBAf colour = Skarrow_PowerupTimerRow_BlinkColour(c.value, nullptr);
        EXPECT_NEAR(colour.r, c.level, 1e-5f) << c.value;
        EXPECT_NEAR(colour.g, c.level, 1e-5f) << c.value;
        EXPECT_FLOAT_EQ(colour.a, 1.0f) << c.value;
    }
    for (float v = -0.05f; v > -2.0f; v -= 0.1f)
        EXPECT_NEAR(Skarrow_PowerupTimerRow_BlinkColour(v, nullptr).r,
                    Skarrow_PowerupTimerRow_BlinkColour(v - 0.5f, nullptr).r, 1e-4f)
            << v;

    Panel* panel = MakePanel();
    Record* record = Skarrow_GameStats_ActivatePowerup(Stats(), 8, 0, nullptr);
    record->remaining = -0.25f;
    RunFrames(1);
    Row* row = RowOf(panel, 0);
    EXPECT_FALSE(Shown(row->progressBar));
    EXPECT_NEAR(ColourOf(row->icon).r, 0.5f, 1e-5f);
    EXPECT_NEAR(ColourOf(row->background).b, 0.5f, 1e-5f);
    record->remaining = -0.5f;
    RunFrames(1);
    EXPECT_NEAR(ColourOf(row->icon).r, 1.0f, 1e-5f);
    record->remaining = 2.0f;
    RunFrames(1);
    EXPECT_TRUE(Shown(row->progressBar));
    EXPECT_EQ(ColourOf(row->icon), ColorRGBAf(1, 1, 1, 1));
}

// The multiplier row (kind 10) tints the run HUD's multiplier label: forward through green to dark
// green, then back through green to white, each step from the colour the label had when the step
// began; the phase restarts after each pass. ResetColour gives the label its colour back.
TEST_F(PowerupTimers, TheMultiplierRowCyclesTheHudLabelsColour)
{
    GameObject* root = MakeWithPanel("HudRoot");
    GameObject* hudObject = Make("Hud", root);
    hudObject->SetActive(false);
    auto* hud = AddScript<Skarrow_RunHudScreen_t>(hudObject, GameClass("RunHudScreen"));
    auto* label = AddScript<Skarrow_UILabel_t>(Make("Multiplier", hudObject), GameClass("UILabel"));
    hud->multiplierLabel = label;
    const ColorRGBAf yellow(1.0f, 0.86f, 0.0f, 1.0f);
    Skarrow_UIWidget_set_color(reinterpret_cast<Skarrow_UIWidget_t*>(label), yellow, nullptr);
    GameObject* prefab = MakeRowPrefab(root);
    prefab->SetActive(true);
    Row* row = m_PrefabRow;
    row->tintTarget = hud;
    Skarrow_PowerupTimerRow_StoreRestColour(row, nullptr);
    EXPECT_EQ(row->restColour, yellow);

    auto mix = [](const ColorRGBAf& a, const ColorRGBAf& b) {
        return ColorRGBAf((a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2, (a.a + b.a) / 2);
    };
    const ColorRGBAf white(1, 1, 1, 1), green(149 / 255.0f, 192 / 255.0f, 34 / 255.0f, 1),
        dark(84 / 255.0f, 118 / 255.0f, 64 / 255.0f, 1);
    struct Step
    {
        float phase;
        bool reverse;
        int32_t index;
        bool reverseAfter;
        bool tints;
        ColorRGBAf to;
    };
    ColorRGBAf expected = yellow;
    for (const Step& step : {Step{0.5f, false, 1, false, true, green}, Step{1.5f, false, 2, false, true, dark},
                             Step{2.5f, false, 3, true, false, white}, Step{0.5f, true, 1, true, true, green},
                             Step{1.5f, true, 0, true, true, white}, Step{2.5f, true, 3, false, false, white}})
    {
        SCOPED_TRACE(testing::Message() << "phase " << step.phase << " reverse " << step.reverse);
        row->phase = step.phase;
        row->reverse = step.reverse;
        Skarrow_PowerupTimerRow_CycleColour(row, step.reverse, nullptr);
        EXPECT_EQ(row->colourIndex, step.index);
        EXPECT_EQ(row->lastColourIndex, step.index);
        EXPECT_EQ(row->reverse, step.reverseAfter);
        if (step.tints)
            expected = mix(expected, step.to);
        else
            EXPECT_LT(row->phase, 1.0f) << "the phase restarts";
        const ColorRGBAf shown = ColourOf(label);
        EXPECT_NEAR(shown.r, expected.r, 1e-4f);
        EXPECT_NEAR(shown.g, expected.g, 1e-4f);
        EXPECT_NEAR(shown.b, expected.b, 1e-4f);
    }
    row->phase = 2.0f;
    row->reverse = true;
    Skarrow_PowerupTimerRow_ResetColour(row, nullptr);
    EXPECT_FLOAT_EQ(row->phase, 1.0f);
    EXPECT_FALSE(row->reverse);
    EXPECT_EQ(ColourOf(label), yellow);
}

// An active record whose kind has no catalogue entry gets no row and is logged once per kind; the
// other records show and nothing raises, frame after frame.
TEST_F(PowerupTimers, AKindWithoutACatalogueEntryIsSkippedAndLoggedOnce)
{
    Panel* panel = MakePanel();
    ASSERT_FALSE(Skarrow_ItemCatalog_Has(5, nullptr));
    ASSERT_FALSE(Skarrow_ItemCatalog_Has(14, nullptr));
    LogCapture log;
    Record* shown = Skarrow_GameStats_ActivatePowerup(Stats(), 7, 0, nullptr);
    RecordListOps::Add(Skarrow_GameStats_get_ActivePowerups(Stats(), nullptr), NewRecord(5, 3.0f));
    RecordListOps::Add(Skarrow_GameStats_get_ActivePowerups(Stats(), nullptr), NewRecord(14, 3.0f));
    RecordListOps::Add(Skarrow_GameStats_get_ActivePowerups(Stats(), nullptr), NewRecord(5, 2.0f));
    RunFrames(5);
    size_t kind5 = 0, kind14 = 0;
    for (const CapturedLog& entry : log.Messages())
    {
        kind5 += entry.message.find("no item catalogue entry for kind 5") != std::string::npos;
        kind14 += entry.message.find("no item catalogue entry for kind 14") != std::string::npos;
        EXPECT_EQ(entry.message.find("KeyNotFound"), std::string::npos) << entry.message;
    }
    EXPECT_EQ(kind5, 1u);
    EXPECT_EQ(kind14, 1u);
    EXPECT_EQ(log.Count(kLogTypeException), 0u);
    EXPECT_EQ(RowOf(panel, 0)->record, shown);
    EXPECT_TRUE(Shown(RowOf(panel, 0)));
    EXPECT_EQ(At(RowOf(panel, 0)), Vector3f(26.0f, float(6 + 5), 0.0f));
    for (int32_t i = 1; i < RowCount(panel); ++i)
        EXPECT_FALSE(Shown(RowOf(panel, i))) << i;
}
} // namespace PowerupTimerTesting
