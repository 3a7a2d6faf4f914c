// The built player run as a user runs it: its exit code and what it prints for its options, its
// data folder and its device folders. Each run gets its own device root and, where the test
// breaks it, its own data folder written by the data builder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>
#include "Player/Tests/PlayerDataFolders.h"
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/Image/Image.h"
#include "TestSupport/GoldenImage.h"
#include "TestSupport/RequireGLESDisplay.h"
#include "TestSupport/ProgramRun.h"
#include "TestSupport/TempFolder.h"

namespace
{
using RunResult = ProgramRunResult;

std::string Quoted(const std::string& text)
{
    return ShellQuoted(text);
}

RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    return RunProgramCapturingOutput(program, arguments);
}

// The lit cube as the player's main display shows it with the quality level's 2x anti-aliasing:
// the multisampled golden image, whose edges (and only they) differ from the single-sampled one.
void ExpectTheAntiAliasedLitCube(const Image& frame)
{
    EXPECT_EQ(CompareWithGoldenImage(frame, SKARROW_LIT_CUBE_2X_GOLDEN), 0);
    Image single;
    ASSERT_TRUE(LoadImageFile(SKARROW_LIT_CUBE_GOLDEN, single));
    ASSERT_EQ(single.GetWidth(), frame.GetWidth());
    ASSERT_EQ(single.GetHeight(), frame.GetHeight());
    int differing = 0;
    for (int32_t y = 0; y < frame.GetHeight(); ++y)
        for (int32_t x = 0; x < frame.GetWidth() * 4; x += 4)
            for (int c = 0; c < 4; ++c)
                if (std::abs(int(frame.GetRowPtr(y)[x + c]) - int(single.GetRowPtr(y)[x + c])) > 1)
                {
                    ++differing;
                    break;
                }
    EXPECT_GT(differing, 0) << "multisampled";
    EXPECT_LT(differing, frame.GetWidth() * frame.GetHeight() / 8) << "only the edges";
}

bool IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

class PlayerRun : public testing::Test
{
protected:
    RunResult Player(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), {"-batchmode", "-device-root", m_Device.Path()});
        return RunProgram(SKARROW_PLAYER_PATH, arguments);
    }
    // A data folder of the data builder's with the player's script metadata, for a test to break.
    std::string WriteDataFolder(std::vector<std::string> builderOptions = {})
    {
        builderOptions.insert(builderOptions.begin(), m_Data.Path());
        const RunResult built = RunProgram(SKARROW_DATABUILDER_PATH, builderOptions);
        EXPECT_EQ(built.exitCode, 0) << built.output;
        const std::filesystem::path player(SKARROW_PLAYER_PATH);
        const std::filesystem::path metadata = "Managed/Metadata/global-metadata.dat";
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(m_Data.Path()) / metadata.parent_path(),
                                            error);
        std::filesystem::copy_file(player.parent_path() / "Data" / metadata,
                                   std::filesystem::path(m_Data.Path()) / metadata,
                                   std::filesystem::copy_options::overwrite_existing, error);
        EXPECT_FALSE(error) << error.message();
        return m_Data.Path();
    }

    TempFolder m_Device;
    TempFolder m_Data;
};

