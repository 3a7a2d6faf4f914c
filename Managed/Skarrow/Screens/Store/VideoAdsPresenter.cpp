// Skarrow.VideoAdsPresenter and Skarrow.VideoAdButton (VideoAdsPresenter.decl).
//
// The manager's requests are raised from script code and lead to more: the controller is looked up
// anew for each request and the presenter touches nothing of its own after the call.
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/AudioBackup.h"
#include "Skarrow/PopupRequest.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/VideoAdButton.h"
#include "Skarrow/VideoAdsManager.h"
#include "Skarrow/VideoAdsPresenter.h"
#include "mscorlib/Action.h"
#include "Skarrow/VideoAdsPresenter.usages.h"

using AdsPresenter = Skarrow_VideoAdsPresenter_t;

namespace
{
// Connects the video ads manager's events to the screen controller for as long as the presenter
// exists. Awake builds three delegates bound to the presenter, registers them and restores the
// audio backup; Start enables the manager and requests a first ad if that has not been done;
// OnDestroy unregisters the delegates. In between, the handlers turn each event into a popup or
// hide the wait panel, and application pauses are passed on to the manager. The ad button is
// separate and asks the manager directly to show an ad.
template <class D> D* PresenterHandler(QorvClass* delegateClass, AdsPresenter* self, const QorvMethod* target)
{
    // D and delegateClass must name the same delegate type: the object is allocated from the class
    // but returned as D through casts that check nothing.
    auto* handler = qorv::codegen::New<D>(delegateClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler),
                                     reinterpret_cast<QorvObject*>(self), target);
    return handler;
}
} // namespace

extern "C" void Skarrow_VideoAdsPresenter_Awake(AdsPresenter* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsPresenter_Awake);
    qorv::codegen::NullCheck(self);
    // The delegates are kept in fields so that OnDestroy can hand back the very objects that were
    // registered here.
    self->rewardPopupHandler =
        PresenterHandler<System_Action_1_Int32_t>(QORV_CLASS("System.Action<System.Int32>"), self,
                                                  QORV_METHOD("Skarrow.VideoAdsPresenter::OnRewardPopupDue"));
    self->pendingPopupHandler = PresenterHandler<System_Action_t>(
        QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.VideoAdsPresenter::OnPendingRewardPopupDue"));
    self->waitPanelHandler = PresenterHandler<System_Action_t>(
        QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.VideoAdsPresenter::OnWaitPanelDone"));
    // These events belong to the class, not to a manager instance, and each delegate refers to the
    // presenter. The registrations therefore last until OnDestroy takes them off, whatever happens
    // to the manager object.
    Skarrow_VideoAdsManager_add_RewardPopupDue(self->rewardPopupHandler,
                                               QORV_METHOD("Skarrow.VideoAdsManager::add_RewardPopupDue"));
    Skarrow_VideoAdsManager_add_PendingRewardPopupDue(
        self->pendingPopupHandler, QORV_METHOD("Skarrow.VideoAdsManager::add_PendingRewardPopupDue"));
    Skarrow_VideoAdsManager_add_WaitPanelDone(self->waitPanelHandler,
                                              QORV_METHOD("Skarrow.VideoAdsManager::add_WaitPanelDone"));
    // An ad that was on screen when the last process ended left the player's switches muted.
    Skarrow_AudioBackup_Restore(QORV_METHOD("Skarrow.AudioBackup::Restore"));
}

extern "C" void Skarrow_VideoAdsPresenter_Start(AdsPresenter*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsPresenter_Start);
    Skarrow_VideoAdsManager_t* manager =
        Skarrow_VideoAdsManager_get_Instance(QORV_METHOD("Skarrow.VideoAdsManager::get_Instance"));
    // A manager that is already enabled is left alone, so a presenter created later neither
    // enables it again nor asks for another first ad.
    if (Skarrow_VideoAdsManager_get_IsEnabled(manager, QORV_METHOD("Skarrow.VideoAdsManager::get_IsEnabled")))
        return;
    Skarrow_VideoAdsManager_Enable(manager, QORV_METHOD("Skarrow.VideoAdsManager::Enable"));
    // Fetched again instead of reusing the local, since enabling may run code that replaces the
    // instance.
    Skarrow_VideoAdsManager_RequestAd(
        Skarrow_VideoAdsManager_get_Instance(QORV_METHOD("Skarrow.VideoAdsManager::get_Instance")),
        QORV_METHOD("Skarrow.VideoAdsManager::RequestAd"));
}

