/*
 * Turns a path into a FileEntryData and hands the question or change to the handler attached to
 * it. Most functions build the entry with MakeEntry and go on only when it answers true, so the
 * left-to-right order of the && chains is what keeps a null fileSystem from being used.
 * ReadTextFile and ReadFileRange open a File with the path as given instead. Nothing is kept
 * between calls, so an answer such as that of FileExists can be out of date by the time the caller
 * acts on it.
 */
#include "Runtime/Files/FileUtilities.h"
#include <cstring>
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/LocalFileSystemiPhone.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Guid.h"

namespace
{
// The entry of the resolved path, attached to the handler that serves it. False without a file
// system or for the empty path.
bool MakeEntry(const EngineString& path, FileEntryData& entry)
{
    const EngineString resolved = ResolvePath(path);
    // Also covers the missing file system, for which ResolvePath answers the empty text.
    if (resolved.empty())
        return false;
    entry.SetPath(resolved.c_str());
    return entry.fileSystem != nullptr;
}

// path without folder and the separators after it, when path lies below folder; else path.
EngineString StripFolderPrefix(const EngineString& path, const EngineString& folder)
{
    // The size test comes before memcmp so that the comparison stays inside path, and the test for
    // an empty folder keeps folder.size() - 1 below from wrapping.
    if (folder.empty() || path.size() < folder.size() ||
        std::memcmp(path.c_str(), folder.c_str(), folder.size()) != 0)
        return path;
    // Equal leading bytes are not enough: with folder "/data/a", the path "/data/a/x" gives "x",
    // but "/data/ab/x" has 'b' after the prefix and comes back whole. The equal-size test stands
    // first so that path[folder.size()] is read only when path is longer.
    const bool atSeparator =
        path.size() == folder.size() || folder[folder.size() - 1] == '/' || path[folder.size()] == '/';
    return atSeparator ? SkipPathPrefix(path, folder, true) : path;
}
} // namespace

EngineString ResolvePath(const EngineString& path)
{
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
        return EngineString();
    return fileSystem->ToAbsolutePath(path.c_str());
}

bool IsDirectoryCreated(const EngineString& path)
{
    FileEntryData entry;
    return MakeEntry(path, entry) && entry.fileSystem->IsDirectory(entry);
}

bool FileExists(const EngineString& path)
{
    FileEntryData entry;
    return MakeEntry(path, entry) && entry.fileSystem->Exists(entry) && !entry.fileSystem->IsDirectory(entry);
}

bool EnsureDirectory(const char* path)
{
    FileEntryData entry;
    if (!MakeEntry(EngineString(path), entry))
        return false;
    if (entry.fileSystem->Exists(entry))
        return entry.fileSystem->IsDirectory(entry);
    return entry.fileSystem->CreateDirectory(entry);
}

bool EnsureFile(const char* path)
{
    FileEntryData entry;
    if (!MakeEntry(EngineString(path), entry))
        return false;
    if (entry.fileSystem->Exists(entry))
        return !entry.fileSystem->IsDirectory(entry);
    return entry.fileSystem->CreateFile(entry);
}

uint64_t GetFileLength(const EngineString& path)
{
    FileEntryData entry;
    // An empty file gives 0 as well, so a caller that must tell it from a failure has to ask
    // FileExists too.
    return MakeEntry(path, entry) ? entry.fileSystem->Size(entry) : 0;
}

bool IsPathLocked(const EngineString& path)
{
    FileEntryData entry;
    return MakeEntry(path, entry) && entry.fileSystem->IsLocked(entry);
}

bool SetFileFlags(const EngineString& path, uint32_t mask, uint32_t values)
{
    FileEntryData entry;
    return MakeEntry(path, entry) && entry.fileSystem->SetFlags(entry, mask, values);
}

bool DeleteFileOrDirectory(const EngineString& path)
{
    FileEntryData entry;
    return MakeEntry(path, entry) && entry.fileSystem->Delete(entry, true);
}

bool CreateDirectory(const EngineString& path)
{
    FileEntryData entry;
    const bool resolved = MakeEntry(path, entry);
    // A file that already has this name gives false here, without the message printed below.
    if (resolved && entry.fileSystem->Exists(entry))
        return entry.fileSystem->IsDirectory(entry);
    if (resolved && entry.fileSystem->CreateDirectory(entry))
        return true;

    FileSystem* fileSystem = GetFileSystem();
    // Fetched right after the failed creation, before the current directory is asked for, so that
    // later calls have no chance to replace the error text.
    const EngineString error = fileSystem != nullptr ? fileSystem->GetLocalFileSystem().GetLastErrorText()
                                                     : EngineString("no file system");
    const EngineString current = fileSystem != nullptr ? fileSystem->GetCurrentDirectory() : EngineString();
    ConsolePrintf("CreateDirectory '%s' failed: %s (current dir: %s)\n", path.c_str(), error.c_str(),
                  current.c_str());
    return false;
}

