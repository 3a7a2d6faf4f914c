// Skarrow.MessageLabel with its fold routine, LabelEllipsis and LabelShadow (MessageLabels.decl).
// Setting a label's text or colour may run script code (the label's change hooks), so the bodies
// check their components again before going on.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/LabelEllipsis.h"
#include "Skarrow/LabelShadow.h"
#include "Skarrow/MessageLabel.h"
#include "Skarrow/MessageLabelFold.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "VexelEngine/Vector3.h"
#include "VexelEngine/WaitForSeconds.h"
#include "mscorlib/String.h"
#include "Skarrow/MessageLabels.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using SkarrowUI::Alive;

// Shows timed messages that fold away, shortens label text with an ellipsis, and keeps a second
// label in step as a shadow. Showing a message activates the object, fills the label and starts a
// coroutine by name; its iterator holds, folds, pauses, then clears the label and reports to the
// screen controller. The shadow part copies text, colour, depth, name and position from the label
// on each sync, writing just what differs. Engine objects can die during a setter's hooks, so
// liveness is tested between writes.
QorvString* LabelText(Skarrow_UILabel_t* label)
{
    return Skarrow_UILabel_get_text(label, nullptr);
}

// Switches the label component alone; its game object stays active, so a running message is hidden
// without deactivating its owner. A dead label is ignored.
void SetLabelEnabled(Skarrow_UILabel_t* label, bool enabled)
{
    if (Alive(label))
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(label), enabled, nullptr);
}

// Switches the component's whole game object, unlike SetLabelEnabled. Callers check that the
// component is alive first where a hook could have destroyed it.
void SetObjectActive(void* component, bool active)
{
    VexelEngine_GameObject_SetActive_Wrapper(SkarrowUI::GameObjectOf(component), active, nullptr);
}

// Exact comparison without tolerance, so even a tiny difference counts as a change and leads Sync
// to write the colour.
bool SameColor(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

void LogError(const char* text, void* context)
{
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(text)),
                          reinterpret_cast<VexelEngine_Object_t*>(context), nullptr);
}

// Steps of the fold iterator. FoldRoutine sets just the owner, so a new iterator starts at zero,
// kShown, which means that its first step has not run yet. kGone covers the pause after the fold,
// and kEnded makes further steps return false.
enum FoldState : int32_t
{
    kShown = 0,
    kFolding = 1,
    kGone = 2,
    kEnded = 3,
};
} // namespace

// --- MessageLabel ----------------------------------------------------------------------------------

extern "C" void Skarrow_MessageLabel_ctor(Skarrow_MessageLabel_t* self, const QorvMethod*)
{
    NullCheck(self)->messageColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
}

extern "C" void Skarrow_MessageLabel_Start(Skarrow_MessageLabel_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MessageLabel_Start);
    NullCheck(self)->label = SkarrowUI::ComponentOf<Skarrow_UILabel_t>(self, QORV_CLASS("Skarrow.UILabel"));
    // The label starts transparent and its object inactive, so nothing shows until ShowMessage
    // sets a colour and activates the object again.
    if (Alive(self->label))
        Skarrow_UIWidget_set_alpha(reinterpret_cast<Skarrow_UIWidget_t*>(self->label), 0.0f, nullptr);
    if (Alive(self))
        SetObjectActive(self, false);
}

