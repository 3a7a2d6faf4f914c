// Skarrow.PropertyReference and Skarrow.PropertyBinding (PropertyBinding.decl). Members are
// resolved the way the callback lists resolve theirs: by name on the target's run-time class and
// its bases, through the runtime's class records. A property read or write runs script code that
// may destroy either end: each step of a copy reads its ends from the binding again.
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/Internal/InvariantFormat.h"
#include "Skarrow/PropertyBinding.h"
#include "Skarrow/PropertyReference.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Mathf.h"
#include "mscorlib/Object.h"
#include "Skarrow/PropertyBinding.usages.h"

namespace SkarrowPropertyBindingBodies
{
using Reference = Skarrow_PropertyReference_t;
using Binding = Skarrow_PropertyBinding_t;

// The low three bits of the attributes hold the access level as a number, not as separate flags.
// The masked value is therefore compared whole: 5 shares a bit with 6 but is not public, while
// 0x0016 masked with 7 gives 6 and is.
constexpr uint32_t kFieldAccessMask = 0x0007;
constexpr uint32_t kFieldPublic = 0x0006;
constexpr uint16_t kMethodAccessMask = 0x0007;
constexpr uint16_t kMethodPublic = 0x0006;
// The text whose hash every reference reports.
constexpr const char* kHashText = "PropertyBinding";

// Member names are held as UTF-16, while the runtime's class records are searched with narrow
// strings.
std::string Utf8(QorvString* text)
{
    const std::u16string_view view = qorv::codegen::StringView(text);
    return qorv::utils::StringUtils::Utf16ToUtf8(view.data(), int32_t(view.size()));
}

QorvObject* AsObject(void* reference)
{
    return static_cast<QorvObject*>(reference);
}

// The reference keeps its runtime records as plain integers. Zero becomes a null pointer here,
// which means either not looked up yet or not found.
const QorvField* FieldOf(Reference* self)
{
    return reinterpret_cast<const QorvField*>(self->mField);
}

const QorvProperty* PropertyOf(Reference* self)
{
    return reinterpret_cast<const QorvProperty*>(self->mProperty);
}

// Up to one parameter covers both a plain getter (0) and a plain setter (1). Callers test the
// exact count for the accessor they want.
bool PublicMethod(const QorvMethod* m)
{
    return m != nullptr && (m->flags & kMethodAccessMask) == kMethodPublic && m->parameterCount <= 1;
}

// The public field of that name on the class or the nearest base that declares it.
const QorvField* FindField(QorvClass* klass, const char* name)
{
    // A field of that name that is not public does not end the search; the walk goes on to the
    // base class.
    for (QorvClass* at = klass; at != nullptr; at = at->parent)
        if (QorvField* field = qorv::vm::Class::GetFieldFromName(at, name);
            field != nullptr && (field->type->attrs & kFieldAccessMask) == kFieldPublic)
            return field;
    return nullptr;
}

// The public property of that name (readable or writable without index arguments).
const QorvProperty* FindProperty(QorvClass* klass, const std::string& name)
{
    for (QorvClass* at = klass; at != nullptr; at = at->parent)
    {
        // The cursor holds the position in one class's property list, so it starts again from null
        // for each base.
        void* cursor = nullptr;
        while (const QorvProperty* property = qorv::vm::Class::GetProperties(at, &cursor))
        {
            if (name != property->name)
                continue;
            const bool readable =
                PublicMethod(property->getMethod) && property->getMethod->parameterCount == 0;
            const bool writable =
                PublicMethod(property->setMethod) && property->setMethod->parameterCount == 1;
            // One usable accessor is enough, so a property with a public getter and a private
            // setter is found and can be read, though WriteProperty refuses it. An indexer fails
            // both tests, as its getter takes 1 parameter and its setter 2.
            if (readable || writable)
                return property;
        }
    }
    return nullptr;
}

bool Readable(const QorvProperty* p)
{
    return p != nullptr && PublicMethod(p->getMethod) && p->getMethod->parameterCount == 0;
}

// Accepts null, so WriteProperty can pass on whatever the reference holds.
bool Writable(const QorvProperty* p)
{
    return p != nullptr && PublicMethod(p->setMethod) && p->setMethod->parameterCount == 1;
}

// A null type gives a null class, which Convert refuses as a destination.
QorvClass* ClassOfType(System_Type_t* type)
{
    if (type == nullptr)
        return nullptr;
    return qorv::vm::Class::FromType(reinterpret_cast<QorvReflectionType*>(type)->type);
}

// The class of the member: the field's type, else the property's, else void.
QorvClass* MemberClass(Reference* self)
{
    // The field is asked first because Set_Object also writes to the field first: the value must
    // be converted to the class of the member that receives it.
    if (const QorvField* field = FieldOf(self))
        return qorv::vm::Class::FromType(field->type);
    if (const QorvProperty* property = PropertyOf(self))
    {
        // The getter is used here for its return type only, so it need not be public. A property
        // without a getter takes its type from the setter's single parameter.
        if (property->getMethod != nullptr)
            return qorv::vm::Class::FromType(property->getMethod->returnType);
        if (property->setMethod != nullptr && property->setMethod->parameterCount == 1)
            return qorv::vm::Class::FromType(property->setMethod->parameters[0].parameterType);
    }
    // Void stands for a reference that resolved to no member, so GetPropertyType has a type to
    // return in that case too.
    return qorv_defaults.voidClass;
}

// Looks the member up on first use. Only a valid reference is searched, and a name that matched
// nothing leaves both records at zero, so it is searched again on the next call.
void EnsureCached(Reference* self)
{
    if (self->mField == 0 && self->mProperty == 0 && Skarrow_PropertyReference_get_isValid(self, nullptr))
        Skarrow_PropertyReference_Cache(self, nullptr);
}

QorvString* ShortTypeName(QorvObject* target)
{
    std::string name = qorv::vm::Class::GetName(target->klass);
    // Keeps what follows the last dot, so "A.B" becomes "B"; a name without a dot is kept whole.
    if (const size_t dot = name.rfind('.'); dot != std::string::npos)
        name = name.substr(dot + 1);
    return qorv::vm::String::New(name.c_str());
}

std::string TypeText(QorvClass* klass)
{
    if (klass == nullptr)
        return "null";
    const char* space = qorv::vm::Class::GetNamespace(klass);
    const std::string name = qorv::vm::Class::GetName(klass);
    // A class outside any namespace gives its bare name, without a leading dot.
    return space != nullptr && space[0] != '\0' ? std::string(space) + "." + name : name;
}

// The value is both input and output: on success it holds an object that fits the destination,
// either the same one or a newly boxed or built one. On failure it is left as it was. The order of
// the tests matters, since each later branch relies on the earlier ones having returned.
bool Convert(QorvObject*& value, QorvClass* from, QorvClass* to)
{
    if (to == nullptr)
        return false;
    // An assignable value passes through untouched, null included. A null source class skips this
    // test but may still be turned into text below.
    if (from != nullptr && qorv::vm::Class::IsAssignableFrom(to, from))
        return true;
    // Text accepts every source. A null that reaches this point becomes an empty string.
    if (to == qorv_defaults.stringClass)
    {
        value = value != nullptr ? reinterpret_cast<QorvObject*>(qorv::corlib::ToString(value))
                                 : reinterpret_cast<QorvObject*>(qorv::vm::String::New(""));
        return true;
    }
    // The numeric branches below parse or unbox the value, so null has to be turned away first.
    if (value == nullptr)
        return false;
    if (to == qorv_defaults.int32Class)
    {
        if (from == qorv_defaults.stringClass)
        {
            int64_t parsed = 0;
            bool overflow = false;
            // Text outside the 32-bit range fails instead of wrapping: "12" gives 12, while
            // "3000000000" is refused.
            if (!qorv::corlib::ParseInteger(qorv::codegen::StringView(reinterpret_cast<QorvString*>(value)),
                                            INT32_MIN, uint64_t(INT32_MAX), parsed, overflow) ||
                overflow)
                return false;
            value = qorv::codegen::Box(qorv_defaults.int32Class, int32_t(parsed));
            return true;
        }
        if (from == qorv_defaults.singleClass)
        {
            // The unboxing reads the payload as a float on the word of the source class alone, so
            // that class must be the value's own.
            const float f = *static_cast<float*>(qorv::vm::Object::Unbox(value));
            // Rounds to the nearest integer instead of cutting off the fraction: 2.6 becomes 3.
            value = qorv::codegen::Box(qorv_defaults.int32Class, VexelEngine_Mathf_RoundToInt(f, nullptr));
            return true;
        }
        return false;
    }
    // Text is the only source converted to a float. An int offered to a float member falls through
    // to the refusal at the end.
    if (to == qorv_defaults.singleClass && from == qorv_defaults.stringClass)
    {
        // Parsed in double precision and then narrowed to float, which is the type the box must
        // hold.
        double parsed = 0.0;
        if (!qorv::corlib::ParseReal(qorv::codegen::StringView(reinterpret_cast<QorvString*>(value)), parsed))
            return false;
        value = qorv::codegen::Box(qorv_defaults.singleClass, float(parsed));
        return true;
    }
    return false;
}

// Writes the (converted) value into the field of the object; false when the field takes no value
// (a constant, refused with a logged error).
bool WriteField(const QorvField* field, QorvObject* object, QorvObject* value)
{
    QorvClass* klass = qorv::vm::Class::FromType(field->type);
    // The field writer takes a pointer to the data for a value type but the object itself for a
    // reference type, so a boxed value is unboxed first.
    const void* source = value;
    if (qorv::vm::Class::IsValueType(klass))
        source = value != nullptr ? qorv::vm::Object::Unbox(value) : nullptr;
    // A static field belongs to the class and not to the object, so it goes through its own call,
    // whose result tells whether the value was taken.
    if (!qorv::vm::Field::IsInstance(field))
        return qorv::vm::Field::StaticSetValue(field, source);
    qorv::vm::Field::SetValue(object, field, source);
    return true;
}

bool WriteProperty(const QorvProperty* property, QorvObject* object, QorvObject* value)
{
    // FindProperty also accepts properties that can only be read, so the setter has to be checked
    // here.
    if (!Writable(property))
        return false;
    QorvException* error = nullptr;
    // The address of the value serves as an argument list of length one. An exception from the
    // setter comes back in error and is raised again below, so the caller sees it as if it had
    // called the setter directly.
    qorv::vm::Runtime::InvokeConvertArgs(property->setMethod, object, &value, 1, &error);
    if (error != nullptr)
        qorv::vm::Exception::Raise(error);
    return true;
}

// Null equals only null. Otherwise the value's own Equals decides, which matters because reads of
// a value-type member give boxes: two separate boxes of 5 count as the same.
bool Same(QorvObject* a, QorvObject* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return qorv::codegen::CallVirtual<bool, QorvObject*>(a, System_Object_Equals_Object_Slot, b);
}
} // namespace SkarrowPropertyBindingBodies

