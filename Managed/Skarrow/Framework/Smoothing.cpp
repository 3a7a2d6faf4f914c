// Skarrow.SmoothVector3 (Smoothing.decl).
#include <cmath>
#include <limits>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/SmoothVector3.h"
#include "VexelEngine/Mathf.h"
#include "VexelEngine/Time.h"

namespace
{
// One axis: 0 snaps; else a damped step, kept only when it is a number.
void SmoothAxis(float& current, float target, float& velocity, float smoothTime, float deltaTime)
{
    // The comparison is exact, so only a smooth time of exactly zero snaps. The axis velocity is
    // left as it was, and if the smooth time later becomes non-zero, damping resumes from that
    // value.
    if (smoothTime == 0.0f)
    {
        current = target;
        return;
    }
    // SmoothDamp writes the new velocity through the pointer, so it gets a copy. The real velocity
    // changes only once the step is accepted, together with the position. The infinite maximum
    // speed means the step has no speed cap.
    float stepVelocity = velocity;
    const float next = VexelEngine_Mathf_SmoothDamp_Single_Single_SingleRef_Single_Single_Single(
        current, target, &stepVelocity, smoothTime, std::numeric_limits<float>::infinity(), deltaTime,
        nullptr);
    // A rejected step leaves both the position and the velocity of this axis as they were. If a
    // NaN were stored here, each later step would start from it and the axis could not recover.
    if (std::isnan(next))
        return;
    current = next;
    velocity = stepVelocity;
}
} // namespace

extern "C" void Skarrow_SmoothVector3_ctor(Skarrow_SmoothVector3_t* self, Vector3f target,
                                           Vector3f smoothTimes, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    self->target = target;
    self->smoothTimes = smoothTimes;
    // Starting on the target with zero velocity means nothing moves until the target or the
    // current value is changed.
    self->current = target;
    self->velocity = Vector3f(0.0f, 0.0f, 0.0f);
}

extern "C" Vector3f Skarrow_SmoothVector3_get_Target(Skarrow_SmoothVector3_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->target;
}

extern "C" void Skarrow_SmoothVector3_set_Target(Skarrow_SmoothVector3_t* self, Vector3f value,
                                                 const QorvMethod*)
{
    // Velocity is kept, so a target changed in mid-motion bends the movement instead of restarting
    // it from rest.
    qorv::codegen::NullCheck(self)->target = value;
}

extern "C" float Skarrow_SmoothVector3_get_TargetY(Skarrow_SmoothVector3_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->target.y;
}

extern "C" Vector3f Skarrow_SmoothVector3_get_Current(Skarrow_SmoothVector3_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->current;
}

extern "C" void Skarrow_SmoothVector3_set_Current(Skarrow_SmoothVector3_t* self, Vector3f value,
                                                  const QorvMethod*)
{
    // This moves the value without clearing the velocity. The next Update goes on from the new
    // place with the old speed, except on axes whose smooth time is zero.
    qorv::codegen::NullCheck(self)->current = value;
}

extern "C" Vector3f Skarrow_SmoothVector3_get_SmoothTimes(Skarrow_SmoothVector3_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->smoothTimes;
}

extern "C" void Skarrow_SmoothVector3_set_SmoothTimes(Skarrow_SmoothVector3_t* self, Vector3f value,
                                                      const QorvMethod*)
{
    // Each component applies to its own axis: with (0, 0.3, 0.3), the next Update puts x straight
    // on the target while y and z ease towards it.
    qorv::codegen::NullCheck(self)->smoothTimes = value;
}

extern "C" void Skarrow_SmoothVector3_Update_Single(Skarrow_SmoothVector3_t* self, float deltaTime,
                                                    const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // The axes share nothing but the time step, so a step dropped on x does not hold back y or z.
    SmoothAxis(self->current.x, self->target.x, self->velocity.x, self->smoothTimes.x, deltaTime);
    SmoothAxis(self->current.y, self->target.y, self->velocity.y, self->smoothTimes.y, deltaTime);
    SmoothAxis(self->current.z, self->target.z, self->velocity.z, self->smoothTimes.z, deltaTime);
}

extern "C" void Skarrow_SmoothVector3_Update(Skarrow_SmoothVector3_t* self, const QorvMethod*)
{
    Skarrow_SmoothVector3_Update_Single(self, VexelEngine_Time_get_deltaTime_Wrapper(nullptr), nullptr);
}
