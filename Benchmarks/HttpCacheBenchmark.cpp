// Fresh cached GETs through the game's HTTP layer (Skarrow.Http.Send with Skarrow.HttpResponseCache,
// Managed/Skarrow/Http/Http.decl) against reading the same files with plain open/read/close, in the
// same run: 1,000 URLs whose records (Expires far ahead) and 1 KiB bodies lie in a temporary cache
// folder. Ours builds each request, looks its record up (SHA-1 file name, record read, headers
// rebuilt, Vary and Expires checked) and serves the body as a 200 response; the peer reads each
// record file and body file into a buffer. Compare medians of interleaved repetitions:
// taskset -c N ... --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "Benchmarks/BenchmarkEngine.h"
#include "Benchmarks/GameBenchmarkSupport.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Http/HttpCacheFiles.h"
#include "Managed/Skarrow/Services/TextUtil.h"
#include "Runtime/Utilities/UtcClock.h"
#include "Skarrow/Http.h"
#include "Skarrow/HttpRequest.h"
#include "Skarrow/HttpResponseCache.h"
#include "Skarrow/SendOptions.h"

namespace
{
constexpr int kUrls = 1000;

struct CachedSet
{
    TempFolder folder;
    std::vector<std::string> urls;
    std::vector<std::string> files;
};

CachedSet& Cached()
{
    static CachedSet set;
    return set;
}

void FillCache()
{
    CachedSet& set = Cached();
    const std::string body(1024, 'b');
    // Ten years after now.
    const std::u16string expires = SkarrowTimeText::FormatRfc1123(
        SkarrowTimeText::kEpochTicks + UtcNowNanoseconds() / 100 + 315360000LL * SkarrowTimeText::kTicksPerSecond);
    for (int i = 0; i < kUrls; ++i)
    {
        // A miss would go to the discard port of the loopback interface, never outside.
        const std::string url = "http://127.0.0.1:9/items/" + std::to_string(i);
        const std::string name = set.folder.Path() + "/" + SkarrowHttp::CacheFileName(url);
        SkarrowHttp::CacheRecord record;
        record.storedSeconds = 1700000000;
        record.response = {{u"Content-Type", {u"application/json"}},
                           {u"ETag", {u"\"" + std::u16string(u"v") + u"\""}},
                           {u"Expires", {expires}}};
        record.request = {{u"Accept", {u"application/json"}}};
        SkarrowHttp::CacheFiles::Write(name, body);
        SkarrowHttp::CacheFiles::Write(name + SkarrowHttp::kCacheRecordSuffix, SkarrowHttp::WriteCacheRecord(record));
        set.urls.push_back(url);
        set.files.push_back(name + SkarrowHttp::kCacheRecordSuffix);
        set.files.push_back(name);
    }
    Skarrow_HttpResponseCache_set_Folder(qorv::codegen::NewString(set.folder.Path().c_str()), nullptr);
}

void BM_HttpCachedSend(benchmark::State& state)
{
    // A managed array on the stack, which the collector scans (a std::vector would not keep the texts).
    QorvArray* urls = qorv::codegen::NewArray(qorv_defaults.stringClass, kUrls);
    for (int i = 0; i < kUrls; ++i)
        qorv::codegen::ArrayElement<QorvString*>(urls, i) = qorv::codegen::NewString(Cached().urls[size_t(i)].c_str());
    const Skarrow_SendOptions_t options{};
    for (auto _ : state)
        for (int i = 0; i < kUrls; ++i)
        {
            QorvString* url = qorv::codegen::ArrayElement<QorvString*>(urls, i);
            Skarrow_HttpRequest_t* request = Skarrow_Http_Send(Skarrow_Http_Get(url, nullptr, nullptr), options, nullptr);
            if (request->state != 3)
                state.SkipWithError("a cached GET did not complete from the cache");
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * kUrls);
}

void BM_PlainFileRead(benchmark::State& state)
{
    std::vector<char> buffer(64 * 1024);
    for (auto _ : state)
        for (const std::string& file : Cached().files)
        {
            const int fd = ::open(file.c_str(), O_RDONLY);
            ssize_t total = 0;
            for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;)
                total += got;
            ::close(fd);
            benchmark::DoNotOptimize(total);
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * kUrls);
}

void StartGame()
{
    StartGameBenchmarkEngine("HttpCacheBenchmark");
    FillCache();
}
} // namespace

BENCHMARK(BM_HttpCachedSend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFileRead)->Unit(benchmark::kMillisecond);

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelServices, nullptr, &StartGame)
