// Skarrow.UIButtonMessage, UIButtonKeys, UITriggeredAction and UITriggeredFlagAction
// (UIButtonMessage.decl). A send with children walks the transforms found before the first
// message, each checked again before its own message, since any receiver may destroy the others.
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/UIButtonKeys.h"
#include "Skarrow/UIButtonMessage.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIKeyNavigation.h"
#include "Skarrow/UITriggeredAction.h"
#include "Skarrow/UITriggeredFlagAction.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Debug.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/SendMessageOptions.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/UIButtonMessage.usages.h"

namespace SkarrowUIButtonMessageBodies
{
using Message = Skarrow_UIButtonMessage_t;

// Reads the engine's enabled flag with an unchecked cast, which holds because the message
// component derives from Behaviour. Each input handler of UIButtonMessage asks this first, so a
// disabled button sends nothing.
bool Enabled(Message* self)
{
    return VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(self),
                                                     nullptr);
}

// DontRequireReceiver matters most for sends with children, where many of the objects visited will
// have no method of that name. The argument is the button's own object, not the receiver, and may
// be null when that object died during the send.
void SendTo(VexelEngine_GameObject_t* receiver, QorvString* name, VexelEngine_GameObject_t* argument)
{
    VexelEngine_GameObject_SendMessage_String_Object_VexelEngine_SendMessageOptions_Wrapper(
        receiver, name, reinterpret_cast<QorvObject*>(argument),
        VexelEngine_SendMessageOptions_DontRequireReceiver, nullptr);
}

// One pair of the upgrade: an empty navigation target takes the older reference's object.
void Carry(VexelEngine_GameObject_t*& target, Skarrow_UIButtonKeys_t*& older)
{
    // Nothing is carried while the newer target is alive, so a target that is already set wins and
    // the older reference stays as it was.
    if (SkarrowUI::Alive(target) || !SkarrowUI::Alive(older))
        return;
    // Both parameters are references to the fields, so the move changes the component itself.
    // Clearing the older one makes a second upgrade a no-op: with target null and older set, the
    // first call fills target and empties older, and the next returns at the test above.
    target = SkarrowUI::GameObjectOf(older);
    older = nullptr;
}
} // namespace SkarrowUIButtonMessageBodies

// --- UIButtonMessage -----------------------------------------------------------------------------

extern "C" void Skarrow_UIButtonMessage_ctor(Skarrow_UIButtonMessage_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->trigger = Skarrow_UIButtonMessage_Trigger_OnClick;
}

// Until this runs, OnEnable does nothing, so enabling the component before its start cannot raise
// a hover message.
extern "C" void Skarrow_UIButtonMessage_Start(Skarrow_UIButtonMessage_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mStarted = true;
}

// Replays the hover state that may have changed while the component was off. Both answers go
// through OnHover, so a button whose trigger is OnMouseOut sends its message at once when it is
// enabled without being highlighted.
extern "C" void Skarrow_UIButtonMessage_OnEnable(Skarrow_UIButtonMessage_t* self, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mStarted)
        Skarrow_UIButtonMessage_OnHover(
            self, Skarrow_UICamera_IsHighlighted(SkarrowUI::GameObjectOf(self), nullptr), nullptr);
}

// Entering matches only OnMouseOver and leaving only OnMouseOut, so one hover change gives at most
// one send. OnEnable and OnSelect also come through here.
extern "C" void Skarrow_UIButtonMessage_OnHover(Skarrow_UIButtonMessage_t* self, bool isOver,
                                                const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (SkarrowUIButtonMessageBodies::Enabled(self) &&
        ((isOver && self->trigger == Skarrow_UIButtonMessage_Trigger_OnMouseOver) ||
         (!isOver && self->trigger == Skarrow_UIButtonMessage_Trigger_OnMouseOut)))
        Skarrow_UIButtonMessage_Send(self, nullptr);
}

// One handler serves two triggers: isPressed true fires OnPress and false fires OnRelease. With
// the trigger on OnRelease, a press and release pair therefore sends once, at the release.
extern "C" void Skarrow_UIButtonMessage_OnPress(Skarrow_UIButtonMessage_t* self, bool isPressed,
                                                const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (SkarrowUIButtonMessageBodies::Enabled(self) &&
        ((isPressed && self->trigger == Skarrow_UIButtonMessage_Trigger_OnPress) ||
         (!isPressed && self->trigger == Skarrow_UIButtonMessage_Trigger_OnRelease)))
        Skarrow_UIButtonMessage_Send(self, nullptr);
}