TEST_F(PlayerRun, AFullRunExitsWithZeroAndMakesTheDeviceFolders)
{
    const RunResult run = Player({"-frames", "2"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The two ticks' frames and the two frames the game view's start runs before the first tick.
    EXPECT_NE(run.output.find("Frames run: 4\n"), std::string::npos) << run.output;
    for (const char* folder : {"/Documents", "/Library", "/Library/Caches"})
        EXPECT_TRUE(IsFolder(m_Device.Path() + folder)) << folder;
}

// "-audio-out" makes the audio kit write its mix (silence: nothing plays) as a 32-bit float
// stereo WAV file at the output rate.
TEST_F(PlayerRun, TheAudioOutOptionWritesTheMixAsAWavFile)
{
    const std::string wav = m_Device.Path() + "/mix.wav";
    const RunResult run = Player({"-frames", "2", "-audio-out", wav});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(wav, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    auto u16 = [&](size_t at)
    { return unsigned(uint8_t(bytes[at])) | unsigned(uint8_t(bytes[at + 1])) << 8; };
    EXPECT_EQ(u16(20), 3u) << "IEEE float";
    EXPECT_EQ(u16(22), 2u) << "stereo";
    EXPECT_EQ(u16(24) | u16(26) << 16, 48000u);
    EXPECT_EQ(u16(34), 32u);
}

// "-game-center" names the Game Center stand-in's answers: a file it takes runs as usual; a file
// it refuses, or none, ends the run before the engine starts.
TEST_F(PlayerRun, TheGameCenterOptionTakesAFileOfAnswersOrRefusesIt)
{
    const std::string good =
        m_Device.WriteFile("gc.json", R"({"localPlayer": {"alias": "Ann", "id": "G:1"}})");
    const RunResult run = Player({"-frames", "1", "-game-center", good});
    EXPECT_EQ(run.exitCode, 0) << run.output;

    const std::string bad = m_Device.WriteFile("bad.json", R"({"friends": 3})");
    const RunResult refused = Player({"-frames", "1", "-game-center", bad});
    EXPECT_EQ(refused.exitCode, 1) << refused.output;
    EXPECT_NE(
        refused.output.find("The Game Center file '" + bad + "' is refused: \"friends\" takes an array"),
        std::string::npos)
        << refused.output;
    EXPECT_EQ(refused.output.find("applicationDidFinishLaunching"), std::string::npos) << refused.output;

    const RunResult none = Player({"-frames", "1", "-game-center"});
    EXPECT_EQ(none.exitCode, 1) << none.output;
    EXPECT_NE(none.output.find("-game-center needs a file of Game Center answers"), std::string::npos)
        << none.output;
}

// "-store-products" names the store stand-in's products: a file of well-formed lines runs as usual;
// a line without its four fields or with a price that is no whole number from 0 on refuses the
// whole file, naming the line, as do a missing file and the option without one, before the engine
// starts.
TEST_F(PlayerRun, TheStoreProductsOptionTakesAFileOfProductsOrRefusesIt)
{
    const std::string good = m_Device.WriteFile(
        "store.txt", "# The packs.\ncom.skarrow.keys.1 99 $ Handful of keys\n\ncom.skarrow.coins.1 0 EUR Free\n");
    const RunResult run = Player({"-frames", "1", "-store-products", good});
    EXPECT_EQ(run.exitCode, 0) << run.output;

    const struct
    {
        const char* name;
        const char* text;
        int line;
    } refusals[] = {{"three.txt", "com.skarrow.keys.1 99 $\n", 1},
                    {"negative.txt", "# A refund.\ncom.skarrow.keys.1 -5 $ Back\n", 2},
                    {"word.txt", "com.skarrow.keys.1 99 $ Keys\ncom.skarrow.keys.2 cheap $ Keys\n", 2}};
    for (const auto& refusal : refusals)
    {
        const std::string bad = m_Device.WriteFile(refusal.name, refusal.text);
        const RunResult refused = Player({"-frames", "1", "-store-products", bad});
        EXPECT_EQ(refused.exitCode, 1) << refusal.name << "\n" << refused.output;
        EXPECT_NE(refused.output.find("The store products file '" + bad + "' is refused at line " +
                                      std::to_string(refusal.line)),
                  std::string::npos)
            << refusal.name << "\n" << refused.output;
        EXPECT_EQ(refused.output.find("applicationDidFinishLaunching"), std::string::npos) << refused.output;
    }
    const RunResult missing = Player({"-frames", "1", "-store-products", m_Device.Path() + "/none.txt"});
    EXPECT_EQ(missing.exitCode, 1) << missing.output;
    EXPECT_NE(missing.output.find("cannot be read"), std::string::npos) << missing.output;
    const RunResult none = Player({"-frames", "1", "-store-products"});
    EXPECT_EQ(none.exitCode, 1) << none.output;
    EXPECT_NE(none.output.find("-store-products needs a file of store products"), std::string::npos)
        << none.output;
}

// The built data folder's first scene holds the game's FrameLogger script on "Runner": the player
// starts the script runtime and the script's Update logs its line once in every frame (the three
// ticks' and the game view's two start frames).
TEST_F(PlayerRun, TheFirstScenesScriptLogsItsLineEveryFrame)
{
    const RunResult run = Player({"-frames", "3"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Scripts: the script runtime runs on"), std::string::npos) << run.output;
    size_t position = 0;
    // Each line is followed by the script's stack trace: the frames of the logging path where the
    // compiler kept them (an optimised build turns those calls into jumps), then the script's
    // Update. A frame of any other method is one that is not on the stack.
    const char* const loggingPath[] = {
        "VexelEngine.Debug:", "VexelEngine.Logger:", "VexelEngine.DebugLogHandler:"};
    for (int frame = 1; frame <= 5; ++frame)
    {
        const std::string line = "FrameLogger: frame " + std::to_string(frame) + "\n";
        const size_t found = run.output.find(line, position);
        ASSERT_NE(found, std::string::npos) << line << "\n" << run.output;
        EXPECT_EQ(run.output.find(line, found + 1), std::string::npos) << "once: " << line;
        for (size_t at = found + line.size();;)
        {
            const size_t end = run.output.find('\n', at);
            ASSERT_NE(end, std::string::npos) << run.output;
            const std::string traceLine = run.output.substr(at, end - at);
            if (traceLine == "Skarrow.FrameLogger:Update()")
                break;
            bool logging = false;
            for (const char* prefix : loggingPath)
                logging = logging || traceLine.rfind(prefix, 0) == 0;
            ASSERT_TRUE(logging) << "not on the stack: '" << traceLine << "'\n" << run.output;
            at = end + 1;
        }
        position = found;
    }
    EXPECT_EQ(run.output.find("FrameLogger: frame 6"), std::string::npos) << run.output;
    EXPECT_LT(position, run.output.find("Frames run: 5\n")) << run.output;
    EXPECT_EQ(run.output.find("is missing!"), std::string::npos) << run.output;
}

struct BrokenDataCase
{
    const char* what;
    const char* removed; // a file of the data folder that is taken away
    const char* message; // what the player prints
};

// A start stage that cannot do its job fails the start: the player exits with 1 instead of
// running an empty world and reporting success.
TEST_F(PlayerRun, DataThatCannotBeLoadedExitsWithOne)
{
    const BrokenDataCase cases[] = {
        {"no first scene", "level0", "The first scene could not be loaded from \"level0\", quitting player!"},
        {"no managers", "globalgamemanagers", "No GlobalGameManagers file was found, quitting player!"},
    };
    for (const BrokenDataCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string folder = WriteDataFolder();
        ASSERT_EQ(std::remove((folder + "/" + c.removed).c_str()), 0);
        const RunResult run = Player({"-frames", "1", "-data-folder", folder});
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("Frames run:"), std::string::npos) << run.output;
    }
}

TEST_F(PlayerRun, AMissingDataFolderExitsWithOne)
{
    const RunResult run = Player({"-frames", "1", "-data-folder", m_Data.Path() + "/nowhere"});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("not found"), std::string::npos) << run.output;
}

struct FramesCase
{
    const char* value;
    const char* message;
};

// An invalid frame count stops the player before it starts, reported as the option's value.
TEST_F(PlayerRun, InvalidFrameCountsAreRefusedAsTheirValue)
{
    const FramesCase cases[] = {
        {"-1", "Invalid value for -frames: '-1'"},
        {"lots", "Invalid value for -frames: 'lots'"},
        {"100000001", "Invalid value for -frames: '100000001'"},
    };
    for (const FramesCase& c : cases)
    {
        SCOPED_TRACE(c.value);
        const RunResult run = Player({"-frames", c.value});
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("Unknown option"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("Engine modules:"), std::string::npos) << "the engine did not start";
    }
}
// The headless screen is the pbuffer the options size; a screen higher than wide is portrait.
TEST_F(PlayerRun, TheScreenTakesThePbufferSizeOfTheOptions)
{
    const RunResult run = Player({"-frames", "1", "-screen-width", "640", "-screen-height", "1136"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Screen 640x1136, orientation 2\n"), std::string::npos) << run.output;
    const RunResult plain = Player({"-frames", "1", "-screen-height", "320"});
    EXPECT_EQ(plain.exitCode, 0) << plain.output;
    EXPECT_NE(plain.output.find("Screen 1136x320, orientation 3\n"), std::string::npos) << plain.output;

    for (const char* value : {"0", "wide", "16385"})
    {
        const RunResult refused = Player({"-frames", "1", "-screen-width", value});
        EXPECT_EQ(refused.exitCode, 1) << refused.output;
        EXPECT_NE(refused.output.find(std::string("Invalid value for -screen-width: '") + value + "'"),
                  std::string::npos)
            << refused.output;
    }
}
// Without batch mode the player renders every camera of the first scene (the data builder's lit
// cube) each frame into the main display, which presents it (the game view's start presents the
// second of its two frames); "-write-frames" writes what the display shows at each display-link
// tick as a PNG named after the engine's frame number: "-frames 3" writes exactly three files,
// frames 3 to 5 (frames 1 and 2 are the game view's start), and each shows the lit cube through
// the quality level's 2x anti-aliasing.
TEST_F(PlayerRun, WrittenFramesShowTheLitCubeOfTheFirstScene)
{
    SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
    TempFolder frames;
    const std::string folder = frames.Path() + "/frames";
    const RunResult run =
        RunProgram(SKARROW_PLAYER_PATH, {"-device-root", m_Device.Path(), "-frames", "3", "-screen-width",
                                         "64", "-screen-height", "64", "-write-frames", folder});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* line : {"Main display 64x64, rendering at 64x64\n", "Screen 64x64, orientation 3\n",
                             "Frames presented through the main display: 4\n", "Frames run: 5\n"})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << run.output;
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        written.push_back(entry.path().filename().string());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"frame-0003.png", "frame-0004.png", "frame-0005.png"}))
        << run.output;
    for (int number = 3; number <= 5; ++number)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "/frame-%04d.png", number);
        EXPECT_NE(run.output.find("Frame " + std::to_string(number) + " written to " + folder + name),
                  std::string::npos)
            << run.output;
        Image frame;
        ASSERT_TRUE(LoadImageFile(folder + name, frame)) << run.output;
        ExpectTheAntiAliasedLitCube(frame);
    }

    const RunResult refused = Player({"-frames", "1", "-write-frames"});
    EXPECT_EQ(refused.exitCode, 1) << refused.output;
    EXPECT_NE(refused.output.find("-write-frames needs a folder"), std::string::npos) << refused.output;
}

