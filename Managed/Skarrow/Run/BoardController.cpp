// Skarrow.BoardController (BoardController.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/BoardController.h"
#include "Skarrow/MagnetCollector.h"
#include "VexelEngine/Object.h"
#include "mscorlib/Action.h"
#include "Skarrow/BoardController.usages.h"

using qorv::codegen::NullCheck;

namespace
{
bool BoardAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}
} // namespace

// Searches on each call and caches nothing, so callers that need the controller often should keep
// the result.
extern "C" Skarrow_BoardController_t* Skarrow_BoardController_get_Instance(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardController_get_Instance);
    return reinterpret_cast<Skarrow_BoardController_t*>(VexelEngine_Object_FindObjectOfType_System_Type(
        reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(
            qorv::vm::Class::GetType(QORV_CLASS("Skarrow.BoardController")))),
        nullptr));
}

extern "C" void Skarrow_BoardController_StartRide(Skarrow_BoardController_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardController_StartRide);
    // Starting during a ride is allowed: the time simply goes back to 0 and the ride goes on.
    NullCheck(self)->active = true;
    self->RideSeconds = 0.0f;
    // The magnet is kept from ride to ride and searched for only when the stored one is missing or
    // gone.
    if (!BoardAlive(self->magnet))
    {
        QorvClass* klass = QORV_CLASS("Skarrow.MagnetCollector");
        QorvObject* found = reinterpret_cast<QorvObject*>(VexelEngine_Object_FindObjectOfType_System_Type(
            reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass))),
            nullptr));
        // Anything not alive or not a MagnetCollector becomes null, and the ride then runs without
        // a magnet.
        self->magnet = BoardAlive(found) ? qorv::codegen::IsInst<Skarrow_MagnetCollector_t>(found, klass) : nullptr;
    }
    if (BoardAlive(self->magnet))
        Skarrow_MagnetCollector_Activate(self->magnet, nullptr);
}

extern "C" void Skarrow_BoardController_EndRide(Skarrow_BoardController_t* self, const QorvMethod*)
{
    // Stops AdvanceRide from counting. The time is cleared too, so a caller that wants the length
    // of the ride has to read RideSeconds before ending it.
    NullCheck(self)->active = false;
    self->RideSeconds = 0.0f;
    // The magnet board keeps its magnet while the board ride lasts.
    if (BoardAlive(self->magnet) && !Skarrow_MagnetCollector_IsBoardMagnet(nullptr))
        Skarrow_MagnetCollector_Deactivate(self->magnet, nullptr);
}

extern "C" void Skarrow_BoardController_AdvanceRide(Skarrow_BoardController_t* self, float deltaTime,
                                                    const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardController_AdvanceRide);
    // Written as a negated test so that NaN is refused along with zero and negative steps; a NaN
    // would otherwise stay in RideSeconds until the next reset.
    if (!NullCheck(self)->active || !(deltaTime > 0.0f))
        return;
    // Added before the event, so handlers see the new total: two steps of 0.25 from 0 raise
    // RideTick twice, at 0.25 and at 0.5.
    self->RideSeconds += deltaTime;
    // RideTick is a static field, shared by all controllers, and it carries no argument to tell
    // which one advanced.
    SkarrowCallbacks::SafeInvoke<void>(Skarrow_BoardController_Statics(QORV_CLASS("Skarrow.BoardController"))->RideTick);
}
