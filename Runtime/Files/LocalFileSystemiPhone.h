#pragma once
// LocalFileSystemiPhone: the local handler the global file system makes. It is the POSIX one
// with the application's folders taken from the device's platform layer (Platform/Device): the
// application bundle (the player's own folder, so the data folder is "Data" beside the player),
// the Library folder for user data and Library/Caches for the cache, and file flags 0x1 and 0x8
// that keep files out of device backups.
#include "Runtime/Files/LocalFileSystemPosix.h"

class LocalFileSystemiPhone : public LocalFileSystemPosix
{
public:
    // The main bundle's path.
    EngineString GetApplicationPath() override;
    // The application path itself: the bundle holds the contents.
    EngineString GetApplicationContentsPath() override;
    // The device's Library/Caches folder.
    EngineString GetCachePath() override;
    // The device's Library folder.
    EngineString GetUserDataPath() override;
    // Bits 0x1 and 0x8 (kFileFlagDontBackup, kFileFlagDontBackupAlways): when the mask has 0x8,
    // or the value sets one of them, the file is marked as excluded from backups (a value with
    // one of them) or unmarked (neither); the answer is whether that worked. Other masks: true,
    // nothing done.
    bool SetFlags(FileEntryData& entry, uint32_t mask, uint32_t value) override;
};
