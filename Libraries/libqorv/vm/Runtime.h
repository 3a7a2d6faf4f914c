#pragma once
// Start-up and shutdown of the script runtime, and the folders it reads from.
//
// The engine hands over the command-line arguments, the configuration folder and the data folder,
// then calls Init with the root domain's name. Init runs the registered start-up callbacks (the
// converted code hands its registration tables to the metadata cache from one), maps
// "<data folder>/Metadata/global-metadata.dat" and looks the core-library classes up into
// qorv_defaults. A missing or invalid metadata file, missing registration tables, or core classes
// the runtime cannot work without make Init fail with one logged error naming the path or the
// classes, and leave the runtime as it was before the call.
//
// Thread rules: settings, Init and Shutdown run on the main thread before other managed threads
// exist; the queries may be called from any thread once Init returned.
#include <cstdint>
#include <string>
#include <string_view>
#include "Libraries/libqorv/vm/ClassRecords.h"

struct QorvException;
struct QorvArray;

namespace qorv::vm
{

class Runtime
{
public:
    // False, with a logged error, when start-up cannot complete or the runtime already runs.
    static bool Init(const char* domainName);
    // Releases what Init made; a later Init starts afresh.
    static void Shutdown();
    static bool IsReady();
    static bool IsShuttingDown();
    // How many times the runtime has started, counting this run: metadata kept from one run (a
    // class pointer cached by native code) belongs to the run whose count it was taken under.
    static uint64_t GetStartCount();

    static void SetDataDir(const char* folder);
    static void SetConfigDir(const char* folder);
    // The data folder set by the engine; else the executable's folder joined with "Data"; else
    // the folder of the first command-line argument (possibly empty).
    static std::string GetDataDir();
    // The configuration folder if set, else the data folder joined with "etc".
    static std::string GetConfigDir();
    // "2.0", whatever version the engine passes to the start entry.
    static const char* GetFrameworkVersion();

    // UTF-16 copies of the UTF-8 arguments; a later call replaces them.
    static void SetCommandLineArguments(int32_t count, const char* const* arguments);
    static int32_t GetCommandLineArgumentCount();
    static const std::u16string* GetCommandLineArguments();

    static void SetUnhandledExceptionPolicy(int32_t policy);
    static int32_t GetUnhandledExceptionPolicy();

    // The root domain's friendly name: the start-up domain name after its last "/".
    static const std::string& GetRootDomainFriendlyName();

    // Class constructors and calls the runtime makes itself (RuntimeInvoke.cpp).
    //
    // Runs the class's static constructor once across threads; returns once it has run (on any
    // thread), or at once on the thread that is running it. Two threads whose constructors need
    // each other's class do not wait for each other: the second one to ask uses the class as it
    // stands. A constructor that threw makes System.TypeInitializationException (naming the
    // type, with the thrown exception inside); that exception is raised on the thread that ran
    // it, on threads that waited for it and on every later call.
    static void ClassInit(QorvClass* klass);
    // Forgets the recorded constructor failures (runtime shutdown; class records go with it).
    static void ReleaseClassInitRecords();

    // The invoke operations below never let a managed exception escape: it goes to `exception`
    // when given (the result is then null) and is dropped otherwise. Other native exceptions
    // pass through.
    //
    // Calls the method through its invoker with one pointer per argument (the value's address
    // for value types, the reference itself for reference types). For an instance method of a
    // value type, `object` is the address of the value.
    static QorvObject* Invoke(const QorvMethod* method, void* object, void** arguments,
                              QorvException** exception);
    // Calls the method with boxed arguments (`count` of them). A by-reference value-type
    // argument given as null receives a new default-valued object; by-reference nullable
    // arguments are boxed back after the call. A constructor called with a null object makes the
    // object and answers it; a pointer result comes back as a System.Reflection.Pointer. An
    // argument whose class the parameter does not accept (nor, for a value, one of the same
    // underlying type) is not passed: the call raises System.ArgumentException "Object of type
    // '%s' cannot be converted to type '%s'." instead.
    static QorvObject* InvokeConvertArgs(const QorvMethod* method, void* object, QorvObject** arguments,
                                         int32_t count, QorvException** exception);
    // InvokeConvertArgs with the elements of an object array (none when the array is null).
    static QorvObject* InvokeArray(const QorvMethod* method, void* object, QorvArray* arguments,
                                   QorvException** exception);
    // The delegate class's method named "Invoke", or null.
    static const QorvMethod* GetDelegateInvoke(QorvClass* delegateClass);
    static QorvObject* DelegateInvoke(QorvObject* delegate, void** arguments, QorvException** exception);
    // Runs the class's parameterless constructor on the object; its exceptions are dropped.
    static void ObjectInit(QorvObject* object);
    static void ObjectInitException(QorvObject* object, QorvException** exception);
    // Raises System.ExecutionEngineException when the method has no converted code.
    static void CheckMethodHasCode(const QorvMethod* method);
    [[noreturn]] static void RaiseExecutionEngineException(const QorvMethod* method);
    // The inflated method a generic virtual call reaches: the definition (with its class
    // instantiation) that virtual dispatch found, inflated with the method instantiation of
    // `inflated`. Raises System.ExecutionEngineException when that method has no code.
    static const QorvMethod* GetGenericVirtualMethod(const QorvMethod* definition,
                                                     const QorvMethod* inflated);
    // Calls the handlers of the domain's UnhandledException event with the exception; does
    // nothing when none is attached. Exceptions thrown inside are dropped.
    static void UnhandledException(QorvException* exception);

    // Pure rules, for the queries above and their tests.
    static std::string DataDirForExecutable(std::string_view executablePath);
    static std::string FriendlyNameOf(std::string_view domainName);
};

} // namespace qorv::vm
