#include "Runtime/Cil/DelayedInvokes.h"
#include <cstdlib>
#include <cstring>
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingInvocation.h"
#include "Runtime/Objects/DelayedCallManager.h"

namespace
{
void FreeName(void* name)
{
    std::free(name);
}

bool MatchName(void* userData, void* name)
{
    return std::strcmp(static_cast<const char*>(userData), static_cast<const char*>(name)) == 0;
}
} // namespace

namespace Scripting
{
void InvokeDelayed(CilBehaviour& behaviour, QorvString* name, float time, float repeatRate)
{
    if (!(repeatRate > 0.00001f || repeatRate == 0.0f))
        RaiseVexelException("%s", kInvokeRepeatRateMessage);
    DelayedCallManager* manager = GetDelayedCallManagerPtr();
    if (manager == nullptr)
        return;
    const EngineString text = StringToNative(name);
    char* copy = strdup(text.c_str());
    manager->CallDelayed(&InvokeDelayedCallback, behaviour.GetInstanceID(), time, copy, repeatRate, &FreeName,
                         kDelayedInvokeMask);
}

void CancelInvoke(CilBehaviour& behaviour, QorvString* name)
{
    DelayedCallManager* manager = GetDelayedCallManagerPtr();
    if (manager == nullptr)
        return;
    const EngineString text = StringToNative(name);
    manager->CancelCallDelayed(behaviour.GetInstanceID(), &InvokeDelayedCallback, &MatchName,
                               const_cast<char*>(text.c_str()));
}

void CancelInvokeAll(CilBehaviour& behaviour)
{
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->CancelCallDelayed(behaviour.GetInstanceID(), &InvokeDelayedCallback, nullptr, nullptr);
}

bool IsInvoking(CilBehaviour& behaviour, QorvString* name)
{
    const DelayedCallManager* manager = GetDelayedCallManagerPtr();
    if (manager == nullptr)
        return false;
    const EngineString text = StringToNative(name);
    return manager->HasPendingCall(behaviour.GetInstanceID(), &InvokeDelayedCallback, &MatchName,
                                   const_cast<char*>(text.c_str()));
}

bool IsInvokingAll(CilBehaviour& behaviour)
{
    const DelayedCallManager* manager = GetDelayedCallManagerPtr();
    return manager != nullptr &&
           manager->HasPendingCall(behaviour.GetInstanceID(), &InvokeDelayedCallback, nullptr, nullptr);
}

bool InvokeDelayedCallback(Object* object, void* name)
{
    QorvObject* instance = object != nullptr ? object->GetCachedScriptingObject() : nullptr;
    if (instance == nullptr)
        return true;
    const ScriptingMethodHandle method =
        FindMethod(instance->klass, static_cast<const char*>(name), 0, kSearchInstanceOnly);
    if (method.method == nullptr)
        return true;
    ScriptingInvocation invocation(instance, method);
    invocation.objectInstanceIDContextForException = object->GetInstanceID();
    QorvException* exception = nullptr;
    invocation.Invoke(&exception);
    return true;
}
} // namespace Scripting
