// Skarrow.VideoBonusButton and Skarrow.VideoBonusShowRoutine (VideoBonusButton.decl).
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/Strings.h"
#include "Skarrow/VideoAdsManager.h"
#include "Skarrow/VideoBonusButton.h"
#include "Skarrow/VideoBonusShowRoutine.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/WaitForEndOfFrame.h"
#include "mscorlib/Action.h"
#include "Skarrow/VideoBonusButton.usages.h"

using qorv::codegen::NullCheck;

namespace VideoBonusSteps
{
// Drives a button that offers a video for a bonus. A click logs an event and starts a coroutine,
// which waits for the end of the frame, asks the ads manager for a video and then shows either the
// wait panel or a popup with a text. When the manager reports a completed video, the button hides
// itself and the wait panel. It listens for that report only between OnEnable and OnDisable, and
// both use the one delegate kept in videoFinishedHandler.
constexpr int32_t kNoVideoTextId = 1285;

void Show(VexelEngine_GameObject_t* object, bool shown)
{
    if (SkarrowUI::Alive(object))
        VexelEngine_GameObject_SetActive_Wrapper(object, shown, nullptr);
}
} // namespace VideoBonusSteps

extern "C" void Skarrow_VideoBonusButton_ctor(Skarrow_VideoBonusButton_t* self, const QorvMethod*)
{
    NullCheck(self);
}

extern "C" void Skarrow_VideoBonusButton_OnEnable(Skarrow_VideoBonusButton_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoBonusButton_OnEnable);
    NullCheck(self);
    // Built on the first enable and reused on later ones, so OnDisable removes the same delegate
    // that was added.
    if (self->videoFinishedHandler == nullptr)
    {
        auto* handler = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
        qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), reinterpret_cast<QorvObject*>(self),
                                         QORV_METHOD("Skarrow.VideoBonusButton::OnVideoFinished"));
        self->videoFinishedHandler = handler;
    }
    if (Skarrow_VideoAdsManager_t* videos = Skarrow_VideoAdsManager_get_Instance(nullptr))
        Skarrow_VideoAdsManager_add_VideoCompleted(videos, self->videoFinishedHandler, nullptr);
}

extern "C" void Skarrow_VideoBonusButton_OnDisable(Skarrow_VideoBonusButton_t* self, const QorvMethod*)
{
    NullCheck(self);
    // No handler means OnEnable has not got as far as creating one, so there is nothing to take
    // off.
    if (self->videoFinishedHandler == nullptr)
        return;
    if (Skarrow_VideoAdsManager_t* videos = Skarrow_VideoAdsManager_get_Instance(nullptr))
        Skarrow_VideoAdsManager_remove_VideoCompleted(videos, self->videoFinishedHandler, nullptr);
}

extern "C" void Skarrow_VideoBonusButton_OnClick(Skarrow_VideoBonusButton_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoBonusButton_OnClick);
    NullCheck(self);
    // Logged before any video is requested, so the event counts clicks, including those that end
    // in the popup.
    Skarrow_AnalyticsTracker_LogEventName(QORV_STRING("VideoBonusButton"), nullptr);
    // The analytics call reaches outside code: the button may be gone.
    if (!SkarrowUI::Alive(self))
        return;
    auto* routine = qorv::codegen::New<Skarrow_VideoBonusShowRoutine_t>(QORV_CLASS("Skarrow.VideoBonusShowRoutine"));
    Skarrow_VideoBonusShowRoutine_ctor(routine, self, nullptr);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(routine), nullptr);
}

extern "C" void Skarrow_VideoBonusButton_OnVideoFinished(Skarrow_VideoBonusButton_t* self, const QorvMethod*)
{
    // A destroyed button is passed over quietly instead of raising, because the caller here is the
    // manager's event and not the button's own code.
    if (!SkarrowUI::Alive(self))
        return;
    VideoBonusSteps::Show(SkarrowUI::GameObjectOf(self), false);
    if (Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr))
        Skarrow_ScreenController_HideWaitPanel(controller, nullptr);
}

extern "C" void Skarrow_VideoBonusButton_SetState(Skarrow_VideoBonusButton_t* self, int32_t state, const QorvMethod*)
{
    NullCheck(self);
    // State 0 shows the three first groups and hides the second; state 1 does the reverse. Other
    // values, such as 2 or -1, leave the groups as they are.
    if (state != 0 && state != 1)
        return;
    const bool first = state == 0;
    VideoBonusSteps::Show(self->firstGroupA, first);
    VideoBonusSteps::Show(self->firstGroupB, first);
    VideoBonusSteps::Show(self->firstGroupC, first);
    VideoBonusSteps::Show(self->secondGroup, !first);
}

extern "C" void Skarrow_VideoBonusShowRoutine_ctor(Skarrow_VideoBonusShowRoutine_t* self,
                                                   Skarrow_VideoBonusButton_t* button, const QorvMethod*)
{
    // The state field is not set here: MoveNext relies on a newly allocated object being zeroed,
    // which makes its first call take the state 0 branch.
    NullCheck(self)->button = button;
}

extern "C" QorvObject* Skarrow_VideoBonusShowRoutine_get_Current(Skarrow_VideoBonusShowRoutine_t* self,
                                                                 const QorvMethod*)
{
    // Holds the wait object after the first step and null after the second.
    return NullCheck(self)->current;
}

extern "C" bool Skarrow_VideoBonusShowRoutine_MoveNext(Skarrow_VideoBonusShowRoutine_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoBonusShowRoutine_MoveNext);
    NullCheck(self);
    // The first step only yields the wait and returns true; the video is requested when the engine
    // resumes the routine.
    if (self->state == 0)
    {
        self->state = 1;
        self->current = reinterpret_cast<QorvObject*>(
            qorv::codegen::New<VexelEngine_WaitForEndOfFrame_t>(QORV_CLASS("VexelEngine.WaitForEndOfFrame")));
        return true;
    }
    self->state = -1;
    self->current = nullptr;
    // The button may have been destroyed during the wait, in which case no video is requested.
    if (!SkarrowUI::Alive(self->button))
        return false;
    Skarrow_VideoAdsManager_t* videos = Skarrow_VideoAdsManager_get_Instance(nullptr);
    // Showing a video reaches the networks' code: the controller is looked up afterwards.
    const bool shown = videos != nullptr && Skarrow_VideoAdsManager_ShowAd(videos, nullptr, nullptr);
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    if (controller == nullptr)
        return false;
    // The wait panel put up here is taken down by OnVideoFinished.
    if (shown)
        Skarrow_ScreenController_ShowWaitPanel(controller, nullptr);
    else
        Skarrow_ScreenController_EnqueuePopupOfKind7(
            controller, reinterpret_cast<QorvObject*>(Skarrow_Strings_Get(VideoBonusSteps::kNoVideoTextId, nullptr)),
            nullptr);
    return false;
}

extern "C" void Skarrow_VideoBonusShowRoutine_Reset(Skarrow_VideoBonusShowRoutine_t*, const QorvMethod*)
{
    // The routine runs forward only; each click creates a new one instead of rewinding this one.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}
