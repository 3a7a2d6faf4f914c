#include "Runtime/Files/FileSystemHandler.h"
#include <cstring>
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Utilities/StringCompare.h"

bool IsFilteredOut(const FileEntryInfo& info, const char* name, uint32_t filter)
{
    if (filter == 0)
        return false;
    if (info.isHidden)
    {
        if (!info.isDirectory && (filter & kSkipHiddenFiles) != 0)
            return true;
        if (info.isDirectory && (filter & kSkipHiddenDirectories) != 0)
            return true;
    }
    else
    {
        if (!info.isDirectory && (filter & kSkipFiles) != 0)
            return true;
        if (info.isDirectory && (filter & kSkipDirectories) != 0)
            return true;
    }
    const size_t length = std::strlen(name);
    if ((filter & kSkipVersionControl) != 0 &&
        (name[0] == '.' || StrICmp(name, "cvs") == 0 || (length > 0 && name[length - 1] == '~')))
        return true;
    if ((filter & kSkipTemporaryFiles) != 0 && !info.isDirectory &&
        EndsWithCaseInsensitive(name, length, ".tmp", 4))
        return true;
    return false;
}

void FileSystemHandler::AttachEntry(FileEntryData& entry)
{
    entry.fileSystem = this;
    entry.ioHandler = this;
}

bool FileSystemHandler::GetParentPath(const char*, EngineString&) const
{
    return false;
}

const char* FileSystemHandler::GetFileName(const char*) const
{
    return nullptr;
}

bool FileSystemHandler::IsFlag4Set(FileEntryData& entry)
{
    return NotSupported(entry);
}

bool FileSystemHandler::IsSymbolicLink(FileEntryData& entry)
{
    return NotSupported(entry);
}

DateTime FileSystemHandler::GetModificationTime(FileEntryData& entry)
{
    NotSupported(entry);
    return DateTime();
}

bool FileSystemHandler::IsLocked(FileEntryData& entry)
{
    return NotSupported(entry);
}

bool FileSystemHandler::ReservedEntryQuery(FileEntryData&, int32_t)
{
    return false;
}

bool FileSystemHandler::SetFlags(FileEntryData&, uint32_t, uint32_t)
{
    return false;
}

bool FileSystemHandler::CreateFile(FileEntryData&)
{
    return false;
}

bool FileSystemHandler::CreateDirectory(FileEntryData& entry)
{
    return NotSupported(entry);
}

bool FileSystemHandler::Delete(FileEntryData& entry, bool)
{
    return NotSupported(entry);
}

bool FileSystemHandler::DeleteRecursively(FileEntryData& entry)
{
    // The answer of the delete: a failure is not reported as success.
    return Delete(entry, true);
}

bool FileSystemHandler::GetRealPath(FileEntryData& entry, FileEntryData&)
{
    return NotSupported(entry);
}

bool FileSystemHandler::Lock(FileEntryData& entry, FileLockType)
{
    return NotSupported(entry);
}

bool FileSystemHandler::CopyFile(FileEntryData& from, FileEntryData&)
{
    return NotSupported(from);
}

bool FileSystemHandler::Move(FileEntryData& from, FileEntryData&)
{
    return NotSupported(from);
}

bool FileSystemHandler::Sync(FileEntryData&)
{
    return true;
}

bool FileSystemHandler::Exchange(FileEntryData& a, FileEntryData&)
{
    return NotSupported(a);
}

Hash128 FileSystemHandler::GetUniqueId(FileEntryData&)
{
    return Hash128();
}

bool FileSystemHandler::CheckExists(FileEntryData& entry, int32_t)
{
    return NotSupported(entry);
}

bool FileSystemHandler::Enumerate(FileEntryData& folder, dynamic_array<FileEntryInfo>&, bool, uint32_t,
                                  uint32_t)
{
    return NotSupported(folder);
}

bool FileSystemHandler::Touch(FileEntryData& entry)
{
    return NotSupported(entry);
}

bool FileSystemHandler::ReplaceFileContents(FileEntryData& entry, const void* bytes, uint64_t count)
{
    FileAccessor accessor;
    if (!accessor.Open(entry, kWriteMode, 0))
    {
        entry.lastError = accessor.GetEntry().lastError;
        return false;
    }
    uint64_t written = 0;
    const bool wrote = count == 0 || (accessor.Write(count, bytes, &written) && written == count);
    const bool closed = accessor.Close();
    return wrote && closed;
}
