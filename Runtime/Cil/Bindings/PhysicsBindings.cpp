// Bodies of the internal calls of the 3D physics classes (VexelEngine.Physics, Rigidbody,
// Collider, BoxCollider, CapsuleCollider, CharacterController) and the 2D ones (Physics2D,
// Collider2D, BoxCollider2D) over the physics modules' slots (PhysicsInterface.h).
//
// Hits reach scripts field by field, each written at the offset the managed hit class gives its
// field, and the native collider becomes its managed object (made on the first hit). Without a
// physics module the queries miss, getters answer zero and setters change nothing.
//
// Thread rules: main thread.
#include <cmath>
#include <cstdint>
#include <cstring>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/ClassRecords.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Runtime/Cil/Bindings/PhysicsScriptingClasses.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/TypeManager.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Player/PhysicsInterface.h"

namespace
{
// A 3D direction of this length or less is no direction: the ray misses.
constexpr float kMinimumDirectionLength = 0.00001f;

// The conversion result is dereferenced at once, so ScriptingWrapperToNativeObject has to deal
// with an object it cannot convert before it returns. The module slots take the plain Object
// reference, so this does no check of the engine type.
Object& Receiver(QorvObject* self)
{
    return *ScriptingWrapperToNativeObject(self);
}

// For calls that use the component itself instead of a physics slot. The type test must come
// before the static_cast, which checks nothing by itself, and RaiseNullReferenceException must not
// return, since the cast follows it directly.
Vexel::Component& ComponentReceiver(QorvObject* self)
{
    Object* object = ScriptingWrapperToNativeObject(self);
    if (!object->Is<Vexel::Component>())
        RaiseNullReferenceException();
    return static_cast<Vexel::Component&>(*object);
}

// --- Hits as managed values ----------------------------------------------------------------------

// Where each field of a managed hit value lies, from the start of the value; -1 when the class
// lacks the field.
struct FieldOffsets
{
    // Both name tables and the offsets use this length. OffsetsOf takes its names as a reference
    // to an array of exactly this size, so a table of another length does not compile.
    static constexpr int32_t kCount = 6;
    int32_t at[kCount];
};

// The lookup goes by field name, so the managed class may order its fields freely. A null class
// gives -1 in every slot, and the later writes then do nothing.
FieldOffsets OffsetsOf(QorvClass* klass, const char* const (&names)[FieldOffsets::kCount])
{
    FieldOffsets offsets;
    for (int32_t i = 0; i < FieldOffsets::kCount; ++i)
    {
        const QorvField* field =
            klass != nullptr ? qorv::vm::Class::GetFieldFromName(klass, names[i]) : nullptr;
        // A field's offset counts from the start of an object, header included, while a hit value
        // lies bare in a local or an array element. Taking off the header gives the place within
        // the value: with a 16-byte header, offset 28 becomes 12.
        offsets.at[i] = field != nullptr ? int32_t(field->offset - sizeof(QorvObject)) : -1;
    }
    return offsets;
}

// Copies the bytes of T to the offset and skips a negative one. Nothing compares T with the
// managed field, so the native type passed here must have the same size and layout as that field.
template <class T> void Put(void* value, int32_t offset, const T& data)
{
    if (offset >= 0)
        std::memcpy(static_cast<char*>(value) + offset, &data, sizeof data);
}

// The order must match HitField, whose values index the offsets made from these names.
constexpr const char* kHitFields[FieldOffsets::kCount] = {"m_Point",    "m_Normal", "m_FaceID",
                                                          "m_Distance", "m_UV",     "m_Collider"};
// WriteHit2D uses the positions in this table as plain numbers, 0 for m_Centroid to 5 for
// m_Collider. Moving a name here means changing the number there.
constexpr const char* kHit2DFields[FieldOffsets::kCount] = {"m_Centroid", "m_Point",    "m_Normal",
                                                            "m_Distance", "m_Fraction", "m_Collider"};
// Positions in kHitFields, not in the managed struct; the real place of a field comes from the
// offsets.
enum HitField
{
    kHitPoint,
    kHitNormal,
    kHitFaceID,
    kHitDistance,
    kHitUV,
    kHitCollider
};

// The value must be the address of the bare struct, either the caller's own or an array element.
// Fields the class lacks are skipped one by one, so the others still arrive.
void WriteHit(void* value, const FieldOffsets& fields, const PhysicsRaycastHit& hit)
{
    Put(value, fields.at[kHitPoint], hit.point);
    Put(value, fields.at[kHitNormal], hit.normal);
    Put(value, fields.at[kHitFaceID], hit.faceID);
    Put(value, fields.at[kHitDistance], hit.distance);
    Put(value, fields.at[kHitUV], hit.uv);
    // The argument is evaluated before Put tests the offset, so the managed collider is requested
    // even when the class has no m_Collider field. What is stored is the reference itself.
    Put(value, fields.at[kHitCollider], Scripting::GetOrCreateManagedObject(hit.collider));
}

// The 2D counterpart, to be used only with offsets made from kHit2DFields. With those of
// kHitFields the centroid would land in m_Point and the point in m_Normal.
void WriteHit2D(void* value, const FieldOffsets& fields, const PhysicsRaycastHit2D& hit)
{
    Put(value, fields.at[0], hit.centroid);
    Put(value, fields.at[1], hit.point);
    Put(value, fields.at[2], hit.normal);
    Put(value, fields.at[3], hit.distance);
    Put(value, fields.at[4], hit.fraction);
    Put(value, fields.at[5], Scripting::GetOrCreateManagedObject(hit.collider));
}

// The ray with the direction made unit length; false for a direction too short to have one.
bool UnitRay(const Vector3f& origin, const Vector3f& direction, PhysicsRay& ray)
{
    // For the direction (3, 0, 4) this gives 5, and the ray's direction becomes (0.6, 0, 0.8).
    // Distances given to the module are then in world units, however long the script's vector was.
    const float length =
        std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    // Written as a negated greater-than so that a NaN length, which fails every comparison, is
    // turned away as well. The division below therefore cannot be by zero, and the ray is left
    // unwritten when this returns false.
    if (!(length > kMinimumDirectionLength))
        return false;
    ray.origin = origin;
    ray.direction = Vector3f(direction.x / length, direction.y / length, direction.z / length);
    return true;
}

// A length of zero still asks for an array, so a query without hits hands scripts an empty array.
// Null is the answer when the element class was not found.
QorvArray* NewHitArray(QorvClass* elementClass, int32_t length)
{
    return elementClass != nullptr ? Scripting::NewArray(elementClass, length) : nullptr;
}

// Hit and contact values lie inline in the array, so callers write straight into the element and
// box nothing. The stride comes from the array's own class, which follows the managed struct's
// size and not the native hit's.
void* Element(QorvArray* array, int32_t index)
{
    const uint32_t size = array->object.klass->elementSize;
    return Scripting::GetArrayElementAddress(array, index, size);
}

// The managed class of the engine's 2D collider type, else the engine assembly's Collider2D.
QorvClass* Collider2DClass()
{
    // Each step may fail: no type manager, no type of that name, or no managed class for it. Any
    // failure falls through to the lookup by name, which may give null too, so the caller has to
    // test the result.
    if (const TypeManager* types = GetTypeManagerPtr())
        if (const RTTI* type = types->FindTypeByName("Collider2D"))
            if (QorvClass* klass = Scripting::ClassForNativeType(type))
                return klass;
    return Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Collider2D");
}
// A new object of the class after its parameterless constructor; null when none can be made.
QorvObject* NewConstructedObject(QorvClass* klass)
{
    // Allocation and construction are two steps. The constructor runs before the object is
    // returned, so field values the callers store afterwards are not overwritten by it.
    QorvObject* object = qorv_object_new(klass);
    if (object != nullptr)
        Scripting::RunParameterlessConstructor(object);
    return object;
}

// Stores the value in the object's field of that name; a class without the field keeps nothing.
void SetFieldNamed(QorvObject* object, const char* name, const void* value)
{
    // The meaning of the value depends on the field: for a struct or number it is the address of
    // the data, for an object reference it is the object pointer itself.
    if (const QorvField* field = qorv::vm::Class::GetFieldFromName(object->klass, name))
        qorv::vm::Field::SetValue(object, field, value);
}
} // namespace

