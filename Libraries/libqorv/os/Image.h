#pragma once
// The load address of the native image that holds the converted code.
//
// Thread rules: any thread.
#include <cstdint>

namespace qorv::os
{
class Image
{
public:
    // The load bias of the first loaded object whose name contains "UserAssembly", else of the
    // executable itself; 0 when neither is found.
    static uintptr_t GetImageBase();
};
} // namespace qorv::os
