#include "Runtime/Cil/RequiredComponents.h"
#include "Libraries/libqorv/vm/Assembly.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Runtime/Cil/ManagedExceptionLog.h"
#include "Runtime/Cil/ScriptingInvocation.h"

namespace
{
constexpr const char* kEngineAssembly = "VexelEngine";
constexpr const char* kAttributeHelperNamespace = "VexelEngine";
constexpr const char* kAttributeHelperClass = "AttributeHelperEngine";
constexpr const char* kGetRequiredComponents = "GetRequiredComponents";

const QorvMethod* FindGetRequiredComponents()
{
    const QorvAssembly* assembly = qorv::vm::Assembly::Load(kEngineAssembly);
    if (assembly == nullptr)
        return nullptr;
    QorvClass* helper = qorv::vm::Class::FromName(qorv::vm::Assembly::GetImage(assembly),
                                                  kAttributeHelperNamespace, kAttributeHelperClass);
    if (helper == nullptr)
        return nullptr;
    return qorv::vm::Class::GetMethodFromName(helper, kGetRequiredComponents, 1);
}
} // namespace

QorvArray* GetRequiredComponentTypes(QorvClass* klass)
{
    if (!qorv::vm::Runtime::IsReady())
        return nullptr;
    const QorvMethod* method = FindGetRequiredComponents();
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
    return reinterpret_cast<QorvArray*>(result);
}
