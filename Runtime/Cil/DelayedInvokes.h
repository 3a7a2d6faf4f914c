#pragma once
// Delayed calls of a script behaviour's methods by name (Invoke, InvokeRepeating, CancelInvoke,
// IsInvoking): each is one record of the delayed-call manager for the behaviour's instance id,
// with a heap copy of the method name as its user data (freed by the record's clean-up), run in
// the passes of mask 3 (fixed step and after Update).
//
// Thread rules: main thread only.
#include <cstdint>

class CilBehaviour;
class Object;
struct QorvString;

namespace Scripting
{
constexpr uint32_t kDelayedInvokeMask = 3;
// The message of the exception a too small repeat rate raises.
constexpr const char* kInvokeRepeatRateMessage = "Invoke repeat rate has to be larger than 0.00001F)";

// Queues the call after `time` seconds, then every `repeatRate` seconds unless it is 0. A repeat
// rate that is neither 0 nor above 0.00001 raises VexelEngine.VexelException to the calling
// script and queues nothing.
void InvokeDelayed(CilBehaviour& behaviour, QorvString* name, float time, float repeatRate);
// Cancels the behaviour's delayed invokes of that name, or all of them.
void CancelInvoke(CilBehaviour& behaviour, QorvString* name);
void CancelInvokeAll(CilBehaviour& behaviour);
// Whether a delayed invoke of that name, or any, is queued for the behaviour.
bool IsInvoking(CilBehaviour& behaviour, QorvString* name);
bool IsInvokingAll(CilBehaviour& behaviour);
// The queued callback: calls the parameterless instance method of that name (bases searched) on
// the behaviour's script object when it has one; an exception is logged. Always true.
bool InvokeDelayedCallback(Object* object, void* name);
} // namespace Scripting
