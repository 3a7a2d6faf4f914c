#pragma once
// COM and the Windows Runtime do not exist on this platform. Requests for an activation
// factory or another interface answer kErrorPlatformNotSupported with a null result; the
// start-up and shutdown hooks do nothing. Raising that code as an exception, where the
// library asks for it, is the object layer's task.
#include <cstdint>

namespace qorv::os
{
// The HRESULT of System.PlatformNotSupportedException.
constexpr int32_t kErrorPlatformNotSupported = static_cast<int32_t>(0x80131539u);

class WindowsRuntime
{
public:
    static void Initialize() {}
    static void Uninitialize() {}
    static int32_t GetActivationFactory(const char16_t* runtimeClassName, void** factory);
    static int32_t QueryInterface(void* object, const void* interfaceId, void** result);
    // A Windows Runtime string of `length` UTF-16 units; `string` receives it (null on failure).
    static int32_t CreateString(const char16_t* text, uint32_t length, void** string);
};
} // namespace qorv::os
