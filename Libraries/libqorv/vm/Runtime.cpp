/*
 * Starts and stops the script runtime and keeps the process-wide settings that a start reads. Init
 * loads the metadata, starts the collector and the thread support, fills the table of core
 * classes, checks their field offsets, and then sets up strings, reflection, the domain, the
 * finaliser and the thread pool. If a checked step fails, it logs the reason, goes through
 * ReleaseStartup and returns false. Shutdown stops the pool and the threads, runs the finalisers
 * and ends in the same ReleaseStartup, after which Init may be called again. The folder and
 * argument setters should run before Init, which resolves the data folder once, when it loads the
 * metadata.
 */
#include "Libraries/libqorv/vm/Runtime.h"
#include <cstring>
#include <string>
#include <vector>
#include "Libraries/libqorv/gc/GCHandle.h"
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Libraries/libqorv/os/Environment.h"
#include "Libraries/libqorv/os/Locale.h"
#include "Libraries/libqorv/os/Path.h"
#include "Libraries/libqorv/os/Thread.h"
#include "Libraries/libqorv/utils/CallbackList.h"
#include "Libraries/libqorv/os/PathUtils.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Assembly.h"
#include "Libraries/libqorv/utils/BlobReader.h"
#include "Libraries/libqorv/vm/ArrayClasses.h"
#include "Libraries/libqorv/vm/AsyncResult.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/ComInterop.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Delegate.h"
#include "Libraries/libqorv/vm/Domain.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Image.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/String.h"
#include "Libraries/libqorv/vm/Thread.h"
#include "Libraries/libqorv/vm/ThreadPool.h"
#include "Libraries/libqorv/vm/WaitHandle.h"
#include "Runtime/Logging/LogAssert.h"

// The runtime's table of core classes. It holds usable pointers only between a successful
// LookUpDefaults and ReleaseStartup, which empties it again. Slots of classes marked as not
// required may be null in a running runtime, so their users must check.
QorvDefaults qorv_defaults;

