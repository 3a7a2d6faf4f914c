// The screen controller's overlays, messages and HUD helpers (ScreenController.decl) and their
// routines ControllerWait, FloatingTextSteps and LerpSteps (RequestPopups.decl). Activating an
// overlay, the message label and the routines' steps run script code: the controller and the
// objects are checked alive after each.
#include <cmath>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/Skarrow/UI/UIWidgetSteps.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/ControllerWait.h"
#include "Skarrow/CoroutineHost.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/FloatingTextSteps.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GameUtils.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/LerpSteps.h"
#include "Skarrow/MessageLabel.h"
#include "Skarrow/NativeAdView.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SocialStatus.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UIFont.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIProgressBar.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/ViewportFitter.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Resources.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "VexelEngine/WaitForSeconds.h"
#include "mscorlib/GenericInstances.h"
#include "mscorlib/Object.h"
#include "Skarrow/ControllerOverlays.usages.h"

using qorv::codegen::NullCheck;

namespace SkarrowControllerOverlays
{
using Controller = Skarrow_ScreenController_t;
using Messages = System_Collections_Generic_List_1_Object_t;
using MessageOps = qorv::corlib::ListOps<Messages, QorvObject*>;

// The wait panel's texts before and after its 2 s.
constexpr int32_t kWaitText = 1537;
constexpr int32_t kWaitLaterText = 1538;
// Counted against the real-time clock, so it does not depend on the game's time scale.
constexpr float kWaitPanelSeconds = 2.0f;
// Counted by the engine's WaitForSeconds, unlike the wait panel's time.
constexpr float kLoadingHideSeconds = 2.0f;
constexpr float kFlashSeconds = 0.3f;
constexpr float kNoticeSeconds = 0.5f;
// ControllerWait steps.
constexpr int32_t kStepDeactivate = 0;
// This step and the next reach their objects through the wait's owner; kStepDeactivate works on
// its target instead.
constexpr int32_t kStepHideLoading = 1;
constexpr int32_t kStepWaitPanelLater = 2;
// 180 divided by pi; the C math functions return radians, while the camera's field of view is set
// in degrees.
constexpr float kDegreesPerRadian = 57.29578f;

// Tests the state in the hierarchy, so an object whose own flag is on but whose parent is inactive
// counts as not shown.
bool Active(VexelEngine_GameObject_t* object)
{
    return SkarrowUI::Alive(object) && VexelEngine_GameObject_get_activeInHierarchy_Wrapper(object, nullptr);
}

// A missing or destroyed object is skipped silently, which lets optional overlay fields stay
// unassigned. Activation can run script code, so callers check their controller again before using
// it.
void SetActive(VexelEngine_GameObject_t* object, bool active)
{
    if (SkarrowUI::Alive(object))
        VexelEngine_GameObject_SetActive_Wrapper(object, active, nullptr);
}

// Creates the list on first use and keeps it in the controller, so later calls work on the same
// queue.
Messages* MessageQueue(Controller* self, QorvClass* listClass)
{
    if (NullCheck(self)->messages == nullptr)
        self->messages = MessageOps::New(listClass);
    return self->messages;
}

// Shifts every element down one slot, so the cost grows with the length of the queue. The list
// must not be empty; ShowNextMessage checks the count first. For [A, B, C] the array becomes [B,
// C, C], and then the last slot is cleared to leave size 2.
void RemoveFirst(Messages* list)
{
    for (int32_t i = 0; i + 1 < list->_size; ++i)
        qorv::codegen::ArrayElement<QorvObject*>(list->_items, i) =
            qorv::codegen::ArrayElement<QorvObject*>(list->_items, i + 1);
    // Clearing the vacated slot drops the leftover reference, which would otherwise keep the
    // object from being collected.
    qorv::codegen::ArrayElement<QorvObject*>(list->_items, --list->_size) = nullptr;
    // The version tells running enumerators that the list changed, as the List class's own
    // mutating methods do.
    ++list->_version;
}

// The session's running state: a live session whose run goes on.
bool SessionRunning()
{
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    return SkarrowUI::Alive(session) &&
           Skarrow_ObservableValue_1_get_Value_Boolean(session->isRunning, nullptr);
}

// Enables or disables the behaviour that the loading overlay suspends outside a running session.
// An unassigned behaviour is ignored.
void SetMenuBehaviour(Controller* self, bool enabled)
{
    if (SkarrowUI::Alive(self->menuOnlyBehaviourA))
        VexelEngine_Behaviour_set_enabled_Wrapper(self->menuOnlyBehaviourA, enabled, nullptr);
}

// Runs the routine on the controller itself. The loading and wait panel delays go through
// Skarrow_CoroutineHost_Start instead.
void StartOnOwner(Controller* self, QorvObject* routine)
{
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), routine, nullptr);
}

// Both comparisons fail for a NaN, which is therefore returned unchanged.
float Clamp01(float t)
{
    return t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
}
} // namespace SkarrowControllerOverlays

namespace CO = SkarrowControllerOverlays;

