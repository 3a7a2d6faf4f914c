#pragma once
// What the fuzz targets of script fields share: the engine's object model, the script runtime on
// the fuzz program (the engine's script API and FuzzScripts.dll, Fuzz/Managed), a scripting manager
// that opened both assemblies, and the fixed class FuzzScripts.Target with its script cache; a new
// target object, one filled with a value in many of its fields (the seeds), and the clean-up at
// exit.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CilScriptCache.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/Serialization/ScriptSerialization.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/Objects/ManagerContext.h"

void QorvRegisterProgram();

namespace scriptfuzzing
{
inline void Check(bool condition)
{
    if (!condition)
        std::abort();
}

struct State
{
    QorvClass* target = nullptr;
    CilScriptCache* cache = nullptr;
    CilManager* manager = nullptr;
};

inline State& GetState()
{
    static State state;
    return state;
}

inline QorvObject* NewTarget()
{
    QorvObject* object = qorv_object_new(GetState().target);
    Scripting::RunParameterlessConstructor(object);
    return object;
}

// The runtime's own records are released before the leak check at exit.
inline void Shutdown()
{
    State& state = GetState();
    state.cache->Release();
    SetManagerPtrInContext(ManagerContext::kCilManager, nullptr);
    Object::DeleteObjectInternal(state.manager);
    ShutdownScriptingRuntime();
}

// Starts everything; `programName` is the process's first argument for the runtime.
inline void Start(const char* programName)
{
    EngineStartOptions options;
    options.level = kEngineLevelObjectModel;
    Check(StartEngine(options));
    // The metadata lies at "<generated folder>/Metadata/global-metadata.dat".
    const std::string data =
        std::filesystem::path(FUZZ_SCRIPTS_METADATA).parent_path().parent_path().string();
    const char* const arguments[] = {programName};
    QorvRegisterProgram();
    Check(InitializeScriptingRuntime(data.c_str(), data.c_str(), 1, arguments));
    // The scripting manager opens the assemblies whose classes are serialized as nested values.
    State& state = GetState();
    state.manager = static_cast<CilManager*>(
        Object::Produce(CilManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    Check(state.manager != nullptr);
    dynamic_array<EngineString> names(kMemString);
    names.push_back(EngineString("VexelEngine.dll"));
    names.push_back(EngineString("FuzzScripts.dll"));
    state.manager->SetAssemblyNames(names);
    SetManagerPtrInContext(ManagerContext::kCilManager, state.manager);
    state.manager->AwakeFromLoad(0);
    GetCoreScriptingClasses();
    state.target = Scripting::FindClassOptional("FuzzScripts.dll", "FuzzScripts", "Target");
    Check(state.target != nullptr);
    state.cache = BuildScriptCache(state.target, nullptr, 0);
    std::atexit(&Shutdown);
}

template <class T> T& FieldOf(QorvObject* object, const char* name)
{
    const QorvField* field = qorv::vm::Class::GetFieldFromName(object->klass, name);
    Check(field != nullptr);
    return *reinterpret_cast<T*>(reinterpret_cast<char*>(object) + field->offset);
}

inline QorvArray* NewArrayIn(QorvObject* object, const char* name, int32_t length)
{
    const QorvField* field = qorv::vm::Class::GetFieldFromName(object->klass, name);
    QorvArray* array = Scripting::NewArray(ScriptArrayFieldAccessor::GetElementClass(field), length);
    FieldOf<QorvArray*>(object, name) = array;
    return array;
}

// A target with values in its primitives, a string and several arrays (null elements of class
// arrays are made while the array is written).
inline QorvObject* NewFilledTarget()
{
    QorvObject* object = NewTarget();
    FieldOf<uint8_t>(object, "flag") = 1;
    FieldOf<uint16_t>(object, "letter") = 'Q';
    FieldOf<int32_t>(object, "i32") = -123456;
    FieldOf<int64_t>(object, "i64") = 0x0102030405060708;
    FieldOf<double>(object, "f64") = 2.5;
    FieldOf<QorvString*>(object, "text") = Scripting::NewStringFromUTF8("seed text");
    NewArrayIn(object, "bytes", 5);
    NewArrayIn(object, "shorts", 3);
    int32_t* ints =
        static_cast<int32_t*>(Scripting::GetArrayElementAddress(NewArrayIn(object, "ints", 2), 0, 4));
    ints[0] = 7, ints[1] = -7;
    QorvArray* texts = NewArrayIn(object, "texts", 2);
    Scripting::SetArrayElement(texts, 0, reinterpret_cast<QorvObject*>(Scripting::NewStringFromUTF8("one")));
    NewArrayIn(object, "positions", 2);
    NewArrayIn(object, "tints", 1);
    NewArrayIn(object, "pairs", 2);
    NewArrayIn(object, "nesteds", 2);
    return object;
}
} // namespace scriptfuzzing
