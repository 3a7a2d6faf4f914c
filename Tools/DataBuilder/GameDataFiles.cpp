// The table of the game's data files and the listing of their resources.
#include <cstring>
#include <iterator>
#include <string>
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace GameDataFilesTable
{
constexpr GameDataResource kTrackResources[] = {{kTrackChunkPrefabs[0].pathID, kTrackChunkPrefabs[0].resourcePath},
                                                {kTrackChunkPrefabs[1].pathID, kTrackChunkPrefabs[1].resourcePath},
                                                {kTrackChunkPrefabs[2].pathID, kTrackChunkPrefabs[2].resourcePath},
                                                {kTrackChunkPrefabs[3].pathID, kTrackChunkPrefabs[3].resourcePath}};
constexpr GameDataResource kBoardResources[] = {{kBoardPrefabs[0].pathID, kBoardPrefabs[0].resourcePath},
                                                {kBoardPrefabs[1].pathID, kBoardPrefabs[1].resourcePath},
                                                {kBoardPrefabs[2].pathID, kBoardPrefabs[2].resourcePath}};
constexpr GameDataResource kCharacterModelResources[] = {
    {kCharacterModelPrefabs[0].pathID, kCharacterModelPrefabs[0].resourcePath},
    {kCharacterModelPrefabs[1].pathID, kCharacterModelPrefabs[1].resourcePath},
    {kCharacterModelPrefabs[2].pathID, kCharacterModelPrefabs[2].resourcePath}};
static_assert(std::size(kTrackResources) == std::size(kTrackChunkPrefabs));
static_assert(std::size(kCharacterModelResources) == std::size(kCharacterModelPrefabs));
static_assert(std::size(kBoardResources) == std::size(kBoardPrefabs));

constexpr GameDataFile kFiles[] = {
    {kTrackPrefabsFile, &WriteTrackPrefabs, kTrackResources, std::size(kTrackResources)},
    {kBoardPrefabsFile, &WriteBoardPrefabs, kBoardResources, std::size(kBoardResources)},
    {kCharacterModelPrefabsFile, &WriteCharacterModelPrefabs, kCharacterModelResources,
     std::size(kCharacterModelResources)},
};
} // namespace GameDataFilesTable

const GameDataFile* GetGameDataFiles(size_t& count)
{
    count = std::size(GameDataFilesTable::kFiles);
    return GameDataFilesTable::kFiles;
}

const GameDataFile* FindGameDataFile(const char* name)
{
    for (const GameDataFile& file : GameDataFilesTable::kFiles)
        if (std::strcmp(file.name, name) == 0)
            return &file;
    return nullptr;
}

bool ListGameDataFile(const char* folder, const GameDataFile& file)
{
    ResourceManager* resources = GetResourceManagerPtr();
    PersistentManager* manager = GetPersistentManagerInstance();
    SK_REFUSE_IF(resources == nullptr || manager == nullptr, false,
                 "Player data: game data is listed with a running resource manager");
    const std::string path = std::string(folder) + "/" + file.name;
    if (manager->LoadFileCompletely(path.c_str()) != 0)
    {
        SK_LOG_ERROR(("Player data: " + path + ": cannot be loaded").c_str());
        return false;
    }
    for (size_t i = 0; i < file.resourceCount; ++i)
        resources->AddResource(file.resources[i].resourcePath,
                               PPtr<Object>(manager->GetInstanceIDFromPathAndLocalIdentifier(
                                   path.c_str(), file.resources[i].pathID)));
    return true;
}
