// Skarrow.PopupCountingScreen (PopupCountingScreen.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/PopupCountingScreen.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/PopupCountingScreen.usages.h"

using qorv::codegen::NullCheck;

// Counts how often the screen is shown and pushes "CountedPopup" when the count reaches a
// threshold, then starts again from zero.
extern "C" void Skarrow_PopupCountingScreen_ctor(Skarrow_PopupCountingScreen_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
}

extern "C" void Skarrow_PopupCountingScreen_OnShown(Skarrow_PopupCountingScreen_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PopupCountingScreen_OnShown);
    NullCheck(self);
    const int32_t previous = self->count;
    self->count = previous + 1;
    // The count before this showing is compared. Starting at 0, showings find 0, 1 and 2, so the
    // third one pushes; with debug overrides on, a count of 0 already matches and the first one
    // does.
    const int32_t threshold = Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"))->useDebugOverrides ? 0 : 2;
    if (previous != threshold)
        return;
    self->count = 0;
    // The push runs the popup's scripts; the count is already settled.
    Skarrow_ScreenController_PushPopup(Skarrow_ScreenController_get_Instance(nullptr), QORV_STRING("CountedPopup"), nullptr);
}