// Builds a delayed action without starting it; the caller hands it to a coroutine starter. The
// target matters for kStepDeactivate, and the other steps pass nullptr. MoveNext expects state 0
// on the new object, so the state is not written here.
static Skarrow_ControllerWait_t* NewWait(Skarrow_ScreenController_t* owner, int32_t step,
                                         VexelEngine_GameObject_t* target, float seconds, bool realTime,
                                         QorvClass* waitClass)
{
    auto* wait = qorv::codegen::New<Skarrow_ControllerWait_t>(waitClass);
    wait->owner = owner;
    wait->step = step;
    wait->target = target;
    wait->seconds = seconds;
    wait->realTime = realTime;
    return wait;
}

// --- messages --------------------------------------------------------------------------------------

extern "C" void Skarrow_ScreenController_EnqueueMessage(Skarrow_ScreenController_t* self, QorvObject* message,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_EnqueueMessage);
    // The message is appended before anything is shown, so one that arrives while others wait
    // keeps its place in the order.
    CO::MessageOps::Add(CO::MessageQueue(self, QORV_CLASS("System.Collections.Generic.List<System.Object>")), message);
    // While a message is showing, the new one just stays in the queue.
    if (!self->messageShowing)
        Skarrow_ScreenController_ShowNextMessage(self, nullptr);
    // Showing a message can run script code that destroys the controller, so it is checked before
    // its fields are read again.
    if (SkarrowUI::Alive(self) && !self->requestPopupShowing)
        Skarrow_ScreenController_ShowNextRequest(self, nullptr);
}

// Takes the oldest message and shows it. The result is false when the queue is empty, and
// messageShowing is then left as it was; true means that a message was taken from the queue.
extern "C" bool Skarrow_ScreenController_ShowNextMessage(Skarrow_ScreenController_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_ShowNextMessage);
    CO::Messages* queue = CO::MessageQueue(self, QORV_CLASS("System.Collections.Generic.List<System.Object>"));
    if (CO::MessageOps::Count(queue) == 0)
        return false;
    QorvObject* message = CO::MessageOps::Get(queue, 0);
    // Removal comes before the text is built and shown, because both can run script code. A nested
    // call then finds the next message, not this one again.
    CO::RemoveFirst(queue);
    // Set before the label is touched, so a message enqueued from within those calls waits instead
    // of replacing this one.
    self->messageShowing = true;
    // A null entry is shown as empty text, since the virtual call needs an object.
    QorvString* text = message == nullptr ? qorv::codegen::NewString("")
                                          : qorv::codegen::CallVirtual<QorvString*>(message, System_Object_ToString_Slot);
    if (SkarrowUI::Alive(self->messageLabel))
        Skarrow_MessageLabel_ShowMessage(self->messageLabel, text, false, nullptr);
    return true;
}

extern "C" int32_t Skarrow_ScreenController_get_MessagesWaiting(Skarrow_ScreenController_t* self,
                                                               const QorvMethod*)
{
    // Reads the field directly, so asking for the count does not create the list.
    return NullCheck(self)->messages == nullptr ? 0 : self->messages->_size;
}

extern "C" bool Skarrow_ScreenController_get_IsMessageShowing(Skarrow_ScreenController_t* self, const QorvMethod*)
{
    return NullCheck(self)->messageShowing;
}

// --- loading overlay -------------------------------------------------------------------------------

extern "C" void Skarrow_ScreenController_ShowLoadingOverlay(Skarrow_ScreenController_t* self, QorvString* text,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_ShowLoadingOverlay);
    // Without an overlay nothing else happens either: the menu behaviour stays enabled.
    if (!SkarrowUI::Alive(NullCheck(self)->loadingOverlay))
        return;
    // The true includes inactive objects in the search. The overlay is normally still hidden here,
    // as its text is set before it is activated.
    auto* label = reinterpret_cast<Skarrow_UILabel_t*>(VexelEngine_GameObject_GetComponentInChildren_System_Type_Boolean_Wrapper(
        self->loadingOverlay, SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UILabel")), true, nullptr));
    // A null text keeps whatever the label shows already.
    if (SkarrowUI::Alive(label) && text != nullptr)
        Skarrow_UILabel_set_text(label, text, nullptr);
    if (!SkarrowUI::Alive(self))
        return;
    CO::SetActive(self->loadingOverlay, true);
    // The menu behaviour is switched off just outside a running session; during one it is left
    // alone.
    if (SkarrowUI::Alive(self) && !CO::SessionRunning())
        CO::SetMenuBehaviour(self, false);
}

// Hides the overlay and gives the menu behaviour back. The session is tested afresh, not
// remembered from the time of showing. A missing overlay does not prevent the behaviour from being
// enabled.
extern "C" void Skarrow_ScreenController_HideLoadingOverlay(Skarrow_ScreenController_t* self, const QorvMethod*)
{
    CO::SetActive(NullCheck(self)->loadingOverlay, false);
    if (SkarrowUI::Alive(self) && !CO::SessionRunning())
        CO::SetMenuBehaviour(self, true);
}

extern "C" void Skarrow_ScreenController_HideLoadingOverlayLater(Skarrow_ScreenController_t* self,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_HideLoadingOverlayLater);
    // Nothing is scheduled when the overlay is not visible.
    if (!CO::Active(NullCheck(self)->loadingOverlay))
        return;
    // When the wait ends, its last step checks the owner and then calls HideLoadingOverlay, so the
    // menu behaviour is restored on this path too.
    Skarrow_CoroutineHost_Start(reinterpret_cast<QorvObject*>(NewWait(self, CO::kStepHideLoading, nullptr,
                                                                      CO::kLoadingHideSeconds, false,
                                                                      QORV_CLASS("Skarrow.ControllerWait"))),
                                nullptr);
}

