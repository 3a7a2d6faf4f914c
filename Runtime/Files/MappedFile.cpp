/*
 * Maps a local file read-only and hands out its bytes. Map releases the earlier mapping, asks the
 * global file system whether its local handler serves the path, and fills the members only once
 * mmap has worked. m_Data doubles as the mapped flag: Populate and Unmap do nothing while it is
 * null.
 */
#include "Runtime/Files/MappedFile.h"
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystemHandler.h"
#include "Runtime/Utilities/OpenRegularFile.h"

MappedFile::~MappedFile()
{
    Unmap();
}

bool MappedFile::Map(const char* path)
{
    Unmap();
    FileSystem* files = GetFileSystem();
    if (files == nullptr || path == nullptr)
        return false;
    FileSystemHandler& handler = files->FindHandler(path);
    // Both sides are compared as FileSystemHandler pointers, so this asks whether the very same
    // handler object serves the path.
    if (&handler != static_cast<FileSystemHandler*>(&files->GetLocalFileSystem()))
        return false;
    const EngineString absolute = files->ToAbsolutePath(path);
    const int descriptor = OpenRegularFile(absolute.c_str(), O_RDONLY);
    if (descriptor < 0)
        return false;
    struct stat status;
    // Starting from MAP_FAILED sends each failure below through the one close and the one test.
    // mmap refuses a length of 0, hence the size check.
    void* data = MAP_FAILED;
    if (fstat(descriptor, &status) == 0 && status.st_size > 0 && uint64_t(status.st_size) <= SIZE_MAX)
        data = mmap(nullptr, size_t(status.st_size), PROT_READ, MAP_PRIVATE, descriptor, 0);
    // The mapping keeps the file; the descriptor is no longer needed.
    close(descriptor);
    if (data == MAP_FAILED)
        return false;
    m_Data = static_cast<const uint8_t*>(data);
    m_Size = size_t(status.st_size);
    m_Path = absolute;
    return true;
}

void MappedFile::Populate(size_t offset, size_t size) const
{
    if (m_Data == nullptr || offset >= m_Size)
        return;
    size = std::min(size, m_Size - offset);
    // madvise takes a page-aligned start.
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    // With 4096-byte pages, offset 5000 and size 100 give start 4096 and length 100 + 904 = 1004.
    const size_t start = offset - offset % page;
    void* at = const_cast<uint8_t*>(m_Data + start);
    const size_t length = size + (offset - start);
    if (madvise(at, length, MADV_POPULATE_READ) != 0)
        madvise(at, length, MADV_WILLNEED); // Kernels without populating still read ahead.
}

void MappedFile::Unmap()
{
    if (m_Data == nullptr)
        return;
    // Must come before m_Size is reset, which is the length to unmap.
    munmap(const_cast<uint8_t*>(m_Data), m_Size);
    m_Data = nullptr;
    m_Size = 0;
    m_Path.clear();
}
