#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/LocalFileSystemiPhone.h"
#include "Runtime/Files/PathNameUtility.h"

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
    return AppendPathName(fileSystem->GetLocalFileSystem().GetApplicationContentsPath(), "Data");
}

EngineString GetPersistentDataPath()
{
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
        return EngineString();
    return ExistingFolderOrEmpty(fileSystem->GetLocalFileSystem().GetPlatformFolders().documents);
}

EngineString GetTemporaryCachePath()
{
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
        return EngineString();
    return ExistingFolderOrEmpty(fileSystem->GetLocalFileSystem().GetPlatformFolders().caches);
}
