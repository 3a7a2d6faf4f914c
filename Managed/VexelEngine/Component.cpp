// VexelEngine.Component, VexelEngine.GameObject (Component.decl): the members built on the
// internal calls. A component's queries go through its game object; a component without one
// raises System.NullReferenceException.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Component.usages.h"
#include "VexelEngine/GameObject.h"

using qorv::codegen::CallMethod;

namespace
{
// Turns the general System.Array that GetComponentsInternal returns into the array type that the
// GetComponents family of GameObject hands out. The expected type is built from the element class,
// so callers pass the class of one element and not that of the array.
QorvArray* AsComponentArray(System_Array_t* array, QorvClass* componentClass)
{
    // The 1 is the array rank: for VexelEngine.Component the cast is made against
    // VexelEngine.Component[].
    return qorv::codegen::CastClass<QorvArray>(array, qorv::vm::Class::GetArrayClass(componentClass, 1));
}
} // namespace

// --- Component ---------------------------------------------------------------------------------

extern "C" QorvString* VexelEngine_Component_get_tag(VexelEngine_Component_t* self, const QorvMethod* method)
{
    // The pattern shared by the tag and component queries below: fetch the game object through the
    // component's own getter, check it for null, then call the GameObject member of the same name.
    // The tag therefore belongs to the game object, and components on one object report the same
    // tag.
    QORV_METHOD_PROLOGUE(VexelEngine_Component_get_tag);
    auto* gameObject =
        CallMethod<VexelEngine_GameObject_t*>(QORV_METHOD("VexelEngine.Component::get_gameObject"), self);
    // The check stands between the two calls so that a missing game object raises the managed
    // exception before GameObject::get_tag is entered with a null self.
    return CallMethod<QorvString*>(QORV_METHOD("VexelEngine.GameObject::get_tag"),
                                   qorv::codegen::NullCheck(gameObject));
}

// Writes the tag of the game object, so the change is visible through its other components too.
// Just the game object is checked for null; value is passed on as given, and judging it is left to
// GameObject::set_tag.
extern "C" void VexelEngine_Component_set_tag(VexelEngine_Component_t* self, QorvString* value,
                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Component_set_tag);
    auto* gameObject =
        CallMethod<VexelEngine_GameObject_t*>(QORV_METHOD("VexelEngine.Component::get_gameObject"), self);
    CallMethod<void>(QORV_METHOD("VexelEngine.GameObject::set_tag"), qorv::codegen::NullCheck(gameObject),
                     value);
}

// Searches the component's own game object, so the result may be this very component if it matches
// the type. What GameObject::GetComponent returns is passed back without a check, and callers have
// to be ready for null.
extern "C" VexelEngine_Component_t*
VexelEngine_Component_GetComponent_System_Type(VexelEngine_Component_t* self, System_Type_t* type,
                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Component_GetComponent_System_Type);
    auto* gameObject =
        CallMethod<VexelEngine_GameObject_t*>(QORV_METHOD("VexelEngine.Component::get_gameObject"), self);
    return CallMethod<VexelEngine_Component_t*>(
        QORV_METHOD("VexelEngine.GameObject::GetComponent(System.Type)"),
        qorv::codegen::NullCheck(gameObject), type);
}

// The full form of the child search. The search starts at the game object that holds this
// component, and includeInactive is passed on unchanged to the GameObject overload with the same
// parameters.
extern "C" VexelEngine_Component_t* VexelEngine_Component_GetComponentInChildren_System_Type_Boolean(
    VexelEngine_Component_t* self, System_Type_t* t, bool includeInactive, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Component_GetComponentInChildren_System_Type_Boolean);
    auto* gameObject =
        CallMethod<VexelEngine_GameObject_t*>(QORV_METHOD("VexelEngine.Component::get_gameObject"), self);
    return CallMethod<VexelEngine_Component_t*>(
        QORV_METHOD("VexelEngine.GameObject::GetComponentInChildren(System.Type,System.Boolean)"),
        qorv::codegen::NullCheck(gameObject), t, includeInactive);
}

// Short form with includeInactive set to false. It calls the function above directly, so the game
// object lookup, the null check and the method prologue all happen there and are not repeated
// here.
extern "C" VexelEngine_Component_t*
VexelEngine_Component_GetComponentInChildren_System_Type(VexelEngine_Component_t* self, System_Type_t* t,
                                                         const QorvMethod*)
{
    return VexelEngine_Component_GetComponentInChildren_System_Type_Boolean(self, t, false, nullptr);
}

