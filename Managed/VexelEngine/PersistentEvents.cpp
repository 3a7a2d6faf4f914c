// VexelEngine.Events serializable events (Events.decl): stored listeners resolved by reflection
// into calls at the first firing and again after every deserialization, their fixed arguments,
// and the events that fire stored listeners before those added by code.
//
// Listener methods are found over the runtime's class records: an instance method of the name
// whose parameter types are exactly the asked ones, on the target's class or the nearest base
// class that declares one. The generic events run one body for every closed instance; their type
// arguments come from the event's own class.
#include <string>
#include <string_view>
#include <vector>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/String.h"
#include "Libraries/libqorv/vm/Type.h"
#include "Libraries/libqorv/vm/TypeNameParser.h"
#include "Managed/VexelEngine/EventCalls.h"
#include "VexelEngine/DelegateCall.h"
#include "VexelEngine/EventCallList.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/PersistentArguments.h"
#include "VexelEngine/PersistentEvents.usages.h"
#include "VexelEngine/ScriptEvent.h"
#include "VexelEngine/ScriptEventBase.h"
#include "VexelEngine/StoredListener.h"
#include "VexelEngine/StoredListenerGroup.h"
#include "mscorlib/Delegate.h"
#include "mscorlib/Type.h"

namespace vm = qorv::vm;
using qorv::codegen::ArrayElement;
using qorv::codegen::ArrayLength;
using qorv::codegen::CallMethod;
using qorv::codegen::CallVirtual;

namespace
{
// The assembly a stored type name without one is looked up in first.
constexpr const char* kEngineAssemblyName =
    "VexelEngine, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
// What begins the version, culture and public-key-token parts of an assembly display name.
constexpr std::u16string_view kAssemblyNameMarkers[] = {u", Version=", u", Culture=", u", PublicKeyToken="};

// These numbers are what m_Mode of a stored listener holds. FindMethod uses them to choose the
// parameter types to look for and GetRuntimeCall to choose the call to build, so a new mode needs
// a case in both switches. Renumbering would give existing listeners another meaning.
enum ListenerMode : int32_t
{
    kEventDefined = 0,
    kVoid = 1,
    kObjectArgument = 2,
    kIntArgument = 3,
    kFloatArgument = 4,
    kStringArgument = 5,
    kBoolArgument = 6,
};
// Only this state is ever tested: GetRuntimeCall makes no call for 0 and treats every other value
// alike. The state 2 below appears just as the default a new listener starts with.
constexpr int32_t kCallStateOff = 0;
constexpr int32_t kCallStateRuntimeOnly = 2;
// The static bit of a method's attribute flags, as the common language metadata format defines it.
constexpr uint16_t kMethodAttributeStatic = 0x10;

using Event = VexelEngine_Events_ScriptEventBase_t;

// The comparison answers true when the object equals null in the engine's sense, hence the
// negation. A null reference and a destroyed engine object are both not live. The argument is
// reinterpreted as an engine object without a check, so only engine objects or null may be passed.
bool IsLive(QorvObject* object)
{
    return !VexelEngine_Object_CompareBaseObjects(reinterpret_cast<VexelEngine_Object_t*>(object), nullptr,
                                                  nullptr);
}

QorvObject* TypeObject(QorvClass* klass)
{
    return reinterpret_cast<QorvObject*>(vm::Reflection::GetTypeObject(vm::Class::GetType(klass)));
}

// The name is taken from the object's runtime class, so an event of a derived class gets the
// derived name even when a base constructor asks.
QorvString* AssemblyQualifiedName(QorvObject* object)
{
    return qorv::codegen::NewString(
        vm::Type::GetName(vm::Class::GetType(object->klass), QorvTypeNameFormat::AssemblyQualified).c_str());
}

// The types must be the same class and agree on being passed by reference. Assignability does not
// count: a listener taking System.Object does not match a request for System.String, and a
// by-reference integer does not match a plain one.
bool SameType(const QorvType* a, const QorvType* b)
{
    return a->byref == b->byref && vm::Class::FromType(a) == vm::Class::FromType(b);
}

// An instance method of `klass` itself with that name and exactly those parameter types.
const QorvMethod* FindDeclaredListenerMethod(QorvClass* klass, std::u16string_view name,
                                             const std::vector<const QorvType*>& types)
{
    // The cursor starts at null, is advanced by GetMethods and ends the loop when no method is
    // left. Only methods declared by klass itself are seen here; base classes are the caller's
    // business.
    void* cursor = nullptr;
    while (const QorvMethod* method = vm::Class::GetMethods(klass, &cursor))
    {
        // The cheap tests come first, and the equal parameter count is also what keeps the type
        // loop below within the method's parameter array. Access and return type are not
        // considered, so a private method matches as well as a public one.
        if ((method->flags & kMethodAttributeStatic) != 0 || method->isGeneric ||
            method->parameterCount != types.size())
            continue;
        const std::string_view methodName(method->name);
        // The runtime's name is made of bytes and the asked one of UTF-16 units, compared unit by
        // unit without converting. The sizes must be compared first, because std::equal is given
        // only the start of the second range and would otherwise read past a shorter method name.
        if (methodName.size() != name.size() || !std::equal(name.begin(), name.end(), methodName.begin()))
            continue;
        // With no asked types the loop does not run and same stays true, so a method without
        // parameters is accepted at once. With overloads Set(int) and Set(float) and the request
        // {System.Single}, the first fails on its only parameter and the second is returned.
        bool same = true;
        for (size_t i = 0; i < types.size() && same; ++i)
            same = SameType(method->parameters[i].parameterType, types[i]);
        if (same)
            return method;
    }
    return nullptr;
}

QorvObject* FindListenerMethod(QorvObject* target, QorvString* name,
                               const std::vector<const QorvType*>& types)
{
    // A null target raises, while a null name just finds nothing. The order matters when both are
    // null: the exception wins.
    qorv::codegen::NullCheck(target);
    if (name == nullptr)
        return nullptr;
    const std::u16string_view text = qorv::codegen::StringView(name);
    // The walk goes from the target's class upward, so a method redeclared in a derived class
    // hides the base one with the same parameters. It stops before System.Object, so a method that
    // only the root class declares, such as GetHashCode, cannot be a listener unless a class below
    // declares it again.
    for (QorvClass* klass = target->klass; klass != nullptr && klass != qorv_defaults.objectClass;
         klass = klass->parent)
    {
        // The method object is made for the target's class, even when a base class declared the
        // method.
        if (const QorvMethod* method = FindDeclaredListenerMethod(klass, text, types))
            return reinterpret_cast<QorvObject*>(vm::Reflection::GetMethodObject(method, target->klass));
    }
    return nullptr;
}

// A null argument list gives an empty vector, which FindListenerMethod takes as a request for a
// method without parameters. The vector holds pointers into the runtime's type records, not copies
// of them.
std::vector<const QorvType*> TypesOf(const QorvGenericInst* arguments)
{
    std::vector<const QorvType*> types;
    if (arguments != nullptr)
        types.assign(arguments->typeArguments, arguments->typeArguments + arguments->typeArgumentCount);
    return types;
}

// The type an object argument must have: the stored name looked up in the engine assembly, then as
// it is; VexelEngine.Object when neither finds a type or the type is no engine-object class (the
// argument is an engine object, so no other call could be made).
QorvClass* ObjectArgumentType(VexelEngine_Events_PersistentArguments_t* arguments,
                              QorvClass* engineObjectClass)
{
    // A listener without arguments or without a type name falls back to the base engine class, so
    // the callers never receive null from here.
    QorvString* name = arguments != nullptr ? arguments->m_ObjectArgumentAssemblyTypeName : nullptr;
    if (name == nullptr || qorv::codegen::StringView(name).empty())
        return engineObjectClass;
    // The false asks the type lookup to return null for a missing type instead of raising, which
    // is what makes the second attempt possible. That second attempt takes the name as stored, and
    // so finds types whose name already carries another assembly.
    System_Type_t* type = System_Type_GetType_String_Boolean(
        vm::TypeNameParser::QualifyTypeName(name, kEngineAssemblyName), false, nullptr);
    if (type == nullptr)
        type = System_Type_GetType_String_Boolean(name, false, nullptr);
    if (type == nullptr)
        return engineObjectClass;
    QorvClass* klass = vm::Class::FromType(reinterpret_cast<QorvReflectionType*>(type)->type);
    // Because of this test a stored name such as System.String, which resolves but is no engine
    // class, gives VexelEngine.Object. FindMethod and CreateObjectCall both take the type from
    // this function, so the parameter type searched for and the type argument of the call agree.
    return klass != nullptr && vm::Class::IsAssignableFrom(engineObjectClass, klass) ? klass
                                                                                     : engineObjectClass;
}

// A fixed-argument call of the closed class, constructed with (target, method, value).
VexelEngine_Events_EventCallBase_t* NewFixedArgumentCall(QorvClass* callClass, QorvObject* target,
                                                         QorvObject* method, void* value)
{
    // The array follows the runtime's calling convention for constructor arguments: a reference is
    // passed as the object pointer itself, a value type as the address of the value. That is why
    // the callers hand over a string directly but the address of an int, float or bool. Such an
    // address points at the caller's local and has to stay valid only during NewCall.
    void* arguments[3] = {target, method, value};
    return EventCalls::NewCall(callClass, arguments, 3);
}

QorvObject* AsObject(void* object)
{
    return static_cast<QorvObject*>(object);
}
} // namespace

