// Skarrow.EventSectionToggle, ExpandableGroup and ExpandableItem (MenuSections.decl).
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/EventLock.h"
#include "Skarrow/EventSectionToggle.h"
#include "Skarrow/ExpandableGroup.h"
#include "Skarrow/ExpandableItem.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/ITimedEvent.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/UIButton.h"
#include "Skarrow/UIPanel.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/BoxCollider.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "Skarrow/MenuSections.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace SkarrowMenuSections
{
// The decl's LockingEventKind and the item states.
constexpr int32_t kLockingEventKind = 4;
// Items move through these in a cycle: OnClick turns 0 or 3 into 1, and 1 or 2 into 3;
// OnAnimationFinished then turns 1 into 2, and 3 into 0.
constexpr int32_t kClosed = 0;
constexpr int32_t kOpening = 1;
constexpr int32_t kOpen = 2;
constexpr int32_t kClosing = 3;

void Enable(VexelEngine_Behaviour_t* behaviour, bool on)
{
    if (Alive(behaviour))
        VexelEngine_Behaviour_set_enabled_Wrapper(behaviour, on, nullptr);
}

void Activate(VexelEngine_GameObject_t* object, bool on)
{
    if (Alive(object))
        VexelEngine_GameObject_SetActive_Wrapper(object, on, nullptr);
}

QorvString* NewText(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}
} // namespace SkarrowMenuSections

namespace MS = SkarrowMenuSections;

// --- EventSectionToggle ----------------------------------------------------------------------------

extern "C" void Skarrow_EventSectionToggle_ctor(Skarrow_EventSectionToggle_t*, const QorvMethod*) {}

// Without an event manager the answer is false rather than a failure. It says only that an event
// of kind 4 is active; callers compare their own eventKind as well.
extern "C" bool Skarrow_EventSectionToggle_IsLockingEventRunning(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventSectionToggle_IsLockingEventRunning);
    Skarrow_TimedEventManager_t* events = Skarrow_TimedEventManager_get_Instance(nullptr);
    return events != nullptr &&
           Skarrow_TimedEventManager_GetActiveEvent_Skarrow_TimedEventKind(events, MS::kLockingEventKind, nullptr) !=
               nullptr;
}

extern "C" void Skarrow_EventSectionToggle_Start(Skarrow_EventSectionToggle_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventSectionToggle_Start);
    NullCheck(self);
    self->buttonObject = Alive(self->buttonBehaviour) ? SkarrowUI::GameObjectOf(self->buttonBehaviour) : nullptr;
    self->isOpen = false;
    if (Alive(self->childRoot))
    {
        self->childButtons = reinterpret_cast<QorvArray*>(VexelEngine_GameObject_GetComponentsInChildren_System_Type_Boolean(
            self->childRoot, SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UIButton")), true, nullptr));
        self->expandable = reinterpret_cast<Skarrow_ExpandableItem_t*>(VexelEngine_GameObject_GetComponentInChildren_System_Type(
            self->childRoot, SkarrowUI::TypeOf(QORV_CLASS("Skarrow.ExpandableItem")), nullptr));
    }
    if (Skarrow_EventSectionToggle_IsLockingEventRunning(nullptr) &&
        self->eventKind == MS::kLockingEventKind)
        Skarrow_EventSectionToggle_SetLocked(self, true, nullptr);
    else
        Skarrow_EventSectionToggle_SetInteractive(self, false, nullptr);
    // Set last, because Refresh returns at once until it is true and so cannot work on
    // half-collected references. The calls above can run script code that destroys this component,
    // hence the test.
    if (Alive(self))
        self->started = true;
}

extern "C" void Skarrow_EventSectionToggle_OnEnable(Skarrow_EventSectionToggle_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventSectionToggle_OnEnable);
    if (NullCheck(self)->started)
        Skarrow_EventSectionToggle_Refresh(self, nullptr);
}

// Applies `on` to the section's objects but stores nothing: changing isOpen and locked is left to
// the callers.
extern "C" void Skarrow_EventSectionToggle_SetInteractive(Skarrow_EventSectionToggle_t* self, bool on,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventSectionToggle_SetInteractive);
    NullCheck(self);
    MS::Enable(self->buttonBehaviour, on);
    MS::Activate(self->buttonObject, on);
    // extraBehaviourA decides for the whole block: if it is missing, the box collider and
    // extraBehaviourB are left untouched too.
    if (Alive(self->extraBehaviourA))
    {
        if (Alive(self->boxCollider))
        {
            // The centre is read first so that x and y survive; only z is fixed, at -15, whichever
            // value `on` has.
            Vector3f center = VexelEngine_BoxCollider_get_center(self->boxCollider, nullptr);
            center.z = -15.0f;
            VexelEngine_BoxCollider_set_center(self->boxCollider, center, nullptr);
            VexelEngine_Collider_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Collider_t*>(self->boxCollider), on,
                                                     nullptr);
        }
        MS::Enable(self->extraBehaviourA, on);
        MS::Enable(self->extraBehaviourB, on);
    }
    if (Alive(self->activateRoot))
        Skarrow_PLIXTools_SetActive_VexelEngine_GameObject_Boolean(self->activateRoot, on, nullptr);
    if (!Alive(self))
        return;
    MS::Activate(self->inactiveOnlyObject, on);
    // This one takes the opposite value, so it is enabled when the section is not interactive.
    MS::Enable(self->inactiveOnlyBehaviour, !on);
}

