// Skarrow.BoardController (BoardController.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Skarrow/BoardController.h"
#include "VexelEngine/Object.h"
#include "mscorlib/Action.h"
#include "Skarrow/BoardController.usages.h"

using qorv::codegen::NullCheck;

extern "C" Skarrow_BoardController_t* Skarrow_BoardController_get_Instance(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardController_get_Instance);
    return reinterpret_cast<Skarrow_BoardController_t*>(VexelEngine_Object_FindObjectOfType_System_Type(
        reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(
            qorv::vm::Class::GetType(QORV_CLASS("Skarrow.BoardController")))),
        nullptr));
}

extern "C" void Skarrow_BoardController_StartRide(Skarrow_BoardController_t* self, const QorvMethod*)
{
    NullCheck(self)->active = true;
    self->RideSeconds = 0.0f;
}

extern "C" void Skarrow_BoardController_EndRide(Skarrow_BoardController_t* self, const QorvMethod*)
{
    NullCheck(self)->active = false;
    self->RideSeconds = 0.0f;
}

extern "C" void Skarrow_BoardController_AdvanceRide(Skarrow_BoardController_t* self, float deltaTime,
                                                    const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardController_AdvanceRide);
    if (!NullCheck(self)->active || !(deltaTime > 0.0f))
        return;
    self->RideSeconds += deltaTime;
    SkarrowCallbacks::SafeInvoke<void>(Skarrow_BoardController_Statics(QORV_CLASS("Skarrow.BoardController"))->RideTick);
}