// Builds the managed collision for a physics message in three stages: the module turns the message
// into native data, an object is made and constructed, and the fields are filled by name. Null
// means that there is no module, the module gave no collision for the message, or no object could
// be made.
QorvObject* NewScriptCollision(const MessageData& data)
{
    IPhysics* physics = GetIPhysics();
    PhysicsCollision collision;
    // The module is asked first, so a message that carries no collision costs neither a class
    // lookup nor a managed allocation.
    if (physics == nullptr || !physics->GetMessageCollision(data, collision))
        return nullptr;
    const PhysicsScriptingClasses& classes = GetPhysicsScriptingClasses();
    if (classes.collision == nullptr)
        return nullptr;
    QorvObject* object = NewConstructedObject(classes.collision);
    if (object == nullptr)
        return nullptr;
    // Calls below pass the address for vectors and the bare pointer for objects and arrays.
    // Passing the address of an object pointer instead would store a wrong reference.
    auto set = [object](const char* name, const void* value) { SetFieldNamed(object, name, value); };
    set("m_Impulse", &collision.impulse);
    set("m_RelativeVelocity", &collision.relativeVelocity);
    set("m_Rigidbody", Scripting::GetOrCreateManagedObject(collision.rigidbody));
    set("m_Collider", Scripting::GetOrCreateManagedObject(collision.collider));
    // The contact class is looked up as optional. Without it m_Contacts is set to null, while a
    // collision with no contact points gets an array of length zero.
    QorvArray* contacts = classes.contactPoint != nullptr
                              ? Scripting::NewArray(classes.contactPoint, int32_t(collision.contacts.size()))
                              : nullptr;
    if (contacts != nullptr)
    {
        // The position of each name is the index used with offsets in the loop below, so the two
        // lists must change together. FieldOffsets does not fit here, as it holds six entries and
        // a contact has five.
        constexpr const char* kContactFields[5] = {"m_Point", "m_Normal", "m_ThisColliderInstanceID",
                                                   "m_OtherColliderInstanceID", "m_Separation"};
        // Looked up once before the loop, because a search by name for each contact would repeat
        // the same five lookups.
        int32_t offsets[5];
        for (int32_t i = 0; i < 5; ++i)
        {
            const QorvField* field =
                qorv::vm::Class::GetFieldFromName(classes.contactPoint, kContactFields[i]);
            // The same header correction as in OffsetsOf, since contacts are bare values inside
            // the array.
            offsets[i] = field != nullptr ? int32_t(field->offset - sizeof(QorvObject)) : -1;
        }
        for (size_t i = 0; i < collision.contacts.size(); ++i)
        {
            const PhysicsContactPoint& contact = collision.contacts[i];
            // The address is worked out anew for each contact from the array and the index, and is
            // not carried from one round to the next.
            void* element = Element(contacts, int32_t(i));
            Put(element, offsets[0], contact.point);
            Put(element, offsets[1], contact.normal);
            // The colliders of a 3D contact cross as instance IDs, so this loop makes no managed
            // objects. The 2D contacts store references instead.
            Put(element, offsets[2], contact.thisColliderInstanceID);
            Put(element, offsets[3], contact.otherColliderInstanceID);
            Put(element, offsets[4], contact.separation);
        }
    }
    set("m_Contacts", contacts);
    return object;
}

