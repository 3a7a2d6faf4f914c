#pragma once
// The data builder's generated theme file (kThemePrefabsFile) for the tests that show it: written
// into a build folder beside the data folder, copied into the data folder as a player finds it and
// listed with the running resource manager. The file the builder reads back to check it is not the
// one the game loads (a file loaded, unloaded and loaded again under one path does not give its
// script assets' references back).
#include <filesystem>
#include <fstream>
#include <string>
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace SkarrowGeneratedThemeFile
{
inline bool PlaceInDataFolder(const std::string& dataFolder)
{
    const std::string built = dataFolder + "/built";
    std::error_code error;
    std::filesystem::create_directories(built, error);
    if (error || !WriteThemePrefabs(built.c_str()))
        return false;
    std::filesystem::copy_file(built + "/" + kThemePrefabsFile, dataFolder + "/" + kThemePrefabsFile,
                               std::filesystem::copy_options::overwrite_existing, error);
    const GameDataFile* file = FindGameDataFile(kThemePrefabsFile);
    return !error && file != nullptr && ListGameDataFile(dataFolder.c_str(), *file);
}
} // namespace SkarrowGeneratedThemeFile
