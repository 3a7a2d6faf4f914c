// Scrolling the tournament screen's standings of 5 tiers of 1,000 participants (about 5,000 rows)
// for 300 frames on Mesa's OpenGL ES: the game's table view over the screen's list adapter
// (Skarrow.TournamentListAdapter, Managed/Skarrow/Screens/Events/TournamentViews.decl; rows recycled as
// they leave the 300 x 200 clip, each new row bound to its entry through the participant row) moved
// 7 pixels per frame by its scroll view, against the same scene with a static list of the visible
// rows only (six rows built as the row prefab is, bound once), in the same run. Each
// iteration is one whole player frame (scripts, the panels' passes and the rendering); the rows
// are quads of the game tests' probe widget. Compare medians of interleaved repetitions:
// --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true; wall time counts (the
// driver renders on other threads).
#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Benchmarks/GameBenchmarkSupport.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/gc/GCHandle.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ListCell.h"
#include "Skarrow/TableView.h"
#include "Skarrow/TableViewDataSource.h"
#include "Skarrow/Tournament.h"
#include "Skarrow/TournamentEntry.h"
#include "Skarrow/TournamentEntryBuilder.h"
#include "Skarrow/TournamentListAdapter.h"
#include "Skarrow/TournamentParticipantRow.h"
#include "Skarrow/TournamentService.h"
#include "Skarrow/TournamentServiceHolder.h"
#include "Skarrow/TournamentUser.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIScrollView.h"
#include "Skarrow/UIWidget.h"
#include "SkarrowTests/ProbeWidget.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Object.h"

