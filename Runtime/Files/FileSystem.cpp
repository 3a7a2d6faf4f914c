#include "Runtime/Files/FileSystem.h"
#include <atomic>
#include "Runtime/Files/LocalFileSystemiPhone.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Utilities/StartupRegistry.h"

namespace
{
std::atomic<FileSystem*> gFileSystem{nullptr};

void InitializeFileSystem(void*)
{
    CreateFileSystem();
}

void CleanupFileSystem(void*)
{
    DestroyFileSystem();
}

// Early, so that the modules initialised after it may open files.
InitializeAndCleanupRegistration gFileSystemRegistration(&InitializeFileSystem, &CleanupFileSystem, -1000);
} // namespace

FileSystem::FileSystem() : m_Local(SK_NEW(LocalFileSystemiPhone, kMemFile)()) {}

FileSystem::~FileSystem()
{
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
    return *m_Local;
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

EngineString FileSystem::SetCurrentDirectory(const EngineString& path)
{
    Mutex::AutoLock lock(m_DirectoryMutex);
    EngineString previous(m_CurrentDirectory);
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
