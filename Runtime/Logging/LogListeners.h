#pragma once
// Log listeners: functions that hear every dispatched message as (log type, format, arguments),
// in the order they were added. Nodes live under the "Log" label until CleanupLog.
//
// Thread rules: listeners are added and removed at start-up or shutdown, while no other
// thread logs; they are called on whichever thread logs, without a lock.
#include <cstdarg>
#include "Runtime/Logging/LogAssert.h"

// The arguments are the listener's own copy: it may consume them.
using LogListenerCallback = void (*)(LogType type, const char* format, va_list args);

// False when the node could not be allocated.
bool AddLogListener(LogListenerCallback callback);
// Removes the first listener with this callback; none is fine.
void RemoveLogListener(LogListenerCallback callback);
// Calls every listener in order with the type, the format and the arguments.
void NotifyLogListeners(LogType type, const char* format, ...) __attribute__((format(printf, 2, 3)));

// At engine shutdown: removes every listener and frees the nodes.
void CleanupLog();