// --- PersistentArguments ---------------------------------------------------------------------------

extern "C" VexelEngine_Object_t*
VexelEngine_Events_PersistentArguments_get_objectArgument(VexelEngine_Events_PersistentArguments_t* self,
                                                          const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_ObjectArgument;
}

extern "C" QorvString* VexelEngine_Events_PersistentArguments_get_objectArgumentAssemblyTypeName(
    VexelEngine_Events_PersistentArguments_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_ObjectArgumentAssemblyTypeName;
}

extern "C" int32_t
VexelEngine_Events_PersistentArguments_get_intArgument(VexelEngine_Events_PersistentArguments_t* self,
                                                       const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_IntArgument;
}

extern "C" float
VexelEngine_Events_PersistentArguments_get_floatArgument(VexelEngine_Events_PersistentArguments_t* self,
                                                         const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_FloatArgument;
}

extern "C" QorvString*
VexelEngine_Events_PersistentArguments_get_stringArgument(VexelEngine_Events_PersistentArguments_t* self,
                                                          const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_StringArgument;
}

extern "C" bool
VexelEngine_Events_PersistentArguments_get_boolArgument(VexelEngine_Events_PersistentArguments_t* self,
                                                        const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_BoolArgument;
}

// The name is cut at the first of the version, culture and key parts; a name without them stays.
extern "C" void
VexelEngine_Events_PersistentArguments_TrimAssemblyTypeName(VexelEngine_Events_PersistentArguments_t* self,
                                                            const QorvMethod*)
{
    // This works on the stored name in place and runs both before serializing and after
    // deserializing. Running it again changes nothing, because what is left in front of the
    // earliest marker contains no marker.
    QorvString* name = self->m_ObjectArgumentAssemblyTypeName;
    if (name == nullptr)
        return;
    const std::u16string_view text = qorv::codegen::StringView(name);
    size_t cut = std::u16string_view::npos;
    for (std::u16string_view marker : kAssemblyNameMarkers)
        cut = std::min(cut, text.find(marker));
    if (cut == std::u16string_view::npos)
        return;
    self->m_ObjectArgumentAssemblyTypeName = vm::String::NewUtf16(text.data(), int32_t(cut));
}

