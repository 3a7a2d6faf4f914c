// Wait handles keep their native handle (a qorv::os::Handle) in "os_handle", where the runtime's
// waits find it; the finaliser destroys it.
#include "Libraries/libqorv/os/Handle.h"
#include "Libraries/libqorv/os/LeakCheckerHints.h"
#include "mscorlib/ManualResetEvent.h"
#include "mscorlib/WaitHandle.h"

extern "C" void System_Threading_ManualResetEvent_ctor_Boolean(System_Threading_ManualResetEvent_t* self,
                                                               bool initialState, const QorvMethod*)
{
    auto* handle = new qorv::os::EventHandle(true, initialState);
    // Held only by the managed object, in memory the leak checker does not scan.
    qorv::os::HideFromLeakChecker(handle);
    self->os_handle = reinterpret_cast<intptr_t>(handle);
}

extern "C" void System_Threading_WaitHandle_Finalize(System_Threading_WaitHandle_t* self, const QorvMethod*)
{
    delete reinterpret_cast<qorv::os::Handle*>(self->os_handle);
    self->os_handle = 0;
}
