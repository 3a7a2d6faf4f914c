/*
 * Answers the path questions of the local file system from the device's own folders, and turns the
 * two backup flags into one call that marks or unmarks a file.
 */
#include "Runtime/Files/LocalFileSystemiPhone.h"
#include <cerrno>
#include "Platform/Device/BackupExclusion.h"
#include "Platform/Device/DeviceFolders.h"

EngineString LocalFileSystemiPhone::GetApplicationPath()
{
    return GetMainBundlePath();
}

EngineString LocalFileSystemiPhone::GetApplicationContentsPath()
{
    return GetApplicationPath();
}

EngineString LocalFileSystemiPhone::GetCachePath()
{
    return GetCachesDirectory();
}

EngineString LocalFileSystemiPhone::GetUserDataPath()
{
    return GetLibraryDirectory();
}

bool LocalFileSystemiPhone::SetFlags(FileEntryData& entry, uint32_t mask, uint32_t value)
{
    const uint32_t backupBits = kFileFlagDontBackup | kFileFlagDontBackupAlways;
    if ((mask & backupBits) == 0)
        return true;
    const uint32_t exclude = value & backupBits;
    // With 0x1 alone in the mask, a value of 0 does nothing; taking the mark off needs 0x8 in the
    // mask.
    if ((mask & kFileFlagDontBackupAlways) == 0 && exclude == 0)
        return true;
    const int result = SetFileExcludedFromBackup(entry.GetPath(), exclude != 0);
    // Zero counts as a failure too; among the failures -ENOENT tells a missing file from the rest.
    if (result > 0)
        return true;
    entry.lastError = result == -ENOENT ? kFileErrorNotFound : kFileErrorOther;
    return false;
}
