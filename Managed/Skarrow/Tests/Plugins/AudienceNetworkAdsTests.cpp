// The native ad wrapper in the running engine over the native ad network's SDK stand-in, whose
// answers come on its worker threads, and the image downloader against the loopback server: the
// load with both images, the image failure, the reload, the answers of four threads arriving on
// the main thread, and an empty placement that leaves no load pending.
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Platform/Plugins/NativeAdNetwork.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/AudienceNetworkAds.h"
#include "Skarrow/AudienceNetworkAdsIOS.h"
#include "Skarrow/NativeAdData.h"
#include "SkarrowTests/OfferEventProbe.h"
#include "SkarrowTests/PluginHandlers.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"

namespace
{
QorvString* AdText(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

std::string AdUtf8(QorvString* text)
{
    if (text == nullptr)
        return "null";
    std::string out;
    for (int32_t i = 0; i < text->length; ++i)
        out += char(text->chars[i]);
    return out;
}

std::string PngOf(int32_t width, int32_t height)
{
    auto* texture = static_cast<Texture2D*>(
        Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    texture->InitTexture(width, height, 5 /* ARGB32 */, 0);
    std::vector<ColorRGBA32> pixels(size_t(width * height), ColorRGBA32(200, 40, 90, 255));
    texture->SetPixels32(0, pixels.data(), int32_t(pixels.size()));
    dynamic_array<uint8_t> png(kMemTempAlloc);
    EXPECT_TRUE(texture->EncodeToPNG(png));
    DestroyObjectImmediate(texture);
    return std::string(png.begin(), png.end());
}

class AudienceNetworkAdsTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        SetRuntimePlatformForTests(8);
        Skarrow_AudienceNetworkAds_ResetForTests(nullptr);
        SkarrowTestRecord::Calls().clear();
        const std::string icon = PngOf(16, 16);
        const std::string cover = PngOf(32, 16);
        m_Server.Route("/icon.png", [icon](const LoopbackRequest&, LoopbackResponse& response) { Image(response, icon); });
        m_Server.Route("/cover.png", [cover](const LoopbackRequest&, LoopbackResponse& response) { Image(response, cover); });
        m_Server.Start();
        NativeAdStandIn::SetContent("placement", Content("/cover.png"));
        NativeAdStandIn::SetContent("broken-cover", Content("/missing.png"));
        Skarrow_AudienceNetworkAds_add_AdInitialized(SkarrowTests_OfferEventProbe_Audience(AdText("initialized"), nullptr),
                                                     nullptr);
        Skarrow_AudienceNetworkAds_add_AdLoaded(SkarrowTests_OfferEventProbe_Audience(AdText("loaded"), nullptr), nullptr);
        Skarrow_AudienceNetworkAds_add_AdFailed(SkarrowTests_OfferEventProbe_Audience(AdText("failed"), nullptr), nullptr);
    }
    void TearDown() override
    {
        Skarrow_AudienceNetworkAds_ResetForTests(nullptr);
        SkarrowTestRecord::Calls().clear();
        SetRuntimePlatformForTests(-1);
        SkarrowEngineTest::TearDown();
    }
    NativeAdStandIn::AdContent Content(const std::string& coverPath) const
    {
        return {"Run faster", "Sub", "Collect every coin", "Install", "3 friends", m_Server.Url("/icon.png"),
                m_Server.Url(coverPath)};
    }
    static void Image(LoopbackResponse& response, const std::string& png)
    {
        response.body = png;
        response.contentType = "image/png";
        response.headers.push_back({"Connection", "close"});
    }
    static std::string TakeCalls()
    {
        std::string calls;
        calls.swap(SkarrowTestRecord::Calls());
        return calls;
    }
    static bool RunUntil(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            NativeAdStandIn::WaitForAnswers();
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    static bool Heard(const std::string& text)
    {
        return SkarrowTestRecord::Calls().find(text) != std::string::npos;
    }
    static int32_t Handle()
    {
        return Skarrow_AudienceNetworkAdsIOS_get_Instance(nullptr)->handle;
    }
    static size_t CountOf(const std::vector<std::string>& calls, const std::string& prefix)
    {
        return size_t(std::count_if(calls.begin(), calls.end(),
                                    [&prefix](const std::string& call) { return call.rfind(prefix, 0) == 0; }));
    }

    LoopbackHttpServer m_Server;
};
} // namespace

// Load, both images, the record and AdLoaded; then impression and click reach the SDK with the
// wrapper's source.
TEST_F(AudienceNetworkAdsTest, AnAdLoadsWithBothImagesAndReportsImpressionAndClick)
{
    Skarrow_AudienceNetworkAds_Init(AdText("placement"), nullptr);
    EXPECT_EQ(TakeCalls(), "initialized(initialized: placement);");
    EXPECT_EQ(Skarrow_AudienceNetworkAds_GetAdData(nullptr), nullptr) << "nothing before AdLoaded";
    Skarrow_AudienceNetworkAds_Load(nullptr);
    Skarrow_AudienceNetworkAds_Load(nullptr);
    EXPECT_EQ(CountOf(NativeAdStandIn::Calls(), "load"), 1u) << "a second Load without an answer does nothing";
    ASSERT_TRUE(RunUntil([] { return Heard("loaded") || Heard("failed"); })) << SkarrowTestRecord::Calls();
    EXPECT_EQ(TakeCalls(), "loaded(loaded: placement);");
    EXPECT_FALSE(Skarrow_AudienceNetworkAds_IsLoading(nullptr));
    EXPECT_TRUE(Skarrow_AudienceNetworkAds_IsAdValid(nullptr));
    Skarrow_NativeAdData_t* data = Skarrow_AudienceNetworkAds_GetAdData(nullptr);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(AdUtf8(Skarrow_NativeAdData_get_Title(data, nullptr)), "Run faster");
    EXPECT_EQ(AdUtf8(Skarrow_NativeAdData_get_ButtonText(data, nullptr)), "Install");
    EXPECT_EQ(AdUtf8(Skarrow_NativeAdData_get_Text4(data, nullptr)), "3 friends");
    EXPECT_TRUE(Skarrow_NativeAdData_get_IsValid(data, nullptr));
    QorvObject* coverObject = reinterpret_cast<QorvObject*>(Skarrow_NativeAdData_get_Cover(data, nullptr));
    auto* cover = static_cast<Texture2D*>(Native(coverObject));
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->GetWidth(), 32);

