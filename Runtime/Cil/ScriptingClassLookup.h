#pragma once
// The script runtime's start-up and shutdown for the engine, the managed assemblies the engine
// opened, and the look-ups of classes and methods by assembly, namespace and name.
//
// Assembly names are file names ("VexelEngine.dll"); "mscorlib.dll" always means the core
// library. A bare name ("VexelEngine") opens "VexelEngine.dll" (then ".exe"), as the runtime's
// assembly look-up does.
//
// Thread rules: main thread. The open assemblies change only when the scripting manager wakes;
// look-ups read them without a lock.
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"

struct QorvClass;
struct QorvImage;
struct QorvMethod;

// Starts the script runtime under the root domain "QORV Root Domain" with the process's arguments,
// its "global-metadata.dat" read from the "Metadata" folder of `dataFolder`, after setting the
// runtime's unhandled-exception policy (its start-up option word) to 0. Answers whether the runtime
// runs.
bool InitializeScriptingRuntime(const char* configFolder, const char* dataFolder, int32_t argumentCount,
                                const char* const* arguments);
void ShutdownScriptingRuntime();

// A method as the look-ups answer it: the method, or null, and its flag byte (0 for a method found
// by name).
struct ScriptingMethodHandle
{
    const QorvMethod* method = nullptr;
    uint8_t flags = 0;
};

// A parameterless instance method without a result, called straight through its code with the
// receiver and the method (what the runtime's invoker of that shape does). Empty (null code) for a
// method that cannot be called so; Scripting::GetDirectCall answers it.
struct ScriptingDirectCall
{
    void (*code)(void* self, const QorvMethod* method) = nullptr;
    const QorvMethod* method = nullptr;
};

// The managed assemblies of the scripting manager, in order, with the image each opened (null
// when the runtime has no assembly of that name).
class CilAssemblyImages
{
public:
    // Opens the names in order; an empty name opens nothing.
    void Open(const dynamic_array<EngineString>& names);
    void Clear();

    size_t GetCount() const { return m_Images.size(); }
    const QorvImage* GetImage(size_t index) const { return m_Images[index]; }
    const EngineString& GetName(size_t index) const { return m_Names[index]; }

    // The class in the first opened image that is the named assembly: its file name equals the
    // name, or its file name without extension does. Null when none has it; nothing is logged.
    QorvClass* FindClass(const char* assembly, const char* namespaceName, const char* className) const;

private:
    dynamic_array<EngineString> m_Names{kMemString};
    dynamic_array<const QorvImage*> m_Images{kMemString};
};

// The assemblies the scripting manager opened.
CilAssemblyImages& GetCilAssemblyImages();

namespace Scripting
{
// Like CilAssemblyImages::FindClass; a class name "Outer/Inner" names a nested class, each part
// after the first found among the nested classes of the one before.
QorvClass* FindClassOptional(const char* assembly, const char* namespaceName, const char* className);
// The same; a missing class logs "Unable to find type [<assembly>]<namespace>.<class>".
QorvClass* FindClassRequired(const char* assembly, const char* namespaceName, const char* className);
// A method of any parameter count, searched in the class and its bases.
ScriptingMethodHandle FindMethodOptional(const char* assembly, const char* namespaceName,
                                         const char* className, const char* methodName);
// The same; a missing class or method logs "Unable to find method <method> in
// [<assembly>]<namespace>.<class>".
ScriptingMethodHandle FindMethodRequired(const char* assembly, const char* namespaceName,
                                         const char* className, const char* methodName);
} // namespace Scripting