extern "C" void
VexelEngine_Events_PersistentArguments_OnBeforeSerialize(VexelEngine_Events_PersistentArguments_t* self,
                                                         const QorvMethod*)
{
    VexelEngine_Events_PersistentArguments_TrimAssemblyTypeName(self, nullptr);
}

extern "C" void
VexelEngine_Events_PersistentArguments_OnAfterDeserialize(VexelEngine_Events_PersistentArguments_t* self,
                                                          const QorvMethod*)
{
    VexelEngine_Events_PersistentArguments_TrimAssemblyTypeName(self, nullptr);
}

// --- StoredListener --------------------------------------------------------------------------------

extern "C" void VexelEngine_Events_StoredListener_ctor(VexelEngine_Events_StoredListener_t* self,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_StoredListener_ctor);
    CallMethod<void>(QORV_METHOD("System.Object::.ctor"), self);
    // A new listener starts in the mode where the event's own type arguments decide the signature,
    // with an arguments object present and a call state that lets it fire. The target and method
    // name are not set here, so IsValid rejects it until both are filled in.
    self->m_Mode = kEventDefined;
    auto* arguments = qorv::codegen::New<VexelEngine_Events_PersistentArguments_t>(
        QORV_CLASS("VexelEngine.Events.PersistentArguments"));
    CallMethod<void>(QORV_METHOD("VexelEngine.Events.PersistentArguments::.ctor"), arguments);
    self->m_Arguments = arguments;
    self->m_CallState = kCallStateRuntimeOnly;
}

extern "C" VexelEngine_Object_t*
VexelEngine_Events_StoredListener_get_target(VexelEngine_Events_StoredListener_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_Target;
}

extern "C" QorvString*
VexelEngine_Events_StoredListener_get_methodName(VexelEngine_Events_StoredListener_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_MethodName;
}

extern "C" int32_t VexelEngine_Events_StoredListener_get_mode(VexelEngine_Events_StoredListener_t* self,
                                                              const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_Mode;
}

extern "C" VexelEngine_Events_PersistentArguments_t*
VexelEngine_Events_StoredListener_get_arguments(VexelEngine_Events_StoredListener_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_Arguments;
}

extern "C" bool VexelEngine_Events_StoredListener_IsValid(VexelEngine_Events_StoredListener_t* self,
                                                          const QorvMethod*)
{
    // The target is tested with the engine's comparison, so a listener on a destroyed object is
    // invalid although its reference is still there. A method name must be present and not empty,
    // but whether the method exists is found out only by GetRuntimeCall.
    return IsLive(AsObject(self->m_Target)) && self->m_MethodName != nullptr &&
           !qorv::codegen::StringView(self->m_MethodName).empty();
}

// The object argument goes to a fixed-argument call over its required type; a live argument of
// another class is passed as null, a destroyed one as it is.
extern "C" VexelEngine_Events_EventCallBase_t* VexelEngine_Events_StoredListener_CreateObjectCall(
    VexelEngine_Object_t* target, System_Reflection_MethodInfo_t* method_,
    VexelEngine_Events_PersistentArguments_t* arguments, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_StoredListener_CreateObjectCall);
    // Arguments are required here, unlike in ObjectArgumentType, which accepts null. The check
    // comes first so that a missing arguments object raises before a call class is built.
    qorv::codegen::NullCheck(arguments);
    QorvClass* type = ObjectArgumentType(arguments, QORV_CLASS("VexelEngine.Object"));
    // The instance over System.Object serves as the pattern from which the class for the actual
    // argument type is closed. For a stored type of VexelEngine.Sprite the result is
    // FixedArgumentCall<VexelEngine.Sprite>, matching a listener method whose parameter is exactly
    // Sprite.
    QorvClass* callClass = EventCalls::CloseOver(
        QORV_CLASS("VexelEngine.Events.FixedArgumentCall<System.Object>"), &type->byValueType, 1);
    QorvObject* value = AsObject(arguments->m_ObjectArgument);
    // A live object of the wrong class would break the typed call, so it is replaced by null: with
    // Sprite as the required type, a live Texture2D is dropped and the listener still fires with
    // null. A destroyed object fails the IsLive test and skips the class check, so the listener
    // receives the reference and can compare it with null itself.
    if (value != nullptr && IsLive(value) && !vm::Class::IsAssignableFrom(type, value->klass))
        value = nullptr;
    VexelEngine_Events_EventCallBase_t* call =
        NewFixedArgumentCall(callClass, AsObject(target), AsObject(method_), value);
    // The new call comes back as the common base type, or as null if it is not of that type, and
    // AddRuntimeCalls skips null results.
    return qorv::codegen::IsInst<VexelEngine_Events_EventCallBase_t>(
        call, QORV_CLASS("VexelEngine.Events.EventCallBase"));
}

