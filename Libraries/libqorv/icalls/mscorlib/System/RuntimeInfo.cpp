// System.RuntimeInfo: the runtime's display name.
#include "Libraries/libqorv/vm/String.h"

namespace qorv::icalls::mscorlib::System::RuntimeInfo
{

QorvString* GetDisplayName()
{
    return vm::String::New("Vexel QORV (Jan 19 2017 11:47:55)");
}

} // namespace qorv::icalls::mscorlib::System::RuntimeInfo