// --- PropertyReference ---------------------------------------------------------------------------

extern "C" void Skarrow_PropertyReference_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PropertyReference_cctor);
    // The hash is cut to 32 bits. The standard library promises the same result only within one
    // run of the program, so the number is not fit for saving.
    Skarrow_PropertyReference_Statics(QORV_CLASS("Skarrow.PropertyReference"))->s_HashCode =
        int32_t(std::hash<std::string_view>()(SkarrowPropertyBindingBodies::kHashText));
}

extern "C" void Skarrow_PropertyReference_ctor(Skarrow_PropertyReference_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

// No lookup happens here; the first read or write resolves the member.
extern "C" void Skarrow_PropertyReference_ctor_VexelEngine_Component_String(Skarrow_PropertyReference_t* self,
                                                                            VexelEngine_Component_t* target,
                                                                            QorvString* fieldName,
                                                                            const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mTarget = target;
    self->mName = fieldName;
}

extern "C" VexelEngine_Component_t* Skarrow_PropertyReference_get_target(Skarrow_PropertyReference_t* self,
                                                                         const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mTarget;
}

extern "C" void Skarrow_PropertyReference_set_target(Skarrow_PropertyReference_t* self,
                                                     VexelEngine_Component_t* value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mTarget = value;
    // The cached records belong to the old target's class and must not be used on an object of
    // another class.
    Skarrow_PropertyReference_Reset(self, nullptr);
}

extern "C" QorvString* Skarrow_PropertyReference_get_name(Skarrow_PropertyReference_t* self,
                                                          const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mName;
}

extern "C" void Skarrow_PropertyReference_set_name(Skarrow_PropertyReference_t* self, QorvString* value,
                                                   const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mName = value;
    // The cached records were found under the old name; clearing them makes the next access search
    // for the new one.
    Skarrow_PropertyReference_Reset(self, nullptr);
}

// Valid means a living target and a non-empty name. It does not say that the member exists; Cache
// finds that out.
extern "C" bool Skarrow_PropertyReference_get_isValid(Skarrow_PropertyReference_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    return SkarrowUI::Alive(self->mTarget) && !qorv::codegen::StringView(self->mName).empty();
}

extern "C" bool Skarrow_PropertyReference_get_isEnabled(Skarrow_PropertyReference_t* self,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PropertyReference_get_isEnabled);
    qorv::codegen::NullCheck(self);
    if (!SkarrowUI::Alive(self->mTarget))
        return false;
    // Only behaviours have an enabled switch, so the class is tested before the cast. Any other
    // living component counts as enabled.
    if (qorv::vm::Class::IsSubclassOf(SkarrowPropertyBindingBodies::AsObject(self->mTarget)->klass,
                                      QORV_CLASS("VexelEngine.Behaviour"), false))
        return VexelEngine_Behaviour_get_enabled_Wrapper(
            reinterpret_cast<VexelEngine_Behaviour_t*>(self->mTarget), nullptr);
    return true;
}

