// Skarrow.RewardRecord (RewardRecord.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/RewardRecord.usages.h"
#include "Skarrow/RewardRecord.h"

extern "C" void Skarrow_RewardRecord_ctor(Skarrow_RewardRecord_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRecord_ctor);
    qorv::codegen::NullCheck(self)->value1 = 1;
    self->textB = QORV_STRING("");
}
