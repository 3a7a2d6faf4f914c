// The closed generic members the tests call (Scripts.decl), written the way every closed instance
// of the engine API's generic members is written (Managed/VexelEngine/GenericMembers.h).
#include "EngineTests/GenericInstances.h"
#include "EngineTests/Generics.usages.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/VexelEngine/GenericMembers.h"

using namespace VexelEngineGenerics;
using qorv::codegen::CallMethod;

namespace
{
// These functions are generic members closed over one fixed type. Most turn the class into a type
// object, call the non-generic member named by its signature string, and fit the result to the
// closed type before the C++ cast. The GetComponent forms go through a helper with the fast path
// method instead. Short overloads forward to a longer one with the omitted argument filled in, and
// the overloads that take a list hand it to the callee and return nothing. The functions keep no
// state of their own.
QorvObject* Obj(void* object)
{
    return static_cast<QorvObject*>(object);
}
} // namespace

extern "C" VexelEngine_Transform_t*
VexelEngine_GameObject_GetComponent__VexelEngine_Transform(VexelEngine_GameObject_t* self,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GameObject_GetComponent__VexelEngine_Transform);
    // The class asked for and the pointer type returned must name the same type, because
    // reinterpret_cast checks nothing.
    return reinterpret_cast<VexelEngine_Transform_t*>(
        GetComponentThroughSlot(Obj(self), QORV_CLASS("VexelEngine.Transform"),
                                QORV_METHOD("VexelEngine.GameObject::GetComponentFastPath")));
}

extern "C" VexelEngine_Behaviour_t*
VexelEngine_Component_GetComponent__VexelEngine_Behaviour(VexelEngine_Component_t* self,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Component_GetComponent__VexelEngine_Behaviour);
    // The fast path method must belong to the class that declares this member. It is the one of
    // Component here, while the GameObject version above names its own, since self is a different
    // kind of object in each.
    return reinterpret_cast<VexelEngine_Behaviour_t*>(
        GetComponentThroughSlot(Obj(self), QORV_CLASS("VexelEngine.Behaviour"),
                                QORV_METHOD("VexelEngine.Component::GetComponentFastPath")));
}

extern "C" QorvArray*
VexelEngine_GameObject_GetComponents__VexelEngine_Behaviour(VexelEngine_GameObject_t* self,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GameObject_GetComponents__VexelEngine_Behaviour);
    QorvClass* t = QORV_CLASS("VexelEngine.Behaviour");
    // The trailing null stands where the list overload passes its list, so here the result comes
    // back as the return value. It is cast to QorvObject* because a bare nullptr would reach the
    // call as std::nullptr_t instead of an object pointer. The second flag is false here and true
    // in the InChildren members, and the third is the position where those pass includeInactive.
    return CastToArrayOf(CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.GameObject::GetComponentsInternal"),
                                                 self, TypeOf(t), true, false, true, false,
                                                 static_cast<QorvObject*>(nullptr)),
                         t);
}

extern "C" VexelEngine_Transform_t*
VexelEngine_GameObject_AddComponent__VexelEngine_Transform(VexelEngine_GameObject_t* self,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GameObject_AddComponent__VexelEngine_Transform);
    QorvClass* t = QORV_CLASS("VexelEngine.Transform");
    // The result goes through IsInstanceOf, while the Instantiate, FindObjectOfType and
    // CreateInstance members use CastTo. Keep that difference when using one of them as a pattern
    // for another.
    return reinterpret_cast<VexelEngine_Transform_t*>(
        IsInstanceOf(CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.GameObject::AddComponent(System.Type)"),
                                             self, TypeOf(t)),
                     t));
}

extern "C" VexelEngine_GameObject_t*
VexelEngine_Object_Instantiate_M0__VexelEngine_GameObject(VexelEngine_GameObject_t* original,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Object_Instantiate_M0__VexelEngine_GameObject);
    // The non-generic member is called for a plain object, so CastTo has to bring the result to
    // GameObject before the unchecked C++ cast. The same class must appear in both casts.
    return reinterpret_cast<VexelEngine_GameObject_t*>(CastTo(
        CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.Object::Instantiate(VexelEngine.Object)"), original),
        QORV_CLASS("VexelEngine.GameObject")));
}

extern "C" VexelEngine_GameObject_t*
VexelEngine_Object_Instantiate_M0_VexelEngine_Transform_Boolean__VexelEngine_GameObject(
    VexelEngine_GameObject_t* original, VexelEngine_Transform_t* parent, bool worldPositionStays,
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_Object_Instantiate_M0_VexelEngine_Transform_Boolean__VexelEngine_GameObject);
    // The parameter list in the string picks the overload, and the arguments have to follow it in
    // number, order and type: original, parent, then the bool.
    return reinterpret_cast<VexelEngine_GameObject_t*>(CastTo(
        CallMethod<QorvObject*>(
            QORV_METHOD(
                "VexelEngine.Object::Instantiate(VexelEngine.Object,VexelEngine.Transform,System.Boolean)"),
            original, parent, worldPositionStays),
        QORV_CLASS("VexelEngine.GameObject")));
}

