#pragma once
// The engine side of VexelEngine.CilBehaviour: delayed invokes by name (DelayedInvokes.h), starting
// and stopping coroutines (Coroutine.h) and the use-GUI-layout switch.
//
// A receiver without an engine object raises System.NullReferenceException. The coroutine calls
// check their arguments first: a null routine, method name or coroutine record raises
// System.NullReferenceException "(null)"; then a receiver that is not a CilBehaviour raises
// System.ArgumentException "Coroutines can only be started from a CilBehaviour" (starting) or
// "Coroutines can only be stopped on a CilBehaviour" (stopping).
//
// Thread rules: main thread.
#include <cstdint>

struct QorvObject;
struct QorvString;


// The bodies of the internal calls, named after their calls.
extern "C" {
void VexelEngine_CilBehaviour_Internal_CancelInvokeAll(QorvObject* self);
bool VexelEngine_CilBehaviour_Internal_IsInvokingAll(QorvObject* self);
void VexelEngine_CilBehaviour_Invoke(QorvObject* self, QorvString* methodName, float time);
void VexelEngine_CilBehaviour_InvokeRepeating(QorvObject* self, QorvString* methodName, float time,
                                              float repeatRate);
void VexelEngine_CilBehaviour_CancelInvoke(QorvObject* self, QorvString* methodName);
bool VexelEngine_CilBehaviour_IsInvoking(QorvObject* self, QorvString* methodName);
QorvObject* VexelEngine_CilBehaviour_StartCoroutine_Auto_Internal(QorvObject* self, QorvObject* routine);
QorvObject* VexelEngine_CilBehaviour_StartCoroutine(QorvObject* self, QorvString* methodName,
                                                    QorvObject* value);
void VexelEngine_CilBehaviour_StopCoroutine(QorvObject* self, QorvString* methodName);
void VexelEngine_CilBehaviour_StopCoroutineViaEnumerator_Auto(QorvObject* self, QorvObject* routine);
void VexelEngine_CilBehaviour_StopCoroutine_Auto(QorvObject* self, QorvObject* routine);
void VexelEngine_CilBehaviour_StopAllCoroutines(QorvObject* self);
bool VexelEngine_CilBehaviour_get_useGUILayout(QorvObject* self);
void VexelEngine_CilBehaviour_set_useGUILayout(QorvObject* self, bool value);
} // extern "C"
