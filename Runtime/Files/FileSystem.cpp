#include "Runtime/Files/FileSystem.h"
#include <atomic>
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/HandlerChain.h"
#include "Runtime/Files/LocalFileSystemiPhone.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"

namespace
{
std::atomic<FileSystem*> gFileSystem{nullptr};
} // namespace

FileSystem::FileSystem()
    : m_Local(SK_NEW(LocalFileSystemiPhone, kMemFile)()),
      m_Memory(SK_NEW(MemoryFileSystem, kMemFile)(kMemoryPrefix))
{
    m_Root = m_Local;
}

FileSystem::~FileSystem()
{
    RemovePlayerDataArchive();
    SK_DELETE(m_Memory, kMemFile);
    SK_DELETE(m_Local, kMemFile);
}

FileSystemHandler& FileSystem::FindHandler(const char* path)
{
    ReadWriteLock::AutoReadLock lock(m_MountLock);
    for (size_t i = m_Mounted.size(); i > 0; --i)
    {
        if (m_Mounted[i - 1]->HandlesPath(path))
            return *m_Mounted[i - 1];
    }
    return *m_Root;
}

bool FileSystem::Mount(FileSystemHandler* handler)
{
    if (handler == nullptr)
        return false;
    ReadWriteLock::AutoWriteLock lock(m_MountLock);
    for (FileSystemHandler* mounted : m_Mounted)
    {
        if (mounted == handler)
            return false;
    }
    m_Mounted.push_back(handler);
    return true;
}

bool FileSystem::Unmount(FileSystemHandler* handler)
{
    ReadWriteLock::AutoWriteLock lock(m_MountLock);
    for (size_t i = 0; i < m_Mounted.size(); ++i)
    {
        if (m_Mounted[i] == handler)
        {
            m_Mounted.erase(m_Mounted.begin() + i);
            return true;
        }
    }
    return false;
}

bool FileSystem::SetPlayerDataArchive(FileSystemHandler* archive)
{
    if (archive == nullptr)
        return false;
    ReadWriteLock::AutoWriteLock lock(m_MountLock);
    if (m_PlayerDataArchive != nullptr)
        return false;
    // Members are asked from the last added: the archive before the disk.
    m_RootChain = SK_NEW(HandlerChain, kMemFile)();
    m_RootChain->Add(m_Local);
    m_RootChain->Add(archive);
    m_PlayerDataArchive = archive;
    m_Root = m_RootChain;
    return true;
}

FileSystemHandler* FileSystem::GetPlayerDataArchive()
{
    ReadWriteLock::AutoReadLock lock(m_MountLock);
    return m_PlayerDataArchive;
}

void FileSystem::RemovePlayerDataArchive()
{
    HandlerChain* chain;
    FileSystemHandler* archive;
    {
        ReadWriteLock::AutoWriteLock lock(m_MountLock);
        chain = m_RootChain;
        archive = m_PlayerDataArchive;
        m_Root = m_Local;
        m_RootChain = nullptr;
        m_PlayerDataArchive = nullptr;
    }
    SK_DELETE(chain, kMemFile);
    SK_DELETE(archive, kMemFile);
}

EngineString FileSystem::ToAbsolutePath(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return EngineString();
    {
        ReadWriteLock::AutoReadLock lock(m_MountLock);
        for (size_t i = m_Mounted.size(); i > 0; --i)
        {
            if (m_Mounted[i - 1]->IsAbsolutePath(path))
                return EngineString(path);
        }
    }
    return m_Local->ToAbsolutePath(path);
}

bool FileSystem::IsAbsolutePath(const char* path)
{
    {
        ReadWriteLock::AutoReadLock lock(m_MountLock);
        for (FileSystemHandler* mounted : m_Mounted)
        {
            if (mounted->IsAbsolutePath(path))
                return true;
        }
    }
    return m_Local->IsAbsolutePath(path);
}

bool FileSystem::Delete(const char* path, bool recursive)
{
    // Resolved first: a relative path names a file of the data folder, never one of the process's
    // working folder.
    const EngineString absolute = ToAbsolutePath(path);
    if (absolute.empty())
        return false;
    FileEntryData entry(absolute.c_str());
    return entry.fileSystem != nullptr && entry.fileSystem->Delete(entry, recursive);
}

bool FileSystem::Enumerate(const char* path, dynamic_array<FileEntryInfo>& listing, bool recursive,
                           uint32_t filter)
{
    const EngineString absolute = ToAbsolutePath(path);
    FileEntryData folder;
    if (absolute.empty() || !folder.AssignPath(absolute.c_str()))
        return false;
    FileSystemHandler& handler = FindHandler(absolute.c_str());
    handler.AttachEntry(folder);
    return handler.Enumerate(folder, listing, recursive, 0, filter);
}

EngineString FileSystem::SetCurrentDirectory(const EngineString& path)
{
    Mutex::AutoLock lock(m_DirectoryMutex);
    EngineString previous(m_CurrentDirectory);
    SK_REFUSE_IF(path.size() > kMaxFileEntryPathLength, previous,
                 "Refusing a current directory of more than %d characters: '%.80s...'",
                 int(kMaxFileEntryPathLength), path.c_str());
    m_CurrentDirectory = path;
    return previous;
}

EngineString FileSystem::GetCurrentDirectory()
{
    Mutex::AutoLock lock(m_DirectoryMutex);
    return EngineString(m_CurrentDirectory);
}

bool FileSystem::GetFreeSpace(const char* path, uint64_t& bytes)
{
    return m_Local->GetFreeSpace(path, bytes);
}

EngineString FileSystem::GetApplicationContentsPath()
{
    return m_Local->GetApplicationContentsPath();
}

EngineString FileSystem::GetLastErrorText()
{
    return m_Local->GetLastErrorText();
}

MemoryFileSystem& FileSystem::AcquireMemoryFileSystem()
{
    Mutex::AutoLock lock(m_MemoryUseMutex);
    if (m_MemoryUsers++ == 0)
        Mount(m_Memory);
    return *m_Memory;
}

void FileSystem::ReleaseMemoryFileSystem()
{
    Mutex::AutoLock lock(m_MemoryUseMutex);
    if (m_MemoryUsers == 0)
        return;
    if (--m_MemoryUsers == 0)
        Unmount(m_Memory);
}

FileSystem* GetFileSystem()
{
    return gFileSystem.load(std::memory_order_acquire);
}

void CreateFileSystem()
{
    if (gFileSystem.load(std::memory_order_acquire) != nullptr)
        return;
    gFileSystem.store(SK_NEW(FileSystem, kMemFile)(), std::memory_order_release);
}

void DestroyFileSystem()
{
    FileSystem* fileSystem = gFileSystem.exchange(nullptr, std::memory_order_acq_rel);
    SK_DELETE(fileSystem, kMemFile);
}