extern "C" VexelEngine_GameObject_t*
VexelEngine_Object_Instantiate_M0_VexelEngine_Transform__VexelEngine_GameObject(
    VexelEngine_GameObject_t* original, VexelEngine_Transform_t* parent, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Object_Instantiate_M0_VexelEngine_Transform__VexelEngine_GameObject);
    (void)method;
    // Leaving out the flag means true, so this overload behaves like the longer one called with
    // worldPositionStays set. The result needs no further cast, as the longer one has already done
    // it.
    return VexelEngine_Object_Instantiate_M0_VexelEngine_Transform_Boolean__VexelEngine_GameObject(
        original, parent, true, nullptr);
}

extern "C" VexelEngine_GameObject_t*
VexelEngine_Object_Instantiate_M0_VexelEngine_Vector3_VexelEngine_Quaternion__VexelEngine_GameObject(
    VexelEngine_GameObject_t* original, Vector3f position, Quaternionf rotation, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_Object_Instantiate_M0_VexelEngine_Vector3_VexelEngine_Quaternion__VexelEngine_GameObject);
    // The two adjacent literals join into one signature with nothing between them, so a stray
    // space or a lost comma at the break would name a different method. The position and rotation
    // structs are passed by value.
    return reinterpret_cast<VexelEngine_GameObject_t*>(
        CastTo(CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.Object::Instantiate(VexelEngine.Object,"
                                                   "VexelEngine.Vector3,VexelEngine.Quaternion)"),
                                       original, position, rotation),
               QORV_CLASS("VexelEngine.GameObject")));
}

extern "C" VexelEngine_GameObject_t*
VexelEngine_Object_Instantiate_M0_VexelEngine_Vector3_VexelEngine_Quaternion_VexelEngine_Transform__VexelEngine_GameObject(
    VexelEngine_GameObject_t* original, Vector3f position, Quaternionf rotation,
    VexelEngine_Transform_t* parent, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_Object_Instantiate_M0_VexelEngine_Vector3_VexelEngine_Quaternion_VexelEngine_Transform__VexelEngine_GameObject);
    // The signature is split in the middle of "VexelEngine.Vector3", and the pieces only make
    // sense once joined. The parent comes last, after the rotation, unlike in the overloads
    // without a position, where it directly follows the original.
    return reinterpret_cast<VexelEngine_GameObject_t*>(CastTo(
        CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.Object::Instantiate(VexelEngine.Object,VexelEngine."
                                            "Vector3,VexelEngine.Quaternion,VexelEngine.Transform)"),
                                original, position, rotation, parent),
        QORV_CLASS("VexelEngine.GameObject")));
}

extern "C" QorvArray* VexelEngine_Object_FindObjectsOfType__VexelEngine_GameObject(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Object_FindObjectsOfType__VexelEngine_GameObject);
    QorvClass* t = QORV_CLASS("VexelEngine.GameObject");
    // The call is typed as returning an array, and ElementsAs takes that array together with the
    // element class. The GetComponents members receive a plain object instead and use
    // CastToArrayOf.
    return ElementsAs(
        CallMethod<QorvArray*>(QORV_METHOD("VexelEngine.Object::FindObjectsOfType(System.Type)"), TypeOf(t)),
        t);
}

extern "C" VexelEngine_GameObject_t*
VexelEngine_Object_FindObjectOfType__VexelEngine_GameObject(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Object_FindObjectOfType__VexelEngine_GameObject);
    QorvClass* t = QORV_CLASS("VexelEngine.GameObject");
    // The singular search is a separate non-generic member, not the first element of the plural
    // one, so a change to the array version does not affect it.
    return reinterpret_cast<VexelEngine_GameObject_t*>(CastTo(
        CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.Object::FindObjectOfType(System.Type)"), TypeOf(t)),
        t));
}

extern "C" EngineTests_Settings_t*
VexelEngine_ScriptableObject_CreateInstance__EngineTests_Settings(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_ScriptableObject_CreateInstance__EngineTests_Settings);
    QorvClass* t = QORV_CLASS("EngineTests.Settings");
    // One local supplies both the type to create and the type to cast to, so the two cannot drift
    // apart when the function is copied for another class.
    return reinterpret_cast<EngineTests_Settings_t*>(
        CastTo(CallMethod<QorvObject*>(
                   QORV_METHOD("VexelEngine.ScriptableObject::CreateInstance(System.Type)"), TypeOf(t)),
               t));
}