// Same route as the child search, but towards the parents. This form has no includeInactive
// parameter, so the caller cannot choose how inactive objects are treated.
extern "C" VexelEngine_Component_t*
VexelEngine_Component_GetComponentInParent_System_Type(VexelEngine_Component_t* self, System_Type_t* t,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Component_GetComponentInParent_System_Type);
    auto* gameObject =
        CallMethod<VexelEngine_GameObject_t*>(QORV_METHOD("VexelEngine.Component::get_gameObject"), self);
    return CallMethod<VexelEngine_Component_t*>(
        QORV_METHOD("VexelEngine.GameObject::GetComponentInParent(System.Type)"),
        qorv::codegen::NullCheck(gameObject), t);
}

// Clears the list and fills it with the components of the type on the component's game object.
extern "C" void
VexelEngine_Component_GetComponents_System_Type_System_Collections_Generic_List_1_VexelEngine_Component(
    VexelEngine_Component_t* self, System_Type_t* type,
    System_Collections_Generic_List_1_VexelEngine_Component_t* results, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_Component_GetComponents_System_Type_System_Collections_Generic_List_1_VexelEngine_Component);
    // Unlike the neighbouring queries, this one passes the component itself to an internal member
    // of Component, so no game object is fetched or checked here. The reinterpret_cast changes
    // just the static type of the pointer: the caller's own list object is the one that gets
    // filled, and there is nothing to return.
    CallMethod<void>(QORV_METHOD("VexelEngine.Component::GetComponentsForListInternal"), self, type,
                     reinterpret_cast<QorvObject*>(results));
}

// The array form. From here the call runs through GameObject::GetComponents(System.Type), further
// down, which asks GetComponentsInternal for an array and casts it to Component[]. A caller that
// wants to reuse a list takes the overload above.
extern "C" QorvArray* VexelEngine_Component_GetComponents_System_Type(VexelEngine_Component_t* self,
                                                                      System_Type_t* type,
                                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Component_GetComponents_System_Type);
    auto* gameObject =
        CallMethod<VexelEngine_GameObject_t*>(QORV_METHOD("VexelEngine.Component::get_gameObject"), self);
    return CallMethod<QorvArray*>(QORV_METHOD("VexelEngine.GameObject::GetComponents(System.Type)"),
                                  qorv::codegen::NullCheck(gameObject), type);
}

// The full form for a search through the children. The flag travels through the GameObject
// overload into the third flag of GetComponentsInternal, so its meaning is settled there and not
// in this function.
extern "C" QorvArray* VexelEngine_Component_GetComponentsInChildren_System_Type_Boolean(
    VexelEngine_Component_t* self, System_Type_t* t, bool includeInactive, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Component_GetComponentsInChildren_System_Type_Boolean);
    auto* gameObject =
        CallMethod<VexelEngine_GameObject_t*>(QORV_METHOD("VexelEngine.Component::get_gameObject"), self);
    return CallMethod<QorvArray*>(
        QORV_METHOD("VexelEngine.GameObject::GetComponentsInChildren(System.Type,System.Boolean)"),
        qorv::codegen::NullCheck(gameObject), t, includeInactive);
}

// Short form with includeInactive false. Called for type T, it ends in GetComponentsInternal with
// the flags false, true, false, false, the same as an explicit false in the overload above.
extern "C" QorvArray* VexelEngine_Component_GetComponentsInChildren_System_Type(VexelEngine_Component_t* self,
                                                                                System_Type_t* t,
                                                                                const QorvMethod*)
{
    return VexelEngine_Component_GetComponentsInChildren_System_Type_Boolean(self, t, false, nullptr);
}

// Mirrors GetComponentsInChildren, with the GameObject member for parents as its target. The two
// differ in the end by a single flag of GetComponentsInternal, the fourth, which is true for
// parents.
extern "C" QorvArray* VexelEngine_Component_GetComponentsInParent_System_Type_Boolean(
    VexelEngine_Component_t* self, System_Type_t* t, bool includeInactive, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Component_GetComponentsInParent_System_Type_Boolean);
    auto* gameObject =
        CallMethod<VexelEngine_GameObject_t*>(QORV_METHOD("VexelEngine.Component::get_gameObject"), self);
    return CallMethod<QorvArray*>(
        QORV_METHOD("VexelEngine.GameObject::GetComponentsInParent(System.Type,System.Boolean)"),
        qorv::codegen::NullCheck(gameObject), t, includeInactive);
}

