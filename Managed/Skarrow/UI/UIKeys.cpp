// Skarrow.UIKeyBinding and Skarrow.UIKeyNavigation (UIKeys.decl): keys acting as press, click or
// selection of an object, and moving the event system's hover and selection between navigable
// objects by explicit neighbours or by the nearest one in the pressed direction.
#include <cmath>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "mscorlib/GenericInstances.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/EventDelegate.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIInput.h"
#include "Skarrow/UIKeyBinding.h"
#include "Skarrow/UIKeyNavigation.h"
#include "Skarrow/UIPopupList.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Collider2D.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Input.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Boolean.h"
#include "Skarrow/UIKeys.usages.h"

namespace SkarrowUIKeys
{
using Binding = Skarrow_UIKeyBinding_t;
using Navigation = Skarrow_UIKeyNavigation_t;
using GO = VexelEngine_GameObject_t;
using BindingList = System_Collections_Generic_List_1_Skarrow_UIKeyBinding_t;
using NavigationList = System_Collections_Generic_List_1_Skarrow_UIKeyNavigation_t;
using BindingOps = qorv::corlib::ListOps<BindingList, Binding*>;
using NavigationOps = qorv::corlib::ListOps<NavigationList, Navigation*>;
using SkarrowUI::Alive;

// Key numbers as the input calls and the key handlers below receive them, so they have to stay
// equal to the engine's own key numbering.
constexpr int32_t kTab = 9, kUp = 273, kDown = 274, kRight = 275, kLeft = 276;
constexpr int32_t kRightShift = 303, kLeftShift = 304, kRightControl = 305, kLeftControl = 306;
constexpr int32_t kRightAlt = 307, kLeftAlt = 308;

// Removes the first entry that is the same pointer as item and closes the gap, keeping the order
// of the rest. With [A, B, C] and B, slot 1 receives C, the size drops to 2 and slot 2 is cleared.
// A null list or an item that is not in it changes nothing, and a second entry for the same item
// would stay.
template <class Ops, class List, class Item> void RemoveItem(List* list, Item* item)
{
    for (int32_t i = 0; list != nullptr && i < list->_size; ++i)
        if (Ops::Get(list, i) == item)
        {
            for (int32_t k = i; k + 1 < list->_size; ++k)
                qorv::codegen::ArrayElement<Item*>(list->_items, k) =
                    qorv::codegen::ArrayElement<Item*>(list->_items, k + 1);
            // The size is decremented before it is used as an index, so this clears the slot the
            // shift left stale; otherwise the array would go on referencing the object. Raising
            // the version lets a running enumeration of the list notice the change.
            qorv::codegen::ArrayElement<Item*>(list->_items, --list->_size) = nullptr;
            ++list->_version;
            return;
        }
}

// The event system's key callbacks, else the engine's input.
bool KeyHeld(Skarrow_UICamera_StaticFields* cam, int32_t key)
{
    if (cam->GetKey != nullptr)
        return Skarrow_UICamera_GetKeyStateFunc_Invoke(cam->GetKey, key, nullptr);
    return VexelEngine_Input_GetKey(key, nullptr);
}
bool KeyDown(Skarrow_UICamera_StaticFields* cam, int32_t key)
{
    if (cam->GetKeyDown != nullptr)
        return Skarrow_UICamera_GetKeyStateFunc_Invoke(cam->GetKeyDown, key, nullptr);
    return VexelEngine_Input_GetKeyDown_VexelEngine_KeyCode(key, nullptr);
}
bool KeyUp(Skarrow_UICamera_StaticFields* cam, int32_t key)
{
    if (cam->GetKeyUp != nullptr)
        return Skarrow_UICamera_GetKeyStateFunc_Invoke(cam->GetKeyUp, key, nullptr);
    return VexelEngine_Input_GetKeyUp(key, nullptr);
}

// The cast is unchecked, so b must be an object derived from Behaviour; both callers test that it
// is alive first.
bool BehaviourEnabled(void* b)
{
    return VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(b), nullptr);
}

