// System.CurrentSystemTimeZone: the daylight period, offsets and zone names of a year.
#include <string>
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/os/TimeZone.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/String.h"

namespace qorv::icalls::mscorlib::System::CurrentSystemTimeZone
{

// The arrays are made before the lookup, so a failed one leaves them zero and null.
bool GetTimeZoneData(int32_t year, QorvArray** data, QorvArray** names)
{
    if (data == nullptr)
        RaiseArgumentNull("data");
    if (names == nullptr)
        RaiseArgumentNull("names");
    *data = vm::Array::NewFromElementClass(qorv_defaults.int64Class, 4);
    *names = vm::Array::NewFromElementClass(qorv_defaults.stringClass, 2);
    int64_t values[4] = {};
    std::string zones[2];
    if (!os::TimeZone::GetTimeZoneData(year, values, zones))
        return false;
    for (size_t i = 0; i < 4; ++i)
        vm::Array::Element<int64_t>(*data, i) = values[i];
    for (size_t i = 0; i < 2; ++i)
        vm::Array::Element<QorvString*>(*names, i) =
            vm::String::NewLen(zones[i].data(), static_cast<uint32_t>(zones[i].size()));
    return true;
}

} // namespace qorv::icalls::mscorlib::System::CurrentSystemTimeZone
