// Choosing the variant of a shader program for 1,000,000 keyword requests (16 distinct sets, in
// pseudo-random order) among 64 variants (every combination of six keywords), as pass application
// does for every draw: the program's own selection (Shadrix::Program::GetSubProgram, the per-program
// cache keyed by xxHash32 of the 32-byte set under the program's read lock), the same scoring scan
// without a cache (FindBestSubProgram), and a memo a user would write around the scan, an
// absl::flat_hash_map from the set's eight words to the variant (on the system allocator), without a
// lock and under a std::shared_mutex read lock as threads that select at once would need. Each
// selection yields the variant; all agree on every request.
#include <absl/container/flat_hash_map.h>
#include <absl/hash/hash.h>
#include <benchmark/benchmark.h>
#include <array>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Runtime/Math/Rand.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Shaders/ShaderKeyword.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderProgram.h"

namespace
{
constexpr int kKeywords = 6;
constexpr int kRequestSets = 16;
constexpr int kSelections = 1000000;

using Words = std::array<uint32_t, ShaderKeywordSet::kWordCount>;

Words WordsOf(const ShaderKeywordSet& set)
{
    Words words;
    for (int i = 0; i < ShaderKeywordSet::kWordCount; ++i)
        words[size_t(i)] = set.GetWord(i);
    return words;
}

struct Fixture
{
    Shadrix::Program* program = nullptr;
    std::vector<ShaderKeywordSet> requests;
    std::vector<ShaderKeywordSet> sets;

    Fixture()
    {
        int32_t keywords[kKeywords + 2];
        for (int i = 0; i < kKeywords + 2; ++i)
            keywords[i] = ShaderKeyword::Create(("BENCH_KEYWORD_" + std::to_string(i)).c_str());
        program = SK_NEW(Shadrix::Program, kMemShader)(1 << kKeywords, 1);
        const dynamic_array<uint8_t> code(kMemShader);
        for (int mask = 0; mask < (1 << kKeywords); ++mask)
        {
            ShaderKeywordSet set;
            for (int k = 0; k < kKeywords; ++k)
                if ((mask >> k) & 1)
                    set.Enable(keywords[k]);
            program->AddSubProgram(SK_NEW(Shadrix::SubProgram, kMemShader)("Bench", 1, code, set));
        }
        // Requests also carry keywords no variant has, as a global keyword would.
        Rand rand(1234);
        for (int i = 0; i < kRequestSets; ++i)
        {
            ShaderKeywordSet set;
            const uint32_t mask = rand.Get();
            for (int k = 0; k < kKeywords + 2; ++k)
                if ((mask >> k) & 1)
                    set.Enable(keywords[k]);
            sets.push_back(set);
        }
        requests.reserve(kSelections);
        for (int i = 0; i < kSelections; ++i)
            requests.push_back(sets[rand.Get() % kRequestSets]);
    }
};

const Fixture& GetFixture()
{
    static const Fixture fixture;
    return fixture;
}

void BM_ProgramGetSubProgram(benchmark::State& state)
{
    const Fixture& fixture = GetFixture();
    for (auto _ : state)
    {
        uintptr_t sum = 0;
        for (const ShaderKeywordSet& request : fixture.requests)
        {
            ShaderKeywordSet matched;
            Shadrix::SubProgramStatus status;
            sum += reinterpret_cast<uintptr_t>(fixture.program->GetSubProgram(request, matched, status));
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSelections);
}

void BM_ScoringScanWithoutCache(benchmark::State& state)
{
    const Fixture& fixture = GetFixture();
    for (auto _ : state)
    {
        uintptr_t sum = 0;
        for (const ShaderKeywordSet& request : fixture.requests)
            sum += reinterpret_cast<uintptr_t>(fixture.program->FindBestSubProgram(request));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSelections);
}

void BM_AbslFlatHashMapMemo(benchmark::State& state)
{
    const Fixture& fixture = GetFixture();
    absl::flat_hash_map<Words, Shadrix::SubProgram*> memo;
    for (auto _ : state)
    {
        uintptr_t sum = 0;
        for (const ShaderKeywordSet& request : fixture.requests)
        {
            auto [entry, added] = memo.try_emplace(WordsOf(request), nullptr);
            if (added)
                entry->second = fixture.program->FindBestSubProgram(request);
            sum += reinterpret_cast<uintptr_t>(entry->second);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSelections);
}

void BM_AbslFlatHashMapMemoSharedMutex(benchmark::State& state)
{
    const Fixture& fixture = GetFixture();
    absl::flat_hash_map<Words, Shadrix::SubProgram*> memo;
    std::shared_mutex mutex;
    for (auto _ : state)
    {
        uintptr_t sum = 0;
        for (const ShaderKeywordSet& request : fixture.requests)
        {
            const Words key = WordsOf(request);
            Shadrix::SubProgram* found = nullptr;
            bool known = false;
            {
                std::shared_lock<std::shared_mutex> read(mutex);
                const auto entry = memo.find(key);
                if (entry != memo.end())
                {
                    found = entry->second;
                    known = true;
                }
            }
            if (!known)
            {
                found = fixture.program->FindBestSubProgram(request);
                std::unique_lock<std::shared_mutex> write(mutex);
                memo.emplace(key, found);
            }
            sum += reinterpret_cast<uintptr_t>(found);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSelections);
}

void CheckAgreement()
{
    const Fixture& fixture = GetFixture();
    for (const ShaderKeywordSet& request : fixture.sets)
    {
        ShaderKeywordSet matched;
        Shadrix::SubProgramStatus status;
        if (fixture.program->GetSubProgram(request, matched, status) !=
            fixture.program->FindBestSubProgram(request))
            benchmark::AddCustomContext("disagreement", "the cached and the scanned variant differ");
    }
}
} // namespace

BENCHMARK(BM_ProgramGetSubProgram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScoringScanWithoutCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AbslFlatHashMapMemo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AbslFlatHashMapMemoSharedMutex)->Unit(benchmark::kMillisecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelObjectModel, nullptr, &CheckAgreement)