extern "C" bool Skarrow_ScreenController_get_IsLoadingOverlayShown(Skarrow_ScreenController_t* self, const QorvMethod*)
{
    return CO::Active(NullCheck(self)->loadingOverlay);
}

// --- overlay panel, flash, notice, extra panel, progress ------------------------------------------

extern "C" Skarrow_UIPanel_t* Skarrow_ScreenController_GetOverlayPanel(Skarrow_ScreenController_t* self,
                                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_GetOverlayPanel);
    // The panel is created on first request and reused. If it has been destroyed since, a new one
    // is made.
    if (SkarrowUI::Alive(NullCheck(self)->overlayPanel))
        return self->overlayPanel;
    if (!SkarrowUI::Alive(self->overlayPanelPrefab))
    {
        Skarrow_GameLog_Error(
            reinterpret_cast<QorvObject*>(QORV_STRING("ScreenController.GetOverlayPanel: there is no overlay panel prefab")),
            reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
        return nullptr;
    }
    // A clone of another type becomes null through the cast, and the check below handles it
    // together with a destroyed one.
    auto* made = qorv::codegen::IsInst<VexelEngine_GameObject_t>(
        reinterpret_cast<QorvObject*>(VexelEngine_Object_Instantiate_VexelEngine_Object(
            reinterpret_cast<VexelEngine_Object_t*>(self->overlayPanelPrefab), nullptr)),
        QORV_CLASS("VexelEngine.GameObject"));
    // Creating the clone can run script code, so the controller is checked along with the result.
    if (!SkarrowUI::Alive(self) || !SkarrowUI::Alive(made))
        return nullptr;
    // Inactive children are searched too, so the prefab may carry its panel on a hidden object.
    auto* panel = reinterpret_cast<Skarrow_UIPanel_t*>(VexelEngine_GameObject_GetComponentInChildren_System_Type_Boolean_Wrapper(
        made, SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UIPanel")), true, nullptr));
    if (!SkarrowUI::Alive(panel))
    {
        Skarrow_GameLog_Error(
            reinterpret_cast<QorvObject*>(QORV_STRING("ScreenController.GetOverlayPanel: the prefab carries no UIPanel")),
            reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
        // The clone is removed again; otherwise each failed request would leave another object in
        // the scene.
        VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(made), nullptr);
        return nullptr;
    }
    self->overlayPanel = panel;
    VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(panel);
    // The false keeps the panel's local values instead of its world placement when the parent
    // changes.
    if (SkarrowUI::Alive(self->overlayPanelParent))
        VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(
            transform, VexelEngine_GameObject_get_transform_Wrapper(self->overlayPanelParent, nullptr), false, nullptr);
    // Set after the parenting, so the scale of 1 is relative to the final parent.
    VexelEngine_Transform_set_localScale(transform, Vector3f(1.0f, 1.0f, 1.0f), nullptr);
    return panel;
}

// Returns the cached view or builds one from the resource folder. The field is filled at the very
// end, so any failure on the way returns null and the next call starts over.
extern "C" Skarrow_NativeAdView_t* Skarrow_ScreenController_GetNativeAdView(Skarrow_ScreenController_t* self,
                                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_GetNativeAdView);
    if (SkarrowUI::Alive(NullCheck(self)->nativeAdView))
        return self->nativeAdView;
    auto* prefab = qorv::codegen::IsInst<VexelEngine_GameObject_t>(
        VexelEngine_Resources_Load_String(QORV_STRING("UI/Popups/NativeAdView"), nullptr),
        QORV_CLASS("VexelEngine.GameObject"));
    if (!SkarrowUI::Alive(self) || !SkarrowUI::Alive(prefab))
    {
        Skarrow_GameLog_Error(
            reinterpret_cast<QorvObject*>(QORV_STRING("ScreenController.GetNativeAdView: no prefab at the "
                                                      "resource path \"UI/Popups/NativeAdView\"")),
            reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
        return nullptr;
    }
    // Adds the view below popupParent, not below the overlay panel's parent.
    VexelEngine_GameObject_t* made = Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(
        self->popupParent, prefab, nullptr);
    if (!SkarrowUI::Alive(self) || !SkarrowUI::Alive(made))
        return nullptr;
    // The component has to sit on the prefab's root; unlike the overlay panel, it is not searched
    // for among the children.
    auto* view =
        reinterpret_cast<Skarrow_NativeAdView_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
            made, SkarrowUI::TypeOf(QORV_CLASS("Skarrow.NativeAdView")), nullptr));
    if (!SkarrowUI::Alive(view))
    {
        Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(QORV_STRING(
                                  "ScreenController.GetNativeAdView: the prefab carries no NativeAdView")),
                              reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
        VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(made), nullptr);
        return nullptr;
    }
    // The view is handed out hidden, so the caller has to activate it. Deactivating can run script
    // code, hence the second check of both objects.
    VexelEngine_GameObject_SetActive_Wrapper(made, false, nullptr);
    if (!SkarrowUI::Alive(self) || !SkarrowUI::Alive(view))
        return nullptr;
    self->nativeAdView = view;
    return view;
}

