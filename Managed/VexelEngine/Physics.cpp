// VexelEngine's physics members (Physics.decl): the ray-cast overloads with their defaults, the
// component properties that pass values by address, the collision and controller-hit records,
// the plane, and the 2D queries.
#include <cmath>
#include <limits>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/VexelEngine/MathShared.h"
#include "VexelEngine/BoxCollider.h"
#include "VexelEngine/BoxCollider2D.h"
#include "VexelEngine/CapsuleCollider.h"
#include "VexelEngine/CharacterController.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Collider2D.h"
#include "VexelEngine/Collision.h"
#include "VexelEngine/Collision2D.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/ContactPoint.h"
#include "VexelEngine/ContactPoint2D.h"
#include "VexelEngine/ControllerColliderHit.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Physics.h"
#include "VexelEngine/Physics.usages.h"
#include "VexelEngine/Physics2D.h"
#include "VexelEngine/Plane.h"
#include "VexelEngine/Ray.h"
#include "VexelEngine/RaycastHit.h"
#include "VexelEngine/RaycastHit2D.h"
#include "VexelEngine/Rigidbody.h"
#include "mscorlib/ArrayList.h"

using qorv::codegen::CallMethod;

namespace
{
// Stands for "no limit" wherever an overload takes no distance, and its negative opens the lower
// end of the depth range in the 2D queries.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// In two's complement -5 is every bit set except bit 2 (...11111011), so as a layer mask it leaves
// out layer 2 alone. A caller who passes a mask replaces this value entirely; the two are not
// combined, so bit 2 counts again if the caller sets it.
constexpr int32_t kDefaultLayers = -5;
// Handed on as the trigger setting by the overloads that have no queryTriggerInteraction
// parameter.
constexpr int32_t kUseGlobal = 0;

// Asks the engine's own Object-to-bool conversion instead of comparing the pointer with null, so
// the engine decides what counts as alive. The parameter is void* so that the 3D and the 2D
// component types can both be passed; the static_cast makes no check, so the pointer must be null
// or point to an engine Object.
bool Alive(void* object)
{
    return VexelEngine_Object_op_Implicit(static_cast<VexelEngine_Object_t*>(object), nullptr);
}

// The rigid body when it is alive, else the collider, as the component a record stands for.
VexelEngine_Component_t* Chosen(void* rigidbody, void* collider)
{
    // Only the rigid body is tested. The collider is returned as it is, so the answer can be null
    // when neither is there, and callers that go on to use it must check it. With a live body B
    // and collider C the answer is B; with a null body it is C.
    return static_cast<VexelEngine_Component_t*>(Alive(rigidbody) ? rigidbody : collider);
}

// Checks the component before the engine call, which covers the case where Chosen fell back to a
// null collider. Collision, Collision2D and ControllerColliderHit all get their game object
// through here.
VexelEngine_GameObject_t* GameObjectOf(VexelEngine_Component_t* component)
{
    return VexelEngine_Component_get_gameObject_Wrapper(qorv::codegen::NullCheck(component), nullptr);
}

// The transform counterpart of GameObjectOf, with the same check on the component before the call.
VexelEngine_Transform_t* TransformOf(VexelEngine_Component_t* component)
{
    return VexelEngine_Component_get_transform_Wrapper(qorv::codegen::NullCheck(component), nullptr);
}

// The unit vector, or zero for a vector of length 1e-05 or less.
Vector3f Normalized(const Vector3f& v)
{
    // For (3, 0, 4) the dot product is 25 and the magnitude 5, which gives (0.6, 0, 0.8).
    const float magnitude = std::sqrt(Dot(v, v));
    // The comparison is strict, so a length equal to the epsilon already gives zero. It also keeps
    // the division away from a zero length, and a NaN length fails it and gives the zero vector
    // too.
    return magnitude > vexel::math::kNormalizeEpsilon
               ? Vector3f(v.x / magnitude, v.y / magnitude, v.z / magnitude)
               : Vector3f(0.0f, 0.0f, 0.0f);
}

// The yes-or-no query behind the Raycast overloads that have no hitInfo. The last three arguments
// are plain numbers that convert into one another silently, so a swapped layerMask and trigger
// would still compile; keep the order distance, mask, trigger.
bool Test(Vector3f origin, Vector3f direction, float maxDistance, int32_t layerMask, int32_t trigger)
{
    return VexelEngine_Physics_Internal_RaycastTest(origin, direction, maxDistance, layerMask, trigger,
                                                    nullptr);
}

// Used by the overloads that take a hitInfo. The caller's pointer is passed down untouched, so the
// engine call fills the caller's own record and the bool tells whether there was a hit.
bool Hit(Vector3f origin, Vector3f direction, VexelEngine_RaycastHit_t* hit, float maxDistance,
         int32_t layerMask, int32_t trigger)
{
    return VexelEngine_Physics_Internal_Raycast(origin, direction, hit, maxDistance, layerMask, trigger,
                                                nullptr);
}

// Collects the hits of a RaycastAll into an array. Unlike Test and Hit it calls the engine wrapper
// directly, with no member function in between, so it takes the addresses of the vectors itself.
QorvArray* All(Vector3f origin, Vector3f direction, float maxDistance, int32_t layerMask, int32_t trigger)
{
    return VexelEngine_Physics_INTERNAL_CALL_RaycastAll_Wrapper(&origin, &direction, maxDistance, layerMask,
                                                                trigger, nullptr);
}
} // namespace

// --- Physics -------------------------------------------------------------------------------------

extern "C" bool VexelEngine_Physics_Internal_Raycast(Vector3f origin, Vector3f direction,
                                                     VexelEngine_RaycastHit_t* hitInfo, float maxDistance,
                                                     int32_t layermask, int32_t queryTriggerInteraction,
                                                     const QorvMethod*)
{
    // The wrapper wants the vectors by address. These are the addresses of this function's own
    // parameter copies, so they hold only until it returns, and a write through them would not
    // reach the caller's vectors.
    return VexelEngine_Physics_INTERNAL_CALL_Internal_Raycast_Wrapper(
        &origin, &direction, hitInfo, maxDistance, layermask, queryTriggerInteraction, nullptr);
}

