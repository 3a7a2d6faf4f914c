#include "Libraries/libqorv/os/MemoryMappedFile.h"
#include <map>
#include <sys/mman.h>
#include "Libraries/libqorv/os/FastMutex.h"
#include "Libraries/libqorv/os/File.h"

namespace qorv::os
{
namespace
{
// Mapping address → length, for the process.
FastMutex& MappingsMutex()
{
    static FastMutex* mutex = new FastMutex();
    return *mutex;
}

std::map<void*, size_t>& Mappings()
{
    static std::map<void*, size_t>* mappings = new std::map<void*, size_t>();
    return *mappings;
}
} // namespace

void* MemoryMappedFile::Map(QorvFileHandle* handle, int64_t length, int64_t offset)
{
    if (handle == nullptr || handle == File::InvalidHandle() || length < 0 || offset < 0)
        return nullptr;
    FastMutex::AutoLock lock(MappingsMutex());
    if (length == 0)
    {
        int32_t error;
        length = File::GetLength(handle, &error);
        if (error != 0 || length <= 0)
            return nullptr;
    }
    void* address = mmap(nullptr, static_cast<size_t>(length), PROT_READ, MAP_PRIVATE, handle->descriptor,
                         static_cast<off_t>(offset));
    if (address == MAP_FAILED)
        return nullptr;
    Mappings()[address] = static_cast<size_t>(length);
    return address;
}

void MemoryMappedFile::Unmap(void* address, size_t length)
{
    if (address == nullptr)
        return;
    FastMutex::AutoLock lock(MappingsMutex());
    auto found = Mappings().find(address);
    if (length == 0)
    {
        if (found == Mappings().end())
            return;
        length = found->second;
    }
    // Forgotten at once: a later mapping may get the same address.
    if (found != Mappings().end())
        Mappings().erase(found);
    munmap(address, length);
}
} // namespace qorv::os
