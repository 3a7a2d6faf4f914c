// Skarrow.GroundFollower (GroundFollower.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/GroundFollower.h"
#include "VexelEngine/Transform.h"

using qorv::codegen::NullCheck;

// Keeps an object under or over its target by copying the target's horizontal position on each
// LateUpdate, with the height held at zero.
extern "C" void Skarrow_GroundFollower_ctor(Skarrow_GroundFollower_t* self, const QorvMethod*)
{
    NullCheck(self);
}

extern "C" VexelEngine_Transform_t* Skarrow_GroundFollower_get_Target(Skarrow_GroundFollower_t* self, const QorvMethod*)
{
    return NullCheck(self)->target;
}

extern "C" void Skarrow_GroundFollower_set_Target(Skarrow_GroundFollower_t* self, VexelEngine_Transform_t* value,
                                                  const QorvMethod*)
{
    NullCheck(self)->target = value;
}

extern "C" void Skarrow_GroundFollower_LateUpdate(Skarrow_GroundFollower_t* self, const QorvMethod*)
{
    Skarrow_GroundFollower_Follow(self, nullptr);
}

extern "C" void Skarrow_GroundFollower_Follow(Skarrow_GroundFollower_t* self, const QorvMethod*)
{
    VexelEngine_Transform_t* target = NullCheck(self)->target;
    VexelEngine_Transform_t* own = SkarrowUI::TransformOf(self);
    // With no live target the object stays where it was last placed.
    if (!SkarrowUI::Alive(target) || !SkarrowUI::Alive(own))
        return;
    // Both positions are local, so the two line up in the world only if their parents' spaces
    // match. A target at (3, 5, -2) puts this object at (3, 0, -2).
    const Vector3f at = VexelEngine_Transform_get_localPosition(target, nullptr);
    VexelEngine_Transform_set_localPosition(own, Vector3f(at.x, 0.0f, at.z), nullptr);
}
