// System.Threading.NativeEventCalls: unnamed events behind wait handles (a qorv::os::EventHandle);
// named events are refused.
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/os/Handle.h"
#include "Libraries/libqorv/os/LeakCheckerHints.h"

namespace qorv::icalls::mscorlib::System::Threading::NativeEventCalls
{

intptr_t CreateEvent_internal(bool manual, bool initial, QorvString* name, bool* created)
{
    *created = true;
    if (name != nullptr)
        QORV_UNSUPPORTED_ICALL(
            44, "NativeEventCalls::CreateEvent_internal - \"Named events are not supported.\"");
    auto* handle = new os::EventHandle(manual, initial);
    // Held only by the managed wait handle, in memory the leak checker does not scan.
    os::HideFromLeakChecker(handle);
    return reinterpret_cast<intptr_t>(handle);
}

bool SetEvent_internal(intptr_t handle)
{
    reinterpret_cast<os::EventHandle*>(handle)->Get().Set();
    return true;
}

bool ResetEvent_internal(intptr_t handle)
{
    reinterpret_cast<os::EventHandle*>(handle)->Get().Reset();
    return true;
}

void CloseEvent_internal(intptr_t handle)
{
    delete reinterpret_cast<os::EventHandle*>(handle);
}

} // namespace qorv::icalls::mscorlib::System::Threading::NativeEventCalls
