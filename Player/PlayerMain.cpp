// The headless player: reads its options, starts the script runtime on the data folder's
// "Managed/Metadata/global-metadata.dat" (the core library, the engine's script API and the game's
// scripts; without that file the start fails with "QORV intialization failed"), starts the engine
// up to its services with the arguments, the data folder and the device root (printing each
// module as it starts) and loads the first global managers, chooses the rendering API from the
// build settings, starts the render device and then the scene level (the other global managers
// and the first scene from the data folder), shows the game view (one frame not presented, one
// presented) and runs the player loop for the asked number of display-link ticks (fewer when a
// script quits) on a headless screen (1136 x 640 unless the options size it). The shell's engine
// view and window are made at launch over the main display's engine; on OpenGL ES the screen is
// the shell's main display, made right after the render device over that view: each presented
// frame renders every camera into the main display's surface, is presented through the display
// manager and, with "-write-frames", what the display shows is written as a PNG. It shuts the player down
// (OnApplicationQuit, scenes unloaded), stops the engine down to the object model (every object torn down,
// the worker threads ended), prints the memory still used per label, stops the rest of the engine, modules in
// reverse order, then the script runtime. Exit code 0 after a full run; 1 when an option is invalid or the
// engine cannot start (a start stage that cannot do its job, such as loading the data).
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>
#include <sys/stat.h>
#include "Platform/Device/DeviceFolders.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Device/OpenedURLs.h"
#include "Platform/GameCenter/GameCenterScriptFile.h"
#include "Platform/GLES/PlatformGLES.h"
#include "Platform/Plugins/StorePurchaseBridge.h"
#include "Platform/Input/GameControllers.h"
#include "Platform/Input/MotionSensors.h"
#include "Platform/Shell/ShellServices.h"
#include "Platform/Input/OnScreenKeyboard.h"
#include "Platform/Input/TouchTable.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/ShellExceptionHook.h"
#include "Platform/Shell/ShellSystemLog.h"
#include "Platform/Shell/VexelView.h"
#include "Player/Display/PlayerFrameWriter.h"
#include "Player/Display/PlayerMainDisplay.h"
#include "Player/Display/PlayerSettingQueries.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/PlayerDataFolder.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/PlatformInputStep.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Rand.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Managers/BuildSettings.h"
#include "Runtime/Managers/PlayerSettings.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/RTTI.h"
#include "Runtime/Player/PlatformEvents.h"
#include "Runtime/Player/PlayerPause.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Transform/GameObjectUtility.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/ScreenManagerIPhone.h"
#include "Runtime/Player/ScreenOrientation.h"
#include "Runtime/SceneLoading/PlayerStartup.h"
#include "Runtime/SceneLoading/PreloadManager.h"
#include "Runtime/SceneLoading/RuntimeSceneManager.h"
#include "Runtime/Utilities/CommandLine.h"

void QorvRegisterProgram();

