/*
 * Finds managed methods by name, gathers native values as their arguments, calls them through the
 * runtime and deals with exceptions that escape. A ScriptingInvocation fills parallel slots of
 * types, values and pointers; Invoke passes the pointers on, and the typed variants unbox the
 * result. InvokeWithoutArguments does the same without an argument buffer, while GetDirectCall
 * gives out a bare code pointer for the simplest method shape. Escaped exceptions end in
 * HandleEscapedException, which can log them, then aborts the process if the global switch is on,
 * and otherwise hands them to the caller.
 */
#include "Runtime/Cil/ScriptingInvocation.h"
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Method.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/String.h"
#include "Runtime/Cil/ManagedExceptionLog.h"
#include "Runtime/Logging/Check.h"

namespace
{
// Relaxed access is enough, because the flag guards no other data; another thread may just see a
// change a little later.
std::atomic<bool> s_AbortOnScriptException{false};

// Each flag only rules methods out, so flags with none of these bits pass every method, and
// static-only together with instance-only passes none.
bool PassesSearchFlags(const QorvMethod* method, int32_t flags)
{
    const bool isInstance = qorv::vm::Method::IsInstance(method);
    if ((flags & Scripting::kSearchStaticOnly) != 0 && isInstance)
        return false;
    if ((flags & Scripting::kSearchInstanceOnly) != 0 && !isInstance)
        return false;
    if ((flags & Scripting::kSearchNoParameters) != 0 && qorv::vm::Method::GetParamCount(method) != 0)
        return false;
    return true;
}

// A generic method that is not instantiated cannot be called.
bool IsOpenGenericMethod(const QorvMethod* method)
{
    // An instantiated method may still count as generic, but it is inflated and therefore
    // callable.
    return qorv::vm::Method::IsGeneric(method) && !qorv::vm::Method::IsInflated(method);
}

// Looks at this class alone and returns the first match in the runtime's order, which decides
// between overloads when parameterCount is -1.
const QorvMethod* FindOwnMethod(QorvClass* klass, const char* name, int32_t parameterCount, int32_t flags)
{
    void* cursor = nullptr;
    while (const QorvMethod* method = qorv::vm::Class::GetMethods(klass, &cursor))
    {
        if (std::strcmp(qorv::vm::Method::GetName(method), name) != 0)
            continue;
        if (parameterCount != -1 && int32_t(qorv::vm::Method::GetParamCount(method)) != parameterCount)
            continue;
        // An unsuitable method is skipped rather than ending the search, so a later overload of
        // the same name can still match.
        if (IsOpenGenericMethod(method) || !PassesSearchFlags(method, flags))
            continue;
        return method;
    }
    return nullptr;
}

// An exception escaped a call: logged (when asked) with the context instance id; then the process
// aborts, or the caller receives it.
[[gnu::noinline]] void HandleEscapedException(QorvException* exception, bool log, int32_t contextInstanceID,
                                              QorvException** exceptionOut)
{
    // Logging comes before the abort check, so the exception is on record even when the process
    // ends in the next step.
    if (log)
        Scripting::LogException(exception, contextInstanceID, nullptr);
    Scripting::AbortIfAbortOnScriptException(exception);
    // Reached only when the process goes on. With a null exceptionOut the exception ends here.
    if (exceptionOut != nullptr)
        *exceptionOut = exception;
}

// The value of a boxed result, read as T; zero for null.
template <class T> T UnboxedValue(QorvObject* result)
{
    // Nothing checks the type of the boxed value: exactly sizeof(T) bytes are copied, so T must
    // have the size and layout of the method's result.
    T value{};
    if (result != nullptr)
        std::memcpy(&value, qorv::vm::Object::Unbox(result), sizeof(T));
    return value;
}
} // namespace

// --- Arguments ------------------------------------------------------------------------------------

int32_t ScriptingArguments::NextIndex()
{
    SK_ASSERT_MSG(m_ArgumentCount < kMaxArguments, "a script call takes at most %d arguments", kMaxArguments);
    // A full buffer gives -1 and leaves the count alone. The Add functions then return without
    // storing, so the extra argument is dropped and no slot beyond the arrays is written.
    return m_ArgumentCount < kMaxArguments ? m_ArgumentCount++ : -1;
}

