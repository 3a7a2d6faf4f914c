// Feeds arbitrary bytes to the readers of compiled shader programs (shader assets come from data
// files): the bytes as one sub-program entry, and as a program blob whose entries are read in turn.
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/Memory.h"
#include "Runtime/Shaders/SerializedSubProgram.h"
#include "Runtime/Shaders/SubProgramBlob.h"

namespace
{
void ReadEntry(const uint8_t* data, size_t size)
{
    PeekSubProgramBlobType(data, size);
    SerializedSubProgram* program = ReadSubProgramBlob(data, size);
    SK_DELETE(program, kMemNewDelete);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ReadEntry(data, size);
    const uint32_t count = GetProgramBlobEntryCount(data, size);
    for (uint32_t i = 0; i < count && i < 64; ++i)
    {
        const uint8_t* entry = nullptr;
        size_t entrySize = 0;
        if (GetProgramBlobEntry(data, size, i, entry, entrySize))
            ReadEntry(entry, entrySize);
    }
    return 0;
}
