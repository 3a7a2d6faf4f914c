#include "Runtime/Cil/Bindings/CoroutineBindings.h"
#include "Runtime/Cil/Coroutine.h"
#include "Runtime/Cil/ScriptingBindings.h"

extern "C" {
// The wrapper's pointer is cleared first: the record may be freed by the release.
void VexelEngine_Coroutine_ReleaseCoroutine(QorvObject* self)
{
    Coroutine* record = GetCoroutineOfWrapper(Scripting::RaiseIfNull(self));
    if (record == nullptr)
        return;
    ScriptingWrapper::SetCachedPointer(self, nullptr);
    Coroutine::ReleaseFromManaged(record);
}
} // extern "C"