// The object's 3D collider's enabled state, else its 2D collider's; false without one.
bool ColliderEnabled(GO* go, QorvClass* colliderClass, QorvClass* collider2DClass)
{
    auto* c =
        reinterpret_cast<VexelEngine_Collider_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
            go, SkarrowUI::TypeOf(colliderClass), nullptr));
    // A live 3D collider settles the answer even when it is disabled: an enabled 2D collider on
    // the same object is then not looked at.
    if (Alive(c))
        return VexelEngine_Collider_get_enabled_Wrapper(c, nullptr);
    auto* c2 = VexelEngine_GameObject_GetComponent_System_Type_Wrapper(go, SkarrowUI::TypeOf(collider2DClass),
                                                                       nullptr);
    // The 2D collider's enabled state is read through Behaviour, while the 3D collider has a
    // getter of its own.
    return Alive(c2) && BehaviourEnabled(c2);
}
} // namespace SkarrowUIKeys

// --- UIKeyBinding ------------------------------------------------------------------------------

extern "C" void Skarrow_UIKeyBinding_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIKeyBinding_cctor);
    // OnEnable, OnDisable and IsBound share this one list, so it has to exist before the first
    // binding is enabled.
    Skarrow_UIKeyBinding_Statics(QORV_CLASS("Skarrow.UIKeyBinding"))->mList =
        SkarrowUIKeys::BindingOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.UIKeyBinding>"));
}

extern "C" void Skarrow_UIKeyBinding_ctor(Skarrow_UIKeyBinding_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

// Scans the registered bindings for the key and ignores their modifiers: a binding for the key
// with Shift counts as bound even while Shift is up. Disabled bindings have left the list and do
// not count.
extern "C" bool Skarrow_UIKeyBinding_IsBound(int32_t key, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIKeyBinding_IsBound);
    auto* list = Skarrow_UIKeyBinding_Statics(QORV_CLASS("Skarrow.UIKeyBinding"))->mList;
    for (int32_t i = 0; i < SkarrowUIKeys::BindingOps::Count(list); ++i)
    {
        Skarrow_UIKeyBinding_t* b = SkarrowUIKeys::BindingOps::Get(list, i);
        if (SkarrowUIKeys::Alive(b) && b->keyCode == key)
            return true;
    }
    return false;
}

// Shift, Control and Alt accept either the left or the right key and do not look at the other
// modifiers, so Shift still matches while Control is also held. None needs all six keys up. With
// only left Shift held, Any and Shift give true, None and Control false. An unknown value gives
// false, which keeps Update from acting.
extern "C" bool Skarrow_UIKeyBinding_IsModifierActive(Skarrow_UIKeyBinding_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIKeyBinding_IsModifierActive);
    auto* cam = Skarrow_UICamera_Statics(QORV_CLASS("Skarrow.UICamera"));
    switch (qorv::codegen::NullCheck(self)->modifier)
    {
    case Skarrow_UIKeyBinding_Modifier_Any:
        return true;
    case Skarrow_UIKeyBinding_Modifier_Shift:
        return SkarrowUIKeys::KeyHeld(cam, SkarrowUIKeys::kLeftShift) ||
               SkarrowUIKeys::KeyHeld(cam, SkarrowUIKeys::kRightShift);
    case Skarrow_UIKeyBinding_Modifier_Control:
        return SkarrowUIKeys::KeyHeld(cam, SkarrowUIKeys::kLeftControl) ||
               SkarrowUIKeys::KeyHeld(cam, SkarrowUIKeys::kRightControl);
    case Skarrow_UIKeyBinding_Modifier_Alt:
        return SkarrowUIKeys::KeyHeld(cam, SkarrowUIKeys::kLeftAlt) ||
               SkarrowUIKeys::KeyHeld(cam, SkarrowUIKeys::kRightAlt);
    case Skarrow_UIKeyBinding_Modifier_None:
        return !(SkarrowUIKeys::KeyHeld(cam, SkarrowUIKeys::kLeftAlt) ||
                 SkarrowUIKeys::KeyHeld(cam, SkarrowUIKeys::kRightAlt) ||
                 SkarrowUIKeys::KeyHeld(cam, SkarrowUIKeys::kLeftControl) ||
                 SkarrowUIKeys::KeyHeld(cam, SkarrowUIKeys::kRightControl) ||
                 SkarrowUIKeys::KeyHeld(cam, SkarrowUIKeys::kLeftShift) ||
                 SkarrowUIKeys::KeyHeld(cam, SkarrowUIKeys::kRightShift));
    default:
        return false;
    }
}

