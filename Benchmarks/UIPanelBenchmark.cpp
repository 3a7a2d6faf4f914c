// Filling 2,000 sprite-sized quads (32 x 32 pixels) across 8 materials through the UI toolkit's
// panel pass (Skarrow.UIPanel.LateUpdate, Managed/Skarrow/UI/UIPanel.decl: every widget changed, so
// each refills its geometry and the panel refills and uploads its 8 draw calls) against the same
// quads written by a plain C++ loop into one vertex array per batch and handed to OpenGL ES with one
// glBufferData per batch, in the same run; and the panel pass that only rebuilds its draw calls from
// the widgets' kept geometry. The widgets are the game tests' ProbeWidget; the engine
// runs as the game tests run it (the data builder's folder, the script runtime on the tests'
// program, the first scene). Compare medians of interleaved repetitions:
// --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Benchmarks/GameBenchmarkSupport.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/GLDispatchGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIWidget.h"
#include "SkarrowTests/ProbeWidget.h"
#include "VexelEngine/Transform.h"

namespace
{
constexpr int kQuads = 2000;
constexpr int kMaterials = 8;
constexpr int kQuadSize = 32;

Skarrow_UIPanel_t* s_Panel = nullptr;
std::vector<Skarrow_UIWidget_t*> s_Widgets;

struct QuadVertex
{
    Vector3f position;
    Vector2f uv;
    ColorRGBA32 colour;
};

void BM_PanelFill(benchmark::State& state)
{
    auto* statics =
        Skarrow_UIPanel_Statics(Scripting::FindClassOptional("Skarrow.dll", "Skarrow", "UIPanel"));
    for (auto _ : state)
    {
        for (Skarrow_UIWidget_t* w : s_Widgets)
            Skarrow_UIWidget_MarkAsChanged(w, nullptr);
        // A new frame for the pass, which runs once per frame.
        statics->mUpdateFrame = -1;
        Skarrow_UIPanel_LateUpdate(s_Panel, nullptr);
        benchmark::DoNotOptimize(s_Panel->drawCalls);
    }
    if (s_Panel->drawCalls->count != kMaterials)
        state.SkipWithError("the panel did not make one draw call per material");
    state.SetItemsProcessed(int64_t(state.iterations()) * kQuads);
}

// The same pass with the widgets unchanged and the panel's draw calls rebuilt: every widget's kept
// geometry is copied into the 8 draw calls, which are uploaded; no widget refills its quad.
void BM_PanelRebuildDrawCalls(benchmark::State& state)
{
    auto* statics =
        Skarrow_UIPanel_Statics(Scripting::FindClassOptional("Skarrow.dll", "Skarrow", "UIPanel"));
    for (auto _ : state)
    {
        Skarrow_UIPanel_RebuildAllDrawCalls(s_Panel, nullptr);
        statics->mUpdateFrame = -1;
        Skarrow_UIPanel_LateUpdate(s_Panel, nullptr);
        benchmark::DoNotOptimize(s_Panel->drawCalls);
    }
    if (s_Panel->drawCalls->count != kMaterials)
        state.SkipWithError("the panel did not make one draw call per material");
    state.SetItemsProcessed(int64_t(state.iterations()) * kQuads);
}

void BM_PlainLoopBufferData(benchmark::State& state)
{
    GfxDevice* device = GetRealGfxDevice();
    if (device == nullptr || device->GetRenderer() != kGfxRendererOpenGLES3x)
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    const GLEntryPointsGLES& gl = static_cast<GfxDeviceGLES*>(device)->Dispatch().gl;
    GLuint buffers[kMaterials] = {};
    gl.glGenBuffers(kMaterials, buffers);
    std::vector<QuadVertex> vertices;
    constexpr int perBatch = kQuads / kMaterials;
    vertices.reserve(size_t(perBatch) * 4);
    for (auto _ : state)
    {
        for (int batch = 0; batch < kMaterials; ++batch)
        {
            vertices.clear();
            for (int q = 0; q < perBatch; ++q)
            {
                const int i = batch * perBatch + q;
                const float x = float((i % 40) * kQuadSize) - 640.0f, y = float((i / 40) * 8) - 200.0f;
                const ColorRGBA32 colour(255, 255, 255, 255);
                vertices.push_back({Vector3f(x, y, 0), Vector2f(0, 0), colour});
                vertices.push_back({Vector3f(x, y + kQuadSize, 0), Vector2f(0, 1), colour});
                vertices.push_back({Vector3f(x + kQuadSize, y + kQuadSize, 0), Vector2f(1, 1), colour});
                vertices.push_back({Vector3f(x + kQuadSize, y, 0), Vector2f(1, 0), colour});
            }
            gl.glBindBuffer(GL_ARRAY_BUFFER, buffers[batch]);
            gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(QuadVertex)),
                            vertices.data(), GL_DYNAMIC_DRAW);
        }
        benchmark::DoNotOptimize(vertices.data());
    }
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl.glDeleteBuffers(kMaterials, buffers);
    state.SetItemsProcessed(int64_t(state.iterations()) * kQuads);
}