extern "C" void Skarrow_ScreenController_ShowFlash(Skarrow_ScreenController_t* self, const QorvMethod*)
{
    CO::SetActive(NullCheck(self)->flashObject, true);
}

extern "C" void Skarrow_ScreenController_HideFlashSoon(Skarrow_ScreenController_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_HideFlashSoon);
    // The flash object is captured now and deactivated 0.3 s later by the real-time clock, so the
    // flash also ends while game time is slowed or stopped.
    CO::StartOnOwner(NullCheck(self),
                     reinterpret_cast<QorvObject*>(NewWait(self, CO::kStepDeactivate, self->flashObject, CO::kFlashSeconds,
                                                           true, QORV_CLASS("Skarrow.ControllerWait"))));
}

extern "C" bool Skarrow_ScreenController_get_IsFlashShown(Skarrow_ScreenController_t* self, const QorvMethod*)
{
    return CO::Active(NullCheck(self)->flashObject);
}

extern "C" void Skarrow_ScreenController_ShowNotice(Skarrow_ScreenController_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_ShowNotice);
    // The notice is shown first, and the controller is checked before the wait is started on it,
    // because activation can run script code.
    CO::SetActive(NullCheck(self)->noticeObject, true);
    if (!SkarrowUI::Alive(self))
        return;
    // Uses the engine's WaitForSeconds for its 0.5 s, not the real-time clock that the flash uses.
    CO::StartOnOwner(self, reinterpret_cast<QorvObject*>(NewWait(self, CO::kStepDeactivate, self->noticeObject,
                                                                 CO::kNoticeSeconds, false,
                                                                 QORV_CLASS("Skarrow.ControllerWait"))));
}

extern "C" void Skarrow_ScreenController_ShowExtraPanel(Skarrow_ScreenController_t* self, const QorvMethod*)
{
    CO::SetActive(NullCheck(self)->extraPanel, true);
}

extern "C" void Skarrow_ScreenController_HideExtraPanel(Skarrow_ScreenController_t* self, const QorvMethod*)
{
    CO::SetActive(NullCheck(self)->extraPanel, false);
}

extern "C" void Skarrow_ScreenController_SetProgress(Skarrow_ScreenController_t* self, float value, const QorvMethod*)
{
    // The value is passed on as given; no range is enforced here.
    if (SkarrowUI::Alive(NullCheck(self)->progressBar))
        Skarrow_UIProgressBar_set_value(self->progressBar, value, nullptr);
}

// --- wait panel ------------------------------------------------------------------------------------

extern "C" void Skarrow_ScreenController_OpenWaitPanel(Skarrow_ScreenController_t* self, const QorvMethod*)
{
    // Shows and locks the panel without starting the timed unlock that ShowWaitPanel adds, and
    // leaves its text and extra object as they are.
    CO::SetActive(NullCheck(self)->waitPanel, true);
    if (SkarrowUI::Alive(self))
        self->waitPanelLocked = true;
}

// Opens the panel in its first phase: locked, extra object hidden, first text. After 2 s of real
// time the ControllerWait step unlocks it, shows the extra object and changes the text.
extern "C" void Skarrow_ScreenController_ShowWaitPanel(Skarrow_ScreenController_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_ShowWaitPanel);
    CO::SetActive(NullCheck(self)->waitPanel, true);
    if (!SkarrowUI::Alive(self))
        return;
    // Locked before the next calls, which can run script code: a HideWaitPanel made from there is
    // already refused.
    self->waitPanelLocked = true;
    CO::SetActive(self->waitPanelExtra, false);
    if (!SkarrowUI::Alive(self))
        return;
    if (SkarrowUI::Alive(self->waitPanelLabel))
        Skarrow_UILabel_set_text(self->waitPanelLabel, Skarrow_Strings_Get(CO::kWaitText, nullptr), nullptr);
    Skarrow_CoroutineHost_Start(reinterpret_cast<QorvObject*>(NewWait(self, CO::kStepWaitPanelLater, nullptr,
                                                                      CO::kWaitPanelSeconds, true,
                                                                      QORV_CLASS("Skarrow.ControllerWait"))),
                                nullptr);
}

// Returns false and changes nothing while the panel is locked, unless the simulateVideoAds flag
// overrides the lock. True means that the hide was carried out, even if the panel was not visible.
extern "C" bool Skarrow_ScreenController_HideWaitPanel(Skarrow_ScreenController_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_HideWaitPanel);
    if (NullCheck(self)->waitPanelLocked && !Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"))->simulateVideoAds)
        return false;
    CO::SetActive(self->waitPanelExtra, false);
    // Hiding the extra object can run script code, so the controller is checked before the panel
    // field is read.
    if (SkarrowUI::Alive(self))
        CO::SetActive(self->waitPanel, false);
    return true;
}

