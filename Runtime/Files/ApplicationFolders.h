#pragma once
// The application's standard folders, as the script properties dataPath, persistentDataPath and
// temporaryCachePath report them. The persistent and cache folders are the device's (Documents
// and Library/Caches under the device root, Platform/Device/DeviceFolders.h).
#include "Runtime/Memory/EngineString.h"

// Name of the asset-bundle cache's folder of shared files.
constexpr const char* kSharedFilesFolderName = "Shared";

// The data folder: the file system's (set by the player start-up, PlayerDataFolder.h), else the
// local handler's: "Data" beside the application.
EngineString GetApplicationDataPath();
// The device's Documents folder, created when missing; empty when it cannot be made a folder.
EngineString GetPersistentDataPath();
// The same with the local handler's cache folder (the device's Library/Caches).
EngineString GetTemporaryCachePath();

// Clears what cut-off moves left in the persistent data folder and the temporary cache folder (the
// device's Documents and Library/Caches; ClearMoveLeftovers, FileCopyMove.h), those that exist
// (none is made); the file system's services start runs it before anything moves. Each folder that
// cannot be cleared is logged as a warning.
void ClearMoveLeftoversOfApplicationFolders();
