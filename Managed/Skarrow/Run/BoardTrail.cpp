// Skarrow.BoardTrail (BoardTrail.decl). The sent message is script code that may destroy the trail;
// its state is set before the send.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/BoardTrail.h"
#include "VexelEngine/Component.h"
#include "Skarrow/BoardTrail.usages.h"

using qorv::codegen::NullCheck;

extern "C" bool Skarrow_BoardTrail_get_IsRunning(Skarrow_BoardTrail_t* self, const QorvMethod*)
{
    return NullCheck(self)->running;
}

extern "C" void Skarrow_BoardTrail_Toggle(Skarrow_BoardTrail_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardTrail_Toggle);
    NullCheck(self)->running = !self->running;
    ++self->toggles;
    // SendMessageOptions.DontRequireReceiver: the trail's object need not hold an effect.
    VexelEngine_Component_SendMessage_String_VexelEngine_SendMessageOptions(
        reinterpret_cast<VexelEngine_Component_t*>(self), self->running ? QORV_STRING("Play") : QORV_STRING("Stop"), 1,
        nullptr);
}
