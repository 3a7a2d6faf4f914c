// Skarrow.UIDragDropItem, UIDragDropContainer and UIDragDropRoot (UIDragDrop.decl). The item's
// virtual steps, the messages it sends and the parent changes it makes run script code: after
// each, the item (and a clone) is checked again before it is touched.
#include <cmath>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/SpringPosition.h"
#include "Skarrow/TimeUtil.h"
#include "Skarrow/TweenPosition.h"
#include "Skarrow/UIButton.h"
#include "Skarrow/UIButtonColor.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIDragDropContainer.h"
#include "Skarrow/UIDragDropItem.h"
#include "Skarrow/UIDragDropRoot.h"
#include "Skarrow/UIDragScrollView.h"
#include "Skarrow/UIGrid.h"
#include "Skarrow/UIRoot.h"
#include "Skarrow/UITable.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Collider2D.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/UIDragDrop.usages.h"

namespace UIDragDropBodies
{
using SkarrowUI::Alive;
using Item = Skarrow_UIDragDropItem_t;
using ItemList = System_Collections_Generic_List_1_Skarrow_UIDragDropItem_t;
using ItemOps = qorv::corlib::ListOps<ItemList, Item*>;

// Linear search by pointer identity. A null list or an absent item gives -1, and both callers rely
// on that: one to avoid adding an item twice, the other to skip a removal.
int32_t IndexIn(ItemList* list, Item* item)
{
    // The null test stands ahead of the count in the condition, so a null list is not read.
    for (int32_t i = 0; list != nullptr && i < ItemOps::Count(list); ++i)
        if (ItemOps::Get(list, i) == item)
            return i;
    return -1;
}

// Removes the first match and keeps the order of the rest. With [A, B, C] and B the index is 1: C
// is copied into slot 1, the size drops to 2 and slot 2 is cleared. A null list or an absent item
// leaves everything as it was.
void RemoveDragged(ItemList* list, Item* item)
{
    const int32_t index = IndexIn(list, item);
    if (index < 0)
        return;
    // The loop reads slot i + 1, so it stops one short of the end; for the last item it does not
    // run at all.
    for (int32_t i = index; i + 1 < list->_size; ++i)
        qorv::codegen::ArrayElement<Item*>(list->_items, i) = qorv::codegen::ArrayElement<Item*>(list->_items, i + 1);
    // The vacated slot is cleared because the backing array would otherwise keep the removed item
    // reachable for the garbage collector.
    qorv::codegen::ArrayElement<Item*>(list->_items, --list->_size) = nullptr;
    // The list is edited behind its own methods, so the version has to be raised by hand:
    // enumerators compare it to notice that the list changed under them.
    ++list->_version;
}

bool Active(void* behaviour)
{
    return Skarrow_PLIXTools_GetActive_VexelEngine_Behaviour(static_cast<VexelEngine_Behaviour_t*>(behaviour), nullptr);
}

// A missing or destroyed component is skipped, which lets callers pass the result of a component
// lookup straight in.
void SetEnabled(void* behaviour, bool enabled)
{
    if (Alive(static_cast<VexelEngine_Behaviour_t*>(behaviour)))
        VexelEngine_Behaviour_set_enabled_Wrapper(static_cast<VexelEngine_Behaviour_t*>(behaviour), enabled, nullptr);
}

// The item's own touch is the event system's current one.
bool OwnTouch(Item* self, Skarrow_UICamera_StaticFields* events)
{
    // The null test matters: without it, an item with no touch would match while the event system
    // has no current touch either.
    return self->mTouch != nullptr && self->mTouch == events->currentTouch;
}

// The right and middle mouse buttons never drag.
bool OtherButton(Skarrow_UICamera_StaticFields* events)
{
    const int32_t id = events->currentTouchID;
    return id == -2 || id == -3;
}

// The button, else the 3D collider, else the 2D collider takes clicks or not. A button is switched
// through its enabled state, which also switches its collider: a dragged item must let the rays
// through to the surface under it, or it could never be dropped into a container.
void SetClickable(Item* self, bool clickable)
{
    // Just the first live one of the three is switched. The button is found in Start and the
    // colliders in Awake, so before Start has run an item with a button would be switched through
    // its collider instead.
    if (Alive(self->mButton))
        Skarrow_UIButton_set_isEnabled(self->mButton, clickable, nullptr);
    else if (Alive(self->mCollider))
        VexelEngine_Collider_set_enabled_Wrapper(self->mCollider, clickable, nullptr);
    else if (Alive(self->mCollider2D))
        SetEnabled(self->mCollider2D, clickable);
}

void SetParent(Item* self, VexelEngine_Transform_t* parent)
{
    VexelEngine_Transform_set_parent(self->mTrans, parent, nullptr);
}

// The depth is relative to the parent, so this belongs after the parent change; x and y stay as
// they are.
void ZeroLocalZ(Item* self)
{
    const Vector3f p = VexelEngine_Transform_get_localPosition(self->mTrans, nullptr);
    VexelEngine_Transform_set_localPosition(self->mTrans, Vector3f(p.x, p.y, 0.0f), nullptr);
}

// The layouts above the remembered parent are looked up again.
void FindLayouts(Item* self, QorvClass* gridClass, QorvClass* tableClass)
{
    // The search starts at mParent and not at the item's present parent, so mParent must be set
    // first. During a drag the two can differ, as the item then sits under the drag root.
    self->mGrid = SkarrowUI::InParents<Skarrow_UIGrid_t>(self->mParent, gridClass);
    self->mTable = SkarrowUI::InParents<Skarrow_UITable_t>(self->mParent, tableClass);
}

// Tells the item's rects of their new parent and the layouts to lay out again on their next update.
void AfterParentChange(Item* self)
{
    Skarrow_PLIXTools_NotifyParentChanged(SkarrowUI::GameObjectOf(self), nullptr);
    if (!Alive(self))
        return;
    // Which layouts these are depends on the last FindLayouts call. At the start of a drag they
    // belong to the parent the item leaves, and after a drop to the parent it has joined.
    if (Alive(self->mTable))
        Skarrow_UITable_set_repositionNow(self->mTable, true, nullptr);
    if (Alive(self->mGrid))
        Skarrow_UIGrid_set_repositionNow(self->mGrid, true, nullptr);
}

// Creates the one list of dragged items that all items share. OnDragDropStart adds to it;
// OnDragDropEnd takes items out, or OnDragDropRelease does for a copy.
extern "C" void Skarrow_UIDragDropItem_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDragDropItem_cctor);
    Skarrow_UIDragDropItem_Statics(QORV_CLASS("Skarrow.UIDragDropItem"))->draggedItems =
        ItemOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.UIDragDropItem>"));
}

