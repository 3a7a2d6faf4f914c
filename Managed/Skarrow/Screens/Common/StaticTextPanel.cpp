// Skarrow.StaticTextPanel (StaticTextPanel.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Skarrow/StaticTextPanel.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TextId.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/StaticTextPanel.usages.h"

// Fills the panel's six labels at start with six consecutive texts, the first label getting text
// 38 and the last text 43.
extern "C" void Skarrow_StaticTextPanel_Start(Skarrow_StaticTextPanel_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_StaticTextPanel_Start);
    constexpr int32_t kFirstText = 38;
    for (int32_t i = 0; i < 6; ++i)
    {
        // A label's text change may run script code that destroys the panel: look it up again.
        if (!SkarrowTools::Alive(self))
            return;
        // The label fields are read anew in each pass, so a label that script code replaced
        // meanwhile still gets its text; a missing one is skipped and the rest go on.
        Skarrow_UILabel_t* labels[] = {self->label1, self->label2, self->label3,
                                       self->label4, self->label5, self->label6};
        if (SkarrowTools::Alive(labels[i]))
            Skarrow_UILabel_set_text(labels[i], Skarrow_Strings_Get(kFirstText + i, nullptr), nullptr);
    }
}
