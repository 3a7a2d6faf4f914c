#include "Runtime/Files/FileCopyMove.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"

namespace
{
// The backup's file flags: kept out of device backups.
constexpr uint32_t kBackupFlagsMask = 0xB;
constexpr uint32_t kBackupFlagsValue = 0x3;

bool SameHandler(const FileEntryData& a, const FileEntryData& b)
{
    return a.fileSystem != nullptr && a.fileSystem == b.fileSystem && a.ioHandler == b.ioHandler;
}

// The side name of the entry's path. The global file system picks its handler; without one the
// side name stays in the entry's own handler.
bool MakeSideEntry(const FileEntryData& entry, const char* extension, FileEntryData& side)
{
    const EngineString path = AppendPathNameExtension(EngineString(entry.GetPath()), EngineString(extension));
    if (!side.SetPath(path.c_str()))
        return false;
    if (side.fileSystem == nullptr && entry.fileSystem != nullptr)
        entry.fileSystem->AttachEntry(side);
    return true;
}

// An entry for the path in the given handler (the members of a folder live in the folder's).
bool MakeEntryIn(FileSystemHandler& handler, const char* path, FileEntryData& entry)
{
    if (!entry.AssignPath(path))
        return false;
    handler.AttachEntry(entry);
    return true;
}

bool DeleteIn(FileEntryData& entry, bool recursive)
{
    return entry.fileSystem != nullptr && entry.fileSystem->Delete(entry, recursive);
}

void LogCleanupFailed(const FileEntryData& from, const FileEntryData& to)
{
    FormatBuffer text("Unable to cleanup copied data after failed file move operation from '%s' to '%s'.",
                      from.GetPath(), to.GetPath());
    LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeError);
}

void LogRollbackFailed(const FileEntryData& from, const FileEntryData& to, const char* backup)
{
    FormatBuffer text("Error while rolling data back after failed file move operation from '%s' to '%s'. "
                      "Backup is located at '%s'",
                      from.GetPath(), to.GetPath(), backup);
    LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeErrorAndScript);
}

void LogBackupNotDeleted(const FileEntryData& from, const FileEntryData& to)
{
    FormatBuffer text("Unable to delete backup after file move operation from '%s' to '%s'.", from.GetPath(),
                      to.GetPath());
    LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeError);
}

// Deletes what a failed copy left at the destination. A destination the copy never made needs
// nothing; one that existed before the copy (and was not to be replaced) is not the copy's to
// delete.
void CleanUpFailedCopy(FileEntryData& from, FileEntryData& to, bool recursive, bool existedBefore)
{
    if (existedBefore || (to.fileSystem != nullptr && !to.fileSystem->Exists(to)))
        return;
    if (!DeleteIn(to, recursive))
        LogCleanupFailed(from, to);
}

bool ExistsIn(FileEntryData& entry)
{
    return entry.fileSystem != nullptr && entry.fileSystem->Exists(entry);
}

// What an interrupted move to `to` left beside it: its partial copy goes; a backup goes when the
// destination is there, and returns to the destination's name when it is not (the move stopped
// between setting the old file aside and putting the new one in place).
void RemoveMoveLeftovers(FileEntryData& to, FileEntryData& partial, FileEntryData* backup)
{
    if (ExistsIn(partial))
        partial.fileSystem->Delete(partial, true);
    if (backup == nullptr || !ExistsIn(*backup))
        return;
    if (ExistsIn(to))
        backup->fileSystem->Delete(*backup, true);
    else
        backup->fileSystem->Move(*backup, to);
}

