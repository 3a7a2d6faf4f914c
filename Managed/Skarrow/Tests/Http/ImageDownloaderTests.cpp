// The image downloader: its header limits as plain values, and in the running engine over the
// loopback server: a pair raises one event with the textures in the order of the addresses, a
// destroyed host is made again, and each refused download (error page, oversized response or
// declared side, no image, unreadable image, time-out) hands null to its callback.
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Http/ImageDownloadLimits.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Object.h"
#include "Skarrow/CoroutineHost.h"
#include "Skarrow/ImageDownloader.h"
#include "Skarrow/ImagesLoadedHandler.h"
#include "SkarrowTests/ImageProbe.h"
#include "TestSupport/Gate.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"

namespace ImageDownloaderTesting
{
// Gives the first 24 bytes of a PNG: the 8-byte signature, then the length, type, width and height
// of the IHDR chunk. The bit depth, the other IHDR fields and the CRC are left out, so the header
// check can read the size from these bytes but no decoder can make an image of them.
std::string PngHeader(uint32_t width, uint32_t height)
{
    // The signature holds no zero byte, so building the string from a plain literal keeps all
    // eight bytes.
    std::string bytes = "\x89PNG\r\n\x1a\n";
    // PNG numbers are big-endian: the chunk length is 13, and a width of 2049 becomes 0, 0, 8, 1.
    const uint8_t chunk[] = {0,
                             0,
                             0,
                             13,
                             'I',
                             'H',
                             'D',
                             'R',
                             uint8_t(width >> 24),
                             uint8_t(width >> 16),
                             uint8_t(width >> 8),
                             uint8_t(width),
                             uint8_t(height >> 24),
                             uint8_t(height >> 16),
                             uint8_t(height >> 8),
                             uint8_t(height)};
    // The chunk starts with zero bytes, so it is appended with its length and not as a C string.
    bytes.append(reinterpret_cast<const char*>(chunk), sizeof chunk);
    return bytes;
}

// A JPEG start, an APP0 segment of `appLength`, then a baseline frame header of that size.
std::string JpegHeader(uint32_t width, uint32_t height, uint32_t appLength = 16)
{
    // The start-of-image marker, then the APP0 marker whose length follows.
    std::string bytes = "\xFF\xD8\xFF\xE0";
    // The length is big-endian and counts its own two bytes: the default 16 is followed by 14
    // bytes of payload.
    bytes += char(appLength >> 8);
    bytes += char(appLength & 0xFF);
    // A length of 1 or 2 has no payload. Without the test, 1 - 2 would wrap in unsigned arithmetic
    // and ask for about four billion bytes.
    if (appLength > 2)
        bytes.append(appLength - 2, '\0');
    // In a JPEG frame the height stands before the width, the reverse of PNG: 300 by 200 gives 0,
    // 200, 1, 44. The segment length 17 covers itself (2), the precision (1), both sides (4), the
    // component count (1) and three components of 3 bytes each (9).
    const uint8_t frame[] = {
        0xFF, 0xC0, 0, 17, 8, uint8_t(height >> 8), uint8_t(height), uint8_t(width >> 8), uint8_t(width), 3};
    bytes.append(reinterpret_cast<const char*>(frame), sizeof frame);
    // The nine bytes of the three components, all zero; they fill the segment up to its declared
    // 17.
    bytes.append(9, '\0');
    return bytes;
}

// Runs the limit check over a string's bytes. The defaults are 4 MiB and 2048 pixels a side, so a
// case names a limit only when it tests that limit.
bool Within(const std::string& bytes, size_t maxBytes = 4194304, uint32_t maxSide = 2048)
{
    return imagelimits::WithinLimits(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), maxBytes,
                                     maxSide);
}