namespace
{
constexpr const char* kFramesOption = "frames";
constexpr const char* kScreenWidthOption = "screen-width";
constexpr const char* kScreenHeightOption = "screen-height";
constexpr const char* kWriteFramesOption = "write-frames";
constexpr const char* kWriteFrameNumbersOption = "write-frame-numbers";
constexpr const char* kFrameTimesOption = "frame-times";
constexpr const char* kEventsOption = "events";
constexpr const char* kRealtimeOption = "realtime";
// The engine's global random seed on the virtual clock.
constexpr uint32_t kVirtualClockRandomSeed = 20270101;
constexpr const char* kFailGfxDeviceOption = "test-fail-gfx-device";
constexpr const char* kGameCenterOption = "game-center";
constexpr const char* kStoreProductsOption = "store-products";
constexpr long kMaxScreenSide = 16384;
constexpr long kDefaultFrames = 60;
constexpr long kMaxFrames = 100000000;

struct KnownOption
{
    const char* name;
    bool takesValue;
};

// Every option the player and the engine read. The engine's graphics, test and automation options
// are accepted here and change nothing in a headless player.
constexpr KnownOption kKnownOptions[] = {
    {kFramesOption, true},
    {kScreenWidthOption, true},
    {kScreenHeightOption, true},
    {kWriteFramesOption, true},
    {kWriteFrameNumbersOption, true},
    {kFrameTimesOption, true},
    {kEventsOption, true},
    {kRealtimeOption, false},
    {kFailGfxDeviceOption, false}, // a test switch: the render device is not created
    {kGameCenterOption, true},
    {kStoreProductsOption, true},
    {kDeviceRootOption, true},
    {kDataFolderOption, true},
    {CommandLineOption::kBatchmode, false},
    {CommandLineOption::kAutomated, false},
    {CommandLineOption::kStackTraceLogType, true},
    {CommandLineOption::kForceGfxDirect, false},
    {CommandLineOption::kForceGfxSingleThreaded, false},
    {CommandLineOption::kForceGfxMultiThreaded, false},
    {CommandLineOption::kForceGfxJobs, false},
    {CommandLineOption::kNoExtensions, false},
    {CommandLineOption::kForceClamped, false},
    {"force-metal", false}, // the Metal device over the recording Metal layer (GfxDeviceMetalModule.cpp)
    {"audio-out", true},    // the audio kit mixes into this WAV file (AudioModule.cpp)
    {"run-scenario", true}, // the automated run's scenario by its key (Managed/Skarrow/Debug/RunScenarioPlayer.cpp)
    {CommandLineOption::kRunTests, false},
    {CommandLineOption::kRunEditorTests, false},
    {CommandLineOption::kAbortOnScriptException, false},
};

const KnownOption* FindKnownOption(const char* argument)
{
    if (argument[0] != '-')
        return nullptr;
    for (const KnownOption& option : kKnownOptions)
    {
        if (strcasecmp(argument + 1, option.name) == 0)
            return &option;
    }
    return nullptr;
}

// A negative number ("-1") is a value, not an option.
bool IsOptionName(const char* argument)
{
    return argument[0] == '-' && !(argument[1] >= '0' && argument[1] <= '9');
}

// The player reads its own options before the engine (and its stored command line) exists: the
// first "-name" argument, and the value after it ("" when the next argument is another option or
// there is none). Null when the option is absent.
const char* FindOptionValue(int argc, char** argv, const char* name)
{
    for (int i = 1; i < argc; ++i)
    {
        if (argv[i][0] == '-' && strcasecmp(argv[i] + 1, name) == 0)
            return i + 1 < argc && !IsOptionName(argv[i + 1]) ? argv[i + 1] : "";
    }
    return nullptr;
}

// Warns about every argument the player does not understand; they are ignored.
void WarnAboutUnknownArguments(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        const KnownOption* option = FindKnownOption(argv[i]);
        if (option == nullptr)
        {
            FormatBuffer text(argv[i][0] == '-' ? "Unknown option '%s' is ignored."
                                                : "Unexpected argument '%s' is ignored.",
                              argv[i]);
            SK_LOG_WARNING(text.Text());
            continue;
        }
        if (option->takesValue && i + 1 < argc && !IsOptionName(argv[i + 1]))
            ++i;
    }
}

// The number of frames to run: the value of "-frames", else the default. False (refused with the
// value) for anything but a whole number from 0 to kMaxFrames.
bool ReadFrameCount(int argc, char** argv, long& frames)
{
    frames = kDefaultFrames;
    const char* text = FindOptionValue(argc, argv, kFramesOption);
    if (text == nullptr)
        return true;
    SK_REFUSE_IF(text[0] == '\0', false, "-frames needs a value: a whole number of frames from 0 to %ld",
                 kMaxFrames);
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    SK_REFUSE_IF(text[0] < '0' || text[0] > '9' || *end != '\0' || errno != 0 || value > kMaxFrames, false,
                 "Invalid value for -frames: '%s' (expected a whole number from 0 to %ld)", text, kMaxFrames);
    frames = value;
    return true;
}

// The headless screen: the main screen's pixel size (and the master context's pbuffer), set by
// "-screen-width" and "-screen-height" (each alone keeps the other side). False (refused with the
// value) for anything but a whole number from 1 to kMaxScreenSide.
bool ReadScreenSize(int argc, char** argv)
{
    int32_t size[2];
    GetGLESSurfaceSize(size[0], size[1]);
    const char* const options[2] = {kScreenWidthOption, kScreenHeightOption};
    for (int side = 0; side < 2; ++side)
    {
        const char* text = FindOptionValue(argc, argv, options[side]);
        if (text == nullptr)
            continue;
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(text, &end, 10);
        SK_REFUSE_IF(text[0] < '0' || text[0] > '9' || *end != '\0' || errno != 0 || value < 1 ||
                         value > kMaxScreenSide,
                     false, "Invalid value for -%s: '%s' (expected a whole number from 1 to %ld)",
                     options[side], text, kMaxScreenSide);
        size[side] = int32_t(value);
    }
    return SetGLESSurfaceSize(size[0], size[1]);
}

// The folder "-write-frames" names, created when missing; null when the option is absent. False
// (refused) for an option without a folder or a folder that cannot be made.
bool ChooseFrameFolder(int argc, char** argv, const char*& folder)
{
    folder = FindOptionValue(argc, argv, kWriteFramesOption);
    if (folder == nullptr)
        return true;
    SK_REFUSE_IF(folder[0] == '\0', false, "-write-frames needs a folder to write the frames into");
    struct stat info;
    if (stat(folder, &info) != 0)
        mkdir(folder, 0777);
    SK_REFUSE_IF(stat(folder, &info) != 0 || !S_ISDIR(info.st_mode), false,
                 "-write-frames: the folder '%s' cannot be made", folder);
    return true;
}

