/*
 * Starts and stops the script runtime for the engine and turns assembly, namespace, class and
 * method names into runtime records. Look-ups share one process-wide table of opened images:
 * FindClassOptional splits nested names and asks the table for the outermost class, and the method
 * look-ups resolve their class through it first. Open needs a running runtime, and
 * ShutdownScriptingRuntime empties the table before the runtime goes, because the images belong to
 * it. The required variants differ from the optional ones only by logging a miss; they still
 * return null.
 */
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/Bindings/ApplicationBindings.h"
#include "Runtime/Cil/Bindings/EventBindings.h"
#include "Runtime/Cil/Bindings/GameCenterBindings.h"
#include "Runtime/Cil/Coroutine.h"
#include <cstring>
#include <string_view>
#include "Libraries/libqorv/vm/Assembly.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Runtime/Cil/LazyScriptCache.h"
#include "Runtime/Cil/ManagedExceptionLog.h"
#include "Runtime/Cil/Registration.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogDispatch.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
constexpr const char* kCoreLibrary = "mscorlib.dll";
constexpr const char* kRootDomainName = "QORV Root Domain";

// The image's file name equals the name, or does without its extension.
bool ImageIsAssembly(const QorvImage* image, std::string_view assembly)
{
    // A string_view must not be built from a null pointer, so an image without a name is compared
    // as an empty one.
    const std::string_view fileName(image->name != nullptr ? image->name : "");
    if (fileName == assembly)
        return true;
    // Only the last dot starts the extension: "Game.Core.dll" matches "Game.Core" but not "Game".
    const size_t dot = fileName.rfind('.');
    return dot != std::string_view::npos && fileName.substr(0, dot) == assembly;
}

QorvClass* FindNested(QorvClass* outer, std::string_view name)
{
    // The cursor carries the position from one call to the next and has to start as null.
    void* cursor = nullptr;
    while (QorvClass* nested = qorv::vm::Class::GetNestedTypes(outer, &cursor))
        if (name == qorv::vm::Class::GetName(nested))
            return nested;
    return nullptr;
}

ScriptingMethodHandle FindMethod(const char* assembly, const char* namespaceName, const char* className,
                                 const char* methodName, bool required)
{
    QorvClass* klass = Scripting::FindClassOptional(assembly, namespaceName, className);
    ScriptingMethodHandle handle;
    // The -1 accepts any parameter count, so for an overloaded name the caller does not control
    // which overload comes back.
    if (klass != nullptr)
        handle.method = qorv::vm::Class::GetMethodFromName(klass, methodName, -1);
    // A missing class leaves the method null too, so both cases end in the same message.
    if (handle.method == nullptr && required)
    {
        FormatBuffer text("Unable to find method %s in [%s]%s.%s", methodName, assembly, namespaceName,
                          className);
        LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeError);
    }
    return handle;
}
} // namespace

bool InitializeScriptingRuntime(const char* configFolder, const char* dataFolder, int32_t argumentCount,
                                const char* const* arguments)
{
    // The runtime's start-up option word: the engine starts it with the unhandled-exception policy 0.
    // The program's internal calls are registered before the runtime runs any managed code.
    RegisterAllStrippedInternalCalls();
    qorv::vm::Runtime::SetUnhandledExceptionPolicy(0);
    // Arguments and folders are handed over before Init, so they are in place when it starts the
    // runtime.
    qorv::vm::Runtime::SetCommandLineArguments(argumentCount, arguments);
    qorv::vm::Runtime::SetConfigDir(configFolder);
    qorv::vm::Runtime::SetDataDir(dataFolder);
    return qorv::vm::Runtime::Init(kRootDomainName);
}

void ShutdownScriptingRuntime()
{
    SetScriptStackTraceCallback(nullptr);
    StopScriptLogForwarding();
    StopGameCenterBindings();
    Scripting::ResetStackTraceProjectFolder();
    GetCilAssemblyImages().Clear();
    // The cached methods are records of the runtime that goes now.
    GetLazyScriptCache().Clear();
    qorv::vm::Runtime::Shutdown();
    // These two run after Shutdown, as they deal with what is left once the runtime has stopped.
    Coroutine::ReleaseRecordsOfStoppedRuntime();
    ReleaseEngineEventsAfterRuntimeEnd();
}