// Each call clicks the expandable item once, and a click flips it, so two calls with the same
// value would open it and close it again. Refresh therefore checks `locked` before it calls.
extern "C" void Skarrow_EventSectionToggle_SetLocked(Skarrow_EventSectionToggle_t* self, bool on,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventSectionToggle_SetLocked);
    NullCheck(self)->locked = on;
    // Looked up on every call, so a section moved under another parent finds that parent's lock.
    // With no EventLock there, parentLock becomes null.
    VexelEngine_Transform_t* parent = VexelEngine_Transform_get_parent(SkarrowUI::TransformOf(self), nullptr);
    self->parentLock = Alive(parent) ? SkarrowUI::ComponentOf<Skarrow_EventLock_t>(parent, QORV_CLASS("Skarrow.EventLock"))
                                     : nullptr;
    if (Alive(self->parentLock))
    {
        Skarrow_EventLock_Refresh(self->parentLock, nullptr);
        if (!Alive(self))
            return;
    }
    QorvArray* buttons = self->childButtons;
    for (int32_t i = 0; buttons != nullptr && i < qorv::codegen::ArrayLength(buttons); ++i)
        if (auto* button = qorv::codegen::ArrayElement<Skarrow_UIButton_t*>(buttons, i); Alive(button))
            Skarrow_UIButton_set_isEnabled(button, on, nullptr);
    // If the item's expander is this section, the click flips isOpen as well. Starting closed,
    // SetLocked(true) leaves the item opening and isOpen true; a later SetLocked(false) turns the
    // item to closing, clears isOpen and switches the objects off.
    if (Alive(self) && Alive(self->expandable))
        Skarrow_ExpandableItem_OnClick(self->expandable, nullptr);
}

// When the lock does not apply, a locked section is unlocked and any other one gets its objects
// set from isOpen. While it applies, only a section that is neither open nor locked is locked, so
// repeated calls do not click the item again.
extern "C" void Skarrow_EventSectionToggle_Refresh(Skarrow_EventSectionToggle_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventSectionToggle_Refresh);
    if (!NullCheck(self)->started)
        return;
    const bool lockedByEvent = Skarrow_EventSectionToggle_IsLockingEventRunning(nullptr) &&
                               self->eventKind == MS::kLockingEventKind;
    if (!lockedByEvent)
    {
        if (self->locked)
            Skarrow_EventSectionToggle_SetLocked(self, false, nullptr);
        else
            Skarrow_EventSectionToggle_SetInteractive(self, self->isOpen, nullptr);
    }
    else if (!self->isOpen && !self->locked)
        Skarrow_EventSectionToggle_SetLocked(self, true, nullptr);
}

// Second half of opening: ExpandableItem calls this when its animation ends, and the objects go on
// only if isOpen still holds. A section closed in the meantime stays off.
extern "C" void Skarrow_EventSectionToggle_OpenIfOpen(Skarrow_EventSectionToggle_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventSectionToggle_OpenIfOpen);
    if (NullCheck(self)->isOpen)
        Skarrow_EventSectionToggle_SetInteractive(self, true, nullptr);
}

// Closing switches the objects off at once, but opening only sets the flag; the objects go on
// later, through OpenIfOpen or Refresh.
extern "C" void Skarrow_EventSectionToggle_Toggle(Skarrow_EventSectionToggle_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventSectionToggle_Toggle);
    if (NullCheck(self)->isOpen)
    {
        self->isOpen = false;
        Skarrow_EventSectionToggle_SetInteractive(self, false, nullptr);
    }
    else
        self->isOpen = true;
}

// --- ExpandableItem ---------------------------------------------------------------

extern "C" void Skarrow_ExpandableItem_ctor(Skarrow_ExpandableItem_t*, const QorvMethod*) {}

