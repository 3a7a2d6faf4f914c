// The social log-in flow, its notifier and the log-in button (SocialLoginFlow.decl). Main thread
// only.
//
// Every step here may run script code (the social manager's log-in, the popups, the user's
// steps), which may drop the flow's owner: a flow reads only its own fields after such a call,
// and the button looks itself up again before touching its objects.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Screens/Common/LiveScreenController.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/PopupRequest.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SocialLoginButton.h"
#include "Skarrow/SocialLoginFlow.h"
#include "Skarrow/SocialLoginNotifier.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/SocialSignInPrompt.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/SendMessageOptions.h"
#include "mscorlib/Action.h"
#include "Skarrow/SocialLoginFlow.usages.h"

namespace
{
using Flow = Skarrow_SocialLoginFlow_t;
using Button = Skarrow_SocialLoginButton_t;
using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

// The class's constants (its declaration).
constexpr int32_t kLoggingInState = 2;
// States other than 2 and 3 have no constant: the notifier reports each of them as logged out.
constexpr int32_t kLoggedInState = 3;
constexpr int32_t kLoginStartedGoal = 55;
// Success and failure share this kind; the request's second number tells them apart, 1 for success
// and 0 for failure.
constexpr int32_t kResultPopupKind = 14;
constexpr char kSocialRewardPopupName[] = "SocialRewardPopup";
constexpr int32_t kConnectTextId = 1170;
constexpr int32_t kHintTextId = 1169;
constexpr int32_t kConnectedTextId = 1171;
// Sent by name to the button's settings screen object, so it must match the receiver's method
// name. The send asks for no receiver, so a mismatch raises no error.
constexpr char kConnectedMessage[] = "ShowConnected";

// The button's backgrounds: connected (the game palette's 86) and not connected (70).
constexpr float kConnectedColor[] = {119.0f / 255.0f, 118.0f / 255.0f, 118.0f / 255.0f, 1.0f};
// Channels are scaled from 0-255 to 0-1, so 54, 137, 190 become about 0.21, 0.54, 0.75 at full
// alpha.
constexpr float kNotConnectedColor[] = {54.0f / 255.0f, 137.0f / 255.0f, 190.0f / 255.0f, 1.0f};

// Takes an untyped pointer so that labels of any widget type fit, but the cast is unchecked: pass
// only engine components. A null or destroyed one gives null, which Show then ignores.
VexelEngine_GameObject_t* ObjectOf(void* component)
{
    auto* live = reinterpret_cast<VexelEngine_Component_t*>(component);
    return Alive(live) ? VexelEngine_Component_get_gameObject_Wrapper(live, nullptr) : nullptr;
}

// Unassigned or destroyed objects are skipped, so a button prefab may leave out parts of its look.
void Show(VexelEngine_GameObject_t* object, bool shown)
{
    if (Alive(object))
        VexelEngine_GameObject_SetActive_Wrapper(object, shown, nullptr);
}
} // namespace

// --- Notifier ------------------------------------------------------------------------------------------

extern "C" System_Action_1_Boolean_t* Skarrow_SocialLoginNotifier_get_DefaultHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialLoginNotifier_get_DefaultHandler);
    auto* statics = Skarrow_SocialLoginNotifier_Statics(QORV_CLASS("Skarrow.SocialLoginNotifier"));
    // Built on first use and kept in the class statics, so later calls return the same delegate
    // until Discard drops it. The null target fits OnDefaultReport, which takes no instance.
    if (statics->defaultHandler == nullptr)
        statics->defaultHandler = SkarrowScreenHandlers::NewFlagAction(
            QORV_CLASS("System.Action<System.Boolean>"), QORV_METHOD("System.Action<System.Boolean>::.ctor"), nullptr,
            QORV_METHOD("Skarrow.SocialLoginNotifier::OnDefaultReport"));
    return statics->defaultHandler;
}

// Does not return an empty slot: with no handler set, the default one is stored and returned.
// Flows compare this result with their own retryHandler to learn whether they still hold the slot.
extern "C" System_Action_1_Boolean_t* Skarrow_SocialLoginNotifier_get_PendingHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialLoginNotifier_get_PendingHandler);
    auto* statics = Skarrow_SocialLoginNotifier_Statics(QORV_CLASS("Skarrow.SocialLoginNotifier"));
    if (statics->pendingHandler == nullptr)
        statics->pendingHandler = Skarrow_SocialLoginNotifier_get_DefaultHandler(nullptr);
    return statics->pendingHandler;
}