// "-write-frame-numbers" writes only the listed engine frames (in any order, numbers outside the
// run write nothing); "-frame-times" writes one line per player-loop frame, its engine frame
// number, wall and CPU microseconds. Lists that are not whole numbers and a file that cannot be made
// are refused with exit code 1.
TEST_F(PlayerRun, TheFrameNumbersChooseTheWrittenFramesAndTheFrameTimesCountEveryFrame)
{
    SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
    TempFolder frames;
    const std::string folder = frames.Path() + "/frames";
    const std::string times = frames.Path() + "/times.txt";
    const RunResult run = RunProgram(
        SKARROW_PLAYER_PATH, {"-device-root", m_Device.Path(), "-frames", "4", "-screen-width", "64", "-screen-height",
                              "64", "-write-frames", folder, "-write-frame-numbers", "6,4,99", "-frame-times", times});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        written.push_back(entry.path().filename().string());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"frame-0004.png", "frame-0006.png"})) << run.output;
    std::ifstream file(times);
    std::vector<long> numbers;
    long number = 0;
    double wall = -1.0, cpu = -1.0;
    while (file >> number >> wall >> cpu)
    {
        numbers.push_back(number);
        EXPECT_GE(wall, 0.0);
        EXPECT_GE(cpu, 0.0);
    }
    // The game view's two start frames and the four ticks.
    EXPECT_EQ(numbers, (std::vector<long>{1, 2, 3, 4, 5, 6}));

    struct Refusal
    {
        std::vector<std::string> options;
        const char* line;
    };
    const Refusal refusals[] = {
        {{"-write-frame-numbers", "3,x"}, "Invalid value for -write-frame-numbers: '3,x'"},
        {{"-write-frame-numbers", ""}, "Invalid value for -write-frame-numbers: ''"},
        {{"-write-frame-numbers", "3,,4"}, "Invalid value for -write-frame-numbers: '3,,4'"},
        {{"-write-frame-numbers", "-3"}, "Invalid value for -write-frame-numbers: '-3'"},
        {{"-frame-times", frames.Path() + "/missing/times.txt"}, "-frame-times: the file"},
    };
    for (const Refusal& refusal : refusals)
    {
        std::vector<std::string> options = {"-frames", "1"};
        options.insert(options.end(), refusal.options.begin(), refusal.options.end());
        const RunResult refused = Player(options);
        EXPECT_EQ(refused.exitCode, 1) << refusal.line << "\n" << refused.output;
        EXPECT_NE(refused.output.find(refusal.line), std::string::npos) << refused.output;
    }
}