// Update calls this through its virtual slot, so a derived class can replace what a press does.
// The flag is boxed because the message carries its argument as an object.
extern "C" void Skarrow_UIKeyBinding_OnBindingPress(Skarrow_UIKeyBinding_t* self, bool pressed,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIKeyBinding_OnBindingPress);
    Skarrow_UICamera_Notify(SkarrowUI::GameObjectOf(self), QORV_STRING("OnPress"),
                            qorv::codegen::Box(QORV_CLASS("System.Boolean"), pressed), nullptr);
}

// Update sends this right after the release message, and only if the binding outlived that
// message.
extern "C" void Skarrow_UIKeyBinding_OnBindingClick(Skarrow_UIKeyBinding_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIKeyBinding_OnBindingClick);
    Skarrow_UICamera_Notify(SkarrowUI::GameObjectOf(self), QORV_STRING("OnClick"), nullptr, nullptr);
}

// Adds without looking for an existing entry, so each enable has to be matched by one OnDisable,
// which takes out a single entry.
extern "C" void Skarrow_UIKeyBinding_OnEnable(Skarrow_UIKeyBinding_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIKeyBinding_OnEnable);
    SkarrowUIKeys::BindingOps::Add(Skarrow_UIKeyBinding_Statics(QORV_CLASS("Skarrow.UIKeyBinding"))->mList,
                                   qorv::codegen::NullCheck(self));
}

extern "C" void Skarrow_UIKeyBinding_OnDisable(Skarrow_UIKeyBinding_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIKeyBinding_OnDisable);
    SkarrowUIKeys::RemoveItem<SkarrowUIKeys::BindingOps>(
        Skarrow_UIKeyBinding_Statics(QORV_CLASS("Skarrow.UIKeyBinding"))->mList, self);
}

// Finds out once whether the object carries a UIInput and, if so, subscribes OnSubmit to its
// submit event. Update relies on the stored flag to choose between selecting and hovering, so an
// input added after Start is not noticed.
extern "C" void Skarrow_UIKeyBinding_Start(Skarrow_UIKeyBinding_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIKeyBinding_Start);
    auto* input = SkarrowUI::ComponentOf<Skarrow_UIInput_t>(qorv::codegen::NullCheck(self),
                                                            QORV_CLASS("Skarrow.UIInput"));
    self->mIsInput = SkarrowUI::Alive(input);
    if (!self->mIsInput)
        return;
    auto* callback =
        qorv::codegen::New<Skarrow_EventDelegate_Callback_t>(QORV_CLASS("Skarrow.EventDelegate/Callback"));
    // The delegate is bound to this binding and to the method handle of OnSubmit, so a submit of
    // the input calls OnSubmit on this very object.
    Skarrow_EventDelegate_Callback_ctor(
        callback, reinterpret_cast<QorvObject*>(self),
        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.UIKeyBinding::OnSubmit")), nullptr);
    Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback(
        input->onSubmit, callback, nullptr);
}

// Marks the coming key release as already used when the input was submitted with this binding's
// own key and modifier. Without the mark, the release of the key that submitted the text would
// make Update select the input again at once.
extern "C" void Skarrow_UIKeyBinding_OnSubmit(Skarrow_UIKeyBinding_t* self, const QorvMethod*)
{
    if (Skarrow_UICamera_get_currentKey(nullptr) == qorv::codegen::NullCheck(self)->keyCode &&
        qorv::codegen::CallVirtual<bool>(self, Skarrow_UIKeyBinding_IsModifierActive_Slot))
        self->mIgnoreUp = true;
}

