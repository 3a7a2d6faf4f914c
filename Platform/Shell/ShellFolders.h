#pragma once
// The application folder getters of the shell: the bundle, Documents, Library and Caches folders
// as NUL-terminated UTF-8 strings, computed on first use and kept (over Platform/Device's
// folders), and the backup mark as the shell's callers see it.
//
// A device root chosen later (tests choose one each) gives new strings on the next call; every
// string handed out stays valid for the process lifetime.
//
// Thread rules: any thread. Invariant: under one lock the kept strings of a folder only grow at
// the end of a deque and are never changed or freed, so every pointer handed out stays valid.

namespace ShellFolders
{
const char* BundlePath();
const char* DocumentsFolder();
const char* LibraryFolder();
const char* CachesFolder();
// Sets (exclude true) or removes the backup mark; true when the attribute call succeeded, so
// removing a mark that is not there answers false.
bool SetFileExcludedFromBackup(const char* path, bool exclude);
} // namespace ShellFolders
