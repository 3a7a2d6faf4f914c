// Maps each image's resources file once, reads its table with the bounds checks of the reader and
// answers pointers into the mapping.
#include "Libraries/libqorv/icalls/mscorlib/System.Reflection/ResourceCache.h"
#include <map>
#include <mutex>
#include <vector>
#include "Libraries/libqorv/icalls/mscorlib/System.Reflection/ResourcesFile.h"
#include "Libraries/libqorv/os/File.h"
#include "Libraries/libqorv/os/MemoryMappedFile.h"
#include "Runtime/Logging/LogAssert.h"

namespace qorv::icalls
{

namespace
{

struct MappedResources
{
    const uint8_t* base = nullptr;
    size_t length = 0;
    std::vector<ResourceRecord> records;
};

struct CacheState
{
    std::mutex mutex;
    std::map<const void*, MappedResources> files; // under mutex
    void (*mappingHook)() = nullptr;              // under mutex
    int32_t mappedCount = 0;                      // under mutex
};

CacheState& State()
{
    static CacheState* const state = new CacheState();
    return *state;
}

// Opens, maps whole and closes the file; an empty or missing file gives no mapping.
MappedResources Map(const std::string& path)
{
    MappedResources mapped;
    int32_t error = 0;
    os::QorvFileHandle* handle =
        os::File::Open(path, os::kFileModeOpen, os::kFileAccessRead, os::kFileShareRead, 0, &error);
    if (handle == os::File::InvalidHandle())
        return mapped;
    const int64_t length = os::File::GetLength(handle, &error);
    void* address = length > 0 ? os::MemoryMappedFile::Map(handle) : nullptr;
    os::File::Close(handle, &error);
    if (address == nullptr)
        return mapped;
    mapped.base = static_cast<const uint8_t*>(address);
    mapped.length = static_cast<size_t>(length);
    std::string problem;
    if (!ReadResourceTable(mapped.base, mapped.length, &mapped.records, &problem))
    {
        SK_LOG_ERROR(("Refusing the resources file " + path + ": " + problem).c_str());
        os::MemoryMappedFile::Unmap(address);
        mapped = MappedResources();
    }
    return mapped;
}

} // namespace

const uint8_t* ResourceCache::Find(const void* key, const std::string& path, std::string_view name,
                                   uint32_t* size)
{
    CacheState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto found = state.files.find(key);
    if (found == state.files.end())
    {
        // A missing or refused file is looked for again on the next call.
        MappedResources mapped = Map(path);
        if (state.mappingHook != nullptr)
            state.mappingHook();
        if (mapped.base == nullptr)
            return nullptr;
        ++state.mappedCount;
        found = state.files.emplace(key, std::move(mapped)).first;
    }
    const MappedResources& file = found->second;
    const ResourceRecord* record = FindResource(file.records, name);
    if (record == nullptr)
        return nullptr;
    if (size != nullptr)
        *size = record->size;
    return file.base + record->offset;
}

void ResourceCache::Reset()
{
    CacheState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    for (auto& [key, file] : state.files)
        os::MemoryMappedFile::Unmap(const_cast<uint8_t*>(file.base));
    state.files.clear();
    state.mappedCount = 0;
}

void ResourceCache::SetMappingHook(void (*hook)())
{
    CacheState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.mappingHook = hook;
}

int32_t ResourceCache::GetMappedCount()
{
    CacheState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.mappedCount;
}

} // namespace qorv::icalls
