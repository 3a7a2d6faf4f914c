#pragma once
// The process-wide file system: it picks the handler that serves a path. Handlers mounted for
// special name spaces (memory files under "mem:/", archives) are asked first, newest first; every
// other path goes to the root handler: the local file system, which makes a relative path absolute
// against the data folder (the file system's current directory), or, once a player data archive is
// set, a chain that asks that archive first and the local file system second.
//
//   GetFileSystem()->SetDataFolder(dataFolder);
//   FileSystemHandler& handler = GetFileSystem()->FindHandler(path);
//   MemoryFileSystem& memory = GetFileSystem()->AcquireMemoryFileSystem();   // "mem:/" paths work
//   ...
//   GetFileSystem()->ReleaseMemoryFileSystem();                             // until the last user
//
// Created by the runtime initialisation (start-up registry) and destroyed by the runtime
// clean-up; GetFileSystem is null before and after. Thread rules: any thread may resolve paths
// (under the read side of the mount lock; mounting and changing the root take its write side) and
// read or set the data folder (under its own mutex). A mounted handler must stay alive while
// entries refer to it: unmounting does not wait for its users.
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/ReadWriteLock.h"

class FileSystemHandler;
class HandlerChain;
class LocalFileSystemHandler;
class MemoryFileSystem;
struct FileEntryInfo;

class FileSystem
{
public:
    // The prefix of the memory file system's paths.
    static constexpr const char* kMemoryPrefix = "mem:";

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
    // The path made absolute (ToAbsolutePath); its handler deletes it (recursive: a folder with
    // everything in it).
    bool Delete(const char* path, bool recursive);
    // The path made absolute; its handler lists it (separators unchanged). False for a path that is
    // too long or cannot be listed.
    bool Enumerate(const char* path, dynamic_array<FileEntryInfo>& listing, bool recursive, uint32_t filter);

    // The folder relative paths resolve against. Returns the previous one. A folder of more than
    // 1039 characters is refused (logged) and the previous one kept.
    EngineString SetCurrentDirectory(const EngineString& path);
    EngineString GetCurrentDirectory();
    // The player start-up sets the data folder (see PlayerDataFolder.h), the clean-up the empty
    // text.
    void SetDataFolder(const EngineString& path) { SetCurrentDirectory(path); }

    // The player data archive: the handler serving the packed archive of the data folder (the
    // archives module makes it; Runtime/Archives/PlayerDataArchive.h). Setting it makes a chain of
    // the local handler and the archive the root handler, so that every path outside the mounted name
    // spaces is looked up in the archive first and on the disk second. The file system owns the
    // handler from then on and destroys it under kMemFile. False, changing nothing, for null or when
    // one is set already. Set during start-up, before files are opened.
    bool SetPlayerDataArchive(FileSystemHandler* archive);
    FileSystemHandler* GetPlayerDataArchive();
    // The local handler becomes the root again; the chain and the archive handler are destroyed. No
    // entry may refer to them any more.
    void RemovePlayerDataArchive();

    LocalFileSystemHandler& GetLocalFileSystem() { return *m_Local; }
    // The local handler's answers (LocalFileSystemHandler.h).
    EngineString GetApplicationContentsPath();
    EngineString GetLastErrorText();
    bool GetFreeSpace(const char* path, uint64_t& bytes);

    // Counts a user of the memory file system; the first one mounts it, so that paths containing
    // "mem:" are served from memory.
    MemoryFileSystem& AcquireMemoryFileSystem();
    // The last user's release unmounts it (its files stay for the next user). A release without an
    // acquire does nothing.
    void ReleaseMemoryFileSystem();

private:
    ReadWriteLock m_MountLock;       // guards m_Mounted and the root
    LocalFileSystemHandler* m_Local; // owned
    FileSystemHandler* m_Root;       // answers every path no mounted handler takes: m_Local or m_RootChain
    HandlerChain* m_RootChain = nullptr;              // owned; the local handler and the archive
    FileSystemHandler* m_PlayerDataArchive = nullptr; // owned
    MemoryFileSystem* m_Memory;                       // owned; mounted while it has users
    dynamic_array<FileSystemHandler*> m_Mounted{kMemFile};
    Mutex m_MemoryUseMutex; // guards m_MemoryUsers
    int m_MemoryUsers = 0;
    Mutex m_DirectoryMutex; // guards m_CurrentDirectory
    EngineString m_CurrentDirectory{kMemFile};
};

// Null before CreateFileSystem and after DestroyFileSystem.
FileSystem* GetFileSystem();
// Called by the runtime initialisation and clean-up (registered with the start-up registry);
// creating twice keeps the first object.
void CreateFileSystem();
void DestroyFileSystem();
