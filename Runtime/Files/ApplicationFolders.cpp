#include "Runtime/Files/ApplicationFolders.h"
#include "Platform/Device/DeviceFolders.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/LocalFileSystemHandler.h"

namespace
{
EngineString ExistingFolderOrEmpty(const EngineString& folder)
{
    if (folder.empty())
        return EngineString();
    if (IsDirectoryCreated(folder) || CreateDirectoryRecursive(folder))
        return folder;
    return EngineString();
}
} // namespace

EngineString GetApplicationDataPath()
{
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
        return EngineString();
    EngineString dataFolder = fileSystem->GetCurrentDirectory();
    return dataFolder.empty() ? fileSystem->GetLocalFileSystem().GetDataPath() : dataFolder;
}

EngineString GetPersistentDataPath()
{
    if (GetFileSystem() == nullptr)
        return EngineString();
    return ExistingFolderOrEmpty(GetDocumentsDirectory());
}

EngineString GetTemporaryCachePath()
{
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
        return EngineString();
    return ExistingFolderOrEmpty(fileSystem->GetLocalFileSystem().GetCachePath());
}