// Turns the state of the key into press, click and selection. Nothing happens while an input has
// focus, when no key is set (0), or when the modifier does not match; the modifier is tested on
// every call, so it counts for the release as well as for the press.
extern "C" void Skarrow_UIKeyBinding_Update(Skarrow_UIKeyBinding_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIKeyBinding_Update);
    auto* cam = Skarrow_UICamera_Statics(QORV_CLASS("Skarrow.UICamera"));
    qorv::codegen::NullCheck(self);
    if (Skarrow_UICamera_get_inputHasFocus(nullptr) || self->keyCode == 0 ||
        !qorv::codegen::CallVirtual<bool>(self, Skarrow_UIKeyBinding_IsModifierActive_Slot))
        return;
    // Key, action and both key edges are read once, before any message goes out, so the two stages
    // below work from the same values whatever the handlers change.
    const int32_t key = self->keyCode;
    const int32_t action = self->action;
    const bool down = SkarrowUIKeys::KeyDown(cam, key);
    const bool up = SkarrowUIKeys::KeyUp(cam, key);
    // Records that this binding saw the press. If the key went down while an input had focus, the
    // call returned above, mPress stayed false, and a release after the focus is gone causes
    // neither click nor selection.
    if (down)
        self->mPress = true;
    // The messages run script code that may destroy this binding: its state is read again only
    // while it is alive.
    if (action == Skarrow_UIKeyBinding_Action_PressAndClick || action == Skarrow_UIKeyBinding_Action_All)
    {
        if (down)
        {
            // Set before the message so that code run by it can read which key caused it, as
            // OnSubmit does with currentKey.
            Skarrow_UICamera_set_currentKey(key, nullptr);
            qorv::codegen::CallVirtual<void>(self, Skarrow_UIKeyBinding_OnBindingPress_Slot, true);
            if (!SkarrowUIKeys::Alive(self))
                return;
        }
        // Not an else branch: when down and up are both reported in one call, the object still
        // gets press, release and click in that order.
        if (self->mPress && up)
        {
            Skarrow_UICamera_set_currentKey(key, nullptr);
            qorv::codegen::CallVirtual<void>(self, Skarrow_UIKeyBinding_OnBindingPress_Slot, false);
            if (!SkarrowUIKeys::Alive(self))
                return;
            qorv::codegen::CallVirtual<void>(self, Skarrow_UIKeyBinding_OnBindingClick_Slot);
            if (!SkarrowUIKeys::Alive(self))
                return;
        }
    }
    // Selection waits for the release. With the action All it comes after the press and click
    // messages of the same call.
    if ((action == Skarrow_UIKeyBinding_Action_Select || action == Skarrow_UIKeyBinding_Action_All) && up)
    {
        if (self->mIsInput)
        {
            // Focus is tested again although the top of the method did so, because the release and
            // click messages may have given it to an input since.
            if (!self->mIgnoreUp && !Skarrow_UICamera_get_inputHasFocus(nullptr) && self->mPress)
                Skarrow_UICamera_set_selectedObject(SkarrowUI::GameObjectOf(self), nullptr);
            if (!SkarrowUIKeys::Alive(self))
                return;
            // Cleared whether or not the object was selected, so one submit suppresses just one
            // release.
            self->mIgnoreUp = false;
        }
        else if (self->mPress)
        {
            // An object without an input becomes the hovered object, not the selected one;
            // hovering is also what UIKeyNavigation's current object is derived from.
            Skarrow_UICamera_set_hoveredObject(SkarrowUI::GameObjectOf(self), nullptr);
            if (!SkarrowUIKeys::Alive(self))
                return;
        }
    }
    // Has to come last: both stages above read mPress during the same release.
    if (up)
        self->mPress = false;
}

// --- UIKeyNavigation ---------------------------------------------------------------------------

extern "C" void Skarrow_UIKeyNavigation_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIKeyNavigation_cctor);
    // Holds the enabled navigation objects; Get searches it for candidates.
    Skarrow_UIKeyNavigation_Statics(QORV_CLASS("Skarrow.UIKeyNavigation"))->list =
        SkarrowUIKeys::NavigationOps::New(
            QORV_CLASS("System.Collections.Generic.List<Skarrow.UIKeyNavigation>"));
}

