// Skarrow.RandomUtil (ListHelpers.decl); the generic helpers' closed instances are written where a
// program names them, with the steps of ListHelperSteps.h.
#include <utility>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/ListHelpers.usages.h"
#include "Skarrow/RandomUtil.h"
#include "VexelEngine/Random.h"

extern "C" int32_t Skarrow_RandomUtil_Range(int32_t min, int32_t max, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RandomUtil_Range);
    if (max < min)
        std::swap(min, max);
    return VexelEngine_Random_Range_Int32_Int32(min, max, nullptr);
}