// There is one slot for the whole game, so a new handler replaces the previous one, whoever set
// it. Null means the default handler.
extern "C" void Skarrow_SocialLoginNotifier_SetPendingHandler(System_Action_1_Boolean_t* handler,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialLoginNotifier_SetPendingHandler);
    // Subscribing comes first, so that a log-in started right after this call already has its
    // state changes reported.
    Skarrow_SocialLoginNotifier_Watch(nullptr);
    Skarrow_SocialLoginNotifier_Statics(QORV_CLASS("Skarrow.SocialLoginNotifier"))->pendingHandler =
        handler != nullptr ? handler : Skarrow_SocialLoginNotifier_get_DefaultHandler(nullptr);
}

extern "C" void Skarrow_SocialLoginNotifier_ClearPendingHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialLoginNotifier_ClearPendingHandler);
    Skarrow_SocialLoginNotifier_Statics(QORV_CLASS("Skarrow.SocialLoginNotifier"))->pendingHandler =
        Skarrow_SocialLoginNotifier_get_DefaultHandler(nullptr);
}

// The handler is looked up at the moment of the report, so the one set last gets it. With a flow
// waiting that is its OfferSocialRetry, otherwise OnDefaultReport.
extern "C" void Skarrow_SocialLoginNotifier_Notify(bool loggedIn, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(Skarrow_SocialLoginNotifier_get_PendingHandler(nullptr), loggedIn);
}

// Keeps one subscription on the current social manager. Repeated calls with the same manager do
// nothing, so a state change is not reported twice; when the manager has been replaced, the
// subscription moves to the new one.
extern "C" void Skarrow_SocialLoginNotifier_Watch(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialLoginNotifier_Watch);
    auto* statics = Skarrow_SocialLoginNotifier_Statics(QORV_CLASS("Skarrow.SocialLoginNotifier"));
    // The manager is made here when none lives: the log-in that follows needs it anyway.
    Skarrow_SocialManager_t* manager = Skarrow_SocialManager_get_Instance(nullptr);
    if (!Alive(manager) || manager == statics->watched)
        return;
    // The delegate is kept because the same one is handed to both add and remove.
    if (statics->stateHandler == nullptr)
        statics->stateHandler = SkarrowScreenHandlers::NewAction(
            QORV_CLASS("System.Action"), nullptr, QORV_METHOD("Skarrow.SocialLoginNotifier::OnLoginStateChanged"));
    if (Alive(statics->watched))
        Skarrow_SocialManager_remove_FacebookLoginStateChanged(statics->watched, statics->stateHandler, nullptr);
    Skarrow_SocialManager_add_FacebookLoginStateChanged(manager, statics->stateHandler, nullptr);
    statics->watched = manager;
}

extern "C" void Skarrow_SocialLoginNotifier_OnLoginStateChanged(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialLoginNotifier_OnLoginStateChanged);
    Skarrow_SocialManager_t* manager =
        Skarrow_SocialLoginNotifier_Statics(QORV_CLASS("Skarrow.SocialLoginNotifier"))->watched;
    if (!Alive(manager))
        return;
    const int32_t state = Skarrow_SocialManager_get_FacebookLoginState(manager, nullptr);
    // Logging in is only a step on the way, with no outcome yet. For example, a change to 2
    // reports nothing, a following change to 3 reports true, and a change to any other value
    // reports false.
    if (state == kLoggingInState)
        return;
    Skarrow_SocialLoginNotifier_Notify(state == kLoggedInState, nullptr);
}

// Covers log-ins that no flow is waiting for. While a flow holds the slot this does not run, and
// the flow's own result method pushes the reward popup instead, so the popup is not pushed from
// both places.
extern "C" void Skarrow_SocialLoginNotifier_OnDefaultReport(bool loggedIn, const QorvMethod*)
{
    if (loggedIn && !Skarrow_SocialSignInPrompt_get_AllRewardsGranted(nullptr))
        Skarrow_SocialLoginFlow_PushSocialRewardPopup(nullptr);
}

// Returns the notifier to its unwatched state. The handlers are rebuilt by their getters on next
// use, and the next SetPendingHandler subscribes again because watched is null. stateHandler is
// kept for that reuse.
extern "C" void Skarrow_SocialLoginNotifier_Discard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialLoginNotifier_Discard);
    auto* statics = Skarrow_SocialLoginNotifier_Statics(QORV_CLASS("Skarrow.SocialLoginNotifier"));
    // Must run before watched is cleared, since the removal needs the old manager.
    if (Alive(statics->watched) && statics->stateHandler != nullptr)
        Skarrow_SocialManager_remove_FacebookLoginStateChanged(statics->watched, statics->stateHandler, nullptr);
    statics->watched = nullptr;
    statics->pendingHandler = nullptr;
    statics->defaultHandler = nullptr;
}