// Follows the same stages as NewScriptCollision through the 2D module and the 2D class table, and
// answers null in the same cases.
QorvObject* NewScriptCollision2D(const MessageData& data)
{
    IPhysics2D* physics = GetIPhysics2D();
    PhysicsCollision2D collision;
    if (physics == nullptr || !physics->GetMessageCollision2D(data, collision))
        return nullptr;
    const Physics2DScriptingClasses& classes = GetPhysics2DScriptingClasses();
    if (classes.collision2D == nullptr)
        return nullptr;
    QorvObject* object = NewConstructedObject(classes.collision2D);
    if (object == nullptr)
        return nullptr;
    auto set = [object](const char* name, const void* value) { SetFieldNamed(object, name, value); };
    // Field order: rigid body, collider, contacts, relative velocity, enabled.
    set("m_Rigidbody", Scripting::GetOrCreateManagedObject(collision.rigidbody));
    set("m_Collider", Scripting::GetOrCreateManagedObject(collision.collider));
    // As in 3D, a missing contact class leads to a null m_Contacts and an empty contact list to an
    // array of length zero.
    QorvArray* contacts =
        classes.contactPoint2D != nullptr
            ? Scripting::NewArray(classes.contactPoint2D, int32_t(collision.contacts.size()))
            : nullptr;
    if (contacts != nullptr)
    {
        // Four names, in the order in which the loop below uses offsets[0] to offsets[3].
        constexpr const char* kContactFields[4] = {"m_Point", "m_Normal", "m_Collider", "m_OtherCollider"};
        int32_t offsets[4];
        for (int32_t i = 0; i < 4; ++i)
        {
            const QorvField* field =
                qorv::vm::Class::GetFieldFromName(classes.contactPoint2D, kContactFields[i]);
            offsets[i] = field != nullptr ? int32_t(field->offset - sizeof(QorvObject)) : -1;
        }
        for (size_t i = 0; i < collision.contacts.size(); ++i)
        {
            const PhysicsContactPoint2D& contact = collision.contacts[i];
            void* element = Element(contacts, int32_t(i));
            Put(element, offsets[0], contact.point);
            Put(element, offsets[1], contact.normal);
            // Both colliders become managed references here, so filling the array can itself
            // create managed objects. Contacts that share a collider each ask for its object
            // again.
            Put(element, offsets[2], Scripting::GetOrCreateManagedObject(contact.collider));
            Put(element, offsets[3], Scripting::GetOrCreateManagedObject(contact.otherCollider));
        }
    }
    set("m_Contacts", contacts);
    set("m_RelativeVelocity", &collision.relativeVelocity);
    // SetFieldNamed needs an address to read from, so the flag is first widened to a four-byte 1
    // or 0. The address of a single-byte bool would supply too few bytes for a four-byte field.
    const int32_t enabled = collision.enabled ? 1 : 0;
    set("m_Enabled", &enabled);
    return object;
}

