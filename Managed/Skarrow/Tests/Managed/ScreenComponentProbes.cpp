// The track object listener of the screen component tests (ScreenComponentProbes.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "SkarrowTests/CountingTrackListener.h"
#include "SkarrowTests/ScreenComponentProbes.usages.h"

// Counts activations and deactivations of each listener separately.
extern "C" void SkarrowTests_CountingTrackListener_OnActivated(SkarrowTests_CountingTrackListener_t* self,
                                                               const QorvMethod*)
{
    ++qorv::codegen::NullCheck(self)->activations;
}

extern "C" void SkarrowTests_CountingTrackListener_OnDeactivated(SkarrowTests_CountingTrackListener_t* self,
                                                                 const QorvMethod*)
{
    // Leaves activations alone, so one activation followed by one deactivation gives 1 and 1, and
    // the current state has to be worked out from the difference.
    ++qorv::codegen::NullCheck(self)->deactivations;
}