std::string WriteText(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
    return path;
}

// The lines in the order given, each after the one before it.
void ExpectInOrder(const std::string& output, const std::vector<std::string>& lines)
{
    size_t position = 0;
    for (const std::string& line : lines)
    {
        const size_t found = output.find(line, position);
        ASSERT_NE(found, std::string::npos) << "'" << line << "' after position " << position << "\n"
                                            << output;
        position = found + line.size();
    }
}

// The player starts as the device starts the game: launched, the engine started without
// graphics, the graphics and the first scene once the application becomes active, the game view
// shown with one frame that is not presented and one that is, then one frame per display-link
// tick. A resign runs one last frame and pauses; ticks while resigned run none;
// becoming active again resumes. The tick limit ends the run with a terminate.
TEST_F(PlayerRun, TheShellRunsTheEventScriptInOrder)
{
    const std::string events = WriteText(m_Data.Path() + "/events.txt", "0 active\n2 resign\n2 background\n"
                                                                        "4 foreground\n4 active\n5 memwarn\n"
                                                                        "5 openurl skarrow://x\n");
    const RunResult run = Player({"-frames", "8", "-events", events});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    ExpectInOrder(run.output, {"-> applicationDidFinishLaunching()\n",
                               "Starting module Screenshot (Services)\n",
                               "-> applicationDidBecomeActive()\n",
                               "Starting module GfxDevice (Graphics)\n",
                               "Starting module SceneLoading (Scene)\n",
                               "Skarrow player (batch mode)\n",
                               "FrameLogger: frame 1\n",
                               "FrameLogger: frame 2\n",
                               "FrameLogger: frame 4\n",
                               "-> applicationWillResignActive()\n",
                               "FrameLogger: frame 5\n",
                               "-> applicationDidEnterBackground()\n",
                               "-> applicationWillEnterForeground()\n",
                               "-> applicationDidBecomeActive()\n",
                               "FrameLogger: frame 6\n",
                               "WARNING -> applicationDidReceiveMemoryWarning()\n",
                               "FrameLogger: frame 9\n",
                               "-> applicationWillTerminate()\n",
                               "Frames run: 9\n",
                               "Stopping module Foundation"});
    EXPECT_EQ(run.output.find("FrameLogger: frame 10"), std::string::npos) << run.output;
}