// Two zero records are the sign for EnsureCached to search again, so both are cleared together.
extern "C" void Skarrow_PropertyReference_Reset(Skarrow_PropertyReference_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mField = 0;
    self->mProperty = 0;
}

extern "C" void Skarrow_PropertyReference_Set_VexelEngine_Component_String(Skarrow_PropertyReference_t* self,
                                                                           VexelEngine_Component_t* target,
                                                                           QorvString* methodName,
                                                                           const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mTarget = target;
    self->mName = methodName;
}

// Searches afresh on every call and replaces both records, while EnsureCached calls it only when
// both are empty. The result tells whether a field or a property was found.
extern "C" bool Skarrow_PropertyReference_Cache(Skarrow_PropertyReference_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!Skarrow_PropertyReference_get_isValid(self, nullptr))
    {
        Skarrow_PropertyReference_Reset(self, nullptr);
        return false;
    }
    const std::string name = SkarrowPropertyBindingBodies::Utf8(self->mName);
    // The object's run-time class is used, so members added by a derived component are found even
    // though the target is declared as a plain component.
    QorvClass* klass = SkarrowPropertyBindingBodies::AsObject(self->mTarget)->klass;
    self->mField = reinterpret_cast<intptr_t>(SkarrowPropertyBindingBodies::FindField(klass, name.c_str()));
    self->mProperty = reinterpret_cast<intptr_t>(SkarrowPropertyBindingBodies::FindProperty(klass, name));
    return self->mField != 0 || self->mProperty != 0;
}