extern "C" void Skarrow_UIKeyNavigation_ctor(Skarrow_UIKeyNavigation_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

// The current navigation object is not stored but looked up from the hovered object on each call.
// It is null when nothing is hovered or the hovered object has no such component.
extern "C" Skarrow_UIKeyNavigation_t* Skarrow_UIKeyNavigation_get_current(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIKeyNavigation_get_current);
    VexelEngine_GameObject_t* hovered = Skarrow_UICamera_get_hoveredObject(nullptr);
    if (!SkarrowUIKeys::Alive(hovered))
        return nullptr;
    auto* nav =
        reinterpret_cast<Skarrow_UIKeyNavigation_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
            hovered, SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UIKeyNavigation")), nullptr));
    // A destroyed component can still be a non-null pointer, so it is turned into a real null that
    // callers can test plainly.
    return SkarrowUIKeys::Alive(nav) ? nav : nullptr;
}

// Decides whether the object can take part in navigation: the component is enabled, its object is
// active in the hierarchy and its collider is enabled. A null or destroyed self gives false, since
// the alive test comes before any other access.
extern "C" bool Skarrow_UIKeyNavigation_get_isColliderEnabled(Skarrow_UIKeyNavigation_t* self,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIKeyNavigation_get_isColliderEnabled);
    if (!SkarrowUIKeys::Alive(self) || !SkarrowUIKeys::BehaviourEnabled(self))
        return false;
    VexelEngine_GameObject_t* go = SkarrowUI::GameObjectOf(self);
    if (!VexelEngine_GameObject_get_activeInHierarchy_Wrapper(go, nullptr))
        return false;
    return SkarrowUIKeys::ColliderEnabled(go, QORV_CLASS("VexelEngine.Collider"),
                                          QORV_CLASS("VexelEngine.Collider2D"));
}

// The same test for a plain object, without asking for a UIKeyNavigation on it, so an explicit
// neighbour can be any active object with an enabled collider. Null gives false, which lets
// Direction pass unset neighbours.
extern "C" bool Skarrow_UIKeyNavigation_IsActive(VexelEngine_GameObject_t* go, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIKeyNavigation_IsActive);
    if (!SkarrowUIKeys::Alive(go) || !VexelEngine_GameObject_get_activeInHierarchy_Wrapper(go, nullptr))
        return false;
    return SkarrowUIKeys::ColliderEnabled(go, QORV_CLASS("VexelEngine.Collider"),
                                          QORV_CLASS("VexelEngine.Collider2D"));
}

extern "C" void Skarrow_UIKeyNavigation_OnEnable(Skarrow_UIKeyNavigation_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIKeyNavigation_OnEnable);
    SkarrowUIKeys::NavigationOps::Add(
        Skarrow_UIKeyNavigation_Statics(QORV_CLASS("Skarrow.UIKeyNavigation"))->list,
        qorv::codegen::NullCheck(self));
    // On the first enable mStarted is still false and Start is left to its own call. On later
    // enables Start is repeated here, so an object with startsSelected takes the hover again each
    // time it is switched back on.
    if (self->mStarted)
        qorv::codegen::CallVirtual<void>(self, Skarrow_UIKeyNavigation_Start_Slot);
}

extern "C" void Skarrow_UIKeyNavigation_Start(Skarrow_UIKeyNavigation_t* self, const QorvMethod*)
{
    // Set before the test below, so later enables repeat Start even if the collider was disabled
    // this time.
    qorv::codegen::NullCheck(self)->mStarted = true;
    if (self->startsSelected && Skarrow_UIKeyNavigation_get_isColliderEnabled(self, nullptr))
        Skarrow_UICamera_set_hoveredObject(SkarrowUI::GameObjectOf(self), nullptr);
}

extern "C" void Skarrow_UIKeyNavigation_OnDisable(Skarrow_UIKeyNavigation_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIKeyNavigation_OnDisable);
    SkarrowUIKeys::RemoveItem<SkarrowUIKeys::NavigationOps>(
        Skarrow_UIKeyNavigation_Statics(QORV_CLASS("Skarrow.UIKeyNavigation"))->list, self);
}