extern "C" bool Skarrow_ScreenController_get_IsWaitPanelShown(Skarrow_ScreenController_t* self, const QorvMethod*)
{
    return CO::Active(NullCheck(self)->waitPanel);
}

extern "C" bool Skarrow_ScreenController_get_IsWaitPanelClosable(Skarrow_ScreenController_t* self, const QorvMethod*)
{
    // Reports the lock alone. HideWaitPanel also honours simulateVideoAds, so with that flag it
    // can succeed while this returns false.
    return !NullCheck(self)->waitPanelLocked;
}

// --- floating texts --------------------------------------------------------------------------------

extern "C" Skarrow_UILabel_t* Skarrow_PLIXTools_AddWidget__Skarrow_UILabel(VexelEngine_GameObject_t* go,
                                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_AddWidget__Skarrow_UILabel);
    // The UILabel instance of the generic AddWidget; the class handle selects the component type
    // that is added.
    return SkarrowWidgetSteps::AddWidget<Skarrow_UILabel_t>(go, QORV_CLASS("Skarrow.UILabel"));
}

// Creates a label at world position x, y and starts the routine that fades it in, lifts it, fades
// it out and destroys it. The caller gets a label that removes itself, so it must not hold on to
// it without checking it. The unnamed object argument is ignored.
extern "C" Skarrow_UILabel_t* Skarrow_ScreenController_ShowFloatingText(Skarrow_ScreenController_t* self, float x,
                                                                       float y, QorvObject*, QorvString* text,
                                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_ShowFloatingText);
    if (!SkarrowUI::Alive(NullCheck(self)->floatingTextParent))
    {
        Skarrow_GameLog_Error(
            reinterpret_cast<QorvObject*>(QORV_STRING("ScreenController.ShowFloatingText: there is no parent")),
            reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
        return nullptr;
    }
    Skarrow_UILabel_t* label = Skarrow_PLIXTools_AddWidget__Skarrow_UILabel(self->floatingTextParent, nullptr);
    if (!SkarrowUI::Alive(label) || !SkarrowUI::Alive(self))
        return nullptr;
    VexelEngine_GameObject_t* object = SkarrowUI::GameObjectOf(label);
    // The parent's layer is copied onto the new label and its children, so that the cameras that
    // draw the parent also draw the text.
    Skarrow_GameUtils_SetLayerRecursively(SkarrowUI::TransformOf(label),
                                          VexelEngine_GameObject_get_layer_Wrapper(self->floatingTextParent, nullptr),
                                          nullptr);
    Skarrow_UILabel_set_text(label, text != nullptr ? text : qorv::codegen::NewString(""), nullptr);
    VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(label);
    // The z coordinate is kept from the label's placement below its parent; the caller chooses x
    // and y alone.
    const Vector3f at = VexelEngine_Transform_get_position(transform, nullptr);
    VexelEngine_Transform_set_position(transform, Vector3f(x, y, at.z), nullptr);
    if (SkarrowUI::Alive(self->floatingTextFont))
        Skarrow_UILabel_set_bitmapFont(label, self->floatingTextFont, nullptr);
    // Font and size are set before the pixel-perfect call, so that it works with the final text
    // metrics.
    Skarrow_UILabel_set_fontSize(label, 20, nullptr);
    auto* widget = reinterpret_cast<Skarrow_UIWidget_t*>(label);
    qorv::codegen::CallVirtual<void>(widget, Skarrow_UIWidget_MakePixelPerfect_Slot);
    if (!SkarrowUI::Alive(label) || !SkarrowUI::Alive(self))
        return nullptr;
    // The colour is 250, 198, 60 in bytes. Alpha starts at 0 because the first fade takes the
    // current alpha as its starting point and runs to 1.
    Skarrow_UIWidget_set_color(widget, ColorRGBAf(250.0f / 255.0f, 198.0f / 255.0f, 60.0f / 255.0f, 0.0f), nullptr);
    // The label gets a panel of its own, so its depth of 11 is independent of the panel it was
    // added under.
    auto* panel = reinterpret_cast<Skarrow_UIPanel_t*>(VexelEngine_GameObject_AddComponent_System_Type(
        object, SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UIPanel")), nullptr));
    if (SkarrowUI::Alive(panel))
        Skarrow_UIPanel_set_depth(panel, 11, nullptr);
    if (!SkarrowUI::Alive(self) || !SkarrowUI::Alive(label))
        return nullptr;
    // Starting the routine can run script code, so the label is checked once more before it is
    // returned.
    CO::StartOnOwner(self, Skarrow_ScreenController_FloatingTextRoutine(self, label, nullptr));
    return SkarrowUI::Alive(label) ? label : nullptr;
}

// Just allocates the step object; the label does not change until the routine is started.
extern "C" QorvObject* Skarrow_ScreenController_FloatingTextRoutine(Skarrow_ScreenController_t* self,
                                                                    Skarrow_UILabel_t* label, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_FloatingTextRoutine);
    auto* steps = qorv::codegen::New<Skarrow_FloatingTextSteps_t>(QORV_CLASS("Skarrow.FloatingTextSteps"));
    steps->owner = self;
    steps->label = label;
    return reinterpret_cast<QorvObject*>(steps);
}

// Leaves transform unset. A widget that is not null is what makes LerpSteps fade instead of move,
// and the starting alpha is read on its first step, not here.
extern "C" QorvObject* Skarrow_ScreenController_FadeRoutine(Skarrow_UIWidget_t* widget, float duration, float target,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_FadeRoutine);
    auto* steps = qorv::codegen::New<Skarrow_LerpSteps_t>(QORV_CLASS("Skarrow.LerpSteps"));
    steps->widget = widget;
    steps->duration = duration;
    steps->to = target;
    return reinterpret_cast<QorvObject*>(steps);
}

