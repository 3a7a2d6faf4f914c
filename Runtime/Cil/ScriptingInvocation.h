#pragma once
// How native code calls a managed method: one call record (ScriptingInvocation) that collects up
// to 12 typed arguments, names the receiver and the engine object an exception is about, calls
// the method through the script runtime and deals with a managed exception that escapes it. Also
// the look-up of methods by name with search flags.
//
//   ScriptingInvocation invocation(instance, Scripting::FindMethod(klass, "OnHit", 1, 0));
//   invocation.AddInt(damage);
//   invocation.objectInstanceIDContextForException = behaviour.GetInstanceID();
//   QorvException* exception = nullptr;
//   invocation.Invoke(&exception);
//
// An escaping exception is logged (Scripting::LogException, when the record's log flag is set)
// with the record's context instance id. What happens next is the process-wide setting "abort on
// script exception": off (the default) the call returns null with the exception in its out
// parameter and the engine goes on; on, the runtime's unhandled-exception event runs and the
// process aborts. The engine's object-model start turns it on when the command line has
// "-abort-on-script-exception" (and off otherwise); tests set it directly.
//
// Thread rules: a record lives on its caller's stack and is used by that thread alone; a thread
// other than the main thread must be attached to the runtime (ScriptingThreads.h) before it
// invokes. The abort setting is written on the main thread while the engine starts or a test sets
// up, and read by any invoking thread.
#include <cstddef>
#include <cstdint>
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Utilities/CommandLine.h"

struct QorvArray;
struct QorvClass;
struct QorvException;
struct QorvObject;
struct QorvString;

// The kind of value stored for an argument: recorded per argument for readers of the record; the
// call itself does not look at it.
enum ScriptingArgumentType : int32_t
{
    kScriptingArgumentBoolean = 0,   // one byte in the value slot
    kScriptingArgumentInt = 1,       // value slot
    kScriptingArgumentFloat = 2,     // value slot
    kScriptingArgumentString = 4,    // a managed string
    kScriptingArgumentObject = 5,    // the object
    kScriptingArgumentStruct = 6,    // the address of the value
    kScriptingArgumentArray = 7,     // the array
    kScriptingArgumentEnum = 8,      // value slot
    kScriptingArgumentInt64 = 9,     // value slot (both words)
    kScriptingArgumentIntPtr = 10,   // value slot
    kScriptingArgumentOutParam = 12, // the given address
};

// The arguments of one call, appended in parameter order. Entry i of the pointers is what the
// runtime receives for argument i: the address of value slot i for a value, the object or string
// itself for a reference, the given address for a structure or an out-parameter.
class ScriptingArguments
{
public:
    static constexpr int32_t kMaxArguments = 12;

    // Nothing but the count is set: a slot is written with its argument, and a call clears the
    // pointers of the parameters that got no argument (the only ones the runtime reads beyond the
    // count), so a call without arguments touches none of the 12.
    ScriptingArguments() = default;
    ScriptingArguments(const ScriptingArguments&) = delete;
    ScriptingArguments& operator=(const ScriptingArguments&) = delete;

    // Each appends at the next index. A thirteenth argument is a programmer error: it is refused
    // with an assert and the record keeps its 12.
    void AddBoolean(bool value);
    void AddInt(int32_t value);
    void AddFloat(float value);
    // A new managed string of the UTF-8 text (null stays null), or the given managed string.
    void AddString(const char* utf8);
    void AddString(QorvString* string);
    void AddObject(QorvObject* object);
    // The address of the value, for example a boxed value's data; the value must outlive the call.
    void AddStruct(void* address);
    void AddArray(QorvArray* array);
    void AddEnum(int32_t value);
    void AddInt64(int64_t value);
    void AddIntPtr(intptr_t value);
    // An out or by-reference parameter: the address the method writes to.
    void AddOutParameter(void* address);

    int32_t GetArgumentCount() const { return m_ArgumentCount; }
    ScriptingArgumentType GetArgumentType(int32_t index) const
    {
        return ScriptingArgumentType(m_Types[index]);
    }
    // Entries from the count on are unset.
    void* const* GetArgumentPointers() const { return m_Pointers; }

protected:
    // The next index, or -1 (asserted) when the record is full.
    int32_t NextIndex();
    void AddPointer(ScriptingArgumentType type, void* pointer);

    uint64_t m_Values[kMaxArguments];
    void* m_Pointers[kMaxArguments];
    int32_t m_Types[kMaxArguments];
    int32_t m_ArgumentCount = 0;
};

