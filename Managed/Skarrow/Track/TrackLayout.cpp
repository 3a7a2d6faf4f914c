// Skarrow.TrackLayout (TrackLayout.decl).
#include <cstdio>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/TrackLayout.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Debug.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/TrackLayout.usages.h"

using qorv::codegen::NullCheck;

// Turns a lane number and a distance along the track into a point, using fixed arithmetic and no
// stored state.
extern "C" float Skarrow_TrackLayout_get_SurfaceOffset(const QorvMethod*)
{
    return 0.6000004f;
}

extern "C" float Skarrow_TrackLayout_GetLaneOffset(int32_t lane, const QorvMethod*)
{
    return 20.0f * float(lane);
}

extern "C" Vector3f Skarrow_TrackLayout_GetTrackPoint(float laneOffset, float distance, const QorvMethod*)
{
    // Lane 0 has offset 0 and lands at x = -20, lane 1 at 0 and lane 2 at 20. The height stays 0:
    // the surface offset is not added here.
    return Vector3f(laneOffset - 20.0f, 0.0f, distance);
}
