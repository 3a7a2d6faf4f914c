// Skarrow.CharacterScreen (CharacterScreen.decl). Main thread only.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/CharacterScreen.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/CharacterScreen.usages.h"

// Builds the screen on its UIScreen base and keeps its pending flags in class statics. They are
// shared by all instances and can be set with no screen object at hand, as MarkRefreshAfterPopup
// does.
extern "C" void Skarrow_CharacterScreen_ctor(Skarrow_CharacterScreen_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(qorv::codegen::NullCheck(self)), nullptr);
}

extern "C" void Skarrow_CharacterScreen_MarkRefreshAfterPopup(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterScreen_MarkRefreshAfterPopup);
    Skarrow_CharacterScreen_Statics(QORV_CLASS("Skarrow.CharacterScreen"))->refreshAfterPopup = true;
}

// Clears all five flags together, so no request left from earlier is carried forward. A flag added
// to the statics needs a line here too.
extern "C" void Skarrow_CharacterScreen_ResetFlags(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterScreen_ResetFlags);
    auto* flags = Skarrow_CharacterScreen_Statics(QORV_CLASS("Skarrow.CharacterScreen"));
    flags->applySelectionPending = false;
    flags->rebuildPending = false;
    flags->scrollToFeaturedPending = false;
    flags->selectionPending = false;
    flags->refreshAfterPopup = false;
}
