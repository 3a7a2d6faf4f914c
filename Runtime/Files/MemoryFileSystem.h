#pragma once
// MemoryFileSystem: files and folders held in memory under a path prefix ("mem:" for the
// instance the global file system owns), reached through the same entries and accessors as disk
// files. A downloaded asset bundle can be written here and read back like a file.
//
//   MemoryFileSystem memory("mem:");
//   FileSystem::Mount(&memory);                 // paths containing "mem:" now come here
//   FileAccessor file;  file.OpenPath("mem:/bundles/a", kWriteMode, 0);
//
// A path names the node of its key: the text after the first occurrence of the prefix, without
// leading '/' characters and one trailing '/', in ASCII lower case, so names are
// case-insensitive. The root folder (empty key) always exists; parent folders are neither needed
// nor made. The bytes live in shared MemoryFileData: CopyFile shares them until either side is
// opened for writing (copy on write), and an open file keeps its bytes after the node is deleted.
//
// One writer at a time: a write-open is refused while the file is open for writing, and a read-
// open is refused then too; readers opened before a writer see its bytes. Seek with kSeekEnd
// moves offset bytes back from the end (MemoryFile.h). Failures answer false; only a failing
// Open records a lastError (kFileErrorOther). Nothing is logged.
//
// Thread rules: any thread; every table and node access holds the handler's mutex, which is not
// held while an open file reads or writes (the data has its own lock).
#include <map>
#include "Runtime/Files/IFile.h"
#include "Runtime/Threads/Mutex.h"

class MemoryFile;
class MemoryFileData;

class MemoryFileSystem : public IFileIOHandler<FileSystemHandler>
{
public:
    // prefix without one trailing '/'.
    explicit MemoryFileSystem(const char* prefix);
    ~MemoryFileSystem() override;

    bool Open(FileEntryData& entry, FileOpenMode mode, uint32_t flags) override;
    // Always true.
    bool Close(FileEntryData& entry) override;
    // Of the open file, else of the node (0 for a folder or no node).
    uint64_t Size(FileEntryData& entry) override;

    // The path contains the prefix anywhere.
    bool HandlesPath(const char* path) const override;
    // An absolute path as it is, any other joined to the prefix.
    EngineString ToAbsolutePath(const char* path) const override;
    // The path begins with the prefix.
    bool IsAbsolutePath(const char* path) const override;
    const char* GetName() const override { return "Memory"; }
    // The path without its last component; the answer is whether a node exists for it.
    bool GetParentPath(const char* path, EngineString& parent) const override;
    // After the last '/', else after the last '\\', else the whole path.
    const char* GetFileName(const char* path) const override;

    bool IsDirectory(FileEntryData& entry) override;
    bool IsFlag4Set(FileEntryData& entry) override;
    bool IsSymbolicLink(FileEntryData& entry) override { return false; }
    // Memory nodes keep no time: zero.
    DateTime GetModificationTime(FileEntryData& entry) override;
    // A file open for writing.
    bool IsLocked(FileEntryData& entry) override;
    bool ReservedEntryQuery(FileEntryData& entry, int32_t value) override { return false; }
    // All bits are stored; false without a node.
    bool SetFlags(FileEntryData& entry, uint32_t mask, uint32_t value) override;
    // False when a node exists.
    bool CreateFile(FileEntryData& entry) override;
    bool CreateDirectory(FileEntryData& entry) override;
    // Not the root. A folder with members needs recursive; a sibling whose name extends the
    // folder's name is no member.
    bool Delete(FileEntryData& entry, bool recursive) override;
    bool GetRealPath(FileEntryData& entry, FileEntryData& result) override { return false; }
    // Memory files take no advisory locks: false.
    bool Lock(FileEntryData& entry, FileLockType type) override;
    // Shares the bytes (copy on write). False when the source is missing, a folder or open for
    // writing, or the target is a folder or open for writing.
    bool CopyFile(FileEntryData& from, FileEntryData& to) override;
    // Renames a file or a folder with everything below it. False when the target is an existing
    // folder, a file open for writing, the source itself or lies inside the source, or when any
    // moved file is open for writing (nothing moves then).
    bool Move(FileEntryData& from, FileEntryData& to) override;
    bool CheckExists(FileEntryData& entry, int32_t option) override;
    // Records in key order; recursive: each folder's members right after it. Record paths begin
    // with the prefix and '/' when the listed path does.
    bool Enumerate(FileEntryData& folder, dynamic_array<FileEntryInfo>& listing, bool recursive,
                   uint32_t extra, uint32_t filter) override;
    // Memory nodes keep no time: false.
    bool Touch(FileEntryData& entry) override;
    bool Exists(FileEntryData& entry) override;

    const EngineString& GetPrefix() const { return m_Prefix; }

private:
    struct Node;
    using NodeTable = std::map<EngineString, Node*>;

    EngineString KeyOf(const char* path) const;
    // The path text after the prefix, without leading '/' and one trailing '/'.
    EngineString NameOf(const char* path) const;
    Node* Find(const EngineString& key) const;
    Node* MakeNode(const EngineString& key, const EngineString& name, bool isFile);
    void DestroyNode(NodeTable::iterator at);
    // Appends the members of the folder key (see Enumerate).
    void ListMembers(const EngineString& key, bool absolute, bool recursive, uint32_t filter,
                     dynamic_array<FileEntryInfo>& listing) const;
    static MemoryFile* OpenFileOf(FileEntryData& entry);

    EngineString m_Prefix{kMemFile};
    NodeTable m_Nodes;
    mutable Mutex m_Mutex;
};
