#pragma once
// What the player's tests that run the data builder and the player as programs share: the player's
// script metadata copied into a built data folder, the data builder's screens scene and a scripted
// player run on it, the lines of a program's output that start with a prefix, the console's level
// tags in the programs' output, and a text file's contents.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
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
} // namespace PlayerDataFolders
