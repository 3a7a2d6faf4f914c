// The frame-rate window (FrameRateOverlay) in the running engine with the immediate-mode GUI module:
// its statistics from counted frames and monitor passes, its three lines drawn through the GUI
// manager's repaint with their colours recorded, the reset of a moved window, and the window drawn
// on the OpenGL ES device compared with a golden image within 1 per channel.
// SKARROW_WRITE_GOLDEN_IMAGES=1 writes the image instead.
#include <gtest/gtest.h>
#include <cfloat>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/IMGUISkinTest.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Input/GUIStyle.h"
#include "Runtime/Input/IMGUIInterface.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Skarrow/FrameRateOverlay.h"
#include "TestSupport/GoldenImage.h"
#include "TestSupport/IMGUI/RecordingIMGUI.h"
#include "Tools/DataBuilder/ShaderBuilder.h"
#include "VexelEngine/GUISkin.h"
#include "VexelEngine/GUIStyle.h"

namespace
{
// Frame times are fed straight into the overlay's counters, a monitor pass turns them into three
// texts and colours, and a GUI repaint draws these as labels that the recorder picks up. Counting
// and monitor passes share the interval's figures, which each normal pass clears, while the totals
// run on. A test therefore counts frames first, then updates the lines, then repaints. The last
// test sends the same path to a real device and compares pixels.
const ColorRGBAf kRateGreen(0, 1, 0, 1);
const ColorRGBAf kRateRed(1, 0, 0, 1);
const ColorRGBAf kRateYellow(1, 0.921568632f, 0.0156862754f, 1);
const ColorRGBAf kWhite(1, 1, 1, 1);

// Labels of repaints only, with the GUI colour of each.
class RateRecorder : public RecordingIMGUI
{
public:
    explicit RateRecorder(IIMGUI& module) : RecordingIMGUI(module) {}
    // Repaint empties this list together with the recorded calls, so it holds the colours of the
    // latest repaint only, in drawing order.
    std::vector<ColorRGBAf> labelColours;

protected:
    // The GUI code runs once for the layout event and again for the repaint. Without this filter
    // each label would be recorded for both passes.
    bool Records(const GUIState& state) const override
    {
        return state.currentEvent != nullptr && state.currentEvent->type == kInputEventRepaint;
    }
    void RecordedLabel(const GUIState& state) override { labelColours.push_back(state.color); }
};

class FrameRateOverlayTest : public SkarrowIMGUISkinTest<RateRecorder>
{
protected:
    // Returns an overlay with empty figures. The engine frame it runs counts a real frame time,
    // which would spoil the exact numbers expected later, so the statistics are reset afterwards.
    // A failed creation is passed on as null, because the ASSERT macros can't be used in a
    // function that returns a value; the tests check it.
    Skarrow_FrameRateOverlay_t* NewOverlay()
    {
        auto* overlay = reinterpret_cast<Skarrow_FrameRateOverlay_t*>(
            NewObjectWith("Rates", GameClass("FrameRateOverlay")));
        // A frame runs its Start (the monitor's first pass) and one Update.
        RunFrames(1);
        if (overlay != nullptr)
        {
            Skarrow_FrameRateOverlay_ResetStatistics(overlay, nullptr);
            overlay->maxFrameTime = 0.0f; // the interval's slowest frame is not a statistic
        }
        return overlay;
    }
    // Narrows each UTF-16 unit to one char, which is enough for the plain ASCII lines compared
    // here. A null string gives an empty one.
    static std::string Text(QorvString* s)
    {
        std::string out;
        if (s != nullptr)
            for (char16_t c : qorv::codegen::StringView(s))
                out.push_back(char(c));
        return out;
    }
    // Times are in seconds. Calling the counter directly keeps the figures independent of how fast
    // the machine runs the test.
    static void Frames(Skarrow_FrameRateOverlay_t* overlay, std::initializer_list<float> times)
    {
        for (float t : times)
            Skarrow_FrameRateOverlay_CountFrame(overlay, t, nullptr);
    }
    // A layout and a repaint pass of the GUI manager; the labels of the repaint.
    std::vector<std::string> Repaint()
    {
        // Immediate-mode GUI places its controls during the layout event and draws them at the
        // places found there, so the layout pass has to come first.
        InputEvent layout(0);
        layout.type = kInputEventLayout;
        GetGUIManagerPtr()->DoGUIEvent(layout, true);
        m_Recorder->calls.clear();
        m_Recorder->labelColours.clear();
        GetGUIManagerPtr()->RepaintGUIForDisplay(0);
        std::vector<std::string> texts;
        for (const RateRecorder::Call& call : m_Recorder->calls)
            if (call.name == "Label")
                texts.push_back(call.text);
        return texts;
    }
};

TEST_F(FrameRateOverlayTest, ColoursFollowTheThresholds)
{
    struct Case
    {
        float rate;
        ColorRGBAf colour;
    };
    // The float cases sit close to each border: 29.9 is no longer green, and 10.01 is still red
    // while 10 is yellow.
    for (const Case& c : {Case{60, kRateGreen}, Case{30, kRateGreen}, Case{29.9f, kRateRed}, Case{10.01f, kRateRed},
                          Case{10, kRateYellow}, Case{0, kRateYellow}})
        EXPECT_EQ(Skarrow_FrameRateOverlay_ColourOf(c.rate, nullptr), c.colour) << c.rate;
}

TEST_F(FrameRateOverlayTest, TheFirstPassBeforeAnyFrameShowsZeroAndKeepsTheExtremes)
{
    Skarrow_FrameRateOverlay_t* overlay = NewOverlay();
    ASSERT_NE(overlay, nullptr);
    Skarrow_FrameRateOverlay_UpdateLines(overlay, nullptr);
    EXPECT_EQ(Text(overlay->averageText), "FPS 0.0 (0.0 - 0.0)");
    EXPECT_EQ(Text(overlay->worstFrameText), "Slowest 0.0 (0.0 - 0.0)");
    EXPECT_EQ(Text(overlay->totalText), "Average 0.0");
    // The minimum starts at the largest float so that the first real average replaces it. Had the
    // empty pass stored its 0.0, no later rate could become the minimum.
    EXPECT_EQ(overlay->minAverageRate, FLT_MAX) << "no interval average yet";
    EXPECT_EQ(overlay->maxAverageRate, 0.0f);
    // The next passes are normal: 20 ms and 40 ms frames.
    Frames(overlay, {0.02f, 0.04f});
    Skarrow_FrameRateOverlay_UpdateLines(overlay, nullptr);
    // The average is the mean of the rates: 1 / 0.02 = 50 and 1 / 0.04 = 25 give 37.5, not 2
    // frames / 0.06 s = 33.3. The slowest frame is 1 / 0.04 = 25. After one counted interval,
    // minimum and maximum are both that value.
    EXPECT_EQ(Text(overlay->averageText), "FPS 37.5 (37.5 - 37.5)");
    EXPECT_EQ(Text(overlay->worstFrameText), "Slowest 25.0 (25.0 - 25.0)");
    EXPECT_EQ(Text(overlay->totalText), "Average 37.5");
    EXPECT_EQ(overlay->averageColour, kRateGreen);
    EXPECT_EQ(overlay->worstFrameColour, kRateRed);
    // A pass closes the interval, so its counters start again from zero while the totals keep both
    // frames.
    EXPECT_EQ(overlay->frameCount, 0);
    EXPECT_EQ(overlay->maxFrameTime, 0.0f);
    EXPECT_EQ(overlay->totalFrames, 2) << "the total runs on";
}

TEST_F(FrameRateOverlayTest, FramesOfZeroOrNegativeTimeAreNotCounted)
{
    Skarrow_FrameRateOverlay_t* overlay = NewOverlay();
    ASSERT_NE(overlay, nullptr);
    // Only the 0.05 s frame counts, with 1 / 0.05 = 20. A time of zero has no finite rate and
    // would ruin the sums.
    Frames(overlay, {0.0f, -0.01f, 0.05f, 0.0f});
    EXPECT_EQ(overlay->frameCount, 1);
    EXPECT_EQ(overlay->totalFrames, 1);
    EXPECT_FLOAT_EQ(overlay->accumulatedRate, 20.0f);
    EXPECT_FLOAT_EQ(overlay->totalRate, 20.0f);
    EXPECT_FLOAT_EQ(overlay->maxFrameTime, 0.05f);
}

TEST_F(FrameRateOverlayTest, TheWindowDrawsThreeColouredLinesOrWhiteWithoutColours)
{
    Skarrow_FrameRateOverlay_t* overlay = NewOverlay();
    ASSERT_NE(overlay, nullptr);
    // The rates are 100 and 5: the average 52.5 is green, the slowest frame at 5 is yellow, and
    // the total average, also 52.5, is green.
    Frames(overlay, {0.01f, 0.2f});
    Skarrow_FrameRateOverlay_UpdateLines(overlay, nullptr);
    const std::vector<std::string> lines = Repaint();
    ASSERT_EQ(lines, (std::vector<std::string>{Text(overlay->averageText), Text(overlay->worstFrameText),
                                               Text(overlay->totalText)}));
    EXPECT_EQ(m_Recorder->labelColours, (std::vector<ColorRGBAf>{kRateGreen, kRateYellow, kRateGreen}));
    // No monitor pass follows, so the switch takes effect at drawing, whatever colours the lines
    // have stored.
    overlay->useColours = false;
    EXPECT_EQ(Repaint().size(), 3u);
    EXPECT_EQ(m_Recorder->labelColours, (std::vector<ColorRGBAf>{kWhite, kWhite, kWhite}));
}

TEST_F(FrameRateOverlayTest, MovingTheWindowByOnePixelResetsEveryFigure)
{
    Skarrow_FrameRateOverlay_t* overlay = NewOverlay();
    ASSERT_NE(overlay, nullptr);
    Frames(overlay, {0.02f, 0.03f});
    Skarrow_FrameRateOverlay_UpdateLines(overlay, nullptr);
    // Counted after the monitor pass, this frame leaves the interval's count and sum above zero,
    // so the reset below has something to clear there too.
    Frames(overlay, {0.02f});
    Repaint();
    EXPECT_EQ(overlay->totalFrames, 3) << "an unmoved window keeps its figures";
    // A repaint compares the window's rectangle with the one it last saw. After the reset both are
    // equal again, so a window at rest starts collecting anew.
    overlay->windowRect.x += 1.0f;
    Repaint();
    EXPECT_EQ(overlay->minAverageRate, FLT_MAX);
    EXPECT_EQ(overlay->maxAverageRate, 0.0f);
    EXPECT_EQ(overlay->minWorstFrameRate, FLT_MAX);
    EXPECT_EQ(overlay->maxWorstFrameRate, 0.0f);
    EXPECT_EQ(overlay->accumulatedRate, 0.0f);
    EXPECT_EQ(overlay->frameCount, 0);
    EXPECT_EQ(overlay->totalRate, 0.0f);
    EXPECT_EQ(overlay->totalFrames, 0);
    EXPECT_EQ(overlay->lastWindowRect, overlay->windowRect);
}

// The window with a green, a red and a yellow line, drawn by the GUI manager's repaint into a
// frame over dark blue with the engine's GUI shaders.
TEST_F(FrameRateOverlayTest, TheWindowMatchesItsGoldenImage)
{
    // The golden image belongs to the OpenGL ES renderer, so with any other device the test is
    // skipped, not failed.
    GfxDevice* device = GetRealGfxDevice();
    if (device == nullptr || device->GetRenderer() != kGfxRendererOpenGLES3x)
        GTEST_SKIP() << "no OpenGL ES device";
    ScriptMapper* mapper = GetScriptMapper();
    ASSERT_NE(mapper, nullptr);
    for (const char* file : {"Internal-GUITexture.json", "Internal-GUITextureClipText.json"})
    {
        Shader* shader = BuildShader(std::string(GetEngineShaderFolder()) + "/" + file, nullptr);
        ASSERT_NE(shader, nullptr) << file;
        ASSERT_TRUE(PrepareBuiltShaderForPlatform(*shader, 9)) << file;
        mapper->AddShader(*shader);
    }
    constexpr int32_t kWidth = 220, kHeight = 120;
    Skarrow_FrameRateOverlay_t* overlay = NewOverlay();
    ASSERT_NE(overlay, nullptr);
    overlay->windowRect = Rectf(10, 10, 200, 100);
    Skarrow_FrameRateOverlay_ResetStatistics(overlay, nullptr);
    Frames(overlay, {0.02f, 0.02f, 0.05f});
    Skarrow_FrameRateOverlay_UpdateLines(overlay, nullptr);
    // Rates of 50, 50 and 20 average 40, which is green for the first and third lines, and the
    // slowest, 20, is red. Yellow is set by hand, after the monitor pass, so that the image shows
    // all three colours.
    overlay->totalColour = kRateYellow;

    auto* target = static_cast<RenderTexture*>(
        Object::Produce(RenderTexture::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    target->SetWidth(kWidth);
    target->SetHeight(kHeight);
    target->SetDepthFormat(0);
    ASSERT_TRUE(target->Create());
    device->BeginFrame();
    RenderTexture::SetActive(target);
    device->SetViewport(RectInt{0, 0, kWidth, kHeight});
    const float background[4] = {0.05f, 0.1f, 0.25f, 1.0f};
    device->Clear(kGfxClearAll, background, 1.0f, 0);
    // EXPECT, not ASSERT, from here on: a failure must still reach the lines that release the
    // target and end the frame.
    EXPECT_EQ(Repaint().size(), 3u);
    Image frame(kWidth, kHeight, kTexFormatRGBA32);
    // The pixels are read while the render texture is still the active target; once it is
    // released, the readback would no longer read from it.
    EXPECT_TRUE(device->ReadbackImage(frame, 0, 0, kWidth, kHeight, 0, 0));
    RenderTexture::SetActive(nullptr);
    device->EndFrame();
    EXPECT_EQ(CompareWithGoldenImage(frame, std::string(SKARROW_TESTS_DATA) + "/FrameRateOverlayGLES.png"), 0);
}
} // namespace
