// The texture download with its time-out and the request queue in the running engine, against a
// loopback server whose held routes answer only when the test opens their gate. The queue works
// only on Android or in the editor: the tests set the player's platform code to Android (11) and
// back to iOS (8) where they check that it does nothing.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/CoroutineHost.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/RequestQueueSupport.h"
#include "Skarrow/TextureDownload.h"
#include "Skarrow/TextureDownloadRun.h"
#include "SkarrowTests/GenericInstances.h"
#include "SkarrowTests/RequestQueueProbes.h"
#include "SkarrowTests/TextureRequestProbe.h"
#include "TestSupport/Gate.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"
#include "TestSupport/WebServer/SilentListener.h"

namespace SkarrowRequestQueueTests
{
constexpr int32_t kPlatformAndroid = 11;
constexpr int32_t kPlatformIPhone = 8;

// The clock of the time manager while a test sets it: seconds, moved by the test.
std::atomic<double> gClock{1000.0};
double TestClock()
{
    return gClock.load();
}

// PNG bytes of an image of that size.
std::string EncodedImage(int32_t width, int32_t height)
{
    auto* texture = static_cast<Texture2D*>(
        Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    texture->InitTexture(width, height, 5 /* ARGB32 */, 0);
    std::vector<ColorRGBA32> pixels;
    for (int32_t i = 0; i < width * height; ++i)
        pixels.push_back(ColorRGBA32(uint8_t(i * 7), uint8_t(255 - i), uint8_t(i * 3), 255));
    texture->SetPixels32(0, pixels.data(), int32_t(pixels.size()));
    dynamic_array<uint8_t> png(kMemTempAlloc);
    EXPECT_TRUE(texture->EncodeToPNG(png));
    DestroyObjectImmediate(texture);
    return std::string(png.begin(), png.end());
}

Texture2D* NativeTexture(void* wrapper)
{
    return wrapper != nullptr
               ? static_cast<Texture2D*>(ScriptingWrapper::GetCachedPointer(static_cast<QorvObject*>(wrapper)))
               : nullptr;
}

using Probe = SkarrowTests_TextureRequestProbe_t;
using ProbeList = System_Collections_Generic_List_1_SkarrowTests_TextureRequestProbe_t;
} // namespace SkarrowRequestQueueTests

namespace
{
class GameTextureDownloads : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        SkarrowTestRecord::Calls().clear();
        SetRuntimePlatformForTests(SkarrowRequestQueueTests::kPlatformAndroid);
        const std::string wide = SkarrowRequestQueueTests::EncodedImage(8, 16);
        const std::string small = SkarrowRequestQueueTests::EncodedImage(8, 8);
        // Every answer closes its connection, so that the server stops at once when the test ends
        // instead of waiting for kept-alive connections to time out.
        m_Server.Route("/wide.png", [wide](const LoopbackRequest&, LoopbackResponse& response)
                       { Image(response, wide); });
        m_Server.Route("/small.png", [small](const LoopbackRequest&, LoopbackResponse& response)
                       { Image(response, small); });
        m_Server.Route("/missing.png", [](const LoopbackRequest&, LoopbackResponse& response)
                       {
                           response.status = 404;
                           response.headers.push_back({"Connection", "close"});
                       });
        for (int i = 0; i < kHeldCount; ++i)
            m_Server.Route("/held/" + std::to_string(i),
                           [this, wide, i](const LoopbackRequest&, LoopbackResponse& response)
                           {
                               m_Gates[i].Wait();
                               Image(response, wide);
                           });
        m_Server.Start();
    }
    void TearDown() override
    {
        for (Gate& gate : m_Gates)
            gate.Open();
        TimeManager::SetClock(nullptr);
        SetRuntimePlatformForTests(-1);
        SkarrowEngineTest::TearDown();
    }