// By default a drag may start in any direction. The delay of 1 counts only when restriction is set
// to PressAndHold.
extern "C" void Skarrow_UIDragDropItem_ctor(Item* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    self->restriction = Skarrow_UIDragDropItem_Restriction_None;
    self->pressAndHoldDelay = 1.0f;
    self->interactable = true;
}

// Caches the transform that the parent and position helpers work on, so this must have run before
// any drag step.
extern "C" void Skarrow_UIDragDropItem_Awake(Item* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDragDropItem_Awake);
    qorv::codegen::NullCheck(self)->mTrans = SkarrowUI::TransformOf(self);
    self->mCollider = SkarrowUI::ComponentOf<VexelEngine_Collider_t>(self, QORV_CLASS("VexelEngine.Collider"));
    self->mCollider2D = SkarrowUI::ComponentOf<VexelEngine_Collider2D_t>(self, QORV_CLASS("VexelEngine.Collider2D"));
}

extern "C" void Skarrow_UIDragDropItem_OnEnable(Item* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

// StartDragging also calls this directly on a fresh copy, whose button and scroll view are needed
// at once. Running it again only repeats the lookups.
extern "C" void Skarrow_UIDragDropItem_Start(Item* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDragDropItem_Start);
    qorv::codegen::NullCheck(self)->mButton = SkarrowUI::ComponentOf<Skarrow_UIButton_t>(self, QORV_CLASS("Skarrow.UIButton"));
    self->mDragScrollView =
        SkarrowUI::ComponentOf<Skarrow_UIDragScrollView_t>(self, QORV_CLASS("Skarrow.UIDragScrollView"));
}

