#pragma once
// GC handles that keep managed objects alive for native code, and the attachment of engine
// threads to the script runtime.
//
// Attachment: at most kMaxAttachedThreads threads hold a slot of the attachment table at a time.
// Attach and detach count per thread; the runtime thread is detached when the count returns to 0.
// A thread that finds every slot held by other threads gets null (logged once per thread) and must
// not call into the runtime. A thread the runtime already knows (the main thread, a thread that
// managed code started) gets its own record without a slot and stays attached.
//
// Invariant: the slots change only under the table's mutex, and a slot's thread, record and count
// are written by its own thread alone.
#include <cstdint>

struct QorvObject;
struct QorvThread;

namespace Scripting
{
constexpr int32_t kNoGCHandle = -1;
constexpr int32_t kMaxAttachedThreads = 4;

// A pinned handle on the object; kNoGCHandle for null.
int32_t NewGCHandle(QorvObject* object);
// kNoGCHandle and 0 (no handle) are ignored.
void FreeGCHandle(int32_t handle);
// Null for kNoGCHandle.
QorvObject* GetGCHandleTarget(int32_t handle);

// The calling thread's runtime thread record, or null when every slot belongs to another thread or
// the runtime does not run.
QorvThread* AttachCurrentThread();
// True when the calling thread held a slot (its count drops by one).
bool DetachCurrentThread();
// Slots held now (diagnostics and tests).
int32_t GetAttachedThreadCount();
} // namespace Scripting
