/*
 * Stores each secret as one file, named after the secret, in a private folder under the device
 * root. Load, Save and Erase first check the name, then take the store's mutex and work out the
 * folder anew. Save replaces a secret by writing a temporary file and renaming it, so the steps up
 * to the rename leave the old file alone.
 */
#include "Platform/Device/SecretStore.h"
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "Platform/Device/BackupExclusion.h"
#include "Platform/Device/DeviceFolders.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
constexpr size_t kMaxNameLength = 64;
constexpr size_t kMaxSecretBytes = 64 * 1024;
// Stored with release and loaded with acquire, so whatever the setting thread prepared for the
// hook is visible when Save runs it.
std::atomic<SecretSaveHook> gSaveHook{nullptr};

// Makes the folder and its missing parents; the last level gets the mode.
bool MakeFolderChain(const std::string& path, mode_t mode)
{
    for (size_t i = 1; i <= path.size(); ++i)
    {
        if (i == path.size() || path[i] == '/')
        {
            const std::string partial = path.substr(0, i);
            // Parents get 0755 and the last level the requested mode. An existing level is
            // accepted here and judged by the check after the loop.
            if (mkdir(partial.c_str(), i == path.size() ? mode : 0755) != 0 && errno != EEXIST)
                return false;
        }
    }
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    // A folder made earlier with a wider mode is narrowed.
    return (info.st_mode & 0777) == mode || chmod(path.c_str(), mode) == 0;
}

bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        // write may take fewer bytes than offered, so the loop goes on from the count already
        // done.
        const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += size_t(written);
    }
    return true;
}

class FileSecretStore final : public ISecretStore
{
public:
    bool Load(const std::string& name, std::string& value) override
    {
        // Cleared before the first refusal, so no failing path leaves an old value with the
        // caller.
        value.clear();
        SK_REFUSE_UNLESS(IsValidSecretName(name), false, "SecretStore: refused the secret name '%s'",
                         name.c_str());
        Mutex::AutoLock lock(m_Mutex);
        const std::string path = GetSecretStoreFolder() + "/" + name;
        // O_NOFOLLOW makes the open fail when the secret's own name is a symbolic link.
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
        {
            // A missing file is the ordinary "no such secret" and is answered without a log entry;
            // other errors are logged.
            SK_REFUSE_IF(errno != ENOENT, false, "SecretStore: cannot open the secret '%s' (%s)", name.c_str(),
                         strerror(errno));
            return false;
        }
        std::string bytes;
        char buffer[4096];
        bool ok = true;
        for (;;)
        {
            const ssize_t got = read(fd, buffer, sizeof(buffer));
            if (got < 0 && errno == EINTR)
                continue;
            // The error test must come first, because -1 converted to size_t would wrap the sum.
            // Exactly 65536 bytes are accepted, one more is refused.
            if (got < 0 || bytes.size() + size_t(got) > kMaxSecretBytes)
            {
                ok = false;
                break;
            }
            if (got == 0)
                break;
            bytes.append(buffer, size_t(got));
        }
        close(fd);
        SK_REFUSE_UNLESS(ok, false, "SecretStore: cannot read the secret '%s'", name.c_str());
        value = std::move(bytes);
        return true;
    }

    bool Save(const std::string& name, const std::string& value) override
    {
        SK_REFUSE_UNLESS(IsValidSecretName(name), false, "SecretStore: refused the secret name '%s'",
                         name.c_str());
        SK_REFUSE_IF(value.size() > kMaxSecretBytes, false, "SecretStore: the secret '%s' is too long",
                     name.c_str());
        Mutex::AutoLock lock(m_Mutex);
        const std::string folder = GetSecretStoreFolder();
        SK_REFUSE_UNLESS(MakeFolderChain(folder, 0700), false, "SecretStore: cannot make the folder '%s' (%s)",
                         folder.c_str(), strerror(errno));
        const std::string path = folder + "/" + name;
        // In the same folder, hence on the same file system, which rename needs to replace the old
        // file in one step.
        const std::string temporary = path + ".tmp";
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
        SK_REFUSE_IF(fd < 0, false, "SecretStore: cannot write the secret '%s' (%s)", name.c_str(), strerror(errno));
        // The mode given to open applies only to a newly created file, so fchmod also corrects a
        // leftover temporary one. fsync comes before the rename so that the final name does not
        // get to point at data that was not flushed.
        const bool written = fchmod(fd, 0600) == 0 && WriteAll(fd, value) && fsync(fd) == 0;
        // Kept apart from the chain above so that the descriptor is closed even after a failed
        // write.
        const bool closed = close(fd) == 0;
        if (SecretSaveHook hook = gSaveHook.load(std::memory_order_acquire))
            hook(name);
        if (!written || !closed || rename(temporary.c_str(), path.c_str()) != 0)
        {
            // Saved first because unlink may overwrite errno before the message is built.
            const int error = errno;
            unlink(temporary.c_str());
            SK_REFUSE(false, "SecretStore: cannot write the secret '%s' (%s)", name.c_str(), strerror(error));
        }
        // The mark is a wish to the backup; a file system without extended attributes keeps the
        // secret all the same, since its folder lies outside the backed-up ones.
        SetFileExcludedFromBackup(path.c_str(), true);
        // Flushing the folder makes the rename itself last through a power loss. Failure here is
        // ignored: the new secret is already in place.
        const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folderFd >= 0)
        {
            fsync(folderFd);
            close(folderFd);
        }
        return true;
    }

    bool Erase(const std::string& name) override
    {
        SK_REFUSE_UNLESS(IsValidSecretName(name), false, "SecretStore: refused the secret name '%s'",
                         name.c_str());
        Mutex::AutoLock lock(m_Mutex);
        const std::string path = GetSecretStoreFolder() + "/" + name;
        SK_REFUSE_IF(unlink(path.c_str()) != 0 && errno != ENOENT, false,
                     "SecretStore: cannot remove the secret '%s' (%s)", name.c_str(), strerror(errno));
        return true;
    }

private:
    // Held for a whole operation. It covers one store object, and GetPlatformSecretStore hands out
    // a single one.
    Mutex m_Mutex;
};
} // namespace

// Names become file names, so '/' is not among the accepted characters, and refusing a leading '.'
// rules out "." and "..". "token.v2" passes, ".token" does not.
bool IsValidSecretName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxNameLength || name[0] == '.')
        return false;
    for (char c : name)
    {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '-' || c == '_';
        if (!plain)
            return false;
    }
    return true;
}

void SetSecretSaveHook(SecretSaveHook hook)
{
    gSaveHook.store(hook, std::memory_order_release);
}

std::string GetSecretStoreFolder()
{
    return std::string(GetDeviceRootFolder().c_str()) + "/Private/Secrets";
}

ISecretStore& GetPlatformSecretStore()
{
    static FileSecretStore store;
    return store;
}
