// The "Reset" methods of the Cil tests' scripts: Resettable counts its calls, FailingReset throws,
// StaticReset counts in a static field (a static method is no script reset).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "VexelEngine/FailingReset.h"
#include "VexelEngine/Resets.usages.h"
#include "VexelEngine/Resettable.h"
#include "VexelEngine/StaticReset.h"

extern "C" void VexelEngine_Resettable_Reset(VexelEngine_Resettable_t* self, const QorvMethod* method)
{
    ++qorv::codegen::NullCheck(self)->resets;
}

extern "C" void VexelEngine_FailingReset_Reset(VexelEngine_FailingReset_t* self, const QorvMethod* method)
{
    qorv::codegen::Throw(qorv::vm::Exception::GetInvalidOperationException("Reset failed"));
}

extern "C" void VexelEngine_StaticReset_Reset(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_StaticReset_Reset);
    ++VexelEngine_StaticReset_Statics(QORV_CLASS("VexelEngine.StaticReset"))->resets;
}
