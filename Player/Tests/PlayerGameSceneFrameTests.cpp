// The data builder's game scene drawn by the player on the real OpenGL ES device, loaded by the
// loading screen of the first scene: the run of the event script's swipes, and its sixtieth
// presented frame, engine frame 61 (the character, started by the main menu's play button,
// swiping from the middle lane into the right one, the checkered ground under a sky-blue clear,
// lit by the scene's sun) compared with the golden image. On the display link's virtual clock every run draws
// the same frame.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/Image/Image.h"
#include "TestSupport/GoldenImage.h"
#include "TestSupport/RequireGLESDisplay.h"
#include "Player/Tests/PlayerDataFolders.h"
#include "TestSupport/ProgramRun.h"
#include "TestSupport/TempFolder.h"

namespace GameSceneFrameTest
{
using ProgramRun = ProgramRunResult;

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    return RunProgramCapturingOutput(program, arguments);
}

// The number of pixels of the two frames (of one size) that differ by more than 1 in a channel.
int DifferingPixels(const Image& a, const Image& b)
{
    int differing = 0;
    for (int32_t y = 0; y < a.GetHeight(); ++y)
        for (int32_t x = 0; x < a.GetWidth() * 4; x += 4)
            for (int c = 0; c < 4; ++c)
                if (std::abs(int(a.GetRowPtr(y)[x + c]) - int(b.GetRowPtr(y)[x + c])) > 1)
                {
                    ++differing;
                    break;
                }
    return differing;
}

