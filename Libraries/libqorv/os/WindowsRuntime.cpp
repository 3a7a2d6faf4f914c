#include "Libraries/libqorv/os/WindowsRuntime.h"

namespace qorv::os
{
int32_t WindowsRuntime::GetActivationFactory(const char16_t*, void** factory)
{
    if (factory != nullptr)
        *factory = nullptr;
    return kErrorPlatformNotSupported;
}

int32_t WindowsRuntime::QueryInterface(void*, const void*, void** result)
{
    if (result != nullptr)
        *result = nullptr;
    return kErrorPlatformNotSupported;
}
} // namespace qorv::os