// UpdateTarget uses this to compare the two ends of a two-way binding. An unresolved reference
// reports void.
extern "C" System_Type_t* Skarrow_PropertyReference_GetPropertyType(Skarrow_PropertyReference_t* self,
                                                                    const QorvMethod*)
{
    SkarrowPropertyBindingBodies::EnsureCached(qorv::codegen::NullCheck(self));
    return SkarrowUI::TypeOf(SkarrowPropertyBindingBodies::MemberClass(self));
}

extern "C" QorvObject* Skarrow_PropertyReference_Get(Skarrow_PropertyReference_t* self, const QorvMethod*)
{
    SkarrowPropertyBindingBodies::EnsureCached(qorv::codegen::NullCheck(self));
    if (const QorvProperty* property = SkarrowPropertyBindingBodies::PropertyOf(self))
    {
        // A property that can only be written reads as null, the same result as a member that was
        // not found.
        if (!SkarrowPropertyBindingBodies::Readable(property))
            return nullptr;
        QorvException* error = nullptr;
        QorvObject* value = qorv::vm::Runtime::Invoke(
            property->getMethod, SkarrowPropertyBindingBodies::AsObject(self->mTarget), nullptr, &error);
        // The getter is script code; its exception is passed on to the caller and not turned into
        // a null value.
        if (error != nullptr)
            qorv::vm::Exception::Raise(error);
        return value;
    }
    // The value comes back as an object, so a value-type field arrives boxed and can go straight
    // into Set_Object.
    if (const QorvField* field = SkarrowPropertyBindingBodies::FieldOf(self))
        return qorv::vm::Field::GetValueObject(field, SkarrowPropertyBindingBodies::AsObject(self->mTarget));
    return nullptr;
}

