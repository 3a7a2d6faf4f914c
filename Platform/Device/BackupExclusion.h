#pragma once
// Keeping files out of device backups. On the device this is a file attribute the backup honours;
// here it is the extended attribute "user.skarrow.exclude-from-backup" on the file, so it stays
// with the file when it is renamed and can be read back (by tests, or a backup tool).
//
// Thread rules: any thread.
#include <cstdint>

// Sets (exclude true) or removes the mark. A positive result means success; otherwise the result
// is minus the system's error number (the file system may not take extended attributes).
// Removing a mark that is not there succeeds.
int SetFileExcludedFromBackup(const char* path, bool exclude);
// Whether the file carries the mark.
bool IsFileExcludedFromBackup(const char* path);

// The local file system's set-attributes hook (path, attribute mask, attribute values): bit 0 and
// bit 3 (values 1 and 8) concern the backup mark. A mask with neither bit succeeds without change.
// With bit 3 the mark is set when the values have bit 0 or bit 3, removed otherwise; with bit 0
// only it is set when the values have bit 0 or bit 3, else nothing changes. True when the
// attribute call succeeded (or nothing was to change).
bool SetFileBackupFlags(const char* path, uint32_t mask, uint32_t values);