// Ties the item to one touch from press to release. The drag messages later compare that touch
// with the current one, so other fingers cannot move or drop the item.
extern "C" void Skarrow_UIDragDropItem_OnPress(Item* self, bool isPressed, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDragDropItem_OnPress);
    auto* events = Skarrow_UICamera_Statics(QORV_CLASS("Skarrow.UICamera"));
    if (!qorv::codegen::NullCheck(self)->interactable || OtherButton(events))
        return;
    if (isPressed)
    {
        // A second press while one is held is ignored; it would otherwise replace mTouch and
        // restart the hold delay.
        if (self->mPressed)
            return;
        self->mTouch = events->currentTouch;
        // Despite its name the field holds the earliest time a held press may turn into a drag. A
        // press at 10.0 with a delay of 1.0 stores 11.0, and Update starts the drag once the
        // unscaled time is past that.
        self->mDragStartTime = Skarrow_TimeUtil_get_UnscaledTime(nullptr) + self->pressAndHoldDelay;
        self->mPressed = true;
    }
    else if (self->mPressed && OwnTouch(self, events))
    {
        // The release leaves mDragging alone. With mTouch cleared, OwnTouch fails from here on, so
        // OnDragEnd has to reach the item before this message to end a drag.
        self->mPressed = false;
        self->mTouch = nullptr;
    }
}

// Starts a drag by movement, if the direction of the movement so far suits the restriction. A
// refused start changes no state.
extern "C" void Skarrow_UIDragDropItem_OnDragStart(Item* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDragDropItem_OnDragStart);
    auto* events = Skarrow_UICamera_Statics(QORV_CLASS("Skarrow.UICamera"));
    if (!qorv::codegen::NullCheck(self)->interactable || !Active(self) || !OwnTouch(self, events))
        return;
    const Vector2f moved = self->mTouch->totalDelta;
    switch (self->restriction)
    {
    case Skarrow_UIDragDropItem_Restriction_Horizontal:
        // The sideways movement must be at least as large as the vertical one: (10, 4) starts a
        // drag and (4, 10) does not. The comparison is strict, so a tie such as (5, 5) passes here
        // and in the vertical case as well.
        if (std::fabs(moved.x) < std::fabs(moved.y))
            return;
        break;
    case Skarrow_UIDragDropItem_Restriction_Vertical:
        if (std::fabs(moved.x) > std::fabs(moved.y))
            return;
        break;
    // Movement does not start this kind of drag; Update does, once the hold delay has run out.
    case Skarrow_UIDragDropItem_Restriction_PressAndHold: return;
    default: break;
    }
    qorv::codegen::CallVirtual<void>(self, Skarrow_UIDragDropItem_StartDragging_Slot);
}

// Starts a press-and-hold drag. Letting go before the delay is over clears mPressed and so calls
// it off; once the item itself is dragged, mDragging prevents a second start.
extern "C" void Skarrow_UIDragDropItem_Update(Item* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (self->restriction == Skarrow_UIDragDropItem_Restriction_PressAndHold && self->mPressed && !self->mDragging &&
        Skarrow_TimeUtil_get_UnscaledTime(nullptr) > self->mDragStartTime)
        qorv::codegen::CallVirtual<void>(self, Skarrow_UIDragDropItem_StartDragging_Slot);
}

// The drag scroll view comes back at the end of the frame of a drop, after the release was sent.
extern "C" void Skarrow_UIDragDropItem_LateUpdate(Item* self, const QorvMethod*)
{
    if (!qorv::codegen::NullCheck(self)->mEnableScrollPending)
        return;
    // The flag goes down first, so one drop enables the scroll view once and later frames return
    // early.
    self->mEnableScrollPending = false;
    SetEnabled(self->mDragScrollView, true);
}