extern "C" bool VexelEngine_Physics_Internal_RaycastTest(Vector3f origin, Vector3f direction,
                                                         float maxDistance, int32_t layermask,
                                                         int32_t queryTriggerInteraction, const QorvMethod*)
{
    // Takes the same path as Internal_Raycast but has no hit record to fill, so the bool is the
    // whole answer.
    return VexelEngine_Physics_INTERNAL_CALL_Internal_RaycastTest_Wrapper(
        &origin, &direction, maxDistance, layermask, queryTriggerInteraction, nullptr);
}

extern "C" bool VexelEngine_Physics_Raycast_VexelEngine_Vector3_VexelEngine_Vector3(Vector3f origin,
                                                                                    Vector3f direction,
                                                                                    const QorvMethod*)
{
    // The shortest form fills in all three defaults: unlimited distance, the default layers and
    // the global trigger setting. Each longer overload below replaces one more of them with a
    // caller's value, in that order.
    return Test(origin, direction, kInfinity, kDefaultLayers, kUseGlobal);
}

extern "C" bool VexelEngine_Physics_Raycast_VexelEngine_Vector3_VexelEngine_Vector3_Single(Vector3f origin,
                                                                                           Vector3f direction,
                                                                                           float maxDistance,
                                                                                           const QorvMethod*)
{
    return Test(origin, direction, maxDistance, kDefaultLayers, kUseGlobal);
}

extern "C" bool VexelEngine_Physics_Raycast_VexelEngine_Vector3_VexelEngine_Vector3_Single_Int32(
    Vector3f origin, Vector3f direction, float maxDistance, int32_t layerMask, const QorvMethod*)
{
    // A mask given here is used exactly as passed. For example 256 has bit 8 alone set, and a mask
    // of 0 has no bits set; neither is merged with the default layers.
    return Test(origin, direction, maxDistance, layerMask, kUseGlobal);
}

extern "C" bool
VexelEngine_Physics_Raycast_VexelEngine_Vector3_VexelEngine_Vector3_Single_Int32_VexelEngine_QueryTriggerInteraction(
    Vector3f origin, Vector3f direction, float maxDistance, int32_t layerMask,
    int32_t queryTriggerInteraction, const QorvMethod*)
{
    // The full form, in which no default is left and the caller's four settings go to the engine
    // unchanged.
    return Test(origin, direction, maxDistance, layerMask, queryTriggerInteraction);
}

extern "C" bool VexelEngine_Physics_Raycast_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_RaycastHitRef(
    Vector3f origin, Vector3f direction, VexelEngine_RaycastHit_t* hitInfo, const QorvMethod*)
{
    // Here hitInfo comes before the distance, as it does in Hit, so the optional values still drop
    // off from the right-hand end.
    return Hit(origin, direction, hitInfo, kInfinity, kDefaultLayers, kUseGlobal);
}

extern "C" bool
VexelEngine_Physics_Raycast_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_RaycastHitRef_Single(
    Vector3f origin, Vector3f direction, VexelEngine_RaycastHit_t* hitInfo, float maxDistance,
    const QorvMethod*)
{
    return Hit(origin, direction, hitInfo, maxDistance, kDefaultLayers, kUseGlobal);
}

extern "C" bool
VexelEngine_Physics_Raycast_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_RaycastHitRef_Single_Int32(
    Vector3f origin, Vector3f direction, VexelEngine_RaycastHit_t* hitInfo, float maxDistance,
    int32_t layerMask, const QorvMethod*)
{
    // The mask comes from the caller, while the trigger setting is still the shared default.
    return Hit(origin, direction, hitInfo, maxDistance, layerMask, kUseGlobal);
}

extern "C" bool
VexelEngine_Physics_Raycast_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_RaycastHitRef_Single_Int32_VexelEngine_QueryTriggerInteraction(
    Vector3f origin, Vector3f direction, VexelEngine_RaycastHit_t* hitInfo, float maxDistance,
    int32_t layerMask, int32_t queryTriggerInteraction, const QorvMethod*)
{
    return Hit(origin, direction, hitInfo, maxDistance, layerMask, queryTriggerInteraction);
}

extern "C" bool VexelEngine_Physics_Raycast_VexelEngine_Ray(VexelEngine_Ray_t ray, const QorvMethod*)
{
    // A ray is taken apart into origin and direction and then follows the same path as the
    // two-vector form, so both give the same answer for the same values. The direction is passed
    // as stored, without being normalized here.
    return Test(ray.m_Origin, ray.m_Direction, kInfinity, kDefaultLayers, kUseGlobal);
}

extern "C" bool VexelEngine_Physics_Raycast_VexelEngine_Ray_Single(VexelEngine_Ray_t ray, float maxDistance,
                                                                   const QorvMethod*)
{
    return Test(ray.m_Origin, ray.m_Direction, maxDistance, kDefaultLayers, kUseGlobal);
}

extern "C" bool VexelEngine_Physics_Raycast_VexelEngine_Ray_Single_Int32(VexelEngine_Ray_t ray,
                                                                         float maxDistance, int32_t layerMask,
                                                                         const QorvMethod*)
{
    return Test(ray.m_Origin, ray.m_Direction, maxDistance, layerMask, kUseGlobal);
}

extern "C" bool VexelEngine_Physics_Raycast_VexelEngine_Ray_Single_Int32_VexelEngine_QueryTriggerInteraction(
    VexelEngine_Ray_t ray, float maxDistance, int32_t layerMask, int32_t queryTriggerInteraction,
    const QorvMethod*)
{
    // The full ray form of the plain test. The ray arrives by value, so unpacking it cannot change
    // the caller's ray.
    return Test(ray.m_Origin, ray.m_Direction, maxDistance, layerMask, queryTriggerInteraction);
}

