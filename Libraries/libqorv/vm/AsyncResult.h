#pragma once
// The runtime's views of the objects behind an asynchronous delegate call: System.CilAsyncCall
// (what the call produced) and System.Runtime.Remoting.Messaging.AsyncResult (the handle the
// caller holds). The core library declares these fields first, in this order and under the
// names given; runtime start-up checks the declaration when the classes exist.
//
// Thread rules: the worker that runs a result writes the call's fields and `completed`, and
// signals `waitHandle`, under the result object's monitor; EndInvoke reads and sets
// `endInvokeCalled` and makes `waitHandle` under the same monitor.
#include <cstdint>
#include "Libraries/libqorv/vm/ClassRecords.h"

struct QorvArray;
struct QorvException;

struct QorvAsyncCall
{
    QorvObject object;
    QorvException* exception; // "exception": what the call threw, set after it ran
    QorvObject* callback;     // "callback": the caller's callback delegate, or null
    QorvObject* state;        // "state": the caller's state object
    QorvObject* returnValue;  // "returnValue": boxed for value types
    QorvArray* outArguments;  // "outArguments": final values of by-reference parameters, or null
};

struct QorvAsyncResult
{
    QorvObject object;
    QorvObject* asyncState;    // "asyncState": the caller's state object
    QorvObject* waitHandle;    // "handle": a ManualResetEvent made on demand, or null
    QorvObject* asyncDelegate; // "asyncDelegate"
    intptr_t argumentHandle;   // "argumentHandle": a collector handle on the argument array
    QorvAsyncCall* call;       // "call"
    uint8_t completed;         // "completed": 1 once the call ran
    uint8_t endInvokeCalled;   // "endInvokeCalled"
};