    static void Image(LoopbackResponse& response, const std::string& png)
    {
        response.body = png;
        response.contentType = "image/png";
        response.headers.push_back({"Connection", "close"});
    }
    QorvString* Url(const std::string& path) const { return qorv::codegen::NewString(m_Server.Url(path).c_str()); }
    Skarrow_TextureDownload_t* NewDownload(const char* path, float timeout)
    {
        auto* download = qorv::codegen::New<Skarrow_TextureDownload_t>(GameClass("TextureDownload"));
        Skarrow_TextureDownload_ctor(download, path != nullptr ? Url(path) : nullptr,
                                     SkarrowTests_RequestQueueProbes_DownloadHandler(nullptr), timeout, nullptr,
                                     nullptr);
        return download;
    }
    static void Start(Skarrow_TextureDownload_t* download)
    {
        Skarrow_CoroutineHost_Start(Skarrow_TextureDownload_Run(download, nullptr), nullptr);
    }
    static const std::string& Calls() { return SkarrowTestRecord::Calls(); }
    static size_t CountOf(const std::string& text)
    {
        size_t count = 0;
        for (size_t at = Calls().find(text); at != std::string::npos; at = Calls().find(text, at + 1))
            ++count;
        return count;
    }
    // Runs frames until the condition holds or ten seconds pass.
    static bool RunUntil(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    bool WaitForServerRequests(size_t count) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_Server.RequestCount() < count)
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    static Skarrow_TextureDownload_t* LastDownload()
    {
        return SkarrowTests_RequestQueueProbes_LastDownload(nullptr);
    }

    static constexpr int kHeldCount = 5;
    LoopbackHttpServer m_Server;
    Gate m_Gates[kHeldCount];
};

