/*
 * Turns the device folder paths into C strings that outlive the call, and sets or removes a file's
 * backup mark. The four getters work alike: each passes the current path to Keep with its own
 * static store, and all share one lock.
 */
#include "Platform/Shell/ShellFolders.h"
#include <cerrno>
#include <deque>
#include <mutex>
#include <string>
#include <sys/xattr.h>
#include "Platform/Device/BackupExclusion.h"
#include "Platform/Device/DeviceFolders.h"

namespace
{
// The attribute Platform/Device marks files with; removing it directly tells an absent mark apart.
constexpr const char* kBackupAttribute = "user.skarrow.exclude-from-backup";

struct KeptFolder
{
    // push_back on a deque leaves existing elements in place; a growing vector would move short
    // strings and their characters with them.
    std::deque<std::string> values;
};

std::mutex& FolderLock()
{
    static std::mutex lock;
    return lock;
}

const char* Keep(KeptFolder& kept, const EngineString& current)
{
    const std::string value(current.c_str());
    std::lock_guard<std::mutex> guard(FolderLock());
    // Only the newest value is compared: an unchanged path returns the same pointer, while paths
    // A, B, A store three entries.
    if (kept.values.empty() || kept.values.back() != value)
        kept.values.push_back(value);
    return kept.values.back().c_str();
}
} // namespace

namespace ShellFolders
{
const char* BundlePath()
{
    static KeptFolder kept;
    return Keep(kept, GetMainBundlePath());
}

const char* DocumentsFolder()
{
    static KeptFolder kept;
    return Keep(kept, GetDocumentsDirectory());
}

const char* LibraryFolder()
{
    static KeptFolder kept;
    return Keep(kept, GetLibraryDirectory());
}

const char* CachesFolder()
{
    static KeptFolder kept;
    return Keep(kept, GetCachesDirectory());
}

bool SetFileExcludedFromBackup(const char* path, bool exclude)
{
    if (path == nullptr)
        return false;
    // The leading :: picks the global function; without it this function would call itself.
    if (exclude)
        return ::SetFileExcludedFromBackup(path, true) > 0;
    return ::removexattr(path, kBackupAttribute) == 0;
}
} // namespace ShellFolders
