/*
 * Ties a path to the handlers that serve it and forwards file operations to them. An entry gets
 * its handlers from the global file system by path, from another entry by copying, or from an
 * adapter over an IFile. Attaching and detaching must stay paired, because the adapter is counted
 * by the entries that refer to it. An entry over an IFile has no fileSystem, so the operations
 * that go through fileSystem answer false for it.
 */
#include "Runtime/Files/FileEntryData.h"
#include <cstring>
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/IFile.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"

FileEntryData::FileEntryData(IFile* file, MemLabelId label, bool owns)
{
    IFileAdapter* adapter = SK_NEW(IFileAdapter, label)(file, label, owns);
    // This reference belongs to the entry and is given back by Detach.
    adapter->Retain();
    ioHandler = adapter;
}

FileEntryData::FileEntryData(const FileEntryData& other)
    : fileSystem(other.fileSystem), ioHandler(other.ioHandler)
{
    // The path is copied before attaching, so the handler sees a complete entry. The other entry's
    // open file is not taken over.
    std::memcpy(path, other.path, sizeof(path));
    AttachHandlers();
}

FileEntryData& FileEntryData::operator=(const FileEntryData& other)
{
    if (this == &other)
        return *this;
    // The other entry may hold the last reference to an adapter this entry refers to as well.
    FileSystemHandler* otherFileSystem = other.fileSystem;
    FileAccessorHandler* otherIO = other.ioHandler;
    if (otherFileSystem == nullptr && otherIO != nullptr)
        static_cast<IFileAdapter*>(otherIO)->Retain();
    // Must follow the retain above: releasing first could destroy an adapter that is about to be
    // used again.
    Detach();
    std::memcpy(path, other.path, sizeof(path));
    fileSystem = otherFileSystem;
    ioHandler = otherIO;
    file = nullptr;
    lastError = kFileErrorNone;
    if (fileSystem != nullptr)
        fileSystem->AttachEntry(*this);
    return *this;
}

FileEntryData::~FileEntryData()
{
    Detach();
}

// Handlers set both fields together; an I/O handler without a file system is the adapter of an
// entry made over an IFile, which counts the entries that refer to it.
void FileEntryData::AttachHandlers()
{
    if (fileSystem != nullptr)
        fileSystem->AttachEntry(*this);
    else if (ioHandler != nullptr)
        static_cast<IFileAdapter*>(ioHandler)->Retain();
}

void FileEntryData::Detach()
{
    if (fileSystem != nullptr)
        fileSystem->DetachEntry(*this);
    else if (ioHandler != nullptr)
        static_cast<IFileAdapter*>(ioHandler)->Release();
    // With both fields null a second Detach does nothing, so SetPath, assignment and the
    // destructor can each call it freely.
    fileSystem = nullptr;
    ioHandler = nullptr;
}

bool FileEntryData::AssignPath(const char* newPath)
{
    const char* text = newPath != nullptr ? newPath : "";
    // The scan is bounded, so an overlong text is refused without being walked to its end. Null
    // counts as an empty path and is accepted.
    const size_t length = strnlen(text, kFileEntryPathCapacity);
    if (length > kMaxFileEntryPathLength)
    {
        FormatBuffer message("Refusing a file path of more than %d characters: '%.80s...'",
                             int(kMaxFileEntryPathLength), text);
        SK_LOG_ERROR(message.Text());
        path[0] = '\0';
        lastError = kFileErrorOther;
        return false;
    }
    // The extra byte is the terminating zero.
    std::memcpy(path, text, length + 1);
    return true;
}

bool FileEntryData::SetPath(const char* newPath)
{
    // Happens before the path is checked, so a refused path leaves the entry empty and without
    // handlers.
    Detach();
    if (!AssignPath(newPath))
        return false;
    // Separators are unified before the lookup, so "a\b" and "a/b" find the same handler.
    for (char* c = path; *c != '\0'; ++c)
    {
        if (*c == '\\')
            *c = '/';
    }
    if (FileSystem* fs = GetFileSystem())
        fs->FindHandler(path).AttachEntry(*this);
    return true;
}

bool FileEntryData::Exists()
{
    return fileSystem != nullptr && fileSystem->Exists(*this);
}

bool FileEntryData::IsDirectory()
{
    return fileSystem != nullptr && fileSystem->IsDirectory(*this);
}

bool FileEntryData::IsExistingDirectory()
{
    return IsDirectory() && Exists();
}

uint64_t FileEntryData::GetSize()
{
    // Asks the I/O handler rather than fileSystem, so it also works for an entry over an IFile.
    return ioHandler != nullptr ? ioHandler->Size(*this) : 0;
}

bool FileEntryData::CreateFile()
{
    return fileSystem != nullptr && fileSystem->CreateFile(*this);
}

bool FileEntryData::CreateDirectory()
{
    return fileSystem != nullptr && fileSystem->CreateDirectory(*this);
}

bool FileEntryData::Delete()
{
    // The true asks for a recursive delete: a folder goes with everything below it.
    return fileSystem != nullptr && fileSystem->Delete(*this, true);
}

bool FileEntryData::IsLocked()
{
    return fileSystem != nullptr && fileSystem->IsLocked(*this);
}

bool FileEntryData::SetFlags(uint32_t mask, uint32_t value)
{
    return fileSystem != nullptr && fileSystem->SetFlags(*this, mask, value);
}

bool FileEntryData::Lock(FileLockType type, FileAccessor* result)
{
    if (fileSystem == nullptr || !fileSystem->Lock(*this, type))
        return false;
    if (result != nullptr && type != kFileLockUnlock && file != nullptr)
    {
        result->AdoptOpenEntry(*this);
        // The accessor now owns the open file and will close it; keeping the pointer here would
        // leave two owners. Without a result the file stays with this entry.
        file = nullptr;
    }
    return true;
}
