#pragma once
// The asset catalog handler: the device's named data assets (Platform/AssetCatalog) read as files
// under a path prefix. The engine mounts one for "res:" when the file system is made, so that
// "res:" followed by a name opens the asset of that name:
//
//   FileAccessor file;
//   file.OpenPath("res:/Levels/intro", kReadMode, 0);   // the asset "Levels/intro"
//
// The name of a path is what follows the prefix, after any '/' characters. The handler is
// read-only and has no folders: writing, creating, deleting and listing answer false. An open
// entry holds the whole asset (shared, reference counted) until it is closed.
//
// The assets are the files of the data folder's "AssetCatalog" folder, looked up at each open (so
// that the data folder may be set after the mount), or of a folder given at construction.
//
// Thread rules: no state besides the prefix and the per-entry records; any thread, one entry per
// thread at a time.
#include "Runtime/Files/FileSystemHandler.h"

class NamedData;
class NamedDataStore;

// The prefix of the handler the engine mounts.
constexpr const char* kAssetCatalogPrefix = "res:";

// What entry.file holds while an asset is open (label kMemFile).
struct AssetCatalogFileRecord
{
    NamedData* asset = nullptr; // one reference
    uint64_t length = 0;
    uint64_t position = 0;
};

class AssetCatalogFileSystemHandler : public FileSystemHandler
{
public:
    // Assets of the data folder's catalog.
    explicit AssetCatalogFileSystemHandler(const char* prefix);
    // Assets of the given catalog folder.
    AssetCatalogFileSystemHandler(const char* prefix, const EngineString& catalogFolder);

    // Read mode only; false when the asset does not exist or the entry is open already.
    bool Open(FileEntryData& entry, FileOpenMode mode, uint32_t flags) override;
    // Up to size bytes; at or beyond the end 0 bytes and true. False when not open.
    bool ReadAt(FileEntryData& entry, uint64_t position, uint64_t size, void* buffer,
                uint64_t* bytesRead) override;
    bool Read(FileEntryData& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(FileEntryData& entry, uint64_t position, uint64_t size, const void* data,
                 uint64_t* bytesWritten) override;
    bool Write(FileEntryData& entry, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    // False when not open.
    bool Close(FileEntryData& entry) override;
    // kSeekBegin: to offset; kSeekEnd: length minus offset; kSeekCurrent: position plus offset; any
    // other origin: to the start. A target outside [0, length] fails and leaves the position.
    bool Seek(FileEntryData& entry, int64_t offset, FileSeekOrigin origin) override;
    uint64_t Position(FileEntryData& entry) override;
    bool SetLength(FileEntryData& entry, uint64_t size) override;
    // The open asset's length, else the named asset's; 0 when there is none.
    uint64_t Size(FileEntryData& entry) override;

    // The path begins with the prefix.
    bool HandlesPath(const char* path) const override;
    EngineString ToAbsolutePath(const char* path) const override;
    bool IsAbsolutePath(const char* path) const override;
    const char* GetName() const override { return "AssetCatalog"; }

    bool IsDirectory(FileEntryData& entry) override { return false; }
    bool CreateDirectory(FileEntryData& entry) override { return false; }
    bool Delete(FileEntryData& entry, bool recursive) override { return false; }
    bool Enumerate(FileEntryData& folder, dynamic_array<FileEntryInfo>& listing, bool recursive,
                   uint32_t extra, uint32_t filter) override
    {
        return false;
    }
    // Nothing is locked: true.
    bool Lock(FileEntryData& entry, FileLockType type) override { return true; }
    bool Exists(FileEntryData& entry) override;

    // The asset name of a path: the text after the characters it shares with the prefix from its
    // start, after any '/' characters.
    const char* GetAssetName(const char* path) const;

private:
    // The store of the catalog folder in use.
    NamedDataStore MakeStore() const;

    EngineString m_Prefix{kMemFile};
    EngineString m_CatalogFolder{kMemFile}; // empty: the data folder's
};

// Makes the engine's "res:" handler (label kMemPermanent) and mounts it in the global file system;
// UnmountAssetCatalog takes it out and destroys it.
void MountAssetCatalog();
void UnmountAssetCatalog();
