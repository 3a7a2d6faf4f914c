#pragma once
// The engine side of VexelEngine.Coroutine: its finalizer lets go of the coroutine record it holds
// (Coroutine::ReleaseFromManaged), once.
//
// Thread rules: the finalizer runs on the collector's finalizer thread (see Coroutine.h for how the
// record is shared with the main thread).
struct QorvObject;


// The body of the internal call, named after its call.
extern "C" {
void VexelEngine_Coroutine_ReleaseCoroutine(QorvObject* self);
} // extern "C"
