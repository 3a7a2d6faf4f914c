// Skarrow.OptionRecord (OptionRecord.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/OptionRecord.h"

using qorv::codegen::NullCheck;

// Stores text, value and kind unchanged, a null text included. The getters below return the same
// fields without conversion, so a caller of get_Text has to expect null if null was passed here;
// the getters themselves only check the record.
extern "C" void Skarrow_OptionRecord_ctor(Skarrow_OptionRecord_t* self, QorvString* text, int32_t value, int32_t kind,
                                          const QorvMethod*)
{
    NullCheck(self)->text = text;
    self->value = value;
    self->kind = kind;
}

extern "C" QorvString* Skarrow_OptionRecord_get_Text(Skarrow_OptionRecord_t* self, const QorvMethod*)
{
    return NullCheck(self)->text;
}

extern "C" int32_t Skarrow_OptionRecord_get_Value(Skarrow_OptionRecord_t* self, const QorvMethod*)
{
    return NullCheck(self)->value;
}

extern "C" int32_t Skarrow_OptionRecord_get_Kind(Skarrow_OptionRecord_t* self, const QorvMethod*)
{
    return NullCheck(self)->kind;
}