// A served image counts by its size: 8 x 16 succeeds, the 8 x 8 that the engine also makes of
// unreadable data fails but is kept, a missing page fails without a texture. The handler gets the
// download itself, once.
TEST_F(GameTextureDownloads, TheOutcomeFollowsTheResponseAndTheTextureSize)
{
    struct Case
    {
        const char* path;
        bool success;
        int32_t width, height; // 0: no texture
    };
    const Case cases[] = {{"/wide.png", true, 8, 16}, {"/small.png", false, 8, 8}, {"/missing.png", false, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        SkarrowTestRecord::Calls().clear();
        Skarrow_TextureDownload_t* download = NewDownload(c.path, 30.0f);
        EXPECT_FALSE(Skarrow_TextureDownload_get_HasStarted(download, nullptr));
        Start(download);
        EXPECT_TRUE(Skarrow_TextureDownload_get_HasStarted(download, nullptr)) << "set when the download starts";
        ASSERT_TRUE(RunUntil([] { return !Calls().empty(); }));
        RunFrames(3);
        EXPECT_EQ(Calls(), c.success ? "download:1;" : "download:0;") << "called once";
        EXPECT_EQ(LastDownload(), download);
        Texture2D* texture = SkarrowRequestQueueTests::NativeTexture(Skarrow_TextureDownload_get_Texture(download, nullptr));
        if (c.width == 0)
            EXPECT_EQ(texture, nullptr);
        else
        {
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(texture->GetWidth(), c.width);
            EXPECT_EQ(texture->GetHeight(), c.height);
        }
    }
}

TEST_F(GameTextureDownloads, ANullUrlEndsWithoutAResultAndNeverStarts)
{
    Skarrow_TextureDownload_t* download = NewDownload(nullptr, 30.0f);
    QorvObject* run = Skarrow_TextureDownload_Run(download, nullptr);
    EXPECT_FALSE(Skarrow_TextureDownloadRun_MoveNext(reinterpret_cast<Skarrow_TextureDownloadRun_t*>(run), nullptr));
    EXPECT_FALSE(Skarrow_TextureDownload_get_HasStarted(download, nullptr));
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(m_Server.RequestCount(), 0u);
}

// Real time, not game time: the time-out is measured on the time manager's clock, which the test
// moves while the server holds the answer (real time since start-up kept small, so that the
// seconds are exact in the 32-bit float the script API returns).
TEST_F(GameTextureDownloads, ATimeOutFailsOnceAtItsSecondsAndZeroWaitsForever)
{
    TimeManager::SetClock(&SkarrowRequestQueueTests::TestClock);
    const double zero = SkarrowRequestQueueTests::gClock - GetTimeManager().GetRealtimeSinceStartup();
    const auto setRealtime = [zero](double seconds) { SkarrowRequestQueueTests::gClock = zero + seconds; };
    setRealtime(10.0);
    Skarrow_TextureDownload_t* limited = NewDownload("/held/0", 30.0f);
    Skarrow_TextureDownload_t* patient = NewDownload("/held/1", 0.0f);
    Start(limited);
    Start(patient);
    ASSERT_TRUE(WaitForServerRequests(2));
    setRealtime(39.9);
    RunFrames(3);
    EXPECT_EQ(Calls(), "") << "not before 30 seconds";
    setRealtime(40.0);
    RunFrames(1);
    EXPECT_EQ(Calls(), "download:0;") << "within the frame that reaches 30 seconds";
    EXPECT_EQ(LastDownload(), limited);
    setRealtime(5000.0);
    RunFrames(3);
    EXPECT_EQ(Calls(), "download:0;") << "once, and a time-out of 0 keeps waiting";

    // The abandoned download finishing later reports nothing; the patient one succeeds.
    m_Gates[0].Open();
    m_Gates[1].Open();
    ASSERT_TRUE(RunUntil([] { return Calls() == "download:0;download:1;"; })) << Calls();
    EXPECT_EQ(LastDownload(), patient);
    RunFrames(3);
    EXPECT_EQ(Calls(), "download:0;download:1;");
}

// A server that never answers: the run fails within the frame that reaches its 30 seconds, once,
// and cancels its download, so that the server sees the connection closed instead of a client
// that stays connected for ever.
TEST_F(GameTextureDownloads, ATimedOutDownloadIsCancelledAndItsConnectionCloses)
{
    SilentListener silent;
    TimeManager::SetClock(&SkarrowRequestQueueTests::TestClock);
    const double zero = SkarrowRequestQueueTests::gClock - GetTimeManager().GetRealtimeSinceStartup();
    const auto setRealtime = [zero](double seconds) { SkarrowRequestQueueTests::gClock = zero + seconds; };
    setRealtime(10.0);
    auto* download = qorv::codegen::New<Skarrow_TextureDownload_t>(GameClass("TextureDownload"));
    Skarrow_TextureDownload_ctor(download, qorv::codegen::NewString(silent.Url("/never").c_str()),
                                 SkarrowTests_RequestQueueProbes_DownloadHandler(nullptr), 30.0f, nullptr, nullptr);
    Start(download);
    ASSERT_TRUE(RunUntil([&silent] { return silent.Accepted() == 1; }));
    setRealtime(39.99);
    RunFrames(3);
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(silent.Closed(), 0) << "the connection stays open while the download waits";
    setRealtime(40.0);
    RunFrames(1);
    EXPECT_EQ(Calls(), "download:0;");
    EXPECT_EQ(LastDownload(), download);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (silent.Closed() == 0 && std::chrono::steady_clock::now() < deadline)
    {
        RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(silent.Closed(), 1) << "the timed-out download is cancelled";
    setRealtime(5000.0);
    RunFrames(3);
    EXPECT_EQ(Calls(), "download:0;") << "one call per run";
}

class GameRequestQueue : public GameTextureDownloads
{
protected:
    void SetUp() override
    {
        GameTextureDownloads::SetUp();
        Skarrow_RequestQueue_1_add_Completed_SkarrowTests_TextureRequestProbe(
            SkarrowTests_RequestQueueProbes_CompletedHandler(nullptr), nullptr);
    }
    SkarrowRequestQueueTests::Probe* NewProbe(const std::string& path)
    {
        auto* probe = qorv::codegen::New<SkarrowRequestQueueTests::Probe>(TestClass("TextureRequestProbe"));
        SkarrowTests_TextureRequestProbe_ctor(probe, Url(path), nullptr);
        return probe;
    }
    static void Enqueue(SkarrowRequestQueueTests::Probe* probe)
    {
        Skarrow_RequestQueue_1_Enqueue_SkarrowTests_TextureRequestProbe(probe, nullptr);
    }
    // Requests for "/held/0" ... "/held/<count - 1>", enqueued as one list.
    std::vector<SkarrowRequestQueueTests::Probe*> EnqueueHeld(int count)
    {
        using Ops = qorv::corlib::ListOps<SkarrowRequestQueueTests::ProbeList, SkarrowRequestQueueTests::Probe*>;
        SkarrowRequestQueueTests::ProbeList* list = SkarrowTests_RequestQueueProbes_NewList(nullptr);
        std::vector<SkarrowRequestQueueTests::Probe*> probes;
        for (int i = 0; i < count; ++i)
        {
            probes.push_back(NewProbe("/held/" + std::to_string(i)));
            Ops::Add(list, probes.back());
        }
        Skarrow_RequestQueue_1_EnqueueAll_SkarrowTests_TextureRequestProbe(list, nullptr);
        return probes;
    }
    static int32_t Active() { return Skarrow_RequestQueue_1_get_ActiveCount_SkarrowTests_TextureRequestProbe(nullptr); }
    static int32_t Pending() { return Skarrow_RequestQueue_1_get_PendingCount_SkarrowTests_TextureRequestProbe(nullptr); }
    std::vector<std::string> ServerPaths() const
    {
        std::vector<std::string> paths;
        for (const LoopbackRequest& request : m_Server.Requests())
            paths.push_back(request.path);
        return paths;
    }
    bool DoneFor(int held) const { return Calls().find(m_Server.Url("/held/" + std::to_string(held))) != std::string::npos; }
};

TEST_F(GameRequestQueue, FiveRequestsStartThreeThenTheRestAsLoadsFinish)
{
    std::vector<SkarrowRequestQueueTests::Probe*> probes = EnqueueHeld(5);
    EXPECT_EQ(Active(), 3);
    EXPECT_EQ(Pending(), 2);
    ASSERT_TRUE(WaitForServerRequests(3));
    RunFrames(3);
    EXPECT_EQ(m_Server.RequestCount(), 3u) << "no fourth load while three run";
    EXPECT_EQ(CountGameObjectsNamed("RequestQueueHost"), 1);

    m_Gates[0].Open();
    ASSERT_TRUE(RunUntil([this] { return DoneFor(0); }));
    EXPECT_EQ(Active(), 3) << "the fourth took the free slot";
    EXPECT_EQ(Pending(), 1);
    ASSERT_TRUE(WaitForServerRequests(4));
    EXPECT_EQ(ServerPaths().back(), "/held/3");

    m_Gates[1].Open();
    ASSERT_TRUE(RunUntil([this] { return DoneFor(1); }));
    ASSERT_TRUE(WaitForServerRequests(5));
    EXPECT_EQ(ServerPaths().back(), "/held/4");
    EXPECT_EQ(Pending(), 0);

    for (Gate& gate : m_Gates)
        gate.Open();
    ASSERT_TRUE(RunUntil([this] { return DoneFor(2) && DoneFor(3) && DoneFor(4); }));
    EXPECT_EQ(Active(), 0);
    for (SkarrowRequestQueueTests::Probe* probe : probes)
    {
        EXPECT_EQ(probe->deliveries, 1);
        Texture2D* texture = SkarrowRequestQueueTests::NativeTexture(probe->loaded);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetHeight(), 16);
    }
    EXPECT_EQ(m_Server.RequestCount(), 5u);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// The cache is consulted at enqueue time only: two requests of an address before its load ends
// both load; one after it is served at once, with the texture of one of the two (the loads end in
// either order), without reaching the server.
TEST_F(GameRequestQueue, ALoadedAddressIsServedFromTheCacheAtOnce)
{
    SkarrowRequestQueueTests::Probe* first = NewProbe("/wide.png");
    SkarrowRequestQueueTests::Probe* twin = NewProbe("/wide.png");
    Enqueue(first);
    Enqueue(twin);
    ASSERT_TRUE(RunUntil([] { return CountOf("done") == 2; }));
    EXPECT_EQ(m_Server.RequestCount(), 2u);
    ASSERT_NE(first->loaded, nullptr);
    ASSERT_NE(twin->loaded, nullptr);

    SkarrowTestRecord::Calls().clear();
    SkarrowRequestQueueTests::Probe* later = NewProbe("/wide.png");
    Enqueue(later);
    EXPECT_EQ(Calls(), "done" + m_Server.Url("/wide.png") + ":1;") << "completed inside Enqueue";
    EXPECT_TRUE(later->loaded == first->loaded || later->loaded == twin->loaded) << "a cached texture";
    EXPECT_EQ(later->deliveries, 1);
    EXPECT_EQ(Active(), 0);
    RunFrames(3);
    EXPECT_EQ(m_Server.RequestCount(), 2u);
}

// A failed load frees its slot, is not retried and caches nothing; a Completed handler that
// enqueues another request gets it loaded.
TEST_F(GameRequestQueue, AFailedLoadCompletesFalseAndIsNotCached)
{
    SkarrowRequestQueueTests::Probe* missing = NewProbe("/missing.png");
    SkarrowRequestQueueTests::Probe* next = NewProbe("/wide.png");
    SkarrowTests_RequestQueueProbes_EnqueueOnNextCompletion(next, nullptr);
    Enqueue(missing);
    ASSERT_TRUE(RunUntil([] { return CountOf("done") == 2; }));
    EXPECT_EQ(Calls(), "done" + m_Server.Url("/missing.png") + ":0;done" + m_Server.Url("/wide.png") + ":1;");
    EXPECT_EQ(missing->deliveries, 0);
    EXPECT_EQ(next->deliveries, 1);
    EXPECT_EQ(Active(), 0);
    RunFrames(3);
    EXPECT_EQ(m_Server.RequestCount(), 2u) << "not retried";

    Enqueue(NewProbe("/missing.png"));
    ASSERT_TRUE(RunUntil([] { return CountOf("done") == 3; }));
    EXPECT_EQ(m_Server.RequestCount(), 3u) << "loaded again, nothing was cached";
}

// Stop from a Completed handler (inside the finishing load's own coroutine step, on the host it
// destroys) while two loads run and two requests wait: the two go back behind the waiting ones,
// no load completes while stopped, and Resume starts them in that order.
TEST_F(GameRequestQueue, StopDuringTwoLoadsRequeuesThemAtTheEnd)
{
    std::vector<SkarrowRequestQueueTests::Probe*> probes = EnqueueHeld(5);
    ASSERT_TRUE(WaitForServerRequests(3));
    SkarrowTests_RequestQueueProbes_StopOnNextCompletion(nullptr);
    m_Gates[2].Open();
    ASSERT_TRUE(RunUntil([this] { return DoneFor(2); }));
    EXPECT_EQ(Active(), 0);
    EXPECT_EQ(Pending(), 4);
    RunFrames(2);
    EXPECT_EQ(CountGameObjectsNamed("RequestQueueHost"), 0) << "the host went with the stop";

    // Stopped: the abandoned loads finish on the server without completing here.
    m_Gates[0].Open();
    m_Gates[1].Open();
    RunFrames(5);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    RunFrames(5);
    EXPECT_FALSE(DoneFor(0));
    EXPECT_FALSE(DoneFor(1));
    EXPECT_EQ(m_Server.RequestCount(), 3u);

    Skarrow_RequestQueue_1_Resume_SkarrowTests_TextureRequestProbe(nullptr);
    EXPECT_EQ(Active(), 3);
    EXPECT_EQ(Pending(), 1);
    ASSERT_TRUE(WaitForServerRequests(6));
    {
        const std::vector<std::string> paths = ServerPaths();
        const std::multiset<std::string> resumed(paths.begin() + 3, paths.end());
        EXPECT_EQ(resumed, (std::multiset<std::string>{"/held/3", "/held/4", "/held/0"}))
            << "the waiting requests first, then the first stopped one";
    }
    for (Gate& gate : m_Gates)
        gate.Open();
    ASSERT_TRUE(RunUntil([this] { return DoneFor(0) && DoneFor(1) && DoneFor(3) && DoneFor(4); }));
    RunFrames(3);
    EXPECT_EQ(CountOf("done"), 5u) << "each request completes once: " << Calls();
    for (SkarrowRequestQueueTests::Probe* probe : probes)
        EXPECT_EQ(probe->deliveries, 1);
    EXPECT_EQ(m_Server.RequestCount(), 7u);
}

// On the player's platform (iOS outside the editor) every operation returns at once; a null
// request is a null-reference error only where the queue works.
TEST_F(GameRequestQueue, OnIOSOutsideTheEditorNothingHappens)
{
    EXPECT_TRUE(Skarrow_RequestQueue_1_get_IsEnabled_SkarrowTests_TextureRequestProbe(nullptr));
    EXPECT_EQ(RaisedBy([] { Enqueue(nullptr); }).rfind("System.NullReferenceException", 0), 0u);

    SetRuntimePlatformForTests(SkarrowRequestQueueTests::kPlatformIPhone);
    EXPECT_FALSE(Skarrow_RequestQueue_1_get_IsEnabled_SkarrowTests_TextureRequestProbe(nullptr));
    EXPECT_EQ(RaisedBy([] { Enqueue(nullptr); }), "");
    EXPECT_EQ(RaisedBy([] { Skarrow_RequestQueue_1_EnqueueAll_SkarrowTests_TextureRequestProbe(nullptr, nullptr); }),
              "");
    EnqueueHeld(2);
    Enqueue(NewProbe("/wide.png"));
    Skarrow_RequestQueue_1_Stop_SkarrowTests_TextureRequestProbe(nullptr);
    Skarrow_RequestQueue_1_Resume_SkarrowTests_TextureRequestProbe(nullptr);
    RunFrames(5);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    RunFrames(2);
    EXPECT_EQ(Active(), 0);
    EXPECT_EQ(Pending(), 0);
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(m_Server.RequestCount(), 0u);
    EXPECT_EQ(CountGameObjectsNamed("RequestQueueHost"), 0);
}
} // namespace