// Leaves widget null, which selects movement in LerpSteps. The target is a local position, as is
// the start it reads on the first step.
extern "C" QorvObject* Skarrow_ScreenController_MoveRoutine(VexelEngine_Transform_t* transform, float duration,
                                                            Vector3f target, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_MoveRoutine);
    auto* steps = qorv::codegen::New<Skarrow_LerpSteps_t>(QORV_CLASS("Skarrow.LerpSteps"));
    steps->transform = transform;
    steps->duration = duration;
    steps->toPosition = target;
    return reinterpret_cast<QorvObject*>(steps);
}

// --- cameras and start-up ------------------------------------------------------------------------

namespace SkarrowControllerOverlays
{
// The rect comes as a copy, so the change has to be written back with set_rect. The callers each
// replace one member and thereby keep the other three.
template <class Change> void ChangeRect(VexelEngine_Camera_t* camera, Change&& change)
{
    if (!SkarrowUI::Alive(camera))
        return;
    Rectf rect = VexelEngine_Camera_get_rect(camera, nullptr);
    change(rect);
    VexelEngine_Camera_set_rect(camera, rect, nullptr);
}
} // namespace SkarrowControllerOverlays

extern "C" void Skarrow_ScreenController_SetCameraRectX(VexelEngine_Camera_t* camera, float value, const QorvMethod*)
{
    CO::ChangeRect(camera, [value](Rectf& rect) { rect.x = value; });
}

extern "C" void Skarrow_ScreenController_SetCameraRectY(VexelEngine_Camera_t* camera, float value, const QorvMethod*)
{
    CO::ChangeRect(camera, [value](Rectf& rect) { rect.y = value; });
}

extern "C" void Skarrow_ScreenController_SetCameraRectWidth(VexelEngine_Camera_t* camera, float value,
                                                           const QorvMethod*)
{
    CO::ChangeRect(camera, [value](Rectf& rect) { rect.width = value; });
}

extern "C" void Skarrow_ScreenController_SetCameraRectHeight(VexelEngine_Camera_t* camera, float value,
                                                            const QorvMethod*)
{
    CO::ChangeRect(camera, [value](Rectf& rect) { rect.height = value; });
}

extern "C" void Skarrow_ScreenController_SetOrthographic(Skarrow_ScreenController_t*, VexelEngine_Camera_t* camera,
                                                        bool value, const QorvMethod*)
{
    if (SkarrowUI::Alive(camera))
        VexelEngine_Camera_set_orthographic_Wrapper(camera, value, nullptr);
}

extern "C" void Skarrow_ScreenController_SetFieldOfViewFor(Skarrow_ScreenController_t*, VexelEngine_Camera_t* camera,
                                                          float a, float b, const QorvMethod*)
{
    // An orthographic camera has no perspective angle to set, so it is left untouched.
    if (!SkarrowUI::Alive(camera) || VexelEngine_Camera_get_orthographic_Wrapper(camera, nullptr))
        return;
    const int32_t height = VexelEngine_Camera_get_pixelHeight_Wrapper(camera, nullptr);
    // Both values are divisors below, so a zero in either one ends the call with the old field of
    // view kept.
    if (b == 0.0f || height == 0)
        return;
    const float h = std::atan(0.5f * a / b);
    // The casts keep the fraction: 1920 by 1080 gives about 1.78, where integer division would
    // give 1.
    const float aspect = float(VexelEngine_Camera_get_pixelWidth_Wrapper(camera, nullptr)) / float(height);
    VexelEngine_Camera_set_fieldOfView_Wrapper(camera, 2.0f * std::atan(std::tan(0.5f * h) / aspect) * CO::kDegreesPerRadian,
                                               nullptr);
}

extern "C" void Skarrow_ScreenController_SetViewportMode(Skarrow_ScreenController_t*, VexelEngine_Component_t* component,
                                                        int32_t mode, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_SetViewportMode);
    if (!SkarrowUI::Alive(component))
        return;
    // The fitter is looked up on the component's own object; without one the call has no effect.
    auto* fitter = SkarrowUI::ComponentOf<Skarrow_ViewportFitter_t>(component, QORV_CLASS("Skarrow.ViewportFitter"));
    // Mode 1 fits the narrow layout width, any other mode the full layout width.
    if (SkarrowUI::Alive(fitter))
        Skarrow_ViewportFitter_Fit(fitter, mode == 1, nullptr);
}