extern "C" EngineTests_AbstractSettings_t*
VexelEngine_ScriptableObject_CreateInstance__EngineTests_AbstractSettings(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_ScriptableObject_CreateInstance__EngineTests_AbstractSettings);
    QorvClass* t = QORV_CLASS("EngineTests.AbstractSettings");
    // The steps are the same as for Settings. Nothing here tests whether the class can be
    // instantiated, so whatever CreateInstance does with an abstract class, be it a null or an
    // exception, is met by the caller or by CastTo.
    return reinterpret_cast<EngineTests_AbstractSettings_t*>(
        CastTo(CallMethod<QorvObject*>(
                   QORV_METHOD("VexelEngine.ScriptableObject::CreateInstance(System.Type)"), TypeOf(t)),
               t));
}

extern "C" QorvArray* VexelEngine_Component_GetComponentsInChildren_Boolean__EngineTests_Enemy(
    VexelEngine_Component_t* self, bool includeInactive, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Component_GetComponentsInChildren_Boolean__EngineTests_Enemy);
    QorvClass* t = QORV_CLASS("EngineTests.Enemy");
    // GetComponentsInternal is a member of GameObject, but self is a component. Its game object
    // has to be fetched first and passed in its place.
    QorvObject* gameObject = GameObjectOf(Obj(self), QORV_METHOD("VexelEngine.Component::get_gameObject"));
    // The second flag is true here, in contrast to GetComponents. The caller's includeInactive
    // takes the third position, where GetComponents has a fixed true.
    return CastToArrayOf(CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.GameObject::GetComponentsInternal"),
                                                 gameObject, TypeOf(t), true, true, includeInactive, false,
                                                 static_cast<QorvObject*>(nullptr)),
                         t);
}

extern "C" QorvArray*
VexelEngine_Component_GetComponentsInChildren__EngineTests_Enemy(VexelEngine_Component_t* self,
                                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Component_GetComponentsInChildren__EngineTests_Enemy);
    (void)method;
    // Leaving out the flag means false, so this overload asks for the search without inactive
    // objects.
    return VexelEngine_Component_GetComponentsInChildren_Boolean__EngineTests_Enemy(self, false, nullptr);
}

extern "C" EngineTests_Enemy_t*
VexelEngine_GameObject_GetComponentInParent__EngineTests_Enemy(VexelEngine_GameObject_t* self,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GameObject_GetComponentInParent__EngineTests_Enemy);
    QorvClass* t = QORV_CLASS("EngineTests.Enemy");
    // Here self is already a game object, so the step through get_gameObject that the Component
    // members need is absent.
    return reinterpret_cast<EngineTests_Enemy_t*>(
        CastTo(CallMethod<QorvObject*>(
                   QORV_METHOD("VexelEngine.GameObject::GetComponentInParent(System.Type)"), self, TypeOf(t)),
               t));
}

extern "C" void
VexelEngine_GameObject_GetComponents_System_Collections_Generic_List_1_M0__VexelEngine_Behaviour(
    VexelEngine_GameObject_t* self, System_Collections_Generic_List_1_VexelEngine_Behaviour_t* results,
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_GameObject_GetComponents_System_Collections_Generic_List_1_M0__VexelEngine_Behaviour);
    // The flags match the array version, but the caller's list fills the last position in place of
    // null. The return value is dropped, and so there is no cast: the results are delivered
    // through the list.
    CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.GameObject::GetComponentsInternal"), self,
                            TypeOf(QORV_CLASS("VexelEngine.Behaviour")), true, false, true, false,
                            Obj(results));
}

extern "C" void
VexelEngine_Component_GetComponentsInChildren_Boolean_System_Collections_Generic_List_1_M0__EngineTests_Enemy(
    VexelEngine_Component_t* self, bool includeInactive,
    System_Collections_Generic_List_1_EngineTests_Enemy_t* results, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_Component_GetComponentsInChildren_Boolean_System_Collections_Generic_List_1_M0__EngineTests_Enemy);
    QorvObject* gameObject = GameObjectOf(Obj(self), QORV_METHOD("VexelEngine.Component::get_gameObject"));
    // Both differences combine here: the game object is fetched from the component, and the list
    // goes last. The flags have to stay equal to those of the array version, or the two overloads
    // would find different components.
    CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.GameObject::GetComponentsInternal"), gameObject,
                            TypeOf(QORV_CLASS("EngineTests.Enemy")), true, true, includeInactive, false,
                            Obj(results));
}

extern "C" void
VexelEngine_Component_GetComponentsInChildren_System_Collections_Generic_List_1_M0__EngineTests_Enemy(
    VexelEngine_Component_t* self, System_Collections_Generic_List_1_EngineTests_Enemy_t* results,
    const QorvMethod* method)
{
    (void)method;
    // Passes false for includeInactive, as the short array overload does, and hands the same list
    // on. This body looks up no class or method itself, and the function it calls runs its own
    // prologue.
    VexelEngine_Component_GetComponentsInChildren_Boolean_System_Collections_Generic_List_1_M0__EngineTests_Enemy(
        self, false, results, nullptr);
}