// Gives the point Get measures from and to: the middle of the widget, or the transform's position
// without one. With a camera for the object's layer the result is in screen coordinates with z set
// to 0; without one it stays in world space.
extern "C" Vector3f Skarrow_UIKeyNavigation_GetCenter(VexelEngine_GameObject_t* go, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIKeyNavigation_GetCenter);
    auto* w = reinterpret_cast<Skarrow_UIWidget_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
        qorv::codegen::NullCheck(go), SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UIWidget")), nullptr));
    Skarrow_UICamera_t* cam =
        Skarrow_UICamera_FindCameraForLayer(VexelEngine_GameObject_get_layer_Wrapper(go, nullptr), nullptr);
    Vector3f p = VexelEngine_Transform_get_position(VexelEngine_GameObject_get_transform_Wrapper(go, nullptr),
                                                    nullptr);
    if (SkarrowUIKeys::Alive(w))
    {
        // Corners 0 and 2 lie diagonally opposite, so their average is the middle, wherever the
        // transform's own position lies in the rectangle. Corners (0, 0) and (100, 40) give (50,
        // 20).
        QorvArray* corners = qorv::codegen::CallVirtual<QorvArray*>(w, Skarrow_UIRect_get_worldCorners_Slot);
        const Vector3f a = qorv::codegen::ArrayElement<Vector3f>(corners, 0);
        const Vector3f b = qorv::codegen::ArrayElement<Vector3f>(corners, 2);
        p = Vector3f((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f);
    }
    if (SkarrowUIKeys::Alive(cam))
    {
        p = VexelEngine_Camera_WorldToScreenPoint(Skarrow_UICamera_get_cachedCamera(cam, nullptr), p,
                                                  nullptr);
        // Depth is dropped so that objects at different distances from the camera are compared by
        // their place on the screen alone.
        p.z = 0.0f;
    }
    return p;
}

// Searches the enabled navigation objects for the best one in direction myDir, given in self's
// local axes. Candidates outside a cone around the direction are dropped; among the rest the
// smallest weighted squared distance wins, with x and y as the weights of the local axes. Returns
// null when no candidate is left.
extern "C" VexelEngine_GameObject_t* Skarrow_UIKeyNavigation_Get(Skarrow_UIKeyNavigation_t* self,
                                                                 Vector3f myDir, float x, float y,
                                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIKeyNavigation_Get);
    auto* list = Skarrow_UIKeyNavigation_Statics(QORV_CLASS("Skarrow.UIKeyNavigation"))->list;
    VexelEngine_Transform_t* t = SkarrowUI::TransformOf(self);
    // Turning the direction with the transform makes a rotated object search along its own axes.
    const Vector3f d = VexelEngine_Transform_TransformDirection(t, myDir, nullptr);
    const Vector3f c = Skarrow_UIKeyNavigation_GetCenter(SkarrowUI::GameObjectOf(self), nullptr);
    // The largest finite float, so the first candidate with a finite distance is accepted.
    float best = 3.4028235e38f;
    VexelEngine_GameObject_t* result = nullptr;
    for (int32_t i = 0; i < SkarrowUIKeys::NavigationOps::Count(list); ++i)
    {
        Skarrow_UIKeyNavigation_t* n = SkarrowUIKeys::NavigationOps::Get(list, i);
        // Objects with the Explicit constraint are skipped as candidates as well: the search does
        // not find them, and they are reached through a neighbour field that names them.
        if (n == self || !SkarrowUIKeys::Alive(n) ||
            n->constraint == Skarrow_UIKeyNavigation_Constraint_Explicit ||
            !Skarrow_UIKeyNavigation_get_isColliderEnabled(n, nullptr))
            continue;
        VexelEngine_GameObject_t* go = SkarrowUI::GameObjectOf(n);
        auto* w =
            reinterpret_cast<Skarrow_UIWidget_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
                go, SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UIWidget")), nullptr));
        // Only an alpha of exactly 0 excludes a widget; a nearly transparent one stays a
        // candidate, and so does an object without a widget.
        if (SkarrowUIKeys::Alive(w) &&
            qorv::codegen::CallVirtual<float>(w, Skarrow_UIRect_get_alpha_Slot) == 0.0f)
            continue;
        const Vector3f centre = Skarrow_UIKeyNavigation_GetCenter(go, nullptr);
        Vector3f v(centre.x - c.x, centre.y - c.y, centre.z - c.z);
        const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        // Dividing by the length leaves the cosine of the angle between direction and offset. For
        // objects at practically the same point the division is avoided and 0 is used, which the
        // next test rejects.
        const float dot = length > 1e-5f ? (d.x * v.x + d.y * v.y + d.z * v.z) / length : 0.0f;
        // 0.707 is about the cosine of 45 degrees. Searching right from (0, 0), an object at (100,
        // 50) gives 100 / 111.8 = 0.89 and stays; one at (50, 100) gives 0.45 and is dropped.
        if (dot < 0.707f)
            continue;
        // The offset goes back to local axes before weighting, so the weights follow self's
        // rotation. With weights 1 and 2, an offset of (100, 50) becomes (100, 100) and scores
        // 20000, while (130, 0) scores 16900 and wins although it is farther away: objects in line
        // are preferred.
        v = VexelEngine_Transform_InverseTransformDirection(t, v, nullptr);
        v.x *= x;
        v.y *= y;
        // The squared length is enough for comparing, so no root is taken.
        const float m = v.x * v.x + v.y * v.y + v.z * v.z;
        // Equal scores pass, so of two equally good candidates the later one in the list wins.
        if (m > best)
            continue;
        result = go;
        best = m;
    }
    return result;
}

