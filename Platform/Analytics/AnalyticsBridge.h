#pragma once
// The game's analytics bridge: the native functions the game's analytics client calls, here over
// a recording client that keeps every call the SDK would have received, in order, as one text
// ("LogEvent(Start)", "SetGender(f)", ...). Texts arrive as UTF-8 C strings owned by the caller.
// The session key is kept apart and never appears in the recorded texts.
//
// Thread rules: any thread; one mutex guards the record.
#include <string>
#include <vector>

extern "C"
{
// Installs the crash handler (reported as the error "Uncaught" / "Crash!"), starts the session with
// the key, turns session reports on pause on and crash reporting on or off.
void AnalyticsBridge_StartSession(const char* key, int crashReporting);
void AnalyticsBridge_SetUserId(const char* userId);
void AnalyticsBridge_SetAge(int age);
// The SDK receives "f" for values below 1, else "m".
void AnalyticsBridge_SetGender(int gender);
void AnalyticsBridge_LogEvent(const char* name);
void AnalyticsBridge_LogTimedEvent(const char* name);
// The JSON text is read back into the parameters the SDK gets.
void AnalyticsBridge_LogEventWithParameters(const char* name, const char* json);
void AnalyticsBridge_LogTimedEventWithParameters(const char* name, const char* json);
void AnalyticsBridge_EndTimedEvent(const char* name);
void AnalyticsBridge_LogPageView();
// The SDK gets whole seconds (milliseconds / 1000).
void AnalyticsBridge_SetSessionContinueSeconds(int milliseconds);
void AnalyticsBridge_LogError(const char* errorId, const char* message);
void AnalyticsBridge_SetDebugLogEnabled(int enabled);
}

namespace AnalyticsBridgeRecord
{
// The calls in order, one text each.
std::vector<std::string> Calls();
// The key of the last session start; "" before one.
std::string SessionKey();
void Clear();
} // namespace AnalyticsBridgeRecord
