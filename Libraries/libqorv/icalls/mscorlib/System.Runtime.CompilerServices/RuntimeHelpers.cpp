// System.Runtime.CompilerServices.RuntimeHelpers: where a string's characters start.
#include <cstddef>
#include "Libraries/libqorv/icalls/IcallSupport.h"

namespace qorv::icalls::mscorlib::System::Runtime::CompilerServices::RuntimeHelpers
{

int32_t get_OffsetToStringData()
{
    return static_cast<int32_t>(offsetof(QorvString, chars));
}

} // namespace qorv::icalls::mscorlib::System::Runtime::CompilerServices::RuntimeHelpers
