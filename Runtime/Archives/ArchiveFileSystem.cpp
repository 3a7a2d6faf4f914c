/*
 * Serves archive nodes from one sorted map, m_Nodes, whose keys are filled in by AddNodes and
 * looked up by FindNode after KeyOf has turned a path into a key. m_Archives lists every reader
 * added, while m_ArchivesByPath holds just those made by MountArchive, which this class owns. The
 * map stores pointers to the readers and into their node lists, so a reader and its list must stay
 * in place while its keys are present. Public methods take m_Lock before touching these
 * containers; FindNode and AddNodes expect it to be held already.
 */
#include "Runtime/Archives/ArchiveFileSystem.h"
#include <cstring>
#include "Runtime/Archives/ArchiveReadFile.h"
#include "Runtime/Archives/ArchiveStorageReader.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Memory/Memory.h"

namespace
{
// The size is compared first so that memcmp stays inside the text. An empty prefix matches
// everything, which Enumerate uses to list the root.
bool BeginsWith(const EngineString& text, const EngineString& prefix)
{
    return text.size() >= prefix.size() && std::memcmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
}
} // namespace

ArchiveFileSystem::ArchiveFileSystem(const char* mountPoint) : m_MountPoint(mountPoint, kMemFile)
{
    // KeyOf expects the '/' after the mount point to belong to the path. A mount point of "/"
    // becomes empty here, and then every path counts as lying below it.
    if (!m_MountPoint.empty() && m_MountPoint[m_MountPoint.size() - 1] == '/')
        m_MountPoint.Resize(m_MountPoint.size() - 1);
}

ArchiveFileSystem::~ArchiveFileSystem()
{
    Mutex::AutoLock lock(m_Lock);
    // Readers that came through AddArchive are not released here, since they belong to the caller.
    for (auto& mounted : m_ArchivesByPath)
        mounted.second->Release();
    m_ArchivesByPath.clear();
    m_Archives.clear();
    m_Nodes.clear();
}

// --- Archives ---

bool ArchiveFileSystem::MountArchive(const char* archivePath, const char* mountPrefix)
{
    ArchiveStorageReader* reader = SK_NEW(ArchiveStorageReader, kMemFile)();
    // The archive is read before the lock is taken, so a slow disk does not hold up lookups in
    // other threads.
    if (reader->Initialize(archivePath, 0) != 0)
    {
        reader->Release();
        return false;
    }
    // The prefix has to be set before AddNodes, which builds the keys from it. RemoveArchive
    // builds the same keys again, so the prefix must not change while the reader is listed.
    reader->SetMountPrefix(mountPrefix);
    Mutex::AutoLock lock(m_Lock);
    // emplace never replaces an existing entry, so a path that is already mounted keeps its
    // reader. The new one is released before any of its nodes reach the map.
    if (!m_ArchivesByPath.emplace(EngineString(archivePath, kMemFile), reader).second)
    {
        reader->Release();
        return false;
    }
    AddNodes(reader);
    reader->CloseFile();
    return true;
}

bool ArchiveFileSystem::AddArchive(ArchiveStorageReader* reader)
{
    Mutex::AutoLock lock(m_Lock);
    AddNodes(reader);
    return true;
}

void ArchiveFileSystem::AddNodes(ArchiveStorageReader* reader)
{
    m_Archives.push_back(reader);
    // Such a reader is still listed, so HasArchives counts it, but no path leads to it.
    if (!reader->AreNodesKnown())
        return;
    for (const ArchiveNode& node : reader->GetNodes())
    {
        EngineString key(reader->GetMountPrefix(), kMemFile);
        // No separator is put in between: the prefix "ui/" and the path "icons" give "ui/icons",
        // while "ui" would give "uiicons".
        key.append(node.path);
        m_Nodes[key] = NodeRef{reader, &node};
    }
}

bool ArchiveFileSystem::RemoveArchive(ArchiveStorageReader* reader)
{
    Mutex::AutoLock lock(m_Lock);
    // A reader that is not listed changes nothing, and the answer is true all the same.
    for (size_t i = 0; i < m_Archives.size(); ++i)
    {
        if (m_Archives[i] != reader)
            continue;
        if (reader->AreNodesKnown())
        {
            for (const ArchiveNode& node : reader->GetNodes())
            {
                EngineString key(reader->GetMountPrefix(), kMemFile);
                key.append(node.path);
                m_Nodes.erase(key);
            }
        }
        m_Archives.erase(m_Archives.begin() + i);
        break;
    }
    return true;
}

bool ArchiveFileSystem::HasArchives() const
{
    Mutex::AutoLock lock(m_Lock);
    return !m_Archives.empty();
}

// --- Paths ---

EngineString ArchiveFileSystem::KeyOf(const char* path) const
{
    // With the mount point "/game/Data", the path "/game/Data/level0" becomes "level0", and a
    // relative "level0" stays as it is. The length test comes first, so memcmp does not read past
    // the end of a short path.
    const size_t length = std::strlen(path);
    const size_t mount = m_MountPoint.size();
    // The mount point is taken off only where a component ends: "/a/Data" is no part of
    // "/a/Database/x".
    if (length >= mount && std::memcmp(path, m_MountPoint.c_str(), mount) == 0 &&
        (length == mount || path[mount] == '/' || mount == 0))
        path += mount;
    if (path[0] == '/')
        ++path;
    return EngineString(path, kMemFile);
}

