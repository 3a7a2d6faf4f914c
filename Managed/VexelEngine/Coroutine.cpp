// VexelEngine.Coroutine (Coroutine.decl).
#include "VexelEngine/Coroutine.h"
#include "VexelEngine/Coroutine.usages.h"
#include "mscorlib/Object.h"

extern "C" void VexelEngine_Coroutine_ctor(VexelEngine_Coroutine_t* self, const QorvMethod* method) {}

// The base finalizer runs whatever the release does.
extern "C" void VexelEngine_Coroutine_Finalize(VexelEngine_Coroutine_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Coroutine_Finalize);
    try
    {
        VexelEngine_Coroutine_ReleaseCoroutine_Wrapper(self, QORV_METHOD("VexelEngine.Coroutine::ReleaseCoroutine"));
    }
    catch (...)
    {
        System_Object_Finalize(&self->object, QORV_METHOD("System.Object::Finalize"));
        throw;
    }
    System_Object_Finalize(&self->object, QORV_METHOD("System.Object::Finalize"));
}
