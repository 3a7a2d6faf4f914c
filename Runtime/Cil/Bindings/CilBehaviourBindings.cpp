/*
 * Forwards script calls on a behaviour to the delayed-invoke and coroutine functions, after
 * turning the managed receiver into a native CilBehaviour. Two resolvers do this and differ in how
 * they answer an object of another kind: coroutine starts and single stops raise an
 * ArgumentException with a fitting message, while the other calls, stopping all coroutines among
 * them, raise a null-reference exception. No state is kept here between calls.
 */
#include "Runtime/Cil/Bindings/CilBehaviourBindings.h"
#include <cstdlib>
#include <cstring>
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/Coroutine.h"
#include "Runtime/Cil/DelayedInvokes.h"
#include "Runtime/Cil/ScriptingBindings.h"

namespace
{
constexpr const char* kStartRefused = "Coroutines can only be started from a CilBehaviour";
constexpr const char* kStopRefused = "Coroutines can only be stopped on a CilBehaviour";

// The receiver's behaviour; `refusal` is the ArgumentException's message when the engine object is
// of another kind.
CilBehaviour& BehaviourOf(QorvObject* self, const char* refusal)
{
    Object* object = ScriptingWrapperToNativeObject(self);
    // An instance id of 0 is refused like an object of the wrong kind. The static cast below
    // relies on this test having passed.
    if (object->GetInstanceID() == 0 || !object->Is<CilBehaviour>())
        Scripting::RaiseArgumentException("%s", refusal);
    return static_cast<CilBehaviour&>(*object);
}

// The resolver for calls that have no message of their own. Unlike BehaviourOf it tests only the
// kind of the object, not its instance id.
CilBehaviour& InvokingBehaviour(QorvObject* self)
{
    Object* object = ScriptingWrapperToNativeObject(self);
    if (!object->Is<CilBehaviour>())
        RaiseNullReferenceException();
    return static_cast<CilBehaviour&>(*object);
}
} // namespace

extern "C" {
void VexelEngine_CilBehaviour_Internal_CancelInvokeAll(QorvObject* self)
{
    Scripting::CancelInvokeAll(InvokingBehaviour(self));
}

bool VexelEngine_CilBehaviour_Internal_IsInvokingAll(QorvObject* self)
{
    return Scripting::IsInvokingAll(InvokingBehaviour(self));
}

void VexelEngine_CilBehaviour_Invoke(QorvObject* self, QorvString* methodName, float time)
{
    // A repeat rate of 0 is the only difference from InvokeRepeating; both share one scheduling
    // function.
    Scripting::InvokeDelayed(InvokingBehaviour(self), methodName, time, 0.0f);
}

void VexelEngine_CilBehaviour_InvokeRepeating(QorvObject* self, QorvString* methodName, float time,
                                              float repeatRate)
{
    Scripting::InvokeDelayed(InvokingBehaviour(self), methodName, time, repeatRate);
}

void VexelEngine_CilBehaviour_CancelInvoke(QorvObject* self, QorvString* methodName)
{
    Scripting::CancelInvoke(InvokingBehaviour(self), methodName);
}

bool VexelEngine_CilBehaviour_IsInvoking(QorvObject* self, QorvString* methodName)
{
    return Scripting::IsInvoking(InvokingBehaviour(self), methodName);
}

QorvObject* VexelEngine_CilBehaviour_StartCoroutine_Auto_Internal(QorvObject* self, QorvObject* routine)
{
    // Checked before the receiver is resolved, so when both are bad the null routine is the one
    // reported.
    Scripting::RaiseIfNull(routine);
    return StartCoroutineFromEnumerator(BehaviourOf(self, kStartRefused), routine);
}

QorvObject* VexelEngine_CilBehaviour_StartCoroutine(QorvObject* self, QorvString* methodName,
                                                    QorvObject* value)
{
    Scripting::RaiseIfNull(methodName);
    CilBehaviour& behaviour = BehaviourOf(self, kStartRefused);
    const EngineString text = Scripting::StringToNative(methodName);
    // A heap copy made with strdup, which this function owns and must release with free on each
    // way out.
    char* name = strdup(text.c_str());
    QorvObject* coroutine = nullptr;
    try
    {
        coroutine = StartCoroutineManaged(behaviour, name, value);
    }
    catch (...)
    {
        // An exception from the start would otherwise leak the copy. The bare throw passes the
        // same exception on to the caller.
        std::free(name);
        throw;
    }
    std::free(name);
    return coroutine;
}

void VexelEngine_CilBehaviour_StopCoroutine(QorvObject* self, QorvString* methodName)
{
    CilBehaviour& behaviour = BehaviourOf(self, kStopRefused);
    const EngineString name = Scripting::StringToNative(methodName);
    StopCoroutineByName(behaviour, name.c_str());
}

void VexelEngine_CilBehaviour_StopCoroutineViaEnumerator_Auto(QorvObject* self, QorvObject* routine)
{
    Scripting::RaiseIfNull(routine);
    StopCoroutineByEnumerator(BehaviourOf(self, kStopRefused), routine);
}

void VexelEngine_CilBehaviour_StopCoroutine_Auto(QorvObject* self, QorvObject* routine)
{
    // Two null checks in one: the inner one covers the routine wrapper, the outer one a wrapper
    // that yields no coroutine record. Both come before the receiver's check.
    Coroutine* record = Scripting::RaiseIfNull(GetCoroutineOfWrapper(Scripting::RaiseIfNull(routine)));
    StopCoroutine(BehaviourOf(self, kStopRefused), record);
}

void VexelEngine_CilBehaviour_StopAllCoroutines(QorvObject* self)
{
    StopAllCoroutinesOfBehaviour(InvokingBehaviour(self));
}

bool VexelEngine_CilBehaviour_get_useGUILayout(QorvObject* self)
{
    return InvokingBehaviour(self).GetUseGUILayout();
}

void VexelEngine_CilBehaviour_set_useGUILayout(QorvObject* self, bool value)
{
    InvokingBehaviour(self).SetUseGUILayout(value);
}
} // extern "C"