extern "C" VexelEngine_Events_EventCallBase_t*
VexelEngine_Events_StoredListener_GetRuntimeCall(VexelEngine_Events_StoredListener_t* self, Event* theEvent,
                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_StoredListener_GetRuntimeCall);
    // No event and a listener switched off are both ordinary cases that give no call rather than
    // an error.
    if (theEvent == nullptr || self->m_CallState == kCallStateOff)
        return nullptr;
    // The method is resolved before the mode is looked at below. A method that was renamed,
    // removed or given other parameters ends here with null, and so does a mode outside 0 to 6,
    // because FindMethod finds nothing for it.
    auto* found = VexelEngine_Events_ScriptEventBase_FindMethod_VexelEngine_Events_StoredListener(
        theEvent, self, nullptr);
    if (found == nullptr)
        return nullptr;
    QorvObject* target = AsObject(self->m_Target);
    QorvObject* function = AsObject(found);
    auto* targetObject = self->m_Target;
    switch (self->m_Mode)
    {
    case kEventDefined:
        // The event class builds the call itself through its virtual slot, since only it knows its
        // type arguments. The fixed arguments play no part in this mode, so m_Arguments may be
        // null here as well as in the void mode.
        return CallVirtual<VexelEngine_Events_EventCallBase_t*>(
            theEvent, VexelEngine_Events_ScriptEventBase_CreateTypedCall_Slot, target, found);
    case kVoid:
    {
        auto* call = qorv::codegen::New<VexelEngine_Events_DelegateCall_t>(
            QORV_CLASS("VexelEngine.Events.DelegateCall"));
        VexelEngine_Events_DelegateCall_ctor_Object_System_Reflection_MethodInfo(call, target, found,
                                                                                 nullptr);
        return reinterpret_cast<VexelEngine_Events_EventCallBase_t*>(call);
    }
    case kObjectArgument:
        return VexelEngine_Events_StoredListener_CreateObjectCall(targetObject, found, self->m_Arguments,
                                                                  nullptr);
    case kIntArgument:
    {
        // The value is copied out now, and the call is built from the copy. Changing m_IntArgument
        // later has no effect on a call that already exists until the event rebuilds its stored
        // calls. The float, string and bool cases read their values at the same moment.
        int32_t value = qorv::codegen::NullCheck(self->m_Arguments)->m_IntArgument;
        return NewFixedArgumentCall(QORV_CLASS("VexelEngine.Events.FixedArgumentCall<System.Int32>"), target,
                                    function, &value);
    }
    case kFloatArgument:
    {
        float value = qorv::codegen::NullCheck(self->m_Arguments)->m_FloatArgument;
        return NewFixedArgumentCall(QORV_CLASS("VexelEngine.Events.FixedArgumentCall<System.Single>"), target,
                                    function, &value);
    }
    case kStringArgument:
    {
        QorvString* value = qorv::codegen::NullCheck(self->m_Arguments)->m_StringArgument;
        // Reference arguments share the pattern class over System.Object and must be closed over
        // the real type, here System.String. The int, float and bool cases name their closed
        // classes directly.
        QorvClass* stringClass = QORV_CLASS("System.String");
        QorvClass* callClass = EventCalls::CloseOver(
            QORV_CLASS("VexelEngine.Events.FixedArgumentCall<System.Object>"), &stringClass->byValueType, 1);
        return NewFixedArgumentCall(callClass, target, function, value);
    }
    case kBoolArgument:
    {
        bool value = qorv::codegen::NullCheck(self->m_Arguments)->m_BoolArgument;
        return NewFixedArgumentCall(QORV_CLASS("VexelEngine.Events.FixedArgumentCall<System.Boolean>"),
                                    target, function, &value);
    }
    default:
        return nullptr;
    }
}

// --- StoredListenerGroup ---------------------------------------------------------------------------

extern "C" void VexelEngine_Events_StoredListenerGroup_ctor(VexelEngine_Events_StoredListenerGroup_t* self,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_StoredListenerGroup_ctor);
    CallMethod<void>(QORV_METHOD("System.Object::.ctor"), self);
    // An empty array instead of null, so a new event has no stored listeners to walk.
    self->m_Calls = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.Events.StoredListener"), 0);
}

// Valid listeners that resolve, in stored order.
extern "C" void
VexelEngine_Events_StoredListenerGroup_AddRuntimeCalls(VexelEngine_Events_StoredListenerGroup_t* self,
                                                       VexelEngine_Events_EventCallList_t* invokableList,
                                                       Event* theEvent, const QorvMethod*)
{
    QorvArray* listeners = self->m_Calls;
    // A null array, as deserialized data may leave it, counts as no listeners.
    const int32_t count = listeners != nullptr ? ArrayLength(listeners) : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        auto* listener = ArrayElement<VexelEngine_Events_StoredListener_t*>(listeners, i);
        // The validity test must come before resolving: it guarantees a target, and
        // FindListenerMethod would raise on a null one. One broken entry is passed over and does
        // not keep the others from being added. With entries A, an empty one and B, the list
        // receives A and then B.
        if (listener == nullptr || !VexelEngine_Events_StoredListener_IsValid(listener, nullptr))
            continue;
        // A null call means the listener is switched off or its method was not found; it is
        // skipped without any message. Results are added to the persistent part of the list, apart
        // from the listeners added by code.
        if (VexelEngine_Events_EventCallBase_t* call =
                VexelEngine_Events_StoredListener_GetRuntimeCall(listener, theEvent, nullptr))
            VexelEngine_Events_EventCallList_AddPersistentCall(invokableList, call, nullptr);
    }
}

// --- ScriptEventBase -------------------------------------------------------------------------------

extern "C" void VexelEngine_Events_ScriptEventBase_ctor(Event* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_ScriptEventBase_ctor);
    CallMethod<void>(QORV_METHOD("System.Object::.ctor"), self);
    // The flag starts as true so that the first firing resolves the stored listeners. Nothing is
    // resolved in the constructor, because the stored group below is still empty at this point and
    // is filled later.
    self->m_CallsDirty = true;
    auto* calls = qorv::codegen::New<VexelEngine_Events_EventCallList_t>(
        QORV_CLASS("VexelEngine.Events.EventCallList"));
    VexelEngine_Events_EventCallList_ctor(calls, nullptr);
    self->m_Calls = calls;
    auto* group = qorv::codegen::New<VexelEngine_Events_StoredListenerGroup_t>(
        QORV_CLASS("VexelEngine.Events.StoredListenerGroup"));
    VexelEngine_Events_StoredListenerGroup_ctor(group, nullptr);
    self->m_PersistentCalls = group;
    // self's class is that of the most derived event, which is already set on the object while
    // this base constructor runs.
    self->m_TypeName = AssemblyQualifiedName(&self->object);
}