// The engine frame numbers "-write-frame-numbers" lists (whole numbers from 0, comma separated, in
// any order); empty when the option is absent. False (refused) for a list that is empty or holds
// anything else.
bool ReadFrameNumbers(int argc, char** argv, std::vector<long>& numbers)
{
    numbers.clear();
    const char* text = FindOptionValue(argc, argv, kWriteFrameNumbersOption);
    if (text == nullptr)
        return true;
    const char* at = text;
    for (;;)
    {
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(at, &end, 10);
        SK_REFUSE_IF(*at < '0' || *at > '9' || errno != 0 || value > kMaxFrames + 2 ||
                         (*end != ',' && *end != '\0'),
                     false, "Invalid value for -%s: '%s' (expected frame numbers from 0, comma separated)",
                     kWriteFrameNumbersOption, text);
        numbers.push_back(value);
        if (*end == '\0')
            break;
        at = end + 1;
    }
    std::sort(numbers.begin(), numbers.end());
    return true;
}

// The CPU time of the calling thread, in microseconds.
double ThreadCPUMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

// The file "-frame-times" names, opened for writing; null when the option is absent. False
// (refused) for an option without a file or a file that cannot be made.
bool OpenFrameTimes(int argc, char** argv, FILE*& file)
{
    file = nullptr;
    const char* path = FindOptionValue(argc, argv, kFrameTimesOption);
    if (path == nullptr)
        return true;
    SK_REFUSE_IF(path[0] == '\0', false, "-frame-times needs a file to write the frame times into");
    file = std::fopen(path, "w");
    SK_REFUSE_IF(file == nullptr, false, "-frame-times: the file '%s' cannot be made", path);
    return true;
}

// Writes what the frame shows on the screen as "<folder>/frame-<number>.png" (the frame's number,
// four digits at least): the main display's drawable where there is a main display, else the render
// device's back buffer. Nothing is written without a render device (a batch-mode run draws nothing).
// The frame is read into the frame writer's next image and queued: the writer encodes and writes
// it on its own thread (logging "The frame <path> cannot be written" when it cannot), and every
// queued frame is on disk before the player stops its engine. The line "Frame N written to PATH"
// is printed here, as the frame is queued, so that the log keeps the frames' order.
void WriteFrame(PlayerMainDisplay& display, PlayerFrameWriter& writer, const char* folder, long frameNumber)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || IsBatchmode())
        return;
    int32_t width = 0, height = 0;
    if (display.IsStarted())
        display.GetFrameSize(width, height);
    else
        GetGLESSurfaceSize(width, height);
    ImageReference& frame = writer.NextFrame(width, height);
    bool read = false;
    if (display.IsStarted())
        read = display.ReadFrame(frame);
    else
    {
        RenderTexture::SetActive(nullptr);
        read = device->ReadbackImage(frame, 0, 0, width, height, 0, 0);
    }
    const FormatBuffer path("%s/frame-%04ld.png", folder, frameNumber);
    if (!read)
    {
        SK_LOG_ERROR(FormatBuffer("The frame %s cannot be written", path.Text()).Text());
        return;
    }
    writer.QueueFrame(path.Text());
    std::printf("Frame %ld written to %s\n", frameNumber, path.Text());
}

// The Game Center stand-in's answers: the JSON file "-game-center" names
// (Platform/GameCenter/GameCenterScriptFile.h), else the default answers. False (refused) for an
// option without a file and for a file that cannot be read or is refused.
bool ConfigureGameCenter(int argc, char** argv)
{
    const char* path = FindOptionValue(argc, argv, kGameCenterOption);
    if (path == nullptr)
        return true;
    SK_REFUSE_IF(path[0] == '\0', false, "-game-center needs a file of Game Center answers");
    GameCenterScript script;
    if (!LoadGameCenterScriptFile(path, script))
        return false;
    GetGameCenter().Reset(script);
    return true;
}

// The store stand-in's products: the text file "-store-products" names, a product a line as
// "<id> <price in cents> <currency symbol> <title>" ('#' lines and blank lines skipped), else the
// stand-in's empty store. False (refused, naming the file and the line) for an option without a
// file, a file that cannot be read, and a line without its four fields or with a price that is not
// a whole number from 0 on; nothing of a refused file is taken.
bool ConfigureStoreProducts(int argc, char** argv)
{
    const char* path = FindOptionValue(argc, argv, kStoreProductsOption);
    if (path == nullptr)
        return true;
    SK_REFUSE_IF(path[0] == '\0', false, "-store-products needs a file of store products");
    FILE* file = std::fopen(path, "r");
    SK_REFUSE_IF(file == nullptr, false, FormatBuffer("The store products file '%s' cannot be read", path).Text());
    std::vector<StoreProduct> products;
    char text[512];
    int32_t lineNumber = 0;
    bool ok = true;
    while (ok && std::fgets(text, sizeof(text), file) != nullptr)
    {
        ++lineNumber;
        std::string line(text);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        char id[128] = {}, symbol[16] = {};
        long long cents = -1;
        int titleAt = 0;
        ok = std::sscanf(line.c_str(), "%127s %lld %15s %n", id, &cents, symbol, &titleAt) == 3 && titleAt > 0 &&
             size_t(titleAt) < line.size() && cents >= 0;
        if (ok)
            products.push_back({id, int64_t(cents), symbol, line.substr(size_t(titleAt)), line.substr(size_t(titleAt))});
    }
    std::fclose(file);
    SK_REFUSE_IF(!ok, false,
                 FormatBuffer("The store products file '%s' is refused at line %d: a product is '<id> <price in "
                              "cents> <currency symbol> <title>'",
                              path, int(lineNumber))
                     .Text());
    StorePurchaseStandIn::SetProducts(products);
    return true;
}

