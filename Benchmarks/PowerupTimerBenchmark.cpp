// One frame of the HUD's power-up timer panel with 8 active timed items through the game's panel
// (Skarrow.PowerupTimerPanel.Update, Managed/Skarrow/Screens/PowerupTimerPanel.decl: the run
// statistics' records last first into the pooled rows, each row's sprites, bar, blink and count
// label, then the two-column layout and the parked rest) against the same loop written as a plain
// C++ class over plain row records, which moves the same kind of engine transforms, in the same
// run. Both sides drain their records by 1 ms of value per frame, so every bar changes every frame.
// The engine runs as the game tests run it: the data builder's folder in a temporary folder, the
// script runtime on the tests' program, the first scene loaded. Compare medians of interleaved
// repetitions: --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true.
#include <benchmark/benchmark.h>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Benchmarks/GameBenchmarkSupport.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/ActivePowerup.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ItemCatalog.h"
#include "Skarrow/ItemCatalogEntry.h"
#include "Skarrow/PowerupTimerPanel.h"
#include "Skarrow/PowerupTimerRow.h"
#include "Skarrow/RunProfile.h"
#include "Skarrow/UIProgressBar.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/GameObject.h"

namespace
{
constexpr int kItems = 8;
constexpr int kKinds[kItems] = {6, 7, 8, 10, 24, 26, 27, 28};
constexpr float kDrainPerFrame = 0.001f;

using RecordListOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_ActivePowerup_t,
                                            Skarrow_ActivePowerup_t*>;

// The panel by instance id: the managed wrapper is kept alive by its engine object.
int32_t s_PanelId = 0;

Skarrow_PowerupTimerPanel_t* Panel()
{
    return reinterpret_cast<Skarrow_PowerupTimerPanel_t*>(
        Scripting::GetOrCreateManagedObject(Object::IDToPointer(s_PanelId)));
}

// A record's value one frame on: down by the drain, back to its full duration once it has blinked
// for a second below 0, so that the bars keep running down.
float Drained(float remaining, float full)
{
    remaining -= kDrainPerFrame;
    return remaining < -1.0f ? full : remaining;
}

// The 8 records' full durations by record index, the same on both sides.
float s_Full[kItems];

void DrainRecords()
{
    auto* records = Skarrow_GameStats_get_ActivePowerups(Skarrow_GameStats_get_Instance(nullptr), nullptr);
    for (int32_t i = 0; i < RecordListOps::Count(records) && i < kItems; ++i)
    {
        Skarrow_ActivePowerup_t* record = RecordListOps::Get(records, i);
        record->remaining = Drained(record->remaining, s_Full[i]);
    }
}

void BM_PowerupTimerPanelUpdate(benchmark::State& state)
{
    Skarrow_PowerupTimerPanel_t* panel = Panel();
    for (auto _ : state)
    {
        DrainRecords();
        Skarrow_PowerupTimerPanel_Update(panel, nullptr);
        benchmark::DoNotOptimize(panel->rows);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kItems);
}

// The same panel as a C++ game would write it: plain row records, the catalogue and durations in
// hash maps, the rows' engine transforms moved when their place changes.
class PlainTimerPanel
{
public:
    struct Record
    {
        int kind;
        float remaining;
    };
    struct Row
    {
        const Record* record = nullptr;
        std::string background;
        std::string icon;
        int iconWidth = 0, iconHeight = 0;
        float barValue = 1.0f, barWidth = 0.0f;
        bool barActive = true, countActive = false, active = false;
        ColorRGBAf iconColour{1, 1, 1, 1}, backColour{1, 1, 1, 1};
        int side = 0, frameWidth = 30, backWidth = 60, height = 20;
        Transform* root = nullptr;
    };

    std::unordered_map<int, std::string> icons;
    std::unordered_map<int, float> durations;
    std::vector<Row> rows;
    std::vector<Record> records;
    int spacing = 26, gap = 5;

