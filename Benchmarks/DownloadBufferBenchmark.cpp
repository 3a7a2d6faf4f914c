// A download's body arriving in the blocks a connection hands over (16 KiB, 4 MiB in all), in the
// same run: the engine side is the web request's download buffer (a locked byte array that grows by
// doubling, or reserves a claimed length at once, and counts what arrived for progress); the peer is
// what code without it writes, a std::vector appended to under a std::mutex. Each side runs with
// and without a Content-Length known beforehand.
#include <benchmark/benchmark.h>
#include <mutex>
#include <vector>
#include "Runtime/Memory/Memory.h"
#include "Runtime/WebRequest/DownloadHandler.h"
#include "Benchmarks/BenchmarkEngine.h"

namespace
{
constexpr uint32_t kBlock = 16 * 1024;
constexpr uint32_t kBody = 4 * 1024 * 1024;

const std::vector<uint8_t>& Block()
{
    static const std::vector<uint8_t> block(kBlock, 0x5A);
    return block;
}

void ThroughDownloadBuffer(benchmark::State& state)
{
    const bool lengthKnown = state.range(0) != 0;
    for (auto _ : state)
    {
        DownloadHandlerBuffer* buffer = SK_NEW(DownloadHandlerBuffer, kMemWebRequest)();
        if (lengthKnown)
            buffer->OnContentLength(kBody);
        for (uint32_t received = 0; received < kBody; received += kBlock)
            buffer->ReceiveData(Block().data(), kBlock);
        buffer->OnComplete();
        benchmark::DoNotOptimize(buffer->GetProgress());
        buffer->Release();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBody);
}

void ThroughLockedVector(benchmark::State& state)
{
    const bool lengthKnown = state.range(0) != 0;
    for (auto _ : state)
    {
        std::mutex mutex;
        std::vector<uint8_t> body;
        if (lengthKnown)
            body.reserve(kBody);
        for (uint32_t received = 0; received < kBody; received += kBlock)
        {
            std::lock_guard<std::mutex> lock(mutex);
            body.insert(body.end(), Block().begin(), Block().end());
        }
        benchmark::DoNotOptimize(body.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBody);
}
} // namespace

BENCHMARK(ThroughDownloadBuffer)->Arg(0)->Arg(1)->ArgName("lengthKnown")->Unit(benchmark::kMicrosecond);
BENCHMARK(ThroughLockedVector)->Arg(0)->Arg(1)->ArgName("lengthKnown")->Unit(benchmark::kMicrosecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelFoundation)
