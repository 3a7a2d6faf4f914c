// Skarrow.LabelSlot (LabelSlot.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/LabelSlot.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/LabelSlot.usages.h"

// Forwards a text to the slot's label once the label is known to be alive; a missing or destroyed
// label is logged with the slot as context, and the text is then dropped, not kept for later.
extern "C" void Skarrow_LabelSlot_ctor(Skarrow_LabelSlot_t*, const QorvMethod*) {}

extern "C" void Skarrow_LabelSlot_SetText(Skarrow_LabelSlot_t* self, QorvString* text, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_LabelSlot_SetText);
    Skarrow_UILabel_t* label = qorv::codegen::NullCheck(self)->label;
    if (!SkarrowUI::Alive(label))
    {
        GAME_LOG_ERROR(QORV_STRING("LabelSlot: no label"), self);
        return;
    }
    Skarrow_UILabel_set_text(label, text, nullptr);
}