// Treats selection as hover. Gaining selection counts only under the controller scheme, while
// losing it is passed on under every scheme, so a hover begun by the controller still ends after
// the player switches to another input.
extern "C" void Skarrow_UIButtonMessage_OnSelect(Skarrow_UIButtonMessage_t* self, bool isSelected,
                                                 const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (SkarrowUIButtonMessageBodies::Enabled(self) &&
        (!isSelected ||
         Skarrow_UICamera_get_currentScheme(nullptr) == Skarrow_UICamera_ControlScheme_Controller))
        Skarrow_UIButtonMessage_OnHover(self, isSelected, nullptr);
}

extern "C" void Skarrow_UIButtonMessage_OnClick(Skarrow_UIButtonMessage_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (SkarrowUIButtonMessageBodies::Enabled(self) &&
        self->trigger == Skarrow_UIButtonMessage_Trigger_OnClick)
        Skarrow_UIButtonMessage_Send(self, nullptr);
}

extern "C" void Skarrow_UIButtonMessage_OnDoubleClick(Skarrow_UIButtonMessage_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (SkarrowUIButtonMessageBodies::Enabled(self) &&
        self->trigger == Skarrow_UIButtonMessage_Trigger_OnDoubleClick)
        Skarrow_UIButtonMessage_Send(self, nullptr);
}

// Sends functionName to the target, or to every transform found under it, with this button's
// object as argument. An empty name ends the call before any state changes, so target is not
// filled in and mSending stays false.
extern "C" void Skarrow_UIButtonMessage_Send(Skarrow_UIButtonMessage_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIButtonMessage_Send);
    qorv::codegen::NullCheck(self);
    QorvString* name = self->functionName;
    if (qorv::codegen::StringView(name).empty())
        return;
    // Receivers run inside this call and may trigger the same button again, which could recurse
    // without end. The repeat is logged and dropped, and it returns before the scope below exists,
    // so it cannot clear the flag that the outer send still holds.
    if (self->mSending)
    {
        std::u16string message(u"UIButtonMessage: a send of \"");
        message += qorv::codegen::StringView(name);
        message += u"\" triggered this button again; the repeated send is dropped";
        VexelEngine_Debug_LogWarning_Object_VexelEngine_Object(
            reinterpret_cast<QorvObject*>(qorv::vm::String::NewUtf16(message.data(), int32_t(message.size()))),
            reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
        return;
    }
    // Clears mSending on every way out: the single send's early return, the end of the loop, or an
    // exception passing through. Without it, one raise in a receiver would leave the button silent
    // from then on.
    struct SendingScope
    {
        Skarrow_UIButtonMessage_t* button;
        ~SendingScope() { button->mSending = false; }
    } sending{self};
    self->mSending = true;
    VexelEngine_GameObject_t* own = SkarrowUI::GameObjectOf(self);
    // The fallback is written back to the field, so a button without a live target keeps its own
    // object as target for later sends too.
    if (!SkarrowUI::Alive(self->target))
        self->target = own;
    VexelEngine_GameObject_t* target = self->target;
    if (!self->includeChildren)
    {
        SkarrowUIButtonMessageBodies::SendTo(target, name, own);
        return;
    }
    // The array is fetched once, before any message goes out, so objects that receivers add during
    // the send are not visited.
    QorvArray* transforms = VexelEngine_GameObject_GetComponentsInChildren_System_Type(
        target, SkarrowUI::TypeOf(QORV_CLASS("VexelEngine.Transform")), nullptr);
    for (int32_t i = 0; transforms != nullptr && i < qorv::codegen::ArrayLength(transforms); ++i)
    {
        auto* transform = qorv::codegen::ArrayElement<VexelEngine_Transform_t*>(transforms, i);
        // A receiver may also destroy the button's own object, so own is tested for each message
        // and replaced by null once it is dead, while the remaining transforms still get theirs.
        if (SkarrowUI::Alive(transform))
            SkarrowUIButtonMessageBodies::SendTo(SkarrowUI::GameObjectOf(transform), name,
                                                 SkarrowUI::Alive(own) ? own : nullptr);
    }
}

// --- UIButtonKeys --------------------------------------------------------------------------------

extern "C" void Skarrow_UIButtonKeys_OnEnable(Skarrow_UIButtonKeys_t* self, const QorvMethod*)
{
    // The upgrade comes first so that the navigation's OnEnable already finds the carried targets
    // in place.
    Skarrow_UIButtonKeys_Upgrade(self, nullptr);
    Skarrow_UIKeyNavigation_OnEnable(reinterpret_cast<Skarrow_UIKeyNavigation_t*>(self), nullptr);
}

