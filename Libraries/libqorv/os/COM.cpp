/*
 * Clears the caller's result pointer, if given, and answers with a fixed error code.
 */
#include "Libraries/libqorv/os/COM.h"
#include "Libraries/libqorv/os/WindowsRuntime.h"

namespace qorv::os
{
int32_t COM::CreateFreeThreadedMarshaler(void*, void** marshal)
{
    if (marshal != nullptr)
        *marshal = nullptr;
    return kErrorPlatformNotSupported;
}
} // namespace qorv::os
