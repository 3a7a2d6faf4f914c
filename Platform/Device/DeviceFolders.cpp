/*
 * Resolves the application's folders on Linux and makes them on demand. The root is kept in one
 * string behind a mutex; the first query after start, or after a reset, fills it from DefaultRoot,
 * and it then stays until SetDeviceRootFolder replaces it. The folder getters append their fixed
 * part to a copy of the root and make the folder outside the lock.
 */
#include "Platform/Device/DeviceFolders.h"
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>
#include "Runtime/Logging/Check.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/CommandLine.h"

namespace
{
Mutex& RootMutex()
{
    static Mutex mutex;
    return mutex;
}
// Guarded by RootMutex. Empty: not chosen yet.
EngineString& RootStorage()
{
    static EngineString root(kMemString);
    return root;
}

EngineString DefaultRoot()
{
    // The argument is looked at only after HasARGV confirms the option, so the order inside the
    // condition matters.
    const char* option = GetValueForARGV(kDeviceRootOption);
    if (HasARGV(kDeviceRootOption) && option[0] != '\0')
        return EngineString(option);
    // Relative values of either variable are skipped, so the last resort is a folder relative to
    // the working directory.
    const char* dataHome = getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/')
        return EngineString(dataHome) + "/Skarrow";
    const char* home = getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return EngineString(home) + "/.local/share/Skarrow";
    return EngineString("SkarrowData");
}

// Creates the folder and its missing parents; false when one cannot be made.
bool MakeFolders(const EngineString& path)
{
    // Makes one level per separator: "/a/b" gives "/a" at i = 2 and "/a/b" at i = 4. The leading
    // slash is skipped because it would give an empty name.
    for (size_t i = 0; i <= path.size(); ++i)
    {
        if (i == path.size() || (path[i] == '/' && i > 0))
        {
            const EngineString partial(path.c_str(), i);
            if (mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
                return false;
        }
    }
    // EEXIST is also reported for a plain file of that name, so only this check proves that the
    // path is a folder.
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool MakeFolderLogged(const EngineString& path)
{
    SK_REFUSE_UNLESS(MakeFolders(path), false, "Could not create the folder '%s' (%s)", path.c_str(),
                     strerror(errno));
    return true;
}

EngineString EnsureFolder(EngineString path)
{
    MakeFolderLogged(path);
    return path;
}
} // namespace

bool SetDeviceRootFolder(const char* path)
{
    {
        // The inner block releases the mutex before GetDeviceRootFolder takes it again below.
        Mutex::AutoLock lock(RootMutex());
        EngineString root(path != nullptr ? path : "");
        // A trailing separator would double up when the folders are appended.
        while (root.size() > 1 && root[root.size() - 1] == '/')
            root.Resize(root.size() - 1);
        RootStorage() = root;
        if (root.empty())
            return true;
    }
    bool made = true;
    // The call stands before "&& made" so that the remaining folders are still tried after one
    // fails.
    for (const char* folder : {"/Documents", "/Library", "/Library/Caches"})
        made = MakeFolderLogged(GetDeviceRootFolder() + folder) && made;
    return made;
}

EngineString GetDeviceRootFolder()
{
    Mutex::AutoLock lock(RootMutex());
    if (RootStorage().empty())
        RootStorage() = DefaultRoot();
    return RootStorage();
}

EngineString GetDocumentsDirectory()
{
    return EnsureFolder(GetDeviceRootFolder() + "/Documents");
}

EngineString GetLibraryDirectory()
{
    return EnsureFolder(GetDeviceRootFolder() + "/Library");
}

EngineString GetCachesDirectory()
{
    return EnsureFolder(GetDeviceRootFolder() + "/Library/Caches");
}

EngineString GetMainBundlePath()
{
    static const EngineString bundle = []
    {
        char buffer[PATH_MAX];
        const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
        if (length <= 0)
            return EngineString(kMemString);
        // readlink writes no terminator, so the length bounds the search. "/opt/game/player" stops
        // with slash at 10 and yields the first 9 characters, "/opt/game".
        size_t slash = size_t(length);
        while (slash > 0 && buffer[slash - 1] != '/')
            --slash;
        if (slash == 0)
            return EngineString(kMemString);
        // The executable's folder; "/" for one at the root.
        return EngineString(buffer, slash > 1 ? slash - 1 : 1, kMemString);
    }();
    return bundle;
}