// Deletes a source folder whose copy is at `to`: renamed to its staging name first, so that a
// delete that stops half-way leaves no half folder under the source's name. When the delete fails,
// the source's members that are gone come back from the copy, and the copy goes.
bool DeleteMovedFolder(FileEntryData& from, FileEntryData& to, bool keptDestination)
{
    FileEntryData staging;
    bool renamed = false;
    if (MakeSideEntry(from, kMoveStagingExtension, staging) && SameHandler(from, staging))
    {
        renamed = from.fileSystem->Move(from, staging);
        if (!renamed && from.lastError != kFileErrorCrossDevice && from.lastError != kFileErrorNotSupported)
        {
            CleanUpFailedCopy(from, to, true, keptDestination);
            return false;
        }
    }
    else
        from.lastError = kFileErrorCrossDevice;
    FileEntryData& doomed = renamed ? staging : from;
    if (doomed.fileSystem->Delete(doomed, true))
        return true;
    from.lastError = doomed.lastError;
    if (CopyFileOrDirectory(to, from, kCopyKeepExisting))
        CleanUpFailedCopy(from, to, true, keptDestination);
    else
        LogRollbackFailed(from, to, to.GetPath());
    return false;
}

// The copy goes straight into the destination: a folder merged into an existing one.
bool MoveByCopyInPlace(FileEntryData& from, FileEntryData& to, uint32_t flags)
{
    const bool keptDestination = (flags & kCopyReplace) == 0 && ExistsIn(to);
    if (!CopyFileOrDirectory(from, to, flags))
    {
        CleanUpFailedCopy(from, to, true, keptDestination);
        return false;
    }
    return DeleteMovedFolder(from, to, keptDestination);
}

// Moves a file or folder by copying it under its partial name beside the destination and
// renaming that to the destination once complete; the source is deleted last. With a backup, an
// existing destination trades places with the complete copy in one exchange (or, where the handler
// cannot exchange, is renamed aside just before the copy is renamed in), so that a crash at any
// moment leaves the whole old or the whole new entry at the destination's path. A folder moved
// onto an existing folder without a backup is merged into it in place.
bool MoveByCopyThroughPartial(FileEntryData& from, FileEntryData& to, uint32_t flags, bool withBackup)
{
    FileEntryData partial, backup;
    if (!MakeSideEntry(to, kMovePartialExtension, partial) || !SameHandler(to, partial))
    {
        to.lastError = kFileErrorCrossDevice;
        return false;
    }
    const bool backupNamed = MakeSideEntry(to, kMoveBackupExtension, backup) && SameHandler(to, backup);
    RemoveMoveLeftovers(to, partial, backupNamed ? &backup : nullptr);

    const bool folder = from.fileSystem->IsDirectory(from);
    const bool exists = ExistsIn(to);
    const bool replacing = withBackup && exists;
    if (replacing && !backupNamed)
    {
        to.lastError = kFileErrorCrossDevice;
        return false;
    }
    if (folder && exists && !replacing)
        return MoveByCopyInPlace(from, to, flags);
    if (!folder && !replacing && (flags & kCopyKeepExisting) != 0 && exists)
    {
        // The existing destination counts as the copy.
        return from.fileSystem->Delete(from, false);
    }
    if (!folder && (flags & kCopyReplace) != 0 && to.fileSystem->IsDirectory(to))
        to.fileSystem->Delete(to, true);

    // The copy is durable before its name changes: a power loss after the rename must find the
    // whole copy under the destination's name, not a name over data never written.
    if (!CopyFileOrDirectory(from, partial, 0) || !partial.fileSystem->Sync(partial))
    {
        if (partial.lastError != kFileErrorNone)
            to.lastError = partial.lastError;
        if (ExistsIn(partial) && !partial.fileSystem->Delete(partial, true))
            LogCleanupFailed(from, to);
        return false;
    }

    // Put the copy in place. With a backup, the old entry ends under the backup name.
    if (replacing)
    {
        if (to.fileSystem->Exchange(partial, to))
        {
            // The old entry now has the partial name; the backup name is only its tidier place.
            if (!to.fileSystem->Move(partial, backup))
                backup.AssignPath(partial.GetPath());
        }
        else if (partial.lastError == kFileErrorNotSupported || partial.lastError == kFileErrorCrossDevice)
        {
            if (!to.fileSystem->Move(to, backup))
            {
                partial.fileSystem->Delete(partial, true);
                return false;
            }
            if (!to.fileSystem->Move(partial, to))
            {
                to.lastError = partial.lastError;
                if (!backup.fileSystem->Move(backup, to))
                    LogRollbackFailed(from, to, backup.GetPath());
                partial.fileSystem->Delete(partial, true);
                return false;
            }
        }
        else
        {
            to.lastError = partial.lastError;
            partial.fileSystem->Delete(partial, true);
            return false;
        }
        backup.fileSystem->SetFlags(backup, kBackupFlagsMask, kBackupFlagsValue);
    }
    else if (!to.fileSystem->Move(partial, to))
    {
        to.lastError = partial.lastError;
        if (!partial.fileSystem->Delete(partial, true))
            LogCleanupFailed(from, to);
        return false;
    }

    const bool sourceDeleted =
        folder ? DeleteMovedFolder(from, to, false) : from.fileSystem->Delete(from, false);
    if (sourceDeleted)
    {
        if (replacing && !backup.fileSystem->Delete(backup, true))
            LogBackupNotDeleted(from, to);
        return true;
    }
    // The source stays. A file's destination gets its old file back (a rename over the copy) or,
    // with no old file kept, loses the copy; a folder's copy is gone already and its old folder
    // comes back.
    if (replacing)
    {
        if (!backup.fileSystem->Move(backup, to))
            LogRollbackFailed(from, to, backup.GetPath());
    }
    else if (!folder && !to.fileSystem->Delete(to, false))
        LogCleanupFailed(from, to);
    return false;
}