// Short form with includeInactive false; as with the child search, the overload above does the
// lookup and the null check.
extern "C" QorvArray* VexelEngine_Component_GetComponentsInParent_System_Type(VexelEngine_Component_t* self,
                                                                              System_Type_t* t,
                                                                              const QorvMethod*)
{
    return VexelEngine_Component_GetComponentsInParent_System_Type_Boolean(self, t, false, nullptr);
}

// The message overloads: value null and options RequireReceiver where omitted.

extern "C" void VexelEngine_Component_SendMessageUpwards_String(VexelEngine_Component_t* self,
                                                                QorvString* methodName,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Component_SendMessageUpwards_String);
    // Component's message calls go to the three-argument overload of Component itself, not to the
    // game object, so no game object is fetched or checked here. The null is cast to QorvObject*
    // because CallMethod takes its arguments as a template would: a bare nullptr would have a type
    // of its own. The 0 is RequireReceiver.
    CallMethod<void>(QORV_METHOD("VexelEngine.Component::SendMessageUpwards(System.String,System.Object,"
                                 "VexelEngine.SendMessageOptions)"),
                     self, methodName, static_cast<QorvObject*>(nullptr), int32_t(0));
}

// Carries a value for the receiving method but still fixes the options at 0, RequireReceiver.
// Passing a null value gives exactly the call that the overload without a value makes.
extern "C" void VexelEngine_Component_SendMessageUpwards_String_Object(VexelEngine_Component_t* self,
                                                                       QorvString* methodName,
                                                                       QorvObject* value,
                                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Component_SendMessageUpwards_String_Object);
    CallMethod<void>(QORV_METHOD("VexelEngine.Component::SendMessageUpwards(System.String,System.Object,"
                                 "VexelEngine.SendMessageOptions)"),
                     self, methodName, value, int32_t(0));
}

// Lets the caller choose the options while the value stays null. The enum travels as its int32_t
// number and is passed on without a range check.
extern "C" void VexelEngine_Component_SendMessageUpwards_String_VexelEngine_SendMessageOptions(
    VexelEngine_Component_t* self, QorvString* methodName, int32_t options, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Component_SendMessageUpwards_String_VexelEngine_SendMessageOptions);
    CallMethod<void>(QORV_METHOD("VexelEngine.Component::SendMessageUpwards(System.String,System.Object,"
                                 "VexelEngine.SendMessageOptions)"),
                     self, methodName, static_cast<QorvObject*>(nullptr), options);
}

// SendMessage follows the same scheme as SendMessageUpwards, with a different target method. The
// full signature in the QORV_METHOD string is what selects the three-argument overload; with
// another parameter list it would name another method.
extern "C" void VexelEngine_Component_SendMessage_String(VexelEngine_Component_t* self,
                                                         QorvString* methodName, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Component_SendMessage_String);
    CallMethod<void>(
        QORV_METHOD(
            "VexelEngine.Component::SendMessage(System.String,System.Object,VexelEngine.SendMessageOptions)"),
        self, methodName, static_cast<QorvObject*>(nullptr), int32_t(0));
}

// The value is handed on as an object reference, so a managed value type has to be boxed by the
// caller before it gets here.
extern "C" void VexelEngine_Component_SendMessage_String_Object(VexelEngine_Component_t* self,
                                                                QorvString* methodName, QorvObject* value,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Component_SendMessage_String_Object);
    CallMethod<void>(
        QORV_METHOD(
            "VexelEngine.Component::SendMessage(System.String,System.Object,VexelEngine.SendMessageOptions)"),
        self, methodName, value, int32_t(0));
}

// The third parameter is the options number, not a message value: an integer given here sets how a
// missing receiver is treated and never reaches the receiving method.
extern "C" void VexelEngine_Component_SendMessage_String_VexelEngine_SendMessageOptions(
    VexelEngine_Component_t* self, QorvString* methodName, int32_t options, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Component_SendMessage_String_VexelEngine_SendMessageOptions);
    CallMethod<void>(
        QORV_METHOD(
            "VexelEngine.Component::SendMessage(System.String,System.Object,VexelEngine.SendMessageOptions)"),
        self, methodName, static_cast<QorvObject*>(nullptr), options);
}

