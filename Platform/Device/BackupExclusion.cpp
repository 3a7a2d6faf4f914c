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
    if (result == 0 || (!exclude && errno == ENODATA))
        return 1;
    return -errno;
}

bool IsFileExcludedFromBackup(const char* path)
{
    char value = 0;
    return path != nullptr && getxattr(path, kAttribute, &value, 1) == 1 && value == '1';
}
