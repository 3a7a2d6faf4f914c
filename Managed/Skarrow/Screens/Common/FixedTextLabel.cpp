// Skarrow.FixedTextLabel (FixedTextLabel.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/FixedTextLabel.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TextId.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/FixedTextLabel.usages.h"

// At Start, looks up one fixed text and writes it to the label; when the label is not alive, it
// returns before the lookup and nothing is written.
extern "C" void Skarrow_FixedTextLabel_Start(Skarrow_FixedTextLabel_t* self, const QorvMethod*)
{
    Skarrow_UILabel_t* label = qorv::codegen::NullCheck(self)->label;
    if (!SkarrowUI::Alive(label))
        return;
    Skarrow_UILabel_set_text(label, Skarrow_Strings_Get(Skarrow_TextId_FixedLabelText, nullptr), nullptr);
}