extern "C" bool VexelEngine_Physics_Raycast_VexelEngine_Ray_VexelEngine_RaycastHitRef(
    VexelEngine_Ray_t ray, VexelEngine_RaycastHit_t* hitInfo, const QorvMethod*)
{
    // The ray form with a hit record. Only the ray is unpacked; hitInfo is still the caller's own
    // storage.
    return Hit(ray.m_Origin, ray.m_Direction, hitInfo, kInfinity, kDefaultLayers, kUseGlobal);
}

extern "C" bool VexelEngine_Physics_Raycast_VexelEngine_Ray_VexelEngine_RaycastHitRef_Single(
    VexelEngine_Ray_t ray, VexelEngine_RaycastHit_t* hitInfo, float maxDistance, const QorvMethod*)
{
    return Hit(ray.m_Origin, ray.m_Direction, hitInfo, maxDistance, kDefaultLayers, kUseGlobal);
}

extern "C" bool VexelEngine_Physics_Raycast_VexelEngine_Ray_VexelEngine_RaycastHitRef_Single_Int32(
    VexelEngine_Ray_t ray, VexelEngine_RaycastHit_t* hitInfo, float maxDistance, int32_t layerMask,
    const QorvMethod*)
{
    return Hit(ray.m_Origin, ray.m_Direction, hitInfo, maxDistance, layerMask, kUseGlobal);
}

extern "C" bool
VexelEngine_Physics_Raycast_VexelEngine_Ray_VexelEngine_RaycastHitRef_Single_Int32_VexelEngine_QueryTriggerInteraction(
    VexelEngine_Ray_t ray, VexelEngine_RaycastHit_t* hitInfo, float maxDistance, int32_t layerMask,
    int32_t queryTriggerInteraction, const QorvMethod*)
{
    // The full ray form with a hit record, equal to the two-vector form with origin and direction
    // read from the ray.
    return Hit(ray.m_Origin, ray.m_Direction, hitInfo, maxDistance, layerMask, queryTriggerInteraction);
}

extern "C" QorvArray*
VexelEngine_Physics_RaycastAll_VexelEngine_Vector3_VexelEngine_Vector3(Vector3f origin, Vector3f direction,
                                                                       const QorvMethod*)
{
    // The RaycastAll overloads repeat the Raycast ladder of defaults, but answer with an array
    // where Raycast answers with a bool. A change to a shared default therefore reaches both
    // families.
    return All(origin, direction, kInfinity, kDefaultLayers, kUseGlobal);
}

extern "C" QorvArray* VexelEngine_Physics_RaycastAll_VexelEngine_Vector3_VexelEngine_Vector3_Single(
    Vector3f origin, Vector3f direction, float maxDistance, const QorvMethod*)
{
    return All(origin, direction, maxDistance, kDefaultLayers, kUseGlobal);
}

extern "C" QorvArray* VexelEngine_Physics_RaycastAll_VexelEngine_Vector3_VexelEngine_Vector3_Single_Int32(
    Vector3f origin, Vector3f direction, float maxDistance, int32_t layerMask, const QorvMethod*)
{
    return All(origin, direction, maxDistance, layerMask, kUseGlobal);
}

extern "C" QorvArray*
VexelEngine_Physics_RaycastAll_VexelEngine_Vector3_VexelEngine_Vector3_Single_Int32_VexelEngine_QueryTriggerInteraction(
    Vector3f origin, Vector3f direction, float maxDistance, int32_t layerMask,
    int32_t queryTriggerInteraction, const QorvMethod*)
{
    return All(origin, direction, maxDistance, layerMask, queryTriggerInteraction);
}

extern "C" QorvArray* VexelEngine_Physics_RaycastAll_VexelEngine_Ray(VexelEngine_Ray_t ray, const QorvMethod*)
{
    // Ends in the same All call as the two-vector form, so an unlimited ray over the default
    // layers means the same in both.
    return All(ray.m_Origin, ray.m_Direction, kInfinity, kDefaultLayers, kUseGlobal);
}

extern "C" QorvArray* VexelEngine_Physics_RaycastAll_VexelEngine_Ray_Single(VexelEngine_Ray_t ray,
                                                                            float maxDistance,
                                                                            const QorvMethod*)
{
    return All(ray.m_Origin, ray.m_Direction, maxDistance, kDefaultLayers, kUseGlobal);
}

extern "C" QorvArray* VexelEngine_Physics_RaycastAll_VexelEngine_Ray_Single_Int32(VexelEngine_Ray_t ray,
                                                                                  float maxDistance,
                                                                                  int32_t layerMask,
                                                                                  const QorvMethod*)
{
    return All(ray.m_Origin, ray.m_Direction, maxDistance, layerMask, kUseGlobal);
}

extern "C" QorvArray*
VexelEngine_Physics_RaycastAll_VexelEngine_Ray_Single_Int32_VexelEngine_QueryTriggerInteraction(
    VexelEngine_Ray_t ray, float maxDistance, int32_t layerMask, int32_t queryTriggerInteraction,
    const QorvMethod*)
{
    // The last of the ray forms, with distance, mask and trigger setting all supplied by the
    // caller.
    return All(ray.m_Origin, ray.m_Direction, maxDistance, layerMask, queryTriggerInteraction);
}

extern "C" VexelEngine_Collider_t* VexelEngine_RaycastHit_get_collider(VexelEngine_RaycastHit_t* self,
                                                                       const QorvMethod*)
{
    // The cast only changes the pointer's static type; nothing is looked up or tested. The record
    // is a value type reached by address, so self is read directly, without the NullCheck that the
    // Collision getters use on their object.
    return reinterpret_cast<VexelEngine_Collider_t*>(self->m_Collider);
}

