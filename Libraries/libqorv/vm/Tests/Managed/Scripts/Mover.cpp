// Scripts.Mover: a behaviour the engine updates once per frame; Update throws System.Exception
// with the text in `failWith` when it is set.
#include "Scripts/Mover.h"
#include "Scripts/Mover.usages.h"
#include "mscorlib/Exception.h"

extern "C" void Scripts_Mover_ctor(Scripts_Mover_t* self, const QorvMethod* method)
{
    self->speed = 2.5f;
}

extern "C" void Scripts_Mover_Update(Scripts_Mover_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Scripts_Mover_Update);
    if (self->failWith != nullptr)
    {
        System_Exception_t* exception =
            qorv::codegen::New<System_Exception_t>(QORV_CLASS("System.Exception"));
        System_Exception_ctor_String(exception, self->failWith,
                                     QORV_METHOD("System.Exception::.ctor(System.String)"));
        qorv::codegen::Throw(exception);
    }
    self->frames += 1;
    self->position += self->speed;
}
