// Skarrow.ModelAnimationSpeed (ModelAnimationSpeed.decl). Finding components and setting a speed
// run no script code.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/ModelAnimationSpeed.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/AnimationState.h"
#include "VexelEngine/Component.h"
#include "Skarrow/ModelAnimationSpeed.usages.h"

using qorv::codegen::NullCheck;
using SkarrowTools::Alive;

extern "C" void Skarrow_ModelAnimationSpeed_ctor(Skarrow_ModelAnimationSpeed_t* self, const QorvMethod*)
{
    // A factor of 1 is the normal playing speed.
    NullCheck(self)->speed = 1.0f;
}

extern "C" void Skarrow_ModelAnimationSpeed_Prepare(Skarrow_ModelAnimationSpeed_t* self,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ModelAnimationSpeed_Prepare);
    // A state found earlier is kept, so repeated calls cost one test. After a failed attempt the
    // field is null and the next call searches again.
    if (Alive(NullCheck(self)->state))
        return;
    if (!Alive(self->animation))
    {
        // The true argument lets inactive children be searched as well.
        auto* found = reinterpret_cast<VexelEngine_Animation_t*>(
            VexelEngine_Component_GetComponentInChildren_System_Type_Boolean(
                reinterpret_cast<VexelEngine_Component_t*>(self),
                SkarrowUI::TypeOf(QORV_CLASS("VexelEngine.Animation")), true, nullptr));
        // A dead result is stored as plain null, which is why the test below can do without Alive.
        self->animation = Alive(found) ? found : nullptr;
    }
    // Without an animation or a state name the state is null, and SetSpeed then just records its
    // value.
    self->state = self->animation != nullptr && self->stateName != nullptr
                      ? VexelEngine_Animation_get_Item(self->animation, self->stateName, nullptr)
                      : nullptr;
}

extern "C" void Skarrow_ModelAnimationSpeed_SetSpeed(Skarrow_ModelAnimationSpeed_t* self, float value,
                                                     const QorvMethod*)
{
    // The value is recorded even when there is no state to give it to.
    NullCheck(self)->speed = value;
    // The state belongs to the animation, so the animation's life is tested too: a state pointer
    // can outlast the component it came from.
    if (self->state != nullptr && Alive(self->animation))
        VexelEngine_AnimationState_set_speed_Wrapper(self->state, value, nullptr);
}