// One swipe of the event script reaches the game's script through the touch table and the input
// manager: frame by frame the script API reads the touch's phase and position (y from the bottom
// of the 1136 x 640 screen) and mouse button 0 held, pressed and released; a frame without the
// touch reads nothing.
TEST_F(PlayerRun, AScriptedSwipeReachesTheScriptAPIFrameByFrame)
{
    const std::string events =
        WriteText(m_Data.Path() + "/events.txt", "0 active\n2 touch began 7 100 40\n3 touch moved 7 150 40\n"
                                                 "5 touch moved 7 200 60\n6 touch ended 7 200 60\n");
    const RunResult run = Player({"-frames", "8", "-events", events});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    ExpectInOrder(run.output,
                  {"FrameLogger: frame 5\n", "FrameLogger: touches 1 [0 began 100,600] mouse0 held down\n",
                   "FrameLogger: frame 6\n", "FrameLogger: touches 1 [0 moved 150,600] mouse0 held\n",
                   "FrameLogger: frame 7\n", "FrameLogger: touches 1 [0 stationary 150,600] mouse0 held\n",
                   "FrameLogger: frame 8\n", "FrameLogger: touches 1 [0 moved 200,580] mouse0 held\n",
                   "FrameLogger: frame 9\n", "FrameLogger: touches 1 [0 ended 200,580] mouse0 up\n",
                   "FrameLogger: frame 10\n", "Frames run: 10\n"});
    EXPECT_EQ(run.output.find("FrameLogger: touches", run.output.find("FrameLogger: frame 10\n")),
              std::string::npos)
        << run.output;
    size_t count = 0;
    for (size_t at = run.output.find("FrameLogger: touches"); at != std::string::npos;
         at = run.output.find("FrameLogger: touches", at + 1))
        ++count;
    EXPECT_EQ(count, 5u) << run.output;
}

// The first scene's FrameLogger hears the lifecycle: focus true once the start is done (after the
// game view's two start frames); on a resign
// focus false, then "OnApplicationPause" (true) exactly once, from inside the last frame before its
// Update; on becoming active focus true at once and the resume from inside the next frame.
TEST_F(PlayerRun, ScriptsHearPauseAndFocusOnceInTheLifecycleOrder)
{
    const std::string events = WriteText(m_Data.Path() + "/events.txt", "0 active\n2 resign\n4 active\n");
    const RunResult run = Player({"-frames", "6", "-events", events});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    ExpectInOrder(run.output,
                  {"-> applicationDidBecomeActive()\n", "FrameLogger: frame 2\n", "FrameLogger: focus true",
                   "FrameLogger: frame 4\n", "-> applicationWillResignActive()\n", "FrameLogger: focus false",
                   "FrameLogger: pause true", "FrameLogger: frame 5\n", "-> applicationDidBecomeActive()\n",
                   "FrameLogger: focus true", "FrameLogger: pause false", "FrameLogger: frame 6\n",
                   "Frames run: 7\n"});
    for (const char* once :
         {"FrameLogger: pause true", "FrameLogger: pause false", "FrameLogger: focus false"})
    {
        const size_t first = run.output.find(once);
        EXPECT_EQ(run.output.find(once, first + 1), std::string::npos) << "once: " << once << "\n"
                                                                       << run.output;
    }
}

