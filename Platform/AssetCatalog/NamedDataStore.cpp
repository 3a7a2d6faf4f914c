/*
 * Finds and loads regular files by name below one folder. PathOf checks the name and joins it to
 * the folder, and its empty result stands for a rejected name or an empty folder. Exists and
 * GetLength pass that path to an lstat query without opening anything, while Load opens the file
 * and reads it whole into a new NamedData. The store keeps only the folder, so each call sees the
 * file system as it is at that moment.
 */
#include "Platform/AssetCatalog/NamedDataStore.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "Runtime/Memory/Memory.h"
#include "Runtime/Utilities/OpenRegularFile.h"

namespace
{
// The regular file's size through lstat, without opening it; false for anything else.
bool RegularFileSize(const EngineString& path, uint64_t& size)
{
    struct stat status;
    // lstat does not follow a symbolic link in the last component, so a link counts as absent even
    // when it leads to a regular file.
    if (path.empty() || lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    size = uint64_t(status.st_size);
    return true;
}

bool ReadWhole(int fd, uint8_t* destination, uint64_t size)
{
    uint64_t done = 0;
    // read may return fewer bytes than asked, so the loop goes on from where it stopped. An
    // interrupted call is repeated; an end of file before size bytes is a failure.
    while (done < size)
    {
        const ssize_t got = read(fd, destination + done, size_t(size - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += uint64_t(got);
    }
    return true;
}
} // namespace

NamedDataStore::NamedDataStore(const EngineString& folder) : m_Folder(folder)
{
    // PathOf adds its own slash, so "data//" is cut to "data". A lone "/" is kept, as an empty
    // folder would find nothing.
    while (m_Folder.size() > 1 && m_Folder[m_Folder.size() - 1] == '/')
        m_Folder.Resize(m_Folder.size() - 1);
}

// Accepts relative names whose components are not empty, "." or "..": "a/b" passes, while "a//b",
// "a/" and "a/../b" do not. Backslashes and control characters are refused.
bool NamedDataStore::IsValidName(const char* name)
{
    if (name == nullptr || name[0] == '\0' || name[0] == '/')
        return false;
    const char* component = name;
    for (const char* at = name;; ++at)
    {
        // Unsigned, so that UTF-8 bytes above 0x7F do not turn negative and fail the control
        // character test.
        const unsigned char c = static_cast<unsigned char>(*at);
        if (c == '/' || c == '\0')
        {
            const size_t length = size_t(at - component);
            if (length == 0 || (length == 1 && component[0] == '.') ||
                (length == 2 && component[0] == '.' && component[1] == '.'))
                return false;
            if (c == '\0')
                return true;
            component = at + 1;
        }
        else if (c == '\\' || c < 0x20 || c == 0x7F)
            return false;
    }
}

EngineString NamedDataStore::PathOf(const char* name) const
{
    // Without a folder no name is found (the name alone would be a path of the current folder).
    if (m_Folder.empty() || !IsValidName(name))
        return EngineString();
    EngineString path(m_Folder);
    path.push_back('/');
    path.append(name);
    return path;
}

bool NamedDataStore::Exists(const char* name) const
{
    uint64_t size = 0;
    return RegularFileSize(PathOf(name), size);
}

// Zero means an empty file as well as a missing one; Exists tells them apart.
uint64_t NamedDataStore::GetLength(const char* name) const
{
    uint64_t size = 0;
    return RegularFileSize(PathOf(name), size) ? size : 0;
}

NamedData* NamedDataStore::Load(const char* name) const
{
    const EngineString path = PathOf(name);
    if (path.empty())
        return nullptr;
    const int fd = OpenRegularFile(path.c_str(), O_RDONLY | O_NOFOLLOW);
    if (fd < 0)
        return nullptr;
    struct stat status;
    NamedData* asset = nullptr;
    // The size is taken from the open descriptor, so it belongs to the file being read even if the
    // path changes meanwhile.
    if (fstat(fd, &status) == 0 && uint64_t(status.st_size) <= SIZE_MAX)
    {
        asset = SK_NEW(NamedData, kMemFile)();
        const uint64_t size = uint64_t(status.st_size);
        if (!asset->m_Bytes.resize_uninitialized(size_t(size)) || !ReadWhole(fd, asset->m_Bytes.data(), size))
        {
            // A failed allocation or short read gives up the whole asset, so the caller gets null
            // and not partial data.
            asset->Release();
            asset = nullptr;
        }
    }
    close(fd);
    return asset;
}
