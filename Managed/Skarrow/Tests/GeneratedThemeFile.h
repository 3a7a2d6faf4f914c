#pragma once
// The data builder's generated theme file (kThemePrefabsFile) for the tests that show it: written
// into the data folder, where the builder's check reads it back once, and listed with the running
// resource manager, which loads it again under the same path.
#include <string>
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace SkarrowGeneratedThemeFile
{
inline bool PlaceInDataFolder(const std::string& dataFolder)
{
    if (!WriteThemePrefabs(dataFolder.c_str()))
        return false;
    const GameDataFile* file = FindGameDataFile(kThemePrefabsFile);
    return file != nullptr && ListGameDataFile(dataFolder.c_str(), *file);
}
} // namespace SkarrowGeneratedThemeFile