// --- Flow ----------------------------------------------------------------------------------------------

extern "C" void Skarrow_SocialLoginFlow_ctor(Flow* self, System_Action_t* successStep, System_Action_t* failureStep,
                                             System_Action_t* endStep, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialLoginFlow_ctor);
    qorv::codegen::CallMethod<void>(QORV_METHOD("System.Object::.ctor"), NullCheck(self));
    self->successStep = successStep;
    self->failureStep = failureStep;
    self->endStep = endStep;
    QorvClass* flagClass = QORV_CLASS("System.Action<System.Boolean>");
    const QorvMethod* flagCtor = QORV_METHOD("System.Action<System.Boolean>::.ctor");
    // The three handlers are made once per flow, because retryHandler is later compared by pointer
    // with the notifier's slot. A fresh delegate for each log-in would fail that comparison.
    self->retryHandler = SkarrowScreenHandlers::NewFlagAction(flagClass, flagCtor, self,
                                                              QORV_METHOD("Skarrow.SocialLoginFlow::OfferSocialRetry"));
    self->resultHandler = SkarrowScreenHandlers::NewFlagAction(
        flagClass, flagCtor, self, QORV_METHOD("Skarrow.SocialLoginFlow::OnSocialLoginResult"));
    self->cancelHandler = SkarrowScreenHandlers::NewAction(QORV_CLASS("System.Action"), self,
                                                           QORV_METHOD("Skarrow.SocialLoginFlow::CancelSocialLogin"));
}

// True from ConnectSocial until a result, a retry offer or ClearPendingLogin ends the wait.
extern "C" bool Skarrow_SocialLoginFlow_get_IsPending(Flow* self, const QorvMethod*)
{
    return NullCheck(self)->socialLoginPending;
}

// Returns whether the log-in was started, not whether the player is logged in; the outcome comes
// later through resultHandler or the notifier.
extern "C" bool Skarrow_SocialLoginFlow_ConnectSocial(Flow* self, const QorvMethod*)
{
    // The handler and the pending flag are set before the manager is called, since the result may
    // arrive inside that call. Setting the flag afterwards would mark a finished log-in as pending
    // again.
    Skarrow_SocialLoginNotifier_SetPendingHandler(NullCheck(self)->retryHandler, nullptr);
    self->socialLoginPending = true;
    Skarrow_SocialManager_t* manager = Skarrow_SocialManager_get_Instance(nullptr);
    // A refused log-in (age gate, a log-in already running) leaves the flow pending until the
    // notifier reports a logged-out player or the user clears it.
    const bool started = Alive(manager) && Skarrow_SocialManager_StartFacebookLogin(manager, self->resultHandler, nullptr);
    Skarrow_SocialLoginFlow_OnSocialLoginStarted(started, nullptr);
    return started;
}

// Ends a log-in: popup first, then the success or failure step, then the cleanup, then endStep.
// CancelSocialLogin also comes through here, as a failure.
extern "C" void Skarrow_SocialLoginFlow_OnSocialLoginResult(Flow* self, bool success, const QorvMethod*)
{
    NullCheck(self);
    if (success)
    {
        // A player who already has every reward gets the plain result popup, with no action
        // attached; otherwise the reward popup is shown.
        if (Skarrow_SocialSignInPrompt_get_AllRewardsGranted(nullptr))
            Skarrow_SocialLoginFlow_QueueSocialResultPopup(true, nullptr, nullptr);
        else
            Skarrow_SocialLoginFlow_PushSocialRewardPopup(nullptr);
        SkarrowCallbacks::SafeInvoke<void>(self->successStep);
    }
    else
    {
        // The flag keeps the failure popup to one per attempt. If the notifier has already
        // reported a logged-out player, OfferSocialRetry has cleared it, and this later failure
        // only runs the steps.
        if (self->socialLoginPending)
            Skarrow_SocialLoginFlow_OfferSocialRetry(self, false, nullptr);
        SkarrowCallbacks::SafeInvoke<void>(self->failureStep);
    }
    // The flow's own handler goes; another flow's handler set meanwhile stays.
    if (Skarrow_SocialLoginNotifier_get_PendingHandler(nullptr) == self->retryHandler)
        Skarrow_SocialLoginNotifier_ClearPendingHandler(nullptr);
    // After a failure this is already false. After a success it drops only here, so successStep
    // still sees the flow as pending.
    self->socialLoginPending = false;
    SkarrowCallbacks::SafeInvoke<void>(self->endStep);
}