bool CopyDirectory(FileEntryData& from, FileEntryData& to)
{
    dynamic_array<FileEntryInfo> listing(kMemDynamicArray);
    if (!from.fileSystem->Enumerate(from, listing, false, 0, 0))
        return false;
    to.fileSystem->CreateDirectory(to);
    for (const FileEntryInfo& member : listing)
    {
        const EngineString target =
            AppendPathName(EngineString(to.GetPath()), EngineString(FindFileNameInPath(member.path.c_str())));
        FileEntryData memberFrom, memberTo;
        if (!MakeEntryIn(*from.fileSystem, member.path.c_str(), memberFrom) ||
            !MakeEntryIn(*to.fileSystem, target.c_str(), memberTo))
            return false;
        if (!CopyFileOrDirectory(memberFrom, memberTo, kCopyReplace))
        {
            if (memberFrom.lastError != kFileErrorNone)
                from.lastError = memberFrom.lastError;
            if (memberTo.lastError != kFileErrorNone)
                to.lastError = memberTo.lastError;
            return false;
        }
    }
    return true;
}

bool StreamCopyEntries(FileEntryData& from, FileEntryData& to)
{
    FileAccessor source;
    if (!source.Open(from, kReadMode, 0))
    {
        from.lastError = source.GetEntry().lastError;
        return false;
    }
    FileAccessor target;
    if (!target.Open(to, kWriteMode, 0))
    {
        to.lastError = target.GetEntry().lastError;
        return false;
    }
    if (StreamCopy(source, target))
        return true;
    from.lastError = source.GetEntry().lastError;
    to.lastError = target.GetEntry().lastError;
    return false;
}
} // namespace

bool StreamCopy(FileAccessor& source, FileAccessor& target)
{
    const uint64_t size = source.Size();
    if (size == 0)
        return target.Close();
    const uint64_t blockSize = std::min(size, kStreamCopyBlockSize);
    uint8_t* block = static_cast<uint8_t*>(SK_MALLOC(kMemTempAlloc, size_t(blockSize)));
    bool ok = true;
    for (uint64_t copied = 0; ok && copied < size;)
    {
        uint64_t read = 0, written = 0;
        // A source that ends early fails the copy rather than leaving a shorter file.
        ok = source.Read(std::min(blockSize, size - copied), block, &read) && read != 0 &&
             target.Write(read, block, &written) && written == read;
        copied += read;
    }
    SK_FREE(kMemTempAlloc, block);
    return target.Close() && ok;
}

