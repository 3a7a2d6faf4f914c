// A getter of the engine's script API called the way converted script code calls it, through the
// generated wrapper whose internal-call slot is already resolved (one load, one test, an indirect
// call into the native body), against the native body called directly. The getter is
// VexelEngine.GameObject::get_layer, whose body reads the wrapper's m_NativePtr, checks it and
// reads the layer. The wrapper is reached through its method's code pointer, as a caller outside
// the generated code reaches it. Compare medians of interleaved repetitions:
// --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "Benchmarks/BenchmarkEngine.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Runtime/Cil/Bindings/EngineObjectBindings.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"

void QorvRegisterProgram();

namespace
{
// The engine object holds its wrapper by a pinned GC handle, so the static need not be scanned.
QorvObject* s_Wrapper = nullptr;
using Getter = int32_t (*)(QorvObject*, const QorvMethod*);
Getter s_WrapperCode = nullptr;
const QorvMethod* s_WrapperMethod = nullptr;

void BM_GetLayerThroughGeneratedWrapper(benchmark::State& state)
{
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(s_Wrapper);
        benchmark::DoNotOptimize(s_WrapperCode(s_Wrapper, s_WrapperMethod));
    }
}

void BM_GetLayerNativeBodyDirectly(benchmark::State& state)
{
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(s_Wrapper);
        benchmark::DoNotOptimize(VexelEngine_GameObject_get_layer(s_Wrapper));
    }
}

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

void StartRuntime()
{
    // The metadata lies at "<generated folder>/Metadata/global-metadata.dat".
    const std::string data =
        std::filesystem::path(ENGINE_SCRIPTS_METADATA).parent_path().parent_path().string();
    const char* const arguments[] = {"EngineBindingsBenchmark"};
    QorvRegisterProgram();
    if (!InitializeScriptingRuntime(data.c_str(), data.c_str(), 1, arguments))
        Fail("The script runtime failed to start.");
    dynamic_array<EngineString> names(kMemString);
    names.push_back(EngineString("VexelEngine.dll"));
    GetCilAssemblyImages().Open(names);
    GetScriptingClassMaps().Build();
    GameObject* gameObject = CreateGameObjectForScripting("Measured");
    s_Wrapper = Scripting::GetOrCreateManagedObject(gameObject);
    QorvClass* klass = GetCilAssemblyImages().FindClass("VexelEngine.dll", "VexelEngine", "GameObject");
    s_WrapperMethod = klass != nullptr ? qorv::vm::Class::GetMethodFromName(klass, "get_layer", 0) : nullptr;
    if (s_Wrapper == nullptr || s_WrapperMethod == nullptr || s_WrapperMethod->methodPointer == nullptr)
        Fail("VexelEngine.GameObject::get_layer or its wrapper is missing.");
    s_WrapperCode = reinterpret_cast<Getter>(s_WrapperMethod->methodPointer);
    gameObject->SetLayer(9);
    // The first call resolves the wrapper's slot.
    if (s_WrapperCode(s_Wrapper, s_WrapperMethod) != 9 ||
        VexelEngine_GameObject_get_layer(s_Wrapper) != 9)
        Fail("The getter does not read the layer.");
}
} // namespace

BENCHMARK(BM_GetLayerThroughGeneratedWrapper);
BENCHMARK(BM_GetLayerNativeBodyDirectly);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelObjectModel, nullptr, &StartRuntime)