extern "C" void Skarrow_MessageLabel_ShowMessage(Skarrow_MessageLabel_t* self, QorvString* text, bool large,
                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MessageLabel_ShowMessage);
    // Clears what an earlier Suspend recorded; otherwise SetHidden(false) would keep the label of
    // this new message disabled.
    NullCheck(self)->wasEmpty = false;
    // Start and the end of a fold both leave the object inactive, so it has to be switched on
    // before the label is filled and the coroutine started.
    SetObjectActive(self, true);
    // The cached label is missing if Start has not run yet, and may have been destroyed since;
    // either way it is looked up again.
    if (!Alive(self->label))
        self->label = SkarrowUI::ComponentOf<Skarrow_UILabel_t>(self, QORV_CLASS("Skarrow.UILabel"));
    Skarrow_UILabel_t* label = NullCheck(self->label);
    SetLabelEnabled(label, true);
    Skarrow_UILabel_set_text(label, text, nullptr);
    // messageColor carries its own alpha, which takes the place of the zero alpha set in Start.
    Skarrow_UIWidget_set_color(reinterpret_cast<Skarrow_UIWidget_t*>(label), self->messageColor, nullptr);
    Skarrow_UILabel_set_fontSize(label, large ? 30 : 20, nullptr);
    // The coroutine is started by name, so the string must match the method that builds the fold
    // iterator. The owner is checked again because the label setters above may have destroyed it.
    if (Alive(self))
        VexelEngine_CilBehaviour_StartCoroutine_String(reinterpret_cast<VexelEngine_CilBehaviour_t*>(self),
                                                       QORV_STRING("FoldRoutine"), nullptr);
}

extern "C" void Skarrow_MessageLabel_Suspend(Skarrow_MessageLabel_t* self, const QorvMethod*)
{
    Skarrow_UILabel_t* label = NullCheck(self)->label;
    // Remembered before the label is disabled, so that SetHidden can later tell a label with a
    // message from an empty one. A dead label counts as empty.
    self->wasEmpty = !Alive(label) || qorv::codegen::StringView(LabelText(label)).empty();
    SetLabelEnabled(label, false);
}

extern "C" void Skarrow_MessageLabel_SetHidden(Skarrow_MessageLabel_t* self, bool hidden, const QorvMethod*)
{
    // Unhiding brings the label back only if it had text at the last Suspend: after suspending an
    // empty label, SetHidden(false) leaves it disabled.
    SetLabelEnabled(NullCheck(self)->label, !hidden && !self->wasEmpty);
}

// Only builds the iterator and ties it to its label; the first MoveNext does the first work.
extern "C" QorvObject* Skarrow_MessageLabel_FoldRoutine(Skarrow_MessageLabel_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MessageLabel_FoldRoutine);
    auto* routine = qorv::codegen::New<Skarrow_MessageLabelFold_t>(QORV_CLASS("Skarrow.MessageLabelFold"));
    routine->owner = NullCheck(self);
    return reinterpret_cast<QorvObject*>(routine);
}

// What the last step asked to wait for: a wait object during the two pauses, null while folding
// and after the end.
extern "C" QorvObject* Skarrow_MessageLabelFold_get_Current(Skarrow_MessageLabelFold_t* self, const QorvMethod*)
{
    return NullCheck(self)->current;
}