// Needs no running engine: the header functions take plain bytes, so this is a TEST without a
// fixture.
TEST(ImageDownloadLimits, OnlyPngAndJpegHeadersWithinTheSidesAndBytesPass)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        bool within;
    };
    const std::string png = PngHeader(64, 32);
    // Each refusal breaks one rule. The cut PNG keeps 23 bytes, one short of the end of the
    // height. Offset 12 is the chunk type, after 8 bytes of signature and 4 of length. The long
    // JPEG segment claims 65520 bytes but the data ends at 40, and a segment length of 1 is too
    // small to cover its own two bytes.
    const Case cases[] = {
        {"a small PNG", png, true},
        {"a PNG at the side limit", PngHeader(2048, 1), true},
        {"a PNG past the side limit", PngHeader(2049, 16), false},
        {"a PNG of width 0", PngHeader(0, 16), false},
        {"a PNG of height 2^32 - 1", PngHeader(16, 0xFFFFFFFFu), false},
        {"a PNG cut inside its header", png.substr(0, 23), false},
        {"a PNG whose first chunk is not IHDR", std::string(png).replace(12, 4, "IDAT"), false},
        {"a JPEG", JpegHeader(300, 200), true},
        {"a JPEG past the side limit", JpegHeader(4000, 200), false},
        {"a JPEG whose segment runs past the data", JpegHeader(300, 200, 0xFFF0).substr(0, 40), false},
        {"a JPEG segment of length 1", JpegHeader(300, 200, 1), false},
        {"a JPEG without a frame", std::string("\xFF\xD8\xFF\xD9", 4), false},
        {"text", "<html>no image</html>", false},
        {"nothing", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Within(c.bytes), c.within) << c.what;
    // The PNG here is 24 bytes long: a limit of 23 refuses it and a limit of 24 lets it pass, so
    // the byte limit is inclusive.
    EXPECT_FALSE(Within(png, png.size() - 1)) << "one byte over the byte limit";
    EXPECT_TRUE(Within(png, png.size()));
    const imagelimits::ImageHeader header =
        imagelimits::ReadImageHeader(reinterpret_cast<const uint8_t*>(png.data()), png.size());
    EXPECT_EQ(header.kind, imagelimits::ImageKind::kPng);
    EXPECT_EQ(header.width, 64u);
    EXPECT_EQ(header.height, 32u);
}

// Seconds of the engine clock while the time-out test runs. The test moves it by hand, so 31
// seconds pass without a real wait.
std::atomic<double> gImageClock{5000.0};
// A free function, because TimeManager::SetClock is given a function pointer and that cannot carry
// state.
double ImageClock()
{
    return gImageClock.load();
}

