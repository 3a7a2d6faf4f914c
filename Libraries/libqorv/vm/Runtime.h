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
    // thread), or at once on the thread that is running it. The thread that ran a failing
    // constructor gets System.TypeInitializationException; the class counts as initialised
    // afterwards and later calls raise nothing.
    static void ClassInit(QorvClass* klass);
    // Calls the method through its invoker. A managed exception raised inside goes to
    // `exception` when given (the result is then null) and is dropped otherwise.
    static QorvObject* Invoke(const QorvMethod* method, void* object, void** arguments,
                              QorvException** exception);
    // Runs the class's parameterless constructor on the object; its exceptions are dropped.
    static void ObjectInit(QorvObject* object);
    static void ObjectInitException(QorvObject* object, QorvException** exception);
    // Raises System.ExecutionEngineException when the method has no converted code.
    static void CheckMethodHasCode(const QorvMethod* method);
    [[noreturn]] static void RaiseExecutionEngineException(const QorvMethod* method);

    // Pure rules, for the queries above and their tests.
    static std::string DataDirForExecutable(std::string_view executablePath);
    static std::string FriendlyNameOf(std::string_view domainName);
};

} // namespace qorv::vm