// For references the pointer itself is the argument, not the address of a variable holding it.
// Structs and out parameters pass the address of their data in the same way.
void ScriptingArguments::AddPointer(ScriptingArgumentType type, void* pointer)
{
    const int32_t index = NextIndex();
    if (index < 0)
        return;
    m_Types[index] = type;
    m_Pointers[index] = pointer;
}

// Copies the value into this object's own slot and points the argument there, so the caller's
// variable may go out of scope before the call. The pointer leads into this object, which
// therefore has to stay in place until Invoke. The macro takes the address of its value, so it
// needs a variable, and its return leaves the Add function that uses it.
#define SK_ADD_VALUE_ARGUMENT(typeCode, value)                                                               \
    do                                                                                                       \
    {                                                                                                        \
        const int32_t index = NextIndex();                                                                   \
        if (index < 0)                                                                                       \
            return;                                                                                          \
        m_Values[index] = 0;                                                                                 \
        std::memcpy(&m_Values[index], &(value), sizeof(value));                                              \
        m_Types[index] = (typeCode);                                                                         \
        m_Pointers[index] = &m_Values[index];                                                                \
    } while (0)

void ScriptingArguments::AddBoolean(bool value)
{
    // The argument is stored as one byte of exactly 0 or 1, whatever size the native bool has.
    const uint8_t byte = value ? 1 : 0;
    SK_ADD_VALUE_ARGUMENT(kScriptingArgumentBoolean, byte);
}

void ScriptingArguments::AddInt(int32_t value)
{
    SK_ADD_VALUE_ARGUMENT(kScriptingArgumentInt, value);
}

void ScriptingArguments::AddFloat(float value)
{
    SK_ADD_VALUE_ARGUMENT(kScriptingArgumentFloat, value);
}

void ScriptingArguments::AddEnum(int32_t value)
{
    SK_ADD_VALUE_ARGUMENT(kScriptingArgumentEnum, value);
}

void ScriptingArguments::AddInt64(int64_t value)
{
    SK_ADD_VALUE_ARGUMENT(kScriptingArgumentInt64, value);
}

void ScriptingArguments::AddIntPtr(intptr_t value)
{
    SK_ADD_VALUE_ARGUMENT(kScriptingArgumentIntPtr, value);
}
#undef SK_ADD_VALUE_ARGUMENT

void ScriptingArguments::AddString(const char* utf8)
{
    // Null text becomes a null reference, not an empty managed string.
    AddPointer(kScriptingArgumentString, utf8 != nullptr ? qorv::vm::String::New(utf8) : nullptr);
}

void ScriptingArguments::AddString(QorvString* string)
{
    AddPointer(kScriptingArgumentString, string);
}

void ScriptingArguments::AddObject(QorvObject* object)
{
    AddPointer(kScriptingArgumentObject, object);
}

void ScriptingArguments::AddStruct(void* address)
{
    // Only the address is kept, so the struct must stay alive and unmoved until the call has
    // finished.
    AddPointer(kScriptingArgumentStruct, address);
}

void ScriptingArguments::AddArray(QorvArray* array)
{
    AddPointer(kScriptingArgumentArray, array);
}

void ScriptingArguments::AddOutParameter(void* address)
{
    // The called method writes its result through this address, so the variable must outlive the
    // call.
    AddPointer(kScriptingArgumentOutParam, address);
}

// --- Invocation -----------------------------------------------------------------------------------

ScriptingInvocation::ScriptingInvocation(QorvObject* target, const char* methodName) : object(target)
{
    // The search starts at the object's actual class and climbs, so an override is found before
    // the base method. A null target leaves the method empty, and Invoke then returns null without
    // calling anything.
    if (target != nullptr)
        method = Scripting::FindMethod(target->klass, methodName, -1, Scripting::kSearchAnyMethod);
}

ScriptingInvocation::ScriptingInvocation(const char* assembly, const char* namespaceName,
                                         const char* className, const char* methodName)
    : klass(Scripting::FindClassOptional(assembly, namespaceName, className))
{
    // A missing class or method is not logged here; it shows only as an empty method.
    if (klass != nullptr)
        method = Scripting::FindMethod(klass, methodName, -1, Scripting::kSearchAnyMethod);
}

ScriptingInvocation::ScriptingInvocation(QorvClass* staticClass, const char* methodName) : klass(staticClass)
{
    if (staticClass != nullptr)
        method = Scripting::FindMethod(staticClass, methodName, -1, Scripting::kSearchAnyMethod);
}