extern "C" void Skarrow_ScreenController_ApplyStartupSettings(Skarrow_ScreenController_t* self,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_ApplyStartupSettings);
    // The object follows the flag in both directions, so a false flag hides it even if the scene
    // had it active.
    CO::SetActive(NullCheck(self)->switchObject,
                  Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"))->switchObjectVisible);
}

extern "C" bool Skarrow_ScreenController_IsSocialAvailable(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_IsSocialAvailable);
    // Any login flag at all counts as available; which one is set makes no difference.
    return Skarrow_SocialStatus_GetLoginFlags(nullptr) != 0;
}

// --- ControllerWait --------------------------------------------------------------------------------

extern "C" QorvObject* Skarrow_ControllerWait_get_Current(Skarrow_ControllerWait_t* self, const QorvMethod*)
{
    return NullCheck(self)->current;
}

// Drives one delayed action: state 0 sets up the wait, 1 waits, 2 is finished. In real-time mode
// it yields null and compares the clock at each call. Otherwise it yields one WaitForSeconds and
// relies on the engine to resume it after that time.
extern "C" bool Skarrow_ControllerWait_MoveNext(Skarrow_ControllerWait_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ControllerWait_MoveNext);
    NullCheck(self);
    if (self->state == 0)
    {
        self->state = 1;
        if (self->realTime)
            self->start = VexelEngine_Time_get_realtimeSinceStartup_Wrapper(nullptr);
        else
        {
            auto* wait = qorv::codegen::New<VexelEngine_WaitForSeconds_t>(QORV_CLASS("VexelEngine.WaitForSeconds"));
            VexelEngine_WaitForSeconds_ctor(wait, self->seconds, nullptr);
            self->current = reinterpret_cast<QorvObject*>(wait);
        }
        return true;
    }
    if (self->state != 1)
        return false;
    // A flash started at 10.0 with 0.3 s keeps waiting at 10.2 and goes on at 10.31. Without real
    // time, being resumed at all means that the time has passed.
    if (self->realTime && VexelEngine_Time_get_realtimeSinceStartup_Wrapper(nullptr) - self->start < self->seconds)
        return true;
    // Marked finished before the action, which can run script code; a nested MoveNext then returns
    // false and does not repeat the action.
    self->state = 2;
    self->current = nullptr;
    switch (self->step)
    {
    case CO::kStepDeactivate:
        // The owner is not needed for this step, and a target destroyed during the wait is skipped
        // by SetActive.
        CO::SetActive(self->target, false);
        break;
    case CO::kStepHideLoading:
        if (SkarrowUI::Alive(self->owner))
            Skarrow_ScreenController_HideLoadingOverlay(self->owner, nullptr);
        break;
    case CO::kStepWaitPanelLater:
        if (!SkarrowUI::Alive(self->owner))
            break;
        // Unlocked before the extra object appears, so script code run by its activation can
        // already hide the panel.
        self->owner->waitPanelLocked = false;
        CO::SetActive(self->owner->waitPanelExtra, true);
        // Activating the extra object may have destroyed the controller, so owner and label are
        // checked again.
        if (SkarrowUI::Alive(self->owner) && SkarrowUI::Alive(self->owner->waitPanelLabel))
            Skarrow_UILabel_set_text(self->owner->waitPanelLabel, Skarrow_Strings_Get(CO::kWaitLaterText, nullptr),
                                     nullptr);
        break;
    default:
        break;
    }
    return false;
}

