// The screen and popup members of the neighbouring game classes that the automated run
// calls, the run-result screen's Shown and the board controller's ride time (Neighbours.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Skarrow/BoardController.h"
#include "Skarrow/PopupCloser.h"
#include "Skarrow/RunResultScreen.h"
#include "Skarrow/ScreenController.h"
#include "VexelEngine/Object.h"
#include "mscorlib/Action.h"
#include "Skarrow/RunNeighbours.usages.h"

using qorv::codegen::NullCheck;

// Stores the name and raises the count before anyone is notified, so a handler that reads
// ShownScreen or ScreensShown already sees the new values. For "RunEnd" the order is: record,
// RunResultScreen.Shown, then ScreenShown.
extern "C" void Skarrow_ScreenController_ShowScreen(QorvString* name, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_ShowScreen);
    auto* statics = Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"));
    statics->shownScreen = name;
    ++statics->screensShown;
    // The run-result screen (RunResultScreen.ScreenName) tells its followers first.
    if (name != nullptr && qorv::codegen::StringView(name) == qorv::codegen::StringView(QORV_STRING("RunEnd")))
        Skarrow_RunResultScreen_Show(nullptr);
    // Handlers are script code; the statics are read again.
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->screenShown),
        name);
}

// Handlers added here receive the name passed to ShowScreen, which may be null.
extern "C" void Skarrow_ScreenController_add_ScreenShown(System_Action_1_String_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_add_ScreenShown);
    SkarrowEvents::Add(Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->screenShown, handler);
}

extern "C" void Skarrow_ScreenController_remove_ScreenShown(System_Action_1_String_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_remove_ScreenShown);
    SkarrowEvents::Remove(Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->screenShown,
                          handler);
}

// Notifies the followers held in the static Shown field. ShowScreen calls it for "RunEnd", and it
// takes no arguments and needs no screen object.
extern "C" void Skarrow_RunResultScreen_Show(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunResultScreen_Show);
    SkarrowCallbacks::SafeInvoke<void>(Skarrow_RunResultScreen_Statics(QORV_CLASS("Skarrow.RunResultScreen"))->Shown);
}

// Searches the scene on every call and caches nothing, so a controller created or destroyed in the
// meantime is noticed. Code that needs it often should hold on to the result.
extern "C" Skarrow_BoardController_t* Skarrow_BoardController_get_Instance(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardController_get_Instance);
    return reinterpret_cast<Skarrow_BoardController_t*>(VexelEngine_Object_FindObjectOfType_System_Type(
        reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(
            qorv::vm::Class::GetType(QORV_CLASS("Skarrow.BoardController")))),
        nullptr));
}

// Starts from zero each time; calling it during a ride discards the time collected so far.
extern "C" void Skarrow_BoardController_StartRide(Skarrow_BoardController_t* self, const QorvMethod*)
{
    NullCheck(self)->active = true;
    self->RideSeconds = 0.0f;
}

// Clears the time as well as the flag, so the length of a ride has to be read before this call.
// AdvanceRide has no effect until the next StartRide.
extern "C" void Skarrow_BoardController_EndRide(Skarrow_BoardController_t* self, const QorvMethod*)
{
    NullCheck(self)->active = false;
    self->RideSeconds = 0.0f;
}

extern "C" void Skarrow_BoardController_AdvanceRide(Skarrow_BoardController_t* self, float deltaTime,
                                                    const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardController_AdvanceRide);
    // Written as a negated comparison so that NaN is turned away too; with deltaTime <= 0 it would
    // pass and spoil the total for the rest of the ride.
    if (!NullCheck(self)->active || !(deltaTime > 0.0f))
        return;
    // The time is added before RideTick is raised, so followers read the new total: 1.5 seconds
    // plus a step of 0.25 is seen as 1.75.
    self->RideSeconds += deltaTime;
    SkarrowCallbacks::SafeInvoke<void>(Skarrow_BoardController_Statics(QORV_CLASS("Skarrow.BoardController"))->RideTick);
}

// Gives the name from the latest ShowScreen call, or null if none has been recorded.
extern "C" QorvString* Skarrow_ScreenController_get_ShownScreen(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_get_ShownScreen);
    return Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->shownScreen;
}

// Counts calls, not different screens: showing the same name twice adds two.
extern "C" int32_t Skarrow_ScreenController_get_ScreensShown(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_get_ScreensShown);
    return Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->screensShown;
}

// Only counts the request; no popup is touched in this method.
extern "C" void Skarrow_PopupCloser_CloseAll(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PopupCloser_CloseAll);
    ++Skarrow_PopupCloser_Statics(QORV_CLASS("Skarrow.PopupCloser"))->closings;
}

// A running total that nothing here resets, so a caller checks for a closing by comparing the
// values before and after.
extern "C" int32_t Skarrow_PopupCloser_get_Closings(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PopupCloser_get_Closings);
    return Skarrow_PopupCloser_Statics(QORV_CLASS("Skarrow.PopupCloser"))->closings;
}