// Reached both from the notifier and from a failed result; whichever comes first queues the popup.
// A logged-in report is ignored, because success is handled by OnSocialLoginResult.
extern "C" void Skarrow_SocialLoginFlow_OfferSocialRetry(Flow* self, bool loggedIn, const QorvMethod*)
{
    if (loggedIn || !NullCheck(self)->socialLoginPending)
        return;
    // Cleared before the popup is queued, so that cancelHandler, when run, goes through
    // OnSocialLoginResult without queuing a second popup.
    self->socialLoginPending = false;
    Skarrow_SocialLoginFlow_QueueSocialResultPopup(false, self->cancelHandler, nullptr);
}

extern "C" void Skarrow_SocialLoginFlow_CancelSocialLogin(Flow* self, const QorvMethod*)
{
    Skarrow_SocialLoginFlow_OnSocialLoginResult(self, false, nullptr);
}

// Stops waiting without running any step and without stopping the log-in itself. A late result
// still reaches OnSocialLoginResult, but a failure then shows no retry popup. The slot is released
// only if this flow still holds it.
extern "C" void Skarrow_SocialLoginFlow_ClearPendingLogin(Flow* self, const QorvMethod*)
{
    if (!NullCheck(self)->socialLoginPending)
        return;
    if (Skarrow_SocialLoginNotifier_get_PendingHandler(nullptr) == self->retryHandler)
        Skarrow_SocialLoginNotifier_ClearPendingHandler(nullptr);
    self->socialLoginPending = false;
}

extern "C" void Skarrow_SocialLoginFlow_QueueSocialResultPopup(bool success, System_Action_t* action,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialLoginFlow_QueueSocialResultPopup);
    Skarrow_ScreenController_t* controller = SkarrowScreens::LiveScreenController();
    // With no live screen controller the popup is dropped, not kept for later.
    if (controller == nullptr)
        return;
    auto* request = qorv::codegen::New<Skarrow_PopupRequest_t>(QORV_CLASS("Skarrow.PopupRequest"));
    // A failed log-in, for example, gives kind 14, value 0 and the flow's cancelHandler as the
    // attached object.
    Skarrow_PopupRequest_ctor_Int32_Int32_Object(request, kResultPopupKind, success ? 1 : 0,
                                                 reinterpret_cast<QorvObject*>(action), nullptr);
    Skarrow_ScreenController_EnqueuePopupRequest(controller, request, nullptr);
}

extern "C" void Skarrow_SocialLoginFlow_OnSocialLoginStarted(bool started, const QorvMethod*)
{
    // Mission progress counts started log-ins, by 1 each, whatever their outcome; a refused start
    // counts nothing.
    if (!started)
        return;
    if (Skarrow_MissionManager_t* missions = Skarrow_MissionManager_get_Instance(nullptr))
        Skarrow_MissionManager_ReportProgress(missions, kLoginStartedGoal, 1, -1, nullptr);
}

extern "C" void Skarrow_SocialLoginFlow_PushSocialRewardPopup(const QorvMethod*)
{
    if (Skarrow_ScreenController_t* controller = SkarrowScreens::LiveScreenController())
        Skarrow_ScreenController_PushPopup(controller, qorv::codegen::NewString(kSocialRewardPopupName), nullptr);
}

// --- Button --------------------------------------------------------------------------------------------

extern "C" void Skarrow_SocialLoginButton_ctor(Button* self, const QorvMethod*)
{
    NullCheck(self);
}

// The flow is made on first use and then kept, so repeated clicks share one pending flag and one
// set of handlers. Its steps are bound to this button; there is no endStep.
extern "C" Skarrow_SocialLoginFlow_t* Skarrow_SocialLoginButton_get_Flow(Button* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialLoginButton_get_Flow);
    if (NullCheck(self)->flow == nullptr)
    {
        auto* flow = qorv::codegen::New<Flow>(QORV_CLASS("Skarrow.SocialLoginFlow"));
        Skarrow_SocialLoginFlow_ctor(
            flow,
            SkarrowScreenHandlers::NewAction(QORV_CLASS("System.Action"), self,
                                             QORV_METHOD("Skarrow.SocialLoginButton::OnLoginSucceeded")),
            SkarrowScreenHandlers::NewAction(QORV_CLASS("System.Action"), self,
                                             QORV_METHOD("Skarrow.SocialLoginButton::ShowNotConnected")),
            nullptr, nullptr);
        self->flow = flow;
    }
    return self->flow;
}

