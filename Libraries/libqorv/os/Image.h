#pragma once
// The load address of the native image that holds the converted code, and the extent of the
// functions in the loaded images.
//
// Thread rules: any thread.
#include <cstddef>
#include <cstdint>

namespace qorv::os
{
class Image
{
public:
    // The load bias of the first loaded object whose name contains "UserAssembly", else of the
    // executable itself; 0 when neither is found.
    static uintptr_t GetImageBase();
    // For each address of `starts` (sorted ascending) that a function symbol of a loaded image
    // starts at, writes that function's end (start plus symbol size) to the same index of `ends`;
    // other entries are left as they are. The symbols are read from each image's file (its
    // symbol table, else its dynamic symbols): a stripped image gives none.
    static void GetFunctionEnds(const uintptr_t* starts, size_t count, uintptr_t* ends);
};
} // namespace qorv::os