// Shortest form of the broadcast: null value and options 0, so it demands a receiver just as the
// short forms of SendMessage and SendMessageUpwards do.
extern "C" void VexelEngine_Component_BroadcastMessage_String(VexelEngine_Component_t* self,
                                                              QorvString* methodName,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Component_BroadcastMessage_String);
    CallMethod<void>(QORV_METHOD("VexelEngine.Component::BroadcastMessage(System.String,System.Object,"
                                 "VexelEngine.SendMessageOptions)"),
                     self, methodName, static_cast<QorvObject*>(nullptr), int32_t(0));
}

// Adds the value to the short form and keeps options at 0. A caller that needs both a value and
// other options has to use the three-argument method named in the call.
extern "C" void VexelEngine_Component_BroadcastMessage_String_Object(VexelEngine_Component_t* self,
                                                                     QorvString* methodName,
                                                                     QorvObject* value,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Component_BroadcastMessage_String_Object);
    CallMethod<void>(QORV_METHOD("VexelEngine.Component::BroadcastMessage(System.String,System.Object,"
                                 "VexelEngine.SendMessageOptions)"),
                     self, methodName, value, int32_t(0));
}

// Takes the options from the caller and fixes the value at null. Passing 0 gives the same call as
// the overload that takes a name alone.
extern "C" void VexelEngine_Component_BroadcastMessage_String_VexelEngine_SendMessageOptions(
    VexelEngine_Component_t* self, QorvString* methodName, int32_t options, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Component_BroadcastMessage_String_VexelEngine_SendMessageOptions);
    CallMethod<void>(QORV_METHOD("VexelEngine.Component::BroadcastMessage(System.String,System.Object,"
                                 "VexelEngine.SendMessageOptions)"),
                     self, methodName, static_cast<QorvObject*>(nullptr), options);
}

// --- GameObject --------------------------------------------------------------------------------

extern "C" void VexelEngine_GameObject_SendMessage_String(VexelEngine_GameObject_t* self,
                                                          QorvString* methodName, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GameObject_SendMessage_String);
    // The GameObject versions repeat the defaults of the Component versions, null value and 0 for
    // RequireReceiver, but their target is the three-argument method of GameObject, with the game
    // object as self. If the defaults change, both groups have to change together.
    CallMethod<void>(QORV_METHOD("VexelEngine.GameObject::SendMessage(System.String,System.Object,"
                                 "VexelEngine.SendMessageOptions)"),
                     self, methodName, static_cast<QorvObject*>(nullptr), int32_t(0));
}

// Options come from the caller as the enum's number; the value is null, as in the overload above.
extern "C" void VexelEngine_GameObject_SendMessage_String_VexelEngine_SendMessageOptions(
    VexelEngine_GameObject_t* self, QorvString* methodName, int32_t options, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GameObject_SendMessage_String_VexelEngine_SendMessageOptions);
    CallMethod<void>(QORV_METHOD("VexelEngine.GameObject::SendMessage(System.String,System.Object,"
                                 "VexelEngine.SendMessageOptions)"),
                     self, methodName, static_cast<QorvObject*>(nullptr), options);
}

// Same defaults as GameObject's SendMessage(String), aimed at the broadcast method.
extern "C" void VexelEngine_GameObject_BroadcastMessage_String(VexelEngine_GameObject_t* self,
                                                               QorvString* methodName,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GameObject_BroadcastMessage_String);
    CallMethod<void>(QORV_METHOD("VexelEngine.GameObject::BroadcastMessage(System.String,System.Object,"
                                 "VexelEngine.SendMessageOptions)"),
                     self, methodName, static_cast<QorvObject*>(nullptr), int32_t(0));
}

// Broadcast with chosen options and a null value. Options 0 would make it equal to the overload
// above.
extern "C" void VexelEngine_GameObject_BroadcastMessage_String_VexelEngine_SendMessageOptions(
    VexelEngine_GameObject_t* self, QorvString* methodName, int32_t options, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GameObject_BroadcastMessage_String_VexelEngine_SendMessageOptions);
    CallMethod<void>(QORV_METHOD("VexelEngine.GameObject::BroadcastMessage(System.String,System.Object,"
                                 "VexelEngine.SendMessageOptions)"),
                     self, methodName, static_cast<QorvObject*>(nullptr), options);
}

