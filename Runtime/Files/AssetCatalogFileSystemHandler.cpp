/*
 * Serves reads from named assets that an open entry holds whole, so a file operation is arithmetic
 * on a position and a copy. Open resolves the path to an asset name, loads it through a store
 * built for that call and hangs a record on entry.file; the reads, Seek, Position and Close then
 * work on that record alone. Size falls back to the store for an entry that is not open, and
 * Exists asks it each time. Mount and unmount share one global pointer to the engine's handler.
 */
#include "Runtime/Files/AssetCatalogFileSystemHandler.h"
#include <algorithm>
#include <cstring>
#include "Platform/AssetCatalog/NamedDataStore.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Memory/Memory.h"

namespace
{
// Null while the engine's handler is not mounted; both functions at the end test it, so repeated
// calls do nothing.
AssetCatalogFileSystemHandler* gAssetCatalog = nullptr;

AssetCatalogFileRecord* RecordOf(const FileEntryData& entry)
{
    return static_cast<AssetCatalogFileRecord*>(entry.file);
}
} // namespace

AssetCatalogFileSystemHandler::AssetCatalogFileSystemHandler(const char* prefix) : m_Prefix(prefix) {}

AssetCatalogFileSystemHandler::AssetCatalogFileSystemHandler(const char* prefix,
                                                             const EngineString& catalogFolder)
    : m_Prefix(prefix), m_CatalogFolder(catalogFolder)
{
}

NamedDataStore AssetCatalogFileSystemHandler::MakeStore() const
{
    // The store is built per call: a folder given at construction wins, otherwise the current data
    // folder is read anew.
    if (!m_CatalogFolder.empty())
        return NamedDataStore(m_CatalogFolder);
    FileSystem* fileSystem = GetFileSystem();
    const EngineString dataFolder =
        fileSystem != nullptr ? fileSystem->GetCurrentDirectory() : EngineString();
    // Without a data folder no name is found.
    if (dataFolder.empty())
        return NamedDataStore(EngineString());
    return NamedDataStore(AppendPathName(dataFolder, EngineString(kAssetCatalogFolderName)));
}

// Walks path and prefix in step while they agree, then skips slashes: with prefix "res:",
// "res:/Levels/intro" becomes "Levels/intro". The result points into path and lives no longer than
// it.
const char* AssetCatalogFileSystemHandler::GetAssetName(const char* path) const
{
    const char* prefix = m_Prefix.c_str();
    while (*path != '\0' && *prefix != '\0' && *path == *prefix)
        ++path, ++prefix;
    while (*path == '/')
        ++path;
    return path;
}

bool AssetCatalogFileSystemHandler::Open(FileEntryData& entry, FileOpenMode mode, uint32_t)
{
    // An entry that has a record is refused, since overwriting entry.file would lose that record
    // and its asset reference.
    if (mode != kReadMode || entry.file != nullptr)
        return false;
    const NamedDataStore store = MakeStore();
    if (store.GetFolder().empty())
        return false;
    NamedData* asset = store.Load(GetAssetName(entry.GetPath()));
    if (asset == nullptr)
        return false;
    AssetCatalogFileRecord* record = SK_NEW(AssetCatalogFileRecord, kMemFile)();
    // The record takes over the reference from Load; Close gives it back.
    record->asset = asset;
    record->length = asset->GetLength();
    entry.file = record;
    AttachEntry(entry);
    return true;
}

bool AssetCatalogFileSystemHandler::ReadAt(FileEntryData& entry, uint64_t position, uint64_t size,
                                           void* buffer, uint64_t* bytesRead)
{
    AssetCatalogFileRecord* record = RecordOf(entry);
    if (record == nullptr || record->asset == nullptr)
        return false;
    // Testing position first keeps the unsigned subtraction from wrapping. With length 10, a read
    // of 5 at position 8 copies 2 bytes, and one at position 12 copies none.
    const uint64_t count = position <= record->length ? std::min(size, record->length - position) : 0;
    if (count != 0)
        std::memcpy(buffer, record->asset->GetBytes() + position, size_t(count));
    if (bytesRead != nullptr)
        *bytesRead = count;
    // ReadAt moves the position too, so a following Read continues after these bytes.
    record->position = position + count;
    return true;
}

bool AssetCatalogFileSystemHandler::Read(FileEntryData& entry, uint64_t size, void* buffer,
                                         uint64_t* bytesRead)
{
    AssetCatalogFileRecord* record = RecordOf(entry);
    return record != nullptr && ReadAt(entry, record->position, size, buffer, bytesRead);
}

