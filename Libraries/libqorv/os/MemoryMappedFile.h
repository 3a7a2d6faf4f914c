#pragma once
// Read-only, private mappings of open files (the metadata file, the symbol map). The layer
// remembers the length of each mapping so that Unmap may be called without it.
#include <cstddef>
#include <cstdint>

namespace qorv::os
{
struct QorvFileHandle;

class MemoryMappedFile
{
public:
    // length 0 maps the whole file; offset must be a multiple of the page size. Null on failure.
    static void* Map(QorvFileHandle* handle, int64_t length = 0, int64_t offset = 0);
    // length 0 uses the remembered length of the mapping at address (nothing happens for an
    // address the layer did not map).
    static void Unmap(void* address, size_t length = 0);
};
} // namespace qorv::os