// --- Components ----------------------------------------------------------------------------------

extern "C" void VexelEngine_Rigidbody_set_position(VexelEngine_Rigidbody_t* self, Vector3f value,
                                                   const QorvMethod*)
{
    // The parameter is already a copy, so its address can be given to the wrapper without exposing
    // the caller's vector. The same pattern is used by the setters generated further down.
    VexelEngine_Rigidbody_INTERNAL_set_position_Wrapper(self, &value, nullptr);
}

extern "C" AABB VexelEngine_Collider_get_bounds(VexelEngine_Collider_t* self, const QorvMethod*)
{
    // The box starts with a zero center and zero extent, so the result is defined even before the
    // wrapper writes to it through the pointer.
    AABB bounds(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    VexelEngine_Collider_INTERNAL_get_bounds_Wrapper(self, &bounds, nullptr);
    return bounds;
}

// Generates a getter that zeroes a local, lets the engine wrapper fill it by address and returns
// it by value. The names are pasted together, so Class and Property must spell an existing _t type
// and an existing INTERNAL_get wrapper exactly; SK_VECTOR_PROPERTY(BoxCollider, center, Vector3f)
// defines VexelEngine_BoxCollider_get_center.
#define SK_VECTOR_PROPERTY(Class, Property, Type)                                                            \
    extern "C" Type VexelEngine_##Class##_get_##Property(VexelEngine_##Class##_t* self, const QorvMethod*)   \
    {                                                                                                        \
        Type value{};                                                                                        \
        VexelEngine_##Class##_INTERNAL_get_##Property##_Wrapper(self, &value, nullptr);                      \
        return value;                                                                                        \
    }
// The setter counterpart, which passes the address of its by-value parameter. Type must match what
// the wrapper expects: the 3D properties use Vector3f and the 2D ones Vector2f.
#define SK_VECTOR_SETTER(Class, Property, Type)                                                              \
    extern "C" void VexelEngine_##Class##_set_##Property(VexelEngine_##Class##_t* self, Type value,          \
                                                         const QorvMethod*)                                  \
    {                                                                                                        \
        VexelEngine_##Class##_INTERNAL_set_##Property##_Wrapper(self, &value, nullptr);                      \
    }

// Getters and setters are listed separately because not each property has both here: velocity gets
// only a getter, while offset and the 2D size get only setters. The macros are undefined right
// after the list so that their names do not reach later code.
SK_VECTOR_PROPERTY(BoxCollider, center, Vector3f)
SK_VECTOR_SETTER(BoxCollider, center, Vector3f)
SK_VECTOR_PROPERTY(BoxCollider, size, Vector3f)
SK_VECTOR_SETTER(BoxCollider, size, Vector3f)
SK_VECTOR_PROPERTY(CapsuleCollider, center, Vector3f)
SK_VECTOR_SETTER(CapsuleCollider, center, Vector3f)
SK_VECTOR_PROPERTY(CharacterController, center, Vector3f)
SK_VECTOR_SETTER(CharacterController, center, Vector3f)
SK_VECTOR_PROPERTY(CharacterController, velocity, Vector3f)
SK_VECTOR_SETTER(Collider2D, offset, Vector2f)
SK_VECTOR_SETTER(BoxCollider2D, size, Vector2f)
#undef SK_VECTOR_PROPERTY
#undef SK_VECTOR_SETTER

extern "C" int32_t VexelEngine_CharacterController_Move(VexelEngine_CharacterController_t* self,
                                                        Vector3f motion, const QorvMethod*)
{
    // The motion goes by address like the other vectors, and the integer that the engine returns
    // is handed back unread.
    return VexelEngine_CharacterController_INTERNAL_CALL_Move_Wrapper(self, &motion, nullptr);
}

// --- Collision -----------------------------------------------------------------------------------

extern "C" void VexelEngine_Collision_ctor(VexelEngine_Collision_t* self, const QorvMethod* method)
{
    // The functions here that look up classes or methods by name open with this prologue and name
    // their method parameter; those that need no lookup leave the parameter unnamed. Keep the
    // prologue ahead of the first QORV_METHOD or QORV_CLASS.
    QORV_METHOD_PROLOGUE(VexelEngine_Collision_ctor);
    CallMethod<void>(QORV_METHOD("System.Object::.ctor"), self);
}

extern "C" Vector3f VexelEngine_Collision_get_relativeVelocity(VexelEngine_Collision_t* self,
                                                               const QorvMethod*)
{
    // Collision is a reference object, so its getters check self before reading a field, unlike
    // those of the value-type hit and contact records.
    return qorv::codegen::NullCheck(self)->m_RelativeVelocity;
}

extern "C" VexelEngine_Rigidbody_t* VexelEngine_Collision_get_rigidbody(VexelEngine_Collision_t* self,
                                                                        const QorvMethod*)
{
    // Gives the stored pointer without asking whether the body is alive. The transform, gameObject
    // and other getters do ask, and fall back to the collider.
    return qorv::codegen::NullCheck(self)->m_Rigidbody;
}

extern "C" VexelEngine_Collider_t* VexelEngine_Collision_get_collider(VexelEngine_Collision_t* self,
                                                                      const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_Collider;
}

extern "C" VexelEngine_Transform_t* VexelEngine_Collision_get_transform(VexelEngine_Collision_t* self,
                                                                        const QorvMethod*)
{
    // The check stands on its own line because the next statement reads two fields of self; both
    // reads rely on it.
    qorv::codegen::NullCheck(self);
    // A live rigid body wins over the collider. If the body sits on a parent object and the
    // collider on a child, the parent's transform is the answer. TransformOf then checks whichever
    // component was picked.
    return TransformOf(Chosen(self->m_Rigidbody, self->m_Collider));
}

