// The core library's internal calls against what a C++ user would reach for, in the same run:
// the double conversion call over 1,000,000 number texts against std::from_chars, and the Array
// fast-copy call against memcpy over Int32 arrays of 16 and 4096 elements. Compare medians of
// interleaved repetitions: --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true.
//
// The conversion call runs strtod_l in a "C" locale object (it also takes what strtod takes:
// hexadecimal text, "inf" and "nan"); from_chars reads decimal text only, so the ratio is the
// price of that and of the locale object.
#include <benchmark/benchmark.h>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "mscorlib/Array.h"
#include "mscorlib/Double.h"

void QorvRegisterProgram();

namespace
{

constexpr size_t kNumbers = 1000000;

// The same 1,000,000 texts for both sides: "%.17g" of doubles spread over many magnitudes.
const std::vector<std::string>& NumberTexts()
{
    static const std::vector<std::string> texts = []
    {
        std::mt19937_64 random(42);
        std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
        std::uniform_int_distribution<int> exponent(-30, 30);
        std::vector<std::string> out;
        out.reserve(kNumbers);
        char buffer[64];
        for (size_t i = 0; i < kNumbers; ++i)
        {
            std::snprintf(buffer, sizeof buffer, "%.17g",
                          mantissa(random) * std::pow(10.0, exponent(random)));
            out.emplace_back(buffer);
        }
        return out;
    }();
    return texts;
}

void BM_ParseCall(benchmark::State& state)
{
    std::vector<std::string> texts = NumberTexts();
    for (auto _ : state)
    {
        double sum = 0;
        for (std::string& text : texts)
        {
            double value = 0;
            System_Double_ParseImpl(reinterpret_cast<uint8_t*>(text.data()), &value, nullptr);
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kNumbers));
}

void BM_FromChars(benchmark::State& state)
{
    const std::vector<std::string>& texts = NumberTexts();
    for (auto _ : state)
    {
        double sum = 0;
        for (const std::string& text : texts)
        {
            double value = 0;
            std::from_chars(text.data(), text.data() + text.size(), value);
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kNumbers));
}

void BM_FastCopyCall(benchmark::State& state)
{
    const int32_t length = static_cast<int32_t>(state.range(0));
    QorvArray* source = qorv::vm::Array::NewFromElementClass(qorv_defaults.int32Class, length);
    QorvArray* destination = qorv::vm::Array::NewFromElementClass(qorv_defaults.int32Class, length);
    auto* from = reinterpret_cast<System_Array_t*>(source);
    auto* to = reinterpret_cast<System_Array_t*>(destination);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(System_Array_FastCopy(from, 0, to, 0, length, nullptr));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * length * int64_t(sizeof(int32_t)));
}

void BM_Memcpy(benchmark::State& state)
{
    const size_t length = static_cast<size_t>(state.range(0));
    std::vector<int32_t> source(length), destination(length);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(std::memcpy(destination.data(), source.data(), length * sizeof(int32_t)));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(length * sizeof(int32_t)));
}

void StartRuntime()
{
    // The metadata lies at "<generated folder>/Metadata/global-metadata.dat".
    const std::filesystem::path metadata(MSCORLIB_METADATA);
    qorv::vm::Runtime::SetDataDir(metadata.parent_path().parent_path().string().c_str());
    QorvRegisterProgram();
    if (!qorv::vm::Runtime::Init("QORV Root Domain"))
    {
        std::fprintf(stderr, "The script runtime failed to start.\n");
        std::exit(1);
    }
}

} // namespace

BENCHMARK(BM_ParseCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FromChars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastCopyCall)->Arg(16)->Arg(4096);
BENCHMARK(BM_Memcpy)->Arg(16)->Arg(4096);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelFoundation, nullptr, &StartRuntime)
