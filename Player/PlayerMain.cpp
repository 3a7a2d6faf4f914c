// The headless player: reads its options, starts the engine through StartEngine (printing each
// module as it starts; the scene level loads the global managers and the first scene from the data
// folder), hands the device's folders to the file system, runs the player loop for the asked number
// of frames on an iPhone-sized landscape screen, shuts the player down (OnApplicationQuit, scenes
// unloaded), prints the memory used per label and stops the engine again, modules in reverse order.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "Platform/Device/DeviceFolders.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/PlayerDataFolder.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/ScreenManagerIPhone.h"
#include "Runtime/Player/ScreenOrientation.h"
#include "Runtime/SceneLoading/PlayerStartup.h"
#include "Runtime/SceneLoading/RuntimeSceneManager.h"
#include "Runtime/Utilities/CommandLine.h"

namespace
{
constexpr const char* kFramesOption = "frames";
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
    {CommandLineOption::kRunTests, false},
    {CommandLineOption::kRunEditorTests, false},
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
        if (option->takesValue && i + 1 < argc && argv[i + 1][0] != '-')
            ++i;
    }
}

// The number of frames to run: the value of "-frames", else the default. False (logged with the
// value) for anything but a whole number from 0 to kMaxFrames.
bool ReadFrameCount(long& frames)
{
    frames = kDefaultFrames;
    if (!HasARGV(kFramesOption))
        return true;
    const char* text = GetValueForARGV(kFramesOption);
    if (text[0] == '\0')
    {
        SK_LOG_ERROR("-frames needs a value: a whole number of frames from 0 to 100000000");
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (text[0] < '0' || text[0] > '9' || *end != '\0' || errno != 0 || value > kMaxFrames)
    {
        FormatBuffer message("Invalid value for -frames: '%s' (expected a whole number from 0 to %ld)", text,
                             kMaxFrames);
        SK_LOG_ERROR(message.Text());
        return false;
    }
    frames = value;
    return true;
}

// The application's folders come from the device layer: Documents, Library and Library/Caches
// under the device root ("-device-root").
void ReportDeviceFolders()
{
    if (HasARGV(kDeviceRootOption) && GetValueForARGV(kDeviceRootOption)[0] == '\0')
        SK_LOG_WARNING("-device-root needs a folder; the default device root is used.");
    std::printf("Device folders under %s\n", GetDeviceRootFolder().c_str());
}

// The data folder: the one "-data-folder" names must exist (false, reported, otherwise); without
// the option the "Data" folder beside the player is used (the build writes it).
bool SetUpDataFolder()
{
    if (HasARGV(kDataFolderOption))
        return SetUpPlayerDataFolder();
    const EngineString folder = ChoosePlayerDataFolder();
    if (IsDirectoryCreated(folder))
        return SetUpPlayerDataFolder();
    // The data start-up then reports the missing "globalgamemanagers" and stops the player.
    std::printf("No data folder at %s\n", folder.c_str());
    if (FileSystem* fileSystem = GetFileSystem())
        fileSystem->SetDataFolder(folder);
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
} // namespace

int main(int argc, char** argv)
{
    SetupArgv(argc, argv);
    EngineStartOptions foundation;
    foundation.level = kEngineLevelFoundation;
    foundation.verbose = true;
    if (!StartEngine(foundation))
        return 1;
    WarnAboutUnknownArguments(argc, argv);
    long frames;
    if (!ReadFrameCount(frames))
    {
        StopEngine();
        return 1;
    }
    std::printf("Skarrow player%s\n", IsBatchmode() ? " (batch mode)" : "");
    ReportDeviceFolders();
    if (!SetUpDataFolder())
    {
        StopEngine();
        return 1;
    }

    EngineStartOptions options;
    options.verbose = true;
    if (!StartEngine(options))
    {
        std::fprintf(stderr, "The engine failed to start.\n");
        StopEngine();
        return 1;
    }
    // The headless display: an iPhone-sized landscape screen.
    UpdateScreenSize(1136, 640, kLandscapeLeft);
    PrintLoadedScenes();

    for (long frame = 0; frame < frames; ++frame)
        RunPlayerFrame(IsBatchmode());
    std::printf("Frames run: %" PRIu64 "\n", GetPlayerLoopFrameCount());
    PlayerShutdown(true);

    PrintLabelTable();
    StopEngine();
    return 0;
}
