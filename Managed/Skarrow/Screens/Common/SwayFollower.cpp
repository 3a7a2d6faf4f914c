// Skarrow.SwayFollower (SwayFollower.decl).
#include <cmath>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/SwayFollower.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Mathf.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"

using qorv::codegen::NullCheck;

// Makes an object trail a target along x while taking over its y and z at once, and turns it
// around the vertical axis with a sine sway on top. Start notes the rest angles that the steps
// build on, then switches the object off, so it stays still until other code activates it. Update
// runs one Step per call, which carries two damping velocities from frame to frame. OnDisable
// zeroes them, so the next activation begins without leftover speed.
extern "C" void Skarrow_SwayFollower_ctor(Skarrow_SwayFollower_t* self, const QorvMethod*)
{
    NullCheck(self);
}

extern "C" void Skarrow_SwayFollower_Start(Skarrow_SwayFollower_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (VexelEngine_Transform_t* own = SkarrowUI::TransformOf(self); SkarrowUI::Alive(own))
        self->restAngles = VexelEngine_Transform_get_localEulerAngles(own, nullptr);
    VexelEngine_GameObject_t* go =
        VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(self), nullptr);
    if (SkarrowUI::Alive(go))
        VexelEngine_GameObject_SetActive_Wrapper(go, false, nullptr);
}

extern "C" void Skarrow_SwayFollower_Update(Skarrow_SwayFollower_t* self, const QorvMethod*)
{
    Skarrow_SwayFollower_Step(self, nullptr);
}

extern "C" void Skarrow_SwayFollower_Step(Skarrow_SwayFollower_t* self, const QorvMethod*)
{
    NullCheck(self);
    VexelEngine_Transform_t* target = self->target;
    VexelEngine_Transform_t* own = SkarrowUI::TransformOf(self);
    // Without a live target or own transform the step does nothing and leaves both velocities as
    // they are.
    if (!SkarrowUI::Alive(target) || !SkarrowUI::Alive(own))
        return;
    const Vector3f ownPosition = VexelEngine_Transform_get_position(own, nullptr);
    const Vector3f targetPosition = VexelEngine_Transform_get_position(target, nullptr);
    // The call reads and rewrites followVelocity, so the value has to live in a field; a local
    // would restart the easing in each frame.
    float x = VexelEngine_Mathf_SmoothDamp_Single_Single_SingleRef_Single(ownPosition.x, targetPosition.x,
                                                                          &self->followVelocity, self->followTime, nullptr);
    // A NaN left in the velocity would spoil all later frames, so both velocities restart from
    // zero and x keeps its present value.
    if (std::isnan(x))
    {
        self->followVelocity = 0.0f;
        self->turnVelocity = 0.0f;
        x = ownPosition.x;
    }
    VexelEngine_Transform_set_position(own, Vector3f(x, targetPosition.y, targetPosition.z), nullptr);
    const float targetYaw = VexelEngine_Transform_get_localEulerAngles(target, nullptr).y;
    const float angle = VexelEngine_Mathf_SmoothDampAngle_Single_Single_SingleRef_Single(
        self->restAngles.y, targetYaw, &self->turnVelocity, self->turnTime, nullptr);
    // The sine swings the yaw by at most 5.5 degrees to either side: an angle of 10 becomes 4.5 to
    // 15.5. Followers with different swayPhase values swing out of step.
    const float sway =
        5.5f * std::sin(VexelEngine_Time_get_time_Wrapper(nullptr) * self->swaySpeed + self->swayPhase);
    VexelEngine_Transform_set_localEulerAngles(own, Vector3f(self->restAngles.x, angle + sway, self->restAngles.z),
                                               nullptr);
}

extern "C" void Skarrow_SwayFollower_ResetMotion(Skarrow_SwayFollower_t* self, const QorvMethod*)
{
    NullCheck(self)->followVelocity = 0.0f;
    self->turnVelocity = 0.0f;
}

extern "C" void Skarrow_SwayFollower_OnDisable(Skarrow_SwayFollower_t* self, const QorvMethod*)
{
    Skarrow_SwayFollower_ResetMotion(self, nullptr);
}

extern "C" float Skarrow_SwayFollower_get_FollowVelocity(Skarrow_SwayFollower_t* self, const QorvMethod*)
{
    return NullCheck(self)->followVelocity;
}

extern "C" float Skarrow_SwayFollower_get_TurnVelocity(Skarrow_SwayFollower_t* self, const QorvMethod*)
{
    return NullCheck(self)->turnVelocity;
}
