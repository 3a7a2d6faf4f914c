#pragma once
// AssetBundleFileSystem: the handler of the "archive:/" name space, where the files inside loaded
// asset bundles live. It is mounted in the global file system while at least one bundle archive is
// in it, and hands every entry below "archive:/" to an ArchiveFileSystem (ArchiveFileSystem.h) over
// the bundles' archive readers, which then performs the I/O:
//
//   reader->SetMountPrefix("CAB-0123/");                  // chosen by the bundle loader
//   GetAssetBundleFileSystem().MountArchive(reader);
//   FileAccessor file;  file.OpenPath("archive:/CAB-0123/level0", kReadMode, 0);
//   GetAssetBundleFileSystem().UnmountArchive(reader);    // the last one unmounts the handler
//
// Entries never stay attached to this handler: its own I/O answers false or 0, and its path
// questions (existence, folders, listing) answer false.
//
// Thread rules: any thread. Mounting and unmounting are serialised by the handler's lock; the global
// file system's and the archive file system's locks guard their own collections.
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Threads/Mutex.h"

class ArchiveFileSystem;
class ArchiveStorageReader;

constexpr const char* kAssetBundleMountPoint = "archive:/";

class AssetBundleFileSystem : public FileSystemHandler
{
public:
    AssetBundleFileSystem();
    // Unmounts the handler when it is mounted; destroys the archive file system.
    ~AssetBundleFileSystem() override;

    // Adds the reader's nodes below "archive:/" + its mount prefix (set by the caller beforehand);
    // mounts the handler in the global file system first when it is not. The caller keeps the reader
    // alive until UnmountArchive.
    void MountArchive(ArchiveStorageReader* reader);
    // Removes the reader's nodes; once no archive is left the handler is unmounted.
    void UnmountArchive(ArchiveStorageReader* reader);
    bool IsRegistered() const;
    // Null before the first MountArchive.
    ArchiveFileSystem* GetArchiveFileSystem() const { return m_Archives; }

    bool Open(FileEntryData&, FileOpenMode, uint32_t) override { return false; }
    bool ReadAt(FileEntryData&, uint64_t, uint64_t, void*, uint64_t* bytesRead) override;
    bool Read(FileEntryData&, uint64_t, void*, uint64_t* bytesRead) override;
    bool WriteAt(FileEntryData&, uint64_t, uint64_t, const void*, uint64_t* bytesWritten) override;
    bool Write(FileEntryData&, uint64_t, const void*, uint64_t* bytesWritten) override;
    bool Close(FileEntryData&) override { return false; }
    bool Seek(FileEntryData&, int64_t, FileSeekOrigin) override { return false; }
    uint64_t Position(FileEntryData&) override { return 0; }
    bool SetLength(FileEntryData&, uint64_t) override { return false; }
    uint64_t Size(FileEntryData&) override { return 0; }

    // The path begins with "archive:/".
    bool HandlesPath(const char* path) const override;
    // The path unchanged when absolute, else "archive:/" and the path joined with one '/'.
    EngineString ToAbsolutePath(const char* path) const override;
    bool IsAbsolutePath(const char* path) const override;
    // Attaches the entry to the archive file system, or to the local disk before there is one.
    void AttachEntry(FileEntryData& entry) override;
    const char* GetName() const override { return "ArchiveRedirect"; }

    bool IsDirectory(FileEntryData&) override { return false; }
    bool CreateDirectory(FileEntryData&) override { return false; }
    bool Delete(FileEntryData&, bool) override { return false; }
    bool Enumerate(FileEntryData&, dynamic_array<FileEntryInfo>&, bool, uint32_t, uint32_t) override
    {
        return false;
    }
    bool Exists(FileEntryData&) override { return false; }
    bool CheckExists(FileEntryData& entry, int32_t) override { return NotSupported(entry); }

private:
    void UnregisterIfUnused();

    mutable Mutex m_Lock;                    // guards m_Registered and the making of m_Archives
    ArchiveFileSystem* m_Archives = nullptr; // kMemFile
    bool m_Registered = false;
};

// The process-wide instance, made on first use (kMemFile).
AssetBundleFileSystem& GetAssetBundleFileSystem();
// Destroys the instance (the archives module's stop); nothing when there is none.
void DestroyAssetBundleFileSystem();