QorvObject* ScriptingInvocation::Invoke()
{
    // The exception is dropped after handling, so the caller cannot tell a null returned by the
    // method from a failed call.
    QorvException* exception = nullptr;
    return Invoke(&exception);
}

QorvObject* ScriptingInvocation::Invoke(QorvException** exceptionOut, bool convertArguments)
{
    QorvException* exception = nullptr;
    // Cleared before the early return below, so the caller never reads a stale exception when
    // there is no method to call.
    if (exceptionOut != nullptr)
        *exceptionOut = nullptr;
    if (method.method == nullptr)
        return nullptr;
    // A parameter without an argument receives null.
    const int32_t parameters = int32_t(qorv::vm::Method::GetParamCount(method.method));
    // With one argument for a method of three parameters, slots 1 and 2 are set to null. The
    // argument count itself stays 1.
    for (int32_t i = m_ArgumentCount; i < parameters && i < kMaxArguments; ++i)
        m_Pointers[i] = nullptr;

    // The runtime ignores the receiver of a static method; the class is named only for the log.
    QorvObject* result;
    // This path reads the pointers as object references, so the arguments must have been added as
    // objects. A slot filled by AddInt holds the address of raw bytes, which is no object.
    if (convertArguments)
        result = qorv::vm::Runtime::InvokeConvertArgs(
            method.method, object, reinterpret_cast<QorvObject**>(m_Pointers), m_ArgumentCount, &exception);
    else
        result = qorv::vm::Runtime::Invoke(method.method, object, m_Pointers, &exception);
    if (exception == nullptr)
        return result;
    HandleEscapedException(exception, logException, objectInstanceIDContextForException, exceptionOut);
    return nullptr;
}

QorvObject* Scripting::InvokeWithoutArguments(QorvObject* target, ScriptingMethodHandle method,
                                              int32_t objectInstanceIDContextForException,
                                              QorvException** exceptionOut)
{
    // Every parameter receives null; the runtime only reads the pointers.
    static void* const s_NoArguments[ScriptingArguments::kMaxArguments] = {};
    QorvException* exception = nullptr;
    QorvObject* result = nullptr;
    if (method.method != nullptr)
        result =
            qorv::vm::Runtime::Invoke(method.method, target, const_cast<void**>(s_NoArguments), &exception);
    // Cleared even when the handle is empty, in which case the call is skipped and null is
    // returned without a log entry.
    if (exceptionOut != nullptr)
        *exceptionOut = nullptr;
    if (exception == nullptr) [[likely]]
        return result;
    // Unlike ScriptingInvocation, which has its logException switch, this path logs every escaped
    // exception.
    HandleEscapedException(exception, true, objectInstanceIDContextForException, exceptionOut);
    return nullptr;
}

ScriptingDirectCall Scripting::GetDirectCall(const QorvMethod* method)
{
    ScriptingDirectCall call;
    // Each failed condition returns the empty call, so callers have to test its code for null and
    // use an ordinary invocation instead.
    if (method == nullptr || method->methodPointer == nullptr || method->invoker == nullptr ||
        !qorv::vm::Method::IsInstance(method) || qorv::vm::Method::GetParamCount(method) != 0)
        return call;
    const QorvType* result = qorv::vm::Method::GetReturnType(method);
    const QorvClass* owner = qorv::vm::Method::GetClass(method);
    // The result must be plain void to fit the function pointer type. Methods of value types are
    // refused because their receiver is the address of the value, not an object reference.
    if (result == nullptr || result->type != kQorvTypeVoid || result->byref || owner == nullptr ||
        owner->valueType)
        return call;
    // The invoker of this shape calls the code with the receiver and the method, and nothing else.
    call.code = reinterpret_cast<void (*)(void*, const QorvMethod*)>(method->methodPointer);
    // The method goes along with the code, since the code expects it as its second argument. A
    // direct call has no exception out parameter, so an exception leaves the code itself.
    call.method = method;
    return call;
}

void Scripting::ReportEscapedException(QorvException* exception, int32_t objectInstanceIDContextForException)
{
    // Gives an exception caught outside Invoke the same treatment: it is logged, the process may
    // abort, and otherwise the call returns normally.
    HandleEscapedException(exception, true, objectInstanceIDContextForException, nullptr);
}

