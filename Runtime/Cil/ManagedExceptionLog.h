#pragma once
// Logging a managed exception that a call from native code caught (the invocation hands it back
// instead of letting it unwind).
struct QorvException;

// Logs "<class full name>: <message>" (the class name alone without a message) as an exception.
// Null is ignored.
void LogManagedException(QorvException* exception);
