// The body of the behaviour update benchmark's script (UpdateCounter.decl).
#include "BenchmarkScripts/UpdateCounter.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"

extern "C" void BenchmarkScripts_UpdateCounter_Update(BenchmarkScripts_UpdateCounter_t* self,
                                                      const QorvMethod*)
{
    ++self->count;
}
