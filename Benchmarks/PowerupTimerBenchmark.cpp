// One frame of the HUD's power-up timer panel with 8 active timed items through the game's panel
// (Skarrow.PowerupTimerPanel.Update, Managed/Skarrow/Screens/Run/PowerupTimerPanel.decl: the run
// statistics' records last first into the pooled rows, each row's sprites, bar, blink and count
// label, then the two-column layout and the parked rest) against the same loop written as a plain
// C++ class that does the same work per row on plain toolkit records and on engine objects of its
// own through the engine's C++ API, in the same run. Both sides drain their records by 1 ms of
// value per frame, so every bar changes every frame.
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
#include "Runtime/Math/Vector4f.h"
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

// The same panel as a C++ game on a C++ UI toolkit would write it, doing the same work per row and
// frame as the managed panel: the toolkit's widgets are plain records whose setters compare first
// and mark the widget changed (sprite name, colour, draw region, the foreground's enabled flag), the
// engine objects are the same kind of game objects and transforms as the managed rows', written
// through the engine's C++ API (the row's activity in the hierarchy, the bar's and the count
// label's own flags, the icon's pixel-perfect position and scale, the row's place); the catalogue
// icons and durations are looked up in hash maps once per kind and record.
class PlainTimerPanel
{
public:
    struct Record
    {
        int kind;
        float remaining;
    };
    struct Widget
    {
        GameObject* object = nullptr;
        Transform* transform = nullptr;
        std::string sprite;
        ColorRGBAf colour{1, 1, 1, 1};
        Vector4f region{0, 0, 1, 1};
        int width = 0, height = 0, pivot = 0;
        bool enabled = true, changed = false;
        // Whether the sprite has an atlas entry; the benchmark's sprites, like the managed ones, have
        // no atlas.
        bool valid = false;

        void SetSprite(const std::string& name)
        {
            if (sprite != name)
            {
                sprite = name;
                changed = true;
            }
        }
        void SetColour(const ColorRGBAf& c)
        {
            if (!(colour == c))
            {
                colour = c;
                changed = true;
            }
        }
        // As the toolkit's: a new region marks the widget changed only while it is enabled and
        // active; a widget already marked asks nothing.
        void SetRegion(const Vector4f& r)
        {
            if (!(region == r))
            {
                region = r;
                if (!changed && enabled && object->IsActive())
                    changed = true;
            }
        }
        void SetEnabled(bool on)
        {
            if (enabled != on)
            {
                enabled = on;
                changed = true;
            }
        }
        // The toolkit's pixel-perfect step of a valid sprite: its local position rounded, its scale
        // ±1.
        void MakePixelPerfect()
        {
            if (!valid)
                return;
            const Vector3f p = transform->GetLocalPosition();
            SetLocalPosition(*transform, Vector3f(std::round(p.x), std::round(p.y), std::round(p.z)));
            const Vector3f s = transform->GetLocalScale();
            SetLocalScale(*transform, Vector3f(s.x < 0.0f ? -1.0f : 1.0f, s.y < 0.0f ? -1.0f : 1.0f, 1.0f));
        }
    };
    struct Row
    {
        const Record* record = nullptr;
        GameObject* object = nullptr;
        Widget background, icon, frame, fill, count;
        GameObject* bar = nullptr;
        float barValue = 1.0f, barWidth = 0.0f;
        int catalogueKind = 0;
        const std::string* catalogueIcon = nullptr;
        const Record* durationRecord = nullptr;
        float fullDuration = 0.0f;
        float phase = 1.0f;
    };

    std::unordered_map<int, std::string> icons;
    std::unordered_map<int, float> durations;
    std::vector<Row> rows;
    std::vector<Record> records;
    int spacing = 26, gap = 5;
    float deltaTime = 1.0f / 60.0f;

