/*
 * Opens a metadata file, maps it read-only, has the validator walk it and hands out a view of the
 * bytes, which stays invalid when a step fails. The path variant ends in LoadMetadataFileAt; bytes
 * already in memory take the same validation without a mapping. CheckRegistration comes after
 * loading, since it needs a valid view. The mapped flag in the view decides whether unloading
 * gives memory back.
 */
#include "Libraries/libqorv/vm/MetadataLoader.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include "Libraries/libqorv/vm/MetadataValidator.h"
#include "Runtime/Logging/LogAssert.h"

namespace qorv::vm
{

namespace
{

void LogLoadError(const char* path, const std::string& reason)
{
    std::string message = "Could not load the script metadata file '";
    message += path;
    message += "': ";
    message += reason;
    SK_LOG_ERROR(message.c_str());
}

// Non-blocking, so that a FIFO or a device without a peer does not hold start-up: the type check
// follows on the opened descriptor (fstat), which also names the object that gets mapped.
int OpenForReading(const char* path)
{
    // A signal can interrupt open before it has done its work; the call is then made again rather
    // than reported as a load error.
    int fd;
    do
        fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

MetadataFile MetadataLoader::LoadMetadataFile(const char* dataFolder, const char* fileName)
{
    std::string path = dataFolder ? dataFolder : "";
    path += "/Metadata/";
    path += fileName ? fileName : "";
    return LoadMetadataFileAt(path.c_str());
}

MetadataFile MetadataLoader::LoadMetadataFileAt(const char* path)
{
    const int fd = OpenForReading(path);
    if (fd < 0)
    {
        LogLoadError(path, strerror(errno));
        return MetadataFile();
    }
    struct stat info;
    if (fstat(fd, &info) != 0)
    {
        LogLoadError(path, strerror(errno));
        close(fd);
        return MetadataFile();
    }
    // A directory opens for reading without an error, so it is refused here, before its size is
    // taken.
    if (!S_ISREG(info.st_mode))
    {
        LogLoadError(path, "not a regular file");
        close(fd);
        return MetadataFile();
    }
    const size_t size = static_cast<size_t>(info.st_size);
    if (size < sizeof(QorvGlobalMetadataHeader))
    {
        // Also keeps mmap away from an empty file, which it refuses.
        LogLoadError(path, "the file is " + std::to_string(size) + " bytes, shorter than its " +
                               std::to_string(sizeof(QorvGlobalMetadataHeader)) + "-byte header");
        close(fd);
        return MetadataFile();
    }
    void* mapping = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    // Saved at once, because the close below may overwrite errno before the mapping error is
    // logged. The descriptor can go now: a mapping stays usable without it.
    const int mapError = errno;
    if (close(fd) != 0 && mapping != MAP_FAILED)
    {
        LogLoadError(path, std::string("closing the file failed: ") + strerror(errno));
        munmap(mapping, size);
        return MetadataFile();
    }
    if (mapping == MAP_FAILED)
    {
        LogLoadError(path, std::string("mapping the file failed: ") + strerror(mapError));
        return MetadataFile();
    }

    std::string error;
    if (!MetadataValidator::ValidateFile(static_cast<const uint8_t*>(mapping), size, error))
    {
        LogLoadError(path, "the file is corrupt: " + error);
        // No view has been handed out yet, so nobody else would unmap these bytes.
        munmap(mapping, size);
        return MetadataFile();
    }
    return MetadataFile(static_cast<const uint8_t*>(mapping), size, true);
}

// The view gets mapped = false, so UnloadMetadataFile forgets the buffer and leaves freeing it to
// the caller.
MetadataFile MetadataLoader::LoadMetadataFromMemory(const void* data, size_t size)
{
    std::string error;
    if (!MetadataValidator::ValidateFile(static_cast<const uint8_t*>(data), size, error))
    {
        LogLoadError("<memory>", "the data is corrupt: " + error);
        return MetadataFile();
    }
    return MetadataFile(static_cast<const uint8_t*>(data), size, false);
}

void MetadataLoader::UnloadMetadataFile(MetadataFile& file)
{
    if (file.m_Mapped && file.m_Base != nullptr)
        munmap(const_cast<uint8_t*>(file.m_Base), file.m_Size);
    // Resetting the caller's view makes a second unload do nothing; copies of the view made
    // earlier still hold the old address and must not be read after this.
    file = MetadataFile();
}

bool MetadataLoader::CheckRegistration(const MetadataFile& file, const QorvCodeRegistration& code,
                                       const QorvMetadataRegistration& metadata)
{
    std::string error;
    // Tested first because the validator reads records from the file, and an empty view has no
    // header.
    if (!file.IsValid())
        error = "no metadata file is loaded";
    else if (MetadataValidator::ValidateRegistration(file, code, metadata, error))
        return true;
    std::string message =
        "The script metadata file does not match the converted code's registration: " + error;
    SK_LOG_ERROR(message.c_str());
    return false;
}

} // namespace qorv::vm