// The managed object already exists when a constructor runs; this one sets up its base part and
// then has Internal_CreateGameObject create the engine side for it.
extern "C" void VexelEngine_GameObject_ctor(VexelEngine_GameObject_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GameObject_ctor);
    // The base constructor comes first, as in any managed constructor, so that the Object part is
    // set up before the object is passed to the engine.
    CallMethod<void>(QORV_METHOD("VexelEngine.Object::.ctor"), self);
    // A null name stands for no name given. The cast gives the argument the string type that the
    // method expects.
    CallMethod<void>(QORV_METHOD("VexelEngine.GameObject::Internal_CreateGameObject"), self,
                     static_cast<QorvString*>(nullptr));
}

// Same two steps as the constructor without parameters, with the caller's name in place of null.
// The name is not tested, so a null name makes exactly the call that the constructor above makes.
extern "C" void VexelEngine_GameObject_ctor_String(VexelEngine_GameObject_t* self, QorvString* name,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GameObject_ctor_String);
    CallMethod<void>(QORV_METHOD("VexelEngine.Object::.ctor"), self);
    CallMethod<void>(QORV_METHOD("VexelEngine.GameObject::Internal_CreateGameObject"), self, name);
}

// Creates the object as the name constructor does and then adds one component for each type in the
// array. The creation must come before the loop, because Internal_AddComponentWithType works on
// the game object that it has set up.
extern "C" void VexelEngine_GameObject_ctor_String_System_TypeArray(VexelEngine_GameObject_t* self,
                                                                    QorvString* name, QorvArray* components,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GameObject_ctor_String_System_TypeArray);
    CallMethod<void>(QORV_METHOD("VexelEngine.Object::.ctor"), self);
    CallMethod<void>(QORV_METHOD("VexelEngine.GameObject::Internal_CreateGameObject"), self, name);
    // The array is checked after the object has been created, so a null array raises the exception
    // at a point where the engine object already exists. An empty array gives a count of 0 and
    // leaves the object as the name constructor would.
    const int32_t count = qorv::codegen::ArrayLength(qorv::codegen::NullCheck(components));
    // Types are added in array order: for two types, index 0 is added before index 1, so a
    // component can rely on those listed ahead of it. A type listed twice is requested twice. The
    // returned components are dropped; callers fetch them later through GetComponent.
    for (int32_t i = 0; i < count; ++i)
        CallMethod<VexelEngine_Component_t*>(
            QORV_METHOD("VexelEngine.GameObject::Internal_AddComponentWithType"), self,
            qorv::codegen::ArrayElement<System_Type_t*>(components, i));
}

// Returns the object itself, so code that asks for gameObject gets the same answer from a game
// object as from one of its components. Nothing is looked up, and a null self simply comes back as
// null.
extern "C" VexelEngine_GameObject_t* VexelEngine_GameObject_get_gameObject(VexelEngine_GameObject_t* self,
                                                                           const QorvMethod*)
{
    return self;
}

// Short form of the child search with includeInactive false. The Component member with the same
// parameters applies the same default, so both entry points give the same search for one game
// object.
extern "C" VexelEngine_Component_t*
VexelEngine_GameObject_GetComponentInChildren_System_Type(VexelEngine_GameObject_t* self, System_Type_t* type,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GameObject_GetComponentInChildren_System_Type);
    return CallMethod<VexelEngine_Component_t*>(
        QORV_METHOD("VexelEngine.GameObject::GetComponentInChildren(System.Type,System.Boolean)"), self, type,
        false);
}

// Uses the same internal member as the constructor that takes a type array, but returns the new
// component to the caller. The static type is Component, so a caller that wants the concrete type
// has to cast.
extern "C" VexelEngine_Component_t*
VexelEngine_GameObject_AddComponent_System_Type(VexelEngine_GameObject_t* self, System_Type_t* componentType,
                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GameObject_AddComponent_System_Type);
    return CallMethod<VexelEngine_Component_t*>(
        QORV_METHOD("VexelEngine.GameObject::Internal_AddComponentWithType"), self, componentType);
}