extern "C" VexelEngine_GameObject_t* VexelEngine_Collision_get_gameObject(VexelEngine_Collision_t* self,
                                                                          const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // Makes the same choice as the transform getter, so the game object and the transform come
    // from the same component.
    return GameObjectOf(Chosen(self->m_Rigidbody, self->m_Collider));
}

extern "C" QorvArray* VexelEngine_Collision_get_contacts(VexelEngine_Collision_t* self, const QorvMethod*)
{
    // Hands out the stored array itself and not a copy, so a caller that writes to its elements
    // changes what this collision holds. It may be null, a case that GetEnumerator allows for.
    return qorv::codegen::NullCheck(self)->m_Contacts;
}

// The contacts as they are now, boxed into a list whose enumerator is answered.
extern "C" QorvObject* VexelEngine_Collision_GetEnumerator(VexelEngine_Collision_t* self,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Collision_GetEnumerator);
    qorv::codegen::NullCheck(self);
    // New only provides the object; its constructor is called separately below and has to run
    // before the first Add.
    auto* list =
        qorv::codegen::New<System_Collections_ArrayList_t>(QORV_CLASS("System.Collections.ArrayList"));
    CallMethod<void>(QORV_METHOD("System.Collections.ArrayList::.ctor()"), list);
    // Looked up once ahead of the loop, since each contact is boxed with the same class.
    QorvClass* contactClass = QORV_CLASS("VexelEngine.ContactPoint");
    // A collision without a contact array gives the enumerator of an empty list instead of a
    // failure. With three contacts the list receives three boxed items in array order, because
    // ContactPoint is a value type and the list holds objects.
    if (self->m_Contacts != nullptr)
        for (int32_t i = 0; i < qorv::codegen::ArrayLength(self->m_Contacts); ++i)
            CallMethod<int32_t>(
                QORV_METHOD("System.Collections.ArrayList::Add"), list,
                qorv::codegen::Box(contactClass, qorv::codegen::ArrayElement<VexelEngine_ContactPoint_t>(
                                                     self->m_Contacts, i)));
    // The enumerator belongs to the new list, so replacing m_Contacts afterwards does not affect a
    // loop that is already running.
    return CallMethod<QorvObject*>(QORV_METHOD("System.Collections.ArrayList::GetEnumerator"), list);
}

extern "C" Vector3f VexelEngine_Collision_get_impulse(VexelEngine_Collision_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_Impulse;
}

extern "C" Vector3f VexelEngine_Collision_get_frictionForceSum(VexelEngine_Collision_t* self,
                                                               const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // The answer is a constant zero vector and no field is read; self is still checked, so a null
    // collision fails here as it does in the other getters.
    return Vector3f(0.0f, 0.0f, 0.0f);
}

extern "C" VexelEngine_Component_t* VexelEngine_Collision_get_other(VexelEngine_Collision_t* self,
                                                                    const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // Returns the choice itself without a NullCheck, so a caller can receive null when there is no
    // live body and the collider is null. The transform and gameObject getters check at that point
    // instead.
    return Chosen(self->m_Rigidbody, self->m_Collider);
}

extern "C" Vector3f VexelEngine_ContactPoint_get_point(VexelEngine_ContactPoint_t* self, const QorvMethod*)
{
    // The contact is a value type reached by address, possibly inside the contacts array, so it is
    // read in place with no object check.
    return self->m_Point;
}

extern "C" Vector3f VexelEngine_ContactPoint_get_normal(VexelEngine_ContactPoint_t* self, const QorvMethod*)
{
    return self->m_Normal;
}

extern "C" float VexelEngine_ContactPoint_get_separation(VexelEngine_ContactPoint_t* self, const QorvMethod*)
{
    return self->m_Separation;
}

// --- ControllerColliderHit -----------------------------------------------------------------------

extern "C" VexelEngine_CharacterController_t*
VexelEngine_ControllerColliderHit_get_controller(VexelEngine_ControllerColliderHit_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_Controller;
}

extern "C" VexelEngine_Collider_t*
VexelEngine_ControllerColliderHit_get_collider(VexelEngine_ControllerColliderHit_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_Collider;
}

extern "C" VexelEngine_Rigidbody_t*
VexelEngine_ControllerColliderHit_get_rigidbody(VexelEngine_ControllerColliderHit_t* self, const QorvMethod*)
{
    // The hit stores no rigid body, so it is asked of the collider on each call. The inner check
    // covers the hit and the outer one its collider; the body itself is returned unchecked, so
    // callers should expect that it may be null.
    return reinterpret_cast<VexelEngine_Rigidbody_t*>(VexelEngine_Collider_get_attachedRigidbody_Wrapper(
        qorv::codegen::NullCheck(qorv::codegen::NullCheck(self)->m_Collider), nullptr));
}

extern "C" VexelEngine_GameObject_t*
VexelEngine_ControllerColliderHit_get_gameObject(VexelEngine_ControllerColliderHit_t* self, const QorvMethod*)
{
    // Always goes by the collider, even if that collider has a rigid body. This differs from
    // Collision, where a live body is preferred. The check here covers the hit, and GameObjectOf
    // checks the collider.
    return GameObjectOf(
        reinterpret_cast<VexelEngine_Component_t*>(qorv::codegen::NullCheck(self)->m_Collider));
}

extern "C" VexelEngine_Transform_t*
VexelEngine_ControllerColliderHit_get_transform(VexelEngine_ControllerColliderHit_t* self, const QorvMethod*)
{
    // Follows the collider as the gameObject getter does, so the two agree about which object was
    // hit.
    return TransformOf(
        reinterpret_cast<VexelEngine_Component_t*>(qorv::codegen::NullCheck(self)->m_Collider));
}

extern "C" Vector3f VexelEngine_ControllerColliderHit_get_point(VexelEngine_ControllerColliderHit_t* self,
                                                                const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_Point;
}