class ScriptingInvocation : public ScriptingArguments
{
public:
    // An empty method: Invoke calls nothing and answers null.
    ScriptingInvocation() = default;
    explicit ScriptingInvocation(ScriptingMethodHandle handle) : method(handle) {}
    // An instance method called on `target`.
    ScriptingInvocation(QorvObject* target, ScriptingMethodHandle handle) : method(handle), object(target) {}
    // A static method; the class stands in for the missing target.
    ScriptingInvocation(QorvClass* staticClass, ScriptingMethodHandle handle)
        : method(handle), klass(staticClass)
    {
    }
    // The method of that name with any parameter count in the target's class and its bases.
    ScriptingInvocation(QorvObject* target, const char* methodName);
    // The class found by assembly, namespace and name (Scripting::FindClassOptional), and its method
    // of that name with any parameter count (bases searched).
    ScriptingInvocation(const char* assembly, const char* namespaceName, const char* className,
                        const char* methodName);
    // The class's method of that name with any parameter count (bases searched).
    ScriptingInvocation(QorvClass* klass, const char* methodName);

    // Calls the method with the argument pointers. `exception` (may be null) is set to null first
    // and receives an escaping exception (see the file comment). With convertArguments every
    // argument must be an object (values boxed by the caller) and the runtime converts them to the
    // parameter types. Answers the result (a boxed value for a value-type result) or null.
    QorvObject* Invoke(QorvException** exception, bool convertArguments = false);
    QorvObject* Invoke();

    // Lowers the argument count to the method's parameter count when it is higher; never raises
    // it. Senders that always pass their one argument use it for handlers without a parameter.
    void AdjustArgumentCount();
    // Null without calling when the method's parameter count differs from the argument count.
    QorvObject* InvokeIfArgumentCountMatches(QorvException** exception);
    // The boxed result's value; false or 0 when an exception escaped or nothing was returned.
    bool InvokeReturningBool(QorvException** exception);
    int32_t InvokeReturningInt(QorvException** exception);

    const QorvMethod* GetMethod() const { return method.method; }

    ScriptingMethodHandle method;
    QorvObject* object = nullptr; // the receiver of an instance method
    QorvClass* klass = nullptr;   // the receiver's stand-in when there is no object
    // The engine object the exception log names; 0 for none.
    int32_t objectInstanceIDContextForException = 0;
    bool logException = true;
};

namespace Scripting
{
// What a record without arguments does for an instance method on `target` (which must not be
// null), logging an escaping exception with the context instance id, without making the record:
// the engine's per-frame calls (Update, LateUpdate, FixedUpdate) come through here.
QorvObject* InvokeWithoutArguments(QorvObject* target, ScriptingMethodHandle method,
                                   int32_t objectInstanceIDContextForException, QorvException** exception);

// The direct call of an instance method of a class (not a value type) that takes no parameter,
// returns nothing and has both its code and its invoker; the empty call for any other method (null
// included). Calling it on a receiver does what InvokeWithoutArguments does for the method, without
// the runtime's invoke: an escaping exception arrives as the runtime's native exception, and the
// caller hands it to ReportEscapedException.
ScriptingDirectCall GetDirectCall(const QorvMethod* method);
// What InvokeWithoutArguments does with an exception that escaped its call: logs it with the context
// instance id, then applies the abort-on-script-exception setting.
void ReportEscapedException(QorvException* exception, int32_t objectInstanceIDContextForException);

// Search flags of FindMethod (a bit set).
enum MethodSearchFlags : int32_t
{
    kSearchAnyMethod = 0,
    kSearchInstanceOnly = 1, // static methods are passed over
    kSearchStaticOnly = 2,   // instance methods are passed over
    kSearchNoParameters = 4, // methods with parameters are passed over
    kSearchNoBaseClasses = 8,
};

// The first method of the class, in declaration order, whose name is exactly `name`, whose
// parameter count is `parameterCount` (any when -1), that is no open generic method definition and
// that the flags let through; then the same in each base class unless kSearchNoBaseClasses. An
// empty handle when none.
ScriptingMethodHandle FindMethod(QorvClass* klass, const char* name, int32_t parameterCount, int32_t flags);
// The method of that name (any parameter count) in `first` alone, then in each base in turn; stops
// before `stop` or at the root.
ScriptingMethodHandle FindMethodInClassRange(const char* name, QorvClass* first, QorvClass* stop);
// The first class, from `klass` towards `stop`, that is not a generic type definition; `stop` when
// there is none.
QorvClass* FirstNonGenericClassUpTo(QorvClass* klass, QorvClass* stop);

// The abort-on-script-exception setting (off by default).
void SetAbortOnScriptException(bool abort);
bool GetAbortOnScriptException();
// With the setting on: raises the runtime's unhandled-exception event for the exception and ends
// the process once what the log wrote reached its files. Nothing otherwise, nor for null. Script
// calls that do not go through an invocation record call it after reporting the exception.
void AbortIfAbortOnScriptException(QorvException* exception);
// The command-line argument that turns the setting on when the engine starts.
constexpr const char* kAbortOnScriptExceptionArgument = CommandLineOption::kAbortOnScriptException;
} // namespace Scripting
