#pragma once
// Test access to the GUI event bindings.

// Called by Event.Internal_SetNativeEvent after the event was found among the events the engine
// made and before it is made current, with the event list's lock held: the point where a Cleanup
// on the finalizer thread could free the event.
void SetNativeEventTestHook(void (*hook)());
