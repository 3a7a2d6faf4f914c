#pragma once
// The helper layer that hand-written method bodies and the generator's output use: usage tokens
// and the method prologue, references and arrays, strings, null checks, throwing and catching by
// class, boxing, object creation, virtual and interface calls, statics with the class-constructor
// check, internal calls resolved by name, and the invoker template.
//
// A body that uses metadata starts with its prologue and names metadata through usage tokens,
// which the generator finds in the body and turns into the method's usage list:
//
//   #include "Game/Coin.h"
//   #include "Game/Coin.usages.h"
//   extern "C" QorvString* Game_Coin_Describe(Game_Coin_t* self, int32_t detail, uint8_t lane,
//                                             QorvString* prefix, const QorvMethod* method)
//   {
//       QORV_METHOD_PROLOGUE(Game_Coin_Describe);
//       Game_Item_Statics(QORV_CLASS("Game.Item"))->Created += 1;
//       return QORV_STRING("a coin");
//   }
//
// A token the generator did not see (in a macro of another file, say) fails to compile.
//
// Thread rules: as the runtime's object functions; the prologue may run on several threads at
// once, each writing the same slot values.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/ClassLayout.h"
#include "Libraries/libqorv/vm/ClassRecords.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/InternalCalls.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/ObjectRecords.h"
#include "Libraries/libqorv/vm/RegistrationTables.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/String.h"
#include "Libraries/libqorv/vm/Thread.h"
#include "Libraries/libqorv/vm/TypeNameParser.h"

// Per method with a prologue: set once its usages are resolved, and its usage list.
struct QorvMethodUsages
{
    uint8_t initialized;
    int32_t usageList; // -1: the method uses no metadata
};