extern "C" void Skarrow_ControllerWait_Reset(Skarrow_ControllerWait_t*, const QorvMethod*)
{
    // Iterators of this kind cannot be restarted, so the call raises an exception, as C# iterators
    // do.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_ControllerWait_Dispose(Skarrow_ControllerWait_t* self, const QorvMethod*)
{
    // Moves to the finished state without running the step: a wait disposed early never hides or
    // unlocks anything.
    NullCheck(self)->state = 2;
}

// --- FloatingTextSteps -----------------------------------------------------------------------------

extern "C" QorvObject* Skarrow_FloatingTextSteps_get_Current(Skarrow_FloatingTextSteps_t* self, const QorvMethod*)
{
    return NullCheck(self)->current;
}

// States: 0 start the fade in and wait for it; 1 start the move, wait 0.8 s; 2 start the fade out,
// wait 0.25 s; 3 destroy the label's object.
extern "C" bool Skarrow_FloatingTextSteps_MoveNext(Skarrow_FloatingTextSteps_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FloatingTextSteps_MoveNext);
    NullCheck(self);
    // Puts a WaitForSeconds into current; the state that calls it must then return true for the
    // engine to wait on it.
    auto wait = [self](float seconds)
    {
        auto* made = qorv::codegen::New<VexelEngine_WaitForSeconds_t>(QORV_CLASS("VexelEngine.WaitForSeconds"));
        VexelEngine_WaitForSeconds_ctor(made, seconds, nullptr);
        self->current = reinterpret_cast<QorvObject*>(made);
    };
    // Checked on every step, because label and controller can be destroyed during the waits. State
    // 4 then makes the end final.
    if (!SkarrowUI::Alive(self->label) || !SkarrowUI::Alive(self->owner))
    {
        self->state = 4;
        self->current = nullptr;
        return false;
    }
    auto* widget = reinterpret_cast<Skarrow_UIWidget_t*>(self->label);
    switch (self->state)
    {
    case 0:
        // The state advances before the nested routine is started, since starting it can run
        // script code.
        self->state = 1;
        // The fade is yielded as a nested routine: the engine runs it and resumes here after it.
        self->current = reinterpret_cast<QorvObject*>(VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
            reinterpret_cast<VexelEngine_CilBehaviour_t*>(self->owner),
            Skarrow_ScreenController_FadeRoutine(widget, 0.1f, 1.0f, nullptr), nullptr));
        return true;
    case 1:
    {
        self->state = 2;
        VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(self->label);
        const Vector3f from = VexelEngine_Transform_get_localPosition(transform, nullptr);
        // The move of 50 units up takes 1 s and is not waited for; it runs beside the 0.8 s wait
        // and the fade out. Counted from the end of the fade in, it ends at about 1.0 s, before
        // the label is destroyed at about 1.05 s.
        VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
            reinterpret_cast<VexelEngine_CilBehaviour_t*>(self->owner),
            Skarrow_ScreenController_MoveRoutine(transform, 1.0f, from + Vector3f(0.0f, 50.0f, 0.0f), nullptr), nullptr);
        wait(0.8f);
        return true;
    }
    case 2:
        self->state = 3;
        if (SkarrowUI::Alive(self->owner))
            VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
                reinterpret_cast<VexelEngine_CilBehaviour_t*>(self->owner),
                Skarrow_ScreenController_FadeRoutine(widget, 0.2f, 0.0f, nullptr), nullptr);
        // Slightly longer than the 0.2 s fade, which leaves it time to reach alpha 0 before the
        // label goes.
        wait(0.25f);
        return true;
    case 3:
        self->state = 4;
        self->current = nullptr;
        // Destroys the whole object and not just the label, so the panel added for it goes as
        // well.
        VexelEngine_Object_Destroy_VexelEngine_Object(
            reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(self->label)), nullptr);
        return false;
    default:
        return false;
    }
}

extern "C" void Skarrow_FloatingTextSteps_Reset(Skarrow_FloatingTextSteps_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_FloatingTextSteps_Dispose(Skarrow_FloatingTextSteps_t* self, const QorvMethod*)
{
    // Ends the routine without destroying the label; that happens in state 3 alone.
    NullCheck(self)->state = 4;
}

// --- LerpSteps -------------------------------------------------------------------------------------

extern "C" QorvObject* Skarrow_LerpSteps_get_Current(Skarrow_LerpSteps_t*, const QorvMethod*)
{
    // Yielding null makes the engine call MoveNext again on the next frame, so there is one step
    // per frame.
    return nullptr;
}

extern "C" bool Skarrow_LerpSteps_MoveNext(Skarrow_LerpSteps_t* self, const QorvMethod*)
{
    NullCheck(self);
    // Tests the pointer, not whether the widget is alive: a destroyed widget still counts as a
    // fade and ends the routine, instead of falling through to the unset transform.
    const bool fading = self->widget != nullptr;
    if (fading ? !SkarrowUI::Alive(self->widget) : !SkarrowUI::Alive(self->transform))
        return false;
    // The step that reaches 1 still writes the end value and returns true; the call after it ends
    // the routine here.
    if (self->t >= 1.0f)
        return false;
    // The start value is taken when the routine first runs, so changes made between its creation
    // and its start are respected.
    if (!self->started)
    {
        self->started = true;
        if (fading)
            self->from = Skarrow_UIWidget_get_alpha(self->widget, nullptr);
        else
            self->fromPosition = VexelEngine_Transform_get_localPosition(self->transform, nullptr);
    }
    // Progress is a fraction of the duration: 0.2 s with frames of 0.05 s adds 0.25 each time and
    // needs about four steps. A duration of zero or less jumps to the end in one step and avoids
    // the division.
    self->t += self->duration > 0.0f ? VexelEngine_Time_get_deltaTime_Wrapper(nullptr) / self->duration : 1.0f;
    // A long frame can push the progress past 1, for example to 1.1; the clamp stops the value at
    // the target.
    const float t = CO::Clamp01(self->t);
    if (fading)
        qorv::codegen::CallVirtual<void>(self->widget, Skarrow_UIWidget_set_alpha_Slot, self->from + (self->to - self->from) * t);
    else
        VexelEngine_Transform_set_localPosition(self->transform,
                                                self->fromPosition + (self->toPosition - self->fromPosition) * t, nullptr);
    return true;
}

extern "C" void Skarrow_LerpSteps_Reset(Skarrow_LerpSteps_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_LerpSteps_Dispose(Skarrow_LerpSteps_t* self, const QorvMethod*)
{
    // Full progress makes the next MoveNext return false. Alpha or position stays where the last
    // step left it and does not jump to the target.
    NullCheck(self)->t = 1.0f;
}