// Runs one step of the message's life: hold for 2 seconds, fold over about 0.2 seconds, pause for
// 0.5 seconds, then clean up. Returns true while more steps follow.
extern "C" bool Skarrow_MessageLabelFold_MoveNext(Skarrow_MessageLabelFold_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MessageLabelFold_MoveNext);
    Skarrow_MessageLabel_t* owner = NullCheck(self)->owner;
    self->current = nullptr;
    // A disposed or finished iterator stops here, as does one whose message or label was destroyed
    // during a wait. Everything below may rely on both objects at the start of the step.
    if (self->state == kEnded || !Alive(owner) || !Alive(owner->label))
        return false;
    VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(owner->label);
    // Only stores the wait in current; the case that calls it must still return true to hand it
    // out.
    auto waitFor = [&](float seconds)
    {
        auto* wait = qorv::codegen::New<VexelEngine_WaitForSeconds_t>(QORV_CLASS("VexelEngine.WaitForSeconds"));
        wait->m_Seconds = seconds;
        self->current = reinterpret_cast<QorvObject*>(wait);
    };
    switch (self->state)
    {
    case kShown:
        self->state = kFolding;
        self->t = 0.0f;
        // The scale is kept before the fold changes it: each fold step interpolates from this
        // value, and the last step restores it.
        self->scale = VexelEngine_Transform_get_localScale(transform, nullptr);
        waitFor(2.0f);
        return true;
    case kFolding:
        if (self->t < 1.0f)
        {
            // Progress grows by frame time over 0.2, so the fold takes the same time at any frame
            // rate: a frame of 0.1 seconds adds about 0.5, and two such frames finish it.
            self->t += VexelEngine_Time_get_deltaTime_Wrapper(nullptr) / 0.2f;
            // Only the height goes to zero; x and z keep their scale, so the label closes like a
            // flap.
            const Vector3f folded(self->scale.x, 0.0f, self->scale.z);
            VexelEngine_Transform_set_localScale(transform, VexelEngine_Vector3_Lerp(self->scale, folded, self->t, nullptr),
                                                 nullptr);
            return true;
        }
        // Reached on the step after t has got to 1, when the label is fully folded. The next step
        // falls into the default case.
        self->state = kGone;
        waitFor(0.5f);
        return true;
    default:
    {
        // Set before the calls below, which may run scripts, so that a nested MoveNext returns
        // false instead of cleaning up twice.
        self->state = kEnded;
        // Without this the next message would start from the folded scale and stay invisible.
        VexelEngine_Transform_set_localScale(transform, self->scale, nullptr);
        Skarrow_UILabel_set_text(owner->label, QORV_STRING(""), nullptr);
        if (!Alive(owner))
            return false;
        SetObjectActive(owner, false);
        // Comes last, once the label is empty and the object inactive, so the controller is told
        // about a message that is already cleared away. Without a controller the message just
        // ends.
        if (Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr))
            Skarrow_ScreenController_MessageDone(controller, nullptr);
        return false;
    }
    }
}

extern "C" void Skarrow_MessageLabelFold_Reset(Skarrow_MessageLabelFold_t*, const QorvMethod*)
{
    // The iterator cannot be rewound; a new one from FoldRoutine is needed to play the fold again.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_MessageLabelFold_Dispose(Skarrow_MessageLabelFold_t* self, const QorvMethod*)
{
    // Makes the next MoveNext return false. The label's scale and text stay as they are at that
    // moment.
    NullCheck(self)->state = kEnded;
}

// --- LabelEllipsis ---------------------------------------------------------------------------------

extern "C" void Skarrow_LabelEllipsis_Awake(Skarrow_LabelEllipsis_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LabelEllipsis_Awake);
    NullCheck(self)->label = SkarrowUI::ComponentOf<Skarrow_UILabel_t>(self, QORV_CLASS("Skarrow.UILabel"));
    if (!Alive(self->label))
    {
        // Stores a plain null in place of a dead reference, and the error names this component as
        // its context.
        self->label = nullptr;
        LogError("LabelEllipsis: the object has no UILabel", self);
    }
}

extern "C" void Skarrow_LabelEllipsis_Apply(Skarrow_LabelEllipsis_t* self, const QorvMethod*)
{
    // Without a label Awake logged it once; Apply then has nothing to shorten.
    Skarrow_UILabel_t* label = NullCheck(self)->label;
    if (!Alive(label))
        return;
    // Copied into a native string, so the cutting below works on its own buffer and leaves the
    // label's string alone.
    const std::u16string fitted(qorv::codegen::StringView(Skarrow_UILabel_get_processedText(label, nullptr)));
    // Equal strings mean that the label shows its full text and needs no dots. Below four units,
    // replacing the last three would leave no text in front of them.
    if (fitted == qorv::codegen::StringView(LabelText(label)) || fitted.size() < 4)
        return;
    // The dots replace the last three UTF-16 units, so the length stays the same: "Hello wor" has
    // 9 units, keeps the 6 of "Hello " and becomes "Hello ...".
    const std::u16string shortened = fitted.substr(0, fitted.size() - 3) + u"...";
    Skarrow_UILabel_set_text(label, qorv::vm::String::NewUtf16(shortened.data(), int32_t(shortened.size())), nullptr);
}

// --- LabelShadow -----------------------------------------------------------------------------------

