// Skarrow.NumberTag and DefinitionRecord (SmallRecords.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/DefinitionRecord.h"
#include "Skarrow/NumberTag.h"
#include "Skarrow/SmallRecords.usages.h"

using qorv::codegen::NullCheck;

// Plain access to the stored number; a null tag is caught by NullCheck.
extern "C" int32_t Skarrow_NumberTag_get_Number(Skarrow_NumberTag_t* self, const QorvMethod*)
{
    return NullCheck(self)->number;
}

// Stores the value as given, with no range check.
extern "C" void Skarrow_NumberTag_set_Number(Skarrow_NumberTag_t* self, int32_t value, const QorvMethod*)
{
    NullCheck(self)->number = value;
}

extern "C" void Skarrow_DefinitionRecord_ctor(Skarrow_DefinitionRecord_t* self, const QorvMethod*)
{
    // Fills the record with its starting values, so a new record is usable before anything is
    // loaded into it. c1 to c4 start out equal to a1 to a4, at 0.4, 3.0, 0.0 and 0.5; the two
    // groups are separate fields and do not follow each other afterwards.
    NullCheck(self)->a1 = 0.4f;
    self->a2 = 3.0f;
    self->a3 = 0.0f;
    self->a4 = 0.5f;
    self->a5 = 0.0f;
    self->a6 = 0.0f;
    self->b1 = 0.8f;
    self->b2 = 1.1f;
    self->b3 = 0.5f;
    self->b4 = 0.7f;
    self->c1 = 0.4f;
    self->c2 = 3.0f;
    self->c3 = 0.0f;
    self->c4 = 0.5f;
    self->flag = true;
}