    void Update()
    {
        bool keepHoverboard = false;
        for (const Record& r : records)
            keepHoverboard = keepHoverboard || r.kind == 24;
        int filled = 0;
        for (int n = int(records.size()) - 1; n >= 0; --n)
        {
            const Record& r = records[size_t(n)];
            Row& next = rows[size_t(filled)];
            if (!(next.catalogueIcon != nullptr && next.catalogueKind == r.kind) && icons.count(r.kind) == 0)
                continue;
            Row& row = rows[size_t(filled++)];
            if (!(r.kind == 1 && keepHoverboard))
                SetRecord(row, r);
            if (!row.object->IsActive())
                row.object->SetActive(true);
        }
        const int step = spacing / 4;
        for (int i = 0; i < filled; ++i)
        {
            Row& row = rows[size_t(i)];
            const int n = filled - 1 - i;
            const int x = row.frame.pivot == 6 ? spacing / 2 - (row.frame.width + row.background.width - 5) : spacing;
            const int y = (n / 2) * row.background.height + (n / 2 + 1) * step + gap;
            const Vector3f at(float(x), float(y), 0.0f);
            Transform& root = *row.object->GetTransform();
            if (!(root.GetLocalPosition() == at))
                SetLocalPosition(root, at);
        }
        for (size_t i = size_t(filled); i < rows.size(); ++i)
            if (rows[i].object->IsActive())
            {
                SetLocalPosition(*rows[i].object->GetTransform(), Vector3f(0.0f, -1000.0f, 0.0f));
                rows[i].object->SetActive(false);
            }
    }

private:
    void SetRecord(Row& row, const Record& r)
    {
        row.record = &r;
        const bool highlight = r.kind == 26 || r.kind == 27 || r.kind == 28;
        static const std::string back = "PowerupRowBack", glow = "PowerupRowGlow";
        row.background.SetSprite(highlight ? glow : back);
        if (row.catalogueIcon == nullptr || row.catalogueKind != r.kind)
        {
            row.catalogueIcon = &icons.find(r.kind)->second;
            row.catalogueKind = r.kind;
        }
        row.icon.SetSprite(*row.catalogueIcon);
        row.icon.MakePixelPerfect();
        if (row.durationRecord != &r)
        {
            auto full = durations.find(r.kind);
            row.fullDuration = full != durations.end() ? full->second : 0.0f;
            row.durationRecord = &r;
        }
        const float f = row.fullDuration > 0.0f ? r.remaining / row.fullDuration : 0.0f;
        if (row.barWidth == 0.0f)
            row.barWidth = float(row.fill.width);
        else
            SetBarValue(row, f);
        // The benchmark's rows, like the managed prefab, have no count label.
        if (row.count.object != nullptr && row.count.object->IsSelfActive())
            row.count.object->SetActive(false);
        if (r.kind == 10)
            row.phase = row.phase > 2.0f ? 0.0f : row.phase + deltaTime * 8.2343f;
        const bool expired = r.remaining < 0.0f;
        if (row.bar->IsSelfActive() != !expired)
            row.bar->SetActive(!expired);
        const float t = expired ? std::cos(r.remaining * 3.14159265f * 4.0f) * 0.5f + 0.5f : 1.0f;
        const ColorRGBAf tint(0.5f + 0.5f * t, 0.5f + 0.5f * t, 0.5f + 0.5f * t, 1.0f);
        row.icon.SetColour(tint);
        row.background.SetColour(tint);
    }

    // The toolkit's bar: the value clamped, the foreground's draw region left to right, the
    // foreground enabled (off below 0.001).
    static void SetBarValue(Row& row, float value)
    {
        const float v = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
        if (row.barValue == v)
            return;
        row.barValue = v;
        row.fill.SetRegion(Vector4f(0.0f, 0.0f, v, 1.0f));
        row.fill.SetEnabled(true);
        if (v < 0.001f)
            row.fill.SetEnabled(false);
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
        PlainTimerPanel::Row& r = plain.rows[i];
        r.object = Child("PlainRow", *root);
        auto widget = [&](PlainTimerPanel::Widget& w, GameObject& parent, const char* name, int width, int height) {
            w.object = Child(name, parent);
            w.transform = w.object->GetTransform();
            w.width = width;
            w.height = height;
        };
        widget(r.background, *r.object, "Back", 60, 20);
        widget(r.icon, *r.object, "Icon", 16, 16);
        widget(r.frame, *r.object, "Frame", 30, 20);
        r.frame.pivot = i % 2 == 1 ? 6 : 0;
        r.bar = Child("Bar", *r.object);
        widget(r.fill, *r.bar, "Fill", 40, 8);
        SetLocalPosition(*r.object->GetTransform(), Vector3f(0.0f, -1000.0f, 0.0f));
        r.object->SetActive(false);
    }
    plain.Update();
    for (size_t i = 0; i < plain.records.size(); ++i)
        plain.records[i].remaining = Drained(plain.records[i].remaining, s_Full[i]);
    plain.Update();
}
} // namespace

BENCHMARK(BM_PowerupTimerPanelUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainTimerPanel)->Unit(benchmark::kMicrosecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelServices, nullptr, &StartGame)
