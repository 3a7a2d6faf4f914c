// Writes the player's data folder: skarrow-databuilder <folder> [--pack]. With --pack the files are
// also packed into the folder's player data archive "data.vexel3d". Exits 1 when a file cannot be
// written or does not read back as written. The builder runs on a device root of its own (a
// temporary folder, removed afterwards), so that what the user's preferences hold (the chosen
// quality level, for one) never changes the objects it reads back.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include "Runtime/Engine/Engine.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

int main(int argc, char** argv)
{
    const bool pack = argc == 3 && std::strcmp(argv[2], "--pack") == 0;
    if (argc != 2 && !pack)
    {
        std::fprintf(stderr, "usage: skarrow-databuilder <data folder> [--pack]\n");
        return 2;
    }
    SetupArgv(argc, argv);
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
    const bool ok = started && BuildPlayerDataFolder(argv[1]) && (!pack || PackPlayerDataArchive(argv[1]));
    StopEngine();
    std::error_code ignored;
    std::filesystem::remove_all(deviceRoot, ignored);
    if (!started)
    {
        std::fprintf(stderr, "The engine failed to start.\n");
        return 1;
    }
    if (!ok)
        return 1;
    std::printf("Player data written to %s\n", argv[1]);
    return 0;
}