extern "C" Vector3f VexelEngine_ControllerColliderHit_get_normal(VexelEngine_ControllerColliderHit_t* self,
                                                                 const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_Normal;
}

extern "C" Vector3f
VexelEngine_ControllerColliderHit_get_moveDirection(VexelEngine_ControllerColliderHit_t* self,
                                                    const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_MoveDirection;
}

extern "C" float VexelEngine_ControllerColliderHit_get_moveLength(VexelEngine_ControllerColliderHit_t* self,
                                                                  const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_MoveLength;
}

extern "C" bool VexelEngine_ControllerColliderHit_get_push(VexelEngine_ControllerColliderHit_t* self,
                                                           const QorvMethod*)
{
    // The flag is stored as a number, and any value other than zero reads as true.
    return qorv::codegen::NullCheck(self)->m_Push != 0;
}

extern "C" void VexelEngine_ControllerColliderHit_set_push(VexelEngine_ControllerColliderHit_t* self,
                                                           bool value, const QorvMethod*)
{
    // Stores exactly 1 or 0, so the getter gives back what was set.
    qorv::codegen::NullCheck(self)->m_Push = value ? 1 : 0;
}

// --- Plane ---------------------------------------------------------------------------------------

extern "C" void VexelEngine_Plane_ctor_VexelEngine_Vector3_VexelEngine_Vector3(VexelEngine_Plane_t* self,
                                                                               Vector3f inNormal,
                                                                               Vector3f inPoint,
                                                                               const QorvMethod*)
{
    // The normal has to be stored first, because the distance is computed from the unit normal and
    // not from inNormal. A point p lies on the plane when Dot(normal, p) + distance is 0.
    self->m_Normal = Normalized(inNormal);
    // With inNormal (0, 2, 0) and inPoint (1, 3, 0) the normal becomes (0, 1, 0) and the distance
    // -3, which is the plane y = 3. A normal too short to normalize leaves a zero normal and a
    // zero distance.
    self->m_Distance = -Dot(self->m_Normal, inPoint);
}

extern "C" void VexelEngine_Plane_ctor_VexelEngine_Vector3_Single(VexelEngine_Plane_t* self,
                                                                  Vector3f inNormal, float d,
                                                                  const QorvMethod*)
{
    self->m_Normal = Normalized(inNormal);
    // The distance is stored as given and is not rescaled along with the normal, so it has to be
    // measured against the unit normal. Passing (0, 2, 0) and -6 describes the plane y = 6.
    self->m_Distance = d;
}

extern "C" void VexelEngine_Plane_ctor_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_Vector3(
    VexelEngine_Plane_t* self, Vector3f a, Vector3f b, Vector3f c, const QorvMethod*)
{
    // Two edges from the corner a span the plane; their cross product is perpendicular to both.
    const Vector3f ab(b.x - a.x, b.y - a.y, b.z - a.z);
    const Vector3f ac(c.x - a.x, c.y - a.y, c.z - a.z);
    // The order of the points decides which way the normal faces. For a = (0, 0, 0), b = (1, 0,
    // 0), c = (0, 1, 0) the cross product is (0, 0, 1); swapping b and c turns it into (0, 0, -1).
    const Vector3f cross(ab.y * ac.z - ab.z * ac.y, ab.z * ac.x - ab.x * ac.z, ab.x * ac.y - ab.y * ac.x);
    // Points on one line, or two equal points, give a cross product of zero and so a zero normal.
    // A very small triangle can end the same way, since the cross product's length is twice its
    // area and is held against the epsilon.
    self->m_Normal = Normalized(cross);
    // All three corners lie on the plane, so any of them would give this distance apart from
    // rounding; a is used.
    self->m_Distance = -Dot(self->m_Normal, a);
}

extern "C" Vector3f VexelEngine_Plane_get_normal(VexelEngine_Plane_t* self, const QorvMethod*)
{
    return self->m_Normal;
}

extern "C" float VexelEngine_Plane_get_distance(VexelEngine_Plane_t* self, const QorvMethod*)
{
    return self->m_Distance;
}

extern "C" bool VexelEngine_Plane_Raycast(VexelEngine_Plane_t* self, VexelEngine_Ray_t ray, float* enter,
                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Plane_Raycast);
    // Tells how fast the ray approaches along the normal: negative when it runs against the
    // normal, near zero when it runs parallel to the plane.
    const float vdot = Dot(ray.m_Direction, self->m_Normal);
    // The negated signed distance of the origin from the plane. With normal (0, 1, 0), distance -3
    // and an origin at y = 10 it is -10 + 3 = -7.
    const float ndot = -Dot(ray.m_Origin, self->m_Normal) - self->m_Distance;
    // Guards the division below. A parallel ray reports false with enter at 0, even when it lies
    // within the plane, and a plane with a zero normal takes this branch too.
    if (CallMethod<bool>(QORV_METHOD("VexelEngine.Mathf::Approximately"), vdot, 0.0f))
    {
        *enter = 0.0f;
        return false;
    }
    *enter = ndot / vdot;
    // With ndot -7 and vdot -1, enter is 7 and the answer is true. From y = 0 with the same
    // downward ray, ndot is 3, so enter is -3 and the answer false: the plane lies behind, yet
    // enter still holds the negative value. An origin exactly on the plane gives 0 and false.
    // Enter counts in lengths of the ray direction, so it is a true distance only for a unit
    // direction.
    return *enter > 0.0f;
}

// --- 2D ------------------------------------------------------------------------------------------