namespace qorv::codegen
{

enum class UsageKind : uint8_t
{
    kClass,
    kType,
    kMethod,
    kField,
    kString,
};

constexpr size_t RoundUp(size_t value, size_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

// Keeps the two registrations and hands them to the runtime when it starts (before Runtime::Init).
// Each start also clears the program's usage slots and method usage records, so that a runtime
// started again resolves them afresh instead of reading records of the previous run.
void RegisterProgram(const QorvCodeRegistration* code, const QorvMetadataRegistration* metadata,
                     QorvMethodUsages* const* usageRecords, size_t usageRecordCount);
// Resolves every pair of a usage list into its usage slots (the method initialiser).
void InitializeMethod(int32_t usageList);

inline void EnsureInitialized(QorvMethodUsages& usages)
{
    std::atomic_ref<uint8_t> flag(usages.initialized);
    if (flag.load(std::memory_order_acquire) != 0)
        return;
    if (usages.usageList >= 0)
        InitializeMethod(usages.usageList);
    flag.store(1, std::memory_order_release);
}

// A usage slot's value. Threads that run a method for the first time together may all write its
// slots (the same values), so slots are read and written as relaxed atomic words.
inline void* LoadUsageSlot(void** slot)
{
    return __atomic_load_n(slot, __ATOMIC_RELAXED);
}

template <int Index> constexpr int CheckedUsage()
{
    static_assert(Index >= 0, "this usage token was not found by the generator's scan of the method body");
    return Index;
}

// Method code is called through pointer types that differ from its prototype only in the types of
// pointer parameters and results (the object as void*, a reference as a record or as void*): the
// same calling convention, which clang's check of indirect call types (-fsanitize=function) does
// not know.
#if defined(__clang__)
#define QORV_CODE_CALL __attribute__((no_sanitize("function")))
#else
#define QORV_CODE_CALL
#endif

template <class Function, class... A>
QORV_CODE_CALL inline auto CallCode(QorvMethodPointer code, A... arguments)
{
    return reinterpret_cast<Function>(code)(arguments...);
}

// --- References, arrays and strings -----------------------------------------------------------

template <class T> inline T* NullCheck(T* reference)
{
    if (reference == nullptr)
        vm::Exception::RaiseNullReferenceException();
    return reference;
}

inline int32_t ArrayLength(QorvArray* array)
{
    return NullCheck(array)->maxLength;
}

// The element at `index`, with the null and bounds checks of managed code.
template <class T> inline T& ArrayElement(QorvArray* array, int32_t index)
{
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(ArrayLength(array)))
        vm::Exception::Raise(vm::Exception::GetIndexOutOfRangeException());
    return vm::Array::Element<T>(array, static_cast<size_t>(index));
}

inline QorvArray* NewArray(QorvClass* elementClass, int32_t length)
{
    return vm::Array::NewFromElementClass(elementClass, length);
}

inline QorvString* NewString(const char* utf8)
{
    return vm::String::New(utf8);
}

inline std::u16string_view StringView(QorvString* string)
{
    return string == nullptr ? std::u16string_view() : std::u16string_view(string->chars, string->length);
}

// --- Objects, boxing, casts --------------------------------------------------------------------

template <class T = QorvObject> inline T* New(QorvClass* klass)
{
    return reinterpret_cast<T*>(vm::Object::New(klass));
}

template <class T> inline QorvObject* Box(QorvClass* klass, T value)
{
    return vm::Object::Box(klass, &value);
}

// The value inside a boxed object of exactly the class; raises InvalidCastException otherwise.
template <class T> inline T Unbox(QorvObject* object, QorvClass* klass)
{
    NullCheck(object);
    if (object->klass != klass && !(klass->enumType && object->klass->elementClass == klass->elementClass))
        vm::Exception::Raise(vm::Exception::GetInvalidCastException("Specified cast is not valid."));
    return *static_cast<T*>(vm::Object::Unbox(object));
}

// Whether the class is set up: its hierarchy is published before the flag, with a release store.
inline bool IsSetUpClass(const QorvClass* klass)
{
    return (__atomic_load_n(&klass->flagBits, __ATOMIC_ACQUIRE) & kClassInitialized) != 0;
}

// A set-up plain class other than System.Object (no array, interface, generic parameter or
// generic instance): casts to it are answered by the source's published hierarchy alone, as the
// runtime's own test answers them.
inline bool CastsByHierarchyAlone(const QorvClass* klass)
{
    if (klass->rank != 0 || klass->genericClass != nullptr || (klass->typeAttributes & kTypeAttributeInterface) ||
        klass == qorv_defaults.objectClass)
        return false;
    const QorvType* type = klass->byValueType;
    return (type == nullptr || (type->type != kQorvTypeVar && type->type != kQorvTypeMVar)) && IsSetUpClass(klass);
}

template <class T> inline T* IsInst(void* object, QorvClass* klass)
{
    if (object == nullptr)
        return nullptr;
    // An object of exactly the class, and a cast between set-up plain classes, need no call.
    const QorvClass* source = static_cast<QorvObject*>(object)->klass;
    if (source == klass)
        return static_cast<T*>(object);
    if (IsSetUpClass(source))
    {
        // Relaxed: a class in the published hierarchy of a set-up class is set up before it, and
        // any other class is not found there whatever depth is read.
        const uint8_t depth = __atomic_load_n(&klass->hierarchyDepth, __ATOMIC_RELAXED);
        if (depth != 0 && source->hierarchyDepth >= depth && source->typeHierarchy[depth - 1] == klass)
            return static_cast<T*>(object);
        if (CastsByHierarchyAlone(klass))
            return nullptr;
    }
    return reinterpret_cast<T*>(vm::Object::IsInst(static_cast<QorvObject*>(object), klass));
}

// The cast of managed code: null passes, a wrong class raises InvalidCastException.
template <class T> inline T* CastClass(void* object, QorvClass* klass)
{
    if (object == nullptr)
        return nullptr;
    T* result = IsInst<T>(object, klass);
    if (result == nullptr)
        vm::Exception::Raise(vm::Exception::GetInvalidCastException("Specified cast is not valid."));
    return result;
}

// --- Throwing and catching ---------------------------------------------------------------------

[[noreturn]] inline void Throw(void* exception)
{
    vm::Exception::Raise(static_cast<QorvException*>(NullCheck(exception)));
}

// Runs `body`; a managed exception of `klass` (or derived) goes to `handler`, others pass on.
template <class Body, class Handler> inline void TryCatch(QorvClass* klass, Body&& body, Handler&& handler)
{
    try
    {
        body();
    }
    catch (const QorvExceptionWrapper& wrapper)
    {
        if (vm::Object::IsInst(&wrapper.ex->object, klass) == nullptr)
            throw;
        handler(wrapper.ex);
    }
}

// --- Statics ------------------------------------------------------------------------------------

// The class's static-field block, after the class is set up and its class constructor has run (a
// constructor that failed raises its System.TypeInitializationException here, each time). A class
// the program has not used yet has no block until it is set up: this access is its first use.
inline void* StaticFields(QorvClass* klass)
{
    if (klass->staticFields == nullptr)
        vm::Class::Init(klass);
    if (klass->hasClassConstructor &&
        std::atomic_ref<uint32_t>(klass->cctorFinished).load(std::memory_order_acquire) != kCctorSucceeded)
        vm::Runtime::ClassInit(klass);
    return klass->staticFields;
}

// The calling thread's block of the class's thread-static fields, after its class constructor
// has run. Each attached thread has its own zero-initialised block.
inline void* ThreadStaticFields(QorvClass* klass)
{
    if (klass->threadStaticFieldsOffset == -1)
        vm::Class::Init(klass);
    if (klass->hasClassConstructor &&
        std::atomic_ref<uint32_t>(klass->cctorFinished).load(std::memory_order_acquire) != kCctorSucceeded)
        vm::Runtime::ClassInit(klass);
    return vm::Thread::GetThreadStaticData(klass->threadStaticFieldsOffset);
}

// --- Virtual and interface calls ----------------------------------------------------------------

template <class R, class... A> inline R CallSlot(void* self, const QorvVTableEntry& entry, A... arguments)
{
    if (entry.methodPointer == nullptr)
        vm::Runtime::RaiseExecutionEngineException(entry.method);
    using Function = R (*)(void*, A..., const QorvMethod*);
    return CallCode<Function>(entry.methodPointer, self, arguments..., entry.method);
}

// The receiver a slot's code expects: methods of a value type take the value inside the boxed
// object; methods inherited from reference classes (Object, ValueType, Enum) take the object.
inline void* SlotReceiver(QorvObject* object, const QorvVTableEntry& entry)
{
    if (object->klass->valueType && entry.method != nullptr && entry.method->declaringClass != nullptr &&
        entry.method->declaringClass->valueType)
        return reinterpret_cast<uint8_t*>(object) + vm::kObjectHeaderSize;
    return object;
}

// Calls the method in vtable slot `slot` of the object's class (the generated *_Slot constants).
template <class R, class... A> inline R CallVirtual(void* self, uint16_t slot, A... arguments)
{
    QorvObject* object = static_cast<QorvObject*>(NullCheck(self));
    const QorvVTableEntry& entry = object->klass->VTable()[slot];
    return CallSlot<R>(SlotReceiver(object, entry), entry, arguments...);
}

// Calls method `slot` of interface `interfaceClass` on the object.
template <class R, class... A>
inline R CallInterface(void* self, QorvClass* interfaceClass, uint16_t slot, A... arguments)
{
    QorvObject* object = static_cast<QorvObject*>(NullCheck(self));
    const QorvClass* klass = object->klass;
    for (uint16_t i = 0; i < klass->interfaceOffsetCount; ++i)
        if (klass->interfaceOffsets[i].interfaceType == interfaceClass)
        {
            const QorvVTableEntry& entry = klass->VTable()[klass->interfaceOffsets[i].offset + slot];
            return CallSlot<R>(SlotReceiver(object, entry), entry, arguments...);
        }
    vm::Exception::Raise(
        vm::Exception::GetInvalidCastException("The object does not implement the interface."));
}

// Calls a method through its record (a QORV_METHOD slot), non-virtually.
template <class R, class... A> inline R CallMethod(const QorvMethod* target, A... arguments)
{
    if (target->methodPointer == nullptr)
        vm::Runtime::RaiseExecutionEngineException(target);
    using Function = R (*)(A..., const QorvMethod*);
    return CallCode<Function>(target->methodPointer, arguments..., target);
}

// --- Internal calls -----------------------------------------------------------------------------

template <class F> void ClearResolvedInternalCall(void* cache)
{
    std::atomic_ref<F>(*static_cast<F*>(cache)).store(nullptr, std::memory_order_release);
}

// The first call's look-up, out of line so that the resolved call stays a load and a jump.
template <class F> [[gnu::noinline, gnu::cold]] F ResolveInternalCallFirst(F& cache, const char* name)
{
    std::atomic_ref<F> slot(cache);
    const uint64_t generation = vm::InternalCalls::GetGeneration();
    const void* found = vm::InternalCalls::Resolve(name);
    if (found == nullptr)
        vm::Exception::Raise(vm::Exception::GetMissingMethodException(name));
    F function = reinterpret_cast<F>(const_cast<void*>(found));
    slot.store(function, std::memory_order_release);
    vm::InternalCalls::RememberResolved(&cache, &ClearResolvedInternalCall<F>, generation);
    return function;
}

// The engine function of an internal call: looked up by the method's full name with its parameter
// list ("VexelEngine.Transform::INTERNAL_get_position(VexelEngine.Vector3&)") on the first call
// and kept in `cache` until the next registration of any name (InternalCalls.h). Raises
// System.MissingMethodException with the name as its message when the engine registered no
// function for it.
template <class F> [[gnu::always_inline]] inline F ResolveInternalCall(F& cache, const char* name)
{
    if (F function = std::atomic_ref<F>(cache).load(std::memory_order_acquire))
        return function;
    return ResolveInternalCallFirst(cache, name);
}

// --- Types by name --------------------------------------------------------------------------------

// The type an assembly-qualified type name names ("Game.Outer+Inner, Game", generic arguments in
// brackets); raises System.TypeLoadException when there is none. Custom-attribute generators,
// which run outside any method and so have no usage slots, reach their types this way.
const QorvType* TypeFromName(const char* assemblyQualifiedName);
QorvClass* ClassFromName(const char* assemblyQualifiedName);
// The System.Type object of the named type.
QorvObject* TypeObjectFromName(const char* assemblyQualifiedName);

// --- Invokers -----------------------------------------------------------------------------------

// Invoker arguments: references and addresses come as themselves, values as pointers to them.
template <class T> inline T InvokerArgument(void* argument)
{
    if constexpr (std::is_pointer_v<T>)
        return static_cast<T>(argument);
    else
        return *static_cast<T*>(argument);
}

template <bool Static, class R, class... P, size_t... I>
inline QorvObject* InvokeWith(const QorvMethod* method, void* object, void** arguments,
                              std::index_sequence<I...>)
{
    auto call = [&]() -> R
    {
        if constexpr (Static)
            return CallCode<R (*)(P..., const QorvMethod*)>(method->methodPointer,
                                                            InvokerArgument<P>(arguments[I])..., method);
        else
            return CallCode<R (*)(void*, P..., const QorvMethod*)>(
                method->methodPointer, object, InvokerArgument<P>(arguments[I])..., method);
    };
    if constexpr (std::is_void_v<R>)
    {
        call();
        return nullptr;
    }
    else if constexpr (std::is_pointer_v<R>)
        return static_cast<QorvObject*>(static_cast<void*>(call()));
    else
    {
        R result = call();
        return vm::Object::Box(vm::Class::FromType(method->returnType), &result);
    }
}

// Calls a method with boxed arguments: void gives null, references come back as they are and
// values boxed in the class of the method's return type.
template <bool Static, class R, class... P>
inline QorvObject* Invoke(const QorvMethod* method, void* object, void** arguments)
{
    (void)arguments;
    return InvokeWith<Static, R, P...>(method, object, arguments, std::index_sequence_for<P...>{});
}

} // namespace qorv::codegen

