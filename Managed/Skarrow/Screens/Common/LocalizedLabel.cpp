// Skarrow.LocalizedLabel (LocalizedLabel.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/LocalizedLabel.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/LocalizedLabel.usages.h"

// Writes a localized string into a label once, at Start, looked up by the component's text id. A
// missing or destroyed label is skipped, and a later change of textId does not reach the label
// from here.
extern "C" void Skarrow_LocalizedLabel_ctor(Skarrow_LocalizedLabel_t*, const QorvMethod*) {}

extern "C" void Skarrow_LocalizedLabel_Start(Skarrow_LocalizedLabel_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LocalizedLabel_Start);
    Skarrow_UILabel_t* label = qorv::codegen::NullCheck(self)->label;
    if (SkarrowUI::Alive(label))
        Skarrow_UILabel_set_text(label, Skarrow_Strings_Get(self->textId, nullptr), nullptr);
}