TEST(PlayerGameSceneFrame, FrameSixtyOfTheScriptedRunMatchesTheGoldenImage)
{
    SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
    TempFolder data;
    TempFolder device;
    TempFolder frames;
    const ProgramRun built = RunProgram(SKARROW_DATABUILDER_PATH, {data.Path(), "--game-scene"});
    ASSERT_EQ(built.exitCode, 0) << built.output;
    ASSERT_EQ(PlayerDataFolders::CopyPlayerScriptMetadata(data.Path()), "");

    const ProgramRun run = RunProgram(SKARROW_PLAYER_PATH,
                               {"-device-root", device.Path(), "-data-folder", data.Path(), "-frames", "60",
                                "-events", SKARROW_RUN_SESSION_SWIPES, "-write-frames", frames.Path()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* wrong : {"Exception", "Shader Unsupported", "not available in shader blob"})
        EXPECT_EQ(run.output.find(wrong), std::string::npos) << wrong << "\n" << run.output;
    // One file per tick, named after the engine's frame number, the one the run trace prints: the
    // 60 ticks are frames 3 to 62, and the trace's last frame has its file.
    size_t written = 0;
    for (const auto& entry : std::filesystem::directory_iterator(frames.Path()))
        written += entry.path().extension() == ".png" ? 1 : 0;
    EXPECT_EQ(written, 60u);
    const std::vector<std::string> traced = PlayerDataFolders::LinesStartingWith(run.output, "RunTrace: ");
    ASSERT_FALSE(traced.empty()) << run.output;
    int lastTraced = 0;
    ASSERT_EQ(std::sscanf(traced.back().c_str(), "RunTrace: frame %d", &lastTraced), 1) << traced.back();
    EXPECT_EQ(lastTraced, 62);
    char lastName[32];
    std::snprintf(lastName, sizeof(lastName), "/frame-%04d.png", lastTraced);
    EXPECT_TRUE(std::filesystem::exists(frames.Path() + lastName)) << lastName;
    EXPECT_FALSE(std::filesystem::exists(frames.Path() + "/frame-0002.png"));
    EXPECT_FALSE(std::filesystem::exists(frames.Path() + "/frame-0063.png"));
    // Frame 61 is the sixtieth frame the display presented; the first frames are the loading
    // screen's, frame 5 the first one of the game scene.
    Image first;
    Image sixtieth;
    ASSERT_TRUE(LoadImageFile(frames.Path() + "/frame-0005.png", first)) << run.output;
    ASSERT_TRUE(LoadImageFile(frames.Path() + "/frame-0061.png", sixtieth)) << run.output;
    EXPECT_EQ(CompareWithGoldenImage(sixtieth, SKARROW_GAME_SCENE_FRAME_60_GOLDEN), 0);
    // The run moved what the camera sees: the character is no longer where it started.
    ASSERT_EQ(first.GetWidth(), sixtieth.GetWidth());
    ASSERT_EQ(first.GetHeight(), sixtieth.GetHeight());
    EXPECT_GT(DifferingPixels(first, sixtieth), 0);
}

// The start-up through the loading scene: the first presented frame (engine frame 3) shows the
// loading screen (its title text 701 and a tip over its background, the progress bar at its
// preparation share), which covers the game scene as it loads beside it; its log goes 0 -> 0.2 ->
// 0.6 -> 1.0, the game scene is loaded additively in the frame after the load began, the warm-up
// waits the frame in which the Game Center sign-in that the scene's social manager starts answers,
// the screen controller's first screen (the main screen, set up and shown) comes when the warm-up is over and
// the loading screen goes with that frame, so frame 5 is the first that shows the game scene. The
// first mission set the new profile is given opens no request popup; the game's start-up
// grants the Game Center sign-in's 250 coins, which saves the profile in frame 3; the main menu
// then waits for its play button. Both frames match their golden images.
TEST(PlayerGameSceneFrame, TheLoadingScreenCoversTheStartUpUntilTheFirstScreenIsReleased)
{
    SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
    TempFolder data;
    TempFolder device;
    TempFolder frames;
    const ProgramRun built = RunProgram(SKARROW_DATABUILDER_PATH, {data.Path(), "--game-scene"});
    ASSERT_EQ(built.exitCode, 0) << built.output;
    ASSERT_EQ(PlayerDataFolders::CopyPlayerScriptMetadata(data.Path()), "");
    const ProgramRun run = RunProgram(SKARROW_PLAYER_PATH,
                                      {"-device-root", device.Path(), "-data-folder", data.Path(), "-frames",
                                       "4", "-events", SKARROW_RUN_SESSION_SWIPES, "-screen-width", "568",
                                       "-screen-height", "320", "-write-frames", frames.Path()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* wrong : {"Exception", " error", "UnloadAsset can only"})
        EXPECT_EQ(run.output.find(wrong), std::string::npos) << wrong << "\n" << run.output;
    std::vector<std::string> steps;
    for (const std::string& line : PlayerDataFolders::LinesStartingWith(run.output, ""))
        if (line.rfind("LevelLoader: ", 0) == 0 || line.rfind("Screens: ", 0) == 0 ||
            line.rfind("RunEvent: ", 0) == 0 || line.rfind("Scene '", 0) == 0)
            steps.push_back(line.substr(0, line.find(" (Filename:")));
    EXPECT_EQ(steps, (std::vector<std::string>{
                         "Scene 'Loading' (build index 0): 0 root game objects, active",
                         "LevelLoader: frame 1 tip shown, preparing, progress 0.00",
                         "LevelLoader: frame 1 prepared, loading the game scene, progress 0.20",
                         "RunEvent: frame 2 profile coins 0 highscore 0 from file no",
                         "LevelLoader: frame 2 game scene loaded, progress 0.20",
                         "Screens: frame 2 Focus 1",
                         "Screens: frame 3 ProfileSaved 1",
                         "LevelLoader: frame 4 warming up the object pool, progress 0.60",
                         "LevelLoader: frame 4 warmed up, the first screen may show, progress 1.00",
                         "Screens: frame 5 Setup MainScreen",
                         "Screens: frame 5 Layout MainScreen",
                         "Screens: frame 5 Show MainScreen",
                         "LevelLoader: frame 5 loading screen released, progress 1.00",
                         "Screens: frame 5 ProfileSaved 2",
                     }));
    Image loading;
    Image released;
    ASSERT_TRUE(LoadImageFile(frames.Path() + "/frame-0003.png", loading)) << run.output;
    ASSERT_TRUE(LoadImageFile(frames.Path() + "/frame-0005.png", released)) << run.output;
    EXPECT_EQ(CompareWithGoldenImage(loading, SKARROW_LOADING_SCREEN_GOLDEN), 0);
    EXPECT_EQ(CompareWithGoldenImage(released, SKARROW_LOADING_RELEASED_GOLDEN), 0);
}

// The scene with the character model: the rig of three boxes drawn in its run pose (frame
// kModelRunFrame, grounded in the middle lane before the first swipe) and in its jump (frame
// kModelJumpFrame, over the right lane), each compared with its golden image.
constexpr int kModelRunFrame = 41;
constexpr int kModelJumpFrame = 111;

TEST(PlayerGameSceneFrame, TheCharacterModelsRunAndJumpPosesMatchTheGoldenImages)
{
    SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
    TempFolder data;
    TempFolder device;
    TempFolder frames;
    const ProgramRun built = RunProgram(SKARROW_DATABUILDER_PATH, {data.Path(), "--character-model"});
    ASSERT_EQ(built.exitCode, 0) << built.output;
    ASSERT_EQ(PlayerDataFolders::CopyPlayerScriptMetadata(data.Path()), "");

    const ProgramRun run = RunProgram(SKARROW_PLAYER_PATH, {"-device-root", device.Path(), "-data-folder",
                                                            data.Path(), "-frames", std::to_string(kModelJumpFrame - 1),
                                                            "-events", SKARROW_RUN_SESSION_SWIPES, "-write-frames",
                                                            frames.Path()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* wrong : {"Exception", "Shader Unsupported", "not available in shader blob"})
        EXPECT_EQ(run.output.find(wrong), std::string::npos) << wrong << "\n" << run.output;
    auto framePath = [&](int frame)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "/frame-%04d.png", frame);
        return frames.Path() + name;
    };
    Image running;
    Image jumping;
    ASSERT_TRUE(LoadImageFile(framePath(kModelRunFrame), running)) << run.output;
    ASSERT_TRUE(LoadImageFile(framePath(kModelJumpFrame), jumping)) << run.output;
    EXPECT_EQ(CompareWithGoldenImage(running, SKARROW_GAME_SCENE_MODEL_RUN_GOLDEN), 0);
    EXPECT_EQ(CompareWithGoldenImage(jumping, SKARROW_GAME_SCENE_MODEL_JUMP_GOLDEN), 0);
}
} // namespace GameSceneFrameTest