namespace SkarrowUIKeys
{
// The explicit target when it is active; null when the constraint forbids the direction; else the
// search.
GO* Direction(Navigation* self, GO* target, bool forbidden, Vector3f dir, float x, float y)
{
    // Tested before the constraint, so an active explicit neighbour is used even in a direction
    // the constraint forbids. An inactive or unset one falls through to the constraint and then
    // the search.
    if (Skarrow_UIKeyNavigation_IsActive(target, nullptr))
        return target;
    if (forbidden)
        return nullptr;
    return Skarrow_UIKeyNavigation_Get(self, dir, x, y, nullptr);
}
// True means that left and right are forbidden, not allowed: the Vertical constraint keeps
// movement to up and down, and Explicit rules out the search altogether.
bool Horizontal(Navigation* self)
{
    return self->constraint == Skarrow_UIKeyNavigation_Constraint_Vertical ||
           self->constraint == Skarrow_UIKeyNavigation_Constraint_Explicit;
}
// The counterpart for up and down: true, meaning forbidden, under the Horizontal and Explicit
// constraints.
bool Vertical(Navigation* self)
{
    return self->constraint == Skarrow_UIKeyNavigation_Constraint_Horizontal ||
           self->constraint == Skarrow_UIKeyNavigation_Constraint_Explicit;
}
} // namespace SkarrowUIKeys

// The weights 1 and 2 make a vertical offset count double, so the search favours objects in the
// same row. GetRight uses the same pair.
extern "C" VexelEngine_GameObject_t* Skarrow_UIKeyNavigation_GetLeft(Skarrow_UIKeyNavigation_t* self,
                                                                     const QorvMethod*)
{
    return SkarrowUIKeys::Direction(qorv::codegen::NullCheck(self), self->onLeft,
                                    SkarrowUIKeys::Horizontal(self), Vector3f(-1, 0, 0), 1.0f, 2.0f);
}

extern "C" VexelEngine_GameObject_t* Skarrow_UIKeyNavigation_GetRight(Skarrow_UIKeyNavigation_t* self,
                                                                      const QorvMethod*)
{
    return SkarrowUIKeys::Direction(qorv::codegen::NullCheck(self), self->onRight,
                                    SkarrowUIKeys::Horizontal(self), Vector3f(1, 0, 0), 1.0f, 2.0f);
}

// The weights are swapped against the horizontal moves: here a sideways offset counts double,
// which favours the same column. GetDown does likewise.
extern "C" VexelEngine_GameObject_t* Skarrow_UIKeyNavigation_GetUp(Skarrow_UIKeyNavigation_t* self,
                                                                   const QorvMethod*)
{
    return SkarrowUIKeys::Direction(qorv::codegen::NullCheck(self), self->onUp, SkarrowUIKeys::Vertical(self),
                                    Vector3f(0, 1, 0), 2.0f, 1.0f);
}