// A type name without an assembly part gets ", " and `assemblyName` (the full name of the calling
// code's assembly) before converted code looks the type up by name; any other string is returned
// as it is.
inline QorvString* qorv_codegen_qualify_type_name(QorvString* name, const char* assemblyName)
{
    return qorv::vm::TypeNameParser::QualifyTypeName(name, assemblyName);
}

// --- Usage tokens (see the top of this file) -----------------------------------------------------

#define QORV_METHOD_PROLOGUE(symbol)                                                                         \
    using qorv_usages = symbol##_Usages;                                                                     \
    ::qorv::codegen::EnsureInitialized(qorv_usages::Record())

#define QORV_USAGE_SLOT(kind, key)                                                                           \
    qorv_usages::Slot(                                                                                       \
        ::qorv::codegen::CheckedUsage<qorv_usages::Find(::qorv::codegen::UsageKind::kind, key)>())

#define QORV_CLASS(name) static_cast<QorvClass*>(QORV_USAGE_SLOT(kClass, name))
#define QORV_TYPE(name) static_cast<const QorvType*>(QORV_USAGE_SLOT(kType, name))
#define QORV_METHOD(name) static_cast<const QorvMethod*>(QORV_USAGE_SLOT(kMethod, name))
#define QORV_FIELD(name) static_cast<QorvField*>(QORV_USAGE_SLOT(kField, name))
#define QORV_STRING(text)                                                                                    \
    static_cast<QorvString*>(QORV_USAGE_SLOT(kString, std::string_view(text, sizeof(text) - 1)))
