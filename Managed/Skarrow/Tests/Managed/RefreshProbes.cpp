// The refresh-mode tests' subclass (RefreshProbes.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "SkarrowTests/RefreshProbe.h"
#include "SkarrowTests/RefreshProbes.usages.h"

// Counts Apply calls in the instance's applied field, with self going through NullCheck before the
// field is touched.
extern "C" void SkarrowTests_RefreshProbe_Apply(SkarrowTests_RefreshProbe_t* self, const QorvMethod*)
{
    ++qorv::codegen::NullCheck(self)->applied;
}