extern "C" void VexelEngine_Events_ScriptEventBase_OnBeforeSerialize(Event*, const QorvMethod*) {}

extern "C" void VexelEngine_Events_ScriptEventBase_OnAfterDeserialize(Event* self, const QorvMethod*)
{
    // Deserializing may have replaced the stored listeners, so the calls made from the old ones
    // are dropped and the next firing resolves again. The type name is written anew from the
    // actual class, whatever the data contained.
    VexelEngine_Events_ScriptEventBase_DirtyStoredListeners(self, nullptr);
    self->m_TypeName = AssemblyQualifiedName(&self->object);
}

extern "C" System_Reflection_MethodInfo_t*
VexelEngine_Events_ScriptEventBase_FindMethod_VexelEngine_Events_StoredListener(
    Event* self, VexelEngine_Events_StoredListener_t* call, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_ScriptEventBase_FindMethod_VexelEngine_Events_StoredListener);
    // The argument type is worked out for every mode, though only the object mode uses it in the
    // overload below. It is never null, so listeners with no stored type name look for a parameter
    // of type VexelEngine.Object.
    QorvClass* type = ObjectArgumentType(call->m_Arguments, QORV_CLASS("VexelEngine.Object"));
    return VexelEngine_Events_ScriptEventBase_FindMethod_String_Object_VexelEngine_Events_ListenerMode_System_Type(
        self, call->m_MethodName, AsObject(call->m_Target), call->m_Mode,
        reinterpret_cast<System_Type_t*>(TypeObject(type)), nullptr);
}

extern "C" System_Reflection_MethodInfo_t*
VexelEngine_Events_ScriptEventBase_FindMethod_String_Object_VexelEngine_Events_ListenerMode_System_Type(
    Event* self, QorvString* name, QorvObject* listener, int32_t mode, System_Type_t* argumentType,
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_Events_ScriptEventBase_FindMethod_String_Object_VexelEngine_Events_ListenerMode_System_Type);
    switch (mode)
    {
    case kEventDefined:
        // What the signature must be depends on the event class, so it is asked through the
        // virtual slot. An event without type arguments looks for a method without parameters, one
        // over int and string for a method taking exactly those two.
        return CallVirtual<System_Reflection_MethodInfo_t*>(
            self, VexelEngine_Events_ScriptEventBase_FindTypedMethod_Slot, name, listener);
    case kVoid:
        // An empty type list asks for a method that takes nothing, whatever arguments the event
        // itself is fired with.
        return reinterpret_cast<System_Reflection_MethodInfo_t*>(FindListenerMethod(listener, name, {}));
    case kObjectArgument:
    {
        // Direct callers may leave the type out, and then the base engine class is used, the same
        // fallback as in ObjectArgumentType. The match is exact: for Sprite, a method taking
        // VexelEngine.Object is not found.
        const QorvType* type = argumentType != nullptr
                                   ? reinterpret_cast<QorvReflectionType*>(argumentType)->type
                                   : QORV_CLASS("VexelEngine.Object")->byValueType;
        return reinterpret_cast<System_Reflection_MethodInfo_t*>(FindListenerMethod(listener, name, {type}));
    }
    case kIntArgument:
        return reinterpret_cast<System_Reflection_MethodInfo_t*>(
            FindListenerMethod(listener, name, {QORV_CLASS("System.Int32")->byValueType}));
    case kFloatArgument:
        return reinterpret_cast<System_Reflection_MethodInfo_t*>(
            FindListenerMethod(listener, name, {QORV_CLASS("System.Single")->byValueType}));
    case kStringArgument:
        return reinterpret_cast<System_Reflection_MethodInfo_t*>(
            FindListenerMethod(listener, name, {QORV_CLASS("System.String")->byValueType}));
    case kBoolArgument:
        return reinterpret_cast<System_Reflection_MethodInfo_t*>(
            FindListenerMethod(listener, name, {QORV_CLASS("System.Boolean")->byValueType}));
    default:
        return nullptr;
    }
}

extern "C" void VexelEngine_Events_ScriptEventBase_DirtyStoredListeners(Event* self, const QorvMethod*)
{
    // Clearing belongs with setting the flag. The rebuild only adds calls, so if the old ones
    // stayed, each stored listener would be added a second time at the next firing. Listeners
    // added by code are not touched by this method.
    VexelEngine_Events_EventCallList_ClearPersistent(self->m_Calls, nullptr);
    self->m_CallsDirty = true;
}

extern "C" void VexelEngine_Events_ScriptEventBase_RebuildStoredCallsIfNeeded(Event* self, const QorvMethod*)
{
    // The stored listeners are resolved once and then reused, which keeps reflection out of
    // ordinary firings. As a result a listener whose target was dead or whose method was missing
    // at that moment is not tried again, and an edited one is not noticed, until
    // DirtyStoredListeners is called.
    if (!self->m_CallsDirty)
        return;
    VexelEngine_Events_StoredListenerGroup_AddRuntimeCalls(self->m_PersistentCalls, self->m_Calls, self,
                                                           nullptr);
    self->m_CallsDirty = false;
}

extern "C" void VexelEngine_Events_ScriptEventBase_AddCall(Event* self,
                                                           VexelEngine_Events_EventCallBase_t* call,
                                                           const QorvMethod*)
{
    // A listener added by code goes straight into the list, without setting the dirty flag, as it
    // is no part of the stored group and needs no resolving.
    VexelEngine_Events_EventCallList_AddListener(self->m_Calls, call, nullptr);
}

extern "C" void VexelEngine_Events_ScriptEventBase_RemoveListener(Event* self, QorvObject* targetObj,
                                                                  System_Reflection_MethodInfo_t* method_,
                                                                  const QorvMethod*)
{
    // Target and method together identify what is to be removed. The request goes to the call list
    // and leaves the stored group as it is.
    VexelEngine_Events_EventCallList_RemoveListener(self->m_Calls, targetObj, method_, nullptr);
}

