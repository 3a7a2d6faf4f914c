/*
 * Puts the packed data archive in front of the disk by handing an ArchiveFileSystem to the global
 * file system, and takes it out again.
 */
#include "Runtime/Archives/PlayerDataArchive.h"
#include "Runtime/Archives/ArchiveFileSystem.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"

void MountPlayerDataArchive(const char* mountPoint, const char* archivePath)
{
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
        return;
    // Existence is checked before anything else, so a missing archive stays silent even when
    // another one is already mounted.
    FileEntryData entry(archivePath);
    if (entry.fileSystem == nullptr || !entry.fileSystem->Exists(entry))
        return;
    if (fileSystem->GetPlayerDataArchive() != nullptr)
    {
        ConsolePrintf("Player data archive is already mounted!\n");
        return;
    }
    ArchiveFileSystem* archive = SK_NEW(ArchiveFileSystem, kMemFile)(mountPoint);
    // The archive is installed only after it could be read. Until SetPlayerDataArchive succeeds it
    // belongs to this function, which deletes it on either failure.
    if (!archive->MountArchive(archivePath, nullptr) || !fileSystem->SetPlayerDataArchive(archive))
    {
        ConsolePrintf("Failed to install Player data archive: %s!\n", archivePath);
        SK_DELETE(archive, kMemFile);
    }
}

void MountDataFolderArchive()
{
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
        return;
    const EngineString dataFolder = fileSystem->GetCurrentDirectory();
    if (dataFolder.empty())
        return;
    const EngineString archivePath = AppendPathName(dataFolder, EngineString(kPlayerDataArchiveName));
    // The mount point is the data folder itself, so a node "level0" answers for the path of level0
    // in that folder.
    MountPlayerDataArchive(dataFolder.c_str(), archivePath.c_str());
}

void UnmountPlayerDataArchive()
{
    if (FileSystem* fileSystem = GetFileSystem())
        fileSystem->RemovePlayerDataArchive();
}