// Bodies named after their internal calls; the generated registrar binds them.
extern "C"
{

    // --- Physics -------------------------------------------------------------------------------

    bool VexelEngine_Physics_INTERNAL_CALL_Internal_Raycast(const Vector3f* origin, const Vector3f* direction,
                                                            void* hitInfo, float maxDistance,
                                                            int32_t layerMask,
                                                            int32_t queryTriggerInteraction)
    {
        // The offsets are needed even for a miss, because the collider field is cleared before the
        // query.
        const FieldOffsets fields = OffsetsOf(GetPhysicsScriptingClasses().raycastHit, kHitFields);
        // A miss must not leave the collider of an earlier hit in the caller's struct. Only this
        // field is cleared; the others keep their old contents until a hit overwrites them. The
        // cast gives Put a typed object pointer to copy.
        Put(hitInfo, fields.at[kHitCollider], static_cast<QorvObject*>(nullptr));
        PhysicsRay ray;
        IPhysics* physics = GetIPhysics();
        // The module test comes first, so the ray is built only when there is something to query.
        // From here on the ray holds a unit direction.
        if (physics == nullptr || !UnitRay(*origin, *direction, ray))
            return false;
        PhysicsRaycastHit hit;
        // The hit is read only after the module reports success, so a miss never copies its
        // contents to the script.
        if (!physics->Raycast(ray, maxDistance, hit, layerMask, queryTriggerInteraction))
            return false;
        WriteHit(hitInfo, fields, hit);
        return true;
    }

    // The yes-or-no form of the raycast: with no hit to write, it needs neither the class table
    // nor the field offsets.
    bool VexelEngine_Physics_INTERNAL_CALL_Internal_RaycastTest(const Vector3f* origin,
                                                                const Vector3f* direction, float maxDistance,
                                                                int32_t layerMask,
                                                                int32_t queryTriggerInteraction)
    {
        PhysicsRay ray;
        IPhysics* physics = GetIPhysics();
        if (physics == nullptr || !UnitRay(*origin, *direction, ray))
            return false;
        return physics->RaycastTest(ray, maxDistance, layerMask, queryTriggerInteraction);
    }

    QorvArray* VexelEngine_Physics_INTERNAL_CALL_RaycastAll(const Vector3f* origin, const Vector3f* direction,
                                                            float maxDistance, int32_t layerMask,
                                                            int32_t queryTriggerInteraction)
    {
        // Without a module, or with a direction too short to use, the list stays empty and the
        // script gets an array of length zero. Null is returned only when no array could be made.
        QorvClass* hitClass = GetPhysicsScriptingClasses().raycastHit;
        // A managed array cannot grow, so the hits are gathered in a temporary native list first
        // and its size then sets the array's length.
        dynamic_array<PhysicsRaycastHit> hits(kMemTempAlloc);
        PhysicsRay ray;
        IPhysics* physics = GetIPhysics();
        if (physics != nullptr && UnitRay(*origin, *direction, ray))
            physics->RaycastAll(ray, maxDistance, layerMask, queryTriggerInteraction, hits);
        QorvArray* array = NewHitArray(hitClass, int32_t(hits.size()));
        if (array == nullptr)
            return nullptr;
        // One lookup serves all the hits, since every element has the same class.
        const FieldOffsets fields = OffsetsOf(hitClass, kHitFields);
        for (size_t i = 0; i < hits.size(); ++i)
            WriteHit(Element(array, int32_t(i)), fields, hits[i]);
        return array;
    }

    // The layers go to the module as indices, in the order given, unlike the layerMask of the
    // queries, where each layer is a bit.
    void VexelEngine_Physics_IgnoreLayerCollision(int32_t layer1, int32_t layer2, bool ignore)
    {
        if (IPhysics* physics = GetIPhysics())
            physics->IgnoreCollision(layer1, layer2, ignore);
    }

    // Without a module the answer is false, meaning that the pair is not ignored, whatever was set
    // before.
    bool VexelEngine_Physics_GetIgnoreLayerCollision(int32_t layer1, int32_t layer2)
    {
        IPhysics* physics = GetIPhysics();
        return physics != nullptr && physics->GetIgnoreCollision(layer1, layer2);
    }

    // --- Rigidbody -----------------------------------------------------------------------------

    void VexelEngine_Rigidbody_set_useGravity(QorvObject* self, bool value)
    {
        // The receiver is resolved before the module is looked for. The conversion's handling of a
        // bad object thus does not depend on whether a physics module is present; the other
        // setters and getters keep this order too.
        Object& rigidbody = Receiver(self);
        if (IPhysics* physics = GetIPhysics())
            physics->SetUseGravity(rigidbody, value);
    }

    void VexelEngine_Rigidbody_set_isKinematic(QorvObject* self, bool value)
    {
        Object& rigidbody = Receiver(self);
        if (IPhysics* physics = GetIPhysics())
            physics->SetIsKinematic(rigidbody, value);
    }

    // The vector crosses by address and is read only when a module exists. The position goes
    // through the physics module and not through a transform.
    void VexelEngine_Rigidbody_INTERNAL_set_position(QorvObject* self, const Vector3f* value)
    {
        Object& rigidbody = Receiver(self);
        if (IPhysics* physics = GetIPhysics())
            physics->SetPosition(rigidbody, *value);
    }

    // --- Collider ------------------------------------------------------------------------------

    bool VexelEngine_Collider_get_enabled(QorvObject* self)
    {
        // The enabled state belongs to the component, so this pair asks no physics module and
        // works without one.
        return ComponentReceiver(self).GetEnabled();
    }

    void VexelEngine_Collider_set_enabled(QorvObject* self, bool value)
    {
        ComponentReceiver(self).SetEnabled(value);
    }

    QorvObject* VexelEngine_Collider_get_attachedRigidbody(QorvObject* self)
    {
        Object& collider = Receiver(self);
        IPhysics* physics = GetIPhysics();
        // The module returns an engine object, which has to be turned into its managed object
        // before a script can hold it.
        return physics != nullptr ? Scripting::GetOrCreateManagedObject(physics->GetRigidbody(collider))
                                  : nullptr;
    }

    bool VexelEngine_Collider_get_isTrigger(QorvObject* self)
    {
        Object& collider = Receiver(self);
        IPhysics* physics = GetIPhysics();
        return physics != nullptr && physics->GetIsTrigger(collider);
    }

    void VexelEngine_Collider_set_isTrigger(QorvObject* self, bool value)
    {
        Object& collider = Receiver(self);
        if (IPhysics* physics = GetIPhysics())
            physics->SetIsTrigger(collider, value);
    }

    // The result is written through the pointer in both cases, so the caller's struct is never
    // left unset. Without a module it is a box of zero size at the origin.
    void VexelEngine_Collider_INTERNAL_get_bounds(QorvObject* self, AABB* value)
    {
        Object& collider = Receiver(self);
        IPhysics* physics = GetIPhysics();
        *value =
            physics != nullptr ? physics->GetBounds(collider) : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    }

    // --- Box, capsule and character controller -------------------------------------------------

#define SK_PHYSICS_CENTER(Class)                                                                             \
    void VexelEngine_##Class##_INTERNAL_get_center(QorvObject* self, Vector3f* value)                        \
    {                                                                                                        \
        Object& collider = Receiver(self);                                                                   \
        IPhysics* physics = GetIPhysics();                                                                   \
        *value = physics != nullptr ? physics->GetCenter(collider) : Vector3f(0, 0, 0);                      \
    }                                                                                                        \
    void VexelEngine_##Class##_INTERNAL_set_center(QorvObject* self, const Vector3f* value)                  \
    {                                                                                                        \
        Object& collider = Receiver(self);                                                                   \
        if (IPhysics* physics = GetIPhysics())                                                               \
            physics->SetCenter(collider, *value);                                                            \
    }

// Pastes the class name into the function names: for CapsuleCollider it makes
// VexelEngine_CapsuleCollider_get_height and its setter. The names have to match the internal
// calls exactly, because binding goes by name.
#define SK_PHYSICS_HEIGHT(Class)                                                                             \
    float VexelEngine_##Class##_get_height(QorvObject* self)                                                 \
    {                                                                                                        \
        Object& collider = Receiver(self);                                                                   \
        IPhysics* physics = GetIPhysics();                                                                   \
        return physics != nullptr ? physics->GetHeight(collider) : 0.0f;                                     \
    }                                                                                                        \
    void VexelEngine_##Class##_set_height(QorvObject* self, float value)                                     \
    {                                                                                                        \
        Object& collider = Receiver(self);                                                                   \
        if (IPhysics* physics = GetIPhysics())                                                               \
            physics->SetHeight(collider, value);                                                             \
    }

    // The module has one center slot pair and one height pair for all these classes, so only the
    // exported names differ. The box has no height pair; its extent goes through the size calls
    // below.
    SK_PHYSICS_CENTER(BoxCollider)
    SK_PHYSICS_CENTER(CapsuleCollider)
    SK_PHYSICS_CENTER(CharacterController)
    SK_PHYSICS_HEIGHT(CapsuleCollider)
    SK_PHYSICS_HEIGHT(CharacterController)
#undef SK_PHYSICS_CENTER
#undef SK_PHYSICS_HEIGHT

    void VexelEngine_BoxCollider_INTERNAL_get_size(QorvObject* self, Vector3f* value)
    {
        Object& collider = Receiver(self);
        IPhysics* physics = GetIPhysics();
        *value = physics != nullptr ? physics->GetSize(collider) : Vector3f(0, 0, 0);
    }

    // Only the box has a size call among the 3D shapes here. The value is handed on as it comes,
    // with no test for zero or negative sides.
    void VexelEngine_BoxCollider_INTERNAL_set_size(QorvObject* self, const Vector3f* value)
    {
        Object& collider = Receiver(self);
        if (IPhysics* physics = GetIPhysics())
            physics->SetSize(collider, *value);
    }

    // The returned number is the module's own and is passed on unchanged. Zero stands for no
    // module, which reads the same as a move that set no flags.
    int32_t VexelEngine_CharacterController_INTERNAL_CALL_Move(QorvObject* self, const Vector3f* motion)
    {
        Object& controller = Receiver(self);
        IPhysics* physics = GetIPhysics();
        return physics != nullptr ? physics->Move(controller, *motion) : 0;
    }

    bool VexelEngine_CharacterController_get_isGrounded(QorvObject* self)
    {
        // A bit within the collision flags, not a value to compare with: flags of 5 contain it (5
        // & 4 is 4), while flags of 3 do not (3 & 4 is 0).
        constexpr int32_t kCollidedBelow = 4;
        Object& controller = Receiver(self);
        IPhysics* physics = GetIPhysics();
        // Reads the flags the module holds for the controller and runs no query of its own, so the
        // answer is as recent as those flags.
        return physics != nullptr && (physics->GetCollisionFlags(controller) & kCollidedBelow) != 0;
    }

    // Writes a zero vector when there is no module, so the caller's value is set either way.
    void VexelEngine_CharacterController_INTERNAL_get_velocity(QorvObject* self, Vector3f* value)
    {
        Object& controller = Receiver(self);
        IPhysics* physics = GetIPhysics();
        *value = physics != nullptr ? physics->GetVelocity(controller) : Vector3f(0, 0, 0);
    }

    // Read-only from this side: unlike height and center, the skin width has no setter among these
    // bodies.
    float VexelEngine_CharacterController_get_skinWidth(QorvObject* self)
    {
        Object& controller = Receiver(self);
        IPhysics* physics = GetIPhysics();
        return physics != nullptr ? physics->GetSkinWidth(controller) : 0.0f;
    }

    void VexelEngine_CharacterController_set_detectCollisions(QorvObject* self, bool value)
    {
        Object& controller = Receiver(self);
        if (IPhysics* physics = GetIPhysics())
            physics->SetDetectCollisions(controller, value);
    }

    // --- Physics2D -----------------------------------------------------------------------------

    void VexelEngine_Physics2D_INTERNAL_CALL_Internal_Raycast(const Vector2f* origin,
                                                              const Vector2f* direction, float distance,
                                                              int32_t layerMask, float minDepth,
                                                              float maxDepth, void* raycastHit)
    {
        // Nothing is returned, so the script can tell a hit only from the struct. A miss or a
        // missing module leaves the struct untouched, and unlike the 3D raycast nothing is cleared
        // first, so the caller must pass it in already initialized.
        IPhysics2D* physics = GetIPhysics2D();
        if (physics == nullptr)
            return;
        PhysicsRaycastHit2D hit;
        // The 2D module answers with a number and not a bool, and anything above zero is a hit.
        // The direction is passed on as given, without the unit-length step of the 3D rays.
        if (physics->Raycast(*origin, *direction, distance, layerMask, minDepth, maxDepth, hit) > 0)
            WriteHit2D(raycastHit, OffsetsOf(GetPhysics2DScriptingClasses().raycastHit2D, kHit2DFields), hit);
    }

    // The ray arrives as the address of two vectors lying side by side, so ray[0] and ray[1] read
    // both halves. A pointer to a single vector would make the second read run past it.
    QorvArray* VexelEngine_Physics2D_INTERNAL_CALL_GetRayIntersectionAll(const Vector3f* ray, float distance,
                                                                         int32_t layerMask)
    {
        QorvClass* hitClass = GetPhysics2DScriptingClasses().raycastHit2D;
        dynamic_array<PhysicsRaycastHit2D> hits(kMemTempAlloc);
        if (IPhysics2D* physics = GetIPhysics2D())
            physics->GetRayIntersectionAll(ray[0], ray[1], distance, layerMask, hits);
        // The length is zero when there is no 2D module or nothing was met; a null array comes
        // from a missing hit class or a failed creation.
        QorvArray* array = NewHitArray(hitClass, int32_t(hits.size()));
        if (array == nullptr)
            return nullptr;
        const FieldOffsets fields = OffsetsOf(hitClass, kHit2DFields);
        for (size_t i = 0; i < hits.size(); ++i)
            WriteHit2D(Element(array, int32_t(i)), fields, hits[i]);
        return array;
    }

    // Gives one collider's managed object, or null without a module. Which collider is chosen when
    // several overlap the point is up to the module.
    QorvObject* VexelEngine_Physics2D_INTERNAL_CALL_OverlapPoint(const Vector2f* point, int32_t layerMask,
                                                                 float minDepth, float maxDepth)
    {
        IPhysics2D* physics = GetIPhysics2D();
        return physics != nullptr ? Scripting::GetOrCreateManagedObject(
                                        physics->OverlapPoint(*point, layerMask, minDepth, maxDepth))
                                  : nullptr;
    }

    QorvArray* VexelEngine_Physics2D_INTERNAL_CALL_OverlapPointAll(const Vector2f* point, int32_t layerMask,
                                                                   float minDepth, float maxDepth)
    {
        // Holds engine pointers only for the length of this call; the managed objects are made one
        // by one once the result array exists.
        dynamic_array<Object*> colliders(kMemTempAlloc);
        if (IPhysics2D* physics = GetIPhysics2D())
            physics->OverlapPointAll(*point, layerMask, minDepth, maxDepth, colliders);
        // The elements are references to colliders, not hit structs, so the class comes from
        // Collider2DClass and not from the physics class table.
        QorvClass* elementClass = Collider2DClass();
        if (elementClass == nullptr)
            return nullptr;
        QorvArray* array = Scripting::NewArray(elementClass, int32_t(colliders.size()));
        // References are stored through SetArrayElement, whereas the hit arrays get their fields
        // written into inline elements with Put.
        for (size_t i = 0; i < colliders.size(); ++i)
            Scripting::SetArrayElement(array, int32_t(i), Scripting::GetOrCreateManagedObject(colliders[i]));
        return array;
    }

    // --- Collider2D and BoxCollider2D ----------------------------------------------------------

    void VexelEngine_Collider2D_set_isTrigger(QorvObject* self, bool value)
    {
        // The same slot name as in 3D but on the 2D module, so a 2D collider still works when only
        // that module is present.
        Object& collider = Receiver(self);
        if (IPhysics2D* physics = GetIPhysics2D())
            physics->SetIsTrigger(collider, value);
    }

    void VexelEngine_Collider2D_INTERNAL_set_offset(QorvObject* self, const Vector2f* value)
    {
        // The 2D counterpart of the 3D center, stored through its own slot with a two-part vector.
        Object& collider = Receiver(self);
        if (IPhysics2D* physics = GetIPhysics2D())
            physics->SetOffset(collider, *value);
    }

    void VexelEngine_BoxCollider2D_INTERNAL_set_size(QorvObject* self, const Vector2f* value)
    {
        // A width and height pair goes to the 2D module unchanged; without that module the call
        // has no effect.
        Object& collider = Receiver(self);
        if (IPhysics2D* physics = GetIPhysics2D())
            physics->SetSize(collider, *value);
    }

} // extern "C"