extern "C" void VexelEngine_Events_ScriptEventBase_Invoke(Event* self, QorvArray* parameters,
                                                          const QorvMethod*)
{
    // The rebuild has to come before the list runs; otherwise the first firing after construction
    // or deserialization would miss the stored listeners.
    VexelEngine_Events_ScriptEventBase_RebuildStoredCallsIfNeeded(self, nullptr);
    VexelEngine_Events_EventCallList_Invoke(self->m_Calls, parameters, nullptr);
}

// The root object's text, a space, the event class's full name.
extern "C" QorvString* VexelEngine_Events_ScriptEventBase_ToString(Event* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_ScriptEventBase_ToString);
    // The root class's method is named and called directly. A virtual call on self would come back
    // to this override and never end.
    QorvString* root = CallMethod<QorvString*>(QORV_METHOD("System.Object::ToString"), self);
    std::u16string text(qorv::codegen::StringView(root));
    text += u" ";
    // The root text is itself the class's full name, so an event of class Game.ScoreEvent gives
    // "Game.ScoreEvent Game.ScoreEvent".
    const std::string full =
        vm::Type::GetName(vm::Class::GetType(self->object.klass), QorvTypeNameFormat::FullName);
    text.append(full.begin(), full.end());
    return vm::String::NewUtf16(text.data(), int32_t(text.size()));
}

extern "C" System_Reflection_MethodInfo_t*
VexelEngine_Events_ScriptEventBase_FindListenerMethod(QorvObject* obj, QorvString* functionName,
                                                      QorvArray* argumentTypes, const QorvMethod*)
{
    std::vector<const QorvType*> types;
    // A null array is taken as no parameters, like an empty one, and looks for a method that takes
    // nothing.
    const int32_t count = argumentTypes != nullptr ? ArrayLength(argumentTypes) : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        auto* type = ArrayElement<QorvReflectionType*>(argumentTypes, i);
        // One missing type makes the whole signature unknown, so the search ends with null instead
        // of matching against the remaining types. This happens before obj is checked, so a null
        // obj does not raise in that case.
        if (type == nullptr)
            return nullptr;
        types.push_back(type->type);
    }
    return reinterpret_cast<System_Reflection_MethodInfo_t*>(FindListenerMethod(obj, functionName, types));
}

// --- ScriptEvent -----------------------------------------------------------------------------------

extern "C" void VexelEngine_Events_ScriptEvent_ctor(VexelEngine_Events_ScriptEvent_t* self,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_ScriptEvent_ctor);
    // An event without arguments passes this same empty array at every firing, so Invoke allocates
    // no parameter array of its own. It is set before the base constructor runs, and the base
    // constructor does not touch it.
    self->m_InvokeArray = qorv::codegen::NewArray(QORV_CLASS("System.Object"), 0);
    VexelEngine_Events_ScriptEventBase_ctor(reinterpret_cast<Event*>(self), nullptr);
}

extern "C" VexelEngine_Events_EventCallBase_t*
VexelEngine_Events_ScriptEvent_CreateCall(VexelEngine_Events_EventAction_t* action, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_ScriptEvent_CreateCall);
    auto* call =
        qorv::codegen::New<VexelEngine_Events_DelegateCall_t>(QORV_CLASS("VexelEngine.Events.DelegateCall"));
    // The constructor is named with its parameter type because DelegateCall has more than one:
    // this one takes the script's delegate, while stored listeners use the one taking a target and
    // a method.
    CallMethod<void>(QORV_METHOD("VexelEngine.Events.DelegateCall::.ctor(VexelEngine.Events.EventAction)"),
                     call, action);
    return reinterpret_cast<VexelEngine_Events_EventCallBase_t*>(call);
}

extern "C" void VexelEngine_Events_ScriptEvent_AddListener(VexelEngine_Events_ScriptEvent_t* self,
                                                           VexelEngine_Events_EventAction_t* call,
                                                           const QorvMethod*)
{
    // The delegate is wrapped in a call object first, because the list holds calls and not
    // delegates. The wrapper is new each time, so removal cannot go by the wrapper's identity and
    // uses the delegate's target and method instead.
    VexelEngine_Events_ScriptEventBase_AddCall(
        reinterpret_cast<Event*>(self), VexelEngine_Events_ScriptEvent_CreateCall(call, nullptr), nullptr);
}

extern "C" void VexelEngine_Events_ScriptEvent_RemoveListener(VexelEngine_Events_ScriptEvent_t* self,
                                                              VexelEngine_Events_EventAction_t* call,
                                                              const QorvMethod*)
{
    auto* action = reinterpret_cast<System_Delegate_t*>(qorv::codegen::NullCheck(call));
    // In this function target is the delegate's native method record, while action->target is the
    // object it is bound to. Removal needs a reflection object for the method, so one is obtained
    // from the record, or null is passed when the delegate has none. A null delegate has already
    // raised above.
    const QorvMethod* target = reinterpret_cast<const QorvMethod*>(action->method_);
    QorvObject* function =
        target != nullptr ? reinterpret_cast<QorvObject*>(vm::Reflection::GetMethodObject(target, nullptr))
                          : nullptr;
    VexelEngine_Events_ScriptEventBase_RemoveListener(
        reinterpret_cast<Event*>(self), action->target,
        reinterpret_cast<System_Reflection_MethodInfo_t*>(function), nullptr);
}

extern "C" void VexelEngine_Events_ScriptEvent_Invoke(VexelEngine_Events_ScriptEvent_t* self,
                                                      const QorvMethod*)
{
    // The base class does the firing, including the check for stored listeners that still need
    // resolving.
    VexelEngine_Events_ScriptEventBase_Invoke(reinterpret_cast<Event*>(self), self->m_InvokeArray, nullptr);
}

