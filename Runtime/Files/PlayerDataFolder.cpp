/*
 * Picks the folder the player reads its data from, checks it and hands it to the file system.
 * SetUpPlayerDataFolder runs these steps in that order, so the file system is not touched until
 * the folder has passed the check. The command line is asked first, the local file handler
 * otherwise.
 */
#include "Runtime/Files/PlayerDataFolder.h"
#include <climits>
#include <sys/stat.h>
#include <unistd.h>
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystemHandler.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/CommandLine.h"

EngineString ChoosePlayerDataFolder()
{
    if (HasARGV(kDataFolderOption))
    {
        const char* option = GetValueForARGV(kDataFolderOption);
        SK_REFUSE_IF(option[0] == '\0', EngineString(),
                     "The option -data-folder needs a folder: -data-folder <folder>");
        if (option[0] == '/')
            return NormalizePathName(EngineString(option));
        char working[PATH_MAX];
        // With no working folder to resolve against, the option goes back as given, still
        // relative.
        if (getcwd(working, sizeof(working)) == nullptr)
            return EngineString(option);
        return NormalizePathName(AppendPathName(EngineString(working), EngineString(option)));
    }
    FileSystem* fileSystem = GetFileSystem();
    return fileSystem != nullptr ? fileSystem->GetLocalFileSystem().GetDataPath() : EngineString();
}

bool CheckPlayerDataFolder(const EngineString& folder)
{
    struct stat status;
    if (!folder.empty() && stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        return true;
    // The folder test has failed by now; this second look only picks the wording. A plain file at
    // the path gives "is not a folder".
    const bool exists = !folder.empty() && stat(folder.c_str(), &status) == 0;
    SK_REFUSE(false,
              "Data folder '%s' %s (the game's data is looked for there; give another folder with "
              "-data-folder <folder>)",
              folder.c_str(), exists ? "is not a folder" : "not found");
}

bool SetUpPlayerDataFolder()
{
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
        return false;
    const EngineString folder = ChoosePlayerDataFolder();
    // The choice has already logged this error; going on would add a second message from the
    // check.
    if (folder.empty() && HasARGV(kDataFolderOption))
        return false;
    if (!CheckPlayerDataFolder(folder))
        return false;
    fileSystem->SetDataFolder(folder);
    return fileSystem->GetCurrentDirectory() == folder;
}