// Either the item itself is dragged, or, with cloneOnDrag, it stays where it is and a copy takes
// over its touch and the drag. In both cases the dragged object has mDragging set before its
// OnDragDropStart step runs.
extern "C" void Skarrow_UIDragDropItem_StartDragging(Item* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDragDropItem_StartDragging);
    if (!qorv::codegen::NullCheck(self)->interactable || self->mDragging)
        return;
    if (!self->cloneOnDrag)
    {
        self->mDragging = true;
        qorv::codegen::CallVirtual<void>(self, Skarrow_UIDragDropItem_OnDragDropStart_Slot);
        return;
    }
    // mDragging is not set on the source here, so clearing mPressed is what keeps Update from
    // making another copy on the next frame of a held press.
    self->mPressed = false;
    VexelEngine_GameObject_t* source = SkarrowUI::GameObjectOf(self);
    // The copy goes under the source's parent, so the local position, rotation and scale copied
    // below put it exactly over the source. Without a live parent, null is passed on.
    VexelEngine_Transform_t* parent = VexelEngine_Transform_get_parent(self->mTrans, nullptr);
    VexelEngine_GameObject_t* copy = Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(
        Alive(parent) ? VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(parent),
                                                                     nullptr)
                      : nullptr,
        source, nullptr);
    // Instantiating runs the copy's awake and enable steps: the source may be gone.
    if (!Alive(self) || !Alive(copy))
        return;
    VexelEngine_Transform_t* copyTrans = VexelEngine_GameObject_get_transform_Wrapper(copy, nullptr);
    VexelEngine_Transform_set_localPosition(copyTrans, VexelEngine_Transform_get_localPosition(self->mTrans, nullptr),
                                            nullptr);
    VexelEngine_Transform_set_localRotation(copyTrans, VexelEngine_Transform_get_localRotation(self->mTrans, nullptr),
                                            nullptr);
    VexelEngine_Transform_set_localScale(copyTrans, VexelEngine_Transform_get_localScale(self->mTrans, nullptr), nullptr);
    auto* copyColor = SkarrowUI::ComponentOf<Skarrow_UIButtonColor_t>(copyTrans, QORV_CLASS("Skarrow.UIButtonColor"));
    auto* ownColor = SkarrowUI::ComponentOf<Skarrow_UIButtonColor_t>(self, QORV_CLASS("Skarrow.UIButtonColor"));
    // Either object may lack the colour component, in which case the copy keeps the colour it was
    // made with.
    if (Alive(copyColor) && Alive(ownColor))
        Skarrow_UIButtonColor_set_defaultColor(copyColor, Skarrow_UIButtonColor_get_defaultColor(ownColor, nullptr),
                                               nullptr);
    Skarrow_UICamera_MouseOrTouch_t* touch = self->mTouch;
    // The touch is handed over only if it still presses the source. All four references move
    // together; one left behind would keep the touch tied to the source.
    if (touch != nullptr && touch->pressed == source)
    {
        touch->last = copy;
        touch->current = copy;
        touch->pressed = copy;
        touch->dragged = copy;
    }
    auto* clone = SkarrowUI::ComponentOf<Item>(copyTrans, QORV_CLASS("Skarrow.UIDragDropItem"));
    if (Alive(clone))
    {
        // The state is set before any virtual step. With mDragging true the copy's own
        // StartDragging returns at once, so a copy does not clone itself again.
        clone->mTouch = touch;
        clone->mPressed = true;
        clone->mDragging = true;
        // Start comes first because it finds the button and the drag scroll view, which
        // OnDragDropStart then switches off.
        qorv::codegen::CallVirtual<void>(clone, Skarrow_UIDragDropItem_Start_Slot);
        if (Alive(clone))
            qorv::codegen::CallVirtual<void>(clone, Skarrow_UIDragDropItem_OnDragDropStart_Slot);
    }
    if (!Alive(self))
        return;
    auto* events = Skarrow_UICamera_Statics(QORV_CLASS("Skarrow.UICamera"));
    // A drag started by the hold timer in Update can find no current touch, so the dragging touch
    // is made current.
    if (events->currentTouch == nullptr)
        events->currentTouch = touch;
    // Without a touch the source fails OwnTouch, so drag messages that still reach it do nothing
    // and the copy alone answers them.
    self->mTouch = nullptr;
    // The source shows as released and not hovered.
    Skarrow_UICamera_Notify(source, qorv::codegen::NewString("OnPress"),
                            qorv::codegen::Box(QORV_CLASS("System.Boolean"), false), nullptr);
    // The press message can run handlers that destroy the source, hence the second check. The
    // source's own OnPress ignores that message because mPressed is already false.
    if (Alive(source))
        Skarrow_UICamera_Notify(source, qorv::codegen::NewString("OnHover"),
                                qorv::codegen::Box(QORV_CLASS("System.Boolean"), false), nullptr);
}

