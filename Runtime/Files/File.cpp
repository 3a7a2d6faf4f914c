/*
 * Opens one file by path and reads or writes it at a position kept here. Open builds an entry and
 * an accessor on the heap; between calls both exist or neither does, which is what IsOpen tests.
 * Transfers go through the accessor and then move m_Position by the count it reported.
 */
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Threads/Thread.h"

bool File::Open(const char* path, FileOpenMode mode, uint32_t flags)
{
    Close();
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr || path == nullptr || path[0] == '\0')
        return false;
    const EngineString resolved = fileSystem->ToAbsolutePath(path);
    m_Entry = SK_NEW(FileEntryData, kMemResource)(resolved.c_str());
    m_Accessor = SK_NEW(FileAccessor, kMemResource)();
    m_Flags = flags;
    m_Position = 0;

    const int attempts = (flags & kRetryOpen) != 0 ? kOpenAttempts : 1;
    for (int attempt = 1; attempt <= attempts; ++attempt)
    {
        if (m_Accessor->Open(*m_Entry, mode, flags))
        {
            // The starting position comes from the accessor, since the handler may not open at 0.
            m_Position = m_Accessor->Position();
            return true;
        }
        // No sleep follows the last attempt: five failures cost four sleeps, about 0.8 seconds.
        if (attempt < attempts)
            Thread::Sleep(kOpenRetryDelay);
    }
    Close();
    return false;
}

bool File::Close()
{
    bool closed = true;
    if (m_Accessor != nullptr && !m_Accessor->Close())
    {
        closed = false;
        // The message needs the entry's path, so it is built before the entry is deleted.
        EngineString message("Closing file ");
        message.append(m_Entry != nullptr ? m_Entry->GetPath() : "");
        SK_LOG_ERROR(message.c_str());
    }
    SK_DELETE(m_Accessor, kMemResource);
    SK_DELETE(m_Entry, kMemResource);
    m_Accessor = nullptr;
    m_Entry = nullptr;
    m_Position = 0;
    m_Flags = 0;
    return closed;
}

size_t File::Read(uint64_t position, void* buffer, size_t size)
{
    if (!IsOpen())
        return 0;
    uint64_t count = 0;
    m_Accessor->ReadAt(position, size, buffer, &count);
    // With position 100, size 50 and a count of 20, this returns 20 and leaves m_Position at 120.
    m_Position = position + count;
    return size_t(count);
}

bool File::Write(const void* buffer, size_t size)
{
    if (!IsOpen())
        return false;
    uint64_t count = 0;
    const bool ok = m_Accessor->WriteAt(m_Position, size, buffer, &count);
    // A short write still advances by what was written, although the result is false.
    m_Position += count;
    return ok && count == size;
}

uint64_t File::GetFileLength()
{
    return IsOpen() ? m_Accessor->Size() : 0;
}

const char* File::GetPath() const
{
    return m_Entry != nullptr ? m_Entry->GetPath() : "";
}
