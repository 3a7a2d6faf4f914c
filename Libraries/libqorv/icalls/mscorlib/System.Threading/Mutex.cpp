// System.Threading.Mutex: unnamed mutexes behind wait handles (a qorv::os::MutexHandle); named
// mutexes are refused.
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/os/Handle.h"
#include "Libraries/libqorv/os/LeakCheckerHints.h"

namespace qorv::icalls::mscorlib::System::Threading::Mutex
{

intptr_t CreateMutex_internal(bool initiallyOwned, QorvString* name, bool* created)
{
    *created = true;
    if (name != nullptr)
        QORV_UNSUPPORTED_ICALL(47, "Mutex::CreateMutex_internal - \"Named mutexes are not supported\"");
    auto* handle = new os::MutexHandle();
    // Held only by the managed wait handle, in memory the leak checker does not scan.
    os::HideFromLeakChecker(handle);
    if (initiallyOwned)
        handle->Get().Lock(false);
    return reinterpret_cast<intptr_t>(handle);
}

bool ReleaseMutex_internal(intptr_t handle)
{
    reinterpret_cast<os::MutexHandle*>(handle)->Get().Unlock();
    return true;
}

} // namespace qorv::icalls::mscorlib::System::Threading::Mutex
