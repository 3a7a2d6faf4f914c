// The internal calls of VexelEngine.ScriptableObject and VexelEngine.UnhandledExceptionHandler.
//
// A scriptable object's native object is a CilBehaviour without a game object: given an instance
// id, bound to its class (and to a managed instance, new or given), reset, and woken.
#include <cstdlib>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Runtime/Cil/Bindings/EngineObjectBindings.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/CreatedObjects.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Threads/CurrentThread.h"

namespace
{
// The new behaviour is not bound to a class yet, so each caller must bind it with
// SetClassAndInstance or SetScript before it goes to FinishScriptableObject. Null means that
// nothing was produced, and the callers then stop without a message.
CilBehaviour* ProduceScriptableObject()
{
    Object* object = Object::Produce(CilBehaviour::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    return static_cast<CilBehaviour*>(object);
}

// The bound instance after the reset and wake-up; without one the native object is deleted again.
QorvObject* FinishScriptableObject(CilBehaviour& behaviour)
{
    // The binding calls report no result here, so a missing managed instance is the sign that
    // binding failed. It is tested before the reset and wake-up, which therefore run on bound
    // objects only.
    if (behaviour.GetCachedScriptingObject() == nullptr)
    {
        Object::DeleteObjectInternal(&behaviour);
        return nullptr;
    }
    // The id is taken while the object surely exists. The object may be destroyed during its own
    // wake-up, and the reference must not be used after that.
    const int32_t instanceID = behaviour.GetInstanceID();
    ResetAndAwakeCreatedObject(behaviour, 1);
    // Looking the id up again tells a living object from a destroyed one; the script then gets
    // null, not the instance of a dead object.
    Object* alive = Object::IDToPointer(instanceID);
    return alive != nullptr ? alive->GetCachedScriptingObject() : nullptr;
}
} // namespace

using namespace EngineBindings;

extern "C" {
void VexelEngine_ScriptableObject_Internal_CreateScriptableObject(QorvObject* self)
{
    // An instance that already has a native object keeps it, so a repeated call cannot attach a
    // second one.
    if (self == nullptr || ScriptingWrapper::GetCachedPointer(self) != nullptr)
        return;
    QorvClass* klass = self->klass;
    const char* space = qorv::vm::Class::GetNamespace(klass);
    const char* name = qorv::vm::Class::GetName(klass);
    // A class outside a namespace may give null or an empty text; the dot is then left out too.
    // Class Foo in Game gives "Game", "." and "Foo", without a namespace just "Foo".
    const bool hasSpace = space != nullptr && space[0] != '\0';
    const FormatBuffer warning(kScriptableObjectNewWarning, hasSpace ? space : "", hasSpace ? "." : "", name,
                               name);
    LogMessage(warning.Text(), 0, __FILE__, __LINE__, kLogModeWarning);
    CilBehaviour* behaviour = ProduceScriptableObject();
    if (behaviour == nullptr)
        return;
    // The script has already constructed self, so that instance is bound and no new one is made.
    // For the same reason the result of FinishScriptableObject is not needed.
    behaviour->SetClassAndInstance(klass, self);
    FinishScriptableObject(*behaviour);
}

QorvObject* VexelEngine_ScriptableObject_CreateInstance(QorvString* className)
{
    const EngineString name = Scripting::StringToNative(className);
    CilManager* manager = GetCilManagerPtr();
    CilScript* script =
        manager != nullptr ? FindScriptByClassName(manager->GetScripts(), name.c_str()) : nullptr;
    // A missing manager counts as a script not found. This test comes first because the kind and
    // class checks below read the script.
    if (script == nullptr)
    {
        const FormatBuffer error(kNoScriptError, name.c_str());
        LogMessage(error.Text(), 0, __FILE__, __LINE__, kLogModeErrorAndScript);
        return nullptr;
    }
    if (script->GetScriptKind() != kCilScriptTypeScriptableObject)
    {
        const FormatBuffer error(kNotScriptableObjectError, name.c_str());
        LogMessage(error.Text(), 0, __FILE__, __LINE__, kLogModeErrorAndScript);
        return nullptr;
    }
    if (script->GetClass() == nullptr)
    {
        const FormatBuffer error(kScriptNotCompiledError, name.c_str());
        LogMessage(error.Text(), 0, __FILE__, __LINE__, kLogModeErrorAndScript);
        return nullptr;
    }
    CilBehaviour* behaviour = ProduceScriptableObject();
    if (behaviour == nullptr)
        return nullptr;
    behaviour->SetScript(script);
    return FinishScriptableObject(*behaviour);
}

QorvObject* VexelEngine_ScriptableObject_CreateInstanceFromType(QorvObject* type)
{
    QorvClass* klass =
        type != nullptr ? qorv_class_from_system_type(reinterpret_cast<QorvReflectionType*>(type)) : nullptr;
    if (klass == nullptr)
        return nullptr;
    CilBehaviour* behaviour = ProduceScriptableObject();
    if (behaviour == nullptr)
        return nullptr;
    behaviour->SetClassAndInstance(klass);
    return FinishScriptableObject(*behaviour);
}

void VexelEngine_UnhandledExceptionHandler_NativeUnhandledExceptionHandler()
{
    // On the main thread the process ends here; on another thread the call simply returns.
    if (CurrentThread::IsMainThread())
        std::abort();
}
} // extern "C"
