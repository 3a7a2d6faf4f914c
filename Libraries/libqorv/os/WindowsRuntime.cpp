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

int32_t WindowsRuntime::CreateString(const char16_t*, uint32_t, void** string)
{
    if (string != nullptr)
        *string = nullptr;
    return kErrorPlatformNotSupported;
}
} // namespace qorv::os
