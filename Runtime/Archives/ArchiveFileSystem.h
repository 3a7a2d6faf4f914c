#pragma once
// ArchiveFileSystem: a file-system handler that serves the nodes of one or more archives as
// read-only files below a mount point. The player data archive is served by one (PlayerDataArchive.h
// puts it in front of the local disk), the archives of loaded asset bundles by another.
//
//   ArchiveFileSystem archives("/game/Data");
//   archives.MountArchive("/game/Data/data.vexel3d", nullptr);
//   FileAccessor file;  file.Open(entry for "/game/Data/level0" attached to archives, kReadMode, 0);
//
// A path names the node whose key is the path without the mount point and one leading '/'; a node's
// key is its archive's mount prefix followed directly by the node's path. When two archives hold the
// same key the one added later is served. Only reading is possible: every change answers false,
// Move with kFileErrorNotSupported. An archive's file is open only while one of its nodes is.
//
// Thread rules: any thread. The handler's lock guards mounting, removal and node lookups; reads of
// an open node run under the archive reader's own locks.
#include <map>
#include "Runtime/Files/IFile.h"
#include "Runtime/Threads/Mutex.h"

class ArchiveStorageReader;
struct ArchiveNode;

class ArchiveFileSystem : public IFileIOHandler<FileSystemHandler>
{
public:
    // One trailing '/' of the mount point is dropped.
    explicit ArchiveFileSystem(const char* mountPoint);
    // Releases the readers MountArchive made.
    ~ArchiveFileSystem() override;

    // Opens the archive at the path (archive start 0), sets the reader's mount prefix (null: none)
    // and adds its nodes; the archive's file is closed again until a node is opened. False when the
    // archive cannot be read or the path is mounted already. Such readers live until the handler is
    // destroyed.
    bool MountArchive(const char* archivePath, const char* mountPrefix);
    // Adds the nodes of a reader the caller owns (and must remove before releasing it). True.
    bool AddArchive(ArchiveStorageReader* reader);
    // Erases the keys of the reader's nodes (whichever archive they now point to) and removes it,
    // keeping the order of the others. True.
    bool RemoveArchive(ArchiveStorageReader* reader);
    bool HasArchives() const;
    const EngineString& GetMountPoint() const { return m_MountPoint; }

    // Mode kReadMode only; false for a missing node (no lastError).
    bool Open(FileEntryData& entry, FileOpenMode mode, uint32_t flags) override;
    // With an open node: closes it, clears entry.file and entry.lastError, true; otherwise false.
    bool Close(FileEntryData& entry) override;
    bool SetLength(FileEntryData&, uint64_t) override { return false; }
    // Of the open node, else of the node the path names; 0 when none.
    uint64_t Size(FileEntryData& entry) override;

    // The mount point occurs anywhere in the path.
    bool HandlesPath(const char* path) const override;
    // The mount point and the path joined with one '/'.
    EngineString ToAbsolutePath(const char* path) const override;
    // The path begins with the mount point.
    bool IsAbsolutePath(const char* path) const override;
    const char* GetName() const override { return "Archive"; }
    // The path without its last component; answers whether that parent is a node.
    bool GetParentPath(const char* path, EngineString& parent) const override;
    // The part after the last separator, as every handler answers: in front of the disk (the player
    // data archive's chain asks it first) the whole path would be no file name.
    const char* GetFileName(const char* path) const override;

    // A node with flag kNodeDirectory.
    bool IsDirectory(FileEntryData& entry) override;
    bool IsFlag4Set(FileEntryData&) override { return false; }
    bool IsSymbolicLink(FileEntryData&) override { return false; }
    DateTime GetModificationTime(FileEntryData&) override { return DateTime(); }
    bool IsLocked(FileEntryData&) override { return false; }
    bool ReservedEntryQuery(FileEntryData&, int32_t) override { return false; }
    bool SetFlags(FileEntryData&, uint32_t, uint32_t) override { return false; }
    bool CreateFile(FileEntryData&) override { return false; }
    bool CreateDirectory(FileEntryData&) override { return false; }
    bool Delete(FileEntryData&, bool) override { return false; }
    bool DeleteRecursively(FileEntryData&) override { return false; }
    bool GetRealPath(FileEntryData&, FileEntryData&) override { return false; }
    bool Lock(FileEntryData&, FileLockType) override { return false; }
    bool CopyFile(FileEntryData&, FileEntryData&) override { return false; }
    bool Move(FileEntryData& from, FileEntryData& to) override { return NotSupported(from); }
    bool CheckExists(FileEntryData&, int32_t) override { return false; }
    // The folder's members in key order (all below it when recursive). Record paths are the mount
    // point, '/' and the key when the listed path begins with the mount point, else the key.
    bool Enumerate(FileEntryData& folder, dynamic_array<FileEntryInfo>& listing, bool recursive,
                   uint32_t extra, uint32_t filter) override;
    bool Touch(FileEntryData&) override { return false; }
    bool Exists(FileEntryData& entry) override;

private:
    struct NodeRef
    {
        ArchiveStorageReader* reader;
        const ArchiveNode* node;
    };
    using NodeMap = std::map<EngineString, NodeRef>;

    EngineString KeyOf(const char* path) const;
    // Under m_Lock.
    const NodeRef* FindNode(const char* path) const;
    void AddNodes(ArchiveStorageReader* reader);

    EngineString m_MountPoint{kMemFile};
    dynamic_array<ArchiveStorageReader*> m_Archives{kMemDynamicArray};
    std::map<EngineString, ArchiveStorageReader*> m_ArchivesByPath;
    NodeMap m_Nodes;
    mutable Mutex m_Lock;
};
