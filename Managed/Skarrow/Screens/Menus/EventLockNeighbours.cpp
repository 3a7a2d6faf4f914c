// Skarrow.EventLock (EventLockNeighbours.decl), the stand-in of the event lock.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/EventLock.h"
#include "Skarrow/EventLockNeighbours.usages.h"

extern "C" void Skarrow_EventLock_ctor(Skarrow_EventLock_t*, const QorvMethod*) {}

extern "C" void Skarrow_EventLock_Refresh(Skarrow_EventLock_t* self, const QorvMethod*)
{
    ++qorv::codegen::NullCheck(self)->refreshCount;
}