bool CopyFileOrDirectory(FileEntryData& from, FileEntryData& to, uint32_t flags)
{
    if (from.fileSystem == nullptr || to.fileSystem == nullptr)
        return false;
    if ((flags & kCopyReplace) != 0)
        to.fileSystem->Delete(to, true);
    if (from.fileSystem->IsDirectory(from))
        return CopyDirectory(from, to);
    if ((flags & kCopyKeepExisting) != 0 && to.fileSystem->Exists(to))
        return true;
    if (SameHandler(from, to))
        return from.fileSystem->CopyFile(from, to);
    return StreamCopyEntries(from, to);
}

bool ClearMoveLeftovers(FileEntryData& folder)
{
    if (folder.fileSystem == nullptr)
        return false;
    FileSystemHandler& handler = *folder.fileSystem;
    dynamic_array<FileEntryInfo> listing(kMemDynamicArray);
    if (!handler.Enumerate(folder, listing, false, 0, 0))
        return false;
    EngineString partial("."), backup(".");
    partial += kMovePartialExtension;
    backup += kMoveBackupExtension;
    auto endsWith = [](const EngineString& path, const EngineString& tail)
    {
        return path.size() > tail.size() &&
               std::memcmp(path.c_str() + path.size() - tail.size(), tail.c_str(), tail.size()) == 0;
    };
    auto listed = [&](const EngineString& path)
    {
        for (const FileEntryInfo& member : listing)
            if (member.path == path)
                return true;
        return false;
    };

    bool ok = true;
    // Backups first: whether their move was cut off shows in the partial entry beside them.
    for (const FileEntryInfo& member : listing)
    {
        if (!endsWith(member.path, backup))
            continue;
        const EngineString destination(member.path.c_str(), member.path.size() - backup.size());
        EngineString destinationPartial(destination);
        destinationPartial += partial;
        if (!listed(destinationPartial))
            continue;
        FileEntryData entry, target;
        if (!MakeEntryIn(handler, member.path.c_str(), entry) ||
            !MakeEntryIn(handler, destination.c_str(), target))
        {
            ok = false;
            continue;
        }
        ok &= handler.Exists(target) ? handler.Delete(entry, true) : handler.Move(entry, target);
    }
    for (const FileEntryInfo& member : listing)
    {
        FileEntryData entry;
        if (!MakeEntryIn(handler, member.path.c_str(), entry))
        {
            ok = false;
            continue;
        }
        if (endsWith(member.path, partial))
            ok &= !handler.Exists(entry) || handler.Delete(entry, true);
        else if (member.isDirectory && !member.isSymbolicLink && handler.Exists(entry))
            ok &= ClearMoveLeftovers(entry);
    }
    return ok;
}

bool MoveByCopy(FileEntryData& from, FileEntryData& to, uint32_t flags)
{
    if (from.fileSystem == nullptr || to.fileSystem == nullptr)
        return false;
    return MoveByCopyThroughPartial(from, to, flags, false);
}

bool MoveFileOrDirectory(FileEntryData& from, FileEntryData& to, uint32_t flags)
{
    if (from.fileSystem == nullptr || to.fileSystem == nullptr)
        return false;
    if (SameHandler(from, to))
    {
        if (from.fileSystem->Move(from, to))
            return true;
        if (from.lastError != kFileErrorNotSupported && from.lastError != kFileErrorCrossDevice)
            return false;
    }
    else
        from.lastError = kFileErrorCrossDevice;
    return MoveByCopyThroughPartial(from, to, flags, (flags & 0x3) == kMoveWithBackup);
}