extern "C" VexelEngine_GameObject_t* Skarrow_UIKeyNavigation_GetDown(Skarrow_UIKeyNavigation_t* self,
                                                                     const QorvMethod*)
{
    return SkarrowUIKeys::Direction(qorv::codegen::NullCheck(self), self->onDown,
                                    SkarrowUIKeys::Vertical(self), Vector3f(0, -1, 0), 2.0f, 1.0f);
}

// Moves the hover for an arrow key and ignores other keys. While a popup list is open it does
// nothing, so the arrows do not move the hover away from it.
extern "C" void Skarrow_UIKeyNavigation_OnNavigate(Skarrow_UIKeyNavigation_t* self, int32_t key,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIKeyNavigation_OnNavigate);
    qorv::codegen::NullCheck(self);
    if (Skarrow_UIPopupList_get_isOpen(nullptr))
        return;
    VexelEngine_GameObject_t* go = nullptr;
    switch (key)
    {
    case SkarrowUIKeys::kUp:
        go = Skarrow_UIKeyNavigation_GetUp(self, nullptr);
        break;
    case SkarrowUIKeys::kDown:
        go = Skarrow_UIKeyNavigation_GetDown(self, nullptr);
        break;
    case SkarrowUIKeys::kRight:
        go = Skarrow_UIKeyNavigation_GetRight(self, nullptr);
        break;
    case SkarrowUIKeys::kLeft:
        go = Skarrow_UIKeyNavigation_GetLeft(self, nullptr);
        break;
    default:
        return;
    }
    // Without a target the hover stays where it is instead of being cleared.
    if (go != nullptr)
        Skarrow_UICamera_set_hoveredObject(go, nullptr);
}

// Handles Tab alone and moves the selection, where the arrow keys move the hover. The onTab object
// comes first; without one the four directions are tried in turn until one yields an object.
extern "C" void Skarrow_UIKeyNavigation_OnKey(Skarrow_UIKeyNavigation_t* self, int32_t key,
                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIKeyNavigation_OnKey);
    auto* cam = Skarrow_UICamera_Statics(QORV_CLASS("Skarrow.UICamera"));
    if (key != SkarrowUIKeys::kTab)
        return;
    VexelEngine_GameObject_t* go = qorv::codegen::NullCheck(self)->onTab;
    if (go == nullptr)
    {
        // Each look-up reads self again: none of them runs script code.
        if (SkarrowUIKeys::KeyHeld(cam, SkarrowUIKeys::kLeftShift) ||
            SkarrowUIKeys::KeyHeld(cam, SkarrowUIKeys::kRightShift))
        {
            // With Shift the order is left, up, down, right, the exact reverse of the order
            // without it, so Shift and Tab tend to step back.
            go = Skarrow_UIKeyNavigation_GetLeft(self, nullptr);
            if (go == nullptr)
                go = Skarrow_UIKeyNavigation_GetUp(self, nullptr);
            if (go == nullptr)
                go = Skarrow_UIKeyNavigation_GetDown(self, nullptr);
            if (go == nullptr)
                go = Skarrow_UIKeyNavigation_GetRight(self, nullptr);
        }
        else
        {
            // Right comes first, then down, as in reading order; up and left are used only when
            // neither yields an object.
            go = Skarrow_UIKeyNavigation_GetRight(self, nullptr);
            if (go == nullptr)
                go = Skarrow_UIKeyNavigation_GetDown(self, nullptr);
            if (go == nullptr)
                go = Skarrow_UIKeyNavigation_GetUp(self, nullptr);
            if (go == nullptr)
                go = Skarrow_UIKeyNavigation_GetLeft(self, nullptr);
        }
    }
    if (go != nullptr)
        Skarrow_UICamera_set_selectedObject(go, nullptr);
}

// A click passes the hover on to the onClick object, provided that object is active; otherwise the
// hover is left alone.
extern "C" void Skarrow_UIKeyNavigation_OnClick(Skarrow_UIKeyNavigation_t* self, const QorvMethod*)
{
    VexelEngine_GameObject_t* target = qorv::codegen::NullCheck(self)->onClick;
    if (Skarrow_PLIXTools_GetActive_VexelEngine_GameObject(target, nullptr))
        Skarrow_UICamera_set_hoveredObject(target, nullptr);
}
