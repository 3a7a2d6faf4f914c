// Looking up 1,000,000 property ids, all present, in a 32-entry shader property sheet (a linear
// scan of the kind's range, as drawing does) and in an absl::flat_hash_map from id to value
// offset (the fastest general map a user would pick, on the system allocator), in one run. The
// ids come in the same pseudo-random order for both; each lookup yields the value's byte offset.
#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Math/Rand.h"

namespace
{
constexpr int kEntries = 32;
constexpr int kLookups = 1000000;

struct Fixture
{
    ShaderPropertySheet sheet;
    std::vector<int32_t> ids;
    std::vector<int32_t> lookups;

    Fixture()
    {
        for (int i = 0; i < kEntries; ++i)
        {
            const int32_t id = FastPropertyName(("_Property" + std::to_string(i)).c_str()).index;
            ids.push_back(id);
            sheet.SetVector(id, Vector4f(float(i), 0, 0, 1));
        }
        Rand rand(4321);
        lookups.reserve(kLookups);
        for (int i = 0; i < kLookups; ++i)
            lookups.push_back(ids[rand.Get() % kEntries]);
    }
};

const Fixture& GetFixture()
{
    static const Fixture fixture;
    return fixture;
}

void BM_PropertySheetFind(benchmark::State& state)
{
    const Fixture& fixture = GetFixture();
    for (auto _ : state)
    {
        int64_t sum = 0;
        for (int32_t id : fixture.lookups)
            sum += fixture.sheet.FindProperty(id, kShaderPropVector);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kLookups);
}

void BM_AbslFlatHashMapFind(benchmark::State& state)
{
    const Fixture& fixture = GetFixture();
    absl::flat_hash_map<int32_t, int32_t> map;
    for (int32_t id : fixture.ids)
        map.emplace(id, fixture.sheet.FindProperty(id, kShaderPropVector));
    for (auto _ : state)
    {
        int64_t sum = 0;
        for (int32_t id : fixture.lookups)
            sum += map.find(id)->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kLookups);
}

BENCHMARK(BM_PropertySheetFind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AbslFlatHashMapFind)->Unit(benchmark::kMillisecond);
} // namespace

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelObjectModel)