// PNG bytes of an image of that size.
std::string EncodedImage(int32_t width, int32_t height)
{
    // A real texture goes through the engine's own encoder, so the served bytes are a whole PNG
    // that the downloader can decode.
    auto* texture = static_cast<Texture2D*>(
        Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    texture->InitTexture(width, height, 5 /* ARGB32 */, 0);
    std::vector<ColorRGBA32> pixels;
    // The colours differ from pixel to pixel; the products wrap at 8 bits, so pixel 127 has red
    // 889 - 768 = 121.
    for (int32_t i = 0; i < width * height; ++i)
        pixels.push_back(ColorRGBA32(uint8_t(i * 7), uint8_t(255 - i), uint8_t(i * 3), 255));
    texture->SetPixels32(0, pixels.data(), int32_t(pixels.size()));
    dynamic_array<uint8_t> png(kMemTempAlloc);
    EXPECT_TRUE(texture->EncodeToPNG(png));
    // The texture is destroyed by hand once its bytes are in `png`; the returned string is a copy
    // that needs neither of them.
    DestroyObjectImmediate(texture);
    return std::string(png.begin(), png.end());
}

// Serves one path for each outcome and takes the results as text from SkarrowTestRecord, which the
// probe's callbacks fill. A test starts a download, runs frames until the record is no longer
// empty, then takes the record.
class ImageDownloaderTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        // The engine has to run before EncodedImage can make textures.
        SkarrowEngineTest::SetUp();
        SkarrowTestRecord::Calls().clear();
        // The two images have swapped sides, 8 by 16 and 16 by 8, so a pair handed over in the
        // wrong order shows in the record.
        const std::string wide = EncodedImage(8, 16);
        const std::string tall = EncodedImage(16, 8);
        std::string corrupt = wide;
        // The first 33 bytes are the signature (8) and the whole IHDR chunk (4 + 4 + 13 + 4). They
        // stay as they are, so the header check passes and the failure comes from decoding.
        for (size_t i = 33; i < corrupt.size(); ++i)
            corrupt[i] = char(0x5A);
        Serve("/wide.png", wide);
        Serve("/tall.png", tall);
        Serve("/corrupt.png", corrupt);
        // Only 88 bytes long but declaring 8192 by 8192: the declared side must refuse it, not the
        // byte count.
        Serve("/vast.png", PngHeader(8192, 8192) + std::string(64, '\0'));
        // A good PNG followed by 4 MiB of zeros. The header is within the limits, so only the
        // total size can refuse it.
        Serve("/heavy.png", wide + std::string(4194304, '\0'));
        // Serve answers with status 200 and the type image/png, so nothing but the body shows that
        // this is no image.
        Serve("/page.png", "<html>an error page</html>");
        m_Server.Route("/missing.png",
                       [](const LoopbackRequest&, LoopbackResponse& response)
                       {
                           response.status = 404;
                           response.headers.push_back({"Connection", "close"});
                       });
        // The handler blocks its server thread until the gate opens in TearDown. It captures
        // `wide` by value because the local is gone when a request arrives.
        m_Server.Route("/held.png",
                       [this, wide](const LoopbackRequest&, LoopbackResponse& response)
                       {
                           m_Held.Wait();
                           response.body = wide;
                           response.headers.push_back({"Connection", "close"});
                       });
        m_Server.Start();
    }
    void TearDown() override
    {
        // Opened first, so that a handler still waiting in /held.png can finish before the server
        // is taken down.
        m_Held.Open();
        // Gives the engine its own clock back; otherwise the next test would run on a clock that
        // stands still.
        TimeManager::SetClock(nullptr);
        // The downloader lives on a game object that a test may have made or not, so both the
        // instance and its object are tested for null.
        if (Skarrow_ImageDownloader_t* downloader =
                Skarrow_ImageDownloader_Statics(GameClass("ImageDownloader"))->instance)
            if (Object* host = GameObjectOf(reinterpret_cast<QorvObject*>(downloader)))
                DestroyObjectImmediate(host);
        // The static field outlives the test; cleared, it cannot hand a destroyed downloader to
        // the next one.
        Skarrow_ImageDownloader_Statics(GameClass("ImageDownloader"))->instance = nullptr;
        SkarrowEngineTest::TearDown();
    }
    void Serve(const std::string& path, const std::string& body)
    {
        // The body is captured by value, since the handler runs long after the caller's string has
        // ended.
        m_Server.Route(path,
                       [body](const LoopbackRequest&, LoopbackResponse& response)
                       {
                           response.body = body;
                           response.contentType = "image/png";
                           response.headers.push_back({"Connection", "close"});
                       });
    }
    QorvString* Url(const std::string& path) const
    {
        return qorv::codegen::NewString(m_Server.Url(path).c_str());
    }
    static bool RunUntil(const std::function<bool()>& condition)
    {
        // Measured on the steady clock and not the engine's, which the time-out test holds still.
        // After ten seconds the wait returns false.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            RunFrames(1);
            // The short sleep gives the server's threads real time between frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    static std::string TakeCalls()
    {
        std::string calls;
        // The swap empties the shared record, so the next wait starts from nothing.
        calls.swap(SkarrowTestRecord::Calls());
        return calls;
    }
    // One download on the coroutine host, waited for.
    std::string Download(const std::string& path)
    {
        Skarrow_CoroutineHost_Start(Skarrow_ImageDownloader_DownloadImage(
                                        Url(path), SkarrowTests_ImageProbe_Single(nullptr), nullptr),
                                    nullptr);
        // The result of the wait is not looked at: after a time-out the record is empty and the
        // caller's comparison fails.
        RunUntil([] { return !SkarrowTestRecord::Calls().empty(); });
        return TakeCalls();
    }

    LoopbackHttpServer m_Server;
    Gate m_Held;
};

