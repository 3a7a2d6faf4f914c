#include "Runtime/Files/FileEntryData.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemHandler.h"

FileEntryData::FileEntryData(const FileEntryData& other)
    : path(other.path, kMemFile), fileSystem(other.fileSystem), ioHandler(other.ioHandler)
{
    if (fileSystem != nullptr)
        fileSystem->AttachEntry(*this);
}

FileEntryData& FileEntryData::operator=(const FileEntryData& other)
{
    if (this == &other)
        return *this;
    Detach();
    path = other.path;
    fileSystem = other.fileSystem;
    ioHandler = other.ioHandler;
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

void FileEntryData::Detach()
{
    if (fileSystem != nullptr)
        fileSystem->DetachEntry(*this);
    fileSystem = nullptr;
    ioHandler = nullptr;
}

void FileEntryData::SetPath(const char* newPath)
{
    Detach();
    path = newPath != nullptr ? newPath : "";
    for (size_t i = 0; i < path.size(); ++i)
    {
        if (path[i] == '\\')
            path[i] = '/';
    }
    if (FileSystem* fs = GetFileSystem())
        fs->FindHandler(path.c_str()).AttachEntry(*this);
}
