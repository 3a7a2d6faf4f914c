// Writes the player's data folder: skarrow-databuilder <folder> [--pack] [--graphics-apis N,N,...]
// [--game-scene] [--character-model] [--automated-run] [--ui-events] [--screens] [--gi-scene]
// [--particle-scene] [--bootstrap-scene]. With
// --game-scene the build settings list the game's scenes (kGameDataScenes): the first scene "level0" is the
// loading scene (WriteLoadingSceneLevel), which loads the game's run scene "level1" (WriteGameSceneLevel), in
// place of the default ones;
// --character-model writes that scene with the game's character model and its clips on the player,
// --automated-run with the automated run manager, which plays the current scenario; --ui-events makes
// "level0" the UI event scene (WriteUIEventSceneLevel) instead, --screens the screens scene
// (WriteScreensSceneLevel), --gi-scene the GI test scene with its GI data (WriteGISceneLevel),
// --particle-scene the lit cube with a particle fountain (WriteParticleSceneLevel), --bootstrap-scene
// the start-up test scene (WriteBootstrapSceneLevel).
// With --pack the files are also packed into the folder's player data archive "data.vexel3d";
// --graphics-apis sets the build settings' list of graphics APIs (default 16,11,8). Exits 1 when a file
// cannot be written or does not read back as written. The builder runs on a device root of its own (a
// temporary folder, removed afterwards), so that what the user's preferences hold (the chosen
// quality level, for one) never changes the objects it reads back.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

// The game's script program (the generated code of the managed assemblies).
void QorvRegisterProgram();

namespace
{
// "--graphics-apis" takes a comma-separated list of API numbers (an empty text: none).
bool ParseGraphicsAPIs(const char* text, std::vector<int32_t>& apis)
{
    apis.clear();
    for (const char* at = text; *at != '\0';)
    {
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(at, &end, 10);
        if (end == at || errno != 0 || value < 0 || value > 0xFFFF || (*end != ',' && *end != '\0'))
            return false;
        apis.push_back(int32_t(value));
        at = *end == ',' ? end + 1 : end;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    const char* folder = nullptr;
    bool pack = false;
    std::vector<int32_t> apis;
    bool apisGiven = false;
    bool usage = false;
    bool gameScene = false;
    bool characterModel = false;
    bool automatedRun = false;
    bool uiEvents = false;
    bool screens = false;
    bool giScene = false;
    bool particleScene = false;
    bool bootstrapScene = false;
    for (int i = 1; i < argc && !usage; ++i)
    {
        if (std::strcmp(argv[i], "--pack") == 0)
            pack = true;
        else if (std::strcmp(argv[i], "--game-scene") == 0)
            gameScene = true;
        else if (std::strcmp(argv[i], "--character-model") == 0)
            gameScene = characterModel = true;
        else if (std::strcmp(argv[i], "--automated-run") == 0)
            gameScene = automatedRun = true;
        else if (std::strcmp(argv[i], "--ui-events") == 0)
            uiEvents = true;
        else if (std::strcmp(argv[i], "--screens") == 0)
            screens = true;
        else if (std::strcmp(argv[i], "--gi-scene") == 0)
            giScene = true;
        else if (std::strcmp(argv[i], "--particle-scene") == 0)
            particleScene = true;
        else if (std::strcmp(argv[i], "--bootstrap-scene") == 0)
            bootstrapScene = true;
        else if (std::strcmp(argv[i], "--graphics-apis") == 0 && i + 1 < argc)
        {
            apisGiven = true;
            if (!ParseGraphicsAPIs(argv[++i], apis))
            {
                std::fprintf(stderr, "Invalid value for --graphics-apis: '%s'\n", argv[i]);
                return 2;
            }
        }
        else if (folder == nullptr && argv[i][0] != '-')
            folder = argv[i];
        else
            usage = true;
    }
    if ((uiEvents || screens) && gameScene)
    {
        std::fprintf(stderr, "--ui-events and --screens cannot be combined with --game-scene, --character-model or "
                             "--automated-run\n");
        return 2;
    }
    if (uiEvents && screens)
    {
        std::fprintf(stderr, "--ui-events cannot be combined with --screens\n");
        return 2;
    }
    if (giScene && (gameScene || uiEvents || screens))
    {
        std::fprintf(stderr, "--gi-scene cannot be combined with another scene option\n");
        return 2;
    }
    if (particleScene && (gameScene || uiEvents || screens || giScene))
    {
        std::fprintf(stderr, "--particle-scene cannot be combined with another scene option\n");
        return 2;
    }
    if (bootstrapScene && (gameScene || uiEvents || screens || giScene || particleScene))
    {
        std::fprintf(stderr, "--bootstrap-scene cannot be combined with another scene option\n");
        return 2;
    }
    if (usage || folder == nullptr)
    {
        std::fprintf(
            stderr,
            "usage: skarrow-databuilder <data folder> [--pack] [--graphics-apis N,N,...] [--game-scene]\n"
            "       [--character-model] [--automated-run] [--ui-events] [--screens] [--gi-scene]\n"
            "       [--particle-scene] [--bootstrap-scene]\n");
        return 2;
    }
    SetupArgv(argc, argv);
    // The game's scripts run while the folder is written: the game data files hold their fields.
    // The runtime's data folder is the one above the metadata's "Metadata" folder.
    const std::string scriptsFolder =
        std::filesystem::path(SKARROW_GAME_SCRIPTS_METADATA).parent_path().parent_path().string();
    QorvRegisterProgram();
    if (!InitializeScriptingRuntime(scriptsFolder.c_str(), scriptsFolder.c_str(), argc, argv))
    {
        std::fprintf(stderr, "The script runtime could not start on %s.\n", SKARROW_GAME_SCRIPTS_METADATA);
        return 1;
    }
    char deviceRoot[] = "/tmp/skarrow-databuilder-XXXXXX";
    if (mkdtemp(deviceRoot) == nullptr)
    {
        std::fprintf(stderr, "No temporary device folder could be made.\n");
        return 1;
    }
    EngineStartOptions options;
    options.level = kEngineLevelServices;
    options.deviceRoot = deviceRoot;
    const bool started = StartEngine(options);
    const std::vector<const char*> gameScenes(std::begin(kGameDataScenes), std::end(kGameDataScenes));
    bool ok = started && BuildPlayerDataFolder(folder, apisGiven ? &apis : nullptr, true,
                                               gameScene ? &gameScenes : nullptr);
    ok = ok && (!gameScene || WriteGameScenes(folder, characterModel, automatedRun)) &&
         (!uiEvents || WriteUIEventSceneLevel(folder, "level0")) &&
         (!screens || WriteScreensSceneLevel(folder, "level0")) &&
         (!giScene || WriteGISceneLevel(folder, "level0")) &&
         (!particleScene || WriteParticleSceneLevel(folder, "level0")) &&
         (!bootstrapScene || WriteBootstrapSceneLevel(folder, "level0")) && (!pack || PackPlayerDataArchive(folder));
    StopEngine();
    ShutdownScriptingRuntime();
    std::error_code ignored;
    std::filesystem::remove_all(deviceRoot, ignored);
    if (!started)
    {
        std::fprintf(stderr, "The engine failed to start.\n");
        return 1;
    }
    if (!ok)
        return 1;
    std::printf("Player data written to %s\n", folder);
    return 0;
}
