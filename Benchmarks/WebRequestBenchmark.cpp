// 1,000 GETs of a 1 KiB body from the loopback server, in the same run: the engine side sends them
// as web requests (a buffer download handler each, 16 in flight, started and collected on the
// calling thread, which sleeps until a handler is completed; the jobs on "VexelWebRequestJobs"); the peer is
// what code without the engine writes with libcurl: 16 threads, each sending its share one after the other
// with a new easy handle per request into a std::string. Wall time for the 1,000.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/Memory/Memory.h"
#include "Runtime/WebRequest/DownloadHandler.h"
#include "Runtime/WebRequest/VexelWebRequest.h"
#include "Benchmarks/BenchmarkEngine.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"

namespace
{
constexpr int kRequests = 1000;
constexpr int kInFlight = 16;
constexpr size_t kBodySize = 1024;

LoopbackHttpServer& Server()
{
    static LoopbackHttpServer* server = []
    {
        auto* s = new LoopbackHttpServer();
        s->Route("/kb", [](const LoopbackRequest&, LoopbackResponse& response)
                 { response.body.assign(kBodySize, 'k'); });
        s->Start();
        return s;
    }();
    return *server;
}

// A buffer that tells the calling thread when its request completes it, so that the thread sleeps
// instead of polling while 16 requests run.
class SignallingBuffer : public DownloadHandlerBuffer
{
public:
    SignallingBuffer(std::mutex& mutex, std::condition_variable& completed, int& completions)
        : m_Mutex(mutex), m_Completed(completed), m_Completions(completions)
    {
    }
    void OnComplete() override
    {
        DownloadHandlerBuffer::OnComplete();
        std::lock_guard<std::mutex> lock(m_Mutex);
        ++m_Completions;
        m_Completed.notify_one();
    }

private:
    std::mutex& m_Mutex;
    std::condition_variable& m_Completed;
    int& m_Completions;
};

void ThroughWebRequests(benchmark::State& state)
{
    const std::string url = Server().Url("/kb");
    std::mutex mutex;
    std::condition_variable completed;
    int completions = 0;
    for (auto _ : state)
    {
        std::vector<VexelWebRequest*> running;
        int started = 0, received = 0, seen = 0;
        size_t bytes = 0;
        {
            std::lock_guard<std::mutex> lock(mutex);
            completions = 0;
        }
        while (received < kRequests)
        {
            while (started < kRequests && running.size() < size_t(kInFlight))
            {
                VexelWebRequest* request = CreateWebRequest();
                request->SetUrl(url.data(), url.size());
                SignallingBuffer* buffer =
                    SK_NEW(SignallingBuffer, kMemWebRequest)(mutex, completed, completions);
                request->SetDownloadHandler(buffer);
                buffer->Release();
                request->Begin(nullptr);
                running.push_back(request);
                ++started;
            }
            {
                std::unique_lock<std::mutex> lock(mutex);
                completed.wait(lock, [&] { return completions > seen; });
                seen = completions;
            }
            // A completed request stores its final state right after its handler's completion.
            for (size_t i = 0; i < running.size();)
            {
                VexelWebRequest* request = running[i];
                if (!request->IsFinished() && !request->GetDownloadHandler()->IsDone())
                {
                    ++i;
                    continue;
                }
                while (!request->IsFinished())
                    std::this_thread::yield();
                bytes += request->GetDownloadedBytes();
                request->Release();
                running[i] = running.back();
                running.pop_back();
                ++received;
            }
        }
        if (bytes != size_t(kRequests) * kBodySize)
            state.SkipWithError("a request did not receive its body");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRequests);
}

size_t AppendBody(char* data, size_t size, size_t count, void* body)
{
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

void ThroughCurlThreads(benchmark::State& state)
{
    const std::string url = Server().Url("/kb");
    for (auto _ : state)
    {
        std::atomic<size_t> bytes{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kInFlight; ++t)
            threads.emplace_back(
                [&, t]
                {
                    for (int i = t; i < kRequests; i += kInFlight)
                    {
                        std::string body;
                        CURL* easy = curl_easy_init();
                        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
                        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
                        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &AppendBody);
                        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
                        if (curl_easy_perform(easy) == CURLE_OK)
                            bytes += body.size();
                        curl_easy_cleanup(easy);
                    }
                });
        for (std::thread& thread : threads)
            thread.join();
        if (bytes != size_t(kRequests) * kBodySize)
            state.SkipWithError("a request did not receive its body");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRequests);
}
} // namespace

BENCHMARK(ThroughWebRequests)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ThroughCurlThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelServices)
