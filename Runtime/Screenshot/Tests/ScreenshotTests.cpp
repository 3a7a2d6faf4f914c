/*
 * Runs screenshot requests from the recorded name to the PNG on disk, with a fake frame in place
 * of the renderer and a temporary folder in place of the device. Most tests record a request,
 * capture it, wait for the writer thread and decode the file through libpng. Because the fake's
 * pixels carry their row, column and pass, the decoded colours prove where each one came from. The
 * last three tests use the image and the encoder directly, without the fixture.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Platform/Device/DeviceFolders.h"
#include "Runtime/Screenshot/Screenshot.h"
#include "Runtime/Screenshot/ScreenshotImage.h"
#include "Runtime/Screenshot/ScreenshotPNG.h"
#include "Runtime/Screenshot/ScreenshotWriter.h"
#include "Runtime/Screenshot/Tests/FakeScreenshotFrame.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"

namespace
{
struct DecodedPNG
{
    // Stays false until the pixels have been read, so callers check it before they index into
    // pixels.
    bool ok = false;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t channels = 0;
    std::vector<uint8_t> pixels; // as stored: RGB or RGBA rows from the top
};

// Reads a PNG back through libpng in its own channel layout.
DecodedPNG DecodePNG(const void* bytes, size_t size)
{
    DecodedPNG decoded;
    png_image image;
    // libpng's simplified reader expects a zeroed structure with the version filled in before the
    // first call.
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size))
        return decoded;
    // Taken before the format is overwritten below, so it tells the file's own channel count even
    // if the pixels are converted.
    decoded.channels = PNG_IMAGE_SAMPLE_CHANNELS(image.format);
    image.format = decoded.channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    decoded.width = image.width;
    decoded.height = image.height;
    // The size follows from the format chosen above, so the format has to be set first.
    decoded.pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, top row first.
    decoded.ok = png_image_finish_read(&image, nullptr, decoded.pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return decoded;
}

DecodedPNG DecodePNGFile(const std::string& path)
{
    const uint64_t size = GetFileLength(EngineString(path.c_str()));
    std::vector<uint8_t> bytes(static_cast<size_t>(size), 0);
    // An empty file or a failed read gives a result whose ok is false, which the tests then
    // report.
    if (size == 0 || !ReadFileRange(EngineString(path.c_str()), bytes.data(), 0, bytes.size()))
        return DecodedPNG();
    return DecodePNG(bytes.data(), bytes.size());
}

// Gives each test a device folder of its own and an installed fake frame. Members are destroyed in
// reverse order, so the frame removes its services before the temporary folder goes, and TearDown
// runs before both.
class ScreenshotTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetDeviceRootFolder(m_DeviceRoot.Path().c_str());
        m_Frame.Install();
    }
    void TearDown() override
    {
        // The pending request and the writer outlive the fixture. Capturing uses up a leftover
        // request while the fake is still installed, and the wait keeps the writer thread from
        // using the folder after it is gone.
        CapturePendingScreenshot(); // nothing left pending for the next test
        WaitForScreenshotWriter();
        SetDeviceRootFolder(nullptr);
    }

    // The device's Documents folder, below the temporary device root.
    std::string DocumentsPath() const { return m_DeviceRoot / "Documents"; }
    std::string DocumentsFile(const std::string& name) const { return DocumentsPath() + "/" + name; }

    // Captures and waits until the file is written.
    void CaptureAndWait()
    {
        // The capture hands the image to the writer thread, so the file may not exist until the
        // wait returns.
        CapturePendingScreenshot();
        WaitForScreenshotWriter();
    }

    TempFolder m_DeviceRoot;
    // Width and height differ, so that swapped rows and columns show up in the results.
    FakeScreenshotFrame m_Frame{6, 4};
};
} // namespace

// Factors are clamped to 0..16: 20 is stored as 16, and both -3 and INT32_MIN as 0. Each request
// replaces the one before, so no capture is needed between the cases.
TEST_F(ScreenshotTest, ARequestRecordsThePathInDocumentsAndTheClampedFactor)
{
    const struct
    {
        int32_t requested;
        int32_t stored;
    } cases[] = {{0, 0}, {1, 1}, {5, 5}, {16, 16}, {20, 16}, {-3, 0}, {INT32_MIN, 0}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(RequestScreenshot("shot.png", c.requested));
        EXPECT_TRUE(IsScreenshotRequested());
        EXPECT_EQ(GetPendingScreenshotSuperSize(), c.stored) << c.requested;
    }
    EXPECT_EQ(std::string(GetPendingScreenshotPath().c_str()), DocumentsFile("shot.png"));
}

// Separators of both kinds, an absolute path, an empty name and a null are refused, and so is
// "shot..png", where the two dots stand inside an otherwise plain name.
TEST_F(ScreenshotTest, ANameThatIsNotAPlainFileNameIsRefused)
{
    ASSERT_TRUE(RequestScreenshot("earlier.png", 1));
    const char* const names[] = {"../escape.png",
                                 "..",
                                 "a/../../b.png",
                                 "sub/shot.png",
                                 "sub\\shot.png",
                                 "/tmp/shot.png",
                                 "shot..png",
                                 ".",
                                 "",
                                 nullptr};
    for (const char* name : names)
    {
        // A new capture for each name, so that the count of one error belongs to that name alone.
        LogCapture log;
        EXPECT_FALSE(RequestScreenshot(name, 1)) << (name ? name : "(null)");
        ASSERT_EQ(log.Count(kLogTypeError), 1u) << (name ? name : "(null)");
        EXPECT_TRUE(log.Contains("must be a plain file name"));
    }
    // The refused requests changed nothing: the earlier one is still the one pending.
    EXPECT_EQ(std::string(GetPendingScreenshotPath().c_str()), DocumentsFile("earlier.png"));
    CaptureAndWait();
    EXPECT_TRUE(FileExists(EngineString(DocumentsFile("earlier.png").c_str())));
    // The pending capture has run by now, so these checks also show that no refused name reached
    // the disk.
    EXPECT_FALSE(FileExists(EngineString((DocumentsPath() + "/../escape.png").c_str())));
    EXPECT_FALSE(FileExists(EngineString(DocumentsFile("sub/shot.png").c_str())));
}

TEST_F(ScreenshotTest, WithoutADocumentsFolderNothingIsRecorded)
{
    // A file where the device root should be: no Documents folder can be made below it.
    const std::string occupied = m_DeviceRoot / "occupied";
    ASSERT_TRUE(WriteBytesToFile("x", 1, EngineString(occupied.c_str())));
    // Replaces the root set by SetUp. TearDown resets it, so the next test is not affected.
    SetDeviceRootFolder(occupied.c_str());
    LogCapture log;
    EXPECT_FALSE(RequestScreenshot("shot.png", 1));
    EXPECT_FALSE(IsScreenshotRequested());
    EXPECT_TRUE(log.Contains("no Documents folder"));
}

// Factors 0 and 1 both mean a plain capture: one read-back of the frame already rendered, with no
// further pass.
TEST_F(ScreenshotTest, APlainCaptureWritesTheBackBufferAsAnRGBPNG)
{
    for (int32_t factor : {0, 1})
    {
        const std::string name = "plain" + std::to_string(factor) + ".png";
        ASSERT_TRUE(RequestScreenshot(name.c_str(), factor));
        LogCapture log;
        CaptureAndWait();
        EXPECT_TRUE(log.Messages().empty());
        EXPECT_FALSE(IsScreenshotRequested());

        const DecodedPNG png = DecodePNGFile(DocumentsFile(name));
        ASSERT_TRUE(png.ok) << name;
        EXPECT_EQ(png.width, 6u);
        EXPECT_EQ(png.height, 4u);
        EXPECT_EQ(png.channels, 3u) << "no alpha in a screenshot";
        for (uint32_t row = 0; row < 4; ++row)
            for (uint32_t column = 0; column < 6; ++column)
            {
                // Three bytes per pixel in tightly packed rows: row 2, column 3 is pixel 15 and
                // starts at byte 45.
                const uint8_t* pixel = &png.pixels[(row * 6 + column) * 3];
                EXPECT_EQ(pixel[0], row);
                EXPECT_EQ(pixel[1], column);
                // The fake stores the pass number in blue, and with nothing rendered it reports
                // pass 0.
                EXPECT_EQ(pixel[2], 0);
            }
    }
    EXPECT_EQ(m_Frame.passesRendered, 0) << "a plain capture renders nothing again";
    // One read-back for each of the two factors.
    EXPECT_EQ(m_Frame.readbacks, 2);
}

TEST_F(ScreenshotTest, ATwoTimesCaptureInterleavesFourPassesIntoADoubleSizeImage)
{
    ASSERT_TRUE(RequestScreenshot("double.png", 2));
    CaptureAndWait();
    EXPECT_EQ(m_Frame.passesRendered, 4);
    const DecodedPNG png = DecodePNGFile(DocumentsFile("double.png"));
    ASSERT_TRUE(png.ok);
    ASSERT_EQ(png.width, 12u);
    ASSERT_EQ(png.height, 8u);
    // Result pixel (2r + o, 2c + i) comes from pass o * 2 + i, pixel (r, c).
    for (uint32_t row = 0; row < 8; ++row)
        for (uint32_t column = 0; column < 12; ++column)
        {
            // For example, row 5, column 8 has o = 1 and i = 0, so it is pixel (2, 4) of pass 2
            // and must read (2, 4, 2).
            const uint8_t* pixel = &png.pixels[(row * 12 + column) * 3];
            EXPECT_EQ(pixel[0], row / 2) << row << "," << column;
            EXPECT_EQ(pixel[1], column / 2) << row << "," << column;
            EXPECT_EQ(pixel[2], (row % 2) * 2 + column % 2) << row << "," << column;
        }
}

// Covers what a factor of 2 changes for its four passes and has to put back: camera projections
// and viewports, mip bias, anisotropic limits and sRGB writing. The perspective and the
// orthographic camera have different pixel rectangles, so an offset computed from the wrong one
// would be noticed.
TEST_F(ScreenshotTest, SuperSamplingOffsetsEachCameraBySubPixelsAndRestoresEverything)
{
    FakeScreenshotFrame::Camera perspective;
    perspective.pixelRect = Rectf(0, 0, 6, 4);
    perspective.viewport = Rectf(0.0f, 0.0f, 0.5f, 1.0f);
    perspective.projection = FakeScreenshotFrame::AutomaticProjection();
    FakeScreenshotFrame::Camera orthographic = perspective;
    orthographic.orthographic = true;
    orthographic.pixelRect = Rectf(0, 0, 8, 2);
    orthographic.viewport = Rectf(0.5f, 0.0f, 0.5f, 1.0f);
    m_Frame.cameras[10] = perspective;
    m_Frame.cameras[20] = orthographic;
    FakeScreenshotFrame::Texture mipmapped;
    mipmapped.mipMapBias = 0.25f;
    mipmapped.mipCount = 5;
    // The copies differ from the first texture in one property each, so a bias change on them can
    // be traced to that property.
    FakeScreenshotFrame::Texture single = mipmapped;
    single.mipCount = 1;
    FakeScreenshotFrame::Texture cube = mipmapped;
    cube.is2D = false;
    m_Frame.textures[1] = mipmapped;
    m_Frame.textures[2] = single;
    m_Frame.textures[3] = cube;
    m_Frame.sRGBWrite = true;

    ASSERT_TRUE(RequestScreenshot("cameras.png", 2));
    CaptureAndWait();

    // Pass order: row offset o outside, column offset i inside.
    const Matrix4x4f base = FakeScreenshotFrame::AutomaticProjection();
    const auto& perspectiveSet = m_Frame.cameras[10].projectionsSet;
    ASSERT_EQ(perspectiveSet.size(), 4u);
    // Clip space is 2 wide, so a pixel of a 6 pixel wide camera measures 2 / 6 = 1 / 3. Offset i
    // shifts by i / 2 - 0.5 pixels: -1/6 for i = 0 and nothing for i = 1. The height of 4 gives
    // -1/4 for o = 0.
    const float pdx[2] = {(0.0f - 0.5f) / 3.0f, (0.5f - 0.5f) / 3.0f};
    const float pdy[2] = {(0.0f - 0.5f) / 2.0f, 0.0f};
    for (int pass = 0; pass < 4; ++pass)
    {
        const int o = pass / 2, i = pass % 2;
        EXPECT_FLOAT_EQ(perspectiveSet[pass][8], base[8] + pdx[i]) << pass;
        EXPECT_FLOAT_EQ(perspectiveSet[pass][9], base[9] + pdy[o]) << pass;
        // The perspective shift goes into entries 8 and 9, and the translation entry stays as it
        // was.
        EXPECT_FLOAT_EQ(perspectiveSet[pass][12], base[12]) << pass;
    }
    const auto& orthographicSet = m_Frame.cameras[20].projectionsSet;
    ASSERT_EQ(orthographicSet.size(), 4u);
    // The orthographic shift is subtracted from entries 12 and 13. With an 8 by 2 rectangle the
    // half sizes are 4 and 1, so pass 0 adds 0.125 and 0.5.
    EXPECT_FLOAT_EQ(orthographicSet[0][12], base[12] - (-0.5f / 4.0f));
    EXPECT_FLOAT_EQ(orthographicSet[0][13], base[13] - (-0.5f / 1.0f));
    // Pass 3 has o = i = 1, where the shift is zero.
    EXPECT_FLOAT_EQ(orthographicSet[3][12], base[12]);
    EXPECT_FLOAT_EQ(orthographicSet[0][8], base[8]);

    for (int id : {10, 20})
    {
        EXPECT_FALSE(m_Frame.cameras[id].customProjection) << "back to the automatic projection";
    }
    EXPECT_EQ(m_Frame.cameras[10].viewport, Rectf(0.0f, 0.0f, 0.5f, 1.0f));
    EXPECT_EQ(m_Frame.cameras[20].viewport, Rectf(0.5f, 0.0f, 0.5f, 1.0f));

    // Only a 2D texture with mip levels got sharper: -1 - log2(2) = -2 during the passes.
    ASSERT_EQ(m_Frame.textures[1].biasesSet.size(), 2u);
    EXPECT_FLOAT_EQ(m_Frame.textures[1].biasesSet[0], 0.25f - 2.0f);
    EXPECT_FLOAT_EQ(m_Frame.textures[1].mipMapBias, 0.25f);
    EXPECT_FLOAT_EQ(m_Frame.textures[2].mipMapBias, 0.25f);
    EXPECT_FLOAT_EQ(m_Frame.textures[3].mipMapBias, 0.25f);
    // A single-level texture is not sharpened, yet its bias is written once when everything is
    // restored.
    EXPECT_EQ(m_Frame.textures[2].biasesSet, std::vector<float>{0.25f}) << "only restored";

    // One entry per pass: the upper limit is raised to 16 while rendering, then both limits return
    // to the fake's 1 and 9.
    EXPECT_EQ(m_Frame.anisotropyDuringPasses, (std::vector<int32_t>{16, 16, 16, 16}));
    EXPECT_EQ(m_Frame.anisotropyMinimum, 1);
    EXPECT_EQ(m_Frame.anisotropyMaximum, 9);
    // sRGB writing is off while the GUI is drawn in each pass, and on again after the capture.
    EXPECT_EQ(m_Frame.sRGBDuringGUI, (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(m_Frame.sRGBWrite);
    // The display step follows its own pass directly, so the recorded counts rise one by one.
    EXPECT_EQ(m_Frame.displayRenderedAfterPass, (std::vector<int>{1, 2, 3, 4}));
}

// With a factor of 3 there are nine passes, and the camera dies at the end of the second. It gets
// two projections, the other seven passes still run, and neither they nor the restoring step may
// touch it.
TEST_F(ScreenshotTest, ACameraDestroyedDuringThePassesIsSkippedAndNotRestored)
{
    FakeScreenshotFrame::Camera camera;
    camera.pixelRect = Rectf(0, 0, 6, 4);
    camera.projection = FakeScreenshotFrame::AutomaticProjection();
    camera.destroyAfterPasses = 2;
    m_Frame.cameras[5] = camera;
    ASSERT_TRUE(RequestScreenshot("dies.png", 3));
    LogCapture log;
    CaptureAndWait();
    EXPECT_EQ(m_Frame.passesRendered, 9);
    EXPECT_EQ(m_Frame.cameras[5].projectionsSet.size(), 2u);
    EXPECT_EQ(m_Frame.changesToDeadCameras, 0);
    EXPECT_TRUE(log.Messages().empty());
    const DecodedPNG png = DecodePNGFile(DocumentsFile("dies.png"));
    ASSERT_TRUE(png.ok);
    // The image keeps its full size of 3 * 6 columns although the camera is gone.
    EXPECT_EQ(png.width, 18u);
}

// A factor of 20 is clamped to 16, which gives 16 * 16 = 256 passes. The frame shrinks to 3 by 2
// to keep the result at 48 by 32, and the highest pass number, 255, still fits in the blue byte.
TEST_F(ScreenshotTest, AFactorAboveSixteenRendersSixteenBySixteenPasses)
{
    m_Frame.width = 3;
    m_Frame.height = 2;
    ASSERT_TRUE(RequestScreenshot("huge.png", 20));
    CaptureAndWait();
    EXPECT_EQ(m_Frame.passesRendered, 256);
    const DecodedPNG png = DecodePNGFile(DocumentsFile("huge.png"));
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 48u);
    EXPECT_EQ(png.height, 32u);
    // The last pixel comes from the last pass (o = i = 15): pass 255.
    EXPECT_EQ(png.pixels[png.pixels.size() - 1], 255);
}

// A display's frame is read bottom row first, as GL reads a framebuffer: the file has the top row
// first. A super-sampled request renders its passes instead; a frame that cannot be read is
// reported and the request cleared.
TEST_F(ScreenshotTest, AFrameOfADisplayIsWrittenTopRowFirst)
{
    int reads = 0;
    // Fills a 5 by 3 frame with the GL row in red, so row 0 is the bottom one. The constant 9 in
    // blue tells these pixels from the fake's.
    const auto bottomUp = [&](uint8_t* rgba)
    {
        ++reads;
        for (int32_t glRow = 0; glRow < 3; ++glRow)
            for (int32_t column = 0; column < 5; ++column)
            {
                uint8_t* pixel = rgba + (size_t(glRow) * 5 + size_t(column)) * 4;
                pixel[0] = uint8_t(glRow);
                pixel[1] = uint8_t(column);
                pixel[2] = 9;
                pixel[3] = 255;
            }
        return true;
    };
    // Without a request the reader must not be called at all, since reading a frame back has a
    // cost.
    EXPECT_FALSE(CapturePendingScreenshotFromFrame(5, 3, bottomUp)) << "nothing pending";
    EXPECT_EQ(reads, 0);

    ASSERT_TRUE(RequestScreenshot("display.png", 1));
    LogCapture log;
    EXPECT_TRUE(CapturePendingScreenshotFromFrame(5, 3, bottomUp));
    WaitForScreenshotWriter();
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_FALSE(IsScreenshotRequested());
    EXPECT_EQ(m_Frame.readbacks, 0) << "the display's frame, not the back-buffer read-back";
    const DecodedPNG png = DecodePNGFile(DocumentsFile("display.png"));
    ASSERT_TRUE(png.ok);
    ASSERT_EQ(png.width, 5u);
    ASSERT_EQ(png.height, 3u);
    for (uint32_t row = 0; row < 3; ++row)
        for (uint32_t column = 0; column < 5; ++column)
        {
            const uint8_t* pixel = &png.pixels[(row * 5 + column) * 3];
            // The top row of the file is GL row 2 and the bottom row is GL row 0.
            EXPECT_EQ(pixel[0], 2 - row) << row << "," << column;
            EXPECT_EQ(pixel[1], column);
            EXPECT_EQ(pixel[2], 9);
        }

    ASSERT_TRUE(RequestScreenshot("passes.png", 2));
    EXPECT_TRUE(CapturePendingScreenshotFromFrame(5, 3, bottomUp));
    WaitForScreenshotWriter();
    EXPECT_EQ(m_Frame.passesRendered, 4);
    // The reader was not called again. The width of 12 below is twice the fake's 6, not twice the
    // display's 5.
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(DecodePNGFile(DocumentsFile("passes.png")).width, 12u);

    const struct
    {
        // The first two cases fail on their size although the reader would succeed; the last has a
        // valid size and a reader that fails.
        int32_t width, height;
        bool readerAnswers;
    } failures[] = {{0, 3, true}, {5, -1, true}, {5, 3, false}};
    for (const auto& f : failures)
    {
        ASSERT_TRUE(RequestScreenshot("unread.png", 1));
        LogCapture failed;
        EXPECT_FALSE(
            CapturePendingScreenshotFromFrame(f.width, f.height, [&](uint8_t*) { return f.readerAnswers; }));
        ASSERT_EQ(failed.Messages().size(), 1u);
        EXPECT_EQ(failed.Messages()[0].message, "Failed to capture screen shot");
        // A failed capture uses up its request, so it is not tried again on the next frame.
        EXPECT_FALSE(IsScreenshotRequested());
    }
    EXPECT_FALSE(FileExists(EngineString(DocumentsFile("unread.png").c_str())));
}

// Factor 1 fails in its one read-back, factor 2 while reading a pass. Both must log a single
// message, not one per pass.
TEST_F(ScreenshotTest, AFailedReadbackIsReportedAndNothingIsWritten)
{
    m_Frame.readbackFails = true;
    for (int32_t factor : {1, 2})
    {
        ASSERT_TRUE(RequestScreenshot("failed.png", factor));
        LogCapture log;
        CaptureAndWait();
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0].message, "Failed to capture screen shot");
        EXPECT_FALSE(IsScreenshotRequested()) << "cleared in every case";
    }
    EXPECT_FALSE(FileExists(EngineString(DocumentsFile("failed.png").c_str())));
    EXPECT_TRUE(m_Frame.sRGBWrite) << "state restored after a failed pass";
}

// There is one pending slot, so the second request replaces the first before any capture runs.
TEST_F(ScreenshotTest, TwoRequestsInOneFrameWriteOnlyTheSecond)
{
    ASSERT_TRUE(RequestScreenshot("first.png", 1));
    ASSERT_TRUE(RequestScreenshot("second.png", 1));
    CaptureAndWait();
    EXPECT_FALSE(FileExists(EngineString(DocumentsFile("first.png").c_str())));
    EXPECT_TRUE(FileExists(EngineString(DocumentsFile("second.png").c_str())));
}

TEST_F(ScreenshotTest, WithoutARequestCaptureDoesNothing)
{
    CaptureAndWait();
    EXPECT_EQ(m_Frame.readbacks, 0);
}

// Calls the job's work on the test's own thread, so the result can be checked without starting a
// job. The parent folders of the path do not exist, which makes the write fail.
TEST_F(ScreenshotTest, AFileThatCannotBeWrittenIsReported)
{
    ScreenshotImage image;
    ASSERT_TRUE(image.Create(2, 2, ScreenshotImageFormat::kRGBA32));
    LogCapture log;
    EXPECT_FALSE(
        ScreenshotWriter::WriteImage(EngineString(DocumentsFile("missing/folder/x.png").c_str()), image));
    EXPECT_TRUE(log.Contains("Failed to store screen shot"));
    EXPECT_TRUE(image.IsEmpty()) << "the image is freed either way";
}

TEST(ScreenshotImage, InterleavingATwoTimesPassPlacesEachPixel)
{
    ScreenshotImage pass;
    ScreenshotImage result;
    ASSERT_TRUE(pass.Create(2, 2, ScreenshotImageFormat::kRGBA32));
    ASSERT_TRUE(result.Create(4, 4, ScreenshotImageFormat::kRGBA32));
    for (int32_t o = 0; o < 2; ++o)
        for (int32_t i = 0; i < 2; ++i)
        {
            // Each value names its pass and pixel: 1 + 16 * pass + 2 * r + c. The largest is 1 +
            // 48 + 3 = 52, so no two are equal and all fit in a byte.
            for (int32_t r = 0; r < 2; ++r)
                for (int32_t c = 0; c < 2; ++c)
                    std::memset(pass.GetPixel(r, c), 1 + 16 * (o * 2 + i) + r * 2 + c, 4);
            // The column offset i comes before the row offset o in the arguments.
            ASSERT_TRUE(InterleaveSuperSamplePass(pass, 2, i, o, result));
        }
    // Row 2, column 1 comes from pixel (1, 0) of pass 1: 1 + 16 + 2 = 19.
    const uint8_t expected[4][4] = {{1, 17, 2, 18}, {33, 49, 34, 50}, {3, 19, 4, 20}, {35, 51, 36, 52}};
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 4; ++c)
            EXPECT_EQ(result.GetPixel(r, c)[0], expected[r][c]) << r << "," << c;

    EXPECT_FALSE(InterleaveSuperSamplePass(pass, 2, 2, 0, result)) << "offset outside the factor";
    // A factor of 3 would need a 6 by 6 result, and this one is 4 by 4.
    EXPECT_FALSE(InterleaveSuperSamplePass(pass, 3, 0, 0, result)) << "result of the wrong size";
}

TEST(ScreenshotImage, SizesThatCannotBeHeldAreRefused)
{
    ScreenshotImage image;
    EXPECT_FALSE(image.Create(0, 10, ScreenshotImageFormat::kRGBA32));
    EXPECT_FALSE(image.Create(-4, 10, ScreenshotImageFormat::kRGBA32));
    // 65536 * 65536 is 2^32 pixels, a count that wraps to 0 in 32 bits, so a check on the wrapped
    // product would let it through.
    EXPECT_FALSE(image.Create(65536, 65536, ScreenshotImageFormat::kRGBA32));
    EXPECT_TRUE(image.IsEmpty());
}

TEST(ScreenshotPNG, EncodedImagesDecodeToTheSamePixels)
{
    for (ScreenshotImageFormat format : {ScreenshotImageFormat::kRGB24, ScreenshotImageFormat::kRGBA32})
    {
        ScreenshotImage image;
        ASSERT_TRUE(image.Create(33, 17, format));
        // The shifted term breaks the regular steps of 31, so that misplaced bytes are likely to
        // show. An RGB row has 33 * 3 = 99 bytes, not a multiple of 4, which would expose padding
        // between rows.
        for (size_t i = 0; i < image.GetRowBytes() * 17; ++i)
            image.GetPixels()[i] = uint8_t(i * 31 + (i >> 5));
        dynamic_array<uint8_t> bytes(kMemTest);
        ASSERT_TRUE(EncodeImageAsPNG(image, bytes));
        const DecodedPNG png = DecodePNG(bytes.data(), bytes.size());
        ASSERT_TRUE(png.ok);
        EXPECT_EQ(png.channels, format == ScreenshotImageFormat::kRGBA32 ? 4u : 3u);
        ASSERT_EQ(png.pixels.size(), image.GetRowBytes() * 17);
        EXPECT_EQ(std::memcmp(png.pixels.data(), image.GetPixels(), png.pixels.size()), 0);
    }
    ScreenshotImage empty;
    dynamic_array<uint8_t> bytes(kMemTest);
    // An image without pixels is refused instead of being encoded as an empty PNG.
    EXPECT_FALSE(EncodeImageAsPNG(empty, bytes));
}
