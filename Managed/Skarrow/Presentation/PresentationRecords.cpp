// The small presentation records (PresentationRecords.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/BehaviourBase.h"
#include "Skarrow/EmptyRecord.h"
#include "Skarrow/FlagsComponent.h"
#include "Skarrow/FriendListEntry.h"
#include "Skarrow/PairRecord.h"
#include "Skarrow/ValueHolder.h"
#include "Skarrow/PresentationRecords.usages.h"

// Holds the bodies of several small records whose constructors mostly leave the fields as
// allocated. The few methods with work to do read or write fields directly, without validation or
// calls between the records.
extern "C" void Skarrow_FriendListEntry_ctor(Skarrow_FriendListEntry_t*, const QorvMethod*) {}

extern "C" void Skarrow_FlagsComponent_ctor(Skarrow_FlagsComponent_t* self, const QorvMethod*)
{
    // This record starts with a count of one and both flags on, not with zeroed fields.
    qorv::codegen::NullCheck(self)->count = 1;
    self->firstOn = true;
    self->secondOn = true;
}

extern "C" void Skarrow_ValueHolder_ctor(Skarrow_ValueHolder_t*, const QorvMethod*) {}

extern "C" VexelEngine_Object_t* Skarrow_ValueHolder_get_Value(Skarrow_ValueHolder_t* self, const QorvMethod*)
{
    // Returns the stored reference as it is, which may be null.
    return qorv::codegen::NullCheck(self)->value;
}

extern "C" void Skarrow_PairRecord_ctor(Skarrow_PairRecord_t*, const QorvMethod*) {}

extern "C" void Skarrow_PairRecord_Set(Skarrow_PairRecord_t* self, int32_t first, int32_t second, const QorvMethod*)
{
    // Both numbers are replaced together, so no half of an older pair survives.
    qorv::codegen::NullCheck(self)->first = first;
    self->second = second;
}

extern "C" void Skarrow_BehaviourBase_ctor(Skarrow_BehaviourBase_t*, const QorvMethod*) {}

extern "C" void Skarrow_BehaviourBase_Prepare(Skarrow_BehaviourBase_t*, const QorvMethod*) {}

extern "C" void Skarrow_EmptyRecord_ctor(Skarrow_EmptyRecord_t*, const QorvMethod*) {}
