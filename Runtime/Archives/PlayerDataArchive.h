#pragma once
// The player data archive: the data folder's files packed into one archive, "data.vexel3d". When it
// exists the engine mounts it below the data folder as the services start, before any data is
// loaded, so that every path outside the mounted name spaces is looked up in the archive first and
// on the disk second (FileSystem::SetPlayerDataArchive). Without it the data folder is read from the
// disk alone, silently.
#include "Runtime/Memory/EngineString.h"

constexpr const char* kPlayerDataArchiveName = "data.vexel3d";

// Mounts the archive at archivePath below mountPoint. Nothing happens when the file does not exist.
// Prints "Player data archive is already mounted!" when one is (the first is kept), and "Failed to
// install Player data archive: %s!" with the path when the archive cannot be read.
void MountPlayerDataArchive(const char* mountPoint, const char* archivePath);
// MountPlayerDataArchive with the file system's data folder and "data.vexel3d" in it; nothing
// without a file system or a data folder.
void MountDataFolderArchive();
// Takes the player data archive out of the file system again and destroys its handler.
void UnmountPlayerDataArchive();