// Clears the list and fills it with the object's components of the type.
extern "C" void
VexelEngine_GameObject_GetComponents_System_Type_System_Collections_Generic_List_1_VexelEngine_Component(
    VexelEngine_GameObject_t* self, System_Type_t* type,
    System_Collections_Generic_List_1_VexelEngine_Component_t* results, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_GameObject_GetComponents_System_Type_System_Collections_Generic_List_1_VexelEngine_Component);
    // The flags are positional and easy to mix up. Compared with the calls below, the second is
    // true for searches through children or parents, the third is includeInactive and the fourth
    // is true for parents. Here the search stays on this object and takes inactive ones too. The
    // results arrive in the list passed last, so the returned array is ignored.
    CallMethod<System_Array_t*>(QORV_METHOD("VexelEngine.GameObject::GetComponentsInternal"), self, type,
                                false, false, true, false, reinterpret_cast<QorvObject*>(results));
}

// Same search as the list form above, with the same four flags. A null list in the last position
// means that the result is taken from the return value instead.
extern "C" QorvArray* VexelEngine_GameObject_GetComponents_System_Type(VexelEngine_GameObject_t* self,
                                                                       System_Type_t* type,
                                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GameObject_GetComponents_System_Type);
    auto* found =
        CallMethod<System_Array_t*>(QORV_METHOD("VexelEngine.GameObject::GetComponentsInternal"), self, type,
                                    false, false, true, false, static_cast<QorvObject*>(nullptr));
    // GetComponentsInternal is declared as returning a plain System.Array, so the cast is needed
    // before the result can be handed out as an array of Component, whatever narrower type was
    // searched for.
    return AsComponentArray(found, QORV_CLASS("VexelEngine.Component"));
}

// Child search that leaves out inactive objects. The flags are false, true, false, false, the same
// as the overload below receives for includeInactive false, but this function makes the call
// itself instead of forwarding.
extern "C" QorvArray*
VexelEngine_GameObject_GetComponentsInChildren_System_Type(VexelEngine_GameObject_t* self,
                                                           System_Type_t* type, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GameObject_GetComponentsInChildren_System_Type);
    auto* found =
        CallMethod<System_Array_t*>(QORV_METHOD("VexelEngine.GameObject::GetComponentsInternal"), self, type,
                                    false, true, false, false, static_cast<QorvObject*>(nullptr));
    return AsComponentArray(found, QORV_CLASS("VexelEngine.Component"));
}

// Here the caller's includeInactive fills the third flag. Passing true gives false, true, true,
// false; the second flag stays true because the search still has to leave this object and go
// through the children.
extern "C" QorvArray* VexelEngine_GameObject_GetComponentsInChildren_System_Type_Boolean(
    VexelEngine_GameObject_t* self, System_Type_t* type, bool includeInactive, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GameObject_GetComponentsInChildren_System_Type_Boolean);
    auto* found =
        CallMethod<System_Array_t*>(QORV_METHOD("VexelEngine.GameObject::GetComponentsInternal"), self, type,
                                    false, true, includeInactive, false, static_cast<QorvObject*>(nullptr));
    return AsComponentArray(found, QORV_CLASS("VexelEngine.Component"));
}

// Parent search without inactive objects. The flags are those of
// GetComponentsInChildren(System.Type) except for the last one, which is true and turns the search
// towards the parents.
extern "C" QorvArray* VexelEngine_GameObject_GetComponentsInParent_System_Type(VexelEngine_GameObject_t* self,
                                                                               System_Type_t* type,
                                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GameObject_GetComponentsInParent_System_Type);
    auto* found =
        CallMethod<System_Array_t*>(QORV_METHOD("VexelEngine.GameObject::GetComponentsInternal"), self, type,
                                    false, true, false, true, static_cast<QorvObject*>(nullptr));
    return AsComponentArray(found, QORV_CLASS("VexelEngine.Component"));
}

// Parent search with the caller's choice for inactive objects: includeInactive true gives false,
// true, true, true. Component's GetComponentsInParent overloads end here too, after their null
// check on the game object.
extern "C" QorvArray* VexelEngine_GameObject_GetComponentsInParent_System_Type_Boolean(
    VexelEngine_GameObject_t* self, System_Type_t* type, bool includeInactive, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GameObject_GetComponentsInParent_System_Type_Boolean);
    // The second and fourth flags belong together for a parent search. With the fourth set to
    // false, this call would be the same as the one for children.
    auto* found =
        CallMethod<System_Array_t*>(QORV_METHOD("VexelEngine.GameObject::GetComponentsInternal"), self, type,
                                    false, true, includeInactive, true, static_cast<QorvObject*>(nullptr));
    return AsComponentArray(found, QORV_CLASS("VexelEngine.Component"));
}