extern "C" void Skarrow_SocialLoginButton_OnEnable(Button* self, const QorvMethod*)
{
    if (!Alive(self))
        return;
    if (Alive(self->connectLabel))
        Skarrow_UILabel_set_text(self->connectLabel, Skarrow_Strings_Get(kConnectTextId, nullptr), nullptr);
    if (Alive(self->hintLabel))
        Skarrow_UILabel_set_text(self->hintLabel, Skarrow_Strings_Get(kHintTextId, nullptr), nullptr);
    if (Alive(self->connectedLabel))
        Skarrow_UILabel_set_text(self->connectedLabel, Skarrow_Strings_Get(kConnectedTextId, nullptr), nullptr);
    // Enabling always brings back the not-connected look, without asking for the log-in state.
    Skarrow_SocialLoginButton_ShowNotConnected(self, nullptr);
}

extern "C" void Skarrow_SocialLoginButton_OnDisable(Button* self, const QorvMethod*)
{
    // Reads the field rather than the getter, so that disabling a button that was never clicked
    // makes no flow.
    if (Alive(self) && self->flow != nullptr)
        Skarrow_SocialLoginFlow_ClearPendingLogin(self->flow, nullptr);
}

extern "C" void Skarrow_SocialLoginButton_OnClick(Button* self, const QorvMethod*)
{
    if (!Alive(self))
        return;
    Skarrow_SocialLoginFlow_ConnectSocial(Skarrow_SocialLoginButton_get_Flow(self, nullptr), nullptr);
    // The button stays disabled while the log-in runs; a result may already have come back.
    if (Alive(self) && self->flow != nullptr && self->flow->socialLoginPending)
        Skarrow_SocialLoginButton_ShowConnected(self, nullptr);
}

namespace
{
// Sets every part for one of the two looks, so switching needs no knowledge of the previous one.
// The callers pass the collider class, which they resolve after their own method prologue.
void ApplyLook(Button* self, bool connected, QorvClass* colliderClass)
{
    Show(self->arrowObject, !connected);
    if (Alive(self->background))
    {
        const float* rgba = connected ? kConnectedColor : kNotConnectedColor;
        Skarrow_UIWidget_set_color(self->background, ColorRGBAf(rgba[0], rgba[1], rgba[2], rgba[3]), nullptr);
    }
    // Labels are components, so they are shown or hidden through their game objects.
    Show(ObjectOf(self->hintLabel), !connected);
    Show(ObjectOf(self->connectLabel), !connected);
    Show(self->idleObject, !connected);
    Show(ObjectOf(self->connectedLabel), connected);
    Show(self->connectedObject, connected);
    // The collider is on only in the not-connected look; turning it off is what disables the
    // button.
    auto* collider = SkarrowUI::ComponentOf<VexelEngine_Collider_t>(self, colliderClass);
    if (Alive(collider))
        VexelEngine_Collider_set_enabled_Wrapper(collider, !connected, nullptr);
}
} // namespace

// Also used by OnClick while a log-in is still running, so this look alone does not prove that the
// player is logged in.
extern "C" void Skarrow_SocialLoginButton_ShowConnected(Button* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialLoginButton_ShowConnected);
    if (Alive(self))
        ApplyLook(self, true, QORV_CLASS("VexelEngine.Collider"));
}

// Doubles as the flow's failureStep, which may run after the button is destroyed; hence the check.
extern "C" void Skarrow_SocialLoginButton_ShowNotConnected(Button* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialLoginButton_ShowNotConnected);
    if (Alive(self))
        ApplyLook(self, false, QORV_CLASS("VexelEngine.Collider"));
}

// The flow's successStep. It leaves the button's own look alone and only tells the settings
// screen, if both are still alive when the result arrives.
extern "C" void Skarrow_SocialLoginButton_OnLoginSucceeded(Button* self, const QorvMethod*)
{
    if (!Alive(self) || !Alive(self->settingsScreen))
        return;
    VexelEngine_GameObject_SendMessage_String_VexelEngine_SendMessageOptions(
        self->settingsScreen, qorv::codegen::NewString(kConnectedMessage),
        VexelEngine_SendMessageOptions_DontRequireReceiver, nullptr);
}