bool AssetCatalogFileSystemHandler::WriteAt(FileEntryData&, uint64_t, uint64_t, const void*,
                                            uint64_t* bytesWritten)
{
    if (bytesWritten != nullptr)
        *bytesWritten = 0;
    return false;
}

bool AssetCatalogFileSystemHandler::Write(FileEntryData&, uint64_t, const void*, uint64_t* bytesWritten)
{
    if (bytesWritten != nullptr)
        *bytesWritten = 0;
    return false;
}

bool AssetCatalogFileSystemHandler::Close(FileEntryData& entry)
{
    AssetCatalogFileRecord* record = RecordOf(entry);
    if (record == nullptr)
        return false;
    if (record->asset != nullptr)
        record->asset->Release();
    SK_DELETE(record, kMemFile);
    // Clearing the pointer makes a second Close answer false and lets the entry be opened again.
    entry.file = nullptr;
    entry.lastError = kFileErrorNone;
    return true;
}

bool AssetCatalogFileSystemHandler::Seek(FileEntryData& entry, int64_t offset, FileSeekOrigin origin)
{
    AssetCatalogFileRecord* record = RecordOf(entry);
    if (record == nullptr)
        return false;
    uint64_t target;
    switch (origin)
    {
    case kSeekBegin:
        if (offset < 0)
            return false;
        target = uint64_t(offset);
        break;
    case kSeekEnd:
        // The offset counts back from the end: length 100 and offset 10 give 90. An offset larger
        // than the length would wrap the subtraction.
        if (offset < 0 || uint64_t(offset) > record->length)
            return false;
        target = record->length - uint64_t(offset);
        break;
    case kSeekCurrent:
    {
        // Before the start fails; so does a step that wraps around.
        const uint64_t step = offset < 0 ? uint64_t(0) - uint64_t(offset) : uint64_t(offset);
        // Unsigned negation gives the size of even the lowest int64_t. From position 40, offset
        // -50 is a step of 50 and fails, while offset 20 leads to 60.
        if (offset < 0 ? step > record->position : record->position + step < record->position)
            return false;
        target = offset < 0 ? record->position - step : record->position + step;
        break;
    }
    default:
        record->position = 0;
        return true;
    }
    // The length itself is allowed as a target; reads there give 0 bytes.
    if (target > record->length)
        return false;
    record->position = target;
    return true;
}

uint64_t AssetCatalogFileSystemHandler::Position(FileEntryData& entry)
{
    const AssetCatalogFileRecord* record = RecordOf(entry);
    return record != nullptr ? record->position : 0;
}

bool AssetCatalogFileSystemHandler::SetLength(FileEntryData&, uint64_t)
{
    return false;
}

uint64_t AssetCatalogFileSystemHandler::Size(FileEntryData& entry)
{
    if (const AssetCatalogFileRecord* record = RecordOf(entry))
        return record->length;
    const NamedDataStore store = MakeStore();
    return store.GetFolder().empty() ? 0 : store.GetLength(GetAssetName(entry.GetPath()));
}

bool AssetCatalogFileSystemHandler::HandlesPath(const char* path) const
{
    return IsAbsolutePath(path);
}

EngineString AssetCatalogFileSystemHandler::ToAbsolutePath(const char* path) const
{
    return AppendPathName(m_Prefix, EngineString(path));
}

bool AssetCatalogFileSystemHandler::IsAbsolutePath(const char* path) const
{
    // Case counts, and a path shorter than the prefix fails at its terminator.
    return path != nullptr && std::strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0;
}

bool AssetCatalogFileSystemHandler::Exists(FileEntryData& entry)
{
    const NamedDataStore store = MakeStore();
    return !store.GetFolder().empty() && store.Exists(GetAssetName(entry.GetPath()));
}

void MountAssetCatalog()
{
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr || gAssetCatalog != nullptr)
        return;
    gAssetCatalog = SK_NEW(AssetCatalogFileSystemHandler, kMemPermanent)(kAssetCatalogPrefix);
    fileSystem->Mount(gAssetCatalog);
}

void UnmountAssetCatalog()
{
    if (gAssetCatalog == nullptr)
        return;
    // Unmounting comes before deletion so that the file system is not left with a pointer to a
    // destroyed handler.
    if (FileSystem* fileSystem = GetFileSystem())
        fileSystem->Unmount(gAssetCatalog);
    SK_DELETE(gAssetCatalog, kMemPermanent);
    gAssetCatalog = nullptr;
}
