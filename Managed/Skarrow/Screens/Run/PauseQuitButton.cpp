// The pause screen's quit button (PauseQuitButton.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/PauseQuitButton.h"
#include "VexelEngine/CilBehaviour.h"

// Acts only on a live, paused session, so once the first click has unpaused it, a second click
// finds nothing to do.
extern "C" void Skarrow_PauseQuitButton_OnClick(Skarrow_PauseQuitButton_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    if (!SkarrowUI::Alive(session) || !Skarrow_GameSession_get_IsPaused(session, nullptr))
        return;
    // The unpause raises the session's pause event, whose handlers are script code.
    Skarrow_GameSession_set_IsPaused(session, false, nullptr);
    // Those handlers may have destroyed or replaced the session, so it is fetched and tested
    // again.
    session = Skarrow_GameSession_get_Instance(nullptr);
    if (!SkarrowUI::Alive(session))
        return;
    // The session itself runs the leave routine, so the routine does not depend on this button.
    QorvObject* leave = Skarrow_GameSession_LeaveRun(session, nullptr);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(session), leave, nullptr);
}
