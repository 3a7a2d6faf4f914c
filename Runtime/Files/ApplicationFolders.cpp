/*
 * Works out the application's data, persistent and cache folders, and clears what interrupted
 * moves left in the last two. Each path getter answers an empty string while no file system
 * exists. The persistent and cache getters pass their folder through one helper that creates it on
 * demand, so a path they return was found or made a moment before; the data folder is returned
 * without such a check.
 */
#include "Runtime/Files/ApplicationFolders.h"
#include "Platform/Device/DeviceFolders.h"
#include "Runtime/Files/FileCopyMove.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/LocalFileSystemHandler.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
EngineString ExistingFolderOrEmpty(const EngineString& folder)
{
    if (folder.empty())
        return EngineString();
    // The test runs first, so an existing folder costs no creation attempt.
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
    // The file system's current directory wins; the local handler is asked only when that is
    // empty.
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

void ClearMoveLeftoversOfApplicationFolders()
{
    if (GetFileSystem() == nullptr)
        return;
    // The folders' paths, not their getters: those make a missing folder, and a folder that is
    // missing holds nothing to clear.
    const EngineString root = GetDeviceRootFolder();
    if (root.empty())
        return;
    const EngineString folders[] = {AppendPathName(root, "Documents"),
                                    AppendPathName(root, "Library/Caches")};
    for (const EngineString& folder : folders)
    {
        if (!IsDirectoryCreated(folder))
            continue;
        FileEntryData entry(folder.c_str());
        if (ClearMoveLeftovers(entry))
            continue;
        // A failure is logged and the loop goes on, so trouble in Documents does not keep the
        // caches from being cleared.
        FormatBuffer text("Unable to clear what cut-off file moves left in '%s'", folder.c_str());
        LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeWarning);
    }
}