TEST_F(ImageDownloaderTest, APairRaisesOneEventWithTheTexturesInTheOrderOfTheAddresses)
{
    Skarrow_ImageDownloader_t* downloader = Skarrow_ImageDownloader_get_Instance(nullptr);
    Skarrow_ImageDownloader_add_ImagesLoaded(downloader, SkarrowTests_ImageProbe_Pair(nullptr), nullptr);
    Skarrow_ImageDownloader_LoadImages(downloader, Url("/wide.png"), Url("/tall.png"), nullptr);
    ASSERT_TRUE(RunUntil([] { return !SkarrowTestRecord::Calls().empty(); }));
    // Five more frames give a second event the chance to appear; the record is compared as a
    // whole, so it would fail the test.
    RunFrames(5);
    EXPECT_EQ(TakeCalls(), "pair(8x16,16x8);");
    Skarrow_ImageDownloader_LoadImages(downloader, Url("/tall.png"), Url("/missing.png"), nullptr);
    ASSERT_TRUE(RunUntil([] { return !SkarrowTestRecord::Calls().empty(); }));
    RunFrames(5);
    EXPECT_EQ(TakeCalls(), "pair(16x8,null);") << "the pair comes whatever the outcome of each";
}

TEST_F(ImageDownloaderTest, ADestroyedHostIsMadeAgain)
{
    Skarrow_ImageDownloader_t* first = Skarrow_ImageDownloader_get_Instance(nullptr);
    EXPECT_EQ(Skarrow_ImageDownloader_get_Instance(nullptr), first);
    EXPECT_EQ(CountGameObjectsNamed("ImageDownloader"), 1);
    // Destroys the game object behind the managed instance, as a scene change might; the next
    // get_Instance has to notice it and make another.
    DestroyObjectImmediate(GameObjectOf(reinterpret_cast<QorvObject*>(first)));
    EXPECT_EQ(CountGameObjectsNamed("ImageDownloader"), 0);
    Skarrow_ImageDownloader_t* second = Skarrow_ImageDownloader_get_Instance(nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(CountGameObjectsNamed("ImageDownloader"), 1);
}

TEST_F(ImageDownloaderTest, EachRefusedDownloadHandsNullToItsCallback)
{
    struct Case
    {
        const char* path;
        const char* result;
    };
    // The first case succeeds, which shows that the null results come from the refused bytes and
    // not from the set-up.
    const Case cases[] = {
        {"/wide.png", "image(8x16);"}, {"/missing.png", "image(null);"}, {"/page.png", "image(null);"},
        {"/vast.png", "image(null);"}, {"/heavy.png", "image(null);"},   {"/corrupt.png", "image(null);"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Download(c.path), c.result) << c.path;
    // The callback gets the same null for each refusal. The three log lines tell a failed
    // transfer, a refusal by the limits and a failed decode apart.
    EXPECT_TRUE(m_Log.Contains("ImageDownloader: the download failed: " + m_Server.Url("/missing.png")));
    EXPECT_TRUE(m_Log.Contains("ImageDownloader: the response is no image within the limits"));
    EXPECT_TRUE(m_Log.Contains("ImageDownloader: the image could not be read"));
}

TEST_F(ImageDownloaderTest, ADownloadPastItsTimeOutIsGivenUp)
{
    TimeManager::SetClock(&ImageClock);
    // One frame lets the engine take up the new clock before the download starts to count its
    // time.
    RunFrames(1);
    Skarrow_CoroutineHost_Start(Skarrow_ImageDownloader_DownloadImage(
                                    Url("/held.png"), SkarrowTests_ImageProbe_Single(nullptr), nullptr),
                                nullptr);
    // These frames let the download start at clock 5000. The clock then moves to 5029, where
    // nothing may have been reported, and to 5031, where the download must be given up.
    RunFrames(3);
    gImageClock = gImageClock + 29.0;
    RunFrames(3);
    EXPECT_EQ(TakeCalls(), "") << "within the time-out";
    gImageClock = gImageClock + 2.0;
    ASSERT_TRUE(RunUntil([] { return !SkarrowTestRecord::Calls().empty(); }));
    EXPECT_EQ(TakeCalls(), "image(null);");
}
} // namespace ImageDownloaderTesting