bool CreateDirectoryRecursive(const EngineString& path)
{
    const EngineString resolved = ResolvePath(path);
    // Nothing can be walked for an empty result; CreateDirectory fails on it as well and prints
    // the message.
    if (resolved.empty())
        return CreateDirectory(path);
    if (IsDirectoryCreated(resolved))
        return true;

    // The missing folders from the path up to the first one that exists, created top-down. A
    // relative path with a single component is created too.
    dynamic_array<EngineString> missing(kMemFile);
    // With only "/d" existing, "/d/a/b/c" puts "/d/a/b/c", "/d/a/b" and "/d/a" into missing, in
    // that order.
    EngineString current(resolved);
    while (!current.empty() && !IsDirectoryCreated(current))
    {
        // A file in the place of a folder ends the walk before any folder has been created.
        if (FileExists(current))
            return false;
        missing.push_back(current);
        EngineString parent = DeleteLastPathNameComponent(current);
        // A path that cannot be shortened any more would keep the loop running forever.
        if (parent == current)
            break;
        current = parent;
    }
    // Parents were pushed last, so the list runs backwards; i stays one above the index because a
    // size_t cannot go below 0. Folders made before a failure stay on disk.
    for (size_t i = missing.size(); i > 0; --i)
    {
        if (!CreateDirectory(missing[i - 1]))
            return false;
    }
    return true;
}

bool ReadTextFile(const EngineString& path, EngineString& text)
{
    text.clear();
    File file;
    if (!file.Open(path.c_str(), kReadMode))
        return false;
    const uint64_t length = file.GetFileLength();
    // The limit is checked on the 64-bit length, before the cast to size_t could cut it.
    if (length > kMaxTextFileSize || !text.Resize(size_t(length), false))
        return false;
    // Leaves before &text[0] is taken of an empty text.
    if (length == 0)
        return true;
    // The file can shrink after its length was asked; a partial text is dropped rather than
    // returned.
    if (file.Read(0, &text[0], size_t(length)) != length)
    {
        text.clear();
        return false;
    }
    return true;
}

bool WriteBytesToFile(const void* bytes, size_t count, const EngineString& path)
{
    // Null bytes are accepted with a count of 0, which stands for empty contents.
    if (bytes == nullptr && count != 0)
        return false;
    FileEntryData entry;
    return MakeEntry(path, entry) && entry.fileSystem->ReplaceFileContents(entry, bytes, count);
}

bool ReadFileRange(const EngineString& path, void* buffer, uint64_t offset, size_t size)
{
    File file;
    if (!file.Open(path.c_str(), kReadMode))
        return false;
    // A range that reaches past the end of the file gives false, and the buffer is then not to be
    // used.
    return file.Read(offset, buffer, size) == size;
}

bool GetDirectoryEntries(const EngineString& path, std::set<EngineString>& entries, DirectoryEntriesMode mode,
                         const EngineString& base)
{
    FileEntryData folder;
    if (!MakeEntry(path, folder))
        return false;
    dynamic_array<FileEntryInfo> listing(kMemDynamicArray);
    if (!folder.fileSystem->Enumerate(folder, listing, false, 0, 0))
        return false;
    // GetFileSystem cannot be null at this point, since MakeEntry has just resolved a path through
    // it.
    const EngineString prefix = mode == kEntriesRelativeToCurrentDirectory
                                    ? GetFileSystem()->GetCurrentDirectory()
                                : mode == kEntriesRelativeToBase ? base
                                                                 : EngineString();
    // Entries are added to what the set already holds. One that does not lie below the prefix
    // keeps its full path.
    for (const FileEntryInfo& info : listing)
        entries.insert(mode == kEntriesFullPaths ? info.path : StripFolderPrefix(info.path, prefix));
    return true;
}

EngineString CreateTemporaryCacheDirectory(const EngineString& base, int attempts)
{
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        GUID guid;
        if (!GenerateGuid(guid))
            return EngineString();
        // The digits follow base directly: "/cache/t-" gives a folder inside "/cache", while
        // "/cache" gives one beside it.
        EngineString candidate(base);
        candidate.append(GuidToString(guid));

        FileEntryData entry;
        if (!MakeEntry(candidate, entry))
            return EngineString();
        if (entry.fileSystem->Exists(entry))
        {
            FormatBuffer text("Temporary cache directory '%s' exists", candidate.c_str());
            SK_LOG_WARNING(text.Text());
            continue;
        }
        if (entry.fileSystem->CreateDirectory(entry))
            return candidate;
        // Only a name clash is worth another GUID; a failed creation would most likely fail for
        // the next name too, so the loop ends here.
        FormatBuffer text("Failed to create temporary cache directory '%s'", candidate.c_str());
        SK_LOG_WARNING(text.Text());
        return EngineString();
    }
    return EngineString();
}