extern "C" bool Skarrow_PropertyReference_Set_Object(Skarrow_PropertyReference_t* self, QorvObject* value,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PropertyReference_Set_Object);
    SkarrowPropertyBindingBodies::EnsureCached(qorv::codegen::NullCheck(self));
    const QorvField* field = SkarrowPropertyBindingBodies::FieldOf(self);
    const QorvProperty* property = SkarrowPropertyBindingBodies::PropertyOf(self);
    if (field == nullptr && property == nullptr)
        return false;
    QorvObject* target = SkarrowPropertyBindingBodies::AsObject(self->mTarget);
    // A null has no class to convert from, so it is written without conversion. A text member
    // therefore receives null here, not the empty string that Convert would make of it.
    if (value == nullptr)
    {
        if (field != nullptr)
        {
            return SkarrowPropertyBindingBodies::WriteField(field, target, nullptr);
        }
        return SkarrowPropertyBindingBodies::WriteProperty(property, target, nullptr);
    }
    QorvClass* to = SkarrowPropertyBindingBodies::MemberClass(self);
    // The source class is the value's own and not the declared type of the member it was read
    // from, so a member declared as a plain object can still supply an int or a text.
    QorvClass* from = value->klass;
    // Convert replaces only the local pointer; the caller's object is not changed.
    if (SkarrowPropertyBindingBodies::Convert(value, from, to))
    {
        if (field != nullptr)
        {
            return SkarrowPropertyBindingBodies::WriteField(field, target, value);
        }
        return SkarrowPropertyBindingBodies::WriteProperty(property, target, value);
    }
    // The failure is logged only while the application is playing; in either case the result is
    // false. A bool offered to an int member logs "Unable to convert System.Boolean to
    // System.Int32".
    if (VexelEngine_Application_get_isPlaying_Wrapper(nullptr))
    {
        const std::string text = "Unable to convert " + SkarrowPropertyBindingBodies::TypeText(from) +
                                 " to " + SkarrowPropertyBindingBodies::TypeText(to);
        GAME_LOG_ERROR(qorv::vm::String::New(text.c_str()), nullptr);
    }
    return false;
}

extern "C" bool Skarrow_PropertyReference_Equals(Skarrow_PropertyReference_t* self, QorvObject* obj,
                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PropertyReference_Equals);
    qorv::codegen::NullCheck(self);
    // Null counts as equal to a reference that is not valid, so an empty reference can be compared
    // with null.
    if (obj == nullptr)
        return !Skarrow_PropertyReference_get_isValid(self, nullptr);
    if (!qorv::vm::Class::IsSubclassOf(obj->klass, QORV_CLASS("Skarrow.PropertyReference"), false))
        return false;
    auto* other = reinterpret_cast<Skarrow_PropertyReference_t*>(obj);
    // Two references match on the same living target and the same name, compared by its
    // characters. The cached records play no part, so a resolved and an unresolved reference can
    // be equal.
    return SkarrowUI::Alive(self->mTarget) && self->mTarget == other->mTarget &&
           qorv::codegen::StringView(self->mName) == qorv::codegen::StringView(other->mName);
}

