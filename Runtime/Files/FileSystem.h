#pragma once
// The process-wide file system: it picks the handler that serves a path. Handlers mounted for
// special name spaces (archives, memory files) are asked first, newest first; every other path
// goes to the root handler, the local file system, which makes a relative path absolute against
// the data folder (the file system's current directory).
//
//   GetFileSystem()->SetDataFolder(dataFolder);
//   FileSystemHandler& handler = GetFileSystem()->FindHandler(path);
//
// Created by the runtime initialisation (start-up registry) and destroyed by the runtime
// clean-up; GetFileSystem is null before and after. Thread rules: any thread may resolve paths
// (under the read side of the mount lock; mounting takes its write side) and read or set the data
// folder (under its own mutex). A mounted handler must stay alive while entries refer to it:
// unmounting does not wait for its users.
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/ReadWriteLock.h"

class FileSystemHandler;
class LocalFileSystemiPhone;

class FileSystem
{
public:
    FileSystem();
    ~FileSystem();
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    // The handler for the path as given: the newest mounted handler that claims it, else the root
    // handler. Never null.
    FileSystemHandler& FindHandler(const char* path);
    // Adds a handler in front of those mounted before (not owned). False for null or a handler
    // that is already mounted.
    bool Mount(FileSystemHandler* handler);
    // False when the handler was not mounted; the order of the others is kept.
    bool Unmount(FileSystemHandler* handler);

    // A path a mounted handler calls absolute is returned as it is; any other path is made
    // absolute by the local handler against the data folder. The empty path stays empty.
    EngineString ToAbsolutePath(const char* path);
    bool IsAbsolutePath(const char* path);

    // The folder relative paths resolve against. Returns the previous one.
    EngineString SetCurrentDirectory(const EngineString& path);
    EngineString GetCurrentDirectory();
    // The player start-up sets the data folder the platform passes, the clean-up the empty text.
    void SetDataFolder(const EngineString& path) { SetCurrentDirectory(path); }

    LocalFileSystemiPhone& GetLocalFileSystem() { return *m_Local; }
    // Bytes available to the user on the volume of the path (see LocalFileSystemiPhone).
    bool GetFreeSpace(const char* path, uint64_t& bytes);

private:
    ReadWriteLock m_MountLock;      // guards m_Mounted
    LocalFileSystemiPhone* m_Local; // owned; the root handler
    dynamic_array<FileSystemHandler*> m_Mounted{kMemFile};
    Mutex m_DirectoryMutex; // guards m_CurrentDirectory
    EngineString m_CurrentDirectory{kMemFile};
};

// Null before CreateFileSystem and after DestroyFileSystem.
FileSystem* GetFileSystem();
// Called by the runtime initialisation and clean-up (registered with the start-up registry);
// creating twice keeps the first object.
void CreateFileSystem();
void DestroyFileSystem();