    Skarrow_AudienceNetworkAds_LogImpression(nullptr);
    Skarrow_AudienceNetworkAds_HandleClick(nullptr);
    NativeAdStandIn::WaitForAnswers();
    RunFrames(1);
    const std::vector<std::string> calls = NativeAdStandIn::Calls();
    const std::string id = std::to_string(Handle());
    EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()),
              (std::vector<std::string>{"impression " + id + " skarrow_native", "click " + id + " skarrow_native"}));
    EXPECT_EQ(TakeCalls(), "") << "impression and click raise nothing";

    Skarrow_AudienceNetworkAds_Dispose(nullptr);
    EXPECT_EQ(Skarrow_AudienceNetworkAds_GetAdData(nullptr), nullptr) << "nothing after Dispose";
    RunFrames(1);
    EXPECT_EQ(Native(coverObject), nullptr) << "the ad's textures are destroyed with it";
    EXPECT_FALSE(Skarrow_AudienceNetworkAds_IsAdValid(nullptr));
}

TEST_F(AudienceNetworkAdsTest, ACoverThatFailsFailsTheAdWithTheImageText)
{
    Skarrow_AudienceNetworkAds_Init(AdText("broken-cover"), nullptr);
    Skarrow_AudienceNetworkAds_Load(nullptr);
    ASSERT_TRUE(RunUntil([] { return Heard("loaded") || Heard("failed("); })) << SkarrowTestRecord::Calls();
    EXPECT_EQ(TakeCalls(), "initialized(initialized: broken-cover);failed(failed: the ad's images could not be loaded);");
    EXPECT_FALSE(Skarrow_AudienceNetworkAds_IsAdValid(nullptr));
    EXPECT_EQ(Skarrow_AudienceNetworkAds_GetAdData(nullptr), nullptr);
    EXPECT_FALSE(Skarrow_AudienceNetworkAds_IsLoading(nullptr));
}

// A Load after AdLoaded disposes the old native ad object, raises AdInitialized again and loads a
// new one; the old object's answers no longer count.
TEST_F(AudienceNetworkAdsTest, ALoadAfterAdLoadedReplacesTheAd)
{
    Skarrow_AudienceNetworkAds_Init(AdText("placement"), nullptr);
    Skarrow_AudienceNetworkAds_Load(nullptr);
    ASSERT_TRUE(RunUntil([] { return Heard("loaded(") || Heard("failed("); }));
    const int32_t first = Handle();
    TakeCalls();
    Skarrow_AudienceNetworkAds_Load(nullptr);
    EXPECT_EQ(TakeCalls(), "initialized(initialized: placement);");
    const int32_t second = Handle();
    EXPECT_NE(first, second);
    EXPECT_EQ(NativeAdStandIn::LiveObjects(), std::vector<int32_t>{second}) << "the old object is disposed";
    EXPECT_EQ(Skarrow_AudienceNetworkAds_GetAdData(nullptr), nullptr);
    ASSERT_TRUE(RunUntil([] { return Heard("loaded(") || Heard("failed("); }));
    EXPECT_EQ(TakeCalls(), "loaded(loaded: placement);");
    EXPECT_TRUE(Skarrow_AudienceNetworkAds_IsAdValid(nullptr));
}