// After the services: the data folder, the script runtime, the scene level, then one panel with
// 2,000 quad widgets, 250 consecutive depths per material, and one pass that makes the draw calls.
void StartGame()
{
    StartGameBenchmarkEngine("UIPanelBenchmark");
    // The tests' assembly beside the game's, for the probe widget.
    CilManager& manager = GetCilManager();
    dynamic_array<EngineString> names = manager.GetAssemblyNames();
    names.push_back(EngineString("SkarrowTests.dll"));
    manager.SetAssemblyNames(names);
    manager.AwakeFromLoad(0);
    QorvClass* panelClass = Scripting::FindClassOptional("Skarrow.dll", "Skarrow", "UIPanel");
    QorvClass* probeClass = Scripting::FindClassOptional("SkarrowTests.dll", "SkarrowTests", "ProbeWidget");
    Shader* shader = GetScriptMapper()->FindShader("Skarrow/UI/Unlit Transparent Colored");
    if (panelClass == nullptr || probeClass == nullptr)
        FailGameBenchmark("The panel or the probe widget class is missing.");
    if (shader == nullptr)
        FailGameBenchmark("The UI shader is missing from the player data.");
    GameObject* root = CreateGameObject("UI", "Transform", nullptr);
    EngineString error;
    s_Panel = reinterpret_cast<Skarrow_UIPanel_t*>(
        Scripting::GetOrCreateManagedObject(AddComponentFromScripting(*root, panelClass, &error)));
    if (s_Panel == nullptr)
        FailGameBenchmark("The panel could not be added.");
    std::vector<VexelEngine_Material_t*> materials;
    for (int m = 0; m < kMaterials; ++m)
    {
        Material* material = static_cast<Material*>(
            Object::Produce(Material::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        material->SetShader(shader);
        materials.push_back(
            reinterpret_cast<VexelEngine_Material_t*>(Scripting::GetOrCreateManagedObject(material)));
    }
    auto* managedShader =
        reinterpret_cast<VexelEngine_Shader_t*>(Scripting::GetOrCreateManagedObject(shader));
    for (int i = 0; i < kQuads; ++i)
    {
        GameObject* go = CreateGameObject("Quad", "Transform", nullptr);
        SetParent(*go->GetTransform(), root->GetTransform(), kSetParentKeepLocal);
        SetLocalPosition(*go->GetTransform(),
                         Vector3f(float((i % 40) * kQuadSize) - 640.0f, float((i / 40) * 8) - 200.0f, 0));
        auto* probe = reinterpret_cast<SkarrowTests_ProbeWidget_t*>(
            Scripting::GetOrCreateManagedObject(AddComponentFromScripting(*go, probeClass, &error)));
        if (probe == nullptr)
            FailGameBenchmark("A widget could not be added.");
        probe->probeMaterial = materials[size_t(i / (kQuads / kMaterials))];
        probe->probeShader = managedShader;
        auto* w = reinterpret_cast<Skarrow_UIWidget_t*>(probe);
        Skarrow_UIWidget_SetDimensions(w, kQuadSize, kQuadSize, nullptr);
        Skarrow_UIWidget_set_depth(w, i, nullptr);
        s_Widgets.push_back(w);
    }
    // Start, the panels' first pass and the draw calls.
    for (int frame = 0; frame < 2; ++frame)
        RunPlayerFrame(true);
}
} // namespace

BENCHMARK(BM_PanelFill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PanelRebuildDrawCalls)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLoopBufferData)->Unit(benchmark::kMicrosecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelServices, nullptr, &StartGame)