void CilAssemblyImages::Open(const dynamic_array<EngineString>& names)
{
    // Names and images stay parallel: index i of one belongs to index i of the other. A second
    // Open replaces the earlier set.
    m_Names = names;
    m_Images.clear();
    m_Images.resize_initialized(names.size(), nullptr);
    for (size_t i = 0; i < names.size(); ++i)
    {
        // An empty name keeps its slot with a null image, so the names "A.dll", "", "B.dll" put
        // B's image at index 2, not 1.
        if (names[i].empty())
            continue;
        const QorvAssembly* assembly = qorv::vm::Assembly::Load(names[i].c_str());
        m_Images[i] = assembly != nullptr ? qorv::vm::Assembly::GetImage(assembly) : nullptr;
    }
}

void CilAssemblyImages::Clear()
{
    m_Names.clear();
    m_Images.clear();
}

QorvClass* CilAssemblyImages::FindClass(const char* assembly, const char* namespaceName,
                                        const char* className) const
{
    // Before Init and after Shutdown the answer is null, without reading the core library's image.
    if (!qorv::vm::Runtime::IsReady())
        return nullptr;
    // The match is exact: "mscorlib" without its extension goes to the loop below and is found
    // only among the opened images.
    if (std::strcmp(assembly, kCoreLibrary) == 0)
        return qorv::vm::Class::FromName(qorv_defaults.corlib, namespaceName, className);
    for (const QorvImage* image : m_Images)
    {
        if (image == nullptr || !ImageIsAssembly(image, assembly))
            continue;
        // A matching image without the class does not end the search. With "Game.dll" and
        // "Game.exe" both open, "Game" tries each in order.
        if (QorvClass* klass = qorv::vm::Class::FromName(image, namespaceName, className))
            return klass;
    }
    return nullptr;
}

CilAssemblyImages& GetCilAssemblyImages()
{
    // Created on first use and never deleted, so it remains usable while static objects are
    // destroyed at exit.
    static CilAssemblyImages* images = new CilAssemblyImages();
    return *images;
}

namespace Scripting
{
QorvClass* FindClassOptional(const char* assembly, const char* namespaceName, const char* className)
{
    const std::string_view name(className);
    const size_t slash = name.find('/');
    if (slash == std::string_view::npos)
        return GetCilAssemblyImages().FindClass(assembly, namespaceName, className);
    // FindClass takes a terminated C string, and a view that ends at the slash has no terminator,
    // hence the copy.
    const std::string outerName(name.substr(0, slash));
    QorvClass* klass = GetCilAssemblyImages().FindClass(assembly, namespaceName, outerName.c_str());
    std::string_view rest = name.substr(slash + 1);
    // For "A/B/C" the outer class is A and the rest "B/C": the first round finds B in A, the
    // second finds C in B and stops, as no slash is left. A part that is not found makes klass
    // null and ends the loop.
    while (klass != nullptr)
    {
        const size_t next = rest.find('/');
        klass = FindNested(klass, rest.substr(0, next));
        if (next == std::string_view::npos)
            break;
        rest = rest.substr(next + 1);
    }
    return klass;
}

QorvClass* FindClassRequired(const char* assembly, const char* namespaceName, const char* className)
{
    QorvClass* klass = FindClassOptional(assembly, namespaceName, className);
    if (klass == nullptr)
    {
        FormatBuffer text("Unable to find type [%s]%s.%s", assembly, namespaceName, className);
        LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeError);
    }
    return klass;
}

ScriptingMethodHandle FindMethodOptional(const char* assembly, const char* namespaceName,
                                         const char* className, const char* methodName)
{
    return FindMethod(assembly, namespaceName, className, methodName, false);
}

ScriptingMethodHandle FindMethodRequired(const char* assembly, const char* namespaceName,
                                         const char* className, const char* methodName)
{
    return FindMethod(assembly, namespaceName, className, methodName, true);
}
} // namespace Scripting