namespace
{
// Every static member of Physics2D runs its class constructor first.
void EnsurePhysics2D(QorvClass* klass)
{
    // The returned statics are ignored; the call is made for its effect. The class is passed in
    // because this helper has no method prologue, so the lookup stays with the callers that do.
    VexelEngine_Physics2D_Statics(klass);
}

// Shared end of the 2D Raycast overloads. It does not call EnsurePhysics2D, because
// Internal_Raycast does so before it reaches the engine.
VexelEngine_RaycastHit2D_t Raycast2D(Vector2f origin, Vector2f direction, float distance, int32_t layerMask,
                                     float minDepth, float maxDepth)
{
    // Zeroed first, so if the engine writes nothing the caller gets a record with a null collider.
    // No bool is returned here as in 3D, so the record is all the caller has to judge a hit by.
    VexelEngine_RaycastHit2D_t hit{};
    VexelEngine_Physics2D_Internal_Raycast(origin, direction, distance, layerMask, minDepth, maxDepth, &hit,
                                           nullptr);
    return hit;
}

// Goes straight to the engine wrapper, so a caller must run EnsurePhysics2D first, as the three
// overloads below do. The ray is passed by the address of the local copy.
QorvArray* Intersections(VexelEngine_Ray_t ray, float distance, int32_t layerMask)
{
    return VexelEngine_Physics2D_INTERNAL_CALL_GetRayIntersectionAll_Wrapper(&ray, distance, layerMask,
                                                                             nullptr);
}
} // namespace

extern "C" void VexelEngine_Physics2D_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Physics2D_cctor);
    // The list is created and constructed completely before it is stored, so the static field does
    // not point to a list whose constructor has yet to run.
    auto* list =
        qorv::codegen::New<System_Collections_ArrayList_t>(QORV_CLASS("System.Collections.ArrayList"));
    CallMethod<void>(QORV_METHOD("System.Collections.ArrayList::.ctor()"), list);
    // Writes to the static storage directly instead of through VexelEngine_Physics2D_Statics,
    // since that is the call which sets off this constructor.
    static_cast<VexelEngine_Physics2D_StaticFields*>(QORV_CLASS("VexelEngine.Physics2D")->staticFields)
        ->m_LastDisabledRigidbody2D = list;
}

extern "C" void VexelEngine_Physics2D_Internal_Raycast(Vector2f origin, Vector2f direction, float distance,
                                                       int32_t layerMask, float minDepth, float maxDepth,
                                                       VexelEngine_RaycastHit2D_t* raycastHit,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Physics2D_Internal_Raycast);
    // Must come before the engine call. As each 2D Raycast overload passes through here, none of
    // them needs to repeat it.
    EnsurePhysics2D(QORV_CLASS("VexelEngine.Physics2D"));
    VexelEngine_Physics2D_INTERNAL_CALL_Internal_Raycast_Wrapper(&origin, &direction, distance, layerMask,
                                                                 minDepth, maxDepth, raycastHit, nullptr);
}

extern "C" VexelEngine_RaycastHit2D_t
VexelEngine_Physics2D_Raycast_VexelEngine_Vector2_VexelEngine_Vector2(Vector2f origin, Vector2f direction,
                                                                      const QorvMethod*)
{
    // A depth range from minus to plus infinity leaves depth unrestricted. The defaults for
    // distance and layers are the same ones the 3D queries use.
    return Raycast2D(origin, direction, kInfinity, kDefaultLayers, -kInfinity, kInfinity);
}

extern "C" VexelEngine_RaycastHit2D_t
VexelEngine_Physics2D_Raycast_VexelEngine_Vector2_VexelEngine_Vector2_Single(Vector2f origin,
                                                                             Vector2f direction,
                                                                             float distance,
                                                                             const QorvMethod*)
{
    return Raycast2D(origin, direction, distance, kDefaultLayers, -kInfinity, kInfinity);
}

extern "C" VexelEngine_RaycastHit2D_t
VexelEngine_Physics2D_Raycast_VexelEngine_Vector2_VexelEngine_Vector2_Single_Int32(
    Vector2f origin, Vector2f direction, float distance, int32_t layerMask, const QorvMethod*)
{
    return Raycast2D(origin, direction, distance, layerMask, -kInfinity, kInfinity);
}

extern "C" VexelEngine_RaycastHit2D_t
VexelEngine_Physics2D_Raycast_VexelEngine_Vector2_VexelEngine_Vector2_Single_Int32_Single(
    Vector2f origin, Vector2f direction, float distance, int32_t layerMask, float minDepth, const QorvMethod*)
{
    // Only the lower depth bound comes from the caller. With minDepth 2 the range runs from 2 to
    // infinity.
    return Raycast2D(origin, direction, distance, layerMask, minDepth, kInfinity);
}

extern "C" VexelEngine_RaycastHit2D_t
VexelEngine_Physics2D_Raycast_VexelEngine_Vector2_VexelEngine_Vector2_Single_Int32_Single_Single(
    Vector2f origin, Vector2f direction, float distance, int32_t layerMask, float minDepth, float maxDepth,
    const QorvMethod*)
{
    // Both depth bounds are passed on as given; their order is not checked or swapped here.
    return Raycast2D(origin, direction, distance, layerMask, minDepth, maxDepth);
}

extern "C" QorvArray* VexelEngine_Physics2D_GetRayIntersectionAll_VexelEngine_Ray(VexelEngine_Ray_t ray,
                                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Physics2D_GetRayIntersectionAll_VexelEngine_Ray);
    // Done in each of the three overloads, because Intersections does not do it for them.
    EnsurePhysics2D(QORV_CLASS("VexelEngine.Physics2D"));
    return Intersections(ray, kInfinity, kDefaultLayers);
}

extern "C" QorvArray*
VexelEngine_Physics2D_GetRayIntersectionAll_VexelEngine_Ray_Single(VexelEngine_Ray_t ray, float distance,
                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Physics2D_GetRayIntersectionAll_VexelEngine_Ray_Single);
    EnsurePhysics2D(QORV_CLASS("VexelEngine.Physics2D"));
    return Intersections(ray, distance, kDefaultLayers);
}

