// Writes the player's data folder: skarrow-databuilder <folder> [--pack]. With --pack the files are
// also packed into the folder's player data archive "data.vexel3d". Exits 1 when a file cannot be
// written or does not read back as written.
#include <cstdio>
#include <cstring>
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
    EngineStartOptions options;
    options.level = kEngineLevelServices;
    if (!StartEngine(options))
    {
        std::fprintf(stderr, "The engine failed to start.\n");
        StopEngine();
        return 1;
    }
    const bool ok = BuildPlayerDataFolder(argv[1]) && (!pack || PackPlayerDataArchive(argv[1]));
    StopEngine();
    if (!ok)
        return 1;
    std::printf("Player data written to %s\n", argv[1]);
    return 0;
}