    void Update()
    {
        bool keepHoverboard = false;
        for (const Record& r : records)
            keepHoverboard = keepHoverboard || r.kind == 24;
        int filled = 0;
        for (int n = int(records.size()) - 1; n >= 0; --n)
        {
            const Record& r = records[size_t(n)];
            auto icon = icons.find(r.kind);
            if (icon == icons.end())
                continue;
            Row& row = rows[size_t(filled++)];
            if (!(r.kind == 1 && keepHoverboard))
                SetRecord(row, r, icon->second);
            row.active = true;
        }
        const int step = spacing / 4;
        for (int i = 0; i < filled; ++i)
        {
            Row& row = rows[size_t(i)];
            const int n = filled - 1 - i;
            const int x = row.side == 6 ? spacing / 2 - (row.frameWidth + row.backWidth - 5) : spacing;
            const int y = (n / 2) * row.height + (n / 2 + 1) * step + gap;
            const Vector3f at(float(x), float(y), 0.0f);
            if (!(row.root->GetLocalPosition() == at))
                SetLocalPosition(*row.root, at);
        }
        for (size_t i = size_t(filled); i < rows.size(); ++i)
            rows[i].active = false;
    }

private:
    void SetRecord(Row& row, const Record& r, const std::string& icon)
    {
        row.record = &r;
        const char* back = r.kind == 26 || r.kind == 27 || r.kind == 28 ? "PowerupRowGlow" : "PowerupRowBack";
        if (row.background != back)
            row.background = back;
        if (row.icon != icon)
            row.icon = icon;
        row.iconWidth = 16;
        row.iconHeight = 16;
        auto full = durations.find(r.kind);
        const float f = full != durations.end() && full->second > 0.0f ? r.remaining / full->second : 0.0f;
        if (row.barWidth == 0.0f)
            row.barWidth = 40.0f;
        else
            row.barValue = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
        row.countActive = false;
        row.barActive = r.remaining >= 0.0f;
        const float t = r.remaining < 0.0f ? std::cos(r.remaining * 3.14159265f * 4.0f) * 0.5f + 0.5f : 1.0f;
        const ColorRGBAf tint(0.5f + 0.5f * t, 0.5f + 0.5f * t, 0.5f + 0.5f * t, 1.0f);
        row.iconColour = tint;
        row.backColour = tint;
    }
};

PlainTimerPanel* s_Plain = nullptr;

void BM_PlainTimerPanel(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (size_t i = 0; i < s_Plain->records.size(); ++i)
            s_Plain->records[i].remaining = Drained(s_Plain->records[i].remaining, s_Full[i]);
        s_Plain->Update();
        benchmark::DoNotOptimize(s_Plain->rows.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kItems);
}

QorvClass* GameClassOrFail(const char* name)
{
    QorvClass* klass = Scripting::FindClassOptional("Skarrow.dll", "Skarrow", name);
    if (klass == nullptr)
        FailGameBenchmark("A panel class is missing.");
    return klass;
}

template <class T> T* AddScript(GameObject& go, const char* className)
{
    EngineString error;
    Vexel::Component* added = AddComponentFromScripting(go, GameClassOrFail(className), &error);
    if (added == nullptr)
        FailGameBenchmark("A panel script could not be added.");
    return reinterpret_cast<T*>(Scripting::GetOrCreateManagedObject(added));
}

GameObject* Child(const char* name, GameObject& parent)
{
    GameObject* made = CreateGameObject(name, "Transform", nullptr);
    SetParent(*made->GetTransform(), parent.GetTransform(), kSetParentKeepLocal);
    return made;
}

template <class T> T* Widget(GameObject& parent, const char* name, const char* klass, int32_t w, int32_t h)
{
    auto* made = AddScript<T>(*Child(name, parent), klass);
    Skarrow_UIWidget_SetDimensions(reinterpret_cast<Skarrow_UIWidget_t*>(made), w, h, nullptr);
    return made;
}

// After the services: the data folder, the script runtime, the scene level, a UI panel root with
// the timer panel and its row prefab, the run statistics with the 8 records; one warm-up frame.
void StartGame()
{
    StartGameBenchmarkEngine("PowerupTimerBenchmark");
    GameObject* root = CreateGameObject("HudRoot", "Transform", nullptr);
    AddScript<QorvObject>(*root, "UIPanel");
    GameObject* prefab = Child("RowPrefab", *root);
    prefab->SetActive(false);
    auto* row = AddScript<Skarrow_PowerupTimerRow_t>(*prefab, "PowerupTimerRow");
    row->background = Widget<Skarrow_UISprite_t>(*prefab, "Back", "UISprite", 60, 20);
    row->icon = Widget<Skarrow_UISprite_t>(*prefab, "Icon", "UISprite", 16, 16);
    row->frameWidget = Widget<Skarrow_UIWidget_t>(*prefab, "Frame", "UIWidget", 30, 20);
    GameObject* barObject = Child("Bar", *prefab);
    auto* bar = AddScript<Skarrow_UIProgressBar_t>(*barObject, "UIProgressBar");
    Skarrow_UIProgressBar_set_foregroundWidget(bar, Widget<Skarrow_UIWidget_t>(*barObject, "Fill", "UIWidget", 40, 8),
                                               nullptr);
    row->progressBar = bar;
    row->root = reinterpret_cast<VexelEngine_GameObject_t*>(Scripting::GetOrCreateManagedObject(prefab));

    GameObject* host = Child("Timers", *root);
    EngineString error;
    Vexel::Component* added = AddComponentFromScripting(*host, GameClassOrFail("PowerupTimerPanel"), &error);
    if (added == nullptr)
        FailGameBenchmark("The panel could not be made.");
    s_PanelId = added->GetInstanceID();
    Skarrow_PowerupTimerPanel_t* panel = Panel();
    panel->rowPrefab = row->root;
    Skarrow_PowerupTimerPanel_Start(panel, nullptr);
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    for (int i = 0; i < kItems; ++i)
    {
        s_Full[i] = Skarrow_RunProfile_GetPowerupDuration(kKinds[i], nullptr);
        Skarrow_GameStats_ActivatePowerup(stats, kKinds[i], 0, nullptr);
    }
    Skarrow_PowerupTimerPanel_Update(panel, nullptr);
    DrainRecords();
    Skarrow_PowerupTimerPanel_Update(panel, nullptr);
    if (Panel() != panel)
        FailGameBenchmark("The panel is not found by its id.");
    using RowListOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_PowerupTimerRow_t,
                                             Skarrow_PowerupTimerRow_t*>;
    if (RowListOps::Count(panel->rows) != 9 ||
        RowListOps::Get(panel->rows, 0)->record->kind != kKinds[kItems - 1] ||
        Skarrow_UIProgressBar_get_value(RowListOps::Get(panel->rows, 0)->progressBar, nullptr) >= 1.0f)
        FailGameBenchmark("The panel does not show the records.");

    static PlainTimerPanel plain;
    s_Plain = &plain;
    for (int kind : kKinds)
    {
        plain.icons[kind] = "item_icon_" + std::to_string(kind);
        plain.durations[kind] = Skarrow_RunProfile_GetPowerupDuration(kind, nullptr);
        plain.records.push_back({kind, plain.durations[kind]});
    }
    plain.rows.resize(9);
    for (size_t i = 0; i < plain.rows.size(); ++i)
    {
        plain.rows[i].side = i % 2 == 1 ? 6 : 0;
        plain.rows[i].root = Child("PlainRow", *root)->GetTransform();
    }
    plain.Update();
}
} // namespace

BENCHMARK(BM_PowerupTimerPanelUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainTimerPanel)->Unit(benchmark::kMicrosecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelServices, nullptr, &StartGame)
