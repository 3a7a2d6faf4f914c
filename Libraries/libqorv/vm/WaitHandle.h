#pragma once
// The runtime's view of the class library's wait handles: making a System.Threading.ManualResetEvent
// and reading the native handle behind a wait handle object.
//
// The native handle is read from the field "os_handle" (an integer holding the handle) or, in
// class libraries without it, from the first field of the object in "safe_wait_handle" (a
// SafeWaitHandle). The fields and the constructor are looked up once per runtime start, on
// System.Threading.ManualResetEvent and its ancestors.
//
// Thread rules: any attached thread.
#include "Libraries/libqorv/vm/ClassRecords.h"

namespace qorv::os
{
class Handle;
}

namespace qorv::vm
{

class WaitHandle
{
public:
    // A new ManualResetEvent made by its constructor with one (bool) parameter. Raises
    // System.MissingMethodException when the class library has no such constructor, and what
    // the constructor raises.
    static QorvObject* NewManualResetEvent(bool initialState);
    // The native handle of a wait handle object; null when the class library names neither
    // field or the handle is not set.
    static os::Handle* GetPlatformHandle(QorvObject* waitHandle);
    // Forgets what was looked up (runtime shutdown; the class records go with it).
    static void Release();
};

} // namespace qorv::vm