namespace qorv::vm
{

namespace
{

// Process-wide settings and flags, written on the main thread before and during start-up.
struct RuntimeState
{
    // Empty means not set; GetDataDir then works the folder out itself.
    std::string dataDir;
    std::string configDir;
    // Filled only by the last fallback of GetDataDir, from the first command-line argument. Once
    // it is not empty it stays, even if the arguments are replaced later.
    std::string executableDirCache;
    std::vector<std::u16string> arguments;
    std::string friendlyName;
    // Only stored and handed back here, without a range check; it is 1 until a caller sets it.
    int32_t unhandledExceptionPolicy = 1;
    // True from the end of a successful Init to the very end of Shutdown, so it is still true
    // while the shutdown steps run.
    bool ready = false;
    // Stays true after Shutdown has finished; the next accepted Init clears it.
    bool shuttingDown = false;
    // Pairs Locale::Initialize with one Uninitialize: a Shutdown without a start, or after a
    // failed one, finds it false and skips the call.
    bool localeCreated = false;
    uint64_t starts = 0;
};

// The state is made on first use and never deleted, so setters called from static constructors and
// code that runs during process exit both find it alive. Creating it is thread-safe in C++, but
// access to its fields takes no lock.
RuntimeState& State()
{
    static RuntimeState* state = new RuntimeState();
    return *state;
}

constexpr const char* kFrameworkVersion = "2.0";
constexpr const char* kCoreLibraryName = "mscorlib.dll";

struct DefaultEntry
{
    // A pointer to member: applied to qorv_defaults it names the field to fill, which lets one
    // loop serve the whole table.
    QorvClass* QorvDefaults::*slot;
    const char* namespaceName;
    const char* name;
    // The runtime cannot run without it: class set-up, type queries and the collector glue use it.
    bool required;
};

// In lookup order.
const DefaultEntry kDefaultEntries[] = {
    {&QorvDefaults::objectClass, "System", "Object", true},
    {&QorvDefaults::voidClass, "System", "Void", true},
    {&QorvDefaults::booleanClass, "System", "Boolean", true},
    {&QorvDefaults::byteClass, "System", "Byte", true},
    {&QorvDefaults::sbyteClass, "System", "SByte", true},
    {&QorvDefaults::int16Class, "System", "Int16", true},
    {&QorvDefaults::uint16Class, "System", "UInt16", true},
    {&QorvDefaults::int32Class, "System", "Int32", true},
    {&QorvDefaults::uint32Class, "System", "UInt32", true},
    {&QorvDefaults::uintPtrClass, "System", "UIntPtr", true},
    {&QorvDefaults::intPtrClass, "System", "IntPtr", true},
    {&QorvDefaults::int64Class, "System", "Int64", true},
    {&QorvDefaults::uint64Class, "System", "UInt64", true},
    {&QorvDefaults::singleClass, "System", "Single", true},
    {&QorvDefaults::doubleClass, "System", "Double", true},
    {&QorvDefaults::charClass, "System", "Char", true},
    {&QorvDefaults::stringClass, "System", "String", true},
    {&QorvDefaults::enumClass, "System", "Enum", false},
    {&QorvDefaults::arrayClass, "System", "Array", true},
    {&QorvDefaults::delegateClass, "System", "Delegate", false},
    {&QorvDefaults::multicastDelegateClass, "System", "MulticastDelegate", false},
    {&QorvDefaults::asyncResultClass, "System.Runtime.Remoting.Messaging", "AsyncResult", false},
    {&QorvDefaults::asyncCallClass, "System", "CilAsyncCall", false},
    {&QorvDefaults::manualResetEventClass, "System.Threading", "ManualResetEvent", true},
    {&QorvDefaults::typeClass, "System", "Type", true},
    {&QorvDefaults::cilTypeClass, "System", "CilType", false},
    {&QorvDefaults::threadClass, "System.Threading", "Thread", true},
    {&QorvDefaults::appDomainClass, "System", "AppDomain", false},
    {&QorvDefaults::appDomainSetupClass, "System", "AppDomainSetup", false},
    {&QorvDefaults::fieldInfoClass, "System.Reflection", "FieldInfo", false},
    {&QorvDefaults::methodInfoClass, "System.Reflection", "MethodInfo", false},
    {&QorvDefaults::propertyInfoClass, "System.Reflection", "PropertyInfo", false},
    {&QorvDefaults::eventInfoClass, "System.Reflection", "EventInfo", false},
    {&QorvDefaults::cilEventInfoClass, "System.Reflection", "CilEventInfo", false},
    {&QorvDefaults::stringBuilderClass, "System.Text", "StringBuilder", false},
    {&QorvDefaults::stackFrameClass, "System.Diagnostics", "StackFrame", false},
    {&QorvDefaults::stackTraceClass, "System.Diagnostics", "StackTrace", false},
    {&QorvDefaults::typedReferenceClass, "System", "TypedReference", true},
    {&QorvDefaults::genericIListClass, "System.Collections.Generic", "IList`1", false},
    {&QorvDefaults::genericICollectionClass, "System.Collections.Generic", "ICollection`1", false},
    {&QorvDefaults::genericIEnumerableClass, "System.Collections.Generic", "IEnumerable`1", false},
    {&QorvDefaults::genericNullableClass, "System", "Nullable`1", true},
    {&QorvDefaults::versionClass, "System", "Version", false},
    {&QorvDefaults::cultureInfoClass, "System.Globalization", "CultureInfo", false},
    {&QorvDefaults::assemblyClass, "System.Reflection", "Assembly", false},
    {&QorvDefaults::assemblyNameClass, "System.Reflection", "AssemblyName", false},
    {&QorvDefaults::enumInfoClass, "System", "CilEnumInfo", false},
    {&QorvDefaults::cilFieldClass, "System.Reflection", "CilField", false},
    {&QorvDefaults::cilMethodClass, "System.Reflection", "CilMethod", false},
    {&QorvDefaults::cilMethodInfoClass, "System.Reflection", "CilMethodInfo", false},
    {&QorvDefaults::cilPropertyInfoClass, "System.Reflection", "CilPropertyInfo", false},
    {&QorvDefaults::parameterInfoClass, "System.Reflection", "ParameterInfo", false},
    {&QorvDefaults::moduleClass, "System.Reflection", "Module", false},
    {&QorvDefaults::unmanagedMarshalClass, "System.Reflection.Emit", "UnmanagedMarshal", false},
    {&QorvDefaults::pointerClass, "System.Reflection", "Pointer", false},
    {&QorvDefaults::exceptionClass, "System", "Exception", true},
    {&QorvDefaults::systemExceptionClass, "System", "SystemException", false},
    {&QorvDefaults::argumentExceptionClass, "System", "ArgumentException", false},
    {&QorvDefaults::marshalByRefObjectClass, "System", "MarshalByRefObject", false},
    {&QorvDefaults::qorvComObjectClass, "System", "__QorvComObject", false},
    {&QorvDefaults::safeHandleClass, "System.Runtime.InteropServices", "SafeHandle", false},
    {&QorvDefaults::sortKeyClass, "System.Globalization", "SortKey", false},
    {&QorvDefaults::dbNullClass, "System", "DBNull", false},
    {&QorvDefaults::errorWrapperClass, "System.Runtime.InteropServices", "ErrorWrapper", false},
    {&QorvDefaults::missingClass, "System.Reflection", "Missing", false},
    {&QorvDefaults::customAttributeDataClass, "System.Reflection", "CustomAttributeData", false},
    {&QorvDefaults::valueTypeClass, "System", "ValueType", false},
};

// Fields of core classes that the runtime reads and writes through its own views of the objects
// (QorvException...): the core library must declare them at exactly these offsets.
struct CoreFieldEntry
{
    QorvClass* QorvDefaults::*slot;
    const char* fieldName;
    size_t offset;
};

// The quoted name is the one searched for in the metadata, while the C++ member only supplies the
// expected offset. The two may differ, as with "handle" and waitHandle, so renaming a member on
// one side must not change the string by accident. A field that the runtime's views start to use
// needs a row here to be checked at start-up.
const CoreFieldEntry kCoreFieldEntries[] = {
    {&QorvDefaults::exceptionClass, "trace", offsetof(QorvException, trace)},
    {&QorvDefaults::exceptionClass, "innerException", offsetof(QorvException, innerException)},
    {&QorvDefaults::exceptionClass, "message", offsetof(QorvException, message)},
    {&QorvDefaults::exceptionClass, "hresult", offsetof(QorvException, hresult)},
    {&QorvDefaults::argumentExceptionClass, "paramName", offsetof(QorvArgumentException, paramName)},
    {&QorvDefaults::delegateClass, "methodPointer", offsetof(QorvDelegate, methodPointer)},
    {&QorvDefaults::delegateClass, "invoker", offsetof(QorvDelegate, invoker)},
    {&QorvDefaults::delegateClass, "target", offsetof(QorvDelegate, target)},
    {&QorvDefaults::delegateClass, "method", offsetof(QorvDelegate, method)},
    {&QorvDefaults::asyncCallClass, "exception", offsetof(QorvAsyncCall, exception)},
    {&QorvDefaults::asyncCallClass, "callback", offsetof(QorvAsyncCall, callback)},
    {&QorvDefaults::asyncCallClass, "state", offsetof(QorvAsyncCall, state)},
    {&QorvDefaults::asyncCallClass, "returnValue", offsetof(QorvAsyncCall, returnValue)},
    {&QorvDefaults::asyncCallClass, "outArguments", offsetof(QorvAsyncCall, outArguments)},
    {&QorvDefaults::asyncResultClass, "asyncState", offsetof(QorvAsyncResult, asyncState)},
    {&QorvDefaults::asyncResultClass, "handle", offsetof(QorvAsyncResult, waitHandle)},
    {&QorvDefaults::asyncResultClass, "asyncDelegate", offsetof(QorvAsyncResult, asyncDelegate)},
    {&QorvDefaults::asyncResultClass, "argumentHandle", offsetof(QorvAsyncResult, argumentHandle)},
    {&QorvDefaults::asyncResultClass, "call", offsetof(QorvAsyncResult, call)},
    {&QorvDefaults::asyncResultClass, "completed", offsetof(QorvAsyncResult, completed)},
    {&QorvDefaults::asyncResultClass, "endInvokeCalled", offsetof(QorvAsyncResult, endInvokeCalled)},
    {&QorvDefaults::threadClass, "nativeHandle", offsetof(QorvThread, nativeHandle)},
    {&QorvDefaults::threadClass, "poolThread", offsetof(QorvThread, poolThread)},
    {&QorvDefaults::threadClass, "name", offsetof(QorvThread, name)},
    {&QorvDefaults::threadClass, "nameLength", offsetof(QorvThread, nameLength)},
    {&QorvDefaults::threadClass, "state", offsetof(QorvThread, state)},
    {&QorvDefaults::threadClass, "abortException", offsetof(QorvThread, abortException)},
    {&QorvDefaults::threadClass, "nativeThreadId", offsetof(QorvThread, nativeThreadId)},
    {&QorvDefaults::threadClass, "threadStaticData", offsetof(QorvThread, threadStaticData)},
    {&QorvDefaults::threadClass, "currentContext", offsetof(QorvThread, currentContext)},
    {&QorvDefaults::threadClass, "interruptionRequested", offsetof(QorvThread, interruptionRequested)},
    {&QorvDefaults::threadClass, "syncLock", offsetof(QorvThread, syncLock)},
    {&QorvDefaults::threadClass, "ownedBuffer", offsetof(QorvThread, ownedBuffer)},
    {&QorvDefaults::threadClass, "apartmentState", offsetof(QorvThread, apartmentState)},
    {&QorvDefaults::threadClass, "managedId", offsetof(QorvThread, managedId)},
};

// The fields of present core classes that are missing or lie elsewhere ("" when all match).
std::string CheckCoreFields()
{
    std::string wrong;
    for (const CoreFieldEntry& entry : kCoreFieldEntries)
    {
        // A required class cannot be null here, because Init has already stopped in that case. An
        // optional class that is absent has no objects to view, so its rows are skipped.
        QorvClass* klass = qorv_defaults.*entry.slot;
        if (klass == nullptr)
            continue;
        // The search below reads the class's field array and the offsets in it, so these have to
        // be set up first.
        Class::SetupFields(klass);
        const QorvField* field = nullptr;
        for (uint16_t i = 0; i < klass->fieldCount && field == nullptr; ++i)
            if (strcmp(klass->fields[i].name, entry.fieldName) == 0)
                field = &klass->fields[i];
        // A field that was not found leaves the pointer null and is reported in the same way as
        // one at another offset. The expected offset is cast to signed so that a negative field
        // offset is compared as it is and not as a huge unsigned number.
        if (field != nullptr && field->offset == static_cast<int32_t>(entry.offset))
            continue;
        if (!wrong.empty())
            wrong += ", ";
        // Reports the offset the runtime expects, not the one found. With two bad fields the text
        // has the form "System.Exception.message at byte N, System.Delegate.target at byte M".
        wrong += std::string(klass->namespaceName) + "." + klass->name + "." + entry.fieldName + " at byte " +
                 std::to_string(entry.offset);
    }
    return wrong;
}

// Adapter with the untyped result that BlobReader's factory hook takes. Init installs it once the
// string class is initialised, and ReleaseStartup withdraws it before the classes go.
void* NewBlobString(const char* utf8, uint32_t length)
{
    return String::NewLen(utf8, length);
}

void LogStartFailure(const std::string& reason)
{
    const std::string message = "The script runtime cannot start: " + reason;
    SK_LOG_ERROR(message.c_str());
}

// Clears the table, loads the core library and looks every class up, in the table's order.
// Returns the names of the missing classes the runtime needs ("" when none is missing).
std::string LookUpDefaults()
{
    // Emptied first so that no class pointer of an earlier run remains if the core library fails
    // to load.
    qorv_defaults = QorvDefaults();
    const QorvAssembly* corlib = Assembly::Load(kCoreLibraryName);
    // The caller treats any non-empty result as a failure and appends it to its message, so the
    // library's own name can stand in for a list of classes. All slots are null in this case.
    if (corlib == nullptr)
        return std::string("the core library \"") + kCoreLibraryName + "\"";
    const QorvImage* image = Assembly::GetImage(corlib);
    qorv_defaults.corlib = image;
    std::string missing;
    for (const DefaultEntry& entry : kDefaultEntries)
    {
        QorvClass* klass = Class::FromName(image, entry.namespaceName, entry.name);
        // Stored even when null. The loop also goes on after a missing required class, so that one
        // failed start names all of them: without Void and Exception the result is "System.Void,
        // System.Exception".
        qorv_defaults.*entry.slot = klass;
        if (klass == nullptr && entry.required)
        {
            if (!missing.empty())
                missing += ", ";
            missing += std::string(entry.namespaceName) + "." + entry.name;
        }
    }
    return missing;
}

// Common end of a failed Init and of Shutdown. Init can fail before the collector, the threads,
// the strings or the domain have been set up, so the calls made here must accept that their
// counterpart never ran. A step added to Init that needs undoing belongs here or, if it comes
// after the last check, may go in Shutdown.
void ReleaseStartup(RuntimeState& state)
{
    // Objects of this run that the collector keeps (reachable from stale stack words, queued for
    // their finaliser, or unreachable in a block it has not swept) outlive the class records
    // released below.
    gc::GarbageCollector::ForgetTypedObjectClasses();
    Runtime::ReleaseClassInitRecords();
    WaitHandle::Release();
    Reflection::Cleanup();
    Thread::Uninit();
    BlobReader::SetStringFactory(nullptr);
    String::CleanupEmptyString();
    Domain::Release();
    Image::ReleaseResources();
    // No slot may keep pointing at a class of this run once its records are released.
    qorv_defaults = QorvDefaults();
    MetadataCache::Shutdown();
    if (state.localeCreated)
    {
        os::Locale::Uninitialize();
        state.localeCreated = false;
    }
}

} // namespace

// Returns true only when every step is done. A null domain name counts as an empty one. The order
// matters: metadata comes before the class look-up, the look-up before the field check, and both
// before anything that uses a core class.
bool Runtime::Init(const char* domainName)
{
    RuntimeState& state = State();
    // This refusal leaves the running runtime untouched: it does not count as a start and must not
    // go through ReleaseStartup, which would tear down the run in progress.
    if (state.ready)
    {
        SK_LOG_ERROR("The script runtime is already running; a second start is refused.");
        return false;
    }
    state.shuttingDown = false;
    ++state.starts;
    os::Locale::Initialize();
    state.localeCreated = true;
    os::Thread::GetCurrentThread();

    // Runs before the registration check, so tables registered by one of these callbacks still
    // count.
    utils::CallbackList::ExecuteRuntimeInitializeCallbacks();
    if (!MetadataCache::IsRegistered())
    {
        LogStartFailure("the converted code registered no code and metadata registration tables");
        ReleaseStartup(state);
        return false;
    }
    // Resolved once and kept, so the failure message names the folder that was really tried.
    const std::string dataDir = GetDataDir();
    if (!MetadataCache::Initialize(dataDir))
    {
        LogStartFailure("the metadata file '" +
                        utils::PathUtils::Combine(dataDir, "Metadata/global-metadata.dat") +
                        "' could not be loaded");
        ReleaseStartup(state);
        return false;
    }

    // Begun only after the metadata has loaded, so missing tables or a missing file end the start
    // before there is a collector.
    gc::GarbageCollector::Initialize();
    Thread::Init();

    const std::string missing = LookUpDefaults();
    if (!missing.empty())
    {
        LogStartFailure("the metadata lacks core classes the runtime needs: " + missing);
        ReleaseStartup(state);
        return false;
    }
    // Needs the slots filled by LookUpDefaults. A mismatch ends the start, because the runtime's
    // views would otherwise read and write the wrong bytes of managed objects.
    const std::string wrongFields = CheckCoreFields();
    if (!wrongFields.empty())
    {
        LogStartFailure("the core library does not declare the fields the runtime uses: " + wrongFields);
        ReleaseStartup(state);
        return false;
    }
    Class::Init(qorv_defaults.stringClass);
    // Made before anything else can ask for an empty string.
    String::InitializeEmptyString(qorv_defaults.stringClass);
    // Installed only now, since making a string needs the initialised string class.
    BlobReader::SetStringFactory(&NewBlobString);
    state.friendlyName = FriendlyNameOf(domainName != nullptr ? domainName : "");
    Reflection::Initialize();
    // The root domain must exist before the next lines attach this thread to it and make its
    // context.
    QorvDomain* domain = Domain::CreateRoot(state.friendlyName.c_str());
    Thread::Attach(domain);
    gc::GarbageCollector::InitializeFinalizer(&Thread::AttachFinalizerThread, &Thread::DetachFinalizerThread);
    Domain::ContextSet(Domain::ContextInit(domain));
    MetadataCache::InitializeGCSafe();
    ThreadPool::Initialize();
    // Set after the last step that builds the runtime, so code called during the start that asks
    // IsReady gets false.
    state.ready = true;
    os::Environment::SetEnvironmentVariable("CIL_REFLECTION_SERIALIZER", "yes");
    os::Environment::SetEnvironmentVariable("CIL_XMLSERIALIZER_THS", "no");
    return true;
}

// Takes the run down roughly in reverse: first whatever can still run script code, then the
// finalisers, then handles, and the class records last, because the earlier steps still need them.
// It may also be called when no start succeeded; the finalisers are then skipped.
void Runtime::Shutdown()
{
    RuntimeState& state = State();
    // Set before anything is stopped, so code running during the steps below can already see it
    // through IsShuttingDown.
    state.shuttingDown = true;
    ThreadPool::Shutdown();
    Thread::ShutdownAll();
    // A step of its own, so that the records outlast Thread::ShutdownAll.
    ThreadPool::ReleaseWorkerRecords();
    // Every finaliser of the run runs now, on objects still reachable too: a later run never
    // runs them (their classes go with this run), and what they own would otherwise leak.
    if (state.ready)
        gc::GarbageCollector::RunAllFinalizers();
    gc::GarbageCollector::UninitializeFinalizer();
    // ReleaseStartup calls this again further down, so it must tolerate two calls in one shutdown.
    Thread::Uninit();
    ComInterop::Cleanup();
    gc::GCHandle::ReleaseTables();
    ReleaseStartup(state);
    // Cleared last: until then Init refuses a new start. During shutdown IsReady and
    // IsShuttingDown are both true, so code that needs a usable runtime should ask both.
    state.ready = false;
}

bool Runtime::IsReady()
{
    return State().ready;
}

bool Runtime::IsShuttingDown()
{
    return State().shuttingDown;
}

// Counts accepted attempts, failed ones included: a failed start followed by a good one gives 2.
// The number never goes down, so a value kept from an earlier run shows that it is stale.
uint64_t Runtime::GetStartCount()
{
    return State().starts;
}

// Keeps its own copy of the text. Null or an empty string goes back to the derived folder.
void Runtime::SetDataDir(const char* folder)
{
    State().dataDir = folder != nullptr ? folder : "";
}

void Runtime::SetConfigDir(const char* folder)
{
    State().configDir = folder != nullptr ? folder : "";
}

// Puts "Data" beside the executable: for "/opt/game/run" the directory is "/opt/game" and the
// result "/opt/game/Data".
std::string Runtime::DataDirForExecutable(std::string_view executablePath)
{
    return utils::PathUtils::Combine(utils::PathUtils::DirectoryName(executablePath), "Data");
}

// Tries the folder that was set, then "Data" beside the executable, then the directory of the
// first command-line argument. The last case returns that directory itself, without "Data"
// appended, and the result is empty when there are no arguments either.
std::string Runtime::GetDataDir()
{
    RuntimeState& state = State();
    if (!state.dataDir.empty())
        return state.dataDir;
    const std::string executable = os::Path::GetExecutablePath();
    if (!executable.empty())
        return DataDirForExecutable(executable);
    if (state.executableDirCache.empty() && !state.arguments.empty())
        state.executableDirCache =
            utils::PathUtils::DirectoryName(utils::StringUtils::Utf16ToUtf8(state.arguments[0]));
    return state.executableDirCache;
}

// Without a folder of its own it follows the data folder, including later SetDataDir calls:
// "/opt/game/Data" gives "/opt/game/Data/etc".
std::string Runtime::GetConfigDir()
{
    const RuntimeState& state = State();
    if (!state.configDir.empty())
        return state.configDir;
    return utils::PathUtils::Combine(GetDataDir(), "etc");
}

const char* Runtime::GetFrameworkVersion()
{
    return kFrameworkVersion;
}

// Replaces the whole list. A count of zero or less empties it, and the array is then not read, so
// it may be null. A null entry becomes an empty string, which keeps the positions of the others.
void Runtime::SetCommandLineArguments(int32_t count, const char* const* arguments)
{
    RuntimeState& state = State();
    state.arguments.resize(count > 0 ? static_cast<size_t>(count) : 0);
    for (int32_t i = 0; i < count; ++i)
        state.arguments[i] = utils::StringUtils::Utf8ToUtf16(arguments[i] != nullptr ? arguments[i] : "");
}

int32_t Runtime::GetCommandLineArgumentCount()
{
    return static_cast<int32_t>(State().arguments.size());
}

// Points into the stored list, so it holds only until the next SetCommandLineArguments. With no
// arguments it may be null and must not be read; use it together with GetCommandLineArgumentCount.
const std::u16string* Runtime::GetCommandLineArguments()
{
    return State().arguments.data();
}

void Runtime::SetUnhandledExceptionPolicy(int32_t policy)
{
    State().unhandledExceptionPolicy = policy;
}

int32_t Runtime::GetUnhandledExceptionPolicy()
{
    return State().unhandledExceptionPolicy;
}

// A reference to the stored name: empty before the first start gets that far, kept after Shutdown,
// and overwritten by a later Init.
const std::string& Runtime::GetRootDomainFriendlyName()
{
    return State().friendlyName;
}

// Keeps what follows the last '/': in "a/b/Game.exe" that slash is at 3, so the text from 4 on,
// "Game.exe", is returned. A name without '/' is kept whole, one that ends in '/' gives an empty
// string, and a backslash does not count as a separator.
std::string Runtime::FriendlyNameOf(std::string_view domainName)
{
    const size_t slash = domainName.rfind('/');
    return std::string(slash == std::string_view::npos ? domainName : domainName.substr(slash + 1));
}

} // namespace qorv::vm
