// System.ComponentModel.Win32Exception: the text of a platform error code from the OS layer's
// message table, or a fallback naming the code.
#include <cstdio>
#include "Libraries/libqorv/os/Messages.h"
#include "Libraries/libqorv/vm/String.h"

namespace qorv::icalls::System::System::ComponentModel::Win32Exception
{

QorvString* W32ErrorMessage(int32_t error_code)
{
    const char* message = os::Messages::FromCode(error_code);
    if (message != nullptr && message[0] != '\0')
        return vm::String::New(message);
    char text[96];
    snprintf(text, sizeof(text), "Win32 Error message: %d (message string not found in the message table)",
             error_code);
    return vm::String::New(text);
}

} // namespace qorv::icalls::System::System::ComponentModel::Win32Exception