extern "C" void Skarrow_VideoAdsPresenter_OnDestroy(AdsPresenter* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsPresenter_OnDestroy);
    qorv::codegen::NullCheck(self);
    // The removals need the fields still filled, so these are set to null only after all three
    // calls.
    Skarrow_VideoAdsManager_remove_RewardPopupDue(
        self->rewardPopupHandler, QORV_METHOD("Skarrow.VideoAdsManager::remove_RewardPopupDue"));
    Skarrow_VideoAdsManager_remove_PendingRewardPopupDue(
        self->pendingPopupHandler, QORV_METHOD("Skarrow.VideoAdsManager::remove_PendingRewardPopupDue"));
    Skarrow_VideoAdsManager_remove_WaitPanelDone(
        self->waitPanelHandler, QORV_METHOD("Skarrow.VideoAdsManager::remove_WaitPanelDone"));
    self->rewardPopupHandler = nullptr;
    self->pendingPopupHandler = nullptr;
    self->waitPanelHandler = nullptr;
}

extern "C" void Skarrow_VideoAdsPresenter_OnApplicationPause(AdsPresenter*, bool paused,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsPresenter_OnApplicationPause);
    // Both directions are forwarded: paused is true when the application goes to the background
    // and false when it returns.
    Skarrow_VideoAdsManager_OnApplicationPause(
        Skarrow_VideoAdsManager_get_Instance(QORV_METHOD("Skarrow.VideoAdsManager::get_Instance")), paused,
        QORV_METHOD("Skarrow.VideoAdsManager::OnApplicationPause"));
}

// The amount carried by the event is ignored.
extern "C" void Skarrow_VideoAdsPresenter_OnRewardPopupDue(AdsPresenter*, int32_t, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsPresenter_OnRewardPopupDue);
    Skarrow_ScreenController_t* controller =
        Skarrow_ScreenController_get_Instance(QORV_METHOD("Skarrow.ScreenController::get_Instance"));
    // With no controller the event is dropped; nothing here keeps it for later.
    if (controller == nullptr)
        return;
    // The video reward popup shows the manager's reward amount.
    auto* request = qorv::codegen::New<Skarrow_PopupRequest_t>(QORV_CLASS("Skarrow.PopupRequest"));
    Skarrow_PopupRequest_ctor_Int32(request, 10, nullptr);
    // The popup goes through the controller's request queue, unlike the pending reward below,
    // which calls ShowRewardPopup directly without building a request.
    Skarrow_ScreenController_EnqueuePopupRequest(
        controller, request, QORV_METHOD("Skarrow.ScreenController::EnqueuePopupRequest"));
}

extern "C" void Skarrow_VideoAdsPresenter_OnPendingRewardPopupDue(AdsPresenter*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsPresenter_OnPendingRewardPopupDue);
    if (Skarrow_ScreenController_t* controller =
            Skarrow_ScreenController_get_Instance(QORV_METHOD("Skarrow.ScreenController::get_Instance")))
        Skarrow_ScreenController_ShowRewardPopup(controller,
                                                 QORV_METHOD("Skarrow.ScreenController::ShowRewardPopup"));
}

extern "C" void Skarrow_VideoAdsPresenter_OnWaitPanelDone(AdsPresenter*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsPresenter_OnWaitPanelDone);
    Skarrow_ScreenController_t* controller =
        Skarrow_ScreenController_get_Instance(QORV_METHOD("Skarrow.ScreenController::get_Instance"));
    // The null test must come first, as the second condition already calls into the controller.
    // The panel is hidden only if it is up, so the event may also arrive when no panel was shown.
    if (controller != nullptr &&
        Skarrow_ScreenController_get_IsWaitPanelShown(
            controller, QORV_METHOD("Skarrow.ScreenController::get_IsWaitPanelShown")))
        Skarrow_ScreenController_HideWaitPanel(controller,
                                               QORV_METHOD("Skarrow.ScreenController::HideWaitPanel"));
}

extern "C" void Skarrow_VideoAdButton_OnClick(Skarrow_VideoAdButton_t*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdButton_OnClick);
    // The result is not looked at here, whereas the video bonus routine uses it to choose between
    // the wait panel and a popup.
    Skarrow_VideoAdsManager_ShowAd(
        Skarrow_VideoAdsManager_get_Instance(QORV_METHOD("Skarrow.VideoAdsManager::get_Instance")), nullptr,
        QORV_METHOD("Skarrow.VideoAdsManager::ShowAd"));
}