// The SDK answers one object from four threads at once: every answer reaches the receiver on the
// main thread, in the frame's message delivery, never during the SDK's call; four failures raise
// AdFailed four times, four did-loads load the images once.
TEST_F(AudienceNetworkAdsTest, AnswersFromFourThreadsArriveOnTheMainThread)
{
    NativeAdStandIn::SetLoadError("failing", "No fill here");
    Skarrow_AudienceNetworkAds_Init(AdText("failing"), nullptr);
    TakeCalls();
    NativeAdStandIn::AnswerLoadFromThreads(Handle(), 4);
    NativeAdStandIn::WaitForAnswers();
    EXPECT_EQ(TakeCalls(), "") << "nothing runs on the SDK's threads";
    RunFrames(1);
    std::string fourFailures;
    for (int i = 0; i < 4; ++i)
        fourFailures += "failed(failed: No fill here);";
    EXPECT_EQ(TakeCalls(), fourFailures);

    Skarrow_AudienceNetworkAds_ResetForTests(nullptr);
    NativeAdStandIn::SetContent("placement", Content("/cover.png"));
    Skarrow_AudienceNetworkAds_add_AdLoaded(SkarrowTests_OfferEventProbe_Audience(AdText("loaded"), nullptr), nullptr);
    Skarrow_AudienceNetworkAds_Init(AdText("placement"), nullptr);
    NativeAdStandIn::AnswerLoadFromThreads(Handle(), 4);
    ASSERT_TRUE(RunUntil([] { return Heard("loaded("); }));
    RunFrames(3);
    EXPECT_EQ(TakeCalls(), "loaded(loaded: placement);");
    EXPECT_EQ(m_Server.RequestCount(), 2u) << "one icon and one cover";
}

// An empty placement makes no native ad object, and the Load that issues nothing leaves no load
// pending, so the next Init with a placement and its Load work.
TEST_F(AudienceNetworkAdsTest, AnEmptyPlacementThenAValidOneLoads)
{
    Skarrow_AudienceNetworkAds_AddTestDevice(AdText("device-7"), nullptr);
    EXPECT_EQ(CountGameObjectsNamed("AudienceNetworkAdsReceiver"), 1) << "a test device before Init makes the receiver";
    Skarrow_AudienceNetworkAds_Init(AdText(""), nullptr);
    EXPECT_EQ(TakeCalls(), "");
    Skarrow_AudienceNetworkAds_Load(nullptr);
    EXPECT_FALSE(Skarrow_AudienceNetworkAds_IsLoading(nullptr));
    Skarrow_AudienceNetworkAds_Init(AdText("placement"), nullptr);
    Skarrow_AudienceNetworkAds_Load(nullptr);
    EXPECT_TRUE(Skarrow_AudienceNetworkAds_IsLoading(nullptr));
    ASSERT_TRUE(RunUntil([] { return Heard("loaded(") || Heard("failed("); }));
    EXPECT_EQ(TakeCalls(), "initialized(initialized: placement);loaded(loaded: placement);");
    EXPECT_EQ(CountGameObjectsNamed("AudienceNetworkAdsReceiver"), 1);
    const std::vector<std::string> calls = NativeAdStandIn::Calls();
    EXPECT_EQ(calls.front(), "test device device-7");
    EXPECT_EQ(CountOf(calls, "create"), 1u);
}

TEST_F(AudienceNetworkAdsTest, AnUnsupportedPlatformLogsAndMakesNothing)
{
    SetRuntimePlatformForTests(2);
    Skarrow_AudienceNetworkAds_Init(AdText("placement"), nullptr);
    EXPECT_FALSE(Skarrow_AudienceNetworkAds_IsInitialized(nullptr));
    EXPECT_TRUE(m_Log.Contains("AudienceNetworkAds: the native ad network does not serve this platform: 2"));
    EXPECT_EQ(CountGameObjectsNamed("AudienceNetworkAdsReceiver"), 0);
}

// The record's checks: title, body and button text present, the button text at most 25
// characters, both textures present.
TEST_F(AudienceNetworkAdsTest, TheAdRecordChecksItsTextsAndTextures)
{
    const auto texture = [] { return SkarrowTests_PluginHandlers_SmallTexture(nullptr); };
    const struct
    {
        const char* title;
        const char* body;
        std::string button;
        bool textures;
        bool valid;
    } cases[] = {
        {"Title", "Body", std::string(25, 'b'), true, true},  {"Title", "Body", std::string(26, 'b'), true, false},
        {"", "Body", "Go", true, false},                      {"Title", "", "Go", true, false},
        {"Title", "Body", "", true, false},                   {"Title", "Body", "Go", false, false},
    };
    for (const auto& c : cases)
    {
        auto* data = qorv::codegen::New<Skarrow_NativeAdData_t>(GameClass("NativeAdData"));
        Skarrow_NativeAdData_ctor(data, AdText(c.title), AdText("sub"), AdText(c.body), AdText("social"),
                                  AdText(c.button), AdText("icon"), AdText("cover"), c.textures ? texture() : nullptr,
                                  c.textures ? texture() : nullptr, false, nullptr);
        EXPECT_EQ(Skarrow_NativeAdData_get_IsValid(data, nullptr), c.valid) << c.title << "/" << c.body << "/" << c.button;
    }
}
