// The data builder's particle scene played by the player on the real OpenGL ES device: the
// fountain in front of the lit cube plays on awake through the player loop's particle phases at the
// virtual clock's 1/30 s, its renderer is prepared and drawn through the camera each frame, and the
// thirtieth presented frame matches the builder's own fountain image.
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

TEST(PlayerParticleScene, FrameThirtyOfTheParticleSceneShowsTheFountain)
{
    SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
    TempFolder data;
    TempFolder device;
    TempFolder frames;
    const ProgramRunResult built =
        RunProgramCapturingOutput(SKARROW_DATABUILDER_PATH, {data.Path(), "--particle-scene"});
    ASSERT_EQ(built.exitCode, 0) << built.output;
    ASSERT_EQ(PlayerDataFolders::CopyPlayerScriptMetadata(data.Path()), "");
    const ProgramRunResult run = RunProgramCapturingOutput(
        SKARROW_PLAYER_PATH, {"-device-root", device.Path(), "-data-folder", data.Path(), "-frames", "30",
                              "-screen-width", "64", "-screen-height", "64", "-write-frames", frames.Path()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* wrong : {"Exception", "Shader Unsupported", "not available in shader blob", "is missing.",
                              "too many vertices"})
        EXPECT_EQ(run.output.find(wrong), std::string::npos) << wrong << "\n" << run.output;
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(frames.Path()))
        if (entry.path().extension() == ".png")
            written.push_back(entry.path().string());
    ASSERT_EQ(written.size(), 30u) << run.output;
    std::sort(written.begin(), written.end());
    Image thirtieth;
    ASSERT_TRUE(LoadImageFile(written.back(), thirtieth));
    // The builder's own fountain image: drawn as the player's display draws it, stepped as the
    // player's clock steps it.
    EXPECT_EQ(CompareWithGoldenImage(thirtieth, SKARROW_PARTICLE_FOUNTAIN_GOLDEN), 0) << written.back();
    // The fountain is there: a good part of the frame differs from the cube alone.
    Image cube;
    ASSERT_TRUE(LoadImageFile(SKARROW_LIT_CUBE_2X_GOLDEN, cube));
    ASSERT_EQ(cube.GetWidth(), thirtieth.GetWidth());
    ASSERT_EQ(cube.GetHeight(), thirtieth.GetHeight());
    int covered = 0;
    for (int32_t y = 0; y < thirtieth.GetHeight(); ++y)
        for (int32_t x = 0; x < thirtieth.GetWidth() * 4; x += 4)
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(thirtieth.GetRowPtr(y)[x + c]) - int(cube.GetRowPtr(y)[x + c])) > 8)
                {
                    ++covered;
                    break;
                }
    EXPECT_GT(covered, thirtieth.GetWidth() * thirtieth.GetHeight() / 16);
}
