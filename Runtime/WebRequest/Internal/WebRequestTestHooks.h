#pragma once
// Test hooks of the web request module: points where a test holds a thread to force an
// interleaving, and the clock the end of a request measures its wait with. Set them only while no
// request runs.
class VexelWebRequest;

// Called on the worker at the start of every request job, before the job touches the request.
using WebRequestJobStartHook = void (*)(VexelWebRequest& request);
void SetWebRequestJobStartHook(WebRequestJobStartHook hook);

// Seconds on a steady clock; null puts back the platform's clock.
using WebRequestClock = double (*)();
void SetWebRequestFinishClock(WebRequestClock clock);