// Prepares the dragged object, original or copy: it is listed, made click-through, remembered with
// its old parent and moved under the drag root if there is one.
extern "C" void Skarrow_UIDragDropItem_OnDragDropStart(Item* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDragDropItem_OnDragDropStart);
    qorv::codegen::NullCheck(self);
    ItemList* dragged = Skarrow_UIDragDropItem_Statics(QORV_CLASS("Skarrow.UIDragDropItem"))->draggedItems;
    // An item is listed once at most. RemoveDragged takes out a single entry, so a duplicate would
    // outlive the drag.
    if (IndexIn(dragged, self) < 0)
        ItemOps::Add(dragged, self);
    if (Alive(self->mDragScrollView))
        SetEnabled(self->mDragScrollView, false);
    SetClickable(self, false);
    if (!Alive(self))
        return;
    // The parent is remembered before the move to the drag root. A drop outside any container
    // returns the item there, and the UI root and the layouts are also searched from it.
    self->mParent = VexelEngine_Transform_get_parent(self->mTrans, nullptr);
    self->mRoot = SkarrowUI::InParents<Skarrow_UIRoot_t>(self->mParent, QORV_CLASS("Skarrow.UIRoot"));
    FindLayouts(self, QORV_CLASS("Skarrow.UIGrid"), QORV_CLASS("Skarrow.UITable"));
    // This is the transform of the UIDragDropRoot enabled last. With none, the item is dragged
    // under its own parent.
    VexelEngine_Transform_t* root = Skarrow_UIDragDropRoot_Statics(QORV_CLASS("Skarrow.UIDragDropRoot"))->root;
    if (Alive(root))
        SetParent(self, root);
    if (!Alive(self))
        return;
    ZeroLocalZ(self);
    // A tween or spring left running could overwrite the position that the drag sets. Items
    // without these components are skipped by SetEnabled.
    SetEnabled(SkarrowUI::ComponentOf<Skarrow_TweenPosition_t>(self, QORV_CLASS("Skarrow.TweenPosition")), false);
    SetEnabled(SkarrowUI::ComponentOf<Skarrow_SpringPosition_t>(self, QORV_CLASS("Skarrow.SpringPosition")), false);
    // The layouts still belong to the parent the item came from, so they get the chance to close
    // the gap it left.
    if (Alive(self))
        AfterParentChange(self);
}

// Passes on movement only for an item that is being dragged by its own touch, and converts the
// delta before the virtual move step sees it.
extern "C" void Skarrow_UIDragDropItem_OnDrag(Item* self, Vector2f delta, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDragDropItem_OnDrag);
    auto* events = Skarrow_UICamera_Statics(QORV_CLASS("Skarrow.UICamera"));
    if (!qorv::codegen::NullCheck(self)->interactable || !self->mDragging || !Active(self) || !OwnTouch(self, events))
        return;
    // The UI root's factor scales the touch delta: with 2.0, a delta of (3, -1) moves the item by
    // (6, -2). Without a live root the delta is used as it is.
    const float scale = Alive(self->mRoot) ? Skarrow_UIRoot_get_pixelSizeAdjustment(self->mRoot, nullptr) : 1.0f;
    qorv::codegen::CallVirtual<void>(self, Skarrow_UIDragDropItem_OnDragDropMove_Slot,
                                     Vector2f(delta.x * scale, delta.y * scale));
}

// The delta is added in the parent's space and the depth is kept, so the zero set at the start of
// the drag holds.
extern "C" void Skarrow_UIDragDropItem_OnDragDropMove(Item* self, Vector2f delta, const QorvMethod*)
{
    const Vector3f p = VexelEngine_Transform_get_localPosition(qorv::codegen::NullCheck(self)->mTrans, nullptr);
    VexelEngine_Transform_set_localPosition(self->mTrans, Vector3f(p.x + delta.x, p.y + delta.y, p.z), nullptr);
}

// The hovered object serves as the drop surface. An item that is not dragging needs no test here,
// since StopDragging returns for it.
extern "C" void Skarrow_UIDragDropItem_OnDragEnd(Item* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDragDropItem_OnDragEnd);
    auto* events = Skarrow_UICamera_Statics(QORV_CLASS("Skarrow.UICamera"));
    if (!qorv::codegen::NullCheck(self)->interactable || !Active(self) || !OwnTouch(self, events))
        return;
    Skarrow_UIDragDropItem_StopDragging(self, Skarrow_UICamera_get_hoveredObject(nullptr), nullptr);
}

// An item disabled in the middle of a drag must still be released, or it would stay listed and
// unclickable. Unlike OnDragEnd this asks for neither the touch nor the interactable flag.
extern "C" void Skarrow_UIDragDropItem_OnDisable(Item* self, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mDragging)
        Skarrow_UIDragDropItem_StopDragging(self, Skarrow_UICamera_get_hoveredObject(nullptr), nullptr);
}

extern "C" void Skarrow_UIDragDropItem_StopDragging(Item* self, VexelEngine_GameObject_t* surface, const QorvMethod*)
{
    if (!qorv::codegen::NullCheck(self)->mDragging)
        return;
    // Cleared before the release step, which may destroy the object or disable it: OnDisable then
    // finds no drag and does not release a second time.
    self->mDragging = false;
    qorv::codegen::CallVirtual<void>(self, Skarrow_UIDragDropItem_OnDragDropRelease_Slot, surface);
}

