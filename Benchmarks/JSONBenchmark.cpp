// JSON text of 1,000 small records (three floats, an int, a name) written and read back, through
// the engine's JSON functors against RapidJSON used directly, as a user after speed would: its SAX
// writer into a string buffer and its in-place document parser (default flags) with a hand-written
// walk, on the system allocator. The peer keeps its string buffer and gives its value pool one
// buffer for all rounds, as RapidJSON advises for speed (the engine's side works in its temporary
// allocator, which is reused the same way); with a fresh pool per round it spends most of its time
// faulting in new pages that the C library hands back to the system at the end of each round.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include "Runtime/Serialize/JSONSerialization.h"
#include "Runtime/Serialize/JSONWrite.h"
#include "Runtime/Serialize/Serialize.h"
#include "Benchmarks/BenchmarkEngine.h"

namespace
{
constexpr int kCount = 1000;

struct Record
{
    float x = 0, y = 0, z = 0;
    int32_t id = 0;
    std::string name;
    static const char* GetTypeString() { return "Record"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(id, "id");
        transfer.Transfer(name, "name");
    }
};

std::vector<Record> MakeRecords()
{
    std::vector<Record> records(kCount);
    for (int i = 0; i < kCount; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "record %d", i);
        records[i] = Record{float(i) * 0.1f, float(i) * 0.5f, -float(i), i, name};
    }
    return records;
}

// The engine's text of the records.
void EngineWrite(std::vector<Record>& records, EngineString& text)
{
    JSONWrite writer(0);
    writer.Transfer(records, "records");
    writer.OutputToString(text, false);
}

// RapidJSON's text of the records, by its SAX writer.
void RapidJSONWrite(const std::vector<Record>& records, rapidjson::StringBuffer& buffer)
{
    buffer.Clear();
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("records");
    writer.StartArray();
    for (const Record& record : records)
    {
        writer.StartObject();
        writer.Key("x");
        writer.Double(record.x);
        writer.Key("y");
        writer.Double(record.y);
        writer.Key("z");
        writer.Double(record.z);
        writer.Key("id");
        writer.Int(record.id);
        writer.Key("name");
        writer.String(record.name.c_str(), rapidjson::SizeType(record.name.size()));
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
}

// The records of a text, by RapidJSON's in-place document parser and a hand-written walk.
void RapidJSONRead(std::string& text, rapidjson::MemoryPoolAllocator<>& valueAllocator,
                   rapidjson::CrtAllocator& stackAllocator, std::vector<Record>& back)
{
    valueAllocator.Clear();
    rapidjson::Document document(&valueAllocator, 64 * 1024, &stackAllocator);
    document.ParseInsitu(&text[0]);
    const rapidjson::Value& array = document["records"];
    back.resize(array.Size());
    for (rapidjson::SizeType i = 0; i < array.Size(); ++i)
    {
        const rapidjson::Value& element = array[i];
        Record& record = back[i];
        record.x = float(element["x"].GetDouble());
        record.y = float(element["y"].GetDouble());
        record.z = float(element["z"].GetDouble());
        record.id = element["id"].GetInt();
        record.name.assign(element["name"].GetString(), element["name"].GetStringLength());
    }
}

void EngineJSONWriteRead(benchmark::State& state)
{
    std::vector<Record> records = MakeRecords();
    size_t bytes = 0;
    for (auto _ : state)
    {
        EngineString text(kMemTempAlloc);
        EngineWrite(records, text);
        bytes = text.size();
        std::vector<Record> back;
        EngineString error(kMemTempAlloc);
        JSONRead* reader = CreateJSONRead(&text[0], error, 0);
        reader->Transfer(back, "records");
        DestroyJSONRead(reader);
        if (back.size() != records.size() || back.back().name != records.back().name)
            state.SkipWithError("the records did not read back");
        benchmark::DoNotOptimize(back.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bytes));
}

void RapidJSONWriteRead(benchmark::State& state)
{
    std::vector<Record> records = MakeRecords();
    size_t bytes = 0;
    rapidjson::StringBuffer buffer;
    rapidjson::CrtAllocator stackAllocator;
    std::vector<char> pool(1024 * 1024);
    rapidjson::MemoryPoolAllocator<> valueAllocator(pool.data(), pool.size());
    std::string text;
    for (auto _ : state)
    {
        RapidJSONWrite(records, buffer);
        text.assign(buffer.GetString(), buffer.GetSize());
        bytes = text.size();
        std::vector<Record> back;
        RapidJSONRead(text, valueAllocator, stackAllocator, back);
        if (back.size() != records.size() || back.back().name != records.back().name)
            state.SkipWithError("the records did not read back");
        benchmark::DoNotOptimize(back.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bytes));
}

// The two halves on their own: writing the text, and reading a fresh copy of it back.
void EngineJSONWriteOnly(benchmark::State& state)
{
    std::vector<Record> records = MakeRecords();
    EngineString text(kMemTempAlloc);
    for (auto _ : state)
    {
        EngineWrite(records, text);
        benchmark::DoNotOptimize(text.c_str());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}

void RapidJSONWriteOnly(benchmark::State& state)
{
    std::vector<Record> records = MakeRecords();
    rapidjson::StringBuffer buffer;
    std::string text;
    for (auto _ : state)
    {
        RapidJSONWrite(records, buffer);
        text.assign(buffer.GetString(), buffer.GetSize());
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}

void EngineJSONReadOnly(benchmark::State& state)
{
    std::vector<Record> records = MakeRecords();
    EngineString written(kMemTempAlloc);
    EngineWrite(records, written);
    EngineString text(kMemTempAlloc);
    for (auto _ : state)
    {
        text.assign(written.c_str(), written.size());
        std::vector<Record> back;
        EngineString error(kMemTempAlloc);
        JSONRead* reader = CreateJSONRead(&text[0], error, 0);
        reader->Transfer(back, "records");
        DestroyJSONRead(reader);
        if (back.size() != records.size() || back.back().name != records.back().name)
            state.SkipWithError("the records did not read back");
        benchmark::DoNotOptimize(back.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(written.size()));
}

void RapidJSONReadOnly(benchmark::State& state)
{
    std::vector<Record> records = MakeRecords();
    rapidjson::StringBuffer buffer;
    RapidJSONWrite(records, buffer);
    const std::string written(buffer.GetString(), buffer.GetSize());
    rapidjson::CrtAllocator stackAllocator;
    std::vector<char> pool(1024 * 1024);
    rapidjson::MemoryPoolAllocator<> valueAllocator(pool.data(), pool.size());
    std::string text;
    for (auto _ : state)
    {
        text.assign(written);
        std::vector<Record> back;
        RapidJSONRead(text, valueAllocator, stackAllocator, back);
        if (back.size() != records.size() || back.back().name != records.back().name)
            state.SkipWithError("the records did not read back");
        benchmark::DoNotOptimize(back.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(written.size()));
}
} // namespace

BENCHMARK(EngineJSONWriteRead);
BENCHMARK(RapidJSONWriteRead);
BENCHMARK(EngineJSONWriteOnly);
BENCHMARK(RapidJSONWriteOnly);
BENCHMARK(EngineJSONReadOnly);
BENCHMARK(RapidJSONReadOnly);
SK_ENGINE_BENCHMARK_MAIN(kEngineLevelFoundation)