const ArchiveFileSystem::NodeRef* ArchiveFileSystem::FindNode(const char* path) const
{
    // The pointer returned leads into the map and is good only while the lock is held, as a
    // removal could erase the entry.
    NodeMap::const_iterator it = m_Nodes.find(KeyOf(path));
    return it != m_Nodes.end() ? &it->second : nullptr;
}

bool ArchiveFileSystem::HandlesPath(const char* path) const
{
    return std::strstr(path, m_MountPoint.c_str()) != nullptr;
}

EngineString ArchiveFileSystem::ToAbsolutePath(const char* path) const
{
    return AppendPathName(m_MountPoint, EngineString(path, kMemFile));
}

bool ArchiveFileSystem::IsAbsolutePath(const char* path) const
{
    return std::strncmp(path, m_MountPoint.c_str(), m_MountPoint.size()) == 0;
}

const char* ArchiveFileSystem::GetFileName(const char* path) const
{
    return FindFileNameInPath(path);
}

bool ArchiveFileSystem::GetParentPath(const char* path, EngineString& parent) const
{
    // The parent is filled in even when the answer is false.
    parent = DeleteLastPathNameComponent(EngineString(path, kMemFile));
    Mutex::AutoLock lock(m_Lock);
    return FindNode(parent.c_str()) != nullptr;
}

bool ArchiveFileSystem::IsDirectory(FileEntryData& entry)
{
    Mutex::AutoLock lock(m_Lock);
    const NodeRef* found = FindNode(entry.GetPath());
    return found != nullptr && (found->node->flags & kNodeDirectory) != 0;
}

bool ArchiveFileSystem::Exists(FileEntryData& entry)
{
    Mutex::AutoLock lock(m_Lock);
    return FindNode(entry.GetPath()) != nullptr;
}

// --- Open files ---

bool ArchiveFileSystem::Open(FileEntryData& entry, FileOpenMode mode, uint32_t)
{
    // Other modes are refused before the lookup, so a write attempt fails alike for present and
    // missing nodes.
    if (mode != kReadMode)
        return false;
    Mutex::AutoLock lock(m_Lock);
    const NodeRef* found = FindNode(entry.GetPath());
    if (found == nullptr)
        return false;
    ArchiveReadFile* file = SK_NEW(ArchiveReadFile, kMemFile)(found->reader, found->node);
    AttachEntry(entry);
    entry.file = static_cast<IFile*>(file);
    return true;
}

bool ArchiveFileSystem::Close(FileEntryData& entry)
{
    // No lock is needed, as only the entry's own file is touched.
    IFile* file = OpenIFile::Of(entry);
    if (file == nullptr)
        return false;
    SK_DELETE(file, kMemFile);
    entry.file = nullptr;
    entry.lastError = kFileErrorNone;
    return true;
}

uint64_t ArchiveFileSystem::Size(FileEntryData& entry)
{
    // An open file answers for itself, without a lookup or the handler's lock.
    if (IFile* file = OpenIFile::Of(entry))
        return file->Size();
    Mutex::AutoLock lock(m_Lock);
    const NodeRef* found = FindNode(entry.GetPath());
    return found != nullptr ? found->node->size : 0;
}

// --- Listing ---

bool ArchiveFileSystem::Enumerate(FileEntryData& folder, dynamic_array<FileEntryInfo>& listing,
                                  bool recursive, uint32_t, uint32_t filter)
{
    const bool full = IsAbsolutePath(folder.GetPath());
    EngineString key = KeyOf(folder.GetPath());
    // Lets a folder be named with or without a final slash: "ui/" and "ui" both give the key "ui".
    if (!key.empty() && key[key.size() - 1] == '/')
        key.Resize(key.size() - 1);
    Mutex::AutoLock lock(m_Lock);
    EngineString members(key, kMemFile);
    if (!key.empty())
    {
        // A folder must be a node itself. The root has the empty key and is accepted without one,
        // even when no archive is present.
        if (m_Nodes.find(key) == m_Nodes.end())
            return false;
        // The slash keeps siblings out: "ui/" matches "ui/icons" but not "uikit".
        members.push_back('/');
    }
    // Members below a folder the filter dropped are dropped too.
    EngineString dropped(kMemFile);
    // Keys with a common prefix lie next to each other in the sorted map, so the scan starts at
    // the first one and stops at the first mismatch.
    for (NodeMap::const_iterator it = m_Nodes.lower_bound(members); it != m_Nodes.end(); ++it)
    {
        const EngineString& candidate = it->first;
        if (!BeginsWith(candidate, members))
            break;
        // A key equal to the prefix is the listed folder and not a member of it.
        if (candidate.size() == members.size())
            continue;
        // Another slash after the prefix means the key lies deeper than one level.
        if (!recursive && std::strchr(candidate.c_str() + members.size(), '/') != nullptr)
            continue;
        if (!dropped.empty() && BeginsWith(candidate, dropped))
            continue;
        FileEntryInfo info;
        if (full)
        {
            info.path = m_MountPoint;
            info.path.push_back('/');
        }
        info.path.append(candidate);
        info.isDirectory = (it->second.node->flags & kNodeDirectory) != 0;
        const EngineString name = GetLastPathNameComponent(candidate);
        if (IsFilteredOut(info, name.c_str(), filter))
        {
            if (info.isDirectory)
            {
                dropped = candidate;
                dropped.push_back('/');
            }
            continue;
        }
        listing.push_back(info);
    }
    return true;
}