extern "C" System_Reflection_MethodInfo_t*
VexelEngine_Events_ScriptEvent_FindTypedMethod(VexelEngine_Events_ScriptEvent_t*, QorvString* name,
                                               QorvObject* targetObj, const QorvMethod*)
{
    // An event without type arguments accepts only methods without parameters. The event itself is
    // not used, so its parameter is left unnamed.
    return reinterpret_cast<System_Reflection_MethodInfo_t*>(FindListenerMethod(targetObj, name, {}));
}

extern "C" VexelEngine_Events_EventCallBase_t*
VexelEngine_Events_ScriptEvent_CreateTypedCall(VexelEngine_Events_ScriptEvent_t*, QorvObject* target,
                                               System_Reflection_MethodInfo_t* theFunction,
                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_ScriptEvent_CreateTypedCall);
    auto* call =
        qorv::codegen::New<VexelEngine_Events_DelegateCall_t>(QORV_CLASS("VexelEngine.Events.DelegateCall"));
    // This is the same kind of call that the void mode of GetRuntimeCall builds, since for this
    // event both mean a method called without arguments.
    VexelEngine_Events_DelegateCall_ctor_Object_System_Reflection_MethodInfo(call, target, theFunction,
                                                                             nullptr);
    return reinterpret_cast<VexelEngine_Events_EventCallBase_t*>(call);
}

// --- ScriptEvent<T0> to ScriptEvent<T0, T1, T2, T3> -------------------------------------------------
// The same bodies for every closed instance: the listener's parameter types and the call's type
// arguments are the event's own.

extern "C" void VexelEngine_Events_ScriptEvent_1_ctor_Object(VexelEngine_Events_ScriptEvent_1_Object_t* self,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_ScriptEvent_1_ctor_Object);
    // The array has one slot for each type argument: 1 here, and 2, 3 and 4 in the constructors of
    // the larger events. Its elements are objects, whatever the closed types are.
    self->m_InvokeArray = qorv::codegen::NewArray(QORV_CLASS("System.Object"), 1);
    VexelEngine_Events_ScriptEventBase_ctor(reinterpret_cast<Event*>(self), nullptr);
}

extern "C" System_Reflection_MethodInfo_t*
VexelEngine_Events_ScriptEvent_1_FindTypedMethod_Object(VexelEngine_Events_ScriptEvent_1_Object_t* self,
                                                        QorvString* name, QorvObject* targetObj,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_ScriptEvent_1_FindTypedMethod_Object);
    // This body is shared by all closed instances, so System.Object in the name stands for
    // whatever type the event has. The real arguments are read from the event's runtime class: an
    // event over int gives {System.Int32} and finds only a method taking exactly one int.
    const QorvGenericInst* arguments = EventCalls::TypeArgumentsOf(
        self->object.klass, QORV_CLASS("VexelEngine.Events.ScriptEvent<System.Object>"));
    return reinterpret_cast<System_Reflection_MethodInfo_t*>(
        FindListenerMethod(targetObj, name, TypesOf(arguments)));
}

extern "C" VexelEngine_Events_EventCallBase_t* VexelEngine_Events_ScriptEvent_1_CreateTypedCall_Object(
    VexelEngine_Events_ScriptEvent_1_Object_t* self, QorvObject* target,
    System_Reflection_MethodInfo_t* theFunction, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_ScriptEvent_1_CreateTypedCall_Object);
    // The types are read in the same way as in FindTypedMethod, so the call class always agrees
    // with the method that was found. For an event over int the call is a
    // DelegateCall<System.Int32>.
    const std::vector<const QorvType*> types = TypesOf(EventCalls::TypeArgumentsOf(
        self->object.klass, QORV_CLASS("VexelEngine.Events.ScriptEvent<System.Object>")));
    QorvClass* callClass = EventCalls::CloseOver(QORV_CLASS("VexelEngine.Events.DelegateCall<System.Object>"),
                                                 types.data(), uint32_t(types.size()));
    // Both constructor arguments are references, so the pointers themselves go into the array.
    // There is no third entry as in NewFixedArgumentCall, because the listener's values come from
    // each firing.
    void* arguments[2] = {target, theFunction};
    return EventCalls::NewCall(callClass, arguments, 2);
}

extern "C" void
VexelEngine_Events_ScriptEvent_2_ctor_Object_Object(VexelEngine_Events_ScriptEvent_2_Object_Object_t* self,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_ScriptEvent_2_ctor_Object_Object);
    self->m_InvokeArray = qorv::codegen::NewArray(QORV_CLASS("System.Object"), 2);
    VexelEngine_Events_ScriptEventBase_ctor(reinterpret_cast<Event*>(self), nullptr);
}

extern "C" System_Reflection_MethodInfo_t* VexelEngine_Events_ScriptEvent_2_FindTypedMethod_Object_Object(
    VexelEngine_Events_ScriptEvent_2_Object_Object_t* self, QorvString* name, QorvObject* targetObj,
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_ScriptEvent_2_FindTypedMethod_Object_Object);
    // The order of the type arguments is the order of the parameters: an event over int and string
    // finds Set(int, string) but not Set(string, int).
    const QorvGenericInst* arguments = EventCalls::TypeArgumentsOf(
        self->object.klass, QORV_CLASS("VexelEngine.Events.ScriptEvent<System.Object, System.Object>"));
    return reinterpret_cast<System_Reflection_MethodInfo_t*>(
        FindListenerMethod(targetObj, name, TypesOf(arguments)));
}