namespace
{
constexpr int kTiers = 5;
constexpr int kPerTier = 1000;
constexpr int kSpan = 10000;
constexpr int kFrames = 300;
constexpr float kStep = 7.0f;
constexpr int kStaticRows = 6;

using Entries = System_Collections_Generic_List_1_Skarrow_TournamentEntry_t;
using EntryOps = qorv::corlib::ListOps<Entries, Skarrow_TournamentEntry_t*>;

Entries* s_List = nullptr;
GameObject* s_ScrollRoot = nullptr;
GameObject* s_StaticRoot = nullptr;
Skarrow_UIScrollView_t* s_View = nullptr;
Skarrow_UIPanel_t* s_ScrollPanel = nullptr;
Skarrow_TableView_t* s_Table = nullptr;
float s_Scrolled = 0.0f;
QorvClass* s_ProbeClass = nullptr;
VexelEngine_Material_t* s_Material = nullptr;
VexelEngine_Shader_t* s_Shader = nullptr;

QorvClass* GameClass(const char* name)
{
    QorvClass* klass = Scripting::FindClassOptional("Skarrow.dll", "Skarrow", name);
    if (klass == nullptr)
        FailGameBenchmark(name);
    return klass;
}

QorvString* Text(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

template <class T> T* Add(GameObject* go, QorvClass* klass)
{
    EngineString error;
    auto* made = reinterpret_cast<T*>(Scripting::GetOrCreateManagedObject(AddComponentFromScripting(*go, klass, &error)));
    if (made == nullptr)
        FailGameBenchmark(error.c_str());
    return made;
}

GameObject* Make(const char* name, GameObject* parent)
{
    GameObject* go = CreateGameObject(name, "Transform", nullptr);
    if (parent != nullptr)
        SetParent(*go->GetTransform(), parent->GetTransform(), kSetParentKeepLocal);
    return go;
}

// A quad of the probe widget, w x h, at (x, y) on its object.
void Quad(GameObject* go, int32_t w, int32_t h, float x, float y)
{
    SetLocalPosition(*go->GetTransform(), Vector3f(x, y, 0));
    auto* probe = Add<SkarrowTests_ProbeWidget_t>(go, s_ProbeClass);
    probe->probeMaterial = s_Material;
    probe->probeShader = s_Shader;
    Skarrow_UIWidget_SetDimensions(reinterpret_cast<Skarrow_UIWidget_t*>(probe), w, h, nullptr);
}

// An inactive prefab: a 300 x 40 quad, and for participant rows the row behaviour with a name and
// a score quad.
VexelEngine_GameObject_t* Prefab(const char* name, int32_t height, bool row)
{
    GameObject* go = Make(name, nullptr);
    Quad(go, 300, height, 0, 0);
    if (row)
    {
        Add<Skarrow_TournamentParticipantRow_t>(go, GameClass("TournamentParticipantRow"));
        Quad(Make("Name", go), 150, 20, -60, 0);
        Quad(Make("Score", go), 60, 20, 110, 0);
    }
    go->SetActive(false);
    return reinterpret_cast<VexelEngine_GameObject_t*>(Scripting::GetOrCreateManagedObject(go));
}

Skarrow_UIPanel_t* ClippingPanel(GameObject* go)
{
    auto* panel = Add<Skarrow_UIPanel_t>(go, GameClass("UIPanel"));
    Skarrow_UIPanel_set_depth(panel, 1, nullptr);
    Skarrow_UIPanel_set_clipping(panel, Skarrow_UIPanel_Clipping_SoftClip, nullptr);
    Skarrow_UIPanel_set_baseClipRegion(panel, Vector4f(0, 0, 300, 200), nullptr);
    return panel;
}

void Show(bool scrolling)
{
    s_ScrollRoot->SetActive(scrolling);
    s_StaticRoot->SetActive(!scrolling);
    RunPlayerFrame(false);
}

void BM_ScrollingStandings(benchmark::State& state)
{
    Show(true);
    for (auto _ : state)
    {
        // Back to the top before the end of the rows.
        if (s_Scrolled > float(EntryOps::Count(s_List) - 20) * 40.0f)
        {
            Skarrow_TableView_ScrollToIndex(s_Table, 0, 0, 0.0f, nullptr);
            s_Scrolled = 0.0f;
        }
        qorv::codegen::CallVirtual<void>(s_View, Skarrow_UIScrollView_MoveBy_Slot, Vector3f(0, kStep, 0));
        s_Scrolled += kStep;
        RunPlayerFrame(false);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_StaticVisibleRows(benchmark::State& state)
{
    Show(false);
    for (auto _ : state)
        RunPlayerFrame(false);
    state.SetItemsProcessed(state.iterations());
}

void StartGame()
{
    StartGameBenchmarkEngine("TournamentScrollBenchmark");
    GfxDevice* device = GetRealGfxDevice();
    if (device == nullptr || device->GetRenderer() != kGfxRendererOpenGLES3x)
        FailGameBenchmark("No OpenGL ES device.");
    CilManager& manager = GetCilManager();
    dynamic_array<EngineString> names = manager.GetAssemblyNames();
    names.push_back(EngineString("SkarrowTests.dll"));
    manager.SetAssemblyNames(names);
    manager.AwakeFromLoad(0);
    s_ProbeClass = Scripting::FindClassOptional("SkarrowTests.dll", "SkarrowTests", "ProbeWidget");
    Shader* shader = GetScriptMapper()->FindShader("Skarrow/UI/Unlit Transparent Colored");
    if (s_ProbeClass == nullptr || shader == nullptr)
        FailGameBenchmark("The probe widget or the UI shader is missing.");
    Material* material =
        static_cast<Material*>(Object::Produce(Material::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    material->SetShader(shader);
    s_Material = reinterpret_cast<VexelEngine_Material_t*>(Scripting::GetOrCreateManagedObject(material));
    s_Shader = reinterpret_cast<VexelEngine_Shader_t*>(Scripting::GetOrCreateManagedObject(shader));

    // The standings: tier t holds the scores (kTiers - t) * kSpan down in steps of 9; the player
    // has none.
    auto* tournament = qorv::codegen::New<Skarrow_Tournament_t>(GameClass("Tournament"));
    Skarrow_Tournament_ctor(tournament, Text("T-1"), 1, nullptr);
    QorvArray* first = qorv::codegen::NewArray(qorv_defaults.int32Class, kTiers);
    QorvArray* second = qorv::codegen::NewArray(qorv_defaults.int32Class, kTiers);
    for (int t = 0; t < kTiers; ++t)
        qorv::codegen::ArrayElement<int32_t>(second, t) = (kTiers - t) * kSpan;
    Skarrow_Tournament_SetTierBounds(tournament, first, second, nullptr);
    for (int t = 0; t < kTiers; ++t)
        for (int i = 0; i < kPerTier; ++i)
        {
            const std::string key = "user-" + std::to_string(t) + "-" + std::to_string(i);
            auto* user = qorv::codegen::New<Skarrow_TournamentUser_t>(GameClass("TournamentUser"));
            Skarrow_TournamentUser_ctor(user, Text(key), Text(key), nullptr);
            Skarrow_Tournament_AddParticipant(tournament, user, (kTiers - t) * kSpan - i * 9, nullptr);
        }
    auto* service = qorv::codegen::New<Skarrow_TournamentService_t>(GameClass("TournamentService"));
    Skarrow_TournamentService_ctor(service, Text("me"), nullptr, nullptr);
    Skarrow_TournamentService_set_CurrentTournament(service, tournament, nullptr);
    Skarrow_TournamentServiceHolder_Initialize(service, nullptr);
    s_List = EntryOps::New(qorv::codegen::ClassFromName(
        "System.Collections.Generic.List`1[[Skarrow.TournamentEntry, Skarrow]], mscorlib"));
    qorv::gc::GCHandle::New(&s_List->object, true);
    Skarrow_TournamentEntryBuilder_BuildScreenEntries(s_List, 0, 4, nullptr);
    if (EntryOps::Count(s_List) < 5000)
        FailGameBenchmark("The standings have fewer than 5,000 rows.");

    VexelEngine_GameObject_t* row = Prefab("RowPrefab", 40, true);
    VexelEngine_GameObject_t* header = Prefab("HeaderPrefab", 40, false);
    VexelEngine_GameObject_t* separator = Prefab("SeparatorPrefab", 4, false);
    VexelEngine_GameObject_t* filler = Prefab("FillerPrefab", 40, false);
    VexelEngine_GameObject_t* social = Prefab("SocialPrefab", 40, false);

    GameObject* camera = CreateGameObject("Camera", "Transform", "Camera", nullptr);
    SetLocalPosition(*camera->GetTransform(), Vector3f(0, 0, -100));
    Camera* cam = camera->QueryComponent<Camera>();
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(384.0f);
    cam->SetNear(0.3f);
    cam->SetFar(1000.0f);

    // The scrolling list.
    s_ScrollRoot = Make("Scrolling", nullptr);
    s_ScrollPanel = ClippingPanel(s_ScrollRoot);
    s_View = Add<Skarrow_UIScrollView_t>(s_ScrollRoot, GameClass("TableScrollView"));
    s_View->scrollAxes = Skarrow_UIScrollView_ScrollAxes_Vertical;
    s_View->releaseMotion = Skarrow_UIScrollView_ReleaseMotion_None;
    s_Table = Add<Skarrow_TableView_t>(s_ScrollRoot, GameClass("TableView"));
    auto* adapter = qorv::codegen::New<Skarrow_TournamentListAdapter_t>(GameClass("TournamentListAdapter"));
    Skarrow_TournamentListAdapter_ctor(adapter, s_List, row, header, separator, filler, social, nullptr);
    qorv::gc::GCHandle::New(&adapter->object, true);
    Skarrow_TableView_SetDataSource(s_Table, reinterpret_cast<Skarrow_TableViewDataSource_t*>(adapter), nullptr);

    // The static rows: six rows built as the row prefab is, bound to the first six participant
    // entries.
    s_StaticRoot = Make("Static", nullptr);
    ClippingPanel(s_StaticRoot);
    int placed = 0;
    for (int32_t i = 0; i < EntryOps::Count(s_List) && placed < kStaticRows; ++i)
    {
        Skarrow_TournamentEntry_t* entry = EntryOps::Get(s_List, i);
        if (entry->Kind != 2)
            continue;
        GameObject* go = Make("Row", s_StaticRoot);
        Quad(go, 300, 40, 0, 80.0f - 40.0f * float(placed));
        auto* view = Add<Skarrow_TournamentParticipantRow_t>(go, GameClass("TournamentParticipantRow"));
        Quad(Make("Name", go), 150, 20, -60, 0);
        Quad(Make("Score", go), 60, 20, 110, 0);
        Skarrow_TournamentParticipantRow_SetData(view, entry->Participant, entry->Shaded, entry->Tier, false, nullptr);
        ++placed;
    }
    // Start, the panels' first passes and the draw calls of both scenes.
    for (bool scrolling : {true, false, true})
        Show(scrolling);
    // The scroll moves the rows through the list: after 60 frames the first cell is a later row.
    for (int frame = 0; frame < 60; ++frame)
    {
        qorv::codegen::CallVirtual<void>(s_View, Skarrow_UIScrollView_MoveBy_Slot, Vector3f(0, kStep, 0));
        RunPlayerFrame(false);
    }
    Skarrow_ListCell_t* firstCell = Skarrow_TableView_GetFirstCell(s_Table, nullptr);
    if (firstCell == nullptr || firstCell->index < 5)
        FailGameBenchmark("The scroll did not move the rows.");
    if (s_ScrollPanel->drawCalls == nullptr || s_ScrollPanel->drawCalls->count < 1)
        FailGameBenchmark("The scrolling list made no draw call.");
    Skarrow_TableView_ScrollToIndex(s_Table, 0, 0, 0.0f, nullptr);
}
} // namespace

BENCHMARK(BM_ScrollingStandings)->Unit(benchmark::kMicrosecond)->Iterations(kFrames)->UseRealTime();
BENCHMARK(BM_StaticVisibleRows)->Unit(benchmark::kMicrosecond)->Iterations(kFrames)->UseRealTime();

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelServices, nullptr, &StartGame)
