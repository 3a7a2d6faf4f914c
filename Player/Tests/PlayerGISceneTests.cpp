// The data builder's GI test scene played by the player on the real OpenGL ES device: the scene's GI
// data is loaded from its GI folder when the scene is added, the GI runtime solves it in the player
// loop's GI slot, and the sixtieth presented frame shows the converged bounce light: the golden
// image of the scene drawn in the builder's own GI test, multisampled.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include "Platform/GLES/PlatformGLES.h"
#include "Player/Tests/PlayerDataFolders.h"
#include "Runtime/Image/Image.h"
#include "TestSupport/GoldenImage.h"
#include "TestSupport/ProgramRun.h"
#include "TestSupport/RequireGLESDisplay.h"
#include "TestSupport/TempFolder.h"

TEST(PlayerGIScene, FrameSixtyOfTheGISceneMatchesTheConvergedGolden)
{
    SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
    TempFolder data;
    TempFolder device;
    TempFolder frames;
    const ProgramRunResult built =
        RunProgramCapturingOutput(SKARROW_DATABUILDER_PATH, {data.Path(), "--gi-scene"});
    ASSERT_EQ(built.exitCode, 0) << built.output;
    ASSERT_EQ(PlayerDataFolders::CopyPlayerScriptMetadata(data.Path()), "");
    const ProgramRunResult run = RunProgramCapturingOutput(
        SKARROW_PLAYER_PATH,
        {"-device-root", device.Path(), "-data-folder", data.Path(), "-frames", "60", "-screen-width", "128",
         "-screen-height", "96", "-write-frames", frames.Path()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* wrong : {"Exception", "Failed loading GI", "Error adding GI", "Shader Unsupported",
                              "not available in shader blob", "is missing."})
        EXPECT_EQ(run.output.find(wrong), std::string::npos) << wrong << "\n" << run.output;
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(frames.Path()))
        if (entry.path().extension() == ".png")
            written.push_back(entry.path().string());
    ASSERT_EQ(written.size(), 60u) << run.output;
    std::sort(written.begin(), written.end());
    Image sixtieth;
    ASSERT_TRUE(LoadImageFile(written.back(), sixtieth));
    // The player's display draws with the quality level's 2x anti-aliasing: the frame is the
    // multisampled golden, whose edges (and only they) differ from the builder's single-sampled one.
    EXPECT_EQ(CompareWithGoldenImage(sixtieth, SKARROW_GI_SCENE_FRAME_60_GOLDEN), 0) << written.back();
    Image single;
    ASSERT_TRUE(LoadImageFile(SKARROW_GI_SCENE_GOLDEN, single));
    ASSERT_EQ(single.GetWidth(), sixtieth.GetWidth());
    ASSERT_EQ(single.GetHeight(), sixtieth.GetHeight());
    int differing = 0;
    for (int32_t y = 0; y < single.GetHeight(); ++y)
        for (int32_t x = 0; x < single.GetWidth() * 4; x += 4)
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(sixtieth.GetRowPtr(y)[x + c]) - int(single.GetRowPtr(y)[x + c])) > 1)
                {
                    ++differing;
                    break;
                }
    EXPECT_LT(differing, single.GetWidth() * single.GetHeight() / 8) << "only the edges";
    // The wall gets no sun: what lights it is the real-time lightmap's bounce and sky.
    const uint8_t* wall = sixtieth.GetRowPtr(sixtieth.GetHeight() - 1 - 30) + 45 * 4;
    const uint8_t* expected = single.GetRowPtr(single.GetHeight() - 1 - 30) + 45 * 4;
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(int(wall[c]), int(expected[c]), 1) << c;
}