extern "C" QorvArray* VexelEngine_Physics2D_GetRayIntersectionAll_VexelEngine_Ray_Single_Int32(
    VexelEngine_Ray_t ray, float distance, int32_t layerMask, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Physics2D_GetRayIntersectionAll_VexelEngine_Ray_Single_Int32);
    EnsurePhysics2D(QORV_CLASS("VexelEngine.Physics2D"));
    // Distance and mask are the caller's; unlike the 2D Raycast, this query has no depth range to
    // pass.
    return Intersections(ray, distance, layerMask);
}

extern "C" VexelEngine_Collider2D_t* VexelEngine_Physics2D_OverlapPoint(Vector2f point, int32_t layerMask,
                                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Physics2D_OverlapPoint);
    EnsurePhysics2D(QORV_CLASS("VexelEngine.Physics2D"));
    // The mask has no default here, so the caller must supply one. Depth is left open at both
    // ends, and the single collider found by the engine is returned as it is.
    return VexelEngine_Physics2D_INTERNAL_CALL_OverlapPoint_Wrapper(&point, layerMask, -kInfinity, kInfinity,
                                                                    nullptr);
}

extern "C" QorvArray* VexelEngine_Physics2D_OverlapPointAll(Vector2f point, int32_t layerMask,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Physics2D_OverlapPointAll);
    EnsurePhysics2D(QORV_CLASS("VexelEngine.Physics2D"));
    // Uses the same arguments as OverlapPoint, so the two search the same layers and depths and
    // differ in returning an array or one collider.
    return VexelEngine_Physics2D_INTERNAL_CALL_OverlapPointAll_Wrapper(&point, layerMask, -kInfinity,
                                                                       kInfinity, nullptr);
}

extern "C" Vector2f VexelEngine_RaycastHit2D_get_point(VexelEngine_RaycastHit2D_t* self, const QorvMethod*)
{
    // Like the 3D hit, this record is a value type read through its address, so its getters do no
    // object check.
    return self->m_Point;
}

extern "C" Vector2f VexelEngine_RaycastHit2D_get_normal(VexelEngine_RaycastHit2D_t* self, const QorvMethod*)
{
    return self->m_Normal;
}

extern "C" float VexelEngine_RaycastHit2D_get_distance(VexelEngine_RaycastHit2D_t* self, const QorvMethod*)
{
    return self->m_Distance;
}

extern "C" float VexelEngine_RaycastHit2D_get_fraction(VexelEngine_RaycastHit2D_t* self, const QorvMethod*)
{
    return self->m_Fraction;
}

extern "C" VexelEngine_Collider2D_t* VexelEngine_RaycastHit2D_get_collider(VexelEngine_RaycastHit2D_t* self,
                                                                           const QorvMethod*)
{
    // The field already has the collider type, so no cast is needed as in the 3D record. The
    // zeroed record that Raycast2D starts from reads as null here.
    return self->m_Collider;
}

extern "C" Vector2f VexelEngine_ContactPoint2D_get_point(VexelEngine_ContactPoint2D_t* self,
                                                         const QorvMethod*)
{
    return self->m_Point;
}

extern "C" Vector2f VexelEngine_ContactPoint2D_get_normal(VexelEngine_ContactPoint2D_t* self,
                                                          const QorvMethod*)
{
    return self->m_Normal;
}

// --- Collision2D ---------------------------------------------------------------------------------

extern "C" void VexelEngine_Collision2D_ctor(VexelEngine_Collision2D_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Collision2D_ctor);
    // Runs only the base object constructor; no field of the record is given a value here.
    CallMethod<void>(QORV_METHOD("System.Object::.ctor"), self);
}

extern "C" bool VexelEngine_Collision2D_get_enabled(VexelEngine_Collision2D_t* self, const QorvMethod*)
{
    // Stored as a number like the push flag, with anything but zero meaning enabled.
    return qorv::codegen::NullCheck(self)->m_Enabled != 0;
}

extern "C" VexelEngine_Rigidbody2D_t* VexelEngine_Collision2D_get_rigidbody(VexelEngine_Collision2D_t* self,
                                                                            const QorvMethod*)
{
    // The stored body as it is, alive or not; the transform and gameObject getters below are the
    // ones that test it.
    return qorv::codegen::NullCheck(self)->m_Rigidbody;
}

extern "C" VexelEngine_Collider2D_t* VexelEngine_Collision2D_get_collider(VexelEngine_Collision2D_t* self,
                                                                          const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_Collider;
}

extern "C" QorvArray* VexelEngine_Collision2D_get_contacts(VexelEngine_Collision2D_t* self, const QorvMethod*)
{
    // Shares the stored array with the caller, as the 3D collision does, so writes to its elements
    // are seen by later readers.
    return qorv::codegen::NullCheck(self)->m_Contacts;
}

extern "C" Vector2f VexelEngine_Collision2D_get_relativeVelocity(VexelEngine_Collision2D_t* self,
                                                                 const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_RelativeVelocity;
}

extern "C" VexelEngine_Transform_t* VexelEngine_Collision2D_get_transform(VexelEngine_Collision2D_t* self,
                                                                          const QorvMethod*)
{
    // Needed ahead of the two field reads in the next statement.
    qorv::codegen::NullCheck(self);
    // The 2D types go through the same Chosen helper thanks to its void* parameters, so the rule
    // is the same: a live body first, otherwise the collider, which TransformOf then checks.
    return TransformOf(Chosen(self->m_Rigidbody, self->m_Collider));
}

extern "C" VexelEngine_GameObject_t* VexelEngine_Collision2D_get_gameObject(VexelEngine_Collision2D_t* self,
                                                                            const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // Keep this choice in step with the transform getter; if only one of them changed, the two
    // could describe different objects for the same collision.
    return GameObjectOf(Chosen(self->m_Rigidbody, self->m_Collider));
}
