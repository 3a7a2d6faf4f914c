#pragma once
// The web request bindings' state beside the internal calls (WebRequestBindings.cpp).
#include <cstddef>

// Unbinds and releases every download and upload handler still bound to a script wrapper: the
// wrapper reads as destroyed, its strong handle is freed and the handler loses the wrapper's
// reference (a download buffer of a request still running goes with the request). The script
// module's stop calls it, while the runtime still runs. Main thread.
void StopWebRequestBindings();
// The handlers bound to a wrapper now.
size_t GetBoundWebRequestHandlerCount();
