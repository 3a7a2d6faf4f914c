// Skarrow.RandomAnimatorStart (RandomAnimatorStart.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Skarrow/RandomAnimatorStart.h"
#include "VexelEngine/Animator.h"
#include "VexelEngine/Random.h"

extern "C" void Skarrow_RandomAnimatorStart_ctor(Skarrow_RandomAnimatorStart_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->minSpeed = 0.0f;
    self->maxSpeed = 1.0f;
    // Any negative value means that no start has been chosen yet, which lets Apply draw one.
    self->startTime = -1.0f;
}

extern "C" void Skarrow_RandomAnimatorStart_Apply(Skarrow_RandomAnimatorStart_t* self, VexelEngine_Animator_t* animator,
                                                  const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!SkarrowTools::Alive(animator))
        return;
    if (self->startTime < 0.0f && !self->keepStart)
    {
        // Start and speed are drawn separately. With speeds from 0.5 to 1.5 and r = 0.25, the
        // speed is 0.5 + 0.25 * 1 = 0.75.
        self->startTime = VexelEngine_Random_Range_Single_Single_Wrapper(0.0f, 1.0f, nullptr);
        const float r = VexelEngine_Random_Range_Single_Single_Wrapper(0.0f, 1.0f, nullptr);
        VexelEngine_Animator_set_speed_Wrapper(animator, self->minSpeed + r * (self->maxSpeed - self->minSpeed), nullptr);
    }
    VexelEngine_Animator_Play_String_Int32_Single(animator, self->stateName, 0, self->startTime, nullptr);
    // Zero is no longer negative, so later calls play the state from its beginning and keep the
    // speed drawn the first time. Setting a negative startTime again brings back the random
    // choice.
    self->startTime = 0.0f;
}