namespace
{
// Built from the name of the label's object: "Title" gives "Title Shadow". Awake and Sync both use
// it, so they agree on the name.
QorvString* ShadowName(Skarrow_LabelShadow_t* self)
{
    QorvString* own = VexelEngine_Object_get_name_Wrapper(
        reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(self)), nullptr);
    return System_String_Concat_String_String(own, qorv::codegen::NewString(" Shadow"), nullptr);
}

// Caches the label, its transform and, if there is a live shadow label, the shadow's transform.
// Sync fetches either transform again when it has died.
void FetchParts(Skarrow_LabelShadow_t* self, QorvClass* labelClass)
{
    self->label = SkarrowUI::ComponentOf<Skarrow_UILabel_t>(self, labelClass);
    self->ownTransform = SkarrowUI::TransformOf(self);
    if (Alive(self->shadowLabel))
        self->shadowTransform = Skarrow_UIRect_get_cachedTransform(reinterpret_cast<Skarrow_UIRect_t*>(self->shadowLabel),
                                                                   nullptr);
}
} // namespace

extern "C" void Skarrow_LabelShadow_ctor(Skarrow_LabelShadow_t* self, const QorvMethod*)
{
    NullCheck(self)->textColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    // Full red and blue without green: magenta, until another colour is set.
    self->shadowColor = ColorRGBAf(1.0f, 0.0f, 1.0f, 1.0f);
}

extern "C" void Skarrow_LabelShadow_Awake(Skarrow_LabelShadow_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LabelShadow_Awake);
    FetchParts(NullCheck(self), QORV_CLASS("Skarrow.UILabel"));
    if (!Alive(self->shadowLabel) || !Alive(self->label))
        return;
    auto* shadow = reinterpret_cast<Skarrow_UIWidget_t*>(self->shadowLabel);
    // The shadow sits one depth step below the label: a label at depth 5 puts it at 4. Sync keeps
    // the same distance.
    Skarrow_UIWidget_set_depth(shadow, Skarrow_UIWidget_get_depth(reinterpret_cast<Skarrow_UIWidget_t*>(self->label),
                                                                  nullptr) - 1,
                               nullptr);
    // Changing the depth may have run hooks, so both objects are checked before their names are
    // touched.
    if (Alive(self) && Alive(self->shadowLabel))
        VexelEngine_Object_set_name_Wrapper(
            reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(self->shadowLabel)), ShadowName(self),
            nullptr);
}

extern "C" void Skarrow_LabelShadow_Init(Skarrow_LabelShadow_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LabelShadow_Init);
    NullCheck(self);
    // A label that is its own shadow would be given the text colour and the shadow colour in turn
    // on every sync, and could never lie one depth below itself. Clearing the reference makes Sync
    // return at once.
    if (Alive(self->shadowLabel) &&
        self->shadowLabel == SkarrowUI::ComponentOf<Skarrow_UILabel_t>(self, QORV_CLASS("Skarrow.UILabel")))
    {
        LogError("LabelShadow: the shadow label is the label itself", SkarrowUI::GameObjectOf(self));
        self->shadowLabel = nullptr;
    }
    // Covers an Init that comes before Awake has cached the label, or after the cached one was
    // destroyed.
    if (Alive(self->shadowLabel) && !Alive(self->label))
        FetchParts(self, QORV_CLASS("Skarrow.UILabel"));
    Skarrow_LabelShadow_Sync(self, nullptr);
}

