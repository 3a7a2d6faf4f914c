// The game's text lookup (Skarrow.Strings.Get, Managed/Skarrow/Services/Strings.cpp) of 1,000 text ids,
// called from C++ through the script runtime's invoke path (qorv::vm::Runtime::Invoke: the
// method's invoker unpacks the argument and calls its code), against a plain
// std::unordered_map<int, std::string> holding the same texts, in the same run. The ids cycle over
// the TextId members that the language table holds. Compare medians of interleaved repetitions:
// --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Enum.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/SerializedFile/TextAsset.h"

void QorvRegisterProgram();

namespace
{
constexpr int kLookups = 1000;

// StartRuntime fills these three once and the benchmarks only read them. s_Ids must not be empty,
// since the loops take an index modulo its size.
const QorvMethod* s_Get = nullptr;
std::vector<int32_t> s_Ids;
std::unordered_map<int, std::string> s_Peer;

void BM_StringsGetThroughInvoke(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (int i = 0; i < kLookups; ++i)
        {
            // Arguments are passed by address, so the id needs a local variable of its own. The
            // null after the method is the instance: Get is called without one.
            int32_t id = s_Ids[size_t(i) % s_Ids.size()];
            void* arguments[] = {&id};
            // Not checked inside the timing; StartRuntime has already made this call once for
            // every id and stopped the program on an exception.
            QorvException* raised = nullptr;
            benchmark::DoNotOptimize(qorv::vm::Runtime::Invoke(s_Get, nullptr, arguments, &raised));
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kLookups);
}

void BM_UnorderedMapLookup(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (int i = 0; i < kLookups; ++i)
        {
            int id = s_Ids[size_t(i) % s_Ids.size()];
            // Hides the id's value from the optimiser, so the lookup can't be worked out ahead or
            // dropped.
            benchmark::DoNotOptimize(id);
            // The iterator is dereferenced without a test against end() because every id in s_Ids
            // was also put into s_Peer. Only the text's address is taken; no string is copied.
            benchmark::DoNotOptimize(&s_Peer.find(id)->second);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kLookups);
}

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

void StartRuntime()
{
    // Goes two levels up: "x/Metadata/global-metadata.dat" gives "x".
    const std::string data = std::filesystem::path(SKARROW_METADATA).parent_path().parent_path().string();
    const char* const arguments[] = {"StringsLookupBenchmark"};
    QorvRegisterProgram();
    if (!InitializeScriptingRuntime(data.c_str(), data.c_str(), 1, arguments))
        Fail("The script runtime failed to start.");
    dynamic_array<EngineString> names(kMemString);
    names.push_back(EngineString("VexelEngine.dll"));
    names.push_back(EngineString("Skarrow.dll"));
    // The assemblies must be open before the class lookups below can find anything in them.
    GetCilAssemblyImages().Open(names);
    GetScriptingClassMaps().Build();
    QorvClass* strings = GetCilAssemblyImages().FindClass("Skarrow.dll", "Skarrow", "Strings");
    QorvClass* textId = GetCilAssemblyImages().FindClass("Skarrow.dll", "Skarrow", "TextId");
    // The 1 is the parameter count, which picks the Get that takes just the id.
    s_Get = strings != nullptr ? qorv::vm::Class::GetMethodFromName(strings, "Get", 1) : nullptr;
    if (s_Get == nullptr || textId == nullptr)
        Fail("Skarrow.Strings::Get or Skarrow.TextId is missing.");

    // The default language's table: one entry per TextId member but None.
    QorvArray* values = nullptr;
    QorvArray* members = nullptr;
    // The two arrays run in parallel: element i of one is the value of the name at element i of
    // the other. Values are read as 32-bit integers, so TextId must have that underlying size.
    qorv::vm::Enum::GetEnumValuesAndNames(textId, &values, &members);
    std::string text;
    for (size_t i = 0; i < size_t(values->maxLength); ++i)
    {
        const int32_t id = qorv::vm::Array::Element<int32_t>(values, i);
        if (id == 0)
            continue;
        const QorvString* name = qorv::vm::Array::Element<QorvString*>(members, i);
        std::string key;
        for (int32_t c = 0; c < name->length; ++c)
            key.push_back(char(name->chars[c]));
        const std::string value = "The text of " + key;
        // A member named Foo adds the line "[Foo] The text of Foo", and the peer map gets the same
        // text under the member's value.
        text += "[" + key + "] " + value + "\n";
        s_Ids.push_back(id);
        s_Peer.emplace(id, value);
    }
    Object* made = Object::Produce(ResourceManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    auto* resources = static_cast<ResourceManager*>(made);
    auto* asset = static_cast<TextAsset*>(
        Object::Produce(TextAsset::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    asset->SetScript(text.data(), text.size(), false);
    // The table has to be registered, and its manager installed in the context, before the first
    // Get below, which loads it.
    resources->AddResource("localization/strings_english", PPtr<Object>(asset));
    SetManagerPtrInContext(ManagerContext::kResourceManager, resources);

    // The first call loads the default language; every id then has its text.
    for (int32_t id : s_Ids)
    {
        // This pass also keeps the one-time load out of the timing. It accepts any non-null answer
        // without an exception and doesn't compare the text itself.
        void* arguments[] = {&id};
        QorvException* raised = nullptr;
        if (qorv::vm::Runtime::Invoke(s_Get, nullptr, arguments, &raised) == nullptr || raised != nullptr)
            Fail("Skarrow.Strings::Get does not answer the table's texts.");
    }
}
} // namespace

BENCHMARK(BM_StringsGetThroughInvoke)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnorderedMapLookup)->Unit(benchmark::kMicrosecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelObjectModel, nullptr, &StartRuntime)
