// A script object written as JSON text and read back through its JSON command lists, against
// RapidJSON writing and parsing a C++ struct of the same fields by hand, in the same run. The script
// class (Managed/JSONFields.decl) has 100 fields (40 int, 30 float, 20 bool, 10 string) and two
// 10,000-element arrays (int and float); the peer writes the same members with its SAX writer into
// a reused string buffer and reads them back from its in-place document parser (one reused value
// pool) with a walk by member name, on the system allocator. Both sides write the same text.
#include <benchmark/benchmark.h>
#include <string>
#include <vector>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include "Benchmarks/BenchmarkEngine.h"
#include "Benchmarks/ScriptFieldBenchmarkSupport.h"
#include "Runtime/Serialize/JSONRead.h"
#include "Runtime/Serialize/JSONSerialization.h"
#include "Runtime/Serialize/JSONWrite.h"

namespace
{
// The first four add up to the 100 single fields; kElements is the length of each of the two
// arrays.
constexpr int kInts = 40, kFloats = 30, kBools = 20, kStrings = 10, kElements = 10000;

struct Names
{
    std::vector<std::string> i, f, b, s;
    Names()
    {
        for (int k = 0; k < kInts; ++k)
            i.push_back("i" + std::to_string(k));
        for (int k = 0; k < kFloats; ++k)
            f.push_back("f" + std::to_string(k));
        for (int k = 0; k < kBools; ++k)
            b.push_back("b" + std::to_string(k));
        for (int k = 0; k < kStrings; ++k)
            s.push_back("s" + std::to_string(k));
    }
};
// Prepare makes the first call, so the names are built before the timed loops use them.
const Names& FieldNames()
{
    static const Names names;
    return names;
}

// The struct the peer writes and reads.
struct Fields
{
    int32_t i[kInts];
    float f[kFloats];
    bool b[kBools];
    std::string s[kStrings];
    std::vector<int32_t> numbers;
    std::vector<float> samples;
};

// Only Prepare changes this struct. The peer's read benchmark fills a separate Fields, so
// PeerWrite's source stays as it was.
Fields* s_Fields = nullptr;
scriptbenchmark::ScriptObject s_Script;
// The common input of both read benchmarks, which copy it and leave it unchanged.
std::string* s_ScriptText = nullptr;

void EngineWrite(EngineString& text)
{
    JSONWrite writer;
    TransferScriptObject(writer, s_Script.Get(), s_Script.klass, s_Script.cache);
    // The result has to equal the output of rapidjson::Writer, which adds no white space; Prepare
    // checks that.
    writer.OutputToString(text, false);
}

// The keys are written in the script class's field order, since Prepare compares the whole text
// and not just the values.
void PeerWrite(rapidjson::StringBuffer& buffer)
{
    const Names& names = FieldNames();
    // Clear empties the buffer but keeps its memory, so later iterations don't grow it again.
    buffer.Clear();
    // A Writer keeps track of its nesting and root value, so each document gets a new one.
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (int k = 0; k < kInts; ++k)
    {
        writer.Key(names.i[size_t(k)].c_str());
        writer.Int(s_Fields->i[k]);
    }
    for (int k = 0; k < kFloats; ++k)
    {
        writer.Key(names.f[size_t(k)].c_str());
        // The float is widened to double and written with the digits a double needs. The quarter
        // steps used here are exact, so 0.75f gives 0.75, whereas 0.1f would give
        // 0.10000000149011612.
        writer.Double(s_Fields->f[k]);
    }
    for (int k = 0; k < kBools; ++k)
    {
        writer.Key(names.b[size_t(k)].c_str());
        writer.Bool(s_Fields->b[k]);
    }
    for (int k = 0; k < kStrings; ++k)
    {
        writer.Key(names.s[size_t(k)].c_str());
        writer.String(s_Fields->s[k].c_str(), rapidjson::SizeType(s_Fields->s[k].size()));
    }
    writer.Key("numbers");
    writer.StartArray();
    for (int32_t value : s_Fields->numbers)
        writer.Int(value);
    writer.EndArray();
    writer.Key("samples");
    writer.StartArray();
    for (float value : s_Fields->samples)
        writer.Double(value);
    writer.EndArray();
    writer.EndObject();
}

// Parsing changes the text, so the caller must pass a fresh copy each time and keep it alive
// during the call: the document's strings point into it.
void PeerRead(std::string& text, rapidjson::MemoryPoolAllocator<>& values, rapidjson::CrtAllocator& stack,
              Fields& out)
{
    const Names& names = FieldNames();
    // Resets the pool for the next parse while keeping the caller's buffer. This is possible
    // because the previous call's document, whose values lived there, is already gone.
    values.Clear();
    rapidjson::Document document(&values, 64 * 1024, &stack);
    document.ParseInsitu(&text[0]);
    // By default, operator[] compares names from the first member on, so a later field costs more
    // to find: "s9" is the 100th member. The name must be present, as a missing one is an
    // assertion failure in RapidJSON.
    for (int k = 0; k < kInts; ++k)
        out.i[k] = document[names.i[size_t(k)].c_str()].GetInt();
    for (int k = 0; k < kFloats; ++k)
        out.f[k] = float(document[names.f[size_t(k)].c_str()].GetDouble());
    for (int k = 0; k < kBools; ++k)
        out.b[k] = document[names.b[size_t(k)].c_str()].GetBool();
    for (int k = 0; k < kStrings; ++k)
    {
        const rapidjson::Value& value = document[names.s[size_t(k)].c_str()];
        // Copies the characters out, as the value's own pointer is only good while the text lives.
        out.s[k].assign(value.GetString(), value.GetStringLength());
    }
    const rapidjson::Value& numbers = document["numbers"];
    // From the second iteration on the vector already has this length, so only the elements are
    // rewritten.
    out.numbers.resize(numbers.Size());
    for (rapidjson::SizeType i = 0; i < numbers.Size(); ++i)
        out.numbers[i] = numbers[i].GetInt();
    const rapidjson::Value& samples = document["samples"];
    out.samples.resize(samples.Size());
    for (rapidjson::SizeType i = 0; i < samples.Size(); ++i)
        out.samples[i] = float(samples[i].GetDouble());
}

void BM_WriteScriptObjectJSON(benchmark::State& state)
{
    EngineString text(kMemTempAlloc);
    for (auto _ : state)
    {
        EngineWrite(text);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_WriteStructRapidJSON(benchmark::State& state)
{
    rapidjson::StringBuffer buffer;
    for (auto _ : state)
    {
        PeerWrite(buffer);
        benchmark::DoNotOptimize(buffer.GetString());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer.GetSize()));
}

// Reading into the same object each time: its arrays have the read lengths and are refilled.
void BM_ReadScriptObjectJSON(benchmark::State& state)
{
    std::string text;
    for (auto _ : state)
    {
        // The reader gets a writable pointer, so every iteration starts from a new copy. The
        // peer's loop makes the same copy, so both timings include it.
        text = *s_ScriptText;
        EngineString error(kMemTempAlloc);
        JSONRead* reader = CreateJSONRead(&text[0], error, 0);
        TransferScriptObject(*reader, s_Script.Get(), s_Script.klass, s_Script.cache);
        // Each reader is destroyed in the iteration that created it, while the text it was given
        // still exists.
        DestroyJSONRead(reader);
        // The results lie in the managed object, not in a local variable, so the compiler is told
        // that memory may be observed.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s_ScriptText->size()));
}

void BM_ReadStructRapidJSON(benchmark::State& state)
{
    rapidjson::CrtAllocator stack;
    // This is 4,194,304 bytes, used by the allocator before it asks for further chunks. The pool
    // is declared before the allocator so that it is destroyed after it.
    std::vector<char> pool(4 * 1024 * 1024);
    rapidjson::MemoryPoolAllocator<> values(pool.data(), pool.size());
    // Lives outside the loop so that its vectors and strings keep their capacity between
    // iterations.
    Fields read;
    std::string text;
    for (auto _ : state)
    {
        text = *s_ScriptText;
        PeerRead(text, values, stack, read);
        benchmark::DoNotOptimize(read.samples.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s_ScriptText->size()));
}

void Prepare()
{
    s_Script = scriptbenchmark::Start("ScriptFieldJSONBenchmark", "JSONFields");
    QorvObject* object = s_Script.Get();
    s_Fields = new Fields();

    // The same values on both sides.
    const Names& names = FieldNames();
    // Runs from -7 at k = 0 to 39,344 at k = 39, so the text contains a negative number as well.
    for (int k = 0; k < kInts; ++k)
        s_Fields->i[k] = scriptbenchmark::FieldOf<int32_t>(object, names.i[size_t(k)]) = k * 1009 - 7;
    for (int k = 0; k < kFloats; ++k)
        s_Fields->f[k] = scriptbenchmark::FieldOf<float>(object, names.f[size_t(k)]) = float(k) * 0.25f;
    for (int k = 0; k < kBools; ++k)
        s_Fields->b[k] =
            (scriptbenchmark::FieldOf<uint8_t>(object, names.b[size_t(k)]) = uint8_t(k & 1)) != 0;
    for (int k = 0; k < kStrings; ++k)
    {
        s_Fields->s[k] = "text number " + std::to_string(k);
        scriptbenchmark::FieldOf<QorvString*>(object, names.s[size_t(k)]) =
            Scripting::NewStringFromUTF8(s_Fields->s[k].c_str());
    }
    // NewArrayIn stores the array in its field at once, so this one is reachable from the object,
    // which the GC handle holds, when the next line allocates the second.
    QorvArray* numbers = scriptbenchmark::NewArrayIn(object, "numbers", kElements);
    QorvArray* samples = scriptbenchmark::NewArrayIn(object, "samples", kElements);
    for (int k = 0; k < kElements; ++k)
    {
        s_Fields->numbers.push_back(k * 3);
        s_Fields->samples.push_back(float(k) * 0.5f);
        // The 4 is the element size in bytes. The last elements, at k = 9999, are 29,997 here and
        // 4999.5 in the float array.
        static_cast<int32_t*>(Scripting::GetArrayElementAddress(numbers, k, 4))[0] = k * 3;
        static_cast<float*>(Scripting::GetArrayElementAddress(samples, k, 4))[0] = float(k) * 0.5f;
    }

    EngineString text(kMemDefault);
    EngineWrite(text);
    s_ScriptText = new std::string(text.c_str(), text.size());
    rapidjson::StringBuffer buffer;
    PeerWrite(buffer);
    // Comparing the text also covers key order and number formatting, so both sides write and
    // parse exactly the same characters.
    if (*s_ScriptText != std::string(buffer.GetString(), buffer.GetSize()))
        scriptbenchmark::Fail("The script object and the struct do not write the same text.");
    benchmark::AddCustomContext("text bytes", std::to_string(s_ScriptText->size()));
}
} // namespace

BENCHMARK(BM_WriteScriptObjectJSON);
BENCHMARK(BM_WriteStructRapidJSON);
BENCHMARK(BM_ReadScriptObjectJSON);
BENCHMARK(BM_ReadStructRapidJSON);

// Prepare is passed in here, and the four benchmarks above rely on the object, struct and text it
// sets up.
SK_ENGINE_BENCHMARK_MAIN(kEngineLevelObjectModel, nullptr, &Prepare)