// A click during an animation turns it round: opening becomes closing, and closing becomes
// opening. Both directions flip the expander, refresh the panel and drop the box collider; only
// opening touches the siblings.
extern "C" void Skarrow_ExpandableItem_OnClick(Skarrow_ExpandableItem_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ExpandableItem_OnClick);
    NullCheck(self);
    if (self->state == MS::kClosed || self->state == MS::kClosing)
    {
        self->state = MS::kOpening;
        // A group found among the parents is kept, and searched for again only when it is missing
        // or gone. An item without a group opens without closing others.
        if (!Alive(self->group))
            self->group = SkarrowUI::InParents<Skarrow_ExpandableGroup_t>(SkarrowUI::TransformOf(self),
                                                                          QORV_CLASS("Skarrow.ExpandableGroup"));
        if (Alive(self->group))
        {
            // A copy: a closing sibling may change the group's list.
            QorvArray* items = self->group->items;
            const int32_t count = items != nullptr ? qorv::codegen::ArrayLength(items) : 0;
            // Only siblings in state 2 are collected; one that is still opening is left to finish.
            std::vector<Skarrow_ExpandableItem_t*> open;
            for (int32_t i = 0; i < count; ++i)
                if (auto* item = qorv::codegen::ArrayElement<Skarrow_ExpandableItem_t*>(items, i);
                    Alive(item) && item != self && item->state == MS::kOpen)
                    open.push_back(item);
            // Tested again because an earlier message may have destroyed the sibling or started
            // its closing. A Toggle sent to a closing item would open it again.
            for (Skarrow_ExpandableItem_t* item : open)
                if (Alive(item) && item->state == MS::kOpen)
                    VexelEngine_Component_SendMessage_String(reinterpret_cast<VexelEngine_Component_t*>(item),
                                                            qorv::codegen::NewString("Toggle"), nullptr);
            if (!Alive(self))
                return;
        }
    }
    else
        self->state = MS::kClosing;
    if (Skarrow_EventSectionToggle_t* expander = self->expander; Alive(expander))
    {
        if (expander->isOpen)
        {
            expander->isOpen = false;
            Skarrow_EventSectionToggle_SetInteractive(expander, false, nullptr);
            if (!Alive(self))
                return;
        }
        else
            expander->isOpen = true;
    }
    if (Alive(self->panel))
        Skarrow_UIPanel_Refresh(self->panel, nullptr);
    if (!Alive(self))
        return;
    // OnAnimationFinished adds a widget collider once the movement ends, so the old box is removed
    // here. Disabling it first turns it off without relying on when Destroy takes effect.
    if (auto* box = SkarrowUI::ComponentOf<VexelEngine_Collider_t>(self, QORV_CLASS("VexelEngine.BoxCollider")); Alive(box))
    {
        VexelEngine_Collider_set_enabled_Wrapper(box, false, nullptr);
        VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(box), nullptr);
    }
}

// Entry point for the "Toggle" message that OnClick sends to open siblings by name, so renaming it
// means changing that string too.
extern "C" void Skarrow_ExpandableItem_Toggle(Skarrow_ExpandableItem_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ExpandableItem_Toggle);
    Skarrow_ExpandableItem_OnClick(self, nullptr);
}

extern "C" void Skarrow_ExpandableItem_OnAnimationFinished(Skarrow_ExpandableItem_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ExpandableItem_OnAnimationFinished);
    const int32_t state = NullCheck(self)->state;
    // Only a moving item can finish. In state 2, for example, the call logs "the animation ended
    // in state 2" and changes nothing.
    if (state != MS::kOpening && state != MS::kClosing)
    {
        GAME_LOG_ERROR(MS::NewText(std::string("ExpandableItem: the animation ended in state ") + std::to_string(state)),
                       self);
        return;
    }
    Skarrow_PLIXTools_AddWidgetCollider_VexelEngine_GameObject(SkarrowUI::GameObjectOf(self), nullptr);
    if (!Alive(self))
        return;
    // Works from the state read on entry, so a state change made while the collider was being
    // added is overwritten.
    self->state = state == MS::kClosing ? MS::kClosed : MS::kOpen;
    if (Skarrow_EventSectionToggle_t* expander = self->expander; Alive(expander) && expander->isOpen)
        Skarrow_EventSectionToggle_OpenIfOpen(expander, nullptr);
}

extern "C" void Skarrow_ExpandableItem_UpdateCollider(Skarrow_ExpandableItem_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ExpandableItem_UpdateCollider);
    Skarrow_PLIXTools_AddWidgetCollider_VexelEngine_GameObject(SkarrowUI::GameObjectOf(NullCheck(self)), nullptr);
}

extern "C" void Skarrow_ExpandableItem_Update(Skarrow_ExpandableItem_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ExpandableItem_Update);
    // The flag asks for one collider update; it is cleared after the work, so the other frames
    // cost only this test.
    if (!NullCheck(self)->deferCollider)
        return;
    Skarrow_ExpandableItem_UpdateCollider(self, nullptr);
    if (Alive(self))
        self->deferCollider = false;
}
