// Skarrow.BoundsPlacement (BoundsPlacement.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/BoundsPlacement.h"
#include "Skarrow/PLIXMath.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/BoundsPlacement.usages.h"

// Moves a component along x so that the half width of its bounds is taken off the given position,
// and logs an error without moving anything when the component is not alive.
extern "C" void Skarrow_BoundsPlacement_PlaceByBounds(VexelEngine_Component_t* component, float x, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoundsPlacement_PlaceByBounds);
    if (!SkarrowUI::Alive(component))
    {
        GAME_LOG_ERROR(QORV_STRING("BoundsPlacement: no component to place"), nullptr);
        return;
    }
    VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(component);
    // Reset first so that the old position has no part in the measurement.
    VexelEngine_Transform_set_localPosition(transform, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    const AABB bounds = Skarrow_PLIXMath_LocalWidgetBounds_VexelEngine_Transform(transform, nullptr);
    // With x 10 and an extent of 4 the local x becomes 6; y and z stay 0.
    VexelEngine_Transform_set_localPosition(transform, Vector3f(x - bounds.GetExtent().x, 0.0f, 0.0f), nullptr);
}