extern "C" VexelEngine_Events_EventCallBase_t* VexelEngine_Events_ScriptEvent_2_CreateTypedCall_Object_Object(
    VexelEngine_Events_ScriptEvent_2_Object_Object_t* self, QorvObject* target,
    System_Reflection_MethodInfo_t* theFunction, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_ScriptEvent_2_CreateTypedCall_Object_Object);
    const std::vector<const QorvType*> types = TypesOf(EventCalls::TypeArgumentsOf(
        self->object.klass, QORV_CLASS("VexelEngine.Events.ScriptEvent<System.Object, System.Object>")));
    // The pattern class must have as many type parameters as there are entries in types, which is
    // why each event size names its own pattern. The event pattern above and this call pattern
    // have to be changed together.
    QorvClass* callClass =
        EventCalls::CloseOver(QORV_CLASS("VexelEngine.Events.DelegateCall<System.Object, System.Object>"),
                              types.data(), uint32_t(types.size()));
    void* arguments[2] = {target, theFunction};
    return EventCalls::NewCall(callClass, arguments, 2);
}

extern "C" void VexelEngine_Events_ScriptEvent_3_ctor_Object_Object_Object(
    VexelEngine_Events_ScriptEvent_3_Object_Object_Object_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_ScriptEvent_3_ctor_Object_Object_Object);
    self->m_InvokeArray = qorv::codegen::NewArray(QORV_CLASS("System.Object"), 3);
    VexelEngine_Events_ScriptEventBase_ctor(reinterpret_cast<Event*>(self), nullptr);
}

extern "C" System_Reflection_MethodInfo_t*
VexelEngine_Events_ScriptEvent_3_FindTypedMethod_Object_Object_Object(
    VexelEngine_Events_ScriptEvent_3_Object_Object_Object_t* self, QorvString* name, QorvObject* targetObj,
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_ScriptEvent_3_FindTypedMethod_Object_Object_Object);
    // The pattern here names three arguments, like the class this body belongs to. Only the closed
    // event's actual types reach the method search; the System.Object entries do not make the
    // match any looser.
    const QorvGenericInst* arguments = EventCalls::TypeArgumentsOf(
        self->object.klass,
        QORV_CLASS("VexelEngine.Events.ScriptEvent<System.Object, System.Object, System.Object>"));
    return reinterpret_cast<System_Reflection_MethodInfo_t*>(
        FindListenerMethod(targetObj, name, TypesOf(arguments)));
}

extern "C" VexelEngine_Events_EventCallBase_t*
VexelEngine_Events_ScriptEvent_3_CreateTypedCall_Object_Object_Object(
    VexelEngine_Events_ScriptEvent_3_Object_Object_Object_t* self, QorvObject* target,
    System_Reflection_MethodInfo_t* theFunction, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_ScriptEvent_3_CreateTypedCall_Object_Object_Object);
    const std::vector<const QorvType*> types = TypesOf(EventCalls::TypeArgumentsOf(
        self->object.klass,
        QORV_CLASS("VexelEngine.Events.ScriptEvent<System.Object, System.Object, System.Object>")));
    QorvClass* callClass = EventCalls::CloseOver(
        QORV_CLASS("VexelEngine.Events.DelegateCall<System.Object, System.Object, System.Object>"),
        types.data(), uint32_t(types.size()));
    // theFunction is taken as found by the caller and is not checked here. GetRuntimeCall arrives
    // through the virtual slot only after FindMethod returned a method for the same event and
    // target.
    void* arguments[2] = {target, theFunction};
    return EventCalls::NewCall(callClass, arguments, 2);
}

extern "C" void VexelEngine_Events_ScriptEvent_4_ctor_Object_Object_Object_Object(
    VexelEngine_Events_ScriptEvent_4_Object_Object_Object_Object_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_ScriptEvent_4_ctor_Object_Object_Object_Object);
    // Four slots, matching the four parameters a listener found by this event's FindTypedMethod
    // takes.
    self->m_InvokeArray = qorv::codegen::NewArray(QORV_CLASS("System.Object"), 4);
    VexelEngine_Events_ScriptEventBase_ctor(reinterpret_cast<Event*>(self), nullptr);
}

extern "C" System_Reflection_MethodInfo_t*
VexelEngine_Events_ScriptEvent_4_FindTypedMethod_Object_Object_Object_Object(
    VexelEngine_Events_ScriptEvent_4_Object_Object_Object_Object_t* self, QorvString* name,
    QorvObject* targetObj, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_ScriptEvent_4_FindTypedMethod_Object_Object_Object_Object);
    const QorvGenericInst* arguments = EventCalls::TypeArgumentsOf(
        self->object.klass,
        QORV_CLASS(
            "VexelEngine.Events.ScriptEvent<System.Object, System.Object, System.Object, System.Object>"));
    // The result is null when no class from the target's up to the one below System.Object
    // declares a method with these four types, and the stored listener is then left out of the
    // call list.
    return reinterpret_cast<System_Reflection_MethodInfo_t*>(
        FindListenerMethod(targetObj, name, TypesOf(arguments)));
}

extern "C" VexelEngine_Events_EventCallBase_t*
VexelEngine_Events_ScriptEvent_4_CreateTypedCall_Object_Object_Object_Object(
    VexelEngine_Events_ScriptEvent_4_Object_Object_Object_Object_t* self, QorvObject* target,
    System_Reflection_MethodInfo_t* theFunction, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Events_ScriptEvent_4_CreateTypedCall_Object_Object_Object_Object);
    const std::vector<const QorvType*> types = TypesOf(EventCalls::TypeArgumentsOf(
        self->object.klass,
        QORV_CLASS(
            "VexelEngine.Events.ScriptEvent<System.Object, System.Object, System.Object, System.Object>")));
    // The types vector is a local that lives until this function returns, so the pointer given to
    // CloseOver remains valid throughout the call and through the construction after it.
    QorvClass* callClass = EventCalls::CloseOver(
        QORV_CLASS(
            "VexelEngine.Events.DelegateCall<System.Object, System.Object, System.Object, System.Object>"),
        types.data(), uint32_t(types.size()));
    void* arguments[2] = {target, theFunction};
    return EventCalls::NewCall(callClass, arguments, 2);
}
