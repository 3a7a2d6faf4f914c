#pragma once
// COM services of the operating-system layer. This platform has no COM library: the
// free-threaded marshaler does not exist, and asking for one answers kErrorPlatformNotSupported
// (WindowsRuntime.h) with a null result.
#include <cstdint>

namespace qorv::os
{
class COM
{
public:
    // The free-threaded marshaler aggregated by `outer` (an IUnknown pointer); on success
    // `marshal` receives its inner IUnknown. Answers a COM result code.
    static int32_t CreateFreeThreadedMarshaler(void* outer, void** marshal);
};
} // namespace qorv::os
