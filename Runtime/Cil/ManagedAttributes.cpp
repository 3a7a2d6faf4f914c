#include "Runtime/Cil/ManagedAttributes.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ManagedExceptionLog.h"
#include "Runtime/Cil/ScriptingInvocation.h"

namespace
{
// The method's result for the class's type object; null when the method is missing or raised.
QorvObject* Ask(ScriptingMethodHandle CoreScriptingClasses::*entry, QorvClass* klass, bool& answered)
{
    answered = false;
    if (!qorv::vm::Runtime::IsReady())
        return nullptr;
    const QorvMethod* method = (GetCoreScriptingClasses()->*entry).method;
    if (method == nullptr)
        return nullptr;
    void* typeObject =
        klass != nullptr ? qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)) : nullptr;
    void* arguments[] = {typeObject};
    QorvException* exception = nullptr;
    QorvObject* result = qorv::vm::Runtime::Invoke(method, nullptr, arguments, &exception);
    if (exception != nullptr)
    {
        // Reported without managed code: the query may run before the engine assembly's tables.
        LogManagedException(exception);
        Scripting::AbortIfAbortOnScriptException(exception);
        return nullptr;
    }
    answered = true;
    return result;
}
} // namespace

namespace ManagedAttributeManager
{
QorvClass* GetParentTypeDisallowingMultipleInclusion(QorvClass* klass)
{
    bool answered = false;
    QorvObject* type =
        Ask(&CoreScriptingClasses::attributeHelperEngineGetParentTypeDisallowingMultipleInclusion, klass,
            answered);
    return type != nullptr ? qorv_class_from_system_type(reinterpret_cast<QorvReflectionType*>(type))
                           : nullptr;
}

QorvArray* GetRequiredComponents(QorvClass* klass)
{
    bool answered = false;
    return reinterpret_cast<QorvArray*>(
        Ask(&CoreScriptingClasses::attributeHelperEngineGetRequiredComponents, klass, answered));
}

int32_t GetDefaultExecutionOrderFor(QorvClass* klass)
{
    bool answered = false;
    QorvObject* boxed =
        Ask(&CoreScriptingClasses::attributeHelperEngineGetDefaultExecutionOrderFor, klass, answered);
    if (!answered || boxed == nullptr)
        return 0;
    return *static_cast<int32_t*>(qorv::vm::Object::Unbox(boxed));
}
} // namespace ManagedAttributeManager
