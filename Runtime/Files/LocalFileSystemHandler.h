#pragma once
// LocalFileSystemHandler: the handler of the machine's own disk (FileSystemHandler.h) plus the
// engine's special folders. LocalFileSystemPosix is the portable implementation over POSIX calls;
// LocalFileSystemiPhone, the one the global file system makes, takes the application and the
// cache and user-data folders from the device's platform layer.
#include <cstdint>
#include "Runtime/Files/FileSystemHandler.h"

class LocalFileSystemHandler : public FileSystemHandler
{
public:
    // The application: its path, and the folder holding its contents.
    virtual EngineString GetApplicationPath() = 0;
    virtual EngineString GetApplicationContentsPath() = 0;
    // GetDataPath joined with "Managed".
    virtual EngineString GetManagedPath() = 0;
    // GetApplicationContentsPath joined with "Data": the data folder the application ships with.
    virtual EngineString GetDataPath() = 0;
    // Data the system may purge; empty when there is no such folder.
    virtual EngineString GetCachePath() = 0;
    // The application's own persistent folder (the root of the asset-bundle cache).
    virtual EngineString GetUserDataPath() = 0;
    // The user's configuration folder for the engine, made when missing; empty without a home.
    virtual EngineString GetUserConfigPath() = 0;
    // The text of the last failing system call on the calling thread; empty when none failed.
    virtual EngineString GetLastErrorText() = 0;
    // No handler gives it a meaning: 0.
    virtual int32_t ReservedLocalQuery() = 0;
    // statvfs of the path: blocks available to the user times the fragment size (64-bit). On
    // failure prints "statvfs failed with errno=%d; path was %s\n" and leaves bytes unchanged.
    virtual bool GetFreeSpace(const char* path, uint64_t& bytes) = 0;
};
