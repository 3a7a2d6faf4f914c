// VexelEngine.CilBehaviour (CilBehaviour.decl): the managed forms of the delayed-call and coroutine
// members, each handing over to its internal call.
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/CilBehaviour.usages.h"
#include "VexelEngine/Coroutine.h"
#include "VexelEngine/Debug.h"

// The overload without a method name. It goes to an internal call that receives just the
// behaviour, so nothing narrows down which delayed calls are meant.
extern "C" void VexelEngine_CilBehaviour_CancelInvoke_Managed(VexelEngine_CilBehaviour_t* self,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_CilBehaviour_CancelInvoke_Managed);
    VexelEngine_CilBehaviour_Internal_CancelInvokeAll_Wrapper(
        self, QORV_METHOD("VexelEngine.CilBehaviour::Internal_CancelInvokeAll"));
}

// Counterpart of CancelInvoke_Managed: it asks about the behaviour as a whole, not about one named
// method, and returns the engine's answer unchanged.
extern "C" bool VexelEngine_CilBehaviour_IsInvoking_Managed(VexelEngine_CilBehaviour_t* self,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_CilBehaviour_IsInvoking_Managed);
    return VexelEngine_CilBehaviour_Internal_IsInvokingAll_Wrapper(
        self, QORV_METHOD("VexelEngine.CilBehaviour::Internal_IsInvokingAll"));
}

// Starts a coroutine from an enumerator object. The Coroutine returned by the internal call is
// passed straight back, and it is the type that the StopCoroutine overload for coroutines accepts.
extern "C" VexelEngine_Coroutine_t* VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
    VexelEngine_CilBehaviour_t* self, QorvObject* routine, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator);
    return VexelEngine_CilBehaviour_StartCoroutine_Auto_Internal_Wrapper(
        self, routine, QORV_METHOD("VexelEngine.CilBehaviour::StartCoroutine_Auto_Internal"));
}

// Makes the same internal call with the same arguments as the IEnumerator overload above, so the
// two names behave alike. A change to one has to be repeated in the other to keep that so.
extern "C" VexelEngine_Coroutine_t*
VexelEngine_CilBehaviour_StartCoroutine_Auto(VexelEngine_CilBehaviour_t* self, QorvObject* routine,
                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_CilBehaviour_StartCoroutine_Auto);
    return VexelEngine_CilBehaviour_StartCoroutine_Auto_Internal_Wrapper(
        self, routine, QORV_METHOD("VexelEngine.CilBehaviour::StartCoroutine_Auto_Internal"));
}

// No value: a method that takes a parameter is refused by the engine.
extern "C" VexelEngine_Coroutine_t*
VexelEngine_CilBehaviour_StartCoroutine_String(VexelEngine_CilBehaviour_t* self, QorvString* methodName,
                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_CilBehaviour_StartCoroutine_String);
    // Goes to the two-argument managed overload instead of to the internal call used for
    // enumerators, since the coroutine is given by name here. The nullptr fills that overload's
    // System.Object parameter.
    return VexelEngine_CilBehaviour_StartCoroutine_String_Object_Wrapper(
        self, methodName, nullptr,
        QORV_METHOD("VexelEngine.CilBehaviour::StartCoroutine(System.String,System.Object)"));
}

// Identifies the coroutine by its enumerator, for callers that kept the enumerator rather than the
// returned Coroutine. It has its own internal call because the argument is a different kind of
// object from the one in the overload below.
extern "C" void VexelEngine_CilBehaviour_StopCoroutine_System_Collections_IEnumerator(
    VexelEngine_CilBehaviour_t* self, QorvObject* routine, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_CilBehaviour_StopCoroutine_System_Collections_IEnumerator);
    VexelEngine_CilBehaviour_StopCoroutineViaEnumerator_Auto_Wrapper(
        self, routine, QORV_METHOD("VexelEngine.CilBehaviour::StopCoroutineViaEnumerator_Auto"));
}

// Identifies the coroutine by the Coroutine object that a StartCoroutine call returned. Both stop
// overloads name their parameter routine, so the type in the function name is what tells them
// apart.
extern "C" void VexelEngine_CilBehaviour_StopCoroutine_VexelEngine_Coroutine(VexelEngine_CilBehaviour_t* self,
                                                                             VexelEngine_Coroutine_t* routine,
                                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_CilBehaviour_StopCoroutine_VexelEngine_Coroutine);
    VexelEngine_CilBehaviour_StopCoroutine_Auto_Wrapper(
        self, routine, QORV_METHOD("VexelEngine.CilBehaviour::StopCoroutine_Auto"));
}

// A static member, hence no self: the output does not depend on which behaviour calls it. The
// message goes to Debug.Log as an object, and any conversion to text is left to that method.
extern "C" void VexelEngine_CilBehaviour_print(QorvObject* message, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_CilBehaviour_print);
    // The result is not used. The line performs the access to Debug's statics ahead of the call
    // into that class, so it must stay before the Log call.
    qorv::codegen::StaticFields(QORV_CLASS("VexelEngine.Debug"));
    VexelEngine_Debug_Log_Object(message, QORV_METHOD("VexelEngine.Debug::Log(System.Object)"));
}