// Without "-events" the application becomes active at once and runs every tick's frame after the
// game view's two start frames.
TEST_F(PlayerRun, WithoutAnEventScriptTheRunLaunchesBecomesActiveAndTerminates)
{
    const RunResult run = Player({"-frames", "2"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    ExpectInOrder(run.output,
                  {"-> applicationDidFinishLaunching()\n", "-> applicationDidBecomeActive()\n",
                   "FrameLogger: frame 4\n", "-> applicationWillTerminate()\n", "Frames run: 4\n"});
}

struct StartFailureCase
{
    const char* what;
    const char* removed; // a file of the data folder that is taken away, or null
    const char* option;  // an option added, or null
    const char* line;    // what the shell prints
    bool firstHalf;      // the start without graphics fails, before the application is active
};

// A start-up step that fails prints its line and ends the process with exit code 1, before any
// frame runs.
TEST_F(PlayerRun, AFailedStartUpStepPrintsItsLineAndExitsWithOne)
{
    const StartFailureCase cases[] = {
        {"no managers", "globalgamemanagers", nullptr, "   engine intialization failed\n", true},
        {"no script metadata", "Managed/Metadata/global-metadata.dat", nullptr,
         "   QORV intialization failed\n", true},
        {"no render device", nullptr, "-test-fail-gfx-device", "   gfx device intialization failed\n", false},
    };
    for (const StartFailureCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string folder = WriteDataFolder();
        if (c.removed != nullptr)
        {
            ASSERT_EQ(std::remove((folder + "/" + c.removed).c_str()), 0);
        }
        std::vector<std::string> arguments{"-frames", "1", "-data-folder", folder};
        if (c.option != nullptr)
            arguments.push_back(c.option);
        const RunResult run = Player(arguments);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find(c.line), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("Frames run:"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("-> applicationDidBecomeActive()") == std::string::npos, c.firstHalf)
            << run.output;
    }
}

struct GraphicsAPICase
{
    const char* apis;    // the build settings' list, null for the data builder's default
    const char* context; // the render device's context level
    // The quality level's 2x anti-aliasing reaches the display (an OpenGL ES 2 context multisamples
    // only through Apple's framebuffer extension, which Mesa lacks, and draws single-sampled).
    bool multisampled;
};

// The build settings' graphics APIs choose the render device's context: Metal is tried first and
// fails (there is no Metal device), OpenGL ES 3 (11) and OpenGL ES 2 (8) reach their contexts, and
// a list of nothing the platform knows falls back to OpenGL ES 2. Every engine shader has a program
// for both, so each context draws the lit cube (through the quality level's 2x anti-aliasing where
// the context multisamples).
TEST_F(PlayerRun, TheBuildSettingsGraphicsAPIsChooseTheRenderDevicesContext)
{
    SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
    const GraphicsAPICase cases[] = {
        {nullptr, "Context level  <OpenGL ES 3.0>", true},
        {"16,8", "Context level  <OpenGL ES 2.0>", false},
        {"5,6", "Context level  <OpenGL ES 2.0>", false},
        {"", "Context level  <OpenGL ES 2.0>", false},
    };
    for (const GraphicsAPICase& c : cases)
    {
        SCOPED_TRACE(c.apis != nullptr ? c.apis : "default");
        std::vector<std::string> options;
        if (c.apis != nullptr)
            options = {"--graphics-apis", c.apis};
        const std::string folder = WriteDataFolder(options);
        TempFolder frames;
        const RunResult run =
            RunProgram(SKARROW_PLAYER_PATH,
                       {"-device-root", m_Device.Path(), "-frames", "1", "-data-folder", folder,
                        "-screen-width", "64", "-screen-height", "64", "-write-frames", frames.Path()});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find(c.context), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("Frames run: 3\n"), std::string::npos) << run.output;
        for (const char* wrong : {"not available in shader blob", "Shader Unsupported", "TextureCubeArray"})
            EXPECT_EQ(run.output.find(wrong), std::string::npos) << wrong << "\n" << run.output;
        Image frame;
        ASSERT_TRUE(LoadImageFile(frames.Path() + "/frame-0003.png", frame)) << run.output;
        if (c.multisampled)
            ExpectTheAntiAliasedLitCube(frame);
        else
            EXPECT_EQ(CompareWithGoldenImage(frame, SKARROW_LIT_CUBE_GOLDEN), 0);
    }
    const RunResult refused =
        RunProgram(SKARROW_DATABUILDER_PATH, {m_Data.Path(), "--graphics-apis", "11,x"});
    EXPECT_EQ(refused.exitCode, 2) << refused.output;
    EXPECT_NE(refused.output.find("Invalid value for --graphics-apis: '11,x'"), std::string::npos)
        << refused.output;
}

// The main display has the headless screen's pixels, odd sides too; a batch-mode run draws
// nothing and has no main display.
TEST_F(PlayerRun, TheMainDisplayHasTheHeadlessScreensSize)
{
    SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
    const RunResult run = RunProgram(SKARROW_PLAYER_PATH, {"-device-root", m_Device.Path(), "-frames", "1",
                                                           "-screen-width", "65", "-screen-height", "47"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ExpectInOrder(run.output, {"Main display 65x47, rendering at 65x47\n", "Screen 65x47, orientation 3\n",
                               "Frames presented through the main display: 2\n"});
    const RunResult batch = Player({"-frames", "1"});
    ASSERT_EQ(batch.exitCode, 0) << batch.output;
    EXPECT_EQ(batch.output.find("Main display"), std::string::npos) << batch.output;
    EXPECT_EQ(batch.output.find("presented through the main display"), std::string::npos) << batch.output;
}

// An event script that is not one stops the player before it starts, with the line named.
TEST_F(PlayerRun, AnInvalidEventScriptIsRefused)
{
    const std::string events = WriteText(m_Data.Path() + "/events.txt", "0 active\n3 jump\n");
    const RunResult run = Player({"-frames", "1", "-events", events});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("Events line 2: unknown event 'jump'"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("applicationDidFinishLaunching"), std::string::npos) << run.output;
    const RunResult missing = Player({"-frames", "1", "-events", m_Data.Path() + "/none.txt"});
    EXPECT_EQ(missing.exitCode, 1) << missing.output;
    EXPECT_NE(missing.output.find("cannot be read"), std::string::npos) << missing.output;
    // A folder (read as an empty script before) and a device are refused by name, at once.
    for (const std::string& path : {m_Data.Path(), std::string("/dev/zero")})
    {
        const RunResult refused = Player({"-frames", "1", "-events", path});
        EXPECT_EQ(refused.exitCode, 1) << refused.output;
        EXPECT_NE(refused.output.find("The events file '" + path + "'"), std::string::npos) << refused.output;
        EXPECT_EQ(refused.output.find("applicationDidFinishLaunching"), std::string::npos) << refused.output;
    }
}

// The data builder reads back what it wrote; a quality level the user's preferences hold must
// not change what it reads.
TEST_F(PlayerRun, TheDataBuilderIgnoresTheUsersPreferences)
{
    TempFolder home;
    const std::string preferences = home.Path() + "/Skarrow/Library/Preferences";
    ASSERT_EQ(std::system(("mkdir -p " + Quoted(preferences)).c_str()), 0);
    FILE* file = std::fopen((preferences + "/defaults.prefs").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("SkarrowDefaults 1\n20 1\nVexelGraphicsQuality1\n", file);
    std::fclose(file);
    const char* previous = std::getenv("XDG_DATA_HOME");
    const std::string saved = previous != nullptr ? previous : "";
    setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
    const RunResult built = RunProgram(SKARROW_DATABUILDER_PATH, {m_Data.Path()});
    if (previous != nullptr)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(built.exitCode, 0) << built.output;
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The player run with the OpenGL ES driver's on-disk shader cache off, in the environment
// `environment` adds ("NAME=VALUE" each). The driver compiles its programs through the engine's
// operator new and keeps a block of its compiler from the first compile to the process's end, so
// the memory report's NewDelete line counts one block more when the run compiled any program
// than when the cache gave it every one. The cache is shared by every process of the machine:
// what it holds when a run starts depends on which other players ran before it and beside it (on
// a fresh machine it fills while the tests run, in an order the machine's load decides), so the
// two runs of a comparison must not read it.
RunResult RunPlayerWithoutShaderCache(const std::vector<std::string>& arguments,
                                      const std::vector<std::string>& environment = {})
{
    std::vector<std::string> command = environment;
    command.push_back("MESA_SHADER_CACHE_DISABLE=true");
    command.push_back(SKARROW_PLAYER_PATH);
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunProgram("/usr/bin/env", command);
}

size_t FilesIn(const std::string& folder)
{
    size_t count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        count += entry.is_regular_file() ? 1 : 0;
    return count;
}

// The runs' memory report is the same whatever the driver's shader cache holds: one run is given
// a cache that holds every program the run compiles, the other an empty one, the two states in
// which the two runs of a comparison found the shared cache when another process filled it
// between them.
TEST(PlayerDeterminism, TheMemoryReportDoesNotDependOnWhatTheDriversShaderCacheHolds)
{
    SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
    TempFolder full, empty, fill, runs[2];
    // The cache is filled by runs with the cache on until a run adds nothing to it: a run that
    // finds some programs in the cache can compile and write others (the second run on an empty
    // cache adds one).
    size_t before = 0, after = 0;
    for (int i = 0; i < 4 && (i == 0 || after != before); ++i)
    {
        before = after;
        const RunResult filled = RunProgram(
            "/usr/bin/env", {"MESA_SHADER_CACHE_DIR=" + full.Path(), SKARROW_PLAYER_PATH, "-frames", "10",
                             "-device-root", fill / ("device" + std::to_string(i))});
        ASSERT_EQ(filled.exitCode, 0) << filled.output;
        after = FilesIn(full.Path());
    }
    ASSERT_GT(after, 0u) << "the driver wrote no program into its cache";
    ASSERT_EQ(after, before) << "the cache still grew after four runs";

    const std::string caches[2] = {full.Path(), empty.Path()};
    RunResult results[2];
    for (int i = 0; i < 2; ++i)
    {
        results[i] = RunPlayerWithoutShaderCache({"-frames", "10", "-device-root", runs[i] / "device"},
                                                 {"MESA_SHADER_CACHE_DIR=" + caches[i]});
        ASSERT_EQ(results[i].exitCode, 0) << results[i].output;
    }
    ASSERT_NE(results[0].output.find("\nlabel "), std::string::npos) << results[0].output;
    const std::vector<std::string> first = PlayerDataFolders::ComparableLines(results[0].output, runs[0].Path());
    const std::vector<std::string> second = PlayerDataFolders::ComparableLines(results[1].output, runs[1].Path());
    for (size_t i = 0; i < first.size() && i < second.size(); ++i)
        ASSERT_EQ(first[i], second[i]) << "line " << i + 1;
    EXPECT_EQ(first.size(), second.size());
}

// Two runs of the player on the same data with the same options write the same frames, byte for
// byte, and print the same output line by line, the memory report after the shut-down included.
TEST(PlayerDeterminism, TwoRunsWriteTheSameFramesAndTheSameOutput)
{
    SK_REQUIRE_GLES_DISPLAY(IsGLESDisplayAvailable());
    constexpr int kFrames = 60;
    TempFolder runs[2];
    RunResult results[2];
    for (int i = 0; i < 2; ++i)
    {
        results[i] = RunPlayerWithoutShaderCache({"-device-root", runs[i] / "device", "-frames",
                                                  std::to_string(kFrames), "-write-frames", runs[i] / "frames"});
        ASSERT_EQ(results[i].exitCode, 0) << results[i].output;
        ASSERT_NE(results[i].output.find("Frames run: " + std::to_string(kFrames + 2) + "\n"),
                  std::string::npos)
            << results[i].output;
    }

    // The ticks' frames, 3 to kFrames + 2.
    for (int frame = 3; frame <= kFrames + 2; ++frame)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "frames/frame-%04d.png", frame);
        const std::string first = ReadBytes(runs[0] / name);
        ASSERT_FALSE(first.empty()) << name;
        EXPECT_TRUE(first == ReadBytes(runs[1] / name)) << name << " differs";
    }

    const std::vector<std::string> first = PlayerDataFolders::ComparableLines(results[0].output, runs[0].Path());
    const std::vector<std::string> second = PlayerDataFolders::ComparableLines(results[1].output, runs[1].Path());
    for (size_t i = 0; i < first.size() && i < second.size(); ++i)
        ASSERT_EQ(first[i], second[i]) << "line " << i + 1;
    EXPECT_EQ(first.size(), second.size());
    // The memory report is part of what is compared.
    EXPECT_NE(results[0].output.find("label "), std::string::npos) << results[0].output;
}
} // namespace
