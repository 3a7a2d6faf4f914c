// Looking up 10,000 (script class, method name) pairs, all present, through the lazy method cache
// and through absl::flat_hash_map keyed by class and name (the fastest general map a user would
// pick, on the system allocator). Both answer from a filled table; the names are C strings, as
// the message senders pass them.
#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Runtime/Cil/LazyScriptCache.h"

namespace
{

constexpr size_t kPairs = 10000;
constexpr size_t kClasses = 500;

struct Pairs
{
    std::vector<std::string> names;
    std::vector<std::pair<QorvClass*, const char*>> keys;

    Pairs()
    {
        names.reserve(kPairs / kClasses);
        for (size_t i = 0; i < kPairs / kClasses; ++i)
            names.push_back("OnMessage" + std::to_string(i));
        for (size_t c = 0; c < kClasses; ++c)
            for (const std::string& name : names)
                keys.emplace_back(reinterpret_cast<QorvClass*>(0x10000 + 0x100 * c), name.c_str());
    }
};

const Pairs& GetPairs()
{
    static const Pairs pairs;
    return pairs;
}

ScriptingMethodRef FakeSearch(QorvClass* klass, const char*)
{
    ScriptingMethodRef ref;
    ref.method = reinterpret_cast<const QorvMethod*>(klass);
    return ref;
}

void BM_LazyScriptCacheFindMethod(benchmark::State& state)
{
    const Pairs& pairs = GetPairs();
    LazyScriptCache cache(&FakeSearch);
    for (const auto& [klass, name] : pairs.keys)
        cache.FindMethod(klass, name);
    for (auto _ : state)
        for (const auto& [klass, name] : pairs.keys)
            benchmark::DoNotOptimize(cache.FindMethod(klass, name));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kPairs));
}

void BM_AbslFlatHashMapFind(benchmark::State& state)
{
    const Pairs& pairs = GetPairs();
    absl::flat_hash_map<std::pair<QorvClass*, std::string_view>, ScriptingMethodRef> map;
    for (const auto& [klass, name] : pairs.keys)
        map.emplace(std::make_pair(klass, std::string_view(name)), FakeSearch(klass, name));
    for (auto _ : state)
        for (const auto& [klass, name] : pairs.keys)
            benchmark::DoNotOptimize(map.find(std::make_pair(klass, std::string_view(name)))->second);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kPairs));
}

BENCHMARK(BM_LazyScriptCacheFindMethod);
BENCHMARK(BM_AbslFlatHashMapFind);

} // namespace

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelFoundation)
