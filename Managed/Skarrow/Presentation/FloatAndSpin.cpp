// Skarrow.FloatAndSpin (FloatAndSpin.decl).
#include <cmath>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/FloatAndSpin.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/FloatAndSpin.usages.h"

using qorv::codegen::CallMethod;
using qorv::codegen::NullCheck;

extern "C" void Skarrow_FloatAndSpin_ctor(Skarrow_FloatAndSpin_t* self, const QorvMethod*)
{
    NullCheck(self);
    self->spinSpeed = 0.1f;
    self->amplitude = 0.1f;
    self->frequency = 0.1f;
    self->phase = 0.0f;
}

// Keeps the resting position that Update swings around, so it must run before the first Update.
extern "C" void Skarrow_FloatAndSpin_Start(Skarrow_FloatAndSpin_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_FloatAndSpin_Start);
    NullCheck(self)->startPosition =
        CallMethod<Vector3f>(QORV_METHOD("VexelEngine.Transform::get_localPosition"), SkarrowUI::TransformOf(self));
}

extern "C" void Skarrow_FloatAndSpin_Update(Skarrow_FloatAndSpin_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_FloatAndSpin_Update);
    NullCheck(self);
    VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(self);
    const float time = CallMethod<float>(QORV_METHOD("VexelEngine.Time::get_time"));
    // With the constructor's values the height peaks at 0.1 when time + phase is about 15.7 s (0.1
    // * 15.7 is a quarter turn), and a whole swing takes about 62.8 s.
    const float height = std::sin(self->frequency * (time + self->phase)) * self->amplitude;
    // Built from the start position each frame, so no error adds up. It also means that a local
    // position set elsewhere is overwritten, x and z included.
    Vector3f position = self->startPosition;
    position.y += height;
    CallMethod<void>(QORV_METHOD("VexelEngine.Transform::set_localPosition"), transform, position);
    // Scaled by the frame time, so the turning rate does not depend on the frame rate.
    const float turn = CallMethod<float>(QORV_METHOD("VexelEngine.Time::get_deltaTime")) * self->spinSpeed;
    CallMethod<void>(QORV_METHOD("VexelEngine.Transform::Rotate(System.Single,System.Single,System.Single)"), transform,
                     0.0f, turn, 0.0f);
}
