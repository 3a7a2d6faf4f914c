#pragma once
// What the player's tests that run the data builder and the player as programs share: the player's
// script metadata copied into a built data folder, the lines of a program's output that start with
// a prefix, and a text file's contents.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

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

inline std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        if (line.compare(0, prefix.size(), prefix) == 0)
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
