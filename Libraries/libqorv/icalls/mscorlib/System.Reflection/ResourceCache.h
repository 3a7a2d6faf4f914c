#pragma once
// The resources files of the images, mapped on first use and kept: the data pointers handed out
// for an image's resources stay valid until Reset.
//
// Invariant: the table of mapped files (and each file's records) is read and written only under
// the cache's mutex, and a file is mapped at most once per key while it is held; Reset unmaps
// everything and is called only when no pointer handed out is still in use.
#include <cstdint>
#include <string>
#include <string_view>

namespace qorv::icalls
{

class ResourceCache
{
public:
    // The data of the resource `name` (byte for byte) in the resources file at `path`, mapped once
    // for `key` (an image); its size goes to *size. Null when the file is missing, unreadable,
    // malformed (logged) or has no such resource.
    static const uint8_t* Find(const void* key, const std::string& path, std::string_view name,
                               uint32_t* size);
    // Unmaps every file and forgets them.
    static void Reset();
    // Test hook: called while a file is being mapped (the mutex held), before it is remembered.
    static void SetMappingHook(void (*hook)());
    // How many files were mapped since the last Reset.
    static int32_t GetMappedCount();
};

} // namespace qorv::icalls
