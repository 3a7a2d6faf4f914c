// The tests' trickling stream (GuardedStreams.decl).
#include <algorithm>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "SkarrowTests/GuardedStreams.usages.h"
#include "SkarrowTests/TrickleStream.h"
#include "mscorlib/MemoryStream.h"

// Behaves as a memory stream over the given buffer, except that a read asks for at most one byte,
// so callers must loop to fill a larger request.
extern "C" void SkarrowTests_TrickleStream_ctor(SkarrowTests_TrickleStream_t* self, QorvArray* buffer,
                                                const QorvMethod*)
{
    System_IO_MemoryStream_ctor_ByteArray(reinterpret_cast<System_IO_MemoryStream_t*>(self), buffer, nullptr);
}

extern "C" int32_t SkarrowTests_TrickleStream_Read(SkarrowTests_TrickleStream_t* self, QorvArray* buffer,
                                                   int32_t offset, int32_t count, const QorvMethod*)
{
    // A count of 10 becomes 1, while zero and negative counts reach the base read unchanged.
    return System_IO_MemoryStream_Read(reinterpret_cast<System_IO_MemoryStream_t*>(self), buffer, offset,
                                       std::min(count, 1), nullptr);
}
