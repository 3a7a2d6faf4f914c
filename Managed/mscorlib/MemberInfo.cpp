// The names, declaring types and parameters of reflection members. The base classes raise
// System.NotSupportedException: only the runtime's own member objects (CilType, CilMethod,
// CilCMethod) and parameter objects know them.
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Method.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/String.h"
#include "mscorlib/CilCMethod.h"
#include "mscorlib/CilMethod.h"
#include "mscorlib/MemberInfo.h"
#include "mscorlib/MethodBase.h"
#include "mscorlib/ParameterInfo.h"
#include "mscorlib/Type.h"

namespace
{

// One message for all the base class bodies below.
constexpr const char* kNotSupported = "Derived classes must provide an implementation.";

// Being noreturn lets the base bodies, which have return types, end in this call without a return
// statement.
[[noreturn]] void RaiseNotSupported()
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(kNotSupported));
}

// CilMethod and CilCMethod objects are both read through the one QorvReflectionMethod layout,
// which lets the helpers below serve methods and constructors alike. The cast from void* checks
// nothing, so only objects of that layout may be passed in.
QorvReflectionMethod* Record(void* self)
{
    return static_cast<QorvReflectionMethod*>(self);
}

// The name kept in the method object (inflated methods), else the method record's own.
QorvString* MethodName(void* self)
{
    QorvReflectionMethod* method = Record(self);
    // The object's own name wins over the record's, so an inflated method shows the name it was
    // given.
    if (method->name != nullptr)
        return method->name;
    // With neither a name nor a record the result is null, not an exception. A string made from
    // the record is not stored back in the object, so the next call makes it again.
    return method->method == nullptr ? nullptr : qorv::vm::String::New(method->method->name);
}

// Turns the record's declaring class into its reflection type object.
System_Type_t* MethodDeclaringType(void* self)
{
    const QorvMethod* method = Record(self)->method;
    // Null is a regular answer here, for an object without a method record as well as for a method
    // without a declaring class.
    if (method == nullptr || method->declaringClass == nullptr)
        return nullptr;
    return reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(method->declaringClass->byValueType));
}

// A copy of the runtime's parameter array, which it hands out again on later calls.
QorvArray* MethodParameters(void* self)
{
    // Callers may overwrite slots of the array they receive. Handing out the shared one would let
    // such a change show up in later calls.
    QorvReflectionMethod* method = Record(self);
    // Unlike the name and the declaring type, which fall back to null, parameters cannot be had
    // without a method record, so this raises.
    if (method->method == nullptr)
        RaiseNotSupported();
    // The class the method was looked up through, which can differ from the declaring one. It
    // stays null unless both the type object and its type are set, so neither is read through a
    // null pointer.
    QorvClass* reflected = method->reflectedType != nullptr && method->reflectedType->type != nullptr
                               ? qorv::vm::Class::FromType(method->reflectedType->type)
                               : nullptr;
    // This array belongs to the runtime and is only read below.
    QorvArray* shared = qorv::vm::Reflection::GetParamObjects(method->method, reflected);
    // A missing array counts as no parameters, so callers get an empty array rather than null.
    const int32_t count = shared == nullptr ? 0 : shared->maxLength;
    // The copy takes its element class from the shared array, keeping the same managed array type.
    // ParameterInfo is looked up by name only when there is no array to ask.
    QorvArray* copy = qorv::vm::Array::NewFromElementClass(
        shared != nullptr
            ? shared->object.klass->elementClass
            : qorv::vm::Class::FromName(qorv_defaults.corlib, "System.Reflection", "ParameterInfo"),
        count);
    // A shallow copy: the array is new, but its slots refer to the same parameter objects. With a
    // count of 0 the loop never touches the shared pointer, which may then be null.
    for (int32_t i = 0; i < count; ++i)
        qorv::vm::Array::Element<QorvObject*>(copy, static_cast<size_t>(i)) =
            qorv::vm::Array::Element<QorvObject*>(shared, static_cast<size_t>(i));
    return copy;
}

} // namespace

// The base bodies ignore their object, so the parameter has no name; a derived class has to supply
// its own version, as CilMethod and CilCMethod do below.
extern "C" QorvString* System_Reflection_MemberInfo_get_Name(System_Reflection_MemberInfo_t*,
                                                             const QorvMethod*)
{
    RaiseNotSupported();
}

extern "C" System_Type_t* System_Reflection_MemberInfo_get_DeclaringType(System_Reflection_MemberInfo_t*,
                                                                         const QorvMethod*)
{
    RaiseNotSupported();
}

// The namespace of a type follows the same rule as the members above: the base class has no answer
// of its own.
extern "C" QorvString* System_Type_get_Namespace(System_Type_t*, const QorvMethod*)
{
    RaiseNotSupported();
}

// CilMethod and CilCMethod replace this with MethodParameters.
extern "C" QorvArray* System_Reflection_MethodBase_GetParameters(System_Reflection_MethodBase_t*,
                                                                 const QorvMethod*)
{
    RaiseNotSupported();
}

// Returns null, without raising, when the object has neither a name nor a record.
extern "C" QorvString* System_Reflection_CilMethod_get_Name(System_Reflection_CilMethod_t* self,
                                                            const QorvMethod*)
{
    return MethodName(self);
}

extern "C" System_Type_t* System_Reflection_CilMethod_get_DeclaringType(System_Reflection_CilMethod_t* self,
                                                                        const QorvMethod*)
{
    return MethodDeclaringType(self);
}

// Each call returns a new array, so callers that ask often pay for a copy each time.
extern "C" QorvArray* System_Reflection_CilMethod_GetParameters(System_Reflection_CilMethod_t* self,
                                                                const QorvMethod*)
{
    return MethodParameters(self);
}

// The CilCMethod bodies go through the same helpers as CilMethod, so a change to a helper affects
// both.
extern "C" QorvString* System_Reflection_CilCMethod_get_Name(System_Reflection_CilCMethod_t* self,
                                                             const QorvMethod*)
{
    return MethodName(self);
}

extern "C" System_Type_t* System_Reflection_CilCMethod_get_DeclaringType(System_Reflection_CilCMethod_t* self,
                                                                         const QorvMethod*)
{
    return MethodDeclaringType(self);
}

extern "C" QorvArray* System_Reflection_CilCMethod_GetParameters(System_Reflection_CilCMethod_t* self,
                                                                 const QorvMethod*)
{
    return MethodParameters(self);
}

// Parameter objects carry their data in fields, so this and the two getters after it read one
// field with no runtime call and no fallback for an unset value.
extern "C" System_Type_t*
System_Reflection_ParameterInfo_get_ParameterType(System_Reflection_ParameterInfo_t* self, const QorvMethod*)
{
    return self->parameterType;
}

extern "C" QorvString* System_Reflection_ParameterInfo_get_Name(System_Reflection_ParameterInfo_t* self,
                                                                const QorvMethod*)
{
    return self->name;
}

extern "C" int32_t System_Reflection_ParameterInfo_get_Position(System_Reflection_ParameterInfo_t* self,
                                                                const QorvMethod*)
{
    return self->position;
}
