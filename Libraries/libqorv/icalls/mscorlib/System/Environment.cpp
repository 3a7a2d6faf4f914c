// System.Environment: the platform, variables, folders and versions the library asks about.
#include <string>
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/os/Environment.h"
#include "Libraries/libqorv/os/PathUtils.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/String.h"

namespace qorv::icalls::mscorlib::System::Environment
{

namespace
{

constexpr int32_t kPlatformUnix = 4;

QorvString* Text(const std::string& text)
{
    return vm::String::NewLen(text.data(), static_cast<uint32_t>(text.size()));
}

} // namespace

int32_t get_Platform()
{
    return kPlatformUnix;
}

bool get_SocketSecurityEnabled()
{
    return false;
}

QorvString* GetOSVersionString()
{
    return Text(os::Environment::GetOsVersionString());
}

// This platform has no special folders.
QorvString* GetWindowsFolderPath(int32_t)
{
    return vm::String::New("");
}

// An unset variable and one set to the empty text both read null.
QorvString* internalGetEnvironmentVariable(QorvString* variable)
{
    if (variable == nullptr)
        RaiseArgumentNull("variable");
    const std::string value = os::Environment::GetEnvironmentVariable(
        utils::StringUtils::Utf16ToUtf8(variable->chars, variable->length));
    return value.empty() ? nullptr : Text(value);
}

QorvString* internalGetHome()
{
    return Text(os::Environment::GetHomeDirectory());
}

QorvString* GetMachineConfigPath()
{
    std::string path = utils::PathUtils::Combine(vm::Runtime::GetConfigDir(), "cil");
    path = utils::PathUtils::Combine(path, vm::Runtime::GetFrameworkVersion());
    return Text(utils::PathUtils::Combine(path, "machine.config"));
}

} // namespace qorv::icalls::mscorlib::System::Environment
