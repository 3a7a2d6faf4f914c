#pragma once
// The application's standard folders, as the script properties dataPath, persistentDataPath and
// temporaryCachePath report them. The platform layer hands the platform's folders to the local
// file system (LocalFileSystemiPhone::SetPlatformFolders) at launch.
#include "Runtime/Memory/EngineString.h"

// Name of the asset-bundle cache's folder of shared files.
constexpr const char* kSharedFilesFolderName = "Shared";

// The application folder joined with "Data".
EngineString GetApplicationDataPath();
// The platform's Documents folder, created when missing; empty when there is none or it cannot
// be made a folder.
EngineString GetPersistentDataPath();
// The same with the platform's Caches folder.
EngineString GetTemporaryCachePath();
