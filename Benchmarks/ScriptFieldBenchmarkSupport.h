#pragma once
// What the script-field benchmarks share: the script runtime on the benchmarks' program (the
// engine's script API and BenchmarkScripts.dll, Benchmarks/Managed) with both assemblies open, one
// class of the benchmarks' assembly with its script cache, a new object of it held by a strong GC
// handle (the collector does not scan plain statics), and field access by name.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Runtime/Cil/CilScriptCache.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Cil/ScriptingThreads.h"
#include "Runtime/Cil/Serialization/ScriptSerialization.h"

void QorvRegisterProgram();

namespace scriptbenchmark
{
[[noreturn]] inline void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

struct ScriptObject
{
    QorvClass* klass = nullptr;
    CilScriptCache* cache = nullptr;
    int32_t handle = 0;

    QorvObject* Get() const { return Scripting::GetGCHandleTarget(handle); }
};

// Starts the runtime and makes an object of BenchmarkScripts.<className>.
inline ScriptObject Start(const char* programName, const char* className)
{
    // The metadata lies at "<generated folder>/Metadata/global-metadata.dat".
    const std::string data =
        std::filesystem::path(BENCHMARK_SCRIPTS_METADATA).parent_path().parent_path().string();
    const char* const arguments[] = {programName};
    QorvRegisterProgram();
    if (!InitializeScriptingRuntime(data.c_str(), data.c_str(), 1, arguments))
        Fail("The script runtime failed to start.");
    dynamic_array<EngineString> names(kMemString);
    names.push_back(EngineString("VexelEngine.dll"));
    names.push_back(EngineString("BenchmarkScripts.dll"));
    GetCilAssemblyImages().Open(names);
    GetScriptingClassMaps().Build();
    GetCoreScriptingClasses();
    ScriptObject object;
    object.klass = GetCilAssemblyImages().FindClass("BenchmarkScripts.dll", "BenchmarkScripts", className);
    if (object.klass == nullptr)
        Fail("A class of the benchmarks' script assembly is missing.");
    object.cache = BuildScriptCache(object.klass, nullptr, 0);
    object.handle = Scripting::NewGCHandle(qorv_object_new(object.klass));
    return object;
}

template <class T> T& FieldOf(QorvObject* object, const std::string& name)
{
    const QorvField* field = qorv::vm::Class::GetFieldFromName(object->klass, name.c_str());
    if (field == nullptr)
        Fail("A field of the benchmark's script class is missing.");
    return *reinterpret_cast<T*>(reinterpret_cast<char*>(object) + field->offset);
}

// A new array of the field's element class, stored into the field.
inline QorvArray* NewArrayIn(QorvObject* object, const char* name, int32_t length)
{
    QorvArray* array = Scripting::NewArray(
        ScriptArrayFieldAccessor::GetElementClass(qorv::vm::Class::GetFieldFromName(object->klass, name)),
        length);
    FieldOf<QorvArray*>(object, name) = array;
    return array;
}
} // namespace scriptbenchmark
