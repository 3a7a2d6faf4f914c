// Wait handles keep their native handle (a qorv::os::Handle) in "os_handle", where the runtime's
// waits find it; the finaliser destroys it.
#include "Libraries/libqorv/os/Handle.h"
#include "mscorlib/ManualResetEvent.h"
#include "mscorlib/WaitHandle.h"

extern "C" void System_Threading_ManualResetEvent_ctor_Boolean(System_Threading_ManualResetEvent_t* self,
                                                               bool initialState, const QorvMethod*)
{
    self->os_handle = reinterpret_cast<intptr_t>(new qorv::os::EventHandle(true, initialState));
}

extern "C" void System_Threading_WaitHandle_Finalize(System_Threading_WaitHandle_t* self, const QorvMethod*)
{
    delete reinterpret_cast<qorv::os::Handle*>(self->os_handle);
    self->os_handle = 0;
}
