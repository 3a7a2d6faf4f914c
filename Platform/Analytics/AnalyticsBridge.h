#pragma once
// The game's analytics bridge: the native functions the game's analytics client calls, here over
// a recording client that keeps every call the SDK would have received, in order, as one text
// ("LogEvent(Start)", "SetGender(f)", ...). Texts arrive as UTF-8 C strings owned by the caller.
// The session key is kept apart and never appears in the recorded texts.
//
// Thread rules: any thread; one mutex guards the record.
#include <string>
#include <vector>
#include "Platform/Plugins/BridgeEntryFunctions.h"

// The entry functions are declared with every bridge's (Platform/Plugins/BridgeEntryFunctions.h):
// _flurry_startSession installs the crash handler as the terminate handler, chained to the one
// installed before it (an uncaught exception is recorded and printed as the error "Uncaught" /
// "Crash!" with the exception's text, then the earlier handler runs), starts the session with the
// key, turns session reports on pause on and crash reporting on or off;
// _flurry_setGender gives the SDK "f" for values below 1, else "m"; the JSON parameters of the
// ..WithParameters calls are read back into the parameters the SDK gets: a text that is not a JSON
// object is logged as an error and the event goes to the SDK without parameters;
// _flurry_setSessionContinueMilliseconds gives the SDK whole seconds (milliseconds / 1000).

namespace AnalyticsBridgeRecord
{
// The calls in order, one text each.
std::vector<std::string> Calls();
// The key of the last session start; "" before one.
std::string SessionKey();
void Clear();
} // namespace AnalyticsBridgeRecord
