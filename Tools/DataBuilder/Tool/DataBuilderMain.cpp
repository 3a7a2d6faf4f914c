// Writes the player's data folder: skarrow-databuilder <folder>. Exits 1 when a file cannot be
// written or does not read back as written.
#include <cstdio>
#include "Runtime/Engine/Engine.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: skarrow-databuilder <data folder>\n");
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
    const bool ok = BuildPlayerDataFolder(argv[1]);
    StopEngine();
    if (!ok)
        return 1;
    std::printf("Player data written to %s\n", argv[1]);
    return 0;
}