// Every reference reports the same number. Equal references thus have equal hashes, and a
// reference used as a key keeps its hash when its target or name changes; the price is that all of
// them share one hash bucket.
extern "C" int32_t Skarrow_PropertyReference_GetHashCode(Skarrow_PropertyReference_t*,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PropertyReference_GetHashCode);
    return Skarrow_PropertyReference_Statics(QORV_CLASS("Skarrow.PropertyReference"))->s_HashCode;
}

// Gives the short class name and the member, such as "UILabel.text", or "UILabel.[property]" while
// no name is set. A dead target gives null and not an empty string.
extern "C" QorvString* Skarrow_PropertyReference_ToString(Skarrow_PropertyReference_t* self,
                                                          const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!SkarrowUI::Alive(self->mTarget))
        return nullptr;
    std::u16string text(qorv::codegen::StringView(
        SkarrowPropertyBindingBodies::ShortTypeName(SkarrowPropertyBindingBodies::AsObject(self->mTarget))));
    if (qorv::codegen::StringView(self->mName).empty())
        text += u".[property]";
    else
    {
        text += u".";
        text += qorv::codegen::StringView(self->mName);
    }
    return qorv::corlib::NewString(text);
}

extern "C" bool Skarrow_PropertyReference_Convert_ObjectRef_System_Type(QorvObject** value, System_Type_t* to,
                                                                        const QorvMethod*)
{
    QorvClass* toClass = SkarrowPropertyBindingBodies::ClassOfType(to);
    if (*value == nullptr)
    {
        // Null cannot be stored in a value type, and interfaces are refused as well.
        if (toClass == nullptr || qorv::vm::Class::IsValueType(toClass) ||
            qorv::vm::Class::IsInterface(toClass))
            return false;
        // Null has no class of its own, so the destination stands in as the source. That makes the
        // pair assignable, and the call succeeds with the value still null.
        return SkarrowPropertyBindingBodies::Convert(*value, toClass, toClass);
    }
    return SkarrowPropertyBindingBodies::Convert(*value, (*value)->klass, toClass);
}

// The caller names the source type here, so it must describe the value that is passed: Convert
// unboxes by it without looking at the object's own class.
extern "C" bool Skarrow_PropertyReference_Convert_ObjectRef_System_Type_System_Type(QorvObject** value,
                                                                                    System_Type_t* from,
                                                                                    System_Type_t* to,
                                                                                    const QorvMethod*)
{
    return SkarrowPropertyBindingBodies::Convert(*value, SkarrowPropertyBindingBodies::ClassOfType(from),
                                                 SkarrowPropertyBindingBodies::ClassOfType(to));
}

// --- PropertyBinding -----------------------------------------------------------------------------

extern "C" void Skarrow_PropertyBinding_ctor(Skarrow_PropertyBinding_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->direction = Skarrow_PropertyBinding_BindingDirection_SourceToTarget;
    self->update = Skarrow_PropertyBinding_BindingUpdate_OnUpdate;
    self->editMode = true;
}

// Copies once in every update mode. In the OnStart mode the binding then switches itself off, and
// the living test comes first because the copy may have destroyed it.
extern "C" void Skarrow_PropertyBinding_Start(Skarrow_PropertyBinding_t* self, const QorvMethod*)
{
    Skarrow_PropertyBinding_UpdateTarget(qorv::codegen::NullCheck(self), nullptr);
    if (SkarrowUI::Alive(self) && self->update == Skarrow_PropertyBinding_BindingUpdate_OnStart)
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(self), false,
                                                  nullptr);
}

