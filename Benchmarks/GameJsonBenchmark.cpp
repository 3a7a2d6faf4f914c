// The game's JSON codec (Skarrow.Json, Managed/Skarrow/Data/GameJson.h) through the script runtime
// against RapidJSON's DOM in the same run, on one text of about 200 kB: records of a server reply
// (texts, whole and fractional numbers, booleans, nulls, nested lists and maps). Parse: ours
// builds Dictionary<string, object> / List<object> trees from the managed string, RapidJSON its
// Document from the UTF-8 text (default flags, a fresh document per round). Write: ours writes the
// parsed tree to a managed string, RapidJSON its parsed document through its Writer into a
// StringBuffer. Compare medians of interleaved repetitions:
// taskset -c N ... --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include "Benchmarks/BenchmarkEngine.h"
#include "Benchmarks/GameBenchmarkSupport.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Skarrow/Json.h"

namespace
{
constexpr size_t kTargetBytes = 200 * 1024;

std::string MakeReply()
{
    std::string text = "{\"status\":\"ok\",\"version\":3,\"records\":[";
    char record[512];
    for (int i = 0; text.size() < kTargetBytes; ++i)
    {
        std::snprintf(record, sizeof(record),
                      "%s{\"id\":%d,\"name\":\"player %d\",\"score\":%d.%d,\"active\":%s,\"team\":null,"
                      "\"tags\":[\"daily\",\"event\",%d],\"stats\":{\"runs\":%d,\"best\":%d,"
                      "\"ratio\":0.%d,\"note\":\"line\\nwith \\\"quotes\\\"\"}}",
                      i == 0 ? "" : ",", i, i, i * 7, i % 10, i % 2 == 0 ? "true" : "false", i % 5, i * 3,
                      i * 11, 100 + i % 900);
        text += record;
    }
    text += "]}";
    return text;
}

const std::string& Reply()
{
    static const std::string s_Reply = MakeReply();
    return s_Reply;
}

QorvString* ManagedReply()
{
    const std::string& reply = Reply();
    const std::u16string units(reply.begin(), reply.end());
    return qorv::vm::String::NewUtf16(units.data(), int32_t(units.size()));
}

// The managed values stay on the stack, which the collector scans.
void BM_GameJsonParse(benchmark::State& state)
{
    QorvString* text = ManagedReply();
    for (auto _ : state)
        benchmark::DoNotOptimize(Skarrow_Json_Deserialize(text, nullptr));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Reply().size()));
}

void BM_RapidJsonParse(benchmark::State& state)
{
    const std::string& reply = Reply();
    for (auto _ : state)
    {
        rapidjson::Document document;
        document.Parse(reply.data(), reply.size());
        benchmark::DoNotOptimize(document.IsObject());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(reply.size()));
}

void BM_GameJsonWrite(benchmark::State& state)
{
    QorvObject* tree = Skarrow_Json_Deserialize(ManagedReply(), nullptr);
    if (tree == nullptr)
        state.SkipWithError("the reply did not parse");
    for (auto _ : state)
        benchmark::DoNotOptimize(Skarrow_Json_Serialize(tree, nullptr));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Reply().size()));
}

void BM_RapidJsonWrite(benchmark::State& state)
{
    rapidjson::Document document;
    document.Parse(Reply().data(), Reply().size());
    for (auto _ : state)
    {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        document.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetString());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Reply().size()));
}

// One object of 4,096 keys that all share the runtime's fixed string hash (every mix of the
// blocks "Aa" and "BB"), and one of 4,096 distinct keys of the same length: a reader whose map
// an input can aim at walks every earlier key on each insert of the first.
std::string MakeKeyObject(bool colliding)
{
    std::string text = "{";
    for (int key = 0; key < 4096; ++key)
    {
        text += key == 0 ? "\"" : ",\"";
        for (int block = 0; block < 12; ++block)
        {
            const bool bit = (key >> block & 1) != 0;
            text += colliding ? (bit ? "BB" : "Aa") : (bit ? "Ab" : "Ba");
            if (!colliding && block == 11)
                text += char('a' + key % 26);
        }
        text += "\":" + std::to_string(key);
    }
    return text + "}";
}

QorvString* Managed(const std::string& text)
{
    const std::u16string units(text.begin(), text.end());
    return qorv::vm::String::NewUtf16(units.data(), int32_t(units.size()));
}

void BM_GameJsonParseKeys(benchmark::State& state)
{
    const std::string text = MakeKeyObject(state.range(0) != 0);
    QorvString* managed = Managed(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(Skarrow_Json_Deserialize(managed, nullptr));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_RapidJsonParseKeys(benchmark::State& state)
{
    const std::string text = MakeKeyObject(state.range(0) != 0);
    for (auto _ : state)
    {
        rapidjson::Document document;
        document.Parse(text.data(), text.size());
        benchmark::DoNotOptimize(document.IsObject());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void StartGame()
{
    StartGameBenchmarkEngine("GameJsonBenchmark");
}
} // namespace

BENCHMARK(BM_GameJsonParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RapidJsonParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameJsonWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RapidJsonWrite)->Unit(benchmark::kMicrosecond);
// Argument 1: colliding keys, 0: distinct keys.
BENCHMARK(BM_GameJsonParseKeys)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RapidJsonParseKeys)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelServices, nullptr, &StartGame)
