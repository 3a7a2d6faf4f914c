#pragma once
// Keeping files out of device backups. On the device this is a file attribute the backup honours;
// here it is the extended attribute "user.skarrow.exclude-from-backup" on the file, so it stays
// with the file when it is renamed and can be read back (by tests, or a backup tool).
//
// Thread rules: any thread.

// Sets (exclude true) or removes the mark. A positive result means success; otherwise the result
// is minus the system's error number (the file system may not take extended attributes).
// Removing a mark that is not there succeeds.
int SetFileExcludedFromBackup(const char* path, bool exclude);
// Whether the file carries the mark.
bool IsFileExcludedFromBackup(const char* path);
