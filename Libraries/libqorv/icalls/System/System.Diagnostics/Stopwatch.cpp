// System.Diagnostics.Stopwatch: time stamps in 100-ns units since 1970-01-01.
#include "Libraries/libqorv/os/Time.h"

namespace qorv::icalls::System::System::Diagnostics::Stopwatch
{

int64_t GetTimestamp()
{
    return os::Time::GetTicks100NanosecondsUnix();
}

} // namespace qorv::icalls::System::System::Diagnostics::Stopwatch
