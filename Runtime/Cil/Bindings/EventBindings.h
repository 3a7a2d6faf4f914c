#pragma once
// The engine side of VexelEngine.Event's native records (EventBindings.cpp).

// Frees the native events that Init made and no Cleanup freed: the script runtime has ended, so
// neither a script nor the finalizer thread touches their managed events again. A GUI state that
// still shows one of them forgets it.
void ReleaseEngineEventsAfterRuntimeEnd();