// Ends a drag in one of three ways: a copy is destroyed, an item over a container moves into it,
// and any other item goes back to its old parent. The last two then refresh the layouts and finish
// with OnDragDropEnd.
extern "C" void Skarrow_UIDragDropItem_OnDragDropRelease(Item* self, VexelEngine_GameObject_t* surface,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDragDropItem_OnDragDropRelease);
    qorv::codegen::NullCheck(self);
    // StartDragging sets no mDragging on a source it clones, so the object that arrives here with
    // this flag is the copy.
    if (self->cloneOnDrag)
    {
        // The copy leaves the list of dragged items with its object.
        RemoveDragged(Skarrow_UIDragDropItem_Statics(QORV_CLASS("Skarrow.UIDragDropItem"))->draggedItems, self);
        self->mPressed = false;
        self->mTouch = nullptr;
        Skarrow_PLIXTools_Destroy(reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(self)), nullptr);
        return;
    }
    SetClickable(self, true);
    if (!Alive(self))
        return;
    // The container may sit on the surface or above it. No live surface, or none with a container,
    // leads to the branch that restores the old parent.
    Skarrow_UIDragDropContainer_t* container =
        Alive(surface) ? SkarrowUI::InParents<Skarrow_UIDragDropContainer_t>(
                             VexelEngine_GameObject_get_transform_Wrapper(surface, nullptr),
                             QORV_CLASS("Skarrow.UIDragDropContainer"))
                       : nullptr;
    if (Alive(container))
    {
        // The container's Start normally fills in the target; its own transform stands in while
        // the target is missing or destroyed.
        VexelEngine_Transform_t* target =
            Alive(container->reparentTarget) ? container->reparentTarget : SkarrowUI::TransformOf(container);
        SetParent(self, target);
        if (!Alive(self))
            return;
        ZeroLocalZ(self);
    }
    else
    {
        SetParent(self, self->mParent);
        if (!Alive(self))
            return;
    }
    // The parent is read back before the layouts are searched, because FindLayouts starts from
    // mParent. In the old order it would find those of the parent the item came from.
    self->mParent = VexelEngine_Transform_get_parent(self->mTrans, nullptr);
    FindLayouts(self, QORV_CLASS("Skarrow.UIGrid"), QORV_CLASS("Skarrow.UITable"));
    // Only a flag is set here; LateUpdate does the enabling.
    if (Alive(self->mDragScrollView))
        self->mEnableScrollPending = true;
    AfterParentChange(self);
    if (Alive(self))
        qorv::codegen::CallVirtual<void>(self, Skarrow_UIDragDropItem_OnDragDropEnd_Slot);
}

// The last step of a drop. An override has to call this one too, or the item stays in the shared
// list.
extern "C" void Skarrow_UIDragDropItem_OnDragDropEnd(Item* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDragDropItem_OnDragDropEnd);
    RemoveDragged(Skarrow_UIDragDropItem_Statics(QORV_CLASS("Skarrow.UIDragDropItem"))->draggedItems,
                  qorv::codegen::NullCheck(self));
}

extern "C" void Skarrow_UIDragDropContainer_ctor(Skarrow_UIDragDropContainer_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

// An unset target becomes the container itself, so dropped items land directly under it.
extern "C" void Skarrow_UIDragDropContainer_Start(Skarrow_UIDragDropContainer_t* self, const QorvMethod*)
{
    if (!Alive(qorv::codegen::NullCheck(self)->reparentTarget))
        self->reparentTarget = SkarrowUI::TransformOf(self);
}

extern "C" void Skarrow_UIDragDropRoot_ctor(Skarrow_UIDragDropRoot_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

// The root is a single static, so the root enabled last takes the place of an earlier one.
extern "C" void Skarrow_UIDragDropRoot_OnEnable(Skarrow_UIDragDropRoot_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDragDropRoot_OnEnable);
    Skarrow_UIDragDropRoot_Statics(QORV_CLASS("Skarrow.UIDragDropRoot"))->root = SkarrowUI::TransformOf(self);
}

extern "C" void Skarrow_UIDragDropRoot_OnDisable(Skarrow_UIDragDropRoot_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIDragDropRoot_OnDisable);
    auto* statics = Skarrow_UIDragDropRoot_Statics(QORV_CLASS("Skarrow.UIDragDropRoot"));
    // Only the registered root clears the static. If A and then B are enabled and A is disabled, B
    // stays in use.
    if (statics->root == SkarrowUI::TransformOf(self))
        statics->root = nullptr;
}
} // namespace UIDragDropBodies