// Update, LateUpdate and FixedUpdate each act only for their own mode, so a binding copies in just
// one of the three.
extern "C" void Skarrow_PropertyBinding_Update(Skarrow_PropertyBinding_t* self, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->update == Skarrow_PropertyBinding_BindingUpdate_OnUpdate)
        Skarrow_PropertyBinding_UpdateTarget(self, nullptr);
}

extern "C" void Skarrow_PropertyBinding_LateUpdate(Skarrow_PropertyBinding_t* self, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->update == Skarrow_PropertyBinding_BindingUpdate_OnLateUpdate)
        Skarrow_PropertyBinding_UpdateTarget(self, nullptr);
}

extern "C" void Skarrow_PropertyBinding_FixedUpdate(Skarrow_PropertyBinding_t* self, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->update == Skarrow_PropertyBinding_BindingUpdate_OnFixedUpdate)
        Skarrow_PropertyBinding_UpdateTarget(self, nullptr);
}

// Clears both caches, so the next access searches by whatever target and name the references hold
// by then.
extern "C" void Skarrow_PropertyBinding_OnValidate(Skarrow_PropertyBinding_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (self->source != nullptr)
        Skarrow_PropertyReference_Reset(self->source, nullptr);
    if (self->target != nullptr)
        Skarrow_PropertyReference_Reset(self->target, nullptr);
}

// One-way directions copy on every call without comparing. The two-way direction uses mLastValue
// to tell which end has changed, and the source wins when both have.
extern "C" void Skarrow_PropertyBinding_UpdateTarget(Skarrow_PropertyBinding_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    Skarrow_PropertyReference_t* source = self->source;
    Skarrow_PropertyReference_t* target = self->target;
    // An incomplete binding does nothing and reports nothing; it starts to work once both
    // references have a living target and a name.
    if (source == nullptr || target == nullptr || !Skarrow_PropertyReference_get_isValid(source, nullptr) ||
        !Skarrow_PropertyReference_get_isValid(target, nullptr))
        return;
    switch (self->direction)
    {
    case Skarrow_PropertyBinding_BindingDirection_SourceToTarget:
        // The source is read in full before the target is written. The result is ignored, so a
        // value that cannot be converted leaves the target as it was.
        Skarrow_PropertyReference_Set_Object(target, Skarrow_PropertyReference_Get(source, nullptr), nullptr);
        return;
    case Skarrow_PropertyBinding_BindingDirection_TargetToSource:
        Skarrow_PropertyReference_Set_Object(source, Skarrow_PropertyReference_Get(target, nullptr), nullptr);
        return;
    case Skarrow_PropertyBinding_BindingDirection_BothWays:
        break;
    default:
        return;
    }
    // Two-way copying needs the same type at both ends. A float source feeding an int target works
    // one way, 2.6 arriving as 3, but here it stops, as writing 3 back would lose the fraction.
    if (Skarrow_PropertyReference_GetPropertyType(source, nullptr) !=
        Skarrow_PropertyReference_GetPropertyType(target, nullptr))
        return;
    // The reads below run script code; the binding keeps the two references it started with.
    QorvObject* current = Skarrow_PropertyReference_Get(source, nullptr);
    // The source is checked first, and a missing last value counts as a change. With 5 remembered,
    // 7 in the source and 9 in the target, the target becomes 7 and the 9 is lost.
    if (self->mLastValue == nullptr || !SkarrowPropertyBindingBodies::Same(self->mLastValue, current))
    {
        // Remembered before the write, because the setter is script code: nothing on the binding
        // needs touching after it, and a nested update already sees this value as the last one.
        self->mLastValue = current;
        Skarrow_PropertyReference_Set_Object(target, current, nullptr);
        return;
    }
    // Reached only when the source still holds the remembered value, so a difference here must
    // come from the target. With 5 remembered and in the source, a target of 9 is copied back and
    // the source becomes 9.
    current = Skarrow_PropertyReference_Get(target, nullptr);
    if (!SkarrowPropertyBindingBodies::Same(current, self->mLastValue))
    {
        self->mLastValue = current;
        Skarrow_PropertyReference_Set_Object(source, current, nullptr);
    }
}
