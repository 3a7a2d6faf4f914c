// The screen and popup members of the neighbouring game classes that the automated run
// calls (Neighbours.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/PopupCloser.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/RunNeighbours.usages.h"

// Records screen and popup requests in class statics instead of opening or closing anything.
// ShowScreen stores the latest name and raises a count, CloseAll raises a count of its own, and
// the getters read those values back. The name is stored as passed, so a null name makes
// get_ShownScreen return null while the count still rises.
extern "C" void Skarrow_ScreenController_ShowScreen(QorvString* name, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_ShowScreen);
    auto* statics = Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"));
    statics->shownScreen = name;
    // Counts calls, not distinct screens: showing the same name twice adds two.
    ++statics->screensShown;
}

extern "C" QorvString* Skarrow_ScreenController_get_ShownScreen(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_get_ShownScreen);
    return Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->shownScreen;
}

extern "C" int32_t Skarrow_ScreenController_get_ScreensShown(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_get_ScreensShown);
    return Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->screensShown;
}

extern "C" void Skarrow_PopupCloser_CloseAll(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PopupCloser_CloseAll);
    ++Skarrow_PopupCloser_Statics(QORV_CLASS("Skarrow.PopupCloser"))->closings;
}

extern "C" int32_t Skarrow_PopupCloser_get_Closings(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PopupCloser_get_Closings);
    return Skarrow_PopupCloser_Statics(QORV_CLASS("Skarrow.PopupCloser"))->closings;
}