void ScriptingInvocation::AdjustArgumentCount()
{
    if (method.method == nullptr)
        return;
    const int32_t parameters = int32_t(qorv::vm::Method::GetParamCount(method.method));
    // Drops arguments from the end only: three arguments for a method of one parameter leave the
    // first. Too few are left as they are, and Invoke fills the gap with null.
    if (m_ArgumentCount > parameters)
        m_ArgumentCount = parameters;
}

QorvObject* ScriptingInvocation::InvokeIfArgumentCountMatches(QorvException** exception)
{
    if (exception != nullptr)
        *exception = nullptr;
    // A mismatch returns null with no exception and no log entry, whereas Invoke would call the
    // method with null for each missing argument.
    if (method.method == nullptr ||
        int32_t(qorv::vm::Method::GetParamCount(method.method)) != m_ArgumentCount)
        return nullptr;
    return Invoke(exception);
}

bool ScriptingInvocation::InvokeReturningBool(QorvException** exceptionOut)
{
    QorvException* exception = nullptr;
    QorvObject* result = Invoke(&exception);
    if (exceptionOut != nullptr)
        *exceptionOut = exception;
    // Reads the one byte of a boxed boolean. An exception, a missing method and a null result all
    // give false; exceptionOut tells only the first apart.
    return exception == nullptr && UnboxedValue<uint8_t>(result) != 0;
}

int32_t ScriptingInvocation::InvokeReturningInt(QorvException** exceptionOut)
{
    QorvException* exception = nullptr;
    QorvObject* result = Invoke(&exception);
    if (exceptionOut != nullptr)
        *exceptionOut = exception;
    // Expects a boxed 32-bit result. A returned 0 can also mean an exception, a missing method or
    // a null result.
    return exception == nullptr ? UnboxedValue<int32_t>(result) : 0;
}

// --- Method look-up -------------------------------------------------------------------------------

namespace Scripting
{
ScriptingMethodHandle FindMethod(QorvClass* klass, const char* name, int32_t parameterCount, int32_t flags)
{
    ScriptingMethodHandle handle;
    if (name == nullptr)
        return handle;
    // The nearest class wins, even over a base method whose parameters would suit better. A null
    // klass skips the loop and gives an empty handle.
    for (QorvClass* current = klass; current != nullptr; current = qorv::vm::Class::GetParent(current))
    {
        if (const QorvMethod* found = FindOwnMethod(current, name, parameterCount, flags))
        {
            handle.method = found;
            return handle;
        }
        // Tested after the class itself was searched, so the flag still allows a match in klass.
        if ((flags & kSearchNoBaseClasses) != 0)
            break;
    }
    return handle;
}

ScriptingMethodHandle FindMethodInClassRange(const char* name, QorvClass* first, QorvClass* stop)
{
    ScriptingMethodHandle handle;
    // The range includes first and excludes stop: for C deriving from B and B from A, first C and
    // stop A search C and B. If stop is not among the bases, the walk goes on to the root.
    for (QorvClass* current = first; current != nullptr && current != stop;
         current = qorv::vm::Class::GetParent(current))
    {
        // Without this flag the very first search would climb through the bases by itself and pass
        // stop.
        handle = FindMethod(current, name, -1, kSearchNoBaseClasses);
        if (handle.method != nullptr)
            break;
    }
    return handle;
}

QorvClass* FirstNonGenericClassUpTo(QorvClass* klass, QorvClass* stop)
{
    for (QorvClass* current = klass; current != nullptr && current != stop;
         current = qorv::vm::Class::GetParent(current))
        if (!qorv::vm::Class::IsGeneric(current))
            return current;
    // Also the answer when every class before stop is generic, so the result can be null if stop
    // is.
    return stop;
}

void SetAbortOnScriptException(bool abort)
{
    s_AbortOnScriptException.store(abort, std::memory_order_relaxed);
}

bool GetAbortOnScriptException()
{
    return s_AbortOnScriptException.load(std::memory_order_relaxed);
}

void AbortIfAbortOnScriptException(QorvException* exception)
{
    // Past this test the function does not return.
    if (exception == nullptr || !GetAbortOnScriptException())
        return;
    qorv::vm::Runtime::UnhandledException(exception);
    // What the log wrote reaches its files before the process ends.
    std::fflush(nullptr);
    // abort runs no exit handlers and no static destructors, so anything that must survive has to
    // be written before this line.
    std::abort();
}
} // namespace Scripting