// Moves the five older UIButtonKeys references into the matching navigation fields. Each pair is
// independent, and repeated calls are harmless because a carried reference is null afterwards.
extern "C" void Skarrow_UIButtonKeys_Upgrade(Skarrow_UIButtonKeys_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    SkarrowUIButtonMessageBodies::Carry(self->onClick, self->selectOnClick);
    SkarrowUIButtonMessageBodies::Carry(self->onLeft, self->selectOnLeft);
    SkarrowUIButtonMessageBodies::Carry(self->onRight, self->selectOnRight);
    SkarrowUIButtonMessageBodies::Carry(self->onUp, self->selectOnUp);
    SkarrowUIButtonMessageBodies::Carry(self->onDown, self->selectOnDown);
}

// --- UITriggeredAction ---------------------------------------------------------------------------

extern "C" void Skarrow_UITriggeredAction_Execute(Skarrow_UITriggeredAction_t*, const QorvMethod*) {}

// Fires Execute through its virtual slot, so a subclass supplies the action and the empty body
// here is only the default. Unlike UIButtonMessage, these handlers do not test the enabled flag.
extern "C" void Skarrow_UITriggeredAction_OnHover(Skarrow_UITriggeredAction_t* self, bool isOver,
                                                  const QorvMethod*)
{
    const int32_t trigger = qorv::codegen::NullCheck(self)->trigger;
    if ((isOver && trigger == Skarrow_UITriggeredAction_Trigger_OnHoverTrue) ||
        (!isOver && trigger == Skarrow_UITriggeredAction_Trigger_OnHoverFalse))
        qorv::codegen::CallVirtual<void>(self, Skarrow_UITriggeredAction_Execute_Slot);
}

// The trigger holds one value, so a press and release pair runs Execute at most once, on the edge
// the trigger names.
extern "C" void Skarrow_UITriggeredAction_OnPress(Skarrow_UITriggeredAction_t* self, bool isPressed,
                                                  const QorvMethod*)
{
    const int32_t trigger = qorv::codegen::NullCheck(self)->trigger;
    if ((isPressed && trigger == Skarrow_UITriggeredAction_Trigger_OnPressTrue) ||
        (!isPressed && trigger == Skarrow_UITriggeredAction_Trigger_OnPressFalse))
        qorv::codegen::CallVirtual<void>(self, Skarrow_UITriggeredAction_Execute_Slot);
}

extern "C" void Skarrow_UITriggeredAction_OnClick(Skarrow_UITriggeredAction_t* self, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->trigger == Skarrow_UITriggeredAction_Trigger_OnClick)
        qorv::codegen::CallVirtual<void>(self, Skarrow_UITriggeredAction_Execute_Slot);
}

// --- UITriggeredFlagAction -----------------------------------------------------------------------

extern "C" void Skarrow_UITriggeredFlagAction_Execute(Skarrow_UITriggeredFlagAction_t*, const QorvMethod*) {}

// Empty default for the variant that receives a flag; OnActivate reaches the override through the
// slot.
extern "C" void Skarrow_UITriggeredFlagAction_ExecuteFlag(Skarrow_UITriggeredFlagAction_t*, bool,
                                                          const QorvMethod*)
{
}

// Here the trigger is compared with plain numbers: 1 runs Execute on press and 2 on release, while
// 0 belongs to OnClick and 3 to OnActivate. Changing one of these numbers changes which event
// existing trigger values answer to.
extern "C" void Skarrow_UITriggeredFlagAction_OnPress(Skarrow_UITriggeredFlagAction_t* self, bool isPressed,
                                                      const QorvMethod*)
{
    const int32_t trigger = qorv::codegen::NullCheck(self)->trigger;
    if ((isPressed && trigger == 1) || (!isPressed && trigger == 2))
        qorv::codegen::CallVirtual<void>(self, Skarrow_UITriggeredFlagAction_Execute_Slot);
}

// Trigger 3 fires for both values of flag and passes it on, so the action itself must tell on from
// off. It calls ExecuteFlag, not Execute, and a subclass that overrides only Execute does nothing
// here.
extern "C" void Skarrow_UITriggeredFlagAction_OnActivate(Skarrow_UITriggeredFlagAction_t* self, bool flag,
                                                         const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->trigger == 3)
        qorv::codegen::CallVirtual<void, bool>(self, Skarrow_UITriggeredFlagAction_ExecuteFlag_Slot, flag);
}

extern "C" void Skarrow_UITriggeredFlagAction_OnClick(Skarrow_UITriggeredFlagAction_t* self,
                                                      const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->trigger == 0)
        qorv::codegen::CallVirtual<void>(self, Skarrow_UITriggeredFlagAction_Execute_Slot);
}