// The folder that stands in for the device's sandbox: "-device-root", else null (the default
// root). A "-device-root" without a folder is reported and the default root is used.
const char* ChooseDeviceRoot(int argc, char** argv)
{
    const char* root = FindOptionValue(argc, argv, kDeviceRootOption);
    if (root != nullptr && root[0] == '\0')
    {
        SK_LOG_WARNING("-device-root needs a folder; the default device root is used.");
        return nullptr;
    }
    return root;
}

// Starts the script runtime on "<data folder>/Managed". False when the folder holds no script
// metadata (printed) or the runtime cannot start on it: the player has no game without its scripts.
bool StartScriptRuntime(const char* dataFolder, int argc, char** argv)
{
    const std::string managed = std::string(dataFolder) + "/Managed";
    const std::string metadata = managed + "/Metadata/global-metadata.dat";
    struct stat info;
    if (stat(metadata.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    {
        std::printf("Scripts: no script metadata at %s\n", metadata.c_str());
        return false;
    }
    QorvRegisterProgram();
    if (!InitializeScriptingRuntime(managed.c_str(), managed.c_str(), argc, argv))
    {
        std::printf("Scripts: the script runtime could not start\n");
        return false;
    }
    std::printf("Scripts: the script runtime runs on %s\n", metadata.c_str());
    return true;
}

void PrintLoadedScenes()
{
    const RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr();
    if (scenes == nullptr)
        return;
    for (size_t i = 0; i < scenes->GetSceneCount(); ++i)
    {
        const VexelScene& scene = *scenes->GetSceneAt(i);
        std::printf("Scene '%s' (build index %d): %zu root game objects%s\n", scene.GetName().c_str(),
                    scene.GetBuildIndex(), scene.GetRootCount(),
                    &scene == scenes->GetActiveScene() ? ", active" : "");
    }
}

void PrintLabelTable()
{
    const MemoryManager& mm = GetMemoryManager();
    std::printf("%-24s %14s %12s\n", "label", "bytes", "allocations");
    for (MemLabelId label = 0; label < kMemLabelLimit; ++label)
    {
        MemoryLabelStatistics s = mm.GetLabelStatistics(label);
        if (s.allocations <= 0)
            continue;
        char name[32];
        if (label < kMemLabelCount)
            std::snprintf(name, sizeof(name), "%s", GetMemoryLabelName(label));
        else
            std::snprintf(name, sizeof(name), "Custom %d", label);
        std::printf("%-24s %14lld %12lld\n", name, static_cast<long long>(s.bytes),
                    static_cast<long long>(s.allocations));
    }
}
// The engine steps the shell drives, filled with this player's engine: the start without graphics
// runs the engine's levels up to its services, the graphics start the render device's level, the
// first scene the scene and game levels (the global managers and "level0" load there). On OpenGL ES
// the main display is made right after the render device and goes before it. Each frame runs the
// platform's input step, one player-loop frame, the present through the displays and, with
// "-write-frames", writes what the main display shows.
class PlayerEngine : public ShellEngine
{
public:
    PlayerEngine(int argc, char** argv, const char* frameFolder)
        : m_Argc(argc), m_Argv(argv), m_FrameFolder(frameFolder)
    {
    }

    // The application, whose screens, main window and engine view the main display is made over.
    void UseApplication(HeadlessApplication& application)
    {
        m_Application = &application;
        m_Screens = &application.GetScreens();
    }
    // The engine side of the shell's views, made before the render device exists.
    DisplayEngine& LaunchDisplayEngine() { return m_Display.LaunchEngine(); }

    const char* StartWithoutGraphics(const std::string& bundlePath) override
    {
        // The data folder: the one "-data-folder" names, else "Data" in the bundle (the build
        // writes it beside the player). The engine's start fails when it is not a folder.
        const char* dataFolderOption = FindOptionValue(m_Argc, m_Argv, kDataFolderOption);
        m_DataFolder = dataFolderOption != nullptr ? dataFolderOption : bundlePath + "/Data";
        m_Options.verbose = true;
        m_Options.argc = m_Argc;
        m_Options.argv = m_Argv;
        m_Options.dataFolder = m_DataFolder.c_str();
        m_Options.deviceRoot = ChooseDeviceRoot(m_Argc, m_Argv);
        // The scripting manager opens its assemblies when the global managers load, so the
        // runtime runs before the engine starts.
        // A data folder that is not there fails the engine's start before the scripts are looked
        // for in it.
        if (!CheckPlayerDataFolder(EngineString(m_DataFolder.c_str())))
            return "engine intialization failed";
        if (!StartScriptRuntime(m_Options.dataFolder, m_Argc, m_Argv))
            return "QORV intialization failed";
        m_Scripts = true;
        if (const char* failure = StartLevel(kEngineLevelServices, "engine intialization failed"))
            return failure;
        // On the virtual clock a background load (the first scene's additive load of the game
        // scene among them) completes in the frame after it was queued, however fast the loading
        // thread is: the same events give the same frames. With -realtime loads take their time.
        if (FindOptionValue(m_Argc, m_Argv, kRealtimeOption) == nullptr)
            GetPreloadManager().SetCompleteQueuedLoadsEachFrame(true);
        // The settings the rendering API's choice and the screen need come before the graphics.
        if (!PlayerLoadFirstGlobalManagers())
            return StopAfterFailure("engine intialization failed");
        return nullptr;
    }
    std::vector<int32_t> GetGraphicsAPIs() override
    {
        const BuildSettings* settings = GetBuildSettingsPtr();
        if (settings == nullptr)
            return {};
        return std::vector<int32_t>(settings->m_GraphicsAPIs.begin(), settings->m_GraphicsAPIs.end());
    }
    // OpenGL ES contexts come from the platform's EGL layer, which sets up the chosen API for the
    // render device; there is no Metal device.
    bool TryRenderingAPI(int32_t api) override
    {
        if (api != kShellAPIOpenGLES2 && api != kShellAPIOpenGLES3)
            return false;
        return SetPlatformRenderingAPI(api);
    }
    const char* StartGraphics(int32_t) override
    {
        if (FindOptionValue(m_Argc, m_Argv, kFailGfxDeviceOption) != nullptr)
            return StopAfterFailure("gfx device intialization failed");
        if (const char* failure = StartLevel(kEngineLevelGraphics, "gfx device intialization failed"))
            return failure;
        if (!IsBatchmode() && GetGfxDevice() == nullptr)
            return StopAfterFailure("gfx device intialization failed");
        if (!IsBatchmode() && !StartMainDisplay())
            return StopAfterFailure("gfx device intialization failed");
        StartMotionSensors(::GetAccelerometerFrequency());
        return nullptr;
    }
    const char* StartFirstScene() override
    {
        if (const char* failure = StartLevel(kEngineLevelGame, "engine intialization failed"))
            return failure;
        std::printf("Skarrow player%s\n", IsBatchmode() ? " (batch mode)" : "");
        std::printf("Device folders under %s\n", GetDeviceRootFolder().c_str());
        // The headless display: the size the engine renders at (the main display's target, else
        // the pbuffer's), landscape unless it is higher than wide.
        int32_t screenWidth = 0, screenHeight = 0;
        GetGLESSurfaceSize(screenWidth, screenHeight);
        if (const DisplayConnection* main = m_Display.Main(); main != nullptr && main->Surface() != nullptr)
        {
            screenWidth = int32_t(main->Surface()->targetWidth);
            screenHeight = int32_t(main->Surface()->targetHeight);
        }
        const int32_t orientation = UpdateScreenSize(screenWidth, screenHeight, kLandscapeLeft);
        std::printf("Screen %dx%d, orientation %d\n", int(screenWidth), int(screenHeight), int(orientation));
        SetMotionContentOrientation(orientation);
        PrintLoadedScenes();
        return nullptr;
    }
    int32_t GetTargetFrameRate() override { return ::GetTargetFrameRate(); }
    int32_t GetProcessorCount() override { return DeviceProcessorCount(); }
    int32_t GetBackgroundBehavior() override { return GetAppInBackgroundBehavior(); }
    bool GetUseOSAutorotation() override { return ::GetUseOSAutorotation(); }
    void ResetInputState() override
    {
        ResetTouchInputState();
        if (InputManager* input = GetInputManagerPtr())
            input->ResetInputState();
    }
    // The frame's input, and the motion read handed on as the engine's motion state.
    void ReadSensorInput() override
    {
        RunPlatformInputStep();
        const DeviceMotionState& motion = GetDeviceMotionState();
        ForwardMotionVector1(motion.gyroRotationRate[0], motion.gyroRotationRate[1],
                             motion.gyroRotationRate[2]);
        ForwardMotionVector2(motion.rotationRate[0], motion.rotationRate[1], motion.rotationRate[2]);
        ForwardMotionVector3(motion.userAcceleration[0], motion.userAcceleration[1],
                             motion.userAcceleration[2]);
        ForwardMotionVector4(motion.gravity[0], motion.gravity[1], motion.gravity[2]);
        ForwardAttitude(motion.attitude[0], motion.attitude[1], motion.attitude[2], motion.attitude[3]);
    }
    // Frames the shell runs without presenting them (the first frame of the game view, the frame
    // after a surface rebuild) are neither presented nor written.
    void SetSkipPresent(bool skip) override { m_SkipPresent = skip; }
    void FinishGPUWork() override
    {
        if (m_Display.IsStarted())
            GetGfxDevice()->Finish();
    }
    // With "-write-frame-numbers" only the listed frames are written (sorted).
    void WriteOnlyFrames(std::vector<long> numbers) { m_FrameNumbers = std::move(numbers); }
    // With "-frame-times", one line per player-loop frame: the engine's frame number, the
    // microseconds of the steady clock the frame's player loop took and the main thread's CPU
    // microseconds in it, drawing included unless in batch mode. The file is the caller's.
    void WriteFrameTimes(FILE* file) { m_FrameTimes = file; }
    void RunPlayerFrame() override
    {
        const auto start = std::chrono::steady_clock::now();
        const double startCPU = ThreadCPUMicroseconds();
        ::RunPlayerFrame(IsBatchmode());
        if (m_FrameTimes != nullptr)
        {
            const double cpu = ThreadCPUMicroseconds() - startCPU;
            const double micros =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            const TimeManager* clock = GetTimeManagerPtr();
            std::fprintf(m_FrameTimes, "%ld %.1f %.1f\n",
                         clock != nullptr ? long(clock->GetFrameCount()) : long(m_Frames), micros, cpu);
        }
        ++m_Frames;
        if (m_SkipPresent)
            return;
        m_Display.Present();
        ++m_PresentedFrames;
        // One file per display-link tick ("-frames N" writes N), named after the engine's frame
        // count, the number the game's traces print for the same frame.
        if (m_FrameFolder != nullptr && m_Application != nullptr && m_Application->IsInDisplayLinkTick())
        {
            const TimeManager* time = GetTimeManagerPtr();
            const long number = time != nullptr ? long(time->GetFrameCount()) : long(m_Frames);
            if (m_FrameNumbers.empty() ||
                std::binary_search(m_FrameNumbers.begin(), m_FrameNumbers.end(), number))
                WriteFrame(m_Display, m_FrameWriter, m_FrameFolder, number);
        }
        if (IsQuitRequested())
            std::printf("Quit requested: the player stops after frame %llu\n",
                        static_cast<unsigned long long>(m_Frames));
    }
    bool IsQuitRequested() override
    {
        const InputManager* input = GetInputManagerPtr();
        return input != nullptr && input->IsQuitRequested();
    }
    bool IsUnloadRequested() override
    {
        const InputManager* input = GetInputManagerPtr();
        return input != nullptr && input->IsUnloadRequested();
    }
    // The screen manager's request for the view handling: 5 while auto-rotation is requested, else
    // the requested orientation (portrait before any request).
    int32_t GetRequestedOrientation() override
    {
        if (IsAutoRotation())
            return 5;
        const int32_t requested = GetScreenState().requestedOrientation;
        return requested >= 1 && requested <= 4 ? requested : 1;
    }
    bool IsPlayerPaused() override { return GetPlayerPauseState() == kPlayerPaused; }
    void SetPlayerPauseState(bool paused) override
    {
        ::SetPlayerPauseState(paused ? kPlayerPaused : kPlayerRunning, true);
    }
    void SendPauseMessage(bool paused) override
    {
        MessageData data(paused, &TypeContainer<bool>::rtti);
        SendMessageToEverything(kOnApplicationPause, data);
    }
    void SendFocusMessage(bool focused) override
    {
        if (GetBuildSettingsPtr() != nullptr)
            NotifyApplicationFocus(focused);
    }
    void MarkResignForPlatformEvents() override { RaiseApplicationPaused(); }
    void MarkBecomeActiveForPlatformEvents() override { RaiseApplicationResumed(); }
    void SyncPlayerPrefs() override { PlayerPrefs::Sync(); }
    void ShutdownEngine() override
    {
        if (GetEngineLevel() == kEngineLevelNone && !m_Scripts)
            return;
        std::printf("Frames run: %" PRIu64 "\n", GetPlayerLoopFrameCount());
        // The frames still queued are written while the engine runs, their images freed before
        // the memory report.
        m_FrameWriter.Finish();
        PlayerShutdown(true);
        if (const DisplayConnection* main = m_Display.Main();
            main != nullptr && main->SurfaceGLES() != nullptr)
            std::printf("Frames presented through the main display: %" PRIu64 "\n",
                        main->SurfaceGLES()->presentCount);
        m_Display.Stop();
        StopMotionSensors();
        DisconnectAllGameControllers();
        // The report waits until no worker thread runs: the job system's record pools and the
        // deletion thread's queue depend on how the threads met, and go with their threads.
        StopEngine(kEngineLevelObjectModel);
        PrintLabelTable();
        StopAll();
    }
    void OpenURL(const std::string& url) override { ::OpenURL(url.c_str()); }
    // The event source's touches reach the touch table with the view that received them: the main
    // view, or a view of that name.
    void DeliverTouch(const ShellTouch& touch, const std::vector<uint64_t>& touchesOnScreen) override
    {
        SendSystemTouch(touch.phase, touch.id, touch.x, touch.y, touch.time, ViewNamed(touch.view),
                        touchesOnScreen.data(), touchesOnScreen.size(), touch.taps);
    }
    void DeliverAcceleration(const ShellAcceleration& sample) override
    {
        const float acceleration[3] = {sample.x, sample.y, sample.z};
        AccelerometerSampleHandler(acceleration, sample.time);
    }
    void DeliverMotion(const ShellMotion& motion) override
    {
        const float* v = motion.values;
        switch (motion.part)
        {
        case ShellMotionPart::kGyroRotationRate:
            m_Motion.hasGyroData = true;
            std::copy(v, v + 3, m_Motion.gyroRotationRate);
            break;
        case ShellMotionPart::kRotationRate:
            m_Motion.hasDeviceMotion = true;
            std::copy(v, v + 3, m_Motion.rotationRate);
            break;
        case ShellMotionPart::kUserAcceleration:
            m_Motion.hasDeviceMotion = true;
            std::copy(v, v + 3, m_Motion.userAcceleration);
            break;
        case ShellMotionPart::kGravity:
            m_Motion.hasDeviceMotion = true;
            std::copy(v, v + 3, m_Motion.gravity);
            break;
        case ShellMotionPart::kAttitude:
            m_Motion.hasDeviceMotion = m_Motion.hasAttitude = true;
            std::copy(v, v + 4, m_Motion.attitude);
            break;
        case ShellMotionPart::kUpdates:
            // The event source stands in for the device's gyroscope and device motion.
            if (motion.updatesOn)
            {
                MotionDeviceProfile profile = GetMotionDeviceProfile();
                profile.gyroscope = profile.deviceMotion = true;
                SetMotionDeviceProfile(profile);
                SetGyroscopeUpdateSwitch(true, v[0]);
                if (MotionManagerExists())
                    StartMotionSensors(::GetAccelerometerFrequency());
            }
            else
                SetGyroscopeUpdateSwitch(false, 0.0f);
            return;
        }
        SetDeviceMotionReport(m_Motion);
    }
    // The key's state for the queries of the next frames; its character joins the frame's typed
    // text, which the input manager clears at the frame's end.
    void DeliverKey(const ShellKey& key) override
    {
        InputManager* input = GetInputManagerPtr();
        if (input == nullptr)
            return;
        input->SetKeyState(key.code, key.down);
        if (key.typed != 0)
        {
            std::string typed = input->GetInputString().c_str();
            typed += key.typed;
            input->SetInputString(typed.c_str());
        }
    }
    void DeliverPad(const ShellPad& pad) override
    {
        switch (pad.action)
        {
        case ShellPadAction::kConnect:
            ConnectGameController(
                pad.pad, pad.gamepad ? kGameControllerGamepad : kGameControllerExtendedGamepad, pad.motion);
            break;
        case ShellPadAction::kDisconnect:
            DisconnectGameController(pad.pad);
            break;
        case ShellPadAction::kButton:
            SetGameControllerButton(pad.pad, pad.number, pad.value);
            break;
        case ShellPadAction::kAxis:
            SetGameControllerStick(pad.pad, pad.number, pad.value);
            break;
        }
    }

private:
    // The view of a touch: the main view for no name, the on-screen keyboard's toolbar for
    // "keyboard" while there is a keyboard, else one view per name.
    const void* ViewNamed(const std::string& name)
    {
        if (name.empty())
            return &m_MainView;
        if (name == "keyboard" && KeyboardToolbarView() != nullptr)
            return KeyboardToolbarView();
        for (const auto& view : m_NamedViews)
        {
            if (*view == name)
                return view.get();
        }
        m_NamedViews.push_back(std::make_unique<std::string>(name));
        return m_NamedViews.back().get();
    }
    // The main display over an OpenGL ES render device (the Metal device draws into its own
    // layer): false when it cannot be made.
    bool StartMainDisplay()
    {
        GfxDevice* device = GetGfxDevice();
        if (device->GetRenderer() != kGfxRendererOpenGLES20 &&
            device->GetRenderer() != kGfxRendererOpenGLES3x)
            return true;
        VexelView* view = m_Application != nullptr ? m_Application->GetVexelView() : nullptr;
        if (m_Screens == nullptr || view == nullptr ||
            !m_Display.Start(*m_Screens, *static_cast<GfxDeviceGLES*>(device), m_Application->GetMainWindow(),
                             *view))
            return false;
        int32_t width = 0, height = 0;
        m_Display.GetFrameSize(width, height);
        const VexelDisplaySurfaceBase& surface = *m_Display.Main()->Surface();
        std::printf("Main display %dx%d, rendering at %ux%u\n", int(width), int(height), surface.targetWidth,
                    surface.targetHeight);
        return true;
    }
    const char* StartLevel(EngineLevel level, const char* failure)
    {
        m_Options.level = level;
        if (StartEngine(m_Options))
            return nullptr;
        std::fprintf(stderr, "The engine failed to start.\n");
        return StopAfterFailure(failure);
    }
    const char* StopAfterFailure(const char* failure)
    {
        StopAll();
        return failure;
    }
    void StopAll()
    {
        m_FrameWriter.Finish();
        m_Display.Stop();
        StopEngine();
        if (m_Scripts)
            ShutdownScriptingRuntime();
        m_Scripts = false;
    }

    int m_Argc;
    char** m_Argv;
    const char* m_FrameFolder;
    std::string m_DataFolder;
    EngineStartOptions m_Options;
    uint64_t m_Frames = 0;
    uint64_t m_PresentedFrames = 0;
    std::vector<long> m_FrameNumbers;
    FILE* m_FrameTimes = nullptr;
    bool m_SkipPresent = false;
    bool m_Scripts = false;
    char m_MainView = 0;
    std::vector<std::unique_ptr<std::string>> m_NamedViews;
    DeviceMotionReport m_Motion;
    HeadlessApplication* m_Application = nullptr;
    ShellScreenList* m_Screens = nullptr;
    PlayerMainDisplay m_Display;
    PlayerFrameWriter m_FrameWriter;
};

// A constant table whose address the start-up log names.
constexpr int kRegisteredScriptModules[] = {0};

// The shell's run loop whose virtual clock the engine's time follows (one display-link interval per
// tick, paced by the wall clock with -realtime), so that a run's frame times are the same on every
// machine.
ShellRunLoop* g_PlayerClock = nullptr;

double PlayerClockSeconds()
{
    return g_PlayerClock != nullptr ? g_PlayerClock->Now() : 0.0;
}
} // namespace

int main(int argc, char** argv)
{
    InstallUncaughtExceptionHandler();
    InstallSystemLogConsoleHook(stdout);
    WarnAboutUnknownArguments(argc, argv);
    long frames;
    const char* frameFolder = nullptr;
    std::vector<long> frameNumbers;
    FILE* frameTimes = nullptr;
    if (!ReadFrameCount(argc, argv, frames) || !ReadScreenSize(argc, argv) ||
        !ChooseFrameFolder(argc, argv, frameFolder) || !ReadFrameNumbers(argc, argv, frameNumbers) ||
        !ConfigureGameCenter(argc, argv) || !ConfigureStoreProducts(argc, argv) || !OpenFrameTimes(argc, argv, frameTimes))
        return 1;
    ShellOptions options;
    options.bundlePath = GetMainBundlePath().c_str();
    options.tickLimit = uint64_t(frames);
    options.realtime = FindOptionValue(argc, argv, kRealtimeOption) != nullptr;
    // On the virtual clock the engine's global random numbers start from a fixed seed, as its
    // times do from a fixed start: a run is the same on every machine and at every hour. With
    // -realtime they start from the calendar clock.
    if (!options.realtime)
        GetGlobalRand().SetSeed(kVirtualClockRandomSeed);
    if (const char* events = FindOptionValue(argc, argv, kEventsOption))
    {
        SK_REFUSE_IF(events[0] == '\0', 1, "-events needs a file of events");
        if (!LoadShellEventFile(events, options.events))
            return 1;
    }
    std::fprintf(stderr, "-> registered cil modules %p\n",
                 static_cast<const void*>(kRegisteredScriptModules));
    std::signal(SIGPIPE, SIG_IGN);

    PlayerEngine engine(argc, argv, frameFolder);
    engine.WriteOnlyFrames(std::move(frameNumbers));
    engine.WriteFrameTimes(frameTimes);
    // The shell builds the main window, the engine view, its root controller and the splash at
    // launch over the player's display engine; the game view's start runs a frame that is not
    // presented, then one that is, before the first display-link tick.
    options.displayEngine = &engine.LaunchDisplayEngine();
    HeadlessApplication application(engine, std::move(options));
    // The main screen has the headless screen's pixels: at scale 2 (the device profile's) when
    // both sides are even, else at scale 1, so that its bounds are whole points.
    int32_t screenWidth = 0, screenHeight = 0;
    GetGLESSurfaceSize(screenWidth, screenHeight);
    const float scale = screenWidth % 2 == 0 && screenHeight % 2 == 0 ? 2.0f : 1.0f;
    *application.GetScreens().MainScreen() = MakeShellScreen(0, screenWidth, screenHeight, scale);
    engine.UseApplication(application);
    g_PlayerClock = &application.GetRunLoop();
    TimeManager::SetClock(&PlayerClockSeconds);
    std::printf("Shell: %s\n", kShellControllerClassName);
    const int status = application.Run();
    if (frameTimes != nullptr)
        std::fclose(frameTimes);
    TimeManager::SetClock(nullptr);
    g_PlayerClock = nullptr;
    return status;
}
