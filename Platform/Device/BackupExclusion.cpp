/*
 * Keeps the backup mark as an extended attribute; the flags function turns mask bits into a call
 * of the setter.
 */
#include "Platform/Device/BackupExclusion.h"
#include <cerrno>
#include <sys/xattr.h>

namespace
{
constexpr const char* kAttribute = "user.skarrow.exclude-from-backup";
}

int SetFileExcludedFromBackup(const char* path, bool exclude)
{
    if (path == nullptr || path[0] == '\0')
        return -ENOENT;
    const int result = exclude ? setxattr(path, kAttribute, "1", 1, 0) : removexattr(path, kAttribute);
    // ENODATA means there was no mark to remove, which is the wanted state.
    if (result == 0 || (!exclude && errno == ENODATA))
        return 1;
    return -errno;
}

bool IsFileExcludedFromBackup(const char* path)
{
    char value = 0;
    return path != nullptr && getxattr(path, kAttribute, &value, 1) == 1 && value == '1';
}

bool SetFileBackupFlags(const char* path, uint32_t mask, uint32_t values)
{
    constexpr uint32_t kBit0 = 1, kBit3 = 8;
    if ((mask & (kBit0 | kBit3)) == 0)
        return true;
    const bool exclude = (values & (kBit0 | kBit3)) != 0;
    // Mask 1 with values 0 keeps an existing mark; mask 8 with values 0 goes on and removes it.
    if ((mask & kBit3) == 0 && !exclude)
        return true;
    return SetFileExcludedFromBackup(path, exclude) > 0;
}
