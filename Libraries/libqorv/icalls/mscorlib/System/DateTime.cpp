// System.DateTime: the calendar clock (ticks since 0001-01-01 UTC) and the Unix-based one.
#include "Libraries/libqorv/os/Time.h"

namespace qorv::icalls::mscorlib::System::DateTime
{

int64_t GetNow()
{
    return os::Time::GetCalendarTicksUtc();
}

int64_t GetTimeMonotonic()
{
    return os::Time::GetTicks100NanosecondsUnix();
}

} // namespace qorv::icalls::mscorlib::System::DateTime
