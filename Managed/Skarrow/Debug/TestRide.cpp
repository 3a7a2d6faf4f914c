// Skarrow.TestRide (TestRide.decl).
#include <cstdio>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/RunningRide.h"
#include "Skarrow/TestRide.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Debug.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/TestRide.usages.h"

using qorv::codegen::NullCheck;

// Counts the swipes and double taps that reach a test ride, then passes each on to the running
// ride's handler, so the gesture still has its usual effect.
extern "C" void Skarrow_TestRide_OnSwipe(Skarrow_TestRide_t* self, int32_t direction, const QorvMethod*)
{
    ++NullCheck(self)->swipes;
    // The cast relies on a test ride beginning with the fields of a running ride.
    Skarrow_RunningRide_OnSwipe(reinterpret_cast<Skarrow_RunningRide_t*>(self), direction, nullptr);
}

extern "C" void Skarrow_TestRide_OnDoubleTap(Skarrow_TestRide_t* self, const QorvMethod*)
{
    ++NullCheck(self)->doubleTaps;
    // The count is raised before the handler runs, so it includes this tap even if the handler
    // throws.
    Skarrow_RunningRide_OnDoubleTap(reinterpret_cast<Skarrow_RunningRide_t*>(self), nullptr);
}
