#pragma once
// What the player's tests that run the data builder and the player as programs share: the player's
// script metadata copied into a built data folder, the data builder's screens scene and a scripted
// player run on it, the game's scenes, two plays at once, the lines of a program's output that
// start with a prefix, the console's level tags in the programs' output, a text file's contents,
// and the output's lines as two runs compare them.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>
#include "TestSupport/ProgramRun.h"

namespace PlayerDataFolders
{
// Copies "Managed/Metadata/global-metadata.dat" from the player's own data folder into the folder;
// the error's message, empty when the copy was made.
inline std::string CopyPlayerScriptMetadata(const std::string& dataFolder)
{
    const std::filesystem::path metadata = "Managed/Metadata/global-metadata.dat";
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(dataFolder) / metadata.parent_path(), error);
    std::filesystem::copy_file(std::filesystem::path(SKARROW_PLAYER_PATH).parent_path() / "Data" / metadata,
                               std::filesystem::path(dataFolder) / metadata,
                               std::filesystem::copy_options::overwrite_existing, error);
    return error ? error.message() : std::string();
}

// Builds the data builder's screens scene into `dataFolder` with the player's script metadata; what
// went wrong, empty when it is built.
inline std::string BuildScreensScene(const std::string& dataFolder)
{
    const ProgramRunResult built = RunProgramCapturingOutput(SKARROW_DATABUILDER_PATH, {dataFolder, "--screens"});
    if (built.exitCode != 0)
        return "the data builder exits with " + std::to_string(built.exitCode) + ":\n" + built.output;
    return CopyPlayerScriptMetadata(dataFolder);
}

// Builds the data builder's game scenes (--game-scene) into `dataFolder` with the player's script
// metadata; what went wrong, empty when they are built.
inline std::string BuildGameScenes(const std::string& dataFolder)
{
    const ProgramRunResult built = RunProgramCapturingOutput(SKARROW_DATABUILDER_PATH, {dataFolder, "--game-scene"});
    if (built.exitCode != 0)
        return "the data builder exits with " + std::to_string(built.exitCode) + ":\n" + built.output;
    return CopyPlayerScriptMetadata(dataFolder);
}

// Two plays at once, `play(0)` here and `play(1)` on a thread of its own (each on its own folders):
// their results in that order.
template <class Play>
std::pair<ProgramRunResult, ProgramRunResult> PlayTwiceAtOnce(const Play& play)
{
    auto second = std::async(std::launch::async, [&play] { return play(1); });
    ProgramRunResult first = play(0);
    return {std::move(first), second.get()};
}

// The player in batch mode on `dataFolder`, its device at `deviceRoot`, for `frames` frames of the
// event script `events`.
inline ProgramRunResult RunPlayerWithEvents(const std::string& deviceRoot, const std::string& dataFolder,
                                            int frames, const std::string& events)
{
    return RunProgramCapturingOutput(SKARROW_PLAYER_PATH, {"-batchmode", "-device-root", deviceRoot, "-data-folder",
                                                           dataFolder, "-frames", std::to_string(frames), "-events",
                                                           events});
}

inline std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        if (line.compare(0, prefix.size(), prefix) == 0)
            lines.push_back(line);
    return lines;
}

// While it lives, the programs a test runs tag every console line at the error or exception level
// ("[error] ") and at the assert level ("[assert] "): SKARROW_CONSOLE_LEVEL_TAGS in the environment.
struct ConsoleLevelTagsScope
{
    ConsoleLevelTagsScope() { setenv("SKARROW_CONSOLE_LEVEL_TAGS", "1", 1); }
    ~ConsoleLevelTagsScope() { unsetenv("SKARROW_CONSOLE_LEVEL_TAGS"); }
    ConsoleLevelTagsScope(const ConsoleLevelTagsScope&) = delete;
    ConsoleLevelTagsScope& operator=(const ConsoleLevelTagsScope&) = delete;
};

// The lines of a program's output tagged as the error or assert level (ConsoleLevelTagsScope).
inline std::vector<std::string> TaggedErrorLines(const std::string& output)
{
    std::vector<std::string> lines = LinesStartingWith(output, "[error] ");
    for (const std::string& line : LinesStartingWith(output, "[assert] "))
        lines.push_back(line);
    return lines;
}

inline std::string ReadTextFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}
// The lines of the player's output that carry a value the run measures or is handed by the
// system rather than one made from its data and options: from the marker to the end of its line
// the text is left out when two runs are compared. Every other line must be equal.
// A marker with `within` set varies only on lines that also hold that text; a line whose place in
// the output varies too (`anywhere`) is left out of the comparison.
struct VaryingValue
{
    const char* marker;
    const char* what;
    const char* within = nullptr;
    bool anywhere = false;
};
inline constexpr VaryingValue kValuesThatVaryByRun[] = {
    {"UnloadTime: ", "the time the world's teardown took"},
    {"Context handle ", "the address of the OpenGL ES context the driver made"},
    {"-> registered cil modules ", "the address the loader placed the script module table at"},
    {"Total: ", "the times the collector's sweep of unused objects took", " ms (FindLiveObjects: "},
    {"Unloading ", "the files the sweep finds unused, and the line's place, which depend on how far the loading thread has got",
     " Unused Serialized files ", true},
};

// The output line by line, each run's own folder written as "<run>" and each varying value as
// "<varies>".
inline std::vector<std::string> ComparableLines(const std::string& output, const std::string& runFolder)
{
    std::vector<std::string> lines;
    std::istringstream stream(output);
    std::string line;
    while (std::getline(stream, line))
    {
        for (size_t at = line.find(runFolder); at != std::string::npos; at = line.find(runFolder, at))
            line.replace(at, runFolder.size(), "<run>");
        bool kept = true;
        for (const VaryingValue& value : kValuesThatVaryByRun)
        {
            const size_t at = line.find(value.marker);
            if (at == std::string::npos || (value.within != nullptr && line.find(value.within) == std::string::npos))
                continue;
            line = line.substr(0, at + std::strlen(value.marker)) + "<varies>";
            kept = kept && !value.anywhere;
        }
        if (kept)
            lines.push_back(line);
    }
    return lines;
}

} // namespace PlayerDataFolders
