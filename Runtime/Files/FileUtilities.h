#pragma once
// One-call questions and changes by path. Each resolves the path through the global file system
// first (a mounted handler's path as it is, any other made absolute against the data folder),
// then asks the handler that serves it. None throws: failures answer false, 0 or an empty text.
// Any thread may call them.
#include <cstddef>
#include <cstdint>
#include <set>
#include "Runtime/Memory/EngineString.h"

// The path made absolute through the global file system (empty without one, or for "").
EngineString ResolvePath(const EngineString& path);

bool IsDirectoryCreated(const EngineString& path);
// The path exists and is not a folder.
bool FileExists(const EngineString& path);
// An existing path: whether it is a folder; otherwise whether it could be created as one.
bool EnsureDirectory(const char* path);
// An existing path: whether it is not a folder; otherwise whether it could be created empty.
bool EnsureFile(const char* path);
// Size in bytes; 0 when it cannot be read.
uint64_t GetFileLength(const EngineString& path);
// A file that someone holds locked (or that cannot be opened), or a folder with such a file
// below it; false for a path that does not exist. Links to folders are not followed.
bool IsPathLocked(const EngineString& path);
// Bits present in mask are set to values' bits (see FileFlags); the handler's answer.
bool SetFileFlags(const EngineString& path, uint32_t mask, uint32_t values);
// The file, or the folder with everything in it. A symbolic link is removed as a link: nothing
// outside the named folder is deleted.
bool DeleteFileOrDirectory(const EngineString& path);
// An existing path: whether it is a folder. Otherwise creates it; on failure prints
// "CreateDirectory '%s' failed: %s (current dir: %s)\n" and returns false.
bool CreateDirectory(const EngineString& path);
// Creates every missing folder of the path from the top down.
bool CreateDirectoryRecursive(const EngineString& path);

// Files larger than this are not read into a string.
constexpr uint64_t kMaxTextFileSize = 2147483631;
// The whole file into text; false (and an empty text) when it cannot be opened, is larger than
// kMaxTextFileSize or fewer bytes were read than its size.
bool ReadTextFile(const EngineString& path, EngineString& text);
// Creates or replaces the file with the bytes. Where the handler can, the bytes go to a
// temporary file that is renamed over the old one, so a crash never leaves half a file.
bool WriteBytesToFile(const void* bytes, size_t count, const EngineString& path);
// size bytes at the 64-bit offset; true only when all were read.
bool ReadFileRange(const EngineString& path, void* buffer, uint64_t offset, size_t size);

enum DirectoryEntriesMode
{
    kEntriesRelativeToCurrentDirectory = 0, // the current folder's prefix and separators removed
    kEntriesRelativeToBase = 1,             // the given base's prefix and separators removed
    kEntriesFullPaths = 2,
};
// Adds the entries of a folder (not recursive) to the set; false when it cannot be listed.
bool GetDirectoryEntries(const EngineString& path, std::set<EngineString>& entries, DirectoryEntriesMode mode,
                         const EngineString& base = EngineString());

// Creates a folder named base followed by 32 lower-case hexadecimal digits of a new GUID. A name
// that exists logs the warning "Temporary cache directory '%s' exists" and another is tried, up
// to attempts names; a folder that cannot be created logs "Failed to create temporary cache
// directory '%s'" and gives up. Returns the folder, or the empty text.
EngineString CreateTemporaryCacheDirectory(const EngineString& base, int attempts);
