// Skarrow.NamedWeightedObject (WeightedTables.decl); the closed weighted tables and candidate sets
// are written where a program names them, with the steps of WeightedTablesSteps.h and
// NamedCandidateSteps.h.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/NamedWeightedObject.h"
#include "Skarrow/WeightedTables.usages.h"
#include "VexelEngine/Object.h"

namespace
{
// The object's name through the engine, null for a null object.
QorvString* NameOf(VexelEngine_Object_t* target)
{
    return target != nullptr ? VexelEngine_Object_get_name_Wrapper(target, nullptr) : nullptr;
}
} // namespace

extern "C" void Skarrow_NamedWeightedObject_ctor_VexelEngine_Object(Skarrow_NamedWeightedObject_t* self,
                                                                    VexelEngine_Object_t* target,
                                                                    const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->name = NameOf(target);
    self->weight = 1;
    self->target = target;
}

extern "C" void Skarrow_NamedWeightedObject_ctor_VexelEngine_Object_Int32(Skarrow_NamedWeightedObject_t* self,
                                                                          VexelEngine_Object_t* target,
                                                                          int32_t weight, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->name = NameOf(target);
    self->weight = weight;
    self->target = target;
}