// Brings the shadow in line with the label. Each value is compared before it is written, so a call
// with nothing changed sets nothing and triggers no change hooks, which matters because it runs on
// every LateUpdate.
extern "C" void Skarrow_LabelShadow_Sync(Skarrow_LabelShadow_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LabelShadow_Sync);
    if (!Alive(NullCheck(self)->shadowLabel) || !Alive(self->label))
        return;
    auto* label = reinterpret_cast<Skarrow_UIWidget_t*>(self->label);
    auto* shadow = reinterpret_cast<Skarrow_UIWidget_t*>(self->shadowLabel);
    // Each write may run the widgets' change hooks: the parts are checked again between them.
    auto alive = [&] { return Alive(self) && Alive(self->label) && Alive(self->shadowLabel); };
    if (!SameColor(Skarrow_UIWidget_get_color(label, nullptr), self->textColor))
        Skarrow_UIWidget_set_color(label, self->textColor, nullptr);
    // The label's own effect colour follows the shadow colour too, not just the separate shadow
    // label.
    if (alive() && !SameColor(Skarrow_UILabel_get_effectColor(self->label, nullptr), self->shadowColor))
        Skarrow_UILabel_set_effectColor(self->label, self->shadowColor, nullptr);
    if (!alive())
        return;
    QorvString* text = LabelText(self->label);
    if (qorv::codegen::StringView(LabelText(self->shadowLabel)) != qorv::codegen::StringView(text))
        Skarrow_UILabel_set_text(self->shadowLabel, text, nullptr);
    if (alive() && !SameColor(Skarrow_UIWidget_get_color(shadow, nullptr), self->shadowColor))
        Skarrow_UIWidget_set_color(shadow, self->shadowColor, nullptr);
    if (!alive())
        return;
    // Read after the earlier writes, so a depth changed by one of their hooks is already taken
    // into account.
    const int32_t depth = Skarrow_UIWidget_get_depth(label, nullptr);
    if (depth != Skarrow_UIWidget_get_depth(shadow, nullptr) + 1)
        Skarrow_UIWidget_set_depth(shadow, depth - 1, nullptr);
    if (!alive())
        return;
    auto* shadowObject = reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(self->shadowLabel));
    QorvString* name = ShadowName(self);
    if (qorv::codegen::StringView(VexelEngine_Object_get_name_Wrapper(shadowObject, nullptr)) !=
        qorv::codegen::StringView(name))
        VexelEngine_Object_set_name_Wrapper(shadowObject, name, nullptr);
    // The cached transforms may be unset or destroyed by now; they are looked up again rather than
    // trusted.
    if (!Alive(self->ownTransform))
        self->ownTransform = SkarrowUI::TransformOf(self);
    if (!Alive(self->shadowTransform))
        self->shadowTransform = SkarrowUI::TransformOf(self->shadowLabel);
    const Vector3f own = VexelEngine_Transform_get_localPosition(self->ownTransform, nullptr);
    // The offset is added to the label's local position and used as the shadow's local position,
    // with no conversion between parents: (10, 20, 0) with offset (2, -2, 0) gives (12, 18, 0).
    const Vector3f target(own.x + self->offset.x, own.y + self->offset.y, own.z + self->offset.z);
    const Vector3f now = VexelEngine_Transform_get_localPosition(self->shadowTransform, nullptr);
    if (now.x != target.x || now.y != target.y || now.z != target.z)
        VexelEngine_Transform_set_localPosition(self->shadowTransform, target, nullptr);
}

extern "C" void Skarrow_LabelShadow_LateUpdate(Skarrow_LabelShadow_t* self, const QorvMethod*)
{
    Skarrow_LabelShadow_Sync(self, nullptr);
}

extern "C" void Skarrow_LabelShadow_OnEnable(Skarrow_LabelShadow_t* self, const QorvMethod*)
{
    Skarrow_LabelShadow_Sync(self, nullptr);
}

// Deactivates the shadow's object but keeps the reference. Sync does not test for activity, so it
// goes on updating a hidden shadow, which is current when ShowShadow brings it back.
extern "C" void Skarrow_LabelShadow_HideShadow(Skarrow_LabelShadow_t* self, const QorvMethod*)
{
    if (Alive(NullCheck(self)->shadowLabel))
        SetObjectActive(self->shadowLabel, false);
}

extern "C" void Skarrow_LabelShadow_ShowShadow(Skarrow_LabelShadow_t* self, const QorvMethod*)
{
    if (Alive(NullCheck(self)->shadowLabel))
        SetObjectActive(self->shadowLabel, true);
}
