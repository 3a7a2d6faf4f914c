// Skarrow.IntPair (RecentKeyLog.decl); the closed RecentKeyLog<TKey> instances are written where
// a program names them, with the steps of RecentKeyLogSteps.h.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/IntPair.h"
#include "Skarrow/RecentKeyLog.usages.h"

extern "C" void Skarrow_IntPair_ctor(Skarrow_IntPair_t* self, int32_t first, int32_t second,
                                     const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->first = first;
    self->second = second;
}
