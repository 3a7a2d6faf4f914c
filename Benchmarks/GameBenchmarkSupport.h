#pragma once
// The start of the game's benchmarks, run after the engine's services (BenchmarkEngine.h): the
// player's data folder built into a temporary folder, the script runtime on the game's test
// program (SKARROW_TESTS_METADATA), the engine up to its first scene. A failing step ends the
// process with its text.
//
//   void Prepare() { StartGameBenchmarkEngine("ObjectPoolBenchmark"); ... }
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Memory/EngineString.h"
#include "TestSupport/TempFolder.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

// The game test program's registration (generated with its metadata).
void QorvRegisterProgram();

[[noreturn]] inline void FailGameBenchmark(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

inline void StartGameBenchmarkEngine(const char* programName)
{
    static TempFolder s_Folder;
    if (!BuildPlayerDataFolder(s_Folder.Path().c_str()))
        FailGameBenchmark("The data folder could not be built.");
    const std::string data =
        std::filesystem::path(SKARROW_TESTS_METADATA).parent_path().parent_path().string();
    static const char* arguments[1];
    arguments[0] = programName;
    QorvRegisterProgram();
    if (!InitializeScriptingRuntime(data.c_str(), data.c_str(), 1, arguments))
        FailGameBenchmark("The script runtime failed to start.");
    GetFileSystem()->SetCurrentDirectory(EngineString(s_Folder.Path().c_str()));
    EngineStartOptions options;
    options.level = kEngineLevelScene;
    if (!StartEngine(options))
        FailGameBenchmark("The engine failed to load the first scene.");
}
